// The unit on the real path: the graphics library's compiled upload, queue,
// sorters and ordering-table draw, DMA channel 2, the GPU and the software
// renderer. The full-screen picture upload puts the buffer into rows 0-239
// and 240-479 with PictureFormatWord 0 and 1; one draw pass of the screen
// module's routines (3, 2, 1, 0, 5, 4, 6, 7) over two windows at levels 128
// and 64, a text row with its cursor, the cursor panel at level 64 with its
// highlight and a picture of routine 4, on a
// texture the test uploaded, leaves VRAM equal to the image computed here
// from the placement and colour rules.
//
// Kernel services that the compiled kernel does not serve yet are stubbed
// as the kernel would do them (as in the graphics library's integration).
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/gpu/gpu.h"
#include "game_machine_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gcollint {
namespace {

using namespace gfxtest;

constexpr u32 kFnPicture = 0x8004F7F8u;
constexpr u32 kFormat = 0x800CF834u, kBuffer = 0x801D10ECu;

TEST(GameCollIntegration, PictureUploadThroughDmaIntoVram) {
    GuestHarness h;
    gamemachine::prepare(h, 0x80014000u);  // the reference text reaches down over this unit
    gamemachine::stub_missing_kernel(h);
    h.stub(kConsolePrint);
    h.stub(kPrint);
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
    EXPECT_EQ(run_c(0x800633F4u, {0}), 3u);

    struct Pass {
        u32 format, y, skip;
    };
    for (const Pass& p : {Pass{0, 0, 0}, Pass{1, 240, 20}}) {
        std::vector<u16> px(320 * 240 + 10);
        for (u32 i = 0; i < px.size(); ++i)
            px[i] = static_cast<u16>(((i * 2654435761u) >> 13) & 0x7FFFu) | static_cast<u16>(p.format << 15);
        h.write_ram(kBuffer + p.skip, px.data(), static_cast<u32>(px.size() * 2));
        h.write_word(kFormat, p.format);
        run_c(kFnPicture, {p.y});
        EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);
        u32 wrong = 0;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x) wrong += gpu_vram_peek(x, p.y + y) != px[y * 320 + x];
        EXPECT_EQ(wrong, 0u) << "format " << p.format;
        EXPECT_NE(gpu_vram_peek(320, p.y), px[320 * 240]) << "the transfer ran past the rectangle";
    }
    // The first picture stays in rows 0-239 under the second.
    EXPECT_EQ(gpu_vram_peek(0, 0) >> 15, 0u);
    EXPECT_EQ(gpu_vram_peek(0, 240) >> 15, 1u);
}


// --------------------------------------------------------------------------
// One draw pass.
// --------------------------------------------------------------------------

constexpr u32 kVramW = 1024;
constexpr u32 kTexX = 448, kTexW = 320, kTexH = 256;  // 8-bit texels of pages 7 to 11
constexpr u32 kOt1 = 0x80150000u, kOt2 = 0x80151000u, kWork = 0x80160000u;
constexpr u32 kDisp = 0x80121000u, kDraw = 0x80121100u, kUp = 0x80121400u, kData = 0x80170000u;
constexpr u32 kSpriteRec = 0x1F800380u;

void put16(GuestHarness& h, u32 addr, std::initializer_list<u16> v) {
    for (u16 x : v) {
        h.write_ram(addr, &x, 2);
        addr += 2;
    }
}
void put8(GuestHarness& h, u32 addr, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(addr, &b, 1);
}
void entry(GuestHarness& h, u32 at, u16 x, u16 y, u8 u, u8 v, u16 w, u16 hh, u8 flags, u8 count) {
    put16(h, at, {x, y});
    put8(h, at + 4u, u);
    put8(h, at + 5u, v);
    put16(h, at + 6u, {w, hh});
    put8(h, at + 10u, flags);
    put8(h, at + 11u, count);
}

