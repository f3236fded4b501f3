// The key-configuration page of the options screen (fragment "keycfg"):
// its per-frame step, which presets the scratchpad sprite record, sets the
// page up on its first call, lets Start close the page, runs the page's
// logic and draws it; and the logic: type selection, slot selection, and
// the action and button choices that edit the custom key table by swaps;
// and the drawing of the cursor, the type row, the page's content and the
// two choice panels.
#include "game_load_frame.h"
#include "game_load_rows.h"

using namespace gload;

namespace {
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kStarted = 0x800B8EC1u, kStep = 0x800B8EC2u, kTypeCursor = 0x800B8EC3u;
constexpr u32 kRepeatHeld = 0x800B8ECAu, kOptionFlags = 0x800C889Cu;
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;
constexpr u32 kButtonSelect = 0x0100u, kButtonStart = 0x0800u;
constexpr u32 kPresetAttribute = 0x01000040u, kPresetClutY = 511u, kPresetPage = 21u;
constexpr u32 fnLogic = 0x80016B98u, fnDrawCursor = 0x800162CCu, fnDrawPage = 0x80016758u;
// The logic's globals and tables.
constexpr u32 kSlotCursor = 0x800B8EC4u, kChoiceCursor = 0x800B8EC5u, kRepeatCount = 0x800B8EC9u;
constexpr u32 kCustomKeyTable = 0x800C887Cu, kButtonMasks = 0x8008CF74u, kActionCodes = 0x8008CF8Cu;
constexpr u32 kActionCodesExt = 0x8008CF94u, kListActions = 0x8008CFA0u, kButtonChoices = 0x8008D0D0u;
constexpr u32 kNavTable = 0x8008CF2Cu;
constexpr u32 kTriangle = 0x0010u, kCross = 0x0040u, kSelect = 0x0100u;
constexpr u32 kUp = 0x1000u, kRight = 0x2000u, kDown = 0x4000u, kLeft = 0x8000u;
constexpr u32 kExtendedList = 0x40u, kNoAction = 0xFEu, kButtonSlots = 12u, kRepeatDelay = 0xE6u;
constexpr u32 fnSound = 0x800523E4u, fnKeyRepeat = 0x80017A70u, fnDirection = 0x80017A20u;
constexpr u32 fnDrawActions = 0x80017380u, fnDrawButtons = 0x800176ACu;
constexpr u32 fnDefaultTable1 = 0x8003A994u, fnDefaultTable2 = 0x8003AA4Cu;
// The drawing's records, tables and callees.
constexpr u32 kBox = 0x1F800370u, kBufferIndex = 0x800C3010u, kOtHeaders = 0x800C88A0u, kOtHeaderSize = 20u;
constexpr u32 kSlotX = 0x8008CF08u, kRowY = 0x8008CF20u, kTypeX = 0x8008CEFCu, kKeyTablePointers = 0x80091090u;
constexpr u32 kActionNames = 0x8008CFF0u, kActionNamesExt = 0x8008D010u, kActionNameX = 0x8008D034u;
constexpr u32 kActionNameXExt = 0x8008D03Cu, kListNames = 0x8008D0A8u, kListX = 0x8008D0C8u;
constexpr u32 fnSpriteSort = 0x80066E90u, fnBoxSort = 0x80066740u, fnText = 0x80034D80u;
constexpr u32 fnRectSort = 0x80066D14u;
}  // namespace

// Page step: v0 = 0 the page stays open (drawn), 1 the page has ended.
void func_800161AC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800161AC);
    PSX_BH_BLOCK(cpu, 0x800161AC, 31);
    BLOCK_START(0x800161AC, 31);
    R(SP) -= 24u;
    SW(R(SP) + 16u, RA, SP);
    SETR(V1, kSprite);
    SETR(V0, kPresetAttribute);
    SW(R(V1), V0, V1);
    SH(R(V1) + 16u, ZR, V1);
    SETR(V0, kPresetClutY);
    SH(R(V1) + 18u, V0, V1);
    SETR(V0, kPresetPage);
    SH(R(V1) + 12u, V0, V1);
    SB(R(V1) + 20u, ZR, V1);
    SB(R(V1) + 21u, ZR, V1);
    SB(R(V1) + 22u, ZR, V1);
    SH(R(V1) + 24u, ZR, V1);
    SH(R(V1) + 26u, ZR, V1);
    SW(R(V1) + 32u, ZR, V1);
    LBU(kStarted, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80016238, 0x80016228)

    PSX_BH_BLOCK(cpu, 0x80016228, 2);
    BLOCK_START(0x80016228, 2);
    SETR(V1, 1);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x80016264, 0x80016230)

    // Neither 0 nor 1: the page only draws.
    PSX_BH_BLOCK(cpu, 0x80016230, 2);
    BLOCK_START(0x80016230, 2);
    PSX_GOTO(cpu, 0x800162A8);

    // Set-up: step 0, the type cursor on the active key-table type.
    PSX_BH_BLOCK(cpu, 0x80016238, 11);
    BLOCK_START(0x80016238, 11);
    LBU(kOptionFlags, V1, ZR);
    SETR(V0, 1);
    SB(kStarted, V0, ZR);
    SB(kStep, ZR, ZR);
    SH(kRepeatHeld, ZR, ZR);
    SETR(V1, R(V1) & 3u);
    SB(kTypeCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x80016264);

    // Start closes the page unless Select is held.
    PSX_BH_BLOCK(cpu, 0x80016264, 6);
    BLOCK_START(0x80016264, 6);
    LHU(kPadHeld, V0, ZR);
    SETR(V0, R(V0) & kButtonSelect);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80016294, 0x8001627C)

    PSX_BH_BLOCK(cpu, 0x8001627C, 6);
    BLOCK_START(0x8001627C, 6);
    LHU(kPadPressed, V1, ZR);
    SETR(V1, R(V1) & kButtonStart);
    PSX_BRANCH_BEGIN(R(V1) != 0)
        SETR(V0, 1);
    PSX_BRANCH_END(cpu, 0x800162BC, 0x80016294)

    PSX_BH_BLOCK(cpu, 0x80016294, 2);
    BLOCK_START(0x80016294, 2);
    PSX_CALL(cpu, fnLogic, 0x8001629C);

    PSX_BH_BLOCK(cpu, 0x8001629C, 3);
    BLOCK_START(0x8001629C, 3);
    SETR(V1, R(V0) & 0xFFu);
    PSX_BRANCH_BEGIN(R(V1) == 0)
        SETR(V0, 1);
    PSX_BRANCH_END(cpu, 0x800162BC, 0x800162A8)

    PSX_BH_BLOCK(cpu, 0x800162A8, 2);
    BLOCK_START(0x800162A8, 2);
    PSX_CALL(cpu, fnDrawCursor, 0x800162B0);

    PSX_BH_BLOCK(cpu, 0x800162B0, 2);
    BLOCK_START(0x800162B0, 2);
    PSX_CALL(cpu, fnDrawPage, 0x800162B8);

    PSX_BH_BLOCK(cpu, 0x800162B8, 1);
    BLOCK_START(0x800162B8, 1);
    SETR(V0, 0);
    PSX_RUN_ON(cpu, 0x800162BC);

    PSX_BH_BLOCK(cpu, 0x800162BC, 4);
    BLOCK_START(0x800162BC, 4);
    LW(R(SP) + 16u, RA, SP);
    RETURN_POP(24u);
    PSX_FN_END();
}

