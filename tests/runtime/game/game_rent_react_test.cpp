// The player's reaction handlers with recording stand-ins for the turn,
// keyframe, step, sound and square-root routines: the walk's phases and
// its arrival at 149 but not 150 with and without the hold bit, the run
// with its stop at 249 but not 250, the walk-back speeds and facing, the
// turn's finish and the one-shot animations.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kWalk = 0x8004371Cu, kRun = 0x800439CCu, kBackA = 0x80043D5Cu, kBackB = 0x80043F50u;
constexpr u32 kTurn = 0x80044128u, kShotTurn = 0x80044264u, kShotFwd = 0x8004437Cu, kShotRev = 0x8004446Cu;
constexpr u32 kTurnNeeded = 0x8005C6D4u, kTurnTo = 0x8005C760u, kKeyframe = 0x8002F7E4u;
constexpr u32 kFootstep = 0x80052588u, kWalkSpeed = 0x800241C4u, kStep = 0x8005DB20u;
constexpr u32 kIsqrt = 0x8006BD74u, kFlagSet = 0x80048F00u;
constexpr u32 kPlayer = 0x800C5124u, kCurrent = 0x800CAB14u, kCompletion = 0x800C3008u;

struct React {
    GuestHarness h;
    i32 turn_needed = 0;     // result of the turn-needed routine
    u32 keyframe_result = 0;
    std::vector<u32> flags;  // completion bits set
    React() {
        prepare(h);
        const u32 steps[7] = {0x80043A0Cu, 0x80043A50u, 0x80043AECu, 0x80043B34u,
                              0x80043C58u, 0x80043CA8u, 0x80043D24u};
        for (u32 i = 0; i < 7; ++i) h.write_word(0x8001065Cu + 4 * i, steps[i]);
        h.write_word(kCurrent, kPlayer);
        h.stub(kTurnNeeded, [this](CPUState& c) { c.gpr[V0] = c.gpr[A1] == 362u ? 0u : static_cast<u32>(turn_needed); });
        h.stub(kKeyframe, [this](CPUState& c) { c.gpr[V0] = keyframe_result; });
        h.stub(kIsqrt, [](CPUState& c) {
            c.gpr[V0] = static_cast<u32>(std::sqrt(static_cast<double>(c.gpr[A0])));
        });
        h.stub(kFlagSet, [this](CPUState& c) { flags.push_back(c.gpr[A1]); });
        for (const u32 fn : {kTurnTo, kFootstep, kWalkSpeed, kStep}) h.stub(fn);
        put8(h, kPlayer + 219, 42);
        put16(h, kPlayer + 222, 40);
        h.write_word(kPlayer + 348, 0x80160000u);
        h.write_word(kPlayer + 352, 0x80161000u);
        h.write_word(kPlayer + 144, 0x80170000u);
        h.write_word(kPlayer + 148, 0x80171000u);
    }
    void at(i32 x, i32 z, u32 tx, u32 tz) {
        h.write_word(kPlayer + 52, static_cast<u32>(x));
        h.write_word(kPlayer + 60, static_cast<u32>(z));
        put16(h, kPlayer + 198, tx);
        put16(h, kPlayer + 200, tz);
    }
    RunReport call(u32 fn) {
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    u32 step() const { return byte(h, kPlayer + 135); }
};

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(PlayerWalkReaction, PhasesAndArrival) {
    React t;
    t.at(1000, 1000, 1000, 1300);
    t.h.write_word(kPlayer + 132, 0x00030008u);
    t.turn_needed = 25;
    put16(t.h, kPlayer + 116, 4090);
    RunReport r = t.call(kWalk);
    // Start and one turning step; facing within 362 at once: step 2.
    EXPECT_EQ(targets(r), (std::vector<u32>{kTurnNeeded, kKeyframe, kTurnNeeded}));
    EXPECT_EQ(r.calls[0].args[0], 0x1F8003D0u);
    EXPECT_EQ(r.calls[0].args[1], 40u);
    EXPECT_EQ(r.calls[1].args[1], 0x80160000u);
    EXPECT_EQ(r.calls[1].args[3], 0x400u);
    EXPECT_EQ(half(t.h, kPlayer + 116), 4115u);
    EXPECT_EQ(byte(t.h, kPlayer + 189), 2u);
    EXPECT_EQ(byte(t.h, kPlayer + 140), 3u);
    EXPECT_EQ(t.step(), 2u);
    EXPECT_EQ(t.h.read_word(0x1F8003D8u), 1300u);
    // The walk starts from frame 0 (no footstep); the step moves before
    // measuring.
    put8(t.h, kPlayer + 190, 8);
    t.h.stub(kStep, [&t](CPUState&) { t.h.write_word(kPlayer + 60, 1300 - 150); });
    r = t.call(kWalk);
    EXPECT_EQ(targets(r), (std::vector<u32>{kWalkSpeed, kTurnTo, kKeyframe, kStep, kIsqrt}));
    EXPECT_EQ(calls_to(r, kWalkSpeed)[0].args[0], 93u);
    EXPECT_EQ(calls_to(r, kStep)[0].args[0], 0u);
    // Frame 8 sounds.
    put8(t.h, kPlayer + 190, 8);
    r = t.call(kWalk);
    EXPECT_EQ(calls_to(r, kFootstep).size(), 1u);
    EXPECT_EQ(calls_to(r, kFootstep)[0].args[0], 0u);
    EXPECT_EQ(t.step(), 3u);
    EXPECT_TRUE(t.flags.empty());
    // 149: arrival, completion bit and state word 1.
    put8(t.h, kPlayer + 190, 22);
    t.h.stub(kStep, [&t](CPUState&) { t.h.write_word(kPlayer + 60, 1300 - 149); });
    r = t.call(kWalk);
    EXPECT_EQ(calls_to(r, kFootstep)[0].args[1], static_cast<u32>(-4));
    EXPECT_EQ(t.flags, std::vector<u32>{42});
    EXPECT_EQ(t.h.read_word(kPlayer + 132), 1u);
}

TEST(PlayerWalkReaction, HoldKeepsWalkingAndSetsTheBitEachTime) {
    React t;
    t.at(0, 0, 100, 0);
    t.h.write_word(kPlayer + 132, 0x03000008u);
    put8(t.h, kPlayer + 220, 0x80);
    for (int i = 0; i < 3; ++i) t.call(kWalk);
    EXPECT_EQ(t.flags.size(), 3u);
    EXPECT_EQ(t.h.read_word(kPlayer + 132), 0x03000008u);
    put8(t.h, kPlayer + 135, 4);
    const RunReport r = t.call(kWalk);
    EXPECT_TRUE(r.calls.empty());
}

TEST(PlayerRunReaction, RunStopAndEnd) {
    React t;
    t.at(0, 0, 0, 600);
    t.h.write_word(kPlayer + 132, 0x02000008u);
    put8(t.h, kPlayer + 190, 0);
    t.h.stub(kStep, [&t](CPUState&) { t.h.write_word(kPlayer + 60, 600 - 250); });
    RunReport r = t.call(kRun);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFootstep, kTurnTo, kKeyframe, kStep, kIsqrt}));
    EXPECT_EQ(r.calls[0].args[0], 1u);
    EXPECT_EQ(half(t.h, kPlayer + 194), 210u);
    EXPECT_EQ(byte(t.h, kPlayer + 189), 3u);
    EXPECT_EQ(t.step(), 3u);
    t.h.stub(kStep, [&t](CPUState&) { t.h.write_word(kPlayer + 60, 600 - 249); });
    t.call(kRun);
    EXPECT_EQ(t.step(), 4u);
    EXPECT_TRUE(t.flags.empty());
    // Four stopping steps at 180, 150, 120 and 90 on the own animation set.
    std::vector<u32> speeds;
    t.h.stub(kStep, [&](CPUState&) { speeds.push_back(half(t.h, kPlayer + 194)); });
    for (int i = 0; i < 4; ++i) {
        r = t.call(kRun);
        EXPECT_EQ(calls_to(r, kKeyframe)[0].args[1], 0x80170000u);
    }
    EXPECT_EQ(speeds, (std::vector<u32>{180, 150, 120, 90}));
    EXPECT_EQ(t.step(), 6u);
    EXPECT_EQ(byte(t.h, kPlayer + 189), 0u);
    r = t.call(kRun);
    EXPECT_EQ(t.h.read_word(kPlayer + 132), 1u);
    EXPECT_EQ(t.flags, std::vector<u32>{42});
    // Steps 7 and above: nothing.
    put8(t.h, kPlayer + 135, 7);
    r = t.call(kRun);
    EXPECT_TRUE(r.calls.empty());
}

