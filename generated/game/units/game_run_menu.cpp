// The game's run unit "game_run", fragment "menu": the page viewer with its
// input step and state machine, the page-image loaders, the paged menus'
// fade box, their entry table with its standard contents and placeholder,
// the reset and close of the paged-menu state block, and the in-game menu's
// view of a taken item.
#include "game_run_rows.h"
#include "game_run_frame.h"

using namespace grun;

namespace {
constexpr u32 kMenuState = 0x800B9298u;
constexpr u32 kEntryTable = 0x8008E44Cu;
constexpr u32 kPlaceholder = 254u;
constexpr u32 kFadeBox = 0x8008E46Cu, kFadeR = 0x8008E478u, kFadeG = 0x8008E479u, kFadeB = 0x8008E47Au;
constexpr u32 kBufferIndex = 0x800C3010u, kOtRecords = 0x800C88A0u, kOtRecordBytes = 20u;
constexpr u32 kFnSortBox = 0x80066740u, kFnEntryFlag = 0x80033FA8u;
constexpr u32 kFnStandardTable = 0x800293B0u, kFnMenuReset = 0x80029254u;

struct Save {
    u32 reg, off;
};
inline void frame_open(CPUState* cpu, u32 pc, u32 size, std::initializer_list<Save> saves) {
    R(SP) = R(SP) - size;
    u32 at = pc + 4u;
    for (const Save& s : saves) {
        psx_bh_sw(cpu, at, R(SP) + s.off, s.reg, SP);
        at += 4u;
    }
}
inline void frame_close(CPUState* cpu, u32 size, std::initializer_list<Save> saves) {
    for (const Save& s : saves) psx_bh_lw(cpu, R(SP) + s.off, s.reg, SP);
    R(SP) = R(SP) + size;
}
// One common level into the box's b, g and r bytes, in that order.
inline void fade_store(CPUState* cpu, u32 pc, u32 reg) {
    R(AT) = 0x80090000u;
    psx_bh_sb(cpu, pc, kFadeB, reg, AT);
    psx_bh_sb(cpu, pc + 4u, kFadeG, reg, AT);
    psx_bh_sb(cpu, pc + 8u, kFadeR, reg, AT);
}
}  // namespace

