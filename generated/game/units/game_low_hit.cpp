// The game's attack hit test and its radius and distance-flag tests, and
// the hit pass of the player's attacks on the entities: candidate gather,
// area-test scan, damage from the response tables, hit byte, scratchpad
// hit words, the attack kind's hit routine and the entity's state word.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// The low 32 bits of dx * dx + dz * dz, each product signed.
inline u32 planar_sum(Blk& b, u32 dx, u32 dz) {
    const u32 xx = b.mul(V0, dx, dx);
    const u32 zz = b.mul(V1, dz, dz);
    return b.set(A0, xx + zz);
}

// Frame of the hit test: s0 = x, s1 = z, s2 = first random value, ra.
constexpr u32 kHitTestFrame = 32u;

inline void hit_test_close(Blk& b, u32 result) {
    b.set(V0, result);
    b.restore(RA, 28);
    b.restore(S2, 24);
    b.restore(S1, 20);
    b.restore(S0, 16);
}

// Frame of the hit pass: the 30-byte candidate list at +16, then s0 to s5
// and ra.
constexpr u32 kPassFrame = 80u;
constexpr u32 kPassList = 16u;

inline void pass_close(Blk& b, u32 result) {
    b.set(V0, result);
    b.restore(RA, 72);
    b.restore(S5, 68);
    b.restore(S4, 64);
    b.restore(S3, 60);
    b.restore(S2, 56);
    b.restore(S1, 52);
    b.restore(S0, 48);
}

}  // namespace

// ---------------------------------------------------------------------------
// Attack hit test
// ---------------------------------------------------------------------------

