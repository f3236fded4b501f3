// The effect quad: set-up against a record built here from the layout
// (with the graphics library's real texture-page, CLUT and primitive
// routines), colour, growth, extents and reservation, and the drawing on
// the real geometry unit and GTE with the ordering-table choice.
#include <gmock/gmock.h>

#include <array>
#include <cstring>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

constexpr u32 kSetup = 0x8003DDFC, kColour = 0x8003DFC0, kGrow = 0x8003E060;
constexpr u32 kExtents = 0x8003E0C4, kExtents2 = 0x8003E0F0, kDraw = 0x8003E120, kReserve = 0x8003E304;
constexpr u32 kRec = 0x80100000u, kVec = 0x80100100u, kPos = 0x80100200u;
constexpr u32 kGpuType = 0x800A747Cu;
constexpr u32 kFrameSp22 = GuestHarness::kStackTop - 48u + 22u;

using Record = std::array<u8, 120>;

Record record(GuestHarness& h) {
    Record r;
    h.read_ram(kRec, r.data(), 120);
    return r;
}
void put16(Record& r, u32 off, u32 v) {
    r[off] = static_cast<u8>(v);
    r[off + 1] = static_cast<u8>(v >> 8);
}
i32 get16(const Record& r, u32 off) { return static_cast<i16>(r[off] | (r[off + 1] << 8)); }

struct Quad : Unit {
    Quad() {
        put_byte(h, kGpuType, 0);
        h.stub(0x800580BCu, [this](CPUState& c) {  // byte copy
            for (i32 i = 0; i < static_cast<i32>(c.gpr[6]); ++i) put_byte(h, c.gpr[4] + i, byte_at(h, c.gpr[5] + i));
        });
        std::vector<u8> junk(120, 0xAA);
        h.write_ram(kRec, junk.data(), 120);
    }
    void setup(u32 w, u32 d, u32 colour = 0xCC332211u, u32 pad = 0xBEEF) {
        h.write_word(kSp1C, colour);
        put_half(h, kFrameSp22, pad);
        const u8 vec[8] = {0x10, 0x00, 0x20, 0x00, 0xB0, 0xFF, 0x44, 0x33};
        h.write_ram(kVec, vec, 8);
        call(kSetup, {kVec, kRec, w, d});
    }
};

// The record after set-up, from the layout: offset vector, two equal
// primitives (tag link untouched), corners (-w, 0, d), (w, 0, d), (-w, 0, -d),
// (w, 0, -d) with the stack pad.
Record golden(i32 w, i32 d, u32 colour, u32 pad) {
    Record r;
    r.fill(0xAA);
    const u8 vec[8] = {0x10, 0x00, 0x20, 0x00, 0xB0, 0xFF, 0x44, 0x33};
    std::memcpy(r.data(), vec, 8);
    u8* p = r.data() + 8;
    p[3] = 9;
    p[4] = static_cast<u8>(colour);
    p[5] = static_cast<u8>(colour >> 8);
    p[6] = static_cast<u8>(colour >> 16);
    p[7] = 0x2E;
    const u8 uv[4][2] = {{81, 200}, {107, 200}, {81, 229}, {107, 229}};
    for (u32 k = 0; k < 4; ++k) {
        p[12 + 8 * k] = uv[k][0];
        p[13 + 8 * k] = uv[k][1];
    }
    put16(r, 8 + 14, 0x79C0);
    put16(r, 8 + 22, 0x00D6);
    std::memcpy(r.data() + 48, r.data() + 8, 40);
    const i32 xs[4] = {-w, w, -w, w}, zs[4] = {d, d, -d, -d};
    for (u32 k = 0; k < 4; ++k) {
        put16(r, 88 + 8 * k, static_cast<u32>(xs[k]));
        put16(r, 90 + 8 * k, 0);
        put16(r, 92 + 8 * k, static_cast<u32>(zs[k]));
        put16(r, 94 + 8 * k, pad);
    }
    return r;
}

