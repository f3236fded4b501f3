// The key-configuration page of the options screen (fragment "keycfg"):
// its per-frame step, which presets the scratchpad sprite record, sets the
// page up on its first call, lets Start close the page, runs the page's
// logic and draws it.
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
