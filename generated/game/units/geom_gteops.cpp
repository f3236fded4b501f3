// The game's geometry unit, fragment "gteops": each routine loads its
// operands into the GTE, issues one command and stores or returns its
// output. One block each, ending in the return through ra.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kMvmvaColour = 0x004DA412u, kDcpl = 0x00680029u, kDpct = 0x00F8002Au, kIntpl = 0x00980011u;
constexpr u32 kSqrSf1 = 0x00A80428u, kSqrSf0 = 0x00A00428u, kAvsz3 = 0x0158002Du, kAvsz4 = 0x0168002Eu;
constexpr u32 kOpSf1 = 0x0178000Cu, kOpSf0 = 0x0170000Cu;

// OP with A (a0) in the rotation diagonal and B (a1) in IR; MAC1-MAC3 to
// a2; RT11RT12, RT22RT23 and RT33 saved in t5-t7 and put back.
void cross(Ins& I, u32 command) {
    I.cfc2(T5, C_RT0);
    I.cfc2(T6, C_RT2);
    I.cfc2(T7, C_RT33);
    I.lw(T0, A0, 0);
    I.lw(T1, A0, 4);
    I.lw(T2, A0, 8);
    I.ctc2(T0, C_RT0);
    I.ctc2(T1, C_RT2);
    I.ctc2(T2, C_RT33);
    I.lwc2(G_IR3, A1, 8);
    I.lwc2(G_IR1, A1, 0);
    I.lwc2(G_IR2, A1, 4);
    I.cop2(command);
    I.swc2(G_MAC1, A2, 0);
    I.swc2(G_MAC2, A2, 4);
    I.swc2(G_MAC3, A2, 8);
    I.ctc2(T5, C_RT0);
    I.ctc2(T6, C_RT2);
    I.ctc2(T7, C_RT33);
}
}  // namespace

#define R(n) cpu->gpr[n]

