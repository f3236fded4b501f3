// SPU snapshot section body: registers, voices, latches, noise, reverb,
// capture position, main-volume sweeps, private voices in the long form
// and the phase of the mixing clock. Sound RAM and the CD ring are
// sections of their own.
#include <cstdlib>
#include <cstring>

#include "runtime/cdrom/digest.h"

#include "runtime/core/cycles.h"
#include "runtime/devices/spu_internal.h"

using namespace spu_detail;

namespace {

constexpr u32 k_voice_record = 114;
constexpr u32 k_private_record = 16 + 1 + k_voice_record;
constexpr u32 k_short_body = 3312;                                // without the clock phase
constexpr u32 k_long_body = k_short_body + 24 * k_private_record;  // 6456
constexpr u32 k_max_bank = 31;

struct Writer {
    u8* p;
    void u8_(u32 v) { *p++ = static_cast<u8>(v); }
    void u16_(u32 v) {
        u8_(v);
        u8_(v >> 8);
    }
    void u32_(u32 v) {
        u16_(v);
        u16_(v >> 16);
    }
};

struct Reader {
    const u8* p;
    u32 u8_() { return *p++; }
    u32 u16_() {
        u32 lo = u8_();
        return lo | u8_() << 8;
    }
    u32 u32_() {
        u32 lo = u16_();
        return lo | u16_() << 16;
    }
    i16 i16_() { return static_cast<i16>(static_cast<u16>(u16_())); }
    i32 i32_() { return static_cast<i32>(u32_()); }
};

// The state a body carries, parsed whole before anything is applied.
struct SpuSnapshotState {
    u16 regs[256];
    SpuVoice voices[SPU_ALL_VOICES];
    SweepEnv sweeps[SPU_ALL_VOICES][2];
    u32 transfer_addr, key_on_count, endx_latch, kon_latch, koff_latch;
    u8 irq_flag;
    u16 noise_lfsr;
    i32 noise_timer;
    u32 rev_cur;
    u8 rev_phase;
    i32 rev_in_hold_l, rev_in_hold_r, rev_out_l, rev_out_r;
    u32 capture_pos;
    SweepEnv main[2];
    u16 private_regs[SPU_HW_VOICES][8];
    u8 private_modes[SPU_HW_VOICES];
};

void spu_w_voice(Writer& w, const SpuVoice& v, const SweepEnv sweep[2]) {
    w.u32_(static_cast<u32>(v.active));
    w.u32_(v.cur_addr);
    w.u32_(v.repeat_addr);
    w.u32_(v.bank);
    w.u32_(v.next_bank);
    for (int i = 0; i < 28; ++i) w.u16_(static_cast<u16>(v.hs[3 + i]));
    for (int i = 0; i < 3; ++i) w.u16_(static_cast<u16>(v.hs[i]));
    w.u32_(static_cast<u32>(v.sample_idx));
    w.u32_(v.phase);
    w.u16_(static_cast<u16>(v.adpcm_s1));
    w.u16_(static_cast<u16>(v.adpcm_s2));
    w.u8_(v.flags);
    w.u16_(static_cast<u16>(v.env));
    w.u32_(static_cast<u32>(v.env_counter));
    w.u8_(v.env_phase);
    for (int s = 0; s < 2; ++s) {
        w.u16_(static_cast<u16>(sweep[s].level));
        w.u32_(static_cast<u32>(sweep[s].counter));
    }
}

// Envelope and sweep levels are 0..0x7FFF (a sweep may be negative) and
// their counters complete at 0x8000; a voice's pitch phase holds less than
// a block's worth of steps beyond the current sample.
constexpr i32 k_level_max = 0x7FFF, k_counter_end = 0x8000;
constexpr u32 k_phase_limit = 0x100000;

bool sweep_ok(const SweepEnv& e) { return e.counter >= 0 && e.counter < k_counter_end; }

// Reads one voice record; 0 for a value a running SPU cannot hold (a bank
// above 31, a sample index outside the block, an unknown envelope phase,
// an address outside sound RAM).
int spu_r_voice(Reader& r, SpuVoice& v, SweepEnv sweep[2]) {
    v.active = r.u32_() ? 1 : 0;
    v.cur_addr = r.u32_();
    v.repeat_addr = r.u32_();
    v.bank = r.u32_();
    v.next_bank = r.u32_();
    for (int i = 0; i < 28; ++i) v.hs[3 + i] = r.i16_();
    for (int i = 0; i < 3; ++i) v.hs[i] = r.i16_();
    v.sample_idx = r.i32_();
    v.phase = r.u32_();
    v.adpcm_s1 = r.i16_();
    v.adpcm_s2 = r.i16_();
    v.flags = static_cast<u8>(r.u8_());
    v.env = r.i16_();
    v.env_counter = r.i32_();
    v.env_phase = static_cast<u8>(r.u8_());
    for (int s = 0; s < 2; ++s) {
        sweep[s].level = r.i16_();
        sweep[s].counter = r.i32_();
    }
    return v.bank <= k_max_bank && v.next_bank <= k_max_bank && v.sample_idx >= 0 && v.sample_idx <= 28 &&
           v.env_phase <= SPU_ENV_RELEASE && v.env >= 0 && v.env <= k_level_max && v.env_counter >= 0 &&
           v.env_counter < k_counter_end && v.phase < k_phase_limit && v.cur_addr <= SPU_RAM_MASK &&
           v.repeat_addr <= SPU_RAM_MASK && sweep_ok(sweep[0]) && sweep_ok(sweep[1]);
}

}  // namespace

