// The CD-ROM library's sector transfer by DMA channel 3 and its data sync,
// the channel-3 callback setter, and the start-up, reset, controller
// initialisation, interrupt-callback installation and SPU / CD-audio
// volume set-up.
#include "cdl_wait.h"
#include "unit_d_rows.h"

using namespace cdl;

namespace {
constexpr u32 kFrame24 = 24u;
constexpr u32 kDelaySizeValue = 0x00020943u;
constexpr u32 kDelayDuring = 0x1323u, kDelayAfter = 0x1325u;
constexpr u32 kDpcrChannel3 = 0x8000u;
constexpr u32 kBcrOneBlock = 0x00010000u;
constexpr u32 kChcrStart = 0x11000000u;
constexpr u32 kChcrBusy = 0x01000000u;
constexpr u32 kDataFifoNotEmpty = 0x40u;
constexpr u32 kRequestData = 0x80u;
constexpr u32 kDmaChannel3 = 3u;
constexpr u32 kIrqLineCdrom = 2u;
constexpr u32 kStartAttempts = 4u;  // counted down to -1: five resets
// SPU registers from the base 0x1F801C00.
constexpr u32 kSpuMainLeft = 0x180u, kSpuMainRight = 0x182u;
constexpr u32 kSpuCdLeft = 0x1B0u, kSpuCdRight = 0x1B2u;
constexpr u32 kSpuControl = 0x1AAu;
constexpr u32 kSpuCurMainLeft = 0x1B8u, kSpuCurMainRight = 0x1BAu;
constexpr u32 kFullVolume = 0x3FFFu;
constexpr u32 kSpuControlCdOn = 0xC001u;

// The standard return of a 24-byte frame with ra at sp+16.
void ret24(Blk& b) {
    b.lw(RA, b.r(SP) + 16u, SP);
    b.op(0);
    b.op(PSX_RM(RA));
}
}  // namespace

// ---------------------------------------------------------------------------
// Sector transfer and data sync
// ---------------------------------------------------------------------------

