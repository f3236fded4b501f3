// The routines of the player-handler unit "game_weap" through the
// dispatcher: the part-chain anchor on the real geometry unit and GTE, the
// weapon, refill, target turn, stance, attack and lowering handlers and the
// stepping sequence with their callees stubbed (the effect quad routines
// real).
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u32 kPartBlock = 0x80130000u;
constexpr u32 kFnAnchor = 0x80041FCCu, kFnChoice = 0x8003D5B4u, kFnAdvance = 0x8003D860u;

struct Weap : Unit {
    std::vector<std::string> log;
    u32 anim_end = 0, side = 1, mark = 1;
    int blend_drop = 1;  // the step lowers +140 by this while it is non-zero
    Weap() {
        h.write_word(P(kParts), kPartBlock);
        for (u32 off : {kOwnPose, kOwnAnims, kWeapPose, kWeapAnims}) h.write_word(P(off), kPlayer + off);
        h.stub(kFnAnimStep, [this](CPUState& c) {
            log.push_back("anim " + std::to_string(c.gpr[4]) + " " + std::to_string(c.gpr[5] - kPlayer) + " " +
                          std::to_string(c.gpr[7]));
            const u32 b = byte_at(h, P(kBlend));
            if (b) put_byte(h, P(kBlend), b - 1);
            c.gpr[2] = anim_end;
        });
        h.stub(kFnSound, [this](CPUState& c) {
            log.push_back("sound " + std::to_string(c.gpr[4]) + " " + std::to_string(c.gpr[5]) + " " +
                          std::to_string(c.gpr[6]));
        });
        h.stub(kFnStepSound, [this](CPUState& c) { log.push_back("step " + std::to_string(c.gpr[4])); });
        h.stub(kFnSide, [this](CPUState& c) {
            log.push_back("side " + std::to_string(c.gpr[5]));
            c.gpr[2] = side;
        });
        h.stub(kFnTurnTo, [this](CPUState& c) { log.push_back("turn " + std::to_string(c.gpr[5])); });
        h.stub(kFnAnchor, [this](CPUState& c) { log.push_back("anchor " + std::to_string(c.gpr[4])); });
        h.stub(kFnChoice, [this](CPUState& c) {
            log.push_back("choice");
            c.gpr[2] = 1;
        });
        h.stub(kFnAdvance, [this](CPUState&) { log.push_back("advance"); });
        h.stub(kFnRefill, [this](CPUState&) { log.push_back("refill"); });
        h.stub(kFnMarkItem, [this](CPUState& c) { c.gpr[2] = mark; });
        h.stub(kFnExtraPart, [this](CPUState&) { log.push_back("extra"); });
        h.stub(kFnHitPass, [this](CPUState& c) {
            log.push_back("hit");
            c.gpr[2] = 1;
        });
        h.stub(kFnForward, [this](CPUState& c) { log.push_back("forward " + std::to_string(static_cast<i32>(c.gpr[4]))); });
        h.stub(kFnSpawn, [this](CPUState& c) {
            const u32 sp = c.gpr[29];
            log.push_back("spawn " + std::to_string(c.gpr[4]) + " " + std::to_string(c.gpr[5]) + " " +
                          std::to_string(c.gpr[7]) + " " + std::to_string(h.read_word(sp + 20)) + " " +
                          std::to_string(h.read_word(kSpVector)) + " " + std::to_string(h.read_word(kSpVector + 8)));
        });
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

TEST(GameWeapChain, PartSelection) {
    Weap t;
    t.h.write_word(kPartBlock + 3 * 124 + 20, 0x11111111u);
    t.h.write_word(kPartBlock + 3 * 124 + 24, 0x22222222u);
    t.call(0x80041F94, {0x103});
    EXPECT_EQ(t.h.read_word(P(kPartWord20)), 0x11111111u);
    EXPECT_EQ(t.h.read_word(P(kPartWord24)), 0x22222222u);
}

TEST(GameWeapChain, AnchorKeepsTheChainEnd) {
    for (u32 chain : {0u, 1u}) {
        Unit real;  // the anchor and the geometry unit compiled
        GuestHarness& h = real.h;
        h.write_word(P(kParts), kPartBlock);
        // Local matrices: rotations about y and offsets along the chain.
        for (u32 k = 0; k < 9; ++k) {
            geomtest::Mat m{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0,
                            {static_cast<i32>(10 * k + 5), static_cast<i32>(100 + k), static_cast<i32>(-20 * k)}};
            if (k == 2) m = geomtest::Mat{{0, 0, 4096, 0, 4096, 0, -4096, 0, 0}, 0, {30, 40, 50}};
            geomtest::put(h, kPartBlock + 124u * k + 36u, m);
        }
        const u32 end = kPartBlock + 124u * (3u * chain + 5u);
        h.write_word(end + 88u, 700u);
        h.write_word(end + 96u, static_cast<u32>(-300));
        h.write_word(P(kX), 1000u);
        h.write_word(P(kY), 77u);
        h.write_word(P(kZ), 2000u);
        put_half(h, P(kAngles), 0);
        put_half(h, P(kFacing), 0);
        put_half(h, P(kAngles + 4u), 0);
        geomtest::put(h, P(kMatrix), geomtest::Mat{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, {1000, 77, 2000}});
        real.call(kFnAnchor, {chain});
        const i32 x1 = static_cast<i32>(h.read_word(P(kX))), z1 = static_cast<i32>(h.read_word(P(kZ)));
        EXPECT_EQ(h.read_word(kSpMatrix + 24u), 0u);
        EXPECT_EQ(static_cast<i32>(h.read_word(kSpMatrix + 20u)), 1000 - x1) << chain;
        EXPECT_EQ(static_cast<i32>(h.read_word(kSpMatrix + 28u)), 2000 - z1) << chain;
        EXPECT_EQ(h.read_word(P(kY)), 77u);
        const geomtest::Mat m = geomtest::get(h, P(kMatrix));  // rebuilt from zero angles
        EXPECT_EQ(m.m[0], 4096);
        EXPECT_EQ(m.m[1], 0);
        EXPECT_EQ(m.m[4], 4096);
        EXPECT_EQ(m.m[8], 4096);
        // With the matrix translation at the new position the chain end sits
        // on the stored x and z: a second call moves nothing.
        geomtest::Mat moved = m;
        moved.t[0] = x1;
        moved.t[2] = z1;
        geomtest::put(h, P(kMatrix), moved);
        real.call(kFnAnchor, {chain});
        EXPECT_EQ(static_cast<i32>(h.read_word(P(kX))), x1) << chain;
        EXPECT_EQ(static_cast<i32>(h.read_word(P(kZ))), z1) << chain;
    }
}

TEST(GameWeapAnim, WeaponAnimationAndLowering) {
    {
        // Start and the first step in one call, the direction from the scratchpad.
        Weap t;
        t.h.write_word(kFlagWord1, 1);
        t.h.write_word(kSp1C, 1);
        put_byte(t.h, P(kFrame), 9);
        t.call(0x8004080C);
        EXPECT_THAT(t.take(), ElementsAre("step 0", "anim 1 348 1024"));
        EXPECT_EQ(byte_at(t.h, P(kStep)), 1u);
        EXPECT_EQ(byte_at(t.h, P(kFrame)), 0u);
        t.anim_end = 1;
        t.call(0x8004080C);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
        t.call(0x8004080C);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
        put_byte(t.h, P(kStep), 3);
        t.take();
        t.call(0x8004080C);
        EXPECT_TRUE(t.take().empty());
    }
    {
        // A stance button ends it at once.
        Weap t;
        put_byte(t.h, P(kStep), 1);
        put_half(t.h, kHeld, 0x04);
        t.call(0x8004080C);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
    }
    {
        // Lowering: both turn buttons cancel; the end clears +133..+135 and +194.
        Weap t;
        put_half(t.h, kHeld, 0x0A);
        put_half(t.h, P(kFacing), 4090);
        put_byte(t.h, P(kSub), 7);
        put_byte(t.h, P(kFrame), 6);
        t.anim_end = 1;
        t.call(0x80040900);
        EXPECT_EQ(half(t.h, P(kFacing)), 4090u);
        EXPECT_THAT(t.take(), ElementsAre("anim 1 348 1024"));
        EXPECT_EQ(byte_at(t.h, P(kSub)), 0u);
        EXPECT_EQ(half(t.h, P(kState)), 0u);
        EXPECT_EQ(half(t.h, P(kSpeed)), 0u);
        EXPECT_EQ(byte_at(t.h, P(kFrame)), 6u);  // not reset
    }
    {
        // Step 9: reverse order from +374 | 1; a stance button gives step 5.
        Weap t;
        put_byte(t.h, P(kStance), 0x40);
        put_byte(t.h, P(kStep), 9);
        t.anim_end = 1;
        t.call(0x8004078C);
        EXPECT_THAT(t.take(), ElementsAre("anim 65 348 1024"));
        EXPECT_EQ(byte_at(t.h, P(kStep)), 10u);
        put_half(t.h, kHeld, 0x01);
        t.call(0x8004078C);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 5u);
        put_byte(t.h, P(kStep), 0);
        EXPECT_EQ(t.call(0x800407F8), 5u);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 5u);
    }
}

