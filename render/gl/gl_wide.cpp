// Native-wide targets: the surface table, the GL_BACKEND widescreen
// operations (configure, view, target, clears, read-outs), the second draw
// of every batch into the current target and the full-width fill.
// Every primitive reaches the target (no centre fast path), so a target
// holds the whole wide picture as drawn.
#include "render/gl/gl_wide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_pgxp.h"

i32 g_gl_wide_suppress = 0;

namespace {
constexpr int k_slots = 4;
GLuint s_wide_fbo[k_slots], s_wide_tex[k_slots], s_wide_rb[k_slots];
i32 s_wide_base[k_slots] = {-1, -1, -1, -1};
i32 s_wide_as[k_slots];
u8 s_wide_refused_logged = 0;

int wide_alloc_surface(i32 scale, GLuint* tex, GLuint* rb, GLuint* fbo) {
    const i32 w = g_gl.wide_w * scale, h = GL_VRAM_H * scale;
    while (p_glGetError() != GL_NO_ERROR) {
    }
    p_glGenTextures(1, tex);
    p_glBindTexture(GL_TEXTURE_2D, *tex);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    p_glBindTexture(GL_TEXTURE_2D, 0);
    p_glGenRenderbuffers(1, rb);
    p_glBindRenderbuffer(GL_RENDERBUFFER, *rb);
    p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    p_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    p_glGenFramebuffers(1, fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *tex, 0);
    p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *rb);
    const GLenum status = p_glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool ok = status == GL_FRAMEBUFFER_COMPLETE && p_glGetError() == GL_NO_ERROR;
    if (ok) {
        p_glDisable(GL_SCISSOR_TEST);
        p_glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        p_glStencilMask(0xFF);
        p_glClearStencil(0);
        p_glClearDepth(1.0);
        p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (ok) return 1;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("corvane: GL FBO incomplete (0x%X)\n", static_cast<unsigned>(status));
        std::fflush(stdout);
    }
    p_glDeleteFramebuffers(1, fbo);
    p_glDeleteRenderbuffers(1, rb);
    p_glDeleteTextures(1, tex);
    *tex = *rb = *fbo = 0;
    return 0;
}

int slot_of(GLuint fbo) {
    for (int i = 0; i < k_slots; ++i)
        if (fbo && s_wide_fbo[i] == fbo) return i;
    return -1;
}

// Binds the current target with the draw area's rows as scissor and the
// x translation of the wide picture.
void wide_target_begin(GLuint prog, const GlDrawUniforms& u, float xoff) {
    const i32 t = g_gl.out_scale, W = g_gl.wide_w;
    p_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(g_gl.wide_cur));
    p_glViewport(0, 0, W * t, GL_VRAM_H * t);
    p_glEnable(GL_SCISSOR_TEST);
    const i32 y1 = std::clamp(g_gl.area_y1, 0, GL_VRAM_H - 1), y2 = std::clamp(g_gl.area_y2, 0, GL_VRAM_H - 1);
    if (y2 < y1) p_glScissor(0, 0, 0, 0);
    else p_glScissor(0, y1 * t, W * t, (y2 - y1 + 1) * t);
    p_glUseProgram(prog);
    if (u.xoff >= 0) p_glUniform1f(u.xoff, xoff);
    if (u.xhalf >= 0) p_glUniform1f(u.xhalf, static_cast<float>(W) * 0.5f);
}

void wide_target_end(GLuint prog, const GlDrawUniforms& u) {
    p_glUseProgram(prog);
    if (u.xoff >= 0) p_glUniform1f(u.xoff, 0.0f);
    if (u.xhalf >= 0) p_glUniform1f(u.xhalf, 512.0f);
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
}

float wide_xoff() { return static_cast<float>(g_gl.wide_off + g_gl.view_shift - g_gl.wide_cur_base); }
}  // namespace

