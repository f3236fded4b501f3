// The model object palette column setter, the per-frame entity pass and
// the carry-over of entities between rooms.
#include "game_ent_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kPassFrame = 72u;
constexpr u32 kPassSaves = 3u;
constexpr u32 kMaxRuns = 30u;
constexpr u32 kViewRecords = 156u, kViewRecordSize = 44u;
// ActorRecord fields.
enum : u32 {
    kFlags = 0, kType = 1, kVariant = 2, kPosX = 52, kPosY = 56, kPosZ = 60, kFacing = 116,
    kMainState = 132, kHit = 136, kKey = 353, kFlagId = 355,
};
// EntityCarryOverRecord fields.
enum : u32 {
    kCoFlags = 0, kCoVariant = 1, kCoRoom = 2, kCoKey = 3, kCoState = 4, kCoX = 8, kCoY = 10, kCoZ = 12,
    kCoFacing = 16, kCoLife = 20,
};
constexpr u32 kCoLifeNew = 5u;
constexpr u32 kExitDestination = 13u;
constexpr u32 kNoFlagId = 255u;
// Model objects and primitives for the palette setter.
constexpr u32 kPaletteFrame = 8u;
constexpr u32 kObjPrims = 16u, kObjPrimCount = 20u, kPrimSize = 28u, kPrimPalette = 6u;
constexpr u32 kColumnMask = 63u, kLineMask = 0xFFC0u;
constexpr u32 kScratchCount = 0x1F800000u;
constexpr u32 kLastSlot = kEntityArray + kEntitySlotSize * (kEntitySlots - 1u);
}  // namespace

// Palette column setter: a0 = object record of a mapped model, a1 = column
// (bits 0-5). Every 28-byte primitive of the object gets the column in its
// palette attribute (+6); the count runs down in scratchpad word 0. v0 = -1.
void func_800257E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800257E4);
    PSX_BH_BLOCK(cpu, 0x800257E4, 10);
    {
        Blk b(cpu, 0x800257E4);
        b.set(SP, R(SP) - kPaletteFrame, PSX_RM(SP));
        b.lw(V0, R(A0) + kObjPrimCount, A0);
        b.set(V1, kScratchCount);
        b.sw(V0, R(V1), V1);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sw(V0, R(V1), V1);
        b.set(A2, 0xFFFFFFFFu);
        b.op();
        b.op(PSX_RM(V0) | PSX_RM(A2));
        PSX_BRANCH_BEGIN(R(V0) == R(A2))
            b.op();
        PSX_BRANCH_END(cpu, 0x80025840, 0x8002580C)
    }

    PSX_BH_BLOCK(cpu, 0x8002580C, 3);
    {
        Blk b(cpu, 0x8002580C);
        b.lw(V0, R(A0) + kObjPrims, A0);
        b.set(A1, R(A1) & kColumnMask, PSX_RM(A1));
        b.set(A0, R(V0) + kPrimPalette, PSX_RM(V0));
    }
    PSX_RUN_ON(cpu, 0x80025818);

    // The count is read back from the scratchpad on every pass.
    PSX_BH_BLOCK(cpu, 0x80025818, 10);
    {
        Blk b(cpu, 0x80025818);
        b.lhu(V0, R(A0), A0);
        b.set(V0, R(V0) & kLineMask, PSX_RM(V0));
        b.set(V0, R(V0) | R(A1), PSX_RM(V0) | PSX_RM(A1));
        b.sh(V0, R(A0), A0);
        b.lw(V0, R(V1), V1);
        b.set(A0, R(A0) + kPrimSize, PSX_RM(A0));
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sw(V0, R(V1), V1);
        b.op(PSX_RM(V0) | PSX_RM(A2));
        PSX_BRANCH_BEGIN(R(V0) != R(A2))
            b.op();
        PSX_BRANCH_END(cpu, 0x80025818, 0x80025840)
    }

    PSX_BH_BLOCK(cpu, 0x80025840, 3);
    {
        Blk b(cpu, 0x80025840);
        b.set(V0, 0xFFFFFFFFu);
        GRUN_RETURN(b, kPaletteFrame);
    }
    PSX_FN_END();
}

#define PASS_SAVES {{S0, 56}, {S1, 60}, {RA, 64}}

