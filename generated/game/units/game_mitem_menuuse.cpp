// The game unit "game_mitem", fragment "menuuse": the use and examine
// actions of the item action menu and the item-class use handlers. A use
// sorts the item into its class by the game's thresholds, lets the class
// handler accept or refuse it, consumes one unit of an accepted item and
// asks for the close, or shows the class's refusal message. Examine loads
// the item's model, slides the menu away, runs the 3-D view and slides the
// menu back.
#include "game_mitem_frame.h"
#include "game_mitem_rows.h"

using namespace gmenu;

namespace {

constexpr u32 kThresholds = 0x8008E9D8u, kClassHandlers = 0x80092960u, kEffects = 0x8008E9A3u;
constexpr u32 kFnCompact = 0x8002CA54u, kFnItemUnder = 0x800560FCu, kFnModel = 0x80054C28u;
constexpr u32 kUseFrame = 32u;

}  // namespace

void func_80056980(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056980);

    PSX_BH_BLOCK(cpu, 0x80056980, 8);
    FRAME_PUSH(0x80056984, kUseFrame, 24u);
    SAVE(0x80056988, 20u, S1);
    SAVE(0x8005698C, 16u, S0);
    LBUA(kActSub, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800569C0, 0x800569A0)

    // Waiting for the refusal message, then back to the row choice.
    PSX_BH_BLOCK(cpu, 0x800569A0, 4);
    LBUA(kMessageByte, V0);
    R(V0) = R(V0) & 0x80u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80056B3C, 0x800569B0)

    PSX_BH_BLOCK(cpu, 0x800569B0, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 4u;
    SBA(0x800569B8, kReq, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056B3C);

    // The class: the highest one from 9 down whose threshold the id
    // reaches (no lower bound: the game's thresholds end the search).
    PSX_BH_BLOCK(cpu, 0x800569C0, 6);
    LBUA(kItemId, A0);
    R(S0) = 9;
    LBUA(kThresholds + 9u, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) >= R(V0))
    PSX_BRANCH_END(cpu, 0x80056A00, 0x800569E4)

    PSX_BH_BLOCK(cpu, 0x800569E4, 1);
    R(S0) = 8;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800569E8);

    PSX_BH_BLOCK(cpu, 0x800569E8, 4);
    LBUA(kThresholds + R(S0), V0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) >= R(V0))
    PSX_BRANCH_END(cpu, 0x80056A00, 0x800569F8)

    PSX_BH_BLOCK(cpu, 0x800569F8, 2);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x800569E8);

    PSX_BH_BLOCK(cpu, 0x80056A00, 9);
    LBUA(kGridCursor, V0);
    R(S1) = ((R(V0) >> 1) - 4u) & 0xFFu;
    LWA(kClassHandlers + 4u * R(S0), V0);
    R(A0) = R(S1);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL_REG(cpu, V0, 0x80056A24);

    PSX_BH_BLOCK(cpu, 0x80056A24, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056AF0, 0x80056A30)

    // Accepted: sound 3/6; one unit consumed, an emptied entry removed.
    PSX_BH_BLOCK(cpu, 0x80056A30, 4);
    PLAY_SOUND(3u, 6u, 0x80056A40);

    PSX_BH_BLOCK(cpu, 0x80056A40, 8);
    LWA(kItemListPtr, V1);
    R(V1) = R(V1) + 2u * R(S1);
    psx_bh_lbu(cpu, R(V1) + 1u, V0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056A98, 0x80056A60)

    PSX_BH_BLOCK(cpu, 0x80056A60, 5);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x80056A64, R(V1) + 1u, V0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80056A98, 0x80056A74)

    PSX_BH_BLOCK(cpu, 0x80056A74, 4);
    psx_bh_sb(cpu, 0x80056A74, R(V1), ZR, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCompact, 0x80056A88);

    PSX_BH_BLOCK(cpu, 0x80056A88, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnItemUnder, 0x80056A98);

    // The close request; the name of the item now under the cursor.
    PSX_BH_BLOCK(cpu, 0x80056A98, 14);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 2u;
    SBA(0x80056AA4, kReq, V0);
    LBUA(kItemId, T0);
    ITEM_TEXT(T0, 0x80056B3C);

    // Refused: the class's message; the back request cleared.
    PSX_BH_BLOCK(cpu, 0x80056AF0, 6);
    SBI(0x80056AF4, kActSub, 1u);
    R(A0) = 0xF6u + R(S0);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMessage, 0x80056B14);

    PSX_BH_BLOCK(cpu, 0x80056B14, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) & 0xFBu;
    SBA(0x80056B20, kReq, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056B3C);

    PSX_BH_BLOCK(cpu, 0x80056B3C, 6);
    RESTORE(24u, RA);
    RESTORE(20u, S1);
    RESTORE(16u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(kUseFrame);

    PSX_FN_END();
}

