// The game unit "game_mitem", fragment "menuact": the menu screen's item
// action menu (three rows beside the slot grid with an opening and closing
// animation, the row choice, the chosen row's action routine once per
// frame, the item text), the four option handlers of the main page and the
// selection toggle.
#include "game_mitem_frame.h"
#include "game_mitem_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kStateTable = 0x800108D0u, kRowRoutines = 0x80092954u;
constexpr u32 kFnToggle = 0x80056944u, kFnItemUnder = 0x800560FCu, kFnClose = 0x80053DD0u;
constexpr u32 kFnListWindow = 0x80032330u, kFnPagedMenu = 0x80027320u;
constexpr u32 kMenuFrame = 32u;

}  // namespace

void func_80056158(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056158);

    PSX_BH_BLOCK(cpu, 0x80056158, 9);
    FRAME_PUSH(0x8005615C, kMenuFrame, 24u);
    SAVE(0x80056160, 20u, S1);
    SAVE(0x80056164, 16u, S0);
    LBUA(kActState, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) >= 5u)
    PSX_BRANCH_END_BODY(cpu, psx_alias_body_80056158, 0x80056514u, 0x8005617C)

    PSX_BH_BLOCK(cpu, 0x8005617C, 6);
    LWA(kStateTable + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    case 0x80056194u:
    case 0x800561B4u:
    case 0x800561FCu:
    case 0x800563F4u:
    case 0x80056494u:
        ENTER_BODY(psx_alias_body_80056158, R(V0));
    PSX_JUMP_TABLE_END(cpu)

    PSX_FN_END();
}

// The anchor bit of the animation byte cleared.
#define ANCHOR_CLEAR(pc)                   \
    (LBUA(kAnim, V0), R(V0) = R(V0) & 0x7Fu, SBA((pc), kAnim, V0))

