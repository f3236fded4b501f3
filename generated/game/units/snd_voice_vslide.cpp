// The game's sound-voice unit "snd_voice", fragment "vslide": the set-up of
// slide set 1 of a voice (its velocity, stepped by the voice layer's
// per-tick service): start and target stored, and a step and interval from
// the distance and the duration by the guest's signed divisions, each
// followed by its zero test and overflow test.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kSlideActive = 0x18u, kSlideStep = 0x1Au, kSlideInterval = 0x1Cu, kSlideCountdown = 0x1Eu;
constexpr u32 kSlideCurrent = 0x20u, kSlideTarget = 0x22u;
constexpr u32 kMinWord = 0x80000000u;

// A register's low 16 bits sign-extended (sll, sra).
inline void sext_reg(Blk& B, u32 r) {
    B.set(r, B.r(r) << 16, PSX_RM(r));
    B.set(r, psx_sra(B.r(r), 16), PSX_RM(r));
}
}  // namespace

// Slide set 1 of voice a0: start a1, target a2, duration a3 (all signed
// 16-bit). Registers: t0 the record, t1 start - target.
void func_800841A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800841A4);

    PSX_BH_BLOCK(cpu, 0x800841A4, 9);
    {
        Blk B(cpu, 0x800841A4u, 9);
        sext_reg(B, A0);
        sext_reg(B, A1);
        sext_reg(B, A2);
        sext_reg(B, A3);
        const bool same = R(A1) == R(A2);
        B.op(PSX_RM(A1) | PSX_RM(A2));
        PSX_BRANCH_BEGIN(same)
        PSX_BRANCH_END(cpu, 0x80084354, 0x800841C8)
    }

    // Active, current = start, target; the distance.
    PSX_BH_BLOCK(cpu, 0x800841C8, 23);
    {
        Blk B(cpu, 0x800841C8u, 23);
        B.set(V0, R(A0) << 1, PSX_RM(A0));
        B.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(T0, psx_lui(0x800B));
        B.set(T0, R(T0) + R(V0), PSX_RM(T0) | PSX_RM(V0));
        B.set(T0, kVoiceRecord + kVoiceRecordBytes * R(A0), PSX_RM(T0));
        B.set(V0, 1);
        B.sh(V0, R(T0) + kSlideActive, T0);
        B.sh(A1, R(T0) + kSlideCurrent, T0);
        B.sh(A2, R(T0) + kSlideTarget, T0);
        B.set(T1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        const bool negative = lt(R(T1), 0u);
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(negative)
        PSX_BRANCH_END(cpu, 0x80084234, 0x80084224)
    }

    PSX_BH_BLOCK(cpu, 0x80084224, 2);
    {
        Blk B(cpu, 0x80084224u, 2);
        B.set(V0, psx_slt(R(T1), R(A3)), PSX_RM(T1) | PSX_RM(A3));
        const bool is_short = R(V0) != 0;
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(is_short)
        PSX_BRANCH_END(cpu, 0x800842D8, 0x8008422C)
    }
    PSX_BH_BLOCK(cpu, 0x8008422C, 2);
    {
        Blk B(cpu, 0x8008422Cu, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80084244);
    PSX_BH_BLOCK(cpu, 0x80084234, 4);
    {
        Blk B(cpu, 0x80084234u, 4);
        B.set(V1, R(A2) - R(A1), PSX_RM(A2) | PSX_RM(A1));
        B.set(V0, psx_slt(R(V1), R(A3)), PSX_RM(V1) | PSX_RM(A3));
        const bool is_short = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(is_short)
        PSX_BRANCH_END(cpu, 0x800842D8, 0x80084244)
    }

    // A long distance: step = (start - target) / duration, interval 0.
    PSX_BH_BLOCK(cpu, 0x80084244, 9);
    {
        Blk B(cpu, 0x80084244u, 9);
        B.div(T1, A3);
        const bool nonzero = R(A3) != 0;
        B.op(PSX_RM(A3));
        B.pad();
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x8008426C, 0x80084268)
    }
    PSX_BH_BLOCK(cpu, 0x80084268, 1);
    {
        Blk B(cpu, 0x80084268u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x8008426C);
    PSX_BH_BLOCK(cpu, 0x8008426C, 3);
    {
        Blk B(cpu, 0x8008426Cu, 3);
        B.set(AT, 0xFFFFFFFFu);
        const bool fine = R(A3) != R(AT);
        B.op(PSX_RM(A3) | PSX_RM(AT));
        B.set(AT, kMinWord);
        PSX_BRANCH_BEGIN(fine)
        PSX_BRANCH_END(cpu, 0x80084284, 0x80084278)
    }
    PSX_BH_BLOCK(cpu, 0x80084278, 2);
    {
        Blk B(cpu, 0x80084278u, 2);
        const bool fine = R(T1) != R(AT);
        B.op(PSX_RM(T1) | PSX_RM(AT));
        B.op(0);
        PSX_BRANCH_BEGIN(fine)
        PSX_BRANCH_END(cpu, 0x80084284, 0x80084280)
    }
    PSX_BH_BLOCK(cpu, 0x80084280, 1);
    {
        Blk B(cpu, 0x80084280u, 1);
        B.op(0);  // the overflow trap: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80084284);
    PSX_BH_BLOCK(cpu, 0x80084284, 21);
    {
        Blk B(cpu, 0x80084284u, 21);
        B.mflo(V0);
        B.sh(ZR, R(T0) + kSlideInterval, T0);
        B.sh(V0, R(T0) + kSlideStep, T0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80084354);

    // A short distance: step 1, interval and countdown = duration / (start
    // - target).
    PSX_BH_BLOCK(cpu, 0x800842D8, 1);
    {
        Blk B(cpu, 0x800842D8u, 1);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x800842DC);
    PSX_BH_BLOCK(cpu, 0x800842DC, 9);
    {
        Blk B(cpu, 0x800842DCu, 9);
        B.div(A3, T1);
        const bool nonzero = R(T1) != 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80084304, 0x80084300)
    }
    PSX_BH_BLOCK(cpu, 0x80084300, 1);
    {
        Blk B(cpu, 0x80084300u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80084304);
    PSX_BH_BLOCK(cpu, 0x80084304, 3);
    {
        Blk B(cpu, 0x80084304u, 3);
        B.set(AT, 0xFFFFFFFFu);
        const bool fine = R(T1) != R(AT);
        B.op(PSX_RM(T1) | PSX_RM(AT));
        B.set(AT, kMinWord);
        PSX_BRANCH_BEGIN(fine)
        PSX_BRANCH_END(cpu, 0x8008431C, 0x80084310)
    }
    PSX_BH_BLOCK(cpu, 0x80084310, 2);
    {
        Blk B(cpu, 0x80084310u, 2);
        const bool fine = R(A3) != R(AT);
        B.op(PSX_RM(A3) | PSX_RM(AT));
        B.op(0);
        PSX_BRANCH_BEGIN(fine)
        PSX_BRANCH_END(cpu, 0x8008431C, 0x80084318)
    }
    PSX_BH_BLOCK(cpu, 0x80084318, 1);
    {
        Blk B(cpu, 0x80084318u, 1);
        B.op(0);  // the overflow trap: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x8008431C);
    PSX_BH_BLOCK(cpu, 0x8008431C, 14);
    {
        Blk B(cpu, 0x8008431Cu, 14);
        B.mflo(V1);
        B.set(V0, 1);
        B.sh(V0, R(T0) + kSlideStep, T0);
        B.sh(V1, R(T0) + kSlideInterval, T0);
        B.sh(V1, R(T0) + kSlideCountdown, T0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80084354);

    PSX_BH_BLOCK(cpu, 0x80084354, 2);
    {
        Blk B(cpu, 0x80084354u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
