// The player-handler unit "game_weap", fragment "turn": the target turn
// handler, compiled as six pieces (the entry with its step dispatch, and
// five entries into its tail: the own set's second word, the animation step
// call, its return, the turn toward the target and the epilogue). Guest
// jumps between the pieces leave through the dispatcher; run-ons call the
// next piece natively when its text is intact.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnAdvance = 0x8003D860u;
constexpr u32 kTurnTail = 0x80041008u, kTurnOut = 0x80041094u, kStepCall = 0x80040FFCu;

}  // namespace

void func_80040E2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040E2C);

    PSX_BH_BLOCK(cpu, 0x80040E2C, 8);
    {
        Blk b(cpu, 0x80040E2C);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040E64, 0x80040E4C)

    PSX_BH_BLOCK(cpu, 0x80040E4C, 4);
    R(AT) = hi_of(kRawPressed);
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040E64, 0x80040E5C)

    PSX_BH_BLOCK(cpu, 0x80040E5C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAdvance, 0x80040E64);

    PSX_BH_BLOCK(cpu, 0x80040E64, 5);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040EA4, 0x80040E78)

    PSX_BH_BLOCK(cpu, 0x80040E78, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040F44, 0x80040E80)

    PSX_BH_BLOCK(cpu, 0x80040E80, 9);
    {
        Blk b(cpu, 0x80040E80);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.sb_g(ZR, kPlayer + kBlend);
        b.sb_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80040EA4);

    // Step 1: the stance animation's step, or the switch to the turn animation.
    PSX_BH_BLOCK(cpu, 0x80040EA4, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80040ED4, 0x80040EB4)

    PSX_BH_BLOCK(cpu, 0x80040EB4, 8);
    {
        Blk b(cpu, 0x80040EB4);
        b.set(A0, 0);
        b.lw_g(A1, kPlayer + kWeapPose);
        b.lw_g(A2, kPlayer + kWeapAnims);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_LEAVE(cpu, kStepCall);

    PSX_BH_BLOCK(cpu, 0x80040ED4, 24);
    {
        Blk b(cpu, 0x80040ED4);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kHold);
        b.sb_g(ZR, kPlayer + kFrame);
        b.set(V0, 7);
        b.sb_g(V0, kPlayer + kBlend);
        b.lbu_g(V1, kPlayer + kWeapon);
        b.lbu_g(T0, kPlayer + kStance);
        b.set(V0, 5u + 3u * (R(V1) - 1u) + (R(T0) >> 7) + ((R(T0) & 0x20u) >> 4));
        b.sb_g(V0, kPlayer + kAnim);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 1u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x80040F3C, 0x80040F34)

    PSX_BH_BLOCK(cpu, 0x80040F34, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x80040F3C);

    PSX_BH_BLOCK(cpu, 0x80040F3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kTurnOut);

    PSX_BH_BLOCK(cpu, 0x80040F44, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80040F58, 0x80040F50)

    PSX_BH_BLOCK(cpu, 0x80040F50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, kTurnTail);

    // Step 2: the switch to the stance animation 7 + t when the blend is
    // spent, else the turn animation's step (own set), run on into the tail.
    PSX_BH_BLOCK(cpu, 0x80040F58, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80040FAC, 0x80040F68)

    PSX_BH_BLOCK(cpu, 0x80040F68, 17);
    {
        Blk b(cpu, 0x80040F68);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 7);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.lbu_g(V1, kPlayer + kStance);
        b.set(V0, 7u + stance_t(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_LEAVE(cpu, kTurnOut);

    PSX_BH_BLOCK(cpu, 0x80040FAC, 19);
    {
        Blk b(cpu, 0x80040FAC);
        b.set(A0, 0);
        b.lw_g(A1, kPlayer + kOwnPose);
        b.set(A2, hi_of(kPlayer));
        PSX_CYC_ESTIMATE(16);
    }
    PSX_FALL_THROUGH(cpu, func_80040FF8);

    PSX_FN_END();
}

// a2 = the own set's animation table.
void func_80040FF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040FF8);
    PSX_BH_BLOCK(cpu, 0x80040FF8, 1);
    psx_bh_lw(cpu, R(A2) + ((kPlayer + kOwnAnims) - hi_of(kPlayer)), A2, A2);
    PSX_FALL_THROUGH(cpu, func_80040FFC);
    PSX_FN_END();
}

// The animation step at blend step 512; its return is the next piece.
void func_80040FFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80040FFC);
    PSX_BH_BLOCK(cpu, 0x80040FFC, 2);
    PSX_CYC_ESTIMATE(1);
    R(A3) = 512;
    R(RA) = 0x80041004u;  // the return is the entry of func_80041004
    PSX_LEAVE(cpu, kFnAnimStep);
    PSX_FN_END();
}

void func_80041004(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041004);
    PSX_BH_BLOCK(cpu, 0x80041004, 1);
    R(S0) = kSp0;
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80041008);
    PSX_FN_END();
}

// The turn toward the target and the exit test within 32.
void func_80041008(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041008);

    PSX_BH_BLOCK(cpu, 0x80041008, 12);
    {
        Blk b(cpu, 0x80041008);
        b.set(S0, kSp1C);
        b.lbu_g(V0, kPlayer + kType);
        b.set(V0, 240u + ((R(V0) & 1u) << 5));
        b.sw(V0, R(S0), S0);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.set(A1, 512);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSide, 0x80041038);

    PSX_BH_BLOCK(cpu, 0x80041038, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80041054, 0x80041040)

    PSX_BH_BLOCK(cpu, 0x80041040, 5);
    {
        Blk b(cpu, 0x80041040);
        b.lbu_g(V0, kPlayer + kType);
        b.set(V0, 192u + ((R(V0) & 1u) << 5));
        b.sw(V0, R(S0), S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80041054);

    PSX_BH_BLOCK(cpu, 0x80041054, 6);
    {
        Blk b(cpu, 0x80041054);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.lw(A1, R(S0), S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x8004106C);

    PSX_BH_BLOCK(cpu, 0x8004106C, 6);
    {
        Blk b(cpu, 0x8004106C);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.set(A1, 32);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSide, 0x80041084);

    PSX_BH_BLOCK(cpu, 0x80041084, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_LEAVE(cpu, kTurnOut);  // the branch into the epilogue piece
    PSX_GOTO(cpu, 0x8004108C);

    PSX_BH_BLOCK(cpu, 0x8004108C, 2);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x8004108C, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80041094);

    PSX_FN_END();
}

// The epilogue of the handler's frame.
void func_80041094(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80041094);
    PSX_BH_BLOCK(cpu, 0x80041094, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
