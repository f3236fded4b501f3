// The intro shell's SPU driver: start-up (silence, all voices keyed off,
// SPU on), voice reset, voice volume with the image's scale word, the
// status wait, and the sample upload to sound RAM 0x1010 through DMA
// channel 4. SPU registers are halfwords; DPCR, the memory-delay register
// and the DMA registers words. Every wait polls without a time-out.
#include "generated/bios/shell/shell_common.h"
#include "shell_spu_rows.h"

using namespace boot;

namespace {
constexpr u32 VOICES = 0x1F801C00u;
constexpr u32 MAIN_VOL_L = 0x1F801D80u, MAIN_VOL_R = 0x1F801D82u;
constexpr u32 KEY_ON_LO = 0x1F801D88u, KEY_ON_HI = 0x1F801D8Au, KEY_OFF_LO = 0x1F801D8Cu, KEY_OFF_HI = 0x1F801D8Eu;
constexpr u32 PMON_LO = 0x1F801D90u, PMON_HI = 0x1F801D92u, NOISE_LO = 0x1F801D94u, NOISE_HI = 0x1F801D96u;
constexpr u32 REVERB_LO = 0x1F801D98u, REVERB_HI = 0x1F801D9Au;
constexpr u32 TRANSFER_ADDR = 0x1F801DA6u, SPUCNT = 0x1F801DAAu, TRANSFER_CTRL = 0x1F801DACu, SPUSTAT = 0x1F801DAEu;
constexpr u32 CD_VOL_L = 0x1F801DB0u, CD_VOL_R = 0x1F801DB2u, EXT_VOL_L = 0x1F801DB4u, EXT_VOL_R = 0x1F801DB6u;
constexpr u32 SPU_DELAY = 0x1F801014u;
constexpr u32 MADR4 = 0x1F8010C0u, BCR4 = 0x1F8010C4u, CHCR4 = 0x1F8010C8u, DPCR = 0x1F8010F0u;
constexpr u32 VOLUME_SCALE = 0x80043D40u;
constexpr u32 STATUS_DELAY = 2045u;
constexpr u32 SOUND_RAM_START = 0x0202u;  // byte 0x1010 in 8-byte units

// Stores through the assembler temporary: the player calls these routines
// with its channel registers (t0-t9, a3) live.
inline void sh(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(AT) = value;
    psx_bh_sh(cpu, pc, addr, AT, ZERO);
}
inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(AT) = value;
    psx_bh_sw(cpu, pc, addr, AT, ZERO);
}
}  // namespace

// SPU start-up.
void VidaVIVO_func_1FC0CE9C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CE9C);
    SHELL_BLOCK(cpu, 0xBFC0CE9C, 30);
    sw(cpu, 0x800329A8, DPCR, psx_bh_lw(cpu, DPCR, V0, ZERO) | 0x000B0000u);
    sh(cpu, 0x800329B0, MAIN_VOL_L, 0x3800);
    sh(cpu, 0x800329B4, MAIN_VOL_R, 0x3800);
    sh(cpu, 0x800329B8, SPUCNT, 0);
    sh(cpu, 0x800329BC, KEY_ON_LO, 0);
    sh(cpu, 0x800329C0, KEY_ON_HI, 0);
    sh(cpu, 0x800329C8, KEY_OFF_LO, 0xFFFF);
    sh(cpu, 0x800329CC, KEY_OFF_HI, 0xFFFF);
    sh(cpu, 0x800329D4, TRANSFER_CTRL, 0x0004);
    sh(cpu, 0x800329D8, CD_VOL_L, 0);
    sh(cpu, 0x800329DC, CD_VOL_R, 0);
    sh(cpu, 0x800329E0, PMON_LO, 0);
    sh(cpu, 0x800329E4, PMON_HI, 0);
    sh(cpu, 0x800329E8, NOISE_LO, 0);
    sh(cpu, 0x800329EC, NOISE_HI, 0);
    sh(cpu, 0x800329F0, REVERB_LO, 0);
    sh(cpu, 0x800329F4, REVERB_HI, 0);
    sh(cpu, 0x800329F8, EXT_VOL_L, 0);
    sh(cpu, 0x800329FC, EXT_VOL_R, 0);
    PSX_CYC_ESTIMATE(30);
    PSX_JUMP_REG_BEGIN(R(RA))
        sh(cpu, 0x80032A10, SPUCNT, 0x8000);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Voice reset (a0 = voice).
