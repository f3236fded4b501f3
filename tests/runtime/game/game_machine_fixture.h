// The machine the game's integration tests run on: the compiled RAM kernel
// booted with its A0/B0/C0 call vectors, one zero reference text over the
// game's units and libraries (with the words the kernel's patch recogniser
// reads), the geometry tables, the system library's data and the graphics
// library's low-level table, limits, copy packet, terminator and register
// pointers; and the kernel services the compiled kernel does not serve yet,
// done as the kernel does them.
#pragma once

#include <utility>
#include <vector>

#include "cdl_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "xgfx_fixture.h"

namespace gamemachine {

using harness::GuestHarness;

constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu;
constexpr u32 kVsyncAckFlag = 0x80007600u;
constexpr u32 kGfxTablePtr = 0x800A7474u, kGfxPrintPtr = 0x800A7478u, kGfxTable = 0x80100000u;
constexpr u32 kGfxPrint = 0x80100100u, kTerminator = 0x800A7538u, kCopyPacket = 0x800A7524u;
constexpr u32 kRegPtrs = 0x800A754Cu;
constexpr u32 kRealRegs[] = {0x1F801810u, 0x1F801814u, 0x1F8010A0u, 0x1F8010A4u, 0x1F8010A8u,
                             0x1F8010E0u, 0x1F8010E4u, 0x1F8010E8u, 0x1F8010F0u};
constexpr std::pair<u32, u32> kSlots[] = {{8, 0x80065970u},  {12, 0x80065128u}, {16, 0x80065844u}, {20, 0x80065880u},
                                          {24, 0x800658D0u}, {28, 0x800655C0u}, {32, 0x80065384u}, {40, 0x8006586Cu},
                                          {44, 0x80065040u}, {52, 0x80065F3Cu}, {56, 0x80065028u}, {60, 0x80066098u}};
constexpr u32 kImageHi = 0x8007D000u;

// Whether the kernel table entry n has a compiled routine.
inline bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(h.read_word(table + 4u * n))) != nullptr;
}

// The kernel's patch call B0:57h as the kernel does it for the controller
// library: the two saved routines become the kernel's replacements and
// the library's patch routine is rewritten from 0x8005FC9C.
inline void kernel_patch_call(CPUState& c) {
    c.write_word(0x800AECB4u, 0xBFC07734u);
    c.write_word(0x800AECB8u, 0xBFC07744u);
    c.write_word(0x8005FCA4u, 0x1000000Au);
    c.write_word(0x8005FCA8u, 0);
    c.write_word(0x8005FC9Cu, 0);
    c.write_word(0x8005FCA0u, 0);
    c.gpr[2] = kKernelB0;
}

inline void stub_missing_kernel(GuestHarness& h) {
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) {
        const u32 old = c.read_word(kVsyncAckFlag);
        c.write_word(kVsyncAckFlag, c.gpr[4]);
        c.gpr[2] = old;
    });
    h.kernel_stub(0xB0, 0x57, kernel_patch_call);
    h.stub(0xBFC07734u);
    h.stub(0xBFC07744u);
    if (!kernel_serves(h, kKernelB0, 0x19))
        h.kernel_stub(0xB0, 0x19, [](CPUState& c) { c.write_word(0x80004BF8u, c.gpr[4] & 0x1FFFFFFFu); });
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[4] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[5]);
            c.gpr[2] = old;
        });
    if (!kernel_serves(h, 0x200u, 0x49))
        h.kernel_stub(0xA0, 0x49, [](CPUState& c) { c.write_word(0x1F801810u, c.gpr[4]); });
}

// Boots the kernel and plants the libraries' data; the reference text runs
// from image_lo to kImageHi.
inline void prepare(GuestHarness& h, u32 image_lo) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    std::vector<u8> text(kImageHi - image_lo, 0);
    auto word = [&text, image_lo](u32 addr, u32 v) {
        for (u32 i = 0; i < 4; ++i) text[addr - image_lo + i] = static_cast<u8>(v >> (8 * i));
    };
    word(0x8005FC9Cu, 0x8C42016Cu);
    word(0x8005FCA0u, 0x3C01800Bu);
    word(0x8005FCA4u, 0x20480884u);
    word(0x8005FCA8u, 0xAC28ECB4u);
    word(0x8005FCD4u, 0x3C01800Bu);
    word(0x8005FCD8u, 0x8C3FECACu);
    word(0x8005FCE0u, 0x03E00008u);
    h.load_text(image_lo, text);
    geomtest::plant_tables(h);
    sdktest::plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, sdktest::kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, sdktest::kIrqStatus);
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

// The same machine with the CD-ROM library's state and the real drive's
// transfer registers, and the kernel services stood in.
inline void prepare_with_cd(GuestHarness& h, u32 image_lo) {
    // The CD-ROM library's state first: the machine's reference text
    // replaces the one it registers.
    cdltest::plant_state(h, true);
    prepare(h, image_lo);
    const u32 transfer[5] = {0x1F801018u, 0x1F8010F0u, 0x1F8010B0u, 0x1F8010B4u, 0x1F8010B8u};
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, transfer[i]);
    h.write_word(cdltest::kShellCount, 1);
    stub_missing_kernel(h);
}

}  // namespace gamemachine
