// The game's geometry unit, fragment "roots": square roots without a loop
// or a division. The argument goes through the GTE's leading-bit counter
// to an even exponent e and an 8-bit mantissa m (64..255); m indexes a
// table in the game's data and the entry is shifted back. The normaliser
// scales the vector in t0-t2 to length 4096 with the reciprocal table and
// the GTE's SQR and GPF; the three normalising entries keep their return
// address in a3.
//
// Registers of the roots: t0 = the leading-bit count, then e; t1 = the
// shift k; t2 = e - 24; t3 = m; t4 = the table entry.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kSqrtTable = 0x800A7F20u;
constexpr u32 kRsqrtTable = 0x800A80B4u;
constexpr u32 kMantissaBase = 64u;
constexpr u32 kAllBits = 32u;     // leading-bit count of 0 and -1
constexpr u32 kMantissaTop = 24u;  // the mantissa's exponent
constexpr u32 kSqrSf0 = 0x00A00428u;  // SQR, sf = 0, lm = 1
constexpr u32 kGpfSf0 = 0x0190003Du;  // GPF, sf = 0, lm = 0
constexpr u32 kNormaliser = 0x8006BF00u;

// The front end's first block: LZCS <- a0, t0 <- LZCR, at <- 32; the
// branch (leaving for the special result when t0 = 32) clears bit 0 of t0
// in its delay slot. Returns whether the branch is taken.
bool count_leading(Ins& I) {
    I.mtc2(A0, G_LZCS);
    I.op(0);
    I.op(0);
    I.mfc2(T0, G_LZCR);
    I.set(AT, kAllBits);
    const bool special = I.r(T0) == I.r(AT);
    I.op(PSX_RM(T0) | PSX_RM(AT));
    I.set(T0, I.r(T0) & 0xFFFFFFFEu, PSX_RM(T0));
    return special;
}

// k = (bias - e) >> 1 into t1 and e - 24 into t2 (the shift test's value).
void shift_and_side(Ins& I, u32 bias) {
    I.set(T1, bias);
    I.set(T1, I.r(T1) - I.r(T0), PSX_RM(T1) | PSX_RM(T0));
    I.set(T1, psx_sra(I.r(T1), 1), PSX_RM(T1));
    I.set(T2, I.r(T0) - kMantissaTop, PSX_RM(T0));
}

// t4 = the table entry for the mantissa in t3.
void table_entry(Ins& I, u32 table) {
    I.set(T3, I.r(T3) - kMantissaBase, PSX_RM(T3));
    I.set(T3, I.r(T3) << 1, PSX_RM(T3));
    I.set(T4, hi_of(table));
    I.set(T4, I.r(T4) + I.r(T3), PSX_RM(T4) | PSX_RM(T3));
    I.lh(T4, T4, table - hi_of(table));
}
}  // namespace

#define R(n) cpu->gpr[n]

// Integer square root of a0 from its top 8 significant bits.
void func_8006BD74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BD74);

    PSX_BH_BLOCK(cpu, 0x8006BD74, 7);
    {
        bool special;
        {
            Ins I(cpu, 0x8006BD74u, 7);
            special = count_leading(I);
        }
        if (special) PSX_LEAVE(cpu, 0x8006BDF0u);
    }
    PSX_GOTO(cpu, 0x8006BD90);

    PSX_BH_BLOCK(cpu, 0x8006BD90, 9);
    {
        Ins I(cpu, 0x8006BD90u, 9);
        shift_and_side(I, 31u);
        I.pad(2);
        I.op(PSX_RM(T2));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T2)) < 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BDBC, 0x8006BDB4)

    PSX_BH_BLOCK(cpu, 0x8006BDB4, 2);  // m = a << (e - 24)
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = R(A0) << (R(T2) & 31u);
    PSX_GOTO(cpu, 0x8006BDC8);

    PSX_BH_BLOCK(cpu, 0x8006BDBC, 1);
    psx_cyc_step(cpu, PSX_RM(T2));
    R(T2) = 0u - R(T2);
    PSX_RUN_ON(cpu, 0x8006BDC0);

    PSX_BH_BLOCK(cpu, 0x8006BDC0, 2);  // m = a >> (24 - e)
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = psx_sra(R(A0), R(T2));
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8006BDC8);

    PSX_BH_BLOCK(cpu, 0x8006BDC8, 10);
    {
        Ins I(cpu, 0x8006BDC8u, 10);
        table_entry(I, kSqrtTable);
        I.op(0);
        I.set(T4, I.r(T4) << (I.r(T1) & 31u), PSX_RM(T4) | PSX_RM(T1));
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(T4));
        R(V0) = R(T4) >> 12;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The integer root's result for 0 and -1.
