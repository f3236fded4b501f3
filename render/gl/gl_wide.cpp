// Native-wide targets: the surface table, the GL_BACKEND widescreen
// operations (configure, view, target, clears, read-outs), the wide pass of
// every batch into the current target with the backdrop stretch, the fast
// path that leaves batches inside the 4:3 picture to a centre copy, the
// targets' mask stencils and the full-width fill.
#include "render/gl/gl_wide.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_render_thread.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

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

// Stale stencil rectangle of a slot in target VRAM units (empty when
// x0 >= x1 or y0 >= y1).
struct StaleRect {
    i32 x0, y0, x1, y1;
};
StaleRect s_wst[k_slots];
i32 s_wide_fast = 1;
i32 s_ws_ablate = 0;
u64 s_wide_triangle_recovery_count = 0;
u64 s_bdg_applied = 0;

int slot_of(GLuint fbo) {
    for (int i = 0; i < k_slots; ++i)
        if (fbo && s_wide_fbo[i] == fbo) return i;
    return -1;
}

bool stencil_full() {
    static int v = -1;
    if (v < 0) {
        const char* e = std::getenv("PSX_GL_WIDE_STENCIL_FULL");
        v = e && std::strcmp(e, "1") == 0;
    }
    return v != 0;
}

bool stale_empty(const StaleRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

void stale_merge(StaleRect& r, i32 x0, i32 y0, i32 x1, i32 y1) {
    if (x0 >= x1 || y0 >= y1) return;
    if (stale_empty(r)) {
        r = StaleRect{x0, y0, x1, y1};
        return;
    }
    r.x0 = std::min(r.x0, x0);
    r.y0 = std::min(r.y0, y0);
    r.x1 = std::max(r.x1, x1);
    r.y1 = std::max(r.y1, y1);
}

void rebuild_slot_rect(int slot, i32 x0, i32 y0, i32 x1, i32 y1) {
    if (x0 >= x1 || y0 >= y1) return;
    const i32 t = g_gl.out_scale;
    rebuild_target_stencil_tiled(s_wide_fbo[slot], g_gl.wide_w * t, GL_VRAM_H * t, x0 * t, y0 * t, (x1 - x0) * t,
                                 (y1 - y0) * t);
}
}  // namespace

GLuint wide_fbo_for(i32 base) {
    if (g_gl.wide_w <= 0) return 0;
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) return s_wide_fbo[i];
    // The size check covers the scale dynamic resolution may step up to.
    const i32 s = std::max(g_gl.hr_alloc, g_gl.out_scale);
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
        if (!wide_alloc_surface(g_gl.out_scale, &s_wide_tex[i], &s_wide_rb[i], &s_wide_fbo[i])) return 0;
        s_wide_as[i] = g_gl.out_scale;
        s_wide_base[i] = base;
        return s_wide_fbo[i];
    }
    return 0;
}

GLuint wide_fbo_existing(i32 base) {
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) return s_wide_fbo[i];
    return 0;
}

int wide_target_find(i32 base, WideTargetRef* out) {
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i] && s_wide_base[i] == base) {
            *out = WideTargetRef{s_wide_fbo[i], s_wide_tex[i], std::max(s_wide_as[i], 1)};
            return 1;
        }
    return 0;
}

void wide_bases(i32 out[4]) {
    for (int i = 0; i < k_slots; ++i) out[i] = s_wide_fbo[i] ? s_wide_base[i] : -1;
}

int wide_any_surface() {
    for (int i = 0; i < k_slots; ++i)
        if (s_wide_fbo[i]) return 1;
    return 0;
}

