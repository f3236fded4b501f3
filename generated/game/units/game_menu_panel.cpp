// The game unit "game_menu", fragment "panel": the menu screen's main
// panel (selected entry, slot grid with counts and empty places, player
// picture, option pictures, fixed pictures, frame strips, background
// boxes), the sprite-table loader that walks the game's tables backwards,
// the item count digits and the item model loading of the 3-D item view.
#include "game_menu_frame.h"
#include "game_menu_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kFnTableEntry = 0x800548F8u, kFnDigits = 0x80054968u;
constexpr u32 kFnFormat = 0x80060668u, kFnReadFile = 0x8002AE94u;
constexpr u32 kFnUpload = 0x8005A7C4u, kFnRelocate = 0x8005A5F8u;
constexpr u32 kFixedTable = 0x8009267Cu, kOptionTable = 0x80092784u, kCommonStrips = 0x800927B4u;
constexpr u32 kStrips6 = 0x800927ECu, kStrips8 = 0x8009286Cu, kBoxTable = 0x800928ECu;
constexpr u32 kDigitText = 0x1F800040u, kDigitFormat = 0x80010884u, kDigitColumns = 0x80010890u;
constexpr u32 kItemRecords = 0x8008E8A4u, kModelFiles = 0x8008E582u;
constexpr u32 kLoadBuffer = 0x801D10ECu, kModelBlock = 0x801E130Cu;
constexpr u32 kSlotPage = 0x800CAB04u, kSlotClut = 0x800CAB05u;

constexpr u32 kPanelFrame = 40u, kDigitsFrame = 40u;

}  // namespace

// The entry of ItemList entry register ri: id into a0, count into a1.
#define ENTRY_ARGS(ri)                                   \
    (LWA(kItemListPtr, V0), R(V0) = R(V0) + 2u * R(ri),  \
     psx_bh_lbu(cpu, R(V0), A0, V0), psx_bh_lbu(cpu, R(V0) + 1u, A1, V0))
// x and y of slot-position pair register rp into the sprite record.
#define PAIR_XY(rp, pcx, pcy)                                               \
    (R(V1) = kSlotPositions + 4u * R(rp), psx_bh_lh(cpu, R(V1), V0, V1),   \
     SHA(pcx, kSpX, V0), psx_bh_lh(cpu, R(V1) + 2u, V0, V1), SHA(pcy, kSpY, V0))

