// The intro shell's 2-D point hull: an orientation test of three points (in
// whole pixels, coordinates shifted right by 17), an order of points by
// angle about a reference point, a quicksort of 8-byte point records, and
// the hull pass (a Graham scan) that writes the outline of the projected
// corners at base + 64.
#include "generated/bios/shell/shell_common.h"
#include "shell_hull_rows.h"

using namespace boot;

namespace {
constexpr u32 REFERENCE = 0x80044DA0u;  // address of the reference record
constexpr u32 ORIENT = 0x80031724u, COMPARE = 0x80031788u, SORT = 0x8003186Cu;
constexpr u32 COMPARE_FRAME = 32u, SORT_FRAME = 48u, HULL_FRAME = 40u;
constexpr u32 OUTPUT_OFFSET = 64u;

inline u32 px(u32 v) { return psx_sra(v, 17); }

// Copies the record at src to dst (x, then y).
inline void copy_record(CPUState* cpu, u32 pc, u32 dst, u32 src) {
    psx_bh_lw(cpu, src, V0, T7);
    psx_bh_lw(cpu, src + 4u, V1, T7);
    psx_bh_sw(cpu, pc, dst, V0, T7);
    psx_bh_sw(cpu, pc + 4u, dst + 4u, V1, T7);
}

// Sets up the orientation test of the records at p0, p1, p2 (the third one
// in the caller's fifth and sixth argument words).
inline void orient_args(CPUState* cpu, u32 pc, u32 p0, u32 p1, u32 p2) {
    psx_bh_lw(cpu, p0, A0, T7);
    psx_bh_lw(cpu, p0 + 4u, A1, T7);
    psx_bh_lw(cpu, p1, A2, T7);
    psx_bh_lw(cpu, p1 + 4u, A3, T7);
    psx_bh_lw(cpu, p2, V0, T7);
    psx_bh_sw(cpu, pc, R(SP) + 16u, V0, SP);
    psx_bh_lw(cpu, p2 + 4u, V0, T7);
    psx_bh_sw(cpu, pc + 8u, R(SP) + 20u, V0, SP);
}
}  // namespace

// Orientation (a0, a1 = x0, y0; a2, a3 = x1, y1; sp+16, sp+20 = x2, y2):
// P = (y1-y0)(x2-x1), Q = (x1-x0)(y2-y1) in pixels; 0 if equal, else 1
// when P - Q > 0, -1 otherwise.
void VidaVIVO_func_1FC0BC24(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BC24);
    SHELL_BLOCK(cpu, 0xBFC0BC24, 20);
    {
        const u32 x2 = psx_bh_lw(cpu, R(SP) + 16u, V0, SP);
        const u32 y2 = psx_bh_lw(cpu, R(SP) + 20u, V1, SP);
        const u32 x0 = px(R(A0)), y0 = px(R(A1)), x1 = px(R(A2)), y1 = px(R(A3));
        const u32 p = shell::mult_lo(cpu, y1 - y0, px(x2) - x1);
        const u32 q = shell::mult_lo(cpu, x1 - x0, px(y2) - y1);
        R(A0) = p;
        R(A1) = q;
        R(V0) = p == q ? 0u : (static_cast<i32>(p - q) > 0 ? 1u : 0xFFFFFFFFu);
    }
    PSX_CYC_ESTIMATE(20);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Angle comparison (a0 = record A, a1 = record B) about the reference
