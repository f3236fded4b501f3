#include "diagnostics/trace_rings.h"

#include <cstdio>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"

namespace {

u32 host_frame() { return static_cast<u32>(g_vblank_raise_count); }
u64 host_cycle() { return psx_get_cycle_count(); }

// Parity trace.
u32 s_watched_tcb = 0, s_trigger = 0;
i32 s_epc_off = 136, s_state_off = 0;
int s_watch_count = 0;
u32 s_watch[PSX_PARITY_WATCH_MAX];
u32 s_wpc[PSX_PARITY_WATCH_MAX], s_wframe[PSX_PARITY_WATCH_MAX], s_wtcb[PSX_PARITY_WATCH_MAX];
u64 s_wcycle[PSX_PARITY_WATCH_MAX];
bool s_parity_armed = false, s_parity_frozen = false;
u64 s_parity_seq = 0, s_parity_rseq = 0;
u32 s_last_current_tcb = 0;
ParityTraceRecord s_parity_ring[PSX_PARITY_RING];
ParityTraceRecord s_parity_rring[PSX_PARITY_RING];

void clear_write_history() {
    std::memset(s_wpc, 0, sizeof s_wpc);
    std::memset(s_wcycle, 0, sizeof s_wcycle);
    std::memset(s_wframe, 0, sizeof s_wframe);
    std::memset(s_wtcb, 0, sizeof s_wtcb);
}

bool overlaps(u32 word, u32 addr, u32 len) {
    const u64 w = word & 0x1FFFFFFFu, a = addr & 0x1FFFFFFFu;
    return a < w + 4 && w < a + (len ? len : 1);
}

// Device trace.
bool s_dev_armed = false;
u64 s_dev_seq = 0;
DeviceTraceRecord s_dev_ring[PSX_DEVICE_RING];

// Event ring.
u64 s_ev_seq = 0;
EventRingRecord s_ev_ring[PSX_EVENT_RING];

const char* event_kind_str(u16 k) {
    static const char* const k_names[] = {"NONE", "IRQ_DELIVER", "IRQ_GATE", "ISTAT_RAISE", "ISTAT_CHANGE", "DMA_KICK",
                                          "DMA_DONE", "MODE", "DMA_SCHED", "ENQ", "DEQ"};
    return k < 11 ? k_names[k] : "NONE";
}
const char* event_mode_str(u8 m) { return m == 1 ? "STATIC" : m == 2 ? "NATIVE_OVERLAY" : m == 3 ? "INTERP" : "UNKNOWN"; }

int format_event(char* out, std::size_t size, const EventRingRecord& r) {
    return std::snprintf(out, size,
                         "{\"seq\":%llu,\"cycle\":%llu,\"kind\":\"%s\",\"mode\":\"%s\",\"pc\":\"0x%08X\",\"func\":\"0x%08X\","
                         "\"ovl\":\"0x%08X\",\"istat\":\"0x%08X\",\"imask\":\"0x%08X\",\"detail\":%u,\"aux\":\"0x%08X\"}",
                         static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle),
                         event_kind_str(r.kind), event_mode_str(r.mode), r.pc, r.func, r.ovl, r.istat, r.imask,
                         static_cast<unsigned>(r.detail), r.aux);
}

template <typename R>
u32 newest(const R* ring, u32 ring_size, u64 total, R* out, u32 count) {
    if (!out || count == 0) return 0;
    u64 n = count;
    if (n > total) n = total;
    if (n > ring_size) n = ring_size;
    for (u64 i = 0; i < n; ++i) out[i] = ring[(total - n + i) % ring_size];
    return static_cast<u32>(n);
}

}  // namespace

