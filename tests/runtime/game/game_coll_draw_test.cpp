// The full-screen picture upload, the window record fill, the sprite strip
// drawer, the fade colour step and the screen module's eight draw routines
// through the dispatcher, with the sorters stubbed (they snapshot the
// scratch records) and, for the draw routines, the strip drawer stubbed.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "game_coll_screen_fixture.h"

namespace gcolltest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnPictureFormat = 0x8004F7D8u, kFnPicture = 0x8004F7F8u, kFnLoadImage = 0x80063B78u;

TEST(GameCollPicture, FormatWordChoosesTheFirstPixel) {
    struct Row {
        u32 format, y, pixels;
    };
    for (const Row& r : {Row{0, 240, 0x801D10ECu}, Row{1, 0, 0x801D1100u}, Row{2, 240, 0x801D10ECu}}) {
        Unit t;
        t.call(kFnPictureFormat, {0x11, 0x22, r.format});
        EXPECT_EQ(t.h.read_word(0x800CF838u), 0x11u);
        EXPECT_EQ(t.h.read_word(0x800CF83Cu), 0x22u);
        EXPECT_EQ(t.h.read_word(0x800CF834u), r.format);
        u16 rect[4] = {};
        t.h.stub(kFnLoadImage, [&t, &rect](CPUState& c) { t.h.read_ram(c.gpr[4], rect, sizeof rect); });
        RunReport rep;
        t.call(kFnPicture, {r.y | 0xABCD0000u}, &rep);
        ASSERT_EQ(rep.calls.size(), 1u);
        EXPECT_EQ(rep.calls[0].args[1], r.pixels);
        EXPECT_EQ(rep.calls[0].args[0], rep.calls[0].sp + 16u);
        EXPECT_THAT(rect, ElementsAre(0, r.y, 320, 240));
    }
}

TEST(GameCollStrip, WindowFillKeepsShownAndFade) {
    Screen t;
    const u32 rec = 0x800AEE2Cu + 28u * 2u;
    put_byte(t.h, rec + 0u, 1);
    put_byte(t.h, rec + 16u, 0x81);
    put_half(t.h, rec + 18u, 40);
    put_half(t.h, rec + 20u, 1);
    put_byte(t.h, rec + 17u, 3);
    const u32 sp = GuestHarness::kStackTop;
    t.h.write_word(sp + 16u, 0x12340004u);
    t.h.write_word(sp + 20u, 0x1203u);
    t.h.write_word(sp + 24u, 0x80091F04u);
    t.call(kFnWindowFill, {0x102, static_cast<u32>(-144), static_cast<u32>(-104), 16});
    EXPECT_EQ(byte_at(t.h, rec + 0u), 1u);
    EXPECT_EQ(byte_at(t.h, rec + 1u), 3u);
    EXPECT_EQ(shalf(t.h, rec + 2u), -144);
    EXPECT_EQ(shalf(t.h, rec + 4u), -104);
    EXPECT_EQ(half(t.h, rec + 6u), 16u);
    EXPECT_EQ(half(t.h, rec + 8u), 4u);
    EXPECT_EQ(t.h.read_word(rec + 12u), 0x80091F04u);
    EXPECT_EQ(byte_at(t.h, rec + 16u), 0x81u);
    EXPECT_EQ(byte_at(t.h, rec + 17u), 0u);
    EXPECT_EQ(half(t.h, rec + 18u), 128u);
    EXPECT_EQ(half(t.h, rec + 20u), 0u);
}

// Draws a strip list through the real drawer.
u32 strip(Screen& t, u32 x, u32 y, u32 mode, u32 count, u32 list, u32 page) {
    const u32 sp = GuestHarness::kStackTop;
    t.h.write_word(sp + 16u, list);
    t.h.write_word(sp + 20u, page | 0x77770000u);
    return t.call(kFnStrip, {x, y, mode, count});
}

