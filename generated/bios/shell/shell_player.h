// Shared shape of the intro shell's tracker-module player (tick, per-tick
// pass and effect handlers): the player's words and tables, the addresses
// the handlers jump to, and the small steps they share (cell decode,
// key-on, volume arguments, the pitch of a period).
#pragma once
#include "generated/bios/shell/shell_common.h"

namespace shellplayer {
using namespace boot;

// Player words (shell BSS) and tables (shell image).
constexpr u32 STEREO = 0x80043D48u, LOOP_COUNT = 0x80043D4Cu, LOOP_ROW = 0x80043D50u, DELAY_BYTE = 0x80043D54u;
constexpr u32 JUMP_TARGET = 0x80043D58u, JUMP_FLAG = 0x80043D5Cu, BREAK_WORD = 0x80043D60u, BREAK_FLAG = 0x80043D64u;
constexpr u32 ROW_PTR = 0x80043D68u, TICK_WORD = 0x80043D70u, SPEED = 0x80043D74u, ROW = 0x80043D78u;
constexpr u32 PATTERN = 0x80043D7Cu, POSITION = 0x80043D80u, SONG_LENGTH = 0x80043D84u, CHANNELS = 0x80043D88u;
constexpr u32 RECORDS = 0x80044E88u, ORDER_LIST_PTR = 0x80045008u, SAMPLES = 0x8004500Cu;
constexpr u32 TICK_TABLE = 0x8004372Cu, ROW_TABLE = 0x80043768u, EXT_TABLE = 0x8004379Cu;
constexpr u32 PERIODS = 0x800437D4u, VIBRATO_TABLE = 0x80043C54u;
constexpr u32 STATE_PAGE = 0x80040000u;
constexpr u32 VOICES = 0x1F801C00u, KEY_ON_LO = 0x1F801D88u, KEY_ON_HI = 0x1F801D8Au;
constexpr u32 PAULA_CLOCK = 7093789u, PITCH_BASE = 44100u;
// Channel record fields.
constexpr u32 C_NOTE = 0, C_PERIOD = 2, C_TARGET = 4, C_PORTA = 6, C_VOLUME = 7, C_SAMPLE = 8, C_VIB_POS = 9,
              C_TREM_POS = 10, C_VIB_CMD = 11, C_TREM_CMD = 12, C_WAVE = 13, C_OFFSET = 14;

// Routines and jump targets (RAM addresses).
constexpr u32 VOICE_VOLUME = 0x80032A50u, STATUS_WAIT = 0x80032A90u, TEMPO = 0x80032AC0u;
constexpr u32 PASS = 0x80032B24u, PASS_LOOP_TEST = 0x80032B60u, FRAMED_HEAD = 0x80032B70u, PASS_DISPATCH = 0x80032B8Cu;
constexpr u32 PITCH_TAIL_V0 = 0x80032BE0u, PITCH_TAIL_V1 = 0x80032BE4u, PITCH_TAIL_LO = 0x80032BFCu;
constexpr u32 PASS_NEXT = 0x80032C1Cu, PASS_NEXT_ADVANCED = 0x80032C20u;
constexpr u32 ARP_LOOKUP_X = 0x80032C40u, ARP_LOOKUP = 0x80032C4Cu, ARP_Y = 0x80032C68u;
constexpr u32 PERIOD_STORE = 0x80032C90u, TONE_PORTA = 0x80032D14u, PITCH_DIVISION = 0x80032D50u;
constexpr u32 PORTA_SLIDE_UP = 0x80032D64u, VIBRATO = 0x80032DF8u, VIBRATO_SLIDE_UP = 0x80032E78u;
constexpr u32 TICK_VOLUME_OUT = 0x80032F44u, TICK_VOLUME_CALL = 0x80032F78u, TICK_VOLUME_RETURN = 0x80032F80u;
constexpr u32 SLIDE_A_UP = 0x80032FC4u, FRAMELESS_HEAD = 0x8003304Cu;
constexpr u32 TICK_PASS_CALL = 0x80033418u, ROW_LOOP_HEAD = 0x80033578u, TICK_EPILOGUE = 0x800335ACu;
constexpr u32 ROW_NEXT = 0x80033834u, ROW_NEXT_ADVANCED = 0x80033838u, ROW_VOLUME_OUT = 0x8003390Cu;
constexpr u32 ROW_VOLUME_RETURN = 0x80033948u, ROW_PERIOD_STORE = 0x800339ACu, ROW_VOLUME_STORE = 0x80033AA4u;
constexpr u32 ORDER_ADVANCE = 0x80033B04u, DELAY_STEP = 0x80033B48u;

// A player word (scratch in the assembler temporary) and its store.
inline u32 lw(CPUState* cpu, u32 addr, u32 rt = AT) { return psx_bh_lw(cpu, addr, rt, ZERO); }
inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    cpu->gpr[AT] = value;
    psx_bh_sw(cpu, pc, addr, AT, ZERO);
}
inline void sb(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    cpu->gpr[AT] = value;
    psx_bh_sb(cpu, pc, addr, AT, ZERO);
}
inline void sh(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    cpu->gpr[AT] = value;
    psx_bh_sh(cpu, pc, addr, AT, ZERO);
}

