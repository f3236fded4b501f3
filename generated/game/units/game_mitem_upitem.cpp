// The item page's combination check and confirmation with the seven
// combination actions, the item icon refresh, the room-change picture
// load, the byte copy and the VRAM rectangle clear (unit "game_mitem",
// fragment "upitem"). This unit's frame: word and halfword loads clear the
// load-delay countdowns of every named register but r0.
#define PSX_CU_LOAD_CLEAR_MASK 0xFFFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0xFFFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_mitem_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kItemListPointer = 0x800BAC20u, kItemCount = 0x800C8667u;
constexpr u32 kItemCursor = 0x800B8C0Bu, kPartnerCursor = 0x800B8C0Du, kCursorItem = 0x800B8C03u;
constexpr u32 kPageMode = 0x800B8C0Au, kPageFlags = 0x800B8BFBu, kPendingMessage = 0x800B8BFAu;
constexpr u32 kMessageChoice = 0x800C8665u, kStage = 0x800C8660u, kRoom = 0x800C8661u;
constexpr u32 kMenuBufferTag = 0x800B8C06u, kIconRows = 0x800BAD00u, kIconOfClass = 0x8008E87Cu;
constexpr u32 kPictureIndex = 0x800BAAD5u, kPictureFiles = 0x800929A4u;
// ItemAttributeTable row of item id n at 0x8008E8A4 + 4 (n - 1): the limit
// byte +0 and the class byte +2, addressed from the id.
constexpr u32 kLimitOfId = 0x8008E8A0u, kClassOfId = 0x8008E8A2u;
constexpr u32 kCombineLists = 0x8008E7E4u, kCombineHandlers = 0x80092984u;
constexpr u32 kFlagBits = 0x800C8700u;
constexpr u32 kFnSound = 0x800523E4u, kFnIcons = 0x80057EF4u, kFnCompact = 0x8002CA54u;
constexpr u32 kFnCursorItem = 0x800560FCu, kFnFlagSet = 0x80048F00u;
constexpr u32 kFnRead = 0x8002ADB8u, kFnReadVblank = 0x8002AE94u, kFnIcon = 0x8005A8E4u;
constexpr u32 kFnImage = 0x8005A7C4u, kFnFill = 0x80063A48u;
constexpr u32 kIconSheetFile = 14u;

// Item index of a cursor byte.
inline u32 cursor_index(u32 b) { return ((b >> 1) - 4u) & 0xFFu; }
inline bool in_range(u32 id, u32 lo, u32 n) { return id - lo < n; }
}  // namespace

