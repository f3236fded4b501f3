// The game's item unit "game_item", fragment "viewsm": the 3-D item view,
// one frame a call. The owner reads the view state and jumps through the
// game's six-entry table into the shared body: set-up (map, records,
// handles with packet templates), the 64-frame opening with its light fade
// and the decision by page, the examine handler call, the prompts with
// the take prompt's room check, the closing (result 1 when it ends), and
// the common tail (object pass, the item's name on the item page).
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kViewTable = 0x80010304u, kViewStates = 6u;
constexpr u32 kPage = 0x800B8BF8u, kCapacity = 0x800B8C02u, kViewItem = 0x800B8C03u;
constexpr u32 kViewState = 0x800B8C31u, kSubState = 0x800B8C32u, kObjectCount = 0x800B8C33u;
constexpr u32 kSteps = 0x800B8C34u, kAngleVectors = 0x800B8C3Cu, kRootAngles = 0x800B8C4Cu;
constexpr u32 kHandles = 0x800B8C54u, kHandleBytes = 20u;
constexpr u32 kRecords = 0x800B8C7Cu, kRecordBytes = 80u, kRecordTrans = 24u;
constexpr u32 kRootRecord = 0x800B8D1Cu, kRootMatrix = 0x800B8D20u, kRootX = 0x800B8D34u;
constexpr u32 kCounter = 0x800B8D6Cu;
constexpr u32 kModelFlags = 0x801E1310u, kModelCount = 0x801E1314u, kItemModelObjects = 0x801E1318u;
constexpr u32 kPacketArea = 0x800DCC00u;
constexpr u32 kRootStart = 0xFFFF5100u, kRootStep = 802u, kSpinY = 192u, kSpinZ = 128u, kSlowTurn = 16u;
constexpr u32 kFrames = 64u;
constexpr u32 kLights = 0x800B7F28u, kLightBytes = 16u, kLightColour = 12u;
constexpr u32 kBackgroundBlue = 0x800C3013u;
constexpr u32 kMessageItem = 0x800C8666u, kMessageActive = 0x800C8665u, kMessageChar = 0x800CF860u;
constexpr u32 kItemCount = 0x800C8667u, kListPointer = 0x800BAC20u;
constexpr u32 kTriggerState = 0x800B89E4u, kGameFlags = 0x800C3004u, kDoubleAmounts = 0x50000u;
constexpr u32 kRawPressed = 0x800CF850u, kLeftRight = 0xA000u;
constexpr u32 kHandlerTable = 0x8008E564u;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;
constexpr u32 kMsgTake = 0xC0u, kMsgExamine = 0xC1u, kMsgFull = 0xC2u, kMsgPage6 = 0xC7u;
constexpr u32 kFnMapModel2 = 0x80067FD0u, kFnInitCoord = 0x80067AC0u, kFnSetLight = 0x80068068u;
constexpr u32 kFnMessage = 0x80035428u, kFnTake = 0x800344CCu, kFnText = 0x80034A08u;
constexpr u32 kFnSound = 0x800523E4u, kFnObjectPass = 0x8002EEECu;
constexpr u32 kFrame = 40u;
constexpr u32 kTail = 0x8002E804u;

// The colour byte c into red, green and blue of the three lights.
inline void light_colours(CPUState* cpu, u32 pc) {
    R(AT) = 0x800B0000u;
    for (u32 l = 0; l < 3; ++l)
        for (u32 c = 0; c < 3; ++c)
            psx_bh_sb(cpu, pc + 4u * (3u * l + c), kLights + kLightBytes * l + kLightColour + c, V0, AT);
}
}  // namespace

