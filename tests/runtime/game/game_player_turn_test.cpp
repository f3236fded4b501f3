// The room-object turn sequence through the dispatcher, one call per frame,
// its steps reached through a planted step table (the game's order: return,
// set-up, speeding up, slowing down, reset).
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kTurn = 0x80039150u;
constexpr u32 kStep = 0x800C8457u, kSpeed = 0x800AEDBCu, kAccel = 0x800AEDC0u;
constexpr u32 kRecord = 0x80100000u, kObject = 0x80110000u;
constexpr u32 kControl = 0x800CAB00u;

u32 sh16(GuestHarness& h, u32 a) { return psx_sext16(half(h, a)); }
u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

struct Turn : Unit {
    Turn(u32 step, i32 angle) {
        const u32 table[5] = {0x800392A8u, 0x80039180u, 0x800391C8u, 0x8003922Cu, 0x80039294u};
        for (u32 i = 0; i < 5; ++i) h.write_word(0x800104ACu + 4u * i, table[i]);
        put_byte(h, kStep, step);
        h.write_word(kCurrentTriggerPointer, kRecord);
        put_half(h, kRecord + kTrigParam2, 3);
        h.write_word(0x800B88C8u + 12u, kObject);
        put_half(h, kObject + 118u, static_cast<u32>(angle));
        put_half(h, kControl, 0x0000);
        h.write_word(kGameFlagWords, 0x00000002u);
    }
    i32 angle() { return static_cast<i32>(sh16(h, kObject + 118u)); }
};

TEST(GamePlayerTurn, CourseFromAngleZero) {
    struct Row {
        u32 calls;
        i32 angle, speed, accel;
        u32 step;
    };
    const Row rows[] = {{1, -1, 2, 1, 2}, {20, -210, 21, -1, 3}, {40, -440, 1, -1, 3}, {41, -441, 0, -1, 4}, {42, 0, 0, -1, 0}};
    Turn t(1, 0);
    u32 done = 0;
    for (const Row& r : rows) {
        for (; done < r.calls; ++done) t.call(kTurn);
        EXPECT_EQ(t.angle(), r.angle) << r.calls;
        EXPECT_EQ(static_cast<i32>(sh16(t.h, kSpeed)), r.speed) << r.calls;
        EXPECT_EQ(static_cast<i32>(sh16(t.h, kAccel)), r.accel) << r.calls;
        EXPECT_EQ(byte_at(t.h, kStep), r.step) << r.calls;
        const bool stopped = r.calls >= 41;
        EXPECT_EQ(half(t.h, kControl), stopped ? 0xFFFFu : 0u) << r.calls;
        EXPECT_EQ(t.h.read_word(kGameFlagWords), stopped ? 0x1002u : 0x2u) << r.calls;
    }
    EXPECT_EQ(t.h.read_word(0x800AEDC4u), kObject);
}

TEST(GamePlayerTurn, NearTheLimitAndIdleSteps) {
    {
        Turn t(1, -195);
        t.call(kTurn);
        EXPECT_EQ(t.angle(), -196);
        EXPECT_EQ(byte_at(t.h, kStep), 2u);
        t.call(kTurn);
        EXPECT_EQ(t.angle(), -198);
        EXPECT_EQ(byte_at(t.h, kStep), 2u);
        t.call(kTurn);
        EXPECT_EQ(t.angle(), -201);
        EXPECT_EQ(byte_at(t.h, kStep), 3u);
    }
    for (u32 step : {0u, 9u}) {
        Turn t(step, 7);
        RunReport r;
        t.call(kTurn, {}, &r);
        EXPECT_TRUE(r.ram_diff.empty()) << step;  // not even the stack
        EXPECT_EQ(byte_at(t.h, kStep), step);
    }
}

}  // namespace
}  // namespace gtasktest
