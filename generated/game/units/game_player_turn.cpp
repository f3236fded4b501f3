// The game unit "game_player", fragment "turn": the room-object turn
// sequence. One step per call of the in-game frame loop, chosen through
// the game's step table at 0x800104AC (entries of the shared body
// psx_alias_body_80039150): set-up, speeding up until the object's z angle
// is below -199, slowing down until the speed is spent (then every
// GameControlBits bit and screen request 0x1000 are set), the angle back
// to 0. Angles and speeds are 16-bit and wrap; no stack is used.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kObjectTurnStep = 0x800C8457u;
constexpr u32 kStepTable = 0x800104ACu;
constexpr u32 kSteps = 5u;
constexpr u32 kRoomObjectList = 0x800B88C8u;
constexpr u32 kTurnObject = 0x800AEDC4u, kTurnSpeed = 0x800AEDBCu, kTurnAccel = 0x800AEDC0u;
constexpr u32 kObjectAngleZ = 118u;
constexpr u32 kGameControlBits = 0x800CAB00u;
constexpr u32 kItemMenuRequest = 0x1000u;
constexpr i32 kTurnLimit = -199;

}  // namespace

void func_80039150(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039150);

    PSX_BH_BLOCK(cpu, 0x80039150, 4);
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_lbu(cpu, kObjectTurnStep, V0, AT);
    R(V1) = R(V0) < kSteps ? 1u : 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800392A8, 0x80039160)

    PSX_BH_BLOCK(cpu, 0x80039160, 8);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStepTable) + R(V0);
    psx_bh_lw(cpu, kStepTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800392A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_80039150(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80039150, entry);

    // Step 1: the object of the trigger's parameter 2, speed and
    // acceleration 1, step 2; on into step 2.
    PSX_BH_BLOCK(cpu, 0x80039180, 18);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_lw(cpu, kCurrentTriggerPointer, V0, AT);
    psx_bh_lhu(cpu, R(V0) + kTrigParam2, V0, V0);
    R(V1) = 1;
    R(AT) = hi16(kTurnSpeed);
    psx_bh_sh(cpu, 0x80039194, kTurnSpeed, V1, AT);
    psx_bh_sh(cpu, 0x80039198, kTurnAccel, V1, AT);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kRoomObjectList) + R(V0);
    psx_bh_lw(cpu, kRoomObjectList + R(V0), V0, AT);
    R(AT) = hi16(kTurnObject);
    psx_bh_sw(cpu, 0x800391B0, kTurnObject, V0, AT);
    R(V1) = 2;
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_sb(cpu, 0x800391BC, kObjectTurnStep, V1, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x800391C8);

    // Step 2: the angle less the speed, the speed plus the acceleration.
    PSX_BH_BLOCK(cpu, 0x800391C8, 14);
    R(AT) = hi16(kTurnObject);
    psx_bh_lw(cpu, kTurnObject, V0, AT);
    psx_bh_lhu(cpu, kTurnSpeed, V1, AT);
    psx_bh_lhu(cpu, R(V0) + kObjectAngleZ, A0, V0);
    R(A0) = R(A0) - R(V1);
    psx_bh_sh(cpu, 0x800391D8, R(V0) + kObjectAngleZ, A0, V0);
    psx_bh_lhu(cpu, kTurnAccel, A1, AT);
    R(V1) = R(V1) + R(A1);
    psx_bh_sh(cpu, 0x800391E4, kTurnSpeed, V1, AT);
    R(A0) = psx_sext16(R(A0) & 0xFFFFu);
    R(A0) = static_cast<i32>(R(A0)) < kTurnLimit ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x800392A8, 0x80039200)

    // Below the limit: slowing down from the next call.
    PSX_BH_BLOCK(cpu, 0x80039200, 11);
    R(V0) = 3;
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_sb(cpu, 0x80039204, kObjectTurnStep, V0, AT);
    R(A1) = 0u - R(A1);
    R(AT) = hi16(kTurnAccel);
    psx_bh_sh(cpu, 0x80039210, kTurnAccel, A1, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x800392A8);

    // Step 3: the speed changed, the angle less the former speed; the stop
    // once the speed is 0 or below.
    PSX_BH_BLOCK(cpu, 0x8003922C, 14);
    R(AT) = hi16(kTurnSpeed);
    psx_bh_lhu(cpu, kTurnSpeed, V1, AT);
    psx_bh_lhu(cpu, kTurnAccel, A1, AT);
    R(A2) = R(V1) + R(A1);
    psx_bh_sh(cpu, 0x8003923C, kTurnSpeed, A2, AT);
    psx_bh_lw(cpu, kTurnObject, V0, AT);
    psx_bh_lhu(cpu, R(V0) + kObjectAngleZ, A0, V0);
    R(A0) = R(A0) - R(V1);
    psx_bh_sh(cpu, 0x8003924C, R(V0) + kObjectAngleZ, A0, V0);
    R(A2) = psx_sext16(R(A2) & 0xFFFFu);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) > 0)
    PSX_BRANCH_END(cpu, 0x800392A8, 0x80039264)

    PSX_BH_BLOCK(cpu, 0x80039264, 12);
    R(V0) = 0xFFFFu;
    R(AT) = hi16(kGameControlBits);
    psx_bh_sh(cpu, 0x8003926C, kGameControlBits, V0, AT);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) | kItemMenuRequest;
    psx_bh_sw(cpu, 0x8003927C, kGameFlagWords, V0, AT);
    R(V0) = 4;
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_sb(cpu, 0x80039288, kObjectTurnStep, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x800392A8);

    // Step 4: idle again, the angle back to 0.
    PSX_BH_BLOCK(cpu, 0x80039294, 5);
    R(AT) = hi16(kObjectTurnStep);
    psx_bh_sb(cpu, 0x80039298, kObjectTurnStep, ZR, AT);
    R(AT) = hi16(kTurnObject);
    psx_bh_lw(cpu, kTurnObject, V0, AT);
    psx_bh_sh(cpu, 0x800392A4, R(V0) + kObjectAngleZ, ZR, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800392A8);

    // Step 0 and the common return.
    PSX_BH_BLOCK(cpu, 0x800392A8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
