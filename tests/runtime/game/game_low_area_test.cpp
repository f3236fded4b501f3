// The area tests of the hit pass and their helpers, and the hit routines
// that end in the entity type's routine, run through the dispatcher.
#include <gmock/gmock.h>

#include <array>

#include "game_low_fixture.h"

namespace gamelowtest {
namespace {

// ---------------------------------------------------------------------------
// Cross products and intercepts
// ---------------------------------------------------------------------------

TEST(VectorHelpers, CrossProducts) {
    struct Case {
        u32 fn, a0, a1, a2, a3, v0;
    };
    for (const Case c : {Case{kCross, 3, 4, 5, 6, static_cast<u32>(-2)}, Case{kCrossSum, 3, 4, 5, 6, 38},
                         Case{kCross, 0x10000, 0, 0, 0x10000, 0}, Case{kCross, static_cast<u32>(-3), 1, 2, 5, static_cast<u32>(-17)}}) {
        GuestHarness h;
        prepare(h);
        const RunReport r = h.call(c.fn, {c.a0, c.a1, c.a2, c.a3});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], c.v0);
    }
}

TEST(VectorHelpers, Intercepts) {
    struct Case {
        u32 fn;
        i32 px, pz;
        u32 a0;
        i32 v0;
        i32 px_after, pz_after;
    };
    for (const Case c : {Case{kInterceptX, 7, 2, static_cast<u32>(-1), -3, 7, 2},
                         Case{kInterceptX, 7, 2, 0x00012345u, 7 * 0x2345 / 2, 7, 2},
                         Case{kInterceptX, 7, 2, 0xFFFFu, -3, 7, 2},
                         Case{kInterceptX, 9, 0, 5, 45, 9, 1},
                         Case{kInterceptZ, 2, 7, static_cast<u32>(-1), -3, 2, 7},
                         Case{kInterceptZ, 0, 9, 5, 45, 1, 9}}) {
        GuestHarness h;
        prepare(h);
        put16(h, kSpShort, static_cast<u32>(c.px));
        put16(h, kSpShort + 4, static_cast<u32>(c.pz));
        const RunReport r = h.call(c.fn, {c.a0});
        expect_returned(r);
        EXPECT_EQ(static_cast<i32>(h.cpu().gpr[V0]), c.v0);
        EXPECT_EQ(shalf(h, kSpShort), c.px_after);
        EXPECT_EQ(shalf(h, kSpShort + 4), c.pz_after);
    }
}

// ---------------------------------------------------------------------------
// Strip test
// ---------------------------------------------------------------------------

constexpr u32 kCornerA = 0x80100000u, kCornerB = 0x80100008u;
constexpr i32 kW = 300;

struct Strip {
    GuestHarness h;
    Strip() {
        prepare(h);
        put_actor(h, kPlayer, 0, 0, 1000, -1000);
        put16(h, kSpShort, 650);
        put16(h, kSpShort + 4, 0);
        put16(h, kCornerA, 50);
        put16(h, kCornerA + 4, kW);
        put16(h, kCornerB, 50);
        put16(h, kCornerB + 4, static_cast<u32>(-kW));
        h.write_word(kSpBest, 0x7FFFFFFFu);
    }
    u32 test(i32 dx, i32 dz) {
        put_actor(h, entity(3), 0x40, 2, 1000 + dx, -1000 + dz);
        const RunReport r = h.call(kStrip, {kCornerA, kCornerB, entity(3)});
        EXPECT_EQ(r.stop, Stop::Returned);
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return h.cpu().gpr[V0];
    }
};

TEST(StripTest, SidesFarLineAndNearest) {
    struct Case {
        i32 dx, dz;
        u32 v0;
    };
    for (const Case c : {Case{649, 0, 0}, Case{650, 0, 1}, Case{5000, 0, 1}, Case{700, kW + 1, 0},
                         Case{700, kW, 1}, Case{700, -kW, 1}, Case{700, -kW - 1, 0}, Case{0, 0, 0}}) {
        Strip s;
        EXPECT_EQ(s.test(c.dx, c.dz), c.v0) << c.dx << "," << c.dz;
        EXPECT_EQ(s.h.read_word(kSpBest), c.v0 ? distance(c.dx, c.dz) : 0x7FFFFFFFu);
    }
}

