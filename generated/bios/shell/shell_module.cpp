// The intro shell's tracker-module loading: the tag reader (channel count
// from "HIT" + digit or "HM" + two digits), the loader (SPU start-up,
// sample table, song length, pattern count, order list, one upload of all
// samples to sound RAM 0x1010, voice resets, player start values, SPU on,
// tempo 125), and the music start and stop.
#include "generated/bios/shell/shell_common.h"
#include "shell_module_rows.h"

using namespace boot;

namespace {
constexpr u32 SPU_STARTUP = 0x8003299Cu, VOICE_RESET = 0x80032A14u, UPLOAD = 0x80033088u, FILL = 0x80030C60u,
              TEMPO = 0x80032AC0u, TAG_READER = 0x80033124u, LOADER = 0x80033198u;
constexpr u32 SAMPLES = 0x8004500Cu, SAMPLE_COUNT = 31u;
constexpr u32 CHANNELS = 0x80043D88u, SONG_LENGTH = 0x80043D84u, ORDER_LIST = 0x80045008u;
constexpr u32 POSITION = 0x80043D80u, PATTERN = 0x80043D7Cu, ROW = 0x80043D78u, SPEED = 0x80043D74u,
              TICK = 0x80043D70u, ROW_POINTER = 0x80043D68u, BREAK_FLAG = 0x80043D64u, JUMP_FLAG = 0x80043D5Cu,
              LOOP_ROW = 0x80043D50u, LOOP_COUNT = 0x80043D4Cu, DELAY_BYTE = 0x80043D54u;
constexpr u32 CHANNEL_RECORDS = 0x80044E88u, CHANNEL_RECORDS_BYTES = 384u;
constexpr u32 SPUCNT = 0x1F801DAAu;
constexpr u32 SOUND_RAM_FIRST = 0x1010u;
constexpr u32 M_LENGTH = 950u, M_ORDERS = 952u, M_TAG = 1080u, M_PATTERNS = 1084u;
constexpr u32 VOICE_COUNT = 24u;
constexpr u32 LOADER_FRAME = 32u, STOP_FRAME = 24u;
constexpr u32 NO_UPLOAD = 0xFFFFFFFFu;

inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T9) = value;
    psx_bh_sw(cpu, pc, addr, T9, T8);
}
inline u32 byte(CPUState* cpu, u32 addr) { return psx_bh_lbu(cpu, addr, V1, T8); }
}  // namespace

