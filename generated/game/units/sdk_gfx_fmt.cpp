// The game's SDK library unit "sdk_gfx", fragment "fmt": the buffer
// formatter's shared body and its byte move. The formatter's main body
// (another unit's) parses a directive and leaves through the conversion
// table; the table's entries land here: the length modifiers, the integer
// conversions (decimal by multiply, octal, two hexadecimal digit sets, the
// pointer), the character, string and count conversions and the default.
// Each piece is built backwards in the frame's text area (or taken from
// the string itself), padded to its width and moved to the buffer. The
// body also holds the main loop's blocks, which its resume rows reach.
#include "runtime/core/compiled_unit.h"
#include "runtime/core/icache.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kFrame = 0x248u;
constexpr u32 kSpec = 0x210u, kSpecSign = 0x211u, kSpecWidth = 0x214u, kSpecPrecision = 0x218u;
constexpr u32 kArgCursor = 0x220u;
constexpr u32 kSaved = 0x228u;           // s0..s6, ra upwards
constexpr u32 kFormatCursor = 0x24Cu;    // the caller's home word + 4
constexpr u32 kTextEnd = 0x210u;         // the text area ends here (built backwards)
constexpr u32 kDefaults = 0x80095744u;   // ConversionDefaults
constexpr u32 kHandlerTable = 0x80010B98u;
constexpr u32 kHandlerFirst = 0x4Cu, kHandlerCount = 45u;
constexpr u32 kDigitsA = 0x80010B70u, kDigitsB = 0x80010B84u;
constexpr u32 kFlagLeft = 0x01u, kFlagPlus = 0x02u, kFlagAlt = 0x04u, kFlagZero = 0x08u, kFlagPrecision = 0x10u;
constexpr u32 kFlagShort = 0x20u, kFlagLong = 0x40u, kFlagThird = 0x80u;
constexpr u32 kTenth = 0xCCCCCCCDu;      // q = (v * kTenth) >> 35 = v / 10
constexpr u32 kStrlen = 0x80060638u, kMemchr = 0x80060534u, kMove = 0x80060EC4u;
}  // namespace

#define R(n) cpu->gpr[n]

// Takes the next format character: the cursor word advanced, v1 = the byte.
static inline void fmt_next_char(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(SP) + kFormatCursor, V0, SP);
    steps(cpu, 1);
    R(V0) = R(V0) + 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, pc, R(SP) + kFormatCursor, V0, SP);
    psx_bh_lbu(cpu, R(V0), V1, V0);
}

// The flag word of the frame's ConversionSpec |= bits (read and written whole).
static inline void fmt_flags_or(CPUState* cpu, u32 pc, u32 bits) {
    psx_bh_lw(cpu, R(SP) + kSpec, A1, SP);
    steps(cpu, 1);
    R(A1) = R(A1) | bits;
    step(cpu, PSX_RM(A1));
    psx_bh_sw(cpu, pc, R(SP) + kSpec, A1, SP);
}

// a1 = the flag word.
static inline u32 fmt_flags(CPUState* cpu) {
    const u32 f = psx_bh_lw(cpu, R(SP) + kSpec, A1, SP);
    steps(cpu, 1);
    return f;
}

// rt = the next argument word; the cursor advanced by 4.
static inline u32 fmt_take_arg(CPUState* cpu, u32 pc, u32 rt) {
    psx_bh_lw(cpu, R(SP) + kArgCursor, A2, SP);
    steps(cpu, 1);
    R(A2) += 4u;
    step(cpu, PSX_RM(A2));
    psx_bh_sw(cpu, pc, R(SP) + kArgCursor, A2, SP);
    return psx_bh_lw(cpu, R(A2) - 4u, rt, A2);
}

