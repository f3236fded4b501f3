// The action selection and the player's state routines through the
// dispatcher, frame by frame: the animation step, the step sounds, the
// moves and the engagement and trigger tests stubbed and recorded.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u32 kSelect = 0x8003BADCu, kEngagedDirs = 0x8003C4E0u;
constexpr u32 kStand = 0x8003BE94u, kWalk = 0x8003C03Cu, kTurn = 0x8003C388u, kEmpty = 0x8003C568u;
constexpr u32 kTriggerAct = 0x8003C570u, kBack = 0x8003C6DCu, kRun = 0x8003CA48u, kEmpty2 = 0x8003CF54u;
constexpr u32 kCross = 0x8003CF5Cu;
constexpr u32 kEngage = 0x80039DD0u, kTrigger = 0x80038FB4u, kSector = 0x8005CBBCu;

// The direction tables of the test: value v -> entry.
constexpr u32 kDirEntries[12] = {0x8003BD90, 0x8003BE84, 0x8003BE3C, 0x8003BDAC, 0x8003BE84, 0x8003BE10,
                                 0x8003BE84, 0x8003BDE4, 0x8003BDC8, 0x8003BE84, 0x8003BE84, 0x8003BE5C};
constexpr u32 kEngagedEntries[12] = {0x8003C560, 0x8003C518, 0x8003C560, 0x8003C560, 0x8003C560, 0x8003C560,
                                     0x8003C560, 0x8003C53C, 0x8003C560, 0x8003C560, 0x8003C560, 0x8003C560};

// A player with its state routines' callees stubbed: the animation step
// returns `wrap` (and records its set), the moves record the speed.
struct Player {
    Unit u;
    u32 wrap = 0, engage = 0, trigger = 0, sector = 0;
    std::vector<i32> moves;       // speed +194 at each move
    std::vector<u32> move_dirs;   // a0 of each move
    std::vector<u32> anim_sets;   // a1 of each animation step
    std::vector<u32> sounds;      // a0 of each step sound
    Player() {
        u.h.stub(kFnAnimStep, [this](CPUState& cpu) {
            anim_sets.push_back(cpu.gpr[A1]);
            cpu.gpr[V0] = wrap;
        });
        u.h.stub(kFnMoveForward, [this](CPUState& cpu) {
            moves.push_back(static_cast<i16>(cpu.read_half(P(kSpeed))));
            move_dirs.push_back(cpu.gpr[A0]);
        });
        u.h.stub(kFnStepSound, [this](CPUState& cpu) { sounds.push_back(cpu.gpr[A0]); });
        u.h.stub(kEngage, [this](CPUState& cpu) { cpu.gpr[V0] = engage; });
        u.h.stub(kTrigger, [this](CPUState& cpu) { cpu.gpr[V0] = trigger; });
        u.h.stub(kSector, [this](CPUState& cpu) { cpu.gpr[V0] = sector; });
        u.h.write_word(kCurrentActorPointer, kPlayer);
        u.pw(kPose, 0x80170000u);
        u.pw(kPose2, 0x80180000u);
        for (u32 i = 0; i < 12; ++i) {
            u.h.write_word(kDirectionJumpTable + 4u * i, kDirEntries[i]);
            u.h.write_word(kEngagedDirTable + 4u * i, kEngagedEntries[i]);
        }
    }
    void held(u32 v) { put_half(u.h, kMappedHeld, v); }
    void pressed(u32 v) { put_half(u.h, kMappedPressed, v); }
    RunReport run(u32 fn) {
        RunReport r;
        u.call(fn, {}, &r);
        return r;
    }
    u32 state() { return u.gh(kAction); }  // +134 | +135 << 8
};

struct SelectCase {
    const char* what;
    u32 held, pressed, prev, flags0, flags3, item, engage, trigger;
    u32 action, sub, group, hit, status, flags0_after, control_after;
    std::vector<u32> calls;
};

