// The game's SPU library unit, fragment "start": the library start-up and
// the SPU hardware reset, the DMA-completion event set-up and the library
// shut-down with their kernel-call stubs, the voice attribute writer, the
// programmed-I/O sound-RAM write and the DMA channel 4 completion handler.
//
// Written in the behavioural form from what the routines read, write and
// call; the settle delays and the bounded waits are real guest loops whose
// every round ends at a block exit.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include <initializer_list>

#include "runtime/core/compiled_unit.h"
#include "spu_lib_rows.h"
#include "spu_lib_common.h"

using namespace spu;

namespace {
// Routines called.
constexpr u32 kIrqRestart = 0x8007C2C8u;
constexpr u32 kHardwareReset = 0x80087E14u;
constexpr u32 kEventSetup = 0x80087D00u;
constexpr u32 kSetRegister = 0x80088FCCu;
constexpr u32 kPioWrite = 0x80088554u;
constexpr u32 kVoiceWriter = 0x800883CCu;
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kOpenEvent = 0x8005F668u, kEnableEvent = 0x8005F688u;
constexpr u32 kCloseEvent = 0x80089194u, kDisableEvent = 0x800891A4u;
constexpr u32 kSetDmaCallback = 0x800890F4u;
constexpr u32 kCompletionHandler = 0x80088898u;
constexpr u32 kDeliverEvent = 0x80078128u;
constexpr u32 kStartup = 0x80087C38u;

// The DMA-completion event.
constexpr u32 kEventClass = 0xF0000009u, kEventSpecifier = 0x20u, kEventMode = 0x2000u;
constexpr u32 kCallbackArg = 0xF0000000u;

// Hardware reset values.
constexpr u32 kDpcrSpuBits = 0x000B0000u;
constexpr u32 kWorkAreaIndex = 0xD1u;
constexpr u32 kResetAddress = 0x200u;
constexpr u32 kResetBlockSize = 16u;
constexpr u32 kControlOn = 0xC000u;
constexpr u32 kStatusBits = 0x7FFu;
constexpr u32 kStatusBusy = 0x400u;
constexpr u32 kModeClear = 0xFFCFu, kModeManual = 0x10u, kModeBits = 0x30u;
constexpr u32 kArgResetWait = 0x80011C30u, kArgBusyWait = 0x80011C40u, kArgStatusWait = 0x80011C54u;
constexpr u32 kBurst = 64u;
}  // namespace

#define R(n) cpu->gpr[n]

// Return through ra, releasing a frame of `frame` bytes in the delay slot.
#define SPU_RETURN(cpu, frame)                   \
    step(cpu, PSX_RM(RA));                       \
    PSX_JUMP_REG_BEGIN(R(RA))                    \
        set(cpu, SP, R(SP) + (frame), PSX_RM(SP)); \
    PSX_JUMP_REG_END(cpu)

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

// Start-up (a0 = mode): interrupt callbacks, hardware reset, event set-up,
// the reverb and transfer fields to their start values, the work-area
// register to ReverbWorkAreaTable[0].
void func_80087C38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087C38);

    PSX_BH_BLOCK(cpu, 0x80087C38, 6);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80087C3C, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x80087C40, R(SP) + 20u, RA, SP);
    set(cpu, S0, R(A0), PSX_RM(A0));
    steps(cpu, 1);  // jal
    PSX_CALL(cpu, kIrqRestart, 0x80087C50);

    PSX_BH_BLOCK(cpu, 0x80087C50, 2);
    steps(cpu, 1);  // jal
    set(cpu, A0, R(S0), PSX_RM(S0));
    PSX_CALL(cpu, kHardwareReset, 0x80087C58);

    PSX_BH_BLOCK(cpu, 0x80087C58, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kEventSetup, 0x80087C60);

    PSX_BH_BLOCK(cpu, 0x80087C60, 18);
    sw_abs(cpu, 0x80087C64, kReverbType, ZR);
    lw_abs(cpu, kReverbType, V0);
    sh_abs(cpu, 0x80087C6C, kDepthLeft, ZR);
    sh_abs(cpu, 0x80087C74, kDepthRight, ZR);
    sw_abs(cpu, 0x80087C7C, kReverbDelay, ZR);
    sw_abs(cpu, 0x80087C84, kReverbFeedback, ZR);
    set(cpu, V0, R(V0) << 2, PSX_RM(V0));
    set(cpu, AT, psx_lui((kWorkAreaTable + 0x8000u) >> 16) + R(V0), PSX_RM(V0));
    psx_bh_lw(cpu, kWorkAreaTable + R(V0), A1, AT);
    sw_abs(cpu, 0x80087C94, kReverbEnabled, ZR);
    sw_abs(cpu, 0x80087C9C, kReverbReserved, ZR);
    sw_abs(cpu, 0x80087CA4, kReverbAreaStart, A1);
    set(cpu, A0, kWorkAreaIndex);
    steps(cpu, 1);  // jal
    set(cpu, A2, 0);
    PSX_CALL(cpu, kSetRegister, 0x80087CB8);

    PSX_BH_BLOCK(cpu, 0x80087CB8, 16);
    sw_abs(cpu, 0x80087CBC, kMethodCode, ZR);
    sw_abs(cpu, 0x80087CC4, kMethod, ZR);
    sw_abs(cpu, 0x80087CCC, kKeyStatus, ZR);
    sw_abs(cpu, 0x80087CD4, kStartScratch1, ZR);
    sw_abs(cpu, 0x80087CDC, kStartScratch2, ZR);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// The partial start-up: func_80087C38(1).
