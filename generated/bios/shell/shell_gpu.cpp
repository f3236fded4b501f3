// The intro shell's own GPU driving: the ready wait on GPUSTAT bit 26, the
// set-up of the 640x480 interlaced display, the clear (and, on request, the
// swap between two 640-pixel halves) and the frame wait that alternates
// between the two interlace field states while calling a callback. Every
// wait polls without a time-out; each pass is a block exit, so guest time
// and device service go on.
#include "generated/bios/shell/shell_common.h"
#include "shell_gpu_rows.h"

using namespace boot;

namespace {
constexpr u32 GP0 = 0x1F801810u, GP1 = 0x1F801814u;
constexpr u32 GPU_READY = 0x04000000u;
constexpr u32 READY_WAIT = 0x80031428u;
constexpr u32 PARITY = 0x80044D98u, DISPLAY_HALF = 0x80044D9Cu;
constexpr u32 DEBUG_WORD = 0x1F802080u;
// The word by which a debug console announces itself at 0x1F802080 ("CRVN").
constexpr u32 DEBUG_SIGNATURE = 0x4E565243u;
constexpr u32 I_STAT = 0xBF801070u, I_MASK = 0xBF801074u;
constexpr u32 SMALL_FRAME = 24u, WAIT_FRAME = 32u;
constexpr u32 FILL = 0x02000000u, FILL_SIZE = 0x01E00280u;

inline void gp_write(CPUState* cpu, u32 pc, u32 port, u32 value) {
    R(T1) = value;
    psx_bh_sw(cpu, pc, port, T1, A0);
}
}  // namespace

// GPU-ready wait: until GPUSTAT bit 26; a0 = 0x1F800000, v0 = v1 = bit 26.
void VidaVIVO_func_1FC0B928(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B928);
    SHELL_BLOCK(cpu, 0xBFC0B928, 2);
    R(A0) = 0x1F800000u;
    R(V1) = GPU_READY;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0B930);
    SHELL_BLOCK(cpu, 0xBFC0B930, 5);
    psx_bh_lw(cpu, GP1, V0, A0);
    R(V0) = R(V0) & R(V1);
    PSX_CYC_ESTIMATE(5);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC0B930);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Clear and swap (a0 = swap flag, a1 = colour 0x00BBGGRR).
void VidaVIVO_func_1FC0B94C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0B94C);
    SHELL_BLOCK(cpu, 0xBFC0B94C, 12);
    R(SP) = R(SP) - SMALL_FRAME;
    psx_bh_sw(cpu, 0x80031450, R(SP) + 20u, RA, SP);
    psx_bh_sw(cpu, 0x80031454, R(SP) + 28u, A1, SP);
    {
        const u32 red = psx_bh_lbu(cpu, R(SP) + 28u, V0, SP);
        const u32 green = psx_bh_lbu(cpu, R(SP) + 29u, V1, SP);
        const u32 blue = psx_bh_lbu(cpu, R(SP) + 30u, A2, SP);
        R(A3) = FILL | (blue << 16) | (green << 8) | red;  // kept across the ready waits
    }
    PSX_CYC_ESTIMATE(12);
    if (R(A0) != 0) PSX_GOTO(cpu, 0xBFC0B9A0);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0B984);
    SHELL_BLOCK(cpu, 0xBFC0B984, 7);
    gp_write(cpu, 0x80031488, GP0, R(A3));
    gp_write(cpu, 0x80031490, GP0, 0);
    gp_write(cpu, 0x80031498, GP0, FILL_SIZE);
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC0BA94);
    // Swap: show the other half, draw into the one that was shown.
    SHELL_BLOCK(cpu, 0xBFC0B9A0, 12);
    {
        const u32 h = psx_bh_lw(cpu, DISPLAY_HALF, V0, ZERO);
        R(V1) = h ^ 1u;
        psx_bh_sw(cpu, 0x800314A8, DISPLAY_HALF, V1, ZERO);
        gp_write(cpu, 0x800314B8, GP1, 0x05000000u | (h == 1u ? 0u : 640u));
        R(A2) = R(V1) == 0 ? 640u : 0u;  // left edge of the new drawing half
    }
    PSX_CYC_ESTIMATE(12);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0B9D0);
    SHELL_BLOCK(cpu, 0xBFC0B9D0, 3);
    gp_write(cpu, 0x800314D4, GP0, 0xE3000000u | R(A2));
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0B9DC);
    SHELL_BLOCK(cpu, 0xBFC0B9DC, 5);
    gp_write(cpu, 0x800314E8, GP0, 0xE4077C00u | ((R(A2) + 639u) & 0xFFFFu));
    PSX_CYC_ESTIMATE(5);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0B9F0);
    SHELL_BLOCK(cpu, 0xBFC0B9F0, 3);
    gp_write(cpu, 0x800314F4, GP0, 0xE5000000u | R(A2));
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0B9FC);
    SHELL_BLOCK(cpu, 0xBFC0B9FC, 5);
    gp_write(cpu, 0x80031500, GP0, R(A3));
    gp_write(cpu, 0x80031504, GP0, R(A2));
    gp_write(cpu, 0x8003150C, GP0, FILL_SIZE);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC0BA94);
    SHELL_BLOCK(cpu, 0xBFC0BA94, 3);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + SMALL_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Frame wait (a0 = mode, a1 = callback): waits for the next interlace field
