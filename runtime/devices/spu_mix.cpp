// SPU sample generation: lazy catch-up to the guest clock, ADPCM block
// decode, Gaussian interpolation, ADSR envelopes and volume sweeps, noise,
// CD input, capture buffers and the final mix into the output ring.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/core/cycles.h"
#include "runtime/devices/spu_internal.h"
#include "runtime/devices/spu_shadow.h"

namespace spu_detail {
u64 s_clock = 0;
u8 s_clock_valid = 0;
}  // namespace spu_detail

using namespace spu_detail;

namespace {

constexpr u32 k_batch_frames = 2048;
constexpr i32 k_adpcm_filter[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};
// Shift 0, filter 0, loop-end flag without repeat: 28 samples of silence, then the voice ends.
constexpr u8 k_silent_block[16] = {0x00, 0x01};
constexpr int k_rate_frozen = 127;
constexpr int k_release_frozen = 124;
constexpr int k_rate_never_frozen = -1;
constexpr u32 k_capture_right = 0x400, k_capture_voice1 = 0x800, k_capture_voice3 = 0xC00;

}  // namespace

static u8 s_catching_up = 0;
static i16 s_block[k_batch_frames * 2];
static u64 s_render_frames = 0;
static u64 s_nonzero_frames = 0;
static i32 s_last_peak = 0;
static i32 s_peak = 0;

static inline i32 clamp16(i32 v) { return v < -0x8000 ? -0x8000 : (v > 0x7FFF ? 0x7FFF : v); }
static inline i32 clamp16_64(i64 v) { return static_cast<i32>(v < -0x8000 ? -0x8000 : (v > 0x7FFF ? 0x7FFF : v)); }
static inline i32 clamp_level(i32 v) { return v < 0 ? 0 : (v > 0x7FFF ? 0x7FFF : v); }

// --- Envelopes -------------------------------------------------------------------

// The envelope rate rule for a 7-bit rate r: the step and the counter
// increment before the exponential adjustments.
struct EnvRate {
    i32 step;
    u32 inc;
};

static inline EnvRate env_rate(int r, bool decreasing) {
    i32 step = decreasing ? (r & 3) - 8 : 7 - (r & 3);
    if (r < 44) step *= 1 << (11 - (r >> 2));
    return {step, r < 48 ? 0x8000u : 0x8000u >> ((r >> 2) - 11)};
}

// One sample of the rule at a given level. Returns 1 and the step when the
// counter completes this sample.
static inline int env_apply(i32* counter, EnvRate rate, int r, bool decreasing, bool exponential, i32 level, i32* step_out) {
    i32 step = rate.step;
    u32 inc = rate.inc;
    if (exponential) {
        if (decreasing) {
            step = (step * level) >> 15;
        } else if (level >= 0x6000) {
            if (r < 40) {
                step >>= 2;
            } else if (r < 44) {
                step >>= 1;
                inc = 0x4000;
            } else {
                inc >>= 2;
            }
        }
    }
    if (inc == 0) inc = 1;
    u32 c = static_cast<u32>(*counter) + inc;
    if (c & 0x8000u) {
        *counter = 0;
        *step_out = step;
        return 1;
    }
    *counter = static_cast<i32>(c);
    return 0;
}

// The frozen rate (127 for attack, sustain and sweeps, 124 for release) never advances.
static inline int env_tick(i32* counter, int r, bool decreasing, bool exponential, i32 level, int frozen, i32* step_out) {
    if (r == frozen) return 0;
    return env_apply(counter, env_rate(r, decreasing), r, decreasing, exponential, level, step_out);
}

// A volume register in sweep mode, decoded once per batch.
struct SweepRate {
    EnvRate rate;
    int r;
    bool sweeping, frozen, decreasing, exponential, negative;
};

static inline SweepRate sweep_rate(u16 reg) {
    const int r = reg & 0x7F;
    const bool decreasing = reg & 0x2000;
    return {env_rate(r, decreasing), r, (reg & 0x8000) != 0, r == k_rate_frozen, decreasing, (reg & 0x4000) != 0,
            (reg & 0x1000) != 0};
}

