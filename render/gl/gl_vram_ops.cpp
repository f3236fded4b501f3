// GL_BACKEND operations that move VRAM without drawing primitives: fills
// and copies at internal resolution, pixel writes, uploads, read-backs,
// display reads, and the backend's initialisation, scale and filter.
#include <algorithm>
#include <vector>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_resources.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
int s_copy_scratch_logged = 0;

// A 15-bit colour in the surface's basis.
void surface_colour(u16 c, float* r, float* g, float* b) {
    if (g_gl.accurate_blend) {
        *r = static_cast<float>((c & 31u) * 8u) / 255.0f;
        *g = static_cast<float>((c >> 2) & 248u) / 255.0f;
        *b = static_cast<float>((c >> 7) & 248u) / 255.0f;
    } else {
        *r = static_cast<float>(c & 31u) / 31.0f;
        *g = static_cast<float>((c >> 5) & 31u) / 31.0f;
        *b = static_cast<float>((c >> 10) & 31u) / 31.0f;
    }
}

template <typename F>
void with_cpu_rule(F sw_op) {
    if (!glb_run_cpu()) return;
    const i32 faithful = sw_faithful_authority();
    if (g_gl.hd_native_authority) sw_set_faithful_authority(1);
    sw_op();
    sw_set_faithful_authority(faithful);
}
}  // namespace

void fill_segment(i32 x, i32 y, i32 w, i32 h, float r, float g, float b) {
    if (w <= 0 || h <= 0) return;
    const i32 s = g_gl.hr_scale;
    p_glScissor(x * s, y * s, w * s, h * s);
    p_glClearColor(r, g, b, 0.0f);
    p_glClearStencil(0);
    p_glStencilMask(0xFF);
    p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    rect_add(&g_gl.pack_dirty, x, y, std::min(x + w - 1, 1023), std::min(y + h - 1, 511));
    if (!gl_cpu_authoritative()) {
        rect_add(&g_gl.cpu_dirty, x, y, std::min(x + w - 1, 1023), std::min(y + h - 1, 511));
        g_gl.gpu_dirty = 1;
    }
}

void glb_fill_rect(i32 x, i32 y, i32 w, i32 h, u16 colour) {
    if (pass_refuse_write("fill", x, y, w, h)) return;
    gl_pgxp_invalidate(2);
    with_cpu_rule([&] { sw_fill_rect(x, y, w, h, colour); });
    if (g_gl.raster_ok != 1 || w < 1 || h < 1) return;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    float r, g, b;
    surface_colour(colour, &r, &g, &b);
    const i32 s = g_gl.hr_scale;
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    p_glViewport(0, 0, GL_VRAM_W * s, GL_VRAM_H * s);
    p_glEnable(GL_SCISSOR_TEST);
    const i32 x0 = x & 1023, y0 = y & 511, w2 = std::min(w, 1024), h2 = std::min(h, 512);
    const i32 fw = std::min(w2, 1024 - x0), fh = std::min(h2, 512 - y0);
    const i32 ow = x0 + w2 - 1024, oh = y0 + h2 - 512;
    fill_segment(x0, y0, fw, fh, r, g, b);
    if (ow > 0) fill_segment(0, y0, ow, fh, r, g, b);
    if (oh > 0) fill_segment(x0, 0, fw, oh, r, g, b);
    if (ow > 0 && oh > 0) fill_segment(0, 0, ow, oh, r, g, b);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window tiles receive the same fill at their scale.
    hiw_clear_rect(x0, y0, fw, fh, r, g, b);
    if (ow > 0) hiw_clear_rect(0, y0, ow, fh, r, g, b);
    if (oh > 0) hiw_clear_rect(x0, 0, fw, oh, r, g, b);
    if (ow > 0 && oh > 0) hiw_clear_rect(0, 0, ow, oh, r, g, b);
    coh_event(COH_FILL, x0, y0, x0 + w2 - 1, y0 + h2 - 1);
    present_dirty_rect(x0, y0, std::min(x0 + w2 - 1, 1023), std::min(y0 + h2 - 1, 511), 1);
}

