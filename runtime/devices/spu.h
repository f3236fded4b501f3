// SPU registers and the sample event.
#pragma once
#include "runtime/core/types.h"

u16 spu_read(u32 phys);
void spu_write(u32 phys, u16 value);
u32 psx_spu_sample_event_cycles_to_next();
void psx_spu_sample_event_service();
// Used by other devices; stand-in until built.
// The raw SPUCNT mirror, without catching up.
u16 spu_ctrl_read();
// DMA channel 4: one word into sound RAM, one word out of it.
void spu_dma_write(u32 word);
u32 spu_dma_read();
