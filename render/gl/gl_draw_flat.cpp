// The flat-primitive writer: untextured triangles into the flat batch,
// lines as batched quads at internal scale 2 and above or drawn at once at
// scale 1, and the textured rectangle split.
#include <algorithm>
#include <cmath>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_wide.h"

namespace {
constexpr i32 k_flat_tri_limit = 8187;
constexpr i32 k_flat_quad_limit = 8184;
constexpr float k_dither_code = 2.0f * 131072.0f;

float channel(u16 c, int shift) { return static_cast<float>(((c >> shift) & 31u) * 8u) / 255.0f; }

void put_vertex(float* v, float x, float y, u16 c, float alpha) {
    v[0] = x;
    v[1] = y;
    v[2] = channel(c, 0);
    v[3] = channel(c, 5);
    v[4] = channel(c, 10);
    v[5] = alpha;
}

bool key_differs(i32 mode, i32 semi, i32 gate, i32 depth = 0, i32 b3d = 0) {
    const GlFlatBatch& b = g_gl_fb;
    return b.mode != mode || b.semi != semi || b.mask != g_gl.mask_set || b.gate != gate || b.depth != depth ||
           b.b3d != b3d;
}

void set_key(i32 mode, i32 semi, i32 gate, i32 depth = 0, i32 b3d = 0) {
    g_gl_fb.mode = mode;
    g_gl_fb.semi = semi;
    g_gl_fb.mask = g_gl.mask_set;
    g_gl_fb.gate = gate;
    g_gl_fb.depth = depth;
    g_gl_fb.b3d = b3d;
}

// The six vertices of a line widened to a quad of one native pixel.
void line_quad(const i32* xs, const i32* ys, float out[6][2], int side[6]) {
    const float p0x = xs[0] + 0.5f, p0y = ys[0] + 0.5f, p1x = xs[1] + 0.5f, p1y = ys[1] + 0.5f;
    const float dx = p1x - p0x, dy = p1y - p0y;
    float ex, ey, ox, oy;
    if (std::fabs(dy) <= std::fabs(dx)) {
        ex = dx < 0 ? -0.5f : 0.5f;
        ey = dx != 0 ? dy * ex / dx : 0.0f;
        ox = 0.0f;
        oy = 0.5f;
    } else {
        ey = dy < 0 ? -0.5f : 0.5f;
        ex = dx * ey / dy;
        ox = 0.5f;
        oy = 0.0f;
    }
    const float ax = p0x - ex, ay = p0y - ey, bx = p1x + ex, by = p1y + ey;
    const float pts[6][2] = {{ax - ox, ay - oy}, {bx - ox, by - oy}, {ax + ox, ay + oy},
                             {bx - ox, by - oy}, {ax + ox, ay + oy}, {bx + ox, by + oy}};
    static const int sides[6] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        out[i][0] = pts[i][0];
        out[i][1] = pts[i][1];
        side[i] = sides[i];
    }
}