TEST(StripTest, BestDistanceIsStrict) {
    Strip s;
    s.h.write_word(kSpBest, 1000);
    EXPECT_EQ(s.test(1000, 0), 0u);
    EXPECT_EQ(s.h.read_word(kSpBest), 1000u);
    EXPECT_EQ(s.test(999, 0), 1u);
    EXPECT_EQ(s.h.read_word(kSpBest), 999u);
    EXPECT_EQ(s.test(2000, 0), 0u);
    EXPECT_EQ(s.h.read_word(kSpBest), 999u);
}

// ---------------------------------------------------------------------------
// Forward band reach test
// ---------------------------------------------------------------------------

constexpr u32 kShapeRecord = 0x80100100u;

struct Band {
    GuestHarness h;
    std::vector<std::array<i32, 4>> pairs;  // A.x, A.z, B.x, B.z per strip call
    std::vector<u32> strip_results;

    explicit Band(u32 type, u32 player_flags = 0, u32 kind = 0, u32 facing = 0) {
        prepare(h);
        turn_stub(h);
        h.stub(kStrip, [this](CPUState& c) {
            pairs.push_back({shalf(h, c.gpr[A0]), shalf(h, c.gpr[A0] + 4), shalf(h, c.gpr[A1]), shalf(h, c.gpr[A1] + 4)});
            c.gpr[V0] = pairs.size() <= strip_results.size() ? strip_results[pairs.size() - 1] : 0;
        });
        put_actor(h, kPlayer, player_flags, 0, 0, 0);
        put16(h, kPlayer + kFacing, facing);
        put_actor(h, entity(2), 0x40, type, 0, 0);
        h.write_word(entity(2) + kShape, kShapeRecord);
        put16(h, kShapeRecord + 10, 100);
        h.write_word(kSpKind, kind);
    }
    RunReport run(u32 reach) { return h.call(kBand, {reach, entity(2)}); }
};

TEST(BandTest, CornersByTypeAndFlags) {
    struct Case {
        u32 type, flags;
        i32 x1, half2;
    };
    for (const Case c : {Case{2, 0, 50, 100 + 1500}, Case{4, 0x20, 0, 100 + 500}, Case{8, 0, 50, 100 + 3500}}) {
        Band b(c.type, c.flags);
        b.strip_results = {0, 0};
        const RunReport r = b.run(1500);
        expect_returned(r);
        EXPECT_EQ(b.h.cpu().gpr[V0], 0u);
        EXPECT_EQ(calls_to(r, kTurn), 5u);
        ASSERT_EQ(b.pairs.size(), 2u);
        EXPECT_EQ(b.pairs[0], (std::array<i32, 4>{c.x1, 300, c.x1, -300}));
        EXPECT_EQ(b.pairs[1], (std::array<i32, 4>{650, c.half2, 650, -c.half2}));
        // The tip point D is left in the short vector.
        EXPECT_EQ(shalf(b.h, kSpShort), 650);
        EXPECT_EQ(shalf(b.h, kSpShort + 4), 0);
    }
}

TEST(BandTest, ResultIsZeroOrOne) {
    struct Case {
        std::vector<u32> results;
        u32 v0;
        size_t strip_calls;
    };
    for (const Case& c : {Case{{1, 0}, 1, 1}, Case{{0, 5}, 1, 2}, Case{{0, 0}, 0, 2}}) {
        Band b(2);
        b.strip_results = c.results;
        const RunReport r = b.run(1000);
        expect_returned(r);
        EXPECT_EQ(b.h.cpu().gpr[V0], c.v0);
        EXPECT_EQ(b.pairs.size(), c.strip_calls);
    }
}

