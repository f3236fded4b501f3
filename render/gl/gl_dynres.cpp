// Dynamic-resolution steps of the high-resolution surface: drain, a 1x copy
// of the whole surface, full-quality copies of the displayed and drawing
// areas, a new surface at the new scale reseeded from the 1x copy with the
// kept areas resampled back, and every scale-dependent state updated.
#include "render/gl/gl_dynres.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_ring.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_shaders.h"
#include "render/gl/gl_state.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr int k_max_keep = 2;

i32 s_dyn_on;
i32 s_alloc_scale;  // the ceiling; 0 while off
i32 s_dyn_pending;
int s_dyn_timing = -1;
GLuint s_tl_prog, s_seed_prog, s_rs_prog;
GLuint s_tl_tex, s_tl_fbo;
GLuint s_keep_tex, s_keep_fbo;
i32 s_keep_w, s_keep_h;
DynresStats s_stats;
std::atomic<u8> s_stats_lock{0};
// The display description a recorded step carries, valid while it runs.
bool s_rec_display_valid;
GpuDisplayInfo s_rec_display;

const char* const k_fs_to_1x = R"(#version 330
uniform sampler2D u_hr;
uniform int u_s;
out vec4 o;
void main() { o = texelFetch(u_hr, ivec2(gl_FragCoord.xy) * u_s, 0); }
)";
const char* const k_fs_seed = R"(#version 330
uniform sampler2D u_src;
uniform int u_s;
out vec4 o;
void main() { o = texelFetch(u_src, ivec2(gl_FragCoord.xy) / u_s, 0); }
)";
const char* const k_fs_resample = R"(#version 330
uniform sampler2D u_src;
uniform int u_old, u_new;
uniform ivec2 u_off, u_src_off;
out vec4 o;
void main() {
    ivec2 d = ivec2(gl_FragCoord.xy) - u_off;
    ivec2 b = d / u_new;
    ivec2 r = d - b * u_new;
    o = texelFetch(u_src, u_src_off + b * u_old + (r * u_old) / u_new, 0);
}
)";

void lock_stats() {
    while (s_stats_lock.exchange(1, std::memory_order_acquire)) {
    }
}
void unlock_stats() { s_stats_lock.store(0, std::memory_order_release); }

double ms_since(u64 t0) {
    return static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
           static_cast<double>(std::max<u64>(SDL_GetPerformanceFrequency(), 1));
}

