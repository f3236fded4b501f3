// The main panel, the sprite-table loader, the count digits and the model
// loading through the dispatcher, with the sorters recording the scratch
// records, the formatter writing the count right-aligned in three places,
// and the game's tables seeded by the tests.
#include <gmock/gmock.h>

#include <array>
#include <cstdio>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnPanel = 0x80054014u, kFnEntry = 0x800548F8u, kFnDigits = 0x80054968u, kFnModel = 0x80054C28u;
constexpr u32 kFnFormat = 0x80060668u;
constexpr u32 kList = 0x800D0000u;

// The formatter: "%3d" of a2 into a0.
void format_stub(CPUState& cpu) {
    char text[8];
    std::snprintf(text, sizeof text, "%3u", cpu.gpr[A2]);
    for (u32 i = 0; i < 4; ++i) cpu.write_byte(cpu.gpr[A0] + i, static_cast<u8>(text[i]));
}

void put_entry(GuestHarness& h, u32 at, i32 x, i32 y, u32 w, u32 hh, u32 u, u32 v) {
    put_half(h, at, static_cast<u32>(x));
    put_half(h, at + 2, static_cast<u32>(y));
    put_half(h, at + 4, w);
    put_half(h, at + 6, hh);
    put_half(h, at + 8, u);
    put_half(h, at + 10, v);
}

TEST(GameMenuPanel, TableEntryLoadsBackwards) {
    Unit u;
    put_entry(u.h, 0x80092000u, -3, 7, 40, 30, 0x0158, 0x0190);
    u.h.write_word(kTableCursor, 0x8009200Cu);
    u.h.write_word(kSprite, 0x12345678u);
    u.b(kSpR, 9);
    u.call(kFnEntry);
    EXPECT_EQ(u.h.read_word(kTableCursor), 0x80092000u);
    EXPECT_EQ(static_cast<i16>(half(u.h, kSpX)), -3);
    EXPECT_EQ(half(u.h, kSpY), 7u);
    EXPECT_EQ(half(u.h, kSpW), 40u);
    EXPECT_EQ(half(u.h, kSpH), 30u);
    EXPECT_EQ(u.b(kSpU), 0x58u);
    EXPECT_EQ(u.b(kSpV), 0x90u);
    EXPECT_EQ(u.h.read_word(kSprite), 0x12345678u);
    EXPECT_EQ(u.b(kSpR), 9u);
}

TEST(GameMenuPanel, CountDigits) {
    struct Case {
        u32 id, count, flags;
        std::vector<std::pair<i32, u32>> glyphs;  // x, v of each glyph
        u32 w, u;
    };
    // Caller's x 100, y 50; ids 8..18 take their column from the table
    // (id 12: u 0xC0).
    const Case cases[] = {
        {3, 0, 0, {{104, 0}}, 8, 0x80},
        {12, 0, 0, {{130, 0}}, 8, 0xC0},
        {3, 7, 0, {{104, 56}}, 8, 0x80},
        {12, 7, 0, {{130, 56}}, 8, 0xC0},
        {12, 25, 0, {{122, 16}, {130, 40}}, 8, 0xC0},
        {3, 0x85, 0, {{104, 40}}, 8, 0x80},
        {6, 0x85, 0, {{104, 8}, {112, 24}, {120, 24}}, 8, 0x80},
        {12, 0x85, 0, {{114, 8}, {122, 24}, {130, 24}}, 8, 0xC0},
        {10, 0x33, 2, {{106, 112}}, 10, 152},
        {5, 0x33, 0x20, {{106, 112}}, 10, 152},
        {10, 4, 0x20, {{104, 32}}, 8, 0x88},
        {5, 4, 2, {{104, 32}}, 8, 0x80},
        {19, 4, 0, {}, 0, 0},
        {48, 4, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Unit u;
        u.stub_all({});
        u.h.stub(kFnFormat, format_stub);
        for (u32 i = 0; i < 11; ++i) u.h.write_word(0x80010890u + 4u * i, 0x80054AD4u);
        u.h.write_word(0x80010890u + 4u * (12 - 8), 0x80054ACCu);
        u.h.write_word(0x80010890u + 4u * (10 - 8), 0x80054AC4u);
        u.h.write_word(kFlagWord870C, c.flags);
        put_half(u.h, kSpX, 100);
        put_half(u.h, kSpY, 50);
        u.call(kFnDigits, {c.id, c.count, 0x103});
        ASSERT_EQ(u.sprites.size(), c.glyphs.size()) << c.id << " " << c.count;
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const Sprite& s = u.sprites[i];
            EXPECT_EQ(s.x, c.glyphs[i].first) << c.id << " " << c.count << " " << i;
            EXPECT_EQ(s.v, c.glyphs[i].second);
            EXPECT_EQ(s.y, 70);
            EXPECT_EQ(s.w, c.w);
            EXPECT_EQ(s.h, 8u);
            EXPECT_EQ(s.u, c.u);
            EXPECT_EQ(s.clut_y, 484u);
            EXPECT_EQ(s.depth, 3u);
        }
        EXPECT_EQ(half(u.h, kSpY), c.glyphs.empty() ? 50u : 70u);
    }
}

