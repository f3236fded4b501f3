// The room unit "game_rent", fragment "ops": the room-script opcode
// handlers for block structure (end of block, sub-block begin, else and
// end, no operation, the empty handler), the flag bit test and write over
// ten flag arrays, and the state value compares and stores.
#include "game_room_frame.h"
#include "game_rent_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kStateBytes = 0x800C8660u, kStateHalves = 0x800C8674u, kStageRooms = 0x800C879Cu;
constexpr u32 kFlagTestTable = 0x800106B8u, kFlagWriteTable = 0x800106E0u;
constexpr u32 kByteCmpTable = 0x80010708u, kHalfCmpTable = 0x80010720u;

// The ten flag arrays in the order of the entry points.
constexpr u32 kFlagArrays[10] = {0x800C8700u, 0x800C8694u, 0x800C86B4u, 0x800C86BCu, 0x800C3008u,
                                 0x800C3000u, 0x800CAB00u, 0x800C86DCu, 0x800C8710u, 0x800B8F60u};

// a2 = the flag word's address for bit a1 of the array at a0, v1 = the
// mask 0x80000000 >> (n & 31), t0 = the word.
inline void flag_word(Blk& b) {
    b.set(V0, (b.r(A1) >> 5) << 2);
    b.set(A2, b.r(A0) + b.r(V0));
    b.set(V1, 0x80000000u >> (b.r(A1) & 31u));
    b.lw(T0, b.r(A2), A2);
}

}  // namespace