void func_800891B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800891B4);

    PSX_BH_BLOCK(cpu, 0x800891B4, 4);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800891B8, R(SP) + 16u, RA, SP);
    steps(cpu, 1);  // jal
    set(cpu, A0, 1u);
    PSX_CALL(cpu, kStartup, 0x800891C4);

    PSX_BH_BLOCK(cpu, 0x800891C4, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// A control-register write with a settle delay. The first store goes
// through the caller's v1, which the routine never loads.
void func_80087D94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087D94);

    PSX_BH_BLOCK(cpu, 0x80087D94, 4);
    set(cpu, SP, R(SP) - 8u, PSX_RM(SP));
    set(cpu, V0, R(A0) & 0x7FCFu, PSX_RM(A0));
    psx_bh_sh(cpu, 0x80087D9C, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    SPU_SETTLE(cpu, 0x80087DA4, 1, 0x80087DC4, 0u, 4u);

    PSX_BH_BLOCK(cpu, 0x80087E04, 4);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, R(A0) & 0xFFCFu, PSX_RM(A0));
    psx_bh_sh(cpu, 0x80087E0C, R(V1) + kRegControl, V0, V1);
    set(cpu, V0, 0);
    SPU_RETURN(cpu, 8u);

    PSX_FN_END();
}

// The hardware reset (a0 = mode; 0 the full reset). s0 = 0xFFFF, s1 = the
// mode; the voice attribute record at sp+0x10, the delay words at sp+0x30
// (count) and sp+0x34 (value).
void func_80087E14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087E14);

    PSX_BH_BLOCK(cpu, 0x80087E14, 24);
    set(cpu, SP, R(SP) - 72u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80087E18, R(SP) + 0x38u, S0, SP);
    psx_bh_sw(cpu, 0x80087E1C, R(SP) + 0x3Cu, S1, SP);
    psx_bh_sw(cpu, 0x80087E20, R(SP) + 0x40u, RA, SP);
    set(cpu, S1, R(A0), PSX_RM(A0));
    lw_abs(cpu, kDpcrPtr, A0);
    sw_abs(cpu, 0x80087E30, kMethod, ZR);
    sw_abs(cpu, 0x80087E38, kAddrConvert, ZR);
    sh_abs(cpu, 0x80087E40, kTransferAddress, ZR);
    psx_bh_lw(cpu, R(A0), V0, A0);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | kDpcrSpuBits, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80087E4C, R(A0), V0, A0);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_sh(cpu, 0x80087E50, R(V1) + kRegControl, ZR, V1);
    SPU_SETTLE(cpu, 0x80087E54, 0, 0x80087E74, 0x30u, 0x34u);

    PSX_BH_BLOCK(cpu, 0x80087EB4, 7);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    sw_abs(cpu, 0x80087EC4, kWaitCount, ZR);
    set(cpu, V0, R(V0) & kStatusBits, PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, done
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80087F14, 0x80087ED0)

    // The status wait: count, give up at 5001, read again.
    PSX_BH_BLOCK(cpu, 0x80087ED0, 12);
    lw_abs(cpu, kWaitCount, V0);
    steps(cpu, 1);
    set(cpu, V0, R(V0) + 1u, PSX_RM(V0));
    sw_abs(cpu, 0x80087EE0, kWaitCount, V0);
    set(cpu, V0, psx_sltu(R(V0), kWaitLimit), PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, message
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80087F00);
    }
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, 0x80087EE8, 6);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    set(cpu, V0, R(V0) & kStatusBits, PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // bne v0, zero, wait
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80087ED0, 0x80087F14)

    PSX_BH_BLOCK(cpu, 0x80087F00, 5);
    set(cpu, A0, kFmtTimeout);
    set(cpu, A1, kArgResetWait);
    steps(cpu, 3);
    PSX_CALL(cpu, kPrint, 0x80087F14);

    // Address constants, volumes, key off, reverb masks.
    PSX_BH_BLOCK(cpu, 0x80087F14, 26);
    set(cpu, V0, 2u);
    sw_abs(cpu, 0x80087F1C, kAddrAlign, V0);
    set(cpu, V0, 3u);
    sw_abs(cpu, 0x80087F28, kAddrShift, V0);
    set(cpu, V0, 8u);
    sw_abs(cpu, 0x80087F34, kAddrUnit, V0);
    set(cpu, V0, 7u);
    sw_abs(cpu, 0x80087F40, kAddrMask, V0);
    set(cpu, S0, 0xFFFFu);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, 4u);
    psx_bh_sh(cpu, 0x80087F54, R(V1) + kRegTransferCtrl, V0, V1);
    for (u32 off : {kRegMainL, kRegMainR, kRegDepthL, kRegDepthR}) psx_bh_sh(cpu, 0x80087F58, R(V1) + off, ZR, V1);
    psx_bh_sh(cpu, 0x80087F68, R(V1) + kRegKeyOffLo, S0, V1);
    psx_bh_sh(cpu, 0x80087F6C, R(V1) + kRegKeyOffHi, S0, V1);
    psx_bh_sh(cpu, 0x80087F70, R(V1) + 0x198u, ZR, V1);
    psx_bh_sh(cpu, 0x80087F74, R(V1) + 0x19Au, ZR, V1);
    step(cpu, PSX_RM(S1));  // bne s1, zero, finish
    PSX_BRANCH_BEGIN(R(S1) != 0)
        set(cpu, V0, 0);
    PSX_BRANCH_END(cpu, 0x80088334, 0x80087F7C)

    // Mode 0: modulation, noise, CD and external inputs cleared; reset_block
    // written to sound RAM at 0x1000.
    PSX_BH_BLOCK(cpu, 0x80087F7C, 18);
    lw_abs(cpu, kSpuRegsPtr, V1);
    for (u32 off : {0x190u, 0x192u, 0x194u, 0x196u, 0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u})
        psx_bh_sh(cpu, 0x80087F84 + (off & 0x3Fu), R(V1) + off, ZR, V1);
    set(cpu, V0, kResetAddress);
    sh_abs(cpu, 0x80087FAC, kTransferAddress, V0);
    set(cpu, A0, kResetBlock);
    steps(cpu, 1);  // jal
    set(cpu, A1, kResetBlockSize);
    PSX_CALL(cpu, kPioWrite, 0x80087FC4);

    PSX_BH_BLOCK(cpu, 0x80087FC4, 16);
    {
        const u32 rec = R(SP) + 0x10u;
        set(cpu, V0, 0xFFFFFFFFu);
        psx_bh_sw(cpu, 0x80087FC8, rec + 0x00u, V0, SP);
        set(cpu, V0, 0x1Fu);
        psx_bh_sw(cpu, 0x80087FD0, rec + 0x04u, V0, SP);
        set(cpu, V0, 0x3FFFu);
        psx_bh_sh(cpu, 0x80087FD8, rec + 0x10u, V0, SP);
        psx_bh_sh(cpu, 0x80087FDC, rec + 0x08u, ZR, SP);
        psx_bh_sh(cpu, 0x80087FE0, rec + 0x0Au, ZR, SP);
        set(cpu, V0, kResetAddress);
        psx_bh_sw(cpu, 0x80087FE8, rec + 0x14u, V0, SP);
        psx_bh_sw(cpu, 0x80087FEC, rec + 0x1Cu, ZR, SP);
        sw_abs(cpu, 0x80087FF4, kAddrConvert, ZR);
        steps(cpu, 1);  // jal
        set(cpu, A0, rec, PSX_RM(SP));
    }
    PSX_CALL(cpu, kVoiceWriter, 0x80088004);

    // Key on every voice, then four settle delays.
    PSX_BH_BLOCK(cpu, 0x80088004, 14);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegKeyOnLo, V0, V1);
    psx_bh_sh(cpu, 0x80088010, R(V1) + kRegKeyOnLo, S0, V1);
    psx_bh_lhu(cpu, R(V1) + kRegKeyOnHi, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | 0xFFu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80088020, R(V1) + kRegKeyOnHi, V0, V1);
    SPU_SETTLE(cpu, 0x8008801C, 0, 0x8008803C, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x8008807C, 1, 0x8008809C, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x800880DC, 1, 0x800880FC, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x8008813C, 1, 0x8008815C, 0x30u, 0x34u);

    // Key off every voice, then four settle delays; v0 = 0.
    PSX_BH_BLOCK(cpu, 0x8008819C, 14);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegKeyOffLo, V0, V1);
    psx_bh_sh(cpu, 0x800881A8, R(V1) + kRegKeyOffLo, S0, V1);
    psx_bh_lhu(cpu, R(V1) + kRegKeyOffHi, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | 0xFFu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x800881B8, R(V1) + kRegKeyOffHi, V0, V1);
    SPU_SETTLE(cpu, 0x800881B4, 0, 0x800881D4, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x80088214, 1, 0x80088234, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x80088274, 1, 0x80088294, 0x30u, 0x34u);
    SPU_SETTLE(cpu, 0x800882D4, 1, 0x800882F4, 0x30u, 0x34u);
    PSX_RUN_ON(cpu, 0x80088334);

    // Both modes: transfer_done, the control register, the callback.
    PSX_BH_BLOCK(cpu, 0x80088334, 22);
    set(cpu, V0, 0);
    set(cpu, V1, 1u);
    sw_abs(cpu, 0x80088340, kTransferDone, V1);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, A0, kControlOn);
    psx_bh_sh(cpu, 0x80088354, R(V1) + kRegControl, A0, V1);
    sw_abs(cpu, 0x8008835C, kCallback, ZR);
    sw_abs(cpu, 0x80088364, kResetScratch, ZR);
    psx_bh_lw(cpu, R(SP) + 0x40u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x3Cu, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x38u, S0, SP);
    SPU_RETURN(cpu, 72u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// DMA-completion event and shut-down
// ---------------------------------------------------------------------------

// Event set-up: once, while dma_event_open is 0, installs the completion
// handler and opens and enables the event (class 0xF0000009, specifier 0x20).
void func_80087D00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80087D00);

    PSX_BH_BLOCK(cpu, 0x80087D00, 5);
    lw_abs(cpu, kEventOpen, V0);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    step(cpu, PSX_RM(V0));  // bne v0, zero, out
    PSX_BRANCH_BEGIN(R(V0) != 0)
        psx_bh_sw(cpu, 0x80087D10, R(SP) + 16u, RA, SP);
    PSX_BRANCH_END(cpu, 0x80087D84, 0x80087D14)

    PSX_BH_BLOCK(cpu, 0x80087D14, 5);
    set(cpu, V0, 1u);
    sw_abs(cpu, 0x80087D1C, kEventOpen, V0);
    steps(cpu, 2);
    PSX_CALL(cpu, kEnterCritical, 0x80087D28);

    PSX_BH_BLOCK(cpu, 0x80087D28, 5);
    sw_abs(cpu, 0x80087D2C, kEventScratch, ZR);
    set(cpu, A0, kCompletionHandler & 0xFFFF0000u);
    steps(cpu, 1);  // jal
    set(cpu, A0, kCompletionHandler, PSX_RM(A0));
    PSX_CALL(cpu, kSetDmaCallback, 0x80087D3C);

    PSX_BH_BLOCK(cpu, 0x80087D3C, 7);
    set(cpu, A0, kEventClass & 0xFFFF0000u);
    set(cpu, A0, kEventClass, PSX_RM(A0));
    set(cpu, A1, kEventSpecifier);
    set(cpu, A2, kEventMode);
    set(cpu, A3, 0);
    steps(cpu, 1);  // jal
    steps(cpu, 1);
    PSX_CALL(cpu, kOpenEvent, 0x80087D58);

    PSX_BH_BLOCK(cpu, 0x80087D58, 4);
    sw_abs(cpu, 0x80087D5C, kDmaEvent, V0);
    steps(cpu, 1);  // jal
    set(cpu, A0, R(V0), PSX_RM(V0));
    PSX_CALL(cpu, kEnableEvent, 0x80087D68);

    PSX_BH_BLOCK(cpu, 0x80087D68, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x80087D70);

    PSX_BH_BLOCK(cpu, 0x80087D70, 5);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_BH_BLOCK(cpu, 0x80087D84, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Shut-down: while dma_event_open is 1, removes the callback and the
// completion handler, closes the event and then disables it.
void func_80089118(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089118);

    PSX_BH_BLOCK(cpu, 0x80089118, 6);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8008911C, R(SP) + 16u, RA, SP);
    lw_abs(cpu, kEventOpen, V1);
    set(cpu, V0, 1u);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));  // bne v1, v0, out
    PSX_BRANCH_BEGIN(R(V1) != 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089184, 0x80089130)

    PSX_BH_BLOCK(cpu, 0x80089130, 4);
    sw_abs(cpu, 0x80089134, kEventOpen, ZR);
    steps(cpu, 2);
    PSX_CALL(cpu, kEnterCritical, 0x80089140);

    PSX_BH_BLOCK(cpu, 0x80089140, 6);
    sw_abs(cpu, 0x80089144, kCallback, ZR);
    sw_abs(cpu, 0x8008914C, kResetScratch, ZR);
    steps(cpu, 1);  // jal
    set(cpu, A0, 0);
    PSX_CALL(cpu, kSetDmaCallback, 0x80089158);

    PSX_BH_BLOCK(cpu, 0x80089158, 4);
    lw_abs(cpu, kDmaEvent, A0);
    steps(cpu, 2);
    PSX_CALL(cpu, kCloseEvent, 0x80089168);

    PSX_BH_BLOCK(cpu, 0x80089168, 4);
    lw_abs(cpu, kDmaEvent, A0);
    steps(cpu, 2);
    PSX_CALL(cpu, kDisableEvent, 0x80089178);

    PSX_BH_BLOCK(cpu, 0x80089178, 2);
    steps(cpu, 2);
    PSX_CALL(cpu, kLeaveCritical, 0x80089180);

    PSX_BH_BLOCK(cpu, 0x80089180, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80089184);

    PSX_BH_BLOCK(cpu, 0x80089184, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// close an event: kernel call B0:09h.
void func_80089194(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089194);

    PSX_BLOCK(cpu, 0x80089194, 3);
    psx_cu_insn(cpu, 0x80089194, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x80089198, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x8008919C, PSX_RM(9));  // addiu t1, zero, 0x9 (delay slot)
        psx_cu_alu(cpu, 0x24090009, 9, 0x9u, 0, 0x9u);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x800891A0, 1);
    psx_cu_insn(cpu, 0x800891A0, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_800891A4);

    PSX_FN_END();
}