TEST(GameHandQuad, SetUpGoldenRecord) {
    {
        Quad q;
        q.setup(500, 700);
        EXPECT_EQ(record(q.h), golden(500, 700, 0xCC332211u, 0xBEEF));
    }
    {
        // -32768 negated stays -32768: every corner's x.
        Quad q;
        q.setup(0x12348000u, 0x1234, 0x00445566u, 0x0102);
        const Record r = record(q.h);
        EXPECT_EQ(r, golden(-32768, 0x1234, 0x00445566u, 0x0102));
        for (u32 k = 0; k < 4; ++k) EXPECT_EQ(get16(r, 88 + 8 * k), -32768) << k;
    }
    {
        // The GPU type of the library's other layout gives its page attribute.
        Quad q;
        put_byte(q.h, kGpuType, 1);
        q.setup(500, 700);
        const Record r = record(q.h);
        EXPECT_EQ(get16(r, 30), 0x0326);
        EXPECT_EQ(get16(r, 70), 0x0326);
    }
}

TEST(GameHandQuad, SetUpAtUnalignedAddresses) {
    // The 8-byte copies are unaligned word pairs: an offset vector at an odd
    // address gives the same bytes.
    constexpr u32 kRecU = kRec + 0x200u, kVecU = kVec + 0x201u;
    Quad q;
    std::vector<u8> junk(120, 0xAA);
    q.h.write_ram(kRecU, junk.data(), 120);
    const u8 vec[8] = {0x10, 0x00, 0x20, 0x00, 0xB0, 0xFF, 0x44, 0x33};
    q.h.write_ram(kVecU, vec, 8);
    q.h.write_word(kSp1C, 0xCC332211u);
    put_half(q.h, kFrameSp22, 0xBEEF);
    q.call(kSetup, {kVecU, kRecU, 500, 700});
    Record r;
    q.h.read_ram(kRecU, r.data(), 120);
    EXPECT_EQ(r, golden(500, 700, 0xCC332211u, 0xBEEF));
}

TEST(GameHandQuad, ColourGrowExtentsAndReserve) {
    Quad q;
    q.setup(500, 700);
    const Record before = record(q.h);
    for (u32 flag : {0u, 7u}) {
        q.call(kColour, {kRec, flag, 0x5555u, 0xABFFFF50u});
        const Record r = record(q.h);
        for (u32 prim : {8u, 48u}) {
            EXPECT_EQ(r[prim + 7], flag ? 0x2Eu : 0x2Cu) << flag;
            EXPECT_EQ(r[prim + 4], 0x50u);
            EXPECT_EQ(r[prim + 5], 0xFFu);
            EXPECT_EQ(r[prim + 6], 0xFFu);
            EXPECT_EQ(get16(r, prim + 22), 0x00D6);
        }
    }
    q.call(kGrow, {kRec, static_cast<u32>(-100), static_cast<u32>(-100)});
    Record r = record(q.h);
    const i32 grown[4][2] = {{-400, 600}, {400, 600}, {-400, -600}, {400, -600}};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(get16(r, 88 + 8 * k), grown[k][0]) << k;
        EXPECT_EQ(get16(r, 92 + 8 * k), grown[k][1]) << k;
        EXPECT_EQ(get16(r, 94 + 8 * k), 0xBEEF - 0x10000) << k;  // y and pad stay
        EXPECT_EQ(get16(r, 90 + 8 * k), 0) << k;
    }
    q.call(kExtents, {kRec, 30, 40});
    r = record(q.h);
    const i32 sym[4][2] = {{-30, 40}, {30, 40}, {-30, -40}, {30, -40}};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(get16(r, 88 + 8 * k), sym[k][0]) << k;
        EXPECT_EQ(get16(r, 92 + 8 * k), sym[k][1]) << k;
    }
    q.h.cpu().gpr[29] = GuestHarness::kStackTop;
    q.h.write_word(GuestHarness::kStackTop + 16u, 700);
    {
        RunReport rep = q.h.call(kExtents2, {kRec, 800, 700, 650});
        ASSERT_EQ(rep.stop, Stop::Returned);
    }
    r = record(q.h);
    const i32 asym[4][2] = {{-700, 650}, {800, 650}, {-700, -700}, {800, -700}};
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(get16(r, 88 + 8 * k), asym[k][0]) << k;
        EXPECT_EQ(get16(r, 92 + 8 * k), asym[k][1]) << k;
    }
    EXPECT_TRUE(std::equal(r.begin() + 8, r.begin() + 12, before.begin() + 8));

    q.h.write_word(0x800CAB1Cu, 0x80120000u);
    q.call(kReserve, {0x102});
    EXPECT_EQ(q.h.read_word(0x800CAB1Cu), 0x80120000u + 240u);
}

