// The creature behaviour, the movement helpers, the look settings and the
// footstep sounds through the dispatcher, their callees as stubs.
#include <gmock/gmock.h>

#include <cmath>

#include "game_up_fixture.h"

namespace guptest {
namespace {

constexpr u32 kFrame = 0x80058128u, kSwitch = 0x800587B8u, kIdle = 0x80058270u, kKeepAway = 0x80058640u;
constexpr u32 kTurn = 0x80058CC8u, kMove = 0x80058D58u, kDoorTest = 0x80058B14u, kFootsteps = 0x800590D0u;
constexpr u32 kLookAt = 0x8005903Cu, kGlance = 0x80058E5Cu, kLookNeutral = 0x80058DF0u;
constexpr u32 kSqrt = 0x8006BD74u, kBlocked = 0x8002C630u, kTurnVector = 0x80037D6Cu, kStepSound = 0x80052588u;
constexpr u32 kStateFn = 0x80108000u;

// A creature 'd' units from the player along x, state 0 with the near
// and far distances given.
struct Creature : Up {
    Creature(u32 d, u32 near_d, u32 far_d) {
        h.write_word(kActor + kActX, 5000u + d);
        h.write_word(kActor + kActZ, 700u);
        h.write_word(kPlayerX, 5000u);
        h.write_word(kPlayerZ, 700u);
        put16(0x800929F8u, near_d);
        put16(0x800929FAu, far_d);
        put8(0x80092A08u, 2);
        put8(0x80092A09u, 3);
        put8(kActor + kActStep, 9);
        h.stub(kSqrt, [](CPUState& c) {
            c.gpr[V0] = static_cast<u32>(std::sqrt(static_cast<double>(c.gpr[A0])));
        });
    }
};

TEST(GameUpCreature, SwitchByDistance) {
    struct Case {
        u32 d, near_d, far_d, state, step;
    };
    const Case cases[] = {
        {299, 300, 2000, 2, 0}, {300, 300, 2000, 0, 9}, {2000, 300, 2000, 3, 0},
        {1999, 300, 2000, 0, 9}, {10, 0, 0, 0, 9},      {5000, 0, 0, 0, 9},
    };
    for (const Case& c : cases) {
        Creature t(c.d, c.near_d, c.far_d);
        const RunReport r = t.call(kSwitch);
        EXPECT_EQ(calls_to(r, kSqrt)[0].args[0], c.d * c.d);
        EXPECT_EQ(t.u8at(kActor + kActState), c.state) << c.d;
        EXPECT_EQ(t.u8at(kActor + kActStep), c.step) << c.d;
    }
}

TEST(GameUpCreature, FrameRoutineOrderAndArguments) {
    Up t;
    const std::vector<u32> callees = {0x8005878Cu, 0x8005E498u, kSwitch,     0x8002C410u, kStateFn,
                                      0x8002F7E4u, kFootsteps,  0x80037C6Cu, 0x800378B8u, 0x8005CD64u,
                                      0x8004FA64u};
    for (u32 fn : callees) t.h.stub(fn);
    t.h.stub(0x8002C410u, [](CPUState& c) { c.gpr[V0] = 0x1207; });
    t.h.write_word(0x800929E8u, kStateFn);
    t.h.write_word(kActor + kActX, 0x00018000u);
    t.h.write_word(kActor + kActZ, 0x00007FFFu);
    t.put8(kActor + kActBlend, 7);
    t.put8(kActor + kActReverse, 3);
    t.h.write_word(kActor + kActKeyframes, 0x80109000u);
    t.h.write_word(kActor + kActAnims, 0x8010A000u);
    t.h.write_word(kActor + kActPoints, 0x8010B000u);
    t.put16(0x8010B000u + 10u, 0x1F4);
    const RunReport r = t.call(kFrame);
    EXPECT_EQ(targets(r), callees);
    EXPECT_EQ(r.calls[3].args[0], 0xFFFF8000u);
    EXPECT_EQ(r.calls[3].args[1], 0x7FFFu);
    EXPECT_EQ(t.u8at(kActor + kActRecord), 7u);
    EXPECT_THAT(r.calls[5].args, testing::ElementsAre(1u, 0x80109000u, 0x8010A000u, 512u));
    EXPECT_EQ(r.calls[7].args[0], kActor);
    EXPECT_EQ(r.calls[8].args[0], kPlayerActor);
    EXPECT_EQ(r.calls[8].args[1], kActor);
    EXPECT_EQ(r.calls[10].args[0], kActor + kActX);
    EXPECT_EQ(r.calls[10].args[1], 0x1F4u);
    // Started: no start-up on the next frame.
    t.put8(kActor + kActStarted, 1);
    t.put8(kActor + kActBlend, 0);
    const RunReport again = t.call(kFrame);
    EXPECT_EQ(again.calls[0].target, 0x8005E498u);
    EXPECT_EQ(calls_to(again, 0x8002F7E4u)[0].args[3], 4096u);
}

TEST(GameUpCreature, IdleStepsThroughPauseAndAnimations) {
    Up t;
    for (u32 fn : {kLookNeutral, kGlance, kRandom}) t.h.stub(fn);
    t.h.stub(kRandom, [](CPUState& c) { c.gpr[V0] = 0x7FFF; });
    t.call(kIdle);
    EXPECT_EQ(t.u8at(kActor + kActStep), 1u);
    EXPECT_EQ(t.u8at(kActor + kActPause), 120u);
    EXPECT_EQ(t.u8at(kActor + kActBlend), 7u);
    // The pause runs out while animation 0 wrapped last frame: animation 6 at once.
    t.put8(kActor + kActPause, 1);
    t.put8(kActor + kActAnimResult, 1);
    t.put8(kActor + kActType, 4);
    const RunReport r = t.call(kIdle);
    EXPECT_EQ(t.u8at(kActor + kActStep), 3u);
    EXPECT_EQ(t.u8at(kActor + kActAnim), 6u);
    EXPECT_EQ(targets(r), (std::vector<u32>{kLookNeutral, kGlance}));
    EXPECT_EQ(r.calls[1].args[0], 1u);
    t.put8(kActor + kActStep, 4);
    EXPECT_TRUE(t.call(kIdle).calls.empty());
}

TEST(GameUpCreature, KeepAwayTurnsAwayWhenNotFacingThePlayer) {
    Up t;
    for (u32 fn : {kTurn, 0x800241C4u, kMove, kLookNeutral, kLookAt}) t.h.stub(fn);
    t.h.stub(0x8002C73Cu, [](CPUState& c) { c.gpr[V0] = 3000; });
    t.put16(kActor + kActFacing, 1000);
    const RunReport r = t.call(kKeepAway);
    EXPECT_EQ(t.u16at(kActor + kActAim), (3000u + 2048u) & 4095u);
    EXPECT_EQ(t.u8at(kActor + kActAnim), 7u);
    EXPECT_EQ(targets(r), (std::vector<u32>{0x8002C73Cu, kTurn, 0x800241C4u, kMove, kLookNeutral}));
    t.put16(kActor + kActFacing, 2600);
    const RunReport back = t.call(kKeepAway);
    EXPECT_EQ(t.u8at(kActor + kActAnim), 3u);
    EXPECT_EQ(calls_to(back, kMove)[0].args[0], static_cast<u32>(-60));
}

TEST(GameUpMove, TurnTowardTheAim) {
    Up t;
    t.put16(kActor + kActAim, 4000);
    t.put16(kActor + kActFacing, 100);
    std::vector<u32> facings;
    for (int i = 0; i < 5; ++i) {
        t.call(kTurn, {48});
        facings.push_back(t.u16at(kActor + kActFacing));
    }
    EXPECT_EQ(facings, (std::vector<u32>{52, 4, 4052, 4004, 4000}));
    // An odd type byte turns by 56; a difference of exactly 56 snaps.
    t.put8(kActor + kActType, 1);
    t.put16(kActor + kActFacing, 3944);
    t.call(kTurn, {48});
    EXPECT_EQ(t.u16at(kActor + kActFacing), 4000u);
}

TEST(GameUpMove, MoveAddsTheTurnedStep) {
    Up t;
    t.h.write_word(kActor + kActX, 100);
    t.h.write_word(kActor + kActZ, 200);
    t.put16(kActor + kActFacing, 1024);
    t.h.stub(kTurnVector, [&](CPUState& c) {
        const u32 d = t.u16at(c.gpr[A1]);
        t.put16(c.gpr[A2], 0);
        t.put16(c.gpr[A2] + 4u, (0u - d) & 0xFFFFu);
    });
    const RunReport r = t.call(kMove, {static_cast<u32>(-60)});
    EXPECT_EQ(r.calls[0].args[0], 1024u);
    EXPECT_EQ(t.h.read_word(kActor + kActX), 100u);
    EXPECT_EQ(t.h.read_word(kActor + kActZ), 260u);
}

TEST(GameUpMove, DoorwaySpanShrunkByBlockedEnds) {
    struct Case {
        u32 c;
        u32 inside;
    };
    const Case cases[] = {{1889, 0}, {1890, 1}, {2109, 1}, {2110, 0}};
    for (const Case& k : cases) {
        Up t;
        const u32 room = 0x8010C000u, table = 0x8010D000u;
        t.h.write_word(kRoomDataPointer, room);
        t.h.write_word(room + 88u, table);
        for (u32 rec : {0u, 1u}) {
            t.put16(table + 12u * rec + 2u, 1000);
            t.put16(table + 12u * rec + 6u, 3000);
        }
        t.put8(kActor + kActRecord, 0);
        t.put8(kActor + kActRoute, 1);
        t.h.stub(kBlocked, [](CPUState& c) { c.gpr[V0] = 1; });
        const RunReport r = t.call(kDoorTest, {1, k.c, 77});
        EXPECT_EQ(t.h.cpu().gpr[V0], k.inside) << k.c;
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].args[0], 1000u);
        EXPECT_EQ(r.calls[0].args[1], 77u);
        EXPECT_EQ(r.calls[1].args[0], 3000u);
    }
}

