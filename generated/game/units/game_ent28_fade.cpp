// Screen fade requests: the blocking fade request and the overlay fade
// start, read and performed by the game's main loop.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kLevelTop = 0x7FFFu;
}  // namespace

// Arm the overlay fade: unless a fade level above 0 runs, a non-zero step
// starts the level at 0x7FFF (negative step) or 0 (positive step).
void func_800272A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800272A0);
    PSX_BH_BLOCK(cpu, 0x800272A0, 5);
    {
        Blk b(cpu, 0x800272A0);
        b.set(A0, hi(kFadeLevel));
        b.lh(V0, kFadeLevel, A0);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800272D8, 0x800272B4)
    }

    PSX_BH_BLOCK(cpu, 0x800272B4, 5);
    {
        Blk b(cpu, 0x800272B4);
        b.lh_abs(V1, kFadeStep);
        b.op();
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800272D8, 0x800272C8)
    }

    PSX_BH_BLOCK(cpu, 0x800272C8, 2);
    {
        Blk b(cpu, 0x800272C8);
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
            b.set(V0, 0);
        PSX_BRANCH_END(cpu, 0x800272D4, 0x800272D0)
    }

    PSX_BH_BLOCK(cpu, 0x800272D0, 1);
    {
        Blk b(cpu, 0x800272D0);
        b.set(V0, kLevelTop);
    }
    PSX_RUN_ON(cpu, 0x800272D4);

    PSX_BH_BLOCK(cpu, 0x800272D4, 1);
    {
        Blk b(cpu, 0x800272D4);
        b.sh(V0, kFadeLevel, A0);
    }
    PSX_RUN_ON(cpu, 0x800272D8);

    PSX_BH_BLOCK(cpu, 0x800272D8, 2);
    {
        Blk b(cpu, 0x800272D8);
        GRUN_RETURN(b, 0u);
    }
    PSX_FN_END();
}

// Request a blocking fade: a0 = blend mode (low byte), a1 = step (low
// halfword); ignored while a fade level above 0 runs.
void func_800272E0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800272E0);
    PSX_BH_BLOCK(cpu, 0x800272E0, 5);
    {
        Blk b(cpu, 0x800272E0);
        b.lh_abs(V0, kFadeLevel);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80027318, 0x800272F4)
    }

    PSX_BH_BLOCK(cpu, 0x800272F4, 9);
    {
        Blk b(cpu, 0x800272F4);
        b.sb_abs(A0, kFadeMode);
        b.sh_abs(A1, kFadeStep);
        b.set(V1, hi(kGameFlagWords));
        b.lw(V0, kGameFlagWords, V1);
        b.set(AT, kFadeRequest);
        b.set(V0, R(V0) | R(AT), PSX_RM(V0) | PSX_RM(AT));
        b.sw(V0, kGameFlagWords, V1);
    }
    PSX_RUN_ON(cpu, 0x80027318);

    PSX_BH_BLOCK(cpu, 0x80027318, 2);
    {
        Blk b(cpu, 0x80027318);
        GRUN_RETURN(b, 0u);
    }
    PSX_FN_END();
}
