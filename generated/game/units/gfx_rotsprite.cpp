// The game's graphics library unit "gfx", fragment "rotsprite": the rotated
// and scaled sprite sorter. A plain sprite (attribute bit 27, or unit scale,
// no rotation and no mirroring) becomes a textured rectangle placed by its
// pivot; every other one a textured four-point polygon whose corners the
// geometry library scales, rotates about z, places at (x, y) and projects.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kWorkPtr = 0x800B7490u, kSortOffsetX = 0x800B89AAu, kSortOffsetY = 0x800B89B0u;
constexpr u32 kLibraryMatrix = 0x800B8B18u;
constexpr u32 kUnitScale = 0x10001000u;
constexpr u32 kDiv360 = 0xB60B60B7u;  // rotation / 360 by a signed multiply
constexpr u32 kFnLink = 0x800665A4u, kFnRotMatrix = 0x8006D234u, kFnScaleMatrix = 0x8006CBE4u;
constexpr u32 kFnReadH = 0x8006CDC4u, kFnSetTrans = 0x8006CBB4u, kFnLoadRot = 0x8006CD14u;
constexpr u32 kFnLoadTrans = 0x8006CDA4u, kFnProject4 = 0x8006D084u;
// Frame offsets.
constexpr u32 kMatrix = 40u, kAngles = 72u, kVector = 80u, kCorners = 96u, kScreenXY = 128u;
constexpr u32 kInterp = 144u, kFlags = 148u, kFrame = 176u;
}  // namespace

#define R(n) cpu->gpr[n]

