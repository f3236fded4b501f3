// The read engine's data-ready callback (the last routine of the CD-ROM
// library's first unit): one sector per data-ready interrupt, with the
// position check of 2,048-byte reads, the restart after an error or a
// wrong sector, the 1,200-blank limit and the end of the read.
#include "cdl_common.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {
// Frame: the 12-byte sector header at sp+16, s0 sp+28, s1 sp+32, s2 sp+36, ra sp+40.
constexpr u32 kFrame = 48u;
constexpr u32 kOffHeader = 16u;
constexpr u32 kWordsPlain = 512u;
constexpr u32 kHeaderWords = 3u;
constexpr u32 kDoneComplete = 2u, kDoneFailed = 5u;
constexpr u32 kCmdPause = 9u;
}  // namespace

// a0 the ready status (low byte), a1 the result address. s0 the status,
// s1 a1, s2 the counter read after the sector.
void func_8007AA1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AA1C);
    PSX_BH_BLOCK(cpu, 0x8007AA1C, 9);
    {
        Blk b(cpu, 0x8007AA1C, 9);
        b.sp_add(0u - kFrame);
        b.sw(S0, R(SP) + 28u, SP);
        b.sw(S1, R(SP) + 32u, SP);
        b.sw(S2, R(SP) + 36u, SP);
        b.sw(RA, R(SP) + 40u, SP);
        b.set(S1, R(A1), PSX_RM(A1));
        b.set(S0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(V0, 1u);
        b.op(PSX_RM(S0) | PSX_RM(V0));
        const bool ready = R(S0) == R(V0);
        b.op(0);
        if (ready) PSX_GOTO(cpu, 0x8007AA50);
        PSX_GOTO(cpu, 0x8007AA40);
    }
    // Data end or error: failed.
    PSX_BH_BLOCK(cpu, 0x8007AA40, 4);
    {
        Blk b(cpu, 0x8007AA40, 4);
        b.set(V0, 0xFFFFFFFFu);
        b.lui_at(kReadLeft);
        b.op(0);
        b.sw(V0, kReadLeft, AT);
    }
    PSX_GOTO(cpu, 0x8007AB28);
    PSX_BH_BLOCK(cpu, 0x8007AA50, 5);
    {
        Blk b(cpu, 0x8007AA50, 5);
        b.lwa(V0, kReadLeft);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool none = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007AB28);
        PSX_GOTO(cpu, 0x8007AA64);
    }
    PSX_BH_BLOCK(cpu, 0x8007AA64, 5);
    {
        Blk b(cpu, 0x8007AA64, 5);
        b.lwa(V1, kReadWords);
        b.set(V0, kWordsPlain);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool whole = R(V1) != R(V0);
        b.op(0);
        if (whole) PSX_GOTO(cpu, 0x8007AABC);
        PSX_GOTO(cpu, 0x8007AA78);
    }
    // The header into the stack buffer, its position against the expected sector.
    PSX_BH_BLOCK(cpu, 0x8007AA78, 3);
    {
        Blk b(cpu, 0x8007AA78, 3);
        b.set(A0, R(SP) + kOffHeader, PSX_RM(SP));
        b.jal();
        b.set(A1, kHeaderWords);
    }
    PSX_CALL(cpu, kTransfer, 0x8007AA84);
    PSX_BH_BLOCK(cpu, 0x8007AA84, 3);
    {
        Blk b(cpu, 0x8007AA84, 3);
        b.set(A0, R(SP) + kOffHeader, PSX_RM(SP));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPositionToSector, 0x8007AA90);
    PSX_BH_BLOCK(cpu, 0x8007AA90, 5);
    {
        Blk b(cpu, 0x8007AA90, 5);
        b.lwa(V1, kReadExpected);
        b.op(0);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool expected = R(V0) == R(V1);
        b.op(0);
        if (expected) PSX_GOTO(cpu, 0x8007AABC);
        PSX_GOTO(cpu, 0x8007AAA4);
    }
    PSX_BH_BLOCK(cpu, 0x8007AAA4, 3);
    {
        Blk b(cpu, 0x8007AAA4, 3);
        b.set(A0, hi(kTextWrongSector));
        b.jal();
        b.set(A0, kTextWrongSector, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x8007AAB0);
    PSX_BH_BLOCK(cpu, 0x8007AAB0, 3);
    {
        Blk b(cpu, 0x8007AAB0, 3);
        b.set(V0, 0xFFFFFFFFu);
        b.swa(V0, kReadLeft);
    }
    PSX_RUN_ON(cpu, 0x8007AABC);
    // The sector's words to the write pointer.
    PSX_BH_BLOCK(cpu, 0x8007AABC, 6);
    {
        Blk b(cpu, 0x8007AABC, 6);
        b.lwa(A0, kReadWritePtr);
        b.lwa(A1, kReadWords);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kTransfer, 0x8007AAD4);
    PSX_BH_BLOCK(cpu, 0x8007AAD4, 21);
    {
        Blk b(cpu, 0x8007AAD4, 21);
        b.lwa(V0, kReadWords);
        b.lwa(V1, kReadWritePtr);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.swa(V1, kReadWritePtr);
        b.lwa(V0, kReadLeft);
        b.op(0);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.swa(V0, kReadLeft);
        b.lwa(V0, kReadExpected);
        b.op(0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.swa(V0, kReadExpected);
    }
    PSX_RUN_ON(cpu, 0x8007AB28);
    // The progress count; a failed read restarts at once.
    PSX_BH_BLOCK(cpu, 0x8007AB28, 2);
    {
        Blk b(cpu, 0x8007AB28, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AB30);
    PSX_BH_BLOCK(cpu, 0x8007AB30, 9);
    {
        Blk b(cpu, 0x8007AB30, 9);
        b.set(S2, R(V0), PSX_RM(V0));
        b.swa(V0, kReadProgress);
        b.lwa(V0, kReadLeft);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool running = static_cast<i32>(R(V0)) >= 0;
        b.op(0);
        if (running) PSX_GOTO(cpu, 0x8007AB5C);
        PSX_GOTO(cpu, 0x8007AB54);
    }
    PSX_BH_BLOCK(cpu, 0x8007AB54, 2);
    {
        Blk b(cpu, 0x8007AB54, 2);
        b.jal();
        b.set(A0, 1u);
    }
    PSX_CALL(cpu, kReadRestart, 0x8007AB5C);
    // The 1,200-blank limit against the count read after the sector.
    PSX_BH_BLOCK(cpu, 0x8007AB5C, 7);
    {
        Blk b(cpu, 0x8007AB5C, 7);
        b.lwa(V0, kReadStart);
        b.op(0);
        b.set(V0, R(V0) + kReadLimitBlanks, PSX_RM(V0));
        b.set(V0, psx_slt(R(V0), R(S2)), PSX_RM(V0) | PSX_RM(S2));
        b.op(PSX_RM(V0));
        const bool within = R(V0) == 0;
        b.op(0);
        if (within) PSX_GOTO(cpu, 0x8007AB84);
        PSX_GOTO(cpu, 0x8007AB78);
    }
    PSX_BH_BLOCK(cpu, 0x8007AB78, 3);
    {
        Blk b(cpu, 0x8007AB78, 3);
        b.set(V0, 0xFFFFFFFFu);
        b.swa(V0, kReadLeft);
    }
    PSX_RUN_ON(cpu, 0x8007AB84);
    // The end: complete, or past the limit on a fresh count.
    PSX_BH_BLOCK(cpu, 0x8007AB84, 5);
    {
        Blk b(cpu, 0x8007AB84, 5);
        b.lwa(V0, kReadLeft);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool complete = R(V0) == 0;
        b.op(0);
        if (complete) PSX_GOTO(cpu, 0x8007ABBC);
        PSX_GOTO(cpu, 0x8007AB98);
    }
    PSX_BH_BLOCK(cpu, 0x8007AB98, 2);
    {
        Blk b(cpu, 0x8007AB98, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007ABA0);
    PSX_BH_BLOCK(cpu, 0x8007ABA0, 7);
    {
        Blk b(cpu, 0x8007ABA0, 7);
        b.lwa(V1, kReadStart);
        b.op(0);
        b.set(V1, R(V1) + kReadLimitBlanks, PSX_RM(V1));
        b.set(V1, psx_slt(R(V1), R(V0)), PSX_RM(V1) | PSX_RM(V0));
        b.op(PSX_RM(V1));
        const bool within = R(V1) == 0;
        b.op(0);
        if (within) PSX_GOTO(cpu, 0x8007AC18);
        PSX_GOTO(cpu, 0x8007ABBC);
    }
    // The caller's callbacks back, pause, the read-done callback.
    PSX_BH_BLOCK(cpu, 0x8007ABBC, 4);
    {
        Blk b(cpu, 0x8007ABBC, 4);
        b.lwa(A0, kReadSavedSync);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetSyncCallback, 0x8007ABCC);
    PSX_BH_BLOCK(cpu, 0x8007ABCC, 4);
    {
        Blk b(cpu, 0x8007ABCC, 4);
        b.lwa(A0, kReadSavedReady);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007ABDC);
    PSX_BH_BLOCK(cpu, 0x8007ABDC, 4);
    {
        Blk b(cpu, 0x8007ABDC, 4);
        b.set(A0, kCmdPause);
        b.set(A1, 0);
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007ABEC);
    PSX_BH_BLOCK(cpu, 0x8007ABEC, 4);
    {
        Blk b(cpu, 0x8007ABEC, 4);
        b.lwa(V0, kReadDoneCallback);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x8007AC18);
        PSX_GOTO(cpu, 0x8007ABFC);
    }
    PSX_BH_BLOCK(cpu, 0x8007ABFC, 4);
    {
        Blk b(cpu, 0x8007ABFC, 4);
        b.lwa(V1, kReadLeft);
        b.op(PSX_RM(V1));
        const bool complete = R(V1) == 0;
        b.set(A0, kDoneComplete);
        if (complete) PSX_GOTO(cpu, 0x8007AC10);
        PSX_GOTO(cpu, 0x8007AC0C);
    }
    PSX_BH_BLOCK(cpu, 0x8007AC0C, 1);
    {
        Blk b(cpu, 0x8007AC0C, 1);
        b.set(A0, kDoneFailed);
    }
    PSX_RUN_ON(cpu, 0x8007AC10);
    PSX_BH_BLOCK(cpu, 0x8007AC10, 2);
    {
        Blk b(cpu, 0x8007AC10, 2);
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_CALL_REG(cpu, V0, 0x8007AC18);
    PSX_BH_BLOCK(cpu, 0x8007AC18, 6);
    {
        Blk b(cpu, 0x8007AC18, 6);
        b.lw(RA, R(SP) + 40u, SP);
        b.lw(S2, R(SP) + 36u, SP);
        b.lw(S1, R(SP) + 32u, SP);
        b.lw(S0, R(SP) + 28u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
