// Shared helpers of the game's sound-voice unit "snd_voice" (bank slots,
// voice allocation, note volume and pitch, the noise voice): guest register
// names, the addresses of the sound library's records and a block cursor
// that charges each block exactly its guest instruction count. Included
// after runtime/core/compiled_unit.h.
#pragma once

namespace sndv {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// SoundBankSlots: sixteen slots in parallel tables.
constexpr u32 kSlotState = 0x800B8EF8u;       // u8 per slot: 0 free, 1 taken/open, 2 header read
constexpr u32 kSlotHeader = 0x800B7508u;      // u32 per slot
constexpr u32 kSlotProgramTable = 0x800B74A0u;
constexpr u32 kSlotToneTable = 0x800B7550u;
constexpr u32 kSlotBody = 0x800BAD18u;
constexpr u32 kSlotSoundRam = 0x800BACA0u;
constexpr u32 kSlotBodySize = 0x800BAC48u;
constexpr u32 kOpenSlotCount = 0x800BAC90u;   // u16
constexpr u32 kProgramLimit = 0x800B89A8u;    // s16
constexpr u32 kSlotCount = 16u;

// The bank format.
constexpr u32 kBankMagic = 0x564142u;         // magic >> 8
constexpr u32 kMagicWide = 0x70u;             // low byte allowing 128 programs
constexpr u32 kWideVersion = 5u;
constexpr u32 kHeaderBytes = 0x20u;
constexpr u32 kProgramBytes = 16u;
constexpr u32 kToneBytes = 32u;
constexpr u32 kToneBlockBytes = 512u;
constexpr u32 kSizeTableBytes = 512u;
constexpr u32 kSoundRamEnd = 0x80000u;

// The current selection.
constexpr u32 kCurProgramTable = 0x800B89D8u;
constexpr u32 kCurBankHeader = 0x800B89E8u;
constexpr u32 kCurToneTable = 0x800B89F4u;

// SndNoteContext and its fields.
constexpr u32 kCtx = 0x800B8ED8u;
constexpr u32 kCtxNote = kCtx + 0x02u, kCtxVelocity = kCtx + 0x04u, kCtxKeyPan = kCtx + 0x05u;
constexpr u32 kCtxToneBlock = kCtx + 0x07u, kCtxProgramVolume = kCtx + 0x0Au, kCtxProgramPan = kCtx + 0x0Bu;
constexpr u32 kCtxToneIndex = kCtx + 0x0Cu, kCtxToneVolume = kCtx + 0x0Du, kCtxTonePan = kCtx + 0x0Eu;
constexpr u32 kCtxPriority = kCtx + 0x0Fu, kCtxCentreNote = kCtx + 0x10u, kCtxFineTune = kCtx + 0x11u;
constexpr u32 kCtxToneMode = kCtx + 0x14u, kCtxOwner = kCtx + 0x16u, kCtxToneSample = kCtx + 0x18u;
constexpr u32 kCtxVoice = kCtx + 0x1Au, kCtxShadowIndex = kCtx + 0x1Cu, kCtxToneRecord = kCtx + 0x1Eu;

// The voice layer's records.
constexpr u32 kVoiceShadow = 0x800B5C80u;     // 16 bytes per voice
constexpr u32 kUpdateFlags = 0x800B5E00u;     // u8 per voice
constexpr u32 kVoiceRecord = 0x800B5E18u;     // 48 bytes per voice
constexpr u32 kVoiceRecordBytes = 48u;
constexpr u32 kSilenceHistory = 0x800B629Cu;  // 16 words
constexpr u32 kSilenceWords = 16u;
constexpr u32 kKeyOnLo = 0x800B636Cu, kKeyOnHi = 0x800B636Eu;
constexpr u32 kKeyOffLo = 0x800BAF38u, kKeyOffHi = 0x800BAF3Au;
constexpr u32 kReverbLo = 0x800B6374u, kReverbHi = 0x800B6990u;
constexpr u32 kVoiceCount = 0x800B8B90u;      // u8
constexpr u32 kEnvelopeAdjust = 0x800B7548u;  // u16
constexpr u32 kMonoFlag = 0x800B8914u;        // s16
constexpr u32 kSequenceTable = 0x800BAB78u;
constexpr u32 kSequenceRecordBytes = 172u;
constexpr u32 kSpuRegBase = 0x800AE34Cu;
constexpr u32 kPitchTable = 0x800AE350u;

// SPU register offsets from SndSpuRegBase.
constexpr u32 kRegNoiseLo = 0x194u, kRegNoiseHi = 0x196u, kRegControl = 0x1AAu;

// Routines of the SPU library the unit calls.
constexpr u32 kFnAlloc = 0x80089228u, kFnFree = 0x800897F0u, kFnNoiseMode = 0x8008986Cu;
constexpr u32 kFnWrite = 0x8008A784u, kFnStartAddr = 0x8008A7E4u, kFnMethod = 0x8008A820u;
constexpr u32 kFnCheck = 0x8008A854u, kFnLock = 0x8008A8FCu, kFnBusy = 0x8008A928u;

// The instructions of one block. Each call is one guest instruction; pad()
// charges the rest of the block (moves, constants, branches and delay
// slots written as plain register arithmetic), so that every block costs
// its count. The first block found charging more than its count, and the
// first found leaving with less, are kept here (the tests check they stay
// 0); a block is checked for the second when the next block starts.
inline u32 g_blk_overrun = 0;
inline u32 g_blk_underrun = 0;
inline u32 g_blk_open_start = 0, g_blk_open_pc = 0, g_blk_open_end = 0;

namespace {

struct Blk {
    CPUState* cpu;
    u32 start;
    u32 pc;
    u32 end;

