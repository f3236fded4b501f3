// The game unit "game_pctl", fragment "dispatch": the player's
// dispatchers. The action dispatcher jumps through the game's state table
// to one of 17 entries, each turning the facing by its step (kept to 12
// bits) and calling its state routine; the two turning run entries also
// rotate the speed into the step displacement. The action-table
// dispatchers call one routine of the game's table by the action state;
// the weapon and reaction dispatchers jump through their tables to case
// entries that call the handlers of other subsystems.
#include "game_pctl_frame.h"
#include "game_pctl_rows.h"

using namespace gpctl;

namespace {

constexpr u32 kFnStand = 0x8003BE94u, kFnWalk = 0x8003C03Cu, kFnTurn = 0x8003C388u;
constexpr u32 kFnBack = 0x8003C6DCu, kFnEmpty = 0x8003C568u, kFnCross = 0x8003CF5Cu;
constexpr u32 kFnTrigger = 0x8003C570u, kFnRun = 0x8003CA48u;
constexpr u32 kFnPush = 0x8003E57Cu, kFnSpecial = 0x8003E79Cu;
constexpr u32 kFnRotMatrix = 0x8006D234u, kFnRotVector = 0x8006CB54u;
constexpr u32 kFnPartCorrect = 0x80041FCCu, kFnWeaponFlags = 0x800426A4u;
constexpr u32 kDirectionWord = 0x1F80001Cu;
constexpr u32 kFrameBytes = 24u;

}  // namespace

// The facing turned by a signed step, kept to 12 bits.
#define PCTL_TURN(pc, step)              \
    LHUP(kFacing, V0);                   \
    R(V0) = (R(V0) + (step)) & 0xFFFu;  \
    SHP(pc, kFacing, V0)

void func_8003B614(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B614);

    PSX_BH_BLOCK(cpu, 0x8003B614, 6);
    FRAME_PUSH(0x8003B618, kFrameBytes);
    LBUP(kAction, V0);
    R(V1) = R(V0) < 18u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003B808, 0x8003B62C)

    PSX_BH_BLOCK(cpu, 0x8003B62C, 7);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kActionJumpTable) + R(V0);
    psx_bh_lw(cpu, kActionJumpTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x8003B808)
    PSX_JUMP_TABLE_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003B808, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// The 17 entries: each turns the facing by its step, if any, and calls its
// state routine, whose return goes to the end. The two turning run entries
// first clear the input vector's y and z, turn the facing, store the speed
// as its x, build the rotation matrix of the angle triple and rotate the
// vector into the step displacement, returning to the plain run entry.
void psx_alias_body_8003B614(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003B614, entry);

    PSX_BH_BLOCK(cpu, 0x8003B648, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStand, 0x8003B650);
    PSX_BH_BLOCK(cpu, 0x8003B650, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B658, 6);
    PCTL_TURN(0x8003B660, 40u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnWalk, 0x8003B664);
    PSX_BH_BLOCK(cpu, 0x8003B664, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B668, 6);
    PCTL_TURN(0x8003B670, 0u - 40u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnWalk, 0x8003B67C);
    PSX_BH_BLOCK(cpu, 0x8003B67C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B684, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWalk, 0x8003B68C);
    PSX_BH_BLOCK(cpu, 0x8003B68C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B694, 6);
    PCTL_TURN(0x8003B69C, 96u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurn, 0x8003B6A0);
    PSX_BH_BLOCK(cpu, 0x8003B6A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B6A4, 6);
    PCTL_TURN(0x8003B6AC, 0u - 96u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnTurn, 0x8003B6B8);
    PSX_BH_BLOCK(cpu, 0x8003B6B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B6D0, 6);
    PCTL_TURN(0x8003B6D8, 40u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBack, 0x8003B6DC);
    PSX_BH_BLOCK(cpu, 0x8003B6DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B6E0, 6);
    PCTL_TURN(0x8003B6E8, 0u - 40u);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnBack, 0x8003B6F4);
    PSX_BH_BLOCK(cpu, 0x8003B6F4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B6FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBack, 0x8003B704);
    PSX_BH_BLOCK(cpu, 0x8003B704, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B70C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEmpty, 0x8003B714);
    PSX_BH_BLOCK(cpu, 0x8003B714, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B71C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCross, 0x8003B724);
    PSX_BH_BLOCK(cpu, 0x8003B724, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B72C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTrigger, 0x8003B734);
    PSX_BH_BLOCK(cpu, 0x8003B734, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B73C, 13);
    SHA(0x8003B73C, kSpVector + 4u, ZR);
    SHA(0x8003B740, kSpVector + 2u, ZR);
    LHP(kSpeed, V1);
    PCTL_TURN(0x8003B754, 48u);
    SHA(0x8003B758, kSpVector, V1);
    R(A0) = P(kAngleX);
    R(A1) = kSpMatrix;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRotMatrix, 0x8003B760);
    PSX_BH_BLOCK(cpu, 0x8003B760, 6);
    R(A0) = kSpMatrix;
    R(A1) = kSpVector;
    R(A2) = P(kStepX);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotVector, 0x8003B7E0);
    PSX_BH_BLOCK(cpu, 0x8003B774, 13);
    SHA(0x8003B774, kSpVector + 4u, ZR);
    SHA(0x8003B778, kSpVector + 2u, ZR);
    LHP(kSpeed, V1);
    PCTL_TURN(0x8003B78C, 0u - 48u);
    SHA(0x8003B790, kSpVector, V1);
    R(A0) = P(kAngleX);
    R(A1) = kSpMatrix;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRotMatrix, 0x8003B798);
    PSX_BH_BLOCK(cpu, 0x8003B798, 6);
    R(A0) = kSpMatrix;
    R(A1) = kSpVector;
    R(A2) = P(kStepX);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotVector, 0x8003B7E0);
    PSX_BH_BLOCK(cpu, 0x8003B7E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRun, 0x8003B7E8);
    PSX_BH_BLOCK(cpu, 0x8003B7E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);
    PSX_BH_BLOCK(cpu, 0x8003B7F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPush, 0x8003B7F8);
    PSX_BH_BLOCK(cpu, 0x8003B7F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B808);

    // The last entry's call returns straight to the end.
    PSX_BH_BLOCK(cpu, 0x8003B800, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSpecial, 0x8003B808);

    PSX_BH_BLOCK(cpu, 0x8003B808, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_ALIAS_END();
}

