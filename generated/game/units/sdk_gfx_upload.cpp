// The game's SDK library unit "sdk_gfx", fragment "upload": a texture image
// and the two CLUT sizes queued for upload into VRAM through the library's
// image-upload routine, each returning the attribute word that primitives
// use to refer to it.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kImageUpload = 0x80063B78u, kTpageWord = 0x80062B08u, kClutWord = 0x80062BD8u;
}  // namespace

#define R(n) cpu->gpr[n]

// Uploads a texture: a0 data, a1 colour mode, a2 blend mode, a3 x; stack
// words y, width in texels, height. Returns its texture-page word. A mode
// other than 0, 1 and 2 leaves the rectangle's width as the frame held it.
void func_80061DAC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061DAC);

    PSX_BH_BLOCK(cpu, 0x80061DAC, 18);
    R(SP) -= 48u;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 4; ++i) {
        psx_bh_sw(cpu, 0x80061DB0 + 8u * i, R(SP) + 24u + 4u * i, S0 + i, SP);
        R(S0 + i) = R(A0 + i);
        step(cpu, PSX_RM(S0 + i) | PSX_RM(A0 + i));
    }
    psx_bh_sw(cpu, 0x80061DD0, R(SP) + 40u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 64u, V0, SP);   // y
    psx_bh_lw(cpu, R(SP) + 68u, V1, SP);   // width in texels
    psx_bh_lw(cpu, R(SP) + 72u, T0, SP);   // height
    psx_bh_sh(cpu, 0x80061DE0, R(SP) + 16u, A3, SP);
    psx_bh_sh(cpu, 0x80061DE4, R(SP) + 22u, T0, SP);
    psx_bh_sh(cpu, 0x80061DE8, R(SP) + 18u, V0, SP);
    R(V0) = static_cast<i32>(R(S1)) < 2 ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061E10, 0x80061DF4)

    PSX_BH_BLOCK(cpu, 0x80061DF4, 3);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(S1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(S1) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061E3C, 0x80061E00)

    PSX_BH_BLOCK(cpu, 0x80061E00, 2);
    step(cpu, PSX_RM(S1));
    PSX_BRANCH_BEGIN(R(S1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061E24, 0x80061E08)

    PSX_BH_BLOCK(cpu, 0x80061E08, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061E54);

    PSX_BH_BLOCK(cpu, 0x80061E10, 3);
    R(V0) = 2;
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(S1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(S1) == 2u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061E50, 0x80061E1C)

    PSX_BH_BLOCK(cpu, 0x80061E1C, 2);
    steps(cpu, 2);
    PSX_GOTO(cpu, 0x80061E54);

    // 4-bit: width / 4 toward zero.
    PSX_BH_BLOCK(cpu, 0x80061E24, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(V1)) >= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80061E30, 0x80061E2C)

    PSX_BH_BLOCK(cpu, 0x80061E2C, 1);
    R(V1) += 3u;
    step(cpu, PSX_RM(V1));
    PSX_RUN_ON(cpu, 0x80061E30);

    PSX_BH_BLOCK(cpu, 0x80061E30, 3);
    R(V1) = static_cast<u32>(static_cast<i32>(R(V1)) >> 2);
    step(cpu, PSX_RM(V1));
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x80061E38, R(SP) + 20u, V1, SP);
    PSX_GOTO(cpu, 0x80061E54);

    // 8-bit: width / 2 toward zero.
    PSX_BH_BLOCK(cpu, 0x80061E3C, 5);
    R(V0) = R(V1) >> 31;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V1) += R(V0);
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    R(V1) = static_cast<u32>(static_cast<i32>(R(V1)) >> 1);
    step(cpu, PSX_RM(V1));
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x80061E4C, R(SP) + 20u, V1, SP);
    PSX_GOTO(cpu, 0x80061E54);

    // 16-bit: the width itself.
    PSX_BH_BLOCK(cpu, 0x80061E50, 1);
    psx_bh_sh(cpu, 0x80061E50, R(SP) + 20u, V1, SP);
    PSX_RUN_ON(cpu, 0x80061E54);

    PSX_BH_BLOCK(cpu, 0x80061E54, 1);
    R(A0) = R(SP) + 16u;
    step(cpu, PSX_RM(A0) | PSX_RM(SP));
    PSX_RUN_ON(cpu, 0x80061E58);

    PSX_BH_BLOCK(cpu, 0x80061E58, 2);
    step(cpu, PSX_RM(RA));
    R(A1) = R(S0);
    step(cpu, PSX_RM(A1) | PSX_RM(S0));
    PSX_CALL(cpu, kImageUpload, 0x80061E60);

    PSX_BH_BLOCK(cpu, 0x80061E60, 5);
    R(A0) = R(S1);
    step(cpu, PSX_RM(A0) | PSX_RM(S1));
    R(A1) = R(S2);
    step(cpu, PSX_RM(A1) | PSX_RM(S2));
    psx_bh_lw(cpu, R(SP) + 64u, A3, SP);
    step(cpu, PSX_RM(RA));
    R(A2) = R(S3);
    step(cpu, PSX_RM(A2) | PSX_RM(S3));
    PSX_CALL(cpu, kTpageWord, 0x80061E74);

    PSX_BH_BLOCK(cpu, 0x80061E74, 9);
    R(V0) &= 0xFFFFu;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, R(SP) + 40u, RA, SP);
    for (u32 i = 4; i-- > 0;) psx_bh_lw(cpu, R(SP) + 24u + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 48u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Uploads a 256-entry CLUT (for 8-bit textures) from a0 to (a1, a2); returns its CLUT word.
void func_80061E98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061E98);

    PSX_BH_BLOCK(cpu, 0x80061E98, 16);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80061E9C, R(SP) + 24u, S0, SP);
    R(S0) = R(A1);
    step(cpu, PSX_RM(S0) | PSX_RM(A1));
    psx_bh_sw(cpu, 0x80061EA4, R(SP) + 28u, S1, SP);
    R(S1) = R(A2);
    step(cpu, PSX_RM(S1) | PSX_RM(A2));
    psx_bh_sw(cpu, 0x80061EAC, R(SP) + 32u, RA, SP);
    R(V0) = 256u;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80061EB4, R(SP) + 20u, V0, SP);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80061EBC, R(SP) + 16u, A1, SP);
    psx_bh_sh(cpu, 0x80061EC0, R(SP) + 18u, A2, SP);
    psx_bh_sh(cpu, 0x80061EC4, R(SP) + 22u, V0, SP);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(A0) = R(SP) + 16u;
    step(cpu, PSX_RM(A0) | PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kImageUpload, 0x80061ED8);

    PSX_BH_BLOCK(cpu, 0x80061ED8, 3);
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    step(cpu, PSX_RM(RA));
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    PSX_CALL(cpu, kClutWord, 0x80061EE4);

    PSX_BH_BLOCK(cpu, 0x80061EE4, 7);
    R(V0) &= 0xFFFFu;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Uploads a 16-entry CLUT (for 4-bit textures) from a0 to (a1, a2); returns its CLUT word.
