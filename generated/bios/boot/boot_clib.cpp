// The kernel's C-library share and thread calls reached through the call
// tables: hexadecimal digit value, absolute value, decimal parse with
// store, set search, longest member and non-member runs, tokenizer; the
// copy and compare wrappers, random numbers and seed, the two searches;
// the thread find, open, close and change.
#include "generated/bios/boot/boot_common.h"
#include "boot_clib_rows.h"

using namespace boot;

namespace {
constexpr u32 ROM_STRTOL = 0xBFC086E8u, ROM_MEMCMP = 0xBFC08674u, ROM_SET_SEARCH = 0xBFC05F08u;
constexpr u32 ROM_THREAD_FIND = 0xBFC06834u;
constexpr u32 TOKEN_NEXT = 0x854Cu, RAND_SEED = 0x8548u;
constexpr u32 TT_THREADS = 0x110u, TT_THREADS_SIZE = 0x114u;
constexpr u32 TCB_SIZE = 192u, TCB_FREE = 0x1000u, TCB_IN_USE = 0x4000u, THREAD_HANDLE = 0xFF000000u;

inline u32 lbs(CPUState* cpu, u32 addr, u32 rt, u32 base) { return psx_sext8(psx_bh_lb(cpu, addr, rt, base)); }
}  // namespace

