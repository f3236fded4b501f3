// The game's sound-voice unit "snd_voice", fragment "volume": the note
// volume routine (level from velocity and the bank, program and tone
// volumes, split by the sequence volume and three pan stages, mono, a
// square-law curve; pitch, volumes and key-on into the voice's register
// shadow) and the noise voice routine (linear levels, the noise clock, the
// key-on and noise mode for this voice alone). Each is one guest routine in
// two pieces: the first runs on into the second with a multiplication in
// flight, whose result words the second reads.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kOwnerDirect = 33u;    // a key-on outside sequences
constexpr u32 kPanCentre = 64u;
constexpr u32 kFull = 127u;
constexpr u32 kBankVolume = 0x18u;
constexpr u32 kSeqVolumeLeft = 0x74u, kSeqVolumeRight = 0x76u;
constexpr u32 kReverbBit = 0x04u;
constexpr u32 kFlagsNote = 0x07u, kFlagsNoise = 0x03u;
constexpr u32 kRecPitch = 0x04u, kRecState = 0x17u;
constexpr u32 kNoisePitch = 10u;
constexpr u32 kNoiseClockKeep = 0xC0FFu, kNoiseClockMask = 0x3Fu;
constexpr u32 kSignedBy16129 = 0x82061029u;  // signed reciprocal, shift 13

inline u32 record(u32 voice) { return kVoiceRecord + kVoiceRecordBytes * voice; }

// Register roles: t1 left, t2 right, t7 the reciprocal of 63, t6 that of
// 127, v1 the pan, t8/t9 the key bit's low and high words, a3 (note) or a0
// (noise) the voice.

// A pan stage's test: the pan byte into v1; true below 64.
inline bool pan_test(Blk& B, u32 field) {
    B.set(AT, psx_lui(0x800C), 0);
    B.lbu(V1, field);
    B.op(0);
    B.set(V0, psx_slt(B.r(V1), kPanCentre), PSX_RM(V1));
    B.op(PSX_RM(V0));
    B.op(0);
    return B.r(V0) != 0;
}
// Right = right * p / 63 (8 instructions).
inline void pan_right(Blk& B) {
    B.multu(T2, V1);
    B.mflo(T2);
    udiv_by(B, T2, T2, T7, T3, kBy63);
}
// Left = left * (127 - p) / 63 (10 instructions).
inline void pan_left(Blk& B) {
    B.set(T3, kFull);
    B.set(T3, B.r(T3) - B.r(V1), PSX_RM(T3) | PSX_RM(V1));
    B.multu(T1, T3);
    B.mflo(T1);
    udiv_by(B, T1, T1, T7, T3, kBy63);
}

// The reverb bit of the voice: set (or cleared) in both words.
inline void reverb_words(Blk& B, bool set) {
    B.set(AT, psx_lui(0x800B), 0);
    B.lhu(V0, kReverbLo);
    B.op(0);
    B.set(V0, set ? (B.r(V0) | B.r(T8)) : (B.r(V0) & ~B.r(T8)), PSX_RM(V0) | PSX_RM(T8));
    B.sh(V0, kReverbLo);
    B.lhu(V0, kReverbHi);
    B.op(0);
    B.set(V0, set ? (B.r(V0) | B.r(T9)) : (B.r(V0) & ~B.r(T9)), PSX_RM(V0) | PSX_RM(T9));
    B.sh(V0, kReverbHi);
}

// The sequence record of SndNoteContext's owner: seq = low byte, sub =
// high byte (t4 = its record offset); v0 = the record's address, t3/t5
// its volumes (6 instructions).
inline void sequence_volumes(Blk& B) {
    B.set(AT, psx_lui(0x800C), 0);
    B.set(AT, B.r(AT) + B.r(V0), PSX_RM(AT) | PSX_RM(V0));
    B.lw(V0, kSequenceTable + B.r(V0));
    B.set(V0, B.r(V0) + B.r(T4), PSX_RM(V0) | PSX_RM(T4));
    B.lhu(T3, B.r(V0) + kSeqVolumeLeft, V0);
    B.lhu(T5, B.r(V0) + kSeqVolumeRight, V0);
}
}  // namespace

