// The geometry unit's matrix arithmetic on the real GTE (products in every
// aliasing, composition, column scaling, transposition, translation copy)
// against 64-bit integer arithmetic, and the rotation builders against
// doubles, run through the dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kProduct = 0x8006C3D4u, kProductIntoA = 0x8006C8E4u, kProductIntoB = 0x8006C9F4u;
constexpr u32 kCompose = 0x8006C4E4u, kTranslate = 0x8006CBB4u, kScale = 0x8006CBE4u, kTranspose = 0x8006D1E4u;
constexpr u32 kBuildXYZ = 0x8006D234u, kBuildYXZ = 0x8006D4C4u, kTurnY = 0x8006D754u;
constexpr u32 kA = 0x80100000u, kB = 0x80100040u, kD = 0x80100080u, kV = 0x801000C0u;

Mat random_mat(Lcg& g, int range) {
    Mat m{};
    for (i16& e : m.m) e = g.elem(range);
    m.pad = static_cast<u16>(g.next());
    for (i32& t : m.t) t = static_cast<i32>(g.next());
    return m;
}

// The product's nine elements: floor(sum / 4096), clamped.
void expect_product(const Mat& got, const Mat& a, const Mat& b, const char* what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            i64 s = 0;
            for (int k = 0; k < 3; ++k) s += static_cast<i64>(a.m[3 * i + k]) * b.m[3 * k + j];
            EXPECT_EQ(got.m[3 * i + j], clamp16(s >> 12)) << what << " " << i << j;
        }
    EXPECT_EQ(got.pad, got.m[8] < 0 ? 0xFFFFu : 0u) << what;
}

TEST(GeomMatrix, ProductInEveryAliasing) {
    GuestHarness h;
    prepare(h);
    Lcg g{7};
    for (int n = 0; n < 40; ++n) {
        const int range = n < 20 ? 4097 : 32768;  // rotations, then clamping values
        const Mat a = random_mat(g, range), b = random_mat(g, range);
        struct Way {
            u32 fn, a0, a1, a2, dest;
            const Mat *a, *b;
            const char* what;
        } ways[] = {
            {kProduct, kA, kB, kD, kD, &a, &b, "separate"},   {kProduct, kA, kB, kA, kA, &a, &b, "D=A"},
            {kProduct, kA, kB, kB, kB, &a, &b, "D=B"},        {kProduct, kA, kA, kA, kA, &a, &a, "A=B=D"},
            {kProductIntoA, kA, kB, 0, kA, &a, &b, "into A"}, {kProductIntoB, kA, kB, 0, kB, &a, &b, "into B"},
        };
        for (const Way& w : ways) {
            put(h, kA, a);
            put(h, kB, b);
            Mat d_before = random_mat(g, 100);
            put(h, kD, d_before);
            RunReport r = h.call(w.fn, {w.a0, w.a1, w.a2});
            expect_returned(r);
            EXPECT_EQ(h.cpu().gpr[V0], w.dest) << w.what;
            const Mat got = get(h, w.dest);
            expect_product(got, *w.a, *w.b, w.what);
            // The translation of the destination stays.
            const Mat& before = w.dest == kA ? a : w.dest == kB ? b : d_before;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(got.t[k], before.t[k]) << w.what;
            // The rotation registers hold A's words.
            EXPECT_EQ(h.cpu().gte_ctrl[0], static_cast<u16>(w.a->m[0]) | (static_cast<u32>(static_cast<u16>(w.a->m[1])) << 16));
        }
    }
}

TEST(GeomMatrix, ProductEdgeCases) {
    GuestHarness h;
    prepare(h);
    Mat ident{};
    ident.m[0] = ident.m[4] = ident.m[8] = 4096;
    Lcg g{11};
    const Mat b = random_mat(g, 4097);
    struct Case {
        Mat a, b;
    } cases[] = {{ident, b}, {b, ident}, {{{-1}}, {{1}}}, {{{32767}}, {{32767}}}, {{{0, 0, 0, 0, 0, 0, 0, 0, -5}}, {{0, 0, 0, 0, 0, 0, 0, 0, 4096}}}};
    for (const Case& k : cases) {
        put(h, kA, k.a);
        put(h, kB, k.b);
        expect_returned(h.call(kProduct, {kA, kB, kD}));
        expect_product(get(h, kD), k.a, k.b, "edge");
    }
    put(h, kA, {{-1}});
    put(h, kB, {{1}});
    h.call(kProduct, {kA, kB, kD});
    EXPECT_EQ(get(h, kD).m[0], -1);  // floor, not truncation
}

