// The ROM kernel's GPU helpers reached through the call tables: GP1 write,
// GPU DMA reset, time-out report, VRAM upload through GP0, GPU status,
// GPU-ready wait, VRAM upload by DMA, one and many GP0 words, display list
// by DMA. Every poll pass ends at a block exit, so devices run meanwhile.
#include "generated/bios/boot/boot_common.h"
#include "boot_gpu_rows.h"

using namespace boot;

namespace {
constexpr u32 IO_BASE = 0x1F800000u;
constexpr u32 GP0 = 0x1810u, GP1 = 0x1814u;
constexpr u32 D2_MADR = 0x10A0u, D2_BCR = 0x10A4u, D2_CHCR = 0x10A8u, DPCR = 0x10F0u, DICR = 0x10F4u;
constexpr u32 ST_CMD_READY = 0x04000000u, ST_DMA_READY = 0x10000000u, ST_DMA_DIR = 0x60000000u;
constexpr u32 CHCR_BUSY = 0x01000000u;
constexpr u32 MSG_TIMEOUT = 0xBFC097B4u, TAG_UPLOAD = 0xBFC097CCu, TAG_READY = 0xBFC097D4u, TAG_BUSY = 0xBFC097E4u;
constexpr u32 MSG_LIST = 0xBFC097F4u, MSG_LIST_GO = 0xBFC09800u, MSG_LIST_END = 0xBFC09808u;
constexpr u32 ROM_GPU_DMA_RESET = 0xBFC051A0u, ROM_GPU_TIMEOUT = 0xBFC051CCu, ROM_GPU_WAIT = 0xBFC052F4u;

inline void io_sw(CPUState* cpu, u32 pc, u32 off, u32 rt) { psx_bh_sw(cpu, pc, R(T7) + off, rt, T7); }
inline u32 io_lw(CPUState* cpu, u32 off, u32 rt) { return psx_bh_lw(cpu, R(T7) + off, rt, T7); }
}  // namespace

// GP1 write (a0).
void VidaVIVO_func_1FC05190(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05190);
    BOOT_BLOCK(cpu, 0xBFC05190, 4);
    R(T7) = IO_BASE;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        io_sw(cpu, 0xBFC0519C, GP1, A0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GPU DMA reset: CHCR 0x401, GP1 0x04000000, 0x02000000, 0x01000000.
void VidaVIVO_func_1FC051A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC051A0);
    BOOT_BLOCK(cpu, 0xBFC051A0, 11);
    R(T7) = IO_BASE;
    R(T0) = 0x401u;
    io_sw(cpu, 0xBFC051A8, D2_CHCR, T0);
    R(T0) = 0x04000000u;
    io_sw(cpu, 0xBFC051B0, GP1, T0);
    R(T0) = 0x02000000u;
    io_sw(cpu, 0xBFC051B8, GP1, T0);
    R(T0) = 0x01000000u;
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        io_sw(cpu, 0xBFC051C8, GP1, T0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GPU time-out report (a0 = tag): print the tag and the status, then the DMA reset (tail).
void VidaVIVO_func_1FC051CC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC051CC);
    BOOT_BLOCK(cpu, 0xBFC051CC, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC051D0, R(SP) + 20u, RA, SP);
    R(T7) = IO_BASE;
    io_lw(cpu, GP1, A2);
    R(A1) = R(A0);
    R(A0) = MSG_TIMEOUT;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC051EC);
    BOOT_BLOCK(cpu, 0xBFC051EC, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC051ECu, R(SP) + 20u, RA, SP);
    R(SP) = R(SP) + 24u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROM_GPU_DMA_RESET);
    PSX_FN_END();
}

