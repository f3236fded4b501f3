// The game's SDK library unit "sdk_gfx", fragment "env": a drawing
// environment and a display environment filled with their defaults for an
// area x, y, w, h (h in the caller's first stack argument word).
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
constexpr u32 kVideoMode = 0x8007CE90u, kGpuType = 0x8006379Cu;
constexpr u32 kDefaultTpage = 10u;               // page x 640, y 0, 4-bit, blend 0
constexpr i32 kNtscLines = 257, kPalLines = 289;  // draw on display below these heights
}  // namespace

#define R(n) cpu->gpr[n]

// Fills the DrawEnvRecord a0 for the area (a1, a2, a3, h); returns a0.
void func_80061F68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80061F68);

    PSX_BH_BLOCK(cpu, 0x80061F68, 13);
    R(SP) -= 40u;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 4; ++i) {
        psx_bh_sw(cpu, 0x80061F6C + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
        R(S0 + i) = R(A0 + i);
        step(cpu, PSX_RM(S0 + i) | PSX_RM(A0 + i));
    }
    psx_bh_sw(cpu, 0x80061F88, R(SP) + 32u, S4, SP);
    psx_bh_sw(cpu, 0x80061F8C, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 56u, S4, SP);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kVideoMode, 0x80061F9C);

    // Area, window, background, dither; NTSC or PAL for the height test.
    PSX_BH_BLOCK(cpu, 0x80061F9C, 14);
    psx_bh_sh(cpu, 0x80061F9C, R(S0) + 0u, S1, S0);
    psx_bh_sh(cpu, 0x80061FA0, R(S0) + 2u, S2, S0);
    psx_bh_sh(cpu, 0x80061FA4, R(S0) + 4u, S3, S0);
    for (u32 i = 0; i < 4; ++i) psx_bh_sh(cpu, 0x80061FA8 + 4u * i, R(S0) + 12u + 2u * i, 0, S0);
    for (u32 i = 0; i < 3; ++i) psx_bh_sb(cpu, 0x80061FB8 + 4u * i, R(S0) + 25u + i, 0, S0);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    psx_bh_sb(cpu, 0x80061FC8, R(S0) + 22u, V1, S0);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        psx_bh_sh(cpu, 0x80061FD0, R(S0) + 6u, S4, S0);
    PSX_BRANCH_END(cpu, 0x80061FDC, 0x80061FD4)

    PSX_BH_BLOCK(cpu, 0x80061FD4, 2);
    steps(cpu, 1);
    R(V1) = static_cast<i32>(R(S4)) < kPalLines ? 1u : 0u;
    step(cpu, PSX_RM(V1) | PSX_RM(S4));
    PSX_GOTO(cpu, 0x80061FE0);

    PSX_BH_BLOCK(cpu, 0x80061FDC, 1);
    R(V1) = static_cast<i32>(R(S4)) < kNtscLines ? 1u : 0u;
    step(cpu, PSX_RM(V1) | PSX_RM(S4));
    PSX_RUN_ON(cpu, 0x80061FE0);

    // Draw on display, the offset; the GPU type asked (its answer changes nothing).
    PSX_BH_BLOCK(cpu, 0x80061FE0, 4);
    psx_bh_sb(cpu, 0x80061FE0, R(S0) + 23u, V1, S0);
    psx_bh_sh(cpu, 0x80061FE4, R(S0) + 8u, S1, S0);
    step(cpu, PSX_RM(RA));
    psx_bh_sh(cpu, 0x80061FEC, R(S0) + 10u, S2, S0);
    PSX_CALL(cpu, kGpuType, 0x80061FF0);

    PSX_BH_BLOCK(cpu, 0x80061FF0, 3);
    R(V1) = 1;
    step(cpu, PSX_RM(V1));
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 1u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062008, 0x80061FFC)

    PSX_BH_BLOCK(cpu, 0x80061FFC, 2);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kGpuType, 0x80062004);

    PSX_BH_BLOCK(cpu, 0x80062004, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062008);

    // Texture page 10, no background clear; the record returned.
    PSX_BH_BLOCK(cpu, 0x80062008, 12);
    R(V1) = kDefaultTpage;
    step(cpu, PSX_RM(V1));
    psx_bh_sh(cpu, 0x8006200C, R(S0) + 20u, V1, S0);
    psx_bh_sb(cpu, 0x80062010, R(S0) + 24u, 0, S0);
    R(V0) = R(S0);
    step(cpu, PSX_RM(V0) | PSX_RM(S0));
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S4, SP);
    for (u32 i = 4; i-- > 0;) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 40u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Fills the DispEnvRecord a0 for the area (a1, a2, a3, h); returns a0.
void func_80062038(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062038);

    PSX_BH_BLOCK(cpu, 0x80062038, 15);
    psx_bh_lw(cpu, R(SP) + 16u, V1, SP);
    psx_bh_sh(cpu, 0x8006203C, R(A0) + 0u, A1, A0);
    psx_bh_sh(cpu, 0x80062040, R(A0) + 2u, A2, A0);
    psx_bh_sh(cpu, 0x80062044, R(A0) + 4u, A3, A0);
    psx_bh_sw(cpu, 0x80062048, R(A0) + 8u, 0, A0);
    psx_bh_sw(cpu, 0x8006204C, R(A0) + 12u, 0, A0);
    for (u32 i = 0; i < 4; ++i) psx_bh_sb(cpu, 0x80062050 + 4u * i, R(A0) + 16u + i, 0, A0);
    psx_bh_sh(cpu, 0x80062060, R(A0) + 6u, V1, A0);
    R(V0) = R(A0);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
