// The attack frame routine in its twelve pieces through the dispatcher,
// with the game-data tables planted (one frame per table, so that one call
// meets one table), the callees logging their arguments; the attack start,
// the further step routines and the continuous attack.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u32 kAttack = 0x8003FA58u;
constexpr u32 kList = 0x80120000u, kPartBlock = 0x80130000u;
constexpr u32 kFrame1 = 3, kFrameHit = 4, kFrame2 = 5, kFrame3 = 6;

std::string fmt(const char* f, u32 a = 0, u32 b = 0, u32 c = 0, u32 d = 0, u32 e = 0, u32 g = 0, u32 i = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c, d, e, g, i);
    return buf;
}

struct Attack : Unit {
    std::vector<std::string> log;
    u32 slot = 7, anim_result = 0;

    void row(u32 table, u32 k, u32 frame, u32 type, u32 sub, i32 x, i32 y, i32 z) {
        const u32 a = table + 10u * k;
        put_byte(h, a, frame);
        put_byte(h, a + 1, type);
        put_byte(h, a + 2, sub);
        put_half(h, a + 4, static_cast<u32>(x));
        put_half(h, a + 6, static_cast<u32>(y));
        put_half(h, a + 8, static_cast<u32>(z));
    }
    Attack(u32 w, u32 frame, u32 type_bit = 0, u32 count = 6) {
        // Tables: row k of each spawn table has type 20 + k, sub-type 40 + k
        // and offset (100 k + 1, 100 k + 2, 100 k + 3).
        for (u32 k = 0; k < 12; ++k) {
            row(0x800911C8u, k, kFrame1, 20 + k, 40 + k, 100 * k + 1, 100 * k + 2, 100 * k + 3);
            row(0x8009129Cu, k, kFrame3, 60 + k, 80 + k, -static_cast<i32>(100 * k + 1), 7, 9);
        }
        for (u32 k = 0; k < 9; ++k) {
            row(0x80091240u, k, kFrame2, 30 + k, 50 + k, 10 * k, 1000 + k, -5);
            put_byte(h, 0x80091174u + k, 10);
            h.write_word(0x80091180u + 8u * k, 0x100u + k);
            put_byte(h, 0x80091180u + 8u * k + 4u, kFrameHit);
            put_byte(h, 0x80091180u + 8u * k + 5u, 20 + k);
            put_byte(h, 0x80091180u + 8u * k + 6u, 30 + k);
        }
        put_byte(h, P(kWeapon), w + 2);
        put_byte(h, P(kType), type_bit);
        put_byte(h, P(kFrame), frame);
        put_byte(h, P(kStep), 1);
        put_byte(h, P(kStance), 0x40);
        put_half(h, kHeld, 0x100);
        h.write_word(P(ghand::kParts), kPartBlock);
        h.write_word(kItemList, kList);
        put_byte(h, kItemSelection, 1);
        put_byte(h, kList, 2);
        put_byte(h, kList + 1, count);
        h.stub(kFnAnimStep, [this](CPUState& c) { c.gpr[2] = anim_result; });
        h.stub(kFnHeightBand, [this](CPUState&) { log.push_back("band"); });
        h.stub(kFnItemCount, [this](CPUState& c) {
            log.push_back("count");
            c.gpr[2] = byte_at(h, kList + 1);
        });
        h.stub(kFnHitPass, [this](CPUState& c) { log.push_back(fmt("hit %x", c.gpr[4])); });
        h.stub(kFnSound, [this](CPUState& c) {
            log.push_back(fmt("sound %u %u %u %x", c.gpr[4], c.gpr[5], c.gpr[6], c.gpr[7]));
        });
        h.stub(kFnSpawn, [this](CPUState& c) {
            const u32 sp = c.gpr[29];
            log.push_back(fmt("spawn %u %u %x %x [%x %x]", c.gpr[4], c.gpr[5], c.gpr[6], c.gpr[7],
                              h.read_word(sp + 16), h.read_word(sp + 20)) +
                          fmt(" (%d %d %d)", h.read_word(kSpVector), h.read_word(kSpVector + 4),
                              h.read_word(kSpVector + 8)));
            c.gpr[2] = slot;
        });
    }
};

const std::string kPartsM = fmt("%x", kPartBlock + 1804u);