GLuint wide_fbo_for(i32 base) {
    if (g_gl.wide_w <= 0) return 0;
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) return s_wide_fbo[i];
    const i32 s = g_gl.out_scale;
    if (g_gl.gl_max_dim > 0 && (g_gl.wide_w * s > g_gl.gl_max_dim || GL_VRAM_H * s > g_gl.gl_max_dim)) {
        if (!s_wide_refused_logged) {
            std::printf("corvane: GL native-wide surface %dx%d at %dx exceeds the GPU limit %d; presenting 4:3\n",
                        g_gl.wide_w * s, GL_VRAM_H * s, s, g_gl.gl_max_dim);
            std::fflush(stdout);
            s_wide_refused_logged = 1;
        }
        return 0;
    }
    for (int i = 0; i < k_slots; ++i) {
        if (s_wide_fbo[i]) continue;
        if (!wide_alloc_surface(s, &s_wide_tex[i], &s_wide_rb[i], &s_wide_fbo[i])) return 0;
        s_wide_as[i] = s;
        s_wide_base[i] = base;
        return s_wide_fbo[i];
    }
    return 0;
}

void wide_free_all() {
    for (int i = 0; i < k_slots; ++i) {
        if (g_gl.ctx) {
            if (s_wide_fbo[i]) p_glDeleteFramebuffers(1, &s_wide_fbo[i]);
            if (s_wide_tex[i]) p_glDeleteTextures(1, &s_wide_tex[i]);
            if (s_wide_rb[i]) p_glDeleteRenderbuffers(1, &s_wide_rb[i]);
        }
        s_wide_fbo[i] = s_wide_tex[i] = s_wide_rb[i] = 0;
        s_wide_base[i] = -1;
        s_wide_as[i] = 0;
    }
    g_gl.wide_cur = 0;
}

void glb_wide_configure(i32 width, i32 offset) {
    if (g_gl.raster_ok != 1) return;
    flush_line_batch();
    GL_FLUSH_TEX();
    if (width <= 0) {
        wide_free_all();
        g_gl.wide_w = 0;
        g_gl.wide_off = 0;
        return;
    }
    if (width != g_gl.wide_w) {
        wide_free_all();
        s_wide_refused_logged = 0;
    }
    g_gl.wide_w = width;
    g_gl.wide_off = offset;
}

void glb_wide_set_view(i32 enabled, i32 shift, i32 pad_left, i32 pad_right) {
    const i32 e = enabled != 0;
    const i32 s = e ? shift : 0, l = e ? pad_left : 0, r = e ? pad_right : 0;
    if (e == g_gl.view_enabled && s == g_gl.view_shift && l == g_gl.view_pad_left && r == g_gl.view_pad_right) return;
    GL_FLUSH_BOTH();
    g_gl.view_enabled = e;
    g_gl.view_shift = s;
    g_gl.view_pad_left = l;
    g_gl.view_pad_right = r;
}

u16* glb_wide_set_target(i32 base) {
    if (g_gl.raster_ok != 1) {
        g_gl.wide_cur = 0;
        return nullptr;
    }
    GL_FLUSH_BOTH();
    g_gl.wide_cur = static_cast<i32>(wide_fbo_for(base));
    g_gl.wide_cur_base = base;
    return nullptr;
}

void glb_wide_disable_target() {
    GL_FLUSH_BOTH();
    g_gl.wide_cur = 0;
}