// Hexadecimal digit value of a0, or 9,999,999.
void VidaVIVO_func_1FC05E74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05E74);
    BOOT_BLOCK(cpu, 0xBFC05E74, 5);
    R(V0) = R(A0) - 0x30u;
    R(V1) = R(V0) < 10u ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    if (R(V1) != 0) BOOT_RETURN(cpu);
    PSX_GOTO(cpu, 0xBFC05E88);
    BOOT_BLOCK(cpu, 0xBFC05E88, 6);
    R(V0) = ((R(A0) & 0xFFFFFFDFu) - 0x41u) < 6u ? 1u : 0u;
    {
        const u32 letter = R(V0);
        R(V0) = 0x00980000u;
        PSX_CYC_ESTIMATE(6);
        if (letter) PSX_GOTO(cpu, 0xBFC05EA8);
    }
    PSX_GOTO(cpu, 0xBFC05EA0);
    BOOT_BLOCK(cpu, 0xBFC05EA0, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) | 0x967Fu;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05EA8, 6);
    if (R(A0) - 0x41u < 26u) R(A0) = R(A0) | 0x20u;
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(A0) - 0x57u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Absolute value (0x80000000 stays); a0 keeps the one's complement of a negative input.
void VidaVIVO_func_1FC05EC4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05EC4);
    BOOT_BLOCK(cpu, 0xBFC05EC4, 4);
    R(V0) = psx_sra(R(A0), 31);
    R(A0) = R(V0) ^ R(A0);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(A0) - R(V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Decimal parse (a0 = text, a1 = result word): the value stored, the end pointer returned.
void VidaVIVO_func_1FC05ED4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05ED4);
    BOOT_BLOCK(cpu, 0xBFC05ED4, 7);
    R(SP) = R(SP) - 32u;
    R(A2) = 10u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05EDC, R(SP) + 24u, S0, SP);
    R(S0) = R(A1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05EE4, R(SP) + 28u, RA, SP);
    R(A1) = R(SP) + 16u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_STRTOL, 0xBFC05EF0);
    BOOT_BLOCK(cpu, 0xBFC05EF0, 6);
    if (R(S0) & 3u) {
        psx_unaligned_access(cpu, R(S0), 0xBFC05EF0);
        PSX_FN_EXIT();
    }
    PSX_BH_SW_CHECKED(cpu, 0xBFC05EF0, R(S0), V0, S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05EF0u, R(SP) + 28u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05EF0u, R(SP) + 16u, V0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05EF0u, R(SP) + 24u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Set search: the first byte of the string found in the set, or 0.
void VidaVIVO_func_1FC05F08(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05F08);
    BOOT_BLOCK(cpu, 0xBFC05F08, 1);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC05F0C);
    BOOT_BLOCK(cpu, 0xBFC05F0C, 4);
    lbs(cpu, R(V0), A0, V0);
    R(V1) = R(A1);
    PSX_CYC_ESTIMATE(3);
    if (R(A0) == 0) PSX_GOTO(cpu, 0xBFC05F40);
    PSX_GOTO(cpu, 0xBFC05F1C);
    BOOT_BLOCK(cpu, 0xBFC05F1C, 7);
    lbs(cpu, R(V1), A2, V1);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) == 0) {
        R(V0) = R(V0) + 1u;
        PSX_GOTO(cpu, 0xBFC05F0C);
    }
    {
        const int hit = R(A0) == R(A2);
        R(V1) = R(V1) + 1u;
        PSX_CYC_ESTIMATE(2);
        if (hit) PSX_GOTO(cpu, 0xBFC05F38);
    }
    PSX_GOTO(cpu, 0xBFC05F1C);
    BOOT_BLOCK(cpu, 0xBFC05F38, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    BOOT_BLOCK(cpu, 0xBFC05F40, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Longest run of set members anywhere in the string.
void VidaVIVO_func_1FC05F48(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05F48);
    BOOT_BLOCK(cpu, 0xBFC05F48, 2);
    R(V0) = 0;
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05F50);
    BOOT_BLOCK(cpu, 0xBFC05F50, 4);
    lbs(cpu, R(A0), A3, A0);
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(3);
    if (R(A3) == 0) PSX_GOTO(cpu, 0xBFC05F8C);
    PSX_GOTO(cpu, 0xBFC05F60);
    BOOT_BLOCK(cpu, 0xBFC05F60, 8);
    lbs(cpu, R(A2), T0, A2);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC05F80);  // not in the set
    if (R(A3) == R(T0)) {                  // in the set: counts
        R(V1) = R(V1) + 1u;
        R(A2) = R(V0) < R(V1) ? 1u : 0u;
        if (R(A2)) R(V0) = R(V1);
        R(A0) = R(A0) + 1u;
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0xBFC05F50);
    }
    R(A2) = R(A2) + 1u;
    PSX_GOTO(cpu, 0xBFC05F60);
    BOOT_BLOCK(cpu, 0xBFC05F80, 3);
    R(V1) = 0;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC05F50);
    BOOT_BLOCK(cpu, 0xBFC05F8C, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Longest run of non-members anywhere in the string.
void VidaVIVO_func_1FC05FA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05FA8);
    BOOT_BLOCK(cpu, 0xBFC05FA8, 2);
    R(V0) = 0;
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05FB0);
    BOOT_BLOCK(cpu, 0xBFC05FB0, 4);
    lbs(cpu, R(A0), A3, A0);
    R(A2) = R(A1);
    PSX_CYC_ESTIMATE(3);
    if (R(A3) == 0) PSX_GOTO(cpu, 0xBFC05FEC);
    PSX_GOTO(cpu, 0xBFC05FC0);
    BOOT_BLOCK(cpu, 0xBFC05FC0, 8);
    lbs(cpu, R(A2), T0, A2);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) == 0) {  // not in the set: counts
        R(V1) = R(V1) + 1u;
        R(A2) = R(V0) < R(V1) ? 1u : 0u;
        if (R(A2)) R(V0) = R(V1);
        R(A0) = R(A0) + 1u;
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0xBFC05FB0);
    }
    if (R(A3) == R(T0)) PSX_GOTO(cpu, 0xBFC05FE0);
    R(A2) = R(A2) + 1u;
    PSX_GOTO(cpu, 0xBFC05FC0);
    BOOT_BLOCK(cpu, 0xBFC05FE0, 3);
    R(V1) = 0;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC05FB0);
    BOOT_BLOCK(cpu, 0xBFC05FEC, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Tokenizer (a0 = string or 0 for the continuation, a1 = delimiters).
void VidaVIVO_func_1FC06008(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06008);
    BOOT_BLOCK(cpu, 0xBFC06008, 8);
    R(SP) = R(SP) - 24u;
    R(T0) = 0x00010000u;
    R(A3) = R(A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06018, R(SP) + 20u, RA, SP);
    if (R(A0) == 0) {
        PSX_BH_LW_CHECKED(cpu, 0xBFC06008u, R(T0) - 0x7AB4u, A3, T0);
        R(A0) = R(A3);
    }
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_SET_SEARCH, 0xBFC06028);
    BOOT_BLOCK(cpu, 0xBFC06028, 9);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0602C, R(T0) - 0x7AB4u, V0, T0);
    if (R(V0) != 0) psx_bh_sb(cpu, 0xBFC06030, R(V0), ZERO, V0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06028u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    R(V0) = R(A3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Copy wrapper (a0 = source, a1 = destination, a2 = count): returns the source.
void VidaVIVO_func_1FC0604C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0604C);
    BOOT_BLOCK(cpu, 0xBFC0604C, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06050, R(SP) + 16u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06054, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(S0) = R(A0);
    PSX_BRANCH_END(cpu, 0xBFC06074, 0xBFC06064)
    BOOT_BLOCK(cpu, 0xBFC06064, 4);
    PSX_CYC_ESTIMATE(2);
    {
        const int skip = static_cast<i32>(R(A2)) < 0;
        R(A0) = R(A1);
        if (skip) PSX_GOTO(cpu, 0xBFC06074);
    }
    R(A1) = R(S0);
    PSX_CALL(cpu, ROM_MEMCPY, 0xBFC06074);
    BOOT_BLOCK(cpu, 0xBFC06074, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06074u, R(SP) + 20u, RA, SP);
    R(V0) = R(S0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06074u, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Compare wrapper: 0 when either block is 0, else the byte compare (a tail jump).
void VidaVIVO_func_1FC060C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC060C4);
    BOOT_BLOCK(cpu, 0xBFC060C4, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(A0) == 0 || R(A1) == 0) {
        R(V0) = 0;
        BOOT_RETURN(cpu);
    }
    PSX_LEAVE(cpu, ROM_MEMCMP);
    PSX_FN_END();
}

// Random number: seed = seed * 1103515245 + 12345; (seed >> 16) & 0x7FFF.
void VidaVIVO_func_1FC060E4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC060E4);
    BOOT_BLOCK(cpu, 0xBFC060E4, 11);
    R(V1) = 0x00010000u;
    PSX_BH_LW_CHECKED(cpu, 0xBFC060E4u, R(V1) - 0x7AB8u, A0, V1);
    R(V0) = 0x41C64E6Du;
    {
        const PsxHiLo p = psx_mult(R(A0), R(V0));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A0))));
    }
    psx_muldiv_stall(cpu);
    R(V0) = cpu->lo + 12345u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06100, R(V1) - 0x7AB8u, V0, V1);
    R(V0) = R(V0) >> 16;
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) & 0x7FFFu;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Seed setter.
void VidaVIVO_func_1FC06110(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06110);
    BOOT_BLOCK(cpu, 0xBFC06110, 3);
    R(V0) = 0x00010000u;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        PSX_BH_SW_CHECKED(cpu, 0xBFC06118, R(V0) - 0x7AB8u, A0, V0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Repeated-compare search (key, element, count, a3, comparison at sp+16):
// the same two arguments compared up to count times; a1 on a 0 result, else 0.
void VidaVIVO_func_1FC0611C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0611C);
    BOOT_BLOCK(cpu, 0xBFC0611C, 4);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(A2)) > 0) PSX_GOTO(cpu, 0xBFC0612C);
    R(A1) = 0;
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(A1);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC0612C, 2);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06130, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC06134);
    BOOT_BLOCK(cpu, 0xBFC06134, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06134u, R(SP) + 24u + 16u, V0, SP);
    R(A2) = R(A2) - 1u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0613C, R(SP) + 24u + 8u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06140, R(SP) + 24u + 4u, A1, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06148, R(SP) + 24u + 0u, A0, SP);
    PSX_CALL_REG(cpu, V0, 0xBFC0614C);
    BOOT_BLOCK(cpu, 0xBFC0614C, 7);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0614Cu, R(SP) + 24u + 0u, A0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0614Cu, R(SP) + 24u + 4u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0614Cu, R(SP) + 24u + 8u, A2, SP);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) {
        R(V0) = R(A1);
        PSX_GOTO(cpu, 0xBFC06168);
    }
    if (static_cast<i32>(R(A2)) > 0) PSX_GOTO(cpu, 0xBFC06134);
    R(A1) = 0;
    R(V0) = 0;
    PSX_GOTO(cpu, 0xBFC06168);
    BOOT_BLOCK(cpu, 0xBFC06168, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06168u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Binary search (key, base, count, size, comparison at sp+16); the probe
// offset is measured from the base. The element whose comparison gave 0, else 0.
void VidaVIVO_func_1FC06180(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06180);
    BOOT_BLOCK(cpu, 0xBFC06180, 9);
    R(SP) = R(SP) - 40u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06184, R(SP) + 32u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06188, R(SP) + 28u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0618C, R(SP) + 36u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06190, R(SP) + 24u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06194, R(SP) + 40u, A0, SP);
    R(S2) = R(A1);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC061A4);
    BOOT_BLOCK(cpu, 0xBFC061A4, 3);
    R(V0) = static_cast<i32>(R(S1)) < static_cast<i32>(R(A2)) ? 1u : 0u;
    R(S0) = R(A2) - R(S1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) {
        R(A0) = 0;
        PSX_GOTO(cpu, 0xBFC06208);
    }
    PSX_GOTO(cpu, 0xBFC061B0);
    BOOT_BLOCK(cpu, 0xBFC061B0, 11);
    R(S0) = psx_sra(R(S0), 1);
    {
        const PsxHiLo p = psx_mult(R(S0), R(A3));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(S0))));
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC061B0u, R(SP) + 40u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC061B0u, R(SP) + 40u + 16u, V0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC061C0, R(SP) + 40u + 8u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC061C4, R(SP) + 40u + 12u, A3, SP);
    psx_muldiv_stall(cpu);
    R(A0) = cpu->lo + R(S2);
    PSX_CYC_ESTIMATE(4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC061D4, R(SP) + 16u, A0, SP);
    PSX_CALL_REG(cpu, V0, 0xBFC061DC);
    BOOT_BLOCK(cpu, 0xBFC061DC, 11);
    PSX_BH_LW_CHECKED(cpu, 0xBFC061DCu, R(SP) + 16u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC06208);
    PSX_BH_LW_CHECKED(cpu, 0xBFC061DCu, R(SP) + 40u + 12u, A3, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC061DCu, R(SP) + 40u + 8u, A2, SP);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(V0)) < 0) R(A2) = R(S0) - 1u;
    else R(S1) = R(S0) + 1u;
    PSX_GOTO(cpu, 0xBFC061A4);
    BOOT_BLOCK(cpu, 0xBFC06208, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06208u, R(SP) + 36u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06208u, R(SP) + 32u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06208u, R(SP) + 28u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06208u, R(SP) + 24u, S0, SP);
    R(V0) = R(A0);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 40u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Thread find: the first free block's index, or -1.
