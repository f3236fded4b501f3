// The player-handler unit "game_hand", fragment "stance": the aim handler
// with its stance start, the stance animation handler and the weapon-use
// handler (the weapon state that runs the stance handler runs the
// weapon-use handler after it in the same frame; both share +135).
// Facings turn in 16-bit arithmetic without masking.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFnChoice = 0x8003D5B4u, kFnAdvance = 0x8003D860u;

inline void weapon_step_args(Blk& b, u32 blend) {
    b.set(A0, 0);
    b.lw_g(A1, kPlayer + kWeapPose);
    b.lw_g(A2, kPlayer + kWeapAnims);
    b.set(A3, blend);
}

// The turn step by the type byte: 72 - 16 (+1 & 1).
inline u32 turn_step(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lbu_g(T1, kPlayer + kType);
    return b.set(T1, 72u - ((R(T1) & 1u) << 4));
}

}  // namespace

// Aim handler: aim animation 5, target choice and aim-lock bits, the turn
// toward the target, the turn buttons and the stance start.
void func_8003EFB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003EFB4);

    PSX_BH_BLOCK(cpu, 0x8003EFB4, 9);
    {
        Blk b(cpu, 0x8003EFB4);
        b.set(SP, R(SP) - 32u);
        b.save(S1, 20u);
        b.save(RA, 24u);
        b.save(S0, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F080, 0x8003EFD8)

    PSX_BH_BLOCK(cpu, 0x8003EFD8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003EFEC, 0x8003EFE0)

    PSX_BH_BLOCK(cpu, 0x8003EFE0, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F284, 0x8003F294)

    PSX_BH_BLOCK(cpu, 0x8003EFEC, 22);
    {
        Blk b(cpu, 0x8003EFEC);
        b.lw_g(S0, kFlagWord1);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 5);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHitByte);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.sb_g(ZR, kPlayer + kStance);
        b.set(V0, R(S0) & 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(A1) = 0;
    PSX_BRANCH_END(cpu, 0x8003F04C, 0x8003F044)

    PSX_BH_BLOCK(cpu, 0x8003F044, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003F04C);

    PSX_BH_BLOCK(cpu, 0x8003F04C, 4);
    R(AT) = hi_of(kAimByte);
    psx_bh_lbu(cpu, kAimByte, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F06C, 0x8003F05C)

    PSX_BH_BLOCK(cpu, 0x8003F05C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnChoice, 0x8003F064);

    PSX_BH_BLOCK(cpu, 0x8003F064, 2);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_sh(cpu, 0x8003F060, kPlayer + kAimLock, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003F06C);

    PSX_BH_BLOCK(cpu, 0x8003F06C, 5);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_lhu(cpu, kPlayer + kAimLock, V0, AT);
    R(V0) = R(V0) | 2u;
    psx_bh_sh(cpu, 0x8003F070, kPlayer + kAimLock, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003F080);

    // Step 1: the turn toward the target while the aim byte is set and the
    // lock bits are 3.
    PSX_BH_BLOCK(cpu, 0x8003F080, 4);
    R(AT) = hi_of(kAimByte);
    psx_bh_lbu(cpu, kAimByte, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F15C, 0x8003F090)

    PSX_BH_BLOCK(cpu, 0x8003F090, 5);
    R(AT) = hi_of(kRawHeld);
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F0AC, 0x8003F0A4)

    PSX_BH_BLOCK(cpu, 0x8003F0A4, 2);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_sh(cpu, 0x8003F09C, kPlayer + kAimLock, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003F0AC);

    PSX_BH_BLOCK(cpu, 0x8003F0AC, 5);
    R(AT) = hi_of(kPlayer + kAimLock);
    psx_bh_lhu(cpu, kPlayer + kAimLock, V0, AT);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003F15C, 0x8003F0C0)

    PSX_BH_BLOCK(cpu, 0x8003F0C0, 12);
    {
        Blk b(cpu, 0x8003F0C0);
        b.lbu_g(V0, kPlayer + kType);
        b.set(V0, 240u + ((R(V0) & 1u) << 5));
        b.set(AT, hi_of(kSp1C));
        b.sw(V0, kSp1C, AT);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.set(A1, 512);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSide, 0x8003F0F0);

    PSX_BH_BLOCK(cpu, 0x8003F0F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003F110, 0x8003F0F8)

    PSX_BH_BLOCK(cpu, 0x8003F0F8, 6);
    {
        Blk b(cpu, 0x8003F0F8);
        b.lbu_g(V0, kPlayer + kType);
        b.set(V0, 192u + ((R(V0) & 1u) << 5));
        b.set(AT, hi_of(kSp1C));
        b.sw(V0, kSp1C, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8003F110);

    PSX_BH_BLOCK(cpu, 0x8003F110, 7);
    {
        Blk b(cpu, 0x8003F110);
        b.lw_g(V0, kPlayer);
        b.set(V0, R(V0) & 0x00FF0100u);
        b.set(V1, 0x00020000u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003F140, 0x8003F12C)

    PSX_BH_BLOCK(cpu, 0x8003F12C, 5);
    R(AT) = hi_of(kSp1C);
    psx_bh_lw(cpu, kSp1C, V0, AT);
    R(V0) = R(V0) + 32u;
    psx_bh_sw(cpu, 0x8003F13C, kSp1C, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003F140);

    PSX_BH_BLOCK(cpu, 0x8003F140, 7);
    {
        Blk b(cpu, 0x8003F140);
        b.lw_g(A0, kPlayer + kTarget);
        b.set(A0, R(A0) + kX);
        b.lw_g(A1, kSp1C);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x8003F15C);

    PSX_BH_BLOCK(cpu, 0x8003F15C, 8);
    {
        Blk b(cpu, 0x8003F15C);
        weapon_step_args(b, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003F17C);

    // The end flag added; the turn buttons (both when both are held).
    PSX_BH_BLOCK(cpu, 0x8003F17C, 10);
    {
        Blk b(cpu, 0x8003F17C);
        b.lbu_g(V1, kPlayer + kStep);
        b.set(V1, R(V1) + R(V0));
        b.sb_g(V1, kPlayer + kStep);
        b.lhu_g(S1, kHeld);
        turn_step(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(S1) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F1B8, 0x8003F1A4)

    PSX_BH_BLOCK(cpu, 0x8003F1A4, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) + R(T1);
    psx_bh_sh(cpu, 0x8003F1B4, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003F1B8);

    PSX_BH_BLOCK(cpu, 0x8003F1B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F1D4, 0x8003F1C0)

    PSX_BH_BLOCK(cpu, 0x8003F1C0, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V0) = R(V0) - R(T1);
    psx_bh_sh(cpu, 0x8003F1D0, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003F1D4);

    PSX_BH_BLOCK(cpu, 0x8003F1D4, 4);
    R(AT) = hi_of(kPlayer + kWeapon);
    psx_bh_lbu(cpu, kPlayer + kWeapon, V1, AT);
    R(V0) = 10;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x8003F294, 0x8003F1E4)

    // The stance-start frame: 10, or 5 for weapons 2, 4 and 5 of type bit 0 clear.
    // t3 = the frame, t2 = 10; type bit 0 set keeps 10.
    PSX_BH_BLOCK(cpu, 0x8003F1E4, 4);
    {
        Blk b(cpu, 0x8003F1E4);
        b.lbu_g(T0, kPlayer + kType);
        b.lbu_g(T3, kPlayer + kFrame);
        b.set(T0, R(T0) & 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(T0) != 0)
    R(T2) = 10;
    PSX_BRANCH_END(cpu, 0x8003F210, 0x8003F1F4)

    // Weapon 2, or 4 and 5 (w - 4 below 2 unsigned): 5.
    PSX_BH_BLOCK(cpu, 0x8003F1F4, 3);
    R(V0) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    R(V0) = R(V1) - 4u;
    PSX_BRANCH_END(cpu, 0x8003F20C, 0x8003F200)

    PSX_BH_BLOCK(cpu, 0x8003F200, 3);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F210, 0x8003F20C)

    PSX_BH_BLOCK(cpu, 0x8003F20C, 1);
    R(T2) = 5;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003F210);

    // A frame below the start frame waits.
    PSX_BH_BLOCK(cpu, 0x8003F210, 3);
    R(V0) = R(T3) < R(T2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003F294, 0x8003F21C)

    PSX_BH_BLOCK(cpu, 0x8003F21C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 4u) == 0)
    R(A0) = 0x20u;
    PSX_BRANCH_END(cpu, 0x8003F224, 0x8003F22C)

    PSX_BH_BLOCK(cpu, 0x8003F224, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 1u) == 0)
    R(A0) = 0x80u;
    PSX_BRANCH_END(cpu, 0x8003F294, 0x8003F22C)

    // Stance start: weapon state 21, animation 5 + t, stance bits cleared
    // in +374 and +0, then the new stance.
    PSX_BH_BLOCK(cpu, 0x8003F22C, 22);
    {
        Blk b(cpu, 0x8003F22C);
        b.set(V0, 21);
        b.sb_g(V0, kPlayer + kState);
        b.set(V0, 5u + stance_t(R(A0)));
        b.sb_g(V0, kPlayer + kAnim);
        b.sb_g(ZR, kPlayer + kStep);
        b.lbu_g(V0, kPlayer + kStance);
        b.set(V0, R(V0) & 0x1Fu);
        b.sb_g(V0, kPlayer + kStance);
        b.lbu_g(V1, kPlayer + kFlags);
        b.set(V1, R(V1) & 0x1Fu);
        b.sb_g(V1, kPlayer + kFlags);
        b.lbu_g(V0, kPlayer + kStance);
        b.set(V0, (R(V0) & 0x1Fu) | R(A0));
        b.sb_g(V0, kPlayer + kStance);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_GOTO(cpu, 0x8003F294);

    PSX_BH_BLOCK(cpu, 0x8003F284, 4);
    R(V0) = 19;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x8003F2D0, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003F294);

    PSX_BH_BLOCK(cpu, 0x8003F294, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stance animation handler: the stance animation 7 + t in a loop (step 1);
// steps 2 and 3 alternate the turn animation of the own set and the stance
// animation, each blended in over 7 steps.
void func_8003F374(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003F374);

    PSX_BH_BLOCK(cpu, 0x8003F374, 7);
    {
        Blk b(cpu, 0x8003F374);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F3F0, 0x8003F390)

    PSX_BH_BLOCK(cpu, 0x8003F390, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F3B0, 0x8003F398)

    PSX_BH_BLOCK(cpu, 0x8003F398, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F410, 0x8003F3A4)

    PSX_BH_BLOCK(cpu, 0x8003F3A4, 3);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F4A8, 0x8003F518)

    PSX_BH_BLOCK(cpu, 0x8003F3B0, 16);
    {
        Blk b(cpu, 0x8003F3B0);
        b.set(V0, 1);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kStance);
        b.set(V0, 7u + stance_t(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8003F3F0);

    PSX_BH_BLOCK(cpu, 0x8003F3F0, 8);
    {
        Blk b(cpu, 0x8003F3F0);
        weapon_step_args(b, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003F518);

    PSX_BH_BLOCK(cpu, 0x8003F410, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F440, 0x8003F420)

    PSX_BH_BLOCK(cpu, 0x8003F420, 8);
    {
        Blk b(cpu, 0x8003F420);
        weapon_step_args(b, 512);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003F518);

    PSX_BH_BLOCK(cpu, 0x8003F440, 24);
    {
        Blk b(cpu, 0x8003F440);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 7);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kHold);
        b.sb_g(ZR, kPlayer + kFrame);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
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
    PSX_BRANCH_END(cpu, 0x8003F518, 0x8003F4A0)

    PSX_BH_BLOCK(cpu, 0x8003F4A0, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003F518);

    PSX_BH_BLOCK(cpu, 0x8003F4A8, 4);
    R(AT) = hi_of(kPlayer + kBlend);
    psx_bh_lbu(cpu, kPlayer + kBlend, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F4D8, 0x8003F4B8)

    PSX_BH_BLOCK(cpu, 0x8003F4B8, 8);
    {
        Blk b(cpu, 0x8003F4B8);
        b.set(A0, 0);
        b.lw_g(A1, kPlayer + kOwnPose);
        b.lw_g(A2, kPlayer + kOwnAnims);
        b.set(A3, 512);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003F518);

    PSX_BH_BLOCK(cpu, 0x8003F4D8, 16);
    {
        Blk b(cpu, 0x8003F4D8);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 7);
        b.sb_g(V0, kPlayer + kBlend);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 1);
        b.sh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kStance);
        b.set(V0, 7u + stance_t(R(V1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8003F518);

    PSX_BH_BLOCK(cpu, 0x8003F518, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Weapon-use handler: the stance from the buttons and the weapon-state
// changes it makes (21, 22), the ready button's release (23), use (20),
// refill (24), the next target (26), turning and the shared step.
void func_8003F5B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003F5B4);

    PSX_BH_BLOCK(cpu, 0x8003F5B4, 22);
    {
        Blk b(cpu, 0x8003F5B4);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(A0, kPlayer + kStance);
        b.lhu_g(T0, kHeld);
        b.set(AT, hi_of(kSp1C));
        b.sw(A0, kSp1C, AT);
        b.set(V1, (R(A0) & 0x1Fu) | 0x40u);
        b.sb_g(V1, kPlayer + kStance);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(T0) & 0x10u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F61C, 0x8003F60C)

    PSX_BH_BLOCK(cpu, 0x8003F60C, 4);
    R(V1) = (R(A0) & 0x1Fu) | 0x80u;
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_sb(cpu, 0x8003F60C, kPlayer + kStance, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003F61C);

    PSX_BH_BLOCK(cpu, 0x8003F61C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 0x20u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F63C, 0x8003F624)

    PSX_BH_BLOCK(cpu, 0x8003F624, 6);
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_lbu(cpu, kPlayer + kStance, V1, AT);
    R(V1) = (R(V1) & 0x1Fu) | 0x20u;
    psx_bh_sb(cpu, 0x8003F628, kPlayer + kStance, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8003F63C);

    // Stance entered: the bits 0xA0 differ.
    PSX_BH_BLOCK(cpu, 0x8003F63C, 6);
    R(AT) = hi_of(kPlayer + kStance);
    psx_bh_lbu(cpu, kPlayer + kStance, A1, AT);
    R(V0) = R(A0) & 0xA0u;
    R(V1) = R(A1) & 0xA0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F678, 0x8003F654)

    PSX_BH_BLOCK(cpu, 0x8003F654, 9);
    {
        Blk b(cpu, 0x8003F654);
        b.set(V0, 21);
        b.sb_g(V0, kPlayer + kState);
        b.sb_g(ZR, kPlayer + kStep);
        b.set(V0, 5u + stance_t(R(A1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8003F678);

    PSX_BH_BLOCK(cpu, 0x8003F678, 3);
    R(V0) = R(A0) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F6B4, 0x8003F684)

    PSX_BH_BLOCK(cpu, 0x8003F684, 3);
    R(V0) = R(A1) & 0xA0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F6B4, 0x8003F690)

    PSX_BH_BLOCK(cpu, 0x8003F690, 9);
    {
        Blk b(cpu, 0x8003F690);
        b.set(V0, 21);
        b.sb_g(V0, kPlayer + kState);
        b.sb_g(ZR, kPlayer + kStep);
        b.set(V0, 5u + stance_t(R(A1)));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8003F6B4);

    // Stance left: the byte read back from the scratchpad had 0x20 or 0x80,
    // the new one has 0x40.
    PSX_BH_BLOCK(cpu, 0x8003F6B4, 5);
    R(AT) = hi_of(kSp1C);
    psx_bh_lw(cpu, kSp1C, A2, AT);
    R(V0) = R(A2) & 0xA0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F704, 0x8003F6C8)

    PSX_BH_BLOCK(cpu, 0x8003F6C8, 3);
    R(V0) = R(A1) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F704, 0x8003F6D4)

    PSX_BH_BLOCK(cpu, 0x8003F6D4, 12);
    {
        Blk b(cpu, 0x8003F6D4);
        b.set(V0, 22);
        b.sb_g(V0, kPlayer + kState);
        b.sb_g(ZR, kPlayer + kStep);
        b.set(V0, 5u + 3u * ((R(A0) & 0x80u) >> 7) + 6u * ((R(A0) & 0x20u) >> 5));
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8003F704);

    // The ready button released: weapon state 23.
    PSX_BH_BLOCK(cpu, 0x8003F704, 5);
    R(AT) = hi_of(kHeld);
    psx_bh_lhu(cpu, kHeld, T0, AT);
    R(V0) = R(T0) & 0x100u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003F72C, 0x8003F718)

    PSX_BH_BLOCK(cpu, 0x8003F718, 5);
    R(V0) = 23;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sb(cpu, 0x8003F6F8, kPlayer + kState, V0, AT);
    psx_bh_sb(cpu, 0x8003F6FC, kPlayer + kStep, ZR, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003F8C8);

    PSX_BH_BLOCK(cpu, 0x8003F72C, 3);
    R(V0) = R(T0) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F810, 0x8003F738)

    PSX_BH_BLOCK(cpu, 0x8003F738, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemCount, 0x8003F740);

    PSX_BH_BLOCK(cpu, 0x8003F740, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F774, 0x8003F74C)

    PSX_BH_BLOCK(cpu, 0x8003F74C, 10);
    {
        Blk b(cpu, 0x8003F74C);
        b.set(V0, 20);
        b.sb_g(V0, kPlayer + kState);
        b.lbu_g(V1, kPlayer + kWeapon);
        b.set(V0, R(V1) == 6u ? 3u : 0u);
        b.sb_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_GOTO(cpu, 0x8003F8C8);

    PSX_BH_BLOCK(cpu, 0x8003F774, 5);
    R(AT) = hi_of(kPressed);
    psx_bh_lhu(cpu, kPressed, V0, AT);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F810, 0x8003F788)

    PSX_BH_BLOCK(cpu, 0x8003F788, 4);
    R(A0) = kFlagBits;
    R(A1) = 122;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagBit, 0x8003F798);

    PSX_BH_BLOCK(cpu, 0x8003F798, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F7C4, 0x8003F7A0)

    PSX_BH_BLOCK(cpu, 0x8003F7A0, 9);
    {
        Blk b(cpu, 0x8003F7A0);
        b.lw_g(V1, kItemList);
        b.lbu_g(V0, kItemSelection);
        b.set(V1, R(V1) + (R(V0) << 1));
        b.lbu(V0, R(V1) - 2u, V1);
        b.set(V1, 5);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003F7DC, 0x8003F7C4)

    PSX_BH_BLOCK(cpu, 0x8003F7C4, 6);
    R(A0) = 1;
    R(A1) = 9;
    R(A2) = 0;
    R(A3) = kPlayerPos;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x8003F7DC);

    PSX_BH_BLOCK(cpu, 0x8003F7DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnHasStock, 0x8003F7E4);

    PSX_BH_BLOCK(cpu, 0x8003F7E4, 7);
    R(V0) = R(V0) & 0xFFu;
    R(AT) = hi_of(kPlayer + kWeapon);
    psx_bh_lbu(cpu, kPlayer + kWeapon, V1, AT);
    R(V1) = R(V1) < 6u ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0 || R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003F810, 0x8003F800)

    PSX_BH_BLOCK(cpu, 0x8003F800, 4);
    R(V0) = 24;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x8003F82C, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003F8C8);

    // The next target.
    PSX_BH_BLOCK(cpu, 0x8003F810, 5);
    R(AT) = hi_of(kRawPressed);
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F844, 0x8003F824)

    PSX_BH_BLOCK(cpu, 0x8003F824, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAdvance, 0x8003F82C);

    PSX_BH_BLOCK(cpu, 0x8003F82C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F844, 0x8003F834)

    PSX_BH_BLOCK(cpu, 0x8003F834, 4);
    R(V0) = 26;
    R(AT) = hi_of(kPlayer + kState);
    psx_bh_sh(cpu, 0x8003F868, kPlayer + kState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003F8C8);

    // Turning: 0x02 wins over 0x08.
    PSX_BH_BLOCK(cpu, 0x8003F844, 9);
    {
        Blk b(cpu, 0x8003F844);
        b.lhu_g(T0, kHeld);
        turn_step(b);
        b.lhu_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(T0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F878, 0x8003F868)

    PSX_BH_BLOCK(cpu, 0x8003F868, 4);
    R(V0) = R(V0) + R(T1);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x8003F8A0, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003F88C);

    PSX_BH_BLOCK(cpu, 0x8003F878, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x8003F8B0, 0x8003F880)

    PSX_BH_BLOCK(cpu, 0x8003F880, 3);
    R(V0) = R(V0) - R(T1);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x8003F8B8, kPlayer + kFacing, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003F88C);

    PSX_BH_BLOCK(cpu, 0x8003F88C, 4);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003F8C8, 0x8003F89C)

    PSX_BH_BLOCK(cpu, 0x8003F89C, 5);
    R(V0) = 2;
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_sb(cpu, 0x8003F8D8, kPlayer + kStep, V0, AT);
    psx_bh_sb(cpu, 0x8003F8DC, kPlayer + kBlend, ZR, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003F8C8);

    PSX_BH_BLOCK(cpu, 0x8003F8B0, 4);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V0, AT);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003F8C8, 0x8003F8C0)

    PSX_BH_BLOCK(cpu, 0x8003F8C0, 2);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_sb(cpu, 0x8003F8F8, kPlayer + kStep, ZR, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003F8C8);

    PSX_BH_BLOCK(cpu, 0x8003F8C8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
