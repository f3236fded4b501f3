// The player-handler unit "game_hand", fragment "cross": the shared body of
// the crossing action's nine sub-state cases. The prologue func_8003CF5C
// (unit game_pctl) opens a 32-byte frame (s0 at +24, ra at +28), sets s0 to
// PlayerActor and jumps through the game's table to one case by +135; the
// cases walk the player to the target point (+198, +200), square the facing
// to a quarter turn, play the two placing animations with the ground quad
// resized and moved, move the player along z (to height 0, or 2700 in the
// raised variant, bit 0x10 of +3), walk on for a timer and hand the player
// back to main state 1. Every case leaves through the shared epilogue at
// 0x8003D5A0, which closes the prologue's frame and returns.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kEpilogue = 0x8003D5A0u;
constexpr u32 kSoundFrames = 0x80091140u;  // frames of the placing sound, by +194
constexpr u32 kGuideVector = kSpVector;    // the walk's target point x, 0, z

// Animation step a0 = 0 with the player's set at `pose` (+348 weapon set,
// +356 action set) and weight a3.
inline void anim_args(Blk& b, u32 pose, u32 weight) {
    CPUState* cpu = b.cpu;
    b.set(A0, 0);
    b.lw(A1, R(S0) + pose, S0);
    b.lw(A2, R(S0) + pose + 4u, S0);
    b.set(A3, weight);
}

// Sound group 2 at the player's position (entry a1 already set).
inline void sound_args(Blk& b) {
    b.set(A0, 2);
    b.set(A2, 0);
    b.set(A3, kPlayerPos);
}

// The ground quad's corners: x from -left to right, z from -back to front
// (the fifth argument at sp+16 of the prologue's frame).
inline void quad_args(Blk& b, u32 right, u32 left, u32 front, u32 back) {
    CPUState* cpu = b.cpu;
    b.set(A0, kPlayerQuad);
    b.set(A1, right);
    b.set(A2, left);
    b.set(A3, front);
    b.set(V0, back);
    b.sw(V0, R(SP) + 16u, SP);
}

}  // namespace

