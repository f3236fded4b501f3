// The frame-generation driver on the render thread: the present step keeps
// each real frame, fits the camera motion to the frame before it and plans
// generated frames; the tick shows them one per display refresh and then
// the held real frame. Also the held frame's capture and show, the trips of
// the breaker and ceiling, the generation surface and the state restore.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/textures/hd_textures.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_fg_hud.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_state.h"


namespace {
constexpr u32 k_present_header = 80;
constexpr double k_budget_share = 0.85;
constexpr u64 k_recent_ns = 500000000ull;
constexpr int k_ceiling_max = 15;
constexpr double k_ceiling_period = 2.0;
constexpr i32 k_cold_surface = 2;

double guest_hz() {
    const double g = g_fg.guest_hz.load(std::memory_order_relaxed);
    return g > 1.0 ? g : 59.94;
}

void breaker_for_method() {
    const i32 m = g_fg.reproject.load(std::memory_order_relaxed);
    if (g_fg.brk_method == m + 1) return;
    if (m == 1) fg_breaker_init(&g_fg.brk, 0.1, 1.0, 1.0);
    else fg_breaker_init(&g_fg.brk, 0.5, 8.0, 2.0);
    g_fg.brk_method = m + 1;
}

void ensure_cost() {
    if (!g_fg.cost_ready) {
        fg_cost_init(&g_fg.cost, 2.0, 16.0);
        g_fg.cost_ready = true;
    }
    g_fg.cost.clamp = g_fg.reproject.load(std::memory_order_relaxed) == 1 ? 1 : 0;
}

bool recent(u64 now) { return g_fg.last_gen_ns != 0 && now - g_fg.last_gen_ns < k_recent_ns; }

void present_args(const u8* p, i32 a[8]) { std::memcpy(a, p + 11 * 4, 8 * sizeof(i32)); }

// Grows the placement and position arrays to three per primitive.
bool grow_work(u32 prims) {
    const u32 need = prims * 3 + 3;
    if (g_fg.verts_cap < need) {
        void* v = std::realloc(g_fg.verts, static_cast<size_t>(need) * sizeof(FgVertexPlace));
        if (!v) return false;
        g_fg.verts = static_cast<FgVertexPlace*>(v);
        g_fg.verts_cap = need;
    }
    if (g_fg.pos_cap < need) {
        void* x = std::realloc(g_fg.px, static_cast<size_t>(need) * sizeof(float));
        if (x) g_fg.px = static_cast<float*>(x);
        void* y = std::realloc(g_fg.py, static_cast<size_t>(need) * sizeof(float));
        if (y) g_fg.py = static_cast<float*>(y);
        if (!x || !y) return false;
        g_fg.pos_cap = need;
    }
    return true;
}

// The view that gathered the most points (the first on ties).
u32 busiest_view(const FgCamFit& f) {
    u32 best = 0;
    for (u32 v = 1; v < f.views; ++v)
        if (f.view[v].points > f.view[best].points) best = v;
    return best;
}

bool fit_pair(FgFrameRecord& older, FgFrameRecord& newer) {
    const u32 most = std::max(older.prims.count, newer.prims.count);
    if (!grow_work(most)) return false;
    FgCamParams prm;
    fg_cam_defaults(&prm);
    const u64 t0 = rt_now_ns();
    i32 ok;
    if (g_fg.reproject.load(std::memory_order_relaxed) == 1) {
        prm.min_inlier_share = 0.3f;
        prm.keep_partial = 1;
        prm.method = 1;
        ok = fg_cam_fit(&older.prims, &newer.prims, &prm, &g_fg.fit, g_fg.verts);
        g_fg.src_older = false;
    } else {
        // The older frame can only be redrawn where it was drawn: in the
        // newer frame's buffer (a double-buffered game alternates buffers).
        const bool same_origin = older.disp_x == newer.disp_x && older.disp_y == newer.disp_y;
        ok = same_origin ? fg_cam_fit(&newer.prims, &older.prims, &prm, &g_fg.fit, g_fg.verts) : 0;
        if (ok && g_fg.fit.view[busiest_view(g_fg.fit)].translation[2] > 0.0) {
            g_fg.src_older = true;
        } else {
            fg_cam_fit(&older.prims, &newer.prims, &prm, &g_fg.fit, g_fg.verts);
            g_fg.src_older = false;
        }
    }
    g_fg.last_match_ms = static_cast<double>(rt_now_ns() - t0) * 1e-6;
    return true;
}

void show_generated_frame(u64 now);

void surface_free() {
    if (g_fg.hr_fbo) p_glDeleteFramebuffers(1, &g_fg.hr_fbo);
    if (g_fg.hr_tex) p_glDeleteTextures(1, &g_fg.hr_tex);
    if (g_fg.hr_rb) p_glDeleteRenderbuffers(1, &g_fg.hr_rb);
    g_fg.hr_fbo = g_fg.hr_tex = g_fg.hr_rb = 0;
    g_fg.hr_S = 0;
}

void surface_warm(GLuint fbo) {
    p_glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    p_glDisable(GL_SCISSOR_TEST);
    p_glClearColor(0, 0, 0, 0);
    p_glClearStencil(0);
    p_glClearDepth(1.0);
    p_glStencilMask(0xFF);
    p_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    p_glFlush();
    ensure_cost();
    fg_cost_cold(&g_fg.cost, k_cold_surface);
}

// The state a generated frame must not disturb.
struct SavedState {
    i32 snapshot[FG_SNAPSHOT_WORDS];
    i32 wide_cur;
    i32 pc_valid, pq_valid, pz_valid, projected_uv_valid;
    DirtyRect cpu_dirty, pack_dirty, stencil_stale;
    i32 stencil_valid, gpu_dirty;
    u64 present_dirty[32];
    u64 scene_prims, scene_prims_tex;
    GLuint hr_fbo, hr_tex;
};

SavedState save_state() {
    SavedState s;
    fg_snapshot_take(s.snapshot);
    s.wide_cur = g_gl.wide_cur;
    s.pc_valid = g_gl.pc_valid, s.pq_valid = g_gl.pq_valid, s.pz_valid = g_gl.pz_valid;
    s.projected_uv_valid = g_gl.projected_uv_valid;
    s.cpu_dirty = g_gl.cpu_dirty, s.pack_dirty = g_gl.pack_dirty, s.stencil_stale = g_gl.stencil_stale;
    s.stencil_valid = g_gl.stencil_valid, s.gpu_dirty = g_gl.gpu_dirty;
    std::memcpy(s.present_dirty, g_gl.present_dirty, sizeof s.present_dirty);
    s.scene_prims = g_gl.scene_prims, s.scene_prims_tex = g_gl.scene_prims_tex;
    s.hr_fbo = g_gl.hr_fbo, s.hr_tex = g_gl.hr_tex;
    return s;
}

void restore_state(const SavedState& s) {
    g_gl.hr_fbo = s.hr_fbo, g_gl.hr_tex = s.hr_tex;
    fg_state_apply(s.snapshot, s.wide_cur);
    g_gl.pc_valid = s.pc_valid, g_gl.pq_valid = s.pq_valid, g_gl.pz_valid = s.pz_valid;
    g_gl.projected_uv_valid = s.projected_uv_valid;
    g_gl.cpu_dirty = s.cpu_dirty, g_gl.pack_dirty = s.pack_dirty, g_gl.stencil_stale = s.stencil_stale;
    g_gl.stencil_valid = s.stencil_valid, g_gl.gpu_dirty = s.gpu_dirty;
    std::memcpy(g_gl.present_dirty, s.present_dirty, sizeof s.present_dirty);
    g_gl.scene_prims = s.scene_prims, g_gl.scene_prims_tex = s.scene_prims_tex;
    g_gl.fg_drawing = 0;
}

void mark_stencil_stale(i32 y0, i32 y1) {
    DirtyRect& r = g_gl.stencil_stale;
    if (!r.valid) r = DirtyRect{0, y0, GL_VRAM_W - 1, y1 - 1, 1};
    else r = DirtyRect{0, std::min(r.y1, y0), GL_VRAM_W - 1, std::max(r.y2, y1 - 1), 1};
}

// Copies the strips the moved content uncovered at the views' edges from the real picture.
void fill_margins(const FgFrameRecord& newer, GLuint real_fbo, i32 S) {
    for (u32 v = 0; v < g_fg.fit.views && v < static_cast<u32>(FG_MAX_VIEWS); ++v) {
        const float* r = g_fg.fit.view[v].rect;
        const i32 x1 = std::max(static_cast<i32>(std::floor(r[0])) - 1, 0) + newer.disp_x;
        const i32 y1 = std::max(static_cast<i32>(std::floor(r[1])) - 1, 0) + newer.disp_y;
        const i32 x2 = std::min(static_cast<i32>(std::ceil(r[2])) + 1, newer.disp_w) + newer.disp_x;
        const i32 y2 = std::min(static_cast<i32>(std::ceil(r[3])) + 1, newer.disp_h) + newer.disp_y;
        const i32 vw = x2 - x1, vh = y2 - y1;
        if (vw <= 0 || vh <= 0) continue;
        const float* m = g_fg.margin.edge[v];
        auto strip = [](float margin, i32 limit) { return std::min(static_cast<i32>(std::ceil(margin)) + 1, limit); };
        if (m[0] > 0) {
            const i32 s = strip(m[0], vw);
            fg_blit2(real_fbo, g_fg.hr_fbo, x1 * S, y1 * S, x1 * S, y1 * S, s * S, vh * S);
        }
        if (m[2] > 0) {
            const i32 s = strip(m[2], vw);
            fg_blit2(real_fbo, g_fg.hr_fbo, (x2 - s) * S, y1 * S, (x2 - s) * S, y1 * S, s * S, vh * S);
        }
        if (m[1] > 0) {
            const i32 s = strip(m[1], vh);
            fg_blit2(real_fbo, g_fg.hr_fbo, x1 * S, y1 * S, x1 * S, y1 * S, vw * S, s * S);
        }
        if (m[3] > 0) {
            const i32 s = strip(m[3], vh);
            fg_blit2(real_fbo, g_fg.hr_fbo, x1 * S, (y2 - s) * S, x1 * S, (y2 - s) * S, vw * S, s * S);
        }
    }
}

// Makes one generated frame at the next phase; true when one was drawn and composed.
bool make_frame(double f) {
    if (g_fg.pa < 0 || g_fg.pb < 0) return false;
    FgFrameRecord& older = g_fg.l[g_fg.pa];
    FgFrameRecord& newer = g_fg.l[g_fg.pb];
    if (!older.valid || !newer.valid || g_gl.hiw || newer.wide) return false;
    GL_FLUSH_BOTH();
    flush_line_batch();
    flush_cpu_upload();
    hiw_flush_queue();
    if (!fg_surfaces_ensure(0)) return false;
    g_fg.last_phase = f;
    FgFrameRecord* src = g_fg.src_older ? &older : &newer;
    const FgFrameRecord* other = g_fg.src_older ? &newer : &older;
    if (g_fg.src_older) f = 1.0 - f;
    const i32 y0 = std::max(newer.disp_y, 0), y1 = std::min(newer.disp_y + newer.disp_h, GL_VRAM_H);
    const i32 sy0 = std::max(src->disp_y, 0), sy1 = std::min(src->disp_y + src->disp_h, GL_VRAM_H);
    if (src->disp_x != newer.disp_x || src->disp_w != newer.disp_w || y1 - y0 != sy1 - sy0 || y1 <= y0) return false;
    const SavedState saved = save_state();
    const i32 S = std::max(g_fg.hr_S, 1);
    // Background: the newer frame's rows of the high-resolution surface.
    fg_blit2(saved.hr_fbo, g_fg.hr_fbo, 0, y0 * S, 0, y0 * S, GL_VRAM_W * S, (y1 - y0) * S);
    g_gl.hr_fbo = g_fg.hr_fbo;
    g_gl.hr_tex = g_fg.hr_tex;
    mark_stencil_stale(y0, y1);
    g_gl.fg_drawing = 1;
    // The replayed draws are the recorded frame's own: they dump no textures.
    gpu_hd_textures_suppress_dumps(1);
    fg_replay(other, src, f, 0);
    GL_FLUSH_BOTH();
    flush_line_batch();
    gpu_hd_textures_suppress_dumps(0);
    fill_margins(newer, saved.hr_fbo, S);
    fg_compose(&newer, 0, 0, newer.present_arg1, newer.present_arg2);
    restore_state(saved);
    mark_stencil_stale(y0, y1);
    return true;
}

bool queries_usable() {
    if (g_fg.qok < 0) {
        g_fg.qok = p_glGenQueries && p_glBeginQuery && p_glEndQuery && p_glGetQueryObjectui64v && p_glGetQueryObjectiv
                       ? 1
                       : 0;
        if (g_fg.qok) p_glGenQueries(4, g_fg.q);
    }
    return g_fg.qok == 1;
}

// Cost samples of the generated frames whose GPU time is known.
void collect_costs() {
    if (g_fg.qok != 1) return;
    while (g_fg.qt != g_fg.qh) {
        const u32 slot = g_fg.qt % 4;
        GLint ready = 0;
        p_glGetQueryObjectiv(g_fg.q[slot], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) break;
        GLuint64 gpu = 0;
        p_glGetQueryObjectui64v(g_fg.q[slot], GL_QUERY_RESULT, &gpu);
        const u64 cpu = g_fg.q_cpu[slot];
        const double cost = static_cast<double>(std::max<u64>(cpu, gpu)) * 1e-9;
        ensure_cost();
        fg_cost_add(&g_fg.cost, cost, g_fg.fit_s);
        g_fg.cost_ema_pub.store(g_fg.cost.ema, std::memory_order_relaxed);
        g_fg.gen_cost_seq.fetch_add(1, std::memory_order_acq_rel);
        ++g_fg.gen_measured;
        g_fg.gen_cost_ns += static_cast<u64>(cost * 1e9);
        g_fg.gen_cost_seq.fetch_add(1, std::memory_order_acq_rel);
        g_fg.gen_gpu_ms = static_cast<double>(gpu) * 1e-6;
        g_fg.gen_cpu_ms = static_cast<double>(cpu) * 1e-6;
        ++g_fg.qt;
    }
}

void show_generated_frame(u64 now) {
    rthf_pause();
    ensure_cost();
    const bool timed = queries_usable() && g_fg.qh - g_fg.qt < 4;
    if (timed) p_glBeginQuery(GL_TIME_ELAPSED, g_fg.q[g_fg.qh % 4]);
    const u64 c0 = rt_now_ns();
    const bool made = make_frame(fg_clock_phase(now - g_fg.t0, g_fg.step_ns, g_fg.flip_ns));
    const u64 cpu = rt_now_ns() - c0;
    g_fg.gen_cpu_ms = static_cast<double>(cpu) * 1e-6;
    if (timed) {
        p_glEndQuery(GL_TIME_ELAPSED);
        g_fg.q_cpu[g_fg.qh % 4] = cpu;
        ++g_fg.qh;
    }
    if (made) {
        // The generated frame shows the host overlays of the real frame it leads to.
        gl_rth_overlays_from(g_fg.real_p_size ? g_fg.real_p : nullptr);
        g_fg.presenting = 1;
        gl_swap_with_osd();
        g_fg.presenting = 0;
        gl_rth_overlays_from(nullptr);
        g_fg.generated.fetch_add(1, std::memory_order_relaxed);
        g_fg.last_gen_ns = rt_now_ns();
    }
    rthf_resume();
}
}  // namespace

