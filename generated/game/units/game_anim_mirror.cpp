// The game's animation unit "game_anim", fragment "mirror": the room
// mirror. The copy of a viewpoint reflected in the mirror plane, the test
// whether a point's reflection can be seen through the mirror strip from
// the eye point, and the drawing of the current actor's reflection through
// its mirror parts (refreshed from its part states) from the reflected eye
// with the screen's x direction flipped.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_anim_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kMirrorLow = 0x800B8916u, kMirrorHigh = 0x800B8918u, kMirrorPlane = 0x800B899Eu;
constexpr u32 kScrCrossing = 0x1F800014u;
constexpr u32 kViewWords = 8u;
constexpr u32 kEyeX = 0u, kEyeZ = 8u, kRefX = 12u, kRefZ = 20u;
// The current viewpoint and the mirror's axis.
constexpr u32 kRoomData = 0x800CAB10u, kRoomViews = 156u, kViewBytes = 44u;
constexpr u32 kViewIndex = 0x800C8662u;
constexpr u32 kRoomFlags = 0x800C3000u, kMirrorAxis = 0x2u;
// Mirror parts.
constexpr u32 kActMirrorParts = 172u;
constexpr u32 kPartDrawn = 0x01u, kPartTested = 0x40u;
constexpr u32 kPartWorldPos = 88u;
constexpr u32 kScrSavedParts = 0x1F800018u, kScrFlip = 0x1F8003E0u;
constexpr u32 kWorldScreen = 0x800B8B70u;
constexpr u32 kFnVisible = 0x80030104u, kFnReflect = 0x80030048u, kFnRefresh = 0x80030630u;
constexpr u32 kFnViewMatrix = 0x80068848u, kFnComposeInPlace = 0x80067CFCu, kFnDrawModel = 0x80030A18u;
constexpr u32 kFrameRefresh = 40u, kFrameDraw = 56u, kLocalView = 16u;

// a0 = the current ViewpointRecord (registers v0, v1 used).
inline void current_view(CPUState* cpu, u32 rd) {
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRoomData, V0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kViewIndex, V1, AT);
    R(rd) = R(V0) + kRoomViews + mul32(R(V1), kViewBytes);
}
// rd = the axis selector (1 for a plane of constant x).
inline void axis_selector(CPUState* cpu, u32 rd) {
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kRoomFlags, V0, AT);
    R(rd) = (R(V0) & kMirrorAxis) != 0 ? 1u : 0u;
}
}  // namespace

// Copy of the viewpoint a0 to a1 with eye and reference reflected in the
// plane a3 (low 16 bits): z when the low byte of a2 is 0, else x.
void func_80030048(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030048);

    PSX_BH_BLOCK(cpu, 0x80030048, 21);
    for (u32 w = 0; w < kViewWords; ++w) {
        psx_bh_lw(cpu, R(A0) + 4u * w, T0, A0);
        psx_bh_sw(cpu, 0x8003004C + 8u * w, R(A1) + 4u * w, T0, A1);
    }
    R(A3) = R(A3) & 0xFFFFu;
    R(A2) = R(A2) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A2) != 0)
    PSX_BRANCH_END(cpu, 0x800300D4, 0x8003009C)

    PSX_BH_BLOCK(cpu, 0x8003009C, 14);
    psx_bh_lw(cpu, R(A1) + kEyeZ, V0, A1);
    R(V0) = R(V0) + 2u * (R(A3) - R(V0));
    psx_bh_sw(cpu, 0x800300AC, R(A1) + kEyeZ, V0, A1);
    psx_bh_lw(cpu, R(A1) + kRefZ, V0, A1);
    R(V0) = R(V0) + 2u * (R(A3) - R(V0));
    psx_bh_sw(cpu, 0x800300C0, R(A1) + kRefZ, V0, A1);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800300D4, 12);
    psx_bh_lw(cpu, R(A1) + kEyeX, V0, A1);
    R(V0) = R(V0) + 2u * (R(A3) - R(V0));
    psx_bh_sw(cpu, 0x800300E4, R(A1) + kEyeX, V0, A1);
    psx_bh_lw(cpu, R(A1) + kRefX, V0, A1);
    R(V0) = R(V0) + 2u * (R(A3) - R(V0));
    psx_bh_sw(cpu, 0x800300F8, R(A1) + kRefX, V0, A1);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Visibility of the reflection of point a2 from the eye of viewpoint a0;
