// The control-change dispatcher (its table jump and the shared body of its
// fourteen labels) and the controller handlers: tone attributes, the
// channel reset, the parameter-number bytes, the loop mark and the
// tone-attribute parameter with the mark callback.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame24 = 24u, kFrame32 = 32u, kFrame56 = 56u, kFrame112 = 112u;
constexpr u32 kControllers = 122u;
constexpr u32 kVolumeMax = 127u, kPanCentre = 64u;
constexpr u32 kModeSplit = 64u;
constexpr u32 kMarkLoopStart = 20u, kMarkLoopEnd = 30u, kMarkCallback = 40u;
constexpr u32 kEndlessLoop = 127u;
constexpr u32 kToneModeByte = 1u, kToneByte8 = 8u, kToneByte11 = 11u;
// The tone-attribute handlers' frame: program buffer, tone record, saves.
constexpr u32 kBuffer = 0x10u, kToneRecord = 0x20u;
}  // namespace

// The dispatcher's frame: s0..s5 and ra.
#define CTL_SAVES {{S0, 24}, {S1, 28}, {S2, 32}, {S3, 36}, {S4, 40}, {S5, 44}, {RA, 48}}

// ---------------------------------------------------------------------------
// Control-change dispatcher: a2 = controller number. s4 = record,
// s0 = channel, s2 = value byte, s1 = sub-sequence, s5 = sequence.
// ---------------------------------------------------------------------------