TEST(GamePctlStates, ActionSelection) {
    const SelectCase cases[] = {
        {"engage", 0x80, 0x80, 0, 0, 0, 0, 1, 0, 10, 0, 1, 0x80, 0, 0x80, 0x00, {kEngage}},
        {"re-facing keeps the engagement", 0xC0, 0x80, 0, 0x80, 0, 0, 1, 0, 10, 0, 1, 0x80, 0, 0x80, 0, {kEngage}},
        {"trigger", 0x80, 0x80, 0, 0, 0, 0, 0, 1, 12, 0, 1, 0, 0x80, 0, 0, {kEngage, kTrigger}},
        {"press at a place", 0x80, 0x80, 0, 0xC0, 0x20, 0, 0, 0, 17, 0, 1, 0x80, 0, 0xC0, 0, {kEngage, kTrigger}},
        {"press at a crossing", 0x80, 0x80, 0, 0x10, 0x20, 0, 0, 0, 11, 0, 1, 0x80, 0, 0x10, 0, {kEngage, kTrigger}},
        {"held, not pressed: engaged object", 0x82, 0, 0, 0x80, 0x20, 0, 0, 0, 4, 0, 7, 0, 0, 0x80, 0xFF, {}},
        {"request 16", 0, 0, 0, 0x40, 0x20, 0, 0, 0, 16, 0, 1, 0, 0, 0x40, 0, {}},
        {"place bit without a press", 0, 0, 0, 0, 0x20, 0, 0, 0, 17, 0, 1, 0x80, 0, 0, 0, {}},
        {"weapon, item 1", 0x100, 0, 0, 0, 0, 1, 0, 0, 18, 0, 4, 0, 0, 0, 0xFF, {}},
        {"weapon, item 10", 0x101, 0, 0, 0, 0, 10, 0, 0, 18, 0, 3, 0, 0, 0, 0xFF, {}},
        {"no weapon: directions", 0x101, 0, 0, 0, 0, 11, 0, 0, 1, 0, 7, 0, 0, 0, 0xFF, {}},
        {"forward, held before", 0x001, 0, 0x001, 0, 0, 0, 0, 0, 1, 5, 7, 0, 0, 0, 0xFF, {}},
        {"backward, new", 0x00C, 0, 0x001, 0, 0, 0, 0, 0, 8, 0, 7, 0, 0, 0, 0xFF, {}},
        {"turn right again", 0x002, 0, 0, 0, 0, 0, 0, 0, 2, 0, 7, 0, 0, 0, 0xFF, {}},
        {"no direction", 0x0F0, 0, 0, 0, 0, 0, 0, 0, 9, 5, 7, 0, 0, 0, 0xFF, {}},
        {"turn entry resets the sub-state", 0x008, 0, 0, 0, 0, 0, 0, 0, 4, 0, 7, 0, 0, 0, 0xFF, {}},
    };
    for (const SelectCase& c : cases) {
        Player p;
        p.held(c.held);
        p.pressed(c.pressed);
        put_half(p.u.h, kPadPrevMapped, c.prev);
        p.u.h.write_word(kGameFlags0, c.flags0);
        p.u.pb(kFlags3, c.flags3);
        p.u.pb(kItem, c.item);
        p.engage = c.engage;
        p.trigger = c.trigger;
        p.u.pb(kGroup, 7);
        p.u.ph(kAction, std::string(c.what) == "turn right again" ? 0x0502u : 0x0509u);
        put_half(p.u.h, kControlFlags, 0xFF);
        const RunReport r = p.run(kSelect);
        EXPECT_THAT(targets(r), ElementsAreArray(c.calls)) << c.what;
        EXPECT_EQ(p.u.gb(kAction), c.action) << c.what;
        EXPECT_EQ(p.u.gb(kGroup), c.group) << c.what;
        EXPECT_EQ(p.u.gb(kHit), c.hit) << c.what;
        EXPECT_EQ(p.u.gb(kStatus), c.status) << c.what;
        EXPECT_EQ(p.u.h.read_word(kGameFlags0), c.flags0_after) << c.what;
        EXPECT_EQ(half(p.u.h, kControlFlags), c.control_after == 0xFF ? 0xFFu : 0xBFu) << c.what;
        if (std::string(c.what) != "turn right again") { EXPECT_EQ(p.u.gb(kSub), c.sub) << c.what; }
    }
}

TEST(GamePctlStates, EngagedDirections) {
    struct Case {
        u32 held, state, state_after;
    };
    // Held 2 -> entry 4, held 8 -> entry 5, others -> the return entry.
    const Case cases[] = {{0x2, 0x0704, 0x0704}, {0x2, 0x0705, 0x0004}, {0x8, 0x0705, 0x0705},
                          {0x8, 0x0701, 0x0005}, {0x1, 0x0701, 0x0701}, {0x0, 0x0701, 0x0701},
                          {0xE, 0x0701, 0x0701}, {0xF2, 0x0705, 0x0004}};
    for (const Case& c : cases) {
        Player p;
        p.held(c.held);
        p.u.ph(kAction, c.state);
        p.run(kEngagedDirs);
        EXPECT_EQ(p.state(), c.state_after) << c.held << " " << c.state;
    }
}