// The texture and CLUTs the test uploads, and the painter of the expected
// image: a textured rectangle of the 8-bit CLUT mode, its texels modulated
// by level (128 = unchanged) or raw.
struct Scene {
    std::vector<u8> texels = std::vector<u8>(kTexW * 2 * kTexH);
    std::vector<u16> cluts = std::vector<u16>(256 * 4);  // rows 490-493
    std::vector<u16> want = std::vector<u16>(kVramW * 512, 0);
    Scene() {
        for (u32 v = 0; v < kTexH; ++v)
            for (u32 i = 0; i < kTexW * 2; ++i) texels[v * kTexW * 2 + i] = static_cast<u8>(1 + (i * 7 + v * 13) % 255);
        for (u32 row = 0; row < 4; ++row)
            for (u32 i = 0; i < 256; ++i)
                cluts[row * 256 + i] = static_cast<u16>(((i * 3 + row) % 31 + 1) | (((i * 11) % 32) << 5) |
                                                        (((i * 5 + row * 7) % 32) << 10));
    }
    u16 sample(u32 page, u32 u, u32 v, u32 clut_y) const {
        const u32 col = (page & 15u) * 128u + (u & 0xFFu) - kTexX * 2u;
        return cluts[(clut_y - 490u) * 256u + texels[(v & 0xFFu) * kTexW * 2 + col]];
    }
    void paint(int x, int y, int w, int h, u32 u, u32 v, u32 page, u32 clut_y, int level) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                u16 c = sample(page, u + i, v + j, clut_y);
                if (level >= 0) {
                    const u32 r = ((c & 31u) * level) >> 7, g = (((c >> 5) & 31u) * level) >> 7,
                              b = (((c >> 10) & 31u) * level) >> 7;
                    c = static_cast<u16>(r | g << 5 | b << 10);
                }
                want[(y + j) * kVramW + (x + i)] = c;
            }
    }
};

