// Executable loading and exec (header read, exec-information load,
// executable load, load-and-run, exec) and the kernel jump buffers (save, restore).
//
// Untrusted header values are checked before use: the executable load
// refuses a text area outside main RAM, and exec refuses a BSS area or a
// stack sum that would overflow (where the guest code would run into its
// arithmetic-overflow trap). Any other BSS is cleared as the guest loop
// does, through the memory map.
#include <cstdint>
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "runtime/devices/exceptions.h"
#include "boot_exec_rows.h"

using namespace boot;

namespace {
constexpr u32 HEADER_BUF = CNF_TEXT, HEADER_SIZE = 0x800u;
constexpr u32 HEADER_INFO = 0x85A8u, INFO_SIZE = 60u;
constexpr u32 RAM_BYTES = 0x200000u;
// Load-and-run: its exec information, the stack values saved from it, the
// name buffer's longest path, its messages.
constexpr u32 LAR_INFO = 0x8558u, LAR_SAVED_BASE = 0x8554u, LAR_SAVED_SIZE = 0x8550u;
constexpr u32 LAR_NAME_MAX = 35u;
constexpr u32 MSG_LAR_FAILED = 0xBFC09A3Cu, MSG_LAR_FALLBACK = 0xBFC09A4Cu, MSG_LAR_HALTED = 0xBFC09A68u;
// Exec information fields.
constexpr u32 XI_PC = 0x00, XI_GP = 0x04, XI_TEXT = 0x08, XI_TEXT_SIZE = 0x0C, XI_BSS = 0x18, XI_BSS_SIZE = 0x1C,
              XI_STACK = 0x20, XI_STACK_SIZE = 0x24, XI_SP = 0x28, XI_FP = 0x2C, XI_SAVED_GP = 0x30, XI_RA = 0x34,
              XI_S0 = 0x38;

// An area of guest memory (any segment) lying wholly inside main RAM.
bool area_in_ram(u32 addr, u32 size) {
    if (addr >= 0xC0000000u) return false;
    const u32 phys = addr & 0x1FFFFFFFu;
    return phys < RAM_BYTES && size <= RAM_BYTES - phys;
}

// Whether exec's BSS loop (a zero word at addr, addr += 4 and size -= 4,
// both trapping, until size is no longer above 0) would overflow: a loop of
// one pass for a negative size, ceil(size / 4) passes otherwise.
bool bss_loop_overflows(u32 addr, u32 size) {
    const i64 s = static_cast<i32>(size), a = static_cast<i32>(addr);
    if (s < 0) return s - 4 < INT32_MIN || a + 4 > INT32_MAX;
    const i64 passes = (s + 3) / 4;
    return a + 4 * passes > INT32_MAX;
}

void report(const char* what, u32 a, u32 b) {
    std::fprintf(stderr, "corvane: BIOS: executable refused: %s (0x%08X, 0x%08X)\n", what, a, b);
}
}  // namespace

// Header read (a0 = descriptor, a1 = record): 2,048 header bytes, the exec
// information copied to the record; v0 = 1, or 0 on a short read.
void VidaVIVO_func_1FC06324(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06324);
    BOOT_BLOCK(cpu, 0xBFC06324, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06328, R(SP) + 20u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0632C, R(SP) + 28u, A1, SP);
    R(A1) = HEADER_BUF;
    R(A2) = HEADER_SIZE;
    PSX_CYC_ESTIMATE(5);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x34u, 0xBFC06344);

    BOOT_BLOCK(cpu, 0xBFC06344, 6);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) < static_cast<i32>(HEADER_SIZE)) PSX_GOTO(cpu, 0xBFC0636C);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06344u, R(SP) + 28u, A0, SP);
    R(A1) = HEADER_INFO;
    R(A2) = INFO_SIZE;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC0635C);

    BOOT_BLOCK(cpu, 0xBFC0635C, 4);
    R(V0) = 1u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0635Cu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC0636C, 4);
    R(V0) = 0;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0636Cu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Exec-information load (a0 = name, a1 = record): open, header read, close.
