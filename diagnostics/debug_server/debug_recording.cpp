// The debug server's recording state and hooks. Everything runs on the
// emulation thread without locks; hooks on hot paths are a flag test or a
// few stores into fixed rings.
#include "diagnostics/debug_server/debug_recording.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_services.h"
#include "diagnostics/diag_text.h"
#include "diagnostics/wide_capture.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/gpu/gpu.h"

u32 g_debug_current_func_addr = 0;
int g_ram_read_watch_active = 0;

long long g_debug_rec_frame = -1;
u32 g_debug_rec_count = 0, g_debug_rec_overflow = 0;
u32 g_debug_rwatch_lo = 0, g_debug_rwatch_hi = 0;
u32 g_debug_snapshot_addrs[4];
u32 g_debug_snapshot_active[4];
int g_debug_fp_reset_on_load = 0;
CaptureMarkState g_debug_capture{};

namespace {

UnknownDispatchRecord s_unknown_ring[PSX_UNKNOWN_RING];
u64 s_unknown_seq = 0;
DebugUnknownSlot s_unknown_unique[PSX_UNKNOWN_SLOTS];
u32 s_unknown_unique_count = 0;

BiosCallRecord s_bioscall_ring[PSX_BIOSCALL_RING];
u64 s_bioscall_seq = 0;
BiosCallSlot s_bioscall_unique[PSX_BIOSCALL_SLOTS];
u32 s_bioscall_unique_count = 0;

// Counts one physical address: probes (k >> 2) + 2i and (k >> 2) + 2i + 1
// (10 bits) for i = 0..511; a full table leaves the address uncounted.
void unknown_count(u32 phys) {
    for (u32 i = 0; i < PSX_UNKNOWN_SLOTS / 2; ++i)
        for (u32 j = 0; j < 2; ++j) {
            DebugUnknownSlot& slot = s_unknown_unique[((phys >> 2) + 2 * i + j) & (PSX_UNKNOWN_SLOTS - 1)];
            if (slot.phys == phys && phys != 0) {
                ++slot.count;
                return;
            }
            if (slot.phys == 0) {
                slot = {phys, 1};
                ++s_unknown_unique_count;
                return;
            }
        }
}

FrameAccessRecord s_rec_buf[PSX_REC_RECORDS];

FrameRecord* s_frame_history = nullptr;
u64 s_history_count = 0;

struct DispSlot {
    u32 frame;
    u8 valid;
};
DispSlot s_disp_ring[PSX_DISP_RING];

constexpr u64 k_fp_seed = 0x14650FB0739D0383ull;
u64 s_fp[9];
FrameFingerprint s_fp_ring[PSX_FP_RING];
u32 s_fp_head = 0;
u64 s_fp_total = 0;

void fp_reset() {
    std::memset(s_fp, 0, sizeof s_fp);
    s_fp[0] = s_fp[1] = s_fp[4] = s_fp[6] = k_fp_seed;  // wr, pc, mmio, sp
}
struct FpInit {
    FpInit() { fp_reset(); }
} s_fp_init;

void write_empty(DiagText* t) {
    if (t) diag_appendf(t, "[]");
}

}  // namespace

void psx_unknown_dispatch_record(u32 addr, u32 phys, u32 ra, u32 a0, u32 a1) {
    const u64 s = s_unknown_seq++;
    s_unknown_ring[s % PSX_UNKNOWN_RING] = {s, addr, phys, ra, a0, a1, static_cast<u32>(s_frame_count)};
    unknown_count(phys);
}
u64 crash_trace_unknown_seq_get() { return s_unknown_seq; }
void crash_trace_unknown_get(UnknownDispatchRecord* out, u64 seq) {
    if (out) *out = s_unknown_ring[seq % PSX_UNKNOWN_RING];
}
u32 debug_unknown_unique_count() { return s_unknown_unique_count; }
DebugUnknownSlot* debug_unknown_slots() { return s_unknown_unique; }
void debug_unknown_recount() {
    std::memset(s_unknown_unique, 0, sizeof s_unknown_unique);
    s_unknown_unique_count = 0;
    const u64 n = s_unknown_seq < PSX_UNKNOWN_RING ? s_unknown_seq : PSX_UNKNOWN_RING;
    for (u64 q = s_unknown_seq - n; q < s_unknown_seq; ++q) unknown_count(s_unknown_ring[q % PSX_UNKNOWN_RING].phys);
}
u64 crash_trace_dispatch_seq_get() { return 0; }
u32 crash_trace_dispatch_ring_get(u16) { return 0; }

