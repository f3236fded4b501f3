// The crossing test of a move against the room's collision rectangles, and
// the room's collision-box handlers, reached through the handler table the
// room set-up fills: the rectangular obstacle (types 1 and 5) pushes the
// current actor out across the nearer face or takes the move back, the
// circular pillar (type 3) pushes it radially out, the zone marker (type 4)
// only marks the actor. The push always moves the actor addressed by the
// current actor pointer, whatever point a1 addresses.
#include "game_snd_frame.h"
#include "game_snd_rows.h"

using namespace gsnd;

namespace {

constexpr u32 kSpPush = 0x1F800000u;  // six candidate and chosen pushes, then 0x1F80001C

// The actor's collision radius: halfword +10 of its shape record.
inline void actor_radius(Blk& b, u32 rd) {
    CPUState* cpu = b.cpu;
    b.lw_g(V0, kCurrentActor);
    b.lw(V0, R(V0) + 4u, V0);
    b.lhu(rd, R(V0) + 10u, V0);
}

inline u32 abs32(u32 v) { return s32v(v) < 0 ? 0u - v : v; }

constexpr u32 kDiv18 = 0x38E38E39u, kLastBoxGroup = 0x800B89DCu, kDiagonal = 0x1F8003D0u;
constexpr u32 fnCross = 0x8006CFE0u, fnNormalise = 0x8006BEA4u;

// v / 18 toward zero by the multiplier: the high word of v * 0x38E38E39,
// shifted right by 2, minus the sign; an unsigned corner by MULTU.
inline void div18(Blk& b, u32 rd, u32 v) {
    b.mul_hi(rd, v, kDiv18);
    b.set(rd, psx_sra(b.r(rd), 2) - psx_sra(v, 31));
}
inline void udiv18(Blk& b, u32 rd, u32 v) {
    const PsxHiLo p = psx_multu(v, kDiv18);
    b.cpu->hi = p.hi;
    b.cpu->lo = p.lo;
    psx_muldiv_set(b.cpu, psx_mult_latency_u(v));
    psx_muldiv_stall(b.cpu);
    b.set(rd, p.hi >> 2);
}

}  // namespace

