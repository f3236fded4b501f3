// The intro shell's tracker-module effects: the per-tick handlers (arpeggio,
// slides, tone portamento, vibrato, tremolo, volume slides) with their
// shared pitch and volume tails, and the row set-up handlers (portamento,
// vibrato and tremolo commands, sample offset, position jump, set volume,
// pattern break, the extended sub-effects, speed and tempo) with the row
// step's next-channel block; also the tick's order-advance and delay blocks
// that lie behind them. Each handler is entered by a jump through a table
// with the registers of the per-tick pass or the row step (shell_player.h).
#include "generated/bios/shell/shell_player.h"
#include "shell_effects_rows.h"

using namespace boot;
using namespace shellplayer;

namespace {
constexpr u32 SLIDE_MIN = 108u, SLIDE_MAX = 907u;
constexpr u32 MAX_VOLUME = 63u;

// The volume slide of effects 5, 6 and A, downward part (p <= 16): the new
// volume, at least 0.
inline u32 slide_down(CPUState* cpu) {
    const u32 v = psx_bh_lbu(cpu, R(A3) + C_VOLUME, V1, A3) - R(V0);
    return static_cast<i32>(v) < 0 ? 0u : v;
}
// The upward part (p > 16): volume + x, at most 63.
inline u32 slide_up(CPUState* cpu) {
    const u32 v = psx_bh_lbu(cpu, R(A3) + C_VOLUME, V1, A3) + R(A0);
    return v >= 64u ? MAX_VOLUME : v;
}
// Stores the slid volume and sets up the voice volume call for channel t0.
inline void slide_output(CPUState* cpu, u32 pc, u32 v) {
    sb(cpu, pc, R(A3) + C_VOLUME, v);
    volume_args(cpu, R(T0), v);
}
// The wave value of a vibrato or tremolo: ramp, square or the table.
inline u32 wave(CPUState* cpu, u32 w, u32 q, u32 i) {
    if (w == 1u) return static_cast<i32>(q) >= 0 ? i * 8u : 255u - i * 8u;
    if (w == 2u) return 255u;
    return psx_bh_lbu(cpu, VIBRATO_TABLE + i, V1, ZERO);
}
// A position moved by the speed, kept within -32 to 31.
inline u32 next_position(u32 q, u32 speed) {
    u32 n = (q + speed) & 0xFFu;
    if (static_cast<i32>(psx_sext8(n)) >= 32) n = (n - 64u) & 0xFFu;
    return n;
}
}  // namespace

// ---- Per-tick handlers (v0 = p, a0 = x, a1 = y, t0 = channel) ----

// Arpeggio; the per-tick pitch tail at 0x80032BE0 (period in v0),
// 0x80032BE4 (v1 = 0x006C0000) and 0x80032BFC (first quotient in lo).
void VidaVIVO_func_1FC0D0A4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D0A4);
    SHELL_BLOCK(cpu, 0xBFC0D0A4, 12);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_LEAVE(cpu, PASS_NEXT);
    {
        const u32 r = shell::divu(cpu, psx_bh_lbu(cpu, TICK_WORD, V1, ZERO), 3u).hi;
        PSX_CYC_ESTIMATE(6);
        if (r == 1u) PSX_LEAVE(cpu, ARP_LOOKUP_X);
        if (r == 2u) PSX_LEAVE(cpu, ARP_Y);
        R(V0) = psx_bh_lh(cpu, R(A3) + C_PERIOD, V0, A3);
    }
    PSX_GOTO(cpu, 0xBFC0D0E0);
    SHELL_BLOCK(cpu, 0xBFC0D0E0, 1);
    R(V1) = 0x006C0000u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC0D0E4);
    SHELL_BLOCK(cpu, 0xBFC0D0E4, 6);
    R(V1) = R(V1) | 0x3E1Du;
    R(V0) = R(V0) << 1;
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0D0F4);
        PSX_FN_EXIT();
    }
    {
        const PsxHiLo q = psx_div(R(V1), R(V0));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        R(V1) = PITCH_BASE;
    }
    PSX_RUN_ON(cpu, 0xBFC0D0FC);
    SHELL_BLOCK(cpu, 0xBFC0D0FC, 8);
    psx_muldiv_stall(cpu);
    {
        const PsxHiLo q = psx_div(cpu->lo << 12, R(V1));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        psx_muldiv_stall(cpu);
        R(V0) = q.lo;
        psx_bh_sh(cpu, 0x80032C14, R(T1) + 4u, V0, T1);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, PASS_NEXT);
    PSX_FN_END();
}

