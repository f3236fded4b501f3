// The first paged menu over the real extended graphics library, graphics
// library, DMA, GPU and software renderer on the compiled RAM kernel: the
// frame step opens the menu (seven frames of the slide down), turns a page
// on a right press (fifteen frames), idles a frame and moves the cursor on
// a down press.
// Each frame both layers' ordering tables are drawn through DMA channel 2
// and the VRAM read back is compared with the image composed here from the
// slide offsets the menu's slide rule gives and the sprites' places (panel,
// shown rows, cursor, and at rest the arrow and the scroll marks). The row
// test, page picture, placeholders, text and sound are stubbed.
#include <gmock/gmock.h>

#include <set>

#include "game_machine_fixture.h"
#include "runtime/gpu/gpu.h"
#include "xgfx_fixture.h"
#include "tests/runtime/game/guest_bytes.h"

namespace gpmenuint {
namespace {

using gametest::set8;
using gametest::set16;
using gametest::get8;

using namespace xgfxtest;

constexpr u32 kUpload = 0x80063B78u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kVramW = 1024;
constexpr u32 kOt1 = 0x80121100u, kOt2 = 0x80121200u, kRect = 0x80125400u, kWork = 0x80126000u;
constexpr u32 kSheet = 0x80130000u, kPalettes = 0x80128000u;
constexpr u32 kImageLo = 0x80024000u;

// The menu's routines, block and data.
constexpr u32 kStep = 0x80027320u, kRowShown = 0x80033FA8u, kPicture = 0x80028A54u;
constexpr u32 kPlaceholders = 0x800292E4u, kSecond = 0x800281F0u, kText = 0x80034A08u, kSound = 0x800523E4u;
constexpr u32 kFade = 0x80028D38u;
constexpr u32 kBlock = 0x800B9298u, kRows = 0x8008E44Cu, kPictures = 0x8008E010u, kSprites = 0x8008E0B8u;
constexpr u32 kStates = 0x80010238u;
constexpr u32 kGameBuffer = 0x800C3010u, kLayer1 = 0x800C88A0u, kLayer2 = 0x800C88C8u;
constexpr u32 kRemapped = 0x800C8682u, kHeld = 0x800CF84Cu, kPressed = 0x800CF850u;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;

// The sheet: 8-bit texels in texture page 28 (VRAM x 768.., y 256..) and
// the palette of row 484.
u32 texel(u32 c, u32 v) { return ((c * 7u + v * 3u) ^ (c >> 2)) & 0xFFu; }
u16 colour(u32 i) {
    return i == 0 ? 0 : static_cast<u16>(((i & 31u) | (((i >> 3) + 4u) & 31u) << 5 | ((i * 5u) & 31u) << 10) | 1u);
}
constexpr u16 kClear = static_cast<u16>((0x08 >> 3) | ((0x40 >> 3) << 5) | ((0x18 >> 3) << 10));


// The sprites' sizes and texels (u, v of the top-left texel); the game
// writes the places and, for the arrows and marks, u.
struct Look {
    u32 w, h, u, v;
    i32 x, y;  // the arrows keep the places their records hold
};
const Look kLooks[15] = {
    {200, 90, 0, 0, 0, 0},                                                     // 0 panel
    {60, 8, 0, 96, 0, 0},    {60, 8, 0, 104, 0, 0},    {60, 8, 0, 112, 0, 0},  // rows 0-2
    {60, 8, 0, 120, 0, 0},   {60, 8, 0, 128, 0, 0},    {60, 8, 0, 136, 0, 0},  // rows 3-5
    {60, 8, 0, 144, 0, 0},   {60, 8, 0, 152, 0, 0},                            // rows 6-7
    {0, 0, 0, 0, 0, 0},                                                        // 9 unused
    {70, 9, 64, 200, 0, 0},                                                    // 10 cursor
    {8, 16, 0, 160, 20, 60}, {8, 16, 0, 160, 290, 60},                         // 11, 12 arrows
    {8, 8, 0, 180, 0, 0},    {8, 8, 0, 188, 0, 0},                             // 13, 14 marks
};

void paint(std::vector<u16>& img, i32 x, i32 y, const Look& s, u32 u) {
    for (u32 j = 0; j < s.h; ++j)
        for (u32 i = 0; i < s.w; ++i) {
            const u16 c = colour(texel((u + i) & 0xFFu, (s.v + j) & 0xFFu));
            const i32 X = x + static_cast<i32>(i), Y = y + static_cast<i32>(j);
            if (c != 0 && X >= 0 && X < 320 && Y >= 0 && Y < 240) img[Y * kVramW + X] = c;
        }
}

// One frame as the slide rule places it.
struct Frame {
    i32 v, h;
    u32 page;
    bool rest;    // state 1 at the end of the frame: arrows, marks, text
    u32 pressed;  // raw pressed (and held) buttons of the frame
};

TEST(GamePagedMenuIntegration, OpenAndPageTurnFrameByFrameInVram) {
    GuestHarness h;
    gamemachine::prepare(h, kImageLo);
    gamemachine::stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(gamemachine::kGfxPrint);
    h.stub(0x80077F50u);
    // Rows shown: all of menu 0 but ids 10 and 13 (page 0) and 21 and 22
    // (page 1).
    const std::set<u32> hidden = {10, 13, 21, 22};
    h.stub(kRowShown, [&hidden](CPUState& c) { c.gpr[2] = hidden.count(c.gpr[4]) ? 0u : 1u; });
    std::vector<harness::GuestCall> texts, pictures, sounds;
    h.stub(kText, [&texts](CPUState& c) {
        texts.push_back({kText, 0, {c.gpr[4], c.gpr[5], c.gpr[6], c.gpr[7]}, 0, 0, {}});
    });
    h.stub(kPicture, [&pictures](CPUState& c) {
        pictures.push_back({kPicture, 0, {c.gpr[4], c.gpr[5], c.gpr[6]}, 0, 0, {}});
    });
    h.stub(kSound, [&sounds](CPUState& c) { sounds.push_back({kSound, 0, {c.gpr[4], c.gpr[5], c.gpr[6]}, 0, 0, {}}); });
    for (const u32 a : {kPlaceholders, kSecond, kFade}) h.stub(a);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return r;
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run_c(kStartup, {320, 240, 0, 0});
    run_c(kOrigins, {0, 0, 0, 240});

    // The sheet and its palette.
    std::vector<u16> sheet(128 * 256);
    for (u32 v = 0; v < 256; ++v)
        for (u32 q = 0; q < 128; ++q)
            sheet[v * 128 + q] = static_cast<u16>(texel(2 * q, v) | (texel(2 * q + 1, v) << 8));
    h.write_ram(kSheet, sheet.data(), static_cast<u32>(sheet.size() * 2));
    const i16 sheet_rect[4] = {768, 256, 128, 256};
    h.write_ram(kRect, sheet_rect, 8);
    run_c(kUpload, {kRect, kSheet});
    run_c(kDrawSync, {0});
    std::vector<u16> pal(256);
    for (u32 i = 0; i < 256; ++i) pal[i] = colour(i);
    h.write_ram(kPalettes, pal.data(), 512);
    const i16 pal_rect[4] = {0, 484, 256, 1};
    h.write_ram(kRect + 8, pal_rect, 8);
    run_c(kUpload, {kRect + 8, kPalettes});
    run_c(kDrawSync, {0});

    // The menu's data: the sprites (8-bit raw texture in page 28, palette
    // row 484), the row table, the state table, the page pictures.
    for (u32 k = 0; k < 15; ++k) {
        const u32 at = kSprites + 36u * k;
        for (u32 b = 0; b < 36; b += 4) h.write_word(at + b, 0);
        h.write_word(at, k == 9 ? 0x80000000u : 0x01000040u);
        set16(h, at + 4, static_cast<u32>(kLooks[k].x));
        set16(h, at + 6, static_cast<u32>(kLooks[k].y));
        set16(h, at + 8, kLooks[k].w);
        set16(h, at + 10, kLooks[k].h);
        set16(h, at + 12, 28);
        set8(h, at + 14, kLooks[k].u);
        set8(h, at + 15, kLooks[k].v);
        set16(h, at + 16, 0);
        set16(h, at + 18, 484);
        h.write_word(at + 20, 0x00808080u);
    }
    for (u32 r = 0; r < 8; ++r) {
        set8(h, kRows + r, 10 + r);
        set8(h, kRows + 8 + r, 20 + r);
    }
    const u32 states[13] = {0x800279C8u, 0x80027A14u, 0x80027A24u, 0x80027A60u, 0x80027A7Cu, 0x80027ACCu, 0x80027B40u,
                            0x80027B70u, 0x80027BB0u, 0x80027BCCu, 0x80027C1Cu, 0x80027C90u, 0x80027CC0u};
    for (u32 i = 0; i < 13; ++i) h.write_word(kStates + 4 * i, states[i]);
    set16(h, kPictures, 0x0123);
    set16(h, kPictures + 2, 0x0456);
    for (u32 i = 0; i < 20; ++i) set8(h, kBlock + i, 0);
    h.write_word(0x800C3000u, 0);
    set16(h, kScreenX, 0);
    set16(h, kScreenY, 0);
    set16(h, kRemapped, 0);

    // The frames the slide rule gives: seven down into place, a right press
    // and fifteen frames of the page turn, then a down press at rest.
    std::vector<Frame> frames;
    for (const i32 v : {-63, -31, -15, -7, -3, -1, 0}) frames.push_back({v, 0, 0, v == 0, 0});
    for (const i32 hh : {-1, -3, -7, -15, -31, -63, 127}) frames.push_back({0, hh, 0, false, hh == -1 ? 0x2000u : 0u});
    frames.push_back({0, 127, 1, false, 0});
    for (const i32 hh : {63, 31, 15, 7, 3, 1, 0}) frames.push_back({0, hh, 1, hh == 0, 0});
    // The frame that ends the slide leaves the busy byte set; the idle step
    // of the next frame clears it, and input counts again from the frame
    // after.
    frames.push_back({0, 0, 1, true, 0});
    frames.push_back({0, 0, 1, true, 0x4000});
    ASSERT_EQ(frames.size(), 24u);

    // The cursor: the first shown row of the page (row 1 on page 0, row 0
    // on page 1), then the down press moves it past the hidden rows 1 and 2
    // of page 1 to row 3, which shows the upper scroll mark.
    u32 cursor = 1, blink = 0;
    for (u32 f = 0; f < frames.size(); ++f) {
        const Frame& fr = frames[f];
        set8(h, kGameBuffer, 0);
        h.write_word(kLayer1, 4);
        h.write_word(kLayer1 + 4, kOt1);
        h.write_word(kLayer2, 5);
        h.write_word(kLayer2 + 4, kOt2);
        run_c(kSetPacketPtr, {kWork});
        run_c(kOtInit, {0, 0, kLayer1});
        run_c(kOtInit, {0, 0, kLayer2});
        run_c(kScreenClear, {0x08, 0x40, 0x18, kLayer2});
        set16(h, kSortOffsetX, 0);
        set16(h, kSortOffsetY, 0);
        set16(h, kHeld, fr.pressed);
        set16(h, kPressed, fr.pressed);
        texts.clear();
        run_c(kStep, {});
        EXPECT_EQ(h.cpu().gpr[2], 0u) << "frame " << f + 1;
        run_c(kDrawOt, {kOt2 + 4u * 31u});
        run_c(kDrawSync, {0});
        run_c(kDrawOt, {kOt1 + 4u * 15u});
        run_c(kDrawSync, {0});
        if (f == 14) cursor = 0;
        if (f == 23) cursor = 3;
        if (fr.rest) ++blink;
        const u32 phase = (blink & 0x30u) == 0 ? 1u : 0u;
        EXPECT_EQ(get8(h, kBlock + 5), cursor) << "frame " << f + 1;
        EXPECT_EQ(static_cast<i16>(get8(h, kBlock + 12) | (get8(h, kBlock + 13) << 8)), fr.h) << "frame " << f + 1;
        EXPECT_EQ(static_cast<i16>(get8(h, kBlock + 14) | (get8(h, kBlock + 15) << 8)), fr.v) << "frame " << f + 1;
        EXPECT_EQ(get8(h, kBlock + 4), fr.page) << "frame " << f + 1;

        // The image: the clear, the panel (depth 16), the shown rows and at
        // rest the arrow (depth 15; the rows linked after the arrow are
        // drawn first), the cursor (depth 14), then the first layer's marks.
        const u32 page_ids = 10u + 10u * fr.page;
        auto shown = [&](u32 row) { return hidden.count(page_ids + row) == 0; };
        std::vector<u16> want(kVramW * 240, kClear);
        paint(want, fr.h + 32, fr.v + 24, kLooks[0], kLooks[0].u);
        for (u32 row = 8; row-- > 0;) {
            if (shown(row)) {
                paint(want, fr.h + 140 + static_cast<i32>(row / 2), fr.v + 41 + 9 * static_cast<i32>(row),
                      kLooks[1 + row], 0);
            }
        }
        if (fr.rest) {
            if (fr.page != 0) paint(want, kLooks[11].x, kLooks[11].y, kLooks[11], 176 + 8 * phase);
            if (fr.page != 1) paint(want, kLooks[12].x, kLooks[12].y, kLooks[12], 192 + 8 * phase);
        }
        paint(want, fr.h + 140 + static_cast<i32>(cursor / 2), fr.v + 41 + 9 * static_cast<i32>(cursor), kLooks[10],
              kLooks[10].u);
        bool upper = false, lower = false;
        if (fr.rest) {
            for (u32 k = 1; k <= cursor && !upper; ++k) upper = shown(cursor - k);
            for (u32 k = 1; cursor + k < 8 && !lower; ++k) lower = shown(cursor + k);
            if (lower) paint(want, 103, 207, kLooks[14], 224 + 8 * phase);
            if (upper) paint(want, 103, 183, kLooks[13], 208 + 8 * phase);
            ASSERT_EQ(texts.size(), 1u) << "frame " << f + 1;
            EXPECT_THAT(texts[0].args, testing::ElementsAre(page_ids + cursor + 95u, 64u, 34u, 193u))
                << "frame " << f + 1;
        } else {
            EXPECT_TRUE(texts.empty()) << "frame " << f + 1;
        }
        EXPECT_EQ(upper, f == 23) << "frame " << f + 1;
        u32 wrong = 0, first = 0;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x)
                if ((gpu_vram_peek(x, y) & 0x7FFFu) != (want[y * kVramW + x] & 0x7FFFu) && !wrong++) {
                    first = y * kVramW + x;
                }
        EXPECT_EQ(wrong, 0u) << "frame " << f + 1 << ": first at (" << first % kVramW << ", " << first / kVramW
                             << "): 0x" << std::hex << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x"
                             << want[first];
    }
    // The page pictures: page 0 at the opening, page 1 in the turn.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].args[0], 0x0123u);
    EXPECT_EQ(pictures[0].args[1], 144u);
    EXPECT_EQ(pictures[1].args[0], 0x0456u);
    EXPECT_EQ(pictures[1].args[1], 145u);
    // Sounds: the page-turn request and the cursor move.
    ASSERT_EQ(sounds.size(), 2u);
    for (const auto& s : sounds) EXPECT_EQ(s.args[1], 4u);
    EXPECT_EQ(get8(h, kBlock + 2), 1u);
}

}  // namespace
}  // namespace gpmenuint
