// The game's system library unit, fragment "irq": the interrupt-callback
// system (start-up, dispatcher, set-callback, stop, restart), its callback
// API through the service table, the interrupt-mask routines, the kernel
// stubs it hooks the exception exit with, and set-jump / long-jump.
#include "runtime/core/compiled_unit.h"
#include "runtime/devices/exceptions.h"
#include "sdk_sys_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
// IrqCallbackState and its fields.
constexpr u32 kState = 0x800AD220u;
constexpr u32 kOffInit = 0u, kOffInCallback = 2u, kOffCallbacks = 4u, kOffEnabled = 48u;
constexpr u32 kOffSavedMask = 50u, kOffSavedDma = 52u;
constexpr u32 kStateWords = 0x41Au;
constexpr u32 kJumpBuffer = 0x800AD258u;
constexpr u32 kJumpBufferSp = 0x800AD25Cu;
constexpr u32 kPrivateStackTop = 0x800AE238u;
constexpr u32 kSources = 11u;

// The service table and the register pointer words.
constexpr u32 kServiceTablePtr = 0x800AE2A8u;
constexpr u32 kSlotDma = 4u, kSlotVsync = 20u;
constexpr u32 kIrqStatusPtr = 0x800AE2ACu;
constexpr u32 kIrqMaskPtr = 0x800AE2B0u;
constexpr u32 kDmaControlPtr = 0x800AE2B4u;
constexpr u32 kUnhandledCount = 0x800AE2B8u;
constexpr u32 kUnhandledLimit = 0x801u;

constexpr u32 kDmaControlStart = 0x33333333u;
constexpr u32 kDmaControlStopMask = 0x77777777u;

// Diagnostics (format texts in the executable's data).
constexpr u32 kFmtNotInitialised = 0x800118F4u;
constexpr u32 kFmtUnhandled = 0x80011910u;

// Routines called.
constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kVblankAckFlag = 0x8005FC28u;
constexpr u32 kCounterAckFlag = 0x8007C2B8u;
constexpr u32 kClearWords = 0x8007C9ACu;
constexpr u32 kSetJump = 0x8007CA28u;
constexpr u32 kDispatcher = 0x8007C53Cu;
constexpr u32 kKernelA072 = 0x8007C9E0u;
constexpr u32 kReturnFromException = 0x8007C9F8u;
constexpr u32 kDefaultExit = 0x8007CA08u;
constexpr u32 kSetExit = 0x8007CA18u;
constexpr u32 kVsyncSetup = 0x8007CAA8u;
constexpr u32 kDmaSetup = 0x8007CBD0u;
constexpr u32 kEpilogue = 0x8007C528u;
}  // namespace

#define R(n) cpu->gpr[n]

// ---------------------------------------------------------------------------
// Set-up state tests and the service-table forwarders
// ---------------------------------------------------------------------------