void fg_blit2(GLuint read_fbo, GLuint draw_fbo, i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
    gl_bind_fb_redirect(GL_DRAW_FRAMEBUFFER, draw_fbo);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl_bind_fb_redirect(GL_DRAW_FRAMEBUFFER, 0);
}

void fg_state_apply(const i32* s, i32 wide_cur) {
    GlRendererState& g = g_gl;
    i32* dst[FG_SNAPSHOT_WORDS] = {&g.semi_en, &g.semi_mode, &g.mask_set, &g.mask_check, &g.tw_mask_x, &g.tw_mask_y,
                                   &g.tw_off_x, &g.tw_off_y, &g.mod_r, &g.mod_g, &g.mod_b, &g.mod_raw, &g.area_x1,
                                   &g.area_y1, &g.area_x2, &g.area_y2, &g.off_x, &g.off_y, nullptr,
                                   &g.wide_cur_base, &g.view_enabled, &g.view_shift, &g.view_pad_left,
                                   &g.view_pad_right, nullptr, nullptr, nullptr};
    for (int i = 0; i < FG_SNAPSHOT_WORDS; ++i)
        if (dst[i]) *dst[i] = s[i];
    g.wide_cur = wide_cur;
    g.pc_valid = g.pq_valid = g.projected_uv_valid = g.pz_valid = 0;
}

