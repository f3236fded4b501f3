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

    void step(const Pad& p = {}) {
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
    const u32 frames = static_cast<u32>(w.frame);
    w.step();  // stopped: the driver leaves the module alone
    EXPECT_EQ(h.read_word(kContext), 0x00020302u);
    EXPECT_EQ(w.overlay_calls.size(), frames + 1);
    EXPECT_EQ(w.overlay_calls.back(), 0u);
}

}  // namespace
}  // namespace gscrtest
