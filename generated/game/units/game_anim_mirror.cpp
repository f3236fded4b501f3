// The game's animation unit "game_anim", fragment "mirror": the room
// mirror's geometric helpers. The copy of a viewpoint reflected in the
// mirror plane, and the test whether a point's reflection can be seen
// through the mirror strip from the eye point.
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
