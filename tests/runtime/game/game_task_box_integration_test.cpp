// The message box over the real extended graphics library, graphics
// library, DMA, GPU and software renderer on the compiled RAM kernel, with
// the game's message start and line drawing: the player stands in the box
// of a message trigger; each frame the frame probe runs, then the box while
// a message is active. The trigger's message is revealed character by
// character (short timing) with an instant section and a line break, ends
// in a choice prompt whose cursor is moved and whose second option (kind 9)
// starts a follow-up message, which clears the choice bit; the follow-up is
// ended by a button, and the next frame's probe starts the trigger's
// message again. Every frame's VRAM is compared with the image composed
// here from the box's timing, the page layout and the glyph atlas. The
// label formatting and the sound are stubbed (the test plants the label
// line).
#include "game_machine_fixture.h"
#include "runtime/gpu/gpu.h"
#include "xgfx_fixture.h"
#include "tests/runtime/game/guest_bytes.h"

namespace gboxint {
namespace {

using gametest::set8;
using gametest::set16;
using gametest::get8;

using namespace xgfxtest;

constexpr u32 kUpload = 0x80063B78u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kVramW = 1024;
constexpr u32 kImageLo = 0x80030000u;
constexpr u32 kOt = 0x80121100u, kRect = 0x80121400u, kWork = 0x80122000u;
constexpr u32 kSheet = 0x80130000u, kPalettes = 0x80128000u, kTexts = 0x80127000u;

constexpr u32 kBox = 0x800355ECu, kFormat = 0x80060668u, kSound = 0x800523E4u;
constexpr u32 kMessageTable = 0x8009011Cu, kBoxStates = 0x800103D8u;
constexpr u32 kActive = 0x800C8665u, kBoxY = 0x800CF85Au, kFrameStep = 0x800C301Cu;
constexpr u32 kGameBuffer = 0x800C3010u, kLayer0 = 0x800C88A0u;
constexpr u32 kMapped = 0x800C8682u, kRawPressed = 0x800CF850u, kLabels = 0x1F800040u;
// The frame probe, the player, the trigger list and the message kind.
constexpr u32 kProbe = 0x80038DE0u, kPlayer = 0x800C5124u, kCurrentActor = 0x800CAB14u;
constexpr u32 kTriggers = 0x800B8D78u, kTriggerEnd = 0x800B8AF0u, kHandlers = 0x80090FE0u;
constexpr u32 kMessageKind = 0x8003809Cu, kTriggerBox = 0x80127800u, kHitOwn = 0x800C8671u;
constexpr u32 kKind = 5;

// The test font (4-bit texels of pages 30 and 31) and palettes (colour n
// at VRAM (256 + 16 (n & 3), 480 + (n >> 2))).
u32 font_index(u32 u, u32 v) { return (u * 3u + v * 5u + (u >> 3)) & 15u; }
u16 palette_colour(u32 n, u32 i) { return i == 0 ? 0 : static_cast<u16>((i * 2u) | ((n + 1u) << 5) | ((i ^ n) << 10)); }


// An 8 x 14 cell of the atlas at a screen place, in colour 0.
struct Cell {
    i32 x, y;
    u32 u, v;
};
void paint(std::vector<u16>& img, const Cell& c) {
    for (u32 j = 0; j < 14; ++j)
        for (u32 i = 0; i < 8; ++i) {
            const u16 col = palette_colour(0, font_index(c.u + i, (c.v + j) & 0xFFu));
            const i32 X = c.x + static_cast<i32>(i), Y = c.y + static_cast<i32>(j);
            if (col != 0 && X >= 0 && X < 320 && Y >= 0 && Y < 240) img[Y * kVramW + X] = col;
        }
}
// A page glyph and a label glyph of byte g.
Cell glyph(u32 g, i32 x, i32 y) { return Cell{x, y, (g % 18u) * 8u, 14u * (g / 18u) + 28u}; }
Cell label(u32 g, i32 x, i32 y) { return Cell{x, y, (g % 18u) * 8u, 14u * (g / 18u)}; }

TEST(GameMessageBoxIntegration, TriggeredMessageChoiceFollowUpAndEndInVram) {
    GuestHarness h;
    gamemachine::prepare(h, kImageLo);
    gamemachine::stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(gamemachine::kGfxPrint);
    h.stub(kFormat);
    h.stub(kSound);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[2];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run_c(kStartup, {320, 240, 0, 0});
    run_c(kOrigins, {0, 0, 0, 240});

    // The font sheet in pages 30 and 31 and the palettes of rows 480-485.
    std::vector<u16> sheet(128 * 256);
    for (u32 v = 0; v < 256; ++v)
        for (u32 q = 0; q < 128; ++q) {
            u16 w = 0;
            for (u32 k = 0; k < 4; ++k) w |= static_cast<u16>(font_index(4 * q + k, v) << (4 * k));
            sheet[v * 128 + q] = w;
        }
    h.write_ram(kSheet, sheet.data(), static_cast<u32>(sheet.size() * 2));
    const i16 sheet_rect[4] = {896, 256, 128, 256};
    h.write_ram(kRect, sheet_rect, 8);
    run_c(kUpload, {kRect, kSheet});
    run_c(kDrawSync, {0});
    std::vector<u16> pal(64 * 6);
    for (u32 n = 0; n < 24; ++n)
        for (u32 i = 0; i < 16; ++i) pal[(n >> 2) * 64 + (n & 3) * 16 + i] = palette_colour(n, i);
    h.write_ram(kPalettes, pal.data(), static_cast<u32>(pal.size() * 2));
    const i16 pal_rect[4] = {256, 480, 64, 6};
    h.write_ram(kRect + 8, pal_rect, 8);
    run_c(kUpload, {kRect + 8, kPalettes});
    run_c(kDrawSync, {0});

    // The box's state table; fixed message 5 (id 0x45): two glyphs, an
    // instant section of two glyphs closed with delay 3, a line break, a
    // glyph, a choice whose second option (kind 9) starts fixed message 6;
    // message 6: a glyph and the end after a button.
    const u32 states[7] = {0x80035660u, 0x800356C4u, 0x80035A84u, 0x80035BF8u, 0x80035C70u, 0x80035E60u, 0x80035E80u};
    for (u32 i = 0; i < 7; ++i) h.write_word(kBoxStates + 4u * i, states[i]);
    const u8 first[] = {0x21, 0x22, 0x04, 0x00, 0x23, 0x24, 0x04, 3, 0x02, 0x25, 0x08, 2, 0, 0, 9, 0x46};
    const u8 second[] = {0x30, 0x01, 0x00};
    h.write_ram(kTexts, first, sizeof first);
    h.write_ram(kTexts + 0x40u, second, sizeof second);
    h.write_word(kMessageTable + 4u * 5u, kTexts);
    h.write_word(kMessageTable + 4u * 6u, kTexts + 0x40u);
    // The option labels as formatted: glyphs 0x29 and 0x2A four places apart.
    const u8 labels[] = {0x29, 0x20, 0x20, 0x20, 0x2A, 0};
    // Screen offsets and the sorting offset at the centre; short timing.
    set16(h, kCentreX, 160);
    set16(h, kCentreY, 120);
    set8(h, kFrameStep, 1);
    // The trigger in slot 0: the message kind for the player's own
    // position, message 0x45 with mask 1; the player inside its box.
    h.write_word(kHandlers + 4u * kKind, kMessageKind);
    const u8 record[8] = {kKind, 0x41, 0x45, 0, 0x01, 0, 0, 0};
    h.write_ram(kTriggers, record, 8);
    h.write_word(kTriggers + 8u, kTriggerBox);
    for (const auto& [off, v] : {std::pair{0u, 1000u}, {2u, 2000u}, {4u, 500u}, {6u, 500u}}) {
        set16(h, kTriggerBox + off, v);
    }
    h.write_word(kTriggerEnd, kTriggers);
    h.write_word(kPlayer + 52u, 1200);
    h.write_word(kPlayer + 60u, 2300);
    set16(h, kPlayer + 116u, 0);
    h.write_word(kCurrentActor, kPlayer);
    i32 box_y = 0;

    // The frames: the probe starts the message in frame 1, where the box's
    // countdown (delay 2, first countdown 1) reveals a glyph, then another
    // in frame 3; the instant section, the line break and
    // the next glyph in frame 5 (delay now 3), the choice in frame 8; a
    // right press in frame 9 flips the cursor (shown at once); a confirm in
    // frame 11 closes the message and starts message 6 (the choice bit
    // cleared again), whose glyph comes in frame 12 and whose end waits for
    // the cancel button of frame 15; in frame 16 the probe starts the
    // trigger's message again (the player still stands in the box).
    struct Frame {
        u32 mapped, raw;
        u32 text;     // 0 the trigger's message, 1 the follow-up
        u32 glyphs;   // glyphs of the page on screen
        bool choice;  // cursor and labels drawn
        u32 active;   // 0x800C8665 after the frame
    };
    const Frame frames[] = {
        {0, 0, 0, 1, false, 0x80}, {0, 0, 0, 1, false, 0x80},      {0, 0, 0, 2, false, 0x80},
        {0, 0, 0, 2, false, 0x80}, {0, 0, 0, 5, false, 0x80},      {0, 0, 0, 5, false, 0x80},
        {0, 0, 0, 5, false, 0x80}, {0, 0, 0, 5, false, 0x80},      {0, 0x2000, 0, 5, true, 0x81},
        {0, 0, 0, 5, true, 0x81},  {0x4000, 0, 1, 0, false, 0x80}, {0, 0, 1, 1, false, 0x80},
        {0, 0, 1, 1, false, 0x80}, {0, 0, 1, 1, false, 0x80},      {0x8000, 0, 1, 0, false, 0x00},
        {0, 0, 0, 1, false, 0x80},
    };
    const u16 clear = static_cast<u16>((0x10 >> 3) | ((0x20 >> 3) << 5) | ((0x30 >> 3) << 10));
    for (u32 f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
        const Frame& fr = frames[f];
        set8(h, kGameBuffer, 0);
        h.write_word(kLayer0, 4);
        h.write_word(kLayer0 + 4, kOt);
        run_c(kSetPacketPtr, {kWork});
        run_c(kOtInit, {0, 0, kLayer0});
        run_c(kScreenClear, {0x10, 0x20, 0x30, kLayer0});
        set16(h, kSortOffsetX, 160);
        set16(h, kSortOffsetY, 120);
        set16(h, kMapped, fr.mapped);
        set16(h, kRawPressed, fr.raw);
        h.write_ram(kLabels, labels, sizeof labels);
        set8(h, kHitOwn, 0);
        EXPECT_EQ(run_c(kProbe, {kPlayer, 1}), 0u);
        EXPECT_EQ(get8(h, kHitOwn), 1u) << "frame " << f + 1;
        if (f == 0) box_y = static_cast<i16>(sdktest::half(h, kBoxY)) + 120;
        if (get8(h, kActive) & 0x80u) run_c(kBox, {});
        run_c(kDrawOt, {kOt + 60});
        run_c(kDrawSync, {0});
        EXPECT_EQ(get8(h, kActive), fr.active) << "frame " << f + 1;

        std::vector<u16> want(kVramW * 240, clear);
        const u8* text = fr.text ? second : first;
        i32 x = 32, y = box_y;
        for (u32 i = 0, shown = 0; shown < fr.glyphs; ++i) {
            const u8 c = text[i];
            if (c == 0x04) {
                ++i;
                continue;
            }
            if (c == 0x02) {
                x = 32;
                y += 16;
                continue;
            }
            paint(want, glyph(c, x, y));
            x += 8;
            ++shown;
        }
        if (fr.choice) {
            const u32 cursor = get8(h, kActive) & 1u;
            paint(want, Cell{cursor ? 248 : 216, box_y + 16, 16, 28});
            paint(want, label(0x29, 224, box_y + 16));
            paint(want, label(0x2A, 256, box_y + 16));
        }
        u32 wrong = 0, first_at = 0;
        for (u32 yy = 0; yy < 240; ++yy)
            for (u32 xx = 0; xx < 320; ++xx)
                if ((gpu_vram_peek(xx, yy) & 0x7FFFu) != want[yy * kVramW + xx] && !wrong++) {
                    first_at = yy * kVramW + xx;
                }
        EXPECT_EQ(wrong, 0u) << "frame " << f + 1 << ": first at (" << first_at % kVramW << ", " << first_at / kVramW
                             << "): 0x" << std::hex << gpu_vram_peek(first_at % kVramW, first_at / kVramW)
                             << " wanted 0x" << want[first_at];
    }
}

}  // namespace
}  // namespace gboxint
