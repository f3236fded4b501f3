// The game's item unit "game_item", fragment "pose": the examine pose
// check of the item view. An item with an examine code is tested against
// the pose windows listed for that code (all three windows of a record,
// record after record); a special item against the game's state. Success
// moves the view to sub-state 1 or 2. The window test is entered at
// func_8002F624, which runs on into its body func_8002F638.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kViewItem = 0x800B8C03u, kCursorCode = 0x800B8C0Bu;
constexpr u32 kItemTableExamine = 0x8008E8A7u;
constexpr u32 kMessageTable = 0x8008E9F0u, kPoseTable = 0x8008EA00u, kPoseIndex = 0x8008EA30u;
constexpr u32 kPoseRecordBytes = 12u, kWindowBytes = 4u;
constexpr u32 kRootAngles = 0x800B8C4Cu, kVector1Y = 0x800B8C46u;
constexpr u32 kSubState = 0x800B8C32u, kFrameCounter = 0x800B8D6Cu;
constexpr u32 kLayoutCursor = 0x800B8BFCu;
constexpr u32 kListPointer = 0x800BAC20u;
constexpr u32 kItemNameFlags = 0x800C86FCu, kEventFlags = 0x800C8700u, kMessageItem = 0x800C8666u;
constexpr u32 kSpecial = 0x80u, kAllWindows = 7u;
constexpr u32 kMessageAmount = 239u, kMessageItem19 = 240u;
constexpr u32 kFnWindow = 0x8002F624u, kFnFlagSet = 0x80048F00u, kFnFlagTest = 0x80048F54u;
constexpr u32 kFnMessage = 0x80035428u;
constexpr u32 kFrame = 40u;
}  // namespace

