// The kernel's character and string routines reached through the call
// tables: toupper, tolower, memchr, strcat, strcpy, strncpy, strchr,
// strrchr, strlen, strncat, strcmp, strncmp, strstr and the two decimal
// string-to-integer entries. Byte loads sign-extend except in memchr.
#include "generated/bios/boot/boot_common.h"
#include "boot_libc_rows.h"

using namespace boot;

namespace {
constexpr u32 ROM_STRTOL = 0xBFC086E8u;
constexpr u32 ROM_STRLEN = 0xBFC059CCu, ROM_STRNCMP_K = 0xBFC05A68u, ROM_DECIMAL = 0xBFC05C00u;

inline u32 lbs(CPUState* cpu, u32 addr, u32 rt, u32 base) { return psx_sext8(psx_bh_lb(cpu, addr, rt, base)); }
}  // namespace

// toupper(c)
void VidaVIVO_func_1FC05858(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05858);
    BOOT_BLOCK(cpu, 0xBFC05858, 8);
    R(V1) = R(A0) - 0x61u;
    R(V0) = R(V1) < 26u ? (R(A0) & 0xFFFFFFDFu) : R(A0);
    PSX_CYC_ESTIMATE(6);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// tolower(c)
void VidaVIVO_func_1FC05878(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05878);
    BOOT_BLOCK(cpu, 0xBFC05878, 7);
    R(V1) = R(A0) - 0x41u;
    R(V0) = R(V1) < 26u ? (R(A0) | 0x20u) : R(A0);
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// memchr(block, c, n): zero-extended bytes; the end is block + n.
void VidaVIVO_func_1FC05894(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05894);
    BOOT_BLOCK(cpu, 0xBFC05894, 2);
    R(A2) = R(A0) + R(A2);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0589C);
    BOOT_BLOCK(cpu, 0xBFC0589C, 7);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == R(A2)) PSX_GOTO(cpu, 0xBFC058B8);
    psx_bh_lbu(cpu, R(V0), V1, V0);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A1)) PSX_GOTO(cpu, 0xBFC058C0);
    R(V0) = R(V0) + 1u;
    PSX_GOTO(cpu, 0xBFC0589C);
    BOOT_BLOCK(cpu, 0xBFC058B8, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC058C0, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strcat(dst, src): returns dst.
void VidaVIVO_func_1FC058C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC058C8);
    BOOT_BLOCK(cpu, 0xBFC058C8, 2);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC058D0);
    BOOT_BLOCK(cpu, 0xBFC058D0, 4);
    lbs(cpu, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC058E0);
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC058D0);
    BOOT_BLOCK(cpu, 0xBFC058E0, 7);
    lbs(cpu, R(A1), V1, A1);
    R(A1) = R(A1) + 1u;
    PSX_CYC_ESTIMATE(4);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC058FC);
    psx_bh_sb(cpu, 0xBFC058F0, R(A0), V1, A0);
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC058E0);
    BOOT_BLOCK(cpu, 0xBFC058FC, 3);
    psx_bh_sb(cpu, 0xBFC058FC, R(A0), ZERO, A0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strcpy(dst, src): the terminator copied; returns dst.
void VidaVIVO_func_1FC0590C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0590C);
    BOOT_BLOCK(cpu, 0xBFC0590C, 1);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05910);
    BOOT_BLOCK(cpu, 0xBFC05910, 6);
    lbs(cpu, R(A1), V1, A1);
    R(A1) = R(A1) + 1u;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    psx_bh_sb(cpu, 0xBFC05924, R(A0) - 1u, V1, A0);
    if (R(V1) != 0) PSX_GOTO(cpu, 0xBFC05910);
    PSX_GOTO(cpu, 0xBFC05928);
    BOOT_BLOCK(cpu, 0xBFC05928, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strncpy(dst, src, n): exactly n bytes; returns dst.
void VidaVIVO_func_1FC05930(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05930);
    BOOT_BLOCK(cpu, 0xBFC05930, 4);
    R(V0) = R(A0);
    R(A2) = R(A0) + R(A2);
    R(A3) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC05940);
    BOOT_BLOCK(cpu, 0xBFC05940, 9);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) == R(A2)) PSX_GOTO(cpu, 0xBFC05964);
    if (R(A3) != 0) {
        R(V1) = 0;
    } else {
        lbs(cpu, R(A1), V1, A1);
        R(A1) = R(A1) + 1u;
        R(A3) = R(V1) == 0 ? 1u : 0u;
    }
    psx_bh_sb(cpu, 0xBFC05958, R(A0), V1, A0);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC05940);
    BOOT_BLOCK(cpu, 0xBFC05964, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strchr(s, c): the terminator is tested first (a search for 0 gives 0).
void VidaVIVO_func_1FC0596C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0596C);
    BOOT_BLOCK(cpu, 0xBFC0596C, 1);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05970);
    BOOT_BLOCK(cpu, 0xBFC05970, 7);
    lbs(cpu, R(V0), V1, V0);
    PSX_CYC_ESTIMATE(4);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC0598C);
    if (R(V1) == R(A1)) PSX_GOTO(cpu, 0xBFC05994);
    R(V0) = R(V0) + 1u;
    PSX_GOTO(cpu, 0xBFC05970);
    BOOT_BLOCK(cpu, 0xBFC0598C, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05994, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strrchr(s, c): the last match before the terminator, else 0.
void VidaVIVO_func_1FC0599C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0599C);
    BOOT_BLOCK(cpu, 0xBFC0599C, 1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC059A0);
    BOOT_BLOCK(cpu, 0xBFC059A0, 9);
    lbs(cpu, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(4);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC059C4);
    if (R(V1) == R(A1)) R(V0) = R(A0);
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC059A0);
    BOOT_BLOCK(cpu, 0xBFC059C4, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strlen(s)
void VidaVIVO_func_1FC059CC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC059CC);
    BOOT_BLOCK(cpu, 0xBFC059CC, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC059D4);
    BOOT_BLOCK(cpu, 0xBFC059D4, 6);
    lbs(cpu, R(A0) + R(V0), V1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC059EC);
    R(V0) = R(V0) + 1u;
    PSX_GOTO(cpu, 0xBFC059D4);
    BOOT_BLOCK(cpu, 0xBFC059EC, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strncat(dst, src, n): at most n bytes appended, the terminator always written.
void VidaVIVO_func_1FC059F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC059F4);
    BOOT_BLOCK(cpu, 0xBFC059F4, 1);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC059F8);
    BOOT_BLOCK(cpu, 0xBFC059F8, 4);
    lbs(cpu, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) {
        R(A2) = R(A0) + R(A2);
        PSX_GOTO(cpu, 0xBFC05A08);
    }
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC059F8);
    BOOT_BLOCK(cpu, 0xBFC05A08, 10);
    PSX_CYC_ESTIMATE(2);
    if (R(A0) == R(A2)) PSX_GOTO(cpu, 0xBFC05A30);
    lbs(cpu, R(A1), V1, A1);
    R(A1) = R(A1) + 1u;
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC05A30);
    psx_bh_sb(cpu, 0xBFC05A24, R(A0), V1, A0);
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC05A08);
    BOOT_BLOCK(cpu, 0xBFC05A30, 3);
    psx_bh_sb(cpu, 0xBFC05A30, R(A0), ZERO, A0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// strcmp(s1, s2): the difference of the first differing sign-extended bytes.
void VidaVIVO_func_1FC05A44(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05A44);
    BOOT_BLOCK(cpu, 0xBFC05A44, 7);
    lbs(cpu, R(A0), V0, A0);
    lbs(cpu, R(A1), V1, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC05A60);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC05A64);
    R(A0) = R(A0) + 1u;
    R(A1) = R(A1) + 1u;
    PSX_GOTO(cpu, 0xBFC05A44);
    BOOT_BLOCK(cpu, 0xBFC05A60, 1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) - R(V1);
        PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05A64, 1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// strncmp(s1, s2, n): changes only v0, v1 and a3.
