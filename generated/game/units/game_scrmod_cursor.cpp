// The character grid: the cursor step over 8 x 4 cells with its key
// repeat and confirm codes, the text edit of the row being typed and the
// row open that clears a row and points the cursor block at it.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kLatched = kRec3 + 0x06u;   // direction bits of the last move
constexpr u32 kRepeat = kRec3 + 0x1Au;    // repeat countdown
constexpr u32 kWriteIndex = kCursor + 7u; // 0x800AEECB

inline i32 s16of(u32 v) { return static_cast<i32>(static_cast<i16>(v & 0xFFFFu)); }

// Bit 7 of record 3's shown byte set (the cursor event).
inline void set_event(Blk& b) {
    b.lbu_g(V1, kRec3);
    b.set(V1, b.r(V1) | 0x80u);
    b.sb_g(V1, kRec3);
}

}  // namespace

// Cursor step: v0 = 0, or on a confirm the code of the cell (-1, -2, -3
// or a character code). a1 holds the cell c, a2 the held word, t0/t1 the
// column and row before the move.
void func_8004C958(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C958);

    PSX_BH_BLOCK(cpu, 0x8004C958, 18);
    {
        Blk b(cpu, 0x8004C958u);
        b.set(SP, b.r(SP) - 8u);
        b.lbu_g(V0, kRec3);
        b.set(V0, b.r(V0) & 0x7Fu);
        b.sb_g(V0, kRec3);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 8u, V1);
        b.lw(A0, b.r(V1) + 4u, V1);
        b.set(A1, (b.r(V0) << 3) + b.r(A0));
        b.lhu_g(V0, kMappedPressed);
        b.set(V0, b.r(V0) & 0x4000u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CA0C, 0x8004C9A0)

    // Confirm.
    PSX_BH_BLOCK(cpu, 0x8004C9A0, 5);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(s16of(R(A1)) == 23)
    PSX_BRANCH_END(cpu, 0x8004C9F4, 0x8004C9B4)

    PSX_BH_BLOCK(cpu, 0x8004C9B4, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!(s16of(R(A1)) < 24))
    PSX_BRANCH_END(cpu, 0x8004C9DC, 0x8004C9C0)

    PSX_BH_BLOCK(cpu, 0x8004C9C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(s16of(R(A1)) == 0)
    PSX_BRANCH_END(cpu, 0x8004C9D0, 0x8004C9C8)

    PSX_BH_BLOCK(cpu, 0x8004C9C8, 2);
    {
        Blk b(cpu, 0x8004C9C8u);
        b.set(V0, static_cast<u32>(s16of(b.r(A1))));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C9FC);

    PSX_BH_BLOCK(cpu, 0x8004C9D0, 3);
    {
        Blk b(cpu, 0x8004C9D0u);
        b.set(V0, static_cast<u32>(-2));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004C9FC);

    PSX_BH_BLOCK(cpu, 0x8004C9DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(s16of(R(A1)) == 29)
    PSX_BRANCH_END(cpu, 0x8004C9EC, 0x8004C9E4)

    PSX_BH_BLOCK(cpu, 0x8004C9E4, 2);
    {
        Blk b(cpu, 0x8004C9E4u);
        b.set(V0, static_cast<u32>(s16of(b.r(A1)) - 1));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C9FC);

    PSX_BH_BLOCK(cpu, 0x8004C9EC, 2);
    {
        Blk b(cpu, 0x8004C9ECu);
        b.set(V0, static_cast<u32>(-3));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004C9FC);

    PSX_BH_BLOCK(cpu, 0x8004C9F4, 2);
    {
        Blk b(cpu, 0x8004C9F4u);
        b.set(V0, static_cast<u32>(-1));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C9FC);

    PSX_BH_BLOCK(cpu, 0x8004C9FC, 4);
    {
        Blk b(cpu, 0x8004C9FCu);
        set_event(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004CC64);

    // Repeat gate: a3 = held & 0xF000, v1 = latched bits, t2 = n.
    PSX_BH_BLOCK(cpu, 0x8004CA0C, 1);
    {
        Blk b(cpu, 0x8004CA0Cu);
        b.lhu_g(A2, kPadHeld);
    }
    PSX_RUN_ON(cpu, 0x8004CA10);

    PSX_BH_BLOCK(cpu, 0x8004CA10, 8);
    {
        Blk b(cpu, 0x8004CA10u);
        b.set(A3, b.r(A2) & 0xF000u);
        b.lhu_g(V1, kLatched);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(A3) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004CA68, 0x8004CA30)

    PSX_BH_BLOCK(cpu, 0x8004CA30, 7);
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(A3) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CA68, 0x8004CA4C)

    PSX_BH_BLOCK(cpu, 0x8004CA4C, 2);
    {
        Blk b(cpu, 0x8004CA4Cu);
        b.lh_g(V0, kRepeat);
        b.set(T2, 15u);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CA7C, 0x8004CA54)

    // Counting down: no movement, no event.
    PSX_BH_BLOCK(cpu, 0x8004CA54, 5);
    {
        Blk b(cpu, 0x8004CA54u);
        b.set(V0, b.r(V0) - 1u);
        b.sh_g(V0, kRepeat);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004CC64);

    PSX_BH_BLOCK(cpu, 0x8004CA68, 5);
    {
        Blk b(cpu, 0x8004CA68u);
        b.set(T2, 8u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x8004CA7C);

    PSX_BH_BLOCK(cpu, 0x8004CA7C, 2);
    {
        Blk b(cpu, 0x8004CA7Cu);
        b.sh_g(T2, kRepeat);
        b.lhu_g(V0, kPadPressed);
        b.set(V0, b.r(V0) & 0xF000u);
        b.sh_g(V0, kLatched);
        ctx(b, V1);
        b.lw(T0, b.r(V1) + 4u, V1);
        b.lw(T1, b.r(V1) + 8u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004CA84);

    // Up.
    PSX_BH_BLOCK(cpu, 0x8004CA84, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN((R(A2) & 0x1000u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CAD0, 0x8004CA88)

    PSX_BH_BLOCK(cpu, 0x8004CA88, 16);
    {
        Blk b(cpu, 0x8004CA88u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) <= 0)
    PSX_BRANCH_END(cpu, 0x8004CAD0, 0x8004CAC8)

    PSX_BH_BLOCK(cpu, 0x8004CAC8, 2);
    {
        Blk b(cpu, 0x8004CAC8u);
        b.set(V0, b.r(V0) - 1u);
        b.sw(V0, b.r(V1) + 8u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004CAD0);

    // Down.
    PSX_BH_BLOCK(cpu, 0x8004CAD0, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN((R(A2) & 0x4000u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CB0C, 0x8004CAD4)

    PSX_BH_BLOCK(cpu, 0x8004CAD4, 6);
    {
        Blk b(cpu, 0x8004CAD4u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(!(static_cast<i32>(R(V0)) < 3))
    PSX_BRANCH_END(cpu, 0x8004CB0C, 0x8004CAEC)

    PSX_BH_BLOCK(cpu, 0x8004CAEC, 8);
    {
        Blk b(cpu, 0x8004CAECu);
        b.set(V0, b.r(V0) + 1u);
        b.sw(V0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8004CB0C);

    // Left: wraps from column 0 to 7.
    PSX_BH_BLOCK(cpu, 0x8004CB0C, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN((R(A2) & 0x8000u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CB50, 0x8004CB10)

    PSX_BH_BLOCK(cpu, 0x8004CB10, 6);
    {
        Blk b(cpu, 0x8004CB10u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 4u, V1);
        b.set(V0, b.r(V0) - 1u);
        b.sw(V0, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x8004CB50, 0x8004CB28)

    PSX_BH_BLOCK(cpu, 0x8004CB28, 8);
    {
        Blk b(cpu, 0x8004CB28u);
        ctx(b, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8004CB48);

    PSX_BH_BLOCK(cpu, 0x8004CB48, 2);
    {
        Blk b(cpu, 0x8004CB48u);
        b.set(V0, 7u);
        b.sw(V0, b.r(V1) + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004CB50);

    // Right: one column, two from cell 29; from column 8 on back to 0.
    PSX_BH_BLOCK(cpu, 0x8004CB50, 6);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN((R(A2) & 0x2000u) == 0u)
    PSX_BRANCH_END(cpu, 0x8004CBBC, 0x8004CB68)

    PSX_BH_BLOCK(cpu, 0x8004CB68, 11);
    {
        Blk b(cpu, 0x8004CB68u);
        ctx(b, V1);
        b.lw(A0, b.r(V1) + 4u, V1);
        b.set(V0, b.r(A0) + 1u);
        b.sw(V0, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(s16of(R(A1)) != 29)
    PSX_BRANCH_END(cpu, 0x8004CB98, 0x8004CB94)

    PSX_BH_BLOCK(cpu, 0x8004CB94, 1);
    {
        Blk b(cpu, 0x8004CB94u);
        b.set(V0, b.r(A0) + 2u);
        b.sw(V0, b.r(V1) + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004CB98);

    PSX_BH_BLOCK(cpu, 0x8004CB98, 8);
    {
        Blk b(cpu, 0x8004CB98u);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 8)
    PSX_BRANCH_END(cpu, 0x8004CBBC, 0x8004CBB8)

    PSX_BH_BLOCK(cpu, 0x8004CBB8, 1);
    {
        Blk b(cpu, 0x8004CBB8u);
        b.sw(ZR, b.r(V1) + 4u, V1);
    }
    PSX_RUN_ON(cpu, 0x8004CBBC);

    // The paired cells: 31 pulled up to 23, 30 pulled left to 29.
    PSX_BH_BLOCK(cpu, 0x8004CBBC, 12);
    {
        Blk b(cpu, 0x8004CBBCu);
        ctx(b, V1);
        b.lw(V0, b.r(V1) + 8u, V1);
        b.lw(A0, b.r(V1) + 4u, V1);
        b.set(A3, (b.r(V0) << 3) + b.r(A0));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(s16of(R(A3)) != 31)
    PSX_BRANCH_END(cpu, 0x8004CBF8, 0x8004CBEC)

    PSX_BH_BLOCK(cpu, 0x8004CBEC, 3);
    {
        Blk b(cpu, 0x8004CBECu);
        b.set(V0, b.r(V0) - 1u);
        b.sw(V0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004CC1C);

    PSX_BH_BLOCK(cpu, 0x8004CBF8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(s16of(R(A3)) != 30)
    PSX_BRANCH_END(cpu, 0x8004CC1C, 0x8004CC00)

    PSX_BH_BLOCK(cpu, 0x8004CC00, 7);
    {
        Blk b(cpu, 0x8004CC00u);
        b.set(V0, b.r(A0) - 1u);
        b.sw(V0, b.r(V1) + 4u, V1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x8004CC1C);

    // The event when the cell changed.
    PSX_BH_BLOCK(cpu, 0x8004CC1C, 7);
    {
        Blk b(cpu, 0x8004CC1Cu);
        ctx(b, V1);
        b.lw(A0, b.r(V1) + 4u, V1);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A0) != R(T0))
    PSX_BRANCH_END(cpu, 0x8004CC48, 0x8004CC38)

    PSX_BH_BLOCK(cpu, 0x8004CC38, 4);
    {
        Blk b(cpu, 0x8004CC38u);
        b.lw(A0, b.r(V1) + 8u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) == R(T1))
    PSX_BRANCH_END(cpu, 0x8004CC64, 0x8004CC48)

    PSX_BH_BLOCK(cpu, 0x8004CC48, 7);
    {
        Blk b(cpu, 0x8004CC48u);
        set_event(b);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004CC64);

    PSX_BH_BLOCK(cpu, 0x8004CC64, 3);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 8u);

    PSX_FN_END();
}

// Text edit: a0 = code (-1 and -2 ignored, -3 deletes the last code),
// a1 = the row's text; the write index is 0x800AEECB.
void func_8004CC70(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004CC70);

    PSX_BH_BLOCK(cpu, 0x8004CC70, 5);
    {
        Blk b(cpu, 0x8004CC70u);
        b.set(V0, (b.r(A0) + 2u) & 0xFFFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) < 2u)
    PSX_BRANCH_END(cpu, 0x8004CD08, 0x8004CC84)

    PSX_BH_BLOCK(cpu, 0x8004CC84, 8);
    {
        Blk b(cpu, 0x8004CC84u);
        b.lbu_g(V1, kWriteIndex);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(s16of(R(A0)) != -3)
    PSX_BRANCH_END(cpu, 0x8004CCF8, 0x8004CCA4)

    PSX_BH_BLOCK(cpu, 0x8004CCA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    PSX_BRANCH_END(cpu, 0x8004CCB4, 0x8004CCAC)

    PSX_BH_BLOCK(cpu, 0x8004CCAC, 2);
    {
        Blk b(cpu, 0x8004CCACu);
        b.sb(ZR, b.r(A1), A1);
    }
    PSX_GOTO(cpu, 0x8004CD08);

    PSX_BH_BLOCK(cpu, 0x8004CCB4, 5);
    {
        Blk b(cpu, 0x8004CCB4u);
        b.set(A2, b.r(A1) + b.r(V1));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) < 7u)
    PSX_BRANCH_END(cpu, 0x8004CCCC, 0x8004CCC8)

    // Index 7 or more: a set last code is cleared in place.
    PSX_BH_BLOCK(cpu, 0x8004CCC8, 1);
    {
        Blk b(cpu, 0x8004CCC8u);
        b.lbu(V0, b.r(A2), A2);
    }
    if (R(V0) != 0u) {
        Blk b(cpu, 0x8004CCCCu);
        b.sb(ZR, b.r(A2), A2);
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0x8004CD08);
    }
    PSX_RUN_ON(cpu, 0x8004CCCC);

    PSX_BH_BLOCK(cpu, 0x8004CCCC, 6);
    {
        Blk b(cpu, 0x8004CCCCu);
        b.set(V1, b.r(V1) - 1u);
        b.sb_g(V1, kWriteIndex);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004CCE4);

    PSX_BH_BLOCK(cpu, 0x8004CCE4, 5);
    {
        Blk b(cpu, 0x8004CCE4u);
        b.lbu_g(V1, kWriteIndex);
        b.set(A2, b.r(A1) + b.r(V1));
        b.sb(ZR, b.r(A2), A2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004CD08);

    // A character: written at the index, the index raised below 7.
    PSX_BH_BLOCK(cpu, 0x8004CCF8, 4);
    {
        Blk b(cpu, 0x8004CCF8u);
        b.set(A2, b.r(A1) + b.r(V1));
        b.sb(A0, b.r(A2), A2);
        b.set(V0, b.r(V1) < 7u ? 1u : 0u);
        b.set(V1, b.r(V1) + b.r(V0));
        b.sb_g(V1, kWriteIndex);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004CD08);

    PSX_BH_BLOCK(cpu, 0x8004CD08, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Row open: a0 = row; its nine text bytes cleared, the cursor block
// pointed at it with the write index and blink counter at 0.
void func_8004CD10(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004CD10);

    PSX_BH_BLOCK(cpu, 0x8004CD10, 9);
    {
        Blk b(cpu, 0x8004CD10u);
        b.set(A0, b.r(A0) & 0xFFu);
        b.set(A1, kRows + kRowSize * b.r(A0));
        b.set(V1, 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x8004CD34);

    PSX_BH_BLOCK(cpu, 0x8004CD34, 7);
    {
        Blk b(cpu, 0x8004CD34u);
        b.sb(ZR, b.r(A1) + 6u + b.r(V1), A1);
        b.set(V1, (b.r(V1) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V1) < 9u)
    PSX_BRANCH_END(cpu, 0x8004CD34, 0x8004CD50)

    PSX_BH_BLOCK(cpu, 0x8004CD50, 27);
    {
        Blk b(cpu, 0x8004CD50u);
        b.lbu(V0, b.r(A1) + 1u, A1);
        b.sb_g(V0, kCursor + 1u);
        b.lhu(V0, b.r(A1) + 2u, A1);
        b.sh_g(V0, kCursor + 2u);
        b.sb_g(ZR, kCursor + 7u);
        b.sb_g(ZR, kCursor + 0x0Au);
        b.sb_g(A0, kCursor + 9u);
        b.lhu(V0, b.r(A1) + 4u, A1);
        b.sh_g(V0, kCursor + 4u);
        PSX_CYC_ESTIMATE(10);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
