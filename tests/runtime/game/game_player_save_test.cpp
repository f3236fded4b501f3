// The save-point sequence through the dispatcher, one call per case from a
// prepared state, its steps reached through a planted step table (the
// game's order: return, prompt, answer, save screen, fade in), with the
// message start, fade snap, VBlank counter and save screen stubbed.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kSave = 0x800392B0u;
constexpr u32 kStep = 0x800C8456u, kItemIndex = 0x800AEDC8u, kMessage = 0x800C8665u;
constexpr u32 kMode = 0x800CF86Fu, kFadeStep = 0x800CAB0Au, kLevel = 0x800C8674u;
constexpr u32 kCounter = 0x800C8684u, kMark = 0x800BAD0Cu, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kControl = 0x800CAB00u, kRecord = 0x80100000u;
constexpr u32 kFnSnap = 0x800272A0u, kFnVsync = 0x8007C0D4u, kFnScreen = 0x80018180u;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

struct SaveSeq : Unit {
    u32 vblank = 1000u;
    SaveSeq(u32 step) {
        const u32 table[5] = {0x8003943Cu, 0x800392E4u, 0x80039318u, 0x80039370u, 0x80039410u};
        for (u32 i = 0; i < 5; ++i) h.write_word(0x800104C4u + 4u * i, table[i]);
        put_byte(h, kStep, step);
        h.write_word(kCurrentTriggerPointer, kRecord);
        put_half(h, kRecord + kTrigParam1, 3);
        put_half(h, kControl, 0x0010);
        put_half(h, kLevel, 0xFFFF);
        h.write_word(kCounter, 500);
        h.write_word(kMark, 900);
        h.write_word(kWorkBuffer, 0x80105400u);
        h.write_word(kItemIndex, 3);
        h.stub(kFnMessageStart);
        h.stub(kFnSnap);
        h.stub(kFnScreen);
        h.stub(kFnVsync, [this](CPUState& c) { c.gpr[V0] = vblank; vblank += 5; });
    }
    std::vector<u32> calls(const RunReport& r) {
        std::vector<u32> t;
        for (const GuestCall& c : r.calls) t.push_back(c.target);
        return t;
    }
};

TEST(GamePlayerSave, EachStepFromItsState) {
    struct Case {
        const char* what;
        u32 step, message, level;
        u32 step_after, control_after;
        std::vector<u32> calls;
    };
    const Case cases[] = {
        {"idle", 0, 0, 0xFFFF, 0, 0x0010, {}},
        {"past the table", 7, 0, 0xFFFF, 7, 0x0010, {}},
        {"prompt", 1, 0, 0xFFFF, 2, 0x0010, {kFnMessageStart}},
        {"message shown", 2, 0x81, 0xFFFF, 2, 0x0010, {}},
        {"declined", 2, 0x01, 0xFFFF, 0, 0x0055, {}},
        {"accepted", 2, 0x00, 0xFFFF, 3, 0x0010, {kFnSnap}},
        {"fade out running", 3, 0, 0x3000, 3, 0x0010, {}},
        {"save screen", 3, 0, 0x8000, 4, 0x0010, {kFnVsync, kFnVsync, kFnScreen, kFnSnap}},
        {"fade in running", 4, 0, 0x0FFF, 4, 0x0010, {}},
        {"fade in done", 4, 0, 0xFFFF, 0, 0x0055, {}},
    };
    for (const Case& c : cases) {
        SaveSeq s(c.step);
        put_byte(s.h, kMessage, c.message);
        put_half(s.h, kLevel, c.level);
        RunReport r;
        s.call(kSave, {}, &r);
        EXPECT_EQ(byte_at(s.h, kStep), c.step_after) << c.what;
        EXPECT_EQ(half(s.h, kControl), c.control_after) << c.what;
        EXPECT_EQ(s.calls(r), c.calls) << c.what;
        EXPECT_EQ(s.h.cpu().gpr[SP], GuestHarness::kStackTop) << c.what;
        if (c.calls.empty() && c.step_after == c.step) {
            for (const harness::ByteDiff& d : r.ram_diff)  // only the call's stack frame
                EXPECT_TRUE(d.addr >= GuestHarness::kStackTop - 24u && d.addr < GuestHarness::kStackTop)
                    << c.what << std::hex << " 0x" << d.addr;
        }
    }
}

TEST(GamePlayerSave, PromptFadesPlayTimeAndTheSaveScreen) {
    {
        SaveSeq s(1);
        s.h.write_word(kItemIndex, 0);
        RunReport r;
        s.call(kSave, {}, &r);
        EXPECT_EQ(s.h.read_word(kItemIndex), 3u);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 223u);
        EXPECT_EQ(r.calls[0].args[1], 0xFFu);
    }
    {
        SaveSeq s(2);
        s.call(kSave);
        EXPECT_EQ(byte_at(s.h, kMode), 2u);
        EXPECT_EQ(half(s.h, kFadeStep), 0x1000u);
        EXPECT_EQ(s.h.read_word(kCounter), 500u);  // untouched until the save screen
    }
    struct Time {
        u32 mark, vblank, counter_after;
    };
    for (const Time& t : {Time{900, 1000, 600}, Time{0xFFFFFFF0u, 0x10, 532}}) {
        SaveSeq s(3);
        s.vblank = t.vblank;
        s.h.write_word(kMark, t.mark);
        put_half(s.h, kLevel, 0x8000);
        RunReport r;
        s.call(kSave, {}, &r);
        EXPECT_EQ(s.h.read_word(kCounter), t.counter_after);
        EXPECT_EQ(s.h.read_word(kMark), t.vblank + 5u);  // the second reading
        ASSERT_EQ(r.calls.size(), 4u);
        EXPECT_EQ(r.calls[0].args[0], 0xFFFFFFFFu);
        EXPECT_EQ(r.calls[2].args[0], 0u);
        EXPECT_EQ(r.calls[2].args[1], 0x80105400u);
        EXPECT_EQ(r.calls[2].args[2], 4u);
        EXPECT_EQ(r.calls[2].args[3], 2u);
        EXPECT_EQ(half(s.h, kFadeStep), 0xF000u);
        EXPECT_EQ(byte_at(s.h, kMode), 2u);
    }
}

}  // namespace
}  // namespace gtasktest
