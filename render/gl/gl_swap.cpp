// The swap sequence every present ends in: the host overlays drawn over the
// finished image, the present screenshots (single shots and bursts), the
// buffer swap with its timing, and the bezel drawn behind the game image.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend_services.h"
#include "frontend/osd.h"
#include "frontend/screenshot.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_renderer.h"

namespace {
constexpr i32 k_osd_lines = 480;
constexpr i32 k_osd_max_scale = 8;
constexpr i32 k_osd_margin = 8;
constexpr i32 k_strip_scale_rows = 3840;
constexpr int k_burst_max = 240;
constexpr int k_shot_path = 512;
constexpr int k_burst_path = 511;
constexpr double k_swap_ema_weight = 0.1;

GLuint s_osd_tex;
i32 s_osd_tw, s_osd_th;
GLuint s_bezel_tex;
u64 s_swaps_total;
double s_fg_swap_ema = -1.0;

// Present screenshots.
int s_shot_generated = -1;  // only frames made by frame generation
int s_burst_len = -1;
u8** s_burst_frames;
char s_burst_kind[k_burst_max];
u64 s_burst_flips[k_burst_max];
char s_burst_path[k_burst_path + 1];
i32 s_burst_w, s_burst_h;
int s_burst_next;

void window_size(i32* w, i32* h) {
    *w = *h = 0;
    if (!g_gl.win || !SDL_GetWindowSizeInPixels(g_gl.win, w, h)) *w = *h = 0;
}

void draw_present_image(GLuint tex, i32 vx, i32 vy, i32 vw, i32 vh) {
    const GLuint p = g_gl.present_prog;
    p_glViewport(vx, vy, vw, vh);
    p_glUseProgram(p);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, tex);
    p_glUniform1i(p_glGetUniformLocation(p, "u_tex"), 0);
    p_glUniform1f(p_glGetUniformLocation(p, "u_gamma"), 1.0f);
    p_glUniform1i(p_glGetUniformLocation(p, "u_sharp"), 0);
    p_glUniform1i(p_glGetUniformLocation(p, "u_chroma"), 0);
    p_glUniform1i(p_glGetUniformLocation(p, "u_scanline"), 0);
    p_glUniform4f(p_glGetUniformLocation(p, "u_uv_rect"), 0.0f, 0.0f, 1.0f, 1.0f);
    p_glBindVertexArray(g_gl.empty_vao);
    p_glDrawArrays(GL_TRIANGLES, 0, 3);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
}

// The window as RGB rows, top row first; null when it cannot be allocated.
u8* read_drawable_rgb(i32 w, i32 h) {
    const size_t row = static_cast<size_t>(w) * 3;
    u8* buf = static_cast<u8*>(std::malloc(row * static_cast<size_t>(h)));
    u8* tmp = static_cast<u8*>(std::malloc(row));
    if (!buf || !tmp) {
        std::free(buf);
        std::free(tmp);
        return nullptr;
    }
    gl_bind_fb_redirect(GL_READ_FRAMEBUFFER, 0);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, buf);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (i32 y = 0; y < h / 2; ++y) {
        u8* a = buf + row * static_cast<size_t>(y);
        u8* b = buf + row * static_cast<size_t>(h - 1 - y);
        std::memcpy(tmp, a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp, row);
    }
    std::free(tmp);
    return buf;
}

void burst_free() {
    if (s_burst_frames)
        for (int i = 0; i < k_burst_max; ++i) {
            std::free(s_burst_frames[i]);
            s_burst_frames[i] = nullptr;
        }
    s_burst_next = 0;
}

// Writes the frames captured so far and reports the burst; ok only when
// every frame was captured and written.
void burst_end(int ok) {
    for (int i = 0; i < s_burst_next; ++i) {
        char name[k_shot_path + 64];
        std::snprintf(name, sizeof name, "%s_%02d_%c_f%llu.png", s_burst_path, i, s_burst_kind[i],
                      static_cast<unsigned long long>(s_burst_flips[i]));
        if (!s_burst_frames[i] ||
            !present_shot_write_file(name, s_burst_frames[i], static_cast<u32>(s_burst_w), static_cast<u32>(s_burst_h)))
            ok = 0;
    }
    burst_free();
    present_shot_done(ok);
}

