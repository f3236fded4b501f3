// The slot grid step, its cursor helpers and the combine action's second
// cursor through the dispatcher: cursor moves with their wraps, confirms,
// the cursor sprite and the item under the cursor. The sorters, sounds,
// text, flag test and model loading are stubbed.
#include <gmock/gmock.h>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnGrid = 0x80055BECu, kFnCursor = 0x80055F34u, kFnItemUnder = 0x800560FCu;
constexpr u32 kFnModel = 0x80054C28u, kFnCombine = 0x80057008u, kFnActionMenu = 0x80056158u;
constexpr u32 kList = 0x800D0000u;

struct Grid {
    Unit u;
    u32 flag = 0;
    Grid(u32 slots, u32 count) {
        u.stub_all({kFnSound, kFnText, kFnModel, kFnActionMenu, kFnMessage, 0x80057830u});
        u.h.stub(kFnFlagTest, [this](CPUState& cpu) { cpu.gpr[V0] = flag; });
        u.b(kSlotCount, slots);
        u.b(kLayout, slots == 8 ? 2 : 0);
        u.b(kItemCount, count);
        u.h.write_word(kItemListPtr, kList);
        for (u32 i = 0; i < 8; ++i) put_byte(u.h, kList + 2 * i, i < count ? 20 + i : 0);
        for (u32 n = 0; n < 12; ++n) {
            put_half(u.h, kSlotPositions + 4 * n, 100 + 50 * (n & 1));
            put_half(u.h, kSlotPositions + 4 * n + 2, 10 + 30 * (n >> 1));
        }
    }
};

TEST(GameMenuGrid, CursorMovesAndWraps) {
    struct Case {
        u32 slots, from, pressed, to;
    };
    const Case cases[] = {
        {8, 0, 0x1000, 20},  {8, 2, 0x1000, 22},  {8, 20, 0x4000, 0}, {8, 22, 0x4000, 2},
        {6, 0, 0x1000, 16},  {6, 2, 0x1000, 18},  {6, 16, 0x4000, 0}, {6, 14, 0x4000, 18},
        {8, 8, 0x5000, 4},   {8, 8, 0x3000, 6},   {8, 8, 0x8000, 10}, {8, 12, 0x4000, 16},
    };
    for (const Case& c : cases) {
        Grid g(c.slots, 3);
        g.u.b(kFocus, 1);
        g.u.b(kGridCursor, c.from);
        g.u.b(kBlink, 0x40);
        put_half(g.u.h, kRawPressed, c.pressed);
        RunReport r;
        g.u.call(kFnGrid, {}, &r);
        EXPECT_EQ(g.u.b(kGridCursor), c.to) << c.slots << " " << c.from << " " << c.pressed;
        EXPECT_EQ(g.u.b(kBlink), 0u);
        EXPECT_THAT(targets(r), ElementsAre(kFnSound, kFnSortSprite, kFnText));
        EXPECT_EQ(r.calls[0].args[1], 4u);
        // The item under the new cursor: entries 0..2 hold ids 20..22.
        const u32 slot = c.to / 2 - 4;
        EXPECT_EQ(g.u.b(kItemId), c.to >= 8 && slot < 3 ? 20 + slot : 0u);
        EXPECT_EQ(r.calls[2].args[0], g.u.b(kItemId));
    }
}

TEST(GameMenuGrid, ConfirmsAndIdleFrames) {
    struct Case {
        u32 cursor, opt4, flag;
        bool accepted, loads;
    };
    const Case cases[] = {
        {14, 1, 0, false, false},  // an empty slot (3 entries)
        {4, 0, 0, false, false},   // option 4 not available
        {4, 1, 1, true, false},    // option 4 with bit 63: nothing loaded
        {4, 1, 0, true, true},     // option 4: item 0x4D's graphics
        {8, 1, 0, true, false},    // a slot with an item
        {2, 0, 0, true, false},    // another option
    };
    for (const Case& c : cases) {
        Grid g(8, 3);
        g.flag = c.flag;
        g.u.b(kFocus, 1);
        g.u.b(kGridCursor, c.cursor);
        g.u.b(kOpt4, c.opt4);
        g.u.b(kItemId, c.cursor == 8 ? 20 : 0);
        g.u.b(kBlink, 0);
        g.u.b(kActState, 3);
        g.u.b(kViewStep, 5);
        put_half(g.u.h, kMappedPressed, 0x4000);
        put_half(g.u.h, kRawPressed, 0x1000);  // ignored with confirm
        RunReport r;
        g.u.call(kFnGrid, {}, &r);
        EXPECT_EQ(g.u.b(kGridCursor), c.cursor);
        EXPECT_EQ(g.u.b(kFocus), c.accepted ? 2u : 1u);
        EXPECT_EQ(g.u.b(kBlink), c.accepted ? 0u : 0xFFu);
        EXPECT_EQ(g.u.b(kActState), c.accepted ? 0u : 3u);
        EXPECT_EQ(g.u.b(kViewStep), c.loads ? 0u : 5u);
        EXPECT_EQ(g.u.b(kItemId), c.loads ? 0x4Du : (c.cursor == 8 ? 20u : 0u));
        const std::vector<u32> t = targets(r);
        EXPECT_EQ(std::count(t.begin(), t.end(), kFnModel), c.loads ? 1 : 0);
        EXPECT_EQ(std::count(t.begin(), t.end(), kFnSound), c.accepted ? 1 : 0);
        if (c.cursor == 8) {  // id 20
            EXPECT_EQ(g.u.b(kRow0Variant), 0u);
        }
    }
}

