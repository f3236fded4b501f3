// The full-screen picture upload on the real path: func_8004F7F8 through
// the graphics library's compiled upload and queue, DMA channel 2, the GPU
// and the software renderer; with PictureFormatWord 0 and 1 the buffer
// reaches rows 0-239 and 240-479 of VRAM and reads back equal.
//
// Kernel services that the compiled kernel does not serve yet are stubbed
// as the kernel would do them (as in the graphics library's integration).
#include <vector>

#include "gfx_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gcollint {
namespace {

using namespace gfxtest;

constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu;
constexpr u32 kVsyncAckFlag = 0x80007600u;

bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    const u32 w = h.read_word(table + 4u * n);
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(w)) != nullptr;
}

void stub_missing_kernel(GuestHarness& h) {
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) {
        const u32 old = c.read_word(kVsyncAckFlag);
        c.write_word(kVsyncAckFlag, c.gpr[A0]);
        c.gpr[V0] = old;
    });
    h.kernel_stub(0xB0, 0x57, [](CPUState& c) {
        c.write_word(0x800AECB4u, 0xBFC07734u);
        c.write_word(0x800AECB8u, 0xBFC07744u);
        c.write_word(0x8005FCA4u, 0x1000000Au);
        c.write_word(0x8005FCA8u, 0);
        c.write_word(0x8005FC9Cu, 0);
        c.write_word(0x8005FCA0u, 0);
        c.gpr[V0] = kKernelB0;
    });
    h.stub(0xBFC07734u);
    h.stub(0xBFC07744u);
    if (!kernel_serves(h, kKernelB0, 0x19))
        h.kernel_stub(0xB0, 0x19, [](CPUState& c) { c.write_word(0x80004BF8u, c.gpr[A0] & 0x1FFFFFFFu); });
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[A0] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[A1]);
            c.gpr[V0] = old;
        });
    if (psx_bios_dispatch_lookup(psx_bios_dispatch_key(h.read_word(0x200u + 4u * 0x49))) == nullptr)
        h.kernel_stub(0xA0, 0x49, [](CPUState& c) { c.write_word(0x1F801810u, c.gpr[A0]); });
}

// The machine of the graphics library's integration, with the reference
// text reaching down over this unit.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    {
        using namespace mips_asm;
        for (const auto& [vector, dispatcher] : {std::pair{0xA0u, 0x2A80u}, {0xB0u, 0x2AA0u}, {0xC0u, 0x2AC0u}}) {
            const u32 code[4] = {lui(T0, 0), addiu(T0, T0, dispatcher), jr(T0), nop};
            for (u32 i = 0; i < 4; ++i) h.write_word(0x80000000u + vector + 4u * i, code[i]);
        }
    }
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

constexpr u32 kFnPicture = 0x8004F7F8u;
constexpr u32 kFormat = 0x800CF834u, kBuffer = 0x801D10ECu;

TEST(GameCollIntegration, PictureUploadThroughDmaIntoVram) {
    GuestHarness h;
    prepare_machine(h);
    stub_missing_kernel(h);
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

}  // namespace
}  // namespace gcollint
