// Shared header of the game's sound sequencer unit (snd_seq): the frame
// parameters (word and halfword loads clear the load-delay countdowns of
// registers 1 to 29 only), guest register names, the sequencer's globals
// and record layout in guest RAM, the routines it calls, and a block cursor
// through which every guest instruction of a block is charged once. Included
// by every snd_seq_*.cpp instead of compiled_unit.h.
#pragma once
#include <initializer_list>

#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"

namespace sndseq {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Sequencer globals.
constexpr u32 kRecordTable = 0x800BAB78u;   // u32[32]
constexpr u32 kOpenMask = 0x800B8EBCu;
constexpr u32 kSeqCount = 0x800BAC0Cu;      // s16
constexpr u32 kSubCount = 0x800BAC0Eu;      // s16
constexpr u32 kCallbackTable = 0x800B6A20u; // u32[32][16]
constexpr u32 kBusyFlag = 0x800B89A4u;
constexpr u32 kTicksPerSecond = 0x800BAABCu;
constexpr u32 kVideoMode = 0x800B5C78u;
constexpr u32 kVsyncSlotCount = 0x800B5C68u;
constexpr u32 kUnusedWord = 0x800B5C6Cu;
constexpr u32 kTickIrq = 0x800B5C70u;
constexpr u32 kTickHalve = 0x800B5C74u;
constexpr u32 kSavedVblank = 0x800B5C7Cu;
constexpr u32 kTickMode = 0x800B8F08u;
constexpr u32 kTickManual = 0x800B7F24u;
constexpr u32 kHalfPhase = 0x800AE348u;

// Game data read by address.
constexpr u32 kVoiceTemplate = 0x800AE318u;   // u16[8]
constexpr u32 kCommonTemplate = 0x800AE328u;  // u16[16]
constexpr u32 kControllerTable = 0x80011994u; // 122 words
constexpr u32 kAttrTable = 0x80011B7Cu;       // 23 words
constexpr u32 kEnvelopeTable = 0x80011BDCu;   // 11 words
constexpr u32 kTickModeTable = 0x80011C08u;   // 6 words
constexpr u32 kFmtHeader = 0x80011958u;
constexpr u32 kFmtNoSlot = 0x80011970u;

// SequenceRecord.
constexpr u32 kRecordSize = 172u;
enum : u32 {
    kNextSub = 0, kReadPtr = 4, kStartPtr = 8, kLoopPtr = 12, kLoopCountSet = 16, kRunning = 17,
    kChannel = 18, kNrpnHigh = 19, kNrpnLow = 20, kAttrParam = 21, kLoopMark = 22, kPan = 23,
    kLoopFlag = 39, kLoopCount = 40, kNrpnCount = 41, kAttrCount = 42, kPlayState = 43,
    kProgram = 44, kNextSeq = 60, kSlideAmount = 62, kSlideRemaining = 64, kSlideStep = 66,
    kTempoSlideStep = 68, kPlayCount = 70, kPlaysDone = 72, kResolution = 74, kBankId = 76,
    kVolume = 78, kTickCountdown = 110, kUnitsPerTick = 112, kInitialUnits = 114, kVolumeLeft = 116,
    kVolumeRight = 118, kAuxLeft = 120, kAuxRight = 122, kInitialTime = 124, kPosition = 128,
    kInitialTempo = 132, kTimeToNext = 136, kTempo = 140, kRequest = 144, kSlideTicks = 148,
    kSlideTicksLeft = 152, kTempoSlideTicks = 156, kTempoSlideTicksLeft = 160, kTempoSlideTarget = 164,
    kLastVelocity = 168,
};

// The sequencer's own routines as call targets.
constexpr u32 kParse = 0x8007D318u;
constexpr u32 kStep = 0x8007D808u;
constexpr u32 kReader = 0x8007D91Cu;
constexpr u32 kNote = 0x8007DBCCu;
constexpr u32 kProgramChange = 0x8007DCE4u;
constexpr u32 kControl = 0x8007DD60u;
constexpr u32 kBend = 0x8007F1C8u;
constexpr u32 kMeta = 0x8007F278u;
constexpr u32 kDelta = 0x8007F5CCu;
constexpr u32 kUnpack = 0x8007F688u;
constexpr u32 kPack = 0x8007F6E4u;
constexpr u32 kPlayOnce = 0x8007F770u;
constexpr u32 kCloseBody = 0x8007FA80u;
constexpr u32 kStartUp = 0x8007FC44u;
constexpr u32 kTickStart = 0x80080138u;
constexpr u32 kVblankCallback = 0x800804CCu;
constexpr u32 kHalfCallback = 0x80080500u;
constexpr u32 kService = 0x80080548u;
constexpr u32 kFadeStep = 0x800807BCu;
constexpr u32 kAttrDecode = 0x8007EEFCu;
constexpr u32 kToneMode = 0x8007E374u;
constexpr u32 kResetHandler = 0x8007E4DCu;
constexpr u32 kAttrParamHandler = 0x8007E5A8u;
constexpr u32 kLoopMarkHandler = 0x8007E6DCu;
constexpr u32 kNrpnHighHandler = 0x8007E824u;
constexpr u32 kNrpnLowHandler = 0x8007E8A0u;
constexpr u32 kDataEntry = 0x8007E91Cu;

// Routines of other libraries.
constexpr u32 kEnterCritical = 0x8005F6C8u;
constexpr u32 kLeaveCritical = 0x8005F6D8u;
constexpr u32 kCounterSetup = 0x8005F778u;
constexpr u32 kCounterEnable = 0x8005F84Cu;
constexpr u32 kCounterReset = 0x8005F8B8u;
constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kIrqSystemStart = 0x8007C2C8u;
constexpr u32 kSetIrqCallback = 0x8007C2F8u;
constexpr u32 kSetVsyncCallback = 0x8007C358u;
constexpr u32 kGetVideoMode = 0x8007CE90u;
constexpr u32 kVoiceStart = 0x80084C20u;
constexpr u32 kSpuStart0 = 0x80087C18u;
constexpr u32 kSpuStart1 = 0x800891B4u;
constexpr u32 kSpuQuit = 0x80089118u;
constexpr u32 kVoiceService = 0x800854F4u;
constexpr u32 kNoteOn = 0x800858B8u;
constexpr u32 kNoteOff = 0x80085D78u;
constexpr u32 kPitchBend = 0x80085404u;
constexpr u32 kRelease = 0x80086328u;
constexpr u32 kSetSeqVolume = 0x80086098u;
constexpr u32 kGetSeqVolume = 0x80086210u;
constexpr u32 kProgramByte = 0x800864DCu;
constexpr u32 kVoiceVolume = 0x800865F8u;
constexpr u32 kPlayStep = 0x800812ECu;
constexpr u32 kFadeTwin = 0x80080D38u;
constexpr u32 kTempoSlide = 0x8008190Cu;
constexpr u32 kStopRequest = 0x800811E8u;
constexpr u32 kResumeRequest = 0x80081318u;
constexpr u32 kRewind = 0x8008174Cu;
constexpr u32 kCtlMode0 = 0x80082608u;
constexpr u32 kCtlMode2 = 0x80082618u;
constexpr u32 kProgramAttr = 0x8008262Cu;
constexpr u32 kToneRead = 0x8008280Cu;
constexpr u32 kToneWrite = 0x80082C58u;
constexpr u32 kReverbOn = 0x80082A4Cu;
constexpr u32 kReverbOff = 0x80082A6Cu;
constexpr u32 kReverbType = 0x80082A8Cu;
constexpr u32 kReverbDepth = 0x80082B40u;
constexpr u32 kReverbFeedback = 0x80082BD8u;
constexpr u32 kReverbDelay = 0x80082C18u;
constexpr u32 kMixerGet = 0x8008ACCCu;
constexpr u32 kMixerSet = 0x8008A938u;
constexpr u32 kReverbSet = 0x8008A4DCu;

// Upper half of a lui for an address used with a signed 16-bit offset.
constexpr u32 hi(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// n ÷ 127 truncated toward zero, as the guest's multiply-high sequence
// computes it for every 32-bit n.
constexpr u32 div127(u32 n) {
    const PsxHiLo p = psx_mult(n, 0x81020409u);
    return psx_sra(p.hi + n, 6) - psx_sra(n, 31);
}
// x ÷ 129 truncated toward zero (x a signed halfword).
constexpr u32 div129(u32 x) {
    const PsxHiLo p = psx_mult(x, 0x0FE03F81u);
    return psx_sra(p.hi, 3) - psx_sra(x, 31);
}

// The tempo computation: tick_countdown and units_per_tick from resolution
// r, tempo b and tick rate f (products signed, low 32 bits; comparisons and
// divisions unsigned, a zero divisor giving the processor's quotient).
struct TickUnits {
    u32 countdown, units;
};
constexpr TickUnits tick_units(u32 r, u32 b, u32 f) {
    const u32 x = psx_mult(r, b).lo;
    const u32 tx = psx_mult(x, 10u).lo, sf = psx_mult(f, 60u).lo;
    if (tx < sf) {
        const u32 v = psx_divu(psx_mult(f, 600u).lo, x).lo;
        return {v, v};
    }
    const PsxHiLo qr = psx_divu(tx, sf);
    return {0xFFFFFFFFu, qr.hi > psx_mult(f, 30u).lo ? qr.lo + 1u : qr.lo};
}

// The instructions of one block from its first address on: each call is
// one guest instruction (its cycle step; loads and stores through the
// timed helpers and the write accessors, with the instruction's pc).
struct Blk {
    CPUState* cpu;
    u32 pc;
    Blk(CPUState* c, u32 start) : cpu(c), pc(start) {}
    u32 r(u32 n) const { return cpu->gpr[n & 31u]; }
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        pc += 4u;
    }
    u32 set(u32 rd, u32 v, u32 mask = 0) {
        psx_cyc_step(cpu, mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
        pc += 4u;
        return v;
    }
    u32 lw(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lh(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lb(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lb(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    void sw(u32 rt, u32 addr, u32 base) {
        psx_bh_sw(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    void sh(u32 rt, u32 addr, u32 base) {
        psx_bh_sh(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    void sb(u32 rt, u32 addr, u32 base) {
        psx_bh_sb(cpu, pc, addr, rt, base);
        pc += 4u;
    }
    // The unaligned word loads and stores (LWL, LWR, SWL, SWR).
    u32 lwl(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        const u32 old = r(rt);
        const u32 v = psx_lwl_merge(old, psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base)), addr & 3u);
        psx_cu_set(cpu, rt, v);
        return v;
    }
    u32 lwr(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        const u32 old = r(rt);
        const u32 v = psx_lwr_merge(old, psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base)), addr & 3u);
        psx_cu_set(cpu, rt, v);
        return v;
    }
    void swl(u32 rt, u32 addr, u32 base) {
        psx_bh_store_step(cpu, pc, rt, base);
        const u32 w = cpu->read_word(addr & ~3u);
        cpu->write_word(addr & ~3u, psx_swl_merge(w, r(rt), addr & 3u));
        pc += 4u;
    }
    void swr(u32 rt, u32 addr, u32 base) {
        psx_bh_store_step(cpu, pc, rt, base);
        const u32 w = cpu->read_word(addr & ~3u);
        cpu->write_word(addr & ~3u, psx_swr_merge(w, r(rt), addr & 3u));
        pc += 4u;
    }
    // Globals: lui at, then the access through at.
    u32 lw_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lw(rt, addr, AT);
    }
    u32 lh_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lh(rt, addr, AT);
    }
    void sw_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        sw(rt, addr, AT);
    }
    void sh_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        sh(rt, addr, AT);
    }
    // rd = the record of (seq, sub), both signed halfwords already in
    // registers: the table word, plus 172 × sub.
    u32 record(u32 rd, u32 seq_reg, u32 sub_reg) {
        set(V1, r(seq_reg) << 2, PSX_RM(seq_reg));
        set(AT, hi(kRecordTable) + r(V1), PSX_RM(V1));
        lw(rd, kRecordTable + r(V1), AT);
        set(V1, psx_mult(r(sub_reg), kRecordSize).lo, PSX_RM(sub_reg));
        return set(rd, r(rd) + r(V1), PSX_RM(rd) | PSX_RM(V1));
    }
    // rd = the signed halfword of register rs.
    u32 sext16(u32 rd, u32 rs) { return set(rd, psx_sext16(r(rs)), PSX_RM(rs)); }
    // A stack frame: sp lowered, the saved registers stored at their offsets.
    struct Save {
        u32 reg, off;
    };
    void push(u32 size, std::initializer_list<Save> saves) {
        set(SP, r(SP) - size, PSX_RM(SP));
        for (const Save& s : saves) sw(s.reg, r(SP) + s.off, SP);
    }
    void pop(std::initializer_list<Save> saves) {
        for (const Save& s : saves) lw(s.reg, r(SP) + s.off, SP);
    }
};

}  // namespace sndseq

#define R(n) cpu->gpr[n]

// The return: jr ra with the frame released in its delay slot.
#define SEQ_RETURN(b, size)                               \
    do {                                                  \
        (b).op(PSX_RM(sndseq::RA));                       \
        PSX_JUMP_REG_BEGIN(R(sndseq::RA))                 \
            (b).set(sndseq::SP, R(sndseq::SP) + (size), PSX_RM(sndseq::SP)); \
        PSX_JUMP_REG_END(cpu)                             \
    } while (0)
