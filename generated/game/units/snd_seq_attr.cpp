// The data-entry controller handler, the attribute decoder with the shared
// body of its 21 jump-table entries, and the envelope unpacker and packer.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame264 = 0x108u, kFrame48 = 0x30u;
constexpr u32 kMarkLoopStart = 20u, kMarkLoopEnd = 30u;
constexpr u32 kNrpnReady = 2u, kAttrReady = 2u;
// The data-entry handler's frame.
constexpr u32 kBuffer = 0x48u, kScratch = 0x58u, kSubSave = 0x90u;
constexpr u32 kOutRecord = 0x10u, kOutTail = 0x3Cu, kOutParam = 0x40u, kOutValue = 0x44u;
constexpr u32 kRecordWords = 12u;  // bytes 0..47 as words; 48..49 as a halfword
constexpr u32 kBendBelow = 0x0Cu, kBendAbove = 0x0Du;
// The decoder's frame and the record copy in the caller's argument area.
constexpr u32 kDecRecord = 0x3Cu, kDecParam = 0x70u, kDecValue = 0x74u;
constexpr u32 kAttrCases = 23u, kEnvelopeCases = 11u, kEnvelopeFirst = 4u;
// ToneAttrRecord bytes and EnvelopeFields (at +0x20).
constexpr u32 kPriority = 0u, kMode = 1u, kLowNote = 6u, kHighNote = 7u, kByte9 = 9u, kByte10 = 10u;
constexpr u32 kEnvLow = 0x10u, kEnvHigh = 0x12u, kFields = 0x20u;
enum : u32 {
    kAttackRate = 0, kDecayRate = 2, kSustainLevel = 4, kSustainRate = 6, kReleaseRate = 8,
    kAttackMode = 0xA, kSustainMode = 0xC, kReleaseMode = 0xE, kSustainDir = 0x10,
};
constexpr u32 kReverbOffMode = 0u, kReverbOnMode = 4u;
}  // namespace

#define DE_SAVES                                                                                                  \
    {{S0, 0xE0}, {S1, 0xE4}, {S2, 0xE8}, {S3, 0xEC}, {S4, 0xF0}, {S5, 0xF4}, {S6, 0xF8}, {S7, 0xFC}, {FP, 0x100}, \
     {RA, 0x104}}

// a0..a3 of a tone read or write: bank, program, tone index s5, scratch.
static inline void de_tone_args(Blk& b) {
    b.lh(A0, b.r(S0) + kBankId, S0);
    b.lbu(A1, b.r(S6) + kProgram, S6);
    b.sext16(A2, S5);
    b.set(A3, b.r(SP) + kScratch, PSX_RM(SP));
}

// ---------------------------------------------------------------------------
// Data entry: a2 = value. s0 = record, s1/s2 = sequence and sub-sequence,
// s3 = value, s4 = channel, s5 = tone index, s6 = record + channel.
// ---------------------------------------------------------------------------