u32 spu_snapshot_bytes() { return (private_enabled ? k_long_body : k_short_body) + 4; }

int spu_snapshot_len_ok(u32 size) {
    return size == k_short_body || size == k_short_body + 4 || size == k_long_body || size == k_long_body + 4;
}

void spu_snapshot_write(u8* buffer) {
    spu_catch_up();
    if (!buffer) return;
    Writer w{buffer};
    for (u16 r : spu_regs) w.u16_(r);
    for (u32 v = 0; v < SPU_HW_VOICES; ++v) spu_w_voice(w, voices[v], sweep_voice_env[v]);
    w.u32_(transfer_addr);
    w.u32_(key_on_count);
    w.u32_(endx_latch);
    w.u32_(kon_latch);
    w.u32_(koff_latch);
    w.u8_(irq_flag);
    w.u16_(noise_lfsr);
    w.u32_(static_cast<u32>(noise_timer));
    w.u32_(rev_cur);
    w.u8_(rev_phase);
    w.u32_(static_cast<u32>(rev_in_hold_l));
    w.u32_(static_cast<u32>(rev_in_hold_r));
    w.u32_(static_cast<u32>(rev_out_l));
    w.u32_(static_cast<u32>(rev_out_r));
    w.u32_(capture_pos);
    for (const SweepEnv& m : sweep_main_env) {
        w.u16_(static_cast<u16>(m.level));
        w.u32_(static_cast<u32>(m.counter));
    }
    if (private_enabled) {
        for (u32 i = 0; i < SPU_HW_VOICES; ++i) {
            for (u16 r : private_regs[i]) w.u16_(r);
            w.u8_(private_modes[i]);
            spu_w_voice(w, voices[SPU_HW_VOICES + i], sweep_voice_env[SPU_HW_VOICES + i]);
        }
    }
    w.u32_(static_cast<u32>(psx_get_cycle_count() - s_clock));
}

