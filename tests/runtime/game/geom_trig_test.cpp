// The geometry unit's sine, cosine and arctangent over the game's tables,
// its start-up and the unreached divide before it, run through the
// dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kSine = 0x8006BAA4u, kSineReader = 0x8006BAE0u, kCosine = 0x8006BB70u, kAtan = 0x8006BC10u;
constexpr u32 kStartUp = 0x8006BCECu, kDivideStub = 0x8006BCE4u, kPatch = 0x80077F50u;

i32 entry(int i) { return table_sin(i); }

// What the table reader gives for a in 0..4095 (boundaries in the lower row).
i32 expected_sine(u32 a) {
    if (a <= 1024) return entry(a);
    if (a <= 2048) return entry(2048 - a);
    if (a <= 3072) return -entry(a - 2048);
    return -entry(4096 - a);
}
i32 expected_cosine(u32 a) {
    if (a <= 1024) return entry(1024 - a);
    if (a <= 2048) return -entry(a - 1024);
    if (a <= 3072) return -entry(3072 - a);
    return entry(a - 3072);
}

i32 call1(GuestHarness& h, u32 fn, u32 arg) {
    RunReport r = h.call(fn, {arg});
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << arg;
    return static_cast<i32>(h.cpu().gpr[V0]);
}

TEST(GeomTrig, SineAndCosineOverEveryAngle) {
    GuestHarness h;
    prepare(h);
    for (u32 a = 0; a < 4096; ++a) {
        const i32 s = call1(h, kSine, a), c = call1(h, kCosine, a);
        ASSERT_EQ(s, expected_sine(a)) << a;
        ASSERT_EQ(c, expected_cosine(a)) << a;
        ASSERT_LE(std::abs(s - 4096.0 * std::sin(2 * kPi * a / 4096.0)), 1.0) << a;
        ASSERT_LE(std::abs(c - 4096.0 * std::cos(2 * kPi * a / 4096.0)), 1.0) << a;
        // A negative angle reads its magnitude: the sine is negated, the
        // cosine equal.
        ASSERT_EQ(call1(h, kSine, 0u - a), -expected_sine(a)) << a;
        ASSERT_EQ(call1(h, kCosine, 0u - a), expected_cosine(a)) << a;
    }
    EXPECT_EQ(h.cpu().gpr[A0], 4095u);  // the cosine leaves the masked magnitude
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GeomTrig, BoundaryAnglesAndWholeTurns) {
    GuestHarness h;
    prepare(h);
    struct Case {
        u32 angle;
        i32 sine, cosine;
    } cases[] = {
        {2048, 0, -4096},       {1024, 4096, 0},          {3072, -4096, 0},          {0xFFFFFC00u, -4096, 0},
        {0xFFFFF000u, 0, 4096}, {0x80000000u, 0, 4096},   {4096 + 100, entry(100), expected_cosine(100)},
        {8192 + 3000, expected_sine(3000), expected_cosine(3000)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(call1(h, kSine, k.angle), k.sine) << std::hex << k.angle;
        EXPECT_EQ(call1(h, kCosine, k.angle), k.cosine) << std::hex << k.angle;
    }
    // The sine hands the reader the masked magnitude and calls it once.
    h.stub(kSineReader, [](CPUState& c) { c.gpr[V0] = c.gpr[A0] + 1u; });
    RunReport r = h.call(kSine, {0xFFFFF001u});
    ASSERT_EQ(r.stop, Stop::Returned);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kSineReader);
    EXPECT_EQ(h.cpu().gpr[A0], 0xFFFu);
    EXPECT_EQ(h.cpu().gpr[V0], 0u - 0x1000u);
}

// The CORDIC run in the test: x, y, z after every step.
struct Cordic {
    i32 x[13], y[13], z[13];
};
Cordic cordic(GuestHarness& h, i32 tangent) {
    Cordic c{};
    c.x[0] = 4096;
    c.y[0] = tangent;
    for (int i = 0; i < 12; ++i) {
        const i32 t = static_cast<i32>(h.read_word(kCordicTable + 4u * i));
        const u32 xs = static_cast<u32>(c.x[i] >> i), ys = static_cast<u32>(c.y[i] >> i);
        if (c.y[i] >= 0) {
            c.x[i + 1] = static_cast<i32>(static_cast<u32>(c.x[i]) + ys);
            c.y[i + 1] = static_cast<i32>(static_cast<u32>(c.y[i]) - xs);
            c.z[i + 1] = c.z[i] + t;
        } else {
            c.x[i + 1] = static_cast<i32>(static_cast<u32>(c.x[i]) - ys);
            c.y[i + 1] = static_cast<i32>(static_cast<u32>(c.y[i]) + xs);
            c.z[i + 1] = c.z[i] - t;
        }
    }
    return c;
}

