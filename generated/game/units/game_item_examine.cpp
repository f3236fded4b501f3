// The game's item unit "game_item", fragment "examine": sub-state 0 of the
// 3-D item view, in which the player handles the item. Confirm examines
// the present pose, cancel leaves the view; otherwise two action buttons
// move the root along x within its bounds and the turn buttons set the
// three turn steps; the model is turned while a turn button is held and
// the direction icons are drawn every frame that is not an examine frame.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kMappedPressed = 0x800C8682u, kMappedHeld = 0x800C8680u, kRawHeld = 0x800CF84Cu;
constexpr u32 kConfirm = 0x4000u, kCancel = 0x8000u;
constexpr u32 kRootPlus = 0x1000u, kRootMinus = 0x2000u, kXPlus = 0x0800u, kXMinus = 0x0400u;
constexpr u32 kLeft = 0x8000u, kRight = 0x2000u, kUp = 0x1000u, kDown = 0x4000u;
constexpr u32 kDirections = 0xF000u, kXButtons = 0x0C00u;
constexpr u32 kViewItem = 0x800B8C03u, kViewState = 0x800B8C31u, kSubState = 0x800B8C32u;
constexpr u32 kStepX = 0x800B8C34u, kStepY = 0x800B8C36u, kStepZ = 0x800B8C38u;
constexpr u32 kRootX = 0x800B8D34u, kFrameCounter = 0x800B8D6Cu;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;
constexpr u32 kStep = 32u, kRootStep = 100u, kRootLow = 6528u, kRootHigh = 10528u;
constexpr u32 kClosing = 5u, kCloseFrames = 64u;
constexpr u32 kNameX = 32u, kNameY = 186u;
constexpr u32 kFnPoseCheck = 0x8002F37Cu, kFnText = 0x80034A08u, kFnDescription = 0x80035540u;
constexpr u32 kFnTurn = 0x8002F044u, kFnIcons = 0x8002F23Cu;
constexpr u32 kFrame = 24u;
}  // namespace

// Item view examine handler (sub-state 0).
void func_8002E90C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002E90C);

    PSX_BH_BLOCK(cpu, 0x8002E90C, 5);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002E910, R(SP) + 16u, RA, SP);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedPressed, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V1) & kConfirm) != 0)
    PSX_BRANCH_END(cpu, 0x8002E928, 0x8002E920)

    PSX_BH_BLOCK(cpu, 0x8002E920, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V1) & kCancel) != 0)
    PSX_BRANCH_END(cpu, 0x8002E9B0, 0x8002E9D8)

    // Examine the present pose.
    PSX_BH_BLOCK(cpu, 0x8002E928, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPoseCheck, 0x8002E930);

    PSX_BH_BLOCK(cpu, 0x8002E930, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0xFFu) != 0)
    PSX_BRANCH_END(cpu, 0x8002E958, 0x8002E938)

    // Nothing found: the item's description (id - 1, kept to 16 bits).
    PSX_BH_BLOCK(cpu, 0x8002E938, 8);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002E940, kSubState, V0, AT);
    psx_bh_lbu(cpu, kViewItem, A0, AT);
    R(A0) = (R(A0) - 1u) & 0xFFFFu;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnDescription, 0x8002EB70);

    PSX_BH_BLOCK(cpu, 0x8002E958, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSubState, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x8002EB70, 0x8002E968)

    // Sub-state 1: the item's name.
    PSX_BH_BLOCK(cpu, 0x8002E968, 12);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, A0, AT);
    R(A1) = 0;
    psx_bh_lhu(cpu, kScreenX, V0, AT);
    R(A2) = (kNameX - R(V0)) & 0xFFFFu;
    psx_bh_lhu(cpu, kScreenY, V0, AT);
    R(A3) = (kNameY - R(V0)) & 0xFFFFu;
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnText, 0x8002EB70);

    // Leave: the view closes over 64 frames; y and z steps cleared.
    PSX_BH_BLOCK(cpu, 0x8002E9B0, 9);
    R(AT) = 0x800B0000u;
    R(V0) = kClosing;
    psx_bh_sb(cpu, 0x8002E9B8, kViewState, V0, AT);
    R(V0) = kCloseFrames;
    psx_bh_sb(cpu, 0x8002E9C0, kFrameCounter, V0, AT);
    psx_bh_sh(cpu, 0x8002E9C4, kStepY, ZR, AT);
    psx_bh_sh(cpu, 0x8002E9C8, kStepZ, ZR, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8002EB38);

    // Root x: +100 up to 10528, else -100 down to 6528.
    PSX_BH_BLOCK(cpu, 0x8002E9D8, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedHeld, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRootX, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(T0) & kRootPlus) != 0)
    PSX_BRANCH_END(cpu, 0x8002E9F0, 0x8002EA10)

    PSX_BH_BLOCK(cpu, 0x8002E9F0, 5);
    R(V0) = R(V0) + kRootStep;
    psx_bh_sw(cpu, 0x8002E9F4, kRootX, V0, AT);
    R(V1) = lt_s(R(V0), kRootHigh + 1u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002EA40, 0x8002EA04)

    PSX_BH_BLOCK(cpu, 0x8002EA04, 3);
    R(V0) = kRootHigh;
    psx_bh_sw(cpu, 0x8002EA08, kRootX, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002EA40);

    PSX_BH_BLOCK(cpu, 0x8002EA10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & kRootMinus) != 0)
    PSX_BRANCH_END(cpu, 0x8002EA18, 0x8002EA40)

    PSX_BH_BLOCK(cpu, 0x8002EA18, 5);
    R(V0) = R(V0) - kRootStep;
    psx_bh_sw(cpu, 0x8002EA1C, kRootX, V0, AT);
    R(V1) = lt_s(R(V0), kRootLow) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002EA40, 0x8002EA30)

    PSX_BH_BLOCK(cpu, 0x8002EA30, 2);
    R(V0) = kRootLow;
    psx_bh_sw(cpu, 0x8002EA34, kRootX, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002EA40);

    // The three turn steps.
    PSX_BH_BLOCK(cpu, 0x8002EA40, 30);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedHeld, T0, AT);
    R(V0) = (R(T0) & kXPlus) ? kStep : (R(T0) & kXMinus) ? 0u - kStep : 0u;
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002EA60, kStepX, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T1, AT);
    R(AT) = 0x800B0000u;
    R(V0) = (R(T1) & kLeft) ? kStep : (R(T1) & kRight) ? 0u - kStep : 0u;
    psx_bh_sh(cpu, 0x8002EA9C, kStepY, V0, AT);
    R(V0) = (R(T1) & kUp) ? 0u - kStep : (R(T1) & kDown) ? kStep : 0u;
    psx_bh_sh(cpu, 0x8002EAD0, kStepZ, V0, AT);
    PSX_CYC_ESTIMATE(24);
    PSX_RUN_ON(cpu, 0x8002EB38);

    // A held turn button turns the model.
    PSX_BH_BLOCK(cpu, 0x8002EB38, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T1, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedHeld, T0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(T1) & kDirections) != 0 || (R(T0) & kXButtons) != 0)
    PSX_BRANCH_END(cpu, 0x8002EB50, 0x8002EB58)

    PSX_BH_BLOCK(cpu, 0x8002EB50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTurn, 0x8002EB58);

    PSX_BH_BLOCK(cpu, 0x8002EB58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnIcons, 0x8002EB70);

    PSX_BH_BLOCK(cpu, 0x8002EB70, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
