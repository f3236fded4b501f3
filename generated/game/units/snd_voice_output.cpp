// The game's sound-voice unit "snd_voice", fragment "output": mono or
// stereo output, the envelope adjustment added to later notes, and the
// reverb: on, off, type, depth, delay and feedback. The reverb setters fill
// SndReverbAttr with their attribute and a mask naming it and hand it to
// the SPU library's attribute routine.
#include "runtime/core/compiled_unit.h"
#include "snd_voice_rows.h"
#include "snd_voice_common.h"

using namespace sndv;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kReverbAttr = 0x800B6A08u;
constexpr u32 kAttrMask = kReverbAttr, kAttrType = kReverbAttr + 0x04u;
constexpr u32 kAttrDepthL = kReverbAttr + 0x08u, kAttrDepthR = kReverbAttr + 0x0Au;
constexpr u32 kAttrDelay = kReverbAttr + 0x0Cu, kAttrFeedback = kReverbAttr + 0x10u;
constexpr u32 kMaskType = 0x01u, kMaskDepths = 0x06u, kMaskDelay = 0x08u, kMaskFeedback = 0x10u;
constexpr u32 kTypeCount = 10u, kClearArea = 0x100u;
constexpr u32 kFnReverbSwitch = 0x80089944u, kFnReverbApply = 0x80089AFCu;
constexpr u32 kDepthMagic = 0x81020409u;  // signed reciprocal of 127, shift 6

// A leaf's halfword store of a constant (built in v0 when `in_v0`) and its
// return.
inline u32 store_flag(Blk& B, u32 addr, u32 value, bool in_v0) {
    B.set(AT, psx_lui((addr + 0x8000u) >> 16), 0);
    if (in_v0) B.set(V0, value);
    B.sh(in_v0 ? V0 : ZR, addr);
    const u32 ret = B.r(RA);
    B.op(PSX_RM(RA));
    B.op(0);
    return ret;
}
// The 24-byte frame of a routine that makes one call: ra at +16.
inline void frame_in(Blk& B) {
    B.set(SP, B.r(SP) - 24u, PSX_RM(SP));
    B.save(RA, 16);
}
inline u32 frame_out(Blk& B) {
    B.restore(RA, 16);
    B.op(0);
    const u32 ret = B.r(RA);
    B.op(PSX_RM(RA));
    B.set(SP, B.r(SP) + 24u, PSX_RM(SP));
    return ret;
}
// a0 = &SndReverbAttr and the call's step and slot (3 instructions).
inline void apply_args(Blk& B) {
    B.set(A0, psx_lui(0x800B));
    B.op(PSX_RM(RA));
    B.set(A0, kReverbAttr, PSX_RM(A0));
}
}  // namespace

