// The screen module over frames through the module's driver, with the
// game's handler tables as the state values select them: the toggle grid
// played by scripted pad words to solved and closed, and the picture
// screen from its opening through two typed rows, a failed and a passed
// check and the two-item menu's item 0 to the collapse and close. The
// drawing routines of the module are stood in for; every module handler
// runs compiled.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kRoomUnitLo = 0x800464D4u;
constexpr u32 kDriver = 0x800490B8u, kMainFlags = 0x800C3008u;
constexpr u32 kZoneSeek = 0x80017F8Cu, kMessageStart = 0x80035428u, kMessageByte = 0x800C8665u;
constexpr u32 kRoom = 0x800D0000u;

void table(GuestHarness& h, u32 at, const std::vector<u32>& fns) {
    for (u32 i = 0; i < fns.size(); ++i) h.write_word(at + 4 * i, fns[i]);
}

// One frame's pad words.
struct Pad {
    u32 held = 0, pressed = 0, mapped = 0;
};

struct World {
    GuestHarness h;
    int frame = 0;
    std::vector<std::pair<int, u32>> words;  // (frame, context word) at each change
    std::vector<std::pair<int, u32>> cmds;   // (frame, entity 0/1 command byte) at each write seen
    std::vector<u32> overlay_calls;          // per frame: shown mask of the nine overlay sprites
    int step_list_calls = 0;
    bool model_figures = false;

    World() {
        h.load_text(kRoomUnitLo, std::vector<u8>(kUnitHi - kRoomUnitLo, 0));
        h.set_dispatch_budget(2000000);
        stub_flags(h);
        stub_strcmp(h);
        for (const u32 fn : {kZoneSeek, kViewTest, kAmbient, kFormat, kText, kSound, kGameFlag, kSprite,
                             kSpriteTable})
            h.stub(fn);
        h.stub(kMessageStart, [](CPUState& c) { c.gpr[V0] = 1; });
        h.stub(kRandom, [](CPUState& c) { c.gpr[V0] = 3; });  // waits of 13
        h.stub(kShowOverlay, [this](CPUState& c) { overlay_calls.back() |= 1u << c.gpr[A0]; });
        h.stub(kHideOverlay);
        // Sprite record fill as the drawing side has it.
        h.stub(kRecordFill, [this](CPUState& c) {
            const u32 rec = kRecords + kRecSize * (c.gpr[A0] & 0xFFu);
            const u32 sp = c.gpr[SP];
            put16(h, rec + 2, c.gpr[A1]);
            put16(h, rec + 4, c.gpr[A2]);
            put16(h, rec + 6, c.gpr[A3]);
            put16(h, rec + 8, h.read_word(sp + 16));
            put8(h, rec + 1, h.read_word(sp + 20));
            h.write_word(rec + 12, h.read_word(sp + 24));
            put8(h, rec + 0x11, 0);
            put16(h, rec + 0x12, 128);
            put16(h, rec + 0x14, 0);
        });
        // The colour fade step and the step list, by their contracts.
        h.stub(kFadeStep, [this](CPUState& c) {
            const u32 step = c.gpr[A0], value = c.gpr[A1];
            c.gpr[V0] = 0;
            if (ctx16(h, 0x10) == 2) {
                c.gpr[V0] = 1;
                return;
            }
            const u32 cols[3] = {kFadeR, kFadeG, kFadeB};
            if (ctx16(h, 0x12) == 0) {
                bool zero = false;
                for (const u32 a : cols) {
                    put8(h, a, byte(h, a) - step);
                    zero = zero || byte(h, a) == 0;
                }
                if (zero) {
                    for (const u32 a : cols) put8(h, a, 0);
                    put8(h, kDraw4State, value);
                    put16(h, kContext + 0x12, ctx16(h, 0x12) + 1);
                }
                return;
            }
            bool top = false;
            for (const u32 a : cols) {
                put8(h, a, byte(h, a) + step);
                top = top || byte(h, a) >= 0x80;
            }
            if (top) {
                for (const u32 a : cols) put8(h, a, 0x80);
                put16(h, kContext + 0x12, ctx16(h, 0x12) + 1);
                c.gpr[V0] = 1;
            }
        });
        h.stub(kStepList, [this](CPUState&) {
            ++step_list_calls;
            put8(h, kStepProgress, byte(h, kStepProgress) == 0 ? 1 : (step_list_calls >= 5 ? 2 : 1));
        });
        h.write_word(kRoomPtr, kRoom);
        for (u32 i = 0; i < 15; ++i) h.write_word(kRoom + 0x0C + 4 * i, 0x5000 + i);
        put16(h, kRoom + 6, 0x0111);
        put16(h, kRoom + 8, 0x0222);
        put16(h, kRoom + 10, 0x0333);
        put8(h, kViewIndex, 2);
        h.write_word(kPlayerY, 0xFFFFF830u);
        put16(h, kControl, 0x8000);
        put8(h, kPlayerType, 1);
        h.write_word(kMainFlags, 0x00000004u);  // flag 29: the update path
        h.write_word(kScreenFlags + 4, 0x80000000u);  // flag 32: the module runs
    }