// record: the orientation, or for collinear records the nearer first.
void VidaVIVO_func_1FC0BC88(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BC88);
    SHELL_BLOCK(cpu, 0xBFC0BC88, 4);
    R(SP) = R(SP) - COMPARE_FRAME;
    psx_bh_sw(cpu, 0x8003178C, R(SP) + 28u, RA, SP);
    PSX_CYC_ESTIMATE(4);
    if (R(A0) == R(A1)) {
        R(V0) = 0;
        PSX_GOTO(cpu, 0xBFC0BD5C);
    }
    SHELL_BLOCK(cpu, 0xBFC0BC98, 12);
    R(T0) = R(A0);
    R(T1) = R(A1);
    psx_bh_lw(cpu, REFERENCE, T2, ZERO);
    orient_args(cpu, 0x800317B0, R(T2), R(T0), R(T1));
    PSX_CYC_ESTIMATE(12);
    SHELL_CALL(cpu, ORIENT, 0xBFC0BCCC);
    SHELL_BLOCK(cpu, 0xBFC0BCCC, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC0BD5C);
    SHELL_BLOCK(cpu, 0xBFC0BCD4, 30);
    {
        const u32 rx = px(psx_bh_lw(cpu, R(T2), T3, T2)), ry = px(psx_bh_lw(cpu, R(T2) + 4u, T3, T2));
        const u32 ax = px(psx_bh_lw(cpu, R(T0), A0, T0)), ay = px(psx_bh_lw(cpu, R(T0) + 4u, A1, T0));
        const u32 bx = px(psx_bh_lw(cpu, R(T1), A2, T1)), by = px(psx_bh_lw(cpu, R(T1) + 4u, A3, T1));
        const u32 da = shell::mult_lo(cpu, rx - ax, rx - ax) + shell::mult_lo(cpu, ry - ay, ry - ay);
        const u32 db = shell::mult_lo(cpu, rx - bx, rx - bx) + shell::mult_lo(cpu, ry - by, ry - by);
        R(V0) = static_cast<i32>(db) < static_cast<i32>(da) ? 1u : 0xFFFFFFFFu;
    }
    PSX_CYC_ESTIMATE(30);
    PSX_GOTO(cpu, 0xBFC0BD5C);
    SHELL_BLOCK(cpu, 0xBFC0BD5C, 3);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + COMPARE_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Record sort (a0 = records, a1 = count): quicksort by the comparison,
