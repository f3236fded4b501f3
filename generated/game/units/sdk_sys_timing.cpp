// The game's system library unit, fragment "timing": the one-word
// controller interface, the vertical-blank wait and counter with its
// handler and callback slots, the DMA completion callbacks, the video-mode
// word and the debug-link host-file stubs.
#include "runtime/core/compiled_unit.h"
#include "sdk_sys_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
// One-word controller interface.
constexpr u32 kPadModeWord = 0x800B8B08u;
constexpr u32 kPadButtonWord = 0x800B5C60u;
constexpr u32 kPadTypeDigital = 0x20000001u;

// VsyncCounterState.
constexpr u32 kVsyncSlots = 0x800AE2BCu;
constexpr u32 kVsyncSlotCount = 8u;
constexpr u32 kVsyncCounter = 0x800AE2DCu;
constexpr u32 kCounter1ModePtr = 0x800AE2E0u;
constexpr u32 kGpuStatusPtr = 0x800AD210u;
constexpr u32 kCounter1ValuePtr = 0x800AD214u;
constexpr u32 kLastLineSample = 0x800AD218u;
constexpr u32 kLastWaitCounter = 0x800AD21Cu;
constexpr u32 kCounter1ModeLines = 0x107u;
constexpr u32 kGpuInterlace = 1u << 22;
constexpr u32 kTimeoutMessage = 0x800118B0u;
constexpr u32 kWaitPassesShift = 15u;

// DMA callbacks.
constexpr u32 kDicrPtr = 0x800AE2E4u;
constexpr u32 kDmaCallbacks = 0x800AE2E8u;
constexpr u32 kDmaTableWords = 8u;
constexpr u32 kDmaRegsPtr = 0x800AE308u;
constexpr u32 kDmaChannels = 7u;
constexpr u32 kDmaIrqSource = 3u;
constexpr u32 kFmtDicr = 0x8001192Cu;
constexpr u32 kFmtChannel = 0x80011948u;

// Video mode.
constexpr u32 kVideoMode = 0x800AE30Cu;

// Debug-link transfer.
constexpr u32 kLinkChunk = 0x8000u;

// Routines called.
constexpr u32 kIrqStart = 0x8007C2C8u;
constexpr u32 kSetIrqCallback = 0x8007C2F8u;
constexpr u32 kPadStartOld = 0x8005F910u;
constexpr u32 kPadStop = 0x8005FA58u;
constexpr u32 kVblankAckFlag = 0x8005FC28u;
constexpr u32 kKernelPadRead = 0x8007C0C4u;
constexpr u32 kCounterAckFlag = 0x8007C2B8u;
constexpr u32 kBoundedWait = 0x8007C21Cu;
constexpr u32 kPrintString = 0x80079F8Cu;
constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kVsyncHandler = 0x8007CB00u;
constexpr u32 kVsyncSlotSetter = 0x8007CB78u;
constexpr u32 kVsyncClear = 0x8007CBA4u;
constexpr u32 kDmaHandler = 0x8007CC20u;
constexpr u32 kDmaSetter = 0x8007CDA4u;
constexpr u32 kDmaClear = 0x8007CE4Cu;
constexpr u32 kLinkChunkCall = 0x8007CFB4u;
}  // namespace

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// One-word controller interface
// ---------------------------------------------------------------------------

