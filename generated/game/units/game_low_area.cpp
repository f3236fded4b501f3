// The area tests of the hit pass and their helpers: the forward band reach
// test, the strip test with its nearest update, the two slope intercepts
// along the scratchpad direction vector, and the two 2-D cross products.
#include "game_common.h"
#include "game_low_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Frame of the band test: four short vectors at +16, +24, +32, +40; s0 =
// entity, s1 = its radius, s2 = the second pair's reach, ra.
constexpr u32 kBandFrame = 64u;
// Frame of the strip test: s0 = corner A, s1 = corner B, s2 = candidate,
// s3 = dx, s4 = dz, ra.
constexpr u32 kStripFrame = 48u;

constexpr u32 kPx = kSpShort, kPy = kSpShort + 2u, kPz = kSpShort + 4u;
constexpr u32 kPlayerFacing = kPlayer + kActFacing;

// The short vector's z, then the turn of it by the player's facing into
// the stack slot at sp + dst (or in place when dst is 0).
inline void band_turn(Blk& b, u32 z, u32 dst_off) {
    CPUState* cpu = b.cpu;
    b.set(V0, z);
    b.set(AT, hi_of(kPz));
    b.sh(V0, kPz, AT);
    b.lh_g(A0, kPlayerFacing);
    b.set(A1, kSpShort);
    b.set(A2, dst_off ? R(SP) + dst_off : kSpShort);
}

}  // namespace

// ---------------------------------------------------------------------------
// Forward band reach test
// ---------------------------------------------------------------------------