void func_8006BDF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BDF0);
    PSX_BH_BLOCK(cpu, 0x8006BDF0, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reciprocal square root of a0: the shift k to the word at a2, then the
// mantissa (the table entry) to the word at a1; v0 = 1.
void func_8006BE04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BE04);

    PSX_BH_BLOCK(cpu, 0x8006BE04, 7);
    {
        bool special;
        {
            Ins I(cpu, 0x8006BE04u, 7);
            special = count_leading(I);
        }
        if (special) PSX_LEAVE(cpu, 0x8006BE88u);
    }
    PSX_GOTO(cpu, 0x8006BE20);

    PSX_BH_BLOCK(cpu, 0x8006BE20, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8006BE28);

    PSX_BH_BLOCK(cpu, 0x8006BE28, 9);
    {
        Ins I(cpu, 0x8006BE28u, 9);
        shift_and_side(I, 31u);
        I.sw(T1, A2, 0);
        I.pad(2);
        I.op(PSX_RM(T2));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T2)) < 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BE54, 0x8006BE4C)

    PSX_BH_BLOCK(cpu, 0x8006BE4C, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = R(A0) << (R(T2) & 31u);
    PSX_GOTO(cpu, 0x8006BE60);

    PSX_BH_BLOCK(cpu, 0x8006BE54, 1);
    psx_cyc_step(cpu, PSX_RM(T2));
    R(T2) = 0u - R(T2);
    PSX_RUN_ON(cpu, 0x8006BE58);

    PSX_BH_BLOCK(cpu, 0x8006BE58, 2);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = psx_sra(R(A0), R(T2));
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8006BE60);

    PSX_BH_BLOCK(cpu, 0x8006BE60, 10);
    {
        Ins I(cpu, 0x8006BE60u, 10);
        table_entry(I, kRsqrtTable);
        I.op(0);
        I.sw(T4, A1, 0);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 1;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The reciprocal root's result for 0 and -1 (nothing stored).
void func_8006BE88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BE88);
    PSX_BH_BLOCK(cpu, 0x8006BE88, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0xFFFFFFFFu;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Normalises the long vector at a0 into the short vector at a1: loads it,
// keeps ra in a3 and jumps to the shared second half.
void func_8006BE90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BE90);
    PSX_BH_BLOCK(cpu, 0x8006BE90, 5);
    {
        Ins I(cpu, 0x8006BE90u, 5);
        I.lw(T0, A0, 0);
        I.lw(T1, A0, 4);
        I.lw(T2, A0, 8);
        I.op(0);
        I.set(A3, I.r(RA), PSX_RM(RA));
    }
    PSX_LEAVE(cpu, 0x8006BEE4u);
    PSX_FN_END();
}

