// The kernel tables the boot sets up: the 16-byte stub copy and the vector
// installers, the RAM-kernel re-install and A0 table fill, the return-zero
// routine, the interrupt-chain head table, the event table, the thread
// table, and the clear wrapper they use.
#include "generated/bios/boot/boot_common.h"
#include "boot_tables_rows.h"

using namespace boot;

namespace {
constexpr u32 ROM_STUB_EXC = 0xBFC06950u, ROM_STUB_A0 = 0xBFC06960u, ROM_STUB_B0 = 0xBFC06970u,
              ROM_STUB_C0 = 0xBFC06980u;
constexpr u32 KERNEL_ROM_SRC = 0xBFC1E4D4u;
constexpr u32 ROM_KERNEL_BYTES = 0xBFC09604u, ROM_KERNEL_BSS_BYTES = 0xBFC09608u;
constexpr u32 A0_DEFAULTS = 0x464Cu, A0_TABLE = 0x200u, A0_TABLE_BYTES = 0x300u;
// The table directory.
constexpr u32 TT_CHAINS = 0x100u, TT_CHAINS_SIZE = 0x104u;
constexpr u32 TT_PROCESS = 0x108u, TT_PROCESS_SIZE = 0x10Cu, TT_THREADS = 0x110u, TT_THREADS_SIZE = 0x114u;
constexpr u32 TT_EVENTS = 0x120u, TT_EVENTS_SIZE = 0x124u;
constexpr u32 CHAIN_TABLE_BYTES = 32u;
constexpr u32 EVCB_SIZE = 28u, TCB_SIZE = 192u;
constexpr u32 TCB_FREE = 0x1000u, TCB_IN_USE = 0x4000u;
constexpr u32 MSG_EVENTS = 0xBFC09810u, MSG_THREADS = 0xBFC09A78u;
}  // namespace

// 16-byte copy (a0 = source, a1 = destination), four words; v0 = 16.
void VidaVIVO_func_1FC05AFC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05AFC);
    BOOT_BLOCK(cpu, 0xBFC05AFC, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05B04);

    BOOT_BLOCK(cpu, 0xBFC05B04, 6);
    R(T1) = R(A0) + R(V0);
    R(T2) = R(A1) + R(V0);
    if ((R(T1) | R(T2)) & 3u) {
        psx_unaligned_access(cpu, (R(T1) & 3u) ? R(T1) : R(T2), 0xBFC05B08);
        PSX_FN_EXIT();
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC05B04u, R(T1), T0, T1);
    R(V0) = R(V0) + 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05B18, R(T2), T0, T2);
    if (R(V0) != 16u) PSX_GOTO(cpu, 0xBFC05B04);
    PSX_GOTO(cpu, 0xBFC05B1C);

    BOOT_BLOCK(cpu, 0xBFC05B1C, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Call-vector installer: the stubs of 0xA0, 0xB0 and 0xC0 from the ROM.
void VidaVIVO_func_1FC05B24(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B24);
    BOOT_BLOCK(cpu, 0xBFC05B24, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05B28, R(SP) + 20u, RA, SP);
    R(A0) = ROM_STUB_A0;
    R(A1) = KCALL_A0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_COPY16, 0xBFC05B3C);

    BOOT_BLOCK(cpu, 0xBFC05B3C, 4);
    R(A0) = ROM_STUB_B0;
    R(A1) = KCALL_B0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_COPY16, 0xBFC05B4C);

    BOOT_BLOCK(cpu, 0xBFC05B4C, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05B4Cu, R(SP) + 20u, RA, SP);
    R(A0) = ROM_STUB_C0;
    R(A1) = KCALL_C0;
    R(SP) = R(SP) + 24u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, ROM_COPY16);  // a tail jump: the copy returns to the caller
    PSX_FN_END();
}

// Exception-vector installer: the stub of 0x80 (a tail jump to the copy).
void VidaVIVO_func_1FC05B64(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B64);
    BOOT_BLOCK(cpu, 0xBFC05B64, 4);
    R(A0) = ROM_STUB_EXC;
    R(A1) = 0x80u;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, ROM_COPY16);
    PSX_FN_END();
}

