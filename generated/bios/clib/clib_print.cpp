// The ROM's formatted-print core: walks a format, hands literal runs and
// converted arguments to the caller's output routine (s4) and returns the
// count. It is one guest routine whose conversion handlers are reached
// through a ROM table, so it is compiled as nine routines sharing one guest
// frame and register set, passing control by jumps through the dispatcher:
// the entry and scan, the unlisted conversion, the integer conversion with
// the shared tail, and the handlers for an 8-byte skip, the count store,
// "%", a character, a string and a string with control characters shown
// (the last also holds the tail's out-of-line padding pieces).
//
// Registers: s4 output routine, s1 format cursor, s3 argument cursor, fp
// count, s0/s2 the text to emit (address, length), s7 width, a0 precision
// (-1 none), s6 left-justify (in the tail: front padding, then "pad
// behind"), s5 centre, t3-t6 the "#", "0", space and "+" flags, v1 the
// conversion character, t2/a2/a1/t8 table address, row index, twice it,
// the row's kind. Frame (0xB8): text buffer +0x10..+0x73, padding address
// +0x78, 0xBFC20000 at +0x7C, handler table +0x80, unlisted count and
// character +0x84/+0x88, saved s0-s7, fp, ra at +0x90..+0xB4, the output
// argument at +0xBC (the caller's a1 home slot).
#include "generated/bios/boot/boot_common.h"
#include "clib_print_rows.h"

using namespace boot;

