// The game unit "game_pctl", fragment "select": the player's action
// selection (in priority order: the newly pressed action button engages a
// room object, fires a trigger or starts action 17/11; an engaged object
// takes the direction buttons; a request starts action 16; the place bit
// starts action 17/11; the weapon button draws a weapon; the direction
// buttons choose a movement state through the game's table) and the
// direction-button state selection while an object is engaged.
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {

constexpr u32 kFnEngage = 0x80039DD0u;
constexpr u32 kFnTriggerAction = 0x80038FB4u;
constexpr u32 kFnEngagedDirections = 0x8003C4E0u;
constexpr u32 kFrameBytes = 24u;

}  // namespace

// Start action n of state group 1: +133 = 1, +134/+135 = n/0 as one
// halfword, ControlFlags bit 0x0040 cleared.
#define PCTL_START_ACTION(pc, n)                   \
    SBPI(pc, kGroup, 1u, V0);                      \
    SHPI(pc + 8u, kAction, (n), V0);               \
    LHUA(kControlFlags, V0);                       \
    R(V0) = R(V0) & 0xFFBFu;                       \
    SHA(pc + 0x18u, kControlFlags, V0)

void func_8003BADC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003BADC);

    // The action button held (held & 0xC0 is 0x80 or 0xC0) and pressed.
    PSX_BH_BLOCK(cpu, 0x8003BADC, 6);
    FRAME_PUSH(0x8003BAE0, kFrameBytes);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0xC0u;
    R(V1) = 0x80;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003BB08, 0x8003BAF4)

    PSX_BH_BLOCK(cpu, 0x8003BAF4, 2);
    R(V1) = 0xC0;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003BBB8, 0x8003BB08)

    PSX_BH_BLOCK(cpu, 0x8003BB08, 4);
    LHUA(kMappedPressed, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BBB8, 0x8003BB18)

    PSX_BH_BLOCK(cpu, 0x8003BB18, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEngage, 0x8003BB20);

    PSX_BH_BLOCK(cpu, 0x8003BB20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BB5C, 0x8003BB28)

    // Engaged: action 10, the engaged bit set again.
    PSX_BH_BLOCK(cpu, 0x8003BB28, 13);
    SBPI(0x8003BB28, kHit, 0x80u, V0);
    PCTL_START_ACTION(0x8003BB30, 10u);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) | 0x80u;
    SWA(0x8003BB54, kGameFlags0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BB5C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTriggerAction, 0x8003BB64);

    PSX_BH_BLOCK(cpu, 0x8003BB64, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BB98, 0x8003BB6C)

    // A trigger fired: action 12, the trigger action's mark.
    PSX_BH_BLOCK(cpu, 0x8003BB6C, 11);
    PCTL_START_ACTION(0x8003BB6C, 12u);
    LBUP(kStatus, V0);
    R(V0) = R(V0) | 0x80u;
    SBP(0x8003BB90, kStatus, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BB98, 4);
    LBUP(kFlags3, V0);
    R(V0) = R(V0) & 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BC40, 0x8003BBB8)

    // No press that applied: the engaged object, the request, the place.
    PSX_BH_BLOCK(cpu, 0x8003BBB8, 4);
    LWA(kGameFlags0, T0);
    R(V0) = R(T0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BBD8, 0x8003BBC8)

    PSX_BH_BLOCK(cpu, 0x8003BBC8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEngagedDirections, 0x8003BBD0);

    PSX_BH_BLOCK(cpu, 0x8003BBD0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BBD8, 3);
    R(V0) = R(T0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BC10, 0x8003BBE4)

    PSX_BH_BLOCK(cpu, 0x8003BBE4, 9);
    PCTL_START_ACTION(0x8003BBE4, 16u);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BC10, 4);
    LBUP(kFlags3, V0);
    R(V0) = R(V0) & 0x20u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BC90, 0x8003BC40)

    // Action 17, or 11 at a marked crossing place.
    PSX_BH_BLOCK(cpu, 0x8003BC40, 13);
    SBPI(0x8003BC40, kHit, 0x80u, V0);
    PCTL_START_ACTION(0x8003BC48, 17u);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x10u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BC78)

    PSX_BH_BLOCK(cpu, 0x8003BC78, 3);
    SHPI(0x8003BC7C, kAction, 11u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003BE84);

    // The weapon button with a weapon (items 1 to 10): group 3 (4 for
    // item 1), state 18.
    PSX_BH_BLOCK(cpu, 0x8003BC90, 4);
    LHUA(kMappedHeld, V0);
    R(V0) = R(V0) & 0x100u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BD00, 0x8003BCA0)

    PSX_BH_BLOCK(cpu, 0x8003BCA0, 5);
    LBUP(kItem, V1);
    R(V0) = R(V1) - 1u;
    R(V0) = R(V0) < 10u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003BD00, 0x8003BCB4)

    PSX_BH_BLOCK(cpu, 0x8003BCB4, 10);
    R(V0) = R(V1) == 1u ? 4u : 3u;
    SBP(0x8003BCC8, kGroup, V0);
    SHPI(0x8003BCD0, kAction, 18u, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0x8003BE84);

    // The direction buttons through the game's table.
    PSX_BH_BLOCK(cpu, 0x8003BD00, 6);
    LHUA(kMappedHeld, V0);
    R(V0) = (R(V0) & 0xFu) - 1u;
    R(V1) = R(V0) < 12u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BD14)

    PSX_BH_BLOCK(cpu, 0x8003BD14, 5);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kDirectionJumpTable) + R(V0);
    psx_bh_lw(cpu, kDirectionJumpTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003BE84, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// The direction entries: a forward or backward entry writes its state, then
// the sub-state 0 when its direction bit was clear in the previous update;
// a turning entry writes the sub-state 0 unless the state was already its
// own, then the state.
void psx_alias_body_8003BADC(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003BADC, entry);

    PSX_BH_BLOCK(cpu, 0x8003BD90, 7);
    SBPI(0x8003BD94, kAction, (1u), V0);
    LHUA(kPadPrevMapped, V0);
    R(V0) = R(V0) & (1u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BDA4)
    PSX_BH_BLOCK(cpu, 0x8003BDA4, 2);
    SBP(0x8003BDA4, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003BE84);
    PSX_BH_BLOCK(cpu, 0x8003BDAC, 7);
    SBPI(0x8003BDB0, kAction, (2u), V0);
    LHUA(kPadPrevMapped, V0);
    R(V0) = R(V0) & (1u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BDC0)
    PSX_BH_BLOCK(cpu, 0x8003BDC0, 2);
    SBP(0x8003BDC0, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003BE84);
    PSX_BH_BLOCK(cpu, 0x8003BDC8, 7);
    SBPI(0x8003BDCC, kAction, (3u), V0);
    LHUA(kPadPrevMapped, V0);
    R(V0) = R(V0) & (1u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BDDC)
    PSX_BH_BLOCK(cpu, 0x8003BDDC, 2);
    SBP(0x8003BDDC, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8003BE84);
    PSX_BH_BLOCK(cpu, 0x8003BDE4, 4);
    LBUP(kAction, V0);
    R(V1) = (4u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003BDF8, 0x8003BDF0)
    PSX_BH_BLOCK(cpu, 0x8003BDF0, 2);
    SBP(0x8003BDF0, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003BDF8);
    PSX_BH_BLOCK(cpu, 0x8003BDF8, 3);
    SBP(0x8003BDF8, kAction, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE84);
    PSX_BH_BLOCK(cpu, 0x8003BE10, 4);
    LBUP(kAction, V0);
    R(V1) = (5u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003BE24, 0x8003BE1C)
    PSX_BH_BLOCK(cpu, 0x8003BE1C, 2);
    SBP(0x8003BE1C, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003BE24);
    PSX_BH_BLOCK(cpu, 0x8003BE24, 3);
    SBP(0x8003BE24, kAction, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BE3C, 4);
    SBPI(0x8003BE40, kAction, 6u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE6C);
    PSX_BH_BLOCK(cpu, 0x8003BE4C, 4);
    SBPI(0x8003BE50, kAction, 7u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BE6C);
    PSX_BH_BLOCK(cpu, 0x8003BE5C, 4);
    SBPI(0x8003BE60, kAction, 8u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003BE6C);

    PSX_BH_BLOCK(cpu, 0x8003BE6C, 4);
    LHUA(kPadPrevMapped, V0);
    R(V0) = R(V0) & 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BE84, 0x8003BE7C)

    PSX_BH_BLOCK(cpu, 0x8003BE7C, 2);
    SBP(0x8003BE7C, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003BE84);

    PSX_BH_BLOCK(cpu, 0x8003BE84, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_ALIAS_END();
}

