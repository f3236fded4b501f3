// The game's paged-menu unit "game_page", fragment "list": the item list
// of the carried items. A new game's starting items and pick-up flags, the
// removal of one entry, the compaction that keeps the icon slots and the
// selection with their entries, the recount, the icon set-up that loads
// the icon file and uploads every entry's icon, and the search by id.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
// ItemList globals.
constexpr u32 kListPointer = 0x800BAC20u;
constexpr u32 kFirstList = 0x800C8784u, kSecondList = 0x800C8790u;
constexpr u32 kItemCount = 0x800C8667u, kSelection = 0x800C8689u;
constexpr u32 kIconSlots = 0x800BAD00u, kIconMask = 0x800BAC3Au;
constexpr u32 kSearchResult = 0x800BACE4u, kNullItemEntry = 0x800C3020u;
constexpr u32 kItemTableIcon = 0x8008E8A5u;  // byte +1 of the first ItemTable record
constexpr u32 kPlayerTypeByte = 0x800C5125u;
constexpr u32 kWideType = 1u, kWideCapacity = 8u, kNarrowCapacity = 6u;
// New game.
constexpr u32 kTemplateA = 0x800102E8u, kTemplateB = 0x800102F0u;
constexpr u32 kTemplateABytes = 5u, kTemplateBBytes = 7u;
constexpr u32 kGameFlags = 0x800C3004u, kSecondItemFlag = 0x20000u;
constexpr u32 kPickupFlags = 0x800C86DCu;
constexpr u32 kPickupWords[8] = {0xBFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                 0xFFFFFFFFu, 0xFFF7FFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
constexpr u32 kStateA = 0x800C866Cu, kStateB = 0x800C866Du, kStateC = 0x800C866Eu;
constexpr u32 kFrameNew = 24u, kLocalA = 0u, kLocalB = 8u;
// Icon set-up.
constexpr u32 kIconFile = 13u;
constexpr u32 kFnFileRead = 0x8002ADB8u, kFnIconUpload = 0x8005A8E4u, kFnRecount = 0x8002CBC4u;
constexpr u32 kFrameIcons = 32u;

// The capacity of the list from the PlayerActor type byte (in t1).
inline void capacity(CPUState* cpu) {
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerTypeByte, V0, AT);
    R(V0) = R(V0) & 3u;
    R(T1) = R(V0) == kWideType ? kWideCapacity : kNarrowCapacity;
}
}  // namespace