void VidaVIVO_func_1FC06834(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06834);
    BOOT_BLOCK(cpu, 0xBFC06834, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06834u, TT_THREADS, A0, ZERO);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06834u, TT_THREADS_SIZE, A1, ZERO);
    cpu->lo = R(A1) / TCB_SIZE;  // divu: count = size / 192
    cpu->hi = R(A1) % TCB_SIZE;
    psx_muldiv_set(cpu, 36);
    psx_muldiv_stall(cpu);
    R(A1) = cpu->lo;
    R(V0) = 0;
    PSX_CYC_ESTIMATE(40);
    PSX_GOTO(cpu, 0xBFC06854);
    BOOT_BLOCK(cpu, 0xBFC06854, 9);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) >= R(A1)) PSX_GOTO(cpu, 0xBFC06878);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06854u, R(A0), V1, A0);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == TCB_FREE) PSX_GOTO(cpu, 0xBFC06880);
    R(A0) = R(A0) + TCB_SIZE;
    R(V0) = R(V0) + 1u;
    PSX_GOTO(cpu, 0xBFC06854);
    BOOT_BLOCK(cpu, 0xBFC06878, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xFFFFFFFFu;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC06880, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Thread open (pc, sp, gp): handle 0xFF000000 | index, or -1.
void VidaVIVO_func_1FC0688C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0688C);
    BOOT_BLOCK(cpu, 0xBFC0688C, 6);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC06890, R(SP) + 20u, RA, SP);
    R(T0) = R(A0);
    R(T1) = R(A1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_THREAD_FIND, 0xBFC068A4);
    BOOT_BLOCK(cpu, 0xBFC068A4, 17);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0xFFFFFFFFu) PSX_GOTO(cpu, 0xBFC068E8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC068A4u, TT_THREADS, V1, ZERO);
    R(V1) = R(V1) + R(V0) * TCB_SIZE;
    R(T2) = TCB_IN_USE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC068B8, R(V1) + 0x00u, T2, V1);
    R(T2) = TCB_FREE;
    PSX_BH_SW_CHECKED(cpu, 0xBFC068C0, R(V1) + 0x04u, T2, V1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC068C4, R(V1) + 0x7Cu, T1, V1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC068C8, R(V1) + 0x80u, T1, V1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC068CC, R(V1) + 0x88u, T0, V1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC068D0, R(V1) + 0x78u, A2, V1);
    R(V0) = R(V0) | THREAD_HANDLE;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC068E8);
    BOOT_BLOCK(cpu, 0xBFC068E8, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC068E8u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Thread close: status 0x1000; v0 = 1.
void VidaVIVO_func_1FC068F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC068F8);
    BOOT_BLOCK(cpu, 0xBFC068F8, 10);
    PSX_BH_LW_CHECKED(cpu, 0xBFC068F8u, TT_THREADS, V1, ZERO);
    R(V1) = R(V1) + (R(A0) & 0xFFFFu) * TCB_SIZE;
    R(T0) = TCB_FREE;
    PSX_CYC_ESTIMATE(6);
    PSX_BH_SW_CHECKED(cpu, 0xBFC06914, R(V1), T0, V1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Thread change: system call 3 with a1 = the target block.
void VidaVIVO_func_1FC06924(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC06924);
    BOOT_BLOCK(cpu, 0xBFC06924, 9);
    PSX_BH_LW_CHECKED(cpu, 0xBFC06924u, TT_THREADS, A1, ZERO);
    R(V0) = (R(A0) & 0xFFFFu) * TCB_SIZE;
    R(A1) = R(A1) + R(V0);
    R(A0) = 3u;
    PSX_CYC_ESTIMATE(5);
    psx_cu_insn(cpu, 0xBFC06940, 0);
    cpu->pc = 0xBFC06940;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    PSX_GOTO(cpu, 0xBFC06948);
    BOOT_BLOCK(cpu, 0xBFC06948, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
