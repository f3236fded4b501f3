// High-resolution window tiles and the replay queue.
#include "render/gl/gl_hiw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_resources.h"

namespace {
constexpr i32 k_align = 64;
constexpr u64 k_mib = 1048576ull;
constexpr i32 k_first_entries = 256;
constexpr i64 k_first_floats = 65536;

HiwTile s_hiw_t[GL_HIW_MAX_TILES];
int s_hiw_n = 0;
int s_hiw_grows = 0;
int s_hiw_refused_logged = 0;
int s_hiw_alloc_logged = 0;

HiwEntry* s_hq = nullptr;
i32 s_hq_n = 0, s_hq_cap = 0;
float* s_hq_v = nullptr;
i64 s_hq_vn = 0, s_hq_vcap = 0;
i32 s_hq_wide = 0;  // entries waiting for a wide target

void delete_tile(HiwTile& t) {
    if (t.fbo) p_glDeleteFramebuffers(1, &t.fbo);
    if (t.rb) p_glDeleteRenderbuffers(1, &t.rb);
    if (t.tex) p_glDeleteTextures(1, &t.tex);
    t = HiwTile{};
}

void set_window_uniforms(float shift, i32 xoff, float xhalf) {
    for (const GlDrawUniforms* u : {&g_gl.geo_u, &g_gl.tex_u, &g_gl.tex_ext_u}) {
        const GLuint p = u == &g_gl.geo_u ? g_gl.geo_prog : (u == &g_gl.tex_u ? g_gl.tex_prog : g_gl.tex_ext_prog);
        if (!p) continue;
        p_glUseProgram(p);
        if (u->shift >= 0) p_glUniform1f(u->shift, shift);
        if (u->xoff >= 0) p_glUniform1f(u->xoff, static_cast<float>(xoff));
        if (u->xhalf >= 0) p_glUniform1f(u->xhalf, xhalf);
        if (u->vram >= 0) p_glUniform1i(u->vram, 0);
        if (u->palette >= 0) p_glUniform1i(u->palette, 1);
    }
}

// Binds a tile with its viewport at the output scale and the scissor on.
void bind_tile(const HiwTile& t) {
    const i32 s = g_gl.out_scale;
    p_glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    p_glViewport(0, 0, (t.x1 - t.x0) * s, GL_VRAM_H * s);
    p_glEnable(GL_SCISSOR_TEST);
}

void reset_after_replay() {
    set_window_uniforms(g_gl.shift_hr, 0, GL_VRAM_W * 0.5f);
    p_glDisable(GL_BLEND);
    p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p_glLineWidth(1.0f);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws an entry (or a batch drawn now) into the bound framebuffer.
void replay_entry(const HiwEntry& e, const float* v, int* prev_kind) {
    if (e.kind == GL_HQ_TEXTURED) {
        const bool ext = e.program == g_gl.tex_ext_prog;
        g_gl.tex_cur_prog = ext ? g_gl.tex_ext_prog : g_gl.tex_prog;
        g_gl.tex_cur_u = ext ? &g_gl.tex_ext_u : &g_gl.tex_u;
        if (*prev_kind != GL_HQ_TEXTURED) p_glBindVertexArray(g_gl.tex_vao);
        p_glUseProgram(g_gl.tex_cur_prog);
        p_glActiveTexture(GL_TEXTURE0);
        p_glBindTexture(GL_TEXTURE_2D, e.vram_tex);
        p_glActiveTexture(GL_TEXTURE1);
        p_glBindTexture(GL_TEXTURE_2D, e.palette_tex);
        p_glActiveTexture(GL_TEXTURE2);
        p_glBindTexture(GL_TEXTURE_2D, e.hd_tex ? e.hd_tex : g_gl.hd_placeholder_tex);
        p_glActiveTexture(GL_TEXTURE0);
        p_glUniform1i(g_gl.tex_cur_u->maskset, e.set_mask);
        p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.tex_vbo);
        p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.count) * GL_TEX_FLOATS * sizeof(float), v,
                       GL_STREAM_DRAW);
        if (e.depth) depth_apply_ex(e.depth, 1);
        gl_tex_draw_passes(e.count, e.semi, e.set_mask, e.check_mask, 0, -1);
        if (e.depth) depth_restore_ex(e.depth, 1, e.count);
    } else {
        if (*prev_kind != GL_HQ_FLAT) p_glBindVertexArray(g_gl.geo_vao);
        p_glUseProgram(g_gl.geo_prog);
        gl_apply_blend(e.semi);
        gl_apply_mask_stencil(e.set_mask, e.check_mask);
        p_glBindBuffer(GL_ARRAY_BUFFER, g_gl.geo_vbo);
        p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.count) * GL_FLAT_FLOATS * sizeof(float), v,
                       GL_STREAM_DRAW);
        if (e.prim == GL_LINES) p_glLineWidth(static_cast<float>(g_gl.out_scale));
        if (e.depth) depth_apply_ex(e.depth, 0);
        p_glDrawArrays(e.prim, 0, e.count);
        // A GL line leaves out its last pixel; the console draws both ends.
        if (e.prim == GL_LINES) p_glDrawArrays(GL_POINTS, 1, 1);
        if (gl_bcls_active() && e.depth != GL_DEPTH_CLEAR)
            gl_bcls_flat(e.prim, e.count, e.prim == GL_LINES, e.semi, -1, e.prim == GL_LINES, e.set_mask,
                         e.check_mask);
        if (e.depth) depth_restore_ex(e.depth, 0, e.count);
        if (e.prim == GL_LINES) p_glLineWidth(1.0f);
    }
    *prev_kind = e.kind;
}

