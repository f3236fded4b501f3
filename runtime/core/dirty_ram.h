// Dispatch of guest addresses that no compiled BIOS code serves: compiled
// game code after its text check, overlays, mod hooks, the interpreter.
// Also the span runner that re-runs a stretch of guest code, the precise
// slices that interpret compiled blocks near device events, and the
// diagnostics of interpreted entries and interpreted/compiled crossings.
#pragma once
#include "runtime/core/cpu_state.h"
#include "runtime/core/interp_calls.h"

extern int g_dirty_interp_active;
extern int g_exec_phase;          // 1 interpreter, 2 overlay, 3 compiled, 4 other

// Exec phases.
enum : int { PSX_PHASE_INTERP = 1, PSX_PHASE_OVERLAY = 2, PSX_PHASE_COMPILED = 3, PSX_PHASE_OTHER = 4 };

// Pump sites (g_cosim_dirty_pump_site): where the dispatcher checked interrupts.
enum : int {
    PSX_PUMP_TRANSFER = 1, PSX_PUMP_STOP_PC = 2, PSX_PUMP_BOUNDARY = 3, PSX_PUMP_GUARD = 4,
    PSX_PUMP_CALL_RETURN = 5, PSX_PUMP_EXIT = 6, PSX_PUMP_SLICE = 7,
};

// Straight runs (1, the default): the dispatcher hands each stretch of
// sequential code on a dirty page to exec_run_straight at once; 0 steps
// every instruction itself (the agreement test compares the two).
extern int g_dirty_straight_runs;

// Interpretation of one dispatch yields after this many instructions.
constexpr u64 PSX_DIRTY_INSN_GUARD = 1000000;
// Interrupts are checked on leaving when this many instructions ran since
// the last check; the debug server is polled at the same period.
constexpr u64 PSX_DIRTY_PUMP_GAP = 4096;
// The exception vector's return sentinel.
constexpr u32 PSX_DIRTY_SENTINEL = 0x80000048u;

// ---------------------------------------------------------------- dispatch
int dirty_ram_dispatch(CPUState* cpu, u32 pc, u32 stop_pc);
int psx_exec_phase();
int dirty_ram_interp_is_active();
void dirty_ram_ld_delay_flush(u32* regs);
void dirty_ram_ld_delay_discard();
void dirty_ram_irq_ambient_resync_after_restore();
// PSX_RECURSION_LIMIT from its text (null = unset): default 256, values
// below 33 count as 32.
int dirty_ram_recursion_limit_parse(const char* text);
// PSX_DIRTY_ENTRY_POLL from its text: 1 unless it begins with "0".
int dirty_ram_entry_poll_parse(const char* text);

// Counters and the last refusal.
extern u64 g_dirty_ram_insns_run;
extern u64 g_dirty_ram_blocks_run;
extern u64 g_dirty_window_dispatches;
extern u64 g_dirty_ram_native_handoffs;
extern u64 g_dirty_ram_guard_yields;
extern u64 g_dirty_ram_unsupported_midblock;
extern u64 g_dirty_pump_count;
extern u64 g_dirty_pump_max_gap_insns;
extern u64 g_pczero_count;
extern u64 g_sentinel_reach_dirty;
extern u64 g_sentinel_reach_traps;
extern u64 g_async_rfe_fire_count;
extern u32 g_sentinel_reach_async;
extern u32 g_dirty_ram_last_unsupported_entry;
extern u32 g_dirty_ram_last_unsupported_entry_ra;
extern u32 g_dirty_ram_last_unsupported_entry_sp;
extern u32 g_dirty_ram_last_unsupported_insns;
extern u32 g_dirty_ram_last_unsupported_pc;
extern u32 g_dirty_ram_last_unsupported_insn;
extern const char* g_dirty_ram_last_unsupported_reason;
extern int g_pczero_latched;
extern u32 g_pczero_addr, g_pczero_ra, g_pczero_in_exc, g_pczero_async_rfe, g_pczero_dirty_safe;

// Interrupt pump state.
extern u32 g_dirty_safe_resume_pc;   // pc an interrupt taken now resumes at
extern int g_cosim_dirty_pump_site;
extern u32 g_dirty_interp_chain_target;
// Instructions interpreted since the last interrupt check (for the pump).
u64 dirty_ram_insns_since_pump();
// Notes that interrupts were just checked.
void dirty_ram_note_pump();
// Clears the per-dispatch flags (interpreter active, phase, precise mode,
// mixed depth, safe resume pc, pump site, span) that host frames abandoned
// by an escape to the scheduler leave behind.
void dirty_ram_reset_after_escape();

// Entry table: one record per interpreted entry pc.
struct DirtyRamPcEntry {
    u32 pc;          // physical pc, 0 = free
    u64 entries;
    u64 insns;
    u64 fresh;
    u32 crc;         // psx_overlay_resident_crc_at at the last fresh entry
    u8 crc_flag;
    u32 ra;          // r31 at the last fresh entry
};
constexpr u32 PSX_DIRTY_PC_TABLE_SIZE = 262144;
constexpr u32 PSX_DIRTY_PC_TABLE_PROBES = 128;
extern DirtyRamPcEntry g_dirty_ram_pc_table[PSX_DIRTY_PC_TABLE_SIZE];
// The record of a physical pc, or null.
const DirtyRamPcEntry* dirty_ram_pc_table_find(u32 phys);

// Per-site entry counts of 0x8001A954 and 0x80046264.
extern PsxSiteRecord g_site_dd954;
extern PsxSiteRecord g_site_dd264;