// Arpeggio's period lookup: note index + x (0x80032C40) or the index in v0
// (0x80032C4C); v1 = 0x006C0000 for the pitch tail.
void VidaVIVO_func_1FC0D140(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D140);
    SHELL_BLOCK(cpu, 0xBFC0D140, 3);
    R(V0) = psx_bh_lhu(cpu, R(A3) + C_NOTE, V0, A3) + R(A0);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC0D14C);
    SHELL_BLOCK(cpu, 0xBFC0D14C, 6);
    R(V0) = psx_bh_lhu(cpu, PERIODS + 2u * R(V0), V0, V0);
    R(V1) = 0x006C0000u;
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, PITCH_TAIL_V1);
    PSX_FN_END();
}

// Arpeggio, remainder 2: note index + y.
void VidaVIVO_func_1FC0D168(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D168);
    SHELL_BLOCK(cpu, 0xBFC0D168, 3);
    R(V0) = psx_bh_lhu(cpu, R(A3) + C_NOTE, V0, A3) + R(A1);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, ARP_LOOKUP);
    PSX_FN_END();
}

// Slide up: period - p, at least 108; the period store at 0x80032C90.
void VidaVIVO_func_1FC0D174(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D174);
    SHELL_BLOCK(cpu, 0xBFC0D174, 7);
    {
        const u32 p = psx_bh_lh(cpu, R(A3) + C_PERIOD, V1, A3) - R(V0);
        R(V0) = static_cast<i32>(p) < static_cast<i32>(SLIDE_MIN) ? SLIDE_MIN : p;
    }
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC0D190);
    SHELL_BLOCK(cpu, 0xBFC0D190, 2);
    psx_bh_sh(cpu, 0x80032C90, R(A3) + C_PERIOD, V0, A3);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, PITCH_TAIL_V0);
    PSX_FN_END();
}

// Slide down: period + p, at most 907.
void VidaVIVO_func_1FC0D198(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D198);
    SHELL_BLOCK(cpu, 0xBFC0D198, 8);
    {
        const u32 p = psx_bh_lh(cpu, R(A3) + C_PERIOD, V1, A3) + R(V0);
        R(V0) = static_cast<i32>(p) >= static_cast<i32>(SLIDE_MAX + 1u) ? SLIDE_MAX : p;
    }
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, PERIOD_STORE);
    PSX_FN_END();
}

// Effect 5: the volume slide (its upward part at 0x80032D64), then the tone
// portamento.
void VidaVIVO_func_1FC0D1B8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D1B8);
    SHELL_BLOCK(cpu, 0xBFC0D1B8, 18);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) >= 17u) PSX_LEAVE(cpu, PORTA_SLIDE_UP);
    slide_output(cpu, 0x80032CE0, slide_down(cpu));
    PSX_CYC_ESTIMATE(15);
    PSX_CALL(cpu, VOICE_VOLUME, TONE_PORTA);
    PSX_FN_END();
}

// Tone portamento: the period toward the target by the speed; the pitch
// division at 0x80032D50 (v0 = 2P); effect 5's upward slide at 0x80032D64.
void VidaVIVO_func_1FC0D214(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D214);
    SHELL_BLOCK(cpu, 0xBFC0D214, 15);
    {
        u32 p = psx_bh_lh(cpu, R(A3) + C_PERIOD, V0, A3);
        const u32 t = psx_bh_lhu(cpu, R(A3) + C_TARGET, V1, A3);
        const u32 s = psx_bh_lbu(cpu, R(A3) + C_PORTA, A0, A3);
        const i32 ps = static_cast<i32>(p), ts = static_cast<i32>(t);
        if (ps < ts) {
            p += s;
            if (static_cast<i32>(p) > ts) p = t;
        } else if (ps > ts) {
            p -= s;
            if (static_cast<i32>(p) < ts) p = t;
        }
        R(V0) = p;
        psx_bh_sh(cpu, 0x80032D44, R(A3) + C_PERIOD, V0, A3);
        R(V0) = p << 1;
    }
    PSX_CYC_ESTIMATE(15);
    PSX_GOTO(cpu, 0xBFC0D250);
    SHELL_BLOCK(cpu, 0xBFC0D250, 4);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0D258);
        PSX_FN_EXIT();
    }
    {
        const PsxHiLo q = psx_div(R(T2), R(V0));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        psx_muldiv_set(cpu, PSX_DIV_LATENCY);
        R(V1) = PITCH_BASE;
    }
    PSX_LEAVE(cpu, PITCH_TAIL_LO);
    SHELL_BLOCK(cpu, 0xBFC0D264, 14);
    slide_output(cpu, 0x80032D70, slide_up(cpu));
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, VOICE_VOLUME, TONE_PORTA);
    PSX_FN_END();
}

