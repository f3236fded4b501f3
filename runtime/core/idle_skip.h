// Idle skip: a guest loop that only waits (same pc at consecutive
// interrupt checks, the same cycles per pass, no store, no MMIO access,
// at most one register counting down by 1) has its remaining passes up to
// the next observable event skipped by advancing the clock. Off unless
// PSX_IDLE_SKIP begins with '1'.
#pragma once
#include "runtime/core/cpu_state.h"

int psx_idle_skip_is_enabled();
// The setting: -1 until the environment is read, then 0 or 1 (the
// interrupt check's quiet path reads it without a call).
extern int g_idle_skip_enabled;
// Called by the interrupt check when nothing is pending, with its resume pc.
void psx_idle_note_check(CPUState* cpu, u32 pc);
// Cycles to the next event the guest could observe (at least 1).
u32 psx_idle_cycles_to_next_observable_event();
// PSX_IDLE_SKIP from its text (null = unset): 1 only when it begins with '1'.
int psx_idle_skip_parse(const char* text);
// Forces the setting (tests; -1 reads the environment again).
void psx_idle_skip_set_enabled(int on);

extern int g_idle_note_suppress;
extern u64 g_idle_skip_count;
extern u64 g_idle_skip_cycles;
extern u32 g_idle_skip_last_pc;
extern u32 g_idle_skip_last_quantum;
