// Checked variants of the behavioural-form loads and stores
// (compiled_unit.h) for the compiled units whose routines check alignment:
// a word access at an address that is not a multiple of 4, or a halfword
// access at an odd address, calls psx_unaligned_access instead of the
// access, and the function exits (nothing is read or written). Byte
// accesses need no alignment and keep the plain helpers.
//
//   PSX_BH_LW_CHECKED(cpu, pc, address, rt, base);   // lw rt, ...(base) at pc
//   PSX_BH_SW_CHECKED(cpu, pc, address, rt, base);   // sw rt, ...(base) at pc
//
// A load takes no cycle step when it is refused (the access never starts);
// a store steps first, as the instruction does, and then checks. pc is the
// guest address the misaligned-access report names: the instruction's, or
// its block's where a routine is written by blocks without placing each
// instruction.
//
// Include after compiled_unit.h (the unit's frame parameters first).
#pragma once
#include "runtime/core/compiled_unit.h"

// Word and halfword alignment masks.
constexpr u32 PSX_ALIGN_WORD = 3u;
constexpr u32 PSX_ALIGN_HALF = 1u;

// 1 when addr is aligned for the mask; else the misaligned-access report and 0.
static inline int psx_bh_aligned(CPUState* cpu, u32 pc, u32 addr, u32 mask) {
    if (PSX_CU_LIKELY((addr & mask) == 0)) return 1;
    psx_unaligned_access(cpu, addr, pc);
    return 0;
}

static inline int psx_bh_lw_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    if (!psx_bh_aligned(cpu, pc, addr, PSX_ALIGN_WORD)) return 0;
    psx_bh_lw(cpu, addr, rt, base);
    return 1;
}
static inline int psx_bh_lhu_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    if (!psx_bh_aligned(cpu, pc, addr, PSX_ALIGN_HALF)) return 0;
    psx_bh_lhu(cpu, addr, rt, base);
    return 1;
}
static inline int psx_bh_lh_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    if (!psx_bh_aligned(cpu, pc, addr, PSX_ALIGN_HALF)) return 0;
    psx_bh_lh(cpu, addr, rt, base);
    return 1;
}

// Stores: the instruction's step, the check, then g_debug_last_store_pc and
// the write accessor of the width.
static inline int psx_bh_store_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base, u32 mask) {
    psx_cyc_step(cpu, PSX_RM(base) | PSX_RM(rt));
    if (!psx_bh_aligned(cpu, pc, addr, mask)) return 0;
    g_debug_last_store_pc = pc;
    const u32 v = cpu->gpr[rt & 31u];
    if (mask == PSX_ALIGN_WORD)
        cpu->write_word(addr, v);
    else
        cpu->write_half(addr, v & 0xFFFFu);
    return 1;
}
static inline int psx_bh_sw_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    return psx_bh_store_checked(cpu, pc, addr, rt, base, PSX_ALIGN_WORD);
}
static inline int psx_bh_sh_checked(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) {
    return psx_bh_store_checked(cpu, pc, addr, rt, base, PSX_ALIGN_HALF);
}

// The statement forms: a refused access leaves the function.
#define PSX_BH_CHECKED_(call)                 \
    do {                                      \
        if (!(call)) goto psx_fn_exit;        \
    } while (0)
#define PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base) PSX_BH_CHECKED_(psx_bh_lw_checked((cpu), (pc), (addr), (rt), (base)))
#define PSX_BH_LH_CHECKED(cpu, pc, addr, rt, base) PSX_BH_CHECKED_(psx_bh_lh_checked((cpu), (pc), (addr), (rt), (base)))
#define PSX_BH_LHU_CHECKED(cpu, pc, addr, rt, base) \
    PSX_BH_CHECKED_(psx_bh_lhu_checked((cpu), (pc), (addr), (rt), (base)))
#define PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base) PSX_BH_CHECKED_(psx_bh_sw_checked((cpu), (pc), (addr), (rt), (base)))
#define PSX_BH_SH_CHECKED(cpu, pc, addr, rt, base) PSX_BH_CHECKED_(psx_bh_sh_checked((cpu), (pc), (addr), (rt), (base)))
