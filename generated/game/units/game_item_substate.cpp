// The game's item unit "game_item", fragment "substate": sub-states 1 to 3
// of the 3-D item view. The two model parts twist apart and the item's
// message starts; the wait for the message box with its follow-up; the
// fade-out after which an opened item becomes another item.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kViewItem = 0x800B8C03u, kCursorCode = 0x800B8C0Bu;
constexpr u32 kViewState = 0x800B8C31u, kSubState = 0x800B8C32u, kFrameCounter = 0x800B8D6Cu;
constexpr u32 kAngle0Y = 0x800B8C3Eu, kAngle1Y = 0x800B8C46u, kAngle2Y = 0x800B8C4Eu, kAngle2Z = 0x800B8C50u;
constexpr u32 kRootX = 0x800B8D34u, kBackgroundBlue = 0x800C3013u;
constexpr u32 kLights = 0x800B7F28u, kLightBytes = 16u, kLightColour = 12u;
constexpr u32 kMessageActive = 0x800C8665u;
constexpr u32 kItemTableExamine = 0x8008E8A7u, kMessageTable = 0x8008E9F0u;
constexpr u32 kItemNameFlags = 0x800C86FCu, kOpenedNameBit = 13u;
constexpr u32 kListPointer = 0x800BAC20u, kIconSlots = 0x800BAD00u;
constexpr u32 kLoadBuffer = 0x801D10ECu, kOpenedIconFile = 19u;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;
constexpr u32 kStepCap = 32u, kOpenAngle = 769u;
constexpr u32 kRootStep = 802u, kTurnY = 192u, kTurnZ = 128u, kFadeFrames = 64u;
constexpr u32 kFirstOpened = 63u, kOpenedBase = 36u;
constexpr u32 kFnText = 0x80034A08u, kFnMessage = 0x80035428u, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnSetLight = 0x80068068u, kFnFileRead = 0x8002AE94u, kFnIconUpload = 0x8005A8E4u;
constexpr u32 kFnViewGraphics = 0x80054C28u;
constexpr u32 kFrame = 24u;
}  // namespace