void wide_free_all() {
    // Queued batches name these targets: they are drawn before they go.
    if (g_gl.ctx) hiw_flush_queue();
    for (int i = 0; i < k_slots; ++i) {
        if (g_gl.ctx) {
            if (s_wide_fbo[i]) p_glDeleteFramebuffers(1, &s_wide_fbo[i]);
            if (s_wide_tex[i]) p_glDeleteTextures(1, &s_wide_tex[i]);
            if (s_wide_rb[i]) p_glDeleteRenderbuffers(1, &s_wide_rb[i]);
        }
        s_wide_fbo[i] = s_wide_tex[i] = s_wide_rb[i] = 0;
        s_wide_base[i] = -1;
        s_wide_as[i] = 0;
        s_wst[i] = StaleRect{};
    }
    g_gl.wide_cur = 0;
}

// Queued wide draws name their target, its translation and scissor, so a
// change of the current target or view leaves them queued; they are drawn
// before a target is cleared, goes or is read.
static void flush_for_wide() {
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}

void glb_wide_configure(i32 width, i32 offset) {
    if (g_gl.raster_ok != 1) return;
    // A pending flat batch of triangles stays pending across the call.
    flush_line_batch();
    GL_FLUSH_TEX();
    hiw_flush_queue();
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
    if (g_gl.raster_ok != 1 || s_ws_ablate == 1) return;
    // A pending flat batch stays pending and reaches the target after the clear.
    GL_FLUSH_TEX();
    hiw_flush_queue();
    const GLuint fbo = wide_fbo_for(base);
    if (!fbo) return;
    const i32 t = g_gl.out_scale;
    const i32 y0 = std::max(0, y * t), y1 = std::min((y + h) * t, GL_VRAM_H * t);
    if (y0 >= y1) return;
    wide_clear_rect(fbo, 0, y0, t * g_gl.wide_w, y1 - y0, colour);
}

void glb_wide_clear_margins(i32 base, i32 y, i32 h, u16 colour, i32 flags) {
    if (g_gl.raster_ok != 1 || g_gl.wide_off < 1 || s_ws_ablate == 1) return;
    flush_for_wide();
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
    flush_for_wide();
    flush_cpu_upload();
    wide_blit_center(s_wide_fbo[found], base);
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
    // A pending flat batch is not in the dump.
    GL_FLUSH_TEX();
    hiw_flush_queue();
    flush_cpu_upload();
    wide_blit_center(s_wide_fbo[found], base);
    const i32 W = g_gl.out_scale * g_gl.wide_w;
    i32 rows = GL_VRAM_H * g_gl.out_scale;
    if (capacity > 0 && capacity < W * rows) rows = capacity / W;
    if (rows < 1) return 0;
    if (width) *width = static_cast<u32>(W);
    if (height) *height = static_cast<u32>(rows);
    return read_wide(base, 0, rows, out, W * 4);
}

i32 wide_xoff() { return g_gl.view_shift + g_gl.wide_off - g_gl.wide_cur_base; }
i32 wide_ablate() { return s_ws_ablate; }

int wide_centre_copy_on() {
    return s_wide_fast && gl_rth_ws_local_viewport_width() <= 0 && !gl_rth_ws_full_composite() &&
           !g_gl.view_enabled;
}

int bd_prim_gate(const i32* xs, int count, int textured) {
    if (g_gl.wide_w < 1 || !g_ws_bd_stretch_on) return 0;
    if (!textured && gl_rth_ws_flat_backdrop()) return 1;
    // On the render thread the widescreen answers came with the command.
    const bool replay = gl_rth_on_render_thread() != 0;
    int tagged = 0, backdrop = 0;
    if (replay) gl_rth_prim_tags(&tagged, &backdrop);
    if (g_ws_bd_phase_mode) return replay ? backdrop : psx_ws_prim_in_backdrop() & 3;
    const i32 cw = g_gl.wide_w - 2 * g_gl.wide_off;
    if (cw <= 0 || (replay ? tagged : psx_ws_prim_is_tagged())) return 0;
    const i32 lo = *std::min_element(xs, xs + count), hi = *std::max_element(xs, xs + count);
    const i32 t = g_ws_bd_phase_thresh;
    return lo >= g_gl.wide_cur_base - t && hi <= g_gl.wide_cur_base + cw + t ? 1 : 0;
}

