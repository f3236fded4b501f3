// The game unit "game_task", fragment "tasks": the cooperative tasks. Up to
// three tasks run the game flow, sub-screens and the room's program file,
// each on a kernel thread of its own; the main loop calls the scheduler
// once per frame on thread 0, which switches into every due task in record
// order. A task gives the processor back only by sleeping, ending or
// restarting (each switches to thread 0). Nothing is checked: task indices
// are trusted, and the open- and close-thread results are used as they
// come (a failed open stores -1 as the handle and the scheduler switches
// to it, as the game does).
#include "game_task_frame.h"
#include "game_task_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {
// The record of task index i (low bits of the guest's shift).
inline u32 task_record(u32 i) { return kTaskRecord0 + (i << 7); }
}  // namespace

// Set-up of the three records: state 0, control block i+1 with status
// 0x404, the game's gp at +68, the stack tops, the high-RAM table copy and
// the saved gp. s0 = record, s1 = index.
void func_8003639C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003639C);

    PSX_BH_BLOCK(cpu, 0x8003639C, 6);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x800363A0, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x800363A4, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x800363A8, R(SP) + 16u, S0, SP);
    R(S0) = kTaskRecord0;
    R(S1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800363B4);

    // One record: state 0, control block address and its status word.
    PSX_BH_BLOCK(cpu, 0x800363B4, 13);
    psx_bh_sh(cpu, 0x800363B4, R(S0) + kTaskState, ZR, S0);
    psx_bh_lw(cpu, kThreadTableWord, V0, ZR);
    R(V1) = (R(S1) + 1u) * kThreadBlockBytes;
    R(V0) = R(V0) + R(V1);
    psx_bh_sw(cpu, 0x800363D0, R(S0) + kTaskBlock, V0, S0);
    R(V1) = kTaskThreadSr;
    psx_bh_sw(cpu, 0x800363D8, R(V0) + kThreadBlockSr, V1, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnGetGp, 0x800363E8);

    PSX_BH_BLOCK(cpu, 0x800363E8, 6);
    psx_bh_sw(cpu, 0x800363E8, R(S0) + kTaskGp, V0, S0);
    R(S1) = R(S1) + 1u;
    R(S0) = R(S0) + kTaskRecordBytes;
    R(V0) = R(S1) < kTaskCount ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800363B4, 0x80036400)

    // Record pointer and stack top of each record in turn; the copy set-up.
    PSX_BH_BLOCK(cpu, 0x80036400, 20);
    for (u32 i = 0; i < kTaskCount; ++i) {
        R(V0) = task_record(i);
        R(V1) = kTaskStackTops[i];
        R(AT) = hi16(kTaskRecordPointer);
        psx_bh_sw(cpu, 0x80036408u + 16u * i, kTaskRecordPointer, V0, AT);
        psx_bh_sw(cpu, 0x8003640Cu + 16u * i, R(V0) + kTaskStackTop, V1, V0);
    }
    R(V1) = 0;
    PSX_CYC_ESTIMATE(14);
    PSX_RUN_ON(cpu, 0x80036450);

    // The copy, one word at a time in ascending order, by a byte index.
    PSX_BH_BLOCK(cpu, 0x80036450, 7);
    R(AT) = hi16(kHighRamTableSrc) + R(V1);
    psx_bh_lw(cpu, kHighRamTableSrc + R(V1), V0, AT);
    R(AT) = hi16(kHighRamTableCopy) + R(V1);
    psx_bh_sw(cpu, 0x8003645C, kHighRamTableCopy + R(V1), V0, AT);
    R(V1) = R(V1) + 4u;
    R(A0) = R(V1) != 4u * kHighRamTableWords ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != 0)
    PSX_BRANCH_END(cpu, 0x80036450, 0x8003646C)

    PSX_BH_BLOCK(cpu, 0x8003646C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnGetGp, 0x80036474);

    PSX_BH_BLOCK(cpu, 0x80036474, 25);
    R(AT) = hi16(kSavedGlobalPointer);
    psx_bh_sw(cpu, 0x80036478, kSavedGlobalPointer, V0, AT);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Scheduler: one pass over the records in order. State 2 opens a thread