TEST(GamePctlStates, StandingCountsDown) {
    for (u32 idle : {0x100u, 0u}) {
        Player p;
        put_half(p.u.h, kControlFlags, idle);
        p.u.ph(kSpeed, 50);
        for (u32 call = 1; call <= 100; ++call) p.run(kStand);
        EXPECT_EQ(p.u.gh(kCounter), 0u);
        EXPECT_EQ(p.u.gs(kSpeed), 0);
        EXPECT_EQ(p.u.gb(kSub), idle ? 2u : 1u);
        p.run(kStand);
        EXPECT_EQ(p.u.gh(kCounter), idle ? 0u : 65535u);
        EXPECT_EQ(p.anim_sets.back(), idle ? 0x80180000u : 0x80170000u);
        if (idle) {
            p.wrap = 1;
            p.run(kStand);
            EXPECT_EQ(p.u.gb(kSub), 3u);
            EXPECT_EQ(p.u.gb(kAnimNo), 1u);
            p.run(kStand);
            EXPECT_EQ(p.u.gb(kSub), 3u);
        }
    }
    Player p;
    p.u.pb(kSub, 4);
    EXPECT_TRUE(p.run(kStand).calls.empty());
}

TEST(GamePctlStates, WalkingGait) {
    // Row 0: g0 = 254, g1 = 20, g2 = 5, g3 = 7; row 1 all zero.
    struct Case {
        u32 frame;
        i32 speed;
    };
    const Case cases[] = {{0, 88}, {4, 88}, {5, 93}, {254, 88}, {253, 93}, {10, 81}, {8, 88},
                          {12, 88}, {20, 86}, {22, 86}, {14, 93}};
    for (const Case& c : cases) {
        Player p;
        p.u.h.write_word(kGaitTable, 0x070514FEu);
        p.held(1);
        p.u.ph(kAction, 0x0103);  // state 3, walking
        p.u.pb(kFrameNo, c.frame);
        p.run(kWalk);
        EXPECT_EQ(p.u.gs(kSpeed), c.speed) << c.frame;
        ASSERT_EQ(p.moves.size(), 1u);
        EXPECT_EQ(p.moves[0], c.speed);
        EXPECT_EQ(p.sounds.size(), (c.frame == 8 || c.frame == 22) ? 1u : 0u) << c.frame;
    }
}

TEST(GamePctlStates, WalkingHalfRateAndEnd) {
    Player p;
    p.u.h.write_word(kGameFlags1, 1);
    p.held(1);
    p.u.ph(kAction, 0x0003);
    p.u.pb(kFrameNo, 8);
    p.run(kWalk);  // start: sound, then the first step with the animation
    EXPECT_EQ(p.u.gb(kAnimNo), 2u);
    EXPECT_EQ(p.anim_sets.size(), 1u);
    EXPECT_EQ(p.u.gh(kCounter), 1u);
    EXPECT_EQ(p.u.gs(kSpeed), 46);
    EXPECT_EQ(p.sounds.size(), 1u);  // the start sound; frame 8 reset to 0
    p.u.pb(kFrameNo, 8);
    p.run(kWalk);  // no animation step and no sound test
    EXPECT_EQ(p.anim_sets.size(), 1u);
    EXPECT_EQ(p.u.gh(kCounter), 0u);
    EXPECT_EQ(p.sounds.size(), 1u);
    p.run(kWalk);
    EXPECT_EQ(p.anim_sets.size(), 2u);
    EXPECT_EQ(p.sounds.size(), 2u);
    EXPECT_THAT(p.moves, ElementsAre(46, 46, 46));
    // The run button: state 13, group 1, the step still done.
    p.held(0x201);
    p.run(kWalk);
    EXPECT_EQ(p.state(), 13u);
    EXPECT_EQ(p.u.gb(kGroup), 1u);
    EXPECT_EQ(p.moves.size(), 4u);
    // Release: state 0, a sound, the move with the speed left.
    p.held(0);
    p.u.ph(kAction, 0x0103);
    p.u.ph(kSpeed, static_cast<u32>(-7));
    p.run(kWalk);
    EXPECT_EQ(p.state(), 0u);
    EXPECT_EQ(p.moves.back(), -7);
}

