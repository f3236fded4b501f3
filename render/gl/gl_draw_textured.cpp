// The textured-triangle path: one PS1 textured triangle becomes three
// vertices of the textured batch, its per-primitive state carried in the
// vertex attributes so that consecutive triangles share a draw.
#include <algorithm>
#include <cmath>

#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_batch_policy.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_hd_cache.h"
#include "features/mods/mod_runtime.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr i32 k_tex_full = 8188;

int sign_of(i64 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Gradient sign of one texture axis over the triangle (see the bounds rule).
int gradient_sign(const i32* xs, const i32* ys, const i32* t, i64 area) {
    if (area == 0) return 0;
    const i64 dx = static_cast<i64>(t[0]) * (ys[1] - ys[2]) + static_cast<i64>(t[1]) * (ys[2] - ys[0]) +
                   static_cast<i64>(t[2]) * (ys[0] - ys[1]);
    const i64 dy = static_cast<i64>(t[0]) * (xs[2] - xs[1]) + static_cast<i64>(t[1]) * (xs[0] - xs[2]) +
                   static_cast<i64>(t[2]) * (xs[1] - xs[0]);
    int s;
    if (dx == 0) s = sign_of(dy);
    else if (dy != 0) s = 0;
    else s = sign_of(dx);
    return area < 0 ? -s : s;
}

void axis_bounds(i32* t, int sign, bool shift, i32* lo_out, i32* hi_out) {
    i32 lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
    if (sign > 0 && lo < hi) --hi;
    if (sign < 0 && lo < hi) ++lo;
    if (static_cast<u32>(lo ^ hi) > 255u) {
        lo = 0;
        hi = 255;
    }
    if (shift && sign < 0)
        for (int i = 0; i < 3; ++i) ++t[i];
    *lo_out = lo;
    *hi_out = hi;
}
}  // namespace

int gl_renderer_projective_supported() {
    return g_gl.raster_ok == 1 && g_gl.wide_cur != 0 && !g_gl.hd_native_authority && !g_gl.cpu_auth_dual &&
           !g_gl.depth24_skip_up;
}

