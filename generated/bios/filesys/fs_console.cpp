// The console layer and the standard devices: printf and its output
// routine, the character routines on descriptors and on the console, the
// string output, the console opener and the standard-device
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
constexpr u32 CR = 13u, LF = 10u, TAB = 9u, SPACE = 0x20u, BS = 8u, DEL = 0x7Fu, BELL = 7u, LITERAL_NEXT = 0x16u;
// The line input stores at most this many characters before its terminator.
constexpr u32 LINE_MAX = 125u;
constexpr u32 NEG1 = 0xFFFFFFFFu;
constexpr u32 ROM_FS_READ = 0xBFC04840u, ROM_FS_WRITE = 0xBFC04974u, ROM_CONSOLE_PUTC = 0xBFC04D1Cu,
              ROM_PRINTF_OUTPUT = 0xBFC04668u, ROM_CONSOLE_GETC = 0xBFC04DA0u, ROM_FORMAT_CORE = 0xBFC088F0u, ROM_NULL_TEXT = 0xBFC097ACu;
// Guest cycles charged per byte the console transfer hands on.
constexpr u32 k_console_byte_cycles = 6u;
}  // namespace

// Console opener: descriptors 0 and 1 closed, then opened on the console
// path for reading and writing.
void VidaVIVO_func_1FC04B2C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04B2C);
    BOOT_BLOCK(cpu, 0xBFC04B2C, 5);
    R(SP) -= 24u;
    SW(0xBFC04B30, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04B34, R(SP) + 0x14u, RA, SP);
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
    BOOT_BLOCK(cpu, 0xBFC04B60, 6);  // tail call: the write open
    LW(0xBFC04B60, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04B64, R(SP) + 0x14u, RA, SP);
    R(A0) = ROM_CONSOLE_PATH;
    R(A1) = CONSOLE_MODE_WRITE;
    R(SP) += 24u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, ROM_FS_OPEN);
    BOOT_BLOCK(cpu, 0xBFC04B74, 4);
    LW(0xBFC04B74, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04B78, R(SP) + 0x14u, RA, SP);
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