void set_wide_uniforms(i32 xoff, float xscale, float xcenter) {
    for (const GlDrawUniforms* u : {&g_gl.geo_u, &g_gl.tex_u, &g_gl.tex_ext_u}) {
        const GLuint p = u == &g_gl.geo_u ? g_gl.geo_prog : (u == &g_gl.tex_u ? g_gl.tex_prog : g_gl.tex_ext_prog);
        if (!p) continue;
        p_glUseProgram(p);
        if (u->xoff >= 0) p_glUniform1f(u->xoff, static_cast<float>(xoff));
        if (u->xscale >= 0) p_glUniform1f(u->xscale, xscale);
        if (u->xcenter >= 0) p_glUniform1f(u->xcenter, xcenter);
    }
}

// The wide replay: every entry with a target, in queue order.
void flush_tail() {
    const i32 t = g_gl.out_scale;
    GLuint cur = 0;
    int prev = 0;
    bool any = false;
    for (i32 k = 0; k < s_hq_n; ++k) {
        const HiwEntry& e = s_hq[k];
        if (!e.wide_target) continue;
        if (static_cast<GLuint>(e.wide_target) != cur) {
            cur = static_cast<GLuint>(e.wide_target);
            p_glBindFramebuffer(GL_FRAMEBUFFER, cur);
            p_glViewport(0, 0, g_gl.wide_w * t, GL_VRAM_H * t);
            p_glEnable(GL_SCISSOR_TEST);
            set_window_uniforms(g_gl.shift_hi, 0, static_cast<float>(g_gl.wide_w) * 0.5f);
            prev = 0;
        }
        p_glScissor(e.sc_x * t, e.sc_y * t, e.sc_w * t, e.sc_h * t);
        set_wide_uniforms(e.xoff, e.xscale, e.xcenter);
        replay_entry(e, s_hq_v + e.voff, &prev);
        any = true;
    }
    if (any) set_wide_uniforms(0, 1.0f, 0.0f);
}

HiwEntry entry_of(const GlBatchOut& b) {
    HiwEntry e{};
    e.kind = b.kind;
    e.semi = static_cast<i8>(b.semi);
    e.set_mask = static_cast<u8>(b.mask ? 1 : 0);
    e.check_mask = static_cast<u8>(g_gl.mask_check ? 1 : 0);
    e.depth = static_cast<u8>(b.depth);
    e.prim = b.kind == GL_HQ_FLAT ? b.prim : GL_TRIANGLES;
    e.vram_tex = b.vram_tex;
    e.palette_tex = b.palette_tex;
    e.hd_tex = b.hd_tex;
    e.program = b.program;
    e.count = b.count;
    e.area_x1 = g_gl.area_x1;
    e.area_y1 = g_gl.area_y1;
    e.area_x2 = g_gl.area_x2;
    e.area_y2 = g_gl.area_y2;
    return e;
}