void VidaVIVO_func_1FC0637C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0637C);
    BOOT_BLOCK(cpu, 0xBFC0637C, 9);
    R(SP) = R(SP) - 40u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06380, R(SP) + 28u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06384, R(SP) + 32u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06388, R(SP) + 36u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0638C, R(SP) + 44u, A1, SP);
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x32u, 0xBFC063A0);

    BOOT_BLOCK(cpu, 0xBFC063A0, 5);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) < 0) PSX_GOTO(cpu, 0xBFC063DC);
    PSX_BH_SW_CHECKED(cpu, 0xBFC063A8, R(SP) + 16u, V0, SP);
    R(A0) = R(V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC063A0u, R(SP) + 44u, A1, SP);
    PSX_CALL(cpu, ROM_HEADER_READ, 0xBFC063B4);

    BOOT_BLOCK(cpu, 0xBFC063B4, 4);
    R(S0) = R(V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC063B4u, R(SP) + 16u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x36u, 0xBFC063C4);

    BOOT_BLOCK(cpu, 0xBFC063C4, 6);
    R(V0) = R(S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC063C4u, R(SP) + 36u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC063C4u, R(SP) + 32u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC063C4u, R(SP) + 28u, S0, SP);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC063DC, 2);  // not opened: 0, nothing to close
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC063C4);
    PSX_FN_END();
}

// Executable load (a0 = name, a1 = record): open, header read, the text
// read to its address, close, cache flush; v0 = 1, or 0 when the file or
// its header could not be read or its text area lies outside main RAM.
void VidaVIVO_func_1FC063E4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC063E4);
    BOOT_BLOCK(cpu, 0xBFC063E4, 9);
    R(SP) = R(SP) - 40u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC063E8, R(SP) + 24u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC063EC, R(SP) + 28u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC063F0, R(SP) + 32u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC063F4, R(SP) + 36u, RA, SP);
    R(S1) = R(A1);
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x32u, 0xBFC06408);

    BOOT_BLOCK(cpu, 0xBFC06408, 5);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) < 0) PSX_GOTO(cpu, 0xBFC06478);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06410, R(SP) + 16u, V0, SP);
    R(S2) = R(V0);
    R(A0) = R(V0);
    R(A1) = R(S1);
    PSX_CALL(cpu, ROM_HEADER_READ, 0xBFC0641C);

    BOOT_BLOCK(cpu, 0xBFC0641C, 3);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC0646C, 0xBFC06428)

    BOOT_BLOCK(cpu, 0xBFC06428, 5);  // the text read
    R(A0) = R(S2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06428u, R(S1) + XI_TEXT, A1, S1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06428u, R(S1) + XI_TEXT_SIZE, A2, S1);
    PSX_CYC_ESTIMATE(1);
    if (!area_in_ram(R(A1), R(A2))) {
        report("text area outside main RAM", R(A1), R(A2));
        R(S0) = 0;
        PSX_GOTO(cpu, 0xBFC0646C);
    }
    PSX_KCALL(cpu, T2, KCALL_B0, 0x34u, 0xBFC0643C);

    BOOT_BLOCK(cpu, 0xBFC0643C, 3);
    R(A0) = R(S2);
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x36u, 0xBFC06448);

    BOOT_BLOCK(cpu, 0xBFC06448, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_ICACHE_FLUSH, 0xBFC06450);

    BOOT_BLOCK(cpu, 0xBFC06450, 7);
    R(V0) = R(S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06450u, R(SP) + 36u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06450u, R(SP) + 32u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06450u, R(SP) + 28u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06450u, R(SP) + 24u, S0, SP);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC0646C, 3);  // header not read (or refused): close, 0
    R(A0) = R(S2);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_KCALL(cpu, T2, KCALL_B0, 0x36u, 0xBFC06450);

    BOOT_BLOCK(cpu, 0xBFC06478, 2);  // not opened: 0, nothing to close
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC06450);
    PSX_FN_END();
}

