// The ROM's C library: forward byte copy, overlap-safe byte copy, byte
// compare, byte fill, text to signed integer and the Shell sort with a
// caller's comparison routine. Every memory access is one byte, in address
// order; the conversion and the sort multiply and divide through the
// multiply unit.
#include "generated/bios/boot/boot_common.h"
#include "clib_lib_rows.h"

using namespace boot;

namespace {
// The C library's error number and the kernel word that points at the
// error-number word of the running program.
constexpr u32 ERRNO_WORD = 0x4C74u, ERRNO_POINTER = 0x4B88u;
constexpr u32 EINVAL_CODE = 22u, ERANGE_CODE = 34u;
constexpr u32 MAX_BASE = 36u;
// The sort's frame: 64 bytes, the two element addresses of the pending
// exchange at +0x10 and +0x14, s0-s7 at +0x1C..+0x38, ra at +0x3C.
constexpr u32 SORT_FRAME = 0x40u;

// Stores the error code in t6 into the error word and through the pointer.
inline void set_errno(CPUState* cpu, u32 pc, u32 code) {
    R(T6) = code;
    psx_bh_sw(cpu, pc, ERRNO_WORD, T6, ZERO);
    psx_bh_lw(cpu, ERRNO_POINTER, T7, ZERO);
    psx_bh_sw(cpu, pc + 8u, R(T7), T6, T7);
}

inline void divu_by(CPUState* cpu, u32 n, u32 d) {
    const PsxHiLo q = psx_divu(n, d);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    psx_muldiv_stall(cpu);
}

inline u32 mult_lo(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_mult(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
    psx_muldiv_stall(cpu);
    return cpu->lo;
}
}  // namespace

// Shell sort (base, count, size, compare).
void VidaVIVO_func_1FC08478(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08478);
    BOOT_BLOCK(cpu, 0xBFC08478, 3);
    R(V0) = R(A1) < 2u ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) BOOT_RETURN(cpu);
    PSX_GOTO(cpu, 0xBFC08484);
    BOOT_BLOCK(cpu, 0xBFC08484, 12);
    R(SP) = R(SP) - SORT_FRAME;
    psx_bh_sw(cpu, 0xBFC08488, R(SP) + 0x1Cu, S0, SP);
    psx_bh_sw(cpu, 0xBFC0848C, R(SP) + 0x20u, S1, SP);
    psx_bh_sw(cpu, 0xBFC08490, R(SP) + 0x24u, S2, SP);
    psx_bh_sw(cpu, 0xBFC08494, R(SP) + 0x28u, S3, SP);
    psx_bh_sw(cpu, 0xBFC08498, R(SP) + 0x2Cu, S4, SP);
    psx_bh_sw(cpu, 0xBFC0849C, R(SP) + 0x30u, S5, SP);
    psx_bh_sw(cpu, 0xBFC084A0, R(SP) + 0x34u, S6, SP);
    psx_bh_sw(cpu, 0xBFC084A4, R(SP) + 0x38u, S7, SP);
    psx_bh_sw(cpu, 0xBFC084A8, R(SP) + 0x3Cu, RA, SP);
    PSX_CYC_ESTIMATE(3);
    if (R(A2) == 0) PSX_GOTO(cpu, 0xBFC085B4);
    PSX_GOTO(cpu, 0xBFC084B0);
    // First gap: the first of 0, 1, 4, 13, ... not below (count - 1) / 3.
    BOOT_BLOCK(cpu, 0xBFC084B0, 4);
    R(S7) = 3u;
    divu_by(cpu, R(A1) - 1u, R(S7));
    R(T0) = cpu->lo;
    R(V1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC084C0);
    BOOT_BLOCK(cpu, 0xBFC084C0, 4);
    PSX_CYC_ESTIMATE(3);
    if (!(R(V1) < R(T0))) PSX_GOTO(cpu, 0xBFC084D0);
    R(V1) = R(V1) * 3u + 1u;
    PSX_GOTO(cpu, 0xBFC084C0);
    BOOT_BLOCK(cpu, 0xBFC084D0, 10);
    R(S1) = R(A2);
    R(S2) = R(A0);
    R(S6) = R(A3);
    R(S5) = mult_lo(cpu, R(A1), R(S1));
    R(S0) = mult_lo(cpu, R(V1), R(S1));
    PSX_CYC_ESTIMATE(6);
    if (R(S0) == 0) PSX_GOTO(cpu, 0xBFC085B4);
    PSX_GOTO(cpu, 0xBFC08500);
    // One pass: gapped insertion by exchanges for i = gap, gap + size, ...
    BOOT_BLOCK(cpu, 0xBFC08500, 2);
    R(S3) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08508);
    BOOT_BLOCK(cpu, 0xBFC08508, 2);
    PSX_CYC_ESTIMATE(2);
    if (!(R(S3) < R(S5))) PSX_GOTO(cpu, 0xBFC08590);
    R(V1) = R(S2) + R(S3);
    PSX_GOTO(cpu, 0xBFC08510);
    BOOT_BLOCK(cpu, 0xBFC08510, 10);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) - R(S2) < R(S0)) PSX_GOTO(cpu, 0xBFC08580);
    R(S4) = R(V1) - R(S0);
    psx_bh_sw(cpu, 0xBFC0852C, R(SP) + 0x10u, S4, SP);
    psx_bh_sw(cpu, 0xBFC08530, R(SP) + 0x14u, V1, SP);
    R(A0) = R(S4);
    R(A1) = R(V1);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, S6, 0xBFC08550);
    BOOT_BLOCK(cpu, 0xBFC08550, 5);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(V0)) <= 0) PSX_GOTO(cpu, 0xBFC08580);
    psx_bh_lw(cpu, R(SP) + 0x10u, A0, SP);
    psx_bh_lw(cpu, R(SP) + 0x14u, A1, SP);
    R(T0) = 0;
    PSX_GOTO(cpu, 0xBFC08560);
    // Exchange the two elements byte by byte, first byte up.
    BOOT_BLOCK(cpu, 0xBFC08560, 6);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == R(S1)) PSX_GOTO(cpu, 0xBFC08578);
    psx_bh_lbu(cpu, R(A0) + R(T0), T1, A0);
    psx_bh_lbu(cpu, R(A1) + R(T0), T2, A1);
    psx_bh_sb(cpu, 0xBFC0856C, R(A0) + R(T0), T2, A0);
    psx_bh_sb(cpu, 0xBFC08570, R(A1) + R(T0), T1, A1);
    R(T0) = R(T0) + 1u;
    PSX_GOTO(cpu, 0xBFC08560);
    BOOT_BLOCK(cpu, 0xBFC08578, 2);
    R(V1) = R(A1) - R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08510);
    BOOT_BLOCK(cpu, 0xBFC08580, 2);
    R(S3) = R(S3) + R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08508);
    // Next gap: (gap - size) / 3 in bytes.
    BOOT_BLOCK(cpu, 0xBFC08590, 4);
    divu_by(cpu, R(S0) - R(S1), R(S7));
    R(S0) = cpu->lo;
    PSX_CYC_ESTIMATE(3);
    if (R(S0) != 0) PSX_GOTO(cpu, 0xBFC08500);
    PSX_GOTO(cpu, 0xBFC085B4);
    BOOT_BLOCK(cpu, 0xBFC085B4, 12);
    psx_bh_lw(cpu, R(SP) + 0x3Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x38u, S7, SP);
    psx_bh_lw(cpu, R(SP) + 0x34u, S6, SP);
    psx_bh_lw(cpu, R(SP) + 0x30u, S5, SP);
    psx_bh_lw(cpu, R(SP) + 0x2Cu, S4, SP);
    psx_bh_lw(cpu, R(SP) + 0x28u, S3, SP);
    psx_bh_lw(cpu, R(SP) + 0x24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + SORT_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Forward byte copy (dst, src, n): ascending, so an overlap from below
// repeats the first bytes.
void VidaVIVO_func_1FC085D8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC085D8);
    BOOT_BLOCK(cpu, 0xBFC085D8, 2);
    R(V0) = R(A0);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC085E0);
    BOOT_BLOCK(cpu, 0xBFC085E0, 7);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A2)) PSX_GOTO(cpu, 0xBFC085FC);
    psx_bh_lbu(cpu, R(A1) + R(V1), T0, A1);
    psx_bh_sb(cpu, 0xBFC085F0, R(A0) + R(V1), T0, A0);
    R(V1) = R(V1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC085E0);
    BOOT_BLOCK(cpu, 0xBFC085FC, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Overlap-safe byte copy (dst, src, n): the direction follows the address
// order alone; equal addresses copy nothing.
void VidaVIVO_func_1FC08604(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08604);
    BOOT_BLOCK(cpu, 0xBFC08604, 6);
    R(V0) = R(A0);
    PSX_CYC_ESTIMATE(3);
    if (R(A0) < R(A1)) {
        R(V1) = 0;
        PSX_GOTO(cpu, 0xBFC08618);
    }
    if (!(R(A1) < R(A0))) PSX_GOTO(cpu, 0xBFC0866C);
    R(T0) = R(A1) + R(A2);
    R(T1) = R(A0) + R(A2) - 1u;
    R(V1) = R(A2);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC08640);
    BOOT_BLOCK(cpu, 0xBFC08618, 7);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A2)) PSX_GOTO(cpu, 0xBFC0866C);
    psx_bh_lbu(cpu, R(A1) + R(V1), T2, A1);
    psx_bh_sb(cpu, 0xBFC08628, R(A0) + R(V1), T2, A0);
    R(V1) = R(V1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08618);
    BOOT_BLOCK(cpu, 0xBFC08640, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC0866C);
    psx_bh_lbu(cpu, R(T0) - 1u, T2, T0);
    R(T0) = R(T0) - 1u;
    R(T1) = R(T1) - 1u;
    psx_bh_sb(cpu, 0xBFC08654, R(T1) + 1u, T2, T1);
    R(V1) = R(V1) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC08640);
    BOOT_BLOCK(cpu, 0xBFC0866C, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Byte compare (a, b, n): -1, 0 or 1 by the first differing unsigned byte.
void VidaVIVO_func_1FC08674(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08674);
    BOOT_BLOCK(cpu, 0xBFC08674, 2);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0867C);
    BOOT_BLOCK(cpu, 0xBFC0867C, 12);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A2)) PSX_GOTO(cpu, 0xBFC086BC);
    psx_bh_lbu(cpu, R(A0) + R(V1), T0, A0);
    psx_bh_lbu(cpu, R(A1) + R(V1), T1, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) < R(T1)) PSX_GOTO(cpu, 0xBFC086AC);
    if (R(T1) < R(T0)) PSX_GOTO(cpu, 0xBFC086B4);
    R(V1) = R(V1) + 1u;
    PSX_GOTO(cpu, 0xBFC0867C);
    BOOT_BLOCK(cpu, 0xBFC086AC, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xFFFFFFFFu;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC086B4, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC086BC, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Byte fill (dst, c, n): the low byte of c, ascending.
void VidaVIVO_func_1FC086C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC086C4);
    BOOT_BLOCK(cpu, 0xBFC086C4, 2);
    R(V0) = R(A0);
    R(V1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC086CC);
    BOOT_BLOCK(cpu, 0xBFC086CC, 5);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == R(A2)) PSX_GOTO(cpu, 0xBFC086E0);
    psx_bh_sb(cpu, 0xBFC086D4, R(A0) + R(V1), A1, A0);
    R(V1) = R(V1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC086CC);
    BOOT_BLOCK(cpu, 0xBFC086E0, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Text to signed integer (text, end-pointer word or 0, base 0 or 2-36).
// Registers: v0 value, t0 minus, t1 started, t2 automatic base, t3 zero
// prefix, v1 character, t4 digit value, t5 new value. Letters count from
// 'k'/'K' = 0, so 'a'-'j' are the digits -10 to -1 in every base.
void VidaVIVO_func_1FC086E8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC086E8);
    BOOT_BLOCK(cpu, 0xBFC086E8, 6);
    PSX_CYC_ESTIMATE(4);
    if (R(A2) == 1u || R(A2) > MAX_BASE) PSX_GOTO(cpu, 0xBFC088A8);
    PSX_GOTO(cpu, 0xBFC08700);
    BOOT_BLOCK(cpu, 0xBFC08700, 6);
    R(T2) = R(A2) == 0 ? 1u : 0u;
    if (R(T2) != 0) R(A2) = 10u;
    R(V0) = 0;
    R(T0) = 0;
    R(T1) = 0;
    R(T3) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC08718);
    BOOT_BLOCK(cpu, 0xBFC08718, 40);
    psx_bh_lb(cpu, R(A0), V1, A0);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC08860);
    if (R(V1) == 0x20u || (R(V1) >= 0x09u && R(V1) <= 0x0Du)) {
        PSX_CYC_ESTIMATE(3);
        if (R(T1) != 0) PSX_GOTO(cpu, 0xBFC08860);
        PSX_GOTO(cpu, 0xBFC08718);
    }
    if (R(V1) == 0x2Bu || R(V1) == 0x2Du) {
        PSX_CYC_ESTIMATE(4);
        if (R(T1) != 0) PSX_GOTO(cpu, 0xBFC08860);
        if (R(V1) == 0x2Du) R(T0) = 1u;
        R(T1) = 1u;
        PSX_GOTO(cpu, 0xBFC08718);
    }
    if (R(V1) == 0x30u && R(V0) == 0 && R(T3) == 0 && R(T2) != 0) {
        R(A2) = 8u;
        R(T3) = 1u;
        R(T1) = 1u;
        PSX_CYC_ESTIMATE(6);
        PSX_GOTO(cpu, 0xBFC08718);
    }
    if (R(V1) == 0x78u && R(V0) == 0 && R(T3) != 0 && R(T2) != 0) {
        R(A2) = 16u;
        R(T2) = 0;
        PSX_CYC_ESTIMATE(6);
        PSX_GOTO(cpu, 0xBFC08718);
    }
    PSX_CYC_ESTIMATE(6);
    if (R(V1) >= 0x30u && R(V1) <= 0x39u) {
        R(T4) = R(V1) - 0x30u;
    } else if (R(V1) >= 0x61u && R(V1) <= 0x7Au) {
        R(T4) = R(V1) - 0x6Bu;
    } else if (R(V1) >= 0x41u && R(V1) <= 0x5Au) {
        R(T4) = R(V1) - 0x4Bu;
    } else {
        PSX_GOTO(cpu, 0xBFC08860);
    }
    if (!(static_cast<i32>(R(T4)) < static_cast<i32>(R(A2)))) PSX_GOTO(cpu, 0xBFC08860);
    PSX_GOTO(cpu, 0xBFC08800);
    BOOT_BLOCK(cpu, 0xBFC08800, 10);
    R(T5) = mult_lo(cpu, R(V0), R(A2)) + R(T4);
    PSX_CYC_ESTIMATE(5);
    if (R(T5) < R(V0) || R(T5) >= 0x7FFFFFFFu) PSX_GOTO(cpu, 0xBFC08880);
    R(V0) = R(T5);
    R(T1) = 1u;
    PSX_GOTO(cpu, 0xBFC08718);
    // End of the scan: the end pointer is one above the character that ended it.
    BOOT_BLOCK(cpu, 0xBFC08860, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(A1) != 0) psx_bh_sw(cpu, 0xBFC08868, R(A1), A0, A1);
    PSX_JUMP_REG_BEGIN(R(RA))
        if (R(T0) != 0) R(V0) = 0u - R(V0);
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    // Overflow: error 34, the clamped value, the end pointer past the digit.
    BOOT_BLOCK(cpu, 0xBFC08880, 10);
    set_errno(cpu, 0xBFC08884, ERANGE_CODE);
    R(V0) = 0x7FFFFFFFu + R(T0);
    PSX_CYC_ESTIMATE(4);
    if (R(A1) != 0) psx_bh_sw(cpu, 0xBFC0889C, R(A1), A0, A1);
    BOOT_RETURN(cpu);
    // Unusable base: error 22, result 0, the end pointer untouched.
    BOOT_BLOCK(cpu, 0xBFC088A8, 7);
    set_errno(cpu, 0xBFC088AC, EINVAL_CODE);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