HiwEntry* enqueue_batch(const GlBatchOut& b) {
    HiwEntry* e = hiw_enqueue(b.kind, b.v, b.count, b.kind == GL_HQ_TEXTURED ? GL_TEX_FLOATS : GL_FLAT_FLOATS);
    if (!e) return nullptr;
    const i64 voff = e->voff;
    *e = entry_of(b);
    e->voff = voff;
    return e;
}

bool tile_reached(i32 ax1, i32 ay1, i32 ax2, i32 ay2) {
    if (ay1 > ay2) return false;
    for (int i = 0; i < s_hiw_n; ++i)
        if (s_hiw_t[i].x0 <= ax2 && ax1 < s_hiw_t[i].x1) return true;
    return false;
}

// Fills a new tile from the surface and from the tiles it overlaps, then
// rebuilds its mask stencil from the surface's alpha.
void fill_tile(const HiwTile& t) {
    const i32 s = g_gl.out_scale, h = g_gl.hr_scale;
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    p_glBlitFramebuffer(t.x0 * h, 0, t.x1 * h, GL_VRAM_H * h, 0, 0, (t.x1 - t.x0) * s, GL_VRAM_H * s,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    for (int i = 0; i < s_hiw_n; ++i) {
        const HiwTile& o = s_hiw_t[i];
        const i32 x0 = std::max(o.x0, t.x0), x1 = std::min(o.x1, t.x1);
        if (x0 >= x1) continue;
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, o.fbo);
        p_glBlitFramebuffer((x0 - o.x0) * s, 0, (x1 - o.x0) * s, GL_VRAM_H * s, (x0 - t.x0) * s, 0, (x1 - t.x0) * s,
                            GL_VRAM_H * s, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    rebuild_target_stencil_tiled(t.fbo, (t.x1 - t.x0) * s, GL_VRAM_H * s, 0, 0, (t.x1 - t.x0) * s, GL_VRAM_H * s);
}

const HiwTile* hiw_alloc_tile(i32 x0, i32 x1, u32 replace) {
    const i32 s = g_gl.out_scale;
    if (hiw_refused(s_hiw_t, s_hiw_n, x0, x1, replace, s, g_gl.gl_max_dim, g_gl.vram_budget)) return nullptr;
    const i32 w = (x1 - x0) * s, h = GL_VRAM_H * s;
    for (int i = 0; i < 64 && p_glGetError() != GL_NO_ERROR; ++i) {
    }
    HiwTile t{x0, x1, 0, 0, 0};
    t.tex = make_tex(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE);
    p_glGenRenderbuffers(1, &t.rb);
    p_glBindRenderbuffer(GL_RENDERBUFFER, t.rb);
    p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    p_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    bool ok = p_glGetError() == GL_NO_ERROR;
    if (ok) ok = make_fbo(&t.fbo, t.tex, t.rb) != 0;
    if (!ok) {
        delete_tile(t);
        if (!s_hiw_alloc_logged) {
            s_hiw_alloc_logged = 1;
            std::printf("corvane: GL high-resolution window %dx%d failed to allocate; that display presents at 1x\n",
                        w, h);
            std::fflush(stdout);
        }
        return nullptr;
    }
    fill_tile(t);
    int kept = 0;
    for (int i = 0; i < s_hiw_n; ++i) {
        if (replace & (1u << i)) delete_tile(s_hiw_t[i]);
        else s_hiw_t[kept++] = s_hiw_t[i];
    }
    s_hiw_n = kept;
    s_hiw_t[s_hiw_n++] = t;
    ++s_hiw_grows;
    std::printf("corvane: GL high-resolution window x=[%d,%d) at %dx: %dx%d (%llu MiB; %d tile%s)\n", x0, x1, s, w, h,
                static_cast<unsigned long long>(hiw_tile_cost(x0, x1, s) / k_mib), s_hiw_n, s_hiw_n == 1 ? "" : "s");
    std::fflush(stdout);
    return &s_hiw_t[s_hiw_n - 1];
}

template <typename T>
bool grow(T** p, i64* cap, i64 need, i64 first) {
    if (need <= *cap) return true;
    i64 n = *cap ? *cap : first;
    while (n < need) n *= 2;
    T* q = static_cast<T*>(std::realloc(*p, static_cast<size_t>(n) * sizeof(T)));
    if (!q) return false;
    *p = q;
    *cap = n;
    return true;
}
}  // namespace

u64 hiw_tile_cost(i32 x0, i32 x1, i32 scale) {
    return static_cast<u64>(x1 - x0) * 4096ull * static_cast<u64>(scale) * static_cast<u64>(scale);
}

int hiw_plan_attempts(const HiwTile* tiles, int n, i32 a0, i32 a1, HiwAttempt out[3]) {
    int k = 0;
    // (a) one tile over the union of everything.
    HiwAttempt all{a0, a1, 0};
    for (int i = 0; i < n; ++i) {
        all.x0 = std::min(all.x0, tiles[i].x0);
        all.x1 = std::max(all.x1, tiles[i].x1);
        all.replace |= 1u << i;
    }
    out[k++] = all;
    // (b) the overlapping tiles merged with the request, when some but not
    // all tiles overlap it.
    HiwAttempt part{a0, a1, 0};
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        if (tiles[i].x0 < a1 && a0 < tiles[i].x1) {
            part.x0 = std::min(part.x0, tiles[i].x0);
            part.x1 = std::max(part.x1, tiles[i].x1);
            part.replace |= 1u << i;
            ++hits;
        }
    }
    if (hits > 0 && hits < n) out[k++] = part;
    // (c) a separate tile beside the others.
    if (n > 0) out[k++] = HiwAttempt{a0, a1, 0};
    return k;
}

