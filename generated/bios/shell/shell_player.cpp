// The intro shell's tracker-module player: the music tick (row ticks decode
// one cell per channel and program its voice, then jump to the effect's row
// set-up; other ticks run the per-tick effects pass), and the per-tick pass
// itself: its entry, loop heads, dispatch through the per-tick table, the
// next-channel step, and the per-tick code of the extended effect (retrigger
// and note cut). Also the row-advance blocks of the tick that lie behind the
// effect handlers and the player's shared constants and pitch helper.
#include <initializer_list>

#include "generated/bios/shell/shell_player.h"
#include "shell_player_rows.h"

using namespace boot;
using namespace shellplayer;

namespace {
constexpr u32 TICK_FRAME = 64u, PASS_FRAME = 24u;
constexpr u32 ROW_HOLD_ROWS = 64u;
}  // namespace

// ---- The music tick ----
// Row step registers: t1 channel, a3 record, t6 voice block, t5 cell,
// t0 parameter, s5 x, t2 y, t4 period, t8 sample - 1 (or 0), t3 effect,
// s1 the sample table, s6 the channel count; sp+16 the row set-up table.
void VidaVIVO_func_1FC0D8C4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D8C4);
    SHELL_BLOCK(cpu, 0xBFC0D8C4, 18);
    R(SP) = R(SP) - TICK_FRAME;
    psx_bh_sw(cpu, 0x800333C8, R(SP) + 0x3Cu, RA, SP);
    psx_bh_sw(cpu, 0x800333CC, R(SP) + 0x38u, FP, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0x800333D0 + 4u * i, R(SP) + 0x18u + 4u * i, S0 + i, SP);
    {
        const u32 t = lw(cpu, TICK_WORD) + 1u;
        sw(cpu, 0x800333F4, TICK_WORD, t);
        R(S1) = psx_bh_lbu(cpu, DELAY_BYTE, S1, ZERO);
        PSX_CYC_ESTIMATE(18);
        if (t < lw(cpu, SPEED)) PSX_GOTO(cpu, 0xBFC0D918);
    }
    psx_bh_sw(cpu, 0x80033408, TICK_WORD, ZERO, ZERO);
    PSX_CYC_ESTIMATE(3);
    if (R(S1) != 0) PSX_LEAVE(cpu, DELAY_STEP);
    PSX_GOTO(cpu, 0xBFC0D920);
    SHELL_BLOCK(cpu, 0xBFC0D918, 2);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, PASS, 0xBFC0DAAC);
    // Position jump and pattern break.
    SHELL_BLOCK(cpu, 0xBFC0D920, 40);
    {
        const u32 orders = lw(cpu, ORDER_LIST_PTR), length = lw(cpu, SONG_LENGTH);
        const u32 jump = lw(cpu, JUMP_FLAG);
        R(S2) = jump;
        if (jump != 0) {
            psx_bh_sw(cpu, 0x80033430, ROW, ZERO, ZERO);
            const u32 target = lw(cpu, JUMP_TARGET);
            const u32 pos = target < length ? target : 0u;
            sw(cpu, 0x80033440, POSITION, pos);
            sw(cpu, 0x80033448, PATTERN, psx_bh_lbu(cpu, orders + pos, V0, ZERO));
        }
        if (lw(cpu, BREAK_FLAG) != 0) {
            const u32 b = lw(cpu, BREAK_WORD);
            const u32 r = 10u * (b >> 4) + (b & 15u);
            sw(cpu, 0x80033470, ROW, r >= 64u ? 0u : r);
            if (jump != 0) {
                u32 pos = lw(cpu, POSITION) + 1u;
                if (!(pos < length)) pos = 0;
                sw(cpu, 0x80033488, POSITION, pos);
                sw(cpu, 0x80033490, PATTERN, psx_bh_lbu(cpu, orders + pos, V0, ZERO));
            }
        }
        // Row start.
        psx_bh_sw(cpu, 0x800334A0, BREAK_FLAG, ZERO, ZERO);
        psx_bh_sw(cpu, 0x800334A4, JUMP_FLAG, ZERO, ZERO);
        const u32 channels = lw(cpu, CHANNELS);
        const u32 cells = shell::mult_lo(cpu, channels, 64u * lw(cpu, PATTERN) + lw(cpu, ROW));
        const u32 row_ptr = orders + 132u + 4u * cells;
        sw(cpu, 0x800334C8, ROW_PTR, row_ptr);
        sw(cpu, 0x800334D0, R(SP) + 16u, ROW_TABLE);
        R(T1) = 0;
        R(A3) = RECORDS;
        R(T6) = VOICES;
        R(T5) = row_ptr;
        R(S1) = SAMPLES;
        R(S6) = channels;
        for (u32 r : {S0, S2, S3, S4, S7, T7, T9}) R(r) = STATE_PAGE;
    }
    PSX_CYC_ESTIMATE(40);
    PSX_GOTO(cpu, 0xBFC0DA78);
    // Channel-loop head.
    SHELL_BLOCK(cpu, 0xBFC0DA78, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(T1) == R(S6)) PSX_GOTO(cpu, 0xBFC0DC80);
    PSX_GOTO(cpu, 0xBFC0DAC0);
    // Epilogue: the pattern-delay count back, the registers restored.
    SHELL_BLOCK(cpu, 0xBFC0DAAC, 12);
    psx_bh_sb(cpu, 0x800335AC, DELAY_BYTE, S1, ZERO);
    psx_bh_lw(cpu, R(SP) + 0x3Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x38u, FP, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_lw(cpu, R(SP) + 0x18u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(12);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + TICK_FRAME;
    PSX_JUMP_REG_END(cpu)
    // One cell: decode, sample and volume.
    SHELL_BLOCK(cpu, 0xBFC0DAC0, 40);
    {
        const u32 c = R(T5);
        const u32 b0 = psx_bh_lbu(cpu, c, V0, T5), b1 = psx_bh_lbu(cpu, c + 1u, V1, T5);
        const u32 b2 = psx_bh_lbu(cpu, c + 2u, A0, T5), b3 = psx_bh_lbu(cpu, c + 3u, T0, T5);
        R(T3) = b2 & 0x0Fu;
        R(T0) = b3;
        R(S5) = b3 >> 4;
        R(T2) = b3 & 0x0Fu;
        R(T4) = ((b0 & 0x0Fu) << 8) + b1;
        const u32 sample = (b0 & 0xF0u) | (b2 >> 4);
        R(T8) = sample != 0 ? sample - 1u : 0u;
        if (R(T3) != 9u) psx_bh_sh(cpu, 0x800335F0, R(A3) + 14u, ZERO, A3);
        PSX_CYC_ESTIMATE(20);
        if (sample == 0) PSX_GOTO(cpu, 0xBFC0DB60);
        R(V0) = R(T8);
        psx_bh_sb(cpu, 0x80033604, R(A3) + 8u, V0, A3);
        u32 v = psx_bh_lbu(cpu, R(S1) + 4u * R(T8) + 3u, V0, S1);
        if (v >= 64u) v = 63u;
        R(V0) = v;
        psx_bh_sb(cpu, 0x80033618, R(A3) + 7u, V0, A3);
        PSX_CYC_ESTIMATE(12);
        if (R(T3) == 7u) PSX_GOTO(cpu, 0xBFC0DB40);
        volume_args(cpu, R(T1), v);
        PSX_CYC_ESTIMATE(8);
        SHELL_CALL(cpu, VOICE_VOLUME, 0xBFC0DB40);
    }
    // The sample's start address in 8-byte units.
    SHELL_BLOCK(cpu, 0xBFC0DB40, 8);
    {
        const u32 start = psx_bh_lhu(cpu, R(S1) + 4u * R(T8), V0, S1);
        const u32 offset = psx_bh_lhu(cpu, R(A3) + 14u, V1, A3);
        R(V0) = (start << ((offset + 4u) & 31u)) >> 3;
        psx_bh_sh(cpu, 0x80033658, R(T6) + 6u, V0, T6);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0DB60);
    // A period: the note, the positions, key-on and the table's period.
    SHELL_BLOCK(cpu, 0xBFC0DB60, 30);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) == 0) PSX_GOTO(cpu, 0xBFC0DC40);
    {
        u32 k = 0xFFFFFFFFu;
        for (i32 i = 34; i >= 0; --i) {
            PSX_CYC_ESTIMATE(4);
            if (psx_bh_lhu(cpu, PERIODS + 2u * static_cast<u32>(i), V0, ZERO) == R(T4)) {
                k = static_cast<u32>(i);
                break;
            }
        }
        const u32 sample = psx_bh_lbu(cpu, R(A3) + 8u, V1, A3);
        const u32 finetune = psx_bh_lbu(cpu, R(S1) + 4u * sample + 2u, V1, S1);
        R(V0) = finetune * 36u + k;
        psx_bh_sh(cpu, 0x800336B0, R(A3), V0, A3);
        const u32 wc = psx_bh_lbu(cpu, R(A3) + 13u, V1, A3);
        if ((wc & 0x0Cu) == 0) psx_bh_sb(cpu, 0x800336C0, R(A3) + 9u, ZERO, A3);
        if (wc < 64u) psx_bh_sb(cpu, 0x800336CC, R(A3) + 10u, ZERO, A3);
    }
    PSX_CYC_ESTIMATE(12);
    if (R(T3) == 3u || R(T3) == 5u) PSX_GOTO(cpu, 0xBFC0DC00);
    SHELL_CALL(cpu, STATUS_WAIT, 0xBFC0DBE0);
    SHELL_BLOCK(cpu, 0xBFC0DBE0, 12);
    key_on(cpu, 0x800336E8, R(T1));
    R(V0) = psx_bh_lhu(cpu, PERIODS + 2u * psx_bh_lhu(cpu, R(A3), V0, A3), V0, ZERO);
    psx_bh_sh(cpu, 0x800336FC, R(A3) + 2u, V0, A3);
    PSX_CYC_ESTIMATE(12);
    PSX_RUN_ON(cpu, 0xBFC0DC00);
    SHELL_BLOCK(cpu, 0xBFC0DC00, 16);
    {
        u32 value;
        if (!pitch_of(cpu, psx_bh_lh(cpu, R(A3) + 2u, V0, A3), 0xBFC0DC10, &value)) PSX_FN_EXIT();
        R(V0) = value;
        psx_bh_sh(cpu, 0x80033730, R(T6) + 4u, V0, T6);
    }
    PSX_CYC_ESTIMATE(16);
    PSX_GOTO(cpu, 0xBFC0DC40);
    // The effect's row set-up (effects 3 to 15), else the next channel.
    SHELL_BLOCK(cpu, 0xBFC0DC40, 8);
    PSX_CYC_ESTIMATE(4);
    if (R(T3) < 3u) PSX_LEAVE(cpu, ROW_NEXT);
    {
        const u32 table = psx_bh_lw(cpu, R(SP) + 16u, V1, SP);
        psx_bh_lw(cpu, table + 4u * (R(T3) - 3u), V0, V1);
    }
    PSX_LEAVE(cpu, R(V0));
    // Row end.
    SHELL_BLOCK(cpu, 0xBFC0DC80, 12);
    {
        const u32 next = lw(cpu, ROW) + 1u;
        R(S1) = psx_bh_lbu(cpu, DELAY_BYTE, S1, ZERO);
        PSX_CYC_ESTIMATE(12);
        if (next >= ROW_HOLD_ROWS || lw(cpu, BREAK_FLAG) != 0) PSX_LEAVE(cpu, ORDER_ADVANCE);
        sw(cpu, 0x800337A8, ROW, next);
    }
    PSX_GOTO(cpu, 0xBFC0DAAC);
    PSX_FN_END();
}

