// The widescreen layer as the GPU's drawing path and the DMA walker see it.
// At 4:3 (mode 0, or a frame presented at native 4:3) every query answers as
// the game drew it: transforms leave primitives alone, the margin is 0.
#pragma once
#include "runtime/core/types.h"
#include "runtime/gpu/gpu.h"

// Configuration: num:den the target aspect (0 or less: 4:3), anchor_addr
// the guest word whose low half is the sprite anchor x (0: no sprite tags),
// hud_sprt the squeeze of untagged sprites, mode 0 off, 1 projection,
// 2 native-wide.
void gpu_ws_configure(i32 num, i32 den, u32 anchor_addr, i32 hud_sprt, i32 mode);
extern i32 ws_cfg_num, ws_cfg_den, ws_hud_sprt;
extern u32 ws_anchor_addr;
extern u32 ws_last_tag_stamp;        // last frame a sprite was tagged

// Mode and presentation.
int ws_mode();                       // 0 off, 1 projection, 2 native-wide
int gpu_ws_present_native_43();      // 1: the frame is presented at 4:3
i32 draw_area_wide_x_margin();       // widening margin of the drawing area
i32 ws_view_packet_shift();          // view shift of the packet being run
void ws_gp0_packet_view(u8 op);      // hands the packet's view to the backend
// Variable-size rectangle squeeze of projection mode (tags, automatic
// interface, HUD sprites); may move and resize the rectangle.
void ws_rect_squash(int textured, i32* x, i32* y, i32* w, i32* h);
// Textured flat quads: the squeeze about a live screen tag's anchor.
void ws_textured_quad_anchor(i32 xs[4]);
// Flat quads: 1 with the (widened) rectangle when the quad covers the screen.
int ws_fullscreen_quad(const i32 xs[4], const i32 ys[4], i32* x, i32* y, i32* w, i32* h);
// Reveal fillers: a tagged textured rectangle clears the wide margins of its rows.
void ws_reveal_clear(i32 y, i32 h);
// Flat quads tagged as screen masks: draws the mask's extension into the
// wide margins; 1 when the quad is a screen mask.
int ws_screen_mask_quad(const i32 xs[4], const i32 ys[4], u32 cmd);
// Tiled screen strips of projection mode, tile by tile; 1 when drawn so.
int ws_tiled_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 page, u32 cmd);
// Native-wide margin repeats of a tagged textured rectangle (drawn x, y).
void ws_margin_repeats(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 page);
// Split-screen dividers of a native-wide local-viewport split: 1 when the
// command was such a divider and has been drawn into VRAM alone.
int ws_split_divider_rect(u32 cmd, i32 x, i32 y, i32 w, i32 h);
int ws_split_divider_quad(u32 cmd, const i32 xs[4], const i32 ys[4]);
int ws_split_divider_line(u32 cmd, const i32 xs[2], const i32 ys[2]);
// Textured 16 x 16 sprites from the background host arena: 0 not a host
// packet, else flags (drawn untransformed, mirrored, with a texture bank
// selected that must be released after the draw); -1 not drawn (its bank
// is not available).
constexpr int WS_HOST_PACKET = 1, WS_HOST_MIRRORED = 2, WS_HOST_BANK = 4;
int ws_host_sprite16();
// Per drawing command, before it is dispatched: off-screen polygon tracking
// and the backdrop coverage of native-wide frames.
void ws_gp0_draw_note(u8 op);
void ws_nw_sync_target();
i32 ws_nw_configured_offset();       // native-wide columns beyond each side

// Drawing-path transforms and lookups.
int native_wide_projective_draw();
int ws_auto_ui_transform_part(i32* xs, i32* ys, u32 n);
void ws_auto_ui_transform_quad(i32 xs[4], i32 ys[4]);
int ws_auto_ui_transform_rect(i32* x, i32* y, i32* w, i32* h);
void ws_nw_hud_shift_vertices(i32* xs, int n);
i32 ws_nw_hud_shift(i32 x, i32 w);
void ws_screen_transform_quad(i32 xs[4]);
int ws_nw_radial_mask_transform(i32 xs[4], i32 ys[4]);
void ws_nw_backdrop_stretch_quad(i32 xs[4], const i32 us[4]);
int ws_tagged_anchor(i32* anchor);
u32 ws_sprt_fixed_transform(i32* x, i32* y, u32 w, i32* h);
void ws_expand_fullscreen_rect(i32* x, i32 y, i32* w, i32 h);
int ws_squeeze_active();             // projection-mode squeeze of 2-D elements
// Primitive tags of the packet being executed (ws_tags.cpp).
int ws_tagged_world_primitive();
int psx_ws_prim_in_backdrop();       // 1 backdrop, 2 textured edge, 0 neither
// 1 when the four vertices are the four corners of an axis-aligned rectangle.
int ws_axis_aligned_quad(const i32 xs[4], const i32 ys[4]);

// Rank of the ordering-table node being executed (-1 outside a list); the
// linked-list hooks of gpu.h keep it.
extern i16 gp0_ot_rank;

// Per-frame bookkeeping reset by the GPU reset.
void ws_reset_frame_state();