    Blk(CPUState* c, u32 s, u32 ninsns) : cpu(c), start(s), pc(s), end(s + 4u * ninsns) {
        if (g_blk_open_pc != g_blk_open_end && !g_blk_underrun) g_blk_underrun = g_blk_open_start;
        g_blk_open_start = s;
        g_blk_open_pc = s;
        g_blk_open_end = end;
    }
    void advance() {
        pc += 4u;
        g_blk_open_pc = pc;
        if (pc > end && !g_blk_overrun) g_blk_overrun = start;
    }

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // An instruction naming the registers of mask.
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        advance();
    }
    // An instruction writing v into rd.
    u32 set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
        return v;
    }
    // The rest of the block.
    void pad() {
        while (pc < end) op(0);
    }
    // The block up to its last n instructions.
    void pad_to(u32 n) {
        while (pc + 4u * n < end) op(0);
    }
    // Timed loads into rt (base names the address register).
    u32 lw(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lh(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    u32 lb(u32 rt, u32 addr, u32 base = AT) {
        advance();
        return psx_bh_lb(cpu, addr, rt, base);
    }
    // Stores of register rt at the instruction's pc.
    void sw(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sw(cpu, pc, addr, rt, base);
        advance();
    }
    void sh(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sh(cpu, pc, addr, rt, base);
        advance();
    }
    void sb(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sb(cpu, pc, addr, rt, base);
        advance();
    }
    // MULT / MULTU rs, rt: the product into hi and lo, with its latency.
    void mult(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const u32 a = r(rs), b = r(rt);
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x18u, p.hi, p.lo, a, b);
    }
    void multu(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const u32 a = r(rs), b = r(rt);
        const PsxHiLo p = psx_multu(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_u(a));
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x19u, p.hi, p.lo, a, b);
    }
    // DIV rs, rt (signed, no host trap) and the trap after its zero test.
    void div(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const u32 a = r(rs), b = r(rt);
        const PsxHiLo p = psx_div(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, kDivLatency);
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x1Au, p.hi, p.lo, a, b);
    }
    // DIVU rs, rt (no host trap: a zero divisor gives the guest's result).
    void divu(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const u32 a = r(rs), b = r(rt);
        const PsxHiLo p = psx_divu(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, kDivLatency);
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x1Bu, p.hi, p.lo, a, b);
    }
    // MFLO / MFHI rd: wait for the multiply unit.
    u32 mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->lo);
        psx_muldiv_stall(cpu);
        return r(rd);
    }
    u32 mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->hi);
        psx_muldiv_stall(cpu);
        return r(rd);
    }
    // Stack frame words.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }

    static constexpr u32 kDivLatency = 37u;
};

}  // namespace

static inline u32 sext16(u32 v) { return psx_sext16(v & 0xFFFFu); }
static inline bool lt(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); }

// The exact quotient of an unsigned 32-bit dividend by a constant divisor,
// as the guest forms it: multiply by the reciprocal (into rd through
// hi), add back, shift. 127: 0x02040811 >> 6; 63: 0x04104105 >> 5;
// 16129: 0x040C2051 >> 13; 16383: 0x00040011 >> 13.
struct Recip {
    u32 magic, shift;
};
constexpr Recip kBy127{0x02040811u, 6u}, kBy63{0x04104105u, 5u}, kBy16129{0x040C2051u, 13u},
    kBy16383{0x00040011u, 13u};

