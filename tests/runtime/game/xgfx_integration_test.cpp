// The extended graphics library over the real graphics library, DMA, GPU
// and software renderer on the compiled RAM kernel: the game's screen
// start-up, buffers at (0, 0) and (0, 240), a one-colour texture uploaded,
// then two frames of packet pointer, ordering-table header, screen clear,
// two sprites (one mirrored), draw, draw synchronisation and swap. The
// sprite packets, the display-start writes on GP1 and the VRAM of both
// buffers equal what is computed here from the records.
//
// Kernel services the compiled kernel does not serve yet are stubbed as the
// kernel would do them; the console prints, the graphics library's print
// routine and the kernel's exception-handler patch are stubbed.
#include <tuple>

#include "game_machine_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kGfxTablePtr = 0x800A7474u, kGfxPrintPtr = 0x800A7478u, kGfxTable = 0x80100000u;
constexpr u32 kGfxPrint = 0x80100100u, kTerminator = 0x800A7538u, kCopyPacket = 0x800A7524u;
constexpr u32 kRegPtrs = 0x800A754Cu;
constexpr u32 kRealRegs[] = {0x1F801810u, 0x1F801814u, 0x1F8010A0u, 0x1F8010A4u, 0x1F8010A8u,
                             0x1F8010E0u, 0x1F8010E4u, 0x1F8010E8u, 0x1F8010F0u};
constexpr std::pair<u32, u32> kSlots[] = {{8, 0x80065970u},  {12, 0x80065128u}, {16, 0x80065844u}, {20, 0x80065880u},
                                          {24, 0x800658D0u}, {28, 0x800655C0u}, {32, 0x80065384u}, {40, 0x8006586Cu},
                                          {44, 0x80065040u}, {52, 0x80065F3Cu}, {56, 0x80065028u}, {60, 0x80066098u}};
constexpr u32 kUpload = 0x80063B78u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kGp1 = 0x1F801814u;
constexpr u32 kVramW = 1024;

// Where the test's own records live.
constexpr u32 kHeaders = 0x80121000u, kOts = 0x80121100u, kSprites = 0x80121300u;
constexpr u32 kTexRect = 0x80121400u, kTexels = 0x80121500u, kWork = 0x80122000u;



void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    TextImage t;
    t.word(0x8005FC9Cu, 0x8C42016Cu);
    t.word(0x8005FCA0u, 0x3C01800Bu);
    t.word(0x8005FCA4u, 0x20480884u);
    t.word(0x8005FCA8u, 0xAC28ECB4u);
    t.word(0x8005FCD4u, 0x3C01800Bu);
    t.word(0x8005FCD8u, 0x8C3FECACu);
    t.word(0x8005FCE0u, 0x03E00008u);
    load(h, t);
    geomtest::plant_tables(h);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
    // The graphics library's data: the low-level table, the limits by GPU
    // type, the copy packet, the terminator, the registers.
    h.write_word(kGfxTablePtr, kGfxTable);
    h.write_word(kGfxPrintPtr, kGfxPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kGfxTable + slot, fn);
    for (u32 type = 0; type < 5; ++type) {
        h.write_word(0x800A74FCu + 4u * type, 1024u);
        h.write_word(0x800A7510u + 4u * type, 512u);
    }
    h.write_word(kCopyPacket, 0x04FFFFFFu);
    h.write_word(kCopyPacket + 4, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < 9; ++r) h.write_word(kRegPtrs + 4u * r, kRealRegs[r]);
}

u16 rgb15(u32 r, u32 g, u32 b) { return static_cast<u16>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)); }

struct Sprite {
    u32 attr;
    i16 x, y;
    u16 w, h, tpage;
    u8 u, v;
    i16 clut_x, clut_y;
    u8 r, g, b, pad;
    i16 pivot_x, pivot_y;
};

// The packet the sorter builds for a record at a sorting offset.
std::vector<u32> sprite_words(const Sprite& s, i32 ox, i32 oy) {
    const u32 X = static_cast<u32>(s.x + ox - s.pivot_x), Y = static_cast<u32>(s.y + oy - s.pivot_y);
    const bool mx = s.attr & 0x00800000u, my = s.attr & 0x00400000u;
    const u32 ul = (mx ? s.u + s.w - 1u : s.u) & 0xFF, ur = (mx ? s.u - 1u : s.u + s.w) & 0xFF;
    const u32 vt = (my ? s.v + s.h - 1u : s.v) & 0xFF, vb = (my ? s.v - 1u : s.v + s.h) & 0xFF;
    const u32 clut = ((s.clut_y & 0x3FFu) << 6) | ((s.clut_x >> 4) & 0x3Fu);
    const u32 tpage = (s.tpage & 0x1Fu) | ((s.attr >> 28) & 3u) << 5 | ((s.attr >> 24) & 3u) << 7;
    const u32 cmd = 0x2C000000u | ((s.attr >> 30) & 1u) << 25 | ((s.attr >> 6) & 1u) << 24 |
                    (u32(s.b) << 16) | (u32(s.g) << 8) | s.r;
    auto xy = [](u32 x, u32 y) { return (y << 16) | (x & 0xFFFFu); };
    return {cmd,           xy(X, Y),     clut << 16 | vt << 8 | ul, xy(X + s.w, Y),         tpage << 16 | vt << 8 | ur,
            xy(X, Y + s.h), vb << 8 | ul, xy(X + s.w, Y + s.h),      vb << 8 | ur};
}