// ---------------------------------------------------------------------------
// The paged menus' fade box: a0 = mode (1 down, 0 up by 32; 2 full, 3
// off). The box is sorted in every call; v0 = -1 when a fade ends here.
void func_80028D38(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028D38);

    PSX_BH_BLOCK(cpu, 0x80028D38, 8);
    frame_open(cpu, 0x80028D38, 24, {{S0, 16}, {RA, 20}});
    R(S0) = 0;
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kFadeR, V1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != 1u)
    PSX_BRANCH_END(cpu, 0x80028D8C, 0x80028D58)

    PSX_BH_BLOCK(cpu, 0x80028D58, 7);
    R(V0) = R(V1) - 32u;
    fade_store(cpu, 0x80028D60, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V0)))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028D74)

    PSX_BH_BLOCK(cpu, 0x80028D74, 6);
    fade_store(cpu, 0x80028D74, ZR);
    R(S0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028D8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(A0) != 0u)
    PSX_BRANCH_END(cpu, 0x80028DC4, 0x80028D94)

    PSX_BH_BLOCK(cpu, 0x80028D94, 7);
    R(V0) = R(V1) + 32u;
    fade_store(cpu, 0x80028D98, V0);
    R(V1) = 255u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(psx_slt(R(V0), 255u))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028DB0)

    PSX_BH_BLOCK(cpu, 0x80028DB0, 5);
    fade_store(cpu, 0x80028DB0, V1);
    R(S0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028DC4, 3);
    R(V0) = 2;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != R(V0))
    PSX_BRANCH_END(cpu, 0x80028DE4, 0x80028DD0)

    PSX_BH_BLOCK(cpu, 0x80028DD0, 5);
    R(V1) = 255u;
    fade_store(cpu, 0x80028DD0, V1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028E08);

    PSX_BH_BLOCK(cpu, 0x80028DE4, 3);
    R(V0) = 3;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(A0) != R(V0))
    PSX_BRANCH_END(cpu, 0x80028E08, 0x80028DF0)

    PSX_BH_BLOCK(cpu, 0x80028DF0, 6);
    fade_store(cpu, 0x80028DF0, ZR);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x80028E08);

    // The box into the current buffer's first layer at depth 3.
    PSX_BH_BLOCK(cpu, 0x80028E08, 9);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kOtRecords + kOtRecordBytes * R(V0);
    R(A0) = kFadeBox;
    R(A2) = 3;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnSortBox, 0x80028E2C);

    PSX_BH_BLOCK(cpu, 0x80028E2C, 6);
    R(V0) = R(S0);
    frame_close(cpu, 24, {{S0, 16}, {RA, 20}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Close of the paged menus: the standard table, the reset, busy = 1.
void func_80028E94(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028E94);

    PSX_BH_BLOCK(cpu, 0x80028E94, 4);
    frame_open(cpu, 0x80028E94, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStandardTable, 0x80028EA4);

    PSX_BH_BLOCK(cpu, 0x80028EA4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMenuReset, 0x80028EAC);

    PSX_BH_BLOCK(cpu, 0x80028EAC, 7);
    R(V0) = 1;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80028EB4, kMenuState + 9u, V0, AT);
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Resolve the placeholder of entry row +7: id 0 when flag bit 130 is set,
// else id 1 when bit 131 is; a later placeholder gets the same tests.
void func_800292E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800292E4);

    PSX_BH_BLOCK(cpu, 0x800292E4, 10);
    frame_open(cpu, 0x800292E4, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    R(S1) = R(A0);
    R(S2) = kEntryTable;
    R(S0) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002930C);

    PSX_BH_BLOCK(cpu, 0x8002930C, 7);
    psx_bh_lb(cpu, R(S1) + 7u, V0, S1);
    R(V1) = R(S2) + psx_sll(R(V0), 4) + R(S0);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != kPlaceholder)
    PSX_BRANCH_END(cpu, 0x8002937C, 0x80029328)

    PSX_BH_BLOCK(cpu, 0x80029328, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnEntryFlag, 0x80029330);

    PSX_BH_BLOCK(cpu, 0x80029330, 3);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80029354, 0x8002933C)

    PSX_BH_BLOCK(cpu, 0x8002933C, 6);
    psx_bh_lb(cpu, R(S1) + 7u, V0, S1);
    R(V1) = R(S2) + psx_sll(R(V0), 4) + R(S0);
    psx_bh_sb(cpu, 0x8002934C, R(V1), ZR, V1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x80029390);

    PSX_BH_BLOCK(cpu, 0x80029354, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnEntryFlag, 0x8002935C);

    PSX_BH_BLOCK(cpu, 0x8002935C, 8);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) {
        psx_bh_lb(cpu, R(S1) + 7u, V1, S1);
        R(V1) = R(S2) + psx_sll(R(V1), 4) + R(S0);
        R(V0) = 1;
        psx_bh_sb(cpu, 0x80029370, R(V1), V0, V1);
        PSX_CYC_ESTIMATE(4);
        PSX_GOTO(cpu, 0x80029390);
    }
    PSX_GOTO(cpu, 0x8002937C);

    PSX_BH_BLOCK(cpu, 0x8002937C, 5);
    R(S0) = R(S0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(psx_slt(R(S0), 16u))
    PSX_BRANCH_END(cpu, 0x8002930C, 0x80029390)

    PSX_BH_BLOCK(cpu, 0x80029390, 8);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Reset of the paged-menu state block after the standard table.
void func_80029254(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80029254);

    PSX_BH_BLOCK(cpu, 0x80029254, 4);
    frame_open(cpu, 0x80029254, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnStandardTable, 0x80029264);

    PSX_BH_BLOCK(cpu, 0x80029264, 32);
    R(AT) = 0x800C0000u;
    {
        u32 pc = 0x80029268;
        psx_bh_sw(cpu, pc, kMenuState, ZR, AT);
        for (u32 off : {4u, 5u, 6u, 7u, 8u, 9u}) psx_bh_sb(cpu, pc += 4u, kMenuState + off, ZR, AT);
        for (u32 off : {10u, 12u, 14u}) psx_bh_sh(cpu, pc += 4u, kMenuState + off, ZR, AT);
        for (u32 off : {16u, 17u, 18u, 19u}) psx_bh_sb(cpu, pc += 4u, kMenuState + off, ZR, AT);
    }
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The standard entry table: row 0 without ids 4 and 11, row 1 with every
// id, the placeholder 254 at index 2 of both. One straight block.
void func_800293B0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800293B0);

    PSX_BH_BLOCK(cpu, 0x800293B0, 82);
    {
        static constexpr u8 kRows[32] = {15, 2, 254, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 255, 255, 255,
                                         15, 2, 254, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
        R(T7) = 15; R(T6) = 2; R(T4) = 254; R(T5) = 5; R(T3) = 6; R(T2) = 7; R(T1) = 8;
        R(A3) = 9; R(A1) = 10; R(T0) = 12; R(A2) = 13; R(A0) = 14; R(V1) = 255;
        R(AT) = 0x80090000u;
        PSX_CYC_ESTIMATE(16);
        auto reg_of = [&](u32 v) -> u32 {
            switch (v) {
            case 15: return T7; case 2: return T6; case 254: return T4; case 5: return T5;
            case 6: return T3; case 7: return T2; case 8: return T1; case 9: return A3;
            case 10: return A1; case 12: return T0; case 13: return A2; case 14: return A0;
            case 255: return V1; default: return V0;
            }
        };
        for (u32 i = 0; i < 32; ++i) {
            const u32 r = reg_of(kRows[i]);
            if (r == V0 && R(V0) != kRows[i]) {
                R(V0) = kRows[i];  // v0 takes 3, then 4, then 11
                PSX_CYC_ESTIMATE(1);
            }
            psx_bh_sb(cpu, 0x80029400 + 4u * i, kEntryTable + i, r, AT);
        }
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}


// ---------------------------------------------------------------------------
// Page images. Both loaders skip the load when MenuImageKey already holds
// the key a1; the key is stored before the read. Row 2 is the raw layout
// (two 16-colour palettes, then the pixels of row 2's rectangle); other
// rows go through the standard-layout upload.
namespace {
constexpr u32 kMenuImageKey = 0x800B8C05u, kPageImageBuffer = 0x801E10ECu;
constexpr u32 kImageRows = 0x8008E094u, kImageRowBytes = 12u, kRawRow = 2u;
constexpr u32 kRawRect = 0x8008E0ACu, kRawPaletteRow = 0x8008E0B4u;
constexpr u32 kArchiveTable = 0x8008DE70u, kArchiveChecks = 0x8008DFE0u;
constexpr u32 kRow34 = 0x80092CDCu, kArchiveFile = 34u;
constexpr u32 kFnDrawSync = 0x800638B4u, kFnLoadImage = 0x80063B78u, kFnStdUpload = 0x80033FF0u;
constexpr u32 kFnReadVBlank = 0x8002AE94u;

// The raw layout's first palette rectangle (x 0, y = 480 + offset + line,
// w 16, h 1) in the frame at +16.
inline void palette_rect(CPUState* cpu, u32 pc, u32 line) {
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kRawPaletteRow, V0, AT);
    R(V0) = R(V0) + 480u + line;
    psx_bh_sh(cpu, pc, R(SP) + 16u, ZR, SP);
    psx_bh_sh(cpu, pc + 4u, R(SP) + 18u, V0, SP);
    R(V1) = 16;
    psx_bh_sh(cpu, pc + 8u, R(SP) + 20u, V1, SP);
    R(V1) = 1;
    psx_bh_sh(cpu, pc + 12u, R(SP) + 22u, V1, SP);
    PSX_CYC_ESTIMATE(5);
}
}  // namespace

