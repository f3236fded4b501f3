// The game unit "game_player", fragment "kinds": six simple trigger kinds,
// each called by a trigger probe with a0 = the trigger record that was hit:
// the object turn (arms the room-object turn sequence), the event script,
// the empty kind, the moving-player effect, the guided walk and the passage.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kObjectTurnStep = 0x800C8457u;
constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kGameFlagWord1 = 0x800C3004u;
constexpr u32 kScreenRequestBits = 0x7F00u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kPlayerFlags = kPlayerActor + 3u;
constexpr u32 kPlayerMatrix = kPlayerActor + 32u;
constexpr u32 kPlayerY = kPlayerActor + 56u;
constexpr u32 kPlayerHitFlag = kPlayerActor + 138u;
constexpr u32 kPlayerSpeed = kPlayerActor + 194u;
constexpr u32 kPlayerWalkX = kPlayerActor + 198u, kPlayerWalkZ = kPlayerActor + 200u;
constexpr u32 kRoomObjectList = 0x800B88C8u;
constexpr u32 kEffectSpawnCounter = 0x80090FACu;
constexpr u32 kEffectOffsetX = 0x80090FB0u, kEffectOffsetZ = 0x80090FC8u;
constexpr u32 kEffectRows = 6u;
constexpr u32 kFnSound = 0x800523E4u, kFnEventScript = 0x80025CACu, kFnAllocObject = 0x8002202Cu;

}  // namespace

// Object turn: unless a turn runs, the player is hit, a screen request is
// pending or GameControlBits 0x40 is clear: ObjectTurnStep 1, bits 0x45
// cleared, sound 2/32, the record taken. Returns 0. s0 = record.
void func_800384A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800384A4);

    PSX_BH_BLOCK(cpu, 0x800384A4, 8);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800384A8, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x800384AC, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_lbu(cpu, kObjectTurnStep, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038538, 0x800384C4)

    PSX_BH_BLOCK(cpu, 0x800384C4, 4);
    R(AT) = hi16(kPlayerHitFlag);
    psx_bh_lbu(cpu, kPlayerHitFlag, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038538, 0x800384D4)

    PSX_BH_BLOCK(cpu, 0x800384D4, 5);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) & kScreenRequestBits;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038538, 0x800384E8)

    PSX_BH_BLOCK(cpu, 0x800384E8, 5);
    R(AT) = hi16(kGameControlBits);
    psx_bh_lhu(cpu, kGameControlBits, V1, AT);
    R(V0) = R(V1) & 0x40u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038538, 0x800384FC)

    PSX_BH_BLOCK(cpu, 0x800384FC, 10);
    R(V0) = 1;
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_sb(cpu, 0x80038504, kObjectTurnStep, V0, AT);
    R(V1) = R(V1) & 0xFFBAu;
    R(AT) = hi16(kGameControlBits);
    psx_bh_sh(cpu, 0x80038510, kGameControlBits, V1, AT);
    R(A0) = 2;
    R(A1) = 32;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSound, 0x80038524);

    PSX_BH_BLOCK(cpu, 0x80038524, 5);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038528, kCurrentTriggerPointer, S0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80038538);

    PSX_BH_BLOCK(cpu, 0x80038538, 5);
    R(V0) = 0;
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Event script: the script of parameter 2's low byte in the context of
// parameter 1's low byte. Returns 0.
void func_8003854C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003854C);

    PSX_BH_BLOCK(cpu, 0x8003854C, 7);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80038550, R(SP) + 16u, RA, SP);
    psx_bh_lbu(cpu, R(A0) + kTrigParam1, V0, A0);
    psx_bh_lbu(cpu, R(A0) + kTrigParam2, A1, A0);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnEventScript, 0x80038568);

    PSX_BH_BLOCK(cpu, 0x80038568, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Empty kind.
void func_80038578(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038578);
    PSX_BH_BLOCK(cpu, 0x80038578, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Moving-player effect: bit 0 of GameFlagWords word 1; while the player
// moves, on frames with buffer index 1, an effect object (type 23, sub-type
// 8) at the next offset row in the player's frame. Returns 0.
void func_80038580(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038580);

    PSX_BH_BLOCK(cpu, 0x80038580, 12);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x80038584, R(SP) + 24u, RA, SP);
    R(AT) = hi16(kGameFlagWord1);
    psx_bh_lw(cpu, kGameFlagWord1, V0, AT);
    R(V0) = R(V0) | 1u;
    psx_bh_sw(cpu, 0x80038594, kGameFlagWord1, V0, AT);
    R(AT) = hi16(kPlayerSpeed);
    psx_bh_lh(cpu, kPlayerSpeed, V1, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) <= 0)
    PSX_BRANCH_END(cpu, 0x80038658, 0x800385B0)

    PSX_BH_BLOCK(cpu, 0x800385B0, 4);
    R(AT) = hi16(kBufferIndex);
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038658, 0x800385C0)

    // The spawn offset in the scratchpad; the allocation.
    PSX_BH_BLOCK(cpu, 0x800385C0, 22);
    R(AT) = hi16(kEffectSpawnCounter);
    psx_bh_lw(cpu, kEffectSpawnCounter, V0, AT);
    R(T0) = R(V0) << 2;
    R(AT) = hi16(kEffectOffsetX) + R(T0);
    psx_bh_lw(cpu, kEffectOffsetX + R(T0), V1, AT);
    R(AT) = hi16(kProbePoint);
    psx_bh_sw(cpu, 0x800385D8, kProbePoint, V1, AT);
    R(AT) = hi16(kRoomObjectList);
    psx_bh_lw(cpu, kRoomObjectList, V0, AT);
    psx_bh_lw(cpu, R(V0) + 56u, V0, V0);
    R(AT) = hi16(kPlayerY);
    psx_bh_lw(cpu, kPlayerY, V1, AT);
    R(V0) = R(V0) - R(V1);
    R(AT) = hi16(kProbePoint);
    psx_bh_sw(cpu, 0x800385EC, kProbePoint + 4u, V0, AT);
    R(AT) = hi16(kEffectOffsetZ) + R(T0);
    psx_bh_lw(cpu, kEffectOffsetZ + R(T0), V1, AT);
    R(AT) = hi16(kProbePoint);
    psx_bh_sw(cpu, 0x800385F8, kProbePoint + 8u, V1, AT);
    R(T1) = kProbePoint;
    psx_bh_sw(cpu, 0x80038600, R(SP) + 16u, T1, SP);
    psx_bh_sw(cpu, 0x80038604, R(SP) + 20u, ZR, SP);
    R(A0) = 23;
    R(A1) = 8;
    R(A2) = 0;
    R(A3) = kPlayerMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAllocObject, 0x80038618);

    // The next row, back to 0 after the sixth; the result is not examined.
    PSX_BH_BLOCK(cpu, 0x80038618, 10);
    R(AT) = hi16(kEffectSpawnCounter);
    psx_bh_lw(cpu, kEffectSpawnCounter, V0, AT);
    R(V0) = R(V0) + 1u;
    R(V1) = static_cast<i32>(R(V0)) < static_cast<i32>(kEffectRows) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80038648, 0x80038640)

    PSX_BH_BLOCK(cpu, 0x80038640, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80038648);

    PSX_BH_BLOCK(cpu, 0x80038648, 4);
    R(AT) = hi16(kEffectSpawnCounter);
    psx_bh_sw(cpu, 0x8003864C, kEffectSpawnCounter, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80038658);

    PSX_BH_BLOCK(cpu, 0x80038658, 5);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Guided walk: the player's walk bits (0x20, or 0x30 for a non-zero
