// Entry into guest code through the active BIOS backend, and the BIOS
// high-level-emulation hook the dispatcher offers every address.
#pragma once
#include "runtime/bios/bios_backend.h"
#include "runtime/core/cpu_state.h"

// Dispatch loops currently running.
extern int g_psx_dispatch_depth;
// Offered every address first; non-zero = answered, the pc becomes r31.
extern int (*g_psx_bios_hle_hook)(CPUState* cpu, u32 phys);
// Switches the two tiers of the BIOS high-level emulation (kernel calls,
// intro boot skip) on where the active image has their anchors, and sets or
// clears g_psx_bios_hle_hook accordingly.
void psx_bios_hle_configure(int call_hle, int boot_skip);

// Runs guest code from pc through the active backend until the guest's next
// pc is 0. Nothing happens without an active backend.
void psx_dispatch(CPUState* cpu, u32 pc);
// Runs the guest function at pc until it returns to ret at the caller's
// stack depth (cpu->pc is then 0), or a bail passes through.
void psx_dispatch_call(CPUState* cpu, u32 pc, u32 ret);
