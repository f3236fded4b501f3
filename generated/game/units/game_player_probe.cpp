// The game unit "game_player", fragment "probe": the trigger probes. Both
// build the point 600 units ahead of the player, then walk the room's
// trigger list from slot 0 up to TriggerListEnd (read again after every
// slot, so handlers may move it), box-test each eligible trigger and call
// its handler from TriggerHandlerTable with a0 = the slot. The frame probe
// takes every non-action trigger whose flags meet its mask; the action
// probe takes the first action trigger hit and returns its handler's v0.
// Kinds index the handler table unchecked, as the game has it.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

// The offset (600, 0) turned by the player's facing: the vector, the call.
inline void probe_offset(CPUState* cpu, u32 pc) {
    R(V0) = kProbeReach;
    R(AT) = hi16(kProbeOffset);
    psx_bh_sh(cpu, pc, kProbeOffset, V0, AT);
    psx_bh_sh(cpu, pc + 4u, kProbeOffset + 4u, ZR, AT);
    R(AT) = hi16(kPlayerActor + kActorFacing);
    psx_bh_lh(cpu, kPlayerActor + kActorFacing, A0, AT);
    R(A1) = kProbeOffset;
    R(A2) = kProbeOffset;
}

// The probe point: the player's x and z plus the turned offset.
inline void probe_point(CPUState* cpu, u32 pc) {
    R(AT) = hi16(kProbeOffset);
    psx_bh_lh(cpu, kProbeOffset, V0, AT);
    R(AT) = hi16(kPlayerActor);
    psx_bh_lw(cpu, kPlayerActor + kActorX, V1, AT);
    R(V0) = R(V0) + R(V1);
    R(AT) = hi16(kProbePoint);
    psx_bh_sw(cpu, pc, kProbePoint, V0, AT);
    psx_bh_lh(cpu, kProbeOffset + 4u, V0, AT);
    R(AT) = hi16(kPlayerActor);
    psx_bh_lw(cpu, kPlayerActor + kActorZ, V1, AT);
    R(V0) = R(V0) + R(V1);
    R(AT) = hi16(kProbePoint);
    psx_bh_sw(cpu, pc + 4u, kProbePoint + 8u, V0, AT);
}

// The handler of the slot in s2: its kind read again, the table entry in v0.
inline void handler_of(CPUState* cpu) {
    psx_bh_lbu(cpu, R(S2) + kTrigKind, V0, S2);
    R(V0) = R(V0) << 2;
    const u32 entry = kTriggerHandlerTable + R(V0);
    R(AT) = hi16(kTriggerHandlerTable) + R(V0);
    psx_bh_lw(cpu, entry, V0, AT);
    R(A0) = R(S2);
}

}  // namespace

// Frame probe: a0 = record R (its position for own-position triggers), a1 =
// mask M. s0 = R, s1 = M, s2 = slot, s3 = slot number, s4 = result.
void func_80038DE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038DE0);

    PSX_BH_BLOCK(cpu, 0x80038DE0, 14);
    R(SP) = R(SP) - 48u;
    psx_bh_sw(cpu, 0x80038DE4, R(SP) + 40u, RA, SP);
    psx_bh_sw(cpu, 0x80038DE8, R(SP) + 36u, S4, SP);
    psx_bh_sw(cpu, 0x80038DEC, R(SP) + 32u, S3, SP);
    psx_bh_sw(cpu, 0x80038DF0, R(SP) + 28u, S2, SP);
    psx_bh_sw(cpu, 0x80038DF4, R(SP) + 24u, S1, SP);
    psx_bh_sw(cpu, 0x80038DF8, R(SP) + 20u, S0, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    probe_offset(cpu, 0x80038E08);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurnVector, 0x80038E18);

    // The probe point; bit 0x20 of the current actor's byte +3 cleared; the
    // walk starts unless the list end lies below slot 0.
    PSX_BH_BLOCK(cpu, 0x80038E18, 22);
    probe_point(cpu, 0x80038E30);
    R(AT) = hi16(kCurrentActorPointer);
    psx_bh_lw(cpu, kCurrentActorPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0) + 3u, V1, V0);
    R(V1) = R(V1) & 0xDFu;
    psx_bh_sb(cpu, 0x80038E4C, R(V0) + 3u, V1, V0);
    R(S4) = 0;
    R(S2) = kTriggerSlot0;
    R(S3) = 1;
    R(AT) = hi16(kTriggerListEnd);
    psx_bh_lw(cpu, kTriggerListEnd, V0, AT);
    R(V0) = R(V0) < R(S2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038F38, 0x80038E70)

    // A slot: kind 0 skipped.
    PSX_BH_BLOCK(cpu, 0x80038E70, 4);
    psx_bh_lbu(cpu, R(S2) + kTrigKind, V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038F18, 0x80038E80)

    // Flags: none of the mask's bits, skipped.
    PSX_BH_BLOCK(cpu, 0x80038E80, 5);
    psx_bh_lbu(cpu, R(S2) + kTrigFlags, V0, S2);
    R(V1) = R(V0) & R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        R(V1) = R(V0) & kFlagAction;
    PSX_BRANCH_END(cpu, 0x80038F18, 0x80038E94)

    // An action trigger: skipped.
    PSX_BH_BLOCK(cpu, 0x80038E94, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) != 0)
        R(V0) = R(V0) & kFlagOwnPosition;
    PSX_BRANCH_END(cpu, 0x80038F18, 0x80038E9C)

    PSX_BH_BLOCK(cpu, 0x80038E9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038ED0, 0x80038EA4)

    // The tested record's own position.
    PSX_BH_BLOCK(cpu, 0x80038EA4, 4);
    R(A0) = R(S0) + kActorX;
    psx_bh_lw(cpu, R(S2) + kTrigBox, A1, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBoxTest, 0x80038EB4);

    PSX_BH_BLOCK(cpu, 0x80038EB4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038F18, 0x80038EBC)

    PSX_BH_BLOCK(cpu, 0x80038EBC, 5);
    R(AT) = hi16(kTriggerHitOwn);
    psx_bh_sb(cpu, 0x80038EC0, kTriggerHitOwn, S3, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80038EF4);

    // The point ahead of the player.
    PSX_BH_BLOCK(cpu, 0x80038ED0, 4);
    R(A0) = kProbePoint;
    psx_bh_lw(cpu, R(S2) + kTrigBox, A1, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBoxTest, 0x80038EE0);

    PSX_BH_BLOCK(cpu, 0x80038EE0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038F18, 0x80038EE8)

    PSX_BH_BLOCK(cpu, 0x80038EE8, 3);
    R(AT) = hi16(kTriggerHitAhead);
    psx_bh_sb(cpu, 0x80038EEC, kTriggerHitAhead, S3, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80038EF4);

    // The handler, with a0 = the slot.
    PSX_BH_BLOCK(cpu, 0x80038EF4, 8);
    handler_of(cpu);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x80038F14);

    PSX_BH_BLOCK(cpu, 0x80038F14, 1);
    R(S4) = R(V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80038F18);

    // Next slot while its address is at most the list end, read afresh.
    PSX_BH_BLOCK(cpu, 0x80038F18, 8);
    R(S2) = R(S2) + kTriggerSlotBytes;
    R(S3) = R(S3) + 1u;
    R(AT) = hi16(kTriggerListEnd);
    psx_bh_lw(cpu, kTriggerListEnd, V0, AT);
    R(V0) = R(V0) < R(S2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038E70, 0x80038F38)

    PSX_BH_BLOCK(cpu, 0x80038F38, 31);
    R(V0) = R(S4);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 36u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Action probe: the first action trigger (flag bits 0 and 7) whose test
