// Dynamic resolution on the host side: the levels from the renderer's
// ceiling and the minimum line count, the two controllers (present side and
// render thread) fed once per VBlank with what the frame really worked, the
// hold reasons that keep them from reacting to unrepresentative frames, the
// level applied through the renderer with its step cost, forcing, the
// status report and the CSV trace.
#include "render/gl/gl_fg.h"
#include "render/gl/gl_dynres_host.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdarg>
#include <cstring>

#include "frontend/host_frame.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_rt_ring.h"
#include "render/gl/gl_state.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/mdec.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_regs.h"

int g_video_dynres = 0, g_video_dynres_env = -1;
int g_video_dynres_min = 720, g_video_dynres_min_env = 0;
int g_video_internal_res = 0, g_video_internal_res_env = 0;
int g_video_ref_lines = 240;

namespace {
constexpr int k_ref_lines_default = 240;
constexpr double k_game_entry_hold_s = 5.0;
constexpr double k_short_hold_s = 1.0;
constexpr double k_rt_entry_hold_max_s = 0.5;
constexpr double k_savestate_hold_s = 2.0;
constexpr int k_fmv_recent_frames = 2;
constexpr size_t k_up_blocked_chars = 232;

struct DynresFrontendState {
    bool on;
    DynresController ctl;
    DynrtController rt;
    bool render_thread_mode;
    std::FILE* trace;
    double start_s;
    // The last applied step.
    int last_from, last_to;
    double last_ms;
    bool stepped;
    u64 step_ticks;
    // The per-frame sampling.
    bool have_sample;
    u64 last_counter, last_wait;
    DynresHostLedger ledger;
    u64 excluded_ticks;
    i32 win_w, win_h;
    bool game_started;
    double pending_hold_s;
    double step_interval_ms;
    double last_now_s;
    const char* hold_name;
    RtCostCounters cost_base;
    u64 wait_base_ns;
    double acc_cpu_ms, acc_gpu_ms;
    u64 acc_frames;
    double last_cpu_ms, last_gpu_ms;
    bool rt_header;
    u64 logged_decisions;
};
DynresFrontendState g_dynres;

double seconds(u64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int ref_lines() { return g_video_ref_lines > 0 ? g_video_ref_lines : k_ref_lines_default; }

int current_level() {
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    return st.level;
}

// The primary display's height in pixels; 0 without a display.
int display_lines() {
    const SDL_DisplayID id = SDL_GetPrimaryDisplay();
    const SDL_DisplayMode* m = id ? SDL_GetCurrentDisplayMode(id) : nullptr;
    if (!m) return 0;
    const float density = m->pixel_density > 0.0f ? m->pixel_density : 1.0f;
    return static_cast<int>(static_cast<float>(m->h) * density + 0.5f);
}

u64 decisions(const DynresController& c) { return c.downs + c.ups + c.undos; }
u64 decisions(const DynrtController& c) { return c.downs + c.ups + c.undos; }

// The step note of a sample: the step applied at the previous one, with the
// time since then.
void note_step(double now_s, double dt) {
    if (!g_dynres.stepped) return;
    g_dynres.stepped = false;
    g_dynres.step_interval_ms = dt * 1000.0;
    if (g_dynres.trace) {
        std::fprintf(g_dynres.trace, "%.3f,%d,,,,step %d->%d %.2f ms interval %.2f ms\n", now_s - g_dynres.start_s,
                     g_dynres.last_to, g_dynres.last_from, g_dynres.last_to, g_dynres.last_ms,
                     g_dynres.step_interval_ms);
        std::fflush(g_dynres.trace);
    }
}

// Records the hold's reason as the last reason, or clears an expired one.
template <typename C>
void note_reason(C* c, double now_s, const char* reason) {
    if (reason && *reason) {
        c->last_reason = reason;
        g_dynres.hold_name = reason;
    } else if (c->hold_until <= now_s) {
        g_dynres.hold_name = "";
    }
}

// The direct controller's sample and its trace row.
void direct_sample(double now_s, double period_s, double dt, double work_s, int forced) {
    const u64 before = decisions(g_dynres.ctl);
    const DynresSample s{period_s, dt, work_s, static_cast<u32>(forced)};
    const int level = dynres_sample(&g_dynres.ctl, now_s, &s);
    if (g_dynres.trace && decisions(g_dynres.ctl) != before) {
        std::fprintf(g_dynres.trace, "%.3f,%d,%.3f,%d,%.2f,%s\n", now_s - g_dynres.start_s, g_dynres.ctl.level,
                     g_dynres.ctl.load, g_dynres.ctl.late, g_dynres.ctl.vblank_hz,
                     g_dynres.ctl.last_reason_time == now_s && g_dynres.ctl.last_reason ? g_dynres.ctl.last_reason
                                                                                         : "");
        std::fflush(g_dynres.trace);
    }
    dynres_apply_level(level);
}

// Render-thread mode: the render thread's finished frames, their CPU time
// and the emulation thread's waits on the ring since the last VBlank.
void render_thread_sample(double now_s, double period_s, double dt, int forced) {
    RtCostCounters c{};
    gl_renderer_render_thread_costs(&c);
    RtStats st;
    rt_get_stats(&st);
    const u64 wait_ns = st.frame_wait_ns + st.ring_full_wait_ns;
    const u64 frames = c.frames - g_dynres.cost_base.frames;
    const double cpu_s = static_cast<double>(c.cpu_ns - g_dynres.cost_base.cpu_ns) * 1e-9;
    g_dynres.acc_cpu_ms += cpu_s * 1000.0;
    g_dynres.acc_gpu_ms += static_cast<double>(c.gpu_ns - g_dynres.cost_base.gpu_ns) * 1e-6;
    g_dynres.acc_frames += frames;
    const DynrtSample s{period_s,
                        dt,
                        static_cast<i32>(frames),
                        cpu_s,
                        static_cast<double>(wait_ns - g_dynres.wait_base_ns) * 1e-9,
                        static_cast<u32>(forced),
                        0.0};
    g_dynres.cost_base = c;
    g_dynres.wait_base_ns = wait_ns;
    const u64 before = decisions(g_dynres.rt);
    const int level = dynrt_sample(&g_dynres.rt, now_s, &s);
    if (decisions(g_dynres.rt) != before) {
        const double n = static_cast<double>(g_dynres.acc_frames);
        g_dynres.last_cpu_ms = n > 0 ? g_dynres.acc_cpu_ms / n : 0.0;
        g_dynres.last_gpu_ms = n > 0 ? g_dynres.acc_gpu_ms / n : 0.0;
        g_dynres.acc_cpu_ms = g_dynres.acc_gpu_ms = 0.0;
        g_dynres.acc_frames = 0;
        if (g_dynres.trace) {
            if (!g_dynres.rt_header) {
                std::fputs("# render thread: t_s,level,load,bp_share,guest_hz,cpu_ms,gpu_ms,guest_bound,decision\n",
                           g_dynres.trace);
                g_dynres.rt_header = true;
            }
            const DynrtController& r = g_dynres.rt;
            std::fprintf(g_dynres.trace, "%.3f,%d,%.3f,%.3f,%.2f,%.2f,%.2f,%d,%s\n", now_s - g_dynres.start_s,
                         r.level, r.load, r.bp_share, r.guest_hz, g_dynres.last_cpu_ms, g_dynres.last_gpu_ms,
                         r.guest_bound, r.last_reason_time == now_s && r.last_reason ? r.last_reason : "");
            std::fflush(g_dynres.trace);
        }
    }
    dynres_apply_level(level);
}

// A switch between the controllers starts the other one at the current level.
void follow_render_thread(const char** reason, double* hold_s, double* rt_hold_s) {
    const bool rt = gl_renderer_render_thread_active() != 0;
    if (rt == g_dynres.render_thread_mode) return;
    g_dynres.render_thread_mode = rt;
    gl_renderer_render_thread_measure(rt ? 1 : 0);
    const int level = current_level();
    if (rt) {
        const i32 forced = g_dynres.rt.forced;
        dynrt_init(&g_dynres.rt, nullptr, g_dynres.ctl.floor, g_dynres.ctl.ceiling, level);
        if (forced > 0) dynrt_force(&g_dynres.rt, forced);
        gl_renderer_render_thread_costs(&g_dynres.cost_base);
        RtStats st;
        rt_get_stats(&st);
        g_dynres.wait_base_ns = st.frame_wait_ns + st.ring_full_wait_ns;
    } else {
        const i32 forced = g_dynres.ctl.forced;
        dynres_init(&g_dynres.ctl, nullptr, g_dynres.ctl.floor, g_dynres.ctl.ceiling, level);
        if (forced > 0) dynres_force(&g_dynres.ctl, forced);
    }
    if (!**reason) *reason = rt ? "render thread started" : "render thread stopped";
    *hold_s = std::max(*hold_s, k_short_hold_s);
    *rt_hold_s = std::max(*rt_hold_s, k_short_hold_s);
}

void append(char* buf, size_t size, size_t* pos, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
void append(char* buf, size_t size, size_t* pos, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(*pos < size ? buf + *pos : nullptr, *pos < size ? size - *pos : 0, fmt, ap);
    va_end(ap);
    if (n > 0) *pos += static_cast<size_t>(n);
}

// The "up_blocked" object's members: each level with seconds of up-block left.
template <typename C, typename F>
void up_blocked(const C& c, F blocked_s, double now_s, char* out, size_t size) {
    size_t pos = 0;
    out[0] = '\0';
    for (int l = c.floor; l <= c.ceiling && l <= DYNRES_MAX_LEVEL; ++l) {
        const double s = blocked_s(&c, static_cast<u32>(l), now_s);
        if (s <= 0.0 || pos >= k_up_blocked_chars) continue;
        append(out, size, &pos, "%s\"%d\":%.1f", pos ? "," : "", l, s);
    }
    if (pos >= size) out[size - 1] = '\0';
}
}  // namespace

int dynres_switch() { return g_video_dynres_env >= 0 ? g_video_dynres_env : g_video_dynres; }

void dynres_shutdown() {
    if (g_dynres.trace) std::fclose(g_dynres.trace);
    g_dynres = DynresFrontendState{};
    g_dynres.hold_name = "";
}

void dynres_setup() {
    dynres_shutdown();
    if (!g_gl_active) return;
    const int ceiling = gl_renderer_dynamic_resolution_ceiling();
    if (ceiling <= 1) {
        if (dynres_switch() > 0) {
            std::printf("corvane: dynamic resolution off: the internal scale is fixed here (1x, the high-resolution "
                        "window, or dual raster)\n");
            std::fflush(stdout);
        }
        return;
    }
    int wanted = g_video_dynres_min_env ? g_video_dynres_min_env : g_video_dynres_min;
    if (wanted == -1) {
        const int request = g_video_internal_res_env ? g_video_internal_res_env : g_video_internal_res;
        wanted = request ? request : -1;
    }
    const int target = wanted == -1 ? display_lines() : wanted;
    const int lines = ref_lines();
    int floor = 1;
    if (wanted == -1 || wanted >= 2)
        if (target > lines) floor = std::clamp((target + lines - 1) / lines, 1, ceiling);
    dynres_init(&g_dynres.ctl, nullptr, floor, ceiling, ceiling);
    dynrt_init(&g_dynres.rt, nullptr, floor, ceiling, ceiling);
    g_dynres.on = floor < ceiling;
    if (const char* f = std::getenv("PSX_DYNRES_FORCE")) {
        const int level = std::atoi(f);
        if (level > 0) {
            g_dynres.on = true;
            const int l = dynres_force(&g_dynres.ctl, level);
            dynrt_force(&g_dynres.rt, level);
            gl_renderer_step_internal_scale_now(l);
        }
    }
    if (const char* t = std::getenv("PSX_DYNRES_TRACE"); t && *t) {
        g_dynres.trace = std::fopen(t, "w");
        if (g_dynres.trace) std::fputs("t_s,level,load,late,vblank_hz,decision\n", g_dynres.trace);
    }
    g_dynres.start_s = seconds(SDL_GetPerformanceCounter());
    std::printf("corvane: dynamic resolution %s: %dx..%dx (%d..%d lines)\n",
                g_dynres.on ? "on" : "inert (floor = ceiling)", floor, ceiling, floor * lines, ceiling * lines);
    std::fflush(stdout);
}

void dynres_apply_level(int level) {
    const int from = current_level();
    if (level == from) return;
    const u64 t0 = SDL_GetPerformanceCounter();
    if (!gl_renderer_step_internal_scale_now(level)) return;
    const u64 ticks = SDL_GetPerformanceCounter() - t0;
    dynres_note_step_cost(&g_dynres.ctl, seconds(ticks));
    g_dynres.step_ticks += ticks;
    g_dynres.last_from = from;
    g_dynres.last_to = level;
    g_dynres.last_ms = seconds(ticks) * 1000.0;
    g_dynres.stepped = true;
    // Frames rendered at the new scale are not comparable yet: frame generation waits.
    if (level < from) gl_renderer_frame_gen_hold(0, 0.25);
}

const char* dynres_hold_reason(const DynresFrameFacts& f, double* hold_s, int* forced) {
    const char* reason = "";
    double hold = 0.0;
    int force = 0;
    if (!f.game_started) {
        reason = "boot";
        force = 1;
    } else if (!g_dynres.game_started) {
        reason = "game entry";
        hold = k_game_entry_hold_s;
    }
    g_dynres.game_started = f.game_started != 0;
    if (f.no_display_or_fmv) {
        reason = "FMV or no display";
        hold = std::max(hold, k_short_hold_s);
        force = 1;
    } else if (f.fast_forward) {
        reason = "fast-forward";
        hold = std::max(hold, k_short_hold_s);
        force = 1;
    }
    if (f.overlay_compile) {
        reason = "overlay compile";
        hold = std::max(hold, k_short_hold_s);
        force = 1;
    } else if (f.resim) {
        reason = "resim";
        hold = std::max(hold, k_short_hold_s);
        force = 1;
    }
    if (f.window_w > 0 && f.window_h > 0) {
        if (g_dynres.win_w > 0 && (f.window_w != g_dynres.win_w || f.window_h != g_dynres.win_h)) {
            reason = "window resize";
            hold = std::max(hold, k_short_hold_s);
        }
        g_dynres.win_w = f.window_w;
        g_dynres.win_h = f.window_h;
    }
    if (g_dynres.pending_hold_s > 0.0) {
        reason = "savestate load";
        hold = std::max(hold, g_dynres.pending_hold_s);
        g_dynres.pending_hold_s = 0.0;
    }
    *hold_s = hold;
    *forced = force;
    return reason;
}

void dynres_note_savestate_load() { g_dynres.pending_hold_s = k_savestate_hold_s; }

void dynres_note_excluded_ticks(u64 ticks) { g_dynres.excluded_ticks += ticks; }

void dynres_frame_sample(double now_s, double period_s, double elapsed_s, double work_s) {
    if (!g_dynres.on || !g_gl_active) return;
    g_dynres.last_now_s = now_s;
    note_step(now_s, elapsed_s);
    direct_sample(now_s, period_s, elapsed_s, work_s, 0);
}

void dynres_vblank_sample() {
    if (!g_dynres.on || !g_gl_active) return;
    const u64 now = SDL_GetPerformanceCounter();
    DynresHostLedger ledger{};
    gl_renderer_host_ledger(&ledger);
    const u64 wait = g_frame_report_wait_ticks;
    if (!g_dynres.have_sample) {
        g_dynres.have_sample = true;
        g_dynres.last_counter = now;
        g_dynres.ledger = ledger;
        g_dynres.last_wait = wait;
        g_dynres.excluded_ticks = 0;
        return;
    }
    const double now_s = seconds(now);
    const double dt = seconds(now - g_dynres.last_counter);
    const double period = g_frame_period_ms / 1000.0;
    const DynresHostLedger& was = g_dynres.ledger;
    const double pass = seconds(ledger.pass_ticks - was.pass_ticks);
    const u64 n = ledger.interp_presents - was.interp_presents;
    const double interp =
        n >= 2 ? static_cast<double>(n - 1) / static_cast<double>(n) * seconds(ledger.interp_present_ticks - was.interp_present_ticks)
               : 0.0;
    double swap = seconds(ledger.swap_ticks - was.swap_ticks);
    if (pass == 0.0 && dt > g_dynres.ctl.params.late_factor * period) swap = 0.0;  // vsync waiting, not work
    const double waited = seconds(wait - g_dynres.last_wait) + seconds(ledger.interp_wait_ticks - was.interp_wait_ticks);
    const double excluded = seconds(g_dynres.excluded_ticks);
    g_dynres.last_counter = now;
    g_dynres.ledger = ledger;
    g_dynres.last_wait = wait;
    g_dynres.excluded_ticks = 0;
    g_dynres.last_now_s = now_s;
    note_step(now_s, dt);

    DynresFrameFacts f{};
    f.game_started = fntrace_is_game_started();
    f.no_display_or_fmv = gpu_display_is_depth24() || display_disabled || mdec_recently_active(k_fmv_recent_frames);
    f.fast_forward = psx_presentation_fast_forward();
    if (g_gl.win) SDL_GetWindowSizeInPixels(g_gl.win, &f.window_w, &f.window_h);
    double hold = 0.0;
    int forced = 0;
    const char* reason = dynres_hold_reason(f, &hold, &forced);
    // Entering the game holds the render-thread controller only briefly.
    double rt_hold = hold;
    if (!forced && hold > 0.0 && (!std::strcmp(reason, "game entry") || !std::strcmp(reason, "savestate load")))
        rt_hold = std::min(hold, k_rt_entry_hold_max_s);
    follow_render_thread(&reason, &hold, &rt_hold);
    if (g_dynres.render_thread_mode) {
        if (!std::strcmp(reason, "savestate load") || !std::strcmp(reason, "game entry") ||
            !std::strcmp(reason, "window resize"))
            dynrt_arm_descent(&g_dynres.rt);
        if (rt_hold > 0.0) dynrt_hold(&g_dynres.rt, now_s, rt_hold);
        note_reason(&g_dynres.rt, now_s, reason);
        render_thread_sample(now_s, period, dt, forced);
    } else {
        const double work = dt - waited - swap - pass - interp - excluded;
        if (hold > 0.0) dynres_hold(&g_dynres.ctl, now_s, hold);
        note_reason(&g_dynres.ctl, now_s, reason);
        direct_sample(now_s, period, dt, work, forced);
    }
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

int psx_dynres_status_json(char* buffer, size_t size) {
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    const double now = g_dynres.last_now_s;
    const int on = g_dynres.on ? 1 : 0;
    const auto ull = [](u64 v) { return static_cast<unsigned long long>(v); };
    char blocked[k_up_blocked_chars + 32];
    const char* hold = g_dynres.hold_name ? g_dynres.hold_name : "";
    if (g_dynres.render_thread_mode) {
        const DynrtController& c = g_dynres.rt;
        RtCostCounters cc{};
        gl_renderer_render_thread_costs(&cc);
        up_blocked(c, dynrt_up_blocked_s, now, blocked, sizeof blocked);
        return std::snprintf(
            buffer, size,
            "\"mode\":\"render_thread\",\"enabled\":%d,\"requested\":%d,\"ceiling\":%d,\"floor\":%d,\"level\":%d,"
            "\"internal_lines\":%d,\"forced\":%d,\"load\":%.3f,\"budget\":%.3f,\"bp_share\":%.3f,\"guest_hz\":%.2f,"
            "\"cpu_ms\":%.3f,\"gpu_ms\":%.3f,\"guest_bound\":%d,\"over\":%d,\"scaled_share\":%.3f,\"hold\":\"%s\","
            "\"hold_s\":%.2f,\"last_reason\":\"%s\",\"downs\":%llu,\"ups\":%llu,\"undos\":%llu,\"relapses\":%llu,"
            "\"windows\":%llu,\"held_windows\":%llu,\"guest_bound_windows\":%llu,\"thin_windows\":%llu,"
            "\"steps\":%llu,\"last_from\":%d,\"last_to\":%d,\"last_ms\":%.3f,\"frames_measured\":%llu,"
            "\"gpu_frames\":%llu,\"frames_dropped\":%llu,\"down_blocked_s\":%.1f,\"up_blocked\":{%s},"
            "\"fast_downs\":%llu,\"descent_armed\":%d",
            on, dynres_switch(), st.ceiling, on ? c.floor : 0, st.level, st.level * ref_lines(), c.forced, c.load,
            1.0 - c.bp_share, c.bp_share, c.guest_hz, g_dynres.last_cpu_ms, g_dynres.last_gpu_ms, c.guest_bound,
            c.over, c.scaled_share, hold, std::max(0.0, c.hold_until - now), c.last_reason ? c.last_reason : "",
            ull(c.downs), ull(c.ups), ull(c.undos), ull(c.relapses), ull(c.windows), ull(c.held_windows),
            ull(c.guest_bound_windows), ull(c.thin_windows), ull(st.steps), st.from, st.to, st.total_ms,
            ull(cc.frames), ull(cc.gpu_frames), ull(cc.dropped), std::max(0.0, c.down_blocked_until - now), blocked,
            ull(c.fast_downs), c.descent_armed);
    }
    const DynresController& c = g_dynres.ctl;
    up_blocked(c, dynres_up_blocked_s, now, blocked, sizeof blocked);
    return std::snprintf(
        buffer, size,
        "\"enabled\":%d,\"requested\":%d,\"ceiling\":%d,\"floor\":%d,\"level\":%d,\"internal_lines\":%d,"
        "\"forced\":%d,\"load\":%.3f,\"late\":%d,\"vblank_hz\":%.2f,\"scaled_share\":%.3f,\"hold\":\"%s\","
        "\"hold_s\":%.2f,\"last_reason\":\"%s\",\"downs\":%llu,\"ups\":%llu,\"undos\":%llu,\"relapses\":%llu,"
        "\"windows\":%llu,\"held_windows\":%llu,\"steps\":%llu,\"deferred\":%llu,\"last_from\":%d,\"last_to\":%d,"
        "\"last_ms\":%.3f,\"last_interval_ms\":%.3f,\"last_prep_ms\":%.3f,\"last_seed_ms\":%.3f,"
        "\"last_rects_ms\":%.3f,\"last_wide_ms\":%.3f,\"hr_reallocs\":%llu,\"wide_reallocs\":%llu,"
        "\"step_cost_ms\":%.3f,\"down_blocked_s\":%.1f,\"up_blocked\":{%s}",
        on, dynres_switch(), st.ceiling, on ? c.floor : 0, st.level, st.level * ref_lines(), c.forced, c.load, c.late,
        c.vblank_hz, c.scaled_share, hold, std::max(0.0, c.hold_until - now), c.last_reason ? c.last_reason : "",
        ull(c.downs), ull(c.ups), ull(c.undos), ull(c.relapses), ull(c.windows), ull(c.held_windows), ull(st.steps),
        ull(st.deferred), st.from, st.to, st.total_ms, g_dynres.step_interval_ms, st.drain_ms, st.copy_ms,
        st.resample_ms, st.wide_ms, ull(st.surface_reallocs), ull(st.wide_reallocs), c.step_cost_s * 1000.0,
        std::max(0.0, c.down_blocked_until - now), blocked);
}

const DynresController* dynres_controller() { return &g_dynres.ctl; }