// Effect 6: the volume slide (its upward part at 0x80032E78), then the vibrato.
void VidaVIVO_func_1FC0D29C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D29C);
    SHELL_BLOCK(cpu, 0xBFC0D29C, 18);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) >= 17u) PSX_LEAVE(cpu, VIBRATO_SLIDE_UP);
    slide_output(cpu, 0x80032DC4, slide_down(cpu));
    PSX_CYC_ESTIMATE(15);
    PSX_CALL(cpu, VOICE_VOLUME, VIBRATO);
    PSX_FN_END();
}

// Vibrato: the pitch of period +- depth x wave >> 7; the position moves.
void VidaVIVO_func_1FC0D2F8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D2F8);
    SHELL_BLOCK(cpu, 0xBFC0D2F8, 32);
    {
        const u32 w = psx_bh_lbu(cpu, R(A3) + C_WAVE, V1, A3) & 3u;
        const u32 q = psx_bh_lb(cpu, R(A3) + C_VIB_POS, A0, A3);
        const u32 cmd = psx_bh_lbu(cpu, R(A3) + C_VIB_CMD, A1, A3);
        const u32 v = wave(cpu, w, q, q & 31u);
        const u32 d = shell::mult_lo(cpu, cmd >> 4, v) >> 7;
        const u32 period = psx_bh_lh(cpu, R(A3) + C_PERIOD, V0, A3);
        const u32 p = static_cast<i32>(q) >= 0 ? period + d : period - d;
        sb(cpu, 0x80032E60, R(A3) + C_VIB_POS, next_position(q, cmd & 15u));
        R(V0) = p << 1;
    }
    PSX_CYC_ESTIMATE(32);
    PSX_LEAVE(cpu, PITCH_DIVISION);
    SHELL_BLOCK(cpu, 0xBFC0D378, 14);
    slide_output(cpu, 0x80032E84, slide_up(cpu));
    PSX_CYC_ESTIMATE(14);
    PSX_CALL(cpu, VOICE_VOLUME, VIBRATO);
    PSX_FN_END();
}

// Tremolo: the output level volume +- depth x wave >> 6 (wave and position
// index from channel 0's record, depth from the own waveform byte); the
// per-tick volume output at 0x80032F44 (level in a2), its call at
// 0x80032F78 (a1, a2 set) and return at 0x80032F80.
void VidaVIVO_func_1FC0D3A8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D3A8);
    SHELL_BLOCK(cpu, 0xBFC0D3A8, 40);
    {
        const u32 w = psx_bh_lbu(cpu, R(T5) + C_WAVE, V1, T5) & 3u;
        const u32 i = psx_bh_lb(cpu, R(T5) + C_TREM_POS, A0, T5) & 31u;
        const u32 q = psx_bh_lb(cpu, R(A3) + C_TREM_POS, A1, A3);
        const u32 v = wave(cpu, w, q, i);
        const u32 d = shell::mult_lo(cpu, psx_bh_lbu(cpu, R(A3) + C_WAVE, V0, A3) >> 4, v) >> 6;
        const u32 vol = psx_bh_lbu(cpu, R(A3) + C_VOLUME, V0, A3);
        u32 l = psx_sext16((static_cast<i32>(q) >= 0 ? vol + d : vol - d) & 0xFFFFu);
        if (static_cast<i32>(l) >= 64) l = MAX_VOLUME;
        const u32 cmd = psx_bh_lbu(cpu, R(A3) + C_TREM_CMD, V1, A3);
        sb(cpu, 0x80032F3C, R(A3) + C_TREM_POS, next_position(q, cmd & 15u));
        R(A2) = l;
    }
    PSX_CYC_ESTIMATE(40);
    PSX_RUN_ON(cpu, 0xBFC0D444);
    SHELL_BLOCK(cpu, 0xBFC0D444, 13);
    volume_args(cpu, R(T0), R(A2));
    PSX_CYC_ESTIMATE(13);
    PSX_RUN_ON(cpu, 0xBFC0D478);
    SHELL_BLOCK(cpu, 0xBFC0D478, 2);
    R(A0) = R(T0);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, VOICE_VOLUME, 0xBFC0D480);
    SHELL_BLOCK(cpu, 0xBFC0D480, 2);
    R(T0) = R(T0) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, PASS_NEXT_ADVANCED);
    PSX_FN_END();
}