TEST(PlayerRunReaction, HoldSetsTheBitAndKeepsRunning) {
    React t;
    t.at(0, 0, 10, 0);
    t.h.write_word(kPlayer + 132, 0x03000008u);
    put8(t.h, kPlayer + 220, 0x80);
    t.call(kRun);
    t.call(kRun);
    EXPECT_EQ(t.flags.size(), 2u);
    EXPECT_EQ(t.step(), 3u);
}

TEST(PlayerWalkBackReactions, SpeedsFacingAndArrival) {
    React t;
    t.at(0, 0, 0, 99);
    t.h.write_word(kPlayer + 132, 0x00000008u);
    put16(t.h, kPlayer + 116, 2032 - 2048 + 4096);  // reversed 2032 after the turn
    std::vector<u32> facing_at_turn;
    t.h.stub(kTurnTo, [&](CPUState&) { facing_at_turn.push_back(half(t.h, kPlayer + 116)); });
    RunReport r = t.call(kBackA);
    EXPECT_EQ(facing_at_turn, std::vector<u32>{2032});
    EXPECT_EQ(half(t.h, kPlayer + 116), 0xFFF0u);
    EXPECT_EQ(half(t.h, kPlayer + 194), 60u);
    EXPECT_EQ(calls_to(r, kStep)[0].args[0], 0x800u);
    EXPECT_EQ(calls_to(r, kKeyframe)[0].args[1], 0x80170000u);
    EXPECT_TRUE(calls_to(r, kFootstep).empty());
    EXPECT_EQ(t.flags, std::vector<u32>{42});
    EXPECT_EQ(t.h.read_word(kPlayer + 132), 1u);
}

