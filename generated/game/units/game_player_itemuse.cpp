// The game unit "game_player", fragment "itemuse": a spot where the player
// uses an item. The trigger kind arms the question (step 1: message 217
// naming the item; on the first option the spot's done flag, sound 38 and
// message 195) or, at a spot already done, the cut-in (step 35: the
// partner object shown, the camera on the record's view while the step
// counts down, then the view back, a screen request on the partner record
// and the object hidden again). The step routine runs the step that the
// step table gives for ItemUseStep once a frame. Slots, views and the zone
// seek are not checked.
#include "game_task_frame.h"
#include "game_player_rows.h"

using namespace gtask;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kItemUseStep = 0x800C8458u, kStepTable = 0x8001041Cu, kStepCount = 36u;
constexpr u32 kDoneFlags = 0x800C86B4u, kObjectFlags = 0x800C86DCu, kGameFlags = 0x800C8700u;
constexpr u32 kItemNameFlag = 124u, kItemKey = 61u, kItemKeyOther = 13u;
constexpr u32 kControlBits = 0x800CAB00u, kControlStart = 0x40u, kControlCutIn = 0x45u;
constexpr u32 kPlayerType = 0x800C5125u, kPlayerHit = 0x800C51AEu;
constexpr u32 kRoomObjects2 = 0x800B7F88u;
constexpr u32 kViewIndex = 0x800C8662u, kSavedView = 0x800C8664u;
constexpr u32 kRoomData = 0x800CAB10u, kViewZone = 0x800CAB0Cu, kZoneListWord = 72u, kZoneBytes = 20u;
constexpr u32 kMessageFlags = 0x800C8665u, kNameId = 0x800C8666u, kUseItemIndex = 0x800AEDB8u;
constexpr u32 kScreenBits = 0x7F00u;
constexpr u32 kMsgPlayerType = 215u, kMsgNoItem = 216u, kMsgQuestion = 217u, kMsgDone = 195u;
constexpr u32 kSoundCutIn = 36u, kSoundDone = 38u;
constexpr u32 kFnFindItem = 0x8002CD00u, kFnFlagTest = 0x80048F54u, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnSound = 0x800523E4u, kFnViewSeek = 0x80017F8Cu;
constexpr u32 kStepQuestion = 1u, kStepAnswer = 3u, kStepRestored = 4u, kStepCutIn = 35u;

inline void store_step(CPUState* cpu, u32 pc, u32 v) {
    R(V0) = v;
    R(AT) = hi16(kItemUseStep);
    psx_bh_sb(cpu, pc, kItemUseStep, V0, AT);
}

// The name the messages insert: item 13 while game flag 124 is set (v0),
// else item 61.
inline void store_item_name(CPUState* cpu, u32 pc) {
    R(V0) = R(V0) != 0 ? kItemKeyOther : kItemKey;
    R(AT) = hi16(kNameId);
    psx_bh_sb(cpu, pc, kNameId, V0, AT);
}

// The flags byte of entry `slot` of the second room object list, through
// a read, an operation and a write back.
inline void object_flags(CPUState* cpu, u32 pc, u32 slot, bool show) {
    R(V0) = slot << 2;
    R(AT) = hi16(kRoomObjects2) + R(V0);
    psx_bh_lw(cpu, kRoomObjects2 + R(V0), V1, AT);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    R(V0) = show ? (R(V0) | 1u) : (R(V0) & 0xFEu);
    psx_bh_sb(cpu, pc, R(V1), V0, V1);
}

}  // namespace

