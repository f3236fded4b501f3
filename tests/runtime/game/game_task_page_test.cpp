// The message page drawing through the dispatcher: the glyph atlas cells of
// one- and two-byte glyphs, the layout of blanks, half blanks, new lines,
// colours and inserted names, the walk's end at the reading pointer, and
// the resume rows of the fragment.
#include <gmock/gmock.h>

#include <array>

#include "game_task_fixture.h"
#include "game_task_rows.h"

namespace gtasktest {
namespace {

constexpr u32 kDraw = 0x80035FECu, kEmpty = 0x80036394u;
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kText = 0x80100000u, kName = 0x80101000u;
constexpr u32 kFnName = 0x80034CE4u, kFnSort = 0x80066E90u;

// The scratch sprite as one sorter call saw it.
struct Drawn {
    u32 a0, a1, a2, attr, x, y, w, h, page, u, v, clut_x, clut_y;
    bool operator==(const Drawn&) const = default;
};

struct Page : Unit {
    std::vector<Drawn> drawn;
    std::vector<u32> names;
    Page() {
        h.write_word(0x800CF85Cu, kText);
        put_half(h, 0x800B748Cu, 0xFFFCu);  // x offset -4: lines start at x 36
        put_half(h, 0x800CF85Au, 186);
        put_byte(h, 0x800C3010u, 1);
        h.stub(kFnSort, [this](CPUState& c) {
            u8 s[20];
            h.read_ram(kSprite, s, sizeof s);
            auto hw = [&](u32 o) { return static_cast<u32>(s[o] | (s[o + 1] << 8)); };
            drawn.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], hw(0) | (hw(2) << 16), hw(4), hw(6), hw(8), hw(10),
                             hw(12), s[14], s[15], hw(16), hw(18)});
        });
        h.stub(kFnName, [this](CPUState& c) {
            names.push_back(c.gpr[A0]);
            c.gpr[V0] = kName;
        });
    }
    // The page text, the reading pointer `upto` bytes in.
    void text(std::vector<u8> bytes, u32 upto) {
        h.write_ram(kText, bytes.data(), static_cast<u32>(bytes.size()));
        h.write_word(0x800CF860u, kText + upto);
    }
};

TEST(GameTaskPage, GlyphCellsOfTheAtlas) {
    struct Case {
        std::vector<u8> bytes;
        u32 page, u, v;
    };
    const Case cases[] = {
        {{0x0C}, 30, 96, 28},       {{0xF7}, 30, 104, 210}, {{0x08}, 30, 64, 28},
        {{0x0A}, 30, 80, 28},       {{0xFD}, 30, 8, 224},   {{0xF8, 0x00}, 30, 0, 210},
        {{0xF9, 0x00}, 31, 0, 0},   {{0xFA, 0x00}, 31, 0, 196}, {{0xF8, 0x25}, 30, 8, 238},
        {{0xF9, 0xFF}, 31, 24, 196}, {{0xFA, 0x13}, 31, 8, 210},
    };
    for (const Case& c : cases) {
        Page p;
        put_byte(p.h, 0x800CF86Bu, 6);  // colour 6: palette (288, 481)
        p.text(c.bytes, static_cast<u32>(c.bytes.size()));
        p.call(kDraw);
        ASSERT_EQ(p.drawn.size(), 1u) << std::hex << +c.bytes[0];
        const Drawn want{kSprite, 0x800C88A0u + 20u, 2, 0x40, 36, 186, 8, 14, c.page, c.u, c.v, 288, 481};
        EXPECT_EQ(p.drawn[0], want) << std::hex << +c.bytes[0];
    }
}

TEST(GameTaskPage, LayoutOfCodesBlanksLinesAndNames) {
    Page p;
    put_byte(p.h, 0x800C8666u, 42);
    const u8 name[] = {0x11, 0x07};
    p.h.write_ram(kName, name, 2);
    // glyph, blank, half blank, colour 5, glyph, new line, page break and
    // speed (skipped with their arguments), name 0 (the byte at 0x800C8666),
    // glyph, end of message with its argument under the reading pointer.
    p.text({0x0C, 0x00, 0xFF, 0x05, 0x05, 0x0D, 0x02, 0x03, 0x0C, 0x04, 0x0C, 0x06, 0x00, 0x0E, 0x01, 0x00}, 15);
    RunReport r;
    p.call(kDraw, {}, &r);
    EXPECT_EQ(p.names, (std::vector<u32>{42}));
    struct Pos {
        u32 x, y, u, clut_x, clut_y;
        bool operator==(const Pos&) const = default;
    };
    std::vector<Pos> got;
    for (const Drawn& d : p.drawn) got.push_back({d.x, d.y, d.u, d.clut_x, d.clut_y});
    const std::vector<Pos> want = {
        {36, 186, 96, 256, 480},   // 0x0C
        {56, 186, 104, 272, 481},  // 0x0D after 8 + 4 and colour 5
        {36, 202, 136, 272, 481},  // the name's 0x11 on the next line
        {44, 202, 112, 272, 481},  // 0x0E after the name
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(half(p.h, 0x800CF85Au), 186u);  // the box y is not moved
}

TEST(GameTaskPage, WalkEndsAtTheReadingPointer) {
    {
        Page p;  // an empty page
        p.text({0x0C}, 0);
        p.call(kDraw);
        EXPECT_TRUE(p.drawn.empty());
    }
    {
        Page p;  // a page in the choice state stops before its 0x08
        p.text({0x0C, 0x0D, 0x08, 0x02, 0x09, 0x0A}, 2);
        p.call(kDraw);
        EXPECT_EQ(p.drawn.size(), 2u);
    }
    {
        Page p;  // an end of a name with no name drawn: the box's return point
        p.h.write_word(0x800CF864u, kText + 0x20u);
        const u8 after[] = {0x0C, 0x0D};
        p.h.write_ram(kText + 0x22u, after, 2);
        p.text({0x07}, 0x23);
        p.call(kDraw);
        ASSERT_EQ(p.drawn.size(), 1u);
        EXPECT_EQ(p.drawn[0].u, 96u);
    }
    Page p;
    p.call(kEmpty);
    EXPECT_TRUE(p.drawn.empty());
}

TEST(GameTaskPage, EveryRowResumes) {
    Page p;
    p.text({0x0C}, 1);
    p.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    p.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(p.h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x80035FECu && a < 0x8003639Cu; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
