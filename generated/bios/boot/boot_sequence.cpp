// The boot: boot-time main (the two paths), the boot sequence (kernel
// set-up, shell, CD-ROM start, configuration, tables again, user RAM clear,
// executable load and hand-over), the boot-setting routines, the SPU mute,
// the boot failure, the executable hand-over, the shell start and the
// expansion-port hooks.
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "boot_sequence_rows.h"

using namespace boot;

namespace {
constexpr u32 I_STAT = 0xBF801070u, I_MASK = 0xBF801074u;
constexpr u32 GP1 = 0x1F801814u;
constexpr u32 SPU_VOL = 0x1F801D80u;
// Printed messages (ROM texts).
constexpr u32 MSG_BANNER = 0xBFC09AA4u, MSG_KERNEL = 0xBFC09B00u, MSG_DRIVES = 0xBFC09B10u;
constexpr u32 MSG_CNF = 0xBFC09B24u, MSG_BOOT = 0xBFC09B54u, MSG_ARG = 0xBFC09B60u, MSG_LOAD = 0xBFC09B70u;
constexpr u32 MSG_EXE = 0xBFC09B84u, MSG_EXEC = 0xBFC09BB0u, MSG_STACK = 0xBFC09BD8u, MSG_RETURNED = 0xBFC09C04u;
// The expansion region 1 signature words of the two hooks and the ROM text they compare with.
constexpr u32 EXP_SIGNATURE = 0xBFC09C40u;
constexpr u32 SHELL_ROM_LO = 0xBFC0A500u, SHELL_ROM_HI = 0xBFC1E244u;
constexpr u32 SHELL_CHUNK = 0x8000u;

inline void post(CPUState* cpu, u32 pc, u32 code) {
    R(V0) = code;
    psx_bh_sb(cpu, pc, R(S0) + POST_OFFSET, V0, S0);
}
inline int is_line_end(u32 c) { return c == 0 || c == '\n' || c == '\r'; }
}  // namespace

// Boot-time main: "cdrom:" + the configuration name and + the default
// executable name, then the boot sequence (which does not return).
void VidaVIVO_func_1FC07390(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07390);
    BOOT_BLOCK(cpu, 0xBFC07390, 6);
    R(SP) = R(SP) - 0xB8u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC07394, R(SP) + 0xB4u, RA, SP);
    R(A0) = R(SP) + 0x10u;
    R(A1) = ROM_PATH_PREFIX;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRCPY, 0xBFC073A8);
    BOOT_BLOCK(cpu, 0xBFC073A8, 4);
    R(A0) = R(SP) + 0x10u;
    R(A1) = ROM_CNF_NAME;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRCAT, 0xBFC073B8);
    BOOT_BLOCK(cpu, 0xBFC073B8, 4);
    R(A0) = R(SP) + 0x60u;
    R(A1) = ROM_PATH_PREFIX;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRCPY, 0xBFC073C8);
    BOOT_BLOCK(cpu, 0xBFC073C8, 4);
    R(A0) = R(SP) + 0x60u;
    R(A1) = ROM_EXE_NAME;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRCAT, 0xBFC073D8);
    BOOT_BLOCK(cpu, 0xBFC073D8, 2);
    R(A0) = R(SP) + 0x10u;
    R(A1) = R(SP) + 0x60u;
    PSX_CYC_ESTIMATE(2);
    // The return address is the entry of the next routine: the sequence never returns.
    PSX_CALL(cpu, ROM_BOOT_SEQUENCE, 0xBFC073E0);
    PSX_FN_END();
}

// Boot settings: a1 -> thread count, a0 -> event count, a2 -> stack address.
void VidaVIVO_func_1FC073E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC073E0);
    BOOT_BLOCK(cpu, 0xBFC073E0, 6);
    PSX_BH_SW_CHECKED(cpu, 0xBFC073E0, CFG_THREADS, A1, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC073E4, CFG_EVENTS, A0, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC073F0, CFG_STACK, A2, ZERO);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Boot settings read: stack address -> *a2, event count -> *a0, thread count -> *a1.
