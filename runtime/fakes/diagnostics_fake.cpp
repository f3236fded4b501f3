// Diagnostics until they are built: the fatal halt prints its reason and
// ends the process with status 1; trace points record nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "runtime/core/pending_services.h"
#include "runtime/fakes/fake_log.h"

u32 g_debug_current_func_addr = 0;
int g_ram_read_watch_active = 0;

static FakeFatalHandler s_fatal_handler = nullptr;
static void* s_fatal_user = nullptr;
static char s_last_reason[512];

void fake_fatal_set_handler(FakeFatalHandler handler, void* user) {
    s_fatal_handler = handler;
    s_fatal_user = user;
    s_last_reason[0] = '\0';
}
const char* fake_fatal_last_reason() { return s_last_reason; }

static int s_fatal_in_progress = 0;
int psx_fatal_halt_in_progress() { return s_fatal_in_progress; }

void psx_fatal_halt(const char* reason) {
    s_fatal_in_progress = 1;
    std::snprintf(s_last_reason, sizeof s_last_reason, "%s", reason ? reason : "");
    if (s_fatal_handler) s_fatal_handler(s_last_reason, s_fatal_user);
    std::fprintf(stderr, "corvane: FATAL: %s\n", s_last_reason);
    std::exit(1);
}

void debug_server_poll() {}
void debug_server_wait_if_paused() {}
static FakeMmioTraceHook s_mmio_hook = nullptr;
static void* s_mmio_user = nullptr;
void fake_mmio_set_trace_hook(FakeMmioTraceHook hook, void* user) {
    s_mmio_hook = hook;
    s_mmio_user = user;
}
void debug_server_trace_mmio_read(u32 phys, u32 value, u32 width) {
    if (s_mmio_hook) s_mmio_hook(phys, value, width, false, s_mmio_user);
}
void debug_server_trace_mmio_write(u32 phys, u32 value, u32 width) {
    if (s_mmio_hook) s_mmio_hook(phys, value, width, true, s_mmio_user);
}
void debug_server_trace_ram_read_watch(u32, u32) {}
void parity_trace_note_write(u32, u32, u32) {}
void psx_unknown_dispatch_record(u32 addr, u32 phys, u32 ra, u32 a0, u32 a1) {
    fake_log_note("unknown_dispatch_record", addr, ra);
}
void debug_server_log_thread_event(u32, CPUState*, u32, u32, u32) {}
void debug_server_log_restore_event(u32, u32, u32) {}
u64 crash_trace_dispatch_seq_get() { return 0; }
u32 crash_trace_dispatch_ring_get(u16) { return 0; }
void psx_crash_trace_dump(const char* reason, ...) { fake_log_note("psx_crash_trace_dump", reason ? 1u : 0u, 0); }
void event_ring_record(u16, u8) {}
void event_ring_record_aux(u16, u8, u32) {}

// The CPU the debug server is attached to (none).
CPUState* debug_cpu_ptr = nullptr;

void debug_server_trace_dispatch(u32) {}
void debug_server_log_probe(const char*) {}
void device_trace_note(int, int) {}
void gpu_timeline_note(int, u32, u32) {}
