// The intro shell's fixed-point maths (8.24, 1.0 = 0x01000000; angles of
// 0x800 to the turn): the cosine table and its lookup, rotation matrices
// about one axis, matrix product, scale and matrix-vector product, the depth
// row, the signed 8.24 division used for perspective and the byte-wise
// colour blend. A matrix is nine words, row-major; a vector three words.
#include <algorithm>

#include "generated/bios/shell/shell_common.h"
#include "shell_math_rows.h"

using namespace boot;
using shell::fx_mul;

namespace {
constexpr u32 COS_TABLE = 0x80044598u;  // 512 words
constexpr u32 ONE = 0x01000000u;
constexpr u32 COS_STEP = 0x00FFFFB1u;   // cos(pi / 1022) in 8.24
constexpr u32 COS_LOOKUP = 0x80031E54u;
constexpr u32 ROTATION_FRAME = 24u, PRODUCT_FRAME = 32u;

inline u32 neg(u32 v) { return 0u - v; }
}  // namespace

// Cosine table: T[0] = 1.0, T[1] = the step's cosine, then the recurrence
// T[n+1] = 2 cos(step) T[n] - T[n-1] (the product shifted by 23), T[511] = 0.
void VidaVIVO_func_1FC0B8CC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B8CC);
    SHELL_BLOCK(cpu, 0xBFC0B8CC, 8);
    R(V0) = COS_TABLE;
    R(V1) = ONE;
    psx_bh_sw(cpu, 0x800313D4, R(V0), V1, V0);
    R(A1) = COS_STEP;
    psx_bh_sw(cpu, 0x800313DC, R(V0) + 4u, A1, V0);
    R(A0) = 1;
    R(A2) = COS_TABLE + 4u;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0B8EC);
    SHELL_BLOCK(cpu, 0xBFC0B8EC, 12);
    {
        psx_bh_lw(cpu, R(A2), V1, A2);
        const PsxHiLo p = shell::mult(cpu, R(V1), R(A1));
        psx_bh_lw(cpu, R(A2) - 4u, T0, A2);
        R(V1) = ((p.hi << 9) | (p.lo >> 23)) - R(T0);
        psx_bh_sw(cpu, 0x8003140C, R(A2) + 4u, V1, A2);
        R(A0) = R(A0) + 1u;
        R(A2) = R(A2) + 4u;
        PSX_CYC_ESTIMATE(12);
        if (R(A0) < 510u) PSX_GOTO(cpu, 0xBFC0B8EC);
    }
    psx_bh_sw(cpu, 0x8003141C, COS_TABLE + 511u * 4u, ZERO, V0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Colour blend (a0 = destination, a1-a3 = from c0-c2, stack: to c0-c2 and
// the weight): byte i = (from_i (256 - w) + to_i w) >> 8.
void VidaVIVO_func_1FC0C2C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C2C8);
    SHELL_BLOCK(cpu, 0xBFC0C2C8, 35);
    {
        const u32 w = psx_bh_lw(cpu, R(SP) + 0x1Cu, T0, SP);
        const u32 inv = 256u - w;
        const u32 from[3] = {R(A1), R(A2), R(A3)};
        for (u32 i = 0; i < 3; ++i) {
            const u32 to = psx_bh_lbu(cpu, R(SP) + 0x10u + 4u * i, T1, SP);
            R(T2) = (shell::mult_lo(cpu, from[i], inv) + shell::mult_lo(cpu, to, w)) >> 8;
            psx_bh_sb(cpu, 0x80031DE0 + 0x1Cu * i, R(A0) + i, T2, A0);
        }
        R(V0) = R(A0);
    }
    PSX_CYC_ESTIMATE(35);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Cosine lookup (a0 = angle): the table's quarter wave by quadrant.
void VidaVIVO_func_1FC0C354(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C354);
    SHELL_BLOCK(cpu, 0xBFC0C354, 5);
    R(V1) = R(A0) & 0x7FFu;
    R(A0) = R(A0) & 0x600u;
    PSX_CYC_ESTIMATE(5);
    switch (R(A0)) {
        case 0x000: PSX_GOTO(cpu, 0xBFC0C368);
        case 0x200: PSX_GOTO(cpu, 0xBFC0C378);
        case 0x400: PSX_GOTO(cpu, 0xBFC0C38C);
        default: PSX_GOTO(cpu, 0xBFC0C3A0);
    }
    SHELL_BLOCK(cpu, 0xBFC0C368, 4);
    psx_bh_lw(cpu, COS_TABLE + 4u * R(V1), V0, V1);
    PSX_CYC_ESTIMATE(4);
    BOOT_RETURN(cpu);
    SHELL_BLOCK(cpu, 0xBFC0C378, 5);
    psx_bh_lw(cpu, COS_TABLE + 4u * (0x3FFu - R(V1)), V0, V1);
    R(V0) = neg(R(V0));
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    SHELL_BLOCK(cpu, 0xBFC0C38C, 5);
    psx_bh_lw(cpu, COS_TABLE + 4u * (R(V1) - 0x400u), V0, V1);
    R(V0) = neg(R(V0));
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    SHELL_BLOCK(cpu, 0xBFC0C3A0, 4);
    psx_bh_lw(cpu, COS_TABLE + 4u * (0x7FFu - R(V1)), V0, V1);
    PSX_CYC_ESTIMATE(4);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Rotation matrix about one axis (a0 = out, a1 = angle, a2 = axis 0-2):
// the sine is the cosine of the angle minus a quarter turn.
void VidaVIVO_func_1FC0C3C0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C3C0);
    SHELL_BLOCK(cpu, 0xBFC0C3C0, 11);
    R(SP) = R(SP) - ROTATION_FRAME;
    psx_bh_sw(cpu, 0x80031EC4, R(SP) + 0x14u, RA, SP);
    psx_bh_sw(cpu, 0x80031EC8, R(SP) + 0x18u, A0, SP);
    psx_bh_sw(cpu, 0x80031ECC, R(SP) + 0x1Cu, A1, SP);
    psx_bh_sw(cpu, 0x80031ED0, R(SP) + 0x20u, A2, SP);
    R(V0) = R(A1) & 0x7FFu;
    R(A0) = (R(A1) & 0x600u) == 0 ? R(V0) + 0x600u : R(V0) - 0x200u;
    PSX_CYC_ESTIMATE(11);
    SHELL_CALL(cpu, COS_LOOKUP, 0xBFC0C3EC);
    SHELL_BLOCK(cpu, 0xBFC0C3EC, 4);
    psx_bh_sw(cpu, 0x80031EEC, R(SP) + 0x10u, V0, SP);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, A0, SP);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, COS_LOOKUP, 0xBFC0C3FC);
    SHELL_BLOCK(cpu, 0xBFC0C3FC, 30);
    {
        const u32 c = R(V0);
        const u32 s = psx_bh_lw(cpu, R(SP) + 0x10u, V1, SP);
        const u32 out = psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
        const u32 axis = psx_bh_lw(cpu, R(SP) + 0x20u, A2, SP);
        u32 m[9];
        bool known = true;
        switch (axis) {
            case 0: { const u32 r[9] = {ONE, 0, 0, 0, c, s, 0, neg(s), c}; std::copy(r, r + 9, m); break; }
            case 1: { const u32 r[9] = {c, 0, neg(s), 0, ONE, 0, s, 0, c}; std::copy(r, r + 9, m); break; }
            case 2: { const u32 r[9] = {c, s, 0, neg(s), c, 0, 0, 0, ONE}; std::copy(r, r + 9, m); break; }
            default: known = false; break;
        }
        if (known) {
            for (u32 i = 0; i < 9; ++i) {
                R(T0) = m[i];
                psx_bh_sw(cpu, 0x80031F20 + 4u * i, out + 4u * i, T0, A0);
            }
        }
        PSX_CYC_ESTIMATE(known ? 30 : 8);
    }
    psx_bh_lw(cpu, R(SP) + 0x14u, RA, SP);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + ROTATION_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Matrix product (a0 = A, a1 = B, a2 = C): C = B x A; every input word is