TEST(GamePctlStates, TurningInPlace) {
    Player p;
    p.held(0x8);
    p.u.pb(kHit, 5);
    p.u.pb(kFrameNo, 22);
    p.u.ph(kAction, 0x0004);
    p.run(kTurn);
    EXPECT_EQ(p.u.gs(kSpeed), 1);
    EXPECT_EQ(p.u.gb(kHit), 0u);
    EXPECT_EQ(p.u.gb(kSub), 1u);
    EXPECT_TRUE(p.sounds.empty());  // the frame was reset to 0 at the start
    p.u.pb(kFrameNo, 22);
    p.run(kTurn);
    EXPECT_EQ(p.sounds.size(), 1u);
    EXPECT_EQ(p.anim_sets.size(), 2u);
    p.held(0);
    p.run(kTurn);
    EXPECT_EQ(p.state(), 0u);
    EXPECT_EQ(p.sounds.size(), 2u);
    EXPECT_EQ(p.anim_sets.size(), 2u);
    EXPECT_TRUE(p.moves.empty());
}

TEST(GamePctlStates, TriggerActionEndFlags) {
    for (u32 kind : {13u, 4u}) {
        Player p;
        p.u.h.write_word(kTriggerStatePointer, 0x80190000u);
        put_byte(p.u.h, 0x80190000u, kind);
        p.u.h.write_word(kGameFlags0, 0x1);
        p.u.pb(kStatus, 0x81);
        p.u.pb(kHold, 6);
        p.u.pb(kGroup, 1);
        p.u.ph(kAction, 0x000C);
        p.run(kTriggerAct);
        EXPECT_EQ(p.u.gb(kAnimNo), 4u);
        EXPECT_EQ(p.u.gb(kHold), 6u);
        EXPECT_EQ(p.u.gb(kSub), 1u);
        p.wrap = 1;
        p.run(kTriggerAct);
        EXPECT_EQ(p.u.h.read_word(kGameFlags0), kind == 13 ? 0x101u : 0x801u);
        EXPECT_EQ(half(p.u.h, kControlFlags), 0x40u);
        EXPECT_EQ(p.u.gb(kStatus), 0x01u);
        EXPECT_EQ(p.u.gb(kSub), 2u);
        EXPECT_EQ(p.u.gb(kBlend), 0u);
        p.run(kTriggerAct);
        EXPECT_EQ(p.anim_sets.back(), 0x80170000u);
        EXPECT_EQ(p.u.gw(kMain) >> 8, 0u);
    }
    Player p;
    EXPECT_TRUE(p.run(kEmpty).calls.empty());
    EXPECT_TRUE(p.run(kEmpty2).calls.empty());
}

TEST(GamePctlStates, RunningStop) {
    Player p;
    p.held(0x201);
    p.u.pb(kGroup, 1);
    p.u.ph(kAction, 0x000D);
    p.u.pb(kFrameNo, 15);
    p.run(kRun);  // start: frame 12, speed 210
    EXPECT_EQ(p.u.gb(kFrameNo), 12u);
    EXPECT_EQ(p.u.gb(kAnimNo), 3u);
    EXPECT_THAT(p.moves, ElementsAre(210));
    // Release of bit 0x0001: four stopping calls, 180, 150, 120, -30.
    p.held(0x200);
    for (int i = 0; i < 4; ++i) p.run(kRun);
    EXPECT_THAT(p.moves, ElementsAre(210, 180, 150, 120, -30));
    EXPECT_EQ(p.state(), 0u);
    EXPECT_EQ(p.u.gb(kGroup), 0u);
    EXPECT_EQ(p.u.gs(kSpeed), -30);
    EXPECT_EQ(p.sounds.back(), 1u);
}

TEST(GamePctlStates, RunningHandsOverToWalking) {
    // The run button released while running: walking, sub-state 1.
    Player q;
    q.held(0x001);
    q.u.pb(kGroup, 1);
    q.u.ph(kAction, 0x010D);
    q.u.pb(kFrameNo, 5);
    q.u.ph(kFacing, 4080);
    put_half(q.u.h, kMappedHeld, 0x003);
    q.run(kRun);
    EXPECT_EQ(q.state(), 0x0101u);
    EXPECT_EQ(q.u.gb(kGroup), 0u);
    EXPECT_EQ(q.u.gb(kFrameNo), 25u);
    EXPECT_EQ(q.u.gh(kFacing), 32u);
    EXPECT_THAT(q.moves, ElementsAre(210));
}

