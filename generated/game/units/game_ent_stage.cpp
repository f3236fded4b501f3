// The game's object unit "game_ent", fragment "stage": the staged emitter and
// the four-child spawn sequence, one stage per run counted in a state byte
// of the slot.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
// at = the slot address from the offset in register off.
inline void at_slot(Blk& B, u32 off) {
    CPUState* cpu = B.cpu;
    B.set(AT, hi(kObjectTable));
    B.set(AT, R(AT) + R(off) + (kObjectTable - hi(kObjectTable)), PSX_RM(AT) | PSX_RM(off));
}
// One child of the four-child sequence: type 1, variant +39 + k, heading
// +22, matrix +100, at the position record; slot offset in a3.
inline void child_args(Blk& B, u32 k) {
    CPUState* cpu = B.cpu;
    at_slot(B, A3);
    B.lbu(A1, R(AT) + kVariant, AT);
    B.lh(A2, R(AT) + kHeading, AT);
    B.sw(S0, R(SP) + 16u, SP);
    B.sw(ZR, R(SP) + 20u, SP);
    B.lw(A3, R(AT) + kSrcMatrix, AT);
    B.set(A0, 1u);
    B.pad(1);
    B.set(A1, R(A1) + k, PSX_RM(A1));  // the call's delay slot
}
// a3 = the slot offset, CurrentObjectIndex read through s1.
inline void offset_s1(Blk& B) {
    CPUState* cpu = B.cpu;
    B.lbu(V0, kCurrentIndex, S1);
    B.set(A3, R(V0) << 5, PSX_RM(V0));
    B.set(A3, R(A3) + R(V0), PSX_RM(A3) | PSX_RM(V0));
    B.set(A3, R(A3) << 2, PSX_RM(A3));
}
}  // namespace

