// The screen module's per-frame road (the phase dispatch, the number box,
// the overlay sync, the draw dispatch) and the toggle grid's handlers (the
// toggle, the start wait, the clear sequence, the final wait, the close).
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPhaseTable = 0x80091E80u;
constexpr u32 kClearTable = 0x80091E50u;
constexpr u32 kDrawTable = 0x800923F0u;
constexpr u32 kFmtLine = 0x800107F0u, kFmtLeft = 0x800107FCu, kFmtRight = 0x80010800u, kFmtCell = 0x80010804u;

// a0..a2 of a sound effect of bank 2.
inline void sound_args(Blk& b, u32 effect) {
    b.set(A0, 2u);
    b.set(A1, effect);
    b.set(A2, 0u);
}

// A grid byte at the address in register base + off flipped (bit 0).
inline void flip(Blk& b, u32 base, u32 off) {
    b.lbu(V0, b.r(base) + off, base);
    b.set(V0, b.r(V0) ^ 1u);
    b.sb(V0, b.r(base) + off, base);
}

// The text routine's arguments: x, y, colour, semi-transparent.
inline void text_args(Blk& b, u32 x, u32 y, u32 colour) {
    b.set(A0, x);
    b.set(A1, y);
    b.set(A2, colour);
    b.set(A3, 1u);
}

}  // namespace

