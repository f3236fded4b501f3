// The present-side dynamic-resolution controller under synthetic load:
// windows, the busy rules, how far a down step goes, the undo and block of
// an ineffective step, stepping up after headroom, and forcing.
#include <gtest/gtest.h>

#include <cstring>

#include "render/gl/gl_dynres_ctl.h"

namespace {

constexpr double k_period = 1.0 / 60.0;

struct Feed {
    DynresController c;
    double now = 100.0;
    i32 last = 0;
    // n frames with the given share of the period worked; `late` of them late.
    void frames(int n, double load, int late = 0) {
        for (int i = 0; i < n; ++i) {
            const DynresSample s{k_period, i < late ? k_period * 1.2 : k_period, load * k_period, 0};
            now += k_period;
            last = dynres_sample(&c, now, &s);
        }
    }
    void window(double load, int late = 0) { frames(30, load, late); }
};

TEST(DynresController, WindowsAndBusyRules) {
    const struct {
        const char* name;
        double load1, load2;
        int late1, late2;
        int want;
        const char* reason;
    } cases[] = {
        {"one_late_frame_is_not_busy", 0.5, 0.95, 0, 1, 4, "start"},
        {"two_late_frames_are_busy", 0.5, 0.95, 0, 2, 3, "busy with late frames"},
        {"two_windows_above_0_92", 0.93, 0.93, 0, 0, 3, "busy for two windows"},
        {"one_window_above_0_92", 0.5, 0.93, 0, 0, 4, "start"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Feed r;
        dynres_init(&r.c, nullptr, 1, 4, 4);
        r.frames(29, k.load1, k.late1);
        EXPECT_EQ(r.c.windows, 0u);
        r.frames(1, k.load1);
        EXPECT_EQ(r.c.windows, 1u);  // 30 frames at 60 Hz close a window
        r.window(k.load2, k.late2);
        EXPECT_EQ(r.last, k.want);
        EXPECT_STREQ(r.c.last_reason, k.reason);
    }
}

TEST(DynresController, DownStepGoesFarEnoughForTheTargetLoad) {
    Feed r;
    dynres_init(&r.c, nullptr, 1, 4, 4);
    EXPECT_NEAR(dynres_predict(&r.c, 1.2, 4, 3), 0.885, 1e-9);
    EXPECT_NEAR(dynres_predict(&r.c, 1.2, 4, 2), 0.66, 1e-9);
    r.window(1.2, 3);
    EXPECT_EQ(r.last, 2);
    EXPECT_EQ(r.c.downs, 1u);
}

TEST(DynresController, IneffectiveDownStepIsUndoneAndBlocksDownSteps) {
    Feed r;
    dynres_init(&r.c, nullptr, 1, 4, 4);
    r.window(1.0, 3);
    ASSERT_EQ(r.last, 3);
    r.window(1.0, 3);  // settling window
    r.window(1.0, 3);  // no drop: not resolution-bound
    EXPECT_STREQ(r.c.last_reason, "down step did not lower the load (not resolution-bound)");
    EXPECT_NEAR(r.c.down_blocked_until - r.now, 30.0, 1e-6);
    const double evaluated = r.now;
    while (r.c.undos == 0 && r.now - evaluated < 3.0) r.window(1.0, 3);
    EXPECT_EQ(r.last, 4);  // undone at the first window closing one second later
    EXPECT_EQ(r.c.undos, 1u);
    EXPECT_NEAR(r.now - evaluated, 1.0, 0.5 + 1e-6);
    r.window(1.0, 3);  // still busy, but down steps are blocked
    EXPECT_EQ(r.c.level, 4);
}

TEST(DynresController, StepsUpAfterHeadroomAtAFrameWithRoom) {
    Feed r;
    dynres_init(&r.c, nullptr, 1, 4, 4);
    r.window(1.2, 3);
    ASSERT_EQ(r.last, 2);
    // Light load: headroom builds; five seconds after the down step the
    // controller arms and the next frame with spare time steps up.
    int windows = 0;
    while (r.c.level == 2 && windows < 40) {
        r.window(0.2);
        ++windows;
    }
    EXPECT_EQ(r.c.level, 3);
    EXPECT_STREQ(r.c.last_reason, "headroom");
    EXPECT_GE(windows, 10);  // at least 5 s since the down step
    // A frame without room for the change does not step up.
    Feed busy;
    dynres_init(&busy.c, nullptr, 1, 4, 3);
    busy.c.up_armed = 1;
    busy.frames(1, 1.0);
    EXPECT_EQ(busy.c.level, 3);
    busy.c.up_armed = 1;
    busy.frames(1, 0.2);
    EXPECT_EQ(busy.c.level, 4);
}

TEST(DynresController, ForceAndRelease) {
    DynresController c;
    dynres_init(&c, nullptr, 2, 8, 8);
    EXPECT_EQ(dynres_force(&c, 40), 8);
    EXPECT_EQ(dynres_force(&c, 1), 2);
    EXPECT_STREQ(c.last_reason, "forced");
    const DynresSample s{k_period, k_period * 2.0, k_period, 0};
    EXPECT_EQ(dynres_sample(&c, 1.0, &s), 2);  // forced: frozen
    EXPECT_EQ(dynres_force(&c, 0), 2);
    EXPECT_STREQ(c.last_reason, "force released");
    EXPECT_NEAR(dynres_note_step_cost(&c, 0.014), 0.004, 1e-12);
    EXPECT_NEAR(c.step_cost_s, 0.007, 1e-12);
}

}  // namespace