TEST(GameUpFootsteps, SoundsOnListedFrames) {
    struct Case {
        u32 anim, frame;
        int sound;
    };
    const Case cases[] = {{3, 8, 0},  {3, 22, 0},  {7, 8, 0},   {7, 22, 0}, {8, 0, 1},
                          {8, 10, 1}, {8, 22, -1}, {7, 10, -1}, {8, 8, -1}, {0, 8, -1}};
    for (const Case& c : cases) {
        Up t;
        t.h.stub(kStepSound);
        t.put8(kActor + kActAnim, c.anim);
        t.put8(kActor + kActFrame, c.frame);
        const RunReport r = t.call(kFootsteps);
        ASSERT_EQ(r.calls.size(), c.sound < 0 ? 0u : 1u) << c.anim << "/" << c.frame;
        if (c.sound >= 0) {
            EXPECT_EQ(r.calls[0].args[0], static_cast<u32>(c.sound));
        }
    }
}

TEST(GameUpLook, RandomChoicesNeverRepeat) {
    Up t;
    u32 draw = 0;
    t.h.stub(kRandom, [&](CPUState& c) { c.gpr[V0] = draw; });
    t.call(kLookNeutral);
    EXPECT_EQ(t.u8at(kActor + 216u), 0x10u);
    EXPECT_EQ(t.u8at(kActor + 367u), 24u);
    // Countdown 1: a choice now. Draw k = 4 (pitch), j = 0 (yaw), both steps 0.
    t.put8(kActor + 367u, 1);
    draw = 0x0004;
    t.call(kGlance, {0});
    EXPECT_EQ(t.u8at(kActor + 216u), 0x33u);
    EXPECT_EQ(t.u8at(kActor + 368u), 5u);
    EXPECT_EQ(t.h.read_word(kActor + 208u), 96u);
    EXPECT_EQ(t.u8at(kActor + 369u), 1u);
    EXPECT_EQ(t.h.read_word(kActor + 204u), 160u);
    EXPECT_EQ(t.u8at(kActor + 370u), 8u);
    EXPECT_EQ(t.u8at(kActor + 218u), 28u);
    EXPECT_EQ(t.u8at(kActor + 371u), 8u);
    EXPECT_EQ(t.u8at(kActor + 217u), 48u);
    t.call(kLookAt, {0x18000u, 0x7FFFu});
    EXPECT_EQ(t.h.read_word(kActor + 204u), 0xFFFF8000u);
    EXPECT_EQ(t.h.read_word(kActor + 212u), 0x7FFFu);
    EXPECT_EQ(t.u8at(kActor + 216u), 0x11u);
}

}  // namespace
}  // namespace guptest
