// The game's SDK library unit, fragment "conprint": the formatted console
// print. Its entry turns the arguments into one list of words; the
// formatter walks the format and hands every printed character to the
// console character output. The formatter selects each directive element
// through a table of 121 block addresses in the game's data: the main body
// runs up to the first table jump or call, the shared body holds the
// formatter again from the main loop's head with the 25 targets as entries.
//
// Registers across the calls: s0 = format cursor, s1 = argument cursor,
// s2 = flags, s3 = precision (a loop count during the field output),
// s4 = sign character, s5 = text address, s6 = text length, s7 = the
// field's minimum M, fp = its length L with sign and prefix.
#include "runtime/core/compiled_unit.h"
#include "sdk_lib_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kFrame = 136u;
constexpr u32 kTextEnd = 0x38u;  // the count's word; digits are written below it
constexpr u32 kCount = 0x38u, kIntPrecision = 0x40u, kZeros = 0x48u, kWidth = 0x50u, kDigits = 0x58u;
constexpr u32 kSaved = 0x60u;  // s0..s7, fp, ra upwards
constexpr u32 kCharSlot = 0x10u;
constexpr u32 kDirectiveTable = 0x8001098Cu;
constexpr u32 kDirectiveLimit = 0x79u;
constexpr u32 kDigitTable = 0x8001095Cu, kDigitTableX = 0x80010978u;
constexpr u32 kNullString = 0x80010970u;
constexpr u32 kCharClass = 0x800956C1u, kClassDigit = 0x04u;
constexpr u32 kPutChar = 0x80060584u, kSearch = 0x80060534u, kLength = 0x80060638u;
constexpr u32 kFlagLong = 0x01u, kFlagIgnored = 0x02u, kFlagShort = 0x04u, kFlagAlt = 0x08u, kFlagLeft = 0x10u,
              kFlagZero = 0x20u, kFlagPrefix = 0x40u;
constexpr u32 kFormatter = 0x8005FE4Cu;
constexpr u32 kSavedRegs[10] = {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA};
}  // namespace

#define R(n) cpu->gpr[n]

// The entry: a0..a3 into the caller's home words, the formatter called with
// a0 = 1, a1 = the format and a2 = the first variadic word.
void func_8005FE10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FE10);

    PSX_BH_BLOCK(cpu, 0x8005FE10, 11);
    R(SP) = R(SP) - 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x8005FE14, R(SP) + 16u, RA, SP);
    psx_bh_sw(cpu, 0x8005FE18, R(SP) + 24u, A0, SP);
    psx_bh_sw(cpu, 0x8005FE1C, R(SP) + 28u, A1, SP);
    psx_bh_sw(cpu, 0x8005FE20, R(SP) + 32u, A2, SP);
    psx_bh_sw(cpu, 0x8005FE24, R(SP) + 36u, A3, SP);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(A2) = R(SP) + 28u;
    step(cpu, PSX_RM(A2) | PSX_RM(SP));
    steps(cpu, 1);
    R(A0) = 1;  // the call's delay slot
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kFormatter, 0x8005FE3C);

    PSX_BH_BLOCK(cpu, 0x8005FE3C, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Pieces shared by the two bodies
// ---------------------------------------------------------------------------

// The directive's start: flags 0, no precision, no sign, +0x40, +0x48 and the width 0.
static inline void sdk_cp_directive_start(CPUState* cpu) {
    R(S2) = 0;
    R(S3) = 0xFFFFFFFFu;
    R(S4) = 0;
    steps(cpu, 3);
    psx_bh_sw(cpu, 0x8005FEC8, R(SP) + kIntPrecision, 0, SP);
    psx_bh_sw(cpu, 0x8005FECC, R(SP) + kZeros, 0, SP);
    psx_bh_sw(cpu, 0x8005FED0, R(SP) + kWidth, 0, SP);
    steps(cpu, 2);
}

// The epilogue: the saved registers back, the frame released.
static inline void sdk_cp_restore(CPUState* cpu) {
    for (u32 i = 0; i < 10; ++i) psx_bh_lw(cpu, R(SP) + kSaved + 4u * i, kSavedRegs[i], SP);
    step(cpu, PSX_RM(31));
}

// count = count + 1 (the count word of the frame).
static inline void sdk_cp_count_add(CPUState* cpu, u32 pc, u32 n) {
    psx_bh_lw(cpu, R(SP) + kCount, V0, SP);
    steps(cpu, 1);
    R(V0) = R(V0) + n;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, pc, R(SP) + kCount, V0, SP);
}