// The per-tick decode of the cell at t3: v1 effect, v0 parameter, a0 x,
// a1 y, a2 = effect below 15.
inline void decode_cell(CPUState* cpu) {
    const u32 e = psx_bh_lbu(cpu, cpu->gpr[T3] + 2u, V1, T3) & 0x0Fu;
    const u32 p = psx_bh_lbu(cpu, cpu->gpr[T3] + 3u, V0, T3);
    cpu->gpr[V1] = e;
    cpu->gpr[V0] = p;
    cpu->gpr[A0] = p >> 4;
    cpu->gpr[A1] = p & 0x0Fu;
    cpu->gpr[A2] = e < 15u ? 1u : 0u;
}

// Key-on of one voice: the low half, then the high half.
inline void key_on(CPUState* cpu, u32 pc, u32 voice) {
    const u32 v = 1u << (voice & 31u);
    sh(cpu, pc, KEY_ON_LO, v & 0xFFFFu);
    sh(cpu, pc + 8u, KEY_ON_HI, v >> 16);
}

// The voice volume's arguments for level L on channel c: L x 256 as a
// signed 16-bit value, on both sides unless the stereo word pans channels.
inline void volume_args(CPUState* cpu, u32 c, u32 level) {
    const u32 v = psx_sext16((level << 8) & 0xFFFFu);
    cpu->gpr[A0] = c;
    if (lw(cpu, STEREO) == 0) {
        cpu->gpr[A1] = v;
        cpu->gpr[A2] = v;
    } else if ((c >> 1) == (c & 1u)) {
        cpu->gpr[A1] = v;
        cpu->gpr[A2] = 0;
    } else {
        cpu->gpr[A1] = 0;
        cpu->gpr[A2] = v;
    }
}

// The SPU pitch of a period P (signed): ((7,093,789 / 2P) << 12) / 44,100,
// signed and truncating. A zero divisor runs the guard's break (false).
inline bool pitch_of(CPUState* cpu, u32 period, u32 pc, u32* out) {
    const u32 d = 2u * period;
    if (d == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, pc);
        return false;
    }
    PsxHiLo q = psx_div(PAULA_CLOCK, d);
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    psx_muldiv_stall(cpu);
    q = psx_div(q.lo << 12, PITCH_BASE);
    cpu->hi = q.hi;
    cpu->lo = q.lo;
    psx_muldiv_set(cpu, PSX_DIV_LATENCY);
    psx_muldiv_stall(cpu);
    *out = q.lo & 0xFFFFu;
    return true;
}
}  // namespace shellplayer
