// The game's geometry unit, fragment "rotation": rotation matrices from
// three 12-bit angles (orders X·Y·Z and Y·X·Z) and the turn of a matrix
// about the Y axis, all on the CPU's multiplier with sine and cosine from
// the packed table in the game's data (word i: sine of angle i in the low
// halfword, cosine in the high one, 4.12). A negative angle reads the entry
// of its magnitude and negates the sine.
//
// Registers: sx, cx in t0, t1; sy, cy in t2, t3; the z angle in t4; sz, cz
// in t5, t6. A lookup takes its index in t7 and the sine's sign mask in t8
// (0 or -1) and reads the table word into t9.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kSinCosTable = 0x800A8550u;
constexpr u32 kTableHi = hi_of(kSinCosTable);
constexpr u32 kAngleMask = 0xFFFu;
constexpr u32 kAllOnes = 0xFFFFFFFFu;

// The angle's sign mask and table index, for a non-negative angle in reg
// (the branch's delay slot) or a negative one (the negation block).
void index_nonneg(Ins& I, u32 reg) { I.set(T7, I.r(reg) & kAngleMask, PSX_RM(reg)); }
void index_neg(Ins& I, u32 reg) {
    I.set(reg, 0u - I.r(reg), PSX_RM(reg));
    I.set(T7, I.r(reg) & kAngleMask, PSX_RM(reg));
    I.set(T8, kAllOnes);
}

// The table read: s = the low halfword with the sign mask applied, and c =
// the high halfword unless the cosine is taken in the next block.
void lookup(Ins& I, u32 s, u32 c, bool with_cos) {
    I.set(T7, I.r(T7) << 2, PSX_RM(T7));
    I.set(T9, kTableHi);
    I.set(T9, I.r(T9) + I.r(T7), PSX_RM(T9) | PSX_RM(T7));
    I.lw(T9, T9, kSinCosTable - kTableHi);
    I.op(0);
    I.set(s, I.r(T9) << 16, PSX_RM(T9));
    I.set(s, psx_sra(I.r(s), 16), PSX_RM(s));
    I.set(s, I.r(s) ^ I.r(T8), PSX_RM(s) | PSX_RM(T8));
    I.set(s, I.r(s) - I.r(T8), PSX_RM(s) | PSX_RM(T8));
    if (with_cos) I.set(c, psx_sra(I.r(T9), 16), PSX_RM(T9));
}

// rd = (rs * rt) >> 12, the low 32 bits of the product.
void mul12(Ins& I, u32 rd, u32 rs, u32 rt) {
    I.multu(rs, rt);
    I.mflo(rd);
    I.set(rd, sra12(I.r(rd)), PSX_RM(rd));
}
// rd = (-(rs) * rt) >> 12.
void negmul12(Ins& I, u32 rd, u32 rs, u32 rt) {
    I.set(rd, 0u - I.r(rs), PSX_RM(rs));
    I.multu(rd, rt);
    I.mflo(rd);
    I.set(rd, sra12(I.r(rd)), PSX_RM(rd));
}
// v0 = ((p1 * p2) >> 12) + or - ((q1 * q2) >> 12), stored at a1 + off.
void element2(Ins& I, u32 off, u32 p1, u32 p2, u32 q1, u32 q2, bool subtract) {
    mul12(I, V0, p1, p2);
    mul12(I, T8, q1, q2);
    I.set(V0, subtract ? I.r(V0) - I.r(T8) : I.r(V0) + I.r(T8), PSX_RM(V0) | PSX_RM(T8));
    I.sh(V0, A1, off);
}
}  // namespace

#define R(n) cpu->gpr[n]

