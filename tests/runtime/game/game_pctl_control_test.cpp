// The player update, main states, state groups and dispatchers through the
// dispatcher on prepared RAM, every routine of other subsystems stubbed;
// the game's tables are written by the test (their contents come from the
// game's data).
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u32 kUpdate = 0x8003AD38u, kReset = 0x8003AEF0u, kSetup = 0x8003B050u, kControlled = 0x8003B274u;
constexpr u32 kHitState = 0x8003B404u, kDying = 0x8003B430u, kDead = 0x8003B450u;
constexpr u32 kTwin0 = 0x8003B460u, kTwin1 = 0x8003B508u, kGroup2 = 0x8003B5B0u, kFree = 0x8003B5ECu;
constexpr u32 kActions = 0x8003B614u, kTable1 = 0x8003B818u, kTable2 = 0x8003B964u;
constexpr u32 kWeapons = 0x8003B854u, kReactions = 0x8003B9A0u;
constexpr u32 kRoutine = 0x80200000u;  // a stubbed routine named by a table

// Stubs of the routines of other subsystems that these routines call.
constexpr u32 kAim = 0x80042110u, kPartTurn = 0x80037C6Cu, kSeparate = 0x8005CD64u, kBoxes = 0x8004FA64u;
constexpr u32 kZone = 0x80017FF8u, kDrawQuad = 0x8003E120u, kMirrorVisible = 0x80030104u, kMirror = 0x800301C8u;
constexpr u32 kExtraPart = 0x80030E0Cu, kBuildQuad = 0x8003DDFCu, kExtraOff = 0x80030DF0u;
constexpr u32 kReactionStep = 0x8003B9A0u, kDyingStep = 0x80041D30u;

struct UpdateCase {
    const char* what;
    u32 control, main, action, flags3, quad_flags, flags0, zone, visible;
    std::vector<u32> calls;
    u32 flags3_after;
};

TEST(GamePctlControl, PlayerUpdateSteps) {
    const u32 kRoom = 0x80120000u, kList = 0x80121000u;
    const UpdateCase cases[] = {
        {"controlled, in the zone", 1, 1, 0, 0, 0, 0, 1, 0,
         {kRoutine, kAim, kPartTurn, kSeparate, kBoxes, kZone, kDrawQuad, kExtraPart}, 1},
        {"state routine off, outside", 0, 1, 0, 0, 0, 0, 0, 0, {kPartTurn, kSeparate, kBoxes, kZone, kExtraPart}, 0},
        {"action 17: no separation", 1, 1, 17, 0, 0, 0, 1, 0,
         {kRoutine, kAim, kPartTurn, kZone, kDrawQuad, kExtraPart}, 1},
        {"main state 5: no separation", 1, 5, 0, 0x81, 0, 0, 0, 0,
         {kRoutine, kAim, kPartTurn, kZone, kExtraPart}, 0x80},
        {"quad suppressed", 0, 1, 0, 0x20, 0x40, 0, 0, 0, {kPartTurn, kSeparate, kBoxes, kZone, kExtraPart}, 0x20},
        {"mirror visible", 0, 1, 0, 0, 0, 3, 0, 1,
         {kPartTurn, kSeparate, kBoxes, kZone, kMirrorVisible, kMirror, kExtraPart}, 0},
        {"mirror not visible", 0, 1, 0, 0, 0, 1, 0, 0,
         {kPartTurn, kSeparate, kBoxes, kZone, kMirrorVisible, kExtraPart}, 0},
    };
    for (const UpdateCase& c : cases) {
        Unit u;
        for (u32 a : {kRoutine, kAim, kPartTurn, kSeparate, kBoxes, kDrawQuad, kMirror, kExtraPart}) u.h.stub(a);
        u.h.stub(kZone, [&c](CPUState& cpu) { cpu.gpr[V0] = c.zone; });
        u.h.stub(kMirrorVisible, [&c](CPUState& cpu) { cpu.gpr[V0] = c.visible; });
        put_half(u.h, kControlFlags, c.control);
        u.h.write_word(kMainStateTable + 4u * c.main, kRoutine);
        u.pb(kMain, c.main);
        u.pb(kAction, c.action);
        u.pb(kFlags3, c.flags3);
        u.ph(kQuadFlags, c.quad_flags);
        u.ph(kHeight, 0xFF00);
        u.ph(kFacing, 777);
        u.pw(kCoordFlag, 5);
        u.pw(kPartList, kList);
        put_half(u.h, kList + 10u, 321);
        u.h.write_word(kGameFlags0, c.flags0);
        u.h.write_word(kZonePointer, 0x80130000u);
        u.h.write_word(kRoomDataPointer, kRoom);
        put_byte(u.h, kGameViewIndex, 2);
        RunReport r;
        u.call(kUpdate, {}, &r);
        EXPECT_THAT(targets(r), ElementsAreArray(c.calls)) << c.what;
        EXPECT_EQ(u.gb(kFlags3), c.flags3_after) << c.what;
        EXPECT_EQ(u.gw(kCoordFlag), 0u) << c.what;
        EXPECT_EQ(u.h.read_word(kCurrentActorPointer), kPlayer) << c.what;
        for (const GuestCall& call : r.calls) {
            if (call.target == kRoutine) { EXPECT_EQ(call.args[0], kPlayer); }
            if (call.target == kBoxes) { EXPECT_THAT(std::vector<u32>(call.args, call.args + 2), ElementsAre(P(kX), 321u)); }
            if (call.target == kZone) { EXPECT_EQ(call.args[1], 0x80130000u); }
            if (call.target == kDrawQuad) {
                EXPECT_THAT(std::vector<u32>(call.args, call.args + 4), ElementsAre(P(kX), P(kQuad), 0xFFFFFF00u, 777u));
            }
            if (call.target == kMirrorVisible) {
                EXPECT_THAT(std::vector<u32>(call.args, call.args + 3),
                            ElementsAre(kRoom + 156u + 88u, (c.flags0 & 2u) >> 1, P(kX)));
            }
        }
    }
}

