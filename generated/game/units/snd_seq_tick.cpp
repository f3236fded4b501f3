// The sequencer's tick mode (the setter, its table jump and split case
// code with the shared body of five case entries), the tick source's start
// and stop, its two interrupt callbacks, the SPU shut-down wrapper, and the
// per-tick service.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame24 = 24u, kFrame32 = 32u, kFrame72 = 72u;
constexpr u32 kManualBit = 0x1000u, kModeBits = 0xFFFu;
constexpr u32 kModeRate = 6u;          // modes from here on are the rate itself
constexpr u32 kModeVblank = 5u;
constexpr u32 kCounter2 = 0xF2000002u, kCounter3 = 0xF2000003u;
constexpr u32 kTarget240 = 17640u, kTarget120 = 35280u;
constexpr u32 kHalfRateLimit = 70u;
constexpr u32 kCountsHalf = 0x00204CC0u, kCountsFull = 0x00409980u;
constexpr u32 kCounterFlags = 0x1000u;
constexpr u32 kIrqVblank = 0u, kIrqCounter2 = 6u;
constexpr u32 kStartWait = 999u, kSetupWait = 1999u;
constexpr u32 kReqPlay = 0x1u, kReqStop = 0x2u, kReqRewind = 0x4u, kReqResume = 0x8u;
constexpr u32 kReqFadeUp = 0x10u, kReqFadeDown = 0x20u, kReqTempo1 = 0x40u, kReqTempo2 = 0x80u;
}  // namespace

// ---------------------------------------------------------------------------
// Tick mode
// ---------------------------------------------------------------------------

// Set tick mode: a0 = mode word.
void func_8007FFB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FFB8);
    PSX_BH_BLOCK(cpu, 0x8007FFB8, 3);
    {
        Blk b(cpu, 0x8007FFB8);
        b.set(V0, R(A0) & kManualBit, PSX_RM(A0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FFE0, 0x8007FFC8)

    PSX_BH_BLOCK(cpu, 0x8007FFC8, 6);
    {
        Blk b(cpu, 0x8007FFC8);
        b.set(V0, 1u);
        b.sw_abs(V0, kTickManual);
        b.set(A0, R(A0) & kModeBits, PSX_RM(A0));
        b.sw_abs(A0, kTickMode);
    }
    PSX_GOTO(cpu, 0x8007FFF0);

    PSX_BH_BLOCK(cpu, 0x8007FFE0, 4);
    {
        Blk b(cpu, 0x8007FFE0);
        b.sw_abs(ZR, kTickManual);
        b.sw_abs(A0, kTickMode);
    }
    PSX_RUN_ON(cpu, 0x8007FFF0);

    PSX_BH_BLOCK(cpu, 0x8007FFF0, 5);
    {
        Blk b(cpu, 0x8007FFF0);
        b.lw_abs(V1, kTickMode);
        b.set(AT, psx_slt(R(V1), kModeRate), PSX_RM(V1));
        b.op(PSX_RM(AT));
    }
    {
        const int rate = R(AT) == 0;
        psx_cyc_step(cpu, 0);
        if (rate) PSX_LEAVE(cpu, 0x80080128u);
        PSX_GOTO(cpu, 0x80080004);
    }

    PSX_BH_BLOCK(cpu, 0x80080004, 2);
    psx_cyc_step(cpu, PSX_RM(V1));
    {
        const int negative = static_cast<i32>(R(V1)) < 0;
        psx_cyc_step(cpu, 0);
        if (negative) PSX_LEAVE(cpu, 0x80080114u);
        PSX_GOTO(cpu, 0x8008000C);
    }

    PSX_BH_BLOCK(cpu, 0x8008000C, 6);
    {
        Blk b(cpu, 0x8008000C);
        b.set(V0, R(V1) << 2, PSX_RM(V1));
        b.set(AT, hi(kTickModeTable) + R(V0), PSX_RM(V0));
        b.lw(V0, kTickModeTable + R(V0), AT);
        b.op(0);
    }
    PSX_FALL_THROUGH(cpu, func_80080024);
    PSX_FN_END();
}

// The setter's table jump.
void func_80080024(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080024);
    PSX_BH_BLOCK(cpu, 0x80080024, 2);
    psx_cyc_step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The 50 entry: the rate into a0.
void func_8008002C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008002C);
    PSX_BH_BLOCK(cpu, 0x8008002C, 1);
    {
        Blk b(cpu, 0x8008002C);
        b.set(A0, 50u);
    }
    PSX_FALL_THROUGH(cpu, func_80080030);
    PSX_FN_END();
}

