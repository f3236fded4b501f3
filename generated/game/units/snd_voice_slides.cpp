// The game's sound-voice unit "snd_voice", fragment "slides": one tick of
// a sequence's downward volume slide and of its tempo slide, the volume
// slide starters with their shared parameter store, and their wrappers.
// Slide paces are quotients of the duration and the amount, stored as 16
// bits (a quotient of 32768 or more reads back negative, as the guest's).
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFnGetVolume = 0x80086210u, kFnSetVolume = 0x80086098u;
constexpr u32 kFnSlideUp = 0x80081BC0u, kFnSlideDown = 0x80081D6Cu;
constexpr u32 kRecSlideAmount = 0x3Eu, kRecSlideRemaining = 0x40u, kRecSlideStep = 0x42u;
constexpr u32 kRecTempoStep = 0x44u, kRecTimeBase = 0x4Au, kRecTickAdvance = 0x70u;
constexpr u32 kRecCopiedLeft = 0x78u, kRecCopiedRight = 0x7Au, kRecTempo = 0x8Cu;
constexpr u32 kRecSlideDuration = 0x94u, kRecSlideTicks = 0x98u, kRecTempoTicks = 0xA0u, kRecTempoTarget = 0xA4u;
constexpr u32 kSeqTickRate = 0x800BAABCu;
constexpr u32 kSeqTempoA = 0x40u, kSeqTempoB = 0x80u;
constexpr u32 kMaxVolume = 127u;
constexpr u32 kPairLeft = 0x10u, kPairRight = 0x12u;  // the handler's frame halfwords
constexpr u32 kFrame = 72u;

// A register's low 16 bits sign-extended (sll, sra).
inline void sext_reg(Blk& B, u32 r) {
    B.set(r, B.r(r) << 16, PSX_RM(r));
    B.set(r, psx_sra(B.r(r), 16), PSX_RM(r));
}

// The starters' first block: the record into t0, requestBits read once;
// true when a stop request is set (the halt bit is left in v1).
inline bool store_head(Blk& B) {
    sext_reg(B, A0);
    sext_reg(B, A1);
    seq_record(B, T0, A0, A1);
    B.lw(V1, B.r(T0) + kRequestBits, T0);
    B.op(0);
    B.set(V0, B.r(V1) & kSeqStop, PSX_RM(V1));
    B.set(V1, B.r(V1) & kSeqHalt, PSX_RM(V1));
    B.op(PSX_RM(V0));
    return B.r(V0) != 0;
}
// The parameters (amount a2, duration a3, t2 = |amount|): true when the
// units are fewer than the ticks (6 instructions).
inline bool store_fields(Blk& B) {
    B.set(V0, B.r(T2) < B.r(A3) ? 1u : 0u, PSX_RM(T2) | PSX_RM(A3));
    B.set(A2, psx_sra(B.r(A2), 16), PSX_RM(A2));
    B.sh(A2, B.r(T0) + kRecSlideAmount, T0);
    B.sw(A3, B.r(T0) + kRecSlideDuration, T0);
    B.sh(A2, B.r(T0) + kRecSlideRemaining, T0);
    B.sw(A3, B.r(T0) + kRecSlideTicks, T0);
    return B.r(V0) != 0;
}

// The handler's registers: s0 seq, s1 sub, s2 the record, s3 the pace, s4
// the access number; t1 the amount, t5/t6 the pair to write.

// Reads the pair into the frame: a0 = access number, a1/a2 = the frame's
// halfwords (5 instructions with the call's step and slot).
inline void read_pair_args(Blk& B) {
    B.set(A0, B.r(S4), PSX_RM(S4));
    B.set(A1, B.r(SP) + kPairLeft, PSX_RM(SP));
    B.op(PSX_RM(RA));
    B.set(A2, B.r(SP) + kPairRight, PSX_RM(SP));
}
// The pair read back: t3 = left, t4 = right.
inline void load_pair(Blk& B) {
    B.lhu(T3, B.r(SP) + kPairLeft, SP);
    B.lhu(T4, B.r(SP) + kPairRight, SP);
}
// The slide ends: the record fetched again, bit 0x20 cleared (9).
inline void end_slide(Blk& B) {
    seq_record(B, T0, S0, S1);
    bits_update(B, T0, kSeqSlideDown, 0);
}
}  // namespace