TEST(GamePctlStates, RunningActionButton) {
    struct Case {
        u32 flags0, engage, trigger, flags3, action, hit;
        bool moved;
    };
    const Case cases[] = {
        {0x40, 1, 0, 0, 16, 0, false}, {0, 1, 0, 0, 10, 0x80, false}, {0, 0, 1, 0, 12, 0, false},
        {0x10, 0, 0, 0x20, 11, 0x80, false}, {0, 0, 0, 0x20, 17, 0x80, false}, {0, 0, 0, 0, 13, 0, true},
    };
    for (const Case& c : cases) {
        Player p;
        p.held(0x281);
        p.pressed(0x80);
        p.u.ph(kAction, 0x010D);
        p.u.h.write_word(kGameFlags0, c.flags0);
        p.u.pb(kFlags3, c.flags3);
        p.engage = c.engage;
        p.trigger = c.trigger;
        p.run(kRun);
        EXPECT_EQ(p.u.gb(kAction), c.action);
        EXPECT_EQ(p.u.gb(kHit), c.hit);
        EXPECT_EQ(!p.moves.empty(), c.moved);
    }
}

TEST(GamePctlStates, WalkingBackwardSector) {
    struct Case {
        const char* what;
        u32 count, sector;
        u32 anim;
        i32 speed;
        u32 scans;
    };
    // Entities: 0 inactive, 1 active, 2 active but negative +136, 3 active.
    const Case cases[] = {
        {"count 0", 0, 1, 3, 64, 0},
        {"one active", 1, 0, 3, 64, 1},
        {"entity ahead", 3, 1, 2, 60, 2},
    };
    for (const Case& c : cases) {
        Player p;
        p.held(4);
        p.u.ph(kAction, 0x0108);
        p.sector = c.sector;
        put_byte(p.u.h, kEntityCount, c.count);
        const u32 e = kEntityArray;
        put_byte(p.u.h, e + kEntityBytes, 1);
        put_byte(p.u.h, e + 2 * kEntityBytes, 1);
        put_half(p.u.h, e + 2 * kEntityBytes + 136u, 0x8000);
        put_byte(p.u.h, e + 3 * kEntityBytes, 1);
        const RunReport r = p.run(kBack);
        u32 scans = 0;
        for (const GuestCall& call : r.calls)
            if (call.target == kSector) {
                ++scans;
                EXPECT_THAT(std::vector<u32>(call.args, call.args + 3),
                            testing::ElementsAre(512u, 8000u, testing::AnyOf(e + kEntityBytes + 52u,
                                                                                 e + 3 * kEntityBytes + 52u)));
            }
        EXPECT_EQ(scans, c.scans) << c.what;
        EXPECT_EQ(p.u.gb(kAnimNo), c.anim) << c.what;
        EXPECT_THAT(p.moves, ElementsAre(c.speed)) << c.what;
        EXPECT_THAT(p.move_dirs, ElementsAre(2048u)) << c.what;
    }
}

TEST(GamePctlStates, CrossingJumpsThroughItsTable) {
    Player p;
    p.u.h.write_word(kCrossingTable + 4u * 3u, 0x80210000u);
    p.u.h.stub(0x80210000u, [](CPUState& cpu) {
        // A case closes the frame the prologue opened.
        cpu.gpr[RA] = cpu.read_word(cpu.gpr[SP] + 28u);
        cpu.gpr[S0] = cpu.read_word(cpu.gpr[SP] + 24u);
        cpu.gpr[SP] += 32u;
    });
    p.u.pb(kSub, 3);
    const u32 sp = p.u.h.cpu().gpr[SP];
    RunReport r = p.run(kCross);
    EXPECT_THAT(targets(r), ElementsAre(0x80210000u));
    EXPECT_EQ(p.u.h.cpu().gpr[SP], sp);
    // 9 and above: the shared epilogue of the handlers' body (stubbed).
    p.u.h.stub(0x8003D5A0u, [](CPUState& cpu) {
        cpu.gpr[RA] = cpu.read_word(cpu.gpr[SP] + 28u);
        cpu.gpr[S0] = cpu.read_word(cpu.gpr[SP] + 24u);
        cpu.gpr[SP] += 32u;
    });
    p.u.pb(kSub, 9);
    r = p.run(kCross);
    EXPECT_THAT(targets(r), ElementsAre(0x8003D5A0u));
    EXPECT_EQ(p.u.h.cpu().gpr[SP], sp);
}

}  // namespace
}  // namespace gpctltest
