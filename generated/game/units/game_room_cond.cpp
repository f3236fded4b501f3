// The condition opcodes: the item count condition over the ItemList
// (rule and comparison through the game's two jump tables), the
// room-object contact counter condition (comparison through a jump
// table), the player's distance to an entity or room object, the
// player's facing range and the held buttons.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kItemsPtr = 0x800BAC20u, kItemCount = 0x800C8667u;
constexpr u32 kRuleTable = 0x80010738u, kItemCmpTable = 0x80010760u;
constexpr u32 kCounterCmpTable = 0x800107D8u;
constexpr u32 kHeld = 0x800C8680u;
constexpr u32 kFnIsqrtRoot = 0x8006BD74u;

// The comparisons of a selector table, result exactly 1 or 0; a and b
// compared unsigned.
enum class Cmp { Eq, Gt, Ge, Lt, Le, Ne };
inline u32 compare(Cmp c, u32 a, u32 b) {
    switch (c) {
        case Cmp::Eq: return a == b;
        case Cmp::Gt: return a > b;
        case Cmp::Ge: return a >= b;
        case Cmp::Lt: return a < b;
        case Cmp::Le: return a <= b;
        case Cmp::Ne: return a != b;
    }
    return 0u;
}

}  // namespace

// Item count condition: t0 = P, t1 = the first entry, t3 = n, t2 = K - 10,
// t4 = the rule's table word, a0 = the entry, a1 = counted, a2 = the
// total (not set before the scan: it starts from the a2 the handler was
// entered with), a3 = K, then V.
void func_8004743C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004743C);

    PSX_BH_BLOCK(cpu, 0x8004743C, 13);
    {
        Blk b(cpu, 0x8004743Cu);
        b.set(SP, b.r(SP) - 8u);
        b.lw_g(T0, kScriptPtr);
        b.set(V0, b.r(T0) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lhu(V0, b.r(T0), T0);
        b.set(A3, b.r(V0) >> 8);
        b.set(A1, 0u);
        b.lbu_g(T3, kItemCount);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(T3) == 0u)
    if (psx_take_) PSX_LEAVE(cpu, 0x80047560u);
    PSX_BRANCH_END(cpu, 0x80047470, 0x80047470)

    PSX_BH_BLOCK(cpu, 0x80047470, 6);
    {
        Blk b(cpu, 0x80047470u);
        b.lw_g(T1, kItemsPtr);
        b.set(A0, b.r(T1));
        b.set(T2, b.r(A3) - 10u);
        b.set(T4, kRuleTable + (b.r(T2) << 2));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_LEAVE(cpu, 0x80047490u);

    PSX_FN_END();
}

void psx_alias_body_8004743C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_8004743C, entry);

    // Loop top: a matching id (K or K - 11) replaces the total.
    PSX_BH_BLOCK(cpu, 0x80047490, 6);
    {
        Blk b(cpu, 0x80047490u);
        b.lbu(V1, b.r(A0), A0);
        b.set(V0, (b.r(V1) == b.r(A3) || b.r(V1) + 11u == b.r(A3)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x800474AC, 0x800474A8)

    PSX_BH_BLOCK(cpu, 0x800474A8, 1);
    {
        Blk b(cpu, 0x800474A8u);
        b.lbu(A2, b.r(A0) + 1u, A0);
    }
    PSX_RUN_ON(cpu, 0x800474AC);

    PSX_BH_BLOCK(cpu, 0x800474AC, 2);
    {
        Blk b(cpu, 0x800474ACu);
        b.set(V0, b.r(T2) < 9u ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x800474B4)

    PSX_BH_BLOCK(cpu, 0x800474B4, 3);
    {
        Blk b(cpu, 0x800474B4u);
        b.lw(V0, b.r(T4), T4);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x800474CC)
    PSX_TABLE_CASE(cpu, 0x800474D8)
    PSX_TABLE_CASE(cpu, 0x800474E4)
    PSX_TABLE_CASE(cpu, 0x80047504)
    PSX_TABLE_CASE(cpu, 0x80047510)
    PSX_TABLE_CASE(cpu, 0x80047544)
    PSX_TABLE_CASE(cpu, 0x8004754C)
    PSX_JUMP_TABLE_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800474CC, 3);
    {
        Blk b(cpu, 0x800474CCu);
        const u32 id = b.lbu(V1, b.r(A0), A0);
        b.set(V0, (id == 2u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x80047530)

    PSX_BH_BLOCK(cpu, 0x800474D8, 3);
    {
        Blk b(cpu, 0x800474D8u);
        const u32 id = b.lbu(V1, b.r(A0), A0);
        b.set(V0, (id == 3u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x80047530)

    PSX_BH_BLOCK(cpu, 0x800474E4, 8);
    {
        Blk b(cpu, 0x800474E4u);
        const u32 id = b.lbu(V1, b.r(A0), A0);
        b.set(V0, (id == 4u || id == 5u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x80047530)

    PSX_BH_BLOCK(cpu, 0x80047504, 3);
    {
        Blk b(cpu, 0x80047504u);
        const u32 id = b.lbu(V1, b.r(A0), A0);
        b.set(V0, (id == 6u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x80047530)

    PSX_BH_BLOCK(cpu, 0x80047510, 8);
    {
        Blk b(cpu, 0x80047510u);
        const u32 id = b.lbu(V1, b.r(A0), A0);
        b.set(V0, (id - 7u < 3u) ? 1u : 0u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    PSX_BRANCH_END(cpu, 0x8004754C, 0x80047530)


    // The rules' common addition.
    PSX_BH_BLOCK(cpu, 0x80047530, 5);
    {
        Blk b(cpu, 0x80047530u);
        b.lbu(V0, b.r(A0) + 1u, A0);
        b.set(A2, b.r(A2) + b.r(V0));
        b.set(A1, b.r(A1) + 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004754C);

    // Every entry: the total becomes its count.
    PSX_BH_BLOCK(cpu, 0x80047544, 2);
    {
        Blk b(cpu, 0x80047544u);
        b.lbu(A2, b.r(A0) + 1u, A0);
        b.set(A1, b.r(A1) + 1u);
    }
    PSX_RUN_ON(cpu, 0x8004754C);

    // Loop step: the next entry while below first + 2n (unsigned).
    PSX_BH_BLOCK(cpu, 0x8004754C, 5);
    {
        Blk b(cpu, 0x8004754Cu);
        b.set(A0, b.r(A0) + 2u);
        b.set(V0, b.r(T1) + 2u * b.r(T3));
        b.set(V0, b.r(A0) < b.r(V0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x80047490, 0x80047560)

    // V, nothing counted: 0; else the comparison through the table.
    PSX_BH_BLOCK(cpu, 0x80047560, 5);
    {
        Blk b(cpu, 0x80047560u);
        b.lhu(V0, b.r(T0) + 2u, T0);
        b.set(A3, b.r(V0) >> 8);
        b.set(V0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A1) == 0u)
    PSX_BRANCH_END(cpu, 0x800475DC, 0x80047574)

    PSX_BH_BLOCK(cpu, 0x80047574, 3);
    {
        Blk b(cpu, 0x80047574u);
        b.lbu(V1, b.r(T0) + 2u, T0);
        b.set(AT, b.r(V1) < 6u ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(AT) == 0u)
    PSX_BRANCH_END(cpu, 0x800475DC, 0x80047584)

    PSX_BH_BLOCK(cpu, 0x80047584, 4);
    {
        Blk b(cpu, 0x80047584u);
        b.set(V0, kItemCmpTable + (b.r(V1) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x800475A0)
    PSX_TABLE_CASE(cpu, 0x800475AC)
    PSX_TABLE_CASE(cpu, 0x800475B4)
    PSX_TABLE_CASE(cpu, 0x800475C0)
    PSX_TABLE_CASE(cpu, 0x800475C8)
    PSX_TABLE_CASE(cpu, 0x800475D4)
    PSX_JUMP_TABLE_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800475A0, 3);
    {
        Blk b(cpu, 0x800475A0u);
        b.set(V0, compare(Cmp::Eq, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800475DC);

    PSX_BH_BLOCK(cpu, 0x800475AC, 2);
    {
        Blk b(cpu, 0x800475ACu);
        b.set(V0, compare(Cmp::Gt, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x800475DC);

    PSX_BH_BLOCK(cpu, 0x800475B4, 3);
    {
        Blk b(cpu, 0x800475B4u);
        b.set(V0, compare(Cmp::Ge, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800475DC);

    PSX_BH_BLOCK(cpu, 0x800475C0, 2);
    {
        Blk b(cpu, 0x800475C0u);
        b.set(V0, compare(Cmp::Lt, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x800475DC);

    PSX_BH_BLOCK(cpu, 0x800475C8, 3);
    {
        Blk b(cpu, 0x800475C8u);
        b.set(V0, compare(Cmp::Le, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800475DC);


    PSX_BH_BLOCK(cpu, 0x800475D4, 2);
    {
        Blk b(cpu, 0x800475D4u);
        b.set(V0, compare(Cmp::Ne, b.r(A2), b.r(A3)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800475DC);

    PSX_BH_BLOCK(cpu, 0x800475DC, 2);
    GROOM_RETURN(cpu, 8u);

    PSX_ALIAS_END();
}

// Contact counter condition: a1 = the halfword at P (N high), a2 = the
// halfword at P + 2 (C low, V high); no frame.
void func_80048398(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80048398);

    PSX_BH_BLOCK(cpu, 0x80048398, 12);
    {
        Blk b(cpu, 0x80048398u);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A1, b.r(V1), V1);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        b.lhu(A2, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.set(V1, b.r(A2) & 0xFFu);
        b.set(V0, b.r(V1) < 6u ? 1u : 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0u)
    PSX_BRANCH_END(cpu, 0x800483D0, 0x800483C8)

    PSX_BH_BLOCK(cpu, 0x800483C8, 2);
    {
        Blk b(cpu, 0x800483C8u);
        b.set(V0, 0u);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x800483D0, 4);
    {
        Blk b(cpu, 0x800483D0u);
        b.set(V0, kCounterCmpTable + (b.r(V1) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_80048398(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80048398, entry);

    // v1 = the counter of object N, a0 = V.
#define GROOM_COUNTER_READS(b)                          \
    b.set(V0, kObjList + ((b.r(A1) >> 8) << 2));        \
    b.lw(V0, b.r(V0), V0);                              \
    b.lhu(V1, b.r(V0) + 134u, V0);                      \
    b.set(A0, b.r(A2) >> 8)

    PSX_BH_BLOCK(cpu, 0x800483E8, 9);
    {
        Blk b(cpu, 0x800483E8u);
        GROOM_COUNTER_READS(b);
        b.set(V0, compare(Cmp::Eq, b.r(V1), b.r(A0)));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x800484E0);

    PSX_BH_BLOCK(cpu, 0x80048414, 8);
    {
        Blk b(cpu, 0x80048414u);
        GROOM_COUNTER_READS(b);
        b.set(V0, compare(Cmp::Gt, b.r(V1), b.r(A0)));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_GOTO(cpu, 0x800484E0);


    // >= and <=: the strict comparison of the operands in v0 (first) and
    // v1 (second) in the common tail, bit 0 flipped.
    PSX_BH_BLOCK(cpu, 0x8004843C, 7);
    {
        Blk b(cpu, 0x8004843Cu);
        GROOM_COUNTER_READS(b);
        b.set(V0, b.r(V1));
        b.set(V1, b.r(A0));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x800484A8);

    PSX_BH_BLOCK(cpu, 0x80048460, 8);
    {
        Blk b(cpu, 0x80048460u);
        GROOM_COUNTER_READS(b);
        b.set(V0, compare(Cmp::Lt, b.r(V1), b.r(A0)));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_GOTO(cpu, 0x800484E0);


    PSX_BH_BLOCK(cpu, 0x80048488, 8);
    {
        Blk b(cpu, 0x80048488u);
        GROOM_COUNTER_READS(b);
        b.set(V0, b.r(A0));
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x800484A8);

    // The tail returns on its own.
    PSX_BH_BLOCK(cpu, 0x800484A8, 4);
    {
        Blk b(cpu, 0x800484A8u);
        b.set(V0, b.r(V0) < b.r(V1) ? 1u : 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = R(V0) ^ 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800484B4, 9);
    {
        Blk b(cpu, 0x800484B4u);
        GROOM_COUNTER_READS(b);
        b.set(V0, compare(Cmp::Ne, b.r(V1), b.r(A0)));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x800484E0);

#undef GROOM_COUNTER_READS

    PSX_BH_BLOCK(cpu, 0x800484E0, 2);
    GROOM_RETURN(cpu, 0u);

    PSX_ALIAS_END();
}

// Held buttons: W AND M itself (I = 0) or 1 when none is held (I not 0).
void func_800484EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800484EC);

    PSX_BH_BLOCK(cpu, 0x800484EC, 16);
    {
        Blk b(cpu, 0x800484ECu);
        b.lw_g(V1, kScriptPtr);
        b.lhu(A0, b.r(V1), V1);
        b.set(V0, b.r(V1) + 2u);
        b.sw_g(V0, kScriptPtr);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lhu_g(V0, kHeld);
        b.set(V0, b.r(V0) & b.r(A1));
        b.set(A0, b.r(A0) >> 8);
        if (b.r(A0) != 0u) b.set(V0, b.r(V0) == 0u ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Player distance to a target (K = 0 entity, 1 first list, 2 second
// list; any other kind uses the a1 the handler was entered with as the
// x's address): the root of dx*dx + dz*dz (32-bit, wrapping) against D.
void func_800486CC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800486CC);

    PSX_BH_BLOCK(cpu, 0x800486CC, 36);
    {
        Blk b(cpu, 0x800486CCu);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(S0, 16);
        b.save(RA, 20);
        b.lw_g(V1, kScriptPtr);
        b.set(S0, b.r(V1) + 2u);
        b.lhu(V0, b.r(V1) + 2u, V1);
        const u32 k = b.r(V0) & 0xFFu, t = b.r(V0) >> 8;
        if (k == 1u) {
            b.set(A1, kObjList + 4u * t);
            b.lw(A1, b.r(A1), A1);
            b.set(A1, b.r(A1) + 52u);
        } else if (k < 2u) {
            b.set(A1, 0x800C52D8u + kActorSize * t);
        } else if (k == 2u) {
            b.set(A1, kObjList2 + 4u * t);
            b.lw(A1, b.r(A1), A1);
            b.set(A1, b.r(A1) + 52u);
        }
        b.lw_g(V0, kPlayer + kActX);
        b.lw(A0, b.r(A1), A1);
        b.set(V0, b.r(V0) - b.r(A0));
        b.lw_g(A2, kPlayer + kActZ);
        b.lw(A0, b.r(A1) + 8u, A1);
        b.set(A2, b.r(A2) - b.r(A0));
        b.mul(V0, b.r(V0), b.r(V0));
        b.mul(A2, b.r(A2), b.r(A2));
        b.set(A0, b.r(V0) + b.r(A2));
        b.set(V1, b.r(V1) + 6u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnIsqrtRoot, 0x80048788);

    PSX_BH_BLOCK(cpu, 0x80048788, 10);
    {
        Blk b(cpu, 0x80048788u);
        b.lhu(V1, b.r(S0) + 2u, S0);
        b.set(V0, static_cast<i32>(b.r(V1)) < static_cast<i32>(b.r(V0)) ? 1u : 0u);
        b.set(V0, b.r(V0) ^ 1u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(4);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Player facing from L up to H, modulo 65536 from L.
void func_800487F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800487F8);

    PSX_BH_BLOCK(cpu, 0x800487F8, 14);
    {
        Blk b(cpu, 0x800487F8u);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 6u);
        b.sw_g(V0, kScriptPtr);
        b.lhu_g(A0, kPlayer + kActFacing);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.lhu(A2, b.r(V1) + 4u, V1);
        b.set(A0, (b.r(A0) - b.r(A1)) & 0xFFFFu);
        b.set(A2, b.r(A2) - b.r(A1));
        b.set(V0, static_cast<i32>(b.r(A2)) < static_cast<i32>(b.r(A0)) ? 1u : 0u);
        b.set(V0, b.r(V0) ^ 1u);
        PSX_CYC_ESTIMATE(6);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}