void psx_bioscall_record(u32 table, u32 index, u32 func, u32 a0, u32 a1, u32 a2, u32 a3, u32 ra) {
    const u64 s = s_bioscall_seq++;
    s_bioscall_ring[s % PSX_BIOSCALL_RING] = {s,  table, index, func, a0, a1, a2, a3, ra, g_debug_current_func_addr,
                                  static_cast<u32>(s_frame_count), static_cast<u8>(psx_get_in_exception() ? 1 : 0)};
    u32 h = ((table >> 2) ^ (index * 433u)) % PSX_BIOSCALL_SLOTS;
    for (u32 i = 0; i < PSX_BIOSCALL_SLOTS; ++i, h = (h + 1) % PSX_BIOSCALL_SLOTS) {
        BiosCallSlot& slot = s_bioscall_unique[h];
        if (slot.count && slot.table == table && slot.index == index) {
            ++slot.count;
            return;
        }
        if (slot.count == 0) {
            slot = {table, index, 1};
            ++s_bioscall_unique_count;
            return;
        }
    }
}
u64 debug_bioscall_seq() { return s_bioscall_seq; }
const BiosCallRecord* debug_bioscall_ring() { return s_bioscall_ring; }
const BiosCallSlot* debug_bioscall_slots() { return s_bioscall_unique; }
u32 debug_bioscall_unique_count() { return s_bioscall_unique_count; }

void debug_server_trace_ram_read_watch(u32 phys, u32 value) {
    if (phys < g_debug_rwatch_lo || phys >= g_debug_rwatch_hi || g_debug_rec_frame < 0 ||
        static_cast<long long>(s_frame_count) != g_debug_rec_frame)
        return;
    if (g_debug_rec_count < PSX_REC_RECORDS) {
        FrameAccessRecord& r = s_rec_buf[g_debug_rec_count++];
        r = {};
        r.kind = 4;
        r.addr = phys;
        r.val = value;
        r.cyc = psx_get_cycle_count();
    } else {
        ++g_debug_rec_overflow;
    }
}
const FrameAccessRecord* debug_rec_records() { return s_rec_buf; }
void debug_read_watch_set(u32 lo, u32 hi) {
    g_debug_rwatch_lo = lo;
    g_debug_rwatch_hi = hi;
    g_ram_read_watch_active = hi > lo ? 1 : 0;
}

// Hooks that record nothing yet: their rings have no reader.
void debug_server_wait_if_paused() {}
static DebugMmioObserver s_mmio_observer = nullptr;
static void* s_mmio_observer_user = nullptr;
void debug_server_set_mmio_observer(DebugMmioObserver fn, void* user) {
    s_mmio_observer = fn;
    s_mmio_observer_user = user;
}
void debug_server_trace_mmio_read(u32 phys, u32 value, u32 width) {
    if (s_mmio_observer) s_mmio_observer(phys, value, width, false, s_mmio_observer_user);
}
void debug_server_trace_mmio_write(u32 phys, u32 value, u32 width) {
    if (s_mmio_observer) s_mmio_observer(phys, value, width, true, s_mmio_observer_user);
}
void debug_server_log_thread_event(u32, CPUState*, u32, u32, u32) {}
void debug_server_log_restore_event(u32, u32, u32) {}
void debug_server_trace_dispatch(u32) {}
void debug_server_log_probe(const char*) {}
void debug_server_log_call_entry_fn(u32 addr) { g_psx_last_fn_entry = addr; }