void func_80054014(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80054014);

    // Set-up; the selected entry's picture or the empty place.
    PSX_BH_BLOCK(cpu, 0x80054014, 14);
    FRAME_PUSH(0x80054018, kPanelFrame, 0x24u);
    SAVE(0x8005401C, 0x20u, S3);
    SAVE(0x80054020, 0x1Cu, S2);
    SAVE(0x80054024, 0x18u, S1);
    SAVE(0x80054028, 0x14u, S0);
    SWI(0x80054030, kSpAttr, 0x01000040u);
    SHA(0x80054034, kSpClutX, ZR);
    SHI(0x8005403C, kSpPage, 28u);
    LBUA(kItemSelected, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x800540A0, 0x80054080)

    PSX_BH_BLOCK(cpu, 0x80054080, 8);
    SBI(0x80054084, kSpU, 88u);
    LBUA(kItemSlots + R(S0) - 1u, V0);
    R(V0) = R(V0) << 5;
    SBA(0x80054094, kSpV, V0);
    SHI(0x8005409C, kSpPage, 29u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x800540B8);

    PSX_BH_BLOCK(cpu, 0x800540A0, 6);
    SBI(0x800540A4, kSpU, 144u);
    SBI(0x800540AC, kSpV, 190u);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800540B8);

    PSX_BH_BLOCK(cpu, 0x800540B8, 14);
    SHI(0x800540BC, kSpX, 160u);
    SHI(0x800540C4, kSpY, 146u);
    SHI(0x800540CC, kSpW, 40u);
    SHI(0x800540D4, kSpH, 30u);
    SHI(0x800540DC, kSpClutY, 486u);
    SORT_SPRITE(4u, 0x800540F0);

    PSX_BH_BLOCK(cpu, 0x800540F0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x80054128, 0x800540F8)

    PSX_BH_BLOCK(cpu, 0x800540F8, 10);
    SHI(0x800540FC, kSpPage, 28u);
    R(V1) = R(S0) - 1u;
    ENTRY_ARGS(V1);
    R(A2) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDigits, 0x80054120);

    PSX_BH_BLOCK(cpu, 0x80054120, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80054128);

    // The entry grid, last entry first.
    PSX_BH_BLOCK(cpu, 0x80054128, 10);
    LBUA(kItemCount, S1);
    R(S1) = R(S1) - 1u;
    LBUA(kLayout, V0);
    R(S2) = (R(V0) & 2u) ? 4u : 6u;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x80054150);

    PSX_BH_BLOCK(cpu, 0x80054150, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) < 0)
    PSX_BRANCH_END(cpu, 0x80054218, 0x80054160)

    PSX_BH_BLOCK(cpu, 0x80054160, 30);
    R(A3) = R(S2) + R(S1);
    PAIR_XY(A3, 0x80054170, 0x80054178);
    SHI(0x80054180, kSpPage, 29u);
    SHI(0x80054188, kSpW, 40u);
    SHI(0x80054190, kSpH, 30u);
    SBI(0x80054198, kSpU, 88u);
    LBUA(kItemSlots + R(S1), V0);
    R(V0) = R(V0) << 5;
    SBA(0x800541A8, kSpV, V0);
    SHI(0x800541B0, kSpClutY, 486u);
    SORT_SPRITE(4u, 0x800541D8);

    PSX_BH_BLOCK(cpu, 0x800541D8, 12);
    SHI(0x800541DC, kSpPage, 28u);
    ENTRY_ARGS(S1);
    R(A2) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDigits, 0x80054210);

    PSX_BH_BLOCK(cpu, 0x80054210, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80054150);

    // The empty places: pairs 11 down to 12 - (slot count - entry count).
    PSX_BH_BLOCK(cpu, 0x80054218, 20);
    SHI(0x8005421C, kSpW, 40u);
    SHI(0x80054224, kSpH, 30u);
    SBI(0x8005422C, kSpU, 144u);
    SBI(0x80054234, kSpV, 190u);
    SHI(0x8005423C, kSpClutY, 486u);
    LBUA(kSlotCount, V0);
    LBUA(kItemCount, V1);
    R(V0) = (R(V0) - R(V1)) & 0xFFu;
    R(S1) = 11;
    R(S2) = 12u - R(V0);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80054270);

    PSX_BH_BLOCK(cpu, 0x80054270, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) < static_cast<i32>(R(S2)))
    PSX_BRANCH_END(cpu, 0x800542B8, 0x80054278)

    PSX_BH_BLOCK(cpu, 0x80054278, 12);
    PAIR_XY(S1, 0x80054284, 0x8005428C);
    SORT_SPRITE(4u, 0x800542B0);

    PSX_BH_BLOCK(cpu, 0x800542B0, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80054270);

    // The player picture.
    PSX_BH_BLOCK(cpu, 0x800542B8, 26);
    SHI(0x800542BC, kSpX, 22u);
    SHI(0x800542C4, kSpY, 146u);
    SHI(0x800542CC, kSpW, 30u);
    SHI(0x800542D4, kSpH, 30u);
    LBUA(kPlayerType, V0);
    R(V0) = (R(V0) & 3u) << 5;
    SBA(0x800542E8, kSpU, V0);
    SBI(0x800542F0, kSpV, 224u);
    SHI(0x800542F8, kSpClutY, 485u);
    SORT_SPRITE(4u, 0x80054330);

    // The option pictures 6, 4, 2, 0, dimmed unless lit.
    PSX_BH_BLOCK(cpu, 0x80054330, 16);
    SHI(0x80054334, kSpClutY, 484u);
    R(V0) = 80;
    SBA(0x8005433C, kSpR, V0);
    SBA(0x80054340, kSpG, V0);
    SBA(0x80054344, kSpB, V0);
    SWI(0x8005434C, kTableCursor, kCommonStrips);
    R(S1) = 6;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x80054390);

    PSX_BH_BLOCK(cpu, 0x80054390, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTableEntry, 0x800543A0);

    PSX_BH_BLOCK(cpu, 0x800543A0, 6);
    SWI(0x800543A4, kSpAttr, 0x01000000u);
    LBUA(kSubState, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 2u)
    PSX_BRANCH_END(cpu, 0x80054420, 0x800543B8)

    // Sub-state 2: lit in pairs; a dim picture 4 drops the colour to 32.
    PSX_BH_BLOCK(cpu, 0x800543B8, 4);
    LBUA(kGridCursor, V0);
    R(V0) = R(V0) | 2u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == R(S1))
    PSX_BRANCH_END(cpu, 0x80054460, 0x800543C4)

    PSX_BH_BLOCK(cpu, 0x800543C4, 2);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80054470, 0x800543CC)

    PSX_BH_BLOCK(cpu, 0x800543CC, 6);
    R(V0) = 32;
    SBA(0x800543D0, kSpR, V0);
    SBA(0x800543D4, kSpG, V0);
    SBA(0x800543D8, kSpB, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80054470);

    // Otherwise lit on page 1 under the cursor while the focus is below 2.
    PSX_BH_BLOCK(cpu, 0x80054420, 4);
    LBUA(kPage, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80054470, 0x80054430)

    PSX_BH_BLOCK(cpu, 0x80054430, 4);
    LBUA(kGridCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(S1))
    PSX_BRANCH_END(cpu, 0x80054470, 0x80054440)

    PSX_BH_BLOCK(cpu, 0x80054440, 4);
    LBUA(kFocus, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) >= 2u)
    PSX_BRANCH_END(cpu, 0x80054470, 0x80054460)

    PSX_BH_BLOCK(cpu, 0x80054460, 3);
    SWI(0x80054464, kSpAttr, 0x01000040u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80054470);

    PSX_BH_BLOCK(cpu, 0x80054470, 2);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80054498, 0x80054478)

    PSX_BH_BLOCK(cpu, 0x80054478, 3);
    LBUA(kOpt4, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80054498, 0x80054484)

    PSX_BH_BLOCK(cpu, 0x80054484, 3);
    SBI(0x80054488, kSpV, 64u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80054498);

    PSX_BH_BLOCK(cpu, 0x80054498, 8);
    SORT_SPRITE(3u, 0x800544C0);

    PSX_BH_BLOCK(cpu, 0x800544C0, 3);
    R(S1) = R(S1) - 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80054390, 0x800544D0)

    // The 22 fixed pictures, last entry first.
    PSX_BH_BLOCK(cpu, 0x800544D0, 6);
    SWI(0x800544D4, kSpAttr, 0x01000040u);
    SWI(0x800544DC, kTableCursor, kOptionTable);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800544F0);

    PSX_BH_BLOCK(cpu, 0x800544F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTableEntry, 0x80054500);

    PSX_BH_BLOCK(cpu, 0x80054500, 8);
    SORT_SPRITE(4u, 0x80054530);

    PSX_BH_BLOCK(cpu, 0x80054530, 4);
    LWA(kTableCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) > kFixedTable)
    PSX_BRANCH_END(cpu, 0x800544F0, 0x80054540)

    // The frame strips: the common ones, then the layout's.
    PSX_BH_BLOCK(cpu, 0x80054540, 6);
    R(S3) = 0;
    R(S2) = kCommonStrips;
    SWI(0x8005454C, kTableCursor, kStrips6);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80054560);

    PSX_BH_BLOCK(cpu, 0x80054560, 14);
    LWA(kTableCursor, V0);
    R(V0) = R(V0) - 2u;
    SWA(0x8005456C, kTableCursor, V0);
    psx_bh_lhu(cpu, R(V0), S0, V0);
    R(V0) = 0x01000040u | ((R(S0) & 0xC0u) << 16);
    SWA(0x80054588, kSpAttr, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnTableEntry, 0x800545D0);

    PSX_BH_BLOCK(cpu, 0x800545D0, 3);
    R(S1) = (R(S0) >> 8) & 0x7Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800545E0);

    PSX_BH_BLOCK(cpu, 0x800545E0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x800546A0, 0x800545E8)

    PSX_BH_BLOCK(cpu, 0x800545E8, 8);
    SORT_SPRITE(4u, 0x80054640);

    // The next copy: h lower (control bit 15) or w further right.
    PSX_BH_BLOCK(cpu, 0x80054640, 3);
    R(V0) = R(S0) & 0x8000u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80054670, 0x8005464C)

    PSX_BH_BLOCK(cpu, 0x8005464C, 6);
    LHUA(kSpH, V1);
    LHUA(kSpY, V0);
    R(V0) = R(V0) + R(V1);
    SHA(0x80054660, kSpY, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80054690);

    PSX_BH_BLOCK(cpu, 0x80054670, 5);
    LHUA(kSpW, V1);
    LHUA(kSpX, V0);
    R(V0) = R(V0) + R(V1);
    SHA(0x80054680, kSpX, V0);
    PSX_RUN_ON(cpu, 0x80054690);

    PSX_BH_BLOCK(cpu, 0x80054690, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800545E0);

    PSX_BH_BLOCK(cpu, 0x800546A0, 4);
    LWA(kTableCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) > R(S2))
    PSX_BRANCH_END(cpu, 0x80054560, 0x800546B0)

    PSX_BH_BLOCK(cpu, 0x800546B0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S3) != 0)
    PSX_BRANCH_END(cpu, 0x80054700, 0x800546B8)

    PSX_BH_BLOCK(cpu, 0x800546B8, 10);
    R(S3) = 1;
    LBUA(kLayout, V0);
    R(S2) = (R(V0) & 2u) ? kStrips8 : kStrips6;
    R(V0) = R(S2) + 126u;
    SWA(0x800546E8, kTableCursor, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x80054560);

    // The black background boxes.
    PSX_BH_BLOCK(cpu, 0x80054700, 8);
    SWA(0x80054704, kBox, ZR);
    SBA(0x80054708, kBox + 12u, ZR);
    SBA(0x8005470C, kBox + 13u, ZR);
    SBA(0x80054710, kBox + 14u, ZR);
    SWI(0x80054718, kTableCursor, kBoxTable + 32u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80054720);

    PSX_BH_BLOCK(cpu, 0x80054720, 16);
    LWA(kTableCursor, V1);
    psx_bh_lhu(cpu, R(V1) - 2u, V0, V1);
    SHA(0x8005472C, kBox + 10u, V0);
    psx_bh_lhu(cpu, R(V1) - 4u, V0, V1);
    SHA(0x80054734, kBox + 8u, V0);
    psx_bh_lhu(cpu, R(V1) - 6u, V0, V1);
    SHA(0x8005473C, kBox + 6u, V0);
    psx_bh_lhu(cpu, R(V1) - 8u, V0, V1);
    SHA(0x80054744, kBox + 4u, V0);
    R(A0) = kBox;
    OT_TO_A1();
    R(A2) = 4;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSortBox, 0x80054760);

    PSX_BH_BLOCK(cpu, 0x80054760, 6);
    LWA(kTableCursor, V0);
    R(V0) = R(V0) - 8u;
    SWA(0x8005476C, kTableCursor, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) > kBoxTable)
    PSX_BRANCH_END(cpu, 0x80054720, 0x800548D0)

    PSX_BH_BLOCK(cpu, 0x800548D0, 10);
    RESTORE(0x24u, RA);
    RESTORE(0x20u, S3);
    RESTORE(0x1Cu, S2);
    RESTORE(0x18u, S1);
    RESTORE(0x14u, S0);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(kPanelFrame);

    PSX_FN_END();
}