// Mono output: SndMonoFlag = 1, v0 = 1.
void func_80081F18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081F18);
    PSX_BH_BLOCK(cpu, 0x80081F18, 5);
    {
        Blk B(cpu, 0x80081F18u, 5);
        const u32 ret = store_flag(B, kMonoFlag, 1, true);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Stereo output: SndMonoFlag = 0.
void func_80081F2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80081F2C);
    PSX_BH_BLOCK(cpu, 0x80081F2C, 4);
    {
        Blk B(cpu, 0x80081F2Cu, 4);
        const u32 ret = store_flag(B, kMonoFlag, 0, false);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Envelope adjustment 0.
void func_80082608(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082608);
    PSX_BH_BLOCK(cpu, 0x80082608, 4);
    {
        Blk B(cpu, 0x80082608u, 4);
        const u32 ret = store_flag(B, kEnvelopeAdjust, 0, false);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Envelope adjustment 2, v0 = 2.
void func_80082618(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082618);
    PSX_BH_BLOCK(cpu, 0x80082618, 5);
    {
        Blk B(cpu, 0x80082618u, 5);
        const u32 ret = store_flag(B, kEnvelopeAdjust, 2, true);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Reverb on.
void func_80082A4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082A4C);
    PSX_BH_BLOCK(cpu, 0x80082A4C, 4);
    {
        Blk B(cpu, 0x80082A4Cu, 4);
        frame_in(B);
        B.op(PSX_RM(RA));
        B.set(A0, 1);
    }
    PSX_CALL(cpu, kFnReverbSwitch, 0x80082A5C);
    PSX_BH_BLOCK(cpu, 0x80082A5C, 4);
    {
        Blk B(cpu, 0x80082A5Cu, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Reverb off.
void func_80082A6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082A6C);
    PSX_BH_BLOCK(cpu, 0x80082A6C, 4);
    {
        Blk B(cpu, 0x80082A6Cu, 4);
        frame_in(B);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnReverbSwitch, 0x80082A7C);
    PSX_BH_BLOCK(cpu, 0x80082A7C, 4);
    {
        Blk B(cpu, 0x80082A7Cu, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Reverb type (a0, low 16 bits signed; negative asks for the work area to
// be cleared). s0 = the type number n, v1 = the clear request.
void func_80082A8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082A8C);

    PSX_BH_BLOCK(cpu, 0x80082A8C, 7);
    {
        Blk B(cpu, 0x80082A8Cu, 7);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.save(RA, 20);
        B.set(A0, R(A0) << 16, PSX_RM(A0));
        B.set(S0, psx_sra(R(A0), 16), PSX_RM(A0));
        const bool positive = !lt(R(S0), 0u);
        B.op(PSX_RM(S0));
        B.set(V1, 0);
        PSX_BRANCH_BEGIN(positive)
        PSX_BRANCH_END(cpu, 0x80082AB0, 0x80082AA8)
    }

    PSX_BH_BLOCK(cpu, 0x80082AA8, 2);
    {
        Blk B(cpu, 0x80082AA8u, 2);
        B.set(S0, 0u - R(S0), PSX_RM(S0));
        B.set(V1, 1);
    }
    PSX_RUN_ON(cpu, 0x80082AB0);

    PSX_BH_BLOCK(cpu, 0x80082AB0, 4);
    {
        Blk B(cpu, 0x80082AB0u, 4);
        B.set(V0, R(S0) & 0xFFFFu, PSX_RM(S0));
        B.set(V0, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
        const bool bad = R(V0) == 0;
        B.op(PSX_RM(V0));
        B.set(AT, psx_lui(0x800B), 0);
        PSX_BRANCH_BEGIN(bad)
        PSX_BRANCH_END(cpu, 0x80082B18, 0x80082AC0)
    }

    PSX_BH_BLOCK(cpu, 0x80082AC0, 4);
    {
        Blk B(cpu, 0x80082AC0u, 4);
        B.set(V0, kMaskType);
        B.sw(V0, kAttrMask);
        const bool plain = R(V1) == 0;
        B.op(PSX_RM(V1));
        B.set(V0, R(S0), PSX_RM(S0));
        PSX_BRANCH_BEGIN(plain)
        PSX_BRANCH_END(cpu, 0x80082AD8, 0x80082AD0)
    }

    PSX_BH_BLOCK(cpu, 0x80082AD0, 2);
    {
        Blk B(cpu, 0x80082AD0u, 2);
        B.op(0);
        B.set(V0, R(S0) + kClearArea, PSX_RM(S0));
    }
    PSX_GOTO(cpu, 0x80082ADC);

    PSX_BH_BLOCK(cpu, 0x80082AD8, 1);
    {
        Blk B(cpu, 0x80082AD8u, 1);
        B.set(V0, R(S0), PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x80082ADC);

    PSX_BH_BLOCK(cpu, 0x80082ADC, 7);
    {
        Blk B(cpu, 0x80082ADCu, 7);
        B.set(V0, R(V0) << 16, PSX_RM(V0));
        B.set(V0, psx_sra(R(V0), 16), PSX_RM(V0));
        B.set(AT, psx_lui(0x800B), 0);
        B.sw(V0, kAttrType);
        B.set(V0, R(S0) & 0xFFFFu, PSX_RM(S0));
        const bool some = R(V0) != 0;
        B.op(PSX_RM(V0));
        B.op(0);
        PSX_BRANCH_BEGIN(some)
        PSX_BRANCH_END(cpu, 0x80082B00, 0x80082AF8)
    }

    PSX_BH_BLOCK(cpu, 0x80082AF8, 2);
    {
        Blk B(cpu, 0x80082AF8u, 2);
        B.op(PSX_RM(RA));
        B.set(A0, 0);
    }
    PSX_CALL(cpu, kFnReverbSwitch, 0x80082B00);

    PSX_BH_BLOCK(cpu, 0x80082B00, 4);
    {
        Blk B(cpu, 0x80082B00u, 4);
        apply_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnReverbApply, 0x80082B10);

    PSX_BH_BLOCK(cpu, 0x80082B10, 2);
    {
        Blk B(cpu, 0x80082B10u, 2);
        B.op(0);
        B.set(V0, R(S0) & 0xFFFFu, PSX_RM(S0));
    }
    PSX_GOTO(cpu, 0x80082B1C);

    PSX_BH_BLOCK(cpu, 0x80082B18, 1);
    {
        Blk B(cpu, 0x80082B18u, 1);
        B.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x80082B1C);

    PSX_BH_BLOCK(cpu, 0x80082B1C, 5);
    {
        Blk B(cpu, 0x80082B1Cu, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// The current reverb type: the signed halfword at 0x800B6A0C.
void func_80082B30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082B30);
    PSX_BH_BLOCK(cpu, 0x80082B30, 4);
    {
        Blk B(cpu, 0x80082B30u, 4);
        B.set(AT, psx_lui(0x800B), 0);
        B.lh(V0, kAttrType);
        const u32 ret = R(RA);
        B.op(PSX_RM(RA));
        B.op(0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Reverb depth, first piece (a0 left, a1 right): both products by 32767,
// the first multiply-high read, the second issued.
void func_80082B40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082B40);
    PSX_BH_BLOCK(cpu, 0x80082B40, 13);
    {
        Blk B(cpu, 0x80082B40u, 13);
        B.set(A0, R(A0) << 16, PSX_RM(A0));
        B.set(A0, psx_sra(R(A0), 16), PSX_RM(A0));
        B.set(A1, R(A1) << 16, PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 16), PSX_RM(A1));
        B.set(A2, R(A0) << 15, PSX_RM(A0));
        B.set(A2, R(A2) - R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.set(A3, R(A1) << 15, PSX_RM(A1));
        B.set(A3, R(A3) - R(A1), PSX_RM(A3) | PSX_RM(A1));
        B.set(T0, kDepthMagic & 0xFFFF0000u);
        B.set(T0, kDepthMagic, PSX_RM(T0));
        B.mult(A2, T0);
        B.mfhi(V0);
        B.mult(A3, T0);
    }
    PSX_FALL_THROUGH(cpu, func_80082B74);
    PSX_FN_END();
}

// Reverb depth, second piece: the two quotients by 127 finished, the mask
// and the depths stored, the attributes applied.
void func_80082B74(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082B74);

    PSX_BH_BLOCK(cpu, 0x80082B74, 21);
    {
        Blk B(cpu, 0x80082B74u, 21);
        frame_in(B);
        B.set(V0, R(V0) + R(A2), PSX_RM(V0) | PSX_RM(A2));
        B.set(V0, psx_sra(R(V0), 6), PSX_RM(V0));
        B.set(T1, psx_sra(R(A2), 31), PSX_RM(A2));
        B.set(V0, R(V0) - R(T1), PSX_RM(V0) | PSX_RM(T1));
        B.mfhi(V1);
        B.set(V1, R(V1) + R(A3), PSX_RM(V1) | PSX_RM(A3));
        B.set(V1, psx_sra(R(V1), 6), PSX_RM(V1));
        B.set(T1, psx_sra(R(A3), 31), PSX_RM(A3));
        B.set(V1, R(V1) - R(T1), PSX_RM(V1) | PSX_RM(T1));
        B.set(T2, kMaskDepths);
        B.set(AT, psx_lui(0x800B), 0);
        B.sw(T2, kAttrMask);
        B.sh(V0, kAttrDepthL);
        B.sh(V1, kAttrDepthR);
        apply_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnReverbApply, 0x80082BC8);

    PSX_BH_BLOCK(cpu, 0x80082BC8, 4);
    {
        Blk B(cpu, 0x80082BC8u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }

    PSX_FN_END();
}

// Reverb feedback (a0, low 16 bits signed).
void func_80082BD8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082BD8);
    PSX_BH_BLOCK(cpu, 0x80082BD8, 12);
    {
        Blk B(cpu, 0x80082BD8u, 12);
        frame_in(B);
        B.set(A0, R(A0) << 16, PSX_RM(A0));
        B.set(A0, psx_sra(R(A0), 16), PSX_RM(A0));
        B.set(V0, kMaskFeedback);
        B.set(AT, psx_lui(0x800B), 0);
        B.sw(V0, kAttrMask);
        B.sw(A0, kAttrFeedback);
        apply_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnReverbApply, 0x80082C08);
    PSX_BH_BLOCK(cpu, 0x80082C08, 4);
    {
        Blk B(cpu, 0x80082C08u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Reverb delay (a0, low 16 bits signed).
void func_80082C18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80082C18);
    PSX_BH_BLOCK(cpu, 0x80082C18, 12);
    {
        Blk B(cpu, 0x80082C18u, 12);
        frame_in(B);
        B.set(A0, R(A0) << 16, PSX_RM(A0));
        B.set(A0, psx_sra(R(A0), 16), PSX_RM(A0));
        B.set(V0, kMaskDelay);
        B.set(AT, psx_lui(0x800B), 0);
        B.sw(V0, kAttrMask);
        B.sw(A0, kAttrDelay);
        apply_args(B);
        B.pad();
    }
    PSX_CALL(cpu, kFnReverbApply, 0x80082C48);
    PSX_BH_BLOCK(cpu, 0x80082C48, 4);
    {
        Blk B(cpu, 0x80082C48u, 4);
        const u32 ret = frame_out(B);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}