int spu_snapshot_read(const u8* buffer, u32 size) {
    if (!buffer || !spu_snapshot_len_ok(size)) return 0;
    const bool long_form = size >= k_long_body;
    static SpuSnapshotState st;  // large: kept off the stack
    st = SpuSnapshotState{};
    Reader r{buffer};
    for (u16& reg : st.regs) reg = static_cast<u16>(r.u16_());
    for (u32 v = 0; v < SPU_HW_VOICES; ++v)
        if (!spu_r_voice(r, st.voices[v], st.sweeps[v])) return 0;
    st.transfer_addr = r.u32_() & SPU_RAM_MASK;
    st.key_on_count = r.u32_();
    st.endx_latch = r.u32_();
    st.kon_latch = r.u32_();
    st.koff_latch = r.u32_();
    st.irq_flag = r.u8_() ? 1 : 0;
    st.noise_lfsr = static_cast<u16>(r.u16_());
    st.noise_timer = r.i32_();
    st.rev_cur = r.u32_();
    st.rev_phase = r.u8_() ? 1 : 0;
    st.rev_in_hold_l = r.i32_();
    st.rev_in_hold_r = r.i32_();
    st.rev_out_l = r.i32_();
    st.rev_out_r = r.i32_();
    st.capture_pos = r.u32_() & 0x3FE;
    for (SweepEnv& m : st.main) {
        m.level = r.i16_();
        m.counter = r.i32_();
        if (!sweep_ok(m)) return 0;
    }
    if (st.rev_cur > SPU_RAM_MASK || (st.rev_cur & 1)) return 0;
    if (long_form) {
        for (u32 i = 0; i < SPU_HW_VOICES; ++i) {
            for (u16& reg : st.private_regs[i]) reg = static_cast<u16>(r.u16_());
            st.private_modes[i] = static_cast<u8>(r.u8_());
            if (st.private_modes[i] > 3) return 0;
            if (!spu_r_voice(r, st.voices[SPU_HW_VOICES + i], st.sweeps[SPU_HW_VOICES + i])) return 0;
        }
    }
    const u32 phase = (size == k_short_body + 4 || size == k_long_body + 4) ? r.u32_() % SPU_CYCLES_PER_SAMPLE : 0;

    // Valid: commit.
    std::memcpy(spu_regs, st.regs, sizeof spu_regs);
    for (u32 v = 0; v < SPU_ALL_VOICES; ++v) {
        voices[v] = st.voices[v];
        sweep_voice_env[v][0] = st.sweeps[v][0];
        sweep_voice_env[v][1] = st.sweeps[v][1];
    }
    transfer_addr = st.transfer_addr;
    key_on_count = st.key_on_count;
    endx_latch = st.endx_latch;
    kon_latch = st.kon_latch;
    koff_latch = st.koff_latch;
    irq_flag = st.irq_flag;
    noise_lfsr = st.noise_lfsr;
    noise_timer = st.noise_timer;
    rev_cur = st.rev_cur;
    rev_phase = st.rev_phase;
    rev_in_hold_l = st.rev_in_hold_l;
    rev_in_hold_r = st.rev_in_hold_r;
    rev_out_l = st.rev_out_l;
    rev_out_r = st.rev_out_r;
    capture_pos = st.capture_pos;
    sweep_main_env[0] = st.main[0];
    sweep_main_env[1] = st.main[1];
    std::memcpy(private_regs, st.private_regs, sizeof private_regs);
    std::memcpy(private_modes, st.private_modes, sizeof private_modes);
    private_enabled = long_form ? 1 : 0;
    const u64 now = psx_get_cycle_count();
    s_clock = now < phase ? now : now - phase;
    s_clock_valid = 1;
    spu_output_flush();
    return 1;
}

void spu_snapshot_part_digests(u32 out[3]) {
    if (!out) return;
    static u8* scratch = nullptr;
    static u32 scratch_size = 0;
    const u32 size = spu_snapshot_bytes();
    if (size > scratch_size) {
        void* p = std::realloc(scratch, size);
        if (!p) return;
        scratch = static_cast<u8*>(p);
        scratch_size = size;
    }
    spu_snapshot_write(scratch);
    const u32 voices_end = 512 + SPU_HW_VOICES * k_voice_record;
    out[0] = ~crc32_update(0xFFFFFFFFu, scratch, 512);
    out[1] = ~crc32_update(0xFFFFFFFFu, scratch + 512, voices_end - 512);
    out[2] = ~crc32_update(0xFFFFFFFFu, scratch + voices_end, size - voices_end);
}