// Effect A: the volume slide (upward part at 0x80032FC4) and the volume output.
void VidaVIVO_func_1FC0D4A0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D4A0);
    SHELL_BLOCK(cpu, 0xBFC0D4A0, 9);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) >= 17u) PSX_GOTO(cpu, 0xBFC0D4C4);
    R(A2) = slide_down(cpu);
    sb(cpu, 0x80032FBC, R(A3) + C_VOLUME, R(A2));
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, TICK_VOLUME_OUT);
    SHELL_BLOCK(cpu, 0xBFC0D4C4, 6);
    R(A2) = slide_up(cpu);
    sb(cpu, 0x80032FD4, R(A3) + C_VOLUME, R(A2));
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, TICK_VOLUME_OUT);
    PSX_FN_END();
}

// ---- Row set-up handlers (t0 = p, s5 = x, t2 = y, t1 = channel, t6 voice) ----

// Effect 3: speed, and the target from the cell's note.
void VidaVIVO_func_1FC0DD00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DD00);
    SHELL_BLOCK(cpu, 0xBFC0DD00, 12);
    if (R(T0) != 0) psx_bh_sb(cpu, 0x80033808, R(A3) + C_PORTA, T0, A3);
    if (R(T4) != 0) {
        const u32 note = psx_bh_lhu(cpu, R(A3) + C_NOTE, V0, A3);
        R(V0) = psx_bh_lhu(cpu, PERIODS + 2u * note, V0, V0);
        psx_bh_sh(cpu, 0x8003382C, R(A3) + C_TARGET, V0, A3);
    }
    PSX_CYC_ESTIMATE(12);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// The row step's next-channel block (0x80033834; 0x80033838 without the
// cell pointer's step).
void VidaVIVO_func_1FC0DD34(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DD34);
    SHELL_BLOCK(cpu, 0xBFC0DD34, 1);
    R(T5) = R(T5) + 4u;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0xBFC0DD38);
    SHELL_BLOCK(cpu, 0xBFC0DD38, 4);
    R(T1) = R(T1) + 1u;
    R(A3) = R(A3) + 16u;
    R(T6) = R(T6) + 16u;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, ROW_LOOP_HEAD);
    PSX_FN_END();
}

// Effect 4: vibrato command nibbles (the depth nibble takes x when y is set).
void VidaVIVO_func_1FC0DD48(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DD48);
    SHELL_BLOCK(cpu, 0xBFC0DD48, 15);
    {
        u32 cmd = psx_bh_lbu(cpu, R(A3) + C_VIB_CMD, V0, A3);
        if (R(S5) != 0) {
            cmd = (cmd & 0xF0u) | R(S5);
            sb(cpu, 0x80033860, R(A3) + C_VIB_CMD, cmd);
        }
        if (R(T2) != 0) sb(cpu, 0x80033878, R(A3) + C_VIB_CMD, (cmd & 0x0Fu) | (R(T0) & 0xF0u));
    }
    PSX_CYC_ESTIMATE(15);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect 7: tremolo command nibbles.
void VidaVIVO_func_1FC0DD84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DD84);
    SHELL_BLOCK(cpu, 0xBFC0DD84, 15);
    {
        u32 cmd = psx_bh_lbu(cpu, R(A3) + C_TREM_CMD, V0, A3);
        if (R(S5) != 0) {
            cmd = (cmd & 0xF0u) | R(S5);
            sb(cpu, 0x8003389C, R(A3) + C_TREM_CMD, cmd);
        }
        if (R(T2) != 0) sb(cpu, 0x800338B4, R(A3) + C_TREM_CMD, (cmd & 0x0Fu) | (R(T2) << 4));
    }
    PSX_CYC_ESTIMATE(15);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect 9: the sample offset p x 128.
