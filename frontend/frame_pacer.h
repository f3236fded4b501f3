// Frame pacer, interpolation schedule and flip tracker: three small timing
// records in performance-counter ticks. Each belongs to the one caller that
// passes it in; none allocates, locks or logs, and every call tolerates a
// null record.
#pragma once
#include <cstdint>

struct FramePacer {
    uint64_t deadline;  // tick of the next frame; 0: not started
};

struct FrameInterpolationSchedule {
    double chain_end;
    double next_present;
    double interval_start;
    double interval_end;
    double present_step;  // <= 0: inactive
    double weight_start;
    double weight_end;
};

struct FrameFlipTracker {
    uint32_t vblanks_since_flip;
    uint32_t cadence;  // 1..4
    uint32_t flips;
};

// Waits until the deadline and advances it by one period.
void frame_pacer_wait(FramePacer* pacer, double period_ms);
// Whole milliseconds that may be slept before the deadline (the pacer's sleep rule).
uint32_t frame_pacing_sleep_ms(uint64_t now, uint64_t deadline, uint64_t ticks_per_second, uint64_t cap_ticks);
// Test seam: the clock and the sleep the pacer uses (null: the SDL counter and SDL_Delay).
void frame_pacer_set_clock_for_tests(uint64_t (*now)(), uint64_t (*freq)(), void (*sleep_ms)(uint32_t));

void frame_interpolation_schedule_reset(FrameInterpolationSchedule* s);
int frame_interpolation_schedule_begin(FrameInterpolationSchedule* s, uint64_t now, uint64_t ticks_per_second,
                                       double source_hz, double present_hz);
int frame_interpolation_schedule_begin_phase(FrameInterpolationSchedule* s, uint64_t now, uint64_t ticks_per_second,
                                             double source_hz, double present_hz, double weight_start,
                                             double weight_end);
int frame_interpolation_schedule_next(FrameInterpolationSchedule* s, uint64_t now, uint64_t* out_time,
                                      float* out_weight);
int frame_interpolation_schedule_due(FrameInterpolationSchedule* s, uint64_t now, double limit, uint64_t* out_time);
void frame_interpolation_schedule_consume(FrameInterpolationSchedule* s);
uint64_t frame_interpolation_schedule_end(const FrameInterpolationSchedule* s);

void frame_flip_tracker_reset(FrameFlipTracker* t);
int frame_flip_is_new_frame(int changed_a, int changed_b, int changed_c, int current_x, int current_y, int previous_x,
                            int previous_y);
uint32_t frame_flip_tracker_vblank(FrameFlipTracker* t, int new_frame, double* phase, double* phase_next);