// Page logic: v0 = 0 leave the page (step 0 only), 1 the page goes on.
// s0 = the pressed word of the step (later the key repeat's result), s1 =
// the cursor or the action list, s2 = the repeat result or the list's count.
void func_80016B98(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80016B98);
    PSX_BH_BLOCK(cpu, 0x80016B98, 11);
    BLOCK_START(0x80016B98, 11);
    R(SP) -= 32u;
    SW(R(SP) + 16u, S0, SP);
    SW(R(SP) + 20u, S1, SP);
    SW(R(SP) + 24u, S2, SP);
    SW(R(SP) + 28u, RA, SP);
    LBU(kStep, V1, ZR);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), 4u) == 0)
    PSX_BRANCH_END(cpu, 0x80017360, 0x80016BC4)

    PSX_BH_BLOCK(cpu, 0x80016BC4, 2);
    BLOCK_START(0x80016BC4, 2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80016BF8, 0x80016BCC)
    PSX_BH_BLOCK(cpu, 0x80016BCC, 2);
    BLOCK_START(0x80016BCC, 2);
    PSX_BRANCH_BEGIN(R(V1) == 1)
    PSX_BRANCH_END(cpu, 0x80016D78, 0x80016BD4)
    PSX_BH_BLOCK(cpu, 0x80016BD4, 2);
    BLOCK_START(0x80016BD4, 2);
    PSX_BRANCH_BEGIN(R(V1) == 2)
    PSX_BRANCH_END(cpu, 0x80016F90, 0x80016BDC)
    PSX_BH_BLOCK(cpu, 0x80016BDC, 3);
    BLOCK_START(0x80016BDC, 3);
    PSX_GOTO(cpu, 0x80017190);

    PSX_BH_BLOCK(cpu, 0x80016BE8, 2);
    BLOCK_START(0x80016BE8, 2);  // the page goes on
    SETR(V0, 1);
    PSX_GOTO(cpu, 0x80017364);
    PSX_BH_BLOCK(cpu, 0x80016BF0, 2);
    BLOCK_START(0x80016BF0, 2);  // the page ends
    SETR(V0, 0);
    PSX_GOTO(cpu, 0x80017364);

    // Step 0: type selection.
    PSX_BH_BLOCK(cpu, 0x80016BF8, 6);
    BLOCK_START(0x80016BF8, 6);
    LHU(kPadPressed, S0, ZR);
    LBU(kTypeCursor, S1, ZR);
    PSX_BRANCH_BEGIN((R(S0) & kTriangle) == 0)
    PSX_BRANCH_END(cpu, 0x80016C24, 0x80016C10)
    PSX_BH_BLOCK(cpu, 0x80016C10, 3);
    BLOCK_START(0x80016C10, 3);
    SETR(A0, 3);
    SETR(A1, 5);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016C1C);
    PSX_BH_BLOCK(cpu, 0x80016C1C, 2);
    BLOCK_START(0x80016C1C, 2);
    PSX_GOTO(cpu, 0x80016BF0);
    PSX_BH_BLOCK(cpu, 0x80016C24, 3);
    BLOCK_START(0x80016C24, 3);
    PSX_BRANCH_BEGIN((R(S0) & kCross) == 0)
    PSX_BRANCH_END(cpu, 0x80016CB4, 0x80016C30)
    PSX_BH_BLOCK(cpu, 0x80016C30, 2);
    BLOCK_START(0x80016C30, 2);
    SETR(A0, 3);
    SETR(A1, 6);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016C38);
    PSX_BH_BLOCK(cpu, 0x80016C38, 5);
    BLOCK_START(0x80016C38, 5);
    SETR(V0, 4);
    PSX_BRANCH_BEGIN(R(S1) == R(V0))
    PSX_BRANCH_END(cpu, 0x80016BF0, 0x80016C4C)
    PSX_BH_BLOCK(cpu, 0x80016C4C, 2);
    BLOCK_START(0x80016C4C, 2);
    PSX_BRANCH_BEGIN(R(S1) != 3)
    PSX_BRANCH_END(cpu, 0x80016C74, 0x80016C54)
    PSX_BH_BLOCK(cpu, 0x80016C54, 2);
    BLOCK_START(0x80016C54, 2);
    LBU(kOptionFlags, V0, ZR);
    PSX_RUN_ON(cpu, 0x80016C5C);
    PSX_BH_BLOCK(cpu, 0x80016C5C, 6);
    BLOCK_START(0x80016C5C, 6);
    if ((R(V0) & 3u) == 3u) {
        SETR(V1, 1);
        SB(kStep, V1, ZR);
        SB(kSlotCursor, ZR, ZR);
        SH(kRepeatHeld, ZR, ZR);
    }
    PSX_RUN_ON(cpu, 0x80016C74);
    PSX_BH_BLOCK(cpu, 0x80016C74, 7);
    BLOCK_START(0x80016C74, 7);
    LBU(kOptionFlags, V0, ZR);
    SETR(V0, (R(V0) & 0xFCu) | R(S1));
    SB(kOptionFlags, V0, ZR);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016C90, 9);
    BLOCK_START(0x80016C90, 9);
    SETR(V0, 1);
    PSX_GOTO(cpu, 0x80017364);
    PSX_BH_BLOCK(cpu, 0x80016CB4, 5);
    BLOCK_START(0x80016CB4, 5);
    SETR(A0, kRepeatCount);
    SETR(A1, kRepeatHeld);
    SETR(A2, kRepeatDelay);
    SETR(A3, 0xA000u);
    PSX_CALL(cpu, fnKeyRepeat, 0x80016CC8);
    PSX_BH_BLOCK(cpu, 0x80016CC8, 4);
    BLOCK_START(0x80016CC8, 4);
    SETR(S2, R(V0));
    PSX_BRANCH_BEGIN((R(V0) & 0xA000u) == 0)
    PSX_BRANCH_END(cpu, 0x80016BE8, 0x80016CD8)
    PSX_BH_BLOCK(cpu, 0x80016CD8, 3);
    BLOCK_START(0x80016CD8, 3);
    SETR(A0, 3);
    SETR(A1, 4);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016CE4);
    PSX_BH_BLOCK(cpu, 0x80016CE4, 3);
    BLOCK_START(0x80016CE4, 3);
    LBU(kTypeCursor, V1, ZR);
    PSX_BRANCH_BEGIN((R(S2) & kLeft) == 0)
    PSX_BRANCH_END(cpu, 0x80016D28, 0x80016CF0)
    PSX_BH_BLOCK(cpu, 0x80016CF0, 5);
    BLOCK_START(0x80016CF0, 5);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80016D14, 0x80016D04)
    PSX_BH_BLOCK(cpu, 0x80016D04, 4);
    BLOCK_START(0x80016D04, 4);
    SETR(V1, 4);
    PSX_GOTO(cpu, 0x80016D60);
    PSX_BH_BLOCK(cpu, 0x80016D14, 5);
    BLOCK_START(0x80016D14, 5);
    SETR(V1, R(V1) - 1u);
    PSX_GOTO(cpu, 0x80016D60);
    PSX_BH_BLOCK(cpu, 0x80016D28, 6);
    BLOCK_START(0x80016D28, 6);
    PSX_BRANCH_BEGIN(R(V1) != 4)
    PSX_BRANCH_END(cpu, 0x80016D50, 0x80016D40)
    PSX_BH_BLOCK(cpu, 0x80016D40, 4);
    BLOCK_START(0x80016D40, 4);
    SETR(V1, 0);
    PSX_GOTO(cpu, 0x80016D60);
    PSX_BH_BLOCK(cpu, 0x80016D50, 4);
    BLOCK_START(0x80016D50, 4);
    SETR(V1, R(V1) + 1u);
    PSX_RUN_ON(cpu, 0x80016D60);
    PSX_BH_BLOCK(cpu, 0x80016D60, 6);
    BLOCK_START(0x80016D60, 6);
    SB(kTypeCursor, V1, ZR);
    PSX_GOTO(cpu, 0x80016BE8);

    // Step 1: slot selection.
    PSX_BH_BLOCK(cpu, 0x80016D78, 6);
    BLOCK_START(0x80016D78, 6);
    LHU(kPadPressed, S0, ZR);
    LBU(kSlotCursor, S1, ZR);
    if ((R(S0) & kTriangle) == 0) PSX_GOTO(cpu, 0x80016D98);
    SB(kStep, ZR, ZR);
    SH(kRepeatHeld, ZR, ZR);
    SETR(A0, 3);
    SETR(A1, 5);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016D90);
    PSX_BH_BLOCK(cpu, 0x80016D90, 2);
    BLOCK_START(0x80016D90, 2);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016D98, 3);
    BLOCK_START(0x80016D98, 3);
    PSX_BRANCH_BEGIN((R(S0) & kSelect) == 0)
    PSX_BRANCH_END(cpu, 0x80016DDC, 0x80016DA4)
    PSX_BH_BLOCK(cpu, 0x80016DA4, 6);
    BLOCK_START(0x80016DA4, 6);
    LBU(kOptionFlags, V0, ZR);
    PSX_BRANCH_BEGIN((R(V0) & kExtendedList) == 0)
    PSX_BRANCH_END(cpu, 0x80016DCC, 0x80016DBC)
    PSX_BH_BLOCK(cpu, 0x80016DBC, 2);
    BLOCK_START(0x80016DBC, 2);
    PSX_CALL(cpu, fnDefaultTable2, 0x80016DC4);
    PSX_BH_BLOCK(cpu, 0x80016DC4, 2);
    BLOCK_START(0x80016DC4, 2);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016DCC, 2);
    BLOCK_START(0x80016DCC, 2);
    PSX_CALL(cpu, fnDefaultTable1, 0x80016DD4);
    PSX_BH_BLOCK(cpu, 0x80016DD4, 2);
    BLOCK_START(0x80016DD4, 2);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016DDC, 2);
    BLOCK_START(0x80016DDC, 2);
    PSX_BRANCH_BEGIN((R(S0) & kCross) == 0)
    PSX_BRANCH_END(cpu, 0x80016E1C, 0x80016DE4)
    PSX_BH_BLOCK(cpu, 0x80016DE4, 3);
    BLOCK_START(0x80016DE4, 3);
    SETR(A0, 3);
    SETR(A1, 6);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016DF0);
    PSX_BH_BLOCK(cpu, 0x80016DF0, 11);
    BLOCK_START(0x80016DF0, 11);
    SB(kChoiceCursor, ZR, ZR);
    SH(kRepeatHeld, ZR, ZR);
    SETR(V0, psx_sltu(R(S1), kButtonSlots) ? 2u : 3u);
    SB(kStep, V0, ZR);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016E1C, 5);
    BLOCK_START(0x80016E1C, 5);
    SETR(A0, kRepeatCount);
    SETR(A1, kRepeatHeld);
    SETR(A2, kRepeatDelay);
    SETR(A3, 0xF000u);
    PSX_CALL(cpu, fnKeyRepeat, 0x80016E30);
    PSX_BH_BLOCK(cpu, 0x80016E30, 4);
    BLOCK_START(0x80016E30, 4);
    SETR(S2, R(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80016BE8, 0x80016E40)
    PSX_BH_BLOCK(cpu, 0x80016E40, 3);
    BLOCK_START(0x80016E40, 3);
    SETR(A0, 3);
    SETR(A1, 4);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016E4C);
    PSX_BH_BLOCK(cpu, 0x80016E4C, 7);
    BLOCK_START(0x80016E4C, 7);
    SETR(V0, R(S1) - 4u);
    PSX_BRANCH_BEGIN(psx_sltu(R(V0), 8u) != 0)
    PSX_BRANCH_END(cpu, 0x80016EF0, 0x80016E68)
    PSX_BH_BLOCK(cpu, 0x80016E68, 2);
    BLOCK_START(0x80016E68, 2);  // the grid of slots 0..3 and 12..19
    PSX_BRANCH_BEGIN((R(S2) & (kLeft | kRight)) == 0)
    PSX_BRANCH_END(cpu, 0x80016E78, 0x80016E70)
    PSX_BH_BLOCK(cpu, 0x80016E70, 2);
    BLOCK_START(0x80016E70, 2);
    SETR(S1, R(S1) ^ 1u);
    PSX_RUN_ON(cpu, 0x80016E78);
    PSX_BH_BLOCK(cpu, 0x80016E78, 3);
    BLOCK_START(0x80016E78, 3);
    PSX_BRANCH_BEGIN((R(S2) & kUp) == 0)
    PSX_BRANCH_END(cpu, 0x80016EA4, 0x80016E84)
    PSX_BH_BLOCK(cpu, 0x80016E84, 2);
    BLOCK_START(0x80016E84, 2);
    if (psx_sltu(R(S1), 2u)) {
        SETR(S1, R(S1) + 18u);
        PSX_GOTO(cpu, 0x80016EC8);
    }
    PSX_RUN_ON(cpu, 0x80016E8C);
    PSX_BH_BLOCK(cpu, 0x80016E8C, 6);
    BLOCK_START(0x80016E8C, 6);
    SETR(S1, R(S1) - 2u);
    PSX_GOTO(cpu, 0x80016EC8);
    PSX_BH_BLOCK(cpu, 0x80016EA4, 4);
    BLOCK_START(0x80016EA4, 4);
    PSX_BRANCH_BEGIN((R(S2) & kDown) == 0)
    PSX_BRANCH_END(cpu, 0x80016EC8, 0x80016EB4)
    PSX_BH_BLOCK(cpu, 0x80016EB4, 5);
    BLOCK_START(0x80016EB4, 5);
    SETR(S1, R(S1) + 2u);
    if (!psx_sltu(R(S1), 20u)) SETR(S1, R(S1) & 1u);
    PSX_RUN_ON(cpu, 0x80016EC8);
    PSX_BH_BLOCK(cpu, 0x80016EC8, 10);
    BLOCK_START(0x80016EC8, 10);
    SB(kSlotCursor, S1, ZR);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016EF0, 5);
    BLOCK_START(0x80016EF0, 5);  // slots 4..11: the navigation table
    SETR(A0, R(S2));
    PSX_RUN_ON(cpu, 0x80016F04);
    PSX_BH_BLOCK(cpu, 0x80016F04, 2);
    BLOCK_START(0x80016F04, 2);
    PSX_CALL(cpu, fnDirection, 0x80016F0C);
    PSX_BH_BLOCK(cpu, 0x80016F0C, 4);
    BLOCK_START(0x80016F0C, 4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80016BE8, 0x80016F1C)
    PSX_BH_BLOCK(cpu, 0x80016F1C, 16);
    BLOCK_START(0x80016F1C, 16);
    SETR(V0, kNavTable + psx_sll(R(S1) - 4u, 3) + R(V0) - 1u);
    PSX_RUN_ON(cpu, 0x80016F5C);
    PSX_BH_BLOCK(cpu, 0x80016F5C, 6);
    BLOCK_START(0x80016F5C, 6);
    LBU(R(V0), S1, V0);
    SB(kSlotCursor, S1, ZR);
    PSX_RUN_ON(cpu, 0x80016F74);
    PSX_BH_BLOCK(cpu, 0x80016F74, 4);
    BLOCK_START(0x80016F74, 4);
    PSX_GOTO(cpu, 0x80016BE8);
    PSX_BH_BLOCK(cpu, 0x80016F84, 3);
    BLOCK_START(0x80016F84, 3);
    SETR(V0, 1);
    PSX_GOTO(cpu, 0x80017364);

    // Step 2: action choice for a button slot.
    PSX_BH_BLOCK(cpu, 0x80016F90, 6);
    BLOCK_START(0x80016F90, 6);
    LHU(kPadPressed, S0, ZR);
    SETR(S1, kActionCodes);
    SETR(S2, 7);
    LBU(kOptionFlags, V0, ZR);
    PSX_BRANCH_BEGIN((R(V0) & kExtendedList) == 0)
    PSX_BRANCH_END(cpu, 0x80016FB0, 0x80016FA8)
    PSX_BH_BLOCK(cpu, 0x80016FA8, 2);
    BLOCK_START(0x80016FA8, 2);
    SETR(S1, kActionCodesExt);
    SETR(S2, 8);
    PSX_RUN_ON(cpu, 0x80016FB0);
    PSX_BH_BLOCK(cpu, 0x80016FB0, 3);
    BLOCK_START(0x80016FB0, 3);
    if ((R(S0) & kCross) == 0) PSX_GOTO(cpu, 0x800170B0);
    SETR(A0, 3);
    SETR(A1, 6);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80016FBC);
    // Assign: t0 = the slot's button, t1 = the chosen code, t2 = index,
    // t3 = a listed code, t4 = the value it receives.
    PSX_BH_BLOCK(cpu, 0x80016FBC, 20);
    BLOCK_START(0x80016FBC, 20);
    LBU(kSlotCursor, V0, ZR);
    LHU(kButtonMasks + psx_sll(R(V0), 1), T0, V0);
    LBU(kChoiceCursor, V0, ZR);
    LBU(R(S1) + R(V0), T1, V0);
    SETR(T2, R(S2) - 1u);
    PSX_RUN_ON(cpu, 0x8001700C);
    PSX_BH_BLOCK(cpu, 0x8001700C, 11);
    BLOCK_START(0x8001700C, 11);
    LBU(R(S1) + R(T2), T3, T2);
    LHU(kCustomKeyTable + psx_sll(R(T3) & 0xFu, 1), V0, T3);
    PSX_BRANCH_BEGIN(R(V0) == R(T0))
    PSX_BRANCH_END(cpu, 0x80017040, 0x80017038)
    PSX_BH_BLOCK(cpu, 0x80017038, 2);
    BLOCK_START(0x80017038, 2);
    SETR(T2, R(T2) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(T2), 0) == 0)
    PSX_BRANCH_END(cpu, 0x8001700C, 0x80017074)
    PSX_BH_BLOCK(cpu, 0x80017040, 1);
    BLOCK_START(0x80017040, 1);
    SETR(T4, 0);
    PSX_RUN_ON(cpu, 0x80017044);
    PSX_BH_BLOCK(cpu, 0x80017044, 1);
    BLOCK_START(0x80017044, 1);
    PSX_BRANCH_BEGIN(R(T1) == kNoAction)
    PSX_BRANCH_END(cpu, 0x80017064, 0x80017048)
    PSX_BH_BLOCK(cpu, 0x80017048, 7);
    BLOCK_START(0x80017048, 7);
    LHU(kCustomKeyTable + psx_sll(R(T1) & 0xFu, 1), T4, T1);
    PSX_RUN_ON(cpu, 0x80017064);
    PSX_BH_BLOCK(cpu, 0x80017064, 1);
    BLOCK_START(0x80017064, 1);
    SH(kCustomKeyTable + psx_sll(R(T3) & 0xFu, 1), T4, T3);
    PSX_RUN_ON(cpu, 0x80017068);
    PSX_BH_BLOCK(cpu, 0x80017068, 3);
    BLOCK_START(0x80017068, 3);
    if (psx_srl(R(T3), 4) != 0) SH(kCustomKeyTable + psx_sll(psx_srl(R(T3), 4), 1), T4, T3);
    PSX_RUN_ON(cpu, 0x80017074);
    PSX_BH_BLOCK(cpu, 0x80017074, 5);
    BLOCK_START(0x80017074, 5);
    PSX_BRANCH_BEGIN(R(T1) == kNoAction)
    PSX_BRANCH_END(cpu, 0x80017094, 0x80017088)
    PSX_BH_BLOCK(cpu, 0x80017088, 3);
    BLOCK_START(0x80017088, 3);
    SH(kCustomKeyTable + psx_sll(R(T1) & 0xFu, 1), T0, T1);
    if (psx_srl(R(T1), 4) != 0) SH(kCustomKeyTable + psx_sll(psx_srl(R(T1), 4), 1), T0, T1);
    PSX_RUN_ON(cpu, 0x80017094);
    PSX_BH_BLOCK(cpu, 0x80017094, 7);
    BLOCK_START(0x80017094, 7);
    SETR(V0, 1);
    SB(kStep, V0, ZR);
    SH(kRepeatHeld, ZR, ZR);
    PSX_GOTO(cpu, 0x80017180);
    PSX_BH_BLOCK(cpu, 0x800170B0, 2);
    BLOCK_START(0x800170B0, 2);
    PSX_BRANCH_BEGIN((R(S0) & kTriangle) == 0)
    PSX_BRANCH_END(cpu, 0x800170C8, 0x800170B8)
    PSX_BH_BLOCK(cpu, 0x800170B8, 3);
    BLOCK_START(0x800170B8, 3);
    SETR(A0, 3);
    SETR(A1, 5);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x800170C4);
    PSX_BH_BLOCK(cpu, 0x800170C4, 1);
    BLOCK_START(0x800170C4, 1);
    PSX_GOTO(cpu, 0x80017094);
    PSX_BH_BLOCK(cpu, 0x800170C8, 6);
    BLOCK_START(0x800170C8, 6);
    SETR(A0, kRepeatCount);
    SETR(A1, kRepeatHeld);
    SETR(A2, kRepeatDelay);
    PSX_RUN_ON(cpu, 0x800170E0);
    PSX_BH_BLOCK(cpu, 0x800170E0, 6);
    BLOCK_START(0x800170E0, 6);
    SETR(A3, 0x5000u);
    PSX_CALL(cpu, fnKeyRepeat, 0x800170F8);
    PSX_BH_BLOCK(cpu, 0x800170F8, 4);
    BLOCK_START(0x800170F8, 4);
    SETR(S0, R(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80017180, 0x80017108)
    PSX_BH_BLOCK(cpu, 0x80017108, 3);
    BLOCK_START(0x80017108, 3);
    SETR(A0, 3);
    SETR(A1, 4);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x80017114);
    PSX_BH_BLOCK(cpu, 0x80017114, 3);
    BLOCK_START(0x80017114, 3);
    LBU(kChoiceCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x80017120);
    PSX_BH_BLOCK(cpu, 0x80017120, 5);
    BLOCK_START(0x80017120, 5);
    PSX_BRANCH_BEGIN((R(S0) & kUp) == 0)
    PSX_BRANCH_END(cpu, 0x80017154, 0x80017134)
    PSX_BH_BLOCK(cpu, 0x80017134, 4);
    BLOCK_START(0x80017134, 4);
    if (R(V1) == 0) {
        SETR(V1, R(S2));
        PSX_GOTO(cpu, 0x80017178);
    }
    PSX_RUN_ON(cpu, 0x80017144);
    PSX_BH_BLOCK(cpu, 0x80017144, 4);
    BLOCK_START(0x80017144, 4);
    SETR(V1, R(V1) - 1u);
    PSX_GOTO(cpu, 0x80017178);
    PSX_BH_BLOCK(cpu, 0x80017154, 5);
    BLOCK_START(0x80017154, 5);
    if (R(V1) == R(S2)) {
        SETR(V1, 0);
        PSX_GOTO(cpu, 0x80017178);
    }
    PSX_RUN_ON(cpu, 0x80017168);
    PSX_BH_BLOCK(cpu, 0x80017168, 4);
    BLOCK_START(0x80017168, 4);
    SETR(V1, R(V1) + 1u);
    PSX_RUN_ON(cpu, 0x80017178);
    PSX_BH_BLOCK(cpu, 0x80017178, 2);
    BLOCK_START(0x80017178, 2);
    SB(kChoiceCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x80017180);
    PSX_BH_BLOCK(cpu, 0x80017180, 2);
    BLOCK_START(0x80017180, 2);
    PSX_CALL(cpu, fnDrawActions, 0x80017188);
    PSX_BH_BLOCK(cpu, 0x80017188, 2);
    BLOCK_START(0x80017188, 2);
    PSX_GOTO(cpu, 0x80017360);

    // Step 3: button choice for an action slot; s1 = its key-table index.
    PSX_BH_BLOCK(cpu, 0x80017190, 6);
    BLOCK_START(0x80017190, 6);
    LHU(kPadPressed, S0, ZR);
    LBU(kSlotCursor, V0, ZR);
    LBU(kListActions + R(V0) - kButtonSlots, S1, V0);
    PSX_BRANCH_BEGIN((R(S0) & kCross) == 0)
    PSX_BRANCH_END(cpu, 0x80017260, 0x800171A8)
    PSX_BH_BLOCK(cpu, 0x800171A8, 2);
    BLOCK_START(0x800171A8, 2);
    SETR(A0, 3);
    SETR(A1, 6);
    PSX_RUN_ON(cpu, 0x800171B0);
    PSX_BH_BLOCK(cpu, 0x800171B0, 3);
    BLOCK_START(0x800171B0, 3);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x800171BC);
    // t0 = the chosen button, t2 = index, t3 = a listed action.
    PSX_BH_BLOCK(cpu, 0x800171BC, 18);
    BLOCK_START(0x800171BC, 18);
    LBU(kChoiceCursor, V0, ZR);
    LHU(kButtonChoices + psx_sll(R(V0), 1), T0, V0);
    SETR(T2, 11);
    PSX_RUN_ON(cpu, 0x80017204);
    PSX_BH_BLOCK(cpu, 0x80017204, 11);
    BLOCK_START(0x80017204, 11);
    LBU(kListActions + R(T2), T3, T2);
    LHU(kCustomKeyTable + psx_sll(R(T3), 1), V0, T3);
    if (R(V0) == R(T0)) PSX_GOTO(cpu, 0x80017230);
    SETR(T2, R(T2) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(T2), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80017204, 0x80017240)
    PSX_BH_BLOCK(cpu, 0x80017230, 4);
    BLOCK_START(0x80017230, 4);
    LHU(kCustomKeyTable + psx_sll(R(S1), 1), V0, S1);
    SH(kCustomKeyTable + psx_sll(R(T3), 1), V0, T3);
    PSX_RUN_ON(cpu, 0x80017240);
    PSX_BH_BLOCK(cpu, 0x80017240, 2);
    BLOCK_START(0x80017240, 2);
    SH(kCustomKeyTable + psx_sll(R(S1), 1), T0, S1);
    PSX_RUN_ON(cpu, 0x80017248);
    PSX_BH_BLOCK(cpu, 0x80017248, 6);
    BLOCK_START(0x80017248, 6);
    SETR(V0, 1);
    SB(kStep, V0, ZR);
    SH(kRepeatHeld, ZR, ZR);
    PSX_GOTO(cpu, 0x80017350);
    PSX_BH_BLOCK(cpu, 0x80017260, 3);
    BLOCK_START(0x80017260, 3);
    if ((R(S0) & kTriangle) == 0) PSX_GOTO(cpu, 0x80017270);
    SETR(A0, 3);
    SETR(A1, 5);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x8001726C);
    PSX_BH_BLOCK(cpu, 0x8001726C, 1);
    BLOCK_START(0x8001726C, 1);
    PSX_GOTO(cpu, 0x80017248);
    PSX_BH_BLOCK(cpu, 0x80017270, 6);
    BLOCK_START(0x80017270, 6);
    SETR(A0, kRepeatCount);
    SETR(A1, kRepeatHeld);
    SETR(A2, kRepeatDelay);
    PSX_RUN_ON(cpu, 0x80017288);
    PSX_BH_BLOCK(cpu, 0x80017288, 5);
    BLOCK_START(0x80017288, 5);
    SETR(A3, 0xF000u);
    PSX_CALL(cpu, fnKeyRepeat, 0x8001729C);
    PSX_BH_BLOCK(cpu, 0x8001729C, 4);
    BLOCK_START(0x8001729C, 4);
    SETR(S0, R(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80017350, 0x800172AC)
    PSX_BH_BLOCK(cpu, 0x800172AC, 3);
    BLOCK_START(0x800172AC, 3);
    SETR(A0, 3);
    SETR(A1, 4);
    SETR(A2, 0);
    PSX_CALL(cpu, fnSound, 0x800172B8);
    PSX_BH_BLOCK(cpu, 0x800172B8, 3);
    BLOCK_START(0x800172B8, 3);
    LBU(kChoiceCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x800172C4);
    PSX_BH_BLOCK(cpu, 0x800172C4, 7);
    BLOCK_START(0x800172C4, 7);
    if (R(S0) & (kLeft | kRight)) SETR(V1, R(V1) ^ 1u);
    PSX_RUN_ON(cpu, 0x800172E0);
    PSX_BH_BLOCK(cpu, 0x800172E0, 2);
    BLOCK_START(0x800172E0, 2);
    PSX_BRANCH_BEGIN((R(S0) & kUp) == 0)
    PSX_BRANCH_END(cpu, 0x80017308, 0x800172E8)
    PSX_BH_BLOCK(cpu, 0x800172E8, 2);
    BLOCK_START(0x800172E8, 2);
    if (psx_sltu(R(V1), 2u)) {
        SETR(V1, R(V1) + 10u);
        PSX_GOTO(cpu, 0x80017328);
    }
    PSX_RUN_ON(cpu, 0x800172F0);
    PSX_BH_BLOCK(cpu, 0x800172F0, 6);
    BLOCK_START(0x800172F0, 6);
    SETR(V1, R(V1) - 2u);
    PSX_GOTO(cpu, 0x80017328);
    PSX_BH_BLOCK(cpu, 0x80017308, 4);
    BLOCK_START(0x80017308, 4);
    PSX_BRANCH_BEGIN((R(S0) & kDown) == 0)
    PSX_BRANCH_END(cpu, 0x80017328, 0x80017318)
    PSX_BH_BLOCK(cpu, 0x80017318, 4);
    BLOCK_START(0x80017318, 4);
    SETR(V1, R(V1) + 2u);
    if (!psx_sltu(R(V1), 12u)) SETR(V1, R(V1) & 1u);
    PSX_RUN_ON(cpu, 0x80017328);
    PSX_BH_BLOCK(cpu, 0x80017328, 10);
    BLOCK_START(0x80017328, 10);
    SB(kChoiceCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x80017350);
    PSX_BH_BLOCK(cpu, 0x80017350, 2);
    BLOCK_START(0x80017350, 2);
    PSX_RUN_ON(cpu, 0x80017358);
    PSX_BH_BLOCK(cpu, 0x80017358, 2);
    BLOCK_START(0x80017358, 2);
    PSX_CALL(cpu, fnDrawButtons, 0x80017360);

    PSX_BH_BLOCK(cpu, 0x80017360, 1);
    BLOCK_START(0x80017360, 1);
    SETR(V0, 1);
    PSX_RUN_ON(cpu, 0x80017364);
    PSX_BH_BLOCK(cpu, 0x80017364, 7);
    BLOCK_START(0x80017364, 7);
    LW(R(SP) + 28u, RA, SP);
    LW(R(SP) + 24u, S2, SP);
    LW(R(SP) + 20u, S1, SP);
    LW(R(SP) + 16u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Cursor and type row of the page: the slot cursor (steps 1..3), the type
// cursor, the leave entry, the inactive types and three label images.
// s0 = the box record, s1 = the sprite record, s2 = type cursor / index.
void func_800162CC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800162CC);
    PSX_BH_BLOCK(cpu, 0x800162CC, 8);
    BLOCK_START(0x800162CC, 8);
    R(SP) -= 32u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, S1, SP);
    SW(R(SP) + 0x18u, S2, SP);
    SW(R(SP) + 0x1Cu, RA, SP);
    SETR(S0, kBox);
    SETR(S1, kSprite);
    LBU(kStep, V0, ZR);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800164B0, 0x800162EC)
    PSX_BH_BLOCK(cpu, 0x800162EC, 2);
    BLOCK_START(0x800162EC, 2);
    LBU(kSlotCursor, V1, ZR);
    PSX_RUN_ON(cpu, 0x800162F4);
    PSX_BH_BLOCK(cpu, 0x800162F4, 2);
    BLOCK_START(0x800162F4, 2);
    PSX_BRANCH_BEGIN(psx_sltu(R(V1), kButtonSlots) == 0)
    PSX_BRANCH_END(cpu, 0x800163B8, 0x800162FC)
    PSX_BH_BLOCK(cpu, 0x800162FC, 7);
    BLOCK_START(0x800162FC, 7);
    SETR(T9, 0x41000040u);
    SW(R(S1), T9, S1);
    PSX_RUN_ON(cpu, 0x80016318);
    PSX_BH_BLOCK(cpu, 0x80016318, 38);
    BLOCK_START(0x80016318, 38);
    LH(kSlotX + psx_sll(R(V1), 1), V0, V1);
    SH(R(S1) + 4u, V0, S1);
    LH(kRowY + (R(V1) & 0xFEu), V0, V1);
    SH(R(S1) + 6u, V0, S1);
    SETR(T9, 70u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 14u);
    SH(R(S1) + 10u, T9, S1);
    SB(R(S1) + 14u, ZR, S1);
    SETR(T9, 32u);
    SB(R(S1) + 15u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnSpriteSort, 0x800163B0);
    PSX_BH_BLOCK(cpu, 0x800163B0, 2);
    BLOCK_START(0x800163B0, 2);
    PSX_GOTO(cpu, 0x800164B0);
    PSX_BH_BLOCK(cpu, 0x800163B8, 6);
    BLOCK_START(0x800163B8, 6);
    SETR(T9, 0x40000000u);
    SW(R(S0), T9, S0);
    PSX_BRANCH_BEGIN((R(V1) & 1u) == 0)
        SETR(V0, 0u - 27u);
    PSX_BRANCH_END(cpu, 0x800163D4, 0x800163D0)
    PSX_BH_BLOCK(cpu, 0x800163D0, 1);
    BLOCK_START(0x800163D0, 1);
    SETR(V0, 121);
    PSX_RUN_ON(cpu, 0x800163D4);
    PSX_BH_BLOCK(cpu, 0x800163D4, 37);
    BLOCK_START(0x800163D4, 37);
    SH(R(S0) + 4u, V0, S0);
    SETR(T9, 39u + 16u * psx_srl(R(V1) - kButtonSlots, 1));
    SH(R(S0) + 6u, T9, S0);
    SETR(T9, 14u);
    SH(R(S0) + 8u, T9, S0);
    SETR(T9, 14u);
    SH(R(S0) + 10u, T9, S0);
    SETR(T9, 152u);
    SB(R(S0) + 12u, T9, S0);
    SETR(T9, 152u);
    SB(R(S0) + 13u, T9, S0);
    SETR(T9, 32u);
    SB(R(S0) + 14u, T9, S0);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S0));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnBoxSort, 0x80016468);
    PSX_BH_BLOCK(cpu, 0x80016468, 17);
    BLOCK_START(0x80016468, 17);
    PSX_GOTO(cpu, 0x800164B0);
    PSX_BH_BLOCK(cpu, 0x800164AC, 1);
    BLOCK_START(0x800164AC, 1);
    PSX_RUN_ON(cpu, 0x800164B0);

    // The type cursor.
    PSX_BH_BLOCK(cpu, 0x800164B0, 25);
    BLOCK_START(0x800164B0, 25);
    LBU(kTypeCursor, S2, ZR);
    SETR(T9, 0x50000000u);
    SW(R(S0), T9, S0);
    LH(kTypeX + psx_sll(R(S2), 1), V0, S2);
    SH(R(S0) + 4u, V0, S0);
    SETR(T9, 0u - 95u);
    SH(R(S0) + 6u, T9, S0);
    SETR(T9, psx_sltu(R(S2), 3u) ? 14u : 46u);
    SH(R(S0) + 8u, T9, S0);
    SETR(T9, 14u);
    SH(R(S0) + 10u, T9, S0);
    SB(R(S0) + 12u, ZR, S0);
    SB(R(S0) + 13u, ZR, S0);
    SETR(T9, 128u);
    SB(R(S0) + 14u, T9, S0);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S0));
    SETR(A2, 2u);
    PSX_CALL(cpu, fnBoxSort, 0x80016514);
    // The leave entry, darkened unless the cursor is on it.
    PSX_BH_BLOCK(cpu, 0x80016514, 18);
    BLOCK_START(0x80016514, 18);
    SETR(T9, 0x60000000u);
    SW(R(S0), T9, S0);
    SETR(T9, 46u);
    SH(R(S0) + 8u, T9, S0);
    SETR(T9, 48u);
    SB(R(S0) + 12u, T9, S0);
    SETR(T9, 48u);
    SB(R(S0) + 13u, T9, S0);
    SETR(T9, 48u);
    SB(R(S0) + 14u, T9, S0);
    PSX_BRANCH_BEGIN(R(S2) == 4u)
    PSX_BRANCH_END(cpu, 0x80016588, 0x8001655C)
    PSX_BH_BLOCK(cpu, 0x8001655C, 11);
    BLOCK_START(0x8001655C, 11);
    SETR(T9, 89u);
    SH(R(S0) + 4u, T9, S0);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S0));
    SETR(A2, 2u);
    PSX_CALL(cpu, fnBoxSort, 0x80016588);
    PSX_BH_BLOCK(cpu, 0x80016588, 1);
    BLOCK_START(0x80016588, 1);
    PSX_RUN_ON(cpu, 0x8001658C);
    PSX_BH_BLOCK(cpu, 0x8001658C, 3);
    BLOCK_START(0x8001658C, 3);
    SETR(S2, 3);
    PSX_RUN_ON(cpu, 0x80016598);
    // The inactive types, 3 down to 0.
    PSX_BH_BLOCK(cpu, 0x80016598, 6);
    BLOCK_START(0x80016598, 6);
    LBU(kOptionFlags, V0, ZR);
    PSX_BRANCH_BEGIN(R(S2) == (R(V0) & 3u))
    PSX_BRANCH_END(cpu, 0x800165FC, 0x800165B0)
    PSX_BH_BLOCK(cpu, 0x800165B0, 16);
    BLOCK_START(0x800165B0, 16);
    LH(kTypeX + psx_sll(R(S2), 1), V0, S2);
    SH(R(S0) + 4u, V0, S0);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S0));
    SETR(A2, 2u);
    PSX_CALL(cpu, fnBoxSort, 0x800165F0);
    PSX_BH_BLOCK(cpu, 0x800165F0, 3);
    BLOCK_START(0x800165F0, 3);
    PSX_RUN_ON(cpu, 0x800165FC);
    PSX_BH_BLOCK(cpu, 0x800165FC, 2);
    BLOCK_START(0x800165FC, 2);
    PSX_BRANCH_BEGIN(R(S2) != 3u)
    PSX_BRANCH_END(cpu, 0x8001660C, 0x80016604)
    PSX_BH_BLOCK(cpu, 0x80016604, 2);
    BLOCK_START(0x80016604, 2);
    SETR(T9, 14u);
    SH(R(S0) + 8u, T9, S0);
    PSX_RUN_ON(cpu, 0x8001660C);
    PSX_BH_BLOCK(cpu, 0x8001660C, 34);
    BLOCK_START(0x8001660C, 34);
    SETR(S2, R(S2) - 1u);
    if (psx_slt(R(S2), 0) == 0) PSX_GOTO(cpu, 0x80016598);
    // The three labels.
    SETR(T9, 0x01000040u);
    SW(R(S1), T9, S1);
    SETR(T9, 0u - 14u);
    SH(R(S1) + 4u, T9, S1);
    SETR(T9, 0u - 96u);
    SH(R(S1) + 6u, T9, S1);
    SETR(T9, 50u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 16u);
    SH(R(S1) + 10u, T9, S1);
    SB(R(S1) + 14u, ZR, S1);
    SETR(T9, 200u);
    SB(R(S1) + 15u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnSpriteSort, 0x80016694);
    PSX_BH_BLOCK(cpu, 0x80016694, 18);
    BLOCK_START(0x80016694, 18);
    SETR(T9, 38u);
    SH(R(S1) + 4u, T9, S1);
    SETR(T9, 48u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 216u);
    SB(R(S1) + 15u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnSpriteSort, 0x800166DC);
    PSX_BH_BLOCK(cpu, 0x800166DC, 24);
    BLOCK_START(0x800166DC, 24);
    SETR(T9, 0u - 12u);
    SH(R(S1) + 4u, T9, S1);
    SETR(T9, 0u - 106u);
    SH(R(S1) + 6u, T9, S1);
    SETR(T9, 32u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 8u);
    SH(R(S1) + 10u, T9, S1);
    SETR(T9, 192u);
    SB(R(S1) + 15u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnSpriteSort, 0x8001673C);
    PSX_BH_BLOCK(cpu, 0x8001673C, 7);
    BLOCK_START(0x8001673C, 7);
    LW(R(SP) + 0x1Cu, RA, SP);
    LW(R(SP) + 0x18u, S2, SP);
    LW(R(SP) + 0x14u, S1, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(32u);
    PSX_FN_END();
}

