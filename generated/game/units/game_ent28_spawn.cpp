// The spawning entity behaviour: a six-state machine in the entity's state
// byte. States 0 to 2 play the spawn animation once, allocating objects on
// the frames the three cue tables name for the entity's spawn variant, and
// then keep setting the completion flag; variant 3 takes states 3 to 5,
// plays animation 23 once and then loops animation 20, spawning a type-12
// object every sixth frame, playing two sounds every sixteenth call and
// turning by the turn step.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kSpawnFrame = 48u;
// ActorRecord fields of the behaviour.
enum : u32 {
    kType = 1, kParam = 2, kMatrix = 32, kPosX = 52, kFacing = 116, kState = 135, kBlend = 140,
    kPose = 144, kAnimTable = 148, kParts = 152, kAnim = 189, kKeyframe = 190, kHold = 191,
    kCountdown = 196, kDoneFlag = 219, kTurnStep = 222,
};
constexpr u32 kStates = 6u;
constexpr u32 kStateTable = 0x80010188u;
// SpawnCueTable: 10-byte rows (cue frame, type, sub-type, pad, x, y, z).
constexpr u32 kCueA = 0x800911C8u, kCueB = 0x80091240u, kCueC = 0x8009129Cu, kCueRow = 10u;
constexpr u32 kPart14Matrix = 1804u;   // part 14's matrix within the part storage
constexpr u32 kOffsetVec = 0x1F8003D0u, kSpawnResult = 0x1F800000u;
constexpr u32 kObjectTable = 0x800C3024u, kObjectSize = 132u;
constexpr u32 kBParam = 7u, kCParam = 4u;
constexpr u32 kBLift = 300u, kBRotation = 1365u, kBNoRotation = 8u;
constexpr u32 kExtraType = 17u, kExtraSub = 3u, kExtraX = 150u, kExtraY = 380u;
constexpr u32 kLoopType = 12u, kLoopX = 540u, kLoopY = 1260u, kLoopEvery = 6u;
constexpr u32 kVariantLoop = 3u, kFirstAnim = 23u, kLoopAnim = 20u, kBlendCount = 3u;
constexpr u32 kSoundPeriod = 15u, kSoundGroup = 2u, kSoundA = 30u, kSoundB = 31u;
constexpr u32 kKeyframeRate = 1024u;
// Services.
constexpr u32 kAllocate = 0x8002202Cu, kKeyframeStep = 0x8002F7E4u, kActorSound = 0x80052210u;
}  // namespace

#define SPAWN_SAVES {{S0, 24}, {S1, 28}, {S2, 32}, {S3, 36}, {S4, 40}, {RA, 44}}

// The offset vector (x, y, z) at the scratchpad; a row's halfwords are
// stored sign-extended.
static inline void store_offsets(Blk& b, u32 x, u32 y, u32 z) {
    b.li(T1, kOffsetVec);
    b.set(T2, x);
    b.sw(T2, b.r(T1), T1);
    b.set(T2, y);
    b.sw(T2, b.r(T1) + 4u, T1);
    b.set(T2, z);
    b.sw(T2, b.r(T1) + 8u, T1);
}

// The allocator's stack arguments: the offset vector and 0.
static inline void allocate_stack_args(Blk& b) {
    b.sw(T1, b.r(SP) + 16u, SP);
    b.sw(ZR, b.r(SP) + 20u, SP);
}

// a3 := the address of part 14's matrix of the actor in s0.
static inline void part14_matrix(Blk& b) {
    b.lw(A3, b.r(S0) + kParts, S0);
    b.op();
    b.set(A3, b.r(A3) + kPart14Matrix, PSX_RM(A3));
}

// Keyframe step arguments (forward, pose, table, 1024) from the actor in s0.
static inline void keyframe_args(Blk& b) {
    b.set(A0, 0);
    b.lw(A1, b.r(S0) + kPose, S0);
    b.lw(A2, b.r(S0) + kAnimTable, S0);
    b.op(PSX_RM(RA));
    b.set(A3, kKeyframeRate);
}

