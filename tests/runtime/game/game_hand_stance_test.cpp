// The aim handler, the stance animation handler and the weapon-use handler
// through the dispatcher, their callees stubbed.
#include <gmock/gmock.h>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

using testing::ElementsAre;

constexpr u32 kAim = 0x8003EFB4u, kStanceAnim = 0x8003F374u, kUse = 0x8003F5B4u;
constexpr u32 kChoice = 0x8003D5B4u, kAdvance = 0x8003D860u;
constexpr u32 kList = 0x80120000u;

struct Hand : Unit {
    u32 count = 0, stock = 0, flag = 0, advanced = 0, side = 1;
    Hand() {
        h.write_word(kItemList, kList);
        put_byte(h, kItemSelection, 1);
        put_byte(h, kList, 4);
        put_byte(h, P(kWeapon), 3);
        h.stub(kFnItemCount, [this](CPUState& c) { c.gpr[2] = count; });
        h.stub(kFnHasStock, [this](CPUState& c) { c.gpr[2] = stock; });
        h.stub(kFnFlagBit, [this](CPUState& c) { c.gpr[2] = flag; });
        h.stub(kAdvance, [this](CPUState& c) { c.gpr[2] = advanced; });
        h.stub(kFnSide, [this](CPUState& c) { c.gpr[2] = side; });
        stub_ret(kFnSound, 0);
        stub_ret(kFnStepSound, 0);
        stub_ret(kFnAnimStep, 0);
        stub_ret(kFnTurnTo, 0);
        stub_ret(kChoice, 1);
    }
};

TEST(GameHandStance, WeaponUseStanceMatrix) {
    struct Row {
        const char* what;
        u32 before, held;
        u32 after, state, step, anim;
    };
    // Entered in weapon state 25, step 1, animation 99.
    const Row rows[] = {
        {"no stance bits, no button: 0x40 only", 0x00, 0x100, 0x40, 25, 1, 99},
        {"low bits kept", 0x43, 0x100, 0x43, 25, 1, 99},
        {"none to 0x80", 0x00, 0x110, 0x80, 21, 0, 8},
        {"0x40 to 0x20", 0x40, 0x120, 0x20, 21, 0, 11},
        {"both buttons: 0x20", 0x40, 0x130, 0x20, 21, 0, 11},
        {"0x20 back to 0x40: 22 with the old animation", 0x20, 0x100, 0x40, 22, 0, 11},
        {"0x80 back to 0x40", 0x80, 0x100, 0x40, 22, 0, 8},
        {"0x20 to 0x80: 21", 0x20, 0x110, 0x80, 21, 0, 8},
        {"stance change and release: 23", 0x20, 0x000, 0x40, 23, 0, 11},
    };
    for (const Row& r : rows) {
        Hand t;
        put_byte(t.h, P(kStance), r.before);
        put_half(t.h, kHeld, r.held);
        put_byte(t.h, P(kState), 25);
        put_byte(t.h, P(kStep), 1);
        put_byte(t.h, P(kAnim), 99);
        t.call(kUse);
        EXPECT_EQ(byte_at(t.h, P(kStance)), r.after) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kState)), r.state) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStep)), r.step) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim) << r.what;
        EXPECT_EQ(t.h.read_word(kSp1C), r.before) << r.what;
    }
}

