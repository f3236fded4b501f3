// The voice layer, fragment "tick": the voice-layer start-up, the per-tick
// voice service (envelope sampling, reclaim of silent voices, the slides,
// the flush of the register images and of the key and reverb masks to the
// SPU), the voice reset and the SPU library start-up wrapper.
//
// Written in the behavioural form: loop state lives in guest registers, so
// every block can be resumed; every block exit, a run-on included, flushes
// the cycle batch and checks interrupts.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_RUNON_EXIT 1
#include "runtime/core/compiled_unit.h"
#include "snd_tone_rows.h"
#include "snd_tone_common.h"

using namespace sndtone;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnTick = 0x800854F4u;
constexpr u32 kFnVolSlideStep = 0x8008435Cu, kFnPanSlideStep = 0x800848A0u;

// Idle values of a voice's SPU registers, in the order they are written.
struct IdleReg {
    u32 off, value;
};
constexpr IdleReg kIdle[] = {{6u, 0x200u}, {4u, 0x1000u}, {8u, 0x80FFu}, {0u, 0u}, {2u, 0u}, {0xAu, 0x4000u}};

// The idle values written to the SPU registers of the voice in `vreg`.
void write_idle(Blk& b, u32 vreg) {
    const u32 base = b.lw_abs(T0, kSpuRegBase);
    b.set(T1, b.r(vreg) << 4, PSX_RM(vreg));
    b.set(T0, base + b.r(T1), PSX_RM(T0) | PSX_RM(T1));
    for (const IdleReg& reg : kIdle) {
        b.set(T2, reg.value);
        b.sh(T2, b.r(T0) + reg.off, T0);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Voice-layer start-up
// ---------------------------------------------------------------------------

// a0 = voices wanted (low byte, at most 24), kept in s0. t7 = the voice
// counter, v1/v0 the clear loops' pointer and count.
void func_80084C20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80084C20);

    PSX_BH_BLOCK(cpu, 0x80084C20, 6);
    {
        Blk b(cpu, 0x80084C20, 6);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.set(S0, R(A0), PSX_RM(A0));
        b.op(0);  // jal
        b.set(A0, 0u);
        PSX_CALL(cpu, kFnTransferFlag, 0x80084C38);
    }

    PSX_BH_BLOCK(cpu, 0x80084C38, 8);
    {
        Blk b(cpu, 0x80084C38, 8);
        b.sh_abs(ZR, kHalf8EB8);
        b.sh_abs(ZR, kControllerMode);
        b.set(A0, kBlockTableEntries);
        b.op(0);  // jal
        b.set(A1, kBlockTable);
        PSX_CALL(cpu, kFnBlockTable, 0x80084C58);
    }

    // The register images: 192 halfwords.
    PSX_BH_BLOCK(cpu, 0x80084C58, 3);
    {
        Blk b(cpu, 0x80084C58, 3);
        b.set(V1, kShadows);
        b.set(V0, kVoices * kShadowSize / 2u - 1u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084C64);
    PSX_BH_BLOCK(cpu, 0x80084C64, 5);
    {
        Blk b(cpu, 0x80084C64, 5);
        b.sh(ZR, R(V1), V1);
        b.set(V1, R(V1) + 2u, PSX_RM(V1));
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (!lt(R(V0), 0)) PSX_GOTO(cpu, 0x80084C64);
        PSX_GOTO(cpu, 0x80084C78);
    }
    // The update bytes.
    PSX_BH_BLOCK(cpu, 0x80084C78, 3);
    {
        Blk b(cpu, 0x80084C78, 3);
        b.set(V1, kFlags);
        b.set(V0, kVoices - 1u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80084C84);
    PSX_BH_BLOCK(cpu, 0x80084C84, 5);
    {
        Blk b(cpu, 0x80084C84, 5);
        b.sb(ZR, R(V1), V1);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (!lt(R(V0), 0)) PSX_GOTO(cpu, 0x80084C84);
        PSX_GOTO(cpu, 0x80084C98);
    }
    // The bank slots: the open count, then the 16 state bytes.
    PSX_BH_BLOCK(cpu, 0x80084C98, 4);
    {
        Blk b(cpu, 0x80084C98, 4);
        b.sh_abs(ZR, kOpenCount);
        b.set(V1, kBankSlots);
        b.set(V0, kBankSlotCount - 1u);
    }
    PSX_RUN_ON(cpu, 0x80084CA8);
    PSX_BH_BLOCK(cpu, 0x80084CA8, 5);
    {
        Blk b(cpu, 0x80084CA8, 5);
        b.sb(ZR, R(V1), V1);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (!lt(R(V0), 0)) PSX_GOTO(cpu, 0x80084CA8);
        PSX_GOTO(cpu, 0x80084CBC);
    }
    // The voice count: the argument's low byte, at most 24.
    PSX_BH_BLOCK(cpu, 0x80084CBC, 9);
    {
        Blk b(cpu, 0x80084CBC, 9);
        b.set(V0, R(S0) & 0xFFu, PSX_RM(S0));
        b.set(V1, psx_sltu(R(V0), kVoices), PSX_RM(V0));
        if (R(V1) == 0) b.set(V0, kVoices);
        b.sb_abs(V0, kVoiceCount);
        b.set(T7, 0u);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80084FA0);
        PSX_GOTO(cpu, 0x80084CE0);
    }
    // One voice: record fields, idle SPU registers, its key-off queued.
    PSX_BH_BLOCK(cpu, 0x80084CE0, 176);
    {
        Blk b(cpu, 0x80084CE0, 176);
        b.set(T6, record(R(T7) & 0xFFFFu), PSX_RM(T7));
        const u32 rec = R(T6);
        b.set(V0, kVoices);
        b.sh(V0, rec + kAge, T6);
        b.set(V0, kNoiseSample);
        b.sh(V0, rec + kSample, T6);
        b.sb(ZR, rec + kKeyState, T6);
        b.sh(ZR, rec + kTag, T6);
        b.sh(ZR, rec + kEnv, T6);
        b.set(V0, 0xFFFFFFFFu);
        b.sh(V0, rec + kOwner, T6);
        b.sh(ZR, rec + kToneBlock, T6);
        b.sh(ZR, rec + kProgram, T6);
        b.set(V0, 0xFFu);
        b.sh(V0, rec + kTone, T6);
        for (u32 slide : {kVolSlide, kPanSlide})
            for (u32 f : {kSlActive, kSlStep, kSlInterval, kSlCountdown, kSlValue}) b.sh(ZR, rec + slide + f, T6);
        write_idle(b, T7);
        queue_keyoff(b, T7);
        b.set(T7, (R(T7) + 1u) & 0xFFFFu, PSX_RM(T7));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_sltu(R(T7), count), PSX_RM(T7) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80084CE0);
        PSX_GOTO(cpu, 0x80084FA0);
    }
    // The globals, then one voice tick.
    PSX_BH_BLOCK(cpu, 0x80084FA0, 27);
    {
        Blk b(cpu, 0x80084FA0, 27);
        b.set(V0, kVolumeScale);
        b.sh_abs(V0, kReverbAttr + 8u);
        b.sh_abs(V0, kReverbAttr + 0xAu);
        b.sh_abs(ZR, kKeyOnLo);
        b.sh_abs(ZR, kKeyOnHi);
        b.sh_abs(ZR, kKeyOffLo);
        b.sh_abs(ZR, kReverbLo);
        b.sh_abs(ZR, kReverbHi);
        b.sw_abs(ZR, kReverbAttr);
        b.sw_abs(ZR, kReverbAttr + 4u);
        b.sb_abs(ZR, kReclaimOff);
        b.sh_abs(ZR, kMono);
        b.set(V0, 0x80u);
        b.sh_abs(V0, kProgramLimit);
        b.op(0);  // jal
        PSX_CALL(cpu, kFnTick, 0x8008500C);
    }

    PSX_BH_BLOCK(cpu, 0x8008500C, 5);
    {
        Blk b(cpu, 0x8008500C, 5);
        b.restore(RA, 20u);
        b.restore(S0, 16u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Per-tick voice service
// ---------------------------------------------------------------------------

// s0 = the voice counter, s1 = SndSpuRegBase, s2 = the current history
// entry's address, s3 = the silence mask, s4 = the voice count.
void func_800854F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800854F4);

    // Frame, the history position and its entry cleared.
    PSX_BH_BLOCK(cpu, 0x800854F4, 22);
    {
        Blk b(cpu, 0x800854F4, 22);
        b.set(SP, R(SP) - 56u, PSX_RM(SP));
        b.save(S0, 0x20u);
        b.save(S1, 0x24u);
        b.save(S2, 0x28u);
        b.save(S3, 0x2Cu);
        b.save(S4, 0x30u);
        b.save(RA, 0x34u);
        b.lw_abs(V0, kSilencePos);
        b.set(V0, (R(V0) + 1u) & 15u, PSX_RM(V0));
        b.sw_abs(V0, kSilencePos);
        b.set(S2, kSilence + 4u * R(V0), PSX_RM(V0));
        b.sw(ZR, R(S2), S2);
        b.lbu_abs(S4, kVoiceCount);
        b.op(PSX_RM(S4));
        b.pad();
        if (R(S4) == 0) PSX_GOTO(cpu, 0x800855A8);
        PSX_GOTO(cpu, 0x8008554C);
    }

    // Envelope sampling.
    PSX_BH_BLOCK(cpu, 0x8008554C, 7);
    {
        Blk b(cpu, 0x8008554C, 7);
        b.lw_abs(S1, kSpuRegBase);
        b.set(S0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085568);
    PSX_BH_BLOCK(cpu, 0x80085568, 8);
    {
        Blk b(cpu, 0x80085568, 8);
        b.set(V0, R(S0) << 4, PSX_RM(S0));
        b.set(V0, R(S1) + R(V0), PSX_RM(S1) | PSX_RM(V0));
        b.lhu(V1, R(V0) + kRegEnvLevel, V0);
        b.set(V0, record(R(S0)), PSX_RM(S0));
        b.sh(V1, R(V0) + kEnv, V0);
        b.op(PSX_RM(V1));
        if (R(V1) != 0) PSX_GOTO(cpu, 0x80085598);
        PSX_GOTO(cpu, 0x80085588);
    }
    PSX_BH_BLOCK(cpu, 0x80085588, 4);
    {
        Blk b(cpu, 0x80085588, 4);
        b.lw(V0, R(S2), S2);
        b.set(V1, psx_sll(1u, R(S0)), PSX_RM(S0));
        b.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sw(V0, R(S2), S2);
    }
    PSX_RUN_ON(cpu, 0x80085598);
    PSX_BH_BLOCK(cpu, 0x80085598, 4);
    {
        Blk b(cpu, 0x80085598, 4);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.set(V0, psx_slt(R(S0), R(S4)), PSX_RM(S0) | PSX_RM(S4));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80085568);
        PSX_GOTO(cpu, 0x800855A8);
    }

    // Reclaim, unless switched off.
    PSX_BH_BLOCK(cpu, 0x800855A8, 5);
    {
        Blk b(cpu, 0x800855A8, 5);
        b.lbu_abs(V0, kReclaimOff);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x80085664);
        PSX_GOTO(cpu, 0x800855BC);
    }
    PSX_BH_BLOCK(cpu, 0x800855BC, 3);
    {
        Blk b(cpu, 0x800855BC, 3);
        b.set(S3, 0xFFFFFFFFu);
        b.set(V1, kSilence);
        b.set(V0, 0u);
    }
    PSX_RUN_ON(cpu, 0x800855C8);
    // silent &= entries 0 to 14.
    PSX_BH_BLOCK(cpu, 0x800855C8, 6);
    {
        Blk b(cpu, 0x800855C8, 6);
        b.lw(A0, R(V1), V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.set(S3, R(S3) & R(A0), PSX_RM(S3) | PSX_RM(A0));
        b.set(A1, psx_slt(R(V0), 15u), PSX_RM(V0));
        b.op(PSX_RM(A1));
        b.set(V1, R(V1) + 4u, PSX_RM(V1));
        if (R(A1) != 0) PSX_GOTO(cpu, 0x800855C8);
        PSX_GOTO(cpu, 0x800855E0);
    }
    PSX_BH_BLOCK(cpu, 0x800855E0, 5);
    {
        Blk b(cpu, 0x800855E0, 5);
        b.lbu_abs(V0, kVoiceCount);
        b.set(S0, 0u);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085664);
        PSX_GOTO(cpu, 0x800855F4);
    }
    PSX_BH_BLOCK(cpu, 0x800855F4, 3);
    {
        Blk b(cpu, 0x800855F4, 3);
        b.set(V0, psx_srl(R(S3), R(S0)), PSX_RM(S3) | PSX_RM(S0));
        b.set(V0, R(V0) & 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085648);
        PSX_GOTO(cpu, 0x80085600);
    }
    PSX_BH_BLOCK(cpu, 0x80085600, 4);
    {
        Blk b(cpu, 0x80085600, 4);
        b.set(S1, record(R(S0)), PSX_RM(S0));
        b.lbu(V0, R(S1) + kKeyState, S1);
        b.set(V1, 2u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        if (R(V0) != 2u) PSX_GOTO(cpu, 0x80085638);
        PSX_GOTO(cpu, 0x80085610);
    }
    PSX_BH_BLOCK(cpu, 0x80085610, 7);
    {
        Blk b(cpu, 0x80085610, 7);
        b.set(A1, kAllVoices);
        b.set(A0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008562C);
    // The noise voice: noise off for every voice.
    PSX_BH_BLOCK(cpu, 0x8008562C, 3);
    {
        Blk b(cpu, 0x8008562C, 3);
        b.set(A0, 0u);
        b.op(0);  // jal
        b.set(A1, kAllVoices);
        PSX_CALL(cpu, kFnNoiseMask, 0x80085638);
    }
    PSX_BH_BLOCK(cpu, 0x80085638, 4);
    {
        Blk b(cpu, 0x80085638, 4);
        b.set(S1, record(R(S0)), PSX_RM(S0));
        b.sb(ZR, R(S1) + kKeyState, S1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085648);
    PSX_BH_BLOCK(cpu, 0x80085648, 6);
    {
        Blk b(cpu, 0x80085648, 6);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.lbu_abs(V0, kVoiceCount);
        b.set(V0, psx_slt(R(S0), R(V0)), PSX_RM(S0) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x800855F4);
        PSX_GOTO(cpu, 0x80085660);
    }
    PSX_BH_BLOCK(cpu, 0x80085660, 1);
    {
        Blk b(cpu, 0x80085660, 1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085664);

    // Key-off wins over key-on.
    PSX_BH_BLOCK(cpu, 0x80085664, 18);
    {
        Blk b(cpu, 0x80085664, 18);
        b.lhu_abs(V0, kKeyOffLo);
        b.lhu_abs(V1, kKeyOnLo);
        b.set(V0, ~R(V0), PSX_RM(V0));
        b.set(V1, R(V1) & R(V0), PSX_RM(V0) | PSX_RM(V1));
        b.sh_abs(V1, kKeyOnLo);
        b.lhu_abs(V0, kKeyOffHi);
        b.lhu_abs(V1, kKeyOnHi);
        b.set(V0, ~R(V0), PSX_RM(V0));
        b.set(V1, R(V1) & R(V0), PSX_RM(V0) | PSX_RM(V1));
        b.sh_abs(V1, kKeyOnHi);
        b.set(S0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800856AC);

    // The slides of all 24 voices.
    PSX_BH_BLOCK(cpu, 0x800856AC, 7);
    {
        Blk b(cpu, 0x800856AC, 7);
        b.set(S1, record(R(S0)), PSX_RM(S0));
        b.lh(V0, R(S1) + kVolSlide + kSlActive, S1);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800856D0);
        PSX_GOTO(cpu, 0x800856C8);
    }
    PSX_BH_BLOCK(cpu, 0x800856C8, 2);
    {
        Blk b(cpu, 0x800856C8, 2);
        b.op(0);  // jal
        b.set(A0, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnVolSlideStep, 0x800856D0);
    }
    PSX_BH_BLOCK(cpu, 0x800856D0, 7);
    {
        Blk b(cpu, 0x800856D0, 7);
        b.set(S1, record(R(S0)), PSX_RM(S0));
        b.lh(V0, R(S1) + kPanSlide + kSlActive, S1);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800856F4);
        PSX_GOTO(cpu, 0x800856EC);
    }
    PSX_BH_BLOCK(cpu, 0x800856EC, 2);
    {
        Blk b(cpu, 0x800856EC, 2);
        b.op(0);  // jal
        b.set(A0, R(S0), PSX_RM(S0));
        PSX_CALL(cpu, kFnPanSlideStep, 0x800856F4);
    }
    PSX_BH_BLOCK(cpu, 0x800856F4, 6);
    {
        Blk b(cpu, 0x800856F4, 6);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.set(V0, psx_slt(R(S0), kVoices), PSX_RM(S0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x800856AC);
        PSX_GOTO(cpu, 0x8008570C);
    }

    // The register images, for the bits flagged.
    PSX_BH_BLOCK(cpu, 0x8008570C, 8);
    {
        Blk b(cpu, 0x8008570C, 8);
        b.set(S0, 0u);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x8008572C);
    PSX_BH_BLOCK(cpu, 0x8008572C, 5);
    {
        Blk b(cpu, 0x8008572C, 5);
        b.set(S3, kFlags + R(S0), PSX_RM(S0));
        b.lbu(S4, R(S3), S3);
        b.set(V0, R(S4) & 0x01u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085760);
        PSX_GOTO(cpu, 0x80085740);
    }
    PSX_BH_BLOCK(cpu, 0x80085740, 8);
    {
        Blk b(cpu, 0x80085740, 8);
        b.lw_abs(S1, kSpuRegBase);
        b.set(S2, shadow(R(S0)), PSX_RM(S0));
        b.set(V1, R(S1) + (R(S0) << 4), PSX_RM(S1) | PSX_RM(S0));
        b.lhu(V0, R(S2) + kShVolL, S2);
        b.sh(V0, R(V1) + 0u, V1);
        b.lhu(V0, R(S2) + kShVolR, S2);
        b.sh(V0, R(V1) + 2u, V1);
    }
    PSX_RUN_ON(cpu, 0x80085760);
    PSX_BH_BLOCK(cpu, 0x80085760, 5);
    {
        Blk b(cpu, 0x80085760, 5);
        b.set(V0, R(S4) & 0x04u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80085794);
        PSX_GOTO(cpu, 0x80085774);
    }
    PSX_BH_BLOCK(cpu, 0x80085774, 8);
    {
        Blk b(cpu, 0x80085774, 8);
        b.lw_abs(S1, kSpuRegBase);
        b.set(S2, shadow(R(S0)), PSX_RM(S0));
        b.set(V1, R(S1) + (R(S0) << 4), PSX_RM(S1) | PSX_RM(S0));
        b.lhu(V0, R(S2) + kShPitch, S2);
        b.sh(V0, R(V1) + 4u, V1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80085794);
    PSX_BH_BLOCK(cpu, 0x80085794, 5);
    {
        Blk b(cpu, 0x80085794, 5);
        b.set(V0, R(S4) & 0x08u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800857C8);
        PSX_GOTO(cpu, 0x800857A8);
    }
    PSX_BH_BLOCK(cpu, 0x800857A8, 8);
    {
        Blk b(cpu, 0x800857A8, 8);
        b.lw_abs(S1, kSpuRegBase);
        b.set(S2, shadow(R(S0)), PSX_RM(S0));
        b.set(V1, R(S1) + (R(S0) << 4), PSX_RM(S1) | PSX_RM(S0));
        b.lhu(V0, R(S2) + kShStart, S2);
        b.sh(V0, R(V1) + 6u, V1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x800857C8);
    PSX_BH_BLOCK(cpu, 0x800857C8, 5);
    {
        Blk b(cpu, 0x800857C8, 5);
        b.set(V0, R(S4) & 0x10u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x800857FC);
        PSX_GOTO(cpu, 0x800857DC);
    }
    PSX_BH_BLOCK(cpu, 0x800857DC, 8);
    {
        Blk b(cpu, 0x800857DC, 8);
        b.lw_abs(S1, kSpuRegBase);
        b.set(S2, shadow(R(S0)), PSX_RM(S0));
        b.set(V1, R(S1) + (R(S0) << 4), PSX_RM(S1) | PSX_RM(S0));
        b.lhu(V0, R(S2) + kShEnv1, S2);
        b.sh(V0, R(V1) + 8u, V1);
        b.lhu(V0, R(S2) + kShEnv2, S2);
        b.sh(V0, R(V1) + 0xAu, V1);
    }
    PSX_RUN_ON(cpu, 0x800857FC);
    PSX_BH_BLOCK(cpu, 0x800857FC, 10);
    {
        Blk b(cpu, 0x800857FC, 10);
        b.set(S3, kFlags + R(S0), PSX_RM(S0));
        b.sb(ZR, R(S3), S3);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
        b.set(V0, psx_slt(R(S0), kVoices), PSX_RM(S0));
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) != 0) PSX_GOTO(cpu, 0x8008572C);
        PSX_GOTO(cpu, 0x80085824);
    }

    // The key-off, key-on and reverb masks to the SPU; the frame closed.
    PSX_BH_BLOCK(cpu, 0x80085824, 37);
    {
        Blk b(cpu, 0x80085824, 37);
        b.lhu_abs(T0, kKeyOffLo);
        b.lhu_abs(T1, kKeyOffHi);
        b.lhu_abs(T2, kKeyOnLo);
        b.lhu_abs(T3, kKeyOnHi);
        b.lhu_abs(T4, kReverbLo);
        b.lhu_abs(T5, kReverbHi);
        b.sh_abs(ZR, kKeyOffLo);
        b.sh_abs(ZR, kKeyOffHi);
        b.sh_abs(ZR, kKeyOnLo);
        b.sh_abs(ZR, kKeyOnHi);
        const u32 base = b.lw_abs(V0, kSpuRegBase);
        b.sh(T0, base + kRegKeyOffLo, V0);
        b.sh(T1, base + kRegKeyOffHi, V0);
        b.sh(T2, base + kRegKeyOnLo, V0);
        b.sh(T3, base + kRegKeyOnHi, V0);
        b.sh(T4, base + kRegReverbLo, V0);
        b.sh(T5, base + kRegReverbHi, V0);
        b.restore(RA, 0x34u);
        b.restore(S4, 0x30u);
        b.restore(S3, 0x2Cu);
        b.restore(S2, 0x28u);
        b.restore(S1, 0x24u);
        b.restore(S0, 0x20u);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 56u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Voice reset
// ---------------------------------------------------------------------------

// t7 = the voice counter; v0 = the voice count last loaded.
void func_80087A20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087A20);

    PSX_BH_BLOCK(cpu, 0x80087A20, 5);
    {
        Blk b(cpu, 0x80087A20, 5);
        b.lbu_abs(V0, kVoiceCount);
        b.set(T7, 0u);
        b.op(PSX_RM(V0));
        b.pad();
        if (R(V0) == 0) PSX_GOTO(cpu, 0x80087C08);
        PSX_GOTO(cpu, 0x80087A34);
    }

    PSX_BH_BLOCK(cpu, 0x80087A34, 117);
    {
        Blk b(cpu, 0x80087A34, 117);
        b.set(T6, record(R(T7) & 0xFFFFu), PSX_RM(T7));
        const u32 rec = R(T6);
        b.set(V0, kVoices);
        b.sh(V0, rec + kAge, T6);
        b.set(V0, kNoiseSample);
        b.sh(V0, rec + kSample, T6);
        b.sb(ZR, rec + kKeyState, T6);
        b.sh(ZR, rec + kTag, T6);
        b.sh(ZR, rec + kEnv, T6);
        b.set(V0, 0xFFu);
        b.sh(V0, rec + kOwner, T6);
        b.sh(ZR, rec + kToneBlock, T6);
        b.sh(ZR, rec + kProgram, T6);
        b.sh(V0, rec + kTone, T6);
        write_idle(b, T7);
        queue_keyoff(b, T7);
        b.set(T7, R(T7) + 1u, PSX_RM(T7));
        const u32 count = b.lbu_abs(V0, kVoiceCount);
        b.set(V1, psx_slt(sext16(R(T7)), count), PSX_RM(T7) | PSX_RM(V0));
        b.op(PSX_RM(V1));
        b.pad();
        if (R(V1) != 0) PSX_GOTO(cpu, 0x80087A34);
        PSX_GOTO(cpu, 0x80087C08);
    }

    PSX_BH_BLOCK(cpu, 0x80087C08, 4);
    {
        Blk b(cpu, 0x80087C08, 4);
        b.lbu_abs(V0, kVoiceCount);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.op(0);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// SPU library start-up in mode 0
// ---------------------------------------------------------------------------

void func_80087C18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087C18);

    PSX_BH_BLOCK(cpu, 0x80087C18, 4);
    {
        Blk b(cpu, 0x80087C18, 4);
        b.set(SP, R(SP) - 24u, PSX_RM(SP));
        b.save(RA, 16u);
        b.op(0);  // jal
        b.set(A0, 0u);
        PSX_CALL(cpu, kFnSpuStart, 0x80087C28);
    }

    PSX_BH_BLOCK(cpu, 0x80087C28, 4);
    {
        Blk b(cpu, 0x80087C28, 4);
        b.restore(RA, 16u);
        b.op(0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(SP, R(SP) + 24u, PSX_RM(SP));
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
