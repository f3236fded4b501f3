// The crossing action's nine sub-state cases: each case entered through the
// prologue func_8003CF5C and the game's table, through the dispatcher with
// the callees stubbed, and every resume row of the prologue and the shared
// body resuming its block.
#include <gmock/gmock.h>

#include <string>

#include "game_hand_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace ghandtest {
namespace {

using testing::Contains;
using testing::ElementsAreArray;

constexpr u32 kCross = 0x8003CF5Cu;
constexpr u32 kCrossLo = 0x8003CF5Cu, kCrossHi = 0x8003D5B4u;
constexpr u32 kCaseTable = 0x800105ECu;
constexpr u32 kCases[9] = {0x8003CF94, 0x8003CFDC, 0x8003D094, 0x8003D11C, 0x8003D19C,
                           0x8003D2F4, 0x8003D44C, 0x8003D4B0, 0x8003D54C};
constexpr u32 kSoundFrames = 0x80091140u;
constexpr u32 kSavedS0 = 0x5A5A0001u;

// The player at (1000, 0, 2000) with the target point (1300, 2400): the
// squared distance is 250000. Every callee logs its call; the square root
// returns `dist`, the animation step `anim_end`.
struct Cross : Unit {
    std::vector<std::string> log;
    u32 dist = 0, anim_end = 0;
    Cross() {
        for (u32 i = 0; i < 9; ++i) h.write_word(kCaseTable + 4u * i, kCases[i]);
        const u8 frames[3] = {5, 20, 50};
        h.write_ram(kSoundFrames, frames, 3);
        h.write_word(P(kX), 1000);
        h.write_word(P(kZ), 2000);
        put_half(h, P(kWalkX), 1300);
        put_half(h, P(kWalkZ), 2400);
        h.write_word(P(kWeapPose), 0x80170000u);
        h.write_word(P(kWeapAnims), 0x80170400u);
        h.write_word(P(kActPose), 0x80180000u);
        h.write_word(P(kActAnims), 0x80180400u);
        h.stub(kFnTurnTo, [this](CPUState& c) {
            log.push_back("turn" + std::to_string(c.gpr[5]) + "@" + hex(c.gpr[4]));
        });
        h.stub(kFnAnimStep, [this](CPUState& c) {
            const char* set = c.gpr[5] == 0x80170000u && c.gpr[6] == 0x80170400u   ? "weap"
                              : c.gpr[5] == 0x80180000u && c.gpr[6] == 0x80180400u ? "act"
                                                                                   : "?";
            log.push_back(std::string("anim-") + set + std::to_string(c.gpr[7]) + "/" +
                          std::to_string(c.gpr[4]));
            c.gpr[2] = anim_end;
        });
        h.stub(kFnForward, [this](CPUState& c) { log.push_back("fwd" + std::to_string(c.gpr[4])); });
        h.stub(kFnIsqrt, [this](CPUState& c) {
            log.push_back("sqrt" + std::to_string(c.gpr[4]));
            c.gpr[2] = dist;
        });
        h.stub(kFnSound, [this](CPUState& c) {
            log.push_back("snd" + std::to_string(c.gpr[4]) + "," + std::to_string(c.gpr[5]) + "," +
                          std::to_string(c.gpr[6]) + "@" + hex(c.gpr[7]));
        });
        h.stub(kFnStepSound, [this](CPUState& c) {
            log.push_back("step" + std::to_string(c.gpr[4]) + "," + std::to_string(static_cast<i32>(c.gpr[5])));
        });
        h.stub(kFnQuadExtents, [this](CPUState& c) {
            log.push_back("quad@" + hex(c.gpr[4]) + ":" + std::to_string(c.gpr[5]) + "," +
                          std::to_string(c.gpr[6]) + "," + std::to_string(c.gpr[7]) + "," +
                          std::to_string(c.read_word(c.gpr[29] + 16u)));
        });
    }
    static std::string hex(u32 v) {
        char t[16];
        std::snprintf(t, sizeof t, "%X", v);
        return t;
    }
};

// One guest field: its address, width in bytes and value.
struct Field {
    u32 addr, size, value;
};

u32 read_field(GuestHarness& h, const Field& f) {
    return f.size == 1 ? byte_at(h, f.addr) : f.size == 2 ? half(h, f.addr) : h.read_word(f.addr);
}

TEST(GameHandCross, CasesThroughThePrologue) {
    const std::string walk = "turn64@1F8003D0";
    const std::string sqrt = "sqrt250000";
    const std::string snd = "@800C5158";
    struct Row {
        const char* what;
        u32 sub, flags3, facing, frame, speed, timer, dist, anim_end;
        u32 sub_after;
        std::vector<std::string> calls;
        std::vector<Field> fields;
    };
    const Row rows[] = {
        {"start: walk animation, then the walk", 0, 0, 0, 0, 0, 0, 900, 0, 1,
         {walk, "anim-weap512/0", "fwd0", sqrt},
         {{P(kAnim), 1, 2}, {P(kBlend), 1, 3}, {P(kSpeed), 2, 93}}},
        {"walk: 899 arrives", 1, 0, 0, 0, 0, 0, 899, 0, 2, {walk, "anim-weap512/0", "fwd0", sqrt}, {}},
        {"walk: 900 walks on", 1, 0, 0, 0, 0, 0, 900, 0, 1, {walk, "anim-weap512/0", "fwd0", sqrt}, {}},
        {"square: 0x400 stays", 2, 0, 0x400, 0, 0, 0, 0, 0, 3, {"anim-weap512/0"}, {{P(kFacing), 2, 0x400}}},
        {"square: 0xC30 down", 2, 0, 0xC30, 0, 0, 0, 0, 0, 2, {"anim-weap512/0"}, {{P(kFacing), 2, 0xC24}}},
        {"square: 0x0BF0 up", 2, 0, 0x0BF0, 0, 0, 0, 0, 0, 2, {"anim-weap512/0"}, {{P(kFacing), 2, 0x0CEC}}},
        {"square: unmasked 0x1C10", 2, 0, 0x1C10, 0, 0, 0, 0, 0, 3, {"anim-weap512/0"},
         {{P(kFacing), 2, 0x1C0C}}},
        {"placing start, plain", 3, 0, 0, 0, 7, 0, 0, 0, 4, {"quad@800C5208:800,700,700,700", "anim-act1024/0"},
         {{P(kAnim), 1, 51}, {P(kBlend), 1, 3}, {P(kSpeed), 2, 0}}},
        {"placing start, raised", 3, 0x10, 0, 0, 0, 0, 0, 1, 5,
         {"quad@800C5208:800,700,700,700", "anim-act1024/0"}, {{P(kAnim), 1, 53}}},
        {"raised frame 15, facing 2048", 4, 0x10, 2048, 15, 0, 0, 0, 0, 4, {"anim-act1024/0"},
         {{P(kGround), 2, 2700}, {0x1F800000u, 4, static_cast<u32>(-1800)}, {P(kQuad + 4), 2, 0xF8F8}}},
        {"raised frame 15, facing 2049", 4, 0x10, 2049, 15, 0, 0, 0, 0, 4, {"anim-act1024/0"},
         {{P(kGround), 2, 2700}, {0x1F800000u, 4, 1800}, {P(kQuad + 4), 2, 1800}}},
        {"raised frame 26: sound 23, no offset", 4, 0x10, 2048, 26, 0, 0, 0, 1, 5,
         {"snd2,23,0" + snd, "anim-act1024/0"}, {{P(kGround), 2, 0}, {P(kQuad + 4), 2, 0}}},
        {"plain: table frame only", 4, 0, 0, 20, 1, 0, 0, 0, 4, {"snd2,35,0" + snd, "anim-act1024/0"},
         {{P(kSpeed), 2, 2}}},
        {"plain: table frame and frame 50", 4, 0, 0, 50, 2, 0, 0, 1, 5,
         {"snd2,35,0" + snd, "snd2,45,0" + snd, "anim-act1024/0"}, {{P(kSpeed), 2, 3}}},
        {"plain: frame 50 past the table", 4, 0, 0, 50, 3, 0, 0, 0, 4, {"snd2,45,0" + snd, "anim-act1024/0"},
         {{P(kSpeed), 2, 3}}},
        {"move, plain, facing 2048, then the closing walk", 5, 0, 2048, 9, 4, 0, 0, 0, 7,
         {"anim-act1024/0", "quad@800C5208:500,500,700,700"},
         {{P(kZ), 4, 1000}, {P(kY), 4, 0}, {0x1F800008u, 4, static_cast<u32>(-1000)}, {P(kCopyX), 2, 1000},
          {P(kCopyZ), 2, 1000}, {P(kGround), 2, 0}, {P(kAnim), 1, 2}, {P(kSpeed), 2, 60},
          {P(kTimer), 2, 15}, {P(kFlags), 1, 4}}},
        {"move, raised, facing 2049", 5, 0x10, 2049, 9, 4, 0, 0, 0, 8,
         {"anim-act1024/0", "quad@800C5208:500,500,700,700"},
         {{P(kZ), 4, 4000}, {P(kY), 4, 2700}, {0x1F800008u, 4, 2000}, {P(kCopyY), 2, 2700},
          {P(kCopyZ), 2, 4000}, {P(kGround), 2, 2700}, {P(kAnim), 1, 52}, {P(kSpeed), 2, 0}, {P(kQuad), 2, 0}}},
        {"closing walk starts", 6, 0, 0, 9, 0, 0, 0, 0, 7, {},
         {{P(kAnim), 1, 2}, {P(kBlend), 1, 3}, {P(kSpeed), 2, 60}, {P(kTimer), 2, 15}, {P(kFlags), 1, 4}}},
        {"closing walk, frame 8", 7, 0, 0, 8, 60, 5, 0, 0, 7, {"step0,0", "anim-weap1024/0", "fwd0"},
         {{P(kTimer), 2, 4}}},
        {"closing walk, timer 0", 7, 0, 0, 3, 60, 0, 0, 0, 8, {"anim-weap1024/0", "fwd0", "step0,-4"},
         {{P(kTimer), 2, 0xFFFF}, {P(kFlags), 1, 0}}},
        {"finish", 8, 0x30, 0, 0, 0, 0, 0, 0, 0, {},
         {{P(kMain), 4, 1}, {P(kHitByte), 1, 0}, {P(kFlags3), 1, 0x20}, {kFlagWord0, 4, 0xFFFFFFEFu},
          {kControl, 2, 0x41}}},
        {"9 and above: nothing", 9, 0, 0, 0, 0, 0, 0, 0, 9, {}, {}},
    };
    for (const Row& r : rows) {
        Cross t;
        put_byte(t.h, P(kStep), r.sub);
        put_byte(t.h, P(kFlags3), r.flags3);
        put_half(t.h, P(kFacing), r.facing);
        put_byte(t.h, P(kFrame), r.frame);
        put_half(t.h, P(kSpeed), r.speed);
        put_half(t.h, P(kTimer), r.timer);
        put_byte(t.h, P(kAnim), 51);
        put_byte(t.h, P(kHitByte), 2);
        put_byte(t.h, P(kFlags), r.sub == 7 ? 4 : 0);
        t.h.write_word(kFlagWord0, 0xFFFFFFFFu);
        put_half(t.h, kControl, 1);
        t.dist = r.dist;
        t.anim_end = r.anim_end;
        t.h.cpu().gpr[S0] = kSavedS0;
        RunReport rep;
        t.call(kCross, {}, &rep);
        EXPECT_EQ(byte_at(t.h, P(kStep)), r.sub_after) << r.what;
        EXPECT_THAT(t.log, ElementsAreArray(r.calls)) << r.what;
        for (const Field& f : r.fields)
            EXPECT_EQ(read_field(t.h, f), f.value) << r.what << std::hex << " at 0x" << f.addr;
        // The table jump reached the case through the dispatcher, and the
        // epilogue closed the prologue's frame.
        if (r.sub < 9) {
            EXPECT_THAT(rep.dispatches, Contains(kCases[r.sub])) << r.what;
        }
        EXPECT_EQ(t.h.cpu().gpr[S0], kSavedS0) << r.what;
        EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop) << r.what;
    }
}