void VidaVIVO_func_1FC05A68(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05A68);
    BOOT_BLOCK(cpu, 0xBFC05A68, 1);
    R(A3) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05A6C);
    BOOT_BLOCK(cpu, 0xBFC05A6C, 10);
    PSX_CYC_ESTIMATE(2);
    if (R(A3) == R(A2)) PSX_GOTO(cpu, 0xBFC05A9C);
    lbs(cpu, R(A0) + R(A3), V0, A0);
    lbs(cpu, R(A1) + R(A3), V1, A1);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) != R(V1)) PSX_GOTO(cpu, 0xBFC05A94);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC05A9C);
    R(A3) = R(A3) + 1u;
    PSX_GOTO(cpu, 0xBFC05A6C);
    BOOT_BLOCK(cpu, 0xBFC05A94, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) - R(V1);
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05A9C, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// strstr(s, pattern): strlen of the pattern, then strncmp at each position.
// State: a3 = the string, a2 = the pattern's length, a0 = the position.
void VidaVIVO_func_1FC05AA4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05AA4);
    BOOT_BLOCK(cpu, 0xBFC05AA4, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05AA8, R(SP) + 20u, RA, SP);
    R(A3) = R(A0);
    R(A0) = R(A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRLEN, 0xBFC05ABC);
    BOOT_BLOCK(cpu, 0xBFC05ABC, 2);
    R(A2) = R(V0);
    R(A0) = R(A3);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05AC4);
    BOOT_BLOCK(cpu, 0xBFC05AC4, 4);
    lbs(cpu, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) {
        R(V0) = 0;
        PSX_GOTO(cpu, 0xBFC05AE4);
    }
    PSX_CALL(cpu, ROM_STRNCMP_K, 0xBFC05AD4);
    BOOT_BLOCK(cpu, 0xBFC05AD4, 4);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) {
        R(V0) = R(A0);
        PSX_GOTO(cpu, 0xBFC05AE4);
    }
    R(A0) = R(A0) + 1u;
    PSX_GOTO(cpu, 0xBFC05AC4);
    BOOT_BLOCK(cpu, 0xBFC05AE4, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05AE4u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Decimal string to integer: strtol(s, no end pointer, 10) by a tail jump.
void VidaVIVO_func_1FC05C00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05C00);
    BOOT_BLOCK(cpu, 0xBFC05C00, 3);
    R(A2) = 10u;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, ROM_STRTOL);
    PSX_FN_END();
}

// The second decimal entry: jumps to the first.
void VidaVIVO_func_1FC05C0C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05C0C);
    BOOT_BLOCK(cpu, 0xBFC05C0C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_DECIMAL);
    PSX_FN_END();
}
