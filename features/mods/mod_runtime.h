// Mod runtime entry points that the execution core, the devices and start-up
// call: the dispatch hooks and their gates, the modified disc, the per-VBlank
// work, the entry watch and save-state reapply, and plug-in activation.
#pragma once
#include "runtime/core/cpu_state.h"

// Non-zero while mod function-entry hooks (plug-in or game netplay) are registered.
extern int g_psx_mod_function_entry_hooks;
extern int g_psx_mod_instruction_hooks;
// 1 when the guest function must not run (its return to ra is arranged).
int psx_mod_function_entry(CPUState* cpu, u32 pc);
// Runs the mod instruction hooks registered for the physical pc.
void psx_mod_instruction(CPUState* cpu, u32 pc, u32 insn);
// The current-plug-in context of a running hook: entry depth, plug-in, CPU
// and finish request. Interrupt delivery and the scheduler save and restore it.
struct ModFunctionEntryContext {
    i32 depth;
    const void* plugin;
    CPUState* cpu;
    i32 finish;
};
// Fills ctx; returns the saved finish flag.
u32 mod_runtime_function_entry_context_save(ModFunctionEntryContext* ctx);
void mod_runtime_function_entry_context_restore(const ModFunctionEntryContext* ctx);
// 1 while an entry or filter callback runs.
int psx_mod_function_entry_active();
// Non-zero while host output callbacks of the mod runtime run.
int psx_mod_host_output_scope();

// Guest-function replacements: non-zero while any is registered; the call
// answers non-zero when a replacement ran (the next pc is in the context).
extern int g_psx_mod_guest_functions;
int psx_mod_dispatch_guest_function(CPUState* cpu, u32 pc);

// Disc changes of the committed mod plan, asked by the disc access interface.
void mod_runtime_enable_disc_patches();
u32 mod_runtime_disc_extent_start();
u32 mod_runtime_disc_sector_count(u32 sector_count);
int mod_runtime_read_disc_extent(u32 lba, int raw, u8* buffer, u32 length);
void mod_runtime_patch_disc_sector(u32 lba, int raw, u8* buffer, u32 length);
u32 mod_runtime_cdda_track_count();
u32 mod_runtime_cdda_track_start(u32 track);
int mod_runtime_read_cdda_sector(u32 lba, u8* buffer, u32 length, u32* image_lba);

// VBlanks since the program started (stamps the mod counters).
extern u64 g_mod_vblanks;
// Per-VBlank work of the mod runtime, called from the GPU's VBlank tick.
void mod_runtime_on_vblank();
// The entry watch: every guest address the BIOS dispatcher is about to dispatch.
void mod_runtime_on_dispatch(u32 target);
// After a save state is loaded: the plan's executable writes again, and the
// plug-ins' save-state callbacks.
void mod_runtime_on_savestate_loaded();
// Start-up: the plug-ins of the committed plan activated, the hook tables built.
void mod_runtime_activate_plugins();

// Netplay session (a stand-in until it is built) and its snapshot poll.
int psx_netplay_active();
void psx_netplay_poll_snap(CPUState* cpu, u32 pc);

// A 24-bit GPU-DMA address: inside the mod GPU-DMA arena, or a RAM offset.
u32 psx_mod_gpu_dma_resolve_address(u32 addr);
// Mod texture banks of GP0 34h-37h packets: the bank a 9-word packet in
// registered texture-packet memory asks for (0 = none), and the sub-pixel
// positions and perspective weights a precision extension after it gives (0 = none).
u32 mod_texture_packet_bank(u32 source, const u32* words, int count);
int mod_texture_packet_precision(u32 source, float weights[3], float positions[6]);
// The 16-bit texels (row-major, width x height) of the bank numbered by the
// key's low 16 bits, or null when the bank is undefined.
const u16* mod_texture_bank_pixels(u64 key, int* width, int* height);
// 1 when a draw sampling a selected bank may join a textured batch.
int mod_texture_bank_batchable(int bank_selected, int mask_check, u32 semi);
// 1 while a local-view render pass runs (none runs in this system yet).
int psx_mod_local_view_scope();

// Start-up: the mod runtime rooted in the "mods" folder beside the program and
// the plan committed against the chosen disc.
#include "features/mods/runtime/runtime_mods.h"
