// The game unit "game_mitem", fragment "menucomb": the combine action of
// the item action menu. A second cursor of four small pieces opens on the
// grid cursor's slot, moves over the slot grid, and on confirm has the
// pairing check combine the two items; a pairing closes the cursor with
// the close request, a refusal shows its message and runs its follow-up,
// back closes it with the back-to-choice request. Every call draws the
// name under the second cursor and the cursor.
#include "game_mitem_frame.h"
#include "game_mitem_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kStateTable = 0x800108E4u, kFollowTable = 0x800108FCu;
constexpr u32 kProperties = 0x8008E8A6u;
constexpr u32 kFnPair = 0x80057830u, kFnPairAfter = 0x80057A80u, kFnItemUnder = 0x800560FCu;
constexpr u32 kCombFrame = 48u;

}  // namespace

void func_80057008(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057008);

    // The entry index k under the cursor of this call's start, in s0.
    PSX_BH_BLOCK(cpu, 0x80057008, 16);
    FRAME_PUSH(0x8005700C, kCombFrame, 0x28u);
    SAVE(0x80057010, 0x24u, S2);
    SAVE(0x80057014, 0x20u, S1);
    SAVE(0x80057018, 0x1Cu, S0);
    LBUA(kActSub, V1);
    if (R(V1) != 0)
        LBUA(kCombCursor, V0);
    else
        LBUA(kGridCursor, V0);
    R(S0) = ((R(V0) >> 1) - 4u) & 0xFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) >= 5u)
    PSX_BRANCH_END_BODY(cpu, psx_alias_body_80057008, 0x800574E8u, 0x80057060)

    PSX_BH_BLOCK(cpu, 0x80057060, 6);
    LWA(kStateTable + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    case 0x8005707Cu:
    case 0x800570BCu:
    case 0x80057110u:
    case 0x80057398u:
    case 0x80057438u:
    case 0x80057484u:
    case 0x800574A0u:
    case 0x800574BCu:
    case 0x800574C4u:
    case 0x800574D4u:
        ENTER_BODY(psx_alias_body_80057008, R(V0));
    PSX_JUMP_TABLE_END(cpu)

    PSX_FN_END();
}

// A message 0xF0 + code (register rc), returning to ret.
#define CODE_MESSAGE(rc, ret)                  \
    do {                                       \
        R(A0) = 0xF0u + R(rc);                 \
        R(A1) = 0;                             \
        PSX_CYC_ESTIMATE(2);                   \
        PSX_CALL(cpu, kFnMessage, ret);        \
    } while (0)

