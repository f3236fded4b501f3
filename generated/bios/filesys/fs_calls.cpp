// The file layer's descriptor calls: open, seek, read, write, close and
// ioctl. Each checks the descriptor, forwards to the routine slots of the
// block's device, keeps the position, turns byte counts into block counts
// for block devices and copies a failing device's code into the error word.
#include "generated/bios/filesys/fs_common.h"
#include "runtime/core/guest_arith.h"
#include "runtime/core/icache.h"
#include "runtime/core/traps.h"
#include "fs_calls_rows.h"

using namespace fs;

#define LW(pc, addr, rt, base) PSX_BH_LW_CHECKED(cpu, pc, addr, rt, base)
#define SW(pc, addr, rt, base) PSX_BH_SW_CHECKED(cpu, pc, addr, rt, base)

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
constexpr u32 DIR_READ = 1u, DIR_WRITE = 2u;

inline void set_error(CPUState* cpu, u32 pc, u32 code) { swi(cpu, pc, FILE_ERROR, V1, code, ZERO); }

// The guest's unsigned divide: hi and lo, the divide latency.
inline void divu(CPUState* cpu, u32 rs, u32 rt) {
    const PsxHiLo r = psx_divu(R(rs), R(rt));
    cpu->hi = r.hi;
    cpu->lo = r.lo;
    psx_muldiv_set(cpu, DIV_LATENCY);
}
}  // namespace

