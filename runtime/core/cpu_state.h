// The guest CPU context shared by compiled code, the dispatcher, the
// interpreter, the GTE and the scheduler. Its byte layout is fixed: native
// overlay libraries and save states depend on every offset below.
#pragma once
#include "runtime/core/types.h"

struct CPUState {
    u32 gpr[32];          // +0    general registers, r0 kept 0
    u32 pc;               // +128  next / resume guest pc (0 = function start)
    u32 hi;               // +132
    u32 lo;               // +136
    u32 cop0[32];         // +140  SR = cop0[12] (+188), Cause (+192), EPC (+196)
    u32 gte_data[32];     // +268
    u32 gte_ctrl[32];     // +396
    u32 pad_524;          // +524  keeps the accessor pointers 8-byte aligned
    u32 (*read_word)(u32 addr);             // +528
    void (*write_word)(u32 addr, u32 value);// +536
    u32 (*read_half)(u32 addr);             // +544
    void (*write_half)(u32 addr, u32 value);// +552
    u32 (*read_byte)(u32 addr);             // +560
    void (*write_byte)(u32 addr, u32 value);// +568
    u64 muldiv_ready;     // +576  cycle at which MULT/DIV results are ready
    u64 gte_ready;        // +584  cycle at which the GTE finishes its command
    u8 ld_countdown[33];  // +592  per-register free-run countdowns, [32] = no register
    u8 ld_current;        // +625  register whose countdown the next instruction consumes
    u8 ld_last;           // +626  slot committed by the latest commit
    u8 ld_pending;        // +627  destination of a load not yet committed, 32 = none
    u32 ld_latency;       // +628  countdown the pending load receives on commit
};

// Guest register numbers by role.
enum : u32 {
    PSX_REG_ZERO = 0, PSX_REG_AT = 1, PSX_REG_V0 = 2, PSX_REG_V1 = 3,
    PSX_REG_A0 = 4, PSX_REG_A1 = 5, PSX_REG_A2 = 6, PSX_REG_A3 = 7,
    PSX_REG_T0 = 8, PSX_REG_T1 = 9, PSX_REG_T2 = 10, PSX_REG_S0 = 16, PSX_REG_T9 = 25,
    PSX_REG_K0 = 26, PSX_REG_K1 = 27, PSX_REG_GP = 28, PSX_REG_SP = 29,
    PSX_REG_FP = 30, PSX_REG_RA = 31,
};
// COP0 register numbers.
enum : u32 { PSX_COP0_BADVADDR = 8, PSX_COP0_SR = 12, PSX_COP0_CAUSE = 13, PSX_COP0_EPC = 14 };
// Load-delay slot that stands for "no register".
constexpr u8 PSX_LD_NONE = 32;
// Bytes of the context that save states keep.
constexpr std::size_t PSX_CPU_SAVED_BYTES = 524;

static_assert(offsetof(CPUState, gpr) == 0);
static_assert(offsetof(CPUState, pc) == 128);
static_assert(offsetof(CPUState, hi) == 132);
static_assert(offsetof(CPUState, lo) == 136);
static_assert(offsetof(CPUState, cop0) == 140);
static_assert(offsetof(CPUState, cop0) + 4 * PSX_COP0_SR == 188);
static_assert(offsetof(CPUState, cop0) + 4 * PSX_COP0_CAUSE == 192);
static_assert(offsetof(CPUState, cop0) + 4 * PSX_COP0_EPC == 196);
static_assert(offsetof(CPUState, gte_data) == 268);
static_assert(offsetof(CPUState, gte_ctrl) == 396);
static_assert(offsetof(CPUState, read_word) == 528);
static_assert(offsetof(CPUState, write_word) == 536);
static_assert(offsetof(CPUState, read_half) == 544);
static_assert(offsetof(CPUState, write_half) == 552);
static_assert(offsetof(CPUState, read_byte) == 560);
static_assert(offsetof(CPUState, write_byte) == 568);
static_assert(offsetof(CPUState, muldiv_ready) == 576);
static_assert(offsetof(CPUState, gte_ready) == 584);
static_assert(offsetof(CPUState, ld_countdown) == 592);
static_assert(offsetof(CPUState, ld_current) == 625);
static_assert(offsetof(CPUState, ld_last) == 626);
static_assert(offsetof(CPUState, ld_pending) == 627);
static_assert(offsetof(CPUState, ld_latency) == 628);
static_assert(sizeof(CPUState) == 632);

// Fills a context the way start-up creates it: zeroed, pc at the reset
// vector, SR with BEV set, the memory-map accessors installed.
void psx_cpu_init(CPUState* cpu);
// Resets the load-delay area to "nothing outstanding".
void psx_cpu_reset_load_delay(CPUState* cpu);