// MVMVA of the colour matrix and the back colour on IR1-IR3 = the words at a0; IR1-IR3 to the words at a1.
void func_8006CE44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CE44);
    PSX_BH_BLOCK(cpu, 0x8006CE44, 10);
    {
        Ins I(cpu, 0x8006CE44u, 9);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.op(0);
        I.cop2(kMvmvaColour);
        I.swc2(G_IR1, A1, 0);
        I.swc2(G_IR2, A1, 4);
        I.swc2(G_IR3, A1, 8);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CE68u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// DCPL: colour at a1 times IR1-IR3 (the words at a0), cued by IR0 = a2; RGB2 to a3.
void func_8006CE6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CE6C);
    PSX_BH_BLOCK(cpu, 0x8006CE6C, 10);
    {
        Ins I(cpu, 0x8006CE6Cu, 9);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.lwc2(G_RGBC, A1, 0);
        I.mtc2(A2, G_IR0);
        I.op(0);
        I.cop2(kDcpl);
        I.swc2(G_RGB2, A3, 0);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CE90u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// DPCT: the colours at a0, a1, a2 into the FIFO (the third also into RGBC), IR0 = a3; the three results to the words named by stack arguments 5-7.
void func_8006CE94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CE94);
    PSX_BH_BLOCK(cpu, 0x8006CE94, 15);
    {
        Ins I(cpu, 0x8006CE94u, 14);
        I.lwc2(G_RGB0, A0, 0);
        I.lwc2(G_RGB1, A1, 0);
        I.lwc2(G_RGB2, A2, 0);
        I.lwc2(G_RGBC, A2, 0);
        I.mtc2(A3, G_IR0);
        I.lw(T0, SP, 16);
        I.lw(T1, SP, 20);
        I.lw(T2, SP, 24);
        I.cop2(kDpct);
        I.swc2(G_RGB0, T0, 0);
        I.swc2(G_RGB1, T1, 0);
        I.swc2(G_RGB2, T2, 0);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CECCu, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// INTPL: IR1-IR3 (the words at a0) toward the far colour by IR0 = a1; RGB2 to a2.
void func_8006CED0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CED0);
    PSX_BH_BLOCK(cpu, 0x8006CED0, 9);
    {
        Ins I(cpu, 0x8006CED0u, 8);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.mtc2(A1, G_IR0);
        I.op(0);
        I.cop2(kIntpl);
        I.swc2(G_RGB2, A2, 0);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CEF0u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// SQR, sf = 1: the squares of the words at a0 (16 bits each) to a1; v0 = a1.
void func_8006CEF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CEF4);
    PSX_BH_BLOCK(cpu, 0x8006CEF4, 10);
    {
        Ins I(cpu, 0x8006CEF4u, 9);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.op(0);
        I.cop2(kSqrSf1);
        I.swc2(G_MAC1, A1, 0);
        I.swc2(G_MAC2, A1, 4);
        I.swc2(G_MAC3, A1, 8);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CF18u, 1);
        I.set(V0, I.r(A1), PSX_RM(A1));
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// SQR, sf = 0: the unshifted squares; v0 = a1.
void func_8006CF1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CF1C);
    PSX_BH_BLOCK(cpu, 0x8006CF1C, 10);
    {
        Ins I(cpu, 0x8006CF1Cu, 9);
        I.lwc2(G_IR1, A0, 0);
        I.lwc2(G_IR2, A0, 4);
        I.lwc2(G_IR3, A0, 8);
        I.op(0);
        I.cop2(kSqrSf0);
        I.swc2(G_MAC1, A1, 0);
        I.swc2(G_MAC2, A1, 4);
        I.swc2(G_MAC3, A1, 8);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CF40u, 1);
        I.set(V0, I.r(A1), PSX_RM(A1));
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// AVSZ3 of the depths a0, a1, a2 (SZ1-SZ3); v0 = OTZ.
void func_8006CF44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CF44);
    PSX_BH_BLOCK(cpu, 0x8006CF44, 8);
    {
        Ins I(cpu, 0x8006CF44u, 7);
        I.mtc2(A0, G_SZ1);
        I.mtc2(A1, G_SZ2);
        I.mtc2(A2, G_SZ3);
        I.op(0);
        I.cop2(kAvsz3);
        I.mfc2(V0, G_OTZ);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CF60u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// AVSZ4 of the depths a0-a3 (SZ0-SZ3); v0 = OTZ.
void func_8006CF64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CF64);
    PSX_BH_BLOCK(cpu, 0x8006CF64, 9);
    {
        Ins I(cpu, 0x8006CF64u, 8);
        I.mtc2(A0, G_SZ0);
        I.mtc2(A1, G_SZ1);
        I.mtc2(A2, G_SZ2);
        I.mtc2(A3, G_SZ3);
        I.op(0);
        I.cop2(kAvsz4);
        I.mfc2(V0, G_OTZ);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CF84u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Cross product a0 x a1 by OP, sf = 1, into a2: A's words borrow the rotation diagonal, which is put back whole.
void func_8006CF88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CF88);
    PSX_BH_BLOCK(cpu, 0x8006CF88, 22);
    {
        Ins I(cpu, 0x8006CF88u, 21);
        cross(I, kOpSf1);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006CFDCu, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Cross product by OP, sf = 0 (unshifted).
void func_8006CFE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CFE0);
    PSX_BH_BLOCK(cpu, 0x8006CFE0, 22);
    {
        Ins I(cpu, 0x8006CFE0u, 21);
        cross(I, kOpSf0);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006D034u, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// v0 = the number of leading bits of a0 equal to its bit 31.
void func_8006D038(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006D038);
    PSX_BH_BLOCK(cpu, 0x8006D038, 6);
    {
        Ins I(cpu, 0x8006D038u, 5);
        I.mtc2(A0, G_LZCS);
        I.op(0);
        I.op(0);
        I.mfc2(V0, G_LZCR);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006D04Cu, 1);
        I.op(0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