// Note volume, first piece (a1 = pitch): the bank level of the velocity,
// the program and tone volumes, the division by 16129 issued.
void func_800830A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800830A0);

    PSX_BH_BLOCK(cpu, 0x800830A0, 30);
    {
        Blk B(cpu, 0x800830A0u, 30);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(V0, kCurBankHeader);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(A3, kCtxVelocity);
        B.lbu(V1, R(V0) + kBankVolume, V0);
        B.op(0);
        B.set(V0, R(V1) << 14, PSX_RM(V1));
        B.set(V0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.mult(A3, V0);
        B.mflo(A2);
        B.set(T0, kSignedBy16129 & 0xFFFF0000u);
        B.set(T0, kSignedBy16129, PSX_RM(T0));
        B.mult(A2, T0);
        B.mfhi(T0);
        B.set(T0, R(T0) + R(A2), PSX_RM(T0) | PSX_RM(A2));
        B.set(T0, psx_sra(R(T0), 13), PSX_RM(T0));
        B.set(V0, psx_sra(R(A2), 31), PSX_RM(A2));
        B.set(T0, R(T0) - R(V0), PSX_RM(T0) | PSX_RM(V0));
        B.lbu(V0, kCtxProgramVolume);
        B.op(0);
        B.mult(T0, V0);
        B.mflo(T0);
        B.lbu(V0, kCtxToneVolume);
        B.op(0);
        B.mult(T0, V0);
        B.mflo(A2);
        B.set(T0, kBy16129.magic & 0xFFFF0000u);
        B.set(T0, kBy16129.magic, PSX_RM(T0));
        B.multu(A2, T0);
        B.set(T7, kBy63.magic & 0xFFFF0000u);
    }
    PSX_FALL_THROUGH(cpu, func_80083118);

    PSX_FN_END();
}

