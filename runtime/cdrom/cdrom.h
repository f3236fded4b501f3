// CD-ROM drive registers and timing.
#pragma once
#include "runtime/core/types.h"

u32 cdrom_read(u32 phys);
void cdrom_write(u32 phys, u32 value);
void cdrom_advance(u32 cycles);
u32 cdrom_cycles_to_irq(u32 filter);
// Used by other devices; stand-in until built.
// DMA channel 3: data requested and a word available; the next word; the
// current sector's word count; the last seek target (negative when none).
int cdrom_dma_ready();
u32 cdrom_dma_read();
u32 cdrom_dma_sector_word_count();
int cdrom_get_setloc_lba();