// Start: the mode word, the button word at all ones, the interrupt-callback
// system, the kernel's old-style controller start-up with the button word,
// B0:5Bh(0).
void func_8007C02C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C02C);

    PSX_BH_BLOCK(cpu, 0x8007C02C, 9);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C030, R(SP) + 16u, RA, SP);
    R(AT) = kPadModeWord & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x8007C038, kPadModeWord, A0, AT);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    R(AT) = kPadButtonWord & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x8007C044, kPadButtonWord, V0, AT);
    steps(cpu, 2);
    PSX_CALL(cpu, kIrqStart, 0x8007C050);

    PSX_BH_BLOCK(cpu, 0x8007C050, 5);
    R(A0) = kPadTypeDigital;
    R(A1) = kPadButtonWord;
    steps(cpu, 5);
    PSX_CALL(cpu, kPadStartOld, 0x8007C064);

    PSX_BH_BLOCK(cpu, 0x8007C064, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_CALL(cpu, kVblankAckFlag, 0x8007C06C);

    PSX_BH_BLOCK(cpu, 0x8007C06C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Read: B0:16h, then v0 = the complement of the button word.
void func_8007C07C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C07C);

    PSX_BH_BLOCK(cpu, 0x8007C07C, 4);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C080, R(SP) + 16u, RA, SP);
    steps(cpu, 2);
    PSX_CALL(cpu, kKernelPadRead, 0x8007C08C);

    PSX_BH_BLOCK(cpu, 0x8007C08C, 6);
    R(V0) = kPadButtonWord & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kPadButtonWord, V0, V0);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    R(V0) = ~R(V0);
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stop: the controller library's stop polling; v0 = its result.
void func_8007C0A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C0A4);

    PSX_BH_BLOCK(cpu, 0x8007C0A4, 4);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C0A8, R(SP) + 16u, RA, SP);
    steps(cpu, 2);
    PSX_CALL(cpu, kPadStop, 0x8007C0B4);

    PSX_BH_BLOCK(cpu, 0x8007C0B4, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// controller read service: kernel call B0:16h.
void func_8007C0C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C0C4);

    PSX_BLOCK(cpu, 0x8007C0C4, 3);
    psx_cu_insn(cpu, 0x8007C0C4, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8007C0C8, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007C0CC, PSX_RM(9));  // addiu t1, zero, 0x16 (delay slot)
        psx_cu_alu(cpu, 0x24090016, 9, 0x16u, 0, 0x16u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007C0D0, 1);
    psx_cu_insn(cpu, 0x8007C0D0, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007C0D4);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Vertical-blank wait and counter
// ---------------------------------------------------------------------------