// Load-and-run (a0 = path, a1 = stack base, a2 = stack size): the path
// upper-cased from its ':' on and given ";1" when it has no ';', the
// executable loaded and run; on failure or return, the executable of the
// null name with the stacks saved before, then a message and a spin.
// The path is cut to the 36-byte name buffer (35 characters, and ";1" only
// where it fits), so a long path cannot overwrite the saved registers.
void VidaVIVO_func_1FC0648C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0648C);
    BOOT_BLOCK(cpu, 0xBFC0648C, 12);
    R(SP) = R(SP) - 80u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06490, R(SP) + 52u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06494, R(SP) + 56u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06498, R(SP) + 60u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0649C, R(SP) + 64u, S3, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC064A0, R(SP) + 68u, S4, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC064A4, R(SP) + 72u, S5, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC064A8, R(SP) + 76u, RA, SP);
    R(S2) = R(A1);
    R(S1) = R(A2);
    R(S0) = R(A0);
    R(S3) = R(SP) + 16u;  // the name buffer
    R(S4) = 0;            // seen ':'
    R(S5) = 0;            // length
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC064BC);
    BOOT_BLOCK(cpu, 0xBFC064BC, 10);  // the copy, upper case after ':'
    psx_bh_lb(cpu, R(S0), T0, S0);
    R(T0) = psx_sext8(R(T0));
    PSX_CYC_ESTIMATE(5);
    if (R(T0) == ':') R(S4) = 1u;
    if (R(S4) && R(T0) >= 0x61u && R(T0) <= 0x7Au) R(T0) = R(T0) & 0xFFFFFFDFu;
    if (R(T0) != 0 && R(S5) >= LAR_NAME_MAX) R(T0) = 0;  // cut to the buffer
    psx_bh_sb(cpu, 0xBFC064DC, R(S3) + R(S5), T0, S3);
    R(S0) = R(S0) + 1u;
    if (R(T0) != 0) {
        R(S5) = R(S5) + 1u;
        PSX_GOTO(cpu, 0xBFC064BC);
    }
    R(T1) = 0;
    PSX_GOTO(cpu, 0xBFC064E4);
    BOOT_BLOCK(cpu, 0xBFC064E4, 6);  // a ';' anywhere?
    psx_bh_lb(cpu, R(S3) + R(T1), T0, S3);
    PSX_CYC_ESTIMATE(5);
    if ((R(T0) & 0xFFu) == ';') PSX_GOTO(cpu, 0xBFC06518);
    if ((R(T0) & 0xFFu) != 0) {
        R(T1) = R(T1) + 1u;
        PSX_GOTO(cpu, 0xBFC064E4);
    }
    PSX_GOTO(cpu, 0xBFC064FC);
    BOOT_BLOCK(cpu, 0xBFC064FC, 7);  // the suffix ";1", where it fits
    PSX_CYC_ESTIMATE(3);
    if (R(T1) + 2u <= LAR_NAME_MAX) {
        R(T0) = ';';
        psx_bh_sb(cpu, 0xBFC06504, R(S3) + R(T1), T0, S3);
        R(T0) = '1';
        psx_bh_sb(cpu, 0xBFC0650C, R(S3) + R(T1) + 1u, T0, S3);
        psx_bh_sb(cpu, 0xBFC06510, R(S3) + R(T1) + 2u, ZERO, S3);
    }
    PSX_GOTO(cpu, 0xBFC06518);
    BOOT_BLOCK(cpu, 0xBFC06518, 8);  // the previous stack values saved; leave the critical section
    PSX_BH_LW_CHECKED(cpu, 0xBFC06518u, LAR_INFO + 0x20u, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0651C, LAR_SAVED_BASE, T0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06518u, LAR_INFO + 0x24u, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06524, LAR_SAVED_SIZE, T0, ZERO);
    R(A0) = 2u;
    psx_cu_insn(cpu, 0xBFC0652C, 0);
    cpu->pc = 0xBFC0652C;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(A0) = R(S3);
    R(A1) = LAR_INFO;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_EXE_LOAD, 0xBFC06538);
    BOOT_BLOCK(cpu, 0xBFC06538, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC0655C, 0xBFC06544)
    BOOT_BLOCK(cpu, 0xBFC06544, 6);  // loaded: the caller's stack, run
    PSX_BH_SW_CHECKED(cpu, 0xBFC06544, LAR_INFO + 0x20u, S2, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06548, LAR_INFO + 0x24u, S1, ZERO);
    R(A0) = LAR_INFO;
    R(A1) = 1u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EXEC, 0xBFC06568);
    BOOT_BLOCK(cpu, 0xBFC0655C, 3);
    R(A0) = MSG_LAR_FAILED;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06568);
    BOOT_BLOCK(cpu, 0xBFC06568, 4);
    R(A0) = MSG_LAR_FALLBACK;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC06578);
    BOOT_BLOCK(cpu, 0xBFC06578, 6);  // again, with the null name
    R(A0) = 2u;
    psx_cu_insn(cpu, 0xBFC0657C, 0);
    cpu->pc = 0xBFC0657C;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    R(A0) = 0;
    R(A1) = LAR_INFO;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_EXE_LOAD, 0xBFC06590);
    BOOT_BLOCK(cpu, 0xBFC06590, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC065BC, 0xBFC0659C)
    BOOT_BLOCK(cpu, 0xBFC0659C, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0659Cu, LAR_SAVED_BASE, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC065A0, LAR_INFO + 0x20u, T0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0659Cu, LAR_SAVED_SIZE, T0, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC065A8, LAR_INFO + 0x24u, T0, ZERO);
    R(A0) = LAR_INFO;
    R(A1) = 1u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_EXEC, 0xBFC065BC);
    BOOT_BLOCK(cpu, 0xBFC065BC, 6);
    R(A0) = MSG_LAR_HALTED;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC065D4);
    BOOT_BLOCK(cpu, 0xBFC065D4, 2);  // the guest's endless spin: the run ends here
    PSX_CYC_ESTIMATE(2);
    psx_cyc_batch_flush();
    boot_halt("BIOS: load-and-run halted (the executable and the fallback did not run on); Halted");
    PSX_FN_END();
}