TEST(GameWeapAnim, RefillHandler) {
    for (u32 weapon : {3u, 7u}) {
        Weap t;
        put_byte(t.h, P(kWeapon), weapon);
        t.h.write_word(0x8009131Cu + 4u * weapon, 0x80140000u);
        t.h.stub(0x80140000u, [&t](CPUState&) { t.log.push_back("routine"); });
        put_half(t.h, kControl, 0x0041);
        t.h.write_word(kFlagWord1, 1);
        t.call(0x80040A00);  // start, routine and first step in one call
        EXPECT_THAT(t.take(), ElementsAre("step 0", "routine", "anim 0 348 1024"));
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 14u);
        EXPECT_EQ(byte_at(t.h, P(kFlags220)), 0x80u);
        EXPECT_EQ(half(t.h, kControl), 0x01u);
        t.anim_end = 1;
        t.call(0x80040A00);
        if (weapon < 7) {
            EXPECT_EQ(half(t.h, P(kState)), 19u);
            EXPECT_EQ(byte_at(t.h, P(kFlags220)), 0u);
            EXPECT_EQ(half(t.h, kControl), 0x41u);
        } else {
            EXPECT_EQ(half(t.h, P(kState)), 0x0218u);
            EXPECT_EQ(byte_at(t.h, P(kAnim)), 7u);
            EXPECT_EQ(byte_at(t.h, P(kFlags220)), 0x80u);
            EXPECT_EQ(half(t.h, kControl), 0x01u);
            // Step 2 ends on the blend count: 7 steps.
            for (int i = 0; i < 6; ++i) t.call(0x80040A00);
            EXPECT_EQ(byte_at(t.h, P(kState)), 24u);
            t.call(0x80040A00);
            EXPECT_EQ(half(t.h, P(kState)), 19u);
            EXPECT_EQ(half(t.h, kControl), 0x41u);
        }
    }
}

