// Presentation of the displayed VRAM area, CPU images and blank frames: the
// image rectangle, the present program's draw, the skip of unchanged
// frames, the present record ring and the hold texture.
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_pass.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_pfx.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_wide.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
constexpr i32 k_classic_lines = 240;
constexpr i32 k_short_image_rows = 191;
constexpr float k_downscale_ratio = 1.25f;
constexpr u32 k_timeline_present = 6, k_timeline_skip = 7;
constexpr u32 k_timeline_wide = 1, k_timeline_vram = 2, k_timeline_hold = 4;
constexpr i32 k_area_resolve = 3;

i32 s_last_present_path = PRESENT_PATH_NONE;
i32 s_last_dx, s_last_dy, s_last_dw, s_last_dh;
i32 s_force_present_remaining;
u64 s_probe_swap, s_probe_skip;
i32 s_aspect_num = 4, s_aspect_den = 3;

GlPresentRecord* s_ring;
u64 s_present_seq;
bool s_rec_have_last;
i32 s_rec_last_path;
GlRect s_rec_last_rect;
int s_probe_mode = -1;

GLuint s_hold_tex, s_hold_fbo;
i32 s_hold_tw, s_hold_th, s_hold_kind;

struct PresentUniforms {
    GLint tex, uv_rect, tex_size, sharp_scale, sharp, gamma, chroma, scanline, scanline_strength, scanline_lines,
        scanline_scale;
};
PresentUniforms s_pu;
GLuint s_pu_prog;

const PresentUniforms& present_uniforms() {
    if (s_pu_prog != g_gl.present_prog) {
        const GLuint p = g_gl.present_prog;
        s_pu = PresentUniforms{p_glGetUniformLocation(p, "u_tex"),          p_glGetUniformLocation(p, "u_uv_rect"),
                               p_glGetUniformLocation(p, "u_tex_size"),     p_glGetUniformLocation(p, "u_sharp_scale"),
                               p_glGetUniformLocation(p, "u_sharp"),        p_glGetUniformLocation(p, "u_gamma"),
                               p_glGetUniformLocation(p, "u_chroma"),       p_glGetUniformLocation(p, "u_scanline"),
                               p_glGetUniformLocation(p, "u_scanline_strength"),
                               p_glGetUniformLocation(p, "u_scanline_lines"),
                               p_glGetUniformLocation(p, "u_scanline_scale")};
        s_pu_prog = p;
    }
    return s_pu;
}

bool env_begins_with_1(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '1';
}

bool context_live() { return g_gl.ctx && g_gl.present_prog; }

void window_size(i32* w, i32* h) {
    *w = *h = 0;
    if (!g_gl.win || !SDL_GetWindowSizeInPixels(g_gl.win, w, h)) *w = *h = 0;
}

void clear_window(i32 w, i32 h) {
    gl_bind_fb_redirect(GL_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p_glViewport(0, 0, w, h);
    p_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    p_glClear(GL_COLOR_BUFFER_BIT);
}

bool covers(const GlRect& r, i32 w, i32 h) { return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h; }

// One draw of the present program into a window rectangle.
struct PresentDraw {
    GLuint tex;
    int linear;
    i32 sharp;
    float tex_w, tex_h, sharp_x, sharp_y;
    float uv[4];  // u0, v at the top, u1, v at the bottom
    GlRect dst;
    int gamma;
    int chroma;
    int scanline;
    float scanline_strength, scanline_lines, scanline_scale;
};

// Scanlines of the present program when they are on and the sizes allow.
void set_scanlines(PresentDraw* d, int top_down, i32 lines, i32 src_h, i32 dst_h) {
    float strength = 0.0f;
    if (!gl_renderer_get_scanlines(&strength) || !top_down || lines <= 0 || src_h <= 0 || dst_h <= 0) return;
    d->scanline = 1;
    d->scanline_strength = strength;
    d->scanline_lines = static_cast<float>(lines);
    d->scanline_scale = static_cast<float>(dst_h) / static_cast<float>(src_h);
}

void present_draw(const PresentDraw& d) {
    const PresentUniforms& u = present_uniforms();
    gl_bind_fb_redirect(GL_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_DEPTH_TEST);
    p_glDisable(GL_BLEND);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p_glViewport(d.dst.x, d.dst.y, d.dst.w, d.dst.h);
    p_glUseProgram(g_gl.present_prog);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, d.tex);
    const GLint filter = d.linear ? GL_LINEAR : GL_NEAREST;
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    p_glUniform1i(u.tex, 0);
    p_glUniform1f(u.gamma, d.gamma ? gl_renderer_get_post_gamma() : 1.0f);
    p_glUniform1i(u.sharp, d.sharp);
    p_glUniform2f(u.tex_size, d.tex_w, d.tex_h);
    p_glUniform2f(u.sharp_scale, d.sharp_x, d.sharp_y);
    p_glUniform1i(u.chroma, d.chroma);
    p_glUniform1i(u.scanline, d.scanline);
    p_glUniform1f(u.scanline_strength, d.scanline_strength);
    p_glUniform1f(u.scanline_lines, d.scanline_lines);
    p_glUniform1f(u.scanline_scale, d.scanline_scale);
    p_glUniform4f(u.uv_rect, d.uv[0], d.uv[1], d.uv[2], d.uv[3]);
    p_glBindVertexArray(g_gl.empty_vao);
    p_glDrawArrays(GL_TRIANGLES, 0, 3);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
}