// The two action-table dispatchers: the routine of the game's table for the
// action state, with the argument registers as found.
void func_8003B818(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B818);
    PSX_BH_BLOCK(cpu, 0x8003B818, 11);
    FRAME_PUSH(0x8003B81C, kFrameBytes);
    LBUP(kAction, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kActionTable) + R(V0);
    psx_bh_lw(cpu, kActionTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, V0, 0x8003B844);
    PSX_BH_BLOCK(cpu, 0x8003B844, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(kFrameBytes);
    PSX_FN_END();
}
void func_8003B964(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B964);
    PSX_BH_BLOCK(cpu, 0x8003B964, 11);
    FRAME_PUSH(0x8003B968, kFrameBytes);
    LBUP(kAction, V0);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kActionTable) + R(V0);
    psx_bh_lw(cpu, kActionTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, V0, 0x8003B990);
    PSX_BH_BLOCK(cpu, 0x8003B990, 4);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(2);
    RETURN_POP(kFrameBytes);
    PSX_FN_END();
}

void func_8003B854(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B854);

    PSX_BH_BLOCK(cpu, 0x8003B854, 7);
    FRAME_PUSH(0x8003B858, kFrameBytes);
    LBUP(kAction, V0);
    R(V0) = R(V0) - 18u;
    R(V1) = R(V0) < 9u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003B938, 0x8003B870)

    PSX_BH_BLOCK(cpu, 0x8003B870, 7);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kWeaponJumpTable) + R(V0);
    psx_bh_lw(cpu, kWeaponJumpTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    // The common tail: part 0's correction, the flag step of item 6.
    PSX_BH_BLOCK(cpu, 0x8003B938, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPartCorrect, 0x8003B944);

    PSX_BH_BLOCK(cpu, 0x8003B944, 5);
    LBUP(kItem, V0);
    R(V1) = 6;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8003B958, 0x8003B950)

    PSX_BH_BLOCK(cpu, 0x8003B950, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnWeaponFlags, 0x8003B958);

    PSX_BH_BLOCK(cpu, 0x8003B958, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// The weapon cases: their handler calls (the two animation cases with the
// direction word set first), then the common tail.
void psx_alias_body_8003B854(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003B854, entry);

    PSX_BH_BLOCK(cpu, 0x8003B88C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003EFB4u, 0x8003B894);
    PSX_BH_BLOCK(cpu, 0x8003B894, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);

    PSX_BH_BLOCK(cpu, 0x8003B89C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003F374u, 0x8003B8A4);
    PSX_BH_BLOCK(cpu, 0x8003B8A4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003F5B4u, 0x8003B8AC);
    PSX_BH_BLOCK(cpu, 0x8003B8AC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);

    PSX_BH_BLOCK(cpu, 0x8003B8B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003F970u, 0x8003B8BC);
    PSX_BH_BLOCK(cpu, 0x8003B8BC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B8C4, 5);
    R(V0) = (0u);
    SWA(0x8003B8CC, kDirectionWord, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, 0x8004080Cu, 0x8003B8D4);
    PSX_BH_BLOCK(cpu, 0x8003B8D4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B8DC, 5);
    R(V0) = (1u);
    SWA(0x8003B8E4, kDirectionWord, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, 0x8004080Cu, 0x8003B8F0);
    PSX_BH_BLOCK(cpu, 0x8003B8F0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B8F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x80040900u, 0x8003B900);
    PSX_BH_BLOCK(cpu, 0x8003B900, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B908, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x80040A00u, 0x8003B910);
    PSX_BH_BLOCK(cpu, 0x8003B910, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B918, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x800410A8u, 0x8003B920);
    PSX_BH_BLOCK(cpu, 0x8003B920, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);
    PSX_BH_BLOCK(cpu, 0x8003B928, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x80040E2Cu, 0x8003B930);
    PSX_BH_BLOCK(cpu, 0x8003B930, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003B938);

    PSX_BH_BLOCK(cpu, 0x8003B938, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPartCorrect, 0x8003B944);

    PSX_ALIAS_END();
}

