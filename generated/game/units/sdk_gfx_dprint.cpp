// The game's SDK library unit "sdk_gfx", fragment "dprint": the debug-text
// print. It appends a formatted text to a stream's character buffer, one
// character at a time, and stops with -1 once the stream is over its
// capacity (the character that overflows is stored, at index capacity).
// Its formatter knows the '0' flag (hexadecimal only), a decimal width and
// four conversions reached through a table of 33 words: signed decimal,
// hexadecimal, one character and a text. Numbers are built backwards in a
// 512-byte text buffer on the guest stack.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kStreams = 0x800A689Cu, kOpenCount = 0x800A6A1Cu, kCurrent = 0x800A6A20u;
constexpr u32 kDigits = 0x800A7428u, kConvTable = 0x80010D10u, kConvLetters = 33u;
constexpr u32 kStrlen = 0x80060638u;
constexpr u32 kCapacity = 0x1Cu, kBuffer = 0x24u, kWritten = 0x28u;

// The frame: 0x238 bytes; the text buffer's end, the argument cursor and
// the saved registers; the caller's argument words above it.
constexpr u32 kFrame = 0x238u, kTextEnd = 0x210u, kCursor = 0x210u, kSaved = 0x218u, kSavedRa = 0x230u;
constexpr u32 kArg0 = 0x238u, kArg1 = 0x23Cu, kArg2 = 0x240u;
constexpr u32 kTenth = 0xCCCCCCCDu;  // q = (v * kTenth) >> 35 = v / 10
}  // namespace

#define R(n) cpu->gpr[n]

// Appends the low byte of register r to stream s0: count + 1 written, the
// byte stored at buffer + old count; v0 = 1 when the capacity is now below
// the count. a0 = the old count.
static void dp_append(CPUState* cpu, u32 pc, u32 r) {
    psx_bh_lw(cpu, R(S0) + kWritten, A0, S0);
    psx_bh_lw(cpu, R(S0) + kBuffer, A1, S0);
    R(T3) = R(A0) + 1u;
    step(cpu, PSX_RM(T3) | PSX_RM(A0));
    psx_bh_sw(cpu, pc + 12u, R(S0) + kWritten, T3, S0);
    R(A1) += R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    psx_bh_sb(cpu, pc + 20u, R(A1), r, A1);
    psx_bh_lw(cpu, R(S0) + kWritten, V1, S0);
    psx_bh_lw(cpu, R(S0) + kCapacity, V0, S0);
    steps(cpu, 1);
    R(V0) = static_cast<i32>(R(V0)) < static_cast<i32>(R(V1)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
}

// v1 = the next argument word; the cursor advanced by 4.
static void dp_take_arg(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, R(SP) + kCursor, A0, SP);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(A0), V1, A0);
    R(A0) += 4u;
    step(cpu, PSX_RM(A0));
    psx_bh_sw(cpu, pc + 16u, R(SP) + kCursor, A0, SP);
}

// The entry: the argument registers stored in the caller's argument area,
// then on into the body.
void func_80062728(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062728);

    PSX_BH_BLOCK(cpu, 0x80062728, 4);
    for (u32 i = 0; i < 4; ++i) psx_bh_sw(cpu, 0x80062728 + 4u * i, R(SP) + 4u * i, A0 + i, SP);
    PSX_FALL_THROUGH(cpu, func_80062738);

    PSX_FN_END();
}

