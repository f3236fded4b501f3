// The CD-ROM library's interrupt service routine (with the shared body of
// its five jump-table cases) and its interrupt callback, which drains the
// controller and runs the ready and sync callbacks.
#include "cdl_common.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {

// The service routine's frame: the code byte, the eight response bytes,
// s0, s1, ra.
constexpr u32 kIsrFrame = 48u;
constexpr u32 kOffCode = 16u, kOffResp = 24u, kOffS0 = 32u, kOffS1 = 36u, kOffRa = 40u;
constexpr u32 kResponseMax = 8u;
constexpr u32 kFifoNotEmpty = 0x20u;
constexpr u32 kShellOpen = 0x10u;
constexpr u32 kErrorBits = 0x1Du;
constexpr u32 kAckAll = 7u;

// The callback's frame.
constexpr u32 kCbFrame = 40u;

// One pass of a result copy: response byte v1 of the frame to dst + v1,
// v1 counting from 7 down to -1 (a2). True while bytes remain.
bool copy_pass(Blk& b, u32 dst) {
    b.set(A0, b.r(SP) + b.r(V1), PSX_RM(SP) | PSX_RM(V1));
    b.lbu(V0, b.r(A0) + kOffResp, A0);
    b.lui_at(dst);
    b.set(AT, b.r(AT) + b.r(V1), PSX_RM(V1));
    b.sb(V0, b.r(AT) + (dst - hi(dst)), AT);
    b.set(V1, b.r(V1) - 1u, PSX_RM(V1));
    b.op(PSX_RM(V1) | PSX_RM(A2));
    const bool more = b.r(V1) != b.r(A2);
    b.op(0);
    return more;
}

// The counter's start: v1 := 7, a2 := -1.
void copy_init(Blk& b) {
    b.set(V1, 7u);
    b.set(A2, 0xFFFFFFFFu);
}

}  // namespace

