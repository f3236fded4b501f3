// MDEC until it is built: a register file.
#include "runtime/devices/mdec.h"
#include "runtime/fakes/fake_log.h"

// MDEC.
u32 mdec_read(u32 phys) { fake_log_note("mdec_read", phys, 0); return fake_register_get(phys); }
void mdec_write(u32 phys, u32 value) { fake_log_note("mdec_write", phys, value); fake_register_set(phys, value); }