void lower_forced() {
    if (s_force_present_remaining > 0) --s_force_present_remaining;
}

bool rect_tiles_dirty(i32 x1, i32 y1, i32 x2, i32 y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, GL_VRAM_W - 1);
    y2 = std::min(y2, GL_VRAM_H - 1);
    if (x2 < x1 || y2 < y1) return false;
    const i32 c0 = x1 / 16, c1 = x2 / 16;
    const u64 bits = (c1 - c0 == 63) ? ~0ull : (((1ull << (c1 - c0 + 1)) - 1) << c0);
    for (i32 r = y1 / 16; r <= y2 / 16; ++r)
        if (g_gl.present_dirty[r] & bits) return true;
    return false;
}

// The drawable's pixel at a window point (probe mode).
void probe_pixel(i32 x, i32 y, u8* rgb) {
    u8 px[4] = {};
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::memcpy(rgb, px, 3);
}
}  // namespace

GlRect letterbox_rect_aspect(i32 win_w, i32 win_h, i32 num, i32 den, int fill_screen) {
    if (fill_screen || num <= 0 || den <= 0) return GlRect{0, 0, win_w, win_h};
    const i64 h = static_cast<i64>(win_w) * den / num;
    if (h <= win_h) return GlRect{0, static_cast<i32>((win_h - h) / 2), win_w, static_cast<i32>(h)};
    const i64 w = static_cast<i64>(win_h) * num / den;
    return GlRect{static_cast<i32>((win_w - w) / 2), 0, static_cast<i32>(w), win_h};
}

void present_aspect(int classic, const char* env, i32 display_num, i32 display_den, i32* num, i32* den) {
    *num = classic ? 4 : display_num;
    *den = classic ? 3 : display_den;
    if (!env) return;
    if (!std::strcmp(env, "16:9")) {
        *num = 16;
        *den = 9;
    } else if (!std::strcmp(env, "21:9")) {
        *num = 21;
        *den = 9;
    }
}

GlRect present_image_rect(i32 win_w, i32 win_h, int classic) {
    i32 num = 0, den = 0;
    present_aspect(classic, std::getenv("PS1_TESSARY_OUTPUT_ASPECT"), s_aspect_num, s_aspect_den, &num, &den);
    return letterbox_rect_aspect(win_w, win_h, num, den, env_begins_with_1("PS1_TESSARY_FILL_SCREEN"));
}