// New game: starting items from template A (type 0) or B, pick-up flags.
void func_8002C7F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C7F0);

    PSX_BH_BLOCK(cpu, 0x8002C7F0, 29);
    R(SP) = R(SP) - kFrameNew;
    R(AT) = 0x80010000u;
    for (u32 b = 0; b < kTemplateABytes; ++b) {
        psx_bh_lbu(cpu, kTemplateA + b, V0, AT);
        psx_bh_sb(cpu, 0x8002C7F8 + 8u * b, R(SP) + kLocalA + b, V0, SP);
    }
    for (u32 b = 0; b < kTemplateBBytes; ++b) {
        psx_bh_lbu(cpu, kTemplateB + b, V0, AT);
        psx_bh_sb(cpu, 0x8002C820 + 8u * b, R(SP) + kLocalB + b, V0, SP);
    }
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kGameFlags, V1, AT);
    R(V1) = R(V1) & kSecondItemFlag;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002C870, 0x8002C864)

    PSX_BH_BLOCK(cpu, 0x8002C864, 3);
    R(V0) = 4;
    psx_bh_sb(cpu, 0x8002C868, R(SP) + kLocalB + 2u, V0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002C870);

    // Every pick-up present but bits 1 and 172; the state bytes; the template.
    PSX_BH_BLOCK(cpu, 0x8002C870, 22);
    R(AT) = 0x800C0000u;
    for (u32 w = 0; w < 8; ++w) {
        R(V0) = kPickupWords[w];
        psx_bh_sw(cpu, 0x8002C874 + 4u * w, kPickupFlags + 4u * w, V0, AT);
    }
    R(V0) = 240;
    psx_bh_sb(cpu, 0x8002C898, kStateB, V0, AT);
    psx_bh_sb(cpu, 0x8002C89C, kStateC, V0, AT);
    R(V0) = 7;
    psx_bh_sb(cpu, 0x8002C8A4, kStateA, V0, AT);
    psx_bh_lbu(cpu, kPlayerTypeByte, V0, AT);
    R(V0) = R(V0) & 3u;
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002C8F0, 0x8002C8C8)

    // Type 0: template A, capacity 6, and the second list's first entry.
    PSX_BH_BLOCK(cpu, 0x8002C8C8, 10);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kGameFlags, V1, AT);
    R(V0) = (R(V1) & kSecondItemFlag) != 0 ? 4u : 2u;
    psx_bh_sb(cpu, 0x8002C8D8, kSecondList, V0, AT);
    R(V0) = 15;
    psx_bh_sb(cpu, 0x8002C8E0, kSecondList + 1u, V0, AT);
    R(T0) = R(SP) + kLocalA;
    R(T1) = kNarrowCapacity;
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0x8002C900);

    PSX_BH_BLOCK(cpu, 0x8002C8F0, 4);
    R(T0) = R(SP) + kLocalB;
    R(T1) = kWideCapacity;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002C900);

    PSX_BH_BLOCK(cpu, 0x8002C900, 1);
    R(T2) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002C904);

    PSX_BH_BLOCK(cpu, 0x8002C904, 3);
    psx_bh_lbu(cpu, R(T0) + 2u * R(T2), V0, T0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002C940, 0x8002C910)

    PSX_BH_BLOCK(cpu, 0x8002C910, 12);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002C914, kFirstList + 2u * R(T2), V0, AT);
    psx_bh_lbu(cpu, R(T0) + 2u * R(T2) + 1u, V0, T0);
    psx_bh_sb(cpu, 0x8002C91C, kFirstList + 1u + 2u * R(T2), V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002C924, kIconSlots + R(T2), T2, AT);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0x8002C904);

    // n pairs: mask, count, the rest of the capacity zeroed.
    PSX_BH_BLOCK(cpu, 0x8002C940, 8);
    R(V0) = (psx_sll(1u, R(T2)) - 1u) & 0xFFu;
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002C94C, kIconMask, V0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002C954, kItemCount, T2, AT);
    R(V0) = lt_s(R(T2), R(T1)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002C960, 0x8002C9DC)

    PSX_BH_BLOCK(cpu, 0x8002C960, 7);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002C964, kFirstList + 2u * R(T2), ZR, AT);
    psx_bh_sb(cpu, 0x8002C968, kFirstList + 1u + 2u * R(T2), ZR, AT);
    R(T2) = R(T2) + 1u;
    R(V0) = lt_s(R(T2), R(T1)) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002C960, 0x8002C9DC)

    PSX_BH_BLOCK(cpu, 0x8002C9DC, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameNew;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Removal of the entry at a0: the used entries behind it move down one
// place; the entry where the copying stopped is zeroed.
void func_8002C9EC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002C9EC);

    PSX_BH_BLOCK(cpu, 0x8002C9EC, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, V1, AT);
    R(T0) = div_s(R(V1) + (R(V0) << 1) - R(A0), 2u) - 1u;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8002CA0C);

    PSX_BH_BLOCK(cpu, 0x8002CA0C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(!lt_s(0u, R(T0)))
    PSX_BRANCH_END(cpu, 0x8002CA3C, 0x8002CA14)

    PSX_BH_BLOCK(cpu, 0x8002CA14, 8);
    psx_bh_lbu(cpu, R(A0) + 2u, V0, A0);
    psx_bh_sb(cpu, 0x8002CA18, R(A0), V0, A0);
    psx_bh_lbu(cpu, R(A0) + 3u, V0, A0);
    psx_bh_sb(cpu, 0x8002CA20, R(A0) + 1u, V0, A0);
    R(A0) = R(A0) + 2u;
    R(T0) = R(T0) - 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002CA0C);

    PSX_BH_BLOCK(cpu, 0x8002CA3C, 4);
    psx_bh_sb(cpu, 0x8002CA3C, R(A0), ZR, A0);
    psx_bh_sb(cpu, 0x8002CA40, R(A0) + 1u, ZR, A0);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Compaction over the whole capacity: empty entries dropped (freeing their
// icon slots when below the count), the others moved down with their icon
// slots and the selection; the rest zeroed.
void func_8002CA54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002CA54);

    PSX_BH_BLOCK(cpu, 0x8002CA54, 12);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSelection, T0, AT);
    R(T0) = (R(T0) - 1u) & 0xFFu;
    capacity(cpu);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T4, AT);
    R(T2) = 0;
    R(T3) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8002CA84);

    PSX_BH_BLOCK(cpu, 0x8002CA84, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T2), R(T1)))
    PSX_BRANCH_END(cpu, 0x8002CA8C, 0x8002CB40)

    PSX_BH_BLOCK(cpu, 0x8002CA8C, 3);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1), V0, T4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002CAC4, 0x8002CA98)

    // An empty entry below the count on entry frees its icon slot.
    PSX_BH_BLOCK(cpu, 0x8002CA98, 3);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T2), R(V0)))
    PSX_BRANCH_END(cpu, 0x8002CAA4, 0x8002CB30)

    PSX_BH_BLOCK(cpu, 0x8002CAA4, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kIconSlots + R(T2), V0, AT);
    psx_bh_lbu(cpu, kIconMask, V1, AT);
    R(V0) = psx_sll(1u, R(V0));
    R(V1) = R(V1) & ~R(V0);
    psx_bh_sb(cpu, 0x8002CABC, kIconMask, V1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002CB30);

    PSX_BH_BLOCK(cpu, 0x8002CAC4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T3) == R(T2))
    PSX_BRANCH_END(cpu, 0x8002CB28, 0x8002CACC)

    // Entry i moves to j with its icon slot (and the selection).
    PSX_BH_BLOCK(cpu, 0x8002CACC, 13);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1), V0, T4);
    psx_bh_sb(cpu, 0x8002CAD0, R(T4) + (R(T3) << 1), V0, T4);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1) + 1u, V0, T4);
    psx_bh_sb(cpu, 0x8002CAD8, R(T4) + (R(T3) << 1) + 1u, V0, T4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kIconSlots + R(T2), V0, AT);
    psx_bh_sb(cpu, 0x8002CAE4, kIconSlots + R(T3), V0, AT);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(T2) != R(T0))
    PSX_BRANCH_END(cpu, 0x8002CB28, 0x8002CB00)

    PSX_BH_BLOCK(cpu, 0x8002CB00, 1);
    R(T0) = R(T3);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x8002CB28);

    PSX_BH_BLOCK(cpu, 0x8002CB28, 1);
    R(T3) = R(T3) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002CB30);

    PSX_BH_BLOCK(cpu, 0x8002CB30, 2);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CA84);

    // Selection and count; entries j .. capacity - 1 zeroed.
    PSX_BH_BLOCK(cpu, 0x8002CB40, 4);
    R(V0) = R(T0) + 1u;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002CB44, kSelection, V0, AT);
    psx_bh_sb(cpu, 0x8002CB48, kItemCount, T3, AT);
    R(T2) = R(T3);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002CB50);

    PSX_BH_BLOCK(cpu, 0x8002CB50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T2), R(T1)))
    PSX_BRANCH_END(cpu, 0x8002CB58, 0x8002CB70)

    PSX_BH_BLOCK(cpu, 0x8002CB58, 4);
    psx_bh_sb(cpu, 0x8002CB58, R(T4) + (R(T2) << 1), ZR, T4);
    psx_bh_sb(cpu, 0x8002CB5C, R(T4) + (R(T2) << 1) + 1u, ZR, T4);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CB50);

    PSX_BH_BLOCK(cpu, 0x8002CB70, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Recount: consecutive non-empty entries from 0, up to the capacity.
void func_8002CBC4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002CBC4);

    PSX_BH_BLOCK(cpu, 0x8002CBC4, 8);
    capacity(cpu);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T4, AT);
    R(T2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002CBE4);

    PSX_BH_BLOCK(cpu, 0x8002CBE4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(T2), R(T1)))
    PSX_BRANCH_END(cpu, 0x8002CBEC, 0x8002CC08)

    PSX_BH_BLOCK(cpu, 0x8002CBEC, 3);
    psx_bh_lbu(cpu, R(T4) + (R(T2) << 1), V0, T4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002CC08, 0x8002CBF8)

    PSX_BH_BLOCK(cpu, 0x8002CBF8, 2);
    R(T2) = R(T2) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CBE4);

    PSX_BH_BLOCK(cpu, 0x8002CC08, 4);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002CC0C, kItemCount, T2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Icon set-up: file 13 into the buffer a0, recount, then every entry's
