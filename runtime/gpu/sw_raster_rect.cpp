// Software rasteriser: VRAM fill and copy, flat, textured and scaled
// rectangles, flat and shaded lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/gpu/sw_pixel.h"
#include "runtime/gpu/ws_seam.h"

namespace {

// Rectangles further out than this (in target pixels) are not drawn; keeps
// every product below in 64-bit range.
constexpr i64 k_rect_limit = i64{1} << 24;

inline bool rect_sane(i64 x, i64 y, i64 w, i64 h) {
    return x > -k_rect_limit && x < k_rect_limit && y > -k_rect_limit && y < k_rect_limit && w < k_rect_limit &&
           h < k_rect_limit;
}

SwRasterTarget vram_target() { return {g_vram, 1024, 512, 1, g_clip_x1, g_clip_y1, g_clip_x2, g_clip_y2}; }

SwRasterTarget hr_target() {
    const i32 s = g_scale;
    return {g_hr, static_cast<u32>(g_hr_w), static_cast<u32>(g_hr_h), s,
            s * g_clip_x1, s * g_clip_y1, s * g_clip_x2 + s - 1, s * g_clip_y2 + s - 1};
}

SwRasterTarget wide_target() {
    const i32 s = g_scale;
    return {g_wide_cur, static_cast<u32>(s * g_wide_w), static_cast<u32>(512 * s), s,
            s * view_pad_left, s * g_clip_y1, s * (g_wide_w - view_pad_right) - 1, s * g_clip_y2 + s - 1};
}

inline i32 wide_offset() { return view_shift + g_wide_off - g_wide_cur_base; }

bool stretch_applies() {
    if (!g_ws_bd_stretch_on || g_wide_w <= 0) return false;
    if (psx_ws_prim_in_backdrop() != 1) return false;
    return g_wide_w - 2 * g_wide_off > 0;
}

i32 stretch_x(i64 x) {
    const i32 c_w = g_wide_w - 2 * g_wide_off;
    const float k = g_ws_bd_stretch_pct > 0 ? static_cast<float>(g_ws_bd_stretch_pct) / 100.0f
                                            : static_cast<float>(g_wide_w) / static_cast<float>(c_w);
    const float c = static_cast<float>(g_wide_cur_base) + static_cast<float>(c_w) * 0.5f;
    const float xs = (static_cast<float>(x) - c) * k + c;
    return static_cast<i32>(xs < 0.0f ? xs - 0.5f : xs + 0.5f);
}

// Column and row range of a rectangle inside a target's clip; false when empty.
bool clip_rect(const SwRasterTarget* t, i64 x, i64 y, i64 w, i64 h, i32* c0, i32* c1, i32* r0, i32* r1) {
    if (w <= 0 || h <= 0) return false;
    i64 a = std::max<i64>({x, t->clip_x1, 0});
    i64 b = std::min<i64>({x + w - 1, t->clip_x2, static_cast<i64>(t->width) - 1});
    i64 c = std::max<i64>({y, t->clip_y1, 0});
    i64 d = std::min<i64>({y + h - 1, t->clip_y2, static_cast<i64>(t->height) - 1});
    if (a > b || c > d) return false;
    *c0 = static_cast<i32>(a);
    *c1 = static_cast<i32>(b);
    *r0 = static_cast<i32>(c);
    *r1 = static_cast<i32>(d);
    return true;
}

void raster_flat_rect(const SwRasterTarget* t, i64 x, i64 y, i64 w, i64 h, u16 colour) {
    if (!rect_sane(x, y, w, h)) return;
    i32 c0, c1, r0, r1;
    if (!clip_rect(t, x, y, w, h, &c0, &c1, &r0, &r1)) return;
    const bool plain = !g_semi_trans_enabled && !g_mask_check_bit;
    const u16 cv = g_mask_set_bit ? static_cast<u16>(colour | 0x8000u) : colour;
    for (i32 r = r0; r <= r1; ++r) {
        u16* row = t->pixels + static_cast<size_t>(r) * t->width;
        if (plain) std::fill(row + c0, row + c1 + 1, cv);
        else
            for (i32 c = c0; c <= c1; ++c) sw_write_flat(row + c, colour);
        sw_mark_row(t, r);
    }
}

void raster_textured_rect(const SwRasterTarget* t, i64 x, i64 y, i64 w, i64 h, i32 u, i32 v, u16 clut_x,
                          u16 clut_y, u16 texpage) {
    if (!rect_sane(x, y, w, h)) return;
    i32 c0, c1, r0, r1;
    if (!clip_rect(t, x, y, w, h, &c0, &c1, &r0, &r1)) return;
    const SwTexPage tp = sw_texpage(texpage, clut_x, clut_y);
    const i32 s = t->scale > 0 ? t->scale : 1;
    const float bias = sw_filter_bias(t->scale);
    const i32 fr = g_mod_r, fg = g_mod_g, fb = g_mod_b, raw = g_raw_texture;
    for (i32 r = r0; r <= r1; ++r) {
        const i64 i = r - y;
        u16* row = t->pixels + static_cast<size_t>(r) * t->width;
        const u32 tv = static_cast<u32>(v + i / s) & 0xFFu;
        for (i32 c = c0; c <= c1; ++c) {
            const i64 j = c - x;
            u16 tex;
            if (g_texture_filter)
                tex = sw_fetch_bilinear(tp, static_cast<float>(j) / static_cast<float>(s) + static_cast<float>(u) + bias,
                                        static_cast<float>(i) / static_cast<float>(s) + static_cast<float>(v) + bias);
            else
                tex = sw_fetch(tp, static_cast<u32>(u + j / s) & 0xFFu, tv);
            sw_write_textured(row + c, tex, fr, fg, fb, raw);
        }
        sw_mark_row(t, r);
    }
}

void raster_textured_rect_scaled(const SwRasterTarget* t, i64 x, i64 y, i64 w, i64 h, i32 u0, i32 v0, i32 u1,
                                 i32 v1, u16 clut_x, u16 clut_y, u16 texpage) {
    if (!rect_sane(x, y, w, h)) return;
    i32 c0, c1, r0, r1;
    if (!clip_rect(t, x, y, w, h, &c0, &c1, &r0, &r1)) return;
    const SwTexPage tp = sw_texpage(texpage, clut_x, clut_y);
    const float bias = sw_filter_bias(t->scale);
    const i32 fr = g_mod_r, fg = g_mod_g, fb = g_mod_b, raw = g_raw_texture;
    const i64 du = static_cast<i64>(u1) - u0, dv = static_cast<i64>(v1) - v0;
    for (i32 r = r0; r <= r1; ++r) {
        const i64 i = r - y;
        const u32 tv = static_cast<u32>(v0 + i * dv / h) & 0xFFu;
        const float vf = static_cast<float>(i) * static_cast<float>(dv) / static_cast<float>(h) + static_cast<float>(v0);
        u16* row = t->pixels + static_cast<size_t>(r) * t->width;
        for (i32 c = c0; c <= c1; ++c) {
            const i64 j = c - x;
            u16 tex;
            if (g_texture_filter) {
                const float uf = static_cast<float>(j) * static_cast<float>(du) / static_cast<float>(w) + static_cast<float>(u0);
                tex = sw_fetch_bilinear(tp, uf + bias, vf + bias);
            } else {
                tex = sw_fetch(tp, static_cast<u32>(u0 + j * du / w) & 0xFFu, tv);
            }
            sw_write_textured(row + c, tex, fr, fg, fb, raw);
        }
        sw_mark_row(t, r);
    }
}

// 256-block rule of the UV limits.
void uv_limit_axis(i32 lo, i32 hi, i32* out_lo, i32* out_hi) {
    if (static_cast<u32>(lo ^ hi) > 255u) {
        *out_lo = 0;
        *out_hi = 255;
    } else {
        *out_lo = lo & 0xFF;
        *out_hi = hi & 0xFF;
    }
}

void rect_uv_range(i32 a, i32 n, i32* lo, i32* hi) {
    if (n > 0) {
        *lo = a;
        *hi = a + n - 1;
    } else if (n < 0) {
        *lo = a + n + 1;
        *hi = a;
    } else {
        *lo = *hi = a;
    }
}

void hr_put_block_opaque(i32 x, i32 y, u16 colour) {
    const i32 s = g_scale;
    if (!g_hr || s <= 0) return;
    const i64 cx1 = static_cast<i64>(s) * g_clip_x1, cx2 = static_cast<i64>(s) * g_clip_x2 + s - 1;
    const i64 cy1 = static_cast<i64>(s) * g_clip_y1, cy2 = static_cast<i64>(s) * g_clip_y2 + s - 1;
    for (i32 k = 0; k < s; ++k) {
        const i64 r = static_cast<i64>(s) * y + k;
        if (r < 0 || r >= g_hr_h || r < cy1 || r > cy2) continue;
        for (i32 m = 0; m < s; ++m) {
            const i64 c = static_cast<i64>(s) * x + m;
            if (c < 0 || c >= g_hr_w || c < cx1 || c > cx2) continue;
            sw_write_flat(g_hr + r * g_hr_w + c, colour);
        }
    }
}

void wide_put_block_opaque(i32 x, i32 y, u16 colour) {
    const i32 s = g_scale;
    if (!g_wide_cur || s <= 0) return;
    const i64 sw = static_cast<i64>(s) * g_wide_w, o = wide_offset();
    const i64 cy1 = static_cast<i64>(s) * g_clip_y1, cy2 = static_cast<i64>(s) * g_clip_y2 + s - 1;
    for (i32 k = 0; k < s; ++k) {
        const i64 r = static_cast<i64>(s) * y + k;
        if (r < 0 || r >= 512 * s || r < cy1 || r > cy2) continue;
        for (i32 m = 0; m < s; ++m) {
            const i64 c = static_cast<i64>(s) * (x + o) + m;
            if (c < 0 || c >= sw || c < static_cast<i64>(s) * view_pad_left ||
                c >= static_cast<i64>(s) * (g_wide_w - view_pad_right))
                continue;
            sw_write_flat(g_wide_cur + r * sw + c, colour);
        }
    }
}

void plot_line_point(i32 x, i32 y, u16 colour) {
    if (x >= 0 && x <= 1023 && y >= 0 && y <= 511 && x >= g_clip_x1 && x <= g_clip_x2 && y >= g_clip_y1 &&
        y <= g_clip_y2) {
        sw_write_flat(g_vram + y * 1024 + x, colour);
        if (g_psx_vram_dirty_tracking) gpu_vram_dirty_mark_row_impl(static_cast<u32>(y));
    }
    if (g_hr) hr_put_block_opaque(x, y, colour);
    wide_put_block_opaque(x, y, colour);
}

// Bresenham walk; points outside VRAM are skipped without being visited
// one by one only when the whole line lies far outside (see sw_draw_line).
template <bool Shaded>
void walk_line(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1) {
    const i64 dx = std::llabs(static_cast<i64>(x1) - x0), dy = std::llabs(static_cast<i64>(y1) - y0);
    const i32 sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    i64 err = dx - dy;
    const i64 n = std::max<i64>(std::max(dx, dy), 1);
    i32 ch0[3] = {c0 & 31, (c0 >> 5) & 31, (c0 >> 10) & 31};
    i32 ch1[3] = {c1 & 31, (c1 >> 5) & 31, (c1 >> 10) & 31};
    i64 acc[3] = {0, 0, 0};
    i32 x = x0, y = y0;
    for (;;) {
        u16 c = c0;
        if constexpr (Shaded) {
            i32 ch[3];
            for (int i = 0; i < 3; ++i) ch[i] = ch0[i] + static_cast<i32>(acc[i] / n);
            c = static_cast<u16>(ch[0] | ch[1] << 5 | ch[2] << 10);
            for (int i = 0; i < 3; ++i) acc[i] += ch1[i] - ch0[i];
        }
        plot_line_point(x, y, c);
        if (x == x1 && y == y1) break;
        const i64 e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A line's end points stay within this range of VRAM; longer walks would
// only visit points that can never be drawn (the GPU core sends at most
// 1023 x 511 segments, about 3 x 1024 pixels from VRAM).
constexpr i32 k_line_limit = 1 << 16;

}  // namespace

void sw_fill_rect(i32 x, i32 y, i32 w, i32 h, u16 colour) {
    if (!g_vram) return;
    const u32 xp = static_cast<u32>(x) & 0x3FFu, yp = static_cast<u32>(y) & 0x1FFu;
    // Columns and rows beyond one VRAM width or height only rewrite the
    // same wrapped pixels: the loops stop there.
    const u32 cw = w > 0 ? std::min<u32>(static_cast<u32>(w), 1024u) : 0u;
    const u32 ch = h > 0 ? std::min<u32>(static_cast<u32>(h), 512u) : 0u;
    for (u32 r = 0; r < ch; ++r) {
        u16* row = g_vram + ((yp + r) & 0x1FFu) * 1024u;
        const u32 first = std::min(cw, 1024u - xp);
        std::fill(row + xp, row + xp + first, colour);
        std::fill(row, row + (cw - first), colour);
    }
    gpu_vram_dirty_mark_rect(static_cast<i32>(xp), static_cast<i32>(yp), w, h);
    if (g_hr && w > 0 && h > 0) {
        const i64 s = g_scale;
        const i64 sw = std::min<i64>(s * w, g_hr_w), sh = std::min<i64>(s * h, g_hr_h);
        for (i64 r = 0; r < sh; ++r) {
            u16* row = g_hr + ((s * yp + r) % g_hr_h) * g_hr_w;
            for (i64 c = 0; c < sw; ++c) row[(s * xp + c) % g_hr_w] = colour;
        }
    }
}

void sw_copy_rect(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    if (!g_vram || w <= 0 || h <= 0) return;
    // The row buffer holds one VRAM row: wider copies are cut to 1024
    // columns and taller ones to 512 rows (further ones would only repeat).
    const i32 cw = std::min(w, 1024), chh = std::min(h, 512);
    const i32 s = g_scale;
    u16 buf[1024];
    u16* hrbuf = nullptr;
    if (g_hr) hrbuf = static_cast<u16*>(std::malloc(static_cast<size_t>(s) * s * cw * sizeof(u16)));
    for (i32 r = 0; r < chh; ++r) {
        const u32 srow = (static_cast<u32>(sy) + static_cast<u32>(r)) & 0x1FFu;
        const u32 drow = (static_cast<u32>(dy) + static_cast<u32>(r)) & 0x1FFu;
        for (i32 c = 0; c < cw; ++c) buf[c] = g_vram[srow * 1024u + ((static_cast<u32>(sx) + static_cast<u32>(c)) & 0x3FFu)];
        if (hrbuf) {
            for (i32 c = 0; c < cw; ++c) {
                const u32 scol = (static_cast<u32>(sx) + static_cast<u32>(c)) & 0x3FFu;
                for (i32 k = 0; k < s; ++k)
                    for (i32 m = 0; m < s; ++m)
                        hrbuf[(static_cast<size_t>(c) * s + k) * s + m] =
                            g_hr[((s * srow + k) % g_hr_h) * static_cast<size_t>(g_hr_w) + (s * scol + m) % g_hr_w];
            }
        }
        for (i32 c = 0; c < cw; ++c) {
            const u32 dcol = (static_cast<u32>(dx) + static_cast<u32>(c)) & 0x3FFu;
            u16* d = g_vram + drow * 1024u + dcol;
            if (g_mask_check_bit && (*d & 0x8000u)) continue;
            *d = g_mask_set_bit ? static_cast<u16>(buf[c] | 0x8000u) : buf[c];
            if (hrbuf) {
                for (i32 k = 0; k < s; ++k)
                    for (i32 m = 0; m < s; ++m) {
                        u16 v = hrbuf[(static_cast<size_t>(c) * s + k) * s + m];
                        g_hr[((s * drow + k) % g_hr_h) * static_cast<size_t>(g_hr_w) + (s * dcol + m) % g_hr_w] =
                            g_mask_set_bit ? static_cast<u16>(v | 0x8000u) : v;
                    }
            }
        }
        if (g_psx_vram_dirty_tracking) gpu_vram_dirty_mark_row_impl(drow);
    }
    std::free(hrbuf);
}

void sw_draw_flat_rect(i32 x, i32 y, i32 w, i32 h, u16 colour) {
    if (!g_vram) return;
    const SwRasterTarget vt = vram_target();
    raster_flat_rect(&vt, x, y, w, h, colour);
    const i64 s = g_scale;
    if (g_hr) {
        const SwRasterTarget ht = hr_target();
        raster_flat_rect(&ht, s * x, s * y, s * w, s * h, colour);
    }
    if (g_wide_cur) {
        const SwRasterTarget wt = wide_target();
        const i32 c_w = g_wide_w - 2 * g_wide_off;
        const i64 o = wide_offset();
        if (c_w > 0 && x <= g_wide_cur_base && static_cast<i64>(x) + w - g_wide_cur_base >= c_w) {
            raster_flat_rect(&wt, 0, s * y, s * g_wide_w, s * h, colour);
        } else if (stretch_applies()) {
            const i32 x0 = stretch_x(x), x1 = stretch_x(static_cast<i64>(x) + w);
            raster_flat_rect(&wt, s * (o + x0), s * y, s * (static_cast<i64>(x1) - x0), s * h, colour);
        } else {
            raster_flat_rect(&wt, s * (o + x), s * y, s * w, s * h, colour);
        }
    }
}

void sw_draw_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 texpage) {
    if (!g_vram) return;
    if (g_texture_filter) {
        i32 ulo, uhi, vlo, vhi;
        rect_uv_range(u, w, &ulo, &uhi);
        rect_uv_range(v, h, &vlo, &vhi);
        uv_limit_axis(ulo, uhi, &g_uv_lim[0], &g_uv_lim[2]);
        uv_limit_axis(vlo, vhi, &g_uv_lim[1], &g_uv_lim[3]);
    }
    const SwRasterTarget vt = vram_target();
    raster_textured_rect(&vt, x, y, w, h, u, v, clut_x, clut_y, texpage);
    const i64 s = g_scale;
    if (g_hr) {
        const SwRasterTarget ht = hr_target();
        raster_textured_rect(&ht, s * x, s * y, s * w, s * h, u, v, clut_x, clut_y, texpage);
    }
    if (g_wide_cur) {
        const SwRasterTarget wt = wide_target();
        const i64 o = wide_offset();
        if (stretch_applies()) {
            const i32 x0 = stretch_x(x), x1 = stretch_x(static_cast<i64>(x) + w);
            raster_textured_rect_scaled(&wt, s * (o + x0), s * y, s * (static_cast<i64>(x1) - x0), s * h, u, v,
                                        u + w, v + h, clut_x, clut_y, texpage);
        } else {
            raster_textured_rect(&wt, s * (o + x), s * y, s * w, s * h, u, v, clut_x, clut_y, texpage);
        }
    }
}

void sw_draw_textured_rect_scaled(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1, u16 clut_x,
                                  u16 clut_y, u16 texpage) {
    if (!g_vram || w <= 0 || h <= 0) return;
    if (g_texture_filter) {
        i32 lim[2][2];
        const i32 a0[2] = {u0, v0}, a1[2] = {u1, v1};
        for (int ax = 0; ax < 2; ++ax) {
            i32 hi = std::max(a0[ax], a1[ax]);
            if (a1[ax] > a0[ax]) --hi;
            i32 lo = std::min(a0[ax], a1[ax]);
            if (a1[ax] < a0[ax] && lo < hi) ++lo;
            uv_limit_axis(lo, hi, &lim[ax][0], &lim[ax][1]);
        }
        g_uv_lim[0] = lim[0][0];
        g_uv_lim[2] = lim[0][1];
        g_uv_lim[1] = lim[1][0];
        g_uv_lim[3] = lim[1][1];
    }
    const SwRasterTarget vt = vram_target();
    raster_textured_rect_scaled(&vt, x, y, w, h, u0, v0, u1, v1, clut_x, clut_y, texpage);
    const i64 s = g_scale;
    if (g_hr) {
        const SwRasterTarget ht = hr_target();
        raster_textured_rect_scaled(&ht, s * x, s * y, s * w, s * h, u0, v0, u1, v1, clut_x, clut_y, texpage);
    }
    if (g_wide_cur) {
        const SwRasterTarget wt = wide_target();
        const i64 o = wide_offset();
        if (stretch_applies()) {
            const i32 x0 = stretch_x(x), x1 = stretch_x(static_cast<i64>(x) + w);
            raster_textured_rect_scaled(&wt, s * (o + x0), s * y, s * (static_cast<i64>(x1) - x0), s * h, u0, v0,
                                        u1, v1, clut_x, clut_y, texpage);
        } else {
            raster_textured_rect_scaled(&wt, s * (o + x), s * y, s * w, s * h, u0, v0, u1, v1, clut_x, clut_y,
                                        texpage);
        }
    }
}

void sw_draw_line(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour) {
    if (!g_vram) return;
    if (std::abs(x0) > k_line_limit || std::abs(x1) > k_line_limit || std::abs(y0) > k_line_limit ||
        std::abs(y1) > k_line_limit)
        return;
    walk_line<false>(x0, y0, colour, x1, y1, colour);
}

void sw_draw_shaded_line(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1) {
    if (!g_vram) return;
    if (std::abs(x0) > k_line_limit || std::abs(x1) > k_line_limit || std::abs(y0) > k_line_limit ||
        std::abs(y1) > k_line_limit)
        return;
    walk_line<true>(x0, y0, c0, x1, y1, c1);
}

void sw_wide_emit_tile(i32 top, i32 x, i32 y, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 texpage, u32 colour,
                       i32 semi, i32 mode, i32 raw) {
    if (!g_wide_cur || !g_vram) return;
    g_mod_r = static_cast<u8>((colour >> 3) & 31u);
    g_mod_g = static_cast<u8>((colour >> 11) & 31u);
    g_mod_b = static_cast<u8>((colour >> 19) & 31u);
    g_raw_texture = raw != 0;
    g_semi_trans_enabled = semi != 0;
    g_semi_trans_mode = mode & 3;
    const i64 s = g_scale;
    const i64 r0 = s * top, r1 = s * (static_cast<i64>(top) + 240) - 1;
    if (r0 < -k_rect_limit || r1 > k_rect_limit) return;
    const SwRasterTarget wt = {g_wide_cur, static_cast<u32>(s * g_wide_w), static_cast<u32>(512 * s), static_cast<i32>(s),
                               0, static_cast<i32>(r0), static_cast<i32>(s * g_wide_w - 1), static_cast<i32>(r1)};
    raster_textured_rect(&wt, s * (static_cast<i64>(x) + wide_offset()), s * y, 16 * s, 16 * s, u, v, clut_x, clut_y,
                         texpage);
}