int fg_surfaces_ensure(int) {
    const i32 S = std::max(g_gl.hr_alloc, 1);
    if (g_fg.hr_S == S && g_fg.hr_fbo) return 1;
    surface_free();
    p_glGenTextures(1, &g_fg.hr_tex);
    p_glBindTexture(GL_TEXTURE_2D, g_fg.hr_tex);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GL_VRAM_W * S, GL_VRAM_H * S, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glGenRenderbuffers(1, &g_fg.hr_rb);
    p_glBindRenderbuffer(GL_RENDERBUFFER, g_fg.hr_rb);
    p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GL_VRAM_W * S, GL_VRAM_H * S);
    p_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    p_glGenFramebuffers(1, &g_fg.hr_fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_fg.hr_fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_fg.hr_tex, 0);
    p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g_fg.hr_rb);
    const GLenum status = p_glCheckFramebufferStatus(GL_FRAMEBUFFER);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        surface_free();
        return 0;
    }
    g_fg.hr_S = S;
    surface_warm(g_fg.hr_fbo);
    return 1;
}

void fg_free_surfaces() {
    surface_free();
    if (g_fg.qok == 1) p_glDeleteQueries(4, g_fg.q);
    g_fg.qok = -1;
    g_fg.qh = g_fg.qt = 0;
    if (g_fg.real_fbo) p_glDeleteFramebuffers(1, &g_fg.real_fbo);
    if (g_fg.real_tex) p_glDeleteTextures(1, &g_fg.real_tex);
    g_fg.real_fbo = g_fg.real_tex = 0;
    g_fg.real_w = g_fg.real_h = 0;
    g_fg.real_kept = 0;
}

