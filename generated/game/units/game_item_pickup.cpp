// The game's item unit "game_item", fragment "pickup": the pick-up of the
// handled trigger's item into the item list (stacking stackable items up
// to 250, a new entry with a free icon slot otherwise), its reverse, the
// put-back of the entry the last search found, and the compaction of the
// 48-entry item box.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kTriggerState = 0x800B89E4u;
constexpr u32 kRoomObjects = 0x800B7F88u;
constexpr u32 kObjectTable = 0x800C3024u, kObjectSlotBytes = 132u, kObjectSlotWords = 33u;
constexpr u32 kFreeSlots = 0x800CF62Eu;
constexpr u32 kPickupFlags = 0x800C86DCu;
constexpr u32 kPickedId = 0x800C8673u, kPutBackId = 0x800C8672u;
constexpr u32 kMessageItem = 0x800C8666u;
constexpr u32 kGameFlags = 0x800C3004u, kDoubleAmounts = 0x50000u;
constexpr u32 kRoomData = 0x800CAB10u, kRoomIcons = 120u;
constexpr u32 kListPointer = 0x800BAC20u, kItemCount = 0x800C8667u;
constexpr u32 kIconSlots = 0x800BAD00u, kIconMask = 0x800BAC3Au;
constexpr u32 kSearchResult = 0x800BACE4u;
constexpr u32 kPlayerTypeByte = 0x800C5125u;
constexpr u32 kItemBox = 0x800C8724u, kItemBoxEntries = 48u;
constexpr u32 kStackLimit = 250u;
// Item record fields.
constexpr u32 kRecId = 8u, kRecAmount = 9u, kRecObject = 10u, kRecFlag = 20u;
constexpr u32 kObjSlot = 134u;
constexpr u32 kFnWordFill = 0x80023450u, kFnFlagClear = 0x80048F28u, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnIconUpload = 0x8005A8E4u, kFnRemove = 0x8002C9ECu;
constexpr u32 kFramePick = 40u, kFramePut = 24u;
}  // namespace

