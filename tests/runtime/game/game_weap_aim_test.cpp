// The aim step of one model part and its rotation of the part's world
// matrix, with recording stand-ins for the heading, square root,
// arctangent and matrix routines: disabled aiming, the swing's set-up and
// end, preset turns to the limits, a swing arrival, the tilt toward a
// point with and without a horizontal distance, and the matrix step.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kAim = 0x80042110u, kApply = 0x800425BCu;
constexpr u32 kHeading = 0x8002C73Cu, kIsqrt = 0x8006BD74u, kAtan = 0x8006BC10u;
constexpr u32 kRotYZ = 0x8006D4C4u, kMatMulRight = 0x8006C4E4u;
constexpr u32 kActor = 0x800C52A4u, kParts = 0x80150000u;
constexpr u32 kPart = kParts + 2 * 124;  // the aimed part 2

struct Aim {
    GuestHarness h;
    u32 heading = 0, root = 0, atan = 0;
    Aim() {
        prepare(h);
        h.write_word(0x800CAB14u, kActor);
        h.write_word(kActor + 152, kParts);
        put8(h, kActor + 221, 2);
        put8(h, kActor + 217, 10);
        put8(h, kActor + 218, 8);
        h.stub(kHeading, [this](CPUState& c) { c.gpr[V0] = heading; });
        h.stub(kIsqrt, [this](CPUState& c) { c.gpr[V0] = root; });
        h.stub(kAtan, [this](CPUState& c) { c.gpr[V0] = atan; });
        h.stub(kRotYZ);
        h.stub(kMatMulRight);
    }
    RunReport call(u32 fn) {
        const RunReport r = h.call(fn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    u32 flags() const { return byte(h, kActor + 216); }
    u32 turn() const { return half(h, kPart + 118); }
    u32 tilt() const { return half(h, kPart + 120); }
};

TEST(PartAim, DisabledAndSwingSetUp) {
    Aim t;
    put8(t.h, kActor + 216, 0x40 | 0x80 | 0x01);
    t.h.write_word(kActor + 212, 3);
    RunReport r = t.call(kAim);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(t.h.read_word(kActor + 212), 3u);
    EXPECT_EQ(t.flags(), 0xC1u);

    // A fresh swing of count 0 ends in the same call.
    put8(t.h, kActor + 216, 0x10 | 0x40 | 0x01 | 0x0C);
    t.h.write_word(kActor + 212, 0);
    r = t.call(kAim);
    EXPECT_EQ(t.h.read_word(kActor + 212), 0x10000u);
    EXPECT_EQ(t.flags(), 0x1Cu);
}

TEST(PartAim, PresetTurnsToTheLimitsAndSwingArrival) {
    struct Case {
        const char* what;
        u32 flags, target, start, after;
    };
    const Case cases[] = {
        {"past +712 stores 712", 0x31, 900, 705, 712},
        {"past -712 stores 3384", 0x31, static_cast<u32>(-900), static_cast<u32>(-705) & 0xFFFF, 3384},
        {"target 0 from 2048 decreases", 0x30, 0, 2048, 2038},
        {"half a turn away decreases", 0x31, 2048 + 100, 100, 90},
        {"a snap outside the limit is refused", 0x31, 800, 795, 795},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aim t;
        put8(t.h, kActor + 216, c.flags);
        t.h.write_word(kActor + 204, c.target);
        put16(t.h, kPart + 118, c.start);
        const RunReport r = t.call(kAim);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(t.turn(), c.after);
    }
    // A swing arrival flips the target and counts down.
    Aim t;
    put8(t.h, kActor + 216, 0x10 | 0x20 | 0x40 | 0x01);
    t.h.write_word(kActor + 204, 100);
    t.h.write_word(kActor + 212, 0x10002);
    put16(t.h, kPart + 118, 95);
    t.call(kAim);
    EXPECT_EQ(t.turn(), 100u);
    EXPECT_EQ(t.h.read_word(kActor + 204), 3996u);
    EXPECT_EQ(t.h.read_word(kActor + 212), 0x10001u);
}

TEST(PartAim, TowardAPoint) {
    Aim t;
    put8(t.h, kActor + 216, 0x10 | 0x01 | 0x02);
    put16(t.h, kActor + 116, 1000);
    t.h.write_word(kActor + 204, 300);
    t.h.write_word(kActor + 208, 50);
    t.h.write_word(kActor + 212, 400);
    t.h.write_word(kPart + 88, 0);
    t.h.write_word(kPart + 92, 10);
    t.h.write_word(kPart + 96, 0);
    t.heading = 1300;
    t.root = 0x10000 + 500;
    t.atan = 100;
    RunReport r = t.call(kAim);
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kHeading, kIsqrt, kAtan}));
    EXPECT_EQ(r.calls[0].args[0], 300u);
    EXPECT_EQ(r.calls[0].args[1], 400u);
    EXPECT_EQ(r.calls[1].args[0], 300u * 300u + 400u * 400u);
    EXPECT_EQ(r.calls[2].args[0], 40u * 4096u / 500u);
    EXPECT_EQ(t.turn(), 10u);  // toward 300 by the step 10
    EXPECT_EQ(t.tilt(), 8u);   // toward 100 by the step 8

    // No horizontal distance: a quarter turn without the arctangent.
    t.root = 0x20000;
    r = t.call(kAim);
    EXPECT_TRUE(calls_to(r, kAtan).empty());
    EXPECT_EQ(t.tilt(), 0u);  // toward 3072: one step down from 8
}

TEST(PartAim, RotationOfThePartMatrix) {
    Aim t;
    put8(t.h, kActor + 216, 0);
    put16(t.h, kPart + 118, 300);
    RunReport r = t.call(kApply);
    EXPECT_TRUE(r.calls.empty());
    for (u32 i = 0; i < 8; ++i) t.h.write_word(0x800B8B18u + 4 * i, i == 0 || i == 4 ? 4096u : 0u);
    t.h.write_word(0x1F8003F4u, 0x1234u);
    put8(t.h, kActor + 216, 0x04);
    put16(t.h, kPart + 120, 0xFF00);
    r = t.call(kApply);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kRotYZ);
    EXPECT_EQ(r.calls[0].args[0], 0x1F8003C8u);
    EXPECT_EQ(r.calls[0].args[1], 0x1F8003E0u);
    EXPECT_EQ(r.calls[1].target, kMatMulRight);
    EXPECT_EQ(r.calls[1].args[0], kPart + 68);
    EXPECT_EQ(r.calls[1].args[1], 0x1F8003E0u);
    EXPECT_EQ(r.calls[1].args[2], kPart + 68);
    EXPECT_EQ(half(t.h, 0x1F8003C8u), 0u);
    EXPECT_EQ(half(t.h, 0x1F8003CAu), 300u);
    EXPECT_EQ(half(t.h, 0x1F8003CCu), 0xFF00u);
    EXPECT_EQ(t.h.read_word(0x1F8003E0u), 4096u);
    EXPECT_EQ(t.h.read_word(0x1F8003F4u), 0u);
}

}  // namespace
}  // namespace grenttest
