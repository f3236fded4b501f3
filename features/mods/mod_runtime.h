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
// Netplay (never active in this system) and its snapshot poll.
int psx_netplay_active();
void psx_netplay_poll_snap(CPUState* cpu, u32 pc);
void mod_runtime_function_entry_context_save(ModFunctionEntryContext* ctx);
int psx_mod_function_entry_active();
// Non-zero while host output callbacks of the mod runtime run.
int psx_mod_host_output_scope();
// A 24-bit GPU-DMA address: inside the mod GPU-DMA arena, or a RAM offset.
u32 psx_mod_gpu_dma_resolve_address(u32 addr);