// read before the first output word is written.
void VidaVIVO_func_1FC0C4A8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C4A8);
    SHELL_BLOCK(cpu, 0xBFC0C4A8, 224);
    R(SP) = R(SP) - PRODUCT_FRAME;
    for (u32 i = 0; i < 7; ++i) psx_bh_sw(cpu, 0x80031FAC + 4u * i, R(SP) + 4u + 4u * i, S0 + i, SP);
    {
        u32 a[9], b[9], c[9];
        for (u32 i = 0; i < 9; ++i) a[i] = psx_bh_lw(cpu, R(A0) + 4u * i, T0 + (i & 7u), A0);
        for (u32 i = 0; i < 9; ++i) b[i] = psx_bh_lw(cpu, R(A1) + 4u * i, S0 + (i % 7u), A1);
        for (u32 r = 0; r < 3; ++r)
            for (u32 col = 0; col < 3; ++col)
                c[3 * r + col] = fx_mul(cpu, b[3 * r], a[col]) + fx_mul(cpu, b[3 * r + 1], a[3 + col]) +
                                 fx_mul(cpu, b[3 * r + 2], a[6 + col]);
        for (u32 i = 0; i < 9; ++i) {
            R(V0) = c[i];
            psx_bh_sw(cpu, 0x800322E0 + 4u * i, R(A2) + 4u * i, V0, A2);
        }
    }
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + 4u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(224);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + PRODUCT_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Matrix scale (a0 = M, a1 = factor): every word times the factor, in order.
void VidaVIVO_func_1FC0C828(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C828);
    SHELL_BLOCK(cpu, 0xBFC0C828, 82);
    for (u32 i = 0; i < 9; ++i) {
        psx_bh_lw(cpu, R(A0) + 4u * i, V0, A0);
        R(V0) = fx_mul(cpu, R(A1), R(V0));
        psx_bh_sw(cpu, 0x80032338 + 0x24u * i, R(A0) + 4u * i, V0, A0);
    }
    PSX_CYC_ESTIMATE(82);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

