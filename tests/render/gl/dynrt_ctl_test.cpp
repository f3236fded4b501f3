// The render-thread dynamic-resolution controller under synthetic render
// costs and ring waits: windows and thin windows, the three over-budget
// rules, the fast descent, the guest-bound test, the two-strike undo and a
// down step that cleared the queue.
#include <gtest/gtest.h>

#include "render/gl/gl_dynres_ctl.h"

namespace {

constexpr double k_period = 1.0 / 60.0;

struct Feed {
    DynrtController c;
    double now = 50.0;
    i32 last = 0;
    // n VBlanks; each finishes `frames` render frames costing `load` periods
    // in total, the frame takes `slow` periods and the emulation waited `wait` periods.
    void samples(int n, double load, double wait = 0.0, int frames = 1, double slow = 1.0) {
        for (int i = 0; i < n; ++i) {
            const DynrtSample s{k_period, slow * k_period, frames, load * k_period * frames, wait * k_period, 0, 0.0};
            now += k_period;
            last = dynrt_sample(&c, now, &s);
        }
    }
    void window(double load, double wait = 0.0) { samples(15, load, wait); }
    void init(i32 floor, i32 ceiling, i32 start, bool descent = true) {
        DynrtParams p;
        dynrt_default_params(&p);
        if (!descent) p.descent_s = 0.0;
        dynrt_init(&c, &p, floor, ceiling, start);
    }
};

TEST(DynrtController, OverBudgetRules) {
    const struct {
        const char* name;
        double load, wait;
        int windows_to_step;
        const char* reason;
    } cases[] = {
        {"queue_full_at_once", 0.5, 0.08, 1, "queue full (render thread behind)"},
        {"over_budget_needs_two_windows", 0.9, 0.0, 2, "render cost over budget"},
        {"over_the_interval_at_once", 1.1, 0.0, 1, "render cost over the interval"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Feed f;
        f.init(1, 4, 4);
        f.samples(14, k.load, k.wait);
        EXPECT_EQ(f.c.windows, 0u);
        f.samples(1, k.load, k.wait);  // 15 samples at 60 Hz close a window
        EXPECT_EQ(f.c.windows, 1u);
        if (k.windows_to_step == 2) {
            EXPECT_EQ(f.c.level, 4);
            f.window(k.load, k.wait);
        }
        EXPECT_EQ(f.c.level, 3);
        EXPECT_STREQ(f.c.last_reason, k.reason);
    }
}

TEST(DynrtController, ThinAndGuestBoundWindowsDoNotStep) {
    Feed thin;
    thin.init(1, 4, 4);
    for (int i = 0; i < 15; ++i) thin.samples(1, 1.5, 0.0, i < 6 ? 1 : 0);
    EXPECT_EQ(thin.c.thin_windows, 1u);
    EXPECT_EQ(thin.c.level, 4);
    Feed guest;
    guest.init(1, 4, 4);
    for (int i = 0; i < 4; ++i) guest.samples(15, 0.9, 0.0, 1, 1.1);
    EXPECT_EQ(guest.c.level, 4);
    EXPECT_EQ(guest.c.guest_bound_windows, 4u);
    EXPECT_STREQ(guest.c.last_reason, "guest-bound (no step)");
}

TEST(DynrtController, FastDescentFromArea) {
    Feed f;
    f.init(1, 8, 8);
    EXPECT_EQ(dynrt_descent_target(&f.c, 2.0, 8), 4);
    f.window(2.0);
    EXPECT_EQ(f.c.level, 4);
    EXPECT_EQ(f.c.fast_downs, 1u);
    EXPECT_STREQ(f.c.last_reason, "fast descent (predicted from area)");
}

TEST(DynrtController, TwoIneffectiveDownStepsAreUndoneAndBlocked) {
    Feed f;
    f.init(1, 4, 4, false);
    f.window(1.1);  // down to 3
    ASSERT_EQ(f.c.level, 3);
    f.window(1.1);  // settling
    f.window(1.1);  // no effect: one strike, and still over: down to 2
    EXPECT_EQ(f.c.strike, 1);
    ASSERT_EQ(f.c.level, 2);
    f.window(1.1);  // settling
    f.window(1.1);  // second strike: back to 4, down steps blocked
    EXPECT_EQ(f.c.level, 4);
    EXPECT_STREQ(f.c.last_reason, "two down steps did not lower the cost: undone, down steps blocked");
    EXPECT_NEAR(f.c.down_blocked_until - f.now, 20.0, 1e-6);
    f.window(1.1);
    f.window(1.1);
    EXPECT_EQ(f.c.level, 4);
}

TEST(DynrtController, StepThatClearedTheQueueIsEffective) {
    Feed f;
    f.init(1, 4, 4, false);
    f.window(0.5, 0.2);  // queue full: down to 3
    ASSERT_EQ(f.c.level, 3);
    f.window(0.5, 0.005);
    f.window(0.5, 0.005);  // load unchanged, queue cleared
    EXPECT_EQ(f.c.strike, 0);
    EXPECT_EQ(f.c.level, 3);
    EXPECT_EQ(dynrt_force(&f.c, 40), 4);
    EXPECT_EQ(dynrt_force(&f.c, 0), 4);
}

}  // namespace