// Start-up (re-initialise) through the service table.
void func_8007C2C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C2C8);

    PSX_BH_BLOCK(cpu, 0x8007C2C8, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C2D4, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 12u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C2E8);

    PSX_BH_BLOCK(cpu, 0x8007C2E8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets the callback of an interrupt source through the service table.
void func_8007C2F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C2F8);

    PSX_BH_BLOCK(cpu, 0x8007C2F8, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C304, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 8u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C318);

    PSX_BH_BLOCK(cpu, 0x8007C318, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets a DMA channel's completion callback through the service table.
void func_8007C328(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C328);

    PSX_BH_BLOCK(cpu, 0x8007C328, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C334, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 4u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C348);

    PSX_BH_BLOCK(cpu, 0x8007C348, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets VSync callback slot 4 to a0 through the service table.
void func_8007C358(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C358);

    PSX_BH_BLOCK(cpu, 0x8007C358, 9);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    psx_bh_sw(cpu, 0x8007C364, R(SP) + 16u, RA, SP);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    psx_bh_lw(cpu, R(V0) + kSlotVsync, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    R(A0) = 4;  // the call's delay slot
    step(cpu, PSX_RM(A0));
    PSX_CALL_REG(cpu, V0, 0x8007C37C);

    PSX_BH_BLOCK(cpu, 0x8007C37C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets a VSync callback slot through the service table.
void func_8007C38C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C38C);

    PSX_BH_BLOCK(cpu, 0x8007C38C, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C398, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 20u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C3AC);

    PSX_BH_BLOCK(cpu, 0x8007C3AC, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stops the interrupt-callback system through the service table.
void func_8007C3BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C3BC);

    PSX_BH_BLOCK(cpu, 0x8007C3BC, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C3C8, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 16u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C3DC);

    PSX_BH_BLOCK(cpu, 0x8007C3DC, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Restarts the interrupt-callback system through the service table.
void func_8007C3EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C3EC);

    PSX_BH_BLOCK(cpu, 0x8007C3EC, 8);
    R(V0) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kServiceTablePtr, V0, V0);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C3F8, R(SP) + 16u, RA, SP);
    psx_bh_lw(cpu, R(V0) + 24u, V0, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C40C);

    PSX_BH_BLOCK(cpu, 0x8007C40C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the in-callback flag.
void func_8007C41C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C41C);

    PSX_BH_BLOCK(cpu, 0x8007C41C, 4);
    R(V0) = kState & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lhu(cpu, kState + kOffInCallback, V0, V0);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the interrupt mask register (16-bit read).
void func_8007C42C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C42C);

    PSX_BH_BLOCK(cpu, 0x8007C42C, 6);
    R(V0) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kIrqMaskPtr, V0, V0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V0), V0, V0);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the interrupt mask register; then its low half = a0.
void func_8007C444(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C444);

    PSX_BH_BLOCK(cpu, 0x8007C444, 7);
    R(V1) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, V1);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V1), V0, V1);
    psx_bh_sh(cpu, 0x8007C454, R(V1), A0, V1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Interrupt-callback system
// ---------------------------------------------------------------------------

// Start-up, up to the set-jump call. A running system returns 0 through
// the shared epilogue.
void func_8007C460(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C460);

    PSX_BH_BLOCK(cpu, 0x8007C460, 9);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C464, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8007C468, R(SP) + 20u, RA, SP);
    R(S0) = kState;
    steps(cpu, 2);
    psx_bh_lhu(cpu, R(S0) + kOffInit, V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) {
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
        PSX_LEAVE(cpu, kEpilogue);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8007C484);

    // Everything masked and acknowledged, DMA channels off, the state cleared.
    PSX_BH_BLOCK(cpu, 0x8007C484, 15);
    R(V1) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, V1);
    psx_bh_lw(cpu, kIrqStatusPtr, A0, V1);
    psx_bh_sh(cpu, 0x8007C490, R(V1), 0, V1);
    psx_bh_lhu(cpu, R(V1), V0, V1);
    psx_bh_sh(cpu, 0x8007C498, R(A0), V0, A0);
    psx_bh_lw(cpu, kDmaControlPtr, V0, V1);
    R(V1) = kDmaControlStart;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x8007C4A8, R(V0), V1, V0);
    R(A0) = kState;
    R(A1) = kStateWords;
    steps(cpu, 4);
    PSX_CALL(cpu, kClearWords, 0x8007C4C0);

    PSX_BH_BLOCK(cpu, 0x8007C4C0, 2);
    R(A0) = kJumpBuffer;
    steps(cpu, 2);
    // The set-jump returns to 0x8007C4C8, the entry of the start-up's second
    // native function (the kernel's exception exit resumes there too).
    R(RA) = 0x8007C4C8u;
    PSX_LEAVE(cpu, kSetJump);

    PSX_FN_END();
}

