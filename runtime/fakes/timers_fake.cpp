// Root counters until they are built: a register file and a timed fake event.
#include "runtime/devices/timers.h"
#include "runtime/fakes/fake_log.h"

// Root counters.
u32 timers_read(u32 phys) { fake_log_note("timers_read", phys, 0); return fake_register_get(phys); }
void timers_write(u32 phys, u32 value) { fake_log_note("timers_write", phys, value); fake_register_set(phys, value); }
void timers_advance(u32 cycles) { fake_device_advance(FAKE_TIMERS, cycles); }
u32 timers_cycles_to_irq(u32) { return fake_device_cycles_to_event(FAKE_TIMERS); }
