// SPU until it is built: a register file and a timed fake sample event.
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"

// SPU.
u16 spu_read(u32 phys) { fake_log_note("spu_read", phys, 0); return static_cast<u16>(fake_register_get(phys)); }
void spu_write(u32 phys, u16 value) { fake_log_note("spu_write", phys, value); fake_register_set(phys, value); }
u32 psx_spu_sample_event_cycles_to_next() { return fake_device_cycles_to_event(FAKE_SPU); }
void psx_spu_sample_event_service() { fake_log_note("spu_service", 0, 0); }
void spu_dma_write(u32 word) { fake_log_note("spu_dma_write", word, 0); }
u32 spu_dma_read() { return 0; }