void draw_line_now(const i32* xs, const i32* ys, const u16* colours, i32 semi, float alpha) {
    GL_FLUSH_FLAT();
    if (g_gl.raster_ok != 1) return;
    float v[6 * 6];
    int n = 2;
    GLenum prim = GL_LINES;
    put_vertex(v, static_cast<float>(xs[0]), static_cast<float>(ys[0]), colours[0], alpha);
    put_vertex(v + 6, static_cast<float>(xs[1]), static_cast<float>(ys[1]), colours[1], alpha);
    if (g_gl.hr_scale > 1) {
        float q[6][2];
        int side[6];
        line_quad(xs, ys, q, side);
        for (int i = 0; i < 6; ++i) put_vertex(v + 6 * i, q[i][0], q[i][1], colours[side[i]], alpha);
        n = 6;
        prim = GL_TRIANGLES;
    }
    hr_begin(1);
    gl_apply_blend(semi);
    gl_apply_mask_stencil(g_gl.mask_set, g_gl.mask_check);
    if (prim == GL_LINES) p_glLineWidth(static_cast<float>(g_gl.hr_scale));
    p_glUseProgram(g_gl.geo_prog);
    p_glBindVertexArray(g_gl.geo_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.geo_vbo);
    p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 6 * sizeof(float), v, GL_STREAM_DRAW);
    p_glDrawArrays(prim, 0, n);
    // A GL line leaves out its last pixel; the console draws both ends.
    if (prim == GL_LINES) p_glDrawArrays(GL_POINTS, 1, 1);
    if (prim == GL_LINES) p_glLineWidth(1.0f);
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The wide target and the window tiles draw the line as drawn here, or
    // as its quad at their scale when tiles exist.
    GlBatchOut out{};
    out.kind = GL_HQ_FLAT;
    out.prim = prim;
    out.v = v;
    out.count = n;
    out.semi = semi;
    out.mask = g_gl.mask_set;
    out.gate = bd_prim_gate(xs, 2, 0);
    out.line_batch = prim == GL_LINES;
    if (g_gl.hiw && hiw_tile_count() > 0) {
        float q[6][2];
        int side[6];
        line_quad(xs, ys, q, side);
        for (int i = 0; i < 6; ++i) put_vertex(v + 6 * i, q[i][0], q[i][1], colours[side[i]], alpha);
        out.prim = GL_TRIANGLES;
        out.count = 6;
        out.line_batch = 0;
    }
    hiw_after_batch(out);
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glLineWidth(1.0f);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

void mark_prim_dirty(const i32* xs, const i32* ys, int count) {
    i32 x1 = *std::min_element(xs, xs + count), x2 = *std::max_element(xs, xs + count);
    i32 y1 = *std::min_element(ys, ys + count), y2 = *std::max_element(ys, ys + count);
    if (g_gl.pc_valid) {
        ++x2;
        ++y2;
    }
    x1 = std::max({x1, g_gl.area_x1, 0});
    y1 = std::max({y1, g_gl.area_y1, 0});
    x2 = std::min({x2, g_gl.area_x2, GL_VRAM_W - 1});
    y2 = std::min({y2, g_gl.area_y2, GL_VRAM_H - 1});
    if (x2 < x1 || y2 < y1) return;
    if (g_gl.hr_scale >= 2) rect_add(&g_gl.stencil_stale, x1, y1, x2, y2);
    mark_dirty_rect(x1, y1, x2, y2);
    coh_event(COH_DRAW, x1, y1, x2, y2);
}

