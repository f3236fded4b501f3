// The first paged menu's state machine, with the row test, page picture,
// fade step, text drawing and sprite sorter stubbed.
#include <set>

#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kMachine = 0x8002797Cu;
constexpr u32 kRowShown = 0x80033FA8u, kPicture = 0x80028A54u, kFadeStep = 0x80028D38u, kText = 0x80034A08u;
constexpr u32 kSort = 0x80066D14u;
constexpr u32 kBlock = 0x800B9298u, kRows = 0x8008E44Cu, kSprites = 0x8008E0B8u;
constexpr u32 kStates[13] = {0x800279C8, 0x80027A14, 0x80027A24, 0x80027A60, 0x80027A7C, 0x80027ACC, 0x80027B40,
                             0x80027B70, 0x80027BB0, 0x80027BCC, 0x80027C1C, 0x80027C90, 0x80027CC0};
enum : u32 { kState = 2, kFade = 3, kPage = 4, kCursor = 5, kClosed = 8, kBusy = 9, kSpeed = 10, kH = 12, kV = 14 };
constexpr u32 kFirstLayer = 0x800C88A0u + 20u, kSecondLayer = 0x800C88C8u + 20u;  // buffer 1

u32 sprite(u32 k) { return kSprites + 36u * k; }

struct Machine {
    GuestHarness h;
    std::set<u32> shown;
    u32 fade_done = 0;
    Machine() {
        h.load_text(0x80027000u, std::vector<u8>(0x2000, 0));
        for (u32 i = 0; i < 13; ++i) h.write_word(0x80010238u + 4 * i, kStates[i]);
        for (u32 r = 0; r < 8; ++r) {
            put8(h, kRows + r, 10 + r);
            put8(h, kRows + 8 + r, 20 + r);
        }
        for (u32 id = 10; id < 28; ++id) shown.insert(id);
        put16(h, 0x8008E010u, 0x0040);
        put16(h, 0x8008E012u, 0x0041);
        put8(h, 0x800C3010u, 1);
        put16(h, 0x800B748Cu, 4);
        put16(h, 0x800B748Eu, 0xFFFE);  // sy = -2
        h.stub(kRowShown, [this](CPUState& c) { c.gpr[V0] = shown.count(c.gpr[A0]) ? 1u : 0u; });
        h.stub(kFadeStep, [this](CPUState& c) { c.gpr[V0] = fade_done; });
        for (u32 a : {kPicture, kText, kSort}) h.stub(a);
    }
    RunReport call() {
        RunReport r = h.call(kMachine, {kBlock});
        expect_returned(r);
        return r;
    }
    // The sorter calls: (sprite index, layer, depth).
    static std::vector<std::vector<u32>> sorted(const RunReport& r) {
        std::vector<std::vector<u32>> out;
        for (const GuestCall& c : r.calls)
            if (c.target == kSort) out.push_back({(c.args[0] - kSprites) / 36u, c.args[1], c.args[2]});
        return out;
    }
};