// The sprite-table entry ending at the cursor into the scratch record
// (x, y, w, h, u, v); the cursor moved back 12.
void func_800548F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800548F8);

    PSX_BH_BLOCK(cpu, 0x800548F8, 28);
    LWA(kTableCursor, V1);
    psx_bh_lhu(cpu, R(V1) - 2u, V0, V1);
    SBA(0x80054908, kSpV, V0);
    psx_bh_lhu(cpu, R(V1) - 4u, V0, V1);
    SBA(0x80054910, kSpU, V0);
    psx_bh_lhu(cpu, R(V1) - 6u, V0, V1);
    SHA(0x80054918, kSpH, V0);
    psx_bh_lhu(cpu, R(V1) - 8u, V0, V1);
    SHA(0x80054920, kSpW, V0);
    psx_bh_lhu(cpu, R(V1) - 10u, V0, V1);
    SHA(0x80054928, kSpY, V0);
    psx_bh_lhu(cpu, R(V1) - 12u, V0, V1);
    SHA(0x80054930, kSpX, V0);
    R(V1) = R(V1) - 12u;
    SWA(0x80054938, kTableCursor, V1);
    PSX_CYC_ESTIMATE(8);
    RETURN_LEAF();

    PSX_FN_END();
}

// Item count digits: one 8 x 8 glyph per significant digit (ids 0, 2..18
// and 47), or the 10 x 8 replacement glyph for ids 5 and 10 while their
// game-state bits 122 and 126 are set.
void func_80054968(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80054968);

    PSX_BH_BLOCK(cpu, 0x80054968, 10);
    FRAME_PUSH(0x8005496C, kDigitsFrame, 0x24u);
    SAVE(0x80054970, 0x20u, S3);
    SAVE(0x80054974, 0x1Cu, S2);
    SAVE(0x80054978, 0x18u, S1);
    SAVE(0x8005497C, 0x14u, S0);
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A2) & 0xFFu;
    R(S2) = R(A1) & 0xFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x800549A0, 0x80054990)

    PSX_BH_BLOCK(cpu, 0x80054990, 2);
    R(V0) = 47;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) == R(V0))
    PSX_BRANCH_END(cpu, 0x800549A0, 0x80054998)

    PSX_BH_BLOCK(cpu, 0x80054998, 2);
    R(V0) = R(S0) - 2u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) < 17u)
    PSX_BRANCH_END_BODY_FALL(cpu, psx_alias_body_80054968, 0x800549A0, 0x80054C0Cu)

    // CLUT row 484, y 20 lower, height 8; the replacement-glyph tests.
    PSX_BH_BLOCK(cpu, 0x800549A0, 14);
    SHI(0x800549A4, kSpClutY, 484u);
    LHUA(kSpY, V0);
    R(V0) = R(V0) + 20u;
    SHA(0x800549B4, kSpY, V0);
    SHI(0x800549BC, kSpH, 8u);
    LWA(kFlagWord870C, V0);
    R(V0) = R(V0) & 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800549D8, 0x800549D0)

    PSX_BH_BLOCK(cpu, 0x800549D0, 2);
    R(V0) = 10;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) == R(V0))
    PSX_BRANCH_END_BODY(cpu, psx_alias_body_80054968, 0x80054BB0u, 0x800549D8)

    PSX_BH_BLOCK(cpu, 0x800549D8, 4);
    LWA(kFlagWord870C, V0);
    R(V0) = R(V0) & 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800549F0, 0x800549E8)

    PSX_BH_BLOCK(cpu, 0x800549E8, 2);
    R(V0) = 5;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) == R(V0))
    PSX_BRANCH_END_BODY(cpu, psx_alias_body_80054968, 0x80054BB0u, 0x800549F0)

    // The count formatted: bit 7 a flag for ids below 11 other than 6.
    PSX_BH_BLOCK(cpu, 0x800549F0, 8);
    R(A2) = R(S2);
    if (R(S0) < 11u && R(S0) != 6u) R(A2) = R(A2) & 0x7Fu;
    R(A0) = kDigitText;
    R(A1) = kDigitFormat;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnFormat, 0x80054A10);

    // First x, width 8, the digit column by the game's table.
    PSX_BH_BLOCK(cpu, 0x80054A10, 12);
    LHUA(kSpX, V0);
    R(V0) = R(V0) + (R(S0) < 11u ? 4u : 14u);
    SHA(0x80054A28, kSpX, V0);
    SHI(0x80054A30, kSpW, 8u);
    R(V1) = R(S0) - 8u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) >= 11u)
    PSX_BRANCH_END(cpu, 0x80054AB0, 0x80054A44)

    PSX_BH_BLOCK(cpu, 0x80054A44, 5);
    LWA(kDigitColumns + 4u * R(V1), V0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_TABLE(R(V0))
    case 0x80054AC4u:
    case 0x80054ACCu:
    case 0x80054AD4u:
        ENTER_BODY(psx_alias_body_80054968, R(V0));
    PSX_JUMP_TABLE_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80054AB0, 1);
    PSX_CYC_ESTIMATE(1);
    ENTER_BODY(psx_alias_body_80054968, 0x80054AD4u);

    PSX_FN_END();
}