// ---------------------------------------------------------------- span
struct DirtyRamSpanFailure {
    u32 reason;      // DirtyRamSpanReason
    u32 pc;
    u32 span_start, span_end;
    u32 ra;
    u32 returned_pc; // where a called function returned to
    u64 insns;
};
static_assert(sizeof(DirtyRamSpanFailure) == 32);
enum DirtyRamSpanReason : u32 {
    PSX_SPAN_OK = 0, PSX_SPAN_PC_ZERO = 1, PSX_SPAN_LEFT = 2, PSX_SPAN_BAIL = 3, PSX_SPAN_BUDGET = 4,
    PSX_SPAN_DECLINED = 5, PSX_SPAN_INVALID = 6, PSX_SPAN_BAD_RETURN = 7,
};
int dirty_ram_run_span(CPUState* cpu, u32 start, u32 end, u64 max_insns);
void dirty_ram_span_get(u32* lo, u32* hi);
// Bounds in any segment form (KUSEG, KSEG0, KSEG1): stored physical.
void dirty_ram_span_set(u32 lo, u32 hi);
void dirty_ram_span_last_failure(DirtyRamSpanFailure* out);
// 1 when the physical address of pc lies in the active span.
int dirty_ram_span_contains(u32 pc);

// ---------------------------------------------------------------- precise slices
extern int g_precise_mode;        // a slice is running
extern u64 g_slice_fired, g_slice_irq_taken;
extern u32 g_slice_entry_deliverable, g_slice_last_block, g_slice_last_first_pc, g_slice_last_first_insn;
extern u32 g_slice_last_istat, g_slice_last_imask, g_slice_last_sr;
extern u32 g_slice_exit_pc, g_slice_exit_reason, g_slice_exit_iter, g_slice_exit_dispatchable;
extern u32 g_slice_exit_dirty, g_slice_exit_in_text, g_slice_exit_want;
enum : u32 { PSX_SLICE_DISPATCHABLE = 1, PSX_SLICE_REFUSED = 2, PSX_SLICE_BAIL = 3, PSX_SLICE_LIMIT = 4 };
constexpr u32 PSX_SLICE_MAX_INSNS = 200000;
// Called at the start of every compiled block in precise-slice mode.
int psx_slice_block_impl(CPUState* cpu, u32 block_pc, u32 block_insns, int force);
void psx_precise_slice_init_from_env();

// ---------------------------------------------------------------- boundary probe
constexpr u32 PSX_XPROBE_WATCH_MAX = 32;
constexpr u32 PSX_XPROBE_SUMMARY = 512;
constexpr u32 PSX_XPROBE_DETAIL = 16384;
enum : u8 { PSX_XOP_JAL, PSX_XOP_JALR, PSX_XOP_JR, PSX_XOP_J, PSX_XOP_DD, PSX_XOP_BR, PSX_XOP_RES };
struct XprobeSummary { u32 frame, crossings, a954; i32 max_depth; u32 max_stk_kb; u64 cycles; };
struct XprobeDetail {
    u32 frame; u64 cycle; u32 src, tgt, reg, sp, ra, stk_kb, istat, imask; u16 depth; u8 op, site;
};
extern int g_xprobe_frame_trip, g_xprobe_stk_kb, g_xprobe_warmup;
extern XprobeSummary g_xsum[PSX_XPROBE_SUMMARY];
extern XprobeDetail g_xdet[PSX_XPROBE_DETAIL];
void dirty_ram_xprobe_arm(int frame_trip, int stk_kb, int warmup);
void dirty_ram_xprobe_watch_set(const char* text);
int dirty_ram_xprobe_watch_get(int i, u32* out);
int dirty_ram_xprobe_watch_count();
int g_xprobe_watch(u32 pc);
int dirty_ram_xprobe_call_note(CPUState* cpu, u32 target, u32 source, u8 site);
int dirty_ram_xprobe_json(char* buf, int size);
int dirty_ram_re954_json(char* buf, int size);
int site_json(char* buf, int size, const char* name, const PsxSiteRecord* rec);

// ---------------------------------------------------------------- instruction log
extern u32 g_insn_freeze_addr;
extern int g_insn_freeze_nth, g_insn_freeze_count, g_insn_log_frozen;
struct DirtyRamInsnLogRecord {
    u64 seq;
    u32 pc, insn, next_pc, target, before_s0, after_s0, sp, ra, v0, v1, a0, a1, a2, a3, t0, t1, t2, at, k0, k1;
    u32 current_tcb, task_ptr, task_mode, task_submode, frame;
    u8 transferred;
};
static_assert(sizeof(DirtyRamInsnLogRecord) == 112);
extern DirtyRamInsnLogRecord g_dirty_ram_insn_log[1];
extern u64 g_dirty_ram_insn_log_seq;
void dirty_ram_log_marker(u32 pc, u32 value, u8 kind);

// The interpreter debugging interface: inert, kept for its callers' ABI.
void interp_init();
int interp_step(CPUState* cpu);
int interp_run(CPUState* cpu, u32 max_insns);
int interp_hit_breakpoint(u32 pc);
int interp_break_add(u32 pc);
int interp_break_remove(u32 pc);
void interp_break_clear_all();
void interp_trace_enable(int on);
int interp_trace_count();
int interp_trace_get(int i, u32* pc, u32* insn);

// Clears the counters, tables, span, slice and probe state (tests, boot).
void dirty_ram_dispatch_reset();