// Tag reader (a0 = module) -> channel count, 0 when the tag is not known.
void VidaVIVO_func_1FC0D624(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D624);
    SHELL_BLOCK(cpu, 0xBFC0D624, 20);
    R(V0) = 0;
    {
        const u32 m = R(A0);
        if (psx_bh_lbu(cpu, m + M_TAG, V1, A0) == 0x48u) {
            const u32 b1 = psx_bh_lbu(cpu, m + M_TAG + 1u, V1, A0);
            if (b1 == 0x49u) {
                if (psx_bh_lbu(cpu, m + M_TAG + 2u, V1, A0) == 0x54u)
                    R(V0) = psx_bh_lbu(cpu, m + M_TAG + 3u, V1, A0) - 0x30u;
            } else if (b1 == 0x4Du) {
                const u32 d1 = psx_bh_lbu(cpu, m + M_TAG + 2u, V1, A0);
                const u32 d2 = psx_bh_lbu(cpu, m + M_TAG + 3u, V0, A0);
                R(V0) = (d1 - 0x30u) * 10u + d2 - 0x30u;
            }
        }
    }
    PSX_CYC_ESTIMATE(20);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Module loader (a0 = module, a1 = sample source: 0 the module's own data,
// 0xFFFFFFFF none, else an address) -> 0 for an unknown tag, else the
// sample data's offset from the order list. s0 = module, s1 = voice.
void VidaVIVO_func_1FC0D698(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D698);
    SHELL_BLOCK(cpu, 0xBFC0D698, 6);
    R(SP) = R(SP) - LOADER_FRAME;
    psx_bh_sw(cpu, 0x8003319C, R(SP) + 0x18u, S0, SP);
    psx_bh_sw(cpu, 0x800331A0, R(SP) + 0x1Cu, RA, SP);
    psx_bh_sw(cpu, 0x800331A4, R(SP) + 0x14u, S1, SP);
    R(S0) = R(A0);
    PSX_CYC_ESTIMATE(6);
    SHELL_CALL(cpu, SPU_STARTUP, 0xBFC0D6B8);
    SHELL_BLOCK(cpu, 0xBFC0D6B8, 2);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, TAG_READER, 0xBFC0D6C0);
    SHELL_BLOCK(cpu, 0xBFC0D6C0, 4);
    psx_bh_sw(cpu, 0x800331C0, CHANNELS, V0, T8);
    PSX_CYC_ESTIMATE(4);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC0D870);
    SHELL_BLOCK(cpu, 0xBFC0D6D0, 80);
    {
        const u32 m = R(S0), source = R(A1);
        u32 address = SOUND_RAM_FIRST;
        for (u32 i = 0; i < SAMPLE_COUNT; ++i) {
            const u32 h = m + 20u + 30u * i;
            R(T0) = address >> 4;
            psx_bh_sh(cpu, 0x800331E0, SAMPLES + 4u * i, T0, T8);
            R(T1) = byte(cpu, h + 24u);
            psx_bh_sb(cpu, 0x800331EC, SAMPLES + 4u * i + 2u, T1, T8);
            R(T1) = byte(cpu, h + 25u);
            psx_bh_sb(cpu, 0x800331F4, SAMPLES + 4u * i + 3u, T1, T8);
            address += byte(cpu, h + 22u) * 256u + byte(cpu, h + 23u);
            PSX_CYC_ESTIMATE(14);
        }
        const u32 sample_bytes = address - SOUND_RAM_FIRST;
        sw(cpu, 0x80033210, SONG_LENGTH, byte(cpu, m + M_LENGTH));
        u32 highest = 0;
        for (u32 i = 0; i < 128u; ++i) {
            const u32 e = byte(cpu, m + M_ORDERS + i);
            if (e > highest) highest = e;
            PSX_CYC_ESTIMATE(5);
        }
        const u32 patterns = highest + 1u;
        sw(cpu, 0x80033240, ORDER_LIST, m + M_ORDERS);
        const u32 channels = psx_bh_lw(cpu, CHANNELS, V0, T8);
        R(T2) = patterns;
        psx_bh_sw(cpu, 0x80033248, R(SP) + 0x10u, T2, SP);
        PSX_CYC_ESTIMATE(20);
        if (source == NO_UPLOAD) PSX_GOTO(cpu, 0xBFC0D784);
        R(A0) = source == 0 ? m + M_PATTERNS + shell::mult_lo(cpu, 256u * channels, patterns) : source;
        R(A1) = sample_bytes;
        SHELL_CALL(cpu, UPLOAD, 0xBFC0D784);
    }
    // Player start values.
    SHELL_BLOCK(cpu, 0xBFC0D784, 30);
    {
        const u32 m = R(S0);
        const u32 channels = psx_bh_lw(cpu, CHANNELS, V0, T8);
        const u32 first = byte(cpu, m + M_ORDERS);
        psx_bh_sw(cpu, 0x80033294, POSITION, ZERO, T8);
        sw(cpu, 0x8003329C, PATTERN, first);
        psx_bh_sw(cpu, 0x800332A0, ROW, ZERO, T8);
        sw(cpu, 0x800332A8, SPEED, 6);
        sw(cpu, 0x800332AC, TICK, 6);
        sw(cpu, 0x800332C0, ROW_POINTER, m + M_ORDERS + 132u + shell::mult_lo(cpu, 256u * channels, first));
        R(S1) = 0;
    }
    PSX_CYC_ESTIMATE(30);
    PSX_GOTO(cpu, 0xBFC0D7D0);
    SHELL_BLOCK(cpu, 0xBFC0D7D0, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == VOICE_COUNT) PSX_GOTO(cpu, 0xBFC0D7E8);
    R(A0) = R(S1);
    R(S1) = R(S1) + 1u;
    SHELL_CALL(cpu, VOICE_RESET, 0xBFC0D7D0);
    SHELL_BLOCK(cpu, 0xBFC0D7E8, 10);
    psx_bh_sw(cpu, 0x800331F0, BREAK_FLAG, ZERO, T8);
    psx_bh_sw(cpu, 0x800331F4, JUMP_FLAG, ZERO, T8);
    psx_bh_sw(cpu, 0x800331F8, LOOP_ROW, ZERO, T8);
    psx_bh_sw(cpu, 0x800331FC, LOOP_COUNT, ZERO, T8);
    psx_bh_sb(cpu, 0x80033200, DELAY_BYTE, ZERO, T8);
    R(A0) = CHANNEL_RECORDS;
    R(A1) = 0;
    R(A2) = CHANNEL_RECORDS_BYTES;
    PSX_CYC_ESTIMATE(10);
    SHELL_CALL(cpu, FILL, 0xBFC0D84C);
    SHELL_BLOCK(cpu, 0xBFC0D84C, 5);
    R(V0) = 0xC000u;
    psx_bh_sh(cpu, 0x80033354, SPUCNT, V0, T8);
    R(A0) = 125;
    PSX_CYC_ESTIMATE(5);
    SHELL_CALL(cpu, TEMPO, 0xBFC0D860);
    SHELL_BLOCK(cpu, 0xBFC0D860, 4);
    {
        const u32 patterns = psx_bh_lw(cpu, R(SP) + 0x10u, V0, SP);
        R(V0) = 132u + shell::mult_lo(cpu, 256u * psx_bh_lw(cpu, CHANNELS, V1, T8), patterns);
    }
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0D870);
    SHELL_BLOCK(cpu, 0xBFC0D870, 5);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x18u, S0, SP);
    psx_bh_lw(cpu, R(SP) + 0x14u, S1, SP);
    PSX_CYC_ESTIMATE(5);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + LOADER_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Music start (a0 = module): the loader with the module's own samples.
void VidaVIVO_func_1FC0D884(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D884);
    SHELL_BLOCK(cpu, 0xBFC0D884, 2);
    R(A1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, LOADER);
    PSX_FN_END();
}

// Music stop: SPU start-up, then the resets of voices 0 to 23.
void VidaVIVO_func_1FC0D88C(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0D88C);
    SHELL_BLOCK(cpu, 0xBFC0D88C, 4);
    R(SP) = R(SP) - STOP_FRAME;
    psx_bh_sw(cpu, 0x80033390, R(SP) + 0x14u, RA, SP);
    psx_bh_sw(cpu, 0x80033394, R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, SPU_STARTUP, 0xBFC0D89C);
    SHELL_BLOCK(cpu, 0xBFC0D89C, 2);
    R(S0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0D8A4);
    SHELL_BLOCK(cpu, 0xBFC0D8A4, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(S0) == VOICE_COUNT) PSX_GOTO(cpu, 0xBFC0D8B8);
    R(A0) = R(S0);
    R(S0) = R(S0) + 1u;
    SHELL_CALL(cpu, VOICE_RESET, 0xBFC0D8A4);
    SHELL_BLOCK(cpu, 0xBFC0D8B8, 3);
    psx_bh_lw(cpu, R(SP) + 0x14u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x10u, S0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + STOP_FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