TEST(GamePagedMenuMachine, SlidesTakeSevenFramesOfMotion) {
    struct Case {
        const char* name;
        u32 state, page, field;
        i32 start, speed;
        std::vector<i32> offsets;
        u32 end_state, end_page;
    } cases[] = {
        {"open", 0, 0, kV, -127, 128, {-63, -31, -15, -7, -3, -1, 0}, 1, 0},
        {"close", 2, 0, kV, 0, 1, {-1, -3, -7, -15, -31, -63, -127}, 0, 0},
        {"next page", 3, 0, kH, 0, 5, {-1, -3, -7, -15, -31, -63, 127, 127, 63, 31, 15, 7, 3, 1, 0}, 1, 1},
        {"previous page", 8, 1, kH, 0, 5, {1, 3, 7, 15, 31, 63, -127, -127, -63, -31, -15, -7, -3, -1, 0}, 1, 0},
    };
    for (const Case& k : cases) {
        Machine m;
        put8(m.h, kBlock, 0);
        put8(m.h, kBlock + 1, 1);
        put8(m.h, kBlock + kState, k.state);
        put8(m.h, kBlock + kPage, k.page);
        put8(m.h, kBlock + kCursor, 0);
        put16(m.h, kBlock + k.field, static_cast<u32>(k.start));
        put16(m.h, kBlock + kSpeed, static_cast<u32>(k.speed));
        std::vector<i32> seen;
        std::vector<u32> pictures;
        for (size_t i = 0; i < k.offsets.size(); ++i) {
            RunReport r = m.call();
            seen.push_back(static_cast<i16>(get16(m.h, kBlock + k.field)));
            for (const GuestCall& c : r.calls)
                if (c.target == kPicture) pictures.push_back(c.args[1]);
        }
        EXPECT_EQ(seen, k.offsets) << k.name;
        EXPECT_EQ(get8(m.h, kBlock + kState), k.end_state) << k.name;
        EXPECT_EQ(get8(m.h, kBlock + kPage), k.end_page) << k.name;
        if (k.state == 2) {
            EXPECT_EQ(m.h.read_word(kBlock), 0u);
            EXPECT_EQ(get8(m.h, kBlock + kClosed), 1u);
            EXPECT_EQ(get16(m.h, kBlock + kSpeed), 128u);
        }
        if (k.state == 0) {
            EXPECT_EQ(get16(m.h, kBlock + kSpeed), 1u);
        }
        EXPECT_EQ(pictures, k.state == 3 ? std::vector<u32>{145} : k.state == 8 ? std::vector<u32>{144} : std::vector<u32>{})
            << k.name;
    }
}

TEST(GamePagedMenuMachine, NewPageCursorIsTheFirstShownRow) {
    struct Case {
        std::vector<u32> hidden;
        u32 cursor;
    } cases[] = {{{}, 0}, {{20, 21, 22}, 3}, {{20, 21, 22, 23, 24, 25, 26}, 7}, {{20, 21, 22, 23, 24, 25, 26, 27}, 255}};
    for (const Case& k : cases) {
        Machine m;
        for (u32 id : k.hidden) m.shown.erase(id);
        put8(m.h, kBlock + kState, 5);
        put8(m.h, kBlock + kCursor, 4);
        RunReport r = m.call();
        EXPECT_EQ(get8(m.h, kBlock + kPage), 1u);
        EXPECT_EQ(get8(m.h, kBlock + kCursor), k.cursor);
        EXPECT_EQ(get8(m.h, kBlock + kState), 6u);
        if (k.cursor == 255) {
            EXPECT_EQ(Machine::sorted(r), (std::vector<std::vector<u32>>{{0, kSecondLayer, 16}}));
        }
    }
}