void wide_stretch_values(int gate, float* xscale, float* xcenter) {
    *xscale = 1.0f;
    *xcenter = 0.0f;
    const i32 cw = g_gl.wide_w - 2 * g_gl.wide_off;
    if (g_gl.wide_w <= 0 || !g_ws_bd_stretch_on || gate == 0 || cw <= 0) return;
    float k = g_ws_bd_stretch_pct > 0 ? static_cast<float>(g_ws_bd_stretch_pct) / 100.0f
                                      : static_cast<float>(g_gl.wide_w) / static_cast<float>(cw);
    if (gate == 2) k = -(g_ws_tex_edge_pct > 0 ? static_cast<float>(g_ws_tex_edge_pct) / 100.0f : k);
    *xscale = k;
    *xcenter = static_cast<float>(cw) * 0.5f + static_cast<float>(g_gl.wide_cur_base);
    if (k != 1.0f) ++s_bdg_applied;
}

int wide_pass_needed(int textured, int gate, const float* v, i32 count, int fpv) {
    if (!g_gl.wide_cur || s_ws_ablate == 1 || count <= 0) return 0;
    if (!textured && g_gl_wide_suppress) return 0;
    const bool stretch_off = textured ? gate == 0 : g_ws_bd_stretch_on == 0;
    if (!stretch_off || !wide_centre_copy_on()) return 1;
    float lo = v[0], hi = v[0];
    for (i32 i = 1; i < count; ++i) {
        lo = std::min(lo, v[static_cast<size_t>(i) * fpv]);
        hi = std::max(hi, v[static_cast<size_t>(i) * fpv]);
    }
    const i32 cw = g_gl.wide_w - 2 * g_gl.wide_off, base = g_gl.wide_cur_base;
    const i32 a = static_cast<i32>(std::floor(lo)), b = static_cast<i32>(std::ceil(hi));
    return cw > 0 && base <= a && b < base + cw ? 0 : 1;
}

void wide_target_begin(GLuint prog, const GlDrawUniforms& u, i32 xoff, float xscale, float xcenter) {
    const i32 t = g_gl.out_scale, W = g_gl.wide_w;
    if (s_ws_ablate != 3) p_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(g_gl.wide_cur));
    p_glViewport(0, 0, W * t, GL_VRAM_H * t);
    p_glEnable(GL_SCISSOR_TEST);
    const i32 y1 = std::max(g_gl.area_y1, 0), y2 = std::min(g_gl.area_y2, GL_VRAM_H - 1);
    const i32 x0 = g_gl.view_pad_left, w = W - g_gl.view_pad_left - g_gl.view_pad_right;
    if (y2 < y1 || w <= 0) p_glScissor(0, 0, 0, 0);
    else p_glScissor(x0 * t, y1 * t, w * t, (y2 - y1 + 1) * t);
    p_glUseProgram(prog);
    if (u.shift >= 0) p_glUniform1f(u.shift, g_gl.shift_hi);
    if (u.xoff >= 0) p_glUniform1f(u.xoff, static_cast<float>(xoff));
    if (u.xhalf >= 0) p_glUniform1f(u.xhalf, static_cast<float>(W) * 0.5f);
    if (u.xscale >= 0) p_glUniform1f(u.xscale, xscale);
    if (u.xcenter >= 0) p_glUniform1f(u.xcenter, xcenter);
}

void wide_target_end(GLuint prog, const GlDrawUniforms& u) {
    p_glUseProgram(prog);
    if (u.shift >= 0) p_glUniform1f(u.shift, g_gl.shift_hr);
    if (u.xoff >= 0) p_glUniform1f(u.xoff, 0.0f);
    if (u.xhalf >= 0) p_glUniform1f(u.xhalf, 512.0f);
    if (u.xscale >= 0) p_glUniform1f(u.xscale, 1.0f);
    if (u.xcenter >= 0) p_glUniform1f(u.xcenter, 0.0f);
    if (s_ws_ablate != 3) p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
}

