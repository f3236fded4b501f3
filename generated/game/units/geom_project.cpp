// The game's geometry unit, fragment "project": vertices through the GTE's
// perspective transformation (RTPS, RTPT) with the rotation, translation,
// offset, distance and depth-cue registers the caller loaded; screen words,
// the depth-cue factor and the flags go to the caller's words, the depth
// (or the averaged ordering-table depth) to v0. Output addresses past the
// fourth argument are the caller's stack words from sp + 16 on.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kRtps = 0x00180001u, kRtpt = 0x00280030u, kAvsz3 = 0x0158002Du, kAvsz4 = 0x0168002Eu;
constexpr u32 kArg5 = 16u, kArg6 = 20u, kArg7 = 24u, kArg8 = 28u, kArg9 = 32u, kArg10 = 36u;

// The vertices at a0, a1, a2 into V0-V2, then RTPT.
void three_vertices(Ins& I) {
    I.lwc2(G_VXY0, A0, 0);
    I.lwc2(G_VZ0, A0, 4);
    I.lwc2(G_VXY1, A1, 0);
    I.lwc2(G_VZ1, A1, 4);
    I.lwc2(G_VXY2, A2, 0);
    I.lwc2(G_VZ2, A2, 4);
    I.op(0);
    I.cop2(kRtpt);
}

// The four-vertex routines up to the flags: RTPT of a0-a2, their screen
// words to stack arguments 5-7, then RTPS of a3, its screen word and IR0
// to arguments 8 and 9, the two FLAG words OR'd to argument 10.
void four_vertices(Ins& I) {
    three_vertices(I);
    I.lw(T0, SP, kArg5);
    I.lw(T1, SP, kArg6);
    I.lw(T2, SP, kArg7);
    I.swc2(G_SXY0, T0, 0);
    I.swc2(G_SXY1, T1, 0);
    I.swc2(G_SXY2, T2, 0);
    I.cfc2(V1, C_FLAG);
    I.lwc2(G_VXY0, A3, 0);
    I.lwc2(G_VZ0, A3, 4);
    I.op(0);
    I.cop2(kRtps);
    I.lw(T0, SP, kArg8);
    I.lw(T1, SP, kArg9);
    I.lw(T2, SP, kArg10);
    I.swc2(G_SXY2, T0, 0);
    I.swc2(G_IR0, T1, 0);
    I.cfc2(T0, C_FLAG);
    I.set(V1, I.r(V1) | I.r(T0), PSX_RM(V1) | PSX_RM(T0));
    I.sw(V1, T2, 0);
}
}  // namespace

#define R(n) cpu->gpr[n]

// One vertex (a0): SXY2 to a1, IR0 to a2, FLAG to a3; v0 = SZ3 >> 2.
void func_8006D054(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D054);
    PSX_BH_BLOCK(cpu, 0x8006D054, 11);
    {
        Ins I(cpu, 0x8006D054u, 10);
        I.lwc2(G_VXY0, A0, 0);
        I.lwc2(G_VZ0, A0, 4);
        I.op(0);
        I.cop2(kRtps);
        I.swc2(G_SXY2, A1, 0);
        I.swc2(G_IR0, A2, 0);
        I.cfc2(V1, C_FLAG);
        I.mfc2(V0, G_SZ3);
        I.sw(V1, A3, 0);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = psx_sra(R(V0), 2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Four vertices; v0 = the fourth vertex's SZ3 >> 2.
void func_8006D084(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D084);
    PSX_BH_BLOCK(cpu, 0x8006D084, 30);
    {
        Ins I(cpu, 0x8006D084u, 29);
        four_vertices(I);
        I.mfc2(V0, G_SZ3);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = psx_sra(R(V0), 2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Three vertices: screen words to a3 and stack arguments 5 and 6, IR0 to 7,
// FLAG to 8 (read before the averaging); v0 = OTZ of AVSZ3.
void func_8006D104(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D104);
    PSX_BH_BLOCK(cpu, 0x8006D104, 22);
    {
        Ins I(cpu, 0x8006D104u, 21);
        three_vertices(I);
        I.lw(T0, SP, kArg5);
        I.lw(T1, SP, kArg6);
        I.lw(T2, SP, kArg7);
        I.lw(T3, SP, kArg8);
        I.swc2(G_SXY0, A3, 0);
        I.swc2(G_SXY1, T0, 0);
        I.swc2(G_SXY2, T1, 0);
        I.cfc2(T0, C_FLAG);
        I.swc2(G_IR0, T2, 0);
        I.sw(T0, T3, 0);
        I.cop2(kAvsz3);
        I.mfc2(V0, G_OTZ);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Four vertices as func_8006D084, then AVSZ4; v0 = OTZ.
void func_8006D164(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D164);
    PSX_BH_BLOCK(cpu, 0x8006D164, 31);
    {
        Ins I(cpu, 0x8006D164u, 30);
        four_vertices(I);
        I.cop2(kAvsz4);
        I.mfc2(V0, G_OTZ);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
