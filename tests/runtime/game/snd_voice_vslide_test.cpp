// The set-up of a voice's first parameter slide through the dispatcher:
// long and short distances, durations of 0 and below (the guest's signed
// division by zero), and a start equal to the target.
#include <gmock/gmock.h>

#include "snd_voice_fixture.h"

namespace sndvtest {
namespace {

constexpr u32 kSlide = 0x800841A4u;

TEST(SndVoiceVoiceSlide, StepIntervalAndCountdown) {
    constexpr u32 kKeep = 0x5A5Au;
    struct Case {
        u32 start, target, duration, step, interval, countdown;
    } cases[] = {
        {100, 40, 10, 6, 0, kKeep},
        {40, 100, 10, 0xFFFA, 0, kKeep},
        {40, 43, 10, 1, 0xFFFD, 0xFFFD},
        {43, 40, 10, 1, 3, 3},
        {50, 20, 0, 0xFFFF, 0, kKeep},  // duration 0: the quotient of a zero divisor
        {20, 50, 0, 1, 0, kKeep},
        {50, 20, 0xFFF6, 0xFFFD, 0, kKeep},
        {50, 20, 0xFFF9, 0xFFFC, 0, kKeep},
        {50, 20, 0xFF9C, 0, 0, kKeep},
        {0x7FFF, 0x8000, 1, 0xFFFF, 0, kKeep},
    };
    for (const Case& k : cases) {
        Unit u;
        const u32 v = 7, r = record(v);
        for (u32 i = 0x18; i < 0x24; i += 2) put_half(u.h, r + i, kKeep);
        u.call(kSlide, {0x30000u | v, 0x10000u | k.start, k.target, k.duration});
        EXPECT_EQ(half(u.h, r + 0x18u), 1u) << k.start << "->" << k.target << "/" << k.duration;
        EXPECT_EQ(half(u.h, r + 0x1Au), k.step) << k.start << "->" << k.target << "/" << k.duration;
        EXPECT_EQ(half(u.h, r + 0x1Cu), k.interval) << k.start << "->" << k.target << "/" << k.duration;
        EXPECT_EQ(half(u.h, r + 0x1Eu), k.countdown) << k.start << "->" << k.target << "/" << k.duration;
        EXPECT_EQ(half(u.h, r + 0x20u), k.start);
        EXPECT_EQ(half(u.h, r + 0x22u), k.target);
    }
    Unit u;
    RunReport rep;
    u.call(kSlide, {2, 60, 60, 10}, &rep);
    EXPECT_TRUE(rep.ram_diff.empty());
}

}  // namespace
}  // namespace sndvtest