// The entity pass: each active entity becomes the current actor, runs its
// behaviour from the table and, while mirrors are on, draws its mirror
// image. Runs stop after EntityCount active entities or 30.
void func_8002584C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002584C);
    PSX_BH_BLOCK(cpu, 0x8002584C, 12);
    {
        Blk b(cpu, 0x8002584C);
        b.push(kPassFrame, PASS_SAVES);
        b.li(S1, kCurrentActor);
        b.li(V0, kEntityArray);
        b.sw(V0, R(S1), S1);
        b.lbu_abs(V1, kEntityCount);
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(R(V1) == 0)
            b.set(S0, 0);
        PSX_BRANCH_END(cpu, 0x80025954, 0x8002587C)
    }

    PSX_BH_BLOCK(cpu, 0x8002587C, 2);
    {
        Blk b(cpu, 0x8002587C);
        b.set(S0, 0);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025884);

    PSX_BH_BLOCK(cpu, 0x80025884, 3);
    {
        Blk b(cpu, 0x80025884);
        b.set(V0, static_cast<i32>(R(S0)) < static_cast<i32>(kMaxRuns) ? 1u : 0u, PSX_RM(S0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025954, 0x80025890)
    }

    PSX_BH_BLOCK(cpu, 0x80025890, 7);
    {
        Blk b(cpu, 0x80025890);
        b.lw(V0, R(S1), S1);
        b.lbu(V0, R(V0) + kFlags, V0);
        b.set(V0, R(V0) & 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025938, 0x800258AC)
    }

    PSX_BH_BLOCK(cpu, 0x800258AC, 9);
    {
        Blk b(cpu, 0x800258AC);
        b.lw_abs(V1, kBehaviourTablePtr);
        b.lw(V0, R(S1), S1);
        b.lbu(V0, R(V0) + kType, V0);
        b.set(V0, R(V0) << 2, PSX_RM(V0));
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.lw(V0, R(V0), V0);
        b.op(PSX_RM(V0) | PSX_RM(RA));
        b.op();
    }
    PSX_CALL_REG(cpu, V0, 0x800258D0);

    PSX_BH_BLOCK(cpu, 0x800258D0, 6);
    {
        Blk b(cpu, 0x800258D0);
        b.lw_abs(V0, kGameFlagWords);
        b.set(V0, R(V0) & 1u, PSX_RM(V0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025934, 0x800258E8)
    }

    PSX_BH_BLOCK(cpu, 0x800258E8, 15);
    {
        Blk b(cpu, 0x800258E8);
        b.lbu_abs(V0, kGameViewIndex);
        b.set(V1, R(V0) << 1, PSX_RM(V0));
        b.set(V1, R(V1) + R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.set(V1, R(V1) << 2, PSX_RM(V1));
        b.set(V1, R(V1) - R(V0), PSX_RM(V1) | PSX_RM(V0));
        b.set(V1, R(V1) << 2, PSX_RM(V1));  // 44 x view
        b.lw_abs(V0, kRoomData);
        b.set(V0, R(V0) + R(V1), PSX_RM(V0) | PSX_RM(V1));
        b.set(A0, R(V0) + kViewRecords, PSX_RM(V0));
        b.lw_abs(A1, kGameFlagWords);
        b.set(A1, (R(A1) >> 1) & 1u, PSX_RM(A1));
        b.lw(A2, R(S1), S1);
        b.op(PSX_RM(RA));
        b.set(A2, R(A2) + kPosX, PSX_RM(A2));
    }
    PSX_CALL(cpu, kMirrorTest, 0x80025924);

    PSX_BH_BLOCK(cpu, 0x80025924, 2);
    {
        Blk b(cpu, 0x80025924);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025934, 0x8002592C)
    }

    PSX_BH_BLOCK(cpu, 0x8002592C, 2);
    {
        Blk b(cpu, 0x8002592C);
        b.op(PSX_RM(RA));
        b.op();
    }
    PSX_CALL(cpu, kMirrorDraw, 0x80025934);

    PSX_BH_BLOCK(cpu, 0x80025934, 1);
    {
        Blk b(cpu, 0x80025934);
        b.set(S0, R(S0) + 1u, PSX_RM(S0));
    }
    PSX_RUN_ON(cpu, 0x80025938);

    PSX_BH_BLOCK(cpu, 0x80025938, 7);
    {
        Blk b(cpu, 0x80025938);
        b.lw(V0, R(S1), S1);
        b.set(V0, R(V0) + kEntitySlotSize, PSX_RM(V0));
        b.sw(V0, R(S1), S1);
        b.lbu_abs(V0, kEntityCount);
        b.set(V0, static_cast<i32>(R(S0)) < static_cast<i32>(R(V0)) ? 1u : 0u, PSX_RM(S0) | PSX_RM(V0));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025884, 0x80025954)
    }

    PSX_BH_BLOCK(cpu, 0x80025954, 6);
    {
        Blk b(cpu, 0x80025954);
        b.pop(PASS_SAVES);
        GRUN_RETURN(b, kPassFrame);
    }
    PSX_FN_END();
}