void func_80057830(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057830);

    // S, P, the selected item's combination list and both ids.
    PSX_BH_BLOCK(cpu, 0x80057830, 40);
    frame_open(cpu, 0x80057830, 40u, 16u, {S0, S1, S2, S3, S4}, 36u);
    gbu(cpu, kItemCursor, V0);
    R(S0) = cursor_index(R(V0));
    gbu(cpu, kCursorItem, V0);
    gbu(cpu, kPartnerCursor, V1);
    R(S1) = cursor_index(R(V1));
    R(AT) = hi_of(kClassOfId);
    psx_bh_lb(cpu, kClassOfId + 4u * R(V0), V0, AT);
    R(AT) = hi_of(kCombineLists);
    psx_bh_lw(cpu, kCombineLists + 4u * R(V0), S4, AT);
    gw(cpu, kItemListPointer, V1);
    psx_bh_lbu(cpu, R(V1) + 2u * R(S0), S2, V1);
    psx_bh_lbu(cpu, R(V1) + 2u * R(S1), S3, V1);
    fbu(cpu, S4, 0u, A0);
    R(A1) = 0;
    R(V1) = R(S4) + 1u;
    PSX_CYC_ESTIMATE(22);
    PSX_BRANCH_BEGIN(R(A0) == 0)
    PSX_BRANCH_END(cpu, 0x80057A14, 0x800578D0)

    // Row k: its partner id against P's.
    PSX_BH_BLOCK(cpu, 0x800578D0, 5);
    fbu(cpu, V1, 0u, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(S3))
    PSX_BRANCH_END(cpu, 0x800578F8, 0x800578E4)

    PSX_BH_BLOCK(cpu, 0x800578E4, 5);
    R(A1) = R(A1) + 1u;
    R(V1) = R(V1) + 4u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(lt_s(R(A1), R(A0)))
    PSX_BRANCH_END(cpu, 0x800578D0, 0x80057A14)

    // The count precondition of the row's action number.
    PSX_BH_BLOCK(cpu, 0x800578F8, 14);
    R(S4) = R(V1);
    fbu(cpu, S4, 3u, V0);
    gw(cpu, kItemListPointer, A2);
    psx_bh_lbu(cpu, R(A2) + 2u * R(S0) + 1u, T0, A2);
    psx_bh_lbu(cpu, R(A2) + 2u * R(S1) + 1u, T1, A2);
    R(T2) = R(V0) < 6u ? 1u : (R(V0) == 6u ? (R(T0) == 0 ? 1u : 0u) : (R(T1) == 0 ? 1u : 0u));
    PSX_CYC_ESTIMATE(9);
    PSX_BRANCH_BEGIN(R(T2) == 0)
    PSX_BRANCH_END(cpu, 0x800579FC, 0x80057930)

    PSX_BH_BLOCK(cpu, 0x80057930, 5);
    R(A0) = 3;
    R(A1) = 6;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80057944);

    // Ids 0x13..0x1A combine only in stage 3, room 9.
    PSX_BH_BLOCK(cpu, 0x80057944, 4);
    R(V0) = R(S2) - 0x13u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) < 8u)
    PSX_BRANCH_END(cpu, 0x80057954, 0x8005797C)

    PSX_BH_BLOCK(cpu, 0x80057954, 5);
    gbu(cpu, kRoom, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 9u)
    PSX_BRANCH_END(cpu, 0x80057A04, 0x80057968)

    PSX_BH_BLOCK(cpu, 0x80057968, 5);
    gbu(cpu, kStage, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 3u)
    PSX_BRANCH_END(cpu, 0x80057A04, 0x8005798C)

    // Ids 0x43..0x4B are never combined at once.
    PSX_BH_BLOCK(cpu, 0x8005797C, 4);
    R(V0) = R(S2) - 0x43u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) < 9u)
    PSX_BRANCH_END(cpu, 0x80057A0C, 0x8005798C)

    // The new ids, S first; then the action when the row names one.
    PSX_BH_BLOCK(cpu, 0x8005798C, 12);
    gw(cpu, kItemListPointer, V1);
    fbu(cpu, S4, 1u, V0);
    psx_bh_sb(cpu, 0x8005798C, R(V1) + 2u * R(S0), V0, V1);
    fbu(cpu, S4, 2u, V0);
    psx_bh_sb(cpu, 0x8005798C, R(V1) + 2u * R(S1), V0, V1);
    fbu(cpu, S4, 3u, V0);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800579D8, 0x800579BC)

    PSX_BH_BLOCK(cpu, 0x800579BC, 7);
    R(AT) = hi_of(kCombineHandlers);
    psx_bh_lw(cpu, kCombineHandlers + 4u * R(V0), V0, AT);
    R(A0) = R(S0);
    R(A1) = R(S1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL_REG(cpu, V0, 0x800579D8);

    PSX_BH_BLOCK(cpu, 0x800579D8, 5);
    R(A0) = R(S0);
    R(A1) = R(S1);
    R(A2) = R(S2);
    R(A3) = R(S3);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnIcons, 0x800579EC);

    PSX_BH_BLOCK(cpu, 0x800579EC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCompact, 0x800579F4);

    PSX_BH_BLOCK(cpu, 0x800579F4, 2);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057A34);

    PSX_BH_BLOCK(cpu, 0x800579FC, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057A34);

    PSX_BH_BLOCK(cpu, 0x80057A04, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057A34);

    PSX_BH_BLOCK(cpu, 0x80057A0C, 2);
    R(V0) = 2;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057A34);

    // No row: 3 for two ids of 0x43..0x4B, else 0.
    PSX_BH_BLOCK(cpu, 0x80057A14, 8);
    R(V0) = (in_range(R(S2), 0x43u, 9u) && in_range(R(S3), 0x43u, 9u)) ? 3u : 0u;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x80057A34);

    PSX_BH_BLOCK(cpu, 0x80057A34, 8);
    frame_restore(cpu, 16u, {S0, S1, S2, S3, S4}, 36u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}