TEST(GameCollStrip, ModesPagesAndLayers) {
    struct Row {
        u32 mode, page;
        u32 ot, depth, attr;
        i16 clut_y;
    };
    const Row rows[] = {
        {0xC0, 10, kLayer2 + 20u, 0x3FF, 0x41000000u, 492},
        {0x3F, 7, kLayer1 + 20u, 63, 0x01000000u, 491},
        {0x45, 6, kLayer2 + 20u, 0x3FF, 0x01000000u, 491},
        {0x83, 9, kLayer1 + 20u, 3, 0x41000000u, 492},
        {0x04, 5, kLayer1 + 20u, 4, 0x01000000u, 490},
    };
    for (const Row& r : rows) {
        Screen t;
        t.fade(10, 20, 30);
        t.entry(0x80140000u, 5, 6, 7, 8, 16, 24, 0xC0, 1);
        strip(t, 100, 200, r.mode, 0x101, 0x80140000u, r.page);
        ASSERT_EQ(t.sprites.size(), 1u) << r.mode;
        const Sprite& s = t.sprites[0];
        EXPECT_EQ(s.fn, kFnSortSprite);
        EXPECT_EQ(s.ot, r.ot) << r.mode;
        EXPECT_EQ(s.depth, r.depth) << r.mode;
        EXPECT_EQ(s.attr, r.attr | 0x00C00000u) << r.mode;
        EXPECT_EQ(s.clut_y, r.clut_y) << r.page;
        EXPECT_EQ(s.page, r.page);
        EXPECT_EQ(s.clut_x, 0);
        EXPECT_EQ(s.x, 105);
        EXPECT_EQ(s.y, 206);
        EXPECT_EQ(s.u, 7);
        EXPECT_EQ(s.v, 8);
        EXPECT_EQ(s.w, 16);
        EXPECT_EQ(s.h, 24);
        EXPECT_EQ(s.r, 10);
        EXPECT_EQ(s.g, 20);
        EXPECT_EQ(s.b, 30);
        EXPECT_EQ(s.px, 0);
        EXPECT_EQ(s.py, 0);
    }
}

TEST(GameCollStrip, RepeatsAndWrap) {
    Screen t;
    t.entry(0x80140000u, 0, 0, 0, 0, 16, 8, 0x00, 3);    // three to the right
    t.entry(0x8014000Cu, 10, 20, 0, 0, 4, 5, 0x01, 4);   // four downward
    t.entry(0x80140018u, 1, 0, 0, 0, 2, 2, 0x00, 0);     // once
    strip(t, 32767, 0, 3, 3, 0x80140000u, 7);
    std::vector<std::pair<int, int>> at;
    for (const Sprite& s : t.sprites) at.emplace_back(s.x, s.y);
    EXPECT_THAT(at, ElementsAre(std::pair{32767, 0}, std::pair{-32753, 0}, std::pair{-32737, 0},
                                std::pair{-32759, 20}, std::pair{-32759, 25}, std::pair{-32759, 30},
                                std::pair{-32759, 35}, std::pair{-32768, 0}));
    t.sprites.clear();
    strip(t, 0, 0, 3, 256, 0x80140000u, 7);
    strip(t, 0, 0, 3, 0, 0x80140000u, 7);
    EXPECT_TRUE(t.sprites.empty());
}

// --------------------------------------------------------------------------
// Fade colours.
// --------------------------------------------------------------------------

struct Fade : Screen {
    u32 step(u32 state = 2) { return call(0x8004E288u, {8, state}); }
    std::vector<u32> colours() { return {byte_at(h, kFade), byte_at(h, kFade + 4u), byte_at(h, kFade + 8u)}; }
    i32 phase() { return shalf(h, kContext + 18u); }
};

TEST(GameCollFade, TimerTwoDoesNothing) {
    Fade t;
    put_half(t.h, kContext + 16u, 2);
    t.fade(50, 60, 70);
    put_byte(t.h, 0x800AEE10u, 9);
    EXPECT_EQ(t.step(), 1u);
    EXPECT_THAT(t.colours(), ElementsAre(50, 60, 70));
    EXPECT_EQ(t.phase(), 0);
    EXPECT_EQ(byte_at(t.h, 0x800AEE10u), 9u);
}

TEST(GameCollFade, DownAndUp) {
    Fade t;
    t.fade(128, 128, 128);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(t.step(), 0u);
        EXPECT_EQ(t.colours()[0], static_cast<u32>(128 - 8 * i));
    }
    EXPECT_EQ(t.step(), 0u);
    EXPECT_THAT(t.colours(), ElementsAre(0, 0, 0));
    EXPECT_EQ(byte_at(t.h, 0x800AEE10u), 2u);
    EXPECT_EQ(t.phase(), 1);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(t.step(), 0u);
    EXPECT_EQ(t.step(), 1u);
    EXPECT_THAT(t.colours(), ElementsAre(128, 128, 128));
    EXPECT_EQ(t.phase(), 2);
    EXPECT_EQ(t.step(), 1u);
    EXPECT_EQ(t.phase(), 3);
}

