// Text glyph sprites and name texts: the three drawers through a sorter
// stand-in that snapshots the scratchpad record per glyph, and the name
// lookup with its gating flags through a flag-test stand-in.
#include <gmock/gmock.h>

#include <map>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kRecords = 0x800346F0u, kName = 0x80034A08u, kNameText = 0x80034CE4u, kText = 0x80034D80u;
constexpr u32 kTextRecordTable = 0x80090218u, kNameTable = 0x80090DB4u, kItemInfo = 0x8008E8A4u;
constexpr u32 kAltTable = 0x80090F6Cu, kGateFlags = 0x800C86FCu;
constexpr u32 kStr = 0x80150000u;

struct Draw {
    GuestHarness h;
    std::vector<Glyph> glyphs;
    explicit Draw(u32 buffer = 1) {
        prepare(h);
        sorter_stub(h, glyphs);
        put16(h, kCentreX, 160);
        put16(h, kCentreY, 120);
        put8(h, kBufferIndex, buffer);
    }
};

constexpr u32 kL1 = kLayer0 + 20u;

// Plain, the three prefix areas (with the area A and C rows wrapping), a
// prefix before an end code, the spaces 0 and 255 and the skipped 251.
TEST(GlyphText, GlyphAreasAndControlCodes) {
    Draw t;
    put_bytes(t.h, kStr, {65, 0, 248, 54, 255, 251, 249, 20, 250, 36, 248, 7, 252, 1, 65});
    const RunReport r = t.h.call(kText, {170, 130, 0x53, kStr});
    expect_returned(r);
    const std::vector<Glyph> want{
        {10, 10, 30, 88, 70, 304, 480, kL1, 5}, {26, 10, 30, 0, 252, 304, 480, kL1, 5},
        {38, 10, 31, 16, 14, 304, 480, kL1, 5}, {46, 10, 31, 0, 224, 304, 480, kL1, 5},
        {54, 10, 30, 56, 210, 304, 480, kL1, 5}, {62, 10, 30, 0, 224, 304, 480, kL1, 5}};
    EXPECT_EQ(t.glyphs, want);
    EXPECT_EQ(half(t.h, kRec + 4), 70u);
    EXPECT_EQ(t.h.read_word(kRec), 0x40u);
    EXPECT_EQ(half(t.h, kRec + 8), 8u);
    EXPECT_EQ(half(t.h, kRec + 10), 14u);
    EXPECT_EQ(byte(t.h, kRec + 20) + byte(t.h, kRec + 21) + byte(t.h, kRec + 22), 384u);
    EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

// Style bytes: depth from the high nibble (0 = 2), palette from the low
// one; bits above 7 do not count.
TEST(GlyphText, StyleBytes) {
    struct Case {
        u32 style, depth, clut_x, clut_y;
    };
    for (const Case c : {Case{0x53, 5, 304, 480}, Case{0x1F3, 15, 304, 480}, Case{0x04, 2, 256, 481},
                         Case{0x0E, 2, 288, 483}}) {
        Draw t(0);
        put_bytes(t.h, kStr, {65, 7});
        expect_returned(t.h.call(kText, {160, 120, c.style, kStr}));
        ASSERT_EQ(t.glyphs.size(), 1u);
        EXPECT_EQ(t.glyphs[0].depth, c.depth) << c.style;
        EXPECT_EQ(t.glyphs[0].clut_x, c.clut_x) << c.style;
        EXPECT_EQ(t.glyphs[0].clut_y, c.clut_y) << c.style;
        EXPECT_EQ(t.glyphs[0].layer, kLayer0) << c.style;
    }
}

// End codes: 1 and 7 end the text before any glyph; two spaces move x 16.
TEST(GlyphText, EndCodes) {
    for (const auto& [text, x] : std::vector<std::pair<std::vector<u8>, u32>>{{{1, 65}, 0}, {{7, 65}, 0}, {{0, 0, 7}, 16}}) {
        Draw t;
        put_bytes(t.h, kStr, text);
        expect_returned(t.h.call(kText, {160, 120, 0, kStr}));
        EXPECT_TRUE(t.glyphs.empty());
        EXPECT_EQ(half(t.h, kRec + 4), x);
    }
}

// Names: 255 draws its glyph 4 pixels left (net advance 4), 1 and 251 are
// glyphs, 7 ends; the coordinates are taken as given.
TEST(GlyphName, DrawsTheNameText) {
    Draw t;
    t.h.write_word(kNameTable + 4u * 4u, kStr);
    put8(t.h, kItemInfo + 4u * 4u + 3u, 0x80);
    put_bytes(t.h, kStr, {255, 1, 251, 0, 7, 65});
    const RunReport r = t.h.call(kName, {0x105, 0x53, 100, 0xFFF6});
    expect_returned(r);
    const std::vector<Glyph> want{{96, -10, 30, 24, 224, 304, 480, kL1, 5}, {104, -10, 30, 8, 28, 304, 480, kL1, 5},
                                  {112, -10, 30, 136, 210, 304, 480, kL1, 5}, {120, -10, 30, 0, 28, 304, 480, kL1, 5}};
    EXPECT_EQ(t.glyphs, want);
    EXPECT_EQ(half(t.h, kRec + 4), 128u);
    EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GlyphName, IdZeroWritesNothing) {
    Draw t;
    const RunReport r = t.h.call(kName, {0x100, 0x53, 100, 100});
    expect_returned(r);
    EXPECT_TRUE(r.ram_diff.empty());
    EXPECT_TRUE(r.calls.empty());
}

// x has 16 bits: a glyph at 32760 leaves x at -32768.
TEST(GlyphName, XWraps) {
    Draw t;
    t.h.write_word(kNameTable + 4u * 90u, kStr);
    put_bytes(t.h, kStr, {65, 7});
    expect_returned(t.h.call(kName, {91, 0, 32760, 0}));
    ASSERT_EQ(t.glyphs.size(), 1u);
    EXPECT_EQ(t.glyphs[0].x, 32760);
    EXPECT_EQ(static_cast<i16>(half(t.h, kRec + 4)), -32768);
}

// Counted records: two segments with their palettes and positions; 0 is a
// space, 7 a glyph; a count byte of 0 ends; the depth is always 2.
TEST(GlyphRecords, SegmentsAndPalettes) {
    Draw t;
    t.h.write_word(kTextRecordTable + 4u * 3u, kStr);
    put_bytes(t.h, kStr, {2, 16, 10, 20, 65, 248, 54, 2, 3, 5, 6, 0, 7, 0, 65});
    expect_returned(t.h.call(kRecords, {0x10003}));
    const std::vector<Glyph> want{{-140, -80, 30, 88, 70, 256, 484, kL1, 2}, {-132, -80, 30, 0, 252, 256, 484, kL1, 2},
                                  {-142, -108, 30, 56, 28, 304, 480, kL1, 2}};
    EXPECT_EQ(t.glyphs, want);
}

// Name lookup: id 0 takes entry 255 ungated; 5 and 77 are gated by their
// flag (the substitute while it is clear); 78 is never gated.
TEST(GlyphNameText, Gating) {
    struct Case {
        u32 id;
        bool flag_set;
        u32 want;
        u32 flag_calls;
    };
    constexpr u32 kAlt = 0x80160000u;
    for (const Case c : {Case{0, false, 0x80170000u + 255u, 0}, Case{5, false, kAlt + 9u, 1},
                         Case{5, true, 0x80170000u + 4u, 1}, Case{77, false, kAlt + 9u, 1},
                         Case{78, false, 0x80170000u + 77u, 0}, Case{0x102, false, 0x80170000u + 1u, 0}}) {
        GuestHarness h;
        prepare(h);
        for (u32 i = 0; i < 256; ++i) h.write_word(kNameTable + 4u * i, 0x80170000u + i);
        for (u32 i = 0; i < 78; ++i) put8(h, kItemInfo + 4u * i + 3u, 9);
        put8(h, kItemInfo + 4u * 1u + 3u, 0x80);
        h.write_word(kAltTable + 4u * 9u, kAlt + 9u);
        h.stub(kFlagTest, [&](CPUState& cpu) {
            EXPECT_EQ(cpu.gpr[A0], kGateFlags);
            EXPECT_EQ(cpu.gpr[A1], 9u);
            cpu.gpr[V0] = c.flag_set ? 0x00400000u : 0u;
        });
        const RunReport r = h.call(kNameText, {c.id});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], c.want) << c.id;
        EXPECT_EQ(r.calls.size(), c.flag_calls) << c.id;
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace gtexttest
