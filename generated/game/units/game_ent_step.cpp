// The game's object unit "game_ent", fragment "step": the random drift,
// variant switch and jitter behaviours and the base-shift and sequence
// selection command steps.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
// r mod 5 of the draw (v0, kept in t1) into a0 through the multiply-high
// by 0x66666667; the slot is addressed again (v1) between MULT and MFHI.
inline void mod5_and_slot(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(T1, R(V0), PSX_RM(V0));
    B.set(AT, 0x66660000u);
    B.set(AT, R(AT) | 0x6667u, PSX_RM(AT));
    B.mult(T1, AT);
    B.reslot(V1, S0);
    B.set(A1, psx_sra(R(T1), 31), PSX_RM(T1));
    B.mfhi(A0);
    B.set(A0, psx_sra(R(A0), 1), PSX_RM(A0));
    B.set(A0, R(A0) - R(A1), PSX_RM(A0) | PSX_RM(A1));
    B.set(A1, R(A0) << 2, PSX_RM(A0));
    B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
    B.set(A0, R(T1) - R(A1), PSX_RM(T1) | PSX_RM(A1));
}
// The drift mask bit test: +7 read afresh.
inline void drift_test(Blk& B, u32 bit) {
    CPUState* cpu = B.cpu;
    B.reslot(V1, S0);
    B.lbu(A0, R(V1) + kWait7, V1);
    B.op();
    B.set(A0, R(A0) & bit, PSX_RM(A0));
    B.op(PSX_RM(A0));
    B.pad();
}
}  // namespace


