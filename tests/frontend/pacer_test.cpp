// Frame pacer (on a fake clock), interpolation schedule and flip tracker.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/frame_pacer.h"

namespace {
constexpr uint64_t k_freq = 1000000;  // microsecond ticks
uint64_t s_now = 0;
std::vector<uint32_t> s_sleeps;
uint64_t now() { return s_now; }
uint64_t freq() { return k_freq; }
void sleep_ms(uint32_t ms) {
    s_sleeps.push_back(ms);
    s_now += uint64_t(ms) * 1000;
}
// Each clock read during the spin advances time a little.
uint64_t spinning_now() { return s_now += 100; }

struct FakeClock {
    FakeClock() {
        s_now = 1000000;
        s_sleeps.clear();
        frame_pacer_set_clock_for_tests(now, freq, sleep_ms);
    }
    ~FakeClock() { frame_pacer_set_clock_for_tests(nullptr, nullptr, nullptr); }
};
}  // namespace

TEST(FramePacer, SleepRule) {
    struct Case {
        uint64_t now, deadline, freq, cap;
        uint32_t ms;
    } cases[] = {
        {100, 100, k_freq, 100000, 0},        // at the deadline
        {0, 10000, k_freq, 3000, 2},          // capped at 3 ms: sleep 2
        {0, 1900, k_freq, 100000, 0},         // 1.9 ms: spin only
        {0, 5500, k_freq, 100000, 4},         // 5.5 ms: sleep 4
        {0, 5500, 0, 100000, 0},              // no frequency
    };
    for (const Case& c : cases) EXPECT_EQ(frame_pacing_sleep_ms(c.now, c.deadline, c.freq, c.cap), c.ms);
}

TEST(FramePacer, FirstCallSetsTheDeadlineAndLateCallsKeepOrReanchorTheGrid) {
    FakeClock clock;
    FramePacer p{};
    frame_pacer_wait(&p, 10.0);
    EXPECT_EQ(p.deadline, s_now + 10000);
    EXPECT_TRUE(s_sleeps.empty());
    // Eleven periods late: returns at once, the grid moves one period.
    const uint64_t d = p.deadline;
    s_now = d + 11 * 10000;
    frame_pacer_wait(&p, 10.0);
    EXPECT_EQ(p.deadline, d + 10000);
    // Twelve periods behind the deadline: re-anchored at now.
    s_now = p.deadline + 12 * 10000;
    frame_pacer_wait(&p, 10.0);
    EXPECT_EQ(p.deadline, s_now + 10000);
    EXPECT_TRUE(s_sleeps.empty());
}

TEST(FramePacer, SleepsWholeMillisecondsThenSpinsToTheDeadline) {
    FakeClock clock;
    frame_pacer_set_clock_for_tests(spinning_now, freq, sleep_ms);
    FramePacer p{};
    p.deadline = s_now + 5500;
    const uint64_t d = p.deadline;
    frame_pacer_wait(&p, 16.0);
    ASSERT_FALSE(s_sleeps.empty());
    EXPECT_EQ(s_sleeps[0], 4u);
    EXPECT_GE(s_now, d);
    EXPECT_EQ(p.deadline, d + 16000);
}

TEST(InterpolationSchedule, RefusalsAndAcceptance) {
    FrameInterpolationSchedule s{};
    EXPECT_EQ(frame_interpolation_schedule_begin(&s, 1000, k_freq, 60.0, 50.0), 0);
    EXPECT_EQ(s.present_step, 0.0);
    EXPECT_EQ(frame_interpolation_schedule_begin(&s, 1000, k_freq, 0.5, 60.0), 0);
    EXPECT_EQ(frame_interpolation_schedule_begin(&s, 1000, k_freq, 60.0, NAN), 0);
    EXPECT_EQ(frame_interpolation_schedule_begin(&s, 1000, 0, 60.0, 60.0), 0);
    EXPECT_EQ(frame_interpolation_schedule_begin(nullptr, 1000, k_freq, 60.0, 60.0), 0);
    EXPECT_EQ(frame_interpolation_schedule_begin(&s, 1000, k_freq, 60.0, 60.0), 1);
    uint64_t t = 0;
    EXPECT_EQ(frame_interpolation_schedule_next(&s, 1000, &t, nullptr), 1);
    EXPECT_EQ(frame_interpolation_schedule_next(&s, 1000, &t, nullptr), 0);  // one present per interval
}

