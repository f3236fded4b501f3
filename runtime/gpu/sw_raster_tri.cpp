// Software rasteriser: flat, Gouraud, textured and shaded textured triangles.
// Edges walk in 32.32 fixed point (top-left fill rule: left and top edges
// drawn, right and bottom edges not), attributes interpolate in floats.
// The span set-up loops are written to be vectorised.
#pragma GCC optimize("tree-vectorize")
#include <algorithm>
#include <cmath>

#include "runtime/gpu/sw_pixel.h"
#include "runtime/gpu/ws_seam.h"

namespace {

enum TriKind { TRI_FLAT, TRI_GOURAUD, TRI_TEXTURED, TRI_SHADED_TEXTURED };

// Coordinates beyond this magnitude (in target pixels) are not drawn: the
// 32.32 edge arithmetic stays exact for everything below it.
constexpr i64 k_coord_limit = i64{1} << 24;

struct TriIn {
    i32 x[3], y[3];
    i32 u[3], v[3];
    i32 c[3][3];  // 5-bit channels r, g, b per vertex
    u16 flat;
    float q[3];
    i32 persp;
    i32 raw;
    u16 texpage, clut_x, clut_y;
};

struct Edge {
    i64 start, slope;
    i32 y0;
    inline i32 x_at(i32 y) const { return static_cast<i32>((start + slope * (y - y0)) >> 32); }
};

inline Edge make_edge(i32 xa, i32 ya, i32 xb, i32 yb) {
    Edge e;
    e.start = static_cast<i64>(xa) * (i64{1} << 32) + 0xFFFFF800LL;
    e.y0 = ya;
    const i64 dx = static_cast<i64>(xb) - xa, dy = static_cast<i64>(yb) - ya;
    if (dy <= 0) {
        e.slope = 0;
    } else {
        i64 num = dx * (i64{1} << 32);
        num += dx < 0 ? -(dy - 1) : (dy - 1);
        e.slope = num / dy;
    }
    return e;
}

// Attribute set carried along an edge and across a span.
struct Attr {
    float u, v, uq, vq, q;
    float r, g, b;   // shaded textured (floats) or Gouraud (integral values)
};

template <int Kind>
inline Attr vertex_attr(const TriIn& t, int i) {
    Attr a{};
    if constexpr (Kind == TRI_GOURAUD || Kind == TRI_SHADED_TEXTURED) {
        a.r = static_cast<float>(t.c[i][0]);
        a.g = static_cast<float>(t.c[i][1]);
        a.b = static_cast<float>(t.c[i][2]);
    }
    if constexpr (Kind == TRI_TEXTURED || Kind == TRI_SHADED_TEXTURED) {
        a.u = static_cast<float>(t.u[i]);
        a.v = static_cast<float>(t.v[i]);
        if (t.persp) {
            a.q = t.q[i];
            a.uq = a.u * a.q;
            a.vq = a.v * a.q;
        }
    }
    return a;
}

template <int Kind>
inline Attr edge_attr(const Attr& s, const Attr& e, float t, bool persp) {
    Attr a{};
    if constexpr (Kind == TRI_GOURAUD) {
        // Held as integers: start + trunc(t x (end - start)).
        a.r = s.r + static_cast<float>(static_cast<i32>(t * (e.r - s.r)));
        a.g = s.g + static_cast<float>(static_cast<i32>(t * (e.g - s.g)));
        a.b = s.b + static_cast<float>(static_cast<i32>(t * (e.b - s.b)));
    }
    if constexpr (Kind == TRI_SHADED_TEXTURED) {
        a.r = s.r + t * (e.r - s.r);
        a.g = s.g + t * (e.g - s.g);
        a.b = s.b + t * (e.b - s.b);
    }
    if constexpr (Kind == TRI_TEXTURED || Kind == TRI_SHADED_TEXTURED) {
        a.u = s.u + t * (e.u - s.u);
        a.v = s.v + t * (e.v - s.v);
        if (persp) {
            a.uq = s.uq + t * (e.uq - s.uq);
            a.vq = s.vq + t * (e.vq - s.vq);
            a.q = s.q + t * (e.q - s.q);
        }
    }
    return a;
}

inline i32 clamp31(i32 v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }

// Float to texture coordinate, truncating; values far outside the page
// (only reachable through perspective division) read as 0.
inline u32 tex_coord(float f) {
    if (!(f > -1.0e6f && f < 1.0e6f)) return 0;
    return static_cast<u32>(static_cast<i32>(f)) & 0xFFu;
}

// Fast texel pass of the affine, unfiltered case: depth and blend mode are
// fixed per span so the inner loop carries no switches.
template <bool Semi, bool Check, bool Set, int Mode, int Depth, bool PerPixelMod>
void textured_span(u16* p, int n, const SwTexPage& tp, const i32* us, const i32* vs, i32 raw, const i32* fr,
                   const i32* fg, const i32* fb, i32 mr, i32 mg, i32 mb) {
    for (int i = 0; i < n; ++i) {
        u32 u = (static_cast<u32>(us[i]) & tp.and_x) | tp.or_x;
        const u32 v = (static_cast<u32>(vs[i]) & tp.and_y) | tp.or_y;
        const u16* trow = tp.vram + ((v + tp.row_add) & 511u) * 1024u;
        u16 t;
        if constexpr (Depth == 0) {
            const u16 w = trow[(tp.base_x + (u >> 2)) & 1023u];
            t = tp.clut_row[(tp.clut_x + ((w >> (4u * (u & 3u))) & 0xFu)) & 1023u];
        } else if constexpr (Depth == 1) {
            const u16 w = trow[(tp.base_x + (u >> 1)) & 1023u];
            t = tp.clut_row[(tp.clut_x + ((w >> (8u * (u & 1u))) & 0xFFu)) & 1023u];
        } else {
            t = trow[(tp.base_x + u) & 1023u];
        }
        if (t == 0) continue;
        const u16 old = p[i];
        if (Check && (old & 0x8000u)) continue;
        u16 c;
        if (raw) c = static_cast<u16>(t & 0x7FFFu);
        else if constexpr (PerPixelMod) c = sw_modulate(t, fr[i], fg[i], fb[i]);
        else c = sw_modulate(t, mr, mg, mb);
        if (Semi && (t & 0x8000u)) c = sw_blend(old, c, Mode);
        p[i] = Set ? static_cast<u16>(c | 0x8000u) : c;
    }
}

template <bool Semi, bool Check, bool Set, bool PerPixelMod>
void textured_span_dispatch(int mode, u16* p, int n, const SwTexPage& tp, const i32* us, const i32* vs, i32 raw,
                            const i32* fr, const i32* fg, const i32* fb, i32 mr, i32 mg, i32 mb) {
    const int depth = tp.depth >= 2 ? 2 : static_cast<int>(tp.depth);
#define CORVANE_SPAN(M, D) \
    textured_span<Semi, Check, Set, M, D, PerPixelMod>(p, n, tp, us, vs, raw, fr, fg, fb, mr, mg, mb)
    switch ((Semi ? mode : 0) * 3 + depth) {
    case 0: CORVANE_SPAN(0, 0); break;
    case 1: CORVANE_SPAN(0, 1); break;
    case 2: CORVANE_SPAN(0, 2); break;
    case 3: CORVANE_SPAN(1, 0); break;
    case 4: CORVANE_SPAN(1, 1); break;
    case 5: CORVANE_SPAN(1, 2); break;
    case 6: CORVANE_SPAN(2, 0); break;
    case 7: CORVANE_SPAN(2, 1); break;
    case 8: CORVANE_SPAN(2, 2); break;
    case 9: CORVANE_SPAN(3, 0); break;
    case 10: CORVANE_SPAN(3, 1); break;
    default: CORVANE_SPAN(3, 2); break;
    }
#undef CORVANE_SPAN
}

template <int Kind, bool Semi, bool Check, bool Set>
void raster_triangle(const SwRasterTarget* tg, const TriIn& tri, bool filter) {
    int o[3] = {0, 1, 2};
    std::stable_sort(o, o + 3, [&](int a, int b) { return tri.y[a] < tri.y[b]; });
    const i32 xt = tri.x[o[0]], yt = tri.y[o[0]];
    const i32 xm = tri.x[o[1]], ym = tri.y[o[1]];
    const i32 xb = tri.x[o[2]], yb = tri.y[o[2]];
    if (yt == yb) return;
    i32 row0 = std::max({yt, tg->clip_y1, 0});
    i32 row1 = std::min({yb - 1, tg->clip_y2, static_cast<i32>(tg->height) - 1});
    if (row0 > row1) return;
    const i32 col_lo = std::max(tg->clip_x1, 0);
    const i32 col_hi = std::min(tg->clip_x2, static_cast<i32>(tg->width) - 1);
    if (col_lo > col_hi) return;

    const Edge e_long = make_edge(xt, yt, xb, yb);
    const Edge e_up = make_edge(xt, yt, xm, ym);
    const Edge e_low = make_edge(xm, ym, xb, yb);
    const bool persp = (Kind == TRI_TEXTURED || Kind == TRI_SHADED_TEXTURED) && tri.persp;
    const Attr at = vertex_attr<Kind>(tri, o[0]), am = vertex_attr<Kind>(tri, o[1]),
               ab = vertex_attr<Kind>(tri, o[2]);
    const float d_long = static_cast<float>(yb - yt);
    const float d_up = ym - yt ? static_cast<float>(ym - yt) : 1.0f;
    const float d_low = yb - ym ? static_cast<float>(yb - ym) : 1.0f;

    SwTexPage tp{};
    float bias = 0.0f;
    if constexpr (Kind == TRI_TEXTURED || Kind == TRI_SHADED_TEXTURED) {
        tp = sw_texpage(tri.texpage, tri.clut_x, tri.clut_y);
        bias = sw_filter_bias(tg->scale);
    }
    const i32 mode = g_semi_trans_mode;

    for (i32 y = row0; y <= row1; ++y) {
        const i32 xl_long = e_long.x_at(y);
        const bool upper = y < ym;
        const i32 x_short = upper ? e_up.x_at(y) : e_low.x_at(y);
        if (x_short == xl_long) continue;
        const bool short_left = x_short < xl_long;
        const i32 xl = short_left ? x_short : xl_long;
        const i32 xr = short_left ? xl_long : x_short;
        const i32 xs = std::max(xl, col_lo);
        const i32 xe = std::min(xr - 1, col_hi);
        if (xs > xe) continue;
        u16* row = tg->pixels + static_cast<size_t>(y) * tg->width;

        if constexpr (Kind == TRI_FLAT) {
            const u16 c = tri.flat;
            if constexpr (!Semi && !Check) {
                const u16 cv = Set ? static_cast<u16>(c | 0x8000u) : c;
                std::fill(row + xs, row + xe + 1, cv);
            } else {
                for (i32 x = xs; x <= xe; ++x) {
                    u16 old = row[x];
                    if (Check && (old & 0x8000u)) continue;
                    u16 v = Semi ? sw_blend(old, c, mode) : c;
                    row[x] = Set ? static_cast<u16>(v | 0x8000u) : v;
                }
            }
        } else {
            const float tl = static_cast<float>(y - yt) / d_long;
            const float ts = upper ? static_cast<float>(y - yt) / d_up : static_cast<float>(y - ym) / d_low;
            const Attr a_long = edge_attr<Kind>(at, ab, tl, persp);
            const Attr a_short = upper ? edge_attr<Kind>(at, am, ts, persp) : edge_attr<Kind>(am, ab, ts, persp);
            const Attr& L = short_left ? a_short : a_long;
            const Attr& R = short_left ? a_long : a_short;
            const float den = static_cast<float>(xr - xl);
            // Spans run in chunks: the per-pixel interpolation (same float
            // operations, pixel by pixel) fills small arrays the compiler can
            // vectorise, then a scalar pass fetches and writes.
            constexpr int k_chunk = 64;
            float fb_[k_chunk];
            i32 ca[k_chunk], cb[k_chunk], cc[k_chunk];
            for (i32 x0 = xs; x0 <= xe; x0 += k_chunk) {
                const int n = std::min(k_chunk, xe - x0 + 1);
                for (int i = 0; i < n; ++i) fb_[i] = static_cast<float>(x0 + i - xl) / den;
                u16* p = row + x0;
                if constexpr (Kind == TRI_GOURAUD) {
                    const float dr = R.r - L.r, dg = R.g - L.g, db = R.b - L.b;
                    const i32 lr = static_cast<i32>(L.r), lg = static_cast<i32>(L.g), lb = static_cast<i32>(L.b);
                    for (int i = 0; i < n; ++i) {
                        ca[i] = clamp31(lr + static_cast<i32>(fb_[i] * dr));
                        cb[i] = clamp31(lg + static_cast<i32>(fb_[i] * dg));
                        cc[i] = clamp31(lb + static_cast<i32>(fb_[i] * db));
                    }
                    for (int i = 0; i < n; ++i) {
                        const u16 c = static_cast<u16>(ca[i] | cb[i] << 5 | cc[i] << 10);
                        const u16 old = p[i];
                        if (Check && (old & 0x8000u)) continue;
                        const u16 v = Semi ? sw_blend(old, c, mode) : c;
                        p[i] = Set ? static_cast<u16>(v | 0x8000u) : v;
                    }
                } else {
                    i32 fr[k_chunk], fg[k_chunk], fbl[k_chunk];
                    if constexpr (Kind == TRI_SHADED_TEXTURED) {
                        const float dr = R.r - L.r, dg = R.g - L.g, db = R.b - L.b;
                        for (int i = 0; i < n; ++i) {
                            fr[i] = clamp31(static_cast<i32>(L.r + fb_[i] * dr));
                            fg[i] = clamp31(static_cast<i32>(L.g + fb_[i] * dg));
                            fbl[i] = clamp31(static_cast<i32>(L.b + fb_[i] * db));
                        }
                    }
                    const i32 raw = Kind == TRI_SHADED_TEXTURED ? tri.raw : g_raw_texture;
                    const float du = R.u - L.u, dv = R.v - L.v;
                    const bool affine_fast = !persp && !filter;
                    if (affine_fast) {
                        // Affine coordinates stay between the vertex values
                        // (0..255), so the conversion is always defined.
                        for (int i = 0; i < n; ++i) {
                            ca[i] = static_cast<i32>(L.u + fb_[i] * du) & 0xFF;
                            cb[i] = static_cast<i32>(L.v + fb_[i] * dv) & 0xFF;
                        }
                    }
                    if (affine_fast) {
                        textured_span_dispatch<Semi, Check, Set, Kind == TRI_SHADED_TEXTURED>(
                            mode, p, n, tp, ca, cb, raw, fr, fg, fbl, g_mod_r, g_mod_g, g_mod_b);
                        continue;
                    }
                    for (int i = 0; i < n; ++i) {
                        const float f = fb_[i];
                        float u = L.u + f * du;
                        float v = L.v + f * dv;
                        if (persp) {
                            const float q = L.q + f * (R.q - L.q);
                            if (q > 1e-12f) {
                                u = (L.uq + f * (R.uq - L.uq)) / q;
                                v = (L.vq + f * (R.vq - L.vq)) / q;
                            }
                        }
                        u16 t;
                        if (filter) {
                            if (!(u > -1.0e6f && u < 1.0e6f && v > -1.0e6f && v < 1.0e6f)) u = v = 0.0f;
                            t = sw_fetch_bilinear(tp, u + bias, v + bias);
                        } else {
                            t = sw_fetch(tp, tex_coord(u), tex_coord(v));
                        }
                        if (t == 0) continue;
                        const u16 old = p[i];
                        if (Check && (old & 0x8000u)) continue;
                        u16 c;
                        if (raw) c = static_cast<u16>(t & 0x7FFFu);
                        else if constexpr (Kind == TRI_SHADED_TEXTURED) c = sw_modulate(t, fr[i], fg[i], fbl[i]);
                        else c = sw_modulate(t, g_mod_r, g_mod_g, g_mod_b);
                        if (Semi && (t & 0x8000u)) c = sw_blend(old, c, mode);
                        p[i] = Set ? static_cast<u16>(c | 0x8000u) : c;
                    }
                }
            }
        }
        sw_mark_row(tg, y);
    }
}

template <int Kind>
void raster_dispatch(const SwRasterTarget* tg, const TriIn& tri) {
    for (int i = 0; i < 3; ++i)
        if (tri.x[i] > k_coord_limit || tri.x[i] < -k_coord_limit || tri.y[i] > k_coord_limit ||
            tri.y[i] < -k_coord_limit)
            return;
    const bool filter = g_texture_filter != 0;
    const int sel = (g_semi_trans_enabled ? 4 : 0) | (g_mask_check_bit ? 2 : 0) | (g_mask_set_bit ? 1 : 0);
    switch (sel) {
    case 0: raster_triangle<Kind, false, false, false>(tg, tri, filter); break;
    case 1: raster_triangle<Kind, false, false, true>(tg, tri, filter); break;
    case 2: raster_triangle<Kind, false, true, false>(tg, tri, filter); break;
    case 3: raster_triangle<Kind, false, true, true>(tg, tri, filter); break;
    case 4: raster_triangle<Kind, true, false, false>(tg, tri, filter); break;
    case 5: raster_triangle<Kind, true, false, true>(tg, tri, filter); break;
    case 6: raster_triangle<Kind, true, true, false>(tg, tri, filter); break;
    default: raster_triangle<Kind, true, true, true>(tg, tri, filter); break;
    }
}

// A target coordinate; values past the drawable limit saturate just past
// it, so the triangle is refused instead of overflowing.
inline i32 sat_coord(i64 v) {
    if (v > k_coord_limit) return static_cast<i32>(k_coord_limit + 1);
    if (v < -k_coord_limit) return static_cast<i32>(-k_coord_limit - 1);
    return static_cast<i32>(v);
}

// s x p for a 16.16 value, rounded half away from zero.
inline i32 round_scaled(i32 s, i32 p) {
    const i64 v = static_cast<i64>(s) * p;
    return v >= 0 ? static_cast<i32>((v + 0x8000) >> 16) : -static_cast<i32>((0x8000 - v) >> 16);
}

// Horizontal backdrop stretch of the wide target: returns the moved x.
inline bool backdrop_stretch_applies() {
    if (!g_ws_bd_stretch_on || g_wide_w <= 0) return false;
    if (psx_ws_prim_in_backdrop() != 1) return false;
    return g_wide_w - 2 * g_wide_off > 0;
}

inline i32 backdrop_stretch_x(i32 x) {
    const i32 c_w = g_wide_w - 2 * g_wide_off;
    const float k = g_ws_bd_stretch_pct > 0 ? static_cast<float>(g_ws_bd_stretch_pct) / 100.0f
                                            : static_cast<float>(g_wide_w) / static_cast<float>(c_w);
    const float c = static_cast<float>(g_wide_cur_base) + static_cast<float>(c_w) * 0.5f;
    const float xs = (static_cast<float>(x) - c) * k + c;
    return static_cast<i32>(xs < 0.0f ? xs - 0.5f : xs + 0.5f);
}

template <int Kind>
void draw_triangle(TriIn tri) {
    if (!g_vram) return;
    const i64 area_l = (static_cast<i64>(tri.x[1]) - tri.x[0]) * (static_cast<i64>(tri.y[2]) - tri.y[0]);
    const i64 area_r = (static_cast<i64>(tri.x[2]) - tri.x[0]) * (static_cast<i64>(tri.y[1]) - tri.y[0]);
    if (area_l != area_r) {
        if constexpr (Kind == TRI_TEXTURED || Kind == TRI_SHADED_TEXTURED) {
            if (g_texture_filter) sw_tri_uv_limits(tri.x, tri.y, tri.u, tri.v);
            tri.persp = g_perspective_valid;
            for (int i = 0; i < 3; ++i) tri.q[i] = g_perspective_q[i];
        }
        const SwRasterTarget vt = {g_vram, 1024, 512, 1, g_clip_x1, g_clip_y1, g_clip_x2, g_clip_y2};
        raster_dispatch<Kind>(&vt, tri);
        const i32 s = g_scale;
        if (g_hr) {
            const SwRasterTarget ht = {g_hr, static_cast<u32>(g_hr_w), static_cast<u32>(g_hr_h), s,
                                       s * g_clip_x1, s * g_clip_y1, s * g_clip_x2 + s - 1, s * g_clip_y2 + s - 1};
            TriIn h = tri;
            for (int i = 0; i < 3; ++i) {
                h.x[i] = g_precise_valid ? round_scaled(s, g_precise_x16[i]) : sat_coord(static_cast<i64>(tri.x[i]) * s);
                h.y[i] = g_precise_valid ? round_scaled(s, g_precise_y16[i]) : sat_coord(static_cast<i64>(tri.y[i]) * s);
            }
            raster_dispatch<Kind>(&ht, h);
        }
        if (g_wide_cur) {
            const SwRasterTarget wt = {g_wide_cur, static_cast<u32>(s * g_wide_w), static_cast<u32>(512 * s), s,
                                       s * view_pad_left, s * g_clip_y1, s * (g_wide_w - view_pad_right) - 1,
                                       s * g_clip_y2 + s - 1};
            const i64 off = static_cast<i64>(view_shift) + g_wide_off - g_wide_cur_base;
            const bool stretch = !g_precise_valid && backdrop_stretch_applies();
            TriIn w = tri;
            for (int i = 0; i < 3; ++i) {
                if (g_precise_valid) {
                    w.x[i] = sat_coord(round_scaled(s, g_precise_x16[i]) + s * off);
                    w.y[i] = round_scaled(s, g_precise_y16[i]);
                } else {
                    const i64 x = stretch ? backdrop_stretch_x(tri.x[i]) : tri.x[i];
                    w.x[i] = sat_coord(s * (off + x));
                    w.y[i] = sat_coord(static_cast<i64>(s) * tri.y[i]);
                }
            }
            raster_dispatch<Kind>(&wt, w);
        }
    }
    g_precise_valid = 0;
    g_perspective_valid = 0;
}

inline void split15(u16 c, i32* out) {
    out[0] = c & 31;
    out[1] = (c >> 5) & 31;
    out[2] = (c >> 10) & 31;
}

inline void split24(u32 c, i32* out) {
    out[0] = (c >> 3) & 31;
    out[1] = (c >> 11) & 31;
    out[2] = (c >> 19) & 31;
}

}  // namespace

