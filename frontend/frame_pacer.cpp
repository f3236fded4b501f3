// Frame pacer, interpolation schedule and flip tracker.
#include "frontend/frame_pacer.h"

#include <SDL3/SDL.h>

#include <cmath>

namespace {
constexpr uint64_t k_resync_periods = 12;      // this far behind, the grid re-anchors at now
constexpr double k_max_behind_intervals = 4.0;  // a chain this stale restarts at now
constexpr uint32_t k_max_cadence = 4;
constexpr uint32_t k_vblank_count_cap = 65535;

uint64_t sdl_now() { return SDL_GetPerformanceCounter(); }
uint64_t sdl_freq() { return SDL_GetPerformanceFrequency(); }
void sdl_sleep(uint32_t ms) { SDL_Delay(ms); }

uint64_t (*s_now)() = sdl_now;
uint64_t (*s_freq)() = sdl_freq;
void (*s_sleep)(uint32_t) = sdl_sleep;

double clamp01(double v) {
    if (!(v > 0.0)) return 0.0;  // also NaN
    return v > 1.0 ? 1.0 : v;
}

uint64_t round_ticks(double t) { return static_cast<uint64_t>(t + 0.5); }
}  // namespace

void frame_pacer_set_clock_for_tests(uint64_t (*now)(), uint64_t (*freq)(), void (*sleep_ms)(uint32_t)) {
    s_now = now ? now : sdl_now;
    s_freq = freq ? freq : sdl_freq;
    s_sleep = sleep_ms ? sleep_ms : sdl_sleep;
}

uint32_t frame_pacing_sleep_ms(uint64_t now, uint64_t deadline, uint64_t ticks_per_second, uint64_t cap_ticks) {
    if (now >= deadline || ticks_per_second == 0) return 0;
    uint64_t left = deadline - now;
    if (left > cap_ticks) left = cap_ticks;
    const uint64_t ms = left * 1000 / ticks_per_second;
    return ms < 2 ? 0 : static_cast<uint32_t>(ms - 1);
}

void frame_pacer_wait(FramePacer* pacer, double period_ms) {
    if (!pacer) return;
    const uint64_t freq = s_freq();
    const uint64_t period = static_cast<uint64_t>(period_ms / 1000.0 * static_cast<double>(freq));
    uint64_t now = s_now();
    if (pacer->deadline == 0 || now >= pacer->deadline + k_resync_periods * period) {
        pacer->deadline = now + period;
        return;
    }
    if (now >= pacer->deadline) {
        pacer->deadline += period;
        return;
    }
    while (freq != 0 && now < pacer->deadline) {
        const uint32_t ms = frame_pacing_sleep_ms(now, pacer->deadline, freq, period);
        if (ms == 0) break;
        s_sleep(ms);
        now = s_now();
    }
    while (s_now() < pacer->deadline) {
    }
    pacer->deadline += period;
}

void frame_interpolation_schedule_reset(FrameInterpolationSchedule* s) {
    if (s) *s = FrameInterpolationSchedule{};
}

int frame_interpolation_schedule_begin(FrameInterpolationSchedule* s, uint64_t now, uint64_t ticks_per_second,
                                       double source_hz, double present_hz) {
    return frame_interpolation_schedule_begin_phase(s, now, ticks_per_second, source_hz, present_hz, 0.0, 1.0);
}

