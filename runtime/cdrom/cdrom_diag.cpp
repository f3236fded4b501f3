// CD-ROM diagnostics: the trace ring, command and sector histories, the timing ring with
// its statistics and operation probes, counters, the state snapshot and the last sector.
// Every ring is a preallocated static; recording never allocates and never changes the
// drive's behaviour.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "diagnostics/diag_services.h"
#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_trace_slots = 65536;
constexpr u32 k_history_slots = 8192;
constexpr u32 k_timing_slots = 4096;
constexpr u64 k_one_x_sector = 451584;
}  // namespace

static CdromTraceRecord s_trace[k_trace_slots];
static u64 s_trace_seq = 0;
static CdromCommandRecord s_commands[k_history_slots];
static u64 s_command_seq = 0;
static CdromSectorRecord s_sectors[k_history_slots];
static u64 s_sector_seq = 0;
static CdromTimingRecord s_timing[k_timing_slots];
static u64 s_timing_total = 0;
static i64 s_timing_pending_seq = -1;
static i64 s_timing_irq_seq = -1;
static u64 s_timing_reset_seq = 0, s_timing_reset_cycle = 0, s_timing_stream_starts = 0;
static u64 s_probe_count[CD_PROBE_COUNT], s_probe_cycles[CD_PROBE_COUNT];
CdromCounters g_cd_counters = {};

static i32 pending_left() {
    if (!g_cd.pending.active || g_cd.pending.due <= cd_now()) return 0;
    const u64 d = g_cd.pending.due - cd_now();
    return d > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(d);
}

void cd_trace(u8 kind, i32 value, i32 value2, u8 detail) {
    CdromTraceRecord& r = s_trace[s_trace_seq % k_trace_slots];
    const CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    r.seq = s_trace_seq++;
    r.value = value;
    r.value2 = value2;
    r.func_addr = static_cast<i32>(g_debug_current_func_addr);
    r.store_pc = static_cast<i32>(g_debug_last_store_pc);
    r.frame = static_cast<i32>(psx_sched_frame_counter());
    r.i_stat = static_cast<i32>(i_stat);
    r.kind = kind;
    r.detail = detail;
    r.index_reg = g_cd.index_reg;
    r.stat_reg = g_cd.stat_reg;
    r.irq_enable = g_cd.irq_enable;
    r.irq_flag = g_cd.irq_flag;
    r.param_count = static_cast<u8>(g_cd.param_count);
    r.response_read = static_cast<u8>(g_cd.response_read);
    r.response_count = static_cast<u8>(g_cd.response_count);
    r.slot_unread = cur.size > 0 && cur.pos < cur.size;
    r.request_reg = g_cd.request_reg;
    r.mode_reg = g_cd.mode_reg;
    r.pending_cmd = g_cd.pending.cmd;
    r.pending_active = static_cast<u8>(g_cd.pending.active);
    r.reading = static_cast<u8>(g_cd.reading);
    r.read_cmd = g_cd.read_cmd;
    r.slot_pos = cur.pos;
    r.slot_size = cur.size;
    r.pending_left = pending_left();
    r.read_delay = g_cd.read_delay;
}