TEST(GamePctlControl, ResetState) {
    Unit u;
    for (u32 a : {kBuildQuad, kExtraOff, kFnAnimStep}) u.h.stub(a);
    const u32 kList = 0x80121000u, kOffsetBuf = 0x80121100u;
    put_half(u.h, kMappedHeld, 0x00FF);
    u.pw(kMain, 0x04030201u);
    u.pw(kPartList, kList);
    u.pw(kPartOffsets, kOffsetBuf);
    put_half(u.h, kList + 4u, 0xFE70);
    for (u32 i = 0; i < 6; ++i) put_byte(u.h, kOffsetBuf + i, 0x55);
    u.pw(kX, 70000);
    u.pw(kY, static_cast<u32>(-5));
    u.pw(kZ, 12);
    u.pb(kFlags3, 0xFF);
    u.pb(kHit, 9);
    u.ph(kCountdown, 9);
    u.pb(kStatus, 0x81);
    u.pb(kAnimNo, 7);
    u.h.write_word(kCurrentActorPointer, kPlayer);
    RunReport r;
    u.call(kReset, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(kBuildQuad, kFnAnimStep, kExtraOff));
    EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 4), ElementsAre(kSpVector, P(kQuad), 500u, 700u));
    EXPECT_EQ(r.calls[1].args[3], 0x400u);
    EXPECT_EQ(half(u.h, kMappedHeld), 0u);
    EXPECT_EQ(u.gw(kMain), 1u);
    EXPECT_EQ(half(u.h, kOffsetBuf), 0u);
    EXPECT_EQ(half(u.h, kOffsetBuf + 2u), 0xFE70u);
    EXPECT_EQ(half(u.h, kOffsetBuf + 4u), 0u);
    EXPECT_EQ(u.gh(kCopyX), 4464u);
    EXPECT_EQ(u.gs(kCopyY), -5);
    EXPECT_EQ(u.gh(kCopyZ), 12u);
    EXPECT_EQ(u.gb(kFlags3), 0u);
    EXPECT_EQ(u.gb(kHit), 0u);
    EXPECT_EQ(u.gh(kCountdown), 0u);
    EXPECT_EQ(u.gb(kStatus), 0x91u);
    EXPECT_EQ(u.gb(kAnimNo), 0u);
}

struct ControlledCase {
    const char* what;
    i32 health;
    u32 counter, hit, status, timer, flags1;
    u32 word_after;  // the state word +132..+135
    i32 health_after;
    u32 timer_after, facing_after, hit_after;
    bool group_called;
};

