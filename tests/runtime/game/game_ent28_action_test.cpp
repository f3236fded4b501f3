// The scripted walk to the target point, with its services stubbed.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kWalk = 0x800244ACu;
constexpr u32 kTurnQuery = 0x8005C6D4u, kTurnToward = 0x8005C760u, kKeyframeStep = 0x8002F7E4u;
constexpr u32 kSpeed = 0x800241C4u, kStepForward = 0x8005DB20u, kSquareRoot = 0x8006BD74u;
constexpr u32 kSound = 0x80052588u, kFlagSet = 0x80048F00u;
constexpr u32 kActor = 0x800C52A4u + 396u * 2;

struct Walk {
    GuestHarness h;
    std::vector<u32> turn_answers;  // the turn query's results, in order
    u32 distance = 1000;
    Walk() {
        prepare(h);
        h.write_word(kCurrentActor, kActor);
        put16(h, kActor + 198, 0x9000);
        put16(h, kActor + 200, 0x0100);
        put16(h, kActor + 222, 40);
        put16(h, kActor + 224, 1);
        h.write_word(kActor + 144, 0x80107000u);
        h.write_word(kActor + 148, 0x80108000u);
        put16(h, kActor + 116, 4000);
        h.stub(kTurnQuery, [this](CPUState& c) {
            c.gpr[V0] = turn_answers.empty() ? 0 : turn_answers.front();
            if (!turn_answers.empty()) turn_answers.erase(turn_answers.begin());
        });
        h.stub(kSquareRoot, [this](CPUState& c) { c.gpr[V0] = distance; });
        for (u32 a : {kTurnToward, kKeyframeStep, kSpeed, kStepForward, kSound, kFlagSet}) h.stub(a);
    }
    RunReport call() {
        RunReport r = h.call(kWalk);
        expect_returned(r);
        return r;
    }
};

TEST(GameEnt28Walk, TurnsOnTheSpotThenStartsWalking) {
    Walk w;
    w.turn_answers = {40, 1};  // turn by 40; not yet within 362
    put8(w.h, kActor + 135, 0);
    put8(w.h, kActor + 190, 9);
    RunReport r = w.call();
    EXPECT_THAT(targets(r), testing::ElementsAre(kTurnQuery, kKeyframeStep, kTurnQuery));
    EXPECT_THAT(r.calls[0].args, testing::ElementsAre(0x1F8003D0u, 40u, testing::_, testing::_));
    EXPECT_THAT(r.calls[1].args, testing::ElementsAre(1u, 0x80107000u, 0x80108000u, 512u));
    EXPECT_THAT(r.calls[2].args, testing::ElementsAre(0x1F8003D0u, 362u, testing::_, testing::_));
    EXPECT_EQ(w.h.read_word(0x1F8003D0u), 0x9000u);
    EXPECT_EQ(w.h.read_word(0x1F8003D4u), 0u);
    EXPECT_EQ(w.h.read_word(0x1F8003D8u), 0x100u);
    EXPECT_EQ(get16(w.h, kActor + 116), 4040u);  // not reduced to 0..4095
    EXPECT_EQ(get8(w.h, kActor + 135), 1u);
    EXPECT_EQ(get8(w.h, kActor + 189), 7u);
    EXPECT_EQ(get8(w.h, kActor + 140), 7u);
    EXPECT_EQ(get8(w.h, kActor + 190), 0u);
    w.turn_answers = {0xFFFFFFD8u, 0};  // -40, then within 362
    w.call();
    EXPECT_EQ(get16(w.h, kActor + 116), 4000u);
    EXPECT_EQ(get8(w.h, kActor + 135), 2u);
}