int dyn_resources() {
    if (!s_tl_prog) s_tl_prog = build_program_ex(k_gl_vs_fullscreen, k_fs_to_1x, 0);
    if (!s_seed_prog) s_seed_prog = build_program_ex(k_gl_vs_fullscreen, k_fs_seed, 0);
    if (!s_rs_prog) s_rs_prog = build_program_ex(k_gl_vs_fullscreen, k_fs_resample, 0);
    if (!s_tl_prog || !s_seed_prog || !s_rs_prog) return 0;
    if (!s_tl_fbo) {
        s_tl_tex = make_tex(GL_RGBA8, GL_VRAM_W, GL_VRAM_H, GL_RGBA, GL_UNSIGNED_BYTE);
        if (!make_fbo(&s_tl_fbo, s_tl_tex, 0)) {
            std::printf("corvane: GL FBO incomplete (0x%X)\n", g_gl.last_fbo_status);
            p_glDeleteTextures(1, &s_tl_tex);
            s_tl_tex = 0;
            s_tl_fbo = 0;
            return 0;
        }
        p_glBindFramebuffer(GL_FRAMEBUFFER, s_tl_fbo);
        p_glClearColor(0, 0, 0, 0);
        p_glClear(GL_COLOR_BUFFER_BIT);
        p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return 1;
}

void full_draw_state(i32 x, i32 y, i32 w, i32 h) {
    p_glDisable(GL_SCISSOR_TEST);
    p_glDisable(GL_BLEND);
    p_glDisable(GL_STENCIL_TEST);
    p_glDisable(GL_DEPTH_TEST);
    p_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p_glViewport(x, y, w, h);
}

void draw_with(GLuint prog, GLuint tex) {
    p_glUseProgram(prog);
    p_glActiveTexture(GL_TEXTURE0);
    p_glBindTexture(GL_TEXTURE_2D, tex);
    p_glBindVertexArray(g_gl.empty_vao);
    p_glDrawArrays(GL_TRIANGLES, 0, 3);
    p_glBindVertexArray(0);
    p_glUseProgram(0);
}

void rescale_rect(GLuint src, i32 sx, i32 sy, i32 old_s, GLuint dst_fbo, i32 x, i32 y, i32 w, i32 h, i32 new_s) {
    p_glBindFramebuffer(GL_FRAMEBUFFER, dst_fbo);
    full_draw_state(x * new_s, y * new_s, w * new_s, h * new_s);
    p_glUseProgram(s_rs_prog);
    p_glUniform1i(p_glGetUniformLocation(s_rs_prog, "u_src"), 0);
    p_glUniform1i(p_glGetUniformLocation(s_rs_prog, "u_old"), old_s);
    p_glUniform1i(p_glGetUniformLocation(s_rs_prog, "u_new"), new_s);
    p_glUniform2i(p_glGetUniformLocation(s_rs_prog, "u_off"), x * new_s, y * new_s);
    p_glUniform2i(p_glGetUniformLocation(s_rs_prog, "u_src_off"), sx, sy);
    draw_with(s_rs_prog, src);
}

struct Area {
    i32 x, y, w, h;
};

bool clip(Area* a) {
    if (a->x < 0) a->w += a->x, a->x = 0;
    if (a->y < 0) a->h += a->y, a->y = 0;
    a->w = std::min(a->w, GL_VRAM_W - a->x);
    a->h = std::min(a->h, GL_VRAM_H - a->y);
    return a->w > 0 && a->h > 0;
}

bool inside(const Area& a, const Area& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

void set_shift_uniforms() {
    g_gl.shift_hr = gl_shift_for(g_gl.hr_scale);
    for (GLuint prog : {g_gl.geo_prog, g_gl.tex_prog, g_gl.tex_ext_prog, g_gl.blit_prog}) {
        if (!prog) continue;
        p_glUseProgram(prog);
        const GLint loc = p_glGetUniformLocation(prog, "u_shift");
        if (loc >= 0) p_glUniform1f(loc, g_gl.shift_hr);
    }
    p_glUseProgram(0);
}

void refuse() {
    lock_stats();
    ++s_stats.refused;
    unlock_stats();
}
}  // namespace

int gl_renderer_set_dynamic_resolution(int on) {
    if (g_gl.ctx) gl_rth_acquire("set_dynamic_resolution");
    s_dyn_on = on ? 1 : 0;
    if (!g_gl.ctx || g_gl.raster_ok != 1) return s_dyn_on;
    if (s_dyn_on) {
        if (s_alloc_scale || g_gl.hiw || g_gl.cpu_auth_dual || g_gl.out_scale < 2) return s_alloc_scale;
        if (!dyn_resources()) return 0;
        s_alloc_scale = g_gl.out_scale;
        return s_alloc_scale;
    }
    if (s_alloc_scale) s_dyn_pending = s_alloc_scale;
    return s_alloc_scale;
}

void gl_dynres_context_up() {
    if (!__atomic_load_n(&s_dyn_on, __ATOMIC_RELAXED)) return;
    const i32 scale = g_gl.out_scale;
    s_dyn_on = 0;
    if (gl_renderer_set_dynamic_resolution(1) > 0)
        std::printf("corvane: GL dynamic resolution: levels 1x..%dx (surfaces allocated at the level, ceiling %dx)\n",
                    s_alloc_scale, s_alloc_scale);
    else
        std::printf("corvane: GL dynamic resolution unavailable (step resources failed); the scale stays %dx\n", scale);
    std::fflush(stdout);
}

int gl_renderer_dynamic_resolution_ceiling() { return s_dyn_on && g_gl.raster_ok == 1 ? s_alloc_scale : 0; }

int gl_renderer_request_internal_scale(int level) {
    if (!s_alloc_scale || g_gl.raster_ok != 1) return 0;
    level = std::clamp(level, 1, s_alloc_scale);
    if (dyn_record_step(level)) return 1;
    s_dyn_pending = level == g_gl.out_scale ? 0 : level;
    return 1;
}

int gl_renderer_step_internal_scale_now(int level) {
    if (!s_alloc_scale || g_gl.raster_ok != 1) return 0;
    level = std::clamp(level, 1, s_alloc_scale);
    if (dyn_record_step(level)) return 1;
    gl_rth_acquire("dyn_step");
    s_dyn_pending = 0;
    return dyn_apply(level) && g_gl.out_scale == level ? 1 : 0;
}

void dyn_apply_recorded(int level, int disabled, i32 x, i32 y, i32 w, i32 h) {
    s_rec_display = GpuDisplayInfo{};
    s_rec_display.disabled = disabled;
    s_rec_display.display_x = x;
    s_rec_display.display_y = y;
    s_rec_display.width = w;
    s_rec_display.height = h;
    s_rec_display_valid = true;
    dyn_apply(level);
    s_rec_display_valid = false;
}

void dyn_apply_pending() {
    if (!s_dyn_pending) return;
    const i32 level = s_dyn_pending;
    s_dyn_pending = 0;
    dyn_apply(level);
}

int dyn_apply(int level) {
    if (!s_alloc_scale || g_gl.raster_ok != 1 || !g_gl.ctx || g_gl.hiw) {
        refuse();
        return 0;
    }
    level = std::clamp(level, 1, s_alloc_scale);
    const i32 old_s = g_gl.hr_scale;
    if (level == old_s) return 1;
    if (g_gl.pass_active) {
        s_dyn_pending = level;
        lock_stats();
        ++s_stats.deferred;
        unlock_stats();
        return 0;
    }
    if (s_dyn_timing < 0) {
        const char* v = std::getenv("PSX_DYNRES_TIMING");
        s_dyn_timing = v && *v && *v != '0' ? 1 : 0;
    }
    const u64 t0 = SDL_GetPerformanceCounter();
    GL_FLUSH_BOTH();
    hiw_flush_queue();
    flush_cpu_upload();
    pack_flush();
    if (s_dyn_timing) p_glFinish();
    const double drain_ms = ms_since(t0);
    const u64 t1 = SDL_GetPerformanceCounter();
    // The whole surface at 1x.
    p_glBindFramebuffer(GL_FRAMEBUFFER, s_tl_fbo);
    full_draw_state(0, 0, GL_VRAM_W, GL_VRAM_H);
    p_glUseProgram(s_tl_prog);
    p_glUniform1i(p_glGetUniformLocation(s_tl_prog, "u_hr"), 0);
    p_glUniform1i(p_glGetUniformLocation(s_tl_prog, "u_s"), old_s);
    draw_with(s_tl_prog, g_gl.hr_tex);
    // The displayed and drawing areas at full quality.
    Area keep[k_max_keep];
    int kept = 0;
    // On the render thread the display described when the step was
    // recorded stands in for the GPU's present one.
    GpuDisplayInfo d{};
    bool described = true;
    if (s_rec_display_valid) d = s_rec_display;
    else if (rt_on_render_thread()) described = false;
    else gpu_get_display_info(&d);
    const bool has_display = described && !rth_record_mode_peek() && !d.disabled && d.width > 0 && d.height > 0;
    Area disp{d.display_x, d.display_y, d.width, d.height};
    if (has_display && clip(&disp)) keep[kept++] = disp;
    Area area{g_gl.area_x1, g_gl.area_y1, g_gl.area_x2 - g_gl.area_x1 + 1, g_gl.area_y2 - g_gl.area_y1 + 1};
    if (g_gl.area_x2 >= g_gl.area_x1 && g_gl.area_y2 >= g_gl.area_y1 && clip(&area) &&
        !(kept && inside(area, keep[0])))
        keep[kept++] = area;
    i32 need_w = 0, need_h = 0;
    for (int i = 0; i < kept; ++i) {
        need_w += keep[i].w * old_s;
        need_h = std::max(need_h, keep[i].h * old_s);
    }
    if (g_gl.gl_max_dim > 0 && (need_w > g_gl.gl_max_dim || need_h > g_gl.gl_max_dim)) kept = 0;
    if (kept && (need_w > s_keep_w || need_h > s_keep_h)) {
        if (s_keep_tex) p_glDeleteTextures(1, &s_keep_tex);
        if (s_keep_fbo) p_glDeleteFramebuffers(1, &s_keep_fbo);
        s_keep_fbo = 0;
        s_keep_tex = make_tex(GL_RGBA8, need_w, need_h, GL_RGBA, GL_UNSIGNED_BYTE);
        if (s_keep_tex && make_fbo(&s_keep_fbo, s_keep_tex, 0)) {
            s_keep_w = need_w;
            s_keep_h = need_h;
        } else {
            s_keep_w = s_keep_h = 0;
            kept = 0;
        }
    }
    i32 sx = 0;
    for (int i = 0; i < kept; ++i) {
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
        p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s_keep_fbo);
        p_glBlitFramebuffer(keep[i].x * old_s, keep[i].y * old_s, (keep[i].x + keep[i].w) * old_s,
                            (keep[i].y + keep[i].h) * old_s, sx, 0, sx + keep[i].w * old_s, keep[i].h * old_s,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        sx += keep[i].w * old_s;
    }
    // A new surface at the new scale, or the larger old one when a smaller cannot be made.
    const GLuint old_tex = g_gl.hr_tex, old_rb = g_gl.hr_rb, old_fbo = g_gl.hr_fbo;
    const GLuint old_scratch_tex = g_gl.scratch_tex, old_scratch_fbo = g_gl.scratch_fbo;
    const i32 old_scratch_w = g_gl.scratch_w, old_scratch_h = g_gl.scratch_h, old_alloc = g_gl.hr_alloc;
    g_gl.hr_tex = g_gl.hr_rb = g_gl.hr_fbo = g_gl.scratch_tex = g_gl.scratch_fbo = 0;
    bool reused = false;
    if (gl_resources_alloc_surface(level)) {
        p_glDeleteTextures(1, &old_tex);
        p_glDeleteRenderbuffers(1, &old_rb);
        p_glDeleteFramebuffers(1, &old_fbo);
        p_glDeleteTextures(1, &old_scratch_tex);
        p_glDeleteFramebuffers(1, &old_scratch_fbo);
        g_gl.hr_alloc = level;
        lock_stats();
        ++s_stats.surface_reallocs;
        unlock_stats();
    } else {
        g_gl.hr_tex = old_tex;
        g_gl.hr_rb = old_rb;
        g_gl.hr_fbo = old_fbo;
        g_gl.scratch_tex = old_scratch_tex;
        g_gl.scratch_fbo = old_scratch_fbo;
        g_gl.scratch_w = old_scratch_w;
        g_gl.scratch_h = old_scratch_h;
        if (old_alloc < level) {
            refuse();
            std::printf("corvane: dynamic resolution %dx -> %dx refused (the surface could not be allocated)\n", old_s,
                        level);
            std::fflush(stdout);
            return 0;
        }
        reused = true;
    }
    // Reseed from the 1x copy (a reused larger surface keeps its lower-left
    // part), then the kept areas at full quality.
    (void)reused;
    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    full_draw_state(0, 0, GL_VRAM_W * level, GL_VRAM_H * level);
    p_glUseProgram(s_seed_prog);
    p_glUniform1i(p_glGetUniformLocation(s_seed_prog, "u_src"), 0);
    p_glUniform1i(p_glGetUniformLocation(s_seed_prog, "u_s"), level);
    draw_with(s_seed_prog, s_tl_tex);
    if (s_dyn_timing) p_glFinish();
    const double copy_ms = ms_since(t1);
    const u64 t3 = SDL_GetPerformanceCounter();
    sx = 0;
    for (int i = 0; i < kept; ++i) {
        rescale_rect(s_keep_tex, sx, 0, old_s, g_gl.hr_fbo, keep[i].x, keep[i].y, keep[i].w, keep[i].h, level);
        sx += keep[i].w * old_s;
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const double resample_ms = ms_since(t3);
    // Scale-dependent state.
    g_gl.hr_scale = level;
    g_gl.out_scale = level;
    set_shift_uniforms();
    g_gl.stencil_valid = 0;
    g_gl.stencil_stale = DirtyRect{0, 0, GL_VRAM_W - 1, GL_VRAM_H - 1, 1};
    for (u64& w : g_gl.present_dirty) w = ~0ull;
    const double total_ms = ms_since(t0);
    lock_stats();
    ++s_stats.steps;
    s_stats.from = old_s;
    s_stats.to = level;
    s_stats.total_ms = total_ms;
    s_stats.drain_ms = drain_ms;
    s_stats.copy_ms = copy_ms;
    s_stats.resample_ms = resample_ms;
    s_stats.wide_ms = 0.0;
    s_stats.kept_areas = kept;
    unlock_stats();
    if (s_dyn_timing) {
        std::printf("corvane: dynamic resolution %dx -> %dx in %.2f ms (drain %.2f, 1x+rects %.2f, reseed %.2f, rects "
                    "back %.2f, wide %.2f)\n",
                    old_s, level, total_ms, drain_ms, copy_ms, 0.0, resample_ms, 0.0);
        std::fflush(stdout);
    }
    return 1;
}

namespace {
std::atomic<u64> s_ledger_swap_ticks{0}, s_ledger_swaps{0}, s_ledger_pass_ticks{0};
}  // namespace

void gl_dynres_note_pass_ticks(u64 ticks) {
    if (!__atomic_load_n(&s_dyn_on, __ATOMIC_RELAXED)) return;
    s_ledger_pass_ticks.fetch_add(ticks, std::memory_order_relaxed);
}

void gl_dynres_ledger_note_swap(u64 ticks) {
    if (!__atomic_load_n(&s_dyn_on, __ATOMIC_RELAXED)) return;
    s_ledger_swap_ticks.fetch_add(ticks, std::memory_order_relaxed);
    s_ledger_swaps.fetch_add(1, std::memory_order_relaxed);
}

// Interpolated presents are not made by this renderer: their ledger
// columns stay zero.
void gl_renderer_host_ledger(DynresHostLedger* out) {
    if (!out) return;
    *out = DynresHostLedger{};
    out->swap_ticks = s_ledger_swap_ticks.load(std::memory_order_relaxed);
    out->swaps = s_ledger_swaps.load(std::memory_order_relaxed);
    out->pass_ticks = s_ledger_pass_ticks.load(std::memory_order_relaxed);
}

void gl_renderer_dynres_stats(DynresStats* out) {
    if (!out) return;
    lock_stats();
    *out = s_stats;
    unlock_stats();
    const bool rt = rth_record_mode_peek() != 0;
    out->level = g_gl.raster_ok == 1 ? g_gl.out_scale : 0;
    out->ceiling = gl_renderer_dynamic_resolution_ceiling();
    out->pending = rt ? 0 : s_dyn_pending;
}

void gl_dynres_destroy() {
    if (p_glDeleteProgram) {
        for (GLuint* p : {&s_tl_prog, &s_seed_prog, &s_rs_prog})
            if (*p) p_glDeleteProgram(*p);
    }
    s_tl_prog = s_seed_prog = s_rs_prog = 0;
    if (s_tl_tex) p_glDeleteTextures(1, &s_tl_tex);
    if (s_tl_fbo) p_glDeleteFramebuffers(1, &s_tl_fbo);
    if (s_keep_tex) p_glDeleteTextures(1, &s_keep_tex);
    if (s_keep_fbo) p_glDeleteFramebuffers(1, &s_keep_fbo);
    s_tl_tex = s_tl_fbo = s_keep_tex = s_keep_fbo = 0;
    s_keep_w = s_keep_h = 0;
    s_alloc_scale = 0;
    s_dyn_pending = 0;
}
