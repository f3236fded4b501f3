// The distance-driven creature behaviour: its frame routine, start-up,
// state switch and four state routines (unit "game_mitem", fragment
// "upcreat"). This unit's frame: word and halfword loads clear the
// load-delay countdowns of every named register but r0.
#define PSX_CU_LOAD_CLEAR_MASK 0xFFFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0xFFFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_mitem_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kStateHandlers = 0x800929E8u, kStateNear = 0x800929F8u, kStateFar = 0x800929FAu;
constexpr u32 kNextNear = 0x80092A08u, kNextFar = 0x80092A09u;
constexpr u32 kFnStartUp = 0x8005878Cu, kFnSight = 0x8005E498u, kFnSwitch = 0x800587B8u;
constexpr u32 kFnRecordAt = 0x8002C410u, kFnFootsteps = 0x800590D0u, kFnPush = 0x800378B8u;
constexpr u32 kFnApart = 0x8005CD64u, kFnBoxPass = 0x8004FA64u, kFnSqrt = 0x8006BD74u;
constexpr u32 kFnAim = 0x800588BCu, kFnTurn = 0x80058CC8u, kFnMove = 0x80058D58u;
constexpr u32 kFnLookNeutral = 0x80058DF0u, kFnLookAt = 0x8005903Cu, kFnGlance = 0x80058E5Cu;
constexpr u32 kFnSpeed = 0x800241C4u, kFnAngleTo = 0x8002C73Cu;

// Starts animation n of the actor in s0: number, frame 0, hold 0, seven
// blend-in steps.
inline void start_anim(CPUState* cpu, u32 pc, u32 n) {
    R(V0) = n;
    sb(cpu, pc, S0, kActAnim, V0);
    sb(cpu, pc, S0, kActFrame, ZR);
    sb(cpu, pc, S0, kActHold, ZR);
    R(V0) = 7;
    sb(cpu, pc, S0, kActBlend, V0);
}
// Aim angle +374 within k of the facing +116, compared as plain numbers.
inline bool aligned(CPUState* cpu, u32 k) {
    fh(cpu, S0, kActAim, V0);
    fh(cpu, S0, kActFacing, V1);
    return R(V0) - (R(V1) - k) < 2u * k + 1u;
}
}  // namespace

