// Services the cycle accounting calls in components that are built
// separately: the freeze watchdog, the idle-skip tracker and the
// guest-cycle scale's live-factor rule.
#pragma once
#include "runtime/core/types.h"

// Periodic check of the freeze watchdog (called every 0x10000 cycles of
// device service).
void starvation_watchdog_check();
// Forgets the idle-skip tracker (pc 0, streak 0, no register snapshot, no
// progress register, last cycle = now).
void psx_idle_skip_reset();
// Applies the live-scale rule after the scale's gate flags changed:
// recomputes g_psx_gcs_recip_q16 (and zeroes the fraction when the live
// factor changes).
void psx_guest_cycle_scale_refresh();
