// Primitive tagging: what each GPU packet is (HUD, background, world, screen
// mask, reveal filler, repeated strip), written when the game builds the
// packet and looked up by the drawing path by the packet's source address.
// A tag lives for the frame it was written in and the two following ones;
// guarded tags also die when the packet's command words change.
#pragma once
#include "runtime/core/cpu_state.h"

struct WsPacketGuard {
    u32 count;
    u64 hash;
};
constexpr u64 WS_EMPTY_GUARD_HASH = 0x44BD2BD473CCF799ull;

struct WsScreenTag {
    u32 key, frame;
    i32 anchor_x, period, tile_width;
    u32 guarded, count;
    u64 hash;
    i32 stretch_x0, stretch_x1, left_anchor, right_anchor;
};
struct WsRoleEntry {
    u32 key, frame;
    i8 hud_side;
    u8 world;
};
struct WsAnchorTag {
    u32 key, frame;
    i8 side;
    u8 used;
    u32 count;
    u64 hash;
};
struct WsRepeatTag {
    u32 key, frame;
    i32 repeat;
    u8 used;
    u32 count;
    u64 hash;
};
struct WsRadialTag {
    u32 key, frame;
    u8 used;
    u32 count;
    u64 hash;
    float scale;
};
struct WsTagStats {
    u64 calls, rejected, hits, stale, guard_mismatch;
    u32 last_tag_frame, last_hit_frame;
};

constexpr u32 WS_TAG_SLOTS = 4096, WS_SMALL_TAG_SLOTS = 256;
extern WsScreenTag ws_tags[WS_TAG_SLOTS];
extern WsRoleEntry ws_primitive_roles[WS_TAG_SLOTS];
extern WsAnchorTag ws_hud_anchor_tags[WS_TAG_SLOTS];
extern WsAnchorTag ws_background_tags[WS_TAG_SLOTS];
extern WsAnchorTag ws_reveal_clear_tags[WS_TAG_SLOTS];
extern WsAnchorTag ws_screen_mask_tags[WS_TAG_SLOTS];
extern WsRepeatTag ws_repeat_rect_tags[WS_SMALL_TAG_SLOTS];
extern WsRadialTag ws_radial_screen_mask_tags[WS_SMALL_TAG_SLOTS];
extern WsTagStats ws_hud_tag_stats, ws_background_tag_stats;
extern int ws_background_tags_used;
extern u32 ws_background_tag_frame;

// Packet identity and guard.
void ws_prepass_packet_guard(WsPacketGuard* out, const u32* words, u32 count);
int ws_hud_command_words(u32 addr, u32 words[12], u32* count);

// Tag writers (a = address of the packet's header word).
int psx_ws_sprite_tag(CPUState* cpu);
WsScreenTag* ws_tag_screen_packet(u32 a, i32 anchor, i32 period, i32 tile_width);
void gpu_ws_tag_screen_prim(u32 a, i32 anchor);
void gpu_ws_tag_stretched_prim(u32 a, i32 x0, i32 x1, i32 left_anchor, i32 right_anchor);
void gpu_ws_tag_tiled_strip(u32 a, i32 anchor, i32 period, i32 tile_width);
void gpu_ws_tag_hud_primitive(u32 a, i32 side);
void gpu_ws_tag_world_primitive(u32 a, int world);
void gpu_ws_tag_hud_prim(u32 a, i32 side);
void gpu_ws_tag_background_prim(u32 a);
void gpu_ws_tag_black_reveal_rect(u32 a);
void gpu_ws_tag_repeat_rect(u32 a, i32 count);
void gpu_ws_tag_screen_mask_quad(u32 a);
void gpu_ws_tag_radial_screen_mask_quad(u32 a, float scale);

// Settings.
void gpu_ws_set_nw_hud_corners(int on);
int gpu_ws_set_nw_hud_tag_rects(int on);
void gpu_ws_set_nw_left_hud_packet_range(u32 lo, u32 hi);
void gpu_ws_set_nw_backdrop(int on);
void gpu_ws_set_nw_flat_backdrop(int on);
int gpu_ws_nw_flat_backdrop_enabled();
void gpu_ws_set_nw_phase_backdrop(int on);
void gpu_ws_set_nw_textured_edges(int on, i32 pct);
extern i32 g_ws_tex_edge_pct;

// Lookups for the packet being executed (its source address and words).
int ws_hud_anchor_lookup_result(const WsAnchorTag* table, u32 key, u32 count, u32 now, i32* side);
int ws_explicit_hud_anchor(i32* side);
int psx_ws_prim_is_tagged();
// The live screen tag that makes psx_ws_prim_is_tagged answer 1, or null.
const WsScreenTag* ws_live_screen_tag();
// HUD side of the packet's role entry (0 none), its live radial mask entry.
int ws_role_hud_side();
const WsRadialTag* ws_radial_mask_entry();
// Native-wide HUD and backdrop options as the transforms read them.
int ws_nw_hud_corners_on();
int ws_nw_hud_tag_rects_on();
int ws_nw_backdrop_on();
int ws_nw_left_hud_packet();  // the packet lies in the left-HUD packet range
const WsScreenTag* ws_screen_tag();
int gpu_ws_background_stretch_active();
int gpu_ws_background_requires_full_composite();
void ws_bg_phase_note(i32 cmd);

// Render-pass checkpoints carry every tag table and the backdrop phase:
// save copies them, restore puts the copy back.
void ws_tags_checkpoint_save();
void ws_tags_checkpoint_restore();

// GPU reset: anchor, background, reveal-clear, screen-mask, repeat and
// radial tables emptied, background use cleared.
void ws_tags_reset();
