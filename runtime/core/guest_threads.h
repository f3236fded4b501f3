// Guest threads: the kernel's thread control blocks (TCBs) in guest RAM
// and the context save and restore the scheduler performs on them.
#pragma once
#include "runtime/core/cpu_state.h"

// TCB layout (192 bytes).
constexpr u32 PSX_TCB_STATUS = 0;
constexpr u32 PSX_TCB_REG0 = 8;       // register n at PSX_TCB_REG0 + 4n
constexpr u32 PSX_TCB_RESUME_PC = 136;
constexpr u32 PSX_TCB_HI = 140;
constexpr u32 PSX_TCB_LO = 144;
constexpr u32 PSX_TCB_SR = 148;
constexpr u32 PSX_TCB_CAUSE = 152;
constexpr u32 PSX_TCB_IN_USE = 0x4000;
constexpr u32 PSX_TCB_FREE = 0x1000;

void psx_save_context_to_tcb(CPUState* cpu, u32 tcb, u32 resume_pc);
u32 psx_restore_context_from_tcb(CPUState* cpu, u32 tcb);
void psx_sched_set_current_tcb(CPUState* cpu, u32 tcb);
u32 psx_sched_current_tcb(CPUState* cpu);
u32 psx_tcb_state(CPUState* cpu, u32 tcb);