void gl_renderer_draw_projected_triangle(const double* vertices, u32 texpage, u32 clut_x, u32 clut_y, int raw,
                                         int semi, int perspective) {
    if (rth_record_projected_triangle(vertices, texpage, clut_x, clut_y, raw, semi, perspective)) return;
    constexpr int k_max = 9;  // three vertices and one more per clipping plane, with room
    double poly[2][k_max * 2][8];
    int n = 3;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 8; ++k) poly[0][i][k] = vertices[i * 8 + k];
    const double xoff = g_gl.view_shift + g_gl.wide_off - g_gl.wide_cur_base;
    const double L = std::min(-xoff, static_cast<double>(g_gl.area_x1));
    const double R = std::max(g_gl.wide_w - xoff, static_cast<double>(g_gl.area_x2 + 1));
    const double T = g_gl.area_y1, B = g_gl.area_y2;
    auto dist = [&](int plane, const double* v) {
        switch (plane) {
        case 0: return v[2] - 1.0;
        case 1: return v[0] - (L - 1.0) * v[2];
        case 2: return (R + 1.0) * v[2] - v[0];
        case 3: return v[1] - (T - 1.0) * v[2];
        default: return (B + 1.0) * v[2] - v[1];
        }
    };
    int cur = 0;
    for (int plane = 0; plane < 5 && n >= 3; ++plane) {
        const int next = cur ^ 1;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const double* prev = poly[cur][(i + n - 1) % n];
            const double* v = poly[cur][i];
            const double dp = dist(plane, prev), dc = dist(plane, v);
            if ((dp >= 0.0) != (dc >= 0.0) && m < k_max * 2) {
                const double t = dp / (dp - dc);
                for (int k = 0; k < 8; ++k) poly[next][m][k] = prev[k] + t * (v[k] - prev[k]);
                ++m;
            }
            if (dc >= 0.0 && m < k_max * 2) {
                for (int k = 0; k < 8; ++k) poly[next][m][k] = v[k];
                ++m;
            }
        }
        n = m;
        cur = next;
    }
    if (n >= 3) {
        i32 bounds[4] = {static_cast<i32>(std::min({vertices[3], vertices[11], vertices[19]})),
                         static_cast<i32>(std::min({vertices[4], vertices[12], vertices[20]})),
                         static_cast<i32>(std::max({vertices[3], vertices[11], vertices[19]})),
                         static_cast<i32>(std::max({vertices[4], vertices[12], vertices[20]}))};
        for (int i = 1; i + 1 < n; ++i) {
            const double* tri[3] = {poly[cur][0], poly[cur][i], poly[cur][i + 1]};
            i32 xs[3], ys[3], us[3], vs[3];
            float colours[9];
            for (int k = 0; k < 3; ++k) {
                const double* v = tri[k];
                const double px = v[0] / v[2], py = v[1] / v[2];
                g_gl.pc_x[k] = static_cast<float>(px);
                g_gl.pc_y[k] = static_cast<float>(py);
                g_gl.pq[k] = static_cast<float>(1.0 / v[2]);
                g_gl.projected_u[k] = static_cast<float>(v[3]);
                g_gl.projected_v[k] = static_cast<float>(v[4]);
                xs[k] = static_cast<i32>(std::floor(px));
                ys[k] = static_cast<i32>(std::floor(py));
                us[k] = static_cast<i32>(v[3]);
                vs[k] = static_cast<i32>(v[4]);
                for (int c = 0; c < 3; ++c) colours[3 * k + c] = static_cast<float>(v[5 + c]);
            }
            g_gl.pc_valid = 1;
            g_gl.pq_valid = perspective == 1;
            g_gl.projected_uv_valid = 1;
            gpu_textured_triangle(xs, ys, us, vs, colours, static_cast<u16>(texpage), static_cast<u16>(clut_x),
                                  static_cast<u16>(clut_y), raw, semi, bounds);
        }
    }
    g_gl.pc_valid = g_gl.pq_valid = g_gl.projected_uv_valid = g_gl.pz_valid = 0;
}

