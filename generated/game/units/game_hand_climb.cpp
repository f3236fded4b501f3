// The player-handler unit "game_hand", fragment "climb": the climb handler
// that carries the player between floor levels in four handler steps:
// align (the facing eased onto an axis), start (the climb animation and the
// ground quad's extents, running straight on into the climb), climb (sound
// schedules, the ground height and quad following the body) and arrive (a
// fixed displacement, main state 1). s0 holds the part-state pointer.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kBit24 = 0x01000000u, kBit22 = 0x00400000u;

inline void set_args(Blk& b, u32 pose, u32 blend) {
    b.set(A0, 0);
    b.lw_g(A1, kPlayer + pose);
    b.lw_g(A2, kPlayer + pose + 4u);
    b.set(A3, blend);
}

// The quad extents call: a0 = the ground quad, a1..a3, fifth argument 700.
inline void extents_args(Blk& b, u32 a1, u32 a2) {
    CPUState* cpu = b.cpu;
    b.set(V0, 700);
    b.sw(V0, R(SP) + 16u, SP);
    b.set(A0, kPlayerQuad);
    b.set(A1, a1);
    b.set(A2, a2);
    b.set(A3, 700);
}

// Group 2's sound entry at the player.
inline void sound_args(Blk& b, u32 entry) {
    b.set(A0, 2);
    b.set(A1, entry);
    b.set(A2, 0);
    b.set(A3, kPlayerPos);
}

}  // namespace