void VidaVIVO_func_1FC073F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC073F8);
    BOOT_BLOCK(cpu, 0xBFC073F8, 11);
    if ((R(A0) | R(A1) | R(A2)) & 3u) {
        psx_unaligned_access(cpu, (R(A2) & 3u) ? R(A2) : (R(A0) & 3u) ? R(A0) : R(A1), 0xBFC07400);
        PSX_FN_EXIT();
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC073F8u, CFG_STACK, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07400, R(A2), V0, A2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC073F8u, CFG_EVENTS, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0740C, R(A0), V0, A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC073F8u, CFG_THREADS, V0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC07420, R(A1), V0, A1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// SPU mute: the reverb and main volumes to 0.
void VidaVIVO_func_1FC069F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC069F4);
    BOOT_BLOCK(cpu, 0xBFC069F4, 7);
    R(V0) = SPU_VOL;
    PSX_BH_SH_CHECKED(cpu, 0xBFC069F8, R(V0) + 6u, ZERO, V0);
    PSX_BH_SH_CHECKED(cpu, 0xBFC069FC, R(V0) + 4u, ZERO, V0);
    PSX_BH_SH_CHECKED(cpu, 0xBFC06A00, R(V0) + 2u, ZERO, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SH_CHECKED(cpu, 0xBFC06A08, R(V0), ZERO, V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Boot failure (a0 = code): self-test byte 0x0F, kernel call A0:A1h('B', code).
void VidaVIVO_func_1FC06A10(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06A10);
    BOOT_BLOCK(cpu, 0xBFC06A10, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06A14, R(SP) + 20u, RA, SP);
    R(A1) = R(A0);
    R(V0) = 0x0Fu;
    R(V1) = POST_BASE;
    psx_bh_sb(cpu, 0xBFC06A24, R(V1) + POST_OFFSET, V0, V1);
    R(A0) = 0x42u;
    PSX_CYC_ESTIMATE(5);
    // Nothing of the boot follows the call: a return from the kernel call
    // (an A0 table whose A1h entry was replaced) stops the run here instead
    // of running the next ROM routine.
    PSX_KCALL(cpu, T2, KCALL_A0, 0xA1u, 0xBFC06A30);
    BOOT_BLOCK(cpu, 0xBFC06A30, 2);
    PSX_CYC_ESTIMATE(2);
    psx_cyc_batch_flush();
    {
        char reason[96];
        std::snprintf(reason, sizeof reason, "BIOS: boot failed with code 0x%X; the system-error call returned", R(A1));
        boot_halt(reason);
    }
    PSX_FN_END();
}

// Executable hand-over (info, argc, argv): leave and re-enter the critical
// section, display on, jump to exec.
void VidaVIVO_func_1FC06C54(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06C54);
    BOOT_BLOCK(cpu, 0xBFC06C54, 10);
    R(V1) = R(A0);
    R(A0) = 2u;
    psx_cu_insn(cpu, 0xBFC06C5C, 0);
    cpu->pc = 0xBFC06C5C;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(A0) = 1u;
    psx_cu_insn(cpu, 0xBFC06C64, 0);
    cpu->pc = 0xBFC06C64;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(T0) = 0x03000000u;
    R(T1) = GP1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C70, R(T1), T0, T1);
    R(A0) = R(V1);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, ROM_EXEC);
    PSX_FN_END();
}