void cd_command_history(u8 kind, u8 cmd, const u8* params, i32 count) {
    CdromCommandRecord& r = s_commands[s_command_seq % k_history_slots];
    std::memset(&r, 0, sizeof r);
    r.seq = s_command_seq++;
    r.cycle = cd_now();
    r.frame = static_cast<i32>(psx_sched_frame_counter());
    r.func_addr = static_cast<i32>(g_debug_current_func_addr);
    r.store_pc = static_cast<i32>(g_debug_last_store_pc);
    r.i_stat = static_cast<i32>(i_stat);
    r.kind = kind;
    r.cmd = cmd;
    r.param_count = static_cast<u8>(count < 0 ? 0 : (count > 16 ? 16 : count));
    if (params) std::memcpy(r.params, params, r.param_count);
    r.stat_reg = g_cd.stat_reg;
    r.request_reg = g_cd.request_reg;
    r.irq_enable = g_cd.irq_enable;
    r.irq_flag = g_cd.irq_flag;
    r.mode_reg = g_cd.mode_reg;
    r.seek_min = g_cd.seek_min;
    r.seek_sec = g_cd.seek_sec;
    r.seek_sect = g_cd.seek_sect;
    r.read_min = static_cast<u8>(g_cd.read_min);
    r.read_sec = static_cast<u8>(g_cd.read_sec);
    r.read_sect = static_cast<u8>(g_cd.read_sect);
    r.read_cmd = g_cd.read_cmd;
    r.reading = g_cd.reading ? 1 : 0;
    r.pending_cmd = g_cd.pending.cmd;
    r.pending_active = g_cd.pending.active ? 1 : 0;
    r.queued_cmd = g_cd.queued.cmd;
    r.queued = g_cd.queued.queued ? 1 : 0;
    const i32 n = g_cd.response_count < 0 ? 0 : (g_cd.response_count > 16 ? 16 : g_cd.response_count);
    r.response_count = static_cast<u8>(n);
    std::memcpy(r.response, g_cd.response_fifo, static_cast<size_t>(n));
}

void cd_sector_history(i32 lba, i32 size, bool delivered, bool decoded, const u8* bytes) {
    CdromSectorRecord& r = s_sectors[s_sector_seq % k_history_slots];
    r.seq = s_sector_seq++;
    r.lba = lba;
    r.size = delivered ? size : 2048;
    r.frame = static_cast<i32>(psx_sched_frame_counter());
    r.mode_reg = g_cd.mode_reg;
    r.have_raw = g_cd.last_sector_have_raw;
    r.raw_mode = g_cd.last_sector_raw_mode;
    r.file = g_cd.last_xa_file;
    r.channel = g_cd.last_xa_channel;
    r.submode = g_cd.last_xa_submode;
    r.coding = g_cd.last_xa_coding;
    r.delivered = delivered;
    r.decoded = decoded;
    r.withheld = !delivered;
    r.captured = 128;
    std::memcpy(r.bytes, bytes, 128);
}

void cd_diag_reset_logs() {
    cdrom_debug_clear_trace();
    cdrom_debug_clear_command_history();
    cdrom_debug_clear_sector_history();
    s_timing_pending_seq = s_timing_irq_seq = -1;
}

u64 cdrom_debug_get_trace(const CdromTraceRecord** out) {
    if (out) *out = s_trace;
    return s_trace_seq;
}
void cdrom_debug_clear_trace() {
    // Only the records written since the last clear: the rest were never
    // touched, and clearing them would fault in the whole ring at start-up.
    const u64 used = s_trace_seq < std::size(s_trace) ? s_trace_seq : std::size(s_trace);
    std::memset(s_trace, 0, used * sizeof s_trace[0]);
    s_trace_seq = 0;
}
u64 cdrom_debug_get_command_history(const CdromCommandRecord** out) {
    if (out) *out = s_commands;
    return s_command_seq;
}
void cdrom_debug_clear_command_history() {
    const u64 used = s_command_seq < std::size(s_commands) ? s_command_seq : std::size(s_commands);
    std::memset(s_commands, 0, used * sizeof s_commands[0]);
    s_command_seq = 0;
}
u64 cdrom_debug_get_sector_history(const CdromSectorRecord** out) {
    if (out) *out = s_sectors;
    return s_sector_seq;
}
void cdrom_debug_clear_sector_history() {
    const u64 used = s_sector_seq < std::size(s_sectors) ? s_sector_seq : std::size(s_sectors);
    std::memset(s_sectors, 0, used * sizeof s_sectors[0]);
    s_sector_seq = 0;
}

u64 cdrom_get_dataready_fires() { return g_cd_counters.dataready_fires; }

// --- Timing ring ------------------------------------------------------------------------------

static CdromTimingRecord* timing_at(i64 seq) {
    if (seq < 0) return nullptr;
    CdromTimingRecord& r = s_timing[static_cast<u64>(seq) % k_timing_slots];
    return r.seq == static_cast<u64>(seq) ? &r : nullptr;
}

