// Helpers of the compiled texture-upload, movie, item-combination, creature
// and effect-object routines (units "game_mitem" and "game_movie",
// fragments named up*): guest register names, the guest addresses they
// share and the small load/store shapes their blocks repeat. Included after
// runtime/core/compiled_unit.h.
#pragma once
#include <initializer_list>

namespace gup {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// Globals.
constexpr u32 kCurrentActor = 0x800CAB14u;
constexpr u32 kPlayerActor = 0x800C5124u;
constexpr u32 kPlayerX = 0x800C5158u, kPlayerZ = 0x800C5160u;
constexpr u32 kUploadPage = 0x800CAB04u, kUploadClut = 0x800CAB05u;
constexpr u32 kWorkBufferPointer = 0x800CAB1Cu;
constexpr u32 kRoomDataPointer = 0x800CAB10u;
constexpr u32 kIdentityMatrixPointer = 0x801FEC10u;
constexpr u32 kFileBuffer = 0x801D10ECu;

// Scratchpad words handed to callees.
constexpr u32 kSpDoorX = 0x1F800000u, kSpDoorZ = 0x1F800004u, kSpColour = 0x1F80001Cu;
constexpr u32 kSpRect = 0x1F800368u, kSpVec = 0x1F8003C8u, kSpPos = 0x1F8003D0u, kSpMatrix = 0x1F8003E0u;

// ActorRecord fields.
constexpr u32 kActFlags = 0u, kActType = 1u, kActPoints = 4u, kActMatrix = 32u;
constexpr u32 kActX = 52u, kActY = 56u, kActZ = 60u, kActFacing = 116u;
constexpr u32 kActMain = 132u, kActStarted = 133u, kActState = 134u, kActStep = 135u;
constexpr u32 kActBlend = 140u, kActKeyframes = 144u, kActAnims = 148u, kActParts = 152u;
constexpr u32 kActAnim = 189u, kActFrame = 190u, kActHold = 191u, kActSpeed = 194u, kActCounter = 196u;
constexpr u32 kActQuad = 228u;
constexpr u32 kActAimX = 358u, kActAimZ = 360u, kActAnimResult = 364u, kActReverse = 365u;
constexpr u32 kActPause = 366u, kActRecord = 372u, kActRoute = 373u, kActAim = 374u;
constexpr u32 kPartBytes = 124u;

// Called routines shared by several fragments.
constexpr u32 kFnAnimStep = 0x8002F7E4u;     // keyframe animation step
constexpr u32 kFnRandom = 0x8005FD28u;       // pseudo-random number 0..32767
constexpr u32 kFnUpload = 0x80063B78u;       // queue a RAM-to-VRAM transfer
constexpr u32 kFnDrawSync = 0x800638B4u;     // draw synchronisation
constexpr u32 kFnMapModel = 0x80067FD0u;     // maps a ModelBlock once
constexpr u32 kFnRestPose = 0x8002FD7Cu;
constexpr u32 kFnTurnPoints = 0x80037C6Cu;   // collision points turned by the facing
constexpr u32 kFnQuadColour = 0x8003DFC0u, kFnQuadSize = 0x8003E060u, kFnQuadSetup = 0x8003DDFCu;
constexpr u32 kFnModelLoad = 0x80023C8Cu, kFnFlagTest = 0x80048F54u, kFnRecolour = 0x8005D3ECu;
constexpr u32 kFnSpawn = 0x8002202Cu, kFnLimb = 0x80041FCCu, kFnSound3d = 0x80052210u;

// Upper half that a LUI gives for a signed 16-bit offset to reach addr.
constexpr u32 hi_of(u32 addr) { return (addr + 0x8000u) & 0xFFFF0000u; }

// Loads of a global through at (lui at, hi; l? rt, lo(at)).
inline u32 gw(CPUState* cpu, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); return psx_bh_lw(cpu, addr, rt, AT); }
inline u32 ghu(CPUState* cpu, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); return psx_bh_lhu(cpu, addr, rt, AT); }
inline u32 gh(CPUState* cpu, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); return psx_bh_lh(cpu, addr, rt, AT); }
inline u32 gbu(CPUState* cpu, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); return psx_bh_lbu(cpu, addr, rt, AT); }
inline u32 gb(CPUState* cpu, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); return psx_bh_lb(cpu, addr, rt, AT); }
// Stores to a global through at.
inline void gsw(CPUState* cpu, u32 pc, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); psx_bh_sw(cpu, pc, addr, rt, AT); }
inline void gsh(CPUState* cpu, u32 pc, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); psx_bh_sh(cpu, pc, addr, rt, AT); }
inline void gsb(CPUState* cpu, u32 pc, u32 addr, u32 rt) { cpu->gpr[AT] = hi_of(addr); psx_bh_sb(cpu, pc, addr, rt, AT); }
// The current actor into rt.
inline u32 actor(CPUState* cpu, u32 rt) { return gw(cpu, kCurrentActor, rt); }
// Field loads and stores relative to a base register.
inline u32 fw(CPUState* cpu, u32 base, u32 off, u32 rt) { return psx_bh_lw(cpu, cpu->gpr[base] + off, rt, base); }
inline u32 fhu(CPUState* cpu, u32 base, u32 off, u32 rt) { return psx_bh_lhu(cpu, cpu->gpr[base] + off, rt, base); }
inline u32 fh(CPUState* cpu, u32 base, u32 off, u32 rt) { return psx_bh_lh(cpu, cpu->gpr[base] + off, rt, base); }
inline u32 fbu(CPUState* cpu, u32 base, u32 off, u32 rt) { return psx_bh_lbu(cpu, cpu->gpr[base] + off, rt, base); }
inline u32 fb(CPUState* cpu, u32 base, u32 off, u32 rt) { return psx_bh_lb(cpu, cpu->gpr[base] + off, rt, base); }
inline void sw(CPUState* cpu, u32 pc, u32 base, u32 off, u32 rt) { psx_bh_sw(cpu, pc, cpu->gpr[base] + off, rt, base); }
inline void sh(CPUState* cpu, u32 pc, u32 base, u32 off, u32 rt) { psx_bh_sh(cpu, pc, cpu->gpr[base] + off, rt, base); }
inline void sb(CPUState* cpu, u32 pc, u32 base, u32 off, u32 rt) { psx_bh_sb(cpu, pc, cpu->gpr[base] + off, rt, base); }