// parameter 1, both from the byte read first), the walk target from
// parameters 2 and 3, parameter 1 toggled, GameFlagWords bit 0x10. Returns 0.
void func_8003866C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003866C);

    PSX_BH_BLOCK(cpu, 0x8003866C, 9);
    R(AT) = hi16(kPlayerFlags);
    psx_bh_lbu(cpu, kPlayerFlags, V0, AT);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, V1, A0);
    R(T0) = R(V0) | 0x20u;
    psx_bh_sb(cpu, 0x8003867C, kPlayerFlags, T0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80038698, 0x80038690)

    PSX_BH_BLOCK(cpu, 0x80038690, 2);
    R(T0) = R(V0) | 0x30u;
    psx_bh_sb(cpu, 0x80038694, kPlayerFlags, T0, AT);
    PSX_RUN_ON(cpu, 0x80038698);

    PSX_BH_BLOCK(cpu, 0x80038698, 19);
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, T1, A0);
    R(AT) = hi16(kPlayerWalkX);
    psx_bh_sh(cpu, 0x800386A0, kPlayerWalkX, T1, AT);
    psx_bh_lhu(cpu, R(A0) + kTrigParam3, T1, A0);
    psx_bh_sh(cpu, 0x800386A8, kPlayerWalkZ, T1, AT);
    R(V1) = R(V1) ^ 1u;
    psx_bh_sh(cpu, 0x800386B0, R(A0) + kTrigParam1, V1, A0);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) | 0x10u;
    psx_bh_sw(cpu, 0x800386C4, kGameFlagWords, V0, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Passage: the record taken; parameter 1 non-zero returns 1, else
// GameFlagWords bit 0x100 is set and the result is 0.
void func_800386E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800386E4);

    PSX_BH_BLOCK(cpu, 0x800386E4, 6);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x800386E8, kCurrentTriggerPointer, A0, AT);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, V0, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80038704, 0x800386FC)

    PSX_BH_BLOCK(cpu, 0x800386FC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80038704, 5);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) | 0x100u;
    psx_bh_sw(cpu, 0x80038710, kGameFlagWords, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
