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

// One mask bit of the drift: its test block, its call and its update of
// the field (field + r mod 5, 16 bits), running on into the next test.
#define GOBJ_DRIFT(test, bit, call, upd, next, field)             \
    PSX_BH_BLOCK(cpu, test, 12);                                  \
    {                                                             \
        Blk B(cpu, test##u, 12);                                  \
        drift_test(B, bit);                                       \
        PSX_BRANCH_BEGIN(R(A0) == 0)                              \
        PSX_BRANCH_END(cpu, next, call)                           \
    }                                                             \
    GOBJ_DRIFT_UPDATE(call, upd, field)

#define GOBJ_DRIFT_UPDATE(call, upd, field)                       \
    PSX_BH_BLOCK(cpu, call, 2);                                   \
    {                                                             \
        Blk B(cpu, call##u, 2);                                   \
        B.pad();                                                  \
    }                                                             \
    PSX_CALL(cpu, kFnRandom, upd);                                \
    PSX_BH_BLOCK(cpu, upd, 22);                                   \
    {                                                             \
        Blk B(cpu, upd##u, 22);                                   \
        mod5_and_slot(B);                                         \
        B.lhu(A1, R(V1) + (field), V1);                           \
        B.op();                                                   \
        B.set(A1, R(A1) + R(A0), PSX_RM(A1) | PSX_RM(A0));        \
        B.sh(A1, R(V1) + (field), V1);                            \
        B.pad();                                                  \
    }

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
    GOBJ_DRIFT_UPDATE(0x8001E9C8, 0x8001E9D0, kVel)
    PSX_RUN_ON(cpu, 0x8001EA28);
    GOBJ_DRIFT(0x8001EA28, 2u, 0x8001EA58, 0x8001EA60, 0x8001EAB8, kVelY)
    PSX_RUN_ON(cpu, 0x8001EAB8);
    GOBJ_DRIFT(0x8001EAB8, 4u, 0x8001EAE8, 0x8001EAF0, 0x8001EB48, kVelZ)
    PSX_RUN_ON(cpu, 0x8001EB48);
    GOBJ_DRIFT(0x8001EB48, 8u, 0x8001EB78, 0x8001EB80, 0x8001EBD8, kAccel)
    PSX_RUN_ON(cpu, 0x8001EBD8);
    GOBJ_DRIFT(0x8001EBD8, 16u, 0x8001EC08, 0x8001EC10, 0x8001EC68, kAccel + 2u)
    PSX_RUN_ON(cpu, 0x8001EC68);
    GOBJ_DRIFT(0x8001EC68, 32u, 0x8001EC98, 0x8001ECA0, 0x8001ECF8, kAccel + 4u)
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

// The magnitude and sign of one jitter axis: draw 1 odd gives 5 (else 15),
// draw 2 even negates.
#define GOBJ_JITTER_AXIS(mtest, mset, call2, stest, sneg, next)   \
    PSX_BH_BLOCK(cpu, mtest, 3);                                  \
    {                                                             \
        Blk B(cpu, mtest##u, 3);                                  \
        B.set(V0, R(V0) & 1u, PSX_RM(V0));                        \
        B.op(PSX_RM(V0));                                         \
        B.pad();                                                  \
        PSX_BRANCH_BEGIN(R(V0) == 0)                              \
        PSX_BRANCH_END(cpu, call2, mset)                          \
    }                                                             \
    PSX_BH_BLOCK(cpu, mset, 1);                                   \
    {                                                             \
        Blk B(cpu, mset##u, 1);                                   \
        B.set(S0, 5u);                                            \
    }                                                             \
    PSX_RUN_ON(cpu, call2);                                       \
    PSX_BH_BLOCK(cpu, call2, 2);                                  \
    {                                                             \
        Blk B(cpu, call2##u, 2);                                  \
        B.pad();                                                  \
    }                                                             \
    PSX_CALL(cpu, kFnRandom, stest);                              \
    PSX_BH_BLOCK(cpu, stest, 3);                                  \
    {                                                             \
        Blk B(cpu, stest##u, 3);                                  \
        B.set(V0, R(V0) & 1u, PSX_RM(V0));                        \
        B.op(PSX_RM(V0));                                         \
        B.pad();                                                  \
        PSX_BRANCH_BEGIN(R(V0) != 0)                              \
        PSX_BRANCH_END(cpu, next, sneg)                           \
    }                                                             \
    PSX_BH_BLOCK(cpu, sneg, 1);                                   \
    {                                                             \
        Blk B(cpu, sneg##u, 1);                                   \
        B.set(S0, 0u - R(S0), PSX_RM(S0));                        \
    }                                                             \
    PSX_RUN_ON(cpu, next);

// Stores axis `field` from s0 through the old slot address in s1 after the
// index is read for the next axis, then starts the next axis (m = 15, the
// first draw).
#define GOBJ_JITTER_NEXT(blk, field, store_pc, ret)               \
    PSX_BH_BLOCK(cpu, blk, 11);                                   \
    {                                                             \
        Blk B(cpu, blk##u, 11);                                   \
        B.set(AT, kCurrentIndex);                                 \
        B.lbu(V0, kCurrentIndex, AT);                             \
        B.set(V1, R(V0) << 5, PSX_RM(V0));                        \
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));        \
        B.set(V1, R(V1) << 2, PSX_RM(V1));                        \
        B.pad_to(store_pc);                                       \
        B.sh(S0, R(S1) + (field), S1);                            \
        B.set(AT, hi(kObjectTable));                              \
        B.set(S1, R(V1) + kObjectTable, PSX_RM(V1) | PSX_RM(AT)); \
        B.pad(1);                                                 \
        B.set(S0, 15u);                                           \
    }                                                             \
    PSX_CALL(cpu, kFnRandom, ret);

// Random jitter: each local offset axis set to +-5 or +-15 from two draws.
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
    GOBJ_JITTER_AXIS(0x8001EDD8, 0x8001EDE4, 0x8001EDE8, 0x8001EDF0, 0x8001EDFC, 0x8001EE00)
    GOBJ_JITTER_NEXT(0x8001EE00, kLocal, 0x8001EE14u, 0x8001EE2C)
    GOBJ_JITTER_AXIS(0x8001EE2C, 0x8001EE38, 0x8001EE3C, 0x8001EE44, 0x8001EE50, 0x8001EE54)
    GOBJ_JITTER_NEXT(0x8001EE54, kLocal + 2u, 0x8001EE68u, 0x8001EE80)
    GOBJ_JITTER_AXIS(0x8001EE80, 0x8001EE8C, 0x8001EE90, 0x8001EE98, 0x8001EEA4, 0x8001EEA8)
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
