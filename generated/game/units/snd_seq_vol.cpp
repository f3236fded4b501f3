// The master volume (read and set), the reverb output depth (split where
// its frame is built, with a multiply in flight), and the CD and external
// input switches and volumes.
#include "snd_seq_common.h"
#include "snd_seq_rows.h"

using namespace sndseq;

namespace {
constexpr u32 kFrame48 = 48u, kFrame64 = 64u;
constexpr u32 kRec = 0x10u;  // the attribute record in the frame
constexpr u32 kMainScale = 129u;
constexpr u32 kDiv127 = 0x81020409u;
constexpr u32 kVolumeMax = 127u, kVolumeLimit = 128u;
// SpuMixerRecord.
constexpr u32 kMainL = 4u, kMainR = 6u, kCdL = 0x10u, kCdR = 0x12u, kCdReverb = 0x14u, kCdMix = 0x18u;
constexpr u32 kExtL = 0x1Cu, kExtR = 0x1Eu, kExtReverb = 0x20u, kExtMix = 0x24u;
constexpr u32 kMaskMain = 0x3u, kMaskCd = 0xC0u, kMaskExt = 0xC00u;
constexpr u32 kMaskCdReverb = 0x100u, kMaskCdMix = 0x200u, kMaskExtReverb = 0x1000u, kMaskExtMix = 0x2000u;
// SpuReverbRecord.
constexpr u32 kDepthL = 8u, kDepthR = 0xAu, kMaskDepth = 0x6u;
constexpr u32 kInputCd = 0u, kInputExt = 1u;
constexpr u32 kSwitchMix = 0u, kSwitchReverb = 1u;
}  // namespace

#define VOL_SAVES {{S0, 0x38}, {RA, 0x3C}}

// Read the master volume: a0 = two halfwords, left and right.
void func_8007CFCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CFCC);
    PSX_BH_BLOCK(cpu, 0x8007CFCC, 6);
    {
        Blk b(cpu, 0x8007CFCC);
        b.push(kFrame64, VOL_SAVES);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(A0, R(SP) + kRec, PSX_RM(SP));
    }
    PSX_CALL(cpu, kMixerGet, 0x8007CFE8);

    PSX_BH_BLOCK(cpu, 0x8007CFE8, 24);
    {
        Blk b(cpu, 0x8007CFE8);
        b.lh(V1, R(SP) + kRec + kMainL, SP);
        b.set(V0, div129(R(V1)), PSX_RM(V1));
        b.sh(V0, R(S0), S0);
        b.lh(V1, R(SP) + kRec + kMainR, SP);
        b.set(V0, div129(R(V1)), PSX_RM(V1));
        b.sh(V0, R(S0) + 2u, S0);
        b.pop(VOL_SAVES);
        SEQ_RETURN(b, kFrame64);
    }
    PSX_FN_END();
}

// Set the master volume: a0 left, a1 right (signed halfwords).
void func_8007D04C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D04C);
    PSX_BH_BLOCK(cpu, 0x8007D04C, 12);
    {
        Blk b(cpu, 0x8007D04C);
        b.push(kFrame64, VOL_SAVES);
        b.set(V0, kMaskMain);
        b.sw(V0, R(SP) + kRec, SP);
        b.set(V0, psx_mult(psx_sext16(R(A0)), kMainScale).lo, PSX_RM(A0));
        b.sh(V0, R(SP) + kRec + kMainL, SP);
        b.set(V0, psx_mult(psx_sext16(R(A1)), kMainScale).lo, PSX_RM(A1));
        b.sh(V0, R(SP) + kRec + kMainR, SP);
        b.set(A0, R(SP) + kRec, PSX_RM(SP));
    }
    PSX_CALL(cpu, kMixerSet, 0x8007D088);

    PSX_BH_BLOCK(cpu, 0x8007D088, 4);
    {
        Blk b(cpu, 0x8007D088);
        b.pop(VOL_SAVES);
        SEQ_RETURN(b, kFrame64);
    }
    PSX_FN_END();
}