void present_target_quad(GLuint tex, i32 tex_w, i32 tex_h, i32 sx, i32 sy, i32 sw, i32 sh, int smooth, i32 dx, i32 dy,
                         i32 dw, i32 dh, int top_down, int gamma, i32 scale) {
    if (tex_w <= 0 || tex_h <= 0) return;
    PresentDraw d{};
    d.tex = tex;
    d.dst = GlRect{dx, dy, dw, dh};
    d.gamma = gamma;
    const bool downscale = scale >= 2 && sw > 0 && sh > 0 && dw > 0 && dh > 0 &&
                           (static_cast<float>(sw) * scale > k_downscale_ratio * dw ||
                            static_cast<float>(sh) * scale > k_downscale_ratio * dh);
    d.linear = smooth || downscale;
    if (downscale) {
        d.sharp = k_area_resolve;
        d.tex_w = static_cast<float>(tex_w) * scale;
        d.tex_h = static_cast<float>(tex_h) * scale;
        d.sharp_x = static_cast<float>(dw) / (static_cast<float>(sw) * scale);
        d.sharp_y = static_cast<float>(dh) / (static_cast<float>(sh) * scale);
    }
    const float k = scale >= 2 ? 0.5f / static_cast<float>(scale) : 0.5f;
    const float u0 = (sx + k) / tex_w, u1 = (sx + sw - k) / tex_w;
    const float v0 = (sy + k) / tex_h, v1 = (sy + sh - k) / tex_h;
    d.uv[0] = u0;
    d.uv[2] = u1;
    d.uv[1] = top_down ? v0 : v1;
    d.uv[3] = top_down ? v1 : v0;
    set_scanlines(&d, top_down, tex_h, sh, dh);
    present_draw(d);
}

void pres_record(i32 path, i32 sx, i32 sy, i32 sw, i32 sh, const GlRect& rect) {
    g_gl.last_scene_prims = g_gl.scene_prims;
    g_gl.last_scene_prims_tex = g_gl.scene_prims_tex;
    g_gl.scene_prims = g_gl.scene_prims_tex = 0;
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    if (!s_rec_have_last || path != s_rec_last_path || std::memcmp(&rect, &s_rec_last_rect, sizeof rect) != 0) {
        std::printf("TESSARY_PRESENT path=%d source=%dx%d drawable=%dx%d image_rect=%d,%d,%d,%d\n", path, sw, sh, win_w,
                    win_h, rect.x, rect.y, rect.w, rect.h);
        std::fflush(stdout);
        s_rec_have_last = true;
        s_rec_last_path = path;
        s_rec_last_rect = rect;
    }
    if ((path == PRESENT_PATH_VRAM || path == PRESENT_PATH_WIDE || path == PRESENT_PATH_INTERP) &&
        (gl_renderer_get_bloom() > 0.0f || pfx_user_path()[0] || gl_renderer_post_aa() == 1 ||
         gl_renderer_post_aa() == 2))
        postfx_present(path != PRESENT_PATH_INTERP, 1, rect.x, rect.y, rect.w, rect.h);
    if (s_probe_mode < 0) s_probe_mode = env_begins_with_1("PSX_GL_PRESENT_PROBE") ? 1 : 0;
    if (!s_ring) s_ring = static_cast<GlPresentRecord*>(std::calloc(GL_PRESENT_RING, sizeof(GlPresentRecord)));
    if (!s_ring) return;
    GlPresentRecord r{};
    r.frame = s_frame_count;
    r.ticks = static_cast<u32>(SDL_GetTicks());
    r.path = static_cast<u8>(path);
    r.src_x = static_cast<i16>(sx);
    r.src_y = static_cast<i16>(sy);
    r.src_w = static_cast<i16>(sw);
    r.src_h = static_cast<i16>(sh);
    r.rect_x = static_cast<i16>(rect.x);
    r.rect_y = static_cast<i16>(rect.y);
    r.rect_w = static_cast<i16>(rect.w);
    r.rect_h = static_cast<i16>(rect.h);
    if (s_probe_mode == 1 && g_gl.ctx) {
        r.gl_error = static_cast<u16>(p_glGetError());
        u8 rgb[3] = {};
        if (rect.w > 0 && rect.h > 0) probe_pixel(rect.x + rect.w / 2, rect.y + rect.h / 2, rgb);
        r.probe_r = rgb[0];
        r.probe_g = rgb[1];
        r.probe_b = rgb[2];
        if (path == PRESENT_PATH_VRAM && sw > 0 && sh > 0 && g_gl.hr_fbo) {
            const i32 s = g_gl.hr_scale;
            u8 px[4] = {};
            p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
            p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
            p_glReadPixels((sx + sw / 2) * s, (sy + sh / 2) * s, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
            p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            r.hr_r = px[0];
            r.hr_g = px[1];
            r.hr_b = px[2];
            r.hr_valid = 1;
        }
    }
    s_ring[s_present_seq % GL_PRESENT_RING] = r;
    ++s_present_seq;
}

void hold_ensure_tex(i32 w, i32 h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!s_hold_tex) p_glGenTextures(1, &s_hold_tex);
    if (!s_hold_fbo) p_glGenFramebuffers(1, &s_hold_fbo);
    if (w == s_hold_tw && h == s_hold_th) return;
    p_glBindTexture(GL_TEXTURE_2D, s_hold_tex);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glBindFramebuffer(GL_FRAMEBUFFER, s_hold_fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_hold_tex, 0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s_hold_tw = w;
    s_hold_th = h;
}

void hold_capture_drawable() {
    i32 w = 0, h = 0;
    window_size(&w, &h);
    if (!g_gl.ctx || w <= 0 || h <= 0) return;
    hold_ensure_tex(w, h);
    gl_bind_fb_redirect(GL_READ_FRAMEBUFFER, 0);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s_hold_fbo);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s_hold_kind = 1;
}