// Expansion pre-boot hook: runs a cartridge routine only when the ROM's first
// word is the address 0xBFC00000 (never with this image) and the signature matches.
void VidaVIVO_func_1FC0742C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0742C);
    BOOT_BLOCK(cpu, 0xBFC0742C, 5);
    R(V0) = 0xBFC00000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0742Cu, R(V0), V1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0xBFC0747C, 0xBFC07440)
    BOOT_BLOCK(cpu, 0xBFC07440, 3);
    R(A0) = 0x1F000084u;
    R(A1) = EXP_SIGNATURE;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0744C);
    BOOT_BLOCK(cpu, 0xBFC0744C, 8);  // compare up to and including the expansion text's 0
    {
        const u32 a = psx_sext8(psx_bh_lb(cpu, R(A0), T0, A0));
        const u32 b = psx_sext8(psx_bh_lb(cpu, R(A1), T1, A1));
        R(A0) = R(A0) + 1u;
        R(A1) = R(A1) + 1u;
        PSX_CYC_ESTIMATE(4);
        if (a != b) PSX_GOTO(cpu, 0xBFC0747C);
        if (a != 0) PSX_GOTO(cpu, 0xBFC0744C);
    }
    PSX_GOTO(cpu, 0xBFC0746C);
    BOOT_BLOCK(cpu, 0xBFC0746C, 4);
    R(V0) = 0x1F000080u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0746Cu, R(V0), T9, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(T9));
    BOOT_BLOCK(cpu, 0xBFC0747C, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Expansion post-boot hook: as the pre-boot hook, with the words at 0x1F000000/4.
void VidaVIVO_func_1FC07484(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07484);
    BOOT_BLOCK(cpu, 0xBFC07484, 5);
    R(V0) = 0xBFC00000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC07484u, R(V0), V1, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0xBFC074D4, 0xBFC07498)
    BOOT_BLOCK(cpu, 0xBFC07498, 3);
    R(A0) = 0x1F000004u;
    R(A1) = EXP_SIGNATURE;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC074A4);
    BOOT_BLOCK(cpu, 0xBFC074A4, 8);
    {
        const u32 a = psx_sext8(psx_bh_lb(cpu, R(A0), T0, A0));
        const u32 b = psx_sext8(psx_bh_lb(cpu, R(A1), T1, A1));
        R(A0) = R(A0) + 1u;
        R(A1) = R(A1) + 1u;
        PSX_CYC_ESTIMATE(4);
        if (a != b) PSX_GOTO(cpu, 0xBFC074D4);
        if (a != 0) PSX_GOTO(cpu, 0xBFC074A4);
    }
    PSX_GOTO(cpu, 0xBFC074C4);
    BOOT_BLOCK(cpu, 0xBFC074C4, 4);
    R(V0) = 0x1F000000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC074C4u, R(V0), T9, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(T9));
    BOOT_BLOCK(cpu, 0xBFC074D4, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Shell start (a0 = value for the shell): copy the shell image from ROM to
// 0x80030000 in chunks of 0x8000 bytes, flush the cache, jump to the shell
// with the caller's ra.
void VidaVIVO_func_1FC074DC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC074DC);
    BOOT_BLOCK(cpu, 0xBFC074DC, 12);
    R(SP) = R(SP) - 0x30u;
    R(A1) = SHELL_ROM_LO;
    PSX_BH_SW_CHECKED(cpu, 0xBFC074E4, R(SP) + 0x20u, S0, SP);
    R(S0) = SHELL_ROM_HI;
    PSX_BH_SW_CHECKED(cpu, 0xBFC074EC, R(SP) + 0x28u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC074F0, R(SP) + 0x24u, S1, SP);
    R(S2) = R(A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC074F8, R(SP) + 0x2Cu, RA, SP);
    R(S0) = R(S0) - R(A1);
    R(A0) = SHELL_ENTRY;
    R(S1) = 0x8001u;
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC0750C);
    BOOT_BLOCK(cpu, 0xBFC0750C, 2);  // while bytes are left
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC0755C, 0xBFC07514)
    BOOT_BLOCK(cpu, 0xBFC07514, 9);
    R(A2) = R(S0) < R(S1) ? R(S0) : SHELL_CHUNK;
    PSX_BH_SW_CHECKED(cpu, 0xBFC07520, R(SP) + 0x18u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07524, R(SP) + 0x14u, A1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07528, R(SP) + 0x10u, A0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC07538);
    BOOT_BLOCK(cpu, 0xBFC07538, 9);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07538u, R(SP) + 0x18u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07538u, R(SP) + 0x14u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07538u, R(SP) + 0x10u, A0, SP);
    R(A0) = R(A0) + R(A2);
    R(A1) = R(A1) + R(A2);
    R(S0) = R(S0) - R(A2);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC0750C);
    BOOT_BLOCK(cpu, 0xBFC0755C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_ICACHE_FLUSH, 0xBFC07564);
    BOOT_BLOCK(cpu, 0xBFC07564, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07564u, R(SP) + 0x2Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07564u, R(SP) + 0x24u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07564u, R(SP) + 0x20u, S0, SP);
    R(A0) = R(S2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07564u, R(SP) + 0x28u, S2, SP);
    R(T9) = SHELL_ENTRY;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(T9))
        R(SP) = R(SP) + 0x30u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The boot sequence (a0 = configuration path, a1 = default executable path).