    bool running() const { return (h.read_word(kScreenFlags + 4) & 0x80000000u) != 0; }

    // The two figures: a command byte (bit 0x40) is marked done (bit 0x20)
    // three frames after it arrives.
    int pending[2] = {-1, -1};
    void figures() {
        const u32 addr[2] = {kCmd0, kCmd1};
        for (int e = 0; e < 2; ++e) {
            const u32 v = byte(h, addr[e]);
            if ((v & 0x60u) != 0x40u) {
                pending[e] = -1;
                continue;
            }
            if (pending[e] < 0) pending[e] = frame + 3;
            if (frame >= pending[e]) {
                put8(h, addr[e], v | 0x20u);
                pending[e] = -1;
            }
        }
    }

    void step(const Pad& p = {}) {
        if (model_figures) figures();
        put16(h, kPadHeld, p.held);
        put16(h, kPadPressed, p.pressed);
        put16(h, kMappedPressed, p.mapped);
        ++frame;
        const u32 c0 = byte(h, kCmd0), c1 = byte(h, kCmd1);
        overlay_calls.push_back(0);
        const RunReport r = h.call(kDriver);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason << " frame " << frame;
        ASSERT_EQ(r.interpreted, 0u);
        const u32 w = h.read_word(kContext);
        if (words.empty() || words.back().second != w) words.push_back({frame, w});
        if (byte(h, kCmd0) != c0) cmds.push_back({frame, byte(h, kCmd0)});
        if (byte(h, kCmd1) != c1) cmds.push_back({frame, 0x100 | byte(h, kCmd1)});
    }
    // Frames with no input until the context word changes; returns them.
    int until_change(int limit = 2000) {
        const u32 w = h.read_word(kContext);
        int n = 0;
        while (h.read_word(kContext) == w && n < limit && running()) {
            step();
            ++n;
        }
        return n;
    }
};

// ---------------------------------------------------------------- grid

