// Kernel services of the ROM reached through the call tables: the
// exception-exit record choice and three trivial services, the B0 and C0
// table getters, the A0 sharing of the file and console calls; the event
// control block calls (find-free, open, close, wait, test, enable,
// disable); the vector code and the print wrapper; the system information
// and RAM-size routines.
#include "generated/bios/boot/boot_common.h"
#include "boot_kservices_rows.h"

using namespace boot;

namespace {
constexpr u32 EXIT_RECORD_PTR = 0x4BF8u, DEFAULT_EXIT_RECORD = 0x4B4Cu;
constexpr u32 B0_TABLE = 0x49CCu, C0_TABLE = 0x494Cu, A0_TABLE = 0x200u;
constexpr u32 TT_EVENTS = 0x120u, TT_EVENTS_SIZE = 0x124u;
constexpr u32 EVCB_SIZE = 28u;
constexpr u32 EV_FREE = 0, EV_DISABLED = 0x1000u, EV_ENABLED = 0x2000u, EV_DELIVERED = 0x4000u;
constexpr u32 EV_HANDLE = 0xF1000000u;
constexpr u32 SYSINFO_TABLE = 0xBFC0A2DCu, SYSINFO_COUNT = 15u;
constexpr u32 MEMCTRL_RAM = 0x1F801060u, RAM_SIZE_WORD = 0x60u;
constexpr u32 MSG_RAM_SIZE = 0xBFC09A14u, MSG_RAM_BAD = 0xBFC099E8u;

// The address of event block a0 (its low 16 bits) in t0; the array base read from the directory.
inline void event_block(CPUState* cpu) {
    psx_bh_lw(cpu, TT_EVENTS, T0, ZERO);
    const u32 i = R(A0) & 0xFFFFu;
    R(T1) = ((i << 3) - i) << 2;
    R(T0) = R(T0) + R(T1);
}
}  // namespace

// The exception exit uses the kernel's default record; v0 = 0x4B4C.
void VidaVIVO_func_1FC05B74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B74);
    BOOT_BLOCK(cpu, 0xBFC05B74, 5);
    R(V0) = DEFAULT_EXIT_RECORD;
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC05B84, EXIT_RECORD_PTR, V0, ZERO);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The exception exit uses the record a0; v0 = 0.
void VidaVIVO_func_1FC05B88(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B88);
    BOOT_BLOCK(cpu, 0xBFC05B88, 3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05B88, EXIT_RECORD_PTR, A0, ZERO);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Stores 0 in the word at a0 + 0x18.
void VidaVIVO_func_1FC05B94(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B94);
    BOOT_BLOCK(cpu, 0xBFC05B94, 2);
    PSX_CYC_ESTIMATE(1);
    if ((R(A0) + 0x18u) & 3u) {
        psx_unaligned_access(cpu, R(A0) + 0x18u, 0xBFC05B98);
        PSX_FN_EXIT();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC05B98, R(A0) + 0x18u, ZERO, A0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 0.
void VidaVIVO_func_1FC05B9C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05B9C);
    BOOT_BLOCK(cpu, 0xBFC05B9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 0xBFC00080.
void VidaVIVO_func_1FC05BA4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05BA4);
    BOOT_BLOCK(cpu, 0xBFC05BA4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xBFC00080u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// B0 table getter: the patch recogniser sees the caller first; v0 = 0x49CC.
void VidaVIVO_func_1FC05BB0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05BB0);
    BOOT_BLOCK(cpu, 0xBFC05BB0, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05BB4, R(SP) + 20u, RA, SP);
    R(A0) = R(RA);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PATCH_RECOGNISER, 0xBFC05BC8);
    BOOT_BLOCK(cpu, 0xBFC05BC8, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05BC8u, R(SP) + 20u, RA, SP);
    R(V0) = B0_TABLE;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// C0 table getter: likewise with table id 1; v0 = 0x494C.
void VidaVIVO_func_1FC05BD8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05BD8);
    BOOT_BLOCK(cpu, 0xBFC05BD8, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05BDC, R(SP) + 20u, RA, SP);
    R(A0) = R(RA);
    R(A1) = 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PATCH_RECOGNISER, 0xBFC05BF0);
    BOOT_BLOCK(cpu, 0xBFC05BF0, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05BF0u, R(SP) + 20u, RA, SP);
    R(V0) = C0_TABLE;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// A0 sharing: A0 0x00-0x09 = B0 0x32-0x3B, A0 0x3B-0x3E = B0 0x3C-0x3F, A0 0x0B |= 1.
