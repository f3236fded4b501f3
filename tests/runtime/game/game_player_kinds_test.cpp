// The simple trigger kinds through the dispatcher on prepared RAM, with the
// sound, event-script and object-allocation routines stubbed.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kObjectTurn = 0x800384A4u, kEventScript = 0x8003854Cu, kEmpty = 0x80038578u;
constexpr u32 kEffect = 0x80038580u, kGuidedWalk = 0x8003866Cu, kPassage = 0x800386E4u;
constexpr u32 kRecord = 0x80100000u;
constexpr u32 kTurnStep = 0x800C8457u, kControl = 0x800CAB00u, kWord1 = 0x800C3004u;
constexpr u32 kCounter = 0x80090FACu;

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

TEST(GamePlayerKinds, ObjectTurnArmsOnlyWhenFree) {
    struct Case {
        const char* what;
        u32 step, hit, word0, control;
        bool arms;
        u32 control_after;
    };
    const Case cases[] = {
        {"free", 0, 0, 0, 0x00C5, true, 0x0080},
        {"a turn running", 2, 0, 0, 0x00C5, false, 0x00C5},
        {"the player hit", 0, 1, 0, 0x00C5, false, 0x00C5},
        {"a screen request", 0, 0, 0x1000, 0x00C5, false, 0x00C5},
        {"GameControlBits 0x40 clear", 0, 0, 0, 0x0085, false, 0x0085},
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.stub(0x800523E4u);
        put_byte(u.h, kTurnStep, c.step);
        put_byte(u.h, kPlayerActor + 138u, c.hit);
        u.h.write_word(kGameFlagWords, c.word0);
        put_half(u.h, kControl, c.control);
        u.h.write_word(kCurrentTriggerPointer, 0x1234u);
        RunReport r;
        EXPECT_EQ(u.call(kObjectTurn, {kRecord}, &r), 0u) << c.what;
        EXPECT_EQ(half(u.h, kControl), c.control_after) << c.what;
        EXPECT_EQ(byte_at(u.h, kTurnStep), c.arms ? 1u : c.step) << c.what;
        EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), c.arms ? kRecord : 0x1234u) << c.what;
        ASSERT_EQ(r.calls.size(), c.arms ? 1u : 0u) << c.what;
        if (c.arms) {
            EXPECT_EQ(r.calls[0].args[0], 2u);
            EXPECT_EQ(r.calls[0].args[1], 32u);
            EXPECT_EQ(r.calls[0].args[2], 0u);
        }
    }
}

TEST(GamePlayerKinds, EventScriptEmptyAndPassage) {
    Unit u;
    u.h.stub(0x80025CACu);
    put_half(u.h, kRecord + kTrigParam1, 0x0203);
    put_half(u.h, kRecord + kTrigParam2, 0x0110);
    RunReport r;
    EXPECT_EQ(u.call(kEventScript, {kRecord}, &r), 0u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].args[0], 3u);
    EXPECT_EQ(r.calls[0].args[1], 0x10u);
    EXPECT_EQ(u.call(kEmpty, {kRecord}, &r), 0u);
    EXPECT_TRUE(r.ram_diff.empty());

    u.h.write_word(kGameFlagWords, 0x0200);
    put_half(u.h, kRecord + kTrigParam1, 1);
    EXPECT_EQ(u.call(kPassage, {kRecord}), 1u);
    EXPECT_EQ(u.h.read_word(kGameFlagWords), 0x0200u);
    EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), kRecord);
    put_half(u.h, kRecord + kTrigParam1, 0);
    EXPECT_EQ(u.call(kPassage, {kRecord + 12u}), 0u);  // another record: taken as well
    EXPECT_EQ(u.h.read_word(kGameFlagWords), 0x0300u);
    EXPECT_EQ(u.h.read_word(kCurrentTriggerPointer), kRecord + 12u);
}