TEST(GameHandCross, WalkTargetAndGuideVector) {
    Cross t;
    put_byte(t.h, P(kStep), 1);
    t.h.write_word(P(kX), static_cast<u32>(-3000));
    t.h.write_word(P(kZ), 0x10000u);
    t.h.write_word(kSpVector + 4u, 0xFFFFFFFFu);
    t.dist = 0;
    t.call(kCross);
    EXPECT_EQ(t.h.read_word(kSpVector), 1300u);
    EXPECT_EQ(t.h.read_word(kSpVector + 4u), 0u);
    EXPECT_EQ(t.h.read_word(kSpVector + 8u), 2400u);
    // (-4300)^2 + (65536 - 2400)^2 wraps to its low 32 bits.
    const u32 dz = 0x10000u - 2400u;
    EXPECT_EQ(t.log.back(), "sqrt" + std::to_string(4300u * 4300u + dz * dz));
}

TEST(GameHandCross, EveryResumeRowResumes) {
    Unit t;
    t.h.cpu().gpr[SP] = GuestHarness::kStackTop - 32u;
    t.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    t.h.cpu().gpr[S0] = kPlayer;
    EXPECT_THAT(harness::rows_not_resumed(t.h, k_psx_game_tables,
                                          [](u32 a) { return a >= kCrossLo && a < kCrossHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace ghandtest
