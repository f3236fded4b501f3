// The debug-port formatted print: a small printf of its own (width digits,
// 'd' 'i' 'u' 'c' 's' 'x' 'p' '%') that writes every character straight to
// the expansion-port debug console through the counted writer (0xBFC09198)
// and the one-character writer (0xBFC091E0). Its callers are the memory-card
// and unhandled-exception reports. The port drops what is written to it,
// but every write is made.
//
// Frame (104 bytes): ra at sp+100, s7..s0 at sp+96..sp+68, the argument
// pointer at sp+56, the character argument at sp+52, the decimal digits
// built backwards below a zero byte at sp+48; a1-a3 go to the caller's
// argument slots sp+108..sp+116 so that every value lies in one row.
// Registers through the print: s1 the conversion directive, s2 the digit
// characters, s3 '%', s4 the width; s0 and s5-s7 hold loop state across the
// writer calls.
#include "generated/bios/boot/boot_common.h"
#include "clib_debug_rows.h"

using namespace boot;

namespace {
constexpr u32 FRAME = 104u;
constexpr u32 ARGP = 56u, CHAR_SLOT = 52u, DIGITS_END = 48u, FIRST_VALUE = 108u;
constexpr u32 ROM_COUNTED_WRITE = 0xBFC09198u, ROM_CHAR_WRITE = 0xBFC091E0u;
constexpr u32 ROM_DIGITS = 0xBFC1E4C0u;       // "0123456789abcdef"
constexpr u32 ROM_MINUS = 0xBFC09F88u;        // before a negative decimal
constexpr u32 ROM_POINTER_PREFIX = 0xBFC09F8Cu;  // two characters before a pointer
constexpr u32 ROM_FILL = 0xBFC09F84u;         // string fill character
constexpr u32 ROM_PERCENT = 0xBFC09F00u;      // '%' and a format ending in '%'
constexpr u32 ROM_HEX_ZERO = 0xBFC09F1Cu;     // a hexadecimal zero
constexpr u32 ROM_UNKNOWN = 0xBFC09F90u;      // before an unrecognised conversion
constexpr u32 UNKNOWN_LEN = 22u;
constexpr u32 ROM_UNKNOWN_END = 0xBFC09FA8u;  // after it

// The next value: the word at the argument pointer, which moves on by 4.
inline u32 next_value(CPUState* cpu, u32 rt) {
    const u32 p = psx_bh_lw(cpu, R(SP) + ARGP, V1, SP);
    const u32 v = psx_bh_lw(cpu, p, rt, V1);
    R(V1) = p + 4u;
    psx_bh_sw(cpu, 0xBFC092A8, R(SP) + ARGP, V1, SP);
    return v;
}
}  // namespace

