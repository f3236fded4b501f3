// The effect objects' one-shot sequences of animations 51 and 48 (unit
// "game_movie", fragment "upseq"). The animation-51 sequence jumps through
// its own table of step blocks: its five steps are entries of a shared
// body. The unit's frame is the shared header's, with its default load
// clear.
#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kStepTable = 0x80010910u;
constexpr u32 kFnRotY = 0x8006D754u, kFnTurnShort = 0x8006CB54u, kFnPlace = 0x8005CFB4u;
constexpr u32 kActSeqTimer = 188u, kActHitFlag = 138u, kActHit = 136u;
constexpr u32 kPartComposed = kPartBytes + 68u, kPartTranslation = kPartBytes + 88u;
constexpr u32 kEntity1Facing = 0x800C54A4u;
constexpr u32 kPartColour1 = 0x00000030u, kPartColour2 = 0x00080820u, kPartColour3 = 0x00606060u;

inline void part_colours(CPUState* cpu) {
    R(A1) = kPartColour1;
    R(A2) = kPartColour2;
    R(A3) = kPartColour3;
}
// The identity matrix's translation and the word after it into the
// scratchpad position record.
inline void identity_position(CPUState* cpu, u32 pc) {
    gw(cpu, kIdentityMatrixPointer, V1);
    for (u32 i = 0; i < 4u; ++i) {
        fw(cpu, V1, 20u + 4u * i, V0);
        gsw(cpu, pc, kSpPos + 4u * i, V0);
    }
}
// The allocator's fifth and sixth arguments: the position record, byte 0.
inline void spawn_position(CPUState* cpu, u32 pc, u32 record) {
    R(V0) = record;
    sw(cpu, pc, SP, 16u, V0);
    sw(cpu, pc, SP, 20u, ZR);
}
inline void anim_args(CPUState* cpu) {
    actor(cpu, V0);
    R(A0) = 0;
    fw(cpu, V0, kActKeyframes, A1);
    fw(cpu, V0, kActAnims, A2);
    R(A3) = 0x400;
}
}  // namespace

// The animation-51 sequence: the step test and the jump through the step
// table; the steps run in the shared body below, entered through their
// stubs.
void func_80059EB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059EB4);

    PSX_BH_BLOCK(cpu, 0x80059EB4, 11);
    actor(cpu, S0);
    R(SP) = R(SP) - 40u;
    sw(cpu, 0x80059EB4, SP, 32u, RA);
    sw(cpu, 0x80059EB4, SP, 28u, S1);
    sw(cpu, 0x80059EB4, SP, 24u, S0);
    fbu(cpu, S0, kActStep, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) >= 5u)
    PSX_BRANCH_END(cpu, 0x8005A29C, 0x80059EE0)

    PSX_BH_BLOCK(cpu, 0x80059EE0, 6);
    R(AT) = hi_of(kStepTable);
    psx_bh_lw(cpu, kStepTable + 4u * R(V1), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    // Steps 5 and above leave at once.
    PSX_BH_BLOCK(cpu, 0x8005A29C, 6);
    frame_restore(cpu, 24u, {S0, S1}, 32u);
    PSX_CYC_ESTIMATE(3);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}

