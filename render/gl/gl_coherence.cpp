// CPU and GPU VRAM coherence.
#include "render/gl/gl_coherence.h"

#include <algorithm>
#include <cstdlib>

#include "features/mods/mod_runtime.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_render_thread.h"
#include "runtime/gpu/gpu.h"

void gl_coherence_reset() {
    g_gl.up_n = 0;
    g_gl.cpu_dirty = DirtyRect{};
    g_gl.pack_dirty = DirtyRect{};
    g_gl.stencil_stale = DirtyRect{};
    g_gl.d24_skip_fb = DirtyRect{};
    g_gl.gpu_dirty = 0;
    for (u64& w : g_gl.present_dirty) w = ~0ull;
}

bool gl_cpu_authoritative() { return g_gl.cpu_auth_dual || g_gl.hd_native_authority || g_gl.depth24_skip_up; }

void coh_event(u8 kind, i32 x1, i32 y1, i32 x2, i32 y2) {
    if (!g_gl.coh_ring) return;
    CohEvent& e = g_gl.coh_ring[g_gl.coh_seq & (GL_COH_RING - 1)];
    e.frame = g_gl.frame_count;
    e.kind = kind;
    e.x1 = static_cast<i16>(x1);
    e.y1 = static_cast<i16>(y1);
    e.x2 = static_cast<i16>(x2);
    e.y2 = static_cast<i16>(y2);
    ++g_gl.coh_seq;
}

u64 gl_renderer_coh_total() { return g_gl.coh_seq; }

int gl_renderer_coh_get(u64 seq, CohEvent* out) {
    if (!out || !g_gl.coh_ring || seq >= g_gl.coh_seq || g_gl.coh_seq - seq > GL_COH_RING) return 0;
    *out = g_gl.coh_ring[seq & (GL_COH_RING - 1)];
    return 1;
}

void rect_add(DirtyRect* r, i32 x1, i32 y1, i32 x2, i32 y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, GL_VRAM_W - 1);
    y2 = std::min(y2, GL_VRAM_H - 1);
    if (x2 < x1 || y2 < y1) return;
    if (!r->valid) {
        *r = DirtyRect{x1, y1, x2, y2, 1};
        return;
    }
    r->x1 = std::min(r->x1, x1);
    r->y1 = std::min(r->y1, y1);
    r->x2 = std::max(r->x2, x2);
    r->y2 = std::max(r->y2, y2);
}

void present_dirty_rect(i32 x1, i32 y1, i32 x2, i32 y2, int set) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, GL_VRAM_W - 1);
    y2 = std::min(y2, GL_VRAM_H - 1);
    if (x2 < x1 || y2 < y1) return;
    const i32 c0 = x1 / 16, c1 = x2 / 16;
    const u64 bits = (c1 - c0 == 63) ? ~0ull : (((1ull << (c1 - c0 + 1)) - 1) << c0);
    for (i32 r = y1 / 16; r <= y2 / 16; ++r) {
        if (set) g_gl.present_dirty[r] |= bits;
        else g_gl.present_dirty[r] &= ~bits;
    }
    if (set) ++g_gl.probe_dirty_marks;
}

void mark_dirty_rect(i32 x1, i32 y1, i32 x2, i32 y2) {
    rect_add(&g_gl.pack_dirty, x1, y1, x2, y2);
    if (!gl_cpu_authoritative()) {
        rect_add(&g_gl.cpu_dirty, x1, y1, x2, y2);
        g_gl.gpu_dirty = 1;
    }
    present_dirty_rect(x1, y1, x2, y2, 1);
}