TEST(GamePctlControl, ControlledStateChecks) {
    const ControlledCase cases[] = {
        {"dying with a half turn", -1, 0x7FFF, 0, 0, 0, 0, 0x00C80003u, -1, 0, 5048, 1, false},
        {"dying, health kept at 1", -5, 0, 0x81, 0, 0, 1, 0x00C80003u, 1, 0, 3000, 1, false},
        {"a pending hit", 10, 0, 0x81, 0, 0, 0, 0x00640002u, 10, 0, 3000, 0x81, false},
        {"mark 0x80 alone is no hit", 10, 0, 0x80, 0, 0, 0, 0x00640101u, 10, 0, 3000, 0x80, true},
        {"health 0 is alive", 0, 0, 0, 0, 0, 0, 0x00640101u, 0, 0, 3000, 0, true},
        {"damage waits", 10, 0, 0, 0x02, 5, 0, 0x00640101u, 10, 4, 3000, 0, true},
        {"slow damage", 10, 0, 0, 0x20, 0, 0, 0x00640101u, 8, 120, 3000, 0, true},
        {"slow damage never kills", 1, 0, 0, 0x02, 0, 0, 0x00640101u, 1, 120, 3000, 0, true},
        {"fast damage kills", 1, 0, 0, 0x40, 0, 0, 0x00640101u, -1, 7, 3000, 0, true},
    };
    for (const ControlledCase& c : cases) {
        Unit u;
        u.h.stub(kRoutine);
        u.h.write_word(kStateGroupTable + 4u, kRoutine);
        u.pw(kMain, 0x00640101u);  // main 1, group 1, action 100, sub 0
        u.ph(kHealth, static_cast<u32>(c.health));
        u.ph(kCounter, c.counter);
        u.pb(kHit, c.hit);
        u.pb(kStatus, c.status);
        u.pb(372, c.timer);
        u.ph(kFacing, 3000);
        u.ph(kCountdown, 3);
        u.h.write_word(kGameFlags1, c.flags1);
        RunReport r;
        u.call(kControlled, {}, &r);
        EXPECT_EQ(u.gw(kMain), c.word_after) << c.what;
        EXPECT_EQ(u.gs(kHealth), c.health_after) << c.what;
        EXPECT_EQ(u.gb(372), c.timer_after) << c.what;
        EXPECT_EQ(u.gh(kFacing), c.facing_after) << c.what;
        EXPECT_EQ(u.gb(kHit), c.hit_after) << c.what;
        EXPECT_EQ(!r.calls.empty(), c.group_called) << c.what;
        EXPECT_EQ(u.gh(kCountdown), c.group_called ? 2u : 3u) << c.what;
    }
}

TEST(GamePctlControl, OtherMainStates) {
    {
        Unit u;
        u.h.stub(kReactionStep);
        RunReport r;
        u.call(kHitState, {}, &r);
        EXPECT_THAT(targets(r), ElementsAre(kReactionStep));
        u.pb(kGroup, 1);
        u.call(kHitState, {}, &r);
        EXPECT_TRUE(r.calls.empty());
    }
    {
        Unit u;
        u.h.stub(kDyingStep);
        RunReport r;
        u.call(kDying, {}, &r);
        EXPECT_THAT(targets(r), ElementsAre(kDyingStep));
        put_half(u.h, kControlFlags, 0xFFFF);
        u.call(kDead);
        EXPECT_EQ(half(u.h, kControlFlags), 0u);
    }
}

