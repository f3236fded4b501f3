// The game's sound-voice unit "snd_voice", fragment "pitch": a note's SPU
// pitch word from the pitch table (12 semitones of 16 columns for the
// octave that starts at the tone's centre note, shifted by octaves), the
// same with a fine offset on the selected tone, and the voice pitch bend
// that turns a bend value and the tone's bend ranges into a note and fine
// offset and stores the pitch into the voice's register shadow.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kCentreOctave = 5u;
constexpr u32 kNoteOffset = 60u;
constexpr u32 kSemitones = 12u;
constexpr u32 kColumns = 16u;
constexpr u32 kBendUnit = 127u;
constexpr u32 kVoiceLimit = 24u;
constexpr u32 kToneCentre = 0x04u, kToneFine = 0x05u, kToneBendDown = 0x0Cu, kToneBendUp = 0x0Du;
constexpr u32 kRecNote = 0x08u, kRecToneBlock = 0x0Cu, kRecToneIndex = 0x10u;
constexpr u32 kFlagPitch = 0x04u;
constexpr u32 kFnPitchFine = 0x80083EDCu;

// q = n / 12 and r = n % 12 by the divide unit (the divisor register is
// tested by a trap that costs one step), then e = the table element of row
// r and column c, and s = q - 5 into a2 (registers: n in v0, 12 in v1, c
// in a0; e into v0). 11 instructions.
inline void octave_lookup(Blk& B) {
    B.div(V0, V1);
    B.op(0);  // trap on a zero divisor
    B.mflo(A2);
    B.mfhi(V1);
    B.set(V1, B.r(V1) << 4, PSX_RM(V1));
    B.set(V1, B.r(V1) + B.r(A0), PSX_RM(V1) | PSX_RM(A0));
    B.set(V1, B.r(V1) << 1, PSX_RM(V1));
    B.set(AT, psx_lui(0x800B), 0);
    B.set(AT, B.r(AT) + B.r(V1), PSX_RM(AT) | PSX_RM(V1));
    B.lhu(V0, kPitchTable + B.r(V1));
    B.set(A2, sext16(B.r(A2) - kCentreOctave), PSX_RM(A2));
}
}  // namespace

