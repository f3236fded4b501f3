// The point reach tests of the hit pass: the distance from a point on the
// player's model (with the candidate type's reach rules) or from the
// scratchpad point, each accepting a candidate within reach and nearer
// than the best distance.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Frame of the model-point test: the offset table copy at +16, the
// composed matrix H at +32, s0 = candidate, s1 = reach, ra.
constexpr u32 kModelFrame = 80u;
constexpr u32 kModelCopy = 16u;
constexpr u32 kModelH = 32u;
constexpr u32 kViewMatrix = 0x800B8B18u;
constexpr u32 kPlayerModelFrame = 1804u;
constexpr u32 kFnCompose = 0x80067C68u;
constexpr u32 kMatrixTx = 20u, kMatrixTz = 28u;

// The candidate's radius (u16 at +10 of the record its word +4 points to)
// plus the reach into v0 and the scratchpad word 0x1F80001C.
inline void reach_radius(Blk& b, u32 cand, u32 reach) {
    CPUState* cpu = b.cpu;
    b.lw(V0, R(cand) + kActShape, cand);
    b.lhu(V0, R(V0) + 10u, V0);
    b.set(V0, R(V0) + R(reach));
    b.sw_g(V0, kSpCounter);
}

// The radius word adjusted by delta and stored back.
inline void adjust_radius(Blk& b, u32 delta) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kSpCounter);
    b.set(V0, R(V0) + delta);
    b.sw_g(V0, kSpCounter);
}

}  // namespace