void gpu_geometry(int prim, const i32* xs, const i32* ys, const u16* colours, int count, i32 semi) {
    GL_FLUSH_TEX();
    flush_cpu_upload();
    mark_prim_dirty(xs, ys, count);
    const bool dither = g_gl.prim_shaded && g_gl.dither_bit;
    const float alpha = static_cast<float>(g_gl.mask_set) + (dither ? k_dither_code : 0.0f);
    if (prim == GL_PRIM_TRIANGLES && count == 3) {
        const i32 depth = gl_pgxp_depth_tested(semi);
        if (depth) depth_before_tri();
        const i32 gate = bd_prim_gate(xs, 3, 0);
        const bool precise_3d = g_gl.pc_valid && g_gl.pz_valid;
        // Glow marking keeps 3-D triangles apart from the flat 2-D ones.
        const i32 b3d = precise_3d && postfx_bcls_on() ? 1 : 0;
        if (g_gl_fb.n > 0 && key_differs(0, semi, gate, depth, b3d)) GL_FLUSH_FLAT();
        if (g_gl_fb.n > k_flat_tri_limit) GL_FLUSH_FLAT();
        set_key(0, semi, gate, depth, b3d);
        float* v = g_gl_fb.v + static_cast<size_t>(g_gl_fb.n) * GL_FLAT_FLOATS;
        float x[3], y[3], rgb[9];
        for (int i = 0; i < 3; ++i) {
            x[i] = g_gl.pc_valid ? g_gl.pc_x[i] : static_cast<float>(xs[i]);
            y[i] = g_gl.pc_valid ? g_gl.pc_y[i] : static_cast<float>(ys[i]);
            rgb[3 * i] = channel(colours[i], 0);
            rgb[3 * i + 1] = channel(colours[i], 5);
            rgb[3 * i + 2] = channel(colours[i], 10);
        }
        float weights[9];
        if (precise_3d && depth && seam_expand(x, y, gl_pgxp_seam_width(), weights)) {
            const float q[3] = {1.0f / g_gl.pz[0], 1.0f / g_gl.pz[1], 1.0f / g_gl.pz[2]};
            seam_attr(weights, rgb, 3, 3, gl_pgxp_color_perspective() ? q : nullptr);
            seam_depths(weights, g_gl.pz);
        }
        pgxp_tri_log_tri('G', depth, semi, x, y);
        for (int i = 0; i < 3; ++i) {
            float* o = v + GL_FLAT_FLOATS * i;
            o[0] = x[i];
            o[1] = y[i];
            o[2] = rgb[3 * i];
            o[3] = rgb[3 * i + 1];
            o[4] = rgb[3 * i + 2];
            o[5] = alpha + (precise_3d ? 2.0f * gl_pgxp_depth_code(i) : 0.0f);
        }
        g_gl_fb.n += 3;
        return;
    }
    if (prim == GL_PRIM_LINES && count == 2 && g_gl.hr_scale >= 2) {
        const i32 gate = bd_prim_gate(xs, 2, 0);
        if (g_gl_fb.n > 0 && key_differs(0, semi, gate)) GL_FLUSH_FLAT();
        if (g_gl_fb.n > k_flat_quad_limit) GL_FLUSH_FLAT();
        set_key(0, semi, gate);
        float q[6][2];
        int side[6];
        line_quad(xs, ys, q, side);
        float* v = g_gl_fb.v + static_cast<size_t>(g_gl_fb.n) * GL_FLAT_FLOATS;
        for (int i = 0; i < 6; ++i) put_vertex(v + GL_FLAT_FLOATS * i, q[i][0], q[i][1], colours[side[i]], alpha);
        g_gl_fb.n += 6;
        return;
    }
    if (prim == GL_PRIM_LINES && count == 2) draw_line_now(xs, ys, colours, semi, alpha);
}

void flush_line_batch() {
    if (g_gl_fb.n > 0 && g_gl_fb.mode == 1) GL_FLUSH_FLAT();
}

void gpu_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1, u16 clut_x, u16 clut_y,
                       u16 texpage, i32 semi) {
    if (w <= 0 || h <= 0) return;
    float colours[9];
    for (int i = 0; i < 3; ++i) {
        colours[3 * i] = g_gl.mod_r / 255.0f;
        colours[3 * i + 1] = g_gl.mod_g / 255.0f;
        colours[3 * i + 2] = g_gl.mod_b / 255.0f;
    }
    i32 lim[4];
    const i32 a0[2] = {u0, v0}, a1[2] = {u1, v1};
    for (int ax = 0; ax < 2; ++ax) {
        i32 lo, hi;
        if (a1[ax] > a0[ax]) {
            lo = a0[ax];
            hi = a1[ax] - 1;
        } else if (a1[ax] < a0[ax]) {
            lo = a1[ax] + 1;
            hi = a0[ax];
        } else {
            lo = hi = a0[ax];
        }
        if ((lo ^ hi) & ~0xFF) {
            lo = 0;
            hi = 255;
        } else {
            lo &= 0xFF;
            hi &= 0xFF;
        }
        lim[ax] = lo;
        lim[ax + 2] = hi;
    }
    if (u1 < u0) {
        ++u0;
        ++u1;
    }
    if (v1 < v0) {
        ++v0;
        ++v1;
    }
    const i32 xa[3] = {x, x + w, x}, ya[3] = {y, y, y + h}, ua[3] = {u0, u1, u0}, va[3] = {v0, v0, v1};
    gpu_textured_triangle(xa, ya, ua, va, colours, texpage, clut_x, clut_y, g_gl.mod_raw, semi, lim);
    const i32 xb[3] = {x + w, x, x + w}, yb[3] = {y, y + h, y + h}, ub[3] = {u1, u0, u1}, vb[3] = {v0, v1, v1};
    gpu_textured_triangle(xb, yb, ub, vb, colours, texpage, clut_x, clut_y, g_gl.mod_raw, semi, lim);
}