// a0 = reach, a1 = candidate: two bands ahead of the player, each tested by
// the strip test; v0 = 1 when either accepts.
void func_80013E50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80013E50);

    PSX_BH_BLOCK(cpu, 0x80013E50, 14);
    {
        Blk b(cpu, 0x80013E50u);
        b.set(SP, R(SP) - kBandFrame);
        b.save(S0, 48);
        b.save(S1, 52);
        b.save(S2, 56);
        b.save(RA, 60);
        b.set(S0, R(A1));
        b.lbu(V1, R(S0) + kActType, S0);
        b.lw(V0, R(S0) + kActShape, S0);
        b.lhu(S1, R(V0) + 10u, V0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0 || R(V1) == 1u || R(V1) == 17u)
    PSX_BRANCH_END(cpu, 0x80013EA0, 0x80013EC0)

    // Guarded types: only attack kind 2 reaches them while the player's
    // zone bit 0x80 is set.
    PSX_BH_BLOCK(cpu, 0x80013EA0, 4);
    {
        Blk b(cpu, 0x80013EA0u);
        b.lbu_g(V0, kPlayer + kActFlags);
        b.set(V0, R(V0) & 0x80u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80013EC0, 0x80013EB0)

    PSX_BH_BLOCK(cpu, 0x80013EB0, 4);
    {
        Blk b(cpu, 0x80013EB0u);
        b.lw_g(V0, kSpKind);
        b.set(AT, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(AT))
    PSX_BRANCH_END(cpu, 0x80014010, 0x80013EC0)

    // Reach of the second pair; the first corner point, turned into +16.
    PSX_BH_BLOCK(cpu, 0x80013EC0, 20);
    {
        Blk b(cpu, 0x80013EC0u);
        u32 q = R(A0);
        if (R(V1) == 4u) q -= 1000u;
        if (R(V1) == 8u) q += 2000u;
        b.set(S2, q);
        b.lbu_g(V0, kPlayer + kActFlags);
        b.set(V0, (R(V0) & 0x20u) ? 0u : 50u);
        b.set(AT, hi_of(kPx));
        b.sh(V0, kPx, AT);
        b.sh(ZR, kPy, AT);
        band_turn(b, R(S1) + 200u, 16u);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, kFnTurn, 0x80013F10);

    PSX_BH_BLOCK(cpu, 0x80013F10, 8);
    {
        Blk b(cpu, 0x80013F10u);
        band_turn(b, 0u - R(S1) - 200u, 24u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTurn, 0x80013F38);

    PSX_BH_BLOCK(cpu, 0x80013F38, 10);
    {
        Blk b(cpu, 0x80013F38u);
        b.set(V0, 650u);
        b.set(AT, hi_of(kPx));
        b.sh(V0, kPx, AT);
        band_turn(b, R(S1) + R(S2), 32u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTurn, 0x80013F68);

    PSX_BH_BLOCK(cpu, 0x80013F68, 8);
    {
        Blk b(cpu, 0x80013F68u);
        band_turn(b, 0u - R(S1) - R(S2), 40u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTurn, 0x80013F90);

    // The tip point D, turned in place.
    PSX_BH_BLOCK(cpu, 0x80013F90, 8);
    {
        Blk b(cpu, 0x80013F90u);
        band_turn(b, 0u, 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTurn, 0x80013FB8);

    PSX_BH_BLOCK(cpu, 0x80013FB8, 4);
    R(A0) = R(SP) + 16u;
    R(A1) = R(SP) + 24u;
    R(A2) = R(S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, PSX_ENTRY_func_80014034, 0x80013FC8);

    PSX_BH_BLOCK(cpu, 0x80013FC8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014000, 0x80013FD0)

    PSX_BH_BLOCK(cpu, 0x80013FD0, 4);
    R(A0) = R(SP) + 32u;
    R(A1) = R(SP) + 40u;
    R(A2) = R(S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, PSX_ENTRY_func_80014034, 0x80013FE0);

    PSX_BH_BLOCK(cpu, 0x80013FE0, 2);
    R(V0) = psx_sltu(0, R(V0));
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80014018);

    PSX_BH_BLOCK(cpu, 0x80014000, 2);
    R(V0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80014018);

    PSX_BH_BLOCK(cpu, 0x80014010, 2);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80014018);

    PSX_BH_BLOCK(cpu, 0x80014018, 6);
    {
        Blk b(cpu, 0x80014018u);
        b.restore(RA, 60);
        b.restore(S2, 56);
        b.restore(S1, 52);
        b.restore(S0, 48);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kBandFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Strip test
// ---------------------------------------------------------------------------

// a0 = corner A, a1 = corner B, a2 = candidate: accepted (v0 = 1, best
// distance lowered) when the candidate lies between the lines through A
// and B along P, beyond the line through P along A - B, and nearer than
// the best distance.
void func_80014034(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014034);

    PSX_BH_BLOCK(cpu, 0x80014034, 23);
    {
        Blk b(cpu, 0x80014034u);
        b.set(SP, R(SP) - kStripFrame);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(S4, 32);
        b.save(RA, 36);
        b.set(S0, R(A0));
        b.set(S1, R(A1));
        b.set(S2, R(A2));
        b.lw(V0, R(S2) + kActX, S2);
        b.lw_g(V1, kPlayer + kActX);
        b.set(S3, R(V0) - R(V1));
        b.lw(V0, R(S2) + kActZ, S2);
        b.lw_g(V1, kPlayer + kActZ);
        b.set(S4, R(V0) - R(V1));
        b.lh_g(A0, kPx);
        b.lh_g(A1, kPz);
        b.lh(V0, R(S0) + 0u, S0);
        b.set(A2, R(S3) - R(V0));
        b.lh(V0, R(S0) + 4u, S0);
        b.set(A3, R(S4) - R(V0));
        PSX_CYC_ESTIMATE(8);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014BC8, 0x80014090);

    PSX_BH_BLOCK(cpu, 0x80014090, 12);
    {
        Blk b(cpu, 0x80014090u);
        const bool out = static_cast<i32>(R(V0)) > 0;
        b.lh_g(A0, kPx);
        b.lh_g(A1, kPz);
        b.lh(V0, R(S1) + 0u, S1);
        b.set(A2, R(S3) - R(V0));
        b.lh(V0, R(S1) + 4u, S1);
        b.set(A3, R(S4) - R(V0));
        PSX_CYC_ESTIMATE(4);
        if (out) PSX_GOTO(cpu, 0x80014150);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014BC8, 0x800140C8);

    PSX_BH_BLOCK(cpu, 0x800140C8, 18);
    {
        Blk b(cpu, 0x800140C8u);
        const bool out = static_cast<i32>(R(V0)) < 0;
        b.lh(V0, R(S0) + 0u, S0);
        b.lh(V1, R(S1) + 0u, S1);
        b.set(A0, R(V0) - R(V1));
        b.lh(V0, R(S0) + 4u, S0);
        b.lh(V1, R(S1) + 4u, S1);
        b.set(A1, R(V0) - R(V1));
        b.lh_g(V0, kPx);
        b.set(A2, R(S3) - R(V0));
        b.lh_g(V0, kPz);
        b.set(A3, R(S4) - R(V0));
        PSX_CYC_ESTIMATE(6);
        if (out) PSX_GOTO(cpu, 0x80014150);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80014BC8, 0x80014110);

    PSX_BH_BLOCK(cpu, 0x80014110, 8);
    {
        Blk b(cpu, 0x80014110u);
        const bool out = static_cast<i32>(R(V0)) > 0;
        const u32 xx = b.mul(V0, R(S3), R(S3));
        const u32 zz = b.mul(V1, R(S4), R(S4));
        b.set(A0, xx + zz);
        PSX_CYC_ESTIMATE(4);
        if (out) PSX_GOTO(cpu, 0x80014150);
    }
    PSX_CALL(cpu, kFnIsqrt, 0x80014130);

    PSX_BH_BLOCK(cpu, 0x80014130, 5);
    {
        Blk b(cpu, 0x80014130u);
        b.set(AT, hi_of(kSpBest));
        b.lw(V1, kSpBest, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) >= R(V1))
    PSX_BRANCH_END(cpu, 0x80014150, 0x80014140)

    PSX_BH_BLOCK(cpu, 0x80014140, 4);
    {
        Blk b(cpu, 0x80014140u);
        b.set(AT, hi_of(kSpBest));
        b.sw(V0, kSpBest, AT);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80014158);

    PSX_BH_BLOCK(cpu, 0x80014150, 2);
    R(V0) = 0u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80014158);

    PSX_BH_BLOCK(cpu, 0x80014158, 8);
    {
        Blk b(cpu, 0x80014158u);
        b.restore(RA, 36);
        b.restore(S4, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kStripFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Intercepts and cross products
// ---------------------------------------------------------------------------

// x offset where the line along P reaches the z offset a0 (low half,
// signed): P.x * n / P.z, a zero P.z replaced by 1 first.
void func_80014ADC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014ADC);

    PSX_BH_BLOCK(cpu, 0x80014ADC, 4);
    {
        Blk b(cpu, 0x80014ADCu);
        b.set(AT, hi_of(kPz));
        b.lh(V0, kPz, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014AF4, 0x80014AEC)

    PSX_BH_BLOCK(cpu, 0x80014AEC, 2);
    {
        Blk b(cpu, 0x80014AECu);
        b.set(V0, 1u);
        b.sh(V0, kPz, AT);
    }
    PSX_RUN_ON(cpu, 0x80014AF4);

    PSX_BH_BLOCK(cpu, 0x80014AF4, 12);
    {
        Blk b(cpu, 0x80014AF4u);
        b.set(A0, psx_sext16(R(A0)));
        b.set(AT, hi_of(kPx));
        b.lh(V0, kPx, AT);
        b.mul(V0, R(V0), R(A0));
        b.lh(V1, kPz, AT);
        b.div(V0, R(V0), R(V1));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// z offset where the line along P reaches the x offset a0: P.z * n / P.x,
// a zero P.x replaced by 1 first.
void func_80014B54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014B54);

    PSX_BH_BLOCK(cpu, 0x80014B54, 4);
    {
        Blk b(cpu, 0x80014B54u);
        b.set(AT, hi_of(kPx));
        b.lh(V0, kPx, AT);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80014B6C, 0x80014B64)

    PSX_BH_BLOCK(cpu, 0x80014B64, 2);
    {
        Blk b(cpu, 0x80014B64u);
        b.set(V0, 1u);
        b.sh(V0, kPx, AT);
    }
    PSX_RUN_ON(cpu, 0x80014B6C);

    PSX_BH_BLOCK(cpu, 0x80014B6C, 12);
    {
        Blk b(cpu, 0x80014B6Cu);
        b.set(A0, psx_sext16(R(A0)));
        b.set(AT, hi_of(kPz));
        b.lh(V0, kPz, AT);
        b.mul(V0, R(V0), R(A0));
        b.lh(V1, kPx, AT);
        b.div(V0, R(V0), R(V1));
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 * a3 - a1 * a2, low words of the signed products.
void func_80014BC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014BC8);

    PSX_BH_BLOCK(cpu, 0x80014BC8, 8);
    {
        Blk b(cpu, 0x80014BC8u);
        const u32 p = b.mul(V0, R(A0), R(A3));
        const u32 q = b.mul(V1, R(A1), R(A2));
        b.set(V0, p - q);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 * a3 + a1 * a2.
void func_80014BE8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80014BE8);

    PSX_BH_BLOCK(cpu, 0x80014BE8, 8);
    {
        Blk b(cpu, 0x80014BE8u);
        const u32 p = b.mul(V0, R(A0), R(A3));
        const u32 q = b.mul(V1, R(A1), R(A2));
        b.set(V0, p + q);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
