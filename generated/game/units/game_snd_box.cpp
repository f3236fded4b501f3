// The room's collision-box handlers, reached through the handler table the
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

}  // namespace

// Rectangular obstacle: a0 = box record, a1 = point (three s32), a2 =
// previous point (three s16). A leaf.
void func_80050C18(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80050C18);
    PSX_BH_BLOCK(cpu, 0x80050C18, 22);
    {
        Blk b(cpu, 0x80050C18u, 12);
        actor_radius(b, T0);
        b.lhu(V1, R(A0), A0);
        b.lw(T1, R(A1), A1);
        b.set(T2, psx_sext16(R(V1) + R(T0) + 18u - R(T1)));
        b.sw_g(T2, kSpPush);
        b.lhu(V1, R(A0) + 4u, A0);
        b.set(T3, psx_sext16(R(V1) - R(T0) - 18u - R(T1)));
        b.sw_g(T3, kSpPush + 4u);
        b.set(V0, psx_slt(0u - R(T3), R(T2)));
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
    PSX_BH_BLOCK(cpu, 0x80050C80, 13);
    {
        Blk b(cpu, 0x80050C80u, 8);
        b.lhu(V1, R(A0) + 2u, A0);
        b.lw(T5, R(A1) + 8u, A1);
        b.set(T2, psx_sext16(R(V1) + R(T0) + 18u - R(T5)));
        b.sw_g(T2, kSpPush + 12u);
        b.lhu(V1, R(A0) + 6u, A0);
        b.set(T3, psx_sext16(R(V1) - R(T0) - 18u - R(T5)));
        b.sw_g(T3, kSpPush + 16u);
        b.set(V0, psx_slt(0u - R(T3), R(T2)));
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
    PSX_BH_BLOCK(cpu, 0x80050CC4, 13);
    {
        Blk b(cpu, 0x80050CC4u, 11);
        b.lh(T8, R(A2), A2);
        b.lh(T9, R(A2) + 4u, A2);
        b.set(V0, ((R(T4) ^ (R(T1) - R(T8))) >> 15) & 1u);
        b.set(V1, ((R(T6) ^ (R(T5) - R(T9))) >> 14) & 2u);
        b.set(T7, R(V0) | R(V1));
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
    PSX_BH_BLOCK(cpu, 0x80050D44, 8);
    {
        Blk b(cpu, 0x80050D44u, 8);
        b.set(V0, abs32(R(T4)));
        b.set(V1, abs32(R(T6)));
        b.set(V0, psx_slt(R(V0), R(V1)));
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
    PSX_BH_BLOCK(cpu, 0x80050EE0, 36);
    {
        Blk b(cpu, 0x80050EE0u, 18);
        b.frame(40);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(RA, 32);
        actor_radius(b, T0);
        b.lhu(V0, R(A0), A0);
        b.lhu(V1, R(A0) + 4u, A0);
        b.set(T1, R(V0) - R(V1) + (R(T0) << 1));
        b.set(S0, psx_sra(R(T1) + (R(T1) >> 31), 1));
        b.set(T2, R(V1) - R(T0) + R(S0));
        b.lhu(V1, R(A0) + 6u, A0);
        b.set(T3, R(V1) - R(T0) + R(S0));
        b.lw(V0, R(A1) + 8u, A1);
        b.set(S2, R(V0) - R(T3));
        b.lw(V0, R(A1), A1);
        b.set(S1, R(V0) - R(T2));
        b.mul(V0, R(S2), R(S2));
        b.mul(V1, R(S1), R(S1));
        b.set(A0, R(V0) + R(V1));
        PSX_CALL(cpu, fnIsqrt, 0x80050F70);
    }
    PSX_BH_BLOCK(cpu, 0x80050F70, 5);
    {
        Blk b(cpu, 0x80050F70u, 5);
        b.set(S3, abs32(R(V0)));
        b.set(V1, R(S0) - R(S3));
        PSX_BRANCH_BEGIN(s32v(R(V1)) <= 0)
        PSX_BRANCH_END(cpu, 0x80051050, 0x80050F84)
    }
    PSX_BH_BLOCK(cpu, 0x80050F84, 20);
    {
        Blk b(cpu, 0x80050F84u, 10);
        b.mul(V0, R(V1), R(S2));
        b.div(T2, R(V0), R(S3));
        b.mul(V0, R(V1), R(S1));
        b.div(T1, R(V0), R(S3));
        b.lw_g(V0, kCurrentActor);
        b.lw(V1, R(V0) + 60u, V0);
        b.set(V1, R(V1) + R(T2));
        b.sw(V1, R(V0) + 60u, V0);
        b.lw(V1, R(V0) + 52u, V0);
        b.set(V1, R(V1) + R(T1));
        b.sw(V1, R(V0) + 52u, V0);
        b.set(V1, psx_slt(abs32(R(T1)), abs32(R(T2))));
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x80051030, 0x80051010)
    }
    PSX_BH_BLOCK(cpu, 0x80051010, 6);
    {
        Blk b(cpu, 0x80051010u, 4);
        b.lbu(V1, R(V0), V0);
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
    PSX_BH_BLOCK(cpu, 0x80051054, 8);
    {
        Blk b(cpu, 0x80051054u, 2);
        b.restore(RA, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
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
