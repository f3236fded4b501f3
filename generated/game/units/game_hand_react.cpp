// The player-handler unit "game_hand", fragment "react": the three hit
// reactions (one animation with a sound at its start, then main state 1)
// and the push sequence (three animations; the middle one moves the player
// 50 units a frame in the first part of each cycle while the push flag of
// GameFlagWords stays set). A reaction kind of 0 plays animation 255.
#include "game_hand_frame.h"
#include "game_hand_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kContact = 0x800BAD58u;

// Step 0 of a reaction: +135 = 1 and the animation's counters, then group
// 3's sound entry. anim < 0 takes +138 - 1.
inline void reaction_start(Blk& b, int anim, u32 speed, u32 entry) {
    CPUState* cpu = b.cpu;
    b.set(V0, 1);
    b.sb_g(V0, kPlayer + kStep);
    b.sb_g(ZR, kPlayer + kFrame);
    b.sb_g(ZR, kPlayer + kHold);
    b.set(V0, 3);
    b.sb_g(V0, kPlayer + kBlend);
    b.set(V0, speed);
    b.sh_g(V0, kPlayer + kSpeed);
    if (anim < 0) {
        b.lbu_g(V0, kPlayer + kHitByte);
        b.set(V0, R(V0) - 1u);
    } else {
        b.set(V0, static_cast<u32>(anim));
    }
    b.sb_g(V0, kPlayer + kAnim);
    b.set(A0, 3);
    b.set(A1, entry);
    b.set(A2, 0);
    b.set(A3, kPlayerPos);
}

inline void step_args(Blk& b, u32 pose) {
    b.lw_g(A1, kPlayer + pose);
    b.lw_g(A2, kPlayer + pose + 4u);
    b.set(A3, 1024);
}

// The word 1 at +132 (main state 1, +133..+135 cleared).
inline void main_state_1(Blk& b) {
    b.set(V0, 1);
    b.sw_g(V0, kPlayer + kMain);
}

}  // namespace