// VRAM upload through GP0 (x, y, w, h, source at sp+16); v0 = 0.
void VidaVIVO_func_1FC051F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC051F8);
    BOOT_BLOCK(cpu, 0xBFC051F8, 14);
    R(SP) = R(SP) - 48u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC051FC, R(SP) + 28u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05200, R(SP) + 32u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05204, R(SP) + 36u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05208, R(SP) + 40u, S3, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0520C, R(SP) + 44u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05210, R(SP) + 52u, A1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05214, R(SP) + 56u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05218, R(SP) + 60u, A3, SP);
    R(S0) = R(A0);
    R(S1) = 0x100000u;
    R(T7) = IO_BASE;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC05230);
    BOOT_BLOCK(cpu, 0xBFC05230, 7);  // wait for bit 26
    io_lw(cpu, GP1, T0);
    PSX_CYC_ESTIMATE(4);
    if (R(T0) & ST_CMD_READY) PSX_GOTO(cpu, 0xBFC0526C);
    if (R(S1) == 0) PSX_GOTO(cpu, 0xBFC0524C);
    R(S1) = R(S1) - 1u;
    PSX_GOTO(cpu, 0xBFC05230);
    BOOT_BLOCK(cpu, 0xBFC0524C, 3);
    R(A0) = TAG_UPLOAD;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_GPU_TIMEOUT, 0xBFC05258);
    BOOT_BLOCK(cpu, 0xBFC05258, 5);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05258u, R(SP) + 52u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05258u, R(SP) + 56u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05258u, R(SP) + 60u, A3, SP);
    R(A0) = TAG_UPLOAD;
    R(S1) = 0xFFFFFFFFu;
    R(T7) = IO_BASE;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05230);
    BOOT_BLOCK(cpu, 0xBFC0526C, 16);  // the command, then (w * h) / 2 words
    PSX_BH_LW_CHECKED(cpu, 0xBFC0526Cu, R(SP) + 52u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0526Cu, R(SP) + 56u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC0526Cu, R(SP) + 60u, A3, SP);
    R(T0) = 0xA0000000u;
    io_sw(cpu, 0xBFC0527C, GP0, T0);
    R(T0) = (R(A1) << 16) | (R(S0) & 0xFFFFu);
    io_sw(cpu, 0xBFC05288, GP0, T0);
    R(T0) = (R(A3) << 16) | (R(A2) & 0xFFFFu);
    io_sw(cpu, 0xBFC05294, GP0, T0);
    {
        const PsxHiLo p = psx_mult(R(A2), R(A3));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A2))));
    }
    psx_muldiv_stall(cpu);
    R(S2) = cpu->lo >> 1;
    PSX_BH_LW_CHECKED(cpu, 0xBFC0526Cu, R(SP) + 48u + 16u, S3, SP);
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC052AC);
    BOOT_BLOCK(cpu, 0xBFC052AC, 7);
    PSX_CYC_ESTIMATE(2);
    if (R(S2) == 0) PSX_GOTO(cpu, 0xBFC052C8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052ACu, R(S3), T0, S3);
    R(S3) = R(S3) + 4u;
    R(S2) = R(S2) - 1u;
    io_sw(cpu, 0xBFC052C0, GP0, T0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC052AC);
    BOOT_BLOCK(cpu, 0xBFC052C8, 7);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052C8u, R(SP) + 44u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052C8u, R(SP) + 40u, S3, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052C8u, R(SP) + 36u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052C8u, R(SP) + 32u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC052C8u, R(SP) + 28u, S0, SP);
    R(V0) = 0;
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 48u;
        PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GPU status word.
