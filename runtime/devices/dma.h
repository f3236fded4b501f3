// DMA controller.
#pragma once
#include "runtime/core/types.h"

u32 dma_read(u32 phys);
void dma_write(u32 phys, u32 value);
void dma_write_masked(u32 phys, u32 value, u32 mask);
void dma_advance(u32 cycles);
u32 dma_cycles_to_internal_event();
