// The game's sound-voice unit "snd_voice", fragment "noise": the noise
// voice start. The caller's volumes go into the voice's register shadow,
// the voice becomes the only noise voice (every other voice's state keeps
// its bit 0), its key-on is queued and the SPU's noise-mode enable
// registers are written with its bit alone.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kRecAge = 0x02u, kRecPitch = 0x04u, kRecState = 0x17u;
constexpr u32 kNoisePitch = 10u;
constexpr u32 kStateNoise = 2u;
constexpr u32 kFlagsVolume = 0x03u;

inline u32 record(u32 voice) { return kVoiceRecord + kVoiceRecordBytes * voice; }
}  // namespace

// Noise voice start: a0 voice, a1 left and a2 right volume. Registers: t8
// and t9 the key bit's low and high words, t3 the loop index, t4 the count.
void func_80083C78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083C78);

    PSX_BH_BLOCK(cpu, 0x80083C78, 23);
    {
        Blk B(cpu, 0x80083C78u, 23);
        B.set(SP, R(SP) - 8u, PSX_RM(SP));
        B.set(A0, R(A0) & 0xFFu, PSX_RM(A0));
        const u32 v = R(A0);
        B.set(T0, v << 4, PSX_RM(A0));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(T0), PSX_RM(AT) | PSX_RM(T0));
        B.sh(A2, kVoiceShadow + 16u * v + 2u);
        B.sh(A1, kVoiceShadow + 16u * v);
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + v, PSX_RM(AT) | PSX_RM(A0));
        B.lbu(V0, kUpdateFlags + v);
        B.op(0);
        B.set(V0, R(V0) | kFlagsVolume, PSX_RM(V0));
        B.sb(V0, kUpdateFlags + v);
        B.set(V0, v < 16u ? 1u : 0u, PSX_RM(A0));
        const bool high = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(V1, 1);
        B.pad();
        PSX_BRANCH_BEGIN(high)
        PSX_BRANCH_END(cpu, 0x80083CE4, 0x80083CD4)
    }

    PSX_BH_BLOCK(cpu, 0x80083CD4, 4);
    {
        Blk B(cpu, 0x80083CD4u, 4);
        B.set(T8, psx_sll(R(V1), R(A0)), PSX_RM(V1) | PSX_RM(A0));
        B.op(0);
        B.set(T9, 0);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80083CF4);

    PSX_BH_BLOCK(cpu, 0x80083CE4, 4);
    {
        Blk B(cpu, 0x80083CE4u, 4);
        B.set(V0, R(A0) - 16u, PSX_RM(A0));
        B.set(T9, psx_sll(R(V1), R(V0)), PSX_RM(V1) | PSX_RM(V0));
        B.set(T8, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80083CF4);

    // Pitch word 10; the voice count for the state loop.
    PSX_BH_BLOCK(cpu, 0x80083CF4, 13);
    {
        Blk B(cpu, 0x80083CF4u, 13);
        const u32 v = R(A0);
        B.set(V1, v << 1, PSX_RM(A0));
        B.set(V1, R(V1) + v, PSX_RM(V1) | PSX_RM(A0));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(T5, psx_lui(0x800B));
        B.set(T5, R(T5) + R(V1), PSX_RM(T5) | PSX_RM(V1));
        B.set(V1, kNoisePitch);
        B.sh(V1, record(v) + kRecPitch, T5);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(T4, kVoiceCount);
        B.op(0);
        const bool none = R(T4) == 0;
        B.op(PSX_RM(T4));
        B.pad_to(1);
        B.set(T3, 0);
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80083D78, 0x80083D28)
    }

    PSX_BH_BLOCK(cpu, 0x80083D28, 1);
    {
        Blk B(cpu, 0x80083D28u, 1);
        B.set(T3, 0);
    }
    PSX_RUN_ON(cpu, 0x80083D2C);

    // Voice i keeps only bit 0 of its state (the index a 16-bit count).
    PSX_BH_BLOCK(cpu, 0x80083D2C, 19);
    {
        Blk B(cpu, 0x80083D2Cu, 19);
        const u32 i = R(T3) & 0xFFFFu;
        B.set(V1, i << 1, PSX_RM(T3));
        B.set(V1, R(V1) + i, PSX_RM(V1) | PSX_RM(T3));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(AT, psx_lui(0x800B), 0);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.lbu(V1, record(i) + kRecState);
        B.op(0);
        B.set(V1, R(V1) & 1u, PSX_RM(V1));
        B.sb(V1, record(i) + kRecState);
        B.set(T3, (R(T3) + 1u) & 0xFFFFu, PSX_RM(T3));
        B.set(V1, R(T3) < R(T4) ? 1u : 0u, PSX_RM(T3) | PSX_RM(T4));
        const bool more = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80083D2C, 0x80083D78)
    }

    // State 2 and age 0 for the voice; key masks; noise mode for it alone.
    PSX_BH_BLOCK(cpu, 0x80083D78, 42);
    {
        Blk B(cpu, 0x80083D78u, 42);
        const u32 v = R(A0);
        B.set(V1, v << 1, PSX_RM(A0));
        B.set(V1, R(V1) + v, PSX_RM(V1) | PSX_RM(A0));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(T5, psx_lui(0x800B));
        B.set(T5, R(T5) + R(V1), PSX_RM(T5) | PSX_RM(V1));
        B.set(V1, kStateNoise);
        B.sb(V1, record(v) + kRecState, T5);
        B.sh(ZR, record(v) + kRecAge, T5);
        key_masks(B);
        B.set(AT, psx_lui(0x800B), 0);
        B.lw(V1, kSpuRegBase);
        B.op(0);
        B.sh(T8, R(V1) + kRegNoiseLo, V1);
        B.sh(T9, R(V1) + kRegNoiseHi, V1);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 8u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
