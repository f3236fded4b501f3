// The game's geometry unit, fragment "mvec": a matrix's rotation applied
// to a vector through the GTE's MVMVA, without the translation. The long
// vector routine splits each component c into h = c / 32768 (truncated)
// and l = c - 32768 h, runs the matrix over both and adds 8 times the
// unshifted high pass to the shifted low pass, exact modulo 2^32.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kMvmvaRtV0 = 0x00486012u;     // sf = 1, RT times V0
constexpr u32 kMvmvaRtIrSf0 = 0x0041E012u;  // sf = 0, RT times IR
constexpr u32 kMvmvaRtIrSf1 = 0x0049E012u;  // sf = 1, RT times IR
constexpr u32 kLowBits = 0x7FFFu, kHighShift = 15u, kPassScale = 3u;

// The rotation words of the matrix at a0 into RT11RT12..RT33 (via t0-t4).
void load_rotation(Ins& I) {
    for (u32 k = 0; k < 5; ++k) I.lw(T0 + k, A0, 4u * k);
    for (u32 k = 0; k < 5; ++k) I.ctc2(T0 + k, C_RT0 + k);
}
}  // namespace

#define R(n) cpu->gpr[n]

// R (a2) = floor(M V / 4096) as three unclamped words; v0 = a2.
void func_8006CB04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CB04);
    PSX_BH_BLOCK(cpu, 0x8006CB04, 20);
    {
        Ins I(cpu, 0x8006CB04u, 20);
        load_rotation(I);
        I.lwc2(G_VXY0, A1, 0);
        I.lwc2(G_VZ0, A1, 4);
        I.cop2(kMvmvaRtV0);
        I.swc2(G_MAC1, A2, 0);
        I.swc2(G_MAC2, A2, 4);
        I.swc2(G_MAC3, A2, 8);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A2));
        R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// R (a2) = the clamped IR1-IR3 as three halfwords (the pad stays); v0 = a2.
void func_8006CB54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006CB54);
    PSX_BH_BLOCK(cpu, 0x8006CB54, 23);
    {
        Ins I(cpu, 0x8006CB54u, 23);
        load_rotation(I);
        I.lwc2(G_VXY0, A1, 0);
        I.lwc2(G_VZ0, A1, 4);
        I.cop2(kMvmvaRtV0);
        I.mfc2(T0, G_IR1);
        I.mfc2(T1, G_IR2);
        I.mfc2(T2, G_IR3);
        I.sh(T0, A2, 0);
        I.sh(T1, A2, 2);
        I.sh(T2, A2, 4);
        I.pad(2);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A2));
        R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// R (a2) = floor(M V / 4096) for a long vector V, exact modulo 2^32 while
