// The game's item unit "game_item", fragment "box": the item box page's
// input step. A cursor over the item list cells and the leave cell, the
// choice of a carried entry and of an item box entry to swap it with (the
// icons follow the entries), the item box scrolled one entry a step with a
// held key (faster once held long enough), the menu sounds, and the
// cursor sprite and the name of the item under the cursor.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kRawPressed = 0x800CF850u, kRawHeld = 0x800CF84Cu, kMappedPressed = 0x800C8682u;
constexpr u32 kStart = 0x0800u, kUp = 0x1000u, kSide = 0xA000u, kDown = 0x4000u, kDirections = 0xF000u;
constexpr u32 kConfirm = 0x4000u, kCancel = 0x8000u;
constexpr u32 kMode = 0x800B8C08u, kOther = 0x800B8C09u, kCode = 0x800B8C0Bu, kCapacity = 0x800B8C02u;
constexpr u32 kUnderCursor = 0x800B8C03u, kBlink = 0x800B8C00u, kBoxIndex = 0x800B8C0Cu;
constexpr u32 kScrollStep = 0x800B8C04u, kScrollOffset = 0x800B8C05u, kHoldDelay = 0x800B8C0Eu;
constexpr u32 kHeldDir = 0x800B8C0Fu, kRepeat = 0x800B8C10u;
constexpr u32 kItemBox = 0x800C8724u, kBoxEntries = 48u;
constexpr u32 kListPointer = 0x800BAC20u, kItemCount = 0x800C8667u, kSelection = 0x800C8689u;
constexpr u32 kIconSlots = 0x800BAD00u, kIconMask = 0x800BAC3Au, kItemTableIcon = 0x8008E8A5u;
constexpr u32 kIconBuffer = 0x801D10ECu;
constexpr u32 kScreenX = 0x800B748Cu, kScreenY = 0x800B748Eu;
constexpr u32 kHoldFrames = 15u, kLastOffset = 15u;
constexpr u32 kFnSound = 0x800523E4u, kFnUnderCursor = 0x800560FCu, kFnIconUpload = 0x8005A8E4u;
constexpr u32 kFnCompact = 0x8002CA54u, kFnBoxIcon = 0x8005A954u, kFnCursor = 0x80055F34u;
constexpr u32 kFnText = 0x80034A08u;
constexpr u32 kFrame = 32u;

inline void sound(CPUState* cpu, u32 bank, u32 program) {
    R(A0) = bank;
    R(A1) = program;
    R(A2) = 0;
}
// a0 = the icon image number of item id in rd (byte +1 of its ItemTable
// record minus one).
inline void icon_image(CPUState* cpu, u32 rd) {
    R(V0) = (R(rd) - 1u) << 2;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kItemTableIcon + R(V0), V0, AT);
    R(A0) = R(V0) - 1u;
}
}  // namespace

