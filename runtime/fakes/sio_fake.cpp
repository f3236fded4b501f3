// Serial port SIO0 until it is built: a register file and a timed fake event.
#include "runtime/devices/sio.h"
#include "runtime/fakes/fake_log.h"

// Serial port.
u32 sio_read(u32 phys) { fake_log_note("sio_read", phys, 0); return fake_register_get(phys); }
void sio_write(u32 phys, u32 value) { fake_log_note("sio_write", phys, value); fake_register_set(phys, value); }
void sio_tick(u32 cycles) { fake_log_note("sio_tick", cycles, 0); }
void sio_advance(u32 cycles) { fake_device_advance(FAKE_SIO, cycles); }
u32 sio_cycles_to_irq(u32) { return fake_device_cycles_to_event(FAKE_SIO); }
void sio_card_handoff_on_imask(u32 old_mask, u32 new_mask) { fake_log_note("sio_card_handoff_on_imask", old_mask, new_mask); }
int sio_get_seq() { return 0; }
int sio_card_protocol_active() { return 0; }