namespace {
constexpr u32 FRAME = 0xB8u;
constexpr u32 F_TEXT = 0x10u, F_SUFFIX = 0x72u, F_TEXT_END = 0x74u, F_PAD = 0x78u, F_TABLE_BASE = 0x7Cu,
              F_HANDLERS = 0x80u, F_UNLISTED_COUNT = 0x84u, F_UNLISTED_CHAR = 0x88u, F_SAVE = 0x90u, F_ARG = 0xBCu;
constexpr u32 ROM_TABLE_BASE = 0xBFC20000u, CONVERSIONS_OFFSET = 0x1D50u;  // rows at 0xBFC1E2B0
constexpr u32 ROM_PADDING = 0xBFC1E278u, ROM_HANDLERS = 0xBFC1E244u;
constexpr u32 ROM_PERCENT_TEXT = 0xBFC09F00u, ROM_NULL_TEXT = 0xBFC09EF8u;
constexpr u32 ROWS = 22u, ROW_SIZE = 24u, KIND_HANDLERS = 13u, KIND_ORDINAL = 12u, KIND_ARG_CHAR = 7u;
constexpr u32 MAX_WIDTH = 90u, MAX_PRECISION = 60u, PAD_RUN = 52u, CTRL_TEXT_MAX = 99u;
constexpr u32 TAIL = 0xBFC08E3Cu, SCAN = 0xBFC08958u;
constexpr u32 DIVIDE_BY_ZERO_BREAK = 0x1C00u;

inline bool is_digit(u32 c) { return c >= 0x30u && c <= 0x39u; }

inline void divu(CPUState* cpu, u32 n, u32 d) {
    const PsxHiLo q = psx_divu(n, d);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    psx_muldiv_stall(cpu);
}

// Saved registers in frame order: s0-s7, fp, ra.
constexpr u32 k_saved[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
}  // namespace

// Entry, scan, directive parsing, lookup and finish.
void VidaVIVO_func_1FC088F0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC088F0);
    BOOT_BLOCK(cpu, 0xBFC088F0, 26);
    R(SP) = R(SP) - FRAME;
    R(T0) = ROM_TABLE_BASE;
    psx_bh_sw(cpu, 0xBFC088F8, R(SP) + F_TABLE_BASE, T0, SP);
    R(T0) = ROM_PADDING;
    psx_bh_sw(cpu, 0xBFC08900, R(SP) + F_PAD, T0, SP);
    R(T0) = ROM_HANDLERS;
    psx_bh_sw(cpu, 0xBFC08908, R(SP) + F_HANDLERS, T0, SP);
    for (u32 i = 0; i < 10; ++i) psx_bh_sw(cpu, 0xBFC0890C + 4u * i, R(SP) + F_SAVE + 4u * i, k_saved[i], SP);
    psx_bh_sw(cpu, 0xBFC08934, R(SP) + F_ARG, A1, SP);
    R(S4) = R(A0);
    R(S1) = R(A2);
    R(S3) = R(A3);
    R(FP) = 0;
    R(S0) = 0;
    R(S2) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0xBFC08958);
    // Scan.
    BOOT_BLOCK(cpu, 0xBFC08958, 6);
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(3);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC089E0);
    if (R(V1) == 0x25u) PSX_GOTO(cpu, 0xBFC089B8);
    R(T1) = 0;
    PSX_GOTO(cpu, 0xBFC08970);
    // The literal run: up to the next "%" or NUL.
    BOOT_BLOCK(cpu, 0xBFC08970, 6);
    R(T1) = R(T1) + 1u;
    psx_bh_lb(cpu, R(S1) + R(T1), V1, S1);
    PSX_CYC_ESTIMATE(4);
    if (R(V1) != 0 && R(V1) != 0x25u) PSX_GOTO(cpu, 0xBFC08970);
    PSX_GOTO(cpu, 0xBFC08988);
    BOOT_BLOCK(cpu, 0xBFC08988, 8);
    R(A0) = R(S1);
    R(A1) = R(T1);
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    R(S0) = R(S1);
    R(S1) = R(S1) + R(T1);
    R(FP) = R(FP) + R(T1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, S4, 0xBFC089A8);
    BOOT_BLOCK(cpu, 0xBFC089A8, 4);
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == 0) PSX_GOTO(cpu, 0xBFC089E0);
    PSX_GOTO(cpu, 0xBFC089B8);
    // Conversion: a lone "%" at the end emits one character and fails.
    BOOT_BLOCK(cpu, 0xBFC089B8, 12);
    psx_bh_lb(cpu, R(S1) + 1u, V1, S1);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) == 0) {
        R(A0) = ROM_PERCENT_TEXT;
        R(A1) = 1u;
        psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
        PSX_CYC_ESTIMATE(2);
        PSX_CALL_REG(cpu, S4, 0xBFC089DC);
    }
    R(T3) = 0;
    R(T4) = 0;
    R(T5) = 0;
    R(T6) = 0;
    R(S5) = 0;
    R(S6) = 0;
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC08A00);
    BOOT_BLOCK(cpu, 0xBFC089DC, 1);
    R(FP) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC089E0);
    // Finish.
    BOOT_BLOCK(cpu, 0xBFC089E0, 13);
    R(V0) = R(FP);
    for (u32 i = 0; i < 10; ++i) psx_bh_lw(cpu, R(SP) + F_SAVE + 4u * i, k_saved[i], SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + FRAME;
    PSX_JUMP_REG_END(cpu)
    // Flags, any number, any order.
    BOOT_BLOCK(cpu, 0xBFC08A00, 16);
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(6);
    {
        u32* flag = nullptr;
        switch (R(V1)) {
            case 0x2Du: flag = &R(S6); break;
            case 0x3Du: flag = &R(S5); break;
            case 0x23u: flag = &R(T3); break;
            case 0x30u: flag = &R(T4); break;
            case 0x20u: flag = &R(T5); break;
            case 0x2Bu: flag = &R(T6); break;
            default: break;
        }
        if (flag) {
            *flag = 1u;
            R(S1) = R(S1) + 1u;
            PSX_GOTO(cpu, 0xBFC08A00);
        }
    }
    PSX_GOTO(cpu, 0xBFC08A40);
    // Left-justify unless centred; then the width.
    BOOT_BLOCK(cpu, 0xBFC08A40, 12);
    if (R(S5) != 0) R(S6) = 0;
    R(S7) = 0;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0x2Au) PSX_GOTO(cpu, 0xBFC08A60);
    psx_bh_lw(cpu, R(S3), T0, S3);
    R(S3) = R(S3) + 4u;
    if (static_cast<i32>(R(T0)) < 0) {
        R(T0) = 0u - R(T0);
        R(S6) = 1u;
    }
    R(S7) = R(T0);
    R(S1) = R(S1) + 1u;
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC08A80);
    BOOT_BLOCK(cpu, 0xBFC08A60, 7);
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(3);
    if (!is_digit(R(V1))) PSX_GOTO(cpu, 0xBFC08A80);
    R(S7) = R(S7) * 10u + (R(V1) - 0x30u);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC08A60);
    // Width clamp, then the precision.
    BOOT_BLOCK(cpu, 0xBFC08A80, 14);
    if (static_cast<i32>(R(S7)) >= static_cast<i32>(MAX_WIDTH + 1u)) R(S7) = MAX_WIDTH;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0x2Eu) {
        R(A0) = 0xFFFFFFFFu;
        PSX_GOTO(cpu, 0xBFC08AD0);
    }
    R(S1) = R(S1) + 1u;
    psx_bh_lb(cpu, R(S1), V1, S1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    if (R(V1) != 0x2Au) PSX_GOTO(cpu, 0xBFC08AA0);
    psx_bh_lw(cpu, R(S3), T0, S3);
    R(S3) = R(S3) + 4u;
    R(A0) = static_cast<i32>(R(T0)) < 0 ? 0u - R(T0) : R(T0);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC08AC0);
    BOOT_BLOCK(cpu, 0xBFC08AA0, 7);
    psx_bh_lb(cpu, R(S1), V1, S1);
    PSX_CYC_ESTIMATE(3);
    if (!is_digit(R(V1))) PSX_GOTO(cpu, 0xBFC08AC0);
    R(A0) = R(A0) * 10u + (R(V1) - 0x30u);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC08AA0);
    BOOT_BLOCK(cpu, 0xBFC08AC0, 3);
    if (static_cast<i32>(R(A0)) >= static_cast<i32>(MAX_PRECISION + 1u)) R(A0) = MAX_PRECISION;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC08AD0);
    // One "l" is skipped; the table lookup follows.
    BOOT_BLOCK(cpu, 0xBFC08AD0, 10);
    psx_bh_lb(cpu, R(S1), V1, S1);
    if (R(V1) == 0x6Cu) {
        R(S1) = R(S1) + 1u;
        psx_bh_lb(cpu, R(S1), V1, S1);
    }
    psx_bh_lw(cpu, R(SP) + F_TABLE_BASE, T2, SP);
    R(T2) = R(T2) - CONVERSIONS_OFFSET;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC08B00);
    BOOT_BLOCK(cpu, 0xBFC08B00, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(A2) == ROWS) PSX_LEAVE(cpu, 0xBFC08C58u);
    psx_bh_lw(cpu, R(T2) + R(A2) * ROW_SIZE, T0, T2);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == R(V1)) PSX_GOTO(cpu, 0xBFC08B30);
    R(A2) = R(A2) + 1u;
    PSX_GOTO(cpu, 0xBFC08B00);
    // The matching row: "p" forces "#" and width 8; kinds 13 and up go
    // straight to the tail, the others to their handler.
    BOOT_BLOCK(cpu, 0xBFC08B30, 14);
    R(A1) = R(A2) << 1;
    psx_bh_lw(cpu, R(T2) + R(A2) * ROW_SIZE + 0x14u, T8, T2);
    if (R(V1) == 0x70u) {
        R(T3) = 1u;
        R(S7) = 8u;
    }
    PSX_CYC_ESTIMATE(5);
    if (!(R(T8) < KIND_HANDLERS)) PSX_LEAVE(cpu, TAIL);
    psx_bh_lw(cpu, R(SP) + F_HANDLERS, T0, SP);
    psx_bh_lw(cpu, R(T0) + 4u * R(T8), T9, T0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(T9))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Unlisted conversion (v1 the character): "%" and the character into the