// a0 = radius, a1 = x, a2 = z (low halves, signed): hits the player, or in
// stage 2 room 12 the entity in slot 1 when it is of type 19.
void func_80011CA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80011CA8);

    PSX_BH_BLOCK(cpu, 0x80011CA8, 14);
    {
        Blk b(cpu, 0x80011CA8u);
        b.set(SP, R(SP) - kHitTestFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        b.set(AT, hi_of(kSpBest));
        b.sw(A0, kSpBest, AT);
        b.set(S0, psx_sext16(R(A1)));
        b.set(S1, psx_sext16(R(A2)));
        b.set(A0, R(S0));
        b.set(A1, R(S1));
        b.set(A2, kPlayer);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80011EF0, 0x80011CE0);

    // The player inside the radius: is the way to it blocked?
    PSX_BH_BLOCK(cpu, 0x80011CE0, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80011DD0, 0x80011CE8)

    PSX_BH_BLOCK(cpu, 0x80011CE8, 2);
    R(A0) = kPlayer + kActX;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBlocked, 0x80011CF0);

    PSX_BH_BLOCK(cpu, 0x80011CF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80011DD0, 0x80011CF8)

    PSX_BH_BLOCK(cpu, 0x80011CF8, 4);
    {
        Blk b(cpu, 0x80011CF8u);
        b.lbu_g(V0, kPlayer + kActHitByte);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80011ED0, 0x80011D08)

    // Entity 0 of type 3 or 4: one time in four the status bit and count.
    PSX_BH_BLOCK(cpu, 0x80011D08, 4);
    {
        Blk b(cpu, 0x80011D08u);
        const u32 t = b.lbu_g(V1, kEntities + kActType);
        b.set(V0, t - 3u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= 2u)
    PSX_BRANCH_END(cpu, 0x80011D50, 0x80011D18)

    PSX_BH_BLOCK(cpu, 0x80011D18, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80011D20);

    PSX_BH_BLOCK(cpu, 0x80011D20, 2);
    R(S2) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x80011D28);

    PSX_BH_BLOCK(cpu, 0x80011D28, 4);
    {
        Blk b(cpu, 0x80011D28u);
        b.set(V0, R(V0) & R(S2) & 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80011D50, 0x80011D30)

    PSX_BH_BLOCK(cpu, 0x80011D30, 8);
    {
        Blk b(cpu, 0x80011D30u);
        b.set(V0, 150u);
        b.sb_g(V0, kPlayer + kActStatusCount);
        b.lbu_g(V0, kPlayer + kActStatus);
        b.set(V0, R(V0) | 0x02u);
        b.sb_g(V0, kPlayer + kActStatus);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80011D50);

    // The damage: 10 for type 3, 5 for any other, then 7 more for type 4.
    PSX_BH_BLOCK(cpu, 0x80011D50, 10);
    {
        Blk b(cpu, 0x80011D50u);
        const u32 t = b.lbu_g(V1, kEntities + kActType);
        const u32 h = b.lhu_g(V0, kPlayer + kActHitValue);
        b.set(V0, h - (t == 3u ? 10u : 5u));
        b.sh_g(V0, kPlayer + kActHitValue);
        b.lbu_g(V1, kEntities + kActType);
        b.set(V0, 4u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80011D98, 0x80011D80)

    PSX_BH_BLOCK(cpu, 0x80011D80, 6);
    {
        Blk b(cpu, 0x80011D80u);
        b.lhu_g(V0, kPlayer + kActHitValue);
        b.set(V0, R(V0) - 7u);
        b.sh_g(V0, kPlayer + kActHitValue);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80011D98);

    PSX_BH_BLOCK(cpu, 0x80011D98, 10);
    {
        Blk b(cpu, 0x80011D98u);
        b.set(V0, 1u);
        b.sb_g(V0, kPlayer + kActHitByte);
        b.set(V0, 2u);
        b.sh_g(V0, kPlayer + kActState);
        b.set(V0, 100u);
        b.sh_g(V0, kPlayer + kActSubState);
        b.lh_g(V0, kPlayer + kActHitValue);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80011ED0, 0x80011DC0)

    PSX_BH_BLOCK(cpu, 0x80011DC0, 4);
    {
        Blk b(cpu, 0x80011DC0u);
        b.set(V0, 3u);
        b.sw_g(V0, kPlayer + kActState);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80011ED0);

    // The one entity this test can hit: slot 1 of type 19 in stage 2,
    // room 12, within the radius enlarged by 500.
    PSX_BH_BLOCK(cpu, 0x80011DD0, 4);
    {
        Blk b(cpu, 0x80011DD0u);
        b.lbu_g(V1, kEntities + kActorSize + kActType);
        b.set(V0, 19u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80011EC8, 0x80011DE0)

    PSX_BH_BLOCK(cpu, 0x80011DE0, 4);
    {
        Blk b(cpu, 0x80011DE0u);
        b.lbu_g(V1, kStageByte);
        b.set(V0, 2u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80011EC8, 0x80011DF0)

    PSX_BH_BLOCK(cpu, 0x80011DF0, 7);
    {
        Blk b(cpu, 0x80011DF0u);
        b.lbu_g(V1, kRoomByte);
        b.set(V0, 12u);
        b.set(A0, R(S0));
        b.set(A1, R(S1));
        b.set(A2, kEntities + kActorSize);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80011EC8, 0x80011E0C)

    PSX_BH_BLOCK(cpu, 0x80011E0C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, PSX_ENTRY_func_80011F48, 0x80011E14);

    PSX_BH_BLOCK(cpu, 0x80011E14, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80011EC8, 0x80011E1C)

    PSX_BH_BLOCK(cpu, 0x80011E1C, 4);
    {
        Blk b(cpu, 0x80011E1Cu);
        b.lbu_g(V0, kEntities + kActorSize + kActHitByte);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80011ED0, 0x80011E2C)

    PSX_BH_BLOCK(cpu, 0x80011E2C, 14);
    {
        Blk b(cpu, 0x80011E2Cu);
        constexpr u32 e = kEntities + kActorSize;
        b.set(V0, 9u);
        b.sb_g(V0, e + kActHitByte);
        b.set(V0, 3u);
        b.sw_g(V0, e + kActState);
        b.lhu_g(V0, e + kActHitValue);
        b.set(V0, R(V0) - 5u);
        b.sh_g(V0, e + kActHitValue);
        b.lh_g(V0, e + kActHitValue);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80011ED0, 0x80011E64)

    PSX_BH_BLOCK(cpu, 0x80011E64, 4);
    {
        Blk b(cpu, 0x80011E64u);
        b.set(V0, 2u);
        b.sw_g(V0, kEntities + kActorSize + kActState);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80011ED0);

    // Return 0.
    PSX_BH_BLOCK(cpu, 0x80011EC8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80011ED8);

    // Return 1.
    PSX_BH_BLOCK(cpu, 0x80011ED0, 2);
    PSX_CYC_ESTIMATE(1);
    {
        Blk b(cpu, 0x80011ED0u);
        hit_test_close(b, 1u);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kHitTestFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80011ED8, 6);
    {
        Blk b(cpu, 0x80011ED8u);
        hit_test_close(b, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kHitTestFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The radius test: 1 when the planar distance from (x, z) to the actor a2
// is below the word at 0x1F800000 (signed).
void func_80011EF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80011EF0);

    PSX_BH_BLOCK(cpu, 0x80011EF0, 14);
    {
        Blk b(cpu, 0x80011EF0u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.lw(V0, R(A2) + kActX, A2);
        b.lw(V1, R(A2) + kActZ, A2);
        const u32 dx = b.set(T0, R(V0) - psx_sext16(R(A0)));
        const u32 dz = b.set(T1, R(V1) - psx_sext16(R(A1)));
        planar_sum(b, dx, dz);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80011F28);

    PSX_BH_BLOCK(cpu, 0x80011F28, 8);
    {
        Blk b(cpu, 0x80011F28u);
        b.set(AT, hi_of(kSpBest));
        b.lw(V1, kSpBest, AT);
        b.restore(RA, 16);
        b.set(V0, psx_slt(R(V0), R(V1)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The same test with the radius enlarged by 500.
void func_80011F48(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80011F48);

    PSX_BH_BLOCK(cpu, 0x80011F48, 14);
    {
        Blk b(cpu, 0x80011F48u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.lw(V0, R(A2) + kActX, A2);
        b.lw(V1, R(A2) + kActZ, A2);
        const u32 dx = b.set(T0, R(V0) - psx_sext16(R(A0)));
        const u32 dz = b.set(T1, R(V1) - psx_sext16(R(A1)));
        planar_sum(b, dx, dz);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80011F80);

    PSX_BH_BLOCK(cpu, 0x80011F80, 9);
    {
        Blk b(cpu, 0x80011F80u);
        b.set(AT, hi_of(kSpBest));
        b.lw(V1, kSpBest, AT);
        b.restore(RA, 16);
        b.set(V1, R(V1) + 500u);
        b.set(V0, psx_slt(R(V0), R(V1)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

namespace {

// The shared start of the two distance-flag tests: s0 = threshold, s1 =
// current actor, a0 = the planar sum from the player to it.
inline void flag_test_open(Blk& b) {
    CPUState* cpu = b.cpu;
    b.set(SP, R(SP) - 32u);
    b.save(S0, 16);
    b.save(S1, 20);
    b.save(RA, 24);
    b.set(S0, R(A0));
    b.lw_g(S1, kCurrentActor);
    b.lw_g(V0, kPlayer + kActX);
    b.lw(V1, R(S1) + kActX, S1);
    const u32 dx = b.set(T0, R(V0) - R(V1));
    b.lw_g(V0, kPlayer + kActZ);
    b.lw(V1, R(S1) + kActZ, S1);
    const u32 dz = b.set(T1, R(V0) - R(V1));
    planar_sum(b, dx, dz);
}

inline void flag_test_close(Blk& b) {
    b.restore(RA, 24);
    b.restore(S1, 20);
    b.restore(S0, 16);
}

}  // namespace

// Distance-flag test: bit 0x20 of the current actor's flags when the player
// is nearer than a0 (unsigned); returns the distance.
void func_80011FA8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80011FA8);

    PSX_BH_BLOCK(cpu, 0x80011FA8, 24);
    {
        Blk b(cpu, 0x80011FA8u);
        flag_test_open(b);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80012008);

    PSX_BH_BLOCK(cpu, 0x80012008, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) >= R(S0))
    PSX_BRANCH_END(cpu, 0x80012030, 0x80012014)

    PSX_BH_BLOCK(cpu, 0x80012014, 4);
    {
        Blk b(cpu, 0x80012014u);
        b.lbu(V1, R(S1) + kActFlags, S1);
        b.set(V1, R(V1) | 0x20u);
        b.sb(V1, R(S1) + kActFlags, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80012030);

    PSX_BH_BLOCK(cpu, 0x80012030, 6);
    {
        Blk b(cpu, 0x80012030u);
        flag_test_close(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The same with bit 0x80.
void func_8001204C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001204C);

    PSX_BH_BLOCK(cpu, 0x8001204C, 24);
    {
        Blk b(cpu, 0x8001204Cu);
        flag_test_open(b);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x800120AC);

    PSX_BH_BLOCK(cpu, 0x800120AC, 3);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) >= R(S0))
    PSX_BRANCH_END(cpu, 0x800120D4, 0x800120B8)

    PSX_BH_BLOCK(cpu, 0x800120B8, 4);
    {
        Blk b(cpu, 0x800120B8u);
        b.lbu(V1, R(S1) + kActFlags, S1);
        b.set(V1, R(V1) | 0x80u);
        b.sb(V1, R(S1) + kActFlags, S1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800120D4);

    PSX_BH_BLOCK(cpu, 0x800120D4, 6);
    {
        Blk b(cpu, 0x800120D4u);
        flag_test_close(b);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Hit pass
// ---------------------------------------------------------------------------

// a0 = attack number n (1 to 10): chooses, damages and marks the entity
// the attack hits; v0 = 1 when one was hit.
// Registers: s0 = entity count, s1 = scan step, s2 = reach, s3 = area
// test, s4 = target (0 = none), s5 = n during the gather, then the
// candidate.
void func_800120F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800120F0);

    PSX_BH_BLOCK(cpu, 0x800120F0, 12);
    {
        Blk b(cpu, 0x800120F0u);
        b.set(SP, R(SP) - kPassFrame);
        b.save(S0, 48);
        b.save(S1, 52);
        b.save(S2, 56);
        b.save(S3, 60);
        b.save(S4, 64);
        b.save(S5, 68);
        b.save(RA, 72);
        b.set(S5, R(A0));
        b.lbu_g(S0, kEntityCount);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x80012520, 0x80012120)

    // Gather: the active entries fill the list from position c - 1 down.
    PSX_BH_BLOCK(cpu, 0x80012120, 4);
    {
        Blk b(cpu, 0x80012120u);
        b.set(AT, hi_of(kSpNumber));
        b.sw(S0, kSpNumber, AT);
        b.sw(ZR, kSpCounter, AT);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80012130);

    PSX_BH_BLOCK(cpu, 0x80012130, 8);
    {
        Blk b(cpu, 0x80012130u);
        b.set(AT, hi_of(kSpCounter));
        const u32 i = b.lw(V0, kSpCounter, AT);
        b.mul(V1, i, kActorSize);
        b.set(V1, R(V1) + kEntities);
        b.lbu(V1, R(V1) + kActFlags, V1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80012170, 0x80012150)

    PSX_BH_BLOCK(cpu, 0x80012150, 8);
    {
        Blk b(cpu, 0x80012150u);
        b.set(AT, hi_of(kSpNumber));
        b.lw(V1, kSpNumber, AT);
        b.set(V1, R(V1) - 1u);
        b.sw(V1, kSpNumber, AT);
        b.set(T0, R(SP) + R(V1));
        b.sb(V0, R(T0) + kPassList, T0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80012184, 0x80012170)

    PSX_BH_BLOCK(cpu, 0x80012170, 5);
    {
        Blk b(cpu, 0x80012170u);
        b.set(V0, R(V0) + 1u);
        b.set(AT, hi_of(kSpCounter));
        b.sw(V0, kSpCounter, AT);
        b.set(V1, psx_slt(R(V0), kEntitySlots));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x80012130, 0x80012184)

    // The scan's set-up: best distance, attack number and kind, reach.
    PSX_BH_BLOCK(cpu, 0x80012184, 16);
    {
        Blk b(cpu, 0x80012184u);
        b.set(AT, hi_of(kSpBest));
        b.set(V0, 0x7FFFFFFFu);
        b.sw(V0, kSpBest, AT);
        b.sw(S5, kSpNumber, AT);
        b.set(V1, (R(S5) - 1u) & 0xFFu);
        b.sw(V1, kSpKind, AT);
        b.lbu_g(V0, kPlayer + kActType);
        b.set(V0, (R(V0) & 1u) * 40u + R(V1) * 4u + kReachTable);
        b.lw(S2, R(V0), V0);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & 0x20000u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0 || R(V1) != 1u)
    PSX_BRANCH_END(cpu, 0x80012200, 0x800121C4)

    // Random switch of attack kind 1 to kind 3 (attack number 4).
    PSX_BH_BLOCK(cpu, 0x800121C4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRandom, 0x800121CC);

    PSX_BH_BLOCK(cpu, 0x800121CC, 6);
    {
        Blk b(cpu, 0x800121CCu);
        b.set(V0, (R(V0) & 15u) + kRandomSwitchTable);
        b.lbu(V0, R(V0), V0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80012200, 0x800121E4)

    PSX_BH_BLOCK(cpu, 0x800121E4, 6);
    {
        Blk b(cpu, 0x800121E4u);
        b.set(AT, hi_of(kSpKind));
        b.set(V0, 3u);
        b.sw(V0, kSpKind, AT);
        b.set(V0, 4u);
        b.sw(V0, kSpNumber, AT);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80012200);

    PSX_BH_BLOCK(cpu, 0x80012200, 8);
    {
        Blk b(cpu, 0x80012200u);
        b.set(AT, hi_of(kSpKind));
        b.lw(V0, kSpKind, AT);
        b.set(V0, R(V0) * 4u + kAreaTestTable);
        b.lw(S3, R(V0), V0);
        b.set(S4, 0);
        b.set(S1, 0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80012220);

    // The scan: position 0 first, then c - 1 down to 1.
    PSX_BH_BLOCK(cpu, 0x80012220, 3);
    {
        Blk b(cpu, 0x80012220u);
        b.set(V0, psx_slt(R(S1), R(S0)));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800122A0, 0x8001222C)

    PSX_BH_BLOCK(cpu, 0x8001222C, 18);
    {
        Blk b(cpu, 0x8001222Cu);
        b.set(V0, R(S1) == 0 ? 0u : R(S0) - R(S1));
        b.set(V0, R(SP) + R(V0));
        const u32 idx = b.lbu(V0, R(V0) + kPassList, V0);
        b.mul(S5, idx, kActorSize);
        b.set(S5, R(S5) + kEntities);
        b.lbu(V0, R(S5) + kActFlags, S5);
        b.lbu_g(V1, kPlayer + kActFlags);
        b.set(V0, R(V0) & R(V1) & 0xE0u);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80012298, 0x80012274)

    PSX_BH_BLOCK(cpu, 0x80012274, 3);
    {
        Blk b(cpu, 0x80012274u);
        b.lbu(V0, R(S5) + kActHitByte, S5);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80012298, 0x80012280)

    PSX_BH_BLOCK(cpu, 0x80012280, 4);
    R(A0) = R(S2);
    R(A1) = R(S5);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, S3, 0x80012288);

    PSX_BH_BLOCK(cpu, 0x80012288, 4);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) R(S4) = R(S5);
    PSX_RUN_ON(cpu, 0x80012298);

    PSX_BH_BLOCK(cpu, 0x80012298, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80012220);

    // A target: the blocking test from the current actor to it.
    PSX_BH_BLOCK(cpu, 0x800122A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S4) == 0)
    PSX_BRANCH_END(cpu, 0x80012520, 0x800122A8)

    PSX_BH_BLOCK(cpu, 0x800122A8, 2);
    R(A0) = R(S4) + kActX;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnBlocked, 0x800122B0);

    PSX_BH_BLOCK(cpu, 0x800122B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800122C8, 0x800122B8)

    // Blocked: attack kinds 0 to 4 stop here.
    PSX_BH_BLOCK(cpu, 0x800122B8, 4);
    {
        Blk b(cpu, 0x800122B8u);
        b.set(AT, hi_of(kSpKind));
        b.lw(V0, kSpKind, AT);
        b.set(V0, psx_slt(R(V0), 5u));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80012520, 0x800122C8)

    PSX_BH_BLOCK(cpu, 0x800122C8, 4);
    {
        Blk b(cpu, 0x800122C8u);
        b.lbu(V1, R(S4) + kActType, S4);
        b.set(V0, psx_sltu(R(V1), 20u));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80012520, 0x800122D8)

    // The hit's parameters from the response entry (t0), then the damage.
    PSX_BH_BLOCK(cpu, 0x800122D8, 40);
    {
        Blk b(cpu, 0x800122D8u);
        b.set(AT, hi_of(kSpKind));
        const u32 k = b.lw(V0, kSpKind, AT);
        b.set(T0, kHitResponseTable + R(V1) * 120u + k * 12u);
        b.lh(T1, R(T0) + 0u, T0);
        b.sw(T1, kSpOffset, AT);
        b.lh(T1, R(T0) + 2u, T0);
        b.sw(T1, kSpOffset + 4u, AT);
        b.sw(V1, kSpType, AT);
        b.sw(V0, kSpKind, AT);
        b.lh(T1, R(T0) + 4u, T0);
        b.sw(T1, kSpOffset + 8u, AT);
        b.lbu(T1, R(T0) + 8u, T0);
        b.sw(T1, kSpEffect, AT);
        b.lh(T1, R(S4) + kActHitValue, S4);
        b.sw(T1, kSpHitBefore, AT);
        b.lbu(T1, R(T0) + 9u, T0);
        b.sw(T1, kSpSubEffect, AT);
        b.lbu(T1, R(T0) + 10u, T0);
        b.sb(T1, R(S4) + kActHitByte, S4);
        b.lw_g(V0, kFlagWord1);
        if (R(V0) & 0x40000u)
            b.set(T0, R(T0) + 2400u);
        else if ((R(V0) & 0x30000u) == 0x20000u)
            b.set(T0, R(T0) + 4800u);
        b.lhu(T1, R(T0) + 6u, T0);
        b.lhu(V1, R(S4) + kActHitValue, S4);
        b.set(V1, R(V1) - R(T1));
        b.sh(V1, R(S4) + kActHitValue, S4);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_RUN_ON(cpu, 0x80012380);

    // Hit byte: + zone (unless zone 1), OR the attack number << 3.
    PSX_BH_BLOCK(cpu, 0x80012380, 20);
    {
        Blk b(cpu, 0x80012380u);
        const u32 z = b.lbu_g(V0, kPlayer + kActFlags) >> 5;
        b.set(V0, z);
        b.lbu(V1, R(S4) + kActHitByte, S4);
        if (z != 1u) {
            b.set(V1, (R(V1) + z) & 0xFFu);
            b.sb(V1, R(S4) + kActHitByte, S4);
            b.lbu(V1, R(S4) + kActHitByte, S4);
        }
        b.lw_g(V0, kSpNumber);
        b.set(V1, R(V1) | (R(V0) << 3));
        b.sb(V1, R(S4) + kActHitByte, S4);
        b.set(AT, hi_of(kSpKind));
        b.lw(V0, kSpKind, AT);
        b.set(V0, R(V0) * 4u + kHitHandlerTable);
        b.lw(V0, R(V0), V0);
        b.set(A0, R(S4));
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL_REG(cpu, V0, 0x800123D0);

    // The state word: 3, then 2 unless the hit value fell below 0.
    PSX_BH_BLOCK(cpu, 0x800123D0, 6);
    {
        Blk b(cpu, 0x800123D0u);
        b.set(V0, 3u);
        b.sw(V0, R(S4) + kActState, S4);
        b.lh(V0, R(S4) + kActHitValue, S4);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
    PSX_BRANCH_END(cpu, 0x80012500, 0x800123E8)

    PSX_BH_BLOCK(cpu, 0x800123E8, 2);
    {
        Blk b(cpu, 0x800123E8u);
        b.set(V0, 2u);
        b.sw(V0, R(S4) + kActState, S4);
    }
    PSX_RUN_ON(cpu, 0x80012500);

    PSX_BH_BLOCK(cpu, 0x80012500, 8);
    {
        Blk b(cpu, 0x80012500u);
        pass_close(b, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kPassFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80012520, 8);
    {
        Blk b(cpu, 0x80012520u);
        pass_close(b, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kPassFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