// Types 0, 1 and 17 are out of reach while the player's bit 0x80 is set,
// except for attack kind 2.
TEST(BandTest, GuardedTypes) {
    struct Case {
        u32 type, flags, kind;
        bool guarded;
    };
    for (const Case c : {Case{0, 0x80, 0, true}, Case{1, 0x80, 3, true}, Case{17, 0xA0, 1, true},
                         Case{17, 0x80, 2, false}, Case{0, 0x40, 0, false}, Case{3, 0x80, 0, false}}) {
        Band b(c.type, c.flags, c.kind, 1024);
        b.strip_results = {1};
        const RunReport r = b.run(1000);
        expect_returned(r);
        EXPECT_EQ(b.h.cpu().gpr[V0], c.guarded ? 0u : 1u) << c.type;
        EXPECT_EQ(r.calls.size(), c.guarded ? 0u : 6u);
        if (!c.guarded) {
            EXPECT_EQ(r.calls[0].args[0], 1024u);
            EXPECT_EQ(r.calls[0].args[1], kSpShort);
            EXPECT_EQ(r.calls[4].args[2], kSpShort);
        }
    }
}

// ---------------------------------------------------------------------------
// Hit routines ending in the type routine
// ---------------------------------------------------------------------------

constexpr u32 kTypeRoutine = 0x80090040u;
constexpr u32 kPartBlock = 0x80120000u;

struct React {
    GuestHarness h;
    u32 type_calls = 0;
    explicit React(u32 effect) {
        prepare(h);
        h.write_word(kSpType, 6);
        h.write_word(kTypeRoutines + 24u, kTypeRoutine);
        h.write_word(kSpEffect, effect);
        h.write_word(kSpSub, 4);
        h.stub(kTypeRoutine, [this](CPUState& c) {
            ++type_calls;
            // The type routine may change the effect words.
            if (h.read_word(kSpEffect) == 9u) h.write_word(kSpEffect, 5);
            c.gpr[V0] = 0x55;
        });
        h.stub(kSoundAt);
        h.stub(kSpawn, [](CPUState& c) { c.gpr[V0] = 0x77; });
        h.write_word(kPlayer + kParts, kPartBlock);
        const i16 offsets[6] = {1, 2, 3, -4, 5, -6};
        h.write_ram(kOffsetTable, offsets, sizeof offsets);
    }
};

TEST(HitRoutines, SoundTypeRoutineAndEffect) {
    for (const u32 player_type : {0u, 1u}) {
        React t(9);
        put8(t.h, kPlayer + kType, player_type);
        const RunReport r = t.h.call(kHitSoundEffect, {entity(1)});
        expect_returned(r);
        ASSERT_EQ(targets(r), (std::vector<u32>{kSoundAt, kTypeRoutine, kSpawn}));
        EXPECT_EQ(r.calls[0].args[0], 1u);
        EXPECT_EQ(r.calls[0].args[1], 1u);
        EXPECT_EQ(r.calls[0].args[3], kPlayer + kX);
        EXPECT_EQ(r.calls[1].args[0], entity(1));
        const GuestCall& s = r.calls[2];
        EXPECT_EQ(s.args[0], 5u);
        EXPECT_EQ(s.args[1], 4u);
        EXPECT_EQ(s.args[2], 0u);
        EXPECT_EQ(s.args[3], kPartBlock + 1804u);
        EXPECT_EQ(s.stack_args[0], kSpOffset);
        EXPECT_EQ(s.stack_args[1], 0u);
        EXPECT_EQ(t.h.cpu().gpr[V0], 0x77u);
        const i32 want[2][3] = {{1, 2, 3}, {-4, 5, -6}};
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<i32>(t.h.read_word(kSpOffset + 4 * i)), want[player_type][i]);
    }
    React t(1);
    const RunReport r = t.h.call(kHitSoundEffect, {entity(1)});
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kSoundAt, kTypeRoutine}));
    EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
}

