// The burst and fall family of object routines: the flying object's trail,
// releases, burst and hit test; the three-variant burst with its debris
// vectors, angles and fixed fields; the flying object's burst; the
// flag-gated start and shrink step; the matrix freeze, landing test and
// falling hazard.
#include <algorithm>
#include <array>

#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kFlying = 0x80020004u, kBurst3 = 0x800203A4u, kGated = 0x800209A0u, kShrink = 0x80020A00u;
constexpr u32 kFreeze = 0x80020A68u, kLanding = 0x80020B7Cu, kBurst = 0x80020C7Cu, kHazard = 0x80020EA4u;
constexpr u32 kFnCollide = 0x8001D114u, kFnImpact = 0x8001E7A8u, kFnFlagTest = 0x80048F54u;

// A spawn as the allocator saw it.
struct Spawn {
    u32 type, variant, angle, matrix, vector, scale;
    i32 x, y, z;
    bool operator==(const Spawn&) const = default;
};

struct Fx {
    GuestHarness h;
    u32 s;
    std::vector<Spawn> spawns;
    std::vector<u32> results;  // allocator results to give, in order (then 5)
    std::vector<u32> order;    // callees in order
    std::vector<GuestCall> releases;
    explicit Fx(u32 index = 12) : s(slot_addr(index)) {
        prepare_text(h);
        set_current(h, index);
        put_byte(h, kFreeCount, 30);
        h.stub(kFnAllocate, [this](CPUState& c) {
            const u32 sp = c.gpr[SP];
            const u32 v = h.read_word(sp + 16);
            spawns.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], v, h.read_word(sp + 20) & 0xFF,
                              static_cast<i32>(h.read_word(v)), static_cast<i32>(h.read_word(v + 4)),
                              static_cast<i32>(h.read_word(v + 8))});
            order.push_back(kFnAllocate);
            c.gpr[V0] = spawns.size() <= results.size() ? results[spawns.size() - 1] : 5u;
        });
        h.stub(kFnReleaseKey, [this](CPUState& c) {
            GuestCall g{kFnReleaseKey, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, c.gpr[RA], c.gpr[SP], {}};
            g.stack_args[0] = h.read_word(c.gpr[SP] + 16);
            releases.push_back(g);
            order.push_back(kFnReleaseKey);
        });
        h.stub(kFnFreeSlot, [this](CPUState&) {
            order.push_back(kFnFreeSlot);
            put_byte(h, s + kBeh, 0);
        });
        for (u32 fn : {kFnSound, kFnSpawnStep, kFnSelectEntry, kFnImpact, kFnCollide})
            h.stub(fn, [this, fn](CPUState& c) {
                order.push_back(fn);
                if (fn == kFnSound) {
                    EXPECT_EQ(c.gpr[A3], kLongVec);
                }
            });
    }
    void at(i32 x, i32 y, i32 z) {
        put_half(h, s + kWorld, static_cast<u32>(x));
        put_half(h, s + kWorld + 2, static_cast<u32>(y));
        put_half(h, s + kWorld + 4, static_cast<u32>(z));
    }
    u32 count(u32 fn) const { return static_cast<u32>(std::count(order.begin(), order.end(), fn)); }
};