int hiw_refused(const HiwTile* tiles, int n, i32 x0, i32 x1, u32 replace, i32 scale, i32 max_dim, u64 budget) {
    u64 cost = hiw_tile_cost(x0, x1, scale);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (replace & (1u << i)) continue;
        ++kept;
        cost += hiw_tile_cost(tiles[i].x0, tiles[i].x1, scale);
    }
    if (kept > GL_HIW_MAX_TILES - 1) return 1;
    const i64 w = static_cast<i64>(x1 - x0) * scale, h = static_cast<i64>(GL_VRAM_H) * scale;
    if (max_dim > 0 && (w > max_dim || h > max_dim)) return 1;
    if (budget > 0 && cost > budget) return 1;
    return 0;
}

HiwEntry* hiw_enqueue(u8 kind, const float* v, i32 count, i32 floats_per_vertex) {
    i64 cap = s_hq_cap;
    if (!grow(&s_hq, &cap, static_cast<i64>(s_hq_n) + 1, k_first_entries)) return nullptr;
    s_hq_cap = static_cast<i32>(cap);
    const i64 nf = static_cast<i64>(count) * floats_per_vertex;
    if (!grow(&s_hq_v, &s_hq_vcap, s_hq_vn + nf, k_first_floats)) return nullptr;
    HiwEntry* e = &s_hq[s_hq_n++];
    *e = HiwEntry{};
    e->kind = kind;
    e->voff = s_hq_vn;
    e->count = count;
    std::memcpy(s_hq_v + s_hq_vn, v, static_cast<size_t>(nf) * sizeof(float));
    s_hq_vn += nf;
    e->check_mask = static_cast<u8>(g_gl.mask_check ? 1 : 0);
    e->area_x1 = g_gl.area_x1;
    e->area_y1 = g_gl.area_y1;
    e->area_x2 = g_gl.area_x2;
    e->area_y2 = g_gl.area_y2;
    e->prim = GL_TRIANGLES;
    return e;
}

void hiw_flush_queue() {
    if (s_hq_n == 0) return;
    if (g_gl.hiw && s_hiw_n > 0 && g_gl.raster_ok == 1) {
        const i32 s = g_gl.out_scale;
        for (int ti = 0; ti < s_hiw_n; ++ti) {
            const HiwTile& t = s_hiw_t[ti];
            bool bound = false;
            int prev = 0;
            for (i32 k = 0; k < s_hq_n; ++k) {
                const HiwEntry& e = s_hq[k];
                const i32 x0 = std::max(e.area_x1, t.x0), x1 = std::min(e.area_x2 + 1, t.x1);
                const i32 y0 = std::max(e.area_y1, 0), y1 = std::min(e.area_y2, GL_VRAM_H - 1);
                if (x0 >= x1 || y0 > y1) continue;
                if (!bound) {
                    bind_tile(t);
                    set_window_uniforms(g_gl.shift_hi, -t.x0, static_cast<float>(t.x1 - t.x0) * 0.5f);
                    bound = true;
                }
                p_glScissor((x0 - t.x0) * s, y0 * s, (x1 - x0) * s, (y1 - y0 + 1) * s);
                replay_entry(e, s_hq_v + e.voff, &prev);
            }
        }
    }
    if (g_gl.raster_ok == 1) {
        flush_tail();
        reset_after_replay();
    }
    s_hq_n = 0;
    s_hq_vn = 0;
    s_hq_wide = 0;
}

