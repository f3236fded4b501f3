// The body cylinder turn and the actor push through the dispatcher. The
// geometry routines are stubbed: the matrix stub records the angle triple,
// the product stub turns the work vector a quarter turn ((x, y, z) to
// (z, y, -x)), the square root stub is the exact integer root.
#include <gmock/gmock.h>

#include <cmath>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kTurnCylinders = 0x80037C6Cu, kPush = 0x800378B8u;
constexpr u32 kO = 0x80100000u, kM = 0x80100100u;
constexpr u32 kOCyl = 0x80100200u, kOOff = 0x80100280u, kMCyl = 0x80100300u, kMOff = 0x80100380u;

u32 shalf(GuestHarness& h, u32 a) { return psx_sext16(half(h, a)); }

struct Cyl {
    i32 tag, x, y, z;
    u32 half_height, radius;
};
void put_cyl(GuestHarness& h, u32 at, const Cyl& c) {
    put_half(h, at, static_cast<u32>(c.tag));
    put_half(h, at + 2u, static_cast<u32>(c.x));
    put_half(h, at + 4u, static_cast<u32>(c.y));
    put_half(h, at + 6u, static_cast<u32>(c.z));
    put_half(h, at + 8u, c.half_height);
    put_half(h, at + 10u, c.radius);
}

TEST(GameTaskCylinders, TurnsEveryOffsetUpToTheNegativeTag) {
    Unit u;
    u32 angles[3] = {};
    u.h.stub(0x8006D234u, [&](CPUState& c) {
        for (u32 i = 0; i < 3; ++i) angles[i] = half(u.h, c.gpr[A0] + 2u * i);
    });
    u.h.stub(0x8006CB04u, [&](CPUState& c) {
        const u32 x = shalf(u.h, c.gpr[A1]), y = shalf(u.h, c.gpr[A1] + 2u), z = shalf(u.h, c.gpr[A1] + 4u);
        u.h.write_word(c.gpr[A2], z);
        u.h.write_word(c.gpr[A2] + 4u, y);
        u.h.write_word(c.gpr[A2] + 8u, 0u - x);
    });
    put_cyl(u.h, kOCyl, {0, 10, 20, 30, 5, 5});
    put_cyl(u.h, kOCyl + 12u, {-1, -7, 8, 9, 5, 5});
    put_cyl(u.h, kOCyl + 24u, {0, 1, 1, 1, 5, 5});  // past the last entry
    for (u32 i = 0; i < 9; ++i) put_half(u.h, kOOff + 2u * i, 0x7777);
    u.h.write_word(kO + 4u, kOCyl);
    u.h.write_word(kO + 8u, kOOff);
    put_half(u.h, kO + 116u, 1024);
    RunReport r;
    u.call(kTurnCylinders, {kO}, &r);
    EXPECT_EQ(angles[0], 0u);
    EXPECT_EQ(angles[1], 1024u);
    EXPECT_EQ(angles[2], 0u);
    EXPECT_EQ(std::count_if(r.calls.begin(), r.calls.end(), [](const GuestCall& c) { return c.target == 0x8006D234u; }), 1);
    const i32 want[9] = {30, 20, -10, 9, 8, 7, 0x7777, 0x7777, 0x7777};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(shalf(u.h, kOOff + 2u * i), static_cast<u32>(want[i])) << i;
}

