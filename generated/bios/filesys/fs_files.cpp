// The kernel's file layer: its start-up, the device table (add, find, list,
// remove), control blocks (descriptor to block, free block), the path
// parser, the console poll pass, the re-install, the terminal test, the
// failure exit and report; and the descriptor calls open, seek, read,
// write, close and ioctl. Devices are reached through the routine slots of
// their descriptors, kernel calls through the A0 vector with t1.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/icache.h"
#include "runtime/core/traps.h"
#include "fs_files_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
// The path parser's device-name buffer in its frame: 31 characters and the terminator.
constexpr u32 NAME_BUF = 0x10u, NAME_BUF_SIZE = 32u;
constexpr u32 NEG1 = 0xFFFFFFFFu;

// Stores the error code into the layer's error word through v1.
inline void set_error(CPUState* cpu, u32 pc, u32 code) { swi(cpu, pc, FILE_ERROR, V1, code, ZERO); }
}  // namespace

// ---------------------------------------------------------------------------
// Start-up (a0 = console choice); ends in a tail call of A0:97h.
void VidaVIVO_func_1FC04080(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04080);
    BOOT_BLOCK(cpu, 0xBFC04080, 14);
    R(SP) -= 24u;
    SW(0xBFC04084, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04088, R(SP) + 0x14u, RA, SP);
    swi(cpu, 0xBFC04090, TT_FILES_SIZE, T0, FILE_TABLE_BYTES, ZERO);
    swi(cpu, 0xBFC04098, TT_DEVICES, T0, DEVICE_TABLE, ZERO);
    swi(cpu, 0xBFC040A0, TT_DEVICES_END, T0, FILE_TABLE, ZERO);
    psx_bh_sw(cpu, 0xBFC040A4, TT_FILES, T0, ZERO);
    psx_bh_sw(cpu, 0xBFC040A8, CONSOLE_CHOICE, A0, ZERO);
    R(V0) = FILE_TABLE;
    R(V1) = FILE_TABLE_END;
    PSX_CYC_ESTIMATE(14);
    PSX_RUN_ON(cpu, 0xBFC040B8);
    BOOT_BLOCK(cpu, 0xBFC040B8, 3);  // clear the control blocks byte by byte
    psx_bh_sb(cpu, 0xBFC040B8, R(V0), ZERO, V0);
    R(V0) += 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC040B8);
    PSX_GOTO(cpu, 0xBFC040C4);
    BOOT_BLOCK(cpu, 0xBFC040C4, 3);
    R(V0) = 0;
    R(V1) = FILE_TABLE + FCB_INDEX;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC040D0);
    BOOT_BLOCK(cpu, 0xBFC040D0, 5);  // number the blocks
    SW(0xBFC040D0, R(V1), V0, V1);
    R(V0) += 1u;
    R(V1) += FCB_SIZE;
    R(T0) = R(V0) < FILE_COUNT ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC040D0);
    PSX_GOTO(cpu, 0xBFC040E4);
    BOOT_BLOCK(cpu, 0xBFC040E4, 4);  // POST 1 in the call's delay slot; a0 is still the choice
    R(S0) = POST_BASE;
    R(T0) = 1u;
    PSX_CYC_ESTIMATE(3);
    psx_bh_sb(cpu, 0xBFC040F0, POST_ADDR, T0, S0);
    PSX_CALL(cpu, ROM_STD_INSTALL, 0xBFC0410C);
    BOOT_BLOCK(cpu, 0xBFC0410C, 8);
    R(T0) = 2u;
    psx_bh_sb(cpu, 0xBFC04110, POST_ADDR, T0, S0);
    psx_bh_sw(cpu, 0xBFC04114, SEARCH_BLOCK, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC04118, DEVICE_TABLE_WORD, ZERO, ZERO);
    R(S0) = KCALL_A0;
    R(T1) = 0x96u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL_REG(cpu, S0, 0xBFC04134);
    BOOT_BLOCK(cpu, 0xBFC04134, 6);
    LW(0xBFC04134, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04138, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    R(T9) = KCALL_A0;
    R(T1) = 0x97u;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, KCALL_A0);
    PSX_FN_END();
}