// buffer, one or two characters of the ROM text out, then the tail.
void VidaVIVO_func_1FC08C58(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08C58);
    BOOT_BLOCK(cpu, 0xBFC08C58, 11);
    R(T0) = 0x25u;
    psx_bh_sb(cpu, 0xBFC08C5C, R(SP) + F_TEXT, T0, SP);
    psx_bh_sb(cpu, 0xBFC08C60, R(SP) + F_TEXT + 1u, V1, SP);
    R(A1) = R(V1) != 0 ? 2u : 1u;
    psx_bh_sw(cpu, 0xBFC08C68, R(SP) + F_UNLISTED_COUNT, A1, SP);
    psx_bh_sw(cpu, 0xBFC08C6C, R(SP) + F_UNLISTED_CHAR, V1, SP);
    R(A0) = ROM_PERCENT_TEXT;
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, S4, 0xBFC08C84);
    BOOT_BLOCK(cpu, 0xBFC08C84, 6);
    psx_bh_lw(cpu, R(SP) + F_UNLISTED_COUNT, T0, SP);
    psx_bh_lw(cpu, R(SP) + F_UNLISTED_CHAR, V1, SP);
    R(FP) = R(FP) + R(T0);
    if (R(V1) == 0) R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, TAIL);
    PSX_FN_END();
}