static inline void sweep_apply(SweepEnv* e, const SweepRate& sr) {
    if (!sr.sweeping || sr.frozen) return;
    i32 level = clamp_level(sr.negative ? -static_cast<i32>(e->level) : e->level);
    i32 step;
    if (!env_apply(&e->counter, sr.rate, sr.r, sr.decreasing, sr.exponential, level, &step)) return;
    level = clamp_level(level + step);
    e->level = static_cast<i16>(sr.negative ? -level : level);
}

void spu_detail::sweep_env_step(SweepEnv* e, u16 reg) {
    if (!(reg & 0x8000)) return;
    sweep_apply(e, sweep_rate(reg));
}

static void adsr_tick(SpuVoice& v, u16 adsr1, u16 adsr2) {
    i32 step;
    i32 level = v.env;
    switch (v.env_phase) {
    case SPU_ENV_ATTACK:
        if (level != 0x7FFF) {
            const int r = (adsr1 >> 8) & 0x7F;
            if (env_tick(&v.env_counter, r, false, adsr1 & 0x8000, level, k_rate_frozen, &step)) {
                level += step;
                v.env = static_cast<i16>(level > 0x7FFF ? 0x7FFF : level);
            }
            return;
        }
        v.env_phase = SPU_ENV_DECAY;
        [[fallthrough]];
    case SPU_ENV_DECAY: {
        const int r = ((adsr1 >> 4) & 0xF) * 4;
        if (env_tick(&v.env_counter, r, true, true, level, k_rate_never_frozen, &step)) {
            level += step;
            if (level < 0) level = 0;
            v.env = static_cast<i16>(level);
            if (level < ((adsr1 & 0xF) + 1) * 0x800) v.env_phase = SPU_ENV_SUSTAIN;
        }
        return;
    }
    case SPU_ENV_SUSTAIN: {
        const int r = (adsr2 >> 6) & 0x7F;
        if (env_tick(&v.env_counter, r, adsr2 & 0x4000, adsr2 & 0x8000, level, k_rate_frozen, &step))
            v.env = static_cast<i16>(clamp_level(level + step));
        return;
    }
    default: {
        const int r = (adsr2 & 0x1F) * 4;
        if (env_tick(&v.env_counter, r, true, adsr2 & 0x20, level, k_release_frozen, &step)) {
            level += step;
            v.env = static_cast<i16>(level < 0 ? 0 : level);
        }
        return;
    }
    }
}

// --- Voices ------------------------------------------------------------------------

// Block-end events of a voice-major batch wait here with their frame number
// and are logged in frame order (voices ascending within a frame) at its end.
struct PendingEvent {
    u32 frame;
    u32 voice;
    u32 addr;
    u8 kind;
};
constexpr u32 k_pending_events = 16384;  // > 48 voices x the most block fetches of a batch
static PendingEvent s_pending[k_pending_events];
static u32 s_pending_count = 0;
static bool s_defer_events = false;
static u32 s_event_frame = 0;

static void block_event(u8 kind, u32 voice, u32 addr) {
    if (s_defer_events && s_pending_count < k_pending_events) {
        s_pending[s_pending_count++] = {s_event_frame, voice, addr, kind};
        return;
    }
    spu_log_event(kind, voice, addr);
}

static void flush_pending_events() {
    std::stable_sort(s_pending, s_pending + s_pending_count,
                     [](const PendingEvent& a, const PendingEvent& b) { return a.frame < b.frame; });
    for (u32 i = 0; i < s_pending_count; ++i) spu_log_event(s_pending[i].kind, s_pending[i].voice, s_pending[i].addr);
    s_pending_count = 0;
}