// The 50 entry goes on: the rate word's upper address half.
void func_80080030(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080030);
    PSX_BH_BLOCK(cpu, 0x80080030, 1);
    {
        Blk b(cpu, 0x80080030);
        b.set(AT, hi(kTicksPerSecond));
    }
    PSX_FALL_THROUGH(cpu, func_80080034);
    PSX_FN_END();
}

// The rest of the 50 entry: the rate, then mode 5 on PAL, else the rate.
void func_80080034(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080034);
    PSX_BH_BLOCK(cpu, 0x80080034, 6);
    {
        Blk b(cpu, 0x80080034);
        b.sw(A0, kTicksPerSecond, AT);
        b.lw_abs(V0, kVideoMode);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080054, 0x8008004C)

    PSX_BH_BLOCK(cpu, 0x8008004C, 2);
    {
        Blk b(cpu, 0x8008004C);
        b.set(V0, kModeVblank);
        b.sw_abs(V0, kTickMode);
    }
    PSX_LEAVE(cpu, 0x80080130u);

    PSX_BH_BLOCK(cpu, 0x80080054, 2);
    {
        Blk b(cpu, 0x80080054);
        b.sw_abs(A0, kTickMode);
    }
    PSX_LEAVE(cpu, 0x80080130u);
    PSX_FN_END();
}

// The 60, 120, 240 and the two vertical-blank-rate entries.
void psx_alias_body_80080034(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80080034, entry);

    PSX_BH_BLOCK(cpu, 0x8008005C, 7);
    {
        Blk b(cpu, 0x8008005C);
        b.set(V0, 60u);
        b.sw_abs(V0, kTicksPerSecond);
        b.lw_abs(V1, kVideoMode);
        b.op(PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080084, 0x80080078)

    PSX_BH_BLOCK(cpu, 0x80080078, 3);
    {
        Blk b(cpu, 0x80080078);
        b.set(V0, kModeVblank);
        b.sw_abs(V0, kTickMode);
    }
    PSX_LEAVE(cpu, 0x80080130u);

    PSX_BH_BLOCK(cpu, 0x80080084, 3);
    {
        Blk b(cpu, 0x80080084);
        b.sw_abs(V0, kTickMode);
    }
    PSX_LEAVE(cpu, 0x80080130u);

    PSX_BH_BLOCK(cpu, 0x80080098, 4);
    {
        Blk b(cpu, 0x80080098);
        b.set(V0, 120u);
        b.sw_abs(V0, kTicksPerSecond);
    }
    PSX_LEAVE(cpu, 0x80080130u);

    PSX_BH_BLOCK(cpu, 0x800800AC, 4);
    {
        Blk b(cpu, 0x800800AC);
        b.set(V0, 240u);
        b.sw_abs(V0, kTicksPerSecond);
    }
    PSX_LEAVE(cpu, 0x80080130u);

    PSX_BH_BLOCK(cpu, 0x800800C0, 3);
    {
        Blk b(cpu, 0x800800C0);
        b.lw_abs(V0, kVideoMode);
        b.op(PSX_RM(V0));
    }
    {
        const int ntsc = R(V0) == 0;
        psx_cyc_step(cpu, 0);
        if (ntsc) PSX_LEAVE(cpu, 0x80080114u);
        PSX_GOTO(cpu, 0x800800CC);
    }

    PSX_BH_BLOCK(cpu, 0x800800CC, 2);
    {
        Blk b(cpu, 0x800800CC);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    {
        const int other = R(V0) != R(V1);
        psx_cu_set(cpu, V0, 60u);
        psx_cyc_step(cpu, PSX_RM(V0));
        if (other) PSX_LEAVE(cpu, 0x80080118u);
        PSX_GOTO(cpu, 0x800800D4);
    }

    PSX_BH_BLOCK(cpu, 0x800800D4, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, V0, 50u);
    psx_cyc_step(cpu, PSX_RM(V0));
    PSX_LEAVE(cpu, 0x80080118u);

    PSX_BH_BLOCK(cpu, 0x800800E4, 3);
    {
        Blk b(cpu, 0x800800E4);
        b.lw_abs(V0, kVideoMode);
        b.op(PSX_RM(V0));
    }
    {
        const int ntsc = R(V0) == 0;
        psx_cyc_step(cpu, 0);
        if (ntsc) PSX_LEAVE(cpu, 0x80080114u);
        PSX_GOTO(cpu, 0x800800F0);
    }

    PSX_BH_BLOCK(cpu, 0x800800F0, 2);
    {
        Blk b(cpu, 0x800800F0);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    {
        const int other = R(V0) != R(V1);
        psx_cu_set(cpu, V0, 60u);
        psx_cyc_step(cpu, PSX_RM(V0));
        if (other) PSX_LEAVE(cpu, 0x80080118u);
        PSX_GOTO(cpu, 0x800800F8);
    }

    PSX_BH_BLOCK(cpu, 0x800800F8, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, V0, 50u);
    psx_cyc_step(cpu, PSX_RM(V0));
    PSX_LEAVE(cpu, 0x80080118u);

    PSX_ALIAS_END();
}

// 60 ticks a second (a negative mode, NTSC on the vertical-blank-rate entries).
void func_80080114(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080114);
    PSX_BH_BLOCK(cpu, 0x80080114, 1);
    {
        Blk b(cpu, 0x80080114);
        b.set(V0, 60u);
    }
    PSX_FALL_THROUGH(cpu, func_80080118);
    PSX_FN_END();
}

// The rate in v0 into SeqTicksPerSecond.
void func_80080118(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080118);
    PSX_BH_BLOCK(cpu, 0x80080118, 4);
    {
        Blk b(cpu, 0x80080118);
        b.sw_abs(V0, kTicksPerSecond);
        b.op(0);
    }
    PSX_LEAVE(cpu, 0x80080130u);
    PSX_FN_END();
}

