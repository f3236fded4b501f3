// The game's geometry unit, fragment "vector": an orthonormal rotation from
// two rows (two OP cross products and three normalisations, B parked in
// the GTE's vector registers, A x B in t7-t9, ra in a3), and the weighted
// sums factor1 P + factor2 Q by GPF then GPL, over long vectors, short
// vectors, byte pairs and byte triples, with 4.12 or integer factors.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kOpSf1 = 0x0178000Cu;
constexpr u32 kGpfSf1 = 0x0198003Du, kGplSf1 = 0x01A8003Eu, kGpfSf0 = 0x0190003Du, kGplSf0 = 0x01A0003Eu;
constexpr u32 kNormaliser = 0x8006BF00u;
constexpr u32 kFixedShift = 12u;

// Long vectors: IR1-IR3 straight from the words.
void sum_long(Ins& I, u32 gpf, u32 gpl) {
    I.lwc2(G_IR1, A0, 0);
    I.lwc2(G_IR2, A0, 4);
    I.lwc2(G_IR3, A0, 8);
    I.mtc2(A2, G_IR0);
    I.op(0);
    I.cop2(gpf);
    I.lwc2(G_IR1, A1, 0);
    I.lwc2(G_IR2, A1, 4);
    I.lwc2(G_IR3, A1, 8);
    I.mfc2(V0, G_LZCR);
    I.mtc2(A3, G_IR0);
    I.op(0);
    I.cop2(gpl);
    I.lw(T0, SP, 16);
    I.swc2(G_IR1, T0, 0);
    I.swc2(G_IR2, T0, 4);
    I.swc2(G_IR3, T0, 8);
    I.pad(1);
    I.op(PSX_RM(RA));
}

// A short vector's two words in t0, t1: y = word 0 >> 16 into t2; x and z
// go to IR1 and IR3 as whole words, of which the unit keeps the low halves.
void unpack_short(Ins& I) { I.set(T2, psx_sra(I.r(T0), 16), PSX_RM(T0)); }
void load_ir(Ins& I, u32 factor) {
    I.mtc2(factor, G_IR0);
    I.mtc2(T0, G_IR1);
    I.mtc2(T2, G_IR2);
    I.mtc2(T1, G_IR3);
}
// Short vectors: word 0 = IR1 | IR2 << 16, word 1 = IR3 as read (the pad
// takes the sign of z). The second store is the return's delay slot.
void sum_short(Ins& I, u32 gpf, u32 gpl) {
    I.lw(T0, A0, 0);
    I.lw(T1, A0, 4);
    unpack_short(I);
    load_ir(I, A2);
    I.cop2(gpf);
    I.lw(T0, A1, 0);
    I.lw(T1, A1, 4);
    I.mfc2(V0, G_LZCR);
    unpack_short(I);
    load_ir(I, A3);
    I.cop2(gpl);
    I.mfc2(T0, G_IR1);
    I.mfc2(T1, G_IR2);
    I.set(T0, I.r(T0) & 0xFFFFu, PSX_RM(T0));
    I.set(T1, I.r(T1) << 16, PSX_RM(T1));
    I.set(T0, I.r(T0) | I.r(T1), PSX_RM(T0) | PSX_RM(T1));
    I.lw(T5, SP, 16);
    I.mfc2(T1, G_IR3);
    I.sw(T0, T5, 0);
    I.pad(1);
    I.op(PSX_RM(RA));
}

// Bytes: n unsigned bytes into IR1.., integer factors; the results are
// MAC >> 12 in software, stored as their low 8 bits (the last store is
// the return's delay slot).
void sum_bytes(Ins& I, u32 n) {
    const u32 ir[3] = {G_IR1, G_IR2, G_IR3}, mac[3] = {G_MAC1, G_MAC2, G_MAC3};
    for (u32 k = 0; k < n; ++k) I.lbu(T0 + k, A0, k);
    I.mtc2(A2, G_IR0);
    for (u32 k = 0; k < n; ++k) I.mtc2(T0 + k, ir[k]);
    I.cop2(kGpfSf0);
    for (u32 k = 0; k < n; ++k) I.lbu(T0 + k, A1, k);
    I.mfc2(V0, G_LZCR);
    I.mtc2(A3, G_IR0);
    for (u32 k = 0; k < n; ++k) I.mtc2(T0 + k, ir[k]);
    I.cop2(kGplSf0);
    I.set(T3, kFixedShift);
    for (u32 k = 0; k < n; ++k) I.mfc2(T0 + k, mac[k]);
    for (u32 k = 0; k < n; ++k) I.set(T0 + k, psx_sra(I.r(T0 + k), I.r(T3)), PSX_RM(T0 + k) | PSX_RM(T3));
    I.lw(T5, SP, 16);
    for (u32 k = 0; k + 1 < n; ++k) I.sb(T0 + k, T5, k);
    I.pad(1);
    I.op(PSX_RM(RA));
}
}  // namespace

#define R(n) cpu->gpr[n]