void func_8007DD60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007DD60);
    PSX_BH_BLOCK(cpu, 0x8007DD60, 34);
    {
        Blk b(cpu, 0x8007DD60);
        b.push(kFrame56, CTL_SAVES);
        b.set(S5, R(A0), PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
        b.sext16(T0, S5);
        b.sext16(T1, S1);
        b.record(S4, T0, T1);
        b.lbu(S0, R(S4) + kChannel, S4);
        b.lw(V1, R(S4) + kReadPtr, S4);
        b.lbu(S2, R(V1), V1);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.sw(V1, R(S4) + kReadPtr, S4);
        b.set(V0, R(A2) & 0xFFu, PSX_RM(A2));
        b.set(AT, psx_sltu(R(V0), kControllers), PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    {
        const int none = R(AT) == 0;
        psx_cyc_step(cpu, 0);
        if (none) PSX_LEAVE(cpu, 0x8007E0B8u);
        PSX_GOTO(cpu, 0x8007DDE8);
    }

    // The game's table names the label.
    PSX_BH_BLOCK(cpu, 0x8007DDE8, 8);
    {
        Blk b(cpu, 0x8007DDE8);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kControllerTable) + R(V0), PSX_RM(V0));
        b.lw(V0, kControllerTable + R(V0), AT);
        b.op(0);
        b.op(PSX_RM(V0));
    }
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0/a1 = the sequence and sub-sequence as signed halfwords.
static inline void ctl_args(Blk& b) {
    b.sext16(A0, S5);
    b.sext16(A1, S1);
}
// a0 = the owner id, a1 = bank_id, a2 = the channel's program.
static inline void ctl_owner_bank_program(Blk& b) {
    b.sext16(T0, S5);
    b.sext16(T1, S1);
    b.set(A0, (b.r(T1) << 8) | b.r(T0), PSX_RM(T0) | PSX_RM(T1));
    b.lh(A1, b.r(S4) + kBankId, S4);
    b.set(V1, b.r(S4) + b.r(S0), PSX_RM(S4) | PSX_RM(S0));
    b.lbu(A2, b.r(V1) + kProgram, V1);
}

// A handler label: the handler with (sequence, sub-sequence, value).
#define CTL_HANDLER(addr, handler, ret)         \
    {                                           \
        Blk b(cpu, addr);                       \
        ctl_args(b);                            \
        b.set(A2, R(S2), PSX_RM(S2));           \
    }                                           \
    PSX_CALL(cpu, handler, ret)

void psx_alias_body_8007DD60(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8007DD60, entry);

    // Bank.
    PSX_BH_BLOCK(cpu, 0x8007DE08, 3);
    {
        Blk b(cpu, 0x8007DE08);
        b.sh(S2, R(S4) + kBankId, S4);
    }
    PSX_GOTO(cpu, 0x8007E0B8);

    // Data entry.
    PSX_BH_BLOCK(cpu, 0x8007DE20, 6);
    CTL_HANDLER(0x8007DE20, kDataEntry, 0x8007DE38);
    PSX_BH_BLOCK(cpu, 0x8007DE38, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    // Channel volume: stored, then re-applied with the last velocity.
    PSX_BH_BLOCK(cpu, 0x8007DE40, 30);
    {
        Blk b(cpu, 0x8007DE40);
        b.set(V1, R(S4) + (R(S0) << 1), PSX_RM(S4) | PSX_RM(S0));
        b.sh(S2, R(V1) + kVolume, V1);
        b.lh(V0, R(S4) + kLastVelocity, S4);
        b.set(A3, div127(psx_mult(R(S2), R(V0)).lo), PSX_RM(S2) | PSX_RM(V0));
        ctl_owner_bank_program(b);
        b.lbu(V0, R(V1) + kPan, V1);
        b.sw(V0, R(SP) + 16u, SP);
    }
    PSX_CALL(cpu, kVoiceVolume, 0x8007DEB0);
    PSX_BH_BLOCK(cpu, 0x8007DEB0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);

    // Channel pan: stored, then the volume re-applied with it.
    PSX_BH_BLOCK(cpu, 0x8007DEBC, 30);
    {
        Blk b(cpu, 0x8007DEBC);
        b.set(V1, R(S4) + R(S0), PSX_RM(S4) | PSX_RM(S0));
        b.sb(S2, R(V1) + kPan, V1);
        b.set(V1, R(S4) + (R(S0) << 1), PSX_RM(S4) | PSX_RM(S0));
        b.lh(V0, R(V1) + kVolume, V1);
        b.lh(T2, R(S4) + kLastVelocity, S4);
        b.set(A3, div127(psx_mult(R(V0), R(T2)).lo), PSX_RM(V0) | PSX_RM(T2));
        ctl_owner_bank_program(b);
        b.lbu(V0, R(V1) + kPan, V1);
        b.sw(V0, R(SP) + 16u, SP);
    }
    PSX_CALL(cpu, kVoiceVolume, 0x8007DF2C);
    PSX_BH_BLOCK(cpu, 0x8007DF2C, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);

    // Volume scaled by the program's volume byte.
    PSX_BH_BLOCK(cpu, 0x8007DF38, 8);
    {
        Blk b(cpu, 0x8007DF38);
        b.lh(A0, R(S4) + kBankId, S4);
        b.set(V1, R(S4) + R(S0), PSX_RM(S4) | PSX_RM(S0));
        b.lbu(A1, R(V1) + kProgram, V1);
    }
    PSX_CALL(cpu, kProgramByte, 0x8007DF4C);
    PSX_BH_BLOCK(cpu, 0x8007DF4C, 30);
    {
        Blk b(cpu, 0x8007DF4C);
        b.sext16(V0, V0);
        b.set(A3, div127(psx_mult(R(S2), R(V0)).lo), PSX_RM(S2) | PSX_RM(V0));
        b.set(V1, R(S4) + (R(S0) << 1), PSX_RM(S4) | PSX_RM(S0));
        b.sh(A3, R(V1) + kVolume, V1);
        ctl_owner_bank_program(b);
        b.lbu(V0, R(V1) + kPan, V1);
        b.sw(V0, R(SP) + 16u, SP);
    }
    PSX_CALL(cpu, kVoiceVolume, 0x8007DFB0);
    PSX_BH_BLOCK(cpu, 0x8007DFB0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);

    // Controller mode: 0 below 64, 2 from 64 on.
    PSX_BH_BLOCK(cpu, 0x8007DFBC, 3);
    {
        Blk b(cpu, 0x8007DFBC);
        b.set(V0, psx_slt(R(S2), kModeSplit), PSX_RM(S2));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007DFD8, 0x8007DFC8)
    PSX_BH_BLOCK(cpu, 0x8007DFC8, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kCtlMode0, 0x8007DFD0);
    PSX_BH_BLOCK(cpu, 0x8007DFD0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);
    PSX_BH_BLOCK(cpu, 0x8007DFD8, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kCtlMode2, 0x8007DFE0);
    PSX_BH_BLOCK(cpu, 0x8007DFE0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);

    // Tone mode.
    PSX_BH_BLOCK(cpu, 0x8007DFE8, 6);
    CTL_HANDLER(0x8007DFE8, kToneMode, 0x8007E000);
    PSX_BH_BLOCK(cpu, 0x8007E000, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    // Reverb depth, both sides.
    PSX_BH_BLOCK(cpu, 0x8007E008, 3);
    {
        Blk b(cpu, 0x8007E008);
        b.set(A0, R(S2), PSX_RM(S2));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kReverbDepth, 0x8007E014);
    PSX_BH_BLOCK(cpu, 0x8007E014, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0BC);

    PSX_BH_BLOCK(cpu, 0x8007E01C, 6);
    CTL_HANDLER(0x8007E01C, kAttrParamHandler, 0x8007E034);
    PSX_BH_BLOCK(cpu, 0x8007E034, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    PSX_BH_BLOCK(cpu, 0x8007E03C, 6);
    CTL_HANDLER(0x8007E03C, kLoopMarkHandler, 0x8007E054);
    PSX_BH_BLOCK(cpu, 0x8007E054, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    PSX_BH_BLOCK(cpu, 0x8007E05C, 6);
    CTL_HANDLER(0x8007E05C, kNrpnHighHandler, 0x8007E074);
    PSX_BH_BLOCK(cpu, 0x8007E074, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    PSX_BH_BLOCK(cpu, 0x8007E07C, 6);
    CTL_HANDLER(0x8007E07C, kNrpnLowHandler, 0x8007E094);
    PSX_BH_BLOCK(cpu, 0x8007E094, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    // Channel reset (the controller number stays in a2).
    PSX_BH_BLOCK(cpu, 0x8007E09C, 5);
    {
        Blk b(cpu, 0x8007E09C);
        ctl_args(b);
    }
    PSX_CALL(cpu, kResetHandler, 0x8007E0B0);
    PSX_BH_BLOCK(cpu, 0x8007E0B0, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007E0D0);

    // No action; then the delta time of the labels that read it here.
    PSX_BH_BLOCK(cpu, 0x8007E0B8, 1);
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8007E0BC);
    PSX_BH_BLOCK(cpu, 0x8007E0BC, 3);
    {
        Blk b(cpu, 0x8007E0BC);
        ctl_args(b);
    }
    PSX_CALL(cpu, kDelta, 0x8007E0C8);
    PSX_BH_BLOCK(cpu, 0x8007E0C8, 2);
    {
        Blk b(cpu, 0x8007E0C8);
        b.sw(V0, R(S4) + kTimeToNext, S4);
    }
    PSX_RUN_ON(cpu, 0x8007E0D0);
    PSX_BH_BLOCK(cpu, 0x8007E0D0, 1);
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8007E0D4);
    PSX_BH_BLOCK(cpu, 0x8007E0D4, 9);
    {
        Blk b(cpu, 0x8007E0D4);
        b.pop(CTL_SAVES);
        SEQ_RETURN(b, kFrame56);
    }
    PSX_ALIAS_END();
}

// ---------------------------------------------------------------------------
// Tone-attribute handlers: one byte of every tone of the channel's program.
// s0 = record, s1 = channel, s2 = record + channel, s3 = tone index,
// s5/s6 = sequence and sub-sequence, s7 = value.
// ---------------------------------------------------------------------------

#define TONE_SAVES {{S0, 0x48}, {S1, 0x4C}, {S2, 0x50}, {S3, 0x54}, {S4, 0x58}, {S5, 0x5C}, {S6, 0x60}, {S7, 0x64}, {RA, 0x68}}

// Entry: the frame, the record, the program's attributes into the buffer.
static inline void tone_entry(Blk& b) {
    b.push(kFrame112, TONE_SAVES);
    b.sext16(S5, A0);
    b.sext16(S6, A1);
    b.set(S7, b.r(A2), PSX_RM(A2));
    b.record(S0, S5, S6);
    b.lbu(S1, b.r(S0) + kChannel, S0);
    b.set(S2, b.r(S0) + b.r(S1), PSX_RM(S0) | PSX_RM(S1));
    b.lh(A0, b.r(S0) + kBankId, S0);
    b.lbu(A1, b.r(S2) + kProgram, S2);
    b.set(A2, b.r(SP) + kBuffer, PSX_RM(SP));
}
// a0..a3 of a tone read or write: bank, program, tone index, record.
static inline void tone_args(Blk& b) {
    b.lh(A0, b.r(S0) + kBankId, S0);
    b.lbu(A1, b.r(S2) + kProgram, S2);
    b.sext16(A2, S3);
    b.set(A3, b.r(SP) + kToneRecord, PSX_RM(SP));
}

// The new value of the handler's byte, or the byte as read.
static inline u32 tone_mode_value(u32 value, u32 old) {
    const u32 w = value & 0xFFu;
    if (((value + 192u) & 0xFFu) < 64u) return 0u;
    if (w < kModeSplit) return 2u;
    return old;
}

// Tone byte +8 of every tone of the channel's program.
void func_8007E0FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E0FC);
    PSX_BH_BLOCK(cpu, 0x8007E0FC, 30);
    {
        Blk b(cpu, 0x8007E0FC);
        tone_entry(b);
    }
    PSX_CALL(cpu, kProgramAttr, 0x8007E15C);

    PSX_BH_BLOCK(cpu, 0x8007E15C, 4);
    {
        Blk b(cpu, 0x8007E15C);
        b.set(S3, 0);
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E1FC, 0x8007E16C)

    PSX_BH_BLOCK(cpu, 0x8007E16C, 8);
    {
        Blk b(cpu, 0x8007E16C);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneRead, 0x8007E18C);

    PSX_BH_BLOCK(cpu, 0x8007E18C, 10);
    {
        Blk b(cpu, 0x8007E18C);
        b.lbu(V0, R(SP) + kToneRecord + kToneByte8, SP);
        b.set(V0, R(S7) & 0xFFu, PSX_RM(S7) | PSX_RM(V0));
        b.sb(V0, R(SP) + kToneRecord + kToneByte8, SP);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007E1BC);

    PSX_BH_BLOCK(cpu, 0x8007E1BC, 6);
    {
        Blk b(cpu, 0x8007E1BC);
        b.set(S3, R(S3) + 1u, PSX_RM(S3));
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.set(AT, psx_slt(psx_sext16(R(S3)), R(V0)), PSX_RM(S3) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E16C, 0x8007E1FC)

    PSX_BH_BLOCK(cpu, 0x8007E1FC, 3);
    {
        Blk b(cpu, 0x8007E1FC);
        b.set(A0, R(S5), PSX_RM(S5));
        b.set(A1, R(S6), PSX_RM(S6));
    }
    PSX_CALL(cpu, kDelta, 0x8007E20C);

    PSX_BH_BLOCK(cpu, 0x8007E20C, 12);
    {
        Blk b(cpu, 0x8007E20C);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(TONE_SAVES);
        SEQ_RETURN(b, kFrame112);
    }
    PSX_FN_END();
}

// Tone byte +11 of every tone of the channel's program.
void func_8007E238(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E238);
    PSX_BH_BLOCK(cpu, 0x8007E238, 30);
    {
        Blk b(cpu, 0x8007E238);
        tone_entry(b);
    }
    PSX_CALL(cpu, kProgramAttr, 0x8007E298);

    PSX_BH_BLOCK(cpu, 0x8007E298, 4);
    {
        Blk b(cpu, 0x8007E298);
        b.set(S3, 0);
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E338, 0x8007E2A8)

    PSX_BH_BLOCK(cpu, 0x8007E2A8, 8);
    {
        Blk b(cpu, 0x8007E2A8);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneRead, 0x8007E2C8);

    PSX_BH_BLOCK(cpu, 0x8007E2C8, 10);
    {
        Blk b(cpu, 0x8007E2C8);
        b.lbu(V0, R(SP) + kToneRecord + kToneByte11, SP);
        b.set(V0, R(S7) & 0xFFu, PSX_RM(S7) | PSX_RM(V0));
        b.sb(V0, R(SP) + kToneRecord + kToneByte11, SP);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007E2F8);

    PSX_BH_BLOCK(cpu, 0x8007E2F8, 6);
    {
        Blk b(cpu, 0x8007E2F8);
        b.set(S3, R(S3) + 1u, PSX_RM(S3));
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.set(AT, psx_slt(psx_sext16(R(S3)), R(V0)), PSX_RM(S3) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E2A8, 0x8007E338)

    PSX_BH_BLOCK(cpu, 0x8007E338, 3);
    {
        Blk b(cpu, 0x8007E338);
        b.set(A0, R(S5), PSX_RM(S5));
        b.set(A1, R(S6), PSX_RM(S6));
    }
    PSX_CALL(cpu, kDelta, 0x8007E348);

    PSX_BH_BLOCK(cpu, 0x8007E348, 12);
    {
        Blk b(cpu, 0x8007E348);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(TONE_SAVES);
        SEQ_RETURN(b, kFrame112);
    }
    PSX_FN_END();
}

// Tone mode of every tone of the channel's program: 2 below 64, 0 for 64..127.
void func_8007E374(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E374);
    PSX_BH_BLOCK(cpu, 0x8007E374, 30);
    {
        Blk b(cpu, 0x8007E374);
        tone_entry(b);
    }
    PSX_CALL(cpu, kProgramAttr, 0x8007E3D4);

    PSX_BH_BLOCK(cpu, 0x8007E3D4, 4);
    {
        Blk b(cpu, 0x8007E3D4);
        b.set(S3, 0);
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E474, 0x8007E3E4)

    PSX_BH_BLOCK(cpu, 0x8007E3E4, 8);
    {
        Blk b(cpu, 0x8007E3E4);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneRead, 0x8007E404);

    PSX_BH_BLOCK(cpu, 0x8007E404, 10);
    {
        Blk b(cpu, 0x8007E404);
        b.lbu(V0, R(SP) + kToneRecord + kToneModeByte, SP);
        b.set(V0, tone_mode_value(R(S7), R(V0)), PSX_RM(S7) | PSX_RM(V0));
        b.sb(V0, R(SP) + kToneRecord + kToneModeByte, SP);
        tone_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007E434);

    PSX_BH_BLOCK(cpu, 0x8007E434, 6);
    {
        Blk b(cpu, 0x8007E434);
        b.set(S3, R(S3) + 1u, PSX_RM(S3));
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.set(AT, psx_slt(psx_sext16(R(S3)), R(V0)), PSX_RM(S3) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E3E4, 0x8007E474)

    PSX_BH_BLOCK(cpu, 0x8007E474, 3);
    {
        Blk b(cpu, 0x8007E474);
        b.set(A0, R(S5), PSX_RM(S5));
        b.set(A1, R(S6), PSX_RM(S6));
    }
    PSX_CALL(cpu, kDelta, 0x8007E484);

    PSX_BH_BLOCK(cpu, 0x8007E484, 12);
    {
        Blk b(cpu, 0x8007E484);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(TONE_SAVES);
        SEQ_RETURN(b, kFrame112);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Small handlers: s0 = record, s1/s2 = sequence and sub-sequence.
// ---------------------------------------------------------------------------

#define SMALL_SAVES {{S0, 0x10}, {S1, 0x14}, {S2, 0x18}, {RA, 0x1C}}

// Channel reset: reverb off, controller mode 0, the channel's defaults.
void func_8007E4DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E4DC);
    PSX_BH_BLOCK(cpu, 0x8007E4DC, 8);
    {
        Blk b(cpu, 0x8007E4DC);
        b.push(kFrame32, SMALL_SAVES);
        b.sext16(S1, A0);
        b.sext16(S2, A1);
    }
    PSX_CALL(cpu, kReverbOff, 0x8007E4FC);

    PSX_BH_BLOCK(cpu, 0x8007E4FC, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kCtlMode0, 0x8007E504);

    PSX_BH_BLOCK(cpu, 0x8007E504, 24);
    {
        Blk b(cpu, 0x8007E504);
        b.record(S0, S1, S2);
        b.lbu(V0, R(S0) + kChannel, S0);
        b.set(V1, R(S0) + R(V0), PSX_RM(S0) | PSX_RM(V0));
        b.sb(V0, R(V1) + kProgram, V1);
        b.sb(ZR, R(S0) + kNrpnHigh, S0);
        b.sb(ZR, R(S0) + kNrpnLow, S0);
        b.set(T0, R(S0) + (R(V0) << 1), PSX_RM(S0) | PSX_RM(V0));
        b.set(T1, kVolumeMax);
        b.sh(T1, R(T0) + kVolume, T0);
        b.set(T1, kPanCentre);
        b.sb(T1, R(V1) + kPan, V1);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007E580);

    PSX_BH_BLOCK(cpu, 0x8007E580, 8);
    {
        Blk b(cpu, 0x8007E580);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(SMALL_SAVES);
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

// Tone-attribute parameter, or the loop count after a loop start; then the
// mark callback while the loop mark is 40.
void func_8007E5A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E5A8);
    PSX_BH_BLOCK(cpu, 0x8007E5A8, 16);
    {
        Blk b(cpu, 0x8007E5A8);
        b.push(kFrame32, SMALL_SAVES);
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.record(S0, S1, S2);
        b.set(A2, R(A2) & 0xFFu, PSX_RM(A2));
        b.lbu(V0, R(S0) + kLoopFlag, S0);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E600, 0x8007E5E8)

    PSX_BH_BLOCK(cpu, 0x8007E5E8, 3);
    {
        Blk b(cpu, 0x8007E5E8);
        b.lbu(V0, R(S0) + kLoopCountSet, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E600, 0x8007E5F4)

    PSX_BH_BLOCK(cpu, 0x8007E5F4, 3);
    {
        Blk b(cpu, 0x8007E5F4);
        b.sb(A2, R(S0) + kLoopCount, S0);
        b.sb(V1, R(S0) + kLoopCountSet, S0);
    }
    PSX_GOTO(cpu, 0x8007E638);

    PSX_BH_BLOCK(cpu, 0x8007E600, 4);
    {
        Blk b(cpu, 0x8007E600);
        b.lbu(V0, R(S0) + kLoopMark, S0);
        b.set(V1, kMarkLoopEnd);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E638, 0x8007E610)

    PSX_BH_BLOCK(cpu, 0x8007E610, 3);
    {
        Blk b(cpu, 0x8007E610);
        b.set(V1, kMarkLoopStart);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E638, 0x8007E61C)

    PSX_BH_BLOCK(cpu, 0x8007E61C, 5);
    {
        Blk b(cpu, 0x8007E61C);
        b.sb(A2, R(S0) + kAttrParam, S0);
        b.lbu(V0, R(S0) + kAttrCount, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kAttrCount, S0);
    }
    PSX_RUN_ON(cpu, 0x8007E638);

    PSX_BH_BLOCK(cpu, 0x8007E638, 4);
    {
        Blk b(cpu, 0x8007E638);
        b.lbu(V0, R(S0) + kLoopMark, S0);
        b.set(V1, kMarkCallback);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E6A8, 0x8007E648)

    PSX_BH_BLOCK(cpu, 0x8007E648, 8);
    {
        Blk b(cpu, 0x8007E648);
        b.set(V0, (R(S1) << 6) + (R(S2) << 2), PSX_RM(S1) | PSX_RM(S2));
        b.set(AT, hi(kCallbackTable) + R(V0), PSX_RM(V0));
        b.lw(V0, kCallbackTable + R(V0), AT);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E6A8, 0x8007E690)

    // The slot's routine with (sequence, sub-sequence, value).
    PSX_BH_BLOCK(cpu, 0x8007E690, 6);
    {
        Blk b(cpu, 0x8007E690);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
        b.op(PSX_RM(V0));
    }
    PSX_CALL_REG(cpu, V0, 0x8007E6A8);

    PSX_BH_BLOCK(cpu, 0x8007E6A8, 4);
    {
        Blk b(cpu, 0x8007E6A8);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007E6B8);

    PSX_BH_BLOCK(cpu, 0x8007E6B8, 8);
    {
        Blk b(cpu, 0x8007E6B8);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(SMALL_SAVES);
        SEQ_RETURN(b, kFrame32);
    }
    PSX_FN_END();
}

#define TINY_SAVES {{S0, 0x10}, {RA, 0x14}}

// Loop mark: 20 loop start, 30 loop end, anything else an attribute byte.
// s0 = record; a0/a1 keep the sequence and sub-sequence for the delta.
void func_8007E6DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E6DC);
    PSX_BH_BLOCK(cpu, 0x8007E6DC, 14);
    {
        Blk b(cpu, 0x8007E6DC);
        b.push(kFrame24, TINY_SAVES);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(S0, A0, A1);
        b.set(A2, R(A2) & 0xFFu, PSX_RM(A2));
        b.sb(A2, R(S0) + kLoopMark, S0);
        b.set(V1, kMarkLoopStart);
        b.op(PSX_RM(A2) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(A2) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E730, 0x8007E714)

    // Loop start: the flag, the delta, then the loop point after it.
    PSX_BH_BLOCK(cpu, 0x8007E714, 3);
    {
        Blk b(cpu, 0x8007E714);
        b.set(V0, 1u);
        b.sb(V0, R(S0) + kLoopFlag, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E720);
    PSX_BH_BLOCK(cpu, 0x8007E720, 4);
    {
        Blk b(cpu, 0x8007E720);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.lw(V0, R(S0) + kReadPtr, S0);
        b.sw(V0, R(S0) + kLoopPtr, S0);
    }
    PSX_GOTO(cpu, 0x8007E810);

    PSX_BH_BLOCK(cpu, 0x8007E730, 3);
    {
        Blk b(cpu, 0x8007E730);
        b.set(V1, kMarkLoopEnd);
        b.op(PSX_RM(A2) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(A2) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E75C, 0x8007E73C)

    // Another mark value: one attribute byte more.
    PSX_BH_BLOCK(cpu, 0x8007E73C, 4);
    {
        Blk b(cpu, 0x8007E73C);
        b.lbu(V0, R(S0) + kAttrCount, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kAttrCount, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E750);
    PSX_BH_BLOCK(cpu, 0x8007E750, 2);
    {
        Blk b(cpu, 0x8007E750);
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_GOTO(cpu, 0x8007E810);

    // Loop end: by the count.
    PSX_BH_BLOCK(cpu, 0x8007E75C, 3);
    {
        Blk b(cpu, 0x8007E75C);
        b.lbu(V0, R(S0) + kLoopCount, S0);
        b.op(PSX_RM(V0));
    }
    {
        const u32 k = R(V0);
        psx_cyc_step(cpu, 0);
        if (k == 0) PSX_GOTO(cpu, 0x8007E76C);
        if (k < kEndlessLoop) PSX_GOTO(cpu, 0x8007E784);
        PSX_GOTO(cpu, 0x8007E7D4);
    }

    PSX_BH_BLOCK(cpu, 0x8007E76C, 2);
    {
        Blk b(cpu, 0x8007E76C);
        b.sb(ZR, R(S0) + kLoopCountSet, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E778);
    PSX_BH_BLOCK(cpu, 0x8007E778, 2);
    {
        Blk b(cpu, 0x8007E778);
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_GOTO(cpu, 0x8007E810);

    PSX_BH_BLOCK(cpu, 0x8007E784, 3);
    {
        Blk b(cpu, 0x8007E784);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kLoopCount, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E794);
    PSX_BH_BLOCK(cpu, 0x8007E794, 4);
    {
        Blk b(cpu, 0x8007E794);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.lbu(V0, R(S0) + kLoopCount, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E7C8, 0x8007E7A8)

    PSX_BH_BLOCK(cpu, 0x8007E7A8, 3);
    {
        Blk b(cpu, 0x8007E7A8);
        b.lw(V0, R(S0) + kLoopPtr, S0);
        b.sw(V0, R(S0) + kReadPtr, S0);
    }
    PSX_GOTO(cpu, 0x8007E810);

    PSX_BH_BLOCK(cpu, 0x8007E7C8, 2);
    {
        Blk b(cpu, 0x8007E7C8);
        b.sb(ZR, R(S0) + kLoopCountSet, S0);
    }
    PSX_GOTO(cpu, 0x8007E810);

    // Endless: the delta time is read and dropped.
    PSX_BH_BLOCK(cpu, 0x8007E7D4, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kDelta, 0x8007E7E0);
    PSX_BH_BLOCK(cpu, 0x8007E7E0, 4);
    {
        Blk b(cpu, 0x8007E7E0);
        b.sw(ZR, R(S0) + kTimeToNext, S0);
        b.lw(V0, R(S0) + kLoopPtr, S0);
        b.sw(V0, R(S0) + kReadPtr, S0);
    }
    PSX_RUN_ON(cpu, 0x8007E810);

    PSX_BH_BLOCK(cpu, 0x8007E810, 4);
    {
        Blk b(cpu, 0x8007E810);
        b.pop(TINY_SAVES);
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Parameter-number high byte.
void func_8007E824(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E824);
    PSX_BH_BLOCK(cpu, 0x8007E824, 20);
    {
        Blk b(cpu, 0x8007E824);
        b.push(kFrame24, TINY_SAVES);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(S0, A0, A1);
        b.lbu(V0, R(S0) + kNrpnCount, S0);
        b.sb(A2, R(S0) + kNrpnHigh, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kNrpnCount, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E884);
    PSX_BH_BLOCK(cpu, 0x8007E884, 6);
    {
        Blk b(cpu, 0x8007E884);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(TINY_SAVES);
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}

// Parameter-number low byte.
void func_8007E8A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E8A0);
    PSX_BH_BLOCK(cpu, 0x8007E8A0, 20);
    {
        Blk b(cpu, 0x8007E8A0);
        b.push(kFrame24, TINY_SAVES);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.record(S0, A0, A1);
        b.lbu(V0, R(S0) + kNrpnCount, S0);
        b.sb(A2, R(S0) + kNrpnLow, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kNrpnCount, S0);
    }
    PSX_CALL(cpu, kDelta, 0x8007E900);
    PSX_BH_BLOCK(cpu, 0x8007E900, 6);
    {
        Blk b(cpu, 0x8007E900);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.pop(TINY_SAVES);
        SEQ_RETURN(b, kFrame24);
    }
    PSX_FN_END();
}