void parity_trace_config(u32 watched_tcb, u32 trigger, i32 epc_off, i32 state_off, const u32* watch, int count) {
    s_watched_tcb = watched_tcb;
    s_trigger = trigger;
    s_epc_off = epc_off;
    s_state_off = state_off;
    if (count < 0) count = 0;
    if (count > PSX_PARITY_WATCH_MAX) count = PSX_PARITY_WATCH_MAX;
    s_watch_count = count;
    for (int i = 0; i < PSX_PARITY_WATCH_MAX; ++i) s_watch[i] = (watch && i < count) ? watch[i] : 0;
    clear_write_history();
    s_parity_rseq = 0;
}
void parity_trace_arm(int on) { s_parity_armed = on != 0; }
void parity_trace_reset() {
    s_parity_seq = 0;
    s_parity_frozen = false;
    std::memset(s_parity_ring, 0, sizeof s_parity_ring);
    std::memset(s_parity_rring, 0, sizeof s_parity_rring);
    s_parity_rseq = 0;
    clear_write_history();
    s_last_current_tcb = 0;
}
int parity_trace_is_armed() { return s_parity_armed ? 1 : 0; }
int parity_trace_is_frozen() { return s_parity_frozen ? 1 : 0; }
u64 parity_trace_total() { return s_parity_seq; }
const char* parity_kind_str(u32 kind) {
    static const char* const k_names[] = {"dispatch", "changethread", "rfe", "yield", "save", "restore", "trigger"};
    return kind < 7 ? k_names[kind] : "?";
}

void parity_trace_record(u32 kind, u32 pc, u32 ra, u32 sp, u32 target, ParityWordReader reader, void* ctx) {
    if (!reader || !s_parity_armed || s_parity_frozen) return;
    const u32 pcb = reader(0x108, ctx);
    const u32 cur = pcb ? reader(pcb, ctx) : 0;
    s_last_current_tcb = cur;
    if (s_watched_tcb && s_watched_tcb != cur) return;
    ParityTraceRecord& r = s_parity_ring[s_parity_seq % PSX_PARITY_RING];
    r.seq = s_parity_seq;
    r.frame = host_frame();
    r.kind = kind;
    r.cycle = host_cycle();
    r.cur_tcb = cur;
    r.pc = pc;
    r.ra = ra;
    r.sp = sp;
    r.epc = s_watched_tcb ? reader(s_watched_tcb + static_cast<u32>(s_epc_off), ctx) : 0;
    r.state = s_watched_tcb ? reader(s_watched_tcb + static_cast<u32>(s_state_off), ctx) : 0;
    r.target = target;
    for (int i = 0; i < PSX_PARITY_WATCH_MAX; ++i)
        r.w[i] = (i < s_watch_count && s_watch[i]) ? reader(s_watch[i], ctx) : 0;
    std::memcpy(r.wwpc, s_wpc, sizeof r.wwpc);
    std::memcpy(r.wwcy, s_wcycle, sizeof r.wwcy);
    std::memcpy(r.wwf, s_wframe, sizeof r.wwf);
    std::memcpy(r.wwt, s_wtcb, sizeof r.wwt);
    ++s_parity_seq;
    if (s_trigger && s_trigger == target) {
        r.kind = 6;
        s_parity_frozen = true;
    }
}

void parity_trace_note_write(u32 addr, u32 len, u32 pc) {
    if (!s_parity_armed || s_parity_frozen) return;
    for (int i = 0; i < s_watch_count && i < PSX_PARITY_WATCH_MAX; ++i) {
        if (!s_watch[i] || !overlaps(s_watch[i], addr, len)) continue;
        s_wpc[i] = pc;
        s_wcycle[i] = host_cycle();
        s_wframe[i] = host_frame();
        s_wtcb[i] = s_last_current_tcb;
    }
}

void parity_trace_note_read(u32 addr, u32 pc, u32 value) {
    if (!s_parity_armed || s_parity_frozen) return;
    for (int i = 0; i < s_watch_count && i < PSX_PARITY_WATCH_MAX; ++i) {
        if (!s_watch[i] || !overlaps(s_watch[i], addr, 4)) continue;
        ParityTraceRecord& r = s_parity_rring[s_parity_rseq % PSX_PARITY_RING];
        std::memset(&r, 0, sizeof r);
        r.seq = s_parity_rseq;
        r.frame = host_frame();
        r.cycle = host_cycle();
        r.pc = value;
        r.epc = addr;
        r.target = pc;
        r.w[i] = value;
        r.wwpc[i] = s_wpc[i];
        r.wwcy[i] = s_wcycle[i];
        r.wwf[i] = s_wframe[i];
        r.wwt[i] = s_wtcb[i];
        ++s_parity_rseq;
        return;
    }
}

u32 parity_trace_get(ParityTraceRecord* out, u32 count) {
    return newest(s_parity_ring, PSX_PARITY_RING, s_parity_seq, out, count);
}
u64 parity_trace_reads_total() { return s_parity_rseq; }
u32 parity_trace_reads_get(ParityTraceRecord* out, u32 count) {
    return newest(s_parity_rring, PSX_PARITY_RING, s_parity_rseq, out, count);
}