// The second half of a constant division whose multu (dividend in rs)
// is in flight: mfhi into tmp, subu, srl, addu, srl into rd.
static inline u32 udiv_finish(Blk& B, u32 rd, u32 rs, u32 tmp, Recip k) {
    const u32 n = B.r(rs);
    const u32 hi = B.mfhi(tmp);
    B.set(rd, n - hi, PSX_RM(rs) | PSX_RM(tmp));
    B.set(rd, B.r(rd) >> 1, PSX_RM(rd));
    B.set(rd, B.r(rd) + hi, PSX_RM(rd) | PSX_RM(tmp));
    return B.set(rd, B.r(rd) >> k.shift, PSX_RM(rd));
}

// The dividend is in rs; tmp takes the magic and the high product; the
// quotient lands in rd: the magic (lui, ori), multu, mfhi, then the
// add-back and shift (subu, srl, addu, srl) charged as one step each.
static inline u32 udiv_const(Blk& B, u32 rd, u32 rs, u32 tmp, Recip k) {
    B.set(tmp, k.magic & 0xFFFF0000u);
    B.set(tmp, k.magic, PSX_RM(tmp));
    B.multu(rs, tmp);
    return udiv_finish(B, rd, rs, tmp, k);
}

// The key-on words gain the key bit (t8 low word, t9 high word); the
// key-off words lose every bit of the updated key-on words (18
// instructions). v0 ends with the new key-off high word.
static inline void key_masks(Blk& B) {
    B.set(AT, psx_lui(0x800B), 0);
    B.lhu(V0, kKeyOnLo);
    B.op(0);
    B.set(V0, B.r(V0) | B.r(T8), PSX_RM(V0) | PSX_RM(T8));
    B.sh(V0, kKeyOnLo);
    B.lhu(V1, kKeyOffLo);
    B.set(V0, ~B.r(V0), PSX_RM(V0));
    B.set(V1, B.r(V1) & B.r(V0), PSX_RM(V1) | PSX_RM(V0));
    B.sh(V1, kKeyOffLo);
    B.lhu(V0, kKeyOnHi);
    B.op(0);
    B.set(V0, B.r(V0) | B.r(T9), PSX_RM(V0) | PSX_RM(T9));
    B.sh(V0, kKeyOnHi);
    B.lhu(V1, kKeyOffHi);
    B.set(V0, ~B.r(V0), PSX_RM(V0));
    B.set(V1, B.r(V1) & B.r(V0), PSX_RM(V1) | PSX_RM(V0));
    B.sh(V1, kKeyOffHi);
    B.set(V0, B.r(V1) & 0xFFFFu, PSX_RM(V1));
}

// SequenceRecord fields.
constexpr u32 kRequestBits = 0x90u;
constexpr u32 kSeqPlaying = 0x1u, kSeqPause = 0x2u, kSeqStop = 0x4u, kSeqResume = 0x8u;
constexpr u32 kSeqSlideUp = 0x10u, kSeqSlideDown = 0x20u, kSeqHalt = 0x100u, kSeqEnded = 0x200u;

// The SequenceRecord of (seq, sub), the registers holding the numbers
// sign-extended, into out (not v0 or v1): the table word plus 172 * sub
// (6 instructions).
static inline u32 seq_record(Blk& B, u32 out, u32 seq, u32 sub) {
    B.set(V0, B.r(seq) << 2, PSX_RM(seq));
    B.set(AT, psx_lui(0x800C), 0);
    B.set(AT, B.r(AT) + B.r(V0), PSX_RM(AT) | PSX_RM(V0));
    B.lw(out, kSequenceTable + B.r(V0));
    B.set(V1, B.r(sub) * kSequenceRecordBytes, PSX_RM(sub));
    return B.set(out, B.r(out) + B.r(V1), PSX_RM(out) | PSX_RM(V1));
}

// One load, modify and store of requestBits of the record in rec (3
// instructions, through v0).
static inline void bits_update(Blk& B, u32 rec, u32 clear, u32 set) {
    B.lw(V0, B.r(rec) + kRequestBits, rec);
    B.set(V0, (B.r(V0) & ~clear) | set, PSX_RM(V0));
    B.sw(V0, B.r(rec) + kRequestBits, rec);
}

// A constant division whose magic is already in register mreg.
static inline u32 udiv_by(Blk& B, u32 rd, u32 rs, u32 mreg, u32 tmp, Recip k) {
    B.multu(rs, mreg);
    return udiv_finish(B, rd, rs, tmp, k);
}

}  // namespace sndv
