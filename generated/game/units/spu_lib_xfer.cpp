// The game's SPU library unit, fragment "xfer": sound-RAM DMA transfers and
// the transfer command routine, the SPU register helpers and the
// DMA-completion callback setter, and the sound-RAM transfer interface.
//
// Written in the behavioural form from what the routines read, write and
// call; the read-back waits are real guest loops, bounded as the guest
// bounds them.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "spu_lib_rows.h"
#include "spu_lib_common.h"

using namespace spu;

namespace {
// Routines called.
constexpr u32 kCommand = 0x80088C34u;
constexpr u32 kPioWrite = 0x80088554u;
constexpr u32 kBlockWrite = 0x80088EDCu;
constexpr u32 kConvert = 0x80089014u;
constexpr u32 kSetDmaCallbackSys = 0x8007C328u;
constexpr u32 kTestEvent = 0x8005F678u;

constexpr u32 kDmaChannelSpu = 4u;
constexpr u32 kModeClear = 0xFFCFu, kModeBits = 0x30u, kModeDmaWrite = 0x20u, kModeDmaRead = 0x30u;
constexpr u32 kTimingKeep = 0xF0FFFFFFu, kTimingWrite = 0x20000000u, kTimingRead = 0x22000000u;
constexpr u32 kBlockWords = 0x10u;
constexpr u32 kChcrToRam = 0x01000200u, kChcrFromRam = 0x01000201u;
constexpr u32 kWaitFailed = 0xFFFFFFFEu;
constexpr u32 kMaxWrite = 0x7F000u;
}  // namespace

#define R(n) cpu->gpr[n]

// Return through ra, releasing a frame of `frame` bytes in the delay slot.
#define SPU_RETURN(cpu, frame)                     \
    step(cpu, PSX_RM(RA));                         \
    PSX_JUMP_REG_BEGIN(R(RA))                      \
        set(cpu, SP, R(SP) + (frame), PSX_RM(SP)); \
    PSX_JUMP_REG_END(cpu)

// ---------------------------------------------------------------------------
// DMA transfers
// ---------------------------------------------------------------------------

// Direct read start: a1 to the transfer address register unconverted, two
// settle delays, DMA read mode, two settle delays, bus timing, MADR = a0,
// BCR = a2 blocks of 16 words, transfer_direction = 1, CHCR.
void func_80088A44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088A44);

    PSX_BH_BLOCK(cpu, 0x80088A44, 12);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, SP, R(SP) - 8u, PSX_RM(SP));
    psx_bh_sh(cpu, 0x80088A50, R(V1) + kRegTransferAddr, A1, V1);
    SPU_SETTLE(cpu, 0x80088A54, 0, 0x80088A74, 0u, 4u);
    SPU_SETTLE(cpu, 0x80088AB4, 1, 0x80088AD4, 0u, 4u);

    PSX_BH_BLOCK(cpu, 0x80088B14, 14);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | kModeDmaRead, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80088B28, R(V1) + kRegControl, V0, V1);
    SPU_SETTLE(cpu, 0x80088B2C, 0, 0x80088B4C, 0u, 4u);
    SPU_SETTLE(cpu, 0x80088B8C, 1, 0x80088BAC, 0u, 4u);

    PSX_BH_BLOCK(cpu, 0x80088BEC, 18);
    lw_abs(cpu, kSpuDelayPtr, V1);
    psx_bh_lw(cpu, R(V1), V0, V1);
    steps(cpu, 1);
    set(cpu, V0, (R(V0) & kTimingKeep) | kTimingRead, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80088C08, R(V1), V0, V1);
    lw_abs(cpu, kMadrPtr, V1);
    psx_bh_sw(cpu, 0x80088C14, R(V1), A0, V1);
    lw_abs(cpu, kBcrPtr, V1);
    set(cpu, V0, (R(A2) << 16) | kBlockWords, PSX_RM(A2));
    psx_bh_sw(cpu, 0x80088C20, R(V1), V0, V1);
    set(cpu, V0, 1u);
    sw_abs(cpu, 0x80088C28, kDirection, V0);
    lw_abs(cpu, kChcrPtr, V1);
    set(cpu, A0, kChcrToRam);
    psx_bh_sw(cpu, 0x80088C2C, R(V1), A0, V1);
    set(cpu, V0, 1u);
    SPU_RETURN(cpu, 8u);

    PSX_FN_END();
}

