// The game unit "game_player", fragment "handlers": the object trigger
// (takes a room object at once), the save-point trigger (arms the
// save-point sequence, or says the save item is missing) and the stair
// trigger (sets the player's height by its steps into the box).
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kRoomObjects2 = 0x800B7F88u;
constexpr u32 kObjectFlagArray = 0x800C86DCu;
constexpr u32 kTakenObjectId = 0x800C8673u;
constexpr u32 kSavePointStep = 0x800C8456u;
constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kScreenRequestBits = 0x7F00u;
constexpr u32 kSaveItem = 47u, kMessageNoSaveItem = 222u;
constexpr u32 kTakenBase = 78u;
constexpr u32 kPlayerY = kPlayerActor + 56u, kPlayerFloor = kPlayerActor + 142u;
constexpr u32 kFnClearFlagBit = 0x80048F28u, kFnSetTakenBit = 0x80033ED4u, kFnFindItem = 0x8002CD00u;

}  // namespace

// Object trigger: the slot emptied, the object deactivated, its flag bit
// cleared, the taken bit set, the id recorded. Returns 0. s0 = record.
void func_80038B24(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038B24);

    PSX_BH_BLOCK(cpu, 0x80038B24, 15);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80038B28, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x80038B2C, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, V0, A0);
    psx_bh_sb(cpu, 0x80038B38, R(A0) + kTrigKind, ZR, A0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kRoomObjects2) + R(V0);
    psx_bh_lw(cpu, kRoomObjects2 + R(V0), V0, AT);
    psx_bh_sb(cpu, 0x80038B48, R(V0), ZR, V0);
    psx_bh_lw(cpu, R(S0) + kTrigBox, V0, S0);
    psx_bh_lbu(cpu, R(V0) + 20u, A1, V0);
    R(A0) = kObjectFlagArray;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnClearFlagBit, 0x80038B60);

    PSX_BH_BLOCK(cpu, 0x80038B60, 6);
    psx_bh_lw(cpu, R(S0) + kTrigBox, V0, S0);
    psx_bh_lbu(cpu, R(V0) + 8u, A0, V0);
    R(A0) = R(A0) - kTakenBase;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetTakenBit, 0x80038B78);

    PSX_BH_BLOCK(cpu, 0x80038B78, 12);
    psx_bh_lw(cpu, R(S0) + kTrigBox, V0, S0);
    psx_bh_lbu(cpu, R(V0) + 8u, V0, V0);
    R(AT) = hi16(kTakenObjectId);
    psx_bh_sb(cpu, 0x80038B88, kTakenObjectId, V0, AT);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Save-point trigger: unless a save runs, a screen request is pending or