TEST(GameWeapAnim, FrameRoutines) {
    struct Row {
        u32 fn, frame, hold, mark;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {0x80040C08, 10, 1, 1, {"extra"}},
        {0x80040C08, 10, 1, 0, {}},
        {0x80040C08, 17, 1, 1, {"refill", "sound 1 5 0"}},
        {0x80040C08, 17, 2, 1, {}},
        {0x80040C90, 15, 1, 1, {"sound 1 9 5", "refill"}},
        {0x80040C90, 25, 1, 1, {"sound 1 9 5"}},
        {0x80040C90, 15, 2, 1, {}},
        {0x80040D10, 12, 1, 1, {"spawn 5 4 0 5 11 33"}},
        {0x80040D10, 28, 1, 1, {"refill", "sound 1 9 10"}},
        {0x80040DDC, 18, 1, 1, {"refill", "sound 1 5 0"}},
    };
    for (const Row& r : rows) {
        Weap t;
        t.mark = r.mark;
        put_byte(t.h, P(kFrame), r.frame);
        put_byte(t.h, P(kHold), r.hold);
        t.h.write_word(kPartBlock + 1824u, 11);
        t.h.write_word(kPartBlock + 1832u, 33);
        t.call(r.fn);
        EXPECT_THAT(t.take(), ElementsAreArray(r.calls)) << std::hex << r.fn << std::dec << " " << r.frame;
    }
}

