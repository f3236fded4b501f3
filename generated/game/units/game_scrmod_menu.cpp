// The choice menu: its frame (set-up or per-frame step, the cursor and the
// step dispatch), the opening wait, the three-way choice, the two-item
// menu with its confirm, and the sequence after a choice (the menu's
// close, the figures' commands, the blinking picture and the row of
// three sprites).
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kStepTable = 0x80092458u;
constexpr u32 kRec0 = kRecords, kRec1 = kRecords + kRecSize, kRec2 = kRecords + 2u * kRecSize;
constexpr u32 kMenuContent1 = 0x80091F34u, kMenuContent2 = 0x80091F04u, kMenuContent0 = 0x80091F64u;
constexpr u32 kRowParts = 0x80092190u;

// The three stack words of a record fill.
inline void fill_stack(Blk& b, u32 w16, u32 w20, u32 w24) {
    b.set(V0, w16);
    b.sw(V0, b.r(SP) + 16u, SP);
    b.set(V0, w20);
    b.sw(V0, b.r(SP) + 20u, SP);
    b.set(V0, w24);
    b.sw(V0, b.r(SP) + 24u, SP);
}

inline void fill_args(Blk& b, u32 k, u32 x, u32 y, u32 h6) {
    b.set(A0, k);
    b.set(A1, x);
    b.set(A2, y);
    b.set(A3, h6);
}

}  // namespace