void psx_alias_body_8003CF5C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003CF5C, entry);

    // Case 0: the walk animation (weapon set 2, blended) at speed 93; +135
    // advances and the walk runs in the same call.
    PSX_BH_BLOCK(cpu, 0x8003CF94, 18);
    {
        Blk b(cpu, 0x8003CF94);
        b.set(V0, 2);
        b.sb(V0, R(S0) + kAnim, S0);
        b.set(V0, 3);
        b.sb(V0, R(S0) + kBlend, S0);
        b.sb(ZR, R(S0) + kFrame, S0);
        b.sb(ZR, R(S0) + kHold, S0);
        b.set(V0, 93);
        b.sh(V0, R(S0) + kSpeed, S0);
        b.lbu(V0, R(S0) + kStep, S0);
        b.set(V0, R(V0) + 1u);
        b.sb(V0, R(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(11);
    }
    PSX_RUN_ON(cpu, 0x8003CFDC);

    // Case 1: turn toward the target point by at most 64, one animation
    // step, one step forward, then the distance to the point.
    PSX_BH_BLOCK(cpu, 0x8003CFDC, 14);
    {
        Blk b(cpu, 0x8003CFDC);
        const u32 actor = b.actor(V1);
        b.set(A0, kGuideVector);
        b.lhu(V0, actor + kWalkX, V1);
        b.sw(V0, R(A0), A0);
        b.sw(ZR, R(A0) + 4u, A0);
        b.lhu(V0, actor + kWalkZ, V1);
        b.sw(V0, R(A0) + 8u, A0);
        b.set(A1, 64);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x8003D014);

    PSX_BH_BLOCK(cpu, 0x8003D014, 7);
    {
        Blk b(cpu, 0x8003D014);
        anim_args(b, kWeapPose, 512);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003D030);

    PSX_BH_BLOCK(cpu, 0x8003D030, 2);
    PSX_CYC_ESTIMATE(2);
    R(A0) = 0;
    PSX_CALL(cpu, kFnForward, 0x8003D038);

    // d = isqrt(dx * dx + dz * dz), each square the low word of the signed
    // product, the sum wrapping.
    PSX_BH_BLOCK(cpu, 0x8003D038, 18);
    {
        Blk b(cpu, 0x8003D038);
        b.lw(V0, R(S0) + kX, S0);
        b.lhu(V1, R(S0) + kWalkX, S0);
        b.lw(A0, R(S0) + kZ, S0);
        b.lhu(A1, R(S0) + kWalkZ, S0);
        b.set(V0, R(V0) - R(V1));
        b.set(A0, R(A0) - R(A1));
        b.mul(V0, R(V0), R(V0));
        b.mul(A0, R(A0), R(A0));
        b.set(A0, R(V0) + R(A0));
        PSX_CYC_ESTIMATE(14);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x8003D080);

    // Closer than 900: the next sub-state (the increment below case 2).
    PSX_BH_BLOCK(cpu, 0x8003D080, 3);
    R(V0) = psx_slt(R(V0), 900u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D108, 0x8003D08C)

    PSX_BH_BLOCK(cpu, 0x8003D08C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 2: one animation step, then the facing moves by a quarter of its
    // low bits toward the nearest quarter turn (down with bit 0x400 set, up
    // without), stored unmasked.
    PSX_BH_BLOCK(cpu, 0x8003D094, 7);
    {
        Blk b(cpu, 0x8003D094);
        anim_args(b, kWeapPose, 512);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003D0B0);

    PSX_BH_BLOCK(cpu, 0x8003D0B0, 10);
    {
        Blk b(cpu, 0x8003D0B0);
        b.lhu(V1, R(S0) + kFacing, S0);
        b.set(V0, R(V1) >> 2);
        b.set(A0, R(V0) & 0xFFu);
        b.set(V0, R(V1) & 0x400u);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D0E8, 0x8003D0D8)

    PSX_BH_BLOCK(cpu, 0x8003D0D8, 4);
    R(V1) = R(V1) - R(A0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8003D0F0);

    PSX_BH_BLOCK(cpu, 0x8003D0E8, 2);
    R(V1) = R(V1) + R(A0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003D0F0);

    // Facing bits 0x3E0 all clear: the next sub-state.
    PSX_BH_BLOCK(cpu, 0x8003D0F0, 6);
    {
        Blk b(cpu, 0x8003D0F0);
        b.sh(V1, R(S0) + kFacing, S0);
        b.set(V1, R(V1) & 0x3E0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003D5A0, 0x8003D108)

    // +135 += 1 and leave (cases 1 and 2).
    PSX_BH_BLOCK(cpu, 0x8003D108, 5);
    {
        Blk b(cpu, 0x8003D108);
        b.lbu(V0, R(S0) + kStep, S0);
        b.set(V0, R(V0) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    psx_bh_sb(cpu, 0x8003D118, R(S0) + kStep, V0, S0);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 3: the placing animation (51, or 53 raised) of the action set,
    // unblended counters cleared, speed 0, then the ground quad's corners;
    // the call returns into case 4.
    PSX_BH_BLOCK(cpu, 0x8003D11C, 7);
    {
        Blk b(cpu, 0x8003D11C);
        b.sb(ZR, R(S0) + kFrame, S0);
        b.sb(ZR, R(S0) + kHold, S0);
        b.lbu(V0, R(S0) + kFlags3, S0);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(V1) = 51;
    PSX_BRANCH_END(cpu, 0x8003D13C, 0x8003D138)

    PSX_BH_BLOCK(cpu, 0x8003D138, 1);
    R(V1) = 53;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D13C);

    PSX_BH_BLOCK(cpu, 0x8003D13C, 24);
    {
        Blk b(cpu, 0x8003D13C);
        b.sb(V1, R(S0) + kAnim, S0);
        b.set(V0, 3);
        b.sb(V0, R(S0) + kBlend, S0);
        b.sh(ZR, R(S0) + kSpeed, S0);
        b.lbu(V0, R(S0) + kStep, S0);
        b.set(V0, R(V0) + 1u);
        b.sb(V0, R(S0) + kStep, S0);
        quad_args(b, 800, 700, 700, 700);
        PSX_CYC_ESTIMATE(18);
    }
    PSX_CALL(cpu, kFnQuadExtents, 0x8003D19C);

    // Case 4: the placing animation, by bit 0x10 of +3.
    PSX_BH_BLOCK(cpu, 0x8003D19C, 4);
    {
        Blk b(cpu, 0x8003D19C);
        b.lbu(V0, R(S0) + kFlags3, S0);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D220, 0x8003D1AC)

    // Raised: at frame 15 the ground height 2700 and the quad's z offset
    // moved by -1800 (facing below 2049) or 1800.
    PSX_BH_BLOCK(cpu, 0x8003D1AC, 5);
    {
        Blk b(cpu, 0x8003D1AC);
        b.lbu(V1, R(S0) + kFrame, S0);
        b.set(V0, 15);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003D204, 0x8003D1C0)

    PSX_BH_BLOCK(cpu, 0x8003D1C0, 8);
    {
        Blk b(cpu, 0x8003D1C0);
        b.set(V0, 2700);
        b.sh(V0, R(S0) + kGround, S0);
        b.lh(V0, R(S0) + kFacing, S0);
        b.set(V1, static_cast<u32>(-1800));
        b.set(V0, psx_slt(R(V0), 2049u));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    R(AT) = hi_of(kSp0);
    PSX_BRANCH_END(cpu, 0x8003D1E4, 0x8003D1E0)

    PSX_BH_BLOCK(cpu, 0x8003D1E0, 1);
    R(V1) = 1800;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D1E4);

    PSX_BH_BLOCK(cpu, 0x8003D1E4, 8);
    {
        Blk b(cpu, 0x8003D1E4);
        b.sw(V1, kSp0, AT);
        b.lhu(V0, R(S0) + kQuad + 4u, S0);
        b.set(V0, R(V0) + R(V1));
        b.sh(V0, R(S0) + kQuad + 4u, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x8003D204);

    // Frame 26 (read again): sound 23.
    PSX_BH_BLOCK(cpu, 0x8003D204, 5);
    {
        Blk b(cpu, 0x8003D204);
        b.lbu(V1, R(S0) + kFrame, S0);
        b.set(V0, 26);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    R(A1) = 23;
    PSX_BRANCH_END(cpu, 0x8003D2B8, 0x8003D218)

    PSX_BH_BLOCK(cpu, 0x8003D218, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D29C);

    // Plain: sound 35 when the frame equals the table byte at +194, which
    // then advances.
    PSX_BH_BLOCK(cpu, 0x8003D220, 11);
    {
        Blk b(cpu, 0x8003D220);
        b.lbu(V1, R(S0) + kFrame, S0);
        b.lh(V0, R(S0) + kSpeed, S0);
        b.set(AT, hi_of(kSoundFrames) + R(V0));
        b.lbu(V0, kSoundFrames + R(V0), AT);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003D288, 0x8003D24C)

    PSX_BH_BLOCK(cpu, 0x8003D24C, 10);
    {
        Blk b(cpu, 0x8003D24C);
        b.set(A1, 35);
        sound_args(b);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnSound, 0x8003D274);

    PSX_BH_BLOCK(cpu, 0x8003D274, 5);
    {
        Blk b(cpu, 0x8003D274);
        b.lhu(V0, R(S0) + kSpeed, S0);
        b.set(V0, R(V0) + 1u);
        b.sh(V0, R(S0) + kSpeed, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8003D288);

    // Frame 50 (read again): sound 45.
    PSX_BH_BLOCK(cpu, 0x8003D288, 5);
    {
        Blk b(cpu, 0x8003D288);
        b.lbu(V1, R(S0) + kFrame, S0);
        b.set(V0, 50);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    R(A1) = 45;
    PSX_BRANCH_END(cpu, 0x8003D2B8, 0x8003D29C)

    // The sound of either variant (entry in a1).
    PSX_BH_BLOCK(cpu, 0x8003D29C, 7);
    {
        Blk b(cpu, 0x8003D29C);
        sound_args(b);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnSound, 0x8003D2B8);

    // Both: one step of the action set; +135 += its result.
    PSX_BH_BLOCK(cpu, 0x8003D2B8, 7);
    {
        Blk b(cpu, 0x8003D2B8);
        anim_args(b, kActPose, 1024);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003D2D4);

    PSX_BH_BLOCK(cpu, 0x8003D2D4, 8);
    {
        Blk b(cpu, 0x8003D2D4);
        b.lbu(V1, R(S0) + kStep, S0);
        b.set(V1, R(V1) + R(V0));
        PSX_CYC_ESTIMATE(6);
    }
    psx_bh_sb(cpu, 0x8003D2F0, R(S0) + kStep, V1, S0);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 5: the next animation of the action set, unblended.
    PSX_BH_BLOCK(cpu, 0x8003D2F4, 20);
    {
        Blk b(cpu, 0x8003D2F4);
        b.sb(ZR, R(S0) + kFrame, S0);
        b.sb(ZR, R(S0) + kHold, S0);
        b.sb(ZR, R(S0) + kBlend, S0);
        b.sh(ZR, R(S0) + kSpeed, S0);
        b.lbu(V0, R(S0) + kAnim, S0);
        b.set(V0, R(V0) + 1u);
        b.sb(V0, R(S0) + kAnim, S0);
        anim_args(b, kActPose, 1024);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003D344);

    // The move along z: -1000 (facing below 2049) or 1000 at height 0;
    // raised, -2000 or 2000 at height 2700.
    PSX_BH_BLOCK(cpu, 0x8003D344, 5);
    {
        Blk b(cpu, 0x8003D344);
        b.lh(V0, R(S0) + kFacing, S0);
        b.set(V1, static_cast<u32>(-1000));
        b.set(V0, psx_slt(R(V0), 2049u));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    psx_bh_sw(cpu, 0x8003D354, R(S0) + kY, ZR, S0);
    PSX_BRANCH_END(cpu, 0x8003D35C, 0x8003D358)

    PSX_BH_BLOCK(cpu, 0x8003D358, 1);
    R(V1) = 1000;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D35C);

    PSX_BH_BLOCK(cpu, 0x8003D35C, 4);
    {
        Blk b(cpu, 0x8003D35C);
        b.lbu(V0, R(S0) + kFlags3, S0);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003D388, 0x8003D36C)

    PSX_BH_BLOCK(cpu, 0x8003D36C, 6);
    {
        Blk b(cpu, 0x8003D36C);
        b.lh(V0, R(S0) + kFacing, S0);
        b.set(V1, static_cast<u32>(-2000));
        b.set(A0, 2700);
        b.set(V0, psx_slt(R(V0), 2049u));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    psx_bh_sw(cpu, 0x8003D380, R(S0) + kY, A0, S0);
    PSX_BRANCH_END(cpu, 0x8003D388, 0x8003D384)

    PSX_BH_BLOCK(cpu, 0x8003D384, 1);
    R(V1) = 2000;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003D388);

    // The offset into the scratchpad and z, the position's low halves into
    // +108/+110/+112, then the quad's new corners.
    PSX_BH_BLOCK(cpu, 0x8003D388, 32);
    {
        Blk b(cpu, 0x8003D388);
        b.set(AT, hi_of(kSp8));
        b.sw(V1, kSp8, AT);
        b.lw(V0, R(S0) + kZ, S0);
        b.set(V0, R(V0) + R(V1));
        b.sw(V0, R(S0) + kZ, S0);
        b.lw(A0, R(S0) + kX, S0);
        b.sh(A0, R(S0) + kCopyX, S0);
        b.lw(A0, R(S0) + kY, S0);
        b.sh(A0, R(S0) + kCopyY, S0);
        b.sh(V0, R(S0) + kCopyZ, S0);
        quad_args(b, 500, 500, 700, 700);
        PSX_CYC_ESTIMATE(23);
    }
    PSX_CALL(cpu, kFnQuadExtents, 0x8003D408);

    // The quad's offsets cleared, the ground height from y; raised: +135 =
    // 8, else case 6 in the same call.
    PSX_BH_BLOCK(cpu, 0x8003D408, 14);
    {
        Blk b(cpu, 0x8003D408);
        b.sh(ZR, R(S0) + kQuad, S0);
        b.sh(ZR, R(S0) + kQuad + 4u, S0);
        b.lw(V0, R(S0) + kY, S0);
        b.sh(V0, R(S0) + kGround, S0);
        b.lbu(V0, R(S0) + kFlags3, S0);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(V1) = 8;
    PSX_BRANCH_END(cpu, 0x8003D44C, 0x8003D440)

    PSX_BH_BLOCK(cpu, 0x8003D440, 3);
    psx_bh_sb(cpu, 0x8003D440, R(S0) + kStep, V1, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 6: the closing walk (weapon set 2, blended) at speed 60 with the
    // timer 15, bit 0x04 of +0 set; +135 = 7.
    PSX_BH_BLOCK(cpu, 0x8003D44C, 25);
    {
        Blk b(cpu, 0x8003D44C);
        b.set(V0, 7);
        b.sb(V0, R(S0) + kStep, S0);
        b.set(V0, 3);
        b.sb(V0, R(S0) + kBlend, S0);
        b.set(V0, 2);
        b.sb(V0, R(S0) + kAnim, S0);
        b.sb(ZR, R(S0) + kFrame, S0);
        b.sb(ZR, R(S0) + kHold, S0);
        b.set(V0, 60);
        b.sh(V0, R(S0) + kSpeed, S0);
        b.set(V0, 15);
        b.sh(V0, R(S0) + kTimer, S0);
        b.lbu(V0, R(S0) + kFlags, S0);
        b.set(V0, R(V0) | 4u);
        PSX_CYC_ESTIMATE(16);
    }
    psx_bh_sb(cpu, 0x8003D4AC, R(S0) + kFlags, V0, S0);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 7: step sound 0 at the current actor's frame 8, one animation
    // step and one step forward, then the timer.
    PSX_BH_BLOCK(cpu, 0x8003D4B0, 6);
    {
        Blk b(cpu, 0x8003D4B0);
        const u32 actor = b.actor(V0);
        b.lbu(V1, actor + kFrame, V0);
        b.set(V0, 8);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x8003D4D8, 0x8003D4C8)

    PSX_BH_BLOCK(cpu, 0x8003D4C8, 4);
    R(A0) = 0;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnStepSound, 0x8003D4D8);

    PSX_BH_BLOCK(cpu, 0x8003D4D8, 8);
    {
        Blk b(cpu, 0x8003D4D8);
        anim_args(b, kWeapPose, 1024);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003D4F8);

    PSX_BH_BLOCK(cpu, 0x8003D4F8, 2);
    PSX_CYC_ESTIMATE(2);
    R(A0) = 0;
    PSX_CALL(cpu, kFnForward, 0x8003D500);

    // The timer counts down as a halfword (0 becomes 0xFFFF); it was 0:
    // +135 = 8, bit 0x04 of +0 cleared, step sound 0 with a1 = -4.
    PSX_BH_BLOCK(cpu, 0x8003D500, 5);
    {
        Blk b(cpu, 0x8003D500);
        b.lhu(V0, R(S0) + kTimer, S0);
        b.set(V1, R(V0) - 1u);
        b.sh(V1, R(S0) + kTimer, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003D5A0, 0x8003D514)

    PSX_BH_BLOCK(cpu, 0x8003D514, 12);
    {
        Blk b(cpu, 0x8003D514);
        b.set(V0, 8);
        b.sb(V0, R(S0) + kStep, S0);
        b.lbu(V0, R(S0) + kFlags, S0);
        b.set(V0, R(V0) & 0xFBu);
        b.sb(V0, R(S0) + kFlags, S0);
        b.set(A0, 0);
        b.set(A1, static_cast<u32>(-4));
        PSX_CYC_ESTIMATE(9);
    }
    PSX_CALL(cpu, kFnStepSound, 0x8003D544);

    PSX_BH_BLOCK(cpu, 0x8003D544, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003D5A0);

    // Case 8: the hit byte cleared, main state 1 (the word +132), bit 0x10
    // of +3 and of GameFlagWords word 0 cleared, bit 0x40 of the control
    // halfword set; runs on into the epilogue.
    PSX_BH_BLOCK(cpu, 0x8003D54C, 21);
    {
        Blk b(cpu, 0x8003D54C);
        b.sb(ZR, R(S0) + kHitByte, S0);
        b.set(V0, 1);
        b.sw(V0, R(S0) + kMain, S0);
        b.lbu(V0, R(S0) + kFlags3, S0);
        b.set(V0, R(V0) & 0xEFu);
        b.sb(V0, R(S0) + kFlags3, S0);
        b.lw_g(V0, kFlagWord0);
        b.set(V1, 0xFFFFFFEFu);
        b.set(V0, R(V0) & R(V1));
        b.sw_g(V0, kFlagWord0);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) | 0x40u);
        b.sh_g(V0, kControl);
        PSX_CYC_ESTIMATE(13);
    }
    PSX_RUN_ON(cpu, 0x8003D5A0);

    // The shared epilogue: ra and s0 back, the prologue's frame released.
    PSX_BH_BLOCK(cpu, 0x8003D5A0, 5);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