TEST(GameWeapTurn, TargetTurnCycle) {
    Weap t;
    put_byte(t.h, P(kWeapon), 2);
    put_byte(t.h, P(kStance), 0x20);
    put_half(t.h, kRawPressed, 0x04);
    t.h.write_word(P(kTarget), E(3, 0));
    t.h.write_word(kFlagWord1, 1);
    t.call(0x80040E2C);  // step 0: no advance, the turn animation at once
    EXPECT_THAT(t.take(), ElementsAre("step 0"));
    EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 10u);
    EXPECT_EQ(byte_at(t.h, P(kBlend)), 7u);
    t.side = 0;  // within both windows
    t.call(0x80040E2C);  // step 2: advance, own set at 512, the turn, state 19
    EXPECT_THAT(t.take(), ElementsAre("advance", "anim 0 144 512", "side 512", "turn 192", "side 32"));
    EXPECT_EQ(half(t.h, P(kState)), 19u);
}

TEST(GameWeapTurn, PiecesThroughTheDispatcher) {
    Weap t;
    put_byte(t.h, P(kStep), 1);
    put_byte(t.h, P(kBlend), 3);
    put_byte(t.h, P(kType), 1);
    RunReport r;
    t.call(0x80040E2C, {}, &r);  // step 1: weapon set, limit 272
    EXPECT_THAT(t.take(), ElementsAre("anim 0 348 512", "side 512", "turn 272", "side 32"));
    EXPECT_THAT(r.dispatches, testing::Contains(0x80040FFCu));
    EXPECT_THAT(r.dispatches, testing::Contains(0x80041004u));
    EXPECT_EQ(byte_at(t.h, P(kState)), 0u);
}

TEST(GameWeapHold, StanceHandler) {
    struct Row {
        u32 held, flags, step, blend, timer;
        u32 flags_after, anim, state, timer_after;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {0x100, 0x07, 0, 0, 0, 0x47, 10, 0, 0,
         {"anim 0 348 256", "anim 0 348 256", "anchor 1"}},
        {0x130, 0x47, 1, 5, 0, 0x27, 99, 0, 0, {"anim 0 348 256", "anchor 1"}},
        {0x140, 0x47, 1, 5, 1, 0x47, 99, 20, 10, {"anim 0 348 256", "anchor 1"}},
        {0x000, 0x47, 1, 5, 3, 0x47, 99, 21, 2, {"anim 0 348 256", "anchor 1"}},
    };
    for (const Row& r : rows) {
        Weap t;
        put_half(t.h, kHeld, r.held);
        put_byte(t.h, P(kFlags), r.flags);
        put_byte(t.h, P(kStep), r.step);
        put_byte(t.h, P(kBlend), r.blend);
        put_half(t.h, P(kTimer), r.timer);
        put_byte(t.h, P(kAnim), 99);
        put_byte(t.h, P(kState), 25);
        put_byte(t.h, P(kStance), 0x43);
        t.call(0x80041324);
        EXPECT_EQ(byte_at(t.h, P(kFlags)), r.flags_after) << r.held;
        EXPECT_EQ(byte_at(t.h, P(kStance)), 0x41u);
        EXPECT_THAT(t.take(), ElementsAreArray(r.calls)) << r.held;
        EXPECT_EQ(byte_at(t.h, P(kState)), r.state ? r.state : 25u) << r.held;
        EXPECT_EQ(half(t.h, P(kTimer)), r.timer_after) << r.held;
        if (r.anim != 99) { EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim) << r.held; }
    }
    {
        // Turning: 72 for type bit 0 clear, 0x02 wins.
        Weap t;
        put_half(t.h, kHeld, 0x10A);
        put_byte(t.h, P(kStep), 1);
        put_byte(t.h, P(kBlend), 5);
        put_half(t.h, P(kFacing), 4090);
        t.call(0x80041324);
        EXPECT_EQ(half(t.h, P(kFacing)), 4162u);
    }
}

TEST(GameWeapHold, TimedHold) {
    Weap t;
    t.h.write_word(kFlagWord1, 1);
    u32 calls = 0;
    while (byte_at(t.h, P(kState)) != 19u && calls < 40) {
        t.call(0x800410A8);
        ++calls;
    }
    EXPECT_EQ(calls, 16u);
    EXPECT_EQ(half(t.h, P(kTimer)), 0xFFFFu);
    EXPECT_THAT(t.take(), ElementsAre("sound 1 9 0", "step 0"));
}

