// The voice layer, fragment "slide": the volume and pan slides of a voice:
// their starts (voice number checked), the pan slide's set-up and the
// per-tick steps that move the value and recompute the voice's left and
// right volume from the staged note bytes.
//
// Written in the behavioural form: every block reads what it needs from the
// guest registers, so that each one can be resumed; every block exit, a
// run-on included, flushes the cycle batch and checks interrupts.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "snd_tone_rows.h"
#include "snd_tone_common.h"

using namespace sndtone;

#define R(n) cpu->gpr[n]

namespace {

// The record of the voice in a0 (low 16 bits, sign-extended) into t0.
void record_of_a0(Blk& b) {
    b.set(V0, sext16(b.r(A0)) << 1, PSX_RM(A0));
    b.set(V0, b.r(V0) + sext16(b.r(A0)), PSX_RM(A0) | PSX_RM(V0));
    b.set(V0, b.r(V0) << 4, PSX_RM(V0));
    b.set(AT, hi_of(kRecords));
    b.set(T0, kRecords + b.r(V0), PSX_RM(V0) | PSX_RM(AT));
}

// The level of note volume v (in v1): v * (B * 16383) / 16129 signed, times
// the program and tone volumes, / 16129 unsigned; left in v1.
void level(Blk& b) {
    const u32 bank = b.lw_abs(T1, kCurBank);
    b.lbu(T1, bank + 0x18u, T1);
    b.set(T2, b.r(T1) << 14, PSX_RM(T1));
    b.set(T1, b.r(T2) - b.r(T1), PSX_RM(T1) | PSX_RM(T2));
    b.mul_to(V1, V1, T1);
    b.set(T2, kLevelDivisor);
    b.div_to(V1, V1, T2);
    b.lbu_abs(T1, kNpProgVolume);
    b.mul_to(V1, V1, T1);
    b.lbu_abs(T1, kNpToneVolume);
    b.mul_to(V1, V1, T1);
    b.divu_const(V1, V1, kLevelDivisor);
}

// A later pan stage with pan p in t3: p < 64 scales the right side (t2),
// else the left side (t1), by p or 127 - p over 64 (signed, toward zero).
void pan_stage(Blk& b, bool right) {
    const u32 side = right ? T2 : T1;
    b.set(side, b.r(side) & 0xFFFFu, PSX_RM(side));
    if (right)
        b.set(T4, b.r(T3), PSX_RM(T3));
    else
        b.set(T4, 127u - b.r(T3), PSX_RM(T3));
    b.mul_to(side, side, T4);
    if (lt(b.r(side), 0)) b.set(side, b.r(side) + 63u, PSX_RM(side));
    b.set(side, b.r(side) >> 6, PSX_RM(side));
}

}  // namespace

// ---------------------------------------------------------------------------
// Volume slide step
// ---------------------------------------------------------------------------

