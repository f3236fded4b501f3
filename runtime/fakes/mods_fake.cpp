// Mod runtime until it is built: no hooks are registered.
#include "features/mods/mod_runtime.h"
#include "runtime/core/memory.h"

int g_psx_mod_function_entry_hooks = 0;
int g_psx_mod_instruction_hooks = 0;

int psx_mod_function_entry(CPUState*, u32) { return 0; }
void psx_mod_instruction(CPUState*, u32, u32) {}
void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext*) {}

// Netplay is never active; no hook context exists; every GPU-DMA address
// is a RAM offset (no mod arena is in use).
int psx_netplay_active() { return 0; }
void psx_netplay_poll_snap(CPUState*, u32) {}
void mod_runtime_function_entry_context_save(ModFunctionEntryContext* ctx) {
    if (ctx) *ctx = ModFunctionEntryContext{};
}
int psx_mod_function_entry_active() { return 0; }
int psx_mod_host_output_scope() { return 0; }
u32 psx_mod_gpu_dma_resolve_address(u32 addr) { return addr & g_psx_ram_mask & 0x7FFFFCu; }
