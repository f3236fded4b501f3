// Further hit routines of the hit pass: the kill path with its effect fan,
// the plain effect spawn, the raised effect, the random cancel of a distant
// hit's damage, and the empty routine.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kKillFlags = 0x800C86BCu;
constexpr u32 kFnFlagBitSet = 0x80048F00u;
constexpr u32 kFnActorSound = 0x800526E0u;
constexpr u32 kActBitNumber = 355u;

// Frames: the outgoing fifth and sixth arguments at +16 and +20, then
// s0 = entity (and s1), ra.
constexpr u32 kSmallFrame = 32u;
constexpr u32 kKillFrame = 40u;

inline void small_open(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(SP, R(SP) - kSmallFrame);
    b.save(S0, 24);
    b.save(RA, 28);
    b.set(S0, R(A0));
}
inline void small_close(Blk& b) {
    b.restore(RA, 28);
    b.restore(S0, 24);
}

// a0 = the effect code, a1 = the sub-code from the scratchpad.
inline void effect_args(Blk& b) {
    b.lw_g(A0, kSpEffect);
    b.lw_g(A1, kSpSubEffect);
}

}  // namespace

// a0 = hit entity: the kill path for close or zone-matched hits (unless
// the stage exception holds), the offset height, the replay bonus, the
// extra damage of attack kind 1, the fan of effect code 4 and the final
// effect spawn. s0 = entity, s1 = saved current actor, then the fan's n.
void func_80013898(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013898);

    PSX_BH_BLOCK(cpu, 0x80013898, 8);
    {
        Blk b(cpu, 0x80013898u);
        b.set(SP, R(SP) - kKillFrame);
        b.save(S0, 24);
        b.save(S1, 28);
        b.save(RA, 32);
        b.set(S0, R(A0));
        b.lw_g(V0, kSpType);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 2u)
    PSX_BRANCH_END(cpu, 0x80013AA0, 0x800138B0)

    PSX_BH_BLOCK(cpu, 0x800138B0, 4);
    {
        Blk b(cpu, 0x800138B0u);
        b.lw_g(V1, kSpKind);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x800138C0, 0x800138E0)

    // Kind 2: near (below 3000) with zone bit 0x40 or 0x80.
    PSX_BH_BLOCK(cpu, 0x800138C0, 8);
    {
        Blk b(cpu, 0x800138C0u);
        b.lw_g(V0, kSpBest);
        b.set(V0, psx_slt(R(V0), 3000u));
        b.lbu_g(V1, kPlayer + kActFlags);
        b.set(V1, R(V1) & 0xC0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0 && R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80013900, 0x80013A70)

    // Kinds 3 and 4 with zone bit 0x40.
    PSX_BH_BLOCK(cpu, 0x800138E0, 6);
    {
        Blk b(cpu, 0x800138E0u);
        b.set(V0, R(V1) - 3u);
        b.lbu_g(V1, kPlayer + kActFlags);
        b.set(V1, R(V1) & 0x40u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) < 2u && R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80013900, 0x80013A70)

    // The stage exception: bit 0x20000 in stage 6, room 28.
    PSX_BH_BLOCK(cpu, 0x80013900, 4);
    {
        Blk b(cpu, 0x80013900u);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 0x20000u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013920, 0x80013908)

    PSX_BH_BLOCK(cpu, 0x80013908, 3);
    {
        Blk b(cpu, 0x80013908u);
        b.lbu_g(V0, kStageByte);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 6u)
    PSX_BRANCH_END(cpu, 0x80013920, 0x80013914)

    PSX_BH_BLOCK(cpu, 0x80013914, 3);
    {
        Blk b(cpu, 0x80013914u);
        b.lbu_g(V0, kRoomByte);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 28u)
    PSX_BRANCH_END(cpu, 0x80013A70, 0x80013920)

    // The kill path: hit value -300, the entity's kill bit, a tint of part
    // 2 and its sound 6 as the current actor.
    PSX_BH_BLOCK(cpu, 0x80013920, 12);
    {
        Blk b(cpu, 0x80013920u);
        b.set(V0, 0u - 300u);
        b.sh(V0, R(S0) + kActHitValue, S0);
        b.lw_g(S1, kCurrentActor);
        b.sw_g(S0, kCurrentActor);
        b.set(A0, kKillFlags);
        b.lbu(A1, R(S0) + kActBitNumber, S0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFlagBitSet, 0x80013950);

    PSX_BH_BLOCK(cpu, 0x80013950, 8);
    {
        Blk b(cpu, 0x80013950u);
        b.lw(A0, R(S0) + kActParts, S0);
        b.set(A0, R(A0) + 2u * kPartSize);
        b.set(A1, 30u);
        b.set(A2, 2u);
        b.set(A3, 3u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTintPart, 0x80013970);

    PSX_BH_BLOCK(cpu, 0x80013970, 4);
    R(A0) = 6u;
    R(A1) = 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnActorSound, 0x80013980);

    // The current actor back; an object at part 0's matrix.
    PSX_BH_BLOCK(cpu, 0x80013980, 18);
    {
        Blk b(cpu, 0x80013980u);
        b.sw_g(S1, kCurrentActor);
        b.set(AT, hi_of(kSpOffset));
        b.set(V0, 100u);
        b.sw(V0, kSpOffset, AT);
        b.set(V0, 0u - 600u);
        b.sw(V0, kSpOffset + 4u, AT);
        b.sw(ZR, kSpOffset + 8u, AT);
        b.set(A0, 0u);
        b.set(A1, 3u);
        b.set(A2, 0u);
        b.lw(A3, R(S0) + kActParts, S0);
        b.set(A3, R(A3) + 68u);
        b.set(V0, kSpOffset);
        b.sw(V0, R(SP) + 16u, SP);
        b.sw(ZR, R(SP) + 20u, SP);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x800139C8);

    // The offset from the response entry, y lowered by 120; type 3, 0.
    PSX_BH_BLOCK(cpu, 0x800139C8, 26);
    {
        Blk b(cpu, 0x800139C8u);
        b.set(AT, hi_of(kSpKind));
        b.lw(V0, kSpKind, AT);
        b.lw(V1, kSpType, AT);
        b.set(T0, kHitResponseTable + R(V0) * 12u + R(V1) * 120u);
        b.lh(V0, R(T0) + 0u, T0);
        b.sw(V0, kSpOffset, AT);
        b.lh(V0, R(T0) + 2u, T0);
        b.set(V0, R(V0) - 120u);
        b.sw(V0, kSpOffset + 4u, AT);
        b.lh(V0, R(T0) + 4u, T0);
        b.sw(V0, kSpOffset + 8u, AT);
        b.set(A0, 3u);
        b.set(A1, 0u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013A40);

    PSX_BH_BLOCK(cpu, 0x80013A40, 4);
    {
        Blk b(cpu, 0x80013A40u);
        b.set(AT, hi_of(kSpOffset));
        b.lw(V0, kSpOffset + 4u, AT);
        b.set(V0, R(V0) + 120u);
        b.sw(V0, kSpOffset + 4u, AT);
    }
    PSX_RUN_ON(cpu, 0x80013A70);

    // Offset height for zone bit 0x20: -600, or -500 for bit 0x02 of the
    // entity's byte +2.
    PSX_BH_BLOCK(cpu, 0x80013A70, 4);
    {
        Blk b(cpu, 0x80013A70u);
        b.lbu_g(V0, kPlayer + kActFlags);
        b.set(V0, R(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013AA0, 0x80013A80)

    PSX_BH_BLOCK(cpu, 0x80013A80, 8);
    {
        Blk b(cpu, 0x80013A80u);
        b.set(V0, 0u - 600u);
        b.set(AT, hi_of(kSpOffset));
        b.sw(V0, kSpOffset + 4u, AT);
        b.lbu(V1, R(S0) + kActFlags2, S0);
        if (R(V1) & 0x02u) {
            b.set(V0, 0u - 500u);
            b.sw(V0, kSpOffset + 4u, AT);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80013AA0);

    // The replay bonus: hit value + 1.
    PSX_BH_BLOCK(cpu, 0x80013AA0, 8);
    {
        Blk b(cpu, 0x80013AA0u);
        b.lw_g(V0, kFlagWord1);
        if (R(V0) & 0x10000000u) {
            b.lhu(V0, R(S0) + kActHitValue, S0);
            b.set(V0, R(V0) + 1u);
            b.sh(V0, R(S0) + kActHitValue, S0);
        }
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80013AC0);

    // Extra damage of attack kind 1 for an odd player type: 3, or 7 for
    // entity type 2.
    PSX_BH_BLOCK(cpu, 0x80013AC0, 12);
    {
        Blk b(cpu, 0x80013AC0u);
        b.lbu_g(V0, kPlayer + kActType);
        b.lw_g(V1, kSpKind);
        if ((R(V0) & 1u) && R(V1) == 1u) {
            b.lw_g(V1, kSpType);
            b.lhu(V0, R(S0) + kActHitValue, S0);
            b.set(V0, R(V0) - (R(V1) == 2u ? 7u : 3u));
            b.sh(V0, R(S0) + kActHitValue, S0);
        }
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80013AF0);

    PSX_BH_BLOCK(cpu, 0x80013AF0, 4);
    {
        Blk b(cpu, 0x80013AF0u);
        b.lw_g(V0, kSpEffect);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 4u)
    PSX_BRANCH_END(cpu, 0x80013BF0, 0x80013B00)

    // Effect code 4: the fan of five below 9000, then the code cleared.
    PSX_BH_BLOCK(cpu, 0x80013B00, 4);
    {
        Blk b(cpu, 0x80013B00u);
        b.lw_g(V0, kSpBest);
        b.set(V0, psx_slt(R(V0), 9000u));
        b.set(S1, 4u);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013BE0, 0x80013B10)

    PSX_BH_BLOCK(cpu, 0x80013B10, 18);
    {
        Blk b(cpu, 0x80013B10u);
        b.lw_g(A0, kSpEffect);
        b.set(A1, R(S1));
        spawn_at(b, S0, 1280u + 256u * R(S1));
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013B60);

    PSX_BH_BLOCK(cpu, 0x80013B60, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S1)) >= 0)
    PSX_BRANCH_END(cpu, 0x80013B10, 0x80013BE0)

    PSX_BH_BLOCK(cpu, 0x80013BE0, 2);
    {
        Blk b(cpu, 0x80013BE0u);
        b.sw_g(ZR, kSpEffect);
    }
    PSX_RUN_ON(cpu, 0x80013BF0);

    PSX_BH_BLOCK(cpu, 0x80013BF0, 16);
    {
        Blk b(cpu, 0x80013BF0u);
        effect_args(b);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013C40);

    PSX_BH_BLOCK(cpu, 0x80013C40, 6);
    {
        Blk b(cpu, 0x80013C40u);
        b.restore(RA, 32);
        b.restore(S1, 28);
        b.restore(S0, 24);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kKillFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = hit entity: one object of the effect code and sub-code.
void func_80013C60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013C60);

    PSX_BH_BLOCK(cpu, 0x80013C60, 16);
    {
        Blk b(cpu, 0x80013C60u);
        small_open(b);
        effect_args(b);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013CA0);

    PSX_BH_BLOCK(cpu, 0x80013CA0, 5);
    {
        Blk b(cpu, 0x80013CA0u);
        small_close(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kSmallFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = hit entity: with zone bit 0x20 the offset y raised by 1000 (or -300
// while part 1 stands at -799 or higher); objects (3, 8) and the effect's.
void func_80013CB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013CB8);

    PSX_BH_BLOCK(cpu, 0x80013CB8, 8);
    {
        Blk b(cpu, 0x80013CB8u);
        small_open(b);
        b.lbu_g(V0, kPlayer + kActFlags);
        b.set(V0, R(V0) & 0x20u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013D10, 0x80013CD8)

    PSX_BH_BLOCK(cpu, 0x80013CD8, 10);
    {
        Blk b(cpu, 0x80013CD8u);
        b.set(AT, hi_of(kSpOffset));
        b.lw(V0, kSpOffset + 4u, AT);
        b.set(V0, R(V0) + 1000u);
        b.sw(V0, kSpOffset + 4u, AT);
        b.lw(V1, R(S0) + kActParts, S0);
        b.lw(V1, R(V1) + 216u, V1);
        b.set(V1, psx_slt(R(V1), 0u - 799u));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80013D10, 0x80013D00)

    PSX_BH_BLOCK(cpu, 0x80013D00, 3);
    {
        Blk b(cpu, 0x80013D00u);
        b.set(V0, 0u - 300u);
        b.sw_g(V0, kSpOffset + 4u);
    }
    PSX_RUN_ON(cpu, 0x80013D10);

    PSX_BH_BLOCK(cpu, 0x80013D10, 14);
    {
        Blk b(cpu, 0x80013D10u);
        b.set(A0, 3u);
        b.set(A1, 8u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013D48);

    PSX_BH_BLOCK(cpu, 0x80013D48, 14);
    {
        Blk b(cpu, 0x80013D48u);
        effect_args(b);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013D80);

    PSX_BH_BLOCK(cpu, 0x80013D80, 5);
    {
        Blk b(cpu, 0x80013D80u);
        small_close(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kSmallFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = hit entity: for attack kinds other than 0, a hit from 7001 or
// farther has its damage undone when the random number is odd; then an
// object (0, 24).
void func_80013DA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013DA8);

    PSX_BH_BLOCK(cpu, 0x80013DA8, 8);
    {
        Blk b(cpu, 0x80013DA8u);
        small_open(b);
        b.lw_g(V0, kSpKind);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013E38, 0x80013DC8)

    PSX_BH_BLOCK(cpu, 0x80013DC8, 4);
    {
        Blk b(cpu, 0x80013DC8u);
        b.lw_g(V0, kSpBest);
        b.set(V0, psx_slt(R(V0), 7001u));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80013DF8, 0x80013DD8)

    PSX_BH_BLOCK(cpu, 0x80013DD8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80013DE0);

    PSX_BH_BLOCK(cpu, 0x80013DE0, 6);
    {
        Blk b(cpu, 0x80013DE0u);
        if (R(V0) & 1u) {
            b.lw_g(V1, kSpHitBefore);
            b.sh(V1, R(S0) + kActHitValue, S0);
        }
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80013DF8);

    PSX_BH_BLOCK(cpu, 0x80013DF8, 14);
    {
        Blk b(cpu, 0x80013DF8u);
        b.set(A0, 0u);
        b.set(A1, 24u);
        spawn_at(b, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSpawn, 0x80013E30);

    PSX_BH_BLOCK(cpu, 0x80013E30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80013E38);

    PSX_BH_BLOCK(cpu, 0x80013E38, 4);
    {
        Blk b(cpu, 0x80013E38u);
        small_close(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kSmallFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Returns at once; nothing read or written.
void func_80013E48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013E48);

    PSX_BH_BLOCK(cpu, 0x80013E48, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
