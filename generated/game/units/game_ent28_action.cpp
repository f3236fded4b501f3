// Scripted actions of an entity toward the target point its script gave:
// the walk to the point, the run with braking, the backward walk, the
// backing walk, the turn to face the point and the three animation
// actions (play once, reverse play, spin).
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kActionFrame = 24u;
// ActorRecord fields of the scripted actions.
enum : u32 {
    kPosX = 52, kPosZ = 60, kFacing = 116, kAction = 134, kStep = 135, kBlend = 140, kPose = 144,
    kAnimTable = 148, kAnim = 189, kKeyframe = 190, kHold = 191, kTargetX = 198, kTargetZ = 200,
    kDoneFlag = 219, kActionFlags = 220, kTurnStep = 222, kOptions = 224,
};
constexpr u32 kTargetVec = 0x1F8003D0u;
constexpr u32 kWalkAnim = 7u, kBlendCount = 7u;
constexpr u32 kFacingSlack = 362u;
constexpr u32 kWalkSpeedBase = 93u;
constexpr u32 kKeyframeRate = 512u;
constexpr u32 kFootstepA = 8u, kFootstepB = 22u;
constexpr u32 kFootstepBVariant = 0xFFFFFFFCu;  // -4, not read by the sound service
constexpr u32 kArrival = 150u;
constexpr u32 kKeepGoing = 0x80u;
// Services.
constexpr u32 kTurnQuery = 0x8005C6D4u, kTurnToward = 0x8005C760u, kKeyframeStep = 0x8002F7E4u;
constexpr u32 kSpeedByKeyframe = 0x800241C4u, kStepForward = 0x8005DB20u, kSquareRoot = 0x8006BD74u;
constexpr u32 kActorSound = 0x80052588u;
// The run with braking.
constexpr u32 kRunSteps = 7u;
constexpr u32 kRunStepTable = 0x80010168u;
constexpr u32 kRunAnim = 8u, kStopAnim = 0u;
constexpr u32 kRunSpeed = 210u, kBrake = 30u, kBrakeCalls = 4u;
constexpr u32 kRunArrival = 250u;
constexpr u32 kRunSoundGroup = 1u, kRunSoundB = 10u;
constexpr u32 kSpeedField = 194u, kBrakeCounter = 196u;
// The backward walk.
constexpr u32 kBackingAnim = 2u, kBackingSpeed = 29u, kBackingStepA = 7u, kBackingStepB = 27u, kBackingHold = 2u;
constexpr u32 kFaceAnim = 7u, kFaceSlack = 40u;
constexpr u32 kReverseBlend = 3u, kReverseWeight = 1024u, kRestart = 0x10u;
constexpr u32 kBackAnim = 3u, kBackSpeed = 64u, kBackArrival = 100u, kHalfTurn = 2048u, kTurnMask = 4095u;
}  // namespace

#define ACTION_SAVES {{S0, 16}, {RA, 20}}

// The target vector (x, 0, z) at the scratchpad, a0 = its address, a1 =
// the turn step, from the actor in v0.
static inline void store_target(Blk& b) {
    b.lhu(V1, b.r(V0) + kTargetX, V0);
    b.li(A0, kTargetVec);
    b.sw(V1, b.r(A0), A0);
    b.sw(ZR, b.r(A0) + 4u, A0);
    b.lhu(V1, b.r(V0) + kTargetZ, V0);
    b.sw(V1, b.r(A0) + 8u, A0);
    b.lh(A1, b.r(V0) + kTurnStep, V0);
}

// Keyframe step arguments from the actor in v1.
static inline void keyframe_args(Blk& b) {
    b.lhu(A0, b.r(V1) + kOptions, V1);
    b.lw(A1, b.r(V1) + kPose, V1);
    b.set(A0, b.r(A0) & 1u, PSX_RM(A0));
    b.lw(A2, b.r(V1) + kAnimTable, V1);
    b.op(PSX_RM(RA));
    b.set(A3, kKeyframeRate);
}

// Start animation 7 of the actor in v0 and go on at action step `next`.
static inline void start_walk_anim(Blk& b, u32 next) {
    b.sb(ZR, b.r(V0) + kKeyframe, V0);
    b.sb(ZR, b.r(V0) + kHold, V0);
    b.set(V1, kWalkAnim);
    b.sb(V1, b.r(V0) + kAnim, V0);
    b.set(A0, next);
    b.sb(A0, b.r(V0) + kStep, V0);
    b.set(V1, kBlendCount);
    b.sb(V1, b.r(V0) + kBlend, V0);
}