TEST(GeomMatrix, CompositionAppliesBThenA) {
    GuestHarness h;
    prepare(h);
    Lcg g{3};
    auto check = [&](const Mat& a, const Mat& b, u32 a2, const char* what) {
        put(h, kA, a);
        put(h, kB, b);
        expect_returned(h.call(kCompose, {kA, kB, a2}));
        EXPECT_EQ(h.cpu().gpr[V0], a2);
        const Mat d = get(h, a2);
        expect_product(d, a, b, what);
        for (int i = 0; i < 3; ++i) {
            i64 s = 0;
            for (int k = 0; k < 3; ++k) s += static_cast<i64>(a.m[3 * i + k]) * static_cast<i16>(b.t[k]);
            EXPECT_EQ(d.t[i], static_cast<i32>(static_cast<u32>(a.t[i]) + static_cast<u32>(floor12(s)))) << what << i;
        }
        return d;
    };
    for (int n = 0; n < 20; ++n) {
        const Mat a = random_mat(g, 4097), b = random_mat(g, 4097);
        check(a, b, kD, "separate");
        check(a, b, kA, "D=A");
        check(a, b, kB, "D=B");
    }
    Mat ident{};
    ident.m[0] = ident.m[4] = ident.m[8] = 4096;
    Mat b = random_mat(g, 4097);
    b.t[0] = 70000;
    b.t[1] = -32768;
    b.t[2] = 32767;
    Mat d = check(ident, b, kD, "identity");
    EXPECT_EQ(d.t[0], 4464);
    EXPECT_EQ(d.t[1], -32768);
    EXPECT_EQ(d.t[2], 32767);
    Mat a = ident;
    a.t[0] = 0x7FFFFFFF;
    b.t[0] = 100;
    d = check(a, b, kD, "wrap");
    EXPECT_LT(d.t[0], 0);
}

TEST(GeomMatrix, ColumnScalingWraps) {
    GuestHarness h;
    prepare(h);
    struct Case {
        i16 elem;
        int index;
        i32 scale;
        i16 result;
        u16 pad;
    } cases[] = {{20000, 0, 8192, -25536, 0}, {20000, 8, 8192, -25536, 0}, {-32768, 0, -4096, -32768, 0},
                 {-3, 8, 4096, -3, 0xFFFF},   {100, 4, 2048, 50, 0}};
    for (const Case& k : cases) {
        Mat m{};
        m.m[k.index] = k.elem;
        m.pad = 0x1234;
        m.t[0] = 99;
        put(h, kA, m);
        i32 s[3] = {4096, 4096, 4096};
        s[k.index % 3] = k.scale;
        put_words(h, kV, {static_cast<u32>(s[0]), static_cast<u32>(s[1]), static_cast<u32>(s[2])});
        expect_returned(h.call(kScale, {kA, kV}));
        const Mat got = get(h, kA);
        EXPECT_EQ(got.m[k.index], k.result) << k.elem << "*" << k.scale;
        EXPECT_EQ(got.pad, k.pad) << k.elem;
        EXPECT_EQ(got.t[0], 99);
        EXPECT_EQ(h.cpu().gpr[V0], kA);
    }
    // A sweep against 64-bit arithmetic; LO and HI hold the last unsigned product.
    Lcg g{5};
    for (int n = 0; n < 50; ++n) {
        const Mat m = random_mat(g, 32768);
        const i32 s[3] = {static_cast<i32>(g.next()) >> 12, g.elem(16384), g.elem(4097)};
        put(h, kA, m);
        put_words(h, kV, {static_cast<u32>(s[0]), static_cast<u32>(s[1]), static_cast<u32>(s[2])});
        expect_returned(h.call(kScale, {kA, kV}));
        const Mat got = get(h, kA);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(got.m[i], static_cast<i16>(static_cast<u32>(static_cast<i32>(static_cast<u32>(m.m[i]) * static_cast<u32>(s[i % 3])) >> 12)));
        const u32 q = static_cast<u32>(static_cast<i32>(static_cast<u32>(m.m[8]) * static_cast<u32>(s[2])) >> 12);
        EXPECT_EQ(got.pad, static_cast<u16>(q >> 16));
        const u64 p = static_cast<u64>(static_cast<u32>(static_cast<i32>(m.m[8]))) * static_cast<u32>(s[2]);
        EXPECT_EQ(h.cpu().lo, static_cast<u32>(p));
        EXPECT_EQ(h.cpu().hi, static_cast<u32>(p >> 32));
    }
}