FrameRecord* debug_frame_history() { return s_frame_history; }
u64 debug_history_count() { return s_history_count; }
void debug_frame_history_allocate() {
    if (!s_frame_history) {
        s_frame_history = static_cast<FrameRecord*>(std::calloc(PSX_FRAME_HISTORY, sizeof(FrameRecord)));
    }
    s_history_count = 0;
    std::memset(g_debug_snapshot_addrs, 0, sizeof g_debug_snapshot_addrs);
    std::memset(g_debug_snapshot_active, 0, sizeof g_debug_snapshot_active);
}

void debug_server_record_frame() {
    CPUState* cpu = debug_server_cpu();
    if (!s_frame_history || !cpu) return;
    const u64 counter = s_frame_count;
    FrameRecord& r = s_frame_history[counter % PSX_FRAME_HISTORY];
    std::memset(&r, 0, sizeof r);
    r.frame = static_cast<u32>(counter);
    r.verify = -1;
    std::memcpy(r.gpr, cpu->gpr, sizeof r.gpr);
    r.hi = cpu->hi;
    r.lo = cpu->lo;
    r.sr = cpu->cop0[PSX_COP0_SR];
    r.cause = cpu->cop0[PSX_COP0_CAUSE];
    r.epc = cpu->cop0[PSX_COP0_EPC];
    r.i_stat = i_stat;
    r.i_mask = i_mask;
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    r.disp_x = static_cast<u16>(d.display_x);
    r.disp_y = static_cast<u16>(d.display_y);
    r.disp_w = static_cast<u16>(d.width);
    r.disp_h = static_cast<u16>(d.height);
    r.disp_off = d.disabled ? 1 : 0;
    r.pad = sio_get_pad_buttons();
    r.sio_stat = sio_peek_stat();
    r.sio_ctrl = sio_peek_ctrl();
    r.total_dispatches = counter;
    std::snprintf(r.last_func, sizeof r.last_func, "(no tracking)");
    for (int k = 0; k < 4; ++k) {
        r.snap_addr[k] = g_debug_snapshot_addrs[k];
        if (g_debug_snapshot_active[k] && g_debug_snapshot_addrs[k])
            for (u32 i = 0; i < 128; ++i) r.snap[k][i] = psx_read_byte(g_debug_snapshot_addrs[k] + i);
    }
    if (!g_debug_capture.frozen) {
        DispSlot& slot = s_disp_ring[counter % PSX_DISP_RING];
        slot.frame = static_cast<u32>(counter);
        slot.valid = (!d.disabled && d.width > 0 && d.height > 0) ? 1 : 0;
    }
    s_frame_count = static_cast<u32>(counter + 1);
    s_history_count = counter + 1;
    FrameFingerprint& fp = s_fp_ring[s_fp_head];
    fp.frame = static_cast<u32>(counter + 1);
    std::memcpy(fp.acc, s_fp, sizeof s_fp);
    fp.cyc = psx_get_cycle_count();
    s_fp_head = (s_fp_head + 1) % PSX_FP_RING;
    ++s_fp_total;
}

const FrameFingerprint* debug_fp_ring() { return s_fp_ring; }
u64 debug_fp_total() { return s_fp_total; }
u32 debug_fp_head() { return s_fp_head; }
void debug_server_note_savestate_loaded() {
    if (g_debug_fp_reset_on_load != 1) return;
    g_debug_fp_reset_on_load = 0;
    fp_reset();
    s_fp_head = 0;
    s_fp_total = 0;
}

int debug_display_ring_span(u32* lo, u32* hi) {
    int valid = 0;
    u32 a = 0, b = 0;
    for (const DispSlot& s : s_disp_ring) {
        if (!s.valid) continue;
        if (!valid || s.frame < a) a = s.frame;
        if (!valid || s.frame > b) b = s.frame;
        ++valid;
    }
    if (lo) *lo = a;
    if (hi) *hi = b;
    return valid;
}

