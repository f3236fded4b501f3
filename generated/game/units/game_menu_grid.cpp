// The game unit "game_menu", fragment "grid": the slot grid step of the
// menu screen's main page (cursor moves with sounds, confirm on a slot or
// an option picture, the option handler or item action menu once per frame
// while it runs, the cursor and the item name drawn), the grid cursor
// sprite and the item id under the cursor.
#include "game_menu_frame.h"
#include "game_menu_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kFnItemUnder = 0x800560FCu, kFnCursor = 0x80055F34u, kFnActionMenu = 0x80056158u;
constexpr u32 kFnModel = 0x80054C28u;
constexpr u32 kOptionHandlers = 0x80092944u;

}  // namespace

void func_80055BEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80055BEC);

    PSX_BH_BLOCK(cpu, 0x80055BEC, 6);
    FRAME_PUSH(0x80055BF0, 24u, 16u);
    LBUA(kFocus, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80055C04, 0x80055BFC)

    PSX_BH_BLOCK(cpu, 0x80055BFC, 2);
    R(V0) = 1;
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80055C20, 0x80055C40)

    PSX_BH_BLOCK(cpu, 0x80055C40, 2);
    R(V0) = 2;
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80055E0C, 0x80055C48)

    PSX_BH_BLOCK(cpu, 0x80055C48, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80055F24);

    // First frame of a visit.
    PSX_BH_BLOCK(cpu, 0x80055C04, 5);
    SBI(0x80055C08, kFocus, 1u);
    SBA(0x80055C0C, kBlink, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemUnder, 0x80055C20);

    // Focus 1: confirm, a cursor event or an idle frame.
    PSX_BH_BLOCK(cpu, 0x80055C20, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x4000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80055D2C, 0x80055C30)

    PSX_BH_BLOCK(cpu, 0x80055C30, 4);
    LHUA(kRawPressed, A0);
    R(V0) = R(A0) & 0xF000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055D50, 0x80055C5C)

    // Cursor event: the column, then up (with wrap) or down (with wrap).
    PSX_BH_BLOCK(cpu, 0x80055C5C, 4);
    LBUA(kGridCursor, V1);
    R(V0) = R(A0) & 0xA000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055C78, 0x80055C6C)

    PSX_BH_BLOCK(cpu, 0x80055C6C, 3);
    R(V1) = R(V1) ^ 2u;
    SBA(0x80055C70, kGridCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80055C78);

    PSX_BH_BLOCK(cpu, 0x80055C78, 3);
    LBUA(kSlotCount, T0);
    R(V0) = R(A0) & 0x1000u;
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055CB0, 0x80055C84)

    PSX_BH_BLOCK(cpu, 0x80055C84, 7);
    if (R(V1) & 0xFCu)
        R(V1) = R(V1) - 4u;
    else
        R(V1) = R(V1) + 2u * (R(T0) + 2u);
    SBA(0x80055C9C, kGridCursor, V1);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x80055CE8);

    PSX_BH_BLOCK(cpu, 0x80055CB0, 3);
    R(V0) = R(A0) & 0x4000u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055CE8, 0x80055CBC)

    PSX_BH_BLOCK(cpu, 0x80055CBC, 10);
    R(V1) = (R(V1) + 4u) & 0xFFu;
    SBA(0x80055CC0, kGridCursor, V1);
    if (2u * (R(T0) + 3u) < R(V1)) {
        R(V1) = R(V1) & 2u;
        SBA(0x80055CE0, kGridCursor, V1);
    }
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x80055CE8);

    PSX_BH_BLOCK(cpu, 0x80055CE8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemUnder, 0x80055DA0);

    // Confirm.
    PSX_BH_BLOCK(cpu, 0x80055D2C, 4);
    LBUA(kGridCursor, V1);
    R(V0) = R(V1) & 0xF8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055D60, 0x80055D3C)

    // On a slot: nothing for an empty one; the first row's picture variant.
    PSX_BH_BLOCK(cpu, 0x80055D3C, 3);
    LBUA(kItemId, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055D50, 0x80055D48)

    PSX_BH_BLOCK(cpu, 0x80055D48, 2);
    R(V0) = R(V0) < 11u ? 1u : 0u;
    SBA(0x80055D4C, kRow0Variant, V0);
    PSX_GOTO(cpu, 0x80055DD0);

    // The blink counter down one; the drawing.
    PSX_BH_BLOCK(cpu, 0x80055D50, 4);
    LBUA(kBlink, V0);
    R(V0) = R(V0) - 1u;
    SBA(0x80055D5C, kBlink, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80055EF0);

    PSX_BH_BLOCK(cpu, 0x80055D60, 2);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80055DD0, 0x80055D68)

    // Option 4: only when available; item 0x4D handed over (bit 63) or
    // its graphics loaded for the 3-D view.
    PSX_BH_BLOCK(cpu, 0x80055D68, 3);
    LBUA(kOpt4, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055D50, 0x80055D74)

    PSX_BH_BLOCK(cpu, 0x80055D74, 4);
    R(A0) = kFlags8F60;
    R(A1) = 63;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagTest, 0x80055D84);

    PSX_BH_BLOCK(cpu, 0x80055D84, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80055DD0, 0x80055D8C)

    PSX_BH_BLOCK(cpu, 0x80055D8C, 5);
    SBA(0x80055D8C, kViewStep, ZR);
    SBI(0x80055D94, kItemId, 0x4Du);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnModel, 0x80055DD0);

    // Cursor event end: counter 0, sound 3/4.
    PSX_BH_BLOCK(cpu, 0x80055DA0, 5);
    SBA(0x80055DA0, kBlink, ZR);
    PLAY_SOUND(3u, 4u, 0x80055EF0);

    // Accept: focus 2, the action menu reset, sound 3/6.
    PSX_BH_BLOCK(cpu, 0x80055DD0, 8);
    SBI(0x80055DD4, kFocus, 2u);
    SBA(0x80055DD8, kActState, ZR);
    SBA(0x80055DDC, kRowCursor, ZR);
    SBA(0x80055DE0, kBlink, ZR);
    PLAY_SOUND(3u, 6u, 0x80055EF0);

    // Focus 2: the action menu on a slot, else the option's handler.
    PSX_BH_BLOCK(cpu, 0x80055E0C, 4);
    LBUA(kGridCursor, V1);
    R(V0) = R(V1) & 0xF8u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80055E24, 0x80055E1C)

    PSX_BH_BLOCK(cpu, 0x80055E1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnActionMenu, 0x80055E50);

    PSX_BH_BLOCK(cpu, 0x80055E24, 6);
    LWA(kOptionHandlers + 4u * (R(V1) >> 1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, V0, 0x80055E50);

    PSX_BH_BLOCK(cpu, 0x80055E50, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0x41u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80055F24, 0x80055E60)

    PSX_BH_BLOCK(cpu, 0x80055E60, 4);
    LBUA(kPage, V1);
    R(V0) = 7;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80055F24, 0x80055E70)

    PSX_BH_BLOCK(cpu, 0x80055E70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCursor, 0x80055F24);

    // Drawing: the cursor, then the item name.
    PSX_BH_BLOCK(cpu, 0x80055EF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCursor, 0x80055EF8);

    PSX_BH_BLOCK(cpu, 0x80055EF8, 11);
    LBUA(kItemId, T0);
    ITEM_TEXT(T0, 0x80055F24);

    PSX_BH_BLOCK(cpu, 0x80055F24, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The grid cursor: a blinking 40 x 30 frame on a slot (30 lower in the
// six-slot layout), a 48 x 16 bar on an option picture (in page 3 on the
// right-hand picture of its row).
void func_80055F34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80055F34);

    PSX_BH_BLOCK(cpu, 0x80055F34, 24);
    FRAME_PUSH(0x80055F38, 24u, 16u);
    SWI(0x80055F40, kSpAttr, 0x01000040u);
    SHI(0x80055F48, kSpPage, 28u);
    SHA(0x80055F4C, kSpClutX, ZR);
    SHI(0x80055F54, kSpClutY, 484u);
    LBUA(kGridCursor, V1);
    R(T0) = kSlotPositions + 2u * R(V1);
    psx_bh_lh(cpu, R(T0), V0, T0);
    SHA(0x80055F6C, kSpX, V0);
    psx_bh_lh(cpu, R(T0) + 2u, V0, T0);
    SHA(0x80055F74, kSpY, V0);
    R(V0) = R(V1) & 0xF8u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056040, 0x80055F9C)

    PSX_BH_BLOCK(cpu, 0x80055F9C, 20);
    SHI(0x80055FA0, kSpW, 40u);
    SHI(0x80055FA8, kSpH, 30u);
    SBI(0x80055FB0, kSpU, 128u);
    SBI(0x80055FB8, kSpV, 224u);
    LBUA(kBlink, V0);
    if (!(R(V0) & 0x20u)) SBI(0x80055FCC, kSpU, 168u);
    SHI(0x80055FD4, kBox + 4u, 206u);
    LBUA(kLayout, V0);
    if (!(R(V0) & 2u)) {
        LHUA(kSpY, V0);
        R(V0) = R(V0) + 30u;
        SHA(0x80055FF0, kSpY, V0);
    }
    SORT_SPRITE(3u, 0x80056020);

    PSX_BH_BLOCK(cpu, 0x80056020, 4);
    SBI(0x80056024, kSpV, 0x90u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x800560E8);

    PSX_BH_BLOCK(cpu, 0x80056040, 18);
    SHI(0x80056044, kSpW, 48u);
    SHI(0x8005604C, kSpH, 16u);
    SBA(0x80056050, kSpU, ZR);
    SBI(0x80056058, kSpV, 80u);
    LBUA(kPage, V0);
    if (R(V0) == 3u) {
        R(T0) = kSlotPositions + 2u * (R(V1) | 2u);
        psx_bh_lh(cpu, R(T0), V0, T0);
        SHA(0x80056080, kSpX, V0);
    }
    SORT_SPRITE(4u, 0x800560C8);

    PSX_BH_BLOCK(cpu, 0x800560C8, 4);
    SBI(0x800560CC, kSpV, 0x98u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800560E8);

    PSX_BH_BLOCK(cpu, 0x800560E8, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The item id under the grid cursor: the id of ItemList entry
// (cursor / 2 - 4) when it lies below the count, else 0.
void func_800560FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800560FC);

    PSX_BH_BLOCK(cpu, 0x800560FC, 9);
    LBUA(kGridCursor, V0);
    R(V0) = ((R(V0) >> 1) - 4u) & 0xFFu;
    LBUA(kItemCount, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) < R(V1))
    PSX_BRANCH_END(cpu, 0x80056130, 0x80056120)

    PSX_BH_BLOCK(cpu, 0x80056120, 3);
    SBA(0x80056120, kItemId, ZR);
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_BH_BLOCK(cpu, 0x80056130, 8);
    LWA(kItemListPtr, V1);
    psx_bh_lbu(cpu, R(V1) + 2u * R(V0), V0, V1);
    SBA(0x80056144, kItemId, V0);
    PSX_CYC_ESTIMATE(2);
    RETURN_LEAF();

    PSX_FN_END();
}