// Random drift: for each set bit of +7 (bits 0..5: velocity x, y, z, then
// acceleration x, y, z) one draw, whose remainder by 5 is added.
void func_8001E984(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E984);
    PSX_BH_BLOCK(cpu, 0x8001E984, 17);
    {
        Blk B(cpu, 0x8001E984u, 17);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        drift_test(B, 1u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EA28, 0x8001E9C8)
    }
    PSX_BH_BLOCK(cpu, 0x8001E9C8, 2);
    {
        Blk B(cpu, 0x8001E9C8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001E9D0);
    PSX_BH_BLOCK(cpu, 0x8001E9D0, 22);
    {
        Blk B(cpu, 0x8001E9D0u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kVel), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kVel), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001EA28);
    PSX_BH_BLOCK(cpu, 0x8001EA28, 12);
    {
        Blk B(cpu, 0x8001EA28u, 12);
        drift_test(B, 2u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EAB8, 0x8001EA58)
    }
    PSX_BH_BLOCK(cpu, 0x8001EA58, 2);
    {
        Blk B(cpu, 0x8001EA58u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EA60);
    PSX_BH_BLOCK(cpu, 0x8001EA60, 22);
    {
        Blk B(cpu, 0x8001EA60u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kVelY), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kVelY), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001EAB8);
    PSX_BH_BLOCK(cpu, 0x8001EAB8, 12);
    {
        Blk B(cpu, 0x8001EAB8u, 12);
        drift_test(B, 4u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EB48, 0x8001EAE8)
    }
    PSX_BH_BLOCK(cpu, 0x8001EAE8, 2);
    {
        Blk B(cpu, 0x8001EAE8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EAF0);
    PSX_BH_BLOCK(cpu, 0x8001EAF0, 22);
    {
        Blk B(cpu, 0x8001EAF0u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kVelZ), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kVelZ), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001EB48);
    PSX_BH_BLOCK(cpu, 0x8001EB48, 12);
    {
        Blk B(cpu, 0x8001EB48u, 12);
        drift_test(B, 8u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EBD8, 0x8001EB78)
    }
    PSX_BH_BLOCK(cpu, 0x8001EB78, 2);
    {
        Blk B(cpu, 0x8001EB78u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EB80);
    PSX_BH_BLOCK(cpu, 0x8001EB80, 22);
    {
        Blk B(cpu, 0x8001EB80u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kAccel), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kAccel), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001EBD8);
    PSX_BH_BLOCK(cpu, 0x8001EBD8, 12);
    {
        Blk B(cpu, 0x8001EBD8u, 12);
        drift_test(B, 16u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EC68, 0x8001EC08)
    }
    PSX_BH_BLOCK(cpu, 0x8001EC08, 2);
    {
        Blk B(cpu, 0x8001EC08u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EC10);
    PSX_BH_BLOCK(cpu, 0x8001EC10, 22);
    {
        Blk B(cpu, 0x8001EC10u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kAccel + 2u), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kAccel + 2u), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001EC68);
    PSX_BH_BLOCK(cpu, 0x8001EC68, 12);
    {
        Blk B(cpu, 0x8001EC68u, 12);
        drift_test(B, 32u);
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001ECF8, 0x8001EC98)
    }
    PSX_BH_BLOCK(cpu, 0x8001EC98, 2);
    {
        Blk B(cpu, 0x8001EC98u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001ECA0);
    PSX_BH_BLOCK(cpu, 0x8001ECA0, 22);
    {
        Blk B(cpu, 0x8001ECA0u, 22);
        mod5_and_slot(B);
        B.lhu(A1, R(V1) + (kAccel + 4u), V1);
        B.op();
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));
        B.sh(A1, R(V1) + (kAccel + 4u), V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001ECF8);
    PSX_BH_BLOCK(cpu, 0x8001ECF8, 5);
    {
        Blk B(cpu, 0x8001ECF8u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Variant switch: behaviour := +6, and a random drawing variant (r mod 3)
// ORed into bits 6..7 of +14.
void func_8001ED0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001ED0C);
    PSX_BH_BLOCK(cpu, 0x8001ED0C, 4);
    {
        Blk B(cpu, 0x8001ED0Cu, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001ED1C);
    PSX_BH_BLOCK(cpu, 0x8001ED1C, 33);
    {
        Blk B(cpu, 0x8001ED1Cu, 33);
        B.set(AT, 0x55550000u);
        B.set(AT, R(AT) | 0x5556u, PSX_RM(AT));
        B.mult(V0, AT);
        B.set(T1, R(V0), PSX_RM(V0));
        B.slot(V1, A1);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.pad_to(0x8001ED58u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.mfhi(A0);
        B.set(A2, psx_sra(R(T1), 31), PSX_RM(T1));
        B.set(A0, R(A0) - R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.set(A2, R(A0) << 1, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.set(A0, R(T1) - R(A2), PSX_RM(T1) | PSX_RM(A2));
        B.set(A0, R(A0) << 6, PSX_RM(A0));
        B.lhu(A2, R(V1) + kFlags, V1);
        B.op();
        B.set(A2, R(A2) | R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.pad_to(0x8001ED8Cu);
        B.sh(A2, R(V1) + kFlags, V1);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Random jitter: each local offset axis set to +-5 or +-15 from two draws
// (the first odd gives 5, else 15; the second even negates); an axis is
// stored through the old slot address after the index is read for the next.
void func_8001EDA0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001EDA0);
    PSX_BH_BLOCK(cpu, 0x8001EDA0, 14);
    {
        Blk B(cpu, 0x8001EDA0u, 14);
        B.frame(32u);
        B.save(S0, 16u);
        B.save(S1, 20u);
        B.save(RA, 24u);
        B.slot(S1, A1);
        B.pad(1);
        B.set(S0, 15u);
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EDD8);
    PSX_BH_BLOCK(cpu, 0x8001EDD8, 3);
    {
        Blk B(cpu, 0x8001EDD8u, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EDE8, 0x8001EDE4)
    }
    PSX_BH_BLOCK(cpu, 0x8001EDE4, 1);
    {
        Blk B(cpu, 0x8001EDE4u, 1);
        B.set(S0, 5u);
    }
    PSX_RUN_ON(cpu, 0x8001EDE8);
    PSX_BH_BLOCK(cpu, 0x8001EDE8, 2);
    {
        Blk B(cpu, 0x8001EDE8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EDF0);
    PSX_BH_BLOCK(cpu, 0x8001EDF0, 3);
    {
        Blk B(cpu, 0x8001EDF0u, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8001EE00, 0x8001EDFC)
    }
    PSX_BH_BLOCK(cpu, 0x8001EDFC, 1);
    {
        Blk B(cpu, 0x8001EDFCu, 1);
        B.set(S0, 0u - R(S0), PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x8001EE00);
    PSX_BH_BLOCK(cpu, 0x8001EE00, 11);
    {
        Blk B(cpu, 0x8001EE00u, 11);
        B.set(AT, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, AT);
        B.set(V1, R(V0) << 5, PSX_RM(V0));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V1, R(V1) << 2, PSX_RM(V1));
        B.pad_to(0x8001EE14u);
        B.sh(S0, R(S1) + (kLocal), S1);
        B.set(AT, hi(kObjectTable));
        B.set(S1, R(V1) + kObjectTable, PSX_RM(V1) | PSX_RM(AT));
        B.pad(1);
        B.set(S0, 15u);
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EE2C);
    PSX_BH_BLOCK(cpu, 0x8001EE2C, 3);
    {
        Blk B(cpu, 0x8001EE2Cu, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EE3C, 0x8001EE38)
    }
    PSX_BH_BLOCK(cpu, 0x8001EE38, 1);
    {
        Blk B(cpu, 0x8001EE38u, 1);
        B.set(S0, 5u);
    }
    PSX_RUN_ON(cpu, 0x8001EE3C);
    PSX_BH_BLOCK(cpu, 0x8001EE3C, 2);
    {
        Blk B(cpu, 0x8001EE3Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EE44);
    PSX_BH_BLOCK(cpu, 0x8001EE44, 3);
    {
        Blk B(cpu, 0x8001EE44u, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8001EE54, 0x8001EE50)
    }
    PSX_BH_BLOCK(cpu, 0x8001EE50, 1);
    {
        Blk B(cpu, 0x8001EE50u, 1);
        B.set(S0, 0u - R(S0), PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x8001EE54);
    PSX_BH_BLOCK(cpu, 0x8001EE54, 11);
    {
        Blk B(cpu, 0x8001EE54u, 11);
        B.set(AT, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, AT);
        B.set(V1, R(V0) << 5, PSX_RM(V0));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V1, R(V1) << 2, PSX_RM(V1));
        B.pad_to(0x8001EE68u);
        B.sh(S0, R(S1) + (kLocal + 2u), S1);
        B.set(AT, hi(kObjectTable));
        B.set(S1, R(V1) + kObjectTable, PSX_RM(V1) | PSX_RM(AT));
        B.pad(1);
        B.set(S0, 15u);
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EE80);
    PSX_BH_BLOCK(cpu, 0x8001EE80, 3);
    {
        Blk B(cpu, 0x8001EE80u, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001EE90, 0x8001EE8C)
    }
    PSX_BH_BLOCK(cpu, 0x8001EE8C, 1);
    {
        Blk B(cpu, 0x8001EE8Cu, 1);
        B.set(S0, 5u);
    }
    PSX_RUN_ON(cpu, 0x8001EE90);
    PSX_BH_BLOCK(cpu, 0x8001EE90, 2);
    {
        Blk B(cpu, 0x8001EE90u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnRandom, 0x8001EE98);
    PSX_BH_BLOCK(cpu, 0x8001EE98, 3);
    {
        Blk B(cpu, 0x8001EE98u, 3);
        B.set(V0, R(V0) & 1u, PSX_RM(V0));
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x8001EEA8, 0x8001EEA4)
    }
    PSX_BH_BLOCK(cpu, 0x8001EEA4, 1);
    {
        Blk B(cpu, 0x8001EEA4u, 1);
        B.set(S0, 0u - R(S0), PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x8001EEA8);
    PSX_BH_BLOCK(cpu, 0x8001EEA8, 7);
    {
        Blk B(cpu, 0x8001EEA8u, 7);
        B.sh(S0, R(S1) + kLocal + 4u, S1);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Base shift: base x, y, z raised by twice the signed bytes +4, +5, +6;
// then the next command.
void func_8001EEC4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001EEC4);
    PSX_BH_BLOCK(cpu, 0x8001EEC4, 42);
    {
        Blk B(cpu, 0x8001EEC4u, 42);
        B.frame(24u);
        B.save(RA, 16u);
        B.slot(V1, A1);
        for (u32 k = 0; k < 3u; ++k) {
            B.lb(A0, R(V1) + kArg4 + k, V1);
            B.lhu(A2, R(V1) + kBase + 2u * k, V1);
            B.set(A0, R(A0) << 1, PSX_RM(A0));
            B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
            constexpr u32 kStores[3] = {0x8001EF14u, 0x8001EF40u, 0x8001EF60u};
            B.pad_to(kStores[k]);
            B.sh(A2, R(V1) + kBase + 2u * k, V1);
        }
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001EF6C);
    PSX_BH_BLOCK(cpu, 0x8001EF6C, 4);
    {
        Blk B(cpu, 0x8001EF6Cu, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Sequence selection step: the entry of +4, then the next command.
void func_8001EF7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001EF7C);
    PSX_BH_BLOCK(cpu, 0x8001EF7C, 4);
    {
        Blk B(cpu, 0x8001EF7Cu, 4);
        B.frame(24u);
        B.save(RA, 16u);
        B.pad();
    }
    PSX_CALL(cpu, kFnSelectEntry, 0x8001EF8C);
    PSX_BH_BLOCK(cpu, 0x8001EF8C, 2);
    {
        Blk B(cpu, 0x8001EF8Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnReadCommand, 0x8001EF94);
    PSX_BH_BLOCK(cpu, 0x8001EF94, 4);
    {
        Blk B(cpu, 0x8001EF94u, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}