TEST(ScrmodIntegration, ToggleGridPlayedToSolvedAndClosed) {
    World w;
    GuestHarness& h = w.h;
    // Update table by byte +0, the grid's sub-screens and phases.
    table(h, 0x80091E64u, {0x800491F0u, 0x80049338u, 0x80049874u});
    table(h, 0x80091E70u, {0x8004937Cu, 0x800493DCu, 0x80049544u, 0x800496BCu});
    table(h, 0x80091E80u, {0x80049700u, 0x80049754u, 0x80049810u});
    // The pattern the three toggles (0,0), (1,1), (2,2) turn into all set.
    put_bytes(h, 0x80091E20u, {0, 1, 1, 1, 0, 1, 1, 1, 0});
    put_bytes(h, 0x80091E50u, {0, 2, 4, 2, 8, 0});

    w.step();  // set-up
    EXPECT_EQ(h.read_word(kContext), 0x00000001u);
    EXPECT_EQ(byte(h, kViewIndex), 5u);
    EXPECT_EQ(w.overlay_calls.back(), 0x1DCu);  // cells 1, 2, 3, 5, 6, 7
    w.step();  // message wait: box shown, cursor input next
    EXPECT_EQ(h.read_word(kContext), 0x00000101u);
    EXPECT_EQ(byte(h, kBoxShown), 1u);

    auto toggle_at = [&](u32 x, u32 y) {
        while (h.read_word(kContext + 4) != x) w.step({0, 0x2000, 0});
        while (h.read_word(kContext + 8) != y) w.step({0, 0x4000, 0});
        w.step({0, 0, 0x4000});  // confirm: the toggle next frame
        EXPECT_EQ(ctx8(h, 1), 2u);
        w.step();
    };
    toggle_at(0, 0);
    EXPECT_EQ(ctx8(h, 1), 1u);
    toggle_at(1, 1);
    EXPECT_EQ(ctx8(h, 1), 1u);
    toggle_at(2, 2);
    ASSERT_EQ(h.read_word(kContext), 0x00000301u);
    EXPECT_EQ(byte(h, kBoxShown), 0u);
    EXPECT_EQ(w.overlay_calls.back(), 0x3FEu);  // all nine shown in the frame they are set

    // 30-frame start wait, the clear sequence (cell 0 at once, cell 4 two
    // frames on, cell 8 two more), 30-frame final wait, the close.
    EXPECT_EQ(w.until_change(), 30);
    EXPECT_EQ(h.read_word(kContext), 0x00010301u);
    w.step();
    EXPECT_EQ(w.overlay_calls.back(), 0x3FCu);
    w.step();
    w.step();
    EXPECT_EQ(w.overlay_calls.back(), 0x3DCu);
    w.step();
    w.step();
    EXPECT_EQ(w.overlay_calls.back(), 0x1DCu);
    EXPECT_EQ(h.read_word(kContext), 0x00020301u);
    EXPECT_EQ(w.until_change(), 30);
    EXPECT_EQ(h.read_word(kContext), 0x00020302u);
    EXPECT_EQ(h.read_word(kScreenFlags + 4), 0xC0000000u);  // solved: flag 33
    w.step();  // the close
    EXPECT_FALSE(w.running());
    EXPECT_EQ(byte(h, kViewIndex), 2u);
    EXPECT_EQ(half(h, kControl), 0x814Fu);
    EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFF830u);
    for (u32 i = 0; i < 15; ++i) EXPECT_EQ(h.read_word(kRoom + 0x0C + 4 * i), 0x5000u + i);
    EXPECT_EQ((std::vector<u32>{half(h, kRoom + 6), half(h, kRoom + 8), half(h, kRoom + 10)}),
              (std::vector<u32>{0x0111, 0x0222, 0x0333}));
    const u32 frames = static_cast<u32>(w.frame);
    w.step();  // stopped: the driver leaves the module alone
    EXPECT_EQ(h.read_word(kContext), 0x00020302u);
    EXPECT_EQ(w.overlay_calls.size(), frames + 1);
    EXPECT_EQ(w.overlay_calls.back(), 0u);
}

// ------------------------------------------------------- picture screen

