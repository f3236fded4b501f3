// The kernel's unhandled-exception report: twelve lines through the
// debug-port formatter (the first thread block's saved registers), a byte
// to the debug port, then the BIOS stops the run: where the guest would spin
// for ever, the run ends through the fatal halt with the report's reason
// (a boot failure names its checkpoint code and stage).
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "boot_report_rows.h"

using namespace boot;

namespace {
constexpr u32 ROM_DEBUG_PRINTF = 0xBFC091ECu;
constexpr u32 TT_THREADS = 0x110u;
constexpr u32 FMT_LINE1 = 0xBFC09830u, FMT_LINE2 = 0xBFC09860u, FMT_REGS = 0xBFC09894u, FMT_LINE11 = 0xBFC099D4u,
              FMT_LINE12 = 0xBFC09670u;
constexpr u32 REGS_LINE_STRIDE = 0x28u;
constexpr u32 COP0_BADVADDR = 8u;
// The first word the boot's failure routine passes ('B'), then its code.
constexpr u32 BOOT_FAILURE_CATEGORY = 0x42u;

// The caller's three words of the report in progress (line 1), kept for
// the halt's reason: the guest registers are spent on the twelve calls.
u32 s_report_words[3];

// What the boot had reached when a checkpoint failed, by failure code.
const char* boot_failure_stage(u32 code) {
    switch (code) {
        case BOOT_FAIL_KERNEL_SETUP: return "kernel set-up";
        case BOOT_FAIL_CD_STARTUP: return "CD-ROM start-up";
        case BOOT_FAIL_POSTBOOT_HOOK: return "after the post-boot hook";
        case BOOT_FAIL_SELF_TEST_9: return "after self-test 9";
        case BOOT_FAIL_NO_CONFIG: return "no configuration file";
        case BOOT_FAIL_CONFIG_READ: return "configuration read";
        case BOOT_FAIL_CONFIG_PARSE: return "configuration parse";
        case BOOT_FAIL_FINAL_TABLES: return "before the final tables";
        case BOOT_FAIL_RAM_CLEAR: return "before the user RAM clear and load";
        case BOOT_FAIL_EXE_LOAD: return "the executable could not be loaded";
        case BOOT_FAIL_HANDOVER: return "before the hand-over";
        case BOOT_FAIL_EXE_RETURNED: return "the executable returned";
        default: return "unknown checkpoint";
    }
}

// The boot's executable path (guest text, at most 127 characters) as
// printable text, cut to the buffer.
void boot_path_text(CPUState* cpu, char* out, u32 cap) {
    u32 n = 0;
    for (u32 i = 0; i < EXE_PATH_MAX && n + 1 < cap; ++i) {
        const u32 c = cpu->read_byte(EXE_PATH + i) & 0xFFu;
        if (c == 0) break;
        out[n++] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    out[n] = '\0';
}

// The end of the report: the run stops with its reason.
[[noreturn]] void report_halt(CPUState* cpu) {
    char reason[256];
    const u32 code = s_report_words[1];
    if (s_report_words[0] == BOOT_FAILURE_CATEGORY && code == BOOT_FAIL_EXE_LOAD) {
        char path[EXE_PATH_MAX + 1];
        boot_path_text(cpu, path, sizeof path);
        std::snprintf(reason, sizeof reason, "BIOS: boot failed with code 0x%X (%s: \"%s\"); System halted", code,
                      boot_failure_stage(code), path);
    } else if (s_report_words[0] == KCALL_A0 || s_report_words[0] == KCALL_B0 || s_report_words[0] == KCALL_C0) {
        // The kernel's report of a call-table number with no routine: table, number, caller.
        std::snprintf(reason, sizeof reason,
                      "BIOS: kernel call %02X:%02Xh has no routine (called from 0x%08X); System halted",
                      s_report_words[0], s_report_words[1], s_report_words[2]);
    } else if (s_report_words[0] == BOOT_FAILURE_CATEGORY)
        std::snprintf(reason, sizeof reason, "BIOS: boot failed with code 0x%X (%s); System halted", code,
                      boot_failure_stage(code));
    else
        std::snprintf(reason, sizeof reason, "BIOS: unhandled exception %08X %08X %08X; System halted",
                      s_report_words[0], s_report_words[1], s_report_words[2]);
    boot_halt(reason);
}
}  // namespace

void VidaVIVO_func_1FC05C8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05C8C);
    BOOT_BLOCK(cpu, 0xBFC05C8C, 12);
    s_report_words[0] = R(A0);
    s_report_words[1] = R(A1);
    s_report_words[2] = R(A2);
    R(SP) = R(SP) - 40u;
    R(V0) = 0;
    R(A3) = R(A2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05C98, R(SP) + 28u, S0, SP);
    R(A2) = R(A1);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05CA0u, TT_THREADS, S0, ZERO);
    R(A1) = R(A0);
    R(A0) = FMT_LINE1;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05CB0, R(SP) + 36u, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05CB8, R(SP) + 32u, S1, SP);
    PSX_CALL(cpu, ROM_DEBUG_PRINTF, 0xBFC05CBC);

    BOOT_BLOCK(cpu, 0xBFC05CBC, 9);  // resume PC, status, cause, bad address
    PSX_BH_LW_CHECKED(cpu, 0xBFC05CBCu, R(S0) + 0x98u, A3, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05CC0u, R(S0) + 0x94u, A2, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05CC4u, R(S0) + 0x88u, A1, S0);
    R(A0) = FMT_LINE2;
    R(S1) = cpu->cop0[COP0_BADVADDR];
    psx_pgxp_alu(cpu, 0x40114000u, R(S1), 0, 0);
    PSX_CYC_ESTIMATE(4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05CDC, R(SP) + 16u, S1, SP);
    PSX_CALL(cpu, ROM_DEBUG_PRINTF, 0xBFC05CE0);

