// Root counters: clock sources, target and wrap events, one-shot, toggle
// and repeat modes, the cycles-to-interrupt estimate, and the property
// that advancing N cycles at once equals advancing in any smaller steps.
#include "runtime/devices/timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"

namespace {

constexpr u32 kBase = 0x1F801100u;
u32 reg(u32 n, u32 off) { return kBase + 16 * n + off; }

// Mode bits.
constexpr u32 RESET = 1u << 3, IRQ_T = 1u << 4, IRQ_W = 1u << 5, REPEAT = 1u << 6, TOGGLE = 1u << 7,
              CLK_A = 1u << 8, CLK_B = 1u << 9, NO_REQ = 1u << 10, HIT_T = 1u << 11, HIT_W = 1u << 12;

class TimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        timers_init();
        i_stat = 0;
        i_mask = 0;
        psx_video_timing_set_pal(0);
    }
    void program(u32 n, u32 mode, u32 target) {
        timers_write(reg(n, 8), target);
        timers_write(reg(n, 4), mode);
    }
};

struct State {
    u16 count;
    u32 mode, toggle, frac;
    u64 fired;
    u32 istat;
    bool operator==(const State& o) const {
        return count == o.count && mode == o.mode && toggle == o.toggle && frac == o.frac && fired == o.fired &&
               istat == o.istat;
    }
};

State state(u32 n) { return {timers[n].count, timers[n].mode, timers[n].toggle, timer_frac[n], g_timer_irq_fired[n], i_stat}; }

struct StepCase {
    const char* name;
    u32 counter, mode, target, cycles;
};

const StepCase kStepCases[] = {
    {"sys_target_reset_repeat", 0, RESET | IRQ_T | REPEAT, 100, 1000},
    {"sys_target_no_reset", 0, IRQ_T | REPEAT, 100, 200000},
    {"sys_wrap_only", 1, IRQ_W | REPEAT, 0, 140000},
    {"sys_target_and_wrap", 2, IRQ_T | IRQ_W | REPEAT, 0x8000, 300000},
    {"one_shot", 0, RESET | IRQ_T, 50, 400},
    {"toggle_repeat", 0, RESET | IRQ_T | REPEAT | TOGGLE, 30, 500},
    {"dot_clock", 0, CLK_A | RESET | IRQ_T | REPEAT, 17, 3001},
    {"hblank_clock", 1, CLK_A | RESET | IRQ_T | REPEAT, 3, 50000},
    {"sys8_clock", 2, CLK_B | RESET | IRQ_T | REPEAT, 9, 2001},
    {"target_zero", 0, RESET | IRQ_T | REPEAT, 0, 300},
};

TEST_F(TimersTest, AdvancingOnceEqualsAdvancingInSmallerSteps) {
    for (const StepCase& c : kStepCases) {
        for (u32 step : {1u, 7u, 64u, 1000u}) {
            SCOPED_TRACE(testing::Message() << c.name << " step " << step);
            SetUp();
            program(c.counter, c.mode, c.target);
            timers_advance(c.cycles);
            const State once = state(c.counter);
            SetUp();
            program(c.counter, c.mode, c.target);
            for (u32 left = c.cycles; left;) {
                const u32 s = left < step ? left : step;
                timers_advance(s);
                left -= s;
            }
            EXPECT_EQ(state(c.counter), once);
        }
    }
}

TEST_F(TimersTest, CyclesToIrqIsExactlyWhenTheInterruptIsRaised) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        program(c.counter, c.mode, c.target);
        timers_advance(c.cycles / 3);  // from a mid-run phase, remainders included
        const u64 before = g_timer_irq_fired[c.counter];
        const u32 d = timers_cycles_to_irq(0xFFFFFFFFu);
        if (!(timers[c.counter].mode & (IRQ_T | IRQ_W))) {
            EXPECT_EQ(d, 0xFFFFFFFFu);
            continue;
        }
        ASSERT_GT(d, 0u);
        timers_advance(d - 1);
        EXPECT_EQ(g_timer_irq_fired[c.counter], before);
        timers_advance(1);
        EXPECT_EQ(g_timer_irq_fired[c.counter], before + 1);
        // The filter is I_MASK: a masked counter has no deadline.
        EXPECT_EQ(timers_cycles_to_irq(~(1u << (4 + c.counter))), 0xFFFFFFFFu);
    }
}