TEST(GameCollFade, Wraps) {
    {
        Fade t;
        t.fade(4, 128, 128);
        EXPECT_EQ(t.step(), 0u);
        EXPECT_THAT(t.colours(), ElementsAre(252, 120, 120));
        for (int i = 2; i <= 15; ++i) {
            t.step();
            EXPECT_EQ(t.phase(), 0) << i;
        }
        t.step();
        EXPECT_EQ(t.phase(), 1);
        EXPECT_THAT(t.colours(), ElementsAre(0, 0, 0));
    }
    {
        Fade t;
        t.fade(0, 0, 0);
        EXPECT_EQ(t.step(), 0u);
        EXPECT_THAT(t.colours(), ElementsAre(248, 248, 248));
        EXPECT_EQ(t.phase(), 0);
        put_half(t.h, kContext + 18u, 1);
        t.fade(250, 250, 250);
        EXPECT_EQ(t.step(), 0u);
        EXPECT_THAT(t.colours(), ElementsAre(2, 2, 2));
        EXPECT_EQ(t.phase(), 1);
    }
}

// --------------------------------------------------------------------------
// Draw routines 4 and 5: the strip calls they make (the drawer stubbed).
// --------------------------------------------------------------------------

struct StripCall {
    i32 x, y;
    u32 mode, count, list, page;
    bool operator==(const StripCall&) const = default;
};
std::vector<StripCall> strip_calls(const RunReport& r) {
    std::vector<StripCall> out;
    for (const GuestCall& c : calls_to(r, kFnStrip))
        out.push_back({static_cast<i32>(c.args[0]), static_cast<i32>(c.args[1]), c.args[2], c.args[3],
                       c.stack_args[0], c.stack_args[1]});
    return out;
}

TEST(GameCollRoutine4, StatesAndExtras) {
    struct Row {
        u32 state, extra;
        std::vector<StripCall> calls;
    };
    const std::vector<Row> rows = {
        {0x00, 0, {}},
        {0x04, 0, {}},
        {0x40, 0, {}},
        {0x31, 0, {{-60, -95, 0x40, 1, 0x80092100u, 7}}},
        {0x32, 0, {{-60, -95, 0x40, 2, 0x80092178u, 7}, {-60, -95, 0x40, 3, 0x80092190u, 7},
                   {-60, -95, 0x40, 1, 0x8009210Cu, 7}}},
        {0x83, 0, {{-60, -95, 0xC0, 1, 0x80092118u, 7}}},
        {0x00, 4, {{-48, -61, 0x40, 2, 0x80092148u, 7}}},
        {0x00, 5, {{-48, -61, 0x40, 1, 0x80092154u, 7}}},
    };
    for (const Row& r : rows) {
        Screen t;
        t.h.stub(kFnStrip);
        put_byte(t.h, 0x800AEE10u, r.state);
        put_byte(t.h, 0x800AEE14u, r.extra);
        RunReport rep;
        t.call(0x8004DE74u, {}, &rep);
        EXPECT_EQ(strip_calls(rep), r.calls) << std::hex << r.state << " " << r.extra;
    }
}

TEST(GameCollRoutine5, Levels) {
    for (u32 state : {0x7Fu, 0x80u, 0x82u}) {
        Screen t;
        t.h.stub(kFnStrip);
        put_byte(t.h, 0x800AEE18u, state);
        for (u32 panel : {0x800921B4u, 0x80092230u}) {
            put_byte(t.h, panel + 0u, 10);
            put_byte(t.h, panel + 1u, 20);
            put_byte(t.h, panel + 2u, panel == 0x800921B4u ? 3 : 5);
        }
        RunReport rep;
        t.call(0x8004DFACu, {}, &rep);
        const std::vector<StripCall> got = strip_calls(rep);
        if (state == 0x7F) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        const u32 n = state & 0x7Fu;
        std::vector<StripCall> want = {
            {-50, -75, 0x40, n ? 5u : 3u, (n ? 0x80092230u : 0x800921B4u) + 16u, 10},
            {-24, -31, 0x40, n + 1u, 0x800923CCu + 12u * n, 10},
            {-32, -87, 0x40, 4, 0x8009239Cu, 8},
        };
        for (int i = 0; i < 6; ++i) want.push_back({-32, 16 * i - 87, 0x40, 1, 0x80092390u, 10});
        EXPECT_EQ(got, want) << std::hex << state;
    }
}