void VidaVIVO_func_1FC091EC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC091EC);
    BOOT_BLOCK(cpu, 0xBFC091EC, 14);
    R(SP) = R(SP) - FRAME;
    psx_bh_sw(cpu, 0xBFC091F0, R(SP) + 100u, RA, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0xBFC091F4 + 4u * i, R(SP) + 96u - 4u * i, S7 - i, SP);
    psx_bh_sw(cpu, 0xBFC09214, R(SP) + 108u, A1, SP);
    psx_bh_sw(cpu, 0xBFC09218, R(SP) + 112u, A2, SP);
    psx_bh_sw(cpu, 0xBFC09220, R(SP) + 116u, A3, SP);
    PSX_CYC_ESTIMATE(14);
    if (R(A0) == 0) PSX_GOTO(cpu, 0xBFC093B8);
    R(V0) = R(SP) + FIRST_VALUE;
    psx_bh_sw(cpu, 0xBFC09224, R(SP) + ARGP, V0, SP);
    R(S0) = 0;
    R(S3) = '%';
    R(S2) = ROM_DIGITS;
    R(A1) = R(A0);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC09230);

    // Scan for the end of the format or the next '%'.
    BOOT_BLOCK(cpu, 0xBFC09230, 6);
    psx_bh_lb(cpu, R(A1), V0, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC09248);
    if (R(V0) == R(S3)) PSX_GOTO(cpu, 0xBFC09270);
    R(A1) = R(A1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC09230);

    // The format has ended: the pending run, if any, measured and written.
    BOOT_BLOCK(cpu, 0xBFC09248, 3);
    psx_bh_lb(cpu, R(A0), V0, A0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC093B8);
    R(A1) = 0;
    PSX_GOTO(cpu, 0xBFC09254);
    BOOT_BLOCK(cpu, 0xBFC09254, 5);
    psx_bh_lb(cpu, R(A0) + R(A1), V0, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) {
        R(A1) = R(A1) + 1u;
        PSX_GOTO(cpu, 0xBFC09254);
    }
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC093B8);

    // '%': the pending run (possibly empty), then the width digits.
    BOOT_BLOCK(cpu, 0xBFC09270, 4);
    R(S1) = R(A1) + 1u;
    R(A1) = R(A1) - R(A0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC09284);
    BOOT_BLOCK(cpu, 0xBFC09284, 2);
    R(S4) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC0928C);
    BOOT_BLOCK(cpu, 0xBFC0928C, 7);
    psx_bh_lbu(cpu, R(S1), V0, S1);
    R(V1) = (R(V0) - '0') & 0xFFu;
    PSX_CYC_ESTIMATE(4);
    if (R(V1) < 10u) {
        R(S4) = R(S4) * 10u + R(V1);
        R(S1) = R(S1) + 1u;
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0xBFC0928C);
    }
    PSX_GOTO(cpu, 0xBFC092A4);

    // The conversion character.
    BOOT_BLOCK(cpu, 0xBFC092A4, 4);
    psx_bh_lb(cpu, R(S1), V0, S1);
    PSX_CYC_ESTIMATE(6);
    switch (R(V0)) {
        case 'd': case 'i': PSX_GOTO(cpu, 0xBFC092B4);
        case 'u': PSX_GOTO(cpu, 0xBFC092D0);
        case 'c': PSX_GOTO(cpu, 0xBFC09318);
        case 's': PSX_GOTO(cpu, 0xBFC09320);
        case 'x': PSX_GOTO(cpu, 0xBFC09350);
        case 'p': PSX_GOTO(cpu, 0xBFC09380);
        case '%': PSX_GOTO(cpu, 0xBFC09390);
        case 0: PSX_GOTO(cpu, 0xBFC09398);
        default: PSX_GOTO(cpu, 0xBFC093A0);
    }

    // 'd', 'i': a negative value gets the minus character and is negated.
    BOOT_BLOCK(cpu, 0xBFC092B4, 6);
    next_value(cpu, S7);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S7)) >= 0) PSX_GOTO(cpu, 0xBFC092D8);
    R(A0) = ROM_MINUS;
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC092C8);
    BOOT_BLOCK(cpu, 0xBFC092C8, 2);
    R(S7) = 0u - R(S7);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC092D8);

    // 'u'.
    BOOT_BLOCK(cpu, 0xBFC092D0, 2);
    next_value(cpu, S7);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC092D8);

    // The decimal digits of s7, backwards below the zero byte at sp+48.
    BOOT_BLOCK(cpu, 0xBFC092D8, 3);
    R(A0) = R(SP) + DIGITS_END;
    psx_bh_sb(cpu, 0xBFC092DC, R(A0), ZERO, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC092E0);
    BOOT_BLOCK(cpu, 0xBFC092E0, 12);
    {
        const u32 before = R(S7);
        const PsxHiLo q = psx_divu(before, 10u);
        cpu->lo = q.lo;
        cpu->hi = q.hi;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        psx_muldiv_stall(cpu);
        R(A0) = R(A0) - 1u;
        psx_bh_lbu(cpu, R(S2) + q.hi, V0, S2);
        psx_bh_sb(cpu, 0xBFC092F8, R(A0), V0, A0);
        R(S7) = q.lo;
        PSX_CYC_ESTIMATE(10);
        if (before >= 10u) PSX_GOTO(cpu, 0xBFC092E0);
    }
    R(A1) = 0;
    PSX_GOTO(cpu, 0xBFC09300);
    BOOT_BLOCK(cpu, 0xBFC09300, 4);
    psx_bh_lb(cpu, R(A0) + R(A1), V0, A1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) {
        R(A1) = R(A1) + 1u;
        PSX_GOTO(cpu, 0xBFC09300);
    }
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC09310);

    // After a conversion: the next run starts behind its character.
    BOOT_BLOCK(cpu, 0xBFC09310, 2);
    R(A0) = R(S1) + 1u;
    R(A1) = R(A0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC09230);

    // 'c': the value's low byte.
    BOOT_BLOCK(cpu, 0xBFC09318, 2);
    next_value(cpu, V0);
    psx_bh_sw(cpu, 0xBFC0931C, R(SP) + CHAR_SLOT, V0, SP);
    R(A0) = R(SP) + CHAR_SLOT;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09310);

    // 's': right-justified in the width, never cut; a null one is all fill.
    BOOT_BLOCK(cpu, 0xBFC09320, 2);
    next_value(cpu, S6);
    R(S5) = 0;
    PSX_CYC_ESTIMATE(2);
    if (R(S6) != 0) PSX_GOTO(cpu, 0xBFC09334);
    PSX_GOTO(cpu, 0xBFC09328);
    BOOT_BLOCK(cpu, 0xBFC09328, 3);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S5)) >= static_cast<i32>(R(S4))) PSX_GOTO(cpu, 0xBFC09310);
    R(S5) = R(S5) + 1u;
    R(A0) = ROM_FILL;
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09328);
    BOOT_BLOCK(cpu, 0xBFC09334, 2);
    psx_bh_lb(cpu, R(S6) + R(S5), V0, S6);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) {
        R(S5) = R(S5) + 1u;
        PSX_GOTO(cpu, 0xBFC09334);
    }
    PSX_GOTO(cpu, 0xBFC0933C);
    BOOT_BLOCK(cpu, 0xBFC0933C, 3);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S5)) >= static_cast<i32>(R(S4))) {
        R(A1) = 0;
        PSX_GOTO(cpu, 0xBFC09348);
    }
    R(S5) = R(S5) + 1u;
    R(A0) = ROM_FILL;
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC0933C);
    BOOT_BLOCK(cpu, 0xBFC09348, 2);
    psx_bh_lb(cpu, R(S6) + R(A1), V0, S6);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) {
        R(A1) = R(A1) + 1u;
        PSX_GOTO(cpu, 0xBFC09348);
    }
    R(A0) = R(S6);
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC09310);

    // 'x': the nibbles from the top, leading zeros skipped; no width.
    BOOT_BLOCK(cpu, 0xBFC09350, 2);
    next_value(cpu, S7);
    R(S5) = R(S2);
    R(S6) = 28u;
    R(S0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC09358);
    BOOT_BLOCK(cpu, 0xBFC09358, 8);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(S6)) < 0) {
        if (R(S0) != 0) PSX_GOTO(cpu, 0xBFC09310);
        R(A0) = ROM_HEX_ZERO;
        PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09310);
    }
    {
        const u32 shifted = R(S7) >> (R(S6) & 31u);
        R(S6) = R(S6) - 4u;
        PSX_CYC_ESTIMATE(4);
        if (R(S0) == 0 && shifted == 0) PSX_GOTO(cpu, 0xBFC09358);
        R(S0) = 1;
        R(A0) = R(S5) + (shifted & 0xFu);
        PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09358);
    }

    // 'p': the prefix, then all eight nibbles.
    BOOT_BLOCK(cpu, 0xBFC09380, 2);
    next_value(cpu, S7);
    R(S5) = R(S2);
    R(S6) = 28u;
    R(A0) = ROM_POINTER_PREFIX;
    R(A1) = 2;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC09388);
    BOOT_BLOCK(cpu, 0xBFC09388, 2);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(S6)) < 0) PSX_GOTO(cpu, 0xBFC09310);
    R(A0) = R(S5) + ((R(S7) >> (R(S6) & 31u)) & 0xFu);
    R(S6) = R(S6) - 4u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09388);

    // '%'.
    BOOT_BLOCK(cpu, 0xBFC09390, 2);
    R(A0) = ROM_PERCENT;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09310);

    // The format ends right after '%' (and any digits).
    BOOT_BLOCK(cpu, 0xBFC09398, 2);
    R(A0) = ROM_PERCENT;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC093B8);

    // Anything else: the notice, the character, the closing character.
    BOOT_BLOCK(cpu, 0xBFC093A0, 2);
    R(A0) = ROM_UNKNOWN;
    R(A1) = UNKNOWN_LEN;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_COUNTED_WRITE, 0xBFC093A8);
    BOOT_BLOCK(cpu, 0xBFC093A8, 2);
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC093B0);
    BOOT_BLOCK(cpu, 0xBFC093B0, 2);
    R(A0) = ROM_UNKNOWN_END;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_CHAR_WRITE, 0xBFC09310);

    // Return.
    BOOT_BLOCK(cpu, 0xBFC093B8, 11);
    psx_bh_lw(cpu, R(SP) + 100u, RA, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_lw(cpu, R(SP) + 96u - 4u * i, S7 - i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