// The next argument word as the flags read it: a sign-extended halfword
// under the short modifier without the long one, else the whole word.
static inline u32 sdk_cp_take_value(CPUState* cpu) {
    u32 v;
    if ((R(S2) & kFlagShort) && !(R(S2) & kFlagLong))
        v = psx_bh_lh(cpu, R(S1), A0, S1);
    else
        v = psx_bh_lw(cpu, R(S1), A0, S1);
    R(S1) = R(S1) + 4u;
    steps(cpu, 4);
    return v;
}

// A character code counts as a digit below 0x80 with the digit class bit.
static inline bool sdk_cp_is_digit(CPUState* cpu, u32 c) {
    if (c >= 0x80u) return false;
    R(AT) = (kCharClass & 0xFFFF0000u) + c;
    step(cpu, PSX_RM(AT));
    const u32 cls = psx_bh_lbu(cpu, R(AT) + (kCharClass & 0xFFFFu), T0, AT);
    steps(cpu, 2);
    return (cls & kClassDigit) != 0;
}

// The integer conversions' common start: value in a0, base in a1.
static inline void sdk_cp_int(CPUState* cpu, u32 base) {
    R(A1) = base;
    step(cpu, PSX_RM(A1));
}

// ---------------------------------------------------------------------------
// The formatter's main body
// ---------------------------------------------------------------------------