// Note volume, second piece.
void func_80083118(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083118);

    // The level; the owner decoded; a key-on outside sequences keeps it.
    PSX_BH_BLOCK(cpu, 0x80083118, 33);
    {
        Blk B(cpu, 0x80083118u, 33);
        udiv_finish(B, T0, A2, T0, kBy16129);
        B.set(SP, R(SP) - 16u, PSX_RM(SP));
        B.set(AT, psx_lui(0x800C), 0);
        B.lh(A3, kCtxVoice);
        B.set(T7, kBy63.magic, PSX_RM(T7));
        B.set(T6, kBy127.magic & 0xFFFF0000u);
        B.set(T6, kBy127.magic, PSX_RM(T6));
        B.lhu(V1, kCtxOwner);
        B.op(0);
        B.set(V0, R(V1) & 0xFFu, PSX_RM(V1));
        B.set(V0, R(V0) << 2, PSX_RM(V0));
        B.set(T4, (R(V1) >> 8) & 0xFFu, PSX_RM(V1));
        B.set(T4, R(T4) * kSequenceRecordBytes, PSX_RM(T4));
        B.set(T5, R(V1) << 16, PSX_RM(V1));
        B.set(T5, psx_sra(R(T5), 16), PSX_RM(T5));
        B.set(T3, kOwnerDirect);
        B.set(T1, R(T0), PSX_RM(T0));
        const bool direct = R(T5) == R(T3);
        B.op(PSX_RM(T5) | PSX_RM(T3));
        B.set(T2, R(T0), PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(direct)
        PSX_BRANCH_END(cpu, 0x800831F4, 0x8008319C)
    }

    // The sequence's volumes.
    PSX_BH_BLOCK(cpu, 0x8008319C, 22);
    {
        Blk B(cpu, 0x8008319Cu, 22);
        sequence_volumes(B);
        B.multu(T0, T3);
        B.mflo(T1);
        udiv_by(B, T1, T1, T6, T3, kBy127);
        B.multu(T0, T5);
        B.mflo(T2);
        udiv_by(B, T2, T2, T6, T3, kBy127);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800831F4);

    PSX_BH_BLOCK(cpu, 0x800831F4, 6);
    {
        Blk B(cpu, 0x800831F4u, 6);
        const bool low = pan_test(B, kCtxTonePan);
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x80083234, 0x8008320C)
    }
    PSX_BH_BLOCK(cpu, 0x8008320C, 10);
    {
        Blk B(cpu, 0x8008320Cu, 10);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083268);
    PSX_BH_BLOCK(cpu, 0x80083234, 13);
    {
        Blk B(cpu, 0x80083234u, 13);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083268);

    PSX_BH_BLOCK(cpu, 0x80083268, 6);
    {
        Blk B(cpu, 0x80083268u, 6);
        const bool low = pan_test(B, kCtxProgramPan);
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x800832A8, 0x80083280)
    }
    PSX_BH_BLOCK(cpu, 0x80083280, 10);
    {
        Blk B(cpu, 0x80083280u, 10);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800832D8);
    PSX_BH_BLOCK(cpu, 0x800832A8, 12);
    {
        Blk B(cpu, 0x800832A8u, 12);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800832D8);

    PSX_BH_BLOCK(cpu, 0x800832D8, 6);
    {
        Blk B(cpu, 0x800832D8u, 6);
        const bool low = pan_test(B, kCtxKeyPan);
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x80083318, 0x800832F0)
    }
    PSX_BH_BLOCK(cpu, 0x800832F0, 10);
    {
        Blk B(cpu, 0x800832F0u, 10);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083348);
    PSX_BH_BLOCK(cpu, 0x80083318, 12);
    {
        Blk B(cpu, 0x80083318u, 12);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083348);

    // Mono: the smaller side takes the larger; left squared in the slot.
    PSX_BH_BLOCK(cpu, 0x80083348, 5);
    {
        Blk B(cpu, 0x80083348u, 5);
        B.set(AT, psx_lui(0x800B), 0);
        B.lh(V0, kMonoFlag);
        B.set(V1, 1);
        const bool stereo = R(V0) != R(V1);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.multu(T1, T1);
        PSX_BRANCH_BEGIN(stereo)
        PSX_BRANCH_END(cpu, 0x80083378, 0x8008335C)
    }
    PSX_BH_BLOCK(cpu, 0x8008335C, 3);
    {
        Blk B(cpu, 0x8008335Cu, 3);
        B.set(V0, R(T1) < R(T2) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T2));
        const bool left_larger = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(left_larger)
        PSX_BRANCH_END(cpu, 0x80083370, 0x80083368)
    }
    PSX_BH_BLOCK(cpu, 0x80083368, 2);
    {
        Blk B(cpu, 0x80083368u, 2);
        B.op(0);
        B.set(T1, R(T2), PSX_RM(T2));
    }
    PSX_GOTO(cpu, 0x80083374);
    PSX_BH_BLOCK(cpu, 0x80083370, 1);
    {
        Blk B(cpu, 0x80083370u, 1);
        B.set(T2, R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80083374);
    PSX_BH_BLOCK(cpu, 0x80083374, 1);
    {
        Blk B(cpu, 0x80083374u, 1);
        B.multu(T1, T1);
    }
    PSX_RUN_ON(cpu, 0x80083378);

    // The curve, the stores, the key-bit test.
    PSX_BH_BLOCK(cpu, 0x80083378, 69);
    {
        Blk B(cpu, 0x80083378u, 69);
        B.mflo(T1);
        B.set(T3, kBy16383.magic & 0xFFFF0000u);
        B.set(T3, kBy16383.magic, PSX_RM(T3));
        udiv_by(B, T1, T1, T3, T4, kBy16383);
        B.multu(T2, T2);
        B.mflo(T2);
        udiv_by(B, T2, T2, T3, T4, kBy16383);
        const u32 v = R(A3);
        B.set(V0, v << 4, PSX_RM(A3));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sh(A1, kVoiceShadow + 16u * v + 4u);
        B.sh(T1, kVoiceShadow + 16u * v);
        B.sh(T2, kVoiceShadow + 16u * v + 2u);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + v, PSX_RM(AT) | PSX_RM(A3));
        B.lbu(V0, kUpdateFlags + v);
        B.op(0);
        B.set(V0, R(V0) | kFlagsNote, PSX_RM(V0));
        B.sb(V0, kUpdateFlags + v);
        B.set(V0, v << 1, PSX_RM(A3));
        B.set(V0, R(V0) + v, PSX_RM(V0) | PSX_RM(A3));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.sh(A1, record(v) + kRecPitch);
        B.set(V0, 1);
        B.sb(V0, record(v) + kRecState);
        B.set(T8, 1);
        B.set(V0, psx_slt(v, 16u), PSX_RM(A3));
        const bool high = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.op(0);
        B.pad();
        PSX_BRANCH_BEGIN(high)
        PSX_BRANCH_END(cpu, 0x80083498, 0x8008348C)
    }
    PSX_BH_BLOCK(cpu, 0x8008348C, 3);
    {
        Blk B(cpu, 0x8008348Cu, 3);
        B.set(T8, psx_sll(R(T8), R(A3)), PSX_RM(T8) | PSX_RM(A3));
        B.op(0);
        B.set(T9, 0);
    }
    PSX_GOTO(cpu, 0x800834A4);
    PSX_BH_BLOCK(cpu, 0x80083498, 3);
    {
        Blk B(cpu, 0x80083498u, 3);
        B.set(V0, R(A3) - 16u, PSX_RM(A3));
        B.set(T9, psx_sll(R(T8), R(V0)), PSX_RM(T8) | PSX_RM(V0));
        B.set(T8, 0);
    }
    PSX_RUN_ON(cpu, 0x800834A4);

    PSX_BH_BLOCK(cpu, 0x800834A4, 6);
    {
        Blk B(cpu, 0x800834A4u, 6);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V0, kCtxToneMode);
        B.op(0);
        B.set(V0, R(V0) & kReverbBit, PSX_RM(V0));
        const bool dry = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(dry)
        PSX_BRANCH_END(cpu, 0x800834EC, 0x800834BC)
    }
    PSX_BH_BLOCK(cpu, 0x800834BC, 12);
    {
        Blk B(cpu, 0x800834BCu, 12);
        reverb_words(B, true);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8008351C);
    PSX_BH_BLOCK(cpu, 0x800834EC, 12);
    {
        Blk B(cpu, 0x800834ECu, 12);
        reverb_words(B, false);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8008351C);

    PSX_BH_BLOCK(cpu, 0x8008351C, 25);
    {
        Blk B(cpu, 0x8008351Cu, 25);
        key_masks(B);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 16u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Noise voice, first piece (a0 = voice): the sequence's volumes through
// the owner's table word (no test for 33), scaled by the program and tone
// volumes; the last division issued.
void func_800837B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800837B4);

    PSX_BH_BLOCK(cpu, 0x800837B4, 53);
    {
        Blk B(cpu, 0x800837B4u, 53);
        B.set(A0, R(A0) & 0xFFu, PSX_RM(A0));
        B.set(AT, psx_lui(0x800C), 0);
        B.lhu(V1, kCtxOwner);
        B.op(0);
        B.set(V0, R(V1) & 0xFFu, PSX_RM(V1));
        B.set(V0, R(V0) << 2, PSX_RM(V0));
        B.set(T4, R(V1) >> 8, PSX_RM(V1));
        B.set(T4, R(T4) * kSequenceRecordBytes, PSX_RM(T4));
        sequence_volumes(B);
        B.set(T6, kBy127.magic & 0xFFFF0000u);
        B.set(T6, kBy127.magic, PSX_RM(T6));
        // left
        B.set(T0, R(T3) << 7, PSX_RM(T3));
        B.set(T0, R(T0) + R(T3), PSX_RM(T0) | PSX_RM(T3));
        B.lbu(V1, kCtxProgramVolume);
        B.op(0);
        B.mult(T0, V1);
        B.mflo(T0);
        udiv_by(B, T0, T0, T6, T1, kBy127);
        B.lbu(V1, kCtxToneVolume);
        B.mult(T0, V1);
        B.mflo(T0);
        udiv_by(B, T1, T0, T6, T1, kBy127);
        // right
        B.set(T0, R(T5) << 7, PSX_RM(T5));
        B.set(T0, R(T0) + R(T5), PSX_RM(T0) | PSX_RM(T5));
        B.lbu(V1, kCtxProgramVolume);
        B.mult(T0, V1);
        B.mflo(T0);
        udiv_by(B, T0, T0, T6, T2, kBy127);
        B.lbu(V1, kCtxToneVolume);
        B.mult(T0, V1);
        B.mflo(T0);
        B.multu(T0, T6);
        B.pad();
    }
    PSX_FALL_THROUGH(cpu, func_80083888);

    PSX_FN_END();
}