// Integer conversion of the matching row, then the tail shared by every
// conversion. The text is built downwards, ending at frame +0x74: prefix,
// sign, zeros, digits, ordinal suffix. Registers here: v0 value, t0 base,
// t1 digit characters, t7 sign character, t9 prefix text, a3 text start.
void VidaVIVO_func_1FC08C9C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08C9C);
    BOOT_BLOCK(cpu, 0xBFC08C9C, 30);
    {
        const u32 row = R(T2) + R(A2) * ROW_SIZE;
        psx_bh_lw(cpu, row + 4u, T0, T2);
        psx_bh_lw(cpu, row + 8u, T1, T2);
        psx_bh_lw(cpu, row + 0x10u, T9, T2);
        psx_bh_lw(cpu, row + 0xCu, T7, T2);
    }
    psx_bh_lw(cpu, R(S3), V0, S3);
    if (R(V0) == 0 && R(T0) != 8u) R(T3) = 0;
    if (R(T7) != 0) {
        if (static_cast<i32>(R(V0)) < 0) {
            R(V0) = 0u - R(V0);
            R(T7) = 0x2Du;
        } else {
            R(T7) = R(T6) != 0 ? 0x2Bu : (R(T5) != 0 ? 0x20u : 0u);
        }
    }
    if (R(T4) != 0) {
        const u32 room = R(S7) - (R(T7) != 0 ? 1u : 0u);
        if (static_cast<i32>(room) > static_cast<i32>(R(A0))) R(A0) = room;
    }
    R(A3) = R(SP) + F_TEXT_END;
    PSX_CYC_ESTIMATE(14);
    if (R(T8) != KIND_ORDINAL) PSX_GOTO(cpu, 0xBFC08D40);
    // Ordinal suffix: "st", "nd", "rd", "th" (11-13 take "th").
    divu(cpu, R(V0), 10u);
    R(A1) = cpu->hi;
    divu(cpu, R(V0), 100u);
    {
        const u32 h = cpu->hi;
        u32 suffix = 0x6874u;
        if (h < 11u || h > 13u) {
            if (R(A1) == 1u) suffix = 0x7473u;
            else if (R(A1) == 2u) suffix = 0x646Eu;
            else if (R(A1) == 3u) suffix = 0x6472u;
        }
        R(A1) = suffix;
    }
    psx_bh_sh(cpu, 0xBFC08D2C, R(SP) + F_SUFFIX, A1, SP);
    R(A3) = R(SP) + F_SUFFIX;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC08D40);
    // Digits, least significant first; at least one.
    BOOT_BLOCK(cpu, 0xBFC08D40, 14);
    if (R(T0) == 0) {
        psx_break(cpu, DIVIDE_BY_ZERO_BREAK, 0xBFC08D48);
        PSX_FN_EXIT();
    }
    divu(cpu, R(V0), R(T0));
    psx_bh_lbu(cpu, R(T1) + cpu->hi, A1, T1);
    R(A3) = R(A3) - 1u;
    psx_bh_sb(cpu, 0xBFC08D5C, R(A3), A1, A3);
    PSX_CYC_ESTIMATE(6);
    {
        const bool more = !(R(V0) < R(T0));
        R(V0) = cpu->lo;
        if (more) PSX_GOTO(cpu, 0xBFC08D40);
    }
    PSX_GOTO(cpu, 0xBFC08D80);
    // Zeros up to the precision.
    BOOT_BLOCK(cpu, 0xBFC08D80, 6);
    PSX_CYC_ESTIMATE(3);
    if (!(static_cast<i32>(R(SP) + F_TEXT_END - R(A3)) < static_cast<i32>(R(A0)))) PSX_GOTO(cpu, 0xBFC08DA0);
    R(A3) = R(A3) - 1u;
    R(A1) = 0x30u;
    psx_bh_sb(cpu, 0xBFC08D94, R(A3), A1, A3);
    PSX_GOTO(cpu, 0xBFC08D80);
    // Sign, then the "#" prefix (stored reversed, put in front byte by byte).
    BOOT_BLOCK(cpu, 0xBFC08DA0, 12);
    if (R(T7) != 0) {
        R(A3) = R(A3) - 1u;
        psx_bh_sb(cpu, 0xBFC08DA8, R(A3), T7, A3);
    }
    PSX_CYC_ESTIMATE(4);
    if (R(T3) == 0 || R(T9) == 0) PSX_GOTO(cpu, 0xBFC08E20);
    psx_bh_lb(cpu, R(T9), A1, T9);
    psx_bh_lb(cpu, R(A3), T0, A3);
    PSX_CYC_ESTIMATE(2);
    if (R(A1) == R(T0)) PSX_GOTO(cpu, 0xBFC08E20);
    PSX_GOTO(cpu, 0xBFC08DE0);
    BOOT_BLOCK(cpu, 0xBFC08DE0, 7);
    psx_bh_lb(cpu, R(T9), A1, T9);
    PSX_CYC_ESTIMATE(2);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC08E20);
    R(A3) = R(A3) - 1u;
    psx_bh_sb(cpu, 0xBFC08DF0, R(A3), A1, A3);
    R(T9) = R(T9) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08DE0);
    BOOT_BLOCK(cpu, 0xBFC08E20, 5);
    R(S0) = R(A3);
    R(S2) = R(SP) + F_TEXT_END - R(A3);
    R(S3) = R(S3) + 4u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC08E3C);
    // Tail: front padding (centred: half of it), the text, back padding.
    BOOT_BLOCK(cpu, 0xBFC08E3C, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(S6) != 0) PSX_LEAVE(cpu, 0xBFC090E8u);
    PSX_GOTO(cpu, 0xBFC08E44);
    BOOT_BLOCK(cpu, 0xBFC08E44, 8);
    R(T0) = R(S7) - R(S2);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(T0)) <= 0) PSX_LEAVE(cpu, 0xBFC090F8u);
    if (R(S5) != 0) {
        R(S6) = static_cast<u32>(static_cast<i32>(R(T0)) >> 1);
        R(S7) = R(S7) - R(S6);
    } else {
        R(S6) = R(T0);
    }
    R(FP) = R(FP) + R(S6);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC08E64);
    BOOT_BLOCK(cpu, 0xBFC08E64, 8);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(S6)) >= static_cast<i32>(PAD_RUN)) PSX_LEAVE(cpu, 0xBFC090B8u);
    if (R(S6) == 0) PSX_GOTO(cpu, 0xBFC08E88);
    psx_bh_lw(cpu, R(SP) + F_PAD, A0, SP);
    R(A1) = R(S6);
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    PSX_CALL_REG(cpu, S4, 0xBFC08E88);
    BOOT_BLOCK(cpu, 0xBFC08E88, 2);
    R(S6) = R(S5);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S2)) <= 0) PSX_GOTO(cpu, 0xBFC08EA0);
    PSX_GOTO(cpu, 0xBFC08E90);
    BOOT_BLOCK(cpu, 0xBFC08E90, 4);
    R(A0) = R(S0);
    R(A1) = R(S2);
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    R(FP) = R(FP) + R(S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL_REG(cpu, S4, 0xBFC08EA0);
    BOOT_BLOCK(cpu, 0xBFC08EA0, 4);
    PSX_CYC_ESTIMATE(2);
    if (R(S6) == 0) PSX_GOTO(cpu, 0xBFC08EF0);
    R(S7) = R(S7) - R(S2);
    PSX_GOTO(cpu, 0xBFC08EB0);
    BOOT_BLOCK(cpu, 0xBFC08EB0, 3);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S7)) <= 0) PSX_GOTO(cpu, 0xBFC08EF0);
    R(FP) = R(FP) + R(S7);
    PSX_GOTO(cpu, 0xBFC08EBC);
    BOOT_BLOCK(cpu, 0xBFC08EBC, 8);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(S7)) >= static_cast<i32>(PAD_RUN)) PSX_LEAVE(cpu, 0xBFC090D0u);
    if (R(S7) == 0) PSX_GOTO(cpu, 0xBFC08EF0);
    psx_bh_lw(cpu, R(SP) + F_PAD, A0, SP);
    R(A1) = R(S7);
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    PSX_CALL_REG(cpu, S4, 0xBFC08EE0);
    BOOT_BLOCK(cpu, 0xBFC08EE0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08EF0);
    // Next: past the conversion's last byte, back to the scan.
    BOOT_BLOCK(cpu, 0xBFC08EF0, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, SCAN);
    PSX_FN_END();
}

