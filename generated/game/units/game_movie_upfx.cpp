// The effect objects: the frame routine, start state, dispatchers and
// empty routine, the ten per-type set-up routines and the looping-animation
// and slide state routines (unit "game_movie", fragment "upfx"). The
// unit's frame is the shared header's, with its default load clear.
#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kActivityBits = 0x800CAB00u, kViewZonePointer = 0x800CAB0Cu;
constexpr u32 kStateHandlers = 0x80092A88u, kSetupHandlers = 0x80092A30u;
constexpr u32 kTypeHandlers = 0x80092A7Cu, kSubStateHandlers = 0x80092AECu;
constexpr u32 kFnLook = 0x80042110u, kFnInZone = 0x80017FF8u, kFnDrawQuad = 0x8003E120u;
constexpr u32 kFnSpeedMove = 0x8005DB20u, kFnBoxPass = 0x8004FA64u, kFnCdAudio = 0x80014C60u;
constexpr u32 kGameFlags0 = 0x800C3000u, kStageRoom = 0x800C8660u;
constexpr u32 kActInView = 3u, kActCleared = 28u, kActAngleX = 114u, kActAngleZ = 118u;
constexpr u32 kActHit = 136u, kActCleared2 = 202u, kActFxFlags = 224u;

// The quadrilateral's offset (x, 0, z) and colour in the scratchpad, then
// the set-up's arguments: the offset, the block at +228, the half-sizes.
inline void quad_args(CPUState* cpu, u32 pc, u32 x, u32 z, u32 colour, u32 w, u32 h) {
    R(V0) = x;
    gsh(cpu, pc, kSpVec, V0);
    gsh(cpu, pc, kSpVec + 2u, ZR);
    R(V0) = z;
    gsh(cpu, pc, kSpVec + 4u, V0);
    R(V0) = colour;
    gsw(cpu, pc, kSpColour, V0);
    actor(cpu, V0);
    R(A0) = kSpVec;
    R(A1) = R(V0) + kActQuad;
    R(A2) = w;
    R(A3) = h;
}
// Animation step arguments: forward order, the model's keyframes and
// animations, blend 0x400.
inline void anim_args(CPUState* cpu) {
    actor(cpu, V0);
    R(A0) = 0;
    fw(cpu, V0, kActKeyframes, A1);
    fw(cpu, V0, kActAnims, A2);
    R(A3) = 0x400;
}
// Animation 0 from frame 0 with hold 0, the actor read before each store.
inline void anim_reset(CPUState* cpu, u32 pc) {
    actor(cpu, V0);
    sb(cpu, pc, V0, kActAnim, ZR);
    actor(cpu, V0);
    sb(cpu, pc, V0, kActFrame, ZR);
    actor(cpu, V0);
    sb(cpu, pc, V0, kActHold, ZR);
}
// The part colours of the posed and sequence states.
constexpr u32 kPartColour1 = 0x00000030u, kPartColour2 = 0x00080820u, kPartColour3 = 0x00606060u;
inline void part_colours(CPUState* cpu) {
    R(A1) = kPartColour1;
    R(A2) = kPartColour2;
    R(A3) = kPartColour3;
}
}  // namespace