// One character (in register r) prepended to the piece: s1 - 1, s0 + 1.
static inline void fmt_prepend(CPUState* cpu, u32 pc, u32 r) {
    R(S1) -= 1u;
    step(cpu, PSX_RM(S1));
    psx_bh_sb(cpu, pc, R(S1), r, S1);
    R(S0) += 1u;
    step(cpu, PSX_RM(S0));
}

// The default precision of an integer conversion without a given one:
// with the '0' flag the width less `less`; then at least 1.
static inline void fmt_default_precision(CPUState* cpu, u32 pc, u32 flags, u32 less) {
    step(cpu, PSX_RM(A1));
    if (flags & kFlagPrecision) return;
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, T1, SP);
    if (flags & kFlagZero) {
        psx_bh_lw(cpu, R(SP) + kSpecWidth, T1, SP);
        steps(cpu, 1);
        R(T1) -= less;
        step(cpu, PSX_RM(T1));
    }
    step(cpu, PSX_RM(T1));
    if (static_cast<i32>(R(T1)) <= 0) {
        R(T1) = 1;
        step(cpu, PSX_RM(T1));
    }
    psx_bh_sw(cpu, pc, R(SP) + kSpecPrecision, T1, SP);
}

// The zero padding pass: one '0' while s0 < precision; true when stored.
static inline bool fmt_zero_pad(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, T1, SP);
    steps(cpu, 1);
    R(AT) = static_cast<i32>(R(S0)) < static_cast<i32>(R(T1)) ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(S0) | PSX_RM(T1));
    step(cpu, PSX_RM(AT));
    if (!R(AT)) return false;
    R(V0) = '0';
    step(cpu, PSX_RM(V0));
    fmt_prepend(cpu, pc, V0);
    return true;
}

// The piece starts empty at the end of the text area.
static inline void fmt_piece_start(CPUState* cpu) {
    R(S0) = 0;
    step(cpu, PSX_RM(S0));
    R(S1) = R(SP) + kTextEnd;
    step(cpu, PSX_RM(S1) | PSX_RM(SP));
}

