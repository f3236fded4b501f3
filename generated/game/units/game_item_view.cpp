// The game's item unit "game_item", fragment "view": the item box page's
// graphics loading (its image file uploaded to texture-page slot 21 and
// palette row 28, the item icon file kept in the load buffer, the first
// box entry's icon, the scroll state cleared) and the four direction icons
// of the item view, lit while their buttons are held.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kLoadBuffer = 0x801D10ECu;
constexpr u32 kPageImageFile = 12u, kIconFile = 13u;
constexpr u32 kTextureSlot = 0x800CAB04u, kPaletteRow = 0x800CAB05u;
constexpr u32 kPageSlot = 21u, kPageRow = 28u;
constexpr u32 kItemBox = 0x800C8724u, kItemTableIcon = 0x8008E8A5u;
constexpr u32 kBoxIndex = 0x800B8C0Cu, kScrollOffset = 0x800B8C05u, kScrollStep = 0x800B8C04u;
constexpr u32 kFnFileRead = 0x8002ADB8u, kFnTextureUpload = 0x8005A7C4u, kFnSleep = 0x800368A0u;
constexpr u32 kFnBoxIcon = 0x8005A954u;
// Direction icons.
constexpr u32 kIconX = 0x8008E574u, kIconY = 0x8008E57Cu;
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kSprAttr = 0u, kSprX = 4u, kSprY = 6u, kSprW = 8u, kSprH = 10u, kSprPage = 12u;
constexpr u32 kSprU = 14u, kSprV = 15u, kSprClutX = 16u, kSprClutY = 18u;
constexpr u32 kIconAttr = 0x01000040u, kIconPage = 28u, kIconSize = 9u, kIconClutY = 484u;
constexpr u32 kIconFirstV = 124u, kIconVStep = 12u, kIconHeld = 128u, kIconReleased = 140u;
constexpr u32 kRawHeld = 0x800CF84Cu, kUpButton = 0x1000u;
constexpr u32 kOrderingTables = 0x800C88A0u, kBufferIndex = 0x800C3010u, kOrderingBytes = 20u;
constexpr u32 kIconDepth = 4u;
constexpr u32 kFnSortSprite = 0x80066E90u;
}  // namespace

// Item box page graphics.
void func_8002D8D4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002D8D4);

    PSX_BH_BLOCK(cpu, 0x8002D8D4, 6);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002D8D8, R(SP) + 16u, RA, SP);
    R(A0) = kPageImageFile;
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnFileRead, 0x8002D8EC);

    PSX_BH_BLOCK(cpu, 0x8002D8EC, 7);
    R(AT) = 0x800D0000u;
    R(V0) = kPageRow;
    psx_bh_sb(cpu, 0x8002D8F4, kPaletteRow, V0, AT);
    R(V0) = kPageSlot;
    psx_bh_sb(cpu, 0x8002D8FC, kTextureSlot, V0, AT);
    R(A0) = kLoadBuffer;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnTextureUpload, 0x8002D908);

    PSX_BH_BLOCK(cpu, 0x8002D908, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSleep, 0x8002D914);

    PSX_BH_BLOCK(cpu, 0x8002D914, 4);
    R(A0) = kIconFile;
    R(A1) = kLoadBuffer;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileRead, 0x8002D924);

    PSX_BH_BLOCK(cpu, 0x8002D924, 3);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002D950, 0x8002D930)

    PSX_BH_BLOCK(cpu, 0x8002D930, 8);
    R(V0) = (R(V0) - 1u) << 2;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kItemTableIcon + R(V0), V0, AT);
    R(A0) = R(V0) - 1u;
    R(A1) = 0;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnBoxIcon, 0x8002D950);

    PSX_BH_BLOCK(cpu, 0x8002D950, 8);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x8002D954, kBoxIndex, ZR, AT);
    psx_bh_sb(cpu, 0x8002D958, kScrollOffset, ZR, AT);
    psx_bh_sb(cpu, 0x8002D95C, kScrollStep, ZR, AT);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The four direction icons, left first and up last, at depth 4.
void func_8002F23C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F23C);

    PSX_BH_BLOCK(cpu, 0x8002F23C, 18);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002F240, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002F244, R(SP) + 20u, RA, SP);
    R(AT) = 0x1F800000u;
    R(V0) = kIconAttr;
    psx_bh_sw(cpu, 0x8002F250, kSprite + kSprAttr, V0, AT);
    R(V0) = kIconPage;
    psx_bh_sh(cpu, 0x8002F258, kSprite + kSprPage, V0, AT);
    R(V0) = kIconFirstV;
    psx_bh_sb(cpu, 0x8002F260, kSprite + kSprV, V0, AT);
    R(V0) = kIconSize;
    psx_bh_sh(cpu, 0x8002F268, kSprite + kSprW, V0, AT);
    psx_bh_sh(cpu, 0x8002F26C, kSprite + kSprH, V0, AT);
    psx_bh_sh(cpu, 0x8002F270, kSprite + kSprClutX, ZR, AT);
    R(V0) = kIconClutY;
    psx_bh_sh(cpu, 0x8002F278, kSprite + kSprClutY, V0, AT);
    R(S0) = 3;
    PSX_CYC_ESTIMATE(10);
    PSX_RUN_ON(cpu, 0x8002F284);

    // Icon i: position, lit form first, released form without its button.
    PSX_BH_BLOCK(cpu, 0x8002F284, 14);
    R(AT) = 0x80090000u;
    psx_bh_lhu(cpu, kIconX + (R(S0) << 1), V0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_sh(cpu, 0x8002F290, kSprite + kSprX, V0, AT);
    R(AT) = 0x80090000u;
    psx_bh_lhu(cpu, kIconY + (R(S0) << 1), V0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_sh(cpu, 0x8002F2A0, kSprite + kSprY, V0, AT);
    R(V0) = kIconHeld;
    psx_bh_sb(cpu, 0x8002F2A8, kSprite + kSprU, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V1, AT);
    R(V1) = R(V1) & psx_sll(kUpButton, R(S0));
    PSX_CYC_ESTIMATE(7);
    PSX_BRANCH_BEGIN(R(V1) != 0)
    PSX_BRANCH_END(cpu, 0x8002F2C4, 0x8002F2BC)

    PSX_BH_BLOCK(cpu, 0x8002F2BC, 2);
    R(V0) = kIconReleased;
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x8002F2C0, kSprite + kSprU, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002F2C4);

    PSX_BH_BLOCK(cpu, 0x8002F2C4, 8);
    R(A0) = kSprite;
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kOrderingTables + mul32(R(V0), kOrderingBytes);
    R(A2) = kIconDepth;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnSortSprite, 0x8002F2E4);

    PSX_BH_BLOCK(cpu, 0x8002F2E4, 8);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSprite + kSprV, V0, AT);
    R(V0) = (R(V0) - kIconVStep) & 0xFFu;
    psx_bh_sb(cpu, 0x8002F2F0, kSprite + kSprV, V0, AT);
    R(S0) = R(S0) - 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(!lt_s(R(S0), 0u))
    PSX_BRANCH_END(cpu, 0x8002F284, 0x8002F304)

    PSX_BH_BLOCK(cpu, 0x8002F304, 5);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
