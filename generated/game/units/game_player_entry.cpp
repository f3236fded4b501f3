// The game unit "game_player", fragment "entry": the directional entry
// triggers along x (func_80038160) and z (func_80038274). Each marks the
// current actor as standing in such a box; when the actor faces into the
// box from the half it stands in, it gets a direction of +1 or -1 along the
// axis and its state is prepared for the crossing. Both return 0.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kGameFlagWord1 = 0x800C3004u;
constexpr u32 kInEntryBoxBit = 0x00400000u;
constexpr u32 kActorFlags = 3u, kActorState = 133u, kActorDirection = 196u;

// The actor in v1, the half: v0 = 1 in the near half (p - p0 < size / 2,
// signed, the size halved unsigned), t2 = the facing.
inline void entry_half(CPUState* cpu, u32 pos, u32 box_start, u32 box_size) {
    R(AT) = hi16(kCurrentActorPointer);
    psx_bh_lw(cpu, kCurrentActorPointer, V1, AT);
    psx_bh_lw(cpu, R(A0) + kTrigBox, A1, A0);
    psx_bh_lw(cpu, R(V1) + pos, V0, V1);
    psx_bh_lhu(cpu, R(A1) + box_start, T0, A1);
    psx_bh_lhu(cpu, R(A1) + box_size, T1, A1);
    R(V0) = R(V0) - R(T0);
    R(T1) = R(T1) >> 1;
    R(V0) = static_cast<i32>(R(V0)) < static_cast<i32>(R(T1)) ? 1u : 0u;
    psx_bh_lh(cpu, R(V1) + kActorFacing, T2, V1);
}

// The crossing set-up: direction t4 to +196, state 0, GameControlBits bit
// 0x40 cleared, actor bit 0x10 cleared; v0 = whether bit 0x10 is to be set.
inline void entry_start(CPUState* cpu, u32 pc) {
    psx_bh_sh(cpu, pc, R(V1) + kActorDirection, T4, V1);
    psx_bh_sb(cpu, pc + 4u, R(V1) + kActorState, ZR, V1);
    R(AT) = hi16(kGameControlBits);
    psx_bh_lhu(cpu, kGameControlBits, V0, AT);
    R(V0) = R(V0) & 0xFFBFu;
    psx_bh_sh(cpu, pc + 20u, kGameControlBits, V0, AT);
    psx_bh_lbu(cpu, R(V1) + kActorFlags, V0, V1);
    R(V0) = R(V0) & 0xEFu;
    psx_bh_sb(cpu, pc + 32u, R(V1) + kActorFlags, V0, V1);
    psx_bh_lh(cpu, R(V1) + kActorDirection, T4, V1);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, T5, A0);
    R(T4) = static_cast<u32>(static_cast<i32>(R(T4)) >> 1);
    R(T4) = R(T4) ^ R(T5);
    R(V0) = R(T4) & 1u;
}

inline void entry_set10(CPUState* cpu, u32 pc) {
    psx_bh_lbu(cpu, R(V1) + kActorFlags, V0, V1);
    R(V0) = R(V0) | 0x10u;
    psx_bh_sb(cpu, pc + 8u, R(V1) + kActorFlags, V0, V1);
}

// The actor's in-box bits and GameFlagWords word 1 bit 0x00400000.
inline void entry_mark(CPUState* cpu, u32 pc, u32 bits) {
    psx_bh_lbu(cpu, R(V1) + kActorFlags, V0, V1);
    R(V0) = R(V0) | bits;
    psx_bh_sb(cpu, pc + 8u, R(V1) + kActorFlags, V0, V1);
    R(AT) = hi16(kGameFlagWord1);
    psx_bh_lw(cpu, kGameFlagWord1, V0, AT);
    R(T6) = kInEntryBoxBit;
    R(V0) = R(V0) | R(T6);
    psx_bh_sw(cpu, pc + 28u, kGameFlagWord1, V0, AT);
}

}  // namespace

// Entry along x: near half faces in at facing -1024..1023 (+1), the far
// half at 1024..3071 (-1).
void func_80038160(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038160);

    PSX_BH_BLOCK(cpu, 0x80038160, 12);
    entry_half(cpu, kActorX, 0u, 4u);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800381A8, 0x80038190)

    PSX_BH_BLOCK(cpu, 0x80038190, 4);
    R(T3) = R(T2) - 0x400u;
    R(T3) = R(T3) & 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) != 0)
        R(T4) = 0xFFFFFFFFu;
    PSX_BRANCH_END(cpu, 0x80038208, 0x800381A0)

    PSX_BH_BLOCK(cpu, 0x800381A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800381B8);

    PSX_BH_BLOCK(cpu, 0x800381A8, 4);
    R(T3) = R(T2) + 0x400u;
    R(T3) = R(T3) & 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) != 0)
        R(T4) = 1;
    PSX_BRANCH_END(cpu, 0x80038208, 0x800381B8)

    PSX_BH_BLOCK(cpu, 0x800381B8, 17);
    entry_start(cpu, 0x800381B8);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038208, 0x800381FC)

    PSX_BH_BLOCK(cpu, 0x800381FC, 3);
    entry_set10(cpu, 0x800381FC);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80038208);

    PSX_BH_BLOCK(cpu, 0x80038208, 27);
    entry_mark(cpu, 0x80038208, 0x20u);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Entry along z: near half faces in at facing 2048..4095 (+1), the far half
// at 0..2047 (-1); the actor's bits 0x20 and 0x40 are set.
void func_80038274(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038274);

    PSX_BH_BLOCK(cpu, 0x80038274, 12);
    entry_half(cpu, kActorZ, 2u, 6u);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800382BC, 0x800382A4)

    PSX_BH_BLOCK(cpu, 0x800382A4, 4);
    R(T3) = R(T2) & 0x800u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) != 0)
        R(T4) = 0xFFFFFFFFu;
    PSX_BRANCH_END(cpu, 0x8003831C, 0x800382B4)

    PSX_BH_BLOCK(cpu, 0x800382B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800382CC);

    PSX_BH_BLOCK(cpu, 0x800382BC, 4);
    R(T3) = R(T2) + 0x800u;
    R(T3) = R(T3) & 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) != 0)
        R(T4) = 1;
    PSX_BRANCH_END(cpu, 0x8003831C, 0x800382CC)

    PSX_BH_BLOCK(cpu, 0x800382CC, 17);
    entry_start(cpu, 0x800382CC);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003831C, 0x80038310)

    PSX_BH_BLOCK(cpu, 0x80038310, 3);
    entry_set10(cpu, 0x80038310);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003831C);

    PSX_BH_BLOCK(cpu, 0x8003831C, 26);
    entry_mark(cpu, 0x8003831C, 0x60u);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