int frame_interpolation_schedule_begin_phase(FrameInterpolationSchedule* s, uint64_t now, uint64_t ticks_per_second,
                                             double source_hz, double present_hz, double weight_start,
                                             double weight_end) {
    if (!s) return 0;
    const double p = static_cast<double>(ticks_per_second);
    const bool bad = ticks_per_second == 0 || !std::isfinite(source_hz) || source_hz < 1.0 || source_hz > 1000.0 ||
                     !std::isfinite(present_hz) || present_hz > 1000.0 || source_hz > present_hz ||
                     p / source_hz < 1.0 || p / present_hz < 1.0;
    if (bad) {
        frame_interpolation_schedule_reset(s);
        return 0;
    }
    const double src = p / source_hz;
    const double step = p / present_hz;
    const double t = static_cast<double>(now);
    if (s->chain_end <= 0.0 || s->chain_end > t + src || t > s->chain_end + k_max_behind_intervals * src) {
        s->interval_start = t;
        s->chain_end = t + src;
        s->next_present = t + step;
    } else {
        s->interval_start = s->chain_end;
        s->chain_end += src;
    }
    s->interval_end = s->chain_end;
    s->present_step = step;
    s->weight_start = clamp01(weight_start);
    const double w1 = clamp01(weight_end);
    s->weight_end = w1 > s->weight_start ? w1 : s->weight_start;
    if (s->next_present + step <= t) s->next_present += std::floor((t - s->next_present) / step) * step;
    return 1;
}

int frame_interpolation_schedule_next(FrameInterpolationSchedule* s, uint64_t now, uint64_t* out_time,
                                      float* out_weight) {
    if (!s || s->present_step <= 0.0 || s->next_present > s->interval_end + 0.5) return 0;
    double t = s->next_present;
    s->next_present = t + s->present_step;
    const double n = static_cast<double>(now);
    if (t < n) t = n;
    if (t > s->interval_end) t = s->interval_end;
    const double len = s->interval_end - s->interval_start;
    const double f = len > 0.0 ? (t - s->interval_start) / len : 1.0;
    if (out_time) *out_time = round_ticks(t);
    if (out_weight)
        *out_weight = static_cast<float>(s->weight_start + (s->weight_end - s->weight_start) * clamp01(f));
    return 1;
}

int frame_interpolation_schedule_due(FrameInterpolationSchedule* s, uint64_t now, double limit, uint64_t* out_time) {
    if (!s || s->present_step <= 0.0 || s->next_present <= 0.0) return 0;
    const double n = static_cast<double>(now);
    const double bound = n < limit ? n : limit;
    if (s->next_present + s->present_step <= bound)
        s->next_present += std::floor((bound - s->next_present) / s->present_step) * s->present_step;
    if (s->next_present > n || s->next_present > limit) return 0;
    if (out_time) *out_time = round_ticks(s->next_present);
    return 1;
}

void frame_interpolation_schedule_consume(FrameInterpolationSchedule* s) {
    if (s) s->next_present += s->present_step;
}

uint64_t frame_interpolation_schedule_end(const FrameInterpolationSchedule* s) {
    if (!s || s->interval_end <= 0.0) return 0;
    return round_ticks(s->interval_end);
}

void frame_flip_tracker_reset(FrameFlipTracker* t) {
    if (t) *t = FrameFlipTracker{0, 1, 0};
}

int frame_flip_is_new_frame(int changed_a, int changed_b, int changed_c, int current_x, int current_y, int previous_x,
                            int previous_y) {
    return (changed_a || changed_b || changed_c || current_x != previous_x || current_y != previous_y) ? 1 : 0;
}

uint32_t frame_flip_tracker_vblank(FrameFlipTracker* t, int new_frame, double* phase, double* phase_next) {
    if (!t) {
        if (phase) *phase = 0.0;
        if (phase_next) *phase_next = 1.0;
        return 0;
    }
    if (t->cadence == 0) t->cadence = 1;
    uint32_t k = t->vblanks_since_flip;
    if (new_frame) {
        if (t->flips != 0) {
            uint32_t c = t->vblanks_since_flip < 1 ? 1 : t->vblanks_since_flip;
            t->cadence = c > k_max_cadence ? k_max_cadence : c;
            if (t->flips != 0xFFFFFFFFu) ++t->flips;
        } else {
            t->flips = 1;
        }
        k = 0;
    }
    if (phase) *phase = clamp01(static_cast<double>(k) / t->cadence);
    if (phase_next) *phase_next = clamp01(static_cast<double>(k + 1) / t->cadence);
    if (k < k_vblank_count_cap) t->vblanks_since_flip = k + 1;
    return k;
}
