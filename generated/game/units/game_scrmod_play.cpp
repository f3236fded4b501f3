// Text row playback: the per-frame sequencer and its four state handlers
// (rewind, send, wait, finish), which send one command byte per character
// of a text row to the first two entities.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kPlayTable = 0x800924B8u;
constexpr u32 kCommandTable = 0x80092008u;
constexpr u32 kCloseCommand = 70u;

// v0 = the text byte of row +0x12 at position +0x04 + extra of the record
// in register rec (address in v1).
inline u32 text_byte(Blk& b, u32 rec, u32 extra) {
    b.lh(V0, b.r(rec) + 0x12u, rec);
    b.lw(V1, b.r(rec) + 0x04u, rec);
    b.set(V1, kRowText + kRowSize * b.r(V0) + b.r(V1) + extra);
    return b.lbu(V0, b.r(V1), V1);
}

}  // namespace

// Sequencer: the record pointer, then the state's handler while active.
void func_8004C69C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C69C);

    PSX_BH_BLOCK(cpu, 0x8004C69C, 9);
    {
        Blk b(cpu, 0x8004C69Cu);
        open_frame(b, 24u, 16u);
        b.set(V0, kPlay);
        b.sw_g(V0, kPlayPtr);
        b.lbu_g(V0, kPlay);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C6E8, 0x8004C6C0)

    PSX_BH_BLOCK(cpu, 0x8004C6C0, 10);
    {
        Blk b(cpu, 0x8004C6C0u);
        b.lbu_g(V0, kPlay + 1u);
        b.set(AT, hi_of(kPlayTable));
        b.lw(V0, kPlayTable + (b.r(V0) << 2), AT);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL_REG(cpu, V0, 0x8004C6E8);

    PSX_BH_BLOCK(cpu, 0x8004C6E8, 4);
    {
        Blk b(cpu, 0x8004C6E8u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Rewind: state raised, position 0.
void func_8004C6F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C6F8);

    PSX_BH_BLOCK(cpu, 0x8004C6F8, 11);
    {
        Blk b(cpu, 0x8004C6F8u);
        b.lw_g(V1, kPlayPtr);
        raise_byte(b, V1, 1u);
        b.sw(ZR, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Send: the command of the character at the position to entity 0 or 1
// (70 to entity 0 at the end of the text), then the wait: random in the
// single mode, by the entity of the character two places on when paired.
void func_8004C724(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C724);

    PSX_BH_BLOCK(cpu, 0x8004C724, 24);
    {
        Blk b(cpu, 0x8004C724u);
        open_frame(b, 24u, 16u);
        b.lw_g(A0, kPlayPtr);
        raise_byte(b, A0, 1u);
        text_byte(b, A0, 0u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C7A0, 0x8004C784)

    PSX_BH_BLOCK(cpu, 0x8004C784, 7);
    {
        Blk b(cpu, 0x8004C784u);
        store_b(b, V0, 3u, b.r(A0) + 1u, A0);
        store_bg(b, V0, kCloseCommand, kCmd0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C86C);

    PSX_BH_BLOCK(cpu, 0x8004C7A0, 7);
    {
        Blk b(cpu, 0x8004C7A0u);
        b.set(AT, hi_of(kCommandTable));
        b.lbu(A1, kCommandTable + b.r(V0), AT);
        b.set(V0, b.r(A1) & 0x80u);
        b.set(V1, (b.r(A1) & 0x7Fu) | 0x40u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C7D0, 0x8004C7BC)

    PSX_BH_BLOCK(cpu, 0x8004C7BC, 5);
    {
        Blk b(cpu, 0x8004C7BCu);
        b.sb_g(V1, kCmd1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8004C7DC);

    PSX_BH_BLOCK(cpu, 0x8004C7D0, 3);
    {
        Blk b(cpu, 0x8004C7D0u);
        b.sb_g(V1, kCmd0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C7DC);

    PSX_BH_BLOCK(cpu, 0x8004C7DC, 21);
    {
        Blk b(cpu, 0x8004C7DCu);
        b.lw_g(A0, kPlayPtr);
        text_byte(b, A0, 2u);
        b.set(AT, hi_of(kCommandTable));
        b.lbu(A2, kCommandTable + b.r(V0), AT);
        b.lbu_g(V0, kPlayerTypeByte);
        b.set(V0, b.r(V0) & 1u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C850, 0x8004C830)

    PSX_BH_BLOCK(cpu, 0x8004C830, 3);
    {
        Blk b(cpu, 0x8004C830u);
        b.set(V0, b.r(A2) & 0x80u);
        b.set(V1, b.r(A1) & 0x80u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8004C848, 0x8004C83C)

    PSX_BH_BLOCK(cpu, 0x8004C83C, 3);
    {
        Blk b(cpu, 0x8004C83Cu);
        store_h(b, V0, 6u, b.r(A0) + kCtxTimer, A0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C86C);

    PSX_BH_BLOCK(cpu, 0x8004C848, 2);
    {
        Blk b(cpu, 0x8004C848u);
        store_h(b, V0, 13u, b.r(A0) + kCtxTimer, A0);
    }
    PSX_GOTO(cpu, 0x8004C86C);

    PSX_BH_BLOCK(cpu, 0x8004C850, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x8004C858);

    PSX_BH_BLOCK(cpu, 0x8004C858, 5);
    {
        Blk b(cpu, 0x8004C858u);
        b.lw_g(V1, kPlayPtr);
        b.set(V0, (b.r(V0) & 15u) + 10u);
        b.sh(V0, b.r(V1) + kCtxTimer, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C86C);

    PSX_BH_BLOCK(cpu, 0x8004C86C, 4);
    {
        Blk b(cpu, 0x8004C86Cu);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Wait: the countdown; at 0 the position moves on by 1 (2 when paired)
// and the next character is sent, or the closing command at the end.
void func_8004C87C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C87C);

    PSX_BH_BLOCK(cpu, 0x8004C87C, 10);
    {
        Blk b(cpu, 0x8004C87Cu);
        b.lw_g(A0, kPlayPtr);
        count_down(b, A0, kCtxTimer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN((R(V0) & 0xFFFFu) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C910, 0x8004C8A4)

    PSX_BH_BLOCK(cpu, 0x8004C8A4, 19);
    {
        Blk b(cpu, 0x8004C8A4u);
        b.lbu_g(V0, kPlayerTypeByte);
        b.lw(V1, b.r(A0) + 4u, A0);
        b.set(V1, b.r(V1) + 1u + (b.r(V0) & 1u));
        b.sw(V1, b.r(A0) + 4u, A0);
        text_byte(b, A0, 0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C90C, 0x8004C8F0)

    PSX_BH_BLOCK(cpu, 0x8004C8F0, 7);
    {
        Blk b(cpu, 0x8004C8F0u);
        store_b(b, V0, 3u, b.r(A0) + 1u, A0);
        store_bg(b, V0, kCloseCommand, kCmd0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C910);

    PSX_BH_BLOCK(cpu, 0x8004C90C, 1);
    {
        Blk b(cpu, 0x8004C90Cu);
        store_b(b, V0, 1u, b.r(A0) + 1u, A0);
    }
    PSX_RUN_ON(cpu, 0x8004C910);

    PSX_BH_BLOCK(cpu, 0x8004C910, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Finish: waits for bit 0x20 of entity 0's command byte, then stops.
void func_8004C918(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C918);

    PSX_BH_BLOCK(cpu, 0x8004C918, 6);
    {
        Blk b(cpu, 0x8004C918u);
        b.lbu_g(V0, kCmd0);
        b.set(V0, b.r(V0) & 0x20u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C950, 0x8004C930)

    PSX_BH_BLOCK(cpu, 0x8004C930, 8);
    {
        Blk b(cpu, 0x8004C930u);
        b.lw_g(V1, kPlayPtr);
        b.sb(ZR, b.r(V1), V1);
        b.sb(ZR, b.r(V1) + 1u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004C950);

    PSX_BH_BLOCK(cpu, 0x8004C950, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
