// Present ring, load-transition ring, frame report, FPS telemetry and the
// stack profile.
#include "frontend/present_diag.h"

#include <SDL3/SDL.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "features/mods/mod_runtime.h"
#include "frontend/host_frame.h"
#include "frontend/mod_setters.h"
#include "frontend/netplay_present.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/audio/audio_output.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/video_timing.h"

namespace {
constexpr uint64_t k_present_ring = 4096;
constexpr uint64_t k_transition_ring = 512;
constexpr uint32_t k_stack_ring = 512;
constexpr uint64_t k_stack_stride = 128;
constexpr double k_ntsc_hz = 59.94;
constexpr double k_pal_hz = 50.0;
constexpr uint32_t k_max_gaps = 128;

std::mutex s_ring_mtx;  // readers on other threads copy whole records
PresentRecord s_pres_ring[k_present_ring];
uint64_t s_pres_ring_total = 0;
LoadTransitionRecord s_load_transitions[k_transition_ring];
uint64_t s_load_transition_total = 0;
uint8_t s_prev_cd_read = 0, s_prev_loading = 0, s_prev_turbo = 0;

int s_report_interval = -1;
uint64_t s_report_first_ms = 0, s_report_last_ms = 0, s_report_last_frames = 0;
uint64_t s_report_last_counter = 0, s_report_last_wait = 0;

int s_fps_telemetry_enabled = -1;
uint64_t s_fps_last_time = 0, s_fps_last_frame = 0;
std::string s_fps_base_title;

uintptr_t s_stack_base = 0;

constexpr uint32_t k_perf_default_ms = 5000;
constexpr uint32_t k_perf_min_ms = 250;
constexpr uint32_t k_perf_max_ms = 600000;

struct PerfSnapshot {
    uint64_t counter, frame, guest_work, pacer, autocapture, provider_poll;
    uint64_t dirty_insns, dirty_dispatches, spu_frames, underruns, overflows;
};

struct RuntimePerf {
    bool vars_read, enabled;
    uint32_t interval_ms;
    uint64_t freq;
    uint64_t frame_end_stamp;
    uint64_t guest_work, pacer, autocapture, provider_poll;
    bool bench_on, bench_started, bench_done;
    uint64_t bench_start, bench_end;
    PerfSnapshot bench_snap;
    bool have_summary;
    PerfSnapshot summary;
} g_runtime_perf{false, false, k_perf_default_ms, 1, 0, 0, 0, 0, 0, false, false, false, 0, 0, {}, false, {}};

PerfSnapshot perf_snapshot() {
    SpuDebugInfo spu{};
    spu_debug_info(&spu);
    const RabStats& rs = s_drc.stats;
    return PerfSnapshot{SDL_GetPerformanceCounter(), s_frame_count, g_runtime_perf.guest_work, g_runtime_perf.pacer,
                        g_runtime_perf.autocapture, g_runtime_perf.provider_poll, g_dirty_ram_insns_run,
                        g_dirty_window_dispatches, spu.render_frames, s_drc_ready ? rs.underrun_frames : g_legacy_underruns,
                        s_drc_ready ? rs.overflow_frames : 0};
}

double ticks_ms(uint64_t ticks) { return static_cast<double>(ticks) * 1000.0 / static_cast<double>(g_runtime_perf.freq); }

void runtime_perf_setup() {
    RuntimePerf& p = g_runtime_perf;
    p.vars_read = true;
    const char* on = std::getenv("PSX_RUNTIME_PERF_DIAG");
    p.enabled = on && *on && on[0] != '0';
    if (!p.enabled) return;
    p.freq = SDL_GetPerformanceFrequency();
    if (p.freq < 1) p.freq = 1;
    if (const char* v = std::getenv("PSX_RUNTIME_PERF_DIAG_MS")) runtime_perf_parse_interval(v, &p.interval_ms);
    if (const char* v = std::getenv("PSX_BENCH_WINDOW"))
        p.bench_on = runtime_perf_parse_bench_window(v, &p.bench_start, &p.bench_end);
    std::printf("corvane: runtime perf diagnostics enabled: interval=%u ms", p.interval_ms);
    if (p.bench_on)
        std::printf(", bench=%llu:%llu", static_cast<unsigned long long>(p.bench_start),
                    static_cast<unsigned long long>(p.bench_end));
    std::printf("\n");
    std::fflush(stdout);
}

void runtime_perf_summary() {
    RuntimePerf& p = g_runtime_perf;
    const PerfSnapshot now = perf_snapshot();
    if (!p.have_summary) {
        p.summary = now;
        p.have_summary = true;
        return;
    }
    const PerfSnapshot& was = p.summary;
    if (now.counter - was.counter < static_cast<uint64_t>(p.interval_ms) * p.freq / 1000) return;
    const double secs = static_cast<double>(now.counter - was.counter) / static_cast<double>(p.freq);
    double fill = 0.0, corr = 0.0;
    if (!audio_legacy_mode() && s_drc_ready) {
        fill = rab_fill_ms(&s_drc);
        corr = s_drc.adjust;
    } else {
        fill = psx_sdl_audio_queued_size() / 176400.0 * 1000.0;
    }
    std::printf("corvane: runtime cadence: guest=%.2f Hz, spu=%.1f Hz, audio_fill=%.1f ms, underruns=+%llu, "
                "overflows=+%llu, corr=%+.5f; GL upload=%.1f calls/s %.1f rect/s %.2f Mpix/s, cpu=%.1f tex=%.1f "
                "draw=%.1f ms/s; work guest=%.1f pacer=%.1f autocapture=%.1f provider_poll=%.1f ms/s, dirty=%.0f "
                "insn/s %.0f dispatch/s; overlay native=+%llu interp=+%llu hot_native_owner=0x%08X/activations>=+%llu "
                "shadow=+%llu div=+%llu first_div=0x%08X loads=+%u revalidations=+%u load_wall=%.1f ms max=%.1f "
                "last=%.1f ms; capture triggers=+%u overlays=+%d last_dispatch_delta=%llu\n",
                (now.frame - was.frame) / secs, (now.spu_frames - was.spu_frames) / secs, fill,
                static_cast<unsigned long long>(now.underruns - was.underruns),
                static_cast<unsigned long long>(now.overflows - was.overflows), corr, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                ticks_ms(now.guest_work - was.guest_work) / secs, ticks_ms(now.pacer - was.pacer) / secs,
                ticks_ms(now.autocapture - was.autocapture) / secs,
                ticks_ms(now.provider_poll - was.provider_poll) / secs,
                (now.dirty_insns - was.dirty_insns) / secs, (now.dirty_dispatches - was.dirty_dispatches) / secs, 0ull,
                0ull, 0u, 0ull, 0ull, 0ull, 0u, 0u, 0u, 0.0, 0.0, 0.0, 0u, 0, 0ull);
    std::fflush(stdout);
    p.summary = now;
}
}  // namespace