// Menu frame: the set-up while byte +2 is 0, else the cursor and step.
void func_8004AC30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AC30);

    PSX_BH_BLOCK(cpu, 0x8004AC30, 8);
    {
        Blk b(cpu, 0x8004AC30u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AC60, 0x8004AC50)

    PSX_BH_BLOCK(cpu, 0x8004AC50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004AC78, 0x8004AC58);

    PSX_BH_BLOCK(cpu, 0x8004AC58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004AC68);

    PSX_BH_BLOCK(cpu, 0x8004AC60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004ADB8, 0x8004AC68);

    PSX_BH_BLOCK(cpu, 0x8004AC68, 4);
    {
        Blk b(cpu, 0x8004AC68u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Menu set-up: record 1 filled and hidden, record 2 filled, shown and
// faded in, the list cursor (three items, off) on record 1, view 5
// pending, rows and picture state cleared, timer 12, highest item 2.
void func_8004AC78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AC78);

    PSX_BH_BLOCK(cpu, 0x8004AC78, 22);
    {
        Blk b(cpu, 0x8004AC78u);
        b.set(SP, b.r(SP) - 40u);
        b.save(RA, 36);
        b.save(S0, 32);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        b.set(S0, 3u);
        fill_stack(b, b.r(S0), b.r(S0), kMenuContent1);
        fill_args(b, 1u, static_cast<u32>(-16), static_cast<u32>(-56), 4u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004ACD0);

    PSX_BH_BLOCK(cpu, 0x8004ACD0, 14);
    {
        Blk b(cpu, 0x8004ACD0u);
        b.sb_g(ZR, kRec1);
        b.sb_g(ZR, kRec1 + 0x10u);
        fill_stack(b, b.r(S0), b.r(S0), kMenuContent2);
        fill_args(b, 2u, static_cast<u32>(-144), static_cast<u32>(-104), 16u);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004AD08);

    PSX_BH_BLOCK(cpu, 0x8004AD08, 44);
    {
        Blk b(cpu, 0x8004AD08u);
        b.set(V0, 1u);
        b.sb_g(V0, kRec2);
        b.sb_g(V0, kRec2 + 0x10u);
        b.sb_g(V0, kCursor + 1u);
        b.sb_g(V0, kCursor + 6u);
        store_bg(b, V0, 5u, kCursor + 8u);
        store_hg(b, V0, 0x85u, kViewChange);
        b.sh_g(ZR, kCursor + 2u);
        b.sh_g(ZR, kCursor + 4u);
        b.sb_g(ZR, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
        b.sb_g(ZR, kCursor);
        b.sb_g(ZR, kRows);
        b.sb_g(ZR, kRows + kRowSize);
        b.sb_g(ZR, kDraw4Pic);
        b.sh_g(ZR, kViewDelay);
        ctx(b, V1);
        store_h(b, V0, 12u, b.r(V1) + kCtxTimer, V1);
        store_h(b, V0, 2u, b.r(V1) + kCtxCount, V1);
        b.restore(RA, 36);
        b.restore(S0, 32);
        PSX_CYC_ESTIMATE(2);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}

// Menu step: the list cursor moved by the raw pressed up and down bits
// while active (within 0..+0x12), then the step handler of byte +3.
void func_8004ADB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004ADB8);

    PSX_BH_BLOCK(cpu, 0x8004ADB8, 5);
    {
        Blk b(cpu, 0x8004ADB8u);
        open_frame(b, 24u, 16u);
        b.lbu_g(V0, kCursor);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AE54, 0x8004ADCC)

    PSX_BH_BLOCK(cpu, 0x8004ADCC, 6);
    {
        Blk b(cpu, 0x8004ADCCu);
        b.lhu_g(A0, kPadPressed);
        b.set(V0, b.r(A0) & 0x1000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AE08, 0x8004ADE4)

    PSX_BH_BLOCK(cpu, 0x8004ADE4, 5);
    {
        Blk b(cpu, 0x8004ADE4u);
        b.lbu_g(V0, kCursor + 7u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AE08, 0x8004ADF8)

    PSX_BH_BLOCK(cpu, 0x8004ADF8, 4);
    {
        Blk b(cpu, 0x8004ADF8u);
        b.set(V0, b.r(V0) - 1u);
        b.sb_g(V0, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
    }
    PSX_RUN_ON(cpu, 0x8004AE08);

    PSX_BH_BLOCK(cpu, 0x8004AE08, 6);
    {
        Blk b(cpu, 0x8004AE08u);
        b.lhu_g(V0, kPadPressed);
        b.set(V0, b.r(V0) & 0x4000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AE54, 0x8004AE20)

    PSX_BH_BLOCK(cpu, 0x8004AE20, 10);
    {
        Blk b(cpu, 0x8004AE20u);
        b.lbu_g(V1, kCursor + 7u);
        ctx(b, V0);
        b.lh(V0, b.r(V0) + kCtxCount, V0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(!(static_cast<i32>(R(V1)) < static_cast<i32>(R(V0))))
    PSX_BRANCH_END(cpu, 0x8004AE54, 0x8004AE48)

    PSX_BH_BLOCK(cpu, 0x8004AE48, 3);
    {
        Blk b(cpu, 0x8004AE48u);
        b.set(V1, b.r(V1) + 1u);
        b.sb_g(V1, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
    }
    PSX_RUN_ON(cpu, 0x8004AE54);

    PSX_BH_BLOCK(cpu, 0x8004AE54, 12);
    {
        Blk b(cpu, 0x8004AE54u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 3u, V0);
        b.set(AT, hi_of(kStepTable));
        b.lw(V0, kStepTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL_REG(cpu, V0, 0x8004AE84);

    PSX_BH_BLOCK(cpu, 0x8004AE84, 4);
    {
        Blk b(cpu, 0x8004AE84u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Opening wait, entry: a0 = context, v0 = timer; runs on into the body.
void func_8004AE94(CPUState* cpu) {
    // Entered only at its start: no resume switch, the next-PC word is left
    // as it is.
    psx_fn_prologue();
    g_psx_last_fn_entry = PSX_ENTRY_func_8004AE94;

    PSX_BH_BLOCK(cpu, 0x8004AE94, 4);
    {
        Blk b(cpu, 0x8004AE94u);
        b.set(A0, hi_of(kCtxPtr));
        b.lw(A0, kCtxPtr, A0);
        PSX_CYC_ESTIMATE(1);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
    }
    PSX_FALL_THROUGH(cpu, func_8004AEA4);

    PSX_FN_END();
}

// Opening wait: the timer counted down (tested before it is lowered);
// record 1 shown and faded in when it runs out; then, once the fades of
// records 0 and 1 are over, the next step with the cursor on and the
// figures' command 0x47.
void func_8004AEA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AEA4);

    PSX_BH_BLOCK(cpu, 0x8004AEA4, 3);
    {
        Blk b(cpu, 0x8004AEA4u);
        b.set(SP, b.r(SP) - 8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AEDC, 0x8004AEB0)

    PSX_BH_BLOCK(cpu, 0x8004AEB0, 5);
    {
        Blk b(cpu, 0x8004AEB0u);
        b.set(V0, b.r(V0) - 1u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AF34, 0x8004AEC4)

    PSX_BH_BLOCK(cpu, 0x8004AEC4, 6);
    {
        Blk b(cpu, 0x8004AEC4u);
        b.set(V0, 1u);
        b.sb_g(V0, kRec1);
        b.sb_g(V0, kRec1 + 0x10u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004AF34);

    PSX_BH_BLOCK(cpu, 0x8004AEDC, 5);
    {
        Blk b(cpu, 0x8004AEDCu);
        b.lbu_g(V0, kRec0 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AF34, 0x8004AEF0)

    PSX_BH_BLOCK(cpu, 0x8004AEF0, 5);
    {
        Blk b(cpu, 0x8004AEF0u);
        b.lbu_g(V0, kRec1 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AF34, 0x8004AF04)

    PSX_BH_BLOCK(cpu, 0x8004AF04, 12);
    {
        Blk b(cpu, 0x8004AF04u);
        raise_byte(b, A0, 3u);
        store_bg(b, V0, 1u, kCursor);
        store_bg(b, V0, 0x47u, kCmd0);
        b.sb_g(V0, kCmd1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004AF34);

    PSX_BH_BLOCK(cpu, 0x8004AF34, 3);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 8u);

    PSX_FN_END();
}

// Three-way choice: confirm on item 0 or 1 records the item and goes to
// step 4, on item 2 to step 2 with the cursor off; back (tested after
// that, in the same call) to step 2 with the cursor off.
void func_8004AF40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AF40);

    PSX_BH_BLOCK(cpu, 0x8004AF40, 6);
    {
        Blk b(cpu, 0x8004AF40u);
        b.lhu_g(A1, kMappedPressed);
        b.set(V0, b.r(A1) & 0x4000u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AFE8, 0x8004AF58)

    PSX_BH_BLOCK(cpu, 0x8004AF58, 5);
    {
        Blk b(cpu, 0x8004AF58u);
        b.lbu_g(V1, kCursor + 7u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x8004AFB0, 0x8004AF6C)

    PSX_BH_BLOCK(cpu, 0x8004AF6C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x8004AFD0, 0x8004AF74)

    PSX_BH_BLOCK(cpu, 0x8004AF74, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AFE8, 0x8004AF7C)

    PSX_BH_BLOCK(cpu, 0x8004AF7C, 2);
    {
        Blk b(cpu, 0x8004AF7Cu);
        b.sb_g(ZR, kChosen);
    }
    PSX_RUN_ON(cpu, 0x8004AF84);

    PSX_BH_BLOCK(cpu, 0x8004AF84, 3);
    {
        Blk b(cpu, 0x8004AF84u);
        ctx(b, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004AF90);

    PSX_BH_BLOCK(cpu, 0x8004AF90, 2);
    {
        Blk b(cpu, 0x8004AF90u);
        store_b(b, V0, 4u, b.r(V1) + 3u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004AF98);

    PSX_BH_BLOCK(cpu, 0x8004AF98, 6);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x8004AFE8);

    PSX_BH_BLOCK(cpu, 0x8004AFB0, 8);
    {
        Blk b(cpu, 0x8004AFB0u);
        store_bg(b, V0, 1u, kChosen);
        ctx(b, V1);
        store_b(b, V0, 4u, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004AFE8);

    PSX_BH_BLOCK(cpu, 0x8004AFD0, 6);
    {
        Blk b(cpu, 0x8004AFD0u);
        ctx(b, V1);
        store_b(b, V0, 2u, b.r(V1) + 3u, V1);
        b.sb_g(ZR, kCursor);
    }
    PSX_RUN_ON(cpu, 0x8004AFE8);

    PSX_BH_BLOCK(cpu, 0x8004AFE8, 6);
    {
        Blk b(cpu, 0x8004AFE8u);
        b.lhu_g(A1, kMappedPressed);
        b.set(V0, b.r(A1) & 0x8000u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B018, 0x8004B000)

    PSX_BH_BLOCK(cpu, 0x8004B000, 6);
    {
        Blk b(cpu, 0x8004B000u);
        ctx(b, V1);
        store_b(b, V0, 2u, b.r(V1) + 3u, V1);
        b.sb_g(ZR, kCursor);
    }
    PSX_RUN_ON(cpu, 0x8004B018);

    PSX_BH_BLOCK(cpu, 0x8004B018, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Two-item menu set-up: record 0 filled and shown as a two-item list with
// the cursor on it; the first figure's command 0x40.
void func_8004B020(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B020);

    PSX_BH_BLOCK(cpu, 0x8004B020, 18);
    {
        Blk b(cpu, 0x8004B020u);
        open_frame(b, 40u, 32u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        fill_stack(b, 4u, 4u, kMenuContent0);
        fill_args(b, 0u, 16u, static_cast<u32>(-40), 3u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004B068);

    PSX_BH_BLOCK(cpu, 0x8004B068, 37);
    {
        Blk b(cpu, 0x8004B068u);
        b.set(V0, 1u);
        b.sb_g(V0, kRec0);
        b.sb_g(V0, kCursor);
        b.sb_g(V0, kCursor + 6u);
        store_hg(b, V0, 128u, kRec0 + 0x12u);
        store_hg(b, V0, 2u, kCursor + 4u);
        store_bg(b, V0, 4u, kCursor + 8u);
        b.sh_g(ZR, kRec0 + 0x14u);
        b.sb_g(ZR, kCursor + 1u);
        b.sh_g(ZR, kCursor + 2u);
        b.sb_g(ZR, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
        ctx(b, V1);
        store_h(b, V0, 1u, b.r(V1) + kCtxCount, V1);
        store_bg(b, V0, 0x40u, kCmd0);
        b.restore(RA, 32);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}

// Two-item confirm: item 0 ends the menu (word 2); item 1 or back returns
// to the three-item menu on record 1.
void func_8004B0FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B0FC);

    PSX_BH_BLOCK(cpu, 0x8004B0FC, 7);
    {
        Blk b(cpu, 0x8004B0FCu);
        b.lhu_g(A1, kMappedPressed);
        b.set(V0, b.r(A1) & 0x4000u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B140, 0x8004B118)

    PSX_BH_BLOCK(cpu, 0x8004B118, 5);
    {
        Blk b(cpu, 0x8004B118u);
        b.lbu_g(V0, kCursor + 7u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B14C, 0x8004B12C)

    PSX_BH_BLOCK(cpu, 0x8004B12C, 5);
    {
        Blk b(cpu, 0x8004B12Cu);
        ctx(b, V1);
        store_w(b, V0, 2u, b.r(V1), V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004B1CC);

    PSX_BH_BLOCK(cpu, 0x8004B140, 1);
    {
        Blk b(cpu, 0x8004B140u);
        b.set(V0, b.r(A1) & 0x8000u);
    }
    PSX_RUN_ON(cpu, 0x8004B144);

    PSX_BH_BLOCK(cpu, 0x8004B144, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B1CC, 0x8004B14C)

    PSX_BH_BLOCK(cpu, 0x8004B14C, 32);
    {
        Blk b(cpu, 0x8004B14Cu);
        ctx(b, V1);
        b.set(V0, 1u);
        b.sb(V0, b.r(V1) + 3u, V1);
        b.sb_g(V0, kCursor + 1u);
        b.sb_g(V0, kCursor + 6u);
        b.sb_g(V0, kCursor);
        store_bg(b, V0, 5u, kCursor + 8u);
        store_bg(b, V0, 0x47u, kCmd0);
        b.sb_g(V0, kCmd1);
        b.sh_g(ZR, kCursor + 2u);
        b.sh_g(ZR, kCursor + 4u);
        b.sb_g(ZR, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
        b.sb_g(ZR, kRec0);
        store_h(b, V0, 2u, b.r(V1) + kCtxCount, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004B1CC);

    PSX_BH_BLOCK(cpu, 0x8004B1CC, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// After a choice, step 1: record 1 fades out, picture state 0x12, view 4
// pending, the cursor off, a 12-frame count.
void func_8004B1D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B1D4);

    PSX_BH_BLOCK(cpu, 0x8004B1D4, 23);
    {
        Blk b(cpu, 0x8004B1D4u);
        ctx(b, V1);
        raise_byte(b, V1, 3u);
        store_bg(b, V0, 0x12u, kDraw4State);
        store_bg(b, V0, 0x81u, kRec1 + 0x10u);
        store_hg(b, V0, 0x84u, kViewChange);
        b.sb_g(ZR, kCursor);
        ctx(b, V1);
        store_h(b, V0, 12u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(3);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// After a choice, step 2, entry: a0 = context, v0 = count; runs on into
// the body.
void func_8004B230(CPUState* cpu) {
    // Entered only at its start: no resume switch, the next-PC word is left
    // as it is.
    psx_fn_prologue();
    g_psx_last_fn_entry = PSX_ENTRY_func_8004B230;

    PSX_BH_BLOCK(cpu, 0x8004B230, 4);
    {
        Blk b(cpu, 0x8004B230u);
        b.set(A0, hi_of(kCtxPtr));
        b.lw(A0, kCtxPtr, A0);
        PSX_CYC_ESTIMATE(1);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
    }
    PSX_FALL_THROUGH(cpu, func_8004B240);

    PSX_FN_END();
}

// After a choice, step 2: the 12-frame count (record 2 fades out as it
// ends), then, once records 1 and 2 are idle, both hidden, a 90-frame
// count and the first figure's command: 0x46 once for item 0, 0x48 with
// a repeat count of 2 for item 1.
void func_8004B240(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B240);

    PSX_BH_BLOCK(cpu, 0x8004B240, 3);
    {
        Blk b(cpu, 0x8004B240u);
        b.set(SP, b.r(SP) - 8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B270, 0x8004B24C)

    PSX_BH_BLOCK(cpu, 0x8004B24C, 5);
    {
        Blk b(cpu, 0x8004B24Cu);
        b.set(V0, b.r(V0) - 1u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B2FC, 0x8004B260)

    PSX_BH_BLOCK(cpu, 0x8004B260, 4);
    {
        Blk b(cpu, 0x8004B260u);
        store_bg(b, V0, 0x81u, kRec2 + 0x10u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004B2FC);

    PSX_BH_BLOCK(cpu, 0x8004B270, 5);
    {
        Blk b(cpu, 0x8004B270u);
        b.lbu_g(V0, kRec1 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B2FC, 0x8004B284)

    PSX_BH_BLOCK(cpu, 0x8004B284, 5);
    {
        Blk b(cpu, 0x8004B284u);
        b.lbu_g(V0, kRec2 + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B2FC, 0x8004B298)

    PSX_BH_BLOCK(cpu, 0x8004B298, 15);
    {
        Blk b(cpu, 0x8004B298u);
        raise_byte(b, A0, 3u);
        b.sb_g(ZR, kRec1);
        b.sb_g(ZR, kRec2);
        store_h(b, V0, 90u, b.r(A0) + kCtxTimer, A0);
        b.lbu_g(V0, kChosen);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B2E8, 0x8004B2D4)

    PSX_BH_BLOCK(cpu, 0x8004B2D4, 5);
    {
        Blk b(cpu, 0x8004B2D4u);
        store_bg(b, V0, 0x46u, kCmd0);
        store_h(b, V0, 1u, b.r(A0) + kCtxCount, A0);
    }
    PSX_GOTO(cpu, 0x8004B2FC);

    PSX_BH_BLOCK(cpu, 0x8004B2E8, 4);
    {
        Blk b(cpu, 0x8004B2E8u);
        store_bg(b, V0, 0x48u, kCmd0);
        b.set(V0, 2u);
    }
    PSX_RUN_ON(cpu, 0x8004B2F8);

    PSX_BH_BLOCK(cpu, 0x8004B2F8, 1);
    {
        Blk b(cpu, 0x8004B2F8u);
        b.sh(V0, b.r(A0) + kCtxCount, A0);
    }
    PSX_RUN_ON(cpu, 0x8004B2FC);

    PSX_BH_BLOCK(cpu, 0x8004B2FC, 3);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 8u);

    PSX_FN_END();
}

// After a choice, step 3: on each done mark of the first figure the
// repeat count is lowered and 0x46 sent again; at 0 the second figure's
// command 0x47 and jitter bit 1.
void func_8004B308(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B308);

    PSX_BH_BLOCK(cpu, 0x8004B308, 6);
    {
        Blk b(cpu, 0x8004B308u);
        b.lbu_g(V0, kCmd0);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B388, 0x8004B320)

    PSX_BH_BLOCK(cpu, 0x8004B320, 10);
    {
        Blk b(cpu, 0x8004B320u);
        ctx(b, A0);
        count_down(b, A0, kCtxCount);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B358, 0x8004B348)

    PSX_BH_BLOCK(cpu, 0x8004B348, 4);
    {
        Blk b(cpu, 0x8004B348u);
        store_bg(b, V0, 0x46u, kCmd0);
    }
    PSX_GOTO(cpu, 0x8004B388);

    PSX_BH_BLOCK(cpu, 0x8004B358, 12);
    {
        Blk b(cpu, 0x8004B358u);
        raise_byte(b, A0, 3u);
        store_bg(b, V0, 0x47u, kCmd1);
        b.lbu_g(V0, kJitter);
        b.set(V0, b.r(V0) | 2u);
        b.sb_g(V0, kJitter);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004B388);

    PSX_BH_BLOCK(cpu, 0x8004B388, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// After a choice, step 4: the rest of the 90 frames with the picture's
// blink flag (16 on, 16 off); at the end item 1 goes to sub-screen 4,
// item 0 to the last step with a 30-frame count.
void func_8004B390(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B390);

    PSX_BH_BLOCK(cpu, 0x8004B390, 10);
    {
        Blk b(cpu, 0x8004B390u);
        ctx(b, A0);
        count_down(b, A0, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B3CC, 0x8004B3B8)

    PSX_BH_BLOCK(cpu, 0x8004B3B8, 5);
    {
        Blk b(cpu, 0x8004B3B8u);
        b.set(V0, ((b.r(V0) >> 4) & 1u) ^ 1u);
        b.sb_g(V0, kDraw4Pic);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004B428);

    PSX_BH_BLOCK(cpu, 0x8004B3CC, 5);
    {
        Blk b(cpu, 0x8004B3CCu);
        b.lbu_g(V0, kChosen);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x8004B410, 0x8004B3E0)

    PSX_BH_BLOCK(cpu, 0x8004B3E0, 12);
    {
        Blk b(cpu, 0x8004B3E0u);
        raise_byte(b, A0, 3u);
        b.sb_g(ZR, kDraw4Pic);
        store_h(b, V0, 30u, b.r(A0) + kCtxTimer, A0);
        b.sh(ZR, b.r(A0) + kCtxCount, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004B428);

    PSX_BH_BLOCK(cpu, 0x8004B410, 6);
    {
        Blk b(cpu, 0x8004B410u);
        store_b(b, V0, 4u, b.r(A0) + 1u, A0);
        b.sb(ZR, b.r(A0) + 2u, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004B428);

    PSX_BH_BLOCK(cpu, 0x8004B428, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// After a choice (item 0), step 5: a row of three sprites grows by one
// every 30 frames (the first one or two drawn here); after the third,
// sub-screen 3 with picture state 0x32.
void func_8004B430(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004B430);

    PSX_BH_BLOCK(cpu, 0x8004B430, 11);
    {
        Blk b(cpu, 0x8004B430u);
        open_frame(b, 40u, 32u);
        ctx(b, A0);
        count_down(b, A0, kCtxTimer);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004B4B0, 0x8004B45C)

    PSX_BH_BLOCK(cpu, 0x8004B45C, 9);
    {
        Blk b(cpu, 0x8004B45Cu);
        store_h(b, V0, 30u, b.r(A0) + kCtxTimer, A0);
        b.lhu(V0, b.r(A0) + kCtxCount, A0);
        b.set(V0, b.r(V0) + 1u);
        b.sh(V0, b.r(A0) + kCtxCount, A0);
        b.set(V0, psx_sext16(b.r(V0)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 3u)
    PSX_BRANCH_END(cpu, 0x8004B4B0, 0x8004B480)

    PSX_BH_BLOCK(cpu, 0x8004B480, 12);
    {
        Blk b(cpu, 0x8004B480u);
        store_b(b, V0, 3u, b.r(A0) + 1u, A0);
        b.sb(ZR, b.r(A0) + 2u, A0);
        store_bg(b, V0, 0x32u, kDraw4State);
        store_h(b, V0, 30u, b.r(A0) + kCtxTimer, A0);
        b.sh(ZR, b.r(A0) + kCtxCount, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004B4B0);

    PSX_BH_BLOCK(cpu, 0x8004B4B0, 7);
    {
        Blk b(cpu, 0x8004B4B0u);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxCount, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004B4F4, 0x8004B4CC)

    PSX_BH_BLOCK(cpu, 0x8004B4CC, 10);
    {
        Blk b(cpu, 0x8004B4CCu);
        b.set(A3, b.r(V0) & 0xFFu);
        b.set(A0, static_cast<u32>(-60));
        b.set(A1, static_cast<u32>(-95));
        b.set(A2, 0x40u);
        store_w(b, V0, kRowParts, b.r(SP) + 16u, SP);
        store_w(b, V0, 7u, b.r(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSpriteTable, 0x8004B4F4);

    PSX_BH_BLOCK(cpu, 0x8004B4F4, 4);
    {
        Blk b(cpu, 0x8004B4F4u);
        b.restore(RA, 32);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}
