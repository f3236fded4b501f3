// The game unit "game_pctl", fragment "states": the player's standing
// state (stand animation, after 100 frames the idle animation when
// ControlFlags allows it), walking (gait-shaped speed, step sounds at
// frames 8 and 22, half rate on bit 0x1 of 0x800C3004, the run on mapped
// bit 0x0200, a forward move every call), turning in place, the empty
// state and the trigger action (animation 4 once, then the end flags by
// the trigger's kind and one step of the base animation).
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {
constexpr u32 kFrameBytes = 24u;
constexpr u32 kWalkFrame = 40u;  // the gait row copy at sp+16
}  // namespace

void func_8003BE94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003BE94);

    PSX_BH_BLOCK(cpu, 0x8003BE94, 5);
    FRAME_PUSH(0x8003BE98, kFrameBytes);
    LBUP(kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BEB0, 0x8003BEA4)

    PSX_BH_BLOCK(cpu, 0x8003BEA4, 2);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003BEF8, 0x8003BF60)

    // Start: the stand animation, the countdown of 100.
    PSX_BH_BLOCK(cpu, 0x8003BEB0, 16);
    SBPI(0x8003BEB4, kSub, 1u, V0);
    SBPI(0x8003BEBC, kBlend, 3u, V0);
    SBP(0x8003BEC0, kFrameNo, ZR);
    SBP(0x8003BEC4, kHold, ZR);
    SBP(0x8003BEC8, kAnimNo, ZR);
    SHPI(0x8003BED0, kCounter, 100u, V0);
    SBP(0x8003BED4, kHit, ZR);
    SHP(0x8003BED8, kSpeed, ZR);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8003BEF8);

    PSX_BH_BLOCK(cpu, 0x8003BEF8, 6);
    ANIM_STEP(kPose, 0x400u, 0x8003BF10);

    // The countdown wraps through 65535 while the idle bit is clear.
    PSX_BH_BLOCK(cpu, 0x8003BF10, 5);
    LHUP(kCounter, V0);
    R(V0) = (R(V0) - 1u) & 0xFFFFu;
    SHP(0x8003BF18, kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C02C, 0x8003BF24)

    PSX_BH_BLOCK(cpu, 0x8003BF24, 4);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C02C, 0x8003BF34)

    PSX_BH_BLOCK(cpu, 0x8003BF34, 10);
    SBP(0x8003BF34, kFrameNo, ZR);
    SBP(0x8003BF38, kHold, ZR);
    SBP(0x8003BF3C, kAnimNo, ZR);
    SBPI(0x8003BF44, kBlend, 3u, V0);
    LBUP(kSub, V0);
    R(V0) = R(V0) + 1u;
    SBP(0x8003BF50, kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003C02C);

    // Sub-state 2: animation 0 of the second set until it wraps.
    PSX_BH_BLOCK(cpu, 0x8003BF60, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003BFC0, 0x8003BF6C)

    PSX_BH_BLOCK(cpu, 0x8003BF6C, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003BF84);

    PSX_BH_BLOCK(cpu, 0x8003BF84, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C02C, 0x8003BF8C)

    PSX_BH_BLOCK(cpu, 0x8003BF8C, 10);
    SBPI(0x8003BF90, kAnimNo, 1u, V0);
    SBP(0x8003BF94, kFrameNo, ZR);
    SBP(0x8003BF98, kHold, ZR);
    SBPI(0x8003BFA0, kBlend, 3u, V0);
    LBUP(kSub, V0);
    R(V0) = R(V0) + 1u;
    SBP(0x8003BFAC, kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003C02C);

    PSX_BH_BLOCK(cpu, 0x8003BFC0, 2);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C02C, 0x8003BFD4)

    // Sub-state 3: the idle loop.
    PSX_BH_BLOCK(cpu, 0x8003BFD4, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003C02C);

    PSX_BH_BLOCK(cpu, 0x8003C02C, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// Walking. The step sounds test the current actor's frame, read afresh for
// each; the gait's window tests read it afresh too and, when one holds,
// lower +194 (the first sets it to 93 less) by the row's byte.
void func_8003C03C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C03C);

    // The gait table copied into the frame; a release stops the walk.
    PSX_BH_BLOCK(cpu, 0x8003C03C, 12);
    FRAME_PUSH(0x8003C040, kWalkFrame);
    LWA(kGaitTable, V0);
    psx_bh_sw(cpu, 0x8003C04C, R(SP) + 16u, V0, SP);
    LWA(kGaitTable + 4u, V0);
    psx_bh_sw(cpu, 0x8003C058, R(SP) + 20u, V0, SP);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C074, 0x8003C06C)

    PSX_BH_BLOCK(cpu, 0x8003C06C, 2);
    SBPI(0x8003C06C, kSub, 2u, V0);
    PSX_RUN_ON(cpu, 0x8003C074);

    PSX_BH_BLOCK(cpu, 0x8003C074, 4);
    LBUP(kSub, V0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C0E8, 0x8003C084)

    PSX_BH_BLOCK(cpu, 0x8003C084, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C09C, 0x8003C08C)

    PSX_BH_BLOCK(cpu, 0x8003C08C, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C340, 0x8003C360)

    // Start: walking animation 2 of the second set.
    PSX_BH_BLOCK(cpu, 0x8003C09C, 12);
    SBPI(0x8003C0A0, kAnimNo, 2u, V0);
    SBPI(0x8003C0A8, kSub, 1u, V0);
    SBP(0x8003C0AC, kFrameNo, ZR);
    SBP(0x8003C0B0, kHold, ZR);
    SBPI(0x8003C0B8, kBlend, 3u, V0);
    SHP(0x8003C0BC, kCounter, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C0C4);
    PSX_BH_BLOCK(cpu, 0x8003C0C4, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C0E8, 0x8003C0D8)
    PSX_BH_BLOCK(cpu, 0x8003C0D8, 2);
    R(A0) = (0u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C0E8);

    // The run button hands over to state 13; the step goes on.
    PSX_BH_BLOCK(cpu, 0x8003C0E8, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0x200u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C108, 0x8003C0F8)

    PSX_BH_BLOCK(cpu, 0x8003C0F8, 4);
    SBPI(0x8003C0FC, kGroup, 1u, V0);
    SHPI(0x8003C104, kAction, 13u, V0);
    PSX_RUN_ON(cpu, 0x8003C108);

    PSX_BH_BLOCK(cpu, 0x8003C108, 3);
    LHP(kCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C168, 0x8003C114)

    PSX_BH_BLOCK(cpu, 0x8003C114, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (8u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C134, 0x8003C128)
    PSX_BH_BLOCK(cpu, 0x8003C128, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C134);
    PSX_BH_BLOCK(cpu, 0x8003C134, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (22u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C168, 0x8003C14C)
    PSX_BH_BLOCK(cpu, 0x8003C14C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C168);

    // Speed 93 less the gait deductions, the row by bit 0 of +1.
    PSX_BH_BLOCK(cpu, 0x8003C168, 16);
    SHPI(0x8003C16C, kSpeed, 93u, V0);
    LBUP(kType, V0);
    R(T1) = R(SP) + 16u + ((R(V0) & 1u) << 2);
    psx_bh_lbu(cpu, R(T1), T2, T1);
    psx_bh_lbu(cpu, R(T1) + 1u, T3, T1);
    psx_bh_lbu(cpu, R(T1) + 2u, T4, T1);
    psx_bh_lbu(cpu, R(T1) + 3u, T5, T1);
    LWA(kCurrentActorPointer, T6);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8003C18C);

    PSX_BH_BLOCK(cpu, 0x8003C18C, 5);
    psx_bh_lbu(cpu, R(T6) + kFrameNo, V0, T6);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(((R(V0) - R(T2)) & 0xFFu) < 7u))
    PSX_BRANCH_END(cpu, 0x8003C1A8, 0x8003C19C);
    PSX_BH_BLOCK(cpu, 0x8003C19C, 3);
    R(V0) = 93u - R(T4);
    SHP(0x8003C1A0, kSpeed, V0);
    PSX_RUN_ON(cpu, 0x8003C1A8);

    PSX_BH_BLOCK(cpu, 0x8003C1A8, 5);
    psx_bh_lbu(cpu, R(T6) + kFrameNo, V0, T6);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(R(V0) - 7u < 7u))
    PSX_BRANCH_END(cpu, 0x8003C1C8, 0x8003C1B8);
    PSX_BH_BLOCK(cpu, 0x8003C1B8, 4);
    LHUP(kSpeed, V0);
    R(V0) = R(V0) - R(T4);
    SHP(0x8003C1C0, kSpeed, V0);
    PSX_RUN_ON(cpu, 0x8003C1C8);

    PSX_BH_BLOCK(cpu, 0x8003C1C8, 5);
    psx_bh_lbu(cpu, R(T6) + kFrameNo, V0, T6);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(((R(V0) - R(T3)) & 0xFFu) < 3u))
    PSX_BRANCH_END(cpu, 0x8003C1E8, 0x8003C1D8);
    PSX_BH_BLOCK(cpu, 0x8003C1D8, 4);
    LHUP(kSpeed, V0);
    R(V0) = R(V0) - R(T5);
    SHP(0x8003C1E0, kSpeed, V0);
    PSX_RUN_ON(cpu, 0x8003C1E8);

    PSX_BH_BLOCK(cpu, 0x8003C1E8, 5);
    psx_bh_lbu(cpu, R(T6) + kFrameNo, V0, T6);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(R(V0) - 9u < 3u))
    PSX_BRANCH_END(cpu, 0x8003C208, 0x8003C1F8);
    PSX_BH_BLOCK(cpu, 0x8003C1F8, 4);
    LHUP(kSpeed, V0);
    R(V0) = R(V0) - R(T5);
    SHP(0x8003C200, kSpeed, V0);
    PSX_RUN_ON(cpu, 0x8003C208);

    PSX_BH_BLOCK(cpu, 0x8003C208, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C2E0, 0x8003C218)

    // Half rate: half the speed (toward zero), the animation every other
    // call.
    PSX_BH_BLOCK(cpu, 0x8003C218, 12);
    LHP(kSpeed, V0);
    R(V0) = psx_sra(R(V0) + (R(V0) >> 31), 1u);
    SHP(0x8003C22C, kSpeed, V0);
    LHUP(kCounter, V1);
    R(V0) = R(V1) - 1u;
    SHP(0x8003C23C, kCounter, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003C360, 0x8003C24C)

    PSX_BH_BLOCK(cpu, 0x8003C24C, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003C264);

    PSX_BH_BLOCK(cpu, 0x8003C264, 3);
    SHPI(0x8003C268, kCounter, 1u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003C360);

    PSX_BH_BLOCK(cpu, 0x8003C2E0, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003C2F8);

    PSX_BH_BLOCK(cpu, 0x8003C2F8, 2);
    SHP(0x8003C2F8, kCounter, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003C360);

    // Stop: state 0, a step sound.
    PSX_BH_BLOCK(cpu, 0x8003C340, 4);
    SHP(0x8003C340, kAction, ZR);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003C360);

    // The forward move, every call.
    PSX_BH_BLOCK(cpu, 0x8003C360, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMoveForward, 0x8003C378);

    PSX_BH_BLOCK(cpu, 0x8003C378, 3);
    FRAME_POP(kWalkFrame);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kWalkFrame);

    PSX_FN_END();
}

