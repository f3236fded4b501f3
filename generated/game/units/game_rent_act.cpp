// The room unit "game_rent", fragment "act": the room-script view and
// message instructions, the trigger and room-object instructions and the
// condition, event-script and player set-up instructions.
#include "game_room_frame.h"
#include "game_rent_rows.h"

using namespace game;
using namespace game::groom;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kViewIndex = 0x800C8662u, kSavedView = 0x800C8664u, kZonePtr = 0x800CAB0Cu;
constexpr u32 kItemListPtr = 0x800BAC20u, kItemCount = 0x800C8667u, kSelection = 0x800C8689u;
constexpr u32 kItemResult = 0x800C8672u, kTriggerResult = 0x800C8673u;
constexpr u32 kEventRun = 0x800CF68Eu, kEventCtxSize = 52u;
constexpr u32 kRangeLo = 0x800B8916u, kRangeHi = 0x800B8918u, kLevel = 0x800B899Eu;
constexpr u32 kTriggerSize = 12u;

constexpr u32 kFnViewChange = 0x80017AF8u, kFnMessage = 0x80035428u, kFnEventStart = 0x80025CACu;
constexpr u32 kFnParts2 = 0x800303C0u, kFnPartBuffers = 0x80030520u, kFnPartRebuild = 0x80030554u;

constexpr u32 kFrame = 24u;

inline void open_frame(Blk& b) {
    b.set(SP, b.r(SP) - kFrame);
    b.save(S0, 16);
    b.save(RA, 20);
}
inline void close_frame(Blk& b) {
    b.restore(RA, 20);
    b.restore(S0, 16);
}
inline void advance(Blk& b, u32 n) {
    b.lw_g(V0, kScriptPtr);
    b.set(V0, b.r(V0) + n);
    b.sw_g(V0, kScriptPtr);
}
// v1 = the zone pointer set to the room block's zone list (word +72).
inline void zone_start(Blk& b) {
    b.lw_g(V1, kRoomData);
    b.lw(V1, b.r(V1) + 72u, V1);
    b.sw_g(V1, kZonePtr);
}

}  // namespace