// The trigger kind: a0 = the record R (kept in s0); s1 = the partner
// record. Returns 0.
void func_80038718(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038718);

    PSX_BH_BLOCK(cpu, 0x80038718, 22);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x8003871C, R(SP) + 24u, RA, SP);
    psx_bh_sw(cpu, 0x80038720, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x80038724, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    R(AT) = hi16(kItemUseStep);
    psx_bh_lbu(cpu, kItemUseStep, V0, AT);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0x80038910);
    R(AT) = hi16(kPlayerHit);
    psx_bh_lbu(cpu, kPlayerHit, V0, AT);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0x80038910);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    PSX_CYC_ESTIMATE(3);
    if ((R(V0) & kScreenBits) != 0) PSX_GOTO(cpu, 0x80038910);
    R(AT) = hi16(kControlBits);
    psx_bh_lhu(cpu, kControlBits, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & kControlStart) == 0)
    PSX_BRANCH_END(cpu, 0x80038910, 0x80038770)

    // The partner record and its object's flag.
    PSX_BH_BLOCK(cpu, 0x80038770, 8);
    psx_bh_lhu(cpu, R(S0) + kTrigParam2, V0, S0);
    R(S1) = kTriggerSlot0 + R(V0) * kTriggerSlotBytes;
    psx_bh_lhu(cpu, R(S1) + kTrigParam3, A1, S1);
    R(A0) = kObjectFlags;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80038790);

    PSX_BH_BLOCK(cpu, 0x80038790, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 0) PSX_GOTO(cpu, 0x80038910);
    R(AT) = hi16(kPlayerType);
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 3u) == 3u)
    PSX_BRANCH_END(cpu, 0x800387B0, 0x800387C8)

    PSX_BH_BLOCK(cpu, 0x800387B0, 4);
    R(A0) = kMsgPlayerType;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMessageStart, 0x80038910);

    // The spot's done flag.
    PSX_BH_BLOCK(cpu, 0x800387C8, 4);
    psx_bh_lhu(cpu, R(S0) + kTrigParam1, A1, S0);
    R(A0) = kDoneFlags;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagTest, 0x800387D8);

    PSX_BH_BLOCK(cpu, 0x800387D8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80038860, 0x800387E0)

    // Question: item 61 in the list, or game flag 124.
    PSX_BH_BLOCK(cpu, 0x800387E0, 4);
    R(A0) = kItemKey;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFindItem, 0x800387F0);

    PSX_BH_BLOCK(cpu, 0x800387F0, 6);
    PSX_CYC_ESTIMATE(2);
    if ((R(V0) & 0x80000000u) == 0) PSX_GOTO(cpu, 0x80038840);
    R(A0) = kGameFlags;
    R(A1) = kItemNameFlag;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80038808);

    PSX_BH_BLOCK(cpu, 0x80038808, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0x80038840);
    R(A0) = kMsgNoItem;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnMessageStart, 0x80038910);

    PSX_BH_BLOCK(cpu, 0x80038840, 6);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038844, kCurrentTriggerPointer, S0, AT);
    store_step(cpu, 0x8003884C, kStepQuestion);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038910);

    // Cut-in: the partner object shown, sound 36.
    PSX_BH_BLOCK(cpu, 0x80038860, 14);
    psx_bh_lhu(cpu, R(S1) + kTrigParam2, A0, S1);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038868, kCurrentTriggerPointer, S0, AT);
    object_flags(cpu, 0x80038880, R(A0), true);
    R(A0) = 2u;
    R(A1) = kSoundCutIn;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80038898);

    // The record's view, the old one saved, the zone list from its start.
    PSX_BH_BLOCK(cpu, 0x80038898, 14);
    R(AT) = hi16(kViewIndex);
    psx_bh_lbu(cpu, kViewIndex, A1, AT);
    store_step(cpu, 0x800388A0, kStepCutIn);
    psx_bh_lbu(cpu, R(S0) + kTrigParam3, A0, S0);
    R(AT) = hi16(kViewIndex);
    psx_bh_sb(cpu, 0x800388AC, kViewIndex, A0, AT);
    R(AT) = hi16(kRoomData);
    psx_bh_lw(cpu, kRoomData, V0, AT);
    psx_bh_lw(cpu, R(V0) + kZoneListWord, V0, V0);
    R(AT) = hi16(kViewZone);
    psx_bh_sw(cpu, 0x800388C0, kViewZone, V0, AT);
    R(AT) = hi16(kSavedView);
    psx_bh_sb(cpu, 0x800388C8, kSavedView, A1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800388D0);

    // The zone seek: on by 20 bytes until a zone of the new view.
    PSX_BH_BLOCK(cpu, 0x800388D0, 10);
    R(AT) = hi16(kViewZone);
    psx_bh_lw(cpu, kViewZone, V1, AT);
    psx_bh_lhu(cpu, R(V1) + 2u, V0, V1);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == R(A0)) PSX_GOTO(cpu, 0x800388F8);
    R(V1) = R(V1) + kZoneBytes;
    psx_bh_sw(cpu, 0x800388EC, kViewZone, V1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800388D0);

    PSX_BH_BLOCK(cpu, 0x800388F8, 6);
    R(AT) = hi16(kControlBits);
    psx_bh_lhu(cpu, kControlBits, V0, AT);
    R(V0) = R(V0) & (0xFFFFu & ~kControlCutIn);
    psx_bh_sh(cpu, 0x80038908, kControlBits, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80038910);

    PSX_BH_BLOCK(cpu, 0x80038910, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The step routine: the step of ItemUseStep from the step table; values of
// 36 and more count down.
void func_80038928(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80038928);

    PSX_BH_BLOCK(cpu, 0x80038928, 7);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8003892C, R(SP) + 16u, RA, SP);
    R(AT) = hi16(kItemUseStep);
    psx_bh_lbu(cpu, kItemUseStep, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) >= kStepCount)
    if (psx_take_) PSX_LEAVE(cpu, 0x80038AFCu);
    PSX_GOTO(cpu, 0x80038944);
    }

    PSX_BH_BLOCK(cpu, 0x80038944, 6);
    R(V0) = R(V0) << 2;
    R(AT) = hi16(kStepTable) + R(V0);
    psx_bh_lw(cpu, kStepTable + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

void psx_alias_body_80038928(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80038928, entry);

    // Question: the item's list index kept, its name, message 217.
    PSX_BH_BLOCK(cpu, 0x8003895C, 4);
    R(A0) = kItemKey;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFindItem, 0x8003896C);

    PSX_BH_BLOCK(cpu, 0x8003896C, 6);
    R(AT) = hi16(kUseItemIndex);
    psx_bh_sw(cpu, 0x80038970, kUseItemIndex, V0, AT);
    R(A0) = kGameFlags;
    R(A1) = kItemNameFlag;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80038984);

    PSX_BH_BLOCK(cpu, 0x80038984, 7);
    store_item_name(cpu, 0x80038990);
    R(A0) = kMsgQuestion;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnMessageStart, 0x800389A0);

    PSX_BH_BLOCK(cpu, 0x800389A0, 4);
    store_step(cpu, 0x800389A4, kStepAnswer);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038B14);

    // Answer: wait for the messages; the second option ends the sequence,
    // the first marks the spot done.
    PSX_BH_BLOCK(cpu, 0x800389B0, 8);
    R(AT) = hi16(kMessageFlags);
    psx_bh_lbu(cpu, kMessageFlags, V0, AT);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & 0x80u) != 0) PSX_GOTO(cpu, 0x80038B14);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x800389DC, 0x800389D0)

    PSX_BH_BLOCK(cpu, 0x800389D0, 3);
    store_step(cpu, 0x800389D4, 0u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80038B14);

    PSX_BH_BLOCK(cpu, 0x800389DC, 5);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_lw(cpu, kCurrentTriggerPointer, V0, AT);
    psx_bh_lhu(cpu, R(V0) + kTrigParam1, A1, V0);
    R(A0) = kDoneFlags;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFlagSet, 0x800389F0);

    PSX_BH_BLOCK(cpu, 0x800389F0, 4);
    R(A0) = 2u;
    R(A1) = kSoundDone;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80038A00);

    PSX_BH_BLOCK(cpu, 0x80038A00, 4);
    R(A0) = kGameFlags;
    R(A1) = kItemNameFlag;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagTest, 0x80038A10);

    PSX_BH_BLOCK(cpu, 0x80038A10, 8);
    store_item_name(cpu, 0x80038A1C);
    R(A0) = kMsgDone;
    R(A1) = kMessageMaskAll;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnMessageStart, 0x80038A30);

    PSX_BH_BLOCK(cpu, 0x80038A30, 3);
    store_step(cpu, 0x80038A34, 0u);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x80038B14);

    // Cut-in end: the view applied, the partner's object hidden.
    PSX_BH_BLOCK(cpu, 0x80038A3C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewSeek, 0x80038A44);

    PSX_BH_BLOCK(cpu, 0x80038A44, 14);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_lw(cpu, kCurrentTriggerPointer, V0, AT);
    psx_bh_lhu(cpu, R(V0) + kTrigParam2, A0, V0);
    store_step(cpu, 0x80038A54, 0u);
    object_flags(cpu, 0x80038A6C, R(A0), false);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80038B14);

    // View restore: the screen request, the saved view, the control bits
    // back and the partner record current.
    PSX_BH_BLOCK(cpu, 0x80038A7C, 30);
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_lw(cpu, kCurrentTriggerPointer, A0, AT);
    store_step(cpu, 0x80038A84, kStepRestored);
    R(AT) = hi16(kGameFlagWords);
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = R(V0) | kScreenRequestBit;
    psx_bh_sw(cpu, 0x80038A94, kGameFlagWords, V0, AT);
    R(AT) = hi16(kSavedView);
    psx_bh_lbu(cpu, kSavedView, V0, AT);
    R(AT) = hi16(kViewIndex);
    psx_bh_sb(cpu, 0x80038AA4, kViewIndex, V0, AT);
    R(AT) = hi16(kControlBits);
    psx_bh_lhu(cpu, kControlBits, V0, AT);
    R(V0) = R(V0) | kControlCutIn;
    psx_bh_sh(cpu, 0x80038AB8, kControlBits, V0, AT);
    psx_bh_lhu(cpu, R(A0) + kTrigParam2, V0, A0);
    R(V0) = kTriggerSlot0 + R(V0) * kTriggerSlotBytes;
    R(AT) = hi16(kCurrentTriggerPointer);
    psx_bh_sw(cpu, 0x80038AE0, kCurrentTriggerPointer, V0, AT);
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0x80038B14);

    // View apply, then the count-down.
    PSX_BH_BLOCK(cpu, 0x80038AF4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewSeek, 0x80038AFC);

    PSX_BH_BLOCK(cpu, 0x80038AFC, 6);
    R(AT) = hi16(kItemUseStep);
    psx_bh_lbu(cpu, kItemUseStep, V0, AT);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x80038B0C, kItemUseStep, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80038B14);

    PSX_BH_BLOCK(cpu, 0x80038B14, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
