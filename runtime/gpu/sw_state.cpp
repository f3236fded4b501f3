// Software renderer state and configuration, VRAM access, transfers and
// display read-out, and the native-wide surfaces.
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/gpu/sw_pixel.h"

u16* g_vram = nullptr;
i32 g_clip_x1 = 0, g_clip_y1 = 0, g_clip_x2 = 1023, g_clip_y2 = 511;
i32 g_semi_trans_enabled = 0, g_semi_trans_mode = 0;
i32 g_mask_set_bit = 0, g_mask_check_bit = 0;
u8 g_tw_mask_x = 0, g_tw_mask_y = 0, g_tw_off_x = 0, g_tw_off_y = 0;
u8 g_mod_r = 16, g_mod_g = 16, g_mod_b = 16;
i32 g_raw_texture = 0;
i32 g_texture_filter_req = 0, g_texture_filter = 0;
i32 g_scale = 1;
u16* g_hr = nullptr;
i32 g_hr_w = 1024, g_hr_h = 512;
i32 g_faithful_authority = 0;
i32 g_precise_valid = 0;
i32 g_precise_x16[3], g_precise_y16[3];
i32 g_perspective_valid = 0;
float g_perspective_q[3];
u32 g_perspective_triangles = 0;

i32 g_wide_w = 0, g_wide_off = 0;
u16* g_wide_surf[SW_WIDE_SURFACES] = {};
i32 g_wide_base[SW_WIDE_SURFACES] = {};
u16* g_wide_cur = nullptr;
i32 g_wide_cur_base = 0;
i32 view_shift = 0, view_pad_left = 0, view_pad_right = 0;
i32 g_ws_bd_stretch_on = 1;
i32 g_ws_bd_stretch_pct = 0;
i32 g_ws_bd_phase_thresh = 24, g_ws_bd_phase_mode = 1;
i32 g_bdg_applied = 0, g_bdg_prims = 0, g_bdg_cur = 0, g_bdg_base = 0, g_bdg_w = 0, g_bdg_off = 0;

// ---- state and configuration ----

void sw_renderer_init(u16* vram) {
    g_vram = vram;
    g_clip_x1 = 0;
    g_clip_y1 = 0;
    g_clip_x2 = 1023;
    g_clip_y2 = 511;
    g_semi_trans_enabled = 0;
    g_semi_trans_mode = 0;
    g_mask_set_bit = 0;
    g_mask_check_bit = 0;
    g_tw_mask_x = g_tw_mask_y = g_tw_off_x = g_tw_off_y = 0;
    g_mod_r = g_mod_g = g_mod_b = 16;
    g_raw_texture = 0;
    g_texture_filter_req = 0;
    g_texture_filter = 0;
}

void sw_renderer_rebind_vram(u16* vram) { g_vram = vram; }

static void wide_free_all() {
    for (int i = 0; i < SW_WIDE_SURFACES; ++i) {
        g_wide_base[i] = -1;
        std::free(g_wide_surf[i]);
        g_wide_surf[i] = nullptr;
    }
    g_wide_cur = nullptr;
}

void sw_renderer_set_scale(i32 scale) {
    i32 s = scale < 1 ? 1 : (scale > 4 ? 4 : scale);
    std::free(g_hr);
    g_hr = nullptr;
    wide_free_all();
    g_scale = s;
    if (scale >= 2) {
        g_hr_w = 1024 * s;
        g_hr_h = 512 * s;
        g_hr = static_cast<u16*>(std::calloc(static_cast<size_t>(g_hr_w) * static_cast<size_t>(g_hr_h), sizeof(u16)));
        if (g_hr) return;
        g_scale = 1;
    }
    g_hr_w = 1024;
    g_hr_h = 512;
}

i32 sw_renderer_scale() { return g_scale; }

void sw_set_texture_filter(i32 mode) {
    g_texture_filter_req = mode != 0;
    g_texture_filter = g_faithful_authority ? 0 : g_texture_filter_req;
}

i32 sw_texture_filter() { return g_texture_filter; }

void sw_set_semi_transparency(i32 enabled, i32 mode) {
    g_semi_trans_enabled = enabled;
    g_semi_trans_mode = mode & 3;
}

void sw_set_mask_bits(i32 set, i32 check) {
    g_mask_set_bit = set;
    g_mask_check_bit = check;
}

void sw_set_texture_window(u32 value) {
    g_tw_mask_x = static_cast<u8>(value & 31u);
    g_tw_mask_y = static_cast<u8>((value >> 5) & 31u);
    g_tw_off_x = static_cast<u8>((value >> 10) & 31u);
    g_tw_off_y = static_cast<u8>((value >> 15) & 31u);
}