void gpu_textured_triangle(const i32* xs, const i32* ys, const i32* us_in, const i32* vs_in, const float* colours,
                           u16 texpage, u16 clut_x, u16 clut_y, i32 raw, i32 semi, const i32* bounds) {
    i32 us[3] = {us_in[0], us_in[1], us_in[2]}, vs[3] = {vs_in[0], vs_in[1], vs_in[2]};
    // 1. Filter code.
    const bool precise_or_persp =
        (g_gl.pq_valid || g_gl.pc_valid) && !(bounds && !g_gl.projected_uv_valid);
    const i32 bank_tex = g_gl.selected_bank_tex, bank_live = bank_tex ? g_gl.selected_bank_live_clut : 0;
    i32 filter = g_gl.tex_filter;
    if (filter == 2 && !precise_or_persp) filter = 0;
    if (g_gl.tex_lod && precise_or_persp) filter += 16;
    if (bank_tex) filter = 0;
    // 2. Sampling bounds.
    i32 lim[4];
    if (bounds) {
        std::copy(bounds, bounds + 4, lim);
    } else if (!g_gl.pq_valid) {
        const i64 area = static_cast<i64>(ys[2] - ys[0]) * (xs[1] - xs[0]) - static_cast<i64>(xs[2] - xs[0]) * (ys[1] - ys[0]);
        const int su = gradient_sign(xs, ys, us, area), sv = gradient_sign(xs, ys, vs, area);
        axis_bounds(us, su, true, &lim[0], &lim[2]);
        axis_bounds(vs, sv, true, &lim[1], &lim[3]);
    } else {
        axis_bounds(us, 0, false, &lim[0], &lim[2]);
        axis_bounds(vs, 0, false, &lim[1], &lim[3]);
    }
    // 3. Page.
    const i32 page_x = (texpage & 15) * 64, page_y = (texpage & 16) * 16;
    i32 colour_depth = (texpage >> 7) & 3;
    if (colour_depth == 3) colour_depth = 2;
    // 4. Uploads and the pack check.
    flush_cpu_upload();
    if (!bank_tex) flush_pack_if_sampling(page_x, page_y, colour_depth, clut_x, clut_y);
    else if (bank_live) flush_pack_if_sampling(-1, page_y, colour_depth, clut_x, clut_y);
    // 5. Replacement image (HD texture mode, no bank).
    GpuHdTextureImage image{};
    GLuint hd_tex = 0;
    if (g_gl.hd_native_authority && !bank_tex) {
        const u32 window = static_cast<u32>(g_gl.tw_off_y << 15 | g_gl.tw_off_x << 10 | g_gl.tw_mask_y << 5 |
                                            g_gl.tw_mask_x);
        if (gpu_hd_textures_acquire_gl_draw(texpage, clut_x, clut_y, lim, window, semi >= 0 ? 1 : 0, &image))
            hd_tex = hd_cache_texture_for(image);
    }
    // 6, 7. Area, then the flat batch ends.
    mark_prim_dirty(xs, ys, 3);
    GL_FLUSH_FLAT();
    const i32 gate = bd_prim_gate(xs, 3, 1);
    // 8. Class.
    const u64 cls = gl_batch_classify(
        semi, g_gl.mask_check, mod_texture_bank_batchable(bank_tex != 0, g_gl.mask_check, static_cast<u32>(semi)));
    const i32 klass = static_cast<i32>(static_cast<u32>(cls));
    const bool flush_after = (cls >> 32) != 0;
    // 9. Depth.
    const i32 depth = gl_pgxp_depth_tested(semi);
    if (depth) depth_before_tri();
    // Glow marking keeps 3-D triangles apart from the flat 2-D ones.
    const i32 b3d = postfx_bcls_on() && g_gl.pc_valid && g_gl.pz_valid ? 1 : 0;
    // 10. Batch breaks.
    GlTexBatch& b = g_gl_tb;
    const i32 twin[4] = {g_gl.tw_mask_x, g_gl.tw_mask_y, g_gl.tw_off_x, g_gl.tw_off_y};
    if (b.n > 0) {
        int reason = -1;
        if (b.bank_tex != bank_tex || b.bank_live_clut != bank_live || b.hd_tex != static_cast<i32>(hd_tex) ||
            flush_after)
            reason = 0;
        else if (b.semi != klass) reason = 1;
        else if (b.mask != g_gl.mask_set) reason = 2;
        else if (g_gl.mask_check && b.filter != filter) reason = 3;
        else if (b.gate != gate) reason = 4;
        else if ((g_gl.mask_check || !g_gl.twin_batching) && !std::equal(twin, twin + 4, b.twin)) reason = 5;
        else if (b.depth != depth || b.b3d != b3d) reason = 7;
        if (reason >= 0) {
            ++g_gl_batch_reason[reason];
            GL_FLUSH_TEX();
        }
    }
    if (b.n >= k_tex_full) {
        ++g_gl_batch_reason[6];
        GL_FLUSH_TEX();
    }
    // 11. Key.
    if (b.n == 0) {
        b.bank_tex = bank_tex;
        b.bank_live_clut = bank_live;
        b.hd_tex = static_cast<i32>(hd_tex);
        b.semi = klass;
        b.mask = g_gl.mask_set;
        b.filter = filter;
        b.gate = gate;
        std::copy(twin, twin + 4, b.twin);
        b.depth = depth;
        b.b3d = b3d;
        b.sampling_ext = 0;
    }
    if (filter >= 2) b.sampling_ext = 1;
    // 12. Vertices.
    const bool dither = !raw && !g_gl.prim_rect && g_gl.dither_mode != 0 && g_gl.dither_bit;
    const float a_semi = semi < 0 ? 0.0f : static_cast<float>(semi + 1 + (dither ? 8 : 0));
    const float a_twin = static_cast<float>(twin[0] | twin[1] << 5 | twin[2] << 10 | twin[3] << 15);
    float* v = b.v + static_cast<size_t>(b.n) * GL_TEX_FLOATS;
    float px[3], py[3], uv[6], rgb[9], q[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = g_gl.pc_valid ? g_gl.pc_x[i] : static_cast<float>(xs[i]);
        py[i] = g_gl.pc_valid ? g_gl.pc_y[i] : static_cast<float>(ys[i]);
        uv[2 * i] = g_gl.projected_uv_valid ? g_gl.projected_u[i] : static_cast<float>(us[i]);
        uv[2 * i + 1] = g_gl.projected_uv_valid ? g_gl.projected_v[i] : static_cast<float>(vs[i]);
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = colours[3 * i + c];
        q[i] = g_gl.pq_valid ? g_gl.pq[i] : 0.0f;
    }
    // 13. Seams of a depth-tested precise triangle.
    float weights[9];
    if (depth && g_gl.pc_valid && g_gl.pz_valid && seam_expand(px, py, gl_pgxp_seam_width(), weights)) {
        const float zq[3] = {1.0f / g_gl.pz[0], 1.0f / g_gl.pz[1], 1.0f / g_gl.pz[2]};
        seam_attr(weights, uv, 2, 2, g_gl.pq_valid ? q : nullptr);
        seam_attr(weights, rgb, 3, 3, gl_pgxp_color_perspective() ? (g_gl.pq_valid ? q : zq) : nullptr);
        if (g_gl.pq_valid) {
            float nq[3];
            for (int i = 0; i < 3; ++i) {
                const float sum = weights[3 * i] * q[0] + weights[3 * i + 1] * q[1] + weights[3 * i + 2] * q[2];
                nq[i] = sum > 1e-9f ? sum : q[i];
            }
            std::copy(nq, nq + 3, q);
        }
        seam_depths(weights, g_gl.pz);
    }
    pgxp_tri_log_tri('T', depth, semi, px, py);
    for (int i = 0; i < 3; ++i, v += GL_TEX_FLOATS) {
        v[0] = px[i];
        v[1] = py[i];
        v[2] = uv[2 * i];
        v[3] = uv[2 * i + 1];
        v[4] = rgb[3 * i];
        v[5] = rgb[3 * i + 1];
        v[6] = rgb[3 * i + 2];
        v[7] = (g_gl.pc_valid && g_gl.pz_valid && g_gl.pz[i] > 0.0f) ? -gl_pgxp_depth_code(i) : 1.0f;
        v[8] = static_cast<float>(page_x);
        v[9] = static_cast<float>(page_y);
        v[10] = static_cast<float>(clut_x);
        v[11] = static_cast<float>(clut_y);
        v[12] = static_cast<float>(colour_depth);
        v[13] = static_cast<float>(raw ? 1 : 0);
        v[14] = static_cast<float>(lim[0]);
        v[15] = static_cast<float>(lim[1]);
        v[16] = static_cast<float>(lim[2]);
        v[17] = static_cast<float>(lim[3]);
        v[18] = a_semi;
        v[19] = q[i];
        v[20] = a_twin;
        v[21] = hd_tex ? static_cast<float>(image.texel_x) : 0.0f;
        v[22] = hd_tex ? static_cast<float>(image.texel_y) : 0.0f;
        v[23] = hd_tex ? static_cast<float>(image.texel_width) : 0.0f;
        v[24] = hd_tex ? static_cast<float>(image.texel_height) : 0.0f;
        v[25] = hd_tex ? static_cast<float>(image.kind) : 0.0f;
        v[26] = static_cast<float>(filter);
    }
    b.n += 3;
    if (flush_after) GL_FLUSH_TEX();
    if (g_gl.hd_native_authority && !bank_tex) gpu_hd_textures_release_image(&image);
}