// The row of variant k (s2) of a cue table in t0, its cue frame in v0.
static inline void cue_row(Blk& b, u32 table) {
    b.set(T0, b.r(S2) << 2, PSX_RM(S2));
    b.set(T0, b.r(T0) + b.r(S2), PSX_RM(T0) | PSX_RM(S2));
    b.set(T0, b.r(T0) << 1, PSX_RM(T0));
    b.set(AT, hi(table));
    b.set(AT, b.r(AT) + (table - hi(table)), PSX_RM(AT));
    b.set(T0, b.r(T0) + b.r(AT), PSX_RM(T0) | PSX_RM(AT));
    b.lbu(V0, b.r(T0), T0);
    b.op();
}

// The row's offsets into the vector and its type and sub-type into a0, a1.
static inline void row_args(Blk& b) {
    b.li(T1, kOffsetVec);
    b.lh(T2, b.r(T0) + 4u, T0);
    b.op();
    b.sw(T2, b.r(T1), T1);
    b.lh(T2, b.r(T0) + 6u, T0);
    b.op();
    b.sw(T2, b.r(T1) + 4u, T1);
    b.lh(T2, b.r(T0) + 8u, T0);
    b.op();
    b.sw(T2, b.r(T1) + 8u, T1);
    b.lbu(A0, b.r(T0) + 1u, T0);
    b.lbu(A1, b.r(T0) + 2u, T0);
}

// Spawning entity behaviour: states 6 and above return at once; the others
// jump through the game's state table to their code in the shared body.
void func_800250BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800250BC);
    PSX_BH_BLOCK(cpu, 0x800250BC, 15);
    {
        Blk b(cpu, 0x800250BC);
        b.lw_abs(V0, kCurrentActor);
        b.push(kSpawnFrame, SPAWN_SAVES);
        b.lbu(V1, R(V0) + kParam, V0);
        b.lbu(A0, R(V0) + kState, V0);
        b.op();
        b.set(AT, R(A0) < kStates ? 1u : 0u, PSX_RM(A0));
        PSX_BRANCH_BEGIN(R(AT) == 0)
            b.op(PSX_RM(AT));
            b.set(S4, R(V1) - 2u, PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x800255D4, 0x800250F8)
    }

    PSX_BH_BLOCK(cpu, 0x800250F8, 7);
    {
        Blk b(cpu, 0x800250F8);
        b.set(A0, R(A0) << 2, PSX_RM(A0));
        b.set(AT, hi(kStateTable));
        b.set(AT, R(AT) + R(A0), PSX_RM(AT) | PSX_RM(A0));
        b.lw(A0, R(AT) + (kStateTable - hi(kStateTable)), AT);
        b.op();
        b.op(PSX_RM(A0));
        PSX_JUMP_REG_BEGIN(R(A0))
            b.op();
        PSX_JUMP_REG_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x800255D4, 9);
    {
        Blk b(cpu, 0x800255D4);
        b.op();
        b.pop(SPAWN_SAVES);
        GRUN_RETURN(b, kSpawnFrame);
    }
    PSX_FN_END();
}