void sw_set_color_modulation(i32 r, i32 g, i32 b, i32 raw) {
    g_mod_r = static_cast<u8>((r >> 3) & 31);
    g_mod_g = static_cast<u8>((g >> 3) & 31);
    g_mod_b = static_cast<u8>((b >> 3) & 31);
    g_raw_texture = raw;
}

void sw_set_precise_triangle(i32 valid, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2) {
    g_precise_x16[0] = x0;
    g_precise_y16[0] = y0;
    g_precise_x16[1] = x1;
    g_precise_y16[1] = y1;
    g_precise_x16[2] = x2;
    g_precise_y16[2] = y2;
    g_precise_valid = valid != 0 && !g_faithful_authority;
}

void sw_set_perspective_triangle(i32 valid, float q0, float q1, float q2) {
    bool accepted = valid != 0 && q0 > 0.0f && q1 > 0.0f && q2 > 0.0f;
    g_perspective_valid = accepted && !g_faithful_authority;
    g_perspective_q[0] = q0;
    g_perspective_q[1] = q1;
    g_perspective_q[2] = q2;
    if (accepted) ++g_perspective_triangles;
}

i32 sw_perspective_triangle_count() { return static_cast<i32>(g_perspective_triangles); }

static i32 clampi(i32 v, i32 lo, i32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

void sw_set_draw_area(i32 x1, i32 y1, i32 x2, i32 y2) {
    g_clip_x1 = clampi(x1, 0, 1023);
    g_clip_y1 = clampi(y1, 0, 511);
    g_clip_x2 = clampi(x2, 0, 1023);
    g_clip_y2 = clampi(y2, 0, 511);
}

void sw_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2) {
    if (x1) *x1 = g_clip_x1;
    if (y1) *y1 = g_clip_y1;
    if (x2) *x2 = g_clip_x2;
    if (y2) *y2 = g_clip_y2;
}

void sw_set_draw_offset(i32, i32) {}

void sw_set_faithful_authority(i32 on) {
    g_faithful_authority = on != 0;
    g_texture_filter = on ? 0 : g_texture_filter_req;
    if (on) {
        g_precise_valid = 0;
        g_perspective_valid = 0;
    }
}

i32 sw_faithful_authority() { return g_faithful_authority; }

// ---- VRAM access, transfers, read-out ----

static void hr_fill_block(u32 x, u32 y, u16 value) {
    const i32 s = g_scale;
    for (i32 k = 0; k < s; ++k) {
        u16* row = g_hr + static_cast<size_t>((y * s + k) % g_hr_h) * g_hr_w;
        for (i32 m = 0; m < s; ++m) row[(x * s + m) % g_hr_w] = value;
    }
}

void sw_vram_write(i32 x, i32 y, u16 value) {
    if (!g_vram) return;
    u32 px = static_cast<u32>(x) & 1023u, py = static_cast<u32>(y) & 511u;
    g_vram[py * 1024u + px] = value;
    if (g_psx_vram_dirty_tracking) gpu_vram_dirty_mark_row_impl(py);
    if (g_hr) hr_fill_block(px, py, value);
}

u16 sw_vram_read(i32 x, i32 y) {
    if (!g_vram) return 0;
    return g_vram[(static_cast<u32>(y) & 511u) * 1024u + (static_cast<u32>(x) & 1023u)];
}