TEST(GamePlayerKinds, MovingPlayerEffectSpawnsEverySecondFrame) {
    struct Case {
        const char* what;
        u32 speed, buffer, counter;
        bool spawns;
        u32 counter_after;
    };
    const Case cases[] = {
        {"standing", 0, 1, 2, false, 2},
        {"moving, buffer 0", 5, 0, 2, false, 2},
        {"moving, row 2", 5, 1, 2, true, 3},
        {"moving, row 5 wraps", 5, 1, 5, true, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        std::vector<u32> offset;
        u32 stack16 = 0, stack20 = 1;
        u.h.stub(0x8002202Cu, [&](CPUState& cpu) {
            for (u32 i = 0; i < 3; ++i) offset.push_back(u.h.read_word(0x1F8003D0u + 4u * i));
            stack16 = u.h.read_word(cpu.gpr[SP] + 16u);
            stack20 = u.h.read_word(cpu.gpr[SP] + 20u);
            cpu.gpr[V0] = 0xFFFFFFFFu;  // the table is full
        });
        put_half(u.h, kPlayerActor + 194u, c.speed);
        put_byte(u.h, 0x800C3010u, c.buffer);
        u.h.write_word(kCounter, c.counter);
        for (u32 i = 0; i < 6; ++i) {
            u.h.write_word(0x80090FB0u + 4u * i, 100u + i);
            u.h.write_word(0x80090FC8u + 4u * i, 200u + i);
        }
        u.h.write_word(0x800B88C8u, 0x80120000u);
        u.h.write_word(0x80120000u + 56u, 500);
        u.h.write_word(kPlayerActor + 56u, 120);
        u.h.write_word(kWord1, 0x10);
        RunReport r;
        EXPECT_EQ(u.call(kEffect, {kRecord}, &r), 0u) << c.what;
        EXPECT_EQ(u.h.read_word(kWord1), 0x11u) << c.what;
        EXPECT_EQ(u.h.read_word(kCounter), c.counter_after) << c.what;
        ASSERT_EQ(r.calls.size(), c.spawns ? 1u : 0u) << c.what;
        if (c.spawns) {
            EXPECT_EQ(offset, (std::vector<u32>{100u + c.counter, 380u, 200u + c.counter})) << c.what;
            EXPECT_EQ(r.calls[0].args[0], 23u);
            EXPECT_EQ(r.calls[0].args[1], 8u);
            EXPECT_EQ(r.calls[0].args[2], 0u);
            EXPECT_EQ(r.calls[0].args[3], kPlayerActor + 32u);
            EXPECT_EQ(stack16, 0x1F8003D0u);
            EXPECT_EQ(stack20, 0u);
        }
    }
}

TEST(GamePlayerKinds, GuidedWalkTogglesItsVariant) {
    Unit u;
    put_byte(u.h, kPlayerActor + 3u, 0x01);
    put_half(u.h, kRecord + kTrigParam1, 0);
    put_half(u.h, kRecord + kTrigParam2, 0x1111);
    put_half(u.h, kRecord + kTrigParam3, 0x2222);
    EXPECT_EQ(u.call(kGuidedWalk, {kRecord}), 0u);
    EXPECT_EQ(byte_at(u.h, kPlayerActor + 3u), 0x21u);
    EXPECT_EQ(half(u.h, kRecord + kTrigParam1), 1u);
    EXPECT_EQ(half(u.h, kPlayerActor + 198u), 0x1111u);
    EXPECT_EQ(half(u.h, kPlayerActor + 200u), 0x2222u);
    EXPECT_EQ(u.h.read_word(kGameFlagWords), 0x10u);
    EXPECT_EQ(u.call(kGuidedWalk, {kRecord}), 0u);
    EXPECT_EQ(byte_at(u.h, kPlayerActor + 3u), 0x31u);
    EXPECT_EQ(half(u.h, kRecord + kTrigParam1), 0u);
    put_half(u.h, kRecord + kTrigParam1, 2);
    put_byte(u.h, kPlayerActor + 3u, 0x00);
    u.call(kGuidedWalk, {kRecord});
    EXPECT_EQ(byte_at(u.h, kPlayerActor + 3u), 0x30u);
    EXPECT_EQ(half(u.h, kRecord + kTrigParam1), 3u);
}

}  // namespace
}  // namespace gtasktest
