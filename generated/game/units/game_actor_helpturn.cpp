// The current actor's turning helpers and its forward step. The turn
// helpers compare the aim angle toward a point with the facing through one
// window rule: v = (S + aim - facing) mod 4096; v < 2S (signed) is inside
// the window, v <= 2048 turns by +S, anything else by -S. The facing is
// stored as 16 bits and never reduced. The step rotates (speed, 0, 0) by
// the facing plus an offset into the actor's step vector and adds it to
// the position.
#include "runtime/core/compiled_unit.h"
#include "game_actor_rows.h"
#include "game_actor_helpframe.h"

using namespace ghelp;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kActorHi = 0x800D0000u, kScrHi = 0x1F800000u;
constexpr u32 kFnAim = 0x8002C73Cu, kFnRotY = 0x8006D754u, kFnApplyShort = 0x8006CB54u;

// The window rule's difference and test: t0 = v, t1 = (v < 2S); a1 = S
// (sign-extended), a2 = the facing (unsigned), v0 = the aim.
inline void window(CPUState* cpu, u32 step_reg) {
    R(A1) = psx_sext16(R(step_reg));
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    R(T0) = (R(A1) + R(V0) - R(A2)) & 0xFFFu;
    R(T1) = psx_slt(R(T0), R(A1) << 1);
}

// The aim stored at the scratch word and read back; the current actor
// into v1; the window test.
inline void store_aim_and_test(CPUState* cpu, u32 pc, u32 step_reg) {
    R(AT) = kScrHi;
    sw(cpu, pc, kScrWord, V0, AT);
    psx_bh_lw(cpu, kScrWord, V0, AT);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    window(cpu, step_reg);
}

}  // namespace

