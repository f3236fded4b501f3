// The game's geometry unit, fragment "trig": sine and cosine from the
// quarter-wave table in the game's data (1,025 halfwords, 4096 = 1.0 and a
// full turn), the arctangent by twelve CORDIC steps over a stack frame, and
// the geometry-unit start-up that patches the exception handler, enables
// coprocessor 2 and loads the default depth, projection and offset values.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
// The sine table and the three lower bases through which the upper
// quadrants are read without subtracting from the angle.
constexpr u32 kSineTable = 0x800A76DCu;
constexpr u32 kSineMinus2048 = 0x800A66DCu;
constexpr u32 kSineMinus1024 = 0x800A6EDCu;
constexpr u32 kSineMinus3072 = 0x800A5EDCu;
constexpr u32 kCordicTable = 0x800A7EE0u;
constexpr u32 kAngleMask = 0xFFFu;
constexpr u32 kQuarter = 1024u, kHalf = 2048u, kThreeQuarters = 3072u, kTurn = 4096u;
constexpr u32 kSineFrame = 24u, kAtanFrame = 168u;
constexpr u32 kAtanY = 56u, kAtanZ = 112u, kAtanResult = 160u, kCordicSteps = 12u;
constexpr u32 kOne = 4096u;
// The start-up's return-address word, its callee and the defaults.
constexpr u32 kStartupRa = 0x800A7F10u;
constexpr u32 kPatchHandler = 0x80077F50u;
constexpr u32 kSrCop2Usable = 0x40000000u;
constexpr u32 kZsf3 = 0x155u, kZsf4 = 0x100u, kProjection = 0x3E8u, kDqa = 0xFFFFEF9Eu, kDqb = 0x01400000u;
constexpr u32 kUnreachedCall = 0x8025CD40u;

// Reads table entry (base + 2 * index) as a signed halfword into v0.
void read_entry(Ins& I, u32 base, u32 index) {
    I.set(V0, index << 1, PSX_RM(A0));
    I.set(AT, base & 0xFFFF0000u);
    I.set(AT, I.r(AT) + I.r(V0), PSX_RM(AT) | PSX_RM(V0));
    I.lh(V0, AT, base & 0xFFFFu);
}
}  // namespace

#define R(n) cpu->gpr[n]

