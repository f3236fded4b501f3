// Services of components that the memory map and the MMIO dispatch call
// but that live elsewhere: lockstep verification, data shards, the
// function-entry trace, the memory-card data-write audit, the mod memory
// arenas and their render-pass store, the renderer's read filter, the DMA
// controller's current-transfer context and the debug server's CPU pointer.
#pragma once
#include "runtime/core/cpu_state.h"

// Lockstep verification (g_ls_suppress_record > 0: host-side reads are not recorded).
#include "runtime/core/lockstep.h"

// Data shards: every guest access of a function being captured.
#include "runtime/core/data_shards.h"

// Function-entry trace and game-start detection.
#include "runtime/core/fntrace.h"

// Memory-card read summary and data-write audit.
#include "runtime/core/card_audit.h"

// Mod memory arenas and their render-pass store.
#include "runtime/core/mod_memory.h"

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

// Segment-miss ledger: a compiled row reached through another segment.
#include "runtime/core/segment_miss.h"
