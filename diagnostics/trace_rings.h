// Trace rings fed by the execution core and the devices: the parity trace
// (guest scheduling events with watched guest words), the device trace
// (every raised interrupt) and the always-on event ring.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

constexpr u32 PSX_PARITY_RING = 131072;
constexpr u32 PSX_DEVICE_RING = 1048576;
constexpr u32 PSX_EVENT_RING = 65536;
constexpr int PSX_PARITY_WATCH_MAX = 6;

struct ParityTraceRecord {
    u64 seq;
    u32 frame, kind;
    u64 cycle;
    u32 cur_tcb, pc, ra, sp, epc, state, target;
    u32 w[6], wwpc[6];
    u64 wwcy[6];
    u32 wwf[6], wwt[6];
};
struct DeviceTraceRecord {
    u64 seq, cycle;
    u32 frame, source, detail;
};
struct EventRingRecord {
    u64 seq, cycle;
    u32 pc, func, ovl, istat, imask, aux;
    u16 kind;
    u8 mode, detail;
};

using ParityWordReader = u32 (*)(u32 addr, void* ctx);

void parity_trace_config(u32 watched_tcb, u32 trigger, i32 epc_off, i32 state_off, const u32* watch, int count);
void parity_trace_arm(int on);
void parity_trace_reset();
int parity_trace_is_armed();
int parity_trace_is_frozen();
u64 parity_trace_total();
const char* parity_kind_str(u32 kind);
void parity_trace_record(u32 kind, u32 pc, u32 ra, u32 sp, u32 target, ParityWordReader reader, void* ctx);
void parity_trace_note_write(u32 addr, u32 len, u32 pc);
void parity_trace_note_read(u32 addr, u32 pc, u32 value);
u32 parity_trace_get(ParityTraceRecord* out, u32 count);
u64 parity_trace_reads_total();
u32 parity_trace_reads_get(ParityTraceRecord* out, u32 count);

void device_trace_arm(int on);
int device_trace_is_armed();
u64 device_trace_total();
void device_trace_reset();
const char* device_source_str(u32 source);
// (interrupt line, detail given by the raiser)
void device_trace_note(int source, int detail);
u32 device_trace_get(DeviceTraceRecord* out, u32 count);

void event_ring_record(u16 kind, u8 detail);
void event_ring_record_aux(u16 kind, u8 detail, u32 aux);
void event_ring_clear();
u64 event_ring_total();
// Writes the ring as a JSON array; the records written, -1 when the file
// cannot be created or written (null path: "event_ring.json").
long long event_ring_dump_file(const char* path);
int event_ring_dump_json(char* buf, std::size_t size, int count);
