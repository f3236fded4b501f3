// The game's geometry unit, fragment "matrix": the routines that compute
// with whole guest matrices (32 bytes: nine 4.12 elements row by row, a pad
// halfword, a 32-bit translation). The products run the rotation through
// the GTE's MVMVA one column at a time; the column scaler multiplies on the
// CPU. Every routine is a leaf of one block ending in the return through ra.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
// MVMVA, sf = 1, rotation matrix times V0, no translation, lm = 0.
constexpr u32 kMvmvaRtV0 = 0x00486012u;
constexpr u32 kProductInsns = 67u, kComposeInsns = 88u, kScaleInsns = 73u;
constexpr u32 kTransposeInsns = 20u, kTranslateInsns = 9u;

// The rotation part of A (a0) into RT11RT12..RT33 and the three columns of
// B (a1) through MVMVA: column 0 lands in t3, t4, t5, column 1 in t6, t7,
// t8, column 2's first two rows in t0, t1 (its third row stays in IR3).
// Every read of A and B is made here, before any write.
void product_columns(Ins& I) {
    for (u32 k = 0; k < 5; ++k) I.lw(T0 + k, A0, 4u * k);
    for (u32 k = 0; k < 5; ++k) I.ctc2(T0 + k, C_RT0 + k);
    for (u32 j = 0; j < 3; ++j) {
        I.lhu(T0, A1, 2u * j);
        I.lh(T1, A1, 6u + 2u * j);
        I.lh(T2, A1, 12u + 2u * j);
        I.set(T1, I.r(T1) << 16, PSX_RM(T1));
        I.set(T0, I.r(T0) | I.r(T1), PSX_RM(T0) | PSX_RM(T1));
        I.mtc2(T0, G_VXY0);
        I.mtc2(T2, G_VZ0);
        I.cop2(kMvmvaRtV0);
        if (j < 2) {
            I.mfc2(j == 0 ? T3 : T6, G_IR1);
            I.mfc2(j == 0 ? T4 : T7, G_IR2);
            I.mfc2(j == 0 ? T5 : T8, G_IR3);
        } else {
            I.mfc2(T0, G_IR1);
            I.mfc2(T1, G_IR2);
        }
    }
}

// Packs the product two elements to a word: t3 = word +0 (m00, m01),
// t5 = word +12 (m20, m21), t0 = word +4 (m02, m10), t7 = word +8 (m11, m12).
void pack(Ins& I, u32 lo, u32 hi) {
    I.set(lo, I.r(lo) & 0xFFFFu, PSX_RM(lo));
    I.set(hi, I.r(hi) << 16, PSX_RM(hi));
    I.set(lo, I.r(lo) | I.r(hi), PSX_RM(lo) | PSX_RM(hi));
}
void pack_all(Ins& I) {
    pack(I, T3, T6);
    pack(I, T5, T8);
    pack(I, T0, T4);
    pack(I, T7, T1);
}

// The product A·B into the matrix at register d; v0 = d.
void product_into(Ins& I, u32 d) {
    product_columns(I);
    pack_all(I);
    I.sw(T3, d, 0);
    I.sw(T5, d, 12);
    I.sw(T0, d, 4);
    I.sw(T7, d, 8);
    I.swc2(G_IR3, d, 16);
    I.pad(2);
    I.op(PSX_RM(RA));
}
}  // namespace

#define R(n) cpu->gpr[n]

// The product of the rotation parts of A (a0) and B (a1) into D (a2).
void func_8006C3D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C3D4);
    PSX_BH_BLOCK(cpu, 0x8006C3D4, 67);
    {
        Ins I(cpu, 0x8006C3D4u, kProductInsns);
        product_into(I, A2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A2));
        R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The product A·B written over A (a0).
void func_8006C8E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C8E4);
    PSX_BH_BLOCK(cpu, 0x8006C8E4, 67);
    {
        Ins I(cpu, 0x8006C8E4u, kProductInsns);
        product_into(I, A0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));
        R(V0) = R(A0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The product A·B written over B (a1).
void func_8006C9F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C9F4);
    PSX_BH_BLOCK(cpu, 0x8006C9F4, 67);
    {
        Ins I(cpu, 0x8006C9F4u, kProductInsns);
        product_into(I, A1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A1));
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The composition D (a2) = A (a0) after B (a1): the rotation product, then
// A's rotation applied to B's translation (as three 16-bit values) plus A's
// translation, the sums wrapping.
void func_8006C4E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C4E4);
    PSX_BH_BLOCK(cpu, 0x8006C4E4, 88);
    {
        Ins I(cpu, 0x8006C4E4u, kComposeInsns);
        product_columns(I);
        pack_all(I);
        I.sw(T3, A2, 0);
        I.sw(T5, A2, 12);
        I.swc2(G_IR3, A2, 16);
        I.lw(T1, A1, 20);
        I.lw(T2, A1, 24);
        I.lw(T3, A1, 28);
        I.set(T1, I.r(T1) & 0xFFFFu, PSX_RM(T1));
        I.set(T2, I.r(T2) << 16, PSX_RM(T2));
        I.set(T1, I.r(T1) | I.r(T2), PSX_RM(T1) | PSX_RM(T2));
        I.mtc2(T1, G_VXY0);
        I.mtc2(T3, G_VZ0);
        I.cop2(kMvmvaRtV0);
        I.sw(T0, A2, 4);
        I.sw(T7, A2, 8);
        I.lw(T1, A0, 20);
        I.lw(T2, A0, 24);
        I.lw(T3, A0, 28);
        I.mfc2(T4, G_MAC1);
        I.mfc2(T5, G_MAC2);
        I.mfc2(T6, G_MAC3);
        I.set(T1, I.r(T1) + I.r(T4), PSX_RM(T1) | PSX_RM(T4));
        I.set(T2, I.r(T2) + I.r(T5), PSX_RM(T2) | PSX_RM(T5));
        I.set(T3, I.r(T3) + I.r(T6), PSX_RM(T3) | PSX_RM(T6));
        I.sw(T1, A2, 20);
        I.sw(T2, A2, 24);
        I.sw(T3, A2, 28);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A2));
        R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Copies the vector at a1 into the translation of the matrix at a0.
