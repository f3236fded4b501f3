// The key-configuration page of the options screen (fragment "keycfg"):
// its per-frame step, which presets the scratchpad sprite record, sets the
// page up on its first call, lets Start close the page, runs the page's
// logic and draws it; and the logic: type selection, slot selection, and
// the action and button choices that edit the custom key table by swaps.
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