void up_add(i32 x1, i32 y1, i32 x2, i32 y2) {
    if (x2 < x1 || y2 < y1) return;
    x2 = std::min(x2, GL_VRAM_W - 1);
    y2 = std::min(y2, GL_VRAM_H - 1);
    for (i32 i = 0; i < g_gl.up_n; ++i) {
        UploadRect& e = g_gl.up_rects[i];
        if (x1 >= e.x1 && y1 >= e.y1 && x2 <= e.x2 && y2 <= e.y2) return;
        if (e.x1 >= x1 && e.y1 >= y1 && e.x2 <= x2 && e.y2 <= y2) {
            e = UploadRect{x1, y1, x2, y2, 1};
            return;
        }
        if (e.y1 == y1 && e.y2 == y2 && e.x2 >= x1 - 1 && e.x1 <= x2 + 1) {
            e.x1 = std::min(e.x1, x1);
            e.x2 = std::max(e.x2, x2);
            return;
        }
        if (e.x1 == x1 && e.x2 == x2 && e.y2 >= y1 - 1 && e.y1 <= y2 + 1) {
            e.y1 = std::min(e.y1, y1);
            e.y2 = std::max(e.y2, y2);
            return;
        }
    }
    if (g_gl.up_n == GL_UPLOAD_RECTS) {
        if (g_gl.raster_ok == 1) {
            flush_cpu_upload();
        } else {
            UploadRect b{x1, y1, x2, y2, 1};
            for (const UploadRect& e : g_gl.up_rects) {
                b.x1 = std::min(b.x1, e.x1);
                b.y1 = std::min(b.y1, e.y1);
                b.x2 = std::max(b.x2, e.x2);
                b.y2 = std::max(b.y2, e.y2);
            }
            g_gl.up_rects[0] = b;
            g_gl.up_n = 1;
            return;
        }
    }
    g_gl.up_rects[g_gl.up_n++] = UploadRect{x1, y1, x2, y2, 1};
}

void up_add_transfer(u32 x, u32 y, u32 w, u32 h) {
    if (static_cast<i32>(w) <= 0 || static_cast<i32>(h) <= 0) return;
    x &= 1023u;
    y &= 511u;
    w = std::min(w, 1024u);
    h = std::min(h, 512u);
    const i32 fw = static_cast<i32>(std::min(w, 1024u - x)), fh = static_cast<i32>(std::min(h, 512u - y));
    const i32 ix = static_cast<i32>(x), iy = static_cast<i32>(y);
    up_add(ix, iy, ix + fw - 1, iy + fh - 1);
    const i32 ow = static_cast<i32>(x + w) - 1024, oh = static_cast<i32>(y + h) - 512;
    if (ow > 0) up_add(0, iy, ow - 1, iy + fh - 1);
    if (oh > 0) up_add(ix, 0, ix + fw - 1, oh - 1);
    if (ow > 0 && oh > 0) up_add(0, 0, ow - 1, oh - 1);
}

// Draws the six vertices of a native rectangle with the bound blit program.
void gl_draw_native_quad(float x0, float y0, float x1, float y1) {
    const float v[12] = {x0, y0, x1, y0, x0, y1, x1, y0, x0, y1, x1, y1};
    p_glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    p_glDrawArrays(GL_TRIANGLES, 0, 6);
}

void flush_cpu_upload() {
    // While a 24-bit display is shown the uploads wait; they are sent when it ends.
    if (g_gl.up_n == 0 || g_gl.raster_ok != 1 || g_gl.depth24_skip_up) return;
    gl_flush_batches_for_upload();
    UploadRect rects[GL_UPLOAD_RECTS];
    const i32 n = g_gl.up_n;
    std::copy(g_gl.up_rects, g_gl.up_rects + n, rects);
    g_gl.up_n = 0;
    for (i32 i = 0; i < n; ++i) {
        const UploadRect& r = rects[i];
        coh_event(COH_UPLOAD, r.x1, r.y1, r.x2, r.y2);
        present_dirty_rect(r.x1, r.y1, r.x2, r.y2, 1);
        const i32 w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
        u32* out = g_gl.conv;
        for (i32 y = r.y1; y <= r.y2; ++y) {
            const u16* row = g_gl.vram + static_cast<size_t>(y) * GL_VRAM_W;
            for (i32 x = r.x1; x <= r.x2; ++x) {
                const u32 p = row[x];
                *out++ = ((p & 0x1Fu) << 3) | (((p >> 5) & 0x1Fu) << 11) | (((p >> 10) & 0x1Fu) << 19) |
                         ((p & 0x8000u) ? 0xFF000000u : 0u);
            }
        }
        p_glBindTexture(GL_TEXTURE_2D, g_gl.up_tex);
        p_glTexSubImage2D(GL_TEXTURE_2D, 0, r.x1, r.y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, g_gl.conv);
        p_glBindTexture(GL_TEXTURE_2D, g_gl.raw_tex);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, GL_VRAM_W);
        p_glTexSubImage2D(GL_TEXTURE_2D, 0, r.x1, r.y1, w, h, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                          g_gl.vram + static_cast<size_t>(r.y1) * GL_VRAM_W + r.x1);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    const i32 s = g_gl.hr_scale;
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    p_glViewport(0, 0, GL_VRAM_W * s, GL_VRAM_H * s);
    p_glEnable(GL_SCISSOR_TEST);
    p_glDisable(GL_BLEND);
    p_glUseProgram(g_gl.blit_prog);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, g_gl.up_tex);
    const GlBlitUniforms& u = g_gl.blit_u;
    p_glUniform1i(u.src, 0);
    p_glUniform1i(u.maskset, 0);
    p_glUniform1f(u.src_div, static_cast<float>(s));
    p_glUniform2f(u.src_off, 0.0f, 0.0f);
    p_glBindVertexArray(g_gl.blit_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.blit_vbo);
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(1);
    p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (i32 i = 0; i < n; ++i) {
        const UploadRect& r = rects[i];
        p_glScissor(s * r.x1, s * r.y1, s * (r.x2 - r.x1 + 1), s * (r.y2 - r.y1 + 1));
        for (int pass = 1; pass <= 2; ++pass) {
            p_glStencilFunc(GL_ALWAYS, pass - 1, 1);
            p_glUniform1i(u.stp_pass, pass);
            gl_draw_native_quad(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2 + 1),
                                static_cast<float>(r.y2 + 1));
        }
    }
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window tiles receive the uploaded pixels too.
    for (i32 i = 0; i < n; ++i) hiw_refresh_rect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
}

