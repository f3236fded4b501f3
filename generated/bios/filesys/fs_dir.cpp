// The file layer's calls on paths: the first and next directory entry of a
// search, format, rename and delete. Each finds the device with the path
// parser, hands the device's routine a control block carrying the unit and
// the device, and shapes its answer.
//
// The search keeps one control block for as long as the layer runs (word
// 0x4BF4). That block is marked in use (flags word 1) from the first
// search on, so the free-block search never hands it to an open file that
// a later search would then rewrite; a next-entry call with no search
// block finds no entry.
#include "generated/bios/filesys/fs_common.h"
#include "fs_dir_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
inline void set_error(CPUState* cpu, u32 pc, u32 code) { swi(cpu, pc, FILE_ERROR, V1, code, ZERO); }
}  // namespace

// First entry (a0 = path with the name pattern, a1 = the caller's entry record).
void VidaVIVO_func_1FC03F00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03F00);
    BOOT_BLOCK(cpu, 0xBFC03F00, 8);
    R(SP) -= 32u;
    SW(0xBFC03F04, R(SP) + 0x18u, S0, SP);
    SW(0xBFC03F08, R(SP) + 0x1Cu, RA, SP);
    SW(0xBFC03F0C, R(SP) + 36u, A1, SP);
    SW(0xBFC03F10, R(SP) + 32u, A0, SP);
    R(S0) = 0;
    psx_bh_lw(cpu, R(S0) + SEARCH_BLOCK, T0, S0);
    PSX_CYC_ESTIMATE(8);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC03F48);
    PSX_GOTO(cpu, 0xBFC03F1C);
    BOOT_BLOCK(cpu, 0xBFC03F1C, 2);  // no search block yet: take one
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC03F24);
    BOOT_BLOCK(cpu, 0xBFC03F24, 2);
    psx_bh_sw(cpu, 0xBFC03F24, R(S0) + SEARCH_BLOCK, V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC03F48);
    PSX_GOTO(cpu, 0xBFC03F2C);
    BOOT_BLOCK(cpu, 0xBFC03F2C, 4);
    set_error(cpu, 0xBFC03F30, E_MFILE);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC03FA0);
    BOOT_BLOCK(cpu, 0xBFC03F48, 5);  // parse the path
    LW(0xBFC03F48, R(SP) + 32u, A0, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = R(SP) + 0x14u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC03F5C);
    BOOT_BLOCK(cpu, 0xBFC03F5C, 3);
    psx_bh_lw(cpu, R(S0) + SEARCH_BLOCK, T0, S0);
    swi(cpu, 0xBFC03F60, R(T0) + FCB_FLAGS, T1, SEARCH_IN_USE, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != NEG1) PSX_GOTO(cpu, 0xBFC03F78);
    PSX_GOTO(cpu, 0xBFC03F68);
    BOOT_BLOCK(cpu, 0xBFC03F68, 3);  // no such device; the block stays the search's
    set_error(cpu, 0xBFC03F6C, E_NODEV);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC03FA0);
    BOOT_BLOCK(cpu, 0xBFC03F78, 9);  // unit and device into the block, the device's first entry
    LW(0xBFC03F78, R(SP) + 0x14u, T1, SP);
    SW(0xBFC03F7C, R(T0) + FCB_UNIT, T1, T0);
    LW(0xBFC03F80, R(SP) + 0x10u, T2, SP);
    SW(0xBFC03F84, R(T0) + FCB_DEVICE, T2, T0);
    LW(0xBFC03F88, R(T2) + DEV_FIRST, T3, T2);
    R(A1) = R(V0);
    R(A0) = R(T0);
    LW(0xBFC03F94, R(SP) + 36u, A2, SP);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL_REG(cpu, T3, 0xBFC03FA8);
    BOOT_BLOCK(cpu, 0xBFC03FA8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC03FA0);
    BOOT_BLOCK(cpu, 0xBFC03FA0, 3);
    LW(0xBFC03FA0, R(SP) + 0x18u, S0, SP);
    LW(0xBFC03FA4, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Next entry (a0 = the caller's entry record): a tail jump into the search
// device's next-entry routine, which returns straight to the caller.
void VidaVIVO_func_1FC03FB0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03FB0);
    BOOT_BLOCK(cpu, 0xBFC03FB0, 3);
    psx_bh_lw(cpu, SEARCH_BLOCK, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC03FCC);
    PSX_GOTO(cpu, 0xBFC03FBC);
    BOOT_BLOCK(cpu, 0xBFC03FBC, 4);
    LW(0xBFC03FBC, R(T0) + FCB_DEVICE, T1, T0);
    LW(0xBFC03FC0, R(T1) + DEV_NEXT, T2, T1);
    R(A1) = R(A0);
    R(A0) = R(T0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(T2));
    BOOT_BLOCK(cpu, 0xBFC03FCC, 2);  // no search yet: no entry
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Format (a0 = path): 1 done, 0 failed.
void VidaVIVO_func_1FC03FD4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03FD4);
    BOOT_BLOCK(cpu, 0xBFC03FD4, 5);
    R(SP) -= 32u;
    SW(0xBFC03FD8, R(SP) + 0x18u, S0, SP);
    SW(0xBFC03FDC, R(SP) + 0x1Cu, RA, SP);
    SW(0xBFC03FE0, R(SP) + 32u, A0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC03FE8);
    BOOT_BLOCK(cpu, 0xBFC03FE8, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC0400C);
    PSX_GOTO(cpu, 0xBFC03FF0);
    BOOT_BLOCK(cpu, 0xBFC03FF0, 3);
    set_error(cpu, 0xBFC03FF4, E_MFILE);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04074);
    BOOT_BLOCK(cpu, 0xBFC0400C, 5);
    LW(0xBFC0400C, R(SP) + 32u, A0, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = R(SP) + 0x14u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC04020);
    BOOT_BLOCK(cpu, 0xBFC04020, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != NEG1) PSX_GOTO(cpu, 0xBFC0403C);
    PSX_GOTO(cpu, 0xBFC04028);
    BOOT_BLOCK(cpu, 0xBFC04028, 4);
    set_error(cpu, 0xBFC0402C, E_NODEV);
    SW(0xBFC04030, R(S0) + FCB_FLAGS, ZERO, S0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04074);
    BOOT_BLOCK(cpu, 0xBFC0403C, 8);
    LW(0xBFC0403C, R(SP) + 0x14u, T1, SP);
    SW(0xBFC04040, R(S0) + FCB_UNIT, T1, S0);
    LW(0xBFC04044, R(SP) + 0x10u, T2, SP);
    SW(0xBFC04048, R(S0) + FCB_DEVICE, T2, S0);
    LW(0xBFC0404C, R(T2) + DEV_FORMAT, T3, T2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL_REG(cpu, T3, 0xBFC04064);
    BOOT_BLOCK(cpu, 0xBFC04064, 2);
    SW(0xBFC04064, R(S0) + FCB_FLAGS, ZERO, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC04050);
    PSX_GOTO(cpu, 0xBFC0406C);
    BOOT_BLOCK(cpu, 0xBFC04050, 3);
    LW(0xBFC04050, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC04054, FILE_ERROR, T0, ZERO);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04074);
    BOOT_BLOCK(cpu, 0xBFC0406C, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04074);
    BOOT_BLOCK(cpu, 0xBFC04074, 3);
    LW(0xBFC04074, R(SP) + 0x18u, S0, SP);
    LW(0xBFC04078, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Rename (a0 = old path, a1 = new path): 1 done, 0 failed. The two blocks
// taken are one block, as nothing marks the first.
void VidaVIVO_func_1FC04FA4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04FA4);
    BOOT_BLOCK(cpu, 0xBFC04FA4, 9);
    R(SP) -= 56u;
    SW(0xBFC04FA8, R(SP) + 0x20u, S0, SP);
    SW(0xBFC04FAC, R(SP) + 0x24u, S1, SP);
    SW(0xBFC04FB0, R(SP) + 0x28u, S2, SP);
    SW(0xBFC04FB4, R(SP) + 0x2Cu, S3, SP);
    SW(0xBFC04FB8, R(SP) + 0x30u, RA, SP);
    SW(0xBFC04FBC, R(SP) + 60u, A1, SP);
    R(S2) = R(A0);
    R(S3) = NEG1;
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC04FC8);
    BOOT_BLOCK(cpu, 0xBFC04FC8, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC04FF8);
    PSX_GOTO(cpu, 0xBFC04FD0);
    BOOT_BLOCK(cpu, 0xBFC04FD0, 3);
    set_error(cpu, 0xBFC04FD4, E_MFILE);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC050C4);
    BOOT_BLOCK(cpu, 0xBFC04FF8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC05000);
    BOOT_BLOCK(cpu, 0xBFC05000, 2);
    R(S1) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC05018);
    PSX_GOTO(cpu, 0xBFC05008);
    BOOT_BLOCK(cpu, 0xBFC05008, 4);
    set_error(cpu, 0xBFC0500C, E_MFILE);
    SW(0xBFC05010, R(S0) + FCB_FLAGS, ZERO, S0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC050C4);
    BOOT_BLOCK(cpu, 0xBFC05018, 4);  // the old path
    R(A0) = R(S2);
    R(A1) = R(SP) + 0x1Cu;
    R(A2) = R(SP) + 0x18u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC0502C);
    BOOT_BLOCK(cpu, 0xBFC0502C, 2);
    R(S2) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != R(S3)) PSX_GOTO(cpu, 0xBFC05040);
    PSX_GOTO(cpu, 0xBFC05034);
    BOOT_BLOCK(cpu, 0xBFC05034, 2);
    R(T0) = E_NODEV;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC050A4);
    BOOT_BLOCK(cpu, 0xBFC05040, 5);  // the new path
    LW(0xBFC05040, R(SP) + 60u, A0, SP);
    R(A1) = R(SP) + 0x14u;
    R(A2) = R(SP) + 0x10u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC05054);
    BOOT_BLOCK(cpu, 0xBFC05054, 4);  // the units first, then the new path's device
    LW(0xBFC05054, R(SP) + 0x18u, T1, SP);
    LW(0xBFC05058, R(SP) + 0x10u, T2, SP);
    R(T0) = E_XDEV;
    PSX_CYC_ESTIMATE(4);
    if (R(T1) != R(T2)) PSX_GOTO(cpu, 0xBFC050A4);
    PSX_GOTO(cpu, 0xBFC05064);
    BOOT_BLOCK(cpu, 0xBFC05064, 2);
    R(T0) = E_NODEV;
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == R(S3)) PSX_GOTO(cpu, 0xBFC050A4);
    PSX_GOTO(cpu, 0xBFC0506C);
    BOOT_BLOCK(cpu, 0xBFC0506C, 13);  // unit and devices into the blocks, the old device's rename
    SW(0xBFC0506C, R(S0) + FCB_UNIT, T1, S0);
    LW(0xBFC05070, R(SP) + 0x1Cu, T3, SP);
    SW(0xBFC05074, R(S0) + FCB_DEVICE, T3, S0);
    SW(0xBFC05078, R(S1) + FCB_UNIT, T1, S1);
    LW(0xBFC0507C, R(SP) + 0x14u, T4, SP);
    SW(0xBFC05080, R(S1) + FCB_DEVICE, T4, S1);
    LW(0xBFC05084, R(T3) + DEV_RENAME, T5, T3);
    R(A0) = R(S0);
    R(A1) = R(S2);
    R(A2) = R(S1);
    R(A3) = R(V0);
    PSX_CYC_ESTIMATE(13);
    PSX_CALL_REG(cpu, T5, 0xBFC050B8);
    BOOT_BLOCK(cpu, 0xBFC050B8, 3);
    SW(0xBFC050B8, R(S0) + FCB_FLAGS, ZERO, S0);
    SW(0xBFC050BC, R(S1) + FCB_FLAGS, ZERO, S1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC050C0);
    PSX_GOTO(cpu, 0xBFC05094);
    BOOT_BLOCK(cpu, 0xBFC05094, 3);  // refused: the old block's code
    LW(0xBFC05094, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC05098, FILE_ERROR, T0, ZERO);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC050C4);
    BOOT_BLOCK(cpu, 0xBFC050A4, 5);  // a failed lookup: the code in t0, both blocks freed
    psx_bh_sw(cpu, 0xBFC050A4, FILE_ERROR, T0, ZERO);
    SW(0xBFC050A8, R(S0) + FCB_FLAGS, ZERO, S0);
    SW(0xBFC050AC, R(S1) + FCB_FLAGS, ZERO, S1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC050C4);
    BOOT_BLOCK(cpu, 0xBFC050C0, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC050C4);
    BOOT_BLOCK(cpu, 0xBFC050C4, 6);
    LW(0xBFC050C4, R(SP) + 0x20u, S0, SP);
    LW(0xBFC050C8, R(SP) + 0x24u, S1, SP);
    LW(0xBFC050CC, R(SP) + 0x28u, S2, SP);
    LW(0xBFC050D0, R(SP) + 0x2Cu, S3, SP);
    LW(0xBFC050D4, R(SP) + 0x30u, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 56u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Delete (a0 = path): 1 done, 0 failed.
void VidaVIVO_func_1FC050DC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC050DC);
    BOOT_BLOCK(cpu, 0xBFC050DC, 5);
    R(SP) -= 32u;
    SW(0xBFC050E0, R(SP) + 0x18u, S0, SP);
    SW(0xBFC050E4, R(SP) + 0x1Cu, RA, SP);
    SW(0xBFC050E8, R(SP) + 32u, A0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC050F0);
    BOOT_BLOCK(cpu, 0xBFC050F0, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC05114);
    PSX_GOTO(cpu, 0xBFC050F8);
    BOOT_BLOCK(cpu, 0xBFC050F8, 3);
    set_error(cpu, 0xBFC050FC, E_MFILE);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC05180);
    BOOT_BLOCK(cpu, 0xBFC05114, 5);
    LW(0xBFC05114, R(SP) + 32u, A0, SP);
    R(A1) = R(SP) + 0x14u;
    R(A2) = R(SP) + 0x10u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC05128);
    BOOT_BLOCK(cpu, 0xBFC05128, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != NEG1) PSX_GOTO(cpu, 0xBFC05144);
    PSX_GOTO(cpu, 0xBFC05130);
    BOOT_BLOCK(cpu, 0xBFC05130, 4);
    set_error(cpu, 0xBFC05134, E_NODEV);
    SW(0xBFC05138, R(S0) + FCB_FLAGS, ZERO, S0);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC05180);
    BOOT_BLOCK(cpu, 0xBFC05144, 9);
    LW(0xBFC05144, R(SP) + 0x10u, T1, SP);
    SW(0xBFC05148, R(S0) + FCB_UNIT, T1, S0);
    LW(0xBFC0514C, R(SP) + 0x14u, T2, SP);
    SW(0xBFC05150, R(S0) + FCB_DEVICE, T2, S0);
    LW(0xBFC05154, R(T2) + DEV_DELETE, T3, T2);
    R(A1) = R(V0);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL_REG(cpu, T3, 0xBFC05170);
    BOOT_BLOCK(cpu, 0xBFC05170, 2);
    SW(0xBFC05170, R(S0) + FCB_FLAGS, ZERO, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC0515C);
    PSX_GOTO(cpu, 0xBFC05178);
    BOOT_BLOCK(cpu, 0xBFC0515C, 3);
    LW(0xBFC0515C, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC05160, FILE_ERROR, T0, ZERO);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC05180);
    BOOT_BLOCK(cpu, 0xBFC05178, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC05180);
    BOOT_BLOCK(cpu, 0xBFC05180, 3);
    LW(0xBFC05180, R(SP) + 0x18u, S0, SP);
    LW(0xBFC05184, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
