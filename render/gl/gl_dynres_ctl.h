// The present-side dynamic-resolution controller: a pure state machine over
// one sample per VBlank that works in windows of about half a second, steps
// the level down when a window is busy, checks after one settling window
// whether the step helped (undoing it and blocking further down steps when
// it did not), learns which share of the load scales with the pixel area,
// and steps up after seconds of predicted headroom at a frame with room for
// the change. Times are seconds on the caller's monotonic clock.
#pragma once
#include "runtime/core/types.h"

constexpr int DYNRES_MAX_LEVEL = 32;

struct DynresParams {
    double window_s, late_factor, gap_factor, gap_hold_s, busy_load;
    i32 busy_late;
    double sustained_load, target_load, down_interval_s;
    i32 urgent_late;
    double down_effect, undo_delay_s, down_block_s, down_block_max_s, down_block_reset_s, up_load, up_headroom_s,
        up_wait_after_up_s, up_wait_after_down_s, relapse_s, up_block_s, up_block_max_s, up_block_reset_s, area_share,
        share_gain, step_cost_s;
};

struct DynresSample {
    double period_s, elapsed_s, work_s;
    u32 discard;
};

struct DynresController {
    DynresParams params;
    i32 floor, ceiling, level, forced;
    double scaled_share;
    double window_period_s, window_work_s, window_elapsed_s;
    i32 window_frames, window_late;
    double load, vblank_hz;
    i32 late;
    double prev_load;
    double hold_until;
    double headroom_s;
    i32 up_armed;
    double last_step_time, last_down_time;
    i32 last_step_up;
    double last_up_time[DYNRES_MAX_LEVEL + 1], up_blocked_until[DYNRES_MAX_LEVEL + 1], up_backoff_s[DYNRES_MAX_LEVEL + 1];
    double down_blocked_until, down_backoff_s, last_down_block;
    i32 step_pending, step_from, step_to, step_windows, step_undoable;
    double load_before, load_predicted;
    i32 undo_level;
    double undo_at;
    double step_cost_s;
    u64 downs, ups, undos, relapses, windows, held_windows;
    const char* last_reason;
    double last_reason_time;
};

void dynres_default_params(DynresParams* p);
const char* dynres_init(DynresController* c, const DynresParams* params, i32 floor, i32 ceiling, i32 start);
i32 dynres_sample(DynresController* c, double now, const DynresSample* s);
double dynres_predict(const DynresController* c, double load, i32 from, i32 to);
void dynres_hold(DynresController* c, double now, double seconds);
i32 dynres_force(DynresController* c, i32 level);
double dynres_note_step_cost(DynresController* c, double seconds);
double dynres_up_blocked_s(const DynresController* c, u32 level, double now);

// The render-thread controller: the render thread's cost per finished frame
// and the emulation thread's waiting on the ring, with a guest-bound test, a
// two-strike undo and a fast descent after disturbances.
struct DynrtParams {
    double window_s, load_margin;
    i32 over_windows;
    double severe_load, queue_share, idle_share, slow_factor, guest_bound_cost, up_load, up_headroom_s, up_wait_s,
        down_effect, down_block_s, down_block_max_s, down_block_reset_s, strike_expiry_s, relapse_s, up_block_s,
        up_block_max_s, up_block_reset_s, area_share, share_gain, gap_factor, gap_hold_s, min_frame_ratio, descent_s,
        descent_load;
};

struct DynrtSample {
    double period_s, elapsed_s;
    i32 frames;
    double cost_s, wait_s;
    u32 discard;
    double extra_cost_s;
};

struct DynrtController {
    DynrtParams params;
    i32 floor, ceiling, level, forced;
    double scaled_share;
    double w_period, w_elapsed, w_cost, w_wait, w_extra;
    i32 w_samples, w_frames;
    double load, load_without_extra, bp_share, guest_hz;
    i32 guest_bound, over, over_count;
    double hold_until, headroom_s;
    double last_step_time, last_down_time;
    double last_up_time[DYNRES_MAX_LEVEL + 1], up_blocked_until[DYNRES_MAX_LEVEL + 1], up_backoff_s[DYNRES_MAX_LEVEL + 1];
    double down_blocked_until, down_backoff_s, last_down_block;
    i32 step_pending, step_from, step_to, step_windows, step_is_down;
    double load_before, load_predicted, share_before;
    i32 strike, strike_level;
    double strike_time;
    i32 descent_armed, descent_used;
    double descent_deadline;
    u64 downs, ups, undos, relapses, windows, held_windows, guest_bound_windows, thin_windows, fast_downs;
    const char* last_reason;
    double last_reason_time;
};

void dynrt_default_params(DynrtParams* p);
const char* dynrt_init(DynrtController* c, const DynrtParams* params, i32 floor, i32 ceiling, i32 start);
i32 dynrt_sample(DynrtController* c, double now, const DynrtSample* s);
double dynrt_predict(const DynrtController* c, double load, i32 from, i32 to);
i32 dynrt_descent_target(const DynrtController* c, double load, i32 level);
void dynrt_arm_descent(DynrtController* c);
void dynrt_hold(DynrtController* c, double now, double seconds);
i32 dynrt_force(DynrtController* c, i32 level);
double dynrt_up_blocked_s(const DynrtController* c, u32 level, double now);