void func_8003C4E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003C4E0);

    PSX_BH_BLOCK(cpu, 0x8003C4E0, 6);
    LHUA(kMappedHeld, V0);
    R(V0) = (R(V0) & 0xFu) - 1u;
    R(V1) = R(V0) < 12u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003C510, 0x8003C4F8)

    PSX_BH_BLOCK(cpu, 0x8003C4F8, 6);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kEngagedDirTable) + R(V0);
    psx_bh_lw(cpu, kEngagedDirTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003C510, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The turning states 4 and 5: the sub-state 0 on a change of state only.
void psx_alias_body_8003C4E0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003C4E0, entry);

    PSX_BH_BLOCK(cpu, 0x8003C518, 4);
    LBUP(kAction, V0);
    R(V1) = (4u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C530, 0x8003C528)
    PSX_BH_BLOCK(cpu, 0x8003C528, 2);
    SBP(0x8003C528, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003C530);
    PSX_BH_BLOCK(cpu, 0x8003C530, 3);
    SBP(0x8003C530, kAction, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);
    PSX_BH_BLOCK(cpu, 0x8003C53C, 4);
    LBUP(kAction, V0);
    R(V1) = (5u);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8003C554, 0x8003C54C)
    PSX_BH_BLOCK(cpu, 0x8003C54C, 2);
    SBP(0x8003C54C, kSub, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003C554);
    PSX_BH_BLOCK(cpu, 0x8003C554, 3);
    SBP(0x8003C554, kAction, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_BH_BLOCK(cpu, 0x8003C560, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
