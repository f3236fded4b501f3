// The intro shell's fixed-point maths, run at their RAM addresses through
// the dispatcher: the cosine table's samples, the lookup's quadrants, the
// rotation, product, scale and vector routines against products computed
// here, the division's quotients and guard, and the colour blend.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/runtime/bios/shell_fixture.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 TABLE_BUILD = 0x800313CC, BLEND = 0x80031DC8, COS = 0x80031E54, ROTATION = 0x80031EC0,
              PRODUCT = 0x80031FA8, SCALE = 0x80032328, TRANSFORM = 0x80032470, DEPTH = 0x800325B0,
              DIVIDE = 0x80032620;
constexpr u32 COS_TABLE = 0x80044598;
constexpr u32 MA = 0x80001000, MB = 0x80001100, MC = 0x80001200, VEC = 0x80001300, OUT = 0x80001400;
constexpr u32 ONE = 0x01000000;
using Mat = std::array<u32, 9>;

u32 fx(u32 a, u32 b) {
    const int64_t p = static_cast<int64_t>(static_cast<int32_t>(a)) * static_cast<int32_t>(b);
    return static_cast<u32>(static_cast<uint64_t>(p) >> 24);
}

class ShellMath : public shelltest::ShellTest {
protected:
    void put(u32 addr, const Mat& m) {
        for (u32 i = 0; i < 9; ++i) h_.write_word(addr + 4 * i, m[i]);
    }
    Mat get(u32 addr) {
        Mat m{};
        for (u32 i = 0; i < 9; ++i) m[i] = h_.read_word(addr + 4 * i);
        return m;
    }
    void build_table() { run(TABLE_BUILD); }
};

TEST_F(ShellMath, CosineTableSamples) {
    build_table();
    const std::pair<u32, u32> samples[] = {{0, 0x01000000}, {1, 0x00FFFFB1}, {2, 0x00FFFEC4}, {128, 0x00EC7474},
                                           {256, 0x00B4C541}, {384, 0x00616DD5}, {510, 0x0000B2B8}, {511, 0}};
    for (auto [i, v] : samples) EXPECT_EQ(h_.read_word(COS_TABLE + 4 * i), v) << i;
    for (u32 i = 1; i <= 510; ++i) {
        const auto cur = static_cast<int32_t>(h_.read_word(COS_TABLE + 4 * i));
        EXPECT_GT(cur, 0) << i;
        EXPECT_LT(cur, static_cast<int32_t>(h_.read_word(COS_TABLE + 4 * (i - 1)))) << i;
    }
}

TEST_F(ShellMath, CosineLookupQuadrants) {
    build_table();
    const std::pair<u32, u32> cases[] = {{0, ONE},           {0x1FF, 0},   {0x200, 0},         {0x3FF, 0xFF000000},
                                         {0x400, 0xFF000000}, {0x5FF, 0},  {0x600, 0},         {0x7FF, ONE},
                                         {0x800, ONE},        {0xFFFFFFFF, ONE}, {0x280, 0u - h_.read_word(COS_TABLE + 4 * 0x17F)}};
    for (auto [angle, want] : cases) EXPECT_EQ(run(COS, {angle}), want) << std::hex << angle;
}

TEST_F(ShellMath, RotationMatrices) {
    build_table();
    run(ROTATION, {MA, 0, 2});
    EXPECT_EQ(get(MA), (Mat{ONE, 0, 0, 0, ONE, 0, 0, 0, ONE}));
    const u32 angle = 0x123;
    const u32 c = run(COS, {angle}), s = run(COS, {angle - 0x200});
    run(ROTATION, {MA, angle, 0});
    EXPECT_EQ(get(MA), (Mat{ONE, 0, 0, 0, c, s, 0, 0u - s, c}));
    run(ROTATION, {MA, angle, 1});
    EXPECT_EQ(get(MA), (Mat{c, 0, 0u - s, 0, ONE, 0, s, 0, c}));
    // A quadrant-0 angle gets its sine from angle + 0x600; another quadrant from angle - 0x200.
    const u32 big = 0x523;
    const u32 c2 = run(COS, {big}), s2 = run(COS, {big - 0x200});
    run(ROTATION, {MA, big, 2});
    EXPECT_EQ(get(MA), (Mat{c2, s2, 0, 0u - s2, c2, 0, 0, 0, ONE}));
    const Mat marker{1, 2, 3, 4, 5, 6, 7, 8, 9};
    put(MB, marker);
    run(ROTATION, {MB, angle, 3});
    EXPECT_EQ(get(MB), marker);
}

