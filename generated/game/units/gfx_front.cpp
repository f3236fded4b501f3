// The game's graphics library unit "gfx", fragment "front": the library's
// front end: queue mode, GPU type and debug level getters, the draw-sync
// callback, the display mask, draw synchronisation and the rectangle check
// (diagnostics only) that precedes every VRAM transfer.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "gfx_rows.h"
#include "gfx_common.h"

using namespace gfx;

namespace {
constexpr u32 kTextMode = 0x80010F10u, kTextCallback = 0x80010F24u, kTextDisplay = 0x80010F40u;
constexpr u32 kTextSync = 0x80010F54u, kTextBadRect = 0x80010F68u, kTextRect = 0x80010F74u;
constexpr u32 kTextTraceRect = 0x80010F88u;
constexpr u32 kGp1DisplayOn = 0x03000000u, kGp1DisplayOff = 0x03000001u;
constexpr u32 kDispEnvBytes = 20u;
}  // namespace

#define R(n) cpu->gpr[n]

// v0 = the print routine, a0 = format, a1 = a value; the rest of the block.
static inline void print_setup(Blk& B, u32 format, u32 arg_reg) {
    B.lw(V0, kPrintPtr);
    B.set(A0, format);
    B.set(A1, B.r(arg_reg), PSX_RM(arg_reg));
    B.pad();
}

// v0 = debug level < 2 (unsigned).
static inline void level_below_2(Blk& B) {
    B.lbu(V0, kDebugLevel);
    B.set(V0, B.r(V0) < 2u ? 1u : 0u, PSX_RM(V0));
}

