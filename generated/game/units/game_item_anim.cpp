// The game's item unit "game_item", fragment "anim": the keyframe step of
// the current actor. It holds the key on display while the actor's hold
// counter runs down, otherwise applies the next key of the selected
// animation (forwards or from the list's end) to every part that does not
// keep its angles, blended with the previous pose while the blend counter
// runs, and reports the call that applied the animation's last key.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
// The stack frame: argument slots (the interpolation's fifth argument at
// +16), then s0-s7, fp and ra.
constexpr u32 kFrame = 64u;
constexpr u32 kSaveS0 = 20u, kSaveFp = 52u, kSaveRa = 56u;
// Scratchpad words of the step.
constexpr u32 kScrHalfwords = 0x1F800000u;  // FrameRecord size in halfwords
constexpr u32 kScrAxis = 0x1F80001Cu;       // unwrapping axis, 2 down to -1
constexpr u32 kScrKeyAngles = 0x1F8003C8u;  // the key's three angles
constexpr u32 kFullTurn = 4096u, kHalfTurn = 2048u;
constexpr u32 kFrameAngles = 12u;           // angles of part 0 in a FrameRecord
constexpr u32 kAngleBytes = 6u;

// T(v): v / 4096 rounded toward zero, as the guest forms it (bias a
// negative value by 4095, then an arithmetic shift).
inline u32 div4096_trunc(u32 v) { return psx_sra(lt_s(v, 0) ? v + 4095u : v, 12); }
}  // namespace