void debug_server_capture_mark() {
    if (g_debug_capture.frozen) return;
    g_debug_capture.mark_frame = s_frame_count;
    ++g_debug_capture.mark_count;
    std::snprintf(g_debug_capture.wide_path, sizeof g_debug_capture.wide_path, "capture_mark_%llu_wide.png",
                  static_cast<unsigned long long>(g_debug_capture.mark_frame));
    g_debug_capture.wide_ok = write_wide_png(g_debug_capture.wide_path, nullptr, nullptr) == nullptr ? 1 : 0;
    g_debug_capture.frozen = true;
}
void debug_server_capture_release() { g_debug_capture.frozen = false; }

int ce_profile_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    const int n = std::snprintf(buf, static_cast<std::size_t>(size),
                                "{\"cur_frame\":%u,\"cur_entries\":%u,\"cur_max_kb\":%u,\"trip\":{\"frame\":%u,\"kb\":%u,"
                                "\"base\":\"0x%llX\",\"dealloc\":\"0x%llX\",\"sp\":\"0x%llX\"},\"frames\":[]}",
                                0xFFFFFFFFu, 0u, 0u, 0u, 0u, 0ull, 0ull, 0ull);
    return n < size ? n : size - 1;
}

void debug_server_freeze_dump_wtrace_all_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_wtrace_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_sio_pc_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_thread_trace_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_restore_trace_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_fn_entry_json(DiagText* t, u32) { write_empty(t); }
void debug_server_freeze_dump_dirty_block_json(DiagText* t, u32) {
    write_empty(t);  // nothing fills the dirty-block record yet
}

void debug_server_freeze_dump_frame_history_json(DiagText* t, u32 max) {
    if (!t) return;
    const u64 n = s_history_count;
    if (!s_frame_history || max == 0 || n == 0) {
        diag_appendf(t, "[]");
        return;
    }
    u64 from = n > max ? n - max : 0;
    if (n > PSX_FRAME_HISTORY && n - PSX_FRAME_HISTORY > from) from = n - PSX_FRAME_HISTORY;
    diag_appendf(t, "[");
    bool first = true;
    for (u64 fr = from; fr < n; ++fr) {
        const FrameRecord& r = s_frame_history[fr % PSX_FRAME_HISTORY];
        if (r.frame != static_cast<u32>(fr)) continue;
        char func[80];
        diag_escape(func, sizeof func, r.last_func, 64, true);
        diag_appendf(t,
                     "%s{\"frame\":%u,\"verify\":%d,\"sr\":\"0x%08X\",\"cause\":\"0x%08X\",\"epc\":\"0x%08X\","
                     "\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\",\"pad\":\"0x%04X\",\"sio_stat\":\"0x%04X\","
                     "\"sio_ctrl\":\"0x%04X\",\"dispatch_count\":%u,\"total_dispatches\":%llu,"
                     "\"disp\":{\"x\":%u,\"y\":%u,\"w\":%u,\"h\":%u,\"off\":%u},\"last_func\":\"%s\"}",
                     first ? "" : ",", r.frame, r.verify, r.sr, r.cause, r.epc, r.i_stat, r.i_mask, r.pad, r.sio_stat,
                     r.sio_ctrl, r.dispatch_count, static_cast<unsigned long long>(r.total_dispatches), r.disp_x,
                     r.disp_y, r.disp_w, r.disp_h, r.disp_off, func);
        first = false;
    }
    diag_appendf(t, "]");
}

void debug_recording_read_env() {
    if (const char* v = std::getenv("PSX_RECORD_FRAME"); v && *v) {
        g_debug_rec_frame = std::strtoll(v, nullptr, 0);
        g_debug_rec_count = g_debug_rec_overflow = 0;
    }
    if (const char* v = std::getenv("PSX_READ_WATCH"); v && *v) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", v);
        if (char* comma = std::strchr(text, ',')) {
            *comma = '\0';
            const u32 lo = static_cast<u32>(std::strtoul(text, nullptr, 0));
            const u32 hi = static_cast<u32>(std::strtoul(comma + 1, nullptr, 0));
            if (hi > lo) debug_read_watch_set(lo, hi);
        }
    }
}
