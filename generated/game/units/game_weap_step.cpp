// The player-handler unit "game_weap", fragment "step": the four-step
// stepping sequence of the player: animation 4 of the own set with a sound
// and a countdown, a move every frame in the direction of the game's step
// table row (copied into the frame on every call as two unaligned word
// pairs), then, except in three rooms, the effect quad recoloured and
// widened every frame until the countdown reaches 32, and main state 4.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kStepTable = 0x8001061Cu;
constexpr u32 kFnColour = 0x8003DFC0u, kFnGrow = 0x8003E060u;

}  // namespace

void func_80041D30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041D30);

    PSX_BH_BLOCK(cpu, 0x80041D30, 14);
    {
        Blk b(cpu, 0x80041D30);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 24u);
        b.save(RA, 28u);
        b.set(T2, kStepTable);
        b.lw_u(T0, R(T2), T2);
        b.lw_u(T1, R(T2) + 4u, T2);
        b.sw_u(T0, R(SP) + 16u, SP);
        b.sw_u(T1, R(SP) + 20u, SP);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80041E00, 0x80041D68)

    PSX_BH_BLOCK(cpu, 0x80041D68, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041E78, 0x80041D70)

    // Step 0: animation 4, the row's speed, sound 3 of group 3.
    PSX_BH_BLOCK(cpu, 0x80041D70, 22);
    {
        Blk b(cpu, 0x80041D70);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 4);
        b.sb_g(V0, kPlayer + kAnim);
        b.lbu_g(V1, kPlayer + kType);
        b.set(V1, R(SP) + 16u + ((R(V1) & 1u) << 2));
        b.lhu(V0, R(V1), V1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.set(A0, 3);
        b.set(A1, 3);
        b.set(A2, 0);
        b.set(A3, kPlayerPos);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x80041DC8);

    PSX_BH_BLOCK(cpu, 0x80041DC8, 14);
    {
        Blk b(cpu, 0x80041DC8);
        b.set(V0, 180);
        b.sh_g(V0, kPlayer + kTimer);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kHitByte);
        b.sb_g(ZR, kPlayer + kBlend);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) & ~0x40u);
        b.sh_g(V0, kControl);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80041E00);

    // Step 1: the frame-25 sound (hold count 1), the step, the move.
    PSX_BH_BLOCK(cpu, 0x80041E00, 7);
    {
        Blk b(cpu, 0x80041E00);
        b.lw_g(V0, kPlayer + kAnimWord);
        b.set(V0, R(V0) & 0xFFFF0000u);
        b.set(V1, 0x01190000u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80041E28, 0x80041E1C)

    PSX_BH_BLOCK(cpu, 0x80041E1C, 3);
    R(A0) = 2;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnStepSound, 0x80041E28);

    PSX_BH_BLOCK(cpu, 0x80041E28, 8);
    {
        Blk b(cpu, 0x80041E28);
        b.set(A0, 0);
        b.lw_g(A1, kPlayer + kOwnPose);
        b.lw_g(A2, kPlayer + kOwnAnims);
        b.set(A3, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80041E48);

    PSX_BH_BLOCK(cpu, 0x80041E48, 12);
    {
        Blk b(cpu, 0x80041E48);
        b.lbu_g(V1, kPlayer + kStep);
        b.set(V1, R(V1) + R(V0));
        b.sb_g(V1, kPlayer + kStep);
        b.lbu_g(V1, kPlayer + kType);
        b.set(V1, R(SP) + 18u + ((R(V1) & 1u) << 2));
        b.lh(A0, R(V1), V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnForward, 0x80041F6C);

    PSX_BH_BLOCK(cpu, 0x80041E78, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80041E98, 0x80041E84)

    PSX_BH_BLOCK(cpu, 0x80041E84, 3);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80041F20, 0x80041E90)

    PSX_BH_BLOCK(cpu, 0x80041E90, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80041F6C);

    // Step 2: main state 4 in the three rooms, else the quad set up.
    PSX_BH_BLOCK(cpu, 0x80041E98, 12);
    {
        Blk b(cpu, 0x80041E98);
        b.lhu_g(V0, kStageRoom);
        const u32 r = R(V0);
        b.set(V0, (r == 0x0501u || r == 0x0903u || r == 0x0704u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80041ED8, 0x80041EC8)

    PSX_BH_BLOCK(cpu, 0x80041EC8, 4);
    R(V0) = 4;
    R(AT) = hi_of(kPlayer + kMain);
    psx_bh_sb(cpu, 0x80041E8C, kPlayer + kMain, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80041F6C);

    PSX_BH_BLOCK(cpu, 0x80041ED8, 8);
    {
        Blk b(cpu, 0x80041ED8);
        b.lw_g(S0, kCurrentActor);
        b.set(S0, R(S0) + kQuad);
        b.set(A0, R(S0));
        b.set(A1, 1);
        b.set(A2, 2);
        b.set(A3, 0x00FFFF50u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnColour, 0x80041EF8);

    PSX_BH_BLOCK(cpu, 0x80041EF8, 4);
    R(A0) = R(S0);
    R(A1) = static_cast<u32>(-100);
    R(A2) = static_cast<u32>(-100);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnGrow, 0x80041F08);

    PSX_BH_BLOCK(cpu, 0x80041F08, 6);
    R(V0) = 3;
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_sb(cpu, 0x80041ED4, kPlayer + kStep, V0, AT);
    R(V0) = 128;
    psx_bh_sb(cpu, 0x80041EDC, kPlayer + kHitByte, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80041F6C);

    // Step 3: the quad widened by 16, the countdown lowered; 32 ends it.
    PSX_BH_BLOCK(cpu, 0x80041F20, 8);
    {
        Blk b(cpu, 0x80041F20);
        b.lw_g(A0, kCurrentActor);
        b.set(A0, R(A0) + kQuad);
        b.set(A1, 16);
        b.set(A2, 16);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnGrow, 0x80041F40);

    PSX_BH_BLOCK(cpu, 0x80041F40, 8);
    R(AT) = hi_of(kPlayer + kTimer);
    psx_bh_lhu(cpu, kPlayer + kTimer, V0, AT);
    R(V0) = R(V0) - 1u;
    psx_bh_sh(cpu, 0x80041F14, kPlayer + kTimer, V0, AT);
    R(V0) = psx_sext16(R(V0) & 0xFFFFu);
    R(V1) = 32;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80041F6C, 0x80041F60)

    PSX_BH_BLOCK(cpu, 0x80041F60, 3);
    R(V0) = 4;
    psx_bh_sb(cpu, 0x80041F34, kPlayer + kMain, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80041F6C);

    PSX_BH_BLOCK(cpu, 0x80041F6C, 5);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