// A mode of 6 or more is the rate itself.
void func_80080128(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080128);
    PSX_BH_BLOCK(cpu, 0x80080128, 2);
    {
        Blk b(cpu, 0x80080128);
        b.sw_abs(V1, kTicksPerSecond);
    }
    PSX_FALL_THROUGH(cpu, func_80080130);
    PSX_FN_END();
}

// The setter's common return.
void func_80080130(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080130);
    PSX_BH_BLOCK(cpu, 0x80080130, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Tick source start: a0 = vertical-blank route (0 VSync callback 4, else the
// interrupt callback). s0 = route, s1 = counter, s2 = target.
// ---------------------------------------------------------------------------

void func_80080138(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080138);
    PSX_BH_BLOCK(cpu, 0x80080138, 6);
    {
        Blk b(cpu, 0x80080138);
        b.push(kFrame32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(V0, kStartWait);
    }
    PSX_RUN_ON(cpu, 0x8008014C);

    PSX_BH_BLOCK(cpu, 0x8008014C, 3);
    {
        Blk b(cpu, 0x8008014C);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8008014C, 0x80080158)

    PSX_BH_BLOCK(cpu, 0x80080158, 5);
    {
        Blk b(cpu, 0x80080158);
        b.lw_abs(V1, kTickMode);
        b.set(V0, 2u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) == 2u)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080180, 0x80080164)

    PSX_BH_BLOCK(cpu, 0x80080164, 2);
    psx_cyc_step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 3u)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080194, 0x8008016C)

    PSX_BH_BLOCK(cpu, 0x8008016C, 2);
    psx_cyc_step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800803B0, 0x80080174)

    PSX_BH_BLOCK(cpu, 0x80080174, 2);
    psx_cyc_step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == kModeVblank)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800801A8, 0x800801D8)

    // Mode 2: counter 2 at 240 a second.
    PSX_BH_BLOCK(cpu, 0x80080180, 5);
    {
        Blk b(cpu, 0x80080180);
        b.set(S1, kCounter2);
        b.set(S2, kTarget240);
        b.set(V0, kIrqCounter2);
        b.sw_abs(V0, kTickIrq);
    }
    PSX_GOTO(cpu, 0x80080220);

    // Mode 3: counter 2 at 120 a second.
    PSX_BH_BLOCK(cpu, 0x80080194, 5);
    {
        Blk b(cpu, 0x80080194);
        b.set(S1, kCounter2);
        b.set(S2, kTarget120);
        b.set(V0, kIrqCounter2);
        b.sw_abs(V0, kTickIrq);
    }
    PSX_GOTO(cpu, 0x80080220);

    // Mode 5: the vertical blank.
    PSX_BH_BLOCK(cpu, 0x800801A8, 2);
    psx_cyc_step(cpu, PSX_RM(S0));
    PSX_BRANCH_BEGIN(R(S0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800801C0, 0x800801B0)

    PSX_BH_BLOCK(cpu, 0x800801B0, 4);
    {
        Blk b(cpu, 0x800801B0);
        b.lw_abs(V0, kVsyncSlotCount);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sw_abs(V0, kVsyncSlotCount);
    }
    PSX_GOTO(cpu, 0x80080220);

    PSX_BH_BLOCK(cpu, 0x800801C0, 5);
    {
        Blk b(cpu, 0x800801C0);
        b.set(S1, kCounter3);
        b.set(S2, 1u);
        b.sw_abs(ZR, kTickIrq);
    }
    PSX_GOTO(cpu, 0x80080220);

    // The rate path: counter 2 at the rate, or twice it below 70.
    PSX_BH_BLOCK(cpu, 0x800801D8, 3);
    {
        Blk b(cpu, 0x800801D8);
        b.lw_abs(V0, kTickManual);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800803B0, 0x800801E4)

    PSX_BH_BLOCK(cpu, 0x800801E4, 7);
    {
        Blk b(cpu, 0x800801E4);
        b.set(V0, kIrqCounter2);
        b.sw_abs(V0, kTickIrq);
        b.set(S1, kCounter2);
        b.set(AT, psx_slt(R(V1), kHalfRateLimit), PSX_RM(V1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080214, 0x80080200)

    PSX_BH_BLOCK(cpu, 0x80080200, 6);
    {
        Blk b(cpu, 0x80080200);
        b.set(S2, psx_div(kCountsHalf, R(V1)).lo, PSX_RM(V1));
        b.lw_abs(V0, kTickHalve);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sw_abs(V0, kTickHalve);
    }
    PSX_GOTO(cpu, 0x80080220);

    PSX_BH_BLOCK(cpu, 0x80080214, 3);
    {
        Blk b(cpu, 0x80080214);
        b.set(S2, psx_div(kCountsFull, R(V1)).lo, PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80080220);

    PSX_BH_BLOCK(cpu, 0x80080220, 3);
    {
        Blk b(cpu, 0x80080220);
        b.lw_abs(V0, kVsyncSlotCount);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080248, 0x80080230)

    PSX_BH_BLOCK(cpu, 0x80080230, 3);
    {
        Blk b(cpu, 0x80080230);
        b.set(A0, kService);
    }
    PSX_CALL(cpu, kSetVsyncCallback, 0x80080240);

    PSX_BH_BLOCK(cpu, 0x80080240, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x800803B0);

    PSX_BH_BLOCK(cpu, 0x80080248, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kEnterCritical, 0x80080250);

    PSX_BH_BLOCK(cpu, 0x80080250, 3);
    {
        Blk b(cpu, 0x80080250);
        b.set(A0, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kCounterReset, 0x80080260);

    PSX_BH_BLOCK(cpu, 0x80080260, 5);
    {
        Blk b(cpu, 0x80080260);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2) & 0xFFFFu, PSX_RM(S2));
        b.set(A2, kCounterFlags);
    }
    PSX_CALL(cpu, kCounterSetup, 0x80080274);

    PSX_BH_BLOCK(cpu, 0x80080274, 2);
    {
        Blk b(cpu, 0x80080274);
        b.set(V0, kSetupWait);
    }
    PSX_RUN_ON(cpu, 0x8008027C);

    PSX_BH_BLOCK(cpu, 0x8008027C, 3);
    {
        Blk b(cpu, 0x8008027C);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8008027C, 0x80080288)

    PSX_BH_BLOCK(cpu, 0x80080288, 2);
    {
        Blk b(cpu, 0x80080288);
        b.set(V0, kSetupWait);
    }
    PSX_RUN_ON(cpu, 0x80080290);

    PSX_BH_BLOCK(cpu, 0x80080290, 3);
    {
        Blk b(cpu, 0x80080290);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080290, 0x8008029C)

    PSX_BH_BLOCK(cpu, 0x8008029C, 3);
    {
        Blk b(cpu, 0x8008029C);
        b.set(A0, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kCounterEnable, 0x800802A8);

    PSX_BH_BLOCK(cpu, 0x800802A8, 3);
    {
        Blk b(cpu, 0x800802A8);
        b.lw_abs(V0, kTickIrq);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800802F0, 0x800802B4)

    // Interrupt 0: take out the callback installed there, keep it, install ours.
    PSX_BH_BLOCK(cpu, 0x800802B4, 4);
    {
        Blk b(cpu, 0x800802B4);
        b.set(A0, kIrqVblank);
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x800802C4);

    PSX_BH_BLOCK(cpu, 0x800802C4, 6);
    {
        Blk b(cpu, 0x800802C4);
        b.sw_abs(V0, kSavedVblank);
        b.set(A0, kIrqVblank);
        b.set(A1, kVblankCallback);
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x800802DC);

    PSX_BH_BLOCK(cpu, 0x800802DC, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x80080390);

    PSX_BH_BLOCK(cpu, 0x800802F0, 4);
    {
        Blk b(cpu, 0x800802F0);
        b.set(A0, R(V0), PSX_RM(V0));
        b.lw_abs(V1, kTickHalve);
        b.op(PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080310, 0x80080304)

    PSX_BH_BLOCK(cpu, 0x80080304, 2);
    {
        Blk b(cpu, 0x80080304);
        b.set(A1, kHalfCallback);
    }
    PSX_GOTO(cpu, 0x80080318);

    PSX_BH_BLOCK(cpu, 0x80080310, 2);
    {
        Blk b(cpu, 0x80080310);
        b.set(A1, kService);
    }
    PSX_RUN_ON(cpu, 0x80080318);

    PSX_BH_BLOCK(cpu, 0x80080318, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kSetIrqCallback, 0x80080328);

    PSX_BH_BLOCK(cpu, 0x80080328, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x80080390);

    PSX_BH_BLOCK(cpu, 0x80080390, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kLeaveCritical, 0x80080398);

    PSX_BH_BLOCK(cpu, 0x80080398, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x800803B0);

    PSX_BH_BLOCK(cpu, 0x800803B0, 6);
    {
        Blk b(cpu, 0x800803B0);
        b.pop({{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

// Start through the vertical-blank interrupt route.
void func_800803C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800803C8);
    PSX_BH_BLOCK(cpu, 0x800803C8, 4);
    {
        Blk b(cpu, 0x800803C8);
        b.push(kFrame24, {{RA, 16}});
        b.set(A0, 1u);
    }
    PSX_CALL(cpu, kTickStart, 0x800803D8);
    PSX_BH_BLOCK(cpu, 0x800803D8, 4);
    {
        Blk b(cpu, 0x800803D8);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Start through the VSync callback route.
void func_800803E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800803E8);
    PSX_BH_BLOCK(cpu, 0x800803E8, 4);
    {
        Blk b(cpu, 0x800803E8);
        b.push(kFrame24, {{RA, 16}});
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kTickStart, 0x800803F8);
    PSX_BH_BLOCK(cpu, 0x800803F8, 4);
    {
        Blk b(cpu, 0x800803F8);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Stop the tick source.
void func_80080408(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080408);
    PSX_BH_BLOCK(cpu, 0x80080408, 3);
    {
        Blk b(cpu, 0x80080408);
        b.lw_abs(V0, kTickManual);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080420, 0x80080418)

    PSX_BH_BLOCK(cpu, 0x80080418, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80080420, 6);
    {
        Blk b(cpu, 0x80080420);
        b.push(kFrame24, {{RA, 16}});
        b.sw_abs(ZR, kTickHalve);
    }
    PSX_CALL(cpu, kEnterCritical, 0x80080438);

    PSX_BH_BLOCK(cpu, 0x80080438, 3);
    {
        Blk b(cpu, 0x80080438);
        b.lw_abs(V0, kVsyncSlotCount);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080460, 0x80080444)

    PSX_BH_BLOCK(cpu, 0x80080444, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, 0);
    PSX_CALL(cpu, kSetVsyncCallback, 0x80080450);

    PSX_BH_BLOCK(cpu, 0x80080450, 3);
    {
        Blk b(cpu, 0x80080450);
        b.sw_abs(ZR, kVsyncSlotCount);
    }
    PSX_GOTO(cpu, 0x80080498);

    PSX_BH_BLOCK(cpu, 0x80080460, 4);
    {
        Blk b(cpu, 0x80080460);
        b.lw_abs(V1, kTickIrq);
        b.set(V0, 0xFFFFFFFFu);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080498, 0x8008046C)

    PSX_BH_BLOCK(cpu, 0x8008046C, 2);
    psx_cyc_step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080484, 0x80080474)

    // Interrupt 0 gets its previous callback back.
    PSX_BH_BLOCK(cpu, 0x80080474, 3);
    {
        Blk b(cpu, 0x80080474);
        b.set(A0, kIrqVblank);
        b.lw_abs(A1, kSavedVblank);
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x80080480);

    PSX_BH_BLOCK(cpu, 0x80080480, 1);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x80080490);

    PSX_BH_BLOCK(cpu, 0x80080484, 2);
    {
        Blk b(cpu, 0x80080484);
        b.set(A0, R(V1), PSX_RM(V1));
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x8008048C);

    PSX_BH_BLOCK(cpu, 0x8008048C, 1);
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x80080490);

    PSX_BH_BLOCK(cpu, 0x80080490, 2);
    {
        Blk b(cpu, 0x80080490);
        b.set(V0, 0xFFFFFFFFu);
        b.sw_abs(V0, kTickIrq);
    }
    PSX_RUN_ON(cpu, 0x80080498);

    PSX_BH_BLOCK(cpu, 0x80080498, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kLeaveCritical, 0x800804A0);

    PSX_BH_BLOCK(cpu, 0x800804A0, 3);
    {
        Blk b(cpu, 0x800804A0);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// The SPU library's shut-down, its result passed back.
void func_800804AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800804AC);
    PSX_BH_BLOCK(cpu, 0x800804AC, 4);
    {
        Blk b(cpu, 0x800804AC);
        b.push(kFrame24, {{RA, 16}});
        b.op(0);
    }
    PSX_CALL(cpu, kSpuQuit, 0x800804BC);
    PSX_BH_BLOCK(cpu, 0x800804BC, 4);
    {
        Blk b(cpu, 0x800804BC);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Vertical-blank interrupt callback: the callback it replaced, then one tick.
void func_800804CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800804CC);
    PSX_BH_BLOCK(cpu, 0x800804CC, 6);
    {
        Blk b(cpu, 0x800804CC);
        b.push(kFrame24, {{RA, 16}});
        b.lw_abs(V0, kSavedVblank);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800804EC, 0x800804E4)

    PSX_BH_BLOCK(cpu, 0x800804E4, 2);
    psx_cyc_step(cpu, PSX_RM(V0));
    PSX_CALL_REG(cpu, V0, 0x800804EC);

    PSX_BH_BLOCK(cpu, 0x800804EC, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kService, 0x800804F4);

    PSX_BH_BLOCK(cpu, 0x800804F4, 3);
    {
        Blk b(cpu, 0x800804F4);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Counter callback at twice the tick rate: every second call ticks.
void func_80080500(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080500);
    PSX_BH_BLOCK(cpu, 0x80080500, 3);
    {
        Blk b(cpu, 0x80080500);
        b.lw_abs(V0, kHalfPhase);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080520, 0x80080510)

    PSX_BH_BLOCK(cpu, 0x80080510, 4);
    {
        Blk b(cpu, 0x80080510);
        b.set(V0, 1u);
        b.sw_abs(V0, kHalfPhase);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80080520, 6);
    {
        Blk b(cpu, 0x80080520);
        b.push(kFrame24, {{RA, 16}});
        b.sw_abs(ZR, kHalfPhase);
    }
    PSX_CALL(cpu, kService, 0x80080534);

    PSX_BH_BLOCK(cpu, 0x80080534, 3);
    {
        Blk b(cpu, 0x80080534);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Per-tick service. s0 = slot i, s1 = sub-sequence j.
// ---------------------------------------------------------------------------

// The record of (s0, s1) into rd and its request word into v0.
static inline u32 service_record(Blk& b, u32 rd) {
    b.record(rd, S0, S1);
    return b.lw(V0, b.r(rd) + kRequest, rd);
}

#define SERVICE_TEST(addr, bit, call_addr, next)                          \
    {                                                                     \
        Blk b(cpu, addr);                                                 \
        service_record(b, T0);                                            \
        b.set(V0, R(V0) & (bit), PSX_RM(V0));                             \
        b.op(PSX_RM(V0));                                                 \
    }                                                                     \
    PSX_BRANCH_BEGIN(R(V0) == 0)                                          \
        psx_cu_set(cpu, A0, psx_sext16(R(S0)));                           \
        psx_cyc_step(cpu, PSX_RM(S0));                                    \
    PSX_BRANCH_END(cpu, next, call_addr)

#define SERVICE_CALL(addr, target, ret)                                   \
    psx_cu_set(cpu, A1, psx_sext16(R(S1)));                               \
    psx_cyc_step(cpu, PSX_RM(S1));                                        \
    PSX_CALL(cpu, target, ret)

void func_80080548(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080548);
    PSX_BH_BLOCK(cpu, 0x80080548, 4);
    {
        Blk b(cpu, 0x80080548);
        b.lw_abs(V1, kBusyFlag);
        b.set(V0, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080560, 0x80080558)

    // Busy: the tick is dropped (v0 = 1).
    PSX_BH_BLOCK(cpu, 0x80080558, 2);
    psx_cyc_step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80080560, 14);
    {
        Blk b(cpu, 0x80080560);
        b.push(kFrame72, {{S0, 0x18}, {S1, 0x1C}, {S2, 0x20}, {S3, 0x24}, {S4, 0x28}, {S5, 0x2C},
                          {S6, 0x30}, {S7, 0x34}, {FP, 0x38}, {RA, 0x3C}});
        b.sw_abs(V0, kBusyFlag);
    }
    PSX_CALL(cpu, kVoiceService, 0x800805A0);

    PSX_BH_BLOCK(cpu, 0x800805A0, 5);
    {
        Blk b(cpu, 0x800805A0);
        b.set(S0, 0);
        b.lh_abs(V0, kSeqCount);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080780, 0x800805B4)

    // Slot s0: served while its open bit is set.
    PSX_BH_BLOCK(cpu, 0x800805B4, 6);
    {
        Blk b(cpu, 0x800805B4);
        b.lw_abs(V0, kOpenMask);
        b.set(V0, psx_srl(R(V0), R(S0) & 31u) & 1u, PSX_RM(V0) | PSX_RM(S0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080770, 0x800805C8)

    PSX_BH_BLOCK(cpu, 0x800805C8, 5);
    {
        Blk b(cpu, 0x800805C8);
        b.set(S1, 0);
        b.lh_abs(V0, kSubCount);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080770, 0x800805E0)

    // Record (s0, s1): the play step and the gradual changes.
    PSX_BH_BLOCK(cpu, 0x800805E0, 4);
    SERVICE_TEST(0x800805E0, kReqPlay, 0x800805F8, 0x80080674)
    PSX_BH_BLOCK(cpu, 0x800805F8, 4);
    SERVICE_CALL(0x800805F8, kPlayStep, 0x80080604);
    PSX_BH_BLOCK(cpu, 0x80080604, 4);
    SERVICE_TEST(0x80080604, kReqFadeUp, 0x80080614, 0x80080620)
    PSX_BH_BLOCK(cpu, 0x80080614, 4);
    SERVICE_CALL(0x80080614, kFadeStep, 0x80080620);
    PSX_BH_BLOCK(cpu, 0x80080620, 4);
    SERVICE_TEST(0x80080620, kReqFadeDown, 0x80080630, 0x8008063C)
    PSX_BH_BLOCK(cpu, 0x80080630, 4);
    SERVICE_CALL(0x80080630, kFadeTwin, 0x8008063C);
    PSX_BH_BLOCK(cpu, 0x8008063C, 4);
    SERVICE_TEST(0x8008063C, kReqTempo1, 0x8008064C, 0x80080658)
    PSX_BH_BLOCK(cpu, 0x8008064C, 4);
    SERVICE_CALL(0x8008064C, kTempoSlide, 0x80080658);
    PSX_BH_BLOCK(cpu, 0x80080658, 4);
    SERVICE_TEST(0x80080658, kReqTempo2, 0x80080668, 0x80080674)
    PSX_BH_BLOCK(cpu, 0x80080668, 4);
    SERVICE_CALL(0x80080668, kTempoSlide, 0x80080674);
    // Stop, resume, stop-and-rewind.
    PSX_BH_BLOCK(cpu, 0x80080674, 4);
    SERVICE_TEST(0x80080674, kReqStop, 0x80080684, 0x80080690)
    PSX_BH_BLOCK(cpu, 0x80080684, 4);
    SERVICE_CALL(0x80080684, kStopRequest, 0x80080690);
    PSX_BH_BLOCK(cpu, 0x80080690, 4);
    SERVICE_TEST(0x80080690, kReqResume, 0x800806A0, 0x800806AC)
    PSX_BH_BLOCK(cpu, 0x800806A0, 4);
    SERVICE_CALL(0x800806A0, kResumeRequest, 0x800806AC);

    PSX_BH_BLOCK(cpu, 0x800806AC, 10);
    {
        Blk b(cpu, 0x800806AC);
        service_record(b, T0);
        b.set(V0, R(V0) & kReqRewind, PSX_RM(V0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cu_set(cpu, A0, R(S0));
        psx_cyc_step(cpu, PSX_RM(S0));
    PSX_BRANCH_END(cpu, 0x800806E0, 0x800806BC)

    PSX_BH_BLOCK(cpu, 0x800806BC, 3);
    psx_cu_set(cpu, A1, R(S1));
    psx_cyc_step(cpu, PSX_RM(S1));
    PSX_CALL(cpu, kRewind, 0x800806C8);

    PSX_BH_BLOCK(cpu, 0x800806C8, 8);
    {
        Blk b(cpu, 0x800806C8);
        b.record(T0, S0, S1);
        b.sw(ZR, R(T0) + kRequest, T0);
    }
    PSX_RUN_ON(cpu, 0x800806E0);

    // Next record.
    PSX_BH_BLOCK(cpu, 0x800806E0, 6);
    {
        Blk b(cpu, 0x800806E0);
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        b.lh_abs(V1, kSubCount);
        b.set(V0, psx_slt(R(S1), R(V1)), PSX_RM(S1) | PSX_RM(V1));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800805E0, 0x80080770)

    // Next slot.
    PSX_BH_BLOCK(cpu, 0x80080770, 6);
    {
        Blk b(cpu, 0x80080770);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.lh_abs(V1, kSeqCount);
        b.set(V0, psx_slt(R(S0), R(V1)), PSX_RM(S0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800805B4, 0x80080780)

    PSX_BH_BLOCK(cpu, 0x80080780, 14);
    {
        Blk b(cpu, 0x80080780);
        b.sw_abs(ZR, kBusyFlag);
        b.pop({{S0, 0x18}, {S1, 0x1C}, {S2, 0x20}, {S3, 0x24}, {S4, 0x28}, {S5, 0x2C}, {S6, 0x30},
               {S7, 0x34}, {FP, 0x38}, {RA, 0x3C}});
        SEQ_RETURN(b, kFrame72);
    }
    PSX_FN_END();
}
