// Hit routines of the hit pass that end in the entity type's own routine:
// the hit sound with an effect object at the player's model, the plain
// call of the type routine, and the weakened distant hit of attack kind 2.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Frame of the sound-and-effect routine: the outgoing fifth and sixth
// arguments at +16 and +20, the 12-byte offset table copy at +24, then s0
// = entity, s1 = the player's part block, ra.
constexpr u32 kEffectFrame = 48u;
constexpr u32 kEffectCopy = 24u;
// The parent frame of the effect object inside the player's part block.
constexpr u32 kPlayerModelFrame = 1804u;
constexpr u32 kNoObject = 1u;

// v0 = the entity-type routine of the hit's type.
inline void type_routine(Blk& b) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kSpType);
    b.set(V0, R(V0) * 4u + kTypeRoutineTable);
    b.lw(V0, R(V0), V0);
}

}  // namespace

// a0 = hit entity: the hit sound at the player, the type routine, then an
// effect object at the player's model unless the effect code is 1.
void func_80012540(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80012540);

    PSX_BH_BLOCK(cpu, 0x80012540, 20);
    {
        Blk b(cpu, 0x80012540u);
        b.set(SP, R(SP) - kEffectFrame);
        b.save(S0, 36);
        b.save(S1, 40);
        b.save(RA, 44);
        b.set(S0, R(A0));
        b.set(V1, kHitOffsetTable);
        for (u32 i = 0; i < 12u; i += 4u) {
            b.lw(V0, kHitOffsetTable + i, V1);
            b.sw(V0, R(SP) + kEffectCopy + i, SP);
        }
        b.lw_g(S1, kPlayer + kActParts);
        b.set(A0, 1u);
        b.set(A1, 1u);
        b.set(A2, 0u);
        b.set(A3, kPlayer + kActX);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSoundAt, 0x80012590);

    PSX_BH_BLOCK(cpu, 0x80012590, 6);
    {
        Blk b(cpu, 0x80012590u);
        type_routine(b);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL_REG(cpu, V0, 0x800125A8);

    PSX_BH_BLOCK(cpu, 0x800125A8, 5);
    {
        Blk b(cpu, 0x800125A8u);
        b.lw_g(A0, kSpEffect);
        b.set(V0, kNoObject);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(A0) == kNoObject)
    PSX_BRANCH_END(cpu, 0x80012640, 0x800125C0)

    PSX_BH_BLOCK(cpu, 0x800125C0, 22);
    {
        Blk b(cpu, 0x800125C0u);
        b.lbu_g(V0, kPlayer + kActType);
        b.set(V0, R(SP) + kEffectCopy + (R(V0) & 1u) * 6u);
        b.set(AT, hi_of(kSpOffset));
        b.lh(V1, R(V0) + 0u, V0);
        b.sw(V1, kSpOffset, AT);
        b.lh(V1, R(V0) + 2u, V0);
        b.sw(V1, kSpOffset + 4u, AT);
        b.lh(V1, R(V0) + 4u, V0);
        b.sw(V1, kSpOffset + 8u, AT);
        b.lw(A1, kSpSubEffect, AT);
        b.set(A2, 0u);
        b.set(A3, R(S1) + kPlayerModelFrame);
        b.set(V0, kSpOffset);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80012620);

    PSX_BH_BLOCK(cpu, 0x80012620, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80012640);

    PSX_BH_BLOCK(cpu, 0x80012640, 6);
    {
        Blk b(cpu, 0x80012640u);
        b.restore(RA, 44);
        b.restore(S1, 40);
        b.restore(S0, 36);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kEffectFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = hit entity: the type routine alone; its v0 is the result.
void func_80012660(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80012660);

    PSX_BH_BLOCK(cpu, 0x80012660, 9);
    {
        Blk b(cpu, 0x80012660u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        type_routine(b);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL_REG(cpu, V0, 0x80012688);

    PSX_BH_BLOCK(cpu, 0x80012688, 5);
    {
        Blk b(cpu, 0x80012688u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = hit entity: a hit of attack kind 2 from 9001 or farther gives back
// 10 of the damage and lowers the hit byte by one; then the type routine.
void func_8001269C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001269C);

    PSX_BH_BLOCK(cpu, 0x8001269C, 8);
    {
        Blk b(cpu, 0x8001269Cu);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.set(AT, hi_of(kSpKind));
        b.lw(V0, kSpKind, AT);
        b.set(V1, 2u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800126EC, 0x800126BC)

    PSX_BH_BLOCK(cpu, 0x800126BC, 4);
    {
        Blk b(cpu, 0x800126BCu);
        b.lw(V0, kSpBest, AT);
        b.set(V0, psx_slt(R(V0), 9001u));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800126EC, 0x800126CC)

    PSX_BH_BLOCK(cpu, 0x800126CC, 8);
    {
        Blk b(cpu, 0x800126CCu);
        b.lbu(V0, R(A0) + kActHitByte, A0);
        b.set(V0, R(V0) - 1u);
        b.sb(V0, R(A0) + kActHitByte, A0);
        b.lhu(V0, R(A0) + kActHitValue, A0);
        b.set(V0, R(V0) + 10u);
        b.sh(V0, R(A0) + kActHitValue, A0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800126EC);

    PSX_BH_BLOCK(cpu, 0x800126EC, 5);
    {
        Blk b(cpu, 0x800126ECu);
        type_routine(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL_REG(cpu, V0, 0x80012708);

    PSX_BH_BLOCK(cpu, 0x80012708, 5);
    {
        Blk b(cpu, 0x80012708u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
