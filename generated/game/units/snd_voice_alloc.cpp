// The game's sound-voice unit "snd_voice", fragment "alloc": the voice
// allocator (the first idle voice, else the busy voice of lowest priority,
// then lowest envelope level, then greatest key-on age, that the note's
// priority may take over) and the key-on preparation (sample start address
// and envelope words into the voice's register shadow).
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kNone = 99u;            // no voice chosen yet
constexpr u32 kRecAge = 0x02u, kRecPitch = 0x04u, kRecLevel = 0x06u, kRecPriority = 0x14u, kRecState = 0x17u;
constexpr u32 kStateNoise = 2u;
constexpr u32 kAllVoices = 0x00FFFFFFu;
constexpr u32 kLoudLevel = 0x7FFFu;
constexpr u32 kFlagAddress = 0x08u, kFlagEnvelope = 0x30u;
constexpr u32 kShadowAddress = 0x06u, kShadowEnv1 = 0x08u, kShadowEnv2 = 0x0Au;
constexpr u32 kToneEnv1 = 0x10u, kToneEnv2 = 0x12u;
constexpr u32 kEntryEven = 0x0Cu, kEntryOdd = 0x0Eu;

inline u32 record(u32 voice) { return kVoiceRecord + kVoiceRecordBytes * voice; }
}  // namespace