int gl_renderer_present_vram(int x, int y, int w, int h, int smooth, int classic) {
    const i32 args[6] = {x, y, w, h, smooth, classic};
    if (rth_record_present(31, 6, args)) return 1;
    gl_rth_acquire(gl_rth_on() && !gl_rth_on_render_thread() ? "present_oversize" : "present");
    if (!gl_renderer_ready() || !context_live()) return 0;
    GL_FLUSH_BOTH();
    // Queued wide draws belong to the frame being presented.
    hiw_flush_queue();
    flush_cpu_upload();
    g_bdg_applied = static_cast<i32>(wide_bdg_take());
    const bool dirty = rect_tiles_dirty(x, y, x + w - 1, y + h - 1);
    if (!g_fg.capture_real && s_force_present_remaining <= 0 && s_last_present_path == PRESENT_PATH_VRAM && x == s_last_dx &&
        y == s_last_dy && w == s_last_dw && h == s_last_dh && !dirty &&
        !(gl_rth_snapshot_active() ? gl_rth_snapshot_needs_present() : host_osd_needs_present()) &&
        !psx_present_vsync_owns_cadence()) {
        ++s_probe_skip;
        gpu_timeline_note(k_timeline_skip, k_timeline_vram, static_cast<u32>(x & 0xFFFF) | static_cast<u32>(y) << 16);
        dyn_apply_pending();
        return 1;
    }
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    if (win_w <= 0 || win_h <= 0 || w <= 0 || h <= 0) return 0;
    const GlRect rect = present_image_rect(win_w, win_h, classic);
    if (!covers(rect, win_w, win_h)) clear_window(win_w, win_h);
    present_bezel(win_w, win_h, rect);
    // With the high-resolution window the displayed columns come from the
    // tile that covers them; without one, from the 1x surface.
    const HiwTile* tile = g_gl.hiw ? hiw_ensure(x, x + w) : nullptr;
    if (gl_stereo_present(w, h, smooth, rect.x, rect.y, rect.w, rect.h)) {
        // A published stereo pair replaces the mono picture.
    } else if (tile) {
        const i32 span = tile->x1 - tile->x0;
        present_target_quad(tile->tex, span, GL_VRAM_H, x - tile->x0, y, w, h, smooth, rect.x, rect.y, rect.w, rect.h,
                            1, 1, std::max(g_gl.out_scale, 1));
        postfx_note_source(tile->fbo, tile->tex, span, GL_VRAM_H, x - tile->x0, y, w, h);
    } else {
        const i32 scale = std::max(g_gl.hiw ? g_gl.hr_scale : g_gl.out_scale, 1);
        // A surface allocated larger than the current level is used in its lower-left part.
        const i32 alloc = std::max(g_gl.hr_alloc, scale);
        present_target_quad(g_gl.hr_tex, GL_VRAM_W * alloc / scale, GL_VRAM_H * alloc / scale, x, y, w, h, smooth,
                            rect.x, rect.y, rect.w, rect.h, 1, 1, scale);
        postfx_note_source(g_gl.hr_fbo, g_gl.hr_tex, GL_VRAM_W, GL_VRAM_H, x, y, w, h);
    }
    pres_record(PRESENT_PATH_VRAM, x, y, w, h, rect);
    gpu_timeline_note(k_timeline_present, k_timeline_vram, static_cast<u32>(x & 0xFFFF) | static_cast<u32>(y) << 16);
    hold_capture_drawable();
    gl_swap_with_osd();
    ++s_probe_swap;
    present_dirty_rect(x, y, x + w - 1, y + h - 1, 0);
    lower_forced();
    s_last_present_path = PRESENT_PATH_VRAM;
    s_last_dx = x;
    s_last_dy = y;
    s_last_dw = w;
    s_last_dh = h;
    coh_event(COH_PRESENT, x, y, x + w - 1, y + h - 1);
    dyn_apply_pending();
    return 1;
}

