// The voice layer, fragment "voice": the pitch bend (one voice, a sequence
// channel's voices, a sound-effect voice), the noise voice's key-ons and
// noise off, and the per-voice controls and queries (pitch, envelope,
// volumes).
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

constexpr u32 kFnBendVoice = 0x800851ECu;
constexpr u32 kNoisePriority = 127u, kNoiseAllocArg = 255u;
constexpr u32 kNoiseWord1 = 0x80FFu, kNoiseWord2 = 0x5FC8u;
// 0x0FE03F81: the reciprocal of 129 the volume query divides with.
constexpr u32 kRecip129 = 0x0FE03F81u;

// Compares the signed halfword at rec + off with the low 16 bits of the
// value in `arg_reg`, sign-extended; v0/v1 hold the two. 1 when equal.
bool field_matches(Blk& b, u32 rec_reg, u32 off, u32 arg_reg) {
    b.lh(V0, b.r(rec_reg) + off, rec_reg);
    b.set(V1, sext16(b.r(arg_reg)), PSX_RM(arg_reg));
    b.op(PSX_RM(V0) | PSX_RM(V1));
    return b.r(V0) == b.r(V1);
}

// The voice number test of the controls: v = a0's low 16 bits into t7; 1
// when below 24.
bool voice_ok(Blk& b) {
    b.set(T7, b.r(A0) & 0xFFFFu, PSX_RM(A0));
    b.set(V0, psx_sltu(b.r(T7), kVoices), PSX_RM(T7));
    b.op(PSX_RM(V0));
    return b.r(V0) != 0;
}

