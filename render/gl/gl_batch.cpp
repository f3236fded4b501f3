// Draw batching and the batch flushes.
#include "render/gl/gl_batch.h"

#include <algorithm>

#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_wide.h"

GlFlatBatch g_gl_fb;
GlTexBatch g_gl_tb;
u64 g_gl_batch_reason[8];
u64 g_gl_batch_total = 0;

namespace {
struct SiteSlot {
    u32 site;
    u64 count;
};
SiteSlot s_batch_sites[256];  // 0..127 textured, 128..255 flat
int s_copy_scratch_logged = 0;
}  // namespace

void batch_site_note(int kind, u32 site) {
    if ((kind == 0 ? g_gl_tb.n : g_gl_fb.n) == 0) return;
    SiteSlot* table = s_batch_sites + (kind == 0 ? 0 : 128);
    for (u32 k = 0; k < 128; ++k) {
        SiteSlot& s = table[(site + k) % 128];
        if (s.site == site) {
            ++s.count;
            return;
        }
        if (s.site == 0) {
            s.site = site;
            s.count = 1;
            return;
        }
    }
}

// Queued tile draws sample the mirror as it is now: replay them before an
// upload changes it.
void gl_flush_batches_for_upload() {
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}
void gl_flush_batches_for_readback() {
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}

void gl_batch_reset() {
    g_gl_fb.n = 0;
    g_gl_tb.n = 0;
}

void hr_begin(int scissor) {
    const i32 s = g_gl.hr_scale;
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    p_glViewport(0, 0, GL_VRAM_W * s, GL_VRAM_H * s);
    if (!scissor) {
        p_glDisable(GL_SCISSOR_TEST);
        return;
    }
    p_glEnable(GL_SCISSOR_TEST);
    const i32 x1 = std::max(g_gl.area_x1, 0), y1 = std::max(g_gl.area_y1, 0);
    const i32 x2 = std::min(g_gl.area_x2, GL_VRAM_W - 1), y2 = std::min(g_gl.area_y2, GL_VRAM_H - 1);
    if (x2 < x1 || y2 < y1) p_glScissor(0, 0, 0, 0);
    else p_glScissor(x1 * s, y1 * s, (x2 - x1 + 1) * s, (y2 - y1 + 1) * s);
}

void gl_apply_blend(i32 semi) {
    if (semi < 0) {
        p_glDisable(GL_BLEND);
        return;
    }
    p_glEnable(GL_BLEND);
    p_glBlendEquationSeparate(semi == 2 ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD, GL_FUNC_ADD);
    const bool acc = g_gl.accurate_blend != 0;
    switch (semi) {
    case 0: {
        const float k = acc ? 128.0f / 255.0f : 0.5f;
        p_glBlendColor(k, k, k, k);
        p_glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_CONSTANT_COLOR, GL_ONE, GL_ZERO);
        break;
    }
    case 3: {
        const float k = acc ? 64.0f / 255.0f : 0.25f;
        p_glBlendColor(k, k, k, k);
        p_glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ONE, GL_ZERO);
        break;
    }
    default: p_glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ZERO); break;
    }
}

