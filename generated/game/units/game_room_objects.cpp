// The object spawn opcodes (with and without the last-spawn globals), the
// object-table opcodes (free the last spawn, free by type, free all, flag
// words), the room collision-box and room-object opcodes, and the player
// state, item take, trigger call and palette-fade opcodes.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kIdentity = 0x800B8B18u, kPlayerMatrix = 0x800C5144u, kEntityMatrixBase = 0x800C4FACu;
constexpr u32 kLastType = 0x800C866Bu, kLastAnchor = 0x800CF874u;
constexpr u32 kObjects = 0x800C3024u, kObjectSize = 132u, kFreeCount = 0x800CF62Eu;
constexpr u32 kFnKeyFree = 0x80023470u;
constexpr u32 kFnItemSearch = 0x8002CD00u, kFnItemCompact = 0x8002CA54u;
constexpr u32 kFnTriggerCall = 0x80047664u;
constexpr u32 kFnFadeAdjust = 0x80015FD4u, kFnFadeSet = 0x800160E0u, kFnFadeClear = 0x80016148u;
constexpr u32 kItemsPtr = 0x800BAC20u;

// Reads a spawn instruction (P in v1) into the allocator's arguments:
// a0 = T, a1 = S, a2 = A, a3 = the anchor by R; x, y, z sign-extended
// into the position block at sp + 24 (its fourth word is not written),
// the fifth and sixth argument words.
inline void spawn_args(Blk& b) {
    b.lhu(V0, b.r(V1), V1);
    b.set(A0, b.r(V0) >> 8);
    b.lhu(V0, b.r(V1) + 2u, V1);
    b.set(A1, b.r(V0) & 0xFFu);
    const u32 r = b.r(V0) >> 8;
    for (u32 k = 0; k < 3u; ++k) {
        b.lh(V0, b.r(V1) + 4u + 2u * k, V1);
        b.sw(V0, b.r(SP) + 24u + 4u * k, SP);
    }
    b.lh(A2, b.r(V1) + 10u, V1);
    if (r == 0u) {
        b.set(A3, kIdentity);
    } else if (r == 1u) {
        b.set(A3, kPlayerMatrix);
    } else if (r & 0x80u) {
        b.set(V0, kObjList + 4u * (r & 0x7Fu));
        b.lw(V0, b.r(V0), V0);
        b.set(A3, b.r(V0) + 32u);
    } else {
        b.set(A3, kEntityMatrixBase + kActorSize * r);
    }
    b.set(V0, b.r(SP) + 24u);
    b.sw(V0, b.r(SP) + 16u, SP);
    b.sw(ZR, b.r(SP) + 20u, SP);
    PSX_CYC_ESTIMATE(14);
}

inline void advance(Blk& b, u32 n) {
    b.lw_g(V0, kScriptPtr);
    b.set(V0, b.r(V0) + n);
    b.sw_g(V0, kScriptPtr);
}

}  // namespace

// Object spawn.
void func_80047BA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047BA8);

    PSX_BH_BLOCK(cpu, 0x80047BA8, 36);
    {
        Blk b(cpu, 0x80047BA8u);
        b.set(SP, b.r(SP) - 48u);
        b.save(RA, 40);
        b.lw_g(V1, kScriptPtr);
        spawn_args(b);
    }
    PSX_CALL(cpu, kFnObjAlloc, 0x80047C90);

    PSX_BH_BLOCK(cpu, 0x80047C90, 7);
    {
        Blk b(cpu, 0x80047C90u);
        advance(b, 12u);
        b.restore(RA, 40);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 48u);

    PSX_FN_END();
}

// Object spawn remembered in the last-spawn globals.
void func_80047CAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047CAC);

    PSX_BH_BLOCK(cpu, 0x80047CAC, 40);
    {
        Blk b(cpu, 0x80047CACu);
        b.set(SP, b.r(SP) - 56u);
        b.save(RA, 48);
        b.save(S1, 44);
        b.save(S0, 40);
        b.lw_g(V1, kScriptPtr);
        spawn_args(b);
        b.set(S0, b.r(A0));
        b.set(S1, b.r(A3));
    }
    PSX_CALL(cpu, kFnObjAlloc, 0x80047DB0);

    PSX_BH_BLOCK(cpu, 0x80047DB0, 12);
    {
        Blk b(cpu, 0x80047DB0u);
        b.sb_g(S0, kLastType);
        b.sw_g(S1, kLastAnchor);
        advance(b, 12u);
        b.restore(RA, 48);
        b.restore(S1, 44);
        b.restore(S0, 40);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 56u);

    PSX_FN_END();
}

