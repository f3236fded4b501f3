// Save states and netplay rollback until they are built.
#include "runtime/core/scheduler_services.h"

int psx_netplay_rb_recover_null_pc(CPUState*, u32*) { return 0; }

// Save-state slots are not scoped per disc yet.
void savestate_set_disc_scope(int) {}
