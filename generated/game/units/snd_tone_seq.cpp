// The voice layer, fragment "seq": a sequence's volume (set, with the
// optional re-levelling of its voices, and the three readers), the release
// of a sequence's voices, the program volume and pan queries and setters,
// and the channel volume and pan re-application.
//
// Written in the behavioural form: every block reads what it needs from the
// guest registers; every block exit, a run-on included, flushes the cycle
// batch and checks interrupts. The set-volume entry runs on into the body
// through the toolkit's fall-through.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "snd_tone_rows.h"
#include "snd_tone_common.h"

using namespace sndtone;

#define R(n) cpu->gpr[n]

namespace {

// The sequence record of the owner in `owner_reg` into rd (through t0 for
// the pointer-table entry).
u32 sequence_record(Blk& b, u32 rd, u32 owner_reg) {
    b.set(V0, (b.r(owner_reg) & 0xFFu) << 2, PSX_RM(owner_reg));
    b.set(AT, hi_of(kSeqTable) + b.r(V0), PSX_RM(V0));
    const u32 base = b.lw(T0, kSeqTable + b.r(V0));
    b.set(V0, (b.r(owner_reg) >> 8) & 0xFFu, PSX_RM(owner_reg));
    return b.set(rd, base + kSeqRecordSize * b.r(V0), PSX_RM(T0) | PSX_RM(V0));
}

// The program record of the selected bank for the program in s0 into v1.
u32 program_record(Blk& b) {
    const u32 table = b.lw_abs(V1, kCurPrograms);
    return b.set(V1, table + (b.r(S0) << 4), PSX_RM(V1) | PSX_RM(S0));
}

}  // namespace

// ---------------------------------------------------------------------------
// Sequence volume
// ---------------------------------------------------------------------------

// a0 = owner: t0 = its sequence's pointer-table entry, then the body.
void func_80086098(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086098);

    PSX_BH_BLOCK(cpu, 0x80086098, 6);
    {
        Blk b(cpu, 0x80086098, 6);
        b.set(V0, (R(A0) & 0xFFu) << 2, PSX_RM(A0));
        b.set(AT, hi_of(kSeqTable) + R(V0), PSX_RM(V0));
        b.lw(T0, kSeqTable + R(V0));
        b.pad();
    }
    PSX_FALL_THROUGH(cpu, func_800860B0);

    PSX_FN_END();
}