// --------------------------------------------------------------------------
// Draw routine 0: the cursor panel.
// --------------------------------------------------------------------------

struct Panel : Screen {
    Panel() {
        h.stub(kFnStrip, [this](CPUState&) { strip_colour = byte_at(h, kFade); });
        fade(11, 22, 33);
        put_byte(h, 0x800AEE80u, 0x01);
        put_half(h, 0x800AEE92u, 0x180);
    }
    u32 strip_colour = 0;
    RunReport run(u32 col, u32 row) {
        h.write_word(kContext + 4u, col);
        h.write_word(kContext + 8u, row);
        RunReport r;
        call(0x8004CE50u, {}, &r);
        return r;
    }
};

TEST(GameCollRoutine0, CellsAndColours) {
    struct Row {
        u32 col, row;
        u16 w, h;
    };
    for (const Row& r : {Row{7, 2, 24, 48}, Row{5, 3, 48, 24}, Row{1, 1, 24, 24}}) {
        Panel t;
        const RunReport rep = t.run(r.col, r.row);
        ASSERT_EQ(t.sprites.size(), 1u);
        const Sprite& s = t.sprites[0];
        EXPECT_EQ(s.fn, kFnSortFast);
        EXPECT_EQ(s.ot, kLayer1 + 20u);
        EXPECT_EQ(s.depth, 3u);
        EXPECT_EQ(s.attr, 0x01000000u);
        EXPECT_EQ(s.x, static_cast<i16>(r.col * 24 - 88));
        EXPECT_EQ(s.y, static_cast<i16>(r.row * 24 + 2));
        EXPECT_EQ(s.w, r.w);
        EXPECT_EQ(s.h, r.h);
        EXPECT_EQ(s.page, 9);
        EXPECT_EQ(s.u, r.col * 24 + 16);
        EXPECT_EQ(s.v, r.row * 24 + 32);
        EXPECT_EQ(s.clut_y, 492);
        EXPECT_EQ(s.r, 0x80);
        EXPECT_EQ(t.strip_colour, 0x80u);
        EXPECT_EQ(strip_calls(rep), (std::vector<StripCall>{{-104, -14, 0x83, 10, 0x80092088u, 9}}));
        EXPECT_EQ(byte_at(t.h, kFade), 11u);
        EXPECT_EQ(byte_at(t.h, kFade + 4u), 22u);
        EXPECT_EQ(byte_at(t.h, kFade + 8u), 33u);
    }
}

TEST(GameCollRoutine0, BlinkAndHold) {
    struct Row {
        const char* what;
        u32 shown, level, counter, hold;
        size_t highlights, strips;
        u32 hold_after;
    };
    const Row rows[] = {
        {"only bit 7", 0x80, 128, 0, 5, 0, 0, 5},
        {"level 0", 0x81, 0, 0, 5, 0, 0, 5},
        {"blink off", 0x01, 128, 0x10, 0, 0, 1, 0},
        {"held", 0x01, 128, 0x10, 5, 1, 1, 4},
        {"moved: reloaded", 0x81, 128, 0x10, 0, 0, 1, 19},
    };
    for (const Row& r : rows) {
        Panel t;
        put_byte(t.h, 0x800AEE80u, r.shown);
        put_half(t.h, 0x800AEE92u, r.level);
        put_byte(t.h, 0x800AEECEu, r.counter);
        put_byte(t.h, 0x800AEECFu, r.hold);
        const RunReport rep = t.run(0, 0);
        EXPECT_EQ(t.sprites.size(), r.highlights) << r.what;
        EXPECT_EQ(calls_to(rep, kFnStrip).size(), r.strips) << r.what;
        EXPECT_EQ(byte_at(t.h, 0x800AEECFu), r.hold_after) << r.what;
    }
}

// --------------------------------------------------------------------------
// Draw routine 1: windows with frames, line pictures and filler tiles.
// --------------------------------------------------------------------------