// Reverb depth, first part: both products and the first multiply-high; the
// multiply for the right side is still in flight when it runs on.
void func_8007D09C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D09C);
    PSX_BH_BLOCK(cpu, 0x8007D09C, 13);
    {
        Blk b(cpu, 0x8007D09C);
        b.sext16(A0, A0);
        b.sext16(A1, A1);
        b.set(A2, (R(A0) << 15) - R(A0), PSX_RM(A0));
        b.set(A0, (R(A1) << 15) - R(A1), PSX_RM(A1));
        b.set(V1, kDiv127);
        psx_muldiv_stall(cpu);
        const PsxHiLo l = psx_mult(R(A2), R(V1));
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A2))));
        b.op(PSX_RM(A2) | PSX_RM(V1));
        psx_muldiv_stall(cpu);
        b.set(V0, l.hi);
        const PsxHiLo r = psx_mult(R(A0), R(V1));
        cpu->hi = r.hi;
        cpu->lo = r.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A0))));
        b.op(PSX_RM(A0) | PSX_RM(V1));
    }
    PSX_FALL_THROUGH(cpu, func_8007D0D0);
    PSX_FN_END();
}

// Reverb depth, second part: v0 = the first high word, a2 = L, a0 = R, the
// multiplier busy with R.
void func_8007D0D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D0D0);
    PSX_BH_BLOCK(cpu, 0x8007D0D0, 14);
    {
        Blk b(cpu, 0x8007D0D0);
        b.push(kFrame48, {{RA, 0x28}});
        b.set(V0, psx_sra(R(V0) + R(A2), 6) - psx_sra(R(A2), 31), PSX_RM(V0) | PSX_RM(A2));
        b.set(V1, kMaskDepth);
        b.sw(V1, R(SP) + kRec, SP);
        b.sh(V0, R(SP) + kRec + kDepthL, SP);
        psx_muldiv_stall(cpu);
        b.set(V1, cpu->hi);
        b.set(V0, psx_sra(R(V1) + R(A0), 6) - psx_sra(R(A0), 31), PSX_RM(V1) | PSX_RM(A0));
        b.sh(V0, R(SP) + kRec + kDepthR, SP);
        b.set(A0, R(SP) + kRec, PSX_RM(SP));
    }
    PSX_CALL(cpu, kReverbSet, 0x8007D110);

    PSX_BH_BLOCK(cpu, 0x8007D110, 4);
    {
        Blk b(cpu, 0x8007D110);
        b.pop({{RA, 0x28}});
        SEQ_RETURN(b, kFrame48);
    }
    PSX_FN_END();
}

// CD or external input (a0), mixing or reverb (a1), on or off (a2). Another
// input or switch applies the mask word the frame already held.
void func_8007D124(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D124);
    PSX_BH_BLOCK(cpu, 0x8007D124, 10);
    {
        Blk b(cpu, 0x8007D124);
        b.push(kFrame64, VOL_SAVES);
        b.set(T0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(T1, R(A1) & 0xFFu, PSX_RM(A1));
        b.set(A2, R(A2) & 0xFFu, PSX_RM(A2));
        b.op(PSX_RM(T0));
    }
    {
        const u32 input = R(T0), sw = R(T1);
        psx_cyc_step(cpu, 0);
        if (input == kInputCd && sw == kSwitchMix) PSX_GOTO(cpu, 0x8007D150);
        if (input == kInputCd && sw == kSwitchReverb) PSX_GOTO(cpu, 0x8007D160);
        if (input == kInputExt && sw == kSwitchMix) PSX_GOTO(cpu, 0x8007D170);
        if (input == kInputExt && sw == kSwitchReverb) PSX_GOTO(cpu, 0x8007D180);
        PSX_GOTO(cpu, 0x8007D190);
    }

#define VOL_SWITCH(addr, mask, field)          \
    {                                          \
        Blk b(cpu, addr);                      \
        b.set(V0, mask);                       \
        b.sw(V0, R(SP) + kRec, SP);            \
        b.sw(A2, R(SP) + kRec + (field), SP);  \
    }                                          \
    PSX_GOTO(cpu, 0x8007D190)

    PSX_BH_BLOCK(cpu, 0x8007D150, 4);
    VOL_SWITCH(0x8007D150, kMaskCdMix, kCdMix);
    PSX_BH_BLOCK(cpu, 0x8007D160, 4);
    VOL_SWITCH(0x8007D160, kMaskCdReverb, kCdReverb);
    PSX_BH_BLOCK(cpu, 0x8007D170, 4);
    VOL_SWITCH(0x8007D170, kMaskExtMix, kExtMix);
    PSX_BH_BLOCK(cpu, 0x8007D180, 4);
    VOL_SWITCH(0x8007D180, kMaskExtReverb, kExtReverb);

    PSX_BH_BLOCK(cpu, 0x8007D190, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(SP) + kRec);
    PSX_CALL(cpu, kMixerSet, 0x8007D198);

    PSX_BH_BLOCK(cpu, 0x8007D198, 4);
    {
        Blk b(cpu, 0x8007D198);
        b.pop(VOL_SAVES);
        SEQ_RETURN(b, kFrame64);
    }
    PSX_FN_END();
}