// End of block: depth 0, result 0; the block stack is left as it is.
void func_80045208(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045208);

    PSX_BH_BLOCK(cpu, 0x80045208, 4);
    {
        Blk b(cpu, 0x80045208);
        b.sb_g(ZR, kNesting);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 0u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Begin sub-block: the resume address (P + 2 + skip) pushed, depth + 1,
// the script on P + 2.
void func_80045218(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045218);

    PSX_BH_BLOCK(cpu, 0x80045218, 22);
    {
        Blk b(cpu, 0x80045218);
        b.lw_g(A0, kScriptPtr);
        b.lhu(V0, b.r(A0), A0);
        b.set(V0, b.r(V0) >> 8);
        b.set(A0, b.r(A0) + 2u);
        b.set(V0, b.r(A0) + b.r(V0));
        b.lw_g(V1, kBlockSp);
        b.sw(V0, b.r(V1), V1);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kBlockSp);
        b.lbu_g(V0, kNesting);
        b.set(V0, b.r(V0) + 1u);
        b.sb_g(V0, kNesting);
        b.sw_g(A0, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Else: the top resume address dropped, depth - 1, the script on P + skip.
void func_80045270(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045270);

    PSX_BH_BLOCK(cpu, 0x80045270, 19);
    {
        Blk b(cpu, 0x80045270);
        b.lw_g(V1, kBlockSp);
        b.set(V1, b.r(V1) - 4u);
        b.sw_g(V1, kBlockSp);
        b.lbu_g(V0, kNesting);
        b.set(V0, b.r(V0) - 1u);
        b.sb_g(V0, kNesting);
        b.lw_g(A0, kScriptPtr);
        b.lhu(V0, b.r(A0), A0);
        b.set(V0, b.r(V0) >> 8);
        b.set(A0, b.r(A0) + b.r(V0));
        b.sw_g(A0, kScriptPtr);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// End of sub-block: the top resume address dropped, depth - 1, the script
// on P + 2.
void func_800452BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800452BC);

    PSX_BH_BLOCK(cpu, 0x800452BC, 17);
    {
        Blk b(cpu, 0x800452BC);
        b.lw_g(V1, kBlockSp);
        b.set(V1, b.r(V1) - 4u);
        b.sw_g(V1, kBlockSp);
        b.lbu_g(V0, kNesting);
        b.set(V0, b.r(V0) - 1u);
        b.sb_g(V0, kNesting);
        b.lw_g(A0, kScriptPtr);
        b.set(A0, b.r(A0) + 2u);
        b.sw_g(A0, kScriptPtr);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Flag test: the script 2 on, the selector's entry point through the
// game's jump table. A selector of 10 or more (no array) ends the block
// without reading any flag.
void func_80045300(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045300);

    PSX_BH_BLOCK(cpu, 0x80045300, 17);
    {
        Blk b(cpu, 0x80045300u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.set(V0, b.r(V0) >> 8);
        b.set(A0, b.r(V0) < 10u ? 1u : 0u);
        if (b.r(A0) != 0u) {
            b.set(V0, b.r(V0) << 2);
            b.set(AT, hi_of(kFlagTestTable) + b.r(V0));
            b.lw(V0, kFlagTestTable + b.r(V0), AT);
            PSX_CYC_ESTIMATE(5);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        PSX_CYC_ESTIMATE(5);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 0u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The flag test's ten entry points (a0 = the array) and the common test:
// the operand halfword (bit number, sense), result = sense when the bit is
// clear, sense ^ 1 when it is set.
void psx_alias_body_80045300(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80045300, entry);

    PSX_BH_BLOCK(cpu, 0x80045344, 3);
    R(A0) = kFlagArrays[0];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x80045350, 3);
    R(A0) = kFlagArrays[1];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x8004535C, 3);
    R(A0) = kFlagArrays[2];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x80045368, 3);
    R(A0) = kFlagArrays[3];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x80045374, 3);
    R(A0) = kFlagArrays[4];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x80045380, 3);
    R(A0) = kFlagArrays[5];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x8004538C, 3);
    R(A0) = kFlagArrays[6];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x80045398, 3);
    R(A0) = kFlagArrays[7];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x800453A4, 3);
    R(A0) = kFlagArrays[8];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800453B8);
    PSX_BH_BLOCK(cpu, 0x800453B0, 2);
    R(A0) = kFlagArrays[9];
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800453B8);

    PSX_BH_BLOCK(cpu, 0x800453B8, 14);
    {
        Blk b(cpu, 0x800453B8u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A3, b.r(V1), V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.set(A1, b.r(A3) & 0xFFu);
        flag_word(b);
        b.set(V1, b.r(T0) & b.r(V1));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0u)
    R(V0) = R(A3) >> 8;
    PSX_BRANCH_END(cpu, 0x800453F8, 0x800453F0)

    PSX_BH_BLOCK(cpu, 0x800453F0, 2);
    R(V0) = R(V0) ^ 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800453F8);

    PSX_BH_BLOCK(cpu, 0x800453F8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Flag write: the script 4 on at once, the selector's entry point through
// the game's jump table. A selector of 10 or more (no array) writes
// nothing and the script goes on.
void func_80045400(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045400);

    PSX_BH_BLOCK(cpu, 0x80045400, 18);
    {
        Blk b(cpu, 0x80045400u);
        b.lw_g(V1, kScriptPtr);
        b.set(A0, b.r(V1) + 4u);
        b.sw_g(A0, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.set(V0, b.r(V0) >> 8);
        b.set(A0, b.r(V0) < 10u ? 1u : 0u);
        if (b.r(A0) != 0u) {
            b.set(V0, b.r(V0) << 2);
            b.set(AT, hi_of(kFlagWriteTable) + b.r(V0));
            b.lw(V0, kFlagWriteTable + b.r(V0), AT);
            PSX_CYC_ESTIMATE(5);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        PSX_CYC_ESTIMATE(5);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The flag write's ten entry points (a0 = the array) and the common write
// from the operand halfword at P + 2 (bit number, mode): mode 1 clears,
// 0 sets, 2 toggles (result 1); any other mode writes nothing (result 2).
void psx_alias_body_80045400(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80045400, entry);

    PSX_BH_BLOCK(cpu, 0x80045448, 3);
    R(A0) = kFlagArrays[0];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x80045454, 3);
    R(A0) = kFlagArrays[1];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x80045460, 3);
    R(A0) = kFlagArrays[2];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x8004546C, 3);
    R(A0) = kFlagArrays[3];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x80045478, 3);
    R(A0) = kFlagArrays[4];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x80045484, 3);
    R(A0) = kFlagArrays[5];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x80045490, 3);
    R(A0) = kFlagArrays[6];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x8004549C, 3);
    R(A0) = kFlagArrays[7];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x800454A8, 3);
    R(A0) = kFlagArrays[8];
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800454BC);
    PSX_BH_BLOCK(cpu, 0x800454B4, 2);
    R(A0) = kFlagArrays[9];
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800454BC);

    PSX_BH_BLOCK(cpu, 0x800454BC, 16);
    {
        Blk b(cpu, 0x800454BCu);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A3, b.r(V1) - 2u, V1);
        b.set(A1, b.r(A3) & 0xFFu);
        flag_word(b);
        b.set(A3, b.r(A3) >> 8);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(A3) == 1u)
    PSX_BRANCH_END(cpu, 0x80045538, 0x800454FC)

    PSX_BH_BLOCK(cpu, 0x800454FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A3) != 0u)
    PSX_BRANCH_END(cpu, 0x80045514, 0x80045504)

    PSX_BH_BLOCK(cpu, 0x80045504, 4);
    {
        Blk b(cpu, 0x80045504u);
        b.set(T0, b.r(T0) | b.r(V1));
        b.sw(T0, b.r(A2), A2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80045548);

    PSX_BH_BLOCK(cpu, 0x80045514, 3);
    R(A1) = 2u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A3) != R(A1))
    PSX_BRANCH_END(cpu, 0x80045530, 0x80045520)

    PSX_BH_BLOCK(cpu, 0x80045520, 4);
    {
        Blk b(cpu, 0x80045520u);
        b.set(T0, b.r(T0) ^ b.r(V1));
        b.sw(T0, b.r(A2), A2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80045548);

    PSX_BH_BLOCK(cpu, 0x80045530, 2);
    PSX_CYC_ESTIMATE(1);
    R(V0) = 2u;
    PSX_GOTO(cpu, 0x80045548);

    PSX_BH_BLOCK(cpu, 0x80045538, 4);
    {
        Blk b(cpu, 0x80045538u);
        b.set(T0, b.r(T0) & ~b.r(V1));
        b.sw(T0, b.r(A2), A2);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80045548);

    PSX_BH_BLOCK(cpu, 0x80045548, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Byte compare: the script 4 on first; a0 = the state byte, a1 = the
// constant, the comparison's entry point through the game's jump table.
// A selector of 6 or more ends the block.
void func_80045550(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045550);

    PSX_BH_BLOCK(cpu, 0x80045550, 24);
    {
        Blk b(cpu, 0x80045550u);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(V0, b.r(V1) + 1u, V1);
        b.lbu(A0, kStateBytes + b.r(V0), V0);
        b.lbu(A1, b.r(V1) + 3u, V1);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.set(A2, b.r(V0) < 6u ? 1u : 0u);
        if (b.r(A2) != 0u) {
            b.set(V0, b.r(V0) << 2);
            b.set(AT, hi_of(kByteCmpTable) + b.r(V0));
            b.lw(V0, kByteCmpTable + b.r(V0), AT);
            PSX_CYC_ESTIMATE(9);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        PSX_CYC_ESTIMATE(9);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 0u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The byte compare's six comparisons (unsigned, state on the left) and
// their common return.
void psx_alias_body_80045550(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80045550, entry);

    PSX_BH_BLOCK(cpu, 0x800455B0, 3);
    R(V0) = R(A0) == R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800455EC);
    PSX_BH_BLOCK(cpu, 0x800455BC, 2);
    R(V0) = R(A0) > R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800455EC);
    PSX_BH_BLOCK(cpu, 0x800455C4, 3);
    R(V0) = R(A0) >= R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800455EC);
    PSX_BH_BLOCK(cpu, 0x800455D0, 2);
    R(V0) = R(A0) < R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800455EC);
    PSX_BH_BLOCK(cpu, 0x800455D8, 3);
    R(V0) = R(A0) <= R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x800455EC);
    PSX_BH_BLOCK(cpu, 0x800455E4, 2);
    R(V0) = R(A0) != R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800455EC);

    PSX_BH_BLOCK(cpu, 0x800455EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Halfword compare: the script 6 on first; a0 = the state halfword, a1 =
// the constant, the comparison's entry point through the game's jump
// table. A selector of 6 or more returns twice the index byte.
void func_800455F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800455F4);

    PSX_BH_BLOCK(cpu, 0x800455F4, 23);
    {
        Blk b(cpu, 0x800455F4u);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 6u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A2, b.r(V1) + 2u, V1);
        b.set(A2, b.r(A2) << 1);
        b.lhu(A0, kStateHalves + b.r(A2), A2);
        b.lhu(A1, b.r(V1) + 4u, V1);
        b.lbu(V0, b.r(V1) + 3u, V1);
        b.set(A3, b.r(V0) < 6u ? 1u : 0u);
        if (b.r(A3) != 0u) {
            b.set(V0, b.r(V0) << 2);
            b.set(AT, hi_of(kHalfCmpTable) + b.r(V0));
            b.lw(V0, kHalfCmpTable + b.r(V0), AT);
            PSX_CYC_ESTIMATE(8);
            PSX_JUMP_REG_BEGIN(R(V0))
            PSX_JUMP_REG_END(cpu)
        }
        PSX_CYC_ESTIMATE(8);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = R(A2);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The halfword compare's six comparisons and their common return.
