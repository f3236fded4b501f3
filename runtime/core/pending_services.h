// Services of components that the memory map and the MMIO dispatch call
// but that live elsewhere: lockstep verification, data shards, the
// function-entry trace, the memory-card data-write audit, the mod memory
// arenas and their render-pass store, the renderer's read filter, the DMA
// controller's current-transfer context and the debug server's CPU pointer.
#pragma once
#include "runtime/core/cpu_state.h"

// Lockstep verification.
extern int g_ls_suppress_record;  // > 0: host-side reads are not recorded
u32 ls_read_hook(u32 addr, int size, u32 value);
void ls_write_hook(u32 addr, int size, u32 value);
void ls_shadow_record_unreplayable();

// Data shards: every guest access of a function being captured.
void ds_note_read(u32 addr, int len);
void ds_note_write(u32 addr, int len);
void ds_note_dma_write();

// Function-entry trace: 1 once the game (not the BIOS shell) runs.
int fntrace_is_game_started();
// A save state restores the flag.
void fntrace_restore_game_started(int started);

// Memory-card data-write audit: 1 when the store was recorded.
int card_data_writes_check(u32 addr, u32 value, int size);

// Mod memory arenas: a 1 MiB general arena at phys 0x1F000000 and an 8 MiB
// GPU-DMA arena at phys 0x00800000. Guest accesses see only the used bytes.
constexpr u32 PSX_MOD_MEMORY_BASE = 0x1F000000u;
constexpr u32 PSX_MOD_MEMORY_SIZE = 0x100000u;
constexpr u32 PSX_MOD_GPU_DMA_BASE = 0x00800000u;
constexpr u32 PSX_MOD_GPU_DMA_SIZE = 0x800000u;
extern u8 mod_memory[PSX_MOD_MEMORY_SIZE];
extern u32 mod_memory_used;
extern u8 mod_gpu_dma_memory[PSX_MOD_GPU_DMA_SIZE];
extern u32 mod_gpu_dma_memory_used;
// A guest store during a render pass (the pass logs and may roll it back).
int render_pass_store(u32 addr, u32 value, u32 width);
// Physical word address identifying a GPU packet word (arena or RAM).
u32 psx_gpu_packet_key(u32 addr);

// Renderer: 0 when a render pass refuses a device-register read.
int render_pass_mmio_read_allowed(u32 phys, int width);

// DMA controller: the transfer now moving words through the memory map.
extern int g_dma_exec_depth;     // nesting of DMA execution
extern int g_dma_cur_ch;         // -1 outside a transfer
extern u32 g_dma_cur_madr;
extern u32 g_dma_cur_bcr;
extern u32 g_dma_initiator_pc;   // guest pc of the store that started it, 0 = unknown

// Debug server: the CPU context it is attached to (null when none).
extern CPUState* debug_cpu_ptr;

// Function-entry trace: every dispatched pc (trace, per-dispatch hooks,
// game-start detection).
void fntrace_record(CPUState* cpu, u32 pc);

// Segment-miss ledger: a compiled row reached through another segment.
void psx_segment_miss_record_kind(u32 pc, u32 canonical, u32 ra, u32 sp, u32 frame, int kind);
// Used by other devices; stand-in until built.
// Memory-card read summary and data-write audit: a finished sector read, and
// a card data byte the guest just read from the serial port.
void card_read_summary_record(u8 slot, u8 command, u16 sector, u8 checksum, u8 data_index, const u8* sector_data);
void card_data_writes_arm(u8 value, int state, u8 idx, u8 slot);
// Function-trace ring of the dispatcher: g_fntrace_seq records ever written,
// record n at index n % PSX_FNTRACE_RING_RECORDS; a record is frame number,
// target pc, ra, a0, a1, a2, a3, s3, sp.
constexpr u32 PSX_FNTRACE_RING_RECORDS = 4194304u;
extern u64 g_fntrace_seq;
extern u32 g_fntrace_ring[PSX_FNTRACE_RING_RECORDS][9];