// Public transfer: the transfer, 1 when it returned 0.
void func_800786BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800786BC);
    PSX_BH_BLOCK(cpu, 0x800786BC, 4);
    {
        Blk b(cpu, 0x800786BC, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kTransferBody, 0x800786CC);
    PSX_BH_BLOCK(cpu, 0x800786CC, 4);
    {
        Blk b(cpu, 0x800786CC, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Channel-3 completion callback: the system library's setter with channel 3.
void func_800786DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800786DC);
    PSX_BH_BLOCK(cpu, 0x800786DC, 5);
    {
        Blk b(cpu, 0x800786DC, 5);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.set(A1, R(A0), PSX_RM(A0));
        b.jal();
        b.set(A0, kDmaChannel3);
    }
    PSX_CALL(cpu, kSetDmaCallback, 0x800786F0);
    PSX_BH_BLOCK(cpu, 0x800786F0, 4);
    {
        Blk b(cpu, 0x800786F0, 4);
        ret24(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Public data sync: the data sync with a0 passed on.
void func_80078700(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078700);
    PSX_BH_BLOCK(cpu, 0x80078700, 4);
    {
        Blk b(cpu, 0x80078700, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kDataSync, 0x80078710);
    PSX_BH_BLOCK(cpu, 0x80078710, 4);
    {
        Blk b(cpu, 0x80078710, 4);
        ret24(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Data sync: a0 mode (0 wait, else test once). 0 idle, 1 busy (test), -1
// time-out. s2 the mode.
void func_80079C2C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079C2C);
    PSX_BH_BLOCK(cpu, 0x80079C2C, 9);
    {
        Blk b(cpu, 0x80079C2C, 9);
        b.sp_add(0u - 48u);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(S1, R(SP) + 20u, SP);
        b.sw(S2, R(SP) + 24u, SP);
        b.sw(S3, R(SP) + 28u, SP);
        b.sw(RA, R(SP) + 32u, SP);
        b.set(S2, R(A0), PSX_RM(A0));
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80079C50);
    PSX_BH_BLOCK(cpu, 0x80079C50, 8);
    {
        Blk b(cpu, 0x80079C50, 8);
        wait_start(b, kNameDataSync);
    }
    PSX_RUN_ON(cpu, 0x80079C70);
    PSX_BH_BLOCK(cpu, 0x80079C70, 2);
    {
        Blk b(cpu, 0x80079C70, 2);
        b.jal();
        b.set(A0, 0xFFFFFFFFu);
    }
    PSX_CALL(cpu, kVsync, 0x80079C78);
    PSX_BH_BLOCK(cpu, 0x80079C78, 6);
    {
        Blk b(cpu, 0x80079C78, 6);
        if (wait_deadline_passed(b)) PSX_GOTO(cpu, 0x80079CE8);
        PSX_GOTO(cpu, 0x80079C90);
    }
    PSX_BH_BLOCK(cpu, 0x80079C90, 11);
    {
        Blk b(cpu, 0x80079C90, 11);
        if (!wait_passes_exceeded(b)) PSX_GOTO(cpu, 0x80079CBC);
        PSX_GOTO(cpu, 0x80079CE8);
    }
    // Channel 3 idle: 0.
    PSX_BH_BLOCK(cpu, 0x80079CBC, 7);
    {
        Blk b(cpu, 0x80079CBC, 7);
        b.lwa(V1, kPtrChcr3);
        b.lw(V0, R(V1), V1);
        b.set(V1, kChcrBusy);
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool idle = R(V0) == 0;
        b.op(0);
        if (idle) PSX_GOTO(cpu, 0x80079D58);
        PSX_GOTO(cpu, 0x80079CD8);
    }
    PSX_BH_BLOCK(cpu, 0x80079CD8, 2);
    {
        Blk b(cpu, 0x80079CD8, 2);
        b.op(PSX_RM(S2));
        const bool test = R(S2) != 0;
        b.op(0);
        if (test) PSX_GOTO(cpu, 0x80079D60);
        PSX_GOTO(cpu, 0x80079CE0);
    }
    PSX_BH_BLOCK(cpu, 0x80079CE0, 2);
    {
        Blk b(cpu, 0x80079CE0, 2);
        b.op(0);
        b.op(0);
    }
    PSX_GOTO(cpu, 0x80079C70);
    // Time-out.
    PSX_BH_BLOCK(cpu, 0x80079CE8, 3);
    {
        Blk b(cpu, 0x80079CE8, 3);
        b.set(A0, hi(kTextTimeout));
        b.jal();
        b.set(A0, kTextTimeout, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrintText, 0x80079CF4);
    PSX_BH_BLOCK(cpu, 0x80079CF4, 21);
    {
        Blk b(cpu, 0x80079CF4, 21);
        timeout_args(b);
    }
    PSX_CALL(cpu, kPrintf, 0x80079D48);
    PSX_BH_BLOCK(cpu, 0x80079D48, 2);
    {
        Blk b(cpu, 0x80079D48, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kFlush, 0x80079D50);
    PSX_BH_BLOCK(cpu, 0x80079D50, 2);
    {
        Blk b(cpu, 0x80079D50, 2);
        b.op(0);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_GOTO(cpu, 0x80079D64);
    PSX_BH_BLOCK(cpu, 0x80079D58, 2);
    {
        Blk b(cpu, 0x80079D58, 2);
        b.op(0);
        b.set(V0, 0);
    }
    PSX_GOTO(cpu, 0x80079D64);
    PSX_BH_BLOCK(cpu, 0x80079D60, 1);
    {
        Blk b(cpu, 0x80079D60, 1);
        b.set(V0, 1u);
    }
    PSX_RUN_ON(cpu, 0x80079D64);
    PSX_BH_BLOCK(cpu, 0x80079D64, 7);
    {
        Blk b(cpu, 0x80079D64, 7);
        b.lw(RA, R(SP) + 32u, SP);
        b.lw(S3, R(SP) + 28u, SP);
        b.lw(S2, R(SP) + 24u, SP);
        b.lw(S1, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 48u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The transfer: a0 destination, a1 word count. Index 0, data request,
// delays, channel 3 enabled, address and count, then (unbounded) the data
// FIFO and the end of the transfer; 0.
void func_80079D98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079D98);
    PSX_BH_BLOCK(cpu, 0x80079D98, 30);
    {
        Blk b(cpu, 0x80079D98, 30);
        b.sb_reg(ZR, kPtrIndex);
        b.set(V0, kRequestData);
        b.sb_reg(V0, kPtrReg3);
        b.set(V0, kDelaySizeValue & 0xFFFF0000u);
        b.set(V0, kDelaySizeValue, PSX_RM(V0));
        b.lwa(V1, kPtrDelaySize);
        b.sw(V0, R(V1), V1);
        b.set(V0, kDelayDuring);
        b.lwa(V1, kPtrDelay);
        b.sw(V0, R(V1), V1);
        b.lwa(V1, kPtrDpcr);
        b.lw(V0, R(V1), V1);
        b.op(0);
        b.set(V0, R(V0) | kDpcrChannel3, PSX_RM(V0));
        b.sw(V0, R(V1), V1);
        b.lwa(V1, kPtrMadr3);
        b.sw(A0, R(V1), V1);
        b.lwa(V1, kPtrBcr3);
        b.set(V0, R(A1) | kBcrOneBlock, PSX_RM(A1));
        b.sw(V0, R(V1), V1);
    }
    PSX_RUN_ON(cpu, 0x80079E10);
    PSX_BH_BLOCK(cpu, 0x80079E10, 6);
    {
        Blk b(cpu, 0x80079E10, 6);
        b.lbu_reg(V0, kPtrIndex);
        b.set(V0, R(V0) & kDataFifoNotEmpty, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool empty = R(V0) == 0;
        b.op(0);
        if (empty) PSX_GOTO(cpu, 0x80079E10);
        PSX_GOTO(cpu, 0x80079E28);
    }
    PSX_BH_BLOCK(cpu, 0x80079E28, 4);
    {
        Blk b(cpu, 0x80079E28, 4);
        b.set(V0, kChcrStart);
        b.lwa(V1, kPtrChcr3);
        b.sw(V0, R(V1), V1);
    }
    PSX_RUN_ON(cpu, 0x80079E38);
    PSX_BH_BLOCK(cpu, 0x80079E38, 7);
    {
        Blk b(cpu, 0x80079E38, 7);
        b.lwa(V1, kPtrChcr3);
        b.lw(V0, R(V1), V1);
        b.set(V1, kChcrBusy);
        b.set(V0, R(V0) & R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.op(PSX_RM(V0));
        const bool busy = R(V0) != 0;
        b.op(0);
        if (busy) PSX_GOTO(cpu, 0x80079E38);
        PSX_GOTO(cpu, 0x80079E54);
    }
    PSX_BH_BLOCK(cpu, 0x80079E54, 6);
    {
        Blk b(cpu, 0x80079E54, 6);
        b.set(V0, kDelayAfter);
        b.lwa(V1, kPtrDelay);
        b.sw(V0, R(V1), V1);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Start-up and reset
// ---------------------------------------------------------------------------

// Start-up: the reset in mode 1, five times at most; then the default
// kernel-event callbacks. 1 started, 0 failed. s0 the attempt counter.
void func_80078020(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078020);
    PSX_BH_BLOCK(cpu, 0x80078020, 4);
    {
        Blk b(cpu, 0x80078020, 4);
        b.sp_add(0u - kFrame24);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        b.set(S0, kStartAttempts);
    }
    PSX_RUN_ON(cpu, 0x80078030);
    PSX_BH_BLOCK(cpu, 0x80078030, 2);
    {
        Blk b(cpu, 0x80078030, 2);
        b.jal();
        b.set(A0, 1u);
    }
    PSX_CALL(cpu, kReset, 0x80078038);
    PSX_BH_BLOCK(cpu, 0x80078038, 4);
    {
        Blk b(cpu, 0x80078038, 4);
        b.set(V1, 1u);
        b.set(S0, R(S0) - 1u, PSX_RM(S0));
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool failed = R(V0) != R(V1);
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x8007807C);
        PSX_GOTO(cpu, 0x80078048);
    }
    PSX_BH_BLOCK(cpu, 0x80078048, 3);
    {
        Blk b(cpu, 0x80078048, 3);
        b.set(A0, hi(kDefaultSync));
        b.jal();
        b.set(A0, kDefaultSync, PSX_RM(A0));
    }
    PSX_CALL(cpu, kSetSyncCallback, 0x80078054);
    PSX_BH_BLOCK(cpu, 0x80078054, 4);
    {
        Blk b(cpu, 0x80078054, 4);
        b.set(A0, hi(kDefaultReady));
        b.set(A0, kDefaultReady, PSX_RM(A0));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetReadyCallback, 0x80078064);
    PSX_BH_BLOCK(cpu, 0x80078064, 4);
    {
        Blk b(cpu, 0x80078064, 4);
        b.set(A0, hi(kDefaultReadDone));
        b.set(A0, kDefaultReadDone, PSX_RM(A0));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kSetReadDone, 0x80078074);
    PSX_BH_BLOCK(cpu, 0x80078074, 2);
    {
        Blk b(cpu, 0x80078074, 2);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x8007809C);
    PSX_BH_BLOCK(cpu, 0x8007807C, 3);
    {
        Blk b(cpu, 0x8007807C, 3);
        b.set(V0, 0xFFFFFFFFu);
        b.op(PSX_RM(S0) | PSX_RM(V0));
        const bool again = R(S0) != R(V0);
        b.op(0);
        if (again) PSX_GOTO(cpu, 0x80078030);
        PSX_GOTO(cpu, 0x80078088);
    }
    PSX_BH_BLOCK(cpu, 0x80078088, 4);
    {
        Blk b(cpu, 0x80078088, 4);
        b.set(A0, hi(kFmtStartFailed));
        b.set(A0, kFmtStartFailed, PSX_RM(A0));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x80078098);
    PSX_BH_BLOCK(cpu, 0x80078098, 1);
    {
        Blk b(cpu, 0x80078098, 1);
        b.set(V0, 0);
    }
    PSX_RUN_ON(cpu, 0x8007809C);
    PSX_BH_BLOCK(cpu, 0x8007809C, 5);
    {
        Blk b(cpu, 0x8007809C, 5);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reset by mode: 2 installs the interrupt callback only; otherwise the
// controller initialisation, and for mode 1 the volume set-up. 1 done, 0
// failed. s0 the mode.
void func_80078178(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80078178);
    PSX_BH_BLOCK(cpu, 0x80078178, 6);
    {
        Blk b(cpu, 0x80078178, 6);
        b.sp_add(0u - kFrame24);
        b.sw(S0, R(SP) + 16u, SP);
        b.sw(RA, R(SP) + 20u, SP);
        b.set(V0, 2u);
        b.op(PSX_RM(A0) | PSX_RM(V0));
        const bool not_two = R(A0) != R(V0);
        b.set(S0, R(A0), PSX_RM(A0));
        if (not_two) PSX_GOTO(cpu, 0x800781A0);
        PSX_GOTO(cpu, 0x80078190);
    }
    PSX_BH_BLOCK(cpu, 0x80078190, 2);
    {
        Blk b(cpu, 0x80078190, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kCallbackInstall, 0x80078198);
    PSX_BH_BLOCK(cpu, 0x80078198, 2);
    {
        Blk b(cpu, 0x80078198, 2);
        b.op(0);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x800781D0);
    PSX_BH_BLOCK(cpu, 0x800781A0, 2);
    {
        Blk b(cpu, 0x800781A0, 2);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kControllerInit, 0x800781A8);
    PSX_BH_BLOCK(cpu, 0x800781A8, 2);
    {
        Blk b(cpu, 0x800781A8, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.set(V1, 1u);
        if (failed) PSX_GOTO(cpu, 0x800781CC);
        PSX_GOTO(cpu, 0x800781B0);
    }
    PSX_BH_BLOCK(cpu, 0x800781B0, 3);
    {
        Blk b(cpu, 0x800781B0, 3);
        b.op(PSX_RM(S0) | PSX_RM(V1));
        const bool not_one = R(S0) != R(V1);
        b.set(V0, 1u);
        if (not_one) PSX_GOTO(cpu, 0x800781D0);
        PSX_GOTO(cpu, 0x800781B8);
    }
    PSX_BH_BLOCK(cpu, 0x800781B8, 3);
    {
        Blk b(cpu, 0x800781B8, 3);
        b.op(0);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kVolumeSetup, 0x800781C4);
    PSX_BH_BLOCK(cpu, 0x800781C4, 2);
    {
        Blk b(cpu, 0x800781C4, 2);
        b.op(0);
        b.set(V0, R(V0) == 0 ? 1u : 0u, PSX_RM(V0));
    }
    PSX_GOTO(cpu, 0x800781D0);
    PSX_BH_BLOCK(cpu, 0x800781CC, 1);
    {
        Blk b(cpu, 0x800781CC, 1);
        b.set(V0, 0);
    }
    PSX_RUN_ON(cpu, 0x800781D0);
    PSX_BH_BLOCK(cpu, 0x800781D0, 5);
    {
        Blk b(cpu, 0x800781D0, 5);
        b.lw(RA, R(SP) + 20u, SP);
        b.lw(S0, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Volume set-up: the SPU main volume when both current levels read 0, the
// CD input volumes, the control register, then the controller's four
// attenuation levels (kept on the stack) and their apply bit. v0 0.
void func_800798FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800798FC);
    PSX_BH_BLOCK(cpu, 0x800798FC, 7);
    {
        Blk b(cpu, 0x800798FC, 7);
        b.sp_add(0u - 8u);
        b.lwa(V1, kPtrSpu);
        b.lhu(V0, R(V1) + kSpuCurMainLeft, V1);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool set = R(V0) != 0;
        b.op(0);
        if (set) PSX_GOTO(cpu, 0x8007994C);
        PSX_GOTO(cpu, 0x80079918);
    }
    PSX_BH_BLOCK(cpu, 0x80079918, 6);
    {
        Blk b(cpu, 0x80079918, 6);
        b.lwa(V1, kPtrSpu);
        b.lhu(V0, R(V1) + kSpuCurMainRight, V1);
        b.op(0);
        b.op(PSX_RM(V0));
        const bool set = R(V0) != 0;
        b.op(0);
        if (set) PSX_GOTO(cpu, 0x8007994C);
        PSX_GOTO(cpu, 0x80079930);
    }
    PSX_BH_BLOCK(cpu, 0x80079930, 7);
    {
        Blk b(cpu, 0x80079930, 7);
        b.set(V0, kFullVolume);
        b.lwa(V1, kPtrSpu);
        b.sh(V0, R(V1) + kSpuMainLeft, V1);
        b.lwa(V1, kPtrSpu);
        b.sh(V0, R(V1) + kSpuMainRight, V1);
    }
    PSX_RUN_ON(cpu, 0x8007994C);
    PSX_BH_BLOCK(cpu, 0x8007994C, 44);
    {
        Blk b(cpu, 0x8007994C, 44);
        b.set(V0, kFullVolume);
        b.lwa(V1, kPtrSpu);
        b.sh(V0, R(V1) + kSpuCdLeft, V1);
        b.lwa(V1, kPtrSpu);
        b.sh(V0, R(V1) + kSpuCdRight, V1);
        b.set(V0, kSpuControlCdOn);
        b.lwa(V1, kPtrSpu);
        b.sh(V0, R(V1) + kSpuControl, V1);
        // Left to left, left to right, right to right, right to left.
        b.set(V0, 0x80u);
        b.sb(V0, R(SP) + 0u, SP);
        b.sb(ZR, R(SP) + 1u, SP);
        b.sb(V0, R(SP) + 2u, SP);
        b.sb(ZR, R(SP) + 3u, SP);
        b.set(V0, 2u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu(V0, R(SP) + 0u, SP);
        b.sb_reg(V0, kPtrReg2);
        b.lbu(V0, R(SP) + 1u, SP);
        b.sb_reg(V0, kPtrReg3);
        b.set(V0, 3u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu(V0, R(SP) + 2u, SP);
        b.sb_reg(V0, kPtrReg1);
        b.lbu(V0, R(SP) + 3u, SP);
        b.sb_reg(V0, kPtrReg2);
        b.set(V0, 0x20u);
        b.sb_reg(V0, kPtrReg3);
        b.set(V0, 0);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + 8u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Interrupt callback installation alone: callbacks and status words
// cleared, the interrupt-callback system started, the library's callback
// on line 2.
void func_800799F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800799F0);
    PSX_BH_BLOCK(cpu, 0x800799F0, 12);
    {
        Blk b(cpu, 0x800799F0, 12);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.swa(ZR, kReadyCallback);
        b.swa(ZR, kSyncCallback);
        b.swa(ZR, kSecondByte);
        b.swa(ZR, kDriveStatus);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kIrqSystemStart, 0x80079A20);
    PSX_BH_BLOCK(cpu, 0x80079A20, 4);
    {
        Blk b(cpu, 0x80079A20, 4);
        b.set(A0, kIrqLineCdrom);
        b.set(A1, hi(kIrqCallbackFn));
        b.jal();
        b.set(A1, kIrqCallbackFn, PSX_RM(A1));
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x80079A30);
    PSX_BH_BLOCK(cpu, 0x80079A30, 4);
    {
        Blk b(cpu, 0x80079A30, 4);
        ret24(b);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Controller initialisation: the banner and the variable table's address,
// the state cleared, the interrupt callback installed, the pending
// interrupts acknowledged (unbounded), the statuses reset, then get
// status (twice when the shell was opened), initialise, unmute and the
// completion wait. 0 done, -1 failed.
void func_80079A40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079A40);
    PSX_BH_BLOCK(cpu, 0x80079A40, 6);
    {
        Blk b(cpu, 0x80079A40, 6);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.set(A0, hi(kTextInit));
        b.set(A0, kTextInit, PSX_RM(A0));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintText, 0x80079A58);
    PSX_BH_BLOCK(cpu, 0x80079A58, 6);
    {
        Blk b(cpu, 0x80079A58, 6);
        b.set(A0, hi(kFmtInit));
        b.set(A0, kFmtInit, PSX_RM(A0));
        b.set(A1, hi(kVariableTable));
        b.set(A1, kVariableTable, PSX_RM(A1));
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kPrintf, 0x80079A70);
    PSX_BH_BLOCK(cpu, 0x80079A70, 14);
    {
        Blk b(cpu, 0x80079A70, 14);
        b.sba(ZR, kLastCommand);
        b.sba(ZR, kModeByte);
        b.swa(ZR, kReadyCallback);
        b.swa(ZR, kSyncCallback);
        b.swa(ZR, kSecondByte);
        b.swa(ZR, kDriveStatus);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, kIrqSystemStart, 0x80079AA8);
    PSX_BH_BLOCK(cpu, 0x80079AA8, 4);
    {
        Blk b(cpu, 0x80079AA8, 4);
        b.set(A0, kIrqLineCdrom);
        b.set(A1, hi(kIrqCallbackFn));
        b.jal();
        b.set(A1, kIrqCallbackFn, PSX_RM(A1));
    }
    PSX_CALL(cpu, kSetIrqCallback, 0x80079AB8);
    PSX_BH_BLOCK(cpu, 0x80079AB8, 10);
    {
        Blk b(cpu, 0x80079AB8, 10);
        b.set(V0, 1u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool none = R(V0) == 0;
        b.op(0);
        if (none) PSX_GOTO(cpu, 0x80079B24);
        PSX_GOTO(cpu, 0x80079AE0);
    }
    PSX_BH_BLOCK(cpu, 0x80079AE0, 17);
    {
        Blk b(cpu, 0x80079AE0, 17);
        b.set(A0, 1u);
        b.sb_reg(A0, kPtrIndex);
        b.set(V0, 7u);
        b.sb_reg(V0, kPtrReg3);
        b.sb_reg(V0, kPtrReg2);
        b.lbu_reg(V0, kPtrReg3);
        b.set(V0, R(V0) & 7u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool more = R(V0) != 0;
        b.op(0);
        if (more) PSX_GOTO(cpu, 0x80079AE0);
        PSX_GOTO(cpu, 0x80079B24);
    }
    PSX_BH_BLOCK(cpu, 0x80079B24, 27);
    {
        Blk b(cpu, 0x80079B24, 27);
        b.sba(ZR, kEndStatus);
        b.lbua(V0, kEndStatus);
        b.sba(V0, kReadyStatus);
        b.set(V0, 2u);
        b.sba(V0, kSyncStatus);
        b.sb_reg(ZR, kPtrIndex);
        b.sb_reg(ZR, kPtrReg3);
        b.set(V0, kDelayAfter);
        b.lwa(V1, kPtrDelay);
        b.sw(V0, R(V1), V1);
        b.pad();
    }
    PSX_RUN_ON(cpu, 0x80079B90);
    PSX_BH_BLOCK(cpu, 0x80079B90, 5);
    {
        Blk b(cpu, 0x80079B90, 5);
        b.set(A0, 1u);
        b.set(A1, 0);
        b.set(A2, 0);
        b.jal();
        b.set(A3, 0);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80079BA4);
    PSX_BH_BLOCK(cpu, 0x80079BA4, 5);
    {
        Blk b(cpu, 0x80079BA4, 5);
        b.lbua(V0, kDriveStatus);
        b.set(V0, R(V0) & 0x10u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        const bool closed = R(V0) == 0;
        b.op(0);
        if (closed) PSX_GOTO(cpu, 0x80079BCC);
        PSX_GOTO(cpu, 0x80079BB8);
    }
    PSX_BH_BLOCK(cpu, 0x80079BB8, 5);
    {
        Blk b(cpu, 0x80079BB8, 5);
        b.set(A0, 1u);
        b.set(A1, 0);
        b.set(A2, 0);
        b.jal();
        b.set(A3, 0);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80079BCC);
    PSX_BH_BLOCK(cpu, 0x80079BCC, 5);
    {
        Blk b(cpu, 0x80079BCC, 5);
        b.set(A0, 0x0Au);
        b.set(A1, 0);
        b.set(A2, 0);
        b.jal();
        b.set(A3, 0);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80079BE0);
    PSX_BH_BLOCK(cpu, 0x80079BE0, 2);
    {
        Blk b(cpu, 0x80079BE0, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x80079C1C);
        PSX_GOTO(cpu, 0x80079BE8);
    }
    PSX_BH_BLOCK(cpu, 0x80079BE8, 5);
    {
        Blk b(cpu, 0x80079BE8, 5);
        b.set(A0, 0x0Cu);
        b.set(A1, 0);
        b.set(A2, 0);
        b.jal();
        b.set(A3, 0);
    }
    PSX_CALL(cpu, kCommandWrite, 0x80079BFC);
    PSX_BH_BLOCK(cpu, 0x80079BFC, 2);
    {
        Blk b(cpu, 0x80079BFC, 2);
        b.op(PSX_RM(V0));
        const bool failed = R(V0) != 0;
        b.op(0);
        if (failed) PSX_GOTO(cpu, 0x80079C1C);
        PSX_GOTO(cpu, 0x80079C04);
    }
    PSX_BH_BLOCK(cpu, 0x80079C04, 3);
    {
        Blk b(cpu, 0x80079C04, 3);
        b.set(A0, 0);
        b.jal();
        b.set(A1, 0);
    }
    PSX_CALL(cpu, kWaitSync, 0x80079C10);
    PSX_BH_BLOCK(cpu, 0x80079C10, 3);
    {
        Blk b(cpu, 0x80079C10, 3);
        b.set(V1, 2u);
        b.op(PSX_RM(V0) | PSX_RM(V1));
        const bool complete = R(V0) == R(V1);
        b.set(V0, 0);
        if (complete) PSX_GOTO(cpu, 0x80079C20);
        PSX_GOTO(cpu, 0x80079C1C);
    }
    PSX_BH_BLOCK(cpu, 0x80079C1C, 1);
    {
        Blk b(cpu, 0x80079C1C, 1);
        b.set(V0, 0xFFFFFFFFu);
    }
    PSX_RUN_ON(cpu, 0x80079C20);
    PSX_BH_BLOCK(cpu, 0x80079C20, 3);
    {
        Blk b(cpu, 0x80079C20, 3);
        b.lw(RA, R(SP) + 16u, SP);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// CD audio mix
// ---------------------------------------------------------------------------

// Public mix: the register writes, result 1.
void func_8007869C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007869C);
    PSX_BH_BLOCK(cpu, 0x8007869C, 4);
    {
        Blk b(cpu, 0x8007869C, 4);
        b.sp_add(0u - kFrame24);
        b.sw(RA, R(SP) + 16u, SP);
        b.jal();
        b.op(0);
    }
    PSX_CALL(cpu, 0x80079794u, 0x800786AC);
    PSX_BH_BLOCK(cpu, 0x800786AC, 4);
    {
        Blk b(cpu, 0x800786AC, 4);
        b.lw(RA, R(SP) + 16u, SP);
        b.set(V0, 1u);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) = R(SP) + kFrame24;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The four levels of the record at a0 at indexes 2 and 3, then the apply
// bit; index 3 stays selected. Result 0.
void func_80079794(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80079794);
    PSX_BH_BLOCK(cpu, 0x80079794, 34);
    {
        Blk b(cpu, 0x80079794, 34);
        b.set(V0, 2u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu(V0, R(A0) + 0u, A0);
        b.sb_reg(V0, kPtrReg2);
        b.lbu(V0, R(A0) + 1u, A0);
        b.sb_reg(V0, kPtrReg3);
        b.set(V0, 3u);
        b.sb_reg(V0, kPtrIndex);
        b.lbu(V0, R(A0) + 2u, A0);
        b.sb_reg(V0, kPtrReg1);
        b.lbu(V0, R(A0) + 3u, A0);
        b.sb_reg(V0, kPtrReg2);
        b.set(V0, 0x20u);
        b.sb_reg(V0, kPtrReg3);
        b.pad(2);
        b.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(V0));
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