// An 8-byte argument: skipped, nothing converted.
void VidaVIVO_func_1FC08F38(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08F38);
    BOOT_BLOCK(cpu, 0xBFC08F38, 5);
    R(S3) = ((R(S3) + 7u) & ~7u) + 8u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, TAIL);
    PSX_FN_END();
}

// The count so far, stored through the next argument; nothing emitted.
void VidaVIVO_func_1FC08F4C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08F4C);
    BOOT_BLOCK(cpu, 0xBFC08F4C, 6);
    psx_bh_lw(cpu, R(S3), T0, S3);
    PSX_BH_SW_CHECKED(cpu, 0xBFC08F50, R(T0), FP, T0);
    R(S3) = R(S3) + 4u;
    R(S7) = 0;
    R(S2) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, TAIL);
    PSX_FN_END();
}

// One "%"; from 0xBFC08F6C on also the single character of the character
// conversion.
void VidaVIVO_func_1FC08F64(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08F64);
    BOOT_BLOCK(cpu, 0xBFC08F64, 2);
    R(T0) = 0x25u;
    psx_bh_sb(cpu, 0xBFC08F68, R(SP) + F_TEXT, T0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC08F6C);
    BOOT_BLOCK(cpu, 0xBFC08F6C, 5);
    R(S2) = 1u;
    PSX_CYC_ESTIMATE(3);
    if (R(S6) == 0) PSX_LEAVE(cpu, 0xBFC090B0u);
    R(S2) = R(S6);
    R(S0) = R(SP) + F_TEXT;
    PSX_LEAVE(cpu, 0xBFC08E90u);
    PSX_FN_END();
}

