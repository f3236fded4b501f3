// Lockstep verification: native code checked against the interpreter by
// running the same guest code twice from the same CPU state, first
// recording every guest memory access, then replaying the record while
// the interpreter runs and comparing addresses, written values, the final
// pc and the registers. Three users share one access trace: the overlay
// loader's shadow verification, block-level checks at compiled block
// leaders and function-level checks around compiled functions (the last
// two are armed by the debug server's frame windows).
#pragma once
#include "runtime/core/cpu_state.h"

constexpr int PSX_LS_TRACE_RECORDS = 65536;
constexpr int PSX_LS_DIV_TRACE = 48;
constexpr u32 PSX_LSF_STEP_CAP = 250000;
constexpr u32 PSX_LS_BLOCK_STEP_CAP = 512;

struct LsTraceRecord {
    u8 is_write;  // 0 read, 1 write
    u8 size;      // 1, 2 or 4
    u32 addr;
    u32 value;
};

extern int g_ls_suppress_record;

// Memory hooks of the guest accessors.
u32 ls_read_hook(u32 addr, int size, u32 value);
void ls_write_hook(u32 addr, int size, u32 value);

// Shadow verification (overlay loader).
int ls_shadow_record_begin();
int ls_shadow_record_end(int* count, int* saw_exception);
void ls_shadow_record_unreplayable();
int ls_shadow_replay_begin();
int ls_shadow_replay_end(int* position, int* kind, u32* pc, u32* addr, u32* expected, u32* actual);
void ls_shadow_abort();
void ls_note_exception_entry();
void ls_suppress_begin();
void ls_suppress_end();
// The pc being replayed (set by whoever steps the interpreter during a replay).
void ls_set_cur_pc(u32 pc);

// Block and function checks.
void ls_set_window(u32 lo, u32 hi);
void ls_set_record_only(int on);
void ls_func_set_window(u32 lo, u32 hi);
void ls_func_set_record_only(int on);
void ls_at_leader(u32 pc, const CPUState* cpu);
void ls_func_enter(u32 target, int is_entry);
void ls_func_exit(u32 target, CPUState* cpu, int ran);
void lsf_replay_and_compare(CPUState* compiled, u32 frame, u32 entry);
int ls_get_diverge_json(char* buf, int size);
int ls_get_func_json(char* buf, int size);

// Kind names: block level (10) and function level (12); out of range is "none".
const char* ls_block_kind_name(int kind);
const char* ls_func_kind_name(int kind);

// Everything back to its start-up state (trace, flags, windows, records).
void ls_reset();
