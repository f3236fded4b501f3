// Shared helpers of the game's graphics library unit "gfx" (the command
// queue, VRAM transfers, register access, reset and time-outs, ordering
// tables): guest register names, the library's state words and a cursor
// that charges each block exactly its guest instruction count. Included
// after runtime/core/compiled_unit.h.
#pragma once

namespace gfx {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// GpuLibState.
constexpr u32 kTablePtr = 0x800A7474u;     // address of the low-level function table
constexpr u32 kPrintPtr = 0x800A7478u;     // the library's print routine
constexpr u32 kGpuType = 0x800A747Cu;
constexpr u32 kQueueMode = 0x800A747Du;
constexpr u32 kDebugLevel = 0x800A747Eu;
constexpr u32 kWidthLimit = 0x800A7480u;
constexpr u32 kHeightLimit = 0x800A7482u;
constexpr u32 kRequestFlag = 0x800A7484u;
constexpr u32 kSyncCallback = 0x800A7488u;
constexpr u32 kDispEnvCache = 0x800A74E8u;
constexpr u32 kCopyPacket = 0x800A7524u;
constexpr u32 kTerminator = 0x800A7538u;

// Register pointer words: each holds a hardware register's address and is
// loaded again for every access.
constexpr u32 kPtrGp0 = 0x800A754Cu, kPtrGp1 = 0x800A7550u;
constexpr u32 kPtrMadr2 = 0x800A7554u, kPtrBcr2 = 0x800A7558u, kPtrChcr2 = 0x800A755Cu;
constexpr u32 kPtrMadr6 = 0x800A7560u, kPtrBcr6 = 0x800A7564u, kPtrChcr6 = 0x800A7568u;
constexpr u32 kPtrDpcr = 0x800A756Cu;

// The command queue.
constexpr u32 kLastRoutine = 0x800A7570u, kLastParam = 0x800A7574u, kLastArg = 0x800A7578u;
constexpr u32 kWriteIndex = 0x800A7580u, kReadIndex = 0x800A7584u;
constexpr u32 kQueueMask = 0x800A7588u, kServerMask = 0x800A758Cu, kResetMask = 0x800A7590u;
constexpr u32 kDeadline = 0x800A7594u, kPollCount = 0x800A7598u;
constexpr u32 kQueueBase = 0x800B92B0u, kQueueCopy = 0x800B92BCu;
constexpr u32 kEntryBytes = 96u, kQueueBytes = 6144u, kIndexMask = 0x3Fu;

constexpr u32 kGp1Shadow = 0x800B3704u;
constexpr u32 kFillPackets = 0x800B36C0u;

// Slots of the low-level function table.
constexpr u32 kSlotRunOrQueue = 8u, kSlotFill = 12u, kSlotGp1 = 16u, kSlotGp0Words = 20u, kSlotListDma = 24u;
constexpr u32 kSlotDownload = 28u, kSlotUpload = 32u, kSlotOtClear = 44u, kSlotReset = 52u, kSlotSync = 60u;

// Bits.
constexpr u32 kChcrBusy = 0x01000000u, kStatReady = 0x04000000u, kStatReadReady = 0x08000000u;

// Routines of the unit and its neighbours.
constexpr u32 kFnIrqMask = 0x8007C444u, kFnDmaCallback = 0x8007C328u, kFnVsync = 0x8007C0D4u;
constexpr u32 kFnConsolePrint = 0x8005FE10u;
constexpr u32 kFnRunOrQueue = 0x80065970u, kFnServer = 0x80065C50u;
constexpr u32 kFnArm = 0x800661E0u, kFnCheck = 0x80066214u;
constexpr u32 kFnByteFill = 0x8006645Cu, kFnRectCheck = 0x80063920u;
constexpr u32 kFnGpuInfo = 0x8006591Cu, kFnListDma = 0x800658D0u, kFnTypeDetect = 0x80066380u;

// The instructions of one block. Each call is one guest instruction; pad()
// charges the rest of the block (moves, constants, branches and delay
// slots the code writes as plain register arithmetic), so that the block
// costs its given count.
// Every block must charge exactly its count: the first block found
// otherwise is kept here (the tests check it stays 0).
inline u32 g_blk_open_pc = 0, g_blk_open_end = 0, g_blk_open_start = 0;
inline u32 g_blk_miscounted = 0;

// Internal to each source: its copies of the cycle helpers follow the
// unit's load clear mask, which a test's own copies do not.
namespace {

struct Blk {
    CPUState* cpu;
    u32 pc;
    u32 end;

    Blk(CPUState* c, u32 start, u32 ninsns) : cpu(c), pc(start), end(start + 4u * ninsns) {
        if (g_blk_open_pc != g_blk_open_end && !g_blk_miscounted) g_blk_miscounted = g_blk_open_start;
        g_blk_open_start = start;
        g_blk_open_pc = start;
        g_blk_open_end = end;
    }
    void advance() {
        pc += 4u;
        g_blk_open_pc = pc;
    }

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    // An instruction naming the registers of mask.
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        advance();
    }
    // An instruction writing v into rd.
    void set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
    }
    // The rest of the block.
    void pad() {
        while (pc < end) op(0);
    }
    // Timed loads into rt (the base register names the address register).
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
    // A register load through one of the register pointer words: the
    // pointer, then the register, into rt.
    u32 reg_read(u32 rt, u32 ptr_word) {
        lw(rt, ptr_word);
        return lw(rt, r(rt), rt);
    }
    // A register store of the value in rv through a pointer word (loaded
    // into rp).
    void reg_write(u32 rp, u32 ptr_word, u32 rv) {
        lw(rp, ptr_word);
        sw(rv, r(rp), rp);
    }
    // MULT rs, rt: the signed product into hi and lo, with its latency.
    void mult(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_mult(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x18u, p.hi, p.lo, r(rs), r(rt));
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(r(rs))));
    }
    // MFLO rd: waits for the multiplier.
    void mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->lo);
        psx_muldiv_stall(cpu);
    }
    // MFHI rd: waits for the multiplier.
    void mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_cu_set(cpu, rd, cpu->hi);
        psx_muldiv_stall(cpu);
    }
    // Stack frame words.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }
};

}  // namespace

static inline u32 sext16(u32 v) { return psx_sext16(v & 0xFFFFu); }
static inline bool lt(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); }

}  // namespace gfx
