// Trace points that the execution core and the devices feed into the
// diagnostics, and the debug server's poll points.
#pragma once
#include "diagnostics/fatal.h"
#include "diagnostics/trace_rings.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/cycles.h"

extern u32 g_debug_current_func_addr;
void debug_server_poll();
void debug_server_wait_if_paused();
void debug_server_trace_mmio_read(u32 phys, u32 value, u32 width);
void debug_server_trace_mmio_write(u32 phys, u32 value, u32 width);
void debug_server_trace_ram_read_watch(u32 phys, u32 value);
extern int g_ram_read_watch_active;
void psx_unknown_dispatch_record(u32 addr, u32 phys, u32 ra, u32 a0, u32 a1);
// Thread and restore events (recorded by no ring yet).
void debug_server_log_thread_event(u32 kind, CPUState* cpu, u32 from, u32 to, u32 pc);
void debug_server_log_restore_event(u32 kind, u32 pc, u32 code);
// The crash trace's ring of dispatched addresses (none: both return 0).
u64 crash_trace_dispatch_seq_get();
u32 crash_trace_dispatch_ring_get(u16 index);
// Every compiled BIOS row the dispatcher runs.
void debug_server_trace_dispatch(u32 key);
// A probe line for the debug server's log.
void debug_server_log_probe(const char* text);
void debug_server_log_call_entry_fn(u32 addr);
// GPU timeline ring: kind 4 linked-list start (address), 5 its end (nodes, words).
void gpu_timeline_note(int kind, u32 a, u32 b);
