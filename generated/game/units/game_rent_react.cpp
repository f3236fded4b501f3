// The room unit "game_rent", fragment "react": the player's reaction
// handlers that event scripts start: walk to a point, run to a point and
// stop (a shared body over its seven step entries), the two walk-back
// handlers, the turn to a point and the three one-shot animations. Each
// runs with the player as the current actor (s0).
#include "game_room_frame.h"
#include "game_rent_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kSpPoint = 0x1F8003D0u;
constexpr u32 kCompletion = 0x800C3008u;
constexpr u32 kRunSteps = 0x8001065Cu;

// PlayerActor fields.
constexpr u32 kFacing = 116u, kStateWord = 132u, kStep = 135u, kBlend = 140u;
constexpr u32 kOwnPose = 144u, kOwnAnims = 148u, kAnim = 189u, kFrameIdx = 190u, kHold = 191u;
constexpr u32 kSpeed = 194u, kCounter = 196u, kTargetX = 198u, kTargetZ = 200u;
constexpr u32 kFlagNo = 219u, kReact = 220u, kTurnStep = 222u, kPFlags = 224u;
constexpr u32 kVarPose = 348u, kVarAnims = 352u;

constexpr u32 kFnTurnNeeded = 0x8005C6D4u, kFnTurnTo = 0x8005C760u, kFnKeyframe = 0x8002F7E4u;
constexpr u32 kFnFootstep = 0x80052588u, kFnWalkSpeed = 0x800241C4u, kFnStep = 0x8005DB20u;

constexpr u32 kFrame = 24u;

inline void open_frame(Blk& b) {
    b.set(SP, b.r(SP) - kFrame);
    b.save(S0, 16);
    b.save(RA, 20);
    b.lw_g(S0, kCurrentActor);
}
inline void close_frame(Blk& b) {
    b.restore(RA, 20);
    b.restore(S0, 16);
}
// The scratchpad point (target x, 0, target z), a0 = its address.
inline void build_point(Blk& b) {
    b.lhu(V0, b.r(S0) + kTargetX, S0);
    b.set(AT, hi_of(kSpPoint));
    b.sw(V0, kSpPoint, AT);
    b.sw(ZR, kSpPoint + 4u, AT);
    b.lhu(V0, b.r(S0) + kTargetZ, S0);
    b.sw(V0, kSpPoint + 8u, AT);
    b.set(A0, kSpPoint);
}
// a1 = the turn step +222, sign-extended.
inline void turn_step_arg(Blk& b) { b.lh_g(A1, kPlayer + kTurnStep); }
// The keyframe step's arguments: the reverse flag (bit 0 of +224 when
// `rev` is negative, else rev), the pose and animation pointers.
inline void keyframe_args(Blk& b, int rev, u32 pose, u32 anims) {
    if (rev < 0) {
        b.lhu_g(A0, kPlayer + kPFlags);
        b.set(A0, b.r(A0) & 1u);
    } else {
        b.set(A0, static_cast<u32>(rev));
    }
    b.lw_g(A1, kPlayer + pose);
    b.lw_g(A2, kPlayer + anims);
    b.set(A3, 0x400u);
}
// a0 = dx*dx + dz*dz against the target (32-bit products and sum).
inline void distance_arg(Blk& b) {
    b.lw(V0, b.r(S0) + kActX, S0);
    b.lhu(V1, b.r(S0) + kTargetX, S0);
    b.set(V0, b.r(V0) - b.r(V1));
    b.mul(A0, b.r(V0), b.r(V0));
    b.lw(V0, b.r(S0) + kActZ, S0);
    b.lhu(V1, b.r(S0) + kTargetZ, S0);
    b.set(V0, b.r(V0) - b.r(V1));
    b.mul(V1, b.r(V0), b.r(V0));
    b.set(A0, b.r(A0) + b.r(V1));
}
inline void flag_args(Blk& b) {
    b.set(A0, kCompletion);
    b.lbu_g(A1, kPlayer + kFlagNo);
}
// Frame 0, hold 0, animation `anim`, step `step`, blend count 3.
inline void start_anim(Blk& b, u32 anim, u32 step) {
    b.sb(ZR, b.r(S0) + kFrameIdx, S0);
    b.sb(ZR, b.r(S0) + kHold, S0);
    b.set(V0, anim);
    b.sb(V0, b.r(S0) + kAnim, S0);
    b.set(V0, step);
    b.sb(V0, b.r(S0) + kStep, S0);
    b.set(V0, 3u);
    b.sb(V0, b.r(S0) + kBlend, S0);
}

}  // namespace

