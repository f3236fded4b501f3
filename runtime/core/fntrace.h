// Function-entry trace and game-start detection. Every address the BIOS
// dispatcher is about to dispatch passes through fntrace_record, which
// fans it out to the mod runtime's entry watch, the text-translation hook,
// the parity trace, the bail ledger and the game-start detector, and keeps
// three diagnostic rings: the last dispatches, stack-domain changes, and a
// large function-entry log (armed targets or everything).
#pragma once
#include "runtime/core/cpu_state.h"

constexpr u32 PSX_DISP_TAIL = 128;
constexpr u32 PSX_SPDOM_RING = 512;
constexpr u32 PSX_FNTRACE_RING_RECORDS = 4194304u;
constexpr int PSX_FNTRACE_ARM_MAX = 32;

struct DispTailRecord {
    u64 cycle;
    u32 target, ra, sp;
};
struct SpdomRecord {
    u64 seq, cycle;
    u32 prev_sp, sp, target, ra, thread, frame;
};

extern DispTailRecord g_disp_tail[PSX_DISP_TAIL];
extern u64 g_disp_tail_seq;
extern SpdomRecord g_spdom_ring[PSX_SPDOM_RING];
extern u64 g_spdom_seq;
// Function-entry log: record n at n % PSX_FNTRACE_RING_RECORDS, each
// frame, target, ra, a0, a1, a2, a3, s3, sp. 151 MiB of zero pages until
// written.
extern u64 g_fntrace_seq;
extern u32 g_fntrace_ring[PSX_FNTRACE_RING_RECORDS][9];

void fntrace_record(CPUState* cpu, u32 target);
void fntrace_set_game_range(u32 entry);
int fntrace_is_game_started();
int fntrace_restore_game_started(int flag);
void fntrace_mark_game_started(CPUState* cpu);
void fntrace_maybe_mark_game_started(CPUState* cpu, u32 target);
void fntrace_arm(int target);
void fntrace_arm_clear();
u32 fntrace_arm_count();
u32 fntrace_arm_get(u32 i);
void fntrace_clear();
void fntrace_arm_from_env(const char* name);

// Parity-trace callbacks.
u32 parity_host_frame();
u64 parity_host_cycle();
u32 parity_rw_cb(CPUState* cpu, u32 addr);

// Tests and start-up: rings, arming, the previous sp and the game start cleared.
void fntrace_reset();
