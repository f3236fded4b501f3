// The room-script view and message, trigger and room-object, condition,
// event-script and crossing set-up instructions, each through the
// dispatcher with recording stand-ins for the routines they call.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kSetView = 0x8004572Cu, kRestoreView = 0x800457F4u, kMessage = 0x800458A0u;
constexpr u32 kSelItem = 0x8004600Cu, kTrigResult = 0x80046054u, kItemResult = 0x80046088u;
constexpr u32 kObjFlags = 0x800460BCu, kHasItem = 0x80046100u, kTrigFields = 0x80046170u;
constexpr u32 kTrigKind = 0x800461E4u, kEventStart = 0x80046234u, kEventStop = 0x80046290u;
constexpr u32 kCrossing = 0x800462E4u, kTrigDefine = 0x800463ACu, kTrigDefine1 = 0x80046454u;
constexpr u32 kViewChange = 0x80017AF8u, kMessageStart = 0x80035428u, kEventFn = 0x80025CACu;
constexpr u32 kParts2 = 0x800303C0u, kBuffers = 0x80030520u, kRebuild = 0x80030554u;
constexpr u32 kRoomData = 0x800CAB10u, kZonePtr = 0x800CAB0Cu, kFlag0 = 0x800C3000u;
constexpr u32 kTriggers = 0x800B8D78u, kTriggerEnd = 0x800B8AF0u, kCurrent = 0x800CAB14u;
constexpr u32 kScript = 0x80120000u, kBlock = 0x80110000u, kZones = 0x80110400u;

struct Act {
    GuestHarness h;
    Act() {
        prepare(h);
        for (const u32 fn : {kViewChange, kEventFn, kParts2, kBuffers, kRebuild}) h.stub(fn);
        h.stub(kMessageStart, [](CPUState& c) { c.gpr[V0] = 1; });
    }
    RunReport run(u32 fn, const std::vector<u8>& insn, u32 advance, u32 v0 = 1) {
        put_bytes(h, kScript, insn);
        h.write_word(kScriptPtr, kScript);
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], v0);
        EXPECT_EQ(h.read_word(kScriptPtr), kScript + advance);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(RoomScriptViews, SetAndRestoreSeekTheZones) {
    Act t;
    t.h.write_word(kRoomData, kBlock);
    t.h.write_word(kBlock + 72, kZones);
    const u32 owners[] = {0, 0, 1, 2, 2, 4};
    for (u32 i = 0; i < 6; ++i) put16(t.h, kZones + 20 * i + 2, owners[i]);
    put8(t.h, 0x800C8662u, 1);
    t.h.stub(kViewChange, [&t](CPUState&) { EXPECT_EQ(t.h.read_word(kScriptPtr), kScript + 1); });
    RunReport r = t.run(kSetView, {0, 4}, 2);
    EXPECT_EQ(calls_to(r, kViewChange).size(), 1u);
    EXPECT_EQ(byte(t.h, 0x800C8664u), 1u);
    EXPECT_EQ(byte(t.h, 0x800C8662u), 4u);
    EXPECT_EQ(t.h.read_word(kZonePtr), kZones + 100);
    EXPECT_EQ(t.h.read_word(kFlag0), 0x00100000u);

    // The same view again: saved as the view replaced, still held.
    r = t.run(kSetView, {0, 4}, 2);
    EXPECT_EQ(byte(t.h, 0x800C8664u), 4u);
    EXPECT_EQ(t.h.read_word(kFlag0), 0x00100000u);

    put8(t.h, 0x800C8664u, 2);
    t.h.stub(kViewChange);
    r = t.run(kRestoreView, {0, 9}, 2);
    EXPECT_EQ(calls_to(r, kViewChange).size(), 1u);
    EXPECT_EQ(byte(t.h, 0x800C8662u), 2u);
    EXPECT_EQ(t.h.read_word(kZonePtr), kZones + 60);
    EXPECT_EQ(t.h.read_word(kFlag0), 0u);
}

TEST(RoomScriptViews, SeekForAViewWithoutZoneRunsOnUnderTheBudget) {
    Act t;
    t.h.write_word(kRoomData, kBlock);
    t.h.write_word(kBlock + 72, kZones);
    for (u32 i = 0; i < 64; ++i) put16(t.h, kZones + 20 * i + 2, 1);
    put_bytes(t.h, kScript, {0, 7});
    t.h.write_word(kScriptPtr, kScript);
    t.h.set_cycle_budget(20000);
    const RunReport r = t.h.call(kSetView);
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GT(t.h.read_word(kZonePtr), kZones + 20 * 64);
}

TEST(RoomScriptMessages, StartsWithIdAndMaskAndGoesOn) {
    Act t;
    const RunReport r = t.run(kMessage, {0, 12, 0x34, 0x12}, 4);
    ASSERT_EQ(calls_to(r, kMessageStart).size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 12u);
    EXPECT_EQ(r.calls[0].args[1], 0x1234u);
}