uint64_t g_frame_report_wait_ticks = 0;

PresentRecord* present_ring_commit(uint8_t kind, uint16_t width, uint16_t height, uint16_t presented_width) {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    PresentRecord& r = s_pres_ring[s_pres_ring_total % k_present_ring];
    r = PresentRecord{};
    r.frame = static_cast<uint32_t>(s_frame_count);
    r.width = width;
    r.height = height;
    r.presented_width = presented_width;
    r.kind = kind;
    // The widescreen layer reports no game mode, tags or counts yet.
    r.tag_age = 0x7FFFFFFF;
    ++s_pres_ring_total;
    return &r;
}

uint64_t present_ring_total() {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    return s_pres_ring_total;
}

bool present_ring_get(uint64_t seq, PresentRecord* out) {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    if (!out || seq >= s_pres_ring_total || s_pres_ring_total - seq > k_present_ring) return false;
    *out = s_pres_ring[seq % k_present_ring];
    return true;
}

uint64_t load_transition_total() {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    return s_load_transition_total;
}

bool load_transition_get(uint64_t seq, LoadTransitionRecord* out) {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    if (!out || seq >= s_load_transition_total || s_load_transition_total - seq > k_transition_ring) return false;
    *out = s_load_transitions[seq % k_transition_ring];
    return true;
}

