// Trace points that the execution core feeds into the diagnostics.
#pragma once
#include "runtime/core/types.h"

extern u32 g_debug_current_func_addr;
void debug_server_poll();
void debug_server_wait_if_paused();
void debug_server_trace_mmio_read(u32 phys, u32 value, u32 width);
void debug_server_trace_mmio_write(u32 phys, u32 value, u32 width);
void debug_server_trace_ram_read_watch(u32 phys, u32 value);
extern int g_ram_read_watch_active;
void parity_trace_note_write(u32 phys, u32 width, u32 pc);
void psx_unknown_dispatch_record(u32 addr, u32 phys, u32 ra, u32 a0, u32 a1);
void event_ring_record(u16 kind, u8 sub);
void event_ring_record_aux(u16 kind, u8 device, u32 value);
