// Scratchpad text lines in the 8 by 8 and 8 by 14 grids: glyph cells,
// skipped spaces, palettes with the translucency flag and the record left
// behind.
#include <gmock/gmock.h>

#include <cstring>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kLine8 = 0x80035094u, kLine14 = 0x8003523Cu, kFastSorter = 0x80066D14u;
constexpr u32 kLineText = 0x1F800040u;

struct Line {
    GuestHarness h;
    std::vector<Glyph> glyphs;
    Line(u32 sorter, const char* text) {
        prepare(h);
        sorter_stub(h, glyphs, sorter);
        put16(h, kCentreX, 160);
        put16(h, kCentreY, 120);
        put8(h, kBufferIndex, 0);
        h.write_ram(kLineText, text, static_cast<u32>(std::strlen(text) + 1));
    }
};

// 8 by 8: code 31 on the last row, a space skipped but advancing; h 8.
TEST(TextLine, EightByEightGrid) {
    Line t(kFastSorter, "A \x1F");
    const RunReport r = t.h.call(kLine8, {164, 124, 0x53, 0});
    expect_returned(r);
    const std::vector<Glyph> want{{4, 4, 30, 8, 8, 304, 480, kLayer0, 5}, {20, 4, 30, 248, 56, 304, 480, kLayer0, 5}};
    EXPECT_EQ(t.glyphs, want);
    EXPECT_EQ(half(t.h, kRec + 10), 8u);
    EXPECT_EQ(half(t.h, kRec + 4), 28u);
    EXPECT_EQ(t.h.read_word(kRec), 0x40u);
    EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

// 8 by 14: codes 255 and 18; translucency adds 8 to the palette and sets
// the semi-transparent bit; style bits above 7 and flag bits above 7 do
// not count.
TEST(TextLine, EightByFourteenGridAndStyles) {
    struct Case {
        u32 style, flag, attr, depth, clut_x, clut_y;
    };
    for (const Case c : {Case{0x53, 1, 0x40000040u, 5, 304, 482}, Case{0x07, 0, 0x40u, 2, 304, 481},
                         Case{0x1F3, 0x100, 0x40u, 15, 304, 480}}) {
        Line t(kSorter, "\xFF\x12 ");
        const RunReport r = t.h.call(kLine14, {100, 130, c.style, c.flag});
        expect_returned(r);
        const std::vector<Glyph> want{{-60, 10, 30, 24, 196, c.clut_x, c.clut_y, kLayer0, c.depth},
                                      {-52, 10, 30, 0, 14, c.clut_x, c.clut_y, kLayer0, c.depth}};
        EXPECT_EQ(t.glyphs, want) << c.style;
        EXPECT_EQ(t.h.read_word(kRec), c.attr) << c.style;
        EXPECT_EQ(half(t.h, kRec + 10), 14u);
        EXPECT_EQ(static_cast<i16>(half(t.h, kRec + 4)), -36);
        EXPECT_EQ(t.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(TextLine, SpacesOnlyQueueNothing) {
    Line t(kSorter, "   ");
    expect_returned(t.h.call(kLine14, {160, 120, 0, 0}));
    EXPECT_TRUE(t.glyphs.empty());
    EXPECT_EQ(half(t.h, kRec + 4), 24u);
}

}  // namespace
}  // namespace gtexttest