static void wide_clear_rect(GLuint fbo, i32 x, i32 y0, i32 w, i32 rows, u16 colour) {
    const i32 t = g_gl.out_scale;
    float r, g, b;
    if (g_gl.accurate_blend) {
        r = static_cast<float>((colour & 31u) * 8u) / 255.0f;
        g = static_cast<float>((colour >> 2) & 248u) / 255.0f;
        b = static_cast<float>((colour >> 7) & 248u) / 255.0f;
    } else {
        r = static_cast<float>(colour & 31u) / 31.0f;
        g = static_cast<float>((colour >> 5) & 31u) / 31.0f;
        b = static_cast<float>((colour >> 10) & 31u) / 31.0f;
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    p_glViewport(0, 0, t * g_gl.wide_w, GL_VRAM_H * t);
    p_glEnable(GL_SCISSOR_TEST);
    p_glScissor(x, y0, w, rows);
    p_glClearColor(r, g, b, (colour & 0x8000u) ? 1.0f : 0.0f);
    p_glStencilMask(0xFF);
    p_glClearStencil((colour & 0x8000u) ? 1 : 0);
    p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void glb_wide_clear(i32 base, i32 y, i32 h, u16 colour) {
    if (g_gl.raster_ok != 1) return;
    GL_FLUSH_TEX();
    const GLuint fbo = wide_fbo_for(base);
    if (!fbo) return;
    const i32 t = g_gl.out_scale;
    const i32 y0 = std::max(0, y * t), y1 = std::min((y + h) * t, GL_VRAM_H * t);
    if (y0 >= y1) return;
    wide_clear_rect(fbo, 0, y0, t * g_gl.wide_w, y1 - y0, colour);
}

void glb_wide_clear_margins(i32 base, i32 y, i32 h, u16 colour, i32 flags) {
    if (g_gl.raster_ok != 1 || g_gl.wide_off < 1) return;
    GL_FLUSH_BOTH();
    const GLuint fbo = wide_fbo_for(base);
    if (!fbo) return;
    const i32 t = g_gl.out_scale, m = t * g_gl.wide_off, W = t * g_gl.wide_w;
    if (2 * m >= W) return;
    const i32 y0 = std::max(0, y * t), y1 = std::min((y + h) * t, GL_VRAM_H * t);
    if (y0 >= y1) return;
    if (flags & 1) wide_clear_rect(fbo, 0, y0, m, y1 - y0, colour);
    if (flags & 2) wide_clear_rect(fbo, W - m, y0, m, y1 - y0, colour);
}

static i32 read_wide(i32 base, i32 first_row, i32 rows, u32* dst, i32 stride_bytes) {
    const int slot = slot_of(wide_fbo_for(base));
    if (slot < 0) return 0;
    const i32 W = g_gl.out_scale * g_gl.wide_w;
    std::vector<u32> tmp(static_cast<size_t>(W) * rows);
    p_glFinish();
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, s_wide_fbo[slot]);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glReadPixels(0, first_row, W, rows, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, tmp.data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (i32 r = 0; r < rows; ++r) {
        u32* out = reinterpret_cast<u32*>(reinterpret_cast<u8*>(dst) + static_cast<size_t>(r) * stride_bytes);
        for (i32 c = 0; c < W; ++c) out[c] = tmp[static_cast<size_t>(r) * W + c] | 0xFF000000u;
    }
    return W * rows;
}

i32 glb_render_wide_display(u32* out, i32 stride_bytes, i32 base, i32 y, i32 h) {
    if (g_gl.raster_ok != 1 || !g_gl.ctx || g_gl.wide_w <= 0 || !out) return 0;
    int found = -1;
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) found = i;
    if (found < 0) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    const i32 t = g_gl.out_scale;
    const i32 y0 = std::max(0, y * t), r = std::min(h * t, GL_VRAM_H * t - y0);
    if (r <= 0) return 0;
    return read_wide(base, y0, r, out, stride_bytes);
}

i32 glb_wide_dump_full(u32* out, i32 capacity, u32* width, u32* height, i32 base) {
    if (g_gl.raster_ok != 1 || !g_gl.ctx || g_gl.wide_w <= 0 || !out) return 0;
    int found = -1;
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) found = i;
    if (found < 0) return 0;
    GL_FLUSH_TEX();
    const i32 W = g_gl.out_scale * g_gl.wide_w;
    i32 rows = GL_VRAM_H * g_gl.out_scale;
    if (capacity > 0 && capacity < W * rows) rows = capacity / W;
    if (rows < 1) return 0;
    if (width) *width = static_cast<u32>(W);
    if (height) *height = static_cast<u32>(rows);
    return read_wide(base, 0, rows, out, W * 4);
}