TEST(GameHandStance, WeaponUseButtons) {
    struct Row {
        const char* what;
        u32 held, pressed, raw, count, stock, flag, id, weapon, advanced;
        u32 state, step;
        std::vector<u32> calls;
    };
    const Row rows[] = {
        {"use with a count", 0x140, 0, 0, 3, 0, 0, 4, 3, 0, 20, 0, {kFnItemCount}},
        {"use with weapon 6", 0x140, 0, 0, 3, 0, 0, 4, 6, 0, 20, 3, {kFnItemCount}},
        {"empty, newly pressed, stock", 0x140, 0x40, 0, 0, 1, 0, 4, 3, 0, 24, 0,
         {kFnItemCount, kFnFlagBit, kFnSound, kFnHasStock}},
        {"empty, flag 122 and id 5: no sound", 0x140, 0x40, 0, 0, 1, 1, 5, 3, 0, 24, 0,
         {kFnItemCount, kFnFlagBit, kFnHasStock}},
        {"empty, weapon 6: no refill", 0x140, 0x40, 0, 0, 1, 0, 4, 6, 0, 25, 1,
         {kFnItemCount, kFnFlagBit, kFnSound, kFnHasStock}},
        {"empty, held but not pressed", 0x140, 0, 0, 0, 1, 0, 4, 3, 0, 25, 1, {kFnItemCount}},
        {"next target", 0x100, 0, 4, 0, 0, 0, 4, 3, 1, 26, 0, {kAdvance}},
        {"next target refused", 0x100, 0, 4, 0, 0, 0, 4, 3, 0, 25, 1, {kAdvance}},
    };
    for (const Row& r : rows) {
        Hand t;
        t.count = r.count;
        t.stock = r.stock;
        t.flag = r.flag;
        t.advanced = r.advanced;
        put_byte(t.h, kList, r.id);
        put_byte(t.h, P(kWeapon), r.weapon);
        put_byte(t.h, P(kStance), 0x40);
        put_half(t.h, kHeld, r.held);
        put_half(t.h, kPressed, r.pressed);
        put_half(t.h, kRawPressed, r.raw);
        put_byte(t.h, P(kState), 25);
        put_byte(t.h, P(kStep), 1);
        RunReport rep;
        t.call(kUse, {}, &rep);
        EXPECT_EQ(byte_at(t.h, P(kState)), r.state) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStep)), r.step) << r.what;
        EXPECT_EQ(targets(rep), r.calls) << r.what;
    }
}

TEST(GameHandStance, WeaponUseTurnAndStep) {
    struct Row {
        u32 held, type, step, blend;
        u32 facing, step_after, blend_after;
    };
    const Row rows[] = {
        {0x102, 0, 0, 5, 4072, 2, 0},   // turn +72 from 4000, step 2, blend 0
        {0x10A, 1, 1, 5, 4056, 2, 0},   // both: only 0x02, +56 for type bit 0
        {0x108, 0, 3, 5, 3928, 3, 5},   // turn during the cycle leaves it
        {0x100, 0, 3, 5, 4000, 0, 5},   // no turn from step 3: step 0
        {0x100, 0, 1, 5, 4000, 1, 5},   // no turn at step 1: unchanged
    };
    for (const Row& r : rows) {
        Hand t;
        put_half(t.h, kHeld, r.held);
        put_byte(t.h, P(kType), r.type);
        put_byte(t.h, P(kStance), 0x40);
        put_byte(t.h, P(kStep), r.step);
        put_byte(t.h, P(kBlend), r.blend);
        put_half(t.h, P(kFacing), 4000);
        t.call(kUse);
        EXPECT_EQ(half(t.h, P(kFacing)), r.facing) << r.held;
        EXPECT_EQ(byte_at(t.h, P(kStep)), r.step_after) << r.held;
        EXPECT_EQ(byte_at(t.h, P(kBlend)), r.blend_after) << r.held;
    }
}

TEST(GameHandStance, StanceAnimationCycle) {
    Hand t;
    put_byte(t.h, P(kStance), 0x80);
    put_byte(t.h, P(kWeapon), 2);
    t.h.write_word(kFlagWord1, 1);
    RunReport rep;
    t.call(kStanceAnim, {}, &rep);  // step 0: animation 7 + 3, step 1, one step
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 10u);
    EXPECT_EQ(byte_at(t.h, P(kStep)), 1u);
    EXPECT_EQ(byte_at(t.h, P(kBlend)), 3u);
    EXPECT_THAT(targets(rep), ElementsAre(kFnAnimStep));
    EXPECT_EQ(rep.calls[0].args[3], 1024u);
    put_byte(t.h, P(kStep), 2);
    put_byte(t.h, P(kBlend), 0);
    t.call(kStanceAnim, {}, &rep);  // to the turn animation 5 + 3 (2 - 1) + 1
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 9u);
    EXPECT_EQ(byte_at(t.h, P(kStep)), 3u);
    EXPECT_EQ(byte_at(t.h, P(kBlend)), 7u);
    EXPECT_THAT(targets(rep), ElementsAre(kFnStepSound));
    t.call(kStanceAnim, {}, &rep);  // blend 7: a step of the own set at 512
    EXPECT_THAT(targets(rep), ElementsAre(kFnAnimStep));
    EXPECT_EQ(rep.calls[0].args[3], 512u);
    put_byte(t.h, P(kBlend), 0);
    t.call(kStanceAnim, {}, &rep);  // back to the stance animation
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 10u);
    EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    EXPECT_TRUE(rep.calls.empty());
}