// Sets the queue mode a0; returns the old mode byte.
void func_800636F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800636F0);

    PSX_BH_BLOCK(cpu, 0x800636F0, 13);
    {
        Blk B(cpu, 0x800636F0u, 13);
        B.lbu(V0, kDebugLevel);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S0, 16);
        B.save(S1, 20);
        B.set(S1, kQueueMode);
        B.save(RA, 28);
        B.save(S2, 24);
        B.lbu(S2, kQueueMode, S1);
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        R(S0) = R(A0);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063740, 0x80063724)
    }

    PSX_BH_BLOCK(cpu, 0x80063724, 7);
    {
        Blk B(cpu, 0x80063724u, 7);
        print_setup(B, kTextMode, S0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063740);

    // Compared as 32 bits, stored as a byte.
    PSX_BH_BLOCK(cpu, 0x80063740, 4);
    {
        Blk B(cpu, 0x80063740u, 4);
        B.lbu(V0, kQueueMode, S1);
        B.pad();
        const bool same = R(V0) == R(S0);
        R(V0) = R(S2);
        PSX_BRANCH_BEGIN(same)
        PSX_BRANCH_END(cpu, 0x80063780, 0x80063750)
    }

    PSX_BH_BLOCK(cpu, 0x80063750, 7);
    {
        Blk B(cpu, 0x80063750u, 7);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotReset, V0);
        B.set(A0, 1);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x8006376C);

    PSX_BH_BLOCK(cpu, 0x8006376C, 4);
    {
        Blk B(cpu, 0x8006376Cu, 4);
        B.set(A0, 2);
        B.set(A1, 0);
        B.op(PSX_RM(RA));
        B.sb(S0, kQueueMode, S1);
        B.pad();
    }
    PSX_CALL(cpu, kFnDmaCallback, 0x8006377C);

    PSX_BH_BLOCK(cpu, 0x8006377C, 1);
    {
        Blk B(cpu, 0x8006377Cu, 1);
        B.set(V0, R(S2), PSX_RM(S2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80063780);

    PSX_BH_BLOCK(cpu, 0x80063780, 7);
    {
        Blk B(cpu, 0x80063780u, 7);
        B.restore(RA, 28);
        B.restore(S2, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The GPU type byte.
void func_8006379C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006379C);
    PSX_BH_BLOCK(cpu, 0x8006379C, 4);
    {
        Blk B(cpu, 0x8006379Cu, 4);
        B.set(V0, 0x800A0000u);
        B.lbu(V0, kGpuType, V0);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The debug level byte.
void func_800637AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800637AC);
    PSX_BH_BLOCK(cpu, 0x800637AC, 4);
    {
        Blk B(cpu, 0x800637ACu, 4);
        B.set(V0, 0x800A0000u);
        B.lbu(V0, kDebugLevel, V0);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Sets the draw-sync callback a0; returns the previous one.
void func_800637BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800637BC);

    PSX_BH_BLOCK(cpu, 0x800637BC, 8);
    {
        Blk B(cpu, 0x800637BCu, 8);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        level_below_2(B);
        B.op(PSX_RM(V0));
        B.save(RA, 20);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800637F4, 0x800637DC)
    }

    PSX_BH_BLOCK(cpu, 0x800637DC, 6);
    {
        Blk B(cpu, 0x800637DCu, 6);
        print_setup(B, kTextCallback, S0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x800637F4);

    PSX_BH_BLOCK(cpu, 0x800637F4, 9);
    {
        Blk B(cpu, 0x800637F4u, 9);
        B.lw(V0, kSyncCallback);
        B.sw(S0, kSyncCallback);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Display on (a0 != 0) or off (a0 = 0, the cached display environment
// forgotten): GP1 0x03 through slot +16.
void func_80063818(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063818);

    PSX_BH_BLOCK(cpu, 0x80063818, 11);
    {
        Blk B(cpu, 0x80063818u, 11);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.save(S1, 20);
        B.set(S1, kDebugLevel);
        B.save(RA, 24);
        B.save(S0, 16);
        B.lbu(V0, kDebugLevel, S1);
        B.set(V0, R(V0) < 2u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        R(S0) = R(A0);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80063860, 0x80063844)
    }

    PSX_BH_BLOCK(cpu, 0x80063844, 7);
    {
        Blk B(cpu, 0x80063844u, 7);
        print_setup(B, kTextDisplay, S0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063860);

    PSX_BH_BLOCK(cpu, 0x80063860, 2);
    {
        Blk B(cpu, 0x80063860u, 2);
        const bool on = R(S0) != 0;
        B.op(PSX_RM(S0));
        B.set(A0, R(S1) + 0x6Au, PSX_RM(S1));
        B.pad();
        PSX_BRANCH_BEGIN(on)
        PSX_BRANCH_END(cpu, 0x80063874, 0x80063868)
    }

    PSX_BH_BLOCK(cpu, 0x80063868, 3);
    {
        Blk B(cpu, 0x80063868u, 3);
        B.set(A1, 0xFFFFFFFFu);
        B.op(PSX_RM(RA));
        B.set(A2, kDispEnvBytes);
        B.pad();
    }
    PSX_CALL(cpu, kFnByteFill, 0x80063874);

    PSX_BH_BLOCK(cpu, 0x80063874, 5);
    {
        Blk B(cpu, 0x80063874u, 5);
        B.set(A0, kGp1DisplayOn);
        B.lw(V0, kTablePtr);
        const bool off = R(S0) == 0;
        B.op(PSX_RM(S0));
        B.set(A0, kGp1DisplayOff);
        B.pad();
        PSX_BRANCH_BEGIN(off)
        PSX_BRANCH_END(cpu, 0x8006388C, 0x80063888)
    }

    PSX_BH_BLOCK(cpu, 0x80063888, 1);
    {
        Blk B(cpu, 0x80063888u, 1);
        B.set(A0, kGp1DisplayOn);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006388C);

    PSX_BH_BLOCK(cpu, 0x8006388C, 4);
    {
        Blk B(cpu, 0x8006388Cu, 4);
        B.lw(V0, R(V0) + kSlotGp1, V0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x8006389C);

    PSX_BH_BLOCK(cpu, 0x8006389C, 6);
    {
        Blk B(cpu, 0x8006389Cu, 6);
        B.restore(RA, 24);
        B.restore(S1, 20);
        B.restore(S0, 16);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draw synchronisation through slot +60 with the mode a0.
void func_800638B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800638B4);

    PSX_BH_BLOCK(cpu, 0x800638B4, 8);
    {
        Blk B(cpu, 0x800638B4u, 8);
        B.set(SP, R(SP) - 24u, PSX_RM(SP));
        B.save(S0, 16);
        B.set(S0, R(A0), PSX_RM(A0));
        level_below_2(B);
        B.op(PSX_RM(V0));
        B.save(RA, 20);
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800638F0, 0x800638D4)
    }

    PSX_BH_BLOCK(cpu, 0x800638D4, 7);
    {
        Blk B(cpu, 0x800638D4u, 7);
        print_setup(B, kTextSync, S0);
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x800638F0);

    PSX_BH_BLOCK(cpu, 0x800638F0, 7);
    {
        Blk B(cpu, 0x800638F0u, 7);
        B.lw(V0, kTablePtr);
        B.lw(V0, R(V0) + kSlotSync, V0);
        B.set(A0, R(S0), PSX_RM(S0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x8006390C);

    PSX_BH_BLOCK(cpu, 0x8006390C, 5);
    {
        Blk B(cpu, 0x8006390Cu, 5);
        B.restore(RA, 20);
        B.restore(S0, 16);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 24u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The rectangle check: a0 = operation name, a1 = rectangle. Level 1 reports
// a bad rectangle, level 2 traces every one; it never refuses.
void func_80063920(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80063920);

    PSX_BH_BLOCK(cpu, 0x80063920, 9);
    {
        Blk B(cpu, 0x80063920u, 9);
        B.set(SP, R(SP) - 32u, PSX_RM(SP));
        B.set(T0, R(A0), PSX_RM(A0));
        B.save(S0, 24);
        B.set(S0, R(A1), PSX_RM(A1));
        B.lbu(V1, kDebugLevel);
        B.set(V0, 1);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.save(RA, 28);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 1u)
        PSX_BRANCH_END(cpu, 0x80063958, 0x80063944)
    }

    PSX_BH_BLOCK(cpu, 0x80063944, 3);
    {
        Blk B(cpu, 0x80063944u, 3);
        B.set(V0, 2);
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 2u)
        PSX_BRANCH_END(cpu, 0x800639F0, 0x80063950)
    }

    PSX_BH_BLOCK(cpu, 0x80063950, 2);
    {
        Blk B(cpu, 0x80063950u, 2);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80063A34);

    PSX_BH_BLOCK(cpu, 0x80063958, 7);
    {
        Blk B(cpu, 0x80063958u, 7);
        B.lh(A1, R(S0) + 4u, S0);
        B.lh(V1, kWidthLimit);
        B.set(V0, lt(R(V1), R(A1)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800639E0, 0x80063974)
    }

    PSX_BH_BLOCK(cpu, 0x80063974, 6);
    {
        Blk B(cpu, 0x80063974u, 6);
        B.lh(A3, R(S0), S0);
        B.set(V0, R(A1) + R(A3), PSX_RM(A1) | PSX_RM(A3));
        B.set(V0, lt(R(V1), R(V0)) ? 1u : 0u, PSX_RM(V1) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800639E0, 0x8006398C)
    }

    PSX_BH_BLOCK(cpu, 0x8006398C, 7);
    {
        Blk B(cpu, 0x8006398Cu, 7);
        B.lh(V1, R(S0) + 2u, S0);
        B.lh(A0, kHeightLimit);
        B.set(V0, lt(R(A0), R(V1)) ? 1u : 0u, PSX_RM(A0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800639E0, 0x800639A8)
    }

    PSX_BH_BLOCK(cpu, 0x800639A8, 6);
    {
        Blk B(cpu, 0x800639A8u, 6);
        B.lh(A2, R(S0) + 6u, S0);
        B.set(V0, R(V1) + R(A2), PSX_RM(V1) | PSX_RM(A2));
        B.set(V0, lt(R(A0), R(V0)) ? 1u : 0u, PSX_RM(A0) | PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800639E0, 0x800639C0)
    }

    PSX_BH_BLOCK(cpu, 0x800639C0, 2);
    {
        Blk B(cpu, 0x800639C0u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(!lt(0, R(A1)))
        PSX_BRANCH_END(cpu, 0x800639E0, 0x800639C8)
    }

    PSX_BH_BLOCK(cpu, 0x800639C8, 2);
    {
        Blk B(cpu, 0x800639C8u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(A3), 0))
        PSX_BRANCH_END(cpu, 0x800639E0, 0x800639D0)
    }

    PSX_BH_BLOCK(cpu, 0x800639D0, 2);
    {
        Blk B(cpu, 0x800639D0u, 2);
        B.pad();
        PSX_BRANCH_BEGIN(lt(R(V1), 0))
        PSX_BRANCH_END(cpu, 0x800639E0, 0x800639D8)
    }

    PSX_BH_BLOCK(cpu, 0x800639D8, 2);
    {
        Blk B(cpu, 0x800639D8u, 2);
        const bool good = lt(0, R(A2));
        B.op(PSX_RM(A2));
        B.set(V0, 0);
        B.pad();
        PSX_BRANCH_BEGIN(good)
        PSX_BRANCH_END(cpu, 0x80063A34, 0x800639E0)
    }

    PSX_BH_BLOCK(cpu, 0x800639E0, 4);
    {
        Blk B(cpu, 0x800639E0u, 4);
        B.set(A0, kTextBadRect);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800639F8);

    PSX_BH_BLOCK(cpu, 0x800639F0, 2);
    {
        Blk B(cpu, 0x800639F0u, 2);
        B.set(A0, kTextTraceRect);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800639F8);

    PSX_BH_BLOCK(cpu, 0x800639F8, 5);
    {
        Blk B(cpu, 0x800639F8u, 5);
        B.lw(V0, kPrintPtr);
        B.set(A1, R(T0), PSX_RM(T0));
        B.pad();
    }
    PSX_CALL_REG(cpu, V0, 0x80063A0C);

    PSX_BH_BLOCK(cpu, 0x80063A0C, 10);
    {
        Blk B(cpu, 0x80063A0Cu, 10);
        B.lh(A1, R(S0), S0);
        B.lh(A2, R(S0) + 2u, S0);
        B.lh(A3, R(S0) + 4u, S0);
        B.lh(V0, R(S0) + 6u, S0);
        B.lw(T0, kPrintPtr);
        B.set(A0, kTextRect);
        B.op(PSX_RM(T0) | PSX_RM(RA));
        B.sw(V0, R(SP) + 16u, SP);
        B.pad();
    }
    PSX_CALL_REG(cpu, T0, 0x80063A34);

    PSX_BH_BLOCK(cpu, 0x80063A34, 5);
    {
        Blk B(cpu, 0x80063A34u, 5);
        B.restore(RA, 28);
        B.restore(S0, 24);
        B.op(0);
        B.op(PSX_RM(RA));
        B.set(SP, R(SP) + 32u, PSX_RM(SP));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