void VidaVIVO_func_1FC05C14(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05C14);
    BOOT_BLOCK(cpu, 0xBFC05C14, 1);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05C18);
    BOOT_BLOCK(cpu, 0xBFC05C18, 6);  // ten entries, the offset counted in bytes
    PSX_BH_LW_CHECKED(cpu, 0xBFC05C18u, B0_TABLE + 0x32u * 4u + R(V1), T0, V1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05C20, A0_TABLE + R(V1), T0, V1);
    R(V1) = R(V1) + 4u;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0x28u) PSX_GOTO(cpu, 0xBFC05C18);
    PSX_GOTO(cpu, 0xBFC05C30);
    BOOT_BLOCK(cpu, 0xBFC05C30, 16);
    for (u32 k = 0; k < 4; ++k) {
        PSX_BH_LW_CHECKED(cpu, 0xBFC05C30u, B0_TABLE + (0x3Cu + k) * 4u, T0, ZERO);
        PSX_BH_SW_CHECKED(cpu, 0xBFC05C34 + 8u * k, A0_TABLE + (0x3Bu + k) * 4u, T0, ZERO);
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC05C30u, A0_TABLE + 0x0Bu * 4u, T0, ZERO);
    R(T0) = R(T0) | 1u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05C5C, A0_TABLE + 0x0Bu * 4u, T0, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = A0_TABLE;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event find-free: the index of the first free block, or -1. Changes v0, v1, a0, a1.
