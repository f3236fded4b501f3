// The chosen-item outcome (its step dispatcher with the blinking picture,
// the opening step with the game flags, the count step), the timed notice,
// and the collapse sequence that winds the picture screen down, squashes
// its picture and hands over to the close.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kOutcomeSteps = 0x800924A0u;
constexpr u32 kItemPicture0 = 0x800921B4u, kItemPicture1 = 0x80092230u;
constexpr u32 kGameFlags = 0x800C8710u, kItemFlags = 0x800C86B4u;
constexpr u32 kNoticeData = 0x80091FECu, kNoticeParts = 0x80091FFCu;
constexpr u32 kStageTable = 0x800924ACu;
constexpr u32 kOtLayer0 = 0x800C88A0u;
constexpr u32 kRec0 = kRecords;

}  // namespace

// Outcome dispatcher: the step of byte +2, then one sprite of the chosen
// item's picture while bit 0x10 of the count is set.
void func_8004BAC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BAC0);

    PSX_BH_BLOCK(cpu, 0x8004BAC0, 13);
    {
        Blk b(cpu, 0x8004BAC0u);
        open_frame(b, 32u, 0x18u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        b.set(AT, hi_of(kOutcomeSteps));
        b.lw(V0, kOutcomeSteps + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x8004BAF4);

    PSX_BH_BLOCK(cpu, 0x8004BAF4, 6);
    {
        Blk b(cpu, 0x8004BAF4u);
        b.lbu_g(V0, kChosen);
        b.set(V0, b.r(V0) & 0x7Fu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BB24, 0x8004BB0C)

    PSX_BH_BLOCK(cpu, 0x8004BB0C, 6);
    {
        Blk b(cpu, 0x8004BB0Cu);
        b.set(A3, kItemPicture1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_GOTO(cpu, 0x8004BB34);

    PSX_BH_BLOCK(cpu, 0x8004BB24, 4);
    {
        Blk b(cpu, 0x8004BB24u);
        b.set(A3, kItemPicture0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004BB34);

    PSX_BH_BLOCK(cpu, 0x8004BB34, 8);
    {
        Blk b(cpu, 0x8004BB34u);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.set(V0, b.r(V0) & 0x10u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BB90, 0x8004BB54)

    PSX_BH_BLOCK(cpu, 0x8004BB54, 15);
    {
        Blk b(cpu, 0x8004BB54u);
        b.lbu(V0, b.r(A3), A3);
        b.set(A0, psx_sext16(b.r(V0) - 60u));
        b.lbu(V0, b.r(A3) + 1u, A3);
        b.set(A1, psx_sext16(b.r(V0) - 95u));
        b.set(A2, 5u);
        b.set(V0, b.r(A3) + 4u);
        b.sw(V0, b.r(SP) + 16u, SP);
        store_w(b, V0, 10u, b.r(SP) + 20u, SP);
        b.set(A3, 1u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSpriteTable, 0x8004BB90);

    PSX_BH_BLOCK(cpu, 0x8004BB90, 4);
    {
        Blk b(cpu, 0x8004BB90u);
        b.restore(RA, 0x18u);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Outcome opening: the next step, jitter 1, view 4 pending, the item's
// picture on, a count of 90, game flag 129; the item's own flag (37 or 38)
// set with the figures' command 0x45 when it was clear, else a count of 32.
void func_8004BBA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BBA0);

    PSX_BH_BLOCK(cpu, 0x8004BBA0, 32);
    {
        Blk b(cpu, 0x8004BBA0u);
        b.set(SP, b.r(SP) - 24u);
        b.save(RA, 0x14u);
        b.save(S0, 0x10u);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb(ZR, b.r(V1) + 3u, V1);
        store_bg(b, V0, 1u, kJitter);
        b.lbu_g(A1, kChosen);
        store_hg(b, V0, 0x84u, kViewChange);
        b.sb_g(ZR, kDraw4Pic);
        b.set(A1, b.r(A1) | 0x80u);
        b.sb_g(A1, kChosen);
        b.set(A0, 5u);
        store_h(b, V0, 90u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnGameFlag, 0x8004BC20);

    PSX_BH_BLOCK(cpu, 0x8004BC20, 6);
    {
        Blk b(cpu, 0x8004BC20u);
        b.lbu_g(V0, kChosen);
        b.set(V0, b.r(V0) & 0x7Fu);
        b.set(S0, 37u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BC3C, 0x8004BC38)

    PSX_BH_BLOCK(cpu, 0x8004BC38, 1);
    {
        Blk b(cpu, 0x8004BC38u);
        b.set(S0, 38u);
    }
    PSX_RUN_ON(cpu, 0x8004BC3C);

    PSX_BH_BLOCK(cpu, 0x8004BC3C, 4);
    {
        Blk b(cpu, 0x8004BC3Cu);
        b.set(A0, kItemFlags);
        b.set(A1, b.r(S0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagTest, 0x8004BC4C);

    PSX_BH_BLOCK(cpu, 0x8004BC4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BC64, 0x8004BC54)

    PSX_BH_BLOCK(cpu, 0x8004BC54, 4);
    {
        Blk b(cpu, 0x8004BC54u);
        ctx(b, V1);
        store_h(b, V0, 32u, b.r(V1) + kCtxTimer, V1);
    }
    PSX_GOTO(cpu, 0x8004BC88);

    PSX_BH_BLOCK(cpu, 0x8004BC64, 4);
    {
        Blk b(cpu, 0x8004BC64u);
        b.set(A0, kItemFlags);
        b.set(A1, b.r(S0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFlagSet, 0x8004BC74);

    PSX_BH_BLOCK(cpu, 0x8004BC74, 5);
    {
        Blk b(cpu, 0x8004BC74u);
        store_bg(b, V0, 0x45u, kCmd0);
        b.sb_g(V0, kCmd1);
    }
    PSX_RUN_ON(cpu, 0x8004BC88);

    PSX_BH_BLOCK(cpu, 0x8004BC88, 5);
    {
        Blk b(cpu, 0x8004BC88u);
        b.restore(RA, 0x14u);
        b.restore(S0, 0x10u);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Outcome count: lowered by 1 per call; at 0 the next step with 16.
void func_8004BC9C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BC9C);

    PSX_BH_BLOCK(cpu, 0x8004BC9C, 10);
    {
        Blk b(cpu, 0x8004BC9Cu);
        ctx(b, V1);
        count_down(b, V1, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004BCE4, 0x8004BCC4)

    PSX_BH_BLOCK(cpu, 0x8004BCC4, 8);
    {
        Blk b(cpu, 0x8004BCC4u);
        raise_byte(b, V1, 2u);
        store_h(b, V0, 16u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004BCE4);

    PSX_BH_BLOCK(cpu, 0x8004BCE4, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Timed notice: record 0 filled and shown on the first call; 150 calls or
// a press of confirm or back, the notice drawn meanwhile; then record 0
// off, the picture off and word 0x201.
void func_8004BCEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BCEC);

    PSX_BH_BLOCK(cpu, 0x8004BCEC, 8);
    {
        Blk b(cpu, 0x8004BCECu);
        open_frame(b, 40u, 32u);
        ctx(b, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004BD58, 0x8004BD0C)

    PSX_BH_BLOCK(cpu, 0x8004BD0C, 12);
    {
        Blk b(cpu, 0x8004BD0Cu);
        store_b(b, V0, 1u, b.r(V1) + 3u, V1);
        store_w(b, V0, 1u, b.r(SP) + 16u, SP);
        b.sw(V0, b.r(SP) + 20u, SP);
        store_w(b, V0, kNoticeData, b.r(SP) + 24u, SP);
        b.set(A0, 0u);
        b.set(A1, static_cast<u32>(-56));
        b.set(A2, static_cast<u32>(-64));
        b.set(A3, 5u);
    }
    PSX_CALL(cpu, kFnRecordFill, 0x8004BD3C);

    PSX_BH_BLOCK(cpu, 0x8004BD3C, 7);
    {
        Blk b(cpu, 0x8004BD3Cu);
        store_bg(b, V0, 1u, kRec0);
        ctx(b, V1);
        store_h(b, V0, 150u, b.r(V1) + kCtxCount, V1);
    }
    PSX_RUN_ON(cpu, 0x8004BD58);

    PSX_BH_BLOCK(cpu, 0x8004BD58, 10);
    {
        Blk b(cpu, 0x8004BD58u);
        ctx(b, V1);
        count_down(b, V1, kCtxCount);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BD98, 0x8004BD80)

    PSX_BH_BLOCK(cpu, 0x8004BD80, 6);
    {
        Blk b(cpu, 0x8004BD80u);
        b.lhu_g(V0, kMappedPressed);
        b.set(V0, b.r(V0) & 0xC000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BDB4, 0x8004BD98)

    PSX_BH_BLOCK(cpu, 0x8004BD98, 7);
    {
        Blk b(cpu, 0x8004BD98u);
        ctx(b, V1);
        store_w(b, V0, 0x201u, b.r(V1), V1);
        b.sb_g(ZR, kRec0);
        b.sb_g(ZR, kChosen);
    }
    PSX_GOTO(cpu, 0x8004BDDC);

    PSX_BH_BLOCK(cpu, 0x8004BDB4, 10);
    {
        Blk b(cpu, 0x8004BDB4u);
        b.set(A0, static_cast<u32>(-56));
        b.set(A1, static_cast<u32>(-64));
        b.set(A2, 3u);
        b.set(A3, 1u);
        store_w(b, V0, kNoticeParts, b.r(SP) + 16u, SP);
        store_w(b, V0, 10u, b.r(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSpriteTable, 0x8004BDDC);

    PSX_BH_BLOCK(cpu, 0x8004BDDC, 4);
    {
        Blk b(cpu, 0x8004BDDCu);
        b.restore(RA, 32);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 40u);

    PSX_FN_END();
}

// Collapse: the sequence while byte +1 is 0, else the close.
void func_8004BDEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BDEC);

    PSX_BH_BLOCK(cpu, 0x8004BDEC, 8);
    {
        Blk b(cpu, 0x8004BDECu);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 1u, V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004BE1C, 0x8004BE0C)

    PSX_BH_BLOCK(cpu, 0x8004BE0C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004BE34, 0x8004BE14);

    PSX_BH_BLOCK(cpu, 0x8004BE14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004BE24);

    PSX_BH_BLOCK(cpu, 0x8004BE1C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C2C4, 0x8004BE24);

    PSX_BH_BLOCK(cpu, 0x8004BE24, 4);
    {
        Blk b(cpu, 0x8004BE24u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Stage runner: the stage of byte +2, the playback sequencer and the record
// fade, then (while byte +2 is non-zero) the picture at its scales.
void func_8004BE34(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BE34);

    PSX_BH_BLOCK(cpu, 0x8004BE34, 13);
    {
        Blk b(cpu, 0x8004BE34u);
        open_frame(b, 24u, 16u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        b.set(AT, hi_of(kStageTable));
        b.lw(V0, kStageTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x8004BE68);

    PSX_BH_BLOCK(cpu, 0x8004BE68, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C69C, 0x8004BE70);

    PSX_BH_BLOCK(cpu, 0x8004BE70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C450, 0x8004BE78);

    PSX_BH_BLOCK(cpu, 0x8004BE78, 7);
    {
        Blk b(cpu, 0x8004BE78u);
        ctx(b, V0);
        b.lbu(V0, b.r(V0) + 2u, V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BF68, 0x8004BE94)

    PSX_BH_BLOCK(cpu, 0x8004BE94, 53);
    {
        Blk b(cpu, 0x8004BE94u);
        b.set(A0, kSpSprite);
        store_w(b, V0, 0x05000000u, kSpSprite, A0);
        b.set(V0, 128u);
        b.sb(V0, kSpSprite + 0x14u, A0);
        b.sb(V0, kSpSprite + 0x15u, A0);
        b.sb(V0, kSpSprite + 0x16u, A0);
        store_h(b, V0, 7u, kSpSprite + 0x0Cu, A0);
        store_h(b, V0, 491u, kSpSprite + 0x12u, A0);
        store_h(b, V0, 60u, kSpSprite + 0x18u, A0);
        store_h(b, V0, 52u, kSpSprite + 0x1Au, A0);
        store_h(b, V0, static_cast<u32>(-43), kSpSprite + 0x06u, A0);
        store_b(b, V0, 104u, kSpSprite + 0x0Fu, A0);
        store_h(b, V0, 120u, kSpSprite + 0x08u, A0);
        b.sh(ZR, kSpSprite + 0x10u, A0);
        b.sw(ZR, kSpSprite + 0x20u, A0);
        b.sh(ZR, kSpSprite + 0x04u, A0);
        b.sb(ZR, kSpSprite + 0x0Eu, A0);
        store_h(b, V0, 104u, kSpSprite + 0x0Au, A0);
        b.lbu_g(V0, kBufferIndex);
        b.set(A1, kOtLayer0 + 20u * b.r(V0));
        b.set(A2, 3u);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnSprite, 0x8004BF68);

    PSX_BH_BLOCK(cpu, 0x8004BF68, 4);
    {
        Blk b(cpu, 0x8004BF68u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Wind-down: step 0 asks every shown record to fade out and plays the
// four-code closing text; step 1 waits for the playback; step 2 fades the
// colours and waits for the record fades, then hides the records and
// starts the picture at full size.
void func_8004BF78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004BF78);

    PSX_BH_BLOCK(cpu, 0x8004BF78, 9);
    {
        Blk b(cpu, 0x8004BF78u);
        open_frame(b, 24u, 16u);
        ctx(b, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x8004C0A0, 0x8004BF9C)

    PSX_BH_BLOCK(cpu, 0x8004BF9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) < 2u)
    PSX_BRANCH_END(cpu, 0x8004BFB4, 0x8004BFA4)

    PSX_BH_BLOCK(cpu, 0x8004BFA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x8004C0D8, 0x8004BFAC)

    PSX_BH_BLOCK(cpu, 0x8004BFAC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004C1AC);

    // Step 0.
    PSX_BH_BLOCK(cpu, 0x8004BFB4, 3);
    {
        Blk b(cpu, 0x8004BFB4u);
        store_b(b, V0, 1u, b.r(V1) + 3u, V1);
        b.set(A0, 0u);
    }
    PSX_RUN_ON(cpu, 0x8004BFC0);

    PSX_BH_BLOCK(cpu, 0x8004BFC0, 2);
    {
        Blk b(cpu, 0x8004BFC0u);
        b.set(A1, kRecords + kRecSize * b.r(A0));
        b.lbu(V0, b.r(A1), A1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004BFD8, 0x8004BFC8)

    PSX_BH_BLOCK(cpu, 0x8004BFC8, 4);
    {
        Blk b(cpu, 0x8004BFC8u);
        store_b(b, V0, 0x81u, b.r(A1) + 0x10u, A1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004BFFC);

    PSX_BH_BLOCK(cpu, 0x8004BFD8, 9);
    {
        Blk b(cpu, 0x8004BFD8u);
        b.sb(ZR, b.r(A1) + 0x10u, A1);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_RUN_ON(cpu, 0x8004BFFC);

    PSX_BH_BLOCK(cpu, 0x8004BFFC, 5);
    {
        Blk b(cpu, 0x8004BFFCu);
        b.set(A0, (b.r(A0) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(A0) < 4u)
    PSX_BRANCH_END(cpu, 0x8004BFC0, 0x8004C010)

    PSX_BH_BLOCK(cpu, 0x8004C010, 4);
    {
        Blk b(cpu, 0x8004C010u);
        store_bg(b, V0, 19u, kRowText);
        store_bg(b, V0, 8u, kRowText + 1u);
    }
    PSX_RUN_ON(cpu, 0x8004C020);

    PSX_BH_BLOCK(cpu, 0x8004C020, 4);
    {
        Blk b(cpu, 0x8004C020u);
        store_bg(b, V0, 21u, kRowText + 2u);
        store_bg(b, V0, 20u, kRowText + 3u);
    }
    PSX_RUN_ON(cpu, 0x8004C030);

    PSX_BH_BLOCK(cpu, 0x8004C030, 28);
    {
        Blk b(cpu, 0x8004C030u);
        store_bg(b, V0, 1u, kPlay);
        b.sb_g(ZR, kCursor);
        b.sb_g(ZR, kRowText + 4u);
        b.sh_g(ZR, kPlay + 0x12u);
        b.sh_g(ZR, kViewDelay);
        store_hg(b, V0, 0x84u, kViewChange);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_GOTO(cpu, 0x8004C1AC);

    // Step 1.
    PSX_BH_BLOCK(cpu, 0x8004C0A0, 5);
    {
        Blk b(cpu, 0x8004C0A0u);
        b.lbu_g(V0, kPlay);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C0B4)

    PSX_BH_BLOCK(cpu, 0x8004C0B4, 9);
    {
        Blk b(cpu, 0x8004C0B4u);
        ctx(b, V1);
        b.sh(ZR, b.r(V1) + kCtxCount, V1);
        store_b(b, V0, 2u, b.r(V1) + 3u, V1);
        store_bg(b, V0, 3u, kJitter);
    }
    PSX_GOTO(cpu, 0x8004C1AC);

    // Step 2.
    PSX_BH_BLOCK(cpu, 0x8004C0D8, 2);
    {
        Blk b(cpu, 0x8004C0D8u);
        b.set(A0, 8u);
        b.set(A1, 0u);
    }
    PSX_CALL(cpu, kFnFadeStep, 0x8004C0E0);

    PSX_BH_BLOCK(cpu, 0x8004C0E0, 7);
    {
        Blk b(cpu, 0x8004C0E0u);
        ctx(b, V1);
        b.lh(V0, b.r(V1) + kCtxCount, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C0FC)

    PSX_BH_BLOCK(cpu, 0x8004C0FC, 5);
    {
        Blk b(cpu, 0x8004C0FCu);
        b.lbu_g(V0, kRecords + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C110)

    PSX_BH_BLOCK(cpu, 0x8004C110, 5);
    {
        Blk b(cpu, 0x8004C110u);
        b.lbu_g(V0, kRecords + kRecSize + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C124)

    PSX_BH_BLOCK(cpu, 0x8004C124, 5);
    {
        Blk b(cpu, 0x8004C124u);
        b.lbu_g(V0, kRecords + 2u * kRecSize + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C138)

    PSX_BH_BLOCK(cpu, 0x8004C138, 5);
    {
        Blk b(cpu, 0x8004C138u);
        b.lbu_g(V0, kRecords + 3u * kRecSize + 0x10u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C1AC, 0x8004C14C)

    PSX_BH_BLOCK(cpu, 0x8004C14C, 24);
    {
        Blk b(cpu, 0x8004C14Cu);
        for (u32 k = 0; k < 4u; ++k) b.sb_g(ZR, kRecords + kRecSize * k);
        ctx(b, V1);
        raise_byte(b, V1, 2u);
        b.sb_g(ZR, kDraw4State);
        b.set(V0, 0x1000u);
        b.sh_g(V0, kSpSprite + 0x1Cu);
        b.sh_g(V0, kSpSprite + 0x1Eu);
        b.sb_g(ZR, kJitter);
        b.sh(V0, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004C1AC);

    PSX_BH_BLOCK(cpu, 0x8004C1AC, 4);
    {
        Blk b(cpu, 0x8004C1ACu);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Vertical squash: scale y lowered by 2000 per call; at 100 or less the
// next stage from full size.
void func_8004C1BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C1BC);

    PSX_BH_BLOCK(cpu, 0x8004C1BC, 17);
    {
        Blk b(cpu, 0x8004C1BCu);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.set(V0, b.r(V0) - 2000u);
        b.sh(V0, b.r(V1) + kCtxTimer, V1);
        store_hg(b, A0, 0x1000u, kSpSprite + 0x1Cu);
        b.sh_g(V0, kSpSprite + 0x1Eu);
        b.set(V0, psx_sext16(b.r(V0)));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 101)
    PSX_BRANCH_END(cpu, 0x8004C220, 0x8004C200)

    PSX_BH_BLOCK(cpu, 0x8004C200, 8);
    {
        Blk b(cpu, 0x8004C200u);
        raise_byte(b, V1, 2u);
        store_h(b, V0, 0x1000u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004C220);

    PSX_BH_BLOCK(cpu, 0x8004C220, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Horizontal squash: scale x lowered by 0x800 per call at scale y 96,
// opaque and neutral colour; at 0 or less scale x 0, the close with a
// 30-frame count.
void func_8004C228(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C228);

    PSX_BH_BLOCK(cpu, 0x8004C228, 27);
    {
        Blk b(cpu, 0x8004C228u);
        ctx(b, V1);
        b.lhu(V0, b.r(V1) + kCtxTimer, V1);
        b.set(V0, b.r(V0) - 0x800u);
        b.sh(V0, b.r(V1) + kCtxTimer, V1);
        store_wg(b, A0, 0x01000000u, kSpSprite);
        b.set(A0, 128u);
        b.sb_g(A0, kSpSprite + 0x14u);
        b.sb_g(A0, kSpSprite + 0x15u);
        b.sb_g(A0, kSpSprite + 0x16u);
        store_hg(b, A0, 96u, kSpSprite + 0x1Eu);
        b.sh_g(V0, kSpSprite + 0x1Cu);
        b.set(V0, psx_sext16(b.r(V0)));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
    PSX_BRANCH_END(cpu, 0x8004C2BC, 0x8004C294)

    PSX_BH_BLOCK(cpu, 0x8004C294, 10);
    {
        Blk b(cpu, 0x8004C294u);
        b.sh_g(ZR, kSpSprite + 0x1Cu);
        raise_byte(b, V1, 1u);
        store_h(b, V0, 30u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004C2BC);

    PSX_BH_BLOCK(cpu, 0x8004C2BC, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
