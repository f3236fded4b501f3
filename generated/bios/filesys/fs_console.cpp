// The standard devices: the console opener and the standard-device
// installer of the file layer, the CD-ROM device's add-device stub, and our
// console device (its installer, which kernel calls A0:98h and A0:99h reach,
// and its transfer routine, which hands every written byte to the guest
// console; a carriage return, which the console output writes as its line
// end, becomes a line feed there).
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/memory.h"
#include "fs_console_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 CR = 13u, LF = 10u;
// Guest cycles charged per byte the console transfer hands on.
constexpr u32 k_console_byte_cycles = 6u;
}  // namespace

// Console opener: descriptors 0 and 1 closed, then opened on the console
// path for reading and writing.
void VidaVIVO_func_1FC04B2C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04B2C);
    BOOT_BLOCK(cpu, 0xBFC04B2C, 5);
    R(SP) -= 24u;
    SW(0xBFC04B30, R(SP) + 0x14u, RA, SP);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_CLOSE, 0xBFC04B40);
    BOOT_BLOCK(cpu, 0xBFC04B40, 3);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_FS_CLOSE, 0xBFC04B4C);
    BOOT_BLOCK(cpu, 0xBFC04B4C, 3);
    R(A0) = ROM_CONSOLE_PATH;
    R(A1) = CONSOLE_MODE_READ;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_FS_OPEN, 0xBFC04B58);
    BOOT_BLOCK(cpu, 0xBFC04B58, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC04B74);
    PSX_GOTO(cpu, 0xBFC04B60);
    BOOT_BLOCK(cpu, 0xBFC04B60, 5);  // tail call: the write open
    LW(0xBFC04B60, R(SP) + 0x14u, RA, SP);
    R(A0) = ROM_CONSOLE_PATH;
    R(A1) = CONSOLE_MODE_WRITE;
    R(SP) += 24u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, ROM_FS_OPEN);
    BOOT_BLOCK(cpu, 0xBFC04B74, 3);
    LW(0xBFC04B74, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Standard-device installer (a0 = console choice): POST 3 and 4 around the
// removal of the console device, the console of the choice (0: A0:99h,
// 1: A0:98h; any other value installs none), POST 5, the console files, POST 6.
void VidaVIVO_func_1FC04B84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04B84);
    BOOT_BLOCK(cpu, 0xBFC04B84, 10);
    R(SP) -= 32u;
    SW(0xBFC04B88, R(SP) + 0x14u, S0, SP);
    SW(0xBFC04B8C, R(SP) + 0x18u, S1, SP);
    SW(0xBFC04B90, R(SP) + 0x1Cu, RA, SP);
    R(S1) = R(A0);
    R(S0) = POST_BASE;
    R(T0) = 3u;
    psx_bh_sb(cpu, 0xBFC04BA0, POST_ADDR, T0, S0);
    psx_bh_sw(cpu, 0xBFC04BA4, CONSOLE_COLUMN, ZERO, ZERO);
    R(A0) = ROM_CONSOLE_NAME;
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, ROM_FS_REMOVE, 0xBFC04BB8);
    BOOT_BLOCK(cpu, 0xBFC04BB8, 4);
    R(T0) = 4u;
    psx_bh_sb(cpu, 0xBFC04BBC, POST_ADDR, T0, S0);
    PSX_CYC_ESTIMATE(4);
    if (R(S1) == 0) PSX_GOTO(cpu, 0xBFC04BD8);
    PSX_GOTO(cpu, 0xBFC04BC8);
    BOOT_BLOCK(cpu, 0xBFC04BC8, 2);
    R(T0) = 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(S1) != R(T0)) PSX_GOTO(cpu, 0xBFC04C04);
    PSX_GOTO(cpu, 0xBFC04BE4);
    BOOT_BLOCK(cpu, 0xBFC04BD8, 3);  // choice 0
    R(T2) = KCALL_A0;
    R(T1) = 0x99u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, T2, 0xBFC04BF4);
    BOOT_BLOCK(cpu, 0xBFC04BE4, 3);  // choice 1
    R(T2) = KCALL_A0;
    R(T1) = 0x98u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, T2, 0xBFC04BF4);
    BOOT_BLOCK(cpu, 0xBFC04BF4, 3);
    R(T0) = 5u;
    psx_bh_sb(cpu, 0xBFC04BF4, POST_ADDR, T0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_CONSOLE_OPENER, 0xBFC04C00);
    BOOT_BLOCK(cpu, 0xBFC04C00, 1);
    R(T0) = 6u;
    psx_bh_sb(cpu, 0xBFC04C00, POST_ADDR, T0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC04C04);
    BOOT_BLOCK(cpu, 0xBFC04C04, 3);
    LW(0xBFC04C04, R(SP) + 0x14u, S0, SP);
    LW(0xBFC04C08, R(SP) + 0x18u, S1, SP);
    LW(0xBFC04C08, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The CD-ROM device's add-device stub: B0:47h with its record, a tail call.
void VidaVIVO_func_1FC030BC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC030BC);
    BOOT_BLOCK(cpu, 0xBFC030BC, 5);
    R(T0) = KCALL_B0;
    R(T1) = 0x47u;
    R(A0) = ROM_CD_DEVICE;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, KCALL_B0);
    PSX_FN_END();
}

// Our console installer (A0:98h, A0:99h): B0:47h with our console record, a tail call.
void VidaVIVO_func_1FC7E000(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC7E000);
    BOOT_BLOCK(cpu, 0xBFC7E000, 5);
    R(T0) = KCALL_B0;
    R(T1) = 0x47u;
    R(A0) = ROM_CONSOLE_DEVICE;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, KCALL_B0);
    PSX_FN_END();
}

// Our console's transfer routine (a0 = block, a1 = direction): a write
// hands the block's count of bytes from its buffer to the guest console and
// returns the count; a read finds no input and returns 0.
void VidaVIVO_func_1FC7E040(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC7E040);
    BOOT_BLOCK(cpu, 0xBFC7E040, 4);
    R(V0) = 0;
    R(T0) = TRANSFER_WRITE;
    PSX_CYC_ESTIMATE(4);
    if (R(A1) != R(T0)) PSX_GOTO(cpu, 0xBFC7E080);
    PSX_GOTO(cpu, 0xBFC7E050);
    BOOT_BLOCK(cpu, 0xBFC7E050, 4);
    LW(0xBFC7E050, R(A0) + FCB_BUFFER, T1, A0);
    LW(0xBFC7E054, R(A0) + FCB_COUNT, T2, A0);
    R(V0) = R(T2);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0xBFC7E060);
    BOOT_BLOCK(cpu, 0xBFC7E060, 2);  // one byte per pass
    PSX_CYC_ESTIMATE(2);
    if (R(T2) == 0) PSX_GOTO(cpu, 0xBFC7E080);
    PSX_GOTO(cpu, 0xBFC7E068);
    BOOT_BLOCK(cpu, 0xBFC7E068, 5);
    {
        const u32 c = psx_bh_lbu(cpu, R(T1), T3, T1);
        psx_guest_tty_putchar(static_cast<u8>(c == CR ? LF : c));
    }
    R(T1) += 1u;
    R(T2) -= 1u;
    PSX_CYC_ESTIMATE(k_console_byte_cycles);
    PSX_GOTO(cpu, 0xBFC7E060);
    BOOT_BLOCK(cpu, 0xBFC7E080, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