TEST(XgfxIntegration, TwoFramesThroughTheDoubleBuffer) {
    GuestHarness h;
    prepare_machine(h);
    gamemachine::stub_missing_kernel(h);
    h.stub(0x8005FE10u);  // the reset's trace line
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);  // the kernel's exception-handler patch of the geometry start-up
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    std::vector<u32> display_starts;
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        EXPECT_EQ(xgfx::g_blk_miscounted, 0u) << std::hex << xgfx::g_blk_miscounted;
        for (const harness::MmioAccess& a : r.mmio)
            if (a.write && a.phys == kGp1 && (a.value >> 24) == 0x05) display_starts.push_back(a.value);
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;

    // The game's start-up: 320 x 240, no flags; buffers at (0, 0), (0, 240).
    run_c(kStartup, {320, 240, 0, 0});
    run_c(kOrigins, {0, 0, 0, 240});
    EXPECT_EQ(h.read_word(kSwapCounter), 1u);

    // A one-colour 15-bit texture, 32 x 16 at VRAM (640, 0): page 10.
    const u16 texel = rgb15(0xF8, 0x40, 0xC0);
    std::vector<u16> texels(32 * 16, texel);
    h.write_ram(kTexels, texels.data(), 32 * 16 * 2);
    const i16 rect[4] = {640, 0, 32, 16};
    h.write_ram(kTexRect, rect, 8);
    run_c(kUpload, {kTexRect, kTexels});
    run_c(kDrawSync, {0});

    // Two sprites: A plain, B mirrored left-right; raw 15-bit texels.
    const Sprite a{0x02000040u, 100, 50, 16, 16, 10, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0};
    const Sprite b{0x02800040u, 140, 60, 16, 16, 10, 16, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0};
    h.write_ram(kSprites, &a, sizeof a);
    h.write_ram(kSprites + 64, &b, sizeof b);

    const std::tuple<u8, u8, u8> clears[2] = {{0x10, 0x20, 0x30}, {0x30, 0x08, 0x20}};
    for (u32 frame = 0; frame < 2; ++frame) {
        const u32 header = kHeaders + 32 * frame, ot = kOts + 64 * frame, work = kWork + 0x400 * frame;
        h.write_word(header, 4);  // 16 entries
        h.write_word(header + 4, ot);
        run_c(kSetPacketPtr, {work});
        run_c(kOtInit, {0, 0, header});
        EXPECT_EQ(h.read_word(header + 16), ot + 60);
        const auto [r, g, bl] = clears[frame];
        run_c(kScreenClear, {r, g, bl, header});
        run_c(kSprite, {kSprites, header, 5});
        run_c(kSprite, {kSprites + 64, header, 5});
        EXPECT_EQ(h.read_word(kPacketPtr), work + 80);
        // The packets: the buffer's origin is the sorting offset.
        const i32 oy = frame ? 240 : 0;
        for (const auto& [at, s] : {std::pair{work, a}, {work + 40, b}}) {
            std::vector<u32> got;
            for (u32 k = 1; k < 10; ++k) got.push_back(h.read_word(at + 4 * k));
            EXPECT_EQ(got, sprite_words(s, 0, oy)) << "frame " << frame;
        }
        run_c(kDrawOt, {ot + 60});
        run_c(kDrawSync, {0});
        run_c(kSwap, {});
        EXPECT_EQ(run_c(kGetIndex, {}), frame == 0 ? 1u : 0u);
    }
    EXPECT_EQ(h.read_word(kSwapCounter), 3u);
    // Every application sends the display start: start-up (0, 0), the
    // first swap buffer 0 at (0, 0), the second buffer 1 at (0, 240).
    EXPECT_EQ(display_starts, (std::vector<u32>{0x05000000u, 0x05000000u, 0x05000000u | (240u << 10)}));

    // Both buffers as the records make them.
    std::vector<u16> want(kVramW * 512, 0);
    auto fill = [&](int x, int y, int w, int hh, u16 c) {
        for (int j = y; j < y + hh; ++j)
            for (int i = x; i < x + w; ++i) want[j * kVramW + i] = c;
    };
    for (u32 frame = 0; frame < 2; ++frame) {
        const int oy = frame ? 240 : 0;
        const auto [r, g, bl] = clears[frame];
        fill(0, oy, 320, 240, rgb15(r, g, bl));
        fill(a.x, a.y + oy, 16, 16, texel);
        fill(b.x, b.y + oy, 16, 16, texel);
    }
    fill(640, 0, 32, 16, texel);
    u32 wrong = 0, first = 0;
    for (u32 y = 0; y < 512; ++y)
        for (u32 x = 0; x < 704; ++x)
            if ((gpu_vram_peek(x, y) & 0x7FFFu) != want[y * kVramW + x] && !wrong++) first = y * kVramW + x;
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kVramW << ", " << first / kVramW << "): 0x" << std::hex
                         << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x" << want[first];
}

}  // namespace
}  // namespace xgfxtest