// ---- The per-tick effects pass ----
// Registers: t0 channel, t1 voice block, t3 cell, a3 record, t4 the
// per-tick table, t6 channel count, t5 channel 0's record, t7 = 1,
// t2 = 7,093,789; per channel v1 effect, v0 parameter, a0 x, a1 y.

// Entry and loop test (0x80032B60).
void VidaVIVO_func_1FC0D024(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D024);
    SHELL_BLOCK(cpu, 0xBFC0D024, 14);
    R(T3) = lw(cpu, ROW_PTR, T3);
    R(A3) = RECORDS;
    R(T1) = VOICES;
    R(T4) = TICK_TABLE;
    R(T6) = lw(cpu, CHANNELS, T6);
    R(T0) = 0;
    R(T5) = RECORDS;
    R(T7) = 1;
    R(T2) = PAULA_CLOCK;
    PSX_CYC_ESTIMATE(14);
    PSX_GOTO(cpu, 0xBFC0D060);
    SHELL_BLOCK(cpu, 0xBFC0D060, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == R(T6)) BOOT_RETURN(cpu);
    PSX_LEAVE(cpu, FRAMELESS_HEAD);
    PSX_FN_END();
}

// Framed loop head: decode; effect 15 goes to the next channel.
void VidaVIVO_func_1FC0D070(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D070);
    SHELL_BLOCK(cpu, 0xBFC0D070, 7);
    decode_cell(cpu);
    PSX_CYC_ESTIMATE(7);
    if (R(V1) == 15u) PSX_LEAVE(cpu, PASS_NEXT);
    PSX_LEAVE(cpu, PASS_DISPATCH);
    PSX_FN_END();
}