// A class handler that always refuses.
void func_80056B54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056B54);

    PSX_BH_BLOCK(cpu, 0x80056B54, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}

// A class handler that always refuses.
void func_80056B5C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056B5C);

    PSX_BH_BLOCK(cpu, 0x80056B5C, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}

// A class handler that always accepts.
void func_80056EC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056EC8);

    PSX_BH_BLOCK(cpu, 0x80056EC8, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}

// A class handler that always refuses.
void func_80056ED0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056ED0);

    PSX_BH_BLOCK(cpu, 0x80056ED0, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    RETURN_LEAF();

    PSX_FN_END();
}

// The acceptance of a flag-gated handler: the used-item byte, bit 0x80.
#define HAND_OVER(pc)                                  \
    (LBUA(kItemId, V1), SBA((pc), kUsedItem, V1),      \
     LBUA(kReq, V0), R(V0) = R(V0) | 0x80u, SBA((pc) + 12u, kReq, V0), R(V0) = 1)

// Accepted while bit (id - 27) of the array at 0x800B8F60 is set.
void func_80056B64(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056B64);

    PSX_BH_BLOCK(cpu, 0x80056B64, 7);
    FRAME_PUSH(0x80056B68, 24u, 16u);
    LBUA(kItemId, A1);
    R(A1) = R(A1) - 27u;
    R(A0) = kFlags8F60;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagTest, 0x80056B80);

    PSX_BH_BLOCK(cpu, 0x80056B80, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056BC0, 0x80056B88)

    PSX_BH_BLOCK(cpu, 0x80056B88, 12);
    HAND_OVER(0x80056B90);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80056BC0);

    PSX_BH_BLOCK(cpu, 0x80056BC0, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// The same code at another address.
void func_80056BD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056BD0);

    PSX_BH_BLOCK(cpu, 0x80056BD0, 7);
    FRAME_PUSH(0x80056BD4, 24u, 16u);
    LBUA(kItemId, A1);
    R(A1) = R(A1) - 27u;
    R(A0) = kFlags8F60;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagTest, 0x80056BEC);

    PSX_BH_BLOCK(cpu, 0x80056BEC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056C2C, 0x80056BF4)

    PSX_BH_BLOCK(cpu, 0x80056BF4, 12);
    HAND_OVER(0x80056BFC);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80056C2C);

    PSX_BH_BLOCK(cpu, 0x80056C2C, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// Item 0x3E only, while bit 35 of the array at 0x800B8F60 is set.
void func_80056C3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056C3C);

    PSX_BH_BLOCK(cpu, 0x80056C3C, 6);
    FRAME_PUSH(0x80056C40, 24u, 16u);
    LBUA(kItemId, V1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) != 0x3Eu)
    PSX_BRANCH_END(cpu, 0x80056CA8, 0x80056C54)

    PSX_BH_BLOCK(cpu, 0x80056C54, 4);
    R(A0) = kFlags8F60;
    R(A1) = 35;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagTest, 0x80056C64);

    PSX_BH_BLOCK(cpu, 0x80056C64, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056CA8, 0x80056C6C)

    PSX_BH_BLOCK(cpu, 0x80056C6C, 12);
    HAND_OVER(0x80056C74);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80056CA8);

    PSX_BH_BLOCK(cpu, 0x80056CA8, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}

