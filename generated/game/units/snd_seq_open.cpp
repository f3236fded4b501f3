// The sequencer's start-up and work area, and the sequence open with its
// header parse (split in three functions: the parse up to the first delta
// time, the tick quantities and the result, the common exit).
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kSpuVoices = 0x1F801C00u;
constexpr u32 kSpuCommon = 0x1F801D80u;
constexpr u32 kVoiceCount = 24u;
constexpr u32 kVoiceRegs = 8u;
constexpr u32 kCommonRegs = 16u;
constexpr u32 kSlots = 32u;
constexpr u32 kSubsPerRow = 16u;
constexpr u32 kDefaultRate = 60u;
constexpr u32 kVolumeMax = 127u;
constexpr u32 kPanCentre = 64u;
constexpr u32 kChannels = 16u;
constexpr u32 kUsPerMinute = 60000000u;
constexpr u32 kFrame24 = 24u, kFrame32 = 32u, kFrame40 = 40u;
}  // namespace

// ---------------------------------------------------------------------------
// Sound start-up
// ---------------------------------------------------------------------------

// Start-up body: a0 = SPU-library mode (0 full, else keep the hardware).
void func_8007FC44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FC44);
    PSX_BH_BLOCK(cpu, 0x8007FC44, 6);
    {
        Blk b(cpu, 0x8007FC44);
        b.push(kFrame24, {{S0, 16}, {RA, 20}});
        b.set(S0, R(A0), PSX_RM(A0));
        b.op(0);
    }
    PSX_CALL(cpu, kIrqSystemStart, 0x8007FC5C);

    PSX_BH_BLOCK(cpu, 0x8007FC5C, 2);
    {
        Blk b(cpu, 0x8007FC5C);
        b.op(PSX_RM(S0));
    }
    PSX_BRANCH_BEGIN(R(S0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FC74, 0x8007FC64)

    PSX_BH_BLOCK(cpu, 0x8007FC64, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kSpuStart1, 0x8007FC6C);

    PSX_BH_BLOCK(cpu, 0x8007FC6C, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007FC7C);

    PSX_BH_BLOCK(cpu, 0x8007FC74, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kSpuStart0, 0x8007FC7C);

    // Every register of every voice from the voice template.
    PSX_BH_BLOCK(cpu, 0x8007FC7C, 3);
    {
        Blk b(cpu, 0x8007FC7C);
        b.set(T0, kSpuVoices);
        b.set(T1, 0);
        b.set(T2, kVoiceTemplate);
    }
    PSX_RUN_ON(cpu, 0x8007FC88);

    PSX_BH_BLOCK(cpu, 0x8007FC88, 22);
    {
        Blk b(cpu, 0x8007FC88);
        for (u32 k = 0; k < kVoiceRegs; ++k) {
            b.lhu(T3, R(T2) + 2u * k, T2);
            b.sh(T3, R(T0) + 2u * k, T0);
        }
        b.set(T1, R(T1) + 1u, PSX_RM(T1));
        b.set(T0, R(T0) + 16u, PSX_RM(T0));
        b.set(AT, psx_sltu(R(T1), kVoiceCount), PSX_RM(T1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FC88, 0x8007FCE0)

    // The common registers from the common template.
    PSX_BH_BLOCK(cpu, 0x8007FCE0, 3);
    {
        Blk b(cpu, 0x8007FCE0);
        b.set(T0, kSpuCommon);
        b.set(T1, 0);
        b.set(T2, kCommonTemplate);
    }
    PSX_RUN_ON(cpu, 0x8007FCEC);

    PSX_BH_BLOCK(cpu, 0x8007FCEC, 9);
    {
        Blk b(cpu, 0x8007FCEC);
        b.lhu(T3, R(T2), T2);
        b.sh(T3, R(T0), T0);
        b.set(T1, R(T1) + 1u, PSX_RM(T1));
        b.set(T2, R(T2) + 2u, PSX_RM(T2));
        b.set(T0, R(T0) + 2u, PSX_RM(T0));
        b.set(AT, psx_sltu(R(T1), kCommonRegs), PSX_RM(T1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FCEC, 0x8007FD10)

    PSX_BH_BLOCK(cpu, 0x8007FD10, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, kVoiceCount);
    PSX_CALL(cpu, kVoiceStart, 0x8007FD18);

    // The callback table, each row from its last word down.
    PSX_BH_BLOCK(cpu, 0x8007FD18, 2);
    {
        Blk b(cpu, 0x8007FD18);
        b.set(T0, kCallbackTable);
        b.set(T1, 0);
    }
    PSX_RUN_ON(cpu, 0x8007FD20);

    PSX_BH_BLOCK(cpu, 0x8007FD20, 20);
    {
        Blk b(cpu, 0x8007FD20);
        for (u32 j = kSubsPerRow; j-- > 0;) b.sw(ZR, R(T0) + 4u * j, T0);
        b.set(T1, R(T1) + 1u, PSX_RM(T1));
        b.set(T0, R(T0) + 4u * kSubsPerRow, PSX_RM(T0));
        b.set(AT, psx_sltu(R(T1), kSlots), PSX_RM(T1));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FD20, 0x8007FD70)

    PSX_BH_BLOCK(cpu, 0x8007FD70, 14);
    {
        Blk b(cpu, 0x8007FD70);
        b.set(V0, kDefaultRate);
        b.sw_abs(V0, kTicksPerSecond);
        b.sw_abs(ZR, kOpenMask);
        b.sw_abs(ZR, kVsyncSlotCount);
        b.set(V0, 0xFFFFFFFFu);
        b.sw_abs(V0, kTickIrq);
        b.sw_abs(ZR, kUnusedWord);
        b.sw_abs(ZR, kTickHalve);
        b.sw_abs(ZR, kSavedVblank);
    }
    PSX_CALL(cpu, kGetVideoMode, 0x8007FD80);

    PSX_BH_BLOCK(cpu, 0x8007FD80, 6);
    {
        Blk b(cpu, 0x8007FD80);
        b.sw_abs(V0, kVideoMode);
        b.sw_abs(ZR, kBusyFlag);
        b.pop({{S0, 16}, {RA, 20}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Start-up in mode 0.
void func_8007FD98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FD98);
    PSX_BH_BLOCK(cpu, 0x8007FD98, 4);
    {
        Blk b(cpu, 0x8007FD98);
        b.push(kFrame24, {{RA, 16}});
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kStartUp, 0x8007FDA8);
    PSX_BH_BLOCK(cpu, 0x8007FDA8, 4);
    {
        Blk b(cpu, 0x8007FDA8);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Start-up in mode 1.
void func_8007FDB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FDB8);
    PSX_BH_BLOCK(cpu, 0x8007FDB8, 4);
    {
        Blk b(cpu, 0x8007FDB8);
        b.push(kFrame24, {{RA, 16}});
        b.set(A0, 1);
    }
    PSX_CALL(cpu, kStartUp, 0x8007FDC8);
    PSX_BH_BLOCK(cpu, 0x8007FDC8, 4);
    {
        Blk b(cpu, 0x8007FDC8);
        b.pop({{RA, 16}});
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Work-area assignment: a0 = area, a1 = slots n, a2 = records per slot m.
void func_8007FDD8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007FDD8);
    PSX_BH_BLOCK(cpu, 0x8007FDD8, 8);
    {
        Blk b(cpu, 0x8007FDD8);
        b.sh_abs(A1, kSeqCount);
        b.sh_abs(A2, kSubCount);
        b.sext16(T0, A1);
        b.sext16(T1, A2);
        b.set(T2, 0);
    }
    PSX_RUN_ON(cpu, 0x8007FDF8);

    PSX_BH_BLOCK(cpu, 0x8007FDF8, 3);
    {
        Blk b(cpu, 0x8007FDF8);
        b.set(AT, psx_slt(R(T2), R(T0)), PSX_RM(T2) | PSX_RM(T0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FE30, 0x8007FE04)

    PSX_BH_BLOCK(cpu, 0x8007FE04, 10);
    {
        Blk b(cpu, 0x8007FE04);
        // The slot's records follow those of the slots before it; with no
        // records per slot every entry is the area's start.
        b.set(V0, psx_slt(0, R(T1)) ? psx_mult(R(T2), R(T1)).lo : 0u, PSX_RM(T2) | PSX_RM(T1));
        b.set(V0, psx_mult(R(V0), kRecordSize).lo, PSX_RM(V0));
        b.set(V0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.set(V1, R(T2) << 2, PSX_RM(T2));
        b.set(AT, hi(kRecordTable) + R(V1), PSX_RM(V1));
        b.sw(V0, kRecordTable + R(V1), AT);
        b.set(T2, R(T2) + 1u, PSX_RM(T2));
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007FDF8);

    PSX_BH_BLOCK(cpu, 0x8007FE30, 2);
    {
        Blk b(cpu, 0x8007FE30);
        b.set(T2, 0);
    }
    PSX_RUN_ON(cpu, 0x8007FE38);

    PSX_BH_BLOCK(cpu, 0x8007FE38, 5);
    {
        Blk b(cpu, 0x8007FE38);
        b.lh_abs(V0, kSeqCount);
        b.set(AT, psx_slt(R(T2), R(V0)), PSX_RM(T2) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FFB0, 0x8007FE48)

    PSX_BH_BLOCK(cpu, 0x8007FE48, 1);
    {
        Blk b(cpu, 0x8007FE48);
        b.set(T3, 0);
    }
    PSX_RUN_ON(cpu, 0x8007FE4C);

    PSX_BH_BLOCK(cpu, 0x8007FE4C, 5);
    {
        Blk b(cpu, 0x8007FE4C);
        b.lh_abs(V0, kSubCount);
        b.set(AT, psx_slt(R(T3), R(V0)), PSX_RM(T3) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007FFA0, 0x8007FE5C)

    PSX_BH_BLOCK(cpu, 0x8007FE5C, 30);
    {
        Blk b(cpu, 0x8007FE5C);
        b.record(T4, T2, T3);
        b.set(V0, 0xFFu);
        b.set(V1, kVolumeMax);
        b.sw(ZR, R(T4) + kRequest, T4);
        b.sb(V0, R(T4) + kNextSeq, T4);
        b.sb(ZR, R(T4) + kNextSub, T4);
        b.sh(ZR, R(T4) + kSlideAmount, T4);
        b.sh(ZR, R(T4) + kSlideRemaining, T4);
        b.sw(ZR, R(T4) + kSlideTicks, T4);
        b.sw(ZR, R(T4) + kSlideTicksLeft, T4);
        b.sh(ZR, R(T4) + kSlideStep, T4);
        b.sw(ZR, R(T4) + kTempoSlideTarget, T4);
        b.sw(ZR, R(T4) + kTempoSlideTicksLeft, T4);
        b.sw(ZR, R(T4) + kTempoSlideTicks, T4);
        b.sh(ZR, R(T4) + kTempoSlideStep, T4);
        b.sh(V1, R(T4) + kVolumeLeft, T4);
        b.sh(V1, R(T4) + kVolumeRight, T4);
        b.sh(V1, R(T4) + kAuxLeft, T4);
        b.sh(V1, R(T4) + kAuxRight, T4);
        b.set(T3, R(T3) + 1u, PSX_RM(T3));
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007FE4C);

    PSX_BH_BLOCK(cpu, 0x8007FFA0, 2);
    {
        Blk b(cpu, 0x8007FFA0);
        b.set(T2, R(T2) + 1u, PSX_RM(T2));
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007FE38);

    PSX_BH_BLOCK(cpu, 0x8007FFB0, 2);
    {
        Blk b(cpu, 0x8007FFB0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Header parse: a0 = slot, a1 = sub-sequence, a2 = bank id, a3 = data.
// s0 = the record, s1 = header bytes h, s2 = data length L; the slot and
// sub-sequence wait in the caller's argument slots for the delta call.
// ---------------------------------------------------------------------------

void func_8007D318(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D318);
    PSX_BH_BLOCK(cpu, 0x8007D318, 40);
    {
        Blk b(cpu, 0x8007D318);
        b.push(kFrame32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.sw(A0, R(SP) + 32u, SP);
        b.sw(A1, R(SP) + 36u, SP);
        b.record(S0, A0, A1);
        b.set(V0, 1);
        b.sh(V0, R(S0) + kTickCountdown, S0);
        for (u32 o = kLoopCountSet; o <= kLoopMark; ++o) b.sb(ZR, R(S0) + o, S0);
        for (u32 o = kLoopFlag; o <= kPlayState; ++o) b.sb(ZR, R(S0) + o, S0);
        b.sh(ZR, R(S0) + kPlaysDone, S0);
        b.sh(ZR, R(S0) + kResolution, S0);
        b.sh(A2, R(S0) + kBankId, S0);
        b.sh(ZR, R(S0) + kInitialUnits, S0);
        b.sw(ZR, R(S0) + kInitialTime, S0);
        b.sw(ZR, R(S0) + kPosition, S0);
        b.sw(ZR, R(S0) + kInitialTempo, S0);
        b.sw(ZR, R(S0) + kTimeToNext, S0);
        b.set(V0, kVolumeMax);
        b.sh(V0, R(S0) + kLastVelocity, S0);
        b.set(T0, 0);
        b.set(T1, kPanCentre);
    }
    PSX_RUN_ON(cpu, 0x8007D3A0);

    // Channel defaults.
    PSX_BH_BLOCK(cpu, 0x8007D3A0, 10);
    {
        Blk b(cpu, 0x8007D3A0);
        b.set(V1, R(S0) + R(T0), PSX_RM(S0) | PSX_RM(T0));
        b.sb(T1, R(V1) + kPan, V1);
        b.sb(T0, R(V1) + kProgram, V1);
        b.set(V1, R(S0) + (R(T0) << 1), PSX_RM(S0) | PSX_RM(T0));
        b.sh(V0, R(V1) + kVolume, V1);
        b.set(T0, R(T0) + 1u, PSX_RM(T0));
        b.set(AT, psx_slt(R(T0), kChannels), PSX_RM(T0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D3A0, 0x8007D3C8)

    PSX_BH_BLOCK(cpu, 0x8007D3C8, 5);
    {
        Blk b(cpu, 0x8007D3C8);
        b.sw(A3, R(S0) + kReadPtr, S0);
        b.set(S1, 0);
        b.set(V0, R(A1) & 0xFFFFu, PSX_RM(A1));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D3DC, 0x8007D3E8)

    // A later sub-sequence: two bytes passed over.
    PSX_BH_BLOCK(cpu, 0x8007D3DC, 3);
    {
        Blk b(cpu, 0x8007D3DC);
        b.set(V0, R(A3) + 2u, PSX_RM(A3));
        b.sw(V0, R(S0) + kReadPtr, S0);
        b.op(0);
    }
    PSX_BRANCH_BEGIN(1)
        psx_cu_set(cpu, S1, 2u);
    PSX_BRANCH_END(cpu, 0x8007D448, 0x8007D448)

    // The first sub-sequence: a file header when it starts 0x53 or 0x70.
    PSX_BH_BLOCK(cpu, 0x8007D3E8, 4);
    {
        Blk b(cpu, 0x8007D3E8);
        b.lbu(V0, R(A3), A3);
        b.set(V1, 0x53u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D400, 0x8007D3F4)

    PSX_BH_BLOCK(cpu, 0x8007D3F4, 3);
    {
        Blk b(cpu, 0x8007D3F4);
        b.set(A1, psx_lui(kUsPerMinute >> 16));
        b.set(V1, 0x70u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D448, 0x8007D400)

    PSX_BH_BLOCK(cpu, 0x8007D400, 5);
    {
        Blk b(cpu, 0x8007D400);
        b.set(V0, R(A3) + 6u, PSX_RM(A3));
        b.sw(V0, R(S0) + kReadPtr, S0);
        b.lbu(V0, R(A3) + 5u, A3);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D424, 0x8007D414)

    PSX_BH_BLOCK(cpu, 0x8007D414, 4);
    {
        Blk b(cpu, 0x8007D414);
        b.set(V0, R(A3) + 8u, PSX_RM(A3));
        b.sw(V0, R(S0) + kReadPtr, S0);
        b.set(S1, 8u);
    }
    PSX_GOTO(cpu, 0x8007D448);

    // Header diagnostic: a1 as the first-byte test left it, a2 the bank id,
    // a3 the data address.
    PSX_BH_BLOCK(cpu, 0x8007D424, 3);
    {
        Blk b(cpu, 0x8007D424);
        b.set(A0, kFmtHeader);
    }
    PSX_CALL(cpu, kPrint, 0x8007D43C);

    PSX_BH_BLOCK(cpu, 0x8007D43C, 3);
    {
        Blk b(cpu, 0x8007D43C);
        b.set(V0, 0xFFFFFFFFu);
        b.op(0);
    }
    PSX_LEAVE(cpu, 0x8007D6BCu);

    // Resolution, tempo, the length, then the first delta time.
    PSX_BH_BLOCK(cpu, 0x8007D448, 60);
    {
        Blk b(cpu, 0x8007D448);
        u32 res = 0;
        for (int i = 0; i < 2; ++i) {
            b.lw(V1, R(S0) + kReadPtr, S0);
            b.lbu(V0, R(V1), V1);
            b.set(V1, R(V1) + 1u, PSX_RM(V1));
            b.sw(V1, R(S0) + kReadPtr, S0);
            res = b.set(T0, (res << 8) | R(V0), PSX_RM(V0));
        }
        b.sh(T0, R(S0) + kResolution, S0);
        u32 t = 0;
        for (int i = 0; i < 3; ++i) {
            b.lw(V1, R(S0) + kReadPtr, S0);
            b.lbu(V0, R(V1), V1);
            b.set(V1, R(V1) + 1u, PSX_RM(V1));
            b.sw(V1, R(S0) + kReadPtr, S0);
            t = b.set(T1, (t << 8) | R(V0), PSX_RM(V0));
        }
        const PsxHiLo qr = psx_div(kUsPerMinute, t);
        b.set(T2, qr.lo);
        b.set(T3, qr.hi);
        b.set(T4, psx_sra(t, 1), PSX_RM(T1));
        const u32 q = b.set(T2, psx_slt(R(T4), R(T3)) ? R(T2) + 1u : R(T2), PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4));
        b.sw(T2, R(S0) + kInitialTempo, S0);
        b.set(S1, R(S1) + 5u, PSX_RM(S1));
        b.sw(T2, R(S0) + kTempo, S0);
        (void)q;
        b.lw(V1, R(S0) + kReadPtr, S0);
        b.set(V1, R(V1) + 2u, PSX_RM(V1));
        b.sw(V1, R(S0) + kReadPtr, S0);
        u32 len = 0;
        for (int i = 0; i < 4; ++i) {
            b.lw(V1, R(S0) + kReadPtr, S0);
            b.lbu(V0, R(V1), V1);
            b.set(V1, R(V1) + 1u, PSX_RM(V1));
            b.sw(V1, R(S0) + kReadPtr, S0);
            len = b.set(S2, (len << 8) | R(V0), PSX_RM(V0));
        }
        b.lw(A0, R(SP) + 32u, SP);
        b.lw(A1, R(SP) + 36u, SP);
        b.op(0);
    }
    PSX_CALL(cpu, kDelta, 0x8007D558);

    PSX_BH_BLOCK(cpu, 0x8007D558, 6);
    {
        Blk b(cpu, 0x8007D558);
        b.lw(V1, R(S0) + kReadPtr, S0);
        b.sw(V1, R(S0) + kLoopPtr, S0);
        b.sw(V0, R(S0) + kInitialTime, S0);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.sw(V1, R(S0) + kStartPtr, S0);
    }
    PSX_FALL_THROUGH(cpu, func_8007D5C0);
    PSX_FN_END();
}

// The tick quantities of the parsed header and the result h + 6 + L.
void func_8007D5C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D5C0);
    PSX_BH_BLOCK(cpu, 0x8007D5C0, 14);
    {
        Blk b(cpu, 0x8007D5C0);
        b.lh(V0, R(S0) + kResolution, S0);
        b.lw(V1, R(S0) + kInitialTempo, S0);
        b.set(T0, psx_mult(R(V0), R(V1)).lo, PSX_RM(V0) | PSX_RM(V1));
        b.lw_abs(T1, kTicksPerSecond);
        b.set(T2, psx_mult(R(T0), 10u).lo, PSX_RM(T0));
        b.set(T3, psx_mult(R(T1), 60u).lo, PSX_RM(T1));
        b.set(AT, psx_sltu(R(T2), R(T3)), PSX_RM(T2) | PSX_RM(T3));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D620, 0x8007D600)

    // Slow mode: 600 F / X ticks per time unit.
    PSX_BH_BLOCK(cpu, 0x8007D600, 7);
    {
        Blk b(cpu, 0x8007D600);
        b.set(V0, psx_mult(R(T1), 600u).lo, PSX_RM(T1));
        b.set(V0, psx_divu(R(V0), R(T0)).lo, PSX_RM(V0) | PSX_RM(T0));
        b.sh(V0, R(S0) + kTickCountdown, S0);
        b.sh(V0, R(S0) + kUnitsPerTick, S0);
    }
    PSX_GOTO(cpu, 0x8007D680);

    // Fast mode: time units per tick, rounded to nearest.
    PSX_BH_BLOCK(cpu, 0x8007D620, 12);
    {
        Blk b(cpu, 0x8007D620);
        const PsxHiLo qr = psx_divu(R(T2), R(T3));
        b.set(V0, qr.lo, PSX_RM(T2) | PSX_RM(T3));
        b.set(V1, qr.hi);
        b.set(T4, psx_mult(R(T1), 30u).lo, PSX_RM(T1));
        b.set(AT, psx_sltu(R(T4), R(V1)), PSX_RM(T4) | PSX_RM(V1));
        b.set(V0, R(V0) + R(AT), PSX_RM(V0) | PSX_RM(AT));
        b.set(T5, 0xFFFFFFFFu);
        b.sh(T5, R(S0) + kTickCountdown, S0);
        b.sh(V0, R(S0) + kUnitsPerTick, S0);
    }
    PSX_RUN_ON(cpu, 0x8007D680);

    PSX_BH_BLOCK(cpu, 0x8007D680, 6);
    {
        Blk b(cpu, 0x8007D680);
        b.set(S1, R(S1) + 6u, PSX_RM(S1));
        b.lhu(V0, R(S0) + kUnitsPerTick, S0);
        b.sh(V0, R(S0) + kInitialUnits, S0);
        b.set(V0, R(S1) + R(S2), PSX_RM(S1) | PSX_RM(S2));
    }
    PSX_FALL_THROUGH(cpu, func_8007D6BC);
    PSX_FN_END();
}

// The parse's common exit.
void func_8007D6BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D6BC);
    PSX_BH_BLOCK(cpu, 0x8007D6BC, 7);
    {
        Blk b(cpu, 0x8007D6BC);
        b.pop({{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Open: a0 = data, a1 = bank id, a2 = sub-sequence count. s0 = slot,
// s1 = sub-sequence, s2 = count, s3 = bank id, s4 = data address.
// ---------------------------------------------------------------------------

void func_8007D6D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D6D8);
    PSX_BH_BLOCK(cpu, 0x8007D6D8, 14);
    {
        Blk b(cpu, 0x8007D6D8);
        b.push(kFrame40, {{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}});
        b.set(S4, R(A0), PSX_RM(A0));
        b.sext16(S3, A1);
        b.sext16(S2, A2);
        b.lw_abs(A1, kOpenMask);
        b.set(V0, 0xFFFFFFFFu);
        b.op(PSX_RM(A1) | PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(A1) != R(V0))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D718, 0x8007D704)

    // Every slot open: the diagnostic (a1 = the mask word) and -1.
    PSX_BH_BLOCK(cpu, 0x8007D704, 3);
    {
        Blk b(cpu, 0x8007D704);
        b.set(A0, kFmtNoSlot);
    }
    PSX_CALL(cpu, kPrint, 0x8007D710);

    PSX_BH_BLOCK(cpu, 0x8007D710, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, V0, 0xFFFFFFFFu);
    PSX_GOTO(cpu, 0x8007D7E8);

    // The lowest clear bit.
    PSX_BH_BLOCK(cpu, 0x8007D718, 2);
    {
        Blk b(cpu, 0x8007D718);
        b.set(S0, 0);
        b.set(T0, R(A1), PSX_RM(A1));
    }
    PSX_RUN_ON(cpu, 0x8007D720);

    PSX_BH_BLOCK(cpu, 0x8007D720, 4);
    {
        Blk b(cpu, 0x8007D720);
        b.set(V0, psx_srl(R(T0), R(S0)) & 1u, PSX_RM(T0) | PSX_RM(S0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D738, 0x8007D730)

    PSX_BH_BLOCK(cpu, 0x8007D730, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, S0, R(S0) + 1u);
    PSX_GOTO(cpu, 0x8007D720);

    PSX_BH_BLOCK(cpu, 0x8007D738, 8);
    {
        Blk b(cpu, 0x8007D738);
        b.lw_abs(V0, kOpenMask);
        b.set(V1, psx_sll(1u, R(S0)), PSX_RM(S0));
        b.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sw_abs(V0, kOpenMask);
        b.set(S1, 0);
    }
    PSX_RUN_ON(cpu, 0x8007D74C);

    PSX_BH_BLOCK(cpu, 0x8007D74C, 3);
    {
        Blk b(cpu, 0x8007D74C);
        b.set(AT, psx_slt(psx_sext16(R(S1)), R(S2)), PSX_RM(S1) | PSX_RM(S2));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D7E0, 0x8007D758)

    PSX_BH_BLOCK(cpu, 0x8007D758, 6);
    {
        Blk b(cpu, 0x8007D758);
        b.set(A0, R(S0), PSX_RM(S0));
        b.sext16(A1, S1);
        b.set(A2, R(S3), PSX_RM(S3));
        b.set(A3, R(S4), PSX_RM(S4));
    }
    PSX_CALL(cpu, kParse, 0x8007D770);

    PSX_BH_BLOCK(cpu, 0x8007D770, 3);
    {
        Blk b(cpu, 0x8007D770);
        b.set(V1, 0xFFFFFFFFu);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D7E8, 0x8007D77C)

    PSX_BH_BLOCK(cpu, 0x8007D77C, 3);
    {
        Blk b(cpu, 0x8007D77C);
        b.set(S4, R(S4) + R(V0), PSX_RM(S4) | PSX_RM(V0));
        b.op(0);
    }
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, S1, R(S1) + 1u);
    PSX_GOTO(cpu, 0x8007D74C);

    PSX_BH_BLOCK(cpu, 0x8007D7E0, 1);
    {
        Blk b(cpu, 0x8007D7E0);
        b.sext16(V0, S0);
    }
    PSX_RUN_ON(cpu, 0x8007D7E8);

    PSX_BH_BLOCK(cpu, 0x8007D7E8, 8);
    {
        Blk b(cpu, 0x8007D7E8);
        b.pop({{S0, 16}, {S1, 20}, {S2, 24}, {S3, 28}, {S4, 32}, {RA, 36}});
        SEQ_RETURN(b, kFrame40);
    }
    PSX_FN_END();
}
