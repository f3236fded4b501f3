// The game's text routines over the real extended graphics library,
// graphics library, DMA, GPU and software renderer on the compiled RAM
// kernel: a test font sheet in texture page 30 and palettes on lines 480
// to 485, a message started, the location window box opened, then one
// frame of a gated name, a text with prefixes and spaces, a scratchpad
// line and the open box with its pulsed palette entry, drawn and read back
// from VRAM against the image composed here from the drawing rules.
//
// Kernel services the compiled kernel does not serve yet are stubbed as
// the kernel would do them, like the graphics library's own integration.
#include <tuple>

#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "tests/runtime/game/guest_bytes.h"
#include "game_machine_fixture.h"
#include "xgfx_fixture.h"

namespace gtextint {
namespace {

using gametest::set8;
using gametest::set16;

using namespace xgfxtest;
using namespace gamemachine;

constexpr u32 kUpload = 0x80063B78u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kVramW = 1024;

// The game's routines and data.
constexpr u32 kMessageById = 0x80035428u, kName = 0x80034A08u, kText = 0x80034D80u, kLine14 = 0x8003523Cu;
constexpr u32 kFlagTest = 0x80048F54u;
constexpr u32 kGameBuffer = 0x800C3010u, kLayer0 = 0x800C88A0u;
constexpr u32 kNameTable = 0x80090DB4u, kItemInfo = 0x8008E8A4u, kAltTable = 0x80090F6Cu;
constexpr u32 kBoxStep = 0x80032EE4u, kSound = 0x800523E4u, kLayer1 = 0x800C88C8u, kLoc = 0x800B8B98u;
constexpr u32 kBoxA = 0x8008F5ACu, kBoxB = 0x8008F5D0u, kBoxC = 0x8008F5F4u, kPulsePixel = 0x800AED70u;

// Where the test's own records live.
constexpr u32 kOt1 = 0x80121200u, kOt = 0x80121100u, kRect = 0x80121400u, kWork = 0x80122000u;
constexpr u32 kSheet = 0x80130000u, kPalettes = 0x80128000u, kStr = 0x80127000u;

constexpr u32 kImageLo = 0x80030000u;

// The test font: texel index of (u, v) in page 30, and the palettes.
u32 font_index(u32 u, u32 v) { return (u * 3u + v * 5u + (u >> 3)) & 15u; }
u16 palette_colour(u32 n, u32 i) {
    return i == 0 ? 0 : static_cast<u16>((i * 2u) | ((n + 1u) << 5) | ((i ^ n) << 10));
}


struct Placed {
    i32 x, y, h;
    u32 page, u, v, palette;
};

TEST(GameTextIntegration, MessageThenOneFrameOfTextsInVram) {
    GuestHarness h;
    gamemachine::prepare(h, kImageLo);
    stub_missing_kernel(h);
    h.stub(0x8005FE10u);
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    // The gating flag of item 5 is clear: its substitute name is drawn.
    h.stub(kFlagTest, [](CPUState& c) { c.gpr[V0] = 0; });
    h.stub(kSound);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run_c(kStartup, {320, 240, 0, 0});
    run_c(kOrigins, {0, 0, 0, 240});

    // The font sheet: pages 30 and 31 (x 896 and 960, y 256), 256 texels
    // of 4 bits a row each.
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

    // The window box's palette: CLUT (16, 511), its entry 6 pulsing for
    // marker 1.
    std::vector<u16> box_pal(16);
    for (u32 i = 0; i < 16; ++i) box_pal[i] = palette_colour(30, i);
    h.write_ram(kPalettes + 0x1000u, box_pal.data(), 32);
    const i16 box_pal_rect[4] = {16, 511, 16, 1};
    h.write_ram(kRect + 16, box_pal_rect, 8);
    run_c(kUpload, {kRect + 16, kPalettes + 0x1000u});
    run_c(kDrawSync, {0});

    // The box: three 2-line sprites cut from page 30 (A with the pulsing
    // palette), opened through its states with the real sorters into
    // layer 1 (the packets of the opening are dropped below).
    const u32 steps[10] = {0x80033054u, 0x800330C4u, 0x80033120u, 0x80033194u, 0x800331F0u,
                           0x800332E0u, 0x80033340u, 0x8003337Cu, 0x80033430u, 0x800334ACu};
    for (u32 i = 0; i < 10; ++i) h.write_word(0x8001031Cu + 4u * i, steps[i]);
    const u8 area_groups[11] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    h.write_ram(0x8008F454u, area_groups, 11);
    for (const auto& [rec, clut_x, clut_y, pivot_x] :
         {std::tuple{kBoxA, 16u, 511u, 160u}, {kBoxB, 256u, 480u, 160u}, {kBoxC, 272u, 480u, 80u}}) {
        h.write_word(rec, 0x40u);
        set16(h, rec + 10, 2);
        set16(h, rec + 12, 30);
        set8(h, rec + 14, 0);
        set8(h, rec + 15, 0);
        set16(h, rec + 16, clut_x);
        set16(h, rec + 18, clut_y);
        set8(h, rec + 20, 128);
        set8(h, rec + 21, 128);
        set8(h, rec + 22, 128);
        set16(h, rec + 24, pivot_x);
        set16(h, rec + 26, 120);
        h.write_word(rec + 32, 0);
    }
    set8(h, kLoc + 3, 0);
    set8(h, kLoc + 5, 2);
    set8(h, kLoc + 6, 3);
    set8(h, kLoc + 7, 1);
    set8(h, kLoc + 14, 220);  // no band
    set8(h, kLoc + 15, 0);    // no icon
    set8(h, kLoc + 16, 0);
    set8(h, kGameBuffer, 0);
    set16(h, kSortOffsetX, 160);
    set16(h, kSortOffsetY, 120);
    h.write_word(kLayer1, 4);
    h.write_word(kLayer1 + 4, kOt1);
    run_c(kSetPacketPtr, {kWork + 0x4000u});
    run_c(kOtInit, {0, 0, kLayer1});
    for (u32 i = 0; i < 28; ++i) run_c(kBoxStep, {kLoc});
    u8 box_state = 0;
    h.read_ram(kLoc + 3, &box_state, 1);
    EXPECT_EQ(box_state, 6u);
    run_c(kDrawSync, {0});

    // A message by id: common text 5, fast.
    h.write_word(0x8009011Cu + 20u, 0x80160000u);
    set16(h, kCentreX, 160);
    set16(h, kCentreY, 120);
    EXPECT_EQ(run_c(kMessageById, {0xC5, 0x00FF}), 0u);
    EXPECT_EQ(h.read_word(0x800CF85Cu), 0x80160000u);
    u8 active = 0;
    h.read_ram(0x800C8665u, &active, 1);
    EXPECT_EQ(active, 0x80u);
    EXPECT_EQ(run_c(kMessageById, {0x05, 0}), 1u);

    // One frame into buffer 0: layer 0 of the game is the header at
    // 0x800C88A0.
    set8(h, kGameBuffer, 0);
    h.write_word(kLayer0, 4);
    h.write_word(kLayer0 + 4, kOt);
    run_c(kSetPacketPtr, {kWork});
    run_c(kOtInit, {0, 0, kLayer0});
    run_c(kOtInit, {0, 0, kLayer1});
    run_c(kScreenClear, {0x10, 0x20, 0x30, kLayer0});
    // The game's sorting offset is the screen centre.
    set16(h, kSortOffsetX, 160);
    set16(h, kSortOffsetY, 120);
    const i32 ox = static_cast<i16>(sdktest::half(h, kSortOffsetX));
    const i32 oy = static_cast<i16>(sdktest::half(h, kSortOffsetY));

    // The gated name of item 5: the substitute "\x29\x2A" then 7.
    h.write_word(kNameTable + 16u, kStr);
    set8(h, kItemInfo + 16u + 3u, 9);
    h.write_word(kAltTable + 36u, kStr + 0x40u);
    const u8 alt[] = {0x29, 0x2A, 7};
    h.write_ram(kStr + 0x40u, alt, sizeof alt);
    run_c(kName, {5, 0x21, static_cast<u32>(-140), static_cast<u32>(-100)});
    // Prefixes, the spaces 255 and 0, the skipped 251.
    const u8 txt[] = {65, 248, 80, 255, 249, 20, 251, 0, 250, 36, 1};
    h.write_ram(kStr + 0x80u, txt, sizeof txt);
    run_c(kText, {40, 60, 0x07, kStr + 0x80u});
    // A scratchpad line of the 8 by 14 grid, translucency off.
    const char line[] = "7 B";
    h.write_ram(0x1F800040u, line, sizeof line);
    run_c(kLine14, {40, 100, 0x02, 0});
    // The open box: its pulse (the 29th: level 136) and its three sprites.
    run_c(kBoxStep, {kLoc});
    const u16 pulsed = static_cast<u16>(sdktest::half(h, kPulsePixel));
    EXPECT_EQ(pulsed, 0x8000u | (136u >> 3));
    run_c(kDrawOt, {kOt + 60});
    run_c(kDrawSync, {0});
    run_c(kDrawOt, {kOt1 + 60});
    run_c(kDrawSync, {0});

    // The glyphs as the rules place them.
    std::vector<Placed> glyphs;
    auto plain = [](u32 g, i32 x, i32 y, u32 pal) {
        return Placed{x, y, 14, 30, (g % 18) * 8, (14 * (g / 18) + 28) & 0xFF, pal};
    };
    glyphs.push_back(plain(0x29, -140, -100, 1));
    glyphs.push_back(plain(0x2A, -132, -100, 1));
    glyphs.push_back(plain(65, -120, -60, 7));
    glyphs.push_back(Placed{-112, -60, 14, 30, 64, 10, 7});
    glyphs.push_back(Placed{-100, -60, 14, 31, 16, 14, 7});
    glyphs.push_back(Placed{-84, -60, 14, 31, 0, 224, 7});
    glyphs.push_back(Placed{-120, -20, 14, 30, ('7' % 18) * 8, ('7' / 18) * 14, 2});
    glyphs.push_back(Placed{-104, -20, 14, 30, ('B' % 18) * 8, ('B' / 18) * 14, 2});

    std::vector<u16> want(kVramW * 240, 0);
    struct BoxSprite {
        i32 x, y, w;
        bool pulsing;
        u32 palette;
    };
    const BoxSprite boxes[3] = {{112, 78, 160, true, 0}, {112, 76, 80, false, 0}, {192, 76, 80, false, 1}};
    const u16 clear = static_cast<u16>((0x10 >> 3) | ((0x20 >> 3) << 5) | ((0x30 >> 3) << 10));
    for (u32 y = 0; y < 240; ++y)
        for (u32 x = 0; x < 320; ++x) want[y * kVramW + x] = clear;
    for (const Placed& g : glyphs) {
        for (i32 j = 0; j < g.h; ++j)
            for (i32 i = 0; i < 8; ++i) {
                const u32 idx = font_index((g.page == 31 ? 256u : 0u) + g.u + i, g.v + j);
                const u16 c = palette_colour(g.palette, idx);
                if (c == 0) continue;
                const i32 X = g.x + ox + i, Y = g.y + oy + j;
                if (X >= 0 && X < 320 && Y >= 0 && Y < 240) want[Y * kVramW + X] = c;
            }
    }
    for (const BoxSprite& b : boxes)
        for (i32 j = 0; j < 2; ++j)
            for (i32 i = 0; i < b.w; ++i) {
                const u32 idx = font_index(static_cast<u32>(i), static_cast<u32>(j));
                u16 c = b.pulsing ? (idx == 6 ? static_cast<u16>(pulsed & 0x7FFF) : palette_colour(30, idx))
                                  : palette_colour(b.palette, idx);
                if (c == 0 && !(b.pulsing && idx == 6)) continue;
                const i32 X = b.x + i, Y = b.y + j;
                if (X >= 0 && X < 320 && Y >= 0 && Y < 240) want[Y * kVramW + X] = c;
            }
    u32 glyph_pixels = 0;
    for (u32 y = 0; y < 240; ++y)
        for (u32 x = 0; x < 320; ++x) glyph_pixels += want[y * kVramW + x] != clear;
    EXPECT_GT(glyph_pixels, 400u) << "offset " << ox << ", " << oy;
    u32 wrong = 0, first = 0;
    for (u32 y = 0; y < 240; ++y)
        for (u32 x = 0; x < 320; ++x)
            if ((gpu_vram_peek(x, y) & 0x7FFFu) != want[y * kVramW + x] && !wrong++) first = y * kVramW + x;
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kVramW << ", " << first / kVramW << "): 0x" << std::hex
                         << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x" << want[first];
}

}  // namespace
}  // namespace gtextint