// The set-jump's return point: v0 = 0 after the set-jump itself, 1 when the
// kernel resumes the buffer at an interrupt (on the private stack), which
// calls the dispatcher. Otherwise the start-up goes on: the exit hook, the
// VBlank and DMA libraries, A0:72h and the end of the critical section.
void func_8007C4C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C4C8);

    PSX_BH_BLOCK(cpu, 0x8007C4C8, 2);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C4D8, 0x8007C4D0)

    PSX_BH_BLOCK(cpu, 0x8007C4D0, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kDispatcher, 0x8007C4D8);

    PSX_BH_BLOCK(cpu, 0x8007C4D8, 6);
    R(V0) = kPrivateStackTop;
    R(AT) = kJumpBufferSp & 0xFFFF0000u;
    R(A0) = kJumpBuffer;
    steps(cpu, 5);
    psx_bh_sw(cpu, 0x8007C4EC, kJumpBufferSp, V0, AT);  // the call's delay slot
    PSX_CALL(cpu, kSetExit, 0x8007C4F0);

    PSX_BH_BLOCK(cpu, 0x8007C4F0, 3);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x8007C4F4, R(S0) + kOffInit, V0, S0);
    steps(cpu, 1);
    PSX_CALL(cpu, kVsyncSetup, 0x8007C4FC);

    PSX_BH_BLOCK(cpu, 0x8007C4FC, 4);
    R(AT) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kServiceTablePtr, A0, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007C508, R(A0) + kSlotVsync, V0, A0);
    PSX_CALL(cpu, kDmaSetup, 0x8007C50C);

    PSX_BH_BLOCK(cpu, 0x8007C50C, 4);
    R(AT) = kServiceTablePtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kServiceTablePtr, A0, AT);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007C518, R(A0) + kSlotDma, V0, A0);
    PSX_CALL(cpu, kKernelA072, 0x8007C51C);

    PSX_BH_BLOCK(cpu, 0x8007C51C, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x8007C524);

    PSX_BH_BLOCK(cpu, 0x8007C524, 1);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_FALL_THROUGH(cpu, func_8007C528);

    PSX_FN_END();
}

// The start-up's epilogue: ra and s0 restored, the frame released.
void func_8007C528(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C528);

    PSX_BH_BLOCK(cpu, 0x8007C528, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Reads status and mask through their pointers: s1 = mask & enabled & status
// (in the order enabled, status, mask).
static inline void sdk_irq_pending(CPUState* cpu) {
    psx_bh_lhu(cpu, R(S0) + kOffEnabled, V0, S0);
    R(AT) = kIrqStatusPtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kIrqStatusPtr, V1, AT);
    psx_bh_lhu(cpu, R(V1), V1, V1);
    psx_bh_lw(cpu, kIrqMaskPtr, A0, AT);
    psx_bh_lhu(cpu, R(A0), A0, A0);
    R(V0) = R(V0) & R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(S1) = R(A0) & R(V0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0) | PSX_RM(V0));
}