int gl_renderer_present_wide_fbo(int base, int y, int h, int smooth) {
    // Recorded only when the render thread will find the target.
    if (rth_record_mode_peek() && g_gl.ctx && gl_renderer_ready() && rth_wide_mirror_has(base)) {
        const i32 args[4] = {base, y, h, smooth};
        if (rth_record_present(32, 4, args)) return 1;
    }
    gl_rth_acquire(gl_rth_on() && !gl_rth_on_render_thread() ? "present_oversize" : "present");
    WideTargetRef t{};
    if (!gl_renderer_ready() || !context_live() || g_gl.wide_w <= 0 || !wide_target_find(base, &t)) return 0;
    const i32 W = g_gl.wide_w;
    GL_FLUSH_BOTH();
    hiw_flush_queue();
    flush_cpu_upload();
    g_bdg_applied = static_cast<i32>(wide_bdg_take());
    // The target spans every column, so any changed tile of its rows counts.
    const bool dirty = rect_tiles_dirty(0, y, GL_VRAM_W - 1, y + h - 1);
    const u32 where = static_cast<u32>(base & 0xFFFF) | static_cast<u32>(y) << 16;
    if (!g_fg.capture_real && s_force_present_remaining <= 0 && s_last_present_path == PRESENT_PATH_WIDE &&
        base == s_last_dx && y == s_last_dy && W == s_last_dw && h == s_last_dh && !dirty &&
        !(gl_rth_snapshot_active() ? gl_rth_snapshot_needs_present() : host_osd_needs_present()) &&
        !psx_present_vsync_owns_cadence()) {
        ++s_probe_skip;
        gpu_timeline_note(k_timeline_skip, k_timeline_wide, where);
        dyn_apply_pending();
        return 1;
    }
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    if (win_w <= 0 || win_h <= 0 || h <= 0) return 1;
    const GlRect rect = present_image_rect(win_w, win_h, 0);
    // The canonical picture goes into the target's centre first.
    wide_blit_center(t.fbo, base);
    if (!covers(rect, win_w, win_h)) clear_window(win_w, win_h);
    const i32 scale = std::max(g_gl.out_scale, 1);
    // A target allocated at a larger scale is used in its lower-left part.
    const i32 tex_w = W * std::max(t.alloc_scale, scale) / scale;
    const i32 tex_h = GL_VRAM_H * std::max(t.alloc_scale, scale) / scale;
    present_target_quad(t.tex, tex_w, tex_h, 0, y, W, h, smooth, rect.x, rect.y, rect.w, rect.h, 1, 1, scale);
    postfx_note_source(t.fbo, t.tex, W, GL_VRAM_H, 0, y, W, h);
    const i32 m = g_gl.wide_off;
    if (wide_centre_copy_on() && !g_gl.hiw && 2 * m < W)
        postfx_note_center(g_gl.hr_fbo, g_gl.hr_tex, GL_VRAM_W, GL_VRAM_H, base, y, W - 2 * m, h, m, W);
    pres_record(PRESENT_PATH_WIDE, base, y, W, h, rect);
    gpu_timeline_note(k_timeline_present, k_timeline_wide, where);
    hold_capture_drawable();
    gl_swap_with_osd();
    ++s_probe_swap;
    present_dirty_rect(0, y, GL_VRAM_W - 1, y + h - 1, 0);
    lower_forced();
    s_last_present_path = PRESENT_PATH_WIDE;
    s_last_dx = base;
    s_last_dy = y;
    s_last_dw = W;
    s_last_dh = h;
    coh_event(COH_PRESENT, 0, y, W - 1, y + h - 1);
    dyn_apply_pending();
    return 1;
}

