// Shared helpers of the game's own compiled units (the attack hit handling
// at the low end of the game's text, the main loop further up): the frame
// parameters (word and halfword loads clear the load-delay countdowns of
// registers 1 to 29 only; run-ons are no block exits), guest register
// names, the game's globals these units share, and a block cursor over the
// guest loads, stores and arithmetic. The guest text of these routines is
// not at hand, so each block charges an estimate for its plain
// instructions (PSX_CYC_ESTIMATE) besides its timed loads and stores.
// Included by every game_*.cpp instead of compiled_unit.h.
#pragma once
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"

namespace game {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// GameFlagWords.
constexpr u32 kFlagWord0 = 0x800C3000u, kFlagWord1 = 0x800C3004u;
constexpr u32 kEntityCount = 0x800C3022u;

// DisplayBufferState and the PacketWorkArea.
constexpr u32 kBufferIndex = 0x800C3010u, kFrameStep = 0x800C301Cu;
constexpr u32 kPacketStart0 = 0x800BAC98u, kPacketStart1 = 0x800BAC9Cu;
constexpr u32 kPacketArea0 = 0x800CAB28u, kPacketArea1 = 0x800CD0A8u;

// Actors.
constexpr u32 kPlayer = 0x800C5124u;
constexpr u32 kEntities = 0x800C52A4u;
constexpr u32 kActorSize = 396u;
constexpr u32 kEntitySlots = 30u;
constexpr u32 kCurrentActor = 0x800CAB14u;
constexpr u32 kStageByte = 0x800C8660u, kRoomByte = 0x800C8661u;

// ActorRecord fields.
constexpr u32 kActFlags = 0u, kActType = 1u, kActFlags2 = 2u, kActShape = 4u, kActMatrix = 32u;
constexpr u32 kActX = 52u, kActY = 56u, kActZ = 60u, kActFacing = 116u;
constexpr u32 kActState = 132u, kActSubState = 134u, kActHitValue = 136u, kActHitByte = 138u;
constexpr u32 kActPartCount = 141u, kActParts = 152u, kActParts2 = 172u;
constexpr u32 kActStatus = 220u, kActStatusCount = 372u;
constexpr u32 kPartSize = 124u;

// Scratchpad words of the hit handling.
constexpr u32 kSpBest = 0x1F800000u;      // best distance; the hit test's radius
constexpr u32 kSpType = 0x1F800004u;      // hit entity's type
constexpr u32 kSpKind = 0x1F800008u;      // attack kind
constexpr u32 kSpEffect = 0x1F80000Cu;    // effect code
constexpr u32 kSpSubEffect = 0x1F800010u; // effect sub-code
constexpr u32 kSpHitBefore = 0x1F800014u; // hit value before the damage
constexpr u32 kSpNumber = 0x1F800018u;    // attack number; entries still to gather
constexpr u32 kSpCounter = 0x1F80001Cu;   // loop counter, reach radius
constexpr u32 kSpShort = 0x1F8003C8u;     // short vector (three s16)
constexpr u32 kSpOffset = 0x1F8003D0u;    // offset vector (four s32)
constexpr u32 kSpMatrix = 0x1F8003E0u;    // scratch GuestMatrix

// Game data tables of the hit handling.
constexpr u32 kAreaTestTable = 0x8008B124u;
constexpr u32 kHitHandlerTable = 0x8008B14Cu;
constexpr u32 kTypeRoutineTable = 0x8008B174u;
constexpr u32 kHitPartListTable = 0x8008B1C4u;
constexpr u32 kReachTable = 0x8008B23Cu;
constexpr u32 kHitResponseTable = 0x8008B28Cu;
constexpr u32 kRandomSwitchTable = 0x8008CEACu;
constexpr u32 kHitOffsetTable = 0x80010000u;

// Routines of other subsystems.
constexpr u32 kFnIsqrt = 0x8006BD74u;
constexpr u32 kFnRandom = 0x8005FD28u;
constexpr u32 kFnBlocked = 0x8005DA90u;
constexpr u32 kFnSpawn = 0x8002202Cu;
constexpr u32 kFnSoundAt = 0x80052210u;
constexpr u32 kFnTurn = 0x80037D6Cu;
constexpr u32 kFnPaintPart = 0x8005D3ECu;
constexpr u32 kFnTintPart = 0x8005D1DCu;

constexpr u32 hi_of(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// The guest work of one block: loads and stores through the timed
// accessors (each charges its own instruction), register results written
// into the guest registers; the block's other instructions are charged by
// the estimate the block ends with.
namespace {

struct Blk {
    CPUState* cpu;
    u32 pc;

    Blk(CPUState* c, u32 start) : cpu(c), pc(start) {}

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    u32 set(u32 rd, u32 v) {
        psx_cu_set(cpu, rd, v);
        return v;
    }

    // Loads through a base register.
    u32 lw(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lw(cpu, addr, rt, base); }
    u32 lh(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lh(cpu, addr, rt, base); }
    u32 lhu(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lhu(cpu, addr, rt, base); }
    u32 lb(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lb(cpu, addr, rt, base); }
    u32 lbu(u32 rt, u32 addr, u32 base) { pc += 4u; return psx_bh_lbu(cpu, addr, rt, base); }
    // Loads of a global: lui at, then the load through at.
    u32 lw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lw(rt, addr, AT); }
    u32 lh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lh(rt, addr, AT); }
    u32 lhu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lhu(rt, addr, AT); }
    u32 lbu_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); return lbu(rt, addr, AT); }

    // Stores of register rt through a base register.
    void sw(u32 rt, u32 addr, u32 base) { psx_bh_sw(cpu, pc, addr, rt, base); pc += 4u; }
    void sh(u32 rt, u32 addr, u32 base) { psx_bh_sh(cpu, pc, addr, rt, base); pc += 4u; }
    void sb(u32 rt, u32 addr, u32 base) { psx_bh_sb(cpu, pc, addr, rt, base); pc += 4u; }
    void sw_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sw(rt, addr, AT); }
    void sh_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sh(rt, addr, AT); }
    void sb_g(u32 rt, u32 addr) { set(AT, hi_of(addr)); sb(rt, addr, AT); }

    // Stack frame slots.
    void save(u32 rt, u32 off) { sw(rt, r(SP) + off, SP); }
    void restore(u32 rt, u32 off) { lw(rt, r(SP) + off, SP); }

    // MULT rs, rt then MFLO rd: the low word of the signed product.
    u32 mul(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_mult(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
        psx_muldiv_stall(cpu);
        return set(rd, p.lo);
    }
    // DIV rs, rt then MFLO rd: the signed quotient with the console's
    // results for a zero divisor and 0x80000000 / -1.
    u32 div(u32 rd, u32 a, u32 b) {
        const PsxHiLo q = psx_div(a, b);
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        psx_muldiv_stall(cpu);
        return set(rd, q.lo);
    }
};

// The spawn at a hit entity (register ent holds its address), a0 and a1
// (object type and sub-type) already set: a2 = the player's facing minus
// the entity's facing plus `turn`, a3 = the entity's matrix, the fifth
// argument the scratchpad offset vector, the sixth 0.
inline void spawn_at(Blk& b, u32 ent, u32 turn = 0x800u) {
    CPUState* cpu = b.cpu;
    b.lh_g(V0, kPlayer + kActFacing);
    b.lh(V1, b.r(ent) + kActFacing, ent);
    b.set(A2, b.r(V0) - b.r(V1) + turn);
    b.set(A3, b.r(ent) + kActMatrix);
    b.set(V0, kSpOffset);
    b.sw(V0, cpu->gpr[SP] + 16u, SP);
    b.sw(ZR, cpu->gpr[SP] + 20u, SP);
}

}  // namespace

}  // namespace game