// Drawing: ordering tables of both buffers in RAM, their headers pointing
// at them.
constexpr u32 kOt2[2] = {0x80110000u, 0x80111000u}, kOt3[2] = {0x80112000u, 0x80113000u};

struct Draw : Quad {
    Draw(u32 buffer, u32 flags) {
        setup(500, 700);
        for (u32 b = 0; b < 2; ++b) {
            h.write_word(0x800C88C8u + 20u * b + 4u, kOt2[b]);
            h.write_word(0x800C88F0u + 20u * b + 4u, kOt3[b]);
        }
        put_byte(h, kBufferIndex, buffer);
        h.write_word(kFlagWord1, flags);
    }
};

TEST(GameHandQuad, OrderingTableEntry) {
    struct Row {
        u32 otz, flags, buffer, entry;
    };
    const Row rows[] = {
        {0, 8, 0, kOt2[0]},
        {4079, 8, 0, kOt2[0] + 4 * 254},
        {4080, 8, 0, kOt2[0] + 4 * 255},
        {0xFFFF, 8, 1, kOt2[1] + 4 * 255},
        {1234, 0, 0, kOt3[0] + 4},
        {1234, 0, 1, kOt3[1] + 4},
    };
    for (const Row& row : rows) {
        Draw t(row.buffer, row.flags);
        t.stub_ret(0x8006D164u, row.otz);
        t.h.write_word(row.entry, 0x00ABCDEFu);
        const Record before = record(t.h);
        RunReport r;
        t.call(kDraw, {kPos, kRec, 0, 0}, &r);
        const u32 prim = kRec + 8u + 40u * row.buffer;
        EXPECT_EQ(t.h.read_word(row.entry) & 0xFFFFFFu, prim & 0xFFFFFFu) << row.otz;
        EXPECT_EQ(t.h.read_word(prim) & 0xFFFFFFu, 0xABCDEFu) << row.otz;  // the earlier head follows
        ASSERT_FALSE(r.calls.empty());
        const GuestCall& c = r.calls.back();
        EXPECT_EQ(c.args[0], kRec + 88u);
        EXPECT_EQ(c.args[3], kRec + 112u);
        for (u32 k = 0; k < 4; ++k) EXPECT_EQ(c.stack_args[k], prim + 8u + 8u * k) << k;
        // Only the link word of the chosen copy changed; the other copy not at all.
        const Record after = record(t.h);
        const u32 other = row.buffer ? 8u : 48u;
        EXPECT_TRUE(std::equal(after.begin() + other, after.begin() + other + 40, before.begin() + other));
    }
}

TEST(GameHandQuad, ProjectsOnTheGte) {
    Draw t(1, 0);
    // World to screen: identity rotation, 2000 ahead; projection plane 1000,
    // screen centre (160, 120).
    geomtest::Mat view{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, {0, 0, 2000}};
    geomtest::put(t.h, 0x800B8B70u, view);
    geomtest::Mat ident{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, {0, 0, 0}};
    geomtest::put(t.h, 0x800B8B18u, ident);
    t.h.cpu().gte_ctrl[24] = 160u << 16;
    t.h.cpu().gte_ctrl[25] = 120u << 16;
    t.h.cpu().gte_ctrl[26] = 1000;
    t.h.cpu().gte_ctrl[30] = 4096 / 4;
    // Base (100, *, 50) plus the record's offset (0x10, 0x20 unused, -80).
    t.h.write_word(kPos, 100 - 0x10);
    t.h.write_word(kPos + 4u, 0x7777);
    t.h.write_word(kPos + 8u, static_cast<u32>(50 + 80));
    t.call(kDraw, {kPos, kRec, 0, 0});
    const Record r = record(t.h);
    const i32 xs[4] = {-500, 500, -500, 500}, zs[4] = {700, 700, -700, -700};
    for (u32 k = 0; k < 4; ++k) {
        const double z = 2000.0 + 50 + zs[k];
        const double sx = 160.0 + (100 + xs[k]) * 1000.0 / z;
        EXPECT_NEAR(get16(r, 48 + 8 + 8 * k), sx, 1.0) << k;
        EXPECT_NEAR(get16(r, 48 + 10 + 8 * k), 120.0, 1.0) << k;
    }
    // Sorted to entry 1 of the third layer of buffer 1.
    EXPECT_EQ(t.h.read_word(kOt3[1] + 4u) & 0xFFFFFFu, (kRec + 48u) & 0xFFFFFFu);
}

}  // namespace
}  // namespace ghandtest
