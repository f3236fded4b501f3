// Shared shape of the boot units (reset, boot sequence, tables, strings,
// executable loading): the BIOS unit's parameters of the compiled-routine
// frame, guest register names, the ROM fetch of a block and the addresses
// the boot routines name. Include first in every boot unit source.
#pragma once
#define PSX_CU_LOAD_CLEAR_MASK 0x7FFFFFFEu
#define PSX_CU_PRECISE_SLICES 0
#include "runtime/core/compiled_unit.h"
#include "runtime/core/compiled_checked.h"
#include "diagnostics/fatal.h"

namespace boot {
// Guest registers by their names.
enum : u32 {
    ZERO = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, K0 = 26, K1 = 27, GP = 28, SP = 29, FP = 30, RA = 31,
};
// Coprocessor-0 registers written by the boot.
constexpr u32 COP0_SR = 12;

// The kernel-call vectors.
constexpr u32 KCALL_A0 = 0xA0u, KCALL_B0 = 0xB0u, KCALL_C0 = 0xC0u;

// ROM routines of other areas the boot calls.
constexpr u32 ROM_PRINTF = 0xBFC04F64u;
constexpr u32 ROM_MEMCPY = 0xBFC085D8u;
constexpr u32 ROM_MEMSET = 0xBFC086C4u;
constexpr u32 ROM_CSTART = 0xBFC0912Cu;
constexpr u32 ROM_FINAL_HALT = 0xBFC09108u;
constexpr u32 ROM_CD_STARTUP = 0xBFC02FB8u;
constexpr u32 ROM_CD_EVENTS = 0xBFC02E70u;
constexpr u32 ROM_PATCH_RECOGNISER = 0xBFC07E84u;
// RAM-kernel memory fill (dst, c, n).
constexpr u32 RAM_KERNEL_FILL = 0x00000540u;

// Boot routines (this area).
constexpr u32 ROM_ICACHE_FLUSH = 0xBFC057F0u;
constexpr u32 ROM_BOOT_ENTRY = 0xBFC00144u;
constexpr u32 ROM_EMPTY_HOOK = 0xBFC07424u;
constexpr u32 ROM_PREBOOT_HOOK = 0xBFC0742Cu;
constexpr u32 ROM_POSTBOOT_HOOK = 0xBFC07484u;
constexpr u32 ROM_BOOT_MAIN = 0xBFC07390u;
constexpr u32 ROM_BOOT_SEQUENCE = 0xBFC06C7Cu;
constexpr u32 ROM_SPU_MUTE = 0xBFC069F4u;
constexpr u32 ROM_BOOT_FAILURE = 0xBFC06A10u;
constexpr u32 ROM_HANDOVER = 0xBFC06C54u;
constexpr u32 ROM_KERNEL_REINSTALL = 0xBFC05E10u;
constexpr u32 ROM_A0_FILL = 0xBFC05E54u;
constexpr u32 ROM_VECTOR_INSTALL = 0xBFC05B24u;
constexpr u32 ROM_COPY16 = 0xBFC05AFCu;
constexpr u32 ROM_CHAIN_TABLE = 0xBFC06A38u;
constexpr u32 ROM_EVENT_TABLE = 0xBFC05578u;
constexpr u32 ROM_THREAD_TABLE = 0xBFC06728u;
constexpr u32 ROM_JMPBUF_SAVE = 0xBFC066B0u;
constexpr u32 ROM_EXE_LOAD = 0xBFC063E4u;
constexpr u32 ROM_HEADER_READ = 0xBFC06324u;
constexpr u32 ROM_EXEC = 0xBFC06634u;
constexpr u32 ROM_VALUE_READER = 0xBFC06AE4u;
constexpr u32 ROM_ISSPACE = 0xBFC0699Cu;
constexpr u32 ROM_STRNCMP = 0xBFC069B8u;
constexpr u32 ROM_STRCPY = 0xBFC06A8Cu;
constexpr u32 ROM_STRCAT = 0xBFC06AA8u;
constexpr u32 ROM_CLEAR = 0xBFC06084u;
constexpr u32 ROM_SHELL_START = 0xBFC074DCu;
constexpr u32 SHELL_ENTRY = 0x80030000u;

// The boot failure routine's codes, one per checkpoint.
constexpr u32 BOOT_FAIL_KERNEL_SETUP = 0x385u, BOOT_FAIL_CD_STARTUP = 0x399u, BOOT_FAIL_POSTBOOT_HOOK = 0x386u,
              BOOT_FAIL_SELF_TEST_9 = 0x387u, BOOT_FAIL_NO_CONFIG = 0x391u, BOOT_FAIL_CONFIG_READ = 0x38Fu,
              BOOT_FAIL_CONFIG_PARSE = 0x390u, BOOT_FAIL_FINAL_TABLES = 0x388u, BOOT_FAIL_RAM_CLEAR = 0x389u,
              BOOT_FAIL_EXE_LOAD = 0x38Au, BOOT_FAIL_HANDOVER = 0x38Bu, BOOT_FAIL_EXE_RETURNED = 0x38Cu;

// Kernel RAM of the boot.
constexpr u32 BOOT_ARG = 0x180u;              // executable argument, 128 bytes
constexpr u32 BOOT_ARG_MAX = 127u;
constexpr u32 CNF_TEXT = 0x8598u;             // configuration text / header buffer, 2,048 bytes
constexpr u32 CNF_TEXT_SIZE = 0x800u;
constexpr u32 EXEC_INFO = 0x8D98u;            // the boot's exec information
constexpr u32 KERNEL_WORK = 0x8DD8u;          // area given to C0:08h
constexpr u32 KERNEL_WORK_SIZE = 0x2000u;
constexpr u32 EXE_PATH = 0xADD8u;             // executable path, 128 bytes
constexpr u32 EXE_PATH_MAX = 127u;
constexpr u32 BOOT_JMPBUF = 0xAE58u;
constexpr u32 CFG_THREADS = 0xAE88u, CFG_EVENTS = 0xAE8Cu, CFG_STACK = 0xAE90u;
constexpr u32 WORD_4C68 = 0x4C68u;

// ROM data of the boot (texts, keys, default words).
constexpr u32 ROM_DEF_THREADS = 0xBFC095F8u, ROM_DEF_EVENTS = 0xBFC095FCu, ROM_DEF_STACK = 0xBFC09600u;
constexpr u32 ROM_PATH_PREFIX = 0xBFC09C1Cu, ROM_CNF_NAME = 0xBFC09C24u, ROM_EXE_NAME = 0xBFC09C34u;
constexpr u32 ROM_BANNER = 0xBFC09C14u;
constexpr u32 ROM_KEY_TCB = 0xBFC09B38u, ROM_KEY_EVENT = 0xBFC09B3Cu, ROM_KEY_STACK = 0xBFC09B44u;
constexpr u32 ROM_KEY_BOOT = 0xBFC09B4Cu;

// The self-test byte of expansion region 2, through a base register of 0xBF800000.
constexpr u32 POST_BASE = 0xBF800000u, POST_OFFSET = 0x2041u;

// A terminal halt of the BIOS (the guest would spin for ever): the run
// ends through the fatal halt with the BIOS's reason, so a headless run
// exits with a message instead of spinning at full speed.
[[noreturn]] inline void boot_halt(const char* reason) { psx_fatal_halt(reason); }

// Uncached ROM code fetches every instruction (4 cycles each): the block's
// fetches, one per instruction.
static inline void fetch_block(CPUState* cpu, u32 addr, u32 ninsns) {
    for (u32 i = 0; i < ninsns; ++i) psx_icache_fetch(cpu, addr + 4u * i);
}
}  // namespace boot

// A block of ROM code: its label, then the fetch of each of its instructions.
#define BOOT_BLOCK(cpu, addr, ninsns) \
    PSX_BLOCK(cpu, addr, ninsns);     \
    boot::fetch_block((cpu), (addr), (ninsns))

// Return to ra (jr ra with the delay slot written before it).
#define BOOT_RETURN(cpu)                           \
    do {                                           \
        PSX_JUMP_REG_BEGIN((cpu)->gpr[boot::RA])   \
        PSX_JUMP_REG_END(cpu)                      \
    } while (0)

#define R(n) cpu->gpr[n]