namespace {
// One row of M times the vector v.
inline u32 row_times(CPUState* cpu, const u32* m, const u32* v) {
    return fx_mul(cpu, m[0], v[0]) + fx_mul(cpu, m[1], v[1]) + fx_mul(cpu, m[2], v[2]);
}
}  // namespace

// Matrix times vector (a0 = M, a1 = v, a2 = out): all inputs read first;
// the output words written in the order out[1], out[2], out[0].
void VidaVIVO_func_1FC0C970(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C970);
    SHELL_BLOCK(cpu, 0xBFC0C970, 80);
    {
        u32 m[9], v[3];
        for (u32 i = 0; i < 3; ++i) v[i] = psx_bh_lw(cpu, R(A1) + 4u * i, T0 + i, A1);
        for (u32 i = 0; i < 9; ++i) m[i] = psx_bh_lw(cpu, R(A0) + 4u * i, T3 + (i % 5u), A0);
        const u32 o[3] = {row_times(cpu, m, v), row_times(cpu, m + 3, v), row_times(cpu, m + 6, v)};
        for (u32 k : {1u, 2u, 0u}) {
            R(V0) = o[k];
            psx_bh_sw(cpu, 0x80032590 + 4u * k, R(A2) + 4u * k, V0, A2);
        }
    }
    PSX_CYC_ESTIMATE(80);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Depth (a0 = M, a1 = v): the third component of M v.
void VidaVIVO_func_1FC0CAB0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CAB0);
    SHELL_BLOCK(cpu, 0xBFC0CAB0, 28);
    {
        u32 m[3], v[3];
        for (u32 i = 0; i < 3; ++i) v[i] = psx_bh_lw(cpu, R(A1) + 4u * i, T0 + i, A1);
        for (u32 i = 0; i < 3; ++i) m[i] = psx_bh_lw(cpu, R(A0) + 24u + 4u * i, T3 + i, A0);
        R(V0) = row_times(cpu, m, v);
    }
    PSX_CYC_ESTIMATE(28);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Division (a0 = a, a1 = b): (a << 24) / b in 8.24 by sign and magnitude,