void func_80057A80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057A80);

    PSX_BH_BLOCK(cpu, 0x80057A80, 8);
    frame_open(cpu, 0x80057A80, 40u, 16u, {S0, S1, S2, S3}, 32u);
    gbu(cpu, kMessageChoice, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80057AA0, 0x80057AC4)

    PSX_BH_BLOCK(cpu, 0x80057AA0, 5);
    R(A0) = 3;
    R(A1) = 5;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80057AB4);

    PSX_BH_BLOCK(cpu, 0x80057AB4, 4);
    R(V0) = 2;
    gsb(cpu, 0x80057AB4, kPageMode, V0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057BA8);

    PSX_BH_BLOCK(cpu, 0x80057AC4, 5);
    R(A0) = 3;
    R(A1) = 6;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x80057AD8);

    // Page mode 3, the combination flag, the pair and the selected item's list.
    PSX_BH_BLOCK(cpu, 0x80057AD8, 30);
    gbu(cpu, kItemCursor, V0);
    R(S0) = cursor_index(R(V0));
    R(V0) = 3;
    gsb(cpu, 0x80057AD8, kPageMode, V0);
    gbu(cpu, kCursorItem, V0);
    gbu(cpu, kPartnerCursor, V1);
    R(S1) = cursor_index(R(V1));
    gbu(cpu, kPageFlags, V1);
    R(V1) = R(V1) | 8u;
    gsb(cpu, 0x80057AD8, kPageFlags, V1);
    R(AT) = hi_of(kClassOfId);
    psx_bh_lb(cpu, kClassOfId + 4u * R(V0), V0, AT);
    R(AT) = hi_of(kCombineLists);
    psx_bh_lw(cpu, kCombineLists + 4u * R(V0), V1, AT);
    R(V1) = R(V1) + 1u;
    gw(cpu, kItemListPointer, A0);
    psx_bh_lbu(cpu, R(A0) + 2u * R(S0), S2, A0);
    psx_bh_lbu(cpu, R(A0) + 2u * R(S1), S3, A0);
    PSX_CYC_ESTIMATE(14);
    PSX_RUN_ON(cpu, 0x80057B50);

    // The first row for P's id, however many rows the list has.
    PSX_BH_BLOCK(cpu, 0x80057B50, 5);
    fbu(cpu, V1, 0u, V0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == R(S3))
    PSX_BRANCH_END(cpu, 0x80057B70, 0x80057B64)

    PSX_BH_BLOCK(cpu, 0x80057B64, 3);
    R(V1) = R(V1) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80057B50);

    PSX_BH_BLOCK(cpu, 0x80057B70, 10);
    gw(cpu, kItemListPointer, A0);
    fbu(cpu, V1, 1u, V0);
    psx_bh_sb(cpu, 0x80057B70, R(A0) + 2u * R(S0), V0, A0);
    fbu(cpu, V1, 2u, V0);
    psx_bh_sb(cpu, 0x80057B70, R(A0) + 2u * R(S1), V0, A0);
    R(A0) = R(S0);
    R(A1) = R(S1);
    R(A2) = R(S2);
    R(A3) = R(S3);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnIcons, 0x80057B98);

    PSX_BH_BLOCK(cpu, 0x80057B98, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCompact, 0x80057BA0);

    PSX_BH_BLOCK(cpu, 0x80057BA0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCursorItem, 0x80057BA8);

    PSX_BH_BLOCK(cpu, 0x80057BA8, 7);
    frame_restore(cpu, 16u, {S0, S1, S2, S3}, 32u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 40u);

    PSX_FN_END();
}

