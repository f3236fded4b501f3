// The game's SDK library unit, fragment "clib": the C library's random
// numbers, memory, string and case routines and the console character
// output. Leaf routines except the character output, which calls itself
// and the kernel write through the dispatcher.
#include "runtime/core/compiled_unit.h"
#include "sdk_lib_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kRandomSeed = 0x800AF2A8u;
constexpr u32 kRandMul = 0x41C64E6Du;
constexpr u32 kRandAdd = 12345u;
constexpr u32 kCharClassTable = 0x800956C1u;
constexpr u32 kClassUpper = 0x01u, kClassLower = 0x02u, kClassPrinting = 0x97u;
constexpr u32 kCaseDelta = 0x20u;
constexpr u32 kConsoleColumn = 0x800AF2B0u;
constexpr u32 kPutChar = 0x80060584u;
constexpr u32 kKernelWrite = 0x8005F708u;
constexpr u32 kConsoleFd = 1u;
constexpr u32 kTab = 9u, kNewline = 10u, kCarriageReturn = 13u, kSpace = 0x20u;
}  // namespace

#define R(n) cpu->gpr[n]

// Fills a2 bytes at a0 with the low byte of a1; v0 = a0, or 0 for a null
// destination or a count of 0 or less.
void func_8005FCF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FCF8);

    PSX_BH_BLOCK(cpu, 0x8005FCF8, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FD20, 0x8005FD00)

    PSX_BH_BLOCK(cpu, 0x8005FD00, 2);
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FD20, 0x8005FD08)

    PSX_BH_BLOCK(cpu, 0x8005FD08, 2);
    R(V0) = R(A0);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8005FD10);

    PSX_BH_BLOCK(cpu, 0x8005FD10, 4);
    psx_bh_sb(cpu, 0x8005FD10, R(A0), A1, A0);
    R(A2) = R(A2) - 1u;
    step(cpu, PSX_RM(A2));
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) > 0)
        R(A0) = R(A0) + 1u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8005FD10, 0x8005FD20)

    PSX_BH_BLOCK(cpu, 0x8005FD20, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The next pseudo-random number: seed = seed * 0x41C64E6D + 12345,
// v0 = (seed >> 16) & 0x7FFF.
void func_8005FD28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FD28);

    PSX_BH_BLOCK(cpu, 0x8005FD28, 12);
    R(AT) = kRandomSeed & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kRandomSeed, A0, AT);
    R(V1) = kRandMul;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(A0) | PSX_RM(V1));  // mult a0, v1
    {
        const PsxHiLo p = psx_mult(R(A0), R(V1));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_pgxp_muldiv(cpu, 0x00830018, p.hi, p.lo, R(A0), R(V1));
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A0))));
    }
    step(cpu, PSX_RM(A0));  // mflo a0
    psx_muldiv_stall(cpu);
    R(A0) = cpu->lo;
    R(V0) = R(A0) + kRandAdd;
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x8005FD48, kRandomSeed, V0, AT);
    R(V0) = R(V0) >> 16;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) & 0x7FFFu;
        step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Sets the seed to a0.
void func_8005FD58(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FD58);

    PSX_BH_BLOCK(cpu, 0x8005FD58, 4);
    R(AT) = kRandomSeed & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x8005FD5C, kRandomSeed, A0, AT);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Compares the strings at a0 and a1 byte by byte (unsigned); a null string