void sw_tri_uv_limits(const i32* xs, const i32* ys, const i32* us, const i32* vs) {
    const i64 a = (static_cast<i64>(xs[1]) - xs[0]) * (static_cast<i64>(ys[2]) - ys[0]) -
                  (static_cast<i64>(xs[2]) - xs[0]) * (static_cast<i64>(ys[1]) - ys[0]);
    i32 lim[2][2];
    const i32* ts[2] = {us, vs};
    for (int axis = 0; axis < 2; ++axis) {
        const i32* t = ts[axis];
        i32 lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
        if (!g_perspective_valid) {
            // Gradient numerators in 32-bit arithmetic (wrapping, as the
            // console's own integer maths would).
            auto w32 = [](i32 v) { return static_cast<u32>(v); };
            const i64 gx = static_cast<i32>(w32(t[0]) * (w32(ys[1]) - w32(ys[2])) + w32(t[1]) * (w32(ys[2]) - w32(ys[0])) +
                                            w32(t[2]) * (w32(ys[0]) - w32(ys[1])));
            const i64 gy = static_cast<i32>(w32(t[0]) * (w32(xs[2]) - w32(xs[1])) + w32(t[1]) * (w32(xs[0]) - w32(xs[2])) +
                                            w32(t[2]) * (w32(xs[1]) - w32(xs[0])));
            i64 d = 0;
            if (a != 0) {
                if (gx == 0) d = gy;
                else if (gy == 0) d = gx;
            }
            if (a < 0) d = -d;
            if (d > 0 && lo < hi) --hi;
            if (d < 0 && lo < hi) ++lo;
        }
        if (static_cast<u32>(lo ^ hi) > 255u) {
            lo = 0;
            hi = 255;
        } else {
            lo &= 0xFF;
            hi &= 0xFF;
        }
        lim[axis][0] = lo;
        lim[axis][1] = hi;
    }
    g_uv_lim[0] = lim[0][0];
    g_uv_lim[1] = lim[1][0];
    g_uv_lim[2] = lim[0][1];
    g_uv_lim[3] = lim[1][1];
}

