// The freeze watchdog, the idle skip and the guest-cycle scale until they
// are built: calls are logged, nothing else happens.
#include "runtime/core/cycles_pending.h"
#include "runtime/fakes/fake_log.h"

void starvation_watchdog_check() { fake_log_note("starvation_watchdog_check", 0, 0); }
void psx_idle_skip_reset() { fake_log_note("psx_idle_skip_reset", 0, 0); }
void psx_guest_cycle_scale_refresh() { fake_log_note("psx_guest_cycle_scale_refresh", 0, 0); }