TEST_F(ShellMath, ProductScaleAndVectors) {
    const Mat a{0x00800000, 0xFF000000, 0x00123456, 0x01000000, 0x00400000, 0xFFF00000, 0x7FFFFFFF, 2, 0x00010000};
    const Mat b{0x02000000, 0x00000100, 0xFF800000, 0x00C00000, 0x01000000, 0x00300000, 0xFFFFFFFF, 0x00AA0000, 3};
    Mat want{};
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 3; ++c)
            want[3 * r + c] = fx(b[3 * r], a[c]) + fx(b[3 * r + 1], a[3 + c]) + fx(b[3 * r + 2], a[6 + c]);
    put(MA, a);
    put(MB, b);
    run(PRODUCT, {MA, MB, MC});
    EXPECT_EQ(get(MC), want);
    run(PRODUCT, {MA, MB, MA});  // output over the first input
    EXPECT_EQ(get(MA), want);
    put(MA, a);
    run(PRODUCT, {MA, MB, MB});  // output over the second input
    EXPECT_EQ(get(MB), want);

    put(MA, a);
    run(SCALE, {MA, 0x01947AE1});
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(h_.read_word(MA + 4 * i), fx(0x01947AE1, a[i])) << i;

    put(MA, a);
    const u32 v[3] = {0x00200000, 0xFF400000, 0x01800000};
    for (u32 i = 0; i < 3; ++i) h_.write_word(VEC + 4 * i, v[i]);
    u32 mv[3];
    for (u32 r = 0; r < 3; ++r) mv[r] = fx(a[3 * r], v[0]) + fx(a[3 * r + 1], v[1]) + fx(a[3 * r + 2], v[2]);
    run(TRANSFORM, {MA, VEC, OUT});
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(h_.read_word(OUT + 4 * i), mv[i]);
    EXPECT_EQ(run(DEPTH, {MA, VEC}), mv[2]);
    run(TRANSFORM, {MA, VEC, VEC});  // output over the input vector
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(h_.read_word(VEC + 4 * i), mv[i]);
}

TEST_F(ShellMath, Division) {
    const struct {
        u32 a, b, want;
    } cases[] = {
        {0x0C000000, 0x0D000000, 0x00EC4EC4}, {ONE, 0x03000000, 0x00555555}, {0xFF000000, 0x03000000, 0xFFAAAAAB},
        {ONE, 0xFD000000, 0xFFAAAAAB},        {0xFF000000, 0xFD000000, 0x00555555}, {0, 0x00000001, 0},
        {0x00000001, 0x7FFFFFFF, 0},          {ONE, 0x00100000, 0x10000000}, {0x7F000000, 0x00010000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(DIVIDE, {c.a, c.b}), c.want) << std::hex << c.a << " / " << c.b;
    for (u32 a : {0u, ONE}) {
        const RunReport r = h_.call(DIVIDE, {a, 0});
        EXPECT_EQ(r.stop, Stop::Fatal) << a;
    }
}

TEST_F(ShellMath, ColourBlend) {
    // to colour and weight in the caller's argument words sp+16..sp+28.
    const auto blend = [&](u32 f0, u32 f1, u32 f2, u32 t0, u32 t1, u32 t2, u32 w) {
        const u32 sp = GuestHarness::kStackTop;
        h_.write_word(sp + 16, t0);
        h_.write_word(sp + 20, t1);
        h_.write_word(sp + 24, t2);
        h_.write_word(sp + 28, w);
        h_.write_word(OUT, 0xEEEEEEEE);
        EXPECT_EQ(run(BLEND, {OUT, f0, f1, f2}), OUT);
        return h_.read_word(OUT);
    };
    EXPECT_EQ(blend(0x10, 0x20, 0x30, 0x50, 0x60, 0x70, 128), 0xEE504030u);
    EXPECT_EQ(blend(0x10, 0x20, 0x30, 0x150, 0x260, 0x370, 256), 0xEE706050u);  // only the to bytes' low bytes
    EXPECT_EQ(blend(0x10, 0x20, 0x30, 0x50, 0x60, 0x70, 0), 0xEE302010u);
    EXPECT_EQ(blend(0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 384), 0xEEFF7E7Eu);  // weights past 256 unchecked
}

}  // namespace
