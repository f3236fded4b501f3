// The geometry unit's single-command GTE wrappers on the real GTE, through
// the dispatcher: results against 64-bit arithmetic where the command is
// plain arithmetic, against the GTE itself for the colour commands.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kA = 0x80100000u, kB = 0x80100010u, kC = 0x80100020u, kR = 0x80100040u;

TEST(GeomGteOps, LeadingBitsAndAverageDepth) {
    GuestHarness h;
    prepare(h);
    struct Lzc {
        u32 a, n;
    } lzc[] = {{0, 32}, {0xFFFFFFFFu, 32}, {1, 31}, {0xFFFFFFFEu, 31}, {0x40000000u, 1}, {0x80000000u, 1}};
    for (const Lzc& k : lzc) {
        expect_returned(h.call(0x8006D038u, {k.a}));
        EXPECT_EQ(h.cpu().gpr[V0], k.n) << k.a;
    }
    gte_write_ctrl(&h.cpu(), 29, 341);
    gte_write_ctrl(&h.cpu(), 30, 256);
    struct Avg {
        u32 fn, a, b, c, d, otz;
    } avg[] = {{0x8006CF44u, 1000, 1000, 1000, 0, (341u * 3000u) >> 12},
               {0x8006CF44u, 0x10000u + 10, 20, 30, 0, (341u * 60u) >> 12},  // 16 bits each
               {0x8006CF64u, 100, 200, 300, 400, (256u * 1000u) >> 12},
               {0x8006CF64u, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, (256u * 4u * 0xFFFFu) >> 12}};
    for (const Avg& k : avg) {
        expect_returned(h.call(k.fn, {k.a, k.b, k.c, k.d}));
        EXPECT_EQ(h.cpu().gpr[V0], k.otz);
    }
    gte_write_ctrl(&h.cpu(), 30, 0x7FFF);
    expect_returned(h.call(0x8006CF64u, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFu);  // saturated
}

TEST(GeomGteOps, CrossProductsAndSquaresKeepTheRotation) {
    GuestHarness h;
    prepare(h);
    CPUState& c = h.cpu();
    for (u32 r = 0; r < 5; ++r) gte_write_ctrl(&c, r, 0x12345678u + r * 0x01010101u);
    std::vector<u32> rot;
    for (u32 r = 0; r < 5; ++r) rot.push_back(gte_read_ctrl(&c, r));
    Lcg g{41};
    for (int n = 0; n < 50; ++n) {
        const i32 a[3] = {g.elem(32768), g.elem(32768), g.elem(32768)};
        const i32 b[3] = {g.elem(32768), g.elem(32768), g.elem(32768)};
        put_words(h, kA, {static_cast<u32>(a[0]) | 0x00010000u, static_cast<u32>(a[1]), static_cast<u32>(a[2])});
        put_words(h, kB, {static_cast<u32>(b[0]), static_cast<u32>(b[1]), static_cast<u32>(b[2])});
        const i64 x = static_cast<i64>(a[1]) * b[2] - static_cast<i64>(a[2]) * b[1];
        const i64 y = static_cast<i64>(a[2]) * b[0] - static_cast<i64>(static_cast<i16>(a[0])) * b[2];
        const i64 z = static_cast<i64>(static_cast<i16>(a[0])) * b[1] - static_cast<i64>(a[1]) * b[0];
        expect_returned(h.call(0x8006CFE0u, {kA, kB, kR}));
        EXPECT_EQ(h.read_word(kR), static_cast<u32>(x));
        EXPECT_EQ(h.read_word(kR + 4), static_cast<u32>(y));
        EXPECT_EQ(h.read_word(kR + 8), static_cast<u32>(z));
        expect_returned(h.call(0x8006CF88u, {kA, kB, kA}));  // over A
        EXPECT_EQ(h.read_word(kA), static_cast<u32>(x >> 12));
        EXPECT_EQ(h.read_word(kA + 8), static_cast<u32>(z >> 12));
        for (u32 r = 0; r < 5; ++r) EXPECT_EQ(gte_read_ctrl(&c, r), rot[r]) << r;
        // Squares of the low 16 bits.
        put_words(h, kB, {static_cast<u32>(b[0]) | 0xFFFF0000u, static_cast<u32>(b[1]), static_cast<u32>(b[2])});
        expect_returned(h.call(0x8006CF1Cu, {kB, kR}));
        EXPECT_EQ(h.cpu().gpr[V0], kR);
        EXPECT_EQ(h.read_word(kR), static_cast<u32>(static_cast<i16>(b[0]) * static_cast<i16>(b[0])));
        expect_returned(h.call(0x8006CEF4u, {kB, kR}));
        EXPECT_EQ(h.read_word(kR + 4), static_cast<u32>((b[1] * b[1]) >> 12));
    }
}

// The colour commands against the same commands on a copy of the context.
TEST(GeomGteOps, ColourCommandsMatchTheUnit) {
    GuestHarness h;
    prepare(h);
    CPUState& c = h.cpu();
    for (u32 r = 13; r < 24; ++r) gte_write_ctrl(&c, r, 0x1000u * (r - 12));
    for (u32 r = 16; r < 21; ++r) gte_write_ctrl(&c, r, 0x08000400u);
    gte_write_data(&c, 6, 0x7F102030u);  // RGBC before the calls
    put_words(h, kA, {1000, 2000, 0xFFFF0BB8u});
    put_words(h, kB, {0x12405060u});
    put_words(h, kC, {0x34708090u, 0x56A0B0C0u});
    // INTPL: the code byte from RGBC.
    {
        CPUState o = c;
        expect_returned(h.call(0x8006CED0u, {kA, 0x800, kR}));
        gte_write_data(&o, 9, 1000);
        gte_write_data(&o, 10, 2000);
        gte_write_data(&o, 11, 0xFFFF0BB8u);
        gte_write_data(&o, 8, 0x800);
        gte_execute(&o, 0x00980011u);
        EXPECT_EQ(h.read_word(kR), gte_read_data(&o, 22));
        EXPECT_EQ(h.read_word(kR) >> 24, 0x7Fu);
    }
    // DCPL: the code byte of the input colour.
    expect_returned(h.call(0x8006CE6Cu, {kA, kB, 0x400, kR}));
    EXPECT_EQ(h.read_word(kR) >> 24, 0x12u);
    // DPCT: three results, all with the third colour's code byte.
    const u32 sp = GuestHarness::kStackTop;
    h.write_word(sp + 16, kR);
    h.write_word(sp + 20, kR + 4);
    h.write_word(sp + 24, kR + 8);
    h.cpu().gpr[SP] = sp;
    expect_returned(h.call(0x8006CE94u, {kB, kC, kC + 4, 0x800}));
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(h.read_word(kR + 4 * k) >> 24, 0x56u) << k;
    // MVMVA with lm = 1: every component in 0..0x7FFF.
    put_words(h, kA, {0xFFFF8000u, 0x7FFF, 0xFFFFFFFFu});
    expect_returned(h.call(0x8006CE44u, {kA, kR}));
    for (u32 k = 0; k < 3; ++k) EXPECT_LE(h.read_word(kR + 4 * k), 0x7FFFu) << k;
}

}  // namespace
}  // namespace geomtest
