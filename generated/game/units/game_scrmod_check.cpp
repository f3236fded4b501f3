// The entered-rows check of the two-row entry and its two outcome steps:
// failure (the figures' command 0x44, then the entry again once both have
// marked it done) and success (the result picture, then the next
// sub-screen).
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kString0 = 0x80091EF8u, kString1 = 0x80091F00u;
constexpr u32 kResultParts = 0x80092178u;

// t = +0x10 (signed); lowered by 1 when above 0 (the branch in the
// caller), stored back; a0 = context.
inline void timer_load(Blk& b) {
    ctx(b, A0);
    b.lh(V0, b.r(A0) + kCtxTimer, A0);
}

}  // namespace

// Check: row 0 against the first fixed string and, when equal, row 1
// against the second; success step 4, failure step 3 with picture 4 and
// the error sound; a 90-frame timer either way.
void func_8004A9F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004A9F0);

    PSX_BH_BLOCK(cpu, 0x8004A9F0, 9);
    {
        Blk b(cpu, 0x8004A9F0u);
        b.set(SP, b.r(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, kRowText);
        b.set(A0, b.r(S0));
        b.set(A1, kString0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnStrcmp, 0x8004AA14);

    PSX_BH_BLOCK(cpu, 0x8004AA14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AA6C, 0x8004AA1C)

    PSX_BH_BLOCK(cpu, 0x8004AA1C, 4);
    {
        Blk b(cpu, 0x8004AA1Cu);
        b.set(A0, b.r(S0) + kRowSize);
        b.set(A1, kString1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnStrcmp, 0x8004AA2C);

    PSX_BH_BLOCK(cpu, 0x8004AA2C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AA6C, 0x8004AA34)

    PSX_BH_BLOCK(cpu, 0x8004AA34, 14);
    {
        Blk b(cpu, 0x8004AA34u);
        ctx(b, V1);
        store_b(b, V0, 4u, b.r(V1) + 3u, V1);
        store_h(b, V0, 90u, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x8004AA94);

    PSX_BH_BLOCK(cpu, 0x8004AA6C, 2);
    {
        Blk b(cpu, 0x8004AA6Cu);
        ctx(b, V1);
    }
    PSX_RUN_ON(cpu, 0x8004AA74);

    PSX_BH_BLOCK(cpu, 0x8004AA74, 8);
    {
        Blk b(cpu, 0x8004AA74u);
        store_b(b, V0, 3u, b.r(V1) + 3u, V1);
        store_bg(b, V0, 4u, kDraw4Pic);
        store_h(b, V0, 90u, b.r(V1) + kCtxTimer, V1);
        b.set(A0, 2u);
        b.set(A1, 0x19u);
        b.set(A2, 0u);
    }
    PSX_CALL(cpu, kFnSound, 0x8004AA94);

    PSX_BH_BLOCK(cpu, 0x8004AA94, 5);
    {
        Blk b(cpu, 0x8004AA94u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Failure step: the timer lowered while above 0; at 0 with both figures'
// done bits set the entry starts again (bytes +2 and +3 = 0); at 75 the
// figures get the command 0x44.
void func_8004AAA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AAA8);

    PSX_BH_BLOCK(cpu, 0x8004AAA8, 7);
    {
        Blk b(cpu, 0x8004AAA8u);
        timer_load(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004AAC8, 0x8004AAC4)

    PSX_BH_BLOCK(cpu, 0x8004AAC4, 1);
    {
        Blk b(cpu, 0x8004AAC4u);
        b.set(V0, b.r(V0) - 1u);
    }
    PSX_RUN_ON(cpu, 0x8004AAC8);

    PSX_BH_BLOCK(cpu, 0x8004AAC8, 7);
    {
        Blk b(cpu, 0x8004AAC8u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004AB28, 0x8004AAE4)

    PSX_BH_BLOCK(cpu, 0x8004AAE4, 6);
    {
        Blk b(cpu, 0x8004AAE4u);
        b.lbu_g(V0, kCmd0);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AB28, 0x8004AAFC)

    PSX_BH_BLOCK(cpu, 0x8004AAFC, 6);
    {
        Blk b(cpu, 0x8004AAFCu);
        b.lbu_g(V0, kCmd1);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004AB28, 0x8004AB14)

    PSX_BH_BLOCK(cpu, 0x8004AB14, 5);
    {
        Blk b(cpu, 0x8004AB14u);
        b.sb(ZR, b.r(A0) + 2u, A0);
        b.sb(ZR, b.r(A0) + 3u, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004AB28);

    PSX_BH_BLOCK(cpu, 0x8004AB28, 7);
    {
        Blk b(cpu, 0x8004AB28u);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 75u)
    PSX_BRANCH_END(cpu, 0x8004AB54, 0x8004AB44)

    PSX_BH_BLOCK(cpu, 0x8004AB44, 4);
    {
        Blk b(cpu, 0x8004AB44u);
        store_bg(b, V0, 0x44u, kCmd0);
        b.sb_g(V0, kCmd1);
    }
    PSX_RUN_ON(cpu, 0x8004AB54);

    PSX_BH_BLOCK(cpu, 0x8004AB54, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Success step: the timer lowered while above 0; at 0 the next sub-screen;
// the result picture drawn while the timer is 51 or more, draw-state bit
// 0x10 set below that.
void func_8004AB5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004AB5C);

    PSX_BH_BLOCK(cpu, 0x8004AB5C, 8);
    {
        Blk b(cpu, 0x8004AB5Cu);
        b.set(SP, b.r(SP) - 32u);
        b.save(RA, 24);
        timer_load(b);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004AB80, 0x8004AB7C)

    PSX_BH_BLOCK(cpu, 0x8004AB7C, 1);
    {
        Blk b(cpu, 0x8004AB7Cu);
        b.set(V0, b.r(V0) - 1u);
    }
    PSX_RUN_ON(cpu, 0x8004AB80);

    PSX_BH_BLOCK(cpu, 0x8004AB80, 7);
    {
        Blk b(cpu, 0x8004AB80u);
        b.sh(V0, b.r(A0) + kCtxTimer, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004ABBC, 0x8004AB9C)

    PSX_BH_BLOCK(cpu, 0x8004AB9C, 8);
    {
        Blk b(cpu, 0x8004AB9Cu);
        raise_byte(b, A0, 1u);
        b.sb(ZR, b.r(A0) + 2u, A0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004ABBC);

    PSX_BH_BLOCK(cpu, 0x8004ABBC, 8);
    {
        Blk b(cpu, 0x8004ABBCu);
        ctx(b, A0);
        b.lh(V0, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 51)
    PSX_BRANCH_END(cpu, 0x8004AC08, 0x8004ABDC)

    PSX_BH_BLOCK(cpu, 0x8004ABDC, 9);
    {
        Blk b(cpu, 0x8004ABDCu);
        b.set(A0, static_cast<u32>(-60));
        b.set(A1, static_cast<u32>(-95));
        b.set(A2, 3u);
        b.set(A3, 1u);
        store_w(b, V0, kResultParts, b.r(SP) + 16u, SP);
        store_w(b, V0, 7u, b.r(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnSpriteTable, 0x8004AC00);

    PSX_BH_BLOCK(cpu, 0x8004AC00, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004AC20);

    PSX_BH_BLOCK(cpu, 0x8004AC08, 6);
    {
        Blk b(cpu, 0x8004AC08u);
        b.lbu_g(V0, kDraw4State);
        b.set(V0, b.r(V0) | 0x10u);
        b.sb_g(V0, kDraw4State);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004AC20);

    PSX_BH_BLOCK(cpu, 0x8004AC20, 4);
    {
        Blk b(cpu, 0x8004AC20u);
        b.restore(RA, 24);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 32u);

    PSX_FN_END();
}