// The body: the stream and format chosen, the capacity tested, then the
// format scanned; literal characters appended here, conversions and the
// end in the shared body.
void func_80062738(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062738);

    PSX_BH_BLOCK(cpu, 0x80062738, 12);
    R(SP) -= kFrame;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 6; ++i) psx_bh_sw(cpu, 0x8006273C + 4u * i, R(SP) + kSaved + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80062754, R(SP) + kSavedRa, RA, SP);
    step(cpu, PSX_RM(A0));
    if (static_cast<i32>(R(A0)) < 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80062768);
    }
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kOpenCount, V0, AT);
    R(V0) = static_cast<i32>(R(A0)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062780, 0x80062768)

    // a0 is the format: the current stream, unchecked, if it has a buffer.
    PSX_BH_BLOCK(cpu, 0x80062768, 6);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kCurrent, V1, AT);
    psx_bh_sw(cpu, 0x8006276C, R(SP) + kArg0, V1, SP);
    R(AT) = 0x800A0000u + R(V1) * 48u;
    R(S0) = kStreams + R(V1) * 48u;
    step(cpu, PSX_RM(S0) | PSX_RM(V1));
    R(S1) = R(A0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0));
    R(V0) = R(SP) + kArg1;
    psx_bh_sw(cpu, 0x80062778, R(SP) + kCursor, V0, SP);
    psx_bh_lw(cpu, R(S0) + kBuffer, V0, S0);
    if (R(V0) == 0) PSX_LEAVE(cpu, 0x800627B0);
    PSX_GOTO(cpu, 0x800627B8);

    // a0 is an open stream: the format is argument 1.
    PSX_BH_BLOCK(cpu, 0x80062780, 12);
    R(S0) = kStreams + R(A0) * 48u;
    steps(cpu, 4);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    psx_bh_lw(cpu, R(SP) + kArg1, S1, SP);
    R(V0) = R(SP) + kArg2;
    step(cpu, PSX_RM(V0) | PSX_RM(SP));
    psx_bh_sw(cpu, 0x8006279C, R(SP) + kCursor, V0, SP);
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x800627B8);

    // A stream already over its capacity takes nothing.
    PSX_BH_BLOCK(cpu, 0x800627B8, 2);
    psx_bh_lw(cpu, R(S0) + kCapacity, V0, S0);
    psx_bh_lw(cpu, R(S0) + kWritten, V1, S0);
    if (static_cast<i32>(R(V0)) < static_cast<i32>(R(V1))) PSX_LEAVE(cpu, 0x800627B0);
    PSX_RUN_ON(cpu, 0x800627C0);

    // The scan: a literal, "%%", a conversion or the end.
    PSX_BH_BLOCK(cpu, 0x800627C0, 14);
    psx_bh_lbu(cpu, R(S1), V1, S1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    if (R(V1) == 0) PSX_LEAVE(cpu, 0x80062AC8);
    R(V0) = '%';
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    if (R(V1) != '%') {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800627F8);
    }
    R(S1) += 1u;
    step(cpu, PSX_RM(S1));
    psx_bh_lbu(cpu, R(S1), V1, S1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V1) != '%')
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062808, 0x800627F8)

    PSX_BH_BLOCK(cpu, 0x800627F8, 4);
    dp_append(cpu, 0x800627F8, V1);
    if (R(V0) != 0) PSX_LEAVE(cpu, 0x800627B0);
    R(S1) += 1u;
    step(cpu, PSX_RM(S1));
    PSX_GOTO(cpu, 0x800627C0);

    // A conversion: the zero flag, the width from 0.
    PSX_BH_BLOCK(cpu, 0x80062808, 3);
    R(A3) = R(V1) == '0' ? 1u : 0u;
    step(cpu, PSX_RM(A3) | PSX_RM(V1));
    R(S2) = 0;
    steps(cpu, 2);
    PSX_LEAVE(cpu, 0x80062814);

    PSX_FN_END();
}

