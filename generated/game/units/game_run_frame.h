// Frame of the game's entity, event-script and paged-menu routines (units
// game_ent, this fragment, and game_run): the unit parameters (the defaults:
// word and halfword loads clear the countdowns of registers 1 to 31, block
// starts offer the precise slice), the guest register names, the globals
// these routines share and a block cursor through which every guest
// instruction of a block is charged once. Included by every game_ent28_*.cpp
// and game_run_*.cpp instead of compiled_unit.h.
#pragma once
#include <initializer_list>

#include "runtime/core/compiled_unit.h"

namespace grun {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Globals shared by the routines of both units.
constexpr u32 kGameFlagWords = 0x800C3000u;
constexpr u32 kRoomFlagBits = 0x800C3008u;
constexpr u32 kEntityCount = 0x800C3022u;         // u8
constexpr u32 kCurrentActor = 0x800CAB14u;        // u32 pointer
constexpr u32 kRoomData = 0x800CAB10u;            // u32 pointer
constexpr u32 kGameViewIndex = 0x800C8662u;       // u8
constexpr u32 kRoomNumber = 0x800C8661u;          // u8
constexpr u32 kPreviousRoom = 0x800C8663u;        // u8
constexpr u32 kRoomExit = 0x800CAAFCu;            // u32 pointer
constexpr u32 kBehaviourTablePtr = 0x801FEC1Cu;   // u32 pointer
constexpr u32 kEntityArray = 0x800C52A4u;         // 30 slots
constexpr u32 kEntitySlotSize = 396u;
constexpr u32 kEntitySlots = 30u;
constexpr u32 kCarryOverTable = 0x800C810Cu;      // 16 records
constexpr u32 kCarryOverSize = 28u;
constexpr u32 kCarryOverRecords = 16u;
constexpr u32 kCarryOverCursor = 0x800CAB18u;

// Event scripts.
constexpr u32 kScriptControl = 0x800CAB00u;       // u16, bit 0x80 runs the interpreter
constexpr u32 kCurrentContext = 0x800CF688u;
constexpr u32 kContexts = 0x800CF68Cu;
constexpr u32 kContextSize = 52u;
constexpr u32 kContextCount = 8u;
constexpr u32 kScriptTablePtr = 0x800B8F74u;
constexpr u32 kControlTable = 0x800101A0u;        // handlers of opcodes 0xF6..0xFF
constexpr u32 kBasicTable = 0x800101C8u;          // handlers of basic opcodes 0..9
constexpr u32 kRoomScriptPointer = 0x800CF640u;
constexpr u32 kRoomScriptHandlers = 0x80091CE4u;
constexpr u32 kMessageState = 0x800C8665u;        // u8, bit 0x80 while a message box is active
// EventScriptContext fields.
enum : u32 { kSet = 0, kRunState = 2, kDepth = 3, kOwner = 4, kPc = 8, kBodyStart = 12, kCondition = 28, kCounter = 44 };

// Screen fades.
constexpr u32 kFadeLevel = 0x800C8674u;           // s16
constexpr u32 kFadeStep = 0x800CAB0Au;            // s16
constexpr u32 kFadeMode = 0x800CF86Fu;            // u8
constexpr u32 kFadeRequest = 0x20000000u;         // bit of the first GameFlagWords word

// Callees of other subsystems.
constexpr u32 kFlagSet = 0x80048F00u;
constexpr u32 kFlagTest = 0x80048F54u;
constexpr u32 kMirrorTest = 0x80030104u;
constexpr u32 kMirrorDraw = 0x800301C8u;

// Upper half of a lui for an address used with a signed 16-bit offset.
constexpr u32 hi(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// The instructions of one block from its first address on: each call is
// one guest instruction (its cycle step; loads and stores through the timed
// helpers and the write accessors, with the instruction's pc).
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
    // Globals: lui at, then the access through at.
    u32 lw_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lw(rt, addr, AT);
    }
    u32 lh_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lh(rt, addr, AT);
    }
    u32 lhu_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lhu(rt, addr, AT);
    }
    u32 lbu_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        return lbu(rt, addr, AT);
    }
    void sw_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        sw(rt, addr, AT);
    }
    void sh_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        sh(rt, addr, AT);
    }
    void sb_abs(u32 rt, u32 addr) {
        set(AT, hi(addr));
        sb(rt, addr, AT);
    }
    // rd = a 32-bit constant (lui and addiu/ori).
    u32 li(u32 rd, u32 v) {
        if (v >> 16 && v & 0xFFFFu) set(rd, v & 0xFFFF0000u);
        return set(rd, v, PSX_RM(rd));
    }
    // MULT rs, rt (hi:lo, the multiplier busy for the latency of rs) and
    // MFLO rd (waits for the multiplier).
    void mult(u32 rs, u32 rt) {
        psx_cyc_step(cpu, PSX_RM(rs) | PSX_RM(rt));
        const PsxHiLo p = psx_mult(r(rs), r(rt));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(r(rs))));
        pc += 4u;
    }
    u32 mflo(u32 rd) {
        psx_cyc_step(cpu, PSX_RM(rd));
        psx_muldiv_stall(cpu);
        psx_cu_set(cpu, rd, cpu->lo);
        pc += 4u;
        return r(rd);
    }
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

}  // namespace grun

#define R(n) cpu->gpr[n]

// The return: jr ra with the frame released in its delay slot (size 0: a
// leaf without a frame, a no-op in the slot).
#define GRUN_RETURN(b, size)                                                   \
    do {                                                                       \
        (b).op(PSX_RM(grun::RA));                                              \
        PSX_JUMP_REG_BEGIN(R(grun::RA))                                        \
            if (size) (b).set(grun::SP, R(grun::SP) + (size), PSX_RM(grun::SP)); \
            else (b).op();                                                     \
        PSX_JUMP_REG_END(cpu)                                                  \
    } while (0)