TEST(HitRoutines, TypeRoutineOnly) {
    React t(0);
    const RunReport r = t.h.call(kHitTypeOnly, {entity(1)});
    expect_returned(r);
    EXPECT_EQ(targets(r), (std::vector<u32>{kTypeRoutine}));
    EXPECT_EQ(r.calls[0].args[0], entity(1));
    EXPECT_EQ(t.h.cpu().gpr[V0], 0x55u);
}

TEST(HitRoutines, DistantHitOfKindTwo) {
    struct Case {
        u32 kind, best;
        bool weakened;
    };
    for (const Case c : {Case{2, 9000, false}, Case{2, 9001, true}, Case{3, 9001, false}, Case{2, 0x80000000u, false}}) {
        React t(0);
        put_actor(t.h, entity(1), 0x40, 6, 0, 0, -4);
        put8(t.h, entity(1) + kHitByte, 0x1B);
        t.h.write_word(kSpKind, c.kind);
        t.h.write_word(kSpBest, c.best);
        const RunReport r = t.h.call(kHitFar, {entity(1)});
        expect_returned(r);
        EXPECT_EQ(t.type_calls, 1u);
        EXPECT_EQ(shalf(t.h, entity(1) + kHitValue), c.weakened ? 6 : -4);
        EXPECT_EQ(byte(t.h, entity(1) + kHitByte), c.weakened ? 0x1Au : 0x1Bu);
    }
}

}  // namespace
}  // namespace gamelowtest

