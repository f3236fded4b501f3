// The object, save-point and stair trigger handlers through the dispatcher
// on prepared RAM, with the flag-bit, item-search and message routines
// stubbed.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kObject = 0x80038B24u, kSavePoint = 0x80038BA8u, kStair = 0x80038C68u;
constexpr u32 kRecord = 0x80100000u, kBox = 0x80100020u, kRoomObject = 0x80110000u;
constexpr u32 kSaveStep = 0x800C8456u, kControl = 0x800CAB00u;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

TEST(GamePlayerHandlers, ObjectTriggerTakesTheObject) {
    for (u32 id : {78u, 83u}) {
        Unit u;
        u.h.stub(0x80048F28u);
        u.h.stub(0x80033ED4u);
        put_byte(u.h, kRecord + kTrigKind, 4);
        put_half(u.h, kRecord + kTrigParam2, 3);
        u.h.write_word(kRecord + kTrigBox, kBox);
        put_byte(u.h, kBox + 8u, id);
        put_byte(u.h, kBox + 20u, 17);
        u.h.write_word(0x800B7F88u + 12u, kRoomObject);
        put_byte(u.h, kRoomObject, 0xFF);
        RunReport r;
        EXPECT_EQ(u.call(kObject, {kRecord}, &r), 0u);
        EXPECT_EQ(byte_at(u.h, kRecord + kTrigKind), 0u);
        EXPECT_EQ(byte_at(u.h, kRoomObject), 0u);
        EXPECT_EQ(byte_at(u.h, 0x800C8673u), id);
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].target, 0x80048F28u);
        EXPECT_EQ(r.calls[0].args[0], 0x800C86DCu);
        EXPECT_EQ(r.calls[0].args[1], 17u);
        EXPECT_EQ(r.calls[1].target, 0x80033ED4u);
        EXPECT_EQ(r.calls[1].args[0] + 124u, id + 46u);  // bit 124 for id 78, 129 for 83
    }
}

TEST(GamePlayerHandlers, SavePointArmsWithTheSaveItem) {
    struct Case {
        const char* what;
        u32 step, word0, control;
        i32 index;  // of item 47, -1 missing
        u32 step_after, control_after;
        bool message, armed;
    };
    const Case cases[] = {
        {"item at index 0", 0, 0, 0xFFFF, 0, 1, 0xFFBA, false, true},
        {"item at index 5", 0, 0, 0x0040, 5, 1, 0x0000, false, true},
        {"no save item", 0, 0, 0xFFFF, -1, 0, 0xFFFF, true, false},
        {"a save running", 2, 0, 0xFFFF, 0, 2, 0xFFFF, false, false},
        {"a screen request", 0, 0x0100, 0xFFFF, 0, 0, 0xFFFF, false, false},
        {"GameControlBits 0x40 clear", 0, 0, 0xFFBF, 0, 0, 0xFFBF, false, false},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.stub(0x8002CD00u, [&c](CPUState& cpu) { cpu.gpr[V0] = static_cast<u32>(c.index); });
        u.h.stub(kFnMessageStart);
        put_byte(u.h, kSaveStep, c.step);
        u.h.write_word(kGameFlagWords, c.word0);
        put_half(u.h, kControl, c.control);
        put_half(u.h, kRecord + kTrigParam1, 0x7777);
        RunReport r;
        EXPECT_EQ(u.call(kSavePoint, {kRecord}, &r), 0u) << c.what;
        EXPECT_EQ(byte_at(u.h, kSaveStep), c.step_after) << c.what;
        EXPECT_EQ(half(u.h, kControl), c.control_after) << c.what;
        EXPECT_EQ(half(u.h, kRecord + kTrigParam1), c.armed ? static_cast<u32>(c.index) : 0x7777u) << c.what;
        EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), c.armed ? kRecord : 0u) << c.what;
        const bool messaged = !r.calls.empty() && r.calls.back().target == kFnMessageStart;
        EXPECT_EQ(messaged, c.message) << c.what;
        if (messaged) {
            EXPECT_EQ(r.calls.back().args[0], 222u);
            EXPECT_EQ(r.calls.back().args[1], 255u);
        }
    }
}

TEST(GamePlayerHandlers, StairHeightBySteps) {
    struct Case {
        u32 direction;
        i32 x, z;
        i32 y;
    };
    // Box x0 1000, z0 2000, width 400, depth 300; step length 100, height -64.
    const Case cases[] = {
        {0, 1000, 0, -64}, {0, 1099, 0, -64}, {0, 1100, 0, -128}, {0, 1250, 0, -192},
        {1, 1400, 0, -64}, {1, 1450, 0, -64},  // beyond the far edge: truncated toward zero
        {1, 1150, 0, -192}, {2, 0, 2299, -192}, {3, 0, 2000, -256},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.write_word(kRecord + kTrigBox, kBox);
        put_half(u.h, kRecord + kTrigParam1, c.direction);
        put_half(u.h, kRecord + kTrigParam2, 100);
        put_half(u.h, kRecord + kTrigParam3, static_cast<u32>(-64));
        put_half(u.h, kBox, 1000);
        put_half(u.h, kBox + 2u, 2000);
        put_half(u.h, kBox + 4u, 400);
        put_half(u.h, kBox + 6u, 300);
        u.h.write_word(kPlayerActor + kActorX, static_cast<u32>(c.x));
        u.h.write_word(kPlayerActor + kActorZ, static_cast<u32>(c.z));
        EXPECT_EQ(u.call(kStair, {kRecord}), 0u);
        EXPECT_EQ(static_cast<i32>(u.h.read_word(kPlayerActor + 56u)), c.y) << c.direction << " " << c.x << " " << c.z;
        EXPECT_EQ(half(u.h, kPlayerActor + 142u), static_cast<u32>(c.y) & 0xFFFFu);
    }
}

}  // namespace
}  // namespace gtasktest
