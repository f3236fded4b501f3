// Render-thread cost measurement and status.
#include "render/gl/gl_rt_cost.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "render/gl/gl_api.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_ring.h"

namespace {
constexpr int k_slots = 8;
constexpr int k_segments = 4;
constexpr int k_events = 16;

std::atomic<i32> s_rthf_want{0};
u8 s_rthf_open, s_rthf_paused, s_rthf_taint;
i32 s_rthf_qok = -1;
i32 s_rthf_has_q;
u32 s_rthf_head, s_rthf_tail;
GLuint s_rthf_q[k_slots * k_segments];
i32 s_rthf_nseg[k_slots];
u64 s_rthf_slot_cpu[k_slots];
u64 s_rthf_t0, s_rthf_idle0, s_rthf_swap0, s_rthf_excl, s_rthf_pause_t0, s_rthf_pause_swap;
std::atomic<u64> s_rthf_swap_ns{0};
std::atomic<u64> s_frames, s_cost, s_cpu, s_gpu, s_gpu_frames, s_dropped;
double s_fg_real_ema, s_fg_real_gpu_ema;

void fold(double* avg, double sample) { *avg = *avg > 0.0 ? 0.9 * *avg + 0.1 * sample : sample; }

GLuint query(u32 slot, int seg) { return s_rthf_q[(slot % k_slots) * k_segments + seg]; }

void collect() {
    if (s_rthf_qok != 1) return;
    while (s_rthf_tail != s_rthf_head) {
        const u32 slot = s_rthf_tail % k_slots;
        GLint ready = 0;
        p_glGetQueryObjectiv(query(slot, s_rthf_nseg[slot] - 1), GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) return;
        u64 gpu = 0;
        for (int k = 0; k < s_rthf_nseg[slot]; ++k) {
            GLuint64 v = 0;
            p_glGetQueryObjectui64v(query(slot, k), GL_QUERY_RESULT, &v);
            gpu += v;
        }
        const u64 cpu = s_rthf_slot_cpu[slot];
        s_cpu += cpu;
        s_gpu += gpu;
        ++s_gpu_frames;
        s_cost += std::max(cpu, gpu);
        ++s_frames;
        fold(&s_fg_real_ema, cpu * 1e-9);
        fold(&s_fg_real_gpu_ema, gpu * 1e-9);
        ++s_rthf_tail;
    }
}
}  // namespace

double rthf_real_mean_s(int gpu) { return gpu ? s_fg_real_gpu_ema : s_fg_real_ema; }

u64 host_now_ns_rthf() {
    return static_cast<u64>(static_cast<double>(SDL_GetPerformanceCounter()) * 1e9 /
                            static_cast<double>(SDL_GetPerformanceFrequency()));
}

int gl_renderer_render_thread_measure(int on) { return s_rthf_want.exchange(on != 0 ? 1 : 0); }
int rthf_wanted() { return s_rthf_want.load(); }

void gl_renderer_render_thread_costs(RtCostCounters* out) {
    if (!out) return;
    *out = RtCostCounters{s_frames.load(), s_cost.load(), s_cpu.load(), s_gpu.load(), s_gpu_frames.load(),
                          s_dropped.load()};
}

void rthf_add_swap_ns(u64 ns) { s_rthf_swap_ns += ns; }

void rthf_open_if_needed() {
    if (s_rthf_open || !rthf_wanted()) return;
    if (s_rthf_qok < 0) {
        s_rthf_qok = 0;
        if (p_glGenQueries && p_glBeginQuery && p_glEndQuery && p_glGetQueryObjectui64v && p_glGetQueryObjectiv) {
            const char* v = std::getenv("PSX_DYNRES_GPU_TIMER");
            s_rthf_qok = !v || v[0] != '0' ? 1 : 0;
            if (s_rthf_qok) p_glGenQueries(k_slots * k_segments, s_rthf_q);
        }
    }
    s_rthf_open = 1;
    s_rthf_taint = s_rthf_paused = 0;
    s_rthf_excl = 0;
    s_rthf_t0 = host_now_ns_rthf();
    s_rthf_idle0 = rt_render_idle_ns();
    s_rthf_swap0 = s_rthf_swap_ns.load();
    s_rthf_has_q = s_rthf_qok == 1 && s_rthf_head - s_rthf_tail < k_slots;
    if (s_rthf_has_q) {
        s_rthf_nseg[s_rthf_head % k_slots] = 1;
        p_glBeginQuery(GL_TIME_ELAPSED, query(s_rthf_head, 0));
    }
}

void rthf_pause() {
    if (!s_rthf_open || s_rthf_paused) return;
    s_rthf_paused = 1;
    s_rthf_pause_t0 = host_now_ns_rthf();
    s_rthf_pause_swap = s_rthf_swap_ns.load();
    if (s_rthf_has_q) p_glEndQuery(GL_TIME_ELAPSED);
}

