// The facing sector tests (a half-angle window on the aim with a box test
// of the path; a distance limit and two turned edges of a direction
// vector), the separation of the current actor from the live entities
// with the damping of large player moves, and the capture of the
// root-motion anchor.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u, kGameHi = 0x800C0000u;
constexpr u32 kDirection = 0x80010924u;
constexpr u32 kEntityCount = 0x800C3022u, kEntities = 0x800C52A4u, kEntitySize = 396u;
constexpr u32 kPlayer = 0x800C5124u;
constexpr u32 kActSight = 356u, kActAnimData = 144u, kActKeyTable = 148u;
constexpr u32 kActBoxX = 108u, kActBoxZ = 112u, kActAnchorX = 198u, kActAnchorZ = 200u;

constexpr u32 kFnAim = 0x8002C73Cu, kFnPush = 0x800378B8u, kFnCrossing = 0x800507F0u, kFnRootOffset = 0x8002FEC0u;
constexpr u32 kFnRotY = 0x8006D754u, kFnApplyLong = 0x8006C644u, kFnApplyShort = 0x8006CB54u, kFnCross = 0x8006CFE0u;

constexpr u32 abs32(u32 v) { return static_cast<i32>(v) < 0 ? 0u - v : v; }

// The 32 bytes of BaseMatrix copied word by word to dst (t0 the source
// base, at the destination's).
inline void copy_base(CPUState* cpu, u32 pc, u32 dst, u32 dst_base) {
    R(T0) = 0x800B0000u;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, pc + 8u * k, dst + 4u * k, V1, dst_base);
    }
}

}  // namespace

