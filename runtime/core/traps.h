// Guest traps: system calls, breaks, overflow, misaligned accesses and
// unknown dispatch targets.
#pragma once
#include "runtime/core/cpu_state.h"

// a0 selects the kernel call; 1 when the guest exception handler ran.
int psx_syscall(CPUState* cpu, u32 code);
void psx_break(CPUState* cpu, u32 code, u32 pc);
void psx_arith_overflow(CPUState* cpu);
int psx_unaligned_access(CPUState* cpu, u32 addr, u32 pc);
// The last resort of the dispatcher for an address nothing can run.
// Leaves the next pc in cpu->pc.
void psx_unknown_dispatch(CPUState* cpu, u32 addr, u32 phys);

// Why a trap set the CPUState pc to 0.
enum : int {
    PSX_PC0_THREAD_START = 0, PSX_PC0_SAME_THREAD = 1, PSX_PC0_FIBER_BACK = 2,
    PSX_PC0_CRITICAL_SECTION = 3, PSX_PC0_DROPPED_DISPATCH = 4,
};
extern int g_pc0_reason;

// Bail ledger: calls that came back somewhere other than their return
// address, keyed by (call-site return address, wild pc).
struct PsxBailLedgerSlot {
    u32 site_ra, site_sp, wild_pc, guest_sp;
    u64 count;
    u32 frame;
    u8 used;
};
constexpr u32 PSX_BAIL_LEDGER_SLOTS = 1024;
constexpr u32 PSX_BAIL_LEDGER_PROBES = 16;
void psx_bail_record(u32 site_ra, u32 site_sp, u32 wild_pc, u32 guest_sp);
// The most frequent entry (ties: the lowest slot); all zero when empty.
void psx_bail_ledger_top(u32* site_ra, u32* wild_pc, u32* site_sp, u32* guest_sp, u64* count, u32* unique);
extern u32 g_bail_first_site_ra, g_bail_first_wild_pc, g_bail_first_site_sp, g_bail_first_guest_sp;
extern u32 g_bail_first_frame, g_bail_first_in_exc;

// Return-address tripwire: latches the first time r31 is exactly 1.
void psx_ra_tripwire(CPUState* cpu, u32 site, u32 pc, u32 prev_ra);
extern int g_ra_tw_latched;
extern u32 g_ra_tw_site, g_ra_tw_pc, g_ra_tw_prev_ra, g_ra_tw_frame, g_ra_tw_in_exc, g_ra_tw_sp;

// PSX_FAIL_FAST_UNKNOWN_DISPATCH from its text: 1 unless it begins with "0".
int psx_fail_fast_unknown_dispatch_parse(const char* text);
// Clears the ledger, the tripwire and the trap counters (tests, boot).
void traps_reset();