// One character: from the arguments for kind 7, else the format byte after
// the conversion character; repeated by the precision when one is given.
void VidaVIVO_func_1FC08F80(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08F80);
    BOOT_BLOCK(cpu, 0xBFC08F80, 10);
    if (R(T8) == KIND_ARG_CHAR) {
        psx_bh_lw(cpu, R(S3), T0, S3);
        R(S3) = R(S3) + 4u;
    } else {
        R(S1) = R(S1) + 1u;
        psx_bh_lbu(cpu, R(S1), T0, S1);
    }
    psx_bh_sb(cpu, 0xBFC08F98, R(SP) + F_TEXT, T0, SP);
    PSX_CYC_ESTIMATE(5);
    if (static_cast<i32>(R(A0)) < 0) PSX_LEAVE(cpu, 0xBFC08F6Cu);
    R(T1) = 0;
    PSX_GOTO(cpu, 0xBFC08FA8);
    BOOT_BLOCK(cpu, 0xBFC08FA8, 5);
    PSX_CYC_ESTIMATE(2);
    if (R(T1) == R(A0)) PSX_GOTO(cpu, 0xBFC08FC0);
    psx_bh_sb(cpu, 0xBFC08FB0, R(SP) + F_TEXT + R(T1), T0, SP);
    R(T1) = R(T1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08FA8);
    BOOT_BLOCK(cpu, 0xBFC08FC0, 4);
    R(S0) = R(SP) + F_TEXT;
    R(S2) = R(A0);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, TAIL);
    PSX_FN_END();
}