void psx_alias_body_80054968(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80054968, entry);

    PSX_BH_BLOCK(cpu, 0x80054AC4, 2);
    R(V0) = 0x88;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80054ADC);

    PSX_BH_BLOCK(cpu, 0x80054ACC, 2);
    R(V0) = 0xC0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80054ADC);

    PSX_BH_BLOCK(cpu, 0x80054AD4, 2);
    R(V0) = 0x80;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80054ADC);

    PSX_BH_BLOCK(cpu, 0x80054ADC, 3);
    SBA(0x80054ADC, kSpU, V0);
    R(S2) = 0;
    R(S3) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80054AE8);

    // Three characters: leading zeros skipped (a cell left empty for ids
    // 11 and above), the last always drawn.
    PSX_BH_BLOCK(cpu, 0x80054AE8, 8);
    LBUA(kDigitText + R(S2), V1);
    R(V1) = R(V1) & 0x0Fu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) == 0 && R(S3) == 0 && R(S2) != 2u)
    PSX_BRANCH_END(cpu, 0x80054B40, 0x80054B08)

    PSX_BH_BLOCK(cpu, 0x80054B08, 10);
    R(V1) = R(V1) << 3;
    SBA(0x80054B0C, kSpV, V1);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x80054B30);

    PSX_BH_BLOCK(cpu, 0x80054B30, 4);
    R(S3) = 1;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80054B48);

    PSX_BH_BLOCK(cpu, 0x80054B40, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) < 11u)
    PSX_BRANCH_END(cpu, 0x80054B58, 0x80054B48)

    PSX_BH_BLOCK(cpu, 0x80054B48, 4);
    LHUA(kSpX, V0);
    R(V0) = R(V0) + 8u;
    SHA(0x80054B54, kSpX, V0);
    PSX_RUN_ON(cpu, 0x80054B58);

    PSX_BH_BLOCK(cpu, 0x80054B58, 3);
    R(S2) = R(S2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) < 3u)
    PSX_BRANCH_END(cpu, 0x80054AE8, 0x80054C0C)

    // The replacement glyph: 10 x 8 at u 152, v 112, x 6 further.
    PSX_BH_BLOCK(cpu, 0x80054BB0, 18);
    SHI(0x80054BB4, kSpW, 10u);
    SBI(0x80054BBC, kSpU, 152u);
    SBI(0x80054BC4, kSpV, 112u);
    LHUA(kSpX, V0);
    R(V0) = R(V0) + 6u;
    SHA(0x80054BD4, kSpX, V0);
    R(A0) = kSprite;
    OT_TO_A1();
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x80054C0C);

    PSX_BH_BLOCK(cpu, 0x80054C0C, 7);
    RESTORE(0x24u, RA);
    RESTORE(0x20u, S3);
    RESTORE(0x1Cu, S2);
    RESTORE(0x18u, S1);
    RESTORE(0x14u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kDigitsFrame);

    PSX_ALIAS_END();
}