// Page content: the twelve button-slot images, the eight action slots with
// their labels and button icons, and the action name beside each button
// slot, all from the active key table. s0 = slot or entry index, s1 = the
// sprite record (pass 3: the long-list flag), s2 = the key table, s3 = the
// mask (pass 3: the action list), s4 = the icon's u (pass 3: the count).
void func_80016758(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80016758);
    PSX_BH_BLOCK(cpu, 0x80016758, 14);
    BLOCK_START(0x80016758, 14);
    R(SP) -= 40u;
    SW(R(SP) + 0x10u, S0, SP);
    SW(R(SP) + 0x14u, S1, SP);
    SW(R(SP) + 0x18u, S2, SP);
    SW(R(SP) + 0x1Cu, S3, SP);
    SW(R(SP) + 0x20u, S4, SP);
    SW(R(SP) + 0x24u, RA, SP);
    SETR(S0, 11);
    SETR(S1, kSprite);
    PSX_RUN_ON(cpu, 0x80016790);
    // Pass 1: the button-slot images.
    PSX_BH_BLOCK(cpu, 0x80016790, 41);
    BLOCK_START(0x80016790, 41);
    SETR(T9, 0x01000040u);
    SW(R(S1), T9, S1);
    LH(kSlotX + psx_sll(R(S0), 1), V0, S0);
    SETR(V0, R(V0) + 28u);
    SH(R(S1) + 4u, V0, S1);
    LH(kRowY + (R(S0) & 0xFEu), V0, S0);
    SH(R(S1) + 6u, V0, S1);
    SETR(T9, 14u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 14u);
    SH(R(S1) + 10u, T9, S1);
    SETR(T9, psx_sll(R(S0) & 0x7Eu, 3));
    SB(R(S1) + 14u, T9, S1);
    SETR(T9, psx_sll(R(S0) & 1u, 4));
    SB(R(S1) + 15u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 4u);
    PSX_CALL(cpu, fnSpriteSort, 0x80016834);
    PSX_BH_BLOCK(cpu, 0x80016834, 2);
    BLOCK_START(0x80016834, 2);
    SETR(S0, R(S0) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80016790, 0x8001683C)
    PSX_BH_BLOCK(cpu, 0x8001683C, 27);
    BLOCK_START(0x8001683C, 27);
    SETR(T9, 0x00000040u);
    SW(R(S1), T9, S1);
    SETR(T9, 8u);
    SH(R(S1) + 8u, T9, S1);
    SETR(T9, 14u);
    SH(R(S1) + 10u, T9, S1);
    SETR(T9, 256u);
    SH(R(S1) + 16u, T9, S1);
    SETR(T9, 480u);
    SH(R(S1) + 18u, T9, S1);
    SETR(T9, 31u);
    SH(R(S1) + 12u, T9, S1);
    LBU(kOptionFlags, V0, ZR);
    LW(kKeyTablePointers + psx_sll(R(V0) & 3u, 2), S2, V0);
    SETR(S0, 7);
    PSX_RUN_ON(cpu, 0x800168A8);
    // Pass 2: the action slots.
    PSX_BH_BLOCK(cpu, 0x800168A8, 14);
    BLOCK_START(0x800168A8, 14);
    LBU(kListX + R(S0), A0, S0);
    SETR(A1, 160u + 16u * psx_srl(R(S0), 1));
    SETR(A2, 0x30);
    LW(kListNames + psx_sll(R(S0), 2), A3, S0);
    PSX_CALL(cpu, fnText, 0x800168E0);
    PSX_BH_BLOCK(cpu, 0x800168E0, 10);
    BLOCK_START(0x800168E0, 10);
    LBU(kListActions + R(S0), V0, S0);
    LHU(R(S2) + psx_sll(R(V0), 1), S3, V0);
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x80016A20, 0x80016908)
    PSX_BH_BLOCK(cpu, 0x80016908, 9);
    BLOCK_START(0x80016908, 9);
    LH(R(S1) + 6u, V0, S1);
    SETR(V0, R(V0) - 1u);
    SH(R(S1) + 6u, V0, S1);
    PSX_BRANCH_BEGIN((R(S3) & 0xF000u) == 0)
    PSX_BRANCH_END(cpu, 0x8001693C, 0x8001692C)
    PSX_BH_BLOCK(cpu, 0x8001692C, 4);
    BLOCK_START(0x8001692C, 4);
    SETR(S4, 112);
    SETR(V1, 0x1000u);
    PSX_GOTO(cpu, 0x80016948);
    PSX_BH_BLOCK(cpu, 0x8001693C, 3);
    BLOCK_START(0x8001693C, 3);
    SETR(S4, 0);
    SETR(V1, 1);
    PSX_RUN_ON(cpu, 0x80016948);
    PSX_BH_BLOCK(cpu, 0x80016948, 11);
    BLOCK_START(0x80016948, 11);
    SETR(T9, 140u);
    SB(R(S1) + 15u, T9, S1);
    SETR(T9, 14u);
    SH(R(S1) + 8u, T9, S1);
    SETR(A0, 0);
    PSX_RUN_ON(cpu, 0x80016974);
    PSX_BH_BLOCK(cpu, 0x80016974, 1);
    BLOCK_START(0x80016974, 1);
    PSX_RUN_ON(cpu, 0x80016978);
    PSX_BH_BLOCK(cpu, 0x80016978, 4);
    BLOCK_START(0x80016978, 4);
    PSX_BRANCH_BEGIN((R(S3) & psx_sll(R(V1), R(A0))) != 0)
    PSX_BRANCH_END(cpu, 0x8001698C, 0x80016988)
    PSX_BH_BLOCK(cpu, 0x80016988, 1);
    BLOCK_START(0x80016988, 1);
    SETR(A0, R(A0) + 1u);
    PSX_GOTO(cpu, 0x80016978);
    PSX_BH_BLOCK(cpu, 0x8001698C, 3);
    BLOCK_START(0x8001698C, 3);
    PSX_BRANCH_BEGIN((R(S0) & 1u) == 0)
        SETR(V0, 0u - 27u);
    PSX_BRANCH_END(cpu, 0x8001699C, 0x80016998)
    PSX_BH_BLOCK(cpu, 0x80016998, 1);
    BLOCK_START(0x80016998, 1);
    SETR(V0, 121);
    PSX_RUN_ON(cpu, 0x8001699C);
    PSX_BH_BLOCK(cpu, 0x8001699C, 32);
    BLOCK_START(0x8001699C, 32);
    SH(R(S1) + 4u, V0, S1);
    SETR(T9, 256u);
    SH(R(S1) + 16u, T9, S1);
    SETR(T9, 480u);
    SH(R(S1) + 18u, T9, S1);
    SETR(T9, 30u);
    SH(R(S1) + 12u, T9, S1);
    SETR(T9, R(S4) + 14u * R(A0));
    SB(R(S1) + 14u, T9, S1);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, R(S1));
    SETR(A2, 3u);
    PSX_CALL(cpu, fnSpriteSort, 0x80016A1C);
    PSX_BH_BLOCK(cpu, 0x80016A1C, 1);
    BLOCK_START(0x80016A1C, 1);
    PSX_RUN_ON(cpu, 0x80016A20);
    PSX_BH_BLOCK(cpu, 0x80016A20, 2);
    BLOCK_START(0x80016A20, 2);
    SETR(S0, R(S0) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 0) == 0)
    PSX_BRANCH_END(cpu, 0x800168A8, 0x80016A28)
    // Pass 3: the action name beside each button slot.
    PSX_BH_BLOCK(cpu, 0x80016A28, 9);
    BLOCK_START(0x80016A28, 9);
    LBU(kOptionFlags, V0, ZR);
    SETR(S1, (R(V0) & 0x43u) == 0x43u ? 1u : 0u);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x80016A54, 0x80016A4C)
    PSX_BH_BLOCK(cpu, 0x80016A4C, 2);
    BLOCK_START(0x80016A4C, 2);
    SETR(S3, kActionCodesExt);
    SETR(S4, 8);
    PSX_GOTO(cpu, 0x80016A5C);
    PSX_BH_BLOCK(cpu, 0x80016A54, 2);
    BLOCK_START(0x80016A54, 2);
    SETR(S3, kActionCodes);
    SETR(S4, 7);
    PSX_RUN_ON(cpu, 0x80016A5C);
    PSX_BH_BLOCK(cpu, 0x80016A5C, 10);
    BLOCK_START(0x80016A5C, 10);
    SETR(S0, 11);
    PSX_RUN_ON(cpu, 0x80016A84);
    PSX_BH_BLOCK(cpu, 0x80016A84, 1);
    BLOCK_START(0x80016A84, 1);
    PSX_RUN_ON(cpu, 0x80016A88);
    PSX_BH_BLOCK(cpu, 0x80016A88, 3);
    BLOCK_START(0x80016A88, 3);
    LHU(kButtonMasks + psx_sll(R(S0), 1), T0, S0);
    SETR(T1, R(S4));
    PSX_RUN_ON(cpu, 0x80016A94);
    PSX_BH_BLOCK(cpu, 0x80016A94, 10);
    BLOCK_START(0x80016A94, 10);
    if (R(T1) == 0) PSX_GOTO(cpu, 0x80016AC0);
    LBU(R(S3) + R(T1) - 1u, V0, T1);
    LHU(R(S2) + psx_sll(R(V0) & 0xFu, 1), V0, V0);
    PSX_BRANCH_BEGIN((R(V0) & R(T0)) != 0)
    PSX_BRANCH_END(cpu, 0x80016AC0, 0x80016ABC)
    PSX_BH_BLOCK(cpu, 0x80016ABC, 1);
    BLOCK_START(0x80016ABC, 1);
    SETR(T1, R(T1) - 1u);
    PSX_GOTO(cpu, 0x80016A94);
    PSX_BH_BLOCK(cpu, 0x80016AC0, 15);
    BLOCK_START(0x80016AC0, 15);
    SETR(A2, R(T1) == 0 ? 0x33u : 0x30u);
    LW((R(S1) ? kActionNamesExt : kActionNames) + psx_sll(R(T1), 2), A3, T1);
    LBU((R(S1) ? kActionNameXExt : kActionNameX) + R(T1), V1, T1);
    LH(kSlotX + psx_sll(R(S0), 1), V0, S0);
    SETR(A0, (R(V0) + 160u + R(V1)) & 0xFFFFu);
    PSX_RUN_ON(cpu, 0x80016AFC);
    PSX_BH_BLOCK(cpu, 0x80016AFC, 1);
    BLOCK_START(0x80016AFC, 1);
    PSX_RUN_ON(cpu, 0x80016B00);
    PSX_BH_BLOCK(cpu, 0x80016B00, 6);
    BLOCK_START(0x80016B00, 6);
    LH(kRowY + (R(S0) & 0xFEu), V0, S0);
    SETR(A1, (R(V0) + 121u) & 0xFFFFu);
    PSX_RUN_ON(cpu, 0x80016B18);
    PSX_BH_BLOCK(cpu, 0x80016B18, 9);
    BLOCK_START(0x80016B18, 9);
    PSX_RUN_ON(cpu, 0x80016B3C);
    PSX_BH_BLOCK(cpu, 0x80016B3C, 8);
    BLOCK_START(0x80016B3C, 8);
    PSX_RUN_ON(cpu, 0x80016B5C);
    PSX_BH_BLOCK(cpu, 0x80016B5C, 3);
    BLOCK_START(0x80016B5C, 3);
    PSX_CALL(cpu, fnText, 0x80016B68);
    PSX_BH_BLOCK(cpu, 0x80016B68, 3);
    BLOCK_START(0x80016B68, 3);
    SETR(S0, R(S0) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80016A88, 0x80016B74)
    PSX_BH_BLOCK(cpu, 0x80016B74, 9);
    BLOCK_START(0x80016B74, 9);
    LW(R(SP) + 0x24u, RA, SP);
    LW(R(SP) + 0x20u, S4, SP);
    LW(R(SP) + 0x1Cu, S3, SP);
    LW(R(SP) + 0x18u, S2, SP);
    LW(R(SP) + 0x14u, S1, SP);
    LW(R(SP) + 0x10u, S0, SP);
    RETURN_POP(40u);
    PSX_FN_END();
}

