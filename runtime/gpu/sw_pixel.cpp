// Software renderer pixel pipeline: texel fetch, bilinear filter, blending
// and the textured pixel write as callable functions.
#include <cmath>

#include "runtime/gpu/sw_pixel.h"

i32 g_uv_lim[4] = {0, 0, 255, 255};

float sw_filter_bias(i32 scale) {
    if (scale <= 0) return 0.484375f;
    return 0.5f / static_cast<float>(scale) - 0.015625f;
}

u16 texel_fetch(i32 u, i32 v, u16 texpage, u16 clut_x, u16 clut_y) {
    if (!g_vram) return 0;
    SwTexPage tp = sw_texpage(texpage, clut_x, clut_y);
    return sw_fetch(tp, static_cast<u32>(u) & 0xFFu, static_cast<u32>(v) & 0xFFu);
}

static inline i32 clamp_lim(i32 c, i32 lo, i32 hi) {
    if (c < lo) return lo;
    if (c > hi) return hi;
    return c;
}

u16 sw_fetch_bilinear(const SwTexPage& tp, float u, float v) {
    float fu = std::floor(u), fv = std::floor(v);
    i32 iu = static_cast<i32>(fu), iv = static_cast<i32>(fv);
    i32 ub = iu & 0xFF, vb = iv & 0xFF;
    i32 wu = static_cast<i32>((u - fu) * 256.0f), wv = static_cast<i32>((v - fv) * 256.0f);
    i32 un = (wu < 128 ? iu - 1 : iu + 1) & 0xFF;
    i32 vn = (wv < 128 ? iv - 1 : iv + 1) & 0xFF;
    i32 gu = wu - 128 < 0 ? 128 - wu : wu - 128;
    i32 gv = wv - 128 < 0 ? 128 - wv : wv - 128;
    if (gu > 128) gu = 128;
    if (gv > 128) gv = 128;
    if (!g_tw_mask_x && !g_tw_mask_y) {
        ub = clamp_lim(ub, g_uv_lim[0], g_uv_lim[2]);
        un = clamp_lim(un, g_uv_lim[0], g_uv_lim[2]);
        vb = clamp_lim(vb, g_uv_lim[1], g_uv_lim[3]);
        vn = clamp_lim(vn, g_uv_lim[1], g_uv_lim[3]);
    }
    u16 base = sw_fetch(tp, static_cast<u32>(ub), static_cast<u32>(vb));
    if (base == 0) return 0;
    const u16 s[4] = {base, sw_fetch(tp, static_cast<u32>(un), static_cast<u32>(vb)),
                      sw_fetch(tp, static_cast<u32>(ub), static_cast<u32>(vn)),
                      sw_fetch(tp, static_cast<u32>(un), static_cast<u32>(vn))};
    i32 w[4] = {(256 - gu) * (256 - gv), gu * (256 - gv), (256 - gu) * gv, gu * gv};
    i32 total = 0, r = 0, g = 0, b = 0, mask_w = 0;
    for (int i = 0; i < 4; ++i) {
        if (s[i] == 0) w[i] = 0;
        total += w[i];
        r += w[i] * (s[i] & 31);
        g += w[i] * ((s[i] >> 5) & 31);
        b += w[i] * ((s[i] >> 10) & 31);
        if (s[i] & 0x8000u) mask_w += w[i];
    }
    u16 out = static_cast<u16>((r / total) | (g / total) << 5 | (b / total) << 10);
    if (2 * mask_w >= total) out |= 0x8000u;
    return out;
}

u16 texel_fetch_bilinear(float u, float v, u16 texpage, u16 clut_x, u16 clut_y) {
    if (!g_vram) return 0;
    SwTexPage tp = sw_texpage(texpage, clut_x, clut_y);
    return sw_fetch_bilinear(tp, u, v);
}

u16 blend_pixels(u16 background, u16 foreground, i32 mode) { return sw_blend(background, foreground, mode); }

void put_textured(const SwRasterTarget* t, i32 x, i32 y, u16 texel, i32 fr, i32 fg, i32 fb, i32 raw) {
    if (!t || !t->pixels || !sw_in_target(t, x, y)) return;
    sw_write_textured(t->pixels + static_cast<size_t>(y) * t->width + static_cast<u32>(x), texel, fr, fg, fb, raw);
    sw_mark_row(t, y);
}
