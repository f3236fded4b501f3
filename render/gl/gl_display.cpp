// Display read-back at internal resolution, the 24-bit display's upload
// skip with its cleanup, and the dual-raster switch.
#include "render/gl/gl_display.h"

#include <algorithm>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr u32 k_alpha = 0xFF000000u;

// Clears the skipped band on the surface and hands it to the coherence
// records, so the CPU image and the present see the black area.
void depth24_leave() {
    g_gl.depth24_skip_up = 0;
    DirtyRect band = g_gl.d24_skip_fb;
    g_gl.d24_skip_fb.valid = 0;
    if (band.valid) {
        GL_FLUSH_BOTH();
        band.x1 = std::max(band.x1, 0);
        band.y1 = std::max(band.y1, 0);
        band.x2 = std::min(band.x2, GL_VRAM_W - 1);
        band.y2 = std::min(band.y2, GL_VRAM_H - 1);
        if (band.x2 >= band.x1 && band.y2 >= band.y1) {
            const i32 s = std::max(g_gl.hr_scale, 1);
            p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
            p_glDisable(GL_BLEND);
            p_glDisable(GL_STENCIL_TEST);
            p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            p_glStencilMask(0xFF);
            p_glEnable(GL_SCISSOR_TEST);
            p_glScissor(band.x1 * s, band.y1 * s, (band.x2 - band.x1 + 1) * s, (band.y2 - band.y1 + 1) * s);
            p_glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            p_glClearStencil(0);
            p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            if (s == 1 && g_gl.raw_fbo) {
                p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.raw_fbo);
                p_glClear(GL_COLOR_BUFFER_BIT);
            }
            p_glDisable(GL_SCISSOR_TEST);
            p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
            rect_add(&g_gl.pack_dirty, band.x1, band.y1, band.x2, band.y2);
            if (!g_gl.cpu_auth_dual && !g_gl.hd_native_authority) {
                rect_add(&g_gl.cpu_dirty, band.x1, band.y1, band.x2, band.y2);
                g_gl.gpu_dirty = 1;
            }
            present_dirty_rect(band.x1, band.y1, band.x2, band.y2, 1);
        }
    }
    flush_cpu_upload();
    gpu_depth24_upload_span_reset();
    gl_renderer_invalidate_present();
}
}  // namespace

void depth24_upload_policy() {
    if (!gl_renderer_ready()) return;
    if (gl_rth_on_render_thread()) {
        if (g_gl.depth24_skip_up) depth24_leave();
        return;
    }
    const bool d24 = gpu_display_is_depth24() != 0;
    if (d24) {
        if (!g_gl.depth24_skip_up) {
            ensure_cpu();
            g_gl.up_n = 0;
            g_gl.d24_skip_fb.valid = 0;
            g_gl.depth24_skip_up = 1;
        }
        depth24_mark_scanout_band();
        return;
    }
    if (g_gl.depth24_skip_up) depth24_leave();
}

int gl_read_display_argb(i32 x, i32 y, i32 w, i32 h, u32* out, i32 stride, size_t max_pixels, i32* out_w,
                         i32* out_h) {
    const i32 s = std::max(g_gl.out_scale, 1);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || !out || !gl_renderer_ready() || x + w > GL_VRAM_W || y + h > GL_VRAM_H)
        return 0;
    const size_t pixels = static_cast<size_t>(w) * s * static_cast<size_t>(h) * s;
    if (max_pixels < pixels || stride % 4 != 0 || static_cast<i64>(stride) < static_cast<i64>(w) * s * 4) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    GLint prev_read = 0, row_length = 0, alignment = 4;
    p_glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev_read);
    p_glGetIntegerv(GL_PACK_ROW_LENGTH, &row_length);
    p_glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glPixelStorei(GL_PACK_ROW_LENGTH, stride / 4);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glReadPixels(x * s, y * s, w * s, h * s, GL_BGRA, GL_UNSIGNED_BYTE, out);
    p_glPixelStorei(GL_PACK_ROW_LENGTH, row_length);
    p_glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev_read));
    const size_t row_words = static_cast<size_t>(stride) / 4;
    for (i32 r = 0; r < h * s; ++r)
        for (i32 c = 0; c < w * s; ++c) out[row_words * r + c] |= k_alpha;
    if (out_w) *out_w = w * s;
    if (out_h) *out_h = h * s;
    return static_cast<int>(pixels);
}

int gl_renderer_read_display_hires(i32 x, i32 y, i32 w, i32 h, u32* out, size_t max_pixels, i32* out_w, i32* out_h) {
    gl_rth_acquire("read_display_hires");
    depth24_upload_policy();
    const i32 s = std::max(g_gl.out_scale, 1);
    if (w <= 0 || static_cast<i64>(w) * s * 4 > 0x7FFFFFFF) return 0;
    return gl_read_display_argb(x, y, w, h, out, w * s * 4, max_pixels, out_w, out_h);
}

int gl_renderer_capture_display_hires(u32* out, i32 stride, i32 x, i32 y, i32 w, i32 h) {
    gl_rth_acquire("capture_display_hires");
    const i32 s = std::max(g_gl.out_scale, 1);
    if (w <= 0 || h <= 0 || !out || static_cast<i64>(stride) < static_cast<i64>(w) * s * 4) return 0;
    depth24_upload_policy();
    if (stride > 0 && stride % 4 == 0 && gl_renderer_ready() && !g_gl.depth24_skip_up) {
        const int n = gl_read_display_argb(x, y, w, h, out, stride, static_cast<size_t>(-1), nullptr, nullptr);
        if (n > 0) return n;
    }
    ensure_cpu();
    return gr_render_display_hires(out, stride, x, y, w, h);
}

int gl_renderer_set_cpu_auth_dual(int on) {
    gl_rth_acquire("set_cpu_auth_dual");
    g_gl.cpu_auth_dual = on ? 1 : 0;
    if (g_gl.cpu_auth_dual) {
        g_gl.gpu_dirty = 0;
        g_gl.cpu_dirty.valid = 0;
    }
    return g_gl.cpu_auth_dual;
}

int gl_renderer_cpu_auth_dual() { return g_gl.cpu_auth_dual; }
