// The game's object unit "game_ent", fragment "twin": the second random
// re-roll countdown.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {

// r mod 2 of the non-negative random number in v0, into rd.
inline void mod2(Blk& B, u32 rd) {
    CPUState* cpu = B.cpu;
    B.set(V1, R(V0) >> 31, PSX_RM(V0));
    B.set(V1, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
    B.set(V1, psx_sra(R(V1), 1), PSX_RM(V1));
    B.set(V1, R(V1) << 1, PSX_RM(V1));
    B.set(rd, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
}
// r mod 6 of v0 into rd, with the multiply-high by 0x2AAAAAAB held in s0.
inline void mod6(Blk& B, u32 rd) {
    CPUState* cpu = B.cpu;
    B.mult(V0, S0);
    B.set(V1, psx_sra(R(V0), 31), PSX_RM(V0));
    B.mfhi(T0);
    B.set(T0, R(T0) - R(V1), PSX_RM(T0) | PSX_RM(V1));
    B.set(V1, R(T0) << 1, PSX_RM(T0));
    B.set(V1, R(V1) + R(T0), PSX_RM(V1) | PSX_RM(T0));
    B.set(V1, R(V1) << 1, PSX_RM(V1));
    B.set(rd, R(V0) - R(V1), PSX_RM(V0) | PSX_RM(V1));
}

}  // namespace

// The second re-roll countdown: the first one's steps with half its
// velocity factor (60 - 25 m) and acceleration y -10 - (r mod 6).
void func_8001F1A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001F1A0);
    PSX_BH_BLOCK(cpu, 0x8001F1A0, 21);
    {
        Blk B(cpu, 0x8001F1A0u, 21);
        B.frame(32u);
        B.save(S1, 20u);
        B.set(S1, kCurrentIndex);
        B.save(RA, 24u);
        B.save(S0, 16u);
        B.reslot(V1, S1);
        B.lbu(A0, R(V1) + kWait7, V1);
        B.op();
        B.set(A1, R(A0) + 255u, PSX_RM(A0));
        B.sb(A1, R(V1) + kWait7, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001F414, 0x8001F1F4)
    }
    PSX_BH_BLOCK(cpu, 0x8001F1F4, 2);
    {
        Blk B(cpu, 0x8001F1F4u, 2);
        B.op();
        B.set(S0, 0x2AAA0000u);
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F1FC);
    PSX_BH_BLOCK(cpu, 0x8001F1FC, 20);
    {
        Blk B(cpu, 0x8001F1FCu, 20);
        mod2(B, A0);
        B.set(A0, R(A0) << 7, PSX_RM(A0));
        B.reslot(V1, S1);
        B.lhu(A1, R(V1) + kFlags, V1);
        B.op();
        B.set(A1, R(A1) | R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + kFlags, V1);
        B.pad(1);
        B.set(S0, R(S0) | 0xAAABu, PSX_RM(S0));  // the call's delay slot
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F24C);
    PSX_BH_BLOCK(cpu, 0x8001F24C, 28);
    {
        Blk B(cpu, 0x8001F24Cu, 28);
        mod6(B, A0);
        // 60 - 25 m
        B.set(A1, R(A0) << 1, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, R(A1) << 3, PSX_RM(A1));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, 60u - R(A1), PSX_RM(A1));
        B.reslot(V1, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A1, A2);
        B.mflo(A1);
        B.sh(A1, R(V1) + kVel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F2BC);
    PSX_BH_BLOCK(cpu, 0x8001F2BC, 19);
    {
        Blk B(cpu, 0x8001F2BCu, 19);
        mod6(B, A0);
        B.set(A0, 0xFFFFFFF6u - R(A0), PSX_RM(A0));
        B.reslot(V1, S1);
        B.sh(A0, R(V1) + kAccel + 2u, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F308);
    PSX_BH_BLOCK(cpu, 0x8001F308, 19);
    {
        Blk B(cpu, 0x8001F308u, 19);
        mod2(B, A0);
        B.reslot(V1, S1);
        B.lbu(A1, R(V1) + kSize, V1);
        B.op();
        B.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sb(A1, R(V1) + kSize, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F354);
    PSX_BH_BLOCK(cpu, 0x8001F354, 29);
    {
        Blk B(cpu, 0x8001F354u, 29);
        mod6(B, A0);
        // (m x 245760) / 360 through the multiply-high by 0xB60B60B7.
        B.set(A1, R(A0) << 4, PSX_RM(A0));
        B.set(A1, R(A1) - R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A1, R(A1) << 14, PSX_RM(A1));
        B.set(AT, 0xB60B0000u);
        B.set(AT, R(AT) | 0x60B7u, PSX_RM(AT));
        B.mult(A1, AT);
        B.set(A2, psx_sra(R(A1), 31), PSX_RM(A1));
        B.mfhi(A3);
        B.set(A3, R(A3) + R(A1), PSX_RM(A3) | PSX_RM(A1));
        B.set(A3, psx_sra(R(A3), 8), PSX_RM(A3));
        B.set(A3, R(A3) - R(A2), PSX_RM(A3) | PSX_RM(A2));
        B.reslot(V1, S1);
        B.sh(A3, R(V1) + kHeading, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F3C8);
    PSX_BH_BLOCK(cpu, 0x8001F3C8, 17);
    {
        Blk B(cpu, 0x8001F3C8u, 17);
        mod6(B, A0);
        B.reslot(V1, S1);
        B.sb(A0, R(V1) + kArg4, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x8001F40C);
    PSX_BH_BLOCK(cpu, 0x8001F40C, 2);
    {
        Blk B(cpu, 0x8001F40Cu, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001F51C);
    }
    PSX_BH_BLOCK(cpu, 0x8001F414, 66);
    {
        Blk B(cpu, 0x8001F414u, 66);
        B.set(A0, 17u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, S1);
        B.sb(ZR, R(V1) + kWait7, V1);
        B.reslot(V1, S1);
        B.set(A0, 2u);
        B.sb(A0, R(V1) + kMatMode, V1);
        B.reslot(V1, S1);
        B.lw(T0, R(V1) + kSrcMatrix, V1);
        for (u32 run = 0; run < 32u; run += 16u) {
            B.lw(A0, R(T0) + run + 0u, T0);
            B.lw(A1, R(T0) + run + 4u, T0);
            B.lw(A2, R(T0) + run + 8u, T0);
            B.lw(A3, R(T0) + run + 12u, T0);
            B.sw(A0, R(V1) + kMatrix + run + 0u, V1);
            B.sw(A1, R(V1) + kMatrix + run + 4u, V1);
            B.sw(A2, R(V1) + kMatrix + run + 8u, V1);
            B.sw(A3, R(V1) + kMatrix + run + 12u, V1);
        }
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001F51C);
    PSX_BH_BLOCK(cpu, 0x8001F51C, 6);
    {
        Blk B(cpu, 0x8001F51Cu, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}