TEST(PlayerWalkBackReactions, SlowWalkBackSoundsOnHeldFrames) {
    React u;
    u.at(0, 0, 0, 100);
    u.h.write_word(kPlayer + 132, 0x00000008u);
    u.call(kBackB);
    EXPECT_EQ(half(u.h, kPlayer + 194), 29u);
    EXPECT_EQ(byte(u.h, kPlayer + 189), 2u);
    EXPECT_TRUE(u.flags.empty());
    put8(u.h, kPlayer + 190, 7);
    put8(u.h, kPlayer + 191, 2);
    RunReport r = u.call(kBackB);
    EXPECT_EQ(calls_to(r, kFootstep).size(), 1u);
    put8(u.h, kPlayer + 191, 1);
    r = u.call(kBackB);
    EXPECT_TRUE(calls_to(r, kFootstep).empty());
    put8(u.h, kPlayer + 135, 2);
    r = u.call(kBackB);
    EXPECT_TRUE(r.calls.empty());
}

TEST(PlayerTurnReaction, AlignedThenFinished) {
    React t;
    t.at(0, 0, 50, 50);
    t.h.write_word(kPlayer + 132, 0x00000008u);
    t.turn_needed = 7;
    RunReport r = t.call(kTurn);
    EXPECT_EQ(targets(r), (std::vector<u32>{kTurnTo, kKeyframe, kTurnNeeded}));
    EXPECT_EQ(r.calls[0].args[1], 56u);
    EXPECT_EQ(t.step(), 1u);
    t.turn_needed = 0;
    t.call(kTurn);
    EXPECT_EQ(t.step(), 2u);
    r = t.call(kTurn);
    EXPECT_EQ(targets(r), std::vector<u32>{kFlagSet});
    EXPECT_EQ(t.h.read_word(kPlayer + 132), 1u);
}

TEST(PlayerOneShotReactions, PlayThroughAndFinish) {
    struct Case {
        u32 fn;
        u32 rev;  // keyframe reverse flag with +224 = 1
        bool ends, turns;
    };
    const Case cases[] = {{kShotTurn, 1, false, true}, {kShotFwd, 0, false, false}, {kShotRev, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        React t;
        t.h.write_word(kPlayer + 132, 0x00000008u);
        put8(t.h, kPlayer + 189, 12);
        put16(t.h, kPlayer + 224, 1);
        put16(t.h, kPlayer + 222, 100);
        put16(t.h, kPlayer + 116, 4000);
        RunReport r = t.call(c.fn);
        EXPECT_EQ(byte(t.h, kPlayer + 189), 7u);
        EXPECT_EQ(calls_to(r, kKeyframe)[0].args[0], c.rev);
        EXPECT_EQ(t.step(), 1u);
        t.keyframe_result = 1;
        t.call(c.fn);
        EXPECT_EQ(t.step(), 2u);
        EXPECT_TRUE(t.flags.empty());
        r = t.call(c.fn);
        EXPECT_TRUE(calls_to(r, kKeyframe).empty());
        EXPECT_EQ(t.flags, std::vector<u32>{42});
        EXPECT_EQ(t.h.read_word(kPlayer + 132), c.ends ? 1u : 0x02000008u);
        EXPECT_EQ(half(t.h, kPlayer + 116), c.turns ? 4300u : 4000u);
    }
}

}  // namespace
}  // namespace grenttest