void func_8003E79C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E79C);

    PSX_BH_BLOCK(cpu, 0x8003E79C, 10);
    {
        Blk b(cpu, 0x8003E79C);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 24u);
        b.save(RA, 28u);
        b.lw_g(S0, kPlayer + kParts);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003E91C, 0x8003E7C4)

    PSX_BH_BLOCK(cpu, 0x8003E7C4, 3);
    R(V1) = R(V0) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003E7F0, 0x8003E7D0)

    PSX_BH_BLOCK(cpu, 0x8003E7D0, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003E9E8, 0x8003E7DC)

    PSX_BH_BLOCK(cpu, 0x8003E7DC, 3);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003ECA4, 0x8003E7E8)

    PSX_BH_BLOCK(cpu, 0x8003E7E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003EFA0);

    // Step 0: frame 0 of animation 2 of the weapon set, every frame.
    PSX_BH_BLOCK(cpu, 0x8003E7F0, 20);
    {
        Blk b(cpu, 0x8003E7F0);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kAnim);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        set_args(b, kWeapPose, 1024);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E840);

    // Toward the nearest quarter turn while GameFlagWords+0 bit 0x80 is set.
    PSX_BH_BLOCK(cpu, 0x8003E840, 4);
    R(AT) = hi_of(kFlagWord0);
    psx_bh_lw(cpu, kFlagWord0, V0, AT);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E890, 0x8003E850)

    PSX_BH_BLOCK(cpu, 0x8003E850, 7);
    {
        Blk b(cpu, 0x8003E850);
        b.lhu_g(V0, kPlayer + kFacing);
        b.set(V1, (R(V0) >> 2) & 0xFFu);
        b.set(A0, R(V0) & 0x200u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E874, 0x8003E86C)

    // Bit 0x200 set: up by the quarter of the low bits, else down.
    PSX_BH_BLOCK(cpu, 0x8003E86C, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = R(V0) + R(V1);
    PSX_GOTO(cpu, 0x8003E878);

    PSX_BH_BLOCK(cpu, 0x8003E874, 1);
    R(V0) = R(V0) - R(V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E878);

    PSX_BH_BLOCK(cpu, 0x8003E878, 6);
    {
        Blk b(cpu, 0x8003E878);
        b.sh_g(V0, kPlayer + kFacing);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) | kBit24);
        b.sw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8003E890);

    // Toward the axis of +3 bit 0x40 while GameFlagWords+4 bit 0x00400000 is set.
    PSX_BH_BLOCK(cpu, 0x8003E890, 4);
    R(AT) = hi_of(kFlagWord1);
    psx_bh_lw(cpu, kFlagWord1, V0, AT);
    R(V0) = R(V0) & kBit22;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E8F0, 0x8003E8A0)

    // Up by the quarter of the low bits when bit 0x40 of +3 and bit 0x400
    // of the facing differ (one set, the other clear), else down.
    PSX_BH_BLOCK(cpu, 0x8003E8A0, 10);
    {
        Blk b(cpu, 0x8003E8A0);
        b.lw_g(A0, kCurrentActor);
        b.lhu(V0, R(A0) + kFacing, A0);
        b.set(V1, (R(V0) >> 2) & 0xFFu);
        b.lbu_g(T0, kPlayer + kFlags3);
        b.set(T1, R(T0) & 0x40u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN(R(T1) == 0)
    R(T2) = R(V0) & 0x400u;
    PSX_BRANCH_END(cpu, 0x8003E8D8, 0x8003E8C8)

    PSX_BH_BLOCK(cpu, 0x8003E8C8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8003E8E0, 0x8003E8D0)

    PSX_BH_BLOCK(cpu, 0x8003E8D0, 2);
    PSX_CYC_ESTIMATE(2);
    R(V0) = R(V0) + R(V1);
    PSX_GOTO(cpu, 0x8003E8E4);

    PSX_BH_BLOCK(cpu, 0x8003E8D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8003E8D0, 0x8003E8E0)

    PSX_BH_BLOCK(cpu, 0x8003E8E0, 1);
    R(V0) = R(V0) - R(V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E8E4);

    PSX_BH_BLOCK(cpu, 0x8003E8E4, 3);
    psx_bh_sh(cpu, 0x8003E8E4, R(A0) + kFacing, V0, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003E8F0);

    PSX_BH_BLOCK(cpu, 0x8003E8F0, 5);
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_lhu(cpu, kPlayer + kFacing, V0, AT);
    R(V1) = R(V0) & 0x3E0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8003EFA0, 0x8003E904)

    PSX_BH_BLOCK(cpu, 0x8003E904, 6);
    R(V0) = R(V0) & 0xFF00u;
    R(AT) = hi_of(kPlayer + kFacing);
    psx_bh_sh(cpu, 0x8003E8F8, kPlayer + kFacing, V0, AT);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8003E900, kPlayer + kStep, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003EFA0);

    // Step 1: animation 51 (53 downward), the quad's extents; on into step 2.
    PSX_BH_BLOCK(cpu, 0x8003E91C, 9);
    {
        Blk b(cpu, 0x8003E91C);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.lbu_g(V0, kPlayer + kFlags3);
        b.set(V0, R(V0) & 0x10u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    R(V0) = 51;
    PSX_BRANCH_END(cpu, 0x8003E944, 0x8003E940)

    PSX_BH_BLOCK(cpu, 0x8003E940, 1);
    R(V0) = 53;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E944);

    PSX_BH_BLOCK(cpu, 0x8003E944, 41);
    {
        Blk b(cpu, 0x8003E944);
        b.sb_g(V0, kPlayer + kAnim);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        extents_args(b, 800, 700);
        PSX_CYC_ESTIMATE(36);
    }
    PSX_CALL(cpu, kFnQuadExtents, 0x8003E9E8);

    // Step 2: the sound schedule, tested before this frame's step.
    PSX_BH_BLOCK(cpu, 0x8003E9E8, 5);
    R(AT) = hi_of(kFlagWord0);
    psx_bh_lw(cpu, kFlagWord0, V0, AT);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003EA50, 0x8003E9FC)

    PSX_BH_BLOCK(cpu, 0x8003E9FC, 8);
    {
        Blk b(cpu, 0x8003E9FC);
        b.lbu_g(V0, kPlayer + kFrame);
        b.lh_g(V1, kPlayer + kSpeed);
        b.set(V1, R(V1) * 15u + 12u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003EB74, 0x8003EA1C)

    PSX_BH_BLOCK(cpu, 0x8003EA1C, 8);
    {
        Blk b(cpu, 0x8003EA1C);
        sound_args(b, 45);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8003EA3C);

    PSX_BH_BLOCK(cpu, 0x8003EA3C, 5);
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_lhu(cpu, kPlayer + kSpeed, V0, AT);
    R(V0) = R(V0) + 1u;
    psx_bh_sh(cpu, 0x8003EA48, kPlayer + kSpeed, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003EB74);

    // Bit 0x80 set: 15n + 12 with entry 35, then the jumps of n.
    PSX_BH_BLOCK(cpu, 0x8003EA50, 8);
    {
        Blk b(cpu, 0x8003EA50);
        b.lbu_g(V0, kPlayer + kFrame);
        b.lh_g(V1, kPlayer + kSpeed);
        b.set(V1, R(V1) * 15u + 12u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003EAC0, 0x8003EA70)

    PSX_BH_BLOCK(cpu, 0x8003EA70, 16);
    {
        Blk b(cpu, 0x8003EA70);
        sound_args(b, 35);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnSound, 0x8003EAB0);

    PSX_BH_BLOCK(cpu, 0x8003EAB0, 4);
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_lhu(cpu, kPlayer + kSpeed, V0, AT);
    R(V0) = R(V0) + 1u;
    psx_bh_sh(cpu, 0x8003EABC, kPlayer + kSpeed, V0, AT);
    PSX_RUN_ON(cpu, 0x8003EAC0);

    PSX_BH_BLOCK(cpu, 0x8003EAC0, 5);
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_lh(cpu, kPlayer + kSpeed, V0, AT);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003EAE0, 0x8003EAD4)

    PSX_BH_BLOCK(cpu, 0x8003EAD4, 3);
    R(V0) = 7;
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_sh(cpu, 0x8003EAD8, kPlayer + kSpeed, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003EAE0);

    PSX_BH_BLOCK(cpu, 0x8003EAE0, 9);
    {
        Blk b(cpu, 0x8003EAE0);
        b.lh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFrame);
        b.set(V0, (R(V0) == 7u && R(V1) == 53u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003EB30, 0x8003EB04)

    PSX_BH_BLOCK(cpu, 0x8003EB04, 11);
    {
        Blk b(cpu, 0x8003EB04);
        sound_args(b, 35);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnSound, 0x8003EB30);

    // Downward with n = 2: n = 5; then the step sound at 9 (n - 5) + 44.
    PSX_BH_BLOCK(cpu, 0x8003EB30, 4);
    {
        Blk b(cpu, 0x8003EB30);
        b.lbu_g(V0, kPlayer + kFlags3);
        b.lh_g(V1, kPlayer + kSpeed);
        b.set(V0, ((R(V0) & 0x10u) && R(V1) == 2u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003EB4C, 0x8003EB40)

    PSX_BH_BLOCK(cpu, 0x8003EB40, 3);
    R(V0) = 5;
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_sh(cpu, 0x8003EB44, kPlayer + kSpeed, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003EB4C);

    PSX_BH_BLOCK(cpu, 0x8003EB4C, 4);
    {
        Blk b(cpu, 0x8003EB4C);
        b.lh_g(V0, kPlayer + kSpeed);
        b.lbu_g(V1, kPlayer + kFrame);
        const bool hit = psx_slt(R(V0), 5u) == 0 && R(V1) == 9u * (R(V0) - 5u) + 44u;
        b.set(V0, hit ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003EB74, 0x8003EB5C)

    PSX_BH_BLOCK(cpu, 0x8003EB5C, 6);
    R(V0) = 6;
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_sh(cpu, 0x8003EB60, kPlayer + kSpeed, V0, AT);
    R(A0) = 0;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnStepSound, 0x8003EB74);

    // The vertical step, the flag halfword, the quad following the body.
    // t0 = 41, or 36 in rooms 5 and 14; negated unless bit 0x10 of +3.
    PSX_BH_BLOCK(cpu, 0x8003EB74, 8);
    {
        Blk b(cpu, 0x8003EB74);
        b.lbu_g(V0, kPlayer + kFlags3);
        b.lbu_g(V1, kRoomByte);
        b.set(T0, 41);
        b.set(T1, 5);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(T1))
    R(T1) = 14;
    PSX_BRANCH_END(cpu, 0x8003EB9C, 0x8003EB94)

    PSX_BH_BLOCK(cpu, 0x8003EB94, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(T1))
    PSX_BRANCH_END(cpu, 0x8003EBA0, 0x8003EB9C)

    PSX_BH_BLOCK(cpu, 0x8003EB9C, 1);
    R(T0) = 36;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003EBA0);

    PSX_BH_BLOCK(cpu, 0x8003EBA0, 3);
    R(V0) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003EBB0, 0x8003EBAC)

    PSX_BH_BLOCK(cpu, 0x8003EBAC, 1);
    R(T0) = 0u - R(T0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003EBB0);

    PSX_BH_BLOCK(cpu, 0x8003EBB0, 15);
    {
        Blk b(cpu, 0x8003EBB0);
        b.set(AT, hi_of(kSpShort));
        b.sh(ZR, kSpShort, AT);
        b.sh(ZR, kSpShort + 4u, AT);
        b.sh(T0, kSpShort + 2u, AT);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(11);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003EC08, 0x8003EBEC)

    // GameFlagWords+0 bit 0x80: +224 bit 0x40.
    PSX_BH_BLOCK(cpu, 0x8003EBEC, 7);
    {
        Blk b(cpu, 0x8003EBEC);
        b.lhu_g(V0, kPlayer + kFlags224);
        b.set(V0, R(V0) | 0x40u);
        b.sh_g(V0, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8003EC08);

    // The ground quad follows the body; the climb animation's step.
    PSX_BH_BLOCK(cpu, 0x8003EC08, 34);
    {
        Blk b(cpu, 0x8003EC08);
        b.lw(V0, R(S0) + 88u, S0);
        b.lw_g(V1, kPlayer + kX);
        b.set(V0, R(V0) - R(V1));
        b.sh_g(V0, kPlayer + kQuad);
        b.lhu_g(V0, kPlayer + kGround);
        b.set(V0, R(V0) + R(T0));
        b.sh_g(V0, kPlayer + kGround);
        b.lw(V0, R(S0) + 96u, S0);
        b.lw_g(V1, kPlayer + kZ);
        b.set(V0, R(V0) - R(V1));
        b.sh_g(V0, kPlayer + kQuad + 4u);
        set_args(b, kActPose, 1024);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003EC90);

    PSX_BH_BLOCK(cpu, 0x8003EC90, 5);
    R(AT) = hi_of(kPlayer + kStep);
    psx_bh_lbu(cpu, kPlayer + kStep, V1, AT);
    R(V1) = R(V1) + R(V0);
    psx_bh_sb(cpu, 0x8003EC9C, kPlayer + kStep, V1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003EFA0);

    // Step 3: the next animation unblended, the displacement, main state 1.
    PSX_BH_BLOCK(cpu, 0x8003ECA4, 22);
    {
        Blk b(cpu, 0x8003ECA4);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.sb_g(ZR, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        b.lbu_g(V0, kPlayer + kAnim);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kPlayer + kAnim);
        set_args(b, kActPose, 1024);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003ECFC);

    // The ordinary displacement: h along the facing's axis, v by the direction.
    // t8 = 4350 and t5 = 2885, or 2114 and 1402 in rooms 5 and 14.
    PSX_BH_BLOCK(cpu, 0x8003ECFC, 15);
    {
        Blk b(cpu, 0x8003ECFC);
        b.lh_g(T0, kPlayer + kTimer);  // s, the travel factor
        b.lhu_g(T1, kPlayer + kFacing);
        b.set(T1, R(T1) & 0x400u);
        b.lbu_g(T2, kPlayer + kFlags3);
        b.set(T2, R(T2) & 0x10u);
        b.lbu_g(V1, kRoomByte);
        b.set(T8, 4350);
        b.set(T5, 2885);
        b.set(T7, 5);
        PSX_CYC_ESTIMATE(11);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(T7))
    R(T7) = 14;
    PSX_BRANCH_END(cpu, 0x8003ED40, 0x8003ED38)

    PSX_BH_BLOCK(cpu, 0x8003ED38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(T7))
    PSX_BRANCH_END(cpu, 0x8003ED48, 0x8003ED40)

    PSX_BH_BLOCK(cpu, 0x8003ED40, 2);
    R(T8) = 2114;
    R(T5) = 1402;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003ED48);

    // h = s * t8; t5 negated unless bit 0x10 of +3.
    PSX_BH_BLOCK(cpu, 0x8003ED48, 5);
    {
        Blk b(cpu, 0x8003ED48);
        b.mul(T3, R(T0), R(T8));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8003ED60, 0x8003ED5C)

    PSX_BH_BLOCK(cpu, 0x8003ED5C, 1);
    R(T5) = 0u - R(T5);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003ED60);

    // h along x with bit 0x400 of the facing clear, else along z.
    PSX_BH_BLOCK(cpu, 0x8003ED60, 3);
    R(T6) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0)
    R(T4) = R(T3);
    PSX_BRANCH_END(cpu, 0x8003ED74, 0x8003ED6C)

    PSX_BH_BLOCK(cpu, 0x8003ED6C, 2);
    R(T4) = 0;
    R(T6) = R(T3);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003ED74);

    PSX_BH_BLOCK(cpu, 0x8003ED74, 10);
    {
        Blk b(cpu, 0x8003ED74);
        b.lw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0)
    PSX_BRANCH_END(cpu, 0x8003EE44, 0x8003ED9C)

    // GameFlagWords+0 bit 0x80: the flag's displacement, whatever the room:
    // s * 1850 along -x (facing bit 0x400 clear) or +z, 1800 up or down.
    PSX_BH_BLOCK(cpu, 0x8003ED9C, 7);
    {
        Blk b(cpu, 0x8003ED9C);
        b.mul(T3, R(T0), 1850u);
        b.set(T4, 0u - R(T3));
        b.set(T6, 0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(T1) == 0)
    R(T5) = 1800;
    PSX_BRANCH_END(cpu, 0x8003EDC0, 0x8003EDB8)

    PSX_BH_BLOCK(cpu, 0x8003EDB8, 2);
    R(T4) = 0;
    R(T6) = R(T3);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003EDC0);

    PSX_BH_BLOCK(cpu, 0x8003EDC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8003EDCC, 0x8003EDC8)

    PSX_BH_BLOCK(cpu, 0x8003EDC8, 1);
    R(T5) = 0u - 1800u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003EDCC);

    PSX_BH_BLOCK(cpu, 0x8003EDCC, 8);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T2) == 0)
    PSX_BRANCH_END(cpu, 0x8003EE24, 0x8003EDEC)

    // Downward with the flag: the flag and +224 bit 0x40 cleared.
    PSX_BH_BLOCK(cpu, 0x8003EDEC, 14);
    {
        Blk b(cpu, 0x8003EDEC);
        b.set(V0, R(V0) & ~0x80u);
        b.sw_g(V0, kFlagWord0);
        b.lhu_g(V1, kPlayer + kFlags224);
        b.set(V1, R(V1) & ~0x40u);
        b.sh_g(V1, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x8003EE24);

    PSX_BH_BLOCK(cpu, 0x8003EE24, 8);
    {
        Blk b(cpu, 0x8003EE24);
        b.lw_g(V1, kFlagWord1);
        b.set(V1, R(V1) & ~kBit24);
        b.sw_g(V1, kFlagWord1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8003EE44);

    // The move, the copies, the quad's extents.
    PSX_BH_BLOCK(cpu, 0x8003EE44, 62);
    {
        Blk b(cpu, 0x8003EE44);
        b.set(AT, hi_of(kSp0));
        b.sw(T4, kSp0, AT);
        b.sw(T5, kSp4, AT);
        b.sw(T6, kSp8, AT);
        b.lw_g(V0, kPlayer + kX);
        b.set(V0, R(V0) + R(T4));
        b.sw_g(V0, kPlayer + kX);
        b.lw_g(V1, kPlayer + kZ);
        b.set(V1, R(V1) + R(T6));
        b.sw_g(V1, kPlayer + kZ);
        b.sh_g(V0, kPlayer + kCopyX);
        b.sh_g(V1, kPlayer + kCopyZ);
        b.lw_g(V0, kPlayer + kY);
        b.set(V0, R(V0) + R(T5));
        b.sw_g(V0, kPlayer + kY);
        b.sh_g(V0, kPlayer + kCopyY);
        extents_args(b, 500, 500);
        PSX_CYC_ESTIMATE(30);
    }
    PSX_CALL(cpu, kFnQuadExtents, 0x8003EF3C);

    PSX_BH_BLOCK(cpu, 0x8003EF3C, 25);
    {
        Blk b(cpu, 0x8003EF3C);
        b.sh_g(ZR, kPlayer + kQuad);
        b.sh_g(ZR, kPlayer + kQuad + 4u);
        b.sb_g(ZR, kPlayer + kHitByte);
        b.set(V0, 1);
        b.sw_g(V0, kPlayer + kMain);
        b.lw_g(V0, kPlayer + kY);
        b.sh_g(V0, kPlayer + kGround);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) | 0x40u);
        b.sh_g(V0, kControl);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & ~kBit22);
        b.sw_g(V0, kFlagWord1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x8003EFA0);

    PSX_BH_BLOCK(cpu, 0x8003EFA0, 5);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
