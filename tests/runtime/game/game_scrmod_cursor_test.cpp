// The character grid: confirm codes, moves with their pull-backs, the key
// repeat over frames, the text edit's write index and deletes, and the
// row open.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kStep = 0x8004C958u, kEdit = 0x8004CC70u, kOpen = 0x8004CD10u;
constexpr u32 kLatched = kRec3 + 6u, kRepeat = kRec3 + 0x1Au, kIndex = kCursor + 7u;
constexpr u32 kUp = 0x1000u, kDown = 0x4000u, kLeft = 0x8000u, kRight = 0x2000u;

struct Grid {
    GuestHarness h;
    Grid(u32 x, u32 y) {
        prepare(h);
        h.write_word(kContext + 4, x);
        h.write_word(kContext + 8, y);
        put8(h, kRec3, 1);
    }
    // One frame: held, pressed and mapped pressed words; returns v0.
    i32 frame(u32 held, u32 pressed, u32 mapped = 0) {
        put16(h, kPadHeld, held);
        put16(h, kPadPressed, pressed);
        put16(h, kMappedPressed, mapped);
        const RunReport r = h.call(kStep);
        expect_returned(r);
        EXPECT_TRUE(r.calls.empty());
        return static_cast<i32>(h.cpu().gpr[V0]);
    }
    u32 x() const { return h.read_word(kContext + 4); }
    u32 y() const { return h.read_word(kContext + 8); }
    bool event() const { return (byte(h, kRec3) & 0x80u) != 0; }
};

TEST(ScrmodCursor, ConfirmCodes) {
    struct Case {
        u32 cell;
        i32 code;
    };
    for (const Case c : {Case{0, -2}, Case{1, 1}, Case{22, 22}, Case{23, -1}, Case{24, 23}, Case{28, 27},
                         Case{29, -3}}) {
        Grid g(c.cell % 8, c.cell / 8);
        put16(g.h, kRepeat, 5);
        put16(g.h, kLatched, 0x2000);
        EXPECT_EQ(g.frame(kRight, kRight, 0x4000), c.code) << c.cell;  // a direction too: only the confirm
        EXPECT_TRUE(g.event());
        EXPECT_EQ(g.x(), c.cell % 8);
        EXPECT_EQ(g.y(), c.cell / 8);
        EXPECT_EQ(half(g.h, kRepeat), 5u);
        EXPECT_EQ(half(g.h, kLatched), 0x2000u);
        EXPECT_EQ(byte(g.h, kRec3) & 0x7Fu, 1u);
    }
}

TEST(ScrmodCursor, MovesAndPullBacks) {
    struct Case {
        u32 x, y, dirs, x2, y2;
        bool event;
    };
    const std::vector<Case> cases = {
        {7, 2, kDown, 7, 2, false},          // 23 -> 31 pulled back to 23
        {5, 3, kRight, 7, 2, true},          // 29 -> 31 -> 23
        {0, 3, kLeft, 7, 2, true},           // 24 wraps to 31 -> 23
        {6, 2, kDown, 5, 3, true},           // 22 -> 30 -> 29
        {7, 0, kRight, 0, 0, true},          // wrap right
        {0, 1, kLeft, 7, 1, true},           // wrap left
        {3, 0, kUp, 3, 0, false},            // top edge
        {2, 3, kDown, 2, 3, false},          // bottom edge
        {3, 0, kUp | kDown, 3, 1, true},     // both on row 0: down
        {3, 2, kUp | kDown, 3, 2, false},    // both elsewhere: cancel
    };
    for (const Case& c : cases) {
        Grid g(c.x, c.y);
        EXPECT_EQ(g.frame(c.dirs, c.dirs), 0);
        EXPECT_EQ(g.x(), c.x2) << c.x << "," << c.y;
        EXPECT_EQ(g.y(), c.y2) << c.x << "," << c.y;
        EXPECT_EQ(g.event(), c.event) << c.x << "," << c.y;
        EXPECT_EQ(half(g.h, kRepeat), 8u);
        EXPECT_EQ(half(g.h, kLatched), c.dirs & 0xF000u);
    }
}

