// The game's extended graphics library unit "xgfx", fragment "view": the
// viewpoint matrix from an eye point, a reference point, a twist and an
// optional parent coordinate system, with its helpers: the coordinate
// pre-scaler (largest magnitude, bit length), the twist rotation and the
// axis-rotation builder, whose per-axis blocks are entries of their own
// (the table jump through the axis-letter table in the game's data).
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kFrame = 192u;
constexpr u32 kAxisTable = 0x80011114u;
constexpr u32 kFnTwist = 0x80068DF0u, kFnPrescale = 0x80068C1Cu, kFnMaxAbs = 0x80068D0Cu, kFnBits = 0x80068DD4u;
constexpr u32 kFnAxis = 0x80068EA8u, kFnWorld = 0x80068F6Cu;
constexpr u32 kFnSqrt = 0x8006BD74u, kFnSin = 0x8006BAA4u, kFnCos = 0x8006BB70u, kFnTranspose = 0x8006D1E4u;
constexpr u32 kSaved[] = {S0, S1, S2, S3, S4, S5};

// The viewpoint routine keeps: s0 the record, s1 dx, s2 r, s3 dz, s4 L,
// s5 sx then sy; v1 the dividend and t0 the divisor of the open division.

// v1 = num << 12, the division by the divisor register d, the zero test.
inline void divide(Blk& B, u32 num, u32 d) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.set(V1, R(num) << 12, PSX_RM(num));
    B.set(T0, R(d), PSX_RM(d));
    B.div(V1, T0);
    B.op(PSX_RM(T0));
}

// The return of the viewpoint routine.
inline void view_leave(Blk& B) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.restore(RA, 184);
    for (u32 k = 6; k-- > 0;) B.restore(kSaved[k], 160u + 4u * k);
    B.op(PSX_RM(RA));
    B.unframe(kFrame);
    B.pad();
}

}  // namespace