namespace {
// The entries X (destination) and Y (source) of an action: t0 and t1 point
// at their id bytes.
inline void action_pair(CPUState* cpu, u32 x, u32 y) {
    R(A0) = R(A0) & 0xFFu;
    R(A1) = R(A1) & 0xFFu;
    gw(cpu, kItemListPointer, V1);
    R(T0) = R(V1) + 2u * R(x);
    R(T1) = R(V1) + 2u * R(y);
}
// The stack limit of the item in the entry t0 points at, into rt.
inline void limit_of(CPUState* cpu, u32 entry, u32 rt) {
    fbu(cpu, entry, 0u, rt);
    R(AT) = hi_of(kLimitOfId);
    psx_bh_lbu(cpu, kLimitOfId + 4u * R(rt), rt, AT);
}
}  // namespace

void func_80057BEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057BEC);

    PSX_BH_BLOCK(cpu, 0x80057BEC, 20);
    action_pair(cpu, A0, A1);
    fbu(cpu, T0, 1u, A2);
    R(A2) = R(A2) & 0x7Fu;
    fbu(cpu, T1, 1u, A3);
    R(A2) = R(A2) + R(A3);
    limit_of(cpu, T0, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) < R(A2))
    PSX_BRANCH_END(cpu, 0x80057C3C, 0x80057C50)

    PSX_BH_BLOCK(cpu, 0x80057C3C, 5);
    sb(cpu, 0x80057C3C, T0, 1u, V0);
    R(A2) = R(A2) - R(V0);
    sb(cpu, 0x80057C3C, T1, 1u, A2);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x80057C50, 4);
    sb(cpu, 0x80057C50, T0, 1u, A2);
    sb(cpu, 0x80057C50, T1, 0u, ZR);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80057C7C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057C7C);

    PSX_BH_BLOCK(cpu, 0x80057C7C, 20);
    action_pair(cpu, A1, A0);
    fbu(cpu, T0, 1u, A2);
    R(A2) = R(A2) & 0x7Fu;
    fbu(cpu, T1, 1u, A3);
    R(A2) = R(A2) + R(A3);
    limit_of(cpu, T0, V0);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(V0) < R(A2))
    PSX_BRANCH_END(cpu, 0x80057CCC, 0x80057CE0)

    PSX_BH_BLOCK(cpu, 0x80057CCC, 5);
    sb(cpu, 0x80057CCC, T0, 1u, V0);
    R(A2) = R(A2) - R(V0);
    sb(cpu, 0x80057CCC, T1, 1u, A2);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x80057CE0, 4);
    sb(cpu, 0x80057CE0, T0, 1u, A2);
    sb(cpu, 0x80057CE0, T1, 0u, ZR);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80057D0C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057D0C);

    PSX_BH_BLOCK(cpu, 0x80057D0C, 16);
    action_pair(cpu, A0, A1);
    fbu(cpu, T0, 1u, A2);
    fbu(cpu, T1, 1u, A3);
    R(A2) = R(A2) + R(A3);
    R(V0) = R(A2) < 251u ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80057D64, 0x80057D4C)

    PSX_BH_BLOCK(cpu, 0x80057D4C, 6);
    R(V0) = 250;
    sb(cpu, 0x80057D4C, T0, 1u, V0);
    R(A2) = R(A2) - 250u;
    sb(cpu, 0x80057D4C, T1, 1u, A2);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x80057D64, 4);
    sb(cpu, 0x80057D64, T0, 1u, A2);
    sb(cpu, 0x80057D64, T1, 0u, ZR);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80057D84(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057D84);

    PSX_BH_BLOCK(cpu, 0x80057D84, 9);
    frame_open(cpu, 0x80057D84, 24u, 16u, {}, 16u);
    R(V0) = 2;
    gsb(cpu, 0x80057D84, kPendingMessage, V0);
    R(A0) = kFlagBits;
    R(A1) = 22;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFlagSet, 0x80057DA8);

    PSX_BH_BLOCK(cpu, 0x80057DA8, 3);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_80057DB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057DB8);

    PSX_BH_BLOCK(cpu, 0x80057DB8, 5);
    R(V0) = 3;
    gsb(cpu, 0x80057DB8, kPendingMessage, V0);
    PSX_CYC_ESTIMATE(3);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80057DCC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057DCC);

    PSX_BH_BLOCK(cpu, 0x80057DCC, 16);
    action_pair(cpu, A0, A1);
    limit_of(cpu, T0, V0);
    fbu(cpu, T1, 1u, A2);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) < R(A2))
    PSX_BRANCH_END(cpu, 0x80057E0C, 0x80057E24)

    // P's count byte is read again for the remainder.
    PSX_BH_BLOCK(cpu, 0x80057E0C, 6);
    sb(cpu, 0x80057E0C, T0, 1u, V0);
    fbu(cpu, T1, 1u, A2);
    R(A2) = R(A2) - R(V0);
    sb(cpu, 0x80057E0C, T1, 1u, A2);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x80057E24, 4);
    sb(cpu, 0x80057E24, T0, 1u, A2);
    sb(cpu, 0x80057E24, T1, 0u, ZR);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_80057E60(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057E60);

    PSX_BH_BLOCK(cpu, 0x80057E60, 16);
    action_pair(cpu, A1, A0);
    limit_of(cpu, T0, V0);
    fbu(cpu, T1, 1u, A2);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) < R(A2))
    PSX_BRANCH_END(cpu, 0x80057EA0, 0x80057EB8)

    PSX_BH_BLOCK(cpu, 0x80057EA0, 6);
    sb(cpu, 0x80057EA0, T0, 1u, V0);
    fbu(cpu, T1, 1u, A2);
    R(A2) = R(A2) - R(V0);
    sb(cpu, 0x80057EA0, T1, 1u, A2);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_BH_BLOCK(cpu, 0x80057EB8, 4);
    sb(cpu, 0x80057EB8, T0, 1u, A2);
    sb(cpu, 0x80057EB8, T1, 0u, ZR);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

