// The item box page's drawing through the dispatcher with the sorters,
// the layout-table reader, the amount and the text routines as recording
// stubs (each sprite sort records the sprite record as it was): the order
// of the layout runs, the icon column and name rows with and without a
// scroll step, the wrap line and the position marker.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kDraw = 0x8002DA3Cu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kLayoutSprite = 0x800548F8u, kSortSprite = 0x80066E90u, kSortBox = 0x80066740u;
constexpr u32 kSortLine = 0x800664CCu, kAmount = 0x80054968u, kFormat = 0x80060668u;
constexpr u32 kText = 0x80034A08u, kPlainText = 0x8003523Cu;
constexpr u32 kBox = 0x800C8724u;

struct Sprite {
    u32 x, y, w, h, page, u, v, clut_y, depth;
};

struct Page {
    GuestHarness h;
    std::vector<Sprite> sprites;
    std::vector<u32> layout_cursors;
    u32 u16s(u32 a) {
        u16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    Page(u32 k, u32 offset, u32 step, u32 mode) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kSortBox, kSortLine, kAmount, kFormat, kText, kPlainText}) h.stub(fn);
        h.stub(kLayoutSprite, [this](CPUState&) {
            const u32 c = h.read_word(0x800B8BFCu);
            layout_cursors.push_back(c - 12u);
            h.write_word(0x800B8BFCu, c - 12u);
        });
        h.stub(kSortSprite, [this](CPUState& c) {
            const u32 s = c.gpr[A0];
            sprites.push_back({u16s(s + 4), u16s(s + 6), u16s(s + 8), u16s(s + 10), u16s(s + 12), u8at(s + 14),
                               u8at(s + 15), u16s(s + 18), c.gpr[A2]});
        });
        put8(0x800B8C0Cu, k);
        put8(0x800B8C05u, offset);
        put8(0x800B8C04u, step);
        put8(0x800B8C08u, mode);
        for (u32 e = 0; e < 48; ++e) put8(kBox + 2u * e, e == 20 ? 0u : e + 1u);
    }
    RunReport call() {
        RunReport r = h.call(kDraw, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

TEST(GameItemPage, StillPageAtRest) {
    Page p(10, 0, 0, 1);
    const RunReport r = p.call();
    EXPECT_THAT(p.layout_cursors, testing::ElementsAre(0x8008E50Cu, 0x8008E500u, 0x8008E4F4u, 0x8008E4E8u,
                                                       0x8008E4DCu, 0x8008E530u, 0x8008E524u, 0x8008E518u));
    EXPECT_EQ(p.h.read_word(0x800B8BFCu), 0x8008E518u);
    EXPECT_EQ(calls_to(r, kSortBox).size(), 5u + 4u);  // masks, two rows, list and icon cell
    ASSERT_EQ(p.sprites.size(), 5u + 1u + 3u + 3u);
    const Sprite& icon = p.sprites[5];
    EXPECT_EQ(icon.x, 92u);
    EXPECT_EQ(icon.y, 88u);
    EXPECT_EQ(icon.h, 30u);
    EXPECT_EQ(icon.page, 21u);
    EXPECT_EQ(icon.u, 0u);
    EXPECT_EQ(icon.v, 128u + 32u);  // slot 10 & 7 = 2: row 1
    EXPECT_EQ(icon.clut_y, 486u);
    EXPECT_EQ(icon.depth, 5u);
    const auto names = calls_to(r, kText);
    ASSERT_EQ(names.size(), 3u);
    for (u32 n = 0; n < 3; ++n) {
        EXPECT_EQ(names[n].args[0], 10u + n);  // entries 9, 10, 11 hold ids 10, 11, 12
        EXPECT_EQ(names[n].args[3], 35u + 15u * n);
    }
    EXPECT_TRUE(calls_to(r, kSortLine).empty());
    for (u32 n = 0; n < 3; ++n) EXPECT_EQ(p.sprites[6 + n].y, 42u + n);
}

TEST(GameItemPage, ScrollingDownFromTen) {
    Page p(10, 6, 1, 2);
    const RunReport r = p.call();
    EXPECT_EQ(calls_to(r, kSortBox).size(), 5u + 2u);
    const auto amounts = calls_to(r, kAmount);
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(p.sprites[5].y, 88u);
    EXPECT_EQ(p.sprites[5].h, 18u);
    EXPECT_EQ(p.sprites[5].v, 128u + 32u + 12u);
    EXPECT_EQ(p.sprites[6].y, 106u);
    EXPECT_EQ(p.sprites[6].h, 30u);
    const auto names = calls_to(r, kText);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].args[3], 29u);
    EXPECT_EQ(names[3].args[3], 74u);
}

TEST(GameItemPage, EmptyEntryAndWrapLine) {
    struct Case {
        u32 k, offset, step;
        u32 line_y;  // 0: no line
        std::vector<u32> marker;
    } cases[] = {
        {0, 0, 0, 49, {80, 33, 34}}, {0, 0, 0xFF, 49, {33, 34, 35}}, {46, 2, 0, 77, {78, 79, 80}},
        {47, 0, 0, 64, {79, 80, 33}}, {21, 0, 0, 0, {53, 54, 55}},
    };
    for (const Case& k : cases) {
        Page p(k.k, k.offset, k.step, 2);
        const RunReport r = p.call();
        const auto line = calls_to(r, kSortLine);
        EXPECT_EQ(line.size(), k.line_y ? 1u : 0u) << k.k;
        if (k.line_y) {
            EXPECT_EQ(p.u16s(0x1F8003BEu), k.line_y) << k.k;
            EXPECT_EQ(p.u16s(0x1F8003C2u), k.line_y);
            EXPECT_EQ(line[0].args[2], 5u);
        }
        const size_t n = p.sprites.size();
        ASSERT_GE(n, 6u);
        std::vector<u32> marker = {p.sprites[n - 6].y, p.sprites[n - 5].y, p.sprites[n - 4].y};
        EXPECT_EQ(marker, k.marker) << k.k;
        if (k.k == 21) {
            // Entry 20 is empty: its name row is the empty-row text.
            const auto plain = calls_to(r, kPlainText);
            ASSERT_EQ(plain.size(), 1u);
            EXPECT_EQ(plain[0].args[1], 35u);
        }
    }
    Page empty(20, 0, 0, 2);
    const RunReport r = empty.call();
    EXPECT_TRUE(calls_to(r, kAmount).empty());
    const Sprite& icon = empty.sprites[5];
    EXPECT_EQ(icon.page, 28u);
    EXPECT_EQ(icon.u, 144u);
    EXPECT_EQ(icon.v, 190u);
}

}  // namespace