void VidaVIVO_func_1FC0CF14(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CF14);
    SHELL_BLOCK(cpu, 0xBFC0CF14, 15);
    {
        const u32 v = VOICES + (R(A0) << 4);
        sh(cpu, 0x80032A20, v + 0x0u, 0);
        sh(cpu, 0x80032A24, v + 0x2u, 0);
        sh(cpu, 0x80032A28, v + 0x4u, 0);
        sh(cpu, 0x80032A2C, v + 0x6u, 0);
        sh(cpu, 0x80032A34, v + 0x8u, 0x000F);
        sh(cpu, 0x80032A38, v + 0xCu, 0);
        sh(cpu, 0x80032A40, v + 0xEu, 0);
        PSX_CYC_ESTIMATE(15);
        PSX_JUMP_REG_BEGIN(R(RA))
            sh(cpu, 0x80032A48, v + 0xAu, 0);
        PSX_JUMP_REG_END(cpu)
    }
    PSX_FN_END();
}

// Voice volume (a0 = voice, a1 = left, a2 = right): bits 16-31 of scale x level.
void VidaVIVO_func_1FC0CF50(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CF50);
    SHELL_BLOCK(cpu, 0xBFC0CF50, 16);
    {
        const u32 scale = psx_bh_lw(cpu, VOLUME_SCALE, V1, ZERO);
        const u32 v = VOICES + (R(A0) << 4);
        sh(cpu, 0x80032A74, v, shell::mult_lo(cpu, scale, R(A1)) >> 16);
        sh(cpu, 0x80032A88, v + 2u, shell::mult_lo(cpu, scale, R(A2)) >> 16);
    }
    PSX_CYC_ESTIMATE(16);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Status wait: a fixed countdown, then SPUSTAT bits 0-10 must read clear.
void VidaVIVO_func_1FC0CF90(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CF90);
    SHELL_BLOCK(cpu, 0xBFC0CF90, 2);
    R(V0) = STATUS_DELAY;
    R(V1) = STATUS_DELAY;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0CF98);
    SHELL_BLOCK(cpu, 0xBFC0CF98, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(V1) != 0) {
        R(V1) = R(V1) - 1u;
        PSX_GOTO(cpu, 0xBFC0CF98);
    }
    PSX_GOTO(cpu, 0xBFC0CFA4);
    SHELL_BLOCK(cpu, 0xBFC0CFA4, 5);
    PSX_CYC_ESTIMATE(5);
    if ((psx_bh_lhu(cpu, SPUSTAT, A0, ZERO) & 0x07FFu) != 0) {
        R(V1) = STATUS_DELAY;
        PSX_GOTO(cpu, 0xBFC0CF98);
    }
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Sample upload (a0 = source in RAM, a1 = bytes) to sound RAM 0x1010 by DMA
// in 64-byte blocks.
void VidaVIVO_func_1FC0D588(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D588);
    SHELL_BLOCK(cpu, 0xBFC0D588, 12);
    R(A2) = (R(A1) >> 6) + ((R(A1) & 63u) != 0 ? 1u : 0u);
    sh(cpu, 0x8003309C, TRANSFER_ADDR, SOUND_RAM_START);
    sh(cpu, 0x800330AC, SPUCNT, (psx_bh_lhu(cpu, SPUCNT, V0, ZERO) & 0xFFCFu) | 0x0020u);
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0xBFC0D5B0);
    SHELL_BLOCK(cpu, 0xBFC0D5B0, 4);
    PSX_CYC_ESTIMATE(4);
    if ((psx_bh_lhu(cpu, SPUCNT, V0, ZERO) & 0x0030u) != 0x0020u) PSX_GOTO(cpu, 0xBFC0D5B0);
    SHELL_BLOCK(cpu, 0xBFC0D5C0, 12);
    sw(cpu, 0x800330D0, SPU_DELAY, psx_bh_lw(cpu, SPU_DELAY, V0, ZERO) & 0xF0FFFFFFu);
    psx_bh_sw(cpu, 0x800330D8, MADR4, A0, ZERO);
    sw(cpu, 0x800330E4, BCR4, (R(A2) << 16) | 0x0010u);
    sw(cpu, 0x800330F0, CHCR4, 0x01000201u);
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0xBFC0D5F4);
    SHELL_BLOCK(cpu, 0xBFC0D5F4, 4);
    PSX_CYC_ESTIMATE(4);
    if ((psx_bh_lw(cpu, CHCR4, V0, ZERO) & 0x01000000u) != 0) PSX_GOTO(cpu, 0xBFC0D5F4);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