// Sorts the SpriteRecord a0 into the table a1 at depth a2. Register roles:
// s0 record, s1 header, s2 depth, s3 packet, s4 attribute; t8 the last
// packet word, stored in the link call's delay slot.
void func_80066818(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80066818);

    PSX_BH_BLOCK(cpu, 0x80066818, 13);
    {
        Blk B(cpu, 0x80066818u, 13);
        B.set(SP, R(SP) - kFrame, PSX_RM(SP));
        B.save(S0, 152);
        B.set(S0, R(A0), PSX_RM(A0));
        B.save(S3, 164);
        B.save(RA, 172);
        B.save(S4, 168);
        B.save(S2, 160);
        B.set(S2, R(A2), PSX_RM(A2));
        B.save(S1, 156);
        B.set(S1, R(A1), PSX_RM(A1));
        B.lw(S4, R(S0), S0);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(S4), 0))
        PSX_BRANCH_END(cpu, 0x80066CF0, 0x8006684C)
    }

    PSX_BH_BLOCK(cpu, 0x8006684C, 4);
    {
        Blk B(cpu, 0x8006684Cu, 4);
        B.lhu(V0, R(S0) + 8u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80066CF0, 0x8006685C)
    }

    PSX_BH_BLOCK(cpu, 0x8006685C, 4);
    {
        Blk B(cpu, 0x8006685Cu, 4);
        B.lhu(V0, R(S0) + 10u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80066CF0, 0x8006686C)
    }

    // The plain flag: bit 27, or unit scale, no rotation and no mirroring.
    PSX_BH_BLOCK(cpu, 0x8006686C, 8);
    {
        Blk B(cpu, 0x8006686Cu, 8);
        B.lw(S3, kWorkPtr);
        B.set(T0, (R(S4) >> 27) & 1u, PSX_RM(S4));
        B.lw(V1, R(S0) + 28u, S0);
        B.set(AT, kUnitScale);
        const bool scaled = R(V1) != R(AT);
        B.op(PSX_RM(V1) | PSX_RM(AT));
        B.set(V0, 0);
        B.pad();
        PSX_BRANCH_BEGIN(scaled)
        PSX_BRANCH_END(cpu, 0x800668A8, 0x8006688C)
    }

    PSX_BH_BLOCK(cpu, 0x8006688C, 4);
    {
        Blk B(cpu, 0x8006688Cu, 4);
        B.lw(V1, R(S0) + 32u, S0);
        const bool rotated = R(V1) != 0;
        B.op(PSX_RM(V1));
        B.set(V0, R(T0), PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(rotated)
        PSX_BRANCH_END(cpu, 0x800668AC, 0x8006689C)
    }

    PSX_BH_BLOCK(cpu, 0x8006689C, 3);
    {
        Blk B(cpu, 0x8006689Cu, 3);
        B.set(V0, R(S4) & 0x00C00000u, PSX_RM(S4));
        B.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800668A8);

    PSX_BH_BLOCK(cpu, 0x800668A8, 1);
    {
        Blk B(cpu, 0x800668A8u, 1);
        B.set(V0, R(T0) | R(V0), PSX_RM(T0) | PSX_RM(V0));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800668AC);

    PSX_BH_BLOCK(cpu, 0x800668AC, 2);
    {
        Blk B(cpu, 0x800668ACu, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x800669BC, 0x800668B4)
    }

    // Plain packet words 1 to 4; word 5 goes with the link call.
    PSX_BH_BLOCK(cpu, 0x800668B4, 66);
    {
        Blk B(cpu, 0x800668B4u, 66);
        B.lhu(T1, R(S0) + 12u, S0);
        B.set(T1, 0xE1000200u | (R(T1) & 0x1Fu) | ((R(S4) >> 17) & 0x180u) | ((R(S4) >> 23) & 0x60u),
              PSX_RM(T1) | PSX_RM(S4));
        B.sw(T1, R(S3) + 4u, S3);
        B.lbu(T2, R(S0) + 22u, S0);
        B.lbu(T3, R(S0) + 21u, S0);
        B.lbu(T4, R(S0) + 20u, S0);
        B.set(T1, 0x64000000u | ((R(S4) >> 5) & 0x02000000u) | ((R(S4) << 18) & 0x01000000u) | (R(T2) << 16) |
                      (R(T3) << 8) | R(T4),
              PSX_RM(S4) | PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4));
        B.sw(T1, R(S3) + 8u, S3);
        B.lh(T2, R(S0) + 4u, S0);
        B.lh(T3, kSortOffsetX);
        B.lh(T4, R(S0) + 24u, S0);
        B.set(T2, (R(T2) + R(T3) - R(T4)) & 0xFFFFu, PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4));
        B.lh(T5, R(S0) + 6u, S0);
        B.lh(T6, kSortOffsetY);
        B.lh(T7, R(S0) + 26u, S0);
        B.set(T5, (R(T5) + R(T6) - R(T7)) << 16, PSX_RM(T5) | PSX_RM(T6) | PSX_RM(T7));
        B.set(T1, R(T2) | R(T5), PSX_RM(T2) | PSX_RM(T5));
        B.sw(T1, R(S3) + 12u, S3);
        B.lbu(T2, R(S0) + 14u, S0);
        B.lbu(T3, R(S0) + 15u, S0);
        B.lh(T4, R(S0) + 16u, S0);
        B.lh(T5, R(S0) + 18u, S0);
        B.set(T1, R(T2) | (R(T3) << 8) | ((R(T4) << 12) & 0x003F0000u) | (R(T5) << 22),
              PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T4) | PSX_RM(T5));
        B.sw(T1, R(S3) + 16u, S3);
        B.lhu(T2, R(S0) + 8u, S0);
        B.lhu(T3, R(S0) + 10u, S0);
        B.set(T8, R(T2) | (R(T3) << 16), PSX_RM(T2) | PSX_RM(T3));
        B.set(A3, 5u);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066CD8);

    // Polygon path: the base rotation.
    PSX_BH_BLOCK(cpu, 0x800669BC, 4);
    {
        Blk B(cpu, 0x800669BCu, 4);
        B.lw(V1, R(S0) + 32u, S0);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80066A1C, 0x800669CC)
    }

    // Rotation 0: the library matrix, words 0-7 in groups of 3, 3 and 2.
    PSX_BH_BLOCK(cpu, 0x800669CC, 20);
    {
        Blk B(cpu, 0x800669CCu, 20);
        const u32 dst = R(SP) + kMatrix;
        B.lw(T1, kLibraryMatrix + 0u);
        B.lw(T2, kLibraryMatrix + 4u);
        B.lw(T3, kLibraryMatrix + 8u);
        B.sw(T1, dst + 0u, SP);
        B.sw(T2, dst + 4u, SP);
        B.sw(T3, dst + 8u, SP);
        B.lw(T1, kLibraryMatrix + 12u);
        B.lw(T2, kLibraryMatrix + 16u);
        B.lw(T3, kLibraryMatrix + 20u);
        B.sw(T1, dst + 12u, SP);
        B.sw(T2, dst + 16u, SP);
        B.sw(T3, dst + 20u, SP);
        B.lw(T1, kLibraryMatrix + 24u);
        B.lw(T2, kLibraryMatrix + 28u);
        B.sw(T1, dst + 24u, SP);
        B.sw(T2, dst + 28u, SP);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066A58);

    // angle = rotation / 360 (truncated), a rotation about z alone.
    PSX_BH_BLOCK(cpu, 0x80066A1C, 14);
    {
        Blk B(cpu, 0x80066A1Cu, 14);
        B.set(T0, kDiv360);
        B.mult(V1, T0);
        B.set(V0, psx_sra(R(V1), 31), PSX_RM(V1));
        B.mfhi(T1);
        B.set(T1, psx_sra(R(T1) + R(V1), 8) - R(V0), PSX_RM(T1) | PSX_RM(V1) | PSX_RM(V0));
        B.sh(ZR, R(SP) + kAngles, SP);
        B.sh(ZR, R(SP) + kAngles + 2u, SP);
        B.sh(T1, R(SP) + kAngles + 4u, SP);
        B.set(A0, R(SP) + kAngles, PSX_RM(SP));
        B.op(PSX_RM(RA));
        B.set(A1, R(SP) + kMatrix, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnRotMatrix, 0x80066A54);

    PSX_BH_BLOCK(cpu, 0x80066A54, 1);
    {
        Blk B(cpu, 0x80066A54u, 1);
        B.op(0);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066A58);

    PSX_BH_BLOCK(cpu, 0x80066A58, 4);
    {
        Blk B(cpu, 0x80066A58u, 4);
        B.lw(V1, R(S0) + 28u, S0);
        B.set(AT, kUnitScale);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == R(AT))
        PSX_BRANCH_END(cpu, 0x80066A84, 0x80066A68)
    }

    // Scale x, 0, scale y into the vector; the matrix columns scaled.
    PSX_BH_BLOCK(cpu, 0x80066A68, 7);
    {
        Blk B(cpu, 0x80066A68u, 7);
        B.lh(V0, R(S0) + 28u, S0);
        B.sw(V0, R(SP) + kVector, SP);
        B.sw(ZR, R(SP) + kVector + 8u, SP);
        B.lh(V0, R(S0) + 30u, S0);
        B.sw(V0, R(SP) + kVector + 4u, SP);
        R(A0) = R(SP) + kMatrix;
        R(A1) = R(SP) + kVector;
        B.op(PSX_RM(RA));
        B.op(PSX_RM(A1));
        B.pad();
    }
    PSX_CALL(cpu, kFnScaleMatrix, 0x80066A84);

    // Placement at (x, y, H).
    PSX_BH_BLOCK(cpu, 0x80066A84, 6);
    {
        Blk B(cpu, 0x80066A84u, 6);
        B.lh(V0, R(S0) + 4u, S0);
        B.sw(V0, R(SP) + kVector, SP);
        B.lh(V0, R(S0) + 6u, S0);
        B.op(PSX_RM(RA));
        B.sw(V0, R(SP) + kVector + 4u, SP);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadH, 0x80066A9C);

    PSX_BH_BLOCK(cpu, 0x80066A9C, 4);
    {
        Blk B(cpu, 0x80066A9Cu, 4);
        B.sw(V0, R(SP) + kVector + 8u, SP);
        B.set(A0, R(SP) + kMatrix, PSX_RM(SP));
        B.op(PSX_RM(RA));
        B.set(A1, R(SP) + kVector, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnSetTrans, 0x80066AAC);

    PSX_BH_BLOCK(cpu, 0x80066AAC, 2);
    {
        Blk B(cpu, 0x80066AACu, 2);
        B.op(PSX_RM(RA));
        B.set(A0, R(SP) + kMatrix, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnLoadRot, 0x80066AB4);

    PSX_BH_BLOCK(cpu, 0x80066AB4, 2);
    {
        Blk B(cpu, 0x80066AB4u, 2);
        B.op(PSX_RM(RA));
        B.set(A0, R(SP) + kMatrix, PSX_RM(SP));
        B.pad();
    }
    PSX_CALL(cpu, kFnLoadTrans, 0x80066ABC);

    // The corners relative to the pivot, z = 0, and the projection's
    // stack arguments.
    PSX_BH_BLOCK(cpu, 0x80066ABC, 41);
    {
        Blk B(cpu, 0x80066ABCu, 41);
        B.lhu(T2, R(S0) + 24u, S0);
        B.lhu(T3, R(S0) + 26u, S0);
        B.lhu(T4, R(S0) + 8u, S0);
        B.lhu(T5, R(S0) + 10u, S0);
        B.set(T6, 0u - R(T2), PSX_RM(T2));
        B.set(T7, 0u - R(T3), PSX_RM(T3));
        B.set(T4, R(T4) - R(T2), PSX_RM(T4) | PSX_RM(T2));
        B.set(T5, R(T5) - R(T3), PSX_RM(T5) | PSX_RM(T3));
        const u32 c = R(SP) + kCorners;
        B.sh(T6, c + 0u, SP);
        B.sh(T7, c + 2u, SP);
        B.sh(ZR, c + 4u, SP);
        B.sh(T4, c + 8u, SP);
        B.sh(T7, c + 10u, SP);
        B.sh(ZR, c + 12u, SP);
        B.sh(T6, c + 16u, SP);
        B.sh(T5, c + 18u, SP);
        B.sh(ZR, c + 20u, SP);
        B.sh(T4, c + 24u, SP);
        B.sh(T5, c + 26u, SP);
        B.sh(ZR, c + 28u, SP);
        for (u32 k = 0; k < 4; ++k) {
            B.set(T1, R(SP) + kScreenXY + 4u * k, PSX_RM(SP));
            B.sw(T1, R(SP) + 16u + 4u * k, SP);
        }
        B.set(T1, R(SP) + kInterp, PSX_RM(SP));
        B.sw(T1, R(SP) + 32u, SP);
        B.set(T1, R(SP) + kFlags, PSX_RM(SP));
        B.sw(T1, R(SP) + 36u, SP);
        R(A0) = c;
        R(A1) = c + 8u;
        R(A2) = c + 16u;
        R(A3) = c + 24u;
        B.pad();
    }
    PSX_CALL(cpu, kFnProject4, 0x80066B60);

    // Texture coordinates by the mirror bits: t1 left u, t2 right u, t3 top
    // v, t4 bottom v.
    PSX_BH_BLOCK(cpu, 0x80066B60, 4);
    {
        Blk B(cpu, 0x80066B60u, 4);
        B.lbu(T5, R(S0) + 14u, S0);
        B.lbu(T6, R(S0) + 8u, S0);
        B.pad();
        PSX_BRANCH_BEGIN((R(S4) & 0x00800000u) == 0)
        PSX_BRANCH_END(cpu, 0x80066B8C, 0x80066B70)
    }

    PSX_BH_BLOCK(cpu, 0x80066B70, 7);
    {
        Blk B(cpu, 0x80066B70u, 7);
        B.set(T1, (R(T5) + R(T6) - 1u) & 0xFFu, PSX_RM(T5) | PSX_RM(T6));
        B.set(T2, R(T5), PSX_RM(T5));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066BA0);

    PSX_BH_BLOCK(cpu, 0x80066B8C, 5);
    {
        Blk B(cpu, 0x80066B8Cu, 5);
        B.set(T1, R(T5), PSX_RM(T5));
        B.set(T2, (R(T5) + R(T6) - 1u) & 0xFFu, PSX_RM(T5) | PSX_RM(T6));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066BA0);

    PSX_BH_BLOCK(cpu, 0x80066BA0, 4);
    {
        Blk B(cpu, 0x80066BA0u, 4);
        B.lbu(T5, R(S0) + 15u, S0);
        B.lbu(T6, R(S0) + 10u, S0);
        B.pad();
        PSX_BRANCH_BEGIN((R(S4) & 0x00400000u) == 0)
        PSX_BRANCH_END(cpu, 0x80066BCC, 0x80066BB0)
    }

    PSX_BH_BLOCK(cpu, 0x80066BB0, 7);
    {
        Blk B(cpu, 0x80066BB0u, 7);
        B.set(T3, (R(T5) + R(T6) - 1u) & 0xFFu, PSX_RM(T5) | PSX_RM(T6));
        B.set(T4, R(T5), PSX_RM(T5));
        B.pad();
    }
    PSX_GOTO(cpu, 0x80066BE0);

    PSX_BH_BLOCK(cpu, 0x80066BCC, 5);
    {
        Blk B(cpu, 0x80066BCCu, 5);
        B.set(T3, R(T5), PSX_RM(T5));
        B.set(T4, (R(T5) + R(T6) - 1u) & 0xFFu, PSX_RM(T5) | PSX_RM(T6));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066BE0);

    // Polygon words 2, 1, 4, 3, 6, 7, 8, 9; word 5 with the link call.
    PSX_BH_BLOCK(cpu, 0x80066BE0, 62);
    {
        Blk B(cpu, 0x80066BE0u, 62);
        B.lw(T0, R(SP) + kScreenXY, SP);
        B.sw(T0, R(S3) + 8u, S3);
        B.lbu(T5, R(S0) + 22u, S0);
        B.lbu(T6, R(S0) + 21u, S0);
        B.lbu(T7, R(S0) + 20u, S0);
        B.set(T0, 0x2C000000u | ((R(S4) >> 5) & 0x02000000u) | ((R(S4) << 18) & 0x01000000u) | (R(T5) << 16) |
                      (R(T6) << 8) | R(T7),
              PSX_RM(S4) | PSX_RM(T5) | PSX_RM(T6) | PSX_RM(T7));
        B.sw(T0, R(S3) + 4u, S3);
        B.lw(T0, R(SP) + kScreenXY + 4u, SP);
        B.sw(T0, R(S3) + 16u, S3);
        B.lh(T5, R(S0) + 16u, S0);
        B.lh(T6, R(S0) + 18u, S0);
        B.set(T0, R(T1) | (R(T3) << 8) | ((R(T5) << 12) & 0x003F0000u) | (R(T6) << 22),
              PSX_RM(T1) | PSX_RM(T3) | PSX_RM(T5) | PSX_RM(T6));
        B.sw(T0, R(S3) + 12u, S3);
        B.lw(T0, R(SP) + kScreenXY + 8u, SP);
        B.sw(T0, R(S3) + 24u, S3);
        B.set(T0, R(T1) | (R(T4) << 8), PSX_RM(T1) | PSX_RM(T4));
        B.sw(T0, R(S3) + 28u, S3);
        B.lw(T0, R(SP) + kScreenXY + 12u, SP);
        B.sw(T0, R(S3) + 32u, S3);
        B.set(T0, R(T2) | (R(T4) << 8), PSX_RM(T2) | PSX_RM(T4));
        B.sw(T0, R(S3) + 36u, S3);
        B.lhu(T5, R(S0) + 12u, S0);
        B.set(T8, R(T2) | (R(T3) << 8) | ((R(T5) & 0x1Fu) << 16) | ((R(S4) >> 1) & 0x01800000u) |
                      ((R(S4) >> 7) & 0x00600000u),
              PSX_RM(T2) | PSX_RM(T3) | PSX_RM(T5) | PSX_RM(S4));
        B.set(A3, 9u);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066CD8);

    // The link, the last packet word in the call's delay slot.
    PSX_BH_BLOCK(cpu, 0x80066CD8, 3);
    {
        Blk B(cpu, 0x80066CD8u, 3);
        B.set(A0, R(S3), PSX_RM(S3));
        R(A1) = R(S1);
        R(A2) = R(S2) & 0xFFFFu;
        B.op(PSX_RM(RA));
        B.sw(T8, R(S3) + 20u, S3);
        B.pad();
    }
    PSX_CALL(cpu, kFnLink, 0x80066CE4);

    PSX_BH_BLOCK(cpu, 0x80066CE4, 3);
    {
        Blk B(cpu, 0x80066CE4u, 3);
        B.sw(V0, kWorkPtr);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80066CF0);

    PSX_BH_BLOCK(cpu, 0x80066CF0, 9);
    {
        Blk B(cpu, 0x80066CF0u, 9);
        B.restore(RA, 172);
        B.restore(S4, 168);
        B.restore(S3, 164);
        B.restore(S2, 160);
        B.restore(S1, 156);
        B.restore(S0, 152);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + kFrame, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
