// The boot's own string routines (white-space test, bounded compare, copy,
// append; the copy and append return 0) and the configuration value reader
// (one hexadecimal value per key at a line start).
#include "generated/bios/boot/boot_common.h"
#include "boot_strings_rows.h"

using namespace boot;

namespace {
constexpr u32 MSG_VALUE = 0xBFC09A84u;
}  // namespace

// isspace(a0): 1 for 32 and 9..13 (the whole 32-bit value), else 0.
void VidaVIVO_func_1FC0699C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0699C);
    BOOT_BLOCK(cpu, 0xBFC0699C, 7);
    R(V1) = 32u;
    if (R(A0) == R(V1)) {
        R(V0) = 1u;
    } else {
        R(A0) = R(A0) - 9u;
        R(V0) = R(A0) < 5u ? 1u : 0u;
    }
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strncmp(a0, a1, a2): difference of the first differing signed bytes, 0
// after n bytes or at a common end. Changes only v0, v1 and a3.
void VidaVIVO_func_1FC069B8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC069B8);
    BOOT_BLOCK(cpu, 0xBFC069B8, 2);
    R(A3) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC069C0);

    BOOT_BLOCK(cpu, 0xBFC069C0, 9);
    PSX_CYC_ESTIMATE(2);
    if (R(A3) == R(A2)) PSX_GOTO(cpu, 0xBFC069EC);
    R(V0) = psx_sext8(psx_bh_lb(cpu, R(A0) + R(A3), V0, A0));
    R(V1) = psx_sext8(psx_bh_lb(cpu, R(A1) + R(A3), V1, A1));
    PSX_CYC_ESTIMATE(4);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC069E4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC069EC);
    R(A3) = R(A3) + 1u;
    PSX_GOTO(cpu, 0xBFC069C0);

    BOOT_BLOCK(cpu, 0xBFC069E4, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) - R(V1);
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)

    BOOT_BLOCK(cpu, 0xBFC069EC, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// strcpy(a0, a1): copies up to and including the terminator; v0 = 0.
void VidaVIVO_func_1FC06A8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06A8C);
    BOOT_BLOCK(cpu, 0xBFC06A8C, 5);
    psx_bh_lb(cpu, R(A1), V0, A1);
    R(V0) = psx_sext8(R(V0));
    R(A1) = R(A1) + 1u;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(2);
    psx_bh_sb(cpu, 0xBFC06A9C, R(A0) - 1u, V0, A0);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC06A8C);
    PSX_GOTO(cpu, 0xBFC06AA0);

    BOOT_BLOCK(cpu, 0xBFC06AA0, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// strcat(a0, a1): to the destination's end, then the copy and a final 0; v0 = 0.
void VidaVIVO_func_1FC06AA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06AA8);
    BOOT_BLOCK(cpu, 0xBFC06AA8, 5);
    psx_bh_lb(cpu, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & 0xFFu) == 0) PSX_GOTO(cpu, 0xBFC06ABC);
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC06AA8);

    BOOT_BLOCK(cpu, 0xBFC06ABC, 6);
    psx_bh_lb(cpu, R(A1), V0, A1);
    R(V0) = psx_sext8(R(V0));
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC06AD4);
    psx_bh_sb(cpu, 0xBFC06AC8, R(A0), V0, A0);
    R(A0) = R(A0) + 1u;
    R(A1) = R(A1) + 1u;
    PSX_GOTO(cpu, 0xBFC06ABC);

    BOOT_BLOCK(cpu, 0xBFC06AD4, 4);
    psx_bh_sb(cpu, 0xBFC06AD4, R(A0), ZERO, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Configuration value reader (a0 = result word, a1 = key). State in
// t4 (result address), t5 (key), t6 (key length), t7 (text position),
// t8 (value), t9 (a digit was seen), t0 (the character); the bounded
// compare and the white-space test leave them alone.
void VidaVIVO_func_1FC06AE4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06AE4);
    BOOT_BLOCK(cpu, 0xBFC06AE4, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06AE8, R(SP) + 20u, RA, SP);
    R(T4) = R(A0);
    R(T5) = R(A1);
    R(T6) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC06B04);

    BOOT_BLOCK(cpu, 0xBFC06B04, 5);  // the key's length
    psx_bh_lb(cpu, R(T5) + R(T6), T0, T5);
    PSX_CYC_ESTIMATE(4);
    if ((R(T0) & 0xFFu) != 0) {
        R(T6) = R(T6) + 1u;
        PSX_GOTO(cpu, 0xBFC06B04);
    }
    R(T7) = CNF_TEXT;
    PSX_GOTO(cpu, 0xBFC06B18);

    BOOT_BLOCK(cpu, 0xBFC06B18, 5);  // a line start: compare the key
    R(A0) = R(T7);
    R(A1) = R(T5);
    R(A2) = R(T6);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRNCMP, 0xBFC06B2C);

    BOOT_BLOCK(cpu, 0xBFC06B2C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0xBFC06B54, 0xBFC06B34)

    BOOT_BLOCK(cpu, 0xBFC06B34, 8);  // no match: on to the next line start
    psx_bh_lb(cpu, R(T7), T0, T7);
    R(T0) = psx_sext8(R(T0));
    R(T7) = R(T7) + 1u;
    PSX_CYC_ESTIMATE(6);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC06C04);
    if (R(T0) == '\n' || R(T0) == '\r') PSX_GOTO(cpu, 0xBFC06B18);
    PSX_GOTO(cpu, 0xBFC06B34);

    BOOT_BLOCK(cpu, 0xBFC06B54, 2);  // match: the bytes after the key
    R(T7) = R(T7) + R(T6);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC06B5C);

    BOOT_BLOCK(cpu, 0xBFC06B5C, 7);
    psx_bh_lb(cpu, R(T7), A0, T7);
    R(A0) = psx_sext8(R(A0));
    R(T7) = R(T7) + 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(A0) == '=' || R(A0) == 0) PSX_GOTO(cpu, 0xBFC06B80);
    PSX_CALL(cpu, ROM_ISSPACE, 0xBFC06B78);

    BOOT_BLOCK(cpu, 0xBFC06B78, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0xBFC06B5C, 0xBFC06C04)

    BOOT_BLOCK(cpu, 0xBFC06B80, 3);  // the value
    R(T8) = 0;
    R(T9) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC06B8C);

    BOOT_BLOCK(cpu, 0xBFC06B8C, 6);
    psx_bh_lb(cpu, R(T7), A0, T7);
    R(A0) = psx_sext8(R(A0));
    R(T0) = R(A0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_ISSPACE, 0xBFC06BA4);

    BOOT_BLOCK(cpu, 0xBFC06BA4, 16);
    R(T7) = R(T7) + 1u;
    PSX_CYC_ESTIMATE(8);
    if (R(V0) != 0) {
        if (R(T9) == 0) PSX_GOTO(cpu, 0xBFC06B8C);
        PSX_GOTO(cpu, 0xBFC06BE4);
    }
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC06BE4);
    if (R(T0) >= '0' && R(T0) <= '9') {
        R(T8) = (R(T8) << 4) | (R(T0) - 0x30u);
        R(T9) = 1u;
        PSX_GOTO(cpu, 0xBFC06B8C);
    }
    R(T0) = R(T0) | 0x20u;
    if (R(T0) >= 'a' && R(T0) <= 'f') {
        R(T8) = (R(T8) << 4) | (R(T0) - 0x57u);
        R(T9) = 1u;
        PSX_GOTO(cpu, 0xBFC06B8C);
    }
    PSX_GOTO(cpu, 0xBFC06C04);

    BOOT_BLOCK(cpu, 0xBFC06BE4, 8);  // store, then print (a tail call)
    if (R(T4) & 3u) {
        psx_unaligned_access(cpu, R(T4), 0xBFC06BE4);
        PSX_FN_EXIT();
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC06BE4, R(T4), T8, T4);
    R(A0) = MSG_VALUE;
    R(A1) = R(T5);
    R(A2) = R(T8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06BE4u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    R(SP) = R(SP) + 24u;
    PSX_LEAVE(cpu, ROM_PRINTF);

    BOOT_BLOCK(cpu, 0xBFC06C04, 4);  // nothing stored
    PSX_BH_LW_CHECKED(cpu, 0xBFC06C04u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