void fg_capture_drawable() {
    i32 w = 0, h = 0;
    if (!g_gl.win || !SDL_GetWindowSizeInPixels(g_gl.win, &w, &h) || w <= 0 || h <= 0) return;
    if (!g_fg.real_fbo || w != g_fg.real_w || h != g_fg.real_h) {
        if (!g_fg.real_tex) p_glGenTextures(1, &g_fg.real_tex);
        p_glBindTexture(GL_TEXTURE_2D, g_fg.real_tex);
        p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (!g_fg.real_fbo) p_glGenFramebuffers(1, &g_fg.real_fbo);
        p_glBindFramebuffer(GL_FRAMEBUFFER, g_fg.real_fbo);
        p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_fg.real_tex, 0);
        p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g_fg.real_w = w;
        g_fg.real_h = h;
    }
    // The window's image: the default framebuffer (or the present thread's slot).
    gl_bind_fb_redirect(GL_READ_FRAMEBUFFER, 0);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_fg.real_fbo);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    g_fg.real_kept = 1;
}

void fg_present_real() {
    g_fg.pending = false;
    if (g_fg.real_kept != 1) return;
    g_fg.real_kept = 0;
    i32 W = 0, H = 0;
    if (g_gl.win) SDL_GetWindowSizeInPixels(g_gl.win, &W, &H);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_fg.real_fbo);
    gl_bind_fb_redirect(GL_DRAW_FRAMEBUFFER, 0);
    p_glDisable(GL_SCISSOR_TEST);
    if (W != g_fg.real_w || H != g_fg.real_h) {
        p_glViewport(0, 0, W, H);
        p_glClearColor(0, 0, 0, 1);
        p_glClear(GL_COLOR_BUFFER_BIT);
    }
    p_glBlitFramebuffer(0, 0, g_fg.real_w, g_fg.real_h, 0, 0, g_fg.real_w, g_fg.real_h, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl_present_screenshots_now();
    gl_swap_now();
    g_fg.real_presents.fetch_add(1, std::memory_order_relaxed);
    g_fg.due = fg_next_due(g_fg.due, rt_now_ns(), g_fg.step_ns);
}