// Rows 0-2 of the matrix at a1 from rows A (a0 + 0) and B (a0 + 6):
// N(B x (A x B)), N(B), N(A x B). The rotation registers are put back.
void func_8006BFBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006BFBC);

    PSX_BH_BLOCK(cpu, 0x8006BFBC, 37);
    {
        Ins I(cpu, 0x8006BFBCu, 36);
        I.lh(T3, A0, 0);
        I.lh(T4, A0, 2);
        I.lh(T5, A0, 4);
        I.lh(T0, A0, 6);
        I.lh(T1, A0, 8);
        I.lh(T2, A0, 10);
        I.cfc2(V0, C_RT0);
        I.cfc2(V1, C_RT2);
        I.cfc2(A2, C_RT33);
        I.ctc2(T3, C_RT0);
        I.ctc2(T4, C_RT2);
        I.ctc2(T5, C_RT33);
        I.mtc2(T0, G_IR1);
        I.mtc2(T1, G_IR2);
        I.mtc2(T2, G_IR3);
        I.cop2(kOpSf1);
        I.mfc2(T7, G_MAC1);
        I.mfc2(T8, G_MAC2);
        I.mfc2(T9, G_MAC3);
        I.ctc2(T0, C_RT0);
        I.ctc2(T1, C_RT2);
        I.ctc2(T2, C_RT33);
        I.cop2(kOpSf1);
        I.mtc2(T0, G_VXY0);
        I.mtc2(T2, G_VXY1);
        I.mtc2(T1, G_VZ0);
        I.mfc2(T0, G_MAC1);
        I.mfc2(T1, G_MAC2);
        I.mfc2(T2, G_MAC3);
        I.ctc2(V0, C_RT0);
        I.ctc2(V1, C_RT2);
        I.ctc2(A2, C_RT33);
        I.set(A3, I.r(RA), PSX_RM(RA));
        I.pad(1);
        I.op(0);
        psx_cyc_step(cpu, 0);  // delay slot
    }
    PSX_CALL(cpu, kNormaliser, 0x8006C050u);

    PSX_BH_BLOCK(cpu, 0x8006C050, 8);  // row 0; B back from the GTE
    {
        Ins I(cpu, 0x8006C050u, 8);
        I.sh(T0, A1, 0);
        I.sh(T1, A1, 2);
        I.sh(T2, A1, 4);
        I.mfc2(T0, G_VXY0);
        I.mfc2(T1, G_VZ0);
        I.mfc2(T2, G_VXY1);
        I.op(0);
        I.op(0);
    }
    PSX_CALL(cpu, kNormaliser, 0x8006C070u);

    PSX_BH_BLOCK(cpu, 0x8006C070, 7);  // row 1; A x B back from t7-t9
    {
        Ins I(cpu, 0x8006C070u, 7);
        I.sh(T0, A1, 6);
        I.sh(T1, A1, 8);
        I.sh(T2, A1, 10);
        I.set(T0, I.r(T7), PSX_RM(T7));
        I.set(T1, I.r(T8), PSX_RM(T8));
        I.op(0);
        I.set(T2, I.r(T9), PSX_RM(T9));
    }
    PSX_CALL(cpu, kNormaliser, 0x8006C08Cu);

    PSX_BH_BLOCK(cpu, 0x8006C08C, 5);  // row 2
    {
        Ins I(cpu, 0x8006C08Cu, 4);
        I.sh(T0, A1, 12);
        I.sh(T1, A1, 14);
        I.set(RA, I.r(A3), PSX_RM(A3));
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cu_store(cpu, 0x8006C09Cu, Ins::mem_word(PSX_OP_SH, T2, A1, 16));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Long vectors, 4.12 factors: the saturated sums as three words at the address in stack argument 5.
void func_8006C0A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C0A4);
    PSX_BH_BLOCK(cpu, 0x8006C0A4, 20);
    {
        Ins I(cpu, 0x8006C0A4u, 19);
        sum_long(I, kGpfSf1, kGplSf1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C0F0u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Long vectors, integer factors.
void func_8006C0F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C0F4);
    PSX_BH_BLOCK(cpu, 0x8006C0F4, 20);
    {
        Ins I(cpu, 0x8006C0F4u, 19);
        sum_long(I, kGpfSf0, kGplSf0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C140u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Short vectors, 4.12 factors.
void func_8006C144(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C144);
    PSX_BH_BLOCK(cpu, 0x8006C144, 34);
    {
        Ins I(cpu, 0x8006C144u, 33);
        sum_short(I, kGpfSf1, kGplSf1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C1C8u, 1);
        I.sw(T1, T5, 4);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Short vectors, integer factors.
void func_8006C1CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C1CC);
    PSX_BH_BLOCK(cpu, 0x8006C1CC, 34);
    {
        Ins I(cpu, 0x8006C1CCu, 33);
        sum_short(I, kGpfSf0, kGplSf0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C250u, 1);
        I.sw(T1, T5, 4);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Byte pairs: (a2 P + a3 Q) >> 12, low 8 bits.
void func_8006C254(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C254);
    PSX_BH_BLOCK(cpu, 0x8006C254, 24);
    {
        Ins I(cpu, 0x8006C254u, 23);
        sum_bytes(I, 2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C2B0u, 1);
        I.sb(T1, T5, 1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Byte triples.
void func_8006C2B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C2B4);
    PSX_BH_BLOCK(cpu, 0x8006C2B4, 31);
    {
        Ins I(cpu, 0x8006C2B4u, 30);
        sum_bytes(I, 3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006C32Cu, 1);
        I.sb(T2, T5, 2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