// a0 = half-angle, a1 = target (x +0, z +8): v0 = 1 when the aim differs
// from the facing by more than the half-angle, else the box crossing test
// of the path from the actor to the target (list: the actor's byte +356).
// Frame: 48 bytes, D at +16, s0 (half-angle) +32, s1 (target) +36, ra +40.
void func_8005CB08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005CB08);
    PSX_BH_BLOCK(cpu, 0x8005CB08, 9);
    push(cpu, 0x8005CB0C, 48u, 32u, {S0, S1, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    psx_bh_lw(cpu, R(A1), A0, A1);
    psx_bh_lw(cpu, R(A1) + 8u, A1, A1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAim, 0x8005CB2C);

    PSX_BH_BLOCK(cpu, 0x8005CB2C, 11);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    R(T0) = (R(S0) + R(V0) - R(A2)) & 0xFFFu;
    R(T1) = psx_sext16(R(S0)) << 1;
    R(T1) = psx_slt(R(T1), R(T0));
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005CB94, 0x8005CB58)

    PSX_BH_BLOCK(cpu, 0x8005CB58, 13);
    psx_bh_lw(cpu, R(S1), V0, S1);
    psx_bh_lw(cpu, R(V1) + kActX, A0, V1);
    R(V0) -= R(A0);
    sw(cpu, 0x8005CB64, R(SP) + 16u, V0, SP);
    sw(cpu, 0x8005CB68, R(SP) + 20u, ZR, SP);
    psx_bh_lw(cpu, R(S1) + 8u, V0, S1);
    psx_bh_lw(cpu, R(V1) + kActZ, A0, V1);
    R(V0) -= R(A0);
    sw(cpu, 0x8005CB78, R(SP) + 24u, V0, SP);
    R(A0) = R(SP) + 16u;
    psx_bh_lbu(cpu, R(V1) + kActSight, A1, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCrossing, 0x8005CB8C);

    PSX_BH_BLOCK(cpu, 0x8005CB8C, 2);
    PSX_CYC_ESTIMATE(1);
    R(V0) &= 0xFFu;
    PSX_GOTO(cpu, 0x8005CB9C);

    PSX_BH_BLOCK(cpu, 0x8005CB94, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005CB9C);

    PSX_BH_BLOCK(cpu, 0x8005CB9C, 5);
    pop(cpu, 32u, {S0, S1, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = half-angle, a1 = distance limit, a2 = target: v0 = 1 when the
// target lies within the limit (|dx| + |dz|) and between the direction
// vector turned to facing - half and facing + half. Frame: 136 bytes, M
// +16, V +48, D +64, R1 +80, R2 +96, s0 (half-angle) +112, s1 (actor)
// +116, ra +128.
void func_8005CBBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005CBBC);
    PSX_BH_BLOCK(cpu, 0x8005CBBC, 40);
    push(cpu, 0x8005CBC0, 136u, 112u, {S0, S1});
    sw(cpu, 0x8005CBC8, R(SP) + 128u, RA, SP);
    R(S0) = psx_sext16(R(A0));
    R(T0) = 0x80010000u;
    for (u32 k = 0; k < 4u; ++k) {
        psx_bh_lw(cpu, kDirection + 4u * k, V1, T0);
        sw(cpu, 0x8005CBD8 + 8u * k, R(SP) + 48u + 4u * k, V1, SP);
    }
    R(S1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, S1, S1);
    psx_bh_lw(cpu, R(A2), V0, A2);
    psx_bh_lw(cpu, R(S1) + kActX, V1, S1);
    R(T1) = R(V0) - R(V1);
    psx_bh_lw(cpu, R(A2) + 8u, V0, A2);
    psx_bh_lw(cpu, R(S1) + kActZ, V1, S1);
    R(T2) = R(V0) - R(V1);
    sw(cpu, 0x8005CC10, R(SP) + 64u, T1, SP);
    sw(cpu, 0x8005CC14, R(SP) + 68u, ZR, SP);
    sw(cpu, 0x8005CC18, R(SP) + 72u, T2, SP);
    R(V0) = abs32(R(T1)) + abs32(R(T2));
    R(A1) = psx_sext16(R(A1));
    R(V0) = psx_slt(R(A1), R(V0));
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005CD48, 0x8005CC5C)

    PSX_BH_BLOCK(cpu, 0x8005CC5C, 22);
    copy_base(cpu, 0x8005CC60, R(SP) + 16u, SP);
    psx_bh_lh(cpu, R(S1) + kActFacing, V0, S1);
    R(A0) = R(V0) - R(S0);
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRotY, 0x8005CCB4);

    PSX_BH_BLOCK(cpu, 0x8005CCB4, 4);
    R(A0) = R(SP) + 16u;
    R(A1) = R(SP) + 48u;
    R(A2) = R(SP) + 80u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyLong, 0x8005CCC4);

    PSX_BH_BLOCK(cpu, 0x8005CCC4, 3);
    R(A0) = R(S0) << 1;
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRotY, 0x8005CCD0);

    PSX_BH_BLOCK(cpu, 0x8005CCD0, 4);
    R(A0) = R(SP) + 16u;
    R(A1) = R(SP) + 48u;
    R(A2) = R(SP) + 96u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyLong, 0x8005CCE0);

    PSX_BH_BLOCK(cpu, 0x8005CCE0, 4);
    R(A0) = R(SP) + 80u;
    R(A1) = R(SP) + 64u;
    R(A2) = R(SP) + 80u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x8005CCF0);

    PSX_BH_BLOCK(cpu, 0x8005CCF0, 4);
    R(A0) = R(SP) + 96u;
    R(A1) = R(SP) + 64u;
    R(A2) = R(SP) + 96u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCross, 0x8005CD00);

    // R1 x D has y >= 0 and R2 x D has y < 0.
    PSX_BH_BLOCK(cpu, 0x8005CD00, 8);
    psx_bh_lw(cpu, R(SP) + 84u, V0, SP);
    psx_bh_lw(cpu, R(SP) + 100u, V1, SP);
    R(V0) = (R(V0) >> 31) ^ 1u;
    R(V1) >>= 31;
    PSX_CYC_ESTIMATE(5);
    R(V0) &= R(V1);
    PSX_GOTO(cpu, 0x8005CD4C);

    PSX_BH_BLOCK(cpu, 0x8005CD48, 1);
    R(V0) = 0u;
    PSX_RUN_ON(cpu, 0x8005CD4C);

    PSX_BH_BLOCK(cpu, 0x8005CD4C, 5);
    psx_bh_lw(cpu, R(SP) + 128u, RA, SP);
    pop(cpu, 112u, {S0, S1});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 136u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Pushes the current actor out of the first n live entities (n = the
// count byte; slots with a zero flags byte are passed over uncounted, the
// actor's own slot counted but not tested), then damps a player move of
// |dx| + |dz| >= 451 from its last resolved position to a sixteenth when
// the player's bit 0x02 is clear and entity 0 is of type 13 or 18.
// v0 = the OR of the push results (8 bits). Frame: 32 bytes, s0 (slot),
// s1 (count), s2 (result), ra from +16.
void func_8005CD64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005CD64);
    PSX_BH_BLOCK(cpu, 0x8005CD64, 12);
    push(cpu, 0x8005CD68, 32u, 16u, {S0, S1, S2, RA});
    R(V0) = kGameHi;
    psx_bh_lbu(cpu, kEntityCount, S1, V0);
    R(S2) = 0u;
    R(S0) = kEntities;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005CDD8, 0x8005CD94)

    PSX_BH_BLOCK(cpu, 0x8005CD94, 4);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005CDCC, 0x8005CDA4)

    PSX_BH_BLOCK(cpu, 0x8005CDA4, 6);
    R(S1) = (R(S1) - 1u) & 0xFFu;
    R(A1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, A1, A1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A1) == R(S0))
    PSX_BRANCH_END(cpu, 0x8005CDCC, 0x8005CDBC)

    PSX_BH_BLOCK(cpu, 0x8005CDBC, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPush, 0x8005CDC4);

    PSX_BH_BLOCK(cpu, 0x8005CDC4, 2);
    R(S2) |= R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005CDCC);

    PSX_BH_BLOCK(cpu, 0x8005CDCC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    R(S0) += kEntitySize;
    PSX_BRANCH_END(cpu, 0x8005CD94, 0x8005CDD8)

    // The player's move since its last resolved position.
    PSX_BH_BLOCK(cpu, 0x8005CDD8, 16);
    R(V1) = kGameHi;
    psx_bh_lh(cpu, kPlayer + kActBoxX, A0, V1);
    psx_bh_lw(cpu, kPlayer + kActX, A1, V1);
    psx_bh_lh(cpu, kPlayer + kActBoxZ, A2, V1);
    psx_bh_lw(cpu, kPlayer + kActZ, A3, V1);
    R(T1) = R(A1) - R(A0);
    R(T2) = R(A3) - R(A2);
    R(T0) = abs32(R(T1)) + abs32(R(T2));
    R(AT) = kScrHi;
    sw(cpu, 0x8005CE08, kScrHi, T0, AT);
    R(V0) = psx_slt(R(T0), 451u);
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005CE80, 0x8005CE18)

    PSX_BH_BLOCK(cpu, 0x8005CE18, 4);
    psx_bh_lbu(cpu, kPlayer, V0, V1);
    R(V0) &= 2u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005CE80, 0x8005CE28)

    PSX_BH_BLOCK(cpu, 0x8005CE28, 5);
    psx_bh_lbu(cpu, kEntities + 1u, V0, V1);
    R(T3) = 13u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(T3))
    R(T3) = 18u;
    PSX_BRANCH_END(cpu, 0x8005CE44, 0x8005CE3C)

    PSX_BH_BLOCK(cpu, 0x8005CE3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(T3))
    PSX_BRANCH_END(cpu, 0x8005CE80, 0x8005CE44)

    // Damped: a sixteenth of the move, rounded down.
    PSX_BH_BLOCK(cpu, 0x8005CE44, 15);
    R(T1) = psx_sra(R(T1), 4);
    R(T2) = psx_sra(R(T2), 4);
    R(AT) = kScrHi;
    sw(cpu, 0x8005CE50, kScrHi, T1, AT);
    sw(cpu, 0x8005CE54, kScrHi + 4u, T2, AT);
    R(A0) += R(T1);
    sw(cpu, 0x8005CE5C, kPlayer + kActX, A0, V1);
    R(A2) += R(T2);
    sw(cpu, 0x8005CE64, kPlayer + kActZ, A2, V1);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8005CE80);

    PSX_BH_BLOCK(cpu, 0x8005CE80, 6);
    R(V0) = R(S2) & 0xFFu;
    pop(cpu, 16u, {S0, S1, S2, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = a second ActorRecord: the current actor's anchor (+198, +200) =
// x, z minus the current keyframe's root offset turned to the facing
// (16 bits each), copied to a0. Frame: 24 bytes, s0 (a0) +16, ra +20.
void func_8005CEA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005CEA4);
    PSX_BH_BLOCK(cpu, 0x8005CEA4, 10);
    push(cpu, 0x8005CEA8, 24u, 16u, {S0, RA});
    R(S0) = R(A0);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, A0, V0);
    psx_bh_lw(cpu, R(A0) + kActAnimData, A1, A0);
    psx_bh_lw(cpu, R(A0) + kActKeyTable, A2, A0);
    R(A3) = 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRootOffset, 0x8005CECC);

    PSX_BH_BLOCK(cpu, 0x8005CECC, 22);
    R(AT) = kScrHi;
    copy_base(cpu, 0x8005CED0, kScrMatrix, AT);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lh(cpu, R(V0) + kActFacing, A0, V0);
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRotY, 0x8005CF24);

    PSX_BH_BLOCK(cpu, 0x8005CF24, 4);
    R(A0) = kScrMatrix;
    R(A1) = kScrShort;
    R(A2) = kScrShort;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnApplyShort, 0x8005CF34);

    PSX_BH_BLOCK(cpu, 0x8005CF34, 20);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, R(V1) + kActX, V0, V1);
    psx_bh_lh(cpu, kScrShort, A0, AT);
    R(V0) -= R(A0);
    sh(cpu, 0x8005CF4C, R(V1) + kActAnchorX, V0, V1);
    psx_bh_lw(cpu, R(V1) + kActZ, V0, V1);
    psx_bh_lh(cpu, kScrShort + 4u, A0, AT);
    R(V0) -= R(A0);
    sh(cpu, 0x8005CF5C, R(V1) + kActAnchorZ, V0, V1);
    psx_bh_lhu(cpu, R(V1) + kActAnchorX, V0, V1);
    sh(cpu, 0x8005CF64, R(S0) + kActAnchorX, V0, S0);
    psx_bh_lhu(cpu, R(V1) + kActAnchorZ, V0, V1);
    sh(cpu, 0x8005CF6C, R(S0) + kActAnchorZ, V0, S0);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