void sw_draw_flat_triangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u16 colour) {
    TriIn t{};
    t.x[0] = x0; t.y[0] = y0; t.x[1] = x1; t.y[1] = y1; t.x[2] = x2; t.y[2] = y2;
    t.flat = colour;
    draw_triangle<TRI_FLAT>(t);
}

void sw_draw_gouraud_triangle(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1, i32 x2, i32 y2, u16 c2) {
    TriIn t{};
    t.x[0] = x0; t.y[0] = y0; t.x[1] = x1; t.y[1] = y1; t.x[2] = x2; t.y[2] = y2;
    split15(c0, t.c[0]);
    split15(c1, t.c[1]);
    split15(c2, t.c[2]);
    draw_triangle<TRI_GOURAUD>(t);
}

void sw_draw_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, i32 x1, i32 y1, i32 u1, i32 v1, i32 x2,
                               i32 y2, i32 u2, i32 v2, u16 clut_x, u16 clut_y, u16 texpage) {
    TriIn t{};
    t.x[0] = x0; t.y[0] = y0; t.x[1] = x1; t.y[1] = y1; t.x[2] = x2; t.y[2] = y2;
    t.u[0] = u0; t.v[0] = v0; t.u[1] = u1; t.v[1] = v1; t.u[2] = u2; t.v[2] = v2;
    t.clut_x = clut_x;
    t.clut_y = clut_y;
    t.texpage = texpage;
    draw_triangle<TRI_TEXTURED>(t);
}

void sw_draw_shaded_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, u32 c0, i32 x1, i32 y1, i32 u1,
                                      i32 v1, u32 c1, i32 x2, i32 y2, i32 u2, i32 v2, u32 c2,
                                      u16 clut_x, u16 clut_y, u16 texpage, i32 raw) {
    TriIn t{};
    t.x[0] = x0; t.y[0] = y0; t.x[1] = x1; t.y[1] = y1; t.x[2] = x2; t.y[2] = y2;
    t.u[0] = u0; t.v[0] = v0; t.u[1] = u1; t.v[1] = v1; t.u[2] = u2; t.v[2] = v2;
    split24(c0, t.c[0]);
    split24(c1, t.c[1]);
    split24(c2, t.c[2]);
    t.clut_x = clut_x;
    t.clut_y = clut_y;
    t.texpage = texpage;
    t.raw = raw;
    draw_triangle<TRI_SHADED_TEXTURED>(t);
}
