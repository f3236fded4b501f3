// The paged menus' frame step and the first paged menu's frame, opening and
// input step, with the state machines, row test, picture loader and sound
// service stubbed.
#include <algorithm>
#include <set>

#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kStep = 0x80027320u, kFirstFrame = 0x80027514u, kInput = 0x800276A8u;
constexpr u32 kMachine = 0x8002797Cu, kSecond = 0x800281F0u, kRowShown = 0x80033FA8u, kPicture = 0x80028A54u;
constexpr u32 kPlaceholders = 0x800292E4u, kSound = 0x800523E4u;
constexpr u32 kBlock = 0x800B9298u, kRows = 0x8008E44Cu, kPictures = 0x8008E010u;
constexpr u32 kRemapped = 0x800C8682u, kHeld = 0x800CF84Cu, kPressed = 0x800CF850u;
enum : u32 { kOpen = 0, kPhase = 1, kState = 2, kFade = 3, kPage = 4, kCursor = 5, kIndex = 7, kClosed = 8, kBusy = 9 };

struct Menu {
    GuestHarness h;
    std::set<u32> shown;  // row ids the row test answers non-zero for
    Menu() {
        prepare(h);
        // Row ids: menu 0 page 0 = 10..17, page 1 = 20..27; menu 1 page 0 = 30..37.
        for (u32 r = 0; r < 8; ++r) {
            put8(h, kRows + r, 10 + r);
            put8(h, kRows + 8 + r, 20 + r);
            put8(h, kRows + 16 + r, 30 + r);
        }
        for (u32 id = 10; id < 40; ++id) shown.insert(id);
        put16(h, kPictures, 0x0123);
        put8(h, kBlock + kPhase, 1);
        put8(h, kBlock + kState, 1);
        h.stub(kRowShown, [this](CPUState& c) { c.gpr[V0] = shown.count(c.gpr[A0]) ? 1u : 0u; });
        for (u32 a : {kMachine, kSecond, kPicture, kPlaceholders, kSound}) h.stub(a);
    }
    RunReport call(u32 entry, std::vector<u32> args = {}) {
        RunReport r = h.call(entry, args);
        expect_returned(r);
        return r;
    }
    std::vector<u32> sounds(const RunReport& r) {
        std::vector<u32> out;
        for (const GuestCall& c : r.calls)
            if (c.target == kSound) {
                EXPECT_EQ(c.args[0], 3u);
                EXPECT_EQ(c.args[2], 0u);
                out.push_back(c.args[1]);
            }
        return out;
    }
    void pad(u32 remapped, u32 held, u32 pressed) {
        put16(h, kRemapped, remapped);
        put16(h, kHeld, held);
        put16(h, kPressed, pressed);
    }
};

TEST(GamePagedMenuStep, CancelConfirmAndSecondMenuClose) {
    struct Case {
        const char* name;
        u32 open, busy, fade, state, cursor, second, remapped;
        u32 want_state, want_fade, want_busy;
        std::vector<u32> want_sounds;
    } cases[] = {
        {"cancel", 0, 0, 0, 1, 3, 0, 0x8000, 2, 0, 1, {5}},
        {"cancel during fade up", 0, 0, 1, 1, 3, 0, 0x8000, 2, 1, 1, {}},
        {"cancel during fade down", 0, 0, 2, 1, 3, 0, 0x8000, 2, 2, 1, {}},
        {"cancel while busy", 0, 1, 0, 1, 3, 0, 0x8000, 1, 0, 1, {}},
        {"confirm", 0, 0, 0, 1, 3, 0, 0x4000, 1, 1, 1, {6}},
        {"confirm while sliding", 0, 0, 0, 4, 3, 0, 0x4000, 4, 0, 0, {}},
        {"confirm without a row", 0, 0, 0, 1, 255, 0, 0x4000, 1, 0, 0, {}},
        {"second menu, both buttons", 1, 0, 0, 1, 3, 1, 0xC000, 13, 0, 1, {5, 5}},
        {"second menu, 0x4000 without its byte", 1, 0, 0, 1, 3, 0, 0x4000, 1, 0, 0, {}},
        {"second menu, 0x4000 with its byte", 1, 0, 0, 1, 3, 1, 0x4000, 13, 0, 1, {5}},
        {"second menu busy", 1, 1, 0, 1, 3, 1, 0xC000, 1, 0, 1, {}},
        {"no menu", 2, 0, 0, 1, 3, 1, 0xC000, 1, 0, 0, {}},
    };
    for (const Case& k : cases) {
        Menu m;
        put8(m.h, kBlock + kOpen, k.open);
        put8(m.h, kBlock + kBusy, k.busy);
        put8(m.h, kBlock + kFade, k.fade);
        put8(m.h, kBlock + kState, k.state);
        put8(m.h, kBlock + kCursor, k.cursor);
        put8(m.h, kBlock + 16, k.second);
        m.pad(k.remapped, 0, 0);
        RunReport r = m.call(kStep);
        EXPECT_EQ(m.h.cpu().gpr[V0], 0u) << k.name;
        EXPECT_EQ(get8(m.h, kBlock + kState), k.want_state) << k.name;
        EXPECT_EQ(get8(m.h, kBlock + kFade), k.want_fade) << k.name;
        EXPECT_EQ(get8(m.h, kBlock + kBusy), k.want_busy) << k.name;
        EXPECT_EQ(m.sounds(r), k.want_sounds) << k.name;
        const std::vector<u32> t = targets(r);
        EXPECT_EQ(std::count(t.begin(), t.end(), kSecond), k.open == 1 ? 1 : 0) << k.name;
        EXPECT_EQ(std::count(t.begin(), t.end(), kMachine), k.open == 0 ? 1 : 0) << k.name;
    }
}

