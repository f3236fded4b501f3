// The player-handler unit "game_weap", fragment "actions": the player's idle
// loop and model reload handler and its action animation handler, each an
// owner that opens the frame and jumps through the game's table to the
// step's entry in its shared body.
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kIdleSteps = 0x80010624u, kActionSteps = 0x80010644u, kActionTable = 0x80091354u;
constexpr u32 kFnModelLoad = 0x80023E8Cu, kFnFlagSet = 0x80048F00u;
constexpr u32 kCompletion = 0x800C3008u;
constexpr u32 kLoadBuffer = 0x800EA800u, kPacketArea = 0x800F2200u;
constexpr u32 kHalfRate = 196u, kTurn = 222u, kFlagNo = 219u;
constexpr u32 kSecondPose = 364u, kSecondAnims = 368u;
constexpr u32 kAnimFrame = 24u;

// The keyframe step's arguments for the player's set at (pose, anims).
inline void keyframe_args(Blk& b, bool rev_from_flags, u32 pose, u32 anims, u32 blend_step) {
    if (rev_from_flags) {
        b.lhu_g(A0, kPlayer + kFlags224);
        b.set(A0, b.r(A0) & 1u);
    } else {
        b.set(A0, 0u);
    }
    b.lw_g(A1, kPlayer + pose);
    b.lw_g(A2, kPlayer + anims);
    b.set(A3, blend_step);
}
inline void close_frame(Blk& b) { b.restore(RA, 16); }

}  // namespace

