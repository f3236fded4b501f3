// The game's geometry unit, fragment "setters": each routine copies guest
// words or shifted arguments into GTE control registers (the 16-bit ones
// through the register file, which keeps their low 16 bits sign-extended)
// or reads H back. One block each, ending in the return through ra.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kLightMatrix = 8u, kLightColour = 16u, kBackColour = 13u, kFarColour = 21u;
constexpr u32 kColourShift = 4u, kOffsetShift = 16u;

// Words 0-4 of the matrix at a0 into t0-t4, then control first..first+4.
void load_matrix(Ins& I, u32 first) {
    for (u32 k = 0; k < 5; ++k) I.lw(T0 + k, A0, 4u * k);
    for (u32 k = 0; k < 4; ++k) I.ctc2(T0 + k, first + k);
    I.pad(1);
    I.op(PSX_RM(RA));
}

// a0-a2 shifted left by 4 in place, then control first..first+2.
void load_colour(Ins& I, u32 first) {
    for (u32 k = 0; k < 3; ++k) {
        const u32 r = A0 + k;
        const u32 v = I.r(r) << kColourShift;
        I.alu((r << 16) | (r << 11) | (kColourShift << 6), r, v, I.r(r), kColourShift, PSX_RM(r));
    }
    I.ctc2(A0, first);
    I.ctc2(A1, first + 1u);
    I.pad(1);
    I.op(PSX_RM(RA));
}
// reg shifted left by 16 in place.
void shift_offset(Ins& I, u32 r) {
    I.alu((r << 16) | (r << 11) | (kOffsetShift << 6), r, I.r(r) << kOffsetShift, I.r(r), kOffsetShift, PSX_RM(r));
}
}  // namespace

#define R(n) cpu->gpr[n]

// Rotation matrix: RT11RT12..RT33 from words 0-4 of a0.
void func_8006CD14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CD14);
    PSX_BH_BLOCK(cpu, 0x8006CD14, 12);
    {
        Ins I(cpu, 0x8006CD14u, 11);
        load_matrix(I, C_RT0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CD40u, 1);
        I.ctc2(T4, C_RT33);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Light direction matrix: L11L12..L33.
void func_8006CD44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CD44);
    PSX_BH_BLOCK(cpu, 0x8006CD44, 12);
    {
        Ins I(cpu, 0x8006CD44u, 11);
        load_matrix(I, kLightMatrix);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CD70u, 1);
        I.ctc2(T4, C_L33);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Light colour matrix: LR1LR2..LB3.
void func_8006CD74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CD74);
    PSX_BH_BLOCK(cpu, 0x8006CD74, 12);
    {
        Ins I(cpu, 0x8006CD74u, 11);
        load_matrix(I, kLightColour);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CDA0u, 1);
        I.ctc2(T4, C_LB3);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Translation: TRX, TRY, TRZ from words 5-7 of a0.
void func_8006CDA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CDA4);
    PSX_BH_BLOCK(cpu, 0x8006CDA4, 8);
    {
        Ins I(cpu, 0x8006CDA4u, 7);
        I.lw(T0, A0, 20);
        I.lw(T1, A0, 24);
        I.lw(T2, A0, 28);
        I.ctc2(T0, C_TRX);
        I.ctc2(T1, C_TRY);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CDC0u, 1);
        I.ctc2(T2, C_TRZ);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 = H as read, sign-extended.
void func_8006CDC4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CDC4);
    PSX_BH_BLOCK(cpu, 0x8006CDC4, 3);
    {
        Ins I(cpu, 0x8006CDC4u, 2);
        I.cfc2(V0, C_H);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CDCCu, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Background colour: RBK, GBK, BBK = a0, a1, a2 shifted left by 4.
void func_8006CDD4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CDD4);
    PSX_BH_BLOCK(cpu, 0x8006CDD4, 8);
    {
        Ins I(cpu, 0x8006CDD4u, 7);
        load_colour(I, kBackColour);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CDF0u, 1);
        I.ctc2(A2, kBackColour + 2u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Far colour: RFC, GFC, BFC = a0, a1, a2 shifted left by 4.
void func_8006CDF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CDF4);
    PSX_BH_BLOCK(cpu, 0x8006CDF4, 8);
    {
        Ins I(cpu, 0x8006CDF4u, 7);
        load_colour(I, kFarColour);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CE10u, 1);
        I.ctc2(A2, kFarColour + 2u);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Screen offset: OFX = a0 << 16, OFY = a1 << 16.
void func_8006CE14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CE14);
    PSX_BH_BLOCK(cpu, 0x8006CE14, 6);
    {
        Ins I(cpu, 0x8006CE14u, 5);
        shift_offset(I, A0);
        shift_offset(I, A1);
        I.ctc2(A0, C_OFX);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CE28u, 1);
        I.ctc2(A1, C_OFY);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Projection distance: H = a0 (its low 16 bits, sign-extended).
void func_8006CE34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CE34);
    PSX_BH_BLOCK(cpu, 0x8006CE34, 3);
    {
        Ins I(cpu, 0x8006CE34u, 2);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CE3Cu, 1);
        I.ctc2(A0, C_H);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