// Image file a0 with key a1 into MenuImageRowTable row a2.
void func_80028A54(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028A54);

    PSX_BH_BLOCK(cpu, 0x80028A54, 10);
    frame_open(cpu, 0x80028A54, 40, {{S0, 24}, {S1, 28}, {RA, 32}});
    R(S0) = R(A0);
    R(S1) = R(A2);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kMenuImageKey, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(A1))
    PSX_BRANCH_END(cpu, 0x80028B68, 0x80028A7C)

    PSX_BH_BLOCK(cpu, 0x80028A7C, 4);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x80028A80, kMenuImageKey, A1, AT);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnDrawSync, 0x80028A8C);

    PSX_BH_BLOCK(cpu, 0x80028A8C, 4);
    R(A0) = R(S0);
    R(A1) = kPageImageBuffer;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnReadVBlank, 0x80028A9C);

    PSX_BH_BLOCK(cpu, 0x80028A9C, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S1) != kRawRow)
    PSX_BRANCH_END(cpu, 0x80028B40, 0x80028AA8)

    PSX_BH_BLOCK(cpu, 0x80028AA8, 9);
    palette_rect(cpu, 0x80028AB4, 0);
    R(A0) = R(SP) + 16u;
    R(A1) = kPageImageBuffer;
    PSX_CALL(cpu, kFnLoadImage, 0x80028ACC);

    PSX_BH_BLOCK(cpu, 0x80028ACC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028AD4);

    PSX_BH_BLOCK(cpu, 0x80028AD4, 10);
    palette_rect(cpu, 0x80028AE0, 1);
    R(A0) = R(SP) + 16u;
    R(A1) = kPageImageBuffer + 32u;
    PSX_CALL(cpu, kFnLoadImage, 0x80028AFC);

    PSX_BH_BLOCK(cpu, 0x80028AFC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028B04);

    PSX_BH_BLOCK(cpu, 0x80028B04, 5);
    R(A0) = kRawRect;
    R(A1) = kPageImageBuffer + 64u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLoadImage, 0x80028B18);

    PSX_BH_BLOCK(cpu, 0x80028B18, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028B20);

    PSX_BH_BLOCK(cpu, 0x80028B20, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028B68);

    // Standard layout: pixels to the row's rectangle, palette to its row.
    PSX_BH_BLOCK(cpu, 0x80028B40, 8);
    R(A1) = kImageRows + kImageRowBytes * R(S1);
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, R(A1) + 8u, A2, A1);
    R(A0) = kPageImageBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnStdUpload, 0x80028B60);

    PSX_BH_BLOCK(cpu, 0x80028B60, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028B68);

    PSX_BH_BLOCK(cpu, 0x80028B68, 6);
    frame_close(cpu, 40, {{S0, 24}, {S1, 28}, {RA, 32}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Page-archive sub-file a0 with key a1 into row a2: file 34's row patched
// with the sub-file's sector, size and check byte for the read; the sector
// put back afterwards (the size and check byte keep the sub-file's).
void func_80028B80(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028B80);

    PSX_BH_BLOCK(cpu, 0x80028B80, 12);
    frame_open(cpu, 0x80028B80, 48, {{S0, 24}, {S1, 28}, {S2, 32}, {S3, 36}, {S4, 40}, {RA, 44}});
    R(S0) = R(A0);
    R(S3) = R(A2);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kMenuImageKey, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) == R(A1))
    PSX_BRANCH_END(cpu, 0x80028D18, 0x80028BB0)

    PSX_BH_BLOCK(cpu, 0x80028BB0, 3);
    R(A0) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x80028BB8, kMenuImageKey, A1, AT);
    PSX_CALL(cpu, kFnDrawSync, 0x80028BBC);

    PSX_BH_BLOCK(cpu, 0x80028BBC, 26);
    R(AT) = 0x80090000u;
    psx_bh_lhu(cpu, kRow34, S1, AT);
    psx_bh_lbu(cpu, kRow34 + 8u, S2, AT);
    R(V1) = kArchiveTable + 8u * R(S0);
    psx_bh_lw(cpu, R(V1), V0, V1);
    R(V0) = R(S1) + psx_sll(R(S2), 16) + R(V0);
    psx_bh_sh(cpu, 0x80028BE0, kRow34, V0, AT);
    R(V0) = psx_srl(R(V0), 16);
    psx_bh_sb(cpu, 0x80028BE8, kRow34 + 8u, V0, AT);
    psx_bh_lw(cpu, R(V1) + 4u, V0, V1);
    psx_bh_sw(cpu, 0x80028BF0, kRow34 + 4u, V0, AT);
    R(V1) = kArchiveChecks + R(S0);
    psx_bh_lbu(cpu, R(V1), V0, V1);
    psx_bh_sb(cpu, 0x80028C00, kRow34 + 9u, V0, AT);
    R(A0) = kArchiveFile;
    R(A1) = kPageImageBuffer;
    PSX_CYC_ESTIMATE(10);
    PSX_CALL(cpu, kFnReadVBlank, 0x80028C24);

    PSX_BH_BLOCK(cpu, 0x80028C24, 6);
    R(AT) = 0x80090000u;
    psx_bh_sh(cpu, 0x80028C28, kRow34, S1, AT);
    psx_bh_sb(cpu, 0x80028C2C, kRow34 + 8u, S2, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(S3) != kRawRow)
    PSX_BRANCH_END(cpu, 0x80028CF0, 0x80028C3C)

    PSX_BH_BLOCK(cpu, 0x80028C3C, 9);
    palette_rect(cpu, 0x80028C48, 0);
    R(A0) = R(SP) + 16u;
    R(A1) = kPageImageBuffer;
    PSX_CALL(cpu, kFnLoadImage, 0x80028C60);

    PSX_BH_BLOCK(cpu, 0x80028C60, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028C68);

    PSX_BH_BLOCK(cpu, 0x80028C68, 10);
    palette_rect(cpu, 0x80028C74, 1);
    R(A0) = R(SP) + 16u;
    R(A1) = kPageImageBuffer + 32u;
    PSX_CALL(cpu, kFnLoadImage, 0x80028C90);

    PSX_BH_BLOCK(cpu, 0x80028C90, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028C98);

    PSX_BH_BLOCK(cpu, 0x80028C98, 5);
    R(A0) = kRawRect;
    R(A1) = kPageImageBuffer + 64u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLoadImage, 0x80028CAC);

    PSX_BH_BLOCK(cpu, 0x80028CAC, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnDrawSync, 0x80028CB4);

    PSX_BH_BLOCK(cpu, 0x80028CB4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028D18);

    PSX_BH_BLOCK(cpu, 0x80028CF0, 8);
    R(A1) = kImageRows + kImageRowBytes * R(S3);
    psx_bh_lw(cpu, R(A1) + 8u, A2, A1);
    R(A0) = kPageImageBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnStdUpload, 0x80028D10);

    PSX_BH_BLOCK(cpu, 0x80028D10, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028D18);

    PSX_BH_BLOCK(cpu, 0x80028D18, 8);
    frame_close(cpu, 48, {{S0, 24}, {S1, 28}, {S2, 32}, {S3, 36}, {S4, 40}, {RA, 44}});
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// The page viewer: per-frame routine, set-up, pad input and its state
// machine with the page slides, page-pair loads, markers and close item.
namespace {
constexpr u32 kPageCounts = 0x8008E074u, kFirstPairs = 0x8008E43Cu, kPairFiles = 0x8008E014u;
constexpr u32 kListImageFiles = 0x8008E010u, kFrameImageFile = 0x8008E070u;
constexpr u32 kPageSprite = 0x8008E2D4u, kLeftMarker = 0x8008E3D0u, kRightMarker = 0x8008E3F4u;
constexpr u32 kCloseSprite = 0x8008E418u;
constexpr u32 kViewerStates = 0x80010270u, kViewerStateCount = 19u;
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;
constexpr u32 kRight = 0x2000u, kLeft = 0x8000u, kRepeatAfter = 21u;
constexpr u32 kFnViewer = 0x80028460u, kFnViewerSetup = 0x80028260u, kFnViewerInput = 0x80028284u;
constexpr u32 kFnFadeBox = 0x80028D38u, kFnSound = 0x800523E4u, kFnSortSprite = 0x80066D14u;
constexpr u32 kFnImageLoad = 0x80028A54u, kFnPairLoad = 0x80028B80u;
constexpr u32 kTail = 0x800287F8u;
// PagedMenuState fields.
enum : u32 {
    kMode = 0, kPhase = 1, kStateByte = 2, kListPage = 4, kLine = 5, kPage = 6, kRow = 7, kBusy = 9,
    kStep = 10, kSlideX = 12, kSlideY = 14, kCloseMarker = 16, kMarkerFrame = 17, kBlink = 18, kHold = 19,
};

// The current entry id (into v0) from the block in s0.
inline u32 entry_id(CPUState* cpu) {
    psx_bh_lb(cpu, R(S0) + kRow, V0, S0);
    psx_bh_lb(cpu, R(S0) + kListPage, V1, S0);
    R(V0) = kEntryTable + psx_sll(R(V0), 4) + psx_sll(R(V1), 3);
    psx_bh_lbu(cpu, R(S0) + kLine, V1, S0);
    R(V0) = R(V0) + R(V1);
    PSX_CYC_ESTIMATE(6);
    return psx_bh_lbu(cpu, R(V0), V0, V0);
}
// Sound effect (3, n, 0) arguments.
inline void sound_args(CPUState* cpu, u32 n) {
    R(A0) = 3;
    R(A1) = n;
    R(A2) = 0;
}
// The ordering-table record of the current buffer into a1, depth 2 in a2.
inline void sort_args(CPUState* cpu, u32 sprite) {
    R(A0) = sprite;
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kOtRecords + kOtRecordBytes * R(V0);
    R(A2) = 2;
    PSX_CYC_ESTIMATE(5);
}
// The pair of page p (entry id's first pair + p / 2): a0 = its sub-file,
// a1 = its key (pair + 180), a2 = row 2.
inline void pair_args(CPUState* cpu) {
    const u32 id = entry_id(cpu);
    psx_bh_lb(cpu, R(S0) + kPage, V1, S0);
    const u32 half = psx_div(R(V1), 2u).lo;
    R(V1) = kFirstPairs + id;
    psx_bh_lbu(cpu, R(V1), V1, V1);
    const u32 k = R(V1) + half;
    R(V0) = kPairFiles + 2u * k;
    psx_bh_lhu(cpu, R(V0), A0, V0);
    R(A1) = k + 180u;
    R(A2) = kRawRow;
    PSX_CYC_ESTIMATE(10);
}
inline void state_add(CPUState* cpu, u32 pc, u32 n) {
    psx_bh_lbu(cpu, R(S0) + kStateByte, V0, S0);
    R(V0) = R(V0) + n;
    psx_bh_sb(cpu, pc, R(S0) + kStateByte, V0, S0);
}
inline void slide_set(CPUState* cpu, u32 pc, u32 x, u32 step) {
    R(V0) = x;
    psx_bh_sh(cpu, pc, R(S0) + kSlideX, V0, S0);
    R(V0) = step;
    psx_bh_sh(cpu, pc + 4u, R(S0) + kStep, V0, S0);
}
// The halving and doubling slide steps: the new slide x (as s16) in v1.
inline void halve(CPUState* cpu, u32 pc, bool add) {
    psx_bh_lh(cpu, R(S0) + kStep, V0, S0);
    R(V0) = psx_div(R(V0), 2u).lo;
    psx_bh_sh(cpu, pc, R(S0) + kStep, V0, S0);
    psx_bh_lhu(cpu, R(S0) + kSlideX, V1, S0);
    R(V1) = psx_sext16(add ? R(V1) + R(V0) : R(V1) - R(V0));
    psx_bh_sh(cpu, pc + 4u, R(S0) + kSlideX, V1, S0);
    PSX_CYC_ESTIMATE(8);
}
inline void doubling(CPUState* cpu, u32 pc, bool add) {
    psx_bh_lhu(cpu, R(S0) + kStep, V0, S0);
    psx_bh_lhu(cpu, R(S0) + kSlideX, V1, S0);
    R(V1) = psx_sext16(add ? R(V1) + R(V0) : R(V1) - R(V0));
    psx_bh_sh(cpu, pc, R(S0) + kSlideX, V1, S0);
    R(V0) = R(V0) << 1;
    psx_bh_sh(cpu, pc + 4u, R(S0) + kStep, V0, S0);
    PSX_CYC_ESTIMATE(7);
}
inline void page_add(CPUState* cpu, u32 pc, u32 n) {
    psx_bh_lbu(cpu, R(S0) + kPage, V0, S0);
    R(V0) = R(V0) + n;
    psx_bh_sb(cpu, pc, R(S0) + kPage, V0, S0);
}
}  // namespace

