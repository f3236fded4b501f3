// Mod memory arenas: guest-visible memory beyond the console's RAM for mods
// and built-in plug-ins. A 1 MiB general arena at physical 0x1F000000
// (guest 0x9F000000) and an 8 MiB GPU-DMA arena at physical 0x00800000
// (guest 0x80800000). Allocation only grows; guest accesses see only the
// used bytes. The used contents travel in save states as one section, and
// render passes log arena pages before changing them so they can roll back.
#pragma once
#include "runtime/core/types.h"

constexpr u32 PSX_MOD_MEMORY_BASE = 0x1F000000u;
constexpr u32 PSX_MOD_MEMORY_SIZE = 0x100000u;
constexpr u32 PSX_MOD_GPU_DMA_BASE = 0x00800000u;
constexpr u32 PSX_MOD_GPU_DMA_SIZE = 0x800000u;
constexpr u32 PSX_MOD_MEMORY_GUEST = 0x9F000000u;
constexpr u32 PSX_MOD_GPU_DMA_GUEST = 0x80800000u;

extern u8 mod_memory[PSX_MOD_MEMORY_SIZE];
extern u32 mod_memory_used;
extern u8 mod_gpu_dma_memory[PSX_MOD_GPU_DMA_SIZE];
extern u32 mod_gpu_dma_memory_used;

// Allocation: the zeroed block's guest address, 0 when refused (len 0,
// align above 4096 or not a power of two, or no room).
u32 psx_mod_memory_alloc(u32 len, u32 align);
u32 psx_mod_gpu_dma_memory_alloc(u32 len, u32 align);
int psx_mod_gpu_dma_memory_contains(u32 addr, u32 len);

// Physical word address identifying a GPU packet word (arena or RAM); the
// DMA form takes a 24-bit DMA address.
u32 psx_gpu_packet_key(u32 addr);
u32 psx_mod_gpu_dma_resolve_address(u32 addr);

// Snapshot section: u32 version 1, u32 0x800000, u32 general used (A),
// u32 GPU-DMA used (B), A bytes, B bytes. Size 0 (no section) when both
// arenas are empty. Validate and read accept only the current used sizes.
u32 psx_mod_memory_snapshot_bytes();
u32 psx_mod_memory_layout_cookie();
void psx_mod_memory_snapshot_write(u8* body);
int psx_mod_memory_snapshot_validate(const u8* body, u32 size);
int psx_mod_memory_snapshot_read(const u8* body, u32 size);

// Render passes: a guest store while a pass runs (1 stored, 0 refused);
// rollback of the logged arena pages; FNV-1a of both arenas' used bytes.
int render_pass_store(u32 addr, u32 value, u32 width);
void render_pass_mod_arenas_rollback();
u64 render_pass_mod_arenas_hash();
extern u64 g_render_pass_mod_pages;
constexpr int PSX_RENDER_PASS_DROP_CLASSES = 8;
extern u64 g_render_pass_dropped_writes[PSX_RENDER_PASS_DROP_CLASSES];

// Start-up and tests: both arenas emptied, the page log discarded.
void psx_mod_memory_reset();