// Toggle: the confirmed cell and its orthogonal neighbours flip; a grid
// summing to 9 hands over to the completion sequence.
void func_80049544(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049544);

    PSX_BH_BLOCK(cpu, 0x80049544, 7);
    {
        Blk b(cpu, 0x80049544u);
        b.set(SP, b.r(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        sound_args(b, 0x17u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSound, 0x80049560);

    // Cell address into s0, the cell flipped; row in a1, column in a2.
    PSX_BH_BLOCK(cpu, 0x80049560, 15);
    {
        Blk b(cpu, 0x80049560u);
        ctx(b, V1);
        b.lhu(A1, b.r(V1) + 8u, V1);
        b.lhu(A2, b.r(V1) + 4u, V1);
        b.set(S0, kGrid + b.r(A1) * 3u + b.r(A2));
        flip(b, S0, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(A1) == 0u)
    PSX_BRANCH_END(cpu, 0x800495B8, 0x8004959C)

    PSX_BH_BLOCK(cpu, 0x8004959C, 7);
    {
        Blk b(cpu, 0x8004959Cu);
        flip(b, S0, static_cast<u32>(-3));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x800495B8);

    PSX_BH_BLOCK(cpu, 0x800495B8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(R(A1) < 2u))
    PSX_BRANCH_END(cpu, 0x800495DC, 0x800495C4)

    PSX_BH_BLOCK(cpu, 0x800495C4, 6);
    {
        Blk b(cpu, 0x800495C4u);
        flip(b, S0, 3u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800495DC);

    PSX_BH_BLOCK(cpu, 0x800495DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) == 0u)
    PSX_BRANCH_END(cpu, 0x800495FC, 0x800495E4)

    PSX_BH_BLOCK(cpu, 0x800495E4, 6);
    {
        Blk b(cpu, 0x800495E4u);
        flip(b, S0, static_cast<u32>(-1));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x800495FC);

    PSX_BH_BLOCK(cpu, 0x800495FC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(R(A2) < 2u))
    PSX_BRANCH_END(cpu, 0x80049620, 0x80049608)

    PSX_BH_BLOCK(cpu, 0x80049608, 6);
    {
        Blk b(cpu, 0x80049608u);
        flip(b, S0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80049620);

    // Sum of the nine cells: a0 = 32-bit sum, v1 = 16-bit index.
    PSX_BH_BLOCK(cpu, 0x80049620, 2);
    {
        Blk b(cpu, 0x80049620u);
        b.set(A0, 0u);
        b.set(V1, 0u);
    }
    PSX_RUN_ON(cpu, 0x80049628);

    PSX_BH_BLOCK(cpu, 0x80049628, 9);
    {
        Blk b(cpu, 0x80049628u);
        b.lbu(V0, kGrid + (b.r(V1) & 0xFFFFu), V1);
        b.set(A0, b.r(A0) + b.r(V0));
        b.set(V1, (b.r(V1) + 1u) & 0xFFFFu);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V1) < 9u)
    PSX_BRANCH_END(cpu, 0x80049628, 0x8004964C)

    PSX_BH_BLOCK(cpu, 0x8004964C, 4);
    {
        Blk b(cpu, 0x8004964Cu);
        ctx(b, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(A0) & 0xFFFFu) != 9u)
    PSX_BRANCH_END(cpu, 0x80049698, 0x8004965C)

    // Complete: sub-screen 3 at phase 0, the box hidden, a 30-frame wait.
    PSX_BH_BLOCK(cpu, 0x8004965C, 15);
    {
        Blk b(cpu, 0x8004965Cu);
        store_b(b, V0, 3u, b.r(V1) + 1u, V1);
        b.sb(ZR, b.r(V1) + 2u, V1);
        b.sb_g(ZR, kBoxShown);
        ctx(b, V1);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_GOTO(cpu, 0x800496A8);

    PSX_BH_BLOCK(cpu, 0x80049698, 4);
    {
        Blk b(cpu, 0x80049698u);
        store_b(b, V0, 1u, b.r(V1) + 1u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800496A8);

    PSX_BH_BLOCK(cpu, 0x800496A8, 5);
    {
        Blk b(cpu, 0x800496A8u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Phase dispatch: the handler of byte +2 through the phase table.
void func_800496BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800496BC);

    PSX_BH_BLOCK(cpu, 0x800496BC, 13);
    {
        Blk b(cpu, 0x800496BCu);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        b.set(AT, hi_of(kPhaseTable));
        b.lw(V0, kPhaseTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x800496F0);

    PSX_BH_BLOCK(cpu, 0x800496F0, 4);
    {
        Blk b(cpu, 0x800496F0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Start wait: 30 frames, then phase 1 with timer 1 and read index 0.
void func_80049700(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049700);

    PSX_BH_BLOCK(cpu, 0x80049700, 10);
    {
        Blk b(cpu, 0x80049700u);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004974C, 0x80049728)

    PSX_BH_BLOCK(cpu, 0x80049728, 9);
    {
        Blk b(cpu, 0x80049728u);
        raise_byte(b, V1, 2u);
        store_h(b, V0, 1u, b.r(V1) + kCtxTimer, V1);
        b.sh(ZR, b.r(V1) + kCtxCount, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004974C);

    PSX_BH_BLOCK(cpu, 0x8004974C, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Clear sequence: one (cell, delay) pair per expiry of the timer; a delay
// of 0 ends the phase with a 30-frame timer.
void func_80049754(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049754);

    PSX_BH_BLOCK(cpu, 0x80049754, 10);
    {
        Blk b(cpu, 0x80049754u);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x80049808, 0x8004977C)

    PSX_BH_BLOCK(cpu, 0x8004977C, 27);
    {
        Blk b(cpu, 0x8004977Cu);
        b.lh(A0, b.r(V1) + kCtxCount, V1);
        b.set(V0, b.r(A0) + 1u);
        b.sh(V0, b.r(V1) + kCtxCount, V1);
        b.set(AT, hi_of(kClearTable));
        b.lbu(V0, kClearTable + b.r(A0), AT);
        b.sb(ZR, kGrid + b.r(V0), V0);
        ctx(b, V1);
        b.lh(A0, b.r(V1) + kCtxCount, V1);
        b.set(V0, b.r(A0) + 1u);
        b.sh(V0, b.r(V1) + kCtxCount, V1);
        b.set(AT, hi_of(kClearTable));
        b.lbu(A0, kClearTable + b.r(A0), AT);
        b.sh(A0, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    PSX_BRANCH_END(cpu, 0x80049808, 0x800497E8)

    PSX_BH_BLOCK(cpu, 0x800497E8, 8);
    {
        Blk b(cpu, 0x800497E8u);
        raise_byte(b, V1, 2u);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80049808);

    PSX_BH_BLOCK(cpu, 0x80049808, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Final wait: byte +0 raised, the sound, flag 33 of the screen array.
void func_80049810(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049810);

    PSX_BH_BLOCK(cpu, 0x80049810, 11);
    {
        Blk b(cpu, 0x80049810u);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x80049864, 0x8004983C)

    PSX_BH_BLOCK(cpu, 0x8004983C, 6);
    {
        Blk b(cpu, 0x8004983Cu);
        raise_byte(b, V1, 0u);
        sound_args(b, 0x18u);
    }
    PSX_CALL(cpu, kFnSound, 0x80049854);

    PSX_BH_BLOCK(cpu, 0x80049854, 4);
    {
        Blk b(cpu, 0x80049854u);
        b.set(A0, kScreenFlags);
        b.set(A1, 33u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x80049864);

    PSX_BH_BLOCK(cpu, 0x80049864, 4);
    {
        Blk b(cpu, 0x80049864u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Close of the grid screen: control bits 0x014F set, the saved view, the
// zone update, the box hidden, the module stopped.
void func_80049874(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049874);

    PSX_BH_BLOCK(cpu, 0x80049874, 13);
    {
        Blk b(cpu, 0x80049874u);
        open_frame(b, 24u, 16u);
        b.lhu_g(V0, kControl);
        b.set(V0, b.r(V0) | 0x014Fu);
        b.sh_g(V0, kControl);
        b.lhu_g(V0, kSavedView);
        b.sb_g(V0, kViewIndex);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnZoneUpdate, 0x800498A8);

    PSX_BH_BLOCK(cpu, 0x800498A8, 6);
    {
        Blk b(cpu, 0x800498A8u);
        b.sb_g(ZR, kBoxShown);
        b.set(A0, kScreenFlags);
        b.set(A1, 32u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagClear, 0x800498C0);

    PSX_BH_BLOCK(cpu, 0x800498C0, 4);
    {
        Blk b(cpu, 0x800498C0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Number box: the top and bottom lines, then for each of the three rows
// its left and right labels and its three cells (the cursor's cell in
// colour 1). s1 row counter (its inherited value places the lines), s2 the
// row's y, s4 column counter.
void func_800498D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800498D0);

    PSX_BH_BLOCK(cpu, 0x800498D0, 12);
    {
        Blk b(cpu, 0x800498D0u);
        b.set(SP, b.r(SP) - 48u);
        for (u32 i = 0; i < 7u; ++i) b.save(S0 + i, 16u + 4u * i);
        b.save(RA, 44);
        b.lbu_g(V0, kBoxShown);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049A58, 0x80049900)

    PSX_BH_BLOCK(cpu, 0x80049900, 5);
    {
        Blk b(cpu, 0x80049900u);
        b.set(S0, kSpText);
        b.set(A0, kSpText);
        b.set(A1, kFmtLine);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnFormat, 0x80049914);

    PSX_BH_BLOCK(cpu, 0x80049914, 8);
    {
        Blk b(cpu, 0x80049914u);
        b.set(S3, 123u + 8u * (b.r(S1) & 0xFFFFu));
        text_args(b, b.r(S3), 140u, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnText, 0x80049934);

    PSX_BH_BLOCK(cpu, 0x80049934, 5);
    {
        Blk b(cpu, 0x80049934u);
        text_args(b, b.r(S3), 196u, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnText, 0x80049948);

    PSX_BH_BLOCK(cpu, 0x80049948, 2);
    {
        Blk b(cpu, 0x80049948u);
        b.set(S1, 0u);
        b.set(S2, 154u);
    }
    PSX_RUN_ON(cpu, 0x80049950);

    // Row loop.
    PSX_BH_BLOCK(cpu, 0x80049950, 4);
    {
        Blk b(cpu, 0x80049950u);
        b.set(A0, b.r(S0));
        b.set(A1, kFmtLeft);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFormat, 0x80049960);

    PSX_BH_BLOCK(cpu, 0x80049960, 11);
    {
        Blk b(cpu, 0x80049960u);
        text_args(b, 123u, b.r(S2), 0u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL(cpu, kFnText, 0x8004998C);

    PSX_BH_BLOCK(cpu, 0x8004998C, 5);
    {
        Blk b(cpu, 0x8004998Cu);
        b.set(A0, b.r(S0));
        b.set(A1, kFmtRight);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnFormat, 0x800499A0);

    PSX_BH_BLOCK(cpu, 0x800499A0, 5);
    {
        Blk b(cpu, 0x800499A0u);
        text_args(b, 187u, b.r(S2), 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnText, 0x800499B4);

    PSX_BH_BLOCK(cpu, 0x800499B4, 5);
    {
        Blk b(cpu, 0x800499B4u);
        b.set(S4, 0u);
        b.set(S5, 0x31u + 3u * (b.r(S1) & 0xFFFFu));
        b.set(S6, 139u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800499C8);

    // Column loop: the colour.
    PSX_BH_BLOCK(cpu, 0x800499C8, 7);
    {
        Blk b(cpu, 0x800499C8u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != (R(S4) & 0xFFFFu))
    PSX_BRANCH_END(cpu, 0x800499F8, 0x800499E4)

    PSX_BH_BLOCK(cpu, 0x800499E4, 4);
    {
        Blk b(cpu, 0x800499E4u);
        b.lw(V0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != (R(S1) & 0xFFFFu))
    PSX_BRANCH_END(cpu, 0x800499F8, 0x800499F4)

    PSX_BH_BLOCK(cpu, 0x800499F4, 1);
    {
        Blk b(cpu, 0x800499F4u);
        b.set(S3, 1u);
    }
    PSX_GOTO(cpu, 0x800499FC);

    PSX_BH_BLOCK(cpu, 0x800499F8, 1);
    {
        Blk b(cpu, 0x800499F8u);
        b.set(S3, 3u);
    }
    PSX_RUN_ON(cpu, 0x800499FC);

    PSX_BH_BLOCK(cpu, 0x800499FC, 7);
    {
        Blk b(cpu, 0x800499FCu);
        b.set(A0, b.r(S0));
        b.set(A1, kFmtCell);
        b.set(A2, b.r(S5) + (b.r(S4) & 0xFFFFu));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFormat, 0x80049A18);

    PSX_BH_BLOCK(cpu, 0x80049A18, 6);
    {
        Blk b(cpu, 0x80049A18u);
        text_args(b, b.r(S6) + 16u * (b.r(S4) & 0xFFFFu), b.r(S2), b.r(S3));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnText, 0x80049A30);

    PSX_BH_BLOCK(cpu, 0x80049A30, 5);
    {
        Blk b(cpu, 0x80049A30u);
        b.set(S4, (b.r(S4) + 1u) & 0xFFFFu);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(S4) < 3u)
    PSX_BRANCH_END(cpu, 0x800499C8, 0x80049A44)

    PSX_BH_BLOCK(cpu, 0x80049A44, 5);
    {
        Blk b(cpu, 0x80049A44u);
        b.set(S1, (b.r(S1) + 1u) & 0xFFFFu);
        b.set(S2, b.r(S2) + 14u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S1) < 3u)
    PSX_BRANCH_END(cpu, 0x80049950, 0x80049A58)

    PSX_BH_BLOCK(cpu, 0x80049A58, 11);
    {
        Blk b(cpu, 0x80049A58u);
        b.restore(RA, 44);
        for (u32 i = 7; i-- > 0;) b.restore(S0 + i, 16u + 4u * i);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 48u);

    PSX_FN_END();
}

// Overlay sync: room overlay sprite k shown when grid cell k - 1 is
// non-zero, hidden otherwise, k = 1..9.
void func_80049A84(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049A84);

    PSX_BH_BLOCK(cpu, 0x80049A84, 7);
    {
        Blk b(cpu, 0x80049A84u);
        b.set(SP, b.r(SP) - 32u);
        b.save(S1, 20);
        b.save(RA, 24);
        b.save(S0, 16);
        b.set(S0, 1u);
        b.set(S1, kGrid - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80049AA0);

    PSX_BH_BLOCK(cpu, 0x80049AA0, 4);
    {
        Blk b(cpu, 0x80049AA0u);
        b.lbu(V0, b.r(S1) + b.r(S0), S1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049AC0, 0x80049AB0)

    PSX_BH_BLOCK(cpu, 0x80049AB0, 2);
    {
        Blk b(cpu, 0x80049AB0u);
        b.set(A0, b.r(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnShowOverlay, 0x80049AB8);

    PSX_BH_BLOCK(cpu, 0x80049AB8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80049ACC);

    PSX_BH_BLOCK(cpu, 0x80049AC0, 2);
    {
        Blk b(cpu, 0x80049AC0u);
        b.set(A0, b.r(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnHideOverlay, 0x80049AC8);

    PSX_BH_BLOCK(cpu, 0x80049AC8, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80049ACC);

    PSX_BH_BLOCK(cpu, 0x80049ACC, 4);
    {
        Blk b(cpu, 0x80049ACCu);
        b.set(S0, (b.r(S0) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S0) < 10u)
    PSX_BRANCH_END(cpu, 0x80049AA0, 0x80049ADC)

    PSX_BH_BLOCK(cpu, 0x80049ADC, 6);
    {
        Blk b(cpu, 0x80049ADCu);
        b.restore(RA, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Draw dispatch: the screen's draw routine of byte +0, then the eight
// common draw routines in the order 3, 2, 1, 0, 5, 4, 6, 7.
void func_80049AF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80049AF4);

    PSX_BH_BLOCK(cpu, 0x80049AF4, 13);
    {
        Blk b(cpu, 0x80049AF4u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0), V0);
        b.set(AT, hi_of(kDrawTable));
        b.lw(V0, kDrawTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x80049B28);

    PSX_BH_BLOCK(cpu, 0x80049B28, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004DB80u, 0x80049B30);
    PSX_BH_BLOCK(cpu, 0x80049B30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004D868u, 0x80049B38);
    PSX_BH_BLOCK(cpu, 0x80049B38, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004D0FCu, 0x80049B40);
    PSX_BH_BLOCK(cpu, 0x80049B40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004CE50u, 0x80049B48);
    PSX_BH_BLOCK(cpu, 0x80049B48, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004DFACu, 0x80049B50);
    PSX_BH_BLOCK(cpu, 0x80049B50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004DE74u, 0x80049B58);
    PSX_BH_BLOCK(cpu, 0x80049B58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004E120u, 0x80049B60);
    PSX_BH_BLOCK(cpu, 0x80049B60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, 0x8004E3F4u, 0x80049B68);

    PSX_BH_BLOCK(cpu, 0x80049B68, 4);
    {
        Blk b(cpu, 0x80049B68u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}
