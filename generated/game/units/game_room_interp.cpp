// The flag bit arrays (set, clear, test of flag n: word n >> 5, mask
// 0x80000000 >> (n & 31)) and the room-script interpreter over a block
// list, with its block stack of sub-block continuations.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

// a2 = the word's address, a1 = n & 31, v0 = the mask, v1 = the word.
// Addresses wrap in 32 bits: a flag number past an array reaches any
// guest address, through the memory map.
inline void flag_word(Blk& b) {
    b.set(V0, b.r(A1) >> 5);
    b.set(V0, b.r(V0) << 2);
    b.set(A2, b.r(A0) + b.r(V0));
    b.set(A1, b.r(A1) & 31u);
    b.set(V0, 0x80000000u >> b.r(A1));
    b.lw(V1, b.r(A2), A2);
}

}  // namespace

// Set flag a1 of the array at a0.
void func_80048F00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048F00);

    PSX_BH_BLOCK(cpu, 0x80048F00, 10);
    {
        Blk b(cpu, 0x80048F00u);
        flag_word(b);
        b.set(V1, b.r(V1) | b.r(V0));
        b.sw(V1, b.r(A2), A2);
        PSX_CYC_ESTIMATE(7);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Clear flag a1 of the array at a0.
void func_80048F28(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048F28);

    PSX_BH_BLOCK(cpu, 0x80048F28, 11);
    {
        Blk b(cpu, 0x80048F28u);
        flag_word(b);
        b.set(V0, ~b.r(V0));
        b.set(V1, b.r(V1) & b.r(V0));
        b.sw(V1, b.r(A2), A2);
        PSX_CYC_ESTIMATE(8);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Test flag a1 of the array at a0: v0 = the masked word. a2 is left as
// it was (the word's address is formed in v1).
void func_80048F54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048F54);

    PSX_BH_BLOCK(cpu, 0x80048F54, 9);
    {
        Blk b(cpu, 0x80048F54u);
        b.set(V0, b.r(A1) >> 5);
        b.set(V0, b.r(V0) << 2);
        b.set(V1, b.r(A0) + b.r(V0));
        b.set(A1, b.r(A1) & 31u);
        b.lw(V1, b.r(V1), V1);
        b.set(V0, 0x80000000u >> b.r(A1));
        b.set(V0, b.r(V1) & b.r(V0));
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// The room-script interpreter: a0 = the first block of a block list. s0
// = the current block, s1 = its length, s2 = the nesting count's address,
// s3 = the script pointer's address, s4 = the handler table.
void func_80048F78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048F78);

    PSX_BH_BLOCK(cpu, 0x80048F78, 18);
    {
        Blk b(cpu, 0x80048F78u);
        b.set(SP, b.r(SP) - 40u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(S4, 32);
        b.save(RA, 36);
        b.set(S0, b.r(A0));
        b.set(S2, kNesting);
        b.set(S3, kScriptPtr);
        b.set(S4, kHandlerTable);
        b.set(V0, kBlockStack);
        b.sw_g(V0, kBlockSp);
        b.sb(ZR, kNesting, S2);
        b.sw(S0, kScriptPtr, S3);
        b.lhu(S1, b.r(S0), S0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(S1) == 0u)
    PSX_BRANCH_END(cpu, 0x80049050, 0x80048FC0)

    // A block's first instruction: script pointer + 2.
    PSX_BH_BLOCK(cpu, 0x80048FC0, 3);
    {
        Blk b(cpu, 0x80048FC0u);
        b.lw(V0, kScriptPtr, S3);
        b.set(V0, b.r(V0) + 2u);
        b.sw(V0, kScriptPtr, S3);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80048FCC);

    // Dispatch: the opcode's handler from the table.
    PSX_BH_BLOCK(cpu, 0x80048FCC, 7);
    {
        Blk b(cpu, 0x80048FCCu);
        b.lw(V1, kScriptPtr, S3);
        b.lbu(V0, b.r(V1), V1);
        b.set(V0, b.r(V0) << 2);
        b.set(V0, b.r(V0) + b.r(S4));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x80048FE8);

    PSX_BH_BLOCK(cpu, 0x80048FE8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80048FCC, 0x80048FF0)

    // Stopped: leave the innermost open sub-block, if any.
    PSX_BH_BLOCK(cpu, 0x80048FF0, 3);
    {
        Blk b(cpu, 0x80048FF0u);
        b.lbu(V0, kNesting, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80049030, 0x80048FFC)

    PSX_BH_BLOCK(cpu, 0x80048FFC, 10);
    {
        Blk b(cpu, 0x80048FFCu);
        b.lw_g(V1, kBlockSp);
        b.set(V1, b.r(V1) - 4u);
        b.sw_g(V1, kBlockSp);
        b.lw(V1, b.r(V1), V1);
        b.sw(V1, kScriptPtr, S3);
        b.lbu(V0, kNesting, S2);
        b.set(V0, b.r(V0) - 1u);
        b.sb(V0, kNesting, S2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x80048FCC);

    // The block is finished: the next one at block + length.
    PSX_BH_BLOCK(cpu, 0x80049030, 6);
    {
        Blk b(cpu, 0x80049030u);
        b.set(S0, b.r(S0) + b.r(S1));
        b.sw(S0, kScriptPtr, S3);
        b.lhu(S1, b.r(S0), S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(S1) != 0u)
    PSX_BRANCH_END(cpu, 0x80048FC0, 0x80049050)

    PSX_BH_BLOCK(cpu, 0x80049050, 8);
    {
        Blk b(cpu, 0x80049050u);
        b.restore(RA, 36);
        b.restore(S4, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 40u);

    PSX_FN_END();
}