// The shared body: the width scan, the dispatch through the conversion
// table, the four handlers, the join point that pads and appends a field
// (a2 = its length, s5 = its first character), and the end.
void psx_alias_body_80062738(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80062738, entry);

    PSX_BH_BLOCK(cpu, 0x800627B0, 2);
    PSX_BRANCH_BEGIN(true)
        R(V0) = 0xFFFFFFFFu;
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x80062AE0, 0x80062AE0)

    PSX_BH_BLOCK(cpu, 0x80062814, 2);
    R(V0) = R(V1) - 0x30u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) >= 10u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062830, 0x8006281C)

    PSX_BH_BLOCK(cpu, 0x8006281C, 5);
    R(S2) = R(S2) * 10u + R(V0);
    step(cpu, PSX_RM(S2) | PSX_RM(V0));
    steps(cpu, 1);
    R(S1) += 1u;
    step(cpu, PSX_RM(S1));
    psx_bh_lbu(cpu, R(S1), V1, S1);
    PSX_GOTO(cpu, 0x80062814);

    // Width at least 1; the field at the text buffer's end; the letter's
    // handler from the table, or the join point.
    PSX_BH_BLOCK(cpu, 0x80062830, 12);
    step(cpu, PSX_RM(S2));
    if (static_cast<i32>(R(S2)) <= 0) R(S2) = 1;
    steps(cpu, 1);
    R(S3) = R(SP) + kTextEnd;
    step(cpu, PSX_RM(S3) | PSX_RM(SP));
    R(V0) = R(V1) - 0x58u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    if (R(V0) >= kConvLetters) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80062860);
    }
    R(AT) = 0x80010000u + (R(V0) << 2);
    step(cpu, PSX_RM(AT) | PSX_RM(V0));
    psx_bh_lw(cpu, R(AT) + (kConvTable & 0xFFFFu), V0, AT);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_BEGIN(R(V0))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80062860, 2);
    PSX_BRANCH_BEGIN(true)
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x80062A14, 0x80062A14)

    // Blocks of the guest text no path of this form enters; each runs on.
    PSX_BH_BLOCK(cpu, 0x80062868, 4);
    steps(cpu, 4);
    PSX_RUN_ON(cpu, 0x80062878);
    PSX_BH_BLOCK(cpu, 0x80062878, 7);
    steps(cpu, 7);
    PSX_RUN_ON(cpu, 0x80062894);
    PSX_BH_BLOCK(cpu, 0x80062894, 5);
    steps(cpu, 5);
    PSX_RUN_ON(cpu, 0x800628A8);
    PSX_BH_BLOCK(cpu, 0x800628A8, 2);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x800628B0);
    PSX_BH_BLOCK(cpu, 0x800628B0, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x800628B4);
    PSX_BH_BLOCK(cpu, 0x800628B4, 3);
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x800628C0);
    PSX_BH_BLOCK(cpu, 0x800628C0, 7);
    steps(cpu, 7);
    PSX_GOTO(cpu, 0x80062AB8);

    // Signed decimal: the magnitude by tenths, then the sign.
    PSX_BH_BLOCK(cpu, 0x800628DC, 8);
    dp_take_arg(cpu, 0x800628DC);
    R(A2) = 0;
    R(S4) = 0;
    steps(cpu, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062904, 0x800628FC)

    PSX_BH_BLOCK(cpu, 0x800628FC, 2);
    R(V1) = 0u - R(V1);
    step(cpu, PSX_RM(V1));
    R(S4) = 1;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062904);

    PSX_BH_BLOCK(cpu, 0x80062904, 1);
    R(V0) = kTenth;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062908);

    PSX_BH_BLOCK(cpu, 0x80062908, 13);
    {
        step(cpu, PSX_RM(V1) | PSX_RM(V0));  // multu
        const u64 p = static_cast<u64>(R(V1)) * kTenth;
        cpu->hi = static_cast<u32>(p >> 32);
        cpu->lo = static_cast<u32>(p);
        psx_muldiv_set(cpu, psx_mult_latency_u(R(V1)));
        steps(cpu, 2);
        step(cpu, PSX_RM(T0));  // mfhi
        R(T0) = cpu->hi;
        psx_muldiv_stall(cpu);
        R(T0) >>= 3;
        step(cpu, PSX_RM(T0));
        R(T1) = R(V1) - R(T0) * 10u + '0';
        steps(cpu, 3);
        R(S3) -= 1u;
        step(cpu, PSX_RM(S3));
        psx_bh_sb(cpu, 0x80062928, R(S3), T1, S3);
        R(A2) += 1u;
        step(cpu, PSX_RM(A2));
        R(V1) = R(T0);
        step(cpu, PSX_RM(V1) | PSX_RM(T0));
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062908, 0x8006293C)

    PSX_BH_BLOCK(cpu, 0x8006293C, 2);
    step(cpu, PSX_RM(S4));
    PSX_BRANCH_BEGIN(R(S4) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006294C, 0x80062944)

    PSX_BH_BLOCK(cpu, 0x80062944, 2);
    R(S3) -= 1u;
    step(cpu, PSX_RM(S3));
    R(T1) = '-';
    psx_bh_sb(cpu, 0x80062948, R(S3), T1, S3);
    R(A2) += 1u;
    PSX_RUN_ON(cpu, 0x8006294C);

    PSX_BH_BLOCK(cpu, 0x8006294C, 4);
    R(S5) = R(S3);
    step(cpu, PSX_RM(S5) | PSX_RM(S3));
    steps(cpu, 3);
    PSX_GOTO(cpu, 0x80062A14);

    // Hexadecimal: digits from the digit table, zero-filled to the width
    // under the '0' flag.
    PSX_BH_BLOCK(cpu, 0x8006295C, 5);
    dp_take_arg(cpu, 0x8006295C);
    R(A2) = 0;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062970);

    PSX_BH_BLOCK(cpu, 0x80062970, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062974);

    PSX_BH_BLOCK(cpu, 0x80062974, 9);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kDigits, T0, AT);
    R(V0) = R(V1) & 0xFu;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(T0) += R(V0);
    step(cpu, PSX_RM(T0) | PSX_RM(V0));
    psx_bh_lbu(cpu, R(T0), T1, T0);
    R(S3) -= 1u;
    step(cpu, PSX_RM(S3));
    psx_bh_sb(cpu, 0x8006298C, R(S3), T1, S3);
    R(A2) += 1u;
    step(cpu, PSX_RM(A2));
    R(V1) >>= 4;
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062974, 0x80062998)

    PSX_BH_BLOCK(cpu, 0x80062998, 2);
    step(cpu, PSX_RM(A3));
    PSX_BRANCH_BEGIN(R(A3) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800629CC, 0x800629A0)

    PSX_BH_BLOCK(cpu, 0x800629A0, 4);
    R(V0) = static_cast<i32>(R(A2)) < static_cast<i32>(R(S2)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A2) | PSX_RM(S2));
    R(T1) = '0';
    steps(cpu, 1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800629CC, 0x800629B0)

    PSX_BH_BLOCK(cpu, 0x800629B0, 2);
    R(S3) -= 1u;
    step(cpu, PSX_RM(S3));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x800629B8);

    PSX_BH_BLOCK(cpu, 0x800629B8, 5);
    psx_bh_sb(cpu, 0x800629B8, R(S3), T1, S3);
    R(A2) += 1u;
    step(cpu, PSX_RM(A2));
    R(V0) = static_cast<i32>(R(A2)) < static_cast<i32>(R(S2)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A2) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800629B0, 0x800629CC)

    PSX_BH_BLOCK(cpu, 0x800629CC, 2);
    PSX_BRANCH_BEGIN(true)
        R(S5) = R(S3);
        step(cpu, PSX_RM(S5) | PSX_RM(S3));
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062A14, 0x80062A14)

    // One character: the argument's low byte, whatever it is.
    PSX_BH_BLOCK(cpu, 0x800629D4, 8);
    dp_take_arg(cpu, 0x800629D4);
    R(S3) -= 1u;
    step(cpu, PSX_RM(S3));
    psx_bh_sb(cpu, 0x800629E8, R(S3), V1, S3);
    R(A2) = 1;
    R(S5) = R(S3);
    step(cpu, PSX_RM(S5) | PSX_RM(S3));
    PSX_GOTO(cpu, 0x80062A14);

    // A text: its length from the string-length routine, copied from itself.
    PSX_BH_BLOCK(cpu, 0x800629F4, 7);
    dp_take_arg(cpu, 0x800629F4);
    R(A0) = R(V1);
    step(cpu, PSX_RM(A0) | PSX_RM(V1));
    R(S5) = R(V1);
    step(cpu, PSX_RM(S5) | PSX_RM(V1));
    PSX_CALL(cpu, kStrlen, 0x80062A10);

    PSX_BH_BLOCK(cpu, 0x80062A10, 1);
    R(A2) = R(V0);
    step(cpu, PSX_RM(A2) | PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x80062A14);

    // The join point: spaces in front while the field is shorter than the
    // width, then the field's characters.
    PSX_BH_BLOCK(cpu, 0x80062A14, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062A18);

    PSX_BH_BLOCK(cpu, 0x80062A18, 2);
    R(V0) = static_cast<i32>(R(A2)) < static_cast<i32>(R(S2)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A2) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062A54, 0x80062A20)

    PSX_BH_BLOCK(cpu, 0x80062A20, 1);
    R(T2) = ' ';
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062A24);

    PSX_BH_BLOCK(cpu, 0x80062A24, 12);
    dp_append(cpu, 0x80062A24, T2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0x80062AA8);
    R(S2) -= 1u;
    step(cpu, PSX_RM(S2));
    R(V0) = static_cast<i32>(R(A2)) < static_cast<i32>(R(S2)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A2) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062A24, 0x80062A54)

    // The field: L characters (an L of -1 never reaches 0: the copy runs
    // until the capacity stops it).
    PSX_BH_BLOCK(cpu, 0x80062A54, 3);
    R(V0) = R(A2);
    step(cpu, PSX_RM(V0) | PSX_RM(A2));
    R(A2) -= 1u;
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062AB8, 0x80062A60)

    PSX_BH_BLOCK(cpu, 0x80062A60, 4);
    psx_bh_lbu(cpu, R(S5), T2, S5);
    R(S5) += 1u;
    step(cpu, PSX_RM(S5));
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80062A70);

    PSX_BH_BLOCK(cpu, 0x80062A70, 14);
    dp_append(cpu, 0x80062A70, T2);
    steps(cpu, 2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062A54, 0x80062AA8)

    // Over the capacity: -1, no zero byte.
    PSX_BH_BLOCK(cpu, 0x80062AA8, 3);
    PSX_BRANCH_BEGIN(true)
        R(V0) = 0xFFFFFFFFu;
        steps(cpu, 3);
    PSX_BRANCH_END(cpu, 0x80062AE0, 0x80062AE0)

    PSX_BH_BLOCK(cpu, 0x80062AB4, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062AB8);

    // The letter skipped; back to the scan.
    PSX_BH_BLOCK(cpu, 0x80062AB8, 4);
    R(S1) += 1u;
    step(cpu, PSX_RM(S1));
    steps(cpu, 3);
    PSX_LEAVE(cpu, 0x800627C0);

    // The end: a zero byte after the text, the count returned.
    PSX_BH_BLOCK(cpu, 0x80062AC8, 6);
    psx_bh_lw(cpu, R(S0) + kWritten, V1, S0);
    psx_bh_lw(cpu, R(S0) + kBuffer, V0, S0);
    R(A1) = 0;
    R(V0) += R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sb(cpu, 0x80062AD8, R(V0), A1, V0);
    R(V0) = R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80062AE0);

    PSX_BH_BLOCK(cpu, 0x80062AE0, 10);
    psx_bh_lw(cpu, R(SP) + kSavedRa, RA, SP);
    for (u32 i = 6; i-- > 0;) psx_bh_lw(cpu, R(SP) + kSaved + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += kFrame;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