// Keyframe step: a0 backwards flag (low byte), a1 KeyframeData, a2
// AnimationTable, a3 blend step (s16). Result 1 when the last key of the
// animation was applied.
void func_8002F7E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F7E4);

    // The frame; the hold counter decides between holding and stepping.
    PSX_BH_BLOCK(cpu, 0x8002F7E4, 16);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0x8002F7E8 + 4u * i, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002F808, R(SP) + kSaveFp, FP, SP);
    psx_bh_sw(cpu, 0x8002F80C, R(SP) + kSaveRa, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, S0, AT);
    psx_bh_lbu(cpu, R(S0) + kActHold, V1, S0);
    R(AT) = R(V1) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(AT) != 0)
    PSX_BRANCH_END(cpu, 0x8002F824, 0x8002F814)

    // Hold: count down and report nothing.
    PSX_BH_BLOCK(cpu, 0x8002F814, 4);
    R(V1) = R(V1) - 1u;
    psx_bh_sb(cpu, 0x8002F818, R(S0) + kActHold, V1, S0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002FAD4);

    // Frame-data geometry and key selection.
    PSX_BH_BLOCK(cpu, 0x8002F824, 22);
    psx_bh_lh(cpu, R(A1) + 2u, V0, A1);
    R(V0) = div_s(R(V0), 4u) << 2;
    R(T0) = R(A1) + R(V0);  // frame data base
    psx_bh_lh(cpu, R(A1) + 6u, V1, A1);
    R(T2) = div_s(R(V1), 2u);  // FrameRecord size in halfwords
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8002F84C, kScrHalfwords, T2, AT);
    psx_bh_lbu(cpu, R(S0) + kActAnim, T1, S0);
    R(T1) = R(A2) + (R(T1) << 2);
    psx_bh_lhu(cpu, R(T1), S7, T1);  // key count
    psx_bh_lhu(cpu, R(T1) + 2u, T3, T1);
    R(T3) = R(A2) + (R(T3) & 0xFFFCu);  // key list
    psx_bh_lbu(cpu, R(S0) + kActKey, T4, S0);
    R(V0) = R(A0) & 0xFFu;
    PSX_CYC_ESTIMATE(14);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002F890, 0x8002F87C)

    // Backwards: key count - 1 - k from the list's start.
    PSX_BH_BLOCK(cpu, 0x8002F87C, 5);
    R(V0) = R(S7) - 1u - R(T4);
    R(S6) = R(T3) + (R(V0) << 2);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8002F89C);

    // Forwards: key k.
    PSX_BH_BLOCK(cpu, 0x8002F890, 3);
    R(S6) = R(T3) + (R(T4) << 2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002F89C);

    // The FrameRecord of the key; the root x always follows the key.
    PSX_BH_BLOCK(cpu, 0x8002F89C, 10);
    psx_bh_lhu(cpu, R(S6), V0, S6);
    {
        const PsxHiLo p = psx_mult(R(T2), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        R(S3) = R(T0) + (p.lo << 1);  // the FrameRecord
    }
    psx_bh_lw(cpu, R(S0) + kActPartStates, S2, S0);
    psx_bh_lh(cpu, R(S3), V0, S3);
    psx_bh_sw(cpu, 0x8002F8B4, R(S2) + kPartTx, V0, S2);
    psx_bh_lbu(cpu, R(S0) + kActBlend, T5, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T5) != 0)
    PSX_BRANCH_END(cpu, 0x8002F934, 0x8002F8C4)

    // Without blend: the root height and z, then the parts from 0.
    PSX_BH_BLOCK(cpu, 0x8002F8C4, 8);
    psx_bh_lh(cpu, R(S3) + 2u, V0, S3);
    psx_bh_sw(cpu, 0x8002F8C8, R(S2) + kPartTy, V0, S2);
    psx_bh_lh(cpu, R(S3) + 4u, V0, S3);
    psx_bh_sw(cpu, 0x8002F8D0, R(S2) + kPartTz, V0, S2);
    R(S1) = 0;
    R(S3) = R(S3) + kFrameAngles;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002F8E4);

    PSX_BH_BLOCK(cpu, 0x8002F8E4, 4);
    psx_bh_lbu(cpu, R(S0) + kActParts, V0, S0);
    R(V0) = lt_s(R(S1), R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002F8F4, 0x8002FA98)

    // A part takes the key's angles and its rotation is rebuilt, unless
    // it keeps its angles.
    PSX_BH_BLOCK(cpu, 0x8002F8F4, 3);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kPartKeepsAngles;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002F924, 0x8002F900)

    PSX_BH_BLOCK(cpu, 0x8002F900, 9);
    for (u32 axis = 0; axis < 3; ++axis) {
        psx_bh_lh(cpu, R(S3) + 2u * axis, V0, S3);
        psx_bh_sh(cpu, 0x8002F904 + 8u * axis, R(S2) + kPartAngles + 2u * axis, V0, S2);
    }
    R(A0) = R(S2) + kPartAngles;
    R(A1) = R(S2) + kPartRotation;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002F924);

    // The next part (the skipped part's angles are passed over too).
    PSX_BH_BLOCK(cpu, 0x8002F924, 4);
    R(S1) = R(S1) + 1u;
    R(S2) = R(S2) + kPartBytes;
    R(S3) = R(S3) + kAngleBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002F8E4);

    // With blend: the weights, the first-change test and the blended root
    // height; the root z follows the key.
    PSX_BH_BLOCK(cpu, 0x8002F934, 30);
    R(T6) = psx_sext16(R(A3));
    {
        const PsxHiLo q = psx_div(kFullTurn, R(T6));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        R(T7) = q.lo;
    }
    R(S4) = mul32(R(T6), R(T5));            // old-pose weight
    R(S5) = mul32(R(T6), R(T7) - R(T5));    // key weight
    R(FP) = R(T5) == R(T7) - 1u ? 1u : 0u;  // first change of a blend: unwrap
    psx_bh_lw(cpu, R(S2) + kPartTy, V0, S2);
    psx_bh_lh(cpu, R(S3) + 2u, V1, S3);
    R(V0) = div4096_trunc(mul32(mul32(R(V0), R(T6)), R(T5)));
    {
        const PsxHiLo p = psx_mult(mul32(R(V1), R(T6)), R(T7) - R(T5));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        R(V1) = div4096_trunc(p.lo);
    }
    R(V0) = R(V0) + R(V1);
    psx_bh_sw(cpu, 0x8002F98C, R(S2) + kPartTy, V0, S2);
    psx_bh_lh(cpu, R(S3) + 4u, V0, S3);
    psx_bh_sw(cpu, 0x8002F994, R(S2) + kPartTz, V0, S2);
    R(S1) = 0;
    R(S3) = R(S3) + kFrameAngles;
    PSX_CYC_ESTIMATE(24);
    PSX_RUN_ON(cpu, 0x8002F9AC);

    PSX_BH_BLOCK(cpu, 0x8002F9AC, 4);
    psx_bh_lbu(cpu, R(S0) + kActParts, V0, S0);
    R(V0) = lt_s(R(S1), R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002F9BC, 0x8002FA88)

    // A blended part: the key's angles to the scratchpad.
    PSX_BH_BLOCK(cpu, 0x8002F9BC, 3);
    psx_bh_lbu(cpu, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(V0) & kPartKeepsAngles;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002FA78, 0x8002F9C8)

    PSX_BH_BLOCK(cpu, 0x8002F9C8, 7);
    R(AT) = 0x1F800000u;
    for (u32 axis = 0; axis < 3; ++axis) {
        psx_bh_lh(cpu, R(S3) + 2u * axis, V0, S3);
        psx_bh_sh(cpu, 0x8002F9CC + 8u * axis, kScrKeyAngles + 2u * axis, V0, AT);
    }
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(FP) == 0)
    PSX_BRANCH_END(cpu, 0x8002FA50, 0x8002F9E4)

    // Unwrapping: axes z, y, x.
    PSX_BH_BLOCK(cpu, 0x8002F9E4, 2);
    R(V0) = 2;
    psx_bh_sw(cpu, 0x8002F9E8, kScrAxis, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002F9EC);

    PSX_BH_BLOCK(cpu, 0x8002F9EC, 14);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrAxis, T0, AT);
    R(T1) = R(T0) << 1;
    psx_bh_lh(cpu, kScrKeyAngles + R(T1), V0, T1);
    R(T2) = R(S2) + kPartAngles + R(T1);  // the current angle
    psx_bh_lh(cpu, R(T2), V1, T2);
    R(V0) = (R(V0) - R(V1) + kHalfTurn) & 0xFFFFu;
    R(T3) = kFullTurn < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(T3) == 0)
    PSX_BRANCH_END(cpu, 0x8002FA3C, 0x8002FA24)

    // A whole turn toward the key.
    PSX_BH_BLOCK(cpu, 0x8002FA24, 6);
    R(V1) = (R(V0) & 0x8000u) != 0 ? R(V1) - kFullTurn : R(V1) + kFullTurn;
    psx_bh_sh(cpu, 0x8002FA34, R(T2), V1, T2);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002FA3C);

    PSX_BH_BLOCK(cpu, 0x8002FA3C, 5);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrAxis, T0, AT);
    R(T0) = R(T0) - 1u;
    psx_bh_sw(cpu, 0x8002FA48, kScrAxis, T0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(!lt_s(R(T0), 0))
    PSX_BRANCH_END(cpu, 0x8002F9EC, 0x8002FA50)

    // The mix of the current and the key angles, into the current angles.
    PSX_BH_BLOCK(cpu, 0x8002FA50, 7);
    R(A0) = R(S2) + kPartAngles;
    psx_bh_sw(cpu, 0x8002FA54, R(SP) + 16u, A0, SP);
    R(A1) = kScrKeyAngles;
    R(A2) = R(S4);
    R(A3) = R(S5);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnInterpolate, 0x8002FA6C);

    PSX_BH_BLOCK(cpu, 0x8002FA6C, 3);
    R(A0) = R(S2) + kPartAngles;
    R(A1) = R(S2) + kPartRotation;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002FA78);

    PSX_BH_BLOCK(cpu, 0x8002FA78, 4);
    R(S1) = R(S1) + 1u;
    R(S2) = R(S2) + kPartBytes;
    R(S3) = R(S3) + kAngleBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002F9AC);

    // One blended change fewer.
    PSX_BH_BLOCK(cpu, 0x8002FA88, 4);
    psx_bh_lbu(cpu, R(S0) + kActBlend, V0, S0);
    R(V0) = R(V0) - 1u;
    psx_bh_sb(cpu, 0x8002FA90, R(S0) + kActBlend, V0, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002FA98);

    // Key advance: the applied key's hold, the next key, the end test.
    PSX_BH_BLOCK(cpu, 0x8002FA98, 12);
    psx_bh_lhu(cpu, R(S6) + 2u, V0, S6);
    psx_bh_sb(cpu, 0x8002FA9C, R(S0) + kActHold, V0, S0);
    psx_bh_lbu(cpu, R(S0) + kActKey, V1, S0);
    R(V1) = (R(V1) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002FAA8, R(S0) + kActKey, V1, S0);
    R(T0) = R(S7) - 1u;
    R(T0) = lt_s(R(T0), R(V1)) ? 1u : 0u;
    R(V0) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002FAD4, 0x8002FAC8)

    // The last key: back to key 0, result 1.
    PSX_BH_BLOCK(cpu, 0x8002FAC8, 3);
    psx_bh_sb(cpu, 0x8002FAC8, R(S0) + kActKey, ZR, S0);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002FAD4);

    // Restore and return.
    PSX_BH_BLOCK(cpu, 0x8002FAD4, 13);
    for (u32 i = 0; i < 8; ++i) psx_bh_lw(cpu, R(SP) + kSaveS0 + 4u * i, S0 + i, SP);
    psx_bh_lw(cpu, R(SP) + kSaveFp, FP, SP);
    psx_bh_lw(cpu, R(SP) + kSaveRa, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