TEST(GamePagedMenuStep, ReportsAFinishedCloseOnce) {
    for (u32 open : {0u, 1u, 2u}) {
        Menu m;
        put8(m.h, kBlock + kOpen, open);
        put8(m.h, kBlock + kClosed, 1);
        m.call(kStep);
        EXPECT_EQ(m.h.cpu().gpr[V0], 0xFFFFFFFFu) << open;
        EXPECT_EQ(get8(m.h, kBlock + kClosed), 0u);
        m.call(kStep);
        EXPECT_EQ(m.h.cpu().gpr[V0], 0u) << open;
    }
}

TEST(GamePagedMenuOpening, FirstFrameOpensAtTheFirstSelectableRow) {
    struct Case {
        bool flag;
        std::vector<u32> hidden;
        u32 cursor, index;
    } cases[] = {
        {false, {}, 0, 0},
        {false, {10, 11}, 2, 0},
        {false, {10, 11, 12, 13, 14, 15, 16}, 7, 0},
        {false, {10, 11, 12, 13, 14, 15, 16, 17}, 255, 0},
        {true, {30, 31, 32}, 3, 1},
    };
    for (const Case& k : cases) {
        Menu m;
        for (u32 id : k.hidden) m.shown.erase(id);
        put8(m.h, kBlock + kPhase, 0);
        put8(m.h, kBlock + kPage, 1);
        put8(m.h, kBlock + kClosed, 1);
        put8(m.h, 0x8008E478u, 9);
        put8(m.h, 0x8008E479u, 9);
        put8(m.h, 0x8008E47Au, 9);
        m.h.write_word(0x800C3000u, k.flag ? 0x00800000u : 0u);
        RunReport r = m.call(kFirstFrame, {kBlock});
        EXPECT_EQ(get8(m.h, kBlock + kCursor), k.cursor) << k.cursor;
        EXPECT_EQ(get8(m.h, kBlock + kIndex), k.index);
        EXPECT_EQ(get8(m.h, kBlock + kPhase), 1u);
        EXPECT_EQ(get8(m.h, kBlock + kPage), 0u);
        EXPECT_EQ(get8(m.h, kBlock + kClosed), 0u);
        EXPECT_EQ(get16(m.h, kBlock + 10), 128u);
        EXPECT_EQ(get16(m.h, kBlock + 12), 0u);
        EXPECT_EQ(get16(m.h, kBlock + 14), 0xFF81u);
        for (u32 a : {0x8008E478u, 0x8008E479u, 0x8008E47Au}) EXPECT_EQ(get8(m.h, a), 0u);
        std::vector<u32> t = targets(r);
        t.erase(std::remove(t.begin(), t.end(), kRowShown), t.end());
        EXPECT_EQ(t, (std::vector<u32>{kPlaceholders, kPicture, kMachine}));
        for (const GuestCall& c : r.calls) {
            if (c.target == kPicture) {
                EXPECT_THAT(c.args, testing::ElementsAre(0x123u, 144u, 0u, testing::_));
            }
            if (c.target == kMachine || c.target == kPlaceholders) {
                EXPECT_EQ(c.args[0], kBlock);
            }
        }
    }
    // A phase other than 0 or 1 does nothing.
    Menu m;
    put8(m.h, kBlock + kPhase, 2);
    EXPECT_TRUE(m.call(kFirstFrame, {kBlock}).calls.empty());
}