static void fetch_block(u32 vi, SpuVoice& v) {
    const bool hw = vi < SPU_HW_VOICES;
    u32 addr;
    if (v.flags & 1) {
        addr = v.repeat_addr & SPU_RAM_MASK;
        if (v.flags & 2) {
            block_event(SPU_EV_END_LOOP, vi, v.repeat_addr);
        } else {
            block_event(SPU_EV_END_STOP, vi, addr);
            v.env_phase = SPU_ENV_RELEASE;
            v.env_counter = 0;
            v.env = 0;
        }
    } else {
        addr = v.cur_addr & SPU_RAM_MASK;
    }
    const u8* src = k_silent_block;
    if (v.bank == 0) {
        if (addr > 0x7FFF0) addr = 0;
        spu_irq_check(addr, addr + 15);
        src = spu_ram + addr;
    } else if (const u8* block = spu_bank_block(v.bank, addr)) {
        src = block;  // a bank offset past its last whole block plays the silent block
    }
    v.hs[0] = v.hs[28];
    v.hs[1] = v.hs[29];
    v.hs[2] = v.hs[30];
    const u8 header = src[0];
    int shift = header & 0xF;
    if (shift > 12) shift = 12;
    const int filter = header > 0x4F ? 0 : header >> 4;
    const i32 f0 = k_adpcm_filter[filter][0], f1 = k_adpcm_filter[filter][1];
    i32 s1 = v.adpcm_s1, s2 = v.adpcm_s2;
    i16* out = v.hs + 3;
    for (int i = 0; i < 14; ++i) {
        const u8 byte = src[2 + i];
        for (int n = 0; n < 2; ++n) {
            const int nib = n ? byte >> 4 : byte & 0xF;
            const i32 t = (((nib ^ 8) - 8) * 4096) >> shift;
            const i32 s = clamp16(t + ((f0 * s1 + f1 * s2 + 32) >> 6));
            s2 = s1;
            s1 = s;
            *out++ = static_cast<i16>(s);
        }
    }
    v.adpcm_s1 = static_cast<i16>(s1);
    v.adpcm_s2 = static_cast<i16>(s2);
    const u8 flags = src[1];
    if (flags & 4) {
        v.repeat_addr = addr;
        if (hw) spu_regs[vi * 8 + SPU_V_REPEAT] = static_cast<u16>(addr >> 3);
    }
    v.flags = flags;
    v.sample_idx = 0;
    v.cur_addr = (addr + 16) & SPU_RAM_MASK;
    if (hw && (flags & 1)) endx_latch |= 1u << vi;
}

// The four coefficients of each interpolation position, in the order of
// the samples they weigh: s[-3], s[-2], s[-1], s[0].
struct Gauss4 {
    alignas(8) i16 c[256][4];
    Gauss4() {
        for (int i = 0; i < 256; ++i) {
            c[i][0] = spu_gauss_table[255 - i];
            c[i][1] = spu_gauss_table[511 - i];
            c[i][2] = spu_gauss_table[256 + i];
            c[i][3] = spu_gauss_table[i];
        }
    }
};
static const Gauss4 s_gauss4;

// (g[255-i] s[-3] + g[511-i] s[-2] + g[256+i] s[-1] + g[i] s[0]) >> 15 with
// s pointing at s[-3]; no partial sum can overflow 32 bits.
static inline i32 gauss_interpolate(const i16* s, int i) {
#if defined(__SSE2__)
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s_gauss4.c[i]));
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    const __m128i p = _mm_madd_epi16(c, x);
    return (_mm_cvtsi128_si32(p) + _mm_cvtsi128_si32(_mm_srli_si128(p, 4))) >> 15;
#else
    const i16* c = s_gauss4.c[i];
    return (c[0] * s[0] + c[1] * s[1] + c[2] * s[2] + c[3] * s[3]) >> 15;
#endif
}

// A voice's registers and switches, fixed for one batch (every register
// write catches the mixer up first, so nothing changes inside a batch).
struct BatchVoice {
    u32 index;
    SpuVoice* vc;
    SweepEnv* sweep;  // the voice's left and right sweep records
    u16 vol_l, vol_r, pitch, adsr1, adsr2;
    bool noise, reverb;
    bool sustain_frozen;  // the sustain rate is 127: a sustaining envelope stands still
    SweepRate sweep_rate[2];
};