// a1 = axis selector (0: plane of constant z, 1: of constant x). The
// crossing of the sight line with the plane is left in the scratchpad.
void func_80030104(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030104);

    // The other coordinate at 8 x s, the axis coordinate at 8 - 8 x s.
    PSX_BH_BLOCK(cpu, 0x80030104, 14);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kMirrorPlane, T0, AT);
    R(T1) = (R(A1) & 0x7Fu) << 3;
    R(T2) = kEyeZ - R(T1);
    psx_bh_lw(cpu, R(A2) + R(T2), V0, A2);
    R(T3) = R(V0) - R(T0);  // dp
    psx_bh_lw(cpu, R(A0) + R(T2), V0, A0);
    R(T4) = R(V0) - R(T0);  // de
    R(V0) = lt_s(R(T3) ^ R(T4), 0u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(9);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800301B8, 0x8003013C)

    PSX_BH_BLOCK(cpu, 0x8003013C, 23);
    psx_bh_lw(cpu, R(A0) + R(T1), T5, A0);  // eye other
    psx_bh_lw(cpu, R(A2) + R(T1), V0, A2);  // point other
    {
        const PsxHiLo p = psx_mult(R(V0) - R(T5), R(T4));
        const PsxHiLo q = psx_div(p.lo, R(T3) + R(T4));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        R(V0) = R(T5) + q.lo;
    }
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x8003016C, kScrCrossing, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kMirrorLow, V1, AT);
    psx_bh_lhu(cpu, kMirrorHigh, T6, AT);
    R(V0) = R(V0) - R(V1);
    R(T6) = R(T6) - R(V1);
    R(V0) = R(V0) < R(T6) ? 1u : 0u;
    PSX_CYC_ESTIMATE(14);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800301B8, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draws the current actor's reflection.