// a0 = reach, a1 = candidate: the distance from the offset point on the
// player's model, with the type rules; v0 = 1 when accepted.
void func_80014178(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014178);

    PSX_BH_BLOCK(cpu, 0x80014178, 48);
    {
        Blk b(cpu, 0x80014178u);
        b.set(SP, R(SP) - kModelFrame);
        b.save(S0, 64);
        b.save(S1, 68);
        b.save(RA, 72);
        b.set(S0, R(A1));
        b.set(S1, R(A0));
        b.set(V1, kHitOffsetTable);
        for (u32 i = 0; i < 12u; i += 4u) {
            b.lw(V0, kHitOffsetTable + i, V1);
            b.sw(V0, R(SP) + kModelCopy + i, SP);
        }
        b.set(V1, kViewMatrix);
        b.set(T0, kSpMatrix);
        for (u32 i = 0; i < 32u; i += 4u) {
            b.lw(V0, kViewMatrix + i, V1);
            b.sw(V0, kSpMatrix + i, T0);
        }
        b.lbu_g(V0, kPlayer + kActType);
        b.set(V1, R(SP) + kModelCopy + (R(V0) & 1u) * 6u);
        for (u32 i = 0; i < 3u; ++i) {
            b.lh(V0, R(V1) + 2u * i, V1);
            b.sw(V0, kSpMatrix + kMatrixTx + 4u * i, T0);
        }
        b.lw_g(A0, kPlayer + kActParts);
        b.set(A0, R(A0) + kPlayerModelFrame);
        b.set(A1, kSpMatrix);
        b.set(A2, R(SP) + kModelH);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnCompose, 0x80014238);

    // dx, dz into t2, t3; the radius; the type rules.
    PSX_BH_BLOCK(cpu, 0x80014238, 40);
    {
        Blk b(cpu, 0x80014238u);
        b.lw(V0, R(S0) + kActX, S0);
        b.lw(V1, R(SP) + kModelH + kMatrixTx, SP);
        b.set(T2, R(V0) - R(V1));
        b.lw(V0, R(S0) + kActZ, S0);
        b.lw(V1, R(SP) + kModelH + kMatrixTz, SP);
        b.set(T3, R(V0) - R(V1));
        reach_radius(b, S0, S1);
        const u32 t = b.lbu(T4, R(S0) + kActType, S0);
        const i32 y = static_cast<i32>(b.lw(T5, R(S0) + kActY, S0));
        const u32 flags = b.lbu_g(T6, kPlayer + kActFlags);
        bool refused = false;
        if ((t < 2u || t == 17u) && (flags & 0x80u)) refused = true;
        if (!refused && (t == 3u || (t == 2u && y >= -399)) && (flags & 0x40u)) refused = true;
        if (!refused && (t == 5u || t == 7u || t == 9u) && y < -4800) refused = true;
        if (!refused) {
            if (t == 4u) adjust_radius(b, 0u - 800u);
            if (t == 8u) adjust_radius(b, 2000u);
            if (t == 7u || t == 10u) adjust_radius(b, 100u);
            const u32 xx = b.mul(V0, R(T2), R(T2));
            const u32 zz = b.mul(V1, R(T3), R(T3));
            b.set(A0, xx + zz);
        }
        PSX_CYC_ESTIMATE(20);
        if (refused) PSX_GOTO(cpu, 0x80014410);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x800143E0);

    PSX_BH_BLOCK(cpu, 0x800143E0, 5);
    {
        Blk b(cpu, 0x800143E0u);
        b.lw_g(V1, kSpCounter);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= R(V1))
    PSX_BRANCH_END(cpu, 0x80014410, 0x800143F4)

    PSX_BH_BLOCK(cpu, 0x800143F4, 4);
    {
        Blk b(cpu, 0x800143F4u);
        b.lw_g(V1, kSpBest);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= R(V1))
    PSX_BRANCH_END(cpu, 0x80014410, 0x80014404)

    PSX_BH_BLOCK(cpu, 0x80014404, 3);
    {
        Blk b(cpu, 0x80014404u);
        b.sw_g(V0, kSpBest);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x80014418);

    PSX_BH_BLOCK(cpu, 0x80014410, 2);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80014418);

    PSX_BH_BLOCK(cpu, 0x80014418, 5);
    {
        Blk b(cpu, 0x80014418u);
        b.restore(RA, 72);
        b.restore(S1, 68);
        b.restore(S0, 64);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kModelFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = reach, a1 = candidate: the distance from the scratchpad point (x
// at 0x1F8003D0, z at 0x1F8003D8); type 4 loses 1000 of the reach.
void func_80014440(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014440);

    PSX_BH_BLOCK(cpu, 0x80014440, 24);
    {
        Blk b(cpu, 0x80014440u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        reach_radius(b, A1, A0);
        b.lw(V0, R(A1) + kActX, A1);
        b.lw_g(V1, kSpOffset);
        b.set(T2, R(V0) - R(V1));
        b.lw(V0, R(A1) + kActZ, A1);
        b.lw_g(V1, kSpOffset + 8u);
        b.set(T3, R(V0) - R(V1));
        if (b.lbu(V0, R(A1) + kActType, A1) == 4u) adjust_radius(b, 0u - 1000u);
        const u32 xx = b.mul(V0, R(T2), R(T2));
        const u32 zz = b.mul(V1, R(T3), R(T3));
        b.set(A0, xx + zz);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x800144B0);

    PSX_BH_BLOCK(cpu, 0x800144B0, 5);
    {
        Blk b(cpu, 0x800144B0u);
        b.lw_g(V1, kSpCounter);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= R(V1))
    PSX_BRANCH_END(cpu, 0x800144E0, 0x800144C4)

    PSX_BH_BLOCK(cpu, 0x800144C4, 4);
    {
        Blk b(cpu, 0x800144C4u);
        b.lw_g(V1, kSpBest);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= R(V1))
    PSX_BRANCH_END(cpu, 0x800144E0, 0x800144D4)

    PSX_BH_BLOCK(cpu, 0x800144D4, 3);
    {
        Blk b(cpu, 0x800144D4u);
        b.sw_g(V0, kSpBest);
        b.set(V0, 1u);
    }
    PSX_GOTO(cpu, 0x800144E8);

    PSX_BH_BLOCK(cpu, 0x800144E0, 2);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800144E8);

    PSX_BH_BLOCK(cpu, 0x800144E8, 3);
    {
        Blk b(cpu, 0x800144E8u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