void fg_trip(const char* reason) {
    breaker_for_method();
    if (reason[0] == 'g') ++g_fg.trip_late;
    else ++g_fg.trip_bp;
    const double now = static_cast<double>(rt_now_ns()) * 1e-9;
    fg_breaker_trip(&g_fg.brk, now, reason);
    if (!g_fg.ceil_ready) {
        fg_ceiling_init(&g_fg.ceil, k_ceiling_max, k_ceiling_period);
        g_fg.ceil_ready = true;
    }
    fg_ceiling_trip(&g_fg.ceil, g_fg.pending ? g_fg.n : g_fg.last_n, now);
}

void fg_context_lost() {
    if (!g_fg.on.load(std::memory_order_relaxed)) return;
    if (g_fg.pending) {
        if (g_fg.k <= g_fg.n) ++g_fg.flushed;
        fg_present_real();
    }
    g_fg.broken = true;
}

void fg_guest_frame() {
    const double hz = g_fg.guest_hz.load(std::memory_order_relaxed);
    if (!g_fg.on.load(std::memory_order_relaxed) || hz <= 1.0) return;
    const double now = static_cast<double>(rt_now_ns()) * 1e-9;
    if (fg_pace_note(&g_fg.pace, now, 1.0 / hz, 2.0 / hz)) g_fg.late.store(1, std::memory_order_relaxed);
}