// The dispatcher, on the private stack inside the interrupt exception:
// acknowledges and calls the callbacks of all pending enabled sources in
// ascending order until none is pending, then leaves through B0:17h.
void func_8007C53C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C53C);

    PSX_BH_BLOCK(cpu, 0x8007C53C, 13);
    R(SP) = R(SP) - 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C540, R(SP) + 36u, RA, SP);
    psx_bh_sw(cpu, 0x8007C544, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8007C548, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007C54C, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x8007C550, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x8007C554, R(SP) + 32u, S4, SP);
    R(S0) = kState;
    steps(cpu, 2);
    psx_bh_lhu(cpu, R(S0) + kOffInit, V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C598, 0x8007C570)

    // Not initialised: one diagnostic line with the status, then back.
    PSX_BH_BLOCK(cpu, 0x8007C570, 8);
    R(V0) = kIrqStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kIrqStatusPtr, V0, V0);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V0), A1, V0);
    R(A0) = kFmtNotInitialised;
    steps(cpu, 4);
    PSX_CALL(cpu, kPrint, 0x8007C590);

    PSX_BH_BLOCK(cpu, 0x8007C590, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kReturnFromException, 0x8007C598);

    PSX_BH_BLOCK(cpu, 0x8007C598, 15);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x8007C59C, R(S0) + kOffInCallback, V0, S0);
    sdk_irq_pending(cpu);
    steps(cpu, 4);
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C668, 0x8007C5D4)

    // A pass over the sources: i in s2, the callback word's address in s3.
    PSX_BH_BLOCK(cpu, 0x8007C5D4, 2);
    R(S2) = 0;
    R(S3) = R(S0) + kOffCallbacks;
    step(cpu, PSX_RM(S2));
    step(cpu, PSX_RM(S3) | PSX_RM(S0));
    PSX_GOTO(cpu, 0x8007C5DC);

    PSX_BH_BLOCK(cpu, 0x8007C5DC, 2);
    R(V0) = R(S1) & 1u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C624, 0x8007C5E4)

    PSX_BH_BLOCK(cpu, 0x8007C5E4, 1);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8007C5E8);

    PSX_BH_BLOCK(cpu, 0x8007C5E8, 3);
    R(V1) = psx_sll(R(V1), R(S2));
    step(cpu, PSX_RM(V1) | PSX_RM(S2));
    R(V1) = ~R(V1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C5F4, 0x8007C5F4)

    PSX_BH_BLOCK(cpu, 0x8007C5F4, 2);
    R(S4) = R(V1) & 0xFFFFu;
    step(cpu, PSX_RM(S4) | PSX_RM(V1));
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8007C5FC);

    // Acknowledge source i alone, then its callback if there is one.
    PSX_BH_BLOCK(cpu, 0x8007C5FC, 8);
    R(AT) = kIrqStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kIrqStatusPtr, V0, AT);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8007C608, R(V0), S4, V0);
    psx_bh_lw(cpu, R(S3), V0, S3);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C624, 0x8007C61C)

    PSX_BH_BLOCK(cpu, 0x8007C61C, 2);
    step(cpu, PSX_RM(V0));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x8007C624);

    // The next source; the pass ends early once nothing is left.
    PSX_BH_BLOCK(cpu, 0x8007C624, 5);
    R(S1) = R(S1) >> 1;
    step(cpu, PSX_RM(S1));
    R(S2) = R(S2) + 1u;
    step(cpu, PSX_RM(S2));
    R(S3) = R(S3) + 4u;
    step(cpu, PSX_RM(S3));
    step(cpu, PSX_RM(S1));
    if ((R(S1) & 0xFFFFu) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x8007C638);
    }
    R(V0) = psx_slt(R(S2), kSources);
    step(cpu, PSX_RM(V0) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8007C5DC, 0x8007C638)

    // Pending again, as at the start of the run.
    PSX_BH_BLOCK(cpu, 0x8007C638, 12);
    sdk_irq_pending(cpu);
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(R(S1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C5D4, 0x8007C668)

    // Anything still pending and unmasked is counted.
    PSX_BH_BLOCK(cpu, 0x8007C668, 10);
    R(AT) = kIrqStatusPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kIrqStatusPtr, V0, AT);
    psx_bh_lw(cpu, kIrqMaskPtr, V1, AT);
    psx_bh_lhu(cpu, R(V0), V0, V0);
    psx_bh_lhu(cpu, R(V1), V1, V1);
    R(V0) = R(V0) & R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    if (R(V0) == 0) {
        psx_bh_sw(cpu, 0x8007C68C, kUnhandledCount, 0, AT);
        PSX_GOTO(cpu, 0x8007C6F0);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8007C690);

    PSX_BH_BLOCK(cpu, 0x8007C690, 9);
    R(AT) = kUnhandledCount & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kUnhandledCount, V0, AT);
    steps(cpu, 1);
    R(V1) = R(V0) + 1u;
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    psx_bh_sw(cpu, 0x8007C6A4, kUnhandledCount, V1, AT);
    R(V0) = psx_slt(R(V0), kUnhandledLimit);
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C6F0, 0x8007C6B4)

    // The 2,050th run in a row: status and mask printed.
    PSX_BH_BLOCK(cpu, 0x8007C6B4, 6);
    R(AT) = kIrqStatusPtr & 0xFFFF0000u;
    psx_bh_lw(cpu, kIrqStatusPtr, A1, AT);
    psx_bh_lw(cpu, kIrqMaskPtr, A2, AT);
    psx_bh_lhu(cpu, R(A1), A1, A1);
    psx_bh_lhu(cpu, R(A2), A2, A2);
    R(A0) = kFmtUnhandled;
    step(cpu, PSX_RM(A0));
    steps(cpu, 1);
    PSX_CALL(cpu, kPrint, 0x8007C6CC);

    // Count restarted, every pending interrupt acknowledged.
    PSX_BH_BLOCK(cpu, 0x8007C6CC, 7);
    R(AT) = kUnhandledCount & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x8007C6D0, kUnhandledCount, 0, AT);
    psx_bh_lw(cpu, kIrqStatusPtr, V0, AT);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8007C6DC, R(V0), 0, V0);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C6E8);

    PSX_BH_BLOCK(cpu, 0x8007C6E8, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C6F0);

    PSX_BH_BLOCK(cpu, 0x8007C6F0, 4);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8007C6F4, R(S0) + kOffInCallback, 0, S0);
    steps(cpu, 2);
    PSX_CALL(cpu, kReturnFromException, 0x8007C700);

    // Reached only if B0:17h came back.
    PSX_BH_BLOCK(cpu, 0x8007C700, 9);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets the callback of source n = a0 to f = a1; v0 = the previous one.