void func_8006CBB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CBB4);
    PSX_BH_BLOCK(cpu, 0x8006CBB4, 9);
    {
        Ins I(cpu, 0x8006CBB4u, kTranslateInsns);
        I.lw(T0, A1, 0);
        I.lw(T1, A1, 4);
        I.lw(T2, A1, 8);
        I.sw(T0, A0, 20);
        I.sw(T1, A0, 24);
        I.sw(T2, A0, 28);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));
        R(V0) = R(A0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

namespace {
// One element of the column scaler: t4 = the low 16 bits of
// ((element sign-extended) * S[j]) >> 12, by MULTU and MFLO.
void scale_element(Ins& I, u32 elem_reg, u32 s_reg) {
    I.multu(elem_reg, s_reg);
    I.mflo(T4);
    I.set(T4, sra12(I.r(T4)), PSX_RM(T4));
}
}  // namespace

// Scales the columns of the rotation at a0 by the vector at a1 (4.12):
// each element becomes the low 16 bits of (m * S[j]) >> 12, wrapping; the
// fifth word receives the whole shifted product of m22.
void func_8006CBE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CBE4);
    PSX_BH_BLOCK(cpu, 0x8006CBE4, 73);
    {
        Ins I(cpu, 0x8006CBE4u, kScaleInsns);
        I.lw(T0, A1, 0);
        I.lw(T1, A1, 4);
        I.lw(T2, A1, 8);
        // Element k of memory order uses S[k mod 3].
        for (u32 w = 0; w < 4; ++w) {
            const u32 lo_s = T0 + (2u * w) % 3u, hi_s = T0 + (2u * w + 1u) % 3u;
            I.lw(T3, A0, 4u * w);
            I.set(T5, I.r(T3) << 16, PSX_RM(T3));
            I.set(T5, psx_sra(I.r(T5), 16), PSX_RM(T5));
            I.multu(T5, lo_s);
            I.mflo(T4);
            I.set(T4, sra12(I.r(T4)), PSX_RM(T4));
            I.set(T4, I.r(T4) & 0xFFFFu, PSX_RM(T4));
            I.set(T5, psx_sra(I.r(T3), 16), PSX_RM(T5) | PSX_RM(T3));
            I.multu(T5, hi_s);
            I.mflo(T3);
            I.set(T3, sra12(I.r(T3)), PSX_RM(T3));
            I.set(T3, I.r(T3) << 16, PSX_RM(T3));
            I.set(T3, I.r(T3) | I.r(T4), PSX_RM(T3) | PSX_RM(T4));
            I.sw(T3, A0, 4u * w);
        }
        I.lw(T3, A0, 16);
        I.set(T5, I.r(T3) << 16, PSX_RM(T3));
        I.set(T5, psx_sra(I.r(T5), 16), PSX_RM(T5));
        scale_element(I, T5, T2);
        I.sw(T4, A0, 16);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A0));
        R(V0) = R(A0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Transposes the rotation of M (a0) into D (a1) by halfwords, in the
// guest's interleaved order: into itself it comes out symmetric.
void func_8006D1E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D1E4);
    PSX_BH_BLOCK(cpu, 0x8006D1E4, 20);
    {
        Ins I(cpu, 0x8006D1E4u, kTransposeInsns);
        I.lh(T1, A0, 0);   // m00
        I.sh(T1, A1, 0);
        I.lh(T2, A0, 6);   // m10
        I.lh(T3, A0, 12);  // m20
        I.sh(T2, A1, 2);
        I.lh(T1, A0, 2);   // m01
        I.sh(T3, A1, 4);
        I.lh(T2, A0, 8);   // m11
        I.sh(T1, A1, 6);
        I.lh(T3, A0, 14);  // m21
        I.sh(T2, A1, 8);
        I.lh(T1, A0, 4);   // m02
        I.sh(T3, A1, 10);
        I.lh(T2, A0, 10);  // m12
        I.sh(T1, A1, 12);
        I.lh(T3, A0, 16);  // m22
        I.sh(T2, A1, 14);
        I.set(V0, I.r(A1), PSX_RM(A1));
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cu_store(cpu, 0x8006D230u, Ins::mem_word(PSX_OP_SH, T3, A1, 16));
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