// Get word: v0 = the device-table word.
void VidaVIVO_func_1FC0414C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0414C);
    BOOT_BLOCK(cpu, 0xBFC0414C, 3);
    psx_bh_lw(cpu, DEVICE_TABLE_WORD, V0, ZERO);
    PSX_CYC_ESTIMATE(3);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Set word: the device-table word = a0; v0 = 0.
void VidaVIVO_func_1FC0415C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0415C);
    BOOT_BLOCK(cpu, 0xBFC0415C, 3);
    psx_bh_sw(cpu, 0xBFC0415C, DEVICE_TABLE_WORD, A0, ZERO);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// List devices: one printed line per installed slot.
void VidaVIVO_func_1FC04168(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04168);
    BOOT_BLOCK(cpu, 0xBFC04168, 7);
    R(SP) -= 40u;
    SW(0xBFC0416C, R(SP) + 0x1Cu, S0, SP);
    SW(0xBFC04170, R(SP) + 0x20u, S1, SP);
    SW(0xBFC04174, R(SP) + 0x24u, RA, SP);
    R(S0) = DEVICE_TABLE;
    R(S1) = DEVICE_TABLE_END;
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC04184);
    BOOT_BLOCK(cpu, 0xBFC04184, 2);
    LW(0xBFC04184, R(S0) + DEV_NAME, A1, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC041B0);
    PSX_GOTO(cpu, 0xBFC0418C);
    BOOT_BLOCK(cpu, 0xBFC0418C, 6);
    R(A0) = MSG_DEVICE_LINE;
    SW(0xBFC04194, R(SP) + 0x10u, A0, SP);
    LW(0xBFC04198, R(S0) + DEV_DESC, A2, S0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC041AC);
    BOOT_BLOCK(cpu, 0xBFC041AC, 1);
    LW(0xBFC041AC, R(SP) + 0x10u, A0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC041B0);
    BOOT_BLOCK(cpu, 0xBFC041B0, 3);
    R(S0) += DEVICE_SIZE;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != R(S1)) PSX_GOTO(cpu, 0xBFC04184);
    PSX_GOTO(cpu, 0xBFC041BC);
    BOOT_BLOCK(cpu, 0xBFC041BC, 5);
    LW(0xBFC041BC, R(SP) + 0x1Cu, S0, SP);
    LW(0xBFC041C0, R(SP) + 0x20u, S1, SP);
    LW(0xBFC041C4, R(SP) + 0x24u, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Find device (a0 = name): the slot, or 0 after the no-such-device report.
void VidaVIVO_func_1FC041D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC041D0);
    BOOT_BLOCK(cpu, 0xBFC041D0, 10);
    R(SP) -= 32u;
    SW(0xBFC041D4, R(SP) + 0x10u, S0, SP);
    SW(0xBFC041D8, R(SP) + 0x14u, S1, SP);
    SW(0xBFC041DC, R(SP) + 0x18u, S2, SP);
    SW(0xBFC041E0, R(SP) + 0x1Cu, RA, SP);
    SW(0xBFC041E4, R(SP) + 0x20u, A0, SP);
    R(S0) = DEVICE_TABLE;
    R(S1) = DEVICE_TABLE_END;
    R(S2) = KCALL_A0;
    PSX_CYC_ESTIMATE(10);
    PSX_RUN_ON(cpu, 0xBFC041F8);
    BOOT_BLOCK(cpu, 0xBFC041F8, 2);
    LW(0xBFC041F8, R(S0) + DEV_NAME, A0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) == 0) PSX_GOTO(cpu, 0xBFC04250);
    PSX_GOTO(cpu, 0xBFC04238);
    BOOT_BLOCK(cpu, 0xBFC04200, 4);  // no slot matched
    R(A0) = MSG_NO_DEVICE;
    LW(0xBFC04204, R(SP) + 0x20u, A1, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC04220);
    BOOT_BLOCK(cpu, 0xBFC04220, 3);
    R(A0) = MSG_NO_DEVICE_2;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC0422C);
    BOOT_BLOCK(cpu, 0xBFC0422C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_FS_LIST, 0xBFC04234);
    BOOT_BLOCK(cpu, 0xBFC04234, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04264);
    BOOT_BLOCK(cpu, 0xBFC04238, 3);  // compare the slot's name with the searched one
    LW(0xBFC04238, R(SP) + 0x20u, A1, SP);
    R(T1) = 0x17u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, S2, 0xBFC04244);
    BOOT_BLOCK(cpu, 0xBFC04244, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04260);
    PSX_GOTO(cpu, 0xBFC04250);
    BOOT_BLOCK(cpu, 0xBFC04250, 3);
    R(S0) += DEVICE_SIZE;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != R(S1)) PSX_GOTO(cpu, 0xBFC041F8);
    PSX_GOTO(cpu, 0xBFC04200);
    BOOT_BLOCK(cpu, 0xBFC04260, 1);
    R(V0) = R(S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04264);
    BOOT_BLOCK(cpu, 0xBFC04264, 6);
    LW(0xBFC04264, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04268, R(SP) + 0x14u, S1, SP);
    LW(0xBFC04268, R(SP) + 0x18u, S2, SP);
    LW(0xBFC0426C, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Remove device (a0 = name): 1 when the first slot of that name was freed, else 0.
void VidaVIVO_func_1FC04270(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04270);
    BOOT_BLOCK(cpu, 0xBFC04270, 10);
    R(SP) -= 32u;
    SW(0xBFC04274, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04278, R(SP) + 0x14u, S1, SP);
    SW(0xBFC0427C, R(SP) + 0x18u, S2, SP);
    SW(0xBFC04280, R(SP) + 0x1Cu, RA, SP);
    SW(0xBFC04284, R(SP) + 0x20u, A0, SP);
    R(S0) = DEVICE_TABLE;
    R(S1) = DEVICE_TABLE_END;
    R(S2) = KCALL_A0;
    PSX_CYC_ESTIMATE(10);
    PSX_RUN_ON(cpu, 0xBFC04298);
    BOOT_BLOCK(cpu, 0xBFC04298, 2);
    LW(0xBFC04298, R(S0) + DEV_NAME, A1, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC042DC);
    PSX_GOTO(cpu, 0xBFC042A0);
    BOOT_BLOCK(cpu, 0xBFC042A0, 3);
    LW(0xBFC042A0, R(SP) + 0x20u, A0, SP);
    R(T1) = 0x17u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, S2, 0xBFC042B0);
    BOOT_BLOCK(cpu, 0xBFC042B0, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC042DC);
    PSX_GOTO(cpu, 0xBFC042B8);
    BOOT_BLOCK(cpu, 0xBFC042B8, 4);  // the slot's remove routine with the given name
    LW(0xBFC042B8, R(S0) + DEV_REMOVE, V0, S0);
    LW(0xBFC042BC, R(SP) + 0x20u, A0, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0xBFC042D0);
    BOOT_BLOCK(cpu, 0xBFC042D0, 3);
    SW(0xBFC042D0, R(S0) + DEV_NAME, ZERO, S0);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC042EC);
    BOOT_BLOCK(cpu, 0xBFC042DC, 3);
    R(S0) += DEVICE_SIZE;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != R(S1)) PSX_GOTO(cpu, 0xBFC04298);
    PSX_GOTO(cpu, 0xBFC042E8);
    BOOT_BLOCK(cpu, 0xBFC042E8, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC042EC);
    BOOT_BLOCK(cpu, 0xBFC042EC, 6);
    LW(0xBFC042EC, R(SP) + 0x10u, S0, SP);
    LW(0xBFC042F0, R(SP) + 0x14u, S1, SP);
    LW(0xBFC042F4, R(SP) + 0x18u, S2, SP);
    LW(0xBFC042F8, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Descriptor to block (a0 = descriptor): 0x6238 + 44 * a0 for a0 < 16, else 0.
void VidaVIVO_func_1FC04304(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04304);
    BOOT_BLOCK(cpu, 0xBFC04304, 3);
    R(T0) = R(A0) < FILE_COUNT ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04328);
    PSX_GOTO(cpu, 0xBFC04310);
    BOOT_BLOCK(cpu, 0xBFC04310, 6);
    R(T1) = FCB_SIZE;
    cpu->lo = R(A0) * R(T1);
    cpu->hi = static_cast<u32>((static_cast<i64>(static_cast<i32>(R(A0))) * static_cast<i32>(R(T1))) >> 32);
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A0))));
    psx_muldiv_stall(cpu);
    R(T0) = cpu->lo;
    R(V0) = FILE_TABLE + R(T0);
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    BOOT_BLOCK(cpu, 0xBFC04328, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Failure exit (a0 = value): the long jump into the boot with a0.
void VidaVIVO_func_1FC04330(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04330);
    BOOT_BLOCK(cpu, 0xBFC04330, 6);
    R(SP) -= 24u;
    SW(0xBFC04334, R(SP) + 0x14u, RA, SP);
    R(A1) = R(A0);
    R(A0) = BOOT_JUMP_BUFFER;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_LONGJMP, 0xBFC04348);
    PSX_FN_END();
}

