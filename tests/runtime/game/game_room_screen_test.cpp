// The screen module's driver over passes (restart on switch-on, the
// active latch, the one routine flags 29 to 31 choose), the update step,
// and the set-up, answer and pad-step states.
#include <gmock/gmock.h>

#include <vector>

#include "game_room_fixture.h"

namespace groomtest {
namespace {

constexpr u32 kReset = 0x800490A0u, kDriver = 0x800490B8u, kUpdate = 0x8004919Cu;
constexpr u32 kSetup = 0x800491F0u, kSubState = 0x80049338u, kAnswer = 0x8004937Cu, kPad = 0x800493DCu;
constexpr u32 kContext = 0x800B6378u, kContextPtr = 0x800BAB64u, kLatch = 0x800AEDF8u;
constexpr u32 kScreenFlags = 0x800C8700u, kMainFlags = 0x800C3008u;
constexpr u32 kNumbers = 0x800498D0u, kOverlays = 0x80049A84u, kDraw = 0x80049AF4u, kWindow = 0x8004F170u;
constexpr u32 kUpdateTable = 0x80091E64u, kSubTable = 0x80091E70u;
constexpr u32 kUpd0 = 0x80101000u, kUpd1 = 0x80101010u;

void clear_flag(GuestHarness& h, u32 a, u32 n) {
    const u32 w = a + 4u * (n >> 5);
    h.write_word(w, h.read_word(w) & ~(0x80000000u >> (n & 31u)));
}

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    return t;
}

TEST(ScreenModuleDriver, LatchAndRoutineChoiceOverPasses) {
    GuestHarness h;
    prepare(h);
    for (const u32 fn : {kNumbers, kOverlays, kDraw, kWindow, kUpd0}) h.stub(fn);
    h.stub(kUpd1, [&](CPUState&) { clear_flag(h, kScreenFlags, 32); });
    h.write_word(kUpdateTable, kUpd0);
    h.write_word(kUpdateTable + 4, kUpd1);
    h.write_word(kContext, 0x04030201u);
    h.write_word(kLatch, 0x77u);
    auto pass = [&] {
        const RunReport r = h.call(kDriver);
        expect_returned(r);
        EXPECT_EQ(h.read_word(kContextPtr), kContext);
        return targets(r);
    };

    // Off: only the pointer and the latch.
    EXPECT_THAT(pass(), testing::IsEmpty());
    EXPECT_EQ(h.read_word(kLatch), 0u);
    EXPECT_EQ(h.read_word(kContext), 0x04030201u);

    // Switched on without a routine flag: restarted, latch on.
    set_flag(h, kScreenFlags, 32);
    EXPECT_THAT(pass(), testing::IsEmpty());
    EXPECT_EQ(h.read_word(kContext), 0u);
    EXPECT_EQ(h.read_word(kLatch), 0x80000000u);

    // Running, flags 29 and 30: only the update step, no restart.
    h.write_word(kContext, 0x0100u);
    set_flag(h, kMainFlags, 29);
    set_flag(h, kMainFlags, 30);
    EXPECT_EQ(pass(), (std::vector<u32>{kUpd0, kNumbers, kOverlays}));
    EXPECT_EQ(h.read_word(kContext), 0x0100u);

    // State 1's routine switches the module off: latch 0 at the end.
    h.write_word(kContext, 0x0101u);
    EXPECT_EQ(pass(), (std::vector<u32>{kUpd1, kNumbers, kOverlays}));
    EXPECT_EQ(h.read_word(kLatch), 0u);

    // On again with flag 30 then 31 only: restarted, then draw / window.
    set_flag(h, kScreenFlags, 32);
    clear_flag(h, kMainFlags, 29);
    EXPECT_EQ(pass(), (std::vector<u32>{kDraw}));
    EXPECT_EQ(h.read_word(kContext), 0u);
    clear_flag(h, kMainFlags, 30);
    set_flag(h, kMainFlags, 31);
    EXPECT_EQ(pass(), (std::vector<u32>{kWindow}));

    // Reset: context word and latch 0.
    h.write_word(kContext, 0x0203u);
    expect_returned(h.call(kReset));
    EXPECT_EQ(h.read_word(kContext), 0u);
    EXPECT_EQ(h.read_word(kLatch), 0u);
}

constexpr u32 kViewIndex = 0x800C8662u, kSavedView = 0x800B69E0u, kControl = 0x800CAB00u;
constexpr u32 kSwitches = 0x800AEE00u, kAnswerMark = 0x800AEDFCu;
constexpr u32 kMessageByte = 0x800C8665u, kZoneSeek = 0x80017F8Cu, kMessageStart = 0x80035428u;

TEST(ScreenModuleStates, SetUpChoosesTheSwitchTable) {
    struct Case {
        bool f30, f31;
        u32 type, table;
    };
    for (const Case c : {Case{false, false, 1, 0x80091E20u}, Case{true, false, 0, 0x80091E20u},
                         Case{true, true, 1, 0x80091E38u}, Case{false, true, 0, 0x80091E2Cu},
                         Case{false, true, 1, 0x80091E44u}}) {
        GuestHarness h;
        prepare(h);
        h.stub(kZoneSeek, [&](CPUState&) { EXPECT_EQ(byte(h, kViewIndex), 5u); });
        h.stub(kMessageStart, [](CPUState& cpu) { cpu.gpr[V0] = 1; });  // a message is shown
        for (u32 i = 0; i < 48; ++i) put8(h, 0x80091E20u + i, 0x10 + i);
        if (c.f30) set_flag(h, kScreenFlags, 30);
        if (c.f31) set_flag(h, kScreenFlags, 31);
        put8(h, 0x800C5125u, c.type);
        h.write_word(kContextPtr, kContext);
        h.write_word(kContext, 0x00000702u);
        h.write_word(kContext + 4, 7);
        h.write_word(kContext + 8, 9);
        put8(h, kViewIndex, 3);
        put16(h, kControl, 0xFFFF);
        put8(h, kAnswerMark, 9);
        const RunReport r = h.call(kSetup);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(targets(r), (std::vector<u32>{kZoneSeek, kMessageStart}));
        EXPECT_EQ(r.calls[1].args[0], 14u);
        EXPECT_EQ(r.calls[1].args[1], 255u);
        EXPECT_EQ(h.read_word(kContext), 0x00000003u);
        EXPECT_EQ(h.read_word(kContext + 4), 0u);
        EXPECT_EQ(h.read_word(kContext + 8), 0u);
        EXPECT_EQ(half(h, kSavedView), 3u);
        EXPECT_EQ(byte(h, kViewIndex), 5u);
        EXPECT_EQ(half(h, kControl), 0xFEB0u);
        EXPECT_EQ(byte(h, kAnswerMark), 0u);
        for (u32 k = 0; k < 9; ++k) EXPECT_EQ(byte(h, kSwitches + k), byte(h, c.table + k)) << std::hex << c.table;
    }
}

TEST(ScreenModuleStates, AnswerAndSubStateRoutine) {
    struct Case {
        u32 message, word_after, mark;
    };
    // Still shown: nothing; first answer: sub-state 1, mark 1; second:
    // state 2, sub-state 0.
    for (const Case c : {Case{0x81, 0x0504, 7}, Case{0x00, 0x0104, 1}, Case{0x01, 0x0002, 7}}) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContextPtr, kContext);
        h.write_word(kContext, 0x0504u);
        put8(h, kMessageByte, c.message);
        put8(h, kAnswerMark, 7);
        expect_returned(h.call(kAnswer));
        EXPECT_EQ(h.read_word(kContext), c.word_after) << c.message;
        EXPECT_EQ(byte(h, kAnswerMark), c.mark);
    }
    GuestHarness h;
    prepare(h);
    h.write_word(kContextPtr, kContext);
    h.write_word(kContext, 0x0200u);
    h.write_word(kSubTable + 8, 0x80102000u);
    h.stub(0x80102000u, [](CPUState& cpu) { cpu.gpr[V0] = 0x1234u; });
    const RunReport r = h.call(kSubState);
    expect_returned(r);
    EXPECT_EQ(targets(r), std::vector<u32>{0x80102000u});
    EXPECT_EQ(h.cpu().gpr[V0], 0x1234u);
}

