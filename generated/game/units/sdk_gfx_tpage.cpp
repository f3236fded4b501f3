// The game's SDK library unit "sdk_gfx", fragment "tpage": the texture-page
// word (two bit layouts, chosen by the GPU type: types 1 and 2 keep two
// y-page bits together, every other type splits them), the CLUT word, the
// printers that decode both through the library's debug print routine,
// and the two queries of a packet's link word.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kGpuType = 0x8006379Cu;
constexpr u32 kDebugPrintPtr = 0x800A7478u;
constexpr u32 kTpageFormat = 0x80010D94u, kClutFormat = 0x80010DACu;
}  // namespace

#define R(n) cpu->gpr[n]

// The texture-page word of colour mode a0, blend mode a1, VRAM x a2, y a3.
void func_80062B08(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062B08);

    PSX_BH_BLOCK(cpu, 0x80062B08, 10);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 4; ++i) {
        psx_bh_sw(cpu, 0x80062B0C + 8u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
        R(S0 + i) = R(A0 + i);
        step(cpu, PSX_RM(S0 + i) | PSX_RM(A0 + i));
    }
    step(cpu, PSX_RM(RA));  // jal at 0x80062B2C
    psx_bh_sw(cpu, 0x80062B30, R(SP) + 32u, RA, SP);
    PSX_CALL(cpu, kGpuType, 0x80062B34);

    PSX_BH_BLOCK(cpu, 0x80062B34, 3);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062B54, 0x80062B40)

    PSX_BH_BLOCK(cpu, 0x80062B40, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuType, 0x80062B48);

    PSX_BH_BLOCK(cpu, 0x80062B48, 3);
    R(V1) = 2;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062B80, 0x80062B54)

    // Two y-page bits together.
    PSX_BH_BLOCK(cpu, 0x80062B54, 11);
    R(V1) = ((R(S0) & 3u) << 9) | ((R(S1) & 3u) << 7);
    steps(cpu, 5);
    R(V1) |= (R(S3) & 0x300u) >> 3;
    steps(cpu, 3);
    R(V0) = R(V1) | ((R(S2) & 0x3FFu) >> 6);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80062BB8);

    // The y-page bits apart: bit 8 of y at bit 4, bit 9 at bit 11.
    PSX_BH_BLOCK(cpu, 0x80062B80, 14);
    R(V1) = (((R(S0) & 3u) << 7) | ((R(S1) & 3u) << 5) | ((R(S3) & 0x100u) >> 4) | ((R(S2) & 0x3FFu) >> 6) |
             ((R(S3) & 0x200u) << 2)) & 0xFFFFu;
    steps(cpu, 13);
    R(V0) = R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80062BB8);

    PSX_BH_BLOCK(cpu, 0x80062BB8, 8);
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    for (u32 i = 0; i < 4; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The CLUT word of VRAM x a0, y a1.
void func_80062BD8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062BD8);

    PSX_BH_BLOCK(cpu, 0x80062BD8, 6);
    R(A0) = static_cast<u32>(static_cast<i32>(R(A0)) >> 4) & 0x3Fu;
    steps(cpu, 2);
    R(V0) = R(A1) << 6;
    step(cpu, PSX_RM(V0) | PSX_RM(A1));
    R(V0) |= R(A0);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) &= 0xFFFFu;
        step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Decodes a texture-page word (layout by GPU type) and prints colour mode,