TEST(GameMenuPanel, MainPanelThreeEntriesInSixSlots) {
    Unit u;
    u.stub_all({kFnDigits, kFnSortBox});
    GuestHarness& h = u.h;
    // Slot pairs, the tables: 22 fixed pictures, 4 options, strips (the
    // last common one repeats 3 times downwards, mirrored left-right).
    for (u32 n = 0; n < 12; ++n) {
        put_half(h, kSlotPositions + 4 * n, 1000 + n);
        put_half(h, kSlotPositions + 4 * n + 2, 2000 + n);
    }
    for (u32 i = 0; i < 22; ++i) put_entry(h, 0x8009267Cu + 12 * i, 300 + i, 0, 8, 8, 0, 0);
    for (u32 k = 0; k < 4; ++k) put_entry(h, 0x80092784u + 12 * k, 400 + k, 0, 48, 16, 0, 16 * k);
    for (u32 i = 0; i < 4 + 9 + 9; ++i) {
        const u32 base = i < 4 ? 0x800927B4u + 14 * i : i < 13 ? 0x800927ECu + 14 * (i - 4) : 0x8009286Cu + 14 * (i - 13);
        put_entry(h, base, 500 + i, 600, 8, 5, 0, 0);
        put_half(h, base + 12, i == 3 ? 0x8380u : 0x0100u);
    }
    for (u32 b = 0; b < 4; ++b) put_entry(h, 0x800928ECu + 8 * b, 700 + b, 0, 10, 10, 0, 0);
    h.write_word(kItemListPtr, kList);
    const u8 entries[6] = {3, 7, 6, 0x85, 12, 25};
    h.write_ram(kList, entries, 6);
    const u8 slots[3] = {2, 4, 1};
    h.write_ram(kItemSlots, slots, 3);
    u.b(kItemCount, 3);
    u.b(kItemSelected, 2);
    u.b(kSlotCount, 6);
    u.b(kLayout, 1);
    u.b(kPlayerType, 0x12);
    u.b(kSubState, 0);
    u.b(kPage, 1);
    u.b(kGridCursor, 4);
    u.b(kFocus, 1);
    u.b(kOpt4, 0);
    RunReport r;
    u.call(kFnPanel, {}, &r);
    const std::vector<Sprite>& s = u.sprites;
    ASSERT_EQ(s.size(), 1u + 3 + 3 + 1 + 4 + 22 + 6 + 9);
    // The selected entry (entry 1, picture slot 4) at (160, 146).
    EXPECT_EQ(s[0].x, 160);
    EXPECT_EQ(s[0].page, 29u);
    EXPECT_EQ(s[0].v, 128u);
    EXPECT_EQ(s[0].clut_y, 486u);
    // The grid: entry 2 at pair 8 first, then 1 at 7 and 0 at 6.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s[1 + i].x, static_cast<i32>(1000 + 8 - i));
        EXPECT_EQ(s[1 + i].v, 32u * slots[2 - i]);
    }
    // Empty places at pairs 11, 10, 9.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s[4 + i].x, static_cast<i32>(1011 - i));
        EXPECT_EQ(s[4 + i].u, 144u);
        EXPECT_EQ(s[4 + i].v, 190u);
    }
    // The player picture: type 2.
    EXPECT_EQ(s[7].u, 64u);
    EXPECT_EQ(s[7].clut_y, 485u);
    // Options 6, 4, 2, 0: 4 lit (cursor 4 on page 1, focus 1) with v 64.
    for (u32 i = 0; i < 4; ++i) {
        const u32 k = 6 - 2 * i;
        EXPECT_EQ(s[8 + i].x, static_cast<i32>(400 + k / 2));
        EXPECT_EQ(s[8 + i].attr, k == 4 ? 0x01000040u : 0x01000000u);
        EXPECT_EQ(s[8 + i].v, k == 4 ? 64u : 16u * (k / 2));
        EXPECT_EQ(s[8 + i].r, 80u);
        EXPECT_EQ(s[8 + i].depth, 3u);
    }
    // Fixed pictures, last entry first.
    EXPECT_EQ(s[12].x, 321);
    EXPECT_EQ(s[33].x, 300);
    // The common strips: the last first, three copies downwards, mirrored.
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(s[34 + i].x, 503);
        EXPECT_EQ(s[34 + i].y, static_cast<i32>(600 + 5 * i));
        EXPECT_EQ(s[34 + i].attr, 0x01800040u);
    }
    EXPECT_EQ(s[37].x, 502);
    // The six-slot layout's strips.
    EXPECT_EQ(s[40].x, 512);
    EXPECT_EQ(s[48].x, 504);
    // The quantities of the selected entry and the three grid entries.
    std::vector<std::array<u32, 3>> digits;
    for (const GuestCall& c : r.calls)
        if (c.target == kFnDigits) digits.push_back({c.args[0], c.args[1], c.args[2]});
    EXPECT_THAT(digits, ElementsAre(std::array<u32, 3>{6, 0x85, 3}, std::array<u32, 3>{12, 25, 3},
                                    std::array<u32, 3>{6, 0x85, 3}, std::array<u32, 3>{3, 7, 3}));
    // Four boxes; the cursor left at the box table's start.
    const std::vector<u32> t = targets(r);
    EXPECT_EQ(std::count(t.begin(), t.end(), kFnSortBox), 4);
    EXPECT_EQ(h.read_word(kTableCursor), 0x800928ECu);
    EXPECT_EQ(static_cast<i16>(half(h, kBox + 4)), 700);
}