namespace gamelowtest {
namespace {

// ---------------------------------------------------------------------------
// Point reach tests
// ---------------------------------------------------------------------------

constexpr u32 kPointModel = 0x80014178u, kPointScratch = 0x80014440u;
constexpr u32 kCompose = 0x80067C68u, kViewMatrix = 0x800B8B18u;
constexpr u32 kPlayerParts = 0x80130000u;

// The composed point H lies at (hx, hz); the candidate at (hx + dx, hz + dz).
struct Point {
    GuestHarness h;
    Point(u32 type, i32 y, u32 player_flags, i32 dx, i32 dz, u32 radius = 100) {
        prepare(h);
        put_actor(h, kPlayer, player_flags, 0, 0, 0);
        h.write_word(kPlayer + kParts, kPlayerParts);
        put_actor(h, entity(3), 0x40, type, 2000 + dx, 3000 + dz);
        h.write_word(entity(3) + 56, static_cast<u32>(y));
        h.write_word(entity(3) + kShape, kShapeRecord);
        put16(h, kShapeRecord + 10, radius);
        h.write_word(kSpBest, 0x7FFFFFFFu);
        // The composition: C's translation = the test's point H.
        h.stub(kCompose, [this](CPUState& c) {
            h.write_word(c.gpr[A2] + 20, 2000);
            h.write_word(c.gpr[A2] + 24, 0);
            h.write_word(c.gpr[A2] + 28, 3000);
        });
    }
};

TEST(PointReach, ModelPointTypeRules) {
    struct Case {
        u32 type;
        i32 y;
        u32 flags;
        i32 dx;
        u32 v0;
        u32 radius_word;
    };
    // Reach 1000 + radius 100 = 1100 unless a type rule changes it.
    for (const Case c : {Case{2, 0, 0, 1099, 1, 1100}, Case{2, 0, 0, 1100, 0, 1100},
                         Case{0, 0, 0x80, 10, 0, 1100}, Case{17, 0, 0x40, 10, 1, 1100},
                         Case{2, -399, 0x40, 10, 0, 1100}, Case{2, -400, 0x40, 10, 1, 1100},
                         Case{3, -5000, 0x40, 10, 0, 1100}, Case{4, 0, 0, 299, 1, 300},
                         Case{4, 0, 0, 300, 0, 300}, Case{8, 0, 0, 3099, 1, 3100},
                         Case{7, -4801, 0, 10, 0, 1100}, Case{7, -4800, 0, 1199, 1, 1200},
                         Case{9, -4801, 0, 10, 0, 1100}, Case{10, 0, 0, 1199, 1, 1200}}) {
        Point p(c.type, c.y, c.flags, c.dx, 0);
        const RunReport r = p.h.call(kPointModel, {1000, entity(3)});
        expect_returned(r);
        EXPECT_EQ(p.h.cpu().gpr[V0], c.v0) << c.type << " " << c.y << " " << c.dx;
        EXPECT_EQ(p.h.read_word(kSpCounter), c.radius_word) << c.type;
        EXPECT_EQ(p.h.read_word(kSpBest), c.v0 ? static_cast<u32>(c.dx) : 0x7FFFFFFFu);
        // A refusal by a type rule draws no square root.
        if (!c.v0 && c.dx == 10) { EXPECT_EQ(calls_to(r, kIsqrt), 0u); }
    }
}

// The scratchpad matrix: the view rotation with offset entry k (player type
// bit 0) as its translation; the composition gets the part matrix 1804 in.
TEST(PointReach, ModelPointMatrixSetUp) {
    for (const u32 player_type : {2u, 3u}) {
        Point p(5, 0, 0, 10, 0);
        put8(p.h, kPlayer + kType, player_type);
        const i16 offsets[6] = {11, -12, 13, 21, 22, -23};
        p.h.write_ram(kOffsetTable, offsets, sizeof offsets);
        for (u32 i = 0; i < 8; ++i) p.h.write_word(kViewMatrix + 4 * i, 0x01010101u * (i + 1));
        const RunReport r = p.h.call(kPointModel, {1000, entity(3)});
        expect_returned(r);
        ASSERT_EQ(r.calls[0].target, kCompose);
        EXPECT_EQ(r.calls[0].args[0], kPlayerParts + 1804u);
        EXPECT_EQ(r.calls[0].args[1], 0x1F8003E0u);
        for (u32 i = 0; i < 5; ++i) EXPECT_EQ(p.h.read_word(0x1F8003E0u + 4 * i), 0x01010101u * (i + 1));
        const i32 k = player_type & 1;
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<i32>(p.h.read_word(0x1F8003F4u + 4 * i)), offsets[3 * k + i]);
    }
}

TEST(PointReach, ScratchPoint) {
    struct Case {
        u32 type;
        i32 dz;
        u32 best;
        u32 v0;
        u32 radius_word;
    };
    for (const Case c : {Case{2, 1099, 0x7FFFFFFF, 1, 1100}, Case{2, 1100, 0x7FFFFFFF, 0, 1100},
                         Case{4, 99, 0x7FFFFFFF, 1, 100}, Case{4, 100, 0x7FFFFFFF, 0, 100},
                         Case{2, 500, 500, 0, 1100}, Case{2, 499, 500, 1, 1100}}) {
        Point p(c.type, -9000, 0xE0, 0, c.dz);
        p.h.write_word(kSpBest, c.best);
        p.h.write_word(kSpOffset, 2000);
        p.h.write_word(kSpOffset + 8, 3000);
        const RunReport r = p.h.call(kPointScratch, {1000, entity(3)});
        expect_returned(r);
        EXPECT_EQ(p.h.cpu().gpr[V0], c.v0);
        EXPECT_EQ(p.h.read_word(kSpCounter), c.radius_word);
        EXPECT_EQ(p.h.read_word(kSpBest), c.v0 ? static_cast<u32>(c.dz) : c.best);
    }
    // A negative radius is a huge unsigned one: every distance is in reach.
    Point p(4, 0, 0, 0, 40000, 0);
    const RunReport r = p.h.call(kPointScratch, {500, entity(3)});
    expect_returned(r);
    EXPECT_EQ(p.h.read_word(kSpCounter), static_cast<u32>(-500));
    EXPECT_EQ(p.h.cpu().gpr[V0], 1u);
}

}  // namespace
}  // namespace gamelowtest