void load_transition_note(bool cd_read, bool loading, bool turbo, uint16_t run) {
    if (cd_read == (s_prev_cd_read != 0) && loading == (s_prev_loading != 0) && turbo == (s_prev_turbo != 0)) return;
    {
        std::lock_guard<std::mutex> lock(s_ring_mtx);
        LoadTransitionRecord& r = s_load_transitions[s_load_transition_total % k_transition_ring];
        r = LoadTransitionRecord{static_cast<uint32_t>(s_frame_count), static_cast<uint32_t>(SDL_GetTicks()), run,
                                 static_cast<uint8_t>(cd_read), static_cast<uint8_t>(loading), static_cast<uint8_t>(turbo)};
        ++s_load_transition_total;
    }
    s_prev_cd_read = cd_read;
    s_prev_loading = loading;
    s_prev_turbo = turbo;
}

void frame_report_tick() {
    if (s_report_interval == -1) {
        const char* v = std::getenv("PSX_FRAME_REPORT_MS");
        s_report_interval = v && *v ? std::atoi(v) : 0;
        if (s_report_interval < 1) s_report_interval = 0;
        s_report_first_ms = s_report_last_ms = SDL_GetTicks();
        s_report_last_frames = s_frame_count;
        s_report_last_counter = SDL_GetPerformanceCounter();
        s_report_last_wait = g_frame_report_wait_ticks;
        if (s_report_interval > 0) {
            std::printf("corvane: frame report every %d ms\n", s_report_interval);
            std::fflush(stdout);
        }
    }
    if (s_report_interval <= 0) return;
    const uint64_t now_ms = SDL_GetTicks();
    if (now_ms - s_report_last_ms < static_cast<uint64_t>(s_report_interval)) return;
    const uint64_t counter = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = static_cast<double>(counter - s_report_last_counter) / freq;
    const double ms_since = static_cast<double>(now_ms - s_report_last_ms);
    const double ms_total = static_cast<double>(now_ms - s_report_first_ms);
    const uint64_t frames = s_frame_count;
    const double fps = ms_since > 0 ? static_cast<double>(frames - s_report_last_frames) / (ms_since / 1000.0) : 0.0;
    const double avg = ms_total > 0 ? static_cast<double>(frames) / (ms_total / 1000.0) : 0.0;
    const double wait_s = static_cast<double>(g_frame_report_wait_ticks - s_report_last_wait) / freq;
    const double emu_busy = elapsed > 0 ? (1.0 - wait_s / elapsed) * 100.0 : 0.0;
    std::printf("corvane: frames=%llu elapsed_ms=%llu fps=%.1f avg_fps=%.1f emu_busy=%.1f%% render_busy=%.1f%% "
                "dynres=%d load=%.2f gen_fps=%.1f real_fps=%.1f\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(now_ms - s_report_first_ms),
                fps, avg, emu_busy, 0.0, 0, 0.0, 0.0, 0.0);
    std::fflush(stdout);
    s_report_last_ms = now_ms;
    s_report_last_frames = frames;
    s_report_last_counter = counter;
    s_report_last_wait = g_frame_report_wait_ticks;
}

void fps_telemetry_set(int on) { s_fps_telemetry_enabled = on ? 1 : 0; }

void fps_telemetry_restart() {
    s_fps_last_time = 0;
    s_fps_last_frame = 0;
}

void fps_telemetry_toggle() {
    if (s_fps_telemetry_enabled < 0) {
        const char* v = std::getenv("PSX_FPS_TELEMETRY");
        s_fps_telemetry_enabled = v && *v && v[0] != '0' ? 1 : 0;
    }
    s_fps_telemetry_enabled = !s_fps_telemetry_enabled;
    fps_telemetry_restart();
    if (!s_fps_telemetry_enabled) {
        if (sdl_window && !s_fps_base_title.empty()) SDL_SetWindowTitle(sdl_window, s_fps_base_title.c_str());
        host_osd_set_status("");
        host_osd_push("FPS readout off", 1500);
    } else {
        host_osd_push("FPS readout on", 1500);
    }
    s_fps_base_title.clear();
}

