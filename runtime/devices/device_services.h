// Services of other subsystems that the interrupt controller, the
// exception delivery and the idle skip call: the periodic polls of save
// states, self-check, netplay and rewind, and the lockstep entry note.
// (The GPU, CD-ROM, MDEC, SPU, serial-port, mod-runtime, overlay and
// diagnostics services are declared in those subsystems' headers.)
#pragma once
#include "runtime/core/cpu_state.h"

// Save states and the determinism self-check (polled at interrupt checks).
void savestate_poll(CPUState* cpu, u32 pc);
void psx_selfcheck_poll(CPUState* cpu, u32 pc);
int psx_selfcheck_enabled();
void psx_rewind_poll(CPUState* cpu, u32 pc);
// Lockstep verification: an exception is being entered.
void ls_note_exception_entry();
