// Shared helpers of the sound library's voice layer (unit "snd_tone"): guest
// register names, the layer's data addresses, the routines it calls, and a
// block cursor that charges each block its instruction count. Included after
// runtime/core/compiled_unit.h.
#pragma once
#include <initializer_list>

namespace sndtone {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Voice records (48 bytes each), register images (16 bytes) and update bytes.
constexpr u32 kRecords = 0x800B5E18u, kRecordSize = 48u;
constexpr u32 kShadows = 0x800B5C80u, kShadowSize = 16u;
constexpr u32 kFlags = 0x800B5E00u;
constexpr u32 kVoices = 24u;

// Voice record fields.
constexpr u32 kSample = 0x00u, kAge = 0x02u, kTag = 0x04u, kEnv = 0x06u, kNote = 0x08u, kOwner = 0x0Au;
constexpr u32 kToneBlock = 0x0Cu, kProgram = 0x0Eu, kTone = 0x10u, kBank = 0x12u, kPriority = 0x14u;
constexpr u32 kKeyState = 0x17u;
// Slide fields, from the slide's first field (+0x18 volume, +0x24 pan).
constexpr u32 kVolSlide = 0x18u, kPanSlide = 0x24u;
constexpr u32 kSlActive = 0u, kSlStep = 2u, kSlInterval = 4u, kSlCountdown = 6u, kSlValue = 8u, kSlTarget = 10u;

// Register image fields.
constexpr u32 kShVolL = 0u, kShVolR = 2u, kShPitch = 4u, kShStart = 6u, kShEnv1 = 8u, kShEnv2 = 10u;

// Voice masks (low halfword: voices 0-15, high: 16-23).
constexpr u32 kKeyOnLo = 0x800B636Cu, kKeyOnHi = 0x800B636Eu;
constexpr u32 kKeyOffLo = 0x800BAF38u, kKeyOffHi = 0x800BAF3Au;
constexpr u32 kReverbLo = 0x800B6374u, kReverbHi = 0x800B6990u;

// Scalars.
constexpr u32 kVoiceCount = 0x800B8B90u;
constexpr u32 kBusy = 0x800B89A4u;
constexpr u32 kProgramLimit = 0x800B89A8u;
constexpr u32 kSpuRegBase = 0x800AE34Cu;
constexpr u32 kReverbAttr = 0x800B6A08u;
constexpr u32 kSilence = 0x800B629Cu, kSilencePos = 0x800B6298u;
constexpr u32 kReclaimOff = 0x800B8F70u;
constexpr u32 kMono = 0x800B8914u;
constexpr u32 kControllerMode = 0x800B7548u;
constexpr u32 kHalf8EB8 = 0x800B8EB8u;
constexpr u32 kBankSlots = 0x800B8EF8u, kBankSlotCount = 16u, kOpenCount = 0x800BAC90u;
constexpr u32 kBlockTable = 0x800B62E0u, kBlockTableEntries = 32u;
constexpr u32 kSeqTable = 0x800BAB78u, kSeqRecordSize = 172u;
constexpr u32 kSeqVolL = 116u, kSeqVolR = 118u;
constexpr u32 kCurBank = 0x800B89E8u, kCurPrograms = 0x800B89D8u, kCurTones = 0x800B89F4u;

// SndNoteParams.
constexpr u32 kNpToneCount = 0x800B8ED8u, kNpBank = 0x800B8ED9u, kNpNote = 0x800B8EDAu, kNpFine = 0x800B8EDBu;
constexpr u32 kNpVolume = 0x800B8EDCu, kNpPan = 0x800B8EDDu, kNpProgram = 0x800B8EDEu, kNpToneBlock = 0x800B8EDFu;
constexpr u32 kNpProgVolume = 0x800B8EE2u, kNpProgPan = 0x800B8EE3u, kNpTone = 0x800B8EE4u;
constexpr u32 kNpToneVolume = 0x800B8EE5u, kNpTonePan = 0x800B8EE6u, kNpTonePriority = 0x800B8EE7u;
constexpr u32 kNpCentreNote = 0x800B8EE8u, kNpCentreFine = 0x800B8EE9u, kNpKeyMin = 0x800B8EEAu, kNpKeyMax = 0x800B8EEBu;
constexpr u32 kNpToneMode = 0x800B8EECu, kNpOwner = 0x800B8EEEu, kNpSample = 0x800B8EF0u, kNpVoice = 0x800B8EF2u;

// SPU register offsets from SndSpuRegBase.
constexpr u32 kRegEnvLevel = 0x0Cu;
constexpr u32 kRegKeyOnLo = 0x188u, kRegKeyOnHi = 0x18Au, kRegKeyOffLo = 0x18Cu, kRegKeyOffHi = 0x18Eu;
constexpr u32 kRegNoiseLo = 0x194u, kRegNoiseHi = 0x196u, kRegReverbLo = 0x198u, kRegReverbHi = 0x19Au;

// Routines called (sound voices and SPU library).
constexpr u32 kFnSelect = 0x80082738u, kFnAllocate = 0x80082E24u, kFnPrepare = 0x80083580u;
constexpr u32 kFnSampleKeyOn = 0x800830A0u, kFnNoiseKeyOn = 0x800837B4u, kFnNoiseVoiceOn = 0x80083C78u;
constexpr u32 kFnNotePitch = 0x80083E20u, kFnFinePitch = 0x80083EDCu, kFnVolSlideSetup = 0x800841A4u;
constexpr u32 kFnNoiseMask = 0x8008986Cu, kFnBlockTable = 0x800891D4u, kFnTransferFlag = 0x8008A8FCu;
constexpr u32 kFnSpuStart = 0x80087C38u;

// Values.
constexpr u32 kEffectOwner = 33u;
constexpr u32 kNoiseSample = 0xFFu;
constexpr u32 kAllVoices = 0x00FFFFFFu;
constexpr u32 kFailed = 0xFFFFFFFFu;
constexpr u32 kVolumeScale = 16383u, kLevelDivisor = 16129u;

constexpr u32 record(u32 v) { return kRecords + kRecordSize * v; }
constexpr u32 shadow(u32 v) { return kShadows + kShadowSize * v; }
static inline u32 sext16(u32 v) { return psx_sext16(v & 0xFFFFu); }
static inline bool lt(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); }
// The upper half an address's lui/addiu pair puts into a register first.
static inline u32 hi_of(u32 addr) { return psx_lui((addr + 0x8000u) >> 16); }