void gl_apply_mask_stencil(i32 mask_set, i32 mask_check) {
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(1);
    if (mask_check) {
        p_glStencilFunc(GL_EQUAL, 0, 1);
        p_glStencilOp(GL_KEEP, GL_KEEP, mask_set ? GL_INVERT : GL_KEEP);
    } else {
        p_glStencilFunc(GL_ALWAYS, mask_set ? 1 : 0, 1);
        p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
}

static void reset_draw_state() {
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool gl_bcls_active() { return postfx_bcls_on() && !g_gl.fg_drawing; }

// Restores what the classification passes changed: colour writes, the
// batch's blending and its mask stencil.
static void bcls_end_geo(i32 semi, i32 mask_set, i32 mask_check) {
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_apply_blend(semi);
    gl_apply_mask_stencil(mask_set, mask_check);
}

static void bcls_draw(GLenum prim, i32 count, int end_point) {
    p_glDrawArrays(prim, 0, count);
    if (end_point) p_glDrawArrays(GL_POINTS, 1, 1);
}

void gl_bcls_flat(GLenum prim, i32 count, int end_point, i32 semi, i32 b3d, int lines, i32 mask_set,
                  i32 mask_check) {
    const GlDrawUniforms& u = g_gl.geo_u;
    p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    p_glDisable(GL_BLEND);
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(GL_BCLS_BIT);
    p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Modes 1 and 3 add light: every pixel they touch glows.
    p_glUniform1i(u.badd, semi >= 0 && (semi & ~2) == 1 ? 1 : 0);
    if (semi < 0 && (b3d != 1 || lines)) {
        // An opaque 2-D draw covers whatever glowed beneath it.
        p_glUniform1i(u.bcls, 2);
        p_glStencilFunc(GL_ALWAYS, 0, GL_BCLS_BIT);
        bcls_draw(prim, count, end_point);
    }
    if (!(semi < 0 && b3d == 0 && !lines)) {
        p_glUniform1i(u.bcls, 1);
        p_glStencilFunc(GL_ALWAYS, GL_BCLS_BIT, GL_BCLS_BIT);
        bcls_draw(prim, count, end_point);
    }
    p_glUniform1i(u.bcls, 0);
    p_glUniform1i(u.badd, 0);
    bcls_end_geo(semi, mask_set, mask_check);
}

void flush_flat_batch_impl() {
    if (g_gl_fb.n == 0) return;
    if (g_gl.raster_ok == 1) wide_stencil_ready();
    const i32 count = g_gl_fb.n, semi = g_gl_fb.semi, mask = g_gl_fb.mask, depth = g_gl_fb.depth;
    const bool lines = g_gl_fb.mode == 1;
    g_gl_fb.n = 0;
    if (g_gl.raster_ok != 1) return;
    hr_begin(1);
    gl_apply_blend(semi);
    gl_apply_mask_stencil(mask, g_gl.mask_check);
    if (lines) p_glLineWidth(static_cast<float>(g_gl.hr_scale));
    p_glUseProgram(g_gl.geo_prog);
    p_glBindVertexArray(g_gl.geo_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.geo_vbo);
    p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * GL_FLAT_FLOATS * sizeof(float), g_gl_fb.v,
                   GL_STREAM_DRAW);
    depth_apply_ex(depth, 0);
    p_glDrawArrays(lines ? GL_LINES : GL_TRIANGLES, 0, count);
    if (gl_bcls_active() && depth != GL_DEPTH_CLEAR)
        gl_bcls_flat(lines ? GL_LINES : GL_TRIANGLES, count, 0, semi, g_gl_fb.b3d, lines ? 1 : 0, mask,
                     g_gl.mask_check);
    depth_restore_ex(depth, 0, count);
    if (lines) p_glLineWidth(1.0f);
    GlBatchOut out{};
    out.kind = GL_HQ_FLAT;
    out.prim = lines ? GL_LINES : GL_TRIANGLES;
    out.v = g_gl_fb.v;
    out.count = count;
    out.semi = semi;
    out.mask = mask;
    out.depth = depth;
    out.gate = g_gl_fb.gate;
    out.line_batch = lines ? 1 : 0;
    hiw_after_batch(out);
    reset_draw_state();
}

// The colour passes of a textured batch for its semi class.
static void tex_colour_passes(i32 count, i32 semi, i32 mask_set, i32 mask_check, int primary) {
    const GlDrawUniforms& u = *g_gl.tex_cur_u;
    p_glUniform1i(u.semimode, std::max(semi, 0));
    if (semi < 0) {
        p_glDisable(GL_BLEND);
        gl_apply_mask_stencil(mask_set, mask_check);
        p_glUniform1i(u.semipass, 0);
        p_glDrawArrays(GL_TRIANGLES, 0, count);
        if (mask_check) {
            // The texels whose STP bit is set carry the mask bit too.
            p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            p_glStencilFunc(GL_EQUAL, 0, 1);
            p_glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
            p_glUniform1i(u.semipass, 2);
            p_glDrawArrays(GL_TRIANGLES, 0, count);
            p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        } else if (!mask_set && primary) {
            g_gl.stencil_valid = 0;
        }
        return;
    }
    if (semi == 4 && !mask_check) {
        p_glEnable(GL_BLEND);
        p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        p_glBlendFuncSeparate(GL_ONE, GL_SRC1_COLOR, GL_ONE, GL_ZERO);
        if (mask_set) {
            p_glEnable(GL_STENCIL_TEST);
            p_glStencilMask(1);
            p_glStencilFunc(GL_ALWAYS, 1, 1);
            p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
            p_glDisable(GL_STENCIL_TEST);
            if (primary) g_gl.stencil_valid = 0;
        }
        p_glUniform1i(u.semipass, 0);
        p_glDrawArrays(GL_TRIANGLES, 0, count);
        return;
    }
    // Opaque texels first, then the semi-transparent ones blended.
    p_glDisable(GL_BLEND);
    gl_apply_mask_stencil(mask_set, mask_check);
    p_glUniform1i(u.semipass, 1);
    p_glDrawArrays(GL_TRIANGLES, 0, count);
    gl_apply_blend(semi);
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(1);
    if (mask_check) {
        p_glStencilFunc(GL_EQUAL, 0, 1);
        p_glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    } else {
        p_glStencilFunc(GL_ALWAYS, 1, 1);
        p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    p_glUniform1i(u.semipass, 2);
    p_glDrawArrays(GL_TRIANGLES, 0, count);
}

void gl_tex_draw_passes(i32 count, i32 semi, i32 mask_set, i32 mask_check, int primary, i32 b3d) {
    tex_colour_passes(count, semi, mask_set, mask_check, primary);
    if (!gl_bcls_active()) return;
    const GlDrawUniforms& u = *g_gl.tex_cur_u;
    p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    p_glDisable(GL_BLEND);
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilMask(GL_BCLS_BIT);
    p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    p_glUniform1i(u.badd, 0);
    if (semi < 0 && b3d != 1) {
        // Opaque 2-D texels cover whatever glowed beneath them.
        p_glUniform1i(u.bcls, 2);
        p_glStencilFunc(GL_ALWAYS, 0, GL_BCLS_BIT);
        p_glDrawArrays(GL_TRIANGLES, 0, count);
    }
    if (!(semi < 0 && b3d == 0)) {
        p_glUniform1i(u.bcls, 1);
        p_glStencilFunc(GL_ALWAYS, GL_BCLS_BIT, GL_BCLS_BIT);
        p_glDrawArrays(GL_TRIANGLES, 0, count);
    }
    p_glUniform1i(u.bcls, 0);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The last colour pass's blending, stencil and texel selection again.
    if (semi < 0) {
        p_glDisable(GL_BLEND);
        gl_apply_mask_stencil(mask_set || mask_check, mask_check);
        p_glUniform1i(u.semipass, mask_check ? 2 : 0);
    } else if (semi == 4 && !mask_check) {
        p_glEnable(GL_BLEND);
        p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        p_glBlendFuncSeparate(GL_ONE, GL_SRC1_COLOR, GL_ONE, GL_ZERO);
        if (mask_set) gl_apply_mask_stencil(1, 0);
        else p_glDisable(GL_STENCIL_TEST);
        p_glUniform1i(u.semipass, 0);
    } else {
        gl_apply_blend(semi);
        gl_apply_mask_stencil(1, mask_check);
        p_glUniform1i(u.semipass, 2);
    }
}

void flush_tex_batch_impl() {
    if (g_gl_tb.n == 0) return;
    if (g_gl.raster_ok == 1) wide_stencil_ready();
    const i32 count = g_gl_tb.n, semi = g_gl_tb.semi, mask = g_gl_tb.mask, depth = g_gl_tb.depth;
    g_gl_tb.n = 0;
    if (g_gl.raster_ok != 1) return;
    ++g_gl_batch_total;
    hr_begin(1);
    const bool ext = g_gl_tb.sampling_ext != 0;
    g_gl.tex_cur_prog = ext ? g_gl.tex_ext_prog : g_gl.tex_prog;
    g_gl.tex_cur_u = ext ? &g_gl.tex_ext_u : &g_gl.tex_u;
    p_glUseProgram(g_gl.tex_cur_prog);
    // Texels from the selected bank or the VRAM mirror; the CLUT from the
    // mirror unless a plain bank carries it; the replacement image.
    const GLuint bank = static_cast<GLuint>(g_gl_tb.bank_tex);
    const GLuint vram_tex = bank ? bank : g_gl.raw_tex;
    const GLuint palette_tex = !bank || g_gl_tb.bank_live_clut ? g_gl.raw_tex : bank;
    const GLuint hd_tex = g_gl_tb.hd_tex ? static_cast<GLuint>(g_gl_tb.hd_tex) : g_gl.hd_placeholder_tex;
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, vram_tex);
    p_glActiveTexture(GL_TEXTURE1);
    p_glBindTexture(GL_TEXTURE_2D, palette_tex);
    p_glActiveTexture(GL_TEXTURE2);
    p_glBindTexture(GL_TEXTURE_2D, hd_tex);
    p_glActiveTexture(GL_TEXTURE0);
    p_glUniform1i(g_gl.tex_cur_u->maskset, mask);
    p_glBindVertexArray(g_gl.tex_vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.tex_vbo);
    p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * GL_TEX_FLOATS * sizeof(float), g_gl_tb.v,
                   GL_STREAM_DRAW);
    depth_apply_ex(depth, 1);
    gl_tex_draw_passes(count, semi, mask, g_gl.mask_check, 1, g_gl_tb.b3d);
    depth_restore_ex(depth, 1, count);
    GlBatchOut out{};
    out.kind = GL_HQ_TEXTURED;
    out.prim = GL_TRIANGLES;
    out.v = g_gl_tb.v;
    out.count = count;
    out.semi = semi;
    out.mask = mask;
    out.depth = depth;
    out.gate = g_gl_tb.gate;
    out.vram_tex = vram_tex;
    out.palette_tex = palette_tex;
    out.hd_tex = static_cast<u32>(g_gl_tb.hd_tex);
    out.program = g_gl.tex_cur_prog;
    hiw_after_batch(out);
    reset_draw_state();
}