// Set view: the view shown kept as the saved view, the operand's view
// shown and held against the zones (bit 0x00100000 of word 0).
void func_8004572C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004572C);

    PSX_BH_BLOCK(cpu, 0x8004572C, 16);
    {
        Blk b(cpu, 0x8004572C);
        open_frame(b);
        b.lw_g(V0, kScriptPtr);
        b.lbu(S0, b.r(V0) + 1u, V0);
        b.lbu_g(V1, kViewIndex);
        b.sb_g(V1, kSavedView);
        b.sb_g(S0, kViewIndex);
        zone_start(b);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x8004576C);

    // The walk to the first zone record owned by the new view; no bound.
    PSX_BH_BLOCK(cpu, 0x8004576C, 4);
    {
        Blk b(cpu, 0x8004576C);
        b.lw_g(V1, kZonePtr);
        b.lhu(V0, b.r(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(S0))
    PSX_BRANCH_END(cpu, 0x80045790, 0x8004577C)

    PSX_BH_BLOCK(cpu, 0x8004577C, 5);
    {
        Blk b(cpu, 0x8004577C);
        b.set(V1, b.r(V1) + 20u);
        b.sw_g(V1, kZonePtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x8004576C);

    PSX_BH_BLOCK(cpu, 0x80045790, 5);
    {
        Blk b(cpu, 0x80045790);
        advance(b, 1u);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_CALL(cpu, kFnViewChange, 0x800457A4);

    PSX_BH_BLOCK(cpu, 0x800457A4, 12);
    {
        Blk b(cpu, 0x800457A4);
        advance(b, 1u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) | 0x00100000u);
        b.sw_g(V0, kFlagWord0);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(1);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Restore view: the saved view shown again and the zones released.
void func_800457F4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800457F4);

    PSX_BH_BLOCK(cpu, 0x800457F4, 11);
    {
        Blk b(cpu, 0x800457F4);
        open_frame(b);
        b.lbu_g(S0, kSavedView);
        b.sb_g(S0, kViewIndex);
        zone_start(b);
        PSX_CYC_ESTIMATE(0);
    }
    PSX_RUN_ON(cpu, 0x80045820);

    PSX_BH_BLOCK(cpu, 0x80045820, 4);
    {
        Blk b(cpu, 0x80045820);
        b.lw_g(V1, kZonePtr);
        b.lhu(V0, b.r(V1) + 2u, V1);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(S0))
    PSX_BRANCH_END(cpu, 0x80045844, 0x80045830)

    PSX_BH_BLOCK(cpu, 0x80045830, 5);
    {
        Blk b(cpu, 0x80045830);
        b.set(V1, b.r(V1) + 20u);
        b.sw_g(V1, kZonePtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_GOTO(cpu, 0x80045820);

    PSX_BH_BLOCK(cpu, 0x80045844, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewChange, 0x8004584C);

    PSX_BH_BLOCK(cpu, 0x8004584C, 13);
    {
        Blk b(cpu, 0x8004584C);
        advance(b, 2u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & ~0x00100000u);
        b.sw_g(V0, kFlagWord0);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Message: the message start with the id and the suppress mask; its
// result is not looked at.
void func_800458A0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800458A0);

    PSX_BH_BLOCK(cpu, 0x800458A0, 12);
    {
        Blk b(cpu, 0x800458A0);
        b.set(SP, b.r(SP) - kFrame);
        b.save(RA, 20);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMessage, 0x800458D0);

    PSX_BH_BLOCK(cpu, 0x800458D0, 10);
    {
        Blk b(cpu, 0x800458D0);
        advance(b, 2u);
        b.restore(RA, 20);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Selected item condition: the id of the selected entry against +1.
void func_8004600C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004600C);

    PSX_BH_BLOCK(cpu, 0x8004600C, 18);
    {
        Blk b(cpu, 0x8004600C);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lbu_g(V0, kSelection);
        b.lw_g(A1, kItemListPtr);
        b.set(V0, ((b.r(V0) - 1u) << 1) + b.r(A1));
        b.lbu(V0, b.r(V0), V0);
        b.set(V0, b.r(V0) == b.r(A0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(7);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Trigger result condition: the byte 0x800C8673 against +1.
void func_80046054(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046054);

    PSX_BH_BLOCK(cpu, 0x80046054, 13);
    {
        Blk b(cpu, 0x80046054);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lbu_g(V0, kTriggerResult);
        b.set(V0, b.r(V0) == b.r(A0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Item result condition: the byte 0x800C8672 against +1.
void func_80046088(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046088);

    PSX_BH_BLOCK(cpu, 0x80046088, 13);
    {
        Blk b(cpu, 0x80046088);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lbu_g(V0, kItemResult);
        b.set(V0, b.r(V0) == b.r(A0) ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Room object flags: the flags byte of record j of the second list.
void func_800460BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800460BC);

    PSX_BH_BLOCK(cpu, 0x800460BC, 17);
    {
        Blk b(cpu, 0x800460BC);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.lbu(A1, b.r(V1) + 2u, V1);
        b.set(A0, b.r(A0) << 2);
        b.set(AT, hi_of(kObjList2) + b.r(A0));
        b.lw(V0, kObjList2 + b.r(A0), AT);
        b.sb(A1, b.r(V0), V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Item in the list condition: any of the first count entries with the id.
void func_80046100(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046100);

    PSX_BH_BLOCK(cpu, 0x80046100, 10);
    {
        Blk b(cpu, 0x80046100);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lbu_g(A1, kItemCount);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(A1) == 0u)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x80046158, 0x80046128)

    PSX_BH_BLOCK(cpu, 0x80046128, 3);
    {
        Blk b(cpu, 0x80046128);
        b.lw_g(A2, kItemListPtr);
        b.set(A3, 0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80046134);

    PSX_BH_BLOCK(cpu, 0x80046134, 4);
    {
        Blk b(cpu, 0x80046134);
        b.lbu(V1, b.r(A2), A2);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == R(A0))
    R(V0) = 1u;
    PSX_BRANCH_END(cpu, 0x80046158, 0x80046144)

    PSX_BH_BLOCK(cpu, 0x80046144, 5);
    R(A3) = R(A3) + 1u;
    R(A2) = R(A2) + 2u;
    R(V1) = R(A3) < R(A1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V1) != 0u)
    R(V0) = 0u;
    PSX_BRANCH_END(cpu, 0x80046134, 0x80046158)

    PSX_BH_BLOCK(cpu, 0x80046158, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Trigger record n: kind, flags, flag number, parameter and third field;
// the data pointer kept.
void func_80046170(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046170);

    PSX_BH_BLOCK(cpu, 0x80046170, 29);
    {
        Blk b(cpu, 0x80046170);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 10u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(A0, kTriggers + b.r(A0) * kTriggerSize);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.sb(V0, b.r(A0), A0);
        b.lbu(V0, b.r(V1) + 3u, V1);
        b.sb(V0, b.r(A0) + 1u, A0);
        b.lhu(V0, b.r(V1) + 4u, V1);
        b.sh(V0, b.r(A0) + 2u, A0);
        b.lhu(V0, b.r(V1) + 6u, V1);
        b.sh(V0, b.r(A0) + 4u, A0);
        b.lhu(V0, b.r(V1) + 8u, V1);
        b.sh(V0, b.r(A0) + 6u, A0);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Trigger record n: kind and flags.
void func_800461E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800461E4);

    PSX_BH_BLOCK(cpu, 0x800461E4, 20);
    {
        Blk b(cpu, 0x800461E4);
        b.lw_g(V1, kScriptPtr);
        b.set(V0, b.r(V1) + 4u);
        b.sw_g(V0, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(A0, kTriggers + b.r(A0) * kTriggerSize);
        b.lbu(V0, b.r(V1) + 2u, V1);
        b.sb(V0, b.r(A0), A0);
        b.lbu(V0, b.r(V1) + 3u, V1);
        b.sb(V0, b.r(A0) + 1u, A0);
        PSX_CYC_ESTIMATE(11);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Start an event script in a context (8 or more: the first idle one).
void func_80046234(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046234);

    PSX_BH_BLOCK(cpu, 0x80046234, 14);
    {
        Blk b(cpu, 0x80046234u);
        b.set(SP, b.r(SP) - kFrame);
        b.save(RA, 20);
        b.lw_g(V1, kScriptPtr);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        b.lhu(V0, b.r(V1), V1);
        b.set(A0, b.r(V0) & 0xFFu);
        b.set(A1, b.r(V0) >> 8);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnEventStart, 0x8004626C);

    PSX_BH_BLOCK(cpu, 0x8004626C, 9);
    {
        Blk b(cpu, 0x8004626Cu);
        advance(b, 2u);
        b.restore(RA, 20);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

// Stop an event script: the run state of context n 0.
void func_80046290(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046290);

    PSX_BH_BLOCK(cpu, 0x80046290, 16);
    {
        Blk b(cpu, 0x80046290);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(A0, b.r(A0) * kEventCtxSize);
        b.set(AT, hi_of(kEventRun) + b.r(A0));
        b.sb(ZR, kEventRun + b.r(A0), AT);
        b.set(V1, b.r(V1) + 2u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Crossing set-up: the mode bits of word 0, the range and level, and the
// player's secondary part buffers rebuilt with the player as the current
// actor. s0 = the saved current actor.
void func_800462E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800462E4);

    PSX_BH_BLOCK(cpu, 0x800462E4, 26);
    {
        Blk b(cpu, 0x800462E4);
        open_frame(b);
        b.lw_g(V1, kScriptPtr);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, b.r(V0) & ~3u);
        b.sw_g(V0, kFlagWord0);
        b.lbu(A0, b.r(V1) + 1u, V1);
        b.set(V0, b.r(V0) | b.r(A0));
        b.sw_g(V0, kFlagWord0);
        b.lhu(A1, b.r(V1) + 2u, V1);
        b.lhu(A2, b.r(V1) + 4u, V1);
        b.lhu(A3, b.r(V1) + 6u, V1);
        b.lw_g(S0, kCurrentActor);
        b.set(V0, kPlayer);
        b.sw_g(V0, kCurrentActor);
        b.sh_g(A1, kRangeLo);
        b.sh_g(A2, kRangeHi);
        b.sh_g(A3, kLevel);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnParts2, 0x8004634C);

    PSX_BH_BLOCK(cpu, 0x8004634C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPartBuffers, 0x80046354);

    PSX_BH_BLOCK(cpu, 0x80046354, 2);
    R(A0) = 14u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnPartRebuild, 0x8004635C);

    PSX_BH_BLOCK(cpu, 0x8004635C, 12);
    {
        Blk b(cpu, 0x8004635C);
        b.sw_g(S0, kCurrentActor);
        advance(b, 8u);
        close_frame(b);
        b.set(V0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    GROOM_RETURN(cpu, kFrame);

    PSX_FN_END();
}

namespace {

// a0 = record n's address; the last-record pointer raised to it.
inline void raise_last(Blk& b, u32 n) {
    b.set(A0, kTriggers + n * kTriggerSize);
    b.lw_g(V0, kTriggerEnd);
    if (b.r(V0) < b.r(A0)) b.sw_g(A0, kTriggerEnd);
}

}  // namespace

// Define trigger record n with its box in the script itself.
void func_800463AC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800463AC);

    PSX_BH_BLOCK(cpu, 0x800463AC, 8);
    {
        Blk b(cpu, 0x800463AC);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A0, b.r(V1) + 1u, V1);
        raise_last(b, b.r(A0));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x800463CC);

    PSX_BH_BLOCK(cpu, 0x800463CC, 34);
    {
        Blk b(cpu, 0x800463CC);
        b.lbu(V0, b.r(V1) + 10u, V1);
        b.sb(V0, b.r(A0), A0);
        b.lbu(V0, b.r(V1) + 11u, V1);
        b.sb(V0, b.r(A0) + 1u, A0);
        b.lhu(V0, b.r(V1) + 12u, V1);
        b.sh(V0, b.r(A0) + 2u, A0);
        b.lhu(V0, b.r(V1) + 14u, V1);
        b.sh(V0, b.r(A0) + 4u, A0);
        b.set(V0, b.r(V1) + 2u);
        b.sw(V0, b.r(A0) + 8u, A0);
        b.lhu(V0, b.r(V1) + 16u, V1);
        b.sh(V0, b.r(A0) + 6u, A0);
        b.set(V1, b.r(V1) + 18u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(16);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Define trigger record n of kind 1 with flag number n and its data in the
// script itself.
void func_80046454(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80046454);

    PSX_BH_BLOCK(cpu, 0x80046454, 8);
    {
        Blk b(cpu, 0x80046454);
        b.lw_g(V1, kScriptPtr);
        b.lbu(A1, b.r(V1) + 1u, V1);
        raise_last(b, b.r(A1));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80046474);

    PSX_BH_BLOCK(cpu, 0x80046474, 24);
    {
        Blk b(cpu, 0x80046474);
        b.set(V0, 1u);
        b.sb(V0, b.r(A0), A0);
        b.sh(A1, b.r(A0) + 2u, A0);
        b.lbu(V0, b.r(V1) + 25u, V1);
        b.sb(V0, b.r(A0) + 1u, A0);
        b.set(V0, b.r(V1) + 2u);
        b.sw(V0, b.r(A0) + 8u, A0);
        b.set(V1, b.r(V1) + 26u);
        b.sw_g(V1, kScriptPtr);
        PSX_CYC_ESTIMATE(15);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