TEST(GameEnt28Walk, WalkingCallsFootstepsAndEndsOnArrival) {
    struct Case {
        u32 keyframe, distance, flags;
        std::vector<u32> calls;
        u32 action_after;
    } cases[] = {
        {8, 149, 0, {kSound, kSpeed, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}, 0},
        {22, 150, 0, {kSound, kSpeed, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot}, 0x0305},
        {3, 0, 0x80, {kSpeed, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}, 0x0305},
    };
    for (const Case& k : cases) {
        Walk w;
        put8(w.h, kActor + 134, 5);
        put8(w.h, kActor + 135, 3);
        put8(w.h, kActor + 190, k.keyframe);
        put8(w.h, kActor + 219, 33);
        put8(w.h, kActor + 220, k.flags);
        w.h.write_word(kActor + 52, 0x9000 + 3);
        w.h.write_word(kActor + 60, 0x100 - 4);
        w.distance = k.distance;
        RunReport r = w.call();
        EXPECT_EQ(targets(r), k.calls) << k.keyframe;
        if (k.calls[0] == kSound) { EXPECT_EQ(r.calls[0].args[1], k.keyframe == 8 ? 0u : 0xFFFFFFFCu); }
        for (const GuestCall& c : r.calls) {
            if (c.target == kSpeed) { EXPECT_EQ(c.args[0], 93u); }
            if (c.target == kTurnToward) { EXPECT_THAT(c.args, testing::ElementsAre(0x1F8003D0u, 40u, testing::_, testing::_)); }
            if (c.target == kStepForward) { EXPECT_EQ(c.args[0], 0u); }
            if (c.target == kSquareRoot) { EXPECT_EQ(c.args[0], 25u); }
            if (c.target == kFlagSet) { EXPECT_THAT(c.args, testing::ElementsAre(0x800C3008u, 33u, testing::_, testing::_)); }
        }
        EXPECT_EQ(get16(w.h, kActor + 134), k.action_after);
    }
}

TEST(GameEnt28Walk, StepsFromFourOnDoNothing) {
    Walk w;
    put8(w.h, kActor + 135, 4);
    RunReport r = w.call();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(get8(w.h, kActor + 135), 4u);
}

TEST(GameEnt28Back, WalksBackwardsWithTheFacingTurnedAbout) {
    struct Case {
        u32 step, keyframe, distance, flags;
        std::vector<u32> calls;
        u32 action_after;
    } cases[] = {
        {0, 9, 500, 0, {kTurnToward, kKeyframeStep, kStepForward, kSquareRoot}, 0x0103},
        {1, 22, 99, 0, {kSound, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}, 0},
        {1, 8, 50, 0x80, {kSound, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}, 0x0103},
        {2, 8, 50, 0, {}, 0x0203},
    };
    for (const Case& k : cases) {
        Walk w;
        put8(w.h, kActor + 134, 3);
        put8(w.h, kActor + 135, k.step);
        put8(w.h, kActor + 190, k.keyframe);
        put8(w.h, kActor + 220, k.flags);
        put16(w.h, kActor + 116, 100);
        u32 facing_seen = 0;
        w.h.stub(kTurnToward, [&](CPUState&) {
            facing_seen = get16(w.h, kActor + 116);
            put16(w.h, kActor + 116, 1000);  // snapped onto a target direction of 1000
        });
        w.distance = k.distance;
        RunReport r = w.h.call(0x80024ACCu);
        expect_returned(r);
        EXPECT_EQ(targets(r), k.calls) << k.step;
        EXPECT_EQ(get16(w.h, kActor + 134), k.action_after);
        if (k.calls.empty()) continue;
        EXPECT_EQ(facing_seen, 2148u);
        EXPECT_EQ(get16(w.h, kActor + 116), 0xFBE8u);  // 1000 - 2048 as 16 bits
        EXPECT_EQ(get16(w.h, kActor + 194), 64u);
        for (const GuestCall& c : r.calls)
            if (c.target == kStepForward) { EXPECT_EQ(c.args[0], 2048u); }
    }
}