// Wait and query. Mode a0 < 0: v0 = the counter. Mode 1: v0 = the lines
// since the end of the previous wait. Mode 0 and n >= 2: waits (two bounded
// waits and, in interlaced mode, a change of the field bit), records the
// counter and the line sample, and returns the line count sampled at entry.
// s0 = the line count, s1 = the mode, then the GPU status.
void func_8007C0D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C0D4);

    PSX_BH_BLOCK(cpu, 0x8007C0D4, 16);
    R(SP) = R(SP) - 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C0D8, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x8007C0DC, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007C0E0, R(SP) + 16u, S0, SP);
    R(S1) = R(A0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0));
    R(AT) = kGpuStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kGpuStatusPtr, V0, AT);
    psx_bh_lw(cpu, kCounter1ValuePtr, V1, AT);
    psx_bh_lw(cpu, R(V0), T0, V0);  // S, the GPU status
    psx_bh_lhu(cpu, R(V1), V0, V1);
    psx_bh_lw(cpu, kLastLineSample, V1, AT);
    steps(cpu, 1);
    R(S0) = (R(V0) - R(V1)) & 0xFFFFu;
    step(cpu, PSX_RM(S0) | PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C124, 0x8007C114)

    // Mode negative: the counter.
    PSX_BH_BLOCK(cpu, 0x8007C114, 4);
    R(V0) = kVsyncCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kVsyncCounter, V0, V0);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C204, 0x8007C124)

    PSX_BH_BLOCK(cpu, 0x8007C124, 3);
    R(AT) = 1;
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(S1) | PSX_RM(AT));
    PSX_BRANCH_BEGIN(R(S1) != 1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C138, 0x8007C130)

    // Mode 1: the line count.
    PSX_BH_BLOCK(cpu, 0x8007C130, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(V0) = R(S0);
        step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_BRANCH_END(cpu, 0x8007C204, 0x8007C138)

    // The first wait's target: the previous wait's counter, plus n - 1.
    PSX_BH_BLOCK(cpu, 0x8007C138, 6);
    R(AT) = kLastWaitCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kLastWaitCounter, V1, AT);
    steps(cpu, 2);
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C158, 0x8007C150)

    PSX_BH_BLOCK(cpu, 0x8007C150, 2);
    R(A1) = R(S1) - 1u;
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    R(A0) = R(V1) + R(A1);
    step(cpu, PSX_RM(A0) | PSX_RM(V1) | PSX_RM(A1));
    PSX_GOTO(cpu, 0x8007C164);

    PSX_BH_BLOCK(cpu, 0x8007C158, 2);
    R(A0) = R(V1);
    step(cpu, PSX_RM(A0) | PSX_RM(V1));
    R(A1) = 0;
    step(cpu, PSX_RM(A1));
    PSX_RUN_ON(cpu, 0x8007C160);

    PSX_BH_BLOCK(cpu, 0x8007C160, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8007C164);

    PSX_BH_BLOCK(cpu, 0x8007C164, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kBoundedWait, 0x8007C16C);

    // The status again; the second wait for counter + 1.
    PSX_BH_BLOCK(cpu, 0x8007C16C, 9);
    R(AT) = kGpuStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kGpuStatusPtr, V0, AT);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), S1, V0);
    psx_bh_lw(cpu, kVsyncCounter, A0, AT);
    steps(cpu, 1);
    R(A0) = R(A0) + 1u;
    step(cpu, PSX_RM(A0));
    R(A1) = 1;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, kBoundedWait, 0x8007C190);

    PSX_BH_BLOCK(cpu, 0x8007C190, 4);
    R(V0) = R(S1) & kGpuInterlace;
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C1DC, 0x8007C1A0)

    // Interlaced: the pointer read once, then the status until the field
    // bit differs from S.
    PSX_BH_BLOCK(cpu, 0x8007C1A0, 8);
    R(AT) = kGpuStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kGpuStatusPtr, V1, AT);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    R(V0) = R(V0) ^ R(S1);
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C1DC, 0x8007C1C0)

    PSX_BH_BLOCK(cpu, 0x8007C1C0, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8007C1C4);

    PSX_BH_BLOCK(cpu, 0x8007C1C4, 6);
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    R(V0) = R(V0) ^ R(S1);
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C1C4, 0x8007C1DC)

    // The counter and the line sample recorded; v0 = the line count.
    PSX_BH_BLOCK(cpu, 0x8007C1DC, 10);
    R(AT) = kVsyncCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kVsyncCounter, V0, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007C1E8, kLastWaitCounter, V0, AT);
    psx_bh_lw(cpu, kCounter1ValuePtr, V0, AT);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V0), V0, V0);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007C1FC, kLastLineSample, V0, AT);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_RUN_ON(cpu, 0x8007C204);

    PSX_BH_BLOCK(cpu, 0x8007C204, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Bounded wait until the counter reaches a0, for at most a1 * 32768 passes
// of 14 instructions; on time-out the message, B0:5Bh(0) and C0:0Ah(3, 0).
void func_8007C21C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C21C);

    PSX_BH_BLOCK(cpu, 0x8007C21C, 9);
    R(SP) = R(SP) - 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C220, R(SP) + 24u, RA, SP);
    R(V0) = R(A1) << kWaitPassesShift;
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    psx_bh_sw(cpu, 0x8007C228, R(SP) + 16u, V0, SP);
    R(AT) = kVsyncCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kVsyncCounter, V0, AT);
    steps(cpu, 1);
    R(V0) = psx_slt(R(V0), R(A0));
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    step(cpu, PSX_RM(V0));
    {
        const int wait = R(V0) != 0;
        R(V0) = 0;  // the branch's delay slot
        step(cpu, PSX_RM(V0));
        if (!wait) PSX_GOTO(cpu, 0x8007C2A8);
    }
    PSX_GOTO(cpu, 0x8007C240);

    PSX_BH_BLOCK(cpu, 0x8007C240, 1);
    R(T0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(T0));
    PSX_RUN_ON(cpu, 0x8007C244);

    // One pass: the count word decremented in memory and read back.
    PSX_BH_BLOCK(cpu, 0x8007C244, 8);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    R(V0) = R(V0) - 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8007C250, R(SP) + 16u, V0, SP);
    psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(V0) != R(T0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C290, 0x8007C264)

    // Time-out.
    PSX_BH_BLOCK(cpu, 0x8007C264, 4);
    R(A0) = kTimeoutMessage;
    steps(cpu, 4);
    PSX_CALL(cpu, kPrintString, 0x8007C274);

    PSX_BH_BLOCK(cpu, 0x8007C274, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_CALL(cpu, kVblankAckFlag, 0x8007C27C);

    PSX_BH_BLOCK(cpu, 0x8007C27C, 3);
    R(A0) = 3;
    R(A1) = 0;
    steps(cpu, 3);
    PSX_CALL(cpu, kCounterAckFlag, 0x8007C288);

    PSX_BH_BLOCK(cpu, 0x8007C288, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C2A8);

    // The counter tested against the target.
    PSX_BH_BLOCK(cpu, 0x8007C290, 6);
    R(AT) = kVsyncCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kVsyncCounter, V0, AT);
    steps(cpu, 1);
    R(V0) = psx_slt(R(V0), R(A0));
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    step(cpu, PSX_RM(V0));
    {
        const int again = R(V0) != 0;
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
        if (again) PSX_GOTO(cpu, 0x8007C244);
    }
    PSX_GOTO(cpu, 0x8007C2A8);

    PSX_BH_BLOCK(cpu, 0x8007C2A8, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// root-counter acknowledge flag: kernel call C0:0Ah.
void func_8007C2B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C2B8);

    PSX_BLOCK(cpu, 0x8007C2B8, 3);
    psx_cu_insn(cpu, 0x8007C2B8, PSX_RM(10));  // addiu t2, zero, 0xC0
    psx_cu_alu(cpu, 0x240A00C0, 10, 0xC0u, 0, 0xC0u);
    psx_cu_insn(cpu, 0x8007C2BC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007C2C0, PSX_RM(9));  // addiu t1, zero, 0xA (delay slot)
        psx_cu_alu(cpu, 0x2409000A, 9, 0xAu, 0, 0xAu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007C2C4, 1);
    psx_cu_insn(cpu, 0x8007C2C4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007C2C8);

    PSX_FN_END();
}

