// The game unit "game_player", fragment "roomobj": the completion of an
// item use that a room trigger accepted (the item consumed once no message
// is open) and the per-frame update of the room objects of both lists:
// the local rotation from the angles, the world matrix, the lights for the
// object's position, and the sorting of its model into the second or
// third ordering-table layer when its world position lies in the view's
// zone.
#include "game_task_frame.h"
#include "game_player_rows.h"
#include "game_player_room.h"

using namespace gtask;

namespace {

constexpr u32 kItemUsePending = 0x800C8455u;
constexpr u32 kMessageFlags = 0x800C8665u;
constexpr u32 kFnConsumeItem = 0x80034520u;
constexpr u32 kFnRotMatrix = 0x8006D234u;
constexpr u32 kFnObjectLights = 0x8002A8E4u;
constexpr u32 kFnWorldMatrix = 0x80069230u;
constexpr u32 kFnLightProduct = 0x8006C3D4u;
constexpr u32 kFnSetLightMatrix = 0x8006CD44u;
constexpr u32 kFnSetMatrix = 0x80067B68u;
constexpr u32 kFnZoneTest = 0x80017FF8u;
constexpr u32 kFnSortObject = 0x80069E6Cu;
constexpr u32 kLightDirections = 0x800B7F68u;
constexpr u32 kScratchLightMatrix = 0x1F8003E0u;
constexpr u32 kZonePointer = 0x800CAB0Cu;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kOtLayer2 = 0x800C88C8u, kOtLayer3 = 0x800C88F0u;
constexpr u32 kScratchWork = 0x1F800000u;
constexpr u32 kSmallFrame = 24u, kPassFrame = 40u, kDrawFrame = 64u;

}  // namespace