// Failure report (a1-a3 = values): prints, then tail-calls A0:B2h with 1.
void VidaVIVO_func_1FC04348(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04348);
    BOOT_BLOCK(cpu, 0xBFC04348, 5);
    R(SP) -= 24u;
    SW(0xBFC0434C, R(SP) + 0x14u, RA, SP);
    R(A0) = MSG_FAILURE;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC0435C);
    BOOT_BLOCK(cpu, 0xBFC0435C, 6);
    LW(0xBFC0435C, R(SP) + 0x14u, RA, SP);
    R(SP) += 24u;
    R(T9) = KCALL_A0;
    R(A0) = 1u;
    R(T1) = 0xB2u;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, KCALL_A0);
    PSX_FN_END();
}

// Free block: the first control block whose flags word is 0, not marked; 0
// after the failure report when all are in use.
void VidaVIVO_func_1FC04374(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04374);
    BOOT_BLOCK(cpu, 0xBFC04374, 2);
    R(V0) = FILE_TABLE;
    R(V1) = FILE_TABLE_END;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC0437C);
    BOOT_BLOCK(cpu, 0xBFC0437C, 2);
    LW(0xBFC0437C, R(V0) + FCB_FLAGS, T0, V0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC043C8);
    PSX_GOTO(cpu, 0xBFC04384);
    BOOT_BLOCK(cpu, 0xBFC04384, 3);
    R(V0) += FCB_SIZE;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC0437C);
    PSX_GOTO(cpu, 0xBFC04390);
    BOOT_BLOCK(cpu, 0xBFC04390, 6);
    R(SP) -= 24u;
    SW(0xBFC04394, R(SP) + 0x14u, RA, SP);
    R(A0) = MSG_NO_BLOCK;
    R(A1) = MSG_NO_BLOCK_ARG;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_FS_REPORT, 0xBFC043B8);
    BOOT_BLOCK(cpu, 0xBFC043B8, 4);
    LW(0xBFC043B8, R(SP) + 0x14u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC043C8, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Path parser (a0 = path, a1 = word for the device or 0, a2 = word for the
// unit): the rest of the path after the colon, or -1 when no device has
// the name. A device part longer than the 31 characters of the frame's
// buffer would run over the saved registers: the run ends in the fatal
// halt instead.
void VidaVIVO_func_1FC043D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC043D0);
    BOOT_BLOCK(cpu, 0xBFC043D0, 6);
    R(SP) -= 56u;
    SW(0xBFC043D4, R(SP) + 0x30u, S0, SP);
    SW(0xBFC043D8, R(SP) + 0x34u, RA, SP);
    SW(0xBFC043DC, R(SP) + 0x3Cu, A1, SP);
    R(S0) = R(A0);
    R(T2) = 0x20u;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0xBFC043E8);
    BOOT_BLOCK(cpu, 0xBFC043E8, 2);  // skip leading spaces
    psx_bh_lbu(cpu, R(S0), T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != R(T2)) PSX_GOTO(cpu, 0xBFC043F8);
    PSX_GOTO(cpu, 0xBFC043F0);
    BOOT_BLOCK(cpu, 0xBFC043F0, 2);
    R(S0) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC043E8);
    BOOT_BLOCK(cpu, 0xBFC043F8, 3);
    R(V1) = R(SP) + NAME_BUF;
    psx_bh_sb(cpu, 0xBFC043FC, R(V1), ZERO, V1);
    R(T3) = 0x3Au;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC04404);
    BOOT_BLOCK(cpu, 0xBFC04404, 3);  // copy up to the colon or the end
    psx_bh_lbu(cpu, R(S0), T0, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0 || R(T0) == R(T3)) PSX_GOTO(cpu, 0xBFC04424);
    PSX_GOTO(cpu, 0xBFC04410);
    BOOT_BLOCK(cpu, 0xBFC04410, 4);
    if (R(V1) - R(SP) >= NAME_BUF + NAME_BUF_SIZE - 1u) {
        psx_fatal_halt("The kernel's path parser was given a device name longer than 31 characters");
        PSX_FN_EXIT();
    }
    psx_bh_sb(cpu, 0xBFC04410, R(V1), T0, V1);
    R(V1) += 1u;
    R(S0) += 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04404);
    BOOT_BLOCK(cpu, 0xBFC04424, 4);
    psx_bh_sb(cpu, 0xBFC04424, R(V1), ZERO, V1);
    R(T2) = 0;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04480);
    PSX_GOTO(cpu, 0xBFC04434);
    BOOT_BLOCK(cpu, 0xBFC04434, 2);  // after the colon: find the first digit
    R(S0) += 1u;
    R(T1) = R(SP) + NAME_BUF;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC0443C);
    BOOT_BLOCK(cpu, 0xBFC0443C, 4);
    psx_bh_lbu(cpu, R(T1), T0, T1);
    R(T4) = R(T0) - 0x30u;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04480);
    if (R(T4) < 10u) PSX_GOTO(cpu, 0xBFC04458);
    PSX_GOTO(cpu, 0xBFC04450);
    BOOT_BLOCK(cpu, 0xBFC04450, 2);
    R(T1) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0443C);
    BOOT_BLOCK(cpu, 0xBFC04458, 1);  // the name ends at the digit
    psx_bh_sb(cpu, 0xBFC04458, R(T1), ZERO, T1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC0445C);
    BOOT_BLOCK(cpu, 0xBFC0445C, 8);  // fold the unit: x16 per character, plus a digit's value
    R(T4) = R(T0) - 0x30u;
    R(T2) <<= 4;
    if (R(T4) < 10u) R(T2) += R(T4);
    R(T1) += 1u;
    psx_bh_lbu(cpu, R(T1), T0, T1);
    PSX_CYC_ESTIMATE(8);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC0445C);
    PSX_GOTO(cpu, 0xBFC04480);
    BOOT_BLOCK(cpu, 0xBFC04480, 4);  // the unit, then the device lookup
    SW(0xBFC04480, R(A2), T2, A2);
    R(A0) = R(SP) + NAME_BUF;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_FS_FIND, 0xBFC04470);
    BOOT_BLOCK(cpu, 0xBFC04470, 4);
    LW(0xBFC04470, R(SP) + 0x3Cu, A1, SP);
    PSX_CYC_ESTIMATE(3);
    SW(0xBFC04478, R(A1), V0, A1);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04490);
    PSX_GOTO(cpu, 0xBFC04498);
    BOOT_BLOCK(cpu, 0xBFC04490, 2);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC044A0);
    BOOT_BLOCK(cpu, 0xBFC04498, 2);
    R(V0) = R(S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC044A0);
    BOOT_BLOCK(cpu, 0xBFC044A0, 4);
    LW(0xBFC044A0, R(SP) + 0x30u, S0, SP);
    LW(0xBFC044A4, R(SP) + 0x34u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Console poll pass: request 0x6602 to every block marked as a console.
void VidaVIVO_func_1FC044D0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC044D0);
    BOOT_BLOCK(cpu, 0xBFC044D0, 8);
    R(SP) -= 40u;
    SW(0xBFC044D4, R(SP) + 0x1Cu, S0, SP);
    SW(0xBFC044D8, R(SP) + 0x20u, S1, SP);
    SW(0xBFC044DC, R(SP) + 0x24u, RA, SP);
    SW(0xBFC044E0, R(SP) + 0x10u, ZERO, SP);
    R(S0) = FILE_TABLE;
    R(S1) = FILE_COUNT;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0xBFC044F0);
    BOOT_BLOCK(cpu, 0xBFC044F0, 3);
    LW(0xBFC044F0, R(S0) + FCB_FLAGS, T0, S0);
    R(T0) &= OPEN_CONSOLE;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04518);
    PSX_GOTO(cpu, 0xBFC044FC);
    BOOT_BLOCK(cpu, 0xBFC044FC, 5);
    LW(0xBFC044FC, R(SP) + 0x10u, A0, SP);
    R(A1) = REQ_POLL;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_IOCTL, 0xBFC04510);
    BOOT_BLOCK(cpu, 0xBFC04510, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC04518);
    BOOT_BLOCK(cpu, 0xBFC04518, 5);
    LW(0xBFC04518, R(SP) + 0x10u, T1, SP);
    R(T1) += 1u;
    SW(0xBFC04520, R(SP) + 0x10u, T1, SP);
    R(S0) += FCB_SIZE;
    PSX_CYC_ESTIMATE(5);
    if (R(T1) != R(S1)) PSX_GOTO(cpu, 0xBFC044F0);
    PSX_GOTO(cpu, 0xBFC0452C);
    BOOT_BLOCK(cpu, 0xBFC0452C, 3);
    LW(0xBFC0452C, R(SP) + 0x1Cu, S0, SP);
    LW(0xBFC04530, R(SP) + 0x20u, S1, SP);
    LW(0xBFC04534, R(SP) + 0x24u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Re-install (a0 = value for A0:3Ah): closes every descriptor, installs the
// console of the stored choice again, tail-calls A0:3Ah.
void VidaVIVO_func_1FC04538(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04538);
    BOOT_BLOCK(cpu, 0xBFC04538, 8);
    R(SP) -= 40u;
    SW(0xBFC0453C, R(SP) + 0x1Cu, S0, SP);
    SW(0xBFC04540, R(SP) + 0x20u, S1, SP);
    SW(0xBFC04544, R(SP) + 0x24u, RA, SP);
    SW(0xBFC04548, R(SP) + 0x10u, ZERO, SP);
    R(S1) = R(A0);
    R(S0) = FILE_COUNT;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0xBFC04550);
    BOOT_BLOCK(cpu, 0xBFC04550, 3);
    LW(0xBFC04550, R(SP) + 0x10u, A0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_FS_CLOSE, 0xBFC0455C);
    BOOT_BLOCK(cpu, 0xBFC0455C, 5);
    LW(0xBFC0455C, R(SP) + 0x10u, T0, SP);
    R(T0) += 1u;
    SW(0xBFC04564, R(SP) + 0x10u, T0, SP);
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != R(S0)) PSX_GOTO(cpu, 0xBFC04550);
    PSX_GOTO(cpu, 0xBFC04570);
    BOOT_BLOCK(cpu, 0xBFC04570, 3);
    psx_bh_lw(cpu, CONSOLE_CHOICE, A0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_STD_INSTALL, 0xBFC0457C);
    BOOT_BLOCK(cpu, 0xBFC0457C, 8);
    R(A0) = R(S1);
    LW(0xBFC04580, R(SP) + 0x1Cu, S0, SP);
    LW(0xBFC04584, R(SP) + 0x20u, S1, SP);
    LW(0xBFC04588, R(SP) + 0x24u, RA, SP);
    R(SP) += 40u;
    R(T9) = KCALL_A0;
    R(T1) = 0x3Au;
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, KCALL_A0);
    PSX_FN_END();
}