// Examine pose check; v0 = 1 when the examine found something.
void func_8002F37C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F37C);

    PSX_BH_BLOCK(cpu, 0x8002F37C, 14);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x8002F380 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002F390, R(SP) + 32u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kViewItem, S0, AT);
    R(V0) = (R(S0) - 1u) << 2;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kItemTableExamine + R(V0), S1, AT);
    R(V0) = R(S1) & kSpecial;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002F550, 0x8002F3B0)

    // The code's pose records: count and first.
    PSX_BH_BLOCK(cpu, 0x8002F3B0, 6);
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kPoseIndex + R(S1), V0, AT);
    R(S2) = R(V0) >> 4;
    R(T0) = R(V0) & 0x0Fu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x8002F4D0, 0x8002F3C8)

    PSX_BH_BLOCK(cpu, 0x8002F3C8, 5);
    R(V0) = kPoseTable + mul32(R(T0), kPoseRecordBytes);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002F3D4, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002F3DC);

    // One record: the x, y and z windows.
    PSX_BH_BLOCK(cpu, 0x8002F3DC, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lh(cpu, kRootAngles, A0, AT);
    R(A1) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnWindow, 0x8002F3EC);

    PSX_BH_BLOCK(cpu, 0x8002F3EC, 5);
    R(S3) = R(V0);
    R(AT) = 0x800B0000u;
    psx_bh_lh(cpu, kRootAngles + 2u, A0, AT);
    R(A1) = 2;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnWindow, 0x8002F400);

    PSX_BH_BLOCK(cpu, 0x8002F400, 5);
    R(S3) = R(S3) | R(V0);
    R(AT) = 0x800B0000u;
    psx_bh_lh(cpu, kRootAngles + 4u, A0, AT);
    R(A1) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnWindow, 0x8002F414);

    PSX_BH_BLOCK(cpu, 0x8002F414, 4);
    R(S3) = R(S3) | R(V0);
    R(S2) = R(S2) - 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S3) == kAllWindows)
    PSX_BRANCH_END(cpu, 0x8002F438, 0x8002F424)

    PSX_BH_BLOCK(cpu, 0x8002F424, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) != 0)
    PSX_BRANCH_END(cpu, 0x8002F3DC, 0x8002F42C)

    PSX_BH_BLOCK(cpu, 0x8002F42C, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002F5FC);

    // A pose found: items 62 (while vector 1 is unturned), 63 and 64
    // open in sub-state 1.
    PSX_BH_BLOCK(cpu, 0x8002F438, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S0) == 62u)
    PSX_BRANCH_END(cpu, 0x8002F448, 0x8002F458)

    PSX_BH_BLOCK(cpu, 0x8002F448, 3);
    R(AT) = 0x800B0000u;
    psx_bh_lh(cpu, kVector1Y, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002F4B0, 0x8002F4D0)

    PSX_BH_BLOCK(cpu, 0x8002F458, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S0) == 63u || R(S0) == 64u)
    PSX_BRANCH_END(cpu, 0x8002F4B0, 0x8002F4D0)

    PSX_BH_BLOCK(cpu, 0x8002F4B0, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002F4B8, kSubState, V0, AT);
    psx_bh_sb(cpu, 0x8002F4BC, kFrameCounter, ZR, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002F5FC);

    // The name flag and the code's message.
    PSX_BH_BLOCK(cpu, 0x8002F4D0, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002F4D8, kSubState, V0, AT);
    R(A0) = kItemNameFlags;
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnFlagSet, 0x8002F4EC);

    PSX_BH_BLOCK(cpu, 0x8002F4EC, 4);
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kMessageTable + R(S1), A0, AT);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessage, 0x8002F500);

    PSX_BH_BLOCK(cpu, 0x8002F500, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002F5FC);

    // Special items.
    PSX_BH_BLOCK(cpu, 0x8002F550, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S0) == 5u || R(S0) == 7u || R(S0) == 8u || R(S0) == 9u)
    PSX_BRANCH_END(cpu, 0x8002F570, 0x8002F560)

    PSX_BH_BLOCK(cpu, 0x8002F560, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 19u)
    PSX_BRANCH_END(cpu, 0x8002F5A8, 0x8002F42C)

    // Items 5, 7, 8, 9: only with an amount in their list entry.
    PSX_BH_BLOCK(cpu, 0x8002F570, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCursorCode, V0, AT);
    R(V0) = ((R(V0) >> 1) - 4u) & 0xFFu;
    psx_bh_lw(cpu, kListPointer, V1, AT);
    psx_bh_lbu(cpu, R(V1) + (R(V0) << 1) + 1u, V0, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002F42C, 0x8002F590)

    PSX_BH_BLOCK(cpu, 0x8002F590, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002F598, kSubState, V0, AT);
    R(V0) = R(S0) + 9u;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002F5A0, kMessageItem, V0, AT);
    R(A0) = kMessageAmount;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMessage, 0x8002F500);

    // Item 19: event flag 19, or else flag 0.
    PSX_BH_BLOCK(cpu, 0x8002F5A8, 4);
    R(A0) = kEventFlags;
    R(A1) = 19;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x8002F5B8);

    PSX_BH_BLOCK(cpu, 0x8002F5B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002F5D8, 0x8002F5C0)

    PSX_BH_BLOCK(cpu, 0x8002F5C0, 3);
    R(A0) = kEventFlags;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagTest, 0x8002F5CC);

    PSX_BH_BLOCK(cpu, 0x8002F5CC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002F42C, 0x8002F5D8)

    PSX_BH_BLOCK(cpu, 0x8002F5D8, 5);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002F5E0, kSubState, V0, AT);
    R(A0) = kMessageItem19;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMessage, 0x8002F500);

    PSX_BH_BLOCK(cpu, 0x8002F5FC, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// One pose window: a0 = angle, a1 = result bit. Loads the window at the
// layout cursor and its half width, then runs on into the body.
void func_8002F624(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F624);

    PSX_BH_BLOCK(cpu, 0x8002F624, 5);
    R(T0) = R(A0);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kLayoutCursor, A0, AT);
    psx_bh_lh(cpu, R(A0), A3, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_FALL_THROUGH(cpu, func_8002F638);

    PSX_FN_END();
}

// The window body: t0 = angle, a0 = window, a3 = half width, a1 = bit.
// The cursor moves past the window; inside g - h .. g + h modulo 4096
// (or with half width 0) the result is the bit, else 0.
void func_8002F638(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F638);

    PSX_BH_BLOCK(cpu, 0x8002F638, 5);
    R(V0) = R(A0) + kWindowBytes;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002F640, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A3) == 0)
    PSX_BRANCH_END(cpu, 0x8002F684, 0x8002F64C)

    PSX_BH_BLOCK(cpu, 0x8002F64C, 9);
    psx_bh_lh(cpu, R(A0) + 2u, V1, A0);
    R(V0) = (((R(T0) + R(A3)) & 0xFFFu) - R(V1)) & 0xFFFu;
    R(V1) = lt_s(R(A3) << 1, R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002F694, 0x8002F684)

    PSX_BH_BLOCK(cpu, 0x8002F684, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(A1) & 0xFFu;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8002F694, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