TEST(GameHandStance, AimTurnLimit) {
    struct Row {
        u32 type, weapon, side, limit;
    };
    const Row rows[] = {{0, 2, 0, 224}, {0, 2, 1, 272}, {0, 3, 0, 192}, {0, 3, 1, 240}, {1, 2, 0, 224}, {1, 3, 1, 272}};
    for (const Row& r : rows) {
        Hand t;
        t.side = r.side;
        put_byte(t.h, kAimByte, 1);
        put_byte(t.h, P(kType), r.type);
        put_byte(t.h, P(kWeapon), r.weapon);
        t.h.write_word(P(kTarget), E(4, 0));
        RunReport rep;
        t.call(kAim, {}, &rep);
        EXPECT_EQ(half(t.h, P(kAimLock)), 3u);
        ASSERT_THAT(targets(rep), ElementsAre(kChoice, kFnSide, kFnTurnTo, kFnAnimStep)) << r.limit;
        EXPECT_EQ(rep.calls[1].args[0], E(4, kX));
        EXPECT_EQ(rep.calls[2].args[1], r.limit);
    }
}

TEST(GameHandStance, AimStartAndStanceStart) {
    {
        // Aim byte 0: no choice, +376 = 2, the turn buttons still act.
        Hand t;
        put_half(t.h, kHeld, 0x02);
        put_half(t.h, P(kFacing), 100);
        put_byte(t.h, P(kStance), 0xFF);
        RunReport rep;
        t.call(kAim, {}, &rep);
        EXPECT_EQ(half(t.h, P(kAimLock)), 2u);
        EXPECT_EQ(half(t.h, P(kFacing)), 172u);
        EXPECT_EQ(byte_at(t.h, P(kStance)), 0u);
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 5u);
        EXPECT_THAT(targets(rep), ElementsAre(kFnAnimStep));
    }
    struct Row {
        const char* what;
        u32 weapon, type, frame, held;
        u32 state, anim, stance;
    };
    const Row rows[] = {
        {"weapon 2 at frame 5, 0x04", 2, 0, 5, 0x04, 21, 11, 0x23},
        {"weapon 4 at frame 5, 0x01", 4, 0, 5, 0x01, 21, 8, 0x83},
        {"both: 0x04 wins", 3, 0, 10, 0x05, 21, 11, 0x23},
        {"weapon 3 at frame 9", 3, 0, 9, 0x04, 25, 5, 0x03},
        {"type bit 0: frame 10 needed", 2, 1, 5, 0x04, 25, 5, 0x03},
        {"weapon 10 never", 10, 0, 20, 0x04, 25, 5, 0x03},
    };
    for (const Row& r : rows) {
        Hand t;
        put_byte(t.h, P(kStep), 1);
        put_byte(t.h, P(kState), 25);
        put_byte(t.h, P(kAnim), 5);
        put_byte(t.h, P(kWeapon), r.weapon);
        put_byte(t.h, P(kType), r.type);
        put_byte(t.h, P(kFrame), r.frame);
        put_byte(t.h, P(kStance), 0x43);
        put_byte(t.h, P(kFlags), 0xE5);
        put_half(t.h, kHeld, r.held);
        t.call(kAim);
        EXPECT_EQ(byte_at(t.h, P(kState)), r.state) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStance)), r.state == 21 ? r.stance : 0x43u) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kFlags)), r.state == 21 ? 0x05u : 0xE5u) << r.what;
    }
    {
        Hand t;
        put_byte(t.h, P(kStep), 2);
        t.call(kAim);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
    }
}

}  // namespace
}  // namespace ghandtest
