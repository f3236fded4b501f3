// The sight check (a 16-call cycle in the actor's sight byte: four
// samples of the sector-and-wall test against the four box lists, a
// verdict on the fourth, twelve waiting calls) and the proximity test of
// a point against a square around a placed local point.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u, kGameHi = 0x800C0000u;
constexpr u32 kPlayerX = 0x800C5158u, kPlayerZ = 0x800C5160u;
constexpr u32 kActSight = 356u;
constexpr u32 kPhase = 0x1Fu, kMiss = 0x20u, kKept = 0xC0u;
constexpr u32 kFnSectorPath = 0x8005CB08u, kFnCompose = 0x80067C68u;
}  // namespace

// v0 = 2 (no verdict), 1 (seen on all four samples; +358/+360 = the
// player's x, z) or 0 (missed at least once). Frame: 24 bytes, s0 (actor)
// +16, ra +20.
void func_8005E498(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005E498);
    PSX_BH_BLOCK(cpu, 0x8005E498, 10);
    push(cpu, 0x8005E49C, 24u, 16u, {S0, RA});
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, S0, V0);
    psx_bh_lbu(cpu, R(S0) + kActSight, V0, S0);
    R(V1) = psx_sltu(R(V0) & kPhase, 4u);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E590, 0x8005E4C0)

    // A sample.
    PSX_BH_BLOCK(cpu, 0x8005E4C0, 4);
    R(A0) = 1512u;
    R(A1) = kPlayerX;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSectorPath, 0x8005E4D0);

    PSX_BH_BLOCK(cpu, 0x8005E4D0, 9);
    psx_bh_lbu(cpu, R(S0) + kActSight, V1, S0);
    R(V1) |= R(V0) << 5;
    sb(cpu, 0x8005E4DC, R(S0) + kActSight, V1, S0);
    psx_bh_lbu(cpu, R(S0) + kActSight, V1, S0);
    R(A0) = R(V1) & kPhase;
    R(A1) = 3u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(A0) == R(A1))
    PSX_BRANCH_END(cpu, 0x8005E500, 0x8005E4F4)

    PSX_BH_BLOCK(cpu, 0x8005E4F4, 3);
    R(V1) += 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8005E5A8);

    // The fourth sample: the verdict.
    PSX_BH_BLOCK(cpu, 0x8005E500, 4);
    R(V0) = R(V1) & kMiss;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005E524, 0x8005E510)

    PSX_BH_BLOCK(cpu, 0x8005E510, 5);
    R(V1) = (R(V1) + 1u) & ~kMiss;
    sb(cpu, 0x8005E518, R(S0) + kActSight, V1, S0);
    PSX_CYC_ESTIMATE(3);
    R(V0) = 0u;
    PSX_GOTO(cpu, 0x8005E5B4);

    PSX_BH_BLOCK(cpu, 0x8005E524, 12);
    R(V0) = kGameHi;
    psx_bh_lhu(cpu, kPlayerX, V0, V0);
    sh(cpu, 0x8005E52C, R(S0) + 358u, V0, S0);
    R(V1) += 1u;
    sb(cpu, 0x8005E534, R(S0) + kActSight, V1, S0);
    R(V0) = kGameHi;
    psx_bh_lhu(cpu, kPlayerZ, V0, V0);
    sh(cpu, 0x8005E540, R(S0) + 360u, V0, S0);
    psx_bh_lbu(cpu, R(S0) + kActSight, V1, S0);
    R(V1) &= ~kMiss;
    sb(cpu, 0x8005E54C, R(S0) + kActSight, V1, S0);
    PSX_CYC_ESTIMATE(4);
    R(V0) = 1u;
    PSX_GOTO(cpu, 0x8005E5B4);

    // Waiting; the cycle restarts after phase 15.
    PSX_BH_BLOCK(cpu, 0x8005E590, 5);
    R(V0) += 1u;
    R(V1) = psx_sltu(R(V0) & kPhase, 16u);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    R(V1) = R(V0);
    PSX_BRANCH_END(cpu, 0x8005E5A8, 0x8005E5A4)

    PSX_BH_BLOCK(cpu, 0x8005E5A4, 1);
    R(V1) = R(V0) & kKept;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005E5A8);

    PSX_BH_BLOCK(cpu, 0x8005E5A8, 3);
    sb(cpu, 0x8005E5A8, R(S0) + kActSight, V1, S0);
    R(V0) = 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005E5B4);

    PSX_BH_BLOCK(cpu, 0x8005E5B4, 4);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = GuestMatrix A, a1 = local point p, a2 = half-size h, a3 = point q:
// w = A applied to p (through a copy of BaseMatrix carrying p); v0 = 1
// when q lies within h of w in x and z (16-bit differences). Frame: 64
// bytes, W +16, s0 (h) +48, s1 (q) +52, ra +56.
void func_8005E5C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005E5C8);
    PSX_BH_BLOCK(cpu, 0x8005E5C8, 32);
    push(cpu, 0x8005E5CC, 64u, 48u, {S0, S1, RA});
    R(S0) = R(A2);
    R(S1) = R(A3);
    R(T0) = 0x800B0000u;
    R(AT) = kScrHi;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, 0x8005E5E4 + 8u * k, kScrMatrix + 4u * k, V1, AT);
    }
    for (u32 k = 0; k < 3u; ++k) {
        psx_bh_lw(cpu, R(A1) + 4u * k, V1, A1);
        sw(cpu, 0x8005E624 + 8u * k, kScrMatrix + 20u + 4u * k, V1, AT);
    }
    R(A1) = kScrMatrix;
    R(A2) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnCompose, 0x8005E648);

    PSX_BH_BLOCK(cpu, 0x8005E648, 12);
    R(T1) = psx_sext16(R(S0)) << 1;
    psx_bh_lw(cpu, R(SP) + 36u, V0, SP);
    R(V0) -= R(S0);
    psx_bh_lw(cpu, R(S1), V1, S1);
    R(V1) = (R(V1) - R(V0)) & 0xFFFFu;
    R(V1) = psx_slt(R(T1), R(V1));
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005E6A0, 0x8005E678)

    PSX_BH_BLOCK(cpu, 0x8005E678, 8);
    psx_bh_lw(cpu, R(SP) + 44u, V0, SP);
    R(V0) -= R(S0);
    psx_bh_lw(cpu, R(S1) + 8u, V1, S1);
    R(V1) = (R(V1) - R(V0)) & 0xFFFFu;
    R(V0) = psx_slt(R(T1), R(V1)) ^ 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8005E6A4);

    PSX_BH_BLOCK(cpu, 0x8005E6A0, 1);
    R(V0) = 0u;
    PSX_RUN_ON(cpu, 0x8005E6A4);

    PSX_BH_BLOCK(cpu, 0x8005E6A4, 5);
    pop(cpu, 48u, {S0, S1, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 64u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