TEST(GameHandAttack, FrameRows) {
    struct Row {
        const char* what;
        u32 w, f, b, count;
        std::vector<std::string> calls;
        u32 count_after;
    };
    const std::string sp = "[1f8003d0 0]";
    const Row rows[] = {
        {"frame 2", 0, 2, 0, 6, {"band"}, 6},
        {"table 1, w 0", 0, kFrame1, 0, 6, {"spawn 20 40 0 " + kPartsM + " " + sp + " (1 2 3)"}, 5},
        {"table 1, w 2: the row and type 17/3", 2, kFrame1, 0, 6,
         {"spawn 22 42 0 " + kPartsM + " " + sp + " (201 202 203)", "spawn 17 3 0 " + kPartsM + " " + sp + " (150 380 0)"}, 5},
        {"table 1, w 3: the row and type 17/11", 3, kFrame1, 0, 6,
         {"spawn 23 43 0 " + kPartsM + " " + sp + " (301 302 303)", "spawn 17 11 0 " + kPartsM + " " + sp + " (150 380 0)"}, 5},
        {"table 1, w 8: row 8 + (count after the unit & 3)", 8, kFrame1, 0, 6,
         {"count", "spawn 29 49 0 " + kPartsM + " " + sp + " (901 902 903)"}, 5},
        {"hit table, w 0", 0, kFrameHit, 0, 6, {"hit 100", "sound 1 20 0 800c5158", "sound 1 30 0 800c5158"}, 6},
        {"hit table, w 6: no hit pass", 6, kFrameHit, 0, 6, {"sound 1 26 0 800c5158", "sound 1 36 0 800c5158"}, 6},
        {"table 2, w 0, b 1: y + 300", 0, kFrame2, 1, 6, {"spawn 30 50 555 800c5144 " + sp + " (0 1300 -5)"}, 6},
        {"table 2, w 4, b 1: y - 900", 4, kFrame2, 1, 6, {"spawn 34 54 555 800c5144 " + sp + " (40 104 -5)"}, 6},
        {"table 2, w 4, b 0", 4, kFrame2, 0, 6, {"spawn 34 54 555 800c5144 " + sp + " (40 1004 -5)"}, 6},
        {"table 2, w 8, b 1: the row's halfwords, y + 500", 8, kFrame2, 1, 6,
         {"spawn 38 58 0 800c5144 " + sp + " (80 1508 -5)"}, 6},
        {"table 3, w 0", 0, kFrame3, 0, 6, {"spawn 60 80 0 " + kPartsM + " " + sp + " (-1 7 9)"}, 6},
        {"table 3, w 8: row 8 + (count & 3)", 8, kFrame3, 0, 6, {"count", "spawn 70 90 0 " + kPartsM + " " + sp + " (-1001 7 9)"}, 6},
    };
    for (const Row& r : rows) {
        Attack t(r.w, r.f, r.b, r.count);
        t.call(kAttack);
        EXPECT_THAT(t.log, ElementsAreArray(r.calls)) << r.what;
        EXPECT_EQ(byte_at(t.h, kList + 1), r.count_after) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStep)), 1u) << r.what;
    }
}

TEST(GameHandAttack, SpawnSlotsAndScratchWords) {
    {
        Attack t(0, kFrame2);
        t.call(kAttack);
        EXPECT_EQ(t.h.read_word(kSp0), 7u);
        EXPECT_EQ(byte_at(t.h, kObjectTable + 132u * 7 + 7), 0u);
    }
    {
        Attack t(8, kFrame2, 1);
        t.slot = 9;
        t.call(kAttack);
        EXPECT_EQ(byte_at(t.h, kObjectTable + 132u * 9 + 4), 8u);
    }
    {
        Attack t(5, kFrame3);
        t.slot = 3;
        t.call(kAttack);
        EXPECT_EQ(t.h.read_word(kSpC), 3u);
        EXPECT_EQ(byte_at(t.h, kObjectTable + 132u * 3 + 4), 5u);
    }
    {
        Attack t(8, kFrame3, 0, 7);
        t.slot = 12;
        t.call(kAttack);
        EXPECT_EQ(t.h.read_word(kSpC), 11u);
        EXPECT_EQ(t.h.read_word(kSp10), 12u);
        EXPECT_EQ(byte_at(t.h, kObjectTable + 132u * 12 + 4), 8u);
    }
    {
        // A failed allocation (-1) stores 132 bytes below slot 0's byte.
        Attack t(2, kFrame3);
        t.slot = 0xFFFFFFFFu;
        t.call(kAttack);
        EXPECT_EQ(byte_at(t.h, kObjectTable + 4u - 132u), 2u);
    }
}