void func_8003B9A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003B9A0);

    PSX_BH_BLOCK(cpu, 0x8003B9A0, 5);
    FRAME_PUSH(0x8003B9A4, kFrameBytes);
    LBUP(kSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BA0C, 0x8003B9B4)

    // First frame: bit 0x0040 back when a request or a trigger action was
    // pending, the trigger action's mark dropped.
    PSX_BH_BLOCK(cpu, 0x8003B9B4, 5);
    LWA(kGameFlags0, V0);
    R(V0) = R(V0) & 0x40u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003B9DC, 0x8003B9C8)

    PSX_BH_BLOCK(cpu, 0x8003B9C8, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003B9F0, 0x8003B9DC)

    PSX_BH_BLOCK(cpu, 0x8003B9DC, 5);
    LHUA(kControlFlags, V0);
    R(V0) = R(V0) | 0x40u;
    SHA(0x8003B9E8, kControlFlags, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003B9F0);

    PSX_BH_BLOCK(cpu, 0x8003B9F0, 5);
    LBUP(kStatus, V0);
    R(V0) = R(V0) & 0x7Fu;
    SBP(0x8003B9FC, kStatus, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8003BA0C);

    PSX_BH_BLOCK(cpu, 0x8003BA0C, 5);
    LBUP(kAction, V0);
    R(V0) = R(V0) - 100u;
    R(V1) = R(V0) < 5u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8003BA34, 0x8003BA20)

    PSX_BH_BLOCK(cpu, 0x8003BA20, 5);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kReactionJumpTable) + R(V0);
    psx_bh_lw(cpu, kReactionJumpTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003BA34, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_FN_END();
}

// The reaction cases; the two knock-back cases set speed 30 from frame 4
// on and move along the facing turned by 2048 or 0.
void psx_alias_body_8003B9A0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8003B9A0, entry);

    PSX_BH_BLOCK(cpu, 0x8003BA44, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003E32Cu, 0x8003BA4C);
    PSX_BH_BLOCK(cpu, 0x8003BA4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BA34);

    PSX_BH_BLOCK(cpu, 0x8003BA54, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003E3E8u, 0x8003BA5C);
    PSX_BH_BLOCK(cpu, 0x8003BA5C, 5);
    LBUP(kFrameNo, V0);
    R(V0) = R(V0) < 4u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BA78, 0x8003BA70)
    PSX_BH_BLOCK(cpu, 0x8003BA70, 2);
    SHPI(0x8003BA74, kSpeed, 30u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003BA78);
    PSX_BH_BLOCK(cpu, 0x8003BA78, 3);
    R(A0) = (2048u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMoveForward, 0x8003BA84);
    PSX_BH_BLOCK(cpu, 0x8003BA84, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BA34);
    PSX_BH_BLOCK(cpu, 0x8003BA8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003E3E8u, 0x8003BA94);
    PSX_BH_BLOCK(cpu, 0x8003BA94, 5);
    LBUP(kFrameNo, V0);
    R(V0) = R(V0) < 4u ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8003BAB0, 0x8003BAA8)
    PSX_BH_BLOCK(cpu, 0x8003BAA8, 2);
    SHPI(0x8003BAAC, kSpeed, 30u, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8003BAB0);
    PSX_BH_BLOCK(cpu, 0x8003BAB0, 3);
    R(A0) = (0u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMoveForward, 0x8003BABC);
    PSX_BH_BLOCK(cpu, 0x8003BABC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BA34);

    PSX_BH_BLOCK(cpu, 0x8003BAC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8003E4B4u, 0x8003BACC);
    PSX_BH_BLOCK(cpu, 0x8003BACC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003BA34);

    PSX_BH_BLOCK(cpu, 0x8003BA34, 3);
    FRAME_POP(kFrameBytes);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kFrameBytes);

    PSX_ALIAS_END();
}