TEST(GameCollRoutine1, FrameLinesAndFillers) {
    Screen t;
    t.fade(1, 2, 3);
    std::vector<u32> colours;
    t.h.stub(kFnStrip, [&t, &colours](CPUState&) { colours.push_back(byte_at(t.h, kFade)); });
    const u32 rec = 0x800AEE2Cu + 28u;  // record 1
    const u32 lines = 0x80150000u;
    put_byte(t.h, rec + 0u, 1);
    put_byte(t.h, rec + 1u, 3);
    put_half(t.h, rec + 2u, static_cast<u32>(-16));
    put_half(t.h, rec + 4u, static_cast<u32>(-56));
    put_half(t.h, rec + 6u, 2);  // 2 W = 4 columns
    put_half(t.h, rec + 8u, 3);
    t.h.write_word(rec + 12u, lines);
    put_half(t.h, rec + 18u, 0x1A0);
    put_half(t.h, rec + 20u, 1);
    // Line 0: picture 3 columns high 2 (one filler); line 1: no picture (4
    // fillers); line 2: picture 5 columns (no filler).
    const u32 lw[3][5] = {{0x120, 0x40, 3, 2, 10}, {0, 0, 0, 1, 9}, {8, 16, 5, 1, 7}};
    for (u32 i = 0; i < 3; ++i) {
        t.h.write_word(lines + 16u * i + 0u, lw[i][0]);
        t.h.write_word(lines + 16u * i + 4u, lw[i][1]);
        put_half(t.h, lines + 16u * i + 8u, lw[i][2]);
        put_half(t.h, lines + 16u * i + 10u, lw[i][3]);
        put_half(t.h, lines + 16u * i + 12u, lw[i][4]);
    }
    RunReport rep;
    t.call(0x8004D0FCu, {}, &rep);
    EXPECT_EQ(strip_calls(rep), (std::vector<StripCall>{{-16, -56, 0x84, 8, 0x80092028u, 10}}));
    EXPECT_THAT(colours, ElementsAre(0xA0));
    EXPECT_EQ(byte_at(t.h, kFade), 1u);
    // The frame strip table holds this window's size.
    EXPECT_EQ(half(t.h, 0x80092028u + 12u * 1u), 48u);
    EXPECT_EQ(half(t.h, 0x80092028u + 12u * 2u + 2u), 64u);
    EXPECT_EQ(byte_at(t.h, 0x80092028u + 12u * 4u + 11u), 2u);
    EXPECT_EQ(byte_at(t.h, 0x80092028u + 12u * 7u + 11u), 3u);
    EXPECT_EQ(half(t.h, 0x80092028u + 12u * 7u), 48u);
    struct Got {
        int x, y, w, h, u, v, page, clut_y;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> got;
    for (const Sprite& s : t.sprites) {
        EXPECT_EQ(s.attr, 0x41000000u);
        EXPECT_EQ(s.depth, 4u);
        EXPECT_EQ(s.r, 0xA0);
        got.push_back({s.x, s.y, s.w, s.h, s.u, s.v, s.page, s.clut_y});
    }
    EXPECT_EQ(got, (std::vector<Got>{
                       {0, -40, 24, 32, 0x20, 0x40, 10, 492},
                       {24, -40, 8, 16, 224, 48, 9, 492},
                       {0, -24, 8, 16, 224, 48, 9, 492},
                       {8, -24, 8, 16, 224, 48, 9, 492},
                       {16, -24, 8, 16, 224, 48, 9, 492},
                       {24, -24, 8, 16, 224, 48, 9, 492},
                       {0, -8, 40, 16, 8, 16, 7, 491},
                   }));
}

// The filler count is compared as a signed 16-bit number: with W = 16384
// (2 W = 32768) it never reaches 2 W - p and the loop runs on, pass after
// pass, until the cycle budget stops it.
TEST(GameCollRoutine1, FillerLoopOfAWideWindowNeverEnds) {
    Screen t;
    t.h.stub(kFnStrip);
    const u32 rec = 0x800AEE2Cu, lines = 0x80150000u;
    put_byte(t.h, rec + 0u, 1);
    put_byte(t.h, rec + 1u, 1);
    put_half(t.h, rec + 6u, 16384);
    t.h.write_word(rec + 12u, lines);
    put_half(t.h, rec + 18u, 128);
    t.h.set_dispatch_budget(1000000000);
    t.h.set_cycle_budget(20000000);
    const RunReport r = t.h.call(0x8004D0FCu, {});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_GT(r.call_count, 40000u);
    EXPECT_GT(r.irq_check_count, r.call_count);
}

// --------------------------------------------------------------------------
// Draw routines 2 and 3: text rows and the cursor.
// --------------------------------------------------------------------------

constexpr u32 kRow0 = 0x800AEEA0u, kCursor = 0x800AEEC4u;

struct Text : Screen {
    Text() {
        h.stub(0x80060668u);
        h.stub(0x80035094u, [this](CPUState&) { put_byte(h, kSprite + 20u, 128); });
        const u32 rec = 0x800AEE2Cu;  // record 0 anchors row 0
        put_byte(h, rec + 0u, 1);
        put_half(h, rec + 2u, static_cast<u32>(-144));
        put_half(h, rec + 4u, static_cast<u32>(-104));
        put_half(h, rec + 18u, 128);
        put_byte(h, kRow0 + 0u, 1);
        put_byte(h, kRow0 + 1u, 0);
        put_half(h, kRow0 + 2u, 7);
        put_half(h, kRow0 + 4u, 2);
    }
};

TEST(GameCollRoutine2, GlyphsAndMask) {
    for (bool masked : {false, true}) {
        Text t;
        put_byte(t.h, kRow0 + 6u + 0u, 1);
        put_byte(t.h, kRow0 + 6u + 2u, 32);
        put_byte(t.h, kRow0 + 6u + 3u, 33);
        put_byte(t.h, kRow0 + 15u, masked ? 1 : 0);
        RunReport rep;
        t.call(0x8004D868u, {}, &rep);
        ASSERT_EQ(t.sprites.size(), 3u) << masked;
        const int x0 = -144 + 56 + 16, y0 = -104 + 32 + 16;
        const int cells[3] = {0, 2, 3};
        const int us[3] = {0, 240, 0}, vs[3] = {0, 16, 0};
        for (int i = 0; i < 3; ++i) {
            const Sprite& s = t.sprites[i];
            EXPECT_EQ(s.x, x0 + 16 * cells[i]);
            EXPECT_EQ(s.y, y0);
            EXPECT_EQ(s.depth, 3u);
            EXPECT_EQ(s.u, masked ? 176 : us[i]);
            EXPECT_EQ(s.v, masked ? 15 : vs[i]);
            EXPECT_EQ(s.page, 9);
            EXPECT_EQ(s.clut_y, 492);
        }
        EXPECT_EQ(calls_to(rep, 0x80060668u).size(), masked ? 4u : 1u);
        const auto texts = calls_to(rep, 0x80035094u);
        ASSERT_EQ(texts.size(), masked ? 3u : 0u);
        if (masked) {
            EXPECT_EQ(static_cast<i32>(texts[1].args[0]), x0 + 32 + 164);
        }
    }
}

TEST(GameCollRoutine2, HiddenWindowsHideTheRow) {
    for (u32 field : {0u, 16u, 18u}) {
        Text t;
        put_byte(t.h, kRow0 + 6u, 1);
        put_half(t.h, 0x800AEE2Cu + field, field == 16u ? 1u : 0u);
        t.call(0x8004D868u);
        EXPECT_TRUE(t.sprites.empty()) << field;
    }
}

TEST(GameCollRoutine3, CellCursorAndBar) {
    struct Row {
        const char* what;
        u32 mode, pos, cell, counter, len;
        std::vector<std::array<int, 5>> sprites;  // x, y, v, h, attr bit 30
    };
    const int x0 = -144 + 56 + 16, y0 = -104 + 32 + 16;
    const std::vector<Row> rows = {
        {"filled, on", 0, 1, 5, 0x0E, 0, {{x0 + 16, y0, 16, 16, 0}}},
        {"filled, off", 0, 1, 5, 0x0F, 0, {}},
        {"empty, off", 0, 1, 0, 0x0F, 0, {{x0 + 16, y0, 15, 16, 0}}},
        {"wraps to on", 0, 1, 5, 0xFF, 0, {{x0 + 16, y0, 16, 16, 0}}},
        {"last cell underline", 0, 7, 5, 0, 0, {{x0 + 112, y0 + 15, 31, 1, 0}}},
        {"bar", 1, 1, 0, 0, 3, {{-144 + 56 + 8, -104 + 48 + 14, 16, 16, 1},
                                {-144 + 56 + 24, -104 + 48 + 14, 16, 16, 1},
                                {-144 + 56 + 40, -104 + 48 + 14, 16, 16, 1}}},
        {"bar, off", 1, 1, 0, 0x10, 3, {}},
        {"bar of length 0", 1, 1, 0, 0, 0, {}},
    };
    for (const Row& r : rows) {
        Text t;
        put_byte(t.h, kCursor + 0u, 1);
        put_byte(t.h, kCursor + 1u, 0);
        put_half(t.h, kCursor + 2u, 7);
        put_half(t.h, kCursor + 4u, 2);
        put_byte(t.h, kCursor + 6u, r.mode);
        put_byte(t.h, kCursor + 7u, r.pos);
        put_byte(t.h, kCursor + 8u, r.len);
        put_byte(t.h, kCursor + 9u, 0);
        put_byte(t.h, kCursor + 10u, r.counter);
        put_byte(t.h, kRow0 + 6u + r.pos, r.cell);
        t.call(0x8004DB80u);
        std::vector<std::array<int, 5>> got;
        for (const Sprite& s : t.sprites) {
            EXPECT_EQ(s.attr & ~0x40000000u, 0x01000040u) << r.what;
            got.push_back({s.x, s.y, s.v, s.h, static_cast<int>((s.attr >> 30) & 1)});
        }
        EXPECT_EQ(got, r.sprites) << r.what;
        EXPECT_EQ(byte_at(t.h, kCursor + 10u), (r.counter + 1u) & 0xFFu) << r.what;
    }
    Text t;
    put_byte(t.h, kCursor + 0u, 1);
    put_byte(t.h, 0x800AEE2Cu, 0);
    t.call(0x8004DB80u);
    EXPECT_EQ(byte_at(t.h, kCursor + 10u), 0u);
    EXPECT_TRUE(t.sprites.empty());
}

// --------------------------------------------------------------------------
// Draw routines 6 and 7.
// --------------------------------------------------------------------------

TEST(GameCollRoutine6, Indicators) {
    for (u32 bits : {0u, 1u, 2u, 3u}) {
        for (u32 rnd : {4u, 7u}) {
            Screen t;
            t.h.stub(0x8005FD28u, [rnd](CPUState& c) { c.gpr[2] = rnd; });
            put_byte(t.h, 0x800AEE1Cu, bits);
            RunReport rep;
            t.call(0x8004E120u, {}, &rep);
            std::vector<int> ys;
            for (const Sprite& s : t.sprites) {
                EXPECT_EQ(s.attr, 0x41000040u);
                EXPECT_EQ(s.x, 111);
                EXPECT_EQ(s.w, 6);
                EXPECT_EQ(s.h, 4);
                EXPECT_EQ(s.clut_y, 491);
                EXPECT_EQ(s.depth, 4u);
                ys.push_back(s.y);
            }
            std::vector<int> want;
            if (bits & 1u) want.push_back(-40);
            if ((bits & 2u) && (rnd & 1u)) want.push_back(-35);
            EXPECT_EQ(ys, want) << bits << " " << rnd;
            EXPECT_EQ(calls_to(rep, 0x8005FD28u).size(), (bits & 2u) ? 1u : 0u);
        }
    }
}

TEST(GameCollRoutine7, DeferredViewSwitch) {
    Screen t;
    std::vector<u32> seen;
    t.h.stub(0x80017EA4u, [&t, &seen](CPUState& c) {
        seen.push_back(byte_at(t.h, 0x800C8662u));
        EXPECT_EQ(c.gpr[4], 1u);
    });
    put_half(t.h, 0x800AEEF0u, 0x0384);
    put_half(t.h, 0x800AEEF4u, 2);
    t.call(0x8004E3F4u);
    t.call(0x8004E3F4u);
    EXPECT_EQ(half(t.h, 0x800AEEF4u), 0u);
    EXPECT_TRUE(seen.empty());
    t.call(0x8004E3F4u);
    EXPECT_THAT(seen, ElementsAre(4u));
    EXPECT_EQ(half(t.h, 0x800AEEF0u), 0x04u);
    t.call(0x8004E3F4u);
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace gcolltest
