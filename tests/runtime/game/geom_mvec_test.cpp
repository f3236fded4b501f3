// The geometry unit's matrix-vector products on the real GTE, against
// 64-bit integer arithmetic, through the dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kLong = 0x8006C644u, kShortToLong = 0x8006CB04u, kShortToShort = 0x8006CB54u;
constexpr u32 kM = 0x80100000u, kV = 0x80100040u, kR = 0x80100060u;

Mat diag(i16 d) {
    Mat m{};
    m.m[0] = m.m[4] = m.m[8] = d;
    return m;
}
i64 row_sum(const Mat& m, int i, i64 x, i64 y, i64 z) { return m.m[3 * i] * x + m.m[3 * i + 1] * y + m.m[3 * i + 2] * z; }

Mat random_mat(Lcg& g, int range) {
    Mat m{};
    for (i16& e : m.m) e = g.elem(range);
    return m;
}

void put_short(GuestHarness& h, u32 addr, i16 x, i16 y, i16 z, u16 pad) {
    const i16 v[4] = {x, y, z, static_cast<i16>(pad)};
    h.write_ram(addr, v, sizeof v);
}

TEST(GeomMatrixVector, ShortVectorsAgainstInt64) {
    GuestHarness h;
    prepare(h);
    Lcg g{17};
    for (int n = 0; n < 100; ++n) {
        const Mat m = random_mat(g, n < 50 ? 4097 : 32768);
        const i16 x = g.elem(32768), y = g.elem(32768), z = g.elem(32768);
        put(h, kM, m);
        put_short(h, kV, x, y, z, static_cast<u16>(g.next()));
        expect_returned(h.call(kShortToLong, {kM, kV, kR}));
        EXPECT_EQ(h.cpu().gpr[V0], kR);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<i32>(h.read_word(kR + 4u * i)), static_cast<i32>(row_sum(m, i, x, y, z) >> 12));
        h.write_word(kR + 4, 0xAAAA0000u);
        expect_returned(h.call(kShortToShort, {kM, kV, kR}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<i16>(half(h, kR + 2u * i)), clamp16(row_sum(m, i, x, y, z) >> 12));
        EXPECT_EQ(half(h, kR + 6), 0xAAAAu);  // the pad stays
    }
}

TEST(GeomMatrixVector, EdgeCases) {
    GuestHarness h;
    prepare(h);
    // 32767 * 32767: unclamped word, clamped halfword.
    Mat m{};
    m.m[0] = 32767;
    put(h, kM, m);
    put_short(h, kV, 32767, 0, 0, 0);
    h.call(kShortToLong, {kM, kV, kR});
    EXPECT_EQ(h.read_word(kR), 262128u);
    h.call(kShortToShort, {kM, kV, kR});
    EXPECT_EQ(half(h, kR), 32767u);
    // Rounding toward minus infinity in all three.
    put(h, kM, diag(2048));
    for (i16 x : {3, -3}) {
        const i32 want = x > 0 ? 1 : -2;
        put_short(h, kV, x, 0, 0, 0);
        h.call(kShortToLong, {kM, kV, kR});
        EXPECT_EQ(static_cast<i32>(h.read_word(kR)), want);
        h.call(kShortToShort, {kM, kV, kR});
        EXPECT_EQ(static_cast<i16>(half(h, kR)), want);
        put_words(h, kV, {static_cast<u32>(static_cast<i32>(x)), 0, 0});
        h.call(kLong, {kM, kV, kR});
        EXPECT_EQ(static_cast<i32>(h.read_word(kR)), want);
    }
    // The long product through the identity, and where the high part no
    // longer fits in 16 bits.
    put(h, kM, diag(4096));
    struct Case {
        i32 x, want;
    } cases[] = {{-1, -1},      {32768, 32768},           {-32769, -32769}, {1073741823, 1073741823},
                 {-1073774591, -1073774591}, {1073741824, -1073741824}, {-1073741824, -1073741824},
                 {static_cast<i32>(0x80000000u), 0}};
    for (const Case& k : cases) {
        put_words(h, kV, {static_cast<u32>(k.x), static_cast<u32>(k.x), static_cast<u32>(k.x)});
        expect_returned(h.call(kLong, {kM, kV, kR}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<i32>(h.read_word(kR + 4u * i)), k.want) << k.x;
    }
}

TEST(GeomMatrixVector, LongVectorExactAndInPlace) {
    GuestHarness h;
    prepare(h);
    Lcg g{23};
    for (int n = 0; n < 200; ++n) {
        const Mat m = random_mat(g, 32768);
        const i32 v[3] = {static_cast<i32>(g.next()) >> 2, static_cast<i32>(g.next()) >> (2 + n % 20),
                          -static_cast<i32>(g.next() >> 3)};
        put(h, kM, m);
        const u32 dest = n % 2 ? kV : kR;  // every other run in place
        put_words(h, kV, {static_cast<u32>(v[0]), static_cast<u32>(v[1]), static_cast<u32>(v[2])});
        expect_returned(h.call(kLong, {kM, kV, dest}));
        EXPECT_EQ(h.cpu().gpr[V0], dest);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(h.read_word(dest + 4u * i), static_cast<u32>(row_sum(m, i, v[0], v[1], v[2]) >> 12)) << n << " " << i;
        EXPECT_EQ(h.cpu().gte_ctrl[0], static_cast<u16>(m.m[0]) | (static_cast<u32>(static_cast<u16>(m.m[1])) << 16));
    }
}

}  // namespace
}  // namespace geomtest