// point is inside; its handler's v0, or 0. s2 = slot, s3 = slot number.
void func_80038FB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038FB4);

    PSX_BH_BLOCK(cpu, 0x80038FB4, 12);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x80038FB8, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x80038FBC, R(SP) + 20u, S3, SP);
    psx_bh_sw(cpu, 0x80038FC0, R(SP) + 16u, S2, SP);
    probe_offset(cpu, 0x80038FC8);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurnVector, 0x80038FE4);

    PSX_BH_BLOCK(cpu, 0x80038FE4, 14);
    probe_point(cpu, 0x80038FF4);
    R(S2) = kTriggerSlot0;
    R(S3) = 1;
    R(AT) = hi16(kTriggerListEnd);
    psx_bh_lw(cpu, kTriggerListEnd, V0, AT);
    R(V0) = R(V0) < R(S2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800390E4, 0x8003901C)

    PSX_BH_BLOCK(cpu, 0x8003901C, 4);
    psx_bh_lbu(cpu, R(S2) + kTrigKind, V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800390C4, 0x8003902C)

    // Flag bit 0 (the player) required.
    PSX_BH_BLOCK(cpu, 0x8003902C, 4);
    psx_bh_lbu(cpu, R(S2) + kTrigFlags, V0, S2);
    R(V1) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        R(V1) = R(V0) & kFlagAction;
    PSX_BRANCH_END(cpu, 0x800390C4, 0x8003903C)

    // Flag bit 7 (action) required.
    PSX_BH_BLOCK(cpu, 0x8003903C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        R(V0) = R(V0) & kFlagOwnPosition;
    PSX_BRANCH_END(cpu, 0x800390C4, 0x80039044)

    PSX_BH_BLOCK(cpu, 0x80039044, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039078, 0x8003904C)

    // The player's own position.
    PSX_BH_BLOCK(cpu, 0x8003904C, 4);
    R(A0) = kPlayerActor + kActorX;
    psx_bh_lw(cpu, R(S2) + kTrigBox, A1, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBoxTest, 0x8003905C);

    PSX_BH_BLOCK(cpu, 0x8003905C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800390C4, 0x80039064)

    PSX_BH_BLOCK(cpu, 0x80039064, 5);
    R(AT) = hi16(kTriggerHitOwn);
    psx_bh_sb(cpu, 0x80039068, kTriggerHitOwn, S3, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003909C);

    // The point ahead.
    PSX_BH_BLOCK(cpu, 0x80039078, 4);
    R(A0) = kProbePoint;
    psx_bh_lw(cpu, R(S2) + kTrigBox, A1, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBoxTest, 0x80039088);

    PSX_BH_BLOCK(cpu, 0x80039088, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800390C4, 0x80039090)

    PSX_BH_BLOCK(cpu, 0x80039090, 3);
    R(AT) = hi16(kTriggerHitAhead);
    psx_bh_sb(cpu, 0x80039094, kTriggerHitAhead, S3, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003909C);

    // The handler; its v0 is the result, at once.
    PSX_BH_BLOCK(cpu, 0x8003909C, 8);
    handler_of(cpu);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x800390BC);

    PSX_BH_BLOCK(cpu, 0x800390BC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800390E8);

    PSX_BH_BLOCK(cpu, 0x800390C4, 8);
    R(S2) = R(S2) + kTriggerSlotBytes;
    R(S3) = R(S3) + 1u;
    R(AT) = hi16(kTriggerListEnd);
    psx_bh_lw(cpu, kTriggerListEnd, V0, AT);
    R(V0) = R(V0) < R(S2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003901C, 0x800390E4)

    PSX_BH_BLOCK(cpu, 0x800390E4, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800390E8);

    PSX_BH_BLOCK(cpu, 0x800390E8, 26);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S2, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