// Opens a stack frame of `size` bytes and saves the registers regs[0..n)
// from sp + first on, ra at sp + ra_off.
inline void frame_open(CPUState* cpu, u32 pc, u32 size, u32 first, std::initializer_list<u32> regs, u32 ra_off) {
    cpu->gpr[SP] -= size;
    u32 off = first;
    for (u32 r : regs) {
        psx_bh_sw(cpu, pc, cpu->gpr[SP] + off, r, SP);
        off += 4u;
    }
    psx_bh_sw(cpu, pc, cpu->gpr[SP] + ra_off, RA, SP);
}
// Restores what frame_open saved (ra first); the caller closes the frame
// in the return's delay slot.
inline void frame_restore(CPUState* cpu, u32 first, std::initializer_list<u32> regs, u32 ra_off) {
    psx_bh_lw(cpu, cpu->gpr[SP] + ra_off, RA, SP);
    u32 off = first;
    for (u32 r : regs) {
        psx_bh_lw(cpu, cpu->gpr[SP] + off, r, SP);
        off += 4u;
    }
}

// MULT and DIV through the multiply/divide unit: hi and lo, its busy time,
// the stall of the MFLO that follows.
inline u32 mult_lo(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_mult(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
    psx_muldiv_stall(cpu);
    return p.lo;
}
inline u32 div_lo(CPUState* cpu, u32 n, u32 d) {
    const PsxHiLo q = psx_div(n, d);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, 37u);
    psx_muldiv_stall(cpu);
    return q.lo;
}

inline bool lt_s(u32 a, u32 b) { return static_cast<i32>(a) < static_cast<i32>(b); }

}  // namespace gup

#define R(n) cpu->gpr[n]
// Return to ra, closing a frame of `size` bytes in the delay slot.
#define UP_RETURN(cpu, size)                 \
    PSX_JUMP_REG_BEGIN((cpu)->gpr[gup::RA])  \
    (cpu)->gpr[gup::SP] += (size);           \
    PSX_JUMP_REG_END(cpu)