// Recovery: the item's effect byte raises the hit value (a third, two
// thirds, to the limit; kinds 4..15 count without changing it) while it is
// below the limit, and cures condition 0x20 (with flag bit 67 of the array
// at 0x800C8694) or 0x02; either effect requests the wave panel's sweep.
void func_80056CB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056CB8);

    PSX_BH_BLOCK(cpu, 0x80056CB8, 10);
    FRAME_PUSH(0x80056CBC, 32u, 24u);
    SAVE(0x80056CC0, 20u, S1);
    SAVE(0x80056CC4, 16u, S0);
    LBUA(kItemId, V0);
    LBUA(kEffects + R(V0), S1);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S1) == 0)
    PSX_BRANCH_END(cpu, 0x80056E90, 0x80056CE0)

    PSX_BH_BLOCK(cpu, 0x80056CE0, 2);
    R(A2) = R(S1) & 0x0Fu;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A2) == 0)
    PSX_BRANCH_END(cpu, 0x80056DA0, 0x80056CE8)

    PSX_BH_BLOCK(cpu, 0x80056CE8, 5);
    LHA(kHitValue, V1);
    LBUA(kHitMax, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= static_cast<i32>(R(A1)))
    PSX_BRANCH_END(cpu, 0x80056DA0, 0x80056CFC)

    PSX_BH_BLOCK(cpu, 0x80056CFC, 6);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 0x20u;
    SBA(0x80056D04, kReq, V0);
    R(S0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A2) == 1u)
    PSX_BRANCH_END(cpu, 0x80056D20, 0x80056D14)

    PSX_BH_BLOCK(cpu, 0x80056D14, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A2) == 2u)
    PSX_BRANCH_END(cpu, 0x80056D40, 0x80056D1C)

    PSX_BH_BLOCK(cpu, 0x80056D1C, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A2) == 3u)
    PSX_BRANCH_END(cpu, 0x80056D60, 0x80056D70)

    // v + floor(L / 3), by the reciprocal.
    PSX_BH_BLOCK(cpu, 0x80056D20, 8);
    gmenu_multu(cpu, R(A1), 0xAAAAAAABu);
    R(V0) = (gmenu_mfhi(cpu) >> 1) & 0xFFu;
    R(V0) = R(V1) + R(V0);
    SHA(0x80056D38, kHitValue, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80056D70);

    // v + floor(2L / 3).
    PSX_BH_BLOCK(cpu, 0x80056D40, 8);
    gmenu_mult(cpu, R(A1) << 1, 0x55555556u);
    R(V0) = gmenu_mfhi(cpu);
    R(V0) = R(V1) + R(V0);
    SHA(0x80056D58, kHitValue, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x80056D70);

    PSX_BH_BLOCK(cpu, 0x80056D60, 3);
    SHA(0x80056D60, kHitValue, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056D70);

    // Clamped to the limit.
    PSX_BH_BLOCK(cpu, 0x80056D70, 4);
    LHA(kHitValue, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A1)) >= static_cast<i32>(R(V1)))
    PSX_BRANCH_END(cpu, 0x80056DA0, 0x80056D80)

    PSX_BH_BLOCK(cpu, 0x80056D80, 2);
    SHA(0x80056D80, kHitValue, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056DA0);

    // The cure part.
    PSX_BH_BLOCK(cpu, 0x80056DA0, 6);
    R(A2) = R(S1) & 0xF0u;
    LBUA(kCondition, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A2) == 0 || (R(V1) & 0x22u) == 0)
    PSX_BRANCH_END(cpu, 0x80056E90, 0x80056DB8)

    PSX_BH_BLOCK(cpu, 0x80056DB8, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A2) == 0x10u)
    PSX_BRANCH_END(cpu, 0x80056DD0, 0x80056DC0)

    PSX_BH_BLOCK(cpu, 0x80056DC0, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(A2) == 0x20u)
    PSX_BRANCH_END(cpu, 0x80056E40, 0x80056E90)

    PSX_BH_BLOCK(cpu, 0x80056DD0, 4);
    R(V0) = R(V1) & 0x20u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056E90, 0x80056DE0)

    PSX_BH_BLOCK(cpu, 0x80056DE0, 4);
    R(A0) = kFlags8694;
    R(A1) = 67;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagClear, 0x80056E00);

    PSX_BH_BLOCK(cpu, 0x80056E00, 10);
    LBUA(kCondition, V0);
    R(V0) = R(V0) & 0xDFu;
    SBA(0x80056E0C, kCondition, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056E60);

    PSX_BH_BLOCK(cpu, 0x80056E40, 4);
    R(V0) = R(V1) & 2u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056E90, 0x80056E4C)

    PSX_BH_BLOCK(cpu, 0x80056E4C, 4);
    R(V0) = R(V1) & 0xFDu;
    SBA(0x80056E50, kCondition, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056E60);

    PSX_BH_BLOCK(cpu, 0x80056E60, 6);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 0x10u;
    SBA(0x80056E6C, kReq, V0);
    R(S0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80056E90);

    // The sweep requested when anything was applied.
    PSX_BH_BLOCK(cpu, 0x80056E90, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x80056EB0, 0x80056E98)

    PSX_BH_BLOCK(cpu, 0x80056E98, 6);
    SBI(0x80056E9C, kWaveState, 2u);
    SBI(0x80056EA4, kBusy, 0xFFu);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80056EB0);

    PSX_BH_BLOCK(cpu, 0x80056EB0, 6);
    R(V0) = R(S0);
    RESTORE(24u, RA);
    RESTORE(20u, S1);
    RESTORE(16u, S0);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(32u);

    PSX_FN_END();
}

