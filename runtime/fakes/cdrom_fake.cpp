// CD-ROM drive until it is built: a register file, no events.
#include "runtime/cdrom/cdrom.h"
#include "runtime/fakes/fake_log.h"

u32 cdrom_read(u32 phys) { fake_log_note("cdrom_read", phys, 0); return fake_register_get(phys); }
void cdrom_write(u32 phys, u32 value) { fake_log_note("cdrom_write", phys, value); fake_register_set(phys, value); }
void cdrom_advance(u32 cycles) { fake_log_note("cdrom", cycles, 0); }
u32 cdrom_cycles_to_irq(u32) { return 0xFFFFFFFFu; }
// No sector data is ever ready for DMA.
int cdrom_dma_ready() { return 0; }
u32 cdrom_dma_read() { return 0; }
u32 cdrom_dma_sector_word_count() { return (2048 + 3) / 4; }
int cdrom_get_setloc_lba() { return -1; }