void func_800301C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800301C8);

    PSX_BH_BLOCK(cpu, 0x800301C8, 4);
    R(SP) = R(SP) - kFrameDraw;
    psx_bh_sw(cpu, 0x800301CC, R(SP) + 48u, S0, SP);
    psx_bh_sw(cpu, 0x800301D0, R(SP) + 52u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRefresh, 0x800301D8);

    // The model drawing sees the mirror parts; the reflected viewpoint.
    PSX_BH_BLOCK(cpu, 0x800301D8, 20);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T0, AT);
    psx_bh_lw(cpu, R(T0) + kActPartStates, V0, T0);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x800301E4, kScrSavedParts, V0, AT);
    psx_bh_lw(cpu, R(T0) + kActMirrorParts, V0, T0);
    psx_bh_sw(cpu, 0x800301EC, R(T0) + kActPartStates, V0, T0);
    current_view(cpu, S0);
    R(A0) = R(S0);
    R(A1) = R(SP) + kLocalView;
    axis_selector(cpu, A2);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kMirrorPlane, A3, AT);
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnReflect, 0x80030228);

    PSX_BH_BLOCK(cpu, 0x80030228, 3);
    R(A0) = R(SP) + kLocalView;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnViewMatrix, 0x80030234);

    // The flip matrix: the identity with its first element negated.
    PSX_BH_BLOCK(cpu, 0x80030234, 23);
    R(T1) = kIdentityMatrix;
    R(AT) = 0x1F800000u;
    for (u32 w = 0; w < kViewWords; ++w) {
        psx_bh_lw(cpu, R(T1) + 4u * w, T0, T1);
        psx_bh_sw(cpu, 0x8003023C + 8u * w, kScrFlip + 4u * w, T0, AT);
    }
    R(V0) = 0xFFFFF000u;
    psx_bh_sh(cpu, 0x80030280, kScrFlip, V0, AT);
    R(A0) = kScrFlip;
    R(A1) = kWorldScreen;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnComposeInPlace, 0x80030290);

    PSX_BH_BLOCK(cpu, 0x80030290, 3);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawModel, 0x8003029C);

    PSX_BH_BLOCK(cpu, 0x8003029C, 3);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnViewMatrix, 0x800302A8);

    // The actor's own parts back.
    PSX_BH_BLOCK(cpu, 0x800302A8, 10);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, T0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrSavedParts, V0, AT);
    psx_bh_sw(cpu, 0x800302B8, R(T0) + kActPartStates, V0, T0);
    psx_bh_lw(cpu, R(SP) + 52u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 48u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameDraw;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Refresh of the current actor's mirror parts from its part states, last
// part first; a tested part is drawn only when the part is drawn and its
// reflection is visible. An actor without parts is left alone.
void func_80030630(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80030630);

    PSX_BH_BLOCK(cpu, 0x80030630, 13);
    R(SP) = R(SP) - kFrameRefresh;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x80030634 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80030644, R(SP) + 32u, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, S3, AT);
    psx_bh_lbu(cpu, R(S3) + kActParts, S2, S3);
    psx_bh_lw(cpu, R(S3) + kActPartStates, S0, S3);
    psx_bh_lw(cpu, R(S3) + kActMirrorParts, S1, S3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x80030750, 0x80030664)

    // Part i = the counter, lowered first: flags and world matrix copied.
    PSX_BH_BLOCK(cpu, 0x80030664, 25);
    R(S2) = (R(S2) - 1u) & 0xFFu;
    R(T0) = R(S0) + mul32(R(S2), kPartBytes);
    R(T1) = R(S1) + mul32(R(S2), kPartBytes);
    psx_bh_lbu(cpu, R(T0) + kPartFlags, T2, T0);
    psx_bh_sb(cpu, 0x8003067C, R(T1) + kPartFlags, T2, T1);
    for (u32 w = 0; w < kViewWords; ++w) {
        psx_bh_lw(cpu, R(T0) + kPartWorld + 4u * w, V0, T0);
        psx_bh_sw(cpu, 0x80030684 + 8u * w, R(T1) + kPartWorld + 4u * w, V0, T1);
    }
    R(T2) = R(T2) & kPartTested;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T2) == 0)
    PSX_BRANCH_END(cpu, 0x80030748, 0x800306C8)

    PSX_BH_BLOCK(cpu, 0x800306C8, 12);
    current_view(cpu, A0);
    axis_selector(cpu, A1);
    R(A2) = R(S1) + mul32(R(S2), kPartBytes) + kPartWorldPos;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnVisible, 0x800306F8);

    PSX_BH_BLOCK(cpu, 0x800306F8, 20);
    R(T0) = R(S0) + mul32(R(S2), kPartBytes);
    R(T1) = R(S1) + mul32(R(S2), kPartBytes);
    psx_bh_lbu(cpu, R(T1) + kPartFlags, T2, T1);
    R(T2) = (R(V0) & 0xFFu) != 0 ? (R(T2) | kPartDrawn) : (R(T2) & ~kPartDrawn);
    psx_bh_lbu(cpu, R(T0) + kPartFlags, T3, T0);
    if ((R(T3) & kPartDrawn) == 0) R(T2) = R(T2) & ~kPartDrawn;
    psx_bh_sb(cpu, 0x80030740, R(T1) + kPartFlags, T2, T1);
    PSX_CYC_ESTIMATE(14);
    PSX_RUN_ON(cpu, 0x80030748);

    PSX_BH_BLOCK(cpu, 0x80030748, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) != 0)
    PSX_BRANCH_END(cpu, 0x80030664, 0x80030750)

    PSX_BH_BLOCK(cpu, 0x80030750, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameRefresh;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