// disable an event: kernel call B0:0Dh.
void func_800891A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800891A4);

    PSX_BLOCK(cpu, 0x800891A4, 3);
    psx_cu_insn(cpu, 0x800891A4, PSX_RM(10));  // addiu t2, zero, 0xB0
    psx_cu_alu(cpu, 0x240A00B0, 10, 0xB0u, 0, 0xB0u);
    psx_cu_insn(cpu, 0x800891A8, PSX_RM(10));  // jr t2
    PSX_JUMP_REG_BEGIN(R(10))
        psx_cu_insn(cpu, 0x800891AC, PSX_RM(9));  // addiu t1, zero, 0xD (delay slot)
        psx_cu_alu(cpu, 0x2409000D, 9, 0xDu, 0, 0xDu);
    PSX_JUMP_REG_END(cpu)

    // Entered at its fourth word: the empty word, then on into the next routine.
    PSX_BLOCK(cpu, 0x800891B0, 1);
    psx_cu_insn(cpu, 0x800891B0, 0);  // nop
    PSX_FALL_THROUGH(cpu, func_800891B4);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Voice attribute writer
// ---------------------------------------------------------------------------

// Writes the attributes the record's attribute mask selects (0: all) into
// the register block of every voice its voice mask selects. a1 = all,
// a2 = envelope bit, a3 = the unit, t0 = the register file, t1 = voice,
// t2 = that voice's register block.
void func_800883CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800883CC);

    PSX_BH_BLOCK(cpu, 0x800883CC, 10);
    psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
    steps(cpu, 1);
    set(cpu, A1, psx_sltu(R(V1), 1u), PSX_RM(V1));
    set(cpu, A2, R(V1) & 0x10u, PSX_RM(V1));
    lw_abs(cpu, kAddrUnit, A3);
    lw_abs(cpu, kSpuRegsPtr, T0);
    set(cpu, T1, 0);
    PSX_RUN_ON(cpu, 0x800883F8);

    // One voice: its mask bit, then the selected attributes.
    PSX_BH_BLOCK(cpu, 0x800883F8, 6);
    psx_bh_lw(cpu, R(A0), V0, A0);
    set(cpu, T2, R(T0) + (R(T1) << 4), PSX_RM(T0) | PSX_RM(T1));
    set(cpu, V0, psx_srl(R(V0), R(T1)) & 1u, PSX_RM(V0) | PSX_RM(T1));
    step(cpu, PSX_RM(V0));  // beq v0, zero, next
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008853C, 0x80088410)

    PSX_BH_BLOCK(cpu, 0x80088410, 10);
    {
        const bool all = R(A1) != 0;
        const u32 mask = R(V1);
        int sel;
        SPU_ITEM(cpu, sel, A1, all, mask & 0x01u, 0x80088418, 0x80088420, 0x80088438);
        if (sel) {
            psx_bh_lhu(cpu, R(A0) + 0x08u, V0, A0);
            psx_bh_sh(cpu, 0x80088428, R(T2) + 0x00u, V0, T2);
            steps(cpu, 2);
        }
        SPU_ITEM(cpu, sel, A1, all, mask & 0x02u, 0x80088440, 0x80088448, 0x80088460);
        if (sel) {
            psx_bh_lhu(cpu, R(A0) + 0x0Au, V0, A0);
            psx_bh_sh(cpu, 0x80088450, R(T2) + 0x02u, V0, T2);
            steps(cpu, 2);
        }
        SPU_ITEM(cpu, sel, A1, all, mask & 0x04u, 0x80088468, 0x80088470, 0x80088488);
        if (sel) {
            psx_bh_lhu(cpu, R(A0) + 0x10u, V0, A0);
            psx_bh_sh(cpu, 0x80088478, R(T2) + 0x04u, V0, T2);
            steps(cpu, 2);
        }
        SPU_ITEM(cpu, sel, A1, all, mask & 0x08u, 0x80088490, 0x80088498, 0x800884E8);
        if (sel) {
            const u32 convert = lw_abs(cpu, kAddrConvert, V0);
            steps(cpu, 1);
            step(cpu, PSX_RM(V0));  // bne v0, zero, convert
            steps(cpu, 1);
            SPU_EXIT_TO(cpu, convert ? 0x800884A8 : 0x800884A0, 2);
            if (convert == 0) {
                psx_bh_lhu(cpu, R(A0) + 0x14u, V0, A0);
                step(cpu, 0);  // j store
                steps(cpu, 1);
                SPU_EXIT_TO(cpu, 0x800884E0, 2);
            } else {
                u32 a = psx_bh_lw(cpu, R(A0) + 0x14u, V0, A0);
                const u32 align = lw_abs(cpu, kAddrAlign, T3);
                steps(cpu, 1);
                step(cpu, PSX_RM(T3));  // beq t3, zero, shift
                steps(cpu, 1);
                SPU_EXIT_TO(cpu, align ? 0x800884BC : 0x800884D0, 4);
                if (align) {
                    // divu a, unit: a unit of 0 leaves the dividend as the
                    // remainder (its one-instruction trap block only costs
                    // its cycle)
                    step(cpu, PSX_RM(V0) | PSX_RM(A3));
                    const PsxHiLo q = psx_divu(a, R(A3));
                    psx_muldiv_set(cpu, 36);
                    cpu->hi = q.hi;
                    cpu->lo = q.lo;
                    if (R(A3) == 0) steps(cpu, 1);
                    psx_muldiv_stall(cpu);
                    set(cpu, T3, cpu->hi);
                    step(cpu, PSX_RM(T3));  // beq t3, zero, shift
                    steps(cpu, 1);
                    SPU_EXIT_TO(cpu, R(T3) ? 0x800884CC : 0x800884D0, 1);
                    if (R(T3)) a = set(cpu, V0, a + R(A3), PSX_RM(V0) | PSX_RM(A3));
                }
                const u32 sh = lw_abs(cpu, kAddrShift, T3);
                steps(cpu, 1);
                set(cpu, V0, psx_srl(a, sh), PSX_RM(V0) | PSX_RM(T3));
            }
            psx_bh_sh(cpu, 0x800884E0, R(T2) + 0x06u, V0, T2);
            steps(cpu, 1);
        }
        SPU_ITEM(cpu, sel, A1, all, R(A2) != 0, 0x800884F0, 0x800884F8, 0x80088504);
        if (sel) {
            psx_bh_lhu(cpu, R(A0) + 0x1Eu, V0, A0);
            psx_bh_sh(cpu, 0x80088500, R(T2) + 0x08u, V0, T2);
        }
        SPU_ITEM(cpu, sel, A1, all, R(A2) != 0, 0x8008850C, 0x80088514, 0x80088520);
        if (sel) {
            psx_bh_lhu(cpu, R(A0) + 0x1Cu, V0, A0);
            psx_bh_sh(cpu, 0x8008851C, R(T2) + 0x0Au, V0, T2);
        }
        SPU_ITEM_OR_GOTO(cpu, A1, all, (mask & 0x100u) != 0, 0x80088528, 0x80088530, 0x8008853C);
        {
            psx_bh_lhu(cpu, R(A0) + 0x18u, V0, A0);
            psx_bh_sh(cpu, 0x80088538, R(T2) + 0x0Eu, V0, T2);
        }
    }
    PSX_RUN_ON(cpu, 0x8008853C);

    PSX_BH_BLOCK(cpu, 0x8008853C, 4);
    set(cpu, T1, R(T1) + 1u, PSX_RM(T1));
    set(cpu, V0, psx_slt(R(T1), 24u), PSX_RM(T1));
    step(cpu, PSX_RM(V0));  // bne v0, zero, voice
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800883F8, 0x8008854C)

    PSX_BH_BLOCK(cpu, 0x8008854C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Programmed-I/O sound-RAM write
// ---------------------------------------------------------------------------

// Writes a1 bytes from a0 through the transfer data register in bursts of
// at most 64, each followed by transfer mode 1, a settle delay, the busy
// wait and two settle delays; then mode 0 and the wait for the starting
// status. s0 = data pointer, s1 = bytes left, s2 = the starting status,
// s3 = the burst, s4 = the register file.
void func_80088554(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088554);

    PSX_BH_BLOCK(cpu, 0x80088554, 22);
    lw_abs(cpu, kSpuRegsPtr, V1);
    lhu_abs(cpu, kTransferAddress, V0);
    set(cpu, SP, R(SP) - 56u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80088568, R(SP) + 0x20u, S0, SP);
    psx_bh_sw(cpu, 0x8008856C, R(SP) + 0x24u, S1, SP);
    psx_bh_sw(cpu, 0x80088570, R(SP) + 0x28u, S2, SP);
    psx_bh_sw(cpu, 0x80088574, R(SP) + 0x2Cu, S3, SP);
    psx_bh_sw(cpu, 0x80088578, R(SP) + 0x30u, S4, SP);
    psx_bh_sw(cpu, 0x8008857C, R(SP) + 0x34u, RA, SP);
    set(cpu, S0, R(A0), PSX_RM(A0));
    set(cpu, S1, R(A1), PSX_RM(A1));
    set(cpu, S4, R(V1), PSX_RM(V1));
    psx_bh_lhu(cpu, R(S4) + kRegStatus, S2, S4);
    steps(cpu, 1);
    set(cpu, S2, R(S2) & kStatusBits, PSX_RM(S2));
    psx_bh_sh(cpu, 0x80088598, R(S4) + kRegTransferAddr, V0, S4);
    SPU_SETTLE(cpu, 0x80088590, 0, 0x800885AC, 0x10u, 0x14u);

    PSX_BH_BLOCK(cpu, 0x800885EC, 2);
    step(cpu, PSX_RM(S1));  // beq s1, zero, finish
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088780, 0x800885F4)

    // One burst: the size, the data halfwords, transfer mode 1.
    PSX_BH_BLOCK(cpu, 0x800885F4, 6);
    set(cpu, S3, kBurst);
    set(cpu, V0, psx_sltu(R(S1), kBurst + 1u), PSX_RM(S1));
    if (R(V0)) set(cpu, S3, R(S1), PSX_RM(S1));
    else steps(cpu, 1);
    set(cpu, V1, 0);
    step(cpu, 0);
    PSX_RUN_ON(cpu, 0x8008860C);

    PSX_BH_BLOCK(cpu, 0x8008860C, 7);
    psx_bh_lhu(cpu, R(S0), V0, S0);
    set(cpu, S0, R(S0) + 2u, PSX_RM(S0));
    set(cpu, V1, R(V1) + 2u, PSX_RM(V1));
    psx_bh_sh(cpu, 0x80088618, R(S4) + kRegTransferData, V0, S4);
    set(cpu, V0, psx_slt(R(V1), R(S3)), PSX_RM(V1) | PSX_RM(S3));
    step(cpu, PSX_RM(V0));  // bne v0, zero, data
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008860C, 0x80088628)

    PSX_BH_BLOCK(cpu, 0x80088628, 6);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, V0, (R(V0) & kModeClear) | kModeManual, PSX_RM(V0));
    psx_bh_sh(cpu, 0x8008863C, R(V1) + kRegControl, V0, V1);
    SPU_SETTLE(cpu, 0x80088620, 0, 0x80088640, 0x10u, 0x14u);

    // The busy wait.
    PSX_BH_BLOCK(cpu, 0x80088680, 6);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    sw_abs(cpu, 0x80088690, kWaitCount, ZR);
    set(cpu, V0, R(V0) & kStatusBusy, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80088698);

    PSX_BH_BLOCK(cpu, 0x80088698, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, after
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800886E8, 0x800886A0)

    PSX_BH_BLOCK(cpu, 0x800886A0, 13);
    lw_abs(cpu, kWaitCount, V0);
    steps(cpu, 1);
    set(cpu, V0, R(V0) + 1u, PSX_RM(V0));
    sw_abs(cpu, 0x800886B0, kWaitCount, V0);
    set(cpu, V0, psx_sltu(R(V0), kWaitLimit), PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, message
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800886D4);
    }
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, 0x800886C0, 5);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    set(cpu, V0, R(V0) & kStatusBusy, PSX_RM(V0));
    step(cpu, 0);  // j test
    PSX_GOTO(cpu, 0x80088698);

    PSX_BH_BLOCK(cpu, 0x800886D4, 5);
    set(cpu, A0, kFmtTimeout);
    set(cpu, A1, kArgBusyWait);
    steps(cpu, 3);
    PSX_CALL(cpu, kPrint, 0x800886E8);

    // Two settle delays, then the next burst.
    PSX_BH_BLOCK(cpu, 0x800886E8, 8);
    SPU_SETTLE(cpu, 0x800886E8, 0, 0x80088708, 0x10u, 0x14u);
    SPU_SETTLE(cpu, 0x80088748, 1, 0x80088768, 0x10u, 0x14u);

    PSX_BH_BLOCK(cpu, 0x800887A8, 3);
    set(cpu, S1, R(S1) - R(S3), PSX_RM(S1) | PSX_RM(S3));
    step(cpu, PSX_RM(S1));  // bne s1, zero, burst
    PSX_BRANCH_BEGIN(R(S1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800885F4, 0x80088780)

    // Transfer mode 0, then the wait for the starting status.
    PSX_BH_BLOCK(cpu, 0x80088780, 10);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, V0, R(V0) & kModeClear, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80088794, R(V1) + kRegControl, V0, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    sw_abs(cpu, 0x800887A0, kWaitCount, ZR);
    set(cpu, V0, R(V0) & kStatusBits, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x800887B4);

    PSX_BH_BLOCK(cpu, 0x800887B4, 2);
    step(cpu, PSX_RM(V0) | PSX_RM(S2));  // beq v0, s2, done
    PSX_BRANCH_BEGIN(R(V0) == R(S2))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088874, 0x800887BC)

    PSX_BH_BLOCK(cpu, 0x800887BC, 13);
    lw_abs(cpu, kWaitCount, V0);
    steps(cpu, 1);
    set(cpu, V0, R(V0) + 1u, PSX_RM(V0));
    sw_abs(cpu, 0x800887CC, kWaitCount, V0);
    set(cpu, V0, psx_sltu(R(V0), kWaitLimit), PSX_RM(V0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, message
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80088860);
    }
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, 0x8008884C, 5);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegStatus, V0, V1);
    set(cpu, V0, R(V0) & kStatusBits, PSX_RM(V0));
    step(cpu, 0);  // j test
    PSX_GOTO(cpu, 0x800887B4);

    PSX_BH_BLOCK(cpu, 0x80088860, 5);
    set(cpu, A0, kFmtTimeout);
    set(cpu, A1, kArgStatusWait);
    steps(cpu, 3);
    PSX_CALL(cpu, kPrint, 0x80088874);

    PSX_BH_BLOCK(cpu, 0x80088874, 9);
    psx_bh_lw(cpu, R(SP) + 0x34u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x30u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 0x2Cu, S3, SP);
    psx_bh_lw(cpu, R(SP) + 0x28u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x24u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x20u, S0, SP);
    SPU_RETURN(cpu, 56u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// DMA channel 4 completion handler
// ---------------------------------------------------------------------------

// After a write into sound RAM three settle delays; transfer mode off and a
// bounded wait for it to read back as off; then transfer_callback(a0 =
// 0xF0000000) when one is set, else B0:07h(0xF0000009, 0x20).
void func_80088898(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088898);

    PSX_BH_BLOCK(cpu, 0x80088898, 6);
    lw_abs(cpu, kDirection, V0);
    set(cpu, SP, R(SP) - 32u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800888A4, R(SP) + 0x18u, RA, SP);
    step(cpu, PSX_RM(V0));  // bne v0, zero, mode
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800889D0, 0x800888B0)

    PSX_BH_BLOCK(cpu, 0x800888B0, 8);
    SPU_SETTLE(cpu, 0x800888B0, 0, 0x800888D0, 0x10u, 0x14u);
    SPU_SETTLE(cpu, 0x80088910, 1, 0x80088930, 0x10u, 0x14u);
    SPU_SETTLE(cpu, 0x80088970, 1, 0x80088990, 0x10u, 0x14u);
    PSX_RUN_ON(cpu, 0x800889D0);

    PSX_BH_BLOCK(cpu, 0x800889D0, 6);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, V0, R(V0) & kModeClear, PSX_RM(V0));
    psx_bh_sh(cpu, 0x800889E0, R(V1) + kRegControl, V0, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, A0, 0);
    set(cpu, V0, R(V0) & kModeBits, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x800889E8);

    // The read-back wait: at most 3,840 reads after the first, silent.
    PSX_BH_BLOCK(cpu, 0x800889E8, 2);
    step(cpu, PSX_RM(V0));  // beq v0, zero, report
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800889F8, 0x800889F0)

    PSX_BH_BLOCK(cpu, 0x800889F0, 2);
    set(cpu, A0, R(A0) + 1u, PSX_RM(A0));
    set(cpu, V0, psx_slt(R(A0), kReadBackLimit), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, report
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800889F8);
    }
    steps(cpu, 1);
    SPU_EXIT_TO(cpu, 0x800889FC, 4);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    set(cpu, V0, R(V0) & kModeBits, PSX_RM(V0));
    step(cpu, 0);  // j test
    PSX_GOTO(cpu, 0x800889E8);

    PSX_BH_BLOCK(cpu, 0x800889F8, 5);
    lw_abs(cpu, kCallback, V0);
    set(cpu, A0, kCallbackArg);
    step(cpu, PSX_RM(V0));  // beq v0, zero, event
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088A28, 0x80088A0C)

    PSX_BH_BLOCK(cpu, 0x80088A0C, 5);
    lw_abs(cpu, kCallback, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(RA));  // jalr v0
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x80088A20);

    PSX_BH_BLOCK(cpu, 0x80088A20, 2);
    step(cpu, 0);  // j out
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80088A34);

    PSX_BH_BLOCK(cpu, 0x80088A28, 3);
    set(cpu, A0, kEventClass, PSX_RM(A0));
    step(cpu, 0);  // jal
    set(cpu, A1, kEventSpecifier);
    PSX_CALL(cpu, kDeliverEvent, 0x80088A34);

    PSX_BH_BLOCK(cpu, 0x80088A34, 4);
    psx_bh_lw(cpu, R(SP) + 0x18u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 32u);

    PSX_FN_END();
}