TEST(ScreenModuleStates, PadStepTable) {
    struct Case {
        u32 pressed, mapped;
        i32 v4, v8;
        u32 state_word;
        i32 v4_after, v8_after;
        u32 state_after;
    };
    const Case cases[] = {
        {0x0000, 0x0000, 1, 1, 0x0203, 1, 1, 0x0203},
        {0x1000, 0x0000, 1, 0, 0x0203, 1, 0, 0x0203},     // +8 at 0 stays
        {0x1000, 0x0000, 1, 2, 0x0203, 1, 1, 0x0203},
        {0x5000, 0x0000, 1, 2, 0x0203, 1, 2, 0x0203},     // down then up
        {0x5000, 0x0000, 1, 0, 0x0203, 1, 1, 0x0203},     // stays, then up
        {0x4000, 0x0000, 1, 2, 0x0203, 1, 2, 0x0203},     // +8 at 2 stays
        {0x8000, 0x0000, 2, 1, 0x0203, 1, 1, 0x0203},
        {0x2000, 0x0000, 2, 1, 0x0203, 2, 1, 0x0203},
        {0xA000, 0x0000, 0, 1, 0x0203, 1, 1, 0x0203},     // +4 at 0: stays, up
        {0x0000, 0x4000, 1, 1, 0x0203, 1, 1, 0x0303},
        {0x0000, 0xC000, 1, 1, 0x0203, 1, 1, 0x0004},     // raised, then 0
        {0x1000, 0x0000, -3, 5, 0x0000, -3, 4, 0x0000},  // signed tests
    };
    for (const Case& c : cases) {
        GuestHarness h;
        prepare(h);
        h.write_word(kContextPtr, kContext);
        h.write_word(kContext, c.state_word);
        h.write_word(kContext + 4, static_cast<u32>(c.v4));
        h.write_word(kContext + 8, static_cast<u32>(c.v8));
        put16(h, 0x800CF850u, c.pressed);
        put16(h, 0x800C8682u, c.mapped);
        expect_returned(h.call(kPad));
        EXPECT_EQ(static_cast<i32>(h.read_word(kContext + 4)), c.v4_after) << std::hex << c.pressed << " " << c.mapped;
        EXPECT_EQ(static_cast<i32>(h.read_word(kContext + 8)), c.v8_after) << std::hex << c.pressed;
        EXPECT_EQ(h.read_word(kContext), c.state_after) << std::hex << c.mapped;
    }
}

}  // namespace
}  // namespace groomtest