// a restoring long division of the 64-bit dividend; b = 0 reaches the
// guard's break.
void VidaVIVO_func_1FC0CB20(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CB20);
    SHELL_BLOCK(cpu, 0xBFC0CB20, 16);
    R(T4) = 1;  // sign
    if (static_cast<i32>(R(A0)) < 0) {
        R(A0) = neg(R(A0));
        R(T4) = 0xFFFFFFFFu;
    }
    if (static_cast<i32>(R(A1)) < 0) {
        R(A1) = neg(R(A1));
        R(T4) = neg(R(T4));
    }
    R(T1) = psx_sra(R(A0), 8);   // dividend high word
    R(T0) = R(A0) << 24;         // dividend low word
    PSX_CYC_ESTIMATE(16);
    if (R(T1) < R(A1)) PSX_GOTO(cpu, 0xBFC0CB88);
    SHELL_BLOCK(cpu, 0xBFC0CB68, 8);
    if (R(A1) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0CB70);
        PSX_FN_EXIT();
    }
    {
        const PsxHiLo q = shell::divu(cpu, R(T1), R(A1));
        R(T1) = R(T1) - shell::mult_lo(cpu, R(A1), q.lo);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0CB88);
    // D = (t3, t2) = (0, b), K = (t6, t5) = (0, 1), Q = v0 = 0.
    SHELL_BLOCK(cpu, 0xBFC0CB88, 5);
    R(T3) = 0;
    R(T2) = R(A1);
    R(T6) = 0;
    R(T5) = 1;
    R(V0) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC0CB9C);
    // Shift the divisor up while it is below the dividend.
    SHELL_BLOCK(cpu, 0xBFC0CB9C, 12);
    {
        const u64 d = (static_cast<u64>(R(T3)) << 32) | R(T2);
        const u64 r = (static_cast<u64>(R(T1)) << 32) | R(T0);
        PSX_CYC_ESTIMATE(8);
        if (d < r && (R(T3) & 0x80000000u) == 0 && d != 0) {
            const u64 d2 = d << 1;
            const u64 k2 = ((static_cast<u64>(R(T6)) << 32) | R(T5)) << 1;
            R(T3) = static_cast<u32>(d2 >> 32);
            R(T2) = static_cast<u32>(d2);
            R(T6) = static_cast<u32>(k2 >> 32);
            R(T5) = static_cast<u32>(k2);
            PSX_CYC_ESTIMATE(8);
            PSX_GOTO(cpu, 0xBFC0CB9C);
        }
    }
    PSX_GOTO(cpu, 0xBFC0CBCC);
    // Subtract and shift down until the mask is gone.
    SHELL_BLOCK(cpu, 0xBFC0CBCC, 18);
    {
        const u64 d = (static_cast<u64>(R(T3)) << 32) | R(T2);
        u64 r = (static_cast<u64>(R(T1)) << 32) | R(T0);
        const u64 k = (static_cast<u64>(R(T6)) << 32) | R(T5);
        if (r >= d) {
            r -= d;
            R(V0) = R(V0) + R(T5);
            R(T1) = static_cast<u32>(r >> 32);
            R(T0) = static_cast<u32>(r);
        }
        const u64 d2 = d >> 1, k2 = k >> 1;
        R(T3) = static_cast<u32>(d2 >> 32);
        R(T2) = static_cast<u32>(d2);
        R(T6) = static_cast<u32>(k2 >> 32);
        R(T5) = static_cast<u32>(k2);
        PSX_CYC_ESTIMATE(18);
        if (k2 != 0) PSX_GOTO(cpu, 0xBFC0CBCC);
    }
    PSX_GOTO(cpu, 0xBFC0CC28);
    SHELL_BLOCK(cpu, 0xBFC0CC28, 6);
    R(V0) = shell::mult_lo(cpu, R(T4), R(V0));
    PSX_CYC_ESTIMATE(6);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