void VidaVIVO_func_1FC05600(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05600);
    BOOT_BLOCK(cpu, 0xBFC05600, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05600u, TT_EVENTS, A0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05600u, TT_EVENTS_SIZE, A1, ZERO);
    R(A1) = R(A0) + R(A1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05614);
    BOOT_BLOCK(cpu, 0xBFC05614, 9);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) >= R(A1)) PSX_GOTO(cpu, 0xBFC05638);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05614u, R(A0) + 4u, V1, A0);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == EV_FREE) PSX_GOTO(cpu, 0xBFC05640);
    R(A0) = R(A0) + EVCB_SIZE;
    R(V0) = R(V0) + 1u;
    PSX_GOTO(cpu, 0xBFC05614);
    BOOT_BLOCK(cpu, 0xBFC05638, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xFFFFFFFFu;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05640, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Event open (class, specifier, mode, handler): handle 0xF1000000 | index, or -1.
void VidaVIVO_func_1FC05648(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05648);
    BOOT_BLOCK(cpu, 0xBFC05648, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0564C, R(SP) + 20u, RA, SP);
    R(T3) = R(A0);
    R(T2) = R(A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, 0xBFC05600u, 0xBFC05660);
    BOOT_BLOCK(cpu, 0xBFC05660, 16);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0xFFFFFFFFu) PSX_GOTO(cpu, 0xBFC056A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05660u, TT_EVENTS, T0, ZERO);
    R(T1) = ((R(V0) << 3) - R(V0)) << 2;
    R(T0) = R(T0) + R(T1);
    R(T1) = EV_DISABLED;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05678, R(T0) + 4u, T1, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0567C, R(T0) + 0u, T3, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05680, R(T0) + 8u, T2, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05684, R(T0) + 12u, A2, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05688, R(T0) + 16u, A3, T0);
    R(V0) = R(V0) | EV_HANDLE;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC056A0);
    BOOT_BLOCK(cpu, 0xBFC056A0, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC056A0u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event enable: status 0x2000 unless the block is free; v0 = 1.
void VidaVIVO_func_1FC056B4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC056B4);
    BOOT_BLOCK(cpu, 0xBFC056B4, 9);
    event_block(cpu);
    PSX_BH_LW_CHECKED(cpu, 0xBFC056B4u, R(T0) + 4u, T1, T0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T1) == 0)
        R(T1) = EV_ENABLED;
    PSX_BRANCH_END(cpu, 0xBFC056DC, 0xBFC056D8)
    BOOT_BLOCK(cpu, 0xBFC056D8, 1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC056D8, R(T0) + 4u, T1, T0);
    PSX_GOTO(cpu, 0xBFC056DC);
    BOOT_BLOCK(cpu, 0xBFC056DC, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event disable: status 0x1000 unless the block is free; v0 = 1.
void VidaVIVO_func_1FC056EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC056EC);
    BOOT_BLOCK(cpu, 0xBFC056EC, 9);
    event_block(cpu);
    PSX_BH_LW_CHECKED(cpu, 0xBFC056ECu, R(T0) + 4u, T1, T0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T1) == 0)
        R(T1) = EV_DISABLED;
    PSX_BRANCH_END(cpu, 0xBFC05714, 0xBFC05710)
    BOOT_BLOCK(cpu, 0xBFC05710, 1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05710, R(T0) + 4u, T1, T0);
    PSX_GOTO(cpu, 0xBFC05714);
    BOOT_BLOCK(cpu, 0xBFC05714, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event close: status 0 whatever it held; v0 = 1.
void VidaVIVO_func_1FC05724(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05724);
    BOOT_BLOCK(cpu, 0xBFC05724, 10);
    event_block(cpu);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC05744, R(T0) + 4u, ZERO, T0);
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Event test: a delivered event back to enabled, v0 = 1; else 0.
void VidaVIVO_func_1FC0574C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0574C);
    BOOT_BLOCK(cpu, 0xBFC0574C, 10);
    event_block(cpu);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0574Cu, R(T0) + 4u, T1, T0);
    R(T2) = EV_DELIVERED;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T1) != R(T2))
        R(V0) = 0;
    PSX_BRANCH_END(cpu, 0xBFC05780, 0xBFC05774)
    BOOT_BLOCK(cpu, 0xBFC05774, 3);
    R(T1) = EV_ENABLED;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05778, R(T0) + 4u, T1, T0);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05780);
    BOOT_BLOCK(cpu, 0xBFC05780, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Event wait: 1 after a delivery (the event enabled again), 0 at once when
// it is neither delivered nor enabled; an enabled event is polled, two
// blocks per pass, so interrupt routines can deliver it.
void VidaVIVO_func_1FC0578C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0578C);
    BOOT_BLOCK(cpu, 0xBFC0578C, 11);
    event_block(cpu);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0578Cu, R(T0) + 4u, T1, T0);
    R(T2) = EV_DELIVERED;
    R(T3) = EV_ENABLED;
    PSX_CYC_ESTIMATE(6);
    if (R(T1) == R(T2)) PSX_GOTO(cpu, 0xBFC057D0);
    PSX_BRANCH_BEGIN(R(T1) != R(T3))
        R(V0) = 0;
    PSX_BRANCH_END(cpu, 0xBFC057DC, 0xBFC057B8)
    BOOT_BLOCK(cpu, 0xBFC057B8, 4);  // the poll: load, empty slot, compare and branch, empty slot
    PSX_BH_LW_CHECKED(cpu, 0xBFC057B8u, R(T0) + 4u, T1, T0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) == R(T2))
    PSX_BRANCH_END(cpu, 0xBFC057D0, 0xBFC057C8)
    BOOT_BLOCK(cpu, 0xBFC057C8, 2);  // the jump back, empty slot
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC057B8);
    BOOT_BLOCK(cpu, 0xBFC057D0, 3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC057D0, R(T0) + 4u, T3, T0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC057DC, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Exception vector code (copied to 0x80): k0 = 0x27AC, jump there.
void VidaVIVO_func_1FC06950(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06950);
    BOOT_BLOCK(cpu, 0xBFC06950, 4);
    R(K0) = 0x000027ACu;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, R(K0));
    PSX_FN_END();
}

// A0 call vector stub: t0 = 0x2A80, jump there (t1 and a0-a3 untouched).
void VidaVIVO_func_1FC06960(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06960);
    BOOT_BLOCK(cpu, 0xBFC06960, 3);
    R(T0) = 0x2A80u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(T0));
    PSX_FN_END();
}

// B0 call vector stub: t0 = 0x2AA0.
void VidaVIVO_func_1FC06970(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06970);
    BOOT_BLOCK(cpu, 0xBFC06970, 3);
    R(T0) = 0x2AA0u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(T0));
    PSX_FN_END();
}

// C0 call vector stub: t0 = 0x2AC0.
void VidaVIVO_func_1FC06980(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06980);
    BOOT_BLOCK(cpu, 0xBFC06980, 3);
    R(T0) = 0x2AC0u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(T0));
    PSX_FN_END();
}