i64 cd_timing_open(i32 lba) {
    CdromTimingRecord& r = s_timing[s_timing_total % k_timing_slots];
    std::memset(&r, 0, sizeof r);
    r.seq = s_timing_total++;
    r.due = g_cd.timing_next_due ? g_cd.timing_next_due : cd_now();
    r.delivery = cd_now();
    r.frame = static_cast<i32>(psx_sched_frame_counter());
    r.lba = lba;
    return static_cast<i64>(r.seq);
}

void cd_timing_flag(i64 seq, u8 flags) {
    if (CdromTimingRecord* r = timing_at(seq)) r->flags |= flags;
}

void cd_timing_mark_armed(i64 seq) {
    if (CdromTimingRecord* r = timing_at(seq)) {
        r->flags |= 0x11;
        r->armed = cd_now();
    }
    s_timing_irq_seq = seq;
}

void cd_timing_pend(i64 seq) {
    cd_timing_flag(seq, 0x05);
    s_timing_pending_seq = seq;
}
void cd_timing_pended_lost() { cd_timing_flag(s_timing_pending_seq, 0x08); }
void cd_timing_pended_armed() {
    if (CdromTimingRecord* r = timing_at(s_timing_pending_seq)) {
        r->flags |= 0x10;
        r->armed = cd_now();
    }
    s_timing_irq_seq = s_timing_pending_seq;
    s_timing_pending_seq = -1;
}
void cd_timing_clear_pended() { s_timing_pending_seq = -1; }

void cd_timing_mark_exposed() {
    if (g_cd.irq_flag != 1) return;
    CdromTimingRecord* r = timing_at(s_timing_irq_seq);
    if (!r || (r->flags & 0x20)) return;
    r->flags |= 0x20;
    r->exposed = cd_now();
}

void cd_probe_add(CdProbe probe, i64 cycles) {
    ++s_probe_count[probe];
    s_probe_cycles[probe] += static_cast<u64>(cycles < 0 ? 0 : cycles);
    if (probe == CD_PROBE_READ_START) ++s_timing_stream_starts;
}

void cdrom_timing_reset() {
    s_timing_reset_seq = s_timing_total;
    s_timing_stream_starts = 0;
    s_timing_reset_cycle = cd_now();
    for (int i = 0; i < CD_PROBE_COUNT; ++i) s_probe_count[i] = s_probe_cycles[i] = 0;
}

u64 cdrom_timing_total() { return s_timing_total; }

int cdrom_timing_record(u64 n, CdromTimingRecord* out) {
    if (n == ~0ull || n >= s_timing_total || s_timing_total - n > k_timing_slots || !out) return 0;
    const CdromTimingRecord& r = s_timing[n % k_timing_slots];
    if (r.seq != n) return 0;
    *out = r;
    return 1;
}

