// Trace points that the execution core feeds into the diagnostics.
#pragma once
#include "runtime/core/cpu_state.h"

extern u32 g_debug_current_func_addr;
void debug_server_poll();
void debug_server_wait_if_paused();
void debug_server_trace_mmio_read(u32 phys, u32 value, u32 width);
void debug_server_trace_mmio_write(u32 phys, u32 value, u32 width);
void debug_server_trace_ram_read_watch(u32 phys, u32 value);
extern int g_ram_read_watch_active;
void parity_trace_note_write(u32 phys, u32 width, u32 pc);
void psx_unknown_dispatch_record(u32 addr, u32 phys, u32 ra, u32 a0, u32 a1);
// Thread and restore events for the debug server (empty in this system).
void debug_server_log_thread_event(u32 kind, CPUState* cpu, u32 from, u32 to, u32 pc);
void debug_server_log_restore_event(u32 kind, u32 pc, u32 code);
// The crash trace's ring of dispatched addresses (empty in this system: both
// return 0) and the crash trace report.
u64 crash_trace_dispatch_seq_get();
u32 crash_trace_dispatch_ring_get(u16 index);
void psx_crash_trace_dump(const char* reason, ...);
void event_ring_record(u16 kind, u8 sub);
void event_ring_record_aux(u16 kind, u8 device, u32 value);
// Every compiled BIOS row the dispatcher runs.
void debug_server_trace_dispatch(u32 key);
// A probe line for the debug server's log.
void debug_server_log_probe(const char* text);
// Used by other devices; stand-in until built.
// Device trace: (line, source) of every raised interrupt.
void device_trace_note(int line, int source);
// GPU timeline ring: kind 4 linked-list start (address), 5 its end (nodes, words).
void gpu_timeline_note(int kind, u32 a, u32 b);