TEST(GameWeapHold, AttackHitWindow) {
    struct Row {
        const char* what;
        u32 flags, type, frame, hold, stance, ent0, ent1;
        std::vector<std::string> calls;
        u32 stance_after;
    };
    // Windows: entry i = (first 3 i + 2, count 2); entry 5 wraps: (255, 3).
    const Row rows[] = {
        {"in the window, anim 7", 0x80, 0, 6, 0, 0x40, 0, 0, {"hit", "anim 0 348 1024", "anchor 0"}, 0x42},
        {"after the window", 0x80, 0, 7, 0, 0x40, 0, 0, {"anim 0 348 1024", "anchor 0"}, 0x40},
        {"already hit", 0x80, 0, 5, 0, 0x42, 0, 0, {"anim 0 348 1024", "anchor 0"}, 0x42},
        {"anim 6, entity 0 type 5", 0x40, 0, 2, 0, 0x40, 5, 0, {"hit", "anim 0 348 1024", "anchor 0"}, 0x40},
        {"anim 6, entity 0 type 13", 0x40, 0, 2, 0, 0x40, 13, 0, {"hit", "anim 0 348 1024", "anchor 0"}, 0x42},
        {"anim 6, entity 1 type 19", 0x40, 0, 3, 0, 0x40, 0, 19, {"hit", "anim 0 348 1024", "anchor 0"}, 0x42},
        {"wrapping window at frame 0", 0x20, 1, 0, 0, 0x40, 0, 0, {"hit", "anim 0 348 1024", "anchor 0"}, 0x42},
        {"frame 7 with hold 3: the sound", 0x80, 0, 7, 3, 0x40, 0, 0,
         {"sound 1 0 0", "anim 0 348 1024", "anchor 0"}, 0x40},
        {"frame 7 with hold 2: none", 0x80, 0, 7, 2, 0x40, 0, 0, {"anim 0 348 1024", "anchor 0"}, 0x40},
    };
    for (const Row& r : rows) {
        Weap t;
        const u8 table[12] = {2, 2, 5, 2, 8, 2, 11, 2, 14, 2, 255, 3};
        t.h.write_ram(0x80010610u, table, 12);
        put_byte(t.h, P(kFlags), r.flags);
        put_byte(t.h, P(kType), r.type);
        put_byte(t.h, P(kStep), 1);
        put_byte(t.h, P(kAnim), 6u + 2u * ((r.flags & 0x20u) ? 1u : 0u) + ((r.flags & 0x80u) ? 1u : 0u));
        put_byte(t.h, P(kFrame), r.frame);
        put_byte(t.h, P(kHold), r.hold);
        put_byte(t.h, P(kStance), r.stance);
        put_byte(t.h, P(kHitByte), 9);
        put_byte(t.h, E(0, kType), r.ent0);
        put_byte(t.h, E(1, kType), r.ent1);
        t.call(0x800415DC);
        EXPECT_THAT(t.take(), ElementsAreArray(r.calls)) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStance)), r.stance_after) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kHitByte)), 0u) << r.what;
        u8 copy[12];
        t.h.read_ram(GuestHarness::kStackTop - 48u + 24u, copy, 12);
        EXPECT_EQ(0, std::memcmp(copy, table, 12)) << r.what;
    }
    {
        // Start: animation 6 + 2 [0x20] + [0x80]; the end gives state 19.
        Weap t;
        put_byte(t.h, P(kFlags), 0x20);
        t.anim_end = 1;
        t.call(0x800415DC);
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 8u);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
    }
}