namespace {
// Icon number of an entry whose id byte base[2 i] changed from `before`:
// 0 when it is empty or unchanged, else the class's icon number.
inline u32 icon_of(CPUState* cpu, u32 list, u32 index, u32 before) {
    psx_bh_lbu(cpu, R(list) + 2u * index, V0, list);
    if (R(V0) == 0 || R(V0) == (before & 0xFFu)) return 0;
    R(AT) = hi_of(kClassOfId);
    psx_bh_lb(cpu, kClassOfId + 4u * R(V0), V0, AT);
    R(AT) = hi_of(kIconOfClass);
    return psx_bh_lbu(cpu, kIconOfClass + R(V0), V0, AT);
}
}  // namespace

void func_80057EF4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80057EF4);

    // Both icon numbers, then the tag of the shared buffer.
    PSX_BH_BLOCK(cpu, 0x80057EF4, 34);
    frame_open(cpu, 0x80057EF4, 48u, 24u, {S0, S1, S2, S3}, 40u);
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A1) & 0xFFu;
    gw(cpu, kItemListPointer, V1);
    R(S2) = icon_of(cpu, V1, R(S0), R(A2));
    gw(cpu, kItemListPointer, V1);
    R(S3) = icon_of(cpu, V1, R(S1), R(A3));
    gb(cpu, kMenuBufferTag, V0);
    PSX_CYC_ESTIMATE(16);
    PSX_BRANCH_BEGIN(((R(V0) + 1u) & ~0x80u) == 0)
    PSX_BRANCH_END(cpu, 0x80057FA8, 0x80057F7C)

    PSX_BH_BLOCK(cpu, 0x80057F7C, 3);
    R(V1) = R(S2) | R(S3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80057FA8, 0x80057F88)

    // The tag first, then the icon sheet into the buffer.
    PSX_BH_BLOCK(cpu, 0x80057F88, 8);
    R(V0) = R(V0) | 0x7Fu;
    gsb(cpu, 0x80057F88, kMenuBufferTag, V0);
    R(A0) = kIconSheetFile;
    R(A1) = kFileBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnReadVblank, 0x80057FA8);

    PSX_BH_BLOCK(cpu, 0x80057FA8, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x80057FD0, 0x80057FB4)

    PSX_BH_BLOCK(cpu, 0x80057FB4, 7);
    R(A0) = R(S2) - 1u;
    R(AT) = hi_of(kIconRows);
    psx_bh_lbu(cpu, kIconRows + R(S0), A1, AT);
    R(A2) = kFileBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnIcon, 0x80057FD0);

    PSX_BH_BLOCK(cpu, 0x80057FD0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S3) == 0)
    PSX_BRANCH_END(cpu, 0x80057FF8, 0x80057FDC)

    PSX_BH_BLOCK(cpu, 0x80057FDC, 7);
    R(A0) = R(S3) - 1u;
    R(AT) = hi_of(kIconRows);
    psx_bh_lbu(cpu, kIconRows + R(S1), A1, AT);
    R(A2) = kFileBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnIcon, 0x80057FF8);

    PSX_BH_BLOCK(cpu, 0x80057FF8, 7);
    frame_restore(cpu, 24u, {S0, S1, S2, S3}, 40u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 48u);

    PSX_FN_END();
}