// printf's output routine (a0 = characters, a1 = their number): each
// character, sign-extended, through kernel call B0:3Dh.
void VidaVIVO_func_1FC04668(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04668);
    BOOT_BLOCK(cpu, 0xBFC04668, 9);
    R(SP) -= 32u;
    SW(0xBFC0466C, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04670, R(SP) + 0x14u, S1, SP);
    SW(0xBFC04674, R(SP) + 0x18u, S2, SP);
    SW(0xBFC04678, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A0) + R(A1);
    R(S2) = KCALL_B0;
    PSX_CYC_ESTIMATE(9);
    PSX_RUN_ON(cpu, 0xBFC0468C);
    BOOT_BLOCK(cpu, 0xBFC0468C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S0) == R(S1)) PSX_GOTO(cpu, 0xBFC046A8);
    PSX_GOTO(cpu, 0xBFC04694);
    BOOT_BLOCK(cpu, 0xBFC04694, 4);
    psx_bh_lb(cpu, R(S0), A0, S0);
    R(S0) += 1u;
    R(T1) = 0x3Du;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, S2, 0xBFC046B8);
    BOOT_BLOCK(cpu, 0xBFC046B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0468C);
    BOOT_BLOCK(cpu, 0xBFC046A8, 5);
    LW(0xBFC046A8, R(SP) + 0x10u, S0, SP);
    LW(0xBFC046AC, R(SP) + 0x14u, S1, SP);
    LW(0xBFC046B0, R(SP) + 0x18u, S2, SP);
    LW(0xBFC046B4, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Descriptor character read (a0 = descriptor): the byte read, sign-extended, or -1.
void VidaVIVO_func_1FC04CBC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04CBC);
    BOOT_BLOCK(cpu, 0xBFC04CBC, 5);
    R(SP) -= 32u;
    SW(0xBFC04CC0, R(SP) + 0x1Cu, RA, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_READ, 0xBFC04CD0);
    BOOT_BLOCK(cpu, 0xBFC04CD0, 5);
    R(T0) = static_cast<i32>(R(V0)) > 0 ? 1u : 0u;
    R(V0) = NEG1;
    if (R(T0) != 0) psx_bh_lb(cpu, R(SP) + 0x10u, V0, SP);
    LW(0xBFC04CE0, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Descriptor character write (a0 = character, a1 = descriptor): the write's result.
void VidaVIVO_func_1FC04CF0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04CF0);
    BOOT_BLOCK(cpu, 0xBFC04CF0, 7);
    R(SP) -= 32u;
    SW(0xBFC04CF4, R(SP) + 0x1Cu, RA, SP);
    psx_bh_sb(cpu, 0xBFC04CF8, R(SP) + 0x10u, A0, SP);
    R(A0) = R(A1);
    R(A1) = R(SP) + 0x10u;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, ROM_FS_WRITE, 0xBFC04D0C);
    BOOT_BLOCK(cpu, 0xBFC04D0C, 3);
    LW(0xBFC04D0C, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Console character output (a0 = character): a tab as spaces to the next
// multiple of 8 columns, a line feed as one carriage return, any other
// value's low byte to descriptor 1; the column follows.
void VidaVIVO_func_1FC04D1C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04D1C);
    BOOT_BLOCK(cpu, 0xBFC04D1C, 6);
    R(SP) -= 32u;
    SW(0xBFC04D20, R(SP) + 0x18u, S0, SP);
    SW(0xBFC04D24, R(SP) + 0x1Cu, RA, SP);
    R(S0) = R(A0);
    R(T0) = TAB;
    PSX_CYC_ESTIMATE(6);
    if (R(S0) != R(T0)) PSX_GOTO(cpu, 0xBFC04D58);
    PSX_GOTO(cpu, 0xBFC04D34);
    BOOT_BLOCK(cpu, 0xBFC04D34, 2);  // a tab: one space per pass
    R(A0) = SPACE;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04D3C);
    BOOT_BLOCK(cpu, 0xBFC04D3C, 3);
    psx_bh_lw(cpu, CONSOLE_COLUMN, T0, ZERO);
    R(T0) &= 7u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC04D34);
    PSX_GOTO(cpu, 0xBFC04D90);
    BOOT_BLOCK(cpu, 0xBFC04D58, 2);
    R(T0) = LF;
    PSX_CYC_ESTIMATE(2);
    if (R(S0) != R(T0)) PSX_GOTO(cpu, 0xBFC04D78);
    PSX_GOTO(cpu, 0xBFC04D6C);
    BOOT_BLOCK(cpu, 0xBFC04D6C, 2);  // a line feed: one carriage return, column 0
    R(A0) = CR;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04D74);
    BOOT_BLOCK(cpu, 0xBFC04D74, 1);
    psx_bh_sw(cpu, 0xBFC04D74, CONSOLE_COLUMN, ZERO, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04D90);
    BOOT_BLOCK(cpu, 0xBFC04D78, 8);  // any other: the byte to descriptor 1
    psx_bh_sb(cpu, 0xBFC04D78, R(SP) + 0x10u, S0, SP);
    psx_bh_lw(cpu, CONSOLE_COLUMN, T0, ZERO);
    R(T0) += 1u;
    psx_bh_sw(cpu, 0xBFC04D84, CONSOLE_COLUMN, T0, ZERO);
    R(A0) = 1u;
    R(A1) = R(SP) + 0x10u;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, ROM_FS_WRITE, 0xBFC04D98);
    BOOT_BLOCK(cpu, 0xBFC04D98, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04D90);
    BOOT_BLOCK(cpu, 0xBFC04D90, 4);
    LW(0xBFC04D90, R(SP) + 0x18u, S0, SP);
    LW(0xBFC04D94, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Console character input: one byte read from descriptor 0, 7 bits of it.
void VidaVIVO_func_1FC04DA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04DA0);
    BOOT_BLOCK(cpu, 0xBFC04DA0, 6);
    R(SP) -= 32u;
    SW(0xBFC04DA4, R(SP) + 0x1Cu, RA, SP);
    R(A0) = 0;
    R(A1) = R(SP) + 0x10u;
    R(A2) = 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_FS_READ, 0xBFC04DB8);
    BOOT_BLOCK(cpu, 0xBFC04DB8, 5);
    psx_bh_lbu(cpu, R(SP) + 0x10u, V0, SP);
    R(V0) &= 0x7Fu;
    LW(0xBFC04DC0, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// String output (a0 = text, or 0 for the placeholder): each byte through
// the console character output, no line end added.
void VidaVIVO_func_1FC04F1C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04F1C);
    BOOT_BLOCK(cpu, 0xBFC04F1C, 5);
    R(SP) -= 24u;
    SW(0xBFC04F20, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04F24, R(SP) + 0x14u, RA, SP);
    R(S0) = R(A0) != 0 ? R(A0) : ROM_NULL_TEXT;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0xBFC04F30);
    BOOT_BLOCK(cpu, 0xBFC04F30, 2);
    psx_bh_lb(cpu, R(S0), A0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) == 0) PSX_GOTO(cpu, 0xBFC04F4C);
    PSX_GOTO(cpu, 0xBFC04F38);
    BOOT_BLOCK(cpu, 0xBFC04F38, 2);
    R(S0) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04F44);
    BOOT_BLOCK(cpu, 0xBFC04F44, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04F30);
    BOOT_BLOCK(cpu, 0xBFC04F4C, 4);
    LW(0xBFC04F4C, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04F50, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// printf (a0 = format, values in a1-a3 and the caller's stack words): the
// values in a1-a3 go to the caller's home slots, so that all of them form
// one word array at the caller's sp + 4 for the formatted-print core, which
// prints through the output routine above.
void VidaVIVO_func_1FC04F64(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04F64);
    BOOT_BLOCK(cpu, 0xBFC04F64, 12);
    R(SP) -= 32u;
    SW(0xBFC04F68, R(SP) + 0x24u, A1, SP);
    SW(0xBFC04F6C, R(SP) + 0x28u, A2, SP);
    SW(0xBFC04F70, R(SP) + 0x2Cu, A3, SP);
    SW(0xBFC04F74, R(SP) + 0x1Cu, RA, SP);
    R(A2) = R(A0);
    R(A3) = R(SP) + 0x24u;
    SW(0xBFC04F80, R(SP) + 0x10u, A3, SP);
    R(A0) = ROM_PRINTF_OUTPUT;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, ROM_FORMAT_CORE, 0xBFC04F94);
    BOOT_BLOCK(cpu, 0xBFC04F94, 3);
    LW(0xBFC04F94, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Line input (a0 = buffer of 126 bytes): characters from the console with
// echo until a line feed or carriage return; backspace and delete erase,
// 0x16 takes the next character literally, a tab is a space, at most 125
// characters are stored, anything else without a meaning rings the bell.
// Returns the buffer.
void VidaVIVO_func_1FC04DCC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04DCC);
    BOOT_BLOCK(cpu, 0xBFC04DCC, 20);
    R(SP) -= 56u;
    SW(0xBFC04DD0, R(SP) + 0x14u, S0, SP);
    SW(0xBFC04DD4, R(SP) + 0x18u, S1, SP);
    SW(0xBFC04DD8, R(SP) + 0x1Cu, S2, SP);
    SW(0xBFC04DDC, R(SP) + 0x20u, S3, SP);
    SW(0xBFC04DE0, R(SP) + 0x24u, S4, SP);
    SW(0xBFC04DE4, R(SP) + 0x28u, S5, SP);
    SW(0xBFC04DE8, R(SP) + 0x2Cu, S6, SP);
    SW(0xBFC04DEC, R(SP) + 0x30u, S7, SP);
    SW(0xBFC04DF0, R(SP) + 0x34u, RA, SP);
    R(S1) = R(A0);
    R(S0) = R(A0);
    R(S2) = R(A0) + LINE_MAX;
    R(S3) = BS;
    R(S4) = DEL;
    R(S5) = TAB;
    R(S6) = LF;
    R(S7) = CR;
    PSX_CYC_ESTIMATE(20);
    PSX_RUN_ON(cpu, 0xBFC04E14);
    BOOT_BLOCK(cpu, 0xBFC04E14, 2);  // step 1: the next character
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_GETC, 0xBFC04E1C);
    BOOT_BLOCK(cpu, 0xBFC04E1C, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == R(S3) || R(V0) == R(S4)) PSX_GOTO(cpu, 0xBFC04E28);
    PSX_GOTO(cpu, 0xBFC04E58);
    BOOT_BLOCK(cpu, 0xBFC04E28, 2);  // backspace or delete
    R(T0) = R(S1) < R(S0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04EB4);
    PSX_GOTO(cpu, 0xBFC04E34);
    BOOT_BLOCK(cpu, 0xBFC04E34, 2);  // erase: back, space, back
    R(A0) = BS;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04E3C);
    BOOT_BLOCK(cpu, 0xBFC04E3C, 2);
    R(A0) = SPACE;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04E44);
    BOOT_BLOCK(cpu, 0xBFC04E44, 2);
    R(S0) -= 1u;
    R(A0) = BS;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04E4C);
    BOOT_BLOCK(cpu, 0xBFC04E4C, 2);  // the shared echo of a backspace or the bell
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04E54);
    BOOT_BLOCK(cpu, 0xBFC04E54, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC04E14);
    BOOT_BLOCK(cpu, 0xBFC04E58, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != R(S5)) PSX_GOTO(cpu, 0xBFC04E68);
    PSX_GOTO(cpu, 0xBFC04E60);
    BOOT_BLOCK(cpu, 0xBFC04E60, 2);  // a tab: a space
    R(V0) = SPACE;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04EBC);
    BOOT_BLOCK(cpu, 0xBFC04E68, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == R(S6) || R(V0) == R(S7)) PSX_GOTO(cpu, 0xBFC04ED8);
    PSX_GOTO(cpu, 0xBFC04E74);
    BOOT_BLOCK(cpu, 0xBFC04E74, 2);
    R(T0) = LITERAL_NEXT;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != R(T0)) PSX_GOTO(cpu, 0xBFC04EB4);
    PSX_GOTO(cpu, 0xBFC04E7C);
    BOOT_BLOCK(cpu, 0xBFC04E7C, 2);  // literal next: whatever comes is stored
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_GETC, 0xBFC04E84);
    BOOT_BLOCK(cpu, 0xBFC04E84, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC04EC0);
    BOOT_BLOCK(cpu, 0xBFC04EB4, 2);  // step 7: control characters ring the bell
    R(T0) = R(V0) < SPACE ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC04ED0);
    PSX_GOTO(cpu, 0xBFC04EBC);
    BOOT_BLOCK(cpu, 0xBFC04EBC, 1);  // step 8: the character, sign-extended from its low byte
    R(V0) = psx_sext8(R(V0) & 0xFFu);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04EC0);
    BOOT_BLOCK(cpu, 0xBFC04EC0, 3);  // store and echo while there is room
    R(T0) = R(S0) < R(S2) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04ED0);
    PSX_GOTO(cpu, 0xBFC04E8C);
    BOOT_BLOCK(cpu, 0xBFC04E8C, 4);
    psx_bh_sb(cpu, 0xBFC04E8C, R(S0), V0, S0);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04EA0);
    BOOT_BLOCK(cpu, 0xBFC04EA0, 2);
    R(S0) += 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04E14);
    BOOT_BLOCK(cpu, 0xBFC04ED0, 2);  // the bell
    R(A0) = BELL;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04E4C);
    BOOT_BLOCK(cpu, 0xBFC04ED8, 2);  // the line end: one carriage return, not stored
    R(A0) = CR;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CONSOLE_PUTC, 0xBFC04EE0);
    BOOT_BLOCK(cpu, 0xBFC04EE0, 15);
    psx_bh_sb(cpu, 0xBFC04EE0, R(S0), ZERO, S0);
    psx_bh_sw(cpu, 0xBFC04EE4, CONSOLE_COLUMN, ZERO, ZERO);
    R(V0) = R(S1);
    LW(0xBFC04EEC, R(SP) + 0x14u, S0, SP);
    LW(0xBFC04EF0, R(SP) + 0x18u, S1, SP);
    LW(0xBFC04EF4, R(SP) + 0x1Cu, S2, SP);
    LW(0xBFC04EF8, R(SP) + 0x20u, S3, SP);
    LW(0xBFC04EFC, R(SP) + 0x24u, S4, SP);
    LW(0xBFC04F00, R(SP) + 0x28u, S5, SP);
    LW(0xBFC04F04, R(SP) + 0x2Cu, S6, SP);
    LW(0xBFC04F08, R(SP) + 0x30u, S7, SP);
    LW(0xBFC04F0C, R(SP) + 0x34u, RA, SP);
    PSX_CYC_ESTIMATE(13);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
