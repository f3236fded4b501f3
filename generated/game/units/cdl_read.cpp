// The read engine's (re)start, abort, read start, read sync and read-done
// callback setter: the first routines of the CD-ROM library's second unit.
#include "cdl_common.h"
#include "unit_e_rows.h"

using namespace cdl;

namespace {
constexpr u32 kFrame24 = 24u;
constexpr u32 kCmdGetStatus = 0x01u, kCmdSetloc = 0x02u, kCmdRead = 0x06u, kCmdPause = 0x09u, kCmdSetmode = 0x0Eu;
constexpr u32 kShellOpen = 0x10u;
constexpr u32 kDriveBusy = 0xE0u;
constexpr u32 kEvery64 = 0x3Fu;
constexpr u32 kModeSizeBits = 0x30u, kModeWholeSector = 0x20u;
constexpr u32 kWords2048 = 512u, kWords2340 = 585u, kWords2328 = 582u;

void ret24(Blk& b, u32 nsaved) {
    b.lw(RA, b.r(SP) + 16u + 4u * nsaved, SP);
    if (nsaved) b.lw(S0, b.r(SP) + 16u, SP);
    b.op(PSX_RM(RA));
}
}  // namespace

// (Re)start: a0 the retry flag (s0). Result: the sectors-left word.
void func_8007AC30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AC30);
    PSX_BH_BLOCK(cpu, 0x8007AC30, 6);
    {
        Blk b(cpu, 0x8007AC30, 6);
        b.sp_add(0u - kFrame24);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetSyncCallback, 0x8007AC48);
    PSX_BH_BLOCK(cpu, 0x8007AC48, 2);
    {
        Blk b(cpu, 0x8007AC48, 2);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007AC50);
    PSX_BH_BLOCK(cpu, 0x8007AC50, 2);
    {
        Blk b(cpu, 0x8007AC50, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kGetStatus, 0x8007AC58);
    PSX_BH_BLOCK(cpu, 0x8007AC58, 3);
    {
        Blk b(cpu, 0x8007AC58, 3);
        b.set(V0, R(V0) & kShellOpen, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool closed = R(V0) == 0;
        b.op(0);
        if (closed) PSX_GOTO(cpu, 0x8007ACA8);
        PSX_GOTO(cpu, 0x8007AC64);
    }
    // Shell open: the text every 64th blank, get status, the limit re-based, -1.
    PSX_BH_BLOCK(cpu, 0x8007AC64, 2);
    {
        Blk b(cpu, 0x8007AC64, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AC6C);
    PSX_BH_BLOCK(cpu, 0x8007AC6C, 3);
    {
        Blk b(cpu, 0x8007AC6C, 3);
        b.set(V0, R(V0) & kEvery64, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool skip = R(V0) != 0;
        b.op(0);
        if (skip) PSX_GOTO(cpu, 0x8007AC84);
        PSX_GOTO(cpu, 0x8007AC78);
    }
    PSX_BH_BLOCK(cpu, 0x8007AC78, 3);
    {
        Blk b(cpu, 0x8007AC78, 3);
        b.set(A0, hi(kTextShellOpen));
        b.jal();
        b.set(A0, kTextShellOpen, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x8007AC84);
    PSX_BH_BLOCK(cpu, 0x8007AC84, 3);
    {
        Blk b(cpu, 0x8007AC84, 3);
        b.set(A0, kCmdGetStatus);
        b.jal();
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kIssueNoWait, 0x8007AC90);
    PSX_BH_BLOCK(cpu, 0x8007AC90, 2);
    {
        Blk b(cpu, 0x8007AC90, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AC98);
    PSX_BH_BLOCK(cpu, 0x8007AC98, 4);
    {
        Blk b(cpu, 0x8007AC98, 4);
        b.swa(V0, kReadStart);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007ADA0);
    // Retry: the restart text, pause, the set-location again.
    PSX_BH_BLOCK(cpu, 0x8007ACA8, 2);
    {
        Blk b(cpu, 0x8007ACA8, 2);
        b.op(PSX_RM(S0));
        const bool first = R(S0) == 0;
        b.op(0);
        if (first) PSX_GOTO(cpu, 0x8007ACEC);
        PSX_GOTO(cpu, 0x8007ACB0);
    }
    PSX_BH_BLOCK(cpu, 0x8007ACB0, 3);
    {
        Blk b(cpu, 0x8007ACB0, 3);
        b.set(A0, hi(kTextRestart));
        b.jal();
        b.set(A0, kTextRestart, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x8007ACBC);
    PSX_BH_BLOCK(cpu, 0x8007ACBC, 4);
    {
        Blk b(cpu, 0x8007ACBC, 4);
        b.set(A0, kCmdPause);
        b.set(A1, 0);
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007ACCC);
    PSX_BH_BLOCK(cpu, 0x8007ACCC, 2);
    {
        Blk b(cpu, 0x8007ACCC, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kGetPosition, 0x8007ACD4);
    PSX_BH_BLOCK(cpu, 0x8007ACD4, 4);
    {
        Blk b(cpu, 0x8007ACD4, 4);
        b.set(A0, kCmdSetloc);
        b.set(A1, R(V0), PSX_RM(V0));
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007ACE4);
    PSX_BH_BLOCK(cpu, 0x8007ACE4, 2);
    {
        Blk b(cpu, 0x8007ACE4, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) == 0;
        b.op(0);
        if (refused) PSX_GOTO(cpu, 0x8007ADA0);
        PSX_GOTO(cpu, 0x8007ACEC);
    }
    // The controller flushed; set-mode when the mode differs or on a retry.
    PSX_BH_BLOCK(cpu, 0x8007ACEC, 2);
    {
        Blk b(cpu, 0x8007ACEC, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPublicFlush, 0x8007ACF4);
    PSX_BH_BLOCK(cpu, 0x8007ACF4, 2);
    {
        Blk b(cpu, 0x8007ACF4, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kGetMode, 0x8007ACFC);
    PSX_BH_BLOCK(cpu, 0x8007ACFC, 4);
    {
        Blk b(cpu, 0x8007ACFC, 4);
        b.lbua(V1, kReadMode);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool differs = R(V0) != R(V1);
        b.op(0);
        if (differs) PSX_GOTO(cpu, 0x8007AD14);
        PSX_GOTO(cpu, 0x8007AD0C);
    }
    PSX_BH_BLOCK(cpu, 0x8007AD0C, 2);
    {
        Blk b(cpu, 0x8007AD0C, 2);
        b.op(PSX_RM(S0));
        const bool first = R(S0) == 0;
        b.op(0);
        if (first) PSX_GOTO(cpu, 0x8007AD30);
        PSX_GOTO(cpu, 0x8007AD14);
    }
    PSX_BH_BLOCK(cpu, 0x8007AD14, 5);
    {
        Blk b(cpu, 0x8007AD14, 5);
        b.set(A0, kCmdSetmode);
        b.set(A1, hi(kReadMode));
        b.set(A1, kReadMode, PSX_RM(A1));
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007AD28);
    PSX_BH_BLOCK(cpu, 0x8007AD28, 2);
    {
        Blk b(cpu, 0x8007AD28, 2);
        b.op(PSX_RM(V0));
        const bool refused = R(V0) == 0;
        b.op(0);
        if (refused) PSX_GOTO(cpu, 0x8007ADA0);
        PSX_GOTO(cpu, 0x8007AD30);
    }
    // The expected sector from the last position, the data-ready callback,
    // the write pointer, the read command.
    PSX_BH_BLOCK(cpu, 0x8007AD30, 2);
    {
        Blk b(cpu, 0x8007AD30, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kGetPosition, 0x8007AD38);
    PSX_BH_BLOCK(cpu, 0x8007AD38, 2);
    {
        Blk b(cpu, 0x8007AD38, 2);
        b.jal();
        b.set(A0, R(V0), PSX_RM(V0));
    }
    PSX_CALL(cpu, kPositionToSector, 0x8007AD40);
    PSX_BH_BLOCK(cpu, 0x8007AD40, 5);
    {
        Blk b(cpu, 0x8007AD40, 5);
        b.swa(V0, kReadExpected);
        b.set(A0, hi(kReadCallback));
        b.jal();
        b.set(A0, kReadCallback, PSX_RM(A0));
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007AD54);
    PSX_BH_BLOCK(cpu, 0x8007AD54, 7);
    {
        Blk b(cpu, 0x8007AD54, 7);
        b.lwa(V0, kReadDest);
        b.swa(V0, kReadWritePtr);
        b.set(A0, kCmdRead);
        b.jal();
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kIssueNoWait, 0x8007AD70);
    PSX_BH_BLOCK(cpu, 0x8007AD70, 6);
    {
        Blk b(cpu, 0x8007AD70, 6);
        b.lwa(V0, kReadCount);
        b.swa(V0, kReadLeft);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AD88);
    PSX_BH_BLOCK(cpu, 0x8007AD88, 6);
    {
        Blk b(cpu, 0x8007AD88, 6);
        b.swa(V0, kReadProgress);
        b.lwa(V0, kReadLeft);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007ADAC);
    PSX_BH_BLOCK(cpu, 0x8007ADA0, 3);
    {
        Blk b(cpu, 0x8007ADA0, 3);
        b.set(V0, 0xFFFFFFFFu);
        b.swa(V0, kReadLeft);
    }
    PSX_RUN_ON(cpu, 0x8007ADAC);
    PSX_BH_BLOCK(cpu, 0x8007ADAC, 4);
    {
        Blk b(cpu, 0x8007ADAC, 4);
        ret24(b, 1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Abort: the saved callbacks back, pause; the command routine's result.
void func_8007AE04(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AE04);
    PSX_BH_BLOCK(cpu, 0x8007AE04, 6);
    {
        Blk b(cpu, 0x8007AE04, 6);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.lwa(A0, kReadSavedSync);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetSyncCallback, 0x8007AE1C);
    PSX_BH_BLOCK(cpu, 0x8007AE1C, 4);
    {
        Blk b(cpu, 0x8007AE1C, 4);
        b.lwa(A0, kReadSavedReady);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007AE2C);
    PSX_BH_BLOCK(cpu, 0x8007AE2C, 4);
    {
        Blk b(cpu, 0x8007AE2C, 4);
        b.set(A0, kCmdPause);
        b.set(A1, 0);
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueWait, 0x8007AE3C);
    PSX_BH_BLOCK(cpu, 0x8007AE3C, 4);
    {
        Blk b(cpu, 0x8007AE3C, 4);
        ret24(b, 0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Read start: a0 sectors, a1 destination, a2 mode. 1 when the read runs.
void func_8007AE4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AE4C);
    PSX_BH_BLOCK(cpu, 0x8007AE4C, 8);
    {
        Blk b(cpu, 0x8007AE4C, 8);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.swa(A2, kReadMode);
        b.set(V0, R(A2) & kModeSizeBits, PSX_RM(A2));
        b.op(PSX_RM(V0));
        const bool plain = R(V0) == 0;
        b.set(V1, kModeWholeSector);
        if (plain) PSX_GOTO(cpu, 0x8007AE84);
        PSX_GOTO(cpu, 0x8007AE6C);
    }
    PSX_BH_BLOCK(cpu, 0x8007AE6C, 2);
    {
        Blk b(cpu, 0x8007AE6C, 2);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool whole = R(V0) == R(V1);
        b.op(0);
        if (whole) PSX_GOTO(cpu, 0x8007AE7C);
        PSX_GOTO(cpu, 0x8007AE74);
    }
    PSX_BH_BLOCK(cpu, 0x8007AE74, 2);
    {
        Blk b(cpu, 0x8007AE74, 2);
        b.op(0);
        b.set(V1, kWords2328);
    }
    PSX_GOTO(cpu, 0x8007AE88);
    PSX_BH_BLOCK(cpu, 0x8007AE7C, 2);
    {
        Blk b(cpu, 0x8007AE7C, 2);
        b.op(0);
        b.set(V1, kWords2340);
    }
    PSX_GOTO(cpu, 0x8007AE88);
    PSX_BH_BLOCK(cpu, 0x8007AE84, 1);
    {
        Blk b(cpu, 0x8007AE84, 1);
        b.set(V1, kWords2048);
    }
    PSX_RUN_ON(cpu, 0x8007AE88);
    PSX_BH_BLOCK(cpu, 0x8007AE88, 15);
    {
        Blk b(cpu, 0x8007AE88, 15);
        b.swa(V1, kReadWords);
        b.lwa(V0, kReadMode);
        b.op(0);
        b.set(V0, R(V0) | kModeWholeSector, PSX_RM(V0));
        b.swa(V0, kReadMode);
        b.swa(A1, kReadDest);
        b.swa(A0, kReadCount);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetSyncCallback, 0x8007AEC4);
    PSX_BH_BLOCK(cpu, 0x8007AEC4, 4);
    {
        Blk b(cpu, 0x8007AEC4, 4);
        b.swa(V0, kReadSavedSync);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x8007AED4);
    PSX_BH_BLOCK(cpu, 0x8007AED4, 4);
    {
        Blk b(cpu, 0x8007AED4, 4);
        b.swa(V0, kReadSavedReady);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AEE4);
    PSX_BH_BLOCK(cpu, 0x8007AEE4, 4);
    {
        Blk b(cpu, 0x8007AEE4, 4);
        b.swa(V0, kReadStart);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kGetStatus, 0x8007AEF4);
    PSX_BH_BLOCK(cpu, 0x8007AEF4, 3);
    {
        Blk b(cpu, 0x8007AEF4, 3);
        b.set(V0, R(V0) & kDriveBusy, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool idle = R(V0) == 0;
        b.set(A0, kCmdPause);
        if (idle) PSX_GOTO(cpu, 0x8007AF0C);
        PSX_GOTO(cpu, 0x8007AF00);
    }
    PSX_BH_BLOCK(cpu, 0x8007AF00, 3);
    {
        Blk b(cpu, 0x8007AF00, 3);
        b.set(A1, 0);
        b.jal();
        b.set(A2, 0);
    }
    PSX_CALL(cpu, kIssueComplete, 0x8007AF0C);
    PSX_BH_BLOCK(cpu, 0x8007AF0C, 2);
    {
        Blk b(cpu, 0x8007AF0C, 2);
        b.jal();
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kReadRestart, 0x8007AF14);
    PSX_BH_BLOCK(cpu, 0x8007AF14, 4);
    {
        Blk b(cpu, 0x8007AF14, 4);
        b.set(V0, static_cast<i32>(R(V0)) > 0 ? 1u : 0u, PSX_RM(V0));
        b.lw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Read sync: a0 mode (0 wait), a1 result buffer. Sectors left, the full
// count after a restart, or -1 past 1,200 blanks. s0 mode, s1 buffer, s2 result.
void func_8007AF2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AF2C);
    PSX_BH_BLOCK(cpu, 0x8007AF2C, 7);
    {
        Blk b(cpu, 0x8007AF2C, 7);
        b.sp_add(0u - 32u);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(S1, R(SP) + 20u, SP);
        b.sw(S2, R(SP) + 24u, SP);
        b.sw(RA, R(SP) + 28u, SP);
        b.set(S0, R(A0), PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
    }
    PSX_RUN_ON(cpu, 0x8007AF48);
    PSX_BH_BLOCK(cpu, 0x8007AF48, 2);
    {
        Blk b(cpu, 0x8007AF48, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AF50);
    PSX_BH_BLOCK(cpu, 0x8007AF50, 6);
    {
        Blk b(cpu, 0x8007AF50, 6);
        b.lwa(V1, kReadStart);
        b.set(V1, R(V1) + kReadLimitBlanks, PSX_RM(V1));
        b.set(V1, psx_slt(R(V1), R(V0)), PSX_RM(V1) | PSX_RM(V0));
        b.op(PSX_RM(V1));
        const bool expired = R(V1) != 0;
        b.set(S2, 0xFFFFFFFFu);
        if (expired) PSX_GOTO(cpu, 0x8007AFB8);
        PSX_GOTO(cpu, 0x8007AF68);
    }
    PSX_BH_BLOCK(cpu, 0x8007AF68, 4);
    {
        Blk b(cpu, 0x8007AF68, 4);
        b.lwa(V0, kReadLeft);
        b.op(PSX_RM(V0));
        const bool failed = static_cast<i32>(R(V0)) < 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x8007AFA8);
        PSX_GOTO(cpu, 0x8007AF78);
    }
    PSX_BH_BLOCK(cpu, 0x8007AF78, 2);
    {
        Blk b(cpu, 0x8007AF78, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x8007AF80);
    PSX_BH_BLOCK(cpu, 0x8007AF80, 6);
    {
        Blk b(cpu, 0x8007AF80, 6);
        b.lwa(V1, kReadProgress);
        b.set(V1, R(V1) + kReadStallBlanks, PSX_RM(V1));
        b.set(V1, psx_slt(R(V1), R(V0)), PSX_RM(V1) | PSX_RM(V0));
        b.op(PSX_RM(V1));
        const bool stalled = R(V1) != 0;
        b.op(0);
        if (stalled) PSX_GOTO(cpu, 0x8007AFA8);
        PSX_GOTO(cpu, 0x8007AF98);
    }
    PSX_BH_BLOCK(cpu, 0x8007AF98, 4);
    {
        Blk b(cpu, 0x8007AF98, 4);
        b.lwa(S2, kReadLeft);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x8007AFB8);
    PSX_BH_BLOCK(cpu, 0x8007AFA8, 2);
    {
        Blk b(cpu, 0x8007AFA8, 2);
        b.jal();
        b.set(A0, 1u);
    }
    PSX_CALL(cpu, kReadRestart, 0x8007AFB0);
    PSX_BH_BLOCK(cpu, 0x8007AFB0, 2);
    {
        Blk b(cpu, 0x8007AFB0, 2);
        b.lwa(S2, kReadCount);
    }
    PSX_RUN_ON(cpu, 0x8007AFB8);
    PSX_BH_BLOCK(cpu, 0x8007AFB8, 2);
    {
        Blk b(cpu, 0x8007AFB8, 2);
        b.op(PSX_RM(S0));
        const bool check = R(S0) != 0;
        b.op(0);
        if (check) PSX_GOTO(cpu, 0x8007AFC8);
        PSX_GOTO(cpu, 0x8007AFC0);
    }
    PSX_BH_BLOCK(cpu, 0x8007AFC0, 2);
    {
        Blk b(cpu, 0x8007AFC0, 2);
        b.op(PSX_RM(S2));
        const bool again = static_cast<i32>(R(S2)) > 0;
        b.op(0);
        if (again) PSX_GOTO(cpu, 0x8007AF48);
        PSX_GOTO(cpu, 0x8007AFC8);
    }
    PSX_BH_BLOCK(cpu, 0x8007AFC8, 3);
    {
        Blk b(cpu, 0x8007AFC8, 3);
        b.set(A0, 1u);
        b.jal();
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kReadyWaitPublic, 0x8007AFD4);
    PSX_BH_BLOCK(cpu, 0x8007AFD4, 7);
    {
        Blk b(cpu, 0x8007AFD4, 7);
        b.set(V0, R(S2), PSX_RM(S2));
        b.lw(RA, R(SP) + 28u, SP);
        b.lw(S2, R(SP) + 24u, SP);
        b.lw(S1, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Read-done callback setter: v0 := the old one, the word := a0.
void func_8007AFF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007AFF8);
    PSX_BH_BLOCK(cpu, 0x8007AFF8, 6);
    {
        Blk b(cpu, 0x8007AFF8, 6);
        b.lwa(V0, kReadDoneCallback);
        b.swa(A0, kReadDoneCallback);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
