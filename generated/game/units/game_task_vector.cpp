// The game unit "game_task", fragment "vector": the turn of an actor's
// body cylinders, the turn of a short vector about the vertical axis and
// the box test of a point on the ground plane.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFnRotMatrix = 0x8006D234u;   // rotation matrix from three angles
constexpr u32 kFnApplyRot = 0x8006CB04u;    // short vector times rotation matrix
constexpr u32 kWorkMatrix = 0x1F8003E0u;
constexpr u32 kWorkProduct = 0x1F8003D0u;
constexpr u32 kWorkVector = 0x1F8003C8u;
}  // namespace

// Turn of an actor's body cylinders by its facing: the matrix of (0,
// facing, 0) built once at 0x1F8003E0 from the angles at 0x1F8003C8, then
// for each cylinder (up to and including the one whose tag is negative) its
// centre offset turned through 0x1F8003C8 and 0x1F8003D0 into the BodyOffset
// of the same index: x' and z' from the product, y copied. s0 = cylinder,
// s1 = offset.
void func_80037C6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037C6C);

    PSX_BH_BLOCK(cpu, 0x80037C6C, 16);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x80037C70, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x80037C74, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x80037C78, R(SP) + 16u, S0, SP);
    psx_bh_lw(cpu, R(A0) + 4u, S0, A0);
    psx_bh_lw(cpu, R(A0) + 8u, S1, A0);
    psx_bh_lh(cpu, R(A0) + 116u, V0, A0);
    R(AT) = hi16(kWorkVector);
    psx_bh_sh(cpu, 0x80037C90, kWorkVector, ZR, AT);
    psx_bh_sh(cpu, 0x80037C94, kWorkVector + 2u, V0, AT);
    psx_bh_sh(cpu, 0x80037C98, kWorkVector + 4u, ZR, AT);
    R(A0) = kWorkVector;
    R(A1) = kWorkMatrix;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotMatrix, 0x80037CAC);

    // One cylinder: its centre offset into the work vector, turned.
    PSX_BH_BLOCK(cpu, 0x80037CAC, 11);
    R(AT) = hi16(kWorkVector);
    for (u32 i = 0; i < 3; ++i) {
        psx_bh_lh(cpu, R(S0) + 2u + 2u * i, V0, S0);
        psx_bh_sh(cpu, 0x80037CB4u + 8u * i, kWorkVector + 2u * i, V0, AT);
    }
    R(A0) = kWorkMatrix;
    R(A1) = kWorkVector;
    R(A2) = kWorkProduct;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnApplyRot, 0x80037CD8);

    // x' and z' from the product, y copied; on while the tag is not negative.
    PSX_BH_BLOCK(cpu, 0x80037CD8, 14);
    R(AT) = hi16(kWorkProduct);
    psx_bh_lw(cpu, kWorkProduct, V0, AT);
    psx_bh_sh(cpu, 0x80037CE0, R(S1), V0, S1);
    psx_bh_lh(cpu, R(S0) + 4u, V0, S0);
    psx_bh_sh(cpu, 0x80037CE8, R(S1) + 2u, V0, S1);
    psx_bh_lw(cpu, kWorkProduct + 8u, V0, AT);
    psx_bh_sh(cpu, 0x80037CF0, R(S1) + 4u, V0, S1);
    psx_bh_lh(cpu, R(S0), V1, S0);
    R(S0) = R(S0) + 12u;
    R(S1) = R(S1) + 6u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80037CAC, 0x80037D10)

    PSX_BH_BLOCK(cpu, 0x80037D10, 23);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Turn of the short vector a1 by angle a0 about y into the three s16 at a2:
// the angle triple (0, a0, 0) on the stack, its matrix at 0x1F8003E0, the
// product at 0x1F8003D0, its low halves stored. s0 = input, s1 = output.
void func_80037D6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037D6C);

    PSX_BH_BLOCK(cpu, 0x80037D6C, 13);
    R(SP) = R(SP) - 40u;
    psx_bh_sw(cpu, 0x80037D70, R(SP) + 32u, RA, SP);
    psx_bh_sw(cpu, 0x80037D74, R(SP) + 28u, S1, SP);
    psx_bh_sw(cpu, 0x80037D78, R(SP) + 24u, S0, SP);
    R(S0) = R(A1);
    R(S1) = R(A2);
    psx_bh_sh(cpu, 0x80037D84, R(SP) + 16u, ZR, SP);
    psx_bh_sh(cpu, 0x80037D88, R(SP) + 18u, A0, SP);
    psx_bh_sh(cpu, 0x80037D8C, R(SP) + 20u, ZR, SP);
    R(A0) = R(SP) + 16u;
    R(A1) = kWorkMatrix;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotMatrix, 0x80037DA0);

    PSX_BH_BLOCK(cpu, 0x80037DA0, 5);
    R(A0) = kWorkMatrix;
    R(A1) = R(S0);
    R(A2) = kWorkProduct;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnApplyRot, 0x80037DB4);

    PSX_BH_BLOCK(cpu, 0x80037DB4, 19);
    R(AT) = hi16(kWorkProduct);
    for (u32 i = 0; i < 3; ++i) {
        psx_bh_lw(cpu, kWorkProduct + 4u * i, V0, AT);
        psx_bh_sh(cpu, 0x80037DBCu + 8u * i, R(S1) + 2u * i, V0, S1);
    }
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Box test: 1 when the point a0 (s32 x +0, z +8) lies in the box a1 (u16
// x0, z0, width, depth), edges inclusive; unsigned differences, so a point
// below an edge wraps and fails. z is not read when x fails. A leaf.
void func_80037E00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80037E00);

    PSX_BH_BLOCK(cpu, 0x80037E00, 8);
    psx_bh_lw(cpu, R(A0), V0, A0);
    psx_bh_lhu(cpu, R(A1), V1, A1);
    psx_bh_lhu(cpu, R(A1) + 4u, A2, A1);
    R(V0) = R(V0) - R(V1);
    R(V0) = R(A2) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80037E40, 0x80037E20)

    PSX_BH_BLOCK(cpu, 0x80037E20, 8);
    psx_bh_lw(cpu, R(A0) + 8u, V0, A0);
    psx_bh_lhu(cpu, R(A1) + 2u, V1, A1);
    psx_bh_lhu(cpu, R(A1) + 6u, A2, A1);
    R(V0) = R(V0) - R(V1);
    R(V0) = R(A2) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) ^ 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80037E40, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