void fg_on_present(const RtCommand* cmd, const u8* p) {
    const u64 t_begin = rt_now_ns();
    if (cmd->payload_size < k_present_header) return;
    i32 a[8];
    present_args(p, a);
    const bool wide = cmd->opcode == 32;
    i32 x = a[0], y = a[1], w = a[2], h = a[3];
    if (wide) {
        w = g_gl.wide_w - 2 * g_gl.wide_off;
        if (w < 1) w = 320;
        h = a[2];
    }
    const bool stale = gl_rth_present_is_stale() != 0;
    if (g_fg.broken) {
        g_fg.broken = false;
        for (int i = 0; i < FG_RECORDS; ++i)
            if (i != g_fg.cur) g_fg.l[i].valid = 0;
        g_fg.have_last = false;
        g_fg.partial = 1;
    }
    fg_note_display(x, y, w, h);
    if (g_fg.have_last && g_fg.last_dx == x) {
        ++g_fg.vblanks;
        if (g_fg.last_dy == y) {
            ++g_fg.dups;
            if (!g_fg.pending) gl_rth_present_normally(cmd, p);
            return;
        }
    } else {
        ++g_fg.vblanks;
    }
    // A flip.
    if (g_fg.pending) {
        if (g_fg.k <= g_fg.n) ++g_fg.flushed;
        fg_present_real();
    }
    ++g_fg.flips;
    g_fg.flip_vb = g_fg.have_last ? std::min(g_fg.vblanks, 4) : 1;
    g_fg.vblanks = 0;
    g_fg.last_dx = x;
    g_fg.last_dy = y;
    g_fg.have_last = true;
    if (g_fg.cur_buf >= 0 && g_fg.buf[g_fg.cur_buf][0] == x && g_fg.buf[g_fg.cur_buf][1] == y) {
        fg_rotate();
        // The frame ends with its present: the next draw into a known buffer
        // starts the next one instead of closing an empty record.
        g_fg.cur_buf = -1;
    }
    bool mine = false;
    if (g_fg.newer >= 0) {
        FgFrameRecord& n = g_fg.l[g_fg.newer];
        if (!n.valid || (n.disp_x == x && n.disp_y == y)) {
            n.wide = wide ? 1 : 0;
            n.present_arg1 = wide ? a[3] : a[4];
            n.present_arg2 = wide ? 0 : a[5];
            mine = true;
        } else {
            std::snprintf(g_fg.noplan_why, sizeof g_fg.noplan_why, "newer list is another buffer");
        }
    }
    const u64 now = rt_now_ns();
    const bool was_recent = recent(now);
    const i32 method = g_fg.reproject.load(std::memory_order_relaxed);
    if (g_fg.late.exchange(0)) {
        if (!was_recent || (method == 1 && g_fg.gen_cpu_ms < 3.0)) ++g_fg.ignored_late;
        else fg_trip("guest late");
    }
    if (const char* why = g_fg.hold_reason.exchange(nullptr)) g_fg.hold_why = why;
    RtStats st;
    rt_get_stats(&st);
    g_fg.bp_seen = rt_backpressure_events();
    const u64 total = st.frame_wait_ns + st.ring_full_wait_ns;
    const u64 wait = total >= g_fg.bp_ns_seen ? total - g_fg.bp_ns_seen : 0;
    g_fg.bp_ns_seen = total;
    if (static_cast<double>(wait) * 1e-9 > g_fg.flip_vb * 0.25 / guest_hz()) {
        if (was_recent) fg_trip("queue backed up");
        else ++g_fg.ignored_bp;
    } else if (wait > 0) {
        ++g_fg.ignored_bp;
    }
    if (was_recent && stale) {
        ++g_fg.trip_behind;
        if (!g_fg.ceil_ready) {
            fg_ceiling_init(&g_fg.ceil, k_ceiling_max, k_ceiling_period);
            g_fg.ceil_ready = true;
        }
        fg_ceiling_trip(&g_fg.ceil, g_fg.pending ? g_fg.n : g_fg.last_n, static_cast<double>(now) * 1e-9);
    }
    breaker_for_method();
    const double interval = g_fg.flip_vb / guest_hz();
    const double refresh = g_fg.refresh_hz.load(std::memory_order_relaxed);
    const i32 slots = fg_slots(interval, refresh);
    g_fg.last_slots = slots;
    const double used = g_fg.flip_vb * rthf_real_mean_s(0) + gl_swap_mean_s();
    g_fg.fit_s = k_budget_share * interval - used - gl_swap_mean_s();
    collect_costs();
    if (!mine) {
        gl_rth_present_normally(cmd, p);
        return;
    }
    FgFrameRecord& newer = g_fg.l[g_fg.newer];
    if (g_fg.older < 0 || !g_fg.l[g_fg.older].valid || !newer.valid) {
        std::snprintf(g_fg.noplan_why, sizeof g_fg.noplan_why, "%s",
                      g_fg.older < 0 || !g_fg.l[g_fg.older].valid ? "older list invalid" : "newer list invalid");
        gl_rth_present_normally(cmd, p);
        return;
    }
    FgFrameRecord& older = g_fg.l[g_fg.older];
    if (older.disp_w == newer.disp_w && older.disp_h == newer.disp_h) {
        const char* why = older.wide_w != newer.wide_w ? "wide width changed" : older.scale < 1 ? "no scale" : "";
        std::snprintf(g_fg.noplan_why, sizeof g_fg.noplan_why, "%s", why);
    } else {
        std::snprintf(g_fg.noplan_why, sizeof g_fg.noplan_why, "display size changed %dx%d@%d,%d -> %dx%d@%d,%d",
                      older.disp_w, older.disp_h, older.disp_x, older.disp_y, newer.disp_w, newer.disp_h,
                      newer.disp_x, newer.disp_y);
        gl_rth_present_normally(cmd, p);
        return;
    }
    if (older.disp_h != newer.disp_h || older.wide_w != newer.wide_w || older.scale <= 0) {
        gl_rth_present_normally(cmd, p);
        return;
    }
    if (!g_gl.hiw) fg_surfaces_ensure(newer.wide);
    i32 n = 0;
    const double now_s = static_cast<double>(now) * 1e-9;
    if (g_fg.force) {
        n = slots < 3 ? 1 : slots - 1;
    } else {
        const bool open = fg_breaker_open(&g_fg.brk, now_s);
        const bool held = now < g_fg.hold_until.load(std::memory_order_relaxed);
        if (open && !held && !stale) {
            ensure_cost();
            const double est = fg_cost_estimate(&g_fg.cost, now_s, g_fg.fit_s);
            g_fg.cost_ema_pub.store(g_fg.cost.ema, std::memory_order_relaxed);
            const double cost = est > 0.0 ? est + gl_swap_mean_s() : 0.0;
            if (!g_fg.ceil_ready) {
                fg_ceiling_init(&g_fg.ceil, k_ceiling_max, k_ceiling_period);
                g_fg.ceil_ready = true;
            }
            n = fg_plan(interval, fg_plan_hz(interval, refresh), used, cost, k_budget_share,
                        fg_ceiling_get(&g_fg.ceil, now_s));
        }
        if (n == 0) {
            ++g_fg.skipped_plan;
            if (!open) ++g_fg.np_brk;
            else if (stale) ++g_fg.np_stale;
            else if (held) ++g_fg.np_held;
            else ++g_fg.np_room;
            g_fg.last_n = 0;
            gl_rth_present_normally(cmd, p);
            return;
        }
    }
    g_fg.last_n = n;
    if (!fit_pair(older, newer)) {
        gl_rth_present_normally(cmd, p);
        return;
    }
    if (g_fg.fit.ok) {
        FgFrameRecord& src = g_fg.src_older ? older : newer;
        fg_cam_place(&src.prims, &g_fg.fit, g_fg.verts, 1.0 / (n + 1), g_fg.px, g_fg.py, nullptr);
        if (g_fg.fit.clamped > 0) {
            g_fg.fit.ok = 0;
            g_fg.fit.reason = "camera passes through geometry";
        }
    }
    if (!g_fg.fit.ok && !g_fg.force) {
        ++g_fg.rejected;
        g_fg.reject_why = g_fg.fit.reason;
        gl_rth_present_normally(cmd, p);
        return;
    }
    // Keep the real frame: its present is composed into the held framebuffer instead of the window.
    if (g_fg.real_p_cap < cmd->payload_size) {
        void* m = std::realloc(g_fg.real_p, cmd->payload_size);
        if (!m) {
            gl_rth_present_normally(cmd, p);
            return;
        }
        g_fg.real_p = static_cast<u8*>(m);
        g_fg.real_p_cap = cmd->payload_size;
    }
    std::memcpy(g_fg.real_p, p, cmd->payload_size);
    g_fg.real_p_size = cmd->payload_size;
    g_fg.real_op = cmd->opcode;
    g_fg.real_kept = 0;
    g_fg.capture_real = 1;
    gl_rth_present_replay(cmd, p);
    g_fg.capture_real = 0;
    if (!g_fg.real_kept) {
        // Nothing was captured (the present was refused): show it the ordinary way.
        gl_rth_present_normally(cmd, p);
        return;
    }
    g_fg.pa = g_fg.older;
    g_fg.pb = g_fg.newer;
    g_fg.n = n;
    g_fg.k = 1;
    g_fg.t0 = t_begin;
    g_fg.flip_ns = static_cast<u64>(interval * 1e9);
    g_fg.step_ns = static_cast<u64>(fg_step_s(interval, refresh, n) * 1e9);
    if (!(g_fg.t0 <= g_fg.due && g_fg.due <= g_fg.t0 + g_fg.step_ns)) g_fg.due = g_fg.t0;
    g_fg.pending = true;
    g_fg.bp_seen = rt_backpressure_events();
    const u64 wake = fg_tick(nullptr, rt_now_ns());
    if (wake) rt_tick_at(wake);
}