// Normalises the long vector at a0 into the long vector at a1.
void func_8006BEA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BEA4);

    PSX_BH_BLOCK(cpu, 0x8006BEA4, 6);
    {
        Ins I(cpu, 0x8006BEA4u, 6);
        I.lw(T0, A0, 0);
        I.lw(T1, A0, 4);
        I.lw(T2, A0, 8);
        I.set(A3, I.r(RA), PSX_RM(RA));
        I.pad();
    }
    PSX_CALL(cpu, kNormaliser, 0x8006BEBCu);

    PSX_BH_BLOCK(cpu, 0x8006BEBC, 5);
    {
        Ins I(cpu, 0x8006BEBCu, 4);
        I.set(RA, I.r(A3), PSX_RM(A3));
        I.sw(T0, A1, 0);
        I.sw(T1, A1, 4);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cu_store(cpu, 0x8006BECCu, Ins::mem_word(PSX_OP_SW, T2, A1, 8));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Normalises the short vector at a0 into the short vector at a1: loads it,
// keeps ra in a3 and runs on into the shared second half.
void func_8006BED0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BED0);
    PSX_BH_BLOCK(cpu, 0x8006BED0, 5);
    {
        Ins I(cpu, 0x8006BED0u, 5);
        I.lh(T0, A0, 0);
        I.lh(T1, A0, 2);
        I.lh(T2, A0, 4);
        I.set(A3, I.r(RA), PSX_RM(RA));
        I.op(0);
    }
    PSX_FALL_THROUGH(cpu, func_8006BEE4);
    PSX_FN_END();
}

// The shared second half: normalise t0-t2, restore ra from a3 and store the
// low halves at a1 + 0, 2, 4.
void func_8006BEE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BEE4);

    PSX_BH_BLOCK(cpu, 0x8006BEE4, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kNormaliser, 0x8006BEECu);

    PSX_BH_BLOCK(cpu, 0x8006BEEC, 5);
    {
        Ins I(cpu, 0x8006BEECu, 4);
        I.set(RA, I.r(A3), PSX_RM(A3));
        I.sh(T0, A1, 0);
        I.sh(T1, A1, 2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cu_store(cpu, 0x8006BEFCu, Ins::mem_word(PSX_OP_SH, T2, A1, 4));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The normaliser: (t0, t1, t2), each its low 16 bits signed, scaled to
// length 4096; v0 = the wrapping sum of squares. Uses at, v1, t3-t6.
void func_8006BF00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BF00);

    PSX_BH_BLOCK(cpu, 0x8006BF00, 21);
    {
        Ins I(cpu, 0x8006BF00u, 21);
        I.mtc2(T0, G_IR1);
        I.mtc2(T1, G_IR2);
        I.mtc2(T2, G_IR3);
        I.cop2(kSqrSf0);
        I.mfc2(T3, G_MAC1);
        I.mfc2(T4, G_MAC2);
        I.mfc2(T5, G_MAC3);
        I.set(V0, I.r(T3) + I.r(T4), PSX_RM(T3) | PSX_RM(T4));
        I.set(V0, I.r(V0) + I.r(T5), PSX_RM(V0) | PSX_RM(T5));
        I.mtc2(V0, G_LZCS);
        I.op(0);
        I.mfc2(V1, G_LZCR);
        I.set(AT, 0xFFFFFFFEu);
        I.set(V1, I.r(V1) & I.r(AT), PSX_RM(V1) | PSX_RM(AT));
        I.set(T6, 31u);
        I.set(T6, I.r(T6) - I.r(V1), PSX_RM(T6) | PSX_RM(V1));
        I.set(T6, psx_sra(I.r(T6), 1), PSX_RM(T6));
        I.set(AT, I.r(V1) - kMantissaTop, PSX_RM(V1));
        I.pad(2);
        I.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(AT)) < 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006BF5C, 0x8006BF54)

    PSX_BH_BLOCK(cpu, 0x8006BF54, 2);  // m = S << (E - 24)
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(V0) | PSX_RM(AT));
    R(T3) = R(V0) << (R(AT) & 31u);
    PSX_GOTO(cpu, 0x8006BF68);

    PSX_BH_BLOCK(cpu, 0x8006BF5C, 3);  // m = S >> (24 - E)
    psx_cyc_step(cpu, PSX_RM(AT));
    R(AT) = 0u - R(AT);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(V0) | PSX_RM(AT));
    R(T3) = psx_sra(R(V0), R(AT));
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8006BF68);

    PSX_BH_BLOCK(cpu, 0x8006BF68, 21);
    {
        Ins I(cpu, 0x8006BF68u, 21);
        I.set(T3, I.r(T3) - kMantissaBase, PSX_RM(T3));
        I.set(T3, I.r(T3) << 1, PSX_RM(T3));
        I.set(AT, hi_of(kRsqrtTable));
        I.set(AT, I.r(AT) + I.r(T3), PSX_RM(AT) | PSX_RM(T3));
        I.lh(T4, AT, kRsqrtTable - hi_of(kRsqrtTable));
        I.op(0);
        I.mtc2(T4, G_IR0);
        I.mtc2(T0, G_IR1);
        I.mtc2(T1, G_IR2);
        I.mtc2(T2, G_IR3);
        I.cop2(kGpfSf0);
        I.mfc2(T0, G_MAC1);
        I.mfc2(T1, G_MAC2);
        I.mfc2(T2, G_MAC3);
        I.set(T0, psx_sra(I.r(T0), I.r(T6)), PSX_RM(T0) | PSX_RM(T6));
        I.set(T1, psx_sra(I.r(T1), I.r(T6)), PSX_RM(T1) | PSX_RM(T6));
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(T2) | PSX_RM(T6));
        R(T2) = psx_sra(R(T2), R(T6));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Square root of the 4.12 value a0, in 4.12: the shift k = (19 - e) >> 1
