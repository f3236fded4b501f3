// DMA controller.
#pragma once
#include "runtime/core/types.h"

u32 dma_read(u32 phys);
void dma_write(u32 phys, u32 value);
void dma_write_masked(u32 phys, u32 value, u32 mask);
void dma_advance(u32 cycles);
u32 dma_cycles_to_internal_event();

// Used by other devices; stand-in until built.
// 1 while a channel 3 (CD-ROM) transfer to RAM is armed, busy and enabled.
int dma_cdrom_transfer_active();