// The shared body of the five step entries (func_80059EF8, func_80059FC8,
// func_8005A114, func_8005A24C, func_8005A29C) and their resume rows.
void psx_alias_body_80059EB4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80059EB4, entry);

    // Step 0: animation 51 with three blend-in steps, part 1 marked, two
    // effect objects of variant 3 on part 1's matrix and its translation.
    PSX_BH_BLOCK(cpu, 0x80059EF8, 44);
    R(V0) = R(V1) + 1u;
    sb(cpu, 0x80059EF8, S0, kActStep, V0);
    actor(cpu, S0);
    sb(cpu, 0x80059EF8, S0, kActFrame, ZR);
    actor(cpu, S0);
    sb(cpu, 0x80059EF8, S0, kActHold, ZR);
    actor(cpu, S0);
    R(V0) = 51;
    sb(cpu, 0x80059EF8, S0, kActAnim, V0);
    actor(cpu, S0);
    R(V0) = 180;
    sb(cpu, 0x80059EF8, S0, kActSeqTimer, V0);
    actor(cpu, S0);
    R(V0) = 3;
    sb(cpu, 0x80059EF8, S0, kActBlend, V0);
    fw(cpu, S0, kActParts, S1);
    fbu(cpu, S1, kPartBytes, V0);
    R(V0) = R(V0) | 8u;
    sb(cpu, 0x80059EF8, S1, kPartBytes, V0);
    identity_position(cpu, 0x80059EF8);
    R(A0) = 0;
    R(A1) = 3;
    R(A2) = 0;
    R(A3) = R(S1) + kPartComposed;
    spawn_position(cpu, 0x80059EF8, kSpPos);
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnSpawn, 0x80059FA8);

    PSX_BH_BLOCK(cpu, 0x80059FA8, 8);
    R(A0) = 0;
    R(A1) = 3;
    R(A2) = 0;
    gw(cpu, kIdentityMatrixPointer, A3);
    spawn_position(cpu, 0x80059FA8, R(S1) + kPartTranslation);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSpawn, 0x80059FC8);

    // Step 1: the frame's actions, the animation step, the limb correction.
    PSX_BH_BLOCK(cpu, 0x80059FC8, 9);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) >= 10u)
    PSX_BRANCH_END(cpu, 0x8005A044, 0x80059FEC)

    PSX_BH_BLOCK(cpu, 0x80059FEC, 22);
    identity_position(cpu, 0x80059FEC);
    R(V0) = static_cast<u32>(-2200);
    gsw(cpu, 0x80059FEC, kSpPos + 4u, V0);
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 0;
    R(A3) = R(S0) + kActMatrix;
    spawn_position(cpu, 0x80059FEC, kSpPos);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSpawn, 0x8005A044);

    PSX_BH_BLOCK(cpu, 0x8005A044, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 3u)
    PSX_BRANCH_END(cpu, 0x8005A0B0, 0x8005A05C)

    PSX_BH_BLOCK(cpu, 0x8005A05C, 7);
    fw(cpu, S0, kActParts, S1);
    R(A0) = R(S1);
    part_colours(cpu);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRecolour, 0x8005A078);

    PSX_BH_BLOCK(cpu, 0x8005A078, 7);
    R(A0) = R(S1) + 9u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnRecolour, 0x8005A094);

    PSX_BH_BLOCK(cpu, 0x8005A094, 7);
    R(A0) = R(S1) + 12u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnRecolour, 0x8005A0B0);

    PSX_BH_BLOCK(cpu, 0x8005A0B0, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 42u)
    PSX_BRANCH_END(cpu, 0x8005A0D8, 0x8005A0C8)

    PSX_BH_BLOCK(cpu, 0x8005A0C8, 4);
    R(A0) = 2;
    R(A1) = 47;
    R(A2) = 0;
    R(A3) = R(S0) + kActX;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound3d, 0x8005A0D8);

    PSX_BH_BLOCK(cpu, 0x8005A0D8, 6);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAnimStep, 0x8005A0F0);

    PSX_BH_BLOCK(cpu, 0x8005A0F0, 7);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V1);
    R(V1) = R(V1) + R(V0);
    sb(cpu, 0x8005A0F0, S0, kActStep, V1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLimb, 0x8005A10C);

    PSX_BH_BLOCK(cpu, 0x8005A10C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005A29C);

    // Step 2: the quadrilateral moved by (-900, 0, 0) turned by the facing,
    // recoloured and shrunk; 30 growth calls follow.
    PSX_BH_BLOCK(cpu, 0x8005A114, 35);
    R(V0) = static_cast<u32>(-900);
    gsh(cpu, 0x8005A114, kSpVec, V0);
    gsh(cpu, 0x8005A114, kSpVec + 2u, ZR);
    gsh(cpu, 0x8005A114, kSpVec + 4u, ZR);
    gw(cpu, kIdentityMatrixPointer, V1);
    for (u32 i = 0; i < 8u; ++i) {
        fw(cpu, V1, 4u * i, V0);
        gsw(cpu, 0x8005A114, kSpMatrix + 4u * i, V0);
    }
    actor(cpu, S0);
    fh(cpu, S0, kActFacing, A0);
    R(A1) = kSpMatrix;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnRotY, 0x8005A1A0);

    PSX_BH_BLOCK(cpu, 0x8005A1A0, 7);
    R(A0) = kSpMatrix;
    R(A1) = kSpVec;
    R(A2) = kSpVec;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnTurnShort, 0x8005A1BC);

    PSX_BH_BLOCK(cpu, 0x8005A1BC, 21);
    actor(cpu, S0);
    for (u32 i = 0; i < 3u; ++i) {
        fhu(cpu, S0, kActQuad + 2u * i, V0);
        ghu(cpu, kSpVec + 2u * i, V1);
        R(V0) = R(V0) + R(V1);
        sh(cpu, 0x8005A1BC, S0, kActQuad + 2u * i, V0);
    }
    R(A0) = R(S0) + kActQuad;
    R(A1) = 1;
    R(A2) = 2;
    R(A3) = 0x00FFFF50u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnQuadColour, 0x8005A210);

    PSX_BH_BLOCK(cpu, 0x8005A210, 5);
    R(A0) = R(S0) + kActQuad;
    R(A1) = static_cast<u32>(-200);
    R(A2) = static_cast<u32>(-200);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x8005A224);

    PSX_BH_BLOCK(cpu, 0x8005A224, 10);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x8005A224, S0, kActStep, V0);
    R(V0) = 30;
    sh(cpu, 0x8005A224, S0, kActCounter, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8005A29C);

    // Step 3: growth by 16 until the counter runs out.
    PSX_BH_BLOCK(cpu, 0x8005A24C, 7);
    actor(cpu, S0);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 16;
    R(A2) = 16;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x8005A268);

    PSX_BH_BLOCK(cpu, 0x8005A268, 9);
    actor(cpu, S0);
    fhu(cpu, S0, kActCounter, V0);
    R(V0) = R(V0) - 1u;
    sh(cpu, 0x8005A268, S0, kActCounter, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0)
    PSX_BRANCH_END(cpu, 0x8005A29C, 0x8005A28C)

    PSX_BH_BLOCK(cpu, 0x8005A28C, 4);
    fbu(cpu, S0, kActStep, V0);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x8005A28C, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005A29C);

    // Step 4 and the exit.
    PSX_BH_BLOCK(cpu, 0x8005A29C, 6);
    frame_restore(cpu, 24u, {S0, S1}, 32u);
    PSX_CYC_ESTIMATE(3);
    UP_RETURN(cpu, 40u);

    PSX_ALIAS_END();
}