TEST(GameEnt28Backing, FootstepsNeedTheHoldCounterAndArrivalEnds) {
    struct Case {
        u32 step, keyframe, hold, distance;
        std::vector<u32> calls;
        u32 action_after;
    } cases[] = {
        {0, 7, 2, 500, {kTurnToward, kKeyframeStep, kStepForward, kSquareRoot}, 0x0104},
        {1, 27, 2, 99, {kSound, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}, 0},
        {1, 7, 1, 100, {kTurnToward, kKeyframeStep, kStepForward, kSquareRoot}, 0x0104},
        {2, 7, 2, 10, {}, 0x0204},
    };
    for (const Case& k : cases) {
        Walk w;
        put8(w.h, kActor + 134, 4);
        put8(w.h, kActor + 135, k.step);
        put8(w.h, kActor + 190, k.keyframe);
        put8(w.h, kActor + 191, k.hold);
        put16(w.h, kActor + 194, 77);
        put16(w.h, kActor + 116, 3000);
        w.h.stub(kTurnToward, [&](CPUState&) { put16(w.h, kActor + 116, 1000); });
        w.distance = k.distance;
        RunReport r = w.h.call(0x80024CB8u);
        expect_returned(r);
        EXPECT_EQ(targets(r), k.calls) << k.step << " " << k.keyframe;
        EXPECT_EQ(get16(w.h, kActor + 134), k.action_after);
        if (k.calls.empty()) continue;
        EXPECT_EQ(get16(w.h, kActor + 116), 0xFBE8u);  // -1048
        if (k.step == 0) { EXPECT_EQ(get16(w.h, kActor + 194), 29u); }
        if (k.step == 0) { EXPECT_EQ(get8(w.h, kActor + 189), 2u); }
    }
}

TEST(GameEnt28Face, TurnsUntilWithinFortyThenEndsOnTheNextCall) {
    Walk w;
    put8(w.h, kActor + 134, 6);
    put8(w.h, kActor + 135, 0);
    put8(w.h, kActor + 219, 3);
    w.turn_answers = {5, 0};
    RunReport r = w.h.call(0x80024E8Cu);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kTurnToward, kKeyframeStep, kTurnQuery}));
    EXPECT_EQ(r.calls[2].args[1], 40u);
    EXPECT_EQ(get8(w.h, kActor + 135), 1u);
    EXPECT_EQ(get8(w.h, kActor + 189), 7u);
    r = w.h.call(0x80024E8Cu);
    expect_returned(r);
    EXPECT_EQ(get8(w.h, kActor + 135), 2u);
    r = w.h.call(0x80024E8Cu);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFlagSet}));
    EXPECT_THAT(r.calls[0].args, testing::ElementsAre(0x800C3008u, 3u, testing::_, testing::_));
    EXPECT_EQ(get16(w.h, kActor + 134), 0u);
    put8(w.h, kActor + 135, 3);
    r = w.h.call(0x80024E8Cu);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameEnt28Anim, PlayOnceReversePlayAndSpin) {
    struct Member {
        u32 entry, blend, weight;
        bool reverse_always, spin;
    } members[] = {
        {0x800256D8u, 7, 512, false, false},
        {0x800255F8u, 3, 1024, true, false},
        {0x80024FBCu, 7, 512, false, true},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.entry);
        Walk w;
        u32 ends = 0;  // the keyframe step's end-of-animation answer
        w.h.stub(kKeyframeStep, [&](CPUState& c) { c.gpr[V0] = ends; });
        put8(w.h, kActor + 134, 9);
        put8(w.h, kActor + 135, 0);
        put8(w.h, kActor + 190, 5);
        put8(w.h, kActor + 219, 4);
        put16(w.h, kActor + 194, 50);
        put16(w.h, kActor + 222, 0xFFF0);
        put16(w.h, kActor + 224, 0);
        put16(w.h, kActor + 116, 100);
        RunReport r = w.h.call(m.entry);
        expect_returned(r);
        ASSERT_EQ(targets(r), (std::vector<u32>{kKeyframeStep}));
        EXPECT_THAT(r.calls[0].args, testing::ElementsAre(m.reverse_always ? 1u : 0u, 0x80107000u, 0x80108000u, m.weight));
        EXPECT_EQ(get8(w.h, kActor + 135), 1u);
        EXPECT_EQ(get8(w.h, kActor + 140), m.blend);
        EXPECT_EQ(get8(w.h, kActor + 190), 0u);
        EXPECT_EQ(get16(w.h, kActor + 194), m.entry == 0x800256D8u ? 0u : 50u);
        ends = 1;
        expect_returned(w.h.call(m.entry));
        EXPECT_EQ(get8(w.h, kActor + 135), 2u);
        r = w.h.call(m.entry);
        expect_returned(r);
        EXPECT_EQ(targets(r), (std::vector<u32>{kFlagSet}));
        EXPECT_EQ(r.calls[0].args[1], 4u);
        EXPECT_EQ(get16(w.h, kActor + 134), m.reverse_always ? 0u : 0x0209u);
        put8(w.h, kActor + 135, 5);
        r = w.h.call(m.entry);
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty());
        // The spin turns on each of its four calls, by 0xFFF0 as a 16-bit sum.
        EXPECT_EQ(get16(w.h, kActor + 116), m.spin ? (100u + 4 * 0xFFF0u) & 0xFFFFu : 100u);
    }
    // Play once with option 0x10 starts over after its flag.
    Walk w;
    put8(w.h, kActor + 134, 9);
    put8(w.h, kActor + 135, 2);
    put16(w.h, kActor + 224, 0x10);
    expect_returned(w.h.call(0x800256D8u));
    EXPECT_EQ(get16(w.h, kActor + 134), 9u);
}

