// SPU: 24 voices playing SPU-ADPCM from 512 KiB of sound RAM with ADSR
// envelopes, Gaussian interpolation, noise, reverb and CD-audio input,
// mixed lazily at 44,100 Hz (one stereo frame per 768 guest cycles) into
// the output ring that the host audio pump drains.
#pragma once
#include "runtime/core/types.h"

// --- Registers (0x1F801C00..0x1F801DFF, current volumes 0x1F801E00..E5F) ---
// Both catch the mixer up first, so a register change takes effect at a
// sample boundary.
u16 spu_read(u32 phys);
void spu_write(u32 phys, u16 value);
// The raw SPUCNT mirror, without catching up.
u16 spu_ctrl_read();
// Full reset: sound RAM, registers, voices, latches, reverb, CD ring and
// output ring cleared; the mixing clock unset.
void spu_init();

// --- Mixing ---
// Renders every whole sample due up to the current guest cycle. Safe to
// call at any time, also from inside itself (the inner call returns).
void spu_catch_up();

// --- SPU sample events of the device scheduler ---
// While the SPU interrupt is enabled and a host audio pump is installed,
// every 768-cycle sample boundary is a device event at which the pump runs.
u32 psx_spu_sample_event_cycles_to_next();
void psx_spu_sample_event_service();
// Installs the host audio pump (called at VBlank and at sample events).
void psx_set_midframe_audio_pump(void (*pump)());

// --- Sound RAM and transfers ---
void spu_dma_write(u32 word);   // DMA channel 4, RAM -> sound RAM
u32 spu_dma_read();             // DMA channel 4, sound RAM -> RAM
int spu_dma_ready();            // always 1
u8* spu_get_ram();
u8* spu_get_ram_ptr();
u32 spu_get_ram_bytes();        // 0x80000
u32 spu_ram_peek(u32 address, u8* destination, u32 length);

// --- CD audio input (CD-DA and decoded XA frames from the CD-ROM drive) ---
// frames: count stereo frames, left then right, 44,100 Hz.
void spu_cd_audio_push(const i16* frames, int count);
void spu_cd_audio_reset();
u32 spu_cd_snapshot_bytes();
void spu_cd_snapshot_write(u8* buffer);
int spu_cd_snapshot_read(const u8* buffer, u32 size);

// --- Output ring (16,384 stereo frames) ---
u32 spu_output_available();
u32 spu_output_pop(i16* destination, u32 n);  // n frames of left, right
void spu_output_drop(u32 n);
void spu_output_flush();
u64 spu_output_overflow_drops();
// The output gate: a nonzero answer keeps one catch-up's samples out of
// the ring (they are still mixed).
void spu_set_output_gate(int (*gate)());

// --- Snapshot body (3,316 bytes; 6,460 with private voices) ---
u32 spu_snapshot_bytes();
int spu_snapshot_len_ok(u32 size);
void spu_snapshot_write(u8* buffer);
int spu_snapshot_read(const u8* buffer, u32 size);
// CRC-32 of a fresh body's registers (bytes 0..511), hardware voices
// (512..3247) and the rest; for outside comparison tools.
void spu_snapshot_part_digests(u32 out[3]);

// --- Private voices and sample banks (mods) ---
// Each refusal returns 0 and changes nothing. Banks: index 1..31, length a
// multiple of 16 in 16..0x80000, copied; re-registering succeeds only with
// identical bytes. A bound game voice plays its next key-on from the bank.
// Private voices 0..23 (mixed as voices 24..47) take 8 register words in
// the hardware voice layout; mode bit 0 noise, bit 1 reverb.
int spu_register_sample_bank(u32 index, const u8* source, u32 length);
int spu_bind_next_voice_bank(u32 voice, u32 bank);
int spu_private_voice_play(u32 voice, u32 bank, const u16* registers, u32 mode);
void spu_private_voice_stop(u32 mask);
int spu_private_voice_volume(u32 voice, u16 left, u16 right);
u32 spu_private_voice_active();

// --- Event ring and statistics ---
enum SpuEventKind : u8 { SPU_EV_KEYON = 1, SPU_EV_KEYOFF = 2, SPU_EV_END_STOP = 3, SPU_EV_END_LOOP = 4, SPU_EV_IRQ = 5 };
struct SpuEvent {
    u64 seq;
    u32 frame;
    u8 kind;
    u8 voice;   // 0..47, 255 for IRQ
    u16 pitch;
    u32 addr;
    u16 adsr1;
    u16 adsr2;
    u16 vol_l;
    u16 vol_r;
};
u64 spu_event_total();
// Copies the min(n, total, ring size) most recent events, oldest first.
u32 spu_event_get(SpuEvent* destination, u32 n);
void spu_event_reset();

// Mixer, CD-ring and voice summary (zeroed first; a null record is ignored).
struct SpuDebugInfo {
    u16 ctrl;             // SPUCNT
    u32 active_mask;      // hardware voices playing
    i16 main_l, main_r;   // effective main volumes, halved
    i16 cd_l, cd_r;       // CD volume registers
    u32 key_on_count;
    u64 render_frames;
    u64 nonzero_frames;
    i32 last_peak;
    i32 peak;
    u32 cd_frames;
    u64 cd_push_frames;
    u64 cd_overflow_frames;
    u64 cd_underflow_frames;
};
void spu_debug_info(SpuDebugInfo* out);

// Register and latch summary (zeroed first; a null record is ignored).
struct SpuGlobalDebug {
    u16 ctrl;
    u16 main_l, main_r;              // main volume registers
    u32 kon, koff;                   // latches, 24 bits
    u32 pmon, non, eon;              // register words at 0x1F801D90, D94, D98
    u32 endx;                        // 24 bits
    u32 active_mask;
    u16 irq_flag;
    u16 reverb_on;                   // SPUCNT bit 7
    u32 irq_addr, reverb_mbase;      // registers x 8
    u32 reverb_cur;
    u32 capture_pos;
    u16 noise_lfsr;
    u32 sweep_l_mask, sweep_r_mask;  // voices whose volume register sweeps
    u32 sweep_main;                  // bit 0 left, bit 1 right
};
void spu_get_global_state(SpuGlobalDebug* out);
// One hardware voice (0..23; all zero for any other number).
struct SpuVoiceDebug {
    u32 active;
    u16 vol_l, vol_r, pitch, start, adsr_lo, adsr_hi, loop;
    u32 cur_addr, repeat_addr;
    u8 flags;
    u8 sample_idx;
    u16 phase;
    u16 env;
    u8 env_phase;
    i16 vol_cur_l, vol_cur_r;
};
void spu_get_voice_state(u32 voice, SpuVoiceDebug* out);

// The published 512-entry Gaussian interpolation table.
extern const i16 spu_gauss_table[512];

// The audio trace (taps and events) that the SPU feeds.
#include "runtime/devices/audio_trace.h"
