// The game's sound-voice unit "snd_voice", fragment "seq": the controls of
// one (sub)sequence. The request routines set and clear bits of the
// record's requestBits (each change a load, modify and store of the whole
// word); the sequencer's per-tick service calls the handlers here for the
// bits it finds. The stop routine acts at once and again on the next tick;
// the volume setters hand the volume to the voice layer's setter.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFnSetVolume = 0x80086098u, kFnRelease = 0x80086328u, kFnPlayStep = 0x8007D808u;
constexpr u32 kFnPlay = 0x80081380u, kFnResume = 0x800815B4u, kFnStop = 0x8008174Cu;
constexpr u32 kRecReadPointer = 0x04u, kRecDataStart = 0x08u, kRecLoopStart = 0x0Cu;
constexpr u32 kRecParser = 0x10u, kRecParserBytes = 7u, kRecPan = 0x17u, kRecParser2 = 0x27u, kRecParser2Bytes = 4u;
constexpr u32 kRecPlayState = 0x2Bu, kRecProgram = 0x2Cu, kRecLoopCount = 0x46u, kRecLoopsPlayed = 0x48u;
constexpr u32 kRecChannelVolume = 0x4Eu, kRecTickAdvance = 0x70u, kRecTickAdvanceOpen = 0x72u;
constexpr u32 kRecVolumeLeft = 0x74u, kRecVolumeRight = 0x76u, kRecCopiedLeft = 0x78u, kRecCopiedRight = 0x7Au;
constexpr u32 kRecFirstEvent = 0x7Cu, kRecElapsed = 0x80u, kRecHeaderTempo = 0x84u, kRecNextEvent = 0x88u;
constexpr u32 kRecTempo = 0x8Cu;
constexpr u32 kChannels = 16u, kPanCentre = 64u, kFullVolume = 127u;

// A register's low 16 bits sign-extended (sll, sra).
inline void sext_reg(Blk& B, u32 r) {
    B.set(r, B.r(r) << 16, PSX_RM(r));
    B.set(r, psx_sra(B.r(r), 16), PSX_RM(r));
}
// The access number (sub << 8) | seq into rd, through v1 (2 instructions).
inline void access_number(Blk& B, u32 rd, u32 seq, u32 sub) {
    B.set(V1, B.r(sub) << 8, PSX_RM(sub));
    B.set(rd, B.r(V1) | B.r(seq), PSX_RM(V1) | PSX_RM(seq));
}
// The 24-byte frame with ra at +0x10.
inline void frame_in(Blk& B) {
    B.set(SP, B.r(SP) - 24u, PSX_RM(SP));
    B.save(RA, 0x10);
}
// lw ra, addiu sp, jr ra, nop: returns ra.
inline u32 frame_out(Blk& B) {
    B.restore(RA, 0x10);
    B.set(SP, B.r(SP) + 24u, PSX_RM(SP));
    const u32 ret = B.r(RA);
    B.op(PSX_RM(RA));
    B.op(0);
    return ret;
}
// A leaf's return (jr ra and its slot).
inline u32 leaf_return(Blk& B) {
    const u32 ret = B.r(RA);
    B.op(PSX_RM(RA));
    B.op(0);
    return ret;
}
}  // namespace