u64 fg_tick(void*, u64 now) {
    if (!g_fg.pending) return 0;
    const u64 events = rt_backpressure_events();
    const bool fresh_event = events != g_fg.bp_seen;
    const bool go = g_fg.force || (rt_frames_ahead() <= 0 && !fresh_event);
    if (!go) {
        if (!fresh_event && rt_frames_ahead() >= 2 && recent(now)) {
            ++g_fg.trip_behind;
            if (g_fg.ceil_ready) fg_ceiling_trip(&g_fg.ceil, g_fg.n, static_cast<double>(now) * 1e-9);
        }
        if (g_fg.k <= g_fg.n) {
            if (fresh_event) ++g_fg.end_bp;
            else ++g_fg.end_ahead;
            ++g_fg.flushed;
        }
        g_fg.bp_seen = events;
        fg_present_real();
        return 0;
    }
    if (now < g_fg.due) return g_fg.due;
    if (g_fg.k > g_fg.n) {
        fg_present_real();
        return 0;
    }
    if (fg_clock_phase(now - g_fg.t0, g_fg.step_ns, g_fg.flip_ns) == 0.0) {
        ++g_fg.flushed;
        ++g_fg.end_phase;
        fg_present_real();
        return 0;
    }
    show_generated_frame(now);
    ++g_fg.k;
    g_fg.due = fg_next_due(g_fg.due, rt_now_ns(), g_fg.step_ns);
    return g_fg.due;
}