// Noise voice, second piece.
void func_80083888(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083888);

    PSX_BH_BLOCK(cpu, 0x80083888, 17);
    {
        Blk B(cpu, 0x80083888u, 17);
        udiv_finish(B, T2, T0, T3, kBy127);
        B.set(SP, R(SP) - 8u, PSX_RM(SP));
        B.set(T7, kBy63.magic & 0xFFFF0000u);
        B.set(T7, kBy63.magic, PSX_RM(T7));
        const bool low = pan_test(B, kCtxTonePan);
        B.pad();
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x800838FC, 0x800838CC)
    }
    PSX_BH_BLOCK(cpu, 0x800838CC, 12);
    {
        Blk B(cpu, 0x800838CCu, 12);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083930);
    PSX_BH_BLOCK(cpu, 0x800838FC, 13);
    {
        Blk B(cpu, 0x800838FCu, 13);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083930);

    PSX_BH_BLOCK(cpu, 0x80083930, 6);
    {
        Blk B(cpu, 0x80083930u, 6);
        const bool low = pan_test(B, kCtxProgramPan);
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x80083970, 0x80083948)
    }
    PSX_BH_BLOCK(cpu, 0x80083948, 10);
    {
        Blk B(cpu, 0x80083948u, 10);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800839A0);
    PSX_BH_BLOCK(cpu, 0x80083970, 12);
    {
        Blk B(cpu, 0x80083970u, 12);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800839A0);

    PSX_BH_BLOCK(cpu, 0x800839A0, 6);
    {
        Blk B(cpu, 0x800839A0u, 6);
        const bool low = pan_test(B, kCtxKeyPan);
        PSX_BRANCH_BEGIN(!low)
        PSX_BRANCH_END(cpu, 0x800839E0, 0x800839B8)
    }
    PSX_BH_BLOCK(cpu, 0x800839B8, 10);
    {
        Blk B(cpu, 0x800839B8u, 10);
        pan_right(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083A10);
    PSX_BH_BLOCK(cpu, 0x800839E0, 12);
    {
        Blk B(cpu, 0x800839E0u, 12);
        pan_left(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083A10);

    // Mono: the smaller side takes the larger (compared in the slot).
    PSX_BH_BLOCK(cpu, 0x80083A10, 5);
    {
        Blk B(cpu, 0x80083A10u, 5);
        B.set(AT, psx_lui(0x800B), 0);
        B.lh(V0, kMonoFlag);
        B.set(V1, 1);
        const bool stereo = R(V0) != R(V1);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(T1) < R(T2) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T2));
        PSX_BRANCH_BEGIN(stereo)
        PSX_BRANCH_END(cpu, 0x80083A38, 0x80083A24)
    }
    PSX_BH_BLOCK(cpu, 0x80083A24, 2);
    {
        Blk B(cpu, 0x80083A24u, 2);
        const bool left_larger = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(left_larger)
        PSX_BRANCH_END(cpu, 0x80083A34, 0x80083A2C)
    }
    PSX_BH_BLOCK(cpu, 0x80083A2C, 2);
    {
        Blk B(cpu, 0x80083A2Cu, 2);
        B.op(0);
        B.set(T1, R(T2), PSX_RM(T2));
    }
    PSX_GOTO(cpu, 0x80083A38);
    PSX_BH_BLOCK(cpu, 0x80083A34, 1);
    {
        Blk B(cpu, 0x80083A34u, 1);
        B.set(T2, R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80083A38);

    // The noise clock from the note's distance to the centre note; the
    // volumes and their flags; the key-bit test.
    PSX_BH_BLOCK(cpu, 0x80083A38, 34);
    {
        Blk B(cpu, 0x80083A38u, 34);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(V0, kSpuRegBase);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V1, kCtxNote);
        B.lbu(T3, kCtxCentreNote);
        B.lhu(T4, R(V0) + kRegControl, V0);
        B.set(V1, R(V1) - R(T3), PSX_RM(V1) | PSX_RM(T3));
        B.set(V1, R(V1) & kNoiseClockMask, PSX_RM(V1));
        B.set(V1, R(V1) << 8, PSX_RM(V1));
        B.set(T4, R(T4) & kNoiseClockKeep, PSX_RM(T4));
        B.set(T4, R(T4) | R(V1), PSX_RM(T4) | PSX_RM(V1));
        B.sh(T4, R(V0) + kRegControl, V0);
        const u32 v = R(A0);
        B.set(T3, v << 4, PSX_RM(A0));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(T3), PSX_RM(AT) | PSX_RM(T3));
        B.sh(T2, kVoiceShadow + 16u * v + 2u);
        B.sh(T1, kVoiceShadow + 16u * v);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + v, PSX_RM(AT) | PSX_RM(A0));
        B.lbu(V1, kUpdateFlags + v);
        B.op(0);
        B.set(V1, R(V1) | kFlagsNoise, PSX_RM(V1));
        B.sb(V1, kUpdateFlags + v);
        B.set(T8, 1);
        B.set(V1, v < 16u ? 1u : 0u, PSX_RM(A0));
        const bool high = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(high)
        PSX_BRANCH_END(cpu, 0x80083ACC, 0x80083AC0)
    }
    PSX_BH_BLOCK(cpu, 0x80083AC0, 3);
    {
        Blk B(cpu, 0x80083AC0u, 3);
        B.set(T8, psx_sll(R(T8), R(A0)), PSX_RM(T8) | PSX_RM(A0));
        B.op(0);
        B.set(T9, 0);
    }
    PSX_GOTO(cpu, 0x80083AD8);
    PSX_BH_BLOCK(cpu, 0x80083ACC, 3);
    {
        Blk B(cpu, 0x80083ACCu, 3);
        B.set(V1, R(A0) - 16u, PSX_RM(A0));
        B.set(T9, psx_sll(R(T8), R(V1)), PSX_RM(T8) | PSX_RM(V1));
        B.set(T8, 0);
    }
    PSX_RUN_ON(cpu, 0x80083AD8);

    // Pitch word 10; every voice's state keeps only its bit 0.
    PSX_BH_BLOCK(cpu, 0x80083AD8, 13);
    {
        Blk B(cpu, 0x80083AD8u, 13);
        const u32 v = R(A0);
        B.set(V1, v << 1, PSX_RM(A0));
        B.set(V1, R(V1) + v, PSX_RM(V1) | PSX_RM(A0));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.set(V1, kNoisePitch);
        B.sh(V1, record(v) + kRecPitch);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(T4, kVoiceCount);
        B.op(0);
        const bool none = R(T4) == 0;
        B.op(PSX_RM(T4));
        B.pad_to(1);
        B.set(T3, 0);
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80083B68, 0x80083B0C)
    }
    PSX_BH_BLOCK(cpu, 0x80083B0C, 1);
    {
        Blk B(cpu, 0x80083B0Cu, 1);
        B.set(T3, 0);
    }
    PSX_RUN_ON(cpu, 0x80083B10);
    PSX_BH_BLOCK(cpu, 0x80083B10, 22);
    {
        Blk B(cpu, 0x80083B10u, 22);
        const u32 i = sext16(R(T3));
        B.set(V1, i << 1, PSX_RM(T3));
        B.set(V1, R(V1) + i, PSX_RM(V1) | PSX_RM(T3));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.lbu(V1, record(i) + kRecState);
        B.op(0);
        B.set(V1, R(V1) & 1u, PSX_RM(V1));
        B.sb(V1, record(i) + kRecState);
        B.set(T3, R(T3) + 1u, PSX_RM(T3));
        B.set(V1, R(T3) << 16, PSX_RM(T3));
        B.set(V1, psx_sra(R(V1), 16), PSX_RM(V1));
        B.set(V1, psx_slt(R(V1), R(T4)), PSX_RM(V1) | PSX_RM(T4));
        const bool more = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80083B10, 0x80083B68)
    }

    // The voice becomes the noise voice; key masks; the reverb test.
    PSX_BH_BLOCK(cpu, 0x80083B68, 36);
    {
        Blk B(cpu, 0x80083B68u, 36);
        const u32 v = R(A0);
        B.set(V1, v << 1, PSX_RM(A0));
        B.set(V1, R(V1) + v, PSX_RM(V1) | PSX_RM(A0));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.set(V1, 2);
        B.sb(V1, record(v) + kRecState);
        key_masks(B);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V1, kCtxToneMode);
        B.op(0);
        B.set(V1, R(V1) & kReverbBit, PSX_RM(V1));
        const bool dry = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(dry)
        PSX_BRANCH_END(cpu, 0x80083C28, 0x80083BF8)
    }
    PSX_BH_BLOCK(cpu, 0x80083BF8, 12);
    {
        Blk B(cpu, 0x80083BF8u, 12);
        reverb_words(B, true);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083C58);
    PSX_BH_BLOCK(cpu, 0x80083C28, 12);
    {
        Blk B(cpu, 0x80083C28u, 12);
        reverb_words(B, false);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083C58);

    // Noise mode for this voice alone.
    PSX_BH_BLOCK(cpu, 0x80083C58, 8);
    {
        Blk B(cpu, 0x80083C58u, 8);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(V0, kSpuRegBase);
        B.op(0);
        B.sh(T8, R(V0) + kRegNoiseLo, V0);
        B.sh(T9, R(V0) + kRegNoiseHi, V0);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 8u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