TEST(GameEnt50Flying, ReleasesBurstAndHit) {
    struct Case {
        i32 x, z;
        u32 box, hit;
        u32 releases, bursts, sounds, tests;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 1},        // not negative
        {-1, 5, 0, 0, 1, 0, 0, 1},       // released, the run goes on
        {5, -1, 0x300, 0, 1, 0, 0, 1},   // 0x300 is not 1: the attack test runs
        {5, 5, 1, 0, 0, 1, 0, 0},        // burst: no attack test
        {5, 5, 0, 1, 1, 0, 2, 1},        // hit: two sounds, then the release
        {-3, -3, 0, 1, 2, 0, 2, 1},      // released twice in one run
    };
    for (const Case& c : cases) {
        Fx f;
        f.at(c.x, 77, c.z);
        put_byte(f.h, f.s + kType, 0x21);
        put_byte(f.h, f.s + kVariant, 0x22);
        put_byte(f.h, f.s + kWait6, 0x23);
        put_byte(f.h, kPlayerActor, 0xA5);
        std::vector<u32> during;
        f.h.stub(kFnBoxTest, [&](CPUState& cpu) {
            EXPECT_EQ(cpu.gpr[A0], kLongVec);
            EXPECT_EQ(cpu.gpr[A1], kShortVec);
            EXPECT_EQ(cpu.gpr[A2], 4u);
            cpu.gpr[V0] = c.box;
        });
        f.h.stub(kFnHitEntities, [&](CPUState& cpu) {
            EXPECT_EQ(cpu.gpr[A0], 10u);
            during.push_back(byte_at(f.h, kPlayerActor));
            cpu.gpr[V0] = c.hit;
        });
        f.h.stub(0x80020C7Cu, [&](CPUState&) { f.order.push_back(0x80020C7Cu); });
        run(f.h, kFlying);
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z << " " << c.box << " " << c.hit);
        EXPECT_EQ(f.order.front(), kFnSpawnStep);
        EXPECT_EQ(f.releases.size(), c.releases);
        for (const GuestCall& g : f.releases) {
            EXPECT_EQ(g.args[0], 7u);
            EXPECT_EQ(g.args[1], 0x21u);
            EXPECT_EQ(g.args[2], 0x22u);
            EXPECT_EQ(g.args[3], 0x23u);
            EXPECT_EQ(g.stack_args[0], 0u);
        }
        EXPECT_EQ(f.count(0x80020C7Cu), c.bursts);
        EXPECT_EQ(f.count(kFnSound), c.sounds);
        EXPECT_EQ(during, std::vector<u32>(c.tests, 0x45u));
        EXPECT_EQ(byte_at(f.h, kPlayerActor), 0xA5u);
        if (c.sounds) {
            EXPECT_EQ(f.order.back(), kFnReleaseKey);
        }
        EXPECT_EQ(f.h.read_word(kLongVec + 4), 77u);
        EXPECT_EQ(half(f.h, kShortVec), 0u);
        EXPECT_EQ(f.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(GameEnt50Burst3, VariantsVectorsAndFields) {
    {  // variant 7 at (1000, -300, 2000), facing -1024; the last debris gets fixed fields
        Fx f;
        f.at(1000, -300, 2000);
        put_byte(f.h, f.s + kArg5, 7);
        put_half(f.h, f.s + kHeading, 0xFC00);
        f.results = {1, 2, 3, 40};
        put_half(f.h, slot_addr(40) + kAccel + 2, 0x1234);
        put_half(f.h, slot_addr(40) + kVelZ, 0x5678);
        run(f.h, kBurst3, {0x101});
        const u32 a = 0xFFFFFC00u;
        const std::vector<Spawn> want = {
            {14, 3, a, 0, kLongVec, 25, 1000, -450, 2000},  {14, 3, a, 0, kLongVec, 30, 820, -300, 2180},
            {14, 3, a, 0, kLongVec, 28, 1160, -150, 1820},  {9, 13, a, 0, kLongVec, 20, 1000, -500, 2000},
        };
        EXPECT_EQ(f.spawns, want);
        EXPECT_EQ(f.count(kFnSound), 2u);
        EXPECT_EQ(f.order.back(), kFnFreeSlot);
        const u32 n = slot_addr(40);
        EXPECT_EQ(byte_at(f.h, n + kBeh), 1u);
        EXPECT_EQ(byte_at(f.h, n + kBeh2), 0u);
        EXPECT_EQ(half(f.h, n + kFlags), 0x4003u);
        EXPECT_EQ(half(f.h, n + kAccel + 2), 0xFFFFu);
        EXPECT_EQ(half(f.h, n + kVelZ), 0x5678u);
        EXPECT_EQ(static_cast<i32>(f.h.read_word(kLongVec + 4)), -500);
    }
    {  // variant 8, facing 0x0F00: a third and two thirds of a turn added
        Fx f;
        put_byte(f.h, f.s + kArg5, 8);
        put_half(f.h, f.s + kHeading, 0x0F00);
        f.results = {1, 2, 3, 41};
        put_half(f.h, slot_addr(41) + kVelZ, 0x5678);
        run(f.h, kBurst3, {1});
        ASSERT_EQ(f.spawns.size(), 4u);
        EXPECT_EQ(f.spawns[0].angle, 0x0F00u);
        EXPECT_EQ(f.spawns[1].angle, 0x1455u);
        EXPECT_EQ(f.spawns[2].angle, 0x19AAu);
        EXPECT_EQ(f.spawns[3].angle, 0x0F00u);
        EXPECT_EQ(f.spawns[2].scale, 16u);
        EXPECT_EQ(f.spawns[3].scale, 20u);
        EXPECT_EQ(half(f.h, slot_addr(41) + kVelY), 0xFFCEu);
        EXPECT_EQ(half(f.h, slot_addr(41) + kVelZ), 0x5678u);
        EXPECT_EQ(f.h.cpu().gpr[S0], 0u);  // restored
    }
    {  // variant 9 at the origin
        Fx f;
        put_byte(f.h, f.s + kArg5, 9);
        run(f.h, kBurst3, {1});
        const std::vector<std::array<i32, 3>> want = {{0, 0, 0}, {-180, 0, 0}, {140, 0, 140}, {140, 0, -140}};
        ASSERT_EQ(f.spawns.size(), 4u);
        for (u32 k = 0; k < 4; ++k) EXPECT_EQ((std::array<i32, 3>{f.spawns[k].x, f.spawns[k].y, f.spawns[k].z}), want[k]);
        EXPECT_EQ(f.spawns[0].variant, 5u);
        EXPECT_EQ(f.spawns[3].scale, 21u);
    }
    struct Case {
        u32 variant, a0, sounds, spawns;
    };
    const Case cases[] = {{6, 1, 0, 0}, {10, 1, 0, 0}, {255, 1, 0, 0}, {7, 0x100, 2, 0}, {7, 1, 2, 4}};
    for (const Case& c : cases) {
        Fx f;
        put_byte(f.h, f.s + kArg5, c.variant);
        f.results = {1, 2, 3, 0xFFFFFFFFu};
        const RunReport r = run(f.h, kBurst3, {c.a0});
        SCOPED_TRACE(testing::Message() << c.variant << " " << c.a0);
        EXPECT_EQ(f.count(kFnSound), c.sounds);
        EXPECT_EQ(f.spawns.size(), c.spawns);
        EXPECT_EQ(f.order.back(), kFnFreeSlot);
        EXPECT_EQ(r.calls.back().ra, 0x80020980u);
        for (u32 i = 0; i < 64; ++i) EXPECT_EQ(half(f.h, slot_addr(i) + kFlags), 0u);  // -1: no fields
    }
}

TEST(GameEnt50Burst, SpawnsFieldsAndRelease) {
    struct Case {
        u32 third;
        u32 fields_at;  // slot receiving the fixed fields, 64 for none
    };
    const Case cases[] = {{61, 61}, {0, 0}, {0xFFFFFFFFu, 64}};
    for (const Case& c : cases) {
        Fx f;
        f.at(100, -50, 300);
        put_half(f.h, f.s + kHeading, 0xFC00);
        put_byte(f.h, f.s + kType, 9);
        put_byte(f.h, f.s + kVariant, 13);
        put_byte(f.h, f.s + kWait6, 4);
        f.results = {63, 62, c.third};
        run(f.h, kBurst);
        SCOPED_TRACE(c.third);
        const std::vector<Spawn> want = {{14, 3, 0xFFFFFC00u, 0, kLongVec, 28, 100, -50, 300},
                                         {14, 3, 0xFFFFFC00u, 0, kLongVec, 25, 100, -50, 300},
                                         {9, 13, 0xFFFFFC00u, 0, kLongVec, 19, 100, -250, 300}};
        EXPECT_EQ(f.spawns, want);
        EXPECT_EQ(f.count(kFnSound), 2u);
        ASSERT_EQ(f.releases.size(), 1u);
        EXPECT_EQ(f.releases[0].args[0], 7u);
        EXPECT_EQ(f.releases[0].args[1], 9u);
        EXPECT_EQ(f.releases[0].args[2], 13u);
        EXPECT_EQ(f.releases[0].args[3], 4u);
        EXPECT_EQ(f.releases[0].stack_args[0], 0u);
        for (u32 i = 0; i < 64; ++i) {
            const bool got = i == c.fields_at;
            EXPECT_EQ(half(f.h, slot_addr(i) + kFlags), got ? 0x4003u : 0u) << i;
            if (got) {
                EXPECT_EQ(byte_at(f.h, slot_addr(i) + kBeh), 1u);
            }
        }
        EXPECT_EQ(static_cast<i32>(f.h.read_word(kLongVec + 4)), -250);
    }
}

TEST(GameEnt50Gated, StartAndShrink) {
    for (u32 flag : {0u, 1u}) {
        Fx f;
        put_byte(f.h, f.s + kBeh, 9);
        f.h.stub(kFnFlagTest, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 0x800C3008u);
            EXPECT_EQ(c.gpr[A1], 0u);
            c.gpr[V0] = flag ? 0x80000000u : 0;
        });
        run(f.h, kGated);
        EXPECT_EQ(byte_at(f.h, f.s + kBeh), flag ? 1u : 9u);
        EXPECT_EQ(f.count(kFnSelectEntry), flag);
        if (!flag) {
            EXPECT_EQ(f.h.cpu().gpr[V0], 0u);
        }
    }
    struct Case {
        u32 scale, calls, out, v0;
    };
    const Case cases[] = {{28, 1, 26, 26}, {28, 14, 0, 0}, {28, 15, 0, 0xFFFFFFFEu}, {1, 1, 255, 0xFFFFFFFFu}, {0, 1, 0, 0xFFFFFFFEu}};
    for (const Case& c : cases) {
        Fx f;
        put_byte(f.h, f.s + kSize, c.scale);
        for (u32 k = 0; k < c.calls; ++k) {
            put_byte(f.h, f.s + kHold, 7);
            run(f.h, kShrink);
        }
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.calls);
        EXPECT_EQ(byte_at(f.h, f.s + kSize), c.out);
        EXPECT_EQ(byte_at(f.h, f.s + kHold), 0u);
        EXPECT_EQ(f.h.cpu().gpr[V0], c.v0);
    }
}