void func_8005805C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005805C);

    PSX_BH_BLOCK(cpu, 0x8005805C, 11);
    frame_open(cpu, 0x8005805C, 24u, 16u, {}, 16u);
    gb(cpu, kPictureIndex, V0);
    R(AT) = hi_of(kPictureFiles);
    psx_bh_lhu(cpu, kPictureFiles + 2u * R(V0), A0, AT);
    R(A1) = kFileBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRead, 0x80058088);

    PSX_BH_BLOCK(cpu, 0x80058088, 9);
    R(V0) = 0x1F15;
    gsh(cpu, 0x80058088, kUploadPage, V0);
    gw(cpu, kFileBuffer + 8u, A0);
    R(A0) = R(A0) + kFileBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnImage, 0x800580AC);

    PSX_BH_BLOCK(cpu, 0x800580AC, 3);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_800580BC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800580BC);

    PSX_BH_BLOCK(cpu, 0x800580BC, 3);
    R(V0) = R(A2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A2)) <= 0)
        R(A2) = R(A2) - 1u;
    PSX_BRANCH_END(cpu, 0x800580E0, 0x800580C8)

    PSX_BH_BLOCK(cpu, 0x800580C8, 6);
    fbu(cpu, A1, 0u, V0);
    R(A1) = R(A1) + 1u;
    sb(cpu, 0x800580C8, A0, 0u, V0);
    R(A0) = R(A0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A2) != 0)
        R(A2) = R(A2) - 1u;
    PSX_BRANCH_END(cpu, 0x800580C8, 0x800580E0)

    PSX_BH_BLOCK(cpu, 0x800580E0, 2);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 0u);

    PSX_FN_END();
}

void func_800580EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800580EC);

    PSX_BH_BLOCK(cpu, 0x800580EC, 11);
    R(SP) = R(SP) - 32u;
    sh(cpu, 0x800580EC, SP, 16u, A0);
    sh(cpu, 0x800580EC, SP, 18u, A1);
    sh(cpu, 0x800580EC, SP, 20u, A2);
    sh(cpu, 0x800580EC, SP, 22u, A3);
    sw(cpu, 0x800580EC, SP, 24u, RA);
    R(A0) = R(SP) + 16u;
    R(A1) = 0;
    R(A2) = 0;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnFill, 0x80058118);

    PSX_BH_BLOCK(cpu, 0x80058118, 4);
    fw(cpu, SP, 24u, RA);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 32u);

    PSX_FN_END();
}