TEST(GeomMatrix, TranspositionAndTranslationCopy) {
    GuestHarness h;
    prepare(h);
    Lcg g{9};
    const Mat m = random_mat(g, 32768);
    Mat d0 = random_mat(g, 100);
    put(h, kA, m);
    put(h, kD, d0);
    expect_returned(h.call(kTranspose, {kA, kD}));
    EXPECT_EQ(h.cpu().gpr[V0], kD);
    Mat d = get(h, kD);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(d.m[3 * i + j], m.m[3 * j + i]);
    EXPECT_EQ(d.pad, d0.pad);
    EXPECT_EQ(d.t[0], d0.t[0]);
    h.call(kTranspose, {kD, kB});
    const Mat back = get(h, kB);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back.m[i], m.m[i]);
    // Into itself: every element above the diagonal takes its mirror.
    h.call(kTranspose, {kA, kA});
    d = get(h, kA);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(d.m[3 * i + j], m.m[3 * std::max(i, j) + std::min(i, j)]);

    put(h, kA, m);
    put_words(h, kV, {1u, 0xFFFFFFFFu, 0x12345678u});
    expect_returned(h.call(kTranslate, {kA, kV}));
    EXPECT_EQ(h.cpu().gpr[V0], kA);
    d = get(h, kA);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(d.m[i], m.m[i]);
    EXPECT_EQ(d.pad, m.pad);
    EXPECT_EQ(d.t[0], 1);
    EXPECT_EQ(d.t[1], -1);
    EXPECT_EQ(d.t[2], 0x12345678);
}

// Rotations about x, y and z as doubles from the table's own sine and
// cosine (angle taken as the builders do: magnitude, sine negated).
struct Rot {
    double m[3][3];
};
Rot mul(const Rot& a, const Rot& b) {
    Rot r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}