// blend mode, x and y; x is taken from bits 0-4.
void func_80062BF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062BF0);

    PSX_BH_BLOCK(cpu, 0x80062BF0, 5);
    R(SP) -= 32u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80062BF4, R(SP) + 24u, S0, SP);
    R(S0) = R(A0);
    step(cpu, PSX_RM(S0) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    psx_bh_sw(cpu, 0x80062C00, R(SP) + 28u, RA, SP);
    PSX_CALL(cpu, kGpuType, 0x80062C04);

    PSX_BH_BLOCK(cpu, 0x80062C04, 3);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062C24, 0x80062C10)

    PSX_BH_BLOCK(cpu, 0x80062C10, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuType, 0x80062C18);

    PSX_BH_BLOCK(cpu, 0x80062C18, 3);
    R(V1) = 2;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) != 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062C68, 0x80062C24)

    PSX_BH_BLOCK(cpu, 0x80062C24, 15);
    {
        const u32 w = R(S0) & 0xFFFFu;
        R(A1) = (w >> 9) & 3u;
        R(A2) = (w >> 7) & 3u;
        R(A3) = (w & 0x1Fu) << 6;
        R(V0) = ((w >> 5) & 3u) << 8;
        steps(cpu, 9);
        psx_bh_sw(cpu, 0x80062C4C, R(SP) + 16u, V0, SP);
        psx_bh_lw(cpu, kDebugPrintPtr, V0, V0);
        R(A0) = kTpageFormat;
        steps(cpu, 2);
        step(cpu, PSX_RM(V0) | PSX_RM(RA));  // jalr at 0x80062C58
        steps(cpu, 1);
    }
    PSX_CALL_REG(cpu, V0, 0x80062C60);

    PSX_BH_BLOCK(cpu, 0x80062C60, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80062CAC);

    PSX_BH_BLOCK(cpu, 0x80062C68, 17);
    {
        const u32 w = R(S0) & 0xFFFFu;
        R(A1) = (w >> 7) & 3u;
        R(A2) = (w >> 5) & 3u;
        R(A3) = (w & 0x1Fu) << 6;
        R(V0) = (((w >> 4) & 1u) << 8) + (((w >> 11) & 1u) << 9);
        steps(cpu, 11);
        psx_bh_sw(cpu, 0x80062C98, R(SP) + 16u, V0, SP);
        psx_bh_lw(cpu, kDebugPrintPtr, V0, V0);
        R(A0) = kTpageFormat;
        steps(cpu, 2);
        step(cpu, PSX_RM(V0) | PSX_RM(RA));  // jalr at 0x80062CA4
        steps(cpu, 1);
    }
    PSX_CALL_REG(cpu, V0, 0x80062CAC);

    PSX_BH_BLOCK(cpu, 0x80062CAC, 5);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    R(SP) += 32u;
    step(cpu, PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Decodes a CLUT word and prints its x and y.
void func_80062CC0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062CC0);

    PSX_BH_BLOCK(cpu, 0x80062CC0, 12);
    R(SP) -= 24u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80062CC4, R(SP) + 16u, RA, SP);
    R(A1) = (R(A0) & 0x3Fu) << 4;
    steps(cpu, 2);
    R(A2) = (R(A0) & 0xFFFFu) >> 6;
    steps(cpu, 2);
    psx_bh_lw(cpu, kDebugPrintPtr, V0, V0);
    R(A0) = kClutFormat;
    steps(cpu, 3);
    step(cpu, PSX_RM(V0) | PSX_RM(RA));  // jalr at 0x80062CE8
    steps(cpu, 1);
    PSX_CALL_REG(cpu, V0, 0x80062CF0);

    PSX_BH_BLOCK(cpu, 0x80062CF0, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 24u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The next packet's address from the link word at a0.
void func_80062D00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062D00);

    PSX_BH_BLOCK(cpu, 0x80062D00, 7);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(AT) = 0x00FFFFFFu;
    steps(cpu, 2);
    R(V0) &= R(AT);
    step(cpu, PSX_RM(V0) | PSX_RM(AT));
    R(V1) = 0x80000000u;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) |= R(V1);
        step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// 1 when the link word at a0 ends its list.
void func_80062D1C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062D1C);

    PSX_BH_BLOCK(cpu, 0x80062D1C, 7);
    psx_bh_lw(cpu, R(A0), V0, A0);
    R(V1) = 0x00FFFFFFu;
    steps(cpu, 2);
    R(V0) &= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) ^= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) == 0 ? 1u : 0u;
        step(cpu, PSX_RM(V0));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
