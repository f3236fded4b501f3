// The geometry unit's square roots (integer, 4.12, reciprocal) and vector
// normalisers over the game's tables, on the real GTE, through the
// dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kIsqrt = 0x8006BD74u, kRsqrt = 0x8006BE04u, kFsqrt = 0x8006C334u;
constexpr u32 kLongToShort = 0x8006BE90u, kLongToLong = 0x8006BEA4u, kShortToShort = 0x8006BED0u;
constexpr u32 kSrc = 0x80100000u, kDst = 0x80100020u, kMant = 0x80100040u, kShift = 0x80100044u;

// The front end as the test computes it: even exponent and the table entry.
struct Front {
    int e;
    i32 entry;
};
Front front(GuestHarness& h, u32 a, u32 table) {
    int n = 1;
    while (n < 32 && ((a >> (31 - n)) & 1u) == (a >> 31)) ++n;
    const int e = n & ~1;
    const i32 m = e >= 24 ? static_cast<i32>(a << (e - 24)) : static_cast<i32>(a) >> (24 - e);
    u8 b[2];
    h.read_ram(table + 2u * static_cast<u32>(m - 64), b, 2);
    return {e, static_cast<i16>(b[0] | (b[1] << 8))};
}

u32 isqrt_model(GuestHarness& h, u32 a) {
    if (a == 0 || a == 0xFFFFFFFFu) return 0;
    const Front f = front(h, a, kSqrtTable);
    return (static_cast<u32>(f.entry) << ((31 - f.e) >> 1)) >> 12;
}
u32 fsqrt_model(GuestHarness& h, u32 a) {
    if (a == 0 || a == 0xFFFFFFFFu) return 0;
    const Front f = front(h, a, kSqrtTable);
    const int k = (19 - f.e) >> 1;
    return k >= 0 ? static_cast<u32>(f.entry) << k : static_cast<u32>(f.entry) >> -k;
}

u32 call1(GuestHarness& h, u32 fn, u32 a) {
    RunReport r = h.call(fn, {a});
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << a;
    return h.cpu().gpr[V0];
}

TEST(GeomRoots, IntegerAndFixedPointRoots) {
    GuestHarness h;
    prepare(h);
    struct Case {
        u32 a, isqrt, fsqrt;
    } cases[] = {{0, 0, 0},           {0xFFFFFFFFu, 0, 0}, {1, 1, 4096 >> 6}, {64, 8, 512},
                 {100, 10, 640},      {4096, 64, 4096},    {16384, 128, 8192},
                 {0x7FFFFFFFu, (5770u << 15) >> 12, 5770u << 9}};
    for (const Case& k : cases) {
        EXPECT_EQ(call1(h, kIsqrt, k.a), k.isqrt) << k.a;
        EXPECT_EQ(call1(h, kFsqrt, k.a), k.fsqrt) << k.a;
    }
    // A sweep: the model of the description, and within the 8-bit
    // mantissa's error of the true root.
    Lcg g{1};
    for (int i = 0; i < 1000; ++i) {
        const u32 a = g.next() >> (1u + g.next() % 31u);  // non-negative
        const u32 r = call1(h, kIsqrt, a), f = call1(h, kFsqrt, a);
        ASSERT_EQ(r, isqrt_model(h, a)) << a;
        ASSERT_EQ(f, fsqrt_model(h, a)) << a;
        if (a >= 256) { ASSERT_NEAR(r, std::sqrt(static_cast<double>(a)), std::sqrt(static_cast<double>(a)) * 0.01 + 1) << a; }
        if (a >= 4096) { ASSERT_NEAR(f, 64.0 * std::sqrt(static_cast<double>(a)), 64.0 * std::sqrt(static_cast<double>(a)) * 0.01 + 1) << a; }
    }
    // Bits below the mantissa do not count.
    EXPECT_EQ(call1(h, kIsqrt, 0x12340000u), call1(h, kIsqrt, 0x1234FFFFu));
}

// A negative argument other than -1 reads below the table (the game's other
// data), as the guest does.
TEST(GeomRoots, NegativeArgumentReadsBelowTheTable) {
    GuestHarness h;
    prepare(h);
    const u32 a = 0xFFFFFFFEu;  // leading ones 31: e = 30, m = -128
    const u32 below = kSqrtTable + 2u * static_cast<u32>(-128 - 64);
    const u16 planted = 0x1234;
    h.write_ram(below, &planted, 2);
    EXPECT_EQ(call1(h, kIsqrt, a), (0x1234u << 0) >> 12);
    EXPECT_EQ(call1(h, kIsqrt, a), isqrt_model(h, a));
}

TEST(GeomRoots, ReciprocalRootStoresShiftThenMantissa) {
    GuestHarness h;
    prepare(h);
    for (u32 a : {1u, 2u, 100u, 4096u, 123456u, 0x7FFFFFFFu}) {
        h.write_word(kMant, 0xAAAAAAAAu);
        h.write_word(kShift, 0xBBBBBBBBu);
        expect_returned(h.call(kRsqrt, {a, kMant, kShift}));
        EXPECT_EQ(h.cpu().gpr[V0], 1u) << a;
        const Front f = front(h, a, kRsqrtTable);
        EXPECT_EQ(h.read_word(kShift), static_cast<u32>((31 - f.e) >> 1)) << a;
        EXPECT_EQ(h.read_word(kMant), static_cast<u32>(f.entry)) << a;
        const double value = h.read_word(kMant) / std::ldexp(1.0, static_cast<int>(h.read_word(kShift)));
        EXPECT_NEAR(value, 4096.0 / std::sqrt(static_cast<double>(a)), 4096.0 / std::sqrt(static_cast<double>(a)) * 0.01) << a;
    }
    for (u32 a : {0u, 0xFFFFFFFFu}) {
        h.write_word(kMant, 0xAAAAAAAAu);
        h.write_word(kShift, 0xBBBBBBBBu);
        expect_returned(h.call(kRsqrt, {a, kMant, kShift}));
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kMant), 0xAAAAAAAAu);
        EXPECT_EQ(h.read_word(kShift), 0xBBBBBBBBu);
    }
    // One word for both: the mantissa, stored last, stays.
    RunReport r = h.call(kRsqrt, {100u, kMant, kMant});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(h.read_word(kMant), static_cast<u32>(front(h, 100u, kRsqrtTable).entry));
}

