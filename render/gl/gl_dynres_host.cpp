// Dynamic resolution on the host side: levels from the renderer's ceiling
// and the minimum line count, the present-side controller fed once per
// VBlank, the level applied through the renderer with its step cost, the
// forced level and the CSV trace.
#include "render/gl/gl_dynres_host.h"

#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/host_frame.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_rt_ring.h"

namespace {
constexpr int k_ref_lines = 240;

struct DynresHostState {
    bool on;
    DynresController ctl;
    DynrtController rt;
    bool render_thread_mode;
    RtCostCounters cost_base;
    u64 wait_base_ns;
    std::FILE* trace;
    double start_s;
    int last_from, last_to;
    double last_ms;
    bool stepped;
    bool have_sample;
    u64 last_counter, last_wait;
};
DynresHostState g_dynres;

double seconds(u64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int current_level() {
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    return st.level;
}
}  // namespace

void dynres_shutdown() {
    if (g_dynres.trace) std::fclose(g_dynres.trace);
    g_dynres = DynresHostState{};
}

void dynres_setup() {
    dynres_shutdown();
    if (!g_gl_active) return;
    const int ceiling = gl_renderer_dynamic_resolution_ceiling();
    const char* sw = std::getenv("PSX_DYNRES");
    if (ceiling <= 1) {
        if (sw && std::atoi(sw) > 0)
            std::printf("corvane: dynamic resolution off: the internal scale is fixed here (1x, the high-resolution "
                        "window, or dual raster)\n");
        std::fflush(stdout);
        return;
    }
    const char* min_env = std::getenv("PSX_DYNRES_MIN");
    const int target = min_env ? std::atoi(min_env) : 0;
    int floor = 1;
    if (target > k_ref_lines) floor = std::min(ceiling, (target + k_ref_lines - 1) / k_ref_lines);
    dynres_init(&g_dynres.ctl, nullptr, floor, ceiling, ceiling);
    dynrt_init(&g_dynres.rt, nullptr, floor, ceiling, ceiling);
    g_dynres.on = floor < ceiling;
    if (const char* f = std::getenv("PSX_DYNRES_FORCE")) {
        const int level = std::atoi(f);
        if (level > 0) {
            g_dynres.on = true;
            dynrt_force(&g_dynres.rt, level);
            gl_renderer_step_internal_scale_now(dynres_force(&g_dynres.ctl, level));
        }
    }
    if (const char* t = std::getenv("PSX_DYNRES_TRACE"); t && *t) {
        g_dynres.trace = std::fopen(t, "w");
        if (g_dynres.trace) std::fputs("t_s,level,load,late,vblank_hz,decision\n", g_dynres.trace);
    }
    g_dynres.start_s = seconds(SDL_GetPerformanceCounter());
    std::printf("corvane: dynamic resolution %s: %dx..%dx (%d..%d lines)\n",
                g_dynres.on ? "on" : "inert (floor = ceiling)", floor, ceiling, floor * k_ref_lines,
                ceiling * k_ref_lines);
    std::fflush(stdout);
}

void dynres_apply_level(int level) {
    if (level == current_level()) return;
    const int from = current_level();
    const u64 t0 = SDL_GetPerformanceCounter();
    if (!gl_renderer_step_internal_scale_now(level)) return;
    const double s = seconds(SDL_GetPerformanceCounter() - t0);
    dynres_note_step_cost(&g_dynres.ctl, s);
    g_dynres.last_from = from;
    g_dynres.last_to = level;
    g_dynres.last_ms = s * 1000.0;
    g_dynres.stepped = true;
}

void dynres_frame_sample(double now_s, double period_s, double elapsed_s, double work_s) {
    if (!g_dynres.on || !g_gl_active) return;
    const DynresSample s{period_s, elapsed_s, work_s, 0};
    const u64 decisions = g_dynres.ctl.downs + g_dynres.ctl.ups + g_dynres.ctl.undos;
    const int level = dynres_sample(&g_dynres.ctl, now_s, &s);
    dynres_apply_level(level);
    if (g_dynres.trace && g_dynres.ctl.downs + g_dynres.ctl.ups + g_dynres.ctl.undos != decisions) {
        std::fprintf(g_dynres.trace, "%.3f,%d,%.3f,%d,%.2f,%s\n", now_s - g_dynres.start_s, current_level(),
                     g_dynres.ctl.load, g_dynres.ctl.late, g_dynres.ctl.vblank_hz, g_dynres.ctl.last_reason);
        if (g_dynres.stepped)
            std::fprintf(g_dynres.trace, "%.3f,%d,,,,step %d->%d %.2f ms\n", now_s - g_dynres.start_s,
                         g_dynres.last_to, g_dynres.last_from, g_dynres.last_to, g_dynres.last_ms);
        std::fflush(g_dynres.trace);
    }
    g_dynres.stepped = false;
}

// Render-thread mode: the render thread's finished frames, their cost and
// the emulation thread's waits on the ring since the last VBlank feed the
// render-thread controller.
void render_thread_sample(double now_s, double period_s, double elapsed_s) {
    RtCostCounters c{};
    gl_renderer_render_thread_costs(&c);
    RtStats st;
    rt_get_stats(&st);
    const u64 wait_ns = st.frame_wait_ns + st.ring_full_wait_ns;
    const DynrtSample s{period_s,
                        elapsed_s,
                        static_cast<i32>(c.frames - g_dynres.cost_base.frames),
                        static_cast<double>(c.cost_ns - g_dynres.cost_base.cost_ns) * 1e-9,
                        static_cast<double>(wait_ns - g_dynres.wait_base_ns) * 1e-9,
                        0,
                        0.0};
    g_dynres.cost_base = c;
    g_dynres.wait_base_ns = wait_ns;
    dynres_apply_level(dynrt_sample(&g_dynres.rt, now_s, &s));
}

void dynres_vblank_sample() {
    if (!g_dynres.on || !g_gl_active) return;
    // The controller in charge follows the render thread; a switch starts the
    // other one at the current level.
    const bool rt = gl_renderer_render_thread_active() != 0;
    if (rt != g_dynres.render_thread_mode) {
        g_dynres.render_thread_mode = rt;
        const int level = current_level();
        if (rt) {
            dynrt_init(&g_dynres.rt, nullptr, g_dynres.ctl.floor, g_dynres.ctl.ceiling, level);
            gl_renderer_render_thread_measure(1);
            gl_renderer_render_thread_costs(&g_dynres.cost_base);
            RtStats st;
            rt_get_stats(&st);
            g_dynres.wait_base_ns = st.frame_wait_ns + st.ring_full_wait_ns;
        } else {
            dynres_init(&g_dynres.ctl, nullptr, g_dynres.ctl.floor, g_dynres.ctl.ceiling, level);
        }
    }
    const u64 now = SDL_GetPerformanceCounter();
    const u64 wait = g_frame_report_wait_ticks;
    if (!g_dynres.have_sample) {
        g_dynres.have_sample = true;
        g_dynres.last_counter = now;
        g_dynres.last_wait = wait;
        return;
    }
    const double dt = seconds(now - g_dynres.last_counter);
    const double waited = seconds(wait - g_dynres.last_wait);
    g_dynres.last_counter = now;
    g_dynres.last_wait = wait;
    if (g_dynres.render_thread_mode) render_thread_sample(seconds(now), g_frame_period_ms / 1000.0, dt);
    else dynres_frame_sample(seconds(now), g_frame_period_ms / 1000.0, dt, dt - waited);
}

int psx_dynres_force(int level) {
    if (!g_dynres.on) return -1;
    const int l = g_dynres.render_thread_mode ? dynrt_force(&g_dynres.rt, level) : dynres_force(&g_dynres.ctl, level);
    dynres_apply_level(l);
    return l;
}

void psx_dynres_summary(int* enabled, int* level, int* floor, int* ceiling) {
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    if (enabled) *enabled = g_dynres.on ? 1 : 0;
    if (level) *level = st.level;
    if (floor) *floor = g_dynres.on ? g_dynres.ctl.floor : 0;
    if (ceiling) *ceiling = st.ceiling;
}

const DynresController* dynres_controller() { return &g_dynres.ctl; }