// Free the last remembered spawn's objects (type and anchor).
void func_80047DE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047DE0);

    PSX_BH_BLOCK(cpu, 0x80047DE0, 10);
    {
        Blk b(cpu, 0x80047DE0u);
        b.set(SP, b.r(SP) - 32u);
        b.save(RA, 24);
        b.set(A0, 9u);
        b.lbu_g(A1, kLastType);
        b.lw_g(V0, kLastAnchor);
        b.sw(V0, b.r(SP) + 16u, SP);
        b.set(A2, 0u);
        b.set(A3, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnKeyFree, 0x80047E10);

    PSX_BH_BLOCK(cpu, 0x80047E10, 7);
    {
        Blk b(cpu, 0x80047E10u);
        advance(b, 2u);
        b.restore(RA, 24);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Free by type and sub-type.
void func_80047E30(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047E30);

    PSX_BH_BLOCK(cpu, 0x80047E30, 14);
    {
        Blk b(cpu, 0x80047E30u);
        b.set(SP, b.r(SP) - 32u);
        b.save(RA, 24);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A1, b.r(V1) + 1u, V1);
        b.lbu(A2, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.set(A0, 3u);
        b.set(A3, 0u);
        b.sw(ZR, b.r(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnKeyFree, 0x80047E68);

    PSX_BH_BLOCK(cpu, 0x80047E68, 4);
    {
        Blk b(cpu, 0x80047E68u);
        b.restore(RA, 24);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Free all 64 slots, the free-count byte as the loop index.
void func_80047E80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047E80);

    PSX_BH_BLOCK(cpu, 0x80047E80, 6);
    {
        Blk b(cpu, 0x80047E80u);
        advance(b, 2u);
        b.sb_g(ZR, kFreeCount);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80047E98);

    PSX_BH_BLOCK(cpu, 0x80047E98, 10);
    {
        Blk b(cpu, 0x80047E98u);
        b.set(V1, kObjects + kObjectSize * b.r(A0));
        b.sb(ZR, b.r(V1) + 1u, V1);
        b.sb(ZR, b.r(V1), V1);
        b.set(A0, b.r(A0) + 1u);
        b.sb_g(A0, kFreeCount);
        b.lbu_g(A0, kFreeCount);
        b.set(V0, b.r(A0) < 64u ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80047E98, 0x80047EF0)

    PSX_BH_BLOCK(cpu, 0x80047EF0, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Flag words of every live slot by mode: 0 OR, 1 AND NOT, 2 XOR.
void func_80047EFC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047EFC);

    PSX_BH_BLOCK(cpu, 0x80047EFC, 10);
    {
        Blk b(cpu, 0x80047EFCu);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A1, b.r(V1) + 1u, V1);
        b.lhu(A2, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.set(A0, kObjects);
        b.set(A3, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80047F24);

    PSX_BH_BLOCK(cpu, 0x80047F24, 3);
    {
        Blk b(cpu, 0x80047F24u);
        b.lhu(V0, b.r(A0), A0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x80047F9C, 0x80047F30)

    PSX_BH_BLOCK(cpu, 0x80047F30, 14);
    {
        Blk b(cpu, 0x80047F30u);
        if (b.r(A1) < 3u) {
            b.lhu(V0, b.r(A0) + 14u, A0);
            const u32 m = b.r(A1);
            b.set(V0, m == 0u ? (b.r(V0) | b.r(A2)) : m == 1u ? (b.r(V0) & ~b.r(A2)) : (b.r(V0) ^ b.r(A2)));
            b.sh(V0, b.r(A0) + 14u, A0);
        }
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80047F9C);

    PSX_BH_BLOCK(cpu, 0x80047F9C, 5);
    {
        Blk b(cpu, 0x80047F9Cu);
        b.set(A3, b.r(A3) + 1u);
        b.set(A0, b.r(A0) + kObjectSize);
        b.set(V0, b.r(A3) < 64u ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80047F24, 0x80047FB0)

    PSX_BH_BLOCK(cpu, 0x80047FB0, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Player state 8 with sub-state S + 2 and animation A at frame F.
void func_80047FBC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047FBC);

    PSX_BH_BLOCK(cpu, 0x80047FBC, 24);
    {
        Blk b(cpu, 0x80047FBCu);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.lbu(A2, b.r(V1) + 3u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.set(V1, kPlayer);
        b.set(V0, 8u);
        b.sb(V0, kPlayer + 132u, V1);
        b.sb(ZR, kPlayer + 191u, V1);
        b.sb(ZR, kPlayer + 140u, V1);
        b.sb(A1, kPlayer + 189u, V1);
        b.set(V0, ((b.r(A0) + 2u) & 0xFFu) << 8);
        b.sh(V0, kPlayer + 134u, V1);
        b.sb(A2, kPlayer + 190u, V1);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Take item: the first entry with the id goes whole; 0 when none.
void func_80048024(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048024);

    PSX_BH_BLOCK(cpu, 0x80048024, 9);
    {
        Blk b(cpu, 0x80048024u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnItemSearch, 0x80048048);

    PSX_BH_BLOCK(cpu, 0x80048048, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80048078, 0x80048050)

    PSX_BH_BLOCK(cpu, 0x80048050, 6);
    {
        Blk b(cpu, 0x80048050u);
        b.lw_g(V1, kItemsPtr);
        b.set(V0, b.r(V1) + 2u * b.r(V0));
        b.sb(ZR, b.r(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnItemCompact, 0x80048074);

    PSX_BH_BLOCK(cpu, 0x80048074, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(true)
    R(V0) = 1u;
    PSX_BRANCH_END(cpu, 0x8004807C, 0x8004807C)

    PSX_BH_BLOCK(cpu, 0x80048078, 1);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004807C);

    PSX_BH_BLOCK(cpu, 0x8004807C, 3);
    {
        Blk b(cpu, 0x8004807Cu);
        b.restore(RA, 16);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Trigger call, then bit 0x400 set and bit 0x800 inverted; returns 0.
void func_8004808C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004808C);

    PSX_BH_BLOCK(cpu, 0x8004808C, 3);
    {
        Blk b(cpu, 0x8004808Cu);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnTriggerCall, 0x80048098);

    PSX_BH_BLOCK(cpu, 0x80048098, 10);
    {
        Blk b(cpu, 0x80048098u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, (b.r(V0) | 0x400u) ^ 0x800u);
        b.sw_g(V0, kFlagWord0);
        b.restore(RA, 16);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Rewrite collision box K of list L: attribute nibble (A not 0) and the
// four bounds.
void func_800480C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800480C4);

    PSX_BH_BLOCK(cpu, 0x800480C4, 40);
    {
        Blk b(cpu, 0x800480C4u);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.lbu(A2, b.r(V1) + 3u, V1);
        b.lw_g(V0, kRoomData);
        b.lw(V0, b.r(V0) + 76u, V0);
        b.set(V0, b.r(V0) + 4u + 4u * b.r(A0));
        b.lw(A3, b.r(V0), V0);
        b.set(A3, b.r(A3) + 12u * b.r(A1));
        if (b.r(A2) != 0u) {
            b.lhu(V0, b.r(A3) + 10u, A3);
            b.set(V0, (b.r(V0) & 0xF0FFu) | ((b.r(A2) & 0x0Fu) << 8));
            b.sh(V0, b.r(A3) + 10u, A3);
        }
        b.lhu(V0, b.r(V1) + 4u, V1);
        b.sh(V0, b.r(A3) + 4u, A3);
        b.lhu(V0, b.r(V1) + 6u, V1);
        b.sh(V0, b.r(A3) + 6u, A3);
        b.lhu(V0, b.r(V1) + 8u, V1);
        b.sh(V0, b.r(A3), A3);
        b.lhu(V0, b.r(V1) + 10u, V1);
        b.sh(V0, b.r(A3) + 2u, A3);
        b.set(V0, b.r(V1) + 12u);
        b.sw_g(V0, kScriptPtr);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(12);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Palette column C into every packet of room object I: W from the first
// packet's palette word. a0 = the packet word, a1 = packets left.
void func_8004818C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004818C);

    PSX_BH_BLOCK(cpu, 0x8004818C, 22);
    {
        Blk b(cpu, 0x8004818Cu);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A2, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.set(V0, kObjList + 4u * b.r(A0));
        b.lw(V0, b.r(V0), V0);
        b.lw(V1, b.r(V0) + 20u, V0);
        b.lw(A1, b.r(V1) + 20u, V1);
        b.lw(A0, b.r(V0) + 24u, V0);
        b.lhu(V0, b.r(A0) + 22u, A0);
        b.set(A2, (b.r(V0) & 0xFFC0u) | b.r(A2));
        b.set(A1, b.r(A1) << 1);
        b.set(A0, b.r(A0) + 22u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) <= 0)
    PSX_BRANCH_END(cpu, 0x80048200, 0x800481E4)

    PSX_BH_BLOCK(cpu, 0x800481E4, 5);
    {
        Blk b(cpu, 0x800481E4u);
        b.sh(A2, b.r(A0), A0);
        b.set(A1, b.r(A1) - 1u);
        b.set(A0, b.r(A0) + 40u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A1) != 0u)
    PSX_BRANCH_END(cpu, 0x800481E4, 0x80048200)

    PSX_BH_BLOCK(cpu, 0x80048200, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Palette fade by mode: 0 adjust, 1 set, 2 clear (key = operand - 128).
void func_8004820C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004820C);

    PSX_BH_BLOCK(cpu, 0x8004820C, 21);
    {
        Blk b(cpu, 0x8004820Cu);
        b.set(SP, b.r(SP) - 32u);
        b.save(RA, 24);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 8u);
        b.sw_g(V0, kScriptPtr);
        b.lb(T0, b.r(V1) + 1u, V1);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.set(T1, (b.r(V0) - 128u) & 0xFFu);
        b.lbu(A3, b.r(V1) + 3u, V1);
        b.lbu(T2, b.r(V1) + 4u, V1);
        b.lbu(A0, b.r(V1) + 5u, V1);
        b.lbu(A1, b.r(V1) + 6u, V1);
        b.lbu(A2, b.r(V1) + 7u, V1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(T0) == 2u)
    PSX_BRANCH_END(cpu, 0x800482D8, 0x80048260)

    PSX_BH_BLOCK(cpu, 0x80048260, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) > 1u)
    PSX_BRANCH_END(cpu, 0x80048300, 0x80048268)

    PSX_BH_BLOCK(cpu, 0x80048268, 4);
    {
        Blk b(cpu, 0x80048268u);
        b.sw(T2, b.r(SP) + 16u, SP);
        b.sw(T1, b.r(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(T0) == 1u)
    PSX_BRANCH_END(cpu, 0x80048288, 0x80048278)

    PSX_BH_BLOCK(cpu, 0x80048278, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeAdjust, 0x80048300);

    PSX_BH_BLOCK(cpu, 0x80048288, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeSet, 0x80048300);

    PSX_BH_BLOCK(cpu, 0x800482D8, 5);
    {
        Blk b(cpu, 0x800482D8u);
        b.set(A0, b.r(T1));
        b.set(A1, b.r(A3));
        b.set(A2, b.r(T2));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnFadeClear, 0x80048300);

    PSX_BH_BLOCK(cpu, 0x80048300, 4);
    {
        Blk b(cpu, 0x80048300u);
        b.restore(RA, 24);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, 32u);

    PSX_FN_END();
}

// Flags byte of record I of RoomObjectList (S = 0) or RoomObjectList2
// (S = 1); other S write nothing.
void func_80048314(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048314);

    PSX_BH_BLOCK(cpu, 0x80048314, 18);
    {
        Blk b(cpu, 0x80048314u);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.lbu(A2, b.r(V1) + 3u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        if (b.r(A0) < 2u) {
            b.set(V0, (b.r(A0) == 0u ? kObjList : kObjList2) + 4u * b.r(A1));
            b.lw(V0, b.r(V0), V0);
            b.sb(A2, b.r(V0), V0);
        }
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}