// Exec (a0 = record, a1, a2 = the program's a0, a1): the caller's
// registers into the record, BSS cleared, the stack set, the program
// called; v0 = 1 when it returns, 0 when the record was refused.
void VidaVIVO_func_1FC06634(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06634);
    BOOT_BLOCK(cpu, 0xBFC06634, 9);
    if (R(A0) & 3u) {
        psx_unaligned_access(cpu, R(A0), 0xBFC06634);
        PSX_FN_EXIT();
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC06634, R(A0) + XI_S0, S0, A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06638, R(A0) + XI_RA, RA, A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0663C, R(A0) + XI_SP, SP, A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06640, R(A0) + XI_FP, FP, A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06644, R(A0) + XI_SAVED_GP, GP, A0);
    R(S0) = R(A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06634u, R(S0) + XI_BSS_SIZE, T0, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC06670);
    PSX_GOTO(cpu, 0xBFC06658);

    BOOT_BLOCK(cpu, 0xBFC06658, 1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06658u, R(S0) + XI_BSS, T1, S0);
    // The guest's loop would trap on a signed overflow of the address or
    // the count: such a record is refused. Every other BSS is cleared as
    // the loop does (a misaligned address stops at its first store).
    if (bss_loop_overflows(R(T1), R(T0))) {
        report("BSS area", R(T1), R(T0));
        PSX_BH_LW_CHECKED(cpu, 0xBFC06658u, R(S0) + XI_S0, S0, S0);
        R(V0) = 0;
        PSX_LEAVE(cpu, R(RA));
    }
    PSX_GOTO(cpu, 0xBFC0665C);

    BOOT_BLOCK(cpu, 0xBFC0665C, 5);  // a zero word per pass
    PSX_BH_SW_CHECKED(cpu, 0xBFC0665C, R(T1), ZERO, T1);
    R(T1) = R(T1) + 4u;
    R(T0) = R(T0) - 4u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(T0)) > 0)
    PSX_BRANCH_END(cpu, 0xBFC0665C, 0xBFC06670)

    BOOT_BLOCK(cpu, 0xBFC06670, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06670u, R(S0) + XI_STACK, T0, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06670u, R(S0) + XI_STACK_SIZE, T1, S0);
    PSX_CYC_ESTIMATE(1);
    if (R(T0) != 0) {
        if (psx_add_overflows(R(T0), R(T1))) {
            report("stack base and size overflow", R(T0), R(T1));
            PSX_BH_LW_CHECKED(cpu, 0xBFC06670u, R(S0) + XI_S0, S0, S0);
            R(V0) = 0;
            PSX_LEAVE(cpu, R(RA));
        }
        R(SP) = R(T0) + R(T1);
        R(FP) = R(SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0xBFC06684);

    BOOT_BLOCK(cpu, 0xBFC06684, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06684u, R(S0) + XI_GP, GP, S0);
    R(A0) = R(A1);
    R(A1) = R(A2);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06684u, R(S0) + XI_PC, T9, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, T9, 0xBFC06694);

    BOOT_BLOCK(cpu, 0xBFC06694, 7);  // the program returned
    PSX_BH_LW_CHECKED(cpu, 0xBFC06694u, R(S0) + XI_RA, RA, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06694u, R(S0) + XI_SP, SP, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06694u, R(S0) + XI_FP, FP, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06694u, R(S0) + XI_SAVED_GP, GP, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06694u, R(S0) + XI_S0, S0, S0);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