// OR `bits` into the update byte of voice t7.
void flag_voice(Blk& b, u32 bits) {
    b.set(T5, kFlags + b.r(T7), PSX_RM(T7));
    b.lbu(V0, b.r(T5), T5);
    b.set(V0, b.r(V0) | bits, PSX_RM(V0));
    b.sb(V0, b.r(T5), T5);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pitch bend
// ---------------------------------------------------------------------------

// a0 = voice (s0), a1 = owner, a2 = bank, a3 = program, the caller's sp+16
// = bend value. t0 = the record, t1 = the tone record, t2 = the bend offset,
// t3 = the note; a0/a1 = the new note and fine offset. v0 = 1 or 0.
void func_800851EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800851EC);

    PSX_BH_BLOCK(cpu, 0x800851EC, 20);
    {
        Blk b(cpu, 0x800851EC, 20);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(S0, 0x10u);
        b.save(RA, 0x14u);
        b.set(S0, sext16(R(A0)), PSX_RM(A0));
        b.set(T0, record(R(S0)), PSX_RM(S0));
        const bool match = field_matches(b, T0, kOwner, A1);
        b.set(V0, 0u);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x800853F0);
        PSX_GOTO(cpu, 0x8008523C);
    }
    PSX_BH_BLOCK(cpu, 0x8008523C, 8);
    {
        Blk b(cpu, 0x8008523C, 8);
        const bool match = field_matches(b, T0, kBank, A2);
        b.set(V0, 0u);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x800853F0);
        PSX_GOTO(cpu, 0x8008525C);
    }
    PSX_BH_BLOCK(cpu, 0x8008525C, 8);
    {
        Blk b(cpu, 0x8008525C, 8);
        const bool match = field_matches(b, T0, kProgram, A3);
        b.set(V0, 0u);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x800853F0);
        PSX_GOTO(cpu, 0x8008527C);
    }
    // The tone record, the bend offset and the note.
    PSX_BH_BLOCK(cpu, 0x8008527C, 16);
    {
        Blk b(cpu, 0x8008527C, 16);
        const u32 tone = b.lhu(V0, R(T0) + kTone, T0);
        const u32 block = b.lbu_abs(V1, kNpToneBlock);
        b.set(V0, (tone + (block << 4)) & 0xFFFFu, PSX_RM(V0) | PSX_RM(V1));
        const u32 table = b.lw_abs(T1, kCurTones);
        b.set(T1, table + (R(V0) << 5), PSX_RM(T1) | PSX_RM(V0));
        b.lw(T2, R(SP) + 24u + 16u, SP);
        b.set(T2, sext16(R(T2) - 64u), PSX_RM(T2));
        b.lhu(T3, R(T0) + kNote, T0);
        b.op(PSX_RM(T2));
        b.pad();
        if (lt(0, R(T2))) PSX_GOTO(cpu, 0x800852BC);
        PSX_GOTO(cpu, 0x80085314);
    }
    // Upward: p = d * up range, note + p / 63, fine 2 * (p mod 63).
    PSX_BH_BLOCK(cpu, 0x800852BC, 22);
    {
        Blk b(cpu, 0x800852BC, 22);
        b.lbu(V0, R(T1) + 0x0Du, T1);
        b.mul_to(V0, T2, V0);
        b.set(V1, 63u);
        b.div_to(V1, V0, V1);
        b.set(A0, R(T3) + R(V1), PSX_RM(T3) | PSX_RM(V1));
        b.set(A1, 2u * (R(V0) - 63u * R(V1)), PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        PSX_GOTO(cpu, 0x80085370);
    }
    PSX_BH_BLOCK(cpu, 0x80085314, 2);
    {
        Blk b(cpu, 0x80085314, 2);
        b.op(PSX_RM(T2));
        if (R(T2) == 0) PSX_GOTO(cpu, 0x8008536C);
        PSX_GOTO(cpu, 0x8008531C);
    }
    // Downward: p = d * down range (0 or negative), q = p / 64 toward zero.
    PSX_BH_BLOCK(cpu, 0x8008531C, 11);
    {
        Blk b(cpu, 0x8008531C, 11);
        b.lbu(V0, R(T1) + 0x0Cu, T1);
        b.mul_to(V0, T2, V0);
        b.set(V1, R(V0), PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (lt(R(V0), 0)) PSX_GOTO(cpu, 0x80085348);
        PSX_GOTO(cpu, 0x8008534C);
    }
    PSX_BH_BLOCK(cpu, 0x80085348, 1);
    {
        Blk b(cpu, 0x80085348, 1);
        b.set(V1, R(V0) + 63u, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x8008534C);
    PSX_BH_BLOCK(cpu, 0x8008534C, 8);
    {
        Blk b(cpu, 0x8008534C, 8);
        b.set(V1, psx_sra(R(V1), 6), PSX_RM(V1));
        b.set(A0, R(T3) + R(V1) - 1u, PSX_RM(T3) | PSX_RM(V1));
        b.set(A1, 127u + 2u * (R(V0) - 64u * R(V1)), PSX_RM(V0) | PSX_RM(V1));
        b.op(0);  // j
        PSX_GOTO(cpu, 0x80085370);
    }
    PSX_BH_BLOCK(cpu, 0x8008536C, 1);
    {
        Blk b(cpu, 0x8008536C, 1);
        b.set(A0, R(T3), PSX_RM(T3));
        psx_cu_set(cpu, A1, 0u);
    }
    PSX_RUN_ON(cpu, 0x80085370);
    // The pitch of the new note and fine offset.
    PSX_BH_BLOCK(cpu, 0x80085370, 16);
    {
        Blk b(cpu, 0x80085370, 16);
        b.sh_abs(S0, kNpVoice);
        b.set(T0, record(R(S0)), PSX_RM(S0));
        b.lhu(V0, R(T0) + kTone, T0);
        b.sb_abs(V0, kNpTone);
        b.set(A0, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(A1, R(A1) & 0xFFFFu, PSX_RM(A1));
        b.op(0);  // jal
        PSX_CALL(cpu, kFnFinePitch, 0x800853B0);
    }
    PSX_BH_BLOCK(cpu, 0x800853B0, 16);
    {
        Blk b(cpu, 0x800853B0, 16);
        b.set(T5, shadow(R(S0)), PSX_RM(S0));
        b.sh(V0, R(T5) + kShPitch, T5);
        b.set(T7, R(S0), PSX_RM(S0));
        flag_voice(b, 0x04u);
        b.set(V0, 1u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800853F0);
    PSX_BH_BLOCK(cpu, 0x800853F0, 5);
    {
        Blk b(cpu, 0x800853F0, 5);
        b.restore(RA, 0x14u);
        b.restore(S0, 0x10u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = owner (s0), a1 = bank (s1), a2 = program (s2), a3 = bend (s3).
// s4 = the voice, s5 = the count.
void func_80085404(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80085404);

    PSX_BH_BLOCK(cpu, 0x80085404, 18);
    {
        Blk b(cpu, 0x80085404, 18);
        b.set(SP, R(SP) - 64u, PSX_RM(SP));
        for (u32 k = 0; k < 6; ++k) b.save(S0 + k, 0x20u + 4u * k);
        b.save(RA, 0x38u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, sext16(R(A1)), PSX_RM(A1));
        b.set(S2, sext16(R(A2)), PSX_RM(A2));
        b.set(S3, R(A3) & 0xFFFFu, PSX_RM(A3));
        b.set(A0, R(S1), PSX_RM(S1));
        b.op(0);  // jal
        b.set(A1, R(S2), PSX_RM(S2));
        PSX_CALL(cpu, kFnSelect, 0x8008544C);
    }
    PSX_BH_BLOCK(cpu, 0x8008544C, 8);
    {
        Blk b(cpu, 0x8008544C, 8);
        b.sh_abs(S0, kNpOwner);
        b.set(S4, 0u);
        b.set(S5, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008546C);
    PSX_BH_BLOCK(cpu, 0x8008546C, 2);
    {
        Blk b(cpu, 0x8008546C, 2);
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_slt(sext16(R(S4)), count), PSX_RM(S4) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800854C8);
        PSX_GOTO(cpu, 0x80085474);
    }
    PSX_BH_BLOCK(cpu, 0x80085474, 9);
    {
        Blk b(cpu, 0x80085474, 9);
        b.set(A0, sext16(R(S4)), PSX_RM(S4));
        b.set(A1, R(S0), PSX_RM(S0));
        b.set(A2, R(S1), PSX_RM(S1));
        b.set(A3, R(S2), PSX_RM(S2));
        b.sw(S3, R(SP) + 16u, SP);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnBendVoice, 0x80085498);
    }
    PSX_BH_BLOCK(cpu, 0x80085498, 12);
    {
        Blk b(cpu, 0x80085498, 12);
        b.set(S5, R(S5) + sext16(R(V0)), PSX_RM(S5) | PSX_RM(V0));
        b.set(S4, R(S4) + 1u, PSX_RM(S4));
        b.op(0);  // j
        PSX_GOTO(cpu, 0x8008546C);
    }
    PSX_BH_BLOCK(cpu, 0x800854C8, 11);
    {
        Blk b(cpu, 0x800854C8, 11);
        b.set(V0, R(S5), PSX_RM(S5));
        b.restore(RA, 0x38u);
        for (u32 k = 0; k < 6; ++k) b.restore(S0 + k, 0x20u + 4u * k);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 64u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = voice (s0), a1 = bank (s1), a2 = program (s2), the caller's sp+16 =
// bend (s3). v0 = 0 when bent, -1 when not.
void func_800874A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800874A8);

    PSX_BH_BLOCK(cpu, 0x800874A8, 15);
    {
        Blk b(cpu, 0x800874A8, 15);
        b.set(SP, R(SP) - 48u, PSX_RM(SP));
        for (u32 k = 0; k < 4; ++k) b.save(S0 + k, 0x18u + 4u * k);
        b.save(RA, 0x28u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, sext16(R(A1)), PSX_RM(A1));
        b.set(S2, sext16(R(A2)), PSX_RM(A2));
        b.lhu(S3, R(SP) + 48u + 16u, SP);
        b.set(A0, R(S1), PSX_RM(S1));
        b.op(0);  // jal
        b.set(A1, R(S2), PSX_RM(S2));
        PSX_CALL(cpu, kFnSelect, 0x800874E4);
    }
    PSX_BH_BLOCK(cpu, 0x800874E4, 10);
    {
        Blk b(cpu, 0x800874E4, 10);
        b.set(A1, kEffectOwner);
        b.sh_abs(A1, kNpOwner);
        b.set(A0, sext16(R(S0)), PSX_RM(S0));
        b.set(A2, R(S1), PSX_RM(S1));
        b.set(A3, R(S2), PSX_RM(S2));
        b.sw(S3, R(SP) + 16u, SP);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnBendVoice, 0x8008750C);
    }
    PSX_BH_BLOCK(cpu, 0x8008750C, 11);
    {
        Blk b(cpu, 0x8008750C, 11);
        b.set(V0, (R(V0) & 0xFFFFu) != 0 ? 0u : kFailed, PSX_RM(V0));
        b.restore(RA, 0x28u);
        for (u32 k = 0; k < 4; ++k) b.restore(S0 + k, 0x18u + 4u * k);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 48u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Noise voice
// ---------------------------------------------------------------------------

// a0 = left, a1 = right, a2/a3 = two further words (low 16 bits each, in
// s0-s3). v0 = the key-on's result, or a3's low 16 bits without a voice.
void func_80085020(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80085020);

    PSX_BH_BLOCK(cpu, 0x80085020, 15);
    {
        Blk b(cpu, 0x80085020, 15);
        b.set(SP, R(SP) - 48u, PSX_RM(SP));
        for (u32 k = 0; k < 4; ++k) b.save(S0 + k, 0x18u + 4u * k);
        b.save(RA, 0x28u);
        for (u32 k = 0; k < 4; ++k) b.set(S0 + k, R(A0 + k) & 0xFFFFu, PSX_RM(A0 + k));
        b.set(V0, kNoisePriority);
        b.sb_abs(V0, kNpTonePriority);
        b.op(0);  // jal
        b.set(A0, kNoiseAllocArg);
        PSX_CALL(cpu, kFnAllocate, 0x8008505C);
    }
    PSX_BH_BLOCK(cpu, 0x8008505C, 8);
    {
        Blk b(cpu, 0x8008505C, 8);
        b.set(V0, R(V0) & 0xFFu, PSX_RM(V0));
        b.sb_abs(V0, kNpVoice);
        const u32 count = b.lbu_abs(V1, kVoiceCount);
        b.set(V1, psx_sltu(R(V0), count), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V1));
        const bool none = R(V1) == 0;
        if (none) {
            b.set(V0, R(S3), PSX_RM(S3));
            PSX_GOTO(cpu, 0x80085098);
        }
        PSX_GOTO(cpu, 0x8008507C);
    }
    PSX_BH_BLOCK(cpu, 0x8008507C, 7);
    {
        Blk b(cpu, 0x8008507C, 7);
        b.lbu_abs(A0, kNpVoice);
        b.set(A1, R(S0), PSX_RM(S0));
        b.set(A2, R(S1), PSX_RM(S1));
        b.sw(S3, R(SP) + 16u, SP);
        b.set(A3, R(S2), PSX_RM(S2));
        PSX_CALL(cpu, kFnNoiseVoiceOn, 0x80085098);
    }
    PSX_BH_BLOCK(cpu, 0x80085098, 8);
    {
        Blk b(cpu, 0x80085098, 8);
        b.restore(RA, 0x28u);
        for (u32 k = 0; k < 4; ++k) b.restore(S0 + k, 0x18u + 4u * k);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 48u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Noise off: every voice in state 2 released from it, both noise-mode
// registers cleared. t6 = the voice; v0 = the count << 16.
void func_800850B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800850B8);

    PSX_BH_BLOCK(cpu, 0x800850B8, 5);
    {
        Blk b(cpu, 0x800850B8, 5);
        b.set(T6, 0u);
        b.lbu_abs(V1, kVoiceCount);
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) == 0) PSX_GOTO(cpu, 0x800850CC);
        PSX_GOTO(cpu, 0x800850D4);
    }
    PSX_BH_BLOCK(cpu, 0x800850CC, 2);
    {
        Blk b(cpu, 0x800850CC, 2);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x80085164);
    }
    PSX_BH_BLOCK(cpu, 0x800850D4, 11);
    {
        Blk b(cpu, 0x800850D4, 11);
        b.set(T0, record(sext16(R(T6))), PSX_RM(T6));
        b.lbu(V0, R(T0) + kKeyState, T0);
        b.set(V1, 2u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        b.pad();
        if (R(V0) != 2u) PSX_GOTO(cpu, 0x80085144);
        PSX_GOTO(cpu, 0x80085100);
    }
    PSX_BH_BLOCK(cpu, 0x80085100, 17);
    {
        Blk b(cpu, 0x80085100, 17);
        b.sb(ZR, R(T0) + kKeyState, T0);
        b.sh(ZR, R(T0) + kTag, T0);
        const u32 base = b.lw_abs(V0, kSpuRegBase);
        b.sh(ZR, base + kRegNoiseLo, V0);
        b.sh(ZR, base + kRegNoiseHi, V0);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085144);
    PSX_BH_BLOCK(cpu, 0x80085144, 8);
    {
        Blk b(cpu, 0x80085144, 8);
        b.set(T6, R(T6) + 1u, PSX_RM(T6));
        const u32 count = b.lbu_abs(V1, kVoiceCount);
        b.set(V0, count << 16, PSX_RM(V1));
        b.set(V1, psx_slt(sext16(R(T6)), count), PSX_RM(T6) | PSX_RM(V1));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) != 0) PSX_GOTO(cpu, 0x800850D4);
        PSX_GOTO(cpu, 0x80085164);
    }
    PSX_BH_BLOCK(cpu, 0x80085164, 2);
    {
        Blk b(cpu, 0x80085164, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// a0 = left (s0), a1 = right (s1): the key-on with 0x80FF and 0x5FC8 as the
// further words. v0 = the key-on's result, or 0x5FC8 without a voice.
void func_8008516C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008516C);

    PSX_BH_BLOCK(cpu, 0x8008516C, 11);
    {
        Blk b(cpu, 0x8008516C, 11);
        b.set(SP, R(SP) - 40u, PSX_RM(SP));
        b.save(S0, 0x18u);
        b.save(S1, 0x1Cu);
        b.save(RA, 0x20u);
        b.set(S0, R(A0) & 0xFFFFu, PSX_RM(A0));
        b.set(S1, R(A1) & 0xFFFFu, PSX_RM(A1));
        b.set(V0, kNoisePriority);
        b.sb_abs(V0, kNpTonePriority);
        b.op(0);  // jal
        b.set(A0, kNoiseAllocArg);
        PSX_CALL(cpu, kFnAllocate, 0x80085198);
    }
    PSX_BH_BLOCK(cpu, 0x80085198, 8);
    {
        Blk b(cpu, 0x80085198, 8);
        b.set(V0, R(V0) & 0xFFu, PSX_RM(V0));
        b.sb_abs(V0, kNpVoice);
        const u32 count = b.lbu_abs(V1, kVoiceCount);
        b.set(V1, psx_sltu(R(V0), count), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V1));
        const bool none = R(V1) == 0;
        if (none) {
            b.set(V0, kNoiseWord2);
            PSX_GOTO(cpu, 0x800851D4);
        }
        PSX_GOTO(cpu, 0x800851B8);
    }
    PSX_BH_BLOCK(cpu, 0x800851B8, 7);
    {
        Blk b(cpu, 0x800851B8, 7);
        b.lbu_abs(A0, kNpVoice);
        b.set(A1, R(S0), PSX_RM(S0));
        b.set(V0, kNoiseWord2);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(A2, R(S1), PSX_RM(S1));
        b.set(A3, kNoiseWord1);
        PSX_CALL(cpu, kFnNoiseVoiceOn, 0x800851D4);
    }
    PSX_BH_BLOCK(cpu, 0x800851D4, 6);
    {
        Blk b(cpu, 0x800851D4, 6);
        b.restore(RA, 0x20u);
        b.restore(S1, 0x1Cu);
        b.restore(S0, 0x18u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 40u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Per-voice controls and queries
// ---------------------------------------------------------------------------

// Pitch change: a0 = voice, a1..a3 = bank, program, note (the identity),
// the caller's sp+20 = new note, +24 = new fine step. s0 = the voice, s4 =
// its record. v0 = 0, or -1.
void func_80087538(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087538);

    PSX_BH_BLOCK(cpu, 0x80087538, 13);
    {
        Blk b(cpu, 0x80087538, 13);
        b.set(SP, R(SP) - 40u, PSX_RM(SP));
        for (u32 k = 0; k < 5; ++k) b.save(S0 + k, 16u + 4u * k);
        b.save(RA, 36u);
        const bool ok = voice_ok(b);
        b.set(S0, R(T7), PSX_RM(T7));
        if (!ok) PSX_GOTO(cpu, 0x80087668);
        PSX_GOTO(cpu, 0x8008756C);
    }
    PSX_BH_BLOCK(cpu, 0x8008756C, 13);
    {
        Blk b(cpu, 0x8008756C, 13);
        b.set(S4, record(R(S0)), PSX_RM(S0));
        const bool match = field_matches(b, S4, kBank, A1);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x80087668);
        PSX_GOTO(cpu, 0x800875A0);
    }
    PSX_BH_BLOCK(cpu, 0x800875A0, 8);
    {
        Blk b(cpu, 0x800875A0, 8);
        const bool match = field_matches(b, S4, kProgram, A2);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x80087668);
        PSX_GOTO(cpu, 0x800875C0);
    }
    PSX_BH_BLOCK(cpu, 0x800875C0, 8);
    {
        Blk b(cpu, 0x800875C0, 8);
        const bool match = field_matches(b, S4, kNote, A3);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x80087668);
        PSX_GOTO(cpu, 0x800875E0);
    }
    PSX_BH_BLOCK(cpu, 0x800875E0, 2);
    {
        Blk b(cpu, 0x800875E0, 2);
        b.lh(A0, R(S4) + kBank, S4);
        b.lh(A1, R(S4) + kProgram, S4);
        PSX_CALL(cpu, kFnSelect, 0x800875E8);
    }
    PSX_BH_BLOCK(cpu, 0x800875E8, 15);
    {
        Blk b(cpu, 0x800875E8, 15);
        b.set(V0, kEffectOwner);
        b.sh_abs(V0, kNpOwner);
        b.sh_abs(S0, kNpVoice);
        b.lbu(V0, R(S4) + kTone, S4);
        b.sb_abs(V0, kNpTone);
        b.lhu(A0, R(SP) + 40u + 20u, SP);
        b.op(0);  // jal
        b.lhu(A1, R(SP) + 40u + 24u, SP);
        PSX_CALL(cpu, kFnFinePitch, 0x80087624);
    }
    PSX_BH_BLOCK(cpu, 0x80087624, 17);
    {
        Blk b(cpu, 0x80087624, 17);
        b.set(T5, shadow(R(S0)), PSX_RM(S0));
        b.sh(V0, R(T5) + kShPitch, T5);
        b.set(T7, R(S0), PSX_RM(S0));
        flag_voice(b, 0x04u);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x8008766C);
    }
    PSX_BH_BLOCK(cpu, 0x80087668, 1);
    {
        Blk b(cpu, 0x80087668, 1);
        b.set(V0, kFailed);
    }
    PSX_RUN_ON(cpu, 0x8008766C);
    PSX_BH_BLOCK(cpu, 0x8008766C, 9);
    {
        Blk b(cpu, 0x8008766C, 9);
        b.restore(RA, 36u);
        for (u32 k = 0; k < 5; ++k) b.restore(S0 + k, 16u + 4u * k);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 40u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Envelope words: a0 = voice, a1..a3 = the identity, the caller's sp+16 and
// sp+20 = the two words. v0 = 0, or -1.
void func_80087690(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087690);

    PSX_BH_BLOCK(cpu, 0x80087690, 7);
    {
        Blk b(cpu, 0x80087690, 7);
        b.set(SP, R(SP) - 8u, PSX_RM(SP));
        const bool ok = voice_ok(b);
        b.pad();
        if (!ok) PSX_GOTO(cpu, 0x8008776C);
        PSX_GOTO(cpu, 0x800876AC);
    }
    PSX_BH_BLOCK(cpu, 0x800876AC, 12);
    {
        Blk b(cpu, 0x800876AC, 12);
        b.set(T0, record(R(T7)), PSX_RM(T7));
        const bool match = field_matches(b, T0, kBank, A1);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x8008776C);
        PSX_GOTO(cpu, 0x800876DC);
    }
    PSX_BH_BLOCK(cpu, 0x800876DC, 8);
    {
        Blk b(cpu, 0x800876DC, 8);
        const bool match = field_matches(b, T0, kProgram, A2);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x8008776C);
        PSX_GOTO(cpu, 0x800876FC);
    }
    PSX_BH_BLOCK(cpu, 0x800876FC, 8);
    {
        Blk b(cpu, 0x800876FC, 8);
        const bool match = field_matches(b, T0, kNote, A3);
        b.pad();
        if (!match) PSX_GOTO(cpu, 0x8008776C);
        PSX_GOTO(cpu, 0x8008771C);
    }
    PSX_BH_BLOCK(cpu, 0x8008771C, 20);
    {
        Blk b(cpu, 0x8008771C, 20);
        b.set(T5, shadow(R(T7)), PSX_RM(T7));
        b.lhu(V0, R(SP) + 8u + 16u, SP);
        b.sh(V0, R(T5) + kShEnv1, T5);
        b.lhu(V0, R(SP) + 8u + 20u, SP);
        b.sh(V0, R(T5) + kShEnv2, T5);
        flag_voice(b, 0x30u);
        b.op(0);  // j
        b.set(V0, 0u);
        PSX_GOTO(cpu, 0x80087770);
    }
    PSX_BH_BLOCK(cpu, 0x8008776C, 1);
    {
        Blk b(cpu, 0x8008776C, 1);
        b.set(V0, kFailed);
    }
    PSX_RUN_ON(cpu, 0x80087770);
    PSX_BH_BLOCK(cpu, 0x80087770, 3);
    {
        Blk b(cpu, 0x80087770, 3);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 8u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Raw volume query: a0 = voice, a1/a2 = addresses of halfwords.
void func_8008777C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008777C);

    PSX_BH_BLOCK(cpu, 0x8008777C, 4);
    {
        Blk b(cpu, 0x8008777C, 4);
        const bool ok = voice_ok(b);
        if (!ok) PSX_GOTO(cpu, 0x8008778C);
        PSX_GOTO(cpu, 0x80087794);
    }
    PSX_BH_BLOCK(cpu, 0x8008778C, 2);
    {
        Blk b(cpu, 0x8008778C, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x800877CC);
    }
    PSX_BH_BLOCK(cpu, 0x80087794, 14);
    {
        Blk b(cpu, 0x80087794, 14);
        const u32 base = b.lw_abs(V1, kSpuRegBase);
        b.set(V1, base + (R(T7) << 4), PSX_RM(V1) | PSX_RM(T7));
        b.lhu(V0, R(V1) + 0u, V1);
        b.sh(V0, R(A1), A1);
        b.lhu(V0, R(V1) + 2u, V1);
        b.sh(V0, R(A2), A2);
        b.set(V0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800877CC);
    PSX_BH_BLOCK(cpu, 0x800877CC, 2);
    {
        Blk b(cpu, 0x800877CC, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Raw volume: a0 = voice, a1 = left, a2 = right.
void func_800877D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800877D4);

    PSX_BH_BLOCK(cpu, 0x800877D4, 5);
    {
        Blk b(cpu, 0x800877D4, 5);
        b.set(SP, R(SP) - 8u, PSX_RM(SP));
        const bool ok = voice_ok(b);
        if (!ok) PSX_GOTO(cpu, 0x800877E8);
        PSX_GOTO(cpu, 0x800877F0);
    }
    PSX_BH_BLOCK(cpu, 0x800877E8, 2);
    {
        Blk b(cpu, 0x800877E8, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x80087844);
    }
    PSX_BH_BLOCK(cpu, 0x800877F0, 21);
    {
        Blk b(cpu, 0x800877F0, 21);
        b.set(T5, shadow(R(T7)), PSX_RM(T7));
        b.sh(A2, R(T5) + kShVolR, T5);
        b.sh(A1, R(T5) + kShVolL, T5);
        flag_voice(b, 0x03u);
        b.set(V0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80087844);
    PSX_BH_BLOCK(cpu, 0x80087844, 3);
    {
        Blk b(cpu, 0x80087844, 3);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 8u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Volume query on the 0..127 scale: each register, signed, / 129.
void func_80087850(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087850);

    PSX_BH_BLOCK(cpu, 0x80087850, 5);
    {
        Blk b(cpu, 0x80087850, 5);
        const bool ok = voice_ok(b);
        b.pad();
        if (!ok) PSX_GOTO(cpu, 0x80087864);
        PSX_GOTO(cpu, 0x8008786C);
    }
    PSX_BH_BLOCK(cpu, 0x80087864, 2);
    {
        Blk b(cpu, 0x80087864, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x800878D4);
    }
    PSX_BH_BLOCK(cpu, 0x8008786C, 26);
    {
        Blk b(cpu, 0x8008786C, 26);
        const u32 base = b.lw_abs(V1, kSpuRegBase);
        b.set(V1, base + (R(T7) << 4), PSX_RM(V1) | PSX_RM(T7));
        b.lh(T0, R(V1) + 0u, V1);
        b.lh(T1, R(V1) + 2u, V1);
        b.set(T2, kRecip129);
        for (u32 reg : {T0, T1}) {
            const u32 n = R(reg);
            b.mult(reg, T2);
            b.mfhi(T3);
            b.set(T3, psx_sra(R(T3), 3), PSX_RM(T3));
            b.set(T4, n >> 31, PSX_RM(reg));
            b.set(reg, R(T3) + R(T4), PSX_RM(T3) | PSX_RM(T4));
        }
        b.sh(T0, R(A1), A1);
        b.sh(T1, R(A2), A2);
        b.set(V0, 0u);
    }
    PSX_RUN_ON(cpu, 0x800878D4);
    PSX_BH_BLOCK(cpu, 0x800878D4, 2);
    {
        Blk b(cpu, 0x800878D4, 2);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Volume on the 0..127 scale: each value (signed 16 bits) x 129, unclamped.
void func_800878DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800878DC);

    PSX_BH_BLOCK(cpu, 0x800878DC, 5);
    {
        Blk b(cpu, 0x800878DC, 5);
        b.set(SP, R(SP) - 8u, PSX_RM(SP));
        const bool ok = voice_ok(b);
        if (!ok) PSX_GOTO(cpu, 0x800878F0);
        PSX_GOTO(cpu, 0x800878F8);
    }
    PSX_BH_BLOCK(cpu, 0x800878F0, 2);
    {
        Blk b(cpu, 0x800878F0, 2);
        b.op(0);  // j
        b.set(V0, kFailed);
        PSX_GOTO(cpu, 0x8008796C);
    }
    PSX_BH_BLOCK(cpu, 0x800878F8, 29);
    {
        Blk b(cpu, 0x800878F8, 29);
        b.set(T1, sext16(R(A1)) * 129u, PSX_RM(A1));
        b.set(T2, sext16(R(A2)) * 129u, PSX_RM(A2));
        b.set(T5, shadow(R(T7)), PSX_RM(T7));
        b.sh(T2, R(T5) + kShVolR, T5);
        b.sh(T1, R(T5) + kShVolL, T5);
        flag_voice(b, 0x03u);
        b.set(V0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008796C);
    PSX_BH_BLOCK(cpu, 0x8008796C, 3);
    {
        Blk b(cpu, 0x8008796C, 3);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 8u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