// icon into the slot of its index, last entry first.
void func_8002CC40(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002CC40);

    PSX_BH_BLOCK(cpu, 0x8002CC40, 7);
    R(SP) = R(SP) - kFrameIcons;
    psx_bh_sw(cpu, 0x8002CC44, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002CC48, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8002CC4C, R(SP) + 24u, RA, SP);
    R(S0) = R(A0);
    R(A1) = R(A0);
    R(A0) = kIconFile;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileRead, 0x8002CC5C);

    PSX_BH_BLOCK(cpu, 0x8002CC5C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnRecount, 0x8002CC64);

    PSX_BH_BLOCK(cpu, 0x8002CC64, 7);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(V1) = (psx_sll(1u, R(V0)) - 1u) & 0xFFu;
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002CC74, kIconMask, V1, AT);
    R(S1) = R(V0) - 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002CC80);

    PSX_BH_BLOCK(cpu, 0x8002CC80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(lt_s(R(S1), 0u))
    PSX_BRANCH_END(cpu, 0x8002CCE4, 0x8002CC88)

    PSX_BH_BLOCK(cpu, 0x8002CC88, 14);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002CC8C, kIconSlots + R(S1), S1, AT);
    psx_bh_lw(cpu, kListPointer, V0, AT);
    psx_bh_lbu(cpu, R(V0) + (R(S1) << 1), V0, V0);
    R(V0) = (R(V0) - 1u) << 2;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kItemTableIcon + R(V0), V0, AT);
    R(A0) = R(V0) - 1u;
    R(A1) = R(S1);
    R(A2) = R(S0);
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnIconUpload, 0x8002CCD8);

    PSX_BH_BLOCK(cpu, 0x8002CCD8, 2);
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CC80);

    PSX_BH_BLOCK(cpu, 0x8002CCE4, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrameIcons;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Search by id among the used entries: the index (and the entry's address
// in ItemSearchResult), or -1 with the NullItemEntry.
void func_8002CD00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002CD00);

    PSX_BH_BLOCK(cpu, 0x8002CD00, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T1, AT);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x8002CD10);

    PSX_BH_BLOCK(cpu, 0x8002CD10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) < R(T0))
    PSX_BRANCH_END(cpu, 0x8002CD18, 0x8002CD48)

    PSX_BH_BLOCK(cpu, 0x8002CD18, 4);
    R(V1) = R(T1) + (R(V0) << 1);
    psx_bh_lbu(cpu, R(V1), T2, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T2) == R(A0))
    PSX_BRANCH_END(cpu, 0x8002CD30, 0x8002CD28)

    PSX_BH_BLOCK(cpu, 0x8002CD28, 2);
    R(V0) = R(V0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002CD10);

    PSX_BH_BLOCK(cpu, 0x8002CD30, 4);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002CD34, kSearchResult, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8002CD48, 6);
    R(V1) = kNullItemEntry;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002CD54, kSearchResult, V1, AT);
    R(V0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
