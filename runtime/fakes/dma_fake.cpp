// DMA controller until it is built: a register file and a timed fake event.
#include "runtime/devices/dma.h"
#include "runtime/fakes/fake_log.h"

// DMA.
u32 dma_read(u32 phys) { fake_log_note("dma_read", phys, 0); return fake_register_get(phys); }
void dma_write(u32 phys, u32 value) { fake_log_note("dma_write", phys, value); fake_register_set(phys, value); }
void dma_write_masked(u32 phys, u32 value, u32 mask) {
    fake_log_note("dma_write_masked", phys, value);
    fake_register_set(phys, (fake_register_get(phys) & ~mask) | (value & mask));
}
void dma_advance(u32 cycles) { fake_device_advance(FAKE_DMA, cycles); }
u32 dma_cycles_to_internal_event() { return fake_device_cycles_to_event(FAKE_DMA); }

// No CD-ROM transfer runs unless a test says so.
int g_fake_dma_cdrom_active = 0;
int dma_cdrom_transfer_active() { return g_fake_dma_cdrom_active; }