void device_trace_arm(int on) { s_dev_armed = on != 0; }
int device_trace_is_armed() { return s_dev_armed ? 1 : 0; }
u64 device_trace_total() { return s_dev_seq; }
void device_trace_reset() {
    s_dev_seq = 0;
    std::memset(s_dev_ring, 0, sizeof s_dev_ring);
}
const char* device_source_str(u32 source) {
    static const char* const k_names[] = {"vblank", "gpu",    "cdrom", "dma",  "timer0", "timer1",
                                          "timer2", "sio0",   "sio1",  "spu",  "pio"};
    return source < 11 ? k_names[source] : "?";
}
void device_trace_note(int source, int detail) {
    if (!s_dev_armed) return;
    DeviceTraceRecord& r = s_dev_ring[s_dev_seq % PSX_DEVICE_RING];
    r.seq = s_dev_seq;
    r.cycle = host_cycle();
    r.frame = host_frame();
    r.source = static_cast<u32>(source);
    r.detail = static_cast<u32>(detail);
    ++s_dev_seq;
}
u32 device_trace_get(DeviceTraceRecord* out, u32 count) {
    return newest(s_dev_ring, PSX_DEVICE_RING, s_dev_seq, out, count);
}

void event_ring_record(u16 kind, u8 detail) { event_ring_record_aux(kind, detail, 0); }
void event_ring_record_aux(u16 kind, u8 detail, u32 aux) {
    EventRingRecord& r = s_ev_ring[s_ev_seq % PSX_EVENT_RING];
    r.seq = s_ev_seq++;
    r.cycle = host_cycle();
    r.pc = g_debug_last_store_pc;
    r.func = g_debug_current_func_addr;
    r.ovl = 0;  // no native overlay code runs yet
    r.istat = i_stat;
    r.imask = i_mask;
    r.aux = aux;
    r.kind = kind;
    r.detail = detail;
    r.mode = dirty_ram_interp_is_active() ? 3 : 1;
}
void event_ring_clear() {
    s_ev_seq = 0;
    std::memset(s_ev_ring, 0, sizeof s_ev_ring);
}
u64 event_ring_total() { return s_ev_seq; }

long long event_ring_dump_file(const char* path) {
    std::FILE* f = std::fopen(path ? path : "event_ring.json", "w");
    if (!f) return -1;
    const u64 n = s_ev_seq < PSX_EVENT_RING ? s_ev_seq : PSX_EVENT_RING;
    std::fputs("[", f);
    char line[512];
    for (u64 i = 0; i < n; ++i) {
        format_event(line, sizeof line, s_ev_ring[(s_ev_seq - n + i) % PSX_EVENT_RING]);
        std::fprintf(f, "%s%s", i ? ",\n" : "", line);
    }
    std::fputs("]\n", f);
    // A write that failed (a full disc, an I/O error) is reported, not counted as written.
    const bool ok = !std::ferror(f) && std::fflush(f) == 0;
    if (std::fclose(f) != 0 || !ok) return -1;
    return static_cast<long long>(n);
}

int event_ring_dump_json(char* buf, std::size_t size, int count) {
    if (!buf || size == 0) return 0;
    if (count <= 0) count = 256;
    u64 n = static_cast<u64>(count);
    if (n > s_ev_seq) n = s_ev_seq;
    if (n > PSX_EVENT_RING) n = PSX_EVENT_RING;
    std::size_t len = 0;
    auto put = [&](const char* text) {
        const std::size_t l = std::strlen(text);
        if (len + l < size) {
            std::memcpy(buf + len, text, l);
            len += l;
        }
        buf[len] = '\0';
    };
    char head[64];
    std::snprintf(head, sizeof head, "{\"total\":%llu,\"events\":[", static_cast<unsigned long long>(s_ev_seq));
    put(head);
    char line[512];
    bool first = true;
    for (u64 i = 0; i < n && size > 600 && len < size - 600; ++i) {
        format_event(line, sizeof line, s_ev_ring[(s_ev_seq - n + i) % PSX_EVENT_RING]);
        if (!first) put(",");
        put(line);
        first = false;
    }
    put("]}");
    return static_cast<int>(len);
}
