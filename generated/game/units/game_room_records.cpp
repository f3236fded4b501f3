// The flag switch opcode (bit 0x100000 of GameFlagWords word 0), the
// trigger call, and the entity and player record opcodes with the shared
// bodies of their sub-operation table entries.
#include "game_room_frame.h"
#include "game_room_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kTriggerHandlers = 0x80090FE0u;
constexpr u32 kEntityOps = 0x80010778u, kPlayerOps = 0x800107A8u;
constexpr u32 kSelectedItem = 0x800C8689u;

// Script pointer += n (read again from memory).
inline void advance(Blk& b, u32 n) {
    b.lw_g(V0, kScriptPtr);
    b.set(V0, b.r(V0) + n);
    b.sw_g(V0, kScriptPtr);
}

// The field at addr combined with V by mode M: 0 set, 1 OR, 2 XOR, any
// other mode (negative ones included) leaves it.
inline void combine(Blk& b, u32 addr, u32 base, u32 v, i32 m) {
    if (m == 1) {
        b.lbu(V0, addr, base);
        b.set(V0, b.r(V0) | v);
        b.sb(V0, addr, base);
    } else if (m < 2) {
        if (m == 0) {
            b.set(V0, v);
            b.sb(V0, addr, base);
        }
    } else if (m == 2) {
        b.lbu(V0, addr, base);
        b.set(V0, b.r(V0) ^ v);
        b.sb(V0, addr, base);
    }
    PSX_CYC_ESTIMATE(6);
}

}  // namespace

// Flag switch: byte 1 non-zero sets bit 0x100000, zero clears it.
void func_800475F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800475F0);

    PSX_BH_BLOCK(cpu, 0x800475F0, 16);
    {
        Blk b(cpu, 0x800475F0u);
        b.lw_g(V1, kScriptPtr);
        b.lbu(V1, b.r(V1) + 1u, V1);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V1) != 0u ? (b.r(V0) | 0x100000u) : (b.r(V0) & 0xFFEFFFFFu));
        b.sw_g(V0, kFlagWord0);
        advance(b, 2u);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    GROOM_RETURN(cpu, 0u);

    PSX_FN_END();
}