// One frame of the 3-D item view; v0 = 1 on the frame the view has closed.
void func_8002E1EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002E1EC);

    PSX_BH_BLOCK(cpu, 0x8002E1EC, 16);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x8002E1F0 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002E200, R(SP) + 32u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewState, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) < kViewStates)
    PSX_BRANCH_END(cpu, 0x8002E22C, 0x8002E21C)

    // States 6 and above: only the common tail, in the shared body.
    PSX_BH_BLOCK(cpu, 0x8002E21C, 2);
    PSX_CYC_ESTIMATE(2);
    psx_cu_block_exit(cpu, kTail);
    cpu->pc = kTail;
    psx_alias_body_8002E1EC(cpu, 0);
    PSX_FN_EXIT();

    PSX_BH_BLOCK(cpu, 0x8002E22C, 6);
    R(V0) = R(V0) << 2;
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kViewTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The view's states from their table entries on, and the common tail.
void psx_alias_body_8002E1EC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8002E1EC, entry);

    // State 0, set-up: map the model, three identity records.
    PSX_BH_BLOCK(cpu, 0x8002E244, 5);
    R(AT) = 0x800B0000u;
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002E248, kViewState, V0, AT);
    R(A0) = kModelFlags;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMapModel2, 0x8002E258);

    PSX_BH_BLOCK(cpu, 0x8002E258, 7);
    R(AT) = 0x801E0000u;
    psx_bh_lw(cpu, kModelCount, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002E264, kObjectCount, V0, AT);
    R(A0) = 0;
    R(A1) = kRootRecord;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnInitCoord, 0x8002E274);

    PSX_BH_BLOCK(cpu, 0x8002E274, 4);
    R(A0) = kRootRecord;
    R(A1) = kRecords + kRecordBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnInitCoord, 0x8002E284);

    PSX_BH_BLOCK(cpu, 0x8002E284, 4);
    R(A0) = kRecords + kRecordBytes;
    R(A1) = kRecords;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnInitCoord, 0x8002E294);

    PSX_BH_BLOCK(cpu, 0x8002E294, 4);
    R(S0) = 0;
    R(S1) = kPacketArea;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kObjectCount, S2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002E2A4);

    // Object n = m - 1 - k on handle h = 2 - m + k (bytes), until n = 0.
    PSX_BH_BLOCK(cpu, 0x8002E2A4, 11);
    R(S3) = (R(S2) - 1u - R(S0)) & 0xFFu;
    R(V0) = (2u - R(S2) + R(S0)) & 0xFFu;
    R(A0) = kItemModelObjects;
    R(A1) = kHandles + mul32(R(V0), kHandleBytes);
    R(A2) = R(S3);
    PSX_CYC_ESTIMATE(11);
    PSX_CALL(cpu, kFnLinkHandle, 0x8002E2D0);

    PSX_BH_BLOCK(cpu, 0x8002E2D0, 9);
    R(V0) = (2u - R(S2) + R(S0)) & 0xFFu;
    R(T0) = kHandles + mul32(R(V0), kHandleBytes);
    psx_bh_sw(cpu, 0x8002E2DC, R(T0), ZR, T0);
    R(V1) = kRecords + mul32(R(S3), kRecordBytes);
    psx_bh_sw(cpu, 0x8002E2E4, R(T0) + 4u, V1, T0);
    R(A0) = R(T0);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnPackets, 0x8002E2F4);

    PSX_BH_BLOCK(cpu, 0x8002E2F4, 18);
    R(S1) = R(V0);
    R(V0) = (2u - R(S2) + R(S0)) & 0xFFu;
    R(T0) = kAngleVectors + (R(V0) << 3);
    for (u32 a = 0; a < 3; ++a) psx_bh_sh(cpu, 0x8002E300 + 4u * a, R(T0) + 2u * a, ZR, T0);
    R(T1) = kRecords + mul32(R(V0), kRecordBytes) + kRecordTrans;
    for (u32 a = 0; a < 3; ++a) psx_bh_sw(cpu, 0x8002E314 + 4u * a, R(T1) + 4u * a, ZR, T1);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(S3) != 0)
    PSX_BRANCH_END(cpu, 0x8002E2A4, 0x8002E33C)

    // The root: angles 0, x at -44800, steps 0, identity rotation.
    PSX_BH_BLOCK(cpu, 0x8002E33C, 24);
    R(AT) = 0x800B0000u;
    for (u32 a = 0; a < 3; ++a) psx_bh_sh(cpu, 0x8002E340 + 4u * a, kRootAngles + 2u * a, ZR, AT);
    R(V0) = kRootStart;
    psx_bh_sw(cpu, 0x8002E354, kRootX, V0, AT);
    psx_bh_sw(cpu, 0x8002E358, kRootX + 4u, ZR, AT);
    psx_bh_sw(cpu, 0x8002E35C, kRootX + 8u, ZR, AT);
    for (u32 a = 0; a < 3; ++a) psx_bh_sh(cpu, 0x8002E360 + 4u * a, kSteps + 2u * a, ZR, AT);
    R(A0) = kRootAngles;
    R(A1) = kRootMatrix;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002E3A0);

    PSX_BH_BLOCK(cpu, 0x8002E3A0, 22);
    R(AT) = 0x800B0000u;
    R(V0) = kFrames;
    psx_bh_sb(cpu, 0x8002E3A8, kCounter, V0, AT);
    PSX_CYC_ESTIMATE(20);
    PSX_RUN_ON(cpu, 0x8002E3F8);

    // State 1, opening step.
    PSX_BH_BLOCK(cpu, 0x8002E3F8, 18);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCounter, V0, AT);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002E404, kCounter, V0, AT);
    psx_bh_lw(cpu, kRootX, V1, AT);
    R(V1) = R(V1) + kRootStep;
    psx_bh_sw(cpu, 0x8002E410, kRootX, V1, AT);
    psx_bh_lhu(cpu, kRootAngles + 2u, V1, AT);
    R(V1) = R(V1) + kSpinY;
    psx_bh_sh(cpu, 0x8002E41C, kRootAngles + 2u, V1, AT);
    psx_bh_lhu(cpu, kRootAngles + 4u, V1, AT);
    R(V1) = R(V1) + kSpinZ;
    psx_bh_sh(cpu, 0x8002E428, kRootAngles + 4u, V1, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002E5A0, 0x8002E440)

    // End of the opening, by page.
    PSX_BH_BLOCK(cpu, 0x8002E440, 2);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kPage, T0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002E460, 0x8002E448)

    PSX_BH_BLOCK(cpu, 0x8002E448, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 3u)
    PSX_BRANCH_END(cpu, 0x8002E4A8, 0x8002E450)

    PSX_BH_BLOCK(cpu, 0x8002E450, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 4u)
    PSX_BRANCH_END(cpu, 0x8002E480, 0x8002E458)

    PSX_BH_BLOCK(cpu, 0x8002E458, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 6u)
    PSX_BRANCH_END(cpu, 0x8002E498, 0x8002E5A0)

    PSX_BH_BLOCK(cpu, 0x8002E460, 5);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002E468, kViewState, V0, AT);
    psx_bh_sb(cpu, 0x8002E46C, kSubState, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002E5A0);

    PSX_BH_BLOCK(cpu, 0x8002E480, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 3;
    psx_bh_sb(cpu, 0x8002E488, kViewState, V0, AT);
    psx_bh_lbu(cpu, kViewItem, V0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002E490, kMessageItem, V0, AT);
    R(A0) = kMsgExamine;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x8002E5A0);

    PSX_BH_BLOCK(cpu, 0x8002E498, 4);
    R(AT) = 0x800B0000u;
    R(V0) = 4;
    psx_bh_sb(cpu, 0x8002E49C, kViewState, V0, AT);
    R(A0) = kMsgPage6;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x8002E5A0);

    // Take prompt with the room check.
    PSX_BH_BLOCK(cpu, 0x8002E4A8, 10);
    R(AT) = 0x800B0000u;
    R(V0) = 3;
    psx_bh_sb(cpu, 0x8002E4B0, kViewState, V0, AT);
    psx_bh_lbu(cpu, kViewItem, T1, AT);
    psx_bh_lbu(cpu, kCapacity, T2, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, T3, AT);
    psx_bh_sb(cpu, 0x8002E4C4, kMessageItem, T1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T3) < R(T2))
    PSX_BRANCH_END(cpu, 0x8002E580, 0x8002E4D0)

    PSX_BH_BLOCK(cpu, 0x8002E4D0, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(!(R(T1) - 11u < 8u || R(T1) == 47u))
    PSX_BRANCH_END(cpu, 0x8002E590, 0x8002E4E0)

    PSX_BH_BLOCK(cpu, 0x8002E4E0, 15);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kTriggerState, V0, AT);
    psx_bh_lw(cpu, R(V0) + 8u, V0, V0);
    psx_bh_lbu(cpu, R(V0) + 9u, T4, V0);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kGameFlags, V0, AT);
    if ((R(V0) & kDoubleAmounts) != 0) R(T4) = R(T4) << 1;
    R(T4) = R(T4) & 0xFFu;
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T5, AT);
    R(T6) = 0;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002E51C);

    PSX_BH_BLOCK(cpu, 0x8002E51C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T6), R(T2)))
    PSX_BRANCH_END(cpu, 0x8002E524, 0x8002E590)

    PSX_BH_BLOCK(cpu, 0x8002E524, 9);
    psx_bh_lbu(cpu, R(T5) + (R(T6) << 1), V0, T5);
    psx_bh_lbu(cpu, R(T5) + (R(T6) << 1) + 1u, V1, T5);
    R(V1) = R(V1) + R(T4);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == R(T1) && R(V1) < 251u)
    PSX_BRANCH_END(cpu, 0x8002E580, 0x8002E548)

    PSX_BH_BLOCK(cpu, 0x8002E548, 2);
    R(T6) = R(T6) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002E51C);

    PSX_BH_BLOCK(cpu, 0x8002E580, 3);
    R(A0) = kMsgTake;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x8002E5A0);

    PSX_BH_BLOCK(cpu, 0x8002E590, 3);
    R(A0) = kMsgFull;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x8002E5A0);

    // Light fade of the opening.
    PSX_BH_BLOCK(cpu, 0x8002E5A0, 24);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCounter, T0, AT);
    R(V1) = 32u - (R(T0) >> 1);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002E5B0, kBackgroundBlue, V1, AT);
    R(V0) = (((kFrames - R(T0)) << 2) - 1u) & 0xFFu;
    light_colours(cpu, 0x8002E5BC);
    R(A0) = 0;
    R(A1) = kLights;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSetLight, 0x8002E610);

    PSX_BH_BLOCK(cpu, 0x8002E610, 4);
    R(A0) = 1;
    R(A1) = kLights + kLightBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSetLight, 0x8002E620);

    PSX_BH_BLOCK(cpu, 0x8002E620, 4);
    R(A0) = 2;
    R(A1) = kLights + 2u * kLightBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSetLight, kTail);

    // State 2: the sub-state handler from the game's table.
    PSX_BH_BLOCK(cpu, 0x8002E65C, 7);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSubState, V0, AT);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kHandlerTable + (R(V0) << 2), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x8002E678);

    PSX_BH_BLOCK(cpu, 0x8002E678, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002E804);

    // State 3: slow turn, then the prompt.
    PSX_BH_BLOCK(cpu, 0x8002E68C, 6);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kRootAngles + 2u, V0, AT);
    R(V0) = R(V0) - kSlowTurn;
    psx_bh_sh(cpu, 0x8002E698, kRootAngles + 2u, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002E6A4);

    // State 4: the prompt while its message shows, and after.
    PSX_BH_BLOCK(cpu, 0x8002E6A4, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kPage, T0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kMessageActive, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0x80u) != 0)
    PSX_BRANCH_END(cpu, 0x8002E6B8, 0x8002E6F8)

    PSX_BH_BLOCK(cpu, 0x8002E6B8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 4u)
    PSX_BRANCH_END(cpu, 0x8002E804, 0x8002E6C4)

    PSX_BH_BLOCK(cpu, 0x8002E6C4, 9);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kMessageChar, V0, AT);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    psx_bh_lhu(cpu, kRawPressed, V1, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 8u && (R(V1) & kLeftRight) != 0)
    PSX_BRANCH_END(cpu, 0x8002E6E8, 0x8002E804)

    PSX_BH_BLOCK(cpu, 0x8002E6E8, 4);
    R(A0) = 3;
    R(A1) = 4;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, kTail);

    PSX_BH_BLOCK(cpu, 0x8002E6F8, 8);
    R(AT) = 0x800B0000u;
    R(V0) = 5;
    psx_bh_sb(cpu, 0x8002E700, kViewState, V0, AT);
    R(V0) = kFrames;
    psx_bh_sb(cpu, 0x8002E708, kCounter, V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T0) == 4u)
    PSX_BRANCH_END(cpu, 0x8002E718, 0x8002E724)

    PSX_BH_BLOCK(cpu, 0x8002E718, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTake, kTail);

    PSX_BH_BLOCK(cpu, 0x8002E724, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kMessageActive, V0, AT);
    R(A0) = 3;
    R(A1) = (R(V0) & 1u) != 0 ? 5u : 6u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnSound, kTail);

    // State 5, closing step: result 1 when the counter reaches 0.
    PSX_BH_BLOCK(cpu, 0x8002E76C, 6);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCounter, T0, AT);
    R(T0) = (R(T0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002E778, kCounter, T0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002E784, 0x8002E78C)

    PSX_BH_BLOCK(cpu, 0x8002E784, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002E868);

    PSX_BH_BLOCK(cpu, 0x8002E78C, 24);
    R(V1) = R(T0) >> 1;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002E794, kBackgroundBlue, V1, AT);
    R(V0) = ((R(T0) << 2) - 1u) & 0xFFu;
    light_colours(cpu, 0x8002E798);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRootX, V1, AT);
    R(V1) = R(V1) - kRootStep;
    psx_bh_sw(cpu, 0x8002E7C0, kRootX, V1, AT);
    psx_bh_lhu(cpu, kRootAngles + 2u, V1, AT);
    R(V1) = R(V1) - kSpinY;
    psx_bh_sh(cpu, 0x8002E7CC, kRootAngles + 2u, V1, AT);
    psx_bh_lhu(cpu, kRootAngles + 4u, V1, AT);
    R(V1) = R(V1) - kSpinZ;
    psx_bh_sh(cpu, 0x8002E7D8, kRootAngles + 4u, V1, AT);
    R(A0) = 0;
    R(A1) = kLights;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSetLight, 0x8002E7EC);

    PSX_BH_BLOCK(cpu, 0x8002E7EC, 3);
    R(A0) = 1;
    R(A1) = kLights + kLightBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetLight, 0x8002E7F8);

    PSX_BH_BLOCK(cpu, 0x8002E7F8, 3);
    R(A0) = 2;
    R(A1) = kLights + 2u * kLightBytes;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetLight, kTail);

    // Common tail: the object pass unless in set-up; the name on the item
    // page while in sub-state 0.
    PSX_BH_BLOCK(cpu, 0x8002E804, 3);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewState, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002E818, 0x8002E810)

    PSX_BH_BLOCK(cpu, 0x8002E810, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnObjectPass, 0x8002E818);

    PSX_BH_BLOCK(cpu, 0x8002E818, 6);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kPage, T0, AT);
    psx_bh_lbu(cpu, kSubState, T1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == 0 && R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8002E830, 0x8002E860)

    PSX_BH_BLOCK(cpu, 0x8002E830, 12);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, A0, AT);
    R(A1) = 0;
    psx_bh_lhu(cpu, kScreenX, V0, AT);
    R(A2) = (32u - R(V0)) & 0xFFFFu;
    psx_bh_lhu(cpu, kScreenY, V0, AT);
    R(A3) = (186u - R(V0)) & 0xFFFFu;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnText, 0x8002E860);

    PSX_BH_BLOCK(cpu, 0x8002E860, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002E868);

    PSX_BH_BLOCK(cpu, 0x8002E868, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