// The shadow mix's view of a playing voice in the current frame: the four
// decoded samples around its position, its phase, envelope and volumes.
static u32 s_tap_cur = 0;
static void shadow_tap_voice(const BatchVoice& b, const SpuVoice& v) {
    if (s_tap_cur >= SPU_SHADOW_MAX_FRAMES) return;
    SpuShadowVoiceTap& t = spu_shadow_tap_buffer()[s_tap_cur].voice[b.index];
    const i32 i = v.sample_idx;
    const i16* cur = v.hs + 3;  // the current block's 28 samples
    t.p0 = cur[(i > 1 ? i : 1) - 1];
    t.p1 = cur[i < 27 ? i : 27];
    t.p2 = cur[(i < 26 ? i : 26) + 1];
    t.p3 = cur[(i < 25 ? i : 25) + 2];
    t.t = static_cast<float>(v.phase) / 4096.0f;
    t.env = static_cast<u16>(v.env);
    t.vol_l = static_cast<i16>(spu_effective_volume(b.vol_l, b.sweep[0]) / 2);
    t.vol_r = static_cast<i16>(spu_effective_volume(b.vol_r, b.sweep[1]) / 2);
    t.valid = 1;
}

// One sample of a voice: its volume sweeps step (playing or not), then its
// output before the volumes (0 when it does not play) and its two sides.
[[gnu::always_inline]] static inline i32 voice_frame(const BatchVoice& b, i32 noise, i32* left, i32* right) {
    sweep_apply(&b.sweep[0], b.sweep_rate[0]);
    sweep_apply(&b.sweep[1], b.sweep_rate[1]);
    SpuVoice& v = *b.vc;
    if (!v.active) return 0;
    if (v.sample_idx >= 28) fetch_block(b.index, v);
    i32 x;
    if (b.noise) {
        x = noise;
    } else {
        x = gauss_interpolate(v.hs + v.sample_idx, (v.phase >> 4) & 0xFF);
    }
    const i32 out = clamp16((x * v.env) >> 15);
    if (s_shadow_tap_on) shadow_tap_voice(b, v);
    if (!(b.sustain_frozen && v.env_phase == SPU_ENV_SUSTAIN)) adsr_tick(v, b.adsr1, b.adsr2);
    if (v.env_phase == SPU_ENV_RELEASE && v.env == 0) v.active = 0;
    // Whole steps advance the sample index, never past 28 in one sample.
    v.phase += b.pitch;
    u32 steps = v.phase >> 12;
    const u32 room = static_cast<u32>(28 - v.sample_idx);
    if (steps > room) steps = room;
    v.phase -= steps << 12;
    v.sample_idx += static_cast<i32>(steps);
    if (out) {
        *left = (spu_effective_volume(b.vol_l, b.sweep[0]) * out) >> 15;
        *right = (spu_effective_volume(b.vol_r, b.sweep[1]) * out) >> 15;
    }
    return out;
}

// --- Batches ------------------------------------------------------------------------

static inline void capture_write(u32 offset, i32 value) {
    const u32 a = (capture_pos + offset) & SPU_RAM_MASK;
    spu_irq_check(a, a + 1);
    spu_ram_write16(a, static_cast<u16>(value));
}

static inline void noise_step(u16 ctrl) {
    i64 timer = static_cast<i64>(noise_timer) - (((ctrl >> 8) & 3) + 4);  // wide: a restored timer may be anything
    if (timer < 0) {
        const u16 l = noise_lfsr;
        const u16 bit = static_cast<u16>(1 ^ (l >> 15) ^ ((l >> 12) & 1) ^ ((l >> 11) & 1) ^ ((l >> 10) & 1));
        noise_lfsr = static_cast<u16>((l << 1) | (bit & 1));
        const i32 period = 0x20000 >> ((ctrl >> 10) & 0xF);
        timer += period;
        if (timer < 0) timer += period;
    }
    noise_timer = static_cast<i32>(timer);
}

// Voice-major rendering: each voice renders the whole batch in one pass
// into these per-frame sums (dry left and right, reverb left and right)
// and capture values (voices 1 and 3), with the noise value of each frame.
static i32 s_acc[4][k_batch_frames];
static i32 s_cap[2][k_batch_frames];
static i32 s_noise[k_batch_frames];