// RAM-kernel re-install: byte copy of the ROM image to 0x500, byte fill of
// the kernel data from 0x4BA0, both counts ROM words.
void VidaVIVO_func_1FC05E10(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05E10);
    BOOT_BLOCK(cpu, 0xBFC05E10, 9);
    R(V0) = 0xBFC10000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC05E10u, ROM_KERNEL_BYTES, A2, V0);
    R(A1) = 0xBFC20000u;
    R(A0) = 0;
    R(SP) = R(SP) - 24u;
    R(A1) = KERNEL_ROM_SRC;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05E28, R(SP) + 20u, RA, SP);
    R(A0) = 0x500u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC05E34);

    BOOT_BLOCK(cpu, 0xBFC05E34, 8);
    R(V0) = 0xBFC10000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC05E34u, R(SP) + 20u, RA, SP);
    R(A0) = 0;
    PSX_BH_LW_CHECKED(cpu, 0xBFC05E34u, ROM_KERNEL_BSS_BYTES, A2, V0);
    R(A1) = 0;
    R(A0) = 0x4BA0u;
    PSX_CYC_ESTIMATE(6);
    R(SP) = R(SP) + 24u;
    PSX_LEAVE(cpu, ROM_MEMSET);
    PSX_FN_END();
}

// A0 table fill: the kernel's default list at 0x464C to 0x200 (tail jump to the copy).
void VidaVIVO_func_1FC05E54(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05E54);
    BOOT_BLOCK(cpu, 0xBFC05E54, 6);
    R(A1) = 0;
    R(A0) = 0;
    R(A2) = A0_TABLE_BYTES;
    R(A1) = A0_DEFAULTS;
    R(A0) = A0_TABLE;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, ROM_MEMCPY);
    PSX_FN_END();
}