// Set-up: counter 1 counts lines, the counter and the slots cleared, the
// handler installed at interrupt 0; v0 = the slot setter.
void func_8007CAA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CAA8);

    PSX_BH_BLOCK(cpu, 0x8007CAA8, 12);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007CAAC, R(SP) + 16u, RA, SP);
    R(AT) = kCounter1ModePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kCounter1ModePtr, V1, AT);
    R(V0) = kCounter1ModeLines;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x8007CABC, R(V1), V0, V1);
    psx_bh_sw(cpu, 0x8007CAC0, kVsyncCounter, 0, AT);
    R(A0) = kVsyncSlots;
    R(A1) = kVsyncSlotCount;
    steps(cpu, 4);
    PSX_CALL(cpu, kVsyncClear, 0x8007CAD8);

    PSX_BH_BLOCK(cpu, 0x8007CAD8, 4);
    R(A0) = 0;
    R(A1) = kVsyncHandler;
    steps(cpu, 4);
    PSX_CALL(cpu, kSetIrqCallback, 0x8007CAE8);

    PSX_BH_BLOCK(cpu, 0x8007CAE8, 6);
    R(V0) = kVsyncSlotSetter;
    steps(cpu, 2);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The vertical-blank handler: the counter + 1, then slots 0 to 7 in order.
// s0 = the slot's address, s1 = its index.
void func_8007CB00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CB00);

    PSX_BH_BLOCK(cpu, 0x8007CB00, 14);
    R(SP) = R(SP) - 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007CB04, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x8007CB08, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007CB0C, R(SP) + 16u, S0, SP);
    R(AT) = kVsyncCounter & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kVsyncCounter, V0, AT);
    steps(cpu, 1);
    R(V0) = R(V0) + 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8007CB20, kVsyncCounter, V0, AT);
    R(S0) = kVsyncSlots;
    R(S1) = 0;
    steps(cpu, 4);
    PSX_GOTO(cpu, 0x8007CB38);

    PSX_BH_BLOCK(cpu, 0x8007CB38, 4);
    psx_bh_lw(cpu, R(S0), V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CB50, 0x8007CB48)

    PSX_BH_BLOCK(cpu, 0x8007CB48, 2);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007CB50);

    PSX_BH_BLOCK(cpu, 0x8007CB50, 4);
    R(S1) = R(S1) + 1u;
    step(cpu, PSX_RM(S1));
    R(V0) = psx_slt(R(S1), kVsyncSlotCount);
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        R(S0) = R(S0) + 4u;
        step(cpu, PSX_RM(S0));
    PSX_BRANCH_END(cpu, 0x8007CB38, 0x8007CB60)

    PSX_BH_BLOCK(cpu, 0x8007CB60, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Slot setter: slot a0 = a1 when that changes it; v0 = the previous content.
void func_8007CB78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CB78);

    PSX_BH_BLOCK(cpu, 0x8007CB78, 8);
    R(V1) = R(A0) << 2;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    R(AT) = (kVsyncSlots & 0xFFFF0000u) + R(V1);
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(AT) | PSX_RM(V1));
    R(V1) = R(AT) + (kVsyncSlots & 0xFFFFu);
    step(cpu, PSX_RM(V1) | PSX_RM(AT));
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(A1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(A1) == R(V0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CB9C, 0x8007CB98)

    PSX_BH_BLOCK(cpu, 0x8007CB98, 1);
    psx_bh_sw(cpu, 0x8007CB98, R(V1), A1, V1);
    PSX_RUN_ON(cpu, 0x8007CB9C);

    PSX_BH_BLOCK(cpu, 0x8007CB9C, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Clears the callback slots: a1 words from a0 set to 0, four instructions per word; v0 ends
// as -1. The 8-byte frame is not used.
void func_8007CBA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CBA4);

    PSX_BH_BLOCK(cpu, 0x8007CBA4, 3);
    R(SP) = R(SP) - 8u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        R(V0) = R(A1) - 1u;
        step(cpu, PSX_RM(V0) | PSX_RM(A1));
    PSX_BRANCH_END(cpu, 0x8007CBC4, 0x8007CBB0)

    PSX_BH_BLOCK(cpu, 0x8007CBB0, 1);
    R(V1) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8007CBB4);

    PSX_BH_BLOCK(cpu, 0x8007CBB4, 4);
    psx_bh_sw(cpu, 0x8007CBB4, R(A0), 0, A0);
    R(V0) = R(V0) - 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        R(A0) = R(A0) + 4u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8007CBB4, 0x8007CBC4)

    PSX_BH_BLOCK(cpu, 0x8007CBC4, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 8u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// DMA interrupt callbacks
// ---------------------------------------------------------------------------

// Set-up: the table cleared, the DMA interrupt register 0, the handler
// installed at interrupt 3; v0 = the setter.
void func_8007CBD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CBD0);

    PSX_BH_BLOCK(cpu, 0x8007CBD0, 6);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007CBD4, R(SP) + 16u, RA, SP);
    R(A0) = kDmaCallbacks;
    R(A1) = kDmaTableWords;
    steps(cpu, 4);
    PSX_CALL(cpu, kDmaClear, 0x8007CBE8);

    PSX_BH_BLOCK(cpu, 0x8007CBE8, 8);
    R(V0) = kDicrPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kDicrPtr, V0, V0);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007CBF4, R(V0), 0, V0);
    R(A0) = kDmaIrqSource;
    R(A1) = kDmaHandler;
    steps(cpu, 4);
    PSX_CALL(cpu, kSetIrqCallback, 0x8007CC08);

    PSX_BH_BLOCK(cpu, 0x8007CC08, 6);
    R(V0) = kDmaSetter;
    steps(cpu, 2);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Reads the DMA interrupt register through its pointer (loaded anew) into rt.