void psx_alias_body_80056158(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80056158, entry);

    // State 0: opening anchored top-left, size 0, no slide.
    PSX_BH_BLOCK(cpu, 0x80056194, 8);
    SBI(0x80056198, kActState, 1u);
    SBI(0x800561A0, kAnim, 0x80u);
    SBA(0x800561A4, kSlide, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800561B4);

    // State 1: one size step; full size ends the opening.
    PSX_BH_BLOCK(cpu, 0x800561B4, 6);
    LBUA(kAnim, V0);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    SBA(0x800561C0, kAnim, V0);
    R(V0) = R(V0) & 8u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800564E0, 0x800561CC)

    PSX_BH_BLOCK(cpu, 0x800561CC, 8);
    SBI(0x800561D0, kActState, 2u);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0xFDu;
    SBA(0x800561DC, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800564E0);

    // State 2: back, confirm, up or down, a close request.
    PSX_BH_BLOCK(cpu, 0x800561FC, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056228, 0x8005620C)

    PSX_BH_BLOCK(cpu, 0x8005620C, 6);
    SBI(0x80056210, kActState, 3u);
    PLAY_SOUND(3u, 5u, 0x80056220);

    PSX_BH_BLOCK(cpu, 0x80056220, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800563F4);

    PSX_BH_BLOCK(cpu, 0x80056228, 10);
    LBUA(kItemId, T0);
    ITEM_TEXT(T0, 0x80056250);

    PSX_BH_BLOCK(cpu, 0x80056250, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x4000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800562F0, 0x80056260)

    PSX_BH_BLOCK(cpu, 0x80056260, 3);
    LBUA(kRowCursor, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800562B0, 0x8005626C)

    // Row 0: the selection toggle below item 11, else the row's routine.
    PSX_BH_BLOCK(cpu, 0x8005626C, 3);
    LBUA(kItemId, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) >= 11u)
    PSX_BRANCH_END(cpu, 0x800562A0, 0x80056278)

    PSX_BH_BLOCK(cpu, 0x80056278, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnToggle, 0x80056280);

    PSX_BH_BLOCK(cpu, 0x80056280, 8);
    SBI(0x80056284, kActState, 3u);
    ANCHOR_CLEAR(0x80056290);
    PLAY_SOUND(3u, 6u, 0x80056514);

    PSX_BH_BLOCK(cpu, 0x800562A0, 4);
    SBI(0x800562A4, kActState, 4u);
    SBA(0x800562A8, kActSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056514);

    PSX_BH_BLOCK(cpu, 0x800562B0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) >= 3u)
    PSX_BRANCH_END(cpu, 0x80056514, 0x800562B8)

    PSX_BH_BLOCK(cpu, 0x800562B8, 12);
    SBI(0x800562BC, kActState, 4u);
    SBA(0x800562C0, kActSub, ZR);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0xFBu;
    SBA(0x800562CC, kReq, V0);
    PLAY_SOUND(3u, 6u, 0x80056514);

    // Up (never above row 0) or down (never below row 2): sound 3/4.
    PSX_BH_BLOCK(cpu, 0x800562F0, 4);
    LHUA(kRawPressed, A0);
    R(V0) = R(A0) & 0x1000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056330, 0x80056300)

    PSX_BH_BLOCK(cpu, 0x80056300, 3);
    LBUA(kRowCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80056360, 0x8005630C)

    PSX_BH_BLOCK(cpu, 0x8005630C, 3);
    R(V1) = R(V1) - 1u;
    SBA(0x80056310, kRowCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056360);

    PSX_BH_BLOCK(cpu, 0x80056330, 3);
    R(V0) = R(A0) & 0x4000u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056380, 0x8005633C)

    PSX_BH_BLOCK(cpu, 0x8005633C, 3);
    LBUA(kRowCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) >= 2u)
    PSX_BRANCH_END(cpu, 0x80056360, 0x80056348)

    PSX_BH_BLOCK(cpu, 0x80056348, 3);
    R(V1) = R(V1) + 1u;
    SBA(0x8005634C, kRowCursor, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056360);

    PSX_BH_BLOCK(cpu, 0x80056360, 4);
    PLAY_SOUND(3u, 4u, 0x80056514);

    PSX_BH_BLOCK(cpu, 0x80056380, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056514, 0x80056390)

    PSX_BH_BLOCK(cpu, 0x80056390, 10);
    ANCHOR_CLEAR(0x8005639C);
    SBI(0x800563A4, kActState, 3u);
    PLAY_SOUND(3u, 5u, 0x800563C0);

    PSX_BH_BLOCK(cpu, 0x800563C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800563F4);

    // State 3: one size step down; at 0 the focus back to the grid.
    PSX_BH_BLOCK(cpu, 0x800563F4, 6);
    LBUA(kAnim, V0);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    SBA(0x80056400, kAnim, V0);
    R(V0) = R(V0) & 0x7Fu;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800564E0, 0x80056410)

    PSX_BH_BLOCK(cpu, 0x80056410, 5);
    SBI(0x80056414, kFocus, 1u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemUnder, 0x80056430);

    PSX_BH_BLOCK(cpu, 0x80056430, 4);
    LBUA(kReq, V0);
    R(V1) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x800564E0, 0x80056440)

    PSX_BH_BLOCK(cpu, 0x80056440, 4);
    R(V0) = R(V0) | 1u;
    SBA(0x80056444, kReq, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800567E8);

    // State 4: the row's action routine, then its request bits.
    PSX_BH_BLOCK(cpu, 0x80056494, 6);
    LBUA(kRowCursor, V0);
    LWA(kRowRoutines + 4u * R(V0), V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, V0, 0x800564B0);

    PSX_BH_BLOCK(cpu, 0x800564B0, 4);
    LBUA(kReq, V1);
    R(V0) = R(V1) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800567E8, 0x800564C0)

    PSX_BH_BLOCK(cpu, 0x800564C0, 3);
    R(V0) = R(V1) & 2u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800564D0, 0x800564C8)

    PSX_BH_BLOCK(cpu, 0x800564C8, 6);
    SBI(0x800564C8, kActState, 3u);
    ANCHOR_CLEAR(0x800564CC);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056514);

    PSX_BH_BLOCK(cpu, 0x800564D0, 2);
    R(V0) = R(V1) & 4u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056514, 0x800564D8)

    PSX_BH_BLOCK(cpu, 0x800564D8, 2);
    SBI(0x800564D8, kActState, 2u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056514);

    // The item text, then the drawing.
    PSX_BH_BLOCK(cpu, 0x800564E0, 10);
    LBUA(kItemId, T0);
    ITEM_TEXT(T0, 0x80056514);

    // Drawing: the highlight (even states without slide), then the three
    // rows at size n, anchored top-left or bottom-right, slid by the count.
    PSX_BH_BLOCK(cpu, 0x80056514, 6);
    LBUA(kAnim, S1);
    LBUA(kSlide, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) == 0 || (R(V1) & 8u) != 0)
    PSX_BRANCH_END(cpu, 0x800567E8, 0x8005652C)

    PSX_BH_BLOCK(cpu, 0x8005652C, 16);
    SWI(0x80056530, kSpAttr, 0x01000040u);
    SHI(0x80056538, kSpPage, 0x1Cu);
    SHI(0x80056540, kSpClutY, 484u);
    SHA(0x80056544, kSpClutX, ZR);
    SHI(0x8005654C, kSpX, 144u);
    LBUA(kActState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 1u) != 0 || R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x800565B0, 0x8005656C)

    PSX_BH_BLOCK(cpu, 0x8005656C, 16);
    LBUA(kRowCursor, V0);
    R(V0) = 57u + 24u * R(V0);
    SHA(0x80056578, kSpY, V0);
    SHI(0x80056580, kSpW, 48u);
    SHI(0x80056588, kSpH, 24u);
    SBI(0x80056590, kSpU, 48u);
    SBI(0x80056598, kSpV, 96u);
    SORT_SPRITE(5u, 0x800565B0);

    PSX_BH_BLOCK(cpu, 0x800565B0, 20);
    SHI(0x800565B4, kSpY, 57u);
    SBI(0x800565BC, kSpU, 48u);
    LBA(kRow0Variant, V0);
    R(V0) = R(V0) != 0 ? 0u : 24u;
    SBA(0x800565D0, kSpV, V0);
    LBUA(kAnim, S1);
    R(V0) = R(S1) & 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80056640, 0x800565E8)

    PSX_BH_BLOCK(cpu, 0x800565E8, 24);
    R(T0) = 8u - R(S1);
    LHUA(kSpX, V0);
    R(V0) = R(V0) + 6u * R(T0);
    SHA(0x800565F8, kSpX, V0);
    LBUA(kSpU, V0);
    R(V0) = R(V0) + 6u * R(T0);
    SBA(0x80056608, kSpU, V0);
    LHUA(kSpY, V0);
    R(V0) = R(V0) + 3u * R(T0);
    SHA(0x80056618, kSpY, V0);
    LBUA(kSpV, V0);
    R(V0) = R(V0) + 3u * R(T0);
    SBA(0x80056628, kSpV, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x80056640);

    PSX_BH_BLOCK(cpu, 0x80056640, 10);
    R(V0) = R(S1) & 0x7Fu;
    R(V1) = 6u * R(V0);
    SHA(0x80056648, kSpW, V1);
    R(V1) = 3u * R(V0);
    SHA(0x80056650, kSpH, V1);
    SHI(0x80056658, kSpClutY, 484u);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80056664);

    PSX_BH_BLOCK(cpu, 0x80056664, 6);
    LBUA(kSlide, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 0x80u) == 0 || R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8005669C, 0x8005667C)

    PSX_BH_BLOCK(cpu, 0x8005667C, 7);
    R(V0) = 8u * (R(V1) - R(S0));
    if (static_cast<i32>(R(V0)) < 0) R(V0) = 0;
    R(V0) = R(V0) + 144u;
    SHA(0x80056694, kSpX, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8005669C);

    PSX_BH_BLOCK(cpu, 0x8005669C, 8);
    SORT_SPRITE(5u, 0x800566C0);

    PSX_BH_BLOCK(cpu, 0x800566C0, 14);
    LBUA(kSpV, V0);
    LBA(kRow0Variant, V1);
    R(V0) = R(V0) + ((R(S0) == 0 && R(V1) != 0) ? 48u : 24u);
    SBA(0x800566E0, kSpV, V0);
    LHUA(kSpY, V0);
    R(V0) = R(V0) + 24u;
    SHA(0x800566EC, kSpY, V0);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(S0) < 3u)
    PSX_BRANCH_END(cpu, 0x80056664, 0x800567E8)

    PSX_BH_BLOCK(cpu, 0x800567E8, 6);
    RESTORE(24u, RA);
    RESTORE(20u, S1);
    RESTORE(16u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kMenuFrame);

    PSX_ALIAS_END();
}