void wst_note_draw(GLuint target, const float* v, i32 count, int fpv, i32 xoff, float, float, i32 check_mask) {
    if (!target || count <= 0 || check_mask) return;
    const int slot = slot_of(target);
    if (slot < 0) return;
    float lx = v[0], hx = v[0], ly = v[1], hy = v[1];
    for (i32 i = 1; i < count; ++i) {
        const float* p = v + static_cast<size_t>(i) * fpv;
        lx = std::min(lx, p[0]);
        hx = std::max(hx, p[0]);
        ly = std::min(ly, p[1]);
        hy = std::max(hy, p[1]);
    }
    const i32 x0 = std::max(static_cast<i32>(std::floor(lx)) + xoff, 2) - 2;
    const i32 x1 = std::min(static_cast<i32>(std::ceil(hx)) + xoff + 3, g_gl.wide_w);
    const i32 y0 = std::max(static_cast<i32>(std::floor(ly)), 2) - 2;
    const i32 y1 = std::min(static_cast<i32>(std::ceil(hy)), 509) + 3;
    if (y0 < y1 && x0 < x1) stale_merge(s_wst[slot], x0, y0, x1, y1);
}

void wst_add(int slot, i32 x0, i32 y0, i32 x1, i32 y1) {
    if (slot < 0 || slot >= k_slots) return;
    stale_merge(s_wst[slot], std::clamp(x0, 0, g_gl.wide_w), std::clamp(y0, 0, GL_VRAM_H),
                std::clamp(x1, 0, g_gl.wide_w), std::clamp(y1, 0, GL_VRAM_H));
}

void wst_get(int slot, i32 out[4]) {
    const StaleRect r = slot >= 0 && slot < k_slots ? s_wst[slot] : StaleRect{};
    out[0] = r.x0;
    out[1] = r.y0;
    out[2] = r.x1;
    out[3] = r.y1;
}

int wide_slot_of(GLuint fbo) { return slot_of(fbo); }

void wst_rebuild(int slot, int margins_only) {
    if (slot < 0 || slot >= k_slots || !s_wide_fbo[slot]) return;
    StaleRect& r = s_wst[slot];
    if (stale_empty(r)) return;
    const i32 m = g_gl.wide_off, W = g_gl.wide_w;
    if (margins_only && 0 < m && m < W - m) {
        if (r.x0 < m) rebuild_slot_rect(slot, r.x0, r.y0, std::min(r.x1, m), r.y1);
        if (r.x1 > W - m) rebuild_slot_rect(slot, std::max(r.x0, W - m), r.y0, r.x1, r.y1);
        const i32 c0 = std::max(r.x0, m), c1 = std::min(r.x1, W - m);
        if (c0 < c1) {
            r.x0 = c0;
            r.x1 = c1;
        } else {
            r = StaleRect{};
        }
        return;
    }
    rebuild_slot_rect(slot, r.x0, r.y0, r.x1, r.y1);
    r = StaleRect{};
}

void wide_stencil_ready() {
    if (!g_gl.wide_cur || !g_gl.mask_check || g_gl.out_scale < 2 || stencil_full()) return;
    const int slot = slot_of(static_cast<GLuint>(g_gl.wide_cur));
    if (slot < 0 || stale_empty(s_wst[slot]) || wide_centre_copy_on()) return;
    hiw_flush_queue();
    wst_rebuild(slot, 0);
}

void wide_rebuild_target_stencils() {
    for (int i = 0; i < k_slots; ++i) {
        if (!s_wide_fbo[i]) continue;
        if (g_gl.out_scale == 1) {
            rebuild_target_stencil(s_wide_fbo[i], g_gl.wide_w, GL_VRAM_H);
            s_wst[i] = StaleRect{};
            continue;
        }
        if (stencil_full()) s_wst[i] = StaleRect{0, 0, g_gl.wide_w, GL_VRAM_H};
        wst_rebuild(i, !stencil_full() && wide_centre_copy_on());
    }
}