void VidaVIVO_func_1FC0DDC0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DDC0);
    SHELL_BLOCK(cpu, 0xBFC0DDC0, 4);
    if (R(T0) != 0) sh(cpu, 0x800338C8, R(A3) + C_OFFSET, R(T0) << 7);
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect B: a position jump request, unless one is pending.
void VidaVIVO_func_1FC0DDD0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DDD0);
    SHELL_BLOCK(cpu, 0xBFC0DDD0, 8);
    if (lw(cpu, JUMP_FLAG) == 0) {
        sw(cpu, 0x800338E0, JUMP_FLAG, 1);
        psx_bh_sw(cpu, 0x800338E8, JUMP_TARGET, T0, ZERO);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect C: volume p up to 64 (else 63); the row-time volume output at
// 0x8003390C (level in a2) and its return at 0x80033948.
void VidaVIVO_func_1FC0DDF0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DDF0);
    SHELL_BLOCK(cpu, 0xBFC0DDF0, 7);
    R(A2) = static_cast<i32>(R(T0)) < 65 ? R(T0) : MAX_VOLUME;
    sb(cpu, 0x80033904, R(A3) + C_VOLUME, R(A2));
    PSX_CYC_ESTIMATE(7);
    PSX_RUN_ON(cpu, 0xBFC0DE0C);
    SHELL_BLOCK(cpu, 0xBFC0DE0C, 15);
    volume_args(cpu, R(T1), R(A2));
    PSX_CYC_ESTIMATE(15);
    SHELL_CALL(cpu, VOICE_VOLUME, 0xBFC0DE48);
    SHELL_BLOCK(cpu, 0xBFC0DE48, 2);
    R(T5) = R(T5) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROW_NEXT_ADVANCED);
    PSX_FN_END();
}

// Effect D: a pattern break request, unless one is pending.
void VidaVIVO_func_1FC0DE50(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DE50);
    SHELL_BLOCK(cpu, 0xBFC0DE50, 8);
    if (lw(cpu, BREAK_FLAG) == 0) {
        sw(cpu, 0x80033960, BREAK_FLAG, 1);
        psx_bh_sw(cpu, 0x80033968, BREAK_WORD, T0, ZERO);
    }
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect E: the sub-effect x = 1 to 14 through its table.
void VidaVIVO_func_1FC0DE70(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DE70);
    SHELL_BLOCK(cpu, 0xBFC0DE70, 9);
    {
        const u32 i = (R(S5) - 1u) & 0xFFu;
        PSX_CYC_ESTIMATE(9);
        if (i >= 14u) PSX_LEAVE(cpu, ROW_NEXT);
        psx_bh_lw(cpu, EXT_TABLE + 4u * i, V0, ZERO);
    }
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// E1y: period - y, no clamp; the row-time period store and pitch at 0x800339AC.
void VidaVIVO_func_1FC0DEA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DEA0);
    SHELL_BLOCK(cpu, 0xBFC0DEA0, 3);
    R(V0) = psx_bh_lh(cpu, R(A3) + C_PERIOD, V0, A3) - R(T2);
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0xBFC0DEAC);
    SHELL_BLOCK(cpu, 0xBFC0DEAC, 18);
    psx_bh_sh(cpu, 0x800339AC, R(A3) + C_PERIOD, V0, A3);
    {
        u32 value;
        if (!pitch_of(cpu, psx_sext16(R(V0) & 0xFFFFu), 0xBFC0DEBC, &value)) PSX_FN_EXIT();
        R(V0) = value;
        psx_bh_sh(cpu, 0x800339E4, R(T6) + 4u, V0, T6);
    }
    R(T5) = R(T5) + 4u;
    PSX_CYC_ESTIMATE(18);
    PSX_LEAVE(cpu, ROW_NEXT_ADVANCED);
    PSX_FN_END();
}

// E2y: period + y, no clamp.
void VidaVIVO_func_1FC0DEF4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DEF4);
    SHELL_BLOCK(cpu, 0xBFC0DEF4, 3);
    R(V0) = psx_bh_lh(cpu, R(A3) + C_PERIOD, V0, A3) + R(T2);
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, ROW_PERIOD_STORE);
    PSX_FN_END();
}

// E4y: vibrato waveform.
void VidaVIVO_func_1FC0DF00(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DF00);
    SHELL_BLOCK(cpu, 0xBFC0DF00, 6);
    sb(cpu, 0x80033A0C, R(A3) + C_WAVE, (psx_bh_lbu(cpu, R(A3) + C_WAVE, V0, A3) & 0xF0u) | R(T2));
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// E5y: the finetune of the cell's sample entry.
void VidaVIVO_func_1FC0DF18(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DF18);
    SHELL_BLOCK(cpu, 0xBFC0DF18, 6);
    psx_bh_sb(cpu, 0x80033A24, R(S1) + 4u * R(T8) + 2u, T2, S1);
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// E6y: pattern loop.
void VidaVIVO_func_1FC0DF30(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DF30);
    SHELL_BLOCK(cpu, 0xBFC0DF30, 14);
    {
        u32 c = lw(cpu, LOOP_COUNT);
        c = c == 0 ? R(T2) : c - 1u;
        sw(cpu, 0x80033A4C, LOOP_COUNT, c);
        if (c != 0) sw(cpu, 0x80033A5C, ROW, lw(cpu, LOOP_ROW));
    }
    PSX_CYC_ESTIMATE(14);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// E7y: tremolo waveform (high nibble).
