// The game's object unit "game_ent", fragment "sway": the two swaying object
// behaviours. Both have the same blocks and steps; they differ only in the
// cycle's velocity x factor (30 or 10 less r mod 4) and acceleration y base
// (-2 or -10).
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kDiv3 = 0x55555556u, kDiv5 = 0x66666667u;

// v1 = the slot address, CurrentObjectIndex read through register ix.
inline void slot_via(Blk& B, u32 ix) { B.reslot(V1, ix); }

// a0 = r mod 4 from a0 = r (or r + 3 for a negative r).
inline void mod4_from(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(A1, psx_sra(R(A0), 2), PSX_RM(A0));
    B.set(A1, R(A1) << 2, PSX_RM(A1));
    B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
}
// rd = hi(x * k) for x in register xs, k through at.
inline void mulhi(Blk& B, u32 rd, u32 xs, u32 k) {
    CPUState* cpu = B.cpu;
    B.set(AT, k & 0xFFFF0000u);
    B.set(AT, R(AT) | (k & 0xFFFFu), PSX_RM(AT));
    B.mult(xs, AT);
    B.mfhi(rd);
}
}  // namespace

// Swaying flight: cycles of a fresh downward speed, upward pull, sideways
// speed 27..30 times the side factor and a z push, the side factor negated
// at each cycle start; acceleration x negated while moving up or on box
// contact (margin 60) while moving down.
void func_8001E20C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E20C);
    PSX_BH_BLOCK(cpu, 0x8001E20C, 38);
    {
        Blk B(cpu, 0x8001E20Cu, 38);
        B.frame(32u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.pad_to(0x8001E20Cu + 16u);
        B.save(RA, 24u);
        B.save(S1, 20u);
        slot_via(B, S0);
        B.set(AT, 0x1F800000u);
        B.lh(A0, R(V1) + kWorld, V1);
        B.pad_to(0x8001E20Cu + 0x3Cu);
        B.sw(A0, kPosRecord, AT);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.pad_to(0x8001E20Cu + 0x50u);
        B.sw(A0, kPosRecord + 4u, AT);
        B.pad_to(0x8001E20Cu + 0x64u);
        B.sh(ZR, kPosOffset, AT);
        B.op();
        B.sh(ZR, kPosOffset + 2u, AT);
        B.op();
        B.sh(ZR, kPosOffset + 4u, AT);
        B.lh(A0, R(V1) + kWorld + 4u, V1);
        B.sw(A0, kPosRecord + 8u, AT);
        B.lh(A2, R(V1) + kVelY, V1);
        B.op();
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        PSX_BRANCH_END(cpu, 0x8001E2C0, 0x8001E2A4)
    }
    PSX_BH_BLOCK(cpu, 0x8001E2A4, 5);
    {
        Blk B(cpu, 0x8001E2A4u, 5);
        B.set(A0, kPosRecord);
        B.set(A1, kPosOffset);
        B.pad(1);
        B.set(A2, 60u);
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001E2B8);
    PSX_BH_BLOCK(cpu, 0x8001E2B8, 2);
    {
        Blk B(cpu, 0x8001E2B8u, 2);
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        B.set(S1, 0x800C0000u);
        PSX_BRANCH_END(cpu, 0x8001E2F8, 0x8001E2C0)
    }
    PSX_BH_BLOCK(cpu, 0x8001E2C0, 14);
    {
        Blk B(cpu, 0x8001E2C0u, 14);
        slot_via(B, S0);
        B.lhu(A0, R(V1) + kAccel, V1);
        B.op();
        B.set(A0, 0u - R(A0), PSX_RM(A0));
        B.pad_to(0x8001E2C0u + 0x30u);
        B.sh(A0, R(V1) + kAccel, V1);
        B.set(S1, 0x800C0000u);
    }
    PSX_RUN_ON(cpu, 0x8001E2F8);
    PSX_BH_BLOCK(cpu, 0x8001E2F8, 16);
    {
        Blk B(cpu, 0x8001E2F8u, 16);
        B.set(S1, R(S1) | 0xF86Eu, PSX_RM(S1));
        slot_via(B, S1);
        B.lh(A0, R(V1) + kVelY, V1);
        B.lb(A1, R(V1) + kWait7, V1);
        B.op();
        B.set(A0, static_cast<i32>(R(A0)) < static_cast<i32>(R(A1)) ? 1u : 0u,
              PSX_RM(A0) | PSX_RM(A1));
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001E53C, 0x8001E338)
    }
    PSX_BH_BLOCK(cpu, 0x8001E338, 2);
    {
        Blk B(cpu, 0x8001E338u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E340);
    PSX_BH_BLOCK(cpu, 0x8001E340, 11);
    {
        Blk B(cpu, 0x8001E340u, 11);
        B.set(T1, R(V0), PSX_RM(V0));
        slot_via(B, S1);
        B.set(A0, R(T1), PSX_RM(T1));
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)
        PSX_BRANCH_END(cpu, 0x8001E370, 0x8001E36C)
    }
    PSX_BH_BLOCK(cpu, 0x8001E36C, 1);
    {
        Blk B(cpu, 0x8001E36Cu, 1);
        B.set(A0, R(T1) + 3u, PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x8001E370);
    PSX_BH_BLOCK(cpu, 0x8001E370, 12);
    {
        Blk B(cpu, 0x8001E370u, 12);
        mod4_from(B);
        B.set(A0, (30u) - R(A0), PSX_RM(A0));
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A2, A0);
        B.mflo(A0);
        B.pad_to(0x8001E370u + 0x24u);
        B.sh(A0, R(V1) + kVel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E3A0);
    PSX_BH_BLOCK(cpu, 0x8001E3A0, 7);
    {
        Blk B(cpu, 0x8001E3A0u, 7);
        B.set(T1, R(V0), PSX_RM(V0));
        B.set(A0, R(T1), PSX_RM(T1));
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)
        PSX_BRANCH_END(cpu, 0x8001E3C0, 0x8001E3BC)
    }
    PSX_BH_BLOCK(cpu, 0x8001E3BC, 1);
    {
        Blk B(cpu, 0x8001E3BCu, 1);
        B.set(A0, R(T1) + 3u, PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x8001E3C0);
    PSX_BH_BLOCK(cpu, 0x8001E3C0, 22);
    {
        Blk B(cpu, 0x8001E3C0u, 22);
        mod4_from(B);
        B.set(A0, R(A0) << 1, PSX_RM(A0));
        B.set(A0, 70u - R(A0), PSX_RM(A0));
        slot_via(B, S1);
        B.set(S0, kDiv3);
        B.pad_to(0x8001E3C0u + 0x38u);
        B.sh(A0, R(V1) + kVelY, V1);
        B.mult(A0, S0);
        B.set(A1, psx_sra(R(A0), 31), PSX_RM(A0));
        B.mfhi(A2);
        B.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        B.sb(A1, R(V1) + kWait7, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E418);
    PSX_BH_BLOCK(cpu, 0x8001E418, 29);
    {
        Blk B(cpu, 0x8001E418u, 29);
        B.set(T1, R(V0), PSX_RM(V0));
        mulhi(B, A0, T1, kDiv5);
        B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.set(A1, R(A0) << 2, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
        slot_via(B, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A2, A0);
        B.mflo(A0);
        B.lhu(A1, R(V1) + kVelZ, V1);
        B.set(A0, R(A0) + R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.pad_to(0x8001E418u + 0x68u);
        B.sh(A0, R(V1) + kVelZ, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E48C);
    PSX_BH_BLOCK(cpu, 0x8001E48C, 22);
    {
        Blk B(cpu, 0x8001E48Cu, 22);
        B.set(T1, R(V0), PSX_RM(V0));
        B.mult(T1, S0);
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));
        B.mfhi(A0);
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.set(A1, R(A0) << 1, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
        slot_via(B, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.mult(A2, A0);
        B.mflo(A0);
        B.pad_to(0x8001E48Cu + 0x4Cu);
        B.sh(A0, R(V1) + kAccel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E4E4);
    PSX_BH_BLOCK(cpu, 0x8001E4E4, 22);
    {
        Blk B(cpu, 0x8001E4E4u, 22);
        B.set(A1, R(V0) >> 31, PSX_RM(V0));
        B.set(A1, R(V0) + R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 1), PSX_RM(A1));
        B.set(A1, R(A1) << 1, PSX_RM(A1));
        B.set(A0, R(V0) - R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.set(A0, (0xFFFFFFFEu) - R(A0), PSX_RM(A0));
        slot_via(B, S1);
        B.pad_to(0x8001E4E4u + 0x44u);
        B.sh(A0, R(V1) + kAccel + 2u, V1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.set(A2, 0u - R(A2), PSX_RM(A2));
        B.sb(A2, R(V1) + kWait6, V1);
    }
    PSX_RUN_ON(cpu, 0x8001E53C);
    PSX_BH_BLOCK(cpu, 0x8001E53C, 6);
    {
        Blk B(cpu, 0x8001E53Cu, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// The second swaying behaviour: sideways speed 7..10 times the side factor
// and an upward pull of 10 or 11.
void func_8001F534(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001F534);
    PSX_BH_BLOCK(cpu, 0x8001F534, 38);
    {
        Blk B(cpu, 0x8001F534u, 38);
        B.frame(32u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.pad_to(0x8001F534u + 16u);
        B.save(RA, 24u);
        B.save(S1, 20u);
        slot_via(B, S0);
        B.set(AT, 0x1F800000u);
        B.lh(A0, R(V1) + kWorld, V1);
        B.pad_to(0x8001F534u + 0x3Cu);
        B.sw(A0, kPosRecord, AT);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.pad_to(0x8001F534u + 0x50u);
        B.sw(A0, kPosRecord + 4u, AT);
        B.pad_to(0x8001F534u + 0x64u);
        B.sh(ZR, kPosOffset, AT);
        B.op();
        B.sh(ZR, kPosOffset + 2u, AT);
        B.op();
        B.sh(ZR, kPosOffset + 4u, AT);
        B.lh(A0, R(V1) + kWorld + 4u, V1);
        B.sw(A0, kPosRecord + 8u, AT);
        B.lh(A2, R(V1) + kVelY, V1);
        B.op();
        B.op(PSX_RM(A2));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        PSX_BRANCH_END(cpu, 0x8001F5E8, 0x8001F5CC)
    }
    PSX_BH_BLOCK(cpu, 0x8001F5CC, 5);
    {
        Blk B(cpu, 0x8001F5CCu, 5);
        B.set(A0, kPosRecord);
        B.set(A1, kPosOffset);
        B.pad(1);
        B.set(A2, 60u);
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001F5E0);
    PSX_BH_BLOCK(cpu, 0x8001F5E0, 2);
    {
        Blk B(cpu, 0x8001F5E0u, 2);
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
        B.set(S1, 0x800C0000u);
        PSX_BRANCH_END(cpu, 0x8001F620, 0x8001F5E8)
    }
    PSX_BH_BLOCK(cpu, 0x8001F5E8, 14);
    {
        Blk B(cpu, 0x8001F5E8u, 14);
        slot_via(B, S0);
        B.lhu(A0, R(V1) + kAccel, V1);
        B.op();
        B.set(A0, 0u - R(A0), PSX_RM(A0));
        B.pad_to(0x8001F5E8u + 0x30u);
        B.sh(A0, R(V1) + kAccel, V1);
        B.set(S1, 0x800C0000u);
    }
    PSX_RUN_ON(cpu, 0x8001F620);
    PSX_BH_BLOCK(cpu, 0x8001F620, 16);
    {
        Blk B(cpu, 0x8001F620u, 16);
        B.set(S1, R(S1) | 0xF86Eu, PSX_RM(S1));
        slot_via(B, S1);
        B.lh(A0, R(V1) + kVelY, V1);
        B.lb(A1, R(V1) + kWait7, V1);
        B.op();
        B.set(A0, static_cast<i32>(R(A0)) < static_cast<i32>(R(A1)) ? 1u : 0u,
              PSX_RM(A0) | PSX_RM(A1));
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001F864, 0x8001F660)
    }
    PSX_BH_BLOCK(cpu, 0x8001F660, 2);
    {
        Blk B(cpu, 0x8001F660u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F668);
    PSX_BH_BLOCK(cpu, 0x8001F668, 11);
    {
        Blk B(cpu, 0x8001F668u, 11);
        B.set(T1, R(V0), PSX_RM(V0));
        slot_via(B, S1);
        B.set(A0, R(T1), PSX_RM(T1));
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)
        PSX_BRANCH_END(cpu, 0x8001F698, 0x8001F694)
    }
    PSX_BH_BLOCK(cpu, 0x8001F694, 1);
    {
        Blk B(cpu, 0x8001F694u, 1);
        B.set(A0, R(T1) + 3u, PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x8001F698);
    PSX_BH_BLOCK(cpu, 0x8001F698, 12);
    {
        Blk B(cpu, 0x8001F698u, 12);
        mod4_from(B);
        B.set(A0, (10u) - R(A0), PSX_RM(A0));
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A2, A0);
        B.mflo(A0);
        B.pad_to(0x8001F698u + 0x24u);
        B.sh(A0, R(V1) + kVel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F6C8);
    PSX_BH_BLOCK(cpu, 0x8001F6C8, 7);
    {
        Blk B(cpu, 0x8001F6C8u, 7);
        B.set(T1, R(V0), PSX_RM(V0));
        B.set(A0, R(T1), PSX_RM(T1));
        B.op(PSX_RM(T1));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(T1)) >= 0)
        PSX_BRANCH_END(cpu, 0x8001F6E8, 0x8001F6E4)
    }
    PSX_BH_BLOCK(cpu, 0x8001F6E4, 1);
    {
        Blk B(cpu, 0x8001F6E4u, 1);
        B.set(A0, R(T1) + 3u, PSX_RM(T1));
    }
    PSX_RUN_ON(cpu, 0x8001F6E8);
    PSX_BH_BLOCK(cpu, 0x8001F6E8, 22);
    {
        Blk B(cpu, 0x8001F6E8u, 22);
        mod4_from(B);
        B.set(A0, R(A0) << 1, PSX_RM(A0));
        B.set(A0, 70u - R(A0), PSX_RM(A0));
        slot_via(B, S1);
        B.set(S0, kDiv3);
        B.pad_to(0x8001F6E8u + 0x38u);
        B.sh(A0, R(V1) + kVelY, V1);
        B.mult(A0, S0);
        B.set(A1, psx_sra(R(A0), 31), PSX_RM(A0));
        B.mfhi(A2);
        B.set(A1, R(A1) - R(A2), PSX_RM(A1) | PSX_RM(A2));
        B.sb(A1, R(V1) + kWait7, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F740);
    PSX_BH_BLOCK(cpu, 0x8001F740, 29);
    {
        Blk B(cpu, 0x8001F740u, 29);
        B.set(T1, R(V0), PSX_RM(V0));
        mulhi(B, A0, T1, kDiv5);
        B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.set(A1, R(A0) << 2, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
        slot_via(B, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.mult(A2, A0);
        B.mflo(A0);
        B.lhu(A1, R(V1) + kVelZ, V1);
        B.set(A0, R(A0) + R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.pad_to(0x8001F740u + 0x68u);
        B.sh(A0, R(V1) + kVelZ, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F7B4);
    PSX_BH_BLOCK(cpu, 0x8001F7B4, 22);
    {
        Blk B(cpu, 0x8001F7B4u, 22);
        B.set(T1, R(V0), PSX_RM(V0));
        B.mult(T1, S0);
        B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));
        B.mfhi(A0);
        B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));
        B.set(A1, R(A0) << 1, PSX_RM(A0));
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
        slot_via(B, S1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.mult(A2, A0);
        B.mflo(A0);
        B.pad_to(0x8001F7B4u + 0x4Cu);
        B.sh(A0, R(V1) + kAccel, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001F80C);
    PSX_BH_BLOCK(cpu, 0x8001F80C, 22);
    {
        Blk B(cpu, 0x8001F80Cu, 22);
        B.set(A1, R(V0) >> 31, PSX_RM(V0));
        B.set(A1, R(V0) + R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.set(A1, psx_sra(R(A1), 1), PSX_RM(A1));
        B.set(A1, R(A1) << 1, PSX_RM(A1));
        B.set(A0, R(V0) - R(A1), PSX_RM(V0) | PSX_RM(A1));
        B.set(A0, (0xFFFFFFF6u) - R(A0), PSX_RM(A0));
        slot_via(B, S1);
        B.pad_to(0x8001F80Cu + 0x44u);
        B.sh(A0, R(V1) + kAccel + 2u, V1);
        B.lb(A2, R(V1) + kWait6, V1);
        B.op();
        B.set(A2, 0u - R(A2), PSX_RM(A2));
        B.sb(A2, R(V1) + kWait6, V1);
    }
    PSX_RUN_ON(cpu, 0x8001F864);
    PSX_BH_BLOCK(cpu, 0x8001F864, 6);
    {
        Blk B(cpu, 0x8001F864u, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}