TEST(RoomScriptTriggers, DefineAndEditRecords) {
    Act t;
    t.h.write_word(kTriggerEnd, kTriggers + 24);
    // Record 5 defined: the pointer rises past records 3 and 4.
    t.run(kTrigDefine, {0, 5, 1, 0, 2, 0, 3, 0, 4, 0, 9, 0x40, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}, 18);
    const u32 r5 = kTriggers + 60;
    EXPECT_EQ(t.h.read_word(kTriggerEnd), r5);
    EXPECT_EQ(byte(t.h, r5), 9u);
    EXPECT_EQ(byte(t.h, r5 + 1), 0x40u);
    EXPECT_EQ(half(t.h, r5 + 2), 0x1234u);
    EXPECT_EQ(half(t.h, r5 + 4), 0x5678u);
    EXPECT_EQ(half(t.h, r5 + 6), 0x9ABCu);
    EXPECT_EQ(t.h.read_word(r5 + 8), kScript + 2);
    // Record 0 defined: the pointer stays.
    std::vector<u8> insn(26, 0xEE);
    insn[1] = 0;
    insn[25] = 0x81;
    put16(t.h, kTriggers + 4, 0x1111);
    put16(t.h, kTriggers + 2, 0x2222);
    t.run(kTrigDefine1, insn, 26);
    EXPECT_EQ(t.h.read_word(kTriggerEnd), r5);
    EXPECT_EQ(byte(t.h, kTriggers), 1u);
    EXPECT_EQ(byte(t.h, kTriggers + 1), 0x81u);
    EXPECT_EQ(half(t.h, kTriggers + 2), 0u);
    EXPECT_EQ(half(t.h, kTriggers + 4), 0x1111u);
    EXPECT_EQ(t.h.read_word(kTriggers + 8), kScript + 2);
    // Fields of record 9, beyond the pointer: written, the pointer kept.
    const u32 r9 = kTriggers + 108;
    t.h.write_word(r9 + 8, 0xCAFEF00Du);
    t.run(kTrigFields, {0, 9, 3, 0x80, 1, 0, 2, 0, 3, 0}, 10);
    EXPECT_EQ(byte(t.h, r9), 3u);
    EXPECT_EQ(byte(t.h, r9 + 1), 0x80u);
    EXPECT_EQ(half(t.h, r9 + 2), 1u);
    EXPECT_EQ(half(t.h, r9 + 4), 2u);
    EXPECT_EQ(half(t.h, r9 + 6), 3u);
    EXPECT_EQ(t.h.read_word(r9 + 8), 0xCAFEF00Du);
    t.run(kTrigKind, {0, 9, 6, 0x01}, 4);
    EXPECT_EQ(byte(t.h, r9), 6u);
    EXPECT_EQ(byte(t.h, r9 + 1), 1u);
    EXPECT_EQ(half(t.h, r9 + 2), 1u);
    EXPECT_EQ(t.h.read_word(kTriggerEnd), r5);
    // Room object flags of the second list.
    t.h.write_word(0x800B7F88u + 8, 0x80150000u);
    t.run(kObjFlags, {0, 2, 0x05, 0xFF}, 4);
    EXPECT_EQ(byte(t.h, 0x80150000u), 5u);
}

TEST(RoomScriptConditions, ItemsAndResults) {
    constexpr u32 kList = 0x80150100u;
    struct Case {
        const char* what;
        u32 fn;
        u8 operand;
        u32 v0;
    };
    const Case cases[] = {
        {"selected entry holds the id", kSelItem, 7, 1},
        {"the id elsewhere in the list", kSelItem, 9, 0},
        {"an entry among the counted ones", kHasItem, 9, 1},
        {"the entry right after the counted ones", kHasItem, 4, 0},
        {"trigger result equal", kTrigResult, 0x33, 1},
        {"trigger result different", kTrigResult, 0x34, 0},
        {"item result equal", kItemResult, 0x44, 1},
        {"item result different", kItemResult, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Act t;
        t.h.write_word(0x800BAC20u, kList);
        put_bytes(t.h, kList, {2, 1, 7, 1, 9, 3, 4, 1});
        put8(t.h, 0x800C8667u, 3);
        put8(t.h, 0x800C8689u, 2);
        put8(t.h, 0x800C8673u, 0x33);
        put8(t.h, 0x800C8672u, 0x44);
        t.run(c.fn, {0, c.operand}, 2, c.v0);
    }
    Act t;
    t.h.write_word(0x800BAC20u, 0xFFFFFFF0u);
    put8(t.h, 0x800C8667u, 0);
    t.run(kHasItem, {0, 2}, 2, 0);
}

TEST(RoomScriptEvents, StartStopAndCrossingSetUp) {
    Act t;
    RunReport r = t.run(kEventStart, {0, 0, 9, 4}, 4);
    ASSERT_EQ(calls_to(r, kEventFn).size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 9u);
    EXPECT_EQ(r.calls[0].args[1], 4u);

    for (u32 n = 0; n < 8; ++n) put8(t.h, 0x800CF68Cu + 52 * n + 2, 1);
    put8(t.h, 0x800CF68Cu + 52 * 3 + 3, 0x77);
    t.run(kEventStop, {0, 3}, 2);
    for (u32 n = 0; n < 8; ++n) EXPECT_EQ(byte(t.h, 0x800CF68Cu + 52 * n + 2), n == 3 ? 0u : 1u);
    EXPECT_EQ(byte(t.h, 0x800CF68Cu + 52 * 3 + 3), 0x77u);

    t.h.write_word(kFlag0, 0xF0000001u);
    t.h.write_word(kCurrent, 0x800C52A4u);
    std::vector<u32> seen;
    t.h.stub(kParts2, [&](CPUState&) { seen.push_back(t.h.read_word(kCurrent)); });
    r = t.run(kCrossing, {0, 2, 0x10, 0x00, 0x20, 0x01, 0x30, 0x02}, 8);
    EXPECT_EQ(t.h.read_word(kFlag0), 0xF0000002u);
    EXPECT_EQ(half(t.h, 0x800B8916u), 0x10u);
    EXPECT_EQ(half(t.h, 0x800B8918u), 0x120u);
    EXPECT_EQ(half(t.h, 0x800B899Eu), 0x230u);
    EXPECT_EQ(seen, std::vector<u32>{0x800C5124u});
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kParts2, kBuffers, kRebuild}));
    EXPECT_EQ(r.calls[2].args[0], 14u);
    EXPECT_EQ(t.h.read_word(kCurrent), 0x800C52A4u);
}

}  // namespace
}  // namespace grenttest
