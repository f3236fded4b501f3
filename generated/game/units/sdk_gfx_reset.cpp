// The game's SDK library unit "sdk_gfx", fragment "reset": the graphics
// library's reset (full for modes 0, 3 and 5 by the low three bits: the
// state block cleared, the interrupt callbacks re-initialised, the GPU
// reset through the low-level layer, the GPU type, queue mode, VRAM limits
// and the environment copies set; partial otherwise: the low-level layer's
// own reset with mode 1) and the debug-level setter.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
// GpuLibState.
constexpr u32 kRoutineTable = 0x800A7474u, kDebugPrint = 0x800A7478u;
constexpr u32 kGpuType = 0x800A747Cu, kQueueMode = 0x800A747Du, kDebugLevel = 0x800A747Eu, kReverse = 0x800A747Fu;
constexpr u32 kWidthLimit = 0x800A7480u, kHeightLimit = 0x800A7482u;
constexpr u32 kDrawEnvCopy = 0x800A748Cu, kDispEnvCopy = 0x800A74E8u;
constexpr u32 kClearedBytes = 128u, kDrawEnvBytes = 92u, kDispEnvBytes = 20u;
constexpr u32 kWidthTable = 0x800A74FCu, kHeightTable = 0x800A7510u;
constexpr u32 kSlotLowReset = 52u;

constexpr u32 kTextReset = 0x80010E98u, kTextPartial = 0x80010EB8u, kTextLevel = 0x80010EE4u;
constexpr u32 kResetArg = 0x800A7434u;

constexpr u32 kConsolePrint = 0x8005FE10u, kFill = 0x8006645Cu, kCallbackReset = 0x8007C2C8u;
constexpr u32 kGp0Word = 0x80066488u, kLowReset = 0x80065F3Cu;
}  // namespace

#define R(n) cpu->gpr[n]

// Calls the fill routine with (address, byte, count).
#define GFX_FILL(cpu, addr, value, count, ret) \
    do {                                       \
        R(A0) = (addr);                        \
        R(A1) = (value);                       \
        steps(cpu, 3);                         \
        step(cpu, PSX_RM(RA));                 \
        R(A2) = (count);                       \
        step(cpu, PSX_RM(A2));                 \
        PSX_CALL(cpu, kFill, ret);             \
    } while (0)