// The viewpoint matrix from the ViewpointRecord a0; v0 = 0, or 1 when eye
// and reference coincide after pre-scaling.
void func_80068848(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068848);

    PSX_BH_BLOCK(cpu, 0x80068848, 33);
    {
        Blk B(cpu, 0x80068848u, 33);
        B.frame(kFrame);
        for (u32 k = 0; k < 6; ++k) B.save(kSaved[k], 160u + 4u * k);
        B.save(RA, 184);
        B.set(S0, R(A0), PSX_RM(A0));
        B.set(AT, 0x800B0000u);
        B.copy32(kView, kAspect, V0);
        B.lw(A1, R(S0) + 24u, S0);
        B.set(A1, 0u - R(A1), PSX_RM(A1));
        B.set(A0, kView);
        B.pad();
    }
    PSX_CALL(cpu, kFnTwist, 0x800688CC);

    PSX_BH_BLOCK(cpu, 0x800688CC, 3);
    {
        Blk B(cpu, 0x800688CCu, 3);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(A1, R(SP) + 16u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnPrescale, 0x800688D8);

    // The distance L between the pre-scaled points.
    PSX_BH_BLOCK(cpu, 0x800688D8, 21);
    {
        Blk B(cpu, 0x800688D8u, 21);
        const u32 sp = R(SP);
        B.lw(V0, sp + 16u, SP);
        B.lw(V1, sp + 28u, SP);
        B.set(S1, R(V1) - R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.lw(V0, sp + 20u, SP);
        B.lw(V1, sp + 32u, SP);
        B.set(S2, R(V1) - R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.lw(V0, sp + 24u, SP);
        B.lw(V1, sp + 36u, SP);
        B.set(S3, R(V1) - R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.mult(S1, S1);
        B.mflo(A0);
        B.mult(S2, S2);
        B.mflo(V0);
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.mult(S3, S3);
        B.mflo(V0);
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSqrt, 0x8006892C);

    PSX_BH_BLOCK(cpu, 0x8006892C, 3);
    {
        Blk B(cpu, 0x8006892Cu, 3);
        B.set(S4, R(V0), PSX_RM(V0));
        B.op(PSX_RM(V0));
        const bool zero = R(V0) == 0;
        B.set(V0, 1u);
        B.pad();
        PSX_BRANCH_BEGIN(zero)
        PSX_BRANCH_END(cpu, 0x80068BF4, 0x80068938)
    }

    // sx = -(4096 (e.y - f.y) / L). Each division is followed by its
    // guards (zero divisor, -2^31 / -1), whose BREAK instructions do nothing.
    PSX_BH_BLOCK(cpu, 0x80068938, 8);
    {
        Blk B(cpu, 0x80068938u, 8);
        B.lw(V0, R(SP) + 20u, SP);
        B.lw(V1, R(SP) + 32u, SP);
        B.set(V1, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
        divide(B, V1, S4);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x8006895C, 0x80068958)
    }

    PSX_BH_BLOCK(cpu, 0x80068958, 1);
    {
        Blk B(cpu, 0x80068958u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006895C);

    PSX_BH_BLOCK(cpu, 0x8006895C, 3);
    {
        Blk B(cpu, 0x8006895Cu, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80068974, 0x80068968)
    }

    PSX_BH_BLOCK(cpu, 0x80068968, 2);
    {
        Blk B(cpu, 0x80068968u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80068974, 0x80068970)
    }

    PSX_BH_BLOCK(cpu, 0x80068970, 1);
    {
        Blk B(cpu, 0x80068970u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068974);

    // r = the length in the x-z plane.
    PSX_BH_BLOCK(cpu, 0x80068974, 16);
    {
        Blk B(cpu, 0x80068974u, 16);
        B.mflo(V0);
        B.set(S5, 0u - R(V0), PSX_RM(V0));
        B.mult(S1, S1);
        B.mflo(A0);
        B.mult(S3, S3);
        B.mflo(V0);
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSqrt, 0x800689B4);

    // cx = 4096 r / L.
    PSX_BH_BLOCK(cpu, 0x800689B4, 5);
    {
        Blk B(cpu, 0x800689B4u, 5);
        B.set(S2, R(V0), PSX_RM(V0));
        divide(B, V0, S4);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x800689CC, 0x800689C8)
    }

    PSX_BH_BLOCK(cpu, 0x800689C8, 1);
    {
        Blk B(cpu, 0x800689C8u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800689CC);

    PSX_BH_BLOCK(cpu, 0x800689CC, 3);
    {
        Blk B(cpu, 0x800689CCu, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x800689E4, 0x800689D8)
    }

    PSX_BH_BLOCK(cpu, 0x800689D8, 2);
    {
        Blk B(cpu, 0x800689D8u, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x800689E4, 0x800689E0)
    }

    PSX_BH_BLOCK(cpu, 0x800689E0, 1);
    {
        Blk B(cpu, 0x800689E0u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800689E4);

    // Rx from sx and cx (low halves, sign-extended).
    PSX_BH_BLOCK(cpu, 0x800689E4, 9);
    {
        Blk B(cpu, 0x800689E4u, 9);
        B.mflo(V0);
        B.set(A2, sext16(R(V0)), PSX_RM(V0));
        B.set(A1, sext16(R(S5)), PSX_RM(S5));
        B.set(A0, R(SP) + 48u, PSX_RM(SP));
        B.set(A3, 0x78u);
        B.pad();
    }
    PSX_CALL(cpu, kFnAxis, 0x80068A08);

    PSX_BH_BLOCK(cpu, 0x80068A08, 3);
    {
        Blk B(cpu, 0x80068A08u, 3);
        B.set(A0, kView);
        B.set(A1, R(SP) + 48u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductA, 0x80068A14);

    // r = 0: the reference lies on the y axis through the eye.
    PSX_BH_BLOCK(cpu, 0x80068A14, 2);
    {
        Blk B(cpu, 0x80068A14u, 2);
        B.op(PSX_RM(S2));
        B.pad();
        PSX_BRANCH_BEGIN(R(S2) == 0)
        PSX_BRANCH_END(cpu, 0x80068AC8, 0x80068A1C)
    }

    // sy = -(4096 dx / r).
    PSX_BH_BLOCK(cpu, 0x80068A1C, 8);
    {
        Blk B(cpu, 0x80068A1Cu, 8);
        divide(B, S1, S2);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068A40, 0x80068A3C)
    }

    PSX_BH_BLOCK(cpu, 0x80068A3C, 1);
    {
        Blk B(cpu, 0x80068A3Cu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068A40);

    PSX_BH_BLOCK(cpu, 0x80068A40, 3);
    {
        Blk B(cpu, 0x80068A40u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80068A58, 0x80068A4C)
    }

    PSX_BH_BLOCK(cpu, 0x80068A4C, 2);
    {
        Blk B(cpu, 0x80068A4Cu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80068A58, 0x80068A54)
    }

    PSX_BH_BLOCK(cpu, 0x80068A54, 1);
    {
        Blk B(cpu, 0x80068A54u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068A58);

    // cy = 4096 dz / r.
    PSX_BH_BLOCK(cpu, 0x80068A58, 9);
    {
        Blk B(cpu, 0x80068A58u, 9);
        B.mflo(V0);
        B.set(S5, 0u - R(V0), PSX_RM(V0));
        divide(B, S3, S2);
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0)
        PSX_BRANCH_END(cpu, 0x80068A80, 0x80068A7C)
    }

    PSX_BH_BLOCK(cpu, 0x80068A7C, 1);
    {
        Blk B(cpu, 0x80068A7Cu, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068A80);

    PSX_BH_BLOCK(cpu, 0x80068A80, 3);
    {
        Blk B(cpu, 0x80068A80u, 3);
        B.set(AT, 0xFFFFFFFFu);
        B.op(PSX_RM(T0) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) != 0xFFFFFFFFu)
        PSX_BRANCH_END(cpu, 0x80068A98, 0x80068A8C)
    }

    PSX_BH_BLOCK(cpu, 0x80068A8C, 2);
    {
        Blk B(cpu, 0x80068A8Cu, 2);
        B.set(AT, 0x80000000u);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0x80000000u)
        PSX_BRANCH_END(cpu, 0x80068A98, 0x80068A94)
    }

    PSX_BH_BLOCK(cpu, 0x80068A94, 1);
    {
        Blk B(cpu, 0x80068A94u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068A98);

    // Ry from sy and cy.
    PSX_BH_BLOCK(cpu, 0x80068A98, 9);
    {
        Blk B(cpu, 0x80068A98u, 9);
        B.mflo(V0);
        B.set(A2, sext16(R(V0)), PSX_RM(V0));
        B.set(A1, sext16(R(S5)), PSX_RM(S5));
        B.set(A0, R(SP) + 48u, PSX_RM(SP));
        B.set(A3, 0x79u);
        B.pad();
    }
    PSX_CALL(cpu, kFnAxis, 0x80068ABC);

    PSX_BH_BLOCK(cpu, 0x80068ABC, 3);
    {
        Blk B(cpu, 0x80068ABCu, 3);
        B.set(A0, kView);
        B.set(A1, R(SP) + 48u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductA, 0x80068AC8);

    // Translation from the unscaled eye point, negated.
    PSX_BH_BLOCK(cpu, 0x80068AC8, 14);
    {
        Blk B(cpu, 0x80068AC8u, 14);
        for (u32 k = 0; k < 12u; k += 4u) {
            B.lw(V0, R(S0) + k, S0);
            B.set(V0, 0u - R(V0), PSX_RM(V0));
            B.sw(V0, R(SP) + 144u + k, SP);
        }
        B.set(A0, kView);
        B.set(A1, R(SP) + 144u, PSX_RM(SP));
        B.set(A2, kView + 20u);
        B.pad();
    }
    PSX_CALL(cpu, kFnApplyVec, 0x80068B00);

    PSX_BH_BLOCK(cpu, 0x80068B00, 4);
    {
        Blk B(cpu, 0x80068B00u, 4);
        B.lw(A0, R(S0) + 28u, S0);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x80068BA8, 0x80068B10)
    }

    // With a parent: its local-to-world matrix W, inverted and composed.
    PSX_BH_BLOCK(cpu, 0x80068B10, 2);
    {
        Blk B(cpu, 0x80068B10u, 2);
        B.set(A1, R(SP) + 48u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnWorld, 0x80068B18);

    PSX_BH_BLOCK(cpu, 0x80068B18, 4);
    {
        Blk B(cpu, 0x80068B18u, 4);
        B.set(A0, R(SP) + 48u, PSX_RM(SP));
        B.set(A1, R(SP) + 80u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnTranspose, 0x80068B28);

    PSX_BH_BLOCK(cpu, 0x80068B28, 4);
    {
        Blk B(cpu, 0x80068B28u, 4);
        B.set(A0, R(SP) + 80u, PSX_RM(SP));
        B.set(A1, R(SP) + 68u, PSX_RM(SP));
        B.set(A2, R(SP) + 144u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnApplyVec, 0x80068B38);

    PSX_BH_BLOCK(cpu, 0x80068B38, 12);
    {
        Blk B(cpu, 0x80068B38u, 12);
        for (u32 k = 0; k < 12u; k += 4u) {
            B.lw(V0, R(SP) + 144u + k, SP);
            B.set(V0, 0u - R(V0), PSX_RM(V0));
            B.sw(V0, R(SP) + 100u + k, SP);
        }
        B.set(A0, kView);
        B.set(A1, R(SP) + 80u, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnCompose, 0x80068B68);

    PSX_BH_BLOCK(cpu, 0x80068B68, 16);
    {
        Blk B(cpu, 0x80068B68u, 16);
        B.copy32(kView, R(SP) + 80u, V0, AT, SP);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068BA8);

    // Success: the copy of the viewpoint matrix, v0 = 0.
    PSX_BH_BLOCK(cpu, 0x80068BA8, 19);
    {
        Blk B(cpu, 0x80068BA8u, 19);
        B.set(AT, 0x800B0000u);
        B.copy32(kViewCopy, kView, V1);
        B.set(V0, 0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068BF4);

    PSX_BH_BLOCK(cpu, 0x80068BF4, 10);
    {
        Blk B(cpu, 0x80068BF4u, 10);
        view_leave(B);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// Brings the six words at a0 to at most 15 significant bits into a1.
void func_80068C1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068C1C);

    PSX_BH_BLOCK(cpu, 0x80068C1C, 7);
    {
        Blk B(cpu, 0x80068C1Cu, 7);
        B.frame(32u);
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S1, 20);
        B.set(S1, R(A1), PSX_RM(A1));
        B.save(RA, 24);
        B.pad();
    }
    PSX_CALL(cpu, kFnMaxAbs, 0x80068C38);

    PSX_BH_BLOCK(cpu, 0x80068C38, 2);
    {
        Blk B(cpu, 0x80068C38u, 2);
        B.set(A0, R(V0), PSX_RM(V0));
        B.pad();
    }
    PSX_CALL(cpu, kFnBits, 0x80068C40);

    PSX_BH_BLOCK(cpu, 0x80068C40, 4);
    {
        Blk B(cpu, 0x80068C40u, 4);
        B.set(V1, static_cast<i32>(R(V0)) < 16 ? 1u : 0u, PSX_RM(V0));
        B.set(T0, R(V0) - 15u, PSX_RM(V0));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80068CAC, 0x80068C50)
    }

    PSX_BH_BLOCK(cpu, 0x80068C50, 23);
    {
        Blk B(cpu, 0x80068C50u, 23);
        for (u32 k = 0; k < 24u; k += 4u) {
            B.lw(V0, R(S0) + k, S0);
            B.set(V0, psx_sra(R(V0), R(T0)), PSX_RM(V0) | PSX_RM(T0));
            B.sw(V0, R(S1) + k, S1);
        }
        B.pad();
    }
    PSX_GOTO(cpu, 0x80068CEC);

    PSX_BH_BLOCK(cpu, 0x80068CAC, 16);
    {
        Blk B(cpu, 0x80068CACu, 16);
        for (u32 k = 0; k < 24u; k += 4u) {
            B.lw(V0, R(S0) + k, S0);
            B.sw(V0, R(S1) + k, S1);
        }
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068CEC);

    PSX_BH_BLOCK(cpu, 0x80068CEC, 8);
    {
        Blk B(cpu, 0x80068CECu, 8);
        B.restore(RA, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.unframe(32u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// v0 = the largest magnitude of the six words at a0 (a later word replaces
// the maximum only when strictly greater, signed).
void func_80068D0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068D0C);

    PSX_BH_BLOCK(cpu, 0x80068D0C, 4);
    {
        Blk B(cpu, 0x80068D0Cu, 4);
        B.lw(V0, R(A0), A0);
        B.lw(V1, R(A0) + 4u, A0);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068D20, 0x80068D1C)
    }

    PSX_BH_BLOCK(cpu, 0x80068D1C, 1);
    {
        Blk B(cpu, 0x80068D1Cu, 1);
        B.set(V0, 0u - R(V0), PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D20);

    // Word 1 (already in v1).
    PSX_BH_BLOCK(cpu, 0x80068D20, 2);
    {
        Blk B(cpu, 0x80068D20u, 2);
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068D2C, 0x80068D28)
    }

    PSX_BH_BLOCK(cpu, 0x80068D28, 1);
    {
        Blk B(cpu, 0x80068D28u, 1);
        B.set(V1, 0u - R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D2C);

    PSX_BH_BLOCK(cpu, 0x80068D2C, 3);
    {
        Blk B(cpu, 0x80068D2Cu, 3);
        B.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(AT));
        B.lw(A1, R(A0) + 8u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(AT) == 0)
        PSX_BRANCH_END(cpu, 0x80068D3C, 0x80068D38)
    }

    PSX_BH_BLOCK(cpu, 0x80068D38, 1);
    {
        Blk B(cpu, 0x80068D38u, 1);
        B.set(V0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D3C);

    // Words 2 to 5: load (for the next word in the compare's delay slot),
    // magnitude, compare, replace.
    PSX_BH_BLOCK(cpu, 0x80068D3C, 4);
    {
        Blk B(cpu, 0x80068D3Cu, 4);
        B.set(V1, R(A1), PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068D50, 0x80068D4C)
    }

    PSX_BH_BLOCK(cpu, 0x80068D4C, 1);
    {
        Blk B(cpu, 0x80068D4Cu, 1);
        B.set(V1, 0u - R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D50);

    PSX_BH_BLOCK(cpu, 0x80068D50, 3);
    {
        Blk B(cpu, 0x80068D50u, 3);
        B.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(AT));
        B.lw(A1, R(A0) + 12u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(AT) == 0)
        PSX_BRANCH_END(cpu, 0x80068D60, 0x80068D5C)
    }

    PSX_BH_BLOCK(cpu, 0x80068D5C, 1);
    {
        Blk B(cpu, 0x80068D5Cu, 1);
        B.set(V0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D60);

    PSX_BH_BLOCK(cpu, 0x80068D60, 4);
    {
        Blk B(cpu, 0x80068D60u, 4);
        B.set(V1, R(A1), PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068D74, 0x80068D70)
    }

    PSX_BH_BLOCK(cpu, 0x80068D70, 1);
    {
        Blk B(cpu, 0x80068D70u, 1);
        B.set(V1, 0u - R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D74);

    PSX_BH_BLOCK(cpu, 0x80068D74, 3);
    {
        Blk B(cpu, 0x80068D74u, 3);
        B.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(AT));
        B.lw(A1, R(A0) + 16u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(AT) == 0)
        PSX_BRANCH_END(cpu, 0x80068D84, 0x80068D80)
    }

    PSX_BH_BLOCK(cpu, 0x80068D80, 1);
    {
        Blk B(cpu, 0x80068D80u, 1);
        B.set(V0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D84);

    PSX_BH_BLOCK(cpu, 0x80068D84, 4);
    {
        Blk B(cpu, 0x80068D84u, 4);
        B.set(V1, R(A1), PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068D98, 0x80068D94)
    }

    PSX_BH_BLOCK(cpu, 0x80068D94, 1);
    {
        Blk B(cpu, 0x80068D94u, 1);
        B.set(V1, 0u - R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068D98);

    PSX_BH_BLOCK(cpu, 0x80068D98, 3);
    {
        Blk B(cpu, 0x80068D98u, 3);
        B.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(AT));
        B.lw(A1, R(A0) + 20u, A0);
        B.pad();
        PSX_BRANCH_BEGIN(R(AT) == 0)
        PSX_BRANCH_END(cpu, 0x80068DA8, 0x80068DA4)
    }

    PSX_BH_BLOCK(cpu, 0x80068DA4, 1);
    {
        Blk B(cpu, 0x80068DA4u, 1);
        B.set(V0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068DA8);

    PSX_BH_BLOCK(cpu, 0x80068DA8, 4);
    {
        Blk B(cpu, 0x80068DA8u, 4);
        B.set(V1, R(A1), PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        PSX_BRANCH_END(cpu, 0x80068DBC, 0x80068DB8)
    }

    PSX_BH_BLOCK(cpu, 0x80068DB8, 1);
    {
        Blk B(cpu, 0x80068DB8u, 1);
        B.set(V1, 0u - R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068DBC);

    PSX_BH_BLOCK(cpu, 0x80068DBC, 3);
    {
        Blk B(cpu, 0x80068DBCu, 3);
        B.set(AT, static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(V0) | PSX_RM(V1));
        B.op(PSX_RM(AT));
        B.pad();
        PSX_BRANCH_BEGIN(R(AT) == 0)
        PSX_BRANCH_END(cpu, 0x80068DCC, 0x80068DC8)
    }

    PSX_BH_BLOCK(cpu, 0x80068DC8, 1);
    {
        Blk B(cpu, 0x80068DC8u, 1);
        B.set(V0, R(V1), PSX_RM(V1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068DCC);

    PSX_BH_BLOCK(cpu, 0x80068DCC, 2);
    {
        Blk B(cpu, 0x80068DCCu, 2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// v0 = the bit length of a0 (0 for a0 <= 0).
void func_80068DD4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068DD4);

    PSX_BH_BLOCK(cpu, 0x80068DD4, 2);
    {
        Blk B(cpu, 0x80068DD4u, 2);
        B.op(PSX_RM(A0));
        B.set(V0, 0);
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) <= 0)
        PSX_BRANCH_END(cpu, 0x80068DE8, 0x80068DDC)
    }

    PSX_BH_BLOCK(cpu, 0x80068DDC, 3);
    {
        Blk B(cpu, 0x80068DDCu, 3);
        B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));
        B.op(PSX_RM(A0));
        B.set(V0, R(V0) + 1u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x80068DDC, 0x80068DE8)
    }

    PSX_BH_BLOCK(cpu, 0x80068DE8, 2);
    {
        Blk B(cpu, 0x80068DE8u, 2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// m.R = m.R * Rz(a1 / 360) unless a1 is 0.
void func_80068DF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068DF0);

    PSX_BH_BLOCK(cpu, 0x80068DF0, 17);
    {
        Blk B(cpu, 0x80068DF0u, 17);
        B.frame(64u);
        B.save(S0, 48);
        B.save(S1, 52);
        B.save(S2, 56);
        B.save(RA, 60);
        B.set(S2, R(A0), PSX_RM(A0));
        B.set(S1, R(A1), PSX_RM(A1));
        // a = n / 360 by the reciprocal product, truncated.
        B.set(V0, 0xB60B60B7u);
        B.mult(S1, V0);
        B.mfhi(V0);
        B.set(V0, R(V0) + R(S1), PSX_RM(V0) | PSX_RM(S1));
        B.set(V0, psx_sra(R(V0), 8), PSX_RM(V0));
        B.set(V1, psx_sra(R(S1), 31), PSX_RM(S1));
        B.set(S0, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL(cpu, kFnCos, 0x80068E34);

    PSX_BH_BLOCK(cpu, 0x80068E34, 3);
    {
        Blk B(cpu, 0x80068E34u, 3);
        B.set(A0, R(S0), PSX_RM(S0));
        B.set(S0, R(V0), PSX_RM(V0));
        B.pad();
    }
    PSX_CALL(cpu, kFnSin, 0x80068E40);

    PSX_BH_BLOCK(cpu, 0x80068E40, 2);
    {
        Blk B(cpu, 0x80068E40u, 2);
        B.op(PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(R(S1) == 0)
        PSX_BRANCH_END(cpu, 0x80068E8C, 0x80068E48)
    }

    // Rz on the stack (its halfword +18 unwritten), then m.R = m.R * Rz.
    PSX_BH_BLOCK(cpu, 0x80068E48, 17);
    {
        Blk B(cpu, 0x80068E48u, 17);
        const u32 z = R(SP) + 16u;
        B.set(V1, 0u - R(V0), PSX_RM(V0));
        B.sh(S0, z + 0u, SP);
        B.sh(V1, z + 2u, SP);
        B.sh(ZR, z + 4u, SP);
        B.sh(V0, z + 6u, SP);
        B.sh(S0, z + 8u, SP);
        B.sh(ZR, z + 10u, SP);
        B.sh(ZR, z + 12u, SP);
        B.sh(ZR, z + 14u, SP);
        B.set(V0, 4096u);
        B.sh(V0, z + 16u, SP);
        B.sw(ZR, z + 20u, SP);
        B.sw(ZR, z + 24u, SP);
        B.sw(ZR, z + 28u, SP);
        B.set(A0, R(S2), PSX_RM(S2));
        B.set(A1, z, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnProductA, 0x80068E8C);

    PSX_BH_BLOCK(cpu, 0x80068E8C, 7);
    {
        Blk B(cpu, 0x80068E8Cu, 7);
        B.restore(RA, 60);
        B.restore(S2, 56);
        B.restore(S1, 52);
        B.restore(S0, 48);
        B.op(PSX_RM(RA));
        B.unframe(64u);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// out (a0) = the identity, then the rotation about the axis of letter a3
// with sine a1 and cosine a2, through the axis-letter table.
void func_80068EA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80068EA8);

    PSX_BH_BLOCK(cpu, 0x80068EA8, 24);
    {
        Blk B(cpu, 0x80068EA8u, 24);
        B.set(T1, R(A0), PSX_RM(A0));
        B.set(AT, 0x800B0000u);
        B.copy32(R(T1), kIdentity, V0, T1, AT);
        B.set(V1, R(A3) & 0xFFu, PSX_RM(A3));
        B.set(V1, R(V1) - 0x58u, PSX_RM(V1));
        B.set(V0, R(V1) < 35u ? 1u : 0u, PSX_RM(V1));
        B.op(PSX_RM(V0));
        B.pad();
        if (R(V0) == 0) {
            // Not a letter of the table: the common end, with out the
            // identity (its block belongs to the shared body).
            psx_cu_block_exit(cpu, 0x80068F64u);
            psx_alias_body_80068EA8(cpu, 0x80068F64u);
            PSX_FN_EXIT();
        }
        psx_cu_block_exit(cpu, 0x80068F08u);
    }

    PSX_BH_BLOCK(cpu, 0x80068F08, 6);
    {
        Blk B(cpu, 0x80068F08u, 6);
        B.set(V1, R(V1) << 2, PSX_RM(V1));
        B.set(AT, 0x80010000u);
        B.set(AT, R(AT) + R(V1), PSX_RM(AT) | PSX_RM(V1));
        B.lw(V0, kAxisTable + R(V1), AT);
        B.op(0);
        B.op(PSX_RM(V0));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu);

    PSX_FN_END();
}

// The axis blocks of func_80068EA8 (out in t1, s in a1, c in a2) and its
// common end.
void psx_alias_body_80068EA8(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80068EA8, entry);

    PSX_BH_BLOCK(cpu, 0x80068F20, 6);
    {
        Blk B(cpu, 0x80068F20u, 6);
        B.sh(A2, R(T1) + 8u, T1);
        B.sh(A2, R(T1) + 16u, T1);
        B.set(V0, 0u - R(A1), PSX_RM(A1));
        B.sh(V0, R(T1) + 10u, T1);
        B.op(PSX_RM(RA));
        B.sh(A1, R(T1) + 14u, T1);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_BH_BLOCK(cpu, 0x80068F38, 6);
    {
        Blk B(cpu, 0x80068F38u, 6);
        B.sh(A2, R(T1) + 0u, T1);
        B.sh(A2, R(T1) + 16u, T1);
        B.sh(A1, R(T1) + 4u, T1);
        B.set(V0, 0u - R(A1), PSX_RM(A1));
        B.op(PSX_RM(RA));
        B.sh(V0, R(T1) + 12u, T1);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_BH_BLOCK(cpu, 0x80068F50, 5);
    {
        Blk B(cpu, 0x80068F50u, 5);
        B.sh(A2, R(T1) + 0u, T1);
        B.sh(A2, R(T1) + 8u, T1);
        B.set(V0, 0u - R(A1), PSX_RM(A1));
        B.sh(V0, R(T1) + 2u, T1);
        B.sh(A1, R(T1) + 6u, T1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80068F64);

    PSX_BH_BLOCK(cpu, 0x80068F64, 2);
    {
        Blk B(cpu, 0x80068F64u, 2);
        B.op(PSX_RM(RA));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_ALIAS_END();
}