// The transfer command routine (a0 = command; further words from the
// caller's argument area): 0 DMA read mode, 1 DMA write mode, 2 start
// address, 3 start channel 4. v0 = 0, or -2 when a read-back wait ran out.
void func_80088C34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088C34);

    PSX_BH_BLOCK(cpu, 0x80088C34, 7);
    psx_bh_sw(cpu, 0x80088C34, R(SP) + 0u, A0, SP);
    psx_bh_sw(cpu, 0x80088C38, R(SP) + 4u, A1, SP);
    psx_bh_sw(cpu, 0x80088C3C, R(SP) + 8u, A2, SP);
    psx_bh_sw(cpu, 0x80088C40, R(SP) + 12u, A3, SP);
    set(cpu, V1, 1u);
    step(cpu, PSX_RM(A0) | PSX_RM(V1));  // beq a0, v1, write mode
    PSX_BRANCH_BEGIN(R(A0) == 1u)
        psx_bh_sw(cpu, 0x80088C4C, R(SP) + 0u, A0, SP);
    PSX_BRANCH_END(cpu, 0x80088D00, 0x80088C50)

    PSX_BH_BLOCK(cpu, 0x80088C50, 3);
    set(cpu, V0, psx_slt(R(A0), 2u), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, commands 2 and 3
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088C6C, 0x80088C5C)

    PSX_BH_BLOCK(cpu, 0x80088C5C, 2);
    step(cpu, PSX_RM(A0));  // beq a0, zero, read mode
    PSX_BRANCH_BEGIN(R(A0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088C8C, 0x80088C64)

    PSX_BH_BLOCK(cpu, 0x80088C64, 2);
    step(cpu, 0);  // j return 0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80088ED4);

    PSX_BH_BLOCK(cpu, 0x80088C6C, 3);
    set(cpu, V0, 2u);
    step(cpu, PSX_RM(A0) | PSX_RM(V0));  // beq a0, v0, command 2
    PSX_BRANCH_BEGIN(R(A0) == 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088D74, 0x80088C78)

    PSX_BH_BLOCK(cpu, 0x80088C78, 3);
    set(cpu, V0, 3u);
    step(cpu, PSX_RM(A0) | PSX_RM(V0));  // beq a0, v0, command 3
    PSX_BRANCH_BEGIN(R(A0) == 3u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088DA8, 0x80088C84)

    PSX_BH_BLOCK(cpu, 0x80088C84, 2);
    step(cpu, 0);  // j return 0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80088ED4);

    // Command 0: direction 1, the address echo, DMA read mode.
    PSX_BH_BLOCK(cpu, 0x80088C8C, 10);
    lw_abs(cpu, kSpuRegsPtr, A1);
    lhu_abs(cpu, kTransferAddress, A2);
    psx_bh_lhu(cpu, R(A1) + kRegTransferAddr, V0, A1);
    set(cpu, V1, 1u);
    sw_abs(cpu, 0x80088CA8, kDirection, V1);
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // beq v0, a2, set mode
    PSX_BRANCH_BEGIN(R(V0) == R(A2))
        set(cpu, A0, 1u);
    PSX_BRANCH_END(cpu, 0x80088CE4, 0x80088CB4)

    PSX_BH_BLOCK(cpu, 0x80088CB4, 4);
    set(cpu, V0, psx_slt(R(A0), kReadBackLimit), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, failed
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088ECC, 0x80088CC0)

    PSX_BH_BLOCK(cpu, 0x80088CC0, 6);
    psx_bh_lhu(cpu, R(A1) + kRegTransferAddr, V0, A1);
    set(cpu, A0, R(A0) + 1u, PSX_RM(A0));
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // bne v0, a2, wait
    PSX_BRANCH_BEGIN(R(V0) != R(A2))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088CB4, 0x80088CE4)

    PSX_BH_BLOCK(cpu, 0x80088CE4, 7);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) | kModeDmaRead, PSX_RM(V0));
    step(cpu, 0);  // j store
    psx_bh_sh(cpu, 0x80088CFC, R(V1) + kRegControl, V0, V1);
    PSX_GOTO(cpu, 0x80088ED4);

    // Command 1: direction 0, the address echo, DMA write mode.
    PSX_BH_BLOCK(cpu, 0x80088D00, 10);
    lw_abs(cpu, kSpuRegsPtr, A1);
    lhu_abs(cpu, kTransferAddress, A2);
    psx_bh_lhu(cpu, R(A1) + kRegTransferAddr, V0, A1);
    sw_abs(cpu, 0x80088D1C, kDirection, ZR);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // beq v0, a2, set mode
    PSX_BRANCH_BEGIN(R(V0) == R(A2))
        set(cpu, A0, 1u);
    PSX_BRANCH_END(cpu, 0x80088D54, 0x80088D28)

    PSX_BH_BLOCK(cpu, 0x80088D28, 4);
    set(cpu, V0, psx_slt(R(A0), kReadBackLimit), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, failed
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088ECC, 0x80088D34)

    PSX_BH_BLOCK(cpu, 0x80088D34, 6);
    psx_bh_lhu(cpu, R(A1) + kRegTransferAddr, V0, A1);
    set(cpu, A0, R(A0) + 1u, PSX_RM(A0));
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // bne v0, a2, wait
    PSX_BRANCH_BEGIN(R(V0) != R(A2))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088D28, 0x80088D54)

    PSX_BH_BLOCK(cpu, 0x80088D54, 8);
    lw_abs(cpu, kSpuRegsPtr, V1);
    psx_bh_lhu(cpu, R(V1) + kRegControl, V0, V1);
    steps(cpu, 1);
    set(cpu, V0, (R(V0) & kModeClear) | kModeDmaWrite, PSX_RM(V0));
    step(cpu, 0);  // j store
    psx_bh_sh(cpu, 0x80088D70, R(V1) + kRegControl, V0, V1);
    PSX_GOTO(cpu, 0x80088ED4);

    // Command 2: transfer_address and the register = address >> shift.
    PSX_BH_BLOCK(cpu, 0x80088D74, 13);
    psx_bh_lw(cpu, R(SP) + 4u, V0, SP);
    lw_abs(cpu, kAddrShift, V1);
    lw_abs(cpu, kSpuRegsPtr, A1);
    set(cpu, V0, psx_srl(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
    sh_abs(cpu, 0x80088D98, kTransferAddress, V0);
    psx_bh_sh(cpu, 0x80088D9C, R(A1) + kRegTransferAddr, V0, A1);
    step(cpu, 0);  // j return 0
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80088ED4);

    // Command 3: the mode wait, bus timing, MADR, BCR, CHCR.
    PSX_BH_BLOCK(cpu, 0x80088DA8, 12);
    lw_abs(cpu, kDirection, V1);
    set(cpu, A2, kModeDmaWrite);
    set(cpu, V0, 1u);
    if (R(V1) == 1u) set(cpu, A2, kModeDmaRead, PSX_RM(V1));
    else steps(cpu, 1);
    lw_abs(cpu, kSpuRegsPtr, A1);
    psx_bh_lhu(cpu, R(A1) + kRegControl, V0, A1);
    steps(cpu, 1);
    set(cpu, V0, R(V0) & kModeBits, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // beq v0, a2, go
    PSX_BRANCH_BEGIN(R(V0) == R(A2))
        set(cpu, A0, 1u);
    PSX_BRANCH_END(cpu, 0x80088E08, 0x80088DD8)

    PSX_BH_BLOCK(cpu, 0x80088DD8, 4);
    set(cpu, V0, psx_slt(R(A0), kReadBackLimit), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, failed
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088ECC, 0x80088DE4)

    PSX_BH_BLOCK(cpu, 0x80088DE4, 9);
    psx_bh_lhu(cpu, R(A1) + kRegControl, V0, A1);
    set(cpu, A0, R(A0) + 1u, PSX_RM(A0));
    set(cpu, V0, R(V0) & kModeBits, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(A2));  // bne v0, a2, wait
    PSX_BRANCH_BEGIN(R(V0) != R(A2))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088DD8, 0x80088E08)

    PSX_BH_BLOCK(cpu, 0x80088E08, 48);
    {
        const u32 dir = lw_abs(cpu, kDirection, V1);
        lw_abs(cpu, kSpuDelayPtr, A1);
        psx_bh_lw(cpu, R(A1), V0, A1);
        set(cpu, V0, R(V0) & kTimingKeep, PSX_RM(V0));
        set(cpu, V0, R(V0) | (dir == 1u ? kTimingRead : kTimingWrite), PSX_RM(V0) | PSX_RM(V1));
        steps(cpu, 2);
        psx_bh_sw(cpu, 0x80088E30, R(A1), V0, A1);
        psx_bh_lw(cpu, R(SP) + 4u, V0, SP);
        steps(cpu, 1);
        sw_abs(cpu, 0x80088E3C, kDmaRamAddress, V0);
        psx_bh_lw(cpu, R(SP) + 8u, V1, SP);
        steps(cpu, 1);
        set(cpu, V0, R(V1) >> 6, PSX_RM(V1));
        set(cpu, V1, R(V1) & 0x3Fu, PSX_RM(V1));
        step(cpu, PSX_RM(V1));  // beq v1, zero, whole
        steps(cpu, 1);
        SPU_EXIT_TO(cpu, R(V1) ? 0x80088E58 : 0x80088E5C, 1);
        if (R(V1)) set(cpu, V0, R(V0) + 1u, PSX_RM(V0));
        sw_abs(cpu, 0x80088E60, kDmaBlockCount, V0);
        lw_abs(cpu, kMadrPtr, A1);
        lw_abs(cpu, kDmaRamAddress, V0);
        steps(cpu, 1);
        psx_bh_sw(cpu, 0x80088E78, R(A1), V0, A1);
        lw_abs(cpu, kBcrPtr, A1);
        lw_abs(cpu, kDmaBlockCount, V0);
        steps(cpu, 1);
        set(cpu, V0, R(V0) << 16, PSX_RM(V0));
        set(cpu, V0, R(V0) | kBlockWords, PSX_RM(V0));
        psx_bh_sw(cpu, 0x80088E98, R(A1), V0, A1);
        const u32 dir3 = lw_abs(cpu, kDirection, V1);
        lw_abs(cpu, kChcrPtr, A1);
        set(cpu, V0, dir3 == 1u ? kChcrToRam : kChcrFromRam, PSX_RM(V1));
        steps(cpu, 2);
        psx_bh_sw(cpu, 0x80088EC4, R(A1), V0, A1);
        step(cpu, 0);  // j return 0
        steps(cpu, 1);
    }
    PSX_GOTO(cpu, 0x80088ED4);

    PSX_BH_BLOCK(cpu, 0x80088ECC, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, kWaitFailed);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80088ED4, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Block write (a0 = RAM address, a1 = size): commands 2, 1, 3 while
// transfer_method is 0, else the programmed-I/O write; v0 = the size.
void func_80088EDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088EDC);

    PSX_BH_BLOCK(cpu, 0x80088EDC, 10);
    lw_abs(cpu, kMethod, V0);
    set(cpu, SP, R(SP) - 32u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80088EE8, R(SP) + 20u, S1, SP);
    set(cpu, S1, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x80088EF0, R(SP) + 16u, S0, SP);
    set(cpu, S0, R(A1), PSX_RM(A1));
    psx_bh_sw(cpu, 0x80088EF8, R(SP) + 24u, RA, SP);
    step(cpu, PSX_RM(V0));  // bne v0, zero, pio
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088F3C, 0x80088F04)

    PSX_BH_BLOCK(cpu, 0x80088F04, 7);
    lhu_abs(cpu, kTransferAddress, A1);
    lw_abs(cpu, kAddrShift, V0);
    set(cpu, A1, psx_sll(R(A1), R(V0)), PSX_RM(A1) | PSX_RM(V0));
    step(cpu, 0);  // jal
    set(cpu, A0, 2u);
    PSX_CALL(cpu, kCommand, 0x80088F20);

    PSX_BH_BLOCK(cpu, 0x80088F20, 2);
    step(cpu, 0);  // jal
    set(cpu, A0, 1u);
    PSX_CALL(cpu, kCommand, 0x80088F28);

    PSX_BH_BLOCK(cpu, 0x80088F28, 5);
    set(cpu, A0, 3u);
    set(cpu, A1, R(S1), PSX_RM(S1));
    step(cpu, 0);  // jal
    set(cpu, A2, R(S0), PSX_RM(S0));
    PSX_CALL(cpu, kCommand, 0x80088F48);

    PSX_BH_BLOCK(cpu, 0x80088F3C, 3);
    set(cpu, A0, R(S1), PSX_RM(S1));
    step(cpu, 0);  // jal
    set(cpu, A1, R(S0), PSX_RM(S0));
    PSX_CALL(cpu, kPioWrite, 0x80088F48);

    PSX_BH_BLOCK(cpu, 0x80088F48, 7);
    set(cpu, V0, R(S0), PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Block read (a0 = RAM address, a1 = size): commands 2, 0, 3; v0 = the size.
void func_80088F64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088F64);

    PSX_BH_BLOCK(cpu, 0x80088F64, 13);
    set(cpu, SP, R(SP) - 32u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80088F68, R(SP) + 20u, S1, SP);
    set(cpu, S1, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x80088F70, R(SP) + 16u, S0, SP);
    set(cpu, S0, R(A1), PSX_RM(A1));
    psx_bh_sw(cpu, 0x80088F78, R(SP) + 24u, RA, SP);
    lhu_abs(cpu, kTransferAddress, A1);
    lw_abs(cpu, kAddrShift, V0);
    set(cpu, A1, psx_sll(R(A1), R(V0)), PSX_RM(A1) | PSX_RM(V0));
    step(cpu, 0);  // jal
    set(cpu, A0, 2u);
    PSX_CALL(cpu, kCommand, 0x80088F98);

    PSX_BH_BLOCK(cpu, 0x80088F98, 2);
    step(cpu, 0);  // jal
    set(cpu, A0, 0);
    PSX_CALL(cpu, kCommand, 0x80088FA0);

    PSX_BH_BLOCK(cpu, 0x80088FA0, 4);
    set(cpu, A0, 3u);
    set(cpu, A1, R(S1), PSX_RM(S1));
    step(cpu, 0);  // jal
    set(cpu, A2, R(S0), PSX_RM(S0));
    PSX_CALL(cpu, kCommand, 0x80088FB0);

    PSX_BH_BLOCK(cpu, 0x80088FB0, 7);
    set(cpu, V0, R(S0), PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 32u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Register helpers and the callback setter
// ---------------------------------------------------------------------------

// Register index a0 = a1, shifted right by address_shift when a2 != 0.
void func_80088FCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80088FCC);

    PSX_BH_BLOCK(cpu, 0x80088FCC, 5);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, R(A0) << 1, PSX_RM(A0));
    set(cpu, V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(A2));  // bne a2, zero, convert
    PSX_BRANCH_BEGIN(R(A2) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80088FF0, 0x80088FE4)

    PSX_BH_BLOCK(cpu, 0x80088FE4, 3);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sh(cpu, 0x80088FE8, R(V0), A1, V0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80088FF0, 9);
    lw_abs(cpu, kAddrShift, V1);
    steps(cpu, 1);
    set(cpu, V1, psx_srl(R(A1), R(V1)), PSX_RM(A1) | PSX_RM(V1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_bh_sh(cpu, 0x80089010, R(V0), V1, V0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Byte address a1 rounded up to the address unit (while address_align is
// non-zero), converted; index -2 returns the rounded address, -1 the
// converted one, any other index writes the converted value there and
// returns the rounded address.
void func_80089014(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80089014);

    PSX_BH_BLOCK(cpu, 0x80089014, 5);
    lw_abs(cpu, kAddrAlign, V0);
    set(cpu, A2, R(A0), PSX_RM(A0));
    step(cpu, PSX_RM(V0));  // beq v0, zero, shift
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089070, 0x80089028)

    PSX_BH_BLOCK(cpu, 0x80089028, 6);
    lw_abs(cpu, kAddrUnit, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(A1) | PSX_RM(V1));  // divu a1, v1
    {
        const PsxHiLo q = psx_divu(R(A1), R(V1));
        psx_muldiv_set(cpu, 36);
        cpu->hi = q.hi;
        cpu->lo = q.lo;
    }
    step(cpu, PSX_RM(V1));  // bne v1, zero, 0x80089044
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089044, 0x80089040)

    // The trap block of a division by 0: only its cycle.
    PSX_BH_BLOCK(cpu, 0x80089040, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80089044);

    PSX_BH_BLOCK(cpu, 0x80089044, 4);
    psx_muldiv_stall(cpu);
    set(cpu, V0, cpu->hi);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // beq v0, zero, shift
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089070, 0x80089054)

    PSX_BH_BLOCK(cpu, 0x80089054, 7);
    lw_abs(cpu, kAddrMask, V0);
    set(cpu, A1, R(A1) + R(V1), PSX_RM(A1) | PSX_RM(V1));
    set(cpu, V0, ~R(V0), PSX_RM(V0));
    set(cpu, A1, R(A1) & R(V0), PSX_RM(A1) | PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80089070);

    PSX_BH_BLOCK(cpu, 0x80089070, 8);
    lw_abs(cpu, kAddrShift, V0);
    set(cpu, V1, 0xFFFFFFFEu);
    set(cpu, A0, psx_srl(R(A1), R(V0)), PSX_RM(A1) | PSX_RM(V0));
    step(cpu, PSX_RM(A2) | PSX_RM(V1));  // bne a2, v1, not -2
    PSX_BRANCH_BEGIN(R(A2) != 0xFFFFFFFEu)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80089090, 0x80089088)

    PSX_BH_BLOCK(cpu, 0x80089088, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, R(A1), PSX_RM(A1));
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80089090, 3);
    set(cpu, V1, 0xFFFFFFFFu);
    step(cpu, PSX_RM(A2) | PSX_RM(V1));  // bne a2, v1, register
    PSX_BRANCH_BEGIN(R(A2) != 0xFFFFFFFFu)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800890A4, 0x8008909C)

    PSX_BH_BLOCK(cpu, 0x8008909C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, R(A0) & 0xFFFFu, PSX_RM(A0));
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800890A4, 5);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, (R(A2) << 1) + R(V1), PSX_RM(A2) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x800890AC, R(V0), A0, V0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, R(A1), PSX_RM(A1));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Register index a0 as stored (a1 = -1) or shifted left by address_shift.
void func_800890B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800890B8);

    PSX_BH_BLOCK(cpu, 0x800890B8, 8);
    lw_abs(cpu, kSpuRegsPtr, V1);
    set(cpu, V0, R(A0) << 1, PSX_RM(A0));
    set(cpu, V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    psx_bh_lhu(cpu, R(V0), V0, V0);
    set(cpu, V1, 0xFFFFFFFFu);
    step(cpu, PSX_RM(A1) | PSX_RM(V1));  // beq a1, v1, out
    PSX_BRANCH_BEGIN(R(A1) == 0xFFFFFFFFu)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800890EC, 0x800890D8)

    PSX_BH_BLOCK(cpu, 0x800890D8, 5);
    lw_abs(cpu, kAddrShift, V1);
    steps(cpu, 1);
    set(cpu, V0, psx_sll(R(V0), R(V1)), PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x800890EC);

    PSX_BH_BLOCK(cpu, 0x800890EC, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Channel 4's completion routine = a0 (0 removes it), through the system
// library; v0 = the routine set before.
void func_800890F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800890F4);

    PSX_BH_BLOCK(cpu, 0x800890F4, 5);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    set(cpu, A1, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x800890FC, R(SP) + 16u, RA, SP);
    step(cpu, 0);  // jal
    set(cpu, A0, kDmaChannelSpu);
    PSX_CALL(cpu, kSetDmaCallbackSys, 0x80089108);

    PSX_BH_BLOCK(cpu, 0x80089108, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Sound-RAM transfer interface
// ---------------------------------------------------------------------------

// Write one block at transfer_address (a1 clamped to 0x7F000); with no
// callback set, transfer_done = 0. v0 = the size passed on.
void func_8008A784(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A784);

    PSX_BH_BLOCK(cpu, 0x8008A784, 9);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8008A788, R(SP) + 16u, S0, SP);
    set(cpu, S0, R(A1), PSX_RM(A1));
    set(cpu, V0, 0x00070000u);
    set(cpu, V0, kMaxWrite, PSX_RM(V0));
    set(cpu, V0, psx_sltu(R(V0), R(S0)), PSX_RM(V0) | PSX_RM(S0));
    psx_bh_sw(cpu, 0x8008A7A0, R(SP) + 20u, RA, SP);
    step(cpu, PSX_RM(V0));  // beq v0, zero, call
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A7B4, 0x8008A7AC)

    PSX_BH_BLOCK(cpu, 0x8008A7AC, 2);
    set(cpu, S0, 0x00070000u);
    set(cpu, S0, kMaxWrite, PSX_RM(S0));
    PSX_RUN_ON(cpu, 0x8008A7B4);

    PSX_BH_BLOCK(cpu, 0x8008A7B4, 2);
    step(cpu, 0);  // jal
    set(cpu, A1, R(S0), PSX_RM(S0));
    PSX_CALL(cpu, kBlockWrite, 0x8008A7BC);

    PSX_BH_BLOCK(cpu, 0x8008A7BC, 5);
    lw_abs(cpu, kCallback, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // bne v0, zero, out
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A7D4, 0x8008A7CC)

    PSX_BH_BLOCK(cpu, 0x8008A7CC, 2);
    sw_abs(cpu, 0x8008A7D0, kTransferDone, ZR);
    PSX_RUN_ON(cpu, 0x8008A7D4);

    PSX_BH_BLOCK(cpu, 0x8008A7D4, 4);
    set(cpu, V0, R(S0), PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Start address: transfer_address = func_80089014(-1, a0); v0 = a0.
void func_8008A7E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A7E4);

    PSX_BH_BLOCK(cpu, 0x8008A7E4, 7);
    set(cpu, SP, R(SP) - 24u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8008A7E8, R(SP) + 16u, S0, SP);
    set(cpu, S0, R(A0), PSX_RM(A0));
    set(cpu, A1, R(S0), PSX_RM(S0));
    psx_bh_sw(cpu, 0x8008A7F4, R(SP) + 20u, RA, SP);
    step(cpu, 0);  // jal
    set(cpu, A0, 0xFFFFFFFFu);
    PSX_CALL(cpu, kConvert, 0x8008A800);

    PSX_BH_BLOCK(cpu, 0x8008A800, 8);
    sh_abs(cpu, 0x8008A804, kTransferAddress, V0);
    set(cpu, V0, R(S0), PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Write method (a0 = code; 1 programmed I/O): v0 = transfer_method.
void func_8008A820(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A820);

    PSX_BH_BLOCK(cpu, 0x8008A820, 13);
    set(cpu, V0, R(A0) ^ 1u, PSX_RM(A0));
    set(cpu, V0, psx_sltu(R(V0), 1u), PSX_RM(V0));
    sw_abs(cpu, 0x8008A82C, kMethodCode, A0);
    sw_abs(cpu, 0x8008A834, kMethod, V0);
    steps(cpu, 4);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Completion check (a0 = 1 waits): 1 at once for programmed I/O or when
// transfer_done is 1; else the event test (B0:0Bh), repeated without bound
// when waiting; a delivery sets transfer_done. s0 = 1, s1 = a0.
void func_8008A854(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A854);

    PSX_BH_BLOCK(cpu, 0x8008A854, 11);
    set(cpu, SP, R(SP) - 32u, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8008A858, R(SP) + 20u, S1, SP);
    set(cpu, S1, R(A0), PSX_RM(A0));
    psx_bh_sw(cpu, 0x8008A860, R(SP) + 16u, S0, SP);
    set(cpu, S0, 1u);
    psx_bh_sw(cpu, 0x8008A868, R(SP) + 24u, RA, SP);
    lw_abs(cpu, kMethodCode, V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));  // beq v0, s0, done
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        set(cpu, V0, 1u);
    PSX_BRANCH_END(cpu, 0x8008A8E8, 0x8008A880)

    PSX_BH_BLOCK(cpu, 0x8008A880, 5);
    lw_abs(cpu, kTransferDone, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(S0));  // beq v1, s0, done
    PSX_BRANCH_BEGIN(R(V1) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A8E8, 0x8008A894)

    PSX_BH_BLOCK(cpu, 0x8008A894, 4);
    lw_abs(cpu, kDmaEvent, A0);
    steps(cpu, 2);
    PSX_CALL(cpu, kTestEvent, 0x8008A8A4);

    PSX_BH_BLOCK(cpu, 0x8008A8A4, 2);
    step(cpu, PSX_RM(S1) | PSX_RM(S0));  // bne s1, s0, check once
    PSX_BRANCH_BEGIN(R(S1) != 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A8CC, 0x8008A8AC)

    // Waiting: test again while the result is 0.
    PSX_BH_BLOCK(cpu, 0x8008A8AC, 2);
    step(cpu, PSX_RM(V0));  // bne v0, zero, delivered
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A8D4, 0x8008A8B4)

    PSX_BH_BLOCK(cpu, 0x8008A8B4, 4);
    lw_abs(cpu, kDmaEvent, A0);
    steps(cpu, 2);
    PSX_CALL(cpu, kTestEvent, 0x8008A8C4);

    PSX_BH_BLOCK(cpu, 0x8008A8C4, 2);
    step(cpu, 0);  // j test
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8008A8AC);

    // Checking once: only a result of 1 counts.
    PSX_BH_BLOCK(cpu, 0x8008A8CC, 2);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));  // bne v0, s0, out
    PSX_BRANCH_BEGIN(R(V0) != 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8008A8E8, 0x8008A8D4)

    PSX_BH_BLOCK(cpu, 0x8008A8D4, 5);
    set(cpu, V0, 1u);
    sw_abs(cpu, 0x8008A8DC, kTransferDone, V0);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8008A8E8);

    PSX_BH_BLOCK(cpu, 0x8008A8E8, 5);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    SPU_RETURN(cpu, 32u);

    PSX_FN_END();
}

// transfer_done = 0 when a0 is 1, else 1; v0 = 1.
void func_8008A8FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A8FC);

    PSX_BH_BLOCK(cpu, 0x8008A8FC, 11);
    set(cpu, V0, R(A0) ^ 1u, PSX_RM(A0));
    set(cpu, V0, psx_sltu(0, R(V0)), PSX_RM(V0));
    sw_abs(cpu, 0x8008A908, kTransferDone, V0);
    steps(cpu, 5);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, 1u);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = 1 while transfer_done is 0.
void func_8008A928(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8008A928);

    PSX_BH_BLOCK(cpu, 0x8008A928, 4);
    lw_abs(cpu, kTransferDone, V0);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        set(cpu, V0, psx_sltu(R(V0), 1u), PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