int gl_renderer_present(const u32* pixels, int width, int height, int smooth, int classic, int visible_w) {
    gl_rth_acquire("present");
    if (!context_live() || !pixels || width <= 0 || height <= 0) return 0;
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    if (win_w <= 0 || win_h <= 0) return 0;
    clear_window(win_w, win_h);
    GlRect rect = present_image_rect(win_w, win_h, classic);
    if (!env_begins_with_1("PS1_TESSARY_FILL_SCREEN") && height <= k_short_image_rows) {
        const i32 full = rect.h;
        rect.h = std::max<i32>(1, static_cast<i32>(static_cast<i64>(height) * full / k_classic_lines));
        rect.y += (full - rect.h) / 2;
    }
    float right = 1.0f;
    if (visible_w >= 1 && visible_w < width) {
        rect.w = std::max<i32>(1, static_cast<i32>(static_cast<i64>(visible_w) * rect.w / width));
        right = static_cast<float>(visible_w) / static_cast<float>(width);
    }
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, g_gl.present_tex);
    p_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (width == g_gl.present_w && height == g_gl.present_h) {
        p_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    } else {
        p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        g_gl.present_w = width;
        g_gl.present_h = height;
    }
    PresentDraw d{};
    d.tex = g_gl.present_tex;
    const int movie_filter = smooth ? gl_renderer_fmv_filter() : 0;
    d.linear = movie_filter != 0 ? 1 : 0;
    d.sharp = movie_filter >= 2 ? movie_filter - 1 : 0;
    d.tex_w = static_cast<float>(width);
    d.tex_h = static_cast<float>(height);
    d.sharp_x = static_cast<float>(rect.w) / static_cast<float>(width);
    d.sharp_y = static_cast<float>(rect.h) / static_cast<float>(height);
    d.uv[0] = 0.5f / static_cast<float>(width);
    d.uv[2] = right - 0.5f / static_cast<float>(width);
    d.uv[1] = 0.5f / static_cast<float>(height);
    d.uv[3] = 1.0f - 0.5f / static_cast<float>(height);
    d.dst = rect;
    d.gamma = 1;
    set_scanlines(&d, 1, height, height, rect.h);
    if (gl_renderer_fmv_chroma_smoothing() && gl_renderer_present_depth24()) {
        d.chroma = 1;
        gl_renderer_fmv_chroma_count();
    }
    present_draw(d);
    pres_record(PRESENT_PATH_CPU, 0, 0, width, height, rect);
    hold_capture_drawable();
    gl_swap_with_osd();
    ++s_probe_swap;
    lower_forced();
    s_last_present_path = PRESENT_PATH_CPU;
    return 1;
}

int gl_renderer_present_blank() {
    gl_rth_acquire("present_blank");
    if (!context_live()) return 0;
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    clear_window(win_w, win_h);
    pres_record(PRESENT_PATH_BLANK, 0, 0, 0, 0, GlRect{0, 0, 0, 0});
    hold_capture_drawable();
    gl_swap_with_osd();
    ++s_probe_swap;
    lower_forced();
    s_last_present_path = PRESENT_PATH_BLANK;
    return 1;
}