// on GPUSTAT (or, in mode 0 or under a debug console, for VBlank in I_STAT),
// calling the callback on every pass that finds it not yet there.
void VidaVIVO_func_1FC0BAA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BAA8);
    SHELL_BLOCK(cpu, 0xBFC0BAA8, 8);
    R(SP) = R(SP) - WAIT_FRAME;
    psx_bh_sw(cpu, 0x800315AC, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x800315B0, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x800315B4, R(SP) + 24u, S2, SP);
    psx_bh_sw(cpu, 0x800315B8, R(SP) + 28u, RA, SP);
    R(S0) = R(A1);
    PSX_CYC_ESTIMATE(8);
    if (R(A0) == 0) PSX_GOTO(cpu, 0xBFC0BB30);
    SHELL_BLOCK(cpu, 0xBFC0BAC8, 4);
    psx_bh_lw(cpu, DEBUG_WORD, V0, ZERO);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == DEBUG_SIGNATURE) PSX_GOTO(cpu, 0xBFC0BB30);
    R(S2) = 0x1F800000u;
    R(S1) = 0x80040000u;
    PSX_GOTO(cpu, 0xBFC0BAE0);
    // GPU-status path.
    SHELL_BLOCK(cpu, 0xBFC0BAE0, 12);
    {
        const u32 s = psx_bh_lw(cpu, GP1, V1, S2);
        const u32 f = psx_bh_lw(cpu, PARITY, V0, S1);
        const bool odd = (s & 0x80000000u) != 0, field = (s & 0x2000u) != 0;
        const bool over = f != 0 ? (!odd && field) : (odd && !field);
        R(A0) = s & 0x2000u;
        PSX_CYC_ESTIMATE(12);
        if (over) {
            R(V0) = f == 0 ? 1u : 0u;
            psx_bh_sw(cpu, 0x80031610, PARITY, V0, S1);
            PSX_GOTO(cpu, 0xBFC0BB80);
        }
    }
    PSX_CALL_REG(cpu, S0, shell::ram_of(0xBFC0BB28));
    SHELL_BLOCK(cpu, 0xBFC0BB28, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0BAE0);
    // Interrupt path: VBlank enabled in I_MASK for the wait, polled in I_STAT.
    SHELL_BLOCK(cpu, 0xBFC0BB30, 5);
    R(S1) = 0xBF800000u;
    psx_bh_lw(cpu, I_MASK, S2, S1);
    R(V0) = R(S2) | 1u;
    psx_bh_sw(cpu, 0x8003163C, I_MASK, V0, S1);
    PSX_CYC_ESTIMATE(5);
    PSX_GOTO(cpu, 0xBFC0BB44);
    SHELL_BLOCK(cpu, 0xBFC0BB44, 4);
    psx_bh_lw(cpu, I_STAT, V0, S1);
    PSX_CYC_ESTIMATE(4);
    if ((R(V0) & 1u) != 0) PSX_GOTO(cpu, 0xBFC0BB60);
    PSX_CALL_REG(cpu, S0, shell::ram_of(0xBFC0BB58));
    SHELL_BLOCK(cpu, 0xBFC0BB58, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0BB44);
    SHELL_BLOCK(cpu, 0xBFC0BB60, 8);
    psx_bh_lw(cpu, I_STAT, V0, S1);
    R(V0) = R(V0) & 0xFFFFFFFEu;
    psx_bh_sw(cpu, 0x8003166C, I_STAT, V0, S1);
    psx_bh_sw(cpu, 0x80031670, I_MASK, S2, S1);
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0BB80);
    SHELL_BLOCK(cpu, 0xBFC0BB80, 5);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + WAIT_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GPU set-up (a0 = PAL flag): reset, 640x480 interlaced (PAL bit from a0),
// display ranges and start, then drawing area and offset at (0, 0).
void VidaVIVO_func_1FC0BB94(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0BB94);
    SHELL_BLOCK(cpu, 0xBFC0BB94, 16);
    R(SP) = R(SP) - SMALL_FRAME;
    psx_bh_sw(cpu, 0x80031698, R(SP) + 20u, RA, SP);
    {
        const u32 pal = R(A0);
        R(A0) = 0x1F800000u;
        gp_write(cpu, 0x800316A4, GP1, 0);
        gp_write(cpu, 0x800316B0, GP1, 0x08000027u | (pal != 0 ? 0x08u : 0u));
        gp_write(cpu, 0x800316BC, GP1, 0x06C60260u);
        gp_write(cpu, 0x800316C4, GP1, 0x0703FC10u);
        gp_write(cpu, 0x800316CC, GP1, 0x05000800u);
    }
    PSX_CYC_ESTIMATE(16);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0BBD4);
    SHELL_BLOCK(cpu, 0xBFC0BBD4, 3);
    gp_write(cpu, 0x800316D8, GP0, 0xE3000000u);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0BBE0);
    SHELL_BLOCK(cpu, 0xBFC0BBE0, 3);
    gp_write(cpu, 0x800316E4, GP0, 0xE4077E7Fu);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, READY_WAIT, 0xBFC0BBEC);
    SHELL_BLOCK(cpu, 0xBFC0BBEC, 6);
    gp_write(cpu, 0x800316F0, GP0, 0xE5000000u);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(6);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + SMALL_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