void func_800591C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800591C0);

    PSX_BH_BLOCK(cpu, 0x800591C0, 8);
    frame_open(cpu, 0x800591C0, 24u, 16u, {S0}, 20u);
    ghu(cpu, kActivityBits, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x80059208, 0x800591E0)

    // The main state's routine, a0..a3 as received.
    PSX_BH_BLOCK(cpu, 0x800591E0, 8);
    actor(cpu, S0);
    fbu(cpu, S0, kActMain, V0);
    R(AT) = hi_of(kStateHandlers);
    psx_bh_lw(cpu, kStateHandlers + 4u * R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x80059200);

    PSX_BH_BLOCK(cpu, 0x80059200, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLook, 0x80059208);

    PSX_BH_BLOCK(cpu, 0x80059208, 8);
    actor(cpu, S0);
    sw(cpu, 0x80059208, S0, kActCleared, ZR);
    R(A0) = R(S0) + kActX;
    gw(cpu, kViewZonePointer, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnInZone, 0x80059228);

    PSX_BH_BLOCK(cpu, 0x80059228, 12);
    actor(cpu, S0);
    sb(cpu, 0x80059228, S0, kActInView, V0);
    fbu(cpu, S0, kActInView, V0);
    fhu(cpu, S0, kActFxFlags, V1);
    R(V1) = (R(V0) != 0 && (R(V1) & 0x40u) == 0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80059274, 0x80059258)

    PSX_BH_BLOCK(cpu, 0x80059258, 7);
    R(A0) = R(S0) + kActX;
    R(A1) = R(S0) + kActQuad;
    fw(cpu, S0, kActY, A2);
    fh(cpu, S0, kActFacing, A3);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDrawQuad, 0x80059274);

    PSX_BH_BLOCK(cpu, 0x80059274, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059290(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059290);

    PSX_BH_BLOCK(cpu, 0x80059290, 14);
    frame_open(cpu, 0x80059290, 24u, 16u, {S0}, 20u);
    actor(cpu, S0);
    R(V0) = 1;
    sw(cpu, 0x80059290, S0, kActMain, V0);
    sh(cpu, 0x80059290, S0, kActAngleX, ZR);
    sh(cpu, 0x80059290, S0, kActAngleZ, ZR);
    R(V0) = 0xFFFFFFFFu;
    sh(cpu, 0x80059290, S0, kActHit, V0);
    sh(cpu, 0x80059290, S0, kActCleared2, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRestPose, 0x800592C8);

    // The type's set-up, registers as the rest pose left them.
    PSX_BH_BLOCK(cpu, 0x800592C8, 8);
    actor(cpu, S0);
    fbu(cpu, S0, kActType, V0);
    R(AT) = hi_of(kSetupHandlers);
    psx_bh_lw(cpu, kSetupHandlers + 4u * R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x800592E8);

    PSX_BH_BLOCK(cpu, 0x800592E8, 3);
    actor(cpu, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnTurnPoints, 0x800592F4);

    PSX_BH_BLOCK(cpu, 0x800592F4, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}
void func_80059314(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059314);

    PSX_BH_BLOCK(cpu, 0x80059314, 17);
    frame_open(cpu, 0x80059314, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059314, 0x00000000u, 0xFFFFFFB0u, 0x00808080u, 512u, 640u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059358);

    PSX_BH_BLOCK(cpu, 0x80059358, 12);
    actor(cpu, V0);
    sb(cpu, 0x80059358, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059388);

    PSX_BH_BLOCK(cpu, 0x80059388, 6);
    actor(cpu, V0);
    R(V1) = 0x80092A10u;
    sw(cpu, 0x80059388, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModelLoad, 0x800593A0);

    PSX_BH_BLOCK(cpu, 0x800593A0, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_800593BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800593BC);

    PSX_BH_BLOCK(cpu, 0x800593BC, 17);
    frame_open(cpu, 0x800593BC, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x800593BC, 0x00000000u, 0xFFFFFFB0u, 0x00808080u, 512u, 640u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059400);

    PSX_BH_BLOCK(cpu, 0x80059400, 12);
    actor(cpu, V0);
    sb(cpu, 0x80059400, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059430);

    PSX_BH_BLOCK(cpu, 0x80059430, 6);
    actor(cpu, V0);
    R(V1) = 0x80092A1Cu;
    sw(cpu, 0x80059430, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModelLoad, 0x80059448);

    PSX_BH_BLOCK(cpu, 0x80059448, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059464(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059464);

    PSX_BH_BLOCK(cpu, 0x80059464, 17);
    frame_open(cpu, 0x80059464, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059464, 0x00000000u, 0xFFFFFFB0u, 0x00808080u, 512u, 640u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x800594A8);

    PSX_BH_BLOCK(cpu, 0x800594A8, 12);
    actor(cpu, V0);
    sb(cpu, 0x800594A8, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x800594D8);

    PSX_BH_BLOCK(cpu, 0x800594D8, 6);
    actor(cpu, V0);
    R(V1) = 0x80092A28u;
    sw(cpu, 0x800594D8, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModelLoad, 0x800594F0);

    PSX_BH_BLOCK(cpu, 0x800594F0, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_800597C0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800597C0);

    PSX_BH_BLOCK(cpu, 0x800597C0, 17);
    frame_open(cpu, 0x800597C0, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x800597C0, 0x00000000u, 0x00000000u, 0x00FFFF50u, 500u, 700u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059804);

    PSX_BH_BLOCK(cpu, 0x80059804, 18);
    anim_reset(cpu, 0x80059804);
    actor(cpu, V0);
    sb(cpu, 0x80059804, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x8005984C);

    PSX_BH_BLOCK(cpu, 0x8005984C, 4);
    actor(cpu, V0);
    R(V1) = 0x80092A4Cu;
    sw(cpu, 0x8005984C, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005985C);

    PSX_BH_BLOCK(cpu, 0x8005985C, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059884(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059884);

    PSX_BH_BLOCK(cpu, 0x80059884, 17);
    frame_open(cpu, 0x80059884, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059884, 0xFFFFFDA8u, 0x000000C8u, 0x00FFFF50u, 700u, 700u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x800598C8);

    PSX_BH_BLOCK(cpu, 0x800598C8, 18);
    anim_reset(cpu, 0x800598C8);
    actor(cpu, V0);
    sb(cpu, 0x800598C8, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059910);

    PSX_BH_BLOCK(cpu, 0x80059910, 4);
    actor(cpu, V0);
    R(V1) = 0x80092A58u;
    sw(cpu, 0x80059910, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80059920);

    PSX_BH_BLOCK(cpu, 0x80059920, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059950(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059950);

    PSX_BH_BLOCK(cpu, 0x80059950, 17);
    frame_open(cpu, 0x80059950, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059950, 0x00000000u, 0x00000000u, 0x00606060u, 500u, 700u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059994);

    PSX_BH_BLOCK(cpu, 0x80059994, 12);
    actor(cpu, V0);
    sb(cpu, 0x80059994, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x800599C4);

    PSX_BH_BLOCK(cpu, 0x800599C4, 4);
    actor(cpu, V0);
    R(V1) = 0x80092A64u;
    sw(cpu, 0x800599C4, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800599D4);

    PSX_BH_BLOCK(cpu, 0x800599D4, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_800599F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800599F0);

    PSX_BH_BLOCK(cpu, 0x800599F0, 17);
    frame_open(cpu, 0x800599F0, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x800599F0, 0xFFFFFDA8u, 0x000000C8u, 0x00404040u, 700u, 700u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059A34);

    PSX_BH_BLOCK(cpu, 0x80059A34, 12);
    actor(cpu, V0);
    sb(cpu, 0x80059A34, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059A64);

    PSX_BH_BLOCK(cpu, 0x80059A64, 4);
    actor(cpu, V0);
    R(V1) = 0x80092A70u;
    sw(cpu, 0x80059A64, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80059A74);

    PSX_BH_BLOCK(cpu, 0x80059A74, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059A98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059A98);

    PSX_BH_BLOCK(cpu, 0x80059A98, 17);
    frame_open(cpu, 0x80059A98, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059A98, 0x00000000u, 0x00000000u, 0x00606060u, 500u, 700u);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059ADC);

    PSX_BH_BLOCK(cpu, 0x80059ADC, 18);
    anim_reset(cpu, 0x80059ADC);
    actor(cpu, V0);
    sb(cpu, 0x80059ADC, V0, kActBlend, ZR);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059B24);

    PSX_BH_BLOCK(cpu, 0x80059B24, 4);
    actor(cpu, V0);
    R(V1) = 0x80092A7Cu;
    sw(cpu, 0x80059B24, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80059B34);

    PSX_BH_BLOCK(cpu, 0x80059B34, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}
void func_8005950C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005950C);

    PSX_BH_BLOCK(cpu, 0x8005950C, 17);
    frame_open(cpu, 0x8005950C, 32u, 16u, {S0, S1}, 24u);
    quad_args(cpu, 0x8005950C, 0u, 0xFFFFFFB0u, 0x00808080u, 512u, 640u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnQuadSetup, 0x80059550);

    PSX_BH_BLOCK(cpu, 0x80059550, 8);
    actor(cpu, V0);
    sb(cpu, 0x80059550, V0, kActBlend, ZR);
    R(A0) = 0x800C8694u;
    R(A1) = 192;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80059570);

    PSX_BH_BLOCK(cpu, 0x80059570, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059628, 0x8005957C)

    // Animation 51 at frame 61, the quadrilateral recoloured and enlarged.
    PSX_BH_BLOCK(cpu, 0x8005957C, 15);
    actor(cpu, S0);
    fw(cpu, S0, kActParts, S1);
    sb(cpu, 0x8005957C, S0, kActHold, ZR);
    R(V0) = 51;
    sb(cpu, 0x8005957C, S0, kActAnim, V0);
    R(V0) = 61;
    sb(cpu, 0x8005957C, S0, kActFrame, V0);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 1;
    R(A3) = 0x00FFFF70u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnQuadColour, 0x800595B8);

    PSX_BH_BLOCK(cpu, 0x800595B8, 5);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 480;
    R(A2) = 480;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x800595CC);

    PSX_BH_BLOCK(cpu, 0x800595CC, 11);
    fbu(cpu, S1, kPartBytes, V0);
    R(V0) = R(V0) & 0xFEu;
    sb(cpu, 0x800595CC, S1, kPartBytes, V0);
    R(A0) = R(S1);
    part_colours(cpu);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnRecolour, 0x800595F8);

    PSX_BH_BLOCK(cpu, 0x800595F8, 6);
    R(A0) = R(S1) + 9u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x80059610);

    PSX_BH_BLOCK(cpu, 0x80059610, 6);
    R(A0) = R(S1) + 12u * kPartBytes;
    part_colours(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRecolour, 0x80059628);

    PSX_BH_BLOCK(cpu, 0x80059628, 9);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x8005964C);

    PSX_BH_BLOCK(cpu, 0x8005964C, 6);
    actor(cpu, V0);
    R(V1) = 0x80092A34u;
    sw(cpu, 0x8005964C, V0, kActPoints, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnModelLoad, 0x80059664);

    PSX_BH_BLOCK(cpu, 0x80059664, 6);
    frame_restore(cpu, 16u, {S0, S1}, 24u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 32u);

    PSX_FN_END();
}

