// Execution-core services that are not built yet: lockstep verification,
// data shards, the function trace, the mod memory arenas and render-pass
// stores, the card audit, the vertical-sync shortcut and the starvation
// watchdog. Each does the least its callers need; calls are logged like
// the other stand-ins.
#include <cstdio>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/cycles_pending.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/icache.h"
#include "runtime/core/lockstep.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/core/traps.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu_backend.h"



// Lockstep, data shards, function trace, card audit, mod arenas.
static int s_game_started = 0;



int fntrace_is_game_started() { return s_game_started; }


// No render pass filters guest reads.
int render_pass_mmio_read_allowed(u32, int) { return 1; }

void fake_pending_set_game_started(int started) { s_game_started = started ? 1 : 0; }

void fake_pending_reset() {
    s_game_started = 0;
    ls_reset();
    psx_mod_memory_reset();
    debug_cpu_ptr = nullptr;
}

static u32 s_fntrace_last_pc = 0;
void fntrace_record(CPUState* cpu, u32 pc) {
    s_fntrace_last_pc = pc;
    fake_log_note("fntrace_record", pc, cpu ? cpu->gpr[31] : 0);
}
u32 fake_fntrace_last_pc() { return s_fntrace_last_pc; }

// The function-trace ring stays empty until the dispatcher writes it.
u64 g_fntrace_seq = 0;
u32 g_fntrace_ring[PSX_FNTRACE_RING_RECORDS][9];

// Data shards, the VSync-query replacement, lockstep verification and the
// segment-miss ledger: the debug commands' switches and reports.
#include "diagnostics/debug_server/runtime_switches.h"
#include <cstdio>