// (critical section around the open and the handle's store) and runs it;
// state 1 counts down and runs at 0; state 4 runs; everything else is
// passed over. Running writes 127 and switches to the record's thread; the
// switch returns here once the task has switched back to thread 0.
void func_800364D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800364D8);

    PSX_BH_BLOCK(cpu, 0x800364D8, 7);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800364DC, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x800364E0, R(SP) + 16u, S0, SP);
    R(V0) = kTaskRecord0;
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_sw(cpu, 0x800364EC, kCurrentTaskPointer, V0, AT);
    R(AT) = hi16(kTaskRecordPointer);
    psx_bh_sw(cpu, 0x800364F0, kTaskRecordPointer, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800364F4);

    // Visit the current record: read its state.
    PSX_BH_BLOCK(cpu, 0x800364F4, 6);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V1, AT);
    psx_bh_lhu(cpu, R(V1) + kTaskState, A0, V1);
    R(V0) = kStateStart;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == R(V0))
    PSX_BRANCH_END(cpu, 0x80036518, 0x8003650C)

    PSX_BH_BLOCK(cpu, 0x8003650C, 3);
    R(V0) = kStateSleeping;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == R(V0))
    PSX_BRANCH_END(cpu, 0x80036560, 0x80036550)

    // Start requested: open the task's thread inside a critical section.
    PSX_BH_BLOCK(cpu, 0x80036518, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEnterCritical, 0x80036520);

    PSX_BH_BLOCK(cpu, 0x80036520, 7);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, S0, AT);
    psx_bh_lw(cpu, R(S0) + kTaskEntry, A0, S0);
    psx_bh_lw(cpu, R(S0) + kTaskStackTop, A1, S0);
    psx_bh_lw(cpu, R(S0) + kTaskGp, A2, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnOpenThread, 0x8003653C);

    PSX_BH_BLOCK(cpu, 0x8003653C, 3);
    psx_bh_sw(cpu, 0x8003653C, R(S0) + kTaskHandle, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeaveCritical, 0x80036548);

    PSX_BH_BLOCK(cpu, 0x80036548, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8003657C);

    // Neither 2 nor 1: 4 runs, anything else is passed over.
    PSX_BH_BLOCK(cpu, 0x80036550, 4);
    R(V0) = kStateRunnable;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(A0) == R(V0))
    PSX_BRANCH_END(cpu, 0x8003657C, 0x800365B0)

    // Sleeping: count down (16-bit, wrapping); run at 0.
    PSX_BH_BLOCK(cpu, 0x80036560, 7);
    psx_bh_lhu(cpu, R(V1) + kTaskSleep, V0, V1);
    R(V0) = R(V0) - 1u;
    psx_bh_sh(cpu, 0x8003656C, R(V1) + kTaskSleep, V0, V1);
    R(V0) = R(V0) & 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800365B0, 0x8003657C)

    // Run: state 127, switch to the task's thread.
    PSX_BH_BLOCK(cpu, 0x8003657C, 13);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    psx_bh_lw(cpu, R(V0) + kTaskHandle, A0, V0);
    R(V1) = kStateRunning;
    psx_bh_sh(cpu, 0x80036590, R(V0) + kTaskState, V1, V0);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnSwitchThread, 0x800365B0);

    // Next record; the pass ends past the last one.
    PSX_BH_BLOCK(cpu, 0x800365B0, 9);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    R(V0) = R(V0) + kTaskRecordBytes;
    psx_bh_sw(cpu, 0x800365C0, kCurrentTaskPointer, V0, AT);
    R(V0) = R(V0) < kTaskRecordsLast + 1u ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800364F4, 0x800365D4)

    PSX_BH_BLOCK(cpu, 0x800365D4, 8);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Start request: the entry, then state 2 (whatever the state was).