// a0 = near value, a1 = flags byte, a2 = counter byte, a3 = step, caller's
// sp+16 = count limit (low byte). Veering: the facing moves by the step to
// the chosen side, the counter runs down while a0 > 3/4 of the speed;
// v0 = 1. Steering: near streaks below 2/3 of the speed count up and start
// a veer past the limit; the actor turns toward its point (+358, +360);
// v0 = 0. Frame: 32 bytes, s0 (flags), s1 (counter), s2 (step), ra.
void func_8005C4D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C4D0);
    PSX_BH_BLOCK(cpu, 0x8005C4D0, 14);
    push(cpu, 0x8005C4D4, 32u, 16u, {S0, S1, S2, RA});
    R(S0) = R(A1);
    R(S1) = R(A2);
    R(S2) = R(A3);
    psx_bh_lbu(cpu, R(A1), V0, A1);
    R(V1) = R(V0) & 0x80u;
    R(T0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, T0, T0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C578, 0x8005C508)

    // Veering: the step without aim.
    PSX_BH_BLOCK(cpu, 0x8005C508, 4);
    psx_bh_lhu(cpu, R(T0) + kActFacing, V1, T0);
    R(V0) &= 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(T1) = R(V1) - R(S2);
    PSX_BRANCH_END(cpu, 0x8005C520, 0x8005C518)

    PSX_BH_BLOCK(cpu, 0x8005C518, 2);
    R(T1) = R(V1) + R(S2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C520);

    PSX_BH_BLOCK(cpu, 0x8005C520, 12);
    sh(cpu, 0x8005C520, R(T0) + kActFacing, T1, T0);
    psx_bh_lh(cpu, R(T0) + kActSpeed, V0, T0);
    {
        const u32 t = (R(V0) << 1) + R(V0);
        R(V1) = psx_div(t, 4u).lo;  // 3/4 of the speed, toward zero
    }
    R(V0) = psx_sltu(R(V1), R(A0));
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C570, 0x8005C550)

    PSX_BH_BLOCK(cpu, 0x8005C550, 6);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    sb(cpu, 0x8005C55C, R(S1), V0, S1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C570, 0x8005C568)

    PSX_BH_BLOCK(cpu, 0x8005C568, 2);
    sb(cpu, 0x8005C568, R(S0), ZR, S0);
    sb(cpu, 0x8005C56C, R(S1), ZR, S1);
    PSX_RUN_ON(cpu, 0x8005C570);

    PSX_BH_BLOCK(cpu, 0x8005C570, 2);
    PSX_CYC_ESTIMATE(1);
    R(V0) = 1u;
    PSX_GOTO(cpu, 0x8005C6AC);

    // Steering: the near streak.
    PSX_BH_BLOCK(cpu, 0x8005C578, 12);
    psx_bh_lh(cpu, R(T0) + kActSpeed, V0, T0);
    R(V0) <<= 1;
    R(V0) = psx_div(R(V0), 3u).lo;  // 2/3 of the speed, toward zero
    R(V1) = psx_sltu(R(A0), R(V0));
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C604, 0x8005C5A8)

    PSX_BH_BLOCK(cpu, 0x8005C5A8, 10);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    sb(cpu, 0x8005C5B4, R(S1), V0, S1);
    psx_bh_lbu(cpu, R(SP) + 48u, V1, SP);
    R(V1) = psx_sltu(R(V1), R(V0));
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C60C, 0x8005C5D0)

    // The veer starts with the next call: bit 7, a random side, limit / 6.
    PSX_BH_BLOCK(cpu, 0x8005C5D0, 13);
    psx_bh_lbu(cpu, R(S0), V0, S0);
    R(V0) |= 0x80u;
    sb(cpu, 0x8005C5D8, R(S0), V0, S0);
    R(V1) = kActorHi;
    psx_bh_lbu(cpu, kFrameRandom, V1, V1);
    R(V1) &= 0x40u;
    R(V0) |= R(V1);
    sb(cpu, 0x8005C5EC, R(S0), V0, S0);
    psx_bh_lbu(cpu, R(SP) + 48u, V0, SP);
    R(V0) = psx_divu(R(V0), 6u).lo;
    PSX_CYC_ESTIMATE(7);
    sb(cpu, 0x8005C600, R(S1), V0, S1);
    PSX_GOTO(cpu, 0x8005C60C);

    PSX_BH_BLOCK(cpu, 0x8005C604, 2);
    sb(cpu, 0x8005C604, R(S0), ZR, S0);
    sb(cpu, 0x8005C608, R(S1), ZR, S1);
    PSX_RUN_ON(cpu, 0x8005C60C);

    PSX_BH_BLOCK(cpu, 0x8005C60C, 5);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lh(cpu, R(V0) + kActPointX, A0, V0);
    psx_bh_lh(cpu, R(V0) + kActPointZ, A1, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnAim, 0x8005C620);

    // The turn toward (a negative step: away from) the point.
    PSX_BH_BLOCK(cpu, 0x8005C620, 4);
    R(V1) = psx_sext16(R(S2));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x8005C640, 0x8005C630)

    PSX_BH_BLOCK(cpu, 0x8005C630, 4);
    R(S2) = 0u - R(V1);
    R(V0) = (R(V0) + 2048u) & 0xFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005C640);

    PSX_BH_BLOCK(cpu, 0x8005C640, 15);
    store_aim_and_test(cpu, 0x8005C644, S2);
    PSX_CYC_ESTIMATE(9);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C684, 0x8005C67C)

    PSX_BH_BLOCK(cpu, 0x8005C67C, 2);
    PSX_CYC_ESTIMATE(1);
    sh(cpu, 0x8005C680, R(V1) + kActFacing, V0, V1);
    PSX_GOTO(cpu, 0x8005C6A8);

    PSX_BH_BLOCK(cpu, 0x8005C684, 3);
    R(T1) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C69C, 0x8005C690)

    PSX_BH_BLOCK(cpu, 0x8005C690, 3);
    R(A2) += R(A1);
    PSX_CYC_ESTIMATE(2);
    sh(cpu, 0x8005C698, R(V1) + kActFacing, A2, V1);
    PSX_GOTO(cpu, 0x8005C6A8);

    PSX_BH_BLOCK(cpu, 0x8005C69C, 3);
    R(A2) -= R(A1);
    sh(cpu, 0x8005C6A0, R(V1) + kActFacing, A2, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C6A8);

    PSX_BH_BLOCK(cpu, 0x8005C6A8, 1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C6AC);

    PSX_BH_BLOCK(cpu, 0x8005C6AC, 6);
    pop(cpu, 16u, {S0, S1, S2, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = point (x +0, z +8), a1 = step: v0 = the turn the window rule gives
// (0, +S or -S, sign-extended); writes nothing. Frame: 24 bytes, s0 (step)
// at +16, ra at +20.
void func_8005C6D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C6D4);
    PSX_BH_BLOCK(cpu, 0x8005C6D4, 7);
    push(cpu, 0x8005C6D8, 24u, 16u, {S0, RA});
    R(S0) = R(A1);
    psx_bh_lw(cpu, R(A0) + 8u, A1, A0);
    psx_bh_lw(cpu, R(A0), A0, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8005C6F0);

    PSX_BH_BLOCK(cpu, 0x8005C6F0, 12);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    window(cpu, S0);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C740, 0x8005C720)

    PSX_BH_BLOCK(cpu, 0x8005C720, 3);
    R(T1) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C738, 0x8005C72C)

    PSX_BH_BLOCK(cpu, 0x8005C72C, 3);
    R(V0) = 0u - R(A1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005C744);

    PSX_BH_BLOCK(cpu, 0x8005C738, 2);
    PSX_CYC_ESTIMATE(1);
    R(V0) = R(A1);
    PSX_GOTO(cpu, 0x8005C744);

    PSX_BH_BLOCK(cpu, 0x8005C740, 1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C744);

    PSX_BH_BLOCK(cpu, 0x8005C744, 6);
    R(V0) = psx_sext16(R(V0));
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = point, a1 = step (negative: away from the point): the facing snaps
// to the aim inside the window, else moves by the step; the aim is left at
// the scratch word 0x1F80001C. Frame: 24 bytes, s0 (step) at +16, ra.
void func_8005C760(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C760);
    PSX_BH_BLOCK(cpu, 0x8005C760, 7);
    push(cpu, 0x8005C764, 24u, 16u, {S0, RA});
    R(S0) = R(A1);
    psx_bh_lw(cpu, R(A0) + 8u, A1, A0);
    psx_bh_lw(cpu, R(A0), A0, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8005C77C);

    PSX_BH_BLOCK(cpu, 0x8005C77C, 4);
    R(V1) = psx_sext16(R(S0));
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
    PSX_BRANCH_END(cpu, 0x8005C79C, 0x8005C78C)

    PSX_BH_BLOCK(cpu, 0x8005C78C, 4);
    R(S0) = 0u - R(V1);
    R(V0) = (R(V0) + 2048u) & 0xFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8005C79C);

    PSX_BH_BLOCK(cpu, 0x8005C79C, 15);
    store_aim_and_test(cpu, 0x8005C7A0, S0);
    PSX_CYC_ESTIMATE(9);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C7E0, 0x8005C7D8)

    PSX_BH_BLOCK(cpu, 0x8005C7D8, 2);
    PSX_CYC_ESTIMATE(1);
    sh(cpu, 0x8005C7DC, R(V1) + kActFacing, V0, V1);
    PSX_GOTO(cpu, 0x8005C804);

    PSX_BH_BLOCK(cpu, 0x8005C7E0, 3);
    R(T1) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C7F8, 0x8005C7EC)

    PSX_BH_BLOCK(cpu, 0x8005C7EC, 3);
    R(A2) += R(A1);
    PSX_CYC_ESTIMATE(2);
    sh(cpu, 0x8005C7F4, R(V1) + kActFacing, A2, V1);
    PSX_GOTO(cpu, 0x8005C804);

    PSX_BH_BLOCK(cpu, 0x8005C7F8, 3);
    R(A2) -= R(A1);
    sh(cpu, 0x8005C7FC, R(V1) + kActFacing, A2, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C804);

    PSX_BH_BLOCK(cpu, 0x8005C804, 4);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = angle offset (low 16 bits): the step vector (+120) = (speed, 0, 0)
