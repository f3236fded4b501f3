// Generated-frame planning, circuit breaker, cost model, ceiling and pace note.
#include <gtest/gtest.h>

#include "render/gl/gl_fg_plan.h"

namespace {

TEST(FgPlan, SlotsAndPlans) {
    struct Slots {
        double interval, hz;
        i32 want;
    } slots[] = {{1.0 / 30, 60, 2}, {1.0 / 30, 144, 5}, {1.0 / 60, 60, 1}, {2.02 / 60, 60, 2},
                 {2.04 / 60, 60, 3}, {0.98 / 60, 60, 1}, {0, 60, 0}, {1.0 / 30, 0, 0}};
    for (const Slots& s : slots) EXPECT_EQ(fg_slots(s.interval, s.hz), s.want) << s.interval * s.hz;
    EXPECT_DOUBLE_EQ(fg_plan_hz(1.0 / 30, 144), 150.0);
    EXPECT_DOUBLE_EQ(fg_plan_hz(0, 144), 144.0);

    struct Plan {
        double hz, used, cost;
        i32 want;
    } plans[] = {{60, 0.010, 0.005, 1}, {150, 0.010, 0.005, 3}, {60, 0.0183, 0, 1}, {60, 0.0193, 0, 0},
                 {60, 0.030, 0.005, 0}, {30, 0.001, 0.001, 0}};
    for (const Plan& p : plans)
        EXPECT_EQ(fg_plan(1.0 / 30, p.hz, p.used, p.cost, 0.85, 15), p.want) << p.hz << " " << p.used;
    EXPECT_EQ(fg_plan(1.0 / 30, 150, 0.0, 0.001, 0.85, 2), 2);  // the ceiling caps it

    EXPECT_DOUBLE_EQ(fg_step_s(1.0 / 30, 60, 1), 1.0 / 60);
    EXPECT_DOUBLE_EQ(fg_step_s(0.03, 0, 2), 0.01);
    EXPECT_EQ(fg_next_due(1000, 1400, 1000), 2000u);
    EXPECT_EQ(fg_next_due(1000, 1600, 1000), 2600u);
    EXPECT_EQ(fg_next_due(0, 50, 1000), 1050u);
    EXPECT_DOUBLE_EQ(fg_clock_phase(0, 8000000, 32000000), 0.25);
    EXPECT_DOUBLE_EQ(fg_clock_phase(24000000, 8000000, 32000000), 0.0);
    EXPECT_DOUBLE_EQ(fg_clock_phase(0, 98, 100), 0.98);
    EXPECT_DOUBLE_EQ(fg_clock_phase(5, 5, 0), 0.0);
}

TEST(FgPlan, BreakerBacksOffAndDoubles) {
    FgBreaker b;
    fg_breaker_init(&b, 0.5, 8.0, 2.0);
    EXPECT_TRUE(fg_breaker_open(&b, 0.0));
    EXPECT_DOUBLE_EQ(fg_breaker_trip(&b, 0.0, "guest late"), 0.5);
    EXPECT_FALSE(fg_breaker_open(&b, 0.4));
    EXPECT_DOUBLE_EQ(fg_breaker_trip(&b, 0.6, "guest late"), 1.0);
    EXPECT_DOUBLE_EQ(b.open_until, 1.6);
    EXPECT_DOUBLE_EQ(fg_breaker_trip(&b, 1.0, "queue backed up"), 1.6);
    EXPECT_DOUBLE_EQ(fg_breaker_trip(&b, 5.0, "guest late"), 0.5);
    EXPECT_EQ(b.trips, 4u);
    EXPECT_STREQ(b.reason, "guest late");
    // Doubling stops at the cap.
    fg_breaker_init(&b, 0.1, 1.0, 1.0);
    double t = 0, last = 0;
    for (int i = 0; i < 8; ++i) {
        last = fg_breaker_trip(&b, t, "guest late");
        t = b.open_until + 0.01;
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
}

TEST(FgPlan, CostModel) {
    FgCostModel m;
    fg_cost_init(&m, 2.0, 16.0);
    EXPECT_EQ(fg_cost_estimate(&m, 0, 0.01), 0.0);
    fg_cost_cold(&m, 3);
    for (int i = 0; i < 3; ++i) fg_cost_add(&m, 0.5, 0.01);
    EXPECT_EQ(m.cold_skipped, 3u);
    EXPECT_EQ(m.samples, 0u);
    fg_cost_add(&m, 0.004, 0.01);
    m.clamp = 1;
    fg_cost_add(&m, 0.020, 0.01);  // counts as 16 ms
    EXPECT_NEAR(m.ema, 0.0064, 1e-12);
    // Over budget: noted, then after the probe interval a probe (estimate 0) starts.
    EXPECT_DOUBLE_EQ(fg_cost_estimate(&m, 10.0, 0.005), 0.0064);
    EXPECT_DOUBLE_EQ(fg_cost_estimate(&m, 11.0, 0.005), 0.0064);
    EXPECT_EQ(fg_cost_estimate(&m, 12.0, 0.005), 0.0);
    EXPECT_EQ(m.probes, 1u);
    // The probe's sample replaces the average; still over budget doubles the wait.
    fg_cost_add(&m, 0.009, 0.005);
    EXPECT_DOUBLE_EQ(m.ema, 0.009);
    EXPECT_DOUBLE_EQ(m.probe_interval, 4.0);
    EXPECT_DOUBLE_EQ(fg_cost_estimate(&m, 20.0, 0.02), 0.009);
    EXPECT_DOUBLE_EQ(m.over_since, -1.0);
}

TEST(FgPlan, CeilingAndPace) {
    FgCeiling c;
    fg_ceiling_init(&c, 15, 2.0);
    fg_ceiling_trip(&c, 5, 10.0);
    EXPECT_EQ(fg_ceiling_get(&c, 10.0), 4);
    EXPECT_EQ(fg_ceiling_get(&c, 12.0), 5);
    fg_ceiling_trip(&c, 1, 20.0);
    EXPECT_EQ(fg_ceiling_get(&c, 20.5), 1);
    fg_ceiling_trip(&c, 0, 30.0);
    EXPECT_EQ(fg_ceiling_get(&c, 21.9), 1);
    EXPECT_EQ(fg_ceiling_get(&c, 22.0), 2);

    // Guest frames at 30 per second, tolerance two periods.
    FgPaceNote n{};
    const double p = 1.0 / 30;
    EXPECT_EQ(fg_pace_note(&n, 0.0, p, 2 * p), 0);
    EXPECT_EQ(fg_pace_note(&n, p, p, 2 * p), 0);
    EXPECT_EQ(fg_pace_note(&n, 2 * p + 0.01, p, 2 * p), 0);
    EXPECT_EQ(fg_pace_note(&n, 6 * p, p, 2 * p), 1);  // three periods after the next was due
    EXPECT_EQ(fg_pace_note(&n, 7 * p, p, 2 * p), 0);
    EXPECT_EQ(fg_pace_note(&n, 1.0, 0.0, 0.0), 0);
}

}  // namespace