// One tick of the downward volume slide (a0 seq, a1 sub).
void func_80080D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80080D38);

    // Ticks left less one; the pace decides the branch.
    PSX_BH_BLOCK(cpu, 0x80080D38, 32);
    {
        Blk B(cpu, 0x80080D38u, 32);
        B.set(SP, R(SP) - kFrame, PSX_RM(SP));
        B.save(S0, 0x30);
        B.save(S1, 0x34);
        B.save(S2, 0x38);
        B.save(S3, 0x3C);
        B.save(S4, 0x40);
        B.save(RA, 0x44);
        B.set(S4, R(A1) << 8, PSX_RM(A1));
        B.set(S4, R(S4) | R(A0), PSX_RM(S4) | PSX_RM(A0));
        sext_reg(B, S4);
        B.set(S0, R(A0), PSX_RM(A0));
        sext_reg(B, S0);
        B.set(S1, R(A1), PSX_RM(A1));
        sext_reg(B, S1);
        seq_record(B, S2, S0, S1);
        B.lw(T0, R(S2) + kRecSlideTicks, S2);
        B.lh(S3, R(S2) + kRecSlideStep, S2);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.sw(T0, R(S2) + kRecSlideTicks, S2);
        const bool per_tick = lt(R(S3), 1u);
        B.op(PSX_RM(S3));
        B.pad();
        PSX_BRANCH_BEGIN(per_tick)
        PSX_BRANCH_END(cpu, 0x80080F1C, 0x80080DB8)
    }

    // Ticks per unit: only a tick whose count divides acts.
    PSX_BH_BLOCK(cpu, 0x80080DB8, 3);
    {
        Blk B(cpu, 0x80080DB8u, 3);
        B.divu(T0, S3);
        const bool nonzero = R(S3) != 0;
        B.op(PSX_RM(S3));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80080DC8, 0x80080DC4)
    }
    PSX_BH_BLOCK(cpu, 0x80080DC4, 1);
    {
        Blk B(cpu, 0x80080DC4u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80080DC8);
    PSX_BH_BLOCK(cpu, 0x80080DC8, 4);
    {
        Blk B(cpu, 0x80080DC8u, 4);
        B.mfhi(V0);
        const bool skip = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(skip)
        PSX_BRANCH_END(cpu, 0x800811A8, 0x80080DD8)
    }
    PSX_BH_BLOCK(cpu, 0x80080DD8, 4);
    {
        Blk B(cpu, 0x80080DD8u, 4);
        B.lh(T1, R(S2) + kRecSlideAmount, S2);
        B.op(0);
        const bool not_down = lt(R(T1), 1u);
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(not_down)
        PSX_BRANCH_END(cpu, 0x80080E5C, 0x80080DE8)
    }

    // Falling, one unit.
    PSX_BH_BLOCK(cpu, 0x80080DE8, 7);
    {
        Blk B(cpu, 0x80080DE8u, 7);
        B.lh(T2, R(S2) + kRecSlideRemaining, S2);
        B.op(0);
        B.set(T2, R(T2) - 1u, PSX_RM(T2));
        B.sh(T2, R(S2) + kRecSlideRemaining, S2);
        const bool passed = lt(sext16(R(T2)), 0u);
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(passed)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080E04)
    }
    PSX_BH_BLOCK(cpu, 0x80080E04, 7);
    {
        Blk B(cpu, 0x80080E04u, 7);
        read_pair_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnGetVolume, 0x80080E20);
    PSX_BH_BLOCK(cpu, 0x80080E20, 4);
    {
        Blk B(cpu, 0x80080E20u, 4);
        load_pair(B);
        const bool zero = R(T3) == 0;
        B.op(PSX_RM(T3));
        B.op(0);
        PSX_BRANCH_BEGIN(zero)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080E30)
    }
    PSX_BH_BLOCK(cpu, 0x80080E30, 4);
    {
        Blk B(cpu, 0x80080E30u, 4);
        const bool zero = R(T4) == 0;
        B.op(PSX_RM(T4));
        B.pad();
        PSX_BRANCH_BEGIN(zero)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080E40)
    }
    PSX_BH_BLOCK(cpu, 0x80080E40, 7);
    {
        Blk B(cpu, 0x80080E40u, 7);
        B.set(T5, R(T3) - 1u, PSX_RM(T3));
        B.set(T6, R(T4) - 1u, PSX_RM(T4));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081104);

    // Not falling: rising one unit, or nothing for an amount of 0.
    PSX_BH_BLOCK(cpu, 0x80080E5C, 1);
    {
        Blk B(cpu, 0x80080E5Cu, 1);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80080E60);
    PSX_BH_BLOCK(cpu, 0x80080E60, 6);
    {
        Blk B(cpu, 0x80080E60u, 6);
        const bool none = R(T1) == 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x8008113C, 0x80080E78)
    }
    PSX_BH_BLOCK(cpu, 0x80080E78, 7);
    {
        Blk B(cpu, 0x80080E78u, 7);
        B.lh(T2, R(S2) + kRecSlideRemaining, S2);
        B.op(0);
        B.set(T2, R(T2) + 1u, PSX_RM(T2));
        B.sh(T2, R(S2) + kRecSlideRemaining, S2);
        const bool passed = lt(0u, sext16(R(T2)));
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(passed)
        PSX_BRANCH_END(cpu, 0x80081068, 0x80080E94)
    }
    PSX_BH_BLOCK(cpu, 0x80080E94, 2);
    {
        Blk B(cpu, 0x80080E94u, 2);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80080E9C);
    PSX_BH_BLOCK(cpu, 0x80080E9C, 7);
    {
        Blk B(cpu, 0x80080E9Cu, 7);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80080EB8);
    PSX_BH_BLOCK(cpu, 0x80080EB8, 8);
    {
        Blk B(cpu, 0x80080EB8u, 8);
        read_pair_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnGetVolume, 0x80080ED8);
    PSX_BH_BLOCK(cpu, 0x80080ED8, 6);
    {
        Blk B(cpu, 0x80080ED8u, 6);
        load_pair(B);
        B.set(T5, R(T3) + 1u, PSX_RM(T3));
        B.set(V0, psx_slt(kMaxVolume, R(T5)), PSX_RM(T5));
        const bool over = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x80081068, 0x80080EF0)
    }
    PSX_BH_BLOCK(cpu, 0x80080EF0, 6);
    {
        Blk B(cpu, 0x80080EF0u, 6);
        B.set(T6, R(T4) + 1u, PSX_RM(T4));
        B.set(V0, psx_slt(kMaxVolume, R(T6)), PSX_RM(T6));
        const bool over = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x80081068, 0x80080F08)
    }
    PSX_BH_BLOCK(cpu, 0x80080F08, 5);
    {
        Blk B(cpu, 0x80080F08u, 5);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081104);

    // Units per tick: u = -pace.
    PSX_BH_BLOCK(cpu, 0x80080F1C, 2);
    {
        Blk B(cpu, 0x80080F1Cu, 2);
        B.set(T7, 0u - R(S3), PSX_RM(S3));
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80080F24);
    PSX_BH_BLOCK(cpu, 0x80080F24, 4);
    {
        Blk B(cpu, 0x80080F24u, 4);
        B.lh(T1, R(S2) + kRecSlideAmount, S2);
        B.op(0);
        const bool not_down = lt(R(T1), 1u);
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(not_down)
        PSX_BRANCH_END(cpu, 0x80080FBC, 0x80080F34)
    }
    PSX_BH_BLOCK(cpu, 0x80080F34, 7);
    {
        Blk B(cpu, 0x80080F34u, 7);
        B.lh(T2, R(S2) + kRecSlideRemaining, S2);
        B.op(0);
        B.set(T2, R(T2) - R(T7), PSX_RM(T2) | PSX_RM(T7));
        B.sh(T2, R(S2) + kRecSlideRemaining, S2);
        const bool passed = lt(sext16(R(T2)), 0u);
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(passed)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080F50)
    }
    PSX_BH_BLOCK(cpu, 0x80080F50, 7);
    {
        Blk B(cpu, 0x80080F50u, 7);
        read_pair_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnGetVolume, 0x80080F6C);
    PSX_BH_BLOCK(cpu, 0x80080F6C, 7);
    {
        Blk B(cpu, 0x80080F6Cu, 7);
        load_pair(B);
        B.set(T7, 0u - R(S3), PSX_RM(S3));
        B.set(V0, psx_slt(R(T3), R(T7)), PSX_RM(T3) | PSX_RM(T7));
        const bool under = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(under)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080F88)
    }
    PSX_BH_BLOCK(cpu, 0x80080F88, 5);
    {
        Blk B(cpu, 0x80080F88u, 5);
        B.set(V0, psx_slt(R(T4), R(T7)), PSX_RM(T4) | PSX_RM(T7));
        const bool under = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(under)
        PSX_BRANCH_END(cpu, 0x80081094, 0x80080F9C)
    }
    PSX_BH_BLOCK(cpu, 0x80080F9C, 8);
    {
        Blk B(cpu, 0x80080F9Cu, 8);
        B.set(T5, R(T3) - R(T7), PSX_RM(T3) | PSX_RM(T7));
        B.set(T6, R(T4) - R(T7), PSX_RM(T4) | PSX_RM(T7));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081104);

    PSX_BH_BLOCK(cpu, 0x80080FBC, 1);
    {
        Blk B(cpu, 0x80080FBCu, 1);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80080FC0);
    PSX_BH_BLOCK(cpu, 0x80080FC0, 5);
    {
        Blk B(cpu, 0x80080FC0u, 5);
        const bool none = R(T1) == 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x8008113C, 0x80080FD4)
    }
    PSX_BH_BLOCK(cpu, 0x80080FD4, 7);
    {
        Blk B(cpu, 0x80080FD4u, 7);
        B.lh(T2, R(S2) + kRecSlideRemaining, S2);
        B.op(0);
        B.set(T2, R(T2) + R(T7), PSX_RM(T2) | PSX_RM(T7));
        B.sh(T2, R(S2) + kRecSlideRemaining, S2);
        const bool passed = lt(0u, sext16(R(T2)));
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(passed)
        PSX_BRANCH_END(cpu, 0x80081068, 0x80080FF0)
    }
    PSX_BH_BLOCK(cpu, 0x80080FF0, 2);
    {
        Blk B(cpu, 0x80080FF0u, 2);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80080FF8);
    PSX_BH_BLOCK(cpu, 0x80080FF8, 7);
    {
        Blk B(cpu, 0x80080FF8u, 7);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081014);
    PSX_BH_BLOCK(cpu, 0x80081014, 8);
    {
        Blk B(cpu, 0x80081014u, 8);
        read_pair_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnGetVolume, 0x80081034);
    PSX_BH_BLOCK(cpu, 0x80081034, 7);
    {
        Blk B(cpu, 0x80081034u, 7);
        load_pair(B);
        B.set(T7, 0u - R(S3), PSX_RM(S3));
        B.set(T5, R(T3) + R(T7), PSX_RM(T3) | PSX_RM(T7));
        B.set(V0, psx_slt(kMaxVolume, R(T5)), PSX_RM(T5));
        const bool over = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x80081068, 0x80081050)
    }
    PSX_BH_BLOCK(cpu, 0x80081050, 6);
    {
        Blk B(cpu, 0x80081050u, 6);
        B.set(T6, R(T4) + R(T7), PSX_RM(T4) | PSX_RM(T7));
        B.set(V0, psx_slt(kMaxVolume, R(T6)), PSX_RM(T6));
        const bool fits = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(fits)
        PSX_BRANCH_END(cpu, 0x80081104, 0x80081068)
    }

    // Both sides to 127, the slide ended.
    PSX_BH_BLOCK(cpu, 0x80081068, 6);
    {
        Blk B(cpu, 0x80081068u, 6);
        B.set(A0, R(S4), PSX_RM(S4));
        B.set(A1, kMaxVolume);
        B.set(A2, kMaxVolume);
        B.set(A3, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081080);
    PSX_BH_BLOCK(cpu, 0x80081080, 2);
    {
        Blk B(cpu, 0x80081080u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80081088);
    PSX_BH_BLOCK(cpu, 0x80081088, 2);
    {
        Blk B(cpu, 0x80081088u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800810B0);
    PSX_BH_BLOCK(cpu, 0x80081090, 1);
    {
        Blk B(cpu, 0x80081090u, 1);
        B.op(0);
    }
    PSX_RUN_ON(cpu, 0x80081094);

    // Both sides to 0, the slide ended.
    PSX_BH_BLOCK(cpu, 0x80081094, 5);
    {
        Blk B(cpu, 0x80081094u, 5);
        B.set(A0, R(S4), PSX_RM(S4));
        B.set(A1, 0);
        B.set(A2, 0);
        B.set(A3, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800810A8);
    PSX_BH_BLOCK(cpu, 0x800810A8, 2);
    {
        Blk B(cpu, 0x800810A8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnSetVolume, 0x800810B0);
    PSX_BH_BLOCK(cpu, 0x800810B0, 21);
    {
        Blk B(cpu, 0x800810B0u, 21);
        end_slide(B);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8008113C);

    // The pair moved by the units.
    PSX_BH_BLOCK(cpu, 0x80081104, 5);
    {
        Blk B(cpu, 0x80081104u, 5);
        B.set(A0, R(S4), PSX_RM(S4));
        B.set(A1, R(T5) & 0xFFFFu, PSX_RM(T5));
        B.set(A2, R(T6) & 0xFFFFu, PSX_RM(T6));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081118);
    PSX_BH_BLOCK(cpu, 0x80081118, 2);
    {
        Blk B(cpu, 0x80081118u, 2);
        B.op(PSX_RM(RA));
        B.set(A3, 0);
    }
    PSX_CALL(cpu, kFnSetVolume, 0x80081120);
    PSX_BH_BLOCK(cpu, 0x80081120, 7);
    {
        Blk B(cpu, 0x80081120u, 7);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8008113C);

    // The end test: no ticks or no units left.
    PSX_BH_BLOCK(cpu, 0x8008113C, 4);
    {
        Blk B(cpu, 0x8008113Cu, 4);
        B.lw(T0, R(S2) + kRecSlideTicks, S2);
        B.op(0);
        const bool over = R(T0) == 0;
        B.op(PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(over)
        PSX_BRANCH_END(cpu, 0x8008115C, 0x8008114C)
    }
    PSX_BH_BLOCK(cpu, 0x8008114C, 4);
    {
        Blk B(cpu, 0x8008114Cu, 4);
        B.lh(T0, R(S2) + kRecSlideRemaining, S2);
        B.op(0);
        const bool more = R(T0) != 0;
        B.op(PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800811A8, 0x8008115C)
    }
    PSX_BH_BLOCK(cpu, 0x8008115C, 19);
    {
        Blk B(cpu, 0x8008115Cu, 19);
        end_slide(B);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800811A8);

    // Every tick: the pair copied into +0x78/+0x7A.
    PSX_BH_BLOCK(cpu, 0x800811A8, 7);
    {
        Blk B(cpu, 0x800811A8u, 7);
        B.set(A0, R(S4), PSX_RM(S4));
        B.set(A1, R(S2) + kRecCopiedLeft, PSX_RM(S2));
        B.op(PSX_RM(RA));
        B.set(A2, R(S2) + kRecCopiedRight, PSX_RM(S2));
        B.pad();
    }
    PSX_CALL(cpu, kFnGetVolume, 0x800811C4);
    PSX_BH_BLOCK(cpu, 0x800811C4, 9);
    {
        Blk B(cpu, 0x800811C4u, 9);
        B.restore(RA, 0x44);
        B.restore(S4, 0x40);
        B.restore(S3, 0x3C);
        B.restore(S2, 0x38);
        B.restore(S1, 0x34);
        B.restore(S0, 0x30);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + kFrame, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// One tick of the tempo slide (a0 seq, a1 sub). a2 the record, t0 tempo,
// t1 target, t2 the pace.
void func_8008190C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008190C);

    PSX_BH_BLOCK(cpu, 0x8008190C, 22);
    {
        Blk B(cpu, 0x8008190Cu, 22);
        sext_reg(B, A0);
        sext_reg(B, A1);
        seq_record(B, A2, A0, A1);
        B.lw(T3, R(A2) + kRecTempoTicks, A2);
        B.lh(T2, R(A2) + kRecTempoStep, A2);
        B.set(T3, R(T3) - 1u, PSX_RM(T3));
        B.sw(T3, R(A2) + kRecTempoTicks, A2);
        B.lw(T0, R(A2) + kRecTempo, A2);
        B.lw(T1, R(A2) + kRecTempoTarget, A2);
        const bool per_tick = lt(R(T2), 1u);
        B.op(PSX_RM(T2));
        B.pad();
        PSX_BRANCH_BEGIN(per_tick)
        PSX_BRANCH_END(cpu, 0x800819C8, 0x80081964)
    }
    PSX_BH_BLOCK(cpu, 0x80081964, 3);
    {
        Blk B(cpu, 0x80081964u, 3);
        B.divu(T3, T2);
        const bool nonzero = R(T2) != 0;
        B.op(PSX_RM(T2));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081974, 0x80081970)
    }
    PSX_BH_BLOCK(cpu, 0x80081970, 1);
    {
        Blk B(cpu, 0x80081970u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081974);
    PSX_BH_BLOCK(cpu, 0x80081974, 4);
    {
        Blk B(cpu, 0x80081974u, 4);
        B.mfhi(V0);
        const bool skip = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(skip)
        PSX_BRANCH_END(cpu, 0x80081AE4, 0x80081984)
    }
    // One unit toward the target.
    PSX_BH_BLOCK(cpu, 0x80081984, 6);
    {
        Blk B(cpu, 0x80081984u, 6);
        B.set(V0, R(T1) < R(T0) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T0));
        const bool lower = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(lower)
        PSX_BRANCH_END(cpu, 0x800819B0, 0x8008199C)
    }
    PSX_BH_BLOCK(cpu, 0x8008199C, 3);
    {
        Blk B(cpu, 0x8008199Cu, 3);
        B.set(V0, R(T0) < R(T1) ? 1u : 0u, PSX_RM(T0) | PSX_RM(T1));
        const bool equal = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(equal)
        PSX_BRANCH_END(cpu, 0x80081A3C, 0x800819A8)
    }
    PSX_BH_BLOCK(cpu, 0x800819A8, 2);
    {
        Blk B(cpu, 0x800819A8u, 2);
        B.op(0);
        B.set(T0, R(T0) + 1u, PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x80081A3C);
    PSX_BH_BLOCK(cpu, 0x800819B0, 6);
    {
        Blk B(cpu, 0x800819B0u, 6);
        B.set(T0, R(T0) - 1u, PSX_RM(T0));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081A3C);

    // u units per tick toward the target, not past it.
    PSX_BH_BLOCK(cpu, 0x800819C8, 3);
    {
        Blk B(cpu, 0x800819C8u, 3);
        B.set(V0, R(T1) < R(T0) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T0));
        const bool not_lower = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(T4, 0u - R(T2), PSX_RM(T2));
        PSX_BRANCH_BEGIN(not_lower)
        PSX_BRANCH_END(cpu, 0x800819EC, 0x800819D4)
    }
    PSX_BH_BLOCK(cpu, 0x800819D4, 3);
    {
        Blk B(cpu, 0x800819D4u, 3);
        B.set(T0, R(T0) - R(T4), PSX_RM(T0) | PSX_RM(T4));
        B.set(V0, R(T0) < R(T1) ? 1u : 0u, PSX_RM(T0) | PSX_RM(T1));
        const bool above = R(V0) == 0;
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(above)
        PSX_BRANCH_END(cpu, 0x80081A3C, 0x800819E0)
    }
    PSX_BH_BLOCK(cpu, 0x800819E0, 3);
    {
        Blk B(cpu, 0x800819E0u, 3);
        B.set(T0, R(T1), PSX_RM(T1));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80081A3C);
    PSX_BH_BLOCK(cpu, 0x800819EC, 2);
    {
        Blk B(cpu, 0x800819ECu, 2);
        B.set(V0, R(T0) < R(T1) ? 1u : 0u, PSX_RM(T0) | PSX_RM(T1));
        const bool equal = R(V0) == 0;
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(equal)
        PSX_BRANCH_END(cpu, 0x80081A3C, 0x800819F4)
    }
    PSX_BH_BLOCK(cpu, 0x800819F4, 1);
    {
        Blk B(cpu, 0x800819F4u, 1);
        B.set(T0, R(T0) + R(T4), PSX_RM(T0) | PSX_RM(T4));
    }
    PSX_RUN_ON(cpu, 0x800819F8);
    PSX_BH_BLOCK(cpu, 0x800819F8, 16);
    {
        Blk B(cpu, 0x800819F8u, 16);
        B.lw(T1, R(A2) + kRecTempoTarget, A2);
        B.op(0);
        B.set(V0, R(T1) < R(T0) ? 1u : 0u, PSX_RM(T1) | PSX_RM(T0));
        const bool within = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(within)
        PSX_BRANCH_END(cpu, 0x80081A3C, 0x80081A38)
    }
    PSX_BH_BLOCK(cpu, 0x80081A38, 1);
    {
        Blk B(cpu, 0x80081A38u, 1);
        B.set(T0, R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80081A3C);

    // The tempo stored; the clock advance per tick worked out again.
    PSX_BH_BLOCK(cpu, 0x80081A3C, 6);
    {
        Blk B(cpu, 0x80081A3Cu, 6);
        B.sw(T0, R(A2) + kRecTempo, A2);
        B.lh(V1, R(A2) + kRecTimeBase, A2);
        B.op(0);
        B.mult(V1, T0);
        B.mflo(V1);
        B.set(V0, R(V1) << 2, PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80081A54);
    PSX_BH_BLOCK(cpu, 0x80081A54, 1);
    {
        Blk B(cpu, 0x80081A54u, 1);
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80081A58);
    PSX_BH_BLOCK(cpu, 0x80081A58, 4);
    {
        Blk B(cpu, 0x80081A58u, 4);
        B.set(V1, R(V0) << 1, PSX_RM(V0));
        B.set(AT, psx_lui(0x800C), 0);
        B.lw(T5, kSeqTickRate);
        B.set(T6, R(T5) << 4, PSX_RM(T5));
    }
    PSX_RUN_ON(cpu, 0x80081A68);
    PSX_BH_BLOCK(cpu, 0x80081A68, 5);
    {
        Blk B(cpu, 0x80081A68u, 5);
        B.set(T6, R(T6) - R(T5), PSX_RM(T6) | PSX_RM(T5));
        B.set(T6, R(T6) << 2, PSX_RM(T6));
        B.divu(V1, T6);
        B.op(0);  // the trap after the zero test: one step, nothing else
        B.mflo(V0);
    }
    PSX_RUN_ON(cpu, 0x80081A7C);
    PSX_BH_BLOCK(cpu, 0x80081A7C, 26);
    {
        Blk B(cpu, 0x80081A7Cu, 26);
        B.sh(V0, R(A2) + kRecTickAdvance, A2);
        B.lh(V0, R(A2) + kRecTickAdvance, A2);
        B.op(0);
        B.op(PSX_RM(V0));
        if (lt(R(V0), 1u)) {
            B.set(V0, 1);
            B.sh(V0, R(A2) + kRecTickAdvance, A2);
        }
        B.lw(T3, R(A2) + kRecTempoTicks, A2);
        B.lw(T1, R(A2) + kRecTempoTarget, A2);
        B.op(PSX_RM(T3));
        if (R(T3) == 0 || R(T0) == R(T1)) {
            seq_record(B, A2, A0, A1);
            bits_update(B, A2, kSeqTempoA, 0);
            bits_update(B, A2, kSeqTempoB, 0);
        }
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081AE4);
    PSX_BH_BLOCK(cpu, 0x80081AE4, 2);
    {
        Blk B(cpu, 0x80081AE4u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// The volume-slide parameter store (a0 seq, a1 sub, a2 amount, a3 duration):
// the body of the two starters, no request bit changed.
void func_80081AEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081AEC);

    PSX_BH_BLOCK(cpu, 0x80081AEC, 21);
    {
        Blk B(cpu, 0x80081AECu, 21);
        const bool skip = store_head(B);
        B.pad();
        PSX_BRANCH_BEGIN(skip)
        PSX_BRANCH_END(cpu, 0x80081BB8, 0x80081B40)
    }

    PSX_BH_BLOCK(cpu, 0x80081B40, 3);
    {
        Blk B(cpu, 0x80081B40u, 3);
        const bool halted = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(A2, R(A2) << 16, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(halted)
        PSX_BRANCH_END(cpu, 0x80081BB8, 0x80081B4C)
    }

    PSX_BH_BLOCK(cpu, 0x80081B4C, 3);
    {
        Blk B(cpu, 0x80081B4Cu, 3);
        B.set(T1, psx_sra(R(A2), 16), PSX_RM(A2));
        const bool none = R(T1) == 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80081BB8, 0x80081B58)
    }

    PSX_BH_BLOCK(cpu, 0x80081B58, 2);
    {
        Blk B(cpu, 0x80081B58u, 2);
        const bool up = !lt(R(T1), 0u);
        B.op(PSX_RM(T1));
        B.set(T2, R(T1), PSX_RM(T1));
        PSX_BRANCH_BEGIN(up)
        PSX_BRANCH_END(cpu, 0x80081B64, 0x80081B60)
    }

    PSX_BH_BLOCK(cpu, 0x80081B60, 1);
    {
        Blk B(cpu, 0x80081B60u, 1);
        B.set(T2, 0u - R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80081B64);

    PSX_BH_BLOCK(cpu, 0x80081B64, 6);
    {
        Blk B(cpu, 0x80081B64u, 6);
        const bool longer = store_fields(B);
        PSX_BRANCH_BEGIN(!longer)
        PSX_BRANCH_END(cpu, 0x80081B98, 0x80081B7C)
    }

    // Duration above the units: ticks per unit.
    PSX_BH_BLOCK(cpu, 0x80081B7C, 3);
    {
        Blk B(cpu, 0x80081B7Cu, 3);
        B.divu(A3, T2);
        const bool nonzero = R(T2) != 0;
        B.op(PSX_RM(T2));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081B8C, 0x80081B88)
    }

    PSX_BH_BLOCK(cpu, 0x80081B88, 1);
    {
        Blk B(cpu, 0x80081B88u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081B8C);

    PSX_BH_BLOCK(cpu, 0x80081B8C, 3);
    {
        Blk B(cpu, 0x80081B8Cu, 3);
        B.mflo(V0);
        B.op(0);
        B.sh(V0, R(T0) + kRecSlideStep, T0);
    }
    PSX_GOTO(cpu, 0x80081BB8);

    // Otherwise: minus the units per tick.
    PSX_BH_BLOCK(cpu, 0x80081B98, 3);
    {
        Blk B(cpu, 0x80081B98u, 3);
        B.divu(T2, A3);
        const bool nonzero = R(A3) != 0;
        B.op(PSX_RM(A3));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081BA8, 0x80081BA4)
    }

    PSX_BH_BLOCK(cpu, 0x80081BA4, 1);
    {
        Blk B(cpu, 0x80081BA4u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081BA8);

    PSX_BH_BLOCK(cpu, 0x80081BA8, 4);
    {
        Blk B(cpu, 0x80081BA8u, 4);
        B.mflo(V0);
        B.set(V0, 0u - R(V0), PSX_RM(V0));
        B.sh(V0, R(T0) + kRecSlideStep, T0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081BB8);

    PSX_BH_BLOCK(cpu, 0x80081BB8, 2);
    {
        Blk B(cpu, 0x80081BB8u, 2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Upward volume-slide starter: the parameters, bit 0x10 set, bit 0x20 cleared.
void func_80081BC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081BC0);

    PSX_BH_BLOCK(cpu, 0x80081BC0, 23);
    {
        Blk B(cpu, 0x80081BC0u, 23);
        const bool skip = store_head(B);
        B.pad();
        PSX_BRANCH_BEGIN(skip)
        PSX_BRANCH_END(cpu, 0x80081C94, 0x80081C1C)
    }

    PSX_BH_BLOCK(cpu, 0x80081C1C, 3);
    {
        Blk B(cpu, 0x80081C1Cu, 3);
        const bool halted = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(A2, R(A2) << 16, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(halted)
        PSX_BRANCH_END(cpu, 0x80081C94, 0x80081C28)
    }

    PSX_BH_BLOCK(cpu, 0x80081C28, 3);
    {
        Blk B(cpu, 0x80081C28u, 3);
        B.set(T1, psx_sra(R(A2), 16), PSX_RM(A2));
        const bool none = R(T1) == 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80081C94, 0x80081C34)
    }

    PSX_BH_BLOCK(cpu, 0x80081C34, 2);
    {
        Blk B(cpu, 0x80081C34u, 2);
        const bool up = !lt(R(T1), 0u);
        B.op(PSX_RM(T1));
        B.set(T2, R(T1), PSX_RM(T1));
        PSX_BRANCH_BEGIN(up)
        PSX_BRANCH_END(cpu, 0x80081C40, 0x80081C3C)
    }

    PSX_BH_BLOCK(cpu, 0x80081C3C, 1);
    {
        Blk B(cpu, 0x80081C3Cu, 1);
        B.set(T2, 0u - R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80081C40);

    PSX_BH_BLOCK(cpu, 0x80081C40, 6);
    {
        Blk B(cpu, 0x80081C40u, 6);
        const bool longer = store_fields(B);
        PSX_BRANCH_BEGIN(!longer)
        PSX_BRANCH_END(cpu, 0x80081C74, 0x80081C58)
    }

    // Duration above the units: ticks per unit.
    PSX_BH_BLOCK(cpu, 0x80081C58, 3);
    {
        Blk B(cpu, 0x80081C58u, 3);
        B.divu(A3, T2);
        const bool nonzero = R(T2) != 0;
        B.op(PSX_RM(T2));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081C68, 0x80081C64)
    }

    PSX_BH_BLOCK(cpu, 0x80081C64, 1);
    {
        Blk B(cpu, 0x80081C64u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081C68);

    PSX_BH_BLOCK(cpu, 0x80081C68, 3);
    {
        Blk B(cpu, 0x80081C68u, 3);
        B.mflo(V0);
        B.op(0);
        B.sh(V0, R(T0) + kRecSlideStep, T0);
    }
    PSX_GOTO(cpu, 0x80081C94);

    // Otherwise: minus the units per tick.
    PSX_BH_BLOCK(cpu, 0x80081C74, 3);
    {
        Blk B(cpu, 0x80081C74u, 3);
        B.divu(T2, A3);
        const bool nonzero = R(A3) != 0;
        B.op(PSX_RM(A3));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081C84, 0x80081C80)
    }

    PSX_BH_BLOCK(cpu, 0x80081C80, 1);
    {
        Blk B(cpu, 0x80081C80u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081C84);

    PSX_BH_BLOCK(cpu, 0x80081C84, 4);
    {
        Blk B(cpu, 0x80081C84u, 4);
        B.mflo(V0);
        B.set(V0, 0u - R(V0), PSX_RM(V0));
        B.sh(V0, R(T0) + kRecSlideStep, T0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081C94);

    // The request bits, also when the parameters were skipped.
    PSX_BH_BLOCK(cpu, 0x80081C94, 28);
    {
        Blk B(cpu, 0x80081C94u, 28);
        seq_record(B, T0, A0, A1);
        bits_update(B, T0, 0, kSeqSlideUp);
        bits_update(B, T0, kSeqSlideDown, 0);
        B.pad_to(2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Upward slide of sub-sequence 0 (a0 seq, a1 amount, a2 duration).
void func_80081D04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081D04);
    PSX_BH_BLOCK(cpu, 0x80081D04, 9);
    {
        Blk B(cpu, 0x80081D04u, 9);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 0x10);
        sext_reg(B, A0);
        B.set(A3, R(A2), PSX_RM(A2));
        B.set(A2, R(A1) << 16, PSX_RM(A1));
        B.set(A2, psx_sra(R(A2), 16), PSX_RM(A2));
        B.op(PSX_RM(RA));
        B.set(A1, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnSlideUp, 0x80081D28);
    PSX_BH_BLOCK(cpu, 0x80081D28, 4);
    {
        Blk B(cpu, 0x80081D28u, 4);
        B.restore(RA, 0x10);
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Upward slide (a0 seq, a1 sub, a2 amount, a3 duration).
void func_80081D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081D38);
    PSX_BH_BLOCK(cpu, 0x80081D38, 9);
    {
        Blk B(cpu, 0x80081D38u, 9);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 0x10);
        sext_reg(B, A0);
        sext_reg(B, A1);
        sext_reg(B, A2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_CALL(cpu, kFnSlideUp, 0x80081D5C);
    PSX_BH_BLOCK(cpu, 0x80081D5C, 4);
    {
        Blk B(cpu, 0x80081D5Cu, 4);
        B.restore(RA, 0x10);
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Downward volume-slide starter: the parameters, bit 0x20 set, bit 0x10 cleared.
void func_80081D6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081D6C);

    PSX_BH_BLOCK(cpu, 0x80081D6C, 23);
    {
        Blk B(cpu, 0x80081D6Cu, 23);
        const bool skip = store_head(B);
        B.pad();
        PSX_BRANCH_BEGIN(skip)
        PSX_BRANCH_END(cpu, 0x80081E40, 0x80081DC8)
    }

    PSX_BH_BLOCK(cpu, 0x80081DC8, 3);
    {
        Blk B(cpu, 0x80081DC8u, 3);
        const bool halted = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(A2, R(A2) << 16, PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(halted)
        PSX_BRANCH_END(cpu, 0x80081E40, 0x80081DD4)
    }

    PSX_BH_BLOCK(cpu, 0x80081DD4, 3);
    {
        Blk B(cpu, 0x80081DD4u, 3);
        B.set(T1, psx_sra(R(A2), 16), PSX_RM(A2));
        const bool none = R(T1) == 0;
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80081E40, 0x80081DE0)
    }

    PSX_BH_BLOCK(cpu, 0x80081DE0, 2);
    {
        Blk B(cpu, 0x80081DE0u, 2);
        const bool up = !lt(R(T1), 0u);
        B.op(PSX_RM(T1));
        B.set(T2, R(T1), PSX_RM(T1));
        PSX_BRANCH_BEGIN(up)
        PSX_BRANCH_END(cpu, 0x80081DEC, 0x80081DE8)
    }

    PSX_BH_BLOCK(cpu, 0x80081DE8, 1);
    {
        Blk B(cpu, 0x80081DE8u, 1);
        B.set(T2, 0u - R(T1), PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x80081DEC);

    PSX_BH_BLOCK(cpu, 0x80081DEC, 6);
    {
        Blk B(cpu, 0x80081DECu, 6);
        const bool longer = store_fields(B);
        PSX_BRANCH_BEGIN(!longer)
        PSX_BRANCH_END(cpu, 0x80081E20, 0x80081E04)
    }

    // Duration above the units: ticks per unit.
    PSX_BH_BLOCK(cpu, 0x80081E04, 3);
    {
        Blk B(cpu, 0x80081E04u, 3);
        B.divu(A3, T2);
        const bool nonzero = R(T2) != 0;
        B.op(PSX_RM(T2));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081E14, 0x80081E10)
    }

    PSX_BH_BLOCK(cpu, 0x80081E10, 1);
    {
        Blk B(cpu, 0x80081E10u, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081E14);

    PSX_BH_BLOCK(cpu, 0x80081E14, 3);
    {
        Blk B(cpu, 0x80081E14u, 3);
        B.mflo(V0);
        B.op(0);
        B.sh(V0, R(T0) + kRecSlideStep, T0);
    }
    PSX_GOTO(cpu, 0x80081E40);

    // Otherwise: minus the units per tick.
    PSX_BH_BLOCK(cpu, 0x80081E20, 3);
    {
        Blk B(cpu, 0x80081E20u, 3);
        B.divu(T2, A3);
        const bool nonzero = R(A3) != 0;
        B.op(PSX_RM(A3));
        B.op(0);
        PSX_BRANCH_BEGIN(nonzero)
        PSX_BRANCH_END(cpu, 0x80081E30, 0x80081E2C)
    }

    PSX_BH_BLOCK(cpu, 0x80081E2C, 1);
    {
        Blk B(cpu, 0x80081E2Cu, 1);
        B.op(0);  // the trap after the zero test: one step, nothing else
    }
    PSX_RUN_ON(cpu, 0x80081E30);

    PSX_BH_BLOCK(cpu, 0x80081E30, 4);
    {
        Blk B(cpu, 0x80081E30u, 4);
        B.mflo(V0);
        B.set(V0, 0u - R(V0), PSX_RM(V0));
        B.sh(V0, R(T0) + kRecSlideStep, T0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80081E40);

    // The request bits, also when the parameters were skipped.
    PSX_BH_BLOCK(cpu, 0x80081E40, 28);
    {
        Blk B(cpu, 0x80081E40u, 28);
        seq_record(B, T0, A0, A1);
        bits_update(B, T0, 0, kSeqSlideDown);
        bits_update(B, T0, kSeqSlideUp, 0);
        B.pad_to(2);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Downward slide of sub-sequence 0 (a0 seq, a1 amount, a2 duration).
void func_80081EB0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081EB0);
    PSX_BH_BLOCK(cpu, 0x80081EB0, 9);
    {
        Blk B(cpu, 0x80081EB0u, 9);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 0x10);
        sext_reg(B, A0);
        B.set(A3, R(A2), PSX_RM(A2));
        B.set(A2, R(A1) << 16, PSX_RM(A1));
        B.set(A2, psx_sra(R(A2), 16), PSX_RM(A2));
        B.op(PSX_RM(RA));
        B.set(A1, 0);
        B.pad();
    }
    PSX_CALL(cpu, kFnSlideDown, 0x80081ED4);
    PSX_BH_BLOCK(cpu, 0x80081ED4, 4);
    {
        Blk B(cpu, 0x80081ED4u, 4);
        B.restore(RA, 0x10);
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Downward slide (a0 seq, a1 sub, a2 amount, a3 duration).
void func_80081EE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081EE4);
    PSX_BH_BLOCK(cpu, 0x80081EE4, 9);
    {
        Blk B(cpu, 0x80081EE4u, 9);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(RA, 0x10);
        sext_reg(B, A0);
        sext_reg(B, A1);
        sext_reg(B, A2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_CALL(cpu, kFnSlideDown, 0x80081F08);
    PSX_BH_BLOCK(cpu, 0x80081F08, 4);
    {
        Blk B(cpu, 0x80081F08u, 4);
        B.restore(RA, 0x10);
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}