TEST(GamePagedMenuInput, CursorMovesToSelectableRowsWithoutWrapping) {
    struct Case {
        u32 cursor;
        std::vector<u32> hidden;
        u32 pressed, want;
        bool sound;
    } cases[] = {
        {0, {}, 0x1000, 0, false},
        {7, {}, 0x4000, 7, false},
        {0, {11, 12}, 0x4000, 3, true},
        {0, {11, 12, 13, 14, 15, 16, 17}, 0x4000, 0, false},
        {5, {14, 13}, 0x1000, 2, true},
        {4, {}, 0x5000, 5, true},  // down wins
        {255, {}, 0x4000, 255, false},
    };
    for (const Case& k : cases) {
        Menu m;
        for (u32 id : k.hidden) m.shown.erase(id);
        put8(m.h, kBlock + kCursor, k.cursor);
        put8(m.h, kBlock + 19, 7);
        m.pad(0, k.pressed, k.pressed);
        RunReport r = m.call(kInput, {kBlock});
        EXPECT_EQ(get8(m.h, kBlock + kCursor), k.want) << k.cursor << " " << k.pressed;
        EXPECT_EQ(m.sounds(r), k.sound ? std::vector<u32>{4} : std::vector<u32>{});
        EXPECT_EQ(get8(m.h, kBlock + 19), k.cursor == 255 ? 7u : 8u);  // counter kept without a row
        EXPECT_EQ(targets(r).back(), kMachine);
    }
}

TEST(GamePagedMenuInput, HeldDownRepeatsEveryThirdFrameFromTheTwentyFirst) {
    Menu m;
    std::vector<u32> moves;
    for (u32 frame = 1; frame <= 279; ++frame) {
        put8(m.h, kBlock + kCursor, 0);
        m.pad(0, 0x4000, frame == 1 ? 0x4000 : 0);
        m.call(kInput, {kBlock});
        if (get8(m.h, kBlock + kCursor) == 1) moves.push_back(frame);
    }
    std::vector<u32> want = {1};
    for (u32 f = 21; f <= 126; f += 3) want.push_back(f);
    want.push_back(277);
    EXPECT_EQ(moves, want);
    m.pad(0, 0, 0);
    m.call(kInput, {kBlock});
    EXPECT_EQ(get8(m.h, kBlock + 19), 0u);
}

TEST(GamePagedMenuInput, PageTurnRequests) {
    struct Case {
        u32 page, busy, pressed, want_state, want_page;
        bool sound;
    } cases[] = {
        {0, 0, 0x2000, 3, 0, true},  {1, 0, 0x2000, 1, 1, false}, {1, 0, 0x8000, 8, 1, true},
        {0, 0, 0x8000, 1, 0, false}, {0, 1, 0x2000, 1, 0, false}, {0xFF, 0, 0x2000, 3, 0xFF, true},
    };
    for (const Case& k : cases) {
        Menu m;
        put8(m.h, kBlock + kPage, k.page);
        put8(m.h, kBlock + kBusy, k.busy);
        put8(m.h, kBlock + kCursor, 255);
        m.pad(0, k.pressed, k.pressed);
        RunReport r = m.call(kInput, {kBlock});
        EXPECT_EQ(get8(m.h, kBlock + kState), k.want_state) << k.page << " " << k.pressed;
        EXPECT_EQ(get8(m.h, kBlock + kPage), k.want_page);
        EXPECT_EQ(m.sounds(r), k.sound ? std::vector<u32>{4} : std::vector<u32>{});
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.back().target, kMachine);
        EXPECT_EQ(r.calls.back().args[0], kBlock);
    }
}

TEST(GamePagedMenuStep, EveryRowResumesItsBlock) {
    Menu m;
    EXPECT_THAT(rows_missed(m.h, 0x80027320u, 0x8002797Cu), testing::IsEmpty());
}

}  // namespace
}  // namespace gent28test