void psx_alias_body_800455F4(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800455F4, entry);

    PSX_BH_BLOCK(cpu, 0x80045650, 3);
    R(V0) = R(A0) == R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004568C);
    PSX_BH_BLOCK(cpu, 0x8004565C, 2);
    R(V0) = R(A0) > R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004568C);
    PSX_BH_BLOCK(cpu, 0x80045664, 3);
    R(V0) = R(A0) >= R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004568C);
    PSX_BH_BLOCK(cpu, 0x80045670, 2);
    R(V0) = R(A0) < R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004568C);
    PSX_BH_BLOCK(cpu, 0x80045678, 3);
    R(V0) = R(A0) <= R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004568C);
    PSX_BH_BLOCK(cpu, 0x80045684, 2);
    R(V0) = R(A0) != R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004568C);

    PSX_BH_BLOCK(cpu, 0x8004568C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}

// Store byte: GameStateBytes[+1] = +2.
void func_80045698(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045698);

    PSX_BH_BLOCK(cpu, 0x80045698, 14);
    {
        Blk b(cpu, 0x80045698);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.set(AT, hi_of(kStateBytes) + b.r(A0));
        b.sb(A1, kStateBytes + b.r(A0), AT);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Store halfword: GameStateHalfwords[+1] = the halfword at +2.
void func_800456D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800456D0);

    PSX_BH_BLOCK(cpu, 0x800456D0, 15);
    {
        Blk b(cpu, 0x800456D0);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.set(A0, b.r(A0) << 1);
        b.set(AT, hi_of(kStateHalves) + b.r(A0));
        b.sh(A1, kStateHalves + b.r(A0), AT);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// No operation: the script 2 on.
void func_8004570C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004570C);

    PSX_BH_BLOCK(cpu, 0x8004570C, 8);
    {
        Blk b(cpu, 0x8004570C);
        b.lw_g(V1, kScriptPtr);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Store room table byte: the byte at 0x800C879C + 32 row + column (the
// column unbounded) = +3.
void func_800458F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800458F8);

    PSX_BH_BLOCK(cpu, 0x800458F8, 20);
    {
        Blk b(cpu, 0x800458F8);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.lbu(A2, b.r(V1) + 3u, V1);
        b.set(A0, (b.r(A0) << 5) + b.r(A1));
        b.set(AT, hi_of(kStageRooms) + b.r(A0));
        b.sb(A2, kStageRooms + b.r(A0), AT);
        b.set(V1, b.r(V1) + 4u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The empty handler: returns at once, moving neither the script nor the
// result.
void func_80045948(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80045948);

    PSX_BH_BLOCK(cpu, 0x80045948, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
