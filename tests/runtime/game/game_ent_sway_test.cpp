// The two swaying behaviours: the negation of acceleration x by direction
// and box contact, the cycle start with its five draws, and the values in
// which the two members differ.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kSway1 = 0x8001E20Cu, kSway2 = 0x8001F534u;

struct Result {
    u32 vx, vy, vz, ax, ay, bound, side;
};

TEST(GameEntSway, NegationAndCycleStart) {
    struct Case {
        u32 entry;
        u32 vy, bound, box;  // velocity y, cycle bound byte, box result
        u32 draws[5];
        u32 side, vz;
        bool negates, cycle;
        Result want;  // when cycle
    };
    const Case cases[] = {
        // moving down, no contact: nothing
        {kSway1, 5, 0xEB, 0, {}, 3, 0, false, false, {}},
        // moving down with contact: negation only
        {kSway1, 5, 0xEB, 0x200, {}, 3, 0, true, false, {}},
        // moving up: negation without a box test
        {kSway1, 0, 0xEB, 0, {}, 3, 0, true, false, {}},
        // velocity y below the bound: a cycle (draw r2 = 5 gives 68 and -22)
        {kSway1, static_cast<u32>(-30) & 0xFFFF, 0xEB, 0, {2, 5, 4, 2, 1}, 0xFD, 100, true, true,
         {static_cast<u32>(-3 * 28) & 0xFFFF, 68, (100 - 12) & 0xFFFF, static_cast<u32>(-6) & 0xFFFF,
          static_cast<u32>(-3) & 0xFFFF, 0xEA, 3}},
        {kSway2, static_cast<u32>(-30) & 0xFFFF, 0xEB, 0, {0, 0, 4, 0, 0}, 0x80, 0, true, true,
         {static_cast<u32>(-1280) & 0xFFFF, 70, static_cast<u32>(-512) & 0xFFFF, 0, static_cast<u32>(-10) & 0xFFFF,
          0xE9, 0x80}},
        {kSway2, static_cast<u32>(-30) & 0xFFFF, 0xEB, 0, {3, 3, 4, 1, 1}, 0x7F, 0x7FFF, true, true,
         {889, 64, (0x7FFF + 4 * 127) & 0xFFFF, 127, static_cast<u32>(-11) & 0xFFFF, 0xEB, 0x81}},
        // velocity y equal to the bound: no cycle
        {kSway2, static_cast<u32>(-21) & 0xFFFF, 0xEB, 0, {}, 3, 0, true, false, {}},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        const bool cycle = c.cycle;
        if (cycle) rig.script.assign(c.draws, c.draws + 5);
        prepare(h, rig);
        u32 box_calls = 0;
        h.stub(kFnBoxTest, [&](CPUState& cpu) {
            ++box_calls;
            EXPECT_EQ(cpu.gpr[A2], 60u);
            cpu.gpr[V0] = c.box;
        });
        const u32 s = slot_addr(36);
        set_current(h, 36);
        put_half(h, s + kVelY, c.vy);
        put_byte(h, s + kWait7, c.bound);
        put_byte(h, s + kWait6, c.side);
        put_half(h, s + kVelZ, c.vz);
        put_half(h, s + kAccel, 5);
        put_half(h, s + kVel, 0x1234);
        run(h, c.entry);
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.vy << " " << c.box);
        EXPECT_EQ(box_calls, static_cast<i16>(c.vy) > 0 ? 1u : 0u);
        EXPECT_EQ(rig.draws.size(), cycle ? 5u : 0u);
        if (!cycle) {
            EXPECT_EQ(half(h, s + kAccel), c.negates ? 0xFFFBu : 5u);
            EXPECT_EQ(half(h, s + kVel), 0x1234u);
            continue;
        }
        const Result got{half(h, s + kVel),       half(h, s + kVelY),       half(h, s + kVelZ),
                         half(h, s + kAccel),     half(h, s + kAccel + 2),  byte_at(h, s + kWait7),
                         byte_at(h, s + kWait6)};
        EXPECT_EQ((std::vector<u32>{got.vx, got.vy, got.vz, got.ax, got.ay, got.bound, got.side}),
                  (std::vector<u32>{c.want.vx, c.want.vy, c.want.vz, c.want.ax, c.want.ay, c.want.bound,
                                    c.want.side}));
    }
}

}  // namespace
}  // namespace gobjtest