static bool overlaps(const DirtyRect& r, i32 x0, i32 y0, i32 x1, i32 y1) {  // x1, y1 exclusive
    return x0 <= r.x2 && x1 > r.x1 && y0 <= r.y2 && y1 > r.y1;
}

void flush_pack_if_sampling(i32 page_x, i32 page_y, i32 depth, i32 clut_x, i32 clut_y) {
    const DirtyRect& r = g_gl.pack_dirty;
    if (!r.valid) return;
    bool hit = false;
    if (page_x >= 0) {
        const i32 w = depth == 0 ? 64 : (depth == 1 ? 128 : 256);
        hit = overlaps(r, page_x, page_y, page_x + w, page_y + 256);
    }
    if (!hit && depth < 2) {
        const i32 w = depth == 0 ? 16 : 256;
        hit = overlaps(r, clut_x, clut_y, clut_x + w, clut_y + 1);
    }
    if (!hit) return;
    GL_FLUSH_BOTH();
    pack_flush();
}

// Stencil bit 0 of a surface rectangle (surface pixels) from the mask bit
// held in its colour's alpha, in tiles of at most 2048 x 2048 through the
// scratch texture, so the surface is never sampled while drawn into.
static void stencil_from_alpha(GLuint fbo, i32 sw, i32 sh, i32 x, i32 y, i32 w, i32 h, bool check_size) {
    const i32 x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, sw), y1 = std::min(y + h, sh);
    constexpr i32 k_tile = 2048;
    for (i32 ty = y0; ty < y1; ty += k_tile) {
        for (i32 tx = x0; tx < x1; tx += k_tile) {
            const i32 tw = std::min(k_tile, x1 - tx), th = std::min(k_tile, y1 - ty);
            if (check_size || tw > g_gl.scratch_w || th > g_gl.scratch_h) {
                if (!stage_tex_grow(g_gl.scratch_tex, &g_gl.scratch_w, &g_gl.scratch_h, tw, th, "copy/stencil scratch",
                                    &s_copy_scratch_logged))
                    return;
            }
            p_glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_gl.scratch_fbo);
            p_glDisable(GL_SCISSOR_TEST);
            p_glBlitFramebuffer(tx, ty, tx + tw, ty + th, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            p_glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            p_glViewport(0, 0, sw, sh);
            p_glEnable(GL_SCISSOR_TEST);
            p_glScissor(tx, ty, tw, th);
            p_glDisable(GL_BLEND);
            p_glStencilMask(1);
            p_glClearStencil(0);
            p_glClear(GL_STENCIL_BUFFER_BIT);
            p_glEnable(GL_STENCIL_TEST);
            p_glStencilFunc(GL_ALWAYS, 1, 1);
            p_glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            p_glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            p_glUseProgram(g_gl.stencil_prog);
            p_glActiveTexture(GL_TEXTURE0);
            p_glBindTexture(GL_TEXTURE_2D, g_gl.scratch_tex);
            p_glUniform1i(g_gl.stencil_u_src, 0);
            p_glUniform2i(g_gl.stencil_u_off, tx, ty);
            p_glBindVertexArray(g_gl.empty_vao);
            p_glDrawArrays(GL_TRIANGLES, 0, 3);
            p_glUniform2i(g_gl.stencil_u_off, 0, 0);
            reset_draw_state();
        }
    }
}