// Terminal test (a0 = descriptor): bit 1 of the block's device flags, 0
// for a descriptor out of range.
void VidaVIVO_func_1FC0459C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0459C);
    BOOT_BLOCK(cpu, 0xBFC0459C, 4);
    R(SP) -= 24u;
    SW(0xBFC045A0, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC045AC);
    BOOT_BLOCK(cpu, 0xBFC045AC, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC045D4);
    PSX_GOTO(cpu, 0xBFC045B4);
    BOOT_BLOCK(cpu, 0xBFC045B4, 6);
    LW(0xBFC045B4, R(V0) + FCB_DEVICE, T0, V0);
    LW(0xBFC045BC, R(T0) + DEV_FLAGS, T0, T0);
    R(V0) = (R(T0) >> 1) & 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0xBFC045D4);
    BOOT_BLOCK(cpu, 0xBFC045D4, 3);
    LW(0xBFC045D4, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Add device (a0 = descriptor record): copied into the lowest free slot,
// cache flush, the copy's init routine; 1, or 0 when the table is full.
void VidaVIVO_func_1FC045E0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC045E0);
    BOOT_BLOCK(cpu, 0xBFC045E0, 7);
    R(SP) -= 32u;
    SW(0xBFC045E4, R(SP) + 0x14u, S0, SP);
    SW(0xBFC045E8, R(SP) + 0x18u, S1, SP);
    SW(0xBFC045EC, R(SP) + 0x1Cu, RA, SP);
    R(S0) = DEVICE_TABLE;
    R(V1) = DEVICE_TABLE_END;
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC045FC);
    BOOT_BLOCK(cpu, 0xBFC045FC, 2);
    LW(0xBFC045FC, R(S0) + DEV_NAME, T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04620);
    PSX_GOTO(cpu, 0xBFC04604);
    BOOT_BLOCK(cpu, 0xBFC04604, 3);
    R(S0) += DEVICE_SIZE;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != R(V1)) PSX_GOTO(cpu, 0xBFC045FC);
    PSX_GOTO(cpu, 0xBFC04610);
    BOOT_BLOCK(cpu, 0xBFC04610, 2);  // table full
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04660);
    BOOT_BLOCK(cpu, 0xBFC04620, 6);
    R(A1) = R(A0);
    R(A0) = R(S0);
    R(A2) = DEVICE_SIZE;
    R(S1) = KCALL_A0;
    R(T1) = 0x2Au;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL_REG(cpu, S1, 0xBFC04638);
    BOOT_BLOCK(cpu, 0xBFC04638, 2);
    R(T1) = 0x44u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, S1, 0xBFC04640);
    BOOT_BLOCK(cpu, 0xBFC04640, 4);
    LW(0xBFC04640, R(S0) + DEV_INIT, V0, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0xBFC04650);
    BOOT_BLOCK(cpu, 0xBFC04650, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC04660);
    BOOT_BLOCK(cpu, 0xBFC04660, 5);
    LW(0xBFC04660, R(SP) + 0x14u, S0, SP);
    LW(0xBFC04664, R(SP) + 0x18u, S1, SP);
    LW(0xBFC04668, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
