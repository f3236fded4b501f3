// The intro shell's music timing and control: root counter 1 (horizontal
// blanks, free running) paces the tracker player by a 16-bit deadline; the
// tempo routine turns beats per minute into counts per tick; four requests
// post order-position jumps for the player; the set-up and stop routines
// save and restore the counter's mode around the music.
#include "generated/bios/shell/shell_common.h"
#include "shell_music_ctl_rows.h"

using namespace boot;

namespace {
constexpr u32 RC1_VALUE = 0xBF801110u, RC1_MODE = 0xBF801114u;
constexpr u32 RC1_HBLANK_FREE = 0x0100u;
constexpr u32 SAVED_MODE = 0x80044E84u, DEADLINE = 0x80044E86u;
constexpr u32 INTERVAL = 0x80043D44u, TEMPO = 0x80043D6Cu;
constexpr u32 ORDER2_FLAG = 0x80043D3Cu, JUMP_FLAG = 0x80043D5Cu, JUMP_TARGET = 0x80043D58u;
constexpr u32 ROW = 0x80043D78u, PATTERN = 0x80043D7Cu, POSITION = 0x80043D80u;
constexpr u32 COPY_PATTERN = 0x80043D30u, COPY_POSITION = 0x80043D34u, COPY_ROW = 0x80043D38u;
constexpr u32 MODULE = 0x80033B6Cu;
constexpr u32 MUSIC_START = 0x80033384u, MUSIC_TICK = 0x800333C4u, SPU_RESET = 0x8003338Cu;
constexpr u32 GPUSTAT = 0x1F801814u, GPUSTAT_PAL = 0x00100000u;
constexpr u32 ROM_REGION = 0xBFC7FF52u;
constexpr u32 FRAME = 24u;
constexpr u32 HOLD_ROW = 60u;

inline void store(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T0) = value;
    psx_bh_sw(cpu, pc, addr, T0, ZERO);
}
// The jump request condition: not at position 0, and past row 30 at position 1.
inline bool may_jump(CPUState* cpu) {
    const u32 pos = psx_bh_lw(cpu, POSITION, V0, ZERO);
    if (pos == 0) return false;
    return pos != 1u || static_cast<i32>(psx_bh_lw(cpu, ROW, V1, ZERO)) >= 31;
}
}  // namespace

// Timer set-up and music start.
void VidaVIVO_func_1FC0CC40(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CC40);
    SHELL_BLOCK(cpu, 0xBFC0CC40, 10);
    R(SP) = R(SP) - FRAME;
    psx_bh_sw(cpu, 0x80032744, R(SP) + 20u, RA, SP);
    psx_bh_lhu(cpu, RC1_MODE, V0, ZERO);
    psx_bh_sh(cpu, 0x8003274C, SAVED_MODE, V0, ZERO);
    R(V1) = RC1_HBLANK_FREE;
    psx_bh_sh(cpu, 0x80032754, RC1_MODE, V1, ZERO);
    R(A0) = MODULE;
    PSX_CYC_ESTIMATE(10);
    SHELL_CALL(cpu, MUSIC_START, 0xBFC0CC68);
    SHELL_BLOCK(cpu, 0xBFC0CC68, 10);
    {
        const u32 now = psx_bh_lhu(cpu, RC1_VALUE, V0, ZERO);
        const u32 interval = psx_bh_lw(cpu, INTERVAL, V1, ZERO);
        R(V0) = now + interval;
        psx_bh_sh(cpu, 0x80032780, DEADLINE, V0, ZERO);
    }
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(10);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Music timing: one tick when the counter has reached the deadline.
void VidaVIVO_func_1FC0CC98(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CC98);
    SHELL_BLOCK(cpu, 0xBFC0CC98, 10);
    R(SP) = R(SP) - FRAME;
    psx_bh_sw(cpu, 0x8003279C, R(SP) + 20u, RA, SP);
    {
        const u32 c = psx_bh_lhu(cpu, RC1_VALUE, V1, ZERO);
        const u32 t = psx_bh_lhu(cpu, DEADLINE, V0, ZERO);
        R(V0) = psx_sext16((t - c) & 0xFFFFu);
    }
    PSX_CYC_ESTIMATE(10);
    if (static_cast<i32>(R(V0)) > 0) PSX_GOTO(cpu, 0xBFC0CD64);
    SHELL_CALL(cpu, MUSIC_TICK, 0xBFC0CCC8);
    SHELL_BLOCK(cpu, 0xBFC0CCC8, 30);
    {
        const u32 t = psx_bh_lhu(cpu, DEADLINE, V0, ZERO);
        const u32 interval = psx_bh_lw(cpu, INTERVAL, V1, ZERO);
        R(V0) = t + interval;
        psx_bh_sh(cpu, 0x800327D8, DEADLINE, V0, ZERO);
        const u32 pos = psx_bh_lw(cpu, POSITION, A0, ZERO);
        u32 row = psx_bh_lw(cpu, ROW, A1, ZERO);
        if (pos != 0 && row == HOLD_ROW) {
            row = HOLD_ROW - 1u;
            store(cpu, 0x800327F4, ROW, row);
        }
        const u32 pattern = psx_bh_lw(cpu, PATTERN, A2, ZERO);
        if (row != psx_bh_lw(cpu, COPY_ROW, T1, ZERO) || pos != psx_bh_lw(cpu, COPY_POSITION, T2, ZERO) ||
            pattern != psx_bh_lw(cpu, COPY_PATTERN, T3, ZERO)) {
            store(cpu, 0x80032838, COPY_ROW, row);
            store(cpu, 0x8003283C, COPY_POSITION, pos);
            store(cpu, 0x80032840, COPY_PATTERN, pattern);
        }
        R(V0) = pos;
    }
    PSX_CYC_ESTIMATE(30);
    PSX_GOTO(cpu, 0xBFC0CD64);
    SHELL_BLOCK(cpu, 0xBFC0CD64, 3);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Timer restore and music stop: the saved mode back, then the SPU reset,