void func_8003C388(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C388);

    PSX_BH_BLOCK(cpu, 0x8003C388, 5);
    FRAME_PUSH(0x8003C38C, kFrameBytes);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0xAu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003C3A8, 0x8003C39C)

    PSX_BH_BLOCK(cpu, 0x8003C39C, 2);
    SBPI(0x8003C3A0, kSub, 2u, V0);
    PSX_RUN_ON(cpu, 0x8003C3A8);

    PSX_BH_BLOCK(cpu, 0x8003C3A8, 4);
    LBUP(kSub, V0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C428, 0x8003C3B8)

    PSX_BH_BLOCK(cpu, 0x8003C3B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C3C8, 0x8003C3C0)

    PSX_BH_BLOCK(cpu, 0x8003C3C0, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C4B0, 0x8003C4D0)

    PSX_BH_BLOCK(cpu, 0x8003C3C8, 13);
    SBPI(0x8003C3CC, kAnimNo, 2u, V0);
    SBPI(0x8003C3D4, kSub, 1u, V0);
    SBPI(0x8003C3DC, kBlend, 3u, V0);
    SBP(0x8003C3E0, kFrameNo, ZR);
    SBP(0x8003C3E4, kHold, ZR);
    SBP(0x8003C3E8, kHit, ZR);
    SHPI(0x8003C3F0, kSpeed, 1u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003C404);
    PSX_BH_BLOCK(cpu, 0x8003C404, 4);
    LWA(kGameFlags1, V0);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C428, 0x8003C418)
    PSX_BH_BLOCK(cpu, 0x8003C418, 2);
    R(A0) = (0u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C428);

    PSX_BH_BLOCK(cpu, 0x8003C428, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (8u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C444, 0x8003C43C)
    PSX_BH_BLOCK(cpu, 0x8003C43C, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C444);
    PSX_BH_BLOCK(cpu, 0x8003C444, 5);
    LWA(kCurrentActorPointer, V0);
    psx_bh_lbu(cpu, R(V0) + kFrameNo, V0, V0);
    R(V1) = (22u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C464, 0x8003C458)
    PSX_BH_BLOCK(cpu, 0x8003C458, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnStepSound, 0x8003C464);

    PSX_BH_BLOCK(cpu, 0x8003C464, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003C4D0);

    PSX_BH_BLOCK(cpu, 0x8003C4B0, 4);
    SHP(0x8003C4B0, kAction, ZR);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStepSound, 0x8003C4D0);

    PSX_BH_BLOCK(cpu, 0x8003C4D0, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

void func_8003C568(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C568);

    PSX_BH_BLOCK(cpu, 0x8003C568, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void func_8003C570(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C570);

    PSX_BH_BLOCK(cpu, 0x8003C570, 5);
    FRAME_PUSH(0x8003C574, kFrameBytes);
    LBUP(kSub, V0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C5C0, 0x8003C580)

    PSX_BH_BLOCK(cpu, 0x8003C580, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C590, 0x8003C588)

    PSX_BH_BLOCK(cpu, 0x8003C588, 2);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C670, 0x8003C6CC)

    // Start: animation 4 of the second set (the hold counter kept).
    PSX_BH_BLOCK(cpu, 0x8003C590, 8);
    SBPI(0x8003C594, kSub, 1u, V0);
    SBPI(0x8003C59C, kAnimNo, 4u, V0);
    SBP(0x8003C5A0, kFrameNo, ZR);
    SBPI(0x8003C5A8, kBlend, 3u, V0);
    PSX_RUN_ON(cpu, 0x8003C5C0);

    PSX_BH_BLOCK(cpu, 0x8003C5C0, 6);
    ANIM_STEP(kPose2, 0x400u, 0x8003C5D8);

    PSX_BH_BLOCK(cpu, 0x8003C5D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003C6CC, 0x8003C5E0)

    // The end flags: 0x100 for a trigger of kind 13, else 0x800.
    PSX_BH_BLOCK(cpu, 0x8003C5E0, 6);
    LWA(kTriggerStatePointer, V0);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    R(V1) = 13;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003C614, 0x8003C5F8)

    PSX_BH_BLOCK(cpu, 0x8003C5F8, 5);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) | 0x100u;
    SWA(0x8003C608, kGameFlags0, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003C624);

    PSX_BH_BLOCK(cpu, 0x8003C614, 4);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) | 0x800u;
    SWA(0x8003C620, kGameFlags0, V0);
    PSX_RUN_ON(cpu, 0x8003C624);

    PSX_BH_BLOCK(cpu, 0x8003C624, 17);
    SBP(0x8003C624, kFrameNo, ZR);
    SBP(0x8003C628, kAnimNo, ZR);
    SBP(0x8003C62C, kBlend, ZR);
    LBUP(kSub, V0);
    R(V0) = R(V0) + 1u;
    SBP(0x8003C638, kSub, V0);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) | 0x40u;
    SHA(0x8003C648, kControlFlags, V0);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x7Fu;
    SBP(0x8003C658, kStatus, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003C6CC);

    // Finish: one step of the base animation, state 0.
    PSX_BH_BLOCK(cpu, 0x8003C670, 6);
    ANIM_STEP(kPose, 0x400u, 0x8003C688);

    PSX_BH_BLOCK(cpu, 0x8003C688, 3);
    SBP(0x8003C688, kGroup, ZR);
    SHP(0x8003C68C, kAction, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003C6CC);

    PSX_BH_BLOCK(cpu, 0x8003C6CC, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}