int hiw_wide_queue_on() {
    static int v = -1;
    if (v < 0) {
        const char* e = std::getenv("PSX_GL_WIDE_QUEUE");
        v = !(e && e[0] == '0');
    }
    return v;
}

void hiw_wide_set(HiwEntry* e, int gate) {
    ++s_hq_wide;
    e->wide_target = g_gl.wide_cur;
    e->xoff = wide_xoff();
    wide_stretch_values(gate, &e->xscale, &e->xcenter);
    const i32 y = std::max(e->area_y1, 0);
    const i32 h = std::max(std::min(e->area_y2 - y + 1, GL_VRAM_H - y), 0);
    if (g_gl.hiw) {
        e->sc_x = 0;
        e->sc_w = g_gl.wide_w;
    } else {
        e->sc_x = g_gl.view_pad_left;
        e->sc_w = std::max(g_gl.wide_w - g_gl.view_pad_left - g_gl.view_pad_right, 0);
    }
    e->sc_y = y;
    e->sc_h = h;
}

void hiw_draw_wide_now(const GlBatchOut& b) {
    // Batches queued for a target are drawn there before this one.
    if (s_hq_wide > 0) hiw_flush_queue();
    float xscale = 1.0f, xcenter = 0.0f;
    wide_stretch_values(b.gate, &xscale, &xcenter);
    const bool tex = b.kind == GL_HQ_TEXTURED;
    const bool ext = tex && b.program == g_gl.tex_ext_prog;
    const GLuint prog = tex ? (ext ? g_gl.tex_ext_prog : g_gl.tex_prog) : g_gl.geo_prog;
    const GlDrawUniforms& u = tex ? (ext ? g_gl.tex_ext_u : g_gl.tex_u) : g_gl.geo_u;
    wide_target_begin(prog, u, wide_xoff(), xscale, xcenter);
    if (wide_ablate() != 2) {
        const HiwEntry e = entry_of(b);
        int prev = 0;
        replay_entry(e, b.v, &prev);
    }
    wide_target_end(prog, u);
}

void hiw_after_batch(const GlBatchOut& b) {
    const int fpv = b.kind == GL_HQ_TEXTURED ? GL_TEX_FLOATS : GL_FLAT_FLOATS;
    const bool wide = wide_pass_needed(b.kind == GL_HQ_TEXTURED, b.gate, b.v, b.count, fpv) != 0;
    if (wide)
        wst_note_draw(static_cast<GLuint>(g_gl.wide_cur), b.v, b.count, fpv, wide_xoff(), 1.0f, 0.0f,
                      g_gl.mask_check);
    if (g_gl.hiw && s_hiw_n > 0) {
        if (wide && wide_ablate() == 0) {
            if (HiwEntry* e = enqueue_batch(b)) {
                hiw_wide_set(e, b.gate);
                return;
            }
            // The queue cannot grow: replay what it holds; this batch
            // stays at 1x in the tiles and goes to its target now.
            hiw_flush_queue();
            hiw_draw_wide_now(b);
            return;
        }
        if (wide) hiw_draw_wide_now(b);
        if (tile_reached(g_gl.area_x1, g_gl.area_y1, g_gl.area_x2, g_gl.area_y2) && !enqueue_batch(b))
            hiw_flush_queue();
        return;
    }
    if (wide && hiw_wide_queue_on() && !g_gl.hiw && wide_ablate() == 0 && !b.line_batch) {
        if (HiwEntry* e = enqueue_batch(b)) {
            hiw_wide_set(e, b.gate);
            return;
        }
        hiw_flush_queue();
    }
    if (wide) hiw_draw_wide_now(b);
}

void hiw_capture_size(i32 w, i32 h, int mode, i32* out_w, i32* out_h) {
    *out_w = w;
    *out_h = h;
    if (!g_gl.hiw || !g_gl.win) return;
    int W = 0, H = 0;
    if (!SDL_GetWindowSizeInPixels(g_gl.win, &W, &H)) return;
    const GlRect r = present_image_rect(W, H, mode != 0);
    if (r.w > 0 && r.h > 0 && static_cast<i64>(r.w) * r.h < static_cast<i64>(w) * h) {
        *out_w = r.w;
        *out_h = r.h;
    }
}