// Staged emitter on +7: state 0 records the player's bytes +0 and +2 in +4
// and +5, state 1 takes a last copy of the source matrix (mode 2), state 2
// creates an object of type 8, variant 1 at the world position on every
// run; other states do nothing.
void func_8001F9D0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001F9D0);
    PSX_BH_BLOCK(cpu, 0x8001F9D0, 15);
    {
        Blk B(cpu, 0x8001F9D0u, 15);
        B.frame(32u);
        B.save(RA, 24u);
        B.set(T0, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, T0);
        B.set(A0, R(V0) << 5, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        at_slot(B, A0);
        B.lbu(V1, R(AT) + kWait7, AT);
        B.set(V0, 1u);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.pad(1);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        B.set(V0, static_cast<i32>(R(V1)) < 2 ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x8001FA7C, 0x8001FA0C)
    }
    PSX_BH_BLOCK(cpu, 0x8001FA0C, 2);
    {
        Blk B(cpu, 0x8001FA0Cu, 2);
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        B.set(V0, 2u);
        PSX_BRANCH_END(cpu, 0x8001FA24, 0x8001FA14)
    }
    PSX_BH_BLOCK(cpu, 0x8001FA14, 2);
    {
        Blk B(cpu, 0x8001FA14u, 2);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        B.set(V1, 0x1F800000u);
        PSX_BRANCH_END(cpu, 0x8001FB6C, 0x8001FA1C)
    }
    PSX_BH_BLOCK(cpu, 0x8001FA1C, 2);
    {
        Blk B(cpu, 0x8001FA1Cu, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001FBCC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FA24, 3);
    {
        Blk B(cpu, 0x8001FA24u, 3);
        B.op();
        B.op(PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) != 0)
        PSX_BRANCH_END(cpu, 0x8001FBCC, 0x8001FA30)
    }
    PSX_BH_BLOCK(cpu, 0x8001FA30, 2);
    {
        Blk B(cpu, 0x8001FA30u, 2);
        B.set(V0, hi(kPlayerActor));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001FA38);
    PSX_BH_BLOCK(cpu, 0x8001FA38, 17);
    {
        Blk B(cpu, 0x8001FA38u, 17);
        B.lbu(V1, kPlayerActor, V0);
        at_slot(B, A0);
        B.sb(V1, R(AT) + kArg4, AT);
        B.lbu(V0, kCurrentIndex, T0);
        B.set(A0, R(V0) << 5, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(V0, hi(kPlayerActor));
        B.lbu(V1, kPlayerActor + 2u, V0);
        at_slot(B, A0);
        B.sb(V1, R(AT) + kArg5, AT);
        B.pad();
        PSX_GOTO(cpu, 0x8001FB30);
    }
    PSX_BH_BLOCK(cpu, 0x8001FA7C, 45);
    {
        Blk B(cpu, 0x8001FA7Cu, 45);
        at_slot(B, A0);
        B.set(V1, 2u);
        B.sb(V1, R(AT) + kMatMode, AT);
        B.lw(T1, R(AT) + kSrcMatrix, AT);
        for (u32 run = 0; run < 32u; run += 16u) {
            B.lw(A1, R(T1) + run + 0u, T1);
            B.lw(A2, R(T1) + run + 4u, T1);
            B.lw(A3, R(T1) + run + 8u, T1);
            B.lw(T2, R(T1) + run + 12u, T1);
            B.sw(A1, R(AT) + kMatrix + run + 0u, AT);
            B.sw(A2, R(AT) + kMatrix + run + 4u, AT);
            B.sw(A3, R(AT) + kMatrix + run + 8u, AT);
            B.sw(T2, R(AT) + kMatrix + run + 12u, AT);
        }
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001FB30);
    PSX_BH_BLOCK(cpu, 0x8001FB30, 15);
    {
        Blk B(cpu, 0x8001FB30u, 15);
        B.lbu(V0, kCurrentIndex, T0);
        B.set(A0, R(V0) << 5, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        at_slot(B, A0);
        B.lbu(V1, R(AT) + kWait7, AT);
        B.op();
        B.set(V1, R(V1) + 1u, PSX_RM(V1));
        B.sb(V1, R(AT) + kWait7, AT);
        B.pad();
        PSX_GOTO(cpu, 0x8001FBCC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FB6C, 24);
    {
        Blk B(cpu, 0x8001FB6Cu, 24);
        at_slot(B, A0);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(V0, R(AT) + kWorld + 2u * k, AT);
            B.op();
            B.sw(V0, R(V1) + (kPosRecord & 0xFFFFu) + 4u * k, V1);
        }
        B.set(A0, 8u);
        B.set(A1, 1u);
        B.set(A3, 0u);
        B.lh(A2, R(AT) + kHeading, AT);
        B.set(V0, kPosRecord);
        B.sw(V0, R(SP) + 16u, SP);
        B.pad(1);
        B.sw(ZR, R(SP) + 20u, SP);  // the call's delay slot
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001FBCC);
    PSX_BH_BLOCK(cpu, 0x8001FBCC, 4);
    {
        Blk B(cpu, 0x8001FBCCu, 4);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Four-child spawn sequence on +4: state 0 one child (variant +39 + 1),
// state 1 two (+2, +3), state 2 the last (+4) and the slot freed; all of
// type 1 at the base position.
void func_8001FDF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001FDF4);
    PSX_BH_BLOCK(cpu, 0x8001FDF4, 32);
    {
        Blk B(cpu, 0x8001FDF4u, 32);
        B.frame(40u);
        B.save(S1, 28u);
        B.set(S1, kCurrentIndex);
        B.save(RA, 32u);
        B.save(S0, 24u);
        B.set(S0, kPosRecord);
        offset_s1(B);
        at_slot(B, A3);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(V0, R(AT) + kBase + 2u * k, AT);
            B.op();
            B.sw(V0, R(S0) + 4u * k, S0);
        }
        B.lbu(V1, R(AT) + kArg4, AT);
        B.set(V0, 1u);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        B.pad(1);
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        B.set(V0, static_cast<i32>(R(V1)) < 2 ? 1u : 0u, PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x8001FF00, 0x8001FE74)
    }
    PSX_BH_BLOCK(cpu, 0x8001FE74, 2);
    {
        Blk B(cpu, 0x8001FE74u, 2);
        B.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
        B.set(V0, 2u);
        PSX_BRANCH_END(cpu, 0x8001FE8C, 0x8001FE7C)
    }
    PSX_BH_BLOCK(cpu, 0x8001FE7C, 2);
    {
        Blk B(cpu, 0x8001FE7Cu, 2);
        B.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
        B.set(A0, 1u);
        PSX_BRANCH_END(cpu, 0x8001FFB0, 0x8001FE84)
    }
    PSX_BH_BLOCK(cpu, 0x8001FE84, 2);
    {
        Blk B(cpu, 0x8001FE84u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001FFEC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FE8C, 3);
    {
        Blk B(cpu, 0x8001FE8Cu, 3);
        B.op();
        B.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) != 0)
        B.set(A0, 1u);
        PSX_BRANCH_END(cpu, 0x8001FFEC, 0x8001FE98)
    }
    PSX_BH_BLOCK(cpu, 0x8001FE98, 2);
    {
        Blk B(cpu, 0x8001FE98u, 2);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001FEA0);
    PSX_BH_BLOCK(cpu, 0x8001FEA0, 13);
    {
        Blk B(cpu, 0x8001FEA0u, 13);
        child_args(B, 1u);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001FED4);
    PSX_BH_BLOCK(cpu, 0x8001FED4, 11);
    {
        Blk B(cpu, 0x8001FED4u, 11);
        offset_s1(B);
        at_slot(B, A3);
        B.set(V0, 1u);
        B.sb(V0, R(AT) + kArg4, AT);
        B.pad();
        PSX_GOTO(cpu, 0x8001FFEC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FF00, 14);
    {
        Blk B(cpu, 0x8001FF00u, 14);
        child_args(B, 2u);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001FF38);
    PSX_BH_BLOCK(cpu, 0x8001FF38, 19);
    {
        Blk B(cpu, 0x8001FF38u, 19);
        offset_s1(B);
        child_args(B, 3u);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001FF84);
    PSX_BH_BLOCK(cpu, 0x8001FF84, 11);
    {
        Blk B(cpu, 0x8001FF84u, 11);
        offset_s1(B);
        at_slot(B, A3);
        B.set(V0, 2u);
        B.sb(V0, R(AT) + kArg4, AT);
        B.pad();
        PSX_GOTO(cpu, 0x8001FFEC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FFB0, 13);
    {
        Blk B(cpu, 0x8001FFB0u, 13);
        child_args(B, 4u);
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001FFE4);
    PSX_BH_BLOCK(cpu, 0x8001FFE4, 2);
    {
        Blk B(cpu, 0x8001FFE4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnFreeSlot, 0x8001FFEC);
    PSX_BH_BLOCK(cpu, 0x8001FFEC, 6);
    {
        Blk B(cpu, 0x8001FFECu, 6);
        B.restore(RA, 32u);
        B.restore(S1, 28u);
        B.restore(S0, 24u);
        GOBJ_RETURN(B, B.unframe(40u));
    }
    PSX_FN_END();
}