void cdrom_timing_stats_json(char* buffer, int size) {
    if (!buffer || size < 1) return;
    const u64 records = s_timing_total - s_timing_reset_seq;
    const u64 dropped = records >= k_timing_slots ? records - k_timing_slots : 0;
    u64 first = s_timing_reset_seq;
    if (records > k_timing_slots) first = s_timing_total - k_timing_slots;
    u64 data = 0, exact = 0, early = 0, late = 0, late_sum = 0, late_max = 0, bins[5] = {};
    u64 armed = 0, arm_sum = 0, arm_max = 0, exposed = 0, exp_sum = 0, exp_max = 0, over = 0;
    u64 pended = 0, lost = 0, refills = 0, earliest_due = ~0ull, latest_delivery = 0;
    for (u64 n = first; n < s_timing_total; ++n) {
        const CdromTimingRecord& r = s_timing[n % k_timing_slots];
        if (r.seq != n || !(r.flags & 0x01)) continue;
        ++data;
        if (r.delivery == r.due) ++exact;
        else if (r.delivery < r.due) ++early;
        else {
            const u64 l = r.delivery - r.due;
            ++late;
            late_sum += l;
            if (l > late_max) late_max = l;
        }
        const u64 l = r.delivery > r.due ? r.delivery - r.due : 0;
        ++bins[l == 0 ? 0 : l <= 64 ? 1 : l <= 1024 ? 2 : l <= 5000 ? 3 : 4];
        if (r.flags & 0x10) {
            const u64 d = r.armed - r.delivery;
            ++armed;
            arm_sum += d;
            if (d > arm_max) arm_max = d;
        }
        if (r.flags & 0x20) {
            const u64 d = r.exposed - r.delivery;
            ++exposed;
            exp_sum += d;
            if (d > exp_max) exp_max = d;
            if (d > k_one_x_sector) ++over;
        }
        if (r.flags & 0x04) ++pended;
        if (r.flags & 0x08) ++lost;
        if (r.flags & 0x02) ++refills;
        if (r.due < earliest_due) earliest_due = r.due;
        if (r.delivery > latest_delivery) latest_delivery = r.delivery;
    }
    const u64 span = data && latest_delivery > earliest_due ? latest_delivery - earliest_due : 0;
    u64 upper = 0;
    for (int i = 0; i < CD_PROBE_COUNT; ++i) upper += s_probe_cycles[i];
    using ull = unsigned long long;
    std::snprintf(
        buffer, static_cast<size_t>(size),
        "\"stream_starts\":%llu,\"records\":%llu,\"dropped\":%llu,\"data_sectors\":%llu,\"schedule_exact\":%llu,"
        "\"schedule_early\":%llu,\"schedule_late\":%llu,\"late_cycles_avg\":%llu,\"late_cycles_max\":%llu,"
        "\"late_bins\":[%llu,%llu,%llu,%llu,%llu],\"irq_armed\":%llu,\"arm_delay_avg\":%llu,\"arm_delay_max\":%llu,"
        "\"intc_exposed\":%llu,\"exposure_delay_avg\":%llu,\"exposure_delay_max\":%llu,\"exposure_over_1x_sector\":%llu,"
        "\"pended\":%llu,\"lost\":%llu,\"dma_refills\":%llu,\"data_span_cycles\":%llu,\"window_cycles\":%llu,"
        "\"read_start_count\":%llu,\"read_start_cycles\":%llu,\"pause_count\":%llu,\"pause_cycles\":%llu,"
        "\"seek_count\":%llu,\"seek_cycles\":%llu,\"motor_count\":%llu,\"motor_cycles\":%llu,\"stop_count\":%llu,"
        "\"stop_cycles\":%llu,\"latency_upper_cycles\":%llu",
        (ull)s_timing_stream_starts, (ull)records, (ull)dropped, (ull)data, (ull)exact, (ull)early, (ull)late,
        (ull)(late ? late_sum / late : 0), (ull)late_max, (ull)bins[0], (ull)bins[1], (ull)bins[2], (ull)bins[3],
        (ull)bins[4], (ull)armed, (ull)(armed ? arm_sum / armed : 0), (ull)arm_max, (ull)exposed,
        (ull)(exposed ? exp_sum / exposed : 0), (ull)exp_max, (ull)over, (ull)pended, (ull)lost, (ull)refills,
        (ull)span, (ull)(cd_now() - s_timing_reset_cycle), (ull)s_probe_count[CD_PROBE_READ_START],
        (ull)s_probe_cycles[CD_PROBE_READ_START], (ull)s_probe_count[CD_PROBE_PAUSE], (ull)s_probe_cycles[CD_PROBE_PAUSE],
        (ull)s_probe_count[CD_PROBE_SEEK], (ull)s_probe_cycles[CD_PROBE_SEEK], (ull)s_probe_count[CD_PROBE_MOTOR],
        (ull)s_probe_cycles[CD_PROBE_MOTOR], (ull)s_probe_count[CD_PROBE_STOP], (ull)s_probe_cycles[CD_PROBE_STOP],
        (ull)upper);
}

// --- State snapshot, last sector, log line ------------------------------------------------------

