// Backdrop sites recognised by the interpreter: around an add or move it
// looks for the game's pattern that divides a camera coordinate by a
// constant (multiplication by 0x66666667, the high word, a shift right by
// 5) and derives two values from the quotient with two offsets. Each of
// the two adds or moves is a site, of kind 1 (the smaller offset) or 2,
// with the offsets' difference as its parameter; at a site the widescreen
// backdrop value is written instead of executing the instruction.
#pragma once
#include "runtime/core/cpu_state.h"

constexpr u32 PSX_BD_CACHE = 8192;
constexpr u32 PSX_BD_SCAN_WORDS = 258;
constexpr u32 PSX_BD_CANDIDATES = 32;

extern u32 g_ws_backdrop_lo, g_ws_backdrop_hi;

// The site's kind (0 none, 1, 2) and parameter; classifications are cached
// per address, code generation and instruction word.
int ws_backdrop_site_kind(u32 pc, u32 insn, i32* param);
// The interpreter's site hook: 1 when pc is a backdrop site and its value
// was written instead of executing the instruction.
int ws_backdrop_interp_site(CPUState* cpu, u32 pc, u32 insn);
