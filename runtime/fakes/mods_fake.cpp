// Mod runtime until it is built: no hooks are registered.
#include "features/mods/mod_runtime.h"

int g_psx_mod_function_entry_hooks = 0;
int g_psx_mod_instruction_hooks = 0;

int psx_mod_function_entry(CPUState*, u32) { return 0; }
void psx_mod_instruction(CPUState*, u32, u32) {}
void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext*) {}
void mod_runtime_on_vblank() {}