// A voice-major pass gives the same samples as the frame-by-frame order
// when nothing a voice reads in the batch is written by the batch: the
// SPU interrupt is off (no checks to order), and no voice can reach the
// capture buffers or a reverb work area that is being written.
static bool voice_major_is_exact(const BatchVoice* bv, u32 nv, u32 n, u16 ctrl) {
    if (ctrl & SPU_CTRL_IRQ) return false;
    const bool reverb_writes = ctrl & SPU_CTRL_REVERB;
    const u64 rev_base = static_cast<u64>(spu_regs[SPU_R_REV_BASE]) * 8;
    for (u32 k = 0; k < nv; ++k) {
        const SpuVoice& v = *bv[k].vc;
        if (v.bank) continue;  // banks are not sound RAM
        const u64 source = ((static_cast<u64>(n) * bv[k].pitch + v.phase) >> 12) + 28;
        const u64 span = (source / 28 + 2) * 16;
        for (u32 addr : {v.cur_addr & SPU_RAM_MASK, v.repeat_addr & SPU_RAM_MASK}) {
            const u64 lo = addr, hi = addr + span;
            if (lo < 0x1000 || hi > 0x7FFF0) return false;  // capture buffers, or a wrap to 0
            if (reverb_writes && hi > rev_base) return false;
        }
    }
    return true;
}

static void render_voices_voice_major(const BatchVoice* bv, u32 nv, u32 n, u16 ctrl) {
    std::memset(s_acc, 0, sizeof(i32) * k_batch_frames * 4);
    std::memset(s_cap, 0, sizeof(i32) * k_batch_frames * 2);
    bool any_noise = false;
    for (u32 k = 0; k < nv; ++k) any_noise |= bv[k].noise;
    if (any_noise) {
        // The generator as the frame-by-frame order steps it (voices hear the value before the step).
        const u16 saved_lfsr = noise_lfsr;
        const i32 saved_timer = noise_timer;
        for (u32 f = 0; f < n; ++f) {
            s_noise[f] = static_cast<i16>(noise_lfsr);
            noise_step(ctrl);
        }
        noise_lfsr = saved_lfsr;
        noise_timer = saved_timer;
    }
    s_defer_events = true;
    for (u32 k = 0; k < nv; ++k) {
        // The voice works on local copies, which the stores into the sums cannot alias.
        SpuVoice local = *bv[k].vc;
        SweepEnv sweep[2] = {bv[k].sweep[0], bv[k].sweep[1]};
        BatchVoice b = bv[k];
        b.vc = &local;
        b.sweep = sweep;
        i32* cap = b.index == 1 ? s_cap[0] : (b.index == 3 ? s_cap[1] : nullptr);
        for (u32 f = 0; f < n; ++f) {
            s_event_frame = f;
            s_tap_cur = f;
            i32 l, r;
            const i32 o = voice_frame(b, any_noise ? s_noise[f] : 0, &l, &r);
            if (cap) cap[f] = o;
            if (!o) continue;
            s_acc[0][f] += l;
            s_acc[1][f] += r;
            if (b.reverb) {
                s_acc[2][f] += l;
                s_acc[3][f] += r;
            }
        }
        *bv[k].vc = local;
        bv[k].sweep[0] = sweep[0];
        bv[k].sweep[1] = sweep[1];
    }
    s_defer_events = false;
    flush_pending_events();
}

// The dry voice sum of each frame of the batch (the audio trace's tap 3).
static i16 s_dry[2 * k_batch_frames];