namespace {
// One effect object of variant 0 on the object's matrix at (0, y, 0).
inline void spawn_on_object(CPUState* cpu, u32 pc, u32 y) {
    identity_position(cpu, pc);
    if (y != 0) {
        R(V0) = y;
        gsw(cpu, pc, kSpPos + 4u, V0);
    }
    R(A0) = 0;
    R(A1) = 0;
    R(A2) = 0;
    R(A3) = R(S0) + kActMatrix;
    spawn_position(cpu, pc, kSpPos);
}
}  // namespace

void func_8005A2B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A2B4);

    PSX_BH_BLOCK(cpu, 0x8005A2B4, 15);
    R(SP) = R(SP) - 40u;
    sw(cpu, 0x8005A2B4, SP, 24u, S0);
    sw(cpu, 0x8005A2B4, SP, 32u, RA);
    sw(cpu, 0x8005A2B4, SP, 28u, S1);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x8005A384, 0x8005A2F0)

    PSX_BH_BLOCK(cpu, 0x8005A2F0, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x8005A588, 0x8005A300)

    PSX_BH_BLOCK(cpu, 0x8005A300, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005A5DC, 0x8005A310)

    // Step 0: animation 48, growth counter 250, hit flag, flag bits, the
    // facing of entity 1.
    PSX_BH_BLOCK(cpu, 0x8005A310, 15);
    R(V0) = 1;
    sb(cpu, 0x8005A310, S0, kActStep, V0);
    sb(cpu, 0x8005A310, S0, kActFrame, ZR);
    sb(cpu, 0x8005A310, S0, kActHold, ZR);
    R(V0) = 48;
    sb(cpu, 0x8005A310, S0, kActAnim, V0);
    sb(cpu, 0x8005A310, S0, kActBlend, ZR);
    R(V0) = 250;
    sh(cpu, 0x8005A310, S0, kActCounter, V0);
    R(V0) = 128;
    sb(cpu, 0x8005A310, S0, kActHitFlag, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8005A34C);

    PSX_BH_BLOCK(cpu, 0x8005A34C, 14);
    fbu(cpu, S0, kActFlags, V0);
    R(V0) = R(V0) | 6u;
    sb(cpu, 0x8005A34C, S0, kActFlags, V0);
    ghu(cpu, kEntity1Facing, V0);
    sh(cpu, 0x8005A34C, S0, kActFacing, V0);
    PSX_CYC_ESTIMATE(9);
    PSX_RUN_ON(cpu, 0x8005A384);

    // Step 1: frame 8 recolours five parts.
    PSX_BH_BLOCK(cpu, 0x8005A384, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 8u)
    PSX_BRANCH_END(cpu, 0x8005A418, 0x8005A39C)

    PSX_BH_BLOCK(cpu, 0x8005A39C, 7);
    fw(cpu, S0, kActParts, S1);
    R(A0) = R(S1);
    part_colours(cpu);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRecolour, 0x8005A3B8);

    PSX_BH_BLOCK(cpu, 0x8005A3B8, 6);
    R(A0) = R(S1) + kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x8005A3D0);

    PSX_BH_BLOCK(cpu, 0x8005A3D0, 6);
    R(A0) = R(S1) + 2u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x8005A3E8);

    PSX_BH_BLOCK(cpu, 0x8005A3E8, 6);
    R(A0) = R(S1) + 9u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x8005A400);

    PSX_BH_BLOCK(cpu, 0x8005A400, 6);
    R(A0) = R(S1) + 12u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x8005A418);

    // Frames below 9: an effect object at (0, -1500, 0).
    PSX_BH_BLOCK(cpu, 0x8005A418, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) >= 9u)
    PSX_BRANCH_END(cpu, 0x8005A484, 0x8005A430)

    PSX_BH_BLOCK(cpu, 0x8005A430, 21);
    spawn_on_object(cpu, 0x8005A430, static_cast<u32>(-1500));
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSpawn, 0x8005A484);

    // Frames 96 and above: an effect object at (0, 0, 0).
    PSX_BH_BLOCK(cpu, 0x8005A484, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActFrame, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < 96u)
    PSX_BRANCH_END(cpu, 0x8005A4E8, 0x8005A49C)

    PSX_BH_BLOCK(cpu, 0x8005A49C, 19);
    spawn_on_object(cpu, 0x8005A49C, 0u);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSpawn, 0x8005A4E8);

    PSX_BH_BLOCK(cpu, 0x8005A4E8, 7);
    actor(cpu, S0);
    R(A0) = R(S0);
    fw(cpu, S0, kActKeyframes, A1);
    fw(cpu, S0, kActAnims, A2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnPlace, 0x8005A504);

    PSX_BH_BLOCK(cpu, 0x8005A504, 8);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAnimStep, 0x8005A524);

    PSX_BH_BLOCK(cpu, 0x8005A524, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8005A5DC, 0x8005A530)

    // The animation wrapped: step 2, the quadrilateral recoloured and shrunk.
    PSX_BH_BLOCK(cpu, 0x8005A530, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x8005A530, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005A548);

    PSX_BH_BLOCK(cpu, 0x8005A548, 9);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 1;
    R(A2) = 2;
    R(A3) = 0x00FFFF50u;
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnQuadColour, 0x8005A56C);

    PSX_BH_BLOCK(cpu, 0x8005A56C, 5);
    R(A0) = R(S0) + kActQuad;
    R(A1) = static_cast<u32>(-100);
    R(A2) = static_cast<u32>(-100);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x8005A580);

    PSX_BH_BLOCK(cpu, 0x8005A580, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005A5DC);

    // Step 2: flag bit 1 cleared, hit value -1, growth by 6 for 250 calls.
    PSX_BH_BLOCK(cpu, 0x8005A588, 5);
    fbu(cpu, S0, kActFlags, V0);
    R(V0) = R(V0) & 0xFDu;
    sb(cpu, 0x8005A588, S0, kActFlags, V0);
    R(V0) = 0xFFFFFFFFu;
    sh(cpu, 0x8005A588, S0, kActHit, V0);
    PSX_RUN_ON(cpu, 0x8005A59C);

    PSX_BH_BLOCK(cpu, 0x8005A59C, 5);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 6;
    R(A2) = 6;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x8005A5B0);

    PSX_BH_BLOCK(cpu, 0x8005A5B0, 7);
    actor(cpu, S0);
    fhu(cpu, S0, kActCounter, V0);
    R(V0) = R(V0) - 1u;
    sh(cpu, 0x8005A5B0, S0, kActCounter, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0)
    PSX_BRANCH_END(cpu, 0x8005A5DC, 0x8005A5CC)

    PSX_BH_BLOCK(cpu, 0x8005A5CC, 4);
    fbu(cpu, S0, kActStep, V0);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x8005A5CC, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005A5DC);

    PSX_BH_BLOCK(cpu, 0x8005A5DC, 7);
    fw(cpu, SP, 32u, RA);
    fw(cpu, SP, 28u, S1);
    fw(cpu, SP, 24u, S0);
    PSX_CYC_ESTIMATE(3);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}