// Idle loop and model reload: the step's entry through the game's table;
// steps 7 and above return at once.
void func_80043218(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80043218);

    PSX_BH_BLOCK(cpu, 0x80043218, 13);
    {
        Blk b(cpu, 0x80043218u);
        b.set(SP, R(SP) - kAnimFrame);
        b.save(RA, 16);
        b.lbu_g(V1, kPlayer + kStep);
        b.set(V0, R(V1) < 7u ? 1u : 0u);
        if (R(V0) != 0u) {
            b.set(V1, R(V1) << 2);
            b.set(AT, hi_of(kIdleSteps) + R(V1));
            b.lw(V0, kIdleSteps + R(V1), AT);
            PSX_CYC_ESTIMATE(3);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        close_frame(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

namespace {

// A reload step's model load: the variant +2 as part 14 from the load
// buffer, its packets in the packet area.
inline void model_load_args(Blk& b) {
    b.lbu_g(A0, kPlayer + kWeapon);
    b.set(A1, 14u);
    b.set(A2, kLoadBuffer);
    b.set(A3, kPacketArea);
}

}  // namespace

void psx_alias_body_80043218(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80043218, entry);

    // Start: animation 0 of the own set from frame 0, blend count 3.
    PSX_BH_BLOCK(cpu, 0x8004324C, 12);
    {
        Blk b(cpu, 0x8004324C);
        b.set(V0, 1u);
        b.sb_g(V0, kPlayer + kStep);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.sb_g(ZR, kPlayer + kAnim);
        b.set(V0, 3u);
        b.sb_g(V0, kPlayer + kBlend);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x8004327C);

    // Loop step.
    PSX_BH_BLOCK(cpu, 0x8004327C, 6);
    {
        Blk b(cpu, 0x8004327C);
        keyframe_args(b, true, kOwnPose, kOwnAnims, 0x400u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043294);

    PSX_BH_BLOCK(cpu, 0x80043294, 3);
    {
        Blk b(cpu, 0x80043294);
        close_frame(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    // Reloads: the model load, step 6, one keyframe step of the set.
    PSX_BH_BLOCK(cpu, 0x800432A0, 8);
    { Blk b(cpu, 0x800432A0); model_load_args(b); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnModelLoad, 0x800432C0);
    PSX_BH_BLOCK(cpu, 0x800432C0, 7);
    {
        Blk b(cpu, 0x800432C0);
        b.set(V0, 6u);
        b.sb_g(V0, kPlayer + kStep);
        keyframe_args(b, false, kOwnPose, kOwnAnims, 0x400u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043390);

    PSX_BH_BLOCK(cpu, 0x800432DC, 8);
    { Blk b(cpu, 0x800432DC); model_load_args(b); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnModelLoad, 0x800432FC);
    PSX_BH_BLOCK(cpu, 0x800432FC, 7);
    {
        Blk b(cpu, 0x800432FC);
        b.set(V0, 6u);
        b.sb_g(V0, kPlayer + kStep);
        keyframe_args(b, false, kWeapPose, kWeapAnims, 0x400u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043390);

    PSX_BH_BLOCK(cpu, 0x80043318, 8);
    { Blk b(cpu, 0x80043318); model_load_args(b); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnModelLoad, 0x80043338);
    PSX_BH_BLOCK(cpu, 0x80043338, 7);
    {
        Blk b(cpu, 0x80043338);
        b.set(V0, 6u);
        b.sb_g(V0, kPlayer + kStep);
        keyframe_args(b, false, kActPose, kActAnims, 0x400u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043390);

    PSX_BH_BLOCK(cpu, 0x80043354, 8);
    { Blk b(cpu, 0x80043354); model_load_args(b); PSX_CYC_ESTIMATE(0); }
    PSX_CALL(cpu, kFnModelLoad, 0x80043374);
    PSX_BH_BLOCK(cpu, 0x80043374, 7);
    {
        Blk b(cpu, 0x80043374);
        b.set(V0, 6u);
        b.sb_g(V0, kPlayer + kStep);
        keyframe_args(b, false, kReactPose, kReactAnims, 0x400u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043390);

    PSX_BH_BLOCK(cpu, 0x80043390, 3);
    {
        Blk b(cpu, 0x80043390);
        close_frame(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    // Rest: the pose stays.
    PSX_BH_BLOCK(cpu, 0x800433A0, 4);
    {
        Blk b(cpu, 0x800433A0);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Action animation: the step's entry through the game's table; steps 6
// and above return at once.
void func_800433B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800433B0);

    PSX_BH_BLOCK(cpu, 0x800433B0, 13);
    {
        Blk b(cpu, 0x800433B0u);
        b.set(SP, R(SP) - kAnimFrame);
        b.save(RA, 16);
        b.lbu_g(V1, kPlayer + kStep);
        b.set(V0, R(V1) < 6u ? 1u : 0u);
        if (R(V0) != 0u) {
            b.set(V1, R(V1) << 2);
            b.set(AT, hi_of(kActionSteps) + R(V1));
            b.lw(V0, kActionSteps + R(V1), AT);
            PSX_CYC_ESTIMATE(3);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        close_frame(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The action's steps: start, four play steps (own, variant, room and
// second sets) and the completion, sharing one exit.
void psx_alias_body_800433B0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800433B0, entry);

    // Start: frame, hold and speed 0, the blend count (0 with the no-blend
    // flag, else 7), then the action number translated.
    PSX_BH_BLOCK(cpu, 0x800433E4, 18);
    {
        Blk b(cpu, 0x800433E4);
        b.sb_g(ZR, kPlayer + kFrame);
        b.sb_g(ZR, kPlayer + kHold);
        b.sh_g(ZR, kPlayer + kSpeed);
        b.lhu_g(V0, kPlayer + kFlags224);
        b.set(V0, (R(V0) & 0x20u) ? 0u : 7u);
        b.sb_g(V0, kPlayer + kBlend);
        b.lbu_g(V1, kPlayer + kAnim);
        b.set(V0, R(V1) < 62u ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043444, 0x8004342C)

    PSX_BH_BLOCK(cpu, 0x8004342C, 6);
    {
        Blk b(cpu, 0x8004342C);
        b.set(V0, 4u);
        b.sb_g(V0, kPlayer + kStep);
        b.set(V1, R(V1) - 62u);
        b.sb_g(V1, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043490);

    PSX_BH_BLOCK(cpu, 0x80043444, 3);
    R(V0) = R(V1) < 16u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043460, 0x80043450)

    PSX_BH_BLOCK(cpu, 0x80043450, 4);
    {
        Blk b(cpu, 0x80043450);
        b.set(V0, 3u);
        b.sb_g(V0, kPlayer + kStep);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80043490);

    PSX_BH_BLOCK(cpu, 0x80043460, 12);
    {
        Blk b(cpu, 0x80043460);
        b.set(V1, R(V1) << 1);
        b.set(AT, hi_of(kActionTable) + R(V1));
        b.lbu(V0, kActionTable + R(V1), AT);
        b.set(V0, R(V0) + 1u);
        b.sb_g(V0, kPlayer + kStep);
        b.set(AT, hi_of(kActionTable) + R(V1));
        b.lbu(V0, kActionTable + 1u + R(V1), AT);
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80043490);

    PSX_BH_BLOCK(cpu, 0x80043490, 6);
    {
        Blk b(cpu, 0x80043490);
        b.set(V0, 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80043704);

    // Play step with the own set: at half rate every second call.
    PSX_BH_BLOCK(cpu, 0x800434B4, 3);
    {
        Blk b(cpu, 0x800434B4);
        b.lhu_g(V0, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0u)
    PSX_BRANCH_END(cpu, 0x800434DC, 0x800434C0)

    PSX_BH_BLOCK(cpu, 0x800434C0, 5);
    {
        Blk b(cpu, 0x800434C0);
        b.lhu_g(V1, kPlayer + kHalfRate);
        b.set(V0, R(V1) - 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x800434DC, 0x800434D4)

    PSX_BH_BLOCK(cpu, 0x800434D4, 2);
    {
        Blk b(cpu, 0x800434D4);
        b.set(V0, 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    PSX_BH_BLOCK(cpu, 0x800434DC, 6);
    {
        Blk b(cpu, 0x800434DC);
        keyframe_args(b, true, kOwnPose, kOwnAnims, 0x200u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800434F4);

    PSX_BH_BLOCK(cpu, 0x800434F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043704, 0x800434FC)

    // The animation's end: step 5 and the turn.
    PSX_BH_BLOCK(cpu, 0x800434FC, 4);
    {
        Blk b(cpu, 0x800434FC);
        b.set(V0, 5u);
        b.sb_g(V0, kPlayer + kStep);
        b.lhu_g(V0, kPlayer + kFacing);
        b.lhu_g(V1, kPlayer + kTurn);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    // Play step with the variant set: at half rate every second call.
    PSX_BH_BLOCK(cpu, 0x8004350C, 3);
    {
        Blk b(cpu, 0x8004350C);
        b.lhu_g(V0, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0u)
    PSX_BRANCH_END(cpu, 0x80043534, 0x80043518)

    PSX_BH_BLOCK(cpu, 0x80043518, 5);
    {
        Blk b(cpu, 0x80043518);
        b.lhu_g(V1, kPlayer + kHalfRate);
        b.set(V0, R(V1) - 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x80043534, 0x8004352C)

    PSX_BH_BLOCK(cpu, 0x8004352C, 2);
    {
        Blk b(cpu, 0x8004352C);
        b.set(V0, 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    PSX_BH_BLOCK(cpu, 0x80043534, 6);
    {
        Blk b(cpu, 0x80043534);
        keyframe_args(b, true, kWeapPose, kWeapAnims, 0x200u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x8004354C);

    PSX_BH_BLOCK(cpu, 0x8004354C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043704, 0x80043554)

    // The animation's end: step 5 and the turn.
    PSX_BH_BLOCK(cpu, 0x80043554, 9);
    {
        Blk b(cpu, 0x80043554);
        b.set(V0, 5u);
        b.sb_g(V0, kPlayer + kStep);
        b.lhu_g(V0, kPlayer + kFacing);
        b.lhu_g(V1, kPlayer + kTurn);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kPlayer + kFacing);
        b.lbu_g(V0, kPlayer + kAnim);
        b.set(V0, R(V0) + 5u);
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    // Play step with the room's set: at half rate every second call.
    PSX_BH_BLOCK(cpu, 0x80043598, 3);
    {
        Blk b(cpu, 0x80043598);
        b.lhu_g(V0, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0u)
    PSX_BRANCH_END(cpu, 0x800435C0, 0x800435A4)

    PSX_BH_BLOCK(cpu, 0x800435A4, 5);
    {
        Blk b(cpu, 0x800435A4);
        b.lhu_g(V1, kPlayer + kHalfRate);
        b.set(V0, R(V1) - 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x800435C0, 0x800435B8)

    PSX_BH_BLOCK(cpu, 0x800435B8, 2);
    {
        Blk b(cpu, 0x800435B8);
        b.set(V0, 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    PSX_BH_BLOCK(cpu, 0x800435C0, 6);
    {
        Blk b(cpu, 0x800435C0);
        keyframe_args(b, true, kActPose, kActAnims, 0x200u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x800435D8);

    PSX_BH_BLOCK(cpu, 0x800435D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043704, 0x800435E0)

    // The animation's end: step 5 and the turn.
    PSX_BH_BLOCK(cpu, 0x800435E0, 4);
    {
        Blk b(cpu, 0x800435E0);
        b.set(V0, 5u);
        b.sb_g(V0, kPlayer + kStep);
        b.lhu_g(V0, kPlayer + kFacing);
        b.lhu_g(V1, kPlayer + kTurn);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    // Play step with the second set: at half rate every second call.
    PSX_BH_BLOCK(cpu, 0x80043624, 3);
    {
        Blk b(cpu, 0x80043624);
        b.lhu_g(V0, kPlayer + kFlags224);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004364C, 0x80043630)

    PSX_BH_BLOCK(cpu, 0x80043630, 5);
    {
        Blk b(cpu, 0x80043630);
        b.lhu_g(V1, kPlayer + kHalfRate);
        b.set(V0, R(V1) - 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8004364C, 0x80043644)

    PSX_BH_BLOCK(cpu, 0x80043644, 2);
    {
        Blk b(cpu, 0x80043644);
        b.set(V0, 1u);
        b.sh_g(V0, kPlayer + kHalfRate);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    PSX_BH_BLOCK(cpu, 0x8004364C, 6);
    {
        Blk b(cpu, 0x8004364C);
        keyframe_args(b, true, kSecondPose, kSecondAnims, 0x200u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnAnimStep, 0x80043664);

    PSX_BH_BLOCK(cpu, 0x80043664, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043704, 0x8004366C)

    // The animation's end: step 5 and the turn.
    PSX_BH_BLOCK(cpu, 0x8004366C, 9);
    {
        Blk b(cpu, 0x8004366C);
        b.set(V0, 5u);
        b.sb_g(V0, kPlayer + kStep);
        b.lhu_g(V0, kPlayer + kFacing);
        b.lhu_g(V1, kPlayer + kTurn);
        b.set(V0, R(V0) + R(V1));
        b.sh_g(V0, kPlayer + kFacing);
        b.lbu_g(V0, kPlayer + kAnim);
        b.set(V0, R(V0) + 62u);
        b.sb_g(V0, kPlayer + kAnim);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043704);

    // Completion: the bit +219 set, the turn cleared, a restart with the
    // repeat flag.
    PSX_BH_BLOCK(cpu, 0x800436D4, 5);
    {
        Blk b(cpu, 0x800436D4);
        b.set(A0, kCompletion);
        b.lbu_g(A1, kPlayer + kFlagNo);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x800436E8);

    PSX_BH_BLOCK(cpu, 0x800436E8, 7);
    {
        Blk b(cpu, 0x800436E8);
        b.sh_g(ZR, kPlayer + kTurn);
        b.lhu_g(V0, kPlayer + kFlags224);
        if (R(V0) & 0x10u) b.sb_g(ZR, kPlayer + kStep);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80043704);

    PSX_BH_BLOCK(cpu, 0x80043704, 3);
    {
        Blk b(cpu, 0x80043704);
        close_frame(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kAnimFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
