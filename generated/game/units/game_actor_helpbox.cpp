// The room box crossing queries: the segment from the current actor to a
// point tested against all four box lists of the room (a wall between
// them), or against the one list of the quadrant the point lies in.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u;
constexpr u32 kRoomData = 0x800CAB10u, kRoomCollision = 76u;
constexpr u32 kFnQuadrant = 0x8004F9C4u, kFnCrossing = 0x800507F0u;

// d = point (a0) - the current actor's position, three words from sp+16.
inline void segment(CPUState* cpu, u32 pc, u32 point) {
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    for (u32 c = 0; c < 3u; ++c) {
        psx_bh_lw(cpu, R(point) + 4u * c, V0, point);
        psx_bh_lw(cpu, R(V1) + kActX + 4u * c, T0, V1);
        R(V0) -= R(T0);
        sw(cpu, pc + 16u * c, R(SP) + 16u + 4u * c, V0, SP);
    }
}
}  // namespace

// a0 = point: v0 = the crossing test of the box list of the point's
// quadrant (split point of the room's collision data), also stored at
// 0x1F800004. Frame: 40 bytes, d +16, s0 (point) +28, ra +32.
void func_8005D9DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005D9DC);
    PSX_BH_BLOCK(cpu, 0x8005D9DC, 14);
    push(cpu, 0x8005D9E0, 40u, 28u, {S0, RA});
    R(S0) = R(A0);
    R(AT) = kScrHi;
    sh(cpu, 0x8005D9EC, kScrShort + 4u, ZR, AT);
    sh(cpu, 0x8005D9F0, kScrShort + 2u, ZR, AT);
    sh(cpu, 0x8005D9F4, kScrShort, ZR, AT);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kRoomData, V0, V0);
    psx_bh_lw(cpu, R(V0) + kRoomCollision, V0, V0);
    psx_bh_lh(cpu, R(V0), A2, V0);
    psx_bh_lh(cpu, R(V0) + 2u, A3, V0);
    R(A1) = kScrShort;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadrant, 0x8005DA14);

    PSX_BH_BLOCK(cpu, 0x8005DA14, 14);
    R(A1) = R(V0) & 0xFFu;
    segment(cpu, 0x8005DA24, S0);
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnCrossing, 0x8005DA4C);

    PSX_BH_BLOCK(cpu, 0x8005DA4C, 7);
    R(AT) = kScrHi;
    sw(cpu, 0x8005DA50, kScrHi + 4u, V0, AT);
    R(V0) &= 0xFFu;
    pop(cpu, 28u, {S0, RA});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = point: v0 = the OR of the crossing tests of lists 3, 2, 1, 0 (all
// four always made). Frame: 40 bytes, d +16, s0 (result) +28, s1 (list)
// +32, ra +36.
void func_8005DA90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005DA90);
    PSX_BH_BLOCK(cpu, 0x8005DA90, 18);
    push(cpu, 0x8005DA94, 40u, 28u, {S0, S1, RA});
    segment(cpu, 0x8005DAA4, A0);
    R(S0) = 0u;
    R(S1) = 3u;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005DAD8);

    PSX_BH_BLOCK(cpu, 0x8005DAD8, 3);
    R(A0) = R(SP) + 16u;
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCrossing, 0x8005DAE4);

    PSX_BH_BLOCK(cpu, 0x8005DAE4, 4);
    R(S0) |= R(V0);
    R(S1) -= 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) >= 0)
    PSX_BRANCH_END(cpu, 0x8005DAD8, 0x8005DAF4)

    PSX_BH_BLOCK(cpu, 0x8005DAF4, 6);
    R(V0) = R(S0) & 0xFFu;
    pop(cpu, 28u, {S0, S1, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