// Renders n frames (at most one batch) into s_block.
static void render_batch(u32 n) {
    spu_shadow_begin_batch(n);
    const u16 ctrl = spu_regs[SPU_R_CTRL];
    const bool enabled = ctrl & SPU_CTRL_ENABLE;
    const u32 eon = spu_regs[SPU_R_EON_LO] | static_cast<u32>(spu_regs[SPU_R_EON_HI]) << 16;
    const u32 non = spu_regs[SPU_R_NON_LO] | static_cast<u32>(spu_regs[SPU_R_NON_HI]) << 16;
    const i32 cd_vol_l = static_cast<i16>(spu_regs[SPU_R_CD_VOL_L]);
    const i32 cd_vol_r = static_cast<i16>(spu_regs[SPU_R_CD_VOL_R]);
    const bool cd_on = ctrl & SPU_CTRL_CD_ENABLE;
    const bool cd_reverb = ctrl & SPU_CTRL_CD_REVERB;
    const u32 set = private_enabled ? SPU_ALL_VOICES : SPU_HW_VOICES;
    bool any_active = false;
    if (enabled)
        for (u32 v = 0; v < set && !any_active; ++v) any_active = voices[v].active != 0;
    // The batch's voices (those playing at its start: key-on cannot happen
    // inside a batch); the others only step their volume sweeps.
    BatchVoice bv[SPU_ALL_VOICES];
    u32 n_voices = 0;
    struct {
        SweepEnv* env;
        u16 reg;
    } idle_sweeps[2 * SPU_ALL_VOICES];
    u32 n_idle_sweeps = 0;
    if (any_active) {
        for (u32 v = 0; v < set; ++v) {
            const u16* regs = spu_voice_regs(v);
            if (!voices[v].active) {
                for (u32 side = 0; side < 2; ++side)
                    if (regs[SPU_V_VOL_L + side] & 0x8000)
                        idle_sweeps[n_idle_sweeps++] = {&sweep_voice_env[v][side], regs[SPU_V_VOL_L + side]};
                continue;
            }
            const bool hw = v < SPU_HW_VOICES;
            const u8 mode = hw ? 0 : private_modes[v - SPU_HW_VOICES];
            bv[n_voices++] = {v,
                              &voices[v],
                              sweep_voice_env[v],
                              regs[SPU_V_VOL_L],
                              regs[SPU_V_VOL_R],
                              static_cast<u16>(regs[SPU_V_PITCH] & 0x3FFF),
                              regs[SPU_V_ADSR1],
                              regs[SPU_V_ADSR2],
                              hw ? ((non >> v) & 1) != 0 : (mode & 1) != 0,
                              hw ? ((eon >> v) & 1) != 0 : (mode & 2) != 0,
                              ((regs[SPU_V_ADSR2] >> 6) & 0x7F) == k_rate_frozen,
                              {sweep_rate(regs[SPU_V_VOL_L]), sweep_rate(regs[SPU_V_VOL_R])}};
        }
    }
    const bool voice_major = any_active && voice_major_is_exact(bv, n_voices, n, ctrl);
    if (voice_major) render_voices_voice_major(bv, n_voices, n, ctrl);
    i32 batch_peak = 0;
    for (u32 f = 0; f < n; ++f) {
        const i32 main_l = spu_effective_volume(spu_regs[SPU_R_MAIN_VOL_L], sweep_main_env[0]);
        const i32 main_r = spu_effective_volume(spu_regs[SPU_R_MAIN_VOL_R], sweep_main_env[1]);
        if (s_shadow_tap_on && f < SPU_SHADOW_MAX_FRAMES) {
            spu_shadow_tap_buffer()[f].footer = {static_cast<i16>(main_l / 2), static_cast<i16>(main_r / 2),
                                                 enabled ? 1u : 0u};
            s_shadow_tap_frame = f + 1;
        }
        if (!enabled) {
            s_block[2 * f] = s_block[2 * f + 1] = 0;
            s_dry[2 * f] = s_dry[2 * f + 1] = 0;
            continue;
        }
        sweep_env_step(&sweep_main_env[0], spu_regs[SPU_R_MAIN_VOL_L]);
        sweep_env_step(&sweep_main_env[1], spu_regs[SPU_R_MAIN_VOL_R]);
        i32 dry_l = 0, dry_r = 0, rev_l = 0, rev_r = 0, out1 = 0, out3 = 0;
        if (any_active) {
            for (u32 k = 0; k < n_idle_sweeps; ++k) sweep_env_step(idle_sweeps[k].env, idle_sweeps[k].reg);
            if (voice_major) {
                dry_l = s_acc[0][f];
                dry_r = s_acc[1][f];
                rev_l = s_acc[2][f];
                rev_r = s_acc[3][f];
                out1 = s_cap[0][f];
                out3 = s_cap[1][f];
            } else {
                s_tap_cur = f;
                for (u32 k = 0; k < n_voices; ++k) {
                    const BatchVoice& b = bv[k];
                    i32 l, r;
                    const i32 o = voice_frame(b, static_cast<i16>(noise_lfsr), &l, &r);
                    if (b.index == 1) out1 = o;
                    if (b.index == 3) out3 = o;
                    if (!o) continue;
                    dry_l += l;
                    dry_r += r;
                    if (b.reverb) {
                        rev_l += l;
                        rev_r += r;
                    }
                }
            }
        }
        s_dry[2 * f] = static_cast<i16>(clamp16(dry_l));
        s_dry[2 * f + 1] = static_cast<i16>(clamp16(dry_r));
        i16 cd_l, cd_r;
        spu_cd_audio_take(&cd_l, &cd_r, cd_on);
        if (cd_on) {
            const i32 l = (cd_l * cd_vol_l) >> 15, r = (cd_r * cd_vol_r) >> 15;
            dry_l += l;
            dry_r += r;
            if (cd_reverb) {
                rev_l += l;
                rev_r += r;
            }
        }
        capture_write(0, cd_l);
        capture_write(k_capture_right, cd_r);
        capture_write(k_capture_voice1, out1);
        capture_write(k_capture_voice3, out3);
        capture_pos = (capture_pos + 2) & 0x3FF;
        noise_step(ctrl);
        // Reverb at half rate: a pair's inputs are averaged, its output interpolated.
        i32 rout_l, rout_r;
        if (rev_phase == 0) {
            rev_in_hold_l = rev_l;
            rev_in_hold_r = rev_r;
            rev_phase = 1;
            rout_l = rev_out_l;
            rout_r = rev_out_r;
        } else {
            const i32 in_l = clamp16_64((static_cast<i64>(rev_l) + rev_in_hold_l) >> 1);
            const i32 in_r = clamp16_64((static_cast<i64>(rev_r) + rev_in_hold_r) >> 1);
            const i32 old_l = rev_out_l, old_r = rev_out_r;
            reverb_step(in_l, in_r, ctrl & SPU_CTRL_REVERB);
            rev_phase = 0;
            rout_l = static_cast<i32>((static_cast<i64>(old_l) + rev_out_l) >> 1);
            rout_r = static_cast<i32>((static_cast<i64>(old_r) + rev_out_r) >> 1);
        }
        const i32 sl = clamp16_64(static_cast<i64>(rout_l) + dry_l);
        const i32 sr = clamp16_64(static_cast<i64>(rout_r) + dry_r);
        i32 ol = (sl * main_l) >> 15, or_ = (sr * main_r) >> 15;
        if (ol > 0x7FFF) ol = 0x7FFF;
        if (or_ > 0x7FFF) or_ = 0x7FFF;
        s_block[2 * f] = static_cast<i16>(ol);
        s_block[2 * f + 1] = static_cast<i16>(or_);
        const i32 al = ol < 0 ? -ol : ol, ar = or_ < 0 ? -or_ : or_;
        const i32 mag = al > ar ? al : ar;
        if (mag) ++s_nonzero_frames;
        if (mag > batch_peak) batch_peak = mag;
    }
    s_last_peak = batch_peak;
    s_render_frames += n;
    if (batch_peak > s_peak) s_peak = batch_peak;
}