void func_80036878(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036878);
    PSX_BH_BLOCK(cpu, 0x80036878, 10);
    R(V0) = task_record(R(A0));
    psx_bh_sw(cpu, 0x8003688C, R(V0) + kTaskEntry, A1, V0);
    R(V1) = kStateStart;
    PSX_CYC_ESTIMATE(7);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sh(cpu, 0x80036898, R(V0) + kTaskState, V1, V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Sleep of the calling task for a0 frames: count, state 1, switch to
// thread 0; returns when the scheduler runs the task again.
void func_800368A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800368A0);

    PSX_BH_BLOCK(cpu, 0x800368A0, 10);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800368A4, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    psx_bh_sh(cpu, 0x800368B0, R(V0) + kTaskSleep, A0, V0);
    R(V1) = kStateSleeping;
    psx_bh_sh(cpu, 0x800368B8, R(V0) + kTaskState, V1, V0);
    R(A0) = kMainThread;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSwitchThread, 0x800368C8);

    PSX_BH_BLOCK(cpu, 0x800368C8, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// End of the calling task: state 0, its thread closed inside a critical
// section, switch to thread 0 (never returns: the thread is closed).
void func_800368D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800368D4);

    PSX_BH_BLOCK(cpu, 0x800368D4, 6);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x800368D8, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    psx_bh_sh(cpu, 0x800368E4, R(V0) + kTaskState, ZR, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEnterCritical, 0x800368EC);

    PSX_BH_BLOCK(cpu, 0x800368EC, 5);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    psx_bh_lw(cpu, R(V0) + kTaskHandle, A0, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnCloseThread, 0x80036900);

    PSX_BH_BLOCK(cpu, 0x80036900, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeaveCritical, 0x80036908);

    PSX_BH_BLOCK(cpu, 0x80036908, 4);
    R(A0) = kMainThread;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSwitchThread, 0x80036918);

    PSX_BH_BLOCK(cpu, 0x80036918, 5);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stop of task a0 from outside: nothing in state 0; else state 0 and the
// thread at +8 closed inside a critical section.
void func_8003692C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003692C);

    PSX_BH_BLOCK(cpu, 0x8003692C, 9);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80036930, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x80036934, R(SP) + 16u, S0, SP);
    R(S0) = task_record(R(A0));
    psx_bh_lhu(cpu, R(S0) + kTaskState, V0, S0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80036970, 0x80036950)

    PSX_BH_BLOCK(cpu, 0x80036950, 3);
    psx_bh_sh(cpu, 0x80036950, R(S0) + kTaskState, ZR, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEnterCritical, 0x8003695C);

    PSX_BH_BLOCK(cpu, 0x8003695C, 3);
    psx_bh_lw(cpu, R(S0) + kTaskHandle, A0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCloseThread, 0x80036968);

    PSX_BH_BLOCK(cpu, 0x80036968, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeaveCritical, 0x80036970);

    PSX_BH_BLOCK(cpu, 0x80036970, 8);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Restart of the calling task at entry a0: state 2 and the entry, the
// running thread closed inside a critical section, switch to thread 0
// (never returns). The scheduler starts the task afresh in its next pass.
void func_80036990(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036990);

    PSX_BH_BLOCK(cpu, 0x80036990, 9);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x80036994, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    R(V1) = kStateStart;
    psx_bh_sh(cpu, 0x800369A4, R(V0) + kTaskState, V1, V0);
    psx_bh_sw(cpu, 0x800369A8, R(V0) + kTaskEntry, A0, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEnterCritical, 0x800369B4);

    PSX_BH_BLOCK(cpu, 0x800369B4, 4);
    R(AT) = hi16(kCurrentTaskPointer);
    psx_bh_lw(cpu, kCurrentTaskPointer, V0, AT);
    psx_bh_lw(cpu, R(V0) + kTaskHandle, A0, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCloseThread, 0x800369C4);

    PSX_BH_BLOCK(cpu, 0x800369C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLeaveCritical, 0x800369CC);

    PSX_BH_BLOCK(cpu, 0x800369CC, 3);
    R(A0) = kMainThread;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSwitchThread, 0x800369D8);

    PSX_BH_BLOCK(cpu, 0x800369D8, 6);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Pause of task a0: state OR 0x40.
void func_800369F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800369F0);
    PSX_BH_BLOCK(cpu, 0x800369F0, 9);
    R(V0) = task_record(R(A0));
    psx_bh_lhu(cpu, R(V0) + kTaskState, V1, V0);
    R(V1) = R(V1) | kStatePaused;
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sh(cpu, 0x80036A10, R(V0) + kTaskState, V1, V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Resume of task a0: state AND 0xFFBF.
void func_80036A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036A14);
    PSX_BH_BLOCK(cpu, 0x80036A14, 9);
    R(V0) = task_record(R(A0));
    psx_bh_lhu(cpu, R(V0) + kTaskState, V1, V0);
    R(V1) = R(V1) & (0xFFFFu & ~kStatePaused);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sh(cpu, 0x80036A34, R(V0) + kTaskState, V1, V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns at once.
void func_80036A38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80036A38);
    PSX_BH_BLOCK(cpu, 0x80036A38, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