// orders below any other.
void func_8005FD68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FD68);

    PSX_BH_BLOCK(cpu, 0x8005FD68, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FD80, 0x8005FD70)

    PSX_BH_BLOCK(cpu, 0x8005FD70, 2);  // first null
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FDC4, 0x8005FD78)

    PSX_BH_BLOCK(cpu, 0x8005FD78, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(V0) = 0xFFFFFFFFu;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FDC4, 0x8005FD80)

    PSX_BH_BLOCK(cpu, 0x8005FD80, 2);  // first non-null
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8005FD90, 0x8005FD88)

    PSX_BH_BLOCK(cpu, 0x8005FD88, 2);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        R(V0) = 1;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FDC4, 0x8005FD90)

    PSX_BH_BLOCK(cpu, 0x8005FD90, 2);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8005FD98);

    PSX_BH_BLOCK(cpu, 0x8005FD98, 2);
    psx_bh_lbu(cpu, R(A0), V1, A0);
    psx_bh_lbu(cpu, R(A1), A2, A1);
    PSX_RUN_ON(cpu, 0x8005FDA0);

    PSX_BH_BLOCK(cpu, 0x8005FDA0, 5);
    step(cpu, PSX_RM(V1) | PSX_RM(A2));
    if (R(V1) != R(A2)) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x8005FDB4);
    }
    step(cpu, PSX_RM(V1));
    if (R(V1) == 0) {
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
        PSX_GOTO(cpu, 0x8005FDC4);
    }
    R(A0) = R(A0) + 1u;
    step(cpu, PSX_RM(A0));
    R(A1) = R(A1) + 1u;
    step(cpu, PSX_RM(A1));
    PSX_GOTO(cpu, 0x8005FD98);

    // The bytes differ: both loaded again, v0 = c1 - c2.
    PSX_BH_BLOCK(cpu, 0x8005FDB4, 4);
    psx_bh_lbu(cpu, R(A0), V1, A0);
    psx_bh_lbu(cpu, R(A1), A2, A1);
    steps(cpu, 1);
    R(V0) = R(V1) - R(A2);
    step(cpu, PSX_RM(V0) | PSX_RM(V1) | PSX_RM(A2));
    PSX_RUN_ON(cpu, 0x8005FDC4);

    PSX_BH_BLOCK(cpu, 0x8005FDC4, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Copies the string at a1 to a0 with its terminator; v0 = a0, or 0 when
// either pointer is null (nothing written).
void func_8005FDCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005FDCC);

    PSX_BH_BLOCK(cpu, 0x8005FDCC, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8005FE08, 0x8005FDD4)

    PSX_BH_BLOCK(cpu, 0x8005FDD4, 2);
    step(cpu, PSX_RM(A1));
    PSX_BRANCH_BEGIN(R(A1) == 0)
        R(V1) = R(A0);
        step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8005FE08, 0x8005FDDC)

    PSX_BH_BLOCK(cpu, 0x8005FDDC, 5);
    steps(cpu, 5);
    PSX_RUN_ON(cpu, 0x8005FDF0);

    PSX_BH_BLOCK(cpu, 0x8005FDF0, 5);
    psx_bh_lbu(cpu, R(A1), T0, A1);
    R(A1) = R(A1) + 1u;
    step(cpu, PSX_RM(A1));
    psx_bh_sb(cpu, 0x8005FDF8, R(A0), T0, A0);
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(T0) != 0)
        R(A0) = R(A0) + 1u;
        step(cpu, PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8005FDF0, 0x8005FE04)

    PSX_BH_BLOCK(cpu, 0x8005FE04, 1);
    R(V0) = R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x8005FE08);

    PSX_BH_BLOCK(cpu, 0x8005FE08, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// To upper case: a0 - 0x20 when the class of a0 & 0xFF has bit 0x02; the
// result masked to a byte.
void func_800604D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800604D4);

    PSX_BH_BLOCK(cpu, 0x800604D4, 9);
    R(T0) = R(A0) & 0xFFu;
    step(cpu, PSX_RM(T0) | PSX_RM(A0));
    R(AT) = (kCharClassTable & 0xFFFF0000u) + R(T0);
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(AT) | PSX_RM(T0));
    psx_bh_lbu(cpu, R(AT) + (kCharClassTable & 0xFFFFu), T0, AT);
    steps(cpu, 1);
    R(T0) = R(T0) & kClassLower;
    step(cpu, PSX_RM(T0));
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(T0) == 0)
        R(V1) = R(A0);
        step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x800604FC, 0x800604F8)

    PSX_BH_BLOCK(cpu, 0x800604F8, 1);
    R(V1) = R(A0) - kCaseDelta;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x800604FC);

    PSX_BH_BLOCK(cpu, 0x800604FC, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V1) & 0xFFu;
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// To lower case: a0 + 0x20 when the class of a0 & 0xFF has bit 0x01.
void func_80060504(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060504);

    PSX_BH_BLOCK(cpu, 0x80060504, 9);
    R(T0) = R(A0) & 0xFFu;
    step(cpu, PSX_RM(T0) | PSX_RM(A0));
    R(AT) = (kCharClassTable & 0xFFFF0000u) + R(T0);
    step(cpu, PSX_RM(AT));
    step(cpu, PSX_RM(AT) | PSX_RM(T0));
    psx_bh_lbu(cpu, R(AT) + (kCharClassTable & 0xFFFFu), T0, AT);
    steps(cpu, 1);
    R(T0) = R(T0) & kClassUpper;
    step(cpu, PSX_RM(T0));
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(T0) == 0)
        R(V1) = R(A0);
        step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x8006052C, 0x80060528)

    PSX_BH_BLOCK(cpu, 0x80060528, 1);
    R(V1) = R(A0) + kCaseDelta;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    PSX_RUN_ON(cpu, 0x8006052C);

    PSX_BH_BLOCK(cpu, 0x8006052C, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V1) & 0xFFu;
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Searches a2 bytes from a0 for the low byte of a1; v0 = the address of the
// first match, or 0 (also for a null buffer or a count of 0 or less).
void func_80060534(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060534);

    PSX_BH_BLOCK(cpu, 0x80060534, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x8006057C, 0x8006053C)

    PSX_BH_BLOCK(cpu, 0x8006053C, 2);
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006057C, 0x80060544)

    PSX_BH_BLOCK(cpu, 0x80060544, 2);
    R(A1) = R(A1) & 0xFFu;
    step(cpu, PSX_RM(A1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8006054C);

    PSX_BH_BLOCK(cpu, 0x8006054C, 2);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80060554);

    PSX_BH_BLOCK(cpu, 0x80060554, 2);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x8006055C);

    PSX_BH_BLOCK(cpu, 0x8006055C, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80060560);

    PSX_BH_BLOCK(cpu, 0x80060560, 4);
    psx_bh_lbu(cpu, R(A0), T0, A0);
    steps(cpu, 1);
    step(cpu, PSX_RM(T0) | PSX_RM(A1));
    if (R(T0) == R(A1)) {
        R(V0) = R(A0);
        step(cpu, PSX_RM(V0) | PSX_RM(A0));
        PSX_GOTO(cpu, 0x8006057C);
    }
    R(A2) = R(A2) - 1u;
    step(cpu, PSX_RM(A2));
    PSX_RUN_ON(cpu, 0x80060570);

    PSX_BH_BLOCK(cpu, 0x80060570, 3);
    R(A0) = R(A0) + 1u;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(A2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) > 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x80060560, 0x8006057C)

    PSX_BH_BLOCK(cpu, 0x8006057C, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Console character output: a tab becomes spaces up to the next multiple of
// 8 of the column, a newline a carriage return and the newline; every byte
// is a one-byte kernel write to descriptor 1.
void func_80060584(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060584);

    PSX_BH_BLOCK(cpu, 0x80060584, 6);
    R(SP) = R(SP) - 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sb(cpu, 0x80060588, R(SP) + 16u, A0, SP);
    psx_bh_sw(cpu, 0x8006058C, R(SP) + 24u, RA, SP);
    R(V1) = R(A0) & 0xFFu;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    R(T0) = kTab;
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(V1) == R(T0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800605C0, 0x8006059C)

    PSX_BH_BLOCK(cpu, 0x8006059C, 3);
    R(T0) = kNewline;
    step(cpu, PSX_RM(T0));
    step(cpu, PSX_RM(V1) | PSX_RM(T0));
    PSX_BRANCH_BEGIN(R(V1) == R(T0))
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800605A8, 0x800605E0)

    // Newline: the carriage return by a nested call first.
    PSX_BH_BLOCK(cpu, 0x800605A8, 2);
    R(A0) = kCarriageReturn;
    steps(cpu, 2);
    PSX_CALL(cpu, kPutChar, 0x800605B0);

    PSX_BH_BLOCK(cpu, 0x800605B0, 4);
    R(AT) = kConsoleColumn & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_sw(cpu, 0x800605B4, kConsoleColumn, 0, AT);
    step(cpu, 0);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80060604, 0x800605C0)

    // Tab: a space by a nested call, repeated while the column's low three
    // bits are not 0; the tab itself is not written.
    PSX_BH_BLOCK(cpu, 0x800605C0, 2);
    R(A0) = kSpace;
    steps(cpu, 2);
    PSX_CALL(cpu, kPutChar, 0x800605C8);

    PSX_BH_BLOCK(cpu, 0x800605C8, 6);
    R(AT) = kConsoleColumn & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kConsoleColumn, V0, AT);
    steps(cpu, 1);
    R(V0) = R(V0) & 7u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x800605C0);
    }
    R(V0) = 0;
    step(cpu, PSX_RM(V0));
    PSX_GOTO(cpu, 0x80060628);

    // Any other character: a printing class takes a column.
    PSX_BH_BLOCK(cpu, 0x800605E0, 2);
    R(AT) = (kCharClassTable & 0xFFFF0000u) + R(V1);
    step(cpu, PSX_RM(AT) | PSX_RM(V1));
    psx_bh_lbu(cpu, R(AT) + (kCharClassTable & 0xFFFFu), T0, AT);
    step(cpu, PSX_RM(T0));
    PSX_BRANCH_BEGIN((R(T0) & kClassPrinting) == 0)
    PSX_BRANCH_END(cpu, 0x80060604, 0x800605E8)

    PSX_BH_BLOCK(cpu, 0x800605E8, 7);
    R(AT) = kConsoleColumn & 0xFFFF0000u;
    step(cpu, PSX_RM(AT));
    psx_bh_lw(cpu, kConsoleColumn, V0, AT);
    steps(cpu, 1);
    R(V0) = R(V0) + 1u;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x800605F8, kConsoleColumn, V0, AT);
    steps(cpu, 2);
    PSX_RUN_ON(cpu, 0x80060604);

    PSX_BH_BLOCK(cpu, 0x80060604, 6);
    R(A0) = kConsoleFd;
    step(cpu, PSX_RM(A0));
    steps(cpu, 4);
    PSX_BRANCH_BEGIN(1)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006061C, 0x8006061C)

    // The one-byte write of the byte at sp + 16.
    PSX_BH_BLOCK(cpu, 0x8006061C, 3);
    R(A1) = R(SP) + 16u;
    R(A2) = 1;
    step(cpu, PSX_RM(A1) | PSX_RM(SP));
    steps(cpu, 2);
    PSX_CALL(cpu, kKernelWrite, 0x80060628);

    PSX_BH_BLOCK(cpu, 0x80060628, 4);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the length of the string at a0 (0 for null).
void func_80060638(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80060638);

    PSX_BH_BLOCK(cpu, 0x80060638, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        R(V0) = 0;
        step(cpu, PSX_RM(V0));
    PSX_BRANCH_END(cpu, 0x80060660, 0x80060640)

    PSX_BH_BLOCK(cpu, 0x80060640, 2);
    R(V1) = 0;
    step(cpu, PSX_RM(V1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80060648);

    PSX_BH_BLOCK(cpu, 0x80060648, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8006064C);

    PSX_BH_BLOCK(cpu, 0x8006064C, 4);
    psx_bh_lbu(cpu, R(A0), T0, A0);
    R(A0) = R(A0) + 1u;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(T0));
    if (R(T0) != 0) {
        R(V1) = R(V1) + 1u;
        step(cpu, PSX_RM(V1));
        PSX_GOTO(cpu, 0x8006064C);
    }
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x8006065C);

    PSX_BH_BLOCK(cpu, 0x8006065C, 1);
    R(V0) = R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80060660);

    PSX_BH_BLOCK(cpu, 0x80060660, 2);
    step(cpu, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