struct Picture : World {
    Picture() {
        model_figures = true;
        table(h, 0x80091E64u, {0x80049B78u, 0x80049E58u, 0x8004BDECu});
        table(h, 0x800923FCu, {0x80049EACu, 0x8004A430u, 0x8004AC30u, 0x8004B504u, 0x8004BAC0u});
        table(h, 0x80092410u, {0x80049FE8u, 0x8004A040u, 0x8004A0D8u, 0x8004A15Cu});
        table(h, 0x80092420u, {0x8004A474u, 0x8004A594u, 0x8004A908u});
        table(h, 0x8009242Cu, {0x8004A5D8u, 0x8004A650u, 0x8004A750u, 0x8004A650u, 0x8004A7F4u, 0x8004A88Cu});
        table(h, 0x80092444u, {0x8004A94Cu, 0x8004A984u, 0x8004A9F0u, 0x8004AAA8u, 0x8004AB5Cu});
        table(h, 0x80092458u, {0x8004AE94u, 0x8004AF40u, 0x8004B020u, 0x8004B0FCu, 0x8004B1D4u, 0x8004B230u,
                               0x8004B308u, 0x8004B390u, 0x8004B430u});
        table(h, 0x800924ACu, {0x8004BF78u, 0x8004C1BCu, 0x8004C228u});
        table(h, 0x800924B8u, {0x8004C6F8u, 0x8004C724u, 0x8004C87Cu, 0x8004C918u});
        for (u32 c = 1; c < 28; ++c) put8(h, 0x80092008u + c, (c & 1) ? 0x80 | c : c);
        put_bytes(h, 0x80091EF8u, {1, 2, 0});
        put_bytes(h, 0x80091F00u, {9, 0});
        put8(h, kCmd0, 0x80);
        put8(h, kCmd1, 0x80);
    }
    u32 x() const { return h.read_word(kContext + 4); }
    u32 y() const { return h.read_word(kContext + 8); }
    void move(u32 dir) {
        step({dir, dir, 0});
        step();
    }
    // Types the codes (cells 1..22) and accepts the row on cell 23.
    void type(const std::vector<u32>& codes) {
        std::vector<u32> cells = codes;
        cells.push_back(23);
        for (const u32 cell : cells) {
            while (y() < cell / 8) move(0x4000);
            while (y() > cell / 8) move(0x1000);
            while (x() != cell % 8) move(0x2000);
            step({0, 0, 0x4000});
        }
    }
    void until_word(u32 w, int limit = 3000) {
        int n = 0;
        while (h.read_word(kContext) != w && n++ < limit) step();
        ASSERT_EQ(h.read_word(kContext), w) << "frame " << frame;
    }
    int frame_of(u32 w) const {
        for (const auto& [f, v] : words)
            if (v == w) return f;
        return -1;
    }
};

