// Shared shape of the intro shell's compiled routines. The shell runs from
// its RAM copy at 0x80030000 (copied from ROM 0xBFC0A500 by the shell
// start); its bodies are keyed and labelled by their ROM addresses, and the
// dispatcher maps a pc in the RAM copy onto the same ROM key. Calls between
// shell routines use RAM addresses, so a return address is the RAM address
// of the block that the return resumes (its label is the ROM address).
// Include first in every shell unit source.
#pragma once
#include "generated/bios/boot/boot_common.h"

namespace shell {
constexpr u32 RAM_BASE = 0x80030000u, ROM_BASE = 0xBFC0A500u;
// The RAM address of the shell instruction stored at ROM address rom.
constexpr u32 ram_of(u32 rom) { return rom - ROM_BASE + RAM_BASE; }

// The shell's code is cached RAM code: every instruction is fetched at its
// RAM address (repeated fetches of one cache line are free).
static inline void fetch_block(CPUState* cpu, u32 rom_addr, u32 ninsns) {
    const u32 ram = ram_of(rom_addr);
    for (u32 i = 0; i < ninsns; ++i) psx_icache_fetch(cpu, ram + 4u * i);
}

// The guest's divide-by-zero guard: break with code 7.
constexpr u32 DIV_ZERO_BREAK = 7u << 10;

// MULT a, b with the result read back by MFHI and MFLO.
static inline PsxHiLo mult(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_mult(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
    psx_muldiv_stall(cpu);
    return p;
}
// MULT a, b keeping only LO.
static inline u32 mult_lo(CPUState* cpu, u32 a, u32 b) { return mult(cpu, a, b).lo; }
// The 8.24 product: bits 24 to 55 of the signed 64-bit product.
static inline u32 fx_mul(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = mult(cpu, a, b);
    return (p.hi << 8) | (p.lo >> 24);
}
// DIVU a, b with the quotient and remainder read back.
static inline PsxHiLo divu(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo q = psx_divu(a, b);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    psx_muldiv_stall(cpu);
    return q;
}
}  // namespace shell

// A block of shell code: its label (the ROM address) and its fetches.
#define SHELL_BLOCK(cpu, rom_addr, ninsns) \
    PSX_BLOCK(cpu, rom_addr, ninsns);      \
    shell::fetch_block((cpu), (rom_addr), (ninsns))

// A call from a shell body to target (a RAM address) returning to the block
// at ROM address ret_rom.
#define SHELL_CALL(cpu, target, ret_rom) PSX_CALL(cpu, target, shell::ram_of(ret_rom))
