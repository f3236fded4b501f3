// Precise geometry: the depth buffer of precise triangles and perspective
// colour. Seam widening is not part of this renderer yet: the seam mode is
// kept and reported, triangles are drawn as given.
#include "render/gl/gl_pgxp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_render_thread.h"

namespace {
i32 s_pgxp_depth = 0, s_pgxp_cpersp = 0, s_pgxp_seam = 0;
float s_pgxp_depth_threshold = 4096.0f;
int s_render_wanted = 0;
float s_depth_tol = -1.0f, s_depth_near = -1.0f;
u8 s_depth_ready = 0, s_depth_used = 0;
int s_depth_need_reason = 0;
float s_depth_last_avg = 0.0f;
u64 s_depth_tris = 0, s_depth_clears = 0, s_seam_tris = 0, s_depth_clear_reason[5];

float env_float(const char* name, float fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const float f = std::strtof(v, &end);
    return end == v ? fallback : f;
}

float depth_tolerance() {
    if (s_depth_tol < 0.0f) s_depth_tol = std::clamp(env_float("PSX_PGXP_DEPTH_TOL", 0.02f), 0.0f, 0.5f);
    return s_depth_tol;
}

float depth_near() {
    if (s_depth_near < 0.0f) s_depth_near = std::max(env_float("PSX_PGXP_DEPTH_NEAR", 1024.0f), 0.0f);
    return s_depth_near;
}

void recompute_wanted() {
    s_render_wanted = (postfx_bcls_on() || s_pgxp_depth || s_pgxp_cpersp || s_pgxp_seam) ? 1 : 0;
}

void set_zbias(int textured, float value) {
    const GLint loc = textured ? g_gl.tex_cur_u->zbias : g_gl.geo_u.zbias;
    if (loc >= 0) p_glUniform1f(loc, value);
}
}  // namespace

int gl_renderer_pgxp_render_wanted() { return s_render_wanted; }
void gl_pgxp_recompute_render_wanted() { recompute_wanted(); }

// The log while "<path>.on" exists; closed again when it disappears.
static std::FILE* pgxp_tri_log() {
    static std::string path;
    static bool read = false;
    static std::FILE* log = nullptr;
    if (!read) {
        read = true;
        if (const char* v = std::getenv("PSX_PGXP_TRI_LOG")) path.assign(v, std::min<size_t>(std::strlen(v), 399));
    }
    if (path.empty()) return nullptr;
    struct stat st;
    if (::stat((path + ".on").c_str(), &st) != 0) {
        if (log) std::fclose(log);
        log = nullptr;
        return nullptr;
    }
    if (!log) log = std::fopen(path.c_str(), "a");
    return log;
}

void pgxp_tri_log_tri(char kind, int depth, int semi, const float* xs, const float* ys) {
    std::FILE* f = pgxp_tri_log();
    if (!f) return;
    std::fprintf(f, "%c %d %d %d", kind, depth, semi, g_gl.pz_valid);
    for (int i = 0; i < 3; ++i)
        std::fprintf(f, " %.3f %.3f %.1f", xs[i], ys[i], g_gl.pz_valid ? g_gl.pz[i] : 0.0f);
    std::fprintf(f, " area %d %d %d %d\n", g_gl.area_x1, g_gl.area_y1, g_gl.area_x2, g_gl.area_y2);
}

int gl_pgxp_color_perspective() { return s_pgxp_cpersp; }

float gl_pgxp_seam_width() {
    if (!s_pgxp_seam || g_gl.out_scale < 2) return 0.0f;
    static float fine = -1.0f;
    if (fine < 0.0f) fine = std::max(env_float("PSX_PGXP_SEAM_PX", 1.0f), 0.0f);
    return s_pgxp_seam == 1 ? fine / static_cast<float>(g_gl.out_scale) : 0.5f;
}