// The shown item's model: read into the load buffer, its picture uploaded
// from texture page 21 and palette row 28, the model block that follows
// relocated onto them. Skipped while the item or its picture is unchanged.
void func_80054C28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80054C28);

    PSX_BH_BLOCK(cpu, 0x80054C28, 7);
    FRAME_PUSH(0x80054C2C, 24u, 16u);
    LBUA(kItemId, V1);
    LBUA(kPrevItem, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80054CF4, 0x80054C44)

    PSX_BH_BLOCK(cpu, 0x80054C44, 10);
    SBA(0x80054C44, kPrevItem, V1);
    LBUA(kItemRecords + 4u * (R(V1) - 1u) + 1u, A0);
    LBA(kModelByte, V0);
    R(V0) = R(V0) & 0xFFFFFF7Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(A0))
    PSX_BRANCH_END(cpu, 0x80054CF4, 0x80054C6C)

    PSX_BH_BLOCK(cpu, 0x80054C6C, 7);
    SBA(0x80054C6C, kModelByte, A0);
    LHUA(kModelFiles + 2u * psx_sext8(R(A0)), A0);
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnReadFile, 0x80054C88);

    PSX_BH_BLOCK(cpu, 0x80054C88, 7);
    SBI(0x80054C8C, kSlotClut, 28u);
    SBI(0x80054C94, kSlotPage, 21u);
    R(A0) = kLoadBuffer;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnUpload, 0x80054CA4);

    PSX_BH_BLOCK(cpu, 0x80054CA4, 7);
    R(A0) = 2;
    R(A1) = kModelBlock;
    R(A2) = 21;
    R(A3) = 28;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnRelocate, 0x80054CC0);

    PSX_BH_BLOCK(cpu, 0x80054CC0, 5);
    LBUA(kModelByte, V0);
    R(V0) = R(V0) | 0x80u;
    SBA(0x80054CCC, kModelByte, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80054CF4);

    PSX_BH_BLOCK(cpu, 0x80054CF4, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}