// pivot first; recursion into the smaller part, the loop over the larger.
// s0 = part base, s1 = part count; t4 = i, t5 = j, t6 = pivot index.
void VidaVIVO_func_1FC0BD6C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BD6C);
    SHELL_BLOCK(cpu, 0xBFC0BD6C, 10);
    R(SP) = R(SP) - SORT_FRAME;
    for (u32 i = 0; i < 6; ++i) psx_bh_sw(cpu, 0x80031870 + 4u * i, R(SP) + 20u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80031888, R(SP) + 44u, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    PSX_CYC_ESTIMATE(10);
    PSX_GOTO(cpu, 0xBFC0BD94);
    SHELL_BLOCK(cpu, 0xBFC0BD94, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) < 2u) PSX_GOTO(cpu, 0xBFC0BE84);
    PSX_GOTO(cpu, 0xBFC0BD9C);
    SHELL_BLOCK(cpu, 0xBFC0BD9C, 4);
    R(T5) = R(S1) - 1u;
    R(T6) = (R(S1) - 1u) >> 1;
    R(T4) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0BDAC);
    SHELL_BLOCK(cpu, 0xBFC0BDAC, 5);
    R(A0) = R(S0) + (R(T6) << 3);
    R(A1) = R(S0) + (R(T4) << 3);
    PSX_CYC_ESTIMATE(5);
    SHELL_CALL(cpu, COMPARE, 0xBFC0BDC0);
    SHELL_BLOCK(cpu, 0xBFC0BDC0, 4);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 1u) {
        R(T4) = R(T4) + 1u;
        PSX_GOTO(cpu, 0xBFC0BDAC);
    }
    PSX_GOTO(cpu, 0xBFC0BDD0);
    SHELL_BLOCK(cpu, 0xBFC0BDD0, 4);
    R(A0) = R(S0) + (R(T6) << 3);
    R(A1) = R(S0) + (R(T5) << 3);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, COMPARE, 0xBFC0BDE0);
    SHELL_BLOCK(cpu, 0xBFC0BDE0, 4);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0xFFFFFFFFu) {
        R(T5) = R(T5) - 1u;
        PSX_GOTO(cpu, 0xBFC0BDD0);
    }
    PSX_GOTO(cpu, 0xBFC0BDF0);
    SHELL_BLOCK(cpu, 0xBFC0BDF0, 20);
    PSX_CYC_ESTIMATE(2);
    if (R(T4) < R(T5)) {
        const u32 ei = R(S0) + (R(T4) << 3), ej = R(S0) + (R(T5) << 3);
        for (u32 k = 0; k < 8u; k += 4u) {
            psx_bh_lw(cpu, ei + k, T0, S0);
            psx_bh_lw(cpu, ej + k, T1, S0);
            psx_bh_sw(cpu, 0x80031900 + 2u * k, ei + k, T1, S0);
            psx_bh_sw(cpu, 0x80031904 + 2u * k, ej + k, T0, S0);
        }
        if (R(T6) == R(T4)) R(T6) = R(T5);
        else if (R(T6) == R(T5)) R(T6) = R(T4);
        R(T4) = R(T4) + 1u;
        R(T5) = R(T5) - 1u;
        PSX_CYC_ESTIMATE(18);
        PSX_GOTO(cpu, 0xBFC0BDAC);
    }
    PSX_GOTO(cpu, 0xBFC0BE40);
    // Split after j: left = j + 1 records, right = the rest.
    SHELL_BLOCK(cpu, 0xBFC0BE40, 10);
    {
        const u32 left = R(T5) + 1u, right = R(S1) - R(T5) - 1u;
        const u32 right_base = R(S0) + (left << 3);
        PSX_CYC_ESTIMATE(10);
        if (left < right) {
            R(S2) = right_base;
            R(S3) = right;
            R(A0) = R(S0);
            R(A1) = left;
            SHELL_CALL(cpu, SORT, 0xBFC0BE68);
        }
        R(S2) = left;
        R(A0) = right_base;
        R(A1) = right;
        SHELL_CALL(cpu, SORT, 0xBFC0BE7C);
    }
    SHELL_BLOCK(cpu, 0xBFC0BE68, 3);
    R(S0) = R(S2);
    R(S1) = R(S3);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0BD9C);
    SHELL_BLOCK(cpu, 0xBFC0BE7C, 2);
    R(S1) = R(S2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0BD94);
    SHELL_BLOCK(cpu, 0xBFC0BE84, 10);
    psx_bh_lw(cpu, R(SP) + 44u, RA, SP);
    for (u32 i = 0; i < 6; ++i) psx_bh_lw(cpu, R(SP) + 20u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(10);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + SORT_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Hull pass (a0 = base, a1 = n) -> number of hull records, written from
// base + 64. s0 = base, s1 = n; t0 best / t1 m / t2 i, k / t3 top / t4 c.
void VidaVIVO_func_1FC0BEAC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BEAC);
    SHELL_BLOCK(cpu, 0xBFC0BEAC, 11);
    R(SP) = R(SP) - HULL_FRAME;
    psx_bh_sw(cpu, 0x800319B0, R(SP) + 28u, S0, SP);
    psx_bh_sw(cpu, 0x800319B4, R(SP) + 32u, S1, SP);
    psx_bh_sw(cpu, 0x800319B8, R(SP) + 36u, RA, SP);
    R(S0) = R(A0);
    R(S1) = R(A1);
    psx_bh_sw(cpu, 0x800319C4, REFERENCE, S0, ZERO);
    R(T0) = 0;
    psx_bh_lw(cpu, R(S0) + 4u, T1, S0);
    R(T2) = 1;
    PSX_CYC_ESTIMATE(11);
    PSX_GOTO(cpu, 0xBFC0BED8);
    // The lowest record (smallest y, then smallest x).
    SHELL_BLOCK(cpu, 0xBFC0BED8, 18);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(T2)) >= static_cast<i32>(R(S1))) PSX_GOTO(cpu, 0xBFC0BF20);
    {
        const u32 ei = R(S0) + (R(T2) << 3);
        const u32 y = psx_bh_lw(cpu, ei + 4u, V0, S0);
        PSX_CYC_ESTIMATE(6);
        if (static_cast<i32>(y) < static_cast<i32>(R(T1))) {
            R(T0) = R(T2);
            R(T1) = y;
        } else if (y == R(T1)) {
            const u32 x = psx_bh_lw(cpu, ei, V1, S0);
            const u32 bx = psx_bh_lw(cpu, R(S0) + (R(T0) << 3), A0, S0);
            PSX_CYC_ESTIMATE(4);
            if (static_cast<i32>(x) < static_cast<i32>(bx)) R(T0) = R(T2);
        }
        R(T2) = R(T2) + 1u;
        PSX_GOTO(cpu, 0xBFC0BED8);
    }
    SHELL_BLOCK(cpu, 0xBFC0BF20, 14);
    {
        const u32 eb = R(S0) + (R(T0) << 3);
        const u32 x0 = psx_bh_lw(cpu, R(S0), A0, S0);
        const u32 y0 = psx_bh_lw(cpu, R(S0) + 4u, A1, S0);
        psx_bh_lw(cpu, eb, V0, S0);
        psx_bh_lw(cpu, eb + 4u, V1, S0);
        psx_bh_sw(cpu, 0x80031A38, R(S0), V0, S0);
        psx_bh_sw(cpu, 0x80031A3C, R(S0) + 4u, V1, S0);
        R(A0) = x0;
        R(A1) = y0;
        psx_bh_sw(cpu, 0x80031A40, eb, A0, S0);
        psx_bh_sw(cpu, 0x80031A44, eb + 4u, A1, S0);
    }
    PSX_CYC_ESTIMATE(14);
    if (static_cast<i32>(R(S1)) < 2) PSX_GOTO(cpu, 0xBFC0BF58);
    R(A0) = R(S0) + 8u;
    R(A1) = R(S1) - 1u;
    SHELL_CALL(cpu, SORT, 0xBFC0BF58);
    // Compaction: of each run collinear with e[0] only the farthest stays.
    SHELL_BLOCK(cpu, 0xBFC0BF58, 3);
    R(T1) = 1;
    R(T2) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0BF64);
    SHELL_BLOCK(cpu, 0xBFC0BF64, 14);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(T2)) >= static_cast<i32>(R(S1))) PSX_GOTO(cpu, 0xBFC0BFC4);
    if (R(T2) == R(S1) - 1u) PSX_GOTO(cpu, 0xBFC0BFA4);
    {
        const u32 ek = R(S0) + (R(T2) << 3);
        orient_args(cpu, 0x80031A80, R(S0), ek, ek + 8u);
    }
    PSX_CYC_ESTIMATE(12);
    SHELL_CALL(cpu, ORIENT, 0xBFC0BF9C);
    SHELL_BLOCK(cpu, 0xBFC0BF9C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC0BFBC);
    PSX_GOTO(cpu, 0xBFC0BFA4);
    SHELL_BLOCK(cpu, 0xBFC0BFA4, 6);
    copy_record(cpu, 0x80031AB0, R(S0) + (R(T1) << 3), R(S0) + (R(T2) << 3));
    R(T1) = R(T1) + 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0xBFC0BFBC);
    SHELL_BLOCK(cpu, 0xBFC0BFBC, 2);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0BF64);
    // The scan over the sorted records.
    SHELL_BLOCK(cpu, 0xBFC0BFC4, 15);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(T1)) < 3) {
        R(V0) = R(T1);
        PSX_GOTO(cpu, 0xBFC0C08C);
    }
    for (u32 i = 0; i < 3; ++i)
        copy_record(cpu, 0x80031AD0 + 8u * i, R(S0) + OUTPUT_OFFSET + 8u * i, R(S0) + 8u * i);
    R(T3) = 2;
    R(T4) = 3;
    PSX_CYC_ESTIMATE(13);
    PSX_GOTO(cpu, 0xBFC0C000);
    SHELL_BLOCK(cpu, 0xBFC0C000, 3);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(T4)) >= static_cast<i32>(R(T1))) {
        R(V0) = R(T3) + 1u;
        PSX_GOTO(cpu, 0xBFC0C08C);
    }
    PSX_GOTO(cpu, 0xBFC0C00C);
    SHELL_BLOCK(cpu, 0xBFC0C00C, 13);
    {
        const u32 out = R(S0) + OUTPUT_OFFSET;
        orient_args(cpu, 0x80031B20, out + ((R(T3) - 1u) << 3), out + (R(T3) << 3), R(S0) + (R(T4) << 3));
    }
    PSX_CYC_ESTIMATE(13);
    SHELL_CALL(cpu, ORIENT, 0xBFC0C040);
    SHELL_BLOCK(cpu, 0xBFC0C040, 19);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0xFFFFFFFFu) {
        R(T3) = R(T3) - 1u;
        PSX_GOTO(cpu, 0xBFC0C00C);
    }
    R(T3) = R(T3) + 1u;
    copy_record(cpu, 0x80031B60, R(S0) + OUTPUT_OFFSET + (R(T3) << 3), R(S0) + (R(T4) << 3));
    R(T4) = R(T4) + 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0C000);
    SHELL_BLOCK(cpu, 0xBFC0C08C, 5);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + HULL_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