// Return zero.
void VidaVIVO_func_1FC05E6C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05E6C);
    BOOT_BLOCK(cpu, 0xBFC05E6C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Clear wrapper (a0 = block, a1 = count): zero-fills unless the block is 0
// or the count is 0 or negative; v0 = the block, or 0 when nothing is written.
void VidaVIVO_func_1FC06084(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06084);
    BOOT_BLOCK(cpu, 0xBFC06084, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06088, R(SP) + 16u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0608C, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(S0) = R(A0);
    PSX_BRANCH_END(cpu, 0xBFC060AC, 0xBFC0609C)

    BOOT_BLOCK(cpu, 0xBFC0609C, 4);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(A1)) <= 0) {
        R(A2) = R(A1);
        R(S0) = 0;
        PSX_GOTO(cpu, 0xBFC060AC);
    }
    R(A2) = R(A1);
    R(A1) = 0;
    PSX_CALL(cpu, ROM_MEMSET, 0xBFC060AC);

    BOOT_BLOCK(cpu, 0xBFC060AC, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC060ACu, R(SP) + 20u, RA, SP);
    R(V0) = R(S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC060ACu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Interrupt-chain head table: 32 zeroed heap bytes, entered at 0x100/0x104.
void VidaVIVO_func_1FC06A38(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06A38);
    BOOT_BLOCK(cpu, 0xBFC06A38, 5);
    R(SP) = R(SP) - 32u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06A3C, R(SP) + 28u, RA, SP);
    R(A0) = CHAIN_TABLE_BYTES;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x00u, 0xBFC06A4C);

    BOOT_BLOCK(cpu, 0xBFC06A4C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC06A80, 0xBFC06A58)

    BOOT_BLOCK(cpu, 0xBFC06A58, 5);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06A58, R(SP) + 16u, V0, SP);
    R(A0) = R(V0);
    R(A1) = CHAIN_TABLE_BYTES;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_CLEAR, 0xBFC06A6C);

    BOOT_BLOCK(cpu, 0xBFC06A6C, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06A6Cu, R(SP) + 16u, V0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06A70, TT_CHAINS, V0, ZERO);
    R(T0) = CHAIN_TABLE_BYTES;
    PSX_CYC_ESTIMATE(1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06A78, TT_CHAINS_SIZE, T0, ZERO);
    PSX_GOTO(cpu, 0xBFC06A80);

    BOOT_BLOCK(cpu, 0xBFC06A80, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06A80u, R(SP) + 28u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event table set-up (a0 = count): 28 bytes per block from the kernel heap,
// every status word 0; v0 = the size, or 0 when the allocation failed.
void VidaVIVO_func_1FC05578(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05578);
    BOOT_BLOCK(cpu, 0xBFC05578, 7);
    R(SP) = R(SP) - 32u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0557C, R(SP) + 32u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05580, R(SP) + 28u, RA, SP);
    R(A1) = R(A0);
    R(A0) = MSG_EVENTS;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC05594);

    BOOT_BLOCK(cpu, 0xBFC05594, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05594u, R(SP) + 32u, A0, SP);
    R(A0) = ((R(A0) << 3) - R(A0)) << 2;
    PSX_BH_SW_CHECKED(cpu, 0xBFC055A4, R(SP) + 16u, A0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x00u, 0xBFC055B4);

    BOOT_BLOCK(cpu, 0xBFC055B4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC055F0, 0xBFC055BC)

    BOOT_BLOCK(cpu, 0xBFC055BC, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC055BCu, R(SP) + 16u, T0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC055C0, TT_EVENTS_SIZE, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC055C4, TT_EVENTS, V0, ZERO);
    R(T1) = R(V0) + R(T0);
    R(T2) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC055D0);

    BOOT_BLOCK(cpu, 0xBFC055D0, 4);  // every status word to 0
    PSX_CYC_ESTIMATE(2);
    if (R(T2) >= R(T1)) PSX_GOTO(cpu, 0xBFC055E0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC055D4, R(T2) + 4u, ZERO, T2);
    R(T2) = R(T2) + EVCB_SIZE;
    PSX_GOTO(cpu, 0xBFC055D0);

    BOOT_BLOCK(cpu, 0xBFC055E0, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC055E0u, R(SP) + 16u, V0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC055E0u, R(SP) + 28u, RA, SP);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC055F0, 4);  // allocation failed
    PSX_BH_LW_CHECKED(cpu, 0xBFC055F0u, R(SP) + 28u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Thread table set-up (a0 = process count, a1 = thread count).
void VidaVIVO_func_1FC06728(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06728);
    BOOT_BLOCK(cpu, 0xBFC06728, 14);
    R(SP) = R(SP) - 56u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0672C, R(SP) + 28u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06730, R(SP) + 32u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06734, R(SP) + 36u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06738, R(SP) + 40u, S3, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0673C, R(SP) + 44u, S4, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06740, R(SP) + 48u, S5, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06744, R(SP) + 52u, RA, SP);
    R(S3) = R(A0);
    R(S2) = R(A1);
    R(S0) = R(A0) << 2;
    R(A0) = MSG_THREADS;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06760);

    BOOT_BLOCK(cpu, 0xBFC06760, 5);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06760, TT_PROCESS_SIZE, S0, ZERO);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x00u, 0xBFC06774);

    BOOT_BLOCK(cpu, 0xBFC06774, 9);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC06824);
    R(S4) = R(V0);
    R(S1) = R(S2) * TCB_SIZE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06784, R(SP) + 16u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06788, TT_THREADS_SIZE, S1, ZERO);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x00u, 0xBFC06798);

    BOOT_BLOCK(cpu, 0xBFC06798, 4);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC06824);
    R(S5) = R(V0);
    R(T0) = 0;
    PSX_GOTO(cpu, 0xBFC067A8);

    BOOT_BLOCK(cpu, 0xBFC067A8, 6);  // process words to 0
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(T0)) >= static_cast<i32>(R(S3))) {
        R(T0) = 0;
        PSX_GOTO(cpu, 0xBFC067C0);
    }
    R(T1) = R(S4) + (R(T0) << 2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC067B8, R(T1), ZERO, T1);
    R(T0) = R(T0) + 1u;
    PSX_GOTO(cpu, 0xBFC067A8);

    BOOT_BLOCK(cpu, 0xBFC067C0, 7);  // every thread free
    PSX_CYC_ESTIMATE(4);
    if (static_cast<i32>(R(T0)) >= static_cast<i32>(R(S2))) PSX_GOTO(cpu, 0xBFC067DC);
    R(T1) = R(S5) + R(T0) * TCB_SIZE;
    R(T2) = TCB_FREE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC067D4, R(T1), T2, T1);
    R(T0) = R(T0) + 1u;
    PSX_GOTO(cpu, 0xBFC067C0);

    BOOT_BLOCK(cpu, 0xBFC067DC, 7);  // thread 0 runs
    R(T2) = TCB_IN_USE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC067E0, R(S5), T2, S5);
    PSX_BH_SW_CHECKED(cpu, 0xBFC067E4, R(S4), S5, S4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC067E8, TT_THREADS, S5, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC067EC, TT_PROCESS, S4, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067DCu, R(SP) + 16u, T0, SP);
    R(V0) = R(S0) + R(T0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC067F8);

    BOOT_BLOCK(cpu, 0xBFC067F8, 11);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 52u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 48u, S5, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 44u, S4, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 40u, S3, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 36u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 32u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC067F8u, R(SP) + 28u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 56u;
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC06824, 2);  // an allocation failed
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC067F8);
    PSX_FN_END();
}