TEST_F(TimersTest, DividedClockKeepsItsRemainder) {
    program(2, CLK_B, 0);
    timers_advance(7);
    EXPECT_EQ(timers[2].count, 0u);
    timers_advance(1);
    EXPECT_EQ(timers[2].count, 1u);
    EXPECT_EQ(timer_frac[2], 0u);
}

TEST_F(TimersTest, RepeatRaisesEveryTargetOneShotOnce) {
    program(0, RESET | IRQ_T | REPEAT, 100);
    timers_advance(250);
    EXPECT_EQ(g_timer_irq_fired[0], 2u);
    EXPECT_EQ(timers[0].count, 50u);
    EXPECT_EQ(i_stat, 1u << 4);

    SetUp();
    program(0, RESET | IRQ_T, 100);
    timers_advance(250);
    EXPECT_EQ(g_timer_irq_fired[0], 1u);
    EXPECT_EQ(timers[0].mode & (IRQ_T | IRQ_W | REPEAT), 0u);
    EXPECT_EQ(timers[0].count, 50u);  // still reset at each target
}

TEST_F(TimersTest, ToggleModeRaisesOnEverySecondTarget) {
    program(0, RESET | IRQ_T | REPEAT | TOGGLE, 10);
    std::vector<u32> no_req;
    for (int i = 0; i < 4; ++i) {
        timers_advance(10);
        no_req.push_back((timers[0].mode & NO_REQ) ? 1u : 0u);
    }
    EXPECT_EQ(no_req, (std::vector<u32>{0, 1, 0, 1}));
    EXPECT_EQ(g_timer_irq_fired[0], 4u);  // each event counts, raised or not
    EXPECT_EQ(i_stat, 1u << 4);
}

TEST_F(TimersTest, ModeReadClearsReachedBitsAndModeWriteResets) {
    program(1, IRQ_T | REPEAT, 5);
    timers_advance(5);
    EXPECT_NE(timers_read(reg(1, 4)) & HIT_T, 0u);
    EXPECT_EQ(timers_read(reg(1, 4)) & HIT_T, 0u);
    timers_advance(3);
    timers_write(reg(1, 4), 0xFFFFu);
    EXPECT_EQ(timers[1].count, 0u);
    EXPECT_EQ(timers_read(reg(1, 4)), 0x3FFu | NO_REQ);
    // Other offsets and addresses are ignored and read 0.
    timers_write(reg(1, 12), 1);
    EXPECT_EQ(timers_read(reg(1, 12)), 0u);
    EXPECT_EQ(timers_read(0x1F801130u), 0u);
}

TEST_F(TimersTest, HblankClockFollowsTheVideoStandardAtTheNextStep) {
    program(1, CLK_A, 0);
    timers_advance(2146 + 100);
    EXPECT_EQ(timers[1].count, 1u);
    EXPECT_EQ(timer_frac[1], 100u);
    psx_video_timing_set_pal(1);
    timers_advance(2157 - 100);
    EXPECT_EQ(timers[1].count, 2u);
    EXPECT_EQ(timer_frac[1], 0u);
}

TEST_F(TimersTest, SnapshotRoundTripsAndRefusesOtherLengths) {
    program(0, RESET | IRQ_T | REPEAT | CLK_A, 77);
    program(2, CLK_B | IRQ_W, 0);
    timers_advance(12345);
    u8 body[PSX_TIMERS_SNAPSHOT_BYTES];
    ASSERT_EQ(timers_snapshot_write(body, sizeof body), PSX_TIMERS_SNAPSHOT_BYTES);
    const State s0 = state(0), s2 = state(2);
    timers_init();
    EXPECT_EQ(timers_snapshot_read(body, PSX_TIMERS_SNAPSHOT_BYTES - 1), 0);
    EXPECT_EQ(timers[0].count, 0u);
    ASSERT_EQ(timers_snapshot_read(body, PSX_TIMERS_SNAPSHOT_BYTES), 1);
    EXPECT_EQ(timers[0].count, s0.count);
    EXPECT_EQ(timers[0].mode, s0.mode);
    EXPECT_EQ(timer_frac[0], s0.frac);
    EXPECT_EQ(timers[2].mode, s2.mode);
    EXPECT_EQ(timer_frac[2], s2.frac);
    EXPECT_EQ(timers[0].target, 77u);
}

}  // namespace