TEST(GameEnt50Fall, FreezeAndLanding) {
    {
        Fx f;
        constexpr u32 kRef = 0x80104000u;
        put_word(f.h, f.s + kSrcMatrix, kRef);
        for (u32 k = 0; k < 8; ++k) put_word(f.h, kRef + 4 * k, 0x11110000u + k);
        f.h.stub(kFnCollide, [&](CPUState& c) {
            EXPECT_EQ(byte_at(f.h, f.s + kBeh), 5u);
            put_byte(f.h, f.s + kBeh, 1);
            c.gpr[V0] = 1;
        });
        run(f.h, kFreeze);
        for (u32 k = 0; k < 8; ++k) EXPECT_EQ(word(f.h, f.s + kMatrix + 4 * k), 0x11110000u + k);
        EXPECT_EQ(byte_at(f.h, f.s + kMatMode), 2u);
        EXPECT_EQ(byte_at(f.h, f.s + kBeh), 1u);
        EXPECT_EQ(f.h.cpu().gpr[V0], 1u);
    }
    struct Case {
        i32 y, vy, origin_y, trans_y;
        bool lands;
        u32 offset_y;
    };
    const Case cases[] = {
        {-10, 10, 0, 0, true, 0},     {-10, 9, 0, 0, false, 0},
        {-10, 10, -300, 100, true, 200}, {32767, 1, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        Fx f;
        f.at(0, c.y, 0);
        put_half(f.h, f.s + kVelY, static_cast<u32>(c.vy));
        put_half(f.h, f.s + kBase + 2, static_cast<u32>(c.origin_y));
        put_word(f.h, f.s + kTrans + 4, static_cast<u32>(c.trans_y));
        put_half(f.h, f.s + kLocal + 2, 0x7777);
        put_byte(f.h, f.s + kBeh, 8);
        put_byte(f.h, f.s + kBeh2, 9);
        for (u32 off : {8u, 10u, 12u, 16u, 20u}) put_half(f.h, f.s + off, 3);
        run(f.h, kLanding);
        SCOPED_TRACE(c.y);
        EXPECT_EQ(byte_at(f.h, f.s + kBeh), c.lands ? 1u : 8u);
        EXPECT_EQ(byte_at(f.h, f.s + kBeh2), c.lands ? 0u : 9u);
        EXPECT_EQ(half(f.h, f.s + kLocal + 2), c.lands ? c.offset_y : 0x7777u);
        for (u32 off : {8u, 10u, 12u, 16u, 18u, 20u}) EXPECT_EQ(half(f.h, f.s + off), c.lands ? 0u : (off == 18 ? static_cast<u32>(c.vy) : 3u));
    }
}

TEST(GameEnt50Fall, Hazard) {
    struct Case {
        u32 count;
        i32 y;
        u32 state, hit;
        u32 out_count;
        bool selects;
        u32 impacts, hits;
        bool flags;
    };
    const Case cases[] = {
        {1, -5000, 1, 1, 4, true, 0, 0, false},
        {0, -5000, 1, 1, 255, false, 0, 0, false},
        {5, -2401, 1, 1, 4, false, 0, 0, false},
        {5, -2400, 1, 1, 4, false, 1, 1, false},
        {5, 0, 2, 1, 4, false, 1, 0, true},
        {5, 0, 1, 1, 4, false, 2, 1, true},
        {5, -100, 1, 0, 4, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        Fx f;
        f.at(123, c.y, -456);
        put_byte(f.h, f.s + kArg4, c.count);
        put_half(f.h, f.s + kFlags, 0x0010);
        constexpr u32 kFrames = 0x80100000u;
        put_word(f.h, f.s + kSeqFirst, kFrames);
        put_word(f.h, f.s + kFrameFirst, kFrames + 0x100);
        const u8 entry7[4] = {3, 9, 0, 0};
        f.h.write_ram(kFrames + 28, entry7, 4);
        put_byte(f.h, 0x800C51A8u, c.state);
        f.h.stub(kFnHitPoint, [&](CPUState& cpu) {
            f.order.push_back(kFnHitPoint);
            EXPECT_EQ(cpu.gpr[A0], 900u);
            EXPECT_EQ(cpu.gpr[A1], 123u);
            EXPECT_EQ(cpu.gpr[A2], static_cast<u32>(-456));
            cpu.gpr[V0] = c.hit;
        });
        run(f.h, kHazard);
        SCOPED_TRACE(testing::Message() << c.count << " " << c.y << " " << c.state);
        EXPECT_EQ(byte_at(f.h, f.s + kArg4), c.out_count == 4 && c.count != 1 ? (c.count - 1) & 0xFF : c.out_count);
        EXPECT_EQ(word(f.h, f.s + kSeqCur), c.selects ? kFrames + 28 : 0u);
        if (c.selects) {
            EXPECT_EQ(byte_at(f.h, f.s + kStep), 3u);
            EXPECT_EQ(byte_at(f.h, f.s + kHold), 9u);
            EXPECT_EQ(word(f.h, f.s + kFrameCur), kFrames + 0x100 + 12);
        }
        EXPECT_EQ(f.count(kFnImpact), c.impacts);
        EXPECT_EQ(f.count(kFnHitPoint), c.hits);
        EXPECT_EQ(half(f.h, f.s + kFlags), c.flags ? 0x4017u : 0x0010u);
    }
}

}  // namespace
}  // namespace gent50test