// Scripted walk: turn on the spot until roughly facing the target point,
// then walk to it with footsteps; arrival (distance below 150) sets the
// completion flag and, unless the actor keeps going, ends the action.
void func_800244AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800244AC);
    PSX_BH_BLOCK(cpu, 0x800244AC, 11);
    {
        Blk b(cpu, 0x800244AC);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(A0, 1);
        b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op();
        PSX_BRANCH_END(cpu, 0x80024540, 0x800244D8)
    }

    PSX_BH_BLOCK(cpu, 0x800244D8, 2);
    {
        Blk b(cpu, 0x800244D8);
        b.set(A0, R(V1) < 2u ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(A0) != 0)
            b.op(PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x800244FC, 0x800244E0)
    }

    PSX_BH_BLOCK(cpu, 0x800244E0, 2);
    {
        Blk b(cpu, 0x800244E0);
        b.set(A0, 2);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x800245CC, 0x800244E8)
    }

    PSX_BH_BLOCK(cpu, 0x800244E8, 2);
    {
        Blk b(cpu, 0x800244E8);
        b.set(A0, 3);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024604, 0x800244F0)
    }

    // Steps 4 and above do nothing.
    PSX_BH_BLOCK(cpu, 0x800244F0, 3);
    {
        Blk b(cpu, 0x800244F0);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024730);
    }

    // Step 0: animation 7 for the turn, then step 1 in the same call.
    PSX_BH_BLOCK(cpu, 0x800244FC, 2);
    {
        Blk b(cpu, 0x800244FC);
        b.lw_abs(V0, kCurrentActor);
    }
    PSX_RUN_ON(cpu, 0x80024504);

    PSX_BH_BLOCK(cpu, 0x80024504, 2);
    {
        Blk b(cpu, 0x80024504);
        b.op();
        b.op();
    }
    PSX_RUN_ON(cpu, 0x8002450C);

    PSX_BH_BLOCK(cpu, 0x8002450C, 13);
    {
        Blk b(cpu, 0x8002450C);
        start_walk_anim(b, 1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80024540);

    // Step 1: turn by at most the turn step, animate, and move on to step 2
    // once the facing lies within 362 of the target's direction.
    PSX_BH_BLOCK(cpu, 0x80024540, 16);
    {
        Blk b(cpu, 0x80024540);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        store_target(b);
        b.op(PSX_RM(RA));
    }
    PSX_CALL(cpu, kTurnQuery, 0x80024580);

    PSX_BH_BLOCK(cpu, 0x80024580, 10);
    {
        Blk b(cpu, 0x80024580);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(A0, R(V1) + kFacing, V1);
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.sh(A0, R(V1) + kFacing, V1);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x800245A8);

    PSX_BH_BLOCK(cpu, 0x800245A8, 4);
    {
        Blk b(cpu, 0x800245A8);
        b.li(A0, kTargetVec);
        b.op(PSX_RM(RA));
        b.set(A1, kFacingSlack);
    }
    PSX_CALL(cpu, kTurnQuery, 0x800245B8);

    PSX_BH_BLOCK(cpu, 0x800245B8, 2);
    {
        Blk b(cpu, 0x800245B8);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024730, 0x800245C0)
    }

    PSX_BH_BLOCK(cpu, 0x800245C0, 3);
    {
        Blk b(cpu, 0x800245C0);
        b.lw(V1, R(S0), S0);
        b.set(V0, 2);
        b.sb(V0, R(V1) + kStep, V1);
        PSX_GOTO(cpu, 0x80024730);
    }

    // Step 2: animation 7 for the walk, then step 3 in the same call.
    PSX_BH_BLOCK(cpu, 0x800245CC, 14);
    {
        Blk b(cpu, 0x800245CC);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_walk_anim(b, 3);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80024604);

    // Step 3: footsteps at keyframes 8 and 22 (before this call's step).
    PSX_BH_BLOCK(cpu, 0x80024604, 7);
    {
        Blk b(cpu, 0x80024604);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kFootstepA);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024628, 0x80024620)
    }

    PSX_BH_BLOCK(cpu, 0x80024620, 2);
    {
        Blk b(cpu, 0x80024620);
        b.set(A0, 0);
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kActorSound, 0x80024628);

    PSX_BH_BLOCK(cpu, 0x80024628, 6);
    {
        Blk b(cpu, 0x80024628);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kFootstepB);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x8002464C, 0x80024640)
    }

    PSX_BH_BLOCK(cpu, 0x80024640, 3);
    {
        Blk b(cpu, 0x80024640);
        b.set(A1, kFootstepBVariant);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kActorSound, 0x8002464C);

    PSX_BH_BLOCK(cpu, 0x8002464C, 2);
    {
        Blk b(cpu, 0x8002464C);
        b.op(PSX_RM(RA));
        b.set(A0, kWalkSpeedBase);
    }
    PSX_CALL(cpu, kSpeedByKeyframe, 0x80024654);

    PSX_BH_BLOCK(cpu, 0x80024654, 14);
    {
        Blk b(cpu, 0x80024654);
        b.lw(V0, R(S0), S0);
        b.op();
        store_target(b);
        b.op(PSX_RM(RA));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kTurnToward, 0x8002468C);

    PSX_BH_BLOCK(cpu, 0x8002468C, 7);
    {
        Blk b(cpu, 0x8002468C);
        b.lw(V1, R(S0), S0);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x800246A8);

    PSX_BH_BLOCK(cpu, 0x800246A8, 2);
    {
        Blk b(cpu, 0x800246A8);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kStepForward, 0x800246B0);

    // Distance to the target, products and sum modulo 2^32.
    PSX_BH_BLOCK(cpu, 0x800246B0, 16);
    {
        Blk b(cpu, 0x800246B0);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lw(V0, R(V1) + kPosX, V1);
        b.lhu(A0, R(V1) + kTargetX, V1);
        b.lw(A1, R(V1) + kPosZ, V1);
        b.lhu(A2, R(V1) + kTargetZ, V1);
        b.set(V0, R(V0) - R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        b.mult(V0, V0);
        b.mflo(A0);
        b.mult(A1, A1);
        b.mflo(V0);
        b.op(PSX_RM(RA));
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
    }
    PSX_CALL(cpu, kSquareRoot, 0x800246F0);

    PSX_BH_BLOCK(cpu, 0x800246F0, 3);
    {
        Blk b(cpu, 0x800246F0);
        b.set(V0, static_cast<i32>(R(V0)) < static_cast<i32>(kArrival) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024730, 0x800246FC)
    }

    // Arrival: the completion flag (numbers of 64 and more land past the
    // two words, as the game has it).
    PSX_BH_BLOCK(cpu, 0x800246FC, 5);
    {
        Blk b(cpu, 0x800246FC);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80024710);

    PSX_BH_BLOCK(cpu, 0x80024710, 7);
    {
        Blk b(cpu, 0x80024710);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(V0, R(V1) + kActionFlags, V1);
        b.op();
        b.set(V0, R(V0) & kKeepGoing, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024730, 0x8002472C)
    }

    PSX_BH_BLOCK(cpu, 0x8002472C, 1);
    {
        Blk b(cpu, 0x8002472C);
        b.sh(ZR, R(V1) + kAction, V1);
    }
    PSX_RUN_ON(cpu, 0x80024730);

    PSX_BH_BLOCK(cpu, 0x80024730, 5);
    {
        Blk b(cpu, 0x80024730);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Animation `anim` of the actor in v0 from its first keyframe, action step `next`.
static inline void start_anim(Blk& b, u32 anim, u32 next) {
    b.sb(ZR, b.r(V0) + kKeyframe, V0);
    b.sb(ZR, b.r(V0) + kHold, V0);
    b.set(V1, anim);
    b.sb(V1, b.r(V0) + kAnim, V0);
    b.set(A0, next);
    b.sb(A0, b.r(V0) + kStep, V0);
    b.set(V1, kBlendCount);
    b.sb(V1, b.r(V0) + kBlend, V0);
}

// Scripted run with braking: the step byte selects the step's code through
// the game's step table (the jump goes out through the dispatcher to the
// step's entry in the shared body).
void func_80024744(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024744);
    PSX_BH_BLOCK(cpu, 0x80024744, 10);
    {
        Blk b(cpu, 0x80024744);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(AT, R(V1) < kRunSteps ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op(PSX_RM(AT));
        PSX_BRANCH_END(cpu, 0x80024AB8, 0x8002476C)
    }

    PSX_BH_BLOCK(cpu, 0x8002476C, 6);
    {
        Blk b(cpu, 0x8002476C);
        b.set(V1, R(V1) << 2, PSX_RM(V1));
        b.set(AT, hi(kRunStepTable) + R(V1), PSX_RM(V1));
        b.lw(V1, R(AT) + (kRunStepTable - hi(kRunStepTable)), AT);
        b.op();
        b.op(PSX_RM(V1));
        PSX_JUMP_REG_BEGIN(R(V1))
            b.op();
        PSX_JUMP_REG_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x80024AB8, 5);
    {
        Blk b(cpu, 0x80024AB8);
        b.pop(ACTION_SAVES);
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

void psx_alias_body_80024744(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80024744, entry);

    // Step 0: animation 8 for the turn, then step 1.
    PSX_BH_BLOCK(cpu, 0x80024784, 17);
    {
        Blk b(cpu, 0x80024784);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_anim(b, kRunAnim, 1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x800247C8);

    // Step 1: turn on the spot.
    PSX_BH_BLOCK(cpu, 0x800247C8, 16);
    {
        Blk b(cpu, 0x800247C8);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        store_target(b);
        b.op(PSX_RM(RA));
    }
    PSX_CALL(cpu, kTurnQuery, 0x80024808);

    PSX_BH_BLOCK(cpu, 0x80024808, 10);
    {
        Blk b(cpu, 0x80024808);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(A0, R(V1) + kFacing, V1);
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.sh(A0, R(V1) + kFacing, V1);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80024830);

    PSX_BH_BLOCK(cpu, 0x80024830, 4);
    {
        Blk b(cpu, 0x80024830);
        b.li(A0, kTargetVec);
        b.op(PSX_RM(RA));
        b.set(A1, kFacingSlack);
    }
    PSX_CALL(cpu, kTurnQuery, 0x80024840);

    PSX_BH_BLOCK(cpu, 0x80024840, 2);
    {
        Blk b(cpu, 0x80024840);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024AB8, 0x80024848)
    }

    PSX_BH_BLOCK(cpu, 0x80024848, 3);
    {
        Blk b(cpu, 0x80024848);
        b.lw(V1, R(S0), S0);
        b.set(V0, 2);
        b.sb(V0, R(V1) + kStep, V1);
        PSX_GOTO(cpu, 0x80024AB8);
    }

    // Step 2: speed 210 and animation 8 for the run, then step 3.
    PSX_BH_BLOCK(cpu, 0x80024854, 18);
    {
        Blk b(cpu, 0x80024854);
        b.lw_abs(V0, kCurrentActor);
        b.set(V1, kRunSpeed);
        b.sh(V1, R(V0) + kSpeedField, V0);
        start_anim(b, kRunAnim, 3);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8002489C);

    // Step 3: run, with step sounds at keyframes 0 and 10.
    PSX_BH_BLOCK(cpu, 0x8002489C, 8);
    {
        Blk b(cpu, 0x8002489C);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kRunSoundGroup);
        b.op();
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op(PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x800248C4, 0x800248BC)
    }

    PSX_BH_BLOCK(cpu, 0x800248BC, 2);
    {
        Blk b(cpu, 0x800248BC);
        b.op(PSX_RM(RA));
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kActorSound, 0x800248C4);

    PSX_BH_BLOCK(cpu, 0x800248C4, 6);
    {
        Blk b(cpu, 0x800248C4);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kRunSoundB);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800248E8, 0x800248DC)
    }

    PSX_BH_BLOCK(cpu, 0x800248DC, 3);
    {
        Blk b(cpu, 0x800248DC);
        b.set(A1, kFootstepBVariant);
        b.op(PSX_RM(RA));
        b.set(A0, kRunSoundGroup);
    }
    PSX_CALL(cpu, kActorSound, 0x800248E8);

    PSX_BH_BLOCK(cpu, 0x800248E8, 14);
    {
        Blk b(cpu, 0x800248E8);
        b.lw(V0, R(S0), S0);
        b.op();
        store_target(b);
        b.op(PSX_RM(RA));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kTurnToward, 0x80024920);

    PSX_BH_BLOCK(cpu, 0x80024920, 7);
    {
        Blk b(cpu, 0x80024920);
        b.lw(V1, R(S0), S0);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x8002493C);

    PSX_BH_BLOCK(cpu, 0x8002493C, 2);
    {
        Blk b(cpu, 0x8002493C);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kStepForward, 0x80024944);

    PSX_BH_BLOCK(cpu, 0x80024944, 16);
    {
        Blk b(cpu, 0x80024944);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lw(V0, R(V1) + kPosX, V1);
        b.lhu(A0, R(V1) + kTargetX, V1);
        b.lw(A1, R(V1) + kPosZ, V1);
        b.lhu(A2, R(V1) + kTargetZ, V1);
        b.set(V0, R(V0) - R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        b.mult(V0, V0);
        b.mflo(A0);
        b.mult(A1, A1);
        b.mflo(V0);
        b.op(PSX_RM(RA));
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
    }
    PSX_CALL(cpu, kSquareRoot, 0x80024984);

    PSX_BH_BLOCK(cpu, 0x80024984, 3);
    {
        Blk b(cpu, 0x80024984);
        b.set(V0, static_cast<i32>(R(V0)) < static_cast<i32>(kRunArrival) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024AB8, 0x80024990)
    }

    // Within 250: braking next, unless the actor keeps going.
    PSX_BH_BLOCK(cpu, 0x80024990, 10);
    {
        Blk b(cpu, 0x80024990);
        b.lw(V1, R(S0), S0);
        b.set(V0, 4);
        b.sb(V0, R(V1) + kStep, V1);
        b.lbu(V0, R(V1) + kActionFlags, V1);
        b.op();
        b.set(V0, R(V0) & kKeepGoing, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024AB8, 0x800249B8)
    }

    PSX_BH_BLOCK(cpu, 0x800249B8, 6);
    {
        Blk b(cpu, 0x800249B8);
        b.set(V0, 3);
        b.sb(V0, R(V1) + kStep, V1);
        b.lbu(A1, R(V1) + kDoneFlag, V1);
        b.set(A0, hi(kRoomFlagBits));
        b.op();
        PSX_GOTO(cpu, 0x80024AB0);
    }

    // Step 4: animation 0 and a cleared braking counter, then step 5.
    PSX_BH_BLOCK(cpu, 0x800249D0, 20);
    {
        Blk b(cpu, 0x800249D0);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_anim(b, kStopAnim, 5);
        b.sh(ZR, R(V0) + kBrakeCounter, V0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80024A20);

    // Step 5: brake, 30 slower on each of four calls.
    PSX_BH_BLOCK(cpu, 0x80024A20, 9);
    {
        Blk b(cpu, 0x80024A20);
        b.li(S0, kCurrentActor);
        b.lw(V1, R(S0), S0);
        b.op();
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80024A44);

    PSX_BH_BLOCK(cpu, 0x80024A44, 11);
    {
        Blk b(cpu, 0x80024A44);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(V0, R(V1) + kBrakeCounter, V1);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.sh(V0, R(V1) + kBrakeCounter, V1);
        b.set(V0, psx_sext16(R(V0)), PSX_RM(V0));
        b.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(kBrakeCalls) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(AT) != 0)
            b.op(PSX_RM(AT));
            b.set(V0, 6);
        PSX_BRANCH_END(cpu, 0x80024A74, 0x80024A70)
    }

    PSX_BH_BLOCK(cpu, 0x80024A70, 1);
    {
        Blk b(cpu, 0x80024A70);
        b.sb(V0, R(V1) + kStep, V1);
    }
    PSX_RUN_ON(cpu, 0x80024A74);

    PSX_BH_BLOCK(cpu, 0x80024A74, 7);
    {
        Blk b(cpu, 0x80024A74);
        b.lhu(V0, R(V1) + kSpeedField, V1);
        b.op();
        b.set(V0, R(V0) - kBrake, PSX_RM(V0));
        b.sh(V0, R(V1) + kSpeedField, V1);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kStepForward, 0x80024A90);

    PSX_BH_BLOCK(cpu, 0x80024A90, 2);
    {
        Blk b(cpu, 0x80024A90);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024AB8);
    }

    // Step 6: the action ends, then its completion flag.
    PSX_BH_BLOCK(cpu, 0x80024A98, 6);
    {
        Blk b(cpu, 0x80024A98);
        b.lw_abs(V1, kCurrentActor);
        b.op();
        b.lbu(A1, R(V1) + kDoneFlag, V1);
        b.sh(ZR, R(V1) + kAction, V1);
        b.set(A0, hi(kRoomFlagBits));
    }
    PSX_RUN_ON(cpu, 0x80024AB0);

    PSX_BH_BLOCK(cpu, 0x80024AB0, 2);
    {
        Blk b(cpu, 0x80024AB0);
        b.op(PSX_RM(RA));
        b.set(A0, kRoomFlagBits, PSX_RM(A0));
    }
    PSX_CALL(cpu, kFlagSet, 0x80024AB8);

    PSX_BH_BLOCK(cpu, 0x80024AB8, 5);
    {
        Blk b(cpu, 0x80024AB8);
        b.pop(ACTION_SAVES);
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_ALIAS_END();
}

// Scripted backward walk: the back turned to the target point, turning
// while walking at speed 64; arrival below 100 sets the completion flag
// and, unless the actor keeps going, ends the action.
void func_80024ACC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024ACC);
    PSX_BH_BLOCK(cpu, 0x80024ACC, 11);
    {
        Blk b(cpu, 0x80024ACC);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.op();
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024B0C, 0x80024AF8)
    }

    PSX_BH_BLOCK(cpu, 0x80024AF8, 3);
    {
        Blk b(cpu, 0x80024AF8);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024B40, 0x80024B04)
    }

    // Steps 2 and above do nothing.
    PSX_BH_BLOCK(cpu, 0x80024B04, 2);
    {
        Blk b(cpu, 0x80024B04);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024CA4);
    }

    // Step 0: animation 3, then step 1.
    PSX_BH_BLOCK(cpu, 0x80024B0C, 13);
    {
        Blk b(cpu, 0x80024B0C);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_anim(b, kBackAnim, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80024B40);

    // Step 1: the step sound at keyframes 8 and 22.
    PSX_BH_BLOCK(cpu, 0x80024B40, 7);
    {
        Blk b(cpu, 0x80024B40);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kFootstepA);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024B64, 0x80024B5C)
    }

    PSX_BH_BLOCK(cpu, 0x80024B5C, 2);
    {
        Blk b(cpu, 0x80024B5C);
        b.set(A0, kFootstepB);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024B70, 0x80024B64)
    }

    PSX_BH_BLOCK(cpu, 0x80024B64, 3);
    {
        Blk b(cpu, 0x80024B64);
        b.set(A0, 0);
        b.op(PSX_RM(RA));
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kActorSound, 0x80024B70);

    PSX_BH_BLOCK(cpu, 0x80024B70, 9);
    {
        Blk b(cpu, 0x80024B70);
        b.lw(V0, R(S0), S0);
        b.set(V1, kBackSpeed);
        b.sh(V1, R(V0) + kSpeedField, V0);
        b.lhu(V1, R(V0) + kTargetX, V0);
        b.li(A0, kTargetVec);
        b.sw(V1, R(A0), A0);
        b.sw(ZR, R(A0) + 4u, A0);
    }
    PSX_RUN_ON(cpu, 0x80024B94);

    PSX_BH_BLOCK(cpu, 0x80024B94, 2);
    {
        Blk b(cpu, 0x80024B94);
        b.lhu(V1, R(V0) + kTargetZ, V0);
        b.sw(V1, R(A0) + 8u, A0);
    }
    PSX_RUN_ON(cpu, 0x80024B9C);

    PSX_BH_BLOCK(cpu, 0x80024B9C, 3);
    {
        Blk b(cpu, 0x80024B9C);
        b.lhu(V1, R(V0) + kFacing, V0);
        b.set(V1, R(V1) + kHalfTurn, PSX_RM(V1));
        b.set(V1, R(V1) & kTurnMask, PSX_RM(V1));
    }
    PSX_RUN_ON(cpu, 0x80024BA8);

    // The facing turned about, then turned toward the target.
    PSX_BH_BLOCK(cpu, 0x80024BA8, 19);
    {
        Blk b(cpu, 0x80024BA8);
        b.sh(V1, R(V0) + kFacing, V0);
        b.lh(A1, R(V0) + kTurnStep, V0);
        b.op(PSX_RM(RA));
        PSX_CYC_ESTIMATE(16);
    }
    PSX_CALL(cpu, kTurnToward, 0x80024BF4);

    PSX_BH_BLOCK(cpu, 0x80024BF4, 10);
    {
        Blk b(cpu, 0x80024BF4);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(V0, R(V1) + kFacing, V1);
        b.set(V0, R(V0) - kHalfTurn, PSX_RM(V0));
        b.sh(V0, R(V1) + kFacing, V1);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80024C1C);

    PSX_BH_BLOCK(cpu, 0x80024C1C, 2);
    {
        Blk b(cpu, 0x80024C1C);
        b.op(PSX_RM(RA));
        b.set(A0, kHalfTurn);
    }
    PSX_CALL(cpu, kStepForward, 0x80024C24);

    PSX_BH_BLOCK(cpu, 0x80024C24, 16);
    {
        Blk b(cpu, 0x80024C24);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lw(V0, R(V1) + kPosX, V1);
        b.lhu(A0, R(V1) + kTargetX, V1);
        b.lw(A1, R(V1) + kPosZ, V1);
        b.lhu(A2, R(V1) + kTargetZ, V1);
        b.set(V0, R(V0) - R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        b.mult(V0, V0);
        b.mflo(A0);
        b.mult(A1, A1);
        b.mflo(V0);
        b.op(PSX_RM(RA));
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
    }
    PSX_CALL(cpu, kSquareRoot, 0x80024C64);

    PSX_BH_BLOCK(cpu, 0x80024C64, 3);
    {
        Blk b(cpu, 0x80024C64);
        b.set(V0, static_cast<i32>(R(V0)) < static_cast<i32>(kBackArrival) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024CA4, 0x80024C70)
    }

    PSX_BH_BLOCK(cpu, 0x80024C70, 5);
    {
        Blk b(cpu, 0x80024C70);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80024C84);

    PSX_BH_BLOCK(cpu, 0x80024C84, 7);
    {
        Blk b(cpu, 0x80024C84);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(V0, R(V1) + kActionFlags, V1);
        b.op();
        b.set(V0, R(V0) & kKeepGoing, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024CA4, 0x80024CA0)
    }

    PSX_BH_BLOCK(cpu, 0x80024CA0, 1);
    {
        Blk b(cpu, 0x80024CA0);
        b.sh(ZR, R(V1) + kAction, V1);
    }
    PSX_RUN_ON(cpu, 0x80024CA4);

    PSX_BH_BLOCK(cpu, 0x80024CA4, 5);
    {
        Blk b(cpu, 0x80024CA4);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Backing walk: like the backward walk at speed 29 with animation 2 and
// footsteps at keyframes 7 and 27 while the hold counter stands at 2.
void func_80024CB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024CB8);
    PSX_BH_BLOCK(cpu, 0x80024CB8, 11);
    {
        Blk b(cpu, 0x80024CB8);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.op();
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024CF8, 0x80024CE4)
    }

    PSX_BH_BLOCK(cpu, 0x80024CE4, 3);
    {
        Blk b(cpu, 0x80024CE4);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024D38, 0x80024CF0)
    }

    PSX_BH_BLOCK(cpu, 0x80024CF0, 2);
    {
        Blk b(cpu, 0x80024CF0);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024E78);
    }

    PSX_BH_BLOCK(cpu, 0x80024CF8, 16);
    {
        Blk b(cpu, 0x80024CF8);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_anim(b, kBackingAnim, 1);
        b.set(V1, kBackingSpeed);
        b.sh(V1, R(V0) + kSpeedField, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80024D38);

    PSX_BH_BLOCK(cpu, 0x80024D38, 7);
    {
        Blk b(cpu, 0x80024D38);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(V1, R(V0) + kKeyframe, V0);
        b.set(A0, kBackingStepA);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024D5C, 0x80024D54)
    }

    PSX_BH_BLOCK(cpu, 0x80024D54, 2);
    {
        Blk b(cpu, 0x80024D54);
        b.set(A0, kBackingStepB);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024D78, 0x80024D5C)
    }

    PSX_BH_BLOCK(cpu, 0x80024D5C, 4);
    {
        Blk b(cpu, 0x80024D5C);
        b.lbu(V1, R(V0) + kHold, V0);
        b.set(A0, kBackingHold);
        PSX_BRANCH_BEGIN(R(V1) != R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024D78, 0x80024D6C)
    }

    PSX_BH_BLOCK(cpu, 0x80024D6C, 3);
    {
        Blk b(cpu, 0x80024D6C);
        b.op();
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kActorSound, 0x80024D78);

    PSX_BH_BLOCK(cpu, 0x80024D78, 1);
    {
        Blk b(cpu, 0x80024D78);
        b.lw(V0, R(S0), S0);
    }
    PSX_RUN_ON(cpu, 0x80024D7C);

    // The facing turned about, then turned toward the target.
    PSX_BH_BLOCK(cpu, 0x80024D7C, 19);
    {
        Blk b(cpu, 0x80024D7C);
        b.lhu(V1, R(V0) + kTargetX, V0);
        b.li(A0, kTargetVec);
        b.sw(V1, R(A0), A0);
        b.sw(ZR, R(A0) + 4u, A0);
        b.lhu(V1, R(V0) + kTargetZ, V0);
        b.sw(V1, R(A0) + 8u, A0);
        b.lhu(V1, R(V0) + kFacing, V0);
        b.set(V1, R(V1) + kHalfTurn, PSX_RM(V1));
        b.set(V1, R(V1) & kTurnMask, PSX_RM(V1));
        b.sh(V1, R(V0) + kFacing, V0);
        b.lh(A1, R(V0) + kTurnStep, V0);
        b.op(PSX_RM(RA));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kTurnToward, 0x80024DC8);

    PSX_BH_BLOCK(cpu, 0x80024DC8, 10);
    {
        Blk b(cpu, 0x80024DC8);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(V0, R(V1) + kFacing, V1);
        b.set(V0, R(V0) - kHalfTurn, PSX_RM(V0));
        b.sh(V0, R(V1) + kFacing, V1);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80024DF0);

    PSX_BH_BLOCK(cpu, 0x80024DF0, 2);
    {
        Blk b(cpu, 0x80024DF0);
        b.op(PSX_RM(RA));
        b.set(A0, kHalfTurn);
    }
    PSX_CALL(cpu, kStepForward, 0x80024DF8);

    PSX_BH_BLOCK(cpu, 0x80024DF8, 16);
    {
        Blk b(cpu, 0x80024DF8);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lw(V0, R(V1) + kPosX, V1);
        b.lhu(A0, R(V1) + kTargetX, V1);
        b.lw(A1, R(V1) + kPosZ, V1);
        b.lhu(A2, R(V1) + kTargetZ, V1);
        b.set(V0, R(V0) - R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        b.mult(V0, V0);
        b.mflo(A0);
        b.mult(A1, A1);
        b.mflo(V0);
        b.op(PSX_RM(RA));
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
    }
    PSX_CALL(cpu, kSquareRoot, 0x80024E38);

    PSX_BH_BLOCK(cpu, 0x80024E38, 3);
    {
        Blk b(cpu, 0x80024E38);
        b.set(V0, static_cast<i32>(R(V0)) < static_cast<i32>(kBackArrival) ? 1u : 0u, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024E78, 0x80024E44)
    }

    PSX_BH_BLOCK(cpu, 0x80024E44, 5);
    {
        Blk b(cpu, 0x80024E44);
        b.lw(V0, R(S0), S0);
        b.op();
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80024E58);

    PSX_BH_BLOCK(cpu, 0x80024E58, 7);
    {
        Blk b(cpu, 0x80024E58);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(V0, R(V1) + kActionFlags, V1);
        b.op();
        b.set(V0, R(V0) & kKeepGoing, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024E78, 0x80024E74)
    }

    PSX_BH_BLOCK(cpu, 0x80024E74, 1);
    {
        Blk b(cpu, 0x80024E74);
        b.sh(ZR, R(V1) + kAction, V1);
    }
    PSX_RUN_ON(cpu, 0x80024E78);

    PSX_BH_BLOCK(cpu, 0x80024E78, 5);
    {
        Blk b(cpu, 0x80024E78);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Turn to face: turn toward the target point until within 40 of its
// direction; the next call ends the action and sets the completion flag.
void func_80024E8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024E8C);
    PSX_BH_BLOCK(cpu, 0x80024E8C, 11);
    {
        Blk b(cpu, 0x80024E8C);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024F18, 0x80024EB8)
    }

    PSX_BH_BLOCK(cpu, 0x80024EB8, 2);
    {
        Blk b(cpu, 0x80024EB8);
        PSX_BRANCH_BEGIN(R(V1) != 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024EC8, 0x80024EC0)
    }

    PSX_BH_BLOCK(cpu, 0x80024EC0, 2);
    {
        Blk b(cpu, 0x80024EC0);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024EE4);
    }

    PSX_BH_BLOCK(cpu, 0x80024EC8, 2);
    {
        Blk b(cpu, 0x80024EC8);
        b.set(A0, 2);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80024F98, 0x80024ED0)
    }

    // Steps 3 and above do nothing.
    PSX_BH_BLOCK(cpu, 0x80024ED0, 3);
    {
        Blk b(cpu, 0x80024ED0);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024FA8);
    }

    PSX_BH_BLOCK(cpu, 0x80024EDC, 2);
    {
        Blk b(cpu, 0x80024EDC);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80024FA8);
    }

    // Step 0: animation 7, then step 1.
    PSX_BH_BLOCK(cpu, 0x80024EE4, 13);
    {
        Blk b(cpu, 0x80024EE4);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        start_anim(b, kFaceAnim, 1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80024F18);

    PSX_BH_BLOCK(cpu, 0x80024F18, 16);
    {
        Blk b(cpu, 0x80024F18);
        b.li(S0, kCurrentActor);
        b.lw(V0, R(S0), S0);
        b.op();
        store_target(b);
        b.op(PSX_RM(RA));
    }
    PSX_CALL(cpu, kTurnToward, 0x80024F58);

    PSX_BH_BLOCK(cpu, 0x80024F58, 7);
    {
        Blk b(cpu, 0x80024F58);
        b.lw(V1, R(S0), S0);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80024F74);

    PSX_BH_BLOCK(cpu, 0x80024F74, 4);
    {
        Blk b(cpu, 0x80024F74);
        b.li(A0, kTargetVec);
        b.op(PSX_RM(RA));
        b.set(A1, kFaceSlack);
    }
    PSX_CALL(cpu, kTurnQuery, 0x80024F84);

    PSX_BH_BLOCK(cpu, 0x80024F84, 2);
    {
        Blk b(cpu, 0x80024F84);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80024FA8, 0x80024F8C)
    }

    PSX_BH_BLOCK(cpu, 0x80024F8C, 3);
    {
        Blk b(cpu, 0x80024F8C);
        b.lw(V1, R(S0), S0);
        b.set(V0, 2);
        b.sb(V0, R(V1) + kStep, V1);
        PSX_GOTO(cpu, 0x80024FA8);
    }

    // Step 2: the action ends, then its completion flag.
    PSX_BH_BLOCK(cpu, 0x80024F98, 4);
    {
        Blk b(cpu, 0x80024F98);
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.sh(ZR, R(V0) + kAction, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80024FA8);

    PSX_BH_BLOCK(cpu, 0x80024FA8, 5);
    {
        Blk b(cpu, 0x80024FA8);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Play once: speed 0, the animation once, then the completion flag on every
// call (starting over when option bit 0x10 is set).
void func_800256D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800256D8);
    PSX_BH_BLOCK(cpu, 0x800256D8, 11);
    {
        Blk b(cpu, 0x800256D8);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025764, 0x80025704)
    }

    PSX_BH_BLOCK(cpu, 0x80025704, 2);
    {
        Blk b(cpu, 0x80025704);
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025730, 0x8002570C)
    }

    PSX_BH_BLOCK(cpu, 0x8002570C, 2);
    {
        Blk b(cpu, 0x8002570C);
        b.set(A0, 2);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025714);

    PSX_BH_BLOCK(cpu, 0x80025714, 2);
    {
        Blk b(cpu, 0x80025714);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800257A4, 0x8002571C)
    }

    // Steps 3 and above: only the end of the call.
    PSX_BH_BLOCK(cpu, 0x8002571C, 3);
    {
        Blk b(cpu, 0x8002571C);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800257D0);
    }

    PSX_BH_BLOCK(cpu, 0x80025728, 2);
    {
        Blk b(cpu, 0x80025728);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800257D0);
    }

    // Start: the animation from its first keyframe, step 1.
    PSX_BH_BLOCK(cpu, 0x80025730, 13);
    {
        Blk b(cpu, 0x80025730);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.sb(ZR, R(V0) + kKeyframe, V0);
        b.sb(ZR, R(V0) + kHold, V0);
        b.set(V1, 1);
        b.sb(V1, R(V0) + kStep, V0);
        b.set(V1, kBlendCount);
        b.sb(V1, R(V0) + kBlend, V0);
        b.sh(ZR, R(V0) + kSpeedField, V0);
    }
    PSX_RUN_ON(cpu, 0x80025764);

    // Play: the step moves on by the keyframe step's end-of-animation result.
    PSX_BH_BLOCK(cpu, 0x80025764, 9);
    {
        Blk b(cpu, 0x80025764);
        b.li(S0, kCurrentActor);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(A0, R(V1) + kOptions, V1);
        b.set(A0, R(A0) & 1u, PSX_RM(A0));
        b.lw(A1, R(V1) + kPose, V1);
        b.lw(A2, R(V1) + kAnimTable, V1);
        b.op(PSX_RM(RA));
        b.set(A3, kKeyframeRate);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80025788);

    PSX_BH_BLOCK(cpu, 0x80025788, 7);
    {
        Blk b(cpu, 0x80025788);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(A0, R(V1) + kStep, V1);
        b.op();
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.sb(A0, R(V1) + kStep, V1);
        b.op();
        PSX_GOTO(cpu, 0x800257D0);
    }

    PSX_BH_BLOCK(cpu, 0x800257A4, 3);
    {
        Blk b(cpu, 0x800257A4);
        b.lw_abs(V0, kCurrentActor);
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x800257B0);

    PSX_BH_BLOCK(cpu, 0x800257B0, 7);
    {
        Blk b(cpu, 0x800257B0);
        b.lw_abs(V1, kCurrentActor);
        b.op();
        b.lhu(V0, R(V1) + kOptions, V1);
        b.op();
        b.set(V0, R(V0) & kRestart, PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op(PSX_RM(V0));
        PSX_BRANCH_END(cpu, 0x800257D0, 0x800257CC)
    }

    PSX_BH_BLOCK(cpu, 0x800257CC, 1);
    {
        Blk b(cpu, 0x800257CC);
        b.sb(ZR, R(V1) + kStep, V1);
    }
    PSX_RUN_ON(cpu, 0x800257D0);

    PSX_BH_BLOCK(cpu, 0x800257D0, 5);
    {
        Blk b(cpu, 0x800257D0);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Reverse play: the animation once in reverse order with a short blend,
// then the action ends and sets its completion flag.
void func_800255F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800255F8);
    PSX_BH_BLOCK(cpu, 0x800255F8, 11);
    {
        Blk b(cpu, 0x800255F8);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025678, 0x80025624)
    }

    PSX_BH_BLOCK(cpu, 0x80025624, 2);
    {
        Blk b(cpu, 0x80025624);
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025650, 0x8002562C)
    }

    PSX_BH_BLOCK(cpu, 0x8002562C, 2);
    {
        Blk b(cpu, 0x8002562C);
        b.set(A0, 2);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025634);

    PSX_BH_BLOCK(cpu, 0x80025634, 2);
    {
        Blk b(cpu, 0x80025634);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800256B4, 0x8002563C)
    }

    // Steps 3 and above: only the end of the call.
    PSX_BH_BLOCK(cpu, 0x8002563C, 3);
    {
        Blk b(cpu, 0x8002563C);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800256C4);
    }

    PSX_BH_BLOCK(cpu, 0x80025648, 2);
    {
        Blk b(cpu, 0x80025648);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800256C4);
    }

    // Start: the animation from its first keyframe, step 1.
    PSX_BH_BLOCK(cpu, 0x80025650, 10);
    {
        Blk b(cpu, 0x80025650);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.sb(ZR, R(V0) + kKeyframe, V0);
        b.sb(ZR, R(V0) + kHold, V0);
        b.set(V1, 1);
        b.sb(V1, R(V0) + kStep, V0);
        b.set(V1, kReverseBlend);
        b.sb(V1, R(V0) + kBlend, V0);
    }
    PSX_RUN_ON(cpu, 0x80025678);

    // Play: the step moves on by the keyframe step's end-of-animation result.
    PSX_BH_BLOCK(cpu, 0x80025678, 8);
    {
        Blk b(cpu, 0x80025678);
        b.li(S0, kCurrentActor);
        b.lw(V1, R(S0), S0);
        b.op();
        b.set(A0, 1);
        b.lw(A1, R(V1) + kPose, V1);
        b.lw(A2, R(V1) + kAnimTable, V1);
        b.op(PSX_RM(RA));
        b.set(A3, kReverseWeight);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80025698);

    PSX_BH_BLOCK(cpu, 0x80025698, 7);
    {
        Blk b(cpu, 0x80025698);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(A0, R(V1) + kStep, V1);
        b.op();
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.sb(A0, R(V1) + kStep, V1);
        b.op();
        PSX_GOTO(cpu, 0x800256C4);
    }

    PSX_BH_BLOCK(cpu, 0x800256B4, 4);
    {
        Blk b(cpu, 0x800256B4);
        b.lw_abs(V0, kCurrentActor);
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.sh(ZR, R(V0) + kAction, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x800256C4);

    PSX_BH_BLOCK(cpu, 0x800256C4, 5);
    {
        Blk b(cpu, 0x800256C4);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}

// Spin: the animation once, then the completion flag on every call; every
// call, whatever its step, turns the actor by +222.
void func_80024FBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80024FBC);
    PSX_BH_BLOCK(cpu, 0x80024FBC, 11);
    {
        Blk b(cpu, 0x80024FBC);
        b.push(kActionFrame, ACTION_SAVES);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(V1, R(V0) + kStep, V0);
        b.set(A0, 1);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x8002503C, 0x80024FE8)
    }

    PSX_BH_BLOCK(cpu, 0x80024FE8, 2);
    {
        Blk b(cpu, 0x80024FE8);
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op(PSX_RM(V1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025014, 0x80024FF0)
    }

    PSX_BH_BLOCK(cpu, 0x80024FF0, 2);
    {
        Blk b(cpu, 0x80024FF0);
        b.set(A0, 2);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80024FF8);

    PSX_BH_BLOCK(cpu, 0x80024FF8, 2);
    {
        Blk b(cpu, 0x80024FF8);
        PSX_BRANCH_BEGIN(R(V1) == R(A0))
            b.op(PSX_RM(V1) | PSX_RM(A0));
            b.op();
        PSX_BRANCH_END(cpu, 0x8002507C, 0x80025000)
    }

    // Steps 3 and above: only the end of the call.
    PSX_BH_BLOCK(cpu, 0x80025000, 3);
    {
        Blk b(cpu, 0x80025000);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80025088);
    }

    PSX_BH_BLOCK(cpu, 0x8002500C, 2);
    {
        Blk b(cpu, 0x8002500C);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80025088);
    }

    // Start: the animation from its first keyframe, step 1.
    PSX_BH_BLOCK(cpu, 0x80025014, 10);
    {
        Blk b(cpu, 0x80025014);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.sb(ZR, R(V0) + kKeyframe, V0);
        b.sb(ZR, R(V0) + kHold, V0);
        b.set(V1, 1);
        b.sb(V1, R(V0) + kStep, V0);
        b.set(V1, kBlendCount);
        b.sb(V1, R(V0) + kBlend, V0);
    }
    PSX_RUN_ON(cpu, 0x8002503C);

    // Play: the step moves on by the keyframe step's end-of-animation result.
    PSX_BH_BLOCK(cpu, 0x8002503C, 9);
    {
        Blk b(cpu, 0x8002503C);
        b.li(S0, kCurrentActor);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lhu(A0, R(V1) + kOptions, V1);
        b.set(A0, R(A0) & 1u, PSX_RM(A0));
        b.lw(A1, R(V1) + kPose, V1);
        b.lw(A2, R(V1) + kAnimTable, V1);
        b.op(PSX_RM(RA));
        b.set(A3, kKeyframeRate);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80025060);

    PSX_BH_BLOCK(cpu, 0x80025060, 7);
    {
        Blk b(cpu, 0x80025060);
        b.lw(V1, R(S0), S0);
        b.op();
        b.lbu(A0, R(V1) + kStep, V1);
        b.op();
        b.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        b.sb(A0, R(V1) + kStep, V1);
        b.op();
        PSX_GOTO(cpu, 0x80025088);
    }

    PSX_BH_BLOCK(cpu, 0x8002507C, 3);
    {
        Blk b(cpu, 0x8002507C);
        b.lw_abs(V0, kCurrentActor);
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80025088);

    // The spin, then the exit.
    PSX_BH_BLOCK(cpu, 0x80025088, 13);
    {
        Blk b(cpu, 0x80025088);
        b.lw_abs(V1, kCurrentActor);
        b.op();
        b.lhu(V0, R(V1) + kFacing, V1);
        b.lhu(A0, R(V1) + kTurnStep, V1);
        b.op();
        b.set(V0, R(V0) + R(A0), PSX_RM(V0) | PSX_RM(A0));
        b.sh(V0, R(V1) + kFacing, V1);
        b.pop(ACTION_SAVES);
        b.op();
        GRUN_RETURN(b, kActionFrame);
    }
    PSX_FN_END();
}