// a0 = voice. t0 = its record, v1 = the level, t1/t2 = left/right, t3 = pan.
void func_8008435C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008435C);

    PSX_BH_BLOCK(cpu, 0x8008435C, 14);
    {
        Blk b(cpu, 0x8008435C, 14);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        record_of_a0(b);
        b.lh(V1, R(T0) + kVolSlide + kSlInterval, T0);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x800843EC);
        PSX_GOTO(cpu, 0x80084394);
    }

    // The countdown: decremented; a positive old value holds the step back.
    PSX_BH_BLOCK(cpu, 0x80084394, 13);
    {
        Blk b(cpu, 0x80084394, 13);
        const u32 c = b.lhu(V0, R(T0) + kVolSlide + kSlCountdown, T0);
        b.set(V1, c - 1u, PSX_RM(V0));
        b.sh(V1, R(T0) + kVolSlide + kSlCountdown, T0);
        b.set(V0, sext16(c), PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (lt(0, R(V0))) PSX_GOTO(cpu, 0x800846DC);
        PSX_GOTO(cpu, 0x800843C8);
    }

    PSX_BH_BLOCK(cpu, 0x800843C8, 9);
    {
        Blk b(cpu, 0x800843C8, 9);
        b.lhu(V0, R(T0) + kVolSlide + kSlInterval, T0);
        b.sh(V0, R(T0) + kVolSlide + kSlCountdown, T0);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800843EC);

    // The step.
    PSX_BH_BLOCK(cpu, 0x800843EC, 19);
    {
        Blk b(cpu, 0x800843EC, 19);
        b.lhu(V0, R(T0) + kVolSlide + kSlValue, T0);
        b.lh(V1, R(T0) + kVolSlide + kSlStep, T0);
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sh(V0, R(T0) + kVolSlide + kSlValue, T0);
        b.set(V0, sext16(R(V0)), PSX_RM(V0));
        b.lh(A1, R(T0) + kVolSlide + kSlTarget, T0);
        b.op(PSX_RM(V1));
        b.pad();
        if (lt(0, R(V1))) PSX_GOTO(cpu, 0x80084438);
        PSX_GOTO(cpu, 0x8008445C);
    }

    PSX_BH_BLOCK(cpu, 0x80084438, 9);
    {
        Blk b(cpu, 0x80084438, 9);
        b.set(V1, psx_slt(R(V0), R(A1)), PSX_RM(V0) | PSX_RM(A1));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x8008446C);
        PSX_GOTO(cpu, 0x80084494);
    }

    PSX_BH_BLOCK(cpu, 0x8008445C, 2);
    {
        Blk b(cpu, 0x8008445C, 2);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x80084494);
        PSX_GOTO(cpu, 0x80084464);
    }

    PSX_BH_BLOCK(cpu, 0x80084464, 2);
    {
        Blk b(cpu, 0x80084464, 2);
        b.set(V1, psx_slt(R(A1), R(V0)), PSX_RM(V0) | PSX_RM(A1));
        b.op(PSX_RM(V1));
        if (R(V1) != 0) PSX_GOTO(cpu, 0x80084494);
        PSX_GOTO(cpu, 0x8008446C);
    }

    // The target is reached or passed: clamp and end.
    PSX_BH_BLOCK(cpu, 0x8008446C, 10);
    {
        Blk b(cpu, 0x8008446C, 10);
        b.lhu(V0, R(T0) + kVolSlide + kSlTarget, T0);
        b.sh(V0, R(T0) + kVolSlide + kSlValue, T0);
        b.sh(ZR, R(T0) + kVolSlide + kSlActive, T0);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084494);

    // The level: the value staged as the note volume, then scaled.
    PSX_BH_BLOCK(cpu, 0x80084494, 8);
    {
        Blk b(cpu, 0x80084494, 8);
        b.lhu(V1, R(T0) + kVolSlide + kSlValue, T0);
        b.sb_abs(V1, kNpVolume);
        b.set(V1, sext16(R(V1)), PSX_RM(V1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800844B4);
    PSX_BH_BLOCK(cpu, 0x800844B4, 1);
    {
        Blk b(cpu, 0x800844B4, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800844B8);
    PSX_BH_BLOCK(cpu, 0x800844B8, 49);
    {
        Blk b(cpu, 0x800844B8, 49);
        level(b);
        b.lbu_abs(T3, kNpTonePan);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008457C);

    // Tone pan.
    PSX_BH_BLOCK(cpu, 0x8008457C, 5);
    {
        Blk b(cpu, 0x8008457C, 5);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800845A8);
        PSX_GOTO(cpu, 0x80084590);
    }
    PSX_BH_BLOCK(cpu, 0x80084590, 6);
    {
        Blk b(cpu, 0x80084590, 6);
        b.set(T1, R(V1), PSX_RM(V1));
        b.mul_to(T2, V1, T3);
        b.set(T2, R(T2) >> 6, PSX_RM(T2));
        b.pad();
        PSX_GOTO(cpu, 0x800845C0);
    }
    PSX_BH_BLOCK(cpu, 0x800845A8, 6);
    {
        Blk b(cpu, 0x800845A8, 6);
        b.set(T2, R(V1), PSX_RM(V1));
        b.set(T4, 127u - R(T3), PSX_RM(T3));
        b.mul_to(T1, V1, T4);
        b.set(T1, R(T1) >> 6, PSX_RM(T1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800845C0);

    // Program pan.
    PSX_BH_BLOCK(cpu, 0x800845C0, 4);
    {
        Blk b(cpu, 0x800845C0, 4);
        b.lbu_abs(T3, kNpProgPan);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800845DC);
        PSX_GOTO(cpu, 0x800845D0);
    }
    PSX_BH_BLOCK(cpu, 0x800845D0, 3);
    {
        Blk b(cpu, 0x800845D0, 3);
        pan_stage(b, true);
        PSX_GOTO(cpu, 0x800845F8);
    }
    PSX_BH_BLOCK(cpu, 0x800845DC, 7);
    {
        Blk b(cpu, 0x800845DC, 7);
        pan_stage(b, false);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800845F8);

    // Note pan.
    PSX_BH_BLOCK(cpu, 0x800845F8, 2);
    {
        Blk b(cpu, 0x800845F8, 2);
        b.lbu_abs(T3, kNpPan);
    }
    PSX_RUN_ON(cpu, 0x80084600);
    PSX_BH_BLOCK(cpu, 0x80084600, 6);
    {
        Blk b(cpu, 0x80084600, 6);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084628);
        PSX_GOTO(cpu, 0x80084618);
    }
    PSX_BH_BLOCK(cpu, 0x80084618, 4);
    {
        Blk b(cpu, 0x80084618, 4);
        pan_stage(b, true);
        PSX_GOTO(cpu, 0x80084634);
    }
    PSX_BH_BLOCK(cpu, 0x80084628, 3);
    {
        Blk b(cpu, 0x80084628, 3);
        pan_stage(b, false);
    }
    PSX_RUN_ON(cpu, 0x80084634);

    // Mono: both sides carry the louder level.
    PSX_BH_BLOCK(cpu, 0x80084634, 7);
    {
        Blk b(cpu, 0x80084634, 7);
        b.lh_abs(V0, kMono);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != 1u) PSX_GOTO(cpu, 0x8008468C);
        PSX_GOTO(cpu, 0x80084650);
    }
    PSX_BH_BLOCK(cpu, 0x80084650, 2);
    {
        Blk b(cpu, 0x80084650, 2);
        b.set(V0, psx_sltu(R(T1) & 0xFFFFu, R(T2) & 0xFFFFu), PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x8008466C);
        PSX_GOTO(cpu, 0x80084658);
    }
    PSX_BH_BLOCK(cpu, 0x80084658, 5);
    {
        Blk b(cpu, 0x80084658, 5);
        b.set(T1, R(T2), PSX_RM(T2));
        b.pad();
        PSX_GOTO(cpu, 0x80084688);
    }
    PSX_BH_BLOCK(cpu, 0x8008466C, 5);
    {
        Blk b(cpu, 0x8008466C, 5);
        b.set(T2, R(T1), PSX_RM(T1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084680);
    PSX_BH_BLOCK(cpu, 0x80084680, 2);
    {
        Blk b(cpu, 0x80084680, 2);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084688);
    PSX_BH_BLOCK(cpu, 0x80084688, 1);
    {
        Blk b(cpu, 0x80084688, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008468C);

    // Store: right, left, then the update bits.
    PSX_BH_BLOCK(cpu, 0x8008468C, 20);
    {
        Blk b(cpu, 0x8008468C, 20);
        b.set(V0, sext16(R(A0)) << 4, PSX_RM(A0));
        b.set(AT, hi_of(kShadows) + R(V0), PSX_RM(V0));
        b.sh(T2, kShadows + R(V0) + kShVolR);
        b.sh(T1, kShadows + R(V0) + kShVolL);
        b.set(V0, sext16(R(A0)), PSX_RM(A0));
        b.set(AT, hi_of(kFlags) + R(V0), PSX_RM(V0));
        b.lbu(V1, kFlags + R(V0));
        b.set(V1, R(V1) | 3u, PSX_RM(V1));
        b.sb(V1, kFlags + R(V0));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800846DC);

    PSX_BH_BLOCK(cpu, 0x800846DC, 3);
    {
        Blk b(cpu, 0x800846DC, 3);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Pan slide set-up
// ---------------------------------------------------------------------------

// a0 = voice, a1 = start S, a2 = target T, a3 = duration D (each its low 16
// bits, sign-extended into t0, t1, t2, t3; the record in t4).
void func_800846E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800846E8);

    PSX_BH_BLOCK(cpu, 0x800846E8, 9);
    {
        Blk b(cpu, 0x800846E8, 9);
        b.set(T0, sext16(R(A0)), PSX_RM(A0));
        b.set(T1, sext16(R(A1)), PSX_RM(A1));
        b.set(T2, sext16(R(A2)), PSX_RM(A2));
        b.set(T3, sext16(R(A3)), PSX_RM(A3));
        b.op(PSX_RM(T1) | PSX_RM(T2));
        b.pad();
        if (R(T1) == R(T2)) PSX_GOTO(cpu, 0x80084898);
        PSX_GOTO(cpu, 0x8008470C);
    }

    PSX_BH_BLOCK(cpu, 0x8008470C, 23);
    {
        Blk b(cpu, 0x8008470C, 23);
        b.set(V0, R(T0) * kRecordSize, PSX_RM(T0));
        b.set(T4, kRecords + R(V0), PSX_RM(V0));
        b.set(V0, 1u);
        b.sh(V0, R(T4) + kPanSlide + kSlActive, T4);
        b.sh(T1, R(T4) + kPanSlide + kSlValue, T4);
        b.sh(T2, R(T4) + kPanSlide + kSlTarget, T4);
        b.set(V1, R(T1) - R(T2), PSX_RM(T1) | PSX_RM(T2));
        b.set(V0, psx_slt(R(T2), R(T1)), PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084770);
        PSX_GOTO(cpu, 0x80084768);
    }

    // S > T: small mode when S - T < D.
    PSX_BH_BLOCK(cpu, 0x80084768, 2);
    {
        Blk b(cpu, 0x80084768, 2);
        b.set(V0, psx_slt(R(V1), R(T3)), PSX_RM(V1) | PSX_RM(T3));
        b.op(PSX_RM(V0));
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80084788);
        PSX_GOTO(cpu, 0x80084820);
    }
    PSX_BH_BLOCK(cpu, 0x80084770, 2);
    {
        Blk b(cpu, 0x80084770, 2);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084778);
    // S < T: small mode when T - S < D.
    PSX_BH_BLOCK(cpu, 0x80084778, 4);
    {
        Blk b(cpu, 0x80084778, 4);
        b.set(V0, R(T2) - R(T1), PSX_RM(T1) | PSX_RM(T2));
        b.set(V0, psx_slt(R(V0), R(T3)), PSX_RM(V0) | PSX_RM(T3));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084820);
        PSX_GOTO(cpu, 0x80084788);
    }

    // Small mode: step +1, interval = countdown = D / (S - T).
    PSX_BH_BLOCK(cpu, 0x80084788, 9);
    {
        Blk b(cpu, 0x80084788, 9);
        b.set(V0, 1u);
        b.sh(V0, R(T4) + kPanSlide + kSlStep, T4);
        b.div(T3, V1);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) != 0) PSX_GOTO(cpu, 0x800847B0);
        PSX_GOTO(cpu, 0x800847AC);
    }
    PSX_BH_BLOCK(cpu, 0x800847AC, 1);
    {
        Blk b(cpu, 0x800847AC, 1);  // the zero-divisor trap raises nothing here
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800847B0);
    PSX_BH_BLOCK(cpu, 0x800847B0, 3);
    {
        Blk b(cpu, 0x800847B0, 3);
        b.set(AT, kFailed);
        b.op(PSX_RM(V1) | PSX_RM(AT));
        b.pad();
        if (R(V1) != kFailed) PSX_GOTO(cpu, 0x800847C8);
        PSX_GOTO(cpu, 0x800847BC);
    }
    PSX_BH_BLOCK(cpu, 0x800847BC, 2);
    {
        Blk b(cpu, 0x800847BC, 2);
        b.set(AT, 0x80000000u);
        b.op(PSX_RM(T3) | PSX_RM(AT));
        if (R(T3) != 0x80000000u) PSX_GOTO(cpu, 0x800847C8);
        PSX_GOTO(cpu, 0x800847C4);
    }
    PSX_BH_BLOCK(cpu, 0x800847C4, 1);
    {
        Blk b(cpu, 0x800847C4, 1);  // the overflow trap raises nothing here
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800847C8);
    PSX_BH_BLOCK(cpu, 0x800847C8, 21);
    {
        Blk b(cpu, 0x800847C8, 21);
        b.mflo(V0);
        b.sh(V0, R(T4) + kPanSlide + kSlInterval, T4);
        b.sh(V0, R(T4) + kPanSlide + kSlCountdown, T4);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008481C);
    PSX_BH_BLOCK(cpu, 0x8008481C, 1);
    {
        Blk b(cpu, 0x8008481C, 1);
        b.op(0);  // j to the return
        PSX_GOTO(cpu, 0x80084898);
    }

    // Large mode: interval 0, step = (S - T) / D; the countdown stays.
    PSX_BH_BLOCK(cpu, 0x80084820, 9);
    {
        Blk b(cpu, 0x80084820, 9);
        b.sh(ZR, R(T4) + kPanSlide + kSlInterval, T4);
        b.div(V1, T3);
        b.op(PSX_RM(T3));
        b.pad();
        if (R(T3) != 0) PSX_GOTO(cpu, 0x80084848);
        PSX_GOTO(cpu, 0x80084844);
    }
    PSX_BH_BLOCK(cpu, 0x80084844, 1);
    {
        Blk b(cpu, 0x80084844, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084848);
    PSX_BH_BLOCK(cpu, 0x80084848, 3);
    {
        Blk b(cpu, 0x80084848, 3);
        b.set(AT, kFailed);
        b.op(PSX_RM(T3) | PSX_RM(AT));
        b.pad();
        if (R(T3) != kFailed) PSX_GOTO(cpu, 0x80084860);
        PSX_GOTO(cpu, 0x80084854);
    }
    PSX_BH_BLOCK(cpu, 0x80084854, 2);
    {
        Blk b(cpu, 0x80084854, 2);
        b.set(AT, 0x80000000u);
        b.op(PSX_RM(V1) | PSX_RM(AT));
        if (R(V1) != 0x80000000u) PSX_GOTO(cpu, 0x80084860);
        PSX_GOTO(cpu, 0x8008485C);
    }
    PSX_BH_BLOCK(cpu, 0x8008485C, 1);
    {
        Blk b(cpu, 0x8008485C, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084860);
    PSX_BH_BLOCK(cpu, 0x80084860, 14);
    {
        Blk b(cpu, 0x80084860, 14);
        b.mflo(V0);
        b.sh(V0, R(T4) + kPanSlide + kSlStep, T4);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084898);

    PSX_BH_BLOCK(cpu, 0x80084898, 2);
    {
        Blk b(cpu, 0x80084898, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Pan slide step
// ---------------------------------------------------------------------------

// a0 = voice. As the volume step, with the slid pan (a2) as the third stage.
void func_800848A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800848A0);

    PSX_BH_BLOCK(cpu, 0x800848A0, 14);
    {
        Blk b(cpu, 0x800848A0, 14);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        record_of_a0(b);
        b.lh(V1, R(T0) + kPanSlide + kSlInterval, T0);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x80084930);
        PSX_GOTO(cpu, 0x800848D8);
    }

    PSX_BH_BLOCK(cpu, 0x800848D8, 13);
    {
        Blk b(cpu, 0x800848D8, 13);
        const u32 c = b.lhu(V0, R(T0) + kPanSlide + kSlCountdown, T0);
        b.set(V1, c - 1u, PSX_RM(V0));
        b.sh(V1, R(T0) + kPanSlide + kSlCountdown, T0);
        b.set(V0, sext16(c), PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (lt(0, R(V0))) PSX_GOTO(cpu, 0x80084C14);
        PSX_GOTO(cpu, 0x8008490C);
    }

    PSX_BH_BLOCK(cpu, 0x8008490C, 9);
    {
        Blk b(cpu, 0x8008490C, 9);
        b.lhu(V0, R(T0) + kPanSlide + kSlInterval, T0);
        b.sh(V0, R(T0) + kPanSlide + kSlCountdown, T0);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084930);

    PSX_BH_BLOCK(cpu, 0x80084930, 19);
    {
        Blk b(cpu, 0x80084930, 19);
        b.lhu(V0, R(T0) + kPanSlide + kSlValue, T0);
        b.lh(V1, R(T0) + kPanSlide + kSlStep, T0);
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sh(V0, R(T0) + kPanSlide + kSlValue, T0);
        b.set(V0, sext16(R(V0)), PSX_RM(V0));
        b.lh(A1, R(T0) + kPanSlide + kSlTarget, T0);
        b.op(PSX_RM(V1));
        b.pad();
        if (lt(0, R(V1))) PSX_GOTO(cpu, 0x8008497C);
        PSX_GOTO(cpu, 0x800849A0);
    }

    PSX_BH_BLOCK(cpu, 0x8008497C, 9);
    {
        Blk b(cpu, 0x8008497C, 9);
        b.set(V1, psx_slt(R(V0), R(A1)), PSX_RM(V0) | PSX_RM(A1));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x800849B0);
        PSX_GOTO(cpu, 0x800849D8);
    }

    PSX_BH_BLOCK(cpu, 0x800849A0, 2);
    {
        Blk b(cpu, 0x800849A0, 2);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x800849D8);
        PSX_GOTO(cpu, 0x800849A8);
    }

    PSX_BH_BLOCK(cpu, 0x800849A8, 2);
    {
        Blk b(cpu, 0x800849A8, 2);
        b.set(V1, psx_slt(R(A1), R(V0)), PSX_RM(V0) | PSX_RM(A1));
        b.op(PSX_RM(V1));
        if (R(V1) != 0) PSX_GOTO(cpu, 0x800849D8);
        PSX_GOTO(cpu, 0x800849B0);
    }

    PSX_BH_BLOCK(cpu, 0x800849B0, 10);
    {
        Blk b(cpu, 0x800849B0, 10);
        b.lhu(V0, R(T0) + kPanSlide + kSlTarget, T0);
        b.sh(V0, R(T0) + kPanSlide + kSlValue, T0);
        b.sh(ZR, R(T0) + kPanSlide + kSlActive, T0);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800849D8);

    // Stage the slid pan (its low byte); the level from the staged volume.
    PSX_BH_BLOCK(cpu, 0x800849D8, 8);
    {
        Blk b(cpu, 0x800849D8, 8);
        b.lhu(V1, R(T0) + kPanSlide + kSlValue, T0);
        b.sb_abs(V1, kNpPan);
        b.set(A2, R(V1) & 0xFFu, PSX_RM(V1));
        b.lbu_abs(V1, kNpVolume);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800849F8);
    PSX_BH_BLOCK(cpu, 0x800849F8, 1);
    {
        Blk b(cpu, 0x800849F8, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800849FC);
    PSX_BH_BLOCK(cpu, 0x800849FC, 49);
    {
        Blk b(cpu, 0x800849FC, 49);
        level(b);
        b.lbu_abs(T3, kNpTonePan);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084AC0);

    PSX_BH_BLOCK(cpu, 0x80084AC0, 5);
    {
        Blk b(cpu, 0x80084AC0, 5);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084AEC);
        PSX_GOTO(cpu, 0x80084AD4);
    }
    PSX_BH_BLOCK(cpu, 0x80084AD4, 6);
    {
        Blk b(cpu, 0x80084AD4, 6);
        b.set(T1, R(V1), PSX_RM(V1));
        b.mul_to(T2, V1, T3);
        b.set(T2, R(T2) >> 6, PSX_RM(T2));
        b.pad();
        PSX_GOTO(cpu, 0x80084B04);
    }
    PSX_BH_BLOCK(cpu, 0x80084AEC, 6);
    {
        Blk b(cpu, 0x80084AEC, 6);
        b.set(T2, R(V1), PSX_RM(V1));
        b.set(T4, 127u - R(T3), PSX_RM(T3));
        b.mul_to(T1, V1, T4);
        b.set(T1, R(T1) >> 6, PSX_RM(T1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084B04);

    PSX_BH_BLOCK(cpu, 0x80084B04, 4);
    {
        Blk b(cpu, 0x80084B04, 4);
        b.lbu_abs(T3, kNpProgPan);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084B20);
        PSX_GOTO(cpu, 0x80084B14);
    }
    PSX_BH_BLOCK(cpu, 0x80084B14, 1);
    {
        Blk b(cpu, 0x80084B14, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084B18);
    PSX_BH_BLOCK(cpu, 0x80084B18, 2);
    {
        Blk b(cpu, 0x80084B18, 2);
        pan_stage(b, true);
        PSX_GOTO(cpu, 0x80084B3C);
    }
    PSX_BH_BLOCK(cpu, 0x80084B20, 7);
    {
        Blk b(cpu, 0x80084B20, 7);
        pan_stage(b, false);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084B3C);
    PSX_BH_BLOCK(cpu, 0x80084B3C, 1);
    {
        Blk b(cpu, 0x80084B3C, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084B40);
    // The slid pan (kept in a2) as the third stage.
    PSX_BH_BLOCK(cpu, 0x80084B40, 1);
    {
        Blk b(cpu, 0x80084B40, 1);
        b.set(T3, R(A2), PSX_RM(A2));
    }
    PSX_RUN_ON(cpu, 0x80084B44);
    PSX_BH_BLOCK(cpu, 0x80084B44, 3);
    {
        Blk b(cpu, 0x80084B44, 3);
        b.set(V0, psx_sltu(R(T3), 64u), PSX_RM(T3));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084B60);
        PSX_GOTO(cpu, 0x80084B50);
    }
    PSX_BH_BLOCK(cpu, 0x80084B50, 4);
    {
        Blk b(cpu, 0x80084B50, 4);
        pan_stage(b, true);
        PSX_GOTO(cpu, 0x80084B6C);
    }
    PSX_BH_BLOCK(cpu, 0x80084B60, 3);
    {
        Blk b(cpu, 0x80084B60, 3);
        pan_stage(b, false);
    }
    PSX_RUN_ON(cpu, 0x80084B6C);

    PSX_BH_BLOCK(cpu, 0x80084B6C, 7);
    {
        Blk b(cpu, 0x80084B6C, 7);
        b.lh_abs(V0, kMono);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != 1u) PSX_GOTO(cpu, 0x80084BC4);
        PSX_GOTO(cpu, 0x80084B88);
    }
    PSX_BH_BLOCK(cpu, 0x80084B88, 2);
    {
        Blk b(cpu, 0x80084B88, 2);
        b.set(V0, psx_sltu(R(T1) & 0xFFFFu, R(T2) & 0xFFFFu), PSX_RM(T1) | PSX_RM(T2));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084BA4);
        PSX_GOTO(cpu, 0x80084B90);
    }
    PSX_BH_BLOCK(cpu, 0x80084B90, 5);
    {
        Blk b(cpu, 0x80084B90, 5);
        b.set(T1, R(T2), PSX_RM(T2));
        b.pad();
        PSX_GOTO(cpu, 0x80084BC0);
    }
    PSX_BH_BLOCK(cpu, 0x80084BA4, 5);
    {
        Blk b(cpu, 0x80084BA4, 5);
        b.set(T2, R(T1), PSX_RM(T1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084BB8);
    PSX_BH_BLOCK(cpu, 0x80084BB8, 2);
    {
        Blk b(cpu, 0x80084BB8, 2);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084BC0);
    PSX_BH_BLOCK(cpu, 0x80084BC0, 1);
    {
        Blk b(cpu, 0x80084BC0, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084BC4);

    PSX_BH_BLOCK(cpu, 0x80084BC4, 20);
    {
        Blk b(cpu, 0x80084BC4, 20);
        b.set(V0, sext16(R(A0)) << 4, PSX_RM(A0));
        b.set(AT, hi_of(kShadows) + R(V0), PSX_RM(V0));
        b.sh(T2, kShadows + R(V0) + kShVolR);
        b.sh(T1, kShadows + R(V0) + kShVolL);
        b.set(V0, sext16(R(A0)), PSX_RM(A0));
        b.set(AT, hi_of(kFlags) + R(V0), PSX_RM(V0));
        b.lbu(V1, kFlags + R(V0));
        b.set(V1, R(V1) | 3u, PSX_RM(V1));
        b.sb(V1, kFlags + R(V0));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084C14);

    PSX_BH_BLOCK(cpu, 0x80084C14, 3);
    {
        Blk b(cpu, 0x80084C14, 3);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Slide starts
// ---------------------------------------------------------------------------

// a0 = voice (refused from 24 up), a1..a3 = start, target, duration: the
// set-up with each argument's low 16 bits sign-extended; v0 = 0 or -1.

// Volume slide start.
void func_80087978(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087978);

    PSX_BH_BLOCK(cpu, 0x80087978, 5);
    {
        Blk b(cpu, 0x80087978, 5);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(RA, 16u);
        b.set(V0, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(V0, psx_sltu(R(V0), kVoices), PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x8008798C);
        PSX_GOTO(cpu, 0x80087994);
    }
    PSX_BH_BLOCK(cpu, 0x8008798C, 2);
    {
        Blk b(cpu, 0x8008798C, 2);
        b.op(0);
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x800879BC);
    }
    PSX_BH_BLOCK(cpu, 0x80087994, 9);
    {
        Blk b(cpu, 0x80087994, 9);
        for (u32 r = A0; r <= A3; ++r) {
            b.set(r, R(r) << 16, PSX_RM(r));
            b.set(r, psx_sra(R(r), 16), PSX_RM(r));
        }
        b.op(0);  // jal
        PSX_CALL(cpu, kFnVolSlideSetup, 0x800879B8);
    }
    PSX_BH_BLOCK(cpu, 0x800879B8, 1);
    {
        Blk b(cpu, 0x800879B8, 1);
        b.set(V0, 0u);
    }
    PSX_RUN_ON(cpu, 0x800879BC);
    PSX_BH_BLOCK(cpu, 0x800879BC, 4);
    {
        Blk b(cpu, 0x800879BC, 4);
        b.restore(RA, 16u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Pan slide start.
void func_800879CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800879CC);

    PSX_BH_BLOCK(cpu, 0x800879CC, 5);
    {
        Blk b(cpu, 0x800879CC, 5);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(RA, 16u);
        b.set(V0, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(V0, psx_sltu(R(V0), kVoices), PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800879E0);
        PSX_GOTO(cpu, 0x800879E8);
    }
    PSX_BH_BLOCK(cpu, 0x800879E0, 2);
    {
        Blk b(cpu, 0x800879E0, 2);
        b.op(0);
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x80087A10);
    }
    PSX_BH_BLOCK(cpu, 0x800879E8, 9);
    {
        Blk b(cpu, 0x800879E8, 9);
        for (u32 r = A0; r <= A3; ++r) {
            b.set(r, R(r) << 16, PSX_RM(r));
            b.set(r, psx_sra(R(r), 16), PSX_RM(r));
        }
        b.op(0);  // jal
        PSX_CALL(cpu, 0x800846E8u, 0x80087A0C);
    }
    PSX_BH_BLOCK(cpu, 0x80087A0C, 1);
    {
        Blk b(cpu, 0x80087A0C, 1);
        b.set(V0, 0u);
    }
    PSX_RUN_ON(cpu, 0x80087A10);
    PSX_BH_BLOCK(cpu, 0x80087A10, 4);
    {
        Blk b(cpu, 0x80087A10, 4);
        b.restore(RA, 16u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
