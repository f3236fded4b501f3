// Shared helpers of the actor-helper unit's "help" fragments: guest
// register names, the guest stack frame pushes and pops, the stores with
// their guest addresses. Included after runtime/core/compiled_unit.h.
#pragma once
#include <initializer_list>

namespace ghelp {

enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sw(cpu, pc, addr, rt, base); }
inline void sh(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sh(cpu, pc, addr, rt, base); }
inline void sb(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 base) { psx_bh_sb(cpu, pc, addr, rt, base); }

// Frame set-up: sp moves down by `size`, the registers listed go to
// consecutive words from sp + at. The pop reads them back (sp unchanged).
inline void push(CPUState* cpu, u32 pc, u32 size, u32 at, std::initializer_list<u32> regs) {
    cpu->gpr[SP] -= size;
    for (u32 r : regs) {
        sw(cpu, pc, cpu->gpr[SP] + at, r, SP);
        at += 4u;
    }
}
inline void pop(CPUState* cpu, u32 at, std::initializer_list<u32> regs) {
    for (u32 r : regs) {
        psx_bh_lw(cpu, cpu->gpr[SP] + at, r, SP);
        at += 4u;
    }
}

// The current actor and the scratch words the helpers share.
constexpr u32 kCurrentActor = 0x800CAB14u;
constexpr u32 kScrWord = 0x1F80001Cu;
constexpr u32 kScrShort = 0x1F8003C8u;
constexpr u32 kScrMatrix = 0x1F8003E0u;
constexpr u32 kBaseMatrix = 0x800B8B18u;
constexpr u32 kFrameRandom = 0x800C867Au;

// ActorRecord fields.
constexpr u32 kActMatrix = 32u, kActX = 52u, kActY = 56u, kActZ = 60u, kActFacing = 116u;
constexpr u32 kActStep = 120u, kActSpeed = 194u, kActPointX = 358u, kActPointZ = 360u;

}  // namespace ghelp
