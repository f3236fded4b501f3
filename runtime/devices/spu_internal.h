// State shared by the SPU's units (registers, mixer, reverb, CD input,
// output ring, snapshot). Not for other devices: they use spu.h.
#pragma once
#include "runtime/devices/spu.h"

constexpr u32 SPU_RAM_BYTES = 0x80000;
constexpr u32 SPU_RAM_MASK = 0x7FFFF;
constexpr u32 SPU_HW_VOICES = 24;
constexpr u32 SPU_ALL_VOICES = 48;
constexpr u32 SPU_CYCLES_PER_SAMPLE = 768;
constexpr u32 SPU_REG_BASE = 0x1F801C00u;

// Register mirror indices (half-word offsets from 0x1F801C00).
constexpr u32 SPU_R_MAIN_VOL_L = 0x180 / 2, SPU_R_MAIN_VOL_R = 0x182 / 2;
constexpr u32 SPU_R_REV_VOL_L = 0x184 / 2, SPU_R_REV_VOL_R = 0x186 / 2;
constexpr u32 SPU_R_KON_LO = 0x188 / 2, SPU_R_KON_HI = 0x18A / 2;
constexpr u32 SPU_R_KOFF_LO = 0x18C / 2, SPU_R_KOFF_HI = 0x18E / 2;
constexpr u32 SPU_R_PMON_LO = 0x190 / 2;
constexpr u32 SPU_R_NON_LO = 0x194 / 2, SPU_R_NON_HI = 0x196 / 2;
constexpr u32 SPU_R_EON_LO = 0x198 / 2, SPU_R_EON_HI = 0x19A / 2;
constexpr u32 SPU_R_ENDX_LO = 0x19C / 2, SPU_R_ENDX_HI = 0x19E / 2;
constexpr u32 SPU_R_REV_BASE = 0x1A2 / 2;
constexpr u32 SPU_R_IRQ_ADDR = 0x1A4 / 2;
constexpr u32 SPU_R_XFER_ADDR = 0x1A6 / 2;
constexpr u32 SPU_R_XFER_FIFO = 0x1A8 / 2;
constexpr u32 SPU_R_CTRL = 0x1AA / 2;
constexpr u32 SPU_R_XFER_CTRL = 0x1AC / 2;
constexpr u32 SPU_R_STAT = 0x1AE / 2;
constexpr u32 SPU_R_CD_VOL_L = 0x1B0 / 2, SPU_R_CD_VOL_R = 0x1B2 / 2;
constexpr u32 SPU_R_CUR_MAIN_L = 0x1B8 / 2, SPU_R_CUR_MAIN_R = 0x1BA / 2;
constexpr u32 SPU_R_REVERB_FIRST = 0x1C0 / 2;

// Voice register slots (hardware block at 0x1F801C00 + 16 v; private blocks alike).
constexpr u32 SPU_V_VOL_L = 0, SPU_V_VOL_R = 1, SPU_V_PITCH = 2, SPU_V_START = 3, SPU_V_ADSR1 = 4,
              SPU_V_ADSR2 = 5, SPU_V_ENV = 6, SPU_V_REPEAT = 7;

// SPUCNT bits.
constexpr u16 SPU_CTRL_ENABLE = 0x8000, SPU_CTRL_REVERB = 0x0080, SPU_CTRL_IRQ = 0x0040, SPU_CTRL_CD_REVERB = 0x0004,
              SPU_CTRL_CD_ENABLE = 0x0001;

enum SpuEnvPhase : u8 { SPU_ENV_ATTACK = 0, SPU_ENV_DECAY = 1, SPU_ENV_SUSTAIN = 2, SPU_ENV_RELEASE = 3 };

struct SweepEnv {
    i16 level;
    i32 counter;
};