void sw_vram_transfer_in(i32 x, i32 y, i32 w, i32 h, const u16* data) {
    if (w <= 0 || h <= 0 || !data || !g_vram) return;
    // Rows past the VRAM size would only rewrite wrapped pixels; the source
    // holds w x h pixels, so the wrap rule below still reads every one.
    if (x == 0 && y == 0 && w == 1024 && h == 512) {
        std::memcpy(g_vram, data, 1024u * 512u * sizeof(u16));
        gpu_vram_dirty_mark_all();
        if (g_hr && g_scale >= 2) {
            const i32 s = g_scale;
            u16* tmp = static_cast<u16*>(std::malloc(static_cast<size_t>(g_hr_w) * sizeof(u16)));
            for (u32 r = 0; r < 512u; ++r) {
                if (tmp) {
                    for (u32 c = 0; c < 1024u; ++c)
                        for (i32 m = 0; m < s; ++m) tmp[c * s + m] = g_vram[r * 1024u + c];
                    for (i32 k = 0; k < s; ++k)
                        std::memcpy(g_hr + static_cast<size_t>(r * s + k) * g_hr_w, tmp, static_cast<size_t>(g_hr_w) * sizeof(u16));
                } else {
                    for (u32 c = 0; c < 1024u; ++c) hr_fill_block(c, r, g_vram[r * 1024u + c]);
                }
            }
            std::free(tmp);
        }
        return;
    }
    const u32 x0 = static_cast<u32>(x) & 1023u, y0 = static_cast<u32>(y) & 511u;
    if (x0 + static_cast<u32>(w) <= 1024u && y0 + static_cast<u32>(h) <= 512u && !g_hr) {
        for (i32 i = 0; i < h; ++i)
            std::memcpy(g_vram + (y0 + i) * 1024u + x0, data + static_cast<size_t>(i) * w, static_cast<size_t>(w) * sizeof(u16));
        gpu_vram_dirty_mark_rect(static_cast<i32>(x0), static_cast<i32>(y0), w, h);
        return;
    }
    for (i32 i = 0; i < h; ++i) {
        u32 r = (static_cast<u32>(y) + static_cast<u32>(i)) & 511u;
        const u16* src = data + static_cast<size_t>(i) * w;
        for (i32 k = 0; k < w; ++k) {
            u32 c = (static_cast<u32>(x) + static_cast<u32>(k)) & 1023u;
            g_vram[r * 1024u + c] = src[k];
            if (g_hr) hr_fill_block(c, r, src[k]);
        }
        if (g_psx_vram_dirty_tracking) gpu_vram_dirty_mark_row_impl(r);
    }
}

void sw_vram_transfer_out(i32 x, i32 y, i32 w, i32 h, u16* out) {
    if (w <= 0 || h <= 0 || !out || !g_vram) return;
    if (x == 0 && y == 0 && w == 1024 && h == 512) {
        std::memcpy(out, g_vram, 1024u * 512u * sizeof(u16));
        return;
    }
    const u32 x0 = static_cast<u32>(x) & 1023u, y0 = static_cast<u32>(y) & 511u;
    if (x0 + static_cast<u32>(w) <= 1024u && y0 + static_cast<u32>(h) <= 512u) {
        for (i32 i = 0; i < h; ++i)
            std::memcpy(out + static_cast<size_t>(i) * w, g_vram + (y0 + i) * 1024u + x0, static_cast<size_t>(w) * sizeof(u16));
        return;
    }
    for (i32 i = 0; i < h; ++i) {
        u32 r = (static_cast<u32>(y) + static_cast<u32>(i)) & 511u;
        for (i32 k = 0; k < w; ++k)
            out[static_cast<size_t>(i) * w + k] = g_vram[r * 1024u + ((static_cast<u32>(x) + static_cast<u32>(k)) & 1023u)];
    }
}

// Read-outs never cover more than one VRAM image: a wider or taller request
// would only repeat wrapped pixels into a buffer that need not hold them.
constexpr i32 k_readout_w = 1024, k_readout_h = 512;

i32 sw_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    if (w <= 0 || h <= 0 || !out || !g_vram) return 0;
    if (w > k_readout_w) w = k_readout_w;
    if (h > k_readout_h) h = k_readout_h;
    for (i32 i = 0; i < h; ++i) {
        u32* dst = reinterpret_cast<u32*>(reinterpret_cast<u8*>(out) + static_cast<i64>(i) * stride_bytes);
        const u16* row = g_vram + ((static_cast<u32>(y) + static_cast<u32>(i)) & 511u) * 1024u;
        for (i32 j = 0; j < w; ++j) dst[j] = sw_pixel_to_host(row[(static_cast<u32>(x) + static_cast<u32>(j)) & 1023u]);
    }
    return w * h;
}

i32 sw_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    if (!g_hr || g_scale < 2) return sw_render_display(out, stride_bytes, x, y, w, h);
    const i64 s = g_scale;
    if (w > k_readout_w) w = k_readout_w;
    if (h > k_readout_h) h = k_readout_h;
    const i64 ow = static_cast<i64>(w) * s, oh = static_cast<i64>(h) * s;
    if (ow <= 0 || oh <= 0 || !out) return 0;
    for (i64 i = 0; i < oh; ++i) {
        u32* dst = reinterpret_cast<u32*>(reinterpret_cast<u8*>(out) + i * stride_bytes);
        i64 r = (static_cast<i64>(y) * s + i) % g_hr_h;
        if (r < 0) r += g_hr_h;
        const u16* row = g_hr + r * g_hr_w;
        for (i64 j = 0; j < ow; ++j) {
            i64 c = (static_cast<i64>(x) * s + j) % g_hr_w;
            if (c < 0) c += g_hr_w;
            dst[j] = sw_pixel_to_host(row[c]);
        }
    }
    return static_cast<i32>(ow * oh);
}

// ---- native-wide surfaces ----