// Item pick-up of the trigger being handled.
void func_8002CD78(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002CD78);

    PSX_BH_BLOCK(cpu, 0x8002CD78, 14);
    R(SP) = R(SP) - kFramePick;
    for (u32 i = 0; i < 5; ++i) psx_bh_sw(cpu, 0x8002CD7C + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002CD90, R(SP) + 36u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kTriggerState, S0, AT);
    psx_bh_sb(cpu, 0x8002CD98, R(S0), ZR, S0);
    psx_bh_lw(cpu, R(S0) + 8u, S1, S0);
    psx_bh_lbu(cpu, R(S1) + kRecObject, V0, S1);
    psx_bh_lw(cpu, kRoomObjects + (R(V0) << 2), V1, AT);
    psx_bh_sb(cpu, 0x8002CDA8, R(V1), ZR, V1);
    psx_bh_lhu(cpu, R(V1) + kObjSlot, A0, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x8002CDD0, 0x8002CDB0)

    // The attached object slot is freed.
    PSX_BH_BLOCK(cpu, 0x8002CDB0, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kFreeSlots, V0, AT);
    R(V0) = R(V0) + 1u;
    psx_bh_sb(cpu, 0x8002CDBC, kFreeSlots, V0, AT);
    R(A0) = kObjectTable + mul32(R(A0), kObjectSlotBytes);
    R(A1) = kObjectSlotWords;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnWordFill, 0x8002CDD0);

    PSX_BH_BLOCK(cpu, 0x8002CDD0, 5);
    R(A0) = kPickupFlags;
    psx_bh_lbu(cpu, R(S1) + kRecFlag, A1, S1);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagClear, 0x8002CDE4);

    // Id, amount and the stackable test (message items 11..18 and 47).
    PSX_BH_BLOCK(cpu, 0x8002CDE4, 12);
    psx_bh_lbu(cpu, R(S1) + kRecId, S3, S1);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002CDEC, kPickedId, S3, AT);
    psx_bh_lbu(cpu, R(S1) + kRecAmount, S2, S1);
    psx_bh_lbu(cpu, kMessageItem, V0, AT);
    R(S4) = (R(V0) - 11u < 8u || R(V0) == 47u) ? 1u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(S4) == 0)
    PSX_BRANCH_END(cpu, 0x8002CEC0, 0x8002CE14)

    PSX_BH_BLOCK(cpu, 0x8002CE14, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kGameFlags, V0, AT);
    R(V0) = R(V0) & kDoubleAmounts;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002CE2C, 0x8002CE24)

    PSX_BH_BLOCK(cpu, 0x8002CE24, 2);
    R(S2) = R(S2) << 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002CE2C);

    // Merge into the entries of the same id, up to 250 each.
    PSX_BH_BLOCK(cpu, 0x8002CE2C, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerTypeByte, V0, AT);
    R(V0) = R(V0) & 3u;
    R(T1) = R(V0) == 1u ? 8u : 6u;
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T4, AT);
    R(T2) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002CE4C);

    PSX_BH_BLOCK(cpu, 0x8002CE4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T2), R(T1)))
    PSX_BRANCH_END(cpu, 0x8002CE54, 0x8002CEC0)

    PSX_BH_BLOCK(cpu, 0x8002CE54, 4);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1), V0, T4);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != R(S3))
    PSX_BRANCH_END(cpu, 0x8002CEB0, 0x8002CE64)

    PSX_BH_BLOCK(cpu, 0x8002CE64, 5);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1) + 1u, V0, T4);
    R(V0) = R(V0) + (R(S2) & 0xFFu);
    R(V1) = lt_s(kStackLimit, R(V0)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002CE88, 0x8002CE78)

    PSX_BH_BLOCK(cpu, 0x8002CE78, 3);
    psx_bh_sb(cpu, 0x8002CE78, R(T4) + (R(T2) << 1) + 1u, V0, T4);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CF50);

    // Over 250: the entry is filled when a new one fits, else the next.
    PSX_BH_BLOCK(cpu, 0x8002CE88, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(!lt_s(R(V1), R(T1)))
    PSX_BRANCH_END(cpu, 0x8002CEB0, 0x8002CE98)

    PSX_BH_BLOCK(cpu, 0x8002CE98, 5);
    R(V1) = kStackLimit;
    psx_bh_sb(cpu, 0x8002CE9C, R(T4) + (R(T2) << 1) + 1u, V1, T4);
    R(S2) = R(V0) - kStackLimit;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002CEC0);

    PSX_BH_BLOCK(cpu, 0x8002CEB0, 2);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CE4C);

    // Append at the count (no capacity test: callers offer the pick-up
    // only when an entry is free); the lowest clear bit of the icon mask.
    PSX_BH_BLOCK(cpu, 0x8002CEC0, 9);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V1, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T4, AT);
    psx_bh_sb(cpu, 0x8002CED0, R(T4) + (R(V1) << 1), S3, T4);
    psx_bh_sb(cpu, 0x8002CED4, R(T4) + (R(V1) << 1) + 1u, S2, T4);
    psx_bh_lbu(cpu, kIconMask, T0, AT);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002CEE4);

    PSX_BH_BLOCK(cpu, 0x8002CEE4, 3);
    R(V0) = psx_srl(R(T0), R(A1)) & 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002CEF8, 0x8002CEF0)

    PSX_BH_BLOCK(cpu, 0x8002CEF0, 2);
    R(A1) = R(A1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CEE4);

    // The slot for the new entry and its icon from the room's images.
    PSX_BH_BLOCK(cpu, 0x8002CEF8, 18);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V1, AT);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002CF04, kIconSlots + R(V1), A1, AT);
    R(T0) = (R(T0) | psx_sll(1u, R(A1)));
    psx_bh_sb(cpu, 0x8002CF0C, kIconMask, T0, AT);
    psx_bh_lw(cpu, kTriggerState, V0, AT);
    psx_bh_lw(cpu, R(V0) + 8u, V0, V0);
    psx_bh_lbu(cpu, R(V0) + kRecObject, A0, V0);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRoomData, V0, AT);
    psx_bh_lw(cpu, R(V0) + kRoomIcons, A2, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnIconUpload, 0x8002CF40);

    PSX_BH_BLOCK(cpu, 0x8002CF40, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(V0) = R(V0) + 1u;
    psx_bh_sb(cpu, 0x8002CF4C, kItemCount, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002CF50);

    PSX_BH_BLOCK(cpu, 0x8002CF50, 8);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    for (u32 i = 0; i < 5; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFramePick;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Put-back of the entry the last search found into the handled trigger's
// pick-up; the entry is removed and the count lowered.
void func_8002D06C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002D06C);

    PSX_BH_BLOCK(cpu, 0x8002D06C, 20);
    R(SP) = R(SP) - kFramePut;
    psx_bh_sw(cpu, 0x8002D070, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002D074, R(SP) + 20u, RA, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kTriggerState, V0, AT);
    psx_bh_sb(cpu, 0x8002D080, R(V0), ZR, V0);
    psx_bh_lw(cpu, R(V0) + 8u, S0, V0);
    psx_bh_lw(cpu, kSearchResult, V1, AT);
    psx_bh_lbu(cpu, R(V1) + 1u, V0, V1);
    psx_bh_sb(cpu, 0x8002D090, R(S0) + kRecAmount, V0, S0);
    psx_bh_lbu(cpu, R(S0) + kRecObject, V0, S0);
    psx_bh_lw(cpu, kRoomObjects + (R(V0) << 2), V1, AT);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002D0A4, R(V1), V0, V1);
    R(A0) = kPickupFlags;
    psx_bh_lbu(cpu, R(S0) + kRecFlag, A1, S0);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnFlagSet, 0x8002D0C0);

    PSX_BH_BLOCK(cpu, 0x8002D0C0, 12);
    psx_bh_lbu(cpu, R(S0) + kRecId, V0, S0);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002D0C8, kPutBackId, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kSearchResult, V1, AT);
    psx_bh_sb(cpu, 0x8002D0D4, R(V1), ZR, V1);
    psx_bh_sb(cpu, 0x8002D0D8, R(V1) + 1u, ZR, V1);
    psx_bh_lw(cpu, kSearchResult, A0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnRemove, 0x8002D0F0);

    PSX_BH_BLOCK(cpu, 0x8002D0F0, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(V0) = R(V0) - 1u;
    psx_bh_sb(cpu, 0x8002D0FC, kItemCount, V0, AT);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFramePut;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Item box compaction: used entries to the front in order, the rest zeroed.
void func_8002D980(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002D980);

    PSX_BH_BLOCK(cpu, 0x8002D980, 3);
    R(T2) = 0;
    R(T3) = 0;
    R(T4) = kItemBox;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002D98C);

    PSX_BH_BLOCK(cpu, 0x8002D98C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T2) < kItemBoxEntries)
    PSX_BRANCH_END(cpu, 0x8002D994, 0x8002D9EC)

    PSX_BH_BLOCK(cpu, 0x8002D994, 3);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1), V0, T4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002D9DC, 0x8002D9A0)

    PSX_BH_BLOCK(cpu, 0x8002D9A0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) == R(T2))
    PSX_BRANCH_END(cpu, 0x8002D9D4, 0x8002D9A8)

    PSX_BH_BLOCK(cpu, 0x8002D9A8, 6);
    psx_bh_sb(cpu, 0x8002D9A8, R(T4) + (R(T3) << 1), V0, T4);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1) + 1u, V0, T4);
    psx_bh_sb(cpu, 0x8002D9B0, R(T4) + (R(T3) << 1) + 1u, V0, T4);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002D9D4);

    PSX_BH_BLOCK(cpu, 0x8002D9D4, 1);
    R(T3) = R(T3) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002D9DC);

    PSX_BH_BLOCK(cpu, 0x8002D9DC, 2);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002D98C);

    PSX_BH_BLOCK(cpu, 0x8002D9EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) < kItemBoxEntries)
    PSX_BRANCH_END(cpu, 0x8002D9F4, 0x8002DA30)

    PSX_BH_BLOCK(cpu, 0x8002D9F4, 4);
    psx_bh_sb(cpu, 0x8002D9F4, R(T4) + (R(T3) << 1), ZR, T4);
    psx_bh_sb(cpu, 0x8002D9F8, R(T4) + (R(T3) << 1) + 1u, ZR, T4);
    R(T3) = R(T3) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002D9EC);

    PSX_BH_BLOCK(cpu, 0x8002DA30, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
