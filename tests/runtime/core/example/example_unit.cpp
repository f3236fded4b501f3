// The example compiled unit (guest text: tests/fixtures/example/example.S).
//
// ex_func_8004002C (ex_route) is written in the behavioural form, the way a
// routine is written from a description of what it reads, writes and calls:
// blocks at the guest's block addresses, guest memory only through the
// timed loads and the store helpers, values that must outlive a call kept
// where the guest keeps them (s0/s1, the stack frame), charges through
// PSX_CYC_ESTIMATE, calls out through the dispatcher to return rows.
//
// func_800400DC (ex_helper) is written instruction by instruction, the form
// for routines whose guest text is at hand; the unit checker compares every
// pc, word, mask and block count of it with the text.
#include "runtime/core/compiled_unit.h"
#include "example_rows.h"

namespace {
// Registers by their guest names.
enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, T0 = 8, T1 = 9, T2 = 10, S0 = 16, S1 = 17, SP = 29, RA = 31 };
// ex_table, the jump table of ex_route, in the guest's data.
constexpr u32 kExTable = 0x800401D0u;
// Kernel calls of ex_route.
constexpr u32 kKernelB0 = 0xB0u, kKernelA0 = 0xA0u;
constexpr u32 kCallConvert = 0x34u, kCallReport = 0x3Fu;
constexpr u32 kExHelper = 0x800400DCu;
}  // namespace

#define R(n) cpu->gpr[n]

// int ex_route(int kind, int value, int* out)
void ex_func_8004002C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, ex_func_8004002C);

    // The frame: ra, s1, s0 saved; out and value move to s0 and s1, which
    // survive the calls below (no C local does: every call leaves this
    // function, and its return row starts it again).
    PSX_BH_BLOCK(cpu, 0x8004002C, 14);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x80040030, R(SP) + 36u, RA, SP);
    psx_bh_sw(cpu, 0x80040034, R(SP) + 32u, S1, SP);
    psx_bh_sw(cpu, 0x80040038, R(SP) + 28u, S0, SP);
    R(S0) = R(A2);
    R(S1) = R(A1);
    R(A0) = R(A0) & 3u;
    R(T0) = R(A0) << 2;
    R(T1) = (kExTable & 0xFFFF0000u) + R(T0);
    psx_bh_lw(cpu, R(T1) + (kExTable & 0xFFFFu), T0, T1);  // the table entry
    PSX_CYC_ESTIMATE(10);
    PSX_JUMP_TABLE(R(T0))
        PSX_TABLE_CASE(cpu, 0x80040064)
        PSX_TABLE_CASE(cpu, 0x8004006C)
        PSX_TABLE_CASE(cpu, 0x80040074)
        PSX_TABLE_CASE(cpu, 0x800400A0)
    PSX_JUMP_TABLE_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80040064, 2);  // case 0: value + 1
    R(V0) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800400B0);

    PSX_BH_BLOCK(cpu, 0x8004006C, 2);  // case 1: value * 2
    R(V0) = R(S1) << 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800400B0);

    // case 2: ex_helper(value, 2, 3, 4, 5, 6): arguments 5 and 6 go to the
    // caller's frame at sp+16 and sp+20.
    PSX_BH_BLOCK(cpu, 0x80040074, 9);
    R(T0) = 5;
    psx_bh_sw(cpu, 0x80040078, R(SP) + 16u, T0, SP);
    R(T0) = 6;
    psx_bh_sw(cpu, 0x80040080, R(SP) + 20u, T0, SP);
    R(A0) = R(S1);
    R(A1) = 2;
    R(A2) = 3;
    R(A3) = 4;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kExHelper, 0x80040098);

    PSX_BH_BLOCK(cpu, 0x80040098, 2);  // return row of the ex_helper call
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800400B0);

    PSX_BH_BLOCK(cpu, 0x800400A0, 4);  // case 3: kernel call B0:34h(value)
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, kKernelB0, kCallConvert, 0x800400B0);

    // *out = v; kernel call A0:3Fh(v). Also the return row of B0:34h.
    PSX_BH_BLOCK(cpu, 0x800400B0, 5);
    psx_bh_sw(cpu, 0x800400B0, R(S0), V0, S0);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, kKernelA0, kCallReport, 0x800400C4);

    // Return row of A0:3Fh: the result read back, the frame restored.
    PSX_BH_BLOCK(cpu, 0x800400C4, 6);
    psx_bh_lw(cpu, R(S0), V0, S0);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// int ex_helper(int a, int b, int c, int d, int e, int f) = a + b + c + d + e * f
void func_800400DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800400DC);

    PSX_BLOCK(cpu, 0x800400DC, 9);
    psx_cu_load(cpu, 0x800400DC, 0x8FA80010);  // lw t0, 16(sp)  (argument 5)
    psx_cu_load(cpu, 0x800400E0, 0x8FA90014);  // lw t1, 20(sp)  (argument 6)
    psx_cu_insn(cpu, 0x800400E4, PSX_RM(2) | PSX_RM(4) | PSX_RM(5));  // addu v0, a0, a1
    psx_cu_alu(cpu, 0x00851021, 2, R(4) + R(5), R(4), R(5));
    psx_cu_insn(cpu, 0x800400E8, PSX_RM(2) | PSX_RM(6));  // addu v0, v0, a2
    psx_cu_alu(cpu, 0x00461021, 2, R(2) + R(6), R(2), R(6));
    psx_cu_insn(cpu, 0x800400EC, PSX_RM(2) | PSX_RM(7));  // addu v0, v0, a3
    psx_cu_alu(cpu, 0x00471021, 2, R(2) + R(7), R(2), R(7));
    psx_cu_insn(cpu, 0x800400F0, PSX_RM(8) | PSX_RM(9));  // mult t0, t1
    {
        const PsxHiLo p = psx_mult(R(8), R(9));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, 0x01090018, p.hi, p.lo, R(8), R(9));
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(8))));
    }
    psx_cu_insn(cpu, 0x800400F4, PSX_RM(10));  // mflo t2
    psx_muldiv_stall(cpu);
    psx_cu_alu(cpu, 0x00005012, 10, cpu->lo, cpu->lo, 0);
    psx_cu_insn(cpu, 0x800400F8, PSX_RM(31));  // jr ra
    PSX_JUMP_REG_BEGIN(R(31))
        psx_cu_insn(cpu, 0x800400FC, PSX_RM(2) | PSX_RM(10));  // addu v0, v0, t2 (delay slot)
        psx_cu_alu(cpu, 0x004A1021, 2, R(2) + R(10), R(2), R(10));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
