// The game unit "game_task", fragment "msgkind": three trigger kinds of the
// room trigger list, each called by a trigger probe with a0 = the trigger
// record that was hit: the message kind, the selected-item check and the
// screen request.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

// Message kind: the message start with parameter 1 (message id) and
// parameter 2 (GameControlBits mask); returns 0. The message start itself
// does nothing while a message is shown.
void func_8003809C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003809C);

    PSX_BH_BLOCK(cpu, 0x8003809C, 7);
    R(SP) = R(SP) - 24u;                                    // addiu sp, sp, -24
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, A1, A0);           // lhu a1, 4(a0)
    psx_bh_sw(cpu, 0x800380A4, R(SP) + 16u, RA, SP);        // sw ra, 16(sp)
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, A0, A0);           // lhu a0, 2(a0)
    PSX_CYC_ESTIMATE(3);                                    // nop, jal, nop
    PSX_CALL(cpu, kFnMessageStart, 0x800380B8);

    PSX_BH_BLOCK(cpu, 0x800380B8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);                    // lw ra, 16(sp)
    R(V0) = 0;                                              // move v0, zero
    PSX_CYC_ESTIMATE(2);                                    // move, jr
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;                                // addiu sp, sp, 24
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Selected-item check: unless the selected ItemList entry holds the item id
// at box + 8, the record becomes CurrentTriggerPointer and message 193
// starts with the full mask. Returns 0.
void func_800380C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800380C8);

    PSX_BH_BLOCK(cpu, 0x800380C8, 6);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800380CC, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kItemSelection);
    psx_bh_lbu(cpu, kItemSelection, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80038104, 0x800380E0)

    // The selected entry's item id against the trigger's.
    PSX_BH_BLOCK(cpu, 0x800380E0, 9);
    R(AT) = hi16(kItemListEntries);
    psx_bh_lw(cpu, kItemListEntries, V0, AT);
    R(V1) = R(V1) << 1;
    R(V0) = R(V0) + R(V1);
    psx_bh_lbu(cpu, R(V0) - 2u, V0, V0);
    psx_bh_lw(cpu, R(A0) + kTrigBox, A1, A0);
    psx_bh_lbu(cpu, R(A1) + 8u, A1, A1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == R(A1))
    PSX_BRANCH_END(cpu, 0x80038118, 0x80038104)

    PSX_BH_BLOCK(cpu, 0x80038104, 5);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038108, kCurrentTriggerPointer, A0, AT);
    R(A0) = kMessageWrongItem;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMessageStart, 0x80038118);

    PSX_BH_BLOCK(cpu, 0x80038118, 5);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Screen request: the record becomes CurrentTriggerPointer; parameter 1
// non-zero returns 1, else bit 0x800 of GameFlagWords word 0 is set and the
// result is 0.
void func_8003812C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003812C);

    PSX_BH_BLOCK(cpu, 0x8003812C, 6);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038130, kCurrentTriggerPointer, A0, AT);
    psx_bh_lhu(cpu, R(A0) + kTrigParam1, V0, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8003814C, 0x80038144)

    PSX_BH_BLOCK(cpu, 0x80038144, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8003814C, 5);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) | kScreenRequestBit;
    psx_bh_sw(cpu, 0x80038158, kGameFlagWords, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
