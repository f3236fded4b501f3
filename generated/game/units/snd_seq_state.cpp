// The sequence state setters (play once, tempo, play count, play state,
// callback), the close with its two entries, and the per-tick step of the
// gradual volume change.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame24 = 24u, kFrame32 = 32u, kFrame80 = 80u;
constexpr u32 kVolumeMax = 127u;
constexpr u32 kReqPlay = 0x1u, kReqStop = 0x2u, kReqRewind = 0x4u, kReqResume = 0x8u;
constexpr u32 kReqFadeUp = 0x10u, kReqHold = 0x100u, kReqEnded = 0x200u;
constexpr u32 kVolumeLimit = 128u;
}  // namespace

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

// Play once: count 1, requests cleared one by one, playing.
void func_8007F770(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F770);
    PSX_BH_BLOCK(cpu, 0x8007F770, 40);
    {
        Blk b(cpu, 0x8007F770);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(T0, A0, A1);
        b.set(V0, 1u);
        b.sh(V0, R(T0) + kPlayCount, T0);
        b.sh(ZR, R(T0) + kPlaysDone, T0);
        for (u32 bit : {kReqHold, kReqResume, kReqStop, kReqRewind, kReqEnded}) {
            b.lw(V1, R(T0) + kRequest, T0);
            b.set(V1, R(V1) & ~bit, PSX_RM(V1));
            b.sw(V1, R(T0) + kRequest, T0);
        }
        b.sb(V0, R(T0) + kPlayState, T0);
        b.lw(V1, R(T0) + kRequest, T0);
        b.set(V1, R(V1) | kReqPlay, PSX_RM(V1));
        b.sw(V1, R(T0) + kRequest, T0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Tempo setter: a2 = quarter notes per minute.
void func_8007F870(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F870);
    PSX_BH_BLOCK(cpu, 0x8007F870, 20);
    {
        Blk b(cpu, 0x8007F870);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.sext16(A2, A2);
        b.record(T0, A0, A1);
        b.sw(A2, R(T0) + kTempo, T0);
        b.lh(V0, R(T0) + kResolution, T0);
        b.set(T1, psx_mult(R(V0), R(A2)).lo, PSX_RM(V0) | PSX_RM(A2));
        b.lw_abs(T2, kTicksPerSecond);
        b.set(T3, psx_mult(R(T1), 10u).lo, PSX_RM(T1));
        b.set(T4, psx_mult(R(T2), 60u).lo, PSX_RM(T2));
        b.set(AT, psx_sltu(R(T3), R(T4)), PSX_RM(T3) | PSX_RM(T4));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F930, 0x8007F8F0)

    PSX_BH_BLOCK(cpu, 0x8007F8F0, 7);
    {
        Blk b(cpu, 0x8007F8F0);
        b.set(V0, psx_mult(R(T2), 600u).lo, PSX_RM(T2));
        b.set(V0, psx_divu(R(V0), R(T1)).lo, PSX_RM(V0) | PSX_RM(T1));
        b.sh(V0, R(T0) + kTickCountdown, T0);
        b.sh(V0, R(T0) + kUnitsPerTick, T0);
    }
    PSX_GOTO(cpu, 0x8007F9A0);

    PSX_BH_BLOCK(cpu, 0x8007F930, 12);
    {
        Blk b(cpu, 0x8007F930);
        const PsxHiLo qr = psx_divu(R(T3), R(T4));
        b.set(V0, qr.lo, PSX_RM(T3) | PSX_RM(T4));
        b.set(V1, qr.hi);
        b.set(T5, psx_mult(R(T2), 30u).lo, PSX_RM(T2));
        b.set(AT, psx_sltu(R(T5), R(V1)), PSX_RM(T5) | PSX_RM(V1));
        b.set(V0, R(V0) + R(AT), PSX_RM(V0) | PSX_RM(AT));
        b.set(T6, 0xFFFFFFFFu);
        b.sh(T6, R(T0) + kTickCountdown, T0);
        b.sh(V0, R(T0) + kUnitsPerTick, T0);
    }
    PSX_RUN_ON(cpu, 0x8007F9A0);

    PSX_BH_BLOCK(cpu, 0x8007F9A0, 4);
    {
        Blk b(cpu, 0x8007F9A0);
        b.lhu(V0, R(T0) + kUnitsPerTick, T0);
        b.sh(V0, R(T0) + kInitialUnits, T0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Play count: a2 = count.
void func_8007F9C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F9C0);
    PSX_BH_BLOCK(cpu, 0x8007F9C0, 12);
    {
        Blk b(cpu, 0x8007F9C0);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(T0, A0, A1);
        b.sh(A2, R(T0) + kPlayCount, T0);
        b.sh(ZR, R(T0) + kPlaysDone, T0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Play state.
void func_8007FA0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FA0C);
    PSX_BH_BLOCK(cpu, 0x8007FA0C, 11);
    {
        Blk b(cpu, 0x8007FA0C);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(T0, A0, A1);
        b.lbu(V0, R(T0) + kPlayState, T0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Callback of (sequence, sub-sequence): a2 = guest routine or 0.
void func_8007FA58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FA58);
    PSX_BH_BLOCK(cpu, 0x8007FA58, 10);
    {
        Blk b(cpu, 0x8007FA58);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.set(V0, (R(A0) << 6) + (R(A1) << 2), PSX_RM(A0) | PSX_RM(A1));
        b.set(AT, hi(kCallbackTable) + R(V0), PSX_RM(V0));
        b.sw(A2, kCallbackTable + R(V0), AT);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Close: s0 = sequence, s1 = sub-sequence.
// ---------------------------------------------------------------------------

void func_8007FA80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FA80);
    PSX_BH_BLOCK(cpu, 0x8007FA80, 9);
    {
        Blk b(cpu, 0x8007FA80);
        b.push(kFrame32, {{S0, 16}, {S1, 20}, {RA, 24}});
        b.sext16(S0, A0);
        b.set(A0, R(S0), PSX_RM(S0));
        b.set(A1, 0);
        b.set(A2, 0);
        b.set(A3, 1u);
    }
    PSX_CALL(cpu, kSetSeqVolume, 0x8007FAA4);

    PSX_BH_BLOCK(cpu, 0x8007FAA4, 3);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(S0));
    PSX_CALL(cpu, kRelease, 0x8007FAB0);

    PSX_BH_BLOCK(cpu, 0x8007FAB0, 8);
    {
        Blk b(cpu, 0x8007FAB0);
        b.lw_abs(V0, kOpenMask);
        b.set(V1, psx_sll(1u, R(S0) & 31u), PSX_RM(S0));
        b.set(V1, ~R(V1), PSX_RM(V1));
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sw_abs(V0, kOpenMask);
        b.set(S1, 0);
    }
    PSX_RUN_ON(cpu, 0x8007FAD0);

    PSX_BH_BLOCK(cpu, 0x8007FAD0, 5);
    {
        Blk b(cpu, 0x8007FAD0);
        b.lh_abs(V0, kSubCount);
        b.set(AT, psx_slt(R(S1), R(V0)), PSX_RM(S1) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FBE8, 0x8007FAE0)

    PSX_BH_BLOCK(cpu, 0x8007FAE0, 26);
    {
        Blk b(cpu, 0x8007FAE0);
        b.record(T0, S0, S1);
        b.set(V0, 0xFFu);
        b.set(V1, kVolumeMax);
        b.sw(ZR, R(T0) + kRequest, T0);
        b.sb(V0, R(T0) + kNextSeq, T0);
        b.sb(ZR, R(T0) + kNextSub, T0);
        b.sh(ZR, R(T0) + kSlideAmount, T0);
        b.sh(ZR, R(T0) + kSlideRemaining, T0);
        b.sw(ZR, R(T0) + kSlideTicks, T0);
        b.sw(ZR, R(T0) + kSlideTicksLeft, T0);
        b.sh(ZR, R(T0) + kSlideStep, T0);
        b.sw(ZR, R(T0) + kTempoSlideTarget, T0);
        b.sw(ZR, R(T0) + kTempoSlideTicksLeft, T0);
        b.sw(ZR, R(T0) + kTempoSlideTicks, T0);
        b.sh(ZR, R(T0) + kTempoSlideStep, T0);
        b.sh(V1, R(T0) + kVolumeLeft, T0);
        b.sh(V1, R(T0) + kVolumeRight, T0);
        b.set(S1, R(S1) + 1u, PSX_RM(S1));
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007FAD0);

    PSX_BH_BLOCK(cpu, 0x8007FBE8, 5);
    {
        Blk b(cpu, 0x8007FBE8);
        b.pop({{S0, 16}, {S1, 20}, {RA, 24}});
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

void func_8007FBFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FBFC);
    PSX_BH_BLOCK(cpu, 0x8007FBFC, 5);
    {
        Blk b(cpu, 0x8007FBFC);
        b.push(kFrame24, {{RA, 16}});
        b.sext16(A0, A0);
    }
    PSX_CALL(cpu, kCloseBody, 0x8007FC10);
    PSX_BH_BLOCK(cpu, 0x8007FC10, 4);
    {
        Blk b(cpu, 0x8007FC10);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

void func_8007FC20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FC20);
    PSX_BH_BLOCK(cpu, 0x8007FC20, 5);
    {
        Blk b(cpu, 0x8007FC20);
        b.push(kFrame24, {{RA, 16}});
        b.sext16(A0, A0);
    }
    PSX_CALL(cpu, kCloseBody, 0x8007FC34);
    PSX_BH_BLOCK(cpu, 0x8007FC34, 4);
    {
        Blk b(cpu, 0x8007FC34);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Gradual volume change, one tick (bit 0x10). s0 = record, s1 = owner id,
// s4 = units per tick of a fast change; the volumes are read into the
// halfwords at sp+16 and sp+18.
// ---------------------------------------------------------------------------

// set(x, y): the volumes through the voice layer, apply flag 0.
#define FADE_SET(addr, x_reg, y_reg, ret)        \
    psx_cu_set(cpu, A0, R(S1));                  \
    psx_cu_set(cpu, A1, R(x_reg) & 0xFFFFu);     \
    psx_cu_set(cpu, A2, R(y_reg) & 0xFFFFu);     \
    psx_cu_set(cpu, A3, 0);                      \
    PSX_CYC_ESTIMATE(4);                         \
    PSX_CALL(cpu, kSetSeqVolume, ret)

// get: the volumes into the frame.
#define FADE_GET(addr, ret)                      \
    psx_cu_set(cpu, A0, R(S1));                  \
    psx_cu_set(cpu, A1, R(SP) + 16u);            \
    psx_cu_set(cpu, A2, R(SP) + 18u);            \
    PSX_CYC_ESTIMATE(4);                         \
    PSX_CALL(cpu, kGetSeqVolume, ret)

void func_800807BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800807BC);
    PSX_BH_BLOCK(cpu, 0x800807BC, 30);
    {
        Blk b(cpu, 0x800807BC);
        b.push(kFrame80, {{S0, 0x30}, {S1, 0x34}, {S2, 0x38}, {S3, 0x3C}, {S4, 0x40}, {S5, 0x44}, {RA, 0x48}});
        b.set(S1, psx_sext16((R(A1) << 8) | R(A0)), PSX_RM(A0) | PSX_RM(A1));
        b.sext16(S2, A0);
        b.sext16(S3, A1);
        b.record(S0, S2, S3);
        b.lw(V0, R(S0) + kSlideTicksLeft, S0);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sw(V0, R(S0) + kSlideTicksLeft, S0);
        b.lh(V1, R(S0) + kSlideStep, S0);
        b.op(PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) <= 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x800809A0, 0x80080800)

    // Slow change: one unit every `step` ticks.
    PSX_BH_BLOCK(cpu, 0x80080800, 6);
    {
        Blk b(cpu, 0x80080800);
        b.set(T0, psx_divu(R(V0), R(V1)).hi, PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(T0));
    }
    PSX_BRANCH_BEGIN(R(T0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080CF0, 0x80080810)

    PSX_BH_BLOCK(cpu, 0x80080810, 3);
    {
        Blk b(cpu, 0x80080810);
        b.lh(V0, R(S0) + kSlideAmount, S0);
        b.op(PSX_RM(V0));
    }
    {
        const i32 amount = static_cast<i32>(R(V0));
        psx_cyc_step(cpu, 0);
        if (amount == 0) PSX_GOTO(cpu, 0x80080C80);
        if (amount < 0) PSX_GOTO(cpu, 0x80080900);
        PSX_GOTO(cpu, 0x80080830);
    }

    PSX_BH_BLOCK(cpu, 0x80080830, 5);
    {
        Blk b(cpu, 0x80080830);
        b.lhu(V0, R(S0) + kSlideRemaining, S0);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sh(V0, R(S0) + kSlideRemaining, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x8000u) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080850, 0x80080868)

    // The upper limit: both 127, the change ends.
    PSX_BH_BLOCK(cpu, 0x80080850, 2);
    psx_cu_set(cpu, T1, kVolumeMax);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080858);
    PSX_BH_BLOCK(cpu, 0x80080858, 4);
    FADE_SET(0x80080858, T1, T1, 0x80080860);
    PSX_BH_BLOCK(cpu, 0x80080860, 4);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80080CA0);

    PSX_BH_BLOCK(cpu, 0x80080868, 4);

    FADE_GET(0x80080868, 0x80080880);
    PSX_BH_BLOCK(cpu, 0x80080880, 10);
    {
        Blk b(cpu, 0x80080880);
        b.lhu(T1, R(SP) + 16u, SP);
        b.lhu(T2, R(SP) + 18u, SP);
        b.set(T1, R(T1) + 1u, PSX_RM(T1));
        b.set(T2, R(T2) + 1u, PSX_RM(T2));
        b.set(AT, (psx_slt(R(T1), kVolumeLimit) & psx_slt(R(T2), kVolumeLimit)) ^ 1u, PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080850, 0x800808A0)
    PSX_BH_BLOCK(cpu, 0x800808A0, 4);
    FADE_SET(0x800808A0, T1, T2, 0x800808B0);
    PSX_BH_BLOCK(cpu, 0x800808B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080C80);

    // Slow lowering.
    PSX_BH_BLOCK(cpu, 0x80080900, 5);
    {
        Blk b(cpu, 0x80080900);
        b.lhu(V0, R(S0) + kSlideRemaining, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sh(V0, R(S0) + kSlideRemaining, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(psx_sext16(R(V0))) > 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080920, 0x80080938)

    // The lower limit: both 0, the change ends.
    PSX_BH_BLOCK(cpu, 0x80080920, 2);
    psx_cu_set(cpu, T1, 0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080928);
    PSX_BH_BLOCK(cpu, 0x80080928, 4);
    FADE_SET(0x80080928, T1, T1, 0x80080930);
    PSX_BH_BLOCK(cpu, 0x80080930, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80080CA0);

    PSX_BH_BLOCK(cpu, 0x80080938, 4);

    FADE_GET(0x80080938, 0x80080948);
    PSX_BH_BLOCK(cpu, 0x80080948, 8);
    {
        Blk b(cpu, 0x80080948);
        b.lhu(T1, R(SP) + 16u, SP);
        b.lhu(T2, R(SP) + 18u, SP);
        b.set(AT, (R(T1) == 0 || R(T2) == 0) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080920, 0x80080960)
    PSX_BH_BLOCK(cpu, 0x80080960, 4);
    psx_cu_set(cpu, T1, R(T1) - 1u);
    psx_cu_set(cpu, T2, R(T2) - 1u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080968);
    PSX_BH_BLOCK(cpu, 0x80080968, 4);
    FADE_SET(0x80080968, T1, T2, 0x80080970);
    PSX_BH_BLOCK(cpu, 0x80080970, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080C80);

    // Fast change: u = -step units every tick.
    PSX_BH_BLOCK(cpu, 0x800809A0, 4);
    {
        Blk b(cpu, 0x800809A0);
        b.set(S4, 0u - R(V1), PSX_RM(V1));
        b.lh(V0, R(S0) + kSlideAmount, S0);
        b.op(PSX_RM(V0));
    }
    {
        const i32 amount = static_cast<i32>(R(V0));
        psx_cyc_step(cpu, 0);
        if (amount == 0) PSX_GOTO(cpu, 0x80080C80);
        if (amount < 0) PSX_GOTO(cpu, 0x80080A40);
        PSX_GOTO(cpu, 0x800809C0);
    }

    PSX_BH_BLOCK(cpu, 0x800809C0, 5);
    {
        Blk b(cpu, 0x800809C0);
        b.lhu(V0, R(S0) + kSlideRemaining, S0);
        b.set(V0, R(V0) - R(S4), PSX_RM(V0) | PSX_RM(S4));
        b.sh(V0, R(S0) + kSlideRemaining, S0);
    }
    PSX_GOTO(cpu, 0x800809D0);
    PSX_BH_BLOCK(cpu, 0x800809D0, 4);
    FADE_GET(0x800809D0, 0x800809E0);
    PSX_BH_BLOCK(cpu, 0x800809E0, 12);
    {
        Blk b(cpu, 0x800809E0);
        b.lh(V0, R(S0) + kSlideRemaining, S0);
        b.lhu(T1, R(SP) + 16u, SP);
        b.lhu(T2, R(SP) + 18u, SP);
        b.set(T1, R(T1) + R(S4), PSX_RM(T1) | PSX_RM(S4));
        b.set(T2, R(T2) + R(S4), PSX_RM(T2) | PSX_RM(S4));
        const bool limit = static_cast<i32>(R(V0)) < 0 || !psx_slt(R(T1), kVolumeLimit) ||
                           !psx_slt(R(T2), kVolumeLimit);
        b.set(AT, limit ? 1u : 0u, PSX_RM(V0) | PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080850, 0x80080A10)
    PSX_BH_BLOCK(cpu, 0x80080A10, 4);
    FADE_SET(0x80080A10, T1, T2, 0x80080A20);
    PSX_BH_BLOCK(cpu, 0x80080A20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080C80);

    PSX_BH_BLOCK(cpu, 0x80080A40, 5);
    {
        Blk b(cpu, 0x80080A40);
        b.lhu(V0, R(S0) + kSlideRemaining, S0);
        b.set(V0, R(V0) + R(S4), PSX_RM(V0) | PSX_RM(S4));
        b.sh(V0, R(S0) + kSlideRemaining, S0);
    }
    PSX_GOTO(cpu, 0x80080A50);
    PSX_BH_BLOCK(cpu, 0x80080A50, 4);
    FADE_GET(0x80080A50, 0x80080A60);
    PSX_BH_BLOCK(cpu, 0x80080A60, 12);
    {
        Blk b(cpu, 0x80080A60);
        b.lh(V0, R(S0) + kSlideRemaining, S0);
        b.lhu(T1, R(SP) + 16u, SP);
        b.lhu(T2, R(SP) + 18u, SP);
        const bool limit = static_cast<i32>(R(V0)) > 0 || psx_slt(R(T1), R(S4)) || psx_slt(R(T2), R(S4));
        b.set(AT, limit ? 1u : 0u, PSX_RM(V0) | PSX_RM(T1) | PSX_RM(T2) | PSX_RM(S4));
        b.set(T1, R(T1) - R(S4), PSX_RM(T1) | PSX_RM(S4));
        b.set(T2, R(T2) - R(S4), PSX_RM(T2) | PSX_RM(S4));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080920, 0x80080A90)
    PSX_BH_BLOCK(cpu, 0x80080A90, 4);
    FADE_SET(0x80080A90, T1, T2, 0x80080AA0);
    PSX_BH_BLOCK(cpu, 0x80080AA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80080C80);

    // End test: no ticks left, or nothing left to apply.
    PSX_BH_BLOCK(cpu, 0x80080C80, 3);
    {
        Blk b(cpu, 0x80080C80);
        b.lw(V0, R(S0) + kSlideTicksLeft, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080CA0, 0x80080C8C)

    PSX_BH_BLOCK(cpu, 0x80080C8C, 3);
    {
        Blk b(cpu, 0x80080C8C);
        b.lh(V0, R(S0) + kSlideRemaining, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x80080CF0, 0x80080CA0)

    PSX_BH_BLOCK(cpu, 0x80080CA0, 4);
    {
        Blk b(cpu, 0x80080CA0);
        b.lw(V0, R(S0) + kRequest, S0);
        b.set(V0, R(V0) & ~kReqFadeUp, PSX_RM(V0));
        b.sw(V0, R(S0) + kRequest, S0);
    }
    PSX_RUN_ON(cpu, 0x80080CF0);

    // The volumes into the aux copies.
    PSX_BH_BLOCK(cpu, 0x80080CF0, 4);
    {
        Blk b(cpu, 0x80080CF0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S0) + kAuxLeft, PSX_RM(S0));
        b.set(A2, R(S0) + kAuxRight, PSX_RM(S0));
    }
    PSX_CALL(cpu, kGetSeqVolume, 0x80080D08);

    PSX_BH_BLOCK(cpu, 0x80080D08, 10);
    {
        Blk b(cpu, 0x80080D08);
        b.pop({{S0, 0x30}, {S1, 0x34}, {S2, 0x38}, {S3, 0x3C}, {S4, 0x40}, {S5, 0x44}, {RA, 0x48}});
        SEQ_RETURN(b, kFrame80);
    }
    PSX_FN_END();
}
