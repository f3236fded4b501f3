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

// Start-up: save states are not built; nothing can be staged.
#include "features/savestate/savestate.h"
void savestate_configure(const char*, std::uint32_t, std::uint32_t, const char*, std::uint32_t) {}
int savestate_request_load(int) { return 0; }
void psx_rewind_set_enabled(int) {}
void psx_rewind_set_depth(int) {}
void psx_rewind_set_interval(int) {}
void psx_rewind_configure(std::uint32_t, std::uint32_t) {}
void psx_rewind_shutdown() {}