void present_gap_p95_max(uint32_t* gaps, uint32_t n, uint32_t* p95, uint32_t* max) {
    *p95 = *max = 0;
    if (n == 0) return;
    std::sort(gaps, gaps + n);
    *p95 = gaps[n == 1 ? 0 : (95 * n - 95) / 100];
    *max = gaps[n - 1];
}

void fps_telemetry_tick() {
    if (s_fps_telemetry_enabled < 0) {
        const char* v = std::getenv("PSX_FPS_TELEMETRY");
        s_fps_telemetry_enabled = v && *v && v[0] != '0' ? 1 : 0;
    }
    if (!s_fps_telemetry_enabled) return;
    const uint64_t counter = SDL_GetPerformanceCounter();
    if (s_fps_last_time == 0) {
        s_fps_last_time = counter;
        s_fps_last_frame = s_frame_count;
        if (sdl_window && s_fps_base_title.empty()) s_fps_base_title = SDL_GetWindowTitle(sdl_window);
        return;
    }
    const double seconds = static_cast<double>(counter - s_fps_last_time) / SDL_GetPerformanceFrequency();
    if (seconds < 1.0) return;
    const uint64_t frames = s_frame_count - s_fps_last_frame;
    const double game = frames / seconds;
    const double speed = game / (psx_video_timing_is_pal() ? k_pal_hz : k_ntsc_hz);
    double display = 0.0;
    if (g_frame_interpolation && g_gl_active)
        display = g_frame_interpolation_fps >= 1 ? g_frame_interpolation_fps : g_host_refresh_hz;
    if (!g_headless && sdl_window) {
        char title[256];
        if (display > 0)
            std::snprintf(title, sizeof title, "%s  [Game %.0f fps %.2fx | Display %.0f fps]", s_fps_base_title.c_str(),
                          game, speed, display);
        else
            std::snprintf(title, sizeof title, "%s  [Game %.0f fps %.2fx]", s_fps_base_title.c_str(), game, speed);
        SDL_SetWindowTitle(sdl_window, title);
    }
    if (!g_headless) {
        char status[96];
        if (display > 0) std::snprintf(status, sizeof status, "Game %.0f FPS  %.2fx | Display %.0f FPS", game, speed, display);
        else std::snprintf(status, sizeof status, "Game %.0f FPS  %.2fx", game, speed);
        host_osd_set_status(status);
    }
    std::fprintf(stderr, "[FPS] game: %.1f fps (%.2fx) | frames: %llu\n", game, speed,
                 static_cast<unsigned long long>(s_frame_count));
    netplay_present_gaps_clear();
    std::fflush(stderr);
    s_fps_last_time = counter;
    s_fps_last_frame = s_frame_count;
}

void stack_profile_tick() {
    if (s_stack_base == 0) {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0)
                s_stack_base = reinterpret_cast<uintptr_t>(addr) + size;
            pthread_attr_destroy(&attr);
        }
    }
    char here = 0;
    const uintptr_t pos = reinterpret_cast<uintptr_t>(&here);
    const uint32_t kb = pos > s_stack_base ? 0 : static_cast<uint32_t>((s_stack_base - pos) / 1024);
    g_stack_frame_now = static_cast<uint32_t>(s_frame_count);
    g_stack_used_now_kb = kb;
    if (kb > g_stack_used_max_kb) g_stack_used_max_kb = kb;
    if (s_frame_count % k_stack_stride == 0) {
        g_stack_prof[g_stack_prof_seq % k_stack_ring] = StackProfileSample{g_stack_frame_now, kb};
        ++g_stack_prof_seq;
    }
}