// One frame of the page viewer: the fade box at full level, then the
// set-up (phase 0) or the input step (phase 1).
void func_800281F0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800281F0);

    PSX_BH_BLOCK(cpu, 0x800281F0, 5);
    frame_open(cpu, 0x800281F0, 24, {{S0, 16}, {RA, 20}});
    R(S0) = R(A0);
    R(A0) = 2;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnFadeBox, 0x80028204);

    PSX_BH_BLOCK(cpu, 0x80028204, 4);
    psx_bh_lbu(cpu, R(S0) + kPhase, V0, S0);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80028230, 0x80028214)

    PSX_BH_BLOCK(cpu, 0x80028214, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnViewerSetup, 0x8002821C);

    PSX_BH_BLOCK(cpu, 0x8002821C, 5);
    psx_bh_lbu(cpu, R(S0) + kPhase, V0, S0);
    R(V0) = R(V0) + 1u;
    psx_bh_sb(cpu, 0x80028224, R(S0) + kPhase, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028248);

    PSX_BH_BLOCK(cpu, 0x80028230, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80028248, 0x80028238)

    PSX_BH_BLOCK(cpu, 0x80028238, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnViewerInput, 0x80028240);

    PSX_BH_BLOCK(cpu, 0x80028240, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028248);

    PSX_BH_BLOCK(cpu, 0x80028248, 6);
    frame_close(cpu, 24, {{S0, 16}, {RA, 20}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Viewer set-up: page 0, close marker 0, then one state-machine step.
void func_80028260(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028260);

    PSX_BH_BLOCK(cpu, 0x80028260, 5);
    frame_open(cpu, 0x80028260, 24, {{RA, 16}});
    psx_bh_sb(cpu, 0x80028268, R(A0) + kPage, ZR, A0);
    psx_bh_sb(cpu, 0x80028270, R(A0) + kCloseMarker, ZR, A0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnViewer, 0x80028274);

    PSX_BH_BLOCK(cpu, 0x80028274, 4);
    frame_close(cpu, 24, {{RA, 16}});
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Viewer input: right and left with auto-repeat after 21 counted frames,
// read only while the viewer is not busy; then one state-machine step.
void func_80028284(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028284);

    PSX_BH_BLOCK(cpu, 0x80028284, 16);
    frame_open(cpu, 0x80028284, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    R(S0) = R(A0);
    R(V0) = kPageCounts + entry_id(cpu);
    psx_bh_lbu(cpu, R(V0), S1, V0);  // page count n
    psx_bh_lbu(cpu, R(S0) + kBusy, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80028444, 0x800282C4)

    // The hold counter, then right.
    PSX_BH_BLOCK(cpu, 0x800282C4, 22);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kPadHeld, V0, AT);
    psx_bh_lbu(cpu, R(S0) + kHold, V1, S0);
    R(V1) = (R(V0) & (kRight | kLeft)) ? R(V1) + 1u : 0u;
    psx_bh_sb(cpu, 0x800282E0, R(S0) + kHold, V1, S0);
    psx_bh_lhu(cpu, kPadPressed, V1, AT);
    R(T0) = 0;
    if (R(V1) & kRight) R(T0) = 1;
    else if (R(V0) & kRight) {
        psx_bh_lb(cpu, R(S0) + kHold, V1, S0);
        R(T0) = psx_slt(R(V1), kRepeatAfter) ? 0u : 1u;
    }
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x800283A0, 0x8002831C)

    PSX_BH_BLOCK(cpu, 0x8002831C, 8);
    psx_bh_lb(cpu, R(S0) + kPage, V0, S0);
    R(V0) = R(V0) + 1u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) >= R(S1))
    PSX_BRANCH_END(cpu, 0x80028364, 0x8002833C)

    PSX_BH_BLOCK(cpu, 0x8002833C, 8);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80028340, R(S0) + kBusy, V0, S0);
    R(V0) = 5;
    psx_bh_sb(cpu, 0x80028348, R(S0) + kStateByte, V0, S0);
    sound_args(cpu, 8);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x8002835C);

    PSX_BH_BLOCK(cpu, 0x8002835C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800283A0);

    // The last page: the close marker.
    PSX_BH_BLOCK(cpu, 0x80028364, 4);
    psx_bh_lb(cpu, R(S0) + kCloseMarker, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800283A0, 0x80028374)

    PSX_BH_BLOCK(cpu, 0x80028374, 6);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80028378, R(S0) + kCloseMarker, V0, S0);
    sound_args(cpu, 4);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x8002838C);

    PSX_BH_BLOCK(cpu, 0x8002838C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800283A0);

    // Left.
    PSX_BH_BLOCK(cpu, 0x800283A0, 14);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kPadPressed, V1, AT);
    R(T0) = 0;
    if (R(V1) & kLeft) R(T0) = 1;
    else {
        psx_bh_lhu(cpu, kPadHeld, V0, AT);
        if (R(V0) & kLeft) {
            psx_bh_lb(cpu, R(S0) + kHold, V1, S0);
            R(T0) = psx_slt(R(V1), kRepeatAfter) ? 0u : 1u;
        }
    }
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x80028444, 0x800283D8)

    PSX_BH_BLOCK(cpu, 0x800283D8, 4);
    psx_bh_lb(cpu, R(S0) + kCloseMarker, V0, S0);
    R(V1) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x80028404, 0x800283E8)

    PSX_BH_BLOCK(cpu, 0x800283E8, 5);
    psx_bh_sb(cpu, 0x800283E8, R(S0) + kCloseMarker, ZR, S0);
    sound_args(cpu, 4);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x800283FC);

    PSX_BH_BLOCK(cpu, 0x800283FC, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028444);

    PSX_BH_BLOCK(cpu, 0x80028404, 4);
    psx_bh_lb(cpu, R(S0) + kPage, V0, S0);
    R(V0) = R(V0) - 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V0)) >= 0)
    PSX_BRANCH_END(cpu, 0x80028420, 0x80028414)

    PSX_BH_BLOCK(cpu, 0x80028414, 3);
    psx_bh_sb(cpu, 0x80028414, R(S0) + kPage, ZR, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80028444);

    PSX_BH_BLOCK(cpu, 0x80028420, 8);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80028424, R(S0) + kBusy, V0, S0);
    R(V0) = 8;
    psx_bh_sb(cpu, 0x8002842C, R(S0) + kStateByte, V0, S0);
    sound_args(cpu, 8);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSound, 0x80028440);

    PSX_BH_BLOCK(cpu, 0x80028440, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80028444);

    // One state-machine step.
    PSX_BH_BLOCK(cpu, 0x80028444, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnViewer, 0x8002844C);

    PSX_BH_BLOCK(cpu, 0x8002844C, 5);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {RA, 24}});
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The viewer's state machine: frame, state bound, jump through the game's
// state table into the shared body (states 19 and above: the drawing tail).
void func_80028460(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028460);

    PSX_BH_BLOCK(cpu, 0x80028460, 11);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x80028464, R(SP) + 16u, S0, SP);
    R(S0) = R(A0);
    psx_bh_sw(cpu, 0x8002846C, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x80028470, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x80028474, R(SP) + 20u, S1, SP);
    psx_bh_lbu(cpu, R(S0) + kStateByte, V1, S0);
    R(V0) = psx_sltu(R(V1), kViewerStateCount);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8002848C, 0x80028488)

    PSX_BH_BLOCK(cpu, 0x80028488, 1);
    PSX_CYC_ESTIMATE(1);
    psx_cu_block_exit(cpu, kTail);
    cpu->pc = kTail;
    psx_alias_body_80028460(cpu, 0);
    PSX_FN_EXIT();

    PSX_BH_BLOCK(cpu, 0x8002848C, 6);
    R(V0) = R(V1) << 2;
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kViewerStates + R(V0), V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The states' handlers from their table entries on, the advance code and
// the drawing tail.
void psx_alias_body_80028460(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80028460, entry);

    // 0: open. The key is whatever a1 holds at the dispatch, plus 150.
    PSX_BH_BLOCK(cpu, 0x800284A4, 5);
    R(A1) = R(A1) + 150u;
    R(AT) = 0x80090000u;
    psx_bh_lhu(cpu, kFrameImageFile, A0, AT);
    R(A2) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnImageLoad, 0x800284B8);

    PSX_BH_BLOCK(cpu, 0x800284B8, 9);
    R(V0) = 296u;
    psx_bh_sh(cpu, 0x800284BC, R(S0) + kSlideX, V0, S0);
    psx_bh_sh(cpu, 0x800284C4, R(S0) + kSlideY, ZR, S0);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x800284CC, R(S0) + kBusy, V0, S0);
    state_add(cpu, 0x800284D4, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800287D8);

    // 2: slide in from the right, the pair loaded for an even page.
    PSX_BH_BLOCK(cpu, 0x800284DC, 4);
    psx_bh_lbu(cpu, R(S0) + kPage, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 1u) != 0)
    PSX_BRANCH_END(cpu, 0x8002855C, 0x800284EC)

    PSX_BH_BLOCK(cpu, 0x800284EC, 28);
    pair_args(cpu);
    PSX_CALL(cpu, kFnPairLoad, 0x8002855C);

    PSX_BH_BLOCK(cpu, 0x8002855C, 7);
    slide_set(cpu, 0x80028560, 296u, 300u);
    state_add(cpu, 0x80028570, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028578);

    // 3: halving step from the right.
    PSX_BH_BLOCK(cpu, 0x80028578, 13);
    halve(cpu, 0x80028590, false);
    PSX_BRANCH_BEGIN(psx_slt(0, R(V1)))
    PSX_BRANCH_END(cpu, 0x800287F8, 0x800285AC)

    PSX_BH_BLOCK(cpu, 0x800285AC, 6);
    slide_set(cpu, 0x800285AC, 0u, 1u);
    state_add(cpu, 0x800285BC, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0x800287F8);

    // 4: idle.
    PSX_BH_BLOCK(cpu, 0x800285C4, 2);
    psx_bh_sb(cpu, 0x800285C8, R(S0) + kBusy, ZR, S0);
    PSX_GOTO(cpu, 0x800287F8);

    // 5: next page, slide out to the left.
    PSX_BH_BLOCK(cpu, 0x800285CC, 6);
    slide_set(cpu, 0x800285CC, 0u, 1u);
    state_add(cpu, 0x800285DC, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x800285E4);

    // 6: doubling step to the left; past -295 the next page.
    PSX_BH_BLOCK(cpu, 0x800285E4, 10);
    doubling(cpu, 0x800285F0, false);
    PSX_BRANCH_BEGIN(!psx_slt(R(V1), static_cast<u32>(-295)))
    PSX_BRANCH_END(cpu, 0x800287F8, 0x8002860C)

    PSX_BH_BLOCK(cpu, 0x8002860C, 6);
    state_add(cpu, 0x80028614, 1);
    page_add(cpu, 0x8002861C, 1);
    PSX_GOTO(cpu, 0x800287F8);

    // 7: back to the slide in.
    PSX_BH_BLOCK(cpu, 0x80028624, 3);
    R(V0) = 2;
    psx_bh_sb(cpu, 0x80028628, R(S0) + kStateByte, V0, S0);
    PSX_GOTO(cpu, 0x800287F8);

    // 8: previous page, slide out to the right.
    PSX_BH_BLOCK(cpu, 0x80028630, 6);
    slide_set(cpu, 0x80028630, 0u, 1u);
    state_add(cpu, 0x80028640, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80028648);

    // 9: doubling step to the right; from 296 the previous page.
    PSX_BH_BLOCK(cpu, 0x80028648, 10);
    doubling(cpu, 0x80028654, true);
    PSX_BRANCH_BEGIN(psx_slt(R(V1), 296u))
    PSX_BRANCH_END(cpu, 0x800287F8, 0x80028670)

    PSX_BH_BLOCK(cpu, 0x80028670, 8);
    state_add(cpu, 0x80028678, 1);
    page_add(cpu, 0x80028680, 0xFFFFFFFFu);
    PSX_GOTO(cpu, 0x800287F8);

    // 10: slide in from the left, the pair loaded for an odd page.
    PSX_BH_BLOCK(cpu, 0x80028690, 4);
    psx_bh_lbu(cpu, R(S0) + kPage, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x8002870C, 0x800286A0)

    PSX_BH_BLOCK(cpu, 0x800286A0, 27);
    pair_args(cpu);
    PSX_CALL(cpu, kFnPairLoad, 0x8002870C);

    PSX_BH_BLOCK(cpu, 0x8002870C, 7);
    slide_set(cpu, 0x80028710, static_cast<u32>(-296), 300u);
    state_add(cpu, 0x80028720, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028728);

    // 11: halving step from the left.
    PSX_BH_BLOCK(cpu, 0x80028728, 13);
    halve(cpu, 0x80028740, true);
    PSX_BRANCH_BEGIN(psx_slt(R(V1), 0))
    PSX_BRANCH_END(cpu, 0x800287F8, 0x8002875C)

    PSX_BH_BLOCK(cpu, 0x8002875C, 4);
    psx_bh_sh(cpu, 0x8002875C, R(S0) + kSlideX, ZR, S0);
    R(V0) = 4;
    psx_bh_sb(cpu, 0x80028764, R(S0) + kStateByte, V0, S0);
    PSX_GOTO(cpu, 0x800287F8);

    // 13: close, slide out to the left.
    PSX_BH_BLOCK(cpu, 0x8002876C, 6);
    slide_set(cpu, 0x8002876C, 0u, 1u);
    state_add(cpu, 0x8002877C, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x80028784);

    // 14: doubling step to the left; past -295 the advance.
    PSX_BH_BLOCK(cpu, 0x80028784, 13);
    doubling(cpu, 0x80028790, false);
    PSX_BRANCH_BEGIN(!psx_slt(R(V1), static_cast<u32>(-295)))
    PSX_BRANCH_END(cpu, 0x800287F8, 0x800287D8)

    // 15: the entry list's image for its list page.
    PSX_BH_BLOCK(cpu, 0x800287B8, 8);
    psx_bh_lb(cpu, R(S0) + kListPage, A1, S0);
    R(V0) = kListImageFiles + 2u * R(A1);
    psx_bh_lhu(cpu, R(V0), A0, V0);
    R(A1) = R(A1) + 144u;
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnImageLoad, 0x800287D8);

    // The advance code: state + 1.
    PSX_BH_BLOCK(cpu, 0x800287D8, 5);
    state_add(cpu, 0x800287E8, 1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x800287F8);

    // 16: hand back to the entry list (mode 0, phase 1, state 1, request 2).
    PSX_BH_BLOCK(cpu, 0x800287EC, 3);
    R(V0) = 0x02010100u;
    psx_bh_sw(cpu, 0x800287F4, R(S0) + kMode, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x800287F8);

    // The drawing tail: the page sprite at the slide, then in the idle
    // state the blinking markers and, on the last page, the close item.
    PSX_BH_BLOCK(cpu, 0x800287F8, 30);
    {
        R(S1) = 0x8008E3DEu;
        R(S2) = 1;
        R(AT) = 0x80090000u;
        psx_bh_lhu(cpu, R(S0) + kSlideX, V0, S0);
        R(V0) = R(V0) + 24u;
        psx_bh_sh(cpu, 0x8002880C, kPageSprite + 4u, V0, AT);
        psx_bh_lhu(cpu, R(S0) + kSlideY, V0, S0);
        R(V0) = R(V0) + 24u;
        psx_bh_sh(cpu, 0x80028818, kPageSprite + 6u, V0, AT);
        psx_bh_lb(cpu, R(S0) + kPage, V1, S0);
        const u32 rem = psx_div(R(V1), 2u).hi;
        R(V0) = 21u + rem;
        psx_bh_sh(cpu, 0x80028838, kPageSprite + 12u, V0, AT);
        R(V0) = 509u + rem;
        psx_bh_sh(cpu, 0x80028844, kPageSprite + 18u, V0, AT);
        sort_args(cpu, kPageSprite);
        PSX_CYC_ESTIMATE(10);
        PSX_CALL(cpu, kFnSortSprite, 0x800288B4);
    }

    PSX_BH_BLOCK(cpu, 0x800288B4, 4);
    psx_bh_lbu(cpu, R(S0) + kStateByte, V1, S0);
    R(V0) = 4;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != R(V0))
    PSX_BRANCH_END(cpu, 0x80028A38, 0x800288C4)

    // Blink and markers.
    PSX_BH_BLOCK(cpu, 0x800288C4, 30);
    psx_bh_lbu(cpu, R(S0) + kBlink, V0, S0);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x800288D0, R(S0) + kBlink, V0, S0);
    R(V1) = (R(V0) & 0x30u) == 0 ? 1u : 0u;
    psx_bh_sb(cpu, 0x800288E0, R(S0) + kMarkerFrame, V1, S0);
    psx_bh_lb(cpu, R(S0) + kCloseMarker, V0, S0);
    if (R(V0) == R(S2)) {
        psx_bh_sb(cpu, 0x800288F4, R(S0) + kMarkerFrame, S2, S0);
        psx_bh_sb(cpu, 0x800288F8, R(S0) + kBlink, ZR, S0);
        PSX_CYC_ESTIMATE(2);
    }
    psx_bh_lb(cpu, R(S0) + kMarkerFrame, V0, S0);
    R(V0) = R(V0) << 3;
    psx_bh_sb(cpu, 0x80028908, R(S1), V0, S1);
    R(V0) = R(V0) + 16u;
    psx_bh_sb(cpu, 0x80028910, R(S1) + 0x24u, V0, S1);
    psx_bh_lb(cpu, R(S0) + kPage, V0, S0);
    PSX_CYC_ESTIMATE(12);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80028970, 0x8002895C)

    PSX_BH_BLOCK(cpu, 0x8002895C, 3);
    sort_args(cpu, kLeftMarker);
    PSX_CALL(cpu, kFnSortSprite, 0x80028968);

    PSX_BH_BLOCK(cpu, 0x80028968, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80028970);

    PSX_BH_BLOCK(cpu, 0x80028970, 9);
    sort_args(cpu, kRightMarker);
    PSX_CALL(cpu, kFnSortSprite, 0x80028994);

    // The close item on the last page.
    PSX_BH_BLOCK(cpu, 0x80028994, 12);
    {
        const u32 id = entry_id(cpu);
        R(V1) = kPageCounts + id;
        psx_bh_lbu(cpu, R(V1), V1, V1);
        psx_bh_lb(cpu, R(S0) + kPage, V0, S0);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN(R(V0) != R(V1) - 1u)
        PSX_BRANCH_END(cpu, 0x80028A38, 0x800289D4)
    }

    PSX_BH_BLOCK(cpu, 0x800289D4, 18);
    psx_bh_lb(cpu, R(S0) + kCloseMarker, V0, S0);
    R(V1) = R(V0) == R(S2) ? 80u : 32u;
    R(AT) = 0x80090000u;
    psx_bh_sb(cpu, 0x800289F0, kCloseSprite + 22u, V1, AT);
    psx_bh_sb(cpu, 0x800289F4, kCloseSprite + 21u, V1, AT);
    psx_bh_sb(cpu, 0x800289F8, kCloseSprite + 20u, V1, AT);
    sort_args(cpu, kCloseSprite);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSortSprite, 0x80028A38);

    PSX_BH_BLOCK(cpu, 0x80028A38, 7);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_ALIAS_END();
}


