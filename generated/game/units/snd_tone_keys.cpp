// The voice layer, fragment "keys": the direct key-on of a sound effect
// (voice allocated, or named by the caller) and the direct key-offs (by
// identity, or by voice number), all four guarded by SndVoiceBusy.
//
// Written in the behavioural form: what survives a call lives in saved
// registers; every block exit, a run-on included, flushes the cycle batch
// and checks interrupts.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "snd_tone_rows.h"
#include "snd_tone_common.h"

using namespace sndtone;

#define R(n) cpu->gpr[n]

namespace {

// Key-on registers: s0 = bank, s1 = program, s2 = tone, s3 = note,
// s4 = fine, s5 = left, s6 = right, s7 = the voice (-1 on the failure
// paths, which leave through the exit that releases the busy word), fp =
// the sample number.

// Stages owner 33, note, fine and tone; loads the two volumes (low 16
// bits, signed) into s5 and s6 from the caller's stack words at sp+left_off
// and sp+left_off+4. v0 = 1 when they are equal.
void stage_note(Blk& b, u32 left_off) {
    b.set(V0, kEffectOwner);
    b.sh_abs(V0, kNpOwner);
    b.sb_abs(S3, kNpNote);
    b.sb_abs(S4, kNpFine);
    b.sb_abs(S2, kNpTone);
    b.lw(S5, b.r(SP) + left_off, SP);
    b.lw(S6, b.r(SP) + left_off + 4u, SP);
    b.set(S5, sext16(b.r(S5)), PSX_RM(S5));
    b.set(S6, sext16(b.r(S6)), PSX_RM(S6));
    b.set(V0, b.r(S5) == b.r(S6) ? 1u : 0u, PSX_RM(S5) | PSX_RM(S6));
    b.op(PSX_RM(V0));
}

// Equal volumes: pan 64 first, then the volume.
void stage_equal(Blk& b) {
    b.set(V0, 64u);
    b.sb_abs(V0, kNpPan);
    b.sb_abs(S5, kNpVolume);
}

// The program record's volume and pan (the record's address left in v1 for
// the tone count, which the next block stages).
void stage_program(Blk& b) {
    const u32 table = b.lw_abs(V0, kCurPrograms);
    b.set(V1, table + (sext16(b.r(S1)) << 4), PSX_RM(V0) | PSX_RM(S1));
    b.lbu(V0, b.r(V1) + 1u, V1);
    b.sb_abs(V0, kNpProgVolume);
    b.lbu(V0, b.r(V1) + 4u, V1);
    b.sb_abs(V0, kNpProgPan);
}

// The program's tone count (v1 = its record), then the tone record's
// bytes; fp = the sample number (signed halfword).
void stage_tone(Blk& b) {
    b.lbu(V0, b.r(V1) + 0u, V1);
    b.sb_abs(V0, kNpToneCount);
    const u32 block = b.lbu_abs(V0, kNpToneBlock);
    const u32 tone = b.lbu_abs(V1, kNpTone);
    b.set(V0, (block << 4) + tone, PSX_RM(V0) | PSX_RM(V1));
    const u32 table = b.lw_abs(V1, kCurTones);
    b.set(V1, table + (b.r(V0) << 5), PSX_RM(V0) | PSX_RM(V1));
    const u32 t = b.r(V1);
    struct Byte {
        u32 off, dest;
    };
    b.lbu(V0, t + 0u, V1);
    b.sb_abs(V0, kNpTonePriority);
    b.lhu(V0, t + 0x16u, V1);
    b.sh_abs(V0, kNpSample);
    static constexpr Byte kBytes[] = {{2u, kNpToneVolume}, {3u, kNpTonePan}, {4u, kNpCentreNote},
                                      {5u, kNpCentreFine}, {1u, kNpToneMode}, {6u, kNpKeyMin},
                                      {7u, kNpKeyMax}};
    for (const Byte& x : kBytes) {
        b.lbu(V0, t + x.off, V1);
        b.sb_abs(V0, x.dest);
    }
    b.lh_abs(FP, kNpSample);
    b.op(PSX_RM(FP));
}

// The voice record of the voice in s7: owner 33, bank (from bank_reg),
// program, tone block, sample number, note, key state 1, age 0, tone.
void fill_record(Blk& b, u32 bank_reg) {
    b.set(T0, record(b.r(S7) & 0xFFFFu), PSX_RM(S7));
    const u32 rec = b.r(T0);
    b.set(V0, kEffectOwner);
    b.sh(V0, rec + kOwner, T0);
    b.sh(bank_reg, rec + kBank, T0);
    b.sh(S1, rec + kProgram, T0);
    b.lbu_abs(V0, kNpToneBlock);
    b.sh(V0, rec + kToneBlock, T0);
    b.lhu_abs(V0, kNpSample);
    b.sh(V0, rec + kSample, T0);
    b.sh(S3, rec + kNote, T0);
    b.set(V0, 1u);
    b.sb(V0, rec + kKeyState, T0);
    b.sh(ZR, rec + kAge, T0);
    b.lbu_abs(V0, kNpTone);
    b.sh(V0, rec + kTone, T0);
}

// Restores the key-on's saved registers (s0-s7 and fp from sp+save_off,
// ra after them) and leaves through ra.
#define SND_KEYON_RETURN(cpu, b, save_off, frame)                       \
    do {                                                                \
        for (u32 k = 0; k < 8; ++k) b.restore(S0 + k, (save_off) + 4u * k); \
        b.restore(FP, (save_off) + 32u);                                \
        b.restore(RA, (save_off) + 36u);                                \
        b.op(PSX_RM(RA));                                               \
        PSX_JUMP_REG_BEGIN(R(RA))                                       \
            b.set(SP, R(SP) + (frame), PSX_RM(SP));                     \
        PSX_JUMP_REG_END(cpu);                                          \
    } while (0)

void save_frame(Blk& b, u32 frame, u32 save_off) {
    b.set(SP, b.r(SP) - frame, PSX_RM(SP));
    for (u32 k = 0; k < 8; ++k) b.save(S0 + k, save_off + 4u * k);
    b.save(FP, save_off + 32u);
    b.save(RA, save_off + 36u);
}

// The bits of voice v0 in the two mask halves: t1 low, t2 high.
void mask_bits(Blk& b) {
    const u32 n = b.r(V0);
    b.set(T1, n < 16u ? (1u << n) : 0u, PSX_RM(V0));
    b.set(T2, n >= 16u ? psx_sll(1u, n - 16u) : 0u, PSX_RM(V0));
}

// The voice (t0 = its record) cleared, its bits (t1, t2) ORed into the
// pending key-offs and every pending key-off removed from the key-ons.
void release_masks(Blk& b) {
    b.lhu_abs(T4, kKeyOffLo);
    b.set(T4, b.r(T4) | b.r(T1), PSX_RM(T4) | PSX_RM(T1));
    b.sh_abs(T4, kKeyOffLo);
    b.lhu_abs(T5, kKeyOnLo);
    b.set(T5, b.r(T5) & ~b.r(T4), PSX_RM(T5) | PSX_RM(T4));
    b.sh_abs(T5, kKeyOnLo);
    b.lhu_abs(T4, kKeyOffHi);
    b.set(T4, b.r(T4) | b.r(T2), PSX_RM(T4) | PSX_RM(T2));
    b.sh_abs(T4, kKeyOffHi);
    b.lhu_abs(T5, kKeyOnHi);
    b.set(T5, b.r(T5) & ~b.r(T4), PSX_RM(T5) | PSX_RM(T4));
    b.sh_abs(T5, kKeyOnHi);
}
void clear_voice(Blk& b) {
    b.sb(ZR, b.r(T0) + kKeyState, T0);
    b.sh(ZR, b.r(T0) + kTag, T0);
    b.sh(ZR, b.r(T0) + kSample, T0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Direct key-on
// ---------------------------------------------------------------------------

// a0 = bank, a1 = program, a2 = tone, a3 = note; the caller's sp+16 = fine,
// +20 = left, +24 = right. v0 = the voice, or -1.
void func_800869BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800869BC);

    PSX_BH_BLOCK(cpu, 0x800869BC, 24);
    {
        Blk b(cpu, 0x800869BC, 24);
        save_frame(b, 56u, 16u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
        b.set(S2, R(A2), PSX_RM(A2));
        b.set(S3, R(A3), PSX_RM(A3));
        b.lw_abs(V0, kBusy);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == 1u) PSX_GOTO(cpu, 0x80086A1C);
        PSX_GOTO(cpu, 0x80086A24);
    }

    // The refusal: -1 to the common return.
    PSX_BH_BLOCK(cpu, 0x80086A1C, 2);
    {
        Blk b(cpu, 0x80086A1C, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x80086D70);
    }

    PSX_BH_BLOCK(cpu, 0x80086A24, 7);
    {
        Blk b(cpu, 0x80086A24, 7);
        b.set(V0, 1u);
        b.sw_abs(V0, kBusy);
        b.set(A0, sext16(R(S0)), PSX_RM(S0));
        b.set(A1, sext16(R(S1)), PSX_RM(S1));
        b.op(0);  // jal
        PSX_CALL(cpu, kFnSelect, 0x80086A40);
    }

    PSX_BH_BLOCK(cpu, 0x80086A40, 2);
    {
        Blk b(cpu, 0x80086A40, 2);
        b.op(PSX_RM(V0));
        if (R(V0) != 0) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x80086D64);
        }
        b.pad();
        PSX_GOTO(cpu, 0x80086A48);
    }

    // Note, fine and tone staged; the two volumes compared.
    PSX_BH_BLOCK(cpu, 0x80086A48, 14);
    {
        Blk b(cpu, 0x80086A48, 14);
        b.lhu(S4, R(SP) + 72u, SP);
        stage_note(b, 76u);
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80086A80);
        PSX_GOTO(cpu, 0x80086A9C);
    }
    PSX_BH_BLOCK(cpu, 0x80086A80, 7);
    {
        Blk b(cpu, 0x80086A80, 7);
        stage_equal(b);
        PSX_GOTO(cpu, 0x80086B14);
    }
    PSX_BH_BLOCK(cpu, 0x80086A9C, 2);
    {
        Blk b(cpu, 0x80086A9C, 2);
        b.set(V0, psx_slt(R(S6), R(S5)), PSX_RM(S5) | PSX_RM(S6));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80086ACC);
        PSX_GOTO(cpu, 0x80086AA4);
    }
    // Left louder: volume left, pan (R * 64) / L.
    PSX_BH_BLOCK(cpu, 0x80086AA4, 3);
    {
        Blk b(cpu, 0x80086AA4, 3);
        b.sb_abs(S5, kNpVolume);
        b.set(V0, R(S6) << 6, PSX_RM(S6));
    }
    PSX_RUN_ON(cpu, 0x80086AB0);
    PSX_BH_BLOCK(cpu, 0x80086AB0, 1);
    {
        Blk b(cpu, 0x80086AB0, 1);
        b.div(V0, S5);
    }
    PSX_RUN_ON(cpu, 0x80086AB4);
    PSX_BH_BLOCK(cpu, 0x80086AB4, 3);
    {
        Blk b(cpu, 0x80086AB4, 3);  // the division's traps raise nothing here
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086AC0);
    PSX_BH_BLOCK(cpu, 0x80086AC0, 2);
    {
        Blk b(cpu, 0x80086AC0, 2);
        b.mflo(V0);
        b.sb_abs(V0, kNpPan);
    }
    PSX_RUN_ON(cpu, 0x80086AC8);
    PSX_BH_BLOCK(cpu, 0x80086AC8, 1);
    {
        Blk b(cpu, 0x80086AC8, 1);
        b.op(0);  // j
        PSX_GOTO(cpu, 0x80086B14);
    }
    // Right louder: volume right, pan 127 - (L * 64) / R.
    PSX_BH_BLOCK(cpu, 0x80086ACC, 7);
    {
        Blk b(cpu, 0x80086ACC, 7);
        b.sb_abs(S6, kNpVolume);
        b.set(V0, R(S5) << 6, PSX_RM(S5));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086AE8);
    PSX_BH_BLOCK(cpu, 0x80086AE8, 4);
    {
        Blk b(cpu, 0x80086AE8, 4);
        b.div(V0, S6);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086AF8);
    PSX_BH_BLOCK(cpu, 0x80086AF8, 1);
    {
        Blk b(cpu, 0x80086AF8, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086AFC);
    PSX_BH_BLOCK(cpu, 0x80086AFC, 3);
    {
        Blk b(cpu, 0x80086AFC, 3);
        b.mflo(V0);
        b.set(V1, 127u);
        b.set(V0, R(V1) - R(V0), PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80086B08);
    PSX_BH_BLOCK(cpu, 0x80086B08, 2);
    {
        Blk b(cpu, 0x80086B08, 2);
        b.sb_abs(V0, kNpPan);
    }
    PSX_RUN_ON(cpu, 0x80086B10);
    PSX_BH_BLOCK(cpu, 0x80086B10, 1);
    {
        Blk b(cpu, 0x80086B10, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086B14);

    PSX_BH_BLOCK(cpu, 0x80086B14, 8);
    {
        Blk b(cpu, 0x80086B14, 8);
        stage_program(b);
    }
    PSX_RUN_ON(cpu, 0x80086B34);
    PSX_BH_BLOCK(cpu, 0x80086B34, 63);
    {
        Blk b(cpu, 0x80086B34, 63);
        stage_tone(b);
        b.pad();
        if (R(FP) == 0) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x80086D64);
        }
        PSX_GOTO(cpu, 0x80086C30);
    }
    PSX_BH_BLOCK(cpu, 0x80086C30, 2);
    {
        Blk b(cpu, 0x80086C30, 2);
        b.op(0);  // jal
        b.op(0);
        PSX_CALL(cpu, kFnAllocate, 0x80086C38);
    }
    PSX_BH_BLOCK(cpu, 0x80086C38, 6);
    {
        Blk b(cpu, 0x80086C38, 6);
        b.set(S7, R(V0) & 0xFFu, PSX_RM(V0));
        b.lbu_abs(V1, kVoiceCount);
        b.op(PSX_RM(S7) | PSX_RM(V1));
        b.pad();
        if (R(S7) == R(V1)) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x80086D64);
        }
        PSX_GOTO(cpu, 0x80086C50);
    }
    PSX_BH_BLOCK(cpu, 0x80086C50, 4);
    {
        Blk b(cpu, 0x80086C50, 4);
        b.sh_abs(S7, kNpVoice);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086C60);
    PSX_BH_BLOCK(cpu, 0x80086C60, 83);
    {
        Blk b(cpu, 0x80086C60, 83);
        fill_record(b, S0);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnPrepare, 0x80086D2C);
    }
    PSX_BH_BLOCK(cpu, 0x80086D2C, 5);
    {
        Blk b(cpu, 0x80086D2C, 5);
        b.lh_abs(V0, kNpSample);
        b.set(V1, kNoiseSample);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == kNoiseSample) PSX_GOTO(cpu, 0x80086D40);
        PSX_GOTO(cpu, 0x80086D50);
    }
    PSX_BH_BLOCK(cpu, 0x80086D40, 2);
    {
        Blk b(cpu, 0x80086D40, 2);
        b.op(0);  // jal
        b.set(A0, R(S7), PSX_RM(S7));
        PSX_CALL(cpu, kFnNoiseKeyOn, 0x80086D48);
    }
    PSX_BH_BLOCK(cpu, 0x80086D48, 2);
    {
        Blk b(cpu, 0x80086D48, 2);
        b.op(0);  // j
        b.op(0);
        PSX_GOTO(cpu, 0x80086D64);
    }
    PSX_BH_BLOCK(cpu, 0x80086D50, 2);
    {
        Blk b(cpu, 0x80086D50, 2);
        b.set(A0, R(S3) & 0xFFFFu, PSX_RM(S3));
        b.set(A1, R(S4), PSX_RM(S4));
        PSX_CALL(cpu, kFnFinePitch, 0x80086D58);
    }
    PSX_BH_BLOCK(cpu, 0x80086D58, 3);
    {
        Blk b(cpu, 0x80086D58, 3);
        b.set(A0, 1u);
        b.op(0);  // jal
        b.set(A1, R(V0) & 0xFFFFu, PSX_RM(V0));
        PSX_CALL(cpu, kFnSampleKeyOn, 0x80086D64);
    }
    PSX_BH_BLOCK(cpu, 0x80086D64, 3);
    {
        Blk b(cpu, 0x80086D64, 3);
        b.sw_abs(ZR, kBusy);
        b.set(V0, R(S7), PSX_RM(S7));
    }
    PSX_RUN_ON(cpu, 0x80086D70);

    PSX_BH_BLOCK(cpu, 0x80086D70, 13);
    {
        Blk b(cpu, 0x80086D70, 13);
        SND_KEYON_RETURN(cpu, b, 16u, 56u);
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Direct key-off by identity
// ---------------------------------------------------------------------------

// a0 = voice, a1 = bank, a2 = program, a3 = tone, the caller's sp+16 =
// note. t0 = the record. v0 = 0, or -1.
void func_80086DA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086DA4);

    PSX_BH_BLOCK(cpu, 0x80086DA4, 6);
    {
        Blk b(cpu, 0x80086DA4, 6);
        b.lw_abs(V0, kBusy);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == 1u) PSX_GOTO(cpu, 0x80086F98);
        PSX_GOTO(cpu, 0x80086DBC);
    }
    PSX_BH_BLOCK(cpu, 0x80086DBC, 6);
    {
        Blk b(cpu, 0x80086DBC, 6);
        b.sw_abs(V1, kBusy);
        b.set(T7, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(V0, psx_sltu(R(T7), kVoices), PSX_RM(T7));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80086F90);
        PSX_GOTO(cpu, 0x80086DD4);
    }
    // The identity: bank, program, tone, note, in this order.
    PSX_BH_BLOCK(cpu, 0x80086DD4, 12);
    {
        Blk b(cpu, 0x80086DD4, 12);
        b.set(T0, record(R(T7)), PSX_RM(T7));
        b.lh(V0, R(T0) + kBank, T0);
        b.set(V1, sext16(R(A1)), PSX_RM(A1));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086F90);
        PSX_GOTO(cpu, 0x80086E04);
    }
    PSX_BH_BLOCK(cpu, 0x80086E04, 7);
    {
        Blk b(cpu, 0x80086E04, 7);
        b.lh(V0, R(T0) + kProgram, T0);
        b.set(V1, sext16(R(A2)), PSX_RM(A2));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086F90);
        PSX_GOTO(cpu, 0x80086E20);
    }
    PSX_BH_BLOCK(cpu, 0x80086E20, 7);
    {
        Blk b(cpu, 0x80086E20, 7);
        b.lh(V0, R(T0) + kTone, T0);
        b.set(V1, sext16(R(A3)), PSX_RM(A3));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086F90);
        PSX_GOTO(cpu, 0x80086E3C);
    }
    PSX_BH_BLOCK(cpu, 0x80086E3C, 7);
    {
        Blk b(cpu, 0x80086E3C, 7);
        b.lw(V1, R(SP) + 16u, SP);
        b.lh(V0, R(T0) + kNote, T0);
        b.set(V1, sext16(R(V1)), PSX_RM(V1));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086F90);
        PSX_GOTO(cpu, 0x80086E58);
    }
    PSX_BH_BLOCK(cpu, 0x80086E58, 7);
    {
        Blk b(cpu, 0x80086E58, 7);
        b.lh(V0, R(T0) + kSample, T0);
        b.set(V1, kNoiseSample);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == kNoiseSample) PSX_GOTO(cpu, 0x80086E74);
        PSX_GOTO(cpu, 0x80086EB4);
    }
    // A noise voice: noise off for every voice, no key-off.
    PSX_BH_BLOCK(cpu, 0x80086E74, 16);
    {
        Blk b(cpu, 0x80086E74, 16);
        b.sb(ZR, R(T0) + kKeyState, T0);
        b.sh(ZR, R(T0) + kTag, T0);
        const u32 base = b.lw_abs(V0, kSpuRegBase);
        b.sh(ZR, base + kRegNoiseLo, V0);
        b.sh(ZR, base + kRegNoiseHi, V0);
        b.pad();
        PSX_GOTO(cpu, 0x80086F80);
    }
    PSX_BH_BLOCK(cpu, 0x80086EB4, 9);
    {
        Blk b(cpu, 0x80086EB4, 9);
        b.sh_abs(T7, kNpVoice);
        b.lhu_abs(V0, kNpVoice);
        b.set(V1, psx_sltu(R(V0), 16u), PSX_RM(V0));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x80086EE0);
        PSX_GOTO(cpu, 0x80086ED8);
    }
    PSX_BH_BLOCK(cpu, 0x80086ED8, 2);
    {
        Blk b(cpu, 0x80086ED8, 2);
        mask_bits(b);
        PSX_GOTO(cpu, 0x80086EEC);
    }
    PSX_BH_BLOCK(cpu, 0x80086EE0, 3);
    {
        Blk b(cpu, 0x80086EE0, 3);
        mask_bits(b);
    }
    PSX_RUN_ON(cpu, 0x80086EEC);
    PSX_BH_BLOCK(cpu, 0x80086EEC, 37);
    {
        Blk b(cpu, 0x80086EEC, 37);
        b.set(T0, record(R(V0) & 0xFFFFu), PSX_RM(V0));
        clear_voice(b);
        release_masks(b);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086F80);
    PSX_BH_BLOCK(cpu, 0x80086F80, 4);
    {
        Blk b(cpu, 0x80086F80, 4);
        b.sw_abs(ZR, kBusy);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x80086F9C);
    }
    PSX_BH_BLOCK(cpu, 0x80086F90, 2);
    {
        Blk b(cpu, 0x80086F90, 2);
        b.sw_abs(ZR, kBusy);
    }
    PSX_RUN_ON(cpu, 0x80086F98);
    PSX_BH_BLOCK(cpu, 0x80086F98, 1);
    {
        Blk b(cpu, 0x80086F98, 1);
        b.set(V0, kFailed);
    }
    PSX_RUN_ON(cpu, 0x80086F9C);
    PSX_BH_BLOCK(cpu, 0x80086F9C, 2);
    {
        Blk b(cpu, 0x80086F9C, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Direct key-on on a given voice
// ---------------------------------------------------------------------------

// a0 = voice, a1 = bank, a2 = program, a3 = tone; the caller's sp+16 =
// note, +20 = fine, +24 = left, +28 = right. v0 = the voice, or -1.
void func_80086FA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086FA4);

    PSX_BH_BLOCK(cpu, 0x80086FA4, 25);
    {
        Blk b(cpu, 0x80086FA4, 25);
        save_frame(b, 64u, 24u);
        b.set(S7, R(A0), PSX_RM(A0));
        b.set(S0, R(A1), PSX_RM(A1));
        b.set(S1, R(A2), PSX_RM(A2));
        b.set(S2, R(A3), PSX_RM(A3));
        b.lw_abs(V0, kBusy);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == 1u) PSX_GOTO(cpu, 0x80087008);
        PSX_GOTO(cpu, 0x80087010);
    }
    PSX_BH_BLOCK(cpu, 0x80087008, 2);
    {
        Blk b(cpu, 0x80087008, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x8008735C);
    }
    PSX_BH_BLOCK(cpu, 0x80087010, 6);
    {
        Blk b(cpu, 0x80087010, 6);
        b.sw_abs(V1, kBusy);
        b.set(S7, R(S7) & 0xFFFFu, PSX_RM(S7));
        b.set(V0, psx_sltu(R(S7), kVoices), PSX_RM(S7));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x8008734C);
        }
        PSX_GOTO(cpu, 0x80087028);
    }
    PSX_BH_BLOCK(cpu, 0x80087028, 4);
    {
        Blk b(cpu, 0x80087028, 4);
        b.sh(S0, R(SP) + 16u, SP);
        b.set(A0, sext16(R(S0)), PSX_RM(S0));
        b.set(A1, sext16(R(S1)), PSX_RM(S1));
        PSX_CALL(cpu, kFnSelect, 0x80087038);
    }
    PSX_BH_BLOCK(cpu, 0x80087038, 2);
    {
        Blk b(cpu, 0x80087038, 2);
        b.op(PSX_RM(V0));
        if (R(V0) != 0) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x8008734C);
        }
        b.pad();
        PSX_GOTO(cpu, 0x80087040);
    }
    PSX_BH_BLOCK(cpu, 0x80087040, 14);
    {
        Blk b(cpu, 0x80087040, 14);
        b.lhu(S3, R(SP) + 80u, SP);
        b.lhu(S4, R(SP) + 84u, SP);
        stage_note(b, 88u);
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80087078);
        PSX_GOTO(cpu, 0x80087094);
    }
    PSX_BH_BLOCK(cpu, 0x80087078, 7);
    {
        Blk b(cpu, 0x80087078, 7);
        stage_equal(b);
        PSX_GOTO(cpu, 0x8008710C);
    }
    PSX_BH_BLOCK(cpu, 0x80087094, 2);
    {
        Blk b(cpu, 0x80087094, 2);
        b.set(V0, psx_slt(R(S6), R(S5)), PSX_RM(S5) | PSX_RM(S6));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800870C4);
        PSX_GOTO(cpu, 0x8008709C);
    }
    PSX_BH_BLOCK(cpu, 0x8008709C, 3);
    {
        Blk b(cpu, 0x8008709C, 3);
        b.sb_abs(S5, kNpVolume);
        b.set(V0, R(S6) << 6, PSX_RM(S6));
    }
    PSX_RUN_ON(cpu, 0x800870A8);
    PSX_BH_BLOCK(cpu, 0x800870A8, 1);
    {
        Blk b(cpu, 0x800870A8, 1);
        b.div(V0, S5);
    }
    PSX_RUN_ON(cpu, 0x800870AC);
    PSX_BH_BLOCK(cpu, 0x800870AC, 3);
    {
        Blk b(cpu, 0x800870AC, 3);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800870B8);
    PSX_BH_BLOCK(cpu, 0x800870B8, 2);
    {
        Blk b(cpu, 0x800870B8, 2);
        b.mflo(V0);
        b.sb_abs(V0, kNpPan);
    }
    PSX_RUN_ON(cpu, 0x800870C0);
    PSX_BH_BLOCK(cpu, 0x800870C0, 1);
    {
        Blk b(cpu, 0x800870C0, 1);
        b.op(0);  // j
        PSX_GOTO(cpu, 0x8008710C);
    }
    PSX_BH_BLOCK(cpu, 0x800870C4, 7);
    {
        Blk b(cpu, 0x800870C4, 7);
        b.sb_abs(S6, kNpVolume);
        b.set(V0, R(S5) << 6, PSX_RM(S5));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800870E0);
    PSX_BH_BLOCK(cpu, 0x800870E0, 4);
    {
        Blk b(cpu, 0x800870E0, 4);
        b.div(V0, S6);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800870F0);
    PSX_BH_BLOCK(cpu, 0x800870F0, 1);
    {
        Blk b(cpu, 0x800870F0, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800870F4);
    PSX_BH_BLOCK(cpu, 0x800870F4, 3);
    {
        Blk b(cpu, 0x800870F4, 3);
        b.mflo(V0);
        b.set(V1, 127u);
        b.set(V0, R(V1) - R(V0), PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80087100);
    PSX_BH_BLOCK(cpu, 0x80087100, 2);
    {
        Blk b(cpu, 0x80087100, 2);
        b.sb_abs(V0, kNpPan);
    }
    PSX_RUN_ON(cpu, 0x80087108);
    PSX_BH_BLOCK(cpu, 0x80087108, 1);
    {
        Blk b(cpu, 0x80087108, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008710C);
    PSX_BH_BLOCK(cpu, 0x8008710C, 8);
    {
        Blk b(cpu, 0x8008710C, 8);
        stage_program(b);
    }
    PSX_RUN_ON(cpu, 0x8008712C);
    PSX_BH_BLOCK(cpu, 0x8008712C, 63);
    {
        Blk b(cpu, 0x8008712C, 63);
        stage_tone(b);
        b.pad();
        if (R(FP) == 0) {
            b.set(S7, kFailed);
            PSX_GOTO(cpu, 0x8008734C);
        }
        PSX_GOTO(cpu, 0x80087228);
    }
    PSX_BH_BLOCK(cpu, 0x80087228, 4);
    {
        Blk b(cpu, 0x80087228, 4);
        b.sh_abs(S7, kNpVoice);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80087238);
    PSX_BH_BLOCK(cpu, 0x80087238, 55);
    {
        Blk b(cpu, 0x80087238, 55);
        b.lhu(T1, R(SP) + 16u, SP);
        fill_record(b, T1);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnPrepare, 0x80087314);
    }
    PSX_BH_BLOCK(cpu, 0x80087314, 5);
    {
        Blk b(cpu, 0x80087314, 5);
        b.lh_abs(V0, kNpSample);
        b.set(V1, kNoiseSample);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == kNoiseSample) PSX_GOTO(cpu, 0x80087328);
        PSX_GOTO(cpu, 0x80087338);
    }
    PSX_BH_BLOCK(cpu, 0x80087328, 2);
    {
        Blk b(cpu, 0x80087328, 2);
        b.op(0);  // jal
        b.set(A0, R(S7) & 0xFFu, PSX_RM(S7));
        PSX_CALL(cpu, kFnNoiseKeyOn, 0x80087330);
    }
    PSX_BH_BLOCK(cpu, 0x80087330, 2);
    {
        Blk b(cpu, 0x80087330, 2);
        b.op(0);  // j
        b.op(0);
        PSX_GOTO(cpu, 0x8008734C);
    }
    PSX_BH_BLOCK(cpu, 0x80087338, 2);
    {
        Blk b(cpu, 0x80087338, 2);
        b.set(A0, R(S3), PSX_RM(S3));
        b.set(A1, R(S4), PSX_RM(S4));
        PSX_CALL(cpu, kFnFinePitch, 0x80087340);
    }
    PSX_BH_BLOCK(cpu, 0x80087340, 3);
    {
        Blk b(cpu, 0x80087340, 3);
        b.set(A0, 1u);
        b.op(0);  // jal
        b.set(A1, R(V0) & 0xFFFFu, PSX_RM(V0));
        PSX_CALL(cpu, kFnSampleKeyOn, 0x8008734C);
    }
    PSX_BH_BLOCK(cpu, 0x8008734C, 4);
    {
        Blk b(cpu, 0x8008734C, 4);
        b.sw_abs(ZR, kBusy);
        b.set(V0, sext16(R(S7)), PSX_RM(S7));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008735C);
    PSX_BH_BLOCK(cpu, 0x8008735C, 13);
    {
        Blk b(cpu, 0x8008735C, 13);
        SND_KEYON_RETURN(cpu, b, 24u, 64u);
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Direct key-off by voice number
// ---------------------------------------------------------------------------

// a0 = voice. v0 = 0, or -1.
void func_80087390(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087390);

    PSX_BH_BLOCK(cpu, 0x80087390, 5);
    {
        Blk b(cpu, 0x80087390, 5);
        b.lw_abs(V0, kBusy);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) == 1u) PSX_GOTO(cpu, 0x8008749C);
        PSX_GOTO(cpu, 0x800873A4);
    }
    PSX_BH_BLOCK(cpu, 0x800873A4, 5);
    {
        Blk b(cpu, 0x800873A4, 5);
        b.sw_abs(V1, kBusy);
        b.set(T7, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(V0, psx_sltu(R(T7), kVoices), PSX_RM(T7));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80087494);
        PSX_GOTO(cpu, 0x800873B8);
    }
    PSX_BH_BLOCK(cpu, 0x800873B8, 9);
    {
        Blk b(cpu, 0x800873B8, 9);
        b.sh_abs(T7, kNpVoice);
        b.lhu_abs(V0, kNpVoice);
        b.set(V1, psx_sltu(R(V0), 16u), PSX_RM(V0));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x800873E4);
        PSX_GOTO(cpu, 0x800873DC);
    }
    PSX_BH_BLOCK(cpu, 0x800873DC, 2);
    {
        Blk b(cpu, 0x800873DC, 2);
        mask_bits(b);
        PSX_GOTO(cpu, 0x800873F0);
    }
    PSX_BH_BLOCK(cpu, 0x800873E4, 3);
    {
        Blk b(cpu, 0x800873E4, 3);
        mask_bits(b);
    }
    PSX_RUN_ON(cpu, 0x800873F0);
    // One block: the record, the busy word and the masks, no check between.
    PSX_BH_BLOCK(cpu, 0x800873F0, 41);
    {
        Blk b(cpu, 0x800873F0, 41);
        b.set(T0, record(R(V0) & 0xFFFFu), PSX_RM(V0));
        clear_voice(b);
        b.sw_abs(ZR, kBusy);
        release_masks(b);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x800874A0);
    }
    PSX_BH_BLOCK(cpu, 0x80087494, 2);
    {
        Blk b(cpu, 0x80087494, 2);
        b.sw_abs(ZR, kBusy);
    }
    PSX_RUN_ON(cpu, 0x8008749C);
    PSX_BH_BLOCK(cpu, 0x8008749C, 1);
    {
        Blk b(cpu, 0x8008749C, 1);
        b.set(V0, kFailed);
    }
    PSX_RUN_ON(cpu, 0x800874A0);
    PSX_BH_BLOCK(cpu, 0x800874A0, 2);
    {
        Blk b(cpu, 0x800874A0, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