TEST(GameCollIntegration, DrawPassThroughTheOrderingTables) {
    GuestHarness h;
    gamemachine::prepare(h, 0x80014000u);  // the reference text reaches down over this unit
    gamemachine::stub_missing_kernel(h);
    h.stub(kConsolePrint);
    h.stub(kPrint);
    h.stub(0x80060668u);  // the formatter: no masked row here
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry_pc, std::vector<u32> args) {
        RunReport r = h.call(entry_pc, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry_pc << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry_pc;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    EXPECT_EQ(run_c(0x800633F4u, {0}), 3u);
    const i16 disp[10] = {0, 256, 320, 240, 0, 0, 0, 0, 0, 0};
    h.write_ram(kDisp, disp, 20);
    run_c(0x80064180u, {kDisp});
    std::vector<u8> draw(92, 0);
    const i16 clip[4] = {0, 0, 320, 240};
    std::memcpy(draw.data(), clip, 8);
    draw[23] = 1;
    h.write_ram(kDraw, draw.data(), 92);
    run_c(0x80063F28u, {kDraw});

    // The texture (pages 7 to 11, 8-bit) and the CLUT rows 490-493.
    Scene sc;
    h.write_ram(kData, sc.texels.data(), static_cast<u32>(sc.texels.size()));
    put16(h, kUp, {static_cast<u16>(kTexX), 0, static_cast<u16>(kTexW), static_cast<u16>(kTexH)});
    run_c(0x80063B78u, {kUp, kData});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);
    h.write_ram(kData, sc.cluts.data(), static_cast<u32>(sc.cluts.size() * 2));
    put16(h, kUp, {0, 490, 256, 4});
    run_c(0x80063B78u, {kUp, kData});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // The two layers of buffer 0 (64 and 1024 entries), the packet area,
    // the drawing offsets (the module's origin at the screen's centre).
    put8(h, 0x800C3010u, 0);
    run_c(0x80063DBCu, {kOt1, 64});
    run_c(0x80063DBCu, {kOt2, 1024});
    h.write_word(0x800C88A0u + 4u, kOt1);
    h.write_word(0x800C88A0u + 8u, 0);
    h.write_word(0x800C88C8u + 4u, kOt2);
    h.write_word(0x800C88C8u + 8u, 0);
    h.write_word(kWorkPtr, kWork);
    put16(h, kSortOffsetX, {160});
    put16(h, kSortOffsetY, {120});
    h.write_word(0x800BAB64u, 0x800B6378u);
    for (u32 k = 0; k < 3; ++k) put8(h, 0x800AEE20u + 4u * k, 128);
    for (u32 k = 0; k < 3; ++k) put8(h, kSpriteRec + 20u + k, 128);

    // Window 0: (-150, -110), 2 x 1 tiles, level 128, one line of a
    // 2-column picture and two filler tiles. Window 1: (20, -110), 1 x 1,
    // level 64, no lines.
    const u32 w0 = 0x800AEE2Cu, w1 = w0 + 28u, lines = 0x80180000u;
    put8(h, w0, 1);
    put8(h, w0 + 1u, 1);
    put16(h, w0 + 2u, {static_cast<u16>(-150), static_cast<u16>(-110), 2, 1});
    h.write_word(w0 + 12u, lines);
    put16(h, w0 + 18u, {128, 0});
    h.write_word(lines + 0u, 40);
    h.write_word(lines + 4u, 8);
    put16(h, lines + 8u, {2, 1, 10});
    put8(h, w1, 1);
    put16(h, w1 + 2u, {20, static_cast<u16>(-110), 1, 1});
    put16(h, w1 + 18u, {64, 0});
    // The frame strip table: corners and edges of 16 x 16 tiles of page 10.
    const u32 ft = 0x80092028u;
    entry(h, ft + 0u, 0, 0, 0, 32, 16, 16, 0, 1);
    entry(h, ft + 12u, 0, 0, 16, 32, 16, 16, 0, 1);
    entry(h, ft + 24u, 0, 0, 32, 32, 16, 16, 0, 1);
    entry(h, ft + 36u, 0, 0, 48, 32, 16, 16, 0, 1);
    entry(h, ft + 48u, 16, 0, 64, 32, 16, 16, 0, 1);
    entry(h, ft + 60u, 16, 0, 80, 32, 16, 16, 0, 1);
    entry(h, ft + 72u, 0, 16, 96, 32, 16, 16, 1, 1);
    entry(h, ft + 84u, 0, 16, 112, 32, 16, 16, 1, 1);
    // Text row 0 on window 0, line 2 (below the window), cells 0 and 1;
    // the cursor over cell 1.
    const u32 row = 0x800AEEA0u, cur = 0x800AEEC4u;
    put8(h, row, 1);
    put8(h, row + 1u, 0);
    put16(h, row + 2u, {0, 2});
    put8(h, row + 6u, 1);
    put8(h, row + 7u, 18);
    put8(h, cur, 1);
    put8(h, cur + 1u, 0);
    put16(h, cur + 2u, {0, 2});
    put8(h, cur + 6u, 0);
    put8(h, cur + 7u, 1);
    put8(h, cur + 9u, 0);
    put8(h, cur + 10u, 0);
    // Routine 0: the cursor panel at level 64, one 96 x 48 strip of its ten
    // (the others 0 wide), the highlight over cell 0 on top of it.
    put8(h, 0x800AEE80u, 1);
    put16(h, 0x800AEE92u, {64});
    h.write_word(0x800B6378u + 4u, 0);
    h.write_word(0x800B6378u + 8u, 0);
    entry(h, 0x80092088u, 0, 0, 0, 64, 96, 48, 0, 1);
    for (u32 k = 1; k < 10; ++k) entry(h, 0x80092088u + 12u * k, 0, 0, 0, 0, 0, 16, 0, 1);
    // Routine 4: main picture 1 at (-60 + 100, -95 + 150).
    put8(h, 0x800AEE10u, 1);
    entry(h, 0x80092100u, 100, 150, 20, 100, 32, 16, 0, 1);

    for (u32 fn : {0x8004DB80u, 0x8004D868u, 0x8004D0FCu, 0x8004CE50u, 0x8004DFACu, 0x8004DE74u, 0x8004E120u,
                   0x8004E3F4u})
        run_c(fn, {});
    run_c(0x80063EB4u, {kOt1 + 4u * 63u});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);
    run_c(0x80063EB4u, {kOt2 + 4u * 1023u});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // The expected image: the texture and CLUTs, then in drawing order
    // depth 4 (frames, the line picture and fillers), depth 3 (glyphs,
    // then the cursor sorted before them), and layer 2's picture.
    for (u32 v = 0; v < kTexH; ++v)
        for (u32 i = 0; i < kTexW; ++i)
            sc.want[v * kVramW + kTexX + i] =
                static_cast<u16>(sc.texels[v * kTexW * 2 + 2 * i] | (sc.texels[v * kTexW * 2 + 2 * i + 1] << 8));
    for (u32 r = 0; r < 4; ++r)
        for (u32 i = 0; i < 256; ++i) sc.want[(490 + r) * kVramW + i] = sc.cluts[r * 256 + i];
    struct Win {
        int x, y, w, hh, level;
    };
    for (const Win& wn : {Win{-150 + 160, -110 + 120, 2, 1, 128}, Win{20 + 160, -110 + 120, 1, 1, 64}}) {
        const int right = (wn.w + 1) * 16, bottom = (wn.hh + 1) * 16;
        sc.paint(wn.x, wn.y, 16, 16, 0, 32, 10, 492, wn.level);
        sc.paint(wn.x + right, wn.y, 16, 16, 16, 32, 10, 492, wn.level);
        sc.paint(wn.x, wn.y + bottom, 16, 16, 32, 32, 10, 492, wn.level);
        sc.paint(wn.x + right, wn.y + bottom, 16, 16, 48, 32, 10, 492, wn.level);
        for (int k = 0; k < wn.w; ++k) {
            sc.paint(wn.x + 16 + 16 * k, wn.y, 16, 16, 64, 32, 10, 492, wn.level);
            sc.paint(wn.x + 16 + 16 * k, wn.y + bottom, 16, 16, 80, 32, 10, 492, wn.level);
        }
        for (int k = 0; k < wn.hh; ++k) {
            sc.paint(wn.x, wn.y + 16 + 16 * k, 16, 16, 96, 32, 10, 492, wn.level);
            sc.paint(wn.x + right, wn.y + 16 + 16 * k, 16, 16, 112, 32, 10, 492, wn.level);
        }
    }
    const int x0 = -150 + 160, y0 = -110 + 120;
    sc.paint(x0 + 16, y0 + 16, 16, 16, 40, 8, 10, 492, 128);   // the line picture (2 columns)
    sc.paint(x0 + 32, y0 + 16, 8, 16, 224, 48, 9, 492, 128);   // two filler tiles
    sc.paint(x0 + 40, y0 + 16, 8, 16, 224, 48, 9, 492, 128);
    sc.paint(x0 + 16, y0 + 48, 16, 16, 0, 0, 9, 492, 128);     // glyph 0
    sc.paint(x0 + 32, y0 + 48, 16, 16, 16, 16, 9, 492, 128);   // glyph 17
    sc.paint(x0 + 32, y0 + 48, 16, 16, 176, 16, 9, 492, -1);   // the cursor, raw, on top
    sc.paint(-60 + 100 + 160, -95 + 150 + 120, 32, 16, 20, 100, 7, 491, 128);
    sc.paint(-104 + 160, -14 + 120, 96, 48, 0, 64, 9, 492, 64);   // the panel strip
    sc.paint(-88 + 160, 2 + 120, 24, 24, 16, 32, 9, 492, 64);     // the highlight on top
    u32 wrong = 0, first = 0;
    for (u32 y = 0; y < 512; ++y)
        for (u32 x = 0; x < kVramW; ++x)
            if ((gpu_vram_peek(x, y) & 0x7FFFu) != (sc.want[y * kVramW + x] & 0x7FFFu) && !wrong++)
                first = y * kVramW + x;
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kVramW << ", " << first / kVramW << "): 0x" << std::hex
                         << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x" << sc.want[first];
}

}  // namespace
}  // namespace gcollint
