// The palette fade queue on the compiled graphics library, RAM kernel and
// system library with the real DMA, GPU and renderer: palettes the test
// uploads to VRAM lines 490 and 491 are captured, adjusted and applied;
// VRAM from line 490 then holds the colour rule computed here.
//
// Kernel services that the compiled kernel does not serve yet are stubbed
// as the kernel would do them (as in the graphics library's integration).
#include "game_machine_fixture.h"
#include "gfx_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gloadfadeint {
namespace {

using namespace gfxtest;

constexpr u32 kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kFadeReset = 0x80015C30u, kCapture = 0x80015C94u, kQueueLine = 0x80015D7Cu;
constexpr u32 kApply = 0x80015E00u, kAdjust = 0x80015FD4u;
constexpr u32 kPalettes = 0x80130000u, kRect = 0x80121400u;



// The machine of the graphics library's integration, with the reference
// text reaching down over the loader unit.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    constexpr u32 lo = 0x80014000u;
    std::vector<u8> text(kTextHi - lo, 0);
    auto word = [&text](u32 addr, u32 v) {
        for (u32 i = 0; i < 4; ++i) text[addr - lo + i] = static_cast<u8>(v >> (8 * i));
    };
    word(0x8005FC9Cu, 0x8C42016Cu);
    word(0x8005FCA0u, 0x3C01800Bu);
    word(0x8005FCA4u, 0x20480884u);
    word(0x8005FCA8u, 0xAC28ECB4u);
    word(0x8005FCD4u, 0x3C01800Bu);
    word(0x8005FCD8u, 0x8C3FECACu);
    word(0x8005FCE0u, 0x03E00008u);
    h.load_text(lo, text);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
    h.write_word(kTablePtr, kTable);
    h.write_word(kPrintPtr, kPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kTable + slot, fn);
    for (u32 type = 0; type < 5; ++type) {
        h.write_word(0x800A74FCu + 4u * type, 1024u);
        h.write_word(0x800A7510u + 4u * type, 512u);
    }
    h.write_word(kCopyPacket, 0x04FFFFFFu);
    h.write_word(kCopyPacket + 4, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < kRegCount; ++r) h.write_word(kRegPtrs + 4u * r, kRealRegs[r]);
}

// The colour rule for one source colour and signed offsets.
u16 recolour(u16 c, int r, int g, int b) {
    if (c == 0) return 0;
    u32 rr = (c & 0x1Fu) + static_cast<u32>(r);
    if (rr & 0xFFE0u) rr = r > 0 ? 31u : 1u;
    u32 gg = (c & 0x3E0u) + static_cast<u32>(g * 32);
    if (gg & 0xFC1Fu) gg = g > 0 ? 0x3E0u : 1u;
    u32 bb = (c & 0x7C00u) + static_cast<u32>(b * 1024);
    if (bb & 0x83FFu) bb = b > 0 ? 0x7C00u : 1u;
    return static_cast<u16>(bb | gg | rr | (c & 0x8000u));
}

TEST(GameLoadFadeIntegration, CaptureAdjustApplyRecoloursVram) {
    GuestHarness h;
    prepare_machine(h);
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

    // Two palette lines at 490 and 491, uploaded by the test.
    std::vector<u16> lines(512);
    for (u32 i = 0; i < 512; ++i) lines[i] = static_cast<u16>((i * 2654435761u >> 7) & 0xFFFFu);
    lines[3] = 0;
    lines[300] = 0x8000;
    h.write_ram(kPalettes, lines.data(), 1024);
    const i16 rect[4] = {0, 490, 256, 2};
    h.write_ram(kRect, rect, 8);
    run_c(0x80063B78u, {kRect, kPalettes});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // Room entry: reset, two queued lines, capture with the counter at 12.
    h.write_word(kWorkBuffer, 0x80105400u);
    run_c(kFadeReset, {});
    EXPECT_EQ(run_c(kQueueLine, {10, 0x81}), 0u);
    EXPECT_EQ(run_c(kQueueLine, {11, 0x82}), 1u);
    run_c(kCapture, {12});
    EXPECT_EQ(h.read_word(kWorkBuffer), 0x80105C00u);
    // Script: line 490 all colours +3 red, -7 green; line 491 colours
    // 40..139 +20 blue, applied twice (clamped at 31).
    h.write_word(GuestHarness::kStackTop + 16, 256);
    h.write_word(GuestHarness::kStackTop + 20, 0x81);
    EXPECT_EQ(run_c(kAdjust, {3, 0xF9, 0, 0}), 1u);
    h.write_word(GuestHarness::kStackTop + 16, 100);
    h.write_word(GuestHarness::kStackTop + 20, 0x82);
    EXPECT_EQ(run_c(kAdjust, {0, 0, 20, 40}), 1u);
    EXPECT_EQ(run_c(kAdjust, {0, 0, 20, 40}), 1u);
    run_c(kApply, {});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    std::vector<u16> want = lines;
    for (u32 j = 0; j < 256; ++j) want[j] = recolour(lines[j], 3, -7, 0);
    for (u32 j = 40; j < 140; ++j) want[256 + j] = recolour(lines[256 + j], 0, 0, 31);
    u32 wrong = 0;
    for (u32 i = 0; i < 512; ++i) {
        const u16 got = gpu_vram_peek(i % 256, 490 + i / 256);
        if (got != want[i] && wrong++ < 5)
            ADD_FAILURE() << "colour " << i << ": 0x" << std::hex << got << " wanted 0x" << want[i] << " from 0x"
                          << lines[i];
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace gloadfadeint