// Action-choice panel (step 2): the action names in a column (styled by
// whether the action has a button), the no-action row, the cursor box and
// two background pieces, on the half opposite the slot. s0 = row, s1 =
// long list, s2 = column x, s3 = rows, s4 = codes, s5 = names, s6 = x offsets.
void func_80017380(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_80017380);
    PSX_BH_BLOCK(cpu, 0x80017380, 13);
    BLOCK_START(0x80017380, 13);
    R(SP) -= 48u;
    SW(R(SP) + 16u, S0, SP);
    SW(R(SP) + 20u, S1, SP);
    SW(R(SP) + 24u, S2, SP);
    SW(R(SP) + 28u, S3, SP);
    SW(R(SP) + 32u, S4, SP);
    SW(R(SP) + 36u, S5, SP);
    SW(R(SP) + 40u, S6, SP);
    SW(R(SP) + 44u, RA, SP);
    LBU(kOptionFlags, V0, ZR);
    SETR(S1, (R(V0) & kExtendedList) ? 1u : 0u);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x800173D4, 0x800173B4)
    PSX_BH_BLOCK(cpu, 0x800173B4, 8);
    BLOCK_START(0x800173B4, 8);
    SETR(S3, 8);
    SETR(S4, kActionCodesExt);
    SETR(S5, kActionNamesExt);
    SETR(S6, kActionNameXExt);
    PSX_GOTO(cpu, 0x800173F0);
    PSX_BH_BLOCK(cpu, 0x800173D4, 7);
    BLOCK_START(0x800173D4, 7);
    SETR(S3, 7);
    SETR(S4, kActionCodes);
    SETR(S5, kActionNames);
    SETR(S6, kActionNameX);
    PSX_RUN_ON(cpu, 0x800173F0);
    PSX_BH_BLOCK(cpu, 0x800173F0, 6);
    BLOCK_START(0x800173F0, 6);
    LBU(kSlotCursor, V0, ZR);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
        SETR(S2, 193);
    PSX_BRANCH_END(cpu, 0x8001740C, 0x80017408)
    PSX_BH_BLOCK(cpu, 0x80017408, 1);
    BLOCK_START(0x80017408, 1);
    SETR(S2, 57);
    PSX_RUN_ON(cpu, 0x8001740C);
    PSX_BH_BLOCK(cpu, 0x8001740C, 6);
    BLOCK_START(0x8001740C, 6);
    SETR(S0, 0);
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x80017498, 0x80017424)
    PSX_BH_BLOCK(cpu, 0x80017424, 1);
    BLOCK_START(0x80017424, 1);
    PSX_RUN_ON(cpu, 0x80017428);
    PSX_BH_BLOCK(cpu, 0x80017428, 2);
    BLOCK_START(0x80017428, 2);
    PSX_RUN_ON(cpu, 0x80017430);
    PSX_BH_BLOCK(cpu, 0x80017430, 11);
    BLOCK_START(0x80017430, 11);
    LBU(R(S4) + R(S0), V0, S0);
    LHU(kCustomKeyTable + psx_sll(R(V0) & 0xFu, 1), V0, V0);
    PSX_BRANCH_BEGIN(R(V0) != 0)
        SETR(A2, 0x33);
    PSX_BRANCH_END(cpu, 0x80017460, 0x8001745C)
    PSX_BH_BLOCK(cpu, 0x8001745C, 1);
    BLOCK_START(0x8001745C, 1);
    SETR(A2, 0x30);
    PSX_RUN_ON(cpu, 0x80017460);
    PSX_BH_BLOCK(cpu, 0x80017460, 11);
    BLOCK_START(0x80017460, 11);
    LBU(R(S6) + R(S0) + 1u, V0, S0);
    SETR(A0, R(S2) + R(V0));
    SETR(A1, (R(S1) ? 71u : 77u) + 16u * R(S0));
    LW(R(S5) + psx_sll(R(S0) + 1u, 2), A3, S0);
    PSX_CALL(cpu, fnText, 0x8001748C);
    PSX_BH_BLOCK(cpu, 0x8001748C, 3);
    BLOCK_START(0x8001748C, 3);
    SETR(S0, R(S0) + 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), R(S3)) != 0)
    PSX_BRANCH_END(cpu, 0x80017430, 0x80017498)
    PSX_BH_BLOCK(cpu, 0x80017498, 8);
    BLOCK_START(0x80017498, 8);
    LBU(R(S6), V0, S6);
    SETR(A0, R(S2) + R(V0));
    SETR(A1, (R(S1) ? 71u : 77u) + 16u * R(S3));
    SETR(A2, 0x33);
    LW(R(S5), A3, S5);
    PSX_CALL(cpu, fnText, 0x800174B8);
    PSX_BH_BLOCK(cpu, 0x800174B8, 16);
    BLOCK_START(0x800174B8, 16);
    SETR(T8, kBox);
    SETR(T9, 0x50000000u);
    SW(R(T8), T9, T8);
    SETR(T9, R(S2) - 160u);
    SH(R(T8) + 4u, T9, T8);
    LBU(kChoiceCursor, V0, ZR);
    SETR(T9, 16u * R(V0) - (R(S1) ? 50u : 44u));
    SH(R(T8) + 6u, T9, T8);
    SETR(T9, 70u);
    SH(R(T8) + 8u, T9, T8);
    SETR(T9, 14u);
    SH(R(T8) + 10u, T9, T8);
    SB(R(T8) + 12u, ZR, T8);
    SB(R(T8) + 13u, ZR, T8);
    SETR(T9, 128u);
    SB(R(T8) + 14u, T9, T8);
    PSX_RUN_ON(cpu, 0x800174F8);
    PSX_BH_BLOCK(cpu, 0x800174F8, 2);
    BLOCK_START(0x800174F8, 2);
    PSX_RUN_ON(cpu, 0x80017500);
    PSX_BH_BLOCK(cpu, 0x80017500, 26);
    BLOCK_START(0x80017500, 26);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kBox);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnBoxSort, 0x80017568);
    PSX_BH_BLOCK(cpu, 0x80017568, 33);
    BLOCK_START(0x80017568, 33);
    SETR(T8, kSprite);
    SETR(T9, 0x01000040u);
    SW(R(T8), T9, T8);
    SH(R(T8) + 16u, ZR, T8);
    SETR(T9, 511u);
    SH(R(T8) + 18u, T9, T8);
    SETR(T9, 21u);
    SH(R(T8) + 12u, T9, T8);
    SETR(T9, R(S2) - 173u);
    SH(R(T8) + 4u, T9, T8);
    SB(R(T8) + 14u, ZR, T8);
    SETR(T9, 96u);
    SH(R(T8) + 8u, T9, T8);
    SETR(T9, R(S1) ? 0u - 3u : 3u);
    SH(R(T8) + 6u, T9, T8);
    SETR(T9, R(S1) ? 109u : 93u);
    SH(R(T8) + 10u, T9, T8);
    SETR(T9, R(S1) ? 83u : 99u);
    SB(R(T8) + 15u, T9, T8);
    PSX_RUN_ON(cpu, 0x800175EC);
    PSX_BH_BLOCK(cpu, 0x800175EC, 8);
    BLOCK_START(0x800175EC, 8);
    PSX_RUN_ON(cpu, 0x8001760C);
    PSX_BH_BLOCK(cpu, 0x8001760C, 9);
    BLOCK_START(0x8001760C, 9);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kSprite);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnSpriteSort, 0x80017630);
    PSX_BH_BLOCK(cpu, 0x80017630, 20);
    BLOCK_START(0x80017630, 20);
    SETR(T8, kSprite);
    SETR(T9, 48u);
    SB(R(T8) + 15u, T9, T8);
    SETR(T9, 67u);
    SH(R(T8) + 10u, T9, T8);
    LH(R(T8) + 6u, V0, T8);
    SETR(V0, R(V0) - 67u);
    SH(R(T8) + 6u, V0, T8);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kSprite);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnSpriteSort, 0x80017680);
    PSX_BH_BLOCK(cpu, 0x80017680, 11);
    BLOCK_START(0x80017680, 11);
    LW(R(SP) + 44u, RA, SP);
    LW(R(SP) + 40u, S6, SP);
    LW(R(SP) + 36u, S5, SP);
    LW(R(SP) + 32u, S4, SP);
    LW(R(SP) + 28u, S3, SP);
    LW(R(SP) + 24u, S2, SP);
    LW(R(SP) + 20u, S1, SP);
    LW(R(SP) + 16u, S0, SP);
    RETURN_POP(48u);
    PSX_FN_END();
}