// Trigger call: handler H of the trigger handler table on record R, the
// script pointer already at P + 4; returns 1 whatever the handler gave.
void func_80047664(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80047664);

    PSX_BH_BLOCK(cpu, 0x80047664, 14);
    {
        Blk b(cpu, 0x80047664u);
        b.set(SP, b.r(SP) - kHFrame);
        b.save(RA, 16);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.set(A0, kTriggers + 12u * b.r(A0));
        b.set(V0, kTriggerHandlers + (b.r(V0) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x800476B0);

    PSX_BH_BLOCK(cpu, 0x800476B0, 4);
    {
        Blk b(cpu, 0x800476B0u);
        b.restore(RA, 16);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kHFrame);

    PSX_FN_END();
}

// Entity record opcode: a1 = entity E's record, a2 = P + 4; S from the
// halfword at P + 2 (high byte, signed), 11 or more (unsigned): return 1
// with the script pointer unmoved.
void func_800476D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800476D0);

    PSX_BH_BLOCK(cpu, 0x800476D0, 14);
    {
        Blk b(cpu, 0x800476D0u);
        b.lw_g(V1, kScriptPtr);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.set(A1, kEntities + kActorSize * b.r(V0));
        b.lhu(V0, b.r(V1) + 2u, V1);
        b.set(A0, static_cast<u32>(static_cast<i32>(b.r(V0) << 16) >> 24));
        b.set(V0, b.r(A0) < 11u ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    if (psx_take_) PSX_LEAVE(cpu, 0x800478C8u);
    PSX_BRANCH_END(cpu, 0x80047710, 0x80047710)

    PSX_BH_BLOCK(cpu, 0x80047710, 5);
    {
        Blk b(cpu, 0x80047710u);
        b.set(A2, b.r(V1) + 4u);
        b.set(V0, kEntityOps + (b.r(A0) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_800476D0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800476D0, entry);

    // +2 = operand.
    PSX_BH_BLOCK(cpu, 0x80047738, 3);
    {
        Blk b(cpu, 0x80047738u);
        b.lbu(V0, b.r(A2), A2);
        b.sb(V0, b.r(A1) + 2u, A1);
    }
    PSX_GOTO(cpu, 0x80047808);

    // State 2, +136 = the halfword, +138 = the byte; length 8.
    PSX_BH_BLOCK(cpu, 0x8004774C, 14);
    {
        Blk b(cpu, 0x8004774Cu);
        b.set(V0, 2u);
        b.sb(V0, b.r(A1) + 132u, A1);
        b.sb(ZR, b.r(A1) + 133u, A1);
        b.sb(ZR, b.r(A1) + 134u, A1);
        b.sb(ZR, b.r(A1) + 135u, A1);
        b.lhu(V0, b.r(A2), A2);
        b.sh(V0, b.r(A1) + 136u, A1);
        b.lbu(V0, b.r(A2) + 2u, A2);
        b.sb(V0, b.r(A1) + 138u, A1);
        advance(b, 8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800478C8);

    // +135 = 0, then +134 = operand.
    PSX_BH_BLOCK(cpu, 0x80047784, 4);
    {
        Blk b(cpu, 0x80047784u);
        b.sb(ZR, b.r(A1) + 135u, A1);
        b.lbu(V0, b.r(A2), A2);
        b.sb(V0, b.r(A1) + 134u, A1);
    }
    PSX_GOTO(cpu, 0x80047808);

    // Flags +0 by mode.
    PSX_BH_BLOCK(cpu, 0x8004779C, 20);
    {
        Blk b(cpu, 0x8004779Cu);
        const u32 v = b.lbu(V1, b.r(A2), A2);
        const i32 m = static_cast<i32>(b.lb(A0, b.r(A2) + 1u, A2));
        combine(b, b.r(A1), A1, v, m);
    }
    PSX_RUN_ON(cpu, 0x80047808);

    // The length-6 ending.
    PSX_BH_BLOCK(cpu, 0x80047808, 4);
    {
        Blk b(cpu, 0x80047808u);
        advance(b, 6u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800478C8);

    // Facing = operand.
    PSX_BH_BLOCK(cpu, 0x80047818, 3);
    {
        Blk b(cpu, 0x80047818u);
        b.lhu(V0, b.r(A2), A2);
        b.sh(V0, b.r(A1) + 116u, A1);
    }
    PSX_GOTO(cpu, 0x80047808);

    // +140 = 0; length 4.
    PSX_BH_BLOCK(cpu, 0x8004782C, 2);
    {
        Blk b(cpu, 0x8004782Cu);
        b.sb(ZR, b.r(A1) + 140u, A1);
    }
    PSX_RUN_ON(cpu, 0x80047834);

    // The length-4 ending.
    PSX_BH_BLOCK(cpu, 0x80047834, 4);
    {
        Blk b(cpu, 0x80047834u);
        advance(b, 4u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x800478C8);

    // State 9; length 4.
    PSX_BH_BLOCK(cpu, 0x80047844, 6);
    {
        Blk b(cpu, 0x80047844u);
        b.set(V0, 9u);
        b.sb(V0, b.r(A1) + 132u, A1);
        b.sb(ZR, b.r(A1) + 133u, A1);
        b.sb(ZR, b.r(A1) + 134u, A1);
        b.sb(ZR, b.r(A1) + 135u, A1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80047834);

    // Model part flag toggle: bit 0 of M into byte +0 of each part up to the
    // highest set bit (v1 = the part, a0 = M).
    PSX_BH_BLOCK(cpu, 0x8004786C, 4);
    {
        Blk b(cpu, 0x8004786Cu);
        b.lhu(A0, b.r(A2), A2);
        b.lw(V1, b.r(A1) + 152u, A1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(A0) == 0u)
    PSX_BRANCH_END(cpu, 0x80047808, 0x8004787C)

    PSX_BH_BLOCK(cpu, 0x8004787C, 8);
    {
        Blk b(cpu, 0x8004787Cu);
        b.lbu(V0, b.r(V1), V1);
        b.set(V0, b.r(V0) ^ (b.r(A0) & 1u));
        b.sb(V0, b.r(V1), V1);
        b.set(A0, b.r(A0) >> 1);
        b.set(V1, b.r(V1) + kPartSize);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    PSX_BRANCH_END(cpu, 0x8004787C, 0x80047808)

    // +135 = operand.
    PSX_BH_BLOCK(cpu, 0x800478A8, 3);
    {
        Blk b(cpu, 0x800478A8u);
        b.lbu(V0, b.r(A2), A2);
        b.sb(V0, b.r(A1) + 135u, A1);
    }
    PSX_GOTO(cpu, 0x80047808);

    // The common exit.
    PSX_BH_BLOCK(cpu, 0x800478C8, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_ALIAS_END();
}

// Player record opcode: a2 = PlayerActor, v1 = P + 2, a0 = N (signed);
// N of 11 or more (unsigned) returns 1 with the script pointer unmoved.
void func_800478D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800478D0);

    PSX_BH_BLOCK(cpu, 0x800478D0, 12);
    {
        Blk b(cpu, 0x800478D0u);
        b.set(A2, kPlayer);
        b.lw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.set(A0, static_cast<u32>(static_cast<i32>(b.r(V0) << 16) >> 24));
        b.set(V1, b.r(V1) + 2u);
        b.set(V0, b.r(A0) < 11u ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0u)
    if (psx_take_) PSX_LEAVE(cpu, 0x80047BA0u);
    PSX_BRANCH_END(cpu, 0x80047900, 0x80047900)

    PSX_BH_BLOCK(cpu, 0x80047900, 5);
    {
        Blk b(cpu, 0x80047900u);
        b.set(V0, kPlayerOps + (b.r(A0) << 2));
        b.lw(V0, b.r(V0), V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_800478D0(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_800478D0, entry);

    // Start state, animation cleared, +140 = 3, +196 = 100, speed 0,
    // hit flag = V.
    PSX_BH_BLOCK(cpu, 0x80047918, 24);
    {
        Blk b(cpu, 0x80047918u);
        b.set(V0, 0x01000001u);
        b.sw(V0, b.r(A2) + 132u, A2);
        b.sb(ZR, b.r(A2) + 190u, A2);
        b.sb(ZR, b.r(A2) + 191u, A2);
        b.sb(ZR, b.r(A2) + 189u, A2);
        b.set(V0, 3u);
        b.sb(V0, b.r(A2) + 140u, A2);
        b.set(V0, 100u);
        b.sh(V0, b.r(A2) + 196u, A2);
        b.sh(ZR, b.r(A2) + 194u, A2);
        b.lbu(V0, b.r(V1), V1);
        b.sb(V0, b.r(A2) + 138u, A2);
        advance(b, 4u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // Selected item entry 0, +2 = 0.
    PSX_BH_BLOCK(cpu, 0x80047980, 8);
    {
        Blk b(cpu, 0x80047980u);
        b.sb_g(ZR, kSelectedItem);
        b.sb(ZR, b.r(A2) + 2u, A2);
        advance(b, 2u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // Flags +0 by mode.
    PSX_BH_BLOCK(cpu, 0x800479A0, 28);
    {
        Blk b(cpu, 0x800479A0u);
        b.lhu(A1, b.r(V1), V1);
        combine(b, b.r(A2), A2, b.r(A1) & 0xFFu, static_cast<i32>(b.r(A1) << 16) >> 24);
        advance(b, 4u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    PSX_BH_BLOCK(cpu, 0x80047A14, 8);
    {
        Blk b(cpu, 0x80047A14u);
        b.set(V0, 1u);
        b.sb(V0, b.r(A2) + 134u, A2);
        b.set(V0, 6u);
        b.sb(V0, b.r(A2) + 135u, A2);
        advance(b, 2u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    PSX_BH_BLOCK(cpu, 0x80047A34, 6);
    {
        Blk b(cpu, 0x80047A34u);
        b.lhu(V0, b.r(V1), V1);
        b.sh(V0, b.r(A2) + 116u, A2);
        advance(b, 4u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    PSX_BH_BLOCK(cpu, 0x80047A54, 6);
    {
        Blk b(cpu, 0x80047A54u);
        b.sb(ZR, b.r(A2) + 140u, A2);
        advance(b, 2u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // States by halfwords, hit flag and animation cleared, +140 = 3.
    PSX_BH_BLOCK(cpu, 0x80047A6C, 16);
    {
        Blk b(cpu, 0x80047A6Cu);
        b.set(V0, 1u);
        b.sh(V0, b.r(A2) + 132u, A2);
        b.set(V0, 0x200u);
        b.sh(V0, b.r(A2) + 134u, A2);
        b.sb(ZR, b.r(A2) + 138u, A2);
        b.sb(ZR, b.r(A2) + 190u, A2);
        b.sb(ZR, b.r(A2) + 191u, A2);
        b.sb(ZR, b.r(A2) + 189u, A2);
        b.set(V0, 3u);
        b.sb(V0, b.r(A2) + 140u, A2);
        advance(b, 2u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // Flag byte +220 by mode.
    PSX_BH_BLOCK(cpu, 0x80047AAC, 28);
    {
        Blk b(cpu, 0x80047AACu);
        b.lhu(A1, b.r(V1), V1);
        combine(b, b.r(A2) + 220u, A2, b.r(A1) & 0xFFu, static_cast<i32>(b.r(A1) << 16) >> 24);
        advance(b, 4u);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // Model part toggles: a1 = H, a3 = the part state.
    PSX_BH_BLOCK(cpu, 0x80047B20, 3);
    {
        Blk b(cpu, 0x80047B20u);
        b.lhu(A1, b.r(V1), V1);
        b.lw(A3, b.r(A2) + 152u, A2);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(A1) == 0u)
    PSX_BRANCH_END(cpu, 0x80047B48, 0x80047B2C)

    PSX_BH_BLOCK(cpu, 0x80047B2C, 7);
    {
        Blk b(cpu, 0x80047B2Cu);
        b.lbu(V0, b.r(A3), A3);
        b.set(V0, b.r(V0) ^ (b.r(A1) & 1u));
        b.sb(V0, b.r(A3), A3);
        b.set(A1, b.r(A1) >> 1);
        b.set(A3, b.r(A3) + kPartSize);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A1) != 0u)
    PSX_BRANCH_END(cpu, 0x80047B2C, 0x80047B48)

    // Ends with its own return.
    PSX_BH_BLOCK(cpu, 0x80047B48, 6);
    {
        Blk b(cpu, 0x80047B48u);
        advance(b, 4u);
        b.set(V0, 1u);
    }
    GROOM_RETURN(cpu, 0u);

    // Effect-quad bit 0x40 of +224 by byte P + 3.
    PSX_BH_BLOCK(cpu, 0x80047B58, 14);
    {
        Blk b(cpu, 0x80047B58u);
        b.lbu(A1, b.r(V1) + 1u, V1);
        b.lhu(V0, b.r(A2) + 224u, A2);
        b.set(V0, b.r(A1) != 0u ? (b.r(V0) | 0x40u) : (b.r(V0) & 0xFFBFu));
        b.sh(V0, b.r(A2) + 224u, A2);
        advance(b, 4u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x80047BA0);

    // The common exit.
    PSX_BH_BLOCK(cpu, 0x80047BA0, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(1);
    GROOM_RETURN(cpu, 0u);

    PSX_ALIAS_END();
}