// Pitch of the note in SndNoteContext (note, centre note, fine tune).
void func_80083E20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083E20);

    PSX_BH_BLOCK(cpu, 0x80083E20, 25);
    {
        Blk B(cpu, 0x80083E20u, 25);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V0, kCtxNote);
        B.lbu(V1, kCtxCentreNote);
        B.lbu(A0, kCtxFineTune);
        B.set(V0, R(V0) + kNoteOffset, PSX_RM(V0));
        B.set(V0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.set(A0, R(A0) >> 3, PSX_RM(A0));
        B.set(V1, R(A0) < kColumns ? 1u : 0u, PSX_RM(A0));
        const bool in_row = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(V1, kSemitones);
        B.pad();
        PSX_BRANCH_BEGIN(in_row)
        PSX_BRANCH_END(cpu, 0x80083E88, 0x80083E84)
    }

    PSX_BH_BLOCK(cpu, 0x80083E84, 1);
    {
        Blk B(cpu, 0x80083E84u, 1);
        B.set(A0, kColumns - 1u);
    }
    PSX_RUN_ON(cpu, 0x80083E88);

    PSX_BH_BLOCK(cpu, 0x80083E88, 12);
    {
        Blk B(cpu, 0x80083E88u, 12);
        octave_lookup(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083EB8);

    // s > 0 shifts e left, else right by -s (the result's low 16 bits
    // are returned).
    PSX_BH_BLOCK(cpu, 0x80083EB8, 2);
    {
        Blk B(cpu, 0x80083EB8u, 2);
        const bool not_up = lt(R(A2), 1u);
        B.op(PSX_RM(A2));
        B.op(0);
        PSX_BRANCH_BEGIN(not_up)
        PSX_BRANCH_END(cpu, 0x80083EC8, 0x80083EC0)
    }

    PSX_BH_BLOCK(cpu, 0x80083EC0, 2);
    {
        Blk B(cpu, 0x80083EC0u, 2);
        B.op(0);
        B.set(V0, psx_sll(R(V0), R(A2)), PSX_RM(V0) | PSX_RM(A2));
    }
    PSX_GOTO(cpu, 0x80083ED4);

    PSX_BH_BLOCK(cpu, 0x80083EC8, 3);
    {
        Blk B(cpu, 0x80083EC8u, 3);
        B.set(A2, 0u - R(A2), PSX_RM(A2));
        B.set(V0, psx_srl(R(V0), R(A2)), PSX_RM(V0) | PSX_RM(A2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083ED4);

    PSX_BH_BLOCK(cpu, 0x80083ED4, 2);
    {
        Blk B(cpu, 0x80083ED4u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(V0, R(V0) & 0xFFFFu, PSX_RM(V0));
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Pitch of note a0 plus fine offset a1 on SndNoteContext's tone.
void func_80083EDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083EDC);

    PSX_BH_BLOCK(cpu, 0x80083EDC, 15);
    {
        Blk B(cpu, 0x80083EDCu, 15);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(T1, kCurToneTable);
        B.lbu(V0, kCtxToneBlock);
        B.lbu(V1, kCtxToneIndex);
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) << 5, PSX_RM(V0));
        B.set(T1, R(T1) + R(V0), PSX_RM(T1) | PSX_RM(V0));
        B.lbu(V1, R(T1) + kToneFine, T1);
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.set(A1, R(A1) + R(V1), PSX_RM(A1) | PSX_RM(V1));
        B.set(A3, R(A1) >> 3, PSX_RM(A1));
        B.set(V1, R(A3) < kColumns ? 1u : 0u, PSX_RM(A3));
        const bool in_row = R(V1) != 0;
        B.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(in_row)
        B.set(T0, 0);
        PSX_BRANCH_END(cpu, 0x80083F1C, 0x80083F18)
    }

    PSX_BH_BLOCK(cpu, 0x80083F18, 1);
    {
        Blk B(cpu, 0x80083F18u, 1);
        B.set(T0, 1);
    }
    PSX_RUN_ON(cpu, 0x80083F1C);

    PSX_BH_BLOCK(cpu, 0x80083F1C, 5);
    {
        Blk B(cpu, 0x80083F1Cu, 5);
        B.lbu(V1, R(T1) + kToneCentre, T1);
        B.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.set(A0, R(A0) + kNoteOffset, PSX_RM(A0));
        const bool carry = R(T0) != 0;
        B.op(PSX_RM(T0));
        B.op(0);
        PSX_BRANCH_BEGIN(!carry)
        PSX_BRANCH_END(cpu, 0x80083F38, 0x80083F30)
    }

    PSX_BH_BLOCK(cpu, 0x80083F30, 2);
    {
        Blk B(cpu, 0x80083F30u, 2);
        B.set(A3, R(A3) - kColumns, PSX_RM(A3));
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80083F38);

    PSX_BH_BLOCK(cpu, 0x80083F38, 32);
    {
        Blk B(cpu, 0x80083F38u, 32);
        B.set(V0, R(A0) - R(V1), PSX_RM(A0) | PSX_RM(V1));
        B.set(V0, R(V0) + R(T0), PSX_RM(V0) | PSX_RM(T0));
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.set(A0, R(A3) << 16, PSX_RM(A3));
        B.set(A0, psx_sra(R(A0), 16), PSX_RM(A0));
        B.set(V1, kSemitones);
        octave_lookup(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083FB8);

    // s > 0 shifts e left, else right by -s (the result's low 16 bits
    // are returned).
    PSX_BH_BLOCK(cpu, 0x80083FB8, 2);
    {
        Blk B(cpu, 0x80083FB8u, 2);
        const bool not_up = lt(R(A2), 1u);
        B.op(PSX_RM(A2));
        B.op(0);
        PSX_BRANCH_BEGIN(not_up)
        PSX_BRANCH_END(cpu, 0x80083FC8, 0x80083FC0)
    }

    PSX_BH_BLOCK(cpu, 0x80083FC0, 2);
    {
        Blk B(cpu, 0x80083FC0u, 2);
        B.op(0);
        B.set(V0, psx_sll(R(V0), R(A2)), PSX_RM(V0) | PSX_RM(A2));
    }
    PSX_GOTO(cpu, 0x80083FD4);

    PSX_BH_BLOCK(cpu, 0x80083FC8, 3);
    {
        Blk B(cpu, 0x80083FC8u, 3);
        B.set(A2, 0u - R(A2), PSX_RM(A2));
        B.set(V0, psx_srl(R(V0), R(A2)), PSX_RM(V0) | PSX_RM(A2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083FD4);

    PSX_BH_BLOCK(cpu, 0x80083FD4, 2);
    {
        Blk B(cpu, 0x80083FD4u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(V0, R(V0) & 0xFFFFu, PSX_RM(V0));
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Voice pitch bend: a0 voice (below 24), a1 bend (signed, +-127 spans the
// tone's bend range). s0 voice, s1 bend, s2 the voice's record.
void func_80083FDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083FDC);

    PSX_BH_BLOCK(cpu, 0x80083FDC, 9);
    {
        Blk B(cpu, 0x80083FDCu, 9);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 0x10);
        B.save(S1, 0x14);
        B.save(RA, 0x18);
        B.set(S0, R(A0) & 0xFFu, PSX_RM(A0));
        B.set(V0, R(S0) < kVoiceLimit ? 1u : 0u, PSX_RM(S0));
        const bool out = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(S1, R(A1), PSX_RM(A1));
        B.set(V0, 0);
        PSX_BRANCH_BEGIN(out)
        PSX_BRANCH_END(cpu, 0x8008417C, 0x80084000)
    }

    // The voice's tone into SndNoteContext; the tone record; the direction.
    PSX_BH_BLOCK(cpu, 0x80084000, 28);
    {
        Blk B(cpu, 0x80084000u, 28);
        const u32 v = R(S0);
        B.set(V0, v << 1, PSX_RM(S0));
        B.set(V0, R(V0) + v, PSX_RM(V0) | PSX_RM(S0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(T2, psx_lui(0x800B));
        B.set(T2, R(T2) + R(V0), PSX_RM(T2) | PSX_RM(V0));
        const u32 rec = kVoiceRecord + kVoiceRecordBytes * v;
        B.lhu(V1, rec + kRecToneBlock, T2);
        B.set(AT, psx_lui(0x800C), 0);
        B.sb(V1, kCtxToneBlock);
        B.sh(S0, kCtxVoice);
        B.lhu(V0, rec + kRecToneIndex, T2);
        B.op(0);
        B.sb(V0, kCtxToneIndex);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(T1, kCurToneTable);
        B.lbu(V1, kCtxToneBlock);
        B.lbu(V0, kCtxToneIndex);
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V1, R(V1) << 5, PSX_RM(V1));
        B.set(T1, R(T1) + R(V1), PSX_RM(T1) | PSX_RM(V1));
        B.set(A2, sext16(R(S1)), PSX_RM(S1));
        B.lhu(T3, rec + kRecNote, T2);
        const bool down = lt(R(A2), 0u);
        B.op(PSX_RM(A2));
        B.set(V1, kBendUnit);
        B.pad();
        PSX_BRANCH_BEGIN(down)
        PSX_BRANCH_END(cpu, 0x800840D4, 0x80084070)
    }

    // Upward: note N + x / 127, fine offset the remainder.
    PSX_BH_BLOCK(cpu, 0x80084070, 25);
    {
        Blk B(cpu, 0x80084070u, 25);
        B.lbu(V0, R(T1) + kToneBendUp, T1);
        B.op(0);
        B.mult(A2, V0);
        B.mflo(A2);
        B.div(A2, V1);
        B.op(0);  // trap on a zero divisor
        B.mflo(V0);
        B.set(A0, R(T3) + R(V0), PSX_RM(T3) | PSX_RM(V0));
        B.set(V0, R(V0) * kBendUnit, PSX_RM(V0));
        B.set(A1, R(A2) - R(V0), PSX_RM(A2) | PSX_RM(V0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80084130);

    // Downward: note N + x / 127 - 1, fine offset the quotient plus 127.
    PSX_BH_BLOCK(cpu, 0x800840D4, 23);
    {
        Blk B(cpu, 0x800840D4u, 23);
        B.lbu(V0, R(T1) + kToneBendDown, T1);
        B.op(0);
        B.mult(A2, V0);
        B.mflo(A2);
        B.div(A2, V1);
        B.op(0);  // trap on a zero divisor
        B.mflo(V0);
        B.set(A0, R(T3) + R(V0), PSX_RM(T3) | PSX_RM(V0));
        B.set(A0, R(A0) - 1u, PSX_RM(A0));
        B.set(A1, R(V0) + kBendUnit, PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80084130);

    PSX_BH_BLOCK(cpu, 0x80084130, 3);
    {
        Blk B(cpu, 0x80084130u, 3);
        B.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        B.op(PSX_RM(RA));
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
    }
    PSX_CALL(cpu, kFnPitchFine, 0x8008413C);

    // The pitch into the voice's shadow, the pitch flag.
    PSX_BH_BLOCK(cpu, 0x8008413C, 16);
    {
        Blk B(cpu, 0x8008413Cu, 16);
        const u32 v = R(S0);
        B.set(V1, v << 4, PSX_RM(S0));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.sh(V0, kVoiceShadow + 16u * v + 4u);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + v, PSX_RM(AT) | PSX_RM(S0));
        B.lbu(V0, kUpdateFlags + v);
        B.op(0);
        B.set(V0, R(V0) | kFlagPitch, PSX_RM(V0));
        B.sb(V0, kUpdateFlags + v);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8008417C);

    PSX_BH_BLOCK(cpu, 0x8008417C, 6);
    {
        Blk B(cpu, 0x8008417Cu, 6);
        B.restore(RA, 0x18);
        B.restore(S1, 0x14);
        B.restore(S0, 0x10);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// An empty routine: a return with an empty delay slot.
void func_80084194(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80084194);
    PSX_BH_BLOCK(cpu, 0x80084194, 2);
    {
        Blk B(cpu, 0x80084194u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// An empty routine: a return with an empty delay slot.
void func_8008419C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008419C);
    PSX_BH_BLOCK(cpu, 0x8008419C, 2);
    {
        Blk B(cpu, 0x8008419Cu, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}