// may be negative, in which case func_8006C3B4 shifts right.
void func_8006C334(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C334);

    PSX_BH_BLOCK(cpu, 0x8006C334, 7);
    {
        bool special;
        {
            Ins I(cpu, 0x8006C334u, 7);
            special = count_leading(I);
        }
        if (special) PSX_LEAVE(cpu, 0x8006C3C0u);
    }
    PSX_GOTO(cpu, 0x8006C350);

    PSX_BH_BLOCK(cpu, 0x8006C350, 9);
    {
        Ins I(cpu, 0x8006C350u, 9);
        shift_and_side(I, 19u);
        I.pad(2);
        I.op(PSX_RM(T2));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T2)) < 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006C37C, 0x8006C374)

    PSX_BH_BLOCK(cpu, 0x8006C374, 2);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = R(A0) << (R(T2) & 31u);
    PSX_GOTO(cpu, 0x8006C388);

    PSX_BH_BLOCK(cpu, 0x8006C37C, 1);
    psx_cyc_step(cpu, PSX_RM(T2));
    R(T2) = 0u - R(T2);
    PSX_RUN_ON(cpu, 0x8006C380);

    PSX_BH_BLOCK(cpu, 0x8006C380, 2);
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(A0) | PSX_RM(T2));
    R(T3) = psx_sra(R(A0), R(T2));
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8006C388);

    PSX_BH_BLOCK(cpu, 0x8006C388, 8);
    {
        bool negative;
        {
            Ins I(cpu, 0x8006C388u, 8);
            table_entry(I, kSqrtTable);
            I.op(0);
            negative = static_cast<i32>(I.r(T1)) < 0;
            I.op(PSX_RM(T1));
            I.op(0);
        }
        if (negative) PSX_LEAVE(cpu, 0x8006C3B4u);
    }
    PSX_GOTO(cpu, 0x8006C3A8);

    PSX_BH_BLOCK(cpu, 0x8006C3A8, 3);
    psx_cyc_step(cpu, 0);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(T4) | PSX_RM(T1));
        R(V0) = R(T4) << (R(T1) & 31u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The 4.12 root's right shift: k negated, v0 = entry >> k (logical).
void func_8006C3B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C3B4);
    PSX_BH_BLOCK(cpu, 0x8006C3B4, 3);
    psx_cyc_step(cpu, PSX_RM(T1));
    R(T1) = 0u - R(T1);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(T4) | PSX_RM(T1));
        R(V0) = R(T4) >> (R(T1) & 31u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The 4.12 root's result for 0 and -1.
void func_8006C3C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C3C0);
    PSX_BH_BLOCK(cpu, 0x8006C3C0, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