// Refused (nothing changed) before the start-up and for an unchanged f.
void func_8007C724(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C724);

    // s0 = n, s1 = f, s2 = old, s3 = the saved mask, s4 = the kernel flag.
    PSX_BH_BLOCK(cpu, 0x8007C724, 17);
    R(SP) = R(SP) - 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C728, R(SP) + 36u, RA, SP);
    psx_bh_sw(cpu, 0x8007C72C, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8007C730, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8007C734, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x8007C738, R(SP) + 28u, S3, SP);
    psx_bh_sw(cpu, 0x8007C73C, R(SP) + 32u, S4, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(V0) = (R(S0) << 2) + kState;
    steps(cpu, 6);
    psx_bh_lw(cpu, R(V0) + kOffCallbacks, S2, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(S1) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(S1) == R(S2))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C854, 0x8007C768)

    PSX_BH_BLOCK(cpu, 0x8007C768, 4);
    R(V0) = kState & 0xFFFF0000u;
    step(cpu, PSX_RM(V0));
    psx_bh_lhu(cpu, kState + kOffInit, V0, V0);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C854, 0x8007C778)

    // m = the mask register, then the mask register = 0.
    PSX_BH_BLOCK(cpu, 0x8007C778, 7);
    R(V1) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, V1);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V1), S3, V1);
    psx_bh_sh(cpu, 0x8007C788, R(V1), 0, V1);
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C7B4, 0x8007C794)

    // Install: the callback word, bit n in m and in the enabled mask; flag 0.
    PSX_BH_BLOCK(cpu, 0x8007C794, 8);
    R(V0) = (R(S0) << 2) + kState;
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    psx_bh_sw(cpu, 0x8007C798, R(V0) + kOffCallbacks, S1, V0);
    R(V1) = psx_sll(1u, R(S0));
    step(cpu, PSX_RM(V1) | PSX_RM(S0));
    R(S3) = R(S3) | R(V1);
    step(cpu, PSX_RM(S3) | PSX_RM(V1));
    R(AT) = kState & 0xFFFF0000u;
    psx_bh_lhu(cpu, kState + kOffEnabled, V0, AT);
    R(V0) = R(V0) | R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x8007C7AC, kState + kOffEnabled, V0, AT);
    R(S4) = 0;
    PSX_GOTO(cpu, 0x8007C7DC);

    // Remove: the callback word 0, bit n cleared; flag 1.
    PSX_BH_BLOCK(cpu, 0x8007C7B4, 10);
    R(V0) = (R(S0) << 2) + kState;
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    psx_bh_sw(cpu, 0x8007C7B8, R(V0) + kOffCallbacks, 0, V0);
    R(V1) = ~psx_sll(1u, R(S0));
    step(cpu, PSX_RM(V1) | PSX_RM(S0));
    step(cpu, PSX_RM(V1));
    R(S3) = R(S3) & R(V1);
    step(cpu, PSX_RM(S3) | PSX_RM(V1));
    R(AT) = kState & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lhu(cpu, kState + kOffEnabled, V0, AT);
    R(V0) = R(V0) & R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x8007C7D4, kState + kOffEnabled, V0, AT);
    R(S4) = 1;
    step(cpu, PSX_RM(S4));
    PSX_RUN_ON(cpu, 0x8007C7DC);

    PSX_BH_BLOCK(cpu, 0x8007C7DC, 2);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8007C7E4);

    // Source 0: B0:5Bh(flag), then C0:0Ah(3, flag).
    PSX_BH_BLOCK(cpu, 0x8007C7E4, 3);
    steps(cpu, 2);
    PSX_BRANCH_BEGIN(R(S0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C808, 0x8007C7F0)

    PSX_BH_BLOCK(cpu, 0x8007C7F0, 3);
    R(A0) = R(S4);
    steps(cpu, 3);
    PSX_CALL(cpu, kVblankAckFlag, 0x8007C7FC);

    PSX_BH_BLOCK(cpu, 0x8007C7FC, 1);
    R(A0) = 3;
    step(cpu, PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x8007C800);

    PSX_BH_BLOCK(cpu, 0x8007C800, 2);
    R(A1) = R(S4);
    steps(cpu, 2);
    PSX_CALL(cpu, kCounterAckFlag, 0x8007C808);

    // Sources 4 to 6: C0:0Ah(n - 4, flag).
    PSX_BH_BLOCK(cpu, 0x8007C808, 3);
    R(V0) = R(S0) - 4u;
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) >= 3u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C840, 0x8007C814)

    PSX_BH_BLOCK(cpu, 0x8007C814, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8007C818);

    PSX_BH_BLOCK(cpu, 0x8007C818, 2);
    R(A0) = R(S0) - 4u;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C820);

    PSX_BH_BLOCK(cpu, 0x8007C820, 3);
    R(A1) = R(S4);
    steps(cpu, 3);
    PSX_CALL(cpu, kCounterAckFlag, 0x8007C82C);

    PSX_BH_BLOCK(cpu, 0x8007C82C, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8007C830);

    PSX_BH_BLOCK(cpu, 0x8007C830, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C838);

    PSX_BH_BLOCK(cpu, 0x8007C838, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8007C840);

    // The mask register gets m back.
    PSX_BH_BLOCK(cpu, 0x8007C840, 5);
    R(V1) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(V1));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, V1);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8007C84C, R(V1), S3, V1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8007C854);

    PSX_BH_BLOCK(cpu, 0x8007C854, 9);
    R(V0) = R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S2));
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Stop: mask and DMA control saved, everything masked and acknowledged,
// DMA channels disabled, the kernel's default exit back. The critical
// section it enters is not left.
void func_8007C878(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C878);

    PSX_BH_BLOCK(cpu, 0x8007C878, 9);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C87C, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x8007C880, R(SP) + 16u, S0, SP);
    R(S0) = kState;
    steps(cpu, 2);
    psx_bh_lhu(cpu, R(S0) + kOffInit, V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8007C910, 0x8007C89C)

    PSX_BH_BLOCK(cpu, 0x8007C89C, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kEnterCritical, 0x8007C8A4);

    PSX_BH_BLOCK(cpu, 0x8007C8A4, 25);
    R(AT) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, AT);
    steps(cpu, 1);
    psx_bh_lhu(cpu, R(V1), V0, V1);
    psx_bh_sh(cpu, 0x8007C8B4, R(S0) + kOffSavedMask, V0, S0);
    psx_bh_lw(cpu, kDmaControlPtr, V0, AT);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0), V0, V0);
    psx_bh_sw(cpu, 0x8007C8C4, R(S0) + kOffSavedDma, V0, S0);
    psx_bh_lw(cpu, kIrqMaskPtr, V1, AT);
    psx_bh_lw(cpu, kIrqStatusPtr, A0, AT);
    psx_bh_sh(cpu, 0x8007C8D0, R(V1), 0, V1);
    psx_bh_lhu(cpu, R(V1), V0, V1);
    psx_bh_sh(cpu, 0x8007C8D8, R(A0), V0, A0);
    psx_bh_lw(cpu, kDmaControlPtr, V1, AT);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V1), V0, V1);
    R(A0) = kDmaControlStopMask;
    steps(cpu, 2);
    R(V0) = R(V0) & R(A0);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x8007C8F8, R(V1), V0, V1);
    steps(cpu, 2);
    PSX_CALL(cpu, kDefaultExit, 0x8007C908);

    PSX_BH_BLOCK(cpu, 0x8007C908, 2);
    psx_bh_sh(cpu, 0x8007C908, R(S0) + kOffInit, 0, S0);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_RUN_ON(cpu, 0x8007C910);

    PSX_BH_BLOCK(cpu, 0x8007C910, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Restart after a stop: the exit hook again, the flag, the saved mask and
// DMA control word back, the critical section left.
void func_8007C924(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C924);

    PSX_BH_BLOCK(cpu, 0x8007C924, 9);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8007C928, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x8007C92C, R(SP) + 16u, S0, SP);
    R(S0) = kState;
    steps(cpu, 2);
    psx_bh_lhu(cpu, R(S0) + kOffInit, V0, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8007C994, 0x8007C948)

    PSX_BH_BLOCK(cpu, 0x8007C948, 2);
    R(A0) = kJumpBuffer;
    steps(cpu, 2);
    PSX_CALL(cpu, kSetExit, 0x8007C950);

    PSX_BH_BLOCK(cpu, 0x8007C950, 15);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x8007C954, R(S0) + kOffInit, V0, S0);
    R(AT) = kIrqMaskPtr & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kIrqMaskPtr, V1, AT);
    psx_bh_lhu(cpu, R(S0) + kOffSavedMask, V0, S0);
    psx_bh_sh(cpu, 0x8007C964, R(V1), V0, V1);
    psx_bh_lw(cpu, kDmaControlPtr, V1, AT);
    psx_bh_lw(cpu, R(S0) + kOffSavedDma, V0, S0);
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x8007C974, R(V1), V0, V1);
    steps(cpu, 4);
    PSX_CALL(cpu, kLeaveCritical, 0x8007C98C);

    PSX_BH_BLOCK(cpu, 0x8007C98C, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(V0) = R(S0);
        step(cpu, PSX_RM(V0) | PSX_RM(S0));
    PSX_BRANCH_END(cpu, 0x8007C998, 0x8007C994)

    PSX_BH_BLOCK(cpu, 0x8007C994, 1);
    R(V0) = 0;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8007C998);

    PSX_BH_BLOCK(cpu, 0x8007C998, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Clears words: a1 words from a0 set to 0, four instructions per word; v0 ends
// as -1. The 8-byte frame is not used.
void func_8007C9AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C9AC);

    PSX_BH_BLOCK(cpu, 0x8007C9AC, 3);
    R(SP) = R(SP) - 8u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        R(V0) = R(A1) - 1u;
        step(cpu, PSX_RM(V0) | PSX_RM(A1));
    PSX_BRANCH_END(cpu, 0x8007C9CC, 0x8007C9B8)

    PSX_BH_BLOCK(cpu, 0x8007C9B8, 1);
    R(V1) = 0xFFFFFFFFu;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8007C9BC);

    PSX_BH_BLOCK(cpu, 0x8007C9BC, 4);
    psx_bh_sw(cpu, 0x8007C9BC, R(A0), 0, A0);
    R(V0) = R(V0) - 1u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
        R(A0) = R(A0) + 4u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8007C9BC, 0x8007C9CC)

    PSX_BH_BLOCK(cpu, 0x8007C9CC, 3);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 8u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Exception-exit stubs