// CD (0) or external (1) input volume: a1 left, a2 right, each 128 and up
// taken as 127, scaled by 32767 / 127.
void func_8007D1B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007D1B8);
    PSX_BH_BLOCK(cpu, 0x8007D1B8, 10);
    {
        Blk b(cpu, 0x8007D1B8);
        b.push(kFrame64, VOL_SAVES);
        b.set(S0, R(A0) & 0xFFu, PSX_RM(A0));
        b.sext16(A1, A1);
        b.sext16(A2, A2);
        b.set(A1, psx_slt(R(A1), kVolumeLimit) ? R(A1) : kVolumeMax, PSX_RM(A1));
        b.set(A2, psx_slt(R(A2), kVolumeLimit) ? R(A2) : kVolumeMax, PSX_RM(A2));
        b.set(A1, div127((R(A1) << 15) - R(A1)), PSX_RM(A1));
        b.set(A2, div127((R(A2) << 15) - R(A2)), PSX_RM(A2));
        b.op(PSX_RM(S0));
    }
    PSX_BRANCH_BEGIN(R(S0) != kInputCd)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D268, 0x8007D240)

    PSX_BH_BLOCK(cpu, 0x8007D240, 6);
    {
        Blk b(cpu, 0x8007D240);
        b.set(V0, kMaskCd);
        b.sw(V0, R(SP) + kRec, SP);
        b.sh(A1, R(SP) + kRec + kCdL, SP);
        b.sh(A2, R(SP) + kRec + kCdR, SP);
    }
    PSX_RUN_ON(cpu, 0x8007D268);

    PSX_BH_BLOCK(cpu, 0x8007D268, 2);
    psx_cyc_step(cpu, PSX_RM(S0));
    PSX_BRANCH_BEGIN(R(S0) != kInputExt)
        psx_cyc_step(cpu, 0);
    PSX_BRANCH_END(cpu, 0x8007D2F0, 0x8007D270)

    PSX_BH_BLOCK(cpu, 0x8007D270, 6);
    {
        Blk b(cpu, 0x8007D270);
        b.set(V0, kMaskExt);
        b.sw(V0, R(SP) + kRec, SP);
        b.sh(A1, R(SP) + kRec + kExtL, SP);
        b.sh(A2, R(SP) + kRec + kExtR, SP);
    }
    PSX_RUN_ON(cpu, 0x8007D2F0);

    PSX_BH_BLOCK(cpu, 0x8007D2F0, 2);
    psx_cyc_step(cpu, 0);
    psx_cu_set(cpu, A0, R(SP) + kRec);
    PSX_CALL(cpu, kMixerSet, 0x8007D2F8);

    PSX_BH_BLOCK(cpu, 0x8007D2F8, 4);
    {
        Blk b(cpu, 0x8007D2F8);
        b.pop(VOL_SAVES);
        SEQ_RETURN(b, kFrame64);
    }
    PSX_FN_END();
}