TEST(GameHandAttack, TailAndRelease) {
    struct Row {
        const char* what;
        u32 w, f, held, stance;
        std::vector<std::string> calls;
        u32 state, stance_after;
    };
    const Row rows[] = {
        {"w 1 frame 7: the row-1 kind", 1, 7, 0x100, 0x40, {"hit 101"}, 0x0115, 0x40},
        {"w 1 frame 9", 1, 9, 0x100, 0x40, {"hit 101"}, 0x0115, 0x40},
        {"past the end, ready released", 0, 11, 0, 0x40, {}, 19, 0x40},
        {"past the end, ready held", 0, 11, 0x100, 0x40, {}, 0x0115, 0x40},
        {"frame L - 2 of row 1", 1, 8, 0x100, 0x40, {"sound 1 11 0 800c5158"}, 0x0115, 0x40},
        {"stance 0x80 without 0x01: released", 1, 11, 0x104, 0x80, {}, 19, 0x40},
        {"stance 0x20 without 0x04: released", 1, 11, 0x101, 0x23, {}, 19, 0x43},
        {"stance 0xA0 with both held", 1, 11, 0x105, 0xA0, {}, 0x0115, 0xA0},
        {"stance 0x40 never", 1, 11, 0x100, 0x40, {}, 0x0115, 0x40},
    };
    for (const Row& r : rows) {
        Attack t(r.w, r.f);
        put_half(t.h, kHeld, r.held);
        put_byte(t.h, P(kState), 0x15);
        put_byte(t.h, P(kStance), r.stance);
        t.call(kAttack);
        EXPECT_THAT(t.log, ElementsAreArray(r.calls)) << r.what;
        EXPECT_EQ(half(t.h, P(kState)), r.state) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStance)), r.stance_after) << r.what;
    }
    {
        // The end flag of the step and the release in one call: the halfword store wins.
        Attack t(0, 11);
        t.anim_result = 1;
        put_half(t.h, kHeld, 0);
        t.call(kAttack);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
    }
    {
        Attack t(0, 0);
        t.anim_result = 1;
        t.call(kAttack);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    }
}

TEST(GameHandAttack, PiecesContinueNatively) {
    // The allocator's return is dispatched to its piece; the pieces after it
    // follow natively, without another dispatch.
    Attack t(0, kFrame3);
    RunReport r;
    t.call(kAttack, {}, &r);
    EXPECT_THAT(r.dispatches, testing::Contains(0x80040034u));
    EXPECT_THAT(r.dispatches, testing::Not(testing::Contains(0x80040048u)));
    EXPECT_THAT(r.dispatches, testing::Not(testing::Contains(0x80040058u)));
}

TEST(GameHandAttack, StartAndStepRoutines) {
    struct Row {
        u32 stance, anim;
    };
    for (const Row& r : {Row{0x40, 6}, Row{0x80, 9}, Row{0x20, 12}}) {
        Attack t(0, 0);
        put_byte(t.h, P(kStance), r.stance);
        t.h.write_word(kFlagWord1, 1);
        t.stub_ret(kFnCameraSpawn, 0);
        t.stub_ret(kFnStepSound, 0);
        t.h.stub(0x8003FA58u, [](CPUState&) {});
        RunReport rep;
        t.call(0x8003F9AC, {}, &rep);
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 1u);
        EXPECT_EQ(half(t.h, P(kSpeed)), 1u);
        EXPECT_THAT(targets(rep), ElementsAre(kFnCameraSpawn, kFnStepSound, 0x8003FA58u));
        EXPECT_EQ(rep.calls[1].args[0], 1u);
    }
    for (const Row& r : {Row{0x40, 6}, Row{0xA0, 15}}) {
        Attack t(0, 0);
        put_byte(t.h, P(kStance), r.stance);
        put_byte(t.h, P(kStep), 7);
        t.anim_result = 1;
        t.call(0x800402BC);
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 5u);  // 4, and the one-frame animation's end
    }
    {
        // Step 9: sound 6, then the weapon animation routine.
        Attack t(0, 0);
        t.h.stub(0x8004078Cu, [](CPUState&) {});
        RunReport rep;
        t.call(0x8004072C, {}, &rep);
        EXPECT_EQ(byte_at(t.h, P(kStep)), 9u);
        EXPECT_THAT(t.log, ElementsAre("sound 1 6 0 800c5158"));
        EXPECT_THAT(targets(rep), ElementsAre(kFnSound, 0x8004078Cu));
    }
    {
        // The step table's routine for +135.
        Attack t(0, 0);
        put_byte(t.h, P(kStep), 3);
        t.h.write_word(0x80091148u + 12u, 0x80123450u);
        t.h.stub(0x80123450u, [](CPUState&) {});
        RunReport rep;
        t.call(0x8003F970, {}, &rep);
        EXPECT_THAT(targets(rep), ElementsAre(0x80123450u));
        EXPECT_EQ(rep.calls[0].ra, 0x8003F99Cu);
    }
}