// which returns to this routine's caller.
void VidaVIVO_func_1FC0CD74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CD74);
    SHELL_BLOCK(cpu, 0xBFC0CD74, 6);
    psx_bh_lhu(cpu, SAVED_MODE, V0, ZERO);
    psx_bh_sh(cpu, 0x8003287C, RC1_MODE, V0, ZERO);
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, SPU_RESET);
    PSX_FN_END();
}

// Order-2 repeat request.
void VidaVIVO_func_1FC0CD8C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CD8C);
    SHELL_BLOCK(cpu, 0xBFC0CD8C, 16);
    if (psx_bh_lw(cpu, ORDER2_FLAG, V0, ZERO) != 0 && may_jump(cpu)) {
        store(cpu, 0x800328CC, JUMP_FLAG, 1);
        store(cpu, 0x800328D4, JUMP_TARGET, 2);
    }
    PSX_CYC_ESTIMATE(16);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Order-2 request.
void VidaVIVO_func_1FC0CDEC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CDEC);
    SHELL_BLOCK(cpu, 0xBFC0CDEC, 10);
    if (psx_bh_lw(cpu, ORDER2_FLAG, V0, ZERO) == 0) {
        store(cpu, 0x800328FC, ORDER2_FLAG, 1);
        store(cpu, 0x80032904, JUMP_FLAG, 1);
        store(cpu, 0x8003290C, JUMP_TARGET, 2);
    }
    PSX_CYC_ESTIMATE(10);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Order-3 request.
void VidaVIVO_func_1FC0CE20(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CE20);
    SHELL_BLOCK(cpu, 0xBFC0CE20, 16);
    psx_bh_sw(cpu, 0x80032920, ORDER2_FLAG, ZERO, ZERO);
    if (may_jump(cpu)) {
        store(cpu, 0x80032960, JUMP_FLAG, 1);
        store(cpu, 0x80032968, JUMP_TARGET, 3);
    }
    PSX_CYC_ESTIMATE(16);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Order-4 request.
void VidaVIVO_func_1FC0CE78(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CE78);
    SHELL_BLOCK(cpu, 0xBFC0CE78, 9);
    psx_bh_sw(cpu, 0x80032978, ORDER2_FLAG, ZERO, ZERO);
    store(cpu, 0x80032984, JUMP_FLAG, 1);
    store(cpu, 0x8003298C, JUMP_TARGET, 4);
    PSX_CYC_ESTIMATE(9);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Tempo (a0 = beats per minute): counts per tick = K / tempo, K = 2.5 x the
// assumed horizontal-blank rate for the video timing and the ROM's region.
void VidaVIVO_func_1FC0CFC0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0CFC0);
    SHELL_BLOCK(cpu, 0xBFC0CFC0, 14);
    psx_bh_sw(cpu, 0x80032AC0, TEMPO, A0, ZERO);
    {
        const bool pal = (psx_bh_lw(cpu, GPUSTAT, V0, ZERO) & GPUSTAT_PAL) != 0;
        const bool e = psx_bh_lb(cpu, ROM_REGION, V1, ZERO) == 0x45u;
        R(V1) = pal ? (e ? 0x9896u : 0x99FEu) : (e ? 0x9841u : 0x99A8u);
    }
    PSX_CYC_ESTIMATE(14);
    if (R(A0) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0D010);
        PSX_FN_EXIT();
    }
    R(V0) = shell::divu(cpu, R(V1), R(A0)).lo;
    psx_bh_sw(cpu, 0x80032B1C, INTERVAL, V0, ZERO);
    PSX_CYC_ESTIMATE(4);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}
