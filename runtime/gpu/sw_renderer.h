// Software renderer: the SW_BACKEND slots, its state and the draw targets.
// VRAM is 1024 x 512 16-bit pixels (bits 0-4 red, 5-9 green, 10-14 blue,
// bit 15 mask); vertices arrive with the drawing offset already added.
#pragma once
#include "runtime/core/types.h"

// Pixel destination of one drawing pass (VRAM, high resolution or wide).
struct SwRasterTarget {
    u16* pixels;
    u32 width;   // pixels per row; also the row stride
    u32 height;
    i32 scale;
    i32 clip_x1, clip_y1, clip_x2, clip_y2;  // inclusive
};

// State (one software renderer per process).
extern u16* g_vram;
extern i32 g_clip_x1, g_clip_y1, g_clip_x2, g_clip_y2;
extern i32 g_semi_trans_enabled, g_semi_trans_mode;
extern i32 g_mask_set_bit, g_mask_check_bit;
extern u8 g_tw_mask_x, g_tw_mask_y, g_tw_off_x, g_tw_off_y;
extern u8 g_mod_r, g_mod_g, g_mod_b;
extern i32 g_raw_texture;
extern i32 g_texture_filter_req, g_texture_filter;
extern i32 g_scale;
extern u16* g_hr;
extern i32 g_hr_w, g_hr_h;
extern i32 g_faithful_authority;
extern i32 g_precise_valid;
extern i32 g_precise_x16[3], g_precise_y16[3];
extern i32 g_perspective_valid;
extern float g_perspective_q[3];
extern u32 g_perspective_triangles;
extern i32 g_uv_lim[4];

// Native-wide surfaces.
constexpr int SW_WIDE_SURFACES = 4;
extern i32 g_wide_w, g_wide_off;
extern u16* g_wide_surf[SW_WIDE_SURFACES];
extern i32 g_wide_base[SW_WIDE_SURFACES];
extern u16* g_wide_cur;
extern i32 g_wide_cur_base;
extern i32 view_shift, view_pad_left, view_pad_right;
// Backdrop stretch of the wide target (owned by the OpenGL renderer's
// settings; the software renderer reads them).
extern i32 g_ws_bd_stretch_on;
extern i32 g_ws_bd_stretch_pct;
// Its phase threshold and mode, and the last frame's stretch results
// (primitives stretched, wide column, base, width, offset); nothing fills
// the results until the wide pass stretches backdrops.
extern i32 g_ws_bd_phase_thresh, g_ws_bd_phase_mode;
extern i32 g_bdg_applied, g_bdg_prims, g_bdg_cur, g_bdg_base, g_bdg_w, g_bdg_off;

// State and configuration.
void sw_renderer_init(u16* vram);
void sw_renderer_rebind_vram(u16* vram);
void sw_renderer_set_scale(i32 scale);
i32 sw_renderer_scale();
void sw_set_texture_filter(i32 mode);
i32 sw_texture_filter();
void sw_set_semi_transparency(i32 enabled, i32 mode);
void sw_set_mask_bits(i32 set, i32 check);
void sw_set_texture_window(u32 value);
void sw_set_color_modulation(i32 r, i32 g, i32 b, i32 raw);
void sw_set_precise_triangle(i32 valid, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2);
void sw_set_perspective_triangle(i32 valid, float q0, float q1, float q2);
i32 sw_perspective_triangle_count();
void sw_set_draw_area(i32 x1, i32 y1, i32 x2, i32 y2);
void sw_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2);
void sw_set_draw_offset(i32 x, i32 y);
void sw_set_faithful_authority(i32 on);
i32 sw_faithful_authority();

// VRAM access, transfers and read-out.
void sw_vram_write(i32 x, i32 y, u16 value);
u16 sw_vram_read(i32 x, i32 y);
void sw_vram_transfer_in(i32 x, i32 y, i32 w, i32 h, const u16* data);
void sw_vram_transfer_out(i32 x, i32 y, i32 w, i32 h, u16* out);
i32 sw_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);
i32 sw_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h);

// Native-wide surfaces.
void sw_wide_configure(i32 width, i32 margin);
void sw_wide_set_view(i32 enabled, i32 shift, i32 pad_left, i32 pad_right);
u16* sw_wide_set_target(i32 base_x);
void sw_wide_disable_target();
void sw_wide_clear(i32 base_x, i32 y, i32 h, u16 colour);
void sw_wide_clear_margins(i32 base_x, i32 y, i32 h, u16 colour, i32 sides);
i32 sw_render_wide_display(u32* out, i32 stride_bytes, i32 base_x, i32 y, i32 h);
i32 sw_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base_x);
u16* wide_surf_for(i32 base_x);
i32 sw_wide_width();

// Triangles.
void sw_draw_flat_triangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u16 colour);
void sw_draw_gouraud_triangle(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1, i32 x2, i32 y2, u16 c2);
void sw_draw_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, i32 x1, i32 y1, i32 u1, i32 v1, i32 x2,
                               i32 y2, i32 u2, i32 v2, u16 clut_x, u16 clut_y, u16 texpage);
void sw_draw_shaded_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, u32 c0, i32 x1, i32 y1, i32 u1,
                                      i32 v1, u32 c1, i32 x2, i32 y2, i32 u2, i32 v2, u32 c2,
                                      u16 clut_x, u16 clut_y, u16 texpage, i32 raw);
void sw_tri_uv_limits(const i32* xs, const i32* ys, const i32* us, const i32* vs);

// Rectangles, lines, fill and copy.
void sw_fill_rect(i32 x, i32 y, i32 w, i32 h, u16 colour);
void sw_copy_rect(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void sw_draw_flat_rect(i32 x, i32 y, i32 w, i32 h, u16 colour);
void sw_draw_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 texpage);
void sw_draw_textured_rect_scaled(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1,
                                  u16 clut_x, u16 clut_y, u16 texpage);
void sw_draw_line(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour);
void sw_draw_shaded_line(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1);
// A 16 x 16 textured tile drawn into the current wide surface only, rows
// top .. top + 239 (the colour is 0xBBGGRR modulation; the state it sets stays).
void sw_wide_emit_tile(i32 top, i32 x, i32 y, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 texpage, u32 colour,
                       i32 semi, i32 mode, i32 raw);

// Pixel pipeline.
u16 texel_fetch(i32 u, i32 v, u16 texpage, u16 clut_x, u16 clut_y);
u16 texel_fetch_bilinear(float u, float v, u16 texpage, u16 clut_x, u16 clut_y);
u16 blend_pixels(u16 background, u16 foreground, i32 mode);
void put_textured(const SwRasterTarget* t, i32 x, i32 y, u16 texel, i32 fr, i32 fg, i32 fb, i32 raw);
// Filter sample bias for a target scale.
float sw_filter_bias(i32 scale);

// Host pixel 0xFF000000 | R8 << 16 | G8 << 8 | B8 of a VRAM pixel.
inline u32 sw_pixel_to_host(u16 p) {
    u32 r = p & 31u, g = (p >> 5) & 31u, b = (p >> 10) & 31u;
    r = (r << 3) | (r >> 2);
    g = (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | r << 16 | g << 8 | b;
}