void VidaVIVO_func_1FC052E4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC052E4);
    BOOT_BLOCK(cpu, 0xBFC052E4, 4);
    R(T7) = IO_BASE;
    io_lw(cpu, GP1, V0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// GPU-ready wait: 0 when ready, -1 after a time-out report.
void VidaVIVO_func_1FC052F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC052F4);
    BOOT_BLOCK(cpu, 0xBFC052F4, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC052F8, R(SP) + 20u, RA, SP);
    R(T7) = IO_BASE;
    io_lw(cpu, GP1, T0);
    R(T1) = 0x10000001u;
    PSX_CYC_ESTIMATE(4);
    if (R(T0) & ST_DMA_DIR) PSX_GOTO(cpu, 0xBFC05348);
    PSX_GOTO(cpu, 0xBFC05314);
    BOOT_BLOCK(cpu, 0xBFC05314, 7);  // direction off: wait for bit 28
    io_lw(cpu, GP1, T0);
    R(T1) = R(T1) - 1u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) & ST_DMA_READY) PSX_GOTO(cpu, 0xBFC05384);
    if (R(T1) == 0) {
        R(A0) = TAG_READY;
        PSX_GOTO(cpu, 0xBFC05330);
    }
    PSX_GOTO(cpu, 0xBFC05314);
    BOOT_BLOCK(cpu, 0xBFC05330, 2);  // time-out
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_GPU_TIMEOUT, 0xBFC05338);
    BOOT_BLOCK(cpu, 0xBFC05338, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05338u, R(SP) + 20u, RA, SP);
    R(V0) = 0xFFFFFFFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC05348, 7);  // direction set: wait for channel 2
    io_lw(cpu, D2_CHCR, T0);
    PSX_CYC_ESTIMATE(5);
    if (!(R(T0) & CHCR_BUSY)) PSX_GOTO(cpu, 0xBFC05364);
    R(T1) = R(T1) - 1u;
    if (R(T1) == 0) {
        R(A0) = TAG_BUSY;
        PSX_GOTO(cpu, 0xBFC05330);
    }
    PSX_GOTO(cpu, 0xBFC05348);
    BOOT_BLOCK(cpu, 0xBFC05364, 5);  // then bit 26, without a bound
    io_lw(cpu, GP1, T0);
    PSX_CYC_ESTIMATE(4);
    if (!(R(T0) & ST_CMD_READY)) PSX_GOTO(cpu, 0xBFC05364);
    PSX_GOTO(cpu, 0xBFC05378);
    BOOT_BLOCK(cpu, 0xBFC05378, 3);
    R(T0) = 0x04000000u;
    io_sw(cpu, 0xBFC0537C, GP1, T0);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC05384);
    BOOT_BLOCK(cpu, 0xBFC05384, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05384u, R(SP) + 20u, RA, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// VRAM upload by DMA (x, y, w, h, source at sp+16): not awaited.
void VidaVIVO_func_1FC053C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC053C4);
    BOOT_BLOCK(cpu, 0xBFC053C4, 8);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC053C8, R(SP) + 20u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC053CC, R(SP) + 24u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC053D0, R(SP) + 28u, A1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC053D4, R(SP) + 32u, A2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC053D8, R(SP) + 36u, A3, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_GPU_WAIT, 0xBFC053E4);
    BOOT_BLOCK(cpu, 0xBFC053E4, 36);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 24u, A0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 28u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 32u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 36u, A3, SP);
    R(T7) = IO_BASE;
    R(T0) = 0xA0000000u;
    io_sw(cpu, 0xBFC053FC, GP0, T0);
    R(T0) = (R(A1) << 16) | (R(A0) & 0xFFFFu);
    io_sw(cpu, 0xBFC05408, GP0, T0);
    R(T0) = (R(A3) << 16) | (R(A2) & 0xFFFFu);
    io_sw(cpu, 0xBFC05414, GP0, T0);
    R(T0) = 0x04000002u;
    io_sw(cpu, 0xBFC0541C, GP1, T0);
    io_lw(cpu, DPCR, T0);
    R(T0) = R(T0) | 0x800u;
    io_sw(cpu, 0xBFC05428, DPCR, T0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 24u + 16u, T1, SP);
    io_sw(cpu, 0xBFC05430, D2_MADR, T1);
    {
        const PsxHiLo p = psx_mult(R(A2), R(A3));
        cpu->hi = p.hi;
        cpu->lo = p.lo;
        psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(R(A2))));
    }
    psx_muldiv_stall(cpu);
    R(T0) = ((cpu->lo >> 5) << 16) | 0x10u;
    io_sw(cpu, 0xBFC05448, D2_BCR, T0);
    R(T0) = 0x01000201u;
    io_sw(cpu, 0xBFC05454, D2_CHCR, T0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC053E4u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(12);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// One GP0 word after the ready wait; v0 = the wait's result.
void VidaVIVO_func_1FC05474(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC05474);
    BOOT_BLOCK(cpu, 0xBFC05474, 4);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC05478, R(SP) + 20u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0547C, R(SP) + 24u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_GPU_WAIT, 0xBFC05484);
    BOOT_BLOCK(cpu, 0xBFC05484, 7);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05484u, R(SP) + 24u, A0, SP);
    R(T7) = IO_BASE;
    io_sw(cpu, 0xBFC05490, GP0, A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05484u, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// GP0 words (source, count) after one ready wait.
void VidaVIVO_func_1FC054A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC054A0);
    BOOT_BLOCK(cpu, 0xBFC054A0, 5);
    R(SP) = R(SP) - 24u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC054A4, R(SP) + 20u, RA, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC054A8, R(SP) + 24u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC054AC, R(SP) + 28u, A1, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, ROM_GPU_WAIT, 0xBFC054B4);
    BOOT_BLOCK(cpu, 0xBFC054B4, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC054B4u, R(SP) + 24u, A0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC054B4u, R(SP) + 28u, A1, SP);
    R(T7) = IO_BASE;
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC054C0);
    BOOT_BLOCK(cpu, 0xBFC054C0, 7);
    PSX_CYC_ESTIMATE(2);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC054DC);
    PSX_BH_LW_CHECKED(cpu, 0xBFC054C0u, R(A0), T0, A0);
    R(A0) = R(A0) + 4u;
    R(A1) = R(A1) - 1u;
    io_sw(cpu, 0xBFC054D4, GP0, T0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC054C0);
    BOOT_BLOCK(cpu, 0xBFC054DC, 3);
    PSX_BH_LW_CHECKED(cpu, 0xBFC054DCu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Display list by DMA (first entry): messages, ready wait, linked-list start; not awaited.
void VidaVIVO_func_1FC054F4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC054F4);
    BOOT_BLOCK(cpu, 0xBFC054F4, 7);
    R(SP) = R(SP) - 32u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC054F8, R(SP) + 16u, A0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC054FC, R(SP) + 24u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC05500, R(SP) + 28u, RA, SP);
    R(S0) = R(A0);
    R(A1) = R(A0);
    R(A0) = MSG_LIST;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC05510);
    BOOT_BLOCK(cpu, 0xBFC05510, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_GPU_WAIT, 0xBFC05518);
    BOOT_BLOCK(cpu, 0xBFC05518, 14);
    R(T7) = IO_BASE;
    R(T0) = 0x04000002u;
    io_sw(cpu, 0xBFC05520, GP1, T0);
    io_sw(cpu, 0xBFC05524, DICR, ZERO);
    io_lw(cpu, DPCR, T0);
    R(T0) = R(T0) | 0x800u;
    io_sw(cpu, 0xBFC05530, DPCR, T0);
    io_sw(cpu, 0xBFC05534, D2_MADR, S0);
    io_sw(cpu, 0xBFC05538, D2_BCR, ZERO);
    R(A0) = MSG_LIST_GO;
    R(A1) = R(S0);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, ROM_PRINTF, 0xBFC05550);
    BOOT_BLOCK(cpu, 0xBFC05550, 9);
    R(T7) = IO_BASE;
    R(T0) = 0x01000401u;
    io_sw(cpu, 0xBFC05558, D2_CHCR, T0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05550u, R(SP) + 28u, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC05550u, R(SP) + 24u, S0, SP);
    R(A0) = MSG_LIST_END;
    R(SP) = R(SP) + 32u;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, ROM_PRINTF);
    PSX_FN_END();
}