static inline u32 sdk_dicr_read(CPUState* cpu, u32 rt) {
    R(AT) = kDicrPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kDicrPtr, rt, AT);
    steps(cpu, 1);
    return psx_bh_lw(cpu, R(rt), rt, rt);
}

// The DMA interrupt handler: every flagged channel acknowledged alone and
// its callback called, passes repeated until no flag is left; then the
// error check and its diagnostic. s0 = channel, s1 = flags, s2 = entry.
void func_8007CC20(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CC20);

    PSX_BH_BLOCK(cpu, 0x8007CC20, 16);
    R(SP) = R(SP) - 48u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007CC24, R(SP) + 40u, RA, SP);
    psx_bh_sw(cpu, 0x8007CC28, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8007CC2C, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007CC30, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x8007CC34, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x8007CC38, R(SP) + 32u, S4, SP);
    psx_bh_sw(cpu, 0x8007CC3C, R(SP) + 36u, S5, SP);
    sdk_dicr_read(cpu, V0);
    R(S1) = (R(V0) >> 24) & 0x7Fu;
    step(cpu, PSX_RM(S1) | PSX_RM(V0));
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CCFC, 0x8007CC60)

    // A pass from channel 0.
    PSX_BH_BLOCK(cpu, 0x8007CC60, 5);
    R(S0) = 0;
    step(cpu, PSX_RM(S0));
    R(S2) = kDmaCallbacks;
    steps(cpu, 2);
    R(S5) = 1u << 24;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007CC74);

    PSX_BH_BLOCK(cpu, 0x8007CC74, 2);
    R(V0) = R(S1) & 1u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CCC8, 0x8007CC7C)

    PSX_BH_BLOCK(cpu, 0x8007CC7C, 1);
    R(S4) = 0x00FFFFFFu;
    step(cpu, PSX_RM(S4));
    PSX_RUN_ON(cpu, 0x8007CC80);

    PSX_BH_BLOCK(cpu, 0x8007CC80, 3);
    R(S4) = R(S4) | R(S5);
    step(cpu, PSX_RM(S4) | PSX_RM(S5));
    steps(cpu, 1);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CC8C, 0x8007CC8C)

    PSX_BH_BLOCK(cpu, 0x8007CC8C, 2);
    steps(cpu, 1);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CC94, 0x8007CC94)

    // Acknowledge channel n alone, then its callback if there is one (a0 =
    // the register's address).
    PSX_BH_BLOCK(cpu, 0x8007CC94, 11);
    sdk_dicr_read(cpu, V0);
    R(V0) = R(V0) & R(S4);
    step(cpu, PSX_RM(V0) | PSX_RM(S4));
    R(AT) = kDicrPtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kDicrPtr, A0, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007CCB0, R(A0), V0, A0);
    psx_bh_lw(cpu, R(S2), V0, S2);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8007CCC8, 0x8007CCC0)

    PSX_BH_BLOCK(cpu, 0x8007CCC0, 2);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007CCC8);

    // The next channel; the pass ends when no flag is left.
    PSX_BH_BLOCK(cpu, 0x8007CCC8, 4);
    R(S1) = R(S1) >> 1;
    step(cpu, PSX_RM(S1));
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    R(S2) = R(S2) + 4u;
    R(S5) = R(S5) << 1;
    step(cpu, PSX_RM(S2) | PSX_RM(S5));
    step(cpu, PSX_RM(S1) | PSX_RM(S0));
    if (R(S1) != 0 && R(S0) < kDmaChannels) PSX_GOTO(cpu, 0x8007CC74);
    PSX_GOTO(cpu, 0x8007CCD8);

    PSX_BH_BLOCK(cpu, 0x8007CCD8, 9);
    sdk_dicr_read(cpu, V0);
    R(S1) = (R(V0) >> 24) & 0x7Fu;
    step(cpu, PSX_RM(S1) | PSX_RM(V0));
    steps(cpu, 3);
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CC60, 0x8007CCFC)

    // The error check: a master flag without channel flags, or bit 15.
    PSX_BH_BLOCK(cpu, 0x8007CCFC, 9);
    sdk_dicr_read(cpu, V0);
    R(V0) = R(V0) & 0xFF000000u;
    step(cpu, PSX_RM(V0));
    R(V1) = 0x80000000u;
    steps(cpu, 2);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CD34, 0x8007CD20)

    PSX_BH_BLOCK(cpu, 0x8007CD20, 5);
    sdk_dicr_read(cpu, V0);
    R(V0) = R(V0) & 0x8000u;
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8007CD7C, 0x8007CD34)

    // Diagnostic: the register, then every channel's address register.
    PSX_BH_BLOCK(cpu, 0x8007CD34, 5);
    sdk_dicr_read(cpu, A1);
    R(A0) = kFmtDicr;
    step(cpu, PSX_RM(A0));
    R(S0) = 0;  // the call's delay slot
    PSX_CALL(cpu, kPrint, 0x8007CD48);

    PSX_BH_BLOCK(cpu, 0x8007CD48, 10);
    R(AT) = kDmaRegsPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kDmaRegsPtr, V0, AT);
    R(V1) = R(S0) << 4;
    step(cpu, PSX_RM(V1) | PSX_RM(S0));
    R(V0) = R(V0) + R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_lw(cpu, R(V0), A2, V0);
    R(A0) = kFmtChannel;
    steps(cpu, 2);
    R(A1) = R(S0);
    step(cpu, PSX_RM(A1) | PSX_RM(S0));
    steps(cpu, 1);
    PSX_CALL(cpu, kPrint, 0x8007CD70);

    PSX_BH_BLOCK(cpu, 0x8007CD70, 3);
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    R(V0) = psx_slt(R(S0), kDmaChannels);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CD48, 0x8007CD7C)

    PSX_BH_BLOCK(cpu, 0x8007CD7C, 10);
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 36u, S5, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Callback setter of channel a0: entry = a1 when that changes it, the
// channel's enable bit set or cleared, the master enable set; v0 = the
// previous entry.
void func_8007CDA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CDA4);

    PSX_BH_BLOCK(cpu, 0x8007CDA4, 9);
    R(V1) = R(A0) << 2;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    R(AT) = kDmaCallbacks & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    R(V1) = R(V1) + kDmaCallbacks;
    steps(cpu, 2);
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(A1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(A1) == R(V0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CE44, 0x8007CDC8)

    PSX_BH_BLOCK(cpu, 0x8007CDC8, 2);
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CE0C, 0x8007CDD0)

    PSX_BH_BLOCK(cpu, 0x8007CDD0, 15);
    psx_bh_sw(cpu, 0x8007CDD0, R(V1), A1, V1);
    sdk_dicr_read(cpu, T0);
    R(T0) = R(T0) & 0x00FFFFFFu;
    step(cpu, PSX_RM(T0));
    R(T1) = psx_sll(1u, R(A0) + 16u);
    steps(cpu, 3);
    R(T0) = R(T0) | R(T1) | 0x00800000u;
    step(cpu, PSX_RM(T0) | PSX_RM(T1));
    step(cpu, PSX_RM(T0));
    R(AT) = kDicrPtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kDicrPtr, T1, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007CE04, R(T1), T0, T1);
    PSX_GOTO(cpu, 0x8007CE44);

    PSX_BH_BLOCK(cpu, 0x8007CE0C, 14);
    psx_bh_sw(cpu, 0x8007CE0C, R(V1), 0, V1);
    sdk_dicr_read(cpu, T0);
    R(T0) = (R(T0) & 0x00FFFFFFu) | 0x00800000u;
    step(cpu, PSX_RM(T0));
    step(cpu, PSX_RM(T0));
    R(T1) = ~psx_sll(1u, R(A0) + 16u);
    steps(cpu, 3);
    R(T0) = R(T0) & R(T1);
    step(cpu, PSX_RM(T0) | PSX_RM(T1));
    R(AT) = kDicrPtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kDicrPtr, T1, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007CE40, R(T1), T0, T1);
    PSX_RUN_ON(cpu, 0x8007CE44);

    PSX_BH_BLOCK(cpu, 0x8007CE44, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Clears the DMA callback table: a1 words from a0 set to 0, four instructions per word; v0 ends
// as -1. The 8-byte frame is not used.
void func_8007CE4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CE4C);

    PSX_BH_BLOCK(cpu, 0x8007CE4C, 3);
    R(SP) = R(SP) - 8u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        R(V0) = R(A1) - 1u;
        step(cpu, PSX_RM(V0) | PSX_RM(A1));
    PSX_BRANCH_END(cpu, 0x8007CE6C, 0x8007CE58)

    PSX_BH_BLOCK(cpu, 0x8007CE58, 1);
    R(V1) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8007CE5C);

    PSX_BH_BLOCK(cpu, 0x8007CE5C, 4);
    psx_bh_sw(cpu, 0x8007CE5C, R(A0), 0, A0);
    R(V0) = R(V0) - 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        R(A0) = R(A0) + 4u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8007CE5C, 0x8007CE6C)

    PSX_BH_BLOCK(cpu, 0x8007CE6C, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 8u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Video mode and the debug-link host-file stubs
// ---------------------------------------------------------------------------

// Sets the video mode word to a0; v0 = the previous mode.
void func_8007CE78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CE78);

    PSX_BH_BLOCK(cpu, 0x8007CE78, 6);
    R(AT) = kVideoMode & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kVideoMode, V0, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007CE84, kVideoMode, A0, AT);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the video mode word.