void present_screenshots(i32 w, i32 h) {
    if (s_shot_generated < 0) {
        const char* v = std::getenv("PSX_PRESENT_SHOT_GENERATED");
        s_shot_generated = v && v[0] != '0' ? 1 : 0;
    }
    if (s_burst_len < 0) {
        const char* v = std::getenv("PSX_PRESENT_SHOT_BURST");
        const int n = v ? std::atoi(v) : 0;
        s_burst_len = std::clamp(n, 0, k_burst_max);
        if (s_burst_len > 0) {
            s_burst_frames = static_cast<u8**>(std::calloc(k_burst_max, sizeof(u8*)));
            if (!s_burst_frames) s_burst_len = 0;
        }
    }
    const bool generated = g_fg.presenting != 0;
    const u64 flips = g_fg.flips;
    if (s_burst_len == 0) {
        if (s_shot_generated && !generated) return;
        char path[k_shot_path];
        if (!present_shot_take(path, sizeof path)) return;
        int ok = 0;
        if (w > 0 && h > 0) {
            u8* rgb = read_drawable_rgb(w, h);
            if (rgb) ok = present_shot_write_file(path, rgb, static_cast<u32>(w), static_cast<u32>(h)) ? 1 : 0;
            std::free(rgb);
        }
        present_shot_done(ok);
        return;
    }
    if (s_burst_next == 0) {
        char path[k_shot_path];
        if (!present_shot_take(path, sizeof path)) return;
        std::snprintf(s_burst_path, sizeof s_burst_path, "%s", path);
        s_burst_w = w;
        s_burst_h = h;
    } else if (w != s_burst_w || h != s_burst_h) {
        burst_end(0);
        return;
    }
    u8* frame = w > 0 && h > 0 ? read_drawable_rgb(w, h) : nullptr;
    if (!frame) {
        burst_end(0);
        return;
    }
    s_burst_frames[s_burst_next] = frame;
    s_burst_kind[s_burst_next] = generated ? 'g' : 'r';
    s_burst_flips[s_burst_next] = flips;
    if (++s_burst_next < s_burst_len) return;
    burst_end(1);
}

// One overlay image: from the recorded snapshot on the render thread, else
// from its source.
bool overlay(int slot, int (*source)(u32**, i32*, i32*), u32** px, i32* w, i32* h) {
    *px = nullptr;
    if (gl_rth_snapshot_active()) {
        const u32* p = nullptr;
        if (!gl_rth_overlay_snapshot(slot, &p, w, h)) return false;
        *px = const_cast<u32*>(p);
        return true;
    }
    return source(px, w, h) && *px;
}

void draw_overlays(i32 w, i32 h) {
    const i32 k = osd_scale_for_height(h), m = k_osd_margin * k;
    u32* px = nullptr;
    i32 iw = 0, ih = 0;
    if (overlay(0, host_osd_image, &px, &iw, &ih)) gl_draw_osd_image(px, iw, ih, k * iw, k * ih, m, m, w, h);
    if (overlay(1, host_osd_volume_image, &px, &iw, &ih)) {
        const i32 x = m + k * iw < w ? w - k * iw - m : m;
        const i32 y = k * ih < h ? (h - k * ih) / 2 : m;
        gl_draw_osd_image(px, iw, ih, k * iw, k * ih, x, y, w, h);
    }
    if (overlay(2, psx_rewind_overlay_image, &px, &iw, &ih)) {
        const float f = gl_rth_snapshot_active() ? gl_rth_snapshot_slide() : psx_rewind_slide();
        i32 lines = ih;
        if (static_cast<i64>(h) * ih >= k_strip_scale_rows) lines = static_cast<i32>(static_cast<i64>(h) * ih / k_osd_lines);
        const i32 y = h - static_cast<i32>(f * static_cast<float>(lines) + 0.5f);
        gl_draw_osd_image(px, iw, ih, w, lines, 0, y, w, h);
    }
    if (overlay(3, psx_savestate_menu_overlay_image, &px, &iw, &ih)) gl_draw_osd_image(px, iw, ih, w, h, 0, 0, w, h);
}
}  // namespace

i32 osd_scale_for_height(i32 win_h) { return std::clamp(win_h / k_osd_lines, 1, k_osd_max_scale); }

