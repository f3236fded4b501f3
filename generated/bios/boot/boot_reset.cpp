// Reset: the reset vector and reset code (memory control, register and
// cache clearing, RAM-kernel copy, kernel data clear, boot stack), the
// instruction-cache flush, the C-level boot entry, the error-word routine,
// the empty hook and the C-library exit.
#include "generated/bios/boot/boot_common.h"
#include "boot_reset_rows.h"

using namespace boot;

namespace {
constexpr u32 MEMCTRL_BASE = 0x1F800000u;
constexpr u32 KERNEL_ROM_SRC = 0xBFC1E4D4u;
constexpr u32 KERNEL_RAM_LO = 0x500u, KERNEL_RAM_HI = 0x4BA0u, KERNEL_BSS_HI = 0xB15Cu;
constexpr u32 BOOT_STACK = 0x801FFF00u;
constexpr u32 RAM_SIZE_WORD = 0x60u;
constexpr u32 CACHE_CONTROL = 0xFFFE0130u;
constexpr u32 CACHE_FLUSHING = 0x0001E90Cu, CACHE_RUNNING = 0x0001E988u;
// The C library's exit-handler registry and the error-word pointer.
constexpr u32 EXIT_COUNT = 0xB154u, EXIT_HANDLERS = 0xB0D4u, EXIT_ARGS = 0xB054u;
constexpr u32 ERRNO_PTR = 0x4B88u;

// One memory-control store: t0 = value, at = 0x1F800000, sw t0, off(at).
inline void memctrl(CPUState* cpu, u32 pc, u32 off, u32 value) {
    R(T0) = value;
    R(AT) = MEMCTRL_BASE;
    psx_bh_sw(cpu, pc, R(AT) + off, T0, AT);
}
}  // namespace

// Reset vector: ROM delay/size and RAM size, twenty idle instructions, jump
// to the reset code.
void VidaVIVO_func_1FC00000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00000);
    BOOT_BLOCK(cpu, 0xBFC00000, 30);
    memctrl(cpu, 0xBFC0000C, 0x1010u, 0x0013243Fu);
    PSX_CYC_ESTIMATE(4);  // lui, ori, lui, nop
    memctrl(cpu, 0xBFC0001C, 0x1060u, 0x00000B88u);
    PSX_CYC_ESTIMATE(2 + 20 + 2);  // li, lui, 20 nops, j, nop
    PSX_LEAVE(cpu, 0xBFC001AC);
    PSX_FN_END();
}

