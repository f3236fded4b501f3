// CD-ROM diagnostics: a fixed trace ring of register accesses and controller events, and
// counters of data-ready responses, pended and lost INT1s, ring starvation and drops.
#include <cstring>

#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"

namespace {
constexpr u32 k_trace_slots = 65536;
}

static CdromTraceRecord s_trace[k_trace_slots];
static u64 s_trace_seq = 0;
CdromCounters g_cd_counters = {};

void cd_trace(u8 kind, i32 value, i32 value2, u8 detail) {
    CdromTraceRecord& r = s_trace[s_trace_seq % k_trace_slots];
    r.seq = s_trace_seq++;
    r.value = value;
    r.value2 = value2;
    r.cycle = cd_now();
    r.kind = kind;
    r.detail = detail;
    r.stat_reg = g_cd.stat_reg;
    r.irq_flag = g_cd.irq_flag;
    r.irq_enable = g_cd.irq_enable;
    r.request_reg = g_cd.request_reg;
    r.mode_reg = g_cd.mode_reg;
    r.reading = static_cast<u8>(g_cd.reading);
}

void cd_diag_reset_logs() { cdrom_debug_clear_trace(); }

u64 cdrom_debug_get_trace(const CdromTraceRecord** out) {
    if (out) *out = s_trace;
    return s_trace_seq;
}

void cdrom_debug_clear_trace() {
    std::memset(s_trace, 0, sizeof s_trace);
    s_trace_seq = 0;
}

u64 cdrom_get_dataready_fires() { return g_cd_counters.dataready_fires; }