// ---------------------------------------------------------------------------

// called once by the interrupt-callback start-up: kernel call A0:72h.
void func_8007C9E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C9E0);

    PSX_BLOCK(cpu, 0x8007C9E0, 3);
    psx_cu_insn(cpu, 0x8007C9E0, PSX_RM(10));  // addiu t2, zero, 0xA0
    psx_cu_alu(cpu, 0x240A00A0, 10, 0xA0u, 0, 0xA0u);
    psx_cu_insn(cpu, 0x8007C9E4, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007C9E8, PSX_RM(9));  // addiu t1, zero, 0x72 (delay slot)
        psx_cu_alu(cpu, 0x24090072, 9, 0x72u, 0, 0x72u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty words, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007C9EC, 3);
    psx_cu_insn(cpu, 0x8007C9EC, 0);  // nop
    psx_cu_insn(cpu, 0x8007C9F0, 0);  // nop
    psx_cu_insn(cpu, 0x8007C9F4, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007C9F8);

    PSX_FN_END();
}

// return from the current exception: kernel call B0:17h.
void func_8007C9F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007C9F8);

    PSX_BLOCK(cpu, 0x8007C9F8, 3);
    psx_cu_insn(cpu, 0x8007C9F8, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8007C9FC, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007CA00, PSX_RM(9));  // addiu t1, zero, 0x17 (delay slot)
        psx_cu_alu(cpu, 0x24090017, 9, 0x17u, 0, 0x17u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007CA04, 1);
    psx_cu_insn(cpu, 0x8007CA04, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007CA08);

    PSX_FN_END();
}