// ---------------------------------------------------------------------------
// The in-game menu screen's view of a taken item, one frame per call: fade
// in, open the page viewer at the item's entry, run it until it is closed,
// fade out (posing the player and starting a message once), then remove the
// taken object from the room. v0 = -1 when the view has finished, else 0.
namespace {
constexpr u32 kTriggerPointer = 0x800B89E4u, kRoomObjects = 0x800B7F88u, kPlayer = 0x800C5124u;
constexpr u32 kMappedPressed = 0x800C8682u, kPickupFlags = 0x800C86DCu;
constexpr u32 kFnEntryFlagSet = 0x80033F80u, kFnResolve = 0x800292E4u, kFnViewerFrame = 0x800281F0u;
constexpr u32 kFnPose = 0x8002F7E4u, kFnMessage = 0x80035428u, kFnFlagClear = 0x80048F28u;
constexpr u32 kVramRect = 0x1F800368u, kVramBackup = 0x801F6900u;

// The taken item's TriggerItemRecord into rd (read afresh through the
// trigger record pointer).
inline u32 item_record(CPUState* cpu, u32 rd) {
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kTriggerPointer, rd, AT);
    return psx_bh_lw(cpu, R(rd) + 8u, rd, rd);
}
}  // namespace

void func_80028EC8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80028EC8);

    PSX_BH_BLOCK(cpu, 0x80028EC8, 8);
    frame_open(cpu, 0x80028EC8, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    R(S0) = kMenuState;
    psx_bh_lbu(cpu, R(S0) + kMode, V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) == 1u) PSX_GOTO(cpu, 0x800290B8);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80029140, 0x80028EE8)

    // Fading in.
    PSX_BH_BLOCK(cpu, 0x80028EE8, 4);
    psx_bh_lbu(cpu, R(S0) + kPhase, V0, S0);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80028FE0, 0x80028EF8)

    PSX_BH_BLOCK(cpu, 0x80028EF8, 2);
    PSX_CALL(cpu, kFnFadeBox, 0x80028F00);

    PSX_BH_BLOCK(cpu, 0x80028F00, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80028FE0, 0x80028F08)

    // Open: the row by flag bit 0x00800000, the item's entry flag.
    PSX_BH_BLOCK(cpu, 0x80028F08, 18);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80028F08, R(S0) + kMode, V0, S0);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kGameFlagWords, V0, AT);
    R(V0) = (R(V0) & 0x00800000u) ? 1u : 0u;
    psx_bh_sb(cpu, 0x80028F08 + 20u, R(S0) + kRow, V0, S0);
    item_record(cpu, V0);
    psx_bh_lbu(cpu, R(V0) + 8u, S1, V0);
    R(S1) = R(S1) - 95u;  // the entry id
    R(A0) = R(S1);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnEntryFlagSet, 0x80028F50);

    PSX_BH_BLOCK(cpu, 0x80028F50, 2);
    R(A0) = R(S0);
    PSX_CALL(cpu, kFnResolve, 0x80028F58);

    PSX_BH_BLOCK(cpu, 0x80028F58, 4);
    sound_args(cpu, 6);
    PSX_CALL(cpu, kFnSound, 0x80028F68);

    // The menu on the item's entry: the last matching index wins.
    PSX_BH_BLOCK(cpu, 0x80028F68, 30);
    psx_bh_lb(cpu, R(S0) + kRow, V0, S0);
    R(S2) = kEntryTable + psx_sll(R(V0), 4);
    for (u32 i = 0; i < 16; ++i) {
        R(V1) = R(S2) + i;
        psx_bh_lbu(cpu, R(V1), V0, V1);
        PSX_CYC_ESTIMATE(4);
        if (R(V0) == R(S1)) {
            R(V0) = i >> 3;
            psx_bh_sb(cpu, 0x80028F68 + 24u, R(S0) + kListPage, V0, S0);
            R(V0) = i & 7u;
            psx_bh_sb(cpu, 0x80028F68 + 32u, R(S0) + kLine, V0, S0);
            psx_bh_sb(cpu, 0x80028F68 + 36u, R(S0) + kPage, ZR, S0);
            R(V0) = 1;
            psx_bh_sb(cpu, 0x80028F68 + 44u, R(S0) + kBusy, V0, S0);
            psx_bh_sb(cpu, 0x80028F68 + 48u, R(S0) + kCloseMarker, ZR, S0);
            PSX_CYC_ESTIMATE(3);
        }
    }
    PSX_RUN_ON(cpu, 0x80028FE0);

    // Fading out once the viewer has handed back.
    PSX_BH_BLOCK(cpu, 0x80028FE0, 4);
    psx_bh_lbu(cpu, R(S0) + kPhase, V0, S0);
    R(A0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 1u)
    PSX_BRANCH_END(cpu, 0x80029140, 0x80028FF0)

    PSX_BH_BLOCK(cpu, 0x80028FF0, 2);
    PSX_CALL(cpu, kFnFadeBox, 0x80028FF8);

    PSX_BH_BLOCK(cpu, 0x80028FF8, 8);
    if (R(V0) != 0) {
        R(V0) = 1;
        psx_bh_sb(cpu, 0x80028FF8 + 4u, R(S0) + 8u, V0, S0);
        PSX_CYC_ESTIMATE(2);
    }
    psx_bh_lbu(cpu, R(S0) + 3u, V0, S0);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 2u)
    PSX_BRANCH_END(cpu, 0x80029140, 0x80029018)

    // The VRAM area back and the player posed.
    PSX_BH_BLOCK(cpu, 0x80029018, 12);
    R(AT) = 0x1F800000u;
    R(V0) = 384;
    psx_bh_sh(cpu, 0x80029018 + 4u, kVramRect, V0, AT);
    R(V0) = 256;
    psx_bh_sh(cpu, 0x80029018 + 12u, kVramRect + 2u, V0, AT);
    R(V1) = 64;
    psx_bh_sh(cpu, 0x80029018 + 20u, kVramRect + 4u, V1, AT);
    psx_bh_sh(cpu, 0x80029018 + 24u, kVramRect + 6u, V0, AT);
    R(A0) = kVramRect;
    R(A1) = kVramBackup;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLoadImage, 0x80029048);

    PSX_BH_BLOCK(cpu, 0x80029048, 16);
    R(AT) = 0x800C0000u;
    R(V0) = 1;
    psx_bh_sw(cpu, 0x80029048 + 8u, kPlayer + 132u, V0, AT);
    psx_bh_sb(cpu, 0x80029048 + 12u, kPlayer + 140u, ZR, AT);
    psx_bh_sb(cpu, 0x80029048 + 16u, kPlayer + 189u, ZR, AT);
    psx_bh_sb(cpu, 0x80029048 + 20u, kPlayer + 190u, ZR, AT);
    psx_bh_sb(cpu, 0x80029048 + 24u, kPlayer + 191u, ZR, AT);
    psx_bh_lw(cpu, kPlayer + 144u, A1, AT);
    psx_bh_lw(cpu, kPlayer + 148u, A2, AT);
    R(A0) = 0;
    R(A3) = 1024;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnPose, 0x80029088);

    // The message; a1 passes on what the pose left in it.
    PSX_BH_BLOCK(cpu, 0x80029088, 10);
    psx_bh_sb(cpu, 0x80029088, R(S0) + 3u, ZR, S0);
    item_record(cpu, V0);
    psx_bh_lbu(cpu, R(V0) + 8u, V0, V0);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80029088 + 20u, 0x800C8666u, V0, AT);
    R(A0) = 198;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMessage, 0x800290B0);

    PSX_BH_BLOCK(cpu, 0x800290B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80029140);

    // Shown: the viewer, then the close buttons while not busy.
    PSX_BH_BLOCK(cpu, 0x800290B8, 2);
    R(A0) = R(S0);
    PSX_CALL(cpu, kFnViewerFrame, 0x800290C0);

    PSX_BH_BLOCK(cpu, 0x800290C0, 4);
    psx_bh_lbu(cpu, R(S0) + kBusy, V0, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80029140, 0x800290D0)

    PSX_BH_BLOCK(cpu, 0x800290D0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedPressed, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V0) & 0x8000u) == 0)
    PSX_BRANCH_END(cpu, 0x80029100, 0x800290E0)

    PSX_BH_BLOCK(cpu, 0x800290E0, 8);
    R(V0) = 13;
    psx_bh_sb(cpu, 0x800290E0 + 4u, R(S0) + kStateByte, V0, S0);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x800290E0 + 12u, R(S0) + kBusy, V0, S0);
    sound_args(cpu, 5);
    PSX_CALL(cpu, kFnSound, 0x80029100);

    PSX_BH_BLOCK(cpu, 0x80029100, 8);
    R(AT) = 0x800C0000u;
    psx_bh_lhu(cpu, kMappedPressed, V0, AT);
    psx_bh_lb(cpu, R(S0) + kCloseMarker, V1, S0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(V0) & 0x4000u) == 0 || R(V1) != 1u)
    PSX_BRANCH_END(cpu, 0x80029140, 0x80029120)

    PSX_BH_BLOCK(cpu, 0x80029120, 8);
    R(V0) = 13;
    psx_bh_sb(cpu, 0x80029120 + 4u, R(S0) + kStateByte, V0, S0);
    R(V0) = 1;
    psx_bh_sb(cpu, 0x80029120 + 12u, R(S0) + kBusy, V0, S0);
    sound_args(cpu, 5);
    PSX_CALL(cpu, kFnSound, 0x80029140);

    // The finish: once faded out and no message is shown, the object goes.
    PSX_BH_BLOCK(cpu, 0x80029140, 4);
    R(V0) = 0;
    psx_bh_lbu(cpu, R(S0) + 8u, V1, S0);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) != 1u)
    PSX_BRANCH_END(cpu, 0x800291E8, 0x80029150)

    PSX_BH_BLOCK(cpu, 0x80029150, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, 0x800C8665u, V1, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(V1) & 0x80u) != 0)
    PSX_BRANCH_END(cpu, 0x800291E8, 0x80029160)

    PSX_BH_BLOCK(cpu, 0x80029160, 24);
    item_record(cpu, V0);
    psx_bh_lbu(cpu, R(V0) + 10u, V0, V0);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kRoomObjects + 4u * R(V0), V0, AT);
    psx_bh_sb(cpu, 0x80029160 + 20u, R(V0), ZR, V0);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kTriggerPointer, V0, AT);
    psx_bh_sb(cpu, 0x80029160 + 32u, R(V0), ZR, V0);
    item_record(cpu, V0);
    psx_bh_lbu(cpu, R(V0) + 20u, A1, V0);
    R(A0) = kPickupFlags;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnFlagClear, 0x800291C0);

    PSX_BH_BLOCK(cpu, 0x800291C0, 10);
    psx_bh_sb(cpu, 0x800291C0, R(S0) + 8u, ZR, S0);
    item_record(cpu, V0);
    psx_bh_lbu(cpu, R(V0) + 8u, V0, V0);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x800291C0 + 24u, 0x800C8673u, V0, AT);
    R(V0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800291E8);

    PSX_BH_BLOCK(cpu, 0x800291E8, 7);
    frame_close(cpu, 32, {{S0, 16}, {S1, 20}, {S2, 24}, {RA, 28}});
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