// Carry-over save: ages the records (unless the exit leads back to the
// previous room), writes the first EntityCount slots into free records and
// clears the flag byte of every slot.
void func_8002596C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002596C);
    PSX_BH_BLOCK(cpu, 0x8002596C, 9);
    {
        Blk b(cpu, 0x8002596C);
        b.lbu_abs(V1, kPreviousRoom);
        b.lw_abs(V0, kRoomExit);
        b.lbu(V0, R(V0) + kExitDestination, V0);
        b.op(PSX_RM(V1) | PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V1) == R(V0))
            b.set(V1, kCarryOverRecords - 1u);
        PSX_BRANCH_END(cpu, 0x800259BC, 0x80025990)
    }

    PSX_BH_BLOCK(cpu, 0x80025990, 2);
    {
        Blk b(cpu, 0x80025990);
        b.li(A0, kCarryOverTable + kCoLife);
    }
    PSX_RUN_ON(cpu, 0x80025998);

    PSX_BH_BLOCK(cpu, 0x80025998, 4);
    {
        Blk b(cpu, 0x80025998);
        b.lbu(V0, R(A0), A0);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.set(V0, R(V0) - 1u, PSX_RM(V0));
        PSX_BRANCH_END(cpu, 0x800259AC, 0x800259A8)
    }

    PSX_BH_BLOCK(cpu, 0x800259A8, 1);
    {
        Blk b(cpu, 0x800259A8);
        b.sb(V0, R(A0), A0);
    }
    PSX_RUN_ON(cpu, 0x800259AC);

    PSX_BH_BLOCK(cpu, 0x800259AC, 4);
    {
        Blk b(cpu, 0x800259AC);
        b.set(V1, R(V1) - 1u, PSX_RM(V1));
        b.op(PSX_RM(V1));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
            b.set(A0, R(A0) + kCarryOverSize, PSX_RM(A0));
        PSX_BRANCH_END(cpu, 0x80025998, 0x800259BC)
    }

    PSX_BH_BLOCK(cpu, 0x800259BC, 12);
    {
        Blk b(cpu, 0x800259BC);
        b.li(V0, kEntityArray);
        b.sw_abs(V0, kCurrentActor);
        b.li(V0, kCarryOverTable);
        b.sw_abs(V0, kCarryOverCursor);
        b.lbu_abs(V0, kEntityCount);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025B4C, 0x800259EC)
    }

    PSX_BH_BLOCK(cpu, 0x800259EC, 6);
    {
        Blk b(cpu, 0x800259EC);
        b.lw_abs(V1, kCarryOverCursor);
        b.lbu(V0, R(V1) + kCoLife, V1);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025A1C, 0x80025A04)
    }

    // The search for a free record has no end of its own: with all 16
    // records live it walks on past the table, as the game does.
    PSX_BH_BLOCK(cpu, 0x80025A04, 6);
    {
        Blk b(cpu, 0x80025A04);
        b.lw_abs(V1, kCarryOverCursor);
        b.set(V1, R(V1) + kCarryOverSize, PSX_RM(V1));
        b.sw_abs(V1, kCarryOverCursor);
        b.lbu(V0, R(V1) + kCoLife, V1);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025A04, 0x80025A1C)
    }

    PSX_BH_BLOCK(cpu, 0x80025A1C, 8);
    {
        Blk b(cpu, 0x80025A1C);
        b.lw_abs(A0, kCurrentActor);
        b.lh(V0, R(A0) + kHit, A0);
        b.lw_abs(V1, kCarryOverCursor);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025A54, 0x80025A3C)
    }

    PSX_BH_BLOCK(cpu, 0x80025A3C, 6);
    {
        Blk b(cpu, 0x80025A3C);
        b.lbu(V0, R(A0) + kFlags, A0);
        b.op();
        b.set(V0, R(V0) & 0x0Fu, PSX_RM(V0));
        b.sb(V0, R(V1) + kCoFlags, V1);
        b.op();
        b.op();
        PSX_GOTO(cpu, 0x80025A80);
    }

    PSX_BH_BLOCK(cpu, 0x80025A54, 9);
    {
        Blk b(cpu, 0x80025A54);
        b.sb(ZR, R(V1) + kCoFlags, V1);
        b.lbu(V0, R(A0) + kFlagId, A0);
        b.set(AT, kNoFlagId);
        b.op(PSX_RM(V0) | PSX_RM(AT));
        PSX_BRANCH_BEGIN(R(V0) != R(AT))
            b.op();
        PSX_BRANCH_END(cpu, 0x80025B28, 0x80025A78)
    }

    PSX_BH_BLOCK(cpu, 0x80025A78, 2);
    {
        Blk b(cpu, 0x80025A78);
        b.lw_abs(A0, kCurrentActor);
    }
    PSX_RUN_ON(cpu, 0x80025A80);

    PSX_BH_BLOCK(cpu, 0x80025A80, 4);
    {
        Blk b(cpu, 0x80025A80);
        b.lb(V0, R(A0) + kKey, A0);
        b.op();
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) < 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025B28, 0x80025A90)
    }

    PSX_BH_BLOCK(cpu, 0x80025A90, 6);
    {
        Blk b(cpu, 0x80025A90);
        b.lw_abs(V1, kCarryOverCursor);
        b.lbu(V0, R(A0) + kVariant, A0);
        b.op();
        b.sb(V0, R(V1) + kCoVariant, V1);
        b.op();
    }
    PSX_RUN_ON(cpu, 0x80025AA8);

    PSX_BH_BLOCK(cpu, 0x80025AA8, 32);
    {
        Blk b(cpu, 0x80025AA8);
        b.lbu_abs(V0, kRoomNumber);
        b.sb(V0, R(V1) + kCoRoom, V1);
        b.lbu(V0, R(A0) + kKey, A0);
        b.sb(V0, R(V1) + kCoKey, V1);
        b.lbu(V0, R(A0) + kMainState, A0);
        b.sw(V0, R(V1) + kCoState, V1);
        b.lw(V0, R(A0) + kPosX, A0);
        b.sh(V0, R(V1) + kCoX, V1);
        b.lw(V0, R(A0) + kPosY, A0);
        b.sh(V0, R(V1) + kCoY, V1);
        b.lw(V0, R(A0) + kPosZ, A0);
        b.sh(V0, R(V1) + kCoZ, V1);
        b.set(V0, kCoLifeNew);
        b.sb(V0, R(V1) + kCoLife, V1);
        b.lhu(V0, R(A0) + kFacing, A0);
        b.op();
        b.sh(V0, R(V1) + kCoFacing, V1);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_RUN_ON(cpu, 0x80025B28);

    PSX_BH_BLOCK(cpu, 0x80025B28, 9);
    {
        Blk b(cpu, 0x80025B28);
        b.lbu_abs(V0, kEntityCount);
        b.set(V0, R(V0) - 1u, PSX_RM(V0));
        b.sb_abs(V0, kEntityCount);
        b.lw_abs(V1, kCurrentActor);
        b.set(V1, R(V1) + kEntitySlotSize, PSX_RM(V1));
        b.sw_abs(V1, kCurrentActor);
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN((R(V0) & 0xFFu) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x800259EC, 0x80025B4C)
    }

    PSX_BH_BLOCK(cpu, 0x80025B4C, 2);
    {
        Blk b(cpu, 0x80025B4C);
        b.li(V1, kLastSlot);
    }
    PSX_RUN_ON(cpu, 0x80025B54);

    PSX_BH_BLOCK(cpu, 0x80025B54, 4);
    {
        Blk b(cpu, 0x80025B54);
        b.sb(ZR, R(V1) + kFlags, V1);
        b.set(V0, R(V1) != kEntityArray ? 1u : 0u, PSX_RM(V1));
        b.op(PSX_RM(V0));
        PSX_BRANCH_BEGIN(R(V0) != 0)
            b.set(V1, R(V1) - kEntitySlotSize, PSX_RM(V1));
        PSX_BRANCH_END(cpu, 0x80025B54, 0x80025B64)
    }

    PSX_BH_BLOCK(cpu, 0x80025B64, 2);
    {
        Blk b(cpu, 0x80025B64);
        GRUN_RETURN(b, 0u);
    }
    PSX_FN_END();
}