void func_8007E91C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007E91C);
    PSX_BH_BLOCK(cpu, 0x8007E91C, 30);
    {
        Blk b(cpu, 0x8007E91C);
        b.push(kFrame264, DE_SAVES);
        b.sext16(S1, A0);
        b.sext16(S2, A1);
        b.sh(S2, R(SP) + kSubSave, SP);
        b.set(S3, R(A2) & 0xFFu, PSX_RM(A2));
        b.record(S0, S1, S2);
        b.lbu(S4, R(S0) + kChannel, S0);
        b.set(S6, R(S0) + R(S4), PSX_RM(S0) | PSX_RM(S4));
        b.lh(A0, R(S0) + kBankId, S0);
        b.lbu(A1, R(S6) + kProgram, S6);
        b.set(A2, R(SP) + kBuffer, PSX_RM(SP));
    }
    PSX_CALL(cpu, kProgramAttr, 0x8007E990);

    // A loop count after a loop start.
    PSX_BH_BLOCK(cpu, 0x8007E990, 4);
    {
        Blk b(cpu, 0x8007E990);
        b.lbu(V0, R(S0) + kLoopFlag, S0);
        b.set(V1, 1u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E9B8, 0x8007E99C)

    PSX_BH_BLOCK(cpu, 0x8007E99C, 3);
    {
        Blk b(cpu, 0x8007E99C);
        b.lbu(V0, R(S0) + kLoopCountSet, S0);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E9B8, 0x8007E9A8)

    PSX_BH_BLOCK(cpu, 0x8007E9A8, 3);
    {
        Blk b(cpu, 0x8007E9A8);
        b.sb(S3, R(S0) + kLoopCount, S0);
        b.sb(V1, R(S0) + kLoopCountSet, S0);
    }
    PSX_GOTO(cpu, 0x8007EEC0);

    // A tone-attribute parameter number unless the mark is 30 or 20.
    PSX_BH_BLOCK(cpu, 0x8007E9B8, 4);
    {
        Blk b(cpu, 0x8007E9B8);
        b.lbu(V0, R(S0) + kLoopMark, S0);
        b.set(V1, kMarkLoopEnd);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E9E8, 0x8007E9C4)

    PSX_BH_BLOCK(cpu, 0x8007E9C4, 2);
    psx_cu_set(cpu, V1, kMarkLoopStart);
    psx_cyc_step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007E9E8, 0x8007E9CC)

    PSX_BH_BLOCK(cpu, 0x8007E9CC, 5);
    {
        Blk b(cpu, 0x8007E9CC);
        b.sb(S3, R(S0) + kAttrParam, S0);
        b.lbu(V0, R(S0) + kAttrCount, S0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sb(V0, R(S0) + kAttrCount, S0);
    }
    PSX_GOTO(cpu, 0x8007EEC0);

    // The parameter number, once both of its bytes have come.
    PSX_BH_BLOCK(cpu, 0x8007E9E8, 4);
    {
        Blk b(cpu, 0x8007E9E8);
        b.lbu(V0, R(S0) + kNrpnCount, S0);
        b.set(V1, kNrpnReady);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EC00, 0x8007E9F4)

    PSX_BH_BLOCK(cpu, 0x8007E9F4, 6);
    {
        Blk b(cpu, 0x8007E9F4);
        b.lbu(T0, R(S0) + kNrpnHigh, S0);
        b.lbu(T1, R(S0) + kNrpnLow, S0);
        b.set(V0, R(T0) | R(T1), PSX_RM(T0) | PSX_RM(T1));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB00, 0x8007EA10)

    // (0, 0): both pitch-bend ranges of every tone.
    PSX_BH_BLOCK(cpu, 0x8007EA10, 4);
    {
        Blk b(cpu, 0x8007EA10);
        b.set(S5, 0);
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB80, 0x8007EA20)

    PSX_BH_BLOCK(cpu, 0x8007EA20, 6);
    {
        Blk b(cpu, 0x8007EA20);
        de_tone_args(b);
    }
    PSX_CALL(cpu, kToneRead, 0x8007EA40);

    PSX_BH_BLOCK(cpu, 0x8007EA40, 10);
    {
        Blk b(cpu, 0x8007EA40);
        b.set(V0, R(S3) & 0x7Fu, PSX_RM(S3));
        b.sb(V0, R(SP) + kScratch + kBendAbove, SP);
        b.sb(V0, R(SP) + kScratch + kBendBelow, SP);
        de_tone_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007EA70);

    PSX_BH_BLOCK(cpu, 0x8007EA70, 6);
    {
        Blk b(cpu, 0x8007EA70);
        b.set(S5, R(S5) + 1u, PSX_RM(S5));
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.set(AT, psx_slt(psx_sext16(R(S5)), R(V0)), PSX_RM(S5) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EA20, 0x8007EB80)

    // (1, 0) and (2, 0): every tone read and stored back as it was.
    PSX_BH_BLOCK(cpu, 0x8007EB00, 2);
    psx_cyc_step(cpu, PSX_RM(T1));
    PSX_BRANCH_BEGIN(R(T1) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB80, 0x8007EB08)

    PSX_BH_BLOCK(cpu, 0x8007EB08, 3);
    {
        Blk b(cpu, 0x8007EB08);
        b.set(V0, (R(T0) == 1u || R(T0) == 2u) ? 1u : 0u, PSX_RM(T0));
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB80, 0x8007EB14)

    PSX_BH_BLOCK(cpu, 0x8007EB14, 3);
    {
        Blk b(cpu, 0x8007EB14);
        b.set(S5, 0);
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.op(PSX_RM(V0));
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB80, 0x8007EB20)

    PSX_BH_BLOCK(cpu, 0x8007EB20, 6);
    {
        Blk b(cpu, 0x8007EB20);
        de_tone_args(b);
    }
    PSX_CALL(cpu, kToneRead, 0x8007EB40);

    PSX_BH_BLOCK(cpu, 0x8007EB40, 6);
    {
        Blk b(cpu, 0x8007EB40);
        de_tone_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007EB60);

    PSX_BH_BLOCK(cpu, 0x8007EB60, 6);
    {
        Blk b(cpu, 0x8007EB60);
        b.set(S5, R(S5) + 1u, PSX_RM(S5));
        b.lbu(V0, R(SP) + kBuffer, SP);
        b.set(AT, psx_slt(psx_sext16(R(S5)), R(V0)), PSX_RM(S5) | PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EB20, 0x8007EB80)

    PSX_BH_BLOCK(cpu, 0x8007EB80, 3);
    {
        Blk b(cpu, 0x8007EB80);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007EB90);

    PSX_BH_BLOCK(cpu, 0x8007EB90, 3);
    {
        Blk b(cpu, 0x8007EB90);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.sb(ZR, R(S0) + kNrpnCount, S0);
    }
    PSX_GOTO(cpu, 0x8007EED8);

    // The attribute value: the decoder with the scratch record by value and
    // the loop mark as the tone index.
    PSX_BH_BLOCK(cpu, 0x8007EC00, 4);
    {
        Blk b(cpu, 0x8007EC00);
        b.lbu(V0, R(S0) + kAttrCount, S0);
        b.set(V1, kAttrReady);
        b.op(PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EEC0, 0x8007EC10)

    PSX_BH_BLOCK(cpu, 0x8007EC10, 60);
    {
        Blk b(cpu, 0x8007EC10);
        const u32 sp = R(SP);
        b.lwl(A3, sp + kScratch + 3u, SP);
        b.lwr(A3, sp + kScratch, SP);
        for (u32 w = 1; w < kRecordWords; ++w) {
            b.lwl(T0, sp + kScratch + 4u * w + 3u, SP);
            b.lwr(T0, sp + kScratch + 4u * w, SP);
            b.swl(T0, sp + kOutRecord + 4u * (w - 1) + 3u, SP);
            b.swr(T0, sp + kOutRecord + 4u * (w - 1), SP);
        }
        b.lhu(T0, sp + kScratch + 4u * kRecordWords, SP);
        b.sh(T0, sp + kOutTail, SP);
        b.lbu(V0, R(S0) + kAttrParam, S0);
        b.sw(V0, sp + kOutParam, SP);
        b.sw(S3, sp + kOutValue, SP);
        b.lh(A0, R(S0) + kBankId, S0);
        b.lbu(A1, R(S6) + kProgram, S6);
        b.lbu(A2, R(S0) + kLoopMark, S0);
    }
    PSX_CALL(cpu, kAttrDecode, 0x8007ECD0);

    PSX_BH_BLOCK(cpu, 0x8007ECD0, 3);
    {
        Blk b(cpu, 0x8007ECD0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007ECE0);

    PSX_BH_BLOCK(cpu, 0x8007ECE0, 3);
    {
        Blk b(cpu, 0x8007ECE0);
        b.sw(V0, R(S0) + kTimeToNext, S0);
        b.sb(ZR, R(S0) + kAttrCount, S0);
    }
    PSX_GOTO(cpu, 0x8007EED8);

    PSX_BH_BLOCK(cpu, 0x8007EEC0, 3);
    {
        Blk b(cpu, 0x8007EEC0);
        b.set(A0, R(S1), PSX_RM(S1));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kDelta, 0x8007EED0);

    PSX_BH_BLOCK(cpu, 0x8007EED0, 2);
    {
        Blk b(cpu, 0x8007EED0);
        b.sw(V0, R(S0) + kTimeToNext, S0);
    }
    PSX_RUN_ON(cpu, 0x8007EED8);

    PSX_BH_BLOCK(cpu, 0x8007EED8, 9);
    {
        Blk b(cpu, 0x8007EED8);
        b.pop(DE_SAVES);
        SEQ_RETURN(b, kFrame264);
    }
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Attribute decoder: a0..a2 = bank slot, program, tone; the record by value
// (a3 and the caller's argument area); parameter and value above it.
// s0 = the record copy, s1 = value, s2/s4/s5 = bank, program, tone,
// s3 = the parameter word.
// ---------------------------------------------------------------------------

#define DEC_SAVES {{S0, 0x10}, {S1, 0x14}, {S2, 0x18}, {S3, 0x1C}, {S4, 0x20}, {S5, 0x24}, {RA, 0x28}}

void func_8007EEFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007EEFC);
    PSX_BH_BLOCK(cpu, 0x8007EEFC, 25);
    {
        Blk b(cpu, 0x8007EEFC);
        b.push(kFrame48, DEC_SAVES);
        b.sw(A3, R(SP) + kDecRecord, SP);
        b.lw(S3, R(SP) + kDecParam, SP);
        b.lbu(S1, R(SP) + kDecValue, SP);
        b.set(S2, R(A0), PSX_RM(A0));
        b.set(S4, R(A1), PSX_RM(A1));
        b.set(S5, R(A2), PSX_RM(A2));
        b.set(S0, R(SP) + kDecRecord, PSX_RM(SP));
        b.sext16(A0, S2);
        b.sext16(A1, S4);
        b.sext16(A2, S5);
        b.set(A3, R(S0), PSX_RM(S0));
    }
    PSX_CALL(cpu, kToneRead, 0x8007EF60);

    PSX_BH_BLOCK(cpu, 0x8007EF60, 6);
    {
        Blk b(cpu, 0x8007EF60);
        b.sext16(V0, S3);
        b.set(AT, psx_sltu(R(V0), kAttrCases), PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F1A0, 0x8007EF78)

    PSX_BH_BLOCK(cpu, 0x8007EF78, 7);
    {
        Blk b(cpu, 0x8007EF78);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kAttrTable) + R(V0), PSX_RM(V0));
        b.lw(V0, kAttrTable + R(V0), AT);
        b.op(PSX_RM(V0));
    }
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    // The epilogue, reached by the bound test.
    PSX_BH_BLOCK(cpu, 0x8007F1A0, 9);
    {
        Blk b(cpu, 0x8007F1A0);
        b.pop(DEC_SAVES);
        SEQ_RETURN(b, kFrame48);
    }
    PSX_FN_END();
}

// a0..a3 of the tone store: bank, program, tone, record.
static inline void dec_store_args(Blk& b) {
    b.sext16(A0, S2);
    b.sext16(A1, S4);
    b.sext16(A2, S5);
    b.set(A3, b.r(S0), PSX_RM(S0));
}

#define ENV_FIELD(addr, mode_off, mode_val, field_off)             \
    {                                                              \
        Blk b(cpu, addr);                                          \
        b.set(V0, mode_val);                                       \
        b.sh(V0, R(S0) + kFields + (mode_off), S0);                \
        b.sh(S1, R(S0) + kFields + (field_off), S0);               \
    }                                                              \
    PSX_GOTO(cpu, 0x8007F12C)

void psx_alias_body_8007EEFC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8007EEFC, entry);

    // Byte cases, then the store.
    PSX_BH_BLOCK(cpu, 0x8007EF94, 2);
    {
        Blk b(cpu, 0x8007EF94);
        b.sb(S1, R(S0) + kPriority, S0);
    }
    PSX_GOTO(cpu, 0x8007F01C);

    PSX_BH_BLOCK(cpu, 0x8007EF9C, 6);
    {
        Blk b(cpu, 0x8007EF9C);
        b.sb(S1, R(S0) + kMode, S0);
        dec_store_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007EFB4);

    // The mode also switches the SPU reverb: 0 off, 4 on.
    PSX_BH_BLOCK(cpu, 0x8007EFB4, 2);
    psx_cyc_step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == kReverbOffMode)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EFC4, 0x8007EFBC)

    PSX_BH_BLOCK(cpu, 0x8007EFBC, 2);
    psx_cyc_step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == kReverbOnMode)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007EFD4, 0x8007EFEC)

    PSX_BH_BLOCK(cpu, 0x8007EFC4, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kReverbOff, 0x8007EFCC);
    PSX_BH_BLOCK(cpu, 0x8007EFCC, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007EFEC);

    PSX_BH_BLOCK(cpu, 0x8007EFD4, 2);
    psx_cyc_step(cpu, 0);
    PSX_CALL(cpu, kReverbOn, 0x8007EFDC);
    PSX_BH_BLOCK(cpu, 0x8007EFDC, 2);
    psx_cyc_step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8007EFEC);

    PSX_BH_BLOCK(cpu, 0x8007EFEC, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    PSX_BH_BLOCK(cpu, 0x8007F00C, 2);
    {
        Blk b(cpu, 0x8007F00C);
        b.sb(S1, R(S0) + kLowNote, S0);
    }
    PSX_GOTO(cpu, 0x8007F01C);

    PSX_BH_BLOCK(cpu, 0x8007F014, 2);
    {
        Blk b(cpu, 0x8007F014);
        b.sb(S1, R(S0) + kHighNote, S0);
    }
    PSX_RUN_ON(cpu, 0x8007F01C);

    PSX_BH_BLOCK(cpu, 0x8007F01C, 5);
    {
        Blk b(cpu, 0x8007F01C);
        dec_store_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007F034);
    PSX_BH_BLOCK(cpu, 0x8007F034, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    // Envelope group: unpack, then the second table by parameter - 4.
    PSX_BH_BLOCK(cpu, 0x8007F040, 5);
    {
        Blk b(cpu, 0x8007F040);
        b.lhu(A0, R(S0) + kEnvLow, S0);
        b.lhu(A1, R(S0) + kEnvHigh, S0);
        b.set(A2, R(S0) + kFields, PSX_RM(S0));
    }
    PSX_CALL(cpu, kUnpack, 0x8007F054);

    PSX_BH_BLOCK(cpu, 0x8007F054, 5);
    {
        Blk b(cpu, 0x8007F054);
        b.set(V0, psx_sext16(R(S3) - kEnvelopeFirst), PSX_RM(S3));
        b.set(AT, psx_sltu(R(V0), kEnvelopeCases), PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F12C, 0x8007F068)

    PSX_BH_BLOCK(cpu, 0x8007F068, 7);
    {
        Blk b(cpu, 0x8007F068);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(AT, hi(kEnvelopeTable) + R(V0), PSX_RM(V0));
        b.lw(V0, kEnvelopeTable + R(V0), AT);
        b.op(PSX_RM(V0));
    }
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8007F084, 4);

    ENV_FIELD(0x8007F084, kAttackMode, 0u, kAttackRate);
    PSX_BH_BLOCK(cpu, 0x8007F090, 4);
    ENV_FIELD(0x8007F090, kAttackMode, 1u, kAttackRate);

    PSX_BH_BLOCK(cpu, 0x8007F0A0, 2);
    {
        Blk b(cpu, 0x8007F0A0);
        b.sh(S1, R(S0) + kFields + kDecayRate, S0);
    }
    PSX_GOTO(cpu, 0x8007F12C);

    PSX_BH_BLOCK(cpu, 0x8007F0A8, 2);
    {
        Blk b(cpu, 0x8007F0A8);
        b.sh(S1, R(S0) + kFields + kSustainLevel, S0);
    }
    PSX_GOTO(cpu, 0x8007F12C);

    PSX_BH_BLOCK(cpu, 0x8007F0B0, 4);

    ENV_FIELD(0x8007F0B0, kSustainMode, 0u, kSustainRate);
    PSX_BH_BLOCK(cpu, 0x8007F0BC, 4);
    ENV_FIELD(0x8007F0BC, kSustainMode, 1u, kSustainRate);
    PSX_BH_BLOCK(cpu, 0x8007F0CC, 4);
    ENV_FIELD(0x8007F0CC, kReleaseMode, 0u, kReleaseRate);
    PSX_BH_BLOCK(cpu, 0x8007F0D8, 4);
    ENV_FIELD(0x8007F0D8, kReleaseMode, 1u, kReleaseRate);

    // Sustain direction: 1..63 down, 64..127 up, otherwise as it was.
    PSX_BH_BLOCK(cpu, 0x8007F0E8, 4);
    {
        Blk b(cpu, 0x8007F0E8);
        b.set(V0, R(S1) - 1u, PSX_RM(S1));
        b.set(AT, psx_sltu(R(V0), 63u), PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) != 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F110, 0x8007F0F8)

    PSX_BH_BLOCK(cpu, 0x8007F0F8, 4);
    {
        Blk b(cpu, 0x8007F0F8);
        b.set(V0, R(S1) - 64u, PSX_RM(S1));
        b.set(AT, psx_sltu(R(V0), 64u), PSX_RM(V0));
        b.op(PSX_RM(AT));
    }
    PSX_BRANCH_BEGIN(R(AT) == 0)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007F12C, 0x8007F108)

    PSX_BH_BLOCK(cpu, 0x8007F108, 2);
    {
        Blk b(cpu, 0x8007F108);
        b.set(V0, 1u);
        b.sh(V0, R(S0) + kFields + kSustainDir, S0);
    }
    PSX_GOTO(cpu, 0x8007F12C);

    PSX_BH_BLOCK(cpu, 0x8007F110, 2);
    {
        Blk b(cpu, 0x8007F110);
        b.sh(ZR, R(S0) + kFields + kSustainDir, S0);
    }
    PSX_GOTO(cpu, 0x8007F12C);

    PSX_BH_BLOCK(cpu, 0x8007F11C, 2);
    {
        Blk b(cpu, 0x8007F11C);
        b.sb(S1, R(S0) + kByte9, S0);
    }
    PSX_GOTO(cpu, 0x8007F12C);

    PSX_BH_BLOCK(cpu, 0x8007F124, 2);
    {
        Blk b(cpu, 0x8007F124);
        b.sb(S1, R(S0) + kByte10, S0);
    }
    PSX_RUN_ON(cpu, 0x8007F12C);

    // Envelope tail: pack, then the store.
    PSX_BH_BLOCK(cpu, 0x8007F12C, 4);
    {
        Blk b(cpu, 0x8007F12C);
        b.set(A0, R(S0) + kFields, PSX_RM(S0));
        b.set(A1, R(S0) + kEnvLow, PSX_RM(S0));
        b.set(A2, R(S0) + kEnvHigh, PSX_RM(S0));
    }
    PSX_CALL(cpu, kPack, 0x8007F13C);

    PSX_BH_BLOCK(cpu, 0x8007F13C, 6);
    {
        Blk b(cpu, 0x8007F13C);
        dec_store_args(b);
    }
    PSX_CALL(cpu, kToneWrite, 0x8007F154);
    PSX_BH_BLOCK(cpu, 0x8007F154, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    // Reverb cases: the tone is not stored.
    PSX_BH_BLOCK(cpu, 0x8007F164, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(S1));
    PSX_CALL(cpu, kReverbType, 0x8007F16C);
    PSX_BH_BLOCK(cpu, 0x8007F16C, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    PSX_BH_BLOCK(cpu, 0x8007F174, 3);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(S1));
    psx_cu_set(cpu, A1, R(S1));
    PSX_CALL(cpu, kReverbDepth, 0x8007F180);
    PSX_BH_BLOCK(cpu, 0x8007F180, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    PSX_BH_BLOCK(cpu, 0x8007F188, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(S1));
    PSX_CALL(cpu, kReverbFeedback, 0x8007F190);
    PSX_BH_BLOCK(cpu, 0x8007F190, 2);
    psx_cyc_step(cpu, 0);
    PSX_GOTO(cpu, 0x8007F1A0);

    PSX_BH_BLOCK(cpu, 0x8007F198, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(S1));
    PSX_CALL(cpu, kReverbDelay, 0x8007F1A0);

    PSX_BH_BLOCK(cpu, 0x8007F1A0, 9);
    {
        Blk b(cpu, 0x8007F1A0);
        b.pop(DEC_SAVES);
        SEQ_RETURN(b, kFrame48);
    }
    PSX_ALIAS_END();
}

// Envelope unpacker: a0 low word, a1 high word, a2 the nine fields.
void func_8007F688(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F688);
    PSX_BH_BLOCK(cpu, 0x8007F688, 23);
    {
        Blk b(cpu, 0x8007F688);
        const u32 w1 = b.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        const u32 w2 = b.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        const u32 f = R(A2);
        const struct {
            u32 off, value;
        } out[] = {{kAttackMode, w1 & 0x8000u},       {kSustainMode, w2 & 0x8000u},  {kSustainDir, w2 & 0x4000u},
                   {kReleaseMode, w2 & 0x20u},        {kAttackRate, (w1 >> 8) & 0x7Fu}, {kDecayRate, (w1 >> 4) & 0xFu},
                   {kSustainLevel, w1 & 0xFu},        {kSustainRate, (w2 >> 6) & 0x7Fu}, {kReleaseRate, w2 & 0x1Fu}};
        for (const auto& o : out) {
            b.set(V0, o.value, PSX_RM(A0) | PSX_RM(A1));
            b.sh(V0, f + o.off, A2);
        }
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Envelope packer: a0 the fields, a1/a2 the low and high words. Release
// mode is not packed: bit 5 (and 13) of the high word end 0.
void func_8007F6E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007F6E4);
    PSX_BH_BLOCK(cpu, 0x8007F6E4, 35);
    {
        Blk b(cpu, 0x8007F6E4);
        const u32 f = R(A0);
        const u32 am = b.lh(T0, f + kAttackMode, A0);
        const u32 ar = b.lhu(T1, f + kAttackRate, A0);
        const u32 dr = b.lhu(T2, f + kDecayRate, A0);
        const u32 sl = b.lhu(T3, f + kSustainLevel, A0);
        b.set(V0, (am ? 0x8000u : 0u) | ((ar << 8) & 0x7F00u) | ((dr << 4) & 0xF0u) | (sl & 0xFu),
              PSX_RM(T0) | PSX_RM(T1) | PSX_RM(T2) | PSX_RM(T3));
        b.sh(V0, R(A1), A1);
        const u32 sm = b.lh(T0, f + kSustainMode, A0);
        const u32 dir = b.lh(T1, f + kSustainDir, A0);
        const u32 sr = b.lhu(T2, f + kSustainRate, A0);
        const u32 rr = b.lhu(T3, f + kReleaseRate, A0);
        b.set(V0, (sm ? 0x8000u : 0u) | (dir ? 0x4000u : 0u) | ((sr << 6) & 0x1FC0u) | (rr & 0x1Fu),
              PSX_RM(T0) | PSX_RM(T1) | PSX_RM(T2) | PSX_RM(T3));
        b.sh(V0, R(A2), A2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