#define BOOT_REGS_LINE(addr, next, line)                                           \
    BOOT_BLOCK(cpu, addr, 8);                                                      \
    PSX_BH_LW_CHECKED(cpu, (addr), R(S0) + 0x08u + 16u * (line) + 12u, V0, S0);     \
    PSX_BH_LW_CHECKED(cpu, (addr) + 4u, R(S0) + 0x08u + 16u * (line) + 8u, A3, S0); \
    PSX_BH_LW_CHECKED(cpu, (addr) + 8u, R(S0) + 0x08u + 16u * (line) + 4u, A2, S0); \
    PSX_BH_LW_CHECKED(cpu, (addr) + 12u, R(S0) + 0x08u + 16u * (line), A1, S0);     \
    R(A0) = FMT_REGS + REGS_LINE_STRIDE * (line);                                  \
    PSX_BH_SW_CHECKED(cpu, (addr) + 20u, R(SP) + 16u, V0, SP);                     \
    PSX_CYC_ESTIMATE(3);                                                           \
    PSX_CALL(cpu, ROM_DEBUG_PRINTF, next)

    BOOT_REGS_LINE(0xBFC05CE0, 0xBFC05D00, 0);
    BOOT_REGS_LINE(0xBFC05D00, 0xBFC05D20, 1);
    BOOT_REGS_LINE(0xBFC05D20, 0xBFC05D40, 2);
    BOOT_REGS_LINE(0xBFC05D40, 0xBFC05D60, 3);
    BOOT_REGS_LINE(0xBFC05D60, 0xBFC05D80, 4);
    BOOT_REGS_LINE(0xBFC05D80, 0xBFC05DA0, 5);
    BOOT_REGS_LINE(0xBFC05DA0, 0xBFC05DC0, 6);
    BOOT_REGS_LINE(0xBFC05DC0, 0xBFC05DE0, 7);
#undef BOOT_REGS_LINE

    BOOT_BLOCK(cpu, 0xBFC05DE0, 5);  // resume PC and hi
    PSX_BH_LW_CHECKED(cpu, 0xBFC05DE0u, R(S0) + 0x8Cu, A2, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05DE4u, R(S0) + 0x88u, A1, S0);
    R(A0) = FMT_LINE11;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_DEBUG_PRINTF, 0xBFC05DF4);

    BOOT_BLOCK(cpu, 0xBFC05DF4, 3);
    R(A0) = FMT_LINE12;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_DEBUG_PRINTF, 0xBFC05E00);

    BOOT_BLOCK(cpu, 0xBFC05E00, 2);
    R(AT) = 0x1F800000u;
    PSX_CYC_ESTIMATE(1);
    psx_bh_sb(cpu, 0xBFC05E04, R(AT) + 0x2081u, ZERO, AT);
    PSX_GOTO(cpu, 0xBFC05E08);

    BOOT_BLOCK(cpu, 0xBFC05E08, 2);  // the guest's endless spin: the run ends here
    PSX_CYC_ESTIMATE(2);
    psx_cyc_batch_flush();
    report_halt(cpu);
    PSX_FN_END();
}
