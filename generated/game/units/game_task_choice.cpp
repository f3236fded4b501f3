// The game unit "game_task", fragment "choice": what a confirmed message
// choice does. The reading pointer stands on the choice code 0x08; its
// stride byte s and the cursor bit c select the record at p + 2 + s * c
// (kind, argument). Kind 9 starts the message the argument names with the
// closed message's control mask, kind 10 calls entry `argument` of the
// routine table; any other kind does nothing. The reading pointer is left
// on the chosen record's argument. Kinds and indices are not checked.
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kReadPointer = 0x800CF860u, kMessageFlags = 0x800C8665u, kMessageMask = 0x800CF858u;
constexpr u32 kChoiceRoutines = 0x8008F6ACu;
constexpr u32 kKindMessage = 9u, kKindRoutine = 10u;

}  // namespace

void func_80035F24(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80035F24);

    PSX_BH_BLOCK(cpu, 0x80035F24, 26);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80035F28, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kReadPointer);
    psx_bh_lw(cpu, kReadPointer, V1, AT);
    R(AT) = hi16(kMessageFlags);
    psx_bh_lbu(cpu, kMessageFlags, V0, AT);
    R(V0) = R(V0) & 1u;
    psx_bh_lbu(cpu, R(V1) + 1u, A0, V1);
    R(V0) = R(V0) * R(A0);  // stride x cursor, the low word of the product
    PSX_CYC_ESTIMATE(6);
    R(V1) = R(V1) + R(V0);
    R(V1) = R(V1) + 2u;
    R(V0) = R(V1) + 1u;
    R(AT) = hi16(kReadPointer);
    psx_bh_sw(cpu, 0x80035F60, kReadPointer, V0, AT);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    psx_bh_lbu(cpu, R(V1) + 1u, A0, V1);
    PSX_CYC_ESTIMATE(6);
    if (R(V0) == kKindMessage) PSX_GOTO(cpu, 0x80035F8C);
    if (R(V0) == kKindRoutine) PSX_GOTO(cpu, 0x80035FA0);
    PSX_GOTO(cpu, 0x80035FD8);

    // Kind 9: the follow-up message.
    PSX_BH_BLOCK(cpu, 0x80035F8C, 5);
    R(AT) = hi16(kMessageMask);
    psx_bh_lhu(cpu, kMessageMask, A1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMessageStart, 0x80035FD8);

    // Kind 10: a routine of the table.
    PSX_BH_BLOCK(cpu, 0x80035FA0, 8);
    R(V0) = R(A0) << 2;
    R(AT) = hi16(kChoiceRoutines);
    R(AT) = R(AT) + R(V0);
    psx_bh_lw(cpu, kChoiceRoutines + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x80035FD8);

    PSX_BH_BLOCK(cpu, 0x80035FD8, 5);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
