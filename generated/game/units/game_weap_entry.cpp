// The player-handler unit "game_weap", fragment "entry": the usable count
// of the selected item and the stock lookup, the selected item's one-shot
// mark and its refill from the stock entry (compiled as five functions
// that continue into one another, each seam a block exit), and the
// player's sub-state dispatcher.
#define PSX_CU_FALL_THROUGH_EXIT 1
#include "game_hand_frame.h"
#include "game_weap_rows.h"

using namespace ghand;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kItemListPtr = 0x800BAC20u, kSelection = 0x800C8689u;
constexpr u32 kAttributes = 0x8008E8A4u, kSubStateTable = 0x80091374u;
constexpr u32 kFnFlagTest = 0x80048F54u, kFnItemSearch = 0x8002CD00u, kFnCompact = 0x8002CA54u;
constexpr u32 kFnPartChain = 0x80041FCCu;
constexpr u32 kEntryFrame = 24u;

}  // namespace

// The usable count of the selected entry: item 1 none, item 6 its whole
// count byte, items 10 and 5 restored to 4 and 6 by flag bits 126 and 122
// once used up.
void func_80042838(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042838);

    PSX_BH_BLOCK(cpu, 0x80042838, 6);
    {
        Blk b(cpu, 0x80042838);
        b.set(SP, R(SP) - kEntryFrame);
        b.save(RA, 16);
        b.lbu_g(V1, kSelection);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x80042918, 0x80042850)

    PSX_BH_BLOCK(cpu, 0x80042850, 8);
    {
        Blk b(cpu, 0x80042850);
        b.lw_g(A0, kItemListPtr);
        b.set(A0, R(A0) + ((R(V1) - 1u) << 1));
        b.lbu(V1, R(A0), A0);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80042918, 0x80042870)

    PSX_BH_BLOCK(cpu, 0x80042870, 3);
    PSX_CYC_ESTIMATE(2);
    psx_bh_lbu(cpu, R(A0) + 1u, V0, A0);
    PSX_BRANCH_BEGIN(R(V1) == 6u)
    PSX_BRANCH_END(cpu, 0x80042918, 0x8004287C)

    PSX_BH_BLOCK(cpu, 0x8004287C, 2);
    R(V0) = R(V0) & 0x7Fu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80042918, 0x80042884)

    PSX_BH_BLOCK(cpu, 0x80042884, 4);
    R(A0) = kFlagBits;
    R(A1) = 126u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80042894);

    PSX_BH_BLOCK(cpu, 0x80042894, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800428CC, 0x8004289C)

    PSX_BH_BLOCK(cpu, 0x8004289C, 10);
    {
        Blk b(cpu, 0x8004289C);
        b.lbu_g(V1, kSelection);
        b.lw_g(A0, kItemListPtr);
        b.set(A0, R(A0) + ((R(V1) - 1u) << 1));
        b.lbu(V1, R(A0), A0);
        b.set(V0, 4u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 10u)
    PSX_BRANCH_END(cpu, 0x800428CC, 0x800428C4)

    PSX_BH_BLOCK(cpu, 0x800428C4, 2);
    psx_bh_sb(cpu, 0x800428C4, R(A0) + 1u, V0, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80042918);

    PSX_BH_BLOCK(cpu, 0x800428CC, 4);
    R(A0) = kFlagBits;
    R(A1) = 122u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x800428DC);

    PSX_BH_BLOCK(cpu, 0x800428DC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80042918, 0x800428E4)

    PSX_BH_BLOCK(cpu, 0x800428E4, 10);
    {
        Blk b(cpu, 0x800428E4);
        b.lbu_g(V1, kSelection);
        b.lw_g(A0, kItemListPtr);
        b.set(A0, R(A0) + ((R(V1) - 1u) << 1));
        b.lbu(V1, R(A0), A0);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 5u)
    PSX_BRANCH_END(cpu, 0x80042918, 0x8004290C)

    PSX_BH_BLOCK(cpu, 0x8004290C, 3);
    R(V0) = 6u;
    psx_bh_sb(cpu, 0x8004290C, R(A0) + 1u, V0, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80042918);

    PSX_BH_BLOCK(cpu, 0x80042918, 3);
    {
        Blk b(cpu, 0x80042918);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kEntryFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The stock lookup: the 1-based position of item (held item + 9), 0 when
// absent.
void func_8004294C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004294C);

    PSX_BH_BLOCK(cpu, 0x8004294C, 6);
    {
        Blk b(cpu, 0x8004294C);
        b.set(SP, R(SP) - kEntryFrame);
        b.save(RA, 16);
        b.lbu_g(A0, kPlayer + 2u);
        b.set(A0, R(A0) + 9u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnItemSearch, 0x80042964);

    PSX_BH_BLOCK(cpu, 0x80042964, 5);
    {
        Blk b(cpu, 0x80042964);
        b.restore(RA, 16);
        b.set(V0, (R(V0) + 1u) & 0xFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kEntryFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The one-shot mark: bit 7 of the selected entry's count byte (list + 2s
// - 1, also with no selection).
void func_80042978(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042978);

    PSX_BH_BLOCK(cpu, 0x80042978, 10);
    {
        Blk b(cpu, 0x80042978);
        b.lbu_g(V0, kSelection);
        b.lw_g(A0, kItemListPtr);
        b.set(A0, R(A0) + (R(V0) << 1) - 1u);
        b.lbu(V1, R(A0), A0);
        b.set(V0, R(V1) & 0x80u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x800429B0, 0x800429A0)

    PSX_BH_BLOCK(cpu, 0x800429A0, 4);
    {
        Blk b(cpu, 0x800429A0);
        b.set(V1, R(V1) | 0x80u);
        b.sb(V1, R(A0), A0);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800429B0);

    PSX_BH_BLOCK(cpu, 0x800429B0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Refill, start: stock id t0, limit a3, capacity a1 (8 for player type
// bits 1, else 6), best count a2 = 0, index a0 = 0, list t1.
void func_800429BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800429BC);

    PSX_BH_BLOCK(cpu, 0x800429BC, 22);
    {
        Blk b(cpu, 0x800429BC);
        b.set(SP, R(SP) - kEntryFrame);
        b.save(RA, 16);
        b.lbu_g(V0, kPlayer + 2u);
        b.set(T0, (R(V0) + 9u) & 0xFFu);
        b.set(V1, (R(V0) - 1u) << 2);
        b.set(AT, hi_of(kAttributes) + R(V1));
        b.lbu(A3, kAttributes + R(V1), AT);
        b.lbu_g(V1, kPlayer + 1u);
        b.set(A1, (R(V1) & 3u) == 1u ? 8u : 6u);
        b.set(A2, 0u);
        b.set(A0, 0u);
        b.lw_g(T1, kItemListPtr);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_FALL_THROUGH(cpu, func_80042A14);

    PSX_FN_END();
}

// Refill, the search loop's head: entry a0 with the stock id and a count
// byte above a2 goes on into the next function, any other to the tail.
void func_80042A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042A14);

    PSX_BH_BLOCK(cpu, 0x80042A14, 6);
    {
        Blk b(cpu, 0x80042A14);
        b.set(V0, R(T1) + (R(A0) << 1));
        b.lbu(V1, R(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    if (R(V1) != R(T0)) PSX_LEAVE(cpu, 0x80042A4Cu);
    PSX_GOTO(cpu, 0x80042A2C);

    PSX_BH_BLOCK(cpu, 0x80042A2C, 5);
    {
        Blk b(cpu, 0x80042A2C);
        b.lbu(V1, R(V0) + 1u, V0);
        b.set(V0, R(A2) < R(V1) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    if (R(V0) == 0u) PSX_LEAVE(cpu, 0x80042A4Cu);
    PSX_FALL_THROUGH(cpu, func_80042A40);

    PSX_FN_END();
}

// Refill, an empty step.
void func_80042A40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042A40);

    PSX_BH_BLOCK(cpu, 0x80042A40, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_FALL_THROUGH(cpu, func_80042A44);

    PSX_FN_END();
}

// Refill: entry a0 becomes the best.
void func_80042A44(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042A44);

    PSX_BH_BLOCK(cpu, 0x80042A44, 2);
    R(T2) = R(A0);
    R(A2) = R(V1);
    PSX_CYC_ESTIMATE(2);
    PSX_FALL_THROUGH(cpu, func_80042A4C);

    PSX_FN_END();
}

// Refill, the loop's tail and the refill: at most the limit moves into the
// selected entry; a stock entry emptied is removed by the compaction.
void func_80042A4C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80042A4C);

    PSX_BH_BLOCK(cpu, 0x80042A4C, 4);
    R(A1) = R(A1) - 1u;
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(4);
    if ((R(A1) & 0xFFu) != 0u) PSX_LEAVE(cpu, 0x80042A14u);
    PSX_GOTO(cpu, 0x80042A5C);

    PSX_BH_BLOCK(cpu, 0x80042A5C, 8);
    {
        Blk b(cpu, 0x80042A5C);
        b.lbu_g(V0, kSelection);
        b.set(V0, R(T1) + (R(V0) << 1) - 1u);
        b.set(V1, R(A3) < R(A2) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    PSX_BRANCH_END(cpu, 0x80042A98, 0x80042A7C)

    PSX_BH_BLOCK(cpu, 0x80042A7C, 7);
    {
        Blk b(cpu, 0x80042A7C);
        b.sb(A3, R(V0), V0);
        b.set(V1, R(T1) + (R(T2) << 1));
        b.set(A2, R(A2) - R(A3));
        b.sb(A2, R(V1) + 1u, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x80042AB0);

    PSX_BH_BLOCK(cpu, 0x80042A98, 6);
    {
        Blk b(cpu, 0x80042A98);
        b.sb(A2, R(V0), V0);
        b.set(V1, R(T1) + (R(T2) << 1));
        b.sb(ZR, R(V1), V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnCompact, 0x80042AB0);

    PSX_BH_BLOCK(cpu, 0x80042AB0, 3);
    {
        Blk b(cpu, 0x80042AB0);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kEntryFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The sub-state dispatcher: the handler of +134, a second call on flag
// 0x0002 (of the sub-state then current), the part-chain step on flag
// 0x0004 (chain 1 with 0x0008).
void func_80043174(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80043174);

    PSX_BH_BLOCK(cpu, 0x80043174, 10);
    {
        Blk b(cpu, 0x80043174);
        b.set(SP, R(SP) - kEntryFrame);
        b.save(RA, 16);
        b.lbu_g(V0, kPlayer + kState);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kSubStateTable) + R(V0));
        b.lw(V0, kSubStateTable + R(V0), AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x8004319C);

    PSX_BH_BLOCK(cpu, 0x8004319C, 4);
    {
        Blk b(cpu, 0x8004319C);
        b.lhu_g(V0, kPlayer + kFlags224);
        b.set(V0, R(V0) & 2u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800431CC, 0x800431AC)

    PSX_BH_BLOCK(cpu, 0x800431AC, 8);
    {
        Blk b(cpu, 0x800431AC);
        b.lbu_g(V0, kPlayer + kState);
        b.set(V0, R(V0) << 2);
        b.set(AT, hi_of(kSubStateTable) + R(V0));
        b.lw(V0, kSubStateTable + R(V0), AT);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x800431CC);

    PSX_BH_BLOCK(cpu, 0x800431CC, 4);
    {
        Blk b(cpu, 0x800431CC);
        b.lhu_g(V1, kPlayer + kFlags224);
        b.set(V0, R(V1) & 4u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800431EC, 0x800431DC)

    PSX_BH_BLOCK(cpu, 0x800431DC, 4);
    R(A0) = (R(V1) & 8u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnPartChain, 0x800431EC);

    PSX_BH_BLOCK(cpu, 0x800431EC, 3);
    {
        Blk b(cpu, 0x800431EC);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kEntryFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