// Reactions share one shape: entry and step test, the start with its sound,
// the one-instruction return block (a0 = 0) falling into the animation step,
// the end test, the finish and the epilogue.
// Reaction with the own set, animation 1, speed 0, sound 0.
void func_8003E32C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E32C);

    PSX_BH_BLOCK(cpu, 0x8003E32C, 7);
    {
        Blk b(cpu, 0x8003E32C);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x8003E3A8, 0x8003E348)

    PSX_BH_BLOCK(cpu, 0x8003E348, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E3DC, 0x8003E350)

    PSX_BH_BLOCK(cpu, 0x8003E350, 21);
    {
        Blk b(cpu, 0x8003E350);
        reaction_start(b, 1, 0, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8003E3A4);

    PSX_BH_BLOCK(cpu, 0x8003E3A4, 1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E3A8);

    PSX_BH_BLOCK(cpu, 0x8003E3A8, 6);
    {
        Blk b(cpu, 0x8003E3A8);
        step_args(b, kOwnPose);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E3C0);

    PSX_BH_BLOCK(cpu, 0x8003E3C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E3DC, 0x8003E3C8)

    PSX_BH_BLOCK(cpu, 0x8003E3C8, 5);
    {
        Blk b(cpu, 0x8003E3C8);
        main_state_1(b);
        b.sb_g(ZR, kPlayer + kHitByte);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8003E3DC);

    PSX_BH_BLOCK(cpu, 0x8003E3DC, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reaction with the reaction set, animation +138 - 1, speed 250, sound 0.
void func_8003E3E8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E3E8);

    PSX_BH_BLOCK(cpu, 0x8003E3E8, 7);
    {
        Blk b(cpu, 0x8003E3E8);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x8003E474, 0x8003E404)

    PSX_BH_BLOCK(cpu, 0x8003E404, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E4A8, 0x8003E40C)

    PSX_BH_BLOCK(cpu, 0x8003E40C, 25);
    {
        Blk b(cpu, 0x8003E40C);
        reaction_start(b, -1, 250, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8003E470);

    PSX_BH_BLOCK(cpu, 0x8003E470, 1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E474);

    PSX_BH_BLOCK(cpu, 0x8003E474, 6);
    {
        Blk b(cpu, 0x8003E474);
        step_args(b, kReactPose);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E48C);

    PSX_BH_BLOCK(cpu, 0x8003E48C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E4A8, 0x8003E494)

    PSX_BH_BLOCK(cpu, 0x8003E494, 5);
    {
        Blk b(cpu, 0x8003E494);
        main_state_1(b);
        b.sb_g(ZR, kPlayer + kHitByte);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8003E4A8);

    PSX_BH_BLOCK(cpu, 0x8003E4A8, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reaction with the reaction set, animation +138 - 1, speed 0, sound 3.
void func_8003E4B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E4B4);

    PSX_BH_BLOCK(cpu, 0x8003E4B4, 7);
    {
        Blk b(cpu, 0x8003E4B4);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16u);
        b.lbu_g(V0, kPlayer + kStep);
        b.set(V1, 1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    R(A0) = 0;
    PSX_BRANCH_END(cpu, 0x8003E53C, 0x8003E4D0)

    PSX_BH_BLOCK(cpu, 0x8003E4D0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E570, 0x8003E4D8)

    PSX_BH_BLOCK(cpu, 0x8003E4D8, 24);
    {
        Blk b(cpu, 0x8003E4D8);
        reaction_start(b, -1, 0, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSound, 0x8003E538);

    PSX_BH_BLOCK(cpu, 0x8003E538, 1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003E53C);

    PSX_BH_BLOCK(cpu, 0x8003E53C, 6);
    {
        Blk b(cpu, 0x8003E53C);
        step_args(b, kReactPose);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E554);

    PSX_BH_BLOCK(cpu, 0x8003E554, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E570, 0x8003E55C)

    PSX_BH_BLOCK(cpu, 0x8003E55C, 5);
    {
        Blk b(cpu, 0x8003E55C);
        main_state_1(b);
        b.sb_g(ZR, kPlayer + kHitByte);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8003E570);

    PSX_BH_BLOCK(cpu, 0x8003E570, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}


// Push sequence: animations 48, 49 (looping, with the forward move and the
// contact sound) and 50; s0 holds 1 for the whole call.
void func_8003E57C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003E57C);

    PSX_BH_BLOCK(cpu, 0x8003E57C, 7);
    {
        Blk b(cpu, 0x8003E57C);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16u);
        b.save(RA, 20u);
        b.set(S0, 1);
        b.lbu_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(S0))
    PSX_BRANCH_END(cpu, 0x8003E5D0, 0x8003E598)

    PSX_BH_BLOCK(cpu, 0x8003E598, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E644, 0x8003E5A0)

    // Step 0: animation 48, then step 1 in the same call.
    PSX_BH_BLOCK(cpu, 0x8003E5A0, 12);
    {
        Blk b(cpu, 0x8003E5A0);
        b.set(V0, 48);
        b.sb_g(V0, kPlayer + kAnim);
        b.sb_g(S0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8003E5D0);

    PSX_BH_BLOCK(cpu, 0x8003E5D0, 19);
    {
        Blk b(cpu, 0x8003E5D0);
        b.set(A0, 0);
        step_args(b, kActPose);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E61C);

    PSX_BH_BLOCK(cpu, 0x8003E61C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E788, 0x8003E624)

    // Animation 48 ended: step 2, animation 49 (the frame is already 0).
    PSX_BH_BLOCK(cpu, 0x8003E624, 8);
    {
        Blk b(cpu, 0x8003E624);
        b.set(V0, 2);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        b.lbu_g(V0, kPlayer + kAnim);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kPlayer + kAnim);
    }
    PSX_GOTO(cpu, 0x8003E788);

    PSX_BH_BLOCK(cpu, 0x8003E644, 3);
    R(V1) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003E664, 0x8003E650)

    PSX_BH_BLOCK(cpu, 0x8003E650, 3);
    R(V1) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003E788, 0x8003E65C)

    PSX_BH_BLOCK(cpu, 0x8003E65C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003E750);

    // Step 2: the step of animation 49 (result ignored).
    PSX_BH_BLOCK(cpu, 0x8003E664, 7);
    {
        Blk b(cpu, 0x8003E664);
        b.set(A0, 0);
        step_args(b, kActPose);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E680);

    PSX_BH_BLOCK(cpu, 0x8003E680, 4);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    R(V0) = R(V0) < 16u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E6A8, 0x8003E690)

    PSX_BH_BLOCK(cpu, 0x8003E690, 6);
    R(V0) = 50;
    R(AT) = hi_of(kPlayer + kSpeed);
    psx_bh_sh(cpu, 0x8003E698, kPlayer + kSpeed, V0, AT);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnForward, 0x8003E6A8);

    PSX_BH_BLOCK(cpu, 0x8003E6A8, 4);
    R(AT) = hi_of(kFlagWord0);
    psx_bh_lw(cpu, kFlagWord0, V0, AT);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003E6E8, 0x8003E6B8)

    // The push flag dropped: step 3, animation 50.
    PSX_BH_BLOCK(cpu, 0x8003E6B8, 12);
    {
        Blk b(cpu, 0x8003E6B8);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.set(V0, 3);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(V0, kPlayer + kBlend);
        b.sh_g(ZR, kPlayer + kSpeed);
        b.lbu_g(V0, kPlayer + kAnim);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kPlayer + kAnim);
    }
    PSX_RUN_ON(cpu, 0x8003E6E8);

    PSX_BH_BLOCK(cpu, 0x8003E6E8, 3);
    R(AT) = hi_of(kPlayer + kFrame);
    psx_bh_lbu(cpu, kPlayer + kFrame, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(S0))
    PSX_BRANCH_END(cpu, 0x8003E788, 0x8003E6F4)

    // Frame 1: the contact sound, 23 for a record whose byte +1 has 0x40.
    PSX_BH_BLOCK(cpu, 0x8003E6F4, 21);
    {
        Blk b(cpu, 0x8003E6F4);
        b.lw_g(V0, kContact);
        b.lbu(V0, R(V0) + 1u, V0);
        b.set(V0, (R(V0) >> 6) & 1u);
        b.set(A1, 22u + R(V0));
        b.set(A0, 2);
        b.set(A2, 0);
        b.set(A3, kPlayerPos);
        PSX_CYC_ESTIMATE(15);
    }
    PSX_CALL(cpu, kFnSound, 0x8003E748);

    PSX_BH_BLOCK(cpu, 0x8003E748, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003E788);

    // Step 3: animation 50 to its end, then main state 1 and control bit 0x40.
    PSX_BH_BLOCK(cpu, 0x8003E750, 6);
    {
        Blk b(cpu, 0x8003E750);
        b.set(A0, 0);
        step_args(b, kActPose);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8003E768);

    PSX_BH_BLOCK(cpu, 0x8003E768, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003E788, 0x8003E770)

    PSX_BH_BLOCK(cpu, 0x8003E770, 6);
    {
        Blk b(cpu, 0x8003E770);
        main_state_1(b);
        b.lhu_g(V0, kControl);
        b.set(V0, R(V0) | 0x40u);
        b.sh_g(V0, kControl);
    }
    PSX_RUN_ON(cpu, 0x8003E788);

    PSX_BH_BLOCK(cpu, 0x8003E788, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
