// Calls made by interpreted code: handing a JAL/JALR callee to compiled or
// native code, checking that the callee honoured the calling contract,
// the interrupt check at the return point, the fallback to the general
// call dispatcher, and the call/return watch used for diagnosis.
#pragma once
#include "runtime/core/cpu_state.h"

// Outcome codes of the general call dispatcher (g_nl_exit_code).
enum : int { PSX_NL_BAIL = 11, PSX_NL_LEFT_PC = 12, PSX_NL_RETURNED = 13 };

// Outcome (path) codes of a watched call.
enum : int {
    PSX_CALLPATH_STAYED = 1,        // replay, precise mode or inside the span
    PSX_CALLPATH_BAIL = 2,          // compiled callee raised a bail
    PSX_CALLPATH_LEFT_PC = 3,       // compiled callee left a pc
    PSX_CALLPATH_CONTRACT = 4,      // compiled callee broke the contract
    PSX_CALLPATH_RETURNED = 5,      // compiled callee returned (+256 x completion result)
    PSX_CALLPATH_NATIVE_BASE = 7,   // 7..10: the same four for a native overlay callee
    PSX_CALLPATH_INTERPRETED = 14,  // interpreted locally
};

// Per-frame entry counts of one guest entry point (shared layout with the
// dispatcher's site records).
struct PsxSiteRingEntry { u32 frame, count; u64 cycle; };
struct PsxSiteRecord {
    PsxSiteRingEntry ring[32];
    u64 seq;
    u32 cur_count;
    u32 cur_frame;        // 0xFFFFFFFF before the first entry
    u32 max_per_frame;
};
void psx_site_record_reset(PsxSiteRecord* rec);
// Counts one entry in `frame`, closing the previous frame into the ring.
void psx_site_record_note(PsxSiteRecord* rec, u32 frame);

// One watched call (the names are those of the "callret_watch" JSON).
struct PsxCallRetRecord {
    u64 cyc;
    u32 f, pc, tgt, sp_b, ra_b, s0_b, s3_b, path;
    u32 pc_a, ra_a, sp_a, s0_a, s3_a, v0_a;
    u32 bail, rfe, esc, in_exc, dstatic, dblocks, dexc, last_func;
};
constexpr u32 PSX_CALLRET_RING = 64;
constexpr u32 PSX_CALLRET_NONE = 0xFFFFFFFFu;

extern u64 g_psx_bail_first;      // contract violations that started a bail
extern u64 g_psx_bail_resolved;   // bails resolved at their return point
extern int g_nl_exit_code;
extern int g_mixed_depth;         // compiled code entered from the interpreter
extern PsxSiteRecord g_site_interp;   // re-entries of 0x8001A954
extern u32 g_callret_lo, g_callret_hi;
extern u64 g_callret_seq;
extern PsxCallRetRecord g_callret_ring[PSX_CALLRET_RING];

// The interpreter's JAL/JALR hand-over, called after the delay slot ran
// (so r29 is the stack pointer at the call). `rd` is the link register
// (31 for JAL). Returns what exec_one_fetched returns: 0 to continue
// interpreting at *next_pc (the return address), 1 when the CPUState pc
// holds where to go (0: a lower level took over).
int interp_call_handle(CPUState* cpu, u32 call_pc, u32 target, int is_jalr, u32 rd, u32* next_pc);

// 1 when compiled code ran for target (or a bail was raised instead).
int interp_enter_compiled(CPUState* cpu, u32 target);
// 0 when the callee honoured the contract and interpretation may go on
// at link; 1 when a bail is raised or still running.
int psx_call_contract(CPUState* cpu, u32 link, u32 sp_at_call);
// Interrupt check at a return point: 0 to continue at link (*next_pc),
// 1 when an interrupt, escape or bail redirected execution.
int dirty_ram_finish_call_return(CPUState* cpu, u32 link, u32* next_pc);
// A call through the BIOS and kernel call dispatcher, same result.
int dispatch_nonlocal_call(CPUState* cpu, u32 target, u32 link, u32* next_pc);
// Interrupt check where interpretation leaves for clean code: 0 to go on
// at pc (the CPUState pc is set to it), 1 when redirected.
int dirty_ram_pump_boundary(CPUState* cpu, u32 pc, int site);
// 1 when target's RAM page is marked dirty (addresses below 0x10000: 0).
int is_local_dirty_target(u32 target);

u32 callret_begin(CPUState* cpu, u32 call_pc, u32 target);
void callret_end(u32 slot, CPUState* cpu, int path);
int callret_armed();
void callret_reset();

// Host stack in use on the calling thread, in bytes (0 when unknown).
u32 psx_host_stack_used_bytes();
// PSX_MIXED_STACK_KB and PSX_MIXED_OWNER as read from their texts (null =
// unset); the cached values come from these at first use.
u32 interp_mixed_stack_kb_parse(const char* text);
int interp_mixed_owner_parse(const char* text);

// Clears the call statistics, the bail counters, the site record and the
// watch ring (tests, boot).
void interp_calls_reset();