struct Vec {
    i32 x, y, z;
};

TEST(GeomRoots, NormalisersScaleToLength4096) {
    GuestHarness h;
    prepare(h);
    Lcg g{4};
    for (int n = 0; n < 300; ++n) {
        const int range = n % 3 == 0 ? 100 : n % 3 == 1 ? 4000 : 26000;
        const Vec v{g.elem(range), g.elem(range), g.elem(range)};
        if (v.x == 0 && v.y == 0 && v.z == 0) continue;
        const double len = std::sqrt(1.0 * v.x * v.x + 1.0 * v.y * v.y + 1.0 * v.z * v.z);
        const u32 sum = static_cast<u32>(v.x * v.x) + static_cast<u32>(v.y * v.y) + static_cast<u32>(v.z * v.z);
        // long to long
        put_words(h, kSrc, {static_cast<u32>(v.x), static_cast<u32>(v.y), static_cast<u32>(v.z)});
        expect_returned(h.call(kLongToLong, {kSrc, kDst}));
        const i32 out[3] = {static_cast<i32>(h.read_word(kDst)), static_cast<i32>(h.read_word(kDst + 4)),
                            static_cast<i32>(h.read_word(kDst + 8))};
        EXPECT_EQ(h.cpu().gpr[V0], sum);
        EXPECT_EQ(h.cpu().gpr[A3], GuestHarness::kSentinel);
        const double got = std::sqrt(1.0 * out[0] * out[0] + 1.0 * out[1] * out[1] + 1.0 * out[2] * out[2]);
        if (sum < 0x80000000u) {
            EXPECT_NEAR(got, 4096.0, 4096.0 * 0.01) << v.x << "," << v.y << "," << v.z;
            EXPECT_NEAR(out[0], 4096.0 * v.x / len, 4096.0 * 0.01 + 1);
        }
        // long to short (by the jump) and short to short (running on) agree
        // with it and leave the pad alone.
        put_words(h, kDst, {0, 0x5A5A0000u});
        expect_returned(h.call(kLongToShort, {kSrc, kDst}));
        EXPECT_EQ(h.read_word(kDst), (static_cast<u32>(out[0]) & 0xFFFF) | (static_cast<u32>(out[1]) << 16));
        EXPECT_EQ(h.read_word(kDst + 4), 0x5A5A0000u | (static_cast<u32>(out[2]) & 0xFFFF));
        put_words(h, kSrc, {(static_cast<u32>(v.x) & 0xFFFF) | (static_cast<u32>(v.y) << 16), (static_cast<u32>(v.z) & 0xFFFF) | 0x77770000u});
        put_words(h, kDst, {0, 0x5A5A0000u});
        expect_returned(h.call(kShortToShort, {kSrc, kDst}));
        EXPECT_EQ(h.read_word(kDst), (static_cast<u32>(out[0]) & 0xFFFF) | (static_cast<u32>(out[1]) << 16));
        EXPECT_EQ(h.read_word(kDst + 4), 0x5A5A0000u | (static_cast<u32>(out[2]) & 0xFFFF));
        EXPECT_EQ(h.cpu().gpr[A3], GuestHarness::kSentinel);
        // In place.
        expect_returned(h.call(kShortToShort, {kSrc, kSrc}));
        EXPECT_EQ(h.read_word(kSrc), (static_cast<u32>(out[0]) & 0xFFFF) | (static_cast<u32>(out[1]) << 16));
        EXPECT_EQ(h.read_word(kSrc + 4) >> 16, 0x7777u);
    }
}

TEST(GeomRoots, NormaliserEdgeVectors) {
    GuestHarness h;
    prepare(h);
    struct Case {
        Vec v;
        Vec out;
        u32 sum;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{65536, 0, 0}, {0, 0, 0}, 0},  // only the low 16 bits count
        {{1, 0, 0}, {4096, 0, 0}, 1},
        {{0, -2, 0}, {0, -4096, 0}, 4},
        {{0, 0, 32767}, {0, 0, 4096}, 32767u * 32767u},
    };
    for (const Case& k : cases) {
        put_words(h, kSrc, {static_cast<u32>(k.v.x), static_cast<u32>(k.v.y), static_cast<u32>(k.v.z)});
        put_words(h, kDst, {1, 2, 3});
        expect_returned(h.call(kLongToLong, {kSrc, kDst}));
        EXPECT_EQ(h.cpu().gpr[V0], k.sum);
        EXPECT_NEAR(static_cast<i32>(h.read_word(kDst)), k.out.x, 41) << k.v.x;
        EXPECT_NEAR(static_cast<i32>(h.read_word(kDst + 4)), k.out.y, 41) << k.v.y;
        EXPECT_NEAR(static_cast<i32>(h.read_word(kDst + 8)), k.out.z, 41) << k.v.z;
        if (k.sum == 0) {
            EXPECT_EQ(h.read_word(kDst), 0u);
            EXPECT_EQ(h.read_word(kDst + 8), 0u);
        }
    }
}

}  // namespace
}  // namespace geomtest
