// The item-use trigger through the dispatcher with the flag arrays, item
// search, message start, sound and view seek stubbed: the start guards and
// refusals, the arming of the question and of the cut-in (with the zone
// seek), the steps of both sequences over a planted step table, and the
// resume rows.
#include <gmock/gmock.h>

#include <set>
#include <utility>

#include "game_task_fixture.h"
#include "game_player_rows.h"

namespace gtasktest {
namespace {

constexpr u32 kKind = 0x80038718u, kSteps = 0x80038928u;
constexpr u32 kStep = 0x800C8458u, kDone = 0x800C86B4u, kObjFlags = 0x800C86DCu, kGame = 0x800C8700u;
constexpr u32 kControl = 0x800CAB00u, kView = 0x800C8662u, kSaved = 0x800C8664u, kZone = 0x800CAB0Cu;
constexpr u32 kRoom = 0x80120000u, kZones = 0x80121000u, kObject = 0x80122000u;
constexpr u32 kFnFind = 0x8002CD00u, kFnTest = 0x80048F54u, kFnSet = 0x80048F00u;
constexpr u32 kFnStart = 0x80035428u, kFnSound = 0x800523E4u, kFnSeek = 0x80017F8Cu;
constexpr u32 kRecord = kTriggerSlot0 + 12u * 2u, kPartner = kTriggerSlot0 + 12u * 5u;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

struct ItemUse : Unit {
    std::set<std::pair<u32, u32>> flags;  // (array, bit) pairs that are set
    u32 found = 0xFFFFFFFFu;
    ItemUse() {
        // The record: done flag 9, partner slot 5, view 3 (0x103: only the
        // low byte counts); the partner: object 2, object flag 17.
        put_half(h, kRecord + kTrigParam1, 9);
        put_half(h, kRecord + kTrigParam2, 5);
        put_half(h, kRecord + kTrigParam3, 0x103);
        put_half(h, kPartner + kTrigParam2, 2);
        put_half(h, kPartner + kTrigParam3, 17);
        flags.insert({kObjFlags, 17});
        put_half(h, kControl, 0x00FF);
        h.write_word(0x800B7F88u + 8u, kObject);
        put_byte(h, kObject, 0x10);
        h.write_word(kRoom + 72u, kZones);
        h.write_word(0x800CAB10u, kRoom);
        for (u32 i = 0; i < 4; ++i) put_half(h, kZones + 20u * i + 2u, i == 2 ? 3 : 7);
        put_byte(h, kView, 1);
        // Step table: 0 and 2 idle, 1 question, 3 answer, 4 cut-in end,
        // 5 view restore, 6-34 view apply, 35 count down.
        for (u32 v = 0; v < 36; ++v) {
            u32 at = v == 1 ? 0x8003895Cu : v == 3 ? 0x800389B0u : v == 4 ? 0x80038A3Cu : v == 5 ? 0x80038A7Cu
                   : v == 35 ? 0x80038AFCu : (v >= 6 ? 0x80038AF4u : 0x80038B14u);
            h.write_word(0x8001041Cu + 4u * v, at);
        }
        h.stub(kFnTest, [this](CPUState& c) { c.gpr[V0] = flags.count({c.gpr[A0], c.gpr[A1]}); });
        h.stub(kFnSet, [this](CPUState& c) { flags.insert({c.gpr[A0], c.gpr[A1]}); });
        h.stub(kFnFind, [this](CPUState& c) { c.gpr[V0] = found; });
        for (u32 fn : {kFnStart, kFnSound, kFnSeek}) h.stub(fn);
    }
    // The calls of one run to the message start, sound and view seek.
    std::vector<std::vector<u32>> run(u32 fn, std::vector<u32> args = {}) {
        RunReport r;
        const u32 v0 = call(fn, std::move(args), &r);
        if (fn == kKind) {
            EXPECT_EQ(v0, 0u);  // the step routine has no result
        }
        std::vector<std::vector<u32>> out;
        for (const GuestCall& g : r.calls) {
            if (g.target == kFnStart) out.push_back({g.target, g.args[0], g.args[1]});
            if (g.target == kFnSound) out.push_back({g.target, g.args[0], g.args[1], g.args[2]});
            if (g.target == kFnSeek) out.push_back({g.target});
        }
        return out;
    }
};

TEST(GamePlayerItemUse, GuardsAndRefusals) {
    struct Case {
        const char* what;
        u32 step, hit, game_word, control, type;
        bool object;
        std::vector<std::vector<u32>> calls;
    };
    const Case cases[] = {
        {"running", 3, 0, 0, 0xFF, 0, true, {}},
        {"hit", 0, 1, 0, 0xFF, 0, true, {}},
        {"screen request", 0, 0, 0x0100, 0xFF, 0, true, {}},
        {"control bit", 0, 0, 0x80FF, 0xBF, 0, true, {}},
        {"object flag", 0, 0, 0, 0xFF, 0, false, {}},
        {"player type", 0, 0, 0, 0xFF, 7, true, {{kFnStart, 215, 0xFF}}},
        {"no item", 0, 0, 0, 0xFF, 0, true, {{kFnStart, 216, 0xFF}}},
    };
    for (const Case& c : cases) {
        ItemUse u;
        put_byte(u.h, kStep, c.step);
        put_byte(u.h, 0x800C51AEu, c.hit);
        u.h.write_word(kGameFlagWords, c.game_word);
        put_half(u.h, kControl, c.control);
        put_byte(u.h, 0x800C5125u, c.type);
        if (!c.object) u.flags.clear();
        EXPECT_EQ(u.run(kKind, {kRecord}), c.calls) << c.what;
        EXPECT_EQ(byte_at(u.h, kStep), c.step) << c.what;
        EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), 0u) << c.what;
        EXPECT_EQ(byte_at(u.h, kView), 1u) << c.what;
    }
}