void func_8003944C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003944C);

    PSX_BH_BLOCK(cpu, 0x8003944C, 8);
    R(SP) = R(SP) - kSmallFrame;
    psx_bh_sw(cpu, 0x80039450, R(SP) + 16u, RA, SP);
    LBUA(kItemUsePending, V0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800394A4, 0x80039464)

    PSX_BH_BLOCK(cpu, 0x80039464, 5);
    LBUA(kMessageFlags, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800394A4, 0x80039478)

    PSX_BH_BLOCK(cpu, 0x80039478, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnConsumeItem, 0x80039480);

    PSX_BH_BLOCK(cpu, 0x80039480, 3);
    SBA(0x80039484, kItemUsePending, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800394A4);

    PSX_BH_BLOCK(cpu, 0x800394A4, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kSmallFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// s0 = index (8 bits), s1 = object, s2 = list number, s3 = count (read
// once per list), s4 = the list's pointer array.
void func_800394B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800394B4);

    PSX_BH_BLOCK(cpu, 0x800394B4, 8);
    R(SP) = R(SP) - kPassFrame;
    psx_bh_sw(cpu, 0x800394B8, R(SP) + 36u, RA, SP);
    for (u32 s = 0; s < 5u; ++s) psx_bh_sw(cpu, 0x800394BC + 4u * s, R(SP) + 16u + 4u * s, S0 + s, SP);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800394D0);

    PSX_BH_BLOCK(cpu, 0x800394D0, 9);
    R(S0) = 0;
    LWA(kRoomDataPointer, V0);
    R(V0) = R(V0) + R(S2);
    psx_bh_lbu(cpu, R(V0) + 2u, S3, V0);
    R(S4) = R(S2) == 0 ? kRoomObjectList : kRoomPropList;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x800394F4);

    PSX_BH_BLOCK(cpu, 0x800394F4, 3);
    R(V0) = R(S0) < R(S3) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039570, 0x80039500)

    PSX_BH_BLOCK(cpu, 0x80039500, 5);
    R(V0) = R(S0) << 2;
    R(V0) = R(V0) + R(S4);
    psx_bh_lw(cpu, R(V0), S1, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x80039560, 0x80039514)

    PSX_BH_BLOCK(cpu, 0x80039514, 4);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V0) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039560, 0x80039524)

    PSX_BH_BLOCK(cpu, 0x80039524, 3);
    psx_bh_lw(cpu, R(S1) + 20u, V0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039560, 0x80039530)

    PSX_BH_BLOCK(cpu, 0x80039530, 4);
    R(A0) = R(S1) + 114u;
    R(A1) = R(S1) + 32u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, 0x8006D234u, 0x80039540);

    // The cached world matrix stale, then the object drawn.
    PSX_BH_BLOCK(cpu, 0x80039540, 4);
    psx_bh_sw(cpu, 0x80039540, R(S1) + 28u, ZR, S1);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, 0x80039D04u, 0x80039560);

    PSX_BH_BLOCK(cpu, 0x80039560, 3);
    R(S0) = (R(S0) + 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800394F4);

    PSX_BH_BLOCK(cpu, 0x80039570, 3);
    R(S2) = R(S2) + 1u;
    R(V0) = R(S2) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800394D0, 0x80039590)

    PSX_BH_BLOCK(cpu, 0x80039590, 8);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    for (u32 s = 0; s < 5u; ++s) psx_bh_lw(cpu, R(SP) + 16u + 4u * s, S0 + s, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kPassFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = the object. The world matrix W at sp+16 (32 bytes); s0 = object.
void func_80039D04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80039D04);

    PSX_BH_BLOCK(cpu, 0x80039D04, 6);
    R(SP) = R(SP) - kDrawFrame;
    psx_bh_sw(cpu, 0x80039D08, R(SP) + 60u, RA, SP);
    psx_bh_sw(cpu, 0x80039D0C, R(SP) + 48u, S0, SP);
    R(S0) = R(A0);
    R(A0) = R(S0) + 52u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnObjectLights, 0x80039D1C);

    PSX_BH_BLOCK(cpu, 0x80039D1C, 4);
    psx_bh_lw(cpu, R(S0) + 16u, A0, S0);
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnWorldMatrix, 0x80039D2C);

    PSX_BH_BLOCK(cpu, 0x80039D2C, 5);
    R(A0) = kLightDirections;
    R(A1) = R(S0) + 32u;
    R(A2) = kScratchLightMatrix;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnLightProduct, 0x80039D40);

    PSX_BH_BLOCK(cpu, 0x80039D40, 3);
    R(A0) = kScratchLightMatrix;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetLightMatrix, 0x80039D4C);

    PSX_BH_BLOCK(cpu, 0x80039D4C, 3);
    R(A0) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetMatrix, 0x80039D58);

    PSX_BH_BLOCK(cpu, 0x80039D58, 4);
    R(A0) = R(S0) + 84u;
    LWA(kZonePointer, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnZoneTest, 0x80039D68);

    PSX_BH_BLOCK(cpu, 0x80039D68, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039DBC, 0x80039D70)

    // The layer by flag 0x80: the third with depth shift 10, else the
    // second with 4, of the current buffer.
    PSX_BH_BLOCK(cpu, 0x80039D70, 8);
    LBUA(kBufferIndex, V1);
    R(V1) = R(V1) * 20u;
    psx_bh_lbu(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80039D98, 0x80039D88)

    PSX_BH_BLOCK(cpu, 0x80039D88, 4);
    R(A1) = kOtLayer3 + R(V1);
    R(A2) = 10;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80039DA8);

    PSX_BH_BLOCK(cpu, 0x80039D98, 3);
    R(A1) = kOtLayer2 + R(V1);
    R(A2) = 4;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80039DA8);

    PSX_BH_BLOCK(cpu, 0x80039DA8, 5);
    R(A0) = R(S0) + 12u;
    R(A3) = kScratchWork;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortObject, 0x80039DBC);

    PSX_BH_BLOCK(cpu, 0x80039DBC, 4);
    psx_bh_lw(cpu, R(SP) + 60u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 48u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kDrawFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