// restore the kernel's default exception exit: kernel call B0:18h.
void func_8007CA08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CA08);

    PSX_BLOCK(cpu, 0x8007CA08, 3);
    psx_cu_insn(cpu, 0x8007CA08, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8007CA0C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007CA10, PSX_RM(9));  // addiu t1, zero, 0x18 (delay slot)
        psx_cu_alu(cpu, 0x24090018, 9, 0x18u, 0, 0x18u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007CA14, 1);
    psx_cu_insn(cpu, 0x8007CA14, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007CA18);

    PSX_FN_END();
}

// set the kernel's exception exit hook: kernel call B0:19h.
void func_8007CA18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CA18);

    PSX_BLOCK(cpu, 0x8007CA18, 3);
    psx_cu_insn(cpu, 0x8007CA18, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x8007CA1C, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8007CA20, PSX_RM(9));  // addiu t1, zero, 0x19 (delay slot)
        psx_cu_alu(cpu, 0x24090019, 9, 0x19u, 0, 0x19u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x8007CA24, 1);
    psx_cu_insn(cpu, 0x8007CA24, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_8007CA28);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Set-jump and long-jump
// ---------------------------------------------------------------------------

namespace {
// GuestJumpBuffer: ra, sp, fp, s0..s7 at +0..+40, gp at +44; stored and
// loaded in the order ra, gp, sp, fp, s0..s7.
constexpr u32 kJbOrder[12][2] = {
    {RA, 0u}, {GP, 44u}, {SP, 4u}, {FP, 8u}, {S0, 12u}, {S1, 16u},
    {S2, 20u}, {S3, 24u}, {S4, 28u}, {S5, 32u}, {S6, 36u}, {S7, 40u},
};
}  // namespace

// Records ra, gp, sp, fp and s0..s7 at a0; v0 = 0.
void func_8007CA28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CA28);

    PSX_BH_BLOCK(cpu, 0x8007CA28, 15);
    for (u32 i = 0; i < 12; ++i)
        psx_bh_sw(cpu, 0x8007CA28 + 4u * i, R(A0) + kJbOrder[i][1], kJbOrder[i][0], A0);
    R(V0) = 0;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Reloads the registers recorded at a0 and continues at the recorded ra
// with v0 = a1. Inside a guest exception the escape ends the handler's host
// frames and the delivery dispatches the restored ra.
void func_8007CA64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8007CA64);

    PSX_BH_BLOCK(cpu, 0x8007CA64, 15);
    for (u32 i = 0; i < 12; ++i) psx_bh_lw(cpu, R(A0) + kJbOrder[i][1], kJbOrder[i][0], A0);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    R(V0) = R(A1);
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    psx_cu_block_exit(cpu, R(RA));
    cpu->pc = R(RA);
    psx_restore_state_escape();
    PSX_FN_EXIT();

    PSX_FN_END();
}