void sw_wide_configure(i32 width, i32 margin) {
    if (width <= 0) {
        wide_free_all();
        g_wide_w = 0;
        g_wide_off = 0;
        return;
    }
    if (width == g_wide_w) {
        g_wide_off = margin;
        return;
    }
    wide_free_all();
    g_wide_w = width;
    g_wide_off = margin;
}

void sw_wide_set_view(i32 enabled, i32 shift, i32 pad_left, i32 pad_right) {
    view_shift = enabled ? shift : 0;
    view_pad_left = enabled ? pad_left : 0;
    view_pad_right = enabled ? pad_right : 0;
}

static size_t wide_pixels() {
    return static_cast<size_t>(g_scale) * static_cast<size_t>(g_wide_w) * static_cast<size_t>(g_scale) * 512u;
}

static u16* wide_find(i32 key) {
    if (g_wide_w <= 0) return nullptr;
    for (int i = 0; i < SW_WIDE_SURFACES; ++i)
        if (g_wide_surf[i] && g_wide_base[i] == key) return g_wide_surf[i];
    return nullptr;
}

u16* wide_surf_for(i32 key) {
    if (g_wide_w <= 0) return nullptr;
    if (u16* s = wide_find(key)) return s;
    for (int i = 0; i < SW_WIDE_SURFACES; ++i) {
        if (g_wide_surf[i]) continue;
        u16* s = static_cast<u16*>(std::calloc(wide_pixels(), sizeof(u16)));
        if (!s) return nullptr;
        g_wide_surf[i] = s;
        g_wide_base[i] = key;
        return s;
    }
    return nullptr;
}

u16* sw_wide_set_target(i32 base_x) {
    g_wide_cur = wide_surf_for(base_x);
    g_wide_cur_base = base_x;
    return g_wide_cur;
}

void sw_wide_disable_target() { g_wide_cur = nullptr; }

static void wide_fill_rows(u16* surf, i32 y, i32 h, i32 col0, i32 col1, u16 colour) {
    const i64 s = g_scale, sw = s * g_wide_w;
    i64 r0 = static_cast<i64>(y) * s, r1 = (static_cast<i64>(y) + h) * s;
    if (r0 < 0) r0 = 0;
    if (r1 > 512 * s) r1 = 512 * s;
    for (i64 r = r0; r < r1; ++r)
        for (i64 c = col0; c < col1 && c < sw; ++c) surf[r * sw + c] = colour;
}

void sw_wide_clear(i32 base_x, i32 y, i32 h, u16 colour) {
    u16* surf = wide_surf_for(base_x);
    if (!surf) return;
    wide_fill_rows(surf, y, h, 0, g_scale * g_wide_w, colour);
}

void sw_wide_clear_margins(i32 base_x, i32 y, i32 h, u16 colour, i32 sides) {
    u16* surf = wide_surf_for(base_x);
    if (!surf) return;
    const i32 m = g_scale * g_wide_off, sw = g_scale * g_wide_w;
    if (m <= 0 || 2 * m >= sw) return;
    if (sides & 1) wide_fill_rows(surf, y, h, 0, m, colour);
    if (sides & 2) wide_fill_rows(surf, y, h, sw - m, sw, colour);
}

i32 sw_render_wide_display(u32* out, i32 stride_bytes, i32 base_x, i32 y, i32 h) {
    u16* surf = wide_find(base_x);
    if (!surf || g_wide_w <= 0 || h <= 0 || !out) return 0;
    const i64 s = g_scale, sw = s * g_wide_w, rows = static_cast<i64>(h) * s;
    for (i64 i = 0; i < rows; ++i) {
        i64 r = static_cast<i64>(y) * s + i;
        r = r < 0 ? 0 : (r > 512 * s - 1 ? 512 * s - 1 : r);
        u32* dst = reinterpret_cast<u32*>(reinterpret_cast<u8*>(out) + i * stride_bytes);
        for (i64 c = 0; c < sw; ++c) dst[c] = sw_pixel_to_host(surf[r * sw + c]);
    }
    return static_cast<i32>(sw * rows);
}

i32 sw_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base_x) {
    u16* surf = wide_find(base_x);
    if (!surf || g_wide_w <= 0 || !out) return 0;
    const size_t n = wide_pixels();
    if (capacity < 0 || static_cast<size_t>(capacity) < n) return 0;
    for (size_t i = 0; i < n; ++i) out[i] = sw_pixel_to_host(surf[i]);
    if (width) *width = static_cast<u32>(g_scale * g_wide_w);
    if (height) *height = static_cast<u32>(512 * g_scale);
    return static_cast<i32>(n);
}

i32 sw_wide_width() { return g_wide_w; }
