// The frame of the unit "game_coll" (0x8004CDBC-0x800507EF): room box
// collision, the full-screen picture upload and the screen module's
// drawing. It uses the frame's defaults: word and halfword loads clear the
// countdowns of every named register but r0, block starts offer the
// precise slice, a commit of 0 cycles does nothing, and a block that runs
// on into the next one neither flushes nor checks interrupts. Every
// fragment of the unit includes this header, then game_coll_rows.h.
//
// The guest text of these routines is not at hand: they are written in the
// behavioural form, block by block, with a cursor that charges the timed
// loads and stores and an estimate for each block's other instructions.
#pragma once
#include "runtime/core/compiled_unit.h"

namespace gcoll {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Globals.
constexpr u32 kRoomData = 0x800CAB10u;       // RoomDataPointer; its +76 is the collision block
constexpr u32 kCurrentActor = 0x800CAB14u;   // CurrentActorPointer
constexpr u32 kHandlerTable = 0x800B8A28u;   // CollisionHandlerTable, six slots
constexpr u32 kIdentity = 0x800B8B18u;       // IdentityMatrix
constexpr u32 kQuadOffset = 0x8001080Cu;     // the resolver's quadrant offset (8 bytes)
constexpr u32 kPictureFormat = 0x800CF834u;  // PictureFormatWord
constexpr u32 kPictureWordA = 0x800CF838u, kPictureWordB = 0x800CF83Cu;
constexpr u32 kPictureBuffer = 0x801D10ECu;

// Scratchpad.
constexpr u32 kSp0 = 0x1F800000u;
constexpr u32 kSpDistance = 0x1F800018u;
constexpr u32 kSpDetail = 0x1F80001Cu;
constexpr u32 kProbeOffset = 0x1F8003C8u;  // s16 x, y, z
constexpr u32 kProbeBase = 0x1F8003D0u;    // s32 x, y, z, w
constexpr u32 kWorkMatrix = 0x1F8003E0u;

// Routines of the unit and of other subsystems.
constexpr u32 kFnBoxType = 0x8004F8FCu;
constexpr u32 kFnBoxFlags = 0x8004F958u;
constexpr u32 kFnQuadrant = 0x8004F9C4u;
constexpr u32 kFnOutcode = 0x8004FA00u;
constexpr u32 kFnPush = 0x80050C18u;
constexpr u32 kFnCircle = 0x80050EE0u;
constexpr u32 kFnMarker = 0x80051084u;
constexpr u32 kFnIsqrt = 0x8006BD74u;
constexpr u32 kFnRotY = 0x8006D754u;
constexpr u32 kFnApply = 0x8006CB04u;
constexpr u32 kFnApplyShort = 0x8006CB54u;
constexpr u32 kFnLoadImage = 0x80063B78u;

// ActorRecord (and room object) fields.
enum : u32 {
    kFlags = 0u, kParams = 4u, kX = 52u, kY = 56u, kZ = 60u, kW = 64u,
    kSavedX = 108u, kSavedY = 110u, kSavedZ = 112u, kFacing = 116u, kSavedFacing = 126u,
    kMode = 220u,
};

constexpr u32 hi_of(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

namespace {

// The guest work of one block: loads and stores through the timed
// accessors (each charges its own instruction), register results written
// into the guest registers; the block's other instructions are charged by
// the estimate the block ends with. pc follows the timed instructions so
// that each store records a plausible guest address.
struct Blk {
    CPUState* cpu;
    u32 pc;

    Blk(CPUState* c, u32 start) : cpu(c), pc(start) {}

    u32& r(u32 i) { return cpu->gpr[i & 31u]; }
    u32 set(u32 rd, u32 v) {
        psx_cu_set(cpu, rd, v);
        return v;
    }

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
    // DIV rs, rt then MFHI rd: the remainder, with the divider's results
    // for a zero divisor.
    u32 rem(u32 rd, u32 a, u32 b) {
        const PsxHiLo p = psx_div(a, b);
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        psx_muldiv_stall(cpu);
        return set(rd, p.hi);
    }
};

}  // namespace

}  // namespace gcoll