void psx_alias_body_800250BC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800250BC, entry);

    // State 0: start the animation; variant 3 goes on in state 3, the
    // others in state 1.
    PSX_BH_BLOCK(cpu, 0x80025114, 15);
    {
        Blk b(cpu, 0x80025114);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.sb(ZR, R(V0) + kKeyframe, V0);
        b.sb(ZR, R(V0) + kHold, V0);
        b.set(V1, 1);
        b.sb(V1, R(V0) + kState, V0);
        b.set(V1, kBlendCount);
        b.sb(V1, R(V0) + kBlend, V0);
        b.set(A0, R(S4) & 0xFFu, PSX_RM(S4));
        b.set(V1, kVariantLoop);
        PSX_BRANCH_BEGIN(R(A0) != R(V1))
            b.op(PSX_RM(A0) | PSX_RM(V1));
            b.set(S3, hi(kCurrentActor));
        PSX_BRANCH_END(cpu, 0x80025178, 0x80025158)
    }

    PSX_BH_BLOCK(cpu, 0x80025158, 7);
    {
        Blk b(cpu, 0x80025158);
        b.set(V1, kVariantLoop);
        b.sb(V1, R(V0) + kState, V0);
        b.set(V1, kFirstAnim);
        b.sb(V1, R(V0) + kAnim, V0);
        b.op();
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x8002544C);
    }

    // State 1: the cued spawns of tables A, B and C, then the keyframe step.
    PSX_BH_BLOCK(cpu, 0x80025174, 1);
    {
        Blk b(cpu, 0x80025174);
        b.set(S3, hi(kCurrentActor));
    }
    PSX_RUN_ON(cpu, 0x80025178);

    PSX_BH_BLOCK(cpu, 0x80025178, 14);
    {
        Blk b(cpu, 0x80025178);
        b.lw(S0, R(S3) + (kCurrentActor - hi(kCurrentActor)), S3);
        b.set(S2, R(S4) & 0xFFu, PSX_RM(S4));
        b.lbu(S1, R(S0) + kKeyframe, S0);
        cue_row(b, kCueA);
        PSX_BRANCH_BEGIN(R(V0) != R(S1))
            b.op(PSX_RM(V0) | PSX_RM(S1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025264, 0x800251AC)
    }

    PSX_BH_BLOCK(cpu, 0x800251AC, 21);
    {
        Blk b(cpu, 0x800251AC);
        row_args(b);
        part14_matrix(b);
        allocate_stack_args(b);
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kAllocate, 0x8002521C);

    PSX_BH_BLOCK(cpu, 0x8002521C, 3);
    {
        Blk b(cpu, 0x8002521C);
        b.set(V0, 2);
        PSX_BRANCH_BEGIN(R(S2) != R(V0))
            b.op(PSX_RM(S2) | PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025264, 0x80025228)
    }

    // Variant 2: a second object (type 17, sub-type 3) on part 14.
    PSX_BH_BLOCK(cpu, 0x80025228, 18);
    {
        Blk b(cpu, 0x80025228);
        store_offsets(b, kExtraX, kExtraY, 0);
        b.set(A0, kExtraType);
        b.set(A1, kExtraSub);
        part14_matrix(b);
        allocate_stack_args(b);
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kAllocate, 0x80025260);

    PSX_BH_BLOCK(cpu, 0x80025260, 1);
    {
        Blk b(cpu, 0x80025260);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025264);

    // Table B: the object follows the entity's placement matrix.
    PSX_BH_BLOCK(cpu, 0x80025264, 11);
    {
        Blk b(cpu, 0x80025264);
        b.lw(S0, R(S3) + (kCurrentActor - hi(kCurrentActor)), S3);
        cue_row(b, kCueB);
        PSX_BRANCH_BEGIN(R(V0) != R(S1))
            b.op(PSX_RM(V0) | PSX_RM(S1));
            b.op();
        PSX_BRANCH_END(cpu, 0x8002535C, 0x80025298)
    }

    PSX_BH_BLOCK(cpu, 0x80025298, 32);
    {
        Blk b(cpu, 0x80025298);
        row_args(b);
        // y += 300 * (type & 1) * (1 - k), wrapping.
        b.lbu(V1, R(S0) + kType, S0);
        b.set(V0, 1u - R(S2), PSX_RM(S2));
        b.set(V1, R(V1) & 1u, PSX_RM(V1));
        b.mult(V1, V0);
        b.mflo(V1);
        b.set(V0, kBLift);
        b.mult(V1, V0);
        b.mflo(V1);
        b.lw(T2, R(T1) + 4u, T1);
        b.op();
        b.set(T2, R(T2) + R(V1), PSX_RM(T2) | PSX_RM(V1));
        b.sw(T2, R(T1) + 4u, T1);
        b.set(V0, kBNoRotation);
        b.set(A2, R(S2) != R(V0) ? kBRotation : 0u, PSX_RM(S2) | PSX_RM(V0));
        b.set(A3, R(S0) + kMatrix, PSX_RM(S0));
        allocate_stack_args(b);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kAllocate, 0x8002533C);

    PSX_BH_BLOCK(cpu, 0x8002533C, 8);
    {
        Blk b(cpu, 0x8002533C);
        b.sw_abs(V0, kSpawnResult);
        b.set(V1, R(V0) * kObjectSize, PSX_RM(V0));
        b.set(AT, hi(kObjectTable));
        b.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        b.sb(S2, R(AT) + (kObjectTable - hi(kObjectTable)) + kBParam, AT);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x8002535C);

    // Table C: the object follows part 14's matrix.
    PSX_BH_BLOCK(cpu, 0x8002535C, 11);
    {
        Blk b(cpu, 0x8002535C);
        b.lw(S0, R(S3) + (kCurrentActor - hi(kCurrentActor)), S3);
        cue_row(b, kCueC);
        PSX_BRANCH_BEGIN(R(V0) != R(S1))
            b.op(PSX_RM(V0) | PSX_RM(S1));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025408, 0x80025380)
    }

    PSX_BH_BLOCK(cpu, 0x80025380, 21);
    {
        Blk b(cpu, 0x80025380);
        row_args(b);
        part14_matrix(b);
        allocate_stack_args(b);
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kAllocate, 0x800253E8);

    PSX_BH_BLOCK(cpu, 0x800253E8, 7);
    {
        Blk b(cpu, 0x800253E8);
        b.sw_abs(V0, kSpawnResult);
        b.set(V1, R(V0) * kObjectSize, PSX_RM(V0));
        b.set(AT, hi(kObjectTable));
        b.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        b.sb(S2, R(AT) + (kObjectTable - hi(kObjectTable)) + kCParam, AT);
    }
    PSX_RUN_ON(cpu, 0x80025408);

    PSX_BH_BLOCK(cpu, 0x80025408, 6);
    {
        Blk b(cpu, 0x80025408);
        b.lw(S0, R(S3) + (kCurrentActor - hi(kCurrentActor)), S3);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x80025420);

    PSX_BH_BLOCK(cpu, 0x80025420, 6);
    {
        Blk b(cpu, 0x80025420);
        b.lbu(V1, R(S0) + kState, S0);
        b.op();
        b.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.sb(V1, R(S0) + kState, S0);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800255D4);
    }

    // State 2: the completion flag, on every call.
    PSX_BH_BLOCK(cpu, 0x8002542C, 6);
    {
        Blk b(cpu, 0x8002542C);
        b.lw_abs(V0, kCurrentActor);
        b.op();
        b.lbu(A1, R(V0) + kDoneFlag, V0);
        b.op(PSX_RM(RA));
        b.li(A0, kRoomFlagBits);
    }
    PSX_CALL(cpu, kFlagSet, 0x80025444);

    PSX_BH_BLOCK(cpu, 0x80025444, 2);
    {
        Blk b(cpu, 0x80025444);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800255D4);
    }

    // State 3: animation 23 once, then state 4.
    PSX_BH_BLOCK(cpu, 0x8002544C, 7);
    {
        Blk b(cpu, 0x8002544C);
        b.lw_abs(S0, kCurrentActor);
        b.op();
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x8002546C);

    PSX_BH_BLOCK(cpu, 0x8002546C, 1);
    {
        Blk b(cpu, 0x8002546C);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025470);

    PSX_BH_BLOCK(cpu, 0x80025470, 6);
    {
        Blk b(cpu, 0x80025470);
        b.lbu(V1, R(S0) + kState, S0);
        b.op();
        b.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.sb(V1, R(S0) + kState, S0);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x800255D4);
    }

    // State 4: animation 20 and the sound countdown, then state 5.
    PSX_BH_BLOCK(cpu, 0x80025488, 14);
    {
        Blk b(cpu, 0x80025488);
        b.lw_abs(V0, kCurrentActor);
        b.set(V1, 5);
        b.sb(V1, R(V0) + kState, V0);
        b.sb(ZR, R(V0) + kHold, V0);
        b.set(V1, kLoopAnim);
        b.sb(V1, R(V0) + kAnim, V0);
        b.set(V1, kBlendCount);
        b.sb(V1, R(V0) + kBlend, V0);
        b.set(V1, kSoundPeriod);
        b.sh(V1, R(V0) + kCountdown, V0);
        b.op();
        b.op();
        b.op();
    }
    PSX_RUN_ON(cpu, 0x800254CC);

    // State 5: the looping spawner.
    PSX_BH_BLOCK(cpu, 0x800254CC, 10);
    {
        Blk b(cpu, 0x800254CC);
        b.lw_abs(S0, kCurrentActor);
        b.op();
        b.lbu(V0, R(S0) + kKeyframe, S0);
        b.set(V1, kLoopEvery);
        b.op(PSX_RM(V0) | PSX_RM(V1));  // divu
        psx_muldiv_set(cpu, 36u);
        b.op();
        psx_muldiv_stall(cpu);
        b.set(V0, R(V0) % kLoopEvery, PSX_RM(V0));  // mfhi
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x80025550, 0x80025510)
    }

    PSX_BH_BLOCK(cpu, 0x80025510, 16);
    {
        Blk b(cpu, 0x80025510);
        store_offsets(b, kLoopX, kLoopY, 0);
        b.set(A0, kLoopType);
        b.set(A1, 0);
        part14_matrix(b);
        allocate_stack_args(b);
        b.op(PSX_RM(RA));
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kAllocate, 0x80025550);

    PSX_BH_BLOCK(cpu, 0x80025550, 6);
    {
        Blk b(cpu, 0x80025550);
        b.lhu(V0, R(S0) + kCountdown, S0);
        b.op();
        b.set(V1, R(V0) - 1u, PSX_RM(V0));
        b.sh(V1, R(S0) + kCountdown, S0);
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op(PSX_RM(V0));
            b.op();
        PSX_BRANCH_END(cpu, 0x800255A0, 0x8002556C)
    }

    PSX_BH_BLOCK(cpu, 0x8002556C, 7);
    {
        Blk b(cpu, 0x8002556C);
        b.set(V0, kSoundPeriod);
        b.sh(V0, R(S0) + kCountdown, S0);
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundA);
        b.set(A2, 0);
        b.op(PSX_RM(RA));
        b.set(A3, R(S0) + kPosX, PSX_RM(S0));
    }
    PSX_CALL(cpu, kActorSound, 0x80025588);

    PSX_BH_BLOCK(cpu, 0x80025588, 6);
    {
        Blk b(cpu, 0x80025588);
        b.lw_abs(S0, kCurrentActor);
        b.set(A0, kSoundGroup);
        b.set(A1, kSoundB);
        b.set(A2, 0);
        b.op(PSX_RM(RA));
        b.set(A3, R(S0) + kPosX, PSX_RM(S0));
    }
    PSX_CALL(cpu, kActorSound, 0x800255A0);

    PSX_BH_BLOCK(cpu, 0x800255A0, 7);
    {
        Blk b(cpu, 0x800255A0);
        b.lw_abs(S0, kCurrentActor);
        keyframe_args(b);
    }
    PSX_CALL(cpu, kKeyframeStep, 0x800255B8);

    PSX_BH_BLOCK(cpu, 0x800255B8, 7);
    {
        Blk b(cpu, 0x800255B8);
        b.lhu(V0, R(S0) + kFacing, S0);
        b.lhu(V1, R(S0) + kTurnStep, S0);
        b.op();
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.sh(V0, R(S0) + kFacing, S0);
        b.op();
        b.op();
    }
    PSX_RUN_ON(cpu, 0x800255D4);

    PSX_BH_BLOCK(cpu, 0x800255D4, 9);
    {
        Blk b(cpu, 0x800255D4);
        b.op();
        b.pop(SPAWN_SAVES);
        GRUN_RETURN(b, kSpawnFrame);
    }
    PSX_ALIAS_END();
}