GLuint wide_rb_of(GLuint fbo) {
    for (int i = 0; fbo && i < k_slots; ++i)
        if (s_wide_fbo[i] == fbo) return s_wide_rb[i];
    return 0;
}

void wide_blit_center(GLuint target, i32 x) {
    const i32 W = g_gl.wide_w, m = g_gl.wide_off, cw = W - 2 * m;
    const int slot = slot_of(target);
    if (slot < 0 || !wide_centre_copy_on() || W <= 0 || cw <= 0) return;
    wst_add(slot, std::max(m, 0), 0, std::min(m + cw, W), GL_VRAM_H);
    const i32 t = g_gl.out_scale, h = g_gl.hr_scale;
    // In tile mode the glow marks come along with the colour.
    const GLbitfield copy = GL_COLOR_BUFFER_BIT | (g_gl.hiw && postfx_bcls_on() ? GL_STENCIL_BUFFER_BIT : 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    const HiwTile* tile = g_gl.hiw ? hiw_ensure(x, x + cw) : nullptr;
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    if (tile) {
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, tile->fbo);
        p_glBlitFramebuffer((x - tile->x0) * t, 0, (x + cw - tile->x0) * t, GL_VRAM_H * t, m * t, 0, (m + cw) * t,
                            GL_VRAM_H * t, copy, GL_NEAREST);
    } else {
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
        p_glBlitFramebuffer(x * h, 0, (x + cw) * h, GL_VRAM_H * h, m * t, 0, (m + cw) * t, GL_VRAM_H * t,
                            copy, GL_NEAREST);
        for (int i = 0; g_gl.hiw && i < hiw_tile_count(); ++i) {
            const HiwTile* o = hiw_tile(i);
            const i32 a = std::max(o->x0, x), b = std::min(o->x1, x + cw);
            if (a >= b) continue;
            p_glBindFramebuffer(GL_READ_FRAMEBUFFER, o->fbo);
            p_glBlitFramebuffer((a - o->x0) * t, 0, (b - o->x0) * t, GL_VRAM_H * t, (a - x + m) * t, 0,
                                (b - x + m) * t, GL_VRAM_H * t, copy, GL_NEAREST);
        }
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int gl_renderer_set_wide_fast(int on) {
    gl_rth_acquire("set_wide_fast");
    s_wide_fast = on != 0;
    return s_wide_fast;
}
int gl_renderer_get_wide_fast() { return s_wide_fast; }

int gl_renderer_set_ws_ablate(int mode) {
    gl_rth_acquire("set_ws_ablate");
    s_ws_ablate = static_cast<u32>(mode) > 3u ? 0 : mode;
    return s_ws_ablate;
}
int gl_renderer_get_ws_ablate() { return s_ws_ablate; }

void gl_renderer_note_wide_triangle_recovery(int flag) {
    if (!gl_rth_on_render_thread() && rth_record_wide_recovery(flag)) return;
    if (flag && g_gl.raster_ok == 1 && g_gl.wide_cur) ++s_wide_triangle_recovery_count;
}

u64 gl_renderer_wide_triangle_recovery_count() {
    gl_rth_acquire("wide_triangle_recovery_count");
    return s_wide_triangle_recovery_count;
}

u64 wide_bdg_take() {
    const u64 n = s_bdg_applied;
    s_bdg_applied = 0;
    return n;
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
    // The band is drawn into the target directly, after what is queued.
    wide_stencil_ready();
    hiw_flush_queue();
    if (!g_gl.mask_check) wst_add(slot_of(static_cast<GLuint>(g_gl.wide_cur)), 0, y, g_gl.wide_w, y + h);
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
    wide_target_begin(g_gl.geo_prog, g_gl.geo_u, 0, 1.0f, 0.0f);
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