void gl_wide_second_draw(int textured, GLenum prim, i32 count, i32 semi, i32 mask, i32 depth) {
    if (!g_gl.wide_cur || g_gl_wide_suppress) return;
    const GLuint prog = textured ? g_gl.tex_cur_prog : g_gl.geo_prog;
    const GlDrawUniforms& u = textured ? *g_gl.tex_cur_u : g_gl.geo_u;
    wide_target_begin(prog, u, wide_xoff());
    depth_apply_ex(depth, textured);
    if (depth == GL_DEPTH_CLEAR) {
        p_glDrawArrays(prim, 0, count);
    } else if (textured) {
        gl_tex_draw_passes(count, semi, mask, g_gl.mask_check, 0);
    } else {
        gl_apply_blend(semi);
        gl_apply_mask_stencil(mask, g_gl.mask_check);
        p_glDrawArrays(prim, 0, count);
        if (prim == GL_LINES) p_glDrawArrays(GL_POINTS, 1, 1);
    }
    depth_restore_ex(depth, textured, count);
    wide_target_end(prog, u);
}

int gl_wide_full_width_fill(i32 x, i32 y, i32 w, i32 h, u16 c, i32 semi) {
    const i32 n = g_gl.wide_w - 2 * g_gl.wide_off;
    if (!g_gl.wide_cur || n <= 0 || 2 * g_gl.wide_off > g_gl.wide_w || x > g_gl.wide_cur_base ||
        x + w - g_gl.wide_cur_base < n)
        return 0;
    flush_line_batch();
    GL_FLUSH_BOTH();
    g_gl_wide_suppress = 1;
    const i32 x1 = x + w, y1 = y + h;
    const i32 xa[3] = {x, x1, x}, ya[3] = {y, y, y1}, xb[3] = {x1, x, x1}, yb[3] = {y, y1, y1};
    const u16 cs[3] = {c, c, c};
    gpu_geometry(GL_PRIM_TRIANGLES, xa, ya, cs, 3, semi);
    gpu_geometry(GL_PRIM_TRIANGLES, xb, yb, cs, 3, semi);
    GL_FLUSH_FLAT();
    g_gl_wide_suppress = 0;
    const float W = static_cast<float>(g_gl.wide_w);
    const float r = static_cast<float>((c & 31u) * 8u) / 255.0f, g = static_cast<float>((c >> 2) & 248u) / 255.0f,
                b = static_cast<float>((c >> 7) & 248u) / 255.0f, a = g_gl.mask_set ? 1.0f : 0.0f;
    const float fy0 = static_cast<float>(y), fy1 = static_cast<float>(y1);
    const float pts[6][2] = {{0, fy0}, {W, fy0}, {0, fy1}, {W, fy0}, {0, fy1}, {W, fy1}};
    float v[36];
    for (int i = 0; i < 6; ++i) {
        v[6 * i] = pts[i][0];
        v[6 * i + 1] = pts[i][1];
        v[6 * i + 2] = r;
        v[6 * i + 3] = g;
        v[6 * i + 4] = b;
        v[6 * i + 5] = a;
    }
    wide_target_begin(g_gl.geo_prog, g_gl.geo_u, 0.0f);
    gl_apply_blend(semi);
    gl_apply_mask_stencil(g_gl.mask_set, g_gl.mask_check);
    p_glBindVertexArray(g_gl.geo_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.geo_vbo);
    p_glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    p_glDrawArrays(GL_TRIANGLES, 0, 6);
    wide_target_end(g_gl.geo_prog, g_gl.geo_u);
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return 1;
}