void glb_copy_rect(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    if (pass_refuse_write("copy", dx, dy, w, h)) return;
    with_cpu_rule([&] { sw_copy_rect(sx, sy, dx, dy, w, h); });
    if (g_gl.raster_ok != 1 || w < 1 || h < 1) return;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    sx = std::max(sx, 0);
    sy = std::max(sy, 0);
    dx = std::max(dx, 0);
    dy = std::max(dy, 0);
    w = std::min({w, 1024 - sx, 1024 - dx});
    h = std::min({h, 512 - sy, 512 - dy});
    if (w <= 0 || h <= 0) return;
    const i32 s = g_gl.hr_scale;
    if (!stage_tex_grow(g_gl.scratch_tex, &g_gl.scratch_w, &g_gl.scratch_h, w * s, h * s, "copy/stencil scratch",
                        &s_copy_scratch_logged))
        return;
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_gl.scratch_fbo);
    p_glBlitFramebuffer(sx * s, sy * s, (sx + w) * s, (sy + h) * s, 0, 0, w * s, h * s, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    p_glViewport(0, 0, GL_VRAM_W * s, GL_VRAM_H * s);
    p_glEnable(GL_SCISSOR_TEST);
    p_glScissor(dx * s, dy * s, w * s, h * s);
    p_glDisable(GL_BLEND);
    p_glUseProgram(g_gl.blit_prog);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, g_gl.scratch_tex);
    const GlBlitUniforms& u = g_gl.blit_u;
    p_glUniform1i(u.src, 0);
    p_glUniform1f(u.src_div, 1.0f);
    p_glUniform2f(u.src_off, static_cast<float>(-dx * s), static_cast<float>(-dy * s));
    p_glUniform1i(u.maskset, g_gl.mask_set);
    p_glBindVertexArray(g_gl.blit_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.blit_vbo);
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(1);
    for (int pass = 1; pass <= 2; ++pass) {
        if (g_gl.mask_check) {
            p_glStencilFunc(GL_EQUAL, 0, 1);
            p_glStencilOp(GL_KEEP, GL_KEEP, (pass == 2 || g_gl.mask_set) ? GL_INVERT : GL_KEEP);
        } else {
            p_glStencilFunc(GL_ALWAYS, pass == 2 ? 1 : g_gl.mask_set, 1);
            p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        }
        p_glUniform1i(u.stp_pass, pass);
        const float v[12] = {static_cast<float>(dx),     static_cast<float>(dy),     static_cast<float>(dx + w),
                             static_cast<float>(dy),     static_cast<float>(dx),     static_cast<float>(dy + h),
                             static_cast<float>(dx + w), static_cast<float>(dy),     static_cast<float>(dx),
                             static_cast<float>(dy + h), static_cast<float>(dx + w), static_cast<float>(dy + h)};
        p_glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        p_glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    p_glDisable(GL_BLEND);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (s >= 2) rect_add(&g_gl.stencil_stale, dx, dy, std::min(dx + w - 1, 1023), std::min(dy + h - 1, 511));
    hiw_refresh_rect(dx, dy, dx + w - 1, dy + h - 1);
    mark_dirty_rect(dx, dy, std::min(dx + w - 1, 1023), std::min(dy + h - 1, 511));
    coh_event(COH_COPY_SRC, sx, sy, sx + w - 1, sy + h - 1);
    coh_event(COH_COPY_DST, dx, dy, dx + w - 1, dy + h - 1);
}

// ---- initialisation, scale, filter --------------------------------------------

void glb_init(u16* vram) {
    if (g_gl.raster_ok == 1) GL_FLUSH_BOTH();
    g_gl.vram = vram;
    sw_renderer_init(vram);
    // The drawing state starts over with the software rasteriser's, so that
    // a GPU reset leaves both renderers with the same state.
    g_gl.semi_en = g_gl.semi_mode = 0;
    g_gl.mask_set = g_gl.mask_check = 0;
    g_gl.tw_mask_x = g_gl.tw_mask_y = g_gl.tw_off_x = g_gl.tw_off_y = 0;
    g_gl.mod_r = g_gl.mod_g = g_gl.mod_b = 128;
    g_gl.mod_raw = 0;
    g_gl.area_x1 = g_gl.area_y1 = 0;
    g_gl.area_x2 = GL_VRAM_W - 1;
    g_gl.area_y2 = GL_VRAM_H - 1;
}

void glb_set_scale(i32 scale) {
    g_gl.req_scale = std::clamp(scale < 2 ? 1 : scale, 1, GL_MAX_SCALE);
    sw_renderer_set_scale(1);
}

i32 glb_scale() { return g_gl.out_scale; }

void glb_set_texture_filter(i32 mode) {
    g_gl.tex_filter = (mode >= 0 && mode < 4) ? mode : 0;
    sw_set_texture_filter(mode != 0 && mode < 4);
}

i32 glb_texture_filter() { return g_gl.tex_filter; }