// Crossing test: does the current actor's move by the displacement at a0
// cross a diagonal of a rectangle of box group a1 (AND 31)? Positions are
// divided by 18 for the first side pair of each diagonal; the second pair
// uses the undivided displacement. Every visited record keeps only bits 8-9
// of its flags. v0 = 1 at the first crossing, else 0.
void func_800507F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800507F0);
    PSX_BH_BLOCK(cpu, 0x800507F0, 40);
    {
        Blk b(cpu, 0x800507F0u, 14);
        b.frame(160);
        b.save(RA, 0x9C);
        b.save(FP, 0x98);
        b.save(S7, 0x94);
        b.save(S6, 0x90);
        b.save(S5, 0x8C);
        b.save(S4, 0x88);
        b.save(S3, 0x84);
        b.save(S2, 0x80);
        b.save(S1, 0x7C);
        b.save(S0, 0x78);
        b.sw(A0, R(SP) + 0x30u, SP);
        b.set(T0, kDiv18);
        b.sw(T0, R(SP) + 0x70u, SP);
        b.lw_g(V0, kCurrentActor);
        b.lw(V1, R(V0) + 52u, V0);
        div18(b, S1, R(V1));
        b.lw(V1, R(V0) + 60u, V0);
        div18(b, S2, R(V1));
        b.lw(V1, R(A0), A0);
        div18(b, S3, R(V1));
        b.sw(S3, R(SP) + 0x60u, SP);
        b.lw(V1, R(A0) + 8u, A0);
        div18(b, S4, R(V1));
        b.sw(S4, R(SP) + 0x68u, SP);
        b.lw_g(V0, kRoomData);
        b.lw(V0, R(V0) + 76u, V0);
        b.set(V1, R(V0) + 8u + ((R(A1) & 31u) << 2));
        b.sw(V1, R(SP) + 0x38u, SP);
        b.lw(S0, R(V1) - 4u, V1);
        b.sw_g(S0, kLastBoxGroup);
        b.lw(V1, R(V1), V1);
        PSX_BRANCH_BEGIN(R(S0) < R(V1))
        PSX_BRANCH_END(cpu, 0x800508A0, 0x80050B64)
    }
    PSX_BH_BLOCK(cpu, 0x800508A0, 30);
    {
        Blk b(cpu, 0x800508A0u, 10);
        b.lhu(V0, R(S0), S0);
        udiv18(b, V0, R(V0));
        b.sh(V0, R(SP) + 0x40u, SP);
        b.lhu(V0, R(S0) + 2u, S0);
        udiv18(b, V0, R(V0));
        b.sh(V0, R(SP) + 0x48u, SP);
        b.lhu(V0, R(S0) + 4u, S0);
        udiv18(b, V0, R(V0));
        b.sh(V0, R(SP) + 0x50u, SP);
        b.lhu(V0, R(S0) + 6u, S0);
        udiv18(b, V0, R(V0));
        b.sh(V0, R(SP) + 0x58u, SP);
        b.lhu(V0, R(S0) + 10u, S0);
        b.set(V0, R(V0) & 0x300u);
        b.sh(V0, R(S0) + 10u, S0);
        b.set(V1, 0x300u);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80050930, 0x80050918)
    }
    PSX_BH_BLOCK(cpu, 0x80050918, 6);
    {
        Blk b(cpu, 0x80050918u, 4);
        b.lw_g(V0, kCurrentActor);
        b.lbu(V0, R(V0) + 1u, V0);
        PSX_BRANCH_BEGIN(R(V0) != 13u && R(V0) != 18u)
        PSX_BRANCH_END(cpu, 0x80050B4C, 0x80050930)
    }
    PSX_BH_BLOCK(cpu, 0x80050930, 5);
    {
        Blk b(cpu, 0x80050930u, 3);
        b.lhu(V0, R(S0) + 8u, S0);
        b.set(V1, 4);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80050B4C, 0x80050944)
    }
    PSX_BH_BLOCK(cpu, 0x80050944, 2);
    {
        Blk b(cpu, 0x80050944u, 2);
        b.set(V1, 5);
        PSX_BRANCH_BEGIN(R(V0) == R(V1))
        PSX_BRANCH_END(cpu, 0x80050B4C, 0x8005094C)
    }
    PSX_BH_BLOCK(cpu, 0x8005094C, 24);
    {
        Blk b(cpu, 0x8005094Cu, 10);
        b.lh(S5, R(SP) + 0x40u, SP);
        b.lh(S6, R(SP) + 0x58u, SP);
        b.lh(S7, R(SP) + 0x50u, SP);
        b.lh(FP, R(SP) + 0x48u, SP);
        b.set(V0, R(S7) - R(S5));
        b.sw_g(V0, kDiagonal);
        b.sw_g(ZR, kDiagonal + 4u);
        b.set(V0, R(FP) - R(S6));
        b.sw_g(V0, kDiagonal + 8u);
        b.set(V0, R(S1) + R(S3) - R(S5));
        b.sw(V0, R(SP) + 0x10u, SP);
        b.sw(ZR, R(SP) + 0x14u, SP);
        b.set(V0, R(S2) + R(S4) - R(S6));
        b.sw(V0, R(SP) + 0x18u, SP);
        b.set(V0, R(S1) - R(S5));
        b.sw(V0, R(SP) + 0x20u, SP);
        b.sw(ZR, R(SP) + 0x24u, SP);
        b.set(V0, R(S2) - R(S6));
        b.sw(V0, R(SP) + 0x28u, SP);
        b.set(A0, kDiagonal);
        b.set(A1, R(SP) + 0x10u);
        b.set(A2, R(SP) + 0x10u);
        PSX_CALL(cpu, fnCross, 0x800509AC);
    }
    PSX_BH_BLOCK(cpu, 0x800509AC, 4);
    {
        Blk b(cpu, 0x800509ACu, 4);
        b.set(A0, kDiagonal);
        b.set(A1, R(SP) + 0x20u);
        b.set(A2, R(SP) + 0x20u);
        PSX_CALL(cpu, fnCross, 0x800509BC);
    }
    PSX_BH_BLOCK(cpu, 0x800509BC, 6);
    {
        Blk b(cpu, 0x800509BCu, 4);
        b.lw(V0, R(SP) + 0x14u, SP);
        b.lw(V1, R(SP) + 0x24u, SP);
        b.set(V0, (R(V0) ^ R(V1)) & 0x80000000u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80050A54, 0x800509D4)
    }
    PSX_BH_BLOCK(cpu, 0x800509D4, 12);
    {
        Blk b(cpu, 0x800509D4u, 6);
        b.set(V0, R(S7) - R(S1));
        b.sw(V0, R(SP) + 0x10u, SP);
        b.sw(ZR, R(SP) + 0x14u, SP);
        b.set(V0, R(FP) - R(S2));
        b.sw(V0, R(SP) + 0x18u, SP);
        b.lw(A0, R(SP) + 0x30u, SP);
        b.set(A1, R(SP) + 0x10u);
        b.set(A2, R(SP) + 0x10u);
        PSX_CALL(cpu, fnCross, 0x80050A04);
    }
    PSX_BH_BLOCK(cpu, 0x80050A04, 10);
    {
        Blk b(cpu, 0x80050A04u, 6);
        b.set(V0, R(S5) - R(S1));
        b.sw(V0, R(SP) + 0x20u, SP);
        b.sw(ZR, R(SP) + 0x24u, SP);
        b.set(V0, R(S6) - R(S2));
        b.sw(V0, R(SP) + 0x28u, SP);
        b.set(A0, R(SP) + 0x20u);
        PSX_CALL(cpu, fnNormalise, 0x80050A2C);
    }
    PSX_BH_BLOCK(cpu, 0x80050A2C, 4);
    {
        Blk b(cpu, 0x80050A2Cu, 4);
        b.lw(A0, R(SP) + 0x30u, SP);
        b.set(A1, R(SP) + 0x20u);
        b.set(A2, R(SP) + 0x20u);
        PSX_CALL(cpu, fnCross, 0x80050A3C);
    }
    PSX_BH_BLOCK(cpu, 0x80050A3C, 6);
    {
        Blk b(cpu, 0x80050A3Cu, 4);
        b.lw(V0, R(SP) + 0x14u, SP);
        b.lw(V1, R(SP) + 0x24u, SP);
        b.set(V0, (R(V0) ^ R(V1)) & 0x80000000u);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80050B6C, 0x80050A54)
    }
    PSX_BH_BLOCK(cpu, 0x80050A54, 24);
    {
        Blk b(cpu, 0x80050A54u, 10);
        b.lh(S5, R(SP) + 0x50u, SP);
        b.lh(S6, R(SP) + 0x58u, SP);
        b.lh(S7, R(SP) + 0x40u, SP);
        b.lh(FP, R(SP) + 0x48u, SP);
        b.set(V0, R(S7) - R(S5));
        b.sw_g(V0, kDiagonal);
        b.sw_g(ZR, kDiagonal + 4u);
        b.set(V0, R(FP) - R(S6));
        b.sw_g(V0, kDiagonal + 8u);
        b.set(V0, R(S1) + R(S3) - R(S5));
        b.sw(V0, R(SP) + 0x10u, SP);
        b.sw(ZR, R(SP) + 0x14u, SP);
        b.set(V0, R(S2) + R(S4) - R(S6));
        b.sw(V0, R(SP) + 0x18u, SP);
        b.set(V0, R(S1) - R(S5));
        b.sw(V0, R(SP) + 0x20u, SP);
        b.sw(ZR, R(SP) + 0x24u, SP);
        b.set(V0, R(S2) - R(S6));
        b.sw(V0, R(SP) + 0x28u, SP);
        b.set(A0, kDiagonal);
        b.set(A1, R(SP) + 0x10u);
        b.set(A2, R(SP) + 0x10u);
        PSX_CALL(cpu, fnCross, 0x80050AB4);
    }
    PSX_BH_BLOCK(cpu, 0x80050AB4, 4);
    {
        Blk b(cpu, 0x80050AB4u, 4);
        b.set(A0, kDiagonal);
        b.set(A1, R(SP) + 0x20u);
        b.set(A2, R(SP) + 0x20u);
        PSX_CALL(cpu, fnCross, 0x80050AC4);
    }
    PSX_BH_BLOCK(cpu, 0x80050AC4, 6);
    {
        Blk b(cpu, 0x80050AC4u, 4);
        b.lw(V0, R(SP) + 0x14u, SP);
        b.lw(V1, R(SP) + 0x24u, SP);
        b.set(V0, (R(V0) ^ R(V1)) & 0x80000000u);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80050B4C, 0x80050ADC)
    }
    PSX_BH_BLOCK(cpu, 0x80050ADC, 12);
    {
        Blk b(cpu, 0x80050ADCu, 6);
        b.set(V0, R(S7) - R(S1));
        b.sw(V0, R(SP) + 0x10u, SP);
        b.sw(ZR, R(SP) + 0x14u, SP);
        b.set(V0, R(FP) - R(S2));
        b.sw(V0, R(SP) + 0x18u, SP);
        b.lw(A0, R(SP) + 0x30u, SP);
        b.set(A1, R(SP) + 0x10u);
        b.set(A2, R(SP) + 0x10u);
        PSX_CALL(cpu, fnCross, 0x80050B0C);
    }
    PSX_BH_BLOCK(cpu, 0x80050B0C, 10);
    {
        Blk b(cpu, 0x80050B0Cu, 6);
        b.set(V0, R(S5) - R(S1));
        b.sw(V0, R(SP) + 0x20u, SP);
        b.sw(ZR, R(SP) + 0x24u, SP);
        b.set(V0, R(S6) - R(S2));
        b.sw(V0, R(SP) + 0x28u, SP);
        b.lw(A0, R(SP) + 0x30u, SP);
        b.set(A1, R(SP) + 0x20u);
        b.set(A2, R(SP) + 0x20u);
        PSX_CALL(cpu, fnCross, 0x80050B34);
    }
    PSX_BH_BLOCK(cpu, 0x80050B34, 6);
    {
        Blk b(cpu, 0x80050B34u, 4);
        b.lw(V0, R(SP) + 0x14u, SP);
        b.lw(V1, R(SP) + 0x24u, SP);
        b.set(V0, (R(V0) ^ R(V1)) & 0x80000000u);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80050B6C, 0x80050B4C)
    }
    PSX_BH_BLOCK(cpu, 0x80050B4C, 6);
    {
        Blk b(cpu, 0x80050B4Cu, 3);
        b.set(S0, R(S0) + 12u);
        b.lw(V1, R(SP) + 0x38u, SP);
        b.lw(V1, R(V1), V1);
        PSX_BRANCH_BEGIN(R(S0) < R(V1))
        PSX_BRANCH_END(cpu, 0x800508A0, 0x80050B64)
    }
    PSX_BH_BLOCK(cpu, 0x80050B64, 2);
    {
        Blk b(cpu, 0x80050B64u, 2);
        b.set(V0, 0);
        PSX_GOTO(cpu, 0x80050B70);
    }
    PSX_BH_BLOCK(cpu, 0x80050B6C, 1);
    {
        Blk b(cpu, 0x80050B6Cu, 1);
        b.set(V0, 1);
        PSX_RUN_ON(cpu, 0x80050B70);
    }
    PSX_BH_BLOCK(cpu, 0x80050B70, 13);
    {
        Blk b(cpu, 0x80050B70u, 2);
        b.restore(RA, 0x9C);
        b.restore(FP, 0x98);
        b.restore(S7, 0x94);
        b.restore(S6, 0x90);
        b.restore(S5, 0x8C);
        b.restore(S4, 0x88);
        b.restore(S3, 0x84);
        b.restore(S2, 0x80);
        b.restore(S1, 0x7C);
        b.restore(S0, 0x78);
        SND_RETURN(160u);
    }
    PSX_FN_END();
}