int seam_expand(float* xs, float* ys, float width, float* weights) {
    if (width <= 0.0f) return 0;
    const float area = (ys[2] - ys[0]) * (xs[1] - xs[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0]);
    if (std::fabs(area) < 0.0001f) return 0;
    const float s = area > 0.0f ? 1.0f : -1.0f;
    float nx[3], ny[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float dx = xs[j] - xs[i], dy = ys[j] - ys[i], len = std::sqrt(dx * dx + dy * dy);
        if (len < 0.00001f) return 0;
        nx[i] = s * dy / len;
        ny[i] = -s * dx / len;
    }
    float px[3], py[3];
    for (int v = 0; v < 3; ++v) {
        const int a = (v + 2) % 3, b = v;  // the edge into the vertex and the edge out of it
        const float mx = nx[a] + nx[b], my = ny[a] + ny[b], d = 1.0f + nx[a] * nx[b] + ny[a] * ny[b];
        float ox, oy;
        if (d >= 0.25f) {
            ox = mx / d;
            oy = my / d;
        } else {
            const float ml = std::sqrt(mx * mx + my * my);
            ox = ml <= 0.000001f ? mx : mx * 2.0f / ml;
            oy = ml <= 0.000001f ? my : my * 2.0f / ml;
        }
        px[v] = xs[v] + ox * width;
        py[v] = ys[v] + oy * width;
    }
    for (int v = 0; v < 3; ++v) {
        // Barycentric weights of the new vertex in the old triangle.
        const float w1 = ((py[v] - ys[0]) * (xs[2] - xs[0]) - (px[v] - xs[0]) * (ys[2] - ys[0])) / -area;
        const float w2 = ((px[v] - xs[0]) * (ys[1] - ys[0]) - (py[v] - ys[0]) * (xs[1] - xs[0])) / -area;
        weights[3 * v] = 1.0f - w1 - w2;
        weights[3 * v + 1] = w1;
        weights[3 * v + 2] = w2;
    }
    for (int v = 0; v < 3; ++v) {
        xs[v] = px[v];
        ys[v] = py[v];
    }
    ++s_seam_tris;
    return 1;
}

void seam_attr(const float* weights, float* values, int stride, int components, const float* q) {
    float out[3][4];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < components; ++c) {
            float num = 0.0f, den = 0.0f, affine = 0.0f;
            for (int j = 0; j < 3; ++j) {
                const float w = weights[3 * i + j], value = values[j * stride + c];
                affine += w * value;
                if (q) {
                    num += w * q[j] * value;
                    den += w * q[j];
                }
            }
            out[i][c] = (q && den > 1e-12f) ? num / den : affine;
        }
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < components; ++c) values[i * stride + c] = out[i][c];
}

void seam_depths(const float* weights, float* z) {
    float out[3];
    for (int i = 0; i < 3; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) sum += weights[3 * i + j] / z[j];
        out[i] = sum > 1e-9f ? std::clamp(1.0f / sum, 1.0f, 65535.0f) : z[i];
    }
    for (int i = 0; i < 3; ++i) z[i] = out[i];
}

int gl_pgxp_depth_tested(i32 semi) {
    if (semi >= 0 || !s_pgxp_depth || !g_gl.pc_valid || !g_gl.pz_valid) return 0;
    return std::min({g_gl.pz[0], g_gl.pz[1], g_gl.pz[2]}) >= depth_near() ? 1 : 0;
}

float gl_pgxp_depth_code(int vertex) { return g_gl.pz[vertex] + (s_pgxp_cpersp ? 65536.0f : 0.0f); }

void depth_before_tri() {
    const float avg = (g_gl.pz[0] + g_gl.pz[1] + g_gl.pz[2]) * 0.33333334f;
    bool clear = false;
    if (s_depth_used && s_pgxp_depth_threshold > 0.0f && avg - s_depth_last_avg >= s_pgxp_depth_threshold) {
        s_depth_need_reason = 3;
        clear = true;
    } else {
        s_depth_last_avg = avg;
        clear = !s_depth_ready;
    }
    if (clear) {
        s_depth_ready = 1;
        s_depth_last_avg = avg;
        GL_FLUSH_BOTH();
        // A depth-only primitive over the draw area (with the native-wide
        // margins on both sides) sets the far depth.
        const float x1 = static_cast<float>(g_gl.area_x1 - 1024), x2 = static_cast<float>(g_gl.area_x2 + 1025);
        const float y1 = static_cast<float>(g_gl.area_y1), y2 = static_cast<float>(g_gl.area_y2 + 1);
        const float pts[6][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y1}, {x2, y2}, {x1, y2}};
        float* v = g_gl_fb.v;
        for (int i = 0; i < 6; ++i, v += GL_FLAT_FLOATS) {
            v[0] = pts[i][0];
            v[1] = pts[i][1];
            v[2] = v[3] = v[4] = 0.0f;
            v[5] = -1.0f;
        }
        g_gl_fb.n = 6;
        g_gl_fb.mode = 0;
        g_gl_fb.semi = -1;
        g_gl_fb.mask = g_gl.mask_set;
        g_gl_fb.gate = 0;
        g_gl_fb.depth = GL_DEPTH_CLEAR;
        g_gl_fb.b3d = 0;
        GL_FLUSH_FLAT();
        ++s_depth_clears;
        ++s_depth_clear_reason[std::clamp(s_depth_need_reason, 0, 4)];
        if (std::FILE* f = pgxp_tri_log()) std::fputs("C\n", f);
    }
    s_depth_used = 1;
    ++s_depth_tris;
}