TEST(ScrmodIntegration, PictureScreenFromOpeningToClose) {
    Picture w;
    GuestHarness& h = w.h;
    std::vector<u32> lights_before;
    for (u32 i = 0; i < 15; ++i) lights_before.push_back(h.read_word(kRoom + 0x0C + 4 * i));

    // Opening, the 95-frame reveal, the step list, its 30 frames and the
    // fade down and up with 30 counted frames.
    w.step();
    EXPECT_EQ(h.read_word(kContext), 0x00000001u);
    EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFDCD8u);
    w.until_word(0x02000101u);  // byte +3 left at 2 by the picture fade
    EXPECT_EQ(w.frame_of(0x00010001u) - w.frame_of(0x00000001u), 95);
    // Two rows, the first attempt with row 1 wrong.
    w.until_word(0x01010101u);
    w.type({1, 2});
    w.until_word(0x03010101u);
    w.type({10});
    w.until_word(0x00020101u);
    w.until_word(0x03020101u);  // played back, checked: failure
    EXPECT_EQ(byte(h, kDraw4Pic), 4u);
    w.until_word(0x00000101u);  // the entry again
    w.until_word(0x01010101u);
    w.type({1, 2});
    w.until_word(0x03010101u);
    w.type({9});
    w.until_word(0x04020101u);  // passed
    w.until_word(0x04000201u);  // the choice menu, byte +3 left at 4
    w.until_word(0x01010201u);  // cursor on
    w.step({0, 0x4000, 0});
    w.step({0, 0x4000, 0});
    EXPECT_EQ(byte(h, kCursor + 7), 2u);
    w.step({0, 0, 0x4000});
    EXPECT_EQ(h.read_word(kContext), 0x02010201u);
    w.step();  // the two-item menu
    EXPECT_EQ(h.read_word(kContext), 0x03010201u);
    w.step({0, 0, 0x4000});  // item 0
    EXPECT_EQ(h.read_word(kContext), 0x00000002u);
    for (int n = 0; w.running() && n < 2000; ++n) w.step();
    EXPECT_FALSE(w.running());

    // The hand-overs, frame by frame, from the handlers' timers: reveal 1 +
    // 1 + 2 + 2 + 90 frames; the step list's 5 calls (the stand-in finishes
    // it on its 5th), 30 frames, 16 down + 15 up + 30 counted fade frames;
    // 17 record-fade passes in and out; the typing frames (a move takes a
    // frame and an idle frame, a confirm one frame); playbacks in the
    // paired mode (the player's type is 1) with the figures marking each
    // command done 3 frames on; the check's 90-frame timers; the menu's
    // 12-frame wait and record 1's 17 fade passes; the wind-down's
    // closing text, the 16-frame fade, 2 + 2 squash frames and the close's
    // 30 frames.
    const std::vector<std::pair<int, u32>> want = {
        {1, 0x00000001},   {2, 0x01000001},   {4, 0x02000001},   {6, 0x03000001},   {96, 0x00010001},
        {101, 0x01010001}, {131, 0x02010001}, {192, 0x02000101}, {193, 0x00010101}, {210, 0x01010101},
        {229, 0x02010101}, {230, 0x03010101}, {252, 0x04010101}, {253, 0x05010101}, {270, 0x00020101},
        {271, 0x01020101}, {302, 0x02020101}, {303, 0x03020101}, {393, 0x00000101}, {394, 0x00010101},
        {411, 0x01010101}, {430, 0x02010101}, {431, 0x03010101}, {453, 0x04010101}, {454, 0x05010101},
        {471, 0x00020101}, {472, 0x01020101}, {496, 0x02020101}, {497, 0x04020101}, {587, 0x04000201},
        {588, 0x00010201}, {617, 0x01010201}, {620, 0x02010201}, {621, 0x03010201}, {622, 0x00000002},
        {623, 0x01000002}, {649, 0x02000002}, {665, 0x02010002}, {667, 0x02020002}, {669, 0x02020102},
        {699, 0x02020100},
    };
    EXPECT_EQ(w.words, want);
    // Figures' commands (0x100: the second figure): the set-ups' 0x47, the
    // closings' 0x40, each row's characters and the closing 70, the
    // failure's 0x44, the collapse's closing text and the close's 0x80.
    const std::vector<std::pair<int, u32>> cmds = {
        {1, 0x040},   {1, 0x140},   {193, 0x047}, {193, 0x147}, {253, 0x040}, {253, 0x140}, {272, 0x141},
        {278, 0x046}, {284, 0x04A}, {297, 0x046}, {318, 0x044}, {318, 0x144}, {394, 0x047}, {394, 0x147},
        {454, 0x040}, {454, 0x140}, {473, 0x141}, {479, 0x046}, {485, 0x149}, {491, 0x046}, {617, 0x047},
        {617, 0x147}, {621, 0x040}, {624, 0x153}, {638, 0x155}, {644, 0x046}, {699, 0x080}, {699, 0x180},
    };
    EXPECT_EQ(w.cmds, cmds);
    // The overlay sync ran in every frame, every sprite hidden (the grid
    // is clear while the picture screen runs).
    EXPECT_EQ(w.overlay_calls, std::vector<u32>(w.frame, 0u));

    // Everything the opening took is back.
    EXPECT_EQ(byte(h, kViewIndex), 2u);
    EXPECT_EQ(h.read_word(kPlayerY), 0xFFFFF830u);
    for (u32 i = 0; i < 15; ++i) EXPECT_EQ(h.read_word(kRoom + 0x0C + 4 * i), lights_before[i]);
    EXPECT_EQ((std::vector<u32>{half(h, kRoom + 6), half(h, kRoom + 8), half(h, kRoom + 10)}),
              (std::vector<u32>{0x0111, 0x0222, 0x0333}));
    EXPECT_EQ(byte(h, kContext), 0u);
}

}  // namespace
}  // namespace gscrtest