// GameControlBits 0x40 is clear: with item 47 in the ItemList the record is
// taken, its index written to parameter 1, SavePointStep 1 and bits 0x45
// cleared; without it message 222. Returns 0. s0 = record.
void func_80038BA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038BA8);

    PSX_BH_BLOCK(cpu, 0x80038BA8, 8);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80038BAC, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x80038BB0, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    R(AT) = hi16(kSavePointStep);
    psx_bh_lbu(cpu, kSavePointStep, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038C54, 0x80038BC8)

    PSX_BH_BLOCK(cpu, 0x80038BC8, 5);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) & kScreenRequestBits;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038C54, 0x80038BDC)

    PSX_BH_BLOCK(cpu, 0x80038BDC, 5);
    R(AT) = hi16(kGameControlBits);
    psx_bh_lhu(cpu, kGameControlBits, V0, AT);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038C54, 0x80038BF0)

    PSX_BH_BLOCK(cpu, 0x80038BF0, 2);
    R(A0) = kSaveItem;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnFindItem, 0x80038BF8);

    PSX_BH_BLOCK(cpu, 0x80038BF8, 3);
    R(V1) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80038C24, 0x80038C04)

    // No save item: the message, the step byte 0.
    PSX_BH_BLOCK(cpu, 0x80038C04, 4);
    R(A0) = kMessageNoSaveItem;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMessageStart, 0x80038C14);

    PSX_BH_BLOCK(cpu, 0x80038C14, 4);
    R(AT) = hi16(kSavePointStep);
    psx_bh_sb(cpu, 0x80038C18, kSavePointStep, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80038C54);

    // Armed: the record, the item's index, the step byte, bits 0x45 off.
    PSX_BH_BLOCK(cpu, 0x80038C24, 12);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038C28, kCurrentTriggerPointer, S0, AT);
    psx_bh_sh(cpu, 0x80038C2C, R(S0) + kTrigParam1, V0, S0);
    R(V0) = 1;
    R(AT) = hi16(kSavePointStep);
    psx_bh_sb(cpu, 0x80038C38, kSavePointStep, V0, AT);
    R(AT) = hi16(kGameControlBits);
    psx_bh_lhu(cpu, kGameControlBits, V0, AT);
    R(V0) = R(V0) & 0xFFBAu;
    psx_bh_sh(cpu, 0x80038C4C, kGameControlBits, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80038C54);

    PSX_BH_BLOCK(cpu, 0x80038C54, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stair trigger: d from the edge the direction names (0: x - x0, 1: x0 +
// width - x, 2: z - z0, 3: z0 + depth - z), q = d / step length (signed,
// truncated, its low 16 bits signed), y = (q + 1) * step height into the
// player's y and floor height. Directions above 3 divide whatever v1 held,
// as the game does. Returns 0.
void func_80038C68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038C68);

    PSX_BH_BLOCK(cpu, 0x80038C68, 6);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, V0, A0);
    psx_bh_lw(cpu, R(A0) + kTrigBox, A1, A0);
    R(T0) = R(V0) < 4u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x80038D6C, 0x80038C80)

    PSX_BH_BLOCK(cpu, 0x80038C80, 4);
    PSX_CYC_ESTIMATE(4);
    switch (R(V0)) {
    case 0: PSX_GOTO(cpu, 0x80038C90);
    case 1: PSX_GOTO(cpu, 0x80038CB4);
    case 2: PSX_GOTO(cpu, 0x80038CE0);
    default: PSX_GOTO(cpu, 0x80038D04);
    }

    PSX_BH_BLOCK(cpu, 0x80038C90, 9);
    R(AT) = hi16(kPlayerActor + kActorX);
    psx_bh_lw(cpu, kPlayerActor + kActorX, V1, AT);
    psx_bh_lhu(cpu, R(A1), T1, A1);
    R(V1) = R(V1) - R(T1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80038D6C);

    PSX_BH_BLOCK(cpu, 0x80038CB4, 11);
    psx_bh_lhu(cpu, R(A1), T1, A1);
    psx_bh_lhu(cpu, R(A1) + 4u, T2, A1);
    R(AT) = hi16(kPlayerActor + kActorX);
    psx_bh_lw(cpu, kPlayerActor + kActorX, V1, AT);
    R(V1) = (R(T1) + R(T2)) - R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80038D6C);

    PSX_BH_BLOCK(cpu, 0x80038CE0, 9);
    R(AT) = hi16(kPlayerActor + kActorZ);
    psx_bh_lw(cpu, kPlayerActor + kActorZ, V1, AT);
    psx_bh_lhu(cpu, R(A1) + 2u, T1, A1);
    R(V1) = R(V1) - R(T1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80038D6C);

    PSX_BH_BLOCK(cpu, 0x80038D04, 26);
    psx_bh_lhu(cpu, R(A1) + 2u, T1, A1);
    psx_bh_lhu(cpu, R(A1) + 6u, T2, A1);
    R(AT) = hi16(kPlayerActor + kActorZ);
    psx_bh_lw(cpu, kPlayerActor + kActorZ, V1, AT);
    R(V1) = (R(T1) + R(T2)) - R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80038D6C);

    // The step count and the height.
    PSX_BH_BLOCK(cpu, 0x80038D6C, 29);
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, T3, A0);
    {
        const PsxHiLo q = psx_div(R(V1), R(T3));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, 37u);
        psx_muldiv_stall(cpu);
        R(V1) = psx_sext16(q.lo & 0xFFFFu);
    }
    psx_bh_lh(cpu, R(A0) + kTrigParam3, T4, A0);
    R(V1) = R(V1) + 1u;
    {
        const PsxHiLo p = psx_mult(R(V1), R(T4));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(R(V1)));
        psx_muldiv_stall(cpu);
        R(V0) = p.lo;
    }
    R(AT) = hi16(kPlayerY);
    psx_bh_sw(cpu, 0x80038DAC, kPlayerY, V0, AT);
    psx_bh_sh(cpu, 0x80038DB0, kPlayerFloor, V0, AT);
    PSX_CYC_ESTIMATE(10);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