// Reset code.
void VidaVIVO_func_1FC001AC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC001AC);
    BOOT_BLOCK(cpu, 0xBFC001AC, 63);
    memctrl(cpu, 0xBFC001B8, 0x1020u, 0x00031125u);
    memctrl(cpu, 0xBFC001C4, 0x1000u, 0x1F000000u);
    memctrl(cpu, 0xBFC001D0, 0x1004u, 0x1F802000u);
    memctrl(cpu, 0xBFC001DC, 0x1008u, 0x0013243Fu);
    memctrl(cpu, 0xBFC001E8, 0x1014u, 0x200931E1u);
    memctrl(cpu, 0xBFC001F4, 0x1018u, 0x00020843u);
    memctrl(cpu, 0xBFC001FC, 0x100Cu, 0x00003022u);
    memctrl(cpu, 0xBFC00208, 0x101Cu, 0x00080777u);
    PSX_CYC_ESTIMATE(21);
    for (u32 r = 1; r < 32; ++r) R(r) = 0;  // 0xBFC00224-0xBFC0029C
    PSX_CYC_ESTIMATE(31 + 2);
    PSX_CALL(cpu, ROM_ICACHE_FLUSH, 0xBFC002A8);

    BOOT_BLOCK(cpu, 0xBFC002A8, 27);
    {
        static const u32 order[8] = {7, 3, 5, 6, 9, 11, 12, 13};
        for (u32 r : order) cpu->cop0[r] = 0;
    }
    R(T0) = 0x40000000u;
    cpu->cop0[COP0_SR] = R(T0);
    R(T0) = KERNEL_RAM_LO;
    R(T1) = KERNEL_RAM_HI;
    R(T2) = KERNEL_ROM_SRC;
    PSX_CYC_ESTIMATE(27);
    PSX_BRANCH_BEGIN(R(T0) == R(T1))
    PSX_BRANCH_END(cpu, 0xBFC00330, 0xBFC00314)

    BOOT_BLOCK(cpu, 0xBFC00314, 7);  // the RAM-kernel copy, a word per pass
    PSX_BH_LW_CHECKED(cpu, 0xBFC00314u, R(T2), T3, T2);
    PSX_CYC_ESTIMATE(1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0031C, R(T0), T3, T0);
    R(T0) = R(T0) + 4u;
    R(T2) = R(T2) + 4u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) != R(T1))
    PSX_BRANCH_END(cpu, 0xBFC00314, 0xBFC00330)

    BOOT_BLOCK(cpu, 0xBFC00330, 6);
    R(T0) = KERNEL_RAM_HI;
    R(T1) = KERNEL_BSS_HI;
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T0) == R(T1))
    PSX_BRANCH_END(cpu, 0xBFC00358, 0xBFC00348)

    BOOT_BLOCK(cpu, 0xBFC00348, 4);  // the kernel data clear, a word per pass
    PSX_BH_SW_CHECKED(cpu, 0xBFC00348, R(T0), ZERO, T0);
    R(T0) = R(T0) + 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) != R(T1))
    PSX_BRANCH_END(cpu, 0xBFC00348, 0xBFC00358)

    BOOT_BLOCK(cpu, 0xBFC00358, 10);
    R(SP) = BOOT_STACK;
    R(FP) = R(SP);
    R(T0) = 0xB88u;
    R(AT) = MEMCTRL_BASE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0036C, R(AT) + 0x1060u, T0, AT);
    R(T0) = 2u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC00374, RAM_SIZE_WORD, T0, ZERO);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, ROM_CSTART, 0xBFC00380);

    BOOT_BLOCK(cpu, 0xBFC00380, 5);  // a C start-up that returns
    R(T0) = 0x1F802080u;
    R(T1) = 0x0Au;
    PSX_CYC_ESTIMATE(3);
    psx_bh_sb(cpu, 0xBFC0038C, R(T0), T1, T0);
    psx_bh_sb(cpu, 0xBFC00390, R(T0) + 1u, T1, T0);
    PSX_GOTO(cpu, 0xBFC00394);

    BOOT_BLOCK(cpu, 0xBFC00394, 2);  // the guest's branch to itself: the run ends here
    PSX_CYC_ESTIMATE(2);
    psx_cyc_batch_flush();
    boot_halt("BIOS: the C start-up returned to the reset code; halted");
    PSX_FN_END();
}

// Instruction-cache flush: isolate the cache, store 0 to every line,
// restore the cache control and the status register.
void VidaVIVO_func_1FC057F0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC057F0);
    BOOT_BLOCK(cpu, 0xBFC057F0, 10);
    R(T0) = cpu->cop0[COP0_SR];
    cpu->cop0[COP0_SR] = 0;
    R(T5) = 0xFFFE0000u;
    R(T2) = CACHE_FLUSHING;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05804, R(T5) + 0x130u, T2, T5);
    R(T3) = 0x00010000u;
    cpu->cop0[COP0_SR] = R(T3);
    R(T1) = 0;
    R(T4) = 0xF80u;
    PSX_CYC_ESTIMATE(9);
    PSX_GOTO(cpu, 0xBFC05818);

    BOOT_BLOCK(cpu, 0xBFC05818, 10);  // eight lines per pass
    for (u32 i = 0; i < 8; ++i) PSX_BH_SW_CHECKED(cpu, 0xBFC05818 + 4u * i, R(T1) + 0x10u * i, ZERO, T1);
    {
        const int again = R(T1) != R(T4);
        R(T1) = R(T1) + 0x80u;
        PSX_CYC_ESTIMATE(2);
        if (again) PSX_GOTO(cpu, 0xBFC05818);
    }
    PSX_GOTO(cpu, 0xBFC05840);

    BOOT_BLOCK(cpu, 0xBFC05840, 6);
    cpu->cop0[COP0_SR] = 0;
    R(T2) = R(T2) + 0x7Cu;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05848, CACHE_CONTROL, T2, T5);
    cpu->cop0[COP0_SR] = R(T0);
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// C-level boot entry: kernel words, self-test codes, SPU mute, the
// pre-boot hook, the empty hook, then the boot-time main (no return).
void VidaVIVO_func_1FC00144(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00144);
    BOOT_BLOCK(cpu, 0xBFC00144, 12);
    R(V0) = 0x60u;
    R(SP) = R(SP) - 0x18u;
    R(V1) = 0xFFu;
    PSX_BH_SW_CHECKED(cpu, 0xBFC00150, R(SP) + 0x14u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC00154, R(SP) + 0x10u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC00158, R(V0) + 8u, V1, V0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0015C, R(V0) + 4u, ZERO, V0);
    R(S0) = POST_BASE;
    R(V0) = 0x0Fu;
    psx_bh_sb(cpu, 0xBFC00168, R(S0) + POST_OFFSET, V0, S0);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, ROM_SPU_MUTE, 0xBFC00174);

    BOOT_BLOCK(cpu, 0xBFC00174, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_PREBOOT_HOOK, 0xBFC0017C);

    BOOT_BLOCK(cpu, 0xBFC0017C, 4);
    R(V0) = 0x0Eu;
    psx_bh_sb(cpu, 0xBFC00180, R(S0) + POST_OFFSET, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EMPTY_HOOK, 0xBFC0018C);

    BOOT_BLOCK(cpu, 0xBFC0018C, 4);
    PSX_CYC_ESTIMATE(1);
    // jal boot-time main; sw zero, 0x4C68(zero) in the delay slot. The return
    // address is the next ROM routine, the error-word routine.
    PSX_BH_SW_CHECKED(cpu, 0xBFC00194, WORD_4C68, ZERO, ZERO);
    PSX_CALL(cpu, ROM_BOOT_MAIN, 0xBFC0019C);
    PSX_FN_END();
}