void func_8005FE4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FE4C);

    PSX_BH_BLOCK(cpu, 0x8005FE4C, 13);
    R(SP) = R(SP) - kFrame;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 10; ++i) psx_bh_sw(cpu, 0x8005FE50 + 4u * i, R(SP) + kSaved + 4u * i, kSavedRegs[i], SP);
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FE88, 0x8005FE80)

    // A null format: 0, nothing printed.
    PSX_BH_BLOCK(cpu, 0x8005FE80, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x800604A0, 0x800604A0)

    PSX_BH_BLOCK(cpu, 0x8005FE88, 5);
    R(S0) = R(A1);
    R(S1) = R(A2);
    steps(cpu, 2);
    R(V0) = kDigitTable;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x8005FE94, R(SP) + kDigits, V0, SP);
    psx_bh_sw(cpu, 0x8005FE98, R(SP) + kCount, 0, SP);
    PSX_RUN_ON(cpu, 0x8005FE9C);

    PSX_BH_BLOCK(cpu, 0x8005FE9C, 4);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FEAC, 0x8005FEB4)

    PSX_BH_BLOCK(cpu, 0x8005FEAC, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8006049C);

    PSX_BH_BLOCK(cpu, 0x8005FEB4, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0x25u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006048C, 0x8005FEBC)

    PSX_BH_BLOCK(cpu, 0x8005FEBC, 8);
    sdk_cp_directive_start(cpu);
    PSX_RUN_ON(cpu, 0x8005FEDC);

    // The next character of the directive, through the table.
    PSX_BH_BLOCK(cpu, 0x8005FEDC, 9);
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, R(S0), V1, S0);
    R(V0) = psx_sltu(R(V1), kDirectiveLimit);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060480);
    }
    R(V0) = (R(V1) << 2) + (kDirectiveTable & 0xFFFF0000u);
    steps(cpu, 2);
    psx_bh_lw(cpu, R(V0) + (kDirectiveTable & 0xFFFFu), V0, V0);
    step(cpu, PSX_RM(V0));  // jr v0 at 0x8005FEFC
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // Any other character after '%': printed and counted.
    PSX_BH_BLOCK(cpu, 0x80060480, 3);
    sdk_cp_count_add(cpu, 0x80060488, 1);
    PSX_RUN_ON(cpu, 0x8006048C);

    PSX_BH_BLOCK(cpu, 0x8006048C, 3);
    psx_bh_lbu(cpu, R(S0), A0, S0);
    steps(cpu, 2);
    // The call returns into the shared body (its row at 0x80060498).
    R(RA) = 0x80060498u;
    PSX_LEAVE(cpu, kPutChar);

    PSX_BH_BLOCK(cpu, 0x8006049C, 1);
    psx_bh_lw(cpu, R(SP) + kCount, V0, SP);
    PSX_RUN_ON(cpu, 0x800604A0);

    PSX_BH_BLOCK(cpu, 0x800604A0, 13);
    sdk_cp_restore(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The formatter's shared body
// ---------------------------------------------------------------------------

void psx_alias_body_8005FE4C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8005FE4C, entry);

    // Main loop: the character at the cursor.
    PSX_BH_BLOCK(cpu, 0x8005FE9C, 4);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FEAC, 0x8005FEB4)

    // The end of the format, or a zero right after '%': the count.
    PSX_BH_BLOCK(cpu, 0x8005FEAC, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8006049C);

    PSX_BH_BLOCK(cpu, 0x8005FEB4, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0x25u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006048C, 0x8005FEBC)

    PSX_BH_BLOCK(cpu, 0x8005FEBC, 8);
    sdk_cp_directive_start(cpu);
    PSX_RUN_ON(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x8005FEDC, 9);
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, R(S0), V1, S0);
    R(V0) = psx_sltu(R(V1), kDirectiveLimit);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V0) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060480);
    }
    R(V0) = (R(V1) << 2) + (kDirectiveTable & 0xFFFF0000u);
    steps(cpu, 2);
    psx_bh_lw(cpu, R(V0) + (kDirectiveTable & 0xFFFFu), V0, V0);
    step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // Flag ' ': a space sign unless one is set.
    PSX_BH_BLOCK(cpu, 0x8005FF04, 4);
    step(cpu, PSX_RM(S4));
    if (R(S4) == 0) R(S4) = 0x20u;
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x8005FF14, 2);  // flag '#'
    R(S2) = R(S2) | kFlagAlt;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    // Width '*': the next argument word; negative means left adjustment.
    PSX_BH_BLOCK(cpu, 0x8005FF1C, 7);
    psx_bh_lw(cpu, R(S1), V0, S1);
    R(S1) = R(S1) + 4u;
    step(cpu, PSX_RM(S1));
    psx_bh_sw(cpu, 0x8005FF24, R(SP) + kWidth, V0, SP);
    step(cpu, PSX_RM(V0));
    if (static_cast<i32>(R(V0)) >= 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x8005FEDC);
    }
    R(V0) = 0u - R(V0);
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8005FF34, R(SP) + kWidth, V0, SP);
    PSX_RUN_ON(cpu, 0x8005FF38);

    PSX_BH_BLOCK(cpu, 0x8005FF38, 2);  // flag '-'
    R(S2) = R(S2) | kFlagLeft;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x8005FF40, 2);  // flag '+'
    R(S4) = 0x2Bu;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    // Precision '.': '*' takes an argument word (the cursor stays on it),
    // digits are read with the cursor left on the last one (or the period).
    PSX_BH_BLOCK(cpu, 0x8005FF48, 6);
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, R(S0), V1, S0);
    steps(cpu, 2);
    PSX_BRANCH_BEGIN(R(V1) == 0x2Au)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FF60, 0x8005FF70)

    PSX_BH_BLOCK(cpu, 0x8005FF60, 4);
    psx_bh_lw(cpu, R(S1), A0, S1);
    R(S1) = R(S1) + 4u;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FFB8);

    PSX_BH_BLOCK(cpu, 0x8005FF70, 2);
    R(A0) = 0;
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8005FF78);

    PSX_BH_BLOCK(cpu, 0x8005FF78, 14);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    if (!sdk_cp_is_digit(cpu, R(V1))) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x8005FFB0);
    }
    R(A0) = R(A0) * 10u + (R(V1) - 0x30u);
    R(S0) = R(S0) + 1u;
    steps(cpu, 6);
    PSX_GOTO(cpu, 0x8005FF78);

    PSX_BH_BLOCK(cpu, 0x8005FFB0, 2);
    R(S0) = R(S0) - 1u;
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8005FFB8);

    PSX_BH_BLOCK(cpu, 0x8005FFB8, 7);
    R(S3) = static_cast<i32>(R(A0)) >= 0 ? R(A0) : 0xFFFFFFFFu;
    steps(cpu, 7);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x8005FFD4, 2);  // flag '0'
    R(S2) = R(S2) | kFlagZero;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    // Width digits: the first without a test, the cursor left on the last.
    PSX_BH_BLOCK(cpu, 0x8005FFDC, 3);
    R(A0) = 0;
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x8005FFE8);

    PSX_BH_BLOCK(cpu, 0x8005FFE8, 16);
    R(A0) = R(A0) * 10u + (R(V1) - 0x30u);
    R(S0) = R(S0) + 1u;
    steps(cpu, 6);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    if (sdk_cp_is_digit(cpu, R(V1))) PSX_GOTO(cpu, 0x8005FFE8);
    PSX_GOTO(cpu, 0x80060028);

    PSX_BH_BLOCK(cpu, 0x80060028, 3);
    R(S0) = R(S0) - 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_sw(cpu, 0x8006002C, R(SP) + kWidth, A0, SP);
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x80060034, 2);  // a length modifier without effect
    R(S2) = R(S2) | kFlagIgnored;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x8006003C, 2);  // 'h'
    R(S2) = R(S2) | kFlagShort;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    PSX_BH_BLOCK(cpu, 0x80060044, 2);  // 'l'
    R(S2) = R(S2) | kFlagLong;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FEDC);

    // 'c': the word's low byte at frame +0x10, one character.
    PSX_BH_BLOCK(cpu, 0x8006004C, 7);
    psx_bh_lw(cpu, R(S1), A0, S1);
    R(S1) = R(S1) + 4u;
    step(cpu, PSX_RM(S1));
    psx_bh_sb(cpu, 0x80060054, R(SP) + kCharSlot, A0, SP);
    R(S5) = R(SP) + kCharSlot;
    R(S6) = 1;
    R(S4) = 0;
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x800602F4);

    PSX_BH_BLOCK(cpu, 0x80060068, 1);  // 'D'
    R(S2) = R(S2) | kFlagLong;
    step(cpu, PSX_RM(S2));
    PSX_RUN_ON(cpu, 0x8006006C);

    // 'd': negative values get '-' and are printed as unsigned.
    PSX_BH_BLOCK(cpu, 0x8006006C, 17);
    sdk_cp_take_value(cpu);
    sdk_cp_int(cpu, 10);
    if (static_cast<i32>(R(A0)) < 0) {
        R(A0) = 0u - R(A0);
        R(S4) = 0x2Du;
        steps(cpu, 2);
    }
    PSX_GOTO(cpu, 0x80060208);

    // 'n': the count stored, nothing printed.
    PSX_BH_BLOCK(cpu, 0x800600B0, 15);
    psx_bh_lw(cpu, R(S1), A0, S1);
    R(S1) = R(S1) + 4u;
    step(cpu, PSX_RM(S1));
    psx_bh_lw(cpu, R(SP) + kCount, V0, SP);
    steps(cpu, 3);
    if ((R(S2) & kFlagShort) && !(R(S2) & kFlagLong))
        psx_bh_sh(cpu, 0x800600D0, R(A0), V0, A0);
    else
        psx_bh_sw(cpu, 0x800600D8, R(A0), V0, A0);
    R(S0) = R(S0) + 1u;
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x8005FE9C);

    PSX_BH_BLOCK(cpu, 0x800600EC, 1);  // 'O'
    R(S2) = R(S2) | kFlagLong;
    step(cpu, PSX_RM(S2));
    PSX_RUN_ON(cpu, 0x800600F0);

    PSX_BH_BLOCK(cpu, 0x800600F0, 13);  // 'o'
    sdk_cp_take_value(cpu);
    sdk_cp_int(cpu, 8);
    R(S4) = 0;
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060208);

    PSX_BH_BLOCK(cpu, 0x80060124, 4);  // 'p': the whole word in hexadecimal
    psx_bh_lw(cpu, R(S1), A0, S1);
    R(S1) = R(S1) + 4u;
    sdk_cp_int(cpu, 16);
    R(S4) = 0;
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060208);

    // 's': NullStringText for 0; with a precision its length is bounded.
    PSX_BH_BLOCK(cpu, 0x80060134, 12);
    psx_bh_lw(cpu, R(S1), S5, S1);
    R(S1) = R(S1) + 4u;
    step(cpu, PSX_RM(S1));
    if (R(S5) == 0) R(S5) = kNullString;
    R(S4) = 0;
    steps(cpu, 4);
    psx_bh_sw(cpu, 0x8006014C, R(SP) + kIntPrecision, 0, SP);
    if (static_cast<i32>(R(S3)) < 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x8006017C);
    }
    R(A0) = R(S5);
    R(A1) = 0;
    R(A2) = R(S3);
    steps(cpu, 3);
    PSX_CALL(cpu, kSearch, 0x80060164);

    PSX_BH_BLOCK(cpu, 0x80060164, 6);
    R(S6) = R(V0) != 0 ? R(V0) - R(S5) : R(S3);
    steps(cpu, 6);
    PSX_GOTO(cpu, 0x800602F4);

    PSX_BH_BLOCK(cpu, 0x8006017C, 3);
    R(A0) = R(S5);
    steps(cpu, 3);
    PSX_CALL(cpu, kLength, 0x80060188);

    PSX_BH_BLOCK(cpu, 0x80060188, 3);
    R(S6) = R(V0);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x800602F4);

    PSX_BH_BLOCK(cpu, 0x80060194, 1);  // 'U'
    R(S2) = R(S2) | kFlagLong;
    step(cpu, PSX_RM(S2));
    PSX_RUN_ON(cpu, 0x80060198);

    PSX_BH_BLOCK(cpu, 0x80060198, 13);  // 'u'
    sdk_cp_take_value(cpu);
    sdk_cp_int(cpu, 10);
    R(S4) = 0;
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060208);

    PSX_BH_BLOCK(cpu, 0x800601CC, 3);  // 'X': the upper-case digits
    R(V0) = kDigitTableX;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x800601D4, R(SP) + kDigits, V0, SP);
    PSX_RUN_ON(cpu, 0x800601D8);

    // 'x': the prefix for the alternate form of a value other than 0.
    PSX_BH_BLOCK(cpu, 0x800601D8, 12);
    sdk_cp_take_value(cpu);
    sdk_cp_int(cpu, 16);
    R(S4) = 0;
    steps(cpu, 2);
    if ((R(S2) & kFlagAlt) && R(A0) != 0) R(S2) = R(S2) | kFlagPrefix;
    PSX_GOTO(cpu, 0x80060208);

    // Integer to text: a0 = value, a1 = base; the precision decides.
    PSX_BH_BLOCK(cpu, 0x80060208, 8);
    psx_bh_sw(cpu, 0x80060208, R(SP) + kIntPrecision, S3, SP);
    if (static_cast<i32>(R(S3)) >= 0) R(S2) = R(S2) & ~kFlagZero;
    R(S5) = R(SP) + kTextEnd;
    steps(cpu, 5);
    if (R(A0) == 0 && R(S3) == 0) {  // an empty text; the digit table stays as it is
        R(S6) = 0;
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800602F4);
    }
    PSX_GOTO(cpu, 0x80060228);

    // One digit per unsigned division by the base, stored downwards.
    PSX_BH_BLOCK(cpu, 0x80060228, 11);
    {
        const PsxHiLo q = psx_divu(R(A0), R(A1));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
    }
    steps(cpu, 10);
    PSX_BRANCH_BEGIN(R(A1) != 0)
    PSX_BRANCH_END(cpu, 0x80060258, 0x80060254)

    // The zero-divisor break: its cycle only.
    PSX_BH_BLOCK(cpu, 0x80060254, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80060258);

    PSX_BH_BLOCK(cpu, 0x80060258, 12);
    psx_bh_lw(cpu, R(SP) + kDigits, V0, SP);
    R(V0) = R(V0) + cpu->hi;
    steps(cpu, 2);
    psx_bh_lbu(cpu, R(V0), V1, V0);
    R(S5) = R(S5) - 1u;
    psx_bh_sb(cpu, 0x80060270, R(S5), V1, S5);
    R(A0) = cpu->lo;
    steps(cpu, 6);
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060228, 0x80060288)

    // The digit table back to the lower-case one; the alternate octal '0'.
    PSX_BH_BLOCK(cpu, 0x80060288, 27);
    R(V0) = kDigitTable;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x80060290, R(SP) + kDigits, V0, SP);
    if ((R(S2) & kFlagAlt) && R(A1) == 8u && R(S5) != R(SP) + kTextEnd) {
        psx_bh_lbu(cpu, R(S5), V1, S5);
        if (R(V1) != 0x30u) {
            R(V1) = 0x30u;
            R(S5) = R(S5) - 1u;
            psx_bh_sb(cpu, 0x800602B4, R(S5), V1, S5);
        }
    }
    R(S6) = R(SP) + kTextEnd - R(S5);
    steps(cpu, 10);
    PSX_RUN_ON(cpu, 0x800602F4);

    // Field output. L = length + sign + prefix + frame +0x48, M = max(P, L).
    PSX_BH_BLOCK(cpu, 0x800602F4, 6);
    R(FP) = R(S6) + (R(S4) != 0 ? 1u : 0u) + ((R(S2) & kFlagPrefix) ? 2u : 0u);
    R(FP) = R(FP) + psx_bh_lw(cpu, R(SP) + kZeros, V0, SP);
    psx_bh_lw(cpu, R(SP) + kIntPrecision, V1, SP);
    R(S7) = static_cast<i32>(R(V1)) > static_cast<i32>(R(FP)) ? R(V1) : R(FP);
    steps(cpu, 4);
    PSX_RUN_ON(cpu, 0x8006030C);

    PSX_BH_BLOCK(cpu, 0x8006030C, 4);
    psx_bh_lw(cpu, R(SP) + kWidth, V0, SP);
    steps(cpu, 2);
    if ((R(S2) & (kFlagLeft | kFlagZero)) == 0 && static_cast<i32>(R(V0)) > static_cast<i32>(R(S7))) {
        R(S3) = R(V0) - R(S7);
        step(cpu, PSX_RM(S3));
        PSX_GOTO(cpu, 0x80060314);
    }
    step(cpu, 0);
    PSX_GOTO(cpu, 0x80060324);

    PSX_BH_BLOCK(cpu, 0x80060314, 2);  // a leading space
    R(A0) = 0x20;
    steps(cpu, 2);
    PSX_CALL(cpu, kPutChar, 0x8006031C);

    PSX_BH_BLOCK(cpu, 0x8006031C, 2);
    R(S3) = R(S3) - 1u;
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
    PSX_BRANCH_END(cpu, 0x80060314, 0x80060324)

    PSX_BH_BLOCK(cpu, 0x80060324, 7);  // the sign
    step(cpu, PSX_RM(S4));
    if (R(S4) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060340);
    }
    R(A0) = R(S4);
    steps(cpu, 5);
    PSX_CALL(cpu, kPutChar, 0x80060340);

    PSX_BH_BLOCK(cpu, 0x80060340, 5);  // the prefix: '0'
    steps(cpu, 3);
    if (!(R(S2) & kFlagPrefix)) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060360);
    }
    R(A0) = 0x30;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kPutChar, 0x80060354);

    PSX_BH_BLOCK(cpu, 0x80060354, 3);  // and the conversion character read again
    psx_bh_lbu(cpu, R(S0), A0, S0);
    steps(cpu, 2);
    PSX_CALL(cpu, kPutChar, 0x80060360);

    PSX_BH_BLOCK(cpu, 0x80060360, 8);  // zero padding for the flag '0'
    psx_bh_lw(cpu, R(SP) + kWidth, V0, SP);
    steps(cpu, 4);
    if ((R(S2) & kFlagZero) && !(R(S2) & kFlagLeft) && static_cast<i32>(R(V0)) > static_cast<i32>(R(S7))) {
        R(S3) = R(V0) - R(S7);
        steps(cpu, 2);
        PSX_GOTO(cpu, 0x80060380);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060394);

    PSX_BH_BLOCK(cpu, 0x80060380, 3);
    R(A0) = 0x30;
    steps(cpu, 3);
    PSX_CALL(cpu, kPutChar, 0x8006038C);

    PSX_BH_BLOCK(cpu, 0x8006038C, 2);
    R(S3) = R(S3) - 1u;
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
    PSX_BRANCH_END(cpu, 0x80060380, 0x80060394)

    PSX_BH_BLOCK(cpu, 0x80060394, 7);  // zeros up to the precision (P - L)
    psx_bh_lw(cpu, R(SP) + kIntPrecision, V0, SP);
    steps(cpu, 4);
    if (static_cast<i32>(R(V0)) > static_cast<i32>(R(FP))) {
        R(S3) = R(V0) - R(FP);
        steps(cpu, 2);
        PSX_GOTO(cpu, 0x800603B0);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x800603C4);

    PSX_BH_BLOCK(cpu, 0x800603B0, 3);
    R(A0) = 0x30;
    steps(cpu, 3);
    PSX_CALL(cpu, kPutChar, 0x800603BC);

    PSX_BH_BLOCK(cpu, 0x800603BC, 2);
    R(S3) = R(S3) - 1u;
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
    PSX_BRANCH_END(cpu, 0x800603B0, 0x800603C4)

    PSX_BH_BLOCK(cpu, 0x800603C4, 4);  // the text
    R(S3) = R(S6);
    steps(cpu, 3);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800603D4, 0x800603F4)

    PSX_BH_BLOCK(cpu, 0x800603D4, 6);
    psx_bh_lbu(cpu, R(S5), A0, S5);
    R(S5) = R(S5) + 1u;
    steps(cpu, 5);
    PSX_CALL(cpu, kPutChar, 0x800603EC);

    PSX_BH_BLOCK(cpu, 0x800603EC, 2);
    R(S3) = R(S3) - 1u;
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
    PSX_BRANCH_END(cpu, 0x800603D4, 0x800603F4)

    // Frame +0x48 zeros: the word is decremented before each test.
    PSX_BH_BLOCK(cpu, 0x800603F4, 4);
    psx_bh_lw(cpu, R(SP) + kZeros, V0, SP);
    R(V0) = R(V0) - 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800603FC, R(SP) + kZeros, V0, SP);
    if (static_cast<i32>(R(V0)) < 0) {
        step(cpu, PSX_RM(V0));
        PSX_GOTO(cpu, 0x8006040C);
    }
    R(A0) = 0x30;
    step(cpu, PSX_RM(A0));
    PSX_CALL(cpu, kPutChar, 0x80060404);

    PSX_BH_BLOCK(cpu, 0x80060404, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x800603F4);

    PSX_BH_BLOCK(cpu, 0x8006040C, 10);  // trailing spaces of a left-adjusted field
    psx_bh_lw(cpu, R(SP) + kWidth, V0, SP);
    steps(cpu, 4);
    if ((R(S2) & kFlagLeft) && static_cast<i32>(R(V0)) > static_cast<i32>(R(S7))) {
        R(S3) = R(V0) - R(S7);
        steps(cpu, 2);
        PSX_GOTO(cpu, 0x80060434);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060448);

    PSX_BH_BLOCK(cpu, 0x80060434, 3);
    R(A0) = 0x20;
    steps(cpu, 3);
    PSX_CALL(cpu, kPutChar, 0x80060440);

    PSX_BH_BLOCK(cpu, 0x80060440, 2);
    R(S3) = R(S3) - 1u;
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S3)) > 0)
    PSX_BRANCH_END(cpu, 0x80060434, 0x80060448)

    // count += max(W, M); past the conversion character.
    PSX_BH_BLOCK(cpu, 0x80060448, 14);
    psx_bh_lw(cpu, R(SP) + kWidth, V1, SP);
    steps(cpu, 3);
    {
        const u32 add = static_cast<i32>(R(V1)) > static_cast<i32>(R(S7)) ? R(V1) : R(S7);
        sdk_cp_count_add(cpu, 0x80060470, add);
    }
    R(S0) = R(S0) + 1u;
    steps(cpu, 4);
    PSX_GOTO(cpu, 0x8005FE9C);

    // Any other character: printed and counted.
    PSX_BH_BLOCK(cpu, 0x80060480, 3);
    sdk_cp_count_add(cpu, 0x80060488, 1);
    PSX_RUN_ON(cpu, 0x8006048C);

    PSX_BH_BLOCK(cpu, 0x8006048C, 3);
    psx_bh_lbu(cpu, R(S0), A0, S0);
    steps(cpu, 2);
    PSX_CALL(cpu, kPutChar, 0x80060498);

    PSX_BH_BLOCK(cpu, 0x80060498, 1);
    R(S0) = R(S0) + 1u;
    step(cpu, PSX_RM(S0));
    PSX_GOTO(cpu, 0x8005FE9C);

    PSX_BH_BLOCK(cpu, 0x8006049C, 1);
    psx_bh_lw(cpu, R(SP) + kCount, V0, SP);
    PSX_RUN_ON(cpu, 0x800604A0);

    PSX_BH_BLOCK(cpu, 0x800604A0, 13);
    sdk_cp_restore(cpu);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
