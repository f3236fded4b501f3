// Routing of guest accesses to the I/O window 0x1F801000-0x1F803FFF.
#pragma once
#include "runtime/core/types.h"

extern u32 mem_ctrl[16];
extern u32 ram_size_reg;
extern u64 g_mmio_access_count;
extern u64 g_shadow_mmio_hits;
extern u32 g_shadow_mmio_watch;
extern u64 g_io_openbus_reads;
extern u64 g_io_openbus_writes;
extern u64 g_vblank_ack_count;

u32 mmio_read32(u32 phys);
u16 mmio_read16(u32 phys);
u8 mmio_read8(u32 phys);
void mmio_write32(u32 phys, u32 value);
void mmio_write16(u32 phys, u16 value);
void mmio_write8(u32 phys, u8 value);
void interrupt_write_mask_masked(u32 value, u32 mask, u8 width);
void render_pass_mmio_write(u32 phys, u32 value, int width);

struct ImaskTraceEntry {
    u32 old_mask, new_mask, func, store_pc;
    u8 width_bits, bit7_set, bit7_cleared, in_exception;
};
const ImaskTraceEntry* memory_get_imask_trace(int* index, u32* count);
u32 memory_get_imask_bit7_set_count();
u32 memory_get_imask_bit7_clear_count();
// Clears the registers and counters owned here (memory_init calls it).
void mmio_reset();