// Sub-state 1: the parts twist apart; the name, then the item's message.
void func_8002EB8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002EB8C);

    PSX_BH_BLOCK(cpu, 0x8002EB8C, 20);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002EB90, R(SP) + 16u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kFrameCounter, V0, AT);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002EBA0, kFrameCounter, V0, AT);
    R(T0) = (R(V0) << 2) & 0xFFu;
    if (kStepCap < R(T0)) R(T0) = kStepCap;
    psx_bh_lhu(cpu, kAngle1Y, V0, AT);
    R(V0) = (R(V0) + R(T0)) & 0xFFFu;
    psx_bh_sh(cpu, 0x8002EBBC, kAngle1Y, V0, AT);
    psx_bh_lhu(cpu, kAngle0Y, V1, AT);
    R(V1) = (R(V1) - (R(T0) << 1)) & 0xFFFu;
    psx_bh_sh(cpu, 0x8002EBCC, kAngle0Y, V1, AT);
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(!lt_s(R(V0), kOpenAngle))
    PSX_BRANCH_END(cpu, 0x8002EC18, 0x8002EBDC)

    PSX_BH_BLOCK(cpu, 0x8002EBDC, 11);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, A0, AT);
    R(A1) = 0;
    psx_bh_lhu(cpu, kScreenX, V0, AT);
    R(A2) = (32u - R(V0)) & 0xFFFFu;
    psx_bh_lhu(cpu, kScreenY, V0, AT);
    R(A3) = (186u - R(V0)) & 0xFFFFu;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnText, 0x8002EC80);

    PSX_BH_BLOCK(cpu, 0x8002EC18, 12);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002EC20, kSubState, V0, AT);
    psx_bh_lbu(cpu, kViewItem, V0, AT);
    R(V0) = (R(V0) - 1u) << 2;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kItemTableExamine + R(V0), V0, AT);
    psx_bh_lbu(cpu, kMessageTable + R(V0), A0, AT);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnMessage, 0x8002EC80);

    PSX_BH_BLOCK(cpu, 0x8002EC80, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sub-state 2: after the message box closes, item 62 reveals its name and
// opened items 63 and 64 go on to the fade-out.
void func_8002EC98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002EC98);

    PSX_BH_BLOCK(cpu, 0x8002EC98, 6);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002EC9C, R(SP) + 16u, RA, SP);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kMessageActive, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) != 0)
    PSX_BRANCH_END(cpu, 0x8002ED24, 0x8002ECB0)

    PSX_BH_BLOCK(cpu, 0x8002ECB0, 6);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, T0, AT);
    psx_bh_lh(cpu, kAngle1Y, T1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == 62u && R(T1) != 0)
    PSX_BRANCH_END(cpu, 0x8002ECC8, 0x8002ECD8)

    PSX_BH_BLOCK(cpu, 0x8002ECC8, 4);
    R(A0) = kItemNameFlags;
    R(A1) = kOpenedNameBit;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagSet, 0x8002ED18);

    PSX_BH_BLOCK(cpu, 0x8002ECD8, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(T0) == 63u || R(T0) == 64u) && R(T1) != 0)
    PSX_BRANCH_END(cpu, 0x8002ECE8, 0x8002ED18)

    PSX_BH_BLOCK(cpu, 0x8002ECE8, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 3;
    psx_bh_sb(cpu, 0x8002ECF0, kSubState, V0, AT);
    R(V0) = kFadeFrames;
    psx_bh_sb(cpu, 0x8002ECF8, kFrameCounter, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002ED24);

    PSX_BH_BLOCK(cpu, 0x8002ED18, 3);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002ED1C, kSubState, ZR, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002ED24);

    PSX_BH_BLOCK(cpu, 0x8002ED24, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sub-state 3: 64-frame fade-out; in its last frame the item under the
// cursor becomes item 36 or 37 and the view starts again.
void func_8002ED3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002ED3C);

    PSX_BH_BLOCK(cpu, 0x8002ED3C, 40);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002ED40, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002ED44, R(SP) + 20u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kFrameCounter, S0, AT);
    R(S0) = (R(S0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002ED54, kFrameCounter, S0, AT);
    psx_bh_lw(cpu, kRootX, V0, AT);
    R(V0) = R(V0) - kRootStep;
    psx_bh_sw(cpu, 0x8002ED60, kRootX, V0, AT);
    R(V0) = R(S0) >> 1;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002ED6C, kBackgroundBlue, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kAngle2Y, V0, AT);
    R(V0) = R(V0) - kTurnY;
    psx_bh_sh(cpu, 0x8002ED7C, kAngle2Y, V0, AT);
    psx_bh_lhu(cpu, kAngle2Z, V0, AT);
    R(V0) = R(V0) - kTurnZ;
    psx_bh_sh(cpu, 0x8002ED88, kAngle2Z, V0, AT);
    R(V0) = ((R(S0) << 2) - 1u) & 0xFFu;
    for (u32 l = 0; l < 3; ++l)
        for (u32 c = 0; c < 3; ++c)
            psx_bh_sb(cpu, 0x8002ED90 + 4u * (3u * l + c), kLights + kLightBytes * l + kLightColour + c, V0, AT);
    R(A0) = 0;
    R(A1) = kLights;
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, kFnSetLight, 0x8002EDDC);

    PSX_BH_BLOCK(cpu, 0x8002EDDC, 3);
    R(A0) = 1;
    R(A1) = kLights + kLightBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetLight, 0x8002EDE8);

    PSX_BH_BLOCK(cpu, 0x8002EDE8, 4);
    R(A0) = 2;
    R(A1) = kLights + 2u * kLightBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSetLight, 0x8002EDF8);

    PSX_BH_BLOCK(cpu, 0x8002EDF8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) != 0)
    PSX_BRANCH_END(cpu, 0x8002EED0, 0x8002EE00)

    // Last frame: the opened item's icon from file 19.
    PSX_BH_BLOCK(cpu, 0x8002EE00, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, V0, AT);
    R(V0) = R(V0) - kFirstOpened;
    psx_bh_sb(cpu, 0x8002EE0C, kViewItem, V0, AT);
    R(A0) = kOpenedIconFile;
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnFileRead, 0x8002EE20);

    PSX_BH_BLOCK(cpu, 0x8002EE20, 10);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCursorCode, V0, AT);
    R(V0) = ((R(V0) >> 1) - 4u) & 0xFFu;
    psx_bh_lbu(cpu, kIconSlots + R(V0), A1, AT);
    psx_bh_lbu(cpu, kViewItem, A0, AT);
    R(A2) = kLoadBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnIconUpload, 0x8002EE48);

    // The new item: 36 or 37, amount 1, its view graphics.
    PSX_BH_BLOCK(cpu, 0x8002EE48, 16);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, V0, AT);
    R(V0) = R(V0) + kOpenedBase;
    psx_bh_sb(cpu, 0x8002EE54, kViewItem, V0, AT);
    psx_bh_lbu(cpu, kCursorCode, V1, AT);
    R(V1) = ((R(V1) >> 1) - 4u) & 0xFFu;
    psx_bh_lw(cpu, kListPointer, T0, AT);
    R(T0) = R(T0) + (R(V1) << 1);
    psx_bh_sb(cpu, 0x8002EE70, R(T0), V0, T0);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002EE78, R(T0) + 1u, V0, T0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnViewGraphics, 0x8002EEB8);

    PSX_BH_BLOCK(cpu, 0x8002EEB8, 3);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002EEBC, kViewState, ZR, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002EED0);

    PSX_BH_BLOCK(cpu, 0x8002EED0, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