// Resets the graphics library by the mode a0; returns the GPU type (full)
// or the low-level reset's result (partial).
void func_800633F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800633F4);

    PSX_BH_BLOCK(cpu, 0x800633F4, 8);
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800633F8, R(SP) + 20u, S1, SP);
    R(S1) = R(A0);
    step(cpu, PSX_RM(S1) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x80063400, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x80063404, R(SP) + 16u, S0, SP);
    R(V1) = R(A0) & 7u;
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    R(V0) = 3;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V1) == 3u)
        R(V0) = R(V1) < 4u ? 1u : 0u;
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_END(cpu, 0x80063444, 0x80063414)

    PSX_BH_BLOCK(cpu, 0x80063414, 3);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063430, 0x80063420)

    PSX_BH_BLOCK(cpu, 0x80063420, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063444, 0x80063428)

    PSX_BH_BLOCK(cpu, 0x80063428, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80063510);

    PSX_BH_BLOCK(cpu, 0x80063430, 3);
    R(V0) = 5;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V1) == 5u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063464, 0x8006343C)

    PSX_BH_BLOCK(cpu, 0x8006343C, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80063510);

    // Full reset with its console line.
    PSX_BH_BLOCK(cpu, 0x80063444, 8);
    R(A0) = kTextReset;
    R(A1) = kResetArg;
    steps(cpu, 4);
    R(A2) = kGpuType;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kConsolePrint, 0x80063464);

    // The block from the GPU type on cleared.
    PSX_BH_BLOCK(cpu, 0x80063464, 6);
    GFX_FILL(cpu, kGpuType, 0u, kClearedBytes, 0x8006347C);

    PSX_BH_BLOCK(cpu, 0x8006347C, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kCallbackReset, 0x80063484);

    // The routine table's address (24 bits) to the GPU as one GP0 word.
    PSX_BH_BLOCK(cpu, 0x80063484, 6);
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kRoutineTable, V0, V0);
    R(AT) = 0x00FFFFFFu;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A0) = R(V0) & R(AT);
    step(cpu, PSX_RM(A0) | PSX_RM(V0) | PSX_RM(AT));
    PSX_CALL(cpu, kGp0Word, 0x8006349C);

    PSX_BH_BLOCK(cpu, 0x8006349C, 2);
    step(cpu, PSX_RM(RA));
    R(A0) = R(S1);
    step(cpu, PSX_RM(A0) | PSX_RM(S1));
    PSX_CALL(cpu, kLowReset, 0x800634A4);

    // GPU type, queue mode 1, the VRAM limits by type; the drawing
    // environment copy filled with 0xFF.
    PSX_BH_BLOCK(cpu, 0x800634A4, 20);
    step(cpu, PSX_RM(AT));
    psx_bh_sb(cpu, 0x800634A8, kGpuType, V0, AT);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    psx_bh_sb(cpu, 0x800634B0, kQueueMode, V1, AT);
    psx_bh_lbu(cpu, kGpuType, V0, AT);
    steps(cpu, 1);
    R(V0) <<= 2;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kWidthTable + R(V0), V1, V0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x800634C8, kWidthLimit, V1, AT);
    psx_bh_lw(cpu, kHeightTable + R(V0), V1, V0);
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x800634D4, kHeightLimit, V1, AT);
    GFX_FILL(cpu, kDrawEnvCopy, 0xFFu, kDrawEnvBytes, 0x800634F4);

    PSX_BH_BLOCK(cpu, 0x800634F4, 4);
    R(A0) = kDispEnvCopy;
    R(A1) = 0xFFu;
    steps(cpu, 2);
    step(cpu, PSX_RM(RA));
    R(A2) = kDispEnvBytes;
    step(cpu, PSX_RM(A2));
    PSX_CALL(cpu, kFill, 0x80063504);

    PSX_BH_BLOCK(cpu, 0x80063504, 3);
    step(cpu, PSX_RM(V0));
    psx_bh_lbu(cpu, kGpuType, V0, V0);
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x80063560);

    // Partial reset: a trace line at debug level 2 or more.
    PSX_BH_BLOCK(cpu, 0x80063510, 6);
    step(cpu, PSX_RM(V0));
    psx_bh_lbu(cpu, kDebugLevel, V0, V0);
    steps(cpu, 1);
    R(V0) = R(V0) < 2u ? 1u : 0u;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80063544, 0x80063528)

    PSX_BH_BLOCK(cpu, 0x80063528, 7);
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kDebugPrint, V0, V0);
    R(A0) = kTextPartial;
    steps(cpu, 2);
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x80063544);

    // The low-level layer's reset with 1, whatever the mode.
    PSX_BH_BLOCK(cpu, 0x80063544, 7);
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, kRoutineTable, V0, V0);
    steps(cpu, 1);
    psx_bh_lw(cpu, R(V0) + kSlotLowReset, V0, V0);
    R(A0) = 1;
    step(cpu, PSX_RM(A0));
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x80063560);

    PSX_BH_BLOCK(cpu, 0x80063560, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 32u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
#undef GFX_FILL

// Stores the low byte of a0 as the debug level (a trace line when it is
// not 0) and returns the previous level.
void func_8006368C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006368C);

    PSX_BH_BLOCK(cpu, 0x8006368C, 9);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80063690, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x80063694, R(SP) + 20u, RA, SP);
    R(V1) = 0x800A0000u;
    step(cpu, PSX_RM(V1));
    psx_bh_lbu(cpu, kDebugLevel, S0, V1);
    R(A0) &= 0xFFu;
    step(cpu, PSX_RM(A0));
    psx_bh_sb(cpu, 0x800636A4, kDebugLevel, A0, V1);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(R(A0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800636D8, 0x800636B0)

    PSX_BH_BLOCK(cpu, 0x800636B0, 10);
    psx_bh_lw(cpu, kDebugPrint, V0, V1);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(A0) = kTextLevel;
    steps(cpu, 2);
    psx_bh_lbu(cpu, kGpuType, A2, V1);
    psx_bh_lbu(cpu, kReverse, A3, V1);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0) | PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x800636D8);

    PSX_BH_BLOCK(cpu, 0x800636D8, 6);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