// Examine: 0 load the model; 1 slide the menu out over eight calls; 2 the
// 3-D view until it ends; 3 slide back, then back to the row choice.
void func_80056ED8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80056ED8);

    PSX_BH_BLOCK(cpu, 0x80056ED8, 5);
    FRAME_PUSH(0x80056EDC, 24u, 16u);
    LBUA(kActSub, V1);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80056EF4, 0x80056EEC)

    PSX_BH_BLOCK(cpu, 0x80056EEC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 1u)
    PSX_BRANCH_END(cpu, 0x80056F10, 0x80056F38)

    PSX_BH_BLOCK(cpu, 0x80056F38, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 2u)
    PSX_BRANCH_END(cpu, 0x80056F50, 0x80056F40)

    PSX_BH_BLOCK(cpu, 0x80056F40, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V1) == 3u)
    PSX_BRANCH_END(cpu, 0x80056F80, 0x80056FF0)

    PSX_BH_BLOCK(cpu, 0x80056EF4, 5);
    SBI(0x80056EF8, kActSub, 1u);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnModel, 0x80056F10);

    PSX_BH_BLOCK(cpu, 0x80056F10, 6);
    LBUA(kSlide, V0);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    SBA(0x80056F1C, kSlide, V0);
    R(V0) = R(V0) & 8u;
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056FC0, 0x80056F28)

    PSX_BH_BLOCK(cpu, 0x80056F28, 4);
    SBI(0x80056F2C, kActSub, 2u);
    SBA(0x80056F30, kViewStep, ZR);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80056F50);

    PSX_BH_BLOCK(cpu, 0x80056F50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnView3d, 0x80056F58);

    PSX_BH_BLOCK(cpu, 0x80056F58, 3);
    R(V0) = R(V0) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80056FF0, 0x80056F64)

    PSX_BH_BLOCK(cpu, 0x80056F64, 3);
    SBI(0x80056F68, kActSub, 3u);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056F80);

    PSX_BH_BLOCK(cpu, 0x80056F80, 6);
    LBUA(kSlide, V0);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    SBA(0x80056F8C, kSlide, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80056FC0, 0x80056F98)

    PSX_BH_BLOCK(cpu, 0x80056F98, 4);
    LBUA(kReq, V0);
    R(V0) = R(V0) | 4u;
    SBA(0x80056FA0, kReq, V0);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80056FC0);

    PSX_BH_BLOCK(cpu, 0x80056FC0, 10);
    LBUA(kItemId, T0);
    ITEM_TEXT(T0, 0x80056FF0);

    PSX_BH_BLOCK(cpu, 0x80056FF0, 3);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    RETURN_POP(24u);

    PSX_FN_END();
}
