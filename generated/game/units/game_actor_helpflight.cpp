// Ballistic steps: the current actor's jump arc (forward along the facing,
// a vertical step that changes per counted frame, landing on a floor
// level) and the flight of a thrown-off model part (tumble, turn, fall
// under gravity, one bounce to y = -350, then rest on the floor). A
// smaller y is higher.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u;
constexpr u32 kActType = 1u, kActArcCount = 188u;
constexpr u32 kPartSize = 124u, kPartCount = 2u, kPartFlight = 3u, kPartVector = 4u, kPartMatrix = 68u;
constexpr u32 kPartX = 88u, kPartY = 92u, kPartZ = 96u;
constexpr u32 kFnRotation = 0x8006D234u, kFnApplyShort = 0x8006CB54u, kFnRotY = 0x8006D754u, kFnMulRot = 0x8006C8E4u;
}  // namespace

// a0 = speed, a1 = base step, a2 = step change per counted frame, a3 =
// floor: v0 = this call's vertical step on landing (y set to the floor,
// the count not raised), else 0 (the count raised). Frame: 88 bytes, the
// angles +16, the velocity +24, the matrix +32, s0-s3 (arguments) from
// +64, ra +80.
void func_8005C140(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C140);
    PSX_BH_BLOCK(cpu, 0x8005C140, 18);
    push(cpu, 0x8005C144, 88u, 64u, {S0, S1, S2, S3, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lhu(cpu, R(V0) + kActFacing, V1, V0);
    sh(cpu, 0x8005C170, R(SP) + 16u, ZR, SP);
    sh(cpu, 0x8005C174, R(SP) + 18u, V1, SP);
    sh(cpu, 0x8005C178, R(SP) + 20u, ZR, SP);
    R(A0) = R(SP) + 16u;
    R(A1) = R(SP) + 32u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnRotation, 0x8005C188);

    PSX_BH_BLOCK(cpu, 0x8005C188, 7);
    sh(cpu, 0x8005C188, R(SP) + 24u, S0, SP);
    sh(cpu, 0x8005C18C, R(SP) + 26u, ZR, SP);
    sh(cpu, 0x8005C190, R(SP) + 28u, ZR, SP);
    R(A0) = R(SP) + 32u;
    R(A1) = R(SP) + 24u;
    R(A2) = R(SP) + 24u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyShort, 0x8005C1A4);

    PSX_BH_BLOCK(cpu, 0x8005C1A4, 22);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lh(cpu, R(SP) + 24u, A0, SP);
    psx_bh_lw(cpu, R(V1) + kActX, V0, V1);
    R(V0) += R(A0);
    sw(cpu, 0x8005C1B8, R(V1) + kActX, V0, V1);
    psx_bh_lh(cpu, R(SP) + 28u, A0, SP);
    psx_bh_lw(cpu, R(V1) + kActZ, V0, V1);
    R(V0) += R(A0);
    sw(cpu, 0x8005C1C8, R(V1) + kActZ, V0, V1);
    psx_bh_lbu(cpu, R(V1) + kActArcCount, T0, V1);
    {
        const PsxHiLo p = psx_mult(psx_sext16(R(S2)), R(T0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    R(T2) = psx_sext16(R(S1) + cpu->lo);
    psx_bh_lw(cpu, R(V1) + kActY, V0, V1);
    R(V0) -= R(T2);
    sw(cpu, 0x8005C1E8, R(V1) + kActY, V0, V1);
    R(T3) = psx_sext16(R(S3));
    R(T1) = psx_slt(R(T3), R(V0));
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C20C, 0x8005C1FC)

    // Landed on the floor.
    PSX_BH_BLOCK(cpu, 0x8005C1FC, 4);
    R(V0) = R(T2);
    sw(cpu, 0x8005C200, R(V1) + kActY, T3, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8005C21C);

    PSX_BH_BLOCK(cpu, 0x8005C20C, 4);
    R(T0) = (R(T0) + 1u) & 0xFFu;
    sb(cpu, 0x8005C210, R(V1) + kActArcCount, T0, V1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005C21C);

    PSX_BH_BLOCK(cpu, 0x8005C21C, 7);
    pop(cpu, 64u, {S0, S1, S2, S3, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 88u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = part P, a1 = gravity, a2 = floor, a3 = reference record index k
// (P + 124 k): one flight step; v0 = 0. Frame: 48 bytes, the tumble
// angles +16, s0 (P), s1 (gravity), s2 (floor), s3 (reference) from +24,
// ra +40.
void func_8005C25C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C25C);
    PSX_BH_BLOCK(cpu, 0x8005C25C, 18);
    push(cpu, 0x8005C260, 48u, 24u, {S0, S1, S2, S3, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A0) + (R(A3) & 0xFFu) * kPartSize;
    psx_bh_lw(cpu, R(S3) + kPartY, V0, S3);
    psx_bh_lw(cpu, R(S0) + kPartY, V1, S0);
    R(T4) = R(V0) - R(V1);  // d, taken before anything moves
    psx_bh_lbu(cpu, R(S0) + kPartFlight, T1, S0);
    R(T2) = psx_slt(R(V1), psx_sext16(R(S2)));
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T2) != 0u)
    R(T3) = R(T1) & 0x80u;
    PSX_BRANCH_END(cpu, 0x8005C2B4, 0x8005C2A4)

    PSX_BH_BLOCK(cpu, 0x8005C2A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C2B4, 0x8005C2AC)

    // At rest on the floor.
    PSX_BH_BLOCK(cpu, 0x8005C2AC, 2);
    R(T1) |= 1u;
    PSX_CYC_ESTIMATE(1);
    sb(cpu, 0x8005C2B0, R(S0) + kPartFlight, T1, S0);
    PSX_GOTO(cpu, 0x8005C480);

    // The tumble, skipped for a bounced part near its reference record.
    PSX_BH_BLOCK(cpu, 0x8005C2B4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C2D4, 0x8005C2C0)

    PSX_BH_BLOCK(cpu, 0x8005C2C0, 5);
    R(T0) = psx_sltu((R(T4) + 200u) & 0xFFFFu, 401u);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C318, 0x8005C2D4)

    PSX_BH_BLOCK(cpu, 0x8005C2D4, 4);
    R(V0) = 16u;
    R(V1) = 128u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T3) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C2EC, 0x8005C2E4)

    PSX_BH_BLOCK(cpu, 0x8005C2E4, 2);
    R(V0) = 0xFFFFFFD0u;
    R(V1) = 0xFFFFFF80u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C2EC);

    PSX_BH_BLOCK(cpu, 0x8005C2EC, 7);
    sh(cpu, 0x8005C2EC, R(SP) + 16u, V0, SP);
    sh(cpu, 0x8005C2F0, R(SP) + 18u, V1, SP);
    sh(cpu, 0x8005C2F4, R(SP) + 20u, ZR, SP);
    R(A0) = R(SP) + 16u;
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRotation, 0x8005C308);

    PSX_BH_BLOCK(cpu, 0x8005C308, 4);
    R(A0) = R(S0) + kPartMatrix;
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMulRot, 0x8005C318);

    // The flight vector turned by the actor's facing.
    PSX_BH_BLOCK(cpu, 0x8005C318, 22);
    R(T0) = 0x800B0000u;
    R(AT) = kScrHi;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, 0x8005C320 + 8u * k, kScrMatrix + 4u * k, V1, AT);
    }
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lh(cpu, R(V0) + kActFacing, A0, V0);
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRotY, 0x8005C370);

    PSX_BH_BLOCK(cpu, 0x8005C370, 4);
    R(A0) = kScrMatrix;
    R(A1) = R(S0) + kPartVector;
    R(A2) = R(S0) + kPartVector;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyShort, 0x8005C380);

    PSX_BH_BLOCK(cpu, 0x8005C380, 24);
    psx_bh_lh(cpu, R(S0) + kPartVector, V0, S0);
    psx_bh_lw(cpu, R(S0) + kPartX, V1, S0);
    R(V1) += R(V0);
    sw(cpu, 0x8005C38C, R(S0) + kPartX, V1, S0);
    psx_bh_lh(cpu, R(S0) + kPartVector + 4u, V0, S0);
    psx_bh_lw(cpu, R(S0) + kPartZ, V1, S0);
    R(V1) += R(V0);
    sw(cpu, 0x8005C39C, R(S0) + kPartZ, V1, S0);
    psx_bh_lbu(cpu, R(S0) + kPartCount, T0, S0);
    {
        const PsxHiLo p = psx_mult(psx_sext16(R(S1)), R(T0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
    }
    psx_bh_lh(cpu, R(S0) + kPartVector + 2u, V0, S0);
    R(V0) += cpu->lo;
    sh(cpu, 0x8005C3B4, R(S0) + kPartVector + 2u, V0, S0);
    psx_bh_lh(cpu, R(S0) + kPartVector + 2u, V0, S0);
    psx_bh_lw(cpu, R(S0) + kPartY, V1, S0);
    R(V1) -= R(V0);
    sw(cpu, 0x8005C3C4, R(S0) + kPartY, V1, S0);
    R(T1) = psx_slt(R(V1), psx_sext16(R(S2)));
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C3EC, 0x8005C3E0)

    PSX_BH_BLOCK(cpu, 0x8005C3E0, 3);
    R(T0) = (R(T0) + 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    sb(cpu, 0x8005C3E8, R(S0) + kPartCount, T0, S0);
    PSX_GOTO(cpu, 0x8005C480);

    // Landing: the bounce back up to -350, or rest on the floor.
    PSX_BH_BLOCK(cpu, 0x8005C3EC, 5);
    psx_bh_lbu(cpu, R(S0) + kPartFlight, T1, S0);
    R(T1) &= 0x80u;
    R(V0) = 0xFFFFFEA2u;  // -350
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C404, 0x8005C400)

    PSX_BH_BLOCK(cpu, 0x8005C400, 1);
    R(V0) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C404);

    PSX_BH_BLOCK(cpu, 0x8005C404, 16);
    sw(cpu, 0x8005C404, R(S0) + kPartY, V0, S0);
    R(T0) = 3u;
    sb(cpu, 0x8005C40C, R(S0) + kPartCount, T0, S0);
    R(T1) = 0x80u;
    sb(cpu, 0x8005C414, R(S0) + kPartFlight, T1, S0);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lbu(cpu, R(V1) + kActType, V0, V1);
    R(AT) = kScrHi;
    sw(cpu, 0x8005C42C, kScrHi, V0, AT);
    R(V1) = psx_sltu(R(V0), 2u);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C450, 0x8005C444)

    PSX_BH_BLOCK(cpu, 0x8005C444, 3);
    R(V1) = 17u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8005C470, 0x8005C450)

    PSX_BH_BLOCK(cpu, 0x8005C450, 8);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    R(V0) &= 0xFCu;
    sb(cpu, 0x8005C458, R(S0), V0, S0);
    psx_bh_lbu(cpu, R(S0) + kPartSize, V0, S0);
    R(V0) &= 0xFCu;
    sb(cpu, 0x8005C464, R(S0) + kPartSize, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C470);

    PSX_BH_BLOCK(cpu, 0x8005C470, 4);
    psx_bh_lbu(cpu, R(S0) + kPartCount, T0, S0);
    R(T0) += 1u;
    sb(cpu, 0x8005C478, R(S0) + kPartCount, T0, S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C480);

    PSX_BH_BLOCK(cpu, 0x8005C480, 7);
    R(V0) = 0u;
    pop(cpu, 24u, {S0, S1, S2, S3, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