void func_80059680(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059680);

    PSX_BH_BLOCK(cpu, 0x80059680, 17);
    frame_open(cpu, 0x80059680, 24u, 16u, {S0}, 20u);
    quad_args(cpu, 0x80059680, 0u, 0xFFFFFFB0u, 0x00808080u, 512u, 640u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnQuadSetup, 0x800596C4);

    PSX_BH_BLOCK(cpu, 0x800596C4, 8);
    actor(cpu, V0);
    sb(cpu, 0x800596C4, V0, kActBlend, ZR);
    R(A0) = 0x800C8700u;
    R(A1) = 55;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x800596E4);

    PSX_BH_BLOCK(cpu, 0x800596E4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059734, 0x800596F0)

    // Animation 48 at frame 109 (the hold counter kept), recoloured, enlarged.
    PSX_BH_BLOCK(cpu, 0x800596F0, 12);
    actor(cpu, S0);
    R(V0) = 48;
    sb(cpu, 0x800596F0, S0, kActAnim, V0);
    R(V0) = 109;
    sb(cpu, 0x800596F0, S0, kActFrame, V0);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 1;
    R(A3) = 0x00FFFF70u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadColour, 0x80059720);

    PSX_BH_BLOCK(cpu, 0x80059720, 5);
    R(A0) = R(S0) + kActQuad;
    R(A1) = 1500;
    R(A2) = 1500;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnQuadSize, 0x80059734);

    PSX_BH_BLOCK(cpu, 0x80059734, 9);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059758);

    // Part 1's +122, +118, +120; the collision point; the mark of stage 4, room 17.
    PSX_BH_BLOCK(cpu, 0x80059758, 20);
    actor(cpu, S0);
    fw(cpu, S0, kActParts, V0);
    R(V1) = 16;
    sh(cpu, 0x80059758, V0, kPartBytes + 122u, V1);
    sh(cpu, 0x80059758, V0, kPartBytes + 118u, ZR);
    sh(cpu, 0x80059758, V0, kPartBytes + 120u, ZR);
    R(V1) = 0x80092A40u;
    sw(cpu, 0x80059758, S0, kActPoints, V1);
    ghu(cpu, kStageRoom, V0);
    if (R(V0) == 0x1104u) {
        fbu(cpu, S0, kActFlags, V0);
        R(V0) = R(V0) | 2u;
        sb(cpu, 0x80059758, S0, kActFlags, V0);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnModelLoad, 0x800597A8);

    PSX_BH_BLOCK(cpu, 0x800597A8, 5);
    frame_restore(cpu, 16u, {S0}, 20u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059B5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059B5C);

    PSX_BH_BLOCK(cpu, 0x80059B5C, 10);
    frame_open(cpu, 0x80059B5C, 24u, 16u, {}, 16u);
    actor(cpu, V0);
    fbu(cpu, V0, kActState, V0);
    R(AT) = hi_of(kSubStateHandlers);
    psx_bh_lw(cpu, kSubStateHandlers + 4u * R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x80059B84);

    PSX_BH_BLOCK(cpu, 0x80059B84, 4);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059BA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059BA0);

    PSX_BH_BLOCK(cpu, 0x80059BA0, 10);
    frame_open(cpu, 0x80059BA0, 24u, 16u, {}, 16u);
    actor(cpu, V0);
    fbu(cpu, V0, kActType, V0);
    R(AT) = hi_of(kTypeHandlers);
    psx_bh_lw(cpu, kTypeHandlers + 4u * R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x80059BC8);

    PSX_BH_BLOCK(cpu, 0x80059BC8, 4);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059BE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059BE4);

    PSX_BH_BLOCK(cpu, 0x80059BE4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void func_80059BEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059BEC);

    PSX_BH_BLOCK(cpu, 0x80059BEC, 8);
    frame_open(cpu, 0x80059BEC, 24u, 16u, {}, 16u);
    actor(cpu, V1);
    fbu(cpu, V1, kActStep, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059C18, 0x80059C0C)

    PSX_BH_BLOCK(cpu, 0x80059C0C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80059C6C, 0x80059C48)

    PSX_BH_BLOCK(cpu, 0x80059C18, 12);
    R(V0) = 1;
    sb(cpu, 0x80059C18, V1, kActStep, V0);
    sb(cpu, 0x80059C18, V1, kActAnim, ZR);
    sb(cpu, 0x80059C18, V1, kActFrame, ZR);
    sb(cpu, 0x80059C18, V1, kActHold, ZR);
    sb(cpu, 0x80059C18, V1, kActBlend, ZR);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x80059C48);

    PSX_BH_BLOCK(cpu, 0x80059C48, 9);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059C6C);

    PSX_BH_BLOCK(cpu, 0x80059C6C, 3);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80059C88(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80059C88);

    PSX_BH_BLOCK(cpu, 0x80059C88, 8);
    frame_open(cpu, 0x80059C88, 40u, 32u, {S0}, 36u);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80059CFC, 0x80059CA8)

    PSX_BH_BLOCK(cpu, 0x80059CA8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059CCC, 0x80059CB4)

    PSX_BH_BLOCK(cpu, 0x80059CB4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x80059DF8, 0x80059CC0)

    PSX_BH_BLOCK(cpu, 0x80059CC0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 3u)
    PSX_BRANCH_END(cpu, 0x80059E30, 0x80059E74)

    PSX_BH_BLOCK(cpu, 0x80059CCC, 12);
    R(V0) = 1;
    sb(cpu, 0x80059CCC, S0, kActStep, V0);
    sb(cpu, 0x80059CCC, S0, kActFrame, ZR);
    sb(cpu, 0x80059CCC, S0, kActHold, ZR);
    R(V0) = 53;
    sb(cpu, 0x80059CCC, S0, kActAnim, V0);
    sb(cpu, 0x80059CCC, S0, kActBlend, ZR);
    R(V0) = 1000;
    sh(cpu, 0x80059CCC, S0, kActSpeed, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80059CFC);

    // Speed less 15 x frame, then the animation step.
    PSX_BH_BLOCK(cpu, 0x80059CFC, 14);
    fhu(cpu, S0, kActSpeed, V0);
    fbu(cpu, S0, kActFrame, V1);
    R(V0) = R(V0) - ((R(V1) << 4) - R(V1));
    sh(cpu, 0x80059CFC, S0, kActSpeed, V0);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAnimStep, 0x80059D34);

    PSX_BH_BLOCK(cpu, 0x80059D34, 3);
    R(A0) = 0x800;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSpeedMove, 0x80059D40);

    // The position saved around the box pass.
    PSX_BH_BLOCK(cpu, 0x80059D40, 16);
    actor(cpu, S0);
    for (u32 i = 0; i < 4u; ++i) {
        fw(cpu, S0, kActX + 4u * i, V0);
        sw(cpu, 0x80059D40, SP, 16u + 4u * i, V0);
    }
    fw(cpu, S0, kActPoints, V0);
    fhu(cpu, V0, 10u, A1);
    R(A0) = R(S0) + kActX;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBoxPass, 0x80059D80);

    PSX_BH_BLOCK(cpu, 0x80059D80, 16);
    gsw(cpu, 0x80059D80, kSpDoorX, V0);
    actor(cpu, S0);
    for (u32 i = 0; i < 4u; ++i) {
        fw(cpu, SP, 16u + 4u * i, V0);
        sw(cpu, 0x80059D80, S0, kActX + 4u * i, V0);
    }
    gw(cpu, kSpDoorX, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80059E74, 0x80059DC0)

    PSX_BH_BLOCK(cpu, 0x80059DC0, 8);
    fbu(cpu, S0, kActStep, V0);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x80059DC0, S0, kActStep, V0);
    R(A0) = 1;
    R(A1) = 169;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCdAudio, 0x80059DE0);

    PSX_BH_BLOCK(cpu, 0x80059DE0, 6);
    gw(cpu, kGameFlags0, V0);
    R(V0) = R(V0) | 0x20000u;
    gsw(cpu, 0x80059DE0, kGameFlags0, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80059E74);

    // Step 2: animation 54 with three blend-in steps and sound 28.
    PSX_BH_BLOCK(cpu, 0x80059DF8, 14);
    R(V0) = R(V0) + 1u;
    sb(cpu, 0x80059DF8, S0, kActStep, V0);
    sb(cpu, 0x80059DF8, S0, kActFrame, ZR);
    sb(cpu, 0x80059DF8, S0, kActHold, ZR);
    R(V0) = 54;
    sb(cpu, 0x80059DF8, S0, kActAnim, V0);
    R(V0) = 3;
    sb(cpu, 0x80059DF8, S0, kActBlend, V0);
    R(A0) = 2;
    R(A1) = 28;
    R(A2) = 0;
    R(A3) = R(S0) + kActX;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound3d, 0x80059E30);

    PSX_BH_BLOCK(cpu, 0x80059E30, 9);
    anim_args(cpu);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAnimStep, 0x80059E54);

    PSX_BH_BLOCK(cpu, 0x80059E54, 8);
    actor(cpu, S0);
    fbu(cpu, S0, kActStep, V1);
    R(V1) = R(V1) + R(V0);
    sb(cpu, 0x80059E54, S0, kActStep, V1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLimb, 0x80059E74);

    PSX_BH_BLOCK(cpu, 0x80059E74, 5);
    frame_restore(cpu, 32u, {S0}, 36u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}