int gl_renderer_present_hold_last() {
    gl_rth_acquire("present_hold_last");
    i32 win_w = 0, win_h = 0;
    window_size(&win_w, &win_h);
    if (!context_live() || !g_gl.win || s_hold_kind == 0 || !s_hold_tex || win_w <= 0 || win_h <= 0) return 0;
    clear_window(win_w, win_h);
    // The held drawable at its own aspect: the limiting side fills the window.
    GlRect r{0, 0, win_w, win_h};
    const i64 lhs = static_cast<i64>(s_hold_tw) * win_h, rhs = static_cast<i64>(s_hold_th) * win_w;
    if (lhs > rhs) {
        r.h = std::max<i32>(1, static_cast<i32>(static_cast<i64>(win_w) * s_hold_th / s_hold_tw));
        r.y = (win_h - r.h) / 2;
    } else if (lhs < rhs) {
        r.w = std::max<i32>(1, static_cast<i32>(static_cast<i64>(win_h) * s_hold_tw / s_hold_th));
        r.x = (win_w - r.w) / 2;
    }
    present_target_quad(s_hold_tex, s_hold_tw, s_hold_th, 0, 0, s_hold_tw, s_hold_th, 0, r.x, r.y, r.w, r.h, 0, 0, 1);
    gpu_timeline_note(k_timeline_present, k_timeline_hold, 0);
    gl_swap_with_osd();
    ++s_probe_swap;
    return 1;
}

void gl_renderer_invalidate_present() {
    gl_rth_acquire("invalidate_present");
    for (u64& w : g_gl.present_dirty) w = ~0ull;
    s_last_present_path = PRESENT_PATH_NONE;
    s_force_present_remaining = GL_FORCED_PRESENTS;
    s_hold_kind = 0;
}

void gl_renderer_set_display_aspect(int num, int den) {
    gl_rth_acquire("set_display_aspect");
    const bool ok = num > 0 && den > 0;
    s_aspect_num = ok ? num : 4;
    s_aspect_den = ok ? den : 3;
}

void gl_present_force(int presents) {
    for (u64& w : g_gl.present_dirty) w = ~0ull;
    s_last_present_path = PRESENT_PATH_NONE;
    s_force_present_remaining = std::max(s_force_present_remaining, presents);
    s_hold_kind = 0;
}

void gl_present_track_save(GlPresentTrack* out) {
    out->force_present = s_force_present_remaining;
    out->last_path = s_last_present_path;
    out->dx = s_last_dx;
    out->dy = s_last_dy;
    out->dw = s_last_dw;
    out->dh = s_last_dh;
}

void gl_present_track_restore(const GlPresentTrack* in) {
    s_force_present_remaining = in->force_present;
    s_last_present_path = in->last_path;
    s_last_dx = in->dx;
    s_last_dy = in->dy;
    s_last_dw = in->dw;
    s_last_dh = in->dh;
}

void gl_present_probe_take(u64* skipped, u64* swaps, u64* dirty_marks, i32* forced) {
    if (skipped) *skipped = s_probe_skip;
    if (swaps) *swaps = s_probe_swap;
    if (dirty_marks) *dirty_marks = g_gl.probe_dirty_marks;
    if (forced) *forced = s_force_present_remaining;
    s_probe_skip = s_probe_swap = 0;
    g_gl.probe_dirty_marks = 0;
}

GlPresentStats gl_present_stats() {
    return GlPresentStats{s_probe_swap, s_probe_skip, g_gl.probe_dirty_marks, s_present_seq, s_last_present_path,
                          s_force_present_remaining};
}

int gl_present_record_get(u64 seq, GlPresentRecord* out) {
    if (!s_ring || seq >= s_present_seq || s_present_seq - seq > GL_PRESENT_RING) return 0;
    *out = s_ring[seq % GL_PRESENT_RING];
    return 1;
}

void gl_present_reset() {
    for (u64& w : g_gl.present_dirty) w = ~0ull;
    s_last_present_path = PRESENT_PATH_NONE;
    s_last_dx = s_last_dy = s_last_dw = s_last_dh = 0;
    s_force_present_remaining = 0;
    s_hold_kind = 0;
    s_pu_prog = 0;
}

void gl_present_destroy() {
    if (s_hold_tex) p_glDeleteTextures(1, &s_hold_tex);
    if (s_hold_fbo) p_glDeleteFramebuffers(1, &s_hold_fbo);
    s_hold_tex = s_hold_fbo = 0;
    s_hold_tw = s_hold_th = 0;
    s_hold_kind = 0;
    s_pu_prog = 0;
    gl_swap_destroy();
}