// ---- writes -------------------------------------------------------------------

void glb_vram_write(i32 x, i32 y, u16 value) {
    const i32 x0 = x & 1023, y0 = y & 511;
    if (pass_refuse_write("poke", x0, y0, 1, 1)) return;
    sw_vram_write(x, y, value);
    up_add(x0, y0, x0, y0);
}

void glb_vram_transfer_in(i32 x, i32 y, i32 w, i32 h, const u16* data) {
    if (pass_refuse_write("upload", x, y, w, h)) return;
    sw_vram_transfer_in(x, y, w, h, data);
    up_add_transfer(static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w), static_cast<u32>(h));
    coh_event(COH_TRANSFER, x, y, x + w - 1, y + h - 1);
}

// ---- reads --------------------------------------------------------------------

u16 glb_vram_read(i32 x, i32 y) {
    ensure_cpu();
    return sw_vram_read(x, y);
}

void glb_vram_transfer_out(i32 x, i32 y, i32 w, i32 h, u16* out) {
    ensure_cpu();
    sw_vram_transfer_out(x, y, w, h, out);
}

i32 glb_render_display(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    ensure_cpu();
    return sw_render_display(out, stride_bytes, x, y, w, h);
}

// One piece of the surface that does not wrap, as host pixels with the
// 5-bit channels widened the way the software renderer widens them.
static void read_hr_piece(i32 x, i32 y, i32 w, i32 h, u32* out, i32 stride_bytes, std::vector<u32>* tmp) {
    const i32 s = g_gl.hr_scale, pw = w * s, ph = h * s;
    if (pw <= 0 || ph <= 0) return;
    tmp->resize(static_cast<size_t>(pw) * ph);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glReadPixels(x * s, y * s, pw, ph, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, tmp->data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (i32 r = 0; r < ph; ++r) {
        u32* dst = reinterpret_cast<u32*>(reinterpret_cast<u8*>(out) + static_cast<size_t>(r) * stride_bytes);
        const u32* src = tmp->data() + static_cast<size_t>(r) * pw;
        for (i32 c = 0; c < pw; ++c) {
            const u32 p = src[c] & 0xF8F8F8u;
            dst[c] = 0xFF000000u | p | ((p >> 5) & 0x070707u);
        }
    }
}

// The displayed area at the internal scale comes from the high-resolution
// surface (the CPU copy only holds it at 1x); a 24-bit display, which the
// surface does not hold, is read from the CPU copy.
i32 glb_render_display_hires(u32* out, i32 stride_bytes, i32 x, i32 y, i32 w, i32 h) {
    if (g_gl.raster_ok != 1 || g_gl.hr_scale < 2 || gpu_display_is_depth24() || gl_cpu_authoritative()) {
        ensure_cpu();
        return sw_render_display_hires(out, stride_bytes, x, y, w, h);
    }
    w = std::min(w, GL_VRAM_W);
    h = std::min(h, GL_VRAM_H);
    if (w <= 0 || h <= 0 || !out) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    const i32 s = g_gl.hr_scale;
    const i32 x0 = x & 1023, y0 = y & 511;
    const i32 fw = std::min(w, GL_VRAM_W - x0), fh = std::min(h, GL_VRAM_H - y0);
    auto at = [&](i32 col, i32 row) {
        return reinterpret_cast<u32*>(reinterpret_cast<u8*>(out) + static_cast<size_t>(row) * s * stride_bytes) + col * s;
    };
    std::vector<u32> tmp;
    read_hr_piece(x0, y0, fw, fh, at(0, 0), stride_bytes, &tmp);
    if (w > fw) read_hr_piece(0, y0, w - fw, fh, at(fw, 0), stride_bytes, &tmp);
    if (h > fh) read_hr_piece(x0, 0, fw, h - fh, at(0, fh), stride_bytes, &tmp);
    if (w > fw && h > fh) read_hr_piece(0, 0, w - fw, h - fh, at(fw, fh), stride_bytes, &tmp);
    return w * s * h * s;
}

void hd_note_exec(i32 kind, i32 a, i32 b, i32 c, i32 d, i32 e, i32 f) {
    switch (kind) {
    case 1: gpu_hd_textures_track_upload(a, b, c, d); break;
    case 2: gpu_hd_textures_begin_upload(a, b, c, d); break;
    case 3: gpu_hd_textures_begin_copy(e, f, a, b, c, d); break;
    case 4: gpu_hd_textures_end_copy(); break;
    default: gpu_hd_textures_invalidate(a, b, c, d); break;
    }
}