const HiwTile* hiw_ensure(i32 x0, i32 x1) {
    if (!g_gl.hiw || g_gl.raster_ok != 1) return nullptr;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, GL_VRAM_W);
    g_gl.hiw_last_x0 = x0;
    g_gl.hiw_last_x1 = x1;
    if (x0 >= x1) return nullptr;
    // A new tile starts from the surface: bring it up to date first.
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    hiw_flush_queue();
    const i32 a0 = x0 / k_align * k_align, a1 = (x1 + k_align - 1) / k_align * k_align;
    for (int i = 0; i < s_hiw_n; ++i)
        if (s_hiw_t[i].x0 <= x0 && s_hiw_t[i].x1 >= x1) return &s_hiw_t[i];
    HiwAttempt at[3];
    const int n = hiw_plan_attempts(s_hiw_t, s_hiw_n, a0, a1, at);
    for (int k = 0; k < n; ++k)
        if (const HiwTile* t = hiw_alloc_tile(at[k].x0, at[k].x1, at[k].replace)) return t;
    if (!s_hiw_refused_logged) {
        s_hiw_refused_logged = 1;
        std::printf("corvane: GL high-resolution window [%d,%d) at %dx does not fit beside %d tile%s (GPU limit %d, "
                    "%llu MiB budget); that display presents at 1x\n",
                    a0, a1, g_gl.out_scale, s_hiw_n, s_hiw_n == 1 ? "" : "s", g_gl.gl_max_dim,
                    static_cast<unsigned long long>(g_gl.vram_budget / k_mib));
        std::fflush(stdout);
    }
    return nullptr;
}

void hiw_clear_rect(i32 x, i32 y, i32 w, i32 h, float r, float g, float b) {
    if (w <= 0 || h <= 0 || s_hiw_n == 0 || g_gl.raster_ok != 1) return;
    hiw_flush_queue();
    const i32 s = g_gl.out_scale;
    for (int i = 0; i < s_hiw_n; ++i) {
        const HiwTile& t = s_hiw_t[i];
        const i32 x0 = std::max(x, t.x0), x1 = std::min(x + w, t.x1);
        if (x0 >= x1) continue;
        bind_tile(t);
        p_glScissor((x0 - t.x0) * s, y * s, (x1 - x0) * s, h * s);
        p_glClearColor(r, g, b, 0.0f);
        p_glClearStencil(0);
        p_glStencilMask(0xFF);
        p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    p_glDisable(GL_SCISSOR_TEST);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void hiw_refresh_rect(i32 x1, i32 y1, i32 x2, i32 y2) {
    if (s_hiw_n == 0 || g_gl.raster_ok != 1) return;
    const i32 s = g_gl.out_scale, h = g_gl.hr_scale;
    for (int i = 0; i < s_hiw_n; ++i) {
        const HiwTile& t = s_hiw_t[i];
        const i32 x0 = std::max(x1, t.x0), xe = std::min(x2 + 1, t.x1);
        if (x0 >= xe || y1 > y2) continue;
        p_glDisable(GL_SCISSOR_TEST);
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
        p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        p_glBlitFramebuffer(x0 * h, y1 * h, xe * h, (y2 + 1) * h, (x0 - t.x0) * s, y1 * s, (xe - t.x0) * s,
                            (y2 + 1) * s, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        rebuild_target_stencil_tiled(t.fbo, (t.x1 - t.x0) * s, GL_VRAM_H * s, (x0 - t.x0) * s, y1 * s, (xe - x0) * s,
                                     (y2 - y1 + 1) * s);
    }
}

int hiw_tile_count() { return s_hiw_n; }
const HiwTile* hiw_tile(int i) { return i >= 0 && i < s_hiw_n ? &s_hiw_t[i] : nullptr; }
int hiw_grows() { return s_hiw_grows; }
int hiw_queued() { return s_hq_n; }

void hiw_destroy() {
    for (int i = 0; i < s_hiw_n; ++i) delete_tile(s_hiw_t[i]);
    s_hiw_n = 0;
    s_hq_n = 0;
    s_hq_vn = 0;
    s_hq_wide = 0;
    s_hiw_refused_logged = 0;
    s_hiw_alloc_logged = 0;
}
