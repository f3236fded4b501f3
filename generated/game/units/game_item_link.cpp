// The game's item unit "game_item", fragment "link": the PlayerActor's
// model re-initialisation in its fixed areas, the mapping of a ModelBlock
// with the actor's whole-model handle, and the linking of every PartState
// handle to its model object with its packet templates.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFrameSmall = 24u, kFrameLoop = 40u;
constexpr u32 kPartStateBytes = 124u;
constexpr u32 kPlayerType = kPlayerActor + 1u;
constexpr u32 kPlayerObjects = kPlayerActor + kActObjects;
constexpr u32 kPlayerParts = kPlayerActor + kActParts;
constexpr u32 kFnCarve = 0x80030000u, kFnLinkModel = 0x8002F778u, kFnLinkParts = 0x8002FCA4u;
constexpr u32 kFnRestPose = 0x8002FD7Cu;
constexpr u32 kPartLinkedFlags = 3u;
constexpr u32 kPartIndex = 1u, kPartHandle = 12u, kPartHandleCoord = 16u, kPartObject = 20u;
constexpr u32 kPartPackets = 24u, kPartCleared = 28u, kPartCoord = 32u;
}  // namespace

// PlayerActor model re-initialisation: model file from 0x800D0000, its
// PartStates after it, handles of n + 1 parts with packet templates from
// 0x800DCC00, rest pose; the room work area is left as it was.
void func_8002F6B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F6B0);

    PSX_BH_BLOCK(cpu, 0x8002F6B0, 14);
    R(SP) = R(SP) - kFrameSmall;
    psx_bh_sw(cpu, 0x8002F6B4, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002F6B8, R(SP) + 20u, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kWorkBufferPointer, S0, AT);
    R(V0) = kPlayerModelArea;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x8002F6CC, kPlayerObjects, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x8002F6D4, kWorkBufferPointer, V0, AT);
    psx_bh_lw(cpu, kCurrentActor, A0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerType, A1, AT);
    R(A1) = R(A1) & 3u;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnLoadModel, 0x8002F6E8);

    PSX_BH_BLOCK(cpu, 0x8002F6E8, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A0, AT);
    R(A1) = kPartStateBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCarve, 0x8002F6F8);

    PSX_BH_BLOCK(cpu, 0x8002F6F8, 6);
    R(AT) = 0x800D0000u;
    psx_bh_sw(cpu, 0x8002F6FC, kWorkBufferPointer, S0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kPlayerObjects, A0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLinkModel, 0x8002F710);

    // The extra pass links PartState n as well.
    PSX_BH_BLOCK(cpu, 0x8002F710, 7);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerParts, V0, AT);
    R(V0) = R(V0) + 1u;
    psx_bh_sb(cpu, 0x8002F71C, kPlayerParts, V0, AT);
    R(A0) = kPlayerPacketArea;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnLinkParts, 0x8002F72C);

    PSX_BH_BLOCK(cpu, 0x8002F72C, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerParts, V0, AT);
    R(V0) = R(V0) - 1u;
    psx_bh_sb(cpu, 0x8002F738, kPlayerParts, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnRestPose, 0x8002F744);

    PSX_BH_BLOCK(cpu, 0x8002F744, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameSmall;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Maps the ModelBlock a0 and links the current actor's whole-model handle
// to object 0; clears the blend counter.
void func_8002F778(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F778);

    PSX_BH_BLOCK(cpu, 0x8002F778, 6);
    R(SP) = R(SP) - kFrameSmall;
    psx_bh_sw(cpu, 0x8002F77C, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002F780, R(SP) + 20u, RA, SP);
    R(S0) = R(A0);
    R(A0) = R(A0) + 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMapModel, 0x8002F790);

    PSX_BH_BLOCK(cpu, 0x8002F790, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, A1, AT);
    R(A0) = R(S0) + kModelObjects;
    R(A1) = R(A1) + kActHandle;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnLinkHandle, 0x8002F7A8);

    PSX_BH_BLOCK(cpu, 0x8002F7A8, 15);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, V1, AT);
    R(V0) = R(V1) + kActCoord;
    psx_bh_sw(cpu, 0x8002F7B4, R(V1) + kActHandleCoord, V0, V1);
    R(V0) = kHandleLinked;
    psx_bh_sw(cpu, 0x8002F7BC, R(V1) + kActHandle, V0, V1);
    psx_bh_sb(cpu, 0x8002F7C0, R(V1) + kActBlend, ZR, V1);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameSmall;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Links every PartState handle of the current actor to its object and
// pre-builds its packet templates from a0 upwards; result the next free
// address (a0 when the actor has no parts).
void func_8002FCA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002FCA4);

    PSX_BH_BLOCK(cpu, 0x8002FCA4, 14);
    R(SP) = R(SP) - kFrameLoop;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x8002FCA8 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002FCB8, R(SP) + 32u, RA, SP);
    R(S0) = R(A0);
    R(S1) = 0;
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kCurrentActor, S3, AT);
    psx_bh_lbu(cpu, R(S3) + kActParts, V0, S3);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002FD50, 0x8002FCDC)

    // Part i: its handle to object i.
    PSX_BH_BLOCK(cpu, 0x8002FCDC, 9);
    psx_bh_lw(cpu, R(S3) + kActPartStates, S2, S3);
    R(A2) = R(S1) & 0xFFu;
    R(S2) = R(S2) + mul32(R(A2), kPartStateBytes);
    psx_bh_lw(cpu, R(S3) + kActObjects, A0, S3);
    R(A1) = R(S2) + kPartHandle;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnLinkHandle, 0x8002FD00);

    PSX_BH_BLOCK(cpu, 0x8002FD00, 20);
    psx_bh_sb(cpu, 0x8002FD00, R(S2) + kPartIndex, S1, S2);
    R(V0) = kPartLinkedFlags;
    psx_bh_sb(cpu, 0x8002FD08, R(S2) + kPartFlags, V0, S2);
    R(V0) = R(S2) + kPartCoord;
    psx_bh_sw(cpu, 0x8002FD10, R(S2) + kPartHandleCoord, V0, S2);
    R(V0) = 1;
    psx_bh_sw(cpu, 0x8002FD18, R(S2) + kPartCoord, V0, S2);
    psx_bh_sw(cpu, 0x8002FD1C, R(S2) + kPartCleared, ZR, S2);
    psx_bh_sw(cpu, 0x8002FD20, R(S2) + kPartPackets, ZR, S2);
    psx_bh_sb(cpu, 0x8002FD24, R(S2) + kPartMark, ZR, S2);
    R(V0) = kHandleLinked;
    psx_bh_sw(cpu, 0x8002FD2C, R(S2) + kPartHandle, V0, S2);
    R(A0) = R(S2) + kPartHandle;
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnPackets, 0x8002FD3C);

    // The next free address; the next part while (i & 0xFF) < n.
    PSX_BH_BLOCK(cpu, 0x8002FD3C, 5);
    R(S0) = R(V0);
    R(S1) = R(S1) + 1u;
    psx_bh_lbu(cpu, R(S3) + kActParts, V0, S3);
    R(V1) = (R(S1) & 0xFFu) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002FCDC, 0x8002FD50)

    PSX_BH_BLOCK(cpu, 0x8002FD50, 9);
    R(V0) = R(S0);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameLoop;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