// rotated about Y by facing + offset, added to the position; v0 is left
// holding the new y. Frame: 24 bytes, s0 (the actor) +16, ra +20.
void func_8005DB20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005DB20);
    PSX_BH_BLOCK(cpu, 0x8005DB20, 32);
    push(cpu, 0x8005DB24, 24u, 16u, {S0, RA});
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    R(S0) = R(V0);
    R(AT) = kScrHi;
    sh(cpu, 0x8005DB34, kScrShort + 4u, ZR, AT);
    sh(cpu, 0x8005DB38, kScrShort + 2u, ZR, AT);
    psx_bh_lhu(cpu, R(V0) + kActSpeed, V1, V0);
    sh(cpu, 0x8005DB40, kScrShort, V1, AT);
    R(T0) = 0x800B0000u;
    for (u32 k = 0; k < 8u; ++k) {
        psx_bh_lw(cpu, kBaseMatrix + 4u * k, V1, T0);
        sw(cpu, 0x8005DB48 + 8u * k, kScrMatrix + 4u * k, V1, AT);
    }
    psx_bh_lh(cpu, R(V0) + kActFacing, V1, V0);
    R(A0) = R(V1) + psx_sext16(R(A0));
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnRotY, 0x8005DBA0);

    PSX_BH_BLOCK(cpu, 0x8005DBA0, 6);
    R(A0) = kScrMatrix;
    R(A1) = kScrShort;
    R(A2) = R(S0) + kActStep;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnApplyShort, 0x8005DBB8);

    // The step added: x, y (into v0), z.
    PSX_BH_BLOCK(cpu, 0x8005DBB8, 20);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lh(cpu, R(V1) + kActStep, A0, V1);
    psx_bh_lw(cpu, R(V1) + kActX, A1, V1);
    R(A1) += R(A0);
    sw(cpu, 0x8005DBCC, R(V1) + kActX, A1, V1);
    psx_bh_lh(cpu, R(V1) + kActStep + 2u, A0, V1);
    psx_bh_lw(cpu, R(V1) + kActY, V0, V1);
    R(V0) += R(A0);
    sw(cpu, 0x8005DBDC, R(V1) + kActY, V0, V1);
    psx_bh_lh(cpu, R(V1) + kActStep + 4u, A2, V1);
    psx_bh_lw(cpu, R(V1) + kActZ, A3, V1);
    R(A3) += R(A2);
    sw(cpu, 0x8005DBEC, R(V1) + kActZ, A3, V1);
    pop(cpu, 16u, {S0, RA});
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// a0 = step, a1 = mode (low byte; 0 aims at the target point at
// 0x1F8003D0, others turn along a world axis), a2 = turn slot (s16), a3 =
// state byte (bit 7 counting, bits 0..6 count): v0 = this call's turn
// (s16). Frame: 64 bytes, the target copy +16, s0 (step), s1 (mode), s2
// (slot), s3 (state), s4 (aim) from +32, ra +52.
void func_8005C81C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005C81C);
    PSX_BH_BLOCK(cpu, 0x8005C81C, 22);
    push(cpu, 0x8005C820, 64u, 32u, {S0, S1, S2, S3, S4, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    R(AT) = kScrHi;
    for (u32 k = 0; k < 4u; ++k) {
        psx_bh_lw(cpu, 0x1F8003D0u + 4u * k, V1, AT);
        sw(cpu, 0x8005C844 + 8u * k, R(SP) + 16u + 4u * k, V1, SP);
    }
    psx_bh_lw(cpu, R(SP) + 16u, A0, SP);
    psx_bh_lw(cpu, R(SP) + 24u, A1, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnAim, 0x8005C874);

    PSX_BH_BLOCK(cpu, 0x8005C874, 5);
    R(S4) = R(V0);
    R(V0) = R(S1) & 0xFFu;
    psx_bh_lbu(cpu, R(S3), V1, S3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C8A8, 0x8005C888)

    // Aim mode: counting switched on.
    PSX_BH_BLOCK(cpu, 0x8005C888, 4);
    R(V0) = R(V1) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C9F4, 0x8005C898)

    PSX_BH_BLOCK(cpu, 0x8005C898, 4);
    R(V1) |= 0x80u;
    sb(cpu, 0x8005C89C, R(S3), V1, S3);
    psx_bh_lbu(cpu, R(S3), V1, S3);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8005C9F4);

    // Axis mode.
    PSX_BH_BLOCK(cpu, 0x8005C8A8, 4);
    R(V0) = R(V1) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005C8C0, 0x8005C8B8)

    PSX_BH_BLOCK(cpu, 0x8005C8B8, 2);
    PSX_CYC_ESTIMATE(1);
    psx_bh_lbu(cpu, R(S3), V1, S3);
    PSX_GOTO(cpu, 0x8005C9F4);

    PSX_BH_BLOCK(cpu, 0x8005C8C0, 4);
    psx_bh_lh(cpu, R(S2), V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C954, 0x8005C8D0)

    // A new axis direction: along x toward the point, or along z.
    PSX_BH_BLOCK(cpu, 0x8005C8D0, 5);
    R(V0) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V0, V0);
    psx_bh_lw(cpu, R(SP) + 16u, A0, SP);
    psx_bh_lw(cpu, R(V0) + kActZ, A1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8005C8E4);

    PSX_BH_BLOCK(cpu, 0x8005C8E4, 6);
    sh(cpu, 0x8005C8E4, R(S2), V0, S2);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    R(V0) &= 0x10u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8005C914, 0x8005C8FC)

    PSX_BH_BLOCK(cpu, 0x8005C8FC, 4);
    psx_bh_lw(cpu, R(V1) + kActX, A0, V1);
    psx_bh_lw(cpu, R(SP) + 24u, A1, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAim, 0x8005C90C);

    PSX_BH_BLOCK(cpu, 0x8005C90C, 2);
    sh(cpu, 0x8005C90C, R(S2), V0, S2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8005C914);

    // The sign of the step toward the axis direction.
    PSX_BH_BLOCK(cpu, 0x8005C914, 9);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    psx_bh_lhu(cpu, R(S2), T0, S2);
    R(T0) = (R(S0) + R(T0) - R(A2)) & 0xFFFu;
    R(A0) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    R(V0) = R(S0);
    PSX_BRANCH_END(cpu, 0x8005C944, 0x8005C938)

    PSX_BH_BLOCK(cpu, 0x8005C938, 3);
    R(V0) = 0u - R(S0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005C944);

    PSX_BH_BLOCK(cpu, 0x8005C944, 4);
    sh(cpu, 0x8005C944, R(S2), V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8005C954);

    // The state byte from the scratch word; the quarter-turn check.
    PSX_BH_BLOCK(cpu, 0x8005C954, 4);
    R(AT) = kScrHi;
    psx_bh_lw(cpu, kScrWord, V0, AT);
    sb(cpu, 0x8005C95C, R(S3), V0, S3);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C964);

    PSX_BH_BLOCK(cpu, 0x8005C964, 14);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    R(A0) = R(A2) & 0xFFFu;
    R(T2) = R(A0) >> 10;
    psx_bh_lh(cpu, R(S2), V0, S2);
    R(T0) = (psx_sext16(R(A2)) + R(V0)) & 0xFFFu;
    R(T3) = R(T0) >> 10;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T2) != R(T3))
    PSX_BRANCH_END(cpu, 0x8005C9A8, 0x8005C99C)

    PSX_BH_BLOCK(cpu, 0x8005C99C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8005CAE0);

    // The turn cut at the quarter-turn boundary.
    PSX_BH_BLOCK(cpu, 0x8005C9A8, 11);
    R(T1) = R(V0) - (R(T0) - (R(T3) << 10));
    R(AT) = kScrHi;
    sw(cpu, 0x8005C9B8, 0x1F800008u, T1, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8005C9E0, 0x8005C9D4)

    PSX_BH_BLOCK(cpu, 0x8005C9D4, 3);
    R(T1) = R(V0) + (R(A0) - (R(T2) << 10));
    sw(cpu, 0x8005C9DC, 0x1F800008u, T1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005C9E0);

    PSX_BH_BLOCK(cpu, 0x8005C9E0, 4);
    R(AT) = kScrHi;
    psx_bh_lh(cpu, 0x1F800008u, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005CAE0);

    // Counting: a step toward the slot's angle.
    PSX_BH_BLOCK(cpu, 0x8005C9F4, 4);
    R(V0) = R(V1) & 0x7Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005CA44, 0x8005CA04)

    PSX_BH_BLOCK(cpu, 0x8005CA04, 12);
    R(V1) -= 1u;
    sb(cpu, 0x8005CA04, R(S3), V1, S3);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    psx_bh_lhu(cpu, R(S2), T0, S2);
    R(T0) = (R(S0) + R(T0) - R(A2)) & 0xFFFu;
    R(V0) = 0u - R(S0);
    R(A0) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x8005CA3C, 0x8005CA34)

    PSX_BH_BLOCK(cpu, 0x8005CA34, 2);
    R(V0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8005CA3C);

    PSX_BH_BLOCK(cpu, 0x8005CA3C, 2);
    PSX_CYC_ESTIMATE(1);
    sh(cpu, 0x8005CA40, R(S2), V0, S2);
    PSX_GOTO(cpu, 0x8005CAE0);

    // Aim: both variables cleared; the window rule on the aim angle.
    PSX_BH_BLOCK(cpu, 0x8005CA44, 14);
    sh(cpu, 0x8005CA44, R(S2), ZR, S2);
    sb(cpu, 0x8005CA48, R(S3), ZR, S3);
    R(V1) = kActorHi;
    psx_bh_lw(cpu, kCurrentActor, V1, V1);
    psx_bh_lhu(cpu, R(V1) + kActFacing, A2, V1);
    R(A1) = psx_sext16(R(S0));
    R(T0) = (R(S0) + R(S4) - R(A2)) & 0xFFFu;
    R(T1) = psx_slt(R(A1) << 1, R(T0)) ^ 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T1) != 0u)
    PSX_BRANCH_END(cpu, 0x8005CADC, 0x8005CA7C)

    PSX_BH_BLOCK(cpu, 0x8005CA7C, 4);
    R(T1) = psx_slt(R(T0), 2049u);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == 0u)
    R(V0) = R(A1);
    PSX_BRANCH_END(cpu, 0x8005CA94, 0x8005CA8C)

    PSX_BH_BLOCK(cpu, 0x8005CA8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8005CAE0);

    PSX_BH_BLOCK(cpu, 0x8005CA94, 2);
    PSX_CYC_ESTIMATE(1);
    R(V0) = 0u - R(A1);
    PSX_GOTO(cpu, 0x8005CAE0);

    PSX_BH_BLOCK(cpu, 0x8005CADC, 1);
    R(V0) = 0u;
    PSX_RUN_ON(cpu, 0x8005CAE0);

    PSX_BH_BLOCK(cpu, 0x8005CAE0, 9);
    R(V0) = psx_sext16(R(V0));
    pop(cpu, 32u, {S0, S1, S2, S3, S4, RA});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) += 64u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