bool runtime_perf_parse_interval(const char* text, uint32_t* ms) {
    char* end = nullptr;
    const unsigned long long v = text && *text ? std::strtoull(text, &end, 10) : 0;
    if (!text || !(*text >= '0' && *text <= '9') || *end != '\0') {
        std::fprintf(stderr, "corvane: ignoring invalid PSX_RUNTIME_PERF_DIAG_MS='%s'\n", text ? text : "");
        return false;
    }
    *ms = v < k_perf_min_ms ? k_perf_min_ms : (v > k_perf_max_ms ? k_perf_max_ms : static_cast<uint32_t>(v));
    return true;
}

bool runtime_perf_parse_bench_window(const char* text, uint64_t* start, uint64_t* end) {
    unsigned long long a = 0, b = 0;
    char tail = 0;
    if (!text || std::sscanf(text, "%llu:%llu%c", &a, &b, &tail) != 2 || a < 1 || b <= a) {
        std::fprintf(stderr, "corvane: ignoring invalid PSX_BENCH_WINDOW='%s' (expected start:end, start >= 1, end > "
                             "start)\n",
                     text ? text : "");
        return false;
    }
    *start = a;
    *end = b;
    return true;
}

bool runtime_perf_enabled() { return g_runtime_perf.enabled; }

void runtime_perf_add_pacer(uint64_t ticks) {
    if (g_runtime_perf.enabled) g_runtime_perf.pacer += ticks;
}

void runtime_perf_frame_begin() {
    RuntimePerf& p = g_runtime_perf;
    if (!p.vars_read) runtime_perf_setup();
    if (!p.enabled) return;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (p.frame_end_stamp && p.frame_end_stamp < now) p.guest_work += now - p.frame_end_stamp;
    if (p.bench_on && !p.bench_started && s_frame_count >= p.bench_start) {
        p.bench_started = true;
        p.bench_snap = perf_snapshot();
    }
    runtime_perf_summary();
}

void runtime_perf_frame_end() {
    RuntimePerf& p = g_runtime_perf;
    if (!p.enabled) return;
    p.frame_end_stamp = SDL_GetPerformanceCounter();
    if (!p.bench_on || !p.bench_started || p.bench_done || s_frame_count < p.bench_end) return;
    p.bench_done = true;
    const PerfSnapshot now = perf_snapshot();
    const PerfSnapshot& b = p.bench_snap;
    std::printf("[BENCH] window=%llu:%llu frames=%llu wall_ms=%.3f guest_work_ms=%.3f pacer_ms=%.3f "
                "autocapture_main_ms=%.3f provider_poll_ms=%.3f dirty_insns=+%llu dirty_dispatches=+%llu "
                "overlay_native=+%llu overlay_interp=+%llu overlay_loads=+%u overlay_invalidations=+%u "
                "overlay_unregistered=+%u overlay_stale=+%llu overlay_revalidations=+%u capture_triggers=+%u "
                "capture_overlays=+%d capture_last_dispatch_delta=%llu\n",
                static_cast<unsigned long long>(p.bench_start), static_cast<unsigned long long>(p.bench_end),
                static_cast<unsigned long long>(now.frame - b.frame), ticks_ms(now.counter - b.counter),
                ticks_ms(now.guest_work - b.guest_work), ticks_ms(now.pacer - b.pacer),
                ticks_ms(now.autocapture - b.autocapture), ticks_ms(now.provider_poll - b.provider_poll),
                static_cast<unsigned long long>(now.dirty_insns - b.dirty_insns),
                static_cast<unsigned long long>(now.dirty_dispatches - b.dirty_dispatches), 0ull, 0ull, 0u, 0u, 0u,
                0ull, 0u, 0u, 0, 0ull);
    std::fflush(stdout);
}

void present_diag_reset_for_tests() {
    std::lock_guard<std::mutex> lock(s_ring_mtx);
    s_pres_ring_total = 0;
    s_load_transition_total = 0;
    s_prev_cd_read = s_prev_loading = s_prev_turbo = 0;
}