// Carry-over restore: a0 = key. The first live record of the current room
// with that key gives the current actor its flags, variant, position (y
// only for variants with bits 0x70) and facing, and is freed; v0 = 1, or 0
// when none matches.
void func_80025B6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80025B6C);
    PSX_BH_BLOCK(cpu, 0x80025B6C, 12);
    {
        Blk b(cpu, 0x80025B6C);
        b.li(V0, kCarryOverTable);
        b.sw_abs(V0, kCarryOverCursor);
        b.lbu_abs(A1, kRoomNumber);
        b.set(A0, R(A0) & 0xFFu, PSX_RM(A0));
        b.set(A2, 0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80025B9C);

    PSX_BH_BLOCK(cpu, 0x80025B9C, 6);
    {
        Blk b(cpu, 0x80025B9C);
        b.lw_abs(V0, kCarryOverCursor);
        b.lbu(T0, R(V0) + kCoLife, V0);
        b.op();
        b.op(PSX_RM(T0));
        PSX_BRANCH_BEGIN(R(T0) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025C4C, 0x80025BB4)
    }

    PSX_BH_BLOCK(cpu, 0x80025BB4, 5);
    {
        Blk b(cpu, 0x80025BB4);
        b.lbu(T0, R(V0) + kCoRoom, V0);
        b.op();
        b.op();
        b.op(PSX_RM(T0) | PSX_RM(A1));
        PSX_BRANCH_BEGIN(R(T0) != R(A1))
            b.op();
        PSX_BRANCH_END(cpu, 0x80025C4C, 0x80025BC8)
    }

    PSX_BH_BLOCK(cpu, 0x80025BC8, 4);
    {
        Blk b(cpu, 0x80025BC8);
        b.lbu(T0, R(V0) + kCoKey, V0);
        b.op();
        b.op(PSX_RM(T0) | PSX_RM(A0));
        PSX_BRANCH_BEGIN(R(T0) != R(A0))
            b.op();
        PSX_BRANCH_END(cpu, 0x80025C4C, 0x80025BD8)
    }

    PSX_BH_BLOCK(cpu, 0x80025BD8, 16);
    {
        Blk b(cpu, 0x80025BD8);
        b.lw_abs(V1, kCurrentActor);
        b.lbu(T0, R(V0) + kCoFlags, V0);
        b.op();
        b.sb(T0, R(V1) + kFlags, V1);
        b.lbu(T0, R(V0) + kCoVariant, V0);
        b.op();
        b.sb(T0, R(V1) + kVariant, V1);
        b.lh(T0, R(V0) + kCoX, V0);
        b.op();
        b.sw(T0, R(V1) + kPosX, V1);
        b.lbu(T1, R(V1) + kVariant, V1);
        b.set(T1, R(T1) & 0x70u, PSX_RM(T1));
        b.op(PSX_RM(T1));
        PSX_BRANCH_BEGIN(R(T1) == 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025C24, 0x80025C18)
    }

    PSX_BH_BLOCK(cpu, 0x80025C18, 3);
    {
        Blk b(cpu, 0x80025C18);
        b.lh(T0, R(V0) + kCoY, V0);
        b.op();
        b.sw(T0, R(V1) + kPosY, V1);
    }
    PSX_RUN_ON(cpu, 0x80025C24);

    PSX_BH_BLOCK(cpu, 0x80025C24, 10);
    {
        Blk b(cpu, 0x80025C24);
        b.lh(T0, R(V0) + kCoZ, V0);
        b.op();
        b.sw(T0, R(V1) + kPosZ, V1);
        b.lhu(T0, R(V0) + kCoFacing, V0);
        b.op();
        b.sh(T0, R(V1) + kFacing, V1);
        b.sb(ZR, R(V0) + kCoLife, V0);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(V0, 1);
        PSX_JUMP_REG_END(cpu)
    }

    PSX_BH_BLOCK(cpu, 0x80025C4C, 7);
    {
        Blk b(cpu, 0x80025C4C);
        b.lw_abs(V0, kCarryOverCursor);
        b.set(V0, R(V0) + kCarryOverSize, PSX_RM(V0));
        b.sw_abs(V0, kCarryOverCursor);
        b.set(A2, R(A2) + 1u, PSX_RM(A2));
        b.set(T0, R(A2) < kCarryOverRecords ? 1u : 0u, PSX_RM(A2));
        b.op(PSX_RM(T0));
        PSX_BRANCH_BEGIN(R(T0) != 0)
            b.op();
        PSX_BRANCH_END(cpu, 0x80025B9C, 0x80025C68)
    }

    PSX_BH_BLOCK(cpu, 0x80025C68, 2);
    {
        Blk b(cpu, 0x80025C68);
        b.op(PSX_RM(RA));
        PSX_JUMP_REG_BEGIN(R(RA))
            b.set(V0, 0);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}