void cdrom_debug_snapshot(CdromDebugSnapshot* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    const CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    out->trace_seq = s_trace_seq;
    out->index_reg = g_cd.index_reg;
    out->stat_reg = g_cd.stat_reg;
    out->request_reg = g_cd.request_reg;
    out->irq_enable = g_cd.irq_enable;
    out->irq_flag = g_cd.irq_flag;
    out->mode_reg = g_cd.mode_reg;
    out->seek_min = g_cd.seek_min;
    out->seek_sec = g_cd.seek_sec;
    out->seek_sect = g_cd.seek_sect;
    out->pending_cmd = g_cd.pending.cmd;
    out->queued_cmd = g_cd.queued.cmd;
    out->queued = static_cast<u8>(g_cd.queued.queued);
    out->queued_length = static_cast<u8>(g_cd.queued.length);
    out->has_disc = cdrom_has_disc();
    out->param_count = g_cd.param_count;
    out->response_read = g_cd.response_read;
    out->response_count = g_cd.response_count;
    out->slot_pos = cur.pos;
    out->slot_unread = cur.size > 0 && cur.pos < cur.size;
    out->slot_size = cur.size;
    out->reading = g_cd.reading;
    out->read_min = g_cd.read_min;
    out->read_sec = g_cd.read_sec;
    out->read_sect = g_cd.read_sect;
    out->read_cmd = g_cd.read_cmd;
    out->filter_file = g_cd.filter_file;
    out->filter_channel = g_cd.filter_channel;
    out->cd_muted = g_cd.cd_muted;
    out->read_delay = g_cd.read_delay;
    const u64 now = cd_now();
    const u64 pd = g_cd.irq_present_due > now ? g_cd.irq_present_due - now : 0;
    out->present_left = pd > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(pd);
    out->pending_active = g_cd.pending.active;
    out->pending_left = pending_left();
    out->pending_marker = g_cd.pending.marker;
    out->speed_divisor = g_disc_speed_divisor;
    out->i_stat = static_cast<i32>(i_stat);
    out->last_sector_lba = g_cd.last_sector_lba;
    out->last_sector_size = g_cd.last_sector_size;
    out->last_sector_frame = g_cd.last_sector_frame;
    out->last_sector_mode = g_cd.last_sector_mode;
    out->last_sector_have_raw = g_cd.last_sector_have_raw;
    out->int1_pended = g_cd_counters.int1_pended;
    out->int1_lost = g_cd_counters.int1_lost;
    out->ring_starved = g_cd_counters.ring_starved;
    out->ring_dropped = g_cd_counters.ring_dropped;
    out->dataready_fires = g_cd_counters.dataready_fires;
}

int cdrom_debug_copy_last_sector(int position, int length, u8* destination, CdromLastSectorInfo* info) {
    if (info) {
        std::memset(info, 0, sizeof *info);
        const CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
        info->slot_unread = cur.size > 0 && cur.pos < cur.size;
        info->slot_pos = cur.pos;
        info->slot_size = cur.size;
        info->lba = g_cd.last_sector_lba;
        info->size = g_cd.last_sector_size;
        info->frame = g_cd.last_sector_frame;
        info->mode = g_cd.last_sector_mode;
        info->have_raw = g_cd.last_sector_have_raw;
    }
    const i32 size = g_cd.last_sector_size;
    if (!destination || size <= 0 || position < 0 || position >= size || length <= 0) return 0;
    const int n = length < size - position ? length : size - position;
    std::memcpy(destination, g_cd.last_sector_buffer + position, static_cast<size_t>(n));
    return n;
}

void cd_bisect_read_start(i32 delay, i32 lba) {
    static const bool on = host_env_on_if_set("PSX_RB_CD_BISECT");
    if (!on) return;
    const u64 now = cd_now();
    const u64 pd = g_cd.irq_present_due > now ? g_cd.irq_present_due - now : 0;
    std::fprintf(stderr,
                 "corvane: rb cd-bisect ReadN-arm cyc=%llu csv=%u rd0=%d mode=%02x div=%d cmd=%02x lba=%d "
                 "seek=%02d:%02d:%02d irq_f=%02x present_d=%d\n",
                 static_cast<unsigned long long>(now), 0u, delay, g_cd.mode_reg, g_disc_speed_divisor, g_cd.read_cmd,
                 lba, g_cd.read_min, g_cd.read_sec, g_cd.read_sect, g_cd.irq_flag,
                 static_cast<int>(pd > 0x7FFFFFFFu ? 0x7FFFFFFFu : pd));
    std::fflush(stderr);
}