// String (a null pointer reads the ROM's null text), cut to the precision.
void VidaVIVO_func_1FC08FD4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08FD4);
    BOOT_BLOCK(cpu, 0xBFC08FD4, 6);
    psx_bh_lw(cpu, R(S3), S0, S3);
    R(S3) = R(S3) + 4u;
    if (R(S0) == 0) R(S0) = ROM_NULL_TEXT;
    R(S2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC08FEC);
    BOOT_BLOCK(cpu, 0xBFC08FEC, 5);
    psx_bh_lb(cpu, R(S0) + R(S2), T0, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_GOTO(cpu, 0xBFC09008);
    R(S2) = R(S2) + 1u;
    PSX_GOTO(cpu, 0xBFC08FEC);
    BOOT_BLOCK(cpu, 0xBFC09008, 5);
    if (static_cast<i32>(R(A0)) >= 0 && static_cast<i32>(R(A0)) < static_cast<i32>(R(S2))) R(S2) = R(A0);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, TAIL);
    PSX_FN_END();
}

// String with control characters shown as "^" and a letter, copied into
// the buffer (at most 100 bytes); also the tail's out-of-line pieces.
void VidaVIVO_func_1FC09028(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC09028);
    BOOT_BLOCK(cpu, 0xBFC09028, 5);
    psx_bh_lw(cpu, R(S3), T0, S3);
    R(S3) = R(S3) + 4u;
    R(T1) = R(SP) + F_TEXT;
    R(S2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0903C);
    BOOT_BLOCK(cpu, 0xBFC0903C, 20);
    psx_bh_lbu(cpu, R(T0), A1, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC09094);
    if (R(A1) >= 0x20u && R(A1) <= 0x7Eu) {
        psx_bh_sb(cpu, 0xBFC09050, R(T1) + R(S2), A1, T1);
        R(S2) = R(S2) + 1u;
    } else {
        R(A2) = 0x5Eu;
        psx_bh_sb(cpu, 0xBFC09064, R(T1) + R(S2), A2, T1);
        R(A1) = (R(A1) & 0x1Fu) + 0x40u;
        psx_bh_sb(cpu, 0xBFC0906C, R(T1) + R(S2) + 1u, A1, T1);
        R(S2) = R(S2) + 2u;
    }
    R(T0) = R(T0) + 1u;
    PSX_CYC_ESTIMATE(5);
    if (static_cast<i32>(R(S2)) >= static_cast<i32>(CTRL_TEXT_MAX)) PSX_GOTO(cpu, 0xBFC09094);
    PSX_GOTO(cpu, 0xBFC0903C);
    BOOT_BLOCK(cpu, 0xBFC09094, 7);
    R(S0) = R(SP) + F_TEXT;
    if (static_cast<i32>(R(A0)) >= 0 && static_cast<i32>(R(A0)) < static_cast<i32>(R(S2))) R(S2) = R(A0);
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, TAIL);
    // A text already in the buffer, right-justified or centred.
    BOOT_BLOCK(cpu, 0xBFC090B0, 2);
    R(S0) = R(SP) + F_TEXT;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBFC08E44u);
    // 52 padding characters in front.
    BOOT_BLOCK(cpu, 0xBFC090B8, 4);
    psx_bh_lw(cpu, R(SP) + F_PAD, A0, SP);
    R(A1) = PAD_RUN;
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, S4, 0xBFC090C8);
    BOOT_BLOCK(cpu, 0xBFC090C8, 2);
    R(S6) = R(S6) - PAD_RUN;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBFC08E64u);
    // 52 padding characters behind.
    BOOT_BLOCK(cpu, 0xBFC090D0, 4);
    psx_bh_lw(cpu, R(SP) + F_PAD, A0, SP);
    R(A1) = PAD_RUN;
    psx_bh_lw(cpu, R(SP) + F_ARG, A2, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, S4, 0xBFC090E0);
    BOOT_BLOCK(cpu, 0xBFC090E0, 2);
    R(S7) = R(S7) - PAD_RUN;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, 0xBFC08EBCu);
    // Left-justified: the text, then padding behind up to the width.
    BOOT_BLOCK(cpu, 0xBFC090E8, 4);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S2)) > 0) PSX_LEAVE(cpu, 0xBFC08E90u);
    R(S7) = R(S7) - R(S2);
    PSX_LEAVE(cpu, 0xBFC08EB0u);
    // No padding in front: the text alone, or nothing and the next byte.
    BOOT_BLOCK(cpu, 0xBFC090F8, 4);
    R(S6) = 0;
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S2)) > 0) PSX_LEAVE(cpu, 0xBFC08E90u);
    R(S1) = R(S1) + 1u;
    PSX_LEAVE(cpu, SCAN);
    PSX_FN_END();
}