void func_8007CE90(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CE90);

    PSX_BH_BLOCK(cpu, 0x8007CE90, 4);
    R(V0) = kVideoMode & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kVideoMode, V0, V0);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The host-call shape: arguments moved up one register, a break that no
// debugger host answers (its cycle only), then v0 = v1 when v0 was 0, else -1.
void func_8007CEA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CEA0);

    PSX_BH_BLOCK(cpu, 0x8007CEA0, 5);
    R(A2) = R(A1);
    step(cpu, PSX_RM(A2) | PSX_RM(A1));
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    steps(cpu, 1);  // break
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(V0) = R(V1);
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8007CEB8, 0x8007CEB4)

    PSX_BH_BLOCK(cpu, 0x8007CEB4, 1);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8007CEB8);

    PSX_BH_BLOCK(cpu, 0x8007CEB8, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a1 = a0, the break, return (v0 as it was).
void func_8007CEC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CEC0);

    PSX_BH_BLOCK(cpu, 0x8007CEC0, 4);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    steps(cpu, 1);  // break
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void func_8007CED0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CED0);

    PSX_BH_BLOCK(cpu, 0x8007CED0, 6);
    R(A3) = R(A2);
    step(cpu, PSX_RM(A3) | PSX_RM(A2));
    R(A2) = R(A1);
    step(cpu, PSX_RM(A2) | PSX_RM(A1));
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    steps(cpu, 1);  // break
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(V0) = R(V1);
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8007CEEC, 0x8007CEE8)

    PSX_BH_BLOCK(cpu, 0x8007CEE8, 1);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8007CEEC);

    PSX_BH_BLOCK(cpu, 0x8007CEEC, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Transfer in chunks of at most 0x8000 bytes through func_8007CFB4: stops
// at the first chunk giving -1 (result -1) or the first short chunk (the
// total so far). s0 = handle, s1 = position, s2 = remaining, s3 = total,
// s4 = chunk.
void func_8007CEF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CEF4);

    PSX_BH_BLOCK(cpu, 0x8007CEF4, 14);
    R(SP) = R(SP) - 48u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007CEF8, R(SP) + 44u, RA, SP);
    psx_bh_sw(cpu, 0x8007CEFC, R(SP) + 40u, S6, SP);
    psx_bh_sw(cpu, 0x8007CF00, R(SP) + 36u, S5, SP);
    psx_bh_sw(cpu, 0x8007CF04, R(SP) + 32u, S4, SP);
    psx_bh_sw(cpu, 0x8007CF08, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x8007CF0C, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x8007CF10, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007CF14, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    R(S1) = R(A1);
    step(cpu, PSX_RM(S1) | PSX_RM(A1));
    R(S2) = R(A2);
    step(cpu, PSX_RM(S2) | PSX_RM(A2));
    step(cpu, PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(S2) == 0)
        R(S3) = 0;
        step(cpu, PSX_RM(S3));
    PSX_BRANCH_END(cpu, 0x8007CF84, 0x8007CF2C)

    // chunk = min(remaining, 0x8000); v0 = remaining > 0x8000.
    PSX_BH_BLOCK(cpu, 0x8007CF2C, 3);
    R(V0) = psx_sltu(kLinkChunk, R(S2));
    step(cpu, PSX_RM(V0) | PSX_RM(S2));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CF40, 0x8007CF38)

    PSX_BH_BLOCK(cpu, 0x8007CF38, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(S4) = kLinkChunk;
        step(cpu, PSX_RM(S4));
    PSX_BRANCH_END(cpu, 0x8007CF44, 0x8007CF40)

    PSX_BH_BLOCK(cpu, 0x8007CF40, 1);
    R(S4) = R(S2);
    step(cpu, PSX_RM(S4) | PSX_RM(S2));
    PSX_RUN_ON(cpu, 0x8007CF44);

    PSX_BH_BLOCK(cpu, 0x8007CF44, 5);
    R(A0) = 0;
    step(cpu, PSX_RM(A0));
    R(A1) = R(S0);
    step(cpu, PSX_RM(A1) | PSX_RM(S0));
    R(A2) = R(S4);
    step(cpu, PSX_RM(A2) | PSX_RM(S4));
    steps(cpu, 1);
    R(A3) = R(S1);
    step(cpu, PSX_RM(A3) | PSX_RM(S1));
    PSX_CALL(cpu, kLinkChunkCall, 0x8007CF58);

    PSX_BH_BLOCK(cpu, 0x8007CF58, 2);
    R(S3) = R(S3) + R(V0);
    step(cpu, PSX_RM(S3) | PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x8007CF88, 0x8007CF60)

    PSX_BH_BLOCK(cpu, 0x8007CF60, 2);
    R(S1) = R(S1) + R(V0);
    step(cpu, PSX_RM(S1) | PSX_RM(V0));
    R(S2) = R(S2) - R(V0);
    step(cpu, PSX_RM(S2) | PSX_RM(V0));
    PSX_GOTO(cpu, 0x8007CF68);

    PSX_BH_BLOCK(cpu, 0x8007CF68, 5);
    R(T0) = psx_slt(R(V0), R(S4));
    step(cpu, PSX_RM(T0) | PSX_RM(V0) | PSX_RM(S4));
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(R(T0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CF84, 0x8007CF7C)

    PSX_BH_BLOCK(cpu, 0x8007CF7C, 2);
    step(cpu, PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(S2) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007CF2C, 0x8007CF84)

    PSX_BH_BLOCK(cpu, 0x8007CF84, 1);
    R(V0) = R(S3);
    step(cpu, PSX_RM(V0) | PSX_RM(S3));
    PSX_RUN_ON(cpu, 0x8007CF88);

    PSX_BH_BLOCK(cpu, 0x8007CF88, 11);
    psx_bh_lw(cpu, R(SP) + 44u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 40u, S6, SP);
    psx_bh_lw(cpu, R(SP) + 36u, S5, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// One chunk request: the break, then v0 = v1 when v0 was 0, else -1.
void func_8007CFB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CFB4);

    PSX_BH_BLOCK(cpu, 0x8007CFB4, 3);
    steps(cpu, 1);  // break
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(V0) = R(V1);
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x8007CFC4, 0x8007CFC0)

    PSX_BH_BLOCK(cpu, 0x8007CFC0, 1);
    R(V0) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8007CFC4);

    PSX_BH_BLOCK(cpu, 0x8007CFC4, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
