// The game's object unit "game_ent", fragment "end": the timed emitter and
// the height-band impact behaviour, which end their objects (slot release,
// end effect).
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kLevelAddr = kPlayerActor + 142u;
// t2 = the slot address from the offset in v1.
inline void slot_from_offset(Blk& B) {
    CPUState* cpu = B.cpu;
    B.set(AT, hi(kObjectTable));
    B.set(T2, R(V1) + kObjectTable, PSX_RM(V1) | PSX_RM(AT));
}
}  // namespace

// Timed emitter: +6 (interval) and +7 (lifetime) counted down; lifetime 0
// frees the slot, else an interval of 0 asks the allocator for an object
// from the slot's own parameters and restarts the interval at 4.
void func_8001F87C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001F87C);
    PSX_BH_BLOCK(cpu, 0x8001F87C, 41);
    {
        Blk B(cpu, 0x8001F87Cu, 41);
        B.frame(32u);
        B.save(RA, 24u);
        B.set(A0, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, A0);
        B.set(V1, R(V0) << 5, PSX_RM(V0));
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(V1, R(V1) << 2, PSX_RM(V1));
        slot_from_offset(B);
        B.lbu(A1, R(T2) + kWait6, T2);
        B.op();
        B.set(A1, R(A1) + 255u, PSX_RM(A1));
        B.sb(A1, R(T2) + kWait6, T2);
        B.lbu(A1, R(T2) + kWait7, T2);
        B.op();
        B.set(A1, R(A1) + 255u, PSX_RM(A1));
        B.sb(A1, R(T2) + kWait7, T2);
        B.lbu(A1, R(T2) + kWait7, T2);
        B.op();
        B.op(PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x8001F930, 0x8001F920)
    }
    PSX_BH_BLOCK(cpu, 0x8001F920, 2);
    {
        Blk B(cpu, 0x8001F920u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnFreeSlot, 0x8001F928);
    PSX_BH_BLOCK(cpu, 0x8001F928, 2);
    {
        Blk B(cpu, 0x8001F928u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001F9C0);
    }
    PSX_BH_BLOCK(cpu, 0x8001F930, 6);
    {
        Blk B(cpu, 0x8001F930u, 6);
        slot_from_offset(B);
        B.lbu(A1, R(T2) + kWait6, T2);
        B.op();
        B.op(PSX_RM(A1));
        B.pad();
        PSX_BRANCH_BEGIN(R(A1) != 0)
        PSX_BRANCH_END(cpu, 0x8001F9C0, 0x8001F948)
    }
    PSX_BH_BLOCK(cpu, 0x8001F948, 30);
    {
        Blk B(cpu, 0x8001F948u, 30);
        slot_from_offset(B);
        B.set(A1, 4u);
        B.sb(A1, R(T2) + kWait6, T2);
        B.lbu(A0, R(T2) + kArg4, T2);
        B.lbu(A1, R(T2) + kArg5, T2);
        B.lh(A2, R(T2) + kHeading, T2);
        B.lw(A3, R(T2) + kSrcMatrix, T2);
        B.set(V0, R(T2) + kPosCopy, PSX_RM(T2));
        B.sw(V0, R(SP) + 16u, SP);
        B.lbu(V0, R(T2) + kSize, T2);
        B.pad(1);
        B.sw(V0, R(SP) + 20u, SP);  // the call's delay slot
    }
    PSX_CALL(cpu, kFnAllocate, 0x8001F9C0);
    PSX_BH_BLOCK(cpu, 0x8001F9C0, 4);
    {
        Blk B(cpu, 0x8001F9C0u, 4);
        B.restore(RA, 24u);
        B.op();
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Height-band impact: ends the object with its burst once world y +
// velocity y passes the player's reference height or a box with both
// contact bits holds it, and without burst on an entity hit; for the two
// tests the player's flags byte carries the height band bit (0x20, 0x40,
// 0x80) and is written back on every path that changed it. Otherwise the
// run counter +6 rises and from 9 on resets the selected entry.
void func_8001FBDC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001FBDC);
    PSX_BH_BLOCK(cpu, 0x8001FBDC, 43);
    {
        Blk B(cpu, 0x8001FBDCu, 43);
        B.frame(32u);
        B.save(RA, 24u);
        B.save(S1, 20u);
        B.save(S0, 16u);
        B.set(AT, kCurrentIndex);
        B.lbu(V0, kCurrentIndex, AT);
        B.set(A0, R(V0) << 5, PSX_RM(V0));
        B.set(A0, R(A0) + R(V0), PSX_RM(A0) | PSX_RM(V0));
        B.set(A0, R(A0) << 2, PSX_RM(A0));
        B.set(AT, hi(kObjectTable));
        B.set(T2, R(A0) + kObjectTable, PSX_RM(A0) | PSX_RM(AT));
        B.set(AT, 0x1F800000u);
        B.sh(ZR, kPosOffset, AT);
        B.sh(ZR, kPosOffset + 2u, AT);
        B.sh(ZR, kPosOffset + 4u, AT);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(V0, R(T2) + kWorld + 2u * k, T2);
            B.op();
            B.sw(V0, kPosRecord + 4u * k, AT);
        }
        B.lh(V1, R(T2) + kWorld + 2u, T2);
        B.lh(V0, R(T2) + kVelY, T2);
        B.op();
        B.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        B.set(AT, hi(kLevelAddr));
        B.lh(A2, kLevelAddr, AT);
        B.op();
        B.set(V0, static_cast<i32>(R(A2)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(A2) | PSX_RM(V1));
        B.op(PSX_RM(V0));
        B.pad(1);
        PSX_BRANCH_BEGIN(R(V0) != 0)
        B.set(A3, kPlayerActor);
        PSX_BRANCH_END(cpu, 0x8001FD10, 0x8001FC88)
    }
    PSX_BH_BLOCK(cpu, 0x8001FC88, 16);
    {
        Blk B(cpu, 0x8001FC88u, 16);
        B.lbu(S1, kPlayerActor, A3);
        B.op();
        B.set(A1, R(S1) & 0x1Fu, PSX_RM(S1));
        B.sb(A1, kPlayerActor, A3);
        B.set(T0, R(A2) - 2800u, PSX_RM(A2));
        B.set(T0, static_cast<i32>(R(T0)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(T0) | PSX_RM(V1));
        B.set(T1, R(A2) - 500u, PSX_RM(A2));
        B.op(PSX_RM(T0));
        B.pad(1);
        PSX_BRANCH_BEGIN(R(T0) == 0)
        B.set(V0, R(A1) | 0x80u, PSX_RM(A1));
        PSX_BRANCH_END(cpu, 0x8001FCE0, 0x8001FCC8)
    }
    PSX_BH_BLOCK(cpu, 0x8001FCC8, 3);
    {
        Blk B(cpu, 0x8001FCC8u, 3);
        B.set(T0, static_cast<i32>(R(T1)) < static_cast<i32>(R(V1)) ? 1u : 0u, PSX_RM(T1) | PSX_RM(V1));
        B.op(PSX_RM(T0));
        B.pad();
        PSX_BRANCH_BEGIN(R(T0) == 0)
        PSX_BRANCH_END(cpu, 0x8001FCDC, 0x8001FCD4)
    }
    PSX_BH_BLOCK(cpu, 0x8001FCD4, 2);
    {
        Blk B(cpu, 0x8001FCD4u, 2);
        B.op();
        B.set(V0, R(A1) | 0x20u, PSX_RM(A1));
        PSX_GOTO(cpu, 0x8001FCE0);
    }
    PSX_BH_BLOCK(cpu, 0x8001FCDC, 1);
    {
        Blk B(cpu, 0x8001FCDCu, 1);
        B.set(V0, R(A1) | 0x40u, PSX_RM(A1));
    }
    PSX_RUN_ON(cpu, 0x8001FCE0);
    PSX_BH_BLOCK(cpu, 0x8001FCE0, 7);
    {
        Blk B(cpu, 0x8001FCE0u, 7);
        B.sb(V0, kPlayerActor, A3);
        B.set(A0, kPosRecord);
        B.set(A1, kPosOffset);
        B.pad(1);
        B.set(A2, 4u);
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001FCFC);
    PSX_BH_BLOCK(cpu, 0x8001FCFC, 3);
    {
        Blk B(cpu, 0x8001FCFCu, 3);
        B.set(T0, 1u);
        B.op(PSX_RM(V0) | PSX_RM(T0));
        PSX_BRANCH_BEGIN(R(V0) != R(T0))
        B.set(S0, 0x800C0000u);
        PSX_BRANCH_END(cpu, 0x8001FD20, 0x8001FD08)
    }
    PSX_BH_BLOCK(cpu, 0x8001FD08, 2);
    {
        Blk B(cpu, 0x8001FD08u, 2);
        B.set(AT, hi(kPlayerActor));
        B.sb(S1, kPlayerActor, AT);
    }
    PSX_RUN_ON(cpu, 0x8001FD10);
    PSX_BH_BLOCK(cpu, 0x8001FD10, 2);
    {
        Blk B(cpu, 0x8001FD10u, 2);
        B.op();
        B.set(A0, 1u);
    }
    PSX_CALL(cpu, kFnEndEffect, 0x8001FD18);
    PSX_BH_BLOCK(cpu, 0x8001FD18, 2);
    {
        Blk B(cpu, 0x8001FD18u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001FDDC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FD20, 11);
    {
        Blk B(cpu, 0x8001FD20u, 11);
        B.set(S0, R(S0) | 0xF86Eu, PSX_RM(S0));
        B.reslot(V1, S0);
        B.lbu(A0, R(V1) + kArg5, V1);
        B.pad();
    }
    PSX_CALL(cpu, kFnHitEntities, 0x8001FD4C);
    PSX_BH_BLOCK(cpu, 0x8001FD4C, 2);
    {
        Blk B(cpu, 0x8001FD4Cu, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001FD6C, 0x8001FD54)
    }
    PSX_BH_BLOCK(cpu, 0x8001FD54, 4);
    {
        Blk B(cpu, 0x8001FD54u, 4);
        B.set(AT, hi(kPlayerActor));
        B.sb(S1, kPlayerActor, AT);
        B.op();
        B.set(A0, 0u);
    }
    PSX_CALL(cpu, kFnEndEffect, 0x8001FD64);
    PSX_BH_BLOCK(cpu, 0x8001FD64, 2);
    {
        Blk B(cpu, 0x8001FD64u, 2);
        B.pad();
        PSX_GOTO(cpu, 0x8001FDDC);
    }
    PSX_BH_BLOCK(cpu, 0x8001FD6C, 17);
    {
        Blk B(cpu, 0x8001FD6Cu, 17);
        B.set(AT, hi(kPlayerActor));
        B.sb(S1, kPlayerActor, AT);
        B.reslot(V1, S0);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.op();
        B.set(A1, R(A0) + 1u, PSX_RM(A0));
        B.sb(A1, R(V1) + kWait6, V1);
        B.set(A0, R(A0) < 9u ? 1u : 0u, PSX_RM(A0));
        B.op(PSX_RM(A0));
        B.pad();
        PSX_BRANCH_BEGIN(R(A0) != 0)
        PSX_BRANCH_END(cpu, 0x8001FDDC, 0x8001FDB0)
    }
    PSX_BH_BLOCK(cpu, 0x8001FDB0, 11);
    {
        Blk B(cpu, 0x8001FDB0u, 11);
        B.reslot(V1, S0);
        B.lw(A0, R(V1) + kSeqFirst, V1);
        B.op();
        B.sw(A0, R(V1) + kSeqCur, V1);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8001FDDC);
    PSX_BH_BLOCK(cpu, 0x8001FDDC, 6);
    {
        Blk B(cpu, 0x8001FDDCu, 6);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}
