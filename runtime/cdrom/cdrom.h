// CD-ROM drive registers and timing.
#pragma once
#include "runtime/core/types.h"

u32 cdrom_read(u32 phys);
void cdrom_write(u32 phys, u32 value);
void cdrom_advance(u32 cycles);
u32 cdrom_cycles_to_irq(u32 filter);

// Used by other devices; stand-in until built.
// Standard reflected CRC-32 (polynomial 0xEDB88320) over the bytes; callers
// start with all ones and invert the final value.
u32 crc32_update(u32 crc, const u8* bytes, u32 length);
