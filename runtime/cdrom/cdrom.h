// CD-ROM drive registers and timing.
#pragma once
#include "runtime/core/types.h"

u32 cdrom_read(u32 phys);
void cdrom_write(u32 phys, u32 value);
void cdrom_advance(u32 cycles);
u32 cdrom_cycles_to_irq(u32 filter);