// Rectangular obstacle: a0 = box record, a1 = point (three s32), a2 =
// previous point (three s16). A leaf.
void func_80050C18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80050C18);
    PSX_BH_BLOCK(cpu, 0x80050C18, 5);
    {
        Blk b(cpu, 0x80050C18u, 12);
        actor_radius(b, T0);
        b.lhu(V1, R(A0), A0);
        b.lw(T1, R(A1), A1);
        PSX_RUN_ON(cpu, 0x80050C2C);
    }
    PSX_BH_BLOCK(cpu, 0x80050C2C, 5);
    {
        Blk b(cpu, 0x80050C2Cu, 2);
        b.set(T2, psx_sext16(R(V1) + R(T0) + 18u - R(T1)));
        b.sw_g(T2, kSpPush);
        PSX_RUN_ON(cpu, 0x80050C40);
    }
    PSX_BH_BLOCK(cpu, 0x80050C40, 5);
    {
        Blk b(cpu, 0x80050C40u, 2);
        b.lhu(V1, R(A0) + 4u, A0);
        b.set(T3, psx_sext16(R(V1) - R(T0) - 18u - R(T1)));
        PSX_RUN_ON(cpu, 0x80050C54);
    }
    PSX_BH_BLOCK(cpu, 0x80050C54, 5);
    {
        Blk b(cpu, 0x80050C54u, 2);
        b.sw_g(T3, kSpPush + 4u);
        b.set(V0, psx_slt(0u - R(T3), R(T2)));
        PSX_RUN_ON(cpu, 0x80050C68);
    }
    PSX_BH_BLOCK(cpu, 0x80050C68, 2);
    {
        Blk b(cpu, 0x80050C68u, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80050C7C, 0x80050C70)
    }
    PSX_BH_BLOCK(cpu, 0x80050C70, 3);
    {
        Blk b(cpu, 0x80050C70u, 2);
        b.set(T4, R(T3));
        b.sw_g(T3, kSpPush + 8u);
        PSX_GOTO(cpu, 0x80050C80);
    }
    PSX_BH_BLOCK(cpu, 0x80050C7C, 1);
    {
        Blk b(cpu, 0x80050C7Cu, 1);
        b.set(T4, R(T2));
        PSX_RUN_ON(cpu, 0x80050C80);
    }
    PSX_BH_BLOCK(cpu, 0x80050C80, 5);
    {
        Blk b(cpu, 0x80050C80u, 8);
        b.lhu(V1, R(A0) + 2u, A0);
        b.lw(T5, R(A1) + 8u, A1);
        b.set(T2, psx_sext16(R(V1) + R(T0) + 18u - R(T5)));
        b.sw_g(T2, kSpPush + 12u);
        PSX_RUN_ON(cpu, 0x80050C94);
    }
    PSX_BH_BLOCK(cpu, 0x80050C94, 3);
    {
        Blk b(cpu, 0x80050C94u, 2);
        b.lhu(V1, R(A0) + 6u, A0);
        b.set(T3, psx_sext16(R(V1) - R(T0) - 18u - R(T5)));
        PSX_RUN_ON(cpu, 0x80050CA0);
    }
    PSX_BH_BLOCK(cpu, 0x80050CA0, 3);
    {
        Blk b(cpu, 0x80050CA0u, 2);
        b.sw_g(T3, kSpPush + 16u);
        b.set(V0, psx_slt(0u - R(T3), R(T2)));
        PSX_RUN_ON(cpu, 0x80050CAC);
    }
    PSX_BH_BLOCK(cpu, 0x80050CAC, 2);
    {
        Blk b(cpu, 0x80050CACu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80050CC0, 0x80050CB4)
    }
    PSX_BH_BLOCK(cpu, 0x80050CB4, 3);
    {
        Blk b(cpu, 0x80050CB4u, 2);
        b.set(T6, R(T3));
        b.sw_g(T3, kSpPush + 20u);
        PSX_GOTO(cpu, 0x80050CC4);
    }
    PSX_BH_BLOCK(cpu, 0x80050CC0, 1);
    {
        Blk b(cpu, 0x80050CC0u, 1);
        b.set(T6, R(T2));
        PSX_RUN_ON(cpu, 0x80050CC4);
    }
    // The entry mask: bit 0 when the x push points against the x move, bit
    // 1 the same for z (a zero move counts as positive).
    PSX_BH_BLOCK(cpu, 0x80050CC4, 5);
    {
        Blk b(cpu, 0x80050CC4u, 11);
        b.lh(T8, R(A2), A2);
        b.lh(T9, R(A2) + 4u, A2);
        PSX_RUN_ON(cpu, 0x80050CD8);
    }
    PSX_BH_BLOCK(cpu, 0x80050CD8, 3);
    {
        Blk b(cpu, 0x80050CD8u, 2);
        b.set(V0, ((R(T4) ^ (R(T1) - R(T8))) >> 15) & 1u);
        PSX_RUN_ON(cpu, 0x80050CE4);
    }
    PSX_BH_BLOCK(cpu, 0x80050CE4, 3);
    {
        Blk b(cpu, 0x80050CE4u, 2);
        b.set(V1, ((R(T6) ^ (R(T5) - R(T9))) >> 14) & 2u);
        b.set(T7, R(V0) | R(V1));
        PSX_RUN_ON(cpu, 0x80050CF0);
    }
    PSX_BH_BLOCK(cpu, 0x80050CF0, 2);
    {
        Blk b(cpu, 0x80050CF0u, 2);
        PSX_BRANCH_BEGIN(R(T1) != R(T8))
        PSX_BRANCH_END(cpu, 0x80050D04, 0x80050CF8)
    }
    PSX_BH_BLOCK(cpu, 0x80050CF8, 2);
    {
        Blk b(cpu, 0x80050CF8u, 2);
        PSX_BRANCH_BEGIN(R(T5) != R(T9))
        PSX_BRANCH_END(cpu, 0x80050D04, 0x80050D00)
    }
    PSX_BH_BLOCK(cpu, 0x80050D00, 1);
    {
        Blk b(cpu, 0x80050D00u, 1);
        b.sw_g(ZR, kSpPush + 28u);
        PSX_RUN_ON(cpu, 0x80050D04);
    }
    PSX_BH_BLOCK(cpu, 0x80050D04, 3);
    {
        Blk b(cpu, 0x80050D04u, 3);
        PSX_BRANCH_BEGIN(R(T7) == 0)
        PSX_BRANCH_END(cpu, 0x80050DE0, 0x80050D10)
    }
    PSX_BH_BLOCK(cpu, 0x80050D10, 3);
    {
        Blk b(cpu, 0x80050D10u, 3);
        b.set(V0, 1);
        PSX_BRANCH_BEGIN(R(T7) == R(V0))
        PSX_BRANCH_END(cpu, 0x80050D38, 0x80050D1C)
    }
    PSX_BH_BLOCK(cpu, 0x80050D1C, 2);
    {
        Blk b(cpu, 0x80050D1Cu, 2);
        b.set(V0, 2);
        PSX_BRANCH_BEGIN(R(T7) != R(V0))
        PSX_BRANCH_END(cpu, 0x80050D44, 0x80050D24)
    }
    // Entered across z only: a push of at most 400 goes along z.
    PSX_BH_BLOCK(cpu, 0x80050D24, 3);
    {
        Blk b(cpu, 0x80050D24u, 3);
        b.set(V0, psx_sltu((R(T6) + 400u) & 0xFFFFu, 801u));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80050DA0, 0x80050D30)
    }
    PSX_BH_BLOCK(cpu, 0x80050D30, 2);
    {
        Blk b(cpu, 0x80050D30u, 2);
        PSX_GOTO(cpu, 0x80050D44);
    }
    // Entered across x only: a push of at most 400 goes along x.
    PSX_BH_BLOCK(cpu, 0x80050D38, 3);
    {
        Blk b(cpu, 0x80050D38u, 3);
        b.set(V0, psx_sltu((R(T4) + 400u) & 0xFFFFu, 801u));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x80050D64, 0x80050D44)
    }
    // The axis choice: the smaller push, z on a tie.
    PSX_BH_BLOCK(cpu, 0x80050D44, 6);
    {
        Blk b(cpu, 0x80050D44u, 8);
        b.set(V0, abs32(R(T4)));
        b.set(V1, abs32(R(T6)));
        b.set(V0, psx_slt(R(V0), R(V1)));
        PSX_RUN_ON(cpu, 0x80050D5C);
    }
    PSX_BH_BLOCK(cpu, 0x80050D5C, 2);
    {
        Blk b(cpu, 0x80050D5Cu, 2);
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x80050DA0, 0x80050D64)
    }
    PSX_BH_BLOCK(cpu, 0x80050D64, 10);
    {
        Blk b(cpu, 0x80050D64u, 4);
        b.lw_g(V0, kCurrentActor);
        b.lw(V1, R(V0) + 52u, V0);
        b.set(V1, R(V1) + R(T4));
        b.sw(V1, R(V0) + 52u, V0);
        b.lbu(V1, R(V0), V0);
        b.set(V1, R(V1) & 0xEFu);
        const u32 ret = R(RA);
        b.sb(V1, R(V0), V0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_BH_BLOCK(cpu, 0x80050DA0, 10);
    {
        Blk b(cpu, 0x80050DA0u, 4);
        b.lw_g(V0, kCurrentActor);
        b.lw(V1, R(V0) + 60u, V0);
        b.set(V1, R(V1) + R(T6));
        b.sw(V1, R(V0) + 60u, V0);
        b.lbu(V1, R(V0), V0);
        b.set(V1, R(V1) | 0x10u);
        const u32 ret = R(RA);
        b.sb(V1, R(V0), V0);
        PSX_LEAVE(cpu, ret);
    }
    // Entered across neither axis: the point goes back to its previous x, z.
    PSX_BH_BLOCK(cpu, 0x80050DE0, 6);
    {
        Blk b(cpu, 0x80050DE0u, 2);
        b.lh(V0, R(A2), A2);
        b.sw(V0, R(A1), A1);
        b.lh(V0, R(A2) + 4u, A2);
        const u32 ret = R(RA);
        b.sw(V0, R(A1) + 8u, A1);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}

// Circular pillar: the circle's diameter is the box's x extent grown by the
// actor's radius on each side; the push carries the actor out along the
// line from the centre (a zero distance divides by zero and moves -1, -1).
void func_80050EE0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80050EE0);
    PSX_BH_BLOCK(cpu, 0x80050EE0, 4);
    {
        Blk b(cpu, 0x80050EE0u, 18);
        b.frame(40);
        b.save(S0, 16);
        PSX_RUN_ON(cpu, 0x80050EF0);
    }
    PSX_BH_BLOCK(cpu, 0x80050EF0, 4);
    {
        Blk b(cpu, 0x80050EF0u, 2);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        PSX_RUN_ON(cpu, 0x80050F00);
    }
    PSX_BH_BLOCK(cpu, 0x80050F00, 4);
    {
        Blk b(cpu, 0x80050F00u, 2);
        b.save(RA, 32);
        actor_radius(b, T0);
        b.lhu(V0, R(A0), A0);
        PSX_RUN_ON(cpu, 0x80050F10);
    }
    PSX_BH_BLOCK(cpu, 0x80050F10, 5);
    {
        Blk b(cpu, 0x80050F10u, 2);
        b.lhu(V1, R(A0) + 4u, A0);
        b.set(T1, R(V0) - R(V1) + (R(T0) << 1));
        b.set(S0, psx_sra(R(T1) + (R(T1) >> 31), 1));
        PSX_RUN_ON(cpu, 0x80050F24);
    }
    PSX_BH_BLOCK(cpu, 0x80050F24, 4);
    {
        Blk b(cpu, 0x80050F24u, 2);
        b.set(T2, R(V1) - R(T0) + R(S0));
        b.lhu(V1, R(A0) + 6u, A0);
        PSX_RUN_ON(cpu, 0x80050F34);
    }
    PSX_BH_BLOCK(cpu, 0x80050F34, 4);
    {
        Blk b(cpu, 0x80050F34u, 2);
        b.set(T3, R(V1) - R(T0) + R(S0));
        b.lw(V0, R(A1) + 8u, A1);
        b.set(S2, R(V0) - R(T3));
        PSX_RUN_ON(cpu, 0x80050F44);
    }
    PSX_BH_BLOCK(cpu, 0x80050F44, 4);
    {
        Blk b(cpu, 0x80050F44u, 2);
        b.lw(V0, R(A1), A1);
        b.set(S1, R(V0) - R(T2));
        PSX_RUN_ON(cpu, 0x80050F54);
    }
    PSX_BH_BLOCK(cpu, 0x80050F54, 5);
    {
        Blk b(cpu, 0x80050F54u, 2);
        b.mul(V0, R(S2), R(S2));
        b.mul(V1, R(S1), R(S1));
        b.set(A0, R(V0) + R(V1));
        PSX_RUN_ON(cpu, 0x80050F68);
    }
    PSX_BH_BLOCK(cpu, 0x80050F68, 2);
    {
        Blk b(cpu, 0x80050F68u, 2);
        PSX_CALL(cpu, fnIsqrt, 0x80050F70);
    }
    PSX_BH_BLOCK(cpu, 0x80050F70, 3);
    {
        Blk b(cpu, 0x80050F70u, 5);
        b.set(S3, abs32(R(V0)));
        b.set(V1, R(S0) - R(S3));
        PSX_RUN_ON(cpu, 0x80050F7C);
    }
    PSX_BH_BLOCK(cpu, 0x80050F7C, 2);
    {
        Blk b(cpu, 0x80050F7Cu, 2);
        PSX_BRANCH_BEGIN(s32v(R(V1)) <= 0)
        PSX_BRANCH_END(cpu, 0x80051050, 0x80050F84)
    }
    PSX_BH_BLOCK(cpu, 0x80050F84, 4);
    {
        Blk b(cpu, 0x80050F84u, 10);
        b.mul(V0, R(V1), R(S2));
        b.div(T2, R(V0), R(S3));
        b.mul(V0, R(V1), R(S1));
        PSX_RUN_ON(cpu, 0x80050F94);
    }
    PSX_BH_BLOCK(cpu, 0x80050F94, 5);
    {
        Blk b(cpu, 0x80050F94u, 2);
        b.div(T1, R(V0), R(S3));
        b.lw_g(V0, kCurrentActor);
        b.lw(V1, R(V0) + 60u, V0);
        PSX_RUN_ON(cpu, 0x80050FA8);
    }
    PSX_BH_BLOCK(cpu, 0x80050FA8, 4);
    {
        Blk b(cpu, 0x80050FA8u, 2);
        b.set(V1, R(V1) + R(T2));
        b.sw(V1, R(V0) + 60u, V0);
        b.lw(V1, R(V0) + 52u, V0);
        PSX_RUN_ON(cpu, 0x80050FB8);
    }
    PSX_BH_BLOCK(cpu, 0x80050FB8, 5);
    {
        Blk b(cpu, 0x80050FB8u, 2);
        b.set(V1, R(V1) + R(T1));
        b.sw(V1, R(V0) + 52u, V0);
        b.set(V1, psx_slt(abs32(R(T1)), abs32(R(T2))));
        PSX_RUN_ON(cpu, 0x80050FCC);
    }
    PSX_BH_BLOCK(cpu, 0x80050FCC, 2);
    {
        Blk b(cpu, 0x80050FCCu, 2);
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80051030, 0x80051010)
    }
    PSX_BH_BLOCK(cpu, 0x80051010, 3);
    {
        Blk b(cpu, 0x80051010u, 4);
        b.lbu(V1, R(V0), V0);
        PSX_RUN_ON(cpu, 0x8005101C);
    }
    PSX_BH_BLOCK(cpu, 0x8005101C, 3);
    {
        Blk b(cpu, 0x8005101Cu, 2);
        b.set(V1, R(V1) & 0xEFu);
        b.sb(V1, R(V0), V0);
        PSX_GOTO(cpu, 0x80051044);
    }
    PSX_BH_BLOCK(cpu, 0x80051030, 5);
    {
        Blk b(cpu, 0x80051030u, 3);
        b.lbu(V1, R(V0), V0);
        b.set(V1, R(V1) | 0x10u);
        b.sb(V1, R(V0), V0);
        PSX_RUN_ON(cpu, 0x80051044);
    }
    PSX_BH_BLOCK(cpu, 0x80051044, 3);
    {
        Blk b(cpu, 0x80051044u, 3);
        b.set(V0, 1);
        PSX_GOTO(cpu, 0x80051054);
    }
    PSX_BH_BLOCK(cpu, 0x80051050, 1);
    {
        Blk b(cpu, 0x80051050u, 1);
        b.set(V0, 0);
        PSX_RUN_ON(cpu, 0x80051054);
    }
    PSX_BH_BLOCK(cpu, 0x80051054, 3);
    {
        Blk b(cpu, 0x80051054u, 2);
        b.restore(RA, 32);
        b.restore(S3, 28);
        PSX_RUN_ON(cpu, 0x80051060);
    }
    PSX_BH_BLOCK(cpu, 0x80051060, 3);
    {
        Blk b(cpu, 0x80051060u, 2);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_RUN_ON(cpu, 0x8005106C);
    }
    PSX_BH_BLOCK(cpu, 0x8005106C, 2);
    {
        Blk b(cpu, 0x8005106Cu, 2);
        SND_RETURN(40u);
    }
    PSX_FN_END();
}

// Zone marker: bit 0x08 of the current actor's byte +220.
void func_80051084(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80051084);
    PSX_BH_BLOCK(cpu, 0x80051084, 8);
    {
        Blk b(cpu, 0x80051084u, 4);
        b.lw_g(V0, kCurrentActor);
        b.lbu(V1, R(V0) + 220u, V0);
        b.set(V1, R(V1) | 0x08u);
        const u32 ret = R(RA);
        b.sb(V1, R(V0) + 220u, V0);
        PSX_LEAVE(cpu, ret);
    }
    PSX_FN_END();
}
