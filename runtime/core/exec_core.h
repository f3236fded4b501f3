// The execution core's one reset entry: every component of the core and
// every emulated device, in the order the core depends on them, back to its
// start-up state.
//
// Call it after the memory map has been set up (memory_init or
// memory_init_with_rom: they own RAM, ROM, scratchpad and the MMIO
// registers) and before the first dispatch. The program's main routine,
// the guest-function harness and the benchmarks all start the core
// through it, so no caller keeps its own list. The program calls it once
// the BIOS is loaded, before the renderer and device start-up phases
// configure the devices (pads, disc, memory cards).
//
// Order:
//   1. the CPU context: zeroed, pc at the reset vector, SR with BEV set,
//      the memory-map accessors installed (psx_cpu_init);
//   2. cycle accounting: the clock, the batch and its limit, the service
//      point (psx_cycles_reset_for_boot);
//   3. the instruction cache: the switch re-read, every tag at its reset
//      value, so no fetch hits before a refill (psx_icache_reset);
//   4. code integrity: dirty pages, text tracking and the executed-code
//      bitmaps (a registered reference image is kept: dirty_ram_reset_for_boot);
//   5. the dispatch tables: the game's (psx_dispatch_tables_install(nullptr));
//   6. the dirty-RAM dispatch, its counters and the precise-slice switch
//      from the environment (dirty_ram_dispatch_reset,
//      psx_precise_slice_init_from_env);
//   7. the interpreter's load delay and refusal report (interp_reset);
//   8. interpreted calls and re-entry (interp_calls_reset);
//   9. the trap ledgers (traps_reset);
//  10. the dispatch nesting: depth 0, no bail, no scheduler run, no thread
//      return pending;
//  11. every device, in the device-service order: serial port (pads and
//      memory-card protocol; the host's pad-protocol switches and the card
//      images stay), CD-ROM (a mounted disc stays mounted), DMA, root
//      counters, interrupts (with the video timing), SPU, MDEC, and the GPU
//      with the renderer backend in use.
#pragma once
#include "runtime/core/cpu_state.h"

void psx_exec_core_reset(CPUState* cpu);