// The first block found charging more instructions than its count (0 while
// none has); the tests check it stays 0.
inline u32 g_snd_tone_overrun = 0;

// Internal to each source: its cycle helpers follow the unit's parameters.
namespace {

// The instructions of one block: each call is one guest instruction. An
// instruction that is neither a load nor a store is charged while the block
// has instructions left, and pad() charges what the code did not name
// (moves, branches, delay slots), so every block costs its count. Loads and
// stores always take their timed paths; one beyond the block's count is
// recorded as an overrun. Stores record their own pc.
struct Blk {
    CPUState* cpu;
    u32 pc;
    u32 end;
    u32 start;

    Blk(CPUState* c, u32 first, u32 ninsns) : cpu(c), pc(first), end(first + 4u * ninsns), start(first) {}
    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // A memory access: beyond the count it is an overrun.
    void access() {
        pc += 4u;
        if (pc > end && !g_snd_tone_overrun) g_snd_tone_overrun = start;
    }
    void op(u32 mask = 0) {
        if (pc < end) psx_cyc_step(cpu, mask);
        pc += 4u;
    }
    u32 set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
        return v;
    }
    void pad() {
        while (pc < end) op(0);
    }
    u32 lw(u32 rt, u32 addr, u32 base = AT) {
        access();
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base = AT) {
        access();
        return psx_bh_lh(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base = AT) {
        access();
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lb(u32 rt, u32 addr, u32 base = AT) {
        access();
        return psx_bh_lb(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base = AT) {
        access();
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    void sw(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sw(cpu, pc, addr, rt, base);
        access();
    }
    void sh(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sh(cpu, pc, addr, rt, base);
        access();
    }
    void sb(u32 rt, u32 addr, u32 base = AT) {
        psx_bh_sb(cpu, pc, addr, rt, base);
        access();
    }
    // Absolute addresses: the access through at, which a lui first points
    // at the address's upper half unless it already holds it.
    void at_for(u32 addr) {
        if (r(AT) != hi_of(addr)) set(AT, hi_of(addr));
    }
    u32 lw_abs(u32 rt, u32 addr) { at_for(addr); return lw(rt, addr); }
    u32 lh_abs(u32 rt, u32 addr) { at_for(addr); return lh(rt, addr); }
    u32 lhu_abs(u32 rt, u32 addr) { at_for(addr); return lhu(rt, addr); }
    u32 lbu_abs(u32 rt, u32 addr) { at_for(addr); return lbu(rt, addr); }
    void sw_abs(u32 rt, u32 addr) { at_for(addr); sw(rt, addr); }
    void sh_abs(u32 rt, u32 addr) { at_for(addr); sh(rt, addr); }
    void sb_abs(u32 rt, u32 addr) { at_for(addr); sb(rt, addr); }
    // MULT / MULTU rs, rt into hi and lo, with the multiplier's latency.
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
    // DIV rs, rt: the guest's quotient and remainder (a zero divisor gives
    // -1 or +1 with the dividend as remainder).
    void div(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const u32 a = r(rs), b = r(rt);
        const PsxHiLo q = psx_div(a, b);
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, 37u);
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x1Au, q.hi, q.lo, a, b);
    }
    u32 mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->lo);
        return r(rd);
    }
    u32 mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->hi);
        return r(rd);
    }
    // Signed and unsigned products and quotients through the guest's
    // multiplier and divider, left in rd.
    u32 mul_to(u32 rd, u32 rs, u32 rt) { mult(rs, rt); return mflo(rd); }
    u32 mulu_to(u32 rd, u32 rs, u32 rt) { multu(rs, rt); return mflo(rd); }
    u32 div_to(u32 rd, u32 rs, u32 rt) { div(rs, rt); return mflo(rd); }
    // An unsigned quotient by a constant, formed as the guest forms it with
    // a reciprocal (MULTU by the magic number, MFHI, shift): exact for every
    // 32-bit dividend.
    u32 divu_const(u32 rd, u32 rs, u32 divisor) {
        const u32 n = r(rs);
        op(0);                          // lui/ori of the reciprocal
        op(PSX_RM(rs));                 // multu
        const u32 q = n / divisor;
        cpu->lo = n;                    // the low half is not read
        cpu->hi = q;
        psx_muldiv_set(cpu, psx_mult_latency_u(n));
        op(PSX_RM(rd));                 // mfhi (and the shift folded in)
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, q);
        return q;
    }
    // Frame words.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }
};