// Button-choice panel (step 3): the twelve offered buttons' icons (a held
// button in the second palette), the cursor box and two background pieces.
// s0 = cell, s1 = column x, s2 = the sprite record.
void func_800176AC(CPUState* cpu) {
    u32 pc_ = 0;
    PSX_FN_BEGIN(cpu, func_800176AC);
    PSX_BH_BLOCK(cpu, 0x800176AC, 11);
    BLOCK_START(0x800176AC, 11);
    R(SP) -= 40u;
    SW(R(SP) + 16u, S0, SP);
    SW(R(SP) + 20u, S1, SP);
    SW(R(SP) + 24u, S2, SP);
    SW(R(SP) + 28u, S3, SP);
    SW(R(SP) + 32u, RA, SP);
    LBU(kSlotCursor, V0, ZR);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
        SETR(S1, 33);
    PSX_BRANCH_END(cpu, 0x800176DC, 0x800176D8)
    PSX_BH_BLOCK(cpu, 0x800176D8, 1);
    BLOCK_START(0x800176D8, 1);
    SETR(S1, 0u - 63u);
    PSX_RUN_ON(cpu, 0x800176DC);
    PSX_BH_BLOCK(cpu, 0x800176DC, 18);
    BLOCK_START(0x800176DC, 18);
    SETR(S2, kSprite);
    SETR(T9, 0x00000040u);
    SW(R(S2), T9, S2);
    SETR(T9, 14u);
    SH(R(S2) + 8u, T9, S2);
    SETR(T9, 14u);
    SH(R(S2) + 10u, T9, S2);
    SETR(T9, 480u);
    SH(R(S2) + 18u, T9, S2);
    SETR(T9, 30u);
    SH(R(S2) + 12u, T9, S2);
    SETR(S0, 11);
    PSX_RUN_ON(cpu, 0x80017724);
    PSX_BH_BLOCK(cpu, 0x80017724, 20);
    BLOCK_START(0x80017724, 20);
    SETR(T9, R(S1) + 16u * (R(S0) & 1u));
    SH(R(S2) + 4u, T9, S2);
    SETR(T9, 16u * psx_srl(R(S0), 1) - 2u);
    SH(R(S2) + 6u, T9, S2);
    LHU(kButtonChoices + psx_sll(R(S0), 1), T0, S0);
    PSX_BRANCH_BEGIN((R(T0) & 0xF000u) == 0)
    PSX_BRANCH_END(cpu, 0x80017784, 0x80017774)
    PSX_BH_BLOCK(cpu, 0x80017774, 4);
    BLOCK_START(0x80017774, 4);
    SETR(T9, 112u);
    SB(R(S2) + 14u, T9, S2);
    SETR(T1, 0x1000u);
    PSX_GOTO(cpu, 0x80017790);
    PSX_BH_BLOCK(cpu, 0x80017784, 3);
    BLOCK_START(0x80017784, 3);
    SB(R(S2) + 14u, ZR, S2);
    SETR(T1, 1);
    PSX_RUN_ON(cpu, 0x80017790);
    PSX_BH_BLOCK(cpu, 0x80017790, 8);
    BLOCK_START(0x80017790, 8);
    SETR(T9, 140u);
    SB(R(S2) + 15u, T9, S2);
    SETR(T2, 0);
    PSX_RUN_ON(cpu, 0x800177B0);
    PSX_BH_BLOCK(cpu, 0x800177B0, 1);
    BLOCK_START(0x800177B0, 1);
    PSX_RUN_ON(cpu, 0x800177B4);
    PSX_BH_BLOCK(cpu, 0x800177B4, 4);
    BLOCK_START(0x800177B4, 4);
    PSX_BRANCH_BEGIN((R(T0) & psx_sll(R(T1), R(T2))) != 0)
    PSX_BRANCH_END(cpu, 0x800177C8, 0x800177C4)
    PSX_BH_BLOCK(cpu, 0x800177C4, 1);
    BLOCK_START(0x800177C4, 1);
    SETR(T2, R(T2) + 1u);
    PSX_GOTO(cpu, 0x800177B4);
    PSX_BH_BLOCK(cpu, 0x800177C8, 13);
    BLOCK_START(0x800177C8, 13);
    LBU(R(S2) + 14u, V0, S2);
    SETR(V0, R(V0) + 14u * R(T2));
    SB(R(S2) + 14u, V0, S2);
    SETR(T3, 7);
    PSX_RUN_ON(cpu, 0x800177FC);
    // A button that an action slot holds gets the second palette.
    PSX_BH_BLOCK(cpu, 0x800177FC, 11);
    BLOCK_START(0x800177FC, 11);
    LBU(kListActions + R(T3), V0, T3);
    LHU(kCustomKeyTable + psx_sll(R(V0), 1), V0, V0);
    PSX_BRANCH_BEGIN(R(V0) == R(T0))
    PSX_BRANCH_END(cpu, 0x8001783C, 0x80017828)
    PSX_BH_BLOCK(cpu, 0x80017828, 1);
    BLOCK_START(0x80017828, 1);
    SETR(T3, R(T3) - 1u);
    PSX_RUN_ON(cpu, 0x8001782C);
    PSX_BH_BLOCK(cpu, 0x8001782C, 2);
    BLOCK_START(0x8001782C, 2);
    PSX_BRANCH_BEGIN(psx_slt(R(T3), 0) == 0)
    PSX_BRANCH_END(cpu, 0x800177FC, 0x80017834)
    PSX_BH_BLOCK(cpu, 0x80017834, 2);
    BLOCK_START(0x80017834, 2);
    SETR(V0, 256);
    PSX_GOTO(cpu, 0x80017840);
    PSX_BH_BLOCK(cpu, 0x8001783C, 1);
    BLOCK_START(0x8001783C, 1);
    SETR(V0, 304);
    PSX_RUN_ON(cpu, 0x80017840);
    PSX_BH_BLOCK(cpu, 0x80017840, 14);
    BLOCK_START(0x80017840, 14);
    SH(R(S2) + 16u, V0, S2);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kSprite);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnSpriteSort, 0x80017878);
    PSX_BH_BLOCK(cpu, 0x80017878, 3);
    BLOCK_START(0x80017878, 3);
    SETR(S0, R(S0) - 1u);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 0) == 0)
    PSX_BRANCH_END(cpu, 0x80017724, 0x80017884)
    PSX_BH_BLOCK(cpu, 0x80017884, 38);
    BLOCK_START(0x80017884, 38);
    SETR(T8, kBox);
    SETR(T9, 0x50000000u);
    SW(R(T8), T9, T8);
    SETR(T9, 14u);
    SH(R(T8) + 8u, T9, T8);
    SETR(T9, 14u);
    SH(R(T8) + 10u, T9, T8);
    SB(R(T8) + 12u, ZR, T8);
    SB(R(T8) + 13u, ZR, T8);
    SETR(T9, 128u);
    SB(R(T8) + 14u, T9, T8);
    LBU(kChoiceCursor, V1, ZR);
    SETR(T9, R(S1) + 16u * (R(V1) & 1u));
    SH(R(T8) + 4u, T9, T8);
    SETR(T9, 16u * psx_srl(R(V1), 1) - 2u);
    SH(R(T8) + 6u, T9, T8);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kBox);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnBoxSort, 0x8001791C);
    PSX_BH_BLOCK(cpu, 0x8001791C, 38);
    BLOCK_START(0x8001791C, 38);
    SETR(T9, 0x01000040u);
    SW(R(S2), T9, S2);
    SH(R(S2) + 16u, ZR, S2);
    SETR(T9, 511u);
    SH(R(S2) + 18u, T9, S2);
    SETR(T9, 21u);
    SH(R(S2) + 12u, T9, S2);
    SETR(T9, R(S1) - 13u);
    SH(R(S2) + 4u, T9, S2);
    SETR(T9, 0u - 22u);
    SH(R(S2) + 6u, T9, S2);
    SETR(T9, 96u);
    SB(R(S2) + 14u, T9, S2);
    SB(R(S2) + 15u, ZR, S2);
    SETR(T9, 32u);
    SH(R(S2) + 8u, T9, S2);
    SETR(T9, 128u);
    SH(R(S2) + 10u, T9, S2);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kSprite);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnSpriteSort, 0x800179B4);
    PSX_BH_BLOCK(cpu, 0x800179B4, 19);
    BLOCK_START(0x800179B4, 19);
    SETR(T9, 128u);
    SB(R(S2) + 15u, T9, S2);
    SETR(T9, 24u);
    SH(R(S2) + 8u, T9, S2);
    LH(R(S2) + 4u, V0, S2);
    SETR(V0, R(V0) + 32u);
    SH(R(S2) + 4u, V0, S2);
    LBU(kBufferIndex, V0, ZR);
    SETR(A1, kOtHeaders + R(V0) * kOtHeaderSize);
    SETR(A0, kSprite);
    SETR(A2, 3u);
    PSX_CALL(cpu, fnRectSort, 0x80017A00);
    PSX_BH_BLOCK(cpu, 0x80017A00, 8);
    BLOCK_START(0x80017A00, 8);
    LW(R(SP) + 32u, RA, SP);
    LW(R(SP) + 28u, S3, SP);
    LW(R(SP) + 24u, S2, SP);
    LW(R(SP) + 20u, S1, SP);
    LW(R(SP) + 16u, S0, SP);
    RETURN_POP(40u);
    PSX_FN_END();
}
