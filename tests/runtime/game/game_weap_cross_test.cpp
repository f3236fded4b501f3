// The viewpoint-crossing effect spawner with recording stand-ins for the
// arctangent, rotations, cross products, normalisation, random numbers and
// the object allocator: items 6 and above, a failed crossing, one object
// for an ordinary item and four for item 3 with their scatter, and the
// yaw without an arctangent.
#include <gmock/gmock.h>

#include <vector>

#include "game_rent_fixture.h"

namespace grenttest {
namespace {

constexpr u32 kCross = 0x80042AECu;
constexpr u32 kAtan = 0x8006BC10u, kRotY = 0x8006D754u, kRotShort = 0x8006CB54u, kRotLong = 0x8006CB04u;
constexpr u32 kCrossP = 0x8006CFE0u, kNormalise = 0x8006BEA4u, kRandom = 0x8005FD28u, kAlloc = 0x8002202Cu;
constexpr u32 kPlayer = 0x800C5124u, kBlock = 0x80110000u;

struct Cross {
    GuestHarness h;
    bool passes = true;
    u32 draws = 0;
    std::vector<std::vector<u32>> objects;
    Cross() {
        prepare(h);
        h.write_word(0x800CAB10u, kBlock);
        put8(h, 0x800C8662u, 1);
        const u32 rec = kBlock + 148 + 44;
        const i32 ef[6] = {1000, -500, 2000, 1000, -500, 6000};  // E, then F straight ahead in z
        for (u32 i = 0; i < 6; ++i) h.write_word(rec + 8 + 4 * i, static_cast<u32>(ef[i]));
        h.write_word(kPlayer + 152, 0x80150000u);
        h.write_word(0x801FEC10u, 0x800B8B18u);
        for (const u32 fn : {kAtan, kRotY, kRotShort, kRotLong}) h.stub(fn);
        u32 n = 0;
        h.stub(kCrossP, [this, n](CPUState& c) mutable {
            const i32 v[2][3] = {{-5, -1, -7}, {5, passes ? 0 : -1, 7}};
            for (u32 i = 0; i < 3; ++i) h.write_word(c.gpr[A2] + 4 * i, static_cast<u32>(v[n & 1][i]));
            ++n;
        });
        h.stub(kNormalise, [this](CPUState& c) {
            const i32 d[3] = {0, 0, 4096};
            for (u32 i = 0; i < 3; ++i) h.write_word(c.gpr[A1] + 4 * i, static_cast<u32>(d[i]));
        });
        h.stub(kRandom, [this](CPUState& c) { c.gpr[V0] = (draws++ % 2) ? 0x1FFu : 0x100u; });
        h.stub(kAlloc, [this](CPUState& c) {
            std::vector<u32> o = {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]};
            const u32 pos = h.read_word(c.gpr[SP] + 16);
            o.push_back(pos);
            o.push_back(h.read_word(c.gpr[SP] + 20));
            for (u32 i = 0; i < 3; ++i) o.push_back(h.read_word(pos + 4 * i));
            objects.push_back(o);
        });
    }
    u32 call() {
        const RunReport r = h.call(kCross);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        last = r;
        return h.cpu().gpr[V0];
    }
    RunReport last;
};

TEST(ViewpointCrossing, ItemsAndTest) {
    {
        Cross t;
        put8(t.h, kPlayer + 2, 6);
        EXPECT_EQ(t.call(), 0u);
        EXPECT_TRUE(t.last.calls.empty());
    }
    {
        Cross t;
        put8(t.h, kPlayer + 2, 1);
        t.passes = false;
        t.h.write_word(0x1F8003D0u, 0xABCDu);
        EXPECT_EQ(t.call(), 0u);
        EXPECT_EQ(t.draws, 0u);
        EXPECT_EQ(t.h.read_word(0x1F8003D0u), 0xABCDu);
        // dx = 0, dz > 0: yaw 3072 without the arctangent.
        EXPECT_TRUE(calls_to(t.last, kAtan).empty());
        EXPECT_EQ(t.h.read_word(0x1F80001Cu), 3072u);
        EXPECT_EQ(calls_to(t.last, kRotY)[0].args[0], 4096u);
        EXPECT_EQ(half(t.h, 0x1F8003C8u), 0u);  // the axis (400w, 1000, 0) last written
        EXPECT_EQ(half(t.h, 0x1F8003CAu), 1000u);
    }
}

TEST(ViewpointCrossing, ObjectsInFrontOfTheEye) {
    Cross t;
    put8(t.h, kPlayer + 2, 1);
    EXPECT_EQ(t.call(), 1u);
    EXPECT_EQ(t.draws, 3u);
    ASSERT_EQ(t.objects.size(), 1u);
    // x: 1000 + 0 + 128 - 0; y: -500 + 0 + 128 - 255; z: 2000 + 512 + 128 - 0.
    EXPECT_EQ(t.objects[0], (std::vector<u32>{5, 18, 0, 0x800B8B18u, 0x1F8003D0u, 0, 1128u,
                                              static_cast<u32>(-627), 2640u}));
}

TEST(ViewpointCrossing, FourObjectsForItem3) {
    Cross u;
    put8(u.h, kPlayer + 2, 3);
    EXPECT_EQ(u.call(), 1u);
    EXPECT_EQ(u.draws, 12u);
    ASSERT_EQ(u.objects.size(), 4u);
    // Each further axis moves by 256 - (r & 511): +0 for 0x100, -255 for 0x1FF.
    EXPECT_EQ(u.objects[1][6], u.objects[0][6] - 255u);
    EXPECT_EQ(u.objects[1][7], u.objects[0][7]);
    EXPECT_EQ(u.objects[1][8], u.objects[0][8] - 255u);
    EXPECT_EQ(u.objects[3][6], u.objects[2][6] - 255u);
    EXPECT_EQ(half(u.h, 0x1F8003C8u), 400u);
}

}  // namespace
}  // namespace grenttest
