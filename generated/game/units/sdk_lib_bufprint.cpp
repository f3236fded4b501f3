// The game's SDK library unit, fragment "bufprint": the formatted print
// into a buffer, its entry and the formatter's main body. The main body
// copies literal characters, parses each directive's flags, width and
// precision and leaves through the handler table; the handlers (length
// modifiers and conversions) and everything after them run in the
// formatter's shared body, which its entry stubs reach.
#include "runtime/core/compiled_unit.h"
#include "sdk_lib_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kFrame = 0x248u;
constexpr u32 kSpec = 0x210u, kSpecWidth = 0x214u, kSpecPrecision = 0x218u;
constexpr u32 kArgCursor = 0x220u;
constexpr u32 kSaved = 0x228u;           // s0..s6, ra upwards
constexpr u32 kFormatCursor = 0x24Cu;    // the caller's home word + 4
constexpr u32 kDefaults = 0x80095744u;   // ConversionDefaults
constexpr u32 kHandlerTable = 0x80010B98u;
constexpr u32 kHandlerFirst = 0x4Cu, kHandlerCount = 45u;
constexpr u32 kDefaultHandler = 0x80060DC0u;
constexpr u32 kFlagLeft = 0x01u, kFlagPlus = 0x02u, kFlagAlt = 0x04u, kFlagZero = 0x08u, kFlagPrecision = 0x10u;
}  // namespace

#define R(n) cpu->gpr[n]

// Stores a1 to a3 into the caller's home words and runs on into the formatter.
void func_80060668(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060668);

    PSX_BH_BLOCK(cpu, 0x80060668, 3);
    psx_bh_sw(cpu, 0x80060668, R(SP) + 4u, A1, SP);
    psx_bh_sw(cpu, 0x8006066C, R(SP) + 8u, A2, SP);
    psx_bh_sw(cpu, 0x80060670, R(SP) + 12u, A3, SP);
    PSX_FALL_THROUGH(cpu, func_80060674);

    PSX_FN_END();
}

// Takes the next format character: the cursor word advanced, v1 = the byte.
static inline void sdk_next_char(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(SP) + kFormatCursor, V0, SP);
    steps(cpu, 1);
    R(V0) = R(V0) + 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, pc, R(SP) + kFormatCursor, V0, SP);
    psx_bh_lbu(cpu, R(V0), V1, V0);
}

// The flag word of the frame's ConversionSpec |= bits (read and written whole).
static inline void sdk_spec_flags_or(CPUState* cpu, u32 pc, u32 bits) {
    psx_bh_lw(cpu, R(SP) + kSpec, A1, SP);
    steps(cpu, 1);
    R(A1) = R(A1) | bits;
    step(cpu, PSX_RM(A1));
    psx_bh_sw(cpu, pc, R(SP) + kSpec, A1, SP);
}

// The formatter's main body. s3 = buffer, s2 = count, s4 = ' ', s5 = '-',
// s6 = '+'; v1 = the character at the format cursor.
void func_80060674(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060674);

    PSX_BH_BLOCK(cpu, 0x80060674, 17);
    R(SP) = R(SP) - kFrame;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 7; ++i) psx_bh_sw(cpu, 0x80060678 + 4u * i, R(SP) + kSaved + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80060694, R(SP) + kSaved + 28u, RA, SP);
    R(S3) = R(A0);
    step(cpu, PSX_RM(S3) | PSX_RM(A0));
    R(S2) = 0;
    step(cpu, PSX_RM(S2));
    R(V0) = R(SP) + kFrame + 8u;
    step(cpu, PSX_RM(V0) | PSX_RM(SP));
    psx_bh_sw(cpu, 0x800606A4, R(SP) + kArgCursor, V0, SP);
    psx_bh_sw(cpu, 0x800606A8, R(SP) + kFormatCursor, A1, SP);
    psx_bh_lbu(cpu, R(A1), V1, A1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060E90, 0x800606B8)

    // The constant characters.
    PSX_BH_BLOCK(cpu, 0x800606B8, 4);
    R(S4) = 0x20;
    R(S5) = 0x2D;
    R(S6) = 0x2B;
    steps(cpu, 4);
    PSX_RUN_ON(cpu, 0x800606C8);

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
    sdk_next_char(cpu, 0x80060704);
    steps(cpu, 2);
    switch (R(V1)) {
        case '-': sdk_spec_flags_or(cpu, 0x80060720, kFlagLeft); PSX_GOTO(cpu, 0x800606F8);
        case '+': sdk_spec_flags_or(cpu, 0x80060734, kFlagPlus); PSX_GOTO(cpu, 0x800606F8);
        case '#': sdk_spec_flags_or(cpu, 0x80060748, kFlagAlt); PSX_GOTO(cpu, 0x800606F8);
        case '0': sdk_spec_flags_or(cpu, 0x8006075C, kFlagZero); PSX_GOTO(cpu, 0x800606F8);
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
        sdk_spec_flags_or(cpu, 0x800607A0, kFlagLeft);
    }
    psx_bh_sw(cpu, 0x800607A4, R(SP) + kSpecWidth, A3, SP);
    sdk_next_char(cpu, 0x800607A8);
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
    sdk_next_char(cpu, 0x800607DC);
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
    sdk_next_char(cpu, 0x80060804);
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
    sdk_next_char(cpu, 0x8006083C);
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
    sdk_next_char(cpu, 0x8006087C);
    PSX_GOTO(cpu, 0x80060850);

    // A precision of 0 or more is marked as given.
    PSX_BH_BLOCK(cpu, 0x80060890, 8);
    psx_bh_lw(cpu, R(SP) + kSpecPrecision, A3, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(A3));
    if (static_cast<i32>(R(A3)) >= 0) sdk_spec_flags_or(cpu, 0x800608A8, kFlagPrecision);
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

    // The next character: on with the main loop, or the end.
    PSX_BH_BLOCK(cpu, 0x80060E6C, 9);
    sdk_next_char(cpu, 0x80060E78);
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

    PSX_FN_END();
}
