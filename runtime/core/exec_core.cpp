// The execution core's reset entry (see exec_core.h for the order).
#include "runtime/core/exec_core.h"

#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/icache.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

void psx_exec_core_reset(CPUState* cpu) {
    psx_cpu_init(cpu);
    psx_cycles_reset_for_boot();
    psx_icache_reset();
    dirty_ram_reset_for_boot();
    psx_dispatch_tables_install(nullptr);
    dirty_ram_dispatch_reset();
    psx_precise_slice_init_from_env();
    interp_reset();
    interp_calls_reset();
    traps_reset();
    g_psx_dispatch_depth = 0;
    g_psx_call_bail = 0;
    g_in_scheduler_run = 0;
    g_sched_return_tcb = 0;
    // The devices, in the device-service order; the CD-ROM keeps its disc.
    sio_init();
    cdrom_init(nullptr);
    dma_init();
    timers_init();
    interrupts_init();
    spu_init();
    mdec_init();
    gpu_init();
}
