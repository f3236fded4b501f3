// The game's object unit "game_ent", fragment "fall": the impact step of
// moving objects and the falling object behaviours that end in it (delayed
// drop, contact test against the room boxes and the player, floor
// landing). Every routine works on the ObjectTable slot named by
// CurrentObjectIndex and forms its address again after each guest call.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFnImpact = 0x8001E7A8u;
constexpr u32 kFnContact = 0x8001E610u;

// The world position into the point record (x, y), the offset cleared,
// then z, as the contact tests store them; slot address in v1.
inline void point_and_offset(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(AT, 0x1F800000u);
    B.lh(A0, R(V1) + kWorld, V1);
    B.sw(A0, kPosRecord, AT);
    B.lh(A0, R(V1) + kWorld + 2u, V1);
    B.sw(A0, kPosRecord + 4u, AT);
    B.sh(ZR, kPosOffset, AT);
    B.sh(ZR, kPosOffset + 2u, AT);
    B.sh(ZR, kPosOffset + 4u, AT);
    B.lh(A0, R(V1) + kWorld + 4u, V1);
    B.sw(A0, kPosRecord + 8u, AT);
}
}  // namespace

// The impact: sequence entry 5, both behaviour numbers 1, motion in x and y
// stopped (z kept); with +5 set, an object of type 9, variant 1 (parameter
// byte +7) at the impact point and sound 8 of group 2 there.
void func_8001E7A8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E7A8);
    PSX_BH_BLOCK(cpu, 0x8001E7A8, 84);
    {
        Blk B(cpu, 0x8001E7A8u, 84);
        B.frame(32u);
        B.slot(V1, A1);
        B.save(RA, 24u);
        B.lw(A0, R(V1) + kSeqFirst, V1);
        B.op();
        B.set(A0, R(A0) + 20u, PSX_RM(A0));
        B.sw(A0, R(V1) + kSeqCur, V1);
        B.lbu(A2, R(A0), A0);
        B.op();
        B.sb(A2, R(V1) + kStep, V1);
        B.reslot(V1, A1);
        B.lw(A0, R(V1) + kSeqCur, V1);
        B.op();
        B.lbu(A2, R(A0) + 1u, A0);
        B.op();
        B.sb(A2, R(V1) + kHold, V1);
        B.reslot(V1, A1);
        B.set(A2, 1u);
        B.sb(A2, R(V1) + kBeh, V1);
        B.lbu(A0, R(V1) + kStep, V1);
        B.lw(A2, R(V1) + kFrameFirst, V1);
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(A2, R(A2) + R(A0), PSX_RM(A2) | PSX_RM(A0));
        B.sw(A2, R(V1) + kFrameCur, V1);
        B.reslot(V1, A1);
        B.set(A2, 1u);
        B.sb(A2, R(V1) + kBeh2, V1);
        B.reslot(V1, A1);
        for (u32 off : {10u, 8u, 18u, 16u}) B.sh(ZR, R(V1) + off, V1);
        B.reslot(V1, A1);
        B.lbu(A0, R(V1) + kArg5, V1);
        B.op();
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) == 0)
        PSX_BRANCH_END(cpu, 0x8001E974, 0x8001E8F8)
    }
    PSX_BH_BLOCK(cpu, 0x8001E8F8, 25);
    {
        Blk B(cpu, 0x8001E8F8u, 25);
        B.reslot(V1, A1);
        B.set(AT, 0x1F800000u);
        B.lh(A0, R(V1) + kWorld, V1);
        B.sw(A0, kPosRecord, AT);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.sw(A0, kPosRecord + 4u, AT);
        B.set(V0, kPosRecord);
        B.sw(V0, R(SP) + 16u, SP);
        B.lh(A0, R(V1) + kWorld + 4u, V1);
        B.sw(A0, kPosRecord + 8u, AT);
        B.lbu(T0, R(V1) + kWait7, V1);
        B.set(A0, 9u);
        B.set(A1, 1u);
        B.set(A2, 0u);
        B.set(A3, 0u);
        B.pad(1);
        B.sw(T0, R(SP) + 20u, SP);  // the call's delay slot
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001E95C);
    PSX_BH_BLOCK(cpu, 0x8001E95C, 6);
    {
        Blk B(cpu, 0x8001E95Cu, 6);
        B.set(A0, 2u);
        B.set(A1, 8u);
        B.set(A2, 0u);
        B.set(A3, kPosRecord);
        B.pad();
    }
    PSX_CALL(cpu, kFnSound, 0x8001E974);
    PSX_BH_BLOCK(cpu, 0x8001E974, 4);
    {
        Blk B(cpu, 0x8001E974u, 4);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Delayed drop: counts +4 down; the call that finds it at 0 switches to
// behaviour 22 falling from rest with acceleration y = +6 (unsigned); the
// contact test runs on every call.
void func_8001E554(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E554);
    PSX_BH_BLOCK(cpu, 0x8001E554, 19);
    {
        Blk B(cpu, 0x8001E554u, 19);
        B.frame(24u);
        B.slot(V1, A1);
        B.save(RA, 16u);
        B.lbu(A0, R(V1) + kArg4, V1);
        B.op();
        B.set(A2, R(A0) + 255u, PSX_RM(A0));
        B.sb(A2, R(V1) + kArg4, V1);
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001E5F8, 0x8001E5A0)
    }
    PSX_BH_BLOCK(cpu, 0x8001E5A0, 22);
    {
        Blk B(cpu, 0x8001E5A0u, 22);
        B.reslot(V1, A1);
        B.set(A0, 22u);
        B.sb(A0, R(V1) + kBeh, V1);
        B.reslot(V1, A1);
        B.sh(ZR, R(V1) + kVelY, V1);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.op();
        B.sh(A0, R(V1) + kAccel + 2u, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001E5F8);
    PSX_BH_BLOCK(cpu, 0x8001E5F8, 2);
    {
        Blk B(cpu, 0x8001E5F8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnContact, 0x8001E600);
    PSX_BH_BLOCK(cpu, 0x8001E600, 4);
    {
        Blk B(cpu, 0x8001E600u, 4);
        B.restore(RA, 16u);
        B.op();
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Contact test: the room boxes (margin 4) and then, on the same point, the
// attack test against the player (radius 600); each contact runs the impact.
void func_8001E610(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E610);
    PSX_BH_BLOCK(cpu, 0x8001E610, 36);
    {
        Blk B(cpu, 0x8001E610u, 36);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        B.reslot(V1, S0);
        point_and_offset(B);
        B.set(A0, kPosRecord);
        B.set(A1, kPosOffset);
        B.set(A2, 4u);
        B.pad();
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001E6A0);
    PSX_BH_BLOCK(cpu, 0x8001E6A0, 2);
    {
        Blk B(cpu, 0x8001E6A0u, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001E6B0, 0x8001E6A8)
    }
    PSX_BH_BLOCK(cpu, 0x8001E6A8, 2);
    {
        Blk B(cpu, 0x8001E6A8u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnImpact, 0x8001E6B0);
    PSX_BH_BLOCK(cpu, 0x8001E6B0, 13);
    {
        Blk B(cpu, 0x8001E6B0u, 13);
        B.reslot(V1, S0);
        B.lh(A1, R(V1) + kWorld, V1);
        B.lh(A2, R(V1) + kWorld + 4u, V1);
        B.set(A0, 600u);
        B.pad();
    }
    PSX_CALL(cpu, kFnHitPoint, 0x8001E6E4);
    PSX_BH_BLOCK(cpu, 0x8001E6E4, 2);
    {
        Blk B(cpu, 0x8001E6E4u, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001E6F4, 0x8001E6EC)
    }
    PSX_BH_BLOCK(cpu, 0x8001E6EC, 2);
    {
        Blk B(cpu, 0x8001E6ECu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnImpact, 0x8001E6F4);
    PSX_BH_BLOCK(cpu, 0x8001E6F4, 5);
    {
        Blk B(cpu, 0x8001E6F4u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}

// Floor landing: once world y + velocity y (32 bits) reaches 0, the impact
// and then flags 0x4007 ORed into +14.
void func_8001E708(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001E708);
    PSX_BH_BLOCK(cpu, 0x8001E708, 20);
    {
        Blk B(cpu, 0x8001E708u, 20);
        B.frame(24u);
        B.save(S0, 16u);
        B.set(S0, kCurrentIndex);
        B.save(RA, 20u);
        B.reslot(V1, S0);
        B.lh(A0, R(V1) + kWorld + 2u, V1);
        B.lh(A2, R(V1) + kVelY, V1);
        B.op();
        B.set(A0, R(A0) + R(A2), PSX_RM(A0) | PSX_RM(A2));
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        PSX_BRANCH_END(cpu, 0x8001E794, 0x8001E758)
    }
    PSX_BH_BLOCK(cpu, 0x8001E758, 2);
    {
        Blk B(cpu, 0x8001E758u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnImpact, 0x8001E760);
    PSX_BH_BLOCK(cpu, 0x8001E760, 13);
    {
        Blk B(cpu, 0x8001E760u, 13);
        B.reslot(V1, S0);
        B.lhu(A0, R(V1) + kFlags, V1);
        B.op();
        B.set(A0, R(A0) | 0x4007u, PSX_RM(A0));
        B.sh(A0, R(V1) + kFlags, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001E794);
    PSX_BH_BLOCK(cpu, 0x8001E794, 5);
    {
        Blk B(cpu, 0x8001E794u, 5);
        B.restore(RA, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(24u));
    }
    PSX_FN_END();
}