// Services one pending interrupt of the controller: the code, the
// response (at most 8 bytes, the rest zero), the acknowledge, the stored
// status, the error diagnostics, then the case of the code through the
// jump table. v0: 0 nothing / unknown code, 1 acknowledge with completion
// to come, 2 sync event, 4 ready event, 6 both.
void func_800788A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800788A4);

    PSX_BH_BLOCK(cpu, 0x800788A4, 15);
    {
        Blk b(cpu, 0x800788A4, 15);
        b.sp_add(0u - kIsrFrame);
        b.sw(S1, R(SP) + kOffS1, SP);
        b.sw(S0, R(SP) + kOffS0, SP);
        b.sw(RA, R(SP) + kOffRa, SP);
        b.set(V0, 1u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.sb(V0, R(SP) + kOffCode, SP);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.set(S1, 0);
        if (none) PSX_GOTO(cpu, 0x80078E08);
        PSX_GOTO(cpu, 0x800788E0);
    }
    // Settle: the code holds when the next read agrees with it.
    PSX_BH_BLOCK(cpu, 0x800788E0, 7);
    {
        Blk b(cpu, 0x800788E0, 7);
        b.lbu_reg(V0, kPtrReg3);
        b.lbu(A0, R(SP) + kOffCode, SP);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.op(PSX_RM(V0) | PSX_RM(A0));
        const bool agree = R(V0) == R(A0);
        b.set(S0, 0);
        if (agree) PSX_GOTO(cpu, 0x80078914);
        PSX_GOTO(cpu, 0x800788FC);
    }
    PSX_BH_BLOCK(cpu, 0x800788FC, 6);
    {
        Blk b(cpu, 0x800788FC, 6);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.op(0);
        b.sb(V0, R(SP) + kOffCode, SP);
    }
    PSX_GOTO(cpu, 0x800788E0);

    // Response bytes while fewer than 8 and the FIFO is not empty.
    PSX_BH_BLOCK(cpu, 0x80078914, 3);
    {
        Blk b(cpu, 0x80078914, 3);
        b.set(V0, static_cast<i32>(R(S0)) < static_cast<i32>(kResponseMax) ? 1u : 0u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        const bool full = R(V0) == 0;
        b.op(0);
        if (full) PSX_GOTO(cpu, 0x80078954);
        PSX_GOTO(cpu, 0x80078920);
    }
    PSX_BH_BLOCK(cpu, 0x80078920, 6);
    {
        Blk b(cpu, 0x80078920, 6);
        b.lbu_reg(V0, kPtrIndex);
        b.set(V0, R(V0) & kFifoNotEmpty, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool empty = R(V0) == 0;
        b.op(0);
        if (empty) PSX_GOTO(cpu, 0x80078954);
        PSX_GOTO(cpu, 0x80078938);
    }
    PSX_BH_BLOCK(cpu, 0x80078938, 7);
    {
        Blk b(cpu, 0x80078938, 7);
        b.lbu_reg(V0, kPtrReg1);
        b.set(V1, R(SP) + R(S0), PSX_RM(SP) | PSX_RM(S0));
        b.sb(V0, R(V1) + kOffResp, V1);
        b.op(0);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
    }
    PSX_GOTO(cpu, 0x80078914);

    // Bytes n to 7 := 0.
    PSX_BH_BLOCK(cpu, 0x80078954, 4);
    {
        Blk b(cpu, 0x80078954, 4);
        b.set(V1, R(S0), PSX_RM(S0));
        b.set(V0, static_cast<i32>(R(V1)) < static_cast<i32>(kResponseMax) ? 1u : 0u, PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool done = R(V0) == 0;
        b.op(0);
        if (done) PSX_GOTO(cpu, 0x8007897C);
        PSX_GOTO(cpu, 0x80078964);
    }
    PSX_BH_BLOCK(cpu, 0x80078964, 6);
    {
        Blk b(cpu, 0x80078964, 6);
        b.set(A0, R(SP) + R(V1), PSX_RM(SP) | PSX_RM(V1));
        b.sb(ZR, R(A0) + kOffResp, A0);
        b.set(V1, R(V1) + 1u, PSX_RM(V1));
        b.set(V0, static_cast<i32>(R(V1)) < static_cast<i32>(kResponseMax) ? 1u : 0u, PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x80078964);
        PSX_GOTO(cpu, 0x8007897C);
    }

    // Acknowledge: index 1, flags 7, enable 7. Code 3 updates the status
    // only for a command whose status flag is set.
    PSX_BH_BLOCK(cpu, 0x8007897C, 15);
    {
        Blk b(cpu, 0x8007897C, 15);
        b.set(V0, 1u);
        b.sb_reg(V0, kPtrIndex);
        b.set(V0, kAckAll);
        b.sb_reg(V0, kPtrReg3);
        b.sb_reg(V0, kPtrReg2);
        b.lbu(V1, R(SP) + kOffCode, SP);
        b.set(V0, 3u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool not_ack = R(V1) != R(V0);
        b.op(0);
        if (not_ack) PSX_GOTO(cpu, 0x800789DC);
        PSX_GOTO(cpu, 0x800789B8);
    }
    PSX_BH_BLOCK(cpu, 0x800789B8, 9);
    {
        Blk b(cpu, 0x800789B8, 9);
        b.lbua(V0, kLastCommand);
        b.op(PSX_RM(V0));
        b.lw_table(V0, kStatusFlags, V0);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool skip = R(V0) == 0;
        b.op(0);
        if (skip) PSX_GOTO(cpu, 0x80078A3C);
        PSX_GOTO(cpu, 0x800789DC);
    }
    // Shell-open count: the stored status had bit 4 clear and the new one has it.
    PSX_BH_BLOCK(cpu, 0x800789DC, 6);
    {
        Blk b(cpu, 0x800789DC, 6);
        b.lwa(V0, kDriveStatus);
        b.op(0);
        b.set(V0, R(V0) & kShellOpen, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool was_open = R(V0) != 0;
        b.op(0);
        if (was_open) PSX_GOTO(cpu, 0x80078A20);
        PSX_GOTO(cpu, 0x800789F4);
    }
    PSX_BH_BLOCK(cpu, 0x800789F4, 5);
    {
        Blk b(cpu, 0x800789F4, 5);
        b.lbu(V0, R(SP) + kOffResp, SP);
        b.op(0);
        b.set(V0, R(V0) & kShellOpen, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool closed = R(V0) == 0;
        b.op(0);
        if (closed) PSX_GOTO(cpu, 0x80078A20);
        PSX_GOTO(cpu, 0x80078A08);
    }
    PSX_BH_BLOCK(cpu, 0x80078A08, 6);
    {
        Blk b(cpu, 0x80078A08, 6);
        b.lwa(V0, kShellCount);
        b.op(0);
        b.set(V0, R(V0) + 1u, PSX_RM(V0));
        b.swa(V0, kShellCount);
    }
    PSX_RUN_ON(cpu, 0x80078A20);
    // s1 := the error bits; the stored status and second byte.
    PSX_BH_BLOCK(cpu, 0x80078A20, 7);
    {
        Blk b(cpu, 0x80078A20, 7);
        b.lbu(V0, R(SP) + kOffResp, SP);
        b.lbu(V1, R(SP) + kOffResp + 1u, SP);
        b.set(S1, R(V0) & kErrorBits, PSX_RM(V0));
        b.swa(V0, kDriveStatus);
        b.swa(V1, kSecondByte);
    }
    PSX_RUN_ON(cpu, 0x80078A3C);
    // Error diagnostics (code 5, level 1 or more).
    PSX_BH_BLOCK(cpu, 0x80078A3C, 4);
    {
        Blk b(cpu, 0x80078A3C, 4);
        b.lbu(V1, R(SP) + kOffCode, SP);
        b.set(V0, 5u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool not_error = R(V1) != R(V0);
        b.op(0);
        if (not_error) PSX_GOTO(cpu, 0x80078AB4);
        PSX_GOTO(cpu, 0x80078A4C);
    }
    PSX_BH_BLOCK(cpu, 0x80078A4C, 5);
    {
        Blk b(cpu, 0x80078A4C, 5);
        b.lwa(V0, kDiagLevel);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool quiet = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x80078AB4);
        PSX_GOTO(cpu, 0x80078A60);
    }
    PSX_BH_BLOCK(cpu, 0x80078A60, 3);
    {
        Blk b(cpu, 0x80078A60, 3);
        b.set(A0, hi(kFmtIsrError1));
        b.op(PSX_RM(RA));
        b.set(A0, kFmtIsrError1, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x80078A6C);
    PSX_BH_BLOCK(cpu, 0x80078A6C, 5);
    {
        Blk b(cpu, 0x80078A6C, 5);
        b.lwa(V0, kDiagLevel);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool quiet = static_cast<i32>(R(V0)) <= 0;
        b.op(0);
        if (quiet) PSX_GOTO(cpu, 0x80078AB4);
        PSX_GOTO(cpu, 0x80078A80);
    }
    PSX_BH_BLOCK(cpu, 0x80078A80, 13);
    {
        Blk b(cpu, 0x80078A80, 13);
        b.lbua(V0, kLastCommand);
        b.lw_table(A1, kCommandNames, V0);
        b.lwa(A2, kDriveStatus);
        b.lwa(A3, kSecondByte);
        b.set(A0, hi(kFmtIsrError2));
        b.op(PSX_RM(RA));
        b.set(A0, kFmtIsrError2, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x80078AB4);

    // Dispatch: codes 1 to 5 through the jump table, others to the default.
    PSX_BH_BLOCK(cpu, 0x80078AB4, 6);
    {
        Blk b(cpu, 0x80078AB4, 6);
        b.lbu(V1, R(SP) + kOffCode, SP);
        b.op(0);
        b.set(V0, R(V1) - 1u, PSX_RM(V1));
        b.set(V0, R(V0) < 5u ? 1u : 0u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool other = R(V0) == 0;
        b.set(V0, (R(V1) - 1u) << 2, PSX_RM(V1));
        if (other) PSX_GOTO(cpu, 0x80078DEC);
        PSX_GOTO(cpu, 0x80078ACC);
    }
    PSX_BH_BLOCK(cpu, 0x80078ACC, 6);
    {
        Blk b(cpu, 0x80078ACC, 6);
        b.lui_at(kIsrJumpTable);
        b.set(AT, R(AT) + R(V0), PSX_RM(V0));
        b.lw(V0, R(AT) + (kIsrJumpTable - hi(kIsrJumpTable)), AT);
        b.op(0);
        b.op(PSX_RM(V0));
    }
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    // Default case: the two prints whatever the level, result 0.
    PSX_BH_BLOCK(cpu, 0x80078DEC, 3);
    {
        Blk b(cpu, 0x80078DEC, 3);
        b.set(A0, hi(kTextIsrOther));
        b.op(PSX_RM(RA));
        b.set(A0, kTextIsrOther, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x80078DF8);
    PSX_BH_BLOCK(cpu, 0x80078DF8, 4);
    {
        Blk b(cpu, 0x80078DF8, 4);
        b.lbu(A1, R(SP) + kOffCode, SP);
        b.set(A0, hi(kFmtIsrOther));
        b.op(PSX_RM(RA));
        b.set(A0, kFmtIsrOther, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintf, 0x80078E08);
    // Result 0, on to the epilogue.
    PSX_BH_BLOCK(cpu, 0x80078E08, 3);
    {
        Blk b(cpu, 0x80078E08, 3);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_LEAVE(cpu, 0x80078E14u);

    PSX_FN_END();
}

// The five cases and the epilogue.
void psx_alias_body_800788A4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800788A4, entry);

    // Code 3, acknowledge: 5 on error bits (result 2); else 3 when the
    // command's completion is still to come (result 1); else 2 (result 2).
    // a1 carries the result across the copy.
    PSX_BH_BLOCK(cpu, 0x80078B10, 2);
    {
        Blk b(cpu, 0x80078B10, 2);
        b.op(PSX_RM(S1));
        const bool clean = R(S1) == 0;
        b.op(0);
        if (clean) PSX_GOTO(cpu, 0x80078B30);
        PSX_GOTO(cpu, 0x80078B18);
    }
    PSX_BH_BLOCK(cpu, 0x80078B18, 6);
    {
        Blk b(cpu, 0x80078B18, 6);
        b.set(V0, 5u);
        b.sba(V0, kSyncStatus);
        b.op(0);
        b.set(A1, 2u);
    }
    PSX_GOTO(cpu, 0x80078B78);
    PSX_BH_BLOCK(cpu, 0x80078B30, 9);
    {
        Blk b(cpu, 0x80078B30, 9);
        b.lbua(V0, kLastCommand);
        b.op(PSX_RM(V0));
        b.lw_table(V0, kCompletionFlags, V0);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool completes = R(V0) == 0;
        b.op(0);
        if (completes) PSX_GOTO(cpu, 0x80078B68);
        PSX_GOTO(cpu, 0x80078B54);
    }
    PSX_BH_BLOCK(cpu, 0x80078B54, 5);
    {
        Blk b(cpu, 0x80078B54, 5);
        b.set(V0, 3u);
        b.sba(V0, kSyncStatus);
        b.op(0);
        b.set(A1, 1u);
    }
    PSX_GOTO(cpu, 0x80078B78);
    PSX_BH_BLOCK(cpu, 0x80078B68, 4);
    {
        Blk b(cpu, 0x80078B68, 4);
        b.set(V0, 2u);
        b.sba(V0, kSyncStatus);
        b.set(A1, 2u);
    }
    PSX_RUN_ON(cpu, 0x80078B78);
    PSX_BH_BLOCK(cpu, 0x80078B78, 2);
    {
        Blk b(cpu, 0x80078B78, 2);
        copy_init(b);
    }
    PSX_RUN_ON(cpu, 0x80078B80);
    PSX_BH_BLOCK(cpu, 0x80078B80, 8);
    {
        Blk b(cpu, 0x80078B80, 8);
        if (copy_pass(b, kSyncResult)) PSX_GOTO(cpu, 0x80078B80);
        PSX_GOTO(cpu, 0x80078BA0);
    }
    PSX_BH_BLOCK(cpu, 0x80078BA0, 2);
    {
        Blk b(cpu, 0x80078BA0, 2);
        b.op(0);
        b.set(V0, R(A1), PSX_RM(A1));
    }
    PSX_GOTO(cpu, 0x80078E14);

    // Code 2, complete: sync status 5 on error bits, else 2; result 2.
    PSX_BH_BLOCK(cpu, 0x80078C10, 2);
    {
        Blk b(cpu, 0x80078C10, 2);
        b.op(PSX_RM(S1));
        const bool clean = R(S1) == 0;
        b.set(V0, 2u);
        if (clean) PSX_GOTO(cpu, 0x80078C1C);
        PSX_GOTO(cpu, 0x80078C18);
    }
    PSX_BH_BLOCK(cpu, 0x80078C18, 1);
    {
        Blk b(cpu, 0x80078C18, 1);
        b.set(V0, 5u);
    }
    PSX_RUN_ON(cpu, 0x80078C1C);
    PSX_BH_BLOCK(cpu, 0x80078C1C, 4);
    {
        Blk b(cpu, 0x80078C1C, 4);
        b.sba(V0, kSyncStatus);
        copy_init(b);
    }
    PSX_RUN_ON(cpu, 0x80078C2C);
    PSX_BH_BLOCK(cpu, 0x80078C2C, 8);
    {
        Blk b(cpu, 0x80078C2C, 8);
        if (copy_pass(b, kSyncResult)) PSX_GOTO(cpu, 0x80078C2C);
        PSX_GOTO(cpu, 0x80078C4C);
    }
    PSX_BH_BLOCK(cpu, 0x80078C4C, 2);
    {
        Blk b(cpu, 0x80078C4C, 2);
        b.op(0);
        b.set(V0, 2u);
    }
    PSX_GOTO(cpu, 0x80078E14);

    // Code 1, data ready: ready status 5 when error bits come with other
    // than exactly one response byte, else 1; index 0, request 0; result 4.
    PSX_BH_BLOCK(cpu, 0x80078C5C, 2);
    {
        Blk b(cpu, 0x80078C5C, 2);
        b.op(PSX_RM(S1));
        const bool clean = R(S1) == 0;
        b.set(V0, 1u);
        if (clean) PSX_GOTO(cpu, 0x80078C74);
        PSX_GOTO(cpu, 0x80078C64);
    }
    PSX_BH_BLOCK(cpu, 0x80078C64, 3);
    {
        Blk b(cpu, 0x80078C64, 3);
        b.set(V1, 1u);
        b.op(PSX_RM(S0) | PSX_RM(V1));
        const bool one_byte = R(S0) == R(V1);
        b.op(0);
        if (one_byte) PSX_GOTO(cpu, 0x80078C74);
        PSX_GOTO(cpu, 0x80078C70);
    }
    PSX_BH_BLOCK(cpu, 0x80078C70, 1);
    {
        Blk b(cpu, 0x80078C70, 1);
        b.set(V0, 5u);
    }
    PSX_RUN_ON(cpu, 0x80078C74);
    PSX_BH_BLOCK(cpu, 0x80078C74, 4);
    {
        Blk b(cpu, 0x80078C74, 4);
        b.sba(V0, kReadyStatus);
        copy_init(b);
    }
    PSX_RUN_ON(cpu, 0x80078C84);
    PSX_BH_BLOCK(cpu, 0x80078C84, 8);
    {
        Blk b(cpu, 0x80078C84, 8);
        if (copy_pass(b, kReadyResult)) PSX_GOTO(cpu, 0x80078C84);
        PSX_GOTO(cpu, 0x80078CA4);
    }
    PSX_BH_BLOCK(cpu, 0x80078CA4, 8);
    {
        Blk b(cpu, 0x80078CA4, 8);
        b.sb_reg(ZR, kPtrIndex);
        b.sb_reg(ZR, kPtrReg3);
        b.op(0);
        b.set(V0, 4u);
    }
    PSX_GOTO(cpu, 0x80078E14);

    // Code 4, data end: data-end status 4, ready status := that value;
    // the data-end result, then the ready result; result 4.
    PSX_BH_BLOCK(cpu, 0x80078CE0, 9);
    {
        Blk b(cpu, 0x80078CE0, 9);
        b.set(V0, 4u);
        b.sba(V0, kEndStatus);
        b.lbua(V0, kEndStatus);
        b.sba(V0, kReadyStatus);
        copy_init(b);
    }
    PSX_RUN_ON(cpu, 0x80078D04);
    PSX_BH_BLOCK(cpu, 0x80078D04, 8);
    {
        Blk b(cpu, 0x80078D04, 8);
        if (copy_pass(b, kEndResult)) PSX_GOTO(cpu, 0x80078D04);
        PSX_GOTO(cpu, 0x80078D24);
    }
    PSX_BH_BLOCK(cpu, 0x80078D24, 1);
    {
        Blk b(cpu, 0x80078D24, 1);
        b.set(V1, 7u);
    }
    PSX_RUN_ON(cpu, 0x80078D28);
    PSX_BH_BLOCK(cpu, 0x80078D28, 8);
    {
        Blk b(cpu, 0x80078D28, 8);
        if (copy_pass(b, kReadyResult)) PSX_GOTO(cpu, 0x80078D28);
        PSX_GOTO(cpu, 0x80078D48);
    }
    PSX_BH_BLOCK(cpu, 0x80078D48, 2);
    {
        Blk b(cpu, 0x80078D48, 2);
        b.op(0);
        b.set(V0, 4u);
    }
    PSX_GOTO(cpu, 0x80078E14);

    // Code 5, error: ready status 5, then sync status 5; the sync result,
    // then the ready result; result 6.
    PSX_BH_BLOCK(cpu, 0x80078D64, 7);
    {
        Blk b(cpu, 0x80078D64, 7);
        b.set(V0, 5u);
        b.sba(V0, kReadyStatus);
        b.sba(V0, kSyncStatus);
        copy_init(b);
    }
    PSX_RUN_ON(cpu, 0x80078D80);
    PSX_BH_BLOCK(cpu, 0x80078D80, 8);
    {
        Blk b(cpu, 0x80078D80, 8);
        if (copy_pass(b, kSyncResult)) PSX_GOTO(cpu, 0x80078D80);
        PSX_GOTO(cpu, 0x80078DA0);
    }
    PSX_BH_BLOCK(cpu, 0x80078DA0, 1);
    {
        Blk b(cpu, 0x80078DA0, 1);
        b.set(V1, 7u);
    }
    PSX_RUN_ON(cpu, 0x80078DA4);
    PSX_BH_BLOCK(cpu, 0x80078DA4, 8);
    {
        Blk b(cpu, 0x80078DA4, 8);
        if (copy_pass(b, kReadyResult)) PSX_GOTO(cpu, 0x80078DA4);
        PSX_GOTO(cpu, 0x80078DC4);
    }
    PSX_BH_BLOCK(cpu, 0x80078DC4, 2);
    {
        Blk b(cpu, 0x80078DC4, 2);
        b.op(0);
        b.set(V0, 6u);
    }
    PSX_GOTO(cpu, 0x80078E14);

    // Epilogue: restore ra, s1, s0; release the frame; return v0.
    PSX_BH_BLOCK(cpu, 0x80078E14, 6);
    {
        Blk b(cpu, 0x80078E14, 6);
        b.lw(RA, R(SP) + kOffRa, SP);
        b.lw(S1, R(SP) + kOffS1, SP);
        b.lw(S0, R(SP) + kOffS0, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kIsrFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// The CD-ROM interrupt callback: saves the register index, services the
// controller until nothing is pending, after each event the ready callback
// (bit 4) before the sync callback (bit 2), then selects the saved index
// again. s0 = the last result, s1/s3 = the ready/sync status addresses,
// s2 = the index.
void func_80079EA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079EA8);

    PSX_BH_BLOCK(cpu, 0x80079EA8, 15);
    {
        Blk b(cpu, 0x80079EA8, 15);
        b.sp_add(0u - kCbFrame);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(S1, R(SP) + 20u, SP);
        b.sw(S2, R(SP) + 24u, SP);
        b.sw(S3, R(SP) + 28u, SP);
        b.sw(RA, R(SP) + 32u, SP);
        b.set(S1, hi(kReadyStatus));
        b.set(S1, kReadyStatus, PSX_RM(S1));
        b.set(S3, hi(kSyncStatus));
        b.set(S3, kSyncStatus, PSX_RM(S3));
        b.lbu_reg(V0, kPtrIndex);
        b.set(S2, R(V0) & 3u, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80079EE4);
    PSX_BH_BLOCK(cpu, 0x80079EE4, 2);
    {
        Blk b(cpu, 0x80079EE4, 2);
        b.op(PSX_RM(RA));
        b.op(0);
    }
    PSX_CALL(cpu, kIsr, 0x80079EEC);
    PSX_BH_BLOCK(cpu, 0x80079EEC, 3);
    {
        Blk b(cpu, 0x80079EEC, 3);
        b.set(S0, R(V0), PSX_RM(V0));
        b.op(PSX_RM(S0));
        const bool none = R(S0) == 0;
        b.set(V0, R(S0) & 4u, PSX_RM(S0));
        if (none) PSX_GOTO(cpu, 0x80079F5C);
        PSX_GOTO(cpu, 0x80079EF8);
    }
    PSX_BH_BLOCK(cpu, 0x80079EF8, 2);
    {
        Blk b(cpu, 0x80079EF8, 2);
        b.op(PSX_RM(V0));
        const bool no_ready = R(V0) == 0;
        b.op(0);
        if (no_ready) PSX_GOTO(cpu, 0x80079F24);
        PSX_GOTO(cpu, 0x80079F00);
    }
    PSX_BH_BLOCK(cpu, 0x80079F00, 5);
    {
        Blk b(cpu, 0x80079F00, 5);
        b.lwa(V0, kReadyCallback);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x80079F24);
        PSX_GOTO(cpu, 0x80079F14);
    }
    PSX_BH_BLOCK(cpu, 0x80079F14, 4);
    {
        Blk b(cpu, 0x80079F14, 4);
        b.lbu(A0, R(S1), S1);
        b.set(A1, hi(kReadyResult));
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.set(A1, kReadyResult, PSX_RM(A1));
    }
    PSX_CALL_REG(cpu, V0, 0x80079F24);
    PSX_BH_BLOCK(cpu, 0x80079F24, 3);
    {
        Blk b(cpu, 0x80079F24, 3);
        b.set(V0, R(S0) & 2u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        const bool no_sync = R(V0) == 0;
        b.op(0);
        if (no_sync) PSX_GOTO(cpu, 0x80079EE4);
        PSX_GOTO(cpu, 0x80079F30);
    }
    PSX_BH_BLOCK(cpu, 0x80079F30, 5);
    {
        Blk b(cpu, 0x80079F30, 5);
        b.lwa(V0, kSyncCallback);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x80079EE4);
        PSX_GOTO(cpu, 0x80079F44);
    }
    PSX_BH_BLOCK(cpu, 0x80079F44, 4);
    {
        Blk b(cpu, 0x80079F44, 4);
        b.lbu(A0, R(S3), S3);
        b.set(A1, hi(kSyncResult));
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.set(A1, kSyncResult, PSX_RM(A1));
    }
    PSX_CALL_REG(cpu, V0, 0x80079F54);
    PSX_BH_BLOCK(cpu, 0x80079F54, 2);
    {
        Blk b(cpu, 0x80079F54, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079EE4);
    // The saved index again; restore and return.
    PSX_BH_BLOCK(cpu, 0x80079F5C, 12);
    {
        Blk b(cpu, 0x80079F5C, 12);
        b.sb_reg(S2, kPtrIndex);
        b.lw(RA, R(SP) + 32u, SP);
        b.lw(S3, R(SP) + 28u, SP);
        b.lw(S2, R(SP) + 24u, SP);
        b.lw(S1, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kCbFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
