// Small pure helpers behind the generated-frame decisions: display slots
// per real frame, the plan itself, the step and due-time clock, the circuit
// breaker, the cost model of a generated frame, the ceiling on generated
// frames per real frame and the lateness note of guest frames. Times are
// seconds unless they are nanosecond counters. None of them locks anything.
#pragma once
#include "runtime/core/types.h"

struct FgBreaker {
    double open_until;
    double backoff;
    double last_until;
    double base;
    double max;
    double window;
    u32 trips;
    const char* reason;
};

struct FgCostModel {
    double ema;
    u32 samples;
    u32 cold_skipped;
    u32 probes;
    i32 skip_left;
    u32 probing;
    double over_since;
    double probe_start;
    double probe_interval;
    double base_interval;
    double max_interval;
    u32 clamp;
};

struct FgCeiling {
    i32 current;
    i32 maximum;
    double last;
    double period;
};

struct FgPaceNote {
    double next;
    u32 started;
};

i32 fg_slots(double interval, double refresh_hz);
double fg_plan_hz(double interval, double refresh_hz);
i32 fg_plan(double interval, double plan_hz, double used, double cost, double share, i32 ceiling);
double fg_step_s(double interval, double refresh_hz, i32 n);
u64 fg_next_due(u64 due, u64 now, u64 step);
double fg_clock_phase(u64 elapsed, u64 step, u64 interval);

void fg_breaker_init(FgBreaker* b, double base, double max, double window);
double fg_breaker_trip(FgBreaker* b, double now, const char* reason);
bool fg_breaker_open(const FgBreaker* b, double now);

void fg_cost_init(FgCostModel* m, double base_interval, double max_interval);
void fg_cost_cold(FgCostModel* m, i32 n);
void fg_cost_add(FgCostModel* m, double sample, double budget);
double fg_cost_estimate(FgCostModel* m, double now, double budget);

void fg_ceiling_init(FgCeiling* c, i32 maximum, double period);
void fg_ceiling_trip(FgCeiling* c, i32 n, double now);
i32 fg_ceiling_get(FgCeiling* c, double now);

i32 fg_pace_note(FgPaceNote* note, double now, double period, double tolerance);