void rthf_resume() {
    if (!s_rthf_open || !s_rthf_paused) return;
    s_rthf_paused = 0;
    s_rthf_excl += host_now_ns_rthf() - s_rthf_pause_t0;
    s_rthf_swap_ns = s_rthf_pause_swap;
    if (!s_rthf_has_q) return;
    const u32 slot = s_rthf_head % k_slots;
    if (s_rthf_nseg[slot] >= k_segments) {
        s_rthf_taint = 1;
        p_glBeginQuery(GL_TIME_ELAPSED, query(slot, k_segments - 1));
    } else {
        p_glBeginQuery(GL_TIME_ELAPSED, query(slot, s_rthf_nseg[slot]++));
    }
}

void rthf_taint() {
    if (s_rthf_open) s_rthf_taint = 1;
}

void rthf_close() {
    if (!s_rthf_open) return;
    rthf_resume();
    s_rthf_open = 0;
    if (s_rthf_taint) {
        if (s_rthf_has_q) p_glEndQuery(GL_TIME_ELAPSED);
        if (s_rthf_has_q) ++s_rthf_head;
        s_rthf_tail = s_rthf_head;
        ++s_dropped;
        return;
    }
    const u64 now = host_now_ns_rthf();
    const u64 away = (rt_render_idle_ns() + s_rthf_swap_ns.load()) - (s_rthf_idle0 + s_rthf_swap0) + s_rthf_excl;
    const u64 span = now - s_rthf_t0;
    const u64 cpu = span > away ? span - away : 0;
    if (s_rthf_has_q) {
        p_glEndQuery(GL_TIME_ELAPSED);
        s_rthf_slot_cpu[s_rthf_head % k_slots] = cpu;
        ++s_rthf_head;
    } else {
        s_cpu += cpu;
        s_cost += cpu;
        ++s_frames;
        fold(&s_fg_real_ema, cpu * 1e-9);
    }
    collect();
}

void rthf_reset() {
    if (s_rthf_qok == 1 && p_glDeleteQueries) p_glDeleteQueries(k_slots * k_segments, s_rthf_q);
    s_rthf_qok = -1;
    s_rthf_open = s_rthf_paused = s_rthf_taint = 0;
    s_rthf_head = s_rthf_tail = 0;
}

int gl_renderer_render_thread_json(char* buffer, u64 size) {
    RtStats st;
    rt_get_stats(&st);
    RtAcquireEvent ev[k_events];
    const int n = rt_acquire_events(ev, k_events);
    u64 pos = 0;
    auto put = [&](int len) {
        if (len > 0) pos += static_cast<u64>(len);
    };
    auto room = [&]() -> char* { return pos < size ? buffer + pos : nullptr; };
    auto left = [&]() -> size_t { return pos < size ? static_cast<size_t>(size - pos) : 0; };
    if (room())
        put(std::snprintf(
            room(), left(),
            "\"active\":%d,\"held\":%d,\"max_frames\":%d,\"records\":%llu,\"bytes\":%llu,\"frames_produced\":%llu,"
            "\"frames_consumed\":%llu,\"presents\":%llu,\"presents_stale\":%llu,\"acquires\":%llu,\"releases\":%llu,"
            "\"oversize\":%llu,\"backpressure_waits\":%llu,\"backpressure_ms\":%.3f,\"ring_full_waits\":%llu,"
            "\"ring_full_ms\":%.3f,\"acquire_ms\":%.3f,\"render_busy_ms\":%.3f,\"render_idle_ms\":%.3f,"
            "\"ring_high_water\":%llu,\"recent_acquires\":[",
            gl_renderer_render_thread_active(), st.held, st.frames_ahead_limit,
            static_cast<unsigned long long>(st.records), static_cast<unsigned long long>(st.bytes),
            static_cast<unsigned long long>(st.frames_produced), static_cast<unsigned long long>(st.frames_consumed),
            static_cast<unsigned long long>(gl_rth_presents()), static_cast<unsigned long long>(gl_rth_presents_stale()),
            static_cast<unsigned long long>(st.acquisitions), static_cast<unsigned long long>(st.releases),
            static_cast<unsigned long long>(st.oversize), static_cast<unsigned long long>(st.frame_waits),
            st.frame_wait_ns / 1e6, static_cast<unsigned long long>(st.ring_full_waits), st.ring_full_wait_ns / 1e6,
            st.acquire_wait_ns / 1e6, st.busy_ns / 1e6, st.idle_ns / 1e6,
            static_cast<unsigned long long>(st.high_water)));
    for (int i = 0; i < n; ++i)
        if (room())
            put(std::snprintf(room(), left(), "%s{\"frame\":%llu,\"wait_us\":%.1f,\"reason\":\"%s\"}", i ? "," : "",
                              static_cast<unsigned long long>(ev[i].frames_produced), ev[i].wait_ns / 1e3,
                              ev[i].reason));
    if (room()) put(std::snprintf(room(), left(), "],"));
    if (room()) put(gl_renderer_present_thread_json(room(), left()));
    return static_cast<int>(pos);
}
