// The Shift-JIS font lookup: the glyph index of a character code from the
// image's table of code runs, and the guest address of its 30-byte glyph in
// the non-kanji or the level-1 kanji block of the image's font.
#include "generated/bios/filesys/fs_common.h"
#include "fs_font_rows.h"

using namespace fs;

namespace {
constexpr u32 NEG1 = 0xFFFFFFFFu;
constexpr u32 ROM_RUNS = 0xBFC0A1B8u, RUN_SIZE = 4u;
constexpr u32 ROM_INDEX = 0xBFC03DE0u;
constexpr u32 FIRST_CODE = 0x8140u, CODE_SPAN = 0x1733u;  // 0x8140-0x9872
constexpr u32 NONKANJI_BIAS = 0x7EC0u, NONKANJI_SPAN = 0x37Fu;  // 0x8140-0x84BE
constexpr u32 KANJI_BIAS = 0x7761u, KANJI_SPAN = 0xFD4u;        // 0x889F-0x9872
constexpr u32 FONT_NONKANJI = 0xBFC66000u, FONT_KANJI = 0xBFC69D68u;
constexpr u32 KANJI_OFFSET = FONT_KANJI - FONT_NONKANJI;
}  // namespace

// Glyph index (a0 = code): writes only v0, v1, a0 and a1 and uses no stack.
// 0 for a code outside 0x8140-0x9872; else the distance from the first code
// of the last run that starts at or below the code, plus that run's index.
void VidaVIVO_func_1FC03DE0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03DE0);
    BOOT_BLOCK(cpu, 0xBFC03DE0, 6);
    R(A0) &= 0xFFFFu;
    R(V1) = (R(A0) - FIRST_CODE) & 0xFFFFu;
    R(V1) = R(V1) < CODE_SPAN ? 1u : 0u;
    PSX_CYC_ESTIMATE(6);
    {
        const bool outside = R(V1) == 0;
        R(A1) = ROM_RUNS & 0xFFFF0000u;
        if (outside) PSX_GOTO(cpu, 0xBFC03E68);
    }
    PSX_GOTO(cpu, 0xBFC03DF8);
    BOOT_BLOCK(cpu, 0xBFC03DF8, 1);  // from run 1
    R(A1) = ROM_RUNS + RUN_SIZE;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC03DFC);
    BOOT_BLOCK(cpu, 0xBFC03DFC, 5);
    psx_bh_lhu(cpu, R(A1), V0, A1);
    R(V1) = R(A0) < R(V0) ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    {
        const bool again = R(V1) == 0;
        R(A1) += RUN_SIZE;
        if (again) PSX_GOTO(cpu, 0xBFC03DFC);
    }
    PSX_GOTO(cpu, 0xBFC03E10);
    BOOT_BLOCK(cpu, 0xBFC03E10, 8);  // the run before the first one above the code
    psx_bh_lhu(cpu, R(A1) - 2u * RUN_SIZE, V0, A1);
    psx_bh_lhu(cpu, R(A1) - 2u * RUN_SIZE + 2u, V1, A1);
    R(A0) -= R(V0);
    R(V0) = R(A0) + R(V1);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) &= 0xFFFFu;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC03E68, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Glyph address (a0 = code): the font block's base + 30 x the glyph index,
// or -1 (no frame, no call) for a code in neither block.
void VidaVIVO_func_1FC03E70(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC03E70);
    BOOT_BLOCK(cpu, 0xBFC03E70, 5);  // the non-kanji rows?
    R(V0) = ((R(A0) + NONKANJI_BIAS) & 0xFFFFu) < NONKANJI_SPAN ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    {
        const bool nonkanji = R(V0) != 0;
        R(A2) = FONT_NONKANJI;
        if (nonkanji) PSX_GOTO(cpu, 0xBFC03E94);
    }
    PSX_GOTO(cpu, 0xBFC03E84);
    BOOT_BLOCK(cpu, 0xBFC03E84, 4);  // the level-1 kanji?
    R(V0) = ((R(A0) + KANJI_BIAS) & 0xFFFFu) < KANJI_SPAN ? 1u : 0u;
    PSX_CYC_ESTIMATE(4);
    {
        const bool kanji = R(V0) != 0;
        R(A2) += KANJI_OFFSET;
        if (!kanji) PSX_GOTO(cpu, 0xBFC03EC8);
    }
    PSX_GOTO(cpu, 0xBFC03E94);
    BOOT_BLOCK(cpu, 0xBFC03E94, 4);  // the index, the base kept in a2
    R(SP) -= 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC03E98, R(SP) + 20u, RA, SP);
    R(A0) &= 0xFFFFu;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_INDEX, 0xBFC03EA4);
    BOOT_BLOCK(cpu, 0xBFC03EA4, 7);
    PSX_BH_LW_CHECKED(cpu, 0xBFC03EA4u, R(SP) + 20u, RA, SP);
    R(V1) = ((R(V0) << 4) - R(V0)) << 1;
    R(V0) = R(A2) + R(V1);
    PSX_CYC_ESTIMATE(7);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC03EC8, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = NEG1;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