void func_80061F00(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061F00);

    PSX_BH_BLOCK(cpu, 0x80061F00, 16);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x80061F04, R(SP) + 24u, S0, SP);
    R(S0) = R(A1);
    step(cpu, PSX_RM(S0) | PSX_RM(A1));
    psx_bh_sw(cpu, 0x80061F0C, R(SP) + 28u, S1, SP);
    R(S1) = R(A2);
    step(cpu, PSX_RM(S1) | PSX_RM(A2));
    psx_bh_sw(cpu, 0x80061F14, R(SP) + 32u, RA, SP);
    R(V0) = 16u;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80061F1C, R(SP) + 20u, V0, SP);
    R(V0) = 1;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x80061F24, R(SP) + 16u, A1, SP);
    psx_bh_sh(cpu, 0x80061F28, R(SP) + 18u, A2, SP);
    psx_bh_sh(cpu, 0x80061F2C, R(SP) + 22u, V0, SP);
    R(A1) = R(A0);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    R(A0) = R(SP) + 16u;
    step(cpu, PSX_RM(A0) | PSX_RM(SP));
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kImageUpload, 0x80061F40);

    PSX_BH_BLOCK(cpu, 0x80061F40, 3);
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    step(cpu, PSX_RM(RA));
    R(A1) = R(S1);
    step(cpu, PSX_RM(A1) | PSX_RM(S1));
    PSX_CALL(cpu, kClutWord, 0x80061F4C);

    PSX_BH_BLOCK(cpu, 0x80061F4C, 7);
    R(V0) &= 0xFFFFu;
    step(cpu, PSX_RM(V0));
    psx_bh_lw(cpu, R(SP) + 32u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 28u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