TEST(InterpolationSchedule, ChainsIntervalsAndRestartsWhenLate) {
    FrameInterpolationSchedule s{};
    const double src = double(k_freq) / 60.0;
    ASSERT_EQ(frame_interpolation_schedule_begin(&s, 1000000, k_freq, 60.0, 144.0), 1);
    const double end = s.interval_end;
    ASSERT_EQ(frame_interpolation_schedule_begin(&s, 1000000 + uint64_t(src), k_freq, 60.0, 144.0), 1);
    EXPECT_DOUBLE_EQ(s.interval_start, end);
    // More than four guest frames late: restart at now.
    const uint64_t late = uint64_t(s.chain_end + 5 * src);
    ASSERT_EQ(frame_interpolation_schedule_begin(&s, late, k_freq, 60.0, 144.0), 1);
    EXPECT_DOUBLE_EQ(s.interval_start, double(late));
}

TEST(InterpolationSchedule, LateSlotIsClampedAndWeighted) {
    FrameInterpolationSchedule s{};
    ASSERT_EQ(frame_interpolation_schedule_begin_phase(&s, 0 + 1, k_freq, 60.0, 120.0, 0.7, 0.2), 1);
    EXPECT_DOUBLE_EQ(s.weight_start, 0.7);
    EXPECT_DOUBLE_EQ(s.weight_end, 0.7);
    ASSERT_EQ(frame_interpolation_schedule_begin_phase(&s, 1, k_freq, 60.0, 120.0, NAN, 1.0), 1);
    EXPECT_DOUBLE_EQ(s.weight_start, 0.0);
    frame_interpolation_schedule_reset(&s);
    ASSERT_EQ(frame_interpolation_schedule_begin(&s, 1000000, k_freq, 60.0, 120.0), 1);
    uint64_t t = 0;
    float w = -1.0f;
    // A present asked for long after the interval's end is reported at the end, weight 1.
    ASSERT_EQ(frame_interpolation_schedule_next(&s, 5000000, &t, &w), 1);
    EXPECT_EQ(t, frame_interpolation_schedule_end(&s));
    EXPECT_FLOAT_EQ(w, 1.0f);
}

TEST(FlipTracker, CadenceAndPhases) {
    FrameFlipTracker t;
    frame_flip_tracker_reset(&t);
    std::vector<double> phases;
    for (int v = 0; v < 8; ++v) {
        double ph = -1, next = -1;
        frame_flip_tracker_vblank(&t, v % 2 == 0, &ph, &next);
        phases.push_back(ph);
    }
    EXPECT_EQ(t.cadence, 2u);
    EXPECT_EQ(phases[4], 0.0);
    EXPECT_EQ(phases[5], 0.5);
    // A nine-VBlank gap gives the largest cadence, and phases clamp at 1.
    for (int v = 0; v < 8; ++v) frame_flip_tracker_vblank(&t, 0, nullptr, nullptr);
    frame_flip_tracker_vblank(&t, 1, nullptr, nullptr);
    EXPECT_EQ(t.cadence, 4u);
    double ph = 0, next = 0;
    for (int v = 0; v < 6; ++v) frame_flip_tracker_vblank(&t, 0, &ph, &next);
    EXPECT_EQ(ph, 1.0);
    EXPECT_EQ(frame_flip_is_new_frame(0, 0, 0, 1, 2, 1, 2), 0);
    EXPECT_EQ(frame_flip_is_new_frame(0, 0, 0, 1, 3, 1, 2), 1);
    EXPECT_EQ(frame_flip_is_new_frame(0, 1, 0, 1, 2, 1, 2), 1);
    EXPECT_EQ(frame_flip_tracker_vblank(nullptr, 1, &ph, &next), 0u);
    EXPECT_EQ(next, 1.0);
}