TEST(GameHandAttack, EmptyWeaponEnd) {
    struct Row {
        u32 count, flag, id;
        bool sound;
    };
    const Row rows[] = {{0x80, 0, 4, false}, {0, 0, 4, true}, {0, 1, 5, false}, {0, 1, 4, true}, {3, 0, 4, false}};
    for (const Row& r : rows) {
        Attack t(0, 0, 0, r.count);
        put_byte(t.h, kList, r.id);
        t.stub_ret(kFnFlagBit, r.flag);
        t.call(0x80040218);
        EXPECT_EQ(half(t.h, P(kState)), 19u);
        EXPECT_EQ(t.log.size(), r.sound ? 1u : 0u) << r.count << " " << r.id;
    }
}

TEST(GameHandAttack, ContinuousAttack) {
    struct Row {
        const char* what;
        u32 old_stance, held, frame, count;
        std::vector<std::string> calls;
        u32 step, anim, stance, state, count_after;
    };
    const std::string spawn = "spawn 12 0 0 " + kPartsM + " [1f8003d0 0] (540 1260 0)";
    const std::string s3 = "sound 1 3 0 800c5158", s4 = "sound 1 4 0 800c5158";
    const Row rows[] = {
        {"frame 0: both sounds and a spawn", 0x40, 0x140, 0, 5, {"count", s3, s4, spawn}, 6, 14, 0x40, 0x15, 4},
        {"frame 4: a spawn only", 0x40, 0x140, 4, 5, {"count", spawn}, 6, 14, 0x40, 0x15, 4},
        {"frame 15: the sounds only", 0x40, 0x140, 15, 5, {"count", s3, s4}, 6, 14, 0x40, 0x15, 4},
        {"empty count: sound 3, state 19", 0x40, 0x140, 1, 0, {"count", s3}, 0, 14, 0x40, 19, 0},
        {"released", 0x40, 0x100, 1, 5, {"count"}, 0, 14, 0x40, 19, 4},
        {"0x40 to 0x80", 0x40, 0x150, 1, 5, {"count"}, 8, 8, 0x80, 0x15, 4},
        {"0x80 back to 0x40", 0x80, 0x140, 1, 5, {"count"}, 8, 8, 0x41, 0x15, 4},
        {"0x80 to 0x20", 0x80, 0x160, 1, 5, {"count"}, 8, 11, 0x20, 0x15, 4},
    };
    for (const Row& r : rows) {
        Attack t(0, r.frame, 0, r.count);
        put_byte(t.h, P(kStance), r.old_stance);
        put_half(t.h, kHeld, r.held);
        put_byte(t.h, P(kState), 0x15);
        put_byte(t.h, P(kStep), 6);
        put_byte(t.h, P(kAnim), 14);
        t.call(0x80040400);
        EXPECT_THAT(t.log, ElementsAreArray(r.calls)) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStep)), r.step) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStance)), r.stance) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kState)), r.state) << r.what;
        EXPECT_EQ(byte_at(t.h, kList + 1), r.count_after) << r.what;
    }
    for (u32 held : {0x142u, 0x14Au, 0x148u}) {
        Attack t(0, 1);
        put_half(t.h, kHeld, held);
        put_half(t.h, P(kFacing), 4090);
        t.call(0x80040400);
        EXPECT_EQ(half(t.h, P(kFacing)), held & 2 ? 4122u : 4058u) << held;
    }
}

}  // namespace
}  // namespace ghandtest