// Error-word routine: *(word 0x4B88) = 0.
void VidaVIVO_func_1FC0019C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0019C);
    BOOT_BLOCK(cpu, 0xBFC0019C, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0019Cu, ERRNO_PTR, V0, ZERO);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) & 3u) {
        psx_unaligned_access(cpu, R(V0), 0xBFC001A8);
        PSX_FN_EXIT();
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC001A8, R(V0), ZERO, V0);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}

// The empty hook.
void VidaVIVO_func_1FC07424(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07424);
    BOOT_BLOCK(cpu, 0xBFC07424, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// C-library exit (a0 = status): the registered exit handlers in order (the
// count re-read every round), the (empty) destructor list, the final halt.
void VidaVIVO_func_1FC00084(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC00084);
    BOOT_BLOCK(cpu, 0xBFC00084, 10);
    R(SP) = R(SP) - 0x28u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC00088, R(SP) + 0x28u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0008C, R(SP) + 0x24u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC00090, R(SP) + 0x20u, S3, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC00094, R(SP) + 0x1Cu, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC00098, R(SP) + 0x18u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0009C, R(SP) + 0x14u, S0, SP);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC000AC);

    BOOT_BLOCK(cpu, 0xBFC000AC, 4);  // loop head: i < count (byte re-read)
    psx_bh_lbu(cpu, EXIT_COUNT, V0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S0) < R(V0))
    PSX_BRANCH_END(cpu, 0xBFC000BC, 0xBFC000E0)

    BOOT_BLOCK(cpu, 0xBFC000BC, 7);
    R(S1) = R(S0) << 2;
    PSX_BH_LW_CHECKED(cpu, 0xBFC000BCu, EXIT_HANDLERS + R(S1), T9, S1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC000BCu, EXIT_ARGS + R(S1), A0, S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, T9, 0xBFC000D8);

    BOOT_BLOCK(cpu, 0xBFC000D8, 2);
    R(S0) = (R(S0) + 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC000AC);

    BOOT_BLOCK(cpu, 0xBFC000E0, 6);  // no destructors (start = end); the final halt
    PSX_BH_LW_CHECKED(cpu, 0xBFC000E0u, R(SP) + 0x28u, A0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FINAL_HALT, 0xBFC000F8);

    BOOT_BLOCK(cpu, 0xBFC000F8, 2);  // the final halt does not return; if it did, the run ends here
    PSX_CYC_ESTIMATE(2);
    psx_cyc_batch_flush();
    boot_halt("BIOS: the C library's final halt returned; halted");
    PSX_FN_END();
}