// each high part fits in 16 bits; v0 = a2. x, y, z in t0-t2 become their
// low parts, the high parts go to t3-t5 and then hold the high pass.
void func_8006C644(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006C644);

    PSX_BH_BLOCK(cpu, 0x8006C644, 15);
    {
        Ins I(cpu, 0x8006C644u, 13);
        load_rotation(I);
        I.lw(T0, A1, 0);
        I.lw(T1, A1, 4);
        I.lw(T2, A1, 8);
    }
    psx_cyc_step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) >= 0)
        psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(T0));
        R(T3) = psx_sra(R(T0), kHighShift);
    PSX_BRANCH_END(cpu, 0x8006C69C, 0x8006C680)

    PSX_BH_BLOCK(cpu, 0x8006C680, 6);  // T0 < 0: h = -(n >> 15), l = -(n & 0x7FFF)
    {
        Ins I(cpu, 0x8006C680u, 6);
        I.set(T3, 0u - R(T0), PSX_RM(T0));
        I.set(T0, R(T3) & kLowBits, PSX_RM(T3));
        I.set(T3, psx_sra(R(T3), kHighShift), PSX_RM(T3));
        I.set(T3, 0u - R(T3), PSX_RM(T3));
        I.op(0);
        I.set(T0, 0u - R(T0), PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x8006C6A0);

    PSX_BH_BLOCK(cpu, 0x8006C698, 1);  // reached by no branch
    psx_cyc_step(cpu, PSX_RM(T3) | PSX_RM(T0));
    R(T3) = psx_sra(R(T0), kHighShift);
    PSX_RUN_ON(cpu, 0x8006C69C);

    PSX_BH_BLOCK(cpu, 0x8006C69C, 1);
    psx_cyc_step(cpu, PSX_RM(T0));
    R(T0) &= kLowBits;
    PSX_RUN_ON(cpu, 0x8006C6A0);

    PSX_BH_BLOCK(cpu, 0x8006C6A0, 2);
    psx_cyc_step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)
        psx_cyc_step(cpu, PSX_RM(T4) | PSX_RM(T1));
        R(T4) = psx_sra(R(T1), kHighShift);
    PSX_BRANCH_END(cpu, 0x8006C6C4, 0x8006C6A8)

    PSX_BH_BLOCK(cpu, 0x8006C6A8, 6);  // T1 < 0: h = -(n >> 15), l = -(n & 0x7FFF)
    {
        Ins I(cpu, 0x8006C6A8u, 6);
        I.set(T4, 0u - R(T1), PSX_RM(T1));
        I.set(T1, R(T4) & kLowBits, PSX_RM(T4));
        I.set(T4, psx_sra(R(T4), kHighShift), PSX_RM(T4));
        I.set(T4, 0u - R(T4), PSX_RM(T4));
        I.op(0);
        I.set(T1, 0u - R(T1), PSX_RM(T1));
    }
    PSX_GOTO(cpu, 0x8006C6C8);

    PSX_BH_BLOCK(cpu, 0x8006C6C0, 1);  // reached by no branch
    psx_cyc_step(cpu, PSX_RM(T4) | PSX_RM(T1));
    R(T4) = psx_sra(R(T1), kHighShift);
    PSX_RUN_ON(cpu, 0x8006C6C4);

    PSX_BH_BLOCK(cpu, 0x8006C6C4, 1);
    psx_cyc_step(cpu, PSX_RM(T1));
    R(T1) &= kLowBits;
    PSX_RUN_ON(cpu, 0x8006C6C8);

    PSX_BH_BLOCK(cpu, 0x8006C6C8, 2);
    psx_cyc_step(cpu, PSX_RM(T2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T2)) >= 0)
        psx_cyc_step(cpu, PSX_RM(T5) | PSX_RM(T2));
        R(T5) = psx_sra(R(T2), kHighShift);
    PSX_BRANCH_END(cpu, 0x8006C6EC, 0x8006C6D0)

    PSX_BH_BLOCK(cpu, 0x8006C6D0, 6);  // T2 < 0: h = -(n >> 15), l = -(n & 0x7FFF)
    {
        Ins I(cpu, 0x8006C6D0u, 6);
        I.set(T5, 0u - R(T2), PSX_RM(T2));
        I.set(T2, R(T5) & kLowBits, PSX_RM(T5));
        I.set(T5, psx_sra(R(T5), kHighShift), PSX_RM(T5));
        I.set(T5, 0u - R(T5), PSX_RM(T5));
        I.op(0);
        I.set(T2, 0u - R(T2), PSX_RM(T2));
    }
    PSX_GOTO(cpu, 0x8006C6F0);

    PSX_BH_BLOCK(cpu, 0x8006C6E8, 1);  // reached by no branch
    psx_cyc_step(cpu, PSX_RM(T5) | PSX_RM(T2));
    R(T5) = psx_sra(R(T2), kHighShift);
    PSX_RUN_ON(cpu, 0x8006C6EC);

    PSX_BH_BLOCK(cpu, 0x8006C6EC, 1);
    psx_cyc_step(cpu, PSX_RM(T2));
    R(T2) &= kLowBits;
    PSX_RUN_ON(cpu, 0x8006C6F0);

    PSX_BH_BLOCK(cpu, 0x8006C6F0, 15);  // the high pass unshifted, then the low pass
    {
        Ins I(cpu, 0x8006C6F0u, 14);
        I.mtc2(T3, G_IR1);
        I.mtc2(T4, G_IR2);
        I.mtc2(T5, G_IR3);
        I.op(0);
        I.cop2(kMvmvaRtIrSf0);
        I.mfc2(T3, G_MAC1);
        I.mfc2(T4, G_MAC2);
        I.mfc2(T5, G_MAC3);
        I.mtc2(T0, G_IR1);
        I.mtc2(T1, G_IR2);
        I.mtc2(T2, G_IR3);
        I.cop2(kMvmvaRtIrSf1);
        I.op(0);
        I.op(PSX_RM(T3));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T3)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006C73C, 0x8006C72C)

    PSX_BH_BLOCK(cpu, 0x8006C72C, 4);  // negative: negate, shift, negate
    {
        Ins I(cpu, 0x8006C72Cu, 4);
        I.set(T3, 0u - R(T3), PSX_RM(T3));
        I.set(T3, R(T3) << kPassScale, PSX_RM(T3));
        I.op(0);
        I.set(T3, 0u - R(T3), PSX_RM(T3));
    }
    PSX_GOTO(cpu, 0x8006C740);

    PSX_BH_BLOCK(cpu, 0x8006C73C, 1);
    psx_cyc_step(cpu, PSX_RM(T3));
    R(T3) <<= kPassScale;
    PSX_RUN_ON(cpu, 0x8006C740);

    PSX_BH_BLOCK(cpu, 0x8006C740, 2);
    psx_cyc_step(cpu, PSX_RM(T4));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T4)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006C758, 0x8006C748)

    PSX_BH_BLOCK(cpu, 0x8006C748, 4);  // negative: negate, shift, negate
    {
        Ins I(cpu, 0x8006C748u, 4);
        I.set(T4, 0u - R(T4), PSX_RM(T4));
        I.set(T4, R(T4) << kPassScale, PSX_RM(T4));
        I.op(0);
        I.set(T4, 0u - R(T4), PSX_RM(T4));
    }
    PSX_GOTO(cpu, 0x8006C75C);

    PSX_BH_BLOCK(cpu, 0x8006C758, 1);
    psx_cyc_step(cpu, PSX_RM(T4));
    R(T4) <<= kPassScale;
    PSX_RUN_ON(cpu, 0x8006C75C);

    PSX_BH_BLOCK(cpu, 0x8006C75C, 2);
    psx_cyc_step(cpu, PSX_RM(T5));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T5)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8006C774, 0x8006C764)

    PSX_BH_BLOCK(cpu, 0x8006C764, 4);  // negative: negate, shift, negate
    {
        Ins I(cpu, 0x8006C764u, 4);
        I.set(T5, 0u - R(T5), PSX_RM(T5));
        I.set(T5, R(T5) << kPassScale, PSX_RM(T5));
        I.op(0);
        I.set(T5, 0u - R(T5), PSX_RM(T5));
    }
    PSX_GOTO(cpu, 0x8006C778);

    PSX_BH_BLOCK(cpu, 0x8006C774, 1);
    psx_cyc_step(cpu, PSX_RM(T5));
    R(T5) <<= kPassScale;
    PSX_RUN_ON(cpu, 0x8006C778);

    PSX_BH_BLOCK(cpu, 0x8006C778, 11);  // the low pass plus 8 times the high pass
    {
        Ins I(cpu, 0x8006C778u, 10);
        I.mfc2(T0, G_MAC1);
        I.mfc2(T1, G_MAC2);
        I.mfc2(T2, G_MAC3);
        I.set(T0, R(T0) + R(T3), PSX_RM(T0) | PSX_RM(T3));
        I.set(T1, R(T1) + R(T4), PSX_RM(T1) | PSX_RM(T4));
        I.set(T2, R(T2) + R(T5), PSX_RM(T2) | PSX_RM(T5));
        I.sw(T0, A2, 0);
        I.sw(T1, A2, 4);
        I.sw(T2, A2, 8);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(A2));
        R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