TEST(GameEnt28Run, BrakesOverFourCallsAndEndsOnTheFifthAfterArrival) {
    constexpr u32 kRun = 0x80024744u;
    constexpr u32 kSteps[7] = {0x80024784, 0x800247C8, 0x80024854, 0x8002489C, 0x800249D0, 0x80024A20, 0x80024A98};
    Walk w;
    for (u32 i = 0; i < 7; ++i) w.h.write_word(0x80010168u + 4 * i, kSteps[i]);
    put8(w.h, kActor + 134, 2);
    put8(w.h, kActor + 135, 0);
    put8(w.h, kActor + 219, 7);
    std::vector<u32> speeds;
    u32 flag_call = 0, call = 0;
    w.h.stub(kStepForward, [&](CPUState&) { speeds.push_back(get16(w.h, kActor + 194)); });
    w.h.stub(kFlagSet, [&](CPUState& c) {
        EXPECT_THAT(std::vector<u32>({c.gpr[A0], c.gpr[A1]}), testing::ElementsAre(0x800C3008u, 7u));
        flag_call = call;
    });
    for (call = 1; call <= 12; ++call) {
        w.distance = call >= 7 ? 100 : 1000;  // within 250 from the seventh call
        RunReport r = w.h.call(kRun);
        expect_returned(r);
        if (call == 7) { EXPECT_EQ(get8(w.h, kActor + 135), 4u); }
    }
    // Call 1 turns and starts running; 2-7 run at 210; 8-11 brake; 12 ends.
    EXPECT_THAT(speeds, testing::ElementsAre(210, 210, 210, 210, 210, 210, 180, 150, 120, 90));
    EXPECT_EQ(flag_call, 12u);
    EXPECT_EQ(get16(w.h, kActor + 134), 0u);
    EXPECT_EQ(get8(w.h, kActor + 189), 0u);
}

TEST(GameEnt28Run, KeepGoingSetsTheFlagWithoutBraking) {
    constexpr u32 kSteps[7] = {0x80024784, 0x800247C8, 0x80024854, 0x8002489C, 0x800249D0, 0x80024A20, 0x80024A98};
    Walk w;
    for (u32 i = 0; i < 7; ++i) w.h.write_word(0x80010168u + 4 * i, kSteps[i]);
    put8(w.h, kActor + 135, 3);
    put8(w.h, kActor + 220, 0x80);
    put8(w.h, kActor + 190, 10);
    w.distance = 10;
    RunReport r = w.h.call(0x80024744u);
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kSound, kTurnToward, kKeyframeStep, kStepForward, kSquareRoot, kFlagSet}));
    EXPECT_EQ(r.calls[0].args[0], 1u);
    EXPECT_EQ(r.calls[0].args[1], 0xFFFFFFFCu);
    EXPECT_EQ(get8(w.h, kActor + 135), 3u);
    put8(w.h, kActor + 135, 7);
    r = w.h.call(0x80024744u);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace gent28test