void gl_draw_osd_image(const u32* pixels, i32 img_w, i32 img_h, i32 dst_w, i32 dst_h, i32 x, i32 y, i32 win_w,
                       i32 win_h) {
    if (win_w <= 0 || win_h <= 0 || img_w <= 0 || img_h <= 0 || !pixels || dst_w <= 0 || dst_h <= 0 ||
        !g_gl.present_prog)
        return;
    if (!s_osd_tex) p_glGenTextures(1, &s_osd_tex);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, s_osd_tex);
    p_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (img_w == s_osd_tw && img_h == s_osd_th) {
        p_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img_w, img_h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    } else {
        p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img_w, img_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        s_osd_tw = img_w;
        s_osd_th = img_h;
    }
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (x + dst_w > win_w) dst_w = win_w - x;
    if (y + dst_h > win_h) dst_h = win_h - y;
    if (dst_w <= 0 || dst_h <= 0) return;
    gl_bind_fb_redirect(GL_DRAW_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_DEPTH_TEST);
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    draw_present_image(s_osd_tex, x, win_h - y - dst_h, dst_w, dst_h);
}

void gl_swap_now() {
    ++s_swaps_total;
    const u64 t0 = SDL_GetPerformanceCounter();
    if (!gl_pt_swap() && g_gl.win) SDL_GL_SwapWindow(g_gl.win);
    const u64 ticks = SDL_GetPerformanceCounter() - t0;
    gl_dynres_ledger_note_swap(ticks);
    const double dt = static_cast<double>(ticks) / static_cast<double>(std::max<u64>(SDL_GetPerformanceFrequency(), 1));
    if (gl_rth_on_render_thread()) rthf_add_swap_ns(static_cast<u64>(dt * 1e9));
    s_fg_swap_ema = s_fg_swap_ema < 0.0 ? dt : s_fg_swap_ema + k_swap_ema_weight * (dt - s_fg_swap_ema);
}

void gl_swap_with_osd() {
    i32 w = 0, h = 0;
    window_size(&w, &h);
    if (g_gl.present_prog && g_gl.ctx && w > 0 && h > 0) draw_overlays(w, h);
    if (!gl_rth_on_render_thread()) host_osd_present_done();
    if (g_fg.capture_real) {
        // Frame generation holds this real frame back until its generated frames are shown.
        fg_capture_drawable();
        return;
    }
    present_screenshots(w, h);
    gl_swap_now();
}

u64 gl_swaps_total() { return s_swaps_total; }

double gl_swap_mean_s() { return s_fg_swap_ema > 0.0 ? s_fg_swap_ema : 0.0; }

void gl_present_screenshots_now() {
    i32 w = 0, h = 0;
    window_size(&w, &h);
    present_screenshots(w, h);
}

int gl_renderer_set_bezel(const u8* rgba, int width, int height) {
    gl_rth_acquire("set_bezel");
    if (s_bezel_tex && g_gl.ctx) p_glDeleteTextures(1, &s_bezel_tex);
    s_bezel_tex = 0;
    if (width <= 0 || height <= 0 || !rgba) return 1;
    if (!gl_renderer_ready()) return 0;
    p_glGenTextures(1, &s_bezel_tex);
    if (!s_bezel_tex) return 0;
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, s_bezel_tex);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    p_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return 1;
}

int gl_renderer_has_bezel() { return s_bezel_tex ? 1 : 0; }

void present_bezel(i32 win_w, i32 win_h, const GlRect& image) {
    if (!s_bezel_tex || win_w <= 0 || win_h <= 0) return;
    if (image.w >= win_w && image.x <= 0 && image.y <= 0 && image.h >= win_h) return;
    gl_bind_fb_redirect(GL_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glDisable(GL_BLEND);
    draw_present_image(s_bezel_tex, 0, 0, win_w, win_h);
}

void gl_swap_destroy() {
    if (s_osd_tex) p_glDeleteTextures(1, &s_osd_tex);
    if (s_bezel_tex) p_glDeleteTextures(1, &s_bezel_tex);
    s_osd_tex = s_bezel_tex = 0;
    s_osd_tw = s_osd_th = 0;
    burst_free();
}
