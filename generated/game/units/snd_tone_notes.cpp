// The voice layer, fragment "notes": the sequence note-on (a voice per tone
// whose key range holds the note) and note-off (every voice of the owner,
// bank, program and note), the direct note with owner 33, the direct
// note-off wrapper and the empty routine after it.
//
// Written in the behavioural form: what survives a call lives in saved
// registers and in the note-on's two stack lists; every block exit, a
// run-on included, flushes the cycle batch and checks interrupts.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "snd_tone_rows.h"
#include "snd_tone_common.h"

using namespace sndtone;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnNoteOn = 0x800858B8u, kFnNoteOff = 0x80085D78u;

// The note-on's frame: the sample list, the tone list, the saved registers.
constexpr u32 kNoteOnFrame = 312u;
constexpr u32 kSampleList = 16u, kToneList = 144u, kNoteOnSave = 272u;
constexpr u32 kArgVolume = kNoteOnFrame + 16u, kArgPan = kNoteOnFrame + 20u;

// The tone record of tone index `tone_reg` of the staged tone block into v1.
void tone_record(Blk& b, u32 tone_reg) {
    const u32 block = b.lbu_abs(V0, kNpToneBlock);
    b.set(V0, (block << 4) + b.r(tone_reg), PSX_RM(V0) | PSX_RM(tone_reg));
    const u32 table = b.lw_abs(V1, kCurTones);
    b.set(V1, table + (b.r(V0) << 5), PSX_RM(V0) | PSX_RM(V1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Sequence note-on
// ---------------------------------------------------------------------------

// a0 = owner, a1 = bank, a2 = program, a3 = note; the caller's sp+16 =
// volume, +20 = pan. s0-s3 = the arguments, s4 = the tone index, s5 = the
// number of tones matched, s6 = the entry, s7 = the result.
void func_800858B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800858B8);

    PSX_BH_BLOCK(cpu, 0x800858B8, 24);
    {
        Blk b(cpu, 0x800858B8, 24);
        b.set(SP, R(SP) - kNoteOnFrame, PSX_RM(SP));
        for (u32 k = 0; k < 8; ++k) b.save(S0 + k, kNoteOnSave + 4u * k);
        b.save(FP, kNoteOnSave + 32u);
        b.save(RA, kNoteOnSave + 36u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
        b.set(S2, R(A2), PSX_RM(A2));
        b.set(S3, R(A3), PSX_RM(A3));
        b.set(A0, sext16(R(S1)), PSX_RM(S1));
        b.op(0);  // jal
        b.set(A1, sext16(R(S2)), PSX_RM(S2));
        PSX_CALL(cpu, kFnSelect, 0x80085918);
    }

    PSX_BH_BLOCK(cpu, 0x80085918, 2);
    {
        Blk b(cpu, 0x80085918, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) != 0;
        b.set(V0, kFailed);
        if (refused) PSX_GOTO(cpu, 0x80085D48);
        PSX_GOTO(cpu, 0x80085920);
    }

    // The note and the program staged; the tone block bounded.
    PSX_BH_BLOCK(cpu, 0x80085920, 28);
    {
        Blk b(cpu, 0x80085920, 28);
        b.sh_abs(S0, kNpOwner);
        b.sb_abs(S3, kNpNote);
        b.sb_abs(ZR, kNpFine);
        b.lhu(V0, R(SP) + kArgVolume, SP);
        b.sb_abs(V0, kNpVolume);
        b.lhu(V0, R(SP) + kArgPan, SP);
        b.sb_abs(V0, kNpPan);
        const u32 table = b.lw_abs(V0, kCurPrograms);
        b.set(V1, table + (sext16(R(S2)) << 4), PSX_RM(V0) | PSX_RM(S2));
        b.lbu(V0, R(V1) + 1u, V1);
        b.sb_abs(V0, kNpProgVolume);
        b.lbu(V0, R(V1) + 4u, V1);
        b.sb_abs(V0, kNpProgPan);
        b.lbu(V0, R(V1) + 0u, V1);
        b.sb_abs(V0, kNpToneCount);
        const u32 header = b.lw_abs(V1, kCurBank);
        b.lhu(V1, header + 0x12u, V1);
        b.lbu_abs(V0, kNpToneBlock);
        b.set(V0, psx_sltu(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool inside = R(V0) != 0;
        b.set(V0, kFailed);
        b.pad();
        if (!inside) PSX_GOTO(cpu, 0x80085D48);
        PSX_GOTO(cpu, 0x80085990);
    }

    // Volume 0: the note-off instead.
    PSX_BH_BLOCK(cpu, 0x80085990, 5);
    {
        Blk b(cpu, 0x80085990, 5);
        b.lhu(V0, R(SP) + kArgVolume, SP);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x800859D8);
        PSX_GOTO(cpu, 0x800859A4);
    }
    PSX_BH_BLOCK(cpu, 0x800859A4, 11);
    {
        Blk b(cpu, 0x800859A4, 11);
        b.set(A0, sext16(R(S0)), PSX_RM(S0));
        b.set(A1, sext16(R(S1)), PSX_RM(S1));
        b.set(A2, sext16(R(S2)), PSX_RM(S2));
        b.set(A3, R(S3) & 0xFFFFu, PSX_RM(S3));
        b.op(0);  // jal
        PSX_CALL(cpu, kFnNoteOff, 0x800859D0);
    }
    PSX_BH_BLOCK(cpu, 0x800859D0, 2);
    {
        Blk b(cpu, 0x800859D0, 2);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x80085D48);
    }

    // The tones whose key range holds the note, into the two lists.
    PSX_BH_BLOCK(cpu, 0x800859D8, 6);
    {
        Blk b(cpu, 0x800859D8, 6);
        b.set(S4, 0u);
        b.set(S5, 0u);
        b.lbu_abs(V0, kNpToneCount);
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085A78);
        PSX_GOTO(cpu, 0x800859F0);
    }
    PSX_BH_BLOCK(cpu, 0x800859F0, 20);
    {
        Blk b(cpu, 0x800859F0, 20);
        tone_record(b, S4);
        const u32 note = b.lbu_abs(A0, kNpNote);
        const u32 lo = b.lbu(A1, R(V1) + 6u, V1);
        const u32 hi = b.lbu(A2, R(V1) + 7u, V1);
        b.set(T0, (lo <= note && hi >= note) ? 1u : 0u, PSX_RM(A0) | PSX_RM(A1) | PSX_RM(A2));
        b.op(PSX_RM(T0));
        b.pad();
        if (R(T0) == 0) PSX_GOTO(cpu, 0x80085A60);
        PSX_GOTO(cpu, 0x80085A40);
    }
    PSX_BH_BLOCK(cpu, 0x80085A40, 8);
    {
        Blk b(cpu, 0x80085A40, 8);
        b.lbu(V0, R(V1) + 0x16u, V1);
        b.set(T1, R(SP) + R(S5), PSX_RM(SP) | PSX_RM(S5));
        b.sb(V0, R(T1) + kSampleList, T1);
        b.sb(S4, R(T1) + kToneList, T1);
        b.set(S5, (R(S5) + 1u) & 0xFFu, PSX_RM(S5));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085A60);
    PSX_BH_BLOCK(cpu, 0x80085A60, 6);
    {
        Blk b(cpu, 0x80085A60, 6);
        b.set(S4, (R(S4) + 1u) & 0xFFu, PSX_RM(S4));
        const u32 count = b.lbu_abs(V0, kNpToneCount);
        b.set(V0, psx_sltu(R(S4), count), PSX_RM(S4) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) != 0) PSX_GOTO(cpu, 0x800859F0);
        PSX_GOTO(cpu, 0x80085A78);
    }
    PSX_BH_BLOCK(cpu, 0x80085A78, 6);
    {
        Blk b(cpu, 0x80085A78, 6);
        b.set(S6, 0u);
        b.set(S7, 0u);
        b.op(PSX_RM(S5));
        const bool none = R(S5) == 0;
        b.set(V0, 0u);
        b.pad();
        if (none) PSX_GOTO(cpu, 0x80085D48);
        PSX_GOTO(cpu, 0x80085A90);
    }

    // One listed tone: staged, a voice allocated.
    PSX_BH_BLOCK(cpu, 0x80085A90, 46);
    {
        Blk b(cpu, 0x80085A90, 46);
        b.set(T1, R(SP) + R(S6), PSX_RM(SP) | PSX_RM(S6));
        b.lbu(V0, R(T1) + kSampleList, T1);
        b.sh_abs(V0, kNpSample);
        b.lbu(T2, R(T1) + kToneList, T1);
        b.sb_abs(T2, kNpTone);
        tone_record(b, T2);
        struct Byte {
            u32 off, dest;
        };
        static constexpr Byte kBytes[] = {{0u, kNpTonePriority}, {2u, kNpToneVolume}, {3u, kNpTonePan},
                                          {4u, kNpCentreNote},   {5u, kNpCentreFine}, {1u, kNpToneMode},
                                          {6u, kNpKeyMin},       {7u, kNpKeyMax}};
        for (const Byte& x : kBytes) {
            b.lbu(V0, R(V1) + x.off, V1);
            b.sb_abs(V0, x.dest);
        }
        b.op(0);  // jal
        b.set(A0, 0u);
        PSX_CALL(cpu, kFnAllocate, 0x80085B48);
    }
    PSX_BH_BLOCK(cpu, 0x80085B48, 8);
    {
        Blk b(cpu, 0x80085B48, 8);
        b.set(V0, R(V0) & 0xFFu, PSX_RM(V0));
        b.sh_abs(V0, kNpVoice);
        b.lhu_abs(FP, kNpVoice);
        const u32 count = b.lbu_abs(V1, kVoiceCount);
        b.set(V1, psx_sltu(R(FP), count), PSX_RM(FP) | PSX_RM(V1));
        b.op(PSX_RM(V1));
        if (R(V1) == 0) PSX_GOTO(cpu, 0x80085D2C);
        PSX_GOTO(cpu, 0x80085B68);
    }
    // The voice record, then the preparation.
    PSX_BH_BLOCK(cpu, 0x80085B68, 95);
    {
        Blk b(cpu, 0x80085B68, 95);
        b.set(T0, record(R(FP)), PSX_RM(FP));
        const u32 rec = R(T0);
        b.set(V0, 1u);
        b.sb(V0, rec + kKeyState, T0);
        b.sh(ZR, rec + kAge, T0);
        b.sh(S0, rec + kOwner, T0);
        b.lbu_abs(V0, kNpBank);
        b.sh(V0, rec + kBank, T0);
        b.lbu_abs(V0, kNpToneBlock);
        b.sh(V0, rec + kToneBlock, T0);
        b.sh(S2, rec + kProgram, T0);
        b.lbu_abs(V0, kNpTone);
        b.sh(V0, rec + kTone, T0);
        b.sh(S3, rec + kNote, T0);
        b.lbu_abs(V0, kNpTonePriority);
        b.sh(V0, rec + kPriority, T0);
        b.lhu_abs(V0, kNpSample);
        b.sh(V0, rec + kSample, T0);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnPrepare, 0x80085CE4);
    }
    PSX_BH_BLOCK(cpu, 0x80085CE4, 4);
    {
        Blk b(cpu, 0x80085CE4, 4);
        b.lh_abs(V0, kNpSample);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == kNoiseSample) PSX_GOTO(cpu, 0x80085CF4);
        PSX_GOTO(cpu, 0x80085D08);
    }
    PSX_BH_BLOCK(cpu, 0x80085CF4, 3);
    {
        Blk b(cpu, 0x80085CF4, 3);
        b.lbu_abs(A0, kNpVoice);
        PSX_CALL(cpu, kFnNoiseKeyOn, 0x80085D00);
    }
    PSX_BH_BLOCK(cpu, 0x80085D00, 2);
    {
        Blk b(cpu, 0x80085D00, 2);
        b.op(0);  // j
        b.op(0);
        PSX_GOTO(cpu, 0x80085D1C);
    }
    PSX_BH_BLOCK(cpu, 0x80085D08, 2);
    {
        Blk b(cpu, 0x80085D08, 2);
        b.op(0);  // jal
        b.op(0);
        PSX_CALL(cpu, kFnNotePitch, 0x80085D10);
    }
    PSX_BH_BLOCK(cpu, 0x80085D10, 3);
    {
        Blk b(cpu, 0x80085D10, 3);
        b.set(A0, R(S5), PSX_RM(S5));
        b.op(0);  // jal
        b.set(A1, R(V0) & 0xFFFFu, PSX_RM(V0));
        PSX_CALL(cpu, kFnSampleKeyOn, 0x80085D1C);
    }
    // The voice appended to the result, 4 bits apart.
    PSX_BH_BLOCK(cpu, 0x80085D1C, 4);
    {
        Blk b(cpu, 0x80085D1C, 4);
        b.lh_abs(V0, kNpVoice);
        b.set(S7, R(S7) << 4, PSX_RM(S7));
        b.set(S7, R(S7) | R(V0), PSX_RM(S7) | PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80085D2C);
    PSX_BH_BLOCK(cpu, 0x80085D2C, 5);
    {
        Blk b(cpu, 0x80085D2C, 5);
        b.set(S6, (R(S6) + 1u) & 0xFFu, PSX_RM(S6));
        b.set(V0, psx_sltu(R(S6), R(S5)), PSX_RM(S6) | PSX_RM(S5));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80085A90);
        PSX_GOTO(cpu, 0x80085D40);
    }
    PSX_BH_BLOCK(cpu, 0x80085D40, 2);
    {
        Blk b(cpu, 0x80085D40, 2);
        b.set(V0, R(S7), PSX_RM(S7));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085D48);

    PSX_BH_BLOCK(cpu, 0x80085D48, 12);
    {
        Blk b(cpu, 0x80085D48, 12);
        for (u32 k = 0; k < 8; ++k) b.restore(S0 + k, kNoteOnSave + 4u * k);
        b.restore(FP, kNoteOnSave + 32u);
        b.restore(RA, kNoteOnSave + 36u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + kNoteOnFrame, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Sequence note-off
// ---------------------------------------------------------------------------

// a0 = owner, a1 = bank, a2 = program, a3 = note. t6 = the voice, t7 = the
// count, t0 = the record.
void func_80085D78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80085D78);

    PSX_BH_BLOCK(cpu, 0x80085D78, 6);
    {
        Blk b(cpu, 0x80085D78, 6);
        b.set(T7, 0u);
        b.set(T6, 0u);
        b.lbu_abs(V0, kVoiceCount);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085F60);
        PSX_GOTO(cpu, 0x80085D90);
    }
    // The match: note, program, owner, bank, in this order.
    PSX_BH_BLOCK(cpu, 0x80085D90, 24);
    {
        Blk b(cpu, 0x80085D90, 24);
        b.set(T0, record(R(T6)), PSX_RM(T6));
        const u32 rec = R(T0);
        b.lh(V0, rec + kNote, T0);
        bool match = R(V0) == (R(A3) & 0xFFFFu);
        if (match) {
            b.lh(V0, rec + kProgram, T0);
            match = R(V0) == sext16(R(A2));
        }
        if (match) {
            b.lh(V0, rec + kOwner, T0);
            match = R(V0) == sext16(R(A0));
        }
        if (match) {
            b.lh(V0, rec + kBank, T0);
            match = R(V0) == sext16(R(A1));
        }
        b.op(PSX_RM(V0));
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x80085F44);
        PSX_GOTO(cpu, 0x80085DF0);
    }
    PSX_BH_BLOCK(cpu, 0x80085DF0, 4);
    {
        Blk b(cpu, 0x80085DF0, 4);
        b.lh(V0, R(T0) + kSample, T0);
        b.set(V1, kNoiseSample);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        if (R(V0) == kNoiseSample) PSX_GOTO(cpu, 0x80085E00);
        PSX_GOTO(cpu, 0x80085E2C);
    }
    // The noise voice: noise off for every voice, no key-off.
    PSX_BH_BLOCK(cpu, 0x80085E00, 11);
    {
        Blk b(cpu, 0x80085E00, 11);
        b.sb(ZR, R(T0) + kKeyState, T0);
        b.sh(ZR, R(T0) + kTag, T0);
        const u32 base = b.lw_abs(V0, kSpuRegBase);
        b.sh(ZR, base + kRegNoiseLo, V0);
        b.sh(ZR, base + kRegNoiseHi, V0);
        b.op(0);  // j
        PSX_GOTO(cpu, 0x80085F40);
    }
    PSX_BH_BLOCK(cpu, 0x80085E2C, 69);
    {
        Blk b(cpu, 0x80085E2C, 69);
        queue_keyoff(b, T6);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085F40);
    PSX_BH_BLOCK(cpu, 0x80085F40, 1);
    {
        Blk b(cpu, 0x80085F40, 1);
        b.set(T7, R(T7) + 1u, PSX_RM(T7));
    }
    PSX_RUN_ON(cpu, 0x80085F44);
    PSX_BH_BLOCK(cpu, 0x80085F44, 7);
    {
        Blk b(cpu, 0x80085F44, 7);
        b.set(T6, (R(T6) + 1u) & 0xFFu, PSX_RM(T6));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_sltu(R(T6), count), PSX_RM(T6) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80085D90);
        PSX_GOTO(cpu, 0x80085F60);
    }
    PSX_BH_BLOCK(cpu, 0x80085F60, 4);
    {
        Blk b(cpu, 0x80085F60, 4);
        b.op(0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(V0, R(T7) & 0xFFu, PSX_RM(T7));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Direct note, direct note-off, and the empty routine
// ---------------------------------------------------------------------------

// a0 = bank, a1 = program, a2 = note; the caller's sp+16 = left, +20 =
// right (16 bits). t0 = left, t1 = right, t2 = volume, t3 = pan.
void func_80085F70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80085F70);

    PSX_BH_BLOCK(cpu, 0x80085F70, 14);
    {
        Blk b(cpu, 0x80085F70, 14);
        b.set(SP, R(SP) - 32u, PSX_RM(SP));
        b.save(RA, 24u);
        b.lhu(T0, R(SP) + 48u, SP);
        b.lhu(T1, R(SP) + 52u, SP);
        b.op(PSX_RM(T0) | PSX_RM(T1));
        b.pad();
        if (R(T0) == R(T1)) PSX_GOTO(cpu, 0x80085FA8);
        PSX_GOTO(cpu, 0x80085FB8);
    }
    PSX_BH_BLOCK(cpu, 0x80085FA8, 4);
    {
        Blk b(cpu, 0x80085FA8, 4);
        b.set(T2, R(T0), PSX_RM(T0));
        b.op(0);  // j
        b.set(T3, 64u);
        PSX_GOTO(cpu, 0x8008602C);
    }
    PSX_BH_BLOCK(cpu, 0x80085FB8, 2);
    {
        Blk b(cpu, 0x80085FB8, 2);
        b.set(V0, psx_sltu(R(T1), R(T0)), PSX_RM(T0) | PSX_RM(T1));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085FE4);
        PSX_GOTO(cpu, 0x80085FC0);
    }
    PSX_BH_BLOCK(cpu, 0x80085FC0, 9);
    {
        Blk b(cpu, 0x80085FC0, 9);
        b.set(T2, R(T0), PSX_RM(T0));
        b.set(V0, R(T1) << 6, PSX_RM(T1));
        b.div_to(T3, V0, T0);
        b.pad();
        PSX_GOTO(cpu, 0x8008602C);
    }
    PSX_BH_BLOCK(cpu, 0x80085FE4, 18);
    {
        Blk b(cpu, 0x80085FE4, 18);
        b.set(T2, R(T1), PSX_RM(T1));
        b.set(V0, R(T0) << 6, PSX_RM(T0));
        b.div_to(V0, V0, T1);
        b.set(V1, 127u);
        b.set(T3, R(V1) - R(V0), PSX_RM(V0) | PSX_RM(V1));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008602C);
    PSX_BH_BLOCK(cpu, 0x8008602C, 8);
    {
        Blk b(cpu, 0x8008602C, 8);
        b.set(T2, R(T2) & 0xFFFFu, PSX_RM(T2));
        b.sw(T2, R(SP) + 16u, SP);
        b.set(T3, R(T3) & 0xFFFFu, PSX_RM(T3));
        b.sw(T3, R(SP) + 20u, SP);
        b.set(A3, R(A2) & 0xFFFFu, PSX_RM(A2));
        b.set(A2, sext16(R(A1)), PSX_RM(A1));
        b.set(A1, sext16(R(A0)), PSX_RM(A0));
        b.set(A0, kEffectOwner);
        PSX_CALL(cpu, kFnNoteOn, 0x8008604C);
    }
    PSX_BH_BLOCK(cpu, 0x8008604C, 4);
    {
        Blk b(cpu, 0x8008604C, 4);
        b.restore(RA, 24u);
        b.op(0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 32u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = bank, a1 = program, a2 = note: the note-off for owner 33.
void func_8008605C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008605C);

    PSX_BH_BLOCK(cpu, 0x8008605C, 9);
    {
        Blk b(cpu, 0x8008605C, 9);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(RA, 16u);
        b.set(A3, R(A2) & 0xFFFFu, PSX_RM(A2));
        b.set(A2, sext16(R(A1)), PSX_RM(A1));
        b.set(A1, sext16(R(A0)), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A0, kEffectOwner);
        PSX_CALL(cpu, kFnNoteOff, 0x80086080);
    }
    PSX_BH_BLOCK(cpu, 0x80086080, 4);
    {
        Blk b(cpu, 0x80086080, 4);
        b.restore(RA, 16u);
        b.op(0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Returns at once; v0 keeps its value.
void func_80086090(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086090);

    PSX_BH_BLOCK(cpu, 0x80086090, 2);
    {
        Blk b(cpu, 0x80086090, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