// Sine of a0 (4096 per turn) in 4.12: the table reader on the magnitude's
// low 12 bits, negated for a negative angle.
void func_8006BAA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BAA4);

    PSX_BH_BLOCK(cpu, 0x8006BAA4, 3);
    {
        Ins I(cpu, 0x8006BAA4u, 3);
        I.set(SP, R(SP) - kSineFrame, PSX_RM(SP));
        I.op(PSX_RM(A0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        psx_bh_sw(cpu, 0x8006BAACu, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x8006BAC0, 0x8006BAB0)

    PSX_BH_BLOCK(cpu, 0x8006BAB0, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(A0));
    R(A0) &= kAngleMask;
    PSX_CALL(cpu, 0x8006BAE0u, 0x8006BAB8u);

    PSX_BH_BLOCK(cpu, 0x8006BAB8, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8006BAD0);

    PSX_BH_BLOCK(cpu, 0x8006BAC0, 3);
    psx_cyc_step(cpu, PSX_RM(A0));
    R(A0) = 0u - R(A0);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(A0));
    R(A0) &= kAngleMask;
    PSX_CALL(cpu, 0x8006BAE0u, 0x8006BACCu);

    PSX_BH_BLOCK(cpu, 0x8006BACC, 1);
    psx_cyc_step(cpu, PSX_RM(V0));
    R(V0) = 0u - R(V0);
    PSX_RUN_ON(cpu, 0x8006BAD0);

    PSX_BH_BLOCK(cpu, 0x8006BAD0, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kSineFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The sine table reader for a0 in 0..4095; the quadrant tests are
// a < 2049, then a < 1025 or a < 3073.
void func_8006BAE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BAE0);

    PSX_BH_BLOCK(cpu, 0x8006BAE0, 3);
    psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
    R(AT) = static_cast<i32>(R(A0)) < static_cast<i32>(kHalf + 1u) ? 1u : 0u;
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
        R(AT) = static_cast<i32>(R(A0)) < static_cast<i32>(kQuarter + 1u) ? 1u : 0u;
    PSX_BRANCH_END(cpu, 0x8006BB28, 0x8006BAEC)

    PSX_BH_BLOCK(cpu, 0x8006BAEC, 2);
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BB08, 0x8006BAF4)

    PSX_BH_BLOCK(cpu, 0x8006BAF4, 5);  // 0..1024: entry a
    {
        Ins I(cpu, 0x8006BAF4u, 5);
        I.set(V0, R(A0) << 1, PSX_RM(A0));
        I.set(AT, kSineTable & 0xFFFF0000u);
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_lh(cpu, R(AT) + (kSineTable & 0xFFFFu), V0, AT);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006BB08, 8);  // 1025..2048: entry 2048 - a
    {
        Ins I(cpu, 0x8006BB08u, 8);
        read_entry(I, kSineTable, kHalf - R(A0));
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006BB28, 3);
    psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
    R(AT) = static_cast<i32>(R(A0)) < static_cast<i32>(kThreeQuarters + 1u) ? 1u : 0u;
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BB54, 0x8006BB34)

    PSX_BH_BLOCK(cpu, 0x8006BB34, 8);  // 2049..3072: minus entry a - 2048
    {
        Ins I(cpu, 0x8006BB34u, 8);
        read_entry(I, kSineMinus2048, R(A0));
        I.op(0);
        I.set(V0, 0u - R(V0), PSX_RM(V0));
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006BB54, 5);  // 3073..4095: minus entry 4096 - a
    {
        Ins I(cpu, 0x8006BB54u, 5);
        read_entry(I, kSineTable, kTurn - R(A0));
        I.set(V0, 0u - R(V0), PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x8006BB68);

    PSX_BH_BLOCK(cpu, 0x8006BB68, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Cosine of a0 in 4.12: the magnitude's low 12 bits read from the same
// table a quarter turn on.
void func_8006BB70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BB70);

    PSX_BH_BLOCK(cpu, 0x8006BB70, 2);
    psx_cyc_step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BB7C, 0x8006BB78)

    PSX_BH_BLOCK(cpu, 0x8006BB78, 1);
    psx_cyc_step(cpu, PSX_RM(A0));
    R(A0) = 0u - R(A0);
    PSX_RUN_ON(cpu, 0x8006BB7C);

    PSX_BH_BLOCK(cpu, 0x8006BB7C, 4);
    psx_cyc_step(cpu, PSX_RM(A0));
    R(A0) &= kAngleMask;
    psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
    R(AT) = R(A0) < kHalf + 1u ? 1u : 0u;
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
        R(AT) = R(A0) < kQuarter + 1u ? 1u : 0u;
    PSX_BRANCH_END(cpu, 0x8006BBC8, 0x8006BB8C)

    PSX_BH_BLOCK(cpu, 0x8006BB8C, 2);
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BBB0, 0x8006BB94)

    PSX_BH_BLOCK(cpu, 0x8006BB94, 7);  // 0..1024: entry 1024 - a
    {
        Ins I(cpu, 0x8006BB94u, 7);
        I.set(V0, kQuarter);
        read_entry(I, kSineTable, kQuarter - R(A0));
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006BBB0, 6);  // 1025..2048: minus entry a - 1024
    {
        Ins I(cpu, 0x8006BBB0u, 6);
        read_entry(I, kSineMinus1024, R(A0));
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0u - R(V0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006BBC8, 3);
    psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(A0));
    R(AT) = R(A0) < kThreeQuarters + 1u ? 1u : 0u;
    psx_cyc_step(cpu, PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BBEC, 0x8006BBD4)

    PSX_BH_BLOCK(cpu, 0x8006BBD4, 6);  // 2049..3072: minus entry 3072 - a
    {
        Ins I(cpu, 0x8006BBD4u, 6);
        read_entry(I, kSineTable, kThreeQuarters - R(A0));
        I.op(0);
    }
    psx_cyc_step(cpu, PSX_RM(V0));
    R(V0) = 0u - R(V0);
    PSX_GOTO(cpu, 0x8006BC08);

    PSX_BH_BLOCK(cpu, 0x8006BBEC, 7);  // 3073..4095: entry a - 3072
    {
        Ins I(cpu, 0x8006BBECu, 7);
        read_entry(I, kSineMinus3072, R(A0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006BC08);

    PSX_BH_BLOCK(cpu, 0x8006BC08, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Arctangent of a0 (a tangent in 4.12, x = 4096): twelve CORDIC steps in
// vectoring mode over x, y and z arrays of 14 words in a 168-byte frame;
// z[12] is the angle. a1 counts the steps, a2 walks the frame, a3 the
// angle table.
void func_8006BC10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BC10);

    PSX_BH_BLOCK(cpu, 0x8006BC10, 11);
    {
        Ins I(cpu, 0x8006BC10u, 11);
        I.set(SP, R(SP) - kAtanFrame, PSX_RM(SP));
        I.set(V1, kOne);
        I.sw(V1, SP, 0);
        I.sw(A0, SP, kAtanY);
        I.sw(ZR, SP, kAtanZ);
        I.set(A1, 0);
        I.set(A2, R(SP), PSX_RM(SP));
        I.set(A3, kCordicTable & 0xFFFF0000u);
        I.set(A3, R(A3) + (kCordicTable & 0xFFFFu), PSX_RM(A3));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006BC3C);

    PSX_BH_BLOCK(cpu, 0x8006BC3C, 4);  // step head: the sign of y[i]
    psx_bh_lw(cpu, R(A2) + kAtanY, V1, A2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BC80, 0x8006BC4C)

    PSX_BH_BLOCK(cpu, 0x8006BC4C, 13);  // y < 0: turn the other way
    {
        Ins I(cpu, 0x8006BC4Cu, 13);
        I.lw(V0, A2, 0);
        I.set(T0, psx_sra(R(V1), R(A1)), PSX_RM(V1) | PSX_RM(A1));
        I.set(T0, R(V0) - R(T0), PSX_RM(V0) | PSX_RM(T0));
        I.sw(T0, A2, 4);
        I.set(T0, psx_sra(R(V0), R(A1)), PSX_RM(V0) | PSX_RM(A1));
        I.set(T0, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
        I.sw(T0, A2, kAtanY + 4u);
        I.lw(T0, A2, kAtanZ);
        I.lw(T1, A3, 0);
        I.op(0);
        I.set(T0, R(T0) - R(T1), PSX_RM(T0) | PSX_RM(T1));
        I.op(0);
        I.sw(T0, A2, kAtanZ + 4u);
    }
    PSX_GOTO(cpu, 0x8006BCB4);

    PSX_BH_BLOCK(cpu, 0x8006BC80, 13);  // y >= 0
    {
        Ins I(cpu, 0x8006BC80u, 13);
        I.lw(V0, A2, 0);
        I.set(T0, psx_sra(R(V1), R(A1)), PSX_RM(V1) | PSX_RM(A1));
        I.set(T0, R(V0) + R(T0), PSX_RM(V0) | PSX_RM(T0));
        I.sw(T0, A2, 4);
        I.set(T0, psx_sra(R(V0), R(A1)), PSX_RM(V0) | PSX_RM(A1));
        I.set(T0, R(V1) - R(T0), PSX_RM(V1) | PSX_RM(T0));
        I.sw(T0, A2, kAtanY + 4u);
        I.lw(T0, A2, kAtanZ);
        I.lw(T1, A3, 0);
        I.op(0);
        I.set(T0, R(T0) + R(T1), PSX_RM(T0) | PSX_RM(T1));
        I.sw(T0, A2, kAtanZ + 4u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006BCB4);

    PSX_BH_BLOCK(cpu, 0x8006BCB4, 8);  // step end
    {
        Ins I(cpu, 0x8006BCB4u, 8);
        I.set(A1, R(A1) + 1u, PSX_RM(A1));
        I.set(A2, R(A2) + 4u, PSX_RM(A2));
        I.set(A3, R(A3) + 4u, PSX_RM(A3));
        I.set(T0, static_cast<i32>(R(A1)) < static_cast<i32>(kCordicSteps) ? 1u : 0u, PSX_RM(A1));
        I.pad(2);
        I.op(PSX_RM(T0));
    }
    PSX_BRANCH_BEGIN(R(T0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BC3C, 0x8006BCD4)

    PSX_BH_BLOCK(cpu, 0x8006BCD4, 4);
    psx_bh_lw(cpu, R(SP) + kAtanResult, V0, SP);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kAtanFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Reached by no routine: a call of 0x8025CD40 whose delay slot divides at
// by s7 with the processor's results (division by zero and 0x80000000 / -1
// included). Its return address is the start-up's entry.
void func_8006BCE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BCE4);

    PSX_BH_BLOCK(cpu, 0x8006BCE4, 2);
    psx_cyc_step(cpu, 0);
    R(RA) = 0x8006BCECu;
    psx_cyc_step(cpu, PSX_RM(AT) | PSX_RM(S7));
    {
        const PsxHiLo q = psx_div(R(AT), R(S7));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_pgxp_muldiv(cpu, (AT << 21) | (S7 << 16) | 0x1Au, q.hi, q.lo, R(AT), R(S7));
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    }
    PSX_LEAVE(cpu, kUnreachedCall);

    PSX_FN_END();
}

// Geometry-unit start-up: keeps ra in a global word while the exception
// handler is patched, sets the coprocessor-2 usable bit and loads ZSF3,
// ZSF4, H, DQA, DQB, OFX and OFY.
void func_8006BCEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BCEC);

    PSX_BH_BLOCK(cpu, 0x8006BCEC, 4);
    psx_cyc_step(cpu, PSX_RM(AT));
    R(AT) = hi_of(kStartupRa);
    psx_cu_store(cpu, 0x8006BCF0u, Ins::mem_word(PSX_OP_SW, RA, AT, kStartupRa - hi_of(kStartupRa)));
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kPatchHandler, 0x8006BCFCu);

    // Always offered to the precise slice.
    PSX_BH_BLOCK_F(cpu, 0x8006BCFC, 28, PSX_SLICE_FORCE);
    {
        Ins I(cpu, 0x8006BCFCu, 28);
        I.set(AT, hi_of(kStartupRa));
        I.lw(RA, AT, kStartupRa - hi_of(kStartupRa));
        I.op(0);
        I.set(V0, cpu->cop0[PSX_COP0_SR]);
        I.set(V1, kSrCop2Usable);
        I.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        I.op(PSX_RM(V0));
        cpu->cop0[PSX_COP0_SR] = R(V0);
        I.op(0);
        I.set(T0, kZsf3);
        I.ctc2(T0, C_ZSF3);
        I.set(T0, kZsf4);
        I.ctc2(T0, C_ZSF4);
        I.set(T0, kProjection);
        I.ctc2(T0, C_H);
        I.set(T0, kDqa & 0xFFFF0000u);
        I.set(T0, R(T0) | (kDqa & 0xFFFFu), PSX_RM(T0));
        I.ctc2(T0, C_DQA);
        I.set(T0, kDqb);
        I.ctc2(T0, C_DQB);
        I.ctc2(ZR, C_OFX);
        I.ctc2(ZR, C_OFY);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
