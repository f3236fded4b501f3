// The frame of the game's object behaviour routines (units "game_obj" and
// "game_ent"): the frame parameters, guest register names, the object
// table's addresses and slot layout, the routines the behaviours call, and
// a block cursor that charges each block exactly its guest instruction
// count. Included by every game_obj_*.cpp and game_ent_*.cpp instead of
// compiled_unit.h, so that every fragment of both units has the same frame.
//
// Frame parameters: word and halfword loads clear the load-delay
// countdowns of registers 1 to 31 (the default), block starts offer the
// precise slice (the default), and a commit of 0 cycles with an empty batch
// still runs the service-due test (psx_advance_cycles(0) is not a no-op in
// these units, unlike the runtime's own version).
#pragma once
#include <initializer_list>

#define PSX_CU_ZERO_COMMIT_SERVICES 1
#include "runtime/core/compiled_unit.h"

namespace gobj {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// ObjectTable: 64 slots of 132 bytes; the slot of CurrentObjectIndex is the
// one every behaviour works on.
constexpr u32 kObjectTable = 0x800C3024u;
constexpr u32 kSlotSize = 132u;
constexpr u32 kSlotCount = 64u;
constexpr u32 kCurrentIndex = 0x800CF86Eu;  // u8
constexpr u32 kFreeCount = 0x800CF62Eu;     // u8
constexpr u32 kPlayerActor = 0x800C5124u;   // its byte +0 is the player's flags byte
constexpr u32 kHandlerTable = 0x8008D620u;  // behaviour routines by number
constexpr u32 kTypeRecords = 0x800CF894u;
constexpr u32 kStreamBlocks = 0x800CF95Cu;
constexpr u32 kDefaultMatrix = 0x800B8B18u;
constexpr u32 kFrameRandom = 0x800C867Au;   // u16, refreshed once per frame

// Scratchpad records.
constexpr u32 kResultWord = 0x1F800000u;    // the spawn step's allocator result
constexpr u32 kPosRecord = 0x1F8003D0u;     // s32 x, y, z and a fourth word
constexpr u32 kPosOffset = 0x1F8003C8u;     // s16 x, y, z

// Slot fields.
enum : u32 {
    kBeh = 0, kBeh2 = 1, kMatMode = 2, kSize = 3, kArg4 = 4, kArg5 = 5, kWait6 = 6, kWait7 = 7,
    kAccel = 8, kFlags = 14, kVel = 16, kVelY = 18, kVelZ = 20, kHeading = 22, kLocal = 24,
    kHold = 30, kStep = 31, kWorld = 32, kType = 38, kVariant = 39, kBase = 40, kDepth = 46,
    kMatrix = 48, kTrans = 68, kPosCopy = 84, kSrcMatrix = 100, kTypeRec = 104, kSeqFirst = 108,
    kSeqCur = 112, kFrameFirst = 116, kFrameCur = 120, kStreamFirst = 124, kCmdCur = 128,
};
constexpr u32 kCommandSize = 24u;

// Routines the behaviours call.
constexpr u32 kFnRandom = 0x8005FD28u;
constexpr u32 kFnAllocate = 0x8002202Cu;
constexpr u32 kFnFreeSlot = 0x800202C0u;
constexpr u32 kFnEndEffect = 0x800203A4u;
constexpr u32 kFnBoxTest = 0x800506C0u;
constexpr u32 kFnSound = 0x80052210u;
constexpr u32 kFnHitPoint = 0x80011CA8u;
constexpr u32 kFnHitEntities = 0x800120F0u;
// The unit's own shared steps.
constexpr u32 kFnReadCommand = 0x8001C10Cu;
constexpr u32 kFnSelectEntry = 0x8001C324u;
constexpr u32 kFnSpawnStep = 0x8001C928u;
constexpr u32 kFnTimedMatrix = 0x8001CA78u;

// Upper half of a lui for an address used with a signed 16-bit offset.
constexpr u32 hi(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }
constexpr u32 sext16(u32 v) { return static_cast<u32>(static_cast<i32>(static_cast<i16>(v & 0xFFFFu))); }
constexpr u32 sext8(u32 v) { return static_cast<u32>(static_cast<i32>(static_cast<i8>(v & 0xFFu))); }

// The first block whose instructions did not match its given count (the
// tests check it stays 0), and the block in progress.
inline u32 g_blk_open_pc = 0, g_blk_open_end = 0, g_blk_open_start = 0;
inline u32 g_blk_miscounted = 0;

namespace {

// The instructions of one block. Each call is one guest instruction; pad()
// charges the rest of the block (moves, constants, branches and delay
// slots written as plain register arithmetic), so that the block costs its
// given count.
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
        if (pc > end && !g_blk_miscounted) g_blk_miscounted = g_blk_open_start;
        g_blk_open_pc = pc;
    }
    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    void op(u32 mask = 0) {
        psx_cyc_step(cpu, mask);
        advance();
    }
    u32 set(u32 rd, u32 v, u32 mask = 0) {
        op(mask | PSX_RM(rd));
        psx_cu_set(cpu, rd, v);
        return v;
    }
    // Instructions up to the one at guest address `at` (a store whose pc is
    // given) charged as they come.
    void pad_to(u32 at) {
        while (pc < at && pc < end) op(0);
    }
    // The rest of the block, but for the last `keep` instructions.
    void pad(u32 keep = 0) {
        while (pc + 4u * keep < end) op(0);
    }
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
    // The unaligned word loads and stores (LWL, LWR, SWL, SWR), little-endian.
    u32 lwl(u32 rt, u32 addr, u32 base) {
        advance();
        const u32 v = psx_lwl_merge(r(rt), psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base)), addr & 3u);
        psx_cu_set(cpu, rt, v);
        psx_pgxp_load(cpu, 0x88000000u | (base << 21) | (rt << 16), addr, v);
        return v;
    }
    u32 lwr(u32 rt, u32 addr, u32 base) {
        advance();
        const u32 v = psx_lwr_merge(r(rt), psx_cyc_load_word(cpu, addr & ~3u, rt, PSX_RM(base)), addr & 3u);
        psx_cu_set(cpu, rt, v);
        psx_pgxp_load(cpu, 0x98000000u | (base << 21) | (rt << 16), addr, v);
        return v;
    }
    void swl(u32 rt, u32 addr, u32 base) {
        psx_bh_store_step(cpu, pc, rt, base);
        const u32 w = cpu->read_word(addr & ~3u);
        cpu->write_word(addr & ~3u, psx_swl_merge(w, r(rt), addr & 3u));
        psx_pgxp_store(cpu, 0xA8000000u | (base << 21) | (rt << 16), addr, r(rt));
        advance();
    }
    void swr(u32 rt, u32 addr, u32 base) {
        psx_bh_store_step(cpu, pc, rt, base);
        const u32 w = cpu->read_word(addr & ~3u);
        cpu->write_word(addr & ~3u, psx_swr_merge(w, r(rt), addr & 3u));
        psx_pgxp_store(cpu, 0xB8000000u | (base << 21) | (rt << 16), addr, r(rt));
        advance();
    }
    // An unaligned word moved from src to dst through register t (LWL/LWR
    // from base sb, SWL/SWR to base db).
    void move_unaligned(u32 t, u32 dst, u32 db, u32 src, u32 sb) {
        lwl(t, src + 3u, sb);
        lwr(t, src, sb);
        swl(t, dst + 3u, db);
        swr(t, dst, db);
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
    // DIV rs, rt: the console's quotient and remainder (no trap), 37 cycles.
    void div(u32 rs, u32 rt) {
        op(PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_div(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, (rs << 21) | (rt << 16) | 0x1Au, p.hi, p.lo, r(rs), r(rt));
        psx_muldiv_set(cpu, 37u);
    }
    void mfhi(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->hi);
    }
    void mflo(u32 rd) {
        op(PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->lo);
    }
    // rd = the current slot's address: CurrentObjectIndex read through
    // register ix (which holds its address afterwards), times 33, times 4,
    // plus the table's address.
    u32 slot(u32 rd, u32 ix = A3) {
        set(ix, kCurrentIndex, 0);
        lbu(V0, kCurrentIndex, ix);
        set(rd, r(V0) << 5, PSX_RM(V0));
        set(rd, r(rd) + r(V0), PSX_RM(rd) | PSX_RM(V0));
        set(rd, r(rd) << 2, PSX_RM(rd));
        set(AT, hi(kObjectTable), 0);
        return set(rd, r(rd) + kObjectTable, PSX_RM(rd) | PSX_RM(AT));
    }
    // The slot address again, CurrentObjectIndex's address already in ix.
    u32 reslot(u32 rd, u32 ix) {
        lbu(V0, kCurrentIndex, ix);
        set(rd, r(V0) << 5, PSX_RM(V0));
        set(rd, r(rd) + r(V0), PSX_RM(rd) | PSX_RM(V0));
        set(rd, r(rd) << 2, PSX_RM(rd));
        set(AT, hi(kObjectTable), 0);
        return set(rd, r(rd) + kObjectTable, PSX_RM(rd) | PSX_RM(AT));
    }
    // Stack frames.
    void frame(u32 bytes) { set(SP, r(SP) - bytes, PSX_RM(SP)); }
    void unframe(u32 bytes) { set(SP, r(SP) + bytes, PSX_RM(SP)); }
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }
};

}  // namespace
}  // namespace gobj

// The return: jr ra with the instruction of its delay slot.
// The block's remaining count is charged after the slot.
#define GOBJ_RETURN(b, slot_stmt)               \
    do {                                        \
        (b).op(PSX_RM(gobj::RA));               \
        PSX_JUMP_REG_BEGIN(cpu->gpr[gobj::RA])         \
            slot_stmt;                          \
            (b).pad();                          \
        PSX_JUMP_REG_END(cpu)                   \
    } while (0)