void VidaVIVO_func_1FC06C7C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06C7C);
    // Stage 1: kernel set-up.
    BOOT_BLOCK(cpu, 0xBFC06C7C, 16);
    R(SP) = R(SP) - 0x70u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C80, R(SP) + 0x60u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C84, R(SP) + 0x6Cu, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C88, R(SP) + 0x68u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C8C, R(SP) + 0x64u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C90, R(SP) + 0x70u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06C94, R(SP) + 0x74u, A1, SP);
    R(S0) = POST_BASE;
    post(cpu, 0xBFC06CA0, 1);
    R(V0) = cpu->cop0[COP0_SR];
    R(V1) = 0xFFFFFBFEu;
    R(V0) = R(V0) & R(V1);
    cpu->cop0[COP0_SR] = R(V0);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, ROM_SPU_MUTE, 0xBFC06CBC);
    BOOT_BLOCK(cpu, 0xBFC06CBC, 3);
    PSX_CYC_ESTIMATE(2);
    post(cpu, 0xBFC06CC4, 2);
    PSX_CALL(cpu, ROM_KERNEL_REINSTALL, 0xBFC06CC8);
    BOOT_BLOCK(cpu, 0xBFC06CC8, 3);
    PSX_CYC_ESTIMATE(2);
    post(cpu, 0xBFC06CD0, 3);
    PSX_CALL(cpu, ROM_A0_FILL, 0xBFC06CD4);
    BOOT_BLOCK(cpu, 0xBFC06CD4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_VECTOR_INSTALL, 0xBFC06CDC);
    BOOT_BLOCK(cpu, 0xBFC06CDC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x1Cu, 0xBFC06CE8);
    BOOT_BLOCK(cpu, 0xBFC06CE8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x07u, 0xBFC06CF4);
    BOOT_BLOCK(cpu, 0xBFC06CF4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x18u, 0xBFC06D00);
    BOOT_BLOCK(cpu, 0xBFC06D00, 3);
    PSX_CYC_ESTIMATE(2);
    post(cpu, 0xBFC06D00, 4);
    PSX_CALL(cpu, ROM_SPU_MUTE, 0xBFC06D0C);
    BOOT_BLOCK(cpu, 0xBFC06D0C, 7);
    R(V0) = I_MASK;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06D10, R(V0), ZERO, V0);
    R(V0) = I_STAT;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06D18, R(V0), ZERO, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06D0Cu, WORD_4C68, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x12u, 0xBFC06D28);
    // The banner: 8 ROM bytes and zeros in a 65-byte buffer, printed.
    BOOT_BLOCK(cpu, 0xBFC06D28, 6);
    post(cpu, 0xBFC06D28, 5);
    R(A0) = R(SP) + 0x10u;
    R(A1) = ROM_BANNER;
    R(A2) = 8u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC06D40);
    BOOT_BLOCK(cpu, 0xBFC06D40, 5);
    R(A0) = R(SP) + 0x18u;
    R(A1) = 0;
    R(A2) = 0x39u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_MEMSET, 0xBFC06D54);
    BOOT_BLOCK(cpu, 0xBFC06D54, 4);
    R(A0) = MSG_BANNER;
    R(A1) = R(SP) + 0x10u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06D64);
    BOOT_BLOCK(cpu, 0xBFC06D64, 3);
    PSX_CYC_ESTIMATE(2);
    post(cpu, 0xBFC06D64, 6);
    PSX_CALL(cpu, ROM_SPU_MUTE, 0xBFC06D70);
    // The boot settings to their ROM defaults.
    BOOT_BLOCK(cpu, 0xBFC06D70, 10);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06D70u, ROM_DEF_THREADS, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06D78, CFG_THREADS, V0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06D70u, ROM_DEF_EVENTS, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06D80, CFG_EVENTS, V0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06D70u, ROM_DEF_STACK, V0, ZERO);
    R(A0) = MSG_KERNEL;
    PSX_CYC_ESTIMATE(3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06D94, CFG_STACK, V0, ZERO);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06D98);
    // The kernel's tables: heap, interrupt chains, events, threads.
    BOOT_BLOCK(cpu, 0xBFC06D98, 5);
    R(A0) = KERNEL_WORK;
    R(A1) = KERNEL_WORK_SIZE;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x08u, 0xBFC06DAC);
    BOOT_BLOCK(cpu, 0xBFC06DAC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAIN_TABLE, 0xBFC06DB4);
    BOOT_BLOCK(cpu, 0xBFC06DB4, 4);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x01u, 0xBFC06DC4);
    BOOT_BLOCK(cpu, 0xBFC06DC4, 4);
    R(A0) = 3u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x0Cu, 0xBFC06DD4);
    BOOT_BLOCK(cpu, 0xBFC06DD4, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06DD4u, CFG_EVENTS, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EVENT_TABLE, 0xBFC06DE4);
    BOOT_BLOCK(cpu, 0xBFC06DE4, 5);
    R(A0) = 1u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC06DE4u, CFG_THREADS, A1, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_THREAD_TABLE, 0xBFC06DF8);
    BOOT_BLOCK(cpu, 0xBFC06DF8, 4);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x00u, 0xBFC06E08);
    BOOT_BLOCK(cpu, 0xBFC06E08, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_SPU_MUTE, 0xBFC06E10);
    BOOT_BLOCK(cpu, 0xBFC06E10, 3);  // checkpoint 0x385
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06E1C);
    BOOT_BLOCK(cpu, 0xBFC06E1C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_KERNEL_SETUP;
    PSX_BRANCH_END(cpu, 0xBFC06E2C, 0xBFC06E24)
    BOOT_BLOCK(cpu, 0xBFC06E24, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06E2C);
    // Stage 2: shell and drives.
    BOOT_BLOCK(cpu, 0xBFC06E2C, 4);
    post(cpu, 0xBFC06E2C, 7);
    R(A0) = 7u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_SHELL_START, 0xBFC06E3C);
    BOOT_BLOCK(cpu, 0xBFC06E3C, 8);
    post(cpu, 0xBFC06E3C, 8);
    R(V0) = I_MASK;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06E48, R(V0), ZERO, V0);
    R(V1) = I_STAT;
    PSX_CYC_ESTIMATE(3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06E58, R(V1), ZERO, V1);
    PSX_CALL(cpu, ROM_CD_STARTUP, 0xBFC06E5C);
    BOOT_BLOCK(cpu, 0xBFC06E5C, 3);  // checkpoint 0x399
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06E68);
    BOOT_BLOCK(cpu, 0xBFC06E68, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_CD_STARTUP;
    PSX_BRANCH_END(cpu, 0xBFC06E78, 0xBFC06E70)
    BOOT_BLOCK(cpu, 0xBFC06E70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06E78);
    BOOT_BLOCK(cpu, 0xBFC06E78, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_POSTBOOT_HOOK, 0xBFC06E80);
    BOOT_BLOCK(cpu, 0xBFC06E80, 3);
    R(A0) = MSG_DRIVES;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06E8C);
    BOOT_BLOCK(cpu, 0xBFC06E8C, 3);  // checkpoint 0x386
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06E98);
    BOOT_BLOCK(cpu, 0xBFC06E98, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_POSTBOOT_HOOK;
    PSX_BRANCH_END(cpu, 0xBFC06EA8, 0xBFC06EA0)
    BOOT_BLOCK(cpu, 0xBFC06EA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06EA8);
    BOOT_BLOCK(cpu, 0xBFC06EA8, 2);
    PSX_CYC_ESTIMATE(1);
    post(cpu, 0xBFC06EAC, 9);
    PSX_GOTO(cpu, 0xBFC06EB0);
    BOOT_BLOCK(cpu, 0xBFC06EB0, 3);  // checkpoint 0x387
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06EBC);
    BOOT_BLOCK(cpu, 0xBFC06EBC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_SELF_TEST_9;
    PSX_BRANCH_END(cpu, 0xBFC06ECC, 0xBFC06EC4)
    BOOT_BLOCK(cpu, 0xBFC06EC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06ECC);
    // Stage 3: the configuration file.
    BOOT_BLOCK(cpu, 0xBFC06ECC, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06ECCu, R(SP) + 0x70u, A0, SP);
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x32u, 0xBFC06EE0);
    BOOT_BLOCK(cpu, 0xBFC06EE0, 3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06EE0, R(SP) + 0x58u, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0xBFC06F14, 0xBFC06EEC)
    BOOT_BLOCK(cpu, 0xBFC06EEC, 3);  // checkpoint 0x391
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06EF8);
    BOOT_BLOCK(cpu, 0xBFC06EF8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_NO_CONFIG;
    PSX_BRANCH_END(cpu, 0xBFC06F08, 0xBFC06F00)
    BOOT_BLOCK(cpu, 0xBFC06F00, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06F08);
    BOOT_BLOCK(cpu, 0xBFC06F08, 3);  // no configuration file: empty argument, defaults
    PSX_BH_SW_CHECKED(cpu, 0xBFC06F08, BOOT_ARG, ZERO, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07138);
    BOOT_BLOCK(cpu, 0xBFC06F14, 4);
    R(A0) = MSG_CNF;
    PSX_BH_LW_CHECKED(cpu, 0xBFC06F14u, R(SP) + 0x70u, A1, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06F24);
    BOOT_BLOCK(cpu, 0xBFC06F24, 3);  // checkpoint 0x38F
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06F30);
    BOOT_BLOCK(cpu, 0xBFC06F30, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_CONFIG_READ;
    PSX_BRANCH_END(cpu, 0xBFC06F40, 0xBFC06F38)
    BOOT_BLOCK(cpu, 0xBFC06F38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06F40);
    BOOT_BLOCK(cpu, 0xBFC06F40, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06F40u, R(SP) + 0x58u, A0, SP);
    R(A1) = CNF_TEXT;
    R(A2) = CNF_TEXT_SIZE;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x34u, 0xBFC06F58);
    // Nothing read (or a failed read): the defaults; the file stays open.
    BOOT_BLOCK(cpu, 0xBFC06F58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0xBFC07138, 0xBFC06F60)
    BOOT_BLOCK(cpu, 0xBFC06F60, 7);
    // A read can give no more than the 2,048 bytes asked for.
    if (R(V0) > CNF_TEXT_SIZE) R(V0) = CNF_TEXT_SIZE;
    R(V0) = R(V0) + CNF_TEXT;
    psx_bh_sb(cpu, 0xBFC06F68, R(V0), ZERO, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06F60u, R(SP) + 0x58u, A0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x36u, 0xBFC06F7C);
    BOOT_BLOCK(cpu, 0xBFC06F7C, 3);  // checkpoint 0x390
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC06F88);
    BOOT_BLOCK(cpu, 0xBFC06F88, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_CONFIG_PARSE;
    PSX_BRANCH_END(cpu, 0xBFC06F98, 0xBFC06F90)
    BOOT_BLOCK(cpu, 0xBFC06F90, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC06F98);
    // The configuration text: settings cleared, then read by key.
    BOOT_BLOCK(cpu, 0xBFC06F98, 5);
    R(A0) = CFG_THREADS;
    R(A1) = 0;
    R(A2) = 12u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_MEMSET, 0xBFC06FAC);
    BOOT_BLOCK(cpu, 0xBFC06FAC, 6);
    psx_bh_sb(cpu, 0xBFC06FAC, EXE_PATH, ZERO, ZERO);
    psx_bh_sb(cpu, 0xBFC06FB0, BOOT_ARG, ZERO, ZERO);
    R(A0) = CFG_THREADS;
    R(A1) = ROM_KEY_TCB;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_VALUE_READER, 0xBFC06FC4);
    BOOT_BLOCK(cpu, 0xBFC06FC4, 4);
    R(A0) = CFG_EVENTS;
    R(A1) = ROM_KEY_EVENT;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_VALUE_READER, 0xBFC06FD4);
    BOOT_BLOCK(cpu, 0xBFC06FD4, 4);
    R(A0) = CFG_STACK;
    R(A1) = ROM_KEY_STACK;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_VALUE_READER, 0xBFC06FE4);
    BOOT_BLOCK(cpu, 0xBFC06FE4, 2);
    R(S1) = CNF_TEXT;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC06FEC);
    // The boot line: a line starting with the prefix.
    BOOT_BLOCK(cpu, 0xBFC06FEC, 5);
    R(A0) = R(S1);
    R(A1) = ROM_KEY_BOOT;
    R(A2) = 4u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_STRNCMP, 0xBFC07000);
    BOOT_BLOCK(cpu, 0xBFC07000, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC07030, 0xBFC07008)
    BOOT_BLOCK(cpu, 0xBFC07008, 10);  // scan to the next line start
    psx_bh_lb(cpu, R(S1), T0, S1);
    R(T0) = psx_sext8(R(T0));
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(7);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC07160);
    if (R(T0) == '\n' || R(T0) == '\r') PSX_GOTO(cpu, 0xBFC06FEC);
    PSX_GOTO(cpu, 0xBFC07008);
    // After the prefix: white space up to '=' (a 0 counts as '=').
    BOOT_BLOCK(cpu, 0xBFC07030, 2);
    R(S1) = R(S1) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07038);
    BOOT_BLOCK(cpu, 0xBFC07038, 8);
    psx_bh_lb(cpu, R(S1), A0, S1);
    R(A0) = psx_sext8(R(A0));
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(6);
    if (R(A0) == '=' || R(A0) == 0) PSX_GOTO(cpu, 0xBFC07060);
    PSX_CALL(cpu, ROM_ISSPACE, 0xBFC07058);
    BOOT_BLOCK(cpu, 0xBFC07058, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0xBFC07038, 0xBFC07160)
    // After '=': white space (line ends included) before the value.
    BOOT_BLOCK(cpu, 0xBFC07060, 4);
    psx_bh_lb(cpu, R(S1), A0, S1);
    R(A0) = psx_sext8(R(A0));
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_ISSPACE, 0xBFC07070);
    BOOT_BLOCK(cpu, 0xBFC07070, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(S2) = 0;
    PSX_BRANCH_END(cpu, 0xBFC07084, 0xBFC0707C)
    BOOT_BLOCK(cpu, 0xBFC0707C, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07060);
    // The path, to a line end (argument empty) or a space or tab (argument
    // follows). The path is cut to its 128-byte buffer: characters past the
    // 127th are read but not stored, so the jump buffer after it is safe.
    BOOT_BLOCK(cpu, 0xBFC07084, 14);
    psx_bh_lb(cpu, R(S1), T0, S1);
    R(T0) = psx_sext8(R(T0));
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(9);
    if (is_line_end(R(T0))) PSX_GOTO(cpu, 0xBFC070BC);
    if (R(T0) == ' ' || R(T0) == '\t') PSX_GOTO(cpu, 0xBFC070CC);
    if (R(S2) < EXE_PATH_MAX) {
        R(T1) = EXE_PATH + R(S2);
        psx_bh_sb(cpu, 0xBFC070B0, R(T1), T0, T1);
        R(S2) = R(S2) + 1u;
    }
    PSX_GOTO(cpu, 0xBFC07084);
    BOOT_BLOCK(cpu, 0xBFC070BC, 4);  // no argument
    R(T1) = EXE_PATH + R(S2);
    psx_bh_sb(cpu, 0xBFC070C0, R(T1), ZERO, T1);
    psx_bh_sb(cpu, 0xBFC070C4, BOOT_ARG, ZERO, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07118);
    BOOT_BLOCK(cpu, 0xBFC070CC, 4);  // the argument: at most 127 characters to 0x180
    R(T1) = EXE_PATH + R(S2);
    psx_bh_sb(cpu, 0xBFC070D0, R(T1), ZERO, T1);
    R(S2) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC070DC);
    BOOT_BLOCK(cpu, 0xBFC070DC, 12);
    psx_bh_lb(cpu, R(S1), T0, S1);
    R(T0) = psx_sext8(R(T0));
    PSX_CYC_ESTIMATE(8);
    if (is_line_end(R(T0)) || R(S2) >= BOOT_ARG_MAX) PSX_GOTO(cpu, 0xBFC0710C);
    R(T1) = BOOT_ARG + R(S2);
    psx_bh_sb(cpu, 0xBFC07100, R(T1), T0, T1);
    R(S1) = R(S1) + 1u;
    R(S2) = R(S2) + 1u;
    PSX_GOTO(cpu, 0xBFC070DC);
    BOOT_BLOCK(cpu, 0xBFC0710C, 3);
    R(T1) = BOOT_ARG + R(S2);
    psx_bh_sb(cpu, 0xBFC07110, R(T1), ZERO, T1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07118);
    BOOT_BLOCK(cpu, 0xBFC07118, 4);
    R(A0) = MSG_BOOT;
    R(A1) = EXE_PATH;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07128);
    BOOT_BLOCK(cpu, 0xBFC07128, 4);
    R(A0) = MSG_ARG;
    R(A1) = BOOT_ARG;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07160);
    // Defaults: the ROM settings and the default executable path.
    BOOT_BLOCK(cpu, 0xBFC07138, 10);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07138u, ROM_DEF_THREADS, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07140, CFG_THREADS, V0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07138u, ROM_DEF_EVENTS, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07148, CFG_EVENTS, V0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07138u, ROM_DEF_STACK, V0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC07150, CFG_STACK, V0, ZERO);
    R(A0) = EXE_PATH;
    PSX_BH_LW_CHECKED(cpu, 0xBFC07138u, R(SP) + 0x74u, A1, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_STRCPY, 0xBFC07160);
    // Stage 4: the tables again, load and run.
    BOOT_BLOCK(cpu, 0xBFC07160, 3);  // checkpoint 0x388
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC0716C);
    BOOT_BLOCK(cpu, 0xBFC0716C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_FINAL_TABLES;
    PSX_BRANCH_END(cpu, 0xBFC0717C, 0xBFC07174)
    BOOT_BLOCK(cpu, 0xBFC07174, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC0717C);
    BOOT_BLOCK(cpu, 0xBFC0717C, 3);
    R(A0) = MSG_KERNEL;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07188);
    // The kernel's tables: heap, interrupt chains, events, threads.
    BOOT_BLOCK(cpu, 0xBFC07188, 5);
    R(A0) = KERNEL_WORK;
    R(A1) = KERNEL_WORK_SIZE;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x08u, 0xBFC0719C);
    BOOT_BLOCK(cpu, 0xBFC0719C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAIN_TABLE, 0xBFC071A4);
    BOOT_BLOCK(cpu, 0xBFC071A4, 4);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x01u, 0xBFC071B4);
    BOOT_BLOCK(cpu, 0xBFC071B4, 4);
    R(A0) = 3u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x0Cu, 0xBFC071C4);
    BOOT_BLOCK(cpu, 0xBFC071C4, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC071C4u, CFG_EVENTS, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EVENT_TABLE, 0xBFC071D4);
    BOOT_BLOCK(cpu, 0xBFC071D4, 5);
    R(A0) = 1u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC071D4u, CFG_THREADS, A1, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_THREAD_TABLE, 0xBFC071E8);
    BOOT_BLOCK(cpu, 0xBFC071E8, 4);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_C0, 0x00u, 0xBFC071F8);
    BOOT_BLOCK(cpu, 0xBFC071F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CD_EVENTS, 0xBFC07200);
    BOOT_BLOCK(cpu, 0xBFC07200, 4);
    R(A0) = MSG_LOAD;
    R(A1) = EXE_PATH;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07210);
    BOOT_BLOCK(cpu, 0xBFC07210, 3);  // checkpoint 0x389
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC0721C);
    BOOT_BLOCK(cpu, 0xBFC0721C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_RAM_CLEAR;
    PSX_BRANCH_END(cpu, 0xBFC0722C, 0xBFC07224)
    BOOT_BLOCK(cpu, 0xBFC07224, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC0722C);
    // User RAM from 0x10000 up to the stack cleared through the uncached segment.
    BOOT_BLOCK(cpu, 0xBFC0722C, 8);
    R(A0) = 0xA0010000u;
    R(A1) = 0;
    R(T0) = R(SP) & 0x3FFFFFFFu;
    R(A2) = R(T0) - 0x10000u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, RAM_KERNEL_FILL, 0xBFC0724C);
    BOOT_BLOCK(cpu, 0xBFC0724C, 4);
    R(A0) = EXE_PATH;
    R(A1) = EXEC_INFO;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_EXE_LOAD, 0xBFC0725C);
    BOOT_BLOCK(cpu, 0xBFC0725C, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
        R(A0) = BOOT_FAIL_EXE_LOAD;
    PSX_BRANCH_END(cpu, 0xBFC0726C, 0xBFC07264)
    BOOT_BLOCK(cpu, 0xBFC07264, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC0726C);
    BOOT_BLOCK(cpu, 0xBFC0726C, 7);
    R(A0) = MSG_EXE;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0726Cu, EXEC_INFO + 0x00u, A1, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0726Cu, EXEC_INFO + 0x08u, A2, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0726Cu, EXEC_INFO + 0x0Cu, A3, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07288);
    BOOT_BLOCK(cpu, 0xBFC07288, 6);
    R(A0) = MSG_EXEC;
    PSX_BH_LW_CHECKED(cpu, 0xBFC07288u, EXEC_INFO + 0x00u, A1, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07288u, CFG_STACK, A2, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC072A0);
    BOOT_BLOCK(cpu, 0xBFC072A0, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC072A0u, CFG_STACK, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC072A4, EXEC_INFO + 0x20u, T0, ZERO);
    R(A0) = MSG_STACK;
    PSX_BH_LW_CHECKED(cpu, 0xBFC072A0u, CFG_STACK, A1, ZERO);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC072BC, EXEC_INFO + 0x24u, ZERO, ZERO);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC072C0);
    BOOT_BLOCK(cpu, 0xBFC072C0, 2);
    R(A0) = 1u;
    psx_cu_insn(cpu, 0xBFC072C0, PSX_RM(A0));
    psx_cu_insn(cpu, 0xBFC072C4, 0);
    cpu->pc = 0xBFC072C4;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    PSX_GOTO(cpu, 0xBFC072C8);
    BOOT_BLOCK(cpu, 0xBFC072C8, 3);  // checkpoint 0x38B
    R(A0) = BOOT_JMPBUF;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_JMPBUF_SAVE, 0xBFC072D4);
    BOOT_BLOCK(cpu, 0xBFC072D4, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        R(A0) = BOOT_FAIL_HANDOVER;
    PSX_BRANCH_END(cpu, 0xBFC072E4, 0xBFC072DC)
    BOOT_BLOCK(cpu, 0xBFC072DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC072E4);
    BOOT_BLOCK(cpu, 0xBFC072E4, 5);
    R(A0) = EXEC_INFO;
    R(A1) = 1u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_HANDOVER, 0xBFC072F8);
    BOOT_BLOCK(cpu, 0xBFC072F8, 3);  // the executable returned
    R(A0) = MSG_RETURNED;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC07304);
    BOOT_BLOCK(cpu, 0xBFC07304, 3);
    R(A0) = BOOT_FAIL_EXE_RETURNED;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_BOOT_FAILURE, 0xBFC07310);
    BOOT_BLOCK(cpu, 0xBFC07310, 2);  // the boot failure does not return
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07310);
    PSX_FN_END();
}