TEST(GeomTrig, ArctangentSweepAndItsFrame) {
    GuestHarness h;
    prepare(h);
    // Twelve steps with truncating shifts over a rounded angle table stay
    // within 3.5 units of the true angle (the residual of the last step
    // plus the table's rounding), and follow the steps exactly.
    for (i32 t = -16 * 4096; t <= 16 * 4096; t += 37) {
        const i32 angle = call1(h, kAtan, static_cast<u32>(t));
        const double want = std::atan(t / 4096.0) * 4096.0 / (2 * kPi);
        ASSERT_LT(std::abs(angle - want), 3.5) << t;
        ASSERT_EQ(angle, cordic(h, t).z[12]) << t;
    }
    // The frame below the caller's sp keeps the thirteen x, y, z values.
    for (i32 t : {0, -1, 123456, -7777}) {
        call1(h, kAtan, static_cast<u32>(t));
        const Cordic c = cordic(h, t);
        const u32 frame = GuestHarness::kStackTop - 168u;
        for (u32 i = 0; i < 13; ++i) {
            EXPECT_EQ(static_cast<i32>(h.read_word(frame + 4u * i)), c.x[i]) << t << " x" << i;
            EXPECT_EQ(static_cast<i32>(h.read_word(frame + 56u + 4u * i)), c.y[i]) << t << " y" << i;
            EXPECT_EQ(static_cast<i32>(h.read_word(frame + 112u + 4u * i)), c.z[i]) << t << " z" << i;
        }
        if (t == 0) {  // y = 0 counts as non-negative: the first step turns
            EXPECT_EQ(c.x[1], 4096);
            EXPECT_EQ(c.y[1], -4096);
            EXPECT_EQ(c.z[1], 512);
        }
    }
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GeomStartUp, LoadsTheDefaultsAndEnablesTheUnit) {
    GuestHarness h;
    prepare(h);
    u32 patches = 0, ra_word_at_patch = 0;
    h.stub(kPatch, [&](CPUState& c) {
        ++patches;
        ra_word_at_patch = c.read_word(0x800A7F10u);
        c.gpr[RA] = 0x8006BCFCu;  // as the patch routine returns
    });
    for (u32 sr : {0x00000401u, 0x40000401u}) {
        CPUState& c = h.cpu();
        c.cop0[12] = sr;
        c.gte_ctrl[0] = 0x12345678u;  // RT11RT12
        c.gte_ctrl[8] = 0x0ABC0DEFu;  // L11L12
        for (int pass = 0; pass < 2; ++pass) {  // twice leaves what once leaves
            RunReport r = h.call(kStartUp);
            expect_returned(r);
            EXPECT_EQ(c.cop0[12], sr | 0x40000000u);
            EXPECT_EQ(gte_read_ctrl(&c, 29), 341u);
            EXPECT_EQ(gte_read_ctrl(&c, 30), 256u);
            EXPECT_EQ(gte_read_ctrl(&c, 26), 1000u);
            EXPECT_EQ(gte_read_ctrl(&c, 27), 0xFFFFEF9Eu);
            EXPECT_EQ(gte_read_ctrl(&c, 28), 0x01400000u);
            EXPECT_EQ(gte_read_ctrl(&c, 24), 0u);
            EXPECT_EQ(gte_read_ctrl(&c, 25), 0u);
            EXPECT_EQ(c.gte_ctrl[0], 0x12345678u);
            EXPECT_EQ(c.gte_ctrl[8], 0x0ABC0DEFu);
            EXPECT_EQ(h.read_word(0x800A7F10u), GuestHarness::kSentinel);
            EXPECT_EQ(ra_word_at_patch, GuestHarness::kSentinel);
            EXPECT_EQ(c.gpr[RA], GuestHarness::kSentinel);
            EXPECT_EQ(c.gpr[V0], sr | 0x40000000u);
            EXPECT_EQ(c.gpr[V1], 0x40000000u);
            EXPECT_EQ(c.gpr[8], 0x01400000u);
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].target, kPatch);
        }
    }
    EXPECT_EQ(patches, 4u);
}

// The unreached routine before the start-up divides in its call's delay
// slot with the processor's results, and calls 0x8025CD40 returning to the
// start-up's entry.
TEST(GeomStartUp, UnreachedDivideHasTheProcessorsResults) {
    struct Case {
        u32 at, s7, lo, hi;
    } cases[] = {{7, 2, 3, 1},
                 {0xFFFFFFF9u, 2, 0xFFFFFFFDu, 0xFFFFFFFFu},
                 {5, 0, 0xFFFFFFFFu, 5},
                 {0xFFFFFFFBu, 0, 1, 0xFFFFFFFBu},
                 {0, 0, 0xFFFFFFFFu, 0},
                 {0x80000000u, 0xFFFFFFFFu, 0x80000000u, 0}};
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        u32 lo = 0, hi = 0, ra = 0;
        h.stub(0x8025CD40u, [&](CPUState& c) {
            lo = c.lo;
            hi = c.hi;
            ra = c.gpr[RA];
            c.gpr[RA] = GuestHarness::kSentinel;
        });
        h.cpu().gpr[1] = k.at;
        h.cpu().gpr[23] = k.s7;
        RunReport r = h.call(kDivideStub);
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(lo, k.lo) << k.at << "/" << k.s7;
        EXPECT_EQ(hi, k.hi) << k.at << "/" << k.s7;
        EXPECT_EQ(ra, kStartUp);
    }
}

}  // namespace
}  // namespace geomtest