void pack_flush() {
    if (g_gl.raster_ok != 1 || !g_gl.pack_dirty.valid || g_gl.fg_drawing) return;
    // Queued tile and wide draws sample the mirror as it was when they
    // were queued: they are drawn before it changes.
    hiw_flush_queue();
    const DirtyRect r = g_gl.pack_dirty;
    coh_event(COH_PACK, r.x1, r.y1, r.x2, r.y2);
    g_gl.pack_dirty.valid = 0;
    if (g_gl.hd_native_authority) {
        p_glActiveTexture(GL_TEXTURE0);
        p_glBindTexture(GL_TEXTURE_2D, g_gl.raw_tex);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, GL_VRAM_W);
        p_glTexSubImage2D(GL_TEXTURE_2D, 0, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, GL_RED_INTEGER,
                          GL_UNSIGNED_SHORT, g_gl.vram + static_cast<size_t>(r.y1) * GL_VRAM_W + r.x1);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.raw_fbo);
    p_glViewport(0, 0, GL_VRAM_W, GL_VRAM_H);
    p_glEnable(GL_SCISSOR_TEST);
    p_glScissor(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    p_glDisable(GL_BLEND);
    p_glDisable(GL_STENCIL_TEST);
    p_glUseProgram(g_gl.pack_prog);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, g_gl.hr_tex);
    p_glUniform1i(g_gl.pack_u_hr, 0);
    p_glUniform1i(g_gl.pack_u_scale, g_gl.hr_scale);
    p_glBindVertexArray(g_gl.empty_vao);
    p_glDrawArrays(GL_TRIANGLES, 0, 3);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ensure_cpu() {
    if (g_gl.raster_ok != 1 || !g_gl.gpu_dirty) return;
    if (gl_rth_on_render_thread()) return;
    if (gl_cpu_authoritative() || psx_netplay_active()) {
        g_gl.gpu_dirty = 0;
        g_gl.cpu_dirty.valid = 0;
        return;
    }
    gl_flush_batches_for_readback();
    flush_cpu_upload();
    pack_flush();
    DirtyRect r = g_gl.cpu_dirty;
    if (!r.valid) r = DirtyRect{0, 0, GL_VRAM_W - 1, GL_VRAM_H - 1, 1};
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.raw_fbo);
    p_glPixelStorei(GL_PACK_ROW_LENGTH, GL_VRAM_W);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 2);
    p_glReadPixels(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                   g_gl.vram + static_cast<size_t>(r.y1) * GL_VRAM_W + r.x1);
    p_glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    g_gl.gpu_dirty = 0;
    g_gl.cpu_dirty.valid = 0;
    coh_event(COH_READBACK, r.x1, r.y1, r.x2, r.y2);
}