TEST(GamePctlControl, GroupRoutines) {
    struct Case {
        u32 fn, table, sub, status, flags0, control_after, status_after;
    };
    const Case cases[] = {
        {kTwin0, 0x800CAA18u, 0, 0x80, 0, 0x40, 0x00}, {kTwin1, 0x800CAA64u, 0, 0x81, 0x40, 0x40, 0x01},
        {kTwin0, 0x800CAA18u, 0, 0x01, 0, 0x00, 0x01}, {kTwin1, 0x800CAA64u, 1, 0x80, 0x40, 0x00, 0x80},
        {kGroup2, 0x800CAAB0u, 0, 0x80, 0x40, 0x00, 0x80},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.stub(kRoutine);
        u.pb(kGroup, 2);
        u.h.write_word(c.table + 8u, kRoutine);
        u.pb(kSub, c.sub);
        u.pb(kStatus, c.status);
        u.h.write_word(kGameFlags0, c.flags0);
        RunReport r;
        u.call(c.fn, {}, &r);
        EXPECT_THAT(targets(r), ElementsAre(kRoutine)) << std::hex << c.fn;
        EXPECT_EQ(half(u.h, kControlFlags), c.control_after) << std::hex << c.fn;
        EXPECT_EQ(u.gb(kStatus), c.status_after) << std::hex << c.fn;
    }
    // State group 0: the selection, then the dispatcher.
    Unit u;
    u.h.stub(0x8003BADCu);
    u.h.stub(kActions);
    RunReport r;
    u.call(kFree, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(0x8003BADCu, kActions));
}

// The game's action table in the test: state -> entry.
constexpr u32 kEntries[18] = {0x8003B648, 0x8003B658, 0x8003B668, 0x8003B684, 0x8003B694, 0x8003B6A4,
                              0x8003B6D0, 0x8003B6E0, 0x8003B6FC, 0x8003B808, 0x8003B7F0, 0x8003B71C,
                              0x8003B72C, 0x8003B7E0, 0x8003B73C, 0x8003B774, 0x8003B70C, 0x8003B800};

TEST(GamePctlControl, ActionDispatcherEntries) {
    struct Case {
        u32 state, facing, facing_after, routine;
    };
    const Case cases[] = {
        {0, 4090, 4090, 0x8003BE94}, {1, 4090, 34, 0x8003C03C},   {2, 10, 4066, 0x8003C03C},
        {3, 5048, 5048, 0x8003C03C}, {4, 4050, 50, 0x8003C388},   {5, 10, 4010, 0x8003C388},
        {6, 5048, 992, 0x8003C6DC},  {7, 0, 4056, 0x8003C6DC},    {8, 9, 9, 0x8003C6DC},
        {9, 9, 9, 0},                {10, 9, 9, 0x8003E57C},      {11, 9, 9, 0x8003CF5C},
        {12, 9, 9, 0x8003C570},      {13, 9, 9, 0x8003CA48},      {16, 9, 9, 0x8003C568},
        {17, 9, 9, 0x8003E79C},      {18, 9, 9, 0},               {100, 9, 9, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        for (u32 i = 0; i < 18; ++i) u.h.write_word(kActionJumpTable + 4u * i, kEntries[i]);
        for (u32 a : {0x8003BE94u, 0x8003C03Cu, 0x8003C388u, 0x8003C6DCu, 0x8003E57Cu, 0x8003CF5Cu, 0x8003C570u,
                      0x8003CA48u, 0x8003C568u, 0x8003E79Cu})
            u.h.stub(a);
        u.pb(kAction, c.state);
        u.ph(kFacing, c.facing);
        RunReport r;
        u.call(kActions, {}, &r);
        EXPECT_EQ(u.gh(kFacing), c.facing_after) << c.state;
        if (c.routine)
            EXPECT_THAT(targets(r), ElementsAre(c.routine)) << c.state;
        else
            EXPECT_TRUE(r.calls.empty()) << c.state;
    }
}

TEST(GamePctlControl, TurningRunEntriesRotateTheSpeed) {
    for (const auto& [state, facing_after] : {std::pair<u32, u32>{14, 48}, {15, 4048}}) {
        Unit u;
        for (u32 i = 0; i < 18; ++i) u.h.write_word(kActionJumpTable + 4u * i, kEntries[i]);
        u32 vector[3] = {};
        u32 facing_seen = 0;
        u.h.stub(0x8006D234u, [&](CPUState& cpu) { facing_seen = cpu.read_half(P(kFacing)); });
        u.h.stub(0x8006CB54u, [&](CPUState& cpu) {
            for (u32 i = 0; i < 3; ++i) vector[i] = cpu.read_half(kSpVector + 2u * i);
        });
        u.h.stub(0x8003CA48u);
        u.ph(kSpeed, 210);
        u.pb(kAction, state);
        RunReport r;
        u.call(kActions, {}, &r);
        EXPECT_THAT(targets(r), ElementsAre(0x8006D234u, 0x8006CB54u, 0x8003CA48u));
        EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 2), ElementsAre(P(kAngleX), kSpMatrix));
        EXPECT_THAT(std::vector<u32>(r.calls[1].args, r.calls[1].args + 3),
                    ElementsAre(kSpMatrix, kSpVector, P(kStepX)));
        EXPECT_EQ(facing_seen, facing_after);
        EXPECT_THAT(vector, ElementsAre(210u, 0u, 0u));
    }
}

