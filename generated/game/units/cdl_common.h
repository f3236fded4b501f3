// Shared header of the CD-ROM library's compiled units: the frame
// parameters (word and halfword loads clear the load-delay countdowns of
// registers 1 to 29 only), guest register names, the library's state words
// in guest memory, and a block cursor that charges each guest instruction of
// a block once. Included by every cdl_*.cpp instead of compiled_unit.h.
#pragma once
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"

namespace cdl {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// CdLibState: the library's block of initialised data.
constexpr u32 kSetlocFlags = 0x800ACD64u;      // 32 words, per command code
constexpr u32 kSyncCallback = 0x800ACDECu;
constexpr u32 kReadyCallback = 0x800ACDF0u;
constexpr u32 kDiagLevel = 0x800ACDF8u;
constexpr u32 kDriveStatus = 0x800ACDFCu;
constexpr u32 kSecondByte = 0x800ACE00u;
constexpr u32 kShellCount = 0x800ACE04u;
constexpr u32 kLastPosition = 0x800ACE08u;
constexpr u32 kModeByte = 0x800ACE0Cu;
constexpr u32 kLastCommand = 0x800ACE0Du;
constexpr u32 kCommandNames = 0x800ACE10u;     // 32 words
constexpr u32 kStatusNames = 0x800ACE90u;      // 8 words
constexpr u32 kCompletionFlags = 0x800ACEB0u;  // 32 words
constexpr u32 kClearReadyFlags = 0x800ACF30u;  // 32 words
constexpr u32 kStatusFlags = 0x800ACFB0u;      // 32 words
constexpr u32 kParamCounts = 0x800AD030u;      // 32 words
constexpr u32 kParamCount19 = 0x800AD094u;
// Main register pointer set.
constexpr u32 kPtrIndex = 0x800AD0B0u;   // 0x1F801800
constexpr u32 kPtrReg1 = 0x800AD0B4u;    // 0x1F801801
constexpr u32 kPtrReg2 = 0x800AD0B8u;    // 0x1F801802
constexpr u32 kPtrReg3 = 0x800AD0BCu;    // 0x1F801803
constexpr u32 kPtrDelay = 0x800AD0C0u;   // 0x1F801020
constexpr u32 kPtrSpu = 0x800AD0C4u;     // 0x1F801C00
constexpr u32 kSyncStatus = 0x800AD0C8u;
constexpr u32 kReadyStatus = 0x800AD0C9u;
constexpr u32 kEndStatus = 0x800AD0CAu;
constexpr u32 kVariableTable = 0x800AD0CCu;
// Sector-transfer pointer set.
constexpr u32 kPtrDelaySize = 0x800AD0E4u;  // 0x1F801018
constexpr u32 kPtrDpcr = 0x800AD0E8u;       // 0x1F8010F0
constexpr u32 kPtrMadr3 = 0x800AD0ECu;      // 0x1F8010B0
constexpr u32 kPtrBcr3 = 0x800AD0F0u;       // 0x1F8010B4
constexpr u32 kPtrChcr3 = 0x800AD0F4u;      // 0x1F8010B8
// File-system caches.
constexpr u32 kCachedDirectory = 0x800AD100u;
constexpr u32 kSavedShellCount = 0x800AD104u;
// Read engine.
constexpr u32 kReadDoneCallback = 0x800AD108u;
constexpr u32 kReadCount = 0x800AD10Cu;
constexpr u32 kReadDest = 0x800AD110u;
constexpr u32 kReadWritePtr = 0x800AD114u;
constexpr u32 kReadMode = 0x800AD118u;
constexpr u32 kReadWords = 0x800AD11Cu;
constexpr u32 kReadLeft = 0x800AD120u;
constexpr u32 kReadProgress = 0x800AD124u;
constexpr u32 kReadStart = 0x800AD128u;
constexpr u32 kReadExpected = 0x800AD12Cu;
constexpr u32 kReadSavedSync = 0x800AD130u;
constexpr u32 kReadSavedReady = 0x800AD134u;
constexpr u32 kReadLimitBlanks = 1200u;
constexpr u32 kReadStallBlanks = 60u;

// The stream ring's control words (zero-initialised data).
constexpr u32 kRingBase = 0x800BAC44u;
constexpr u32 kRingSize = 0x800BAF2Cu;
constexpr u32 kRingRead = 0x800BAAD0u;
constexpr u32 kRingWrite = 0x800BAAC0u;
constexpr u32 kRingFrameStart = 0x800BAAC4u;
constexpr u32 kRingHeaderSlot = 0x800B5C58u;
constexpr u32 kRingDataSlot = 0x800BAC40u;
constexpr u32 kRingSectors = 0x800B7220u;  // u16
constexpr u32 kRingFrame = 0x800B69A4u;
constexpr u32 kRingPending = 0x800B8B38u;
constexpr u32 kRingDeferred = 0x800B7504u;
constexpr u32 kRingLastPosition = 0x800B5C50u;
constexpr u32 kRingLastFrame = 0x800B5C54u;
constexpr u32 kRingWaitStart = 0x800BAC3Cu;
constexpr u32 kRingStartFrame = 0x800B8910u;
constexpr u32 kRingEndFrame = 0x800BAC1Cu;
constexpr u32 kRingFrameCallback = 0x800B7494u;
constexpr u32 kRingEndCallback = 0x800B749Cu;
constexpr u32 kRingTransferMode = 0x800B7254u;
constexpr u32 kRingNoPosition = 0x800B7258u;
constexpr u32 kRingChannel = 0x800B89F8u;
constexpr u32 kRingNextChannel = 0x800B8908u;
constexpr u32 kRingMemSource = 0x800BAC10u;
constexpr u32 kRingMemIndex = 0x800B8F68u;
constexpr u32 kStreamStatus = 0x800AD200u;
constexpr u32 kSlotHeaderBytes = 32u, kSlotDataBytes = 2016u;

// Zero-initialised data.
constexpr u32 kSyncResult = 0x800B3828u;
constexpr u32 kReadyResult = 0x800B3830u;
constexpr u32 kEndResult = 0x800B3838u;
constexpr u32 kWaitDeadline = 0x800B3840u;
constexpr u32 kWaitPasses = 0x800B3844u;
constexpr u32 kWaitName = 0x800B3848u;

// Wait watchdog: vertical blanks from the start, and the pass limit (the
// counter read before its increment must not exceed it).
constexpr u32 kWaitBlanks = 960u;
constexpr i32 kWaitPassLimit = 0x3C0000;

// Texts of the game's data, used by address.
constexpr u32 kTextDefaultName = 0x80011408u;
constexpr u32 kTextTimeout = 0x8001154Cu;
constexpr u32 kFmtTimeout = 0x8001155Cu;
constexpr u32 kFmtIsrError1 = 0x80011578u;
constexpr u32 kFmtIsrError2 = 0x80011584u;
constexpr u32 kTextIsrOther = 0x800115A0u;
constexpr u32 kFmtIsrOther = 0x800115B4u;
constexpr u32 kIsrJumpTable = 0x800115C0u;
constexpr u32 kNameSyncWait = 0x800115D4u;
constexpr u32 kNameReadyWait = 0x800115DCu;
constexpr u32 kFmtCommandTrace = 0x800115E8u;
constexpr u32 kFmtMissingParams = 0x800115F0u;
constexpr u32 kNameCommandWrite = 0x80011600u;
constexpr u32 kTextNull = 0x80011660u;
constexpr u32 kNameDataSync = 0x80011654u;
constexpr u32 kFmtStartFailed = 0x800113F0u;
constexpr u32 kTextInit = 0x8001163Cu;
constexpr u32 kFmtInit = 0x80011648u;
constexpr u32 kTextWrongSector = 0x80011854u;
constexpr u32 kTextShellOpen = 0x8001186Cu;
constexpr u32 kTextRestart = 0x80011884u;

// Routines of other libraries the CD-ROM library calls.
constexpr u32 kPrintf = 0x8005FE10u;
constexpr u32 kPutchar = 0x80060584u;
constexpr u32 kVsync = 0x8007C0D4u;
constexpr u32 kInCallback = 0x8007C41Cu;
constexpr u32 kIrqSystemStart = 0x8007C2C8u;
constexpr u32 kSetIrqCallback = 0x8007C2F8u;
constexpr u32 kSetDmaCallback = 0x8007C328u;

// The library's own routines as call targets.
constexpr u32 kDeliverEvent = 0x80078128u;
constexpr u32 kWaitSync = 0x80078E2Cu;
constexpr u32 kWaitReady = 0x800790ACu;
constexpr u32 kCommandWrite = 0x80079378u;
constexpr u32 kFlush = 0x8007981Cu;
constexpr u32 kIsr = 0x800788A4u;
constexpr u32 kPrintText = 0x80079F8Cu;
constexpr u32 kSetSyncCallback = 0x800782C4u;
constexpr u32 kSetReadyCallback = 0x800782DCu;
constexpr u32 kIssueWait = 0x800782F4u;
constexpr u32 kIssueNoWait = 0x8007842Cu;
constexpr u32 kIssueComplete = 0x80078558u;
constexpr u32 kGetStatus = 0x80078138u;
constexpr u32 kGetMode = 0x80078148u;
constexpr u32 kGetPosition = 0x80078168u;
constexpr u32 kPublicFlush = 0x800781E4u;
constexpr u32 kPositionToSector = 0x80078824u;
constexpr u32 kSectorToPosition = 0x80078720u;
constexpr u32 kTransfer = 0x800786BCu;
constexpr u32 kTransferBody = 0x80079D98u;
constexpr u32 kDataSync = 0x80079C2Cu;
constexpr u32 kReadyWaitPublic = 0x800782A4u;
constexpr u32 kReadRestart = 0x8007AC30u;
constexpr u32 kReadCallback = 0x8007AA1Cu;
constexpr u32 kReadStartFn = 0x8007AE4Cu;
constexpr u32 kReadSync = 0x8007AF2Cu;
constexpr u32 kSetReadDone = 0x8007AFF8u;
constexpr u32 kReset = 0x80078178u;
constexpr u32 kControllerInit = 0x80079A40u;
constexpr u32 kCallbackInstall = 0x800799F0u;
constexpr u32 kVolumeSetup = 0x800798FCu;
constexpr u32 kDefaultSync = 0x800780B0u;
constexpr u32 kDefaultReady = 0x800780D8u;
constexpr u32 kDefaultReadDone = 0x80078100u;
constexpr u32 kIrqCallbackFn = 0x80079EA8u;

// Kernel-event class and specifiers the library delivers.
constexpr u32 kEventClass = 0xF0000003u;
constexpr u32 kSpecifierComplete = 0x20u;
constexpr u32 kSpecifierData = 0x40u;

// Upper half of a lui for an address used with a signed 16-bit offset.
constexpr u32 hi(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// The instructions of one block from its first address on: each call is
// one guest instruction (its cycle step, the load or store through the
// timed helpers and accessors); pad() charges the block's remaining
// instructions so that the block costs its given count.
struct Blk {
    CPUState* cpu;
    u32 pc;
    u32 end;
    Blk(CPUState* c, u32 start, u32 ninsns) : cpu(c), pc(start), end(start + 4u * ninsns) {}
    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // An instruction that reads or writes the registers of mask.
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        pc += 4u;
    }
    // An ALU instruction writing v into rd.
    void set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
    }
    // lui at, hi(addr): the base of an absolute access.
    void lui_at(u32 addr) { set(AT, hi(addr)); }
    void pad(u32 keep = 0) {
        while (pc + 4u * keep < end) op(0);
    }
    u32 lw(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lw(cpu, addr, rt, base);
    }
    u32 lbu(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lbu(cpu, addr, rt, base);
    }
    u32 lhu(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lhu(cpu, addr, rt, base);
    }
    u32 lb(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lb(cpu, addr, rt, base);
    }
    u32 lh(u32 rt, u32 addr, u32 base) {
        pc += 4u;
        return psx_bh_lh(cpu, addr, rt, base);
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
    // Absolute accesses: lui at, then the access through at.
    u32 lwa(u32 rt, u32 addr) {
        lui_at(addr);
        return lw(rt, addr, AT);
    }
    u32 lbua(u32 rt, u32 addr) {
        lui_at(addr);
        return lbu(rt, addr, AT);
    }
    void swa(u32 rt, u32 addr) {
        lui_at(addr);
        sw(rt, addr, AT);
    }
    void sba(u32 rt, u32 addr) {
        lui_at(addr);
        sb(rt, addr, AT);
    }
    // A table word: sll of the index into at's offset, lui, addu, lw.
    u32 lw_table(u32 rt, u32 table, u32 index_reg) {
        const u32 idx = r(index_reg) << 2;
        set(AT, hi(table), 0);
        set(AT, r(AT) + idx, PSX_RM(index_reg));
        return lw(rt, r(AT) + (table - hi(table)), AT);
    }
    // A byte to a hardware register through one of the library's pointer
    // words: lw v1 from the pointer word, then sb rt through v1.
    void sb_reg(u32 rt, u32 ptr_word) {
        lwa(V1, ptr_word);
        sb(rt, r(V1), V1);
    }
    u8 lbu_reg(u32 rt, u32 ptr_word) {
        lwa(V1, ptr_word);
        return static_cast<u8>(lbu(rt, r(V1), V1));
    }
    // MULT rs, rt (signed): hi and lo, the unit's busy time.
    void mult(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_mult(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(r(rs))));
    }
    void mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->hi);
    }
    // The signed quotient of register n by a constant, as the compiler
    // builds it: the magic multiplier into t8, MULT, MFHI into rd, the
    // optional addition of n, the shift and the sign correction (t9).
    void quotient(u32 rd, u32 n, u32 magic, u32 shift, bool add_n) {
        set(T8, magic & 0xFFFF0000u);
        set(T8, magic, PSX_RM(T8));
        mult(n, T8);
        mfhi(rd);
        if (add_n) set(rd, r(rd) + r(n), PSX_RM(n));
        set(rd, psx_sra(r(rd), shift), PSX_RM(rd));
        set(T9, psx_sra(r(n), 31), PSX_RM(n));
        set(rd, r(rd) - r(T9), PSX_RM(rd) | PSX_RM(T9));
    }
    // LWL / LWR of rt at base + off (the unaligned halves of a word).
    static constexpr u32 mem_word(u32 opc, u32 rt, u32 base, u32 off) {
        return (opc << 26) | ((base & 31u) << 21) | ((rt & 31u) << 16) | (off & 0xFFFFu);
    }
    void lwl(u32 rt, u32 base, u32 off) {
        psx_cu_load(cpu, pc, mem_word(PSX_OP_LWL, rt, base, off));
        pc += 4u;
    }
    void lwr(u32 rt, u32 base, u32 off) {
        psx_cu_load(cpu, pc, mem_word(PSX_OP_LWR, rt, base, off));
        pc += 4u;
    }
    // The unaligned little-endian word at base + off: lwl off+3, lwr off.
    u32 ulw(u32 rt, u32 base, u32 off) {
        lwl(rt, base, off + 3u);
        lwr(rt, base, off);
        return r(rt);
    }
    // A call's jal (its link register); the delay slot follows.
    void jal() { op(PSX_RM(RA)); }
    // sp -= n / sp += n.
    void sp_add(u32 n) { set(SP, r(SP) + n, PSX_RM(SP)); }
};

}  // namespace cdl

// Guest register access in the units' sources.
#define R(n) cpu->gpr[n]