TEST(GameMenuGrid, FocusTwoRunsTheHandlerAndDrawsNoName) {
    Grid g(8, 3);
    g.u.b(kFocus, 2);
    g.u.b(kGridCursor, 6);
    g.u.h.write_word(0x80092944u + 12u, 0x80056918u);
    g.u.h.stub(0x80056918u, [](CPUState&) {});
    RunReport r;
    g.u.call(kFnGrid, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(0x80056918u, kFnSortSprite));
    // A handler that requests the close: nothing drawn.
    g.u.h.stub(0x80056918u, [](CPUState& cpu) { cpu.write_byte(kReq, 1); });
    g.u.call(kFnGrid, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(0x80056918u));
    // On a slot the action menu; focus 3 does nothing at all.
    g.u.b(kReq, 0);
    g.u.b(kGridCursor, 8);
    g.u.call(kFnGrid, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(kFnActionMenu, kFnSortSprite));
    g.u.b(kFocus, 3);
    g.u.call(kFnGrid, {}, &r);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameMenuGrid, CursorSprite) {
    struct Case {
        u32 layout, cursor, blink, page;
        i32 x, y;
        u32 w, u, depth, v_after;
    };
    const Case cases[] = {
        {2, 8, 0, 1, 100, 70, 40, 168, 3, 0x90},     {2, 8, 0xFF, 1, 100, 70, 40, 128, 3, 0x90},
        {2, 10, 0xDF, 1, 150, 70, 40, 168, 3, 0x90}, {0, 8, 0, 1, 100, 100, 40, 168, 3, 0x90},
        {0, 4, 0, 1, 100, 40, 48, 0, 4, 0x98},       {0, 4, 0, 3, 150, 40, 48, 0, 4, 0x98},
    };
    for (const Case& c : cases) {
        Grid g(8, 3);
        g.u.b(kLayout, c.layout);
        g.u.b(kGridCursor, c.cursor);
        g.u.b(kBlink, c.blink);
        g.u.b(kPage, c.page);
        g.u.call(kFnCursor);
        ASSERT_EQ(g.u.sprites.size(), 1u);
        const Sprite& s = g.u.sprites[0];
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.w, c.w);
        EXPECT_EQ(s.u, c.u);
        EXPECT_EQ(s.depth, c.depth);
        EXPECT_EQ(s.attr, 0x01000040u);
        EXPECT_EQ(s.page, 28u);
        EXPECT_EQ(s.clut_y, 484u);
        EXPECT_EQ(g.u.b(kSpV), c.v_after);
    }
}

TEST(GameMenuGrid, CombineCursorWraps) {
    struct Case {
        u32 slots, from, pressed, to;
    };
    const Case cases[] = {
        {8, 8, 0x1000, 20},  {8, 10, 0x1000, 22}, {8, 20, 0x4000, 8}, {8, 22, 0x4000, 10},
        {6, 8, 0x1000, 16},  {6, 10, 0x1000, 18}, {6, 16, 0x4000, 8}, {6, 18, 0x4000, 10},
        {8, 8, 0x5000, 20},  {8, 8, 0x3000, 22},
    };
    for (const Case& c : cases) {
        Grid g(c.slots, 3);
        g.u.h.write_word(0x800108E4u + 8u, 0x80057110u);
        g.u.b(kActSub, 2);
        g.u.b(kCombCursor, c.from);
        g.u.b(kSpreadH, 16);
        g.u.b(kSpreadV, 12);
        put_half(g.u.h, kRawPressed, c.pressed);
        RunReport r;
        g.u.call(kFnCombine, {}, &r);
        EXPECT_EQ(g.u.b(kCombCursor), c.to) << c.slots << " " << c.from << " " << c.pressed;
        EXPECT_EQ(g.u.b(kCombBlink), 0xFFu);
        // Four pieces at the new slot, spread (16, 12).
        ASSERT_EQ(g.u.sprites.size(), 4u);
        const i32 x = 100 + 50 * ((c.to / 2) & 1) + 18;
        const i32 y = 10 + 30 * (c.to / 4) + 13 + (c.slots == 8 ? 0 : 30);
        EXPECT_EQ(g.u.sprites[0].x, x);
        EXPECT_EQ(g.u.sprites[0].y, y - 12);
        EXPECT_EQ(g.u.sprites[1].y, y + 12);
        EXPECT_EQ(g.u.sprites[2].x, x - 16);
        EXPECT_EQ(g.u.sprites[3].x, x + 16);
        EXPECT_EQ(g.u.sprites[3].v, 0x78u);
    }
}

}  // namespace
}  // namespace gmenutest
