// The two-row text entry sub-screen (its phase dispatcher, set-up, entry
// step dispatcher and the steps that fade the panels in, take the two rows
// and fade the panels out) and the row playback steps that follow it.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPanelContent = 0x80091EC8u;
constexpr u32 kPanelRowHalf = 0x80091EF0u;
constexpr u32 kRec0 = kRecords;
constexpr u32 kCancel = kRec3 + 1u;
constexpr u32 kRow1 = kRows + kRowSize;

}  // namespace

// Phase dispatcher of the two-row entry: the handler of byte +2.
void func_8004A430(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A430);

    PSX_BH_BLOCK(cpu, 0x8004A430, 13);
    {
        Blk b(cpu, 0x8004A430u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        b.set(AT, hi_of(0x80092420u));
        b.lw(V0, 0x80092420u + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004A464);

    PSX_BH_BLOCK(cpu, 0x8004A464, 4);
    {
        Blk b(cpu, 0x8004A464u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Set-up: phase 1; panel record 0 filled, shown and faded in with the grid
// record 3; row 0 placed and opened; view 5 pending; the grid cursor at
// column 1, row 0; the two figures' command bytes 0x47.
void func_8004A474(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A474);

    PSX_BH_BLOCK(cpu, 0x8004A474, 22);
    {
        Blk b(cpu, 0x8004A474u);
        open_frame(b, 40u, 32u);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        b.set(A0, 0u);
        b.set(A1, static_cast<u32>(-144));
        b.set(A2, static_cast<u32>(-104));
        b.set(A3, 16u);
        store_w(b, V0, 4u, b.r(SP) + 16u, SP);
        store_w(b, V0, 3u, b.r(SP) + 20u, SP);
        store_w(b, V0, kPanelContent, b.r(SP) + 24u, SP);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004A4CC);

    PSX_BH_BLOCK(cpu, 0x8004A4CC, 29);
    {
        Blk b(cpu, 0x8004A4CCu);
        b.set(V0, 1u);
        b.sb_g(V0, kRec0);
        b.sb_g(V0, kRec0 + 0x10u);
        b.sb_g(V0, kRec3 + 0x10u);
        b.sb_g(V0, kRec3);
        store_hg(b, V0, 7u, kRows + 2u);
        b.sh_g(ZR, kRec3 + 0x1Au);
        b.sh_g(ZR, kPanelRowHalf);
        b.sb_g(ZR, kRows);
        b.sb_g(ZR, kRows + 1u);
        store_hg(b, V0, 2u, kRows + 4u);
        b.sb_g(ZR, kRows + 0x0Fu);
        b.sb_g(ZR, kRow1);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8004CD10, 0x8004A540);

    PSX_BH_BLOCK(cpu, 0x8004A540, 21);
    {
        Blk b(cpu, 0x8004A540u);
        store_hg(b, V0, 0x85u, kViewChange);
        b.sb_g(ZR, kDraw4Pic);
        b.sh_g(ZR, kViewDelay);
        ctx(b, V1);
        store_w(b, V0, 1u, b.r(V1) + 4u, V1);
        b.sw(ZR, b.r(V1) + 8u, V1);
        store_bg(b, V0, 0x47u, kCmd0);
        b.sb_g(V0, kCmd1);
        b.restore(RA, 32);
        PSX_CYC_ESTIMATE(2);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}

// Entry step dispatcher: the handler of byte +3.
void func_8004A594(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A594);

    PSX_BH_BLOCK(cpu, 0x8004A594, 13);
    {
        Blk b(cpu, 0x8004A594u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 3u, V0);
        b.set(AT, hi_of(0x8009242Cu));
        b.lw(V0, 0x8009242Cu + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004A5C8);

    PSX_BH_BLOCK(cpu, 0x8004A5C8, 4);
    {
        Blk b(cpu, 0x8004A5C8u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step 0: waits for both panels' fades, then edits row 0 with the
// character cursor shown.
void func_8004A5D8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A5D8);

    PSX_BH_BLOCK(cpu, 0x8004A5D8, 5);
    {
        Blk b(cpu, 0x8004A5D8u);
        b.lbu_g(V0, kRec0 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A648, 0x8004A5EC)

    PSX_BH_BLOCK(cpu, 0x8004A5EC, 5);
    {
        Blk b(cpu, 0x8004A5ECu);
        b.lbu_g(V0, kRec3 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A648, 0x8004A600)

    PSX_BH_BLOCK(cpu, 0x8004A600, 18);
    {
        Blk b(cpu, 0x8004A600u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        b.sh(ZR, b.r(V1) + kCtxTimer, V1);
        store_bg(b, V0, 1u, kRows);
        b.sb_g(V0, kCursor);
        b.sb_g(ZR, kCursor + 6u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004A648);

    PSX_BH_BLOCK(cpu, 0x8004A648, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Entry of one row (+0x10): the grid's result accepts the row (-1),
// cancels (-2 or the back button) or edits the row's text.
void func_8004A650(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A650);

    PSX_BH_BLOCK(cpu, 0x8004A650, 7);
    {
        Blk b(cpu, 0x8004A650u);
        b.set(SP, b.r(SP) - 24u);
        b.save(RA, 20);
        b.save(S0, 16);
        b.sb_g(ZR, kCancel);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8004C958, 0x8004A66C);

    PSX_BH_BLOCK(cpu, 0x8004A66C, 5);
    {
        Blk b(cpu, 0x8004A66Cu);
        b.set(S0, psx_sext16(b.r(V0)));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(S0) != 0xFFFFFFFFu)
    PSX_BRANCH_END(cpu, 0x8004A6A0, 0x8004A680)

    PSX_BH_BLOCK(cpu, 0x8004A680, 8);
    {
        Blk b(cpu, 0x8004A680u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004A73C);

    PSX_BH_BLOCK(cpu, 0x8004A6A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 0xFFFFFFFEu)
    PSX_BRANCH_END(cpu, 0x8004A6C0, 0x8004A6A8)

    PSX_BH_BLOCK(cpu, 0x8004A6A8, 6);
    {
        Blk b(cpu, 0x8004A6A8u);
        b.lhu_g(V0, kMappedPressed);
        b.set(V0, b.r(V0) & 0x8000u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A6E8, 0x8004A6C0)

    PSX_BH_BLOCK(cpu, 0x8004A6C0, 10);
    {
        Blk b(cpu, 0x8004A6C0u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_bg(b, V0, 1u, kCancel);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004A73C);

    PSX_BH_BLOCK(cpu, 0x8004A6E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A73C, 0x8004A6F0)

    PSX_BH_BLOCK(cpu, 0x8004A6F0, 12);
    {
        Blk b(cpu, 0x8004A6F0u);
        ctx(b, V1);
        b.lh(V0, b.r(V1) + kCtxTimer, V1);
        b.set(A1, kRowText + kRowSize * b.r(V0));
        b.set(A0, b.r(S0));
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8004CC70, 0x8004A720);

    PSX_BH_BLOCK(cpu, 0x8004A720, 5);
    {
        Blk b(cpu, 0x8004A720u);
        b.lbu_g(V0, kCursor + 7u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 7u)
    PSX_BRANCH_END(cpu, 0x8004A73C, 0x8004A734)

    PSX_BH_BLOCK(cpu, 0x8004A734, 2);
    {
        Blk b(cpu, 0x8004A734u);
        b.sb_g(ZR, kCursor + 0x0Au);
    }
    PSX_RUN_ON(cpu, 0x8004A73C);

    PSX_BH_BLOCK(cpu, 0x8004A73C, 5);
    {
        Blk b(cpu, 0x8004A73Cu);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step 2, after row 0: module state 2 on a cancel, else row 1 placed,
// shown and opened for editing.
void func_8004A750(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A750);

    PSX_BH_BLOCK(cpu, 0x8004A750, 5);
    {
        Blk b(cpu, 0x8004A750u);
        open_frame(b, 24u, 16u);
        b.lbu_g(V0, kCancel);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A778, 0x8004A764)

    PSX_BH_BLOCK(cpu, 0x8004A764, 5);
    {
        Blk b(cpu, 0x8004A764u);
        ctx(b, V1);
        store_w(b, V0, 2u, b.r(V1), V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004A7E4);

    PSX_BH_BLOCK(cpu, 0x8004A778, 27);
    {
        Blk b(cpu, 0x8004A778u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        b.set(V0, 1u);
        b.sb_g(V0, kRow1);
        b.sb_g(V0, kRow1 + 0x0Fu);
        store_hg(b, V0, 12u, kPanelRowHalf);
        b.sh_g(V0, kRow1 + 2u);
        store_hg(b, V0, 3u, kRow1 + 4u);
        b.sb_g(ZR, kRow1 + 1u);
        ctx(b, V1);
        store_h(b, V0, 1u, b.r(V1) + kCtxTimer, V1);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8004CD10, 0x8004A7E4);

    PSX_BH_BLOCK(cpu, 0x8004A7E4, 4);
    {
        Blk b(cpu, 0x8004A7E4u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step 4, after row 1: module state 2 on a cancel, else both panels fade
// out, figures 0x40, draw state 2, the cursor off and view 4 pending.
void func_8004A7F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A7F4);

    PSX_BH_BLOCK(cpu, 0x8004A7F4, 5);
    {
        Blk b(cpu, 0x8004A7F4u);
        b.lbu_g(V0, kCancel);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004A818, 0x8004A808)

    PSX_BH_BLOCK(cpu, 0x8004A808, 4);
    {
        Blk b(cpu, 0x8004A808u);
        ctx(b, V1);
        store_w(b, V0, 2u, b.r(V1), V1);
    }
    PSX_GOTO(cpu, 0x8004A884);

    PSX_BH_BLOCK(cpu, 0x8004A818, 27);
    {
        Blk b(cpu, 0x8004A818u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        b.set(V0, 0x81u);
        b.sb_g(V0, kRec0 + 0x10u);
        b.sb_g(V0, kRec3 + 0x10u);
        b.set(V0, 0x40u);
        b.sb_g(V0, kCmd0);
        b.sb_g(V0, kCmd1);
        store_bg(b, V0, 2u, kDraw4State);
        b.sb_g(ZR, kCursor);
        b.sh_g(ZR, kViewDelay);
        store_hg(b, V0, 0x84u, kViewChange);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004A884);

    PSX_BH_BLOCK(cpu, 0x8004A884, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step 5: waits for both panels' fades, then phase 2 with rows and panels
// hidden.
void func_8004A88C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A88C);

    PSX_BH_BLOCK(cpu, 0x8004A88C, 5);
    {
        Blk b(cpu, 0x8004A88Cu);
        b.lbu_g(V0, kRec0 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A900, 0x8004A8A0)

    PSX_BH_BLOCK(cpu, 0x8004A8A0, 5);
    {
        Blk b(cpu, 0x8004A8A0u);
        b.lbu_g(V0, kRec3 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A900, 0x8004A8B4)

    PSX_BH_BLOCK(cpu, 0x8004A8B4, 19);
    {
        Blk b(cpu, 0x8004A8B4u);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        b.sb_g(ZR, kRows);
        b.sb_g(ZR, kRow1);
        b.sb_g(ZR, kRec0);
        b.sb_g(ZR, kRec3);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004A900);

    PSX_BH_BLOCK(cpu, 0x8004A900, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step dispatcher of the playback and check phase: the handler of byte +3.
void func_8004A908(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A908);

    PSX_BH_BLOCK(cpu, 0x8004A908, 13);
    {
        Blk b(cpu, 0x8004A908u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 3u, V0);
        b.set(AT, hi_of(0x80092444u));
        b.lw(V0, 0x80092444u + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004A93C);

    PSX_BH_BLOCK(cpu, 0x8004A93C, 4);
    {
        Blk b(cpu, 0x8004A93Cu);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Playback step 0: the sequencer started on row 0.
void func_8004A94C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A94C);

    PSX_BH_BLOCK(cpu, 0x8004A94C, 14);
    {
        Blk b(cpu, 0x8004A94Cu);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_bg(b, V0, 1u, kPlay);
        b.sh_g(ZR, kPlay + 0x12u);
        PSX_CYC_ESTIMATE(4);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Playback step 1: when the sequencer has stopped, the next row is
// played; after row 1 the next step.
void func_8004A984(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A984);

    PSX_BH_BLOCK(cpu, 0x8004A984, 6);
    {
        Blk b(cpu, 0x8004A984u);
        b.lbu_g(V0, kPlay);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004A9E8, 0x8004A99C)

    PSX_BH_BLOCK(cpu, 0x8004A99C, 10);
    {
        Blk b(cpu, 0x8004A99Cu);
        b.lhu_g(V0, kPlay + 0x12u);
        b.set(V0, b.r(V0) + 1u);
        b.sh_g(V0, kPlay + 0x12u);
        b.lh_g(V0, kPlay + 0x12u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 2u)
    PSX_BRANCH_END(cpu, 0x8004A9E4, 0x8004A9C4)

    PSX_BH_BLOCK(cpu, 0x8004A9C4, 8);
    {
        Blk b(cpu, 0x8004A9C4u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004A9E8);

    PSX_BH_BLOCK(cpu, 0x8004A9E4, 1);
    {
        Blk b(cpu, 0x8004A9E4u);
        store_bg(b, V0, 1u, kPlay);
    }
    PSX_RUN_ON(cpu, 0x8004A9E8);

    PSX_BH_BLOCK(cpu, 0x8004A9E8, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