TEST(GamePctlControl, ActionTableDispatchers) {
    for (u32 fn : {kTable1, kTable2}) {
        Unit u;
        u.h.stub(kRoutine, [](CPUState& cpu) { cpu.gpr[V0] = 0x1234; });
        u.h.write_word(kActionTable + 4u * 7u, kRoutine);
        u.pb(kAction, 7);
        RunReport r;
        EXPECT_EQ(u.call(fn, {11, 22}, &r), 0x1234u);
        ASSERT_THAT(targets(r), ElementsAre(kRoutine));
        EXPECT_EQ(r.calls[0].args[0], 11u);
        EXPECT_EQ(r.calls[0].ra, fn == kTable1 ? 0x8003B844u : 0x8003B990u);
    }
}

TEST(GamePctlControl, WeaponDispatcher) {
    constexpr u32 kCases[9] = {0x8003B88C, 0x8003B89C, 0x8003B8B4, 0x8003B8C4, 0x8003B8DC,
                               0x8003B8F8, 0x8003B908, 0x8003B918, 0x8003B928};
    struct Case {
        u32 state, item;
        std::vector<u32> calls;
        u32 direction;
    };
    const Case cases[] = {
        {18, 0, {0x8003EFB4, 0x80041FCC}, 9},
        {19, 6, {0x8003F374, 0x8003F5B4, 0x80041FCC, 0x800426A4}, 9},
        {21, 0, {0x8004080C, 0x80041FCC}, 0},
        {22, 0, {0x8004080C, 0x80041FCC}, 1},
        {26, 0, {0x80040E2C, 0x80041FCC}, 9},
        {30, 6, {0x80041FCC, 0x800426A4}, 9},
    };
    for (const Case& c : cases) {
        Unit u;
        for (u32 i = 0; i < 9; ++i) u.h.write_word(kWeaponJumpTable + 4u * i, kCases[i]);
        u32 direction = 9;
        for (u32 a : {0x8003EFB4u, 0x8003F374u, 0x8003F5B4u, 0x8003F970u, 0x80040900u, 0x80040A00u, 0x800410A8u,
                      0x80040E2Cu, 0x80041FCCu, 0x800426A4u})
            u.h.stub(a);
        u.h.stub(0x8004080Cu, [&](CPUState& cpu) { direction = cpu.read_word(0x1F80001Cu); });
        u.pb(kAction, c.state);
        u.pb(kItem, c.item);
        RunReport r;
        u.call(kWeapons, {}, &r);
        EXPECT_THAT(targets(r), ElementsAreArray(c.calls)) << c.state;
        EXPECT_EQ(direction, c.direction) << c.state;
        for (const GuestCall& call : r.calls)
            if (call.target == 0x80041FCCu) { EXPECT_EQ(call.args[0], 0u); }
    }
}