TEST(GameWeapHold, SecondFamilyAimLoweringAndTurn) {
    {
        Weap t;
        put_byte(t.h, kAimByte, 1);
        t.h.write_word(P(kTarget), E(2, 0));
        put_half(t.h, kHeld, 0x0A);
        put_half(t.h, P(kFacing), 100);
        put_half(t.h, P(kTimer), 9);
        t.call(0x80041144);
        EXPECT_THAT(t.take(), ElementsAre("choice", "side 512", "turn 240", "anim 0 348 1024", "anchor 0"));
        EXPECT_EQ(half(t.h, P(kAimLock)), 3u);
        EXPECT_EQ(half(t.h, P(kTimer)), 0u);
        EXPECT_EQ(half(t.h, P(kFacing)), 132u);  // 0x02 wins
        put_half(t.h, kRawHeld, 0x04);
        t.call(0x80041144);
        EXPECT_THAT(t.take(), ElementsAre("anim 0 348 1024", "anchor 0"));
        EXPECT_EQ(half(t.h, P(kAimLock)), 0u);
    }
    {
        Weap t;
        put_half(t.h, kHeld, 0x0A);
        put_half(t.h, P(kFacing), 100);
        put_byte(t.h, P(kFrame), 4);
        t.anim_end = 1;
        t.call(0x800419AC);
        EXPECT_EQ(half(t.h, P(kFacing)), 100u);
        EXPECT_EQ(byte_at(t.h, P(kFrame)), 0u);
        EXPECT_THAT(t.take(), ElementsAre("anim 1 348 1024", "anchor 0"));
        EXPECT_EQ(half(t.h, P(kState)), 0u);
    }
    {
        Weap t;
        put_byte(t.h, P(kFlags), 0x80);
        t.h.write_word(P(kTarget), E(2, 0));
        t.call(0x80041A9C);  // step 0: 9 + 2, then step 1 with blend 15: two steps
        EXPECT_THAT(t.take(), ElementsAre("anim 0 348 256", "anim 0 348 256", "side 512", "turn 240", "side 32"));
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 11u);
        put_byte(t.h, P(kStep), 2);
        put_byte(t.h, P(kBlend), 0);
        put_half(t.h, kRawPressed, 0x04);
        t.side = 0;
        t.call(0x80041A9C);
        EXPECT_THAT(t.take(), ElementsAre("advance", "anim 0 348 256", "side 512", "turn 192", "side 32"));
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 11u);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
    }
}

TEST(GameWeapStep, SteppingSequence) {
    for (u32 stage_room : {0x0501u, 0x0102u}) {
        Weap t;
        const u8 table[8] = {40, 0, 0x00, 0x04, 60, 0, 0x00, 0xFC};  // rows (40, 1024), (60, -1024)
        t.h.write_ram(0x8001061Cu, table, 8);
        put_byte(t.h, P(kType), 1);
        put_half(t.h, kStageRoom, stage_room);
        put_half(t.h, kControl, 0x41);
        put_byte(t.h, P(kQuad + 15u), 0x2C);
        for (u32 k = 0; k < 4; ++k) {
            put_half(t.h, P(kQuad + 88u + 8u * k), static_cast<u32>(k & 1 ? 500 : -500));
            put_half(t.h, P(kQuad + 92u + 8u * k), static_cast<u32>(k < 2 ? 700 : -700));
        }
        t.call(0x80041D30);
        EXPECT_THAT(t.take(), ElementsAre("sound 3 3 0", "anim 0 144 1024", "forward -1024"));
        EXPECT_EQ(half(t.h, P(kSpeed)), 60u);
        EXPECT_EQ(half(t.h, P(kTimer)), 180u);
        EXPECT_EQ(half(t.h, kControl), 0x01u);
        t.h.write_word(P(kAnimWord), 0x01190000u);
        t.anim_end = 1;
        t.call(0x80041D30);
        EXPECT_THAT(t.take(), ElementsAre("step 2", "anim 0 144 1024", "forward -1024"));
        t.call(0x80041D30);  // step 2
        if (stage_room == 0x0501u) {
            EXPECT_EQ(byte_at(t.h, P(kMain)), 4u);
            EXPECT_EQ(byte_at(t.h, P(kHitByte)), 1u);
            continue;
        }
        EXPECT_EQ(byte_at(t.h, P(kStep)), 3u);
        EXPECT_EQ(byte_at(t.h, P(kHitByte)), 128u);
        EXPECT_EQ(byte_at(t.h, P(kQuad + 15u)), 0x2Eu);
        u32 frames = 0;
        while (byte_at(t.h, P(kMain)) != 4u && frames < 400) {
            t.call(0x80041D30);
            ++frames;
        }
        EXPECT_EQ(frames, 148u);
        EXPECT_EQ(shalf(t.h, P(kQuad + 88u)), -500 - 2268);
        EXPECT_EQ(shalf(t.h, P(kQuad + 92u)), 700 + 2268);
        EXPECT_EQ(shalf(t.h, P(kQuad + 112u)), 500 + 2268);
    }
}

}  // namespace
}  // namespace ghandtest