// Queues a key-off for the voice in `vreg` as every release does: the voice
// staged and read back, its state, tag and sample cleared, its bit ORed into
// the pending key-offs and every pending key-off dropped from the key-ons.
inline void queue_keyoff(Blk& b, u32 vreg) {
    b.sh_abs(vreg, kNpVoice);
    const u32 n = b.lhu_abs(V0, kNpVoice);
    b.set(T1, n < 16u ? (1u << n) : 0u, PSX_RM(V0));
    b.set(T2, n >= 16u ? psx_sll(1u, n - 16u) : 0u, PSX_RM(V0));
    b.set(T3, record(n & 0xFFFFu), PSX_RM(V0));
    b.sb(ZR, b.r(T3) + kKeyState, T3);
    b.sh(ZR, b.r(T3) + kTag, T3);
    b.sh(ZR, b.r(T3) + kSample, T3);
    b.lhu_abs(T4, kKeyOffLo);
    b.set(T4, b.r(T4) | b.r(T1), PSX_RM(T4) | PSX_RM(T1));
    b.sh_abs(T4, kKeyOffLo);
    b.lhu_abs(T5, kKeyOnLo);
    b.set(T5, b.r(T5) & ~b.r(T4), PSX_RM(T5) | PSX_RM(T4));
    b.sh_abs(T5, kKeyOnLo);
    b.lhu_abs(T4, kKeyOffHi);
    b.set(T4, b.r(T4) | b.r(T2), PSX_RM(T4) | PSX_RM(T2));
    b.sh_abs(T4, kKeyOffHi);
    b.lhu_abs(T5, kKeyOnHi);
    b.set(T5, b.r(T5) & ~b.r(T4), PSX_RM(T5) | PSX_RM(T4));
    b.sh_abs(T5, kKeyOnHi);
}

}  // namespace

}  // namespace sndtone
