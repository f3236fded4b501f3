// The geometry unit's orthonormal rotation and weighted sums on the real
// GTE, through the dispatcher (the normaliser runs compiled too).
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kOrtho = 0x8006BFBCu;
constexpr u32 kP = 0x80100000u, kQ = 0x80100010u, kR = 0x80100020u, kM = 0x80100040u;

double dot(const i16* a, const i16* b) { return 1.0 * a[0] * b[0] + 1.0 * a[1] * b[1] + 1.0 * a[2] * b[2]; }

TEST(GeomVector, OrthonormalRotationFromTwoRows) {
    GuestHarness h;
    prepare(h);
    CPUState& c = h.cpu();
    for (u32 r = 0; r < 5; ++r) gte_write_ctrl(&c, r, 0x01020304u * (r + 1));
    std::vector<u32> rot;
    for (u32 r = 0; r < 5; ++r) rot.push_back(gte_read_ctrl(&c, r));
    Lcg g{8};
    for (int n = 0; n < 40; ++n) {
        const i16 rows[6] = {g.elem(3000), g.elem(3000), g.elem(3000), g.elem(3000), g.elem(3000), g.elem(3000)};
        h.write_ram(kM, rows, sizeof rows);
        Mat before{};
        before.pad = 0x4321;
        before.t[0] = 77;
        const u32 dest = n % 2 ? kM : kR;  // every other run in place
        if (dest == kR) put(h, kR, before);
        expect_returned(h.call(kOrtho, {kM, dest}));
        EXPECT_EQ(h.cpu().gpr[A3], GuestHarness::kSentinel);
        const Mat m = get(h, dest);
        const i16* r0 = m.m;
        const i16* r1 = m.m + 3;
        const i16* r2 = m.m + 6;
        // B x (A x B) and A x B vanish for parallel rows; otherwise unit
        // rows, orthogonal, row 1 along B.
        const double bx = rows[3], by = rows[4], bz = rows[5];
        const double blen = std::sqrt(bx * bx + by * by + bz * bz);
        if (blen > 64) { EXPECT_NEAR(r1[0], 4096.0 * bx / blen, 60) << n; }
        for (const i16* r : {r0, r1, r2})
            if (dot(r, r) > 0) { EXPECT_NEAR(std::sqrt(dot(r, r)), 4096.0, 60.0) << n; }
        EXPECT_NEAR(dot(r0, r1) / 4096.0, 0.0, 60.0) << n;
        EXPECT_NEAR(dot(r1, r2) / 4096.0, 0.0, 60.0) << n;
        if (dest == kR) {
            EXPECT_EQ(m.pad, 0x4321u);
            EXPECT_EQ(m.t[0], 77);
        }
        for (u32 r = 0; r < 5; ++r) EXPECT_EQ(gte_read_ctrl(&c, r), rot[r]);
    }
    // Parallel rows: rows 0 and 2 come out zero, row 1 is N(B).
    const i16 parallel[6] = {0, 0, 100, 0, 0, 200};
    h.write_ram(kM, parallel, sizeof parallel);
    expect_returned(h.call(kOrtho, {kM, kR}));
    const Mat m = get(h, kR);
    const i16 want[9] = {0, 0, 0, 0, 0, m.m[5], 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], want[i]) << i;
    EXPECT_NEAR(m.m[5], 4096, 41);
}

TEST(GeomVector, WeightedSums) {
    GuestHarness h;
    prepare(h);
    const u32 sp = GuestHarness::kStackTop;
    h.write_word(sp + 16, kR);
    Lcg g{12};
    for (int n = 0; n < 60; ++n) {
        const i16 p[3] = {g.elem(32768), g.elem(32768), g.elem(32768)};
        const i16 q[3] = {g.elem(32768), g.elem(32768), g.elem(32768)};
        const i32 f1 = g.elem(8192), f2 = g.elem(8192);
        h.cpu().gpr[SP] = sp;
        // Short vectors, 4.12: floor(f1 P / 4096) + floor(f2 Q / 4096), saturated.
        put_words(h, kP, {(static_cast<u32>(static_cast<u16>(p[0]))) | (static_cast<u32>(static_cast<u16>(p[1])) << 16), static_cast<u16>(p[2]) | 0xABCD0000u});
        put_words(h, kQ, {(static_cast<u32>(static_cast<u16>(q[0]))) | (static_cast<u32>(static_cast<u16>(q[1])) << 16), static_cast<u16>(q[2]) | 0x12340000u});
        expect_returned(h.call(0x8006C144u, {kP, kQ, static_cast<u32>(f1), static_cast<u32>(f2)}));
        i32 want[3];
        for (int k = 0; k < 3; ++k) want[k] = clamp16(floor12(static_cast<i64>(f1) * p[k]) + floor12(static_cast<i64>(f2) * q[k]));
        EXPECT_EQ(h.read_word(kR), (static_cast<u32>(want[0]) & 0xFFFF) | (static_cast<u32>(want[1]) << 16)) << n;
        EXPECT_EQ(h.read_word(kR + 4), static_cast<u32>(want[2])) << n;  // the pad takes z's sign
        // Long vectors, integer factors: f1 P + f2 Q, saturated.
        put_words(h, kP, {static_cast<u32>(p[0]) + 0x10000u, static_cast<u32>(static_cast<i32>(p[1])), static_cast<u32>(static_cast<i32>(p[2]))});
        put_words(h, kQ, {static_cast<u32>(static_cast<i32>(q[0])), static_cast<u32>(static_cast<i32>(q[1])), static_cast<u32>(static_cast<i32>(q[2]))});
        expect_returned(h.call(0x8006C0F4u, {kP, kQ, 1, 1}));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(static_cast<i32>(h.read_word(kR + 4u * k)), clamp16(static_cast<i64>(p[k]) + q[k])) << n << " " << k;
    }
    // Bytes: the low 8 bits of (f1 P + f2 Q) >> 12, no clamping.
    struct Case {
        u8 p[3], q[3];
        u32 f1, f2;
        u8 want[3];
    } cases[] = {{{128, 0, 255}, {128, 0, 1}, 4096, 4096, {0, 0, 0}},
                 {{100, 200, 50}, {0, 0, 0}, 2048, 0, {50, 100, 25}},
                 {{10, 10, 10}, {10, 10, 10}, 0xFFFFF000u, 0, {246, 246, 246}}};
    for (const Case& k : cases) {
        h.write_ram(kP, k.p, 3);
        h.write_ram(kQ, k.q, 3);
        const u8 clean[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        h.write_ram(kR, clean, 4);
        h.cpu().gpr[SP] = sp;
        expect_returned(h.call(0x8006C2B4u, {kP, kQ, k.f1, k.f2}));
        u8 got[4];
        h.read_ram(kR, got, 4);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], k.want[i]) << i;
        EXPECT_EQ(got[3], 0xEEu);
        h.write_ram(kR, clean, 4);
        expect_returned(h.call(0x8006C254u, {kP, kQ, k.f1, k.f2}));
        h.read_ram(kR, got, 4);
        EXPECT_EQ(got[0], k.want[0]);
        EXPECT_EQ(got[1], k.want[1]);
        EXPECT_EQ(got[2], 0xEEu);
    }
}

}  // namespace
}  // namespace geomtest