void spu_catch_up() {
    const u64 now = psx_get_cycle_count();
    if (!s_clock_valid) {
        s_clock = now;
        s_clock_valid = 1;
    }
    if (now < s_clock) {
        s_clock = now;
        return;
    }
    const u64 elapsed = now - s_clock;
    if (elapsed < SPU_CYCLES_PER_SAMPLE || s_catching_up) return;
    u64 n = elapsed / SPU_CYCLES_PER_SAMPLE;
    s_clock += n * SPU_CYCLES_PER_SAMPLE;
    s_catching_up = 1;
    const bool suppressed = spu_output_gate_closed() != 0;
    while (n) {
        const u32 b = n < k_batch_frames ? static_cast<u32>(n) : k_batch_frames;
        render_batch(b);
        spu_shadow_process(s_block, b);
        audio_trace_pcm(0, s_block, static_cast<int>(b));
        audio_trace_pcm(3, s_dry, static_cast<int>(b));
        if (!suppressed) spu_output_push(s_block, b);
        n -= b;
    }
    s_catching_up = 0;
}

void spu_detail::spu_mix_reset() {
    s_clock = 0;
    s_clock_valid = 0;
    s_catching_up = 0;
    s_render_frames = s_nonzero_frames = 0;
    s_last_peak = s_peak = 0;
}

void spu_detail::spu_mix_debug_fill(SpuDebugInfo* out) {
    out->render_frames = s_render_frames;
    out->nonzero_frames = s_nonzero_frames;
    out->last_peak = s_last_peak;
    out->peak = s_peak;
}
