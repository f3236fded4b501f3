// The sprite records' fade: the per-frame pass over the four records, the
// fade start and the fade step.
#include "game_scrmod_frame.h"
#include "game_scrmod_rows.h"

using namespace game;
using namespace game::gscr;

#define R(n) cpu->gpr[n]

// Pass: every shown record with a fade request is started or stepped; the
// record pointer walks 0x800AEE2C by 28 bytes, s0 counts the records.
void func_8004C450(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C450);

    PSX_BH_BLOCK(cpu, 0x8004C450, 8);
    {
        Blk b(cpu, 0x8004C450u);
        b.set(SP, b.r(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        store_wg(b, V0, kRecords, kRecPtr);
        b.set(S0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C470);

    PSX_BH_BLOCK(cpu, 0x8004C470, 7);
    {
        Blk b(cpu, 0x8004C470u);
        b.lw_g(V1, kRecPtr);
        b.lbu(V0, b.r(V1), V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C4C8, 0x8004C48C)

    PSX_BH_BLOCK(cpu, 0x8004C48C, 5);
    {
        Blk b(cpu, 0x8004C48Cu);
        b.lbu(V0, b.r(V1) + 0x10u, V1);
        b.set(V0, b.r(V0) & 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C4C8, 0x8004C4A0)

    PSX_BH_BLOCK(cpu, 0x8004C4A0, 4);
    {
        Blk b(cpu, 0x8004C4A0u);
        b.lbu(V0, b.r(V1) + 0x11u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004C4C0, 0x8004C4B0)

    PSX_BH_BLOCK(cpu, 0x8004C4B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C504, 0x8004C4B8);

    PSX_BH_BLOCK(cpu, 0x8004C4B8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004C4C8);

    PSX_BH_BLOCK(cpu, 0x8004C4C0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_8004C56C, 0x8004C4C8);

    PSX_BH_BLOCK(cpu, 0x8004C4C8, 10);
    {
        Blk b(cpu, 0x8004C4C8u);
        b.lw_g(V0, kRecPtr);
        b.set(V0, b.r(V0) + kRecSize);
        b.sw_g(V0, kRecPtr);
        b.set(S0, b.r(S0) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN((R(S0) & 0xFFu) < 4u)
    PSX_BRANCH_END(cpu, 0x8004C470, 0x8004C4F0)

    PSX_BH_BLOCK(cpu, 0x8004C4F0, 5);
    {
        Blk b(cpu, 0x8004C4F0u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GSCR_RETURN(cpu, 24u);

    PSX_FN_END();
}

// Start: phase raised; level 0 for a fade in, 255 (full span) or 128
// (half span) for a fade out; semi-transparency on.
void func_8004C504(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C504);

    PSX_BH_BLOCK(cpu, 0x8004C504, 15);
    {
        Blk b(cpu, 0x8004C504u);
        b.lw_g(A0, kRecPtr);
        raise_byte(b, A0, 0x11u);
        b.lbu(V0, b.r(A0) + 0x10u, A0);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C560, 0x8004C540)

    PSX_BH_BLOCK(cpu, 0x8004C540, 4);
    {
        Blk b(cpu, 0x8004C540u);
        b.lh(V1, b.r(A0) + 0x16u, A0);
        b.set(V0, 255u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C554, 0x8004C550)

    PSX_BH_BLOCK(cpu, 0x8004C550, 1);
    {
        Blk b(cpu, 0x8004C550u);
        b.set(V0, 128u);
    }
    PSX_RUN_ON(cpu, 0x8004C554);

    PSX_BH_BLOCK(cpu, 0x8004C554, 3);
    {
        Blk b(cpu, 0x8004C554u);
        b.sh(V0, b.r(A0) + 0x12u, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004C564);

    PSX_BH_BLOCK(cpu, 0x8004C560, 1);
    {
        Blk b(cpu, 0x8004C560u);
        b.sh(ZR, b.r(A0) + 0x12u, A0);
    }
    PSX_RUN_ON(cpu, 0x8004C564);

    PSX_BH_BLOCK(cpu, 0x8004C564, 2);
    {
        Blk b(cpu, 0x8004C564u);
        store_h(b, V0, 1u, b.r(A0) + 0x14u, A0);
    }
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Step: the level moved by 16 (full span) or 8 (half span); at the limit
// the final level is set and the request cleared.
void func_8004C56C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004C56C);

    PSX_BH_BLOCK(cpu, 0x8004C56C, 8);
    {
        Blk b(cpu, 0x8004C56Cu);
        b.lw_g(A0, kRecPtr);
        b.lbu(V0, b.r(A0) + 0x16u, A0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C598, 0x8004C58C)

    PSX_BH_BLOCK(cpu, 0x8004C58C, 3);
    {
        Blk b(cpu, 0x8004C58Cu);
        b.set(A1, 8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004C5A0);

    PSX_BH_BLOCK(cpu, 0x8004C598, 2);
    {
        Blk b(cpu, 0x8004C598u);
        b.set(A1, 16u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C5A0);

    PSX_BH_BLOCK(cpu, 0x8004C5A0, 1);
    {
        Blk b(cpu, 0x8004C5A0u);
        b.lw_g(A0, kRecPtr);
    }
    PSX_RUN_ON(cpu, 0x8004C5A4);

    PSX_BH_BLOCK(cpu, 0x8004C5A4, 8);
    {
        Blk b(cpu, 0x8004C5A4u);
        b.lbu(V0, b.r(A0) + 0x10u, A0);
        b.set(V0, b.r(V0) & 0x80u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C610, 0x8004C5C4)

    // Fade out.
    PSX_BH_BLOCK(cpu, 0x8004C5C4, 13);
    {
        Blk b(cpu, 0x8004C5C4u);
        b.lhu(V0, b.r(A0) + 0x12u, A0);
        b.set(V0, b.r(V0) - b.r(A1));
        b.sh(V0, b.r(A0) + 0x12u, A0);
        b.lh(V0, b.r(A0) + 0x12u, A0);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) > 0)
    PSX_BRANCH_END(cpu, 0x8004C694, 0x8004C5F8)

    PSX_BH_BLOCK(cpu, 0x8004C5F8, 3);
    {
        Blk b(cpu, 0x8004C5F8u);
        raise_byte(b, A0, 0x11u);
    }
    PSX_RUN_ON(cpu, 0x8004C604);

    PSX_BH_BLOCK(cpu, 0x8004C604, 2);
    {
        Blk b(cpu, 0x8004C604u);
        b.sb(ZR, b.r(A0) + 0x10u, A0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004C60C);

    PSX_BH_BLOCK(cpu, 0x8004C60C, 1);
    {
        Blk b(cpu, 0x8004C60Cu);
        b.sh(ZR, b.r(A0) + 0x12u, A0);
        b.sb(ZR, b.r(A0) + 0x11u, A0);
    }
    PSX_GOTO(cpu, 0x8004C694);

    // Fade in.
    PSX_BH_BLOCK(cpu, 0x8004C610, 8);
    {
        Blk b(cpu, 0x8004C610u);
        b.lhu(V0, b.r(A0) + 0x12u, A0);
        b.set(V0, b.r(V0) + b.r(A1));
        b.sh(V0, b.r(A0) + 0x12u, A0);
        b.lh(V0, b.r(A0) + 0x12u, A0);
        b.lh(V1, b.r(A0) + 0x16u, A0);
        b.set(A2, 255u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x8004C63C, 0x8004C630)

    PSX_BH_BLOCK(cpu, 0x8004C630, 3);
    {
        Blk b(cpu, 0x8004C630u);
        b.set(A2, 128u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x8004C63C);

    PSX_BH_BLOCK(cpu, 0x8004C63C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < static_cast<i32>(R(A2)))
    PSX_BRANCH_END(cpu, 0x8004C694, 0x8004C644)

    PSX_BH_BLOCK(cpu, 0x8004C644, 3);
    {
        Blk b(cpu, 0x8004C644u);
        raise_byte(b, A0, 0x11u);
    }
    PSX_RUN_ON(cpu, 0x8004C650);

    PSX_BH_BLOCK(cpu, 0x8004C650, 17);
    {
        Blk b(cpu, 0x8004C650u);
        b.sb(ZR, b.r(A0) + 0x10u, A0);
        store_h(b, V0, 128u, b.r(A0) + 0x12u, A0);
        b.sh(ZR, b.r(A0) + 0x14u, A0);
        b.sb(ZR, b.r(A0) + 0x11u, A0);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x8004C694);

    PSX_BH_BLOCK(cpu, 0x8004C694, 2);
    PSX_CYC_ESTIMATE(1);
    GSCR_RETURN(cpu, 0u);

    PSX_FN_END();
}