TEST(GameMenuPanel, SubStateTwoLightsInPairs) {
    Unit u;
    u.stub_all({kFnDigits, kFnSortBox});
    u.b(kSubState, 2);
    u.b(kGridCursor, 0);
    u.b(kSlotCount, 8);
    u.b(kLayout, 2);
    u.call(kFnPanel);
    // Entry count 0: eight empty places, then the player, then options.
    const std::vector<Sprite>& s = u.sprites;
    ASSERT_GE(s.size(), 14u);
    EXPECT_EQ(s[0].u, 144u);
    EXPECT_EQ(s[10].attr, 0x01000000u);  // 6 dim at 80
    EXPECT_EQ(s[10].r, 80u);
    EXPECT_EQ(s[11].r, 32u);             // 4 dim at 32
    EXPECT_EQ(s[12].attr, 0x01000040u);  // 2 lit
    EXPECT_EQ(s[13].attr, 0x01000000u);  // 0 dim at 32
    EXPECT_EQ(s[13].r, 32u);
}

TEST(GameMenuPanel, ModelLoading) {
    Unit u;
    u.stub_all({0x8002AE94u, 0x8005A7C4u, 0x8005A5F8u});
    GuestHarness& h = u.h;
    put_byte(h, 0x8008E8A4u + 4 * (7 - 1) + 1, 5);
    put_byte(h, 0x8008E8A4u + 4 * (9 - 1) + 1, 5);
    put_half(h, 0x8008E582u + 2 * 5, 321);
    RunReport r;
    // Item 7 (picture 5): read, upload from page 21 / row 28, relocate.
    u.b(kItemId, 7);
    u.call(kFnModel, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(0x8002AE94u, 0x8005A7C4u, 0x8005A5F8u));
    EXPECT_EQ(r.calls[0].args[0], 321u);
    EXPECT_EQ(r.calls[0].args[1], 0x801D10ECu);
    EXPECT_THAT(r.calls[2].args, ElementsAre(2u, 0x801E130Cu, 21u, 28u));
    EXPECT_EQ(u.b(0x800CAB04u), 21u);
    EXPECT_EQ(u.b(0x800CAB05u), 28u);
    EXPECT_EQ(u.b(kModelByte), 0x85u);
    // The same item again: nothing.
    u.call(kFnModel, {}, &r);
    EXPECT_TRUE(r.calls.empty());
    // Another item with the same picture: loaded again (bit 7 set).
    u.b(kItemId, 9);
    u.call(kFnModel, {}, &r);
    EXPECT_EQ(r.calls.size(), 3u);
    // A fresh screen and picture 0: the id taken, nothing read.
    u.b(kPrevItem, 0);
    u.b(kModelByte, 0);
    u.b(kItemId, 11);
    u.call(kFnModel, {}, &r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(u.b(kPrevItem), 11u);
    EXPECT_EQ(u.b(kModelByte), 0u);
}

}  // namespace
}  // namespace gmenutest
