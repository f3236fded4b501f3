// The game's object unit "game_ent", fragment "burst": the burst-on-contact
// behaviours. The object's byte +6 stands in for the player's flags byte
// (PlayerActor +0) while the tests run, and the player's byte is written
// back on every path.
#include "game_obj_frame.h"
#include "game_ent_rows.h"

using namespace gobj;

#define R(n) cpu->gpr[n]

namespace {
// Spawn step and slot release, then the player's byte back from s1.
constexpr u32 kFnFree = kFnFreeSlot;
}  // namespace

// Burst on room contact: bursts (spawn, free) when a containing box has both
// attribute bits, or, with +6 = 33, either of them.
void func_8001EFA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001EFA4);
    PSX_BH_BLOCK(cpu, 0x8001EFA4, 45);
    {
        Blk B(cpu, 0x8001EFA4u, 45);
        B.frame(32u);
        B.save(S2, 24u);
        B.set(S2, kCurrentIndex);
        B.save(S0, 16u);
        B.set(S0, kPlayerActor);
        B.reslot(V1, S2);
        B.set(AT, 0x1F800000u);
        B.pad_to(0x8001EFD4u);
        B.sh(ZR, kPosOffset, AT);
        B.op();
        B.sh(ZR, kPosOffset + 2u, AT);
        B.op();
        B.sh(ZR, kPosOffset + 4u, AT);
        B.save(RA, 28u);
        B.save(S1, 20u);
        for (u32 k = 0; k < 3u; ++k) {
            B.lh(A0, R(V1) + kWorld + 2u * k, V1);
            B.pad_to(0x8001F008u + 0x18u * k);
            B.sw(A0, kPosRecord + 4u * k, AT);
        }
        B.lbu(S1, kPlayerActor, S0);
        B.lbu(A3, R(V1) + kWait6, V1);
        B.set(A0, kPosRecord);
        B.set(A1, kPosOffset);
        B.set(A2, 4u);
        B.pad(1);
        B.sb(A3, kPlayerActor, S0);  // the call's delay slot
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001F058);
    PSX_BH_BLOCK(cpu, 0x8001F058, 2);
    {
        Blk B(cpu, 0x8001F058u, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001F0A4, 0x8001F060)
    }
    PSX_BH_BLOCK(cpu, 0x8001F060, 11);
    {
        Blk B(cpu, 0x8001F060u, 11);
        B.reslot(V1, S2);
        B.lbu(A3, R(V1) + kWait6, V1);
        B.set(AT, 33u);
        B.pad(2);
        B.op(PSX_RM(A3) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(A3) != R(AT))
        B.set(A0, kPosRecord);
        PSX_BRANCH_END(cpu, 0x8001F0A8, 0x8001F08C)
    }
    PSX_BH_BLOCK(cpu, 0x8001F08C, 2);
    {
        Blk B(cpu, 0x8001F08Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnSpawnStep, 0x8001F094);
    PSX_BH_BLOCK(cpu, 0x8001F094, 2);
    {
        Blk B(cpu, 0x8001F094u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnFree, 0x8001F09C);
    PSX_BH_BLOCK(cpu, 0x8001F09C, 2);
    {
        Blk B(cpu, 0x8001F09Cu, 2);
        B.op();
        B.sb(S1, kPlayerActor, S0);  // the jump's delay slot
        PSX_GOTO(cpu, 0x8001F0DC);
    }
    PSX_BH_BLOCK(cpu, 0x8001F0A4, 1);
    {
        Blk B(cpu, 0x8001F0A4u, 1);
        B.set(A0, kPosRecord);
    }
    PSX_RUN_ON(cpu, 0x8001F0A8);
    PSX_BH_BLOCK(cpu, 0x8001F0A8, 4);
    {
        Blk B(cpu, 0x8001F0A8u, 4);
        B.set(A1, kPosOffset);
        B.op();
        B.set(A2, 4u);
        B.pad();
    }
    PSX_CALL(cpu, kFnBoxTest, 0x8001F0B8);
    PSX_BH_BLOCK(cpu, 0x8001F0B8, 3);
    {
        Blk B(cpu, 0x8001F0B8u, 3);
        B.set(V1, 1u);
        B.op(PSX_RM(V0) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != R(V1))
        PSX_BRANCH_END(cpu, 0x8001F0D4, 0x8001F0C4)
    }
    PSX_BH_BLOCK(cpu, 0x8001F0C4, 2);
    {
        Blk B(cpu, 0x8001F0C4u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnSpawnStep, 0x8001F0CC);
    PSX_BH_BLOCK(cpu, 0x8001F0CC, 2);
    {
        Blk B(cpu, 0x8001F0CCu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnFree, 0x8001F0D4);
    PSX_BH_BLOCK(cpu, 0x8001F0D4, 2);
    {
        Blk B(cpu, 0x8001F0D4u, 2);
        B.op();
        B.sb(S1, kPlayerActor, S0);
    }
    PSX_RUN_ON(cpu, 0x8001F0DC);
    PSX_BH_BLOCK(cpu, 0x8001F0DC, 7);
    {
        Blk B(cpu, 0x8001F0DCu, 7);
        B.restore(RA, 28u);
        B.restore(S2, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}

// Burst on hit: an attack of kind 6 at the object's x and z against the
// entities (their classes masked by +6); on a hit, spawn and free.
void func_8001F0F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001F0F8);
    PSX_BH_BLOCK(cpu, 0x8001F0F8, 29);
    {
        Blk B(cpu, 0x8001F0F8u, 29);
        B.frame(32u);
        B.save(S0, 16u);
        B.set(S0, kPlayerActor);
        B.save(S1, 20u);
        B.save(RA, 24u);
        B.lbu(S1, kPlayerActor, S0);
        B.slot(V1, A1);
        B.lbu(A0, R(V1) + kWait6, V1);
        B.pad_to(0x8001F138u);
        B.sb(A0, kPlayerActor, S0);
        B.lh(A0, R(V1) + kWorld, V1);
        B.set(AT, 0x1F800000u);
        B.pad_to(0x8001F14Cu);
        B.sw(A0, kPosRecord, AT);
        B.lh(A0, R(V1) + kWorld + 4u, V1);
        B.pad_to(0x8001F160u);
        B.sw(A0, kPosRecord + 8u, AT);
        B.pad(1);
        B.set(A0, 6u);  // the call's delay slot
    }
    PSX_CALL(cpu, kFnHitEntities, 0x8001F16C);
    PSX_BH_BLOCK(cpu, 0x8001F16C, 2);
    {
        Blk B(cpu, 0x8001F16Cu, 2);
        B.op(PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) == 0)
        PSX_BRANCH_END(cpu, 0x8001F184, 0x8001F174)
    }
    PSX_BH_BLOCK(cpu, 0x8001F174, 2);
    {
        Blk B(cpu, 0x8001F174u, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnSpawnStep, 0x8001F17C);
    PSX_BH_BLOCK(cpu, 0x8001F17C, 2);
    {
        Blk B(cpu, 0x8001F17Cu, 2);
        B.pad();
    }
    PSX_CALL(cpu, kFnFree, 0x8001F184);
    PSX_BH_BLOCK(cpu, 0x8001F184, 7);
    {
        Blk B(cpu, 0x8001F184u, 7);
        B.sb(S1, kPlayerActor, S0);
        B.restore(RA, 24u);
        B.restore(S1, 20u);
        B.restore(S0, 16u);
        GOBJ_RETURN(B, B.unframe(32u));
    }
    PSX_FN_END();
}
