// Precision tracking (PGXP) notifications from compiled code.
#pragma once
#include "runtime/core/cpu_state.h"

void psx_pgxp_alu(CPUState* cpu, u32 insn, u32 result, u32 op1, u32 op2);
void psx_pgxp_load(CPUState* cpu, u32 insn, u32 addr, u32 value);
void psx_pgxp_store(CPUState* cpu, u32 insn, u32 addr, u32 value);
void psx_pgxp_cop2(CPUState* cpu, u32 insn, u32 value, u32 addr);
void psx_pgxp_muldiv(CPUState* cpu, u32 insn, u32 hi, u32 lo, u32 rs_value, u32 rt_value);
void pgxp_invalidate_word(u32 phys);
// Non-zero while precision tracking is enabled and not suppressed; every
// hook above does nothing while it is 0, so callers may skip the calls.
extern int g_pgxp_active;