TEST(GamePagedMenuMachine, IdleFrameDrawsArrowsRowsCursorTextAndMarks) {
    {
        Machine m;
        m.shown.erase(15);
        m.shown.erase(11);
        put8(m.h, kBlock + kState, 1);
        put8(m.h, kBlock + kPage, 0);
        put8(m.h, kBlock + kCursor, 2);
        put8(m.h, kBlock + 18, 0x3F);  // counter 0x40 next: phase 1
        put16(m.h, kBlock + kH, 0);
        put16(m.h, kBlock + kV, 0);
        RunReport r = m.call();
        EXPECT_EQ(get8(m.h, kBlock + 18), 0x40u);
        EXPECT_EQ(get8(m.h, kBlock + 17), 1u);
        EXPECT_EQ(get8(m.h, sprite(11) + 14), 184u);
        EXPECT_EQ(get8(m.h, sprite(12) + 14), 200u);
        EXPECT_EQ(get8(m.h, sprite(13) + 14), 216u);
        EXPECT_EQ(get8(m.h, sprite(14) + 14), 232u);
        const std::vector<std::vector<u32>> want = {
            {12, kSecondLayer, 15}, {0, kSecondLayer, 16}, {1, kSecondLayer, 15}, {3, kSecondLayer, 15},
            {4, kSecondLayer, 15},  {5, kSecondLayer, 15}, {7, kSecondLayer, 15}, {8, kSecondLayer, 15},
            {10, kSecondLayer, 14}, {13, kFirstLayer, 3},  {14, kFirstLayer, 3},
        };
        EXPECT_EQ(Machine::sorted(r), want);
        EXPECT_EQ(get16(m.h, sprite(0) + 4), 32u);
        EXPECT_EQ(get16(m.h, sprite(0) + 6), 24u);
        for (u32 row : {0u, 2u, 3u, 4u, 6u, 7u}) {
            EXPECT_EQ(get16(m.h, sprite(1 + row) + 4), 140u + row / 2) << row;
            EXPECT_EQ(get16(m.h, sprite(1 + row) + 6), 41u + 9 * row) << row;
        }
        EXPECT_EQ(get16(m.h, sprite(10) + 4), 141u);
        EXPECT_EQ(get16(m.h, sprite(10) + 6), 59u);
        EXPECT_EQ(get16(m.h, sprite(13) + 4), 99u);
        EXPECT_EQ(get16(m.h, sprite(13) + 6), 185u);
        EXPECT_EQ(get16(m.h, sprite(14) + 4), 99u);
        EXPECT_EQ(get16(m.h, sprite(14) + 6), 209u);
        for (const GuestCall& c : r.calls) {
            if (c.target == kText) {
                EXPECT_THAT(c.args, testing::ElementsAre(12u + 95u, 64u, 30u, 195u));
            }
        }
    }
    // Cursor on row 0 of page 1: left arrow only, no upper mark; rows 1-7 hidden: no lower mark.
    Machine e;
    for (u32 id = 21; id < 28; ++id) e.shown.erase(id);
    put8(e.h, kBlock + kState, 1);
    put8(e.h, kBlock + kPage, 1);
    put8(e.h, kBlock + kCursor, 0);
    EXPECT_EQ(Machine::sorted(e.call()),
              (std::vector<std::vector<u32>>{{11, kSecondLayer, 15}, {0, kSecondLayer, 16}, {1, kSecondLayer, 15},
                                             {10, kSecondLayer, 14}}));
}

TEST(GamePagedMenuMachine, FadesAndHighStates) {
    {
        // Fade up finishing hands the block to the second menu: no idle drawing.
        Machine m;
        put8(m.h, kBlock + kState, 1);
        put8(m.h, kBlock + kFade, 1);
        put8(m.h, kBlock + kCursor, 0);
        m.fade_done = 1;
        RunReport r = m.call();
        EXPECT_EQ(m.h.read_word(kBlock), 1u);
        EXPECT_EQ(get8(m.h, kBlock + kBusy), 1u);
        EXPECT_EQ(r.calls.front().target, kFadeStep);
        EXPECT_EQ(r.calls.front().args[0], 0u);
        for (const GuestCall& c : r.calls) EXPECT_NE(c.target, kText);
    }
    {
        // Fade down: offsets and mode cleared at the bottom; busy on every frame.
        Machine d;
        put8(d.h, kBlock + kState, 1);
        put8(d.h, kBlock + kFade, 2);
        put16(d.h, kBlock + kH, 5);
        put16(d.h, kBlock + kV, 6);
        d.call();
        EXPECT_EQ(get8(d.h, kBlock + kBusy), 1u);
        EXPECT_EQ(get8(d.h, kBlock + kFade), 2u);
        d.fade_done = 1;
        d.call();
        EXPECT_EQ(get16(d.h, kBlock + kH), 0u);
        EXPECT_EQ(get16(d.h, kBlock + kV), 0u);
        EXPECT_EQ(get8(d.h, kBlock + kFade), 0u);
    }
    // States 13 and above run only the tail.
    Machine t;
    put8(t.h, kBlock + kState, 13);
    put16(t.h, kBlock + kH, 7);
    put8(t.h, kBlock + kCursor, 255);
    EXPECT_EQ(Machine::sorted(t.call()), (std::vector<std::vector<u32>>{{0, kSecondLayer, 16}}));
    EXPECT_EQ(get8(t.h, kBlock + kState), 13u);
    EXPECT_EQ(get16(t.h, sprite(0) + 4), 39u);
}

TEST(GamePagedMenuMachine, EveryRowResumesItsBlock) {
    Machine m;
    EXPECT_THAT(rows_missed(m.h, 0x8002797Cu, 0x800281F0u), testing::IsEmpty());
}

}  // namespace
}  // namespace gent28test
