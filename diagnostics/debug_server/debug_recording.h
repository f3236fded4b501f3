// State the debug server owns and its commands, the crash report and the
// freeze dumps read: the unknown-dispatch and BIOS-call recorders, the read
// watch, the frame recorder with its history, snapshot slots, display ring
// and fingerprint ring, the capture mark and the cycle-exact profile.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

constexpr u32 PSX_UNKNOWN_RING = 65536;
struct UnknownDispatchRecord {
    u64 seq;
    u32 addr, phys, ra, a0, a1, frame;
};
u64 crash_trace_unknown_seq_get();
void crash_trace_unknown_get(UnknownDispatchRecord* out, u64 seq);
u32 debug_unknown_unique_count();
// The count table of unknown-dispatch addresses (1,024 slots, phys 0 =
// empty) and its rebuild from the ring's current records.
constexpr u32 PSX_UNKNOWN_SLOTS = 1024;
struct DebugUnknownSlot {
    u32 phys;
    u64 count;
};
DebugUnknownSlot* debug_unknown_slots();
void debug_unknown_recount();

// Kernel calls through the A0/B0/C0 vectors: a ring of 65,536 and a count
// table of 2,048 (count 0 = empty).
constexpr u32 PSX_BIOSCALL_RING = 65536, PSX_BIOSCALL_SLOTS = 2048;
struct BiosCallRecord {
    u64 seq;
    u32 table, index, func, a0, a1, a2, a3, ra, current_func, frame;
    u8 in_exc;
};
struct BiosCallSlot {
    u32 table, index;
    u64 count;
};
void psx_bioscall_record(u32 table, u32 index, u32 func, u32 a0, u32 a1, u32 a2, u32 a3, u32 ra);
u64 debug_bioscall_seq();
const BiosCallRecord* debug_bioscall_ring();
const BiosCallSlot* debug_bioscall_slots();
u32 debug_bioscall_unique_count();

// Frame-access recording (read watch).
constexpr u32 PSX_REC_RECORDS = 400000;
struct FrameAccessRecord {
    u8 kind;  // 0 ramw, 1 spw, 2 mmiow, 3 mmior, 4 ramr
    u32 addr, val, pc, ra;
    u64 cyc;
};
extern long long g_debug_rec_frame;
extern u32 g_debug_rec_count, g_debug_rec_overflow;
extern u32 g_debug_rwatch_lo, g_debug_rwatch_hi;
const FrameAccessRecord* debug_rec_records();
void debug_read_watch_set(u32 lo, u32 hi);

// Frame history.
constexpr u32 PSX_FRAME_HISTORY = 36000;
struct FrameRecord {
    u32 frame;
    i32 verify, diff_count;
    u32 gpr[32];
    u32 hi, lo, sr, cause, epc, i_stat, i_mask;
    u16 disp_x, disp_y, disp_w, disp_h;
    u8 disp_off;
    u16 pad, sio_stat, sio_ctrl;
    u32 dispatch_count;
    u64 total_dispatches;
    u8 reserved[32];
    char last_func[32];
    u32 snap_addr[4];
    u8 snap[4][128];
};
FrameRecord* debug_frame_history();  // null until the server starts
u64 debug_history_count();
void debug_frame_history_allocate();
void debug_server_record_frame();
extern u32 g_debug_snapshot_addrs[4];
extern u32 g_debug_snapshot_active[4];

// Fingerprint ring.
constexpr u32 PSX_FP_RING = 32768;
struct FrameFingerprint {
    u32 frame;
    u64 acc[9];  // wr, pc, wc, ws, mmio, mc, sp, sc, qc
    u64 cyc;
};
const FrameFingerprint* debug_fp_ring();
u64 debug_fp_total();
u32 debug_fp_head();
extern int g_debug_fp_reset_on_load;
void debug_server_note_savestate_loaded();

// Display ring (frame and valid flag per slot).
constexpr u32 PSX_DISP_RING = 64;
// [smallest, largest] frame among valid slots; 0 when none; returns count valid.
int debug_display_ring_span(u32* lo, u32* hi);

// Capture mark.
struct CaptureMarkState {
    bool frozen;
    u64 mark_frame, mark_count;
    char wide_path[512];
    int wide_ok;
};
extern CaptureMarkState g_debug_capture;
void debug_server_capture_mark();
void debug_server_capture_release();

// The empty cycle-exact profile; returns its length.
int ce_profile_json(char* buf, int size);

// Freeze-dump sections: each appends one JSON array to the dump's text
// (nothing for a null text). The dump is built in memory, without stdio,
// because a fault handler writes one too.
struct DiagText;
void debug_server_freeze_dump_wtrace_all_json(DiagText* t, u32 max);
void debug_server_freeze_dump_wtrace_json(DiagText* t, u32 max);
void debug_server_freeze_dump_frame_history_json(DiagText* t, u32 max);
void debug_server_freeze_dump_sio_pc_json(DiagText* t, u32 max);
void debug_server_freeze_dump_thread_trace_json(DiagText* t, u32 max);
void debug_server_freeze_dump_restore_trace_json(DiagText* t, u32 max);
void debug_server_freeze_dump_fn_entry_json(DiagText* t, u32 max);
void debug_server_freeze_dump_dirty_block_json(DiagText* t, u32 max);

// An observer of every MMIO access the dispatch reports (tests watch the
// guest's device traffic through it; null: none).
using DebugMmioObserver = void (*)(u32 phys, u32 value, u32 width, bool write, void* user);
void debug_server_set_mmio_observer(DebugMmioObserver fn, void* user);

// Environment presets the server's start reads (PSX_RECORD_FRAME, PSX_READ_WATCH).
void debug_recording_read_env();