void VidaVIVO_func_1FC0DF68(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DF68);
    SHELL_BLOCK(cpu, 0xBFC0DF68, 6);
    sb(cpu, 0x80033A74, R(A3) + C_WAVE, (psx_bh_lbu(cpu, R(A3) + C_WAVE, V0, A3) & 0x0Fu) | (R(T2) << 4));
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// EAy: volume + y, at most 63; the volume store at 0x80033AA4 (v0).
void VidaVIVO_func_1FC0DF80(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DF80);
    SHELL_BLOCK(cpu, 0xBFC0DF80, 8);
    {
        const u32 v = psx_bh_lbu(cpu, R(A3) + C_VOLUME, V0, A3) + R(T2);
        R(V0) = (v & 0xFFFFu) >= 64u ? MAX_VOLUME : v;
    }
    PSX_CYC_ESTIMATE(8);
    PSX_GOTO(cpu, 0xBFC0DFA4);
    SHELL_BLOCK(cpu, 0xBFC0DFA4, 2);
    sb(cpu, 0x80033AA4, R(A3) + C_VOLUME, R(V0));
    R(A2) = R(V0);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROW_VOLUME_OUT);
    PSX_FN_END();
}

// EBy: volume - y, at least 0.
void VidaVIVO_func_1FC0DFAC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DFAC);
    SHELL_BLOCK(cpu, 0xBFC0DFAC, 8);
    {
        const u32 v = psx_bh_lbu(cpu, R(A3) + C_VOLUME, V0, A3) - R(T2);
        R(V0) = static_cast<i32>(psx_sext16(v & 0xFFFFu)) < 0 ? 0u : v;
    }
    PSX_CYC_ESTIMATE(8);
    PSX_LEAVE(cpu, ROW_VOLUME_STORE);
    PSX_FN_END();
}

// EEy: pattern delay.
void VidaVIVO_func_1FC0DFD4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DFD4);
    SHELL_BLOCK(cpu, 0xBFC0DFD4, 2);
    psx_bh_sb(cpu, 0x80033AD4, DELAY_BYTE, T2, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROW_NEXT);
    PSX_FN_END();
}

// Effect F: ticks per row below 32, else the tempo (return at 0x80033AFC).
// Also the tick's order advance (0x80033B04) and delay step (0x80033B48).
void VidaVIVO_func_1FC0DFDC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0DFDC);
    SHELL_BLOCK(cpu, 0xBFC0DFDC, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(T0) == 0) PSX_LEAVE(cpu, ROW_NEXT);
    if (R(T0) < 32u) {
        psx_bh_sw(cpu, 0x80033AEC, SPEED, T0, ZERO);
        PSX_LEAVE(cpu, ROW_NEXT);
    }
    R(A0) = R(T0);
    SHELL_CALL(cpu, TEMPO, 0xBFC0DFFC);
    SHELL_BLOCK(cpu, 0xBFC0DFFC, 2);
    R(T5) = R(T5) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, ROW_NEXT_ADVANCED);
    // The tick's order advance: row 0, the next position (0 after the last).
    SHELL_BLOCK(cpu, 0xBFC0E004, 16);
    {
        psx_bh_sw(cpu, 0x80033B04, ROW, ZERO, ZERO);
        u32 pos = lw(cpu, POSITION) + 1u;
        if (!(pos < lw(cpu, SONG_LENGTH))) pos = 0;
        sw(cpu, 0x80033B20, POSITION, pos);
        sw(cpu, 0x80033B30, PATTERN, psx_bh_lbu(cpu, lw(cpu, ORDER_LIST_PTR) + pos, V0, ZERO));
    }
    PSX_CYC_ESTIMATE(16);
    PSX_LEAVE(cpu, TICK_EPILOGUE);
    // The tick's delay step: one repeat of the row's per-tick pass.
    SHELL_BLOCK(cpu, 0xBFC0E048, 2);
    R(S1) = (R(S1) - 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, TICK_PASS_CALL);
    PSX_FN_END();
}