TEST(ScrmodCursor, KeyRepeatOverFrames) {
    {
    Grid g(0, 1);
    std::vector<bool> events;
    std::vector<u32> xs;
    for (int f = 1; f <= 12; ++f) {
        g.frame(kRight, f == 1 ? kRight : 0);
        events.push_back(g.event());
        xs.push_back(g.x());
    }
    EXPECT_EQ(events, (std::vector<bool>{true, false, false, false, false, false, false, false, false, true,
                                         true, true}));
    EXPECT_EQ(xs.back(), 4u);
    }

    // Nothing held: countdown 8 and latch 0 every frame, no event.
    Grid idle(2, 2);
    put16(idle.h, kRepeat, 3);
    put16(idle.h, kLatched, kLeft);
    EXPECT_EQ(idle.frame(0, 0), 0);
    EXPECT_FALSE(idle.event());
    EXPECT_EQ(half(idle.h, kRepeat), 8u);
    EXPECT_EQ(half(idle.h, kLatched), 0u);
}

TEST(ScrmodTextEdit, WriteIndexStopsAtSevenAndDeletes) {
    GuestHarness h;
    prepare(h);
    const u32 text = kRowText + kRowSize;
    auto edit = [&](i32 code) { expect_returned(h.call(kEdit, {static_cast<u32>(code), text})); };
    for (i32 code = 1; code <= 9; ++code) edit(code);
    std::vector<u8> t(9);
    h.read_ram(text, t.data(), 9);
    EXPECT_EQ(t, (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 9, 0}));
    EXPECT_EQ(byte(h, kIndex), 7u);

    edit(-1);
    edit(-2);
    h.read_ram(text, t.data(), 9);
    EXPECT_EQ(t[7], 9u);
    EXPECT_EQ(byte(h, kIndex), 7u);

    edit(-3);  // t[7] cleared in place
    EXPECT_EQ(byte(h, text + 7), 0u);
    EXPECT_EQ(byte(h, kIndex), 7u);
    edit(-3);  // now the index steps back
    EXPECT_EQ(byte(h, text + 6), 0u);
    EXPECT_EQ(byte(h, kIndex), 6u);
    edit(-3);
    EXPECT_EQ(byte(h, text + 5), 0u);
    EXPECT_EQ(byte(h, kIndex), 5u);

    put8(h, kIndex, 0);
    put8(h, text, 4);
    edit(-3);
    EXPECT_EQ(byte(h, text), 0u);
    EXPECT_EQ(byte(h, kIndex), 0u);
}

TEST(ScrmodTextEdit, RowOpenClearsTheRowAndPointsTheCursorBlock) {
    GuestHarness h;
    prepare(h);
    const u32 row = kRows + kRowSize;
    put_bytes(h, row, {9, 2, 12, 0, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x55});
    put_bytes(h, kCursor, {1, 0, 0, 0, 0, 0, 0, 6, 5, 0, 33, 0});
    expect_returned(h.call(kOpen, {0x0101u}));
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(byte(h, row + 6 + i), 0u);
    EXPECT_EQ(byte(h, row + 0x0F), 0x55u);
    EXPECT_EQ(byte(h, kCursor + 1), 2u);
    EXPECT_EQ(half(h, kCursor + 2), 12u);
    EXPECT_EQ(half(h, kCursor + 4), 3u);
    EXPECT_EQ(byte(h, kCursor + 7), 0u);
    EXPECT_EQ(byte(h, kCursor + 9), 1u);
    EXPECT_EQ(byte(h, kCursor + 10), 0u);
    EXPECT_EQ(byte(h, kCursor), 1u);
}

}  // namespace
}  // namespace gscrtest
