// The player-handler unit "game_weap", fragment "zone": the height zone of
// the player's part chain 0, 9, 10, 11 against the limits of the game's
// table, recorded in the player's flag byte.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kLimitTable = 0x80091344u;
constexpr u32 kFnRotation = 0x8006D234u, kFnMatMul = 0x80067C68u, kFnMatMulInPlace = 0x80067D80u;
constexpr u32 kZoneFrame = 32u;

}  // namespace

// s0 = the current actor, s1 = its parts.
void func_800426A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800426A4);

    PSX_BH_BLOCK(cpu, 0x800426A4, 10);
    {
        Blk b(cpu, 0x800426A4);
        b.set(SP, R(SP) - kZoneFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(RA, 24);
        b.lw_g(S0, kCurrentActor);
        b.set(A0, R(S0) + kAngles);
        b.set(A1, R(S0) + kMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRotation, 0x800426CC);

    PSX_BH_BLOCK(cpu, 0x800426CC, 5);
    {
        Blk b(cpu, 0x800426CC);
        b.lw(S1, R(S0) + kParts, S0);
        b.set(A0, R(S0) + kMatrix);
        b.set(A1, R(S1) + 36u);
        b.set(A2, kSpMatrix);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMatMul, 0x800426E0);

    PSX_BH_BLOCK(cpu, 0x800426E0, 4);
    R(A0) = kSpMatrix;
    R(A1) = R(S1) + 9u * kPartSize + 36u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMatMulInPlace, 0x800426F0);

    PSX_BH_BLOCK(cpu, 0x800426F0, 4);
    R(A0) = kSpMatrix;
    R(A1) = R(S1) + 10u * kPartSize + 36u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMatMulInPlace, 0x80042700);

    PSX_BH_BLOCK(cpu, 0x80042700, 4);
    R(A0) = kSpMatrix;
    R(A1) = R(S1) + 11u * kPartSize + 36u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMatMulInPlace, 0x80042710);

    // The middle zone first; item 10 keeps it.
    PSX_BH_BLOCK(cpu, 0x80042710, 10);
    {
        Blk b(cpu, 0x80042710);
        b.lbu_g(V0, kPlayer + kFlags);
        b.set(V0, (R(V0) & 0x1Fu) | 0x40u);
        b.sb_g(V0, kPlayer + kFlags);
        b.lbu_g(A2, kPlayer + kWeapon);
        b.set(V1, 10u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A2) == R(V1))
    PSX_BRANCH_END(cpu, 0x800427D0, 0x80042738)

    // The limits: pair B for items below 6 but 3, pair A for the others.
    PSX_BH_BLOCK(cpu, 0x80042738, 24);
    {
        Blk b(cpu, 0x80042738);
        b.lbu_g(V0, kPlayer + kType);
        b.set(V0, (R(V0) & 1u) << 3);
        b.set(V0, R(V0) + kLimitTable);
        b.set(V1, (R(A2) < 6u && R(A2) != 3u) ? 4u : 0u);
        b.set(V0, R(V0) + R(V1));
        b.lhu(A0, R(V0), V0);
        b.lhu(A1, R(V0) + 2u, V0);
        b.lw_g(V1, kPlayer + kY);
        b.set(A0, psx_sext16((R(V1) + R(A0)) & 0xFFFFu));
        b.set(A1, psx_sext16((R(V1) + R(A1)) & 0xFFFFu));
        b.set(AT, hi_of(kSpMatrix));
        b.lw(A3, kSpMatrix + 24u, AT);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(!(static_cast<i32>(R(A3)) < static_cast<i32>(R(A0))))
    PSX_BRANCH_END(cpu, 0x800427B0, 0x80042798)

    PSX_BH_BLOCK(cpu, 0x80042798, 6);
    {
        Blk b(cpu, 0x80042798);
        b.lbu_g(V0, kPlayer + kFlags);
        b.set(V0, (R(V0) & 0x1Fu) | 0x80u);
        b.sb_g(V0, kPlayer + kFlags);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800427B0);

    PSX_BH_BLOCK(cpu, 0x800427B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(!(static_cast<i32>(R(A1)) < static_cast<i32>(R(A3))))
    PSX_BRANCH_END(cpu, 0x800427D0, 0x800427B8)

    PSX_BH_BLOCK(cpu, 0x800427B8, 6);
    {
        Blk b(cpu, 0x800427B8);
        b.lbu_g(V0, kPlayer + kFlags);
        b.set(V0, (R(V0) & 0x1Fu) | 0x20u);
        b.sb_g(V0, kPlayer + kFlags);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800427D0);

    PSX_BH_BLOCK(cpu, 0x800427D0, 5);
    {
        Blk b(cpu, 0x800427D0);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kZoneFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