// The voice allocator. Registers: s0 chosen, t0 voice, t1 threshold, t2
// candidate, t3 found, t4 best level, t5 best age, a3 the voice's record.
void func_80082E24(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082E24);

    PSX_BH_BLOCK(cpu, 0x80082E24, 14);
    {
        Blk B(cpu, 0x80082E24u, 14);
        B.set(SP, R(SP) - 40u, PSX_RM(SP));
        B.save(S0, 0x20);
        B.save(RA, 0x24);
        B.set(S0, kNone);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(T1, kCtxPriority);
        B.set(T2, kNone);
        B.set(T3, 0);
        B.set(T4, 0xFFFFu);
        B.set(T5, 0);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V0, kVoiceCount);
        const bool none = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(T0, 0);
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80082F98, 0x80082E5C)
    }

    PSX_BH_BLOCK(cpu, 0x80082E5C, 1);
    {
        Blk B(cpu, 0x80082E5Cu, 1);
        B.set(T0, 0);
    }
    PSX_RUN_ON(cpu, 0x80082E60);

    // One voice of the scan: idle when its state and envelope level are 0.
    PSX_BH_BLOCK(cpu, 0x80082E60, 10);
    {
        Blk B(cpu, 0x80082E60u, 10);
        B.set(V0, R(T0) << 1, PSX_RM(T0));
        B.set(V0, R(V0) + R(T0), PSX_RM(V0) | PSX_RM(T0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(A3, psx_lui(0x800B));
        B.set(A3, R(A3) + R(V0), PSX_RM(A3) | PSX_RM(V0));
        B.lbu(V1, record(R(T0)) + kRecState, A3);
        B.op(0);
        const bool busy = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.lhu(V1, record(R(T0)) + kRecLevel, A3);
        B.pad();
        PSX_BRANCH_BEGIN(busy)
        PSX_BRANCH_END(cpu, 0x80082EAC, 0x80082E88)
    }

    PSX_BH_BLOCK(cpu, 0x80082E88, 7);
    {
        Blk B(cpu, 0x80082E88u, 7);
        const bool sounding = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(sounding)
        PSX_BRANCH_END(cpu, 0x80082EAC, 0x80082EA4)
    }

    PSX_BH_BLOCK(cpu, 0x80082EA4, 2);
    {
        Blk B(cpu, 0x80082EA4u, 2);
        B.op(0);
        B.set(S0, R(T0), PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x80082F98);

    // A busy voice: its priority against the threshold.
    PSX_BH_BLOCK(cpu, 0x80082EAC, 11);
    {
        Blk B(cpu, 0x80082EACu, 11);
        B.lh(V0, record(R(T0)) + kRecPriority, A3);
        B.set(V1, R(T1) & 0xFFFFu, PSX_RM(T1));
        B.set(A2, psx_slt(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
        const bool not_lower = R(A2) == 0;
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(not_lower)
        PSX_BRANCH_END(cpu, 0x80082F08, 0x80082ED8)
    }

    // Lower priority: the new candidate.
    PSX_BH_BLOCK(cpu, 0x80082ED8, 12);
    {
        Blk B(cpu, 0x80082ED8u, 12);
        B.set(T2, R(T0), PSX_RM(T0));
        B.set(T1, R(V0), PSX_RM(V0));
        B.lhu(T4, record(R(T0)) + kRecLevel, A3);
        B.lhu(T5, record(R(T0)) + kRecAge, A3);
        B.set(T3, 1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80082F7C);

    PSX_BH_BLOCK(cpu, 0x80082F08, 2);
    {
        Blk B(cpu, 0x80082F08u, 2);
        const bool higher = R(V0) != R(V1);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.op(0);
        PSX_BRANCH_BEGIN(higher)
        PSX_BRANCH_END(cpu, 0x80082F7C, 0x80082F10)
    }

    // Equal priority: the lower envelope level wins.
    PSX_BH_BLOCK(cpu, 0x80082F10, 8);
    {
        Blk B(cpu, 0x80082F10u, 8);
        B.set(T3, (R(T3) + 1u) & 0xFFu, PSX_RM(T3));
        B.lhu(V0, record(R(T0)) + kRecLevel, A3);
        B.op(0);
        B.set(A2, R(V0) < R(T4) ? 1u : 0u, PSX_RM(V0) | PSX_RM(T4));
        const bool quieter = R(A2) != 0;
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(!quieter)
        PSX_BRANCH_END(cpu, 0x80082F48, 0x80082F30)
    }

    PSX_BH_BLOCK(cpu, 0x80082F30, 6);
    {
        Blk B(cpu, 0x80082F30u, 6);
        B.set(T2, R(T0), PSX_RM(T0));
        B.set(T4, R(V0), PSX_RM(V0));
        B.lhu(T5, record(R(T0)) + kRecAge, A3);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80082F7C);

    PSX_BH_BLOCK(cpu, 0x80082F48, 2);
    {
        Blk B(cpu, 0x80082F48u, 2);
        const bool other_level = R(V0) != R(T4);
        B.op(PSX_RM(V0) | PSX_RM(T4));
        B.op(0);
        PSX_BRANCH_BEGIN(other_level)
        PSX_BRANCH_END(cpu, 0x80082F7C, 0x80082F50)
    }

    // Equal level: the greater age (the age read signed) wins.
    PSX_BH_BLOCK(cpu, 0x80082F50, 9);
    {
        Blk B(cpu, 0x80082F50u, 9);
        B.lh(V0, record(R(T0)) + kRecAge, A3);
        B.op(0);
        B.set(A2, psx_slt(R(T5), R(V0)), PSX_RM(T5) | PSX_RM(V0));
        const bool older = R(A2) != 0;
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(!older)
        PSX_BRANCH_END(cpu, 0x80082F7C, 0x80082F74)
    }

    PSX_BH_BLOCK(cpu, 0x80082F74, 1);
    {
        Blk B(cpu, 0x80082F74u, 1);
        B.set(T2, R(T0), PSX_RM(T0));
    }
    PSX_RUN_ON(cpu, 0x80082F78);

    PSX_BH_BLOCK(cpu, 0x80082F78, 1);
    {
        Blk B(cpu, 0x80082F78u, 1);
        B.set(T5, R(V0), PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80082F7C);

    // The next voice (the count read again).
    PSX_BH_BLOCK(cpu, 0x80082F7C, 7);
    {
        Blk B(cpu, 0x80082F7Cu, 7);
        B.set(T0, (R(T0) + 1u) & 0xFFu, PSX_RM(T0));
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V0, kVoiceCount);
        B.op(0);
        B.set(V0, R(T0) < R(V0) ? 1u : 0u, PSX_RM(T0) | PSX_RM(V0));
        const bool more = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80082E60, 0x80082F98)
    }

    // No idle voice: the candidate, when one was recorded (t6 = the count).
    PSX_BH_BLOCK(cpu, 0x80082F98, 4);
    {
        Blk B(cpu, 0x80082F98u, 4);
        B.set(V1, R(S0) & 0xFFu, PSX_RM(S0));
        B.set(V0, kNone);
        const bool chosen = R(V1) != R(V0);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.lbu(T6, kVoiceCount);
        PSX_BRANCH_BEGIN(chosen)
        PSX_BRANCH_END(cpu, 0x80082FD0, 0x80082FA8)
    }

    PSX_BH_BLOCK(cpu, 0x80082FA8, 2);
    {
        Blk B(cpu, 0x80082FA8u, 2);
        const bool none = (R(T3) & 0xFFu) == 0;
        B.op(PSX_RM(T3));
        B.op(0);
        PSX_BRANCH_BEGIN(none)
        PSX_BRANCH_END(cpu, 0x80082FB8, 0x80082FB0)
    }

    PSX_BH_BLOCK(cpu, 0x80082FB0, 2);
    {
        Blk B(cpu, 0x80082FB0u, 2);
        B.op(0);
        B.set(S0, R(T2), PSX_RM(T2));
    }
    PSX_GOTO(cpu, 0x80082FD0);

    PSX_BH_BLOCK(cpu, 0x80082FB8, 6);
    {
        Blk B(cpu, 0x80082FB8u, 6);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(S0, kVoiceCount);
        B.lbu(T6, kVoiceCount);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80082FD0);

    // Refused when not below the voice count: nothing changed.
    PSX_BH_BLOCK(cpu, 0x80082FD0, 2);
    {
        Blk B(cpu, 0x80082FD0u, 2);
        B.set(V0, (R(S0) & 0xFFu) < R(T6) ? 1u : 0u, PSX_RM(S0) | PSX_RM(T6));
        const bool refused = R(V0) == 0;
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(refused)
        PSX_BRANCH_END(cpu, 0x80083088, 0x80082FD8)
    }

    PSX_BH_BLOCK(cpu, 0x80082FD8, 3);
    {
        Blk B(cpu, 0x80082FD8u, 3);
        B.set(T0, 0);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V1, kVoiceCount);
    }
    PSX_RUN_ON(cpu, 0x80082FE4);

    // Every voice one allocation older.
    PSX_BH_BLOCK(cpu, 0x80082FE4, 15);
    {
        Blk B(cpu, 0x80082FE4u, 15);
        B.set(V0, R(T0) << 1, PSX_RM(T0));
        B.set(V0, R(V0) + R(T0), PSX_RM(V0) | PSX_RM(T0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(A3, psx_lui(0x800B));
        B.set(A3, R(A3) + R(V0), PSX_RM(A3) | PSX_RM(V0));
        B.lhu(V0, record(R(T0)) + kRecAge, A3);
        B.op(0);
        B.set(V0, R(V0) + 1u, PSX_RM(V0));
        B.sh(V0, record(R(T0)) + kRecAge, A3);
        B.set(T0, R(T0) + 1u, PSX_RM(T0));
        B.set(V0, psx_slt(R(T0), R(V1)), PSX_RM(T0) | PSX_RM(V1));
        const bool more = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x80082FE4, 0x80083020)
    }

    // The chosen voice: age 0, the note's priority; the noise voice taken
    // over switches noise mode off for every voice.
    PSX_BH_BLOCK(cpu, 0x80083020, 22);
    {
        Blk B(cpu, 0x80083020u, 22);
        B.set(V0, R(S0) & 0xFFu, PSX_RM(S0));
        B.set(V1, R(V0) << 1, PSX_RM(V0));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V1, R(V1) << 4, PSX_RM(V1));
        B.set(A3, psx_lui(0x800B));
        B.set(A3, R(A3) + R(V1), PSX_RM(A3) | PSX_RM(V1));
        const u32 rec = record(R(V0));
        B.sh(ZR, rec + kRecAge, A3);
        B.set(AT, psx_lui(0x800C), 0);
        B.lbu(V1, kCtxPriority);
        B.op(0);
        B.sh(V1, rec + kRecPriority, A3);
        B.lbu(V1, rec + kRecState, A3);
        B.set(V0, kStateNoise);
        const bool tonal = R(V1) != R(V0);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(tonal)
        PSX_BRANCH_END(cpu, 0x80083088, 0x80083078)
    }

    PSX_BH_BLOCK(cpu, 0x80083078, 4);
    {
        Blk B(cpu, 0x80083078u, 4);
        B.set(A1, psx_lui(0x00FF));
        B.set(A1, kAllVoices, PSX_RM(A1));
        B.op(0);
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnNoiseMode, 0x80083088);

    PSX_BH_BLOCK(cpu, 0x80083088, 1);
    {
        Blk B(cpu, 0x80083088u, 1);
        B.set(V0, R(S0) & 0xFFu, PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x8008308C);

    PSX_BH_BLOCK(cpu, 0x8008308C, 5);
    {
        Blk B(cpu, 0x8008308Cu, 5);
        B.restore(RA, 0x24);
        B.restore(S0, 0x20);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 40u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// The key-on preparation of SndNoteContext's voice: shadow and tone-record
// indices, the voice loud and out of the silence history, its sample start
// address and both envelope words into the register shadow.
void func_80083580(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80083580);

    PSX_BH_BLOCK(cpu, 0x80083580, 28);
    {
        Blk B(cpu, 0x80083580u, 28);
        B.set(SP, R(SP) - 8u, PSX_RM(SP));
        B.set(AT, psx_lui(0x800C), 0);
        B.lh(V1, kCtxVoice);
        B.op(0);
        B.set(V0, R(V1) << 3, PSX_RM(V1));
        B.sh(V0, kCtxShadowIndex);
        B.lbu(A0, kCtxToneIndex);
        B.lbu(A1, kCtxToneBlock);
        B.op(0);
        B.set(A1, R(A1) << 4, PSX_RM(A1));
        B.set(A0, R(A0) + R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.sh(A0, kCtxToneRecord);
        B.set(V0, R(V1) << 1, PSX_RM(V1));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(A3, psx_lui(0x800B));
        B.set(A3, R(A3) + R(V0), PSX_RM(A3) | PSX_RM(V0));
        B.set(V0, kLoudLevel);
        B.sh(V0, record(R(V1)) + kRecLevel, A3);
        B.set(A2, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800835F0);

    // Word k of the silence history loses the voice's bit.
    PSX_BH_BLOCK(cpu, 0x800835F0, 10);
    {
        Blk B(cpu, 0x800835F0u, 10);
        B.lh(V1, kCtxVoice);
        B.lw(V0, kSilenceHistory + 4u * R(A2), A2);
        B.set(A0, 1);
        B.set(A0, psx_sll(R(A0), R(V1)), PSX_RM(A0) | PSX_RM(V1));
        B.set(V0, R(V0) & ~R(A0), PSX_RM(V0) | PSX_RM(A0));
        B.sw(V0, kSilenceHistory + 4u * R(A2), A2);
        B.set(A2, R(A2) + 1u, PSX_RM(A2));
        B.set(V0, psx_slt(R(A2), kSilenceWords), PSX_RM(A2));
        const bool more = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(more)
        PSX_BRANCH_END(cpu, 0x800835F0, 0x80083618)
    }

    // The sample number: entry n - 1 of the sample address table.
    PSX_BH_BLOCK(cpu, 0x80083618, 6);
    {
        Blk B(cpu, 0x80083618u, 6);
        B.set(AT, psx_lui(0x800C), 0);
        B.lh(A0, kCtxToneSample);
        B.op(0);
        B.set(V0, R(A0) & 1u, PSX_RM(A0));
        const bool even = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(A0, R(A0) - 1u, PSX_RM(A0));
        PSX_BRANCH_BEGIN(even)
        PSX_BRANCH_END(cpu, 0x80083668, 0x80083630)
    }

    PSX_BH_BLOCK(cpu, 0x80083630, 14);
    {
        Blk B(cpu, 0x80083630u, 14);
        B.set(V0, R(A0) >> 31, PSX_RM(A0));
        B.set(V0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 1), PSX_RM(V0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.lw(V1, kCurProgramTable);
        B.op(0);
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.lhu(V0, R(V1) + kEntryEven, V1);
        B.lh(V1, kCtxShadowIndex);
        B.op(0);
        B.set(V1, R(V1) << 1, PSX_RM(V1));
        B.sh(V0, kVoiceShadow + kShadowAddress + R(V1), V1);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8008369C);

    PSX_BH_BLOCK(cpu, 0x80083668, 13);
    {
        Blk B(cpu, 0x80083668u, 13);
        B.set(V0, R(A0) >> 31, PSX_RM(A0));
        B.set(V0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 1), PSX_RM(V0));
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.lw(V1, kCurProgramTable);
        B.op(0);
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.lhu(V0, R(V1) + kEntryOdd, V1);
        B.lh(V1, kCtxShadowIndex);
        B.op(0);
        B.set(V1, R(V1) << 1, PSX_RM(V1));
        B.sh(V0, kVoiceShadow + kShadowAddress + R(V1), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8008369C);

    // The address flag, both envelope words, the envelope flags.
    PSX_BH_BLOCK(cpu, 0x8008369C, 70);
    {
        Blk B(cpu, 0x8008369Cu, 70);
        B.lh(A1, kCtxVoice);
        B.op(0);
        B.lbu(V0, kUpdateFlags + R(A1), A1);
        B.op(0);
        B.set(V0, R(V0) | kFlagAddress, PSX_RM(V0));
        B.sb(V0, kUpdateFlags + R(A1), A1);
        B.lw(A2, kCurToneTable);
        B.lbu(V0, kCtxToneBlock);
        B.lbu(V1, kCtxToneIndex);
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) << 5, PSX_RM(V0));
        B.set(V0, R(V0) + R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.lhu(V1, R(V0) + kToneEnv1, V0);
        B.lh(A0, kCtxShadowIndex);
        B.op(0);
        B.set(A0, R(A0) << 1, PSX_RM(A0));
        B.sh(V1, kVoiceShadow + kShadowEnv1 + R(A0), A0);
        B.lbu(V0, kCtxToneBlock);
        B.lbu(V1, kCtxToneIndex);
        B.set(V0, R(V0) << 4, PSX_RM(V0));
        B.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(V0, R(V0) << 5, PSX_RM(V0));
        B.set(V0, R(V0) + R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.lhu(V1, R(V0) + kToneEnv2, V0);
        B.lhu(V0, kEnvelopeAdjust);
        B.op(0);
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.sh(V1, kVoiceShadow + kShadowEnv2 + R(A0), A0);
        B.lbu(V0, kUpdateFlags + R(A1), A1);
        B.op(0);
        B.set(V0, R(V0) | kFlagEnvelope, PSX_RM(V0));
        B.sb(V0, kUpdateFlags + R(A1), A1);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 8u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}