struct SpuVoice {
    i32 active;
    u32 cur_addr;
    u32 repeat_addr;
    u32 bank;
    u32 next_bank;
    // history (samples 25..27 of the previous block) followed by the 28
    // samples of the current block, so the interpolator reads s[-3..0]
    // as hs[sample_idx .. sample_idx + 3].
    i16 hs[31];
    i32 sample_idx;
    u32 phase;
    i16 adpcm_s1, adpcm_s2;
    u8 flags;
    i16 env;
    i32 env_counter;
    u8 env_phase;
};

// The SPU's module state keeps the names of the hardware description; the
// namespace keeps them from meeting other devices' symbols at link time.
namespace spu_detail {

// --- spu.cpp: registers, voices, latches, events ---
extern u16 spu_regs[256];
extern SpuVoice voices[SPU_ALL_VOICES];
extern SweepEnv sweep_voice_env[SPU_ALL_VOICES][2];
extern SweepEnv sweep_main_env[2];
extern u32 kon_latch, koff_latch, endx_latch;
extern u8 irq_flag;
extern u32 transfer_addr;
extern u32 key_on_count;
extern u32 capture_pos;
extern u16 noise_lfsr;
extern i32 noise_timer;
extern u8 spu_ram[SPU_RAM_BYTES + 16];  // padded: no 16-byte block read runs off the end
extern u16 private_regs[SPU_HW_VOICES][8];
extern u8 private_modes[SPU_HW_VOICES];
extern i32 private_enabled;

// IRQ check of the byte range [a, b] (nothing unless SPUCNT bit 6 is set).
void spu_irq_check_enabled(u32 a, u32 b);
inline void spu_irq_check(u32 a, u32 b) {
    if (spu_regs[SPU_R_CTRL] & SPU_CTRL_IRQ) spu_irq_check_enabled(a, b);
}
void spu_log_event(u8 kind, u32 voice, u32 addr);
u32 spu_active_voices_mask();
// Registers of voice v (hardware block or private block).
inline const u16* spu_voice_regs(u32 v) { return v < SPU_HW_VOICES ? &spu_regs[v * 8] : private_regs[v - SPU_HW_VOICES]; }
// Effective volume of a volume register with its sweep record.
inline i16 spu_effective_volume(u16 reg, const SweepEnv& e) {
    return (reg & 0x8000) ? e.level : static_cast<i16>(static_cast<u16>(reg * 2));
}
inline u16 spu_ram_read16(u32 addr) { return static_cast<u16>(spu_ram[addr] | spu_ram[addr + 1] << 8); }
inline void spu_ram_write16(u32 addr, u16 v) {
    spu_ram[addr] = static_cast<u8>(v);
    spu_ram[addr + 1] = static_cast<u8>(v >> 8);
}

// --- spu_mix.cpp ---
extern u64 s_clock;
extern u8 s_clock_valid;
void spu_mix_reset();
void spu_mix_debug_fill(SpuDebugInfo* out);
void sweep_env_step(SweepEnv* e, u16 reg);

// --- spu_private.cpp ---
// The 16-byte block at offset in a registered bank, or null (silence) when
// the bank is not registered or the block does not lie wholly inside it.
const u8* spu_bank_block(u32 bank, u32 offset);
void spu_private_reset();  // frees every bank

// --- spu_reverb.cpp ---
extern u32 rev_cur;
extern u8 rev_phase;
extern i32 rev_in_hold_l, rev_in_hold_r, rev_out_l, rev_out_r;
void reverb_step(i32 left_in, i32 right_in, int enabled);
void spu_reverb_reset();

// --- spu_cd_audio.cpp ---
// Takes the next CD frame (silence when empty, counting an underflow when
// CD audio is enabled and frames were ever pushed).
void spu_cd_audio_take(i16* left, i16* right, int cd_enabled);
void spu_cd_debug_fill(SpuDebugInfo* out);

// --- spu_output.cpp ---
void spu_output_push(const i16* frames, u32 n);
int spu_output_gate_closed();  // asks the installed gate once

}  // namespace spu_detail
