// The one-row text-entry panel (its step dispatcher, opening and input
// wait) and the one-row check sequence (step dispatcher, panel closing,
// row playback, the check against the fixed answer and its two outcomes).
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kRec2 = kRecords + 2u * kRecSize;
constexpr u32 kCancel = kRec3 + 1u;
constexpr u32 kPanelContent = 0x80091FA4u;
constexpr u32 kAnswer = 0x80091FE4u;

}  // namespace

// Step dispatcher of the one-row panel: the handler of byte +2.
void func_8004B504(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B504);

    PSX_BH_BLOCK(cpu, 0x8004B504, 13);
    {
        Blk b(cpu, 0x8004B504u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        b.set(AT, hi_of(0x8009247Cu));
        b.lw(V0, 0x8009247Cu + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004B538);

    PSX_BH_BLOCK(cpu, 0x8004B538, 4);
    {
        Blk b(cpu, 0x8004B538u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Opening: a countdown at +0x10; when it runs out the panel is built on
// record 2 with the grid on record 3 (both faded in), row 0 opened on
// record 2, view 5 pending, the grid cursor at column 1, row 0, a sound
// and the figures' command 0x47. s0 = 1 across the calls.
void func_8004B548(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B548);

    PSX_BH_BLOCK(cpu, 0x8004B548, 12);
    {
        Blk b(cpu, 0x8004B548u);
        b.set(SP, b.r(SP) - 40u);
        b.save(RA, 0x24u);
        b.save(S0, 0x20u);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B680, 0x8004B578)

    PSX_BH_BLOCK(cpu, 0x8004B578, 19);
    {
        Blk b(cpu, 0x8004B578u);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        b.set(S0, 1u);
        b.sb_g(S0, kJitter);
        store_w(b, V0, 4u, b.r(SP) + 0x10u, SP);
        store_w(b, V0, 4u, b.r(SP) + 0x14u, SP);
        store_w(b, V0, kPanelContent, b.r(SP) + 0x18u, SP);
        b.set(A0, 2u);
        b.set(A1, static_cast<u32>(-144));
        b.set(A2, static_cast<u32>(-104));
        b.set(A3, 16u);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004B5C4);

    PSX_BH_BLOCK(cpu, 0x8004B5C4, 21);
    {
        Blk b(cpu, 0x8004B5C4u);
        store_bg(b, V0, 2u, kRows + 1u);
        store_hg(b, V0, 12u, kRows + 2u);
        b.sb_g(S0, kRec2);
        b.sb_g(S0, kRec2 + 0x10u);
        b.sb_g(S0, kRec3 + 0x10u);
        b.sb_g(S0, kRows);
        store_hg(b, V0, 3u, kRows + 4u);
        b.sb_g(S0, kRows + 0x0Fu);
        b.set(A0, 0u);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8004CD10, 0x8004B618);

    PSX_BH_BLOCK(cpu, 0x8004B618, 21);
    {
        Blk b(cpu, 0x8004B618u);
        store_hg(b, V0, 0x85u, kViewChange);
        b.sb_g(ZR, kCursor + 6u);
        b.sb_g(ZR, kCursor);
        b.sb_g(S0, kRec3);
        b.sh_g(ZR, kRec3 + 0x1Au);
        ctx(b, V1);
        b.sw(S0, b.r(V1) + 4u, V1);
        b.sw(ZR, b.r(V1) + 8u, V1);
        b.sh(ZR, b.r(V1) + kCtxTimer, V1);
        b.set(A0, 2u);
        b.set(A1, 0x19u);
        b.set(A2, 0u);
    }
    PSX_CALL(cpu, kFnSound, 0x8004B66C);

    PSX_BH_BLOCK(cpu, 0x8004B66C, 5);
    {
        Blk b(cpu, 0x8004B66Cu);
        store_bg(b, V0, 0x47u, kCmd0);
        b.sb_g(V0, kCmd1);
    }
    PSX_RUN_ON(cpu, 0x8004B680);

    PSX_BH_BLOCK(cpu, 0x8004B680, 5);
    {
        Blk b(cpu, 0x8004B680u);
        b.restore(RA, 0x24u);
        b.restore(S0, 0x20u);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}

// Input wait: nothing while record 2 or 3 fades; then the cursor on and
// the grid input while byte +3 is 0, else the next step.
void func_8004B694(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B694);

    PSX_BH_BLOCK(cpu, 0x8004B694, 5);
    {
        Blk b(cpu, 0x8004B694u);
        open_frame(b, 24u, 16u);
        b.lbu_g(V0, kRec2 + 0x10u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B704, 0x8004B6A8)

    PSX_BH_BLOCK(cpu, 0x8004B6A8, 5);
    {
        Blk b(cpu, 0x8004B6A8u);
        b.lbu_g(V0, kRec3 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B704, 0x8004B6BC)

    PSX_BH_BLOCK(cpu, 0x8004B6BC, 8);
    {
        Blk b(cpu, 0x8004B6BCu);
        store_bg(b, V0, 1u, kCursor);
        ctx(b, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B6FC, 0x8004B6DC)

    PSX_BH_BLOCK(cpu, 0x8004B6DC, 8);
    {
        Blk b(cpu, 0x8004B6DCu);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004B704);

    PSX_BH_BLOCK(cpu, 0x8004B6FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004A650, 0x8004B704);

    PSX_BH_BLOCK(cpu, 0x8004B704, 4);
    {
        Blk b(cpu, 0x8004B704u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Step dispatcher of the one-row check sequence: the handler of byte +3.
void func_8004B714(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B714);

    PSX_BH_BLOCK(cpu, 0x8004B714, 13);
    {
        Blk b(cpu, 0x8004B714u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 3u, V0);
        b.set(AT, hi_of(0x80092488u));
        b.lw(V0, 0x80092488u + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_CALL_REG(cpu, V0, 0x8004B748);

    PSX_BH_BLOCK(cpu, 0x8004B748, 4);
    {
        Blk b(cpu, 0x8004B748u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Closing start: records 2 and 3 fade out, picture state 0x32, the cursor
// off, the figures' command 0x40.
void func_8004B758(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B758);

    PSX_BH_BLOCK(cpu, 0x8004B758, 24);
    {
        Blk b(cpu, 0x8004B758u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        b.set(V0, 0x81u);
        b.sb_g(V0, kRec2 + 0x10u);
        b.sb_g(V0, kRec3 + 0x10u);
        store_bg(b, V0, 0x32u, kDraw4State);
        b.sb_g(ZR, kCursor);
        store_bg(b, V0, 0x40u, kCmd0);
        b.sb_g(V0, kCmd1);
        PSX_CYC_ESTIMATE(4);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Closing wait: once both fades are over, records 2 and 3 hidden; after a
// cancel the second figure's command 0x46, else row 0 played back; view 4
// pending with a delay of 2 either way.
void func_8004B7B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B7B8);

    PSX_BH_BLOCK(cpu, 0x8004B7B8, 6);
    {
        Blk b(cpu, 0x8004B7B8u);
        b.lbu_g(V0, kRec2 + 0x10u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B860, 0x8004B7D0)

    PSX_BH_BLOCK(cpu, 0x8004B7D0, 5);
    {
        Blk b(cpu, 0x8004B7D0u);
        b.lbu_g(V0, kRec3 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B860, 0x8004B7E4)

    PSX_BH_BLOCK(cpu, 0x8004B7E4, 16);
    {
        Blk b(cpu, 0x8004B7E4u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        b.lbu_g(A0, kCancel);
        b.sb_g(ZR, kRec2);
        b.sb_g(ZR, kRec2 + 0x10u);
        b.sb_g(ZR, kRec3);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B834, 0x8004B824)

    PSX_BH_BLOCK(cpu, 0x8004B824, 4);
    {
        Blk b(cpu, 0x8004B824u);
        store_bg(b, V0, 0x46u, kCmd1);
    }
    PSX_GOTO(cpu, 0x8004B84C);

    PSX_BH_BLOCK(cpu, 0x8004B834, 6);
    {
        Blk b(cpu, 0x8004B834u);
        store_bg(b, V0, 1u, kPlay);
        b.sh_g(ZR, kPlay + 0x12u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004B84C);

    PSX_BH_BLOCK(cpu, 0x8004B84C, 5);
    {
        Blk b(cpu, 0x8004B84Cu);
        store_hg(b, V0, 2u, kViewDelay);
        store_hg(b, V0, 0x84u, kViewChange);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004B860);

    PSX_BH_BLOCK(cpu, 0x8004B860, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Playback wait: after a cancel, word 0x201 once the second figure marks
// its command done; else the next step once the sequencer has stopped.
void func_8004B868(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B868);

    PSX_BH_BLOCK(cpu, 0x8004B868, 5);
    {
        Blk b(cpu, 0x8004B868u);
        b.lbu_g(V0, kCancel);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B8A4, 0x8004B87C)

    PSX_BH_BLOCK(cpu, 0x8004B87C, 6);
    {
        Blk b(cpu, 0x8004B87Cu);
        b.lbu_g(V0, kCmd1);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B8D4, 0x8004B894)

    PSX_BH_BLOCK(cpu, 0x8004B894, 4);
    {
        Blk b(cpu, 0x8004B894u);
        ctx(b, V1);
        store_w(b, V0, 0x201u, b.r(V1), V1);
    }
    PSX_GOTO(cpu, 0x8004B8D4);

    PSX_BH_BLOCK(cpu, 0x8004B8A4, 5);
    {
        Blk b(cpu, 0x8004B8A4u);
        b.lbu_g(V0, kPlay);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B8D4, 0x8004B8B8)

    PSX_BH_BLOCK(cpu, 0x8004B8B8, 7);
    {
        Blk b(cpu, 0x8004B8B8u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004B8D4);

    PSX_BH_BLOCK(cpu, 0x8004B8D4, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// One-row check: row 0 against the fixed answer; equal: step 5, picture
// 3, jitter bit 1; different: step 4, picture 2 and the error sound; a
// 90-frame timer either way.
void func_8004B8DC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B8DC);

    PSX_BH_BLOCK(cpu, 0x8004B8DC, 8);
    {
        Blk b(cpu, 0x8004B8DCu);
        open_frame(b, 24u, 16u);
        b.set(A0, kRowText);
        b.set(A1, kAnswer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnStrcmp, 0x8004B8FC);

    PSX_BH_BLOCK(cpu, 0x8004B8FC, 2);
    {
        Blk b(cpu, 0x8004B8FCu);
        b.set(A0, 2u);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B944, 0x8004B904)

    PSX_BH_BLOCK(cpu, 0x8004B904, 14);
    {
        Blk b(cpu, 0x8004B904u);
        ctx(b, V1);
        store_b(b, V0, 4u, b.r(V1) + 3u, V1);
        store_bg(b, V0, 2u, kDraw4Pic);
        b.set(A1, 0x19u);
        b.set(A2, 0u);
        store_h(b, V0, 90u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSound, 0x8004B93C);

    PSX_BH_BLOCK(cpu, 0x8004B93C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004B984);

    PSX_BH_BLOCK(cpu, 0x8004B944, 16);
    {
        Blk b(cpu, 0x8004B944u);
        ctx(b, V1);
        store_b(b, V0, 5u, b.r(V1) + 3u, V1);
        store_bg(b, V0, 3u, kDraw4Pic);
        store_h(b, V0, 90u, b.r(V1) + kCtxTimer, V1);
        b.lbu_g(V0, kJitter);
        b.set(V0, b.r(V0) | 2u);
        b.sb_g(V0, kJitter);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004B984);

    PSX_BH_BLOCK(cpu, 0x8004B984, 4);
    {
        Blk b(cpu, 0x8004B984u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// One-row failure step: the timer lowered while above 0; at 0 with both
// figures' done bits set, sub-screen 2; at 75 the figures' command 0x44.
void func_8004B994(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B994);

    PSX_BH_BLOCK(cpu, 0x8004B994, 7);
    {
        Blk b(cpu, 0x8004B994u);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004B9B4, 0x8004B9B0)

    PSX_BH_BLOCK(cpu, 0x8004B9B0, 1);
    {
        Blk b(cpu, 0x8004B9B0u);
        b.set(V0, b.r(V0) - 1u);
    }
    PSX_RUN_ON(cpu, 0x8004B9B4);

    PSX_BH_BLOCK(cpu, 0x8004B9B4, 7);
    {
        Blk b(cpu, 0x8004B9B4u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004BA14, 0x8004B9D0)

    PSX_BH_BLOCK(cpu, 0x8004B9D0, 6);
    {
        Blk b(cpu, 0x8004B9D0u);
        b.lbu_g(V0, kCmd0);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BA14, 0x8004B9E8)

    PSX_BH_BLOCK(cpu, 0x8004B9E8, 6);
    {
        Blk b(cpu, 0x8004B9E8u);
        b.lbu_g(V0, kCmd1);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BA14, 0x8004BA00)

    PSX_BH_BLOCK(cpu, 0x8004BA00, 5);
    {
        Blk b(cpu, 0x8004BA00u);
        store_b(b, V0, 2u, b.r(A0) + 1u, A0);
        b.sb(ZR, b.r(A0) + 2u, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004BA14);

    PSX_BH_BLOCK(cpu, 0x8004BA14, 7);
    {
        Blk b(cpu, 0x8004BA14u);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 75u)
    PSX_BRANCH_END(cpu, 0x8004BA40, 0x8004BA30)

    PSX_BH_BLOCK(cpu, 0x8004BA30, 4);
    {
        Blk b(cpu, 0x8004BA30u);
        store_bg(b, V0, 0x44u, kCmd0);
        b.sb_g(V0, kCmd1);
    }
    PSX_RUN_ON(cpu, 0x8004BA40);

    PSX_BH_BLOCK(cpu, 0x8004BA40, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// One-row success step: the timer lowered while above 0; at 0 the next
// sub-screen with row 0 hidden and jitter state 1.
void func_8004BA48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BA48);

    PSX_BH_BLOCK(cpu, 0x8004BA48, 7);
    {
        Blk b(cpu, 0x8004BA48u);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004BA68, 0x8004BA64)

    PSX_BH_BLOCK(cpu, 0x8004BA64, 1);
    {
        Blk b(cpu, 0x8004BA64u);
        b.set(V0, b.r(V0) - 1u);
    }
    PSX_RUN_ON(cpu, 0x8004BA68);

    PSX_BH_BLOCK(cpu, 0x8004BA68, 7);
    {
        Blk b(cpu, 0x8004BA68u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004BAB8, 0x8004BA84)

    PSX_BH_BLOCK(cpu, 0x8004BA84, 13);
    {
        Blk b(cpu, 0x8004BA84u);
        raise_byte(b, A0, 1u);
        b.sb(ZR, b.r(A0) + 2u, A0);
        b.sb_g(ZR, kRows);
        store_bg(b, V0, 1u, kJitter);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004BAB8);

    PSX_BH_BLOCK(cpu, 0x8004BAB8, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