void func_80058128(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058128);

    PSX_BH_BLOCK(cpu, 0x80058128, 8);
    frame_open(cpu, 0x80058128, 24u, 16u, {S0}, 20u);
    actor(cpu, S0);
    fbu(cpu, S0, kActStarted, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80058150, 0x80058148)

    PSX_BH_BLOCK(cpu, 0x80058148, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStartUp, 0x80058150);

    PSX_BH_BLOCK(cpu, 0x80058150, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSight, 0x80058158);

    PSX_BH_BLOCK(cpu, 0x80058158, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSwitch, 0x80058160);

    PSX_BH_BLOCK(cpu, 0x80058160, 6);
    actor(cpu, S0);
    fh(cpu, S0, kActX, A0);
    fh(cpu, S0, kActZ, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRecordAt, 0x80058178);

    // The state routine of +134 through the handler table.
    PSX_BH_BLOCK(cpu, 0x80058178, 9);
    actor(cpu, S0);
    sb(cpu, 0x80058178, S0, kActRecord, V0);
    fbu(cpu, S0, kActState, V0);
    R(AT) = hi_of(kStateHandlers);
    psx_bh_lw(cpu, kStateHandlers + 4u * R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x8005819C);

    // Animation step with the blend weight 4096 / (+140 + 1).
    PSX_BH_BLOCK(cpu, 0x8005819C, 14);
    actor(cpu, S0);
    fbu(cpu, S0, kActBlend, V0);
    R(V0) = R(V0) + 1u;
    R(A3) = div_lo(cpu, 4096u, R(V0));
    fbu(cpu, S0, kActReverse, A0);
    R(A0) = R(A0) & 1u;
    fw(cpu, S0, kActKeyframes, A1);
    fw(cpu, S0, kActAnims, A2);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnAnimStep, 0x800581D4);

    PSX_BH_BLOCK(cpu, 0x800581D4, 4);
    actor(cpu, S0);
    sb(cpu, 0x800581D4, S0, kActAnimResult, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnFootsteps, 0x800581E4);

    PSX_BH_BLOCK(cpu, 0x800581E4, 3);
    actor(cpu, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnTurnPoints, 0x800581F0);

    PSX_BH_BLOCK(cpu, 0x800581F0, 4);
    R(A0) = kPlayerActor;
    actor(cpu, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPush, 0x80058200);

    PSX_BH_BLOCK(cpu, 0x80058200, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnApart, 0x80058208);

    // Box pass with the first collision point's radius.
    PSX_BH_BLOCK(cpu, 0x80058208, 7);
    actor(cpu, S0);
    fw(cpu, S0, kActPoints, V0);
    fhu(cpu, V0, 10u, A1);
    R(A0) = R(S0) + kActX;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBoxPass, 0x80058224);

    PSX_BH_BLOCK(cpu, 0x80058224, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80058270(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058270);

    PSX_BH_BLOCK(cpu, 0x80058270, 10);
    frame_open(cpu, 0x80058270, 24u, 16u, {S0}, 20u);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80058308, 0x80058298)

    PSX_BH_BLOCK(cpu, 0x80058298, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x80058360, 0x800582A4)

    PSX_BH_BLOCK(cpu, 0x800582A4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 3u)
    PSX_BRANCH_END(cpu, 0x800583A0, 0x800582B0)

    PSX_BH_BLOCK(cpu, 0x800582B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800583BC, 0x800582B8)

    // Step 0: animation 0 and a pause of 64..120 frames.
    PSX_BH_BLOCK(cpu, 0x800582B8, 12);
    R(V0) = 1;
    sb(cpu, 0x800582B8, S0, kActStep, V0);
    start_anim(cpu, 0x800582B8, 0u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x800582E8);

    PSX_BH_BLOCK(cpu, 0x800582E8, 8);
    actor(cpu, S0);
    R(V0) = (R(V0) & 0x38u) + 64u;
    sb(cpu, 0x800582E8, S0, kActPause, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLookNeutral, 0x800583BC);

    // Step 1: the pause runs down.
    PSX_BH_BLOCK(cpu, 0x80058308, 7);
    fbu(cpu, S0, kActPause, V0);
    R(V0) = R(V0) - 1u;
    sb(cpu, 0x80058308, S0, kActPause, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFu) == 0)
    PSX_BRANCH_END(cpu, 0x80058330, 0x80058324)

    PSX_BH_BLOCK(cpu, 0x80058324, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGlance, 0x800583BC);

    PSX_BH_BLOCK(cpu, 0x80058330, 12);
    R(V0) = 2;
    sb(cpu, 0x80058330, S0, kActStep, V0);
    start_anim(cpu, 0x80058330, 5u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLookNeutral, 0x80058360);

    // Step 2: on to step 3 once animation 5 has wrapped.
    PSX_BH_BLOCK(cpu, 0x80058360, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActAnimResult, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x800583BC, 0x80058378)

    PSX_BH_BLOCK(cpu, 0x80058378, 10);
    R(V0) = 3;
    sb(cpu, 0x80058378, S0, kActStep, V0);
    start_anim(cpu, 0x80058378, 6u);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800583A0);

    // Step 3: glances, narrow for an even type byte.
    PSX_BH_BLOCK(cpu, 0x800583A0, 7);
    fbu(cpu, S0, kActType, V0);
    R(A0) = (R(V0) & 1u) ^ 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnGlance, 0x800583BC);

    PSX_BH_BLOCK(cpu, 0x800583BC, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80058418(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058418);

    PSX_BH_BLOCK(cpu, 0x80058418, 5);
    frame_open(cpu, 0x80058418, 24u, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8005842C);

    PSX_BH_BLOCK(cpu, 0x8005842C, 6);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005847C, 0x80058444)

    PSX_BH_BLOCK(cpu, 0x80058444, 8);
    R(V0) = 1;
    sb(cpu, 0x80058444, S0, kActStep, V0);
    fbu(cpu, S0, kActAnim, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 7u)
    PSX_BRANCH_END(cpu, 0x8005847C, 0x80058464)

    PSX_BH_BLOCK(cpu, 0x80058464, 6);
    start_anim(cpu, 0x80058464, 7u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005847C);

    PSX_BH_BLOCK(cpu, 0x8005847C, 8);
    R(V1) = aligned(cpu, 384u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800584C0, 0x8005849C)

    PSX_BH_BLOCK(cpu, 0x8005849C, 3);
    R(A0) = 48;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x800584A8);

    PSX_BH_BLOCK(cpu, 0x800584A8, 2);
    R(A0) = 93;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnSpeed, 0x800584B0);

    PSX_BH_BLOCK(cpu, 0x800584B0, 4);
    actor(cpu, V0);
    fh(cpu, V0, kActSpeed, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnMove, 0x800584CC);

    PSX_BH_BLOCK(cpu, 0x800584C0, 3);
    R(A0) = 40;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x800584CC);

    PSX_BH_BLOCK(cpu, 0x800584CC, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGlance, 0x800584D8);

    PSX_BH_BLOCK(cpu, 0x800584D8, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_8005850C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005850C);

    PSX_BH_BLOCK(cpu, 0x8005850C, 5);
    frame_open(cpu, 0x8005850C, 24u, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x80058520);

    PSX_BH_BLOCK(cpu, 0x80058520, 9);
    actor(cpu, S0);
    R(V1) = aligned(cpu, 384u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80058588, 0x80058544)

    PSX_BH_BLOCK(cpu, 0x80058544, 5);
    fbu(cpu, S0, kActAnim, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 8u)
    PSX_BRANCH_END(cpu, 0x80058570, 0x80058558)

    PSX_BH_BLOCK(cpu, 0x80058558, 6);
    start_anim(cpu, 0x80058558, 8u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80058570);

    PSX_BH_BLOCK(cpu, 0x80058570, 3);
    R(A0) = 96;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x8005857C);

    PSX_BH_BLOCK(cpu, 0x8005857C, 3);
    R(A0) = 210;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMove, 0x800585FC);

    PSX_BH_BLOCK(cpu, 0x80058588, 5);
    fbu(cpu, S0, kActAnim, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 7u)
    PSX_BRANCH_END(cpu, 0x800585B4, 0x8005859C)

    PSX_BH_BLOCK(cpu, 0x8005859C, 6);
    start_anim(cpu, 0x8005859C, 7u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800585B4);

    PSX_BH_BLOCK(cpu, 0x800585B4, 3);
    R(A0) = 48;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x800585C0);

    // The facing read again: a walk once within 512.
    PSX_BH_BLOCK(cpu, 0x800585C0, 8);
    actor(cpu, S0);
    R(V1) = aligned(cpu, 512u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800585FC, 0x800585E0)

    PSX_BH_BLOCK(cpu, 0x800585E0, 3);
    R(A0) = 93;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSpeed, 0x800585EC);

    PSX_BH_BLOCK(cpu, 0x800585EC, 4);
    actor(cpu, V0);
    fh(cpu, V0, kActSpeed, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnMove, 0x800585FC);

    PSX_BH_BLOCK(cpu, 0x800585FC, 6);
    actor(cpu, V0);
    fh(cpu, V0, kActAimX, A0);
    fh(cpu, V0, kActAimZ, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLookAt, 0x80058614);

    PSX_BH_BLOCK(cpu, 0x80058614, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80058640(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80058640);

    PSX_BH_BLOCK(cpu, 0x80058640, 8);
    frame_open(cpu, 0x80058640, 24u, 16u, {S0}, 20u);
    gw(cpu, kPlayerX, A0);
    gw(cpu, kPlayerZ, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAngleTo, 0x80058660);

    PSX_BH_BLOCK(cpu, 0x80058660, 10);
    actor(cpu, S0);
    sh(cpu, 0x80058660, S0, kActAim, V0);
    R(V0) = psx_sext16(R(V0));
    fh(cpu, S0, kActFacing, V1);
    R(V1) = R(V0) - (R(V1) - 512u) < 1025u ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800586E4, 0x80058688)

    PSX_BH_BLOCK(cpu, 0x80058688, 5);
    fbu(cpu, S0, kActAnim, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 3u)
    PSX_BRANCH_END(cpu, 0x800586B4, 0x8005869C)

    PSX_BH_BLOCK(cpu, 0x8005869C, 6);
    start_anim(cpu, 0x8005869C, 3u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800586B4);

    PSX_BH_BLOCK(cpu, 0x800586B4, 3);
    R(A0) = 48;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x800586C0);

    PSX_BH_BLOCK(cpu, 0x800586C0, 3);
    R(A0) = static_cast<u32>(-60);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMove, 0x800586CC);

    PSX_BH_BLOCK(cpu, 0x800586CC, 6);
    gh(cpu, kPlayerX, A0);
    gh(cpu, kPlayerZ, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLookAt, 0x80058758);

    PSX_BH_BLOCK(cpu, 0x800586E4, 5);
    fbu(cpu, S0, kActAnim, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 7u)
    PSX_BRANCH_END(cpu, 0x80058710, 0x800586F8)

    PSX_BH_BLOCK(cpu, 0x800586F8, 6);
    start_anim(cpu, 0x800586F8, 7u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80058710);

    // The aim turned half a turn away from the player.
    PSX_BH_BLOCK(cpu, 0x80058710, 9);
    actor(cpu, S0);
    fhu(cpu, S0, kActAim, V0);
    R(V0) = (R(V0) + 2048u) & 4095u;
    sh(cpu, 0x80058710, S0, kActAim, V0);
    R(A0) = 48;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTurn, 0x80058734);

    PSX_BH_BLOCK(cpu, 0x80058734, 3);
    R(A0) = 93;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSpeed, 0x80058740);

    PSX_BH_BLOCK(cpu, 0x80058740, 4);
    actor(cpu, V0);
    fh(cpu, V0, kActSpeed, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnMove, 0x80058750);

    PSX_BH_BLOCK(cpu, 0x80058750, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLookNeutral, 0x80058758);

    PSX_BH_BLOCK(cpu, 0x80058758, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_8005878C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005878C);

    PSX_BH_BLOCK(cpu, 0x8005878C, 8);
    frame_open(cpu, 0x8005878C, 24u, 16u, {}, 16u);
    actor(cpu, V0);
    R(V1) = 1;
    sb(cpu, 0x8005878C, V0, kActStarted, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLookNeutral, 0x800587AC);

    PSX_BH_BLOCK(cpu, 0x800587AC, 3);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_800587B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800587B8);

    PSX_BH_BLOCK(cpu, 0x800587B8, 16);
    frame_open(cpu, 0x800587B8, 24u, 16u, {S0}, 20u);
    actor(cpu, S0);
    fw(cpu, S0, kActX, V0);
    gw(cpu, kPlayerX, V1);
    R(V0) = R(V0) - R(V1);
    R(A0) = mult_lo(cpu, R(V0), R(V0));
    fw(cpu, S0, kActZ, V0);
    gw(cpu, kPlayerZ, V1);
    R(V0) = R(V0) - R(V1);
    R(A0) = R(A0) + mult_lo(cpu, R(V0), R(V0));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSqrt, 0x800587F8);

    PSX_BH_BLOCK(cpu, 0x800587F8, 10);
    actor(cpu, S0);
    fbu(cpu, S0, kActState, V1);
    R(AT) = hi_of(kStateNear);
    psx_bh_lhu(cpu, kStateNear + 4u * R(V1), A0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x80058844, 0x80058820)

    PSX_BH_BLOCK(cpu, 0x80058820, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < R(A0))
    PSX_BRANCH_END(cpu, 0x8005882C, 0x80058844)

    // New state and step 0 in one halfword store.
    PSX_BH_BLOCK(cpu, 0x8005882C, 6);
    R(AT) = hi_of(kNextNear);
    psx_bh_lbu(cpu, kNextNear + 2u * R(V1), V0, AT);
    sh(cpu, 0x8005882C, S0, kActState, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8005887C);

    PSX_BH_BLOCK(cpu, 0x80058844, 6);
    R(AT) = hi_of(kStateFar);
    psx_bh_lhu(cpu, kStateFar + 4u * R(V1), A0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x8005887C, 0x8005885C)

    PSX_BH_BLOCK(cpu, 0x8005885C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < R(A0))
    PSX_BRANCH_END(cpu, 0x8005887C, 0x80058868)

    PSX_BH_BLOCK(cpu, 0x80058868, 5);
    R(AT) = hi_of(kNextFar);
    psx_bh_lbu(cpu, kNextFar + 2u * R(V1), V0, AT);
    sh(cpu, 0x80058868, S0, kActState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005887C);

    PSX_BH_BLOCK(cpu, 0x8005887C, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}
