// Mod runtime entry points that the execution core calls.
#pragma once
#include "runtime/core/cpu_state.h"

// Non-zero while mod function-entry hooks are registered.
extern int g_psx_mod_function_entry_hooks;
extern int g_psx_mod_instruction_hooks;
int psx_mod_function_entry(CPUState* cpu, u32 pc);
// Runs the mod instruction hooks registered for the physical pc.
void psx_mod_instruction(CPUState* cpu, u32 pc, u32 insn);
struct ModFunctionEntryContext { u32 words[8]; };
void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext* ctx);

// Used by other devices; stand-in until built.
// Per-VBlank work of the mod runtime, called from the GPU's VBlank tick.
void mod_runtime_on_vblank();
