// The game's paged-menu unit "game_page", fragment "read": the game's
// blocking file read, which restarts the read until the file has arrived
// and passed its check byte, waiting each pass by a task sleep or (with
// bit 0x100000 of the second GameFlagWords word) by a vertical blank; the
// same read with that bit set for its duration; and the task-1 entry that
// shows the start-of-run message.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kFrameStep = 0x800C301Cu;
constexpr u32 kWaitByVBlank = 0x00100000u, kReplay = 0x10000000u, kContinued = 0x10000000u;
constexpr u32 kRestartCount = 901u;
constexpr u32 kFnReadStart = 0x80014D24u, kFnReadPoll = 0x8007AF2Cu, kFnReadCheck = 0x80015164u;
constexpr u32 kFnVSync = 0x8007C0D4u, kFnSleep = 0x800368A0u, kFnRead = 0x8002ADB8u;
constexpr u32 kFnMessage = 0x80035428u, kFnTaskEnd = 0x800368D4u;
}  // namespace

// Blocking read of file a0 to a1; returns 1 once the file has passed its
// check. A read error, a failed check or 901 counted waits restart it.
void func_8002ADB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002ADB8);

    PSX_BH_BLOCK(cpu, 0x8002ADB8, 6);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x8002ADBC, R(SP) + 20u, S1, SP);
    R(S1) = R(A0);
    psx_bh_sw(cpu, 0x8002ADC4, R(SP) + 24u, S2, SP);
    R(S2) = R(A1);
    psx_bh_sw(cpu, 0x8002ADCC, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x8002ADC8, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002ADD0);

    // (Re)start the read.
    PSX_BH_BLOCK(cpu, 0x8002ADD0, 4);
    R(A0) = R(S1);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReadStart, 0x8002ADE0);

    PSX_BH_BLOCK(cpu, 0x8002ADE0, 1);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002ADE4);

    // Poll without waiting: sectors still to read, or -1.
    PSX_BH_BLOCK(cpu, 0x8002ADE4, 3);
    R(A0) = 1;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnReadPoll, 0x8002ADF0);

    PSX_BH_BLOCK(cpu, 0x8002ADF0, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kFrameStep, V1, AT);
    R(S0) = R(S0) + (R(V1) != 0 ? 2u : 1u);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002AE10, 0x8002AE28)

    PSX_BH_BLOCK(cpu, 0x8002AE10, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReadCheck, 0x8002AE20);

    PSX_BH_BLOCK(cpu, 0x8002AE20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002AE78, 0x8002ADD0)

    PSX_BH_BLOCK(cpu, 0x8002AE28, 3);
    R(V1) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8002ADD0, 0x8002AE34)

    PSX_BH_BLOCK(cpu, 0x8002AE34, 4);
    R(V0) = psx_slt(R(S0), kRestartCount);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002ADD0, 0x8002AE44)

    // One frame's wait, by vertical blank or by task sleep.
    PSX_BH_BLOCK(cpu, 0x8002AE44, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) & kWaitByVBlank;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002AE64, 0x8002AE54)

    PSX_BH_BLOCK(cpu, 0x8002AE54, 3);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnVSync, 0x8002AE60);

    PSX_BH_BLOCK(cpu, 0x8002AE60, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8002ADE4);

    PSX_BH_BLOCK(cpu, 0x8002AE64, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x8002AE70);

    PSX_BH_BLOCK(cpu, 0x8002AE70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002ADE4);

    PSX_BH_BLOCK(cpu, 0x8002AE78, 7);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The blocking read waiting by vertical blank: bit 0x100000 set around
// it, cleared on return (v0 = the stored word).
void func_8002AE94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002AE94);

    PSX_BH_BLOCK(cpu, 0x8002AE94, 10);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002AE98, R(SP) + 16u, S0, SP);
    R(S0) = kFlags1;
    psx_bh_sw(cpu, 0x8002AEA4, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) | kWaitByVBlank;
    psx_bh_sw(cpu, 0x8002AEB8, R(S0), V0, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRead, 0x8002AEBC);

    PSX_BH_BLOCK(cpu, 0x8002AEBC, 10);
    psx_bh_lw(cpu, R(S0), V0, S0);
    R(V0) = R(V0) & 0xFFEFFFFFu;
    psx_bh_sw(cpu, 0x8002AECC, R(S0), V0, S0);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Task 1's start-of-run message: 93 in input replay, else 92 for a
// continued game, else 91; then the task ends.
void func_8002AEE4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002AEE4);

    PSX_BH_BLOCK(cpu, 0x8002AEE4, 18);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002AEE8, R(SP) + 16u, RA, SP);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    if (R(V0) & kReplay) {
        R(A0) = 93;
    } else {
        psx_bh_lw(cpu, kFlags0, V0, AT);
        R(A0) = (R(V0) & kContinued) ? 92u : 91u;
    }
    R(A1) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, kFnMessage, 0x8002AF2C);

    PSX_BH_BLOCK(cpu, 0x8002AF2C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnTaskEnd, 0x8002AF34);

    PSX_BH_BLOCK(cpu, 0x8002AF34, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