void rebuild_target_stencil(GLuint fbo, i32 width, i32 height) {
    const i32 t = g_gl.out_scale;
    stencil_from_alpha(fbo, width * t, height * t, 0, 0, width * t, height * t, false);
}

void rebuild_target_stencil_tiled(GLuint fbo, i32 sw, i32 sh, i32 x, i32 y, i32 w, i32 h) {
    stencil_from_alpha(fbo, sw, sh, x, y, w, h, true);
}

void rebuild_mask_stencils() {
    if (g_gl.stencil_valid == 1 || g_gl.raster_ok != 1) return;
    hiw_flush_queue();
    const i32 s = g_gl.hr_scale;
    DirtyRect r = g_gl.stencil_stale;
    if (s == 1 || !r.valid) r = DirtyRect{0, 0, GL_VRAM_W - 1, GL_VRAM_H - 1, 1};
    rebuild_target_stencil_tiled(g_gl.hr_fbo, GL_VRAM_W * s, GL_VRAM_H * s, r.x1 * s, r.y1 * s,
                                 (r.x2 - r.x1 + 1) * s, (r.y2 - r.y1 + 1) * s);
    // Window tiles hold their columns at the output scale with their own
    // mask bits: each is rebuilt over the stale columns it covers.
    const i32 t = g_gl.out_scale;
    for (int i = 0; g_gl.hiw && t >= 2 && i < hiw_tile_count(); ++i) {
        const HiwTile* tile = hiw_tile(i);
        if (!tile || !tile->fbo) continue;
        const i32 l = std::max(r.x1, tile->x0), h = std::min(r.x2 + 1, tile->x1);
        if (h <= l) continue;
        rebuild_target_stencil_tiled(tile->fbo, (tile->x1 - tile->x0) * t, GL_VRAM_H * t, (l - tile->x0) * t, r.y1 * t,
                                     (h - l) * t, (r.y2 - r.y1 + 1) * t);
    }
    wide_rebuild_target_stencils();
    g_gl.stencil_stale.valid = 0;
    g_gl.stencil_valid = 1;
}

void gl_renderer_batch_diag(u64 out[9]) {
    gl_rth_acquire("batch_diag");
    out[0] = g_gl_batch_total;
    for (int i = 0; i < 8; ++i) out[1 + i] = g_gl_batch_reason[i];
}

int gl_renderer_batch_sites(int flat, u32* sites, u64* counts, int max) {
    gl_rth_acquire("batch_sites");
    const SiteSlot* table = s_batch_sites + (flat ? 128 : 0);
    int n = 0;
    for (int i = 0; i < 128 && n < max; ++i) {
        if (table[i].site == 0) continue;
        sites[n] = table[i].site;
        counts[n] = table[i].count;
        ++n;
    }
    return n;
}

int gl_renderer_set_texture_window_batching(int on) {
    gl_rth_acquire("set_texture_window_batching");
    g_gl.twin_batching = on != 0;
    return g_gl.twin_batching;
}

int gl_renderer_get_texture_window_batching() { return g_gl.twin_batching; }
