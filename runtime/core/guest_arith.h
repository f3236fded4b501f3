// Guest arithmetic with the R3000A's semantics, for hand-written compiled
// code and the interpreter. Every function is defined for every input:
// sums wrap as unsigned 32-bit values, shift amounts are taken modulo 32,
// divisions by zero and 0x80000000 / -1 give the console's hi/lo results,
// and nothing relies on signed overflow or out-of-range shifts of C++.
#pragma once
#include "runtime/core/types.h"

// --- Extension -----------------------------------------------------------

constexpr u32 psx_sext8(u32 v) { return (v & 0x80u) ? (v | 0xFFFFFF00u) : (v & 0xFFu); }
constexpr u32 psx_sext16(u32 v) { return (v & 0x8000u) ? (v | 0xFFFF0000u) : (v & 0xFFFFu); }
constexpr u32 psx_zext8(u32 v) { return v & 0xFFu; }
constexpr u32 psx_zext16(u32 v) { return v & 0xFFFFu; }
// The sign-extended 16-bit immediate of I-type instructions.
constexpr u32 psx_imm_s(u32 imm16) { return psx_sext16(imm16); }
// The effective address of a load or store: base + sign-extended offset.
constexpr u32 psx_ea(u32 base, u32 imm16) { return base + psx_sext16(imm16); }

// --- Add and subtract ------------------------------------------------------

constexpr u32 psx_add(u32 a, u32 b) { return a + b; }
constexpr u32 psx_sub(u32 a, u32 b) { return a - b; }
// 1 when ADD/ADDI of a and b overflows as a signed 32-bit sum (the
// console raises the overflow exception and leaves rd unchanged).
constexpr int psx_add_overflows(u32 a, u32 b) { return (((a + b) ^ a) & ((a + b) ^ b) & 0x80000000u) != 0; }
// 1 when SUB of a - b overflows as a signed 32-bit difference.
constexpr int psx_sub_overflows(u32 a, u32 b) { return (((a ^ b) & (a ^ (a - b))) & 0x80000000u) != 0; }

// --- Set on less than ------------------------------------------------------

constexpr u32 psx_slt(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b) ? 1u : 0u; }
constexpr u32 psx_sltu(u32 a, u32 b) { return a < b ? 1u : 0u; }

// --- Shifts (amount taken modulo 32) -------------------------------------

constexpr u32 psx_sll(u32 v, u32 sa) { return v << (sa & 31u); }
constexpr u32 psx_srl(u32 v, u32 sa) { return v >> (sa & 31u); }
// Arithmetic right shift, built from logical shifts so that it never
// depends on how the host shifts negative values.
constexpr u32 psx_sra(u32 v, u32 sa) {
    sa &= 31u;
    return (v & 0x80000000u) ? ~(~v >> sa) : (v >> sa);
}
constexpr u32 psx_lui(u32 imm16) { return (imm16 & 0xFFFFu) << 16; }

// --- Multiply and divide ---------------------------------------------------

struct PsxHiLo {
    u32 hi;
    u32 lo;
};

constexpr PsxHiLo psx_mult(u32 a, u32 b) {
    // Two's-complement product of the sign-extended operands, computed in
    // unsigned 64-bit arithmetic (identical bits, no signed overflow).
    u64 p = static_cast<u64>(static_cast<i64>(static_cast<i32>(a))) *
            static_cast<u64>(static_cast<i64>(static_cast<i32>(b)));
    return PsxHiLo{static_cast<u32>(p >> 32), static_cast<u32>(p)};
}
constexpr PsxHiLo psx_multu(u32 a, u32 b) {
    u64 p = static_cast<u64>(a) * static_cast<u64>(b);
    return PsxHiLo{static_cast<u32>(p >> 32), static_cast<u32>(p)};
}
// DIV: quotient in lo, remainder in hi (truncating toward zero). Division
// by zero gives lo = -1 for a non-negative dividend and 1 for a negative
// one, hi = the dividend; 0x80000000 / -1 gives lo = 0x80000000, hi = 0.
constexpr PsxHiLo psx_div(u32 rs, u32 rt) {
    i32 n = static_cast<i32>(rs);
    i32 d = static_cast<i32>(rt);
    if (d == 0) return PsxHiLo{rs, n >= 0 ? 0xFFFFFFFFu : 1u};
    if (rs == 0x80000000u && rt == 0xFFFFFFFFu) return PsxHiLo{0u, 0x80000000u};
    return PsxHiLo{static_cast<u32>(n % d), static_cast<u32>(n / d)};
}
// DIVU: division by zero gives lo = 0xFFFFFFFF, hi = the dividend.
constexpr PsxHiLo psx_divu(u32 rs, u32 rt) {
    if (rt == 0) return PsxHiLo{rs, 0xFFFFFFFFu};
    return PsxHiLo{rs % rt, rs / rt};
}

// --- Unaligned word loads and stores (little-endian CPU) -------------------
// `word` is the aligned memory word at address & ~3, `reg` the register's
// current value, `k` = address & 3.

// LWL: the word's low bytes go to the register's high bytes.
constexpr u32 psx_lwl_merge(u32 reg, u32 word, u32 k) {
    switch (k & 3u) {
        case 0: return (reg & 0x00FFFFFFu) | (word << 24);
        case 1: return (reg & 0x0000FFFFu) | (word << 16);
        case 2: return (reg & 0x000000FFu) | (word << 8);
        default: return word;
    }
}
// LWR: the word's high bytes go to the register's low bytes.
constexpr u32 psx_lwr_merge(u32 reg, u32 word, u32 k) {
    switch (k & 3u) {
        case 0: return word;
        case 1: return (reg & 0xFF000000u) | (word >> 8);
        case 2: return (reg & 0xFFFF0000u) | (word >> 16);
        default: return (reg & 0xFFFFFF00u) | (word >> 24);
    }
}
// SWL: the register's high bytes replace the word's low bytes; returns
// the word to write back.
constexpr u32 psx_swl_merge(u32 word, u32 reg, u32 k) {
    switch (k & 3u) {
        case 0: return (word & 0xFFFFFF00u) | (reg >> 24);
        case 1: return (word & 0xFFFF0000u) | (reg >> 16);
        case 2: return (word & 0xFF000000u) | (reg >> 8);
        default: return reg;
    }
}
// SWR: the register's low bytes replace the word's high bytes.
constexpr u32 psx_swr_merge(u32 word, u32 reg, u32 k) {
    switch (k & 3u) {
        case 0: return reg;
        case 1: return (word & 0x000000FFu) | (reg << 8);
        case 2: return (word & 0x0000FFFFu) | (reg << 16);
        default: return (word & 0x00FFFFFFu) | (reg << 24);
    }
}