// Dispatch through the per-tick table (ra unchanged).
void VidaVIVO_func_1FC0D08C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D08C);
    SHELL_BLOCK(cpu, 0xBFC0D08C, 5);
    psx_bh_lw(cpu, R(T4) + 4u * R(V1), T9, T4);
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, R(T9));
    PSX_FN_END();
}

// Next-channel step; the second entry when t0 has been advanced already.
void VidaVIVO_func_1FC0D11C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D11C);
    SHELL_BLOCK(cpu, 0xBFC0D11C, 1);
    R(T0) = R(T0) + 1u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC0D120);
    SHELL_BLOCK(cpu, 0xBFC0D120, 8);
    R(T3) = R(T3) + 4u;
    R(A3) = R(A3) + 16u;
    R(T1) = R(T1) + 16u;
    PSX_CYC_ESTIMATE(5);
    if (R(T0) != R(T6)) PSX_LEAVE(cpu, FRAMED_HEAD);
    psx_bh_lw(cpu, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + PASS_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Extended effect per tick (x = a0, y = a1): E9y retrigger, ECy note cut;
// then the frameless loop head (0x8003304C) and its frame opening.
void VidaVIVO_func_1FC0D4DC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D4DC);
    SHELL_BLOCK(cpu, 0xBFC0D4DC, 12);
    PSX_CYC_ESTIMATE(4);
    if (R(A0) == 9u) {
        const u32 tick = lw(cpu, TICK_WORD);
        if (R(A1) == 0) {
            psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0D4FC);
            PSX_FN_EXIT();
        }
        const u32 q = shell::divu(cpu, tick, R(A1)).hi;
        PSX_CYC_ESTIMATE(6);
        if (q != 0) PSX_LEAVE(cpu, PASS_NEXT);
        key_on(cpu, 0x80033010, R(T0));
        R(T0) = R(T0) + 1u;
        PSX_LEAVE(cpu, PASS_NEXT_ADVANCED);
    }
    if (R(A0) == 12u) {
        PSX_CYC_ESTIMATE(4);
        if (lw(cpu, TICK_WORD) != R(A1)) PSX_LEAVE(cpu, PASS_NEXT);
        psx_bh_sb(cpu, 0x80033038, R(A3) + 7u, ZERO, A3);
        R(A1) = 0;
        R(A2) = 0;
        PSX_LEAVE(cpu, TICK_VOLUME_CALL);
    }
    PSX_LEAVE(cpu, PASS_NEXT);
    // Frameless loop head (0x8003304C).
    SHELL_BLOCK(cpu, 0xBFC0D54C, 12);
    decode_cell(cpu);
    PSX_CYC_ESTIMATE(8);
    if (R(V1) == 15u) {
        R(T3) = R(T3) + 4u;
        R(T0) = R(T0) + 1u;
        R(A3) = R(A3) + 16u;
        R(T1) = R(T1) + 16u;
        PSX_LEAVE(cpu, PASS_LOOP_TEST);
    }
    PSX_GOTO(cpu, 0xBFC0D57C);
    SHELL_BLOCK(cpu, 0xBFC0D57C, 3);
    R(SP) = R(SP) - PASS_FRAME;
    psx_bh_sw(cpu, 0x80033080, R(SP) + 20u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, PASS_DISPATCH);
    PSX_FN_END();
}