// Print wrapper: kernel call A0:3Fh as a tail call (ra unchanged).
void VidaVIVO_func_1FC06990(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06990);
    BOOT_BLOCK(cpu, 0xBFC06990, 3);
    R(T2) = KCALL_A0;
    R(T1) = 0x3Fu;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(T2));
    PSX_FN_END();
}

// System information word a0 (0 for an index of 15 or more).
void VidaVIVO_func_1FC06220(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06220);
    BOOT_BLOCK(cpu, 0xBFC06220, 4);
    R(V0) = R(A0) < SYSINFO_COUNT ? 1u : 0u;
    R(A0) = R(A0) << 2;
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_LEAVE(cpu, 0xBFC06270u);
    PSX_GOTO(cpu, 0xBFC06230);
    BOOT_BLOCK(cpu, 0xBFC06230, 5);
    R(V0) = SYSINFO_TABLE & 0xFFFF0000u;
    R(V0) = R(V0) + R(A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06230u, R(V0) + (SYSINFO_TABLE & 0xFFFFu), V0, V0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The BIOS date 0x20260101.
void VidaVIVO_func_1FC06248(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06248);
    BOOT_BLOCK(cpu, 0xBFC06248, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0x20260101u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The ROM address after the system information table.
void VidaVIVO_func_1FC06254(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06254);
    BOOT_BLOCK(cpu, 0xBFC06254, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xBFC0A318u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The processor identification (coprocessor-0 register 15).
void VidaVIVO_func_1FC06260(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06260);
    BOOT_BLOCK(cpu, 0xBFC06260, 4);
    R(V0) = cpu->cop0[15];
    psx_pgxp_alu(cpu, 0x40027800u, R(V0), 0, 0);
    PSX_CYC_ESTIMATE(4);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Returns 0.
void VidaVIVO_func_1FC06270(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06270);
    BOOT_BLOCK(cpu, 0xBFC06270, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The RAM size in KiB (word 0x60 << 10).
void VidaVIVO_func_1FC06278(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06278);
    BOOT_BLOCK(cpu, 0xBFC06278, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06278u, RAM_SIZE_WORD, V0, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) << 10;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 0x400.
void VidaVIVO_func_1FC06288(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06288);
    BOOT_BLOCK(cpu, 0xBFC06288, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0x400u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 0x200.
void VidaVIVO_func_1FC06290(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06290);
    BOOT_BLOCK(cpu, 0xBFC06290, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0x200u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 1.
void VidaVIVO_func_1FC06298(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06298);
    BOOT_BLOCK(cpu, 0xBFC06298, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Returns 3.
void VidaVIVO_func_1FC062A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC062A0);
    BOOT_BLOCK(cpu, 0xBFC062A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 3u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// RAM-size setting (a0 = MiB): bits 8-10 of the memory-control RAM size for
// 2, 4, 8 and 16 MiB, word 0x60 = a0 and a message; other sizes change
// nothing and print the rejection. printf returns to the caller.
void VidaVIVO_func_1FC062A8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC062A8);
    BOOT_BLOCK(cpu, 0xBFC062A8, 20);
    R(T0) = MEMCTRL_RAM;
    PSX_BH_LW_CHECKED(cpu, 0xBFC062A8u, R(T0), A1, T0);
    R(V0) = R(A1) & 0xFFFFF8FFu;
    PSX_CYC_ESTIMATE(10);
    {
        const i32 mib = static_cast<i32>(R(A0));
        u32 value;
        int ok = 1;
        if (mib == 2) value = R(V0);
        else if (mib == 4) value = R(V0) | 0x400u;
        else if (mib == 8) value = R(V0) | 0x300u;
        else if (mib == 16) value = R(A1) | 0x700u;
        else ok = 0;
        if (!ok) {
            R(A1) = mib < 9 ? 4u : (R(A1) | 0x700u);
            R(A0) = MSG_RAM_BAD;
            PSX_LEAVE(cpu, ROM_PRINTF);
        }
        R(V0) = value;
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC062D8, R(T0), V0, T0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC062DC, RAM_SIZE_WORD, A0, ZERO);
    R(A1) = R(A0);
    R(A0) = MSG_RAM_SIZE;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_PRINTF);
    PSX_FN_END();
}
