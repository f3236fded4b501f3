// A guest machine with the compiled RAM kernel in place: the shipped BIOS
// image in ROM, its kernel window copied to RAM 0x500-0x4B9F as the boot
// would, and the tables the boot sets up (chain heads, process block and
// current thread, event table, default-exit buffer pointer, the exception
// vector stub at 0x80).
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace kernel_test {

constexpr u32 kChainHeads = 0x80007000u;  // 4 heads, 8 bytes apart
constexpr u32 kProcess = 0x80007040u;     // process block
constexpr u32 kTcb = 0x80007100u;         // thread 0
constexpr u32 kTcb2 = 0x800071C0u;        // thread 1
constexpr u32 kEvents = 0x80007400u;      // event table
constexpr u32 kEventCount = 8;
constexpr u32 kJumpBuffer = 0x80007300u;

inline std::vector<u8> shipped_image() {
    std::ifstream f(CORVANE_BIOS_IMAGE, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Sets up the kernel in a fresh harness.
inline void boot_kernel(harness::GuestHarness& h) {
    static const std::vector<u8> rom = shipped_image();
    ASSERT_EQ(rom.size(), 0x80000u) << CORVANE_BIOS_IMAGE;
    h.set_rom(rom);
    h.write_ram(0x80000500u, rom.data() + 0x1E4D4, 0x4BA0 - 0x500);
    psx_bios_activate(psx_bios_bundled());
    psx_kernel_bless_reset_for_boot();
    using namespace mips_asm;
    const u32 stub[4] = {lui(K0, 0), addiu(K0, K0, 0x27AC), jr(K0), nop};
    for (u32 i = 0; i < 4; ++i) h.write_word(0x80000080u + 4 * i, stub[i]);
    h.write_word(0x80000100u, kChainHeads & 0x1FFFFFFFu);
    h.write_word(0x80000104u, 0x20);
    h.write_word(0x80000108u, kProcess & 0x1FFFFFFFu);
    h.write_word(kProcess, kTcb & 0x1FFFFFFFu);
    h.write_word(kTcb, 0x4000);
    h.write_word(0x80000120u, kEvents & 0x1FFFFFFFu);
    h.write_word(0x80000124u, kEventCount * 28);
    h.write_word(0x80004BF8u, 0x4B4C);
    i_stat = 0;
    i_mask = 0;
}

struct Event {
    u32 cls, status, specifier, mode, handler;
};
inline void put_event(harness::GuestHarness& h, u32 index, const Event& e) {
    const u32 a = kEvents + 28 * index;
    h.write_word(a + 0, e.cls);
    h.write_word(a + 4, e.status);
    h.write_word(a + 8, e.specifier);
    h.write_word(a + 12, e.mode);
    h.write_word(a + 16, e.handler);
}
inline u32 event_status(harness::GuestHarness& h, u32 index) { return h.read_word(kEvents + 28 * index + 4); }

// MMIO accesses of a run to one register.
inline std::vector<harness::MmioAccess> mmio_at(const harness::RunReport& r, u32 phys, bool write) {
    std::vector<harness::MmioAccess> out;
    for (const auto& m : r.mmio)
        if (m.phys == phys && m.write == write) out.push_back(m);
    return out;
}

// The kernel's call vectors at 0xA0, 0xB0 and 0xC0 as the boot leaves them:
// each jumps to its table's dispatcher in RAM.
inline void plant_call_vectors(harness::GuestHarness& h) {
    namespace a = mips_asm;
    for (const auto& [vector, dispatcher] : {std::pair{0xA0u, 0x2A80u}, {0xB0u, 0x2AA0u}, {0xC0u, 0x2AC0u}}) {
        const u32 code[4] = {a::lui(a::T0, 0), a::addiu(a::T0, a::T0, dispatcher), a::jr(a::T0), a::nop};
        for (u32 i = 0; i < 4; ++i) h.write_word(0x80000000u + vector + 4u * i, code[i]);
    }
}

// The kernel's A0 table as the boot fills it: its 192 defaults (kernel RAM
// 0x464C) copied to 0x200, where the A0 dispatcher reads it. Kernel code
// that calls through A0 (the card driver's end reports, the file layer's
// device installers) needs it.
inline void fill_a0_table(harness::GuestHarness& h) {
    std::vector<u8> a0(0x300);
    h.read_ram(0x8000464Cu, a0.data(), 0x300);
    h.write_ram(0x80000200u, a0.data(), 0x300);
}

// An idle loop at `at`: a0 passes of two instructions, then a return. The
// tests call it to let guest time, and with it the interrupts, go by.
inline void plant_idle_loop(harness::GuestHarness& h, u32 at) {
    namespace a = mips_asm;
    const u32 idle[6] = {a::addiu(a::T0, a::A0, 0), a::addiu(a::T0, a::T0, 0xFFFF), a::bne(a::T0, a::ZERO, -2),
                         a::nop,                    a::jr(a::RA),                  a::nop};
    for (u32 i = 0; i < 6; ++i) h.write_word(at + 4 * i, idle[i]);
}

}  // namespace kernel_test