// The formatter's shared body: the conversion table's entries and every
// block from the main loop on. v1 = the current format character.
void psx_alias_body_80060674(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80060674, entry);

    // Main loop: a literal character is stored and counted.
    PSX_BH_BLOCK(cpu, 0x800606C8, 4);
    R(V0) = 0x25;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) == 0x25u) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800606D8);
    }
    R(V0) = R(S3) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S3) | PSX_RM(S2));
    psx_bh_sb(cpu, 0x800606D0, R(V0), V1, V0);
    R(S2) = R(S2) + 1u;
    step(cpu, PSX_RM(S2));
    PSX_GOTO(cpu, 0x80060E6C);

    // A directive: the defaults copied into the frame's ConversionSpec.
    PSX_BH_BLOCK(cpu, 0x800606D8, 8);
    R(AT) = kDefaults & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    for (u32 i = 0; i < 3; ++i) {
        psx_bh_lw(cpu, kDefaults + 4u * i, V0, AT);
        psx_bh_sw(cpu, 0x800606E0 + 8u * i, R(SP) + kSpec + 4u * i, V0, SP);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x800606F8);

    // Flags, in any order and repeated.
    PSX_BH_BLOCK(cpu, 0x800606F8, 32);
    fmt_next_char(cpu, 0x80060704);
    steps(cpu, 2);
    switch (R(V1)) {
        case '-': fmt_flags_or(cpu, 0x80060720, kFlagLeft); PSX_GOTO(cpu, 0x800606F8);
        case '+': fmt_flags_or(cpu, 0x80060734, kFlagPlus); PSX_GOTO(cpu, 0x800606F8);
        case '#': fmt_flags_or(cpu, 0x80060748, kFlagAlt); PSX_GOTO(cpu, 0x800606F8);
        case '0': fmt_flags_or(cpu, 0x8006075C, kFlagZero); PSX_GOTO(cpu, 0x800606F8);
        case ' ':
            psx_bh_sb(cpu, 0x80060768, R(SP) + kSpec + 1u, S4, SP);
            PSX_GOTO(cpu, 0x800606F8);
        default: break;
    }
    PSX_GOTO(cpu, 0x80060778);

    // Width: '*' takes an argument word (negative: left adjustment).
    PSX_BH_BLOCK(cpu, 0x80060778, 14);
    R(V0) = 0x2A;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) != 0x2Au) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800607B0);
    }
    psx_bh_lw(cpu, R(SP) + kArgCursor, A2, SP);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(A2), A3, A2);
    R(A2) = R(A2) + 4u;
    step(cpu, PSX_RM(A2));
    psx_bh_sw(cpu, 0x80060790, R(SP) + kArgCursor, A2, SP);
    step(cpu, PSX_RM(A3));
    if (static_cast<i32>(R(A3)) < 0) {
        R(A3) = 0u - R(A3);
        step(cpu, PSX_RM(A3));
        fmt_flags_or(cpu, 0x800607A0, kFlagLeft);
    }
    psx_bh_sw(cpu, 0x800607A4, R(SP) + kSpecWidth, A3, SP);
    fmt_next_char(cpu, 0x800607A8);
    PSX_GOTO(cpu, 0x800607F0);

    // Width digits onto the copied width.
    PSX_BH_BLOCK(cpu, 0x800607B0, 16);
    R(V0) = R(V1) - 0x30u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    if (R(V0) >= 10u) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800607F0);
    }
    psx_bh_lw(cpu, R(SP) + kSpecWidth, A3, SP);
    steps(cpu, 1);
    R(A3) = R(A3) * 10u + R(V0);
    steps(cpu, 3);
    psx_bh_sw(cpu, 0x800607D4, R(SP) + kSpecWidth, A3, SP);
    fmt_next_char(cpu, 0x800607DC);
    PSX_GOTO(cpu, 0x800607B0);

    // Precision after '.': '*' takes an argument word, else digits.
    PSX_BH_BLOCK(cpu, 0x800607F0, 24);
    R(V0) = 0x2E;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) != 0x2Eu) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800608B0);
    }
    fmt_next_char(cpu, 0x80060804);
    R(V0) = 0x2A;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) != 0x2Au) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060850);
    }
    psx_bh_lw(cpu, R(SP) + kArgCursor, A2, SP);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(A2), A3, A2);
    R(A2) = R(A2) + 4u;
    step(cpu, PSX_RM(A2));
    psx_bh_sw(cpu, 0x80060830, R(SP) + kArgCursor, A2, SP);
    psx_bh_sw(cpu, 0x80060834, R(SP) + kSpecPrecision, A3, SP);
    fmt_next_char(cpu, 0x8006083C);
    PSX_GOTO(cpu, 0x80060890);

    PSX_BH_BLOCK(cpu, 0x80060850, 16);
    R(V0) = R(V1) - 0x30u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    if (R(V0) >= 10u) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060890);
    }
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, A3, SP);
    steps(cpu, 1);
    R(A3) = R(A3) * 10u + R(V0);
    steps(cpu, 3);
    psx_bh_sw(cpu, 0x80060874, R(SP) + kSpecPrecision, A3, SP);
    fmt_next_char(cpu, 0x8006087C);
    PSX_GOTO(cpu, 0x80060850);

    // A precision of 0 or more is marked as given.
    PSX_BH_BLOCK(cpu, 0x80060890, 8);
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, A3, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(A3));
    if (static_cast<i32>(R(A3)) >= 0) fmt_flags_or(cpu, 0x800608A8, kFlagPrecision);
    PSX_GOTO(cpu, 0x800608B0);

    // Left adjustment cancels zero padding.
    PSX_BH_BLOCK(cpu, 0x800608B0, 10);
    psx_bh_lw(cpu, R(SP) + kSpec, A1, SP);
    steps(cpu, 1);
    R(V0) = R(A1) & kFlagLeft;
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) {
        R(A1) = R(A1) & ~kFlagZero;
        step(cpu, PSX_RM(A1));
        psx_bh_sw(cpu, 0x800608CC, R(SP) + kSpec, A1, SP);
    }
    PSX_GOTO(cpu, 0x800608D8);

    // Dispatch through the handler table; characters outside 'L'..'x' (the
    // zero byte included) reach the default handler.
    PSX_BH_BLOCK(cpu, 0x800608D8, 18);
    R(V0) = R(V1) - kHandlerFirst;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(AT) = psx_sltu(R(V0), kHandlerCount);
    step(cpu, PSX_RM(AT) | PSX_RM(V0));
    step(cpu, PSX_RM(AT));
    if (R(AT) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060DC0);
    }
    R(V0) = R(V0) << 2;
    step(cpu, PSX_RM(V0));
    R(AT) = (kHandlerTable & 0xFFFF0000u) + R(V0);
    step(cpu, PSX_RM(AT) | PSX_RM(V0));
    psx_bh_lw(cpu, R(AT) + (kHandlerTable & 0xFFFFu), V0, AT);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));  // jr v0 at 0x80060918
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    // Length modifiers: a flag, then the next character dispatched again.
    PSX_BH_BLOCK(cpu, 0x80060930, 3);
    fmt_flags_or(cpu, 0x80060954, kFlagShort);
    PSX_GOTO(cpu, 0x80060954);

    PSX_BH_BLOCK(cpu, 0x8006093C, 3);
    fmt_flags_or(cpu, 0x80060954, kFlagLong);
    PSX_GOTO(cpu, 0x80060954);

    PSX_BH_BLOCK(cpu, 0x80060948, 3);
    fmt_flags_or(cpu, 0x80060954, kFlagThird);
    PSX_GOTO(cpu, 0x80060954);

    PSX_BH_BLOCK(cpu, 0x80060954, 8);
    fmt_next_char(cpu, 0x80060960);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x800608D8);

    // Signed decimal: the value, its sign character.
    PSX_BH_BLOCK(cpu, 0x80060974, 20);
    {
        fmt_take_arg(cpu, 0x80060980, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagShort) {
            R(A0) = psx_sext16(R(A0) & 0xFFFFu);
            steps(cpu, 2);
        }
        step(cpu, PSX_RM(A0));
        if (static_cast<i32>(R(A0)) < 0) {
            R(A0) = 0u - R(A0);
            step(cpu, PSX_RM(A0));
            psx_bh_sb(cpu, 0x800609B0, R(SP) + kSpecSign, S5, SP);
        } else if (f & kFlagPlus) {
            step(cpu, PSX_RM(A1));
            psx_bh_sb(cpu, 0x800609BC, R(SP) + kSpecSign, S6, SP);
        }
    }
    PSX_GOTO(cpu, 0x800609D8);

    // Unsigned decimal: no sign character.
    PSX_BH_BLOCK(cpu, 0x800609C4, 5);
    {
        fmt_take_arg(cpu, 0x800609C8, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagShort) {
            R(A0) &= 0xFFFFu;
            step(cpu, PSX_RM(A0));
        }
        psx_bh_sb(cpu, 0x800609D4, R(SP) + kSpecSign, 0, SP);
    }
    PSX_RUN_ON(cpu, 0x800609D8);

    // Decimal: the default precision (the width less the sign).
    PSX_BH_BLOCK(cpu, 0x800609D8, 20);
    {
        const u32 f = fmt_flags(cpu);
        const u32 sign = psx_bh_lbu(cpu, R(SP) + kSpecSign, V0, SP);
        fmt_default_precision(cpu, 0x80060A24, f, sign ? 1u : 0u);
    }
    PSX_RUN_ON(cpu, 0x80060A28);

    PSX_BH_BLOCK(cpu, 0x80060A28, 6);
    fmt_piece_start(cpu);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060A84, 0x80060A40)

    // One decimal digit: q = high word of v x 0xCCCCCCCD, shifted by 3.
    PSX_BH_BLOCK(cpu, 0x80060A40, 17);
    {
        R(V0) = kTenth;
        steps(cpu, 2);
        step(cpu, PSX_RM(A0) | PSX_RM(V0));  // multu at 0x80060A50
        const u64 p = static_cast<u64>(R(A0)) * kTenth;
        cpu->hi = static_cast<u32>(p >> 32);
        cpu->lo = static_cast<u32>(p);
        psx_muldiv_set(cpu, psx_mult_latency_u(R(A0)));
        steps(cpu, 2);
        step(cpu, PSX_RM(T0));               // mfhi at 0x80060A5C
        R(T0) = cpu->hi;
        psx_muldiv_stall(cpu);
        R(T0) >>= 3;
        step(cpu, PSX_RM(T0));
        R(V0) = R(A0) - R(T0) * 10u + '0';
        steps(cpu, 4);
        fmt_prepend(cpu, 0x80060A74, V0);
        R(A0) = R(T0);
        step(cpu, PSX_RM(A0) | PSX_RM(T0));
    }
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060A40, 0x80060A84)

    PSX_BH_BLOCK(cpu, 0x80060A84, 11);
    if (fmt_zero_pad(cpu, 0x80060AA0)) PSX_GOTO(cpu, 0x80060A84);
    PSX_GOTO(cpu, 0x80060AB0);

    // Decimal: the sign character in front.
    PSX_BH_BLOCK(cpu, 0x80060AB0, 11);
    psx_bh_lbu(cpu, R(SP) + kSpecSign, V0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) fmt_prepend(cpu, 0x80060AC8, V0);
    PSX_GOTO(cpu, 0x80060DE0);

    // Octal.
    PSX_BH_BLOCK(cpu, 0x80060ADC, 13);
    {
        fmt_take_arg(cpu, 0x80060AE0, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagShort) {
            R(A0) &= 0xFFFFu;
            step(cpu, PSX_RM(A0));
        }
        fmt_default_precision(cpu, 0x80060B0C, f, 0);
    }
    PSX_RUN_ON(cpu, 0x80060B10);

    PSX_BH_BLOCK(cpu, 0x80060B10, 5);
    fmt_piece_start(cpu);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060B4C, 0x80060B24)

    PSX_BH_BLOCK(cpu, 0x80060B24, 10);
    R(V0) = (R(A0) & 7u) + '0';
    steps(cpu, 2);
    fmt_prepend(cpu, 0x80060B34, V0);
    R(A0) >>= 3;
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060B24, 0x80060B4C)

    // Octal with '#': a leading '0' unless the first digit is one.
    PSX_BH_BLOCK(cpu, 0x80060B4C, 10);
    {
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if ((f & kFlagAlt) && R(S0) != 0) {
            psx_bh_lbu(cpu, R(S1), V0, S1);
            steps(cpu, 1);
            step(cpu, PSX_RM(V0));
            if (R(V0) != '0') {
                R(V0) = '0';
                step(cpu, PSX_RM(V0));
                fmt_prepend(cpu, 0x80060B68, V0);
            }
        }
    }
    PSX_RUN_ON(cpu, 0x80060B74);

    PSX_BH_BLOCK(cpu, 0x80060B74, 11);
    if (fmt_zero_pad(cpu, 0x80060B90)) PSX_GOTO(cpu, 0x80060B74);
    PSX_GOTO(cpu, 0x80060DE0);

    // Pointer: precision 8, a precision given, then hexadecimal.
    PSX_BH_BLOCK(cpu, 0x80060BCC, 5);
    R(V0) = 8;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x80060BD0, R(SP) + kSpecPrecision, V0, SP);
    fmt_flags_or(cpu, 0x80060BDC, kFlagPrecision | kFlagLong);
    PSX_RUN_ON(cpu, 0x80060BE0);

    // Hexadecimal with the first digit set.
    PSX_BH_BLOCK(cpu, 0x80060BE0, 4);
    R(A3) = kDigitsA;
    steps(cpu, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80060BF8);

    // Hexadecimal with the second digit set.
    PSX_BH_BLOCK(cpu, 0x80060BF0, 2);
    R(A3) = kDigitsB;
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80060BF8);

    // Hexadecimal: the value; the default precision less the prefix.
    PSX_BH_BLOCK(cpu, 0x80060BF8, 18);
    {
        fmt_take_arg(cpu, 0x80060BFC, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagShort) {
            R(A0) &= 0xFFFFu;
            step(cpu, PSX_RM(A0));
        }
        fmt_default_precision(cpu, 0x80060C3C, f, (f & kFlagAlt) ? 2u : 0u);
    }
    PSX_RUN_ON(cpu, 0x80060C40);

    PSX_BH_BLOCK(cpu, 0x80060C40, 5);
    fmt_piece_start(cpu);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060C80, 0x80060C54)

    PSX_BH_BLOCK(cpu, 0x80060C54, 11);
    R(V0) = (R(A0) & 15u) + R(A3);
    steps(cpu, 2);
    psx_bh_lbu(cpu, R(V0), V0, V0);
    steps(cpu, 1);
    fmt_prepend(cpu, 0x80060C6C, V0);
    R(A0) >>= 4;
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060C54, 0x80060C80)

    PSX_BH_BLOCK(cpu, 0x80060C80, 9);
    if (fmt_zero_pad(cpu, 0x80060C98)) PSX_GOTO(cpu, 0x80060C80);
    PSX_GOTO(cpu, 0x80060CA4);

    // '#': the conversion character and '0' in front, also for 0.
    PSX_BH_BLOCK(cpu, 0x80060CA4, 17);
    {
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagAlt) {
            fmt_prepend(cpu, 0x80060CB8, V1);
            R(V0) = '0';
            step(cpu, PSX_RM(V0));
            fmt_prepend(cpu, 0x80060CCC, V0);
        }
    }
    PSX_GOTO(cpu, 0x80060DE0);

    // Character: the low byte at the end of the text area.
    PSX_BH_BLOCK(cpu, 0x80060CE8, 8);
    fmt_take_arg(cpu, 0x80060CEC, A0);
    R(S1) = R(SP) + kTextEnd - 1u;
    step(cpu, PSX_RM(S1) | PSX_RM(SP));
    psx_bh_sb(cpu, 0x80060CFC, R(S1), A0, S1);
    R(S0) = 1;
    step(cpu, PSX_RM(S0));
    PSX_GOTO(cpu, 0x80060DE0);

    // String: counted with '#', else zero-terminated (bounded by a precision).
    PSX_BH_BLOCK(cpu, 0x80060D08, 7);
    {
        fmt_take_arg(cpu, 0x80060D0C, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (!(f & kFlagAlt)) PSX_GOTO(cpu, 0x80060D40);
    }
    PSX_RUN_ON(cpu, 0x80060D24);

    PSX_BH_BLOCK(cpu, 0x80060D24, 7);
    {
        psx_bh_lbu(cpu, R(A0), S0, A0);
        R(S1) = R(A0) + 1u;
        step(cpu, PSX_RM(S1) | PSX_RM(A0));
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagPrecision) {
            psx_bh_lw(cpu, R(SP) + kSpecPrecision, A3, SP);
            steps(cpu, 1);
            step(cpu, PSX_RM(A3) | PSX_RM(S0));
            if (static_cast<i32>(R(A3)) < static_cast<i32>(R(S0))) {
                R(S0) = R(A3);
                step(cpu, PSX_RM(S0));
            }
        }
    }
    PSX_GOTO(cpu, 0x80060DE0);

    PSX_BH_BLOCK(cpu, 0x80060D40, 4);
    R(S1) = R(A0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0));
    R(V0) = R(A1) & kFlagPrecision;
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060D6C, 0x80060D50)

    PSX_BH_BLOCK(cpu, 0x80060D50, 5);
    steps(cpu, 3);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kStrlen, 0x80060D64);

    PSX_BH_BLOCK(cpu, 0x80060D64, 2);
    R(S0) = R(V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(S0) | PSX_RM(V0));
    PSX_GOTO(cpu, 0x80060DE0);

    PSX_BH_BLOCK(cpu, 0x80060D6C, 3);
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, A2, SP);
    step(cpu, PSX_RM(RA));
    R(A1) = 0;
    step(cpu, PSX_RM(A1));
    PSX_CALL(cpu, kMemchr, 0x80060D78);

    PSX_BH_BLOCK(cpu, 0x80060D78, 5);
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) {
        R(S0) = R(V0) - R(S1);
        step(cpu, PSX_RM(S0) | PSX_RM(V0) | PSX_RM(S1));
    } else {
        psx_bh_lw(cpu, R(SP) + kSpecPrecision, S0, SP);
    }
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80060DE0);

    // Count: the characters so far, a halfword with the short modifier.
    PSX_BH_BLOCK(cpu, 0x80060D8C, 13);
    {
        fmt_take_arg(cpu, 0x80060D90, A0);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagShort)
            psx_bh_sh(cpu, 0x80060DAC, R(A0), S2, A0);
        else
            psx_bh_sw(cpu, 0x80060DB4, R(A0), S2, A0);
        steps(cpu, 1);
    }
    PSX_GOTO(cpu, 0x80060E6C);

    // The default handler: '%' is stored and counted, anything else ends the output.
    PSX_BH_BLOCK(cpu, 0x80060DC0, 8);
    R(V0) = 0x25;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) != 0x25u) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80060E90);
    }
    R(V0) = R(S3) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S3) | PSX_RM(S2));
    psx_bh_sb(cpu, 0x80060DD4, R(V0), V1, V0);
    R(S2) = R(S2) + 1u;
    step(cpu, PSX_RM(S2));
    PSX_GOTO(cpu, 0x80060E6C);

    // Placing a piece (s1, s0): spaces in front unless left-justified.
    PSX_BH_BLOCK(cpu, 0x80060DE0, 6);
    {
        psx_bh_lw(cpu, R(SP) + kSpecWidth, A2, SP);
        const u32 f = fmt_flags(cpu);
        step(cpu, PSX_RM(A1));
        if (f & kFlagLeft) PSX_GOTO(cpu, 0x80060E1C);
    }
    PSX_RUN_ON(cpu, 0x80060DF8);

    PSX_BH_BLOCK(cpu, 0x80060DF8, 9);
    psx_bh_lw(cpu, R(SP) + kSpecWidth, A2, SP);
    steps(cpu, 1);
    R(AT) = static_cast<i32>(R(S0)) < static_cast<i32>(R(A2)) ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(S0) | PSX_RM(A2));
    step(cpu, PSX_RM(AT));
    if (!R(AT)) PSX_GOTO(cpu, 0x80060E1C);
    R(V0) = R(S3) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S3) | PSX_RM(S2));
    psx_bh_sb(cpu, 0x80060E0C, R(V0), S4, V0);
    R(S2) += 1u;
    step(cpu, PSX_RM(S2));
    R(A2) -= 1u;
    step(cpu, PSX_RM(A2));
    psx_bh_sw(cpu, 0x80060E14, R(SP) + kSpecWidth, A2, SP);
    PSX_GOTO(cpu, 0x80060DF8);

    // The piece moved to the buffer.
    PSX_BH_BLOCK(cpu, 0x80060E1C, 7);
    R(A0) = R(S3) + R(S2);
    step(cpu, PSX_RM(A0) | PSX_RM(S3) | PSX_RM(S2));
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    R(A2) = R(S0);
    step(cpu, PSX_RM(A2) | PSX_RM(S0));
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kMove, 0x80060E38);

    PSX_BH_BLOCK(cpu, 0x80060E38, 3);
    R(S2) += R(S0);
    step(cpu, PSX_RM(S2) | PSX_RM(S0));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80060E44);

    // Spaces after a left-justified piece.
    PSX_BH_BLOCK(cpu, 0x80060E44, 10);
    psx_bh_lw(cpu, R(SP) + kSpecWidth, A2, SP);
    steps(cpu, 1);
    R(AT) = static_cast<i32>(R(S0)) < static_cast<i32>(R(A2)) ? 1u : 0u;
    step(cpu, PSX_RM(AT) | PSX_RM(S0) | PSX_RM(A2));
    step(cpu, PSX_RM(AT));
    if (!R(AT)) PSX_GOTO(cpu, 0x80060E6C);
    R(V0) = R(S3) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S3) | PSX_RM(S2));
    psx_bh_sb(cpu, 0x80060E58, R(V0), S4, V0);
    R(S2) += 1u;
    step(cpu, PSX_RM(S2));
    R(S0) += 1u;
    step(cpu, PSX_RM(S0));
    PSX_GOTO(cpu, 0x80060E44);

    // The next character: on with the main loop, or the end.
    PSX_BH_BLOCK(cpu, 0x80060E6C, 9);
    fmt_next_char(cpu, 0x80060E78);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800606C8, 0x80060E90)

    // The end: the zero byte (not counted), v0 = the count.
    PSX_BH_BLOCK(cpu, 0x80060E90, 13);
    R(V0) = R(S3) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S3) | PSX_RM(S2));
    psx_bh_sb(cpu, 0x80060E94, R(V0), 0, V0);
    R(V0) = R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(S2));
    psx_bh_lw(cpu, R(SP) + kSaved + 28u, RA, SP);
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + kSaved + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Copies a2 bytes (signed; none for 0 or less) from a1 to a0, ascending
// when a0 lies below a1, else descending from the last byte, so that
// overlapping areas arrive intact.
void func_80060EC4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060EC4);

    PSX_BH_BLOCK(cpu, 0x80060EC4, 2);
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060F1C, 0x80060ECC)

    PSX_BH_BLOCK(cpu, 0x80060ECC, 3);
    R(V0) = R(A0) < R(A1) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A0) | PSX_RM(A1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060EF8, 0x80060ED8)

    PSX_BH_BLOCK(cpu, 0x80060ED8, 6);
    psx_bh_lbu(cpu, R(A1), V1, A1);
    R(A1) += 1u;
    step(cpu, PSX_RM(A1));
    R(A2) -= 1u;
    step(cpu, PSX_RM(A2));
    psx_bh_sb(cpu, 0x80060EE4, R(A0), V1, A0);
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) > 0)
        R(A0) += 1u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x80060ED8, 0x80060EF0)

    PSX_BH_BLOCK(cpu, 0x80060EF0, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80060F1C);

    PSX_BH_BLOCK(cpu, 0x80060EF8, 2);
    R(A0) += R(A2);
    step(cpu, PSX_RM(A0) | PSX_RM(A2));
    R(A1) += R(A2);
    step(cpu, PSX_RM(A1) | PSX_RM(A2));
    PSX_RUN_ON(cpu, 0x80060F00);

    PSX_BH_BLOCK(cpu, 0x80060F00, 7);
    R(A1) -= 1u;
    step(cpu, PSX_RM(A1));
    psx_bh_lbu(cpu, R(A1), V1, A1);
    R(A0) -= 1u;
    step(cpu, PSX_RM(A0));
    R(A2) -= 1u;
    step(cpu, PSX_RM(A2));
    psx_bh_sb(cpu, 0x80060F10, R(A0), V1, A0);
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) > 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060F00, 0x80060F1C)

    PSX_BH_BLOCK(cpu, 0x80060F1C, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