// a0 = owner, a1 = left, a2 = right, a3 = update (1 re-levels the voices),
// t0 = the pointer-table entry. t1 = the record, t2/t3 = the register
// values, t6 = the voice. v0 = the staged owner, sign-extended.
void func_800860B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800860B0);

    PSX_BH_BLOCK(cpu, 0x800860B0, 14);
    {
        Blk b(cpu, 0x800860B0, 14);
        b.sh_abs(A0, kNpOwner);
        b.set(V0, (R(A0) >> 8) & 0xFFu, PSX_RM(A0));
        b.set(T1, R(T0) + kSeqRecordSize * R(V0), PSX_RM(T0) | PSX_RM(V0));
        b.sh(A1, R(T1) + kSeqVolL, T1);
        b.sh(A2, R(T1) + kSeqVolR, T1);
        b.lhu(V0, R(T1) + kSeqVolL, T1);
        b.set(V0, psx_sltu(R(V0), 128u), PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800860E8);
        PSX_GOTO(cpu, 0x800860F0);
    }
    PSX_BH_BLOCK(cpu, 0x800860E8, 2);
    {
        Blk b(cpu, 0x800860E8, 2);
        b.set(V0, 127u);
        b.sh(V0, R(T1) + kSeqVolL, T1);
    }
    PSX_RUN_ON(cpu, 0x800860F0);
    PSX_BH_BLOCK(cpu, 0x800860F0, 4);
    {
        Blk b(cpu, 0x800860F0, 4);
        b.lhu(V0, R(T1) + kSeqVolR, T1);
        b.set(V0, psx_sltu(R(V0), 128u), PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80086100);
        PSX_GOTO(cpu, 0x80086108);
    }
    PSX_BH_BLOCK(cpu, 0x80086100, 2);
    {
        Blk b(cpu, 0x80086100, 2);
        b.set(V0, 127u);
        b.sh(V0, R(T1) + kSeqVolR, T1);
    }
    PSX_RUN_ON(cpu, 0x80086108);
    // The register values from the arguments as passed (not clamped).
    PSX_BH_BLOCK(cpu, 0x80086108, 10);
    {
        Blk b(cpu, 0x80086108, 10);
        b.set(T2, (R(A1) & 0xFFFFu) * 129u, PSX_RM(A1));
        b.set(T3, (R(A2) & 0xFFFFu) * 129u, PSX_RM(A2));
        b.set(T6, 0u);
        b.set(V0, sext16(R(A3)), PSX_RM(A3));
        b.lbu_abs(V1, kVoiceCount);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        if (R(V0) != 1u || R(V1) == 0) PSX_GOTO(cpu, 0x80086200);
        PSX_GOTO(cpu, 0x80086130);
    }
    PSX_BH_BLOCK(cpu, 0x80086130, 10);
    {
        Blk b(cpu, 0x80086130, 10);
        b.set(T4, record(R(T6)), PSX_RM(T6));
        b.lh(V0, R(T4) + kOwner, T4);
        b.set(V1, sext16(R(A0)), PSX_RM(A0));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086188);
        PSX_GOTO(cpu, 0x80086158);
    }
    PSX_BH_BLOCK(cpu, 0x80086158, 12);
    {
        Blk b(cpu, 0x80086158, 12);
        b.set(T5, shadow(R(T6)), PSX_RM(T6));
        b.sh(T2, R(T5) + kShVolL, T5);
        b.sh(T3, R(T5) + kShVolR, T5);
        b.set(T5, kFlags + R(T6), PSX_RM(T6));
        b.lbu(V0, R(T5), T5);
        b.set(V0, R(V0) | 3u, PSX_RM(V0));
        b.sb(V0, R(T5), T5);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086188);
    PSX_BH_BLOCK(cpu, 0x80086188, 30);
    {
        Blk b(cpu, 0x80086188, 30);
        b.set(T6, R(T6) + 1u, PSX_RM(T6));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_slt(R(T6), count), PSX_RM(T6) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80086130);
        PSX_GOTO(cpu, 0x80086200);
    }
    PSX_BH_BLOCK(cpu, 0x80086200, 4);
    {
        Blk b(cpu, 0x80086200, 4);
        b.lh_abs(V0, kNpOwner);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = owner, a1/a2 = addresses of halfwords for the left and right volume.
void func_80086210(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086210);

    PSX_BH_BLOCK(cpu, 0x80086210, 28);
    {
        Blk b(cpu, 0x80086210, 28);
        b.sh_abs(A0, kNpOwner);
        sequence_record(b, T1, A0);
        b.lhu(V0, R(T1) + kSeqVolL, T1);
        b.sh(V0, R(A1), A1);
        b.lhu(V0, R(T1) + kSeqVolR, T1);
        b.sh(V0, R(A2), A2);
        b.lh_abs(V0, kNpOwner);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = owner: v0 = the left volume, signed; the staged owner is the
// sequence number alone.
void func_80086280(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086280);

    PSX_BH_BLOCK(cpu, 0x80086280, 21);
    {
        Blk b(cpu, 0x80086280, 21);
        b.set(V1, R(A0) & 0xFFu, PSX_RM(A0));
        b.sh_abs(V1, kNpOwner);
        sequence_record(b, T1, A0);
        b.lh(V0, R(T1) + kSeqVolL, T1);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = owner: v0 = the right volume, signed.
void func_800862D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800862D4);

    PSX_BH_BLOCK(cpu, 0x800862D4, 21);
    {
        Blk b(cpu, 0x800862D4, 21);
        b.sh_abs(A0, kNpOwner);
        sequence_record(b, T1, A0);
        b.lh(V0, R(T1) + kSeqVolR, T1);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Release of a sequence's voices
// ---------------------------------------------------------------------------

// a0 = owner. t6 = the voice; v0 = the voice count.
void func_80086328(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086328);

    PSX_BH_BLOCK(cpu, 0x80086328, 5);
    {
        Blk b(cpu, 0x80086328, 5);
        b.set(T6, 0u);
        b.lbu_abs(V0, kVoiceCount);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80086458);
        PSX_GOTO(cpu, 0x8008633C);
    }
    PSX_BH_BLOCK(cpu, 0x8008633C, 8);
    {
        Blk b(cpu, 0x8008633C, 8);
        b.set(T0, record(R(T6)), PSX_RM(T6));
        b.lh(V0, R(T0) + kOwner, T0);
        b.set(V1, sext16(R(A0)), PSX_RM(A0));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != R(V1)) PSX_GOTO(cpu, 0x80086438);
        PSX_GOTO(cpu, 0x8008635C);
    }
    PSX_BH_BLOCK(cpu, 0x8008635C, 55);
    {
        Blk b(cpu, 0x8008635C, 55);
        queue_keyoff(b, T6);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086438);
    PSX_BH_BLOCK(cpu, 0x80086438, 8);
    {
        Blk b(cpu, 0x80086438, 8);
        b.set(T6, (R(T6) + 1u) & 0xFFu, PSX_RM(T6));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V1, psx_sltu(R(T6), count), PSX_RM(T6) | PSX_RM(V0));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) != 0) PSX_GOTO(cpu, 0x8008633C);
        PSX_GOTO(cpu, 0x80086458);
    }
    PSX_BH_BLOCK(cpu, 0x80086458, 4);
    {
        Blk b(cpu, 0x80086458, 4);
        b.lbu_abs(V0, kVoiceCount);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Program volume and pan
// ---------------------------------------------------------------------------

// a0 = bank, a1 = program (s0, sign-extended), a2 = the new value (s1).
// v0 = the byte, or -1 when the selection is refused.
void func_80086468(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086468);

    PSX_BH_BLOCK(cpu, 0x80086468, 11);
    {
        Blk b(cpu, 0x80086468, 11);
        b.set(SP, R(SP) - 32u, PSX_RM(SP));
        b.save(S0, 0x10u);
        b.save(S1, 0x14u);
        b.save(RA, 0x18u);
        b.set(S1, R(A2), PSX_RM(A2));
        b.set(S0, sext16(R(A1)), PSX_RM(A1));
        b.set(A0, sext16(R(A0)), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A1, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnSelect, 0x80086494);
    }
    PSX_BH_BLOCK(cpu, 0x80086494, 2);
    {
        Blk b(cpu, 0x80086494, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) != 0;
        b.set(V0, kFailed);
        if (refused) PSX_GOTO(cpu, 0x800864C4);
        PSX_GOTO(cpu, 0x8008649C);
    }
    PSX_BH_BLOCK(cpu, 0x8008649C, 10);
    {
        Blk b(cpu, 0x8008649C, 10);
        const u32 rec = program_record(b);
        b.sb(S1, rec + 1u, V1);
        const u32 again = program_record(b);
        b.lbu(V0, again + 1u, V1);
    }
    PSX_RUN_ON(cpu, 0x800864C4);
    PSX_BH_BLOCK(cpu, 0x800864C4, 6);
    {
        Blk b(cpu, 0x800864C4, 6);
        b.restore(RA, 0x18u);
        b.restore(S1, 0x14u);
        b.restore(S0, 0x10u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 32u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = bank, a1 = program: v0 = the program volume, or -1.
void func_800864DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800864DC);

    PSX_BH_BLOCK(cpu, 0x800864DC, 9);
    {
        Blk b(cpu, 0x800864DC, 9);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(S0, 0x10u);
        b.save(RA, 0x14u);
        b.set(S0, sext16(R(A1)), PSX_RM(A1));
        b.set(A0, sext16(R(A0)), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A1, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnSelect, 0x80086500);
    }
    PSX_BH_BLOCK(cpu, 0x80086500, 2);
    {
        Blk b(cpu, 0x80086500, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) != 0;
        b.set(V0, kFailed);
        if (refused) PSX_GOTO(cpu, 0x8008651C);
        PSX_GOTO(cpu, 0x80086508);
    }
    PSX_BH_BLOCK(cpu, 0x80086508, 5);
    {
        Blk b(cpu, 0x80086508, 5);
        const u32 rec = program_record(b);
        b.lbu(V0, rec + 1u, V1);
    }
    PSX_RUN_ON(cpu, 0x8008651C);
    PSX_BH_BLOCK(cpu, 0x8008651C, 5);
    {
        Blk b(cpu, 0x8008651C, 5);
        b.restore(RA, 0x14u);
        b.restore(S0, 0x10u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = bank, a1 = program (s0), a2 = the new pan (s1): v0 = the byte, or -1.
void func_80086530(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80086530);

    PSX_BH_BLOCK(cpu, 0x80086530, 11);
    {
        Blk b(cpu, 0x80086530, 11);
        b.set(SP, R(SP) - 32u, PSX_RM(SP));
        b.save(S0, 0x10u);
        b.save(S1, 0x14u);
        b.save(RA, 0x18u);
        b.set(S1, R(A2), PSX_RM(A2));
        b.set(S0, sext16(R(A1)), PSX_RM(A1));
        b.set(A0, sext16(R(A0)), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A1, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnSelect, 0x8008655C);
    }
    PSX_BH_BLOCK(cpu, 0x8008655C, 2);
    {
        Blk b(cpu, 0x8008655C, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) != 0;
        b.set(V0, kFailed);
        if (refused) PSX_GOTO(cpu, 0x8008658C);
        PSX_GOTO(cpu, 0x80086564);
    }
    PSX_BH_BLOCK(cpu, 0x80086564, 10);
    {
        Blk b(cpu, 0x80086564, 10);
        const u32 rec = program_record(b);
        b.sb(S1, rec + 4u, V1);
        const u32 again = program_record(b);
        b.lbu(V0, again + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x8008658C);
    PSX_BH_BLOCK(cpu, 0x8008658C, 6);
    {
        Blk b(cpu, 0x8008658C, 6);
        b.restore(RA, 0x18u);
        b.restore(S1, 0x14u);
        b.restore(S0, 0x10u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 32u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = bank, a1 = program: v0 = the program pan, or -1.
void func_800865A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800865A4);

    PSX_BH_BLOCK(cpu, 0x800865A4, 9);
    {
        Blk b(cpu, 0x800865A4, 9);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(S0, 0x10u);
        b.save(RA, 0x14u);
        b.set(S0, sext16(R(A1)), PSX_RM(A1));
        b.set(A0, sext16(R(A0)), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A1, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnSelect, 0x800865C8);
    }
    PSX_BH_BLOCK(cpu, 0x800865C8, 2);
    {
        Blk b(cpu, 0x800865C8, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) != 0;
        b.set(V0, kFailed);
        if (refused) PSX_GOTO(cpu, 0x800865E4);
        PSX_GOTO(cpu, 0x800865D0);
    }
    PSX_BH_BLOCK(cpu, 0x800865D0, 5);
    {
        Blk b(cpu, 0x800865D0, 5);
        const u32 rec = program_record(b);
        b.lbu(V0, rec + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x800865E4);
    PSX_BH_BLOCK(cpu, 0x800865E4, 5);
    {
        Blk b(cpu, 0x800865E4, 5);
        b.restore(RA, 0x14u);
        b.restore(S0, 0x10u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Channel volume and pan re-application
// ---------------------------------------------------------------------------

// a0 = owner (s0), a1 = bank (s1), a2 = program (s2), a3 = level (s3), the
// caller's sp+16 = channel pan (s4). s5 = the sequence record, s6 = the
// voice, s7 = the count; t1/t2 = left/right.
void func_800865F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800865F8);

    PSX_BH_BLOCK(cpu, 0x800865F8, 38);
    {
        Blk b(cpu, 0x800865F8, 38);
        b.set(SP, R(SP) - 72u, PSX_RM(SP));
        for (u32 k = 0; k < 8; ++k) b.save(S0 + k, 0x18u + 4u * k);
        b.save(RA, 0x38u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, sext16(R(A1)), PSX_RM(A1));
        b.set(S2, sext16(R(A2)), PSX_RM(A2));
        b.set(S3, R(A3) & 0xFFFFu, PSX_RM(A3));
        b.lhu(S4, R(SP) + 72u + 16u, SP);
        b.set(S4, R(S4) & 0xFFu, PSX_RM(S4));
        b.set(A0, R(S1), PSX_RM(S1));
        b.op(0);  // jal
        b.set(A1, R(S2), PSX_RM(S2));
        PSX_CALL(cpu, kFnSelect, 0x80086690);
    }
    PSX_BH_BLOCK(cpu, 0x80086690, 16);
    {
        Blk b(cpu, 0x80086690, 16);
        b.sh_abs(S0, kNpOwner);
        sequence_record(b, S5, S0);
        b.set(S6, 0u);
        b.set(S7, 0u);
        b.lbu_abs(V0, kVoiceCount);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80086958);
        PSX_GOTO(cpu, 0x800866D0);
    }
    PSX_BH_BLOCK(cpu, 0x800866D0, 20);
    {
        Blk b(cpu, 0x800866D0, 20);
        b.set(T0, record(R(S6)), PSX_RM(S6));
        const u32 rec = R(T0);
        b.lh(V0, rec + kOwner, T0);
        bool match = R(V0) == sext16(R(S0));
        if (match) {
            b.lh(V0, rec + kBank, T0);
            match = R(V0) == R(S1);
        }
        if (match) {
            b.lh(V0, rec + kProgram, T0);
            match = R(V0) == R(S2);
        }
        b.op(PSX_RM(V0));
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x80086938);
        PSX_GOTO(cpu, 0x80086720);
    }
    // The level of a matched voice, its pans, its registers.
    PSX_BH_BLOCK(cpu, 0x80086720, 134);
    {
        Blk b(cpu, 0x80086720, 134);
        const u32 header = b.lw_abs(V0, kCurBank);
        b.lbu(V0, header + 0x18u, V0);
        b.set(V1, R(V0) << 14, PSX_RM(V0));
        b.set(V0, R(V1) - R(V0), PSX_RM(V0) | PSX_RM(V1));
        b.mul_to(V0, S3, V0);
        b.set(V1, kLevelDivisor);
        b.div_to(V0, V0, V1);
        b.lbu_abs(V1, kNpProgVolume);
        b.mul_to(V0, V0, V1);
        b.lbu_abs(V1, kNpToneVolume);
        b.mul_to(V0, V0, V1);
        b.divu_const(V0, V0, kLevelDivisor);
        b.lhu(V1, R(S5) + kSeqVolL, S5);
        b.mulu_to(T1, V0, V1);
        b.divu_const(T1, T1, 127u);
        b.lhu(V1, R(S5) + kSeqVolR, S5);
        b.mulu_to(T2, V0, V1);
        b.divu_const(T2, T2, 127u);
        b.set(T0, record(R(S6)), PSX_RM(S6));
        b.lbu(V0, R(T0) + kTone, T0);
        b.sb_abs(V0, kNpTone);
        b.sh_abs(S6, kNpVoice);
        b.lbu_abs(T3, kNpTonePan);
        b.lbu_abs(T4, kNpProgPan);
        for (u32 p : {b.r(T3), b.r(T4), b.r(S4)}) {
            if (p < 64u)
                b.set(T2, (b.r(T2) * p) >> 6, PSX_RM(T2));
            else
                b.set(T1, (b.r(T1) * (127u - p)) >> 6, PSX_RM(T1));
        }
        b.lh_abs(V0, kMono);
        if (R(V0) == 1u) {
            if (R(T1) < R(T2))
                b.set(T1, R(T2), PSX_RM(T2));
            else
                b.set(T2, R(T1), PSX_RM(T1));
        }
        b.mulu_to(T1, T1, T1);
        b.divu_const(T1, T1, kVolumeScale);
        b.mulu_to(T2, T2, T2);
        b.divu_const(T2, T2, kVolumeScale);
        b.set(T5, shadow(R(S6)), PSX_RM(S6));
        b.sh(T1, R(T5) + kShVolL, T5);
        b.sh(T2, R(T5) + kShVolR, T5);
        b.set(T5, kFlags + R(S6), PSX_RM(S6));
        b.lbu(V0, R(T5), T5);
        b.set(V0, R(V0) | 3u, PSX_RM(V0));
        b.sb(V0, R(T5), T5);
        b.set(S7, R(S7) + 1u, PSX_RM(S7));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086938);
    PSX_BH_BLOCK(cpu, 0x80086938, 8);
    {
        Blk b(cpu, 0x80086938, 8);
        b.set(S6, (R(S6) + 1u) & 0xFFu, PSX_RM(S6));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_sltu(R(S6), count), PSX_RM(S6) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x800866D0);
        PSX_GOTO(cpu, 0x80086958);
    }
    PSX_BH_BLOCK(cpu, 0x80086958, 2);
    {
        Blk b(cpu, 0x80086958, 2);
        b.set(V0, R(S7), PSX_RM(S7));
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80086960);
    PSX_BH_BLOCK(cpu, 0x80086960, 23);
    {
        Blk b(cpu, 0x80086960, 23);
        b.restore(RA, 0x38u);
        for (u32 k = 0; k < 8; ++k) b.restore(S0 + k, 0x18u + 4u * k);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 72u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