// Walk to a point: turn on the spot (steps 0, 1), then walk with footsteps
// (steps 2, 3) until within 150 of the point.
void func_8004371C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004371C);

    PSX_BH_BLOCK(cpu, 0x8004371C, 8);
    {
        Blk b(cpu, 0x8004371C);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80043760, 0x8004373C)

    PSX_BH_BLOCK(cpu, 0x8004373C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80043784, 0x80043748)

    PSX_BH_BLOCK(cpu, 0x80043748, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x8004380C, 0x80043754)

    PSX_BH_BLOCK(cpu, 0x80043754, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 3u)
    PSX_BRANCH_END(cpu, 0x80043830, 0x80043930)

    PSX_BH_BLOCK(cpu, 0x80043760, 9);
    {
        Blk b(cpu, 0x80043760);
        start_anim(b, 2u, 1u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043784);

    PSX_BH_BLOCK(cpu, 0x80043784, 12);
    {
        Blk b(cpu, 0x80043784);
        build_point(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnTurnNeeded, 0x800437B4);

    PSX_BH_BLOCK(cpu, 0x800437B4, 14);
    {
        Blk b(cpu, 0x800437B4);
        b.lhu(V1, b.r(S0) + kFacing, S0);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sh(V1, b.r(S0) + kFacing, S0);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800437EC);

    PSX_BH_BLOCK(cpu, 0x800437EC, 3);
    R(A0) = kSpPoint;
    R(A1) = 362u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurnNeeded, 0x800437F8);

    PSX_BH_BLOCK(cpu, 0x800437F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043930, 0x80043800)

    PSX_BH_BLOCK(cpu, 0x80043800, 3);
    {
        Blk b(cpu, 0x80043800);
        b.set(V0, 2u);
        b.sb(V0, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043930);

    PSX_BH_BLOCK(cpu, 0x8004380C, 9);
    {
        Blk b(cpu, 0x8004380C);
        start_anim(b, 2u, 3u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043830);

    // Footsteps on frames 8 and 22 as the last step left the frame.
    PSX_BH_BLOCK(cpu, 0x80043830, 4);
    {
        Blk b(cpu, 0x80043830);
        b.lbu(V1, b.r(S0) + kFrameIdx, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 8u)
    R(A1) = 0u;
    PSX_BRANCH_END(cpu, 0x8004384C, 0x80043840)

    PSX_BH_BLOCK(cpu, 0x80043840, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 22u)
    R(A1) = static_cast<u32>(-4);
    PSX_BRANCH_END(cpu, 0x80043854, 0x8004384C)

    PSX_BH_BLOCK(cpu, 0x8004384C, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFootstep, 0x80043854);

    PSX_BH_BLOCK(cpu, 0x80043854, 2);
    R(A0) = 93u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWalkSpeed, 0x8004385C);

    PSX_BH_BLOCK(cpu, 0x8004385C, 12);
    {
        Blk b(cpu, 0x8004385C);
        build_point(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x8004388C);

    PSX_BH_BLOCK(cpu, 0x8004388C, 11);
    {
        Blk b(cpu, 0x8004388C);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800438B8);

    PSX_BH_BLOCK(cpu, 0x800438B8, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStep, 0x800438C0);

    PSX_BH_BLOCK(cpu, 0x800438C0, 14);
    {
        Blk b(cpu, 0x800438C0);
        distance_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x800438F8);

    PSX_BH_BLOCK(cpu, 0x800438F8, 3);
    R(V0) = static_cast<i32>(R(V0)) < 150 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043930, 0x80043904)

    PSX_BH_BLOCK(cpu, 0x80043904, 5);
    {
        Blk b(cpu, 0x80043904);
        flag_args(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80043918);

    PSX_BH_BLOCK(cpu, 0x80043918, 4);
    {
        Blk b(cpu, 0x80043918);
        b.lbu_g(V0, kPlayer + kReact);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043930, 0x80043928)

    PSX_BH_BLOCK(cpu, 0x80043928, 2);
    {
        Blk b(cpu, 0x80043928);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043930);

    PSX_BH_BLOCK(cpu, 0x80043930, 4);
    {
        Blk b(cpu, 0x80043930);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Run to a point and stop: the step's entry through the game's jump table
// (steps 7 and above return at once).
void func_800439CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800439CC);

    PSX_BH_BLOCK(cpu, 0x800439CC, 16);
    {
        Blk b(cpu, 0x800439CCu);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        b.set(V0, b.r(V1) < 7u ? 1u : 0u);
        if (b.r(V0) != 0u) {
            b.set(V1, b.r(V1) << 2);
            b.set(AT, hi_of(kRunSteps) + b.r(V1));
            b.lw(V0, kRunSteps + b.r(V1), AT);
            PSX_CYC_ESTIMATE(4);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        close_frame(b);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// The run's seven step entries (the frame opened by the owner).
void psx_alias_body_800439CC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800439CC, entry);

    PSX_BH_BLOCK(cpu, 0x80043A0C, 17);
    {
        Blk b(cpu, 0x80043A0C);
        start_anim(b, 2u, 1u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x80043A50);

    PSX_BH_BLOCK(cpu, 0x80043A50, 12);
    {
        Blk b(cpu, 0x80043A50);
        build_point(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnTurnNeeded, 0x80043A80);

    PSX_BH_BLOCK(cpu, 0x80043A80, 14);
    {
        Blk b(cpu, 0x80043A80);
        b.lhu(V1, b.r(S0) + kFacing, S0);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sh(V1, b.r(S0) + kFacing, S0);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x80043AB8);

    PSX_BH_BLOCK(cpu, 0x80043AB8, 3);
    R(A0) = kSpPoint;
    R(A1) = 362u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurnNeeded, 0x80043AC4);

    PSX_BH_BLOCK(cpu, 0x80043AC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043AD4, 0x80043ACC)

    PSX_BH_BLOCK(cpu, 0x80043ACC, 2);
    {
        Blk b(cpu, 0x80043ACC);
        b.set(V0, 2u);
        b.sb(V0, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043AD4);

    PSX_BH_BLOCK(cpu, 0x80043AD4, 4);
    {
        Blk b(cpu, 0x80043AD4);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_BH_BLOCK(cpu, 0x80043AEC, 18);
    {
        Blk b(cpu, 0x80043AEC);
        b.set(V0, 210u);
        b.sh(V0, b.r(S0) + kSpeed, S0);
        start_anim(b, 3u, 3u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_RUN_ON(cpu, 0x80043B34);

    // Running: footsteps of kind 1 on frames 0 and 10.
    PSX_BH_BLOCK(cpu, 0x80043B34, 4);
    {
        Blk b(cpu, 0x80043B34);
        b.lbu(V1, b.r(S0) + kFrameIdx, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    R(A0) = 1u;
    PSX_BRANCH_END(cpu, 0x80043B50, 0x80043B44)

    PSX_BH_BLOCK(cpu, 0x80043B44, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 10u)
    R(A0) = 1u;
    PSX_BRANCH_END(cpu, 0x80043B58, 0x80043B60)

    PSX_BH_BLOCK(cpu, 0x80043B50, 2);
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFootstep, 0x80043B60);

    PSX_BH_BLOCK(cpu, 0x80043B58, 2);
    R(A1) = static_cast<u32>(-4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFootstep, 0x80043B60);

    PSX_BH_BLOCK(cpu, 0x80043B60, 12);
    {
        Blk b(cpu, 0x80043B60);
        build_point(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x80043B90);

    PSX_BH_BLOCK(cpu, 0x80043B90, 11);
    {
        Blk b(cpu, 0x80043B90);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x80043BBC);

    PSX_BH_BLOCK(cpu, 0x80043BBC, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStep, 0x80043BC4);

    PSX_BH_BLOCK(cpu, 0x80043BC4, 14);
    {
        Blk b(cpu, 0x80043BC4);
        distance_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80043BFC);

    PSX_BH_BLOCK(cpu, 0x80043BFC, 3);
    R(V0) = static_cast<i32>(R(V0)) < 250 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043C34, 0x80043C08)

    PSX_BH_BLOCK(cpu, 0x80043C08, 4);
    {
        Blk b(cpu, 0x80043C08);
        b.lbu_g(V0, kPlayer + kReact);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043C24, 0x80043C18)

    PSX_BH_BLOCK(cpu, 0x80043C18, 3);
    {
        Blk b(cpu, 0x80043C18);
        b.set(V0, 4u);
        b.sb(V0, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80043C34);

    PSX_BH_BLOCK(cpu, 0x80043C24, 4);
    {
        Blk b(cpu, 0x80043C24);
        flag_args(b);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80043C34);

    PSX_BH_BLOCK(cpu, 0x80043C34, 4);
    {
        Blk b(cpu, 0x80043C34);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_BH_BLOCK(cpu, 0x80043C58, 20);
    {
        Blk b(cpu, 0x80043C58);
        start_anim(b, 0u, 5u);
        b.sh(ZR, b.r(S0) + kCounter, S0);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_RUN_ON(cpu, 0x80043CA8);

    // Stopping: the own animation set, the counter, the speed less 30.
    PSX_BH_BLOCK(cpu, 0x80043CA8, 12);
    {
        Blk b(cpu, 0x80043CA8);
        keyframe_args(b, -1, kOwnPose, kOwnAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x80043CD8);

    PSX_BH_BLOCK(cpu, 0x80043CD8, 15);
    {
        Blk b(cpu, 0x80043CD8);
        b.lhu(V0, b.r(S0) + kCounter, S0);
        b.set(V0, (b.r(V0) + 1u) & 0xFFFFu);
        b.sh(V0, b.r(S0) + kCounter, S0);
        if (static_cast<i32>(psx_sext16(b.r(V0))) >= 4) {
            b.set(V1, 6u);
            b.sb(V1, b.r(S0) + kStep, S0);
        }
        b.lhu(V0, b.r(S0) + kSpeed, S0);
        b.set(V0, b.r(V0) - 30u);
        b.sh(V0, b.r(S0) + kSpeed, S0);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStep, 0x80043D14);

    PSX_BH_BLOCK(cpu, 0x80043D14, 4);
    {
        Blk b(cpu, 0x80043D14);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_BH_BLOCK(cpu, 0x80043D24, 8);
    {
        Blk b(cpu, 0x80043D24);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        flag_args(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80043D44);

    PSX_BH_BLOCK(cpu, 0x80043D44, 4);
    {
        Blk b(cpu, 0x80043D44);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_ALIAS_END();
}

namespace {

// The walk-back step's tail after the keyframe step: the step backwards,
// the distance, the completion bit and the end of the reaction within 100.
// Written once per handler below through these helpers.
inline void reversed_facing(Blk& b) {
    b.lhu(V0, b.r(S0) + kFacing, S0);
    b.set(V0, (b.r(V0) + 2048u) & 4095u);
    b.sh(V0, b.r(S0) + kFacing, S0);
}
inline void restored_facing(Blk& b) {
    b.lhu(V0, b.r(S0) + kFacing, S0);
    b.set(V0, b.r(V0) - 2048u);
    b.sh(V0, b.r(S0) + kFacing, S0);
}

}  // namespace

// Walk back to a point, animation 3: the speed 64 on frames 5 to 7 and 60
// on the others, footsteps on frames 8 and 22.
void func_80043D5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80043D5C);

    PSX_BH_BLOCK(cpu, 0x80043D5C, 8);
    {
        Blk b(cpu, 0x80043D5C);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80043D88, 0x80043D7C)

    PSX_BH_BLOCK(cpu, 0x80043D7C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 1u)
    PSX_BRANCH_END(cpu, 0x80043ED8, 0x80043DAC)

    PSX_BH_BLOCK(cpu, 0x80043D88, 9);
    {
        Blk b(cpu, 0x80043D88);
        start_anim(b, 3u, 1u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043DAC);

    PSX_BH_BLOCK(cpu, 0x80043DAC, 4);
    {
        Blk b(cpu, 0x80043DAC);
        b.lbu(V1, b.r(S0) + kFrameIdx, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 8u || R(V1) == 22u)
    R(A1) = 0u;
    PSX_BRANCH_END(cpu, 0x80043DBC, 0x80043DC4)

    PSX_BH_BLOCK(cpu, 0x80043DBC, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFootstep, 0x80043DC4);

    PSX_BH_BLOCK(cpu, 0x80043DC4, 9);
    {
        Blk b(cpu, 0x80043DC4);
        b.lbu(V1, b.r(S0) + kFrameIdx, S0);
        b.set(V0, (b.r(V1) - 5u) < 3u ? 64u : 60u);
        b.sh(V0, b.r(S0) + kSpeed, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x80043DE8);

    PSX_BH_BLOCK(cpu, 0x80043DE8, 16);
    {
        Blk b(cpu, 0x80043DE8);
        build_point(b);
        reversed_facing(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x80043E28);

    PSX_BH_BLOCK(cpu, 0x80043E28, 14);
    {
        Blk b(cpu, 0x80043E28);
        restored_facing(b);
        keyframe_args(b, -1, kOwnPose, kOwnAnims);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x80043E60);

    PSX_BH_BLOCK(cpu, 0x80043E60, 2);
    R(A0) = 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStep, 0x80043E68);

    PSX_BH_BLOCK(cpu, 0x80043E68, 14);
    {
        Blk b(cpu, 0x80043E68);
        distance_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80043EA0);

    PSX_BH_BLOCK(cpu, 0x80043EA0, 3);
    R(V0) = static_cast<i32>(R(V0)) < 100 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80043ED8, 0x80043EAC)

    PSX_BH_BLOCK(cpu, 0x80043EAC, 5);
    {
        Blk b(cpu, 0x80043EAC);
        flag_args(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80043EC0);

    PSX_BH_BLOCK(cpu, 0x80043EC0, 4);
    {
        Blk b(cpu, 0x80043EC0);
        b.lbu_g(V0, kPlayer + kReact);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80043ED8, 0x80043ED0)

    PSX_BH_BLOCK(cpu, 0x80043ED0, 2);
    {
        Blk b(cpu, 0x80043ED0);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043ED8);

    PSX_BH_BLOCK(cpu, 0x80043ED8, 4);
    {
        Blk b(cpu, 0x80043ED8);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Walk back to a point, animation 2 at speed 29: a footstep on frames 7
// and 27 when their hold counter is 2.
void func_80043F50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80043F50);

    PSX_BH_BLOCK(cpu, 0x80043F50, 8);
    {
        Blk b(cpu, 0x80043F50);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80043F7C, 0x80043F70)

    PSX_BH_BLOCK(cpu, 0x80043F70, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 1u)
    PSX_BRANCH_END(cpu, 0x800440C4, 0x80043FAC)

    PSX_BH_BLOCK(cpu, 0x80043F7C, 12);
    {
        Blk b(cpu, 0x80043F7C);
        start_anim(b, 2u, 1u);
        b.set(V0, 29u);
        b.sh(V0, b.r(S0) + kSpeed, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80043FAC);

    PSX_BH_BLOCK(cpu, 0x80043FAC, 8);
    {
        Blk b(cpu, 0x80043FAC);
        b.lbu(V1, b.r(S0) + kFrameIdx, S0);
        b.lbu(V0, b.r(S0) + kHold, S0);
        b.set(V1, (b.r(V1) == 7u || b.r(V1) == 27u) && b.r(V0) == 2u ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    R(A1) = static_cast<u32>(-4);
    PSX_BRANCH_END(cpu, 0x80043FD4, 0x80043FCC)

    PSX_BH_BLOCK(cpu, 0x80043FCC, 2);
    R(A0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFootstep, 0x80043FD4);

    PSX_BH_BLOCK(cpu, 0x80043FD4, 16);
    {
        Blk b(cpu, 0x80043FD4);
        build_point(b);
        reversed_facing(b);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x80044014);

    PSX_BH_BLOCK(cpu, 0x80044014, 14);
    {
        Blk b(cpu, 0x80044014);
        restored_facing(b);
        keyframe_args(b, -1, kOwnPose, kOwnAnims);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x8004404C);

    PSX_BH_BLOCK(cpu, 0x8004404C, 2);
    R(A0) = 0x800u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStep, 0x80044054);

    PSX_BH_BLOCK(cpu, 0x80044054, 14);
    {
        Blk b(cpu, 0x80044054);
        distance_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x8004408C);

    PSX_BH_BLOCK(cpu, 0x8004408C, 3);
    R(V0) = static_cast<i32>(R(V0)) < 100 ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800440C4, 0x80044098)

    PSX_BH_BLOCK(cpu, 0x80044098, 5);
    {
        Blk b(cpu, 0x80044098);
        flag_args(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x800440AC);

    PSX_BH_BLOCK(cpu, 0x800440AC, 4);
    {
        Blk b(cpu, 0x800440AC);
        b.lbu_g(V0, kPlayer + kReact);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800440C4, 0x800440BC)

    PSX_BH_BLOCK(cpu, 0x800440BC, 2);
    {
        Blk b(cpu, 0x800440BC);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x800440C4);

    PSX_BH_BLOCK(cpu, 0x800440C4, 4);
    {
        Blk b(cpu, 0x800440C4);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Turn to a point: up to 56 per call with the variant animation, aligned
// within the tolerance +222; the next call ends the reaction.
void func_80044128(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80044128);

    PSX_BH_BLOCK(cpu, 0x80044128, 8);
    {
        Blk b(cpu, 0x80044128);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80044180, 0x80044148)

    PSX_BH_BLOCK(cpu, 0x80044148, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8004415C, 0x80044150)

    PSX_BH_BLOCK(cpu, 0x80044150, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x800441F8, 0x80044214)

    PSX_BH_BLOCK(cpu, 0x8004415C, 9);
    {
        Blk b(cpu, 0x8004415C);
        start_anim(b, 2u, 1u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80044180);

    PSX_BH_BLOCK(cpu, 0x80044180, 10);
    {
        Blk b(cpu, 0x80044180);
        build_point(b);
        b.set(A1, 56u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnTurnTo, 0x800441A8);

    PSX_BH_BLOCK(cpu, 0x800441A8, 11);
    {
        Blk b(cpu, 0x800441A8);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800441D4);

    PSX_BH_BLOCK(cpu, 0x800441D4, 4);
    {
        Blk b(cpu, 0x800441D4);
        b.set(A0, kSpPoint);
        turn_step_arg(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnTurnNeeded, 0x800441E4);

    PSX_BH_BLOCK(cpu, 0x800441E4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80044214, 0x800441EC)

    PSX_BH_BLOCK(cpu, 0x800441EC, 3);
    {
        Blk b(cpu, 0x800441EC);
        b.set(V0, 2u);
        b.sb(V0, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80044214);

    PSX_BH_BLOCK(cpu, 0x800441F8, 7);
    {
        Blk b(cpu, 0x800441F8);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        flag_args(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80044214);

    PSX_BH_BLOCK(cpu, 0x80044214, 4);
    {
        Blk b(cpu, 0x80044214);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// One-shot animation, reverse flag from +224, turning by +222 on every call;
// finished, it sets the completion bit on every call.
void func_80044264(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80044264);

    PSX_BH_BLOCK(cpu, 0x80044264, 8);
    {
        Blk b(cpu, 0x80044264);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x800442C8, 0x80044284)

    PSX_BH_BLOCK(cpu, 0x80044284, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80044298, 0x8004428C)

    PSX_BH_BLOCK(cpu, 0x8004428C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x80044304, 0x80044318)

    PSX_BH_BLOCK(cpu, 0x80044298, 12);
    {
        Blk b(cpu, 0x80044298);
        b.sb(ZR, b.r(S0) + kFrameIdx, S0);
        b.sb(ZR, b.r(S0) + kHold, S0);
        b.lbu(V0, b.r(S0) + kAnim, S0);
        b.set(V0, b.r(V0) - 5u);
        b.sb(V0, b.r(S0) + kAnim, S0);
        b.set(V0, 1u);
        b.sb(V0, b.r(S0) + kStep, S0);
        b.set(V0, 3u);
        b.sb(V0, b.r(S0) + kBlend, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800442C8);

    PSX_BH_BLOCK(cpu, 0x800442C8, 11);
    {
        Blk b(cpu, 0x800442C8);
        keyframe_args(b, -1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800442F4);

    PSX_BH_BLOCK(cpu, 0x800442F4, 4);
    {
        Blk b(cpu, 0x800442F4);
        b.lbu(V1, b.r(S0) + kStep, S0);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sb(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80044318);

    PSX_BH_BLOCK(cpu, 0x80044304, 5);
    {
        Blk b(cpu, 0x80044304);
        flag_args(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80044318);

    // Every call turns by +222 (16-bit, unmasked).
    PSX_BH_BLOCK(cpu, 0x80044318, 6);
    {
        Blk b(cpu, 0x80044318);
        b.lhu_g(V0, kPlayer + kFacing);
        b.lhu_g(V1, kPlayer + kTurnStep);
        b.set(V0, b.r(V0) + b.r(V1));
        b.sh_g(V0, kPlayer + kFacing);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80044330);

    PSX_BH_BLOCK(cpu, 0x80044330, 4);
    {
        Blk b(cpu, 0x80044330);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// One-shot animation played forwards; finished, it sets the completion bit
// on every call.
void func_8004437C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004437C);

    PSX_BH_BLOCK(cpu, 0x8004437C, 8);
    {
        Blk b(cpu, 0x8004437C);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x800443E0, 0x8004439C)

    PSX_BH_BLOCK(cpu, 0x8004439C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x800443B0, 0x800443A4)

    PSX_BH_BLOCK(cpu, 0x800443A4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x8004441C, 0x80044430)

    PSX_BH_BLOCK(cpu, 0x800443B0, 12);
    {
        Blk b(cpu, 0x800443B0);
        b.sb(ZR, b.r(S0) + kFrameIdx, S0);
        b.sb(ZR, b.r(S0) + kHold, S0);
        b.lbu(V0, b.r(S0) + kAnim, S0);
        b.set(V0, b.r(V0) - 5u);
        b.sb(V0, b.r(S0) + kAnim, S0);
        b.set(V0, 1u);
        b.sb(V0, b.r(S0) + kStep, S0);
        b.set(V0, 3u);
        b.sb(V0, b.r(S0) + kBlend, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800443E0);

    PSX_BH_BLOCK(cpu, 0x800443E0, 11);
    {
        Blk b(cpu, 0x800443E0);
        keyframe_args(b, 0, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x8004440C);

    PSX_BH_BLOCK(cpu, 0x8004440C, 4);
    {
        Blk b(cpu, 0x8004440C);
        b.lbu(V1, b.r(S0) + kStep, S0);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sb(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80044430);

    PSX_BH_BLOCK(cpu, 0x8004441C, 5);
    {
        Blk b(cpu, 0x8004441C);
        flag_args(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80044430);

    PSX_BH_BLOCK(cpu, 0x80044430, 4);
    {
        Blk b(cpu, 0x80044430);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// One-shot animation played in reverse; finished, it ends the reaction and
// sets the completion bit.
void func_8004446C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004446C);

    PSX_BH_BLOCK(cpu, 0x8004446C, 8);
    {
        Blk b(cpu, 0x8004446C);
        open_frame(b);
        b.lbu(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x800444D0, 0x8004448C)

    PSX_BH_BLOCK(cpu, 0x8004448C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x800444A0, 0x80044494)

    PSX_BH_BLOCK(cpu, 0x80044494, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x8004450C, 0x80044528)

    PSX_BH_BLOCK(cpu, 0x800444A0, 12);
    {
        Blk b(cpu, 0x800444A0);
        b.sb(ZR, b.r(S0) + kFrameIdx, S0);
        b.sb(ZR, b.r(S0) + kHold, S0);
        b.lbu(V0, b.r(S0) + kAnim, S0);
        b.set(V0, b.r(V0) - 5u);
        b.sb(V0, b.r(S0) + kAnim, S0);
        b.set(V0, 1u);
        b.sb(V0, b.r(S0) + kStep, S0);
        b.set(V0, 3u);
        b.sb(V0, b.r(S0) + kBlend, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800444D0);

    PSX_BH_BLOCK(cpu, 0x800444D0, 11);
    {
        Blk b(cpu, 0x800444D0);
        keyframe_args(b, 1, kVarPose, kVarAnims);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnKeyframe, 0x800444FC);

    PSX_BH_BLOCK(cpu, 0x800444FC, 4);
    {
        Blk b(cpu, 0x800444FC);
        b.lbu(V1, b.r(S0) + kStep, S0);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sb(V1, b.r(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_GOTO(cpu, 0x80044528);

    PSX_BH_BLOCK(cpu, 0x8004450C, 7);
    {
        Blk b(cpu, 0x8004450C);
        b.set(V0, 1u);
        b.sw(V0, b.r(S0) + kStateWord, S0);
        flag_args(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80044528);

    PSX_BH_BLOCK(cpu, 0x80044528, 4);
    {
        Blk b(cpu, 0x80044528);
        close_frame(b);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}
