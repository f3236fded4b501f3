// SPU until it is built: a register file.
#include "runtime/devices/spu.h"
#include "runtime/fakes/fake_log.h"

// SPU.
u16 spu_read(u32 phys) { fake_log_note("spu_read", phys, 0); return static_cast<u16>(fake_register_get(phys)); }
void spu_write(u32 phys, u16 value) { fake_log_note("spu_write", phys, value); fake_register_set(phys, value); }
// SPUCNT as written (the sample events read its interrupt-enable bit).
u16 spu_ctrl_read() { return static_cast<u16>(fake_register_get(0x1F801DAAu)); }
void spu_dma_write(u32 word) { fake_log_note("spu_dma_write", word, 0); }
u32 spu_dma_read() { return 0; }