namespace {
// The jump buffer's registers in their order: ra, sp, fp, s0-s7, gp.
constexpr u32 k_jmpbuf_regs[12] = {RA, SP, FP, S0, S1, S2, S3, S4, S5, S6, S7, GP};
}  // namespace

// Jump-buffer save (a0 = buffer); v0 = 0.
void VidaVIVO_func_1FC066B0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC066B0);
    BOOT_BLOCK(cpu, 0xBFC066B0, 14);
    if (R(A0) & 3u) {
        psx_unaligned_access(cpu, R(A0), 0xBFC066B0);
        PSX_FN_EXIT();
    }
    for (u32 i = 0; i < 12; ++i) PSX_BH_SW_CHECKED(cpu, 0xBFC066B0 + 4u * i, R(A0) + 4u * i, k_jmpbuf_regs[i], A0);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Jump-buffer restore (a0 = buffer, a1 = value): the saved registers back,
// v0 = a1, on at the saved ra (leaving an exception being delivered).
void VidaVIVO_func_1FC066EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC066EC);
    BOOT_BLOCK(cpu, 0xBFC066EC, 14);
    if (R(A0) & 3u) {
        psx_unaligned_access(cpu, R(A0), 0xBFC066EC);
        PSX_FN_EXIT();
    }
    for (u32 i = 0; i < 12; ++i) PSX_BH_LW_CHECKED(cpu, 0xBFC066ECu, R(A0) + 4u * i, k_jmpbuf_regs[i], A0);
    R(V0) = R(A1);
    PSX_CYC_ESTIMATE(2);
    psx_cu_block_exit(cpu, R(RA));
    cpu->pc = R(RA);
    psx_restore_state_escape();
    PSX_FN_EXIT();
    PSX_FN_END();
}