void depth_apply_ex(i32 mode, int textured) {
    if (mode == GL_DEPTH_NONE) return;
    p_glEnable(GL_DEPTH_TEST);
    if (mode == GL_DEPTH_CLEAR) {
        p_glDepthMask(GL_TRUE);
        p_glDepthFunc(GL_ALWAYS);
        p_glDisable(GL_STENCIL_TEST);
        p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    p_glDepthMask(GL_FALSE);
    p_glDepthFunc(GL_LEQUAL);
    set_zbias(textured, depth_tolerance());
}

void depth_restore_ex(i32 mode, int textured, i32 count) {
    if (mode == GL_DEPTH_NONE) return;
    if (mode == GL_DEPTH_TESTED) {
        set_zbias(textured, 0.0f);
        const GLboolean stencil = p_glIsEnabled(GL_STENCIL_TEST), blend = p_glIsEnabled(GL_BLEND);
        p_glDisable(GL_STENCIL_TEST);
        p_glDisable(GL_BLEND);
        p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        p_glDepthMask(GL_TRUE);
        if (textured && g_gl.tex_cur_u->semipass >= 0) p_glUniform1i(g_gl.tex_cur_u->semipass, 0);
        p_glDrawArrays(GL_TRIANGLES, 0, count);
        p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (stencil) p_glEnable(GL_STENCIL_TEST);
        if (blend) p_glEnable(GL_BLEND);
    }
    p_glDepthMask(GL_TRUE);
    p_glDisable(GL_DEPTH_TEST);
    if (mode == GL_DEPTH_CLEAR) p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void gl_pgxp_invalidate(int reason) {
    if (!s_depth_used) return;
    s_depth_ready = 0;
    s_depth_need_reason = reason;
}

int gl_renderer_set_pgxp_depth(int on) {
    gl_rth_acquire("set_pgxp_depth");
    s_pgxp_depth = on != 0;
    s_depth_ready = 0;
    s_depth_need_reason = 0;
    g_gl.pz_valid = 0;
    recompute_wanted();
    return s_pgxp_depth;
}

int gl_renderer_get_pgxp_depth() { return s_pgxp_depth; }

int gl_renderer_set_pgxp_color_perspective(int on) {
    gl_rth_acquire("set_pgxp_color_perspective");
    s_pgxp_cpersp = on != 0;
    recompute_wanted();
    return s_render_wanted;
}

int gl_renderer_get_pgxp_color_perspective() { return s_pgxp_cpersp; }

int gl_renderer_set_pgxp_seam(int mode) {
    gl_rth_acquire("set_pgxp_seam");
    s_pgxp_seam = std::clamp(mode, 0, 2);
    recompute_wanted();
    return s_render_wanted;
}

int gl_renderer_get_pgxp_seam() { return s_pgxp_seam; }

void gl_renderer_set_pgxp_depth_threshold(float threshold) {
    gl_rth_acquire("set_pgxp_depth_threshold");
    s_pgxp_depth_threshold = threshold;
}

void gl_renderer_pgxp_depth_clear_reasons(u64 out[5]) {
    gl_rth_acquire("pgxp_depth_clear_reasons");
    for (int i = 0; i < 5; ++i) out[i] = s_depth_clear_reason[i];
}

void gl_renderer_pgxp_render_stats(u64* tris, u64* clears, u64* seams) {
    gl_rth_acquire("pgxp_render_stats");
    if (tris) *tris = s_depth_tris;
    if (clears) *clears = s_depth_clears;
    if (seams) *seams = s_seam_tris;
}