struct Actor {
    i32 x, y, z;
    i32 copy_x, copy_y, copy_z;
};
struct Push : Unit {
    Push() {
        h.stub(0x8006BD74u, [](CPUState& c) {
            c.gpr[V0] = static_cast<u32>(std::sqrt(static_cast<double>(c.gpr[A0])));
        });
        h.write_word(kO + 4u, kOCyl);
        h.write_word(kO + 8u, kOOff);
        h.write_word(kM + 4u, kMCyl);
        h.write_word(kM + 8u, kMOff);
    }
    void actor(u32 at, const Actor& a) {
        h.write_word(at + 52u, static_cast<u32>(a.x));
        h.write_word(at + 56u, static_cast<u32>(a.y));
        h.write_word(at + 60u, static_cast<u32>(a.z));
        put_half(h, at + 108u, static_cast<u32>(a.copy_x));
        put_half(h, at + 110u, static_cast<u32>(a.copy_y));
        put_half(h, at + 112u, static_cast<u32>(a.copy_z));
    }
    // One cylinder each at offset 0 (radius 100, half-height 50), unless more for O.
    void cylinders(u32 obstacle_count = 1) {
        for (u32 i = 0; i < obstacle_count; ++i)
            put_cyl(h, kOCyl + 12u * i, {i + 1 == obstacle_count ? -1 : 0, 0, 0, 0, 50, 100});
        put_cyl(h, kMCyl, {-1, 0, 0, 0, 50, 100});
    }
};

TEST(GameTaskPush, RadialCrossingAndRefusals) {
    struct Case {
        const char* what;
        Actor mover;
        u32 state, o_flags, m_flags, obstacle_cylinders;
        u32 result;
        i32 x, z;  // the mover's position after
        i32 mover_offset_x = 0;
    };
    const Case cases[] = {
        {"radial along x", {150, 0, 0, 150, 0, 0}, 0, 0, 0, 1, 1, 150 + 150 * 49 / 151, 0},
        {"radial along z, negative", {0, 0, -150, 0, 0, -150}, 0, 0, 0, 1, 1, 0, -150 - 150 * 49 / 151},
        {"concentric: no radial push", {0, 0, 0, 0, 0, 0}, 0, 0, 0, 1, 1, 0, 0},
        {"exactly touching", {199, 0, 0, 199, 0, 0}, 0, 0, 0, 1, 0, 199, 0},
        {"dy equal to the half-heights", {150, 100, 0, 150, 100, 0}, 0, 0, 0, 1, 0, 150, 0},
        {"mover in state 4", {150, 0, 0, 150, 0, 0}, 4, 0, 0, 1, 0, 150, 0},
        {"obstacle takes no part", {150, 0, 0, 150, 0, 0}, 0, 2, 0, 1, 0, 150, 0},
        {"mover takes no part", {150, 0, 0, 150, 0, 0}, 0, 0, 0x82, 1, 0, 150, 0},
        // Came in from above (stored y outside) across O's x: sent back.
        {"crossing along x", {20, 0, 0, -50, 500, 0}, 0, 0, 0, 1, 1, 20 + (-200 + 20 * 179 / 21), 0},
        {"crossing with concentric cylinders: q = 0", {10, 0, 0, -5, 500, 0}, 0, 0, 0, 1, 1, 10 - 200, 0, -10},
        // Two pairs: the second sees the first push (d = 198, ov = 1, push 0).
        {"two pairs in one call", {150, 0, 0, 150, 0, 0}, 0, 0, 0, 2, 1, 150 + 150 * 49 / 151, 0},
    };
    for (const Case& c : cases) {
        Push p;
        p.cylinders(c.obstacle_cylinders);
        p.actor(kO, {0, 0, 0, 0, 0, 0});
        p.actor(kM, c.mover);
        put_half(p.h, kMOff, static_cast<u32>(c.mover_offset_x));
        put_byte(p.h, kM + 132u, c.state);
        put_byte(p.h, kO, c.o_flags);
        put_byte(p.h, kM, c.m_flags);
        EXPECT_EQ(p.call(kPush, {kO, kM}), c.result) << c.what;
        EXPECT_EQ(static_cast<i32>(p.h.read_word(kM + 52u)), c.x) << c.what;
        EXPECT_EQ(static_cast<i32>(p.h.read_word(kM + 60u)), c.z) << c.what;
        EXPECT_EQ(static_cast<i32>(p.h.read_word(kM + 56u)), c.mover.y) << c.what;
        EXPECT_EQ(p.h.cpu().gpr[SP], GuestHarness::kStackTop) << c.what;
    }
}

}  // namespace
}  // namespace gtasktest