TEST(GamePctlControl, ReactionDispatcher) {
    constexpr u32 kCases[5] = {0x8003BA44, 0x8003BA54, 0x8003BA8C, 0x8003BAC4, 0x8003BA54};
    struct Case {
        u32 kind, sub, status, flags0, frame;
        std::vector<u32> calls;
        u32 move_dir, speed_after, control_after, status_after;
    };
    const Case cases[] = {
        {100, 0, 0x80, 0, 0, {0x8003E32C}, 0, 250, 0x40, 0x00},
        {101, 1, 0x80, 0, 3, {0x8003E3E8, 0x8005DB20}, 2048, 250, 0x00, 0x80},
        {102, 1, 0, 0x40, 4, {0x8003E3E8, 0x8005DB20}, 0, 30, 0x00, 0x00},
        {103, 0, 0, 0x40, 4, {0x8003E4B4}, 0, 250, 0x40, 0x00},
        {99, 0, 0x81, 0, 4, {}, 0, 250, 0x40, 0x01},
    };
    for (const Case& c : cases) {
        Unit u;
        for (u32 i = 0; i < 5; ++i) u.h.write_word(kReactionJumpTable + 4u * i, kCases[i]);
        for (u32 a : {0x8003E32Cu, 0x8003E3E8u, 0x8003E4B4u, 0x8005DB20u}) u.h.stub(a);
        u.pb(kAction, c.kind);
        u.pb(kSub, c.sub);
        u.pb(kStatus, c.status);
        u.pb(kFrameNo, c.frame);
        u.ph(kSpeed, 250);
        u.h.write_word(kGameFlags0, c.flags0);
        RunReport r;
        u.call(kReactions, {}, &r);
        EXPECT_THAT(targets(r), ElementsAreArray(c.calls)) << c.kind;
        if (r.calls.size() == 2) { EXPECT_EQ(r.calls[1].args[0], c.move_dir) << c.kind; }
        EXPECT_EQ(u.gh(kSpeed), c.speed_after) << c.kind;
        EXPECT_EQ(half(u.h, kControlFlags), c.control_after) << c.kind;
        EXPECT_EQ(u.gb(kStatus), c.status_after) << c.kind;
    }
}

TEST(GamePctlControl, PlayerSetUp) {
    for (const auto& [selection, item] : {std::pair<u32, u32>{0, 0}, {3, 42}}) {
        Unit u;
        for (u32 a : {0x8003B17Cu, 0x8002F6B0u, 0x80067AC0u, 0x80041F94u, 0x80023E8Cu, 0x80030DF0u}) u.h.stub(a);
        u.h.write_word(kPartListTable + 8u, 0x80150000u);
        u.h.write_word(kPartListTable, 0x80140000u);
        put_byte(u.h, 0x800C8689u, selection);
        put_byte(u.h, 0x800C8782u + 6u, 42);
        u.pb(kType, 3);
        u.ph(kCopyX, 0xFFFF);
        u.ph(kCopyZ, 300);
        u.pw(kY, 77);
        u.ph(kHeight, 77);
        u.pw(152, 0x80160000u);
        RunReport r;
        u.call(kSetup, {}, &r);
        EXPECT_THAT(targets(r),
                    ElementsAre(0x8003B17Cu, 0x8002F6B0u, 0x80067AC0u, 0x80041F94u, 0x80023E8Cu, 0x80030DF0u));
        EXPECT_THAT(std::vector<u32>(r.calls[2].args, r.calls[2].args + 2), ElementsAre(0u, 0x800C5140u));
        EXPECT_EQ(r.calls[3].args[0], 14u);
        EXPECT_THAT(std::vector<u32>(r.calls[4].args, r.calls[4].args + 4),
                    ElementsAre(item, 14u, 0x800EA800u, 0x800F2200u));
        EXPECT_EQ(u.gb(kItem), item);
        EXPECT_EQ(u.gw(kX), 0xFFFFFFFFu);
        EXPECT_EQ(u.gw(kY), 0u);
        EXPECT_EQ(u.gw(kZ), 300u);
        EXPECT_EQ(u.gh(kHeight), 0u);
        EXPECT_EQ(u.gw(kPartList), 0x80150000u);
        EXPECT_EQ(half(u.h, 0x80160000u + 124u + 122u), 16u);
        EXPECT_EQ(byte(u.h, 0x800CAB04u), 22u);
        EXPECT_EQ(byte(u.h, 0x800CAB05u), 7u);
        EXPECT_EQ(u.h.read_word(kCurrentActorPointer), kPlayer);
    }
    // The record reset: the state word 0 whatever it held, identity rotation.
    Unit u;
    u.pw(kMain, 0x01020304u);
    u.ph(34, 9);
    u.call(0x8003B17Cu);
    EXPECT_EQ(u.gw(kMain), 0u);
    EXPECT_EQ(u.gb(kFlags), 1u);
    EXPECT_EQ(u.gb(kFlags3), 1u);
    EXPECT_EQ(u.gw(16), 0x800C5140u);
    EXPECT_EQ(u.gh(32), 4096u);
    EXPECT_EQ(u.gh(40), 4096u);
    EXPECT_EQ(u.gh(48), 4096u);
    EXPECT_EQ(u.gh(34), 0u);
}

}  // namespace
}  // namespace gpctltest