// Rotation Rx(x)·Ry(y)·Rz(z) from the angle record at a0 into the matrix at
// a1; v0 = a1. Negated products are negated before their shift.
void func_8006D234(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D234);

    PSX_BH_BLOCK(cpu, 0x8006D234, 4);  // angle x
    {
        Ins I(cpu, 0x8006D234u, 4);
        I.lh(T9, A0, 0);
        I.set(T8, 0);
        I.op(PSX_RM(T9));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T9)) >= 0)
        { Ins I(cpu, 0x8006D240u, 1); index_nonneg(I, T9); }
    PSX_BRANCH_END(cpu, 0x8006D250, 0x8006D244)

    PSX_BH_BLOCK(cpu, 0x8006D244, 3);
    { Ins I(cpu, 0x8006D244u, 3); index_neg(I, T9); }
    PSX_RUN_ON(cpu, 0x8006D250);

    PSX_BH_BLOCK(cpu, 0x8006D250, 10);
    { Ins I(cpu, 0x8006D250u, 10); lookup(I, T0, T1, true); }
    PSX_RUN_ON(cpu, 0x8006D278);

    PSX_BH_BLOCK(cpu, 0x8006D278, 8);  // angle y
    {
        Ins I(cpu, 0x8006D278u, 8);
        I.lh(T9, A0, 2);
        I.set(T8, 0);
        I.pad(2);
        I.op(PSX_RM(T9));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T9)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006D2A8, 0x8006D298)

    PSX_BH_BLOCK(cpu, 0x8006D298, 4);
    {
        Ins I(cpu, 0x8006D298u, 4);
        index_neg(I, T9);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006D2B4);

    PSX_BH_BLOCK(cpu, 0x8006D2A8, 3);
    {
        Ins I(cpu, 0x8006D2A8u, 3);
        index_nonneg(I, T9);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D2B4);

    PSX_BH_BLOCK(cpu, 0x8006D2B4, 10);
    { Ins I(cpu, 0x8006D2B4u, 10); lookup(I, T2, T3, true); }
    PSX_RUN_ON(cpu, 0x8006D2DC);

    PSX_BH_BLOCK(cpu, 0x8006D2DC, 9);  // angle z; m02, m12
    {
        Ins I(cpu, 0x8006D2DCu, 9);
        I.lh(T4, A0, 4);
        I.sh(T2, A1, 4);
        negmul12(I, T7, T3, T0);
        I.sh(T7, A1, 10);
        I.multu(T3, T1);
        I.op(0);
    }
    PSX_RUN_ON(cpu, 0x8006D300);

    PSX_BH_BLOCK(cpu, 0x8006D300, 10);  // m22
    {
        Ins I(cpu, 0x8006D300u, 10);
        I.mflo(T7);
        I.set(T7, sra12(R(T7)), PSX_RM(T7));
        I.sh(T7, A1, 16);
        I.set(T8, 0);
        I.pad(2);
        I.op(PSX_RM(T4));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T4)) >= 0)
        { Ins I(cpu, 0x8006D324u, 1); index_nonneg(I, T4); }
    PSX_BRANCH_END(cpu, 0x8006D340, 0x8006D328)

    PSX_BH_BLOCK(cpu, 0x8006D328, 6);
    {
        Ins I(cpu, 0x8006D328u, 6);
        index_neg(I, T4);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D340);

    PSX_BH_BLOCK(cpu, 0x8006D340, 10);
    { Ins I(cpu, 0x8006D340u, 10); lookup(I, T5, T6, true); }
    PSX_RUN_ON(cpu, 0x8006D368);

    PSX_BH_BLOCK(cpu, 0x8006D368, 11);  // a = (-(cz sy)) >> 12, b = (-(sz sy)) >> 12
    {
        Ins I(cpu, 0x8006D368u, 11);
        I.set(T7, 0u - R(T2), PSX_RM(T2));
        mul12(I, T7, T6, T7);
        I.set(T9, 0u - R(T2), PSX_RM(T2));
        mul12(I, T9, T5, T9);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D394);

    PSX_BH_BLOCK(cpu, 0x8006D394, 76);
    {
        Ins I(cpu, 0x8006D394u, 76);
        mul12(I, V0, T6, T3);
        I.sh(V0, A1, 0);
        negmul12(I, V0, T5, T3);
        I.sh(V0, A1, 2);
        element2(I, 6, T5, T1, T7, T0, true);
        element2(I, 12, T5, T0, T7, T1, false);
        element2(I, 8, T6, T1, T9, T0, false);
        element2(I, 14, T6, T0, T9, T1, true);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A1));
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Rotation Ry(y)·Rx(x)·Rz(z) from the angle record at a0 into the matrix at
// a1; v0 = a1. Negative terms are shifted first and then subtracted.
void func_8006D4C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D4C4);

    PSX_BH_BLOCK(cpu, 0x8006D4C4, 4);  // angle x
    {
        Ins I(cpu, 0x8006D4C4u, 4);
        I.lh(T9, A0, 0);
        I.set(T8, 0);
        I.op(PSX_RM(T9));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T9)) >= 0)
        { Ins I(cpu, 0x8006D4D0u, 1); index_nonneg(I, T9); }
    PSX_BRANCH_END(cpu, 0x8006D4E0, 0x8006D4D4)

    PSX_BH_BLOCK(cpu, 0x8006D4D4, 3);
    { Ins I(cpu, 0x8006D4D4u, 3); index_neg(I, T9); }
    PSX_RUN_ON(cpu, 0x8006D4E0);

    PSX_BH_BLOCK(cpu, 0x8006D4E0, 10);
    { Ins I(cpu, 0x8006D4E0u, 10); lookup(I, T0, T1, true); }
    PSX_RUN_ON(cpu, 0x8006D508);

    PSX_BH_BLOCK(cpu, 0x8006D508, 9);  // angle y
    {
        Ins I(cpu, 0x8006D508u, 9);
        I.lh(T9, A0, 2);
        I.set(T8, 0);
        I.pad(2);
        I.op(PSX_RM(T9));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T9)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006D53C, 0x8006D52C)

    PSX_BH_BLOCK(cpu, 0x8006D52C, 4);
    {
        Ins I(cpu, 0x8006D52Cu, 4);
        index_neg(I, T9);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006D548);

    PSX_BH_BLOCK(cpu, 0x8006D53C, 3);
    {
        Ins I(cpu, 0x8006D53Cu, 3);
        index_nonneg(I, T9);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D548);

    PSX_BH_BLOCK(cpu, 0x8006D548, 10);
    { Ins I(cpu, 0x8006D548u, 10); lookup(I, T2, T3, true); }
    PSX_RUN_ON(cpu, 0x8006D570);

    PSX_BH_BLOCK(cpu, 0x8006D570, 8);  // angle z; m12 = -sx, m02
    {
        Ins I(cpu, 0x8006D570u, 8);
        I.lh(T4, A0, 4);
        I.set(T7, 0u - R(T0), PSX_RM(T0));
        I.sh(T7, A1, 10);
        mul12(I, T7, T2, T1);
        I.sh(T7, A1, 4);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D590);

    PSX_BH_BLOCK(cpu, 0x8006D590, 10);  // m22
    {
        Ins I(cpu, 0x8006D590u, 10);
        mul12(I, T7, T3, T1);
        I.sh(T7, A1, 16);
        I.set(T8, 0);
        I.pad(2);
        I.op(PSX_RM(T4));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T4)) >= 0)
        { Ins I(cpu, 0x8006D5B4u, 1); index_nonneg(I, T4); }
    PSX_BRANCH_END(cpu, 0x8006D5D0, 0x8006D5B8)

    PSX_BH_BLOCK(cpu, 0x8006D5B8, 6);
    {
        Ins I(cpu, 0x8006D5B8u, 6);
        index_neg(I, T4);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D5D0);

    PSX_BH_BLOCK(cpu, 0x8006D5D0, 10);
    { Ins I(cpu, 0x8006D5D0u, 10); lookup(I, T5, T6, true); }
    PSX_RUN_ON(cpu, 0x8006D5F8);

    PSX_BH_BLOCK(cpu, 0x8006D5F8, 11);  // d = (sy sx) >> 12, e = (cy sx) >> 12
    {
        Ins I(cpu, 0x8006D5F8u, 11);
        mul12(I, T7, T2, T0);
        mul12(I, T9, T3, T0);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D624);

    PSX_BH_BLOCK(cpu, 0x8006D624, 76);
    {
        Ins I(cpu, 0x8006D624u, 76);
        mul12(I, V0, T5, T1);
        I.sh(V0, A1, 6);
        mul12(I, V0, T6, T1);
        I.sh(V0, A1, 8);
        element2(I, 0, T3, T6, T7, T5, false);
        element2(I, 2, T7, T6, T3, T5, true);
        element2(I, 14, T2, T5, T9, T6, false);
        element2(I, 12, T9, T5, T2, T6, true);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A1));
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turns the matrix at a1 by the angle a0 about Y, from the left: rows 0
// and 2 become (c r0 + s r2) >> 12 and (c r2 - s r0) >> 12, each rounded
// once; row 1, the pad and the translation stay.
void func_8006D754(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D754);

    PSX_BH_BLOCK(cpu, 0x8006D754, 4);
    {
        Ins I(cpu, 0x8006D754u, 4);
        I.set(T9, R(A0), PSX_RM(A0));
        I.set(T8, 0);
        I.op(PSX_RM(T9));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T9)) >= 0)
        { Ins I(cpu, 0x8006D760u, 1); index_nonneg(I, T9); }
    PSX_BRANCH_END(cpu, 0x8006D770, 0x8006D764)

    PSX_BH_BLOCK(cpu, 0x8006D764, 3);
    { Ins I(cpu, 0x8006D764u, 3); index_neg(I, T9); }
    PSX_RUN_ON(cpu, 0x8006D770);

    PSX_BH_BLOCK(cpu, 0x8006D770, 9);
    { Ins I(cpu, 0x8006D770u, 9); lookup(I, T0, T1, false); }
    PSX_RUN_ON(cpu, 0x8006D794);

    PSX_BH_BLOCK(cpu, 0x8006D794, 9);  // c; rows 0 and 2 read
    {
        Ins I(cpu, 0x8006D794u, 9);
        I.set(T1, psx_sra(R(T9), 16), PSX_RM(T9));
        I.lh(T2, A1, 0);   // m00
        I.lh(T3, A1, 12);  // m20
        I.lh(T4, A1, 2);   // m01
        I.lh(T5, A1, 14);  // m21
        I.lh(T6, A1, 4);   // m02
        I.lh(T7, A1, 16);  // m22
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006D7B8);

    PSX_BH_BLOCK(cpu, 0x8006D7B8, 79);
    {
        Ins I(cpu, 0x8006D7B8u, 79);
        const u32 row0[3] = {T2, T4, T6}, row2[3] = {T3, T5, T7};
        for (u32 j = 0; j < 3; ++j) {
            I.multu(T1, row0[j]);
            I.mflo(V0);
            I.multu(T0, row2[j]);
            I.mflo(T8);
            I.set(V0, R(V0) + R(T8), PSX_RM(V0) | PSX_RM(T8));
            I.set(V0, sra12(R(V0)), PSX_RM(V0));
            I.sh(V0, A1, 2u * j);
        }
        for (u32 j = 0; j < 3; ++j) {
            I.multu(T1, row2[j]);
            I.mflo(V0);
            I.multu(T0, row0[j]);
            I.mflo(T8);
            I.set(V0, R(V0) - R(T8), PSX_RM(V0) | PSX_RM(T8));
            I.set(V0, sra12(R(V0)), PSX_RM(V0));
            I.sh(V0, A1, 12u + 2u * j);
        }
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A1));
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