void depth24_mark_scanout_band() {
    if (gl_rth_on_render_thread() || !gpu_display_is_depth24()) return;
    GpuDisplayInfo info{};
    gpu_get_display_info(&info);
    const i32 band = std::max((3 * info.width + 1) >> 1, 8);
    const i32 rows = std::max(info.height, 1);
    const i32 x = info.display_x & 1023, y = info.display_y & 511;
    rect_add(&g_gl.d24_skip_fb, x, y, std::min(x + band - 1, 1023), std::min(y + rows - 1, 511));
}

void gl_renderer_sync_cpu() {
    gl_rth_acquire("sync_cpu");
    ensure_cpu();
}

void gl_renderer_flush_cpu_uploads() {
    gl_rth_acquire("flush_cpu_uploads");
    if (g_gl.raster_ok != 1) return;
    gl_flush_batches_for_upload();
    flush_cpu_upload();
}

void gl_renderer_restage_vram_after_savestate() {
    gl_rth_acquire("restage_vram_after_savestate");
    if (g_gl.raster_ok != 1 || !g_gl.vram) return;
    g_gl.up_n = 0;
    g_gl.d24_skip_fb.valid = 0;
    g_gl.depth24_skip_up = 0;
    up_add(0, 0, GL_VRAM_W - 1, GL_VRAM_H - 1);
    flush_cpu_upload();
    if (!gl_rth_on_render_thread() && gpu_display_is_depth24()) {
        g_gl.depth24_skip_up = 1;
        depth24_mark_scanout_band();
    }
    if (g_gl.cpu_auth_dual || g_gl.hd_native_authority) {
        g_gl.gpu_dirty = 0;
        g_gl.cpu_dirty.valid = 0;
    }
    // Texture replacement re-tracks the uploads it remembers from the restaged copy.
    gpu_hd_textures_restage();
}

int gl_renderer_present_rect_dirty(i32 x, i32 y, i32 w, i32 h) {
    gl_rth_acquire("present_rect_dirty");
    if (w <= 0 || h <= 0 || g_gl.raster_ok != 1) return 0;
    const i32 x0 = std::max(x, 0), x1 = std::min(x + w, GL_VRAM_W);
    const i32 y0 = std::max(y, 0), y1 = std::min(y + h, GL_VRAM_H);
    if (x0 >= x1 || y0 >= y1) return 0;
    const i32 c0 = x0 / 16, c1 = (x1 - 1) / 16;
    const u64 bits = (c1 - c0 == 63) ? ~0ull : (((1ull << (c1 - c0 + 1)) - 1) << c0);
    for (i32 r = y0 / 16; r <= (y1 - 1) / 16; ++r)
        if (g_gl.present_dirty[r] & bits) return 1;
    return 0;
}

void read_raw_mirror(u8 kind, i32 x, i32 y, i32 w, i32 h, u16* out) {
    // Batched primitives are drawn first: packing before them would mark
    // the area clean and lose them from the mirror and the CPU copy.
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    rect_add(&g_gl.pack_dirty, x, y, x + w - 1, y + h - 1);
    pack_flush();
    coh_event(kind, x, y, x + w - 1, y + h - 1);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.raw_fbo);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 2);
    p_glReadPixels(x, y, w, h, GL_RED_INTEGER, GL_UNSIGNED_SHORT, out);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

int gl_renderer_fbo_peek(i32 x, i32 y, i32 w, i32 h, u16* out) {
    gl_rth_acquire("fbo_peek");
    if (g_gl.raster_ok != 1 || !g_gl.ctx || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > GL_VRAM_W ||
        y + h > GL_VRAM_H || !out)
        return 0;
    read_raw_mirror(COH_PEEK, x, y, w, h, out);
    return 1;
}

// Nothing is recorded for a render thread in this build: the peek runs at once.
// While recording, the read runs on the render thread when it reaches the
// command: the destination must stay valid until then.
int gl_renderer_fbo_peek_deferred(i32 x, i32 y, i32 w, i32 h, u16* out) {
    if (!rth_record_mode()) return gl_renderer_fbo_peek(x, y, w, h, out);
    if (g_gl.raster_ok != 1 || !g_gl.ctx || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > GL_VRAM_W ||
        y + h > GL_VRAM_H || !out)
        return 0;
    return rth_record_fbo_peek(x, y, w, h, out);
}
