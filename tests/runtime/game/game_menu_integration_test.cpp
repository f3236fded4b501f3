// The menu screen's slot grid step, main panel and item action menu over
// the real extended graphics library, graphics library, DMA, GPU and
// software renderer on the compiled RAM kernel: a test sheet uploaded into
// texture pages 28 and 29 with palettes on rows 484 to 486, then twelve
// frames (a scripted pad: two moves, a confirm, the action menu's
// opening), each ordering table drawn through DMA channel 2 and every
// frame's VRAM compared with the image composed here from the fixture
// tables and the drawing rules. The text routine and the sound are stubbed.
#include <algorithm>
#include <tuple>

#include "game_machine_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "tests/runtime/game/guest_bytes.h"
#include "xgfx_fixture.h"

namespace gmenuint {
namespace {

using gametest::set8;
using gametest::set16;
using gametest::get8;

using namespace xgfxtest;
using gamemachine::kGfxPrint;

constexpr u32 kUpload = 0x80063B78u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kVramW = 1024;

// Where the test's own records live.
constexpr u32 kOt = 0x80121100u, kRect = 0x80121400u, kWork = 0x80122000u;
constexpr u32 kSheet = 0x80130000u, kPalettes = 0x80128000u;

constexpr u32 kImageLo = 0x80030000u;





// The menu screen's routines and fields.
constexpr u32 kGrid = 0x80055BECu, kPanel = 0x80054014u, kTextFn = 0x80034A08u, kSoundFn = 0x800523E4u;
constexpr u32 kFormat = 0x80060668u;
constexpr u32 kGameBuffer = 0x800C3010u, kLayer0 = 0x800C88A0u;
constexpr u32 kPageB = 0x800B8BF9u, kSubB = 0x800B8BF8u, kFocusB = 0x800B8C08u, kCursorB = 0x800B8C0Bu;
constexpr u32 kBlinkB = 0x800B8C00u, kLayoutB = 0x800B8C01u, kSlotsB = 0x800B8C02u, kOpt4B = 0x800B8C07u;
constexpr u32 kActStateB = 0x800B8C09u, kAnimB = 0x800B8C0Fu, kVariantB = 0x800B8C04u;
constexpr u32 kListPtr = 0x800BAC20u, kCountB = 0x800C8667u, kSelectedB = 0x800C8689u, kSlotBytes = 0x800BAD00u;
constexpr u32 kPairs = 0x8009290Cu, kListAt = 0x800D0000u;
constexpr u32 kMapped = 0x800C8682u, kRaw = 0x800CF850u;
constexpr u32 kStates = 0x800108D0u;

// The sheet: the 8-bit texel at byte column c (0..255 over VRAM x 768 to
// 895) and row v of pages 28 and 29; and the palettes of rows 484..486.
u32 texel(u32 c, u32 v) { return ((c * 7u + v * 3u) ^ (c >> 2)) & 0xFFu; }
u16 colour(u32 row, u32 i) {
    return i == 0 ? 0 : static_cast<u16>(((i & 31u) | (((i >> 3) + row) & 31u) << 5 | ((i * 5u) & 31u) << 10) | 1u);
}

void put_entry(GuestHarness& h, u32 at, i32 x, i32 y, u32 w, u32 hh, u32 u, u32 v) {
    set16(h, at, static_cast<u32>(x));
    set16(h, at + 2, static_cast<u32>(y));
    set16(h, at + 4, w);
    set16(h, at + 6, hh);
    set16(h, at + 8, u);
    set16(h, at + 10, v);
}

// A textured sprite as the rules place it (raw texture, colour 0 clear).
struct Placed {
    i32 x, y;
    u32 w, h, page, u, v, row;
};
// A black box.
struct Box {
    i32 x, y, w, h;
};

constexpr u16 kClear = static_cast<u16>((0x08 >> 3) | ((0x40 >> 3) << 5) | ((0x18 >> 3) << 10));

void paint(std::vector<u16>& img, const Placed& s) {
    for (u32 j = 0; j < s.h; ++j)
        for (u32 i = 0; i < s.w; ++i) {
            const u32 col = (s.page - 28u) * 128u + ((s.u + i) & 0xFFu);
            const u16 c = colour(s.row, texel(col, (s.v + j) & 0xFFu));
            if (c == 0) continue;
            const i32 X = s.x + static_cast<i32>(i), Y = s.y + static_cast<i32>(j);
            if (X >= 0 && X < 320 && Y >= 0 && Y < 240) img[Y * kVramW + X] = c;
        }
}

TEST(GameMenuIntegration, TwelveFramesOfGridPanelAndActionMenuInVram) {
    GuestHarness h;
    gamemachine::prepare(h, kImageLo);
    gamemachine::stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    h.stub(kTextFn);
    h.stub(kSoundFn);
    h.stub(kFormat);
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

    // The texture upload: pages 28 and 29 (VRAM x 768..895, y 256..511),
    // then the three palettes of 256 colours.
    std::vector<u16> sheet(128 * 256);
    for (u32 v = 0; v < 256; ++v)
        for (u32 q = 0; q < 128; ++q)
            sheet[v * 128 + q] = static_cast<u16>(texel(2 * q, v) | (texel(2 * q + 1, v) << 8));
    h.write_ram(kSheet, sheet.data(), static_cast<u32>(sheet.size() * 2));
    const i16 sheet_rect[4] = {768, 256, 128, 256};
    h.write_ram(kRect, sheet_rect, 8);
    run_c(kUpload, {kRect, kSheet});
    run_c(kDrawSync, {0});
    std::vector<u16> pal(256 * 3);
    for (u32 r = 0; r < 3; ++r)
        for (u32 i = 0; i < 256; ++i) pal[r * 256 + i] = colour(484 + r, i);
    h.write_ram(kPalettes, pal.data(), static_cast<u32>(pal.size() * 2));
    const i16 pal_rect[4] = {0, 484, 256, 3};
    h.write_ram(kRect + 8, pal_rect, 8);
    run_c(kUpload, {kRect + 8, kPalettes});
    run_c(kDrawSync, {0});

    // The fixture tables: slot pairs in two columns 50 apart, rows 30
    // apart; two fixed pictures and one two-copy strip drawn (the other
    // entries have width 0), the option pictures not drawn, four boxes.
    auto pair_x = [](u32 n) { return 200 + 50 * static_cast<i32>(n & 1u); };
    auto pair_y = [](u32 n) { return 30 * static_cast<i32>(n >> 1) - 40; };
    for (u32 n = 0; n < 12; ++n) {
        set16(h, kPairs + 4 * n, static_cast<u32>(pair_x(n)));
        set16(h, kPairs + 4 * n + 2, static_cast<u32>(pair_y(n)));
    }
    for (u32 i = 0; i < 22; ++i) put_entry(h, 0x8009267Cu + 12 * i, 0, 0, 0, 8, 0, 0);
    put_entry(h, 0x8009267Cu, 10, 10, 24, 16, 0, 0);
    put_entry(h, 0x8009267Cu + 12 * 21, 40, 10, 16, 16, 200, 100);
    for (u32 k = 0; k < 4; ++k) put_entry(h, 0x80092784u + 12 * k, 0, 0, 0, 16, 0, 0);
    for (u32 i = 0; i < 22; ++i) {
        const u32 base = i < 4 ? 0x800927B4u + 14 * i : i < 13 ? 0x800927ECu + 14 * (i - 4) : 0x8009286Cu + 14 * (i - 13);
        put_entry(h, base, 0, 0, 0, 4, 0, 0);
        set16(h, base + 12, 0x0100u);
    }
    put_entry(h, 0x800927B4u + 14, 10, 200, 20, 6, 60, 230);
    set16(h, 0x800927B4u + 14 + 12, 0x0200u);
    const Box boxes[4] = {{100, 10, 20, 10}, {100, 30, 6, 6}, {120, 200, 10, 4}, {300, 220, 8, 8}};
    for (u32 b = 0; b < 4; ++b) {
        set16(h, 0x800928ECu + 8 * b, static_cast<u32>(boxes[b].x));
        set16(h, 0x800928ECu + 8 * b + 2, static_cast<u32>(boxes[b].y));
        set16(h, 0x800928ECu + 8 * b + 4, static_cast<u32>(boxes[b].w));
        set16(h, 0x800928ECu + 8 * b + 6, static_cast<u32>(boxes[b].h));
    }
    // Two items (ids 20 and 21 draw no count) in the six-slot layout; the
    // action menu's state table.
    h.write_word(kListPtr, kListAt);
    const u8 list[4] = {20, 1, 21, 1};
    h.write_ram(kListAt, list, 4);
    const u8 slots[2] = {3, 5};
    h.write_ram(kSlotBytes, slots, 2);
    set8(h, kCountB, 2);
    set8(h, kSelectedB, 0);
    set8(h, kSlotsB, 6);
    set8(h, kLayoutB, 0);
    set8(h, kOpt4B, 1);
    set8(h, kPageB, 1);
    set8(h, kSubB, 0);
    set8(h, kFocusB, 0);
    set8(h, kCursorB, 8);
    set8(h, 0x800C5125u, 1);
    const u32 states[5] = {0x80056194, 0x800561B4, 0x800561FC, 0x800563F4, 0x80056494};
    for (u32 i = 0; i < 5; ++i) h.write_word(kStates + 4 * i, states[i]);

    // The pad: an idle frame, down, up, confirm, then eight frames of the
    // action menu's opening.
    const std::pair<u32, u32> pad[12] = {{0, 0},      {0, 0x4000}, {0, 0x1000}, {0x4000, 0}, {0, 0}, {0, 0},
                                         {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0, 0}, {0, 0}};
    const u32 cursor_after[12] = {8, 12, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    for (u32 f = 0; f < 12; ++f) {
        set8(h, kGameBuffer, 0);
        h.write_word(kLayer0, 4);
        h.write_word(kLayer0 + 4, kOt);
        run_c(kSetPacketPtr, {kWork});
        run_c(kOtInit, {0, 0, kLayer0});
        run_c(kScreenClear, {0x08, 0x40, 0x18, kLayer0});
        set16(h, kSortOffsetX, 0);
        set16(h, kSortOffsetY, 0);
        // The task's reset of the sprite record at the top of its pass.
        for (u32 c = 0; c < 3; ++c) set8(h, 0x1F800394u + c, 128);
        set16(h, 0x1F800398u, 0);
        set16(h, 0x1F80039Au, 0);
        h.write_word(0x1F8003A0u, 0);
        set16(h, kMapped, pad[f].first);
        set16(h, kRaw, pad[f].second);
        run_c(kGrid, {});
        run_c(kPanel, {});
        run_c(kDrawOt, {kOt + 60});
        run_c(kDrawSync, {0});
        const u32 cursor = get8(h, kCursorB);
        EXPECT_EQ(cursor, cursor_after[f]) << "frame " << f;
        EXPECT_EQ(get8(h, kFocusB), f >= 3 ? 2u : 1u) << "frame " << f;

        // The image: boxes under the depth-4 pictures; the action menu's
        // rows (depth 5, highlight last) below everything at depth 4; the
        // cursor (depth 3) on top.
        std::vector<u16> want(kVramW * 240, 0);
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x) want[y * kVramW + x] = kClear;
        if (f >= 4) {
            const u32 n = get8(h, kAnimB) & 0x7Fu;
            for (u32 i = 0; i < 3; ++i)
                paint(want, Placed{144, static_cast<i32>(57 + 24 * i), 6 * n, 3 * n, 28, 48, 24 + 24 * i, 484});
            if (get8(h, kActStateB) == 2) paint(want, Placed{144, 57, 48, 24, 28, 48, 96, 484});
        }
        for (const Box& b : boxes)
            for (i32 j = 0; j < b.h; ++j)
                for (i32 i = 0; i < b.w; ++i)
                    if (b.x + i < 320 && b.y + j < 240) want[(b.y + j) * kVramW + b.x + i] = 0;
        // Depth 4 in drawing order (linked last first): strips, fixed
        // pictures (first entry last), player, empty places, grid entries,
        // the selected place.
        paint(want, Placed{30, 200, 20, 6, 28, 60, 230, 484});
        paint(want, Placed{10, 200, 20, 6, 28, 60, 230, 484});
        paint(want, Placed{10, 10, 24, 16, 28, 0, 0, 484});
        paint(want, Placed{40, 10, 16, 16, 28, 200, 100, 484});
        paint(want, Placed{22, 146, 30, 30, 28, 32, 224, 485});
        for (u32 p = 8; p <= 11; ++p) paint(want, Placed{pair_x(p), pair_y(p), 40, 30, 28, 144, 190, 486});
        for (u32 i = 0; i < 2; ++i) paint(want, Placed{pair_x(6 + i), pair_y(6 + i), 40, 30, 29, 88, 32u * slots[i], 486});
        paint(want, Placed{160, 146, 40, 30, 28, 144, 190, 486});
        // The cursor: u by the blink counter's bit 0x20, 30 lower (six slots).
        const u32 cu = (get8(h, kBlinkB) & 0x20u) ? 128u : 168u;
        const u32 cp = cursor / 2;
        paint(want, Placed{pair_x(cp), pair_y(cp) + 30, 40, 30, 28, cu, 224, 484});

        u32 drawn = 0;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x) drawn += want[y * kVramW + x] != kClear;
        EXPECT_GT(drawn, f >= 11 ? 12000u : 9000u) << "frame " << f;
        u32 wrong = 0, first = 0;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x)
                if ((gpu_vram_peek(x, y) & 0x7FFFu) != (want[y * kVramW + x] & 0x7FFFu) && !wrong++)
                    first = y * kVramW + x;
        EXPECT_EQ(wrong, 0u) << "frame " << f << ": first at (" << first % kVramW << ", " << first / kVramW
                             << "): 0x" << std::hex << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x"
                             << want[first];
    }
    EXPECT_EQ(get8(h, kActStateB), 2u);
    EXPECT_EQ(get8(h, kAnimB), 0x88u);
    EXPECT_EQ(get8(h, kVariantB), 0u);
}

}  // namespace
}  // namespace gmenuint
