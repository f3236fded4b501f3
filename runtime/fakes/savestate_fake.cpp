// Save states and netplay rollback until they are built.
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"

int psx_netplay_rb_recover_null_pc(CPUState*, u32*) { return 0; }

// Save-state slots are not scoped per disc yet.
void savestate_set_disc_scope(int) {}
// No save, load, self-check or rewind request is ever pending.
void savestate_poll(CPUState*, u32) {}
void psx_selfcheck_poll(CPUState*, u32) {}
int psx_selfcheck_enabled() { return 0; }
void psx_rewind_poll(CPUState*, u32) {}