// open (a0 = path, a1 = flags): the descriptor, or -1.
void VidaVIVO_func_1FC046C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC046C0);
    BOOT_BLOCK(cpu, 0xBFC046C0, 7);
    R(SP) -= 40u;
    SW(0xBFC046C4, R(SP) + 0x18u, S0, SP);
    SW(0xBFC046C8, R(SP) + 0x1Cu, S1, SP);
    SW(0xBFC046CC, R(SP) + 0x20u, RA, SP);
    SW(0xBFC046D0, R(SP) + 40u, A0, SP);
    R(S1) = R(A1);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, ROM_FS_FREE_BLOCK, 0xBFC046DC);
    BOOT_BLOCK(cpu, 0xBFC046DC, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC04704);
    PSX_GOTO(cpu, 0xBFC046E4);
    BOOT_BLOCK(cpu, 0xBFC046E4, 4);  // no free block
    set_error(cpu, 0xBFC046E8, E_MFILE);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04780);
    BOOT_BLOCK(cpu, 0xBFC04704, 5);
    LW(0xBFC04704, R(SP) + 40u, A0, SP);
    R(A1) = R(SP) + 0x10u;
    R(A2) = R(SP) + 0x14u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_PARSE, 0xBFC04718);
    BOOT_BLOCK(cpu, 0xBFC04718, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != NEG1) PSX_GOTO(cpu, 0xBFC04738);
    PSX_GOTO(cpu, 0xBFC04720);
    BOOT_BLOCK(cpu, 0xBFC04720, 5);  // no such device
    set_error(cpu, 0xBFC04724, E_NODEV);
    SW(0xBFC04728, R(S0) + FCB_FLAGS, ZERO, S0);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC04780);
    BOOT_BLOCK(cpu, 0xBFC04738, 12);  // fill the block, then the device's open
    SW(0xBFC04738, R(S0) + FCB_FLAGS, S1, S0);
    LW(0xBFC0473C, R(SP) + 0x14u, T0, SP);
    SW(0xBFC04740, R(S0) + FCB_UNIT, T0, S0);
    LW(0xBFC04744, R(SP) + 0x10u, T1, SP);
    SW(0xBFC04748, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC0474C, R(T1) + DEV_FLAGS, T2, T1);
    SW(0xBFC04750, R(S0) + FCB_DEVFLAGS, T2, S0);
    LW(0xBFC04754, R(T1) + DEV_OPEN, T3, T1);
    R(A1) = R(V0);
    R(A0) = R(S0);
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(12);
    PSX_CALL_REG(cpu, T3, 0xBFC04770);
    BOOT_BLOCK(cpu, 0xBFC04770, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC04758);
    PSX_GOTO(cpu, 0xBFC04778);
    BOOT_BLOCK(cpu, 0xBFC04758, 5);  // the device refused: its code, the block freed
    LW(0xBFC04758, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC0475C, FILE_ERROR, T0, ZERO);
    SW(0xBFC04760, R(S0) + FCB_FLAGS, ZERO, S0);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC04780);
    BOOT_BLOCK(cpu, 0xBFC04778, 2);  // opened: the index, position 0
    LW(0xBFC04778, R(S0) + FCB_INDEX, V0, S0);
    SW(0xBFC0477C, R(S0) + FCB_POS, ZERO, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0xBFC04780);
    BOOT_BLOCK(cpu, 0xBFC04780, 5);
    LW(0xBFC04780, R(SP) + 0x18u, S0, SP);
    LW(0xBFC04784, R(SP) + 0x1Cu, S1, SP);
    LW(0xBFC04788, R(SP) + 0x20u, RA, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// seek (a0 = descriptor, a1 = offset, a2 = origin): the new position, or -1.
void VidaVIVO_func_1FC04790(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04790);
    BOOT_BLOCK(cpu, 0xBFC04790, 6);
    R(SP) -= 24u;
    SW(0xBFC04794, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04798, R(SP) + 0x14u, RA, SP);
    SW(0xBFC0479C, R(SP) + 28u, A1, SP);
    SW(0xBFC047A0, R(SP) + 32u, A2, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC047A8);
    BOOT_BLOCK(cpu, 0xBFC047A8, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC047B8);
    PSX_GOTO(cpu, 0xBFC047B0);
    BOOT_BLOCK(cpu, 0xBFC047B0, 2);
    LW(0xBFC047B0, R(S0) + FCB_FLAGS, T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC047C8);
    PSX_GOTO(cpu, 0xBFC047B8);
    BOOT_BLOCK(cpu, 0xBFC047B8, 4);  // bad descriptor
    set_error(cpu, 0xBFC047BC, E_BADF);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04830);
    BOOT_BLOCK(cpu, 0xBFC047C8, 4);
    LW(0xBFC047C8, R(SP) + 32u, A2, SP);
    LW(0xBFC047CC, R(SP) + 28u, A1, SP);
    R(T1) = 1u;
    PSX_CYC_ESTIMATE(4);
    if (R(A2) != R(T1)) PSX_GOTO(cpu, 0xBFC047EC);
    PSX_GOTO(cpu, 0xBFC047D8);
    BOOT_BLOCK(cpu, 0xBFC047D8, 5);  // origin 1: from the current position
    LW(0xBFC047D8, R(S0) + FCB_POS, T0, S0);
    R(V0) = R(T0) + R(A1);
    SW(0xBFC047E0, R(S0) + FCB_POS, V0, S0);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC04830);
    BOOT_BLOCK(cpu, 0xBFC047EC, 2);
    R(T1) = 2u;
    PSX_CYC_ESTIMATE(2);
    if (R(A2) != R(T1)) PSX_GOTO(cpu, 0xBFC047FC);
    PSX_GOTO(cpu, 0xBFC047F4);
    BOOT_BLOCK(cpu, 0xBFC047F4, 2);  // origin 2: the position as it is
    LW(0xBFC047F4, R(S0) + FCB_POS, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04830);
    BOOT_BLOCK(cpu, 0xBFC047FC, 1);
    PSX_CYC_ESTIMATE(1);
    if (R(A2) != 0) PSX_GOTO(cpu, 0xBFC04814);
    PSX_GOTO(cpu, 0xBFC04804);
    BOOT_BLOCK(cpu, 0xBFC04804, 3);  // origin 0: the offset
    SW(0xBFC04804, R(S0) + FCB_POS, A1, S0);
    R(V0) = R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04830);
    BOOT_BLOCK(cpu, 0xBFC04814, 3);  // any other origin
    R(A0) = MSG_BAD_ORIGIN;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC0482C);
    BOOT_BLOCK(cpu, 0xBFC0482C, 1);
    R(T0) = E_INVAL;
    psx_bh_sw(cpu, 0xBFC0482C, FILE_ERROR, T0, ZERO);
    SW(0xBFC0482C, R(S0) + FCB_ERROR, T0, S0);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0xBFC04830);
    BOOT_BLOCK(cpu, 0xBFC04830, 4);
    LW(0xBFC04830, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04834, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// read (a0 = descriptor, a1 = buffer, a2 = byte count): the device's result, or -1.
void VidaVIVO_func_1FC04840(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04840);
    BOOT_BLOCK(cpu, 0xBFC04840, 8);
    R(SP) -= 32u;
    SW(0xBFC04844, R(SP) + 0x10u, S0, SP);
    SW(0xBFC04848, R(SP) + 0x14u, S1, SP);
    SW(0xBFC0484C, R(SP) + 0x18u, S2, SP);
    SW(0xBFC04850, R(SP) + 0x1Cu, RA, SP);
    R(S1) = R(A2);
    R(S2) = R(A1);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC04860);
    BOOT_BLOCK(cpu, 0xBFC04860, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04870);
    PSX_GOTO(cpu, 0xBFC04868);
    BOOT_BLOCK(cpu, 0xBFC04868, 2);
    LW(0xBFC04868, R(S0) + FCB_FLAGS, T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC048A4);
    PSX_GOTO(cpu, 0xBFC04870);
    BOOT_BLOCK(cpu, 0xBFC04870, 4);  // bad descriptor
    set_error(cpu, 0xBFC04874, E_BADF);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04960);
    BOOT_BLOCK(cpu, 0xBFC048A4, 2);  // the console poll pass first
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_FS_POLL, 0xBFC048AC);
    BOOT_BLOCK(cpu, 0xBFC048AC, 3);
    LW(0xBFC048AC, R(S0) + FCB_DEVFLAGS, T0, S0);
    R(T0) &= DEVF_DIRECT;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC048E8);
    PSX_GOTO(cpu, 0xBFC048B8);
    BOOT_BLOCK(cpu, 0xBFC048B8, 6);  // direct transfer
    LW(0xBFC048B8, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC048BC, R(T1) + DEV_READ, T2, T1);
    R(A0) = R(S0);
    R(A1) = R(S2);
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL_REG(cpu, T2, 0xBFC048D0);
    BOOT_BLOCK(cpu, 0xBFC048D0, 2);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) >= 0) PSX_GOTO(cpu, 0xBFC04960);
    PSX_GOTO(cpu, 0xBFC048D8);
    BOOT_BLOCK(cpu, 0xBFC048D8, 3);  // the device's code into the error word
    LW(0xBFC048D8, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC048DC, FILE_ERROR, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04960);
    BOOT_BLOCK(cpu, 0xBFC048E8, 6);  // the transfer path: buffer and count in the block
    SW(0xBFC048E8, R(S0) + FCB_BUFFER, S2, S0);
    SW(0xBFC048EC, R(S0) + FCB_COUNT, S1, S0);
    LW(0xBFC048F0, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC048F4, R(T1) + DEV_FLAGS, T2, T1);
    R(T2) &= DEVF_BLOCK;
    PSX_CYC_ESTIMATE(6);
    if (R(T2) == 0) PSX_GOTO(cpu, 0xBFC04944);
    PSX_GOTO(cpu, 0xBFC04900);
    BOOT_BLOCK(cpu, 0xBFC04900, 5);  // block device: the position must be whole blocks
    LW(0xBFC04900, R(T1) + DEV_BLOCK, T3, T1);
    LW(0xBFC04904, R(S0) + FCB_POS, T4, S0);
    divu(cpu, T4, T3);
    PSX_CYC_ESTIMATE(5);
    if (R(T3) == 0) {
        psx_break(cpu, DIV_BREAK_CODE, 0xBFC04914);
        PSX_FN_EXIT();
    }
    psx_muldiv_stall(cpu);
    R(T5) = cpu->hi;
    if (R(T5) == 0) PSX_GOTO(cpu, 0xBFC04930);
    PSX_GOTO(cpu, 0xBFC0491C);
    BOOT_BLOCK(cpu, 0xBFC0491C, 3);
    R(A0) = MSG_BAD_BLOCK_POS;
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC0492C);
    BOOT_BLOCK(cpu, 0xBFC0492C, 1);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04960);
    BOOT_BLOCK(cpu, 0xBFC04930, 5);  // the count in whole blocks
    divu(cpu, S1, T3);
    PSX_CYC_ESTIMATE(3);
    if (R(T3) == 0) {
        psx_break(cpu, DIV_BREAK_CODE, 0xBFC0493C);
        PSX_FN_EXIT();
    }
    psx_muldiv_stall(cpu);
    R(T5) = cpu->lo;
    SW(0xBFC04940, R(S0) + FCB_COUNT, T5, S0);
    PSX_RUN_ON(cpu, 0xBFC04944);
    BOOT_BLOCK(cpu, 0xBFC04944, 5);  // the device's transfer routine
    LW(0xBFC04944, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC04948, R(T1) + DEV_TRANSFER, T2, T1);
    R(A0) = R(S0);
    R(A1) = DIR_READ;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, T2, 0xBFC04958);
    BOOT_BLOCK(cpu, 0xBFC04958, 2);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) < 0) PSX_GOTO(cpu, 0xBFC048D8);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04960);
    PSX_GOTO(cpu, 0xBFC04950);
    BOOT_BLOCK(cpu, 0xBFC04950, 3);  // moved: the position advances
    LW(0xBFC04950, R(S0) + FCB_POS, T0, S0);
    R(T0) += R(V0);
    SW(0xBFC04954, R(S0) + FCB_POS, T0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC04960);
    BOOT_BLOCK(cpu, 0xBFC04960, 6);
    LW(0xBFC04960, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04964, R(SP) + 0x14u, S1, SP);
    LW(0xBFC04968, R(SP) + 0x18u, S2, SP);
    LW(0xBFC0496C, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// write (a0 = descriptor, a1 = buffer, a2 = byte count): the device's result, or -1.
void VidaVIVO_func_1FC04974(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04974);
    BOOT_BLOCK(cpu, 0xBFC04974, 8);
    R(SP) -= 32u;
    SW(0xBFC04978, R(SP) + 0x10u, S0, SP);
    SW(0xBFC0497C, R(SP) + 0x14u, S1, SP);
    SW(0xBFC04980, R(SP) + 0x18u, S2, SP);
    SW(0xBFC04984, R(SP) + 0x1Cu, RA, SP);
    R(S1) = R(A2);
    R(S2) = R(A1);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC04994);
    BOOT_BLOCK(cpu, 0xBFC04994, 2);
    R(S0) = R(V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC049A4);
    PSX_GOTO(cpu, 0xBFC0499C);
    BOOT_BLOCK(cpu, 0xBFC0499C, 2);
    LW(0xBFC0499C, R(S0) + FCB_FLAGS, T0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC049D8);
    PSX_GOTO(cpu, 0xBFC049A4);
    BOOT_BLOCK(cpu, 0xBFC049A4, 4);  // bad descriptor
    set_error(cpu, 0xBFC049A8, E_BADF);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04A94);
    BOOT_BLOCK(cpu, 0xBFC049D8, 2);  // the console poll pass first
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_FS_POLL, 0xBFC049E0);
    BOOT_BLOCK(cpu, 0xBFC049E0, 3);
    LW(0xBFC049E0, R(S0) + FCB_DEVFLAGS, T0, S0);
    R(T0) &= DEVF_DIRECT;
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC04A1C);
    PSX_GOTO(cpu, 0xBFC049EC);
    BOOT_BLOCK(cpu, 0xBFC049EC, 6);  // direct transfer
    LW(0xBFC049EC, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC049F0, R(T1) + DEV_WRITE, T2, T1);
    R(A0) = R(S0);
    R(A1) = R(S2);
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL_REG(cpu, T2, 0xBFC04A04);
    BOOT_BLOCK(cpu, 0xBFC04A04, 2);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) >= 0) PSX_GOTO(cpu, 0xBFC04A94);
    PSX_GOTO(cpu, 0xBFC04A0C);
    BOOT_BLOCK(cpu, 0xBFC04A0C, 3);  // the device's code into the error word
    LW(0xBFC04A0C, R(S0) + FCB_ERROR, T0, S0);
    psx_bh_sw(cpu, 0xBFC04A10, FILE_ERROR, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04A94);
    BOOT_BLOCK(cpu, 0xBFC04A1C, 6);  // the transfer path: buffer and count in the block
    SW(0xBFC04A1C, R(S0) + FCB_BUFFER, S2, S0);
    SW(0xBFC04A20, R(S0) + FCB_COUNT, S1, S0);
    LW(0xBFC04A24, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC04A28, R(T1) + DEV_FLAGS, T2, T1);
    R(T2) &= DEVF_BLOCK;
    PSX_CYC_ESTIMATE(6);
    if (R(T2) == 0) PSX_GOTO(cpu, 0xBFC04A78);
    PSX_GOTO(cpu, 0xBFC04A34);
    BOOT_BLOCK(cpu, 0xBFC04A34, 5);  // block device: the position must be whole blocks
    LW(0xBFC04A34, R(T1) + DEV_BLOCK, T3, T1);
    LW(0xBFC04A38, R(S0) + FCB_POS, T4, S0);
    divu(cpu, T4, T3);
    PSX_CYC_ESTIMATE(5);
    if (R(T3) == 0) {
        psx_break(cpu, DIV_BREAK_CODE, 0xBFC04A48);
        PSX_FN_EXIT();
    }
    psx_muldiv_stall(cpu);
    R(T5) = cpu->hi;
    if (R(T5) == 0) PSX_GOTO(cpu, 0xBFC04A64);
    PSX_GOTO(cpu, 0xBFC04A50);
    BOOT_BLOCK(cpu, 0xBFC04A50, 3);
    R(A0) = MSG_BAD_BLOCK_POS;
    R(A2) = R(S1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINT_STUB, 0xBFC04A60);
    BOOT_BLOCK(cpu, 0xBFC04A60, 1);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC04A94);
    BOOT_BLOCK(cpu, 0xBFC04A64, 5);  // the count in whole blocks
    divu(cpu, S1, T3);
    PSX_CYC_ESTIMATE(3);
    if (R(T3) == 0) {
        psx_break(cpu, DIV_BREAK_CODE, 0xBFC04A70);
        PSX_FN_EXIT();
    }
    psx_muldiv_stall(cpu);
    R(T5) = cpu->lo;
    SW(0xBFC04A74, R(S0) + FCB_COUNT, T5, S0);
    PSX_RUN_ON(cpu, 0xBFC04A78);
    BOOT_BLOCK(cpu, 0xBFC04A78, 5);  // the device's transfer routine
    LW(0xBFC04A78, R(S0) + FCB_DEVICE, T1, S0);
    LW(0xBFC04A7C, R(T1) + DEV_TRANSFER, T2, T1);
    R(A0) = R(S0);
    R(A1) = DIR_WRITE;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, T2, 0xBFC04A8C);
    BOOT_BLOCK(cpu, 0xBFC04A8C, 2);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) < 0) PSX_GOTO(cpu, 0xBFC04A0C);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04A94);
    PSX_GOTO(cpu, 0xBFC04A84);
    BOOT_BLOCK(cpu, 0xBFC04A84, 3);  // moved: the position advances
    LW(0xBFC04A84, R(S0) + FCB_POS, T0, S0);
    R(T0) += R(V0);
    SW(0xBFC04A88, R(S0) + FCB_POS, T0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC04A94);
    BOOT_BLOCK(cpu, 0xBFC04A94, 6);
    LW(0xBFC04A94, R(SP) + 0x10u, S0, SP);
    LW(0xBFC04A98, R(SP) + 0x14u, S1, SP);
    LW(0xBFC04A9C, R(SP) + 0x18u, S2, SP);
    LW(0xBFC04AA0, R(SP) + 0x1Cu, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// close (a0 = descriptor): the descriptor, or -1; the block is freed either way.
void VidaVIVO_func_1FC04AA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04AA8);
    BOOT_BLOCK(cpu, 0xBFC04AA8, 5);
    R(SP) -= 32u;
    SW(0xBFC04AAC, R(SP) + 0x14u, S0, SP);
    SW(0xBFC04AB0, R(SP) + 0x18u, RA, SP);
    R(S0) = R(A0);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC04ABC);
    BOOT_BLOCK(cpu, 0xBFC04ABC, 1);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04ACC);
    PSX_GOTO(cpu, 0xBFC04AC4);
    BOOT_BLOCK(cpu, 0xBFC04AC4, 2);
    LW(0xBFC04AC4, R(V0) + FCB_FLAGS, T0, V0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC04AF8);
    PSX_GOTO(cpu, 0xBFC04ACC);
    BOOT_BLOCK(cpu, 0xBFC04ACC, 4);  // bad descriptor
    set_error(cpu, 0xBFC04AD0, E_BADF);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04B1C);
    BOOT_BLOCK(cpu, 0xBFC04AF8, 5);  // the device's close routine
    SW(0xBFC04AF8, R(SP) + 0x10u, V0, SP);
    LW(0xBFC04AFC, R(V0) + FCB_DEVICE, T1, V0);
    LW(0xBFC04B00, R(T1) + DEV_CLOSE, T2, T1);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, T2, 0xBFC04B14);
    BOOT_BLOCK(cpu, 0xBFC04B14, 4);
    LW(0xBFC04B14, R(SP) + 0x10u, T0, SP);
    SW(0xBFC04B18, R(T0) + FCB_FLAGS, ZERO, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04B0C);
    PSX_GOTO(cpu, 0xBFC04B04);
    BOOT_BLOCK(cpu, 0xBFC04B04, 3);  // refused: the device's code
    LW(0xBFC04B04, R(T0) + FCB_ERROR, T1, T0);
    psx_bh_sw(cpu, 0xBFC04B08, FILE_ERROR, T1, ZERO);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC04B1C);
    BOOT_BLOCK(cpu, 0xBFC04B0C, 1);
    R(V0) = R(S0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04B1C);
    BOOT_BLOCK(cpu, 0xBFC04B1C, 4);
    LW(0xBFC04B1C, R(SP) + 0x14u, S0, SP);
    LW(0xBFC04B20, R(SP) + 0x18u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ioctl (a0 = descriptor, a1 = request, a2 = argument): 1 done, 0 refused
// by the device, -1 bad descriptor. Request 0x6601 sets or clears the
// non-blocking bit without the device.
void VidaVIVO_func_1FC04C0C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC04C0C);
    BOOT_BLOCK(cpu, 0xBFC04C0C, 5);
    R(SP) -= 32u;
    SW(0xBFC04C10, R(SP) + 0x14u, RA, SP);
    SW(0xBFC04C14, R(SP) + 36u, A1, SP);
    SW(0xBFC04C18, R(SP) + 40u, A2, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_FS_FD_BLOCK, 0xBFC04C20);
    BOOT_BLOCK(cpu, 0xBFC04C20, 1);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC04C30);
    PSX_GOTO(cpu, 0xBFC04C28);
    BOOT_BLOCK(cpu, 0xBFC04C28, 2);
    LW(0xBFC04C28, R(V0) + FCB_FLAGS, T0, V0);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != 0) PSX_GOTO(cpu, 0xBFC04C40);
    PSX_GOTO(cpu, 0xBFC04C30);
    BOOT_BLOCK(cpu, 0xBFC04C30, 4);  // bad descriptor
    set_error(cpu, 0xBFC04C34, E_BADF);
    R(V0) = NEG1;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04CB0);
    BOOT_BLOCK(cpu, 0xBFC04C40, 4);
    LW(0xBFC04C40, R(SP) + 36u, A1, SP);
    R(T1) = REQ_NONBLOCK;
    PSX_CYC_ESTIMATE(4);
    if (R(A1) != R(T1)) PSX_GOTO(cpu, 0xBFC04C80);
    PSX_GOTO(cpu, 0xBFC04C50);
    BOOT_BLOCK(cpu, 0xBFC04C50, 6);  // the non-blocking bit
    LW(0xBFC04C50, R(SP) + 40u, A2, SP);
    LW(0xBFC04C54, R(V0) + FCB_FLAGS, T0, V0);
    R(T0) = R(A2) != 0 ? (R(T0) | OPEN_NONBLOCK) : (R(T0) & ~OPEN_NONBLOCK);
    SW(0xBFC04C64, R(V0) + FCB_FLAGS, T0, V0);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC04CB0);
    BOOT_BLOCK(cpu, 0xBFC04C80, 6);  // the device's control routine
    SW(0xBFC04C80, R(SP) + 0x10u, V0, SP);
    LW(0xBFC04C84, R(V0) + FCB_DEVICE, T1, V0);
    LW(0xBFC04C88, R(T1) + DEV_CONTROL, T2, T1);
    LW(0xBFC04C8C, R(SP) + 40u, A2, SP);
    R(A0) = R(V0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL_REG(cpu, T2, 0xBFC04C9C);
    BOOT_BLOCK(cpu, 0xBFC04C9C, 2);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) >= 0) PSX_GOTO(cpu, 0xBFC04CA4);
    PSX_GOTO(cpu, 0xBFC04C6C);
    BOOT_BLOCK(cpu, 0xBFC04C6C, 4);  // refused: the device's code, result 0
    LW(0xBFC04C6C, R(SP) + 0x10u, T0, SP);
    LW(0xBFC04C70, R(T0) + FCB_ERROR, T1, T0);
    psx_bh_sw(cpu, 0xBFC04C74, FILE_ERROR, T1, ZERO);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC04CB0);
    BOOT_BLOCK(cpu, 0xBFC04CA4, 1);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC04CB0);
    BOOT_BLOCK(cpu, 0xBFC04CB0, 3);
    LW(0xBFC04CB0, R(SP) + 0x14u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