void psx_alias_body_80057008(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80057008, entry);

    // State 0: the second cursor on the grid cursor's slot, closed.
    PSX_BH_BLOCK(cpu, 0x8005707C, 12);
    SBI(0x80057080, kActSub, 1u);
    SBA(0x80057084, kSpreadH, ZR);
    SBA(0x80057088, kSpreadV, ZR);
    SBI(0x80057090, kCombBlink, 0xFFu);
    LBUA(kGridCursor, V0);
    SBA(0x8005709C, kCombCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800574E8);

    // State 1: the pieces spread out; at 16 the input state in this call.
    PSX_BH_BLOCK(cpu, 0x800570BC, 12);
    LBUA(kSpreadH, V1);
    R(V1) = (R(V1) + 4u) & 0xFFu;
    SBA(0x800570C8, kSpreadH, V1);
    LBUA(kSpreadV, V0);
    R(V0) = (R(V0) + 3u) & 0xFFu;
    SBA(0x800570D4, kSpreadV, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 16u)
    PSX_BRANCH_END(cpu, 0x800574E8, 0x800570E4)

    PSX_BH_BLOCK(cpu, 0x800570E4, 8);
    SBI(0x800570E8, kActSub, 2u);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0xF7u;
    SBA(0x800570F4, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80057110);

    // State 2: back, confirm or a move.
    PSX_BH_BLOCK(cpu, 0x80057110, 4);
    LHUA(kMappedPressed, A0);
    R(V0) = R(A0) & 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80057150, 0x80057120)

    PSX_BH_BLOCK(cpu, 0x80057120, 8);
    SBI(0x80057124, kActSub, 3u);
    SBA(0x80057128, kCombBlink, ZR);
    PLAY_SOUND(3u, 5u, 0x80057140);

    PSX_BH_BLOCK(cpu, 0x80057140, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057398);

    PSX_BH_BLOCK(cpu, 0x80057150, 3);
    R(V0) = R(A0) & 0x4000u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80057280, 0x8005715C)

    // Confirm: ignored on the grid cursor's own slot, an empty slot or an
    // item that pairs with nothing.
    PSX_BH_BLOCK(cpu, 0x8005715C, 4);
    LBUA(kCombCursor, V0);
    LBUA(kGridCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80057380, 0x8005716C)

    PSX_BH_BLOCK(cpu, 0x8005716C, 3);
    LBUA(kItemCount, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) >= R(V0))
    PSX_BRANCH_END(cpu, 0x80057380, 0x80057178)

    PSX_BH_BLOCK(cpu, 0x80057178, 6);
    LBUA(kItemId, V0);
    LBA(kProperties + 4u * (R(V0) - 1u), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80057380, 0x80057190)

    PSX_BH_BLOCK(cpu, 0x80057190, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPair, 0x800571A8);

    PSX_BH_BLOCK(cpu, 0x800571A8, 3);
    R(V1) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 4u)
    PSX_BRANCH_END(cpu, 0x800571C8, 0x800571B4)

    PSX_BH_BLOCK(cpu, 0x800571B4, 3);
    R(V0) = R(V1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) < 3u)
    PSX_BRANCH_END(cpu, 0x80057210, 0x80057260)

    // A pairing: the closing from the next call.
    PSX_BH_BLOCK(cpu, 0x800571C8, 8);
    SBI(0x800571CC, kActSub, 3u);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 8u;
    SBA(0x800571D8, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemUnder, 0x800571F0);

    PSX_BH_BLOCK(cpu, 0x800571F0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80057260);

    // A refusal: codes 1, 4, 5 for answers 1, 2, 3 and their messages.
    PSX_BH_BLOCK(cpu, 0x80057210, 8);
    SBI(0x80057214, kActSub, 4u);
    R(A2) = R(V1) == 1u ? 1u : R(V1) + 2u;
    SBA(0x80057224, kBusy, A2);
    CODE_MESSAGE(A2, 0x80057240);

    PSX_BH_BLOCK(cpu, 0x80057240, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80057260);

    PSX_BH_BLOCK(cpu, 0x80057260, 3);
    SBA(0x80057260, kCombBlink, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x800574E8);

    // A move: the column, then up or down with the wrap of the item rows.
    PSX_BH_BLOCK(cpu, 0x80057280, 4);
    LHUA(kRawPressed, A0);
    R(V0) = R(A0) & 0xF000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80057380, 0x80057290)

    PSX_BH_BLOCK(cpu, 0x80057290, 30);
    LBUA(kSlotCount, T0);
    LBUA(kCombCursor, V1);
    if (R(A0) & 0xA000u) R(V1) = R(V1) ^ 2u;
    if (R(A0) & 0x1000u) {
        R(V1) = (R(V1) - 4u) & 0xFFu;
        if (R(V1) < 8u) R(V1) = (R(V1) & 2u) | (2u * (R(T0) + 2u));
    } else if (R(A0) & 0x4000u) {
        R(V1) = (R(V1) + 4u) & 0xFFu;
        if (R(V1) > 2u * (R(T0) + 3u)) R(V1) = (R(V1) & 2u) | 8u;
    }
    SBA(0x80057340, kCombCursor, V1);
    SBA(0x80057344, kCombBlink, ZR);
    PLAY_SOUND(3u, 4u, 0x80057380);

    // Idle frame: the blink counter down one.
    PSX_BH_BLOCK(cpu, 0x80057380, 5);
    LBUA(kCombBlink, V0);
    R(V0) = R(V0) - 1u;
    SBA(0x8005738C, kCombBlink, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800574E8);

    // State 3: the pieces draw together; at 0 a pending code's message,
    // else the close (after a pairing) or back-to-choice request.
    PSX_BH_BLOCK(cpu, 0x80057398, 12);
    LBUA(kSpreadH, V1);
    R(V1) = (R(V1) - 4u) & 0xFFu;
    SBA(0x800573A4, kSpreadH, V1);
    LBUA(kSpreadV, V0);
    R(V0) = (R(V0) - 3u) & 0xFFu;
    SBA(0x800573B0, kSpreadV, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800574E8, 0x800573C0)

    PSX_BH_BLOCK(cpu, 0x800573C0, 3);
    LBUA(kBusy, A2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) == 0)
    PSX_BRANCH_END(cpu, 0x80057400, 0x800573CC)

    PSX_BH_BLOCK(cpu, 0x800573CC, 6);
    SBI(0x800573D0, kActSub, 4u);
    CODE_MESSAGE(A2, 0x800573E8);

    PSX_BH_BLOCK(cpu, 0x800573E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800574E8);

    PSX_BH_BLOCK(cpu, 0x80057400, 8);
    LBUA(kReq, V0);
    R(V0) = R(V0) | ((R(V0) & 8u) ? 2u : 4u);
    SBA(0x80057420, kReq, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x800574E8);

    // State 4: after the message, the code's follow-up.
    PSX_BH_BLOCK(cpu, 0x80057438, 4);
    LBUA(kMessageByte, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800574E8, 0x80057448)

    PSX_BH_BLOCK(cpu, 0x80057448, 4);
    LBUA(kBusy, V1);
    R(V0) = R(V1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) >= 5u)
    PSX_BRANCH_END(cpu, 0x800574DC, 0x80057458)

    PSX_BH_BLOCK(cpu, 0x80057458, 6);
    LWA(kFollowTable + 4u * R(V0), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x80057484)
    PSX_TABLE_CASE(cpu, 0x800574A0)
    PSX_TABLE_CASE(cpu, 0x800574BC)
    PSX_TABLE_CASE(cpu, 0x800574C4)
    PSX_TABLE_CASE(cpu, 0x800574D4)
    PSX_JUMP_TABLE_END(cpu)

    // Code 1: leave the screen; nothing drawn.
    PSX_BH_BLOCK(cpu, 0x80057484, 6);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 0x40u;
    SBA(0x8005748C, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057810);

    // Code 2: the close request.
    PSX_BH_BLOCK(cpu, 0x800574A0, 6);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 2u;
    SBA(0x800574A8, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800574DC);

    // Code 3: the closing again.
    PSX_BH_BLOCK(cpu, 0x800574BC, 2);
    SBI(0x800574BC, kActSub, 3u);
    PSX_GOTO(cpu, 0x800574DC);

    // Code 4: the pairing after the message.
    PSX_BH_BLOCK(cpu, 0x800574C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPairAfter, 0x800574CC);

    PSX_BH_BLOCK(cpu, 0x800574CC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800574DC);

    // Code 5: the input state again.
    PSX_BH_BLOCK(cpu, 0x800574D4, 2);
    SBI(0x800574D4, kActSub, 2u);
    PSX_RUN_ON(cpu, 0x800574DC);

    PSX_BH_BLOCK(cpu, 0x800574DC, 3);
    SBA(0x800574DC, kBusy, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800574E8);

    // Drawing: the name while no code is pending (state 3: the grid
    // item; else entry k when it lies below the count).
    PSX_BH_BLOCK(cpu, 0x800574E8, 4);
    LBUA(kBusy, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80057580, 0x800574F8)

    PSX_BH_BLOCK(cpu, 0x800574F8, 4);
    LBUA(kActSub, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 3u)
    PSX_BRANCH_END(cpu, 0x80057510, 0x80057508)

    PSX_BH_BLOCK(cpu, 0x80057508, 2);
    LBUA(kItemId, T0);
    PSX_GOTO(cpu, 0x80057538);

    PSX_BH_BLOCK(cpu, 0x80057510, 4);
    LBUA(kItemCount, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) >= R(V0))
    PSX_BRANCH_END(cpu, 0x80057580, 0x8005751C)

    PSX_BH_BLOCK(cpu, 0x8005751C, 5);
    LWA(kItemListPtr, V1);
    psx_bh_lbu(cpu, R(V1) + 2u * R(S0), T0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80057538);

    PSX_BH_BLOCK(cpu, 0x80057538, 10);
    ITEM_TEXT(T0, 0x80057580);

    // The cursor, except in state 4 with the pieces closed.
    PSX_BH_BLOCK(cpu, 0x80057580, 6);
    LBUA(kActSub, V1);
    LBUA(kSpreadH, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 4u && R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80057810, 0x80057598)

    PSX_BH_BLOCK(cpu, 0x80057598, 36);
    SWI(0x8005759C, kSpAttr, 0x01000040u);
    SHI(0x800575A4, kSpPage, 0x1Cu);
    SHA(0x800575A8, kSpClutX, ZR);
    SHI(0x800575B0, kSpClutY, 0x1E4u);
    SHI(0x800575B8, kSpW, 4u);
    SHI(0x800575C0, kSpH, 4u);
    LBUA(kCombBlink, V0);
    R(V0) = (R(V0) & 0x20u) ? 0x6Cu : 0x74u;
    SBA(0x800575D0, kSpU, V0);
    LBUA(kCombCursor, V1);
    R(T0) = kSlotPositions + 2u * R(V1);
    psx_bh_lh(cpu, R(T0), S1, T0);
    R(S1) = R(S1) + 18u;
    psx_bh_lh(cpu, R(T0) + 2u, S2, T0);
    R(S2) = R(S2) + 13u;
    LBUA(kLayout, V0);
    if (!(R(V0) & 2u)) R(S2) = R(S2) + 30u;
    // Piece 1: above.
    SBI(0x80057620, kSpV, 0x60u);
    SHA(0x80057624, kSpX, S1);
    LBUA(kSpreadV, V0);
    R(V0) = R(S2) - R(V0);
    SHA(0x80057634, kSpY, V0);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnSortFastSprite, 0x80057680);

    // Piece 2: below.
    PSX_BH_BLOCK(cpu, 0x80057680, 12);
    SBI(0x80057684, kSpV, 0x68u);
    SHA(0x80057688, kSpX, S1);
    LBUA(kSpreadV, V0);
    R(V0) = R(S2) + R(V0);
    SHA(0x80057698, kSpY, V0);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortFastSprite, 0x800576D8);

    // Piece 3: left.
    PSX_BH_BLOCK(cpu, 0x800576D8, 12);
    SBI(0x800576DC, kSpV, 0x70u);
    LBUA(kSpreadH, V0);
    R(V0) = R(S1) - R(V0);
    SHA(0x800576EC, kSpX, V0);
    SHA(0x800576F0, kSpY, S2);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortFastSprite, 0x80057730);

    // Piece 4: right.
    PSX_BH_BLOCK(cpu, 0x80057730, 12);
    SBI(0x80057734, kSpV, 0x78u);
    LBUA(kSpreadH, V0);
    R(V0) = R(S1) + R(V0);
    SHA(0x80057744, kSpX, V0);
    SHA(0x80057748, kSpY, S2);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortFastSprite, 0x80057810);

    PSX_BH_BLOCK(cpu, 0x80057810, 7);
    RESTORE(0x28u, RA);
    RESTORE(0x24u, S2);
    RESTORE(0x20u, S1);
    RESTORE(0x1Cu, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kCombFrame);

    PSX_ALIAS_END();
}
