// The CD-ROM library's completion and data-ready waits, its low-level
// command write and the three command issue routines with their retries.
#include "cdl_wait.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {
constexpr u32 kSyncWaitFrame = 56u;
constexpr u32 kReadyWaitFrame = 64u;
constexpr u32 kWriteFrame = 72u;
constexpr u32 kCmdGetStatus = 0x01u, kCmdSetloc = 0x02u, kCmdSetmode = 0x0Eu;
constexpr u32 kStatusComplete = 2u, kStatusError = 5u;
constexpr u32 kAttempts = 3u;  // counted down to -1: four attempts

// Saves s0..s(n-1) from sp+first on, then ra after them.
void save_regs(Blk& b, u32 n, u32 first) {
    for (u32 i = 0; i < n; ++i) b.sw(S0 + i, b.r(SP) + first + 4u * i, SP);
    b.sw(RA, b.r(SP) + first + 4u * n, SP);
}
void restore_regs(Blk& b, u32 n, u32 first) {
    b.lw(RA, b.r(SP) + first + 4u * n, SP);
    for (u32 i = n; i-- > 0;) b.lw(S0 + i, b.r(SP) + first + 4u * i, SP);
}
}  // namespace

// ---------------------------------------------------------------------------
// Completion wait: a0 mode (0 wait, else poll once), a1 result buffer or 0.
// v0: 2 or 5 (the status, which becomes 2), 0 nothing yet, -1 time-out.
// s0 the result, s1 the mode, s2 the buffer, s3 the index, s4 the service result.
// ---------------------------------------------------------------------------
void func_80078E2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078E2C);

    PSX_BH_BLOCK(cpu, 0x80078E2C, 13);
    {
        Blk b(cpu, 0x80078E2C, 13);
        b.sp_add(0u - kSyncWaitFrame);
        save_regs(b, 7, 24u);
        b.set(S1, R(A0), PSX_RM(A0));
        b.set(S2, R(A1), PSX_RM(A1));
        b.pad(2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80078E60);
    PSX_BH_BLOCK(cpu, 0x80078E60, 14);
    {
        Blk b(cpu, 0x80078E60, 14);
        wait_start(b, kNameSyncWait);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80078E98);
    // One pass.
    PSX_BH_BLOCK(cpu, 0x80078E98, 2);
    {
        Blk b(cpu, 0x80078E98, 2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80078EA0);
    PSX_BH_BLOCK(cpu, 0x80078EA0, 6);
    {
        Blk b(cpu, 0x80078EA0, 6);
        if (wait_deadline_passed(b)) PSX_GOTO(cpu, 0x80078EE4);
        PSX_GOTO(cpu, 0x80078EB8);
    }
    PSX_BH_BLOCK(cpu, 0x80078EB8, 11);
    {
        Blk b(cpu, 0x80078EB8, 11);
        if (!wait_passes_exceeded(b)) PSX_GOTO(cpu, 0x80078F60);
        PSX_GOTO(cpu, 0x80078EE4);
    }
    // Time-out: the text, the diagnostic, the flush, -1.
    PSX_BH_BLOCK(cpu, 0x80078EE4, 3);
    {
        Blk b(cpu, 0x80078EE4, 3);
        b.set(A0, hi(kTextTimeout));
        b.op(PSX_RM(RA));
        b.set(A0, kTextTimeout, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x80078EF0);
    PSX_BH_BLOCK(cpu, 0x80078EF0, 21);
    {
        Blk b(cpu, 0x80078EF0, 21);
        timeout_args(b);
    }
    PSX_CALL(cpu, kPrintf, 0x80078F44);
    PSX_BH_BLOCK(cpu, 0x80078F44, 2);
    {
        Blk b(cpu, 0x80078F44, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kFlush, 0x80078F4C);
    PSX_BH_BLOCK(cpu, 0x80078F4C, 2);
    {
        Blk b(cpu, 0x80078F4C, 2);
        b.op(0);
        b.set(S0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80079080);
    // Inside an interrupt callback the wait services the controller itself.
    PSX_BH_BLOCK(cpu, 0x80078F60, 2);
    {
        Blk b(cpu, 0x80078F60, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kInCallback, 0x80078F68);
    PSX_BH_BLOCK(cpu, 0x80078F68, 2);
    {
        Blk b(cpu, 0x80078F68, 2);
        b.op(PSX_RM(V0));
        const bool outside = R(V0) == 0;
        b.op(0);
        if (outside) PSX_GOTO(cpu, 0x80079014);
        PSX_GOTO(cpu, 0x80078F70);
    }
    PSX_BH_BLOCK(cpu, 0x80078F70, 6);
    {
        Blk b(cpu, 0x80078F70, 6);
        keep_index(b, S3);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80078F88);
    PSX_BH_BLOCK(cpu, 0x80078F88, 2);
    {
        Blk b(cpu, 0x80078F88, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kIsr, 0x80078F90);
    PSX_BH_BLOCK(cpu, 0x80078F90, 3);
    {
        Blk b(cpu, 0x80078F90, 3);
        b.set(S4, R(V0), PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.set(V0, R(S4) & 4u, PSX_RM(S4));
        if (none) PSX_GOTO(cpu, 0x80079008);
        PSX_GOTO(cpu, 0x80078F9C);
    }
    PSX_BH_BLOCK(cpu, 0x80078F9C, 2);
    {
        Blk b(cpu, 0x80078F9C, 2);
        b.op(PSX_RM(V0));
        const bool no_ready = R(V0) == 0;
        b.op(0);
        if (no_ready) PSX_GOTO(cpu, 0x80078FCC);
        PSX_GOTO(cpu, 0x80078FA4);
    }
    PSX_BH_BLOCK(cpu, 0x80078FA4, 5);
    {
        Blk b(cpu, 0x80078FA4, 5);
        if (callback_absent(b, kReadyCallback)) PSX_GOTO(cpu, 0x80078FCC);
        PSX_GOTO(cpu, 0x80078FB8);
    }
    PSX_BH_BLOCK(cpu, 0x80078FB8, 5);
    {
        Blk b(cpu, 0x80078FB8, 5);
        callback_args(b, kReadyStatus, kReadyResult);
    }
    PSX_CALL_REG(cpu, V0, 0x80078FCC);
    PSX_BH_BLOCK(cpu, 0x80078FCC, 3);
    {
        Blk b(cpu, 0x80078FCC, 3);
        b.set(V0, R(S4) & 2u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        const bool no_sync = R(V0) == 0;
        b.op(0);
        if (no_sync) PSX_GOTO(cpu, 0x80078F88);
        PSX_GOTO(cpu, 0x80078FD8);
    }
    PSX_BH_BLOCK(cpu, 0x80078FD8, 5);
    {
        Blk b(cpu, 0x80078FD8, 5);
        if (callback_absent(b, kSyncCallback)) PSX_GOTO(cpu, 0x80078F88);
        PSX_GOTO(cpu, 0x80078FEC);
    }
    PSX_BH_BLOCK(cpu, 0x80078FEC, 5);
    {
        Blk b(cpu, 0x80078FEC, 5);
        callback_args(b, kSyncStatus, kSyncResult);
    }
    PSX_CALL_REG(cpu, V0, 0x80079000);
    PSX_BH_BLOCK(cpu, 0x80079000, 2);
    {
        Blk b(cpu, 0x80079000, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80078F88);
    PSX_BH_BLOCK(cpu, 0x80079008, 3);
    {
        Blk b(cpu, 0x80079008, 3);
        b.sb_reg(S3, kPtrIndex);
    }
    PSX_RUN_ON(cpu, 0x80079014);
    // The sync status: 2 or 5 ends the wait.
    PSX_BH_BLOCK(cpu, 0x80079014, 5);
    {
        Blk b(cpu, 0x80079014, 5);
        b.lbua(V0, kSyncStatus);
        b.set(V1, kStatusComplete);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool complete = R(V0) == R(V1);
        b.set(V1, kStatusError);
        if (complete) PSX_GOTO(cpu, 0x80079040);
        PSX_GOTO(cpu, 0x80079028);
    }
    PSX_BH_BLOCK(cpu, 0x80079028, 2);
    {
        Blk b(cpu, 0x80079028, 2);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool error = R(V0) == R(V1);
        b.op(0);
        if (error) PSX_GOTO(cpu, 0x80079040);
        PSX_GOTO(cpu, 0x80079030);
    }
    PSX_BH_BLOCK(cpu, 0x80079030, 2);
    {
        Blk b(cpu, 0x80079030, 2);
        b.op(PSX_RM(S1));
        const bool poll = R(S1) != 0;
        b.set(S0, 0);
        if (poll) PSX_GOTO(cpu, 0x80079080);
        PSX_GOTO(cpu, 0x80079038);
    }
    PSX_BH_BLOCK(cpu, 0x80079038, 2);
    {
        Blk b(cpu, 0x80079038, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80078E98);
    PSX_BH_BLOCK(cpu, 0x80079040, 6);
    {
        Blk b(cpu, 0x80079040, 6);
        b.set(V1, kStatusComplete);
        b.sba(V1, kSyncStatus);
        b.set(S0, R(V0), PSX_RM(V0));
        b.op(PSX_RM(S2));
        const bool no_buffer = R(S2) == 0;
        b.set(V1, 7u);
        if (no_buffer) PSX_GOTO(cpu, 0x80079080);
        PSX_GOTO(cpu, 0x80079058);
    }
    PSX_BH_BLOCK(cpu, 0x80079058, 4);
    {
        Blk b(cpu, 0x80079058, 4);
        copy_up_init(b, kSyncResult, S2);
    }
    PSX_RUN_ON(cpu, 0x80079068);
    PSX_BH_BLOCK(cpu, 0x80079068, 6);
    {
        Blk b(cpu, 0x80079068, 6);
        if (copy_up_pass(b)) PSX_GOTO(cpu, 0x80079068);
        PSX_GOTO(cpu, 0x80079080);
    }
    PSX_BH_BLOCK(cpu, 0x80079080, 11);
    {
        Blk b(cpu, 0x80079080, 11);
        b.set(V0, R(S0), PSX_RM(S0));
        restore_regs(b, 7, 24u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kSyncWaitFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Data-ready wait: a0 mode, a1 result buffer or 0. v0: 4 data end (the
// data-end status, cleared), else the ready status 1/4/5 (cleared), 0
// nothing yet, -1 time-out. Registers as in the completion wait.
// ---------------------------------------------------------------------------
void func_800790AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800790AC);

    PSX_BH_BLOCK(cpu, 0x800790AC, 14);
    {
        Blk b(cpu, 0x800790AC, 14);
        b.sp_add(0u - kReadyWaitFrame);
        save_regs(b, 8, 24u);
        b.set(S1, R(A0), PSX_RM(A0));
        b.set(S2, R(A1), PSX_RM(A1));
        b.pad(2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x800790E4);
    PSX_BH_BLOCK(cpu, 0x800790E4, 15);
    {
        Blk b(cpu, 0x800790E4, 15);
        wait_start(b, kNameReadyWait);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80079120);
    PSX_BH_BLOCK(cpu, 0x80079120, 2);
    {
        Blk b(cpu, 0x80079120, 2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80079128);
    PSX_BH_BLOCK(cpu, 0x80079128, 6);
    {
        Blk b(cpu, 0x80079128, 6);
        if (wait_deadline_passed(b)) PSX_GOTO(cpu, 0x8007916C);
        PSX_GOTO(cpu, 0x80079140);
    }
    PSX_BH_BLOCK(cpu, 0x80079140, 11);
    {
        Blk b(cpu, 0x80079140, 11);
        if (!wait_passes_exceeded(b)) PSX_GOTO(cpu, 0x800791E8);
        PSX_GOTO(cpu, 0x8007916C);
    }
    PSX_BH_BLOCK(cpu, 0x8007916C, 3);
    {
        Blk b(cpu, 0x8007916C, 3);
        b.set(A0, hi(kTextTimeout));
        b.op(PSX_RM(RA));
        b.set(A0, kTextTimeout, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x80079178);
    PSX_BH_BLOCK(cpu, 0x80079178, 21);
    {
        Blk b(cpu, 0x80079178, 21);
        timeout_args(b);
    }
    PSX_CALL(cpu, kPrintf, 0x800791CC);
    PSX_BH_BLOCK(cpu, 0x800791CC, 2);
    {
        Blk b(cpu, 0x800791CC, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kFlush, 0x800791D4);
    PSX_BH_BLOCK(cpu, 0x800791D4, 2);
    {
        Blk b(cpu, 0x800791D4, 2);
        b.op(0);
        b.set(S0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80079328);
    PSX_BH_BLOCK(cpu, 0x800791E8, 2);
    {
        Blk b(cpu, 0x800791E8, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kInCallback, 0x800791F0);
    PSX_BH_BLOCK(cpu, 0x800791F0, 2);
    {
        Blk b(cpu, 0x800791F0, 2);
        b.op(PSX_RM(V0));
        const bool outside = R(V0) == 0;
        b.op(0);
        if (outside) PSX_GOTO(cpu, 0x8007929C);
        PSX_GOTO(cpu, 0x800791F8);
    }
    PSX_BH_BLOCK(cpu, 0x800791F8, 6);
    {
        Blk b(cpu, 0x800791F8, 6);
        keep_index(b, S3);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80079210);
    PSX_BH_BLOCK(cpu, 0x80079210, 2);
    {
        Blk b(cpu, 0x80079210, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kIsr, 0x80079218);
    PSX_BH_BLOCK(cpu, 0x80079218, 3);
    {
        Blk b(cpu, 0x80079218, 3);
        b.set(S4, R(V0), PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.set(V0, R(S4) & 4u, PSX_RM(S4));
        if (none) PSX_GOTO(cpu, 0x80079290);
        PSX_GOTO(cpu, 0x80079224);
    }
    PSX_BH_BLOCK(cpu, 0x80079224, 2);
    {
        Blk b(cpu, 0x80079224, 2);
        b.op(PSX_RM(V0));
        const bool no_ready = R(V0) == 0;
        b.op(0);
        if (no_ready) PSX_GOTO(cpu, 0x80079254);
        PSX_GOTO(cpu, 0x8007922C);
    }
    PSX_BH_BLOCK(cpu, 0x8007922C, 5);
    {
        Blk b(cpu, 0x8007922C, 5);
        if (callback_absent(b, kReadyCallback)) PSX_GOTO(cpu, 0x80079254);
        PSX_GOTO(cpu, 0x80079240);
    }
    PSX_BH_BLOCK(cpu, 0x80079240, 5);
    {
        Blk b(cpu, 0x80079240, 5);
        callback_args(b, kReadyStatus, kReadyResult);
    }
    PSX_CALL_REG(cpu, V0, 0x80079254);
    PSX_BH_BLOCK(cpu, 0x80079254, 3);
    {
        Blk b(cpu, 0x80079254, 3);
        b.set(V0, R(S4) & 2u, PSX_RM(S4));
        b.op(PSX_RM(V0));
        const bool no_sync = R(V0) == 0;
        b.op(0);
        if (no_sync) PSX_GOTO(cpu, 0x80079210);
        PSX_GOTO(cpu, 0x80079260);
    }
    PSX_BH_BLOCK(cpu, 0x80079260, 5);
    {
        Blk b(cpu, 0x80079260, 5);
        if (callback_absent(b, kSyncCallback)) PSX_GOTO(cpu, 0x80079210);
        PSX_GOTO(cpu, 0x80079274);
    }
    PSX_BH_BLOCK(cpu, 0x80079274, 5);
    {
        Blk b(cpu, 0x80079274, 5);
        callback_args(b, kSyncStatus, kSyncResult);
    }
    PSX_CALL_REG(cpu, V0, 0x80079288);
    PSX_BH_BLOCK(cpu, 0x80079288, 2);
    {
        Blk b(cpu, 0x80079288, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079210);
    PSX_BH_BLOCK(cpu, 0x80079290, 3);
    {
        Blk b(cpu, 0x80079290, 3);
        b.sb_reg(S3, kPtrIndex);
    }
    PSX_RUN_ON(cpu, 0x8007929C);
    // The data-end status first, then the ready status.
    PSX_BH_BLOCK(cpu, 0x8007929C, 5);
    {
        Blk b(cpu, 0x8007929C, 5);
        b.lbua(V0, kEndStatus);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool no_end = R(V0) == 0;
        b.op(0);
        if (no_end) PSX_GOTO(cpu, 0x800792D8);
        PSX_GOTO(cpu, 0x800792B0);
    }
    PSX_BH_BLOCK(cpu, 0x800792B0, 6);
    {
        Blk b(cpu, 0x800792B0, 6);
        b.sba(ZR, kEndStatus);
        b.set(S0, R(V0), PSX_RM(V0));
        b.set(A0, hi(kEndResult));
        b.op(0);
        b.set(A0, kEndResult, PSX_RM(A0));
    }
    PSX_GOTO(cpu, 0x80079300);
    PSX_BH_BLOCK(cpu, 0x800792C8, 2);
    {
        Blk b(cpu, 0x800792C8, 2);
        b.op(PSX_RM(S1));
        const bool poll = R(S1) != 0;
        b.set(S0, 0);
        if (poll) PSX_GOTO(cpu, 0x80079328);
        PSX_GOTO(cpu, 0x800792D0);
    }
    PSX_BH_BLOCK(cpu, 0x800792D0, 2);
    {
        Blk b(cpu, 0x800792D0, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079120);
    PSX_BH_BLOCK(cpu, 0x800792D8, 5);
    {
        Blk b(cpu, 0x800792D8, 5);
        b.lbua(V0, kReadyStatus);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool nothing = R(V0) == 0;
        b.op(0);
        if (nothing) PSX_GOTO(cpu, 0x800792C8);
        PSX_GOTO(cpu, 0x800792EC);
    }
    PSX_BH_BLOCK(cpu, 0x800792EC, 5);
    {
        Blk b(cpu, 0x800792EC, 5);
        b.sba(ZR, kReadyStatus);
        b.set(S0, R(V0), PSX_RM(V0));
        b.set(A0, hi(kReadyResult));
        b.set(A0, kReadyResult, PSX_RM(A0));
    }
    PSX_RUN_ON(cpu, 0x80079300);
    // The copy of the result whose address is in a0, when a buffer was given.
    PSX_BH_BLOCK(cpu, 0x80079300, 4);
    {
        Blk b(cpu, 0x80079300, 4);
        b.set(V1, 7u);
        b.set(A2, 0xFFFFFFFFu);
        b.op(PSX_RM(S2));
        const bool no_buffer = R(S2) == 0;
        b.set(A1, R(S2), PSX_RM(S2));
        if (no_buffer) PSX_GOTO(cpu, 0x80079328);
        PSX_GOTO(cpu, 0x80079310);
    }
    PSX_BH_BLOCK(cpu, 0x80079310, 6);
    {
        Blk b(cpu, 0x80079310, 6);
        if (copy_up_pass(b)) PSX_GOTO(cpu, 0x80079310);
        PSX_GOTO(cpu, 0x80079328);
    }
    PSX_BH_BLOCK(cpu, 0x80079328, 12);
    {
        Blk b(cpu, 0x80079328, 12);
        b.set(V0, R(S0), PSX_RM(S0));
        restore_regs(b, 8, 24u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kReadyWaitFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Command write: a0 command (low 8 bits), a1 parameters or 0, a2 result
// buffer or 0, a3 no-wait flag. v0: 0 written (and answered without
// error), -1 error or time-out, -2 parameters missing.
// s0 c, s1 parameters, s2 buffer, s3 no-wait, s4 index, s5 service result.
// ---------------------------------------------------------------------------
void func_80079378(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079378);

    PSX_BH_BLOCK(cpu, 0x80079378, 18);
    {
        Blk b(cpu, 0x80079378, 18);
        b.sp_add(0u - kWriteFrame);
        save_regs(b, 6, 24u);
        b.set(S0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(S1, R(A1), PSX_RM(A1));
        b.set(S2, R(A2), PSX_RM(A2));
        b.set(S3, R(A3), PSX_RM(A3));
        b.lwa(V0, kDiagLevel);
        b.op(0);
        b.set(V0, psx_slt(R(V0), 2u), PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool quiet = R(V0) != 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x800793DC);
        PSX_GOTO(cpu, 0x800793C0);
    }
    // Trace: the command's name.
    PSX_BH_BLOCK(cpu, 0x800793C0, 7);
    {
        Blk b(cpu, 0x800793C0, 7);
        b.op(PSX_RM(S0));
        b.lw_table(A1, kCommandNames, S0);
        b.set(A0, hi(kFmtCommandTrace));
        b.op(PSX_RM(RA));
        b.set(A0, kFmtCommandTrace, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x800793DC);
    // Parameters missing: -2, nothing written.
    PSX_BH_BLOCK(cpu, 0x800793DC, 7);
    {
        Blk b(cpu, 0x800793DC, 7);
        b.op(PSX_RM(S0));
        b.lw_table(V0, kParamCounts, S0);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.set(A1, 0);
        if (none) PSX_GOTO(cpu, 0x8007943C);
        PSX_GOTO(cpu, 0x800793F8);
    }
    PSX_BH_BLOCK(cpu, 0x800793F8, 2);
    {
        Blk b(cpu, 0x800793F8, 2);
        b.op(PSX_RM(S1));
        const bool given = R(S1) != 0;
        b.set(A1, 0);
        if (given) PSX_GOTO(cpu, 0x8007943C);
        PSX_GOTO(cpu, 0x80079400);
    }
    PSX_BH_BLOCK(cpu, 0x80079400, 5);
    {
        Blk b(cpu, 0x80079400, 5);
        b.lwa(V0, kDiagLevel);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool quiet = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x80079434);
        PSX_GOTO(cpu, 0x80079414);
    }
    PSX_BH_BLOCK(cpu, 0x80079414, 8);
    {
        Blk b(cpu, 0x80079414, 8);
        b.op(PSX_RM(S0));
        b.lw_table(A1, kCommandNames, S0);
        b.set(A0, hi(kFmtMissingParams));
        b.pad(2);
        b.op(PSX_RM(RA));
        b.set(A0, kFmtMissingParams, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x80079434);
    PSX_BH_BLOCK(cpu, 0x80079434, 2);
    {
        Blk b(cpu, 0x80079434, 2);
        b.op(0);
        b.set(V0, 0xFFFFFFFEu);
    }
    PSX_GOTO(cpu, 0x80079768);
    // The previous command's completion (its result is not examined).
    PSX_BH_BLOCK(cpu, 0x8007943C, 2);
    {
        Blk b(cpu, 0x8007943C, 2);
        b.op(PSX_RM(RA));
        b.set(A0, 0);
    }
    PSX_CALL(cpu, kWaitSync, 0x80079444);
    // The command's effect on the state: position of a set-location, mode byte.
    PSX_BH_BLOCK(cpu, 0x80079444, 3);
    {
        Blk b(cpu, 0x80079444, 3);
        b.set(V0, kCmdSetloc);
        b.op(PSX_RM(S0) | PSX_RM(V0));
        const bool other = R(S0) != R(V0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x8007947C);
        PSX_GOTO(cpu, 0x80079450);
    }
    PSX_BH_BLOCK(cpu, 0x80079450, 11);
    {
        Blk b(cpu, 0x80079450, 11);
        b.lui_at(kLastPosition);
        for (u32 i = 0; i < 4u; ++i) {
            b.lbu(V0, R(S1) + i, S1);
            b.sb(V0, R(AT) + (kLastPosition - hi(kLastPosition)) + i, AT);
        }
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079498);
    PSX_BH_BLOCK(cpu, 0x8007947C, 3);
    {
        Blk b(cpu, 0x8007947C, 3);
        b.set(V0, kCmdSetmode);
        b.op(PSX_RM(S0) | PSX_RM(V0));
        const bool other = R(S0) != R(V0);
        b.op(0);
        if (other) PSX_GOTO(cpu, 0x80079498);
        PSX_GOTO(cpu, 0x80079488);
    }
    PSX_BH_BLOCK(cpu, 0x80079488, 4);
    {
        Blk b(cpu, 0x80079488, 4);
        b.lbu(V0, R(S1), S1);
        b.op(0);
        b.sba(V0, kModeByte);
    }
    PSX_RUN_ON(cpu, 0x80079498);
    // Sync status 0, and the ready status for commands that clear it.
    PSX_BH_BLOCK(cpu, 0x80079498, 9);
    {
        Blk b(cpu, 0x80079498, 9);
        b.sba(ZR, kSyncStatus);
        b.op(PSX_RM(S0));
        b.lw_table(V0, kClearReadyFlags, S0);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool keep = R(V0) == 0;
        b.op(0);
        if (keep) PSX_GOTO(cpu, 0x800794C4);
        PSX_GOTO(cpu, 0x800794BC);
    }
    PSX_BH_BLOCK(cpu, 0x800794BC, 2);
    {
        Blk b(cpu, 0x800794BC, 2);
        b.sba(ZR, kReadyStatus);
    }
    PSX_RUN_ON(cpu, 0x800794C4);
    // Index 0, then the parameter bytes (the count read again each time).
    PSX_BH_BLOCK(cpu, 0x800794C4, 10);
    {
        Blk b(cpu, 0x800794C4, 10);
        b.sb_reg(ZR, kPtrIndex);
        b.op(PSX_RM(S0));
        b.lw_table(V0, kParamCounts, S0);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool none = static_cast<i32>(R(V0)) <= 0;
        b.set(A0, 0);
        if (none) PSX_GOTO(cpu, 0x80079524);
        PSX_GOTO(cpu, 0x800794EC);
    }
    PSX_BH_BLOCK(cpu, 0x800794EC, 14);
    {
        Blk b(cpu, 0x800794EC, 14);
        b.set(V0, R(S1) + R(A0), PSX_RM(S1) | PSX_RM(A0));
        b.lbu(V0, R(V0), V0);
        b.lwa(V1, kPtrReg2);
        b.set(A0, R(A0) + 1u, PSX_RM(A0));
        b.sb(V0, R(V1), V1);
        b.op(PSX_RM(S0));
        b.lw_table(V0, kParamCounts, S0);
        b.op(0);
        b.set(V0, psx_slt(R(A0), R(V0)), PSX_RM(A0) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x800794EC);
        PSX_GOTO(cpu, 0x80079524);
    }
    // The last-command byte, then the command register.
    PSX_BH_BLOCK(cpu, 0x80079524, 7);
    {
        Blk b(cpu, 0x80079524, 7);
        b.sba(S0, kLastCommand);
        b.sb_reg(S0, kPtrReg1);
        b.op(PSX_RM(S3));
        const bool no_wait = R(S3) != 0;
        b.op(0);
        if (no_wait) PSX_GOTO(cpu, 0x80079764);
        PSX_GOTO(cpu, 0x80079540);
    }
    PSX_BH_BLOCK(cpu, 0x80079540, 2);
    {
        Blk b(cpu, 0x80079540, 2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80079548);
    PSX_BH_BLOCK(cpu, 0x80079548, 18);
    {
        Blk b(cpu, 0x80079548, 18);
        wait_start(b, kNameCommandWrite);
        b.lbua(V0, kSyncStatus);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool answered = R(V0) != 0;
        b.op(0);
        if (answered) PSX_GOTO(cpu, 0x80079720);
        PSX_GOTO(cpu, 0x80079590);
    }
    // One pass of the wait for the first response.
    PSX_BH_BLOCK(cpu, 0x80079590, 2);
    {
        Blk b(cpu, 0x80079590, 2);
        b.op(PSX_RM(RA));
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80079598);
    PSX_BH_BLOCK(cpu, 0x80079598, 6);
    {
        Blk b(cpu, 0x80079598, 6);
        if (wait_deadline_passed(b)) PSX_GOTO(cpu, 0x800795DC);
        PSX_GOTO(cpu, 0x800795B0);
    }
    PSX_BH_BLOCK(cpu, 0x800795B0, 11);
    {
        Blk b(cpu, 0x800795B0, 11);
        if (!wait_passes_exceeded(b)) PSX_GOTO(cpu, 0x80079658);
        PSX_GOTO(cpu, 0x800795DC);
    }
    PSX_BH_BLOCK(cpu, 0x800795DC, 3);
    {
        Blk b(cpu, 0x800795DC, 3);
        b.set(A0, hi(kTextTimeout));
        b.op(PSX_RM(RA));
        b.set(A0, kTextTimeout, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x800795E8);
    PSX_BH_BLOCK(cpu, 0x800795E8, 21);
    {
        Blk b(cpu, 0x800795E8, 21);
        timeout_args(b);
    }
    PSX_CALL(cpu, kPrintf, 0x8007963C);
    PSX_BH_BLOCK(cpu, 0x8007963C, 2);
    {
        Blk b(cpu, 0x8007963C, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kFlush, 0x80079644);
    PSX_BH_BLOCK(cpu, 0x80079644, 2);
    {
        Blk b(cpu, 0x80079644, 2);
        b.op(0);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80079768);
    PSX_BH_BLOCK(cpu, 0x80079658, 2);
    {
        Blk b(cpu, 0x80079658, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kInCallback, 0x80079660);
    PSX_BH_BLOCK(cpu, 0x80079660, 2);
    {
        Blk b(cpu, 0x80079660, 2);
        b.op(PSX_RM(V0));
        const bool outside = R(V0) == 0;
        b.op(0);
        if (outside) PSX_GOTO(cpu, 0x8007970C);
        PSX_GOTO(cpu, 0x80079668);
    }
    PSX_BH_BLOCK(cpu, 0x80079668, 6);
    {
        Blk b(cpu, 0x80079668, 6);
        keep_index(b, S4);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80079680);
    PSX_BH_BLOCK(cpu, 0x80079680, 2);
    {
        Blk b(cpu, 0x80079680, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kIsr, 0x80079688);
    PSX_BH_BLOCK(cpu, 0x80079688, 3);
    {
        Blk b(cpu, 0x80079688, 3);
        b.set(S5, R(V0), PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.set(V0, R(S5) & 4u, PSX_RM(S5));
        if (none) PSX_GOTO(cpu, 0x80079700);
        PSX_GOTO(cpu, 0x80079694);
    }
    PSX_BH_BLOCK(cpu, 0x80079694, 2);
    {
        Blk b(cpu, 0x80079694, 2);
        b.op(PSX_RM(V0));
        const bool no_ready = R(V0) == 0;
        b.op(0);
        if (no_ready) PSX_GOTO(cpu, 0x800796C4);
        PSX_GOTO(cpu, 0x8007969C);
    }
    PSX_BH_BLOCK(cpu, 0x8007969C, 5);
    {
        Blk b(cpu, 0x8007969C, 5);
        if (callback_absent(b, kReadyCallback)) PSX_GOTO(cpu, 0x800796C4);
        PSX_GOTO(cpu, 0x800796B0);
    }
    PSX_BH_BLOCK(cpu, 0x800796B0, 5);
    {
        Blk b(cpu, 0x800796B0, 5);
        callback_args(b, kReadyStatus, kReadyResult);
    }
    PSX_CALL_REG(cpu, V0, 0x800796C4);
    PSX_BH_BLOCK(cpu, 0x800796C4, 3);
    {
        Blk b(cpu, 0x800796C4, 3);
        b.set(V0, R(S5) & 2u, PSX_RM(S5));
        b.op(PSX_RM(V0));
        const bool no_sync = R(V0) == 0;
        b.op(0);
        if (no_sync) PSX_GOTO(cpu, 0x80079680);
        PSX_GOTO(cpu, 0x800796D0);
    }
    PSX_BH_BLOCK(cpu, 0x800796D0, 5);
    {
        Blk b(cpu, 0x800796D0, 5);
        if (callback_absent(b, kSyncCallback)) PSX_GOTO(cpu, 0x80079680);
        PSX_GOTO(cpu, 0x800796E4);
    }
    PSX_BH_BLOCK(cpu, 0x800796E4, 5);
    {
        Blk b(cpu, 0x800796E4, 5);
        callback_args(b, kSyncStatus, kSyncResult);
    }
    PSX_CALL_REG(cpu, V0, 0x800796F8);
    PSX_BH_BLOCK(cpu, 0x800796F8, 2);
    {
        Blk b(cpu, 0x800796F8, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079680);
    PSX_BH_BLOCK(cpu, 0x80079700, 3);
    {
        Blk b(cpu, 0x80079700, 3);
        b.sb_reg(S4, kPtrIndex);
    }
    PSX_RUN_ON(cpu, 0x8007970C);
    PSX_BH_BLOCK(cpu, 0x8007970C, 5);
    {
        Blk b(cpu, 0x8007970C, 5);
        b.lbua(V0, kSyncStatus);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool waiting = R(V0) == 0;
        b.op(0);
        if (waiting) PSX_GOTO(cpu, 0x80079590);
        PSX_GOTO(cpu, 0x80079720);
    }
    // The sync result to the buffer.
    PSX_BH_BLOCK(cpu, 0x80079720, 4);
    {
        Blk b(cpu, 0x80079720, 4);
        b.set(A0, hi(kSyncResult));
        b.set(A0, kSyncResult, PSX_RM(A0));
        b.op(PSX_RM(S2));
        const bool no_buffer = R(S2) == 0;
        b.set(V1, 7u);
        if (no_buffer) PSX_GOTO(cpu, 0x80079750);
        PSX_GOTO(cpu, 0x80079730);
    }
    PSX_BH_BLOCK(cpu, 0x80079730, 2);
    {
        Blk b(cpu, 0x80079730, 2);
        b.set(A1, R(S2), PSX_RM(S2));
        b.set(A2, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x80079738);
    PSX_BH_BLOCK(cpu, 0x80079738, 6);
    {
        Blk b(cpu, 0x80079738, 6);
        if (copy_up_pass(b)) PSX_GOTO(cpu, 0x80079738);
        PSX_GOTO(cpu, 0x80079750);
    }
    // -1 on error, else 0.
    PSX_BH_BLOCK(cpu, 0x80079750, 5);
    {
        Blk b(cpu, 0x80079750, 5);
        b.lbua(V1, kSyncStatus);
        b.set(V0, kStatusError);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool error = R(V1) == R(V0);
        b.set(V0, 0xFFFFFFFFu);
        if (error) PSX_GOTO(cpu, 0x80079768);
        PSX_GOTO(cpu, 0x80079764);
    }
    PSX_BH_BLOCK(cpu, 0x80079764, 1);
    {
        Blk b(cpu, 0x80079764, 1);
        b.set(V0, 0);
    }
    PSX_RUN_ON(cpu, 0x80079768);
    PSX_BH_BLOCK(cpu, 0x80079768, 9);
    {
        Blk b(cpu, 0x80079768, 9);
        restore_regs(b, 6, 24u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kWriteFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Command issue with retries. s0 c, s1 parameters, s2 result buffer passed
// on, s3 the saved sync callback, s4 the attempt counter, s5 -1, s6 the
// no-wait flag of the command itself.
// ---------------------------------------------------------------------------

namespace {
// Entry: the frame, the arguments, the saved callback, the counter.
void issue_entry(Blk& b, u32 frame, u32 nsaved, bool buffer, u32 no_wait) {
    b.sp_add(0u - frame);
    save_regs(b, nsaved, 16u);
    b.set(S0, b.r(A0) & 0xFFu, PSX_RM(A0));
    b.set(S1, b.r(A1), PSX_RM(A1));
    b.set(S2, buffer ? b.r(A2) : 0u, PSX_RM(A2));
    b.lwa(S3, kSyncCallback);
    b.set(S4, kAttempts);
    b.set(S5, 0xFFFFFFFFu);
    b.set(S6, no_wait);
    b.pad();
}
// Attempt: the sync callback off; c = 1 skips the shell check.
bool issue_attempt(Blk& b) {
    b.swa(ZR, kSyncCallback);
    b.set(V0, kCmdGetStatus);
    b.op(PSX_RM(S0) | PSX_RM(V0));
    const bool status_cmd = b.r(S0) == b.r(V0);
    b.op(0);
    return status_cmd;
}
// Shell check: true when the stored status shows the shell open.
bool issue_shell_open(Blk& b) {
    b.lbua(V0, kDriveStatus);
    b.op(0);
    b.set(V0, b.r(V0) & 0x10u, PSX_RM(V0));
    b.pad(2);
    b.op(PSX_RM(V0));
    const bool open = b.r(V0) != 0;
    b.op(0);
    return open;
}
// The status query's arguments (0x01, 0, 0, wait).
void issue_status_query(Blk& b) {
    b.set(A0, kCmdGetStatus);
    b.set(A1, 0);
    b.set(A2, 0);
    b.op(PSX_RM(RA));
    b.set(A3, 0);
}
// The set-location flag of c: true when a set-location is sent.
bool issue_setloc_wanted(Blk& b) {
    b.lw_table(V0, kSetlocFlags, S0);
    b.set(A3, 0);
    b.op(PSX_RM(V0));
    const bool wanted = b.r(V0) != 0;
    b.set(A0, kCmdSetloc);
    return wanted;
}
// The command itself, the sync callback back in place first.
void issue_command(Blk& b) {
    b.swa(S3, kSyncCallback);
    b.set(A0, b.r(S0), PSX_RM(S0));
    b.set(A1, b.r(S1), PSX_RM(S1));
    b.set(A2, b.r(S2), PSX_RM(S2));
    b.op(PSX_RM(RA));
    b.set(A3, b.r(S6), PSX_RM(S6));
}
}  // namespace

#define CDL_POS_CHECK(b)                         \
    b.op(PSX_RM(S1));                            \
    const bool no_params = R(S1) == 0;           \
    b.set(V0, R(S0) << 2, PSX_RM(S0))

// func_800782F4: the command waits for its first response (bytes to a2).
void func_800782F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800782F4);
    PSX_BH_BLOCK(cpu, 0x800782F4, 17);
    {
        Blk b(cpu, 0x800782F4, 17);
        issue_entry(b, 56u, 8u, true, 0u);
    }
    PSX_RUN_ON(cpu, 0x80078338);
    PSX_BH_BLOCK(cpu, 0x80078338, 5);
    {
        Blk b(cpu, 0x80078338, 5);
        if (issue_attempt(b)) PSX_GOTO(cpu, 0x80078388);
        PSX_GOTO(cpu, 0x8007834C);
    }
    PSX_BH_BLOCK(cpu, 0x8007834C, 10);
    {
        Blk b(cpu, 0x8007834C, 10);
        if (!issue_shell_open(b)) PSX_GOTO(cpu, 0x80078388);
        PSX_GOTO(cpu, 0x80078374);
    }
    PSX_BH_BLOCK(cpu, 0x80078374, 5);
    {
        Blk b(cpu, 0x80078374, 5);
        issue_status_query(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80078388);
    PSX_BH_BLOCK(cpu, 0x80078388, 2);
    {
        Blk b(cpu, 0x80078388, 2);
        CDL_POS_CHECK(b);
        if (no_params) PSX_GOTO(cpu, 0x800783B8);
        PSX_GOTO(cpu, 0x80078390);
    }
    PSX_BH_BLOCK(cpu, 0x80078390, 6);
    {
        Blk b(cpu, 0x80078390, 6);
        if (!issue_setloc_wanted(b)) PSX_GOTO(cpu, 0x800783B8);
        PSX_GOTO(cpu, 0x800783A8);
    }
    PSX_BH_BLOCK(cpu, 0x800783A8, 2);
    {
        Blk b(cpu, 0x800783A8, 2);
        b.set(A2, R(S2), PSX_RM(S2));
        b.op(PSX_RM(RA));
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kCommandWrite, 0x800783B0);
    PSX_BH_BLOCK(cpu, 0x800783B0, 2);
    {
        Blk b(cpu, 0x800783B0, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x800783DC);
        PSX_GOTO(cpu, 0x800783B8);
    }
    PSX_BH_BLOCK(cpu, 0x800783B8, 7);
    {
        Blk b(cpu, 0x800783B8, 7);
        issue_command(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x800783D4);
    PSX_BH_BLOCK(cpu, 0x800783D4, 2);
    {
        Blk b(cpu, 0x800783D4, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) == 0;
        b.op(0);
        if (ok) PSX_GOTO(cpu, 0x800783F8);
        PSX_GOTO(cpu, 0x800783DC);
    }
    PSX_BH_BLOCK(cpu, 0x800783DC, 3);
    {
        Blk b(cpu, 0x800783DC, 3);
        b.set(S4, R(S4) - 1u, PSX_RM(S4));
        b.op(PSX_RM(S4) | PSX_RM(S5));
        const bool again = R(S4) != R(S5);
        b.op(0);
        if (again) PSX_GOTO(cpu, 0x80078338);
        PSX_GOTO(cpu, 0x800783E8);
    }
    PSX_BH_BLOCK(cpu, 0x800783E8, 4);
    {
        Blk b(cpu, 0x800783E8, 4);
        b.swa(S3, kSyncCallback);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_GOTO(cpu, 0x800783FC);
    PSX_BH_BLOCK(cpu, 0x800783F8, 1);
    {
        Blk b(cpu, 0x800783F8, 1);
        b.set(V0, 1u);
    }
    PSX_RUN_ON(cpu, 0x800783FC);
    PSX_BH_BLOCK(cpu, 0x800783FC, 12);
    {
        Blk b(cpu, 0x800783FC, 12);
        restore_regs(b, 8, 16u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// func_8007842C: the command is written without waiting; no result buffer.
void func_8007842C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007842C);
    PSX_BH_BLOCK(cpu, 0x8007842C, 15);
    {
        Blk b(cpu, 0x8007842C, 15);
        issue_entry(b, 48u, 7u, false, 1u);
    }
    PSX_RUN_ON(cpu, 0x80078468);
    PSX_BH_BLOCK(cpu, 0x80078468, 5);
    {
        Blk b(cpu, 0x80078468, 5);
        if (issue_attempt(b)) PSX_GOTO(cpu, 0x800784B8);
        PSX_GOTO(cpu, 0x8007847C);
    }
    PSX_BH_BLOCK(cpu, 0x8007847C, 10);
    {
        Blk b(cpu, 0x8007847C, 10);
        if (!issue_shell_open(b)) PSX_GOTO(cpu, 0x800784B8);
        PSX_GOTO(cpu, 0x800784A4);
    }
    PSX_BH_BLOCK(cpu, 0x800784A4, 5);
    {
        Blk b(cpu, 0x800784A4, 5);
        issue_status_query(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x800784B8);
    PSX_BH_BLOCK(cpu, 0x800784B8, 2);
    {
        Blk b(cpu, 0x800784B8, 2);
        CDL_POS_CHECK(b);
        if (no_params) PSX_GOTO(cpu, 0x800784E8);
        PSX_GOTO(cpu, 0x800784C0);
    }
    PSX_BH_BLOCK(cpu, 0x800784C0, 6);
    {
        Blk b(cpu, 0x800784C0, 6);
        if (!issue_setloc_wanted(b)) PSX_GOTO(cpu, 0x800784E8);
        PSX_GOTO(cpu, 0x800784D8);
    }
    PSX_BH_BLOCK(cpu, 0x800784D8, 2);
    {
        Blk b(cpu, 0x800784D8, 2);
        b.set(A2, R(S2), PSX_RM(S2));
        b.op(PSX_RM(RA));
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kCommandWrite, 0x800784E0);
    PSX_BH_BLOCK(cpu, 0x800784E0, 2);
    {
        Blk b(cpu, 0x800784E0, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x8007850C);
        PSX_GOTO(cpu, 0x800784E8);
    }
    PSX_BH_BLOCK(cpu, 0x800784E8, 7);
    {
        Blk b(cpu, 0x800784E8, 7);
        issue_command(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80078504);
    PSX_BH_BLOCK(cpu, 0x80078504, 2);
    {
        Blk b(cpu, 0x80078504, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) == 0;
        b.op(0);
        if (ok) PSX_GOTO(cpu, 0x80078528);
        PSX_GOTO(cpu, 0x8007850C);
    }
    PSX_BH_BLOCK(cpu, 0x8007850C, 3);
    {
        Blk b(cpu, 0x8007850C, 3);
        b.set(S4, R(S4) - 1u, PSX_RM(S4));
        b.op(PSX_RM(S4) | PSX_RM(S5));
        const bool again = R(S4) != R(S5);
        b.op(0);
        if (again) PSX_GOTO(cpu, 0x80078468);
        PSX_GOTO(cpu, 0x80078518);
    }
    PSX_BH_BLOCK(cpu, 0x80078518, 4);
    {
        Blk b(cpu, 0x80078518, 4);
        b.swa(S3, kSyncCallback);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_GOTO(cpu, 0x8007852C);
    PSX_BH_BLOCK(cpu, 0x80078528, 1);
    {
        Blk b(cpu, 0x80078528, 1);
        b.set(V0, 1u);
    }
    PSX_RUN_ON(cpu, 0x8007852C);
    PSX_BH_BLOCK(cpu, 0x8007852C, 11);
    {
        Blk b(cpu, 0x8007852C, 11);
        restore_regs(b, 7, 16u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// func_80078558: as func_800782F4, then the completion wait (bytes to a2);
// 1 when it returned 2.
void func_80078558(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078558);
    PSX_BH_BLOCK(cpu, 0x80078558, 15);
    {
        Blk b(cpu, 0x80078558, 15);
        issue_entry(b, 48u, 7u, true, 0u);
    }
    PSX_RUN_ON(cpu, 0x80078594);
    PSX_BH_BLOCK(cpu, 0x80078594, 5);
    {
        Blk b(cpu, 0x80078594, 5);
        if (issue_attempt(b)) PSX_GOTO(cpu, 0x800785E4);
        PSX_GOTO(cpu, 0x800785A8);
    }
    PSX_BH_BLOCK(cpu, 0x800785A8, 10);
    {
        Blk b(cpu, 0x800785A8, 10);
        if (!issue_shell_open(b)) PSX_GOTO(cpu, 0x800785E4);
        PSX_GOTO(cpu, 0x800785D0);
    }
    PSX_BH_BLOCK(cpu, 0x800785D0, 5);
    {
        Blk b(cpu, 0x800785D0, 5);
        issue_status_query(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x800785E4);
    PSX_BH_BLOCK(cpu, 0x800785E4, 2);
    {
        Blk b(cpu, 0x800785E4, 2);
        CDL_POS_CHECK(b);
        if (no_params) PSX_GOTO(cpu, 0x80078614);
        PSX_GOTO(cpu, 0x800785EC);
    }
    PSX_BH_BLOCK(cpu, 0x800785EC, 6);
    {
        Blk b(cpu, 0x800785EC, 6);
        if (!issue_setloc_wanted(b)) PSX_GOTO(cpu, 0x80078614);
        PSX_GOTO(cpu, 0x80078604);
    }
    PSX_BH_BLOCK(cpu, 0x80078604, 2);
    {
        Blk b(cpu, 0x80078604, 2);
        b.set(A2, R(S2), PSX_RM(S2));
        b.op(PSX_RM(RA));
        b.set(A1, R(S1), PSX_RM(S1));
    }
    PSX_CALL(cpu, kCommandWrite, 0x8007860C);
    PSX_BH_BLOCK(cpu, 0x8007860C, 2);
    {
        Blk b(cpu, 0x8007860C, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x80078638);
        PSX_GOTO(cpu, 0x80078614);
    }
    PSX_BH_BLOCK(cpu, 0x80078614, 7);
    {
        Blk b(cpu, 0x80078614, 7);
        issue_command(b);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80078630);
    PSX_BH_BLOCK(cpu, 0x80078630, 2);
    {
        Blk b(cpu, 0x80078630, 2);
        b.op(PSX_RM(V0));
        const bool ok = R(V0) == 0;
        b.op(0);
        if (ok) PSX_GOTO(cpu, 0x80078654);
        PSX_GOTO(cpu, 0x80078638);
    }
    PSX_BH_BLOCK(cpu, 0x80078638, 3);
    {
        Blk b(cpu, 0x80078638, 3);
        b.set(S4, R(S4) - 1u, PSX_RM(S4));
        b.op(PSX_RM(S4) | PSX_RM(S5));
        const bool again = R(S4) != R(S5);
        b.op(0);
        if (again) PSX_GOTO(cpu, 0x80078594);
        PSX_GOTO(cpu, 0x80078644);
    }
    PSX_BH_BLOCK(cpu, 0x80078644, 4);
    {
        Blk b(cpu, 0x80078644, 4);
        b.swa(S3, kSyncCallback);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_GOTO(cpu, 0x80078668);
    // The completion, its bytes to a2.
    PSX_BH_BLOCK(cpu, 0x80078654, 3);
    {
        Blk b(cpu, 0x80078654, 3);
        b.set(A0, 0);
        b.op(PSX_RM(RA));
        b.set(A1, R(S2), PSX_RM(S2));
    }
    PSX_CALL(cpu, kWaitSync, 0x80078660);
    PSX_BH_BLOCK(cpu, 0x80078660, 2);
    {
        Blk b(cpu, 0x80078660, 2);
        b.set(V0, R(V0) ^ kStatusComplete, PSX_RM(V0));
        b.set(V0, R(V0) < 1u ? 1u : 0u, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80078668);
    PSX_BH_BLOCK(cpu, 0x80078668, 10);
    {
        Blk b(cpu, 0x80078668, 10);
        restore_regs(b, 7, 16u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
#undef CDL_POS_CHECK