void sc(i32 angle, double& s, double& c) {
    const u32 i = (angle < 0 ? 0u - static_cast<u32>(angle) : static_cast<u32>(angle)) & 0xFFFu;
    s = table_sin(i) / 4096.0 * (angle < 0 ? -1 : 1);
    c = table_cos(i) / 4096.0;
}
Rot rx(i32 a) {
    double s, c;
    sc(a, s, c);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Rot ry(i32 a) {
    double s, c;
    sc(a, s, c);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Rot rz(i32 a) {
    double s, c;
    sc(a, s, c);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// An element is a sum or difference of products each floored once, the
// builders' intermediates twice, so it lies within 3 of the exact value.
void expect_near(const Mat& got, const Rot& want, const char* what, int n) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_LT(std::abs(got.m[3 * i + j] - 4096.0 * want.m[i][j]), 3.0) << what << " " << n << " " << i << j;
}

TEST(GeomRotation, BuildersAgainstDoubles) {
    GuestHarness h;
    prepare(h);
    Lcg g{21};
    for (int n = 0; n < 200; ++n) {
        const i16 ang[3] = {static_cast<i16>(g.next()), static_cast<i16>(g.next()), static_cast<i16>(g.next() >> 4)};
        h.write_ram(kV, ang, sizeof ang);
        Mat before = random_mat(g, 100);
        put(h, kD, before);
        expect_returned(h.call(kBuildXYZ, {kV, kD}));
        EXPECT_EQ(h.cpu().gpr[V0], kD);
        Mat got = get(h, kD);
        expect_near(got, mul(mul(rx(ang[0]), ry(ang[1])), rz(ang[2])), "XYZ", n);
        EXPECT_EQ(got.pad, before.pad);
        EXPECT_EQ(got.t[0], before.t[0]);
        expect_returned(h.call(kBuildYXZ, {kV, kD}));
        got = get(h, kD);
        expect_near(got, mul(mul(ry(ang[1]), rx(ang[0])), rz(ang[2])), "YXZ", n);
        // The angle record may lie over the destination.
        h.write_ram(kD, ang, sizeof ang);
        expect_returned(h.call(kBuildXYZ, {kD, kD}));
        expect_near(get(h, kD), mul(mul(rx(ang[0]), ry(ang[1])), rz(ang[2])), "XYZ in place", n);
    }
}

TEST(GeomRotation, QuarterTurnsAndNegativeAngles) {
    GuestHarness h;
    prepare(h);
    struct Case {
        i16 x, y, z;
        i16 rows[9];
    } cases[] = {
        {0, 0, 0, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
        {1024, 0, 0, {4096, 0, 0, 0, 0, -4096, 0, 4096, 0}},
        {0, 1024, 0, {0, 0, 4096, 0, 4096, 0, -4096, 0, 0}},
        {0, 0, 1024, {0, -4096, 0, 4096, 0, 0, 0, 0, 4096}},
        {4096, 0, -32768, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
    };
    for (const Case& k : cases) {
        const i16 ang[3] = {k.x, k.y, k.z};
        h.write_ram(kV, ang, sizeof ang);
        expect_returned(h.call(kBuildXYZ, {kV, kD}));
        const Mat got = get(h, kD);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], k.rows[i]) << k.x << "," << k.y << "," << k.z << " " << i;
    }
    // Angle -1 reads entry 1 with the sine negated; 4097 equals 1.
    const i16 minus1[3] = {-1, 0, 0}, a4095[3] = {4095, 0, 0}, a4097[3] = {4097, 0, 0}, a1[3] = {1, 0, 0};
    auto build = [&](const i16* a) {
        h.write_ram(kV, a, 6);
        h.call(kBuildXYZ, {kV, kD});
        return get(h, kD);
    };
    const Mat m_minus1 = build(minus1), m4095 = build(a4095), m4097 = build(a4097), m1 = build(a1);
    EXPECT_EQ(std::memcmp(m4097.m, m1.m, sizeof m1.m), 0);
    EXPECT_EQ(m_minus1.m[5], -m1.m[5] == 0 ? 0 : m_minus1.m[5]);
    EXPECT_EQ(m_minus1.m[7], static_cast<i16>(-table_sin(1)));
    EXPECT_EQ(m4095.m[7], static_cast<i16>(table_sin(4095)));
}

TEST(GeomRotation, TurnAboutY) {
    GuestHarness h;
    prepare(h);
    Lcg g{33};
    for (int n = 0; n < 200; ++n) {
        const Mat m = random_mat(g, 4097);
        const i32 theta = n == 0 ? 65535 : n == 1 ? -1 : static_cast<i32>(g.next());
        put(h, kA, m);
        expect_returned(h.call(kTurnY, {static_cast<u32>(theta), kA}));
        EXPECT_EQ(h.cpu().gpr[V0], kA);
        const Mat got = get(h, kA);
        double s, c;
        sc(theta, s, c);
        const i32 is = static_cast<i32>(std::lround(s * 4096)), ic = static_cast<i32>(std::lround(c * 4096));
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(got.m[j], static_cast<i16>(floor12(static_cast<i64>(ic) * m.m[j] + static_cast<i64>(is) * m.m[6 + j])));
            EXPECT_EQ(got.m[6 + j], static_cast<i16>(floor12(static_cast<i64>(ic) * m.m[6 + j] - static_cast<i64>(is) * m.m[j])));
            EXPECT_EQ(got.m[3 + j], m.m[3 + j]);
        }
        EXPECT_EQ(got.pad, m.pad);
        EXPECT_EQ(got.t[2], m.t[2]);
    }
    Mat m{{100, -200, 300, 1, 2, 3, -400, 500, -600}};
    put(h, kA, m);
    h.call(kTurnY, {2048u, kA});
    const Mat got = get(h, kA);
    const i16 want[9] = {-100, 200, -300, 1, 2, 3, 400, -500, 600};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], want[i]) << i;
}

}  // namespace
}  // namespace geomtest