// Item box page input step; v0 = 1 when the page is left.
void func_8002D140(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002D140);

    PSX_BH_BLOCK(cpu, 0x8002D140, 10);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 3; ++i) psx_bh_sw(cpu, 0x8002D144 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002D150, R(SP) + 28u, RA, SP);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & kStart) != 0)
    PSX_BRANCH_END(cpu, 0x8002D170, 0x8002D17C)

    PSX_BH_BLOCK(cpu, 0x8002D170, 3);
    sound(cpu, 3, 5);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x8002D828);

    // Dispatch on the mode.
    PSX_BH_BLOCK(cpu, 0x8002D17C, 3);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kMode, T0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002D1A0, 0x8002D188)

    PSX_BH_BLOCK(cpu, 0x8002D188, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 1u)
    PSX_BRANCH_END(cpu, 0x8002D1C0, 0x8002D190)

    PSX_BH_BLOCK(cpu, 0x8002D190, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 2u)
    PSX_BRANCH_END(cpu, 0x8002D3A0, 0x8002D198)

    PSX_BH_BLOCK(cpu, 0x8002D198, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 3u)
    PSX_BRANCH_END(cpu, 0x8002D680, 0x8002D7E0)

    // Mode 0: opening, then mode 1 in the same frame.
    PSX_BH_BLOCK(cpu, 0x8002D1A0, 7);
    R(AT) = 0x800B0000u;
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002D1A8, kMode, V0, AT);
    psx_bh_sb(cpu, 0x8002D1AC, kBoxIndex, ZR, AT);
    psx_bh_sb(cpu, 0x8002D1B0, kBlink, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnUnderCursor, 0x8002D1C0);

    // Mode 1: cancel and confirm.
    PSX_BH_BLOCK(cpu, 0x8002D1C0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedPressed, T0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(T0) & kCancel) != 0)
    PSX_BRANCH_END(cpu, 0x8002D1D0, 0x8002D1E0)

    PSX_BH_BLOCK(cpu, 0x8002D1D0, 4);
    sound(cpu, 3, 5);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8002D828);

    PSX_BH_BLOCK(cpu, 0x8002D1E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & kConfirm) != 0)
    PSX_BRANCH_END(cpu, 0x8002D1E8, 0x8002D250)

    PSX_BH_BLOCK(cpu, 0x8002D1E8, 4);
    sound(cpu, 3, 6);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8002D1F8);

    PSX_BH_BLOCK(cpu, 0x8002D1F8, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCode, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 0xF8u) == 0)
    PSX_BRANCH_END(cpu, 0x8002D828, 0x8002D208)

    // Into mode 2 with the scroll bookkeeping reset.
    PSX_BH_BLOCK(cpu, 0x8002D208, 12);
    R(AT) = 0x800B0000u;
    R(V0) = 2;
    psx_bh_sb(cpu, 0x8002D210, kMode, V0, AT);
    psx_bh_sb(cpu, 0x8002D214, kOther, ZR, AT);
    psx_bh_sb(cpu, 0x8002D218, kBlink, ZR, AT);
    R(V0) = kHoldFrames;
    psx_bh_sb(cpu, 0x8002D220, kHoldDelay, V0, AT);
    psx_bh_sb(cpu, 0x8002D224, kHeldDir, ZR, AT);
    psx_bh_sb(cpu, 0x8002D228, kRepeat, ZR, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0x8002D7E0);

    // Mode 1: the cursor.
    PSX_BH_BLOCK(cpu, 0x8002D250, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawPressed, T1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(T1) & kDirections) == 0)
    PSX_BRANCH_END(cpu, 0x8002D260, 0x8002D274)

    PSX_BH_BLOCK(cpu, 0x8002D260, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kBlink, V0, AT);
    R(V0) = (R(V0) - 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x8002D26C, kBlink, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002D7E0);

    // Column toggle off the leave cell; up wins over down, both wrap.
    PSX_BH_BLOCK(cpu, 0x8002D274, 34);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCode, V0, AT);
    psx_bh_lbu(cpu, kCapacity, V1, AT);
    if ((R(T1) & kSide) != 0 && (R(V0) & 0xF8u) != 0) R(V0) = R(V0) ^ 2u;
    if ((R(T1) & kUp) != 0) {
        R(V0) = R(V0) - 4u;
        if ((R(V0) & 0xFCu) == 0) R(V0) = (R(V0) & 2u) | ((R(V1) + 2u) << 1);
    } else if ((R(T1) & kDown) != 0) {
        R(V0) = R(V0) + 4u;
        if (lt_s((R(V1) + 3u) << 1, R(V0) & 0xFFu)) R(V0) = (R(V0) & 2u) | 4u;
    }
    psx_bh_sb(cpu, 0x8002D2F0, kCode, V0, AT);
    PSX_CYC_ESTIMATE(26);
    PSX_CALL(cpu, kFnUnderCursor, 0x8002D300);

    PSX_BH_BLOCK(cpu, 0x8002D300, 5);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002D304, kBlink, ZR, AT);
    sound(cpu, 3, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8002D7E0);

    // Mode 2: cancel, confirm (the exchange) or scrolling.
    PSX_BH_BLOCK(cpu, 0x8002D3A0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedPressed, T0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(T0) & kCancel) != 0)
    PSX_BRANCH_END(cpu, 0x8002D3B0, 0x8002D3C8)

    PSX_BH_BLOCK(cpu, 0x8002D3B0, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002D3B8, kMode, V0, AT);
    sound(cpu, 3, 5);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSound, 0x8002D7E0);

    PSX_BH_BLOCK(cpu, 0x8002D3C8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(T0) & kConfirm) != 0)
    PSX_BRANCH_END(cpu, 0x8002D3D0, 0x8002D580)

    PSX_BH_BLOCK(cpu, 0x8002D3D0, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kUnderCursor, V0, AT);
    psx_bh_lbu(cpu, kBoxIndex, V1, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(V1) << 1), V1, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) | R(V1)) == 0)
    PSX_BRANCH_END(cpu, 0x8002D7E0, 0x8002D3F0)

    PSX_BH_BLOCK(cpu, 0x8002D3F0, 4);
    sound(cpu, 3, 6);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8002D400);

    // Exchange of list entry k with box entry b.
    PSX_BH_BLOCK(cpu, 0x8002D400, 32);
    R(AT) = 0x800B0000u;
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002D408, kMode, V0, AT);
    psx_bh_lbu(cpu, kCode, V0, AT);
    R(S0) = ((R(V0) >> 1) - 4u) & 0xFFu;
    psx_bh_lbu(cpu, kBoxIndex, S1, AT);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSelection, V0, AT);
    if (R(V0) - 1u == R(S0)) psx_bh_sb(cpu, 0x8002D428, kSelection, ZR, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kListPointer, T0, AT);
    R(T0) = R(T0) + (R(S0) << 1);
    R(T1) = kItemBox + (R(S1) << 1);
    psx_bh_lbu(cpu, R(T0), T2, T0);
    psx_bh_lbu(cpu, R(T0) + 1u, T3, T0);
    psx_bh_lbu(cpu, R(T1), S2, T1);
    psx_bh_lbu(cpu, R(T1) + 1u, T5, T1);
    psx_bh_sb(cpu, 0x8002D450, R(T1), T2, T1);
    psx_bh_sb(cpu, 0x8002D454, R(T1) + 1u, T3, T1);
    psx_bh_sb(cpu, 0x8002D458, R(T0), S2, T0);
    psx_bh_sb(cpu, 0x8002D45C, R(T0) + 1u, T5, T0);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(S0) < R(V0))
    PSX_BRANCH_END(cpu, 0x8002D4B0, 0x8002D480)

    // A new list entry takes the lowest free icon slot (none when all
    // eight are taken).
    PSX_BH_BLOCK(cpu, 0x8002D480, 12);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kIconMask, T0, AT);
    R(A1) = 0;
    while (R(A1) < 8u && (psx_srl(R(T0), R(A1)) & 1u) != 0) R(A1) = R(A1) + 1u;
    if (R(A1) < 8u) {
        psx_bh_sb(cpu, 0x8002D498, kIconSlots + R(S0), A1, AT);
        R(T0) = R(T0) | psx_sll(1u, R(A1));
        psx_bh_sb(cpu, 0x8002D4A0, kIconMask, T0, AT);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002D4B0);

    PSX_BH_BLOCK(cpu, 0x8002D4B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x8002D4E0, 0x8002D4B8)

    PSX_BH_BLOCK(cpu, 0x8002D4B8, 10);
    icon_image(cpu, S2);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kIconSlots + R(S0), A1, AT);
    R(A2) = kIconBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnIconUpload, 0x8002D4E0);

    PSX_BH_BLOCK(cpu, 0x8002D4E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCompact, 0x8002D4E8);

    PSX_BH_BLOCK(cpu, 0x8002D4E8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnUnderCursor, 0x8002D4F0);

    PSX_BH_BLOCK(cpu, 0x8002D4F0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(S1) << 1), T0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002D7E0, 0x8002D500)

    PSX_BH_BLOCK(cpu, 0x8002D500, 8);
    icon_image(cpu, T0);
    R(A1) = R(S1) & 7u;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnBoxIcon, 0x8002D7E0);

    // Mode 2, no button: a scroll step starts on up or down.
    PSX_BH_BLOCK(cpu, 0x8002D580, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawPressed, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kRepeat, T1, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN((R(T0) & (kUp | kDown)) == 0 && R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8002D7E0, 0x8002D5A0)

    PSX_BH_BLOCK(cpu, 0x8002D5A0, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(T0) & (kUp | kDown)) == 0)
    PSX_BRANCH_END(cpu, 0x8002D5B0, 0x8002D5C8)

    PSX_BH_BLOCK(cpu, 0x8002D5B0, 5);
    R(AT) = 0x800B0000u;
    R(V0) = kHoldFrames;
    psx_bh_sb(cpu, 0x8002D5B8, kHoldDelay, V0, AT);
    psx_bh_sb(cpu, 0x8002D5BC, kHeldDir, ZR, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8002D7E0);

    PSX_BH_BLOCK(cpu, 0x8002D5C8, 6);
    R(AT) = 0x800B0000u;
    R(V0) = 3;
    psx_bh_sb(cpu, 0x8002D5D0, kMode, V0, AT);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x8002D5D8, kRepeat, V0, AT);
    sound(cpu, 2, 33);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSound, 0x8002D5E0);

    // The direction: up moves the index back at once, down loads the next.
    PSX_BH_BLOCK(cpu, 0x8002D5E0, 18);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kBoxIndex, T1, AT);
    if ((R(T0) & kUp) != 0) {
        R(V0) = kLastOffset;
        psx_bh_sb(cpu, 0x8002D5F4, kScrollOffset, V0, AT);
        R(V0) = 0xFFu;
        psx_bh_sb(cpu, 0x8002D5FC, kScrollStep, V0, AT);
        R(T1) = R(T1) == 0 ? kBoxEntries - 1u : R(T1) - 1u;
        psx_bh_sb(cpu, 0x8002D608, kBoxIndex, T1, AT);
        R(S1) = R(T1);
    } else {
        psx_bh_sb(cpu, 0x8002D610, kScrollOffset, ZR, AT);
        R(V0) = 1;
        psx_bh_sb(cpu, 0x8002D618, kScrollStep, V0, AT);
        R(S1) = R(T1) + 1u == kBoxEntries ? 0u : R(T1) + 1u;
    }
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(S1) << 1), T0, AT);
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002D640, 0x8002D628)

    PSX_BH_BLOCK(cpu, 0x8002D628, 6);
    icon_image(cpu, T0);
    R(A1) = R(S1) & 7u;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnBoxIcon, 0x8002D640);

    // Speed: 3 once the key has been held through the hold delay.
    PSX_BH_BLOCK(cpu, 0x8002D640, 14);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kHeldDir, T1, AT);
    psx_bh_lbu(cpu, kHoldDelay, T2, AT);
    if (((R(T0) >> 8) & R(T1)) != 0 && R(T2) == 0) {
        psx_bh_lb(cpu, kScrollStep, V0, AT);
        R(V0) = lt_s(0u, R(V0)) ? 3u : 0xFDu;
        psx_bh_sb(cpu, 0x8002D670, kScrollStep, V0, AT);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002D680);

    // Mode 3: the hold delay, the offset, the end of a step.
    PSX_BH_BLOCK(cpu, 0x8002D680, 40);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, T0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kHeldDir, T1, AT);
    if (((R(T0) >> 8) & R(T1)) != 0) {
        psx_bh_lbu(cpu, kHoldDelay, T2, AT);
        if (R(T2) != 0) {
            R(T2) = R(T2) - 1u;
            psx_bh_sb(cpu, 0x8002D6A4, kHoldDelay, T2, AT);
        }
    } else {
        R(V0) = kHoldFrames;
        psx_bh_sb(cpu, 0x8002D6B0, kHoldDelay, V0, AT);
        R(V0) = (R(T0) & kUp) != 0 ? 0x10u : (R(T0) & kDown) != 0 ? 0x40u : 0u;
        psx_bh_sb(cpu, 0x8002D6C0, kHeldDir, V0, AT);
    }
    psx_bh_lbu(cpu, kScrollOffset, V0, AT);
    psx_bh_lb(cpu, kScrollStep, T3, AT);
    R(V0) = (R(V0) + R(T3)) & 0xFFu;
    if (R(V0) == kLastOffset) R(V0) = 0;
    psx_bh_sb(cpu, 0x8002D6E0, kScrollOffset, V0, AT);
    if (R(V0) == 0) {
        R(V1) = 2;
        psx_bh_sb(cpu, 0x8002D6EC, kMode, V1, AT);
        if (lt_s(0u, R(T3))) {
            psx_bh_lbu(cpu, kBoxIndex, V1, AT);
            R(V1) = R(V1) + 1u == kBoxEntries ? 0u : R(V1) + 1u;
            psx_bh_sb(cpu, 0x8002D700, kBoxIndex, V1, AT);
        }
        psx_bh_sb(cpu, 0x8002D708, kScrollStep, ZR, AT);
    }
    PSX_CYC_ESTIMATE(20);
    PSX_GOTO(cpu, 0x8002D7E0);

    // Finish: the cursor sprite and the name under the cursor.
    PSX_BH_BLOCK(cpu, 0x8002D7E0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCursor, 0x8002D7E8);

    PSX_BH_BLOCK(cpu, 0x8002D7E8, 11);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kUnderCursor, A0, AT);
    R(A1) = 0;
    psx_bh_lh(cpu, kScreenX, V0, AT);
    R(A2) = 32u - R(V0);
    psx_bh_lh(cpu, kScreenY, V0, AT);
    R(A3) = 186u - R(V0);
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnText, 0x8002D814);

    PSX_BH_BLOCK(cpu, 0x8002D814, 2);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8002D830);

    PSX_BH_BLOCK(cpu, 0x8002D828, 2);
    R(V0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002D830);

    PSX_BH_BLOCK(cpu, 0x8002D830, 8);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    for (u32 i = 0; i < 3; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