// The list-window and paged-menu options: the routine once per frame;
// when it reports its end, the focus back to the grid and the model
// byte's picture number cleared (bit 7 kept).
void func_80056800(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056800);

    PSX_BH_BLOCK(cpu, 0x80056800, 4);
    FRAME_PUSH(0x80056804, 24u, 16u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnListWindow, 0x80056810);

    PSX_BH_BLOCK(cpu, 0x80056810, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056834, 0x80056818)

    PSX_BH_BLOCK(cpu, 0x80056818, 7);
    SBI(0x8005681C, kFocus, 1u);
    LBUA(kModelByte, V0);
    R(V0) = R(V0) & 0x80u;
    SBA(0x8005682C, kModelByte, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056834);

    PSX_BH_BLOCK(cpu, 0x80056834, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

void func_80056844(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056844);

    PSX_BH_BLOCK(cpu, 0x80056844, 4);
    FRAME_PUSH(0x80056848, 24u, 16u);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnPagedMenu, 0x80056854);

    PSX_BH_BLOCK(cpu, 0x80056854, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056878, 0x8005685C)

    PSX_BH_BLOCK(cpu, 0x8005685C, 7);
    SBI(0x80056860, kFocus, 1u);
    LBUA(kModelByte, V0);
    R(V0) = R(V0) & 0x80u;
    SBA(0x80056870, kModelByte, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056878);

    PSX_BH_BLOCK(cpu, 0x80056878, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// Item 0x4D: handed over for use outside the screen while bit 63 of the
// array at 0x800B8F60 is set (sound 3/7, request bits 0x81), otherwise
// shown in the 3-D view until the view ends.
void func_80056888(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056888);

    PSX_BH_BLOCK(cpu, 0x80056888, 5);
    FRAME_PUSH(0x8005688C, 24u, 16u);
    R(A0) = kFlags8F60;
    R(A1) = 63;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagTest, 0x8005689C);

    PSX_BH_BLOCK(cpu, 0x8005689C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800568E0, 0x800568A4)

    PSX_BH_BLOCK(cpu, 0x800568A4, 14);
    SBI(0x800568A8, kFocus, 1u);
    SBI(0x800568B0, kUsedItem, 0x4Du);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 0x81u;
    SBA(0x800568C0, kReq, V0);
    PLAY_SOUND(3u, 7u, 0x80056908);

    PSX_BH_BLOCK(cpu, 0x800568E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnView3d, 0x800568E8);

    PSX_BH_BLOCK(cpu, 0x800568E8, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056908, 0x800568F4)

    PSX_BH_BLOCK(cpu, 0x800568F4, 5);
    SBI(0x800568F8, kFocus, 1u);
    SBA(0x800568FC, kItemId, ZR);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80056908);

    PSX_BH_BLOCK(cpu, 0x80056908, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The close option: focus back, then the screen's closing starts.
void func_80056918(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056918);

    PSX_BH_BLOCK(cpu, 0x80056918, 7);
    FRAME_PUSH(0x8005691C, 24u, 16u);
    SBI(0x80056924, kFocus, 1u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnClose, 0x80056934);

    PSX_BH_BLOCK(cpu, 0x80056934, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The selection toggles between the entry under the grid cursor and none.
void func_80056944(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056944);

    PSX_BH_BLOCK(cpu, 0x80056944, 8);
    LBUA(kGridCursor, V0);
    R(V1) = ((R(V0) >> 1) - 3u) & 0xFFu;
    LBUA(kItemSelected, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80056974, 0x80056964)

    PSX_BH_BLOCK(cpu, 0x80056964, 3);
    SBA(0x80056968, kItemSelected, V1);
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_BH_BLOCK(cpu, 0x80056974, 3);
    SBA(0x80056974, kItemSelected, ZR);
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}