// Pause handler (a0 seq, a1 sub): the voices released, playState 0, the
// pause request cleared. s0 seq, s1 sub, s2 the record.
void func_800811E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800811E8);

    PSX_BH_BLOCK(cpu, 0x800811E8, 25);
    {
        Blk B(cpu, 0x800811E8u, 25);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 0x10);
        B.save(S1, 0x14);
        B.save(S2, 0x18);
        B.save(RA, 0x1C);
        B.set(S0, R(A0), PSX_RM(A0));
        sext_reg(B, S0);
        B.set(S1, R(A1), PSX_RM(A1));
        sext_reg(B, S1);
        seq_record(B, S2, S0, S1);
        access_number(B, A0, S0, S1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRelease, 0x8008124C);

    PSX_BH_BLOCK(cpu, 0x8008124C, 15);
    {
        Blk B(cpu, 0x8008124Cu, 15);
        B.sb(ZR, R(S2) + kRecPlayState, S2);
        bits_update(B, S2, kSeqPause, 0);
        B.restore(RA, 0x1C);
        B.restore(S2, 0x18);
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

// Halt handler (no caller): playState 0, the halt request cleared.
void func_80081288(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081288);
    PSX_BH_BLOCK(cpu, 0x80081288, 25);
    {
        Blk B(cpu, 0x80081288u, 25);
        sext_reg(B, A0);
        sext_reg(B, A1);
        seq_record(B, A2, A0, A1);
        B.sb(ZR, R(A2) + kRecPlayState, A2);
        bits_update(B, A2, kSeqHalt, 0);
        B.pad_to(2);
        const u32 ret = leaf_return(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Play step: the sequencer's per-tick step of (seq, sub).
void func_800812EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800812EC);
    PSX_BH_BLOCK(cpu, 0x800812EC, 7);
    {
        Blk B(cpu, 0x800812ECu, 7);
        frame_in(B);
        sext_reg(B, A0);
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
    }
    PSX_CALL(cpu, kFnPlayStep, 0x80081308);
    PSX_BH_BLOCK(cpu, 0x80081308, 4);
    {
        Blk B(cpu, 0x80081308u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Resume handler: playState 1, the resume request cleared.
void func_80081318(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081318);
    PSX_BH_BLOCK(cpu, 0x80081318, 26);
    {
        Blk B(cpu, 0x80081318u, 26);
        sext_reg(B, A0);
        sext_reg(B, A1);
        seq_record(B, A2, A0, A1);
        B.set(V1, 1);
        B.sb(V1, R(A2) + kRecPlayState, A2);
        bits_update(B, A2, kSeqResume, 0);
        B.pad_to(2);
        const u32 ret = leaf_return(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Play request (a0 seq, a1 sub, a2 mode, a3 loop count). a2 = the record.
void func_80081380(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081380);

    PSX_BH_BLOCK(cpu, 0x80081380, 33);
    {
        Blk B(cpu, 0x80081380u, 33);
        frame_in(B);
        sext_reg(B, A0);
        sext_reg(B, A1);
        B.set(T0, R(A2) & 0xFFu, PSX_RM(A2));
        seq_record(B, A2, A0, A1);
        bits_update(B, A2, kSeqEnded, 0);
        bits_update(B, A2, kSeqStop, 0);
        B.sh(A3, R(A2) + kRecLoopCount, A2);
        B.set(V1, 1);
        const bool other = R(T0) != 1u;
        B.op(PSX_RM(T0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x8008144C, 0x80081404)
    }

    // Mode 1: playing from here, the sequence's own volume stored again.
    PSX_BH_BLOCK(cpu, 0x80081404, 16);
    {
        Blk B(cpu, 0x80081404u, 16);
        bits_update(B, A2, 0, kSeqPlaying);
        B.sh(ZR, R(A2) + kRecLoopsPlayed, A2);
        B.set(V0, 1);
        B.sb(V0, R(A2) + kRecPlayState, A2);
        access_number(B, A0, A0, A1);
        sext_reg(B, A0);
        B.lhu(A1, R(A2) + kRecVolumeLeft, A2);
        B.lhu(A2, R(A2) + kRecVolumeRight, A2);
        B.pad_to(2);
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80081444);

    PSX_BH_BLOCK(cpu, 0x80081444, 2);
    {
        Blk B(cpu, 0x80081444u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081470);

    PSX_BH_BLOCK(cpu, 0x8008144C, 2);
    {
        Blk B(cpu, 0x8008144Cu, 2);
        const bool other = R(T0) != 0;
        B.op(PSX_RM(T0));
        B.op(0);
        PSX_BRANCH_BEGIN(other)
        PSX_BRANCH_END(cpu, 0x80081470, 0x80081454)
    }

    // Mode 0: a pause request, nothing else.
    PSX_BH_BLOCK(cpu, 0x80081454, 7);
    {
        Blk B(cpu, 0x80081454u, 7);
        bits_update(B, A2, 0, kSeqPause);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081470);

    PSX_BH_BLOCK(cpu, 0x80081470, 4);
    {
        Blk B(cpu, 0x80081470u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Play request of sub-sequence 0 (a0 seq, a1 mode, a2 loop count).
void func_80081480(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081480);
    PSX_BH_BLOCK(cpu, 0x80081480, 10);
    {
        Blk B(cpu, 0x80081480u, 10);
        frame_in(B);
        sext_reg(B, A0);
        B.set(A3, R(A2), PSX_RM(A2));
        sext_reg(B, A3);
        B.set(A2, R(A1) & 0xFFu, PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.set(A1, 0);
    }
    PSX_CALL(cpu, kFnPlay, 0x800814A8);
    PSX_BH_BLOCK(cpu, 0x800814A8, 4);
    {
        Blk B(cpu, 0x800814A8u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Play request (a0 seq, a1 sub, a2 mode, a3 loop count).
void func_800814B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800814B8);
    PSX_BH_BLOCK(cpu, 0x800814B8, 10);
    {
        Blk B(cpu, 0x800814B8u, 10);
        frame_in(B);
        sext_reg(B, A1);
        B.set(A2, R(A2) & 0xFFu, PSX_RM(A2));
        sext_reg(B, A3);
        B.pad_to(2);
        B.op(PSX_RM(RA));
        B.op(0);
    }
    PSX_CALL(cpu, kFnPlay, 0x800814E0);
    PSX_BH_BLOCK(cpu, 0x800814E0, 4);
    {
        Blk B(cpu, 0x800814E0u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Replay request (a0 seq, a1 sub, a2 loop count): playing from dataStart.
void func_800814F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800814F0);

    PSX_BH_BLOCK(cpu, 0x800814F0, 45);
    {
        Blk B(cpu, 0x800814F0u, 45);
        frame_in(B);
        sext_reg(B, A0);
        sext_reg(B, A1);
        B.set(T0, R(A2), PSX_RM(A2));
        seq_record(B, A2, A0, A1);
        bits_update(B, A2, kSeqEnded, 0);
        bits_update(B, A2, kSeqStop, 0);
        bits_update(B, A2, 0, kSeqPlaying);
        B.sh(T0, R(A2) + kRecLoopCount, A2);
        B.sh(ZR, R(A2) + kRecLoopsPlayed, A2);
        B.lw(V0, R(A2) + kRecDataStart, A2);
        B.sw(V0, R(A2) + kRecReadPointer, A2);
        access_number(B, A0, A0, A1);
        sext_reg(B, A0);
        B.lhu(A1, R(A2) + kRecVolumeLeft, A2);
        B.lhu(A2, R(A2) + kRecVolumeRight, A2);
        B.pad_to(2);
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x800815A4);
    PSX_BH_BLOCK(cpu, 0x800815A4, 4);
    {
        Blk B(cpu, 0x800815A4u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Resume request (a0 seq, a1 sub): ignored while stopped, ended or halted.
void func_800815B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800815B4);

    PSX_BH_BLOCK(cpu, 0x800815B4, 21);
    {
        Blk B(cpu, 0x800815B4u, 21);
        sext_reg(B, A0);
        sext_reg(B, A1);
        seq_record(B, A2, A0, A1);
        B.lw(V1, R(A2) + kRequestBits, A2);
        B.op(0);
        B.set(V0, R(V1) & (kSeqEnded | kSeqStop), PSX_RM(V1));
        const bool stopped = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.set(V1, R(V1) & kSeqHalt, PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(stopped)
        PSX_BRANCH_END(cpu, 0x80081650, 0x80081608)
    }

    PSX_BH_BLOCK(cpu, 0x80081608, 2);
    {
        Blk B(cpu, 0x80081608u, 2);
        const bool halted = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.op(0);
        PSX_BRANCH_BEGIN(halted)
        PSX_BRANCH_END(cpu, 0x80081650, 0x80081610)
    }

    PSX_BH_BLOCK(cpu, 0x80081610, 16);
    {
        Blk B(cpu, 0x80081610u, 16);
        bits_update(B, A2, kSeqPause, 0);
        bits_update(B, A2, 0, kSeqResume);
        bits_update(B, A2, 0, kSeqPlaying);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081650);

    PSX_BH_BLOCK(cpu, 0x80081650, 2);
    {
        Blk B(cpu, 0x80081650u, 2);
        const u32 ret = leaf_return(B);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Resume of sub-sequence 0 (a0 seq).
void func_80081658(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081658);
    PSX_BH_BLOCK(cpu, 0x80081658, 6);
    {
        Blk B(cpu, 0x80081658u, 6);
        frame_in(B);
        sext_reg(B, A0);
        B.op(PSX_RM(RA));
        B.set(A1, 0);
    }
    PSX_CALL(cpu, kFnResume, 0x80081670);
    PSX_BH_BLOCK(cpu, 0x80081670, 4);
    {
        Blk B(cpu, 0x80081670u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Resume (a0 seq, a1 sub).
void func_80081680(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081680);
    PSX_BH_BLOCK(cpu, 0x80081680, 7);
    {
        Blk B(cpu, 0x80081680u, 7);
        frame_in(B);
        sext_reg(B, A1);
        B.op(PSX_RM(RA));
        B.op(0);
        B.pad();
    }
    PSX_CALL(cpu, kFnResume, 0x8008169C);
    PSX_BH_BLOCK(cpu, 0x8008169C, 4);
    {
        Blk B(cpu, 0x8008169Cu, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Volume by sequence and sub-sequence (a0 seq, a1 sub, a2 left, a3 right).
void func_800816AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800816AC);
    PSX_BH_BLOCK(cpu, 0x800816AC, 10);
    {
        Blk B(cpu, 0x800816ACu, 10);
        frame_in(B);
        access_number(B, A0, A0, A1);
        sext_reg(B, A0);
        B.set(A1, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.set(A2, R(A3) & 0xFFFFu, PSX_RM(A3));
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x800816D4);
    PSX_BH_BLOCK(cpu, 0x800816D4, 4);
    {
        Blk B(cpu, 0x800816D4u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Volume by access number (a0 access number, a1 left, a2 right).
void func_800816E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800816E4);
    PSX_BH_BLOCK(cpu, 0x800816E4, 8);
    {
        Blk B(cpu, 0x800816E4u, 8);
        frame_in(B);
        sext_reg(B, A0);
        B.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        B.set(A2, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80081704);
    PSX_BH_BLOCK(cpu, 0x80081704, 4);
    {
        Blk B(cpu, 0x80081704u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Volume by sequence and sub-sequence: the same instructions as
// func_800816AC.
void func_80081714(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081714);
    PSX_BH_BLOCK(cpu, 0x80081714, 10);
    {
        Blk B(cpu, 0x80081714u, 10);
        frame_in(B);
        access_number(B, A0, A0, A1);
        sext_reg(B, A0);
        B.set(A1, R(A2) & 0xFFFFu, PSX_RM(A2));
        B.set(A2, R(A3) & 0xFFFFu, PSX_RM(A3));
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x8008173C);
    PSX_BH_BLOCK(cpu, 0x8008173C, 4);
    {
        Blk B(cpu, 0x8008173Cu, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Stop routine (a0 seq, a1 sub): the bits, the voices released, the record
// rewound. s0 = the record.
void func_8008174C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008174C);

    PSX_BH_BLOCK(cpu, 0x8008174C, 46);
    {
        Blk B(cpu, 0x8008174Cu, 46);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 0x10);
        B.save(RA, 0x14);
        sext_reg(B, A0);
        sext_reg(B, A1);
        seq_record(B, S0, A0, A1);
        bits_update(B, S0, kSeqPlaying, 0);
        bits_update(B, S0, kSeqPause, 0);
        bits_update(B, S0, kSeqResume, 0);
        bits_update(B, S0, 0, kSeqStop);
        access_number(B, A0, A0, A1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRelease, 0x80081804);

    // The rewind: the source fields first, then the stores.
    PSX_BH_BLOCK(cpu, 0x80081804, 29);
    {
        Blk B(cpu, 0x80081804u, 29);
        const u32 rec = R(S0);
        B.lw(T0, rec + kRecFirstEvent, S0);
        B.lw(T1, rec + kRecHeaderTempo, S0);
        B.lhu(T2, rec + kRecTickAdvanceOpen, S0);
        B.lw(T3, rec + kRecDataStart, S0);
        B.sb(ZR, rec + kRecPlayState, S0);
        B.sw(ZR, rec + kRecElapsed, S0);
        for (u32 i = 0; i < kRecParserBytes; ++i) B.sb(ZR, rec + kRecParser + i, S0);
        for (u32 i = 0; i < kRecParser2Bytes; ++i) B.sb(ZR, rec + kRecParser2 + i, S0);
        B.sh(ZR, rec + kRecLoopsPlayed, S0);
        B.sw(T0, rec + kRecNextEvent, S0);
        B.sw(T1, rec + kRecTempo, S0);
        B.sh(T2, rec + kRecTickAdvance, S0);
        B.sw(T3, rec + kRecReadPointer, S0);
        B.sw(T3, rec + kRecLoopStart, S0);
        B.set(A0, 0);
        B.set(T4, kPanCentre);
        B.set(T5, kFullVolume);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081878);

    // Channel a0: program a0, pan 64, volume 127.
    PSX_BH_BLOCK(cpu, 0x80081878, 8);
    {
        Blk B(cpu, 0x80081878u, 8);
        const u32 rec = R(S0), c = R(A0);
        B.sb(A0, rec + kRecProgram + c, S0);
        B.sb(T4, rec + kRecPan + c, S0);
        B.sh(T5, rec + kRecChannelVolume + 2u * c, S0);
        B.set(A0, c + 1u, PSX_RM(A0));
        B.set(V0, psx_slt(R(A0), kChannels), PSX_RM(A0));
        const bool more = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80081878, 0x80081898)
    }

    PSX_BH_BLOCK(cpu, 0x80081898, 8);
    {
        Blk B(cpu, 0x80081898u, 8);
        B.sh(T5, R(S0) + kRecCopiedLeft, S0);
        B.sh(T5, R(S0) + kRecCopiedRight, S0);
        B.restore(RA, 0x14);
        B.restore(S0, 0x10);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Stop of sub-sequence 0 (a0 seq).
void func_800818B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800818B8);
    PSX_BH_BLOCK(cpu, 0x800818B8, 6);
    {
        Blk B(cpu, 0x800818B8u, 6);
        frame_in(B);
        sext_reg(B, A0);
        B.op(PSX_RM(RA));
        B.set(A1, 0);
    }
    PSX_CALL(cpu, kFnStop, 0x800818D0);
    PSX_BH_BLOCK(cpu, 0x800818D0, 4);
    {
        Blk B(cpu, 0x800818D0u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Stop (a0 seq, a1 sub).
void func_800818E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800818E0);
    PSX_BH_BLOCK(cpu, 0x800818E0, 7);
    {
        Blk B(cpu, 0x800818E0u, 7);
        frame_in(B);
        sext_reg(B, A1);
        B.op(PSX_RM(RA));
        B.op(0);
        B.pad();
    }
    PSX_CALL(cpu, kFnStop, 0x800818FC);
    PSX_BH_BLOCK(cpu, 0x800818FC, 4);
    {
        Blk B(cpu, 0x800818FCu, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}