TEST(GamePlayerItemUse, ArmsTheQuestionWithTheItemOrFlag) {
    for (int with_item = 0; with_item < 2; ++with_item) {
        ItemUse u;
        if (with_item) {
            u.found = 0;
        } else {
            u.flags.insert({kGame, 124});
        }
        EXPECT_TRUE(u.run(kKind, {kRecord}).empty());
        EXPECT_EQ(byte_at(u.h, kStep), 1u);
        EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), kRecord);
    }
}

TEST(GamePlayerItemUse, CutInRunsFromArmingToTheHiddenObject) {
    ItemUse u;
    u.flags.insert({kDone, 9});
    EXPECT_EQ(u.run(kKind, {kRecord}), (std::vector<std::vector<u32>>{{kFnSound, 2, 36, 0}}));
    EXPECT_EQ(byte_at(u.h, kStep), 35u);
    EXPECT_EQ(byte_at(u.h, kObject), 0x11u);
    EXPECT_EQ(byte_at(u.h, kView), 3u);
    EXPECT_EQ(byte_at(u.h, kSaved), 1u);
    EXPECT_EQ(u.h.read_word(kZone), kZones + 40u);  // the third zone owns view 3
    EXPECT_EQ(half(u.h, kControl), 0x00BAu);
    EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), kRecord);
    // 35 counts down, 34-6 apply the view and count down, 5 restores.
    u32 seeks = 0;
    for (u32 frame = 0; frame < 30; ++frame) seeks += static_cast<u32>(u.run(kSteps).size());
    EXPECT_EQ(seeks, 29u);
    EXPECT_EQ(byte_at(u.h, kStep), 5u);
    EXPECT_EQ(u.h.read_word(kGameFlagWords), 0u);
    EXPECT_TRUE(u.run(kSteps).empty());
    EXPECT_EQ(byte_at(u.h, kStep), 4u);
    EXPECT_EQ(u.h.read_word(kGameFlagWords), 0x800u);
    EXPECT_EQ(byte_at(u.h, kView), 1u);
    EXPECT_EQ(half(u.h, kControl), 0x00FFu);
    EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), kPartner);
    EXPECT_EQ(u.run(kSteps), (std::vector<std::vector<u32>>{{kFnSeek}}));
    EXPECT_EQ(byte_at(u.h, kStep), 0u);
    EXPECT_EQ(byte_at(u.h, kObject), 0x10u);
    EXPECT_TRUE(u.run(kSteps).empty());  // idle
}

TEST(GamePlayerItemUse, QuestionAndAnswers) {
    struct Case {
        u32 message_flags;
        bool flag124;
        u32 step_after;
        std::vector<std::vector<u32>> calls;
        bool done;
    };
    const Case cases[] = {
        {0x80, false, 3, {}, false},                                        // still shown
        {0x01, false, 0, {}, false},                                        // second option
        {0x00, false, 0, {{kFnSound, 2, 38, 0}, {kFnStart, 195, 0xFF}}, true},
        {0x00, true, 0, {{kFnSound, 2, 38, 0}, {kFnStart, 195, 0xFF}}, true},
    };
    for (const Case& c : cases) {
        ItemUse u;
        u.found = 4;
        if (c.flag124) u.flags.insert({kGame, 124});
        u.h.write_word(kCurrentTriggerPointer, kRecord);
        put_byte(u.h, kStep, 1);
        EXPECT_EQ(u.run(kSteps), (std::vector<std::vector<u32>>{{kFnStart, 217, 0xFF}}));
        EXPECT_EQ(byte_at(u.h, kStep), 3u);
        EXPECT_EQ(u.h.read_word(0x800AEDB8u), 4u);
        EXPECT_EQ(byte_at(u.h, 0x800C8666u), c.flag124 ? 13u : 61u);
        put_byte(u.h, 0x800C8666u, 0);
        put_byte(u.h, 0x800C8665u, c.message_flags);
        EXPECT_EQ(u.run(kSteps), c.calls);
        EXPECT_EQ(byte_at(u.h, kStep), c.step_after);
        EXPECT_EQ(u.flags.count({kDone, 9}), c.done ? 1u : 0u);
        if (c.done) {
            EXPECT_EQ(byte_at(u.h, 0x800C8666u), c.flag124 ? 13u : 61u);
        }
    }
}

TEST(GamePlayerItemUse, ValuesPastTheTableCountDown) {
    ItemUse u;
    put_byte(u.h, kStep, 0xF0);
    EXPECT_TRUE(u.run(kSteps).empty());
    EXPECT_EQ(byte_at(u.h, kStep), 0xEFu);
}

TEST(GamePlayerItemUse, EveryRowResumes) {
    ItemUse u;
    u.h.cpu().gpr[A0] = kRecord;
    u.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    u.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(u.h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x80038718u && a < 0x80038B24u; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
