// SPU register side: the register mirror, key-on and key-off, the end-flag
// latch, the SPU interrupt (IRQ 9), sound-RAM transfers, the event ring,
// the reset and the debug summary.
#include <cstring>

#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu_internal.h"
#include "runtime/devices/spu_shadow.h"
#include "runtime/core/scheduler_services.h"

namespace spu_detail {

u16 spu_regs[256];
SpuVoice voices[SPU_ALL_VOICES];
SweepEnv sweep_voice_env[SPU_ALL_VOICES][2];
SweepEnv sweep_main_env[2];
u32 kon_latch, koff_latch, endx_latch;
u8 irq_flag;
u32 transfer_addr;
u32 key_on_count;
u32 capture_pos;
u16 noise_lfsr;
i32 noise_timer;
u8 spu_ram[SPU_RAM_BYTES + 16];
u16 private_regs[SPU_HW_VOICES][8];
u8 private_modes[SPU_HW_VOICES];
i32 private_enabled;

}  // namespace spu_detail

using namespace spu_detail;

namespace {

constexpr u32 k_irq_line_bit = 1u << 9;
constexpr u32 k_event_ring_size = 1u << 20;
constexpr u32 k_reg_end = 0x1F801DFFu;
constexpr u32 k_curvol_base = 0x1F801E00u, k_curvol_end = 0x1F801E5Fu;

}  // namespace

static SpuEvent s_events[k_event_ring_size];
static u64 s_event_idx = 0;
static u64 s_event_seq = 0;

// --- Events and the interrupt ---------------------------------------------------

void spu_detail::spu_log_event(u8 kind, u32 voice, u32 addr) {
    SpuEvent& e = s_events[s_event_idx & (k_event_ring_size - 1)];
    e = SpuEvent{};
    e.seq = s_event_seq;
    e.frame = psx_sched_frame_counter();
    e.kind = kind;
    e.voice = static_cast<u8>(voice);
    e.addr = addr;
    if (voice < SPU_ALL_VOICES) {
        const u16* r = spu_voice_regs(voice);
        e.pitch = r[SPU_V_PITCH];
        e.adsr1 = r[SPU_V_ADSR1];
        e.adsr2 = r[SPU_V_ADSR2];
        e.vol_l = r[SPU_V_VOL_L];
        e.vol_r = r[SPU_V_VOL_R];
    }
    ++s_event_idx;
    ++s_event_seq;
}

void spu_detail::spu_irq_check_enabled(u32 a, u32 b) {
    const u16 target = spu_regs[SPU_R_IRQ_ADDR];
    for (u32 blk = a >> 3; blk <= (b >> 3); ++blk) {
        if ((blk & 0xFFFF) != target) continue;
        if (!irq_flag) {
            irq_flag = 1;
            psx_irq_raise(k_irq_line_bit);
            spu_log_event(SPU_EV_IRQ, 255, blk << 3);
        }
        return;
    }
}

u64 spu_event_total() { return s_event_seq; }

u32 spu_event_get(SpuEvent* destination, u32 n) {
    if (!destination || n == 0) return 0;
    u64 m = n;
    if (m > s_event_seq) m = s_event_seq;
    if (m > k_event_ring_size) m = k_event_ring_size;
    u64 start = s_event_idx - m;
    for (u64 i = 0; i < m; ++i) destination[i] = s_events[(start + i) & (k_event_ring_size - 1)];
    return static_cast<u32>(m);
}

// Records beyond the sequence count are never read back, so emptying the
// ring needs no pass over its 32 MiB.
void spu_event_reset() { s_event_idx = s_event_seq = 0; }

// --- Key-on and key-off -------------------------------------------------------------

static void key_on(u32 v) {
    SpuVoice& vc = voices[v];
    const u16* r = &spu_regs[v * 8];
    const u32 bank = vc.next_bank;
    vc = SpuVoice{};
    vc.bank = bank;
    vc.next_bank = 0;
    vc.env_phase = SPU_ENV_ATTACK;
    vc.active = 1;
    vc.cur_addr = static_cast<u32>(r[SPU_V_START] & 0xFFFE) * 8;
    vc.repeat_addr = static_cast<u32>(r[SPU_V_REPEAT] & 0xFFFE) * 8;
    vc.sample_idx = 28;
    ++key_on_count;
    endx_latch &= ~(1u << v);
    spu_log_event(SPU_EV_KEYON, v, vc.cur_addr);
}

static void key_off(u32 v) {
    SpuVoice& vc = voices[v];
    if (!vc.active) return;
    spu_log_event(SPU_EV_KEYOFF, v, vc.cur_addr);
    vc.env_phase = SPU_ENV_RELEASE;
    vc.env_counter = 0;
}

// --- Transfers ------------------------------------------------------------------

static void manual_write(u16 value) {
    spu_irq_check(transfer_addr, transfer_addr + 1);
    if (transfer_addr + 1 < SPU_RAM_BYTES) spu_ram_write16(transfer_addr, value);
    transfer_addr = (transfer_addr + 2) & SPU_RAM_MASK;
}

void spu_dma_write(u32 word) {
    spu_catch_up();
    spu_irq_check(transfer_addr, transfer_addr + 3);
    if (transfer_addr + 3 < SPU_RAM_BYTES) {
        spu_ram_write16(transfer_addr, static_cast<u16>(word));
        spu_ram_write16(transfer_addr + 2, static_cast<u16>(word >> 16));
    }
    transfer_addr = (transfer_addr + 4) & SPU_RAM_MASK;
}

u32 spu_dma_read() {
    spu_catch_up();
    spu_irq_check(transfer_addr, transfer_addr + 3);
    u32 word = 0;
    if (transfer_addr + 3 < SPU_RAM_BYTES)
        word = spu_ram_read16(transfer_addr) | static_cast<u32>(spu_ram_read16(transfer_addr + 2)) << 16;
    transfer_addr = (transfer_addr + 4) & SPU_RAM_MASK;
    return word;
}

int spu_dma_ready() { return 1; }
u8* spu_get_ram() { return spu_ram; }
u8* spu_get_ram_ptr() { return spu_ram; }
u32 spu_get_ram_bytes() { return SPU_RAM_BYTES; }

u32 spu_ram_peek(u32 address, u8* destination, u32 length) {
    if (address >= SPU_RAM_BYTES || !destination) return 0;
    u32 n = SPU_RAM_BYTES - address;
    if (length < n) n = length;
    std::memcpy(destination, spu_ram + address, n);
    return n;
}

// --- Registers --------------------------------------------------------------------

static void set_volume(SweepEnv* e, u16 value) {
    if (!(value & 0x8000)) e->level = static_cast<i16>(static_cast<u16>(value * 2));
    e->counter = 0;
}

static u16 current_volume(u16 reg, const SweepEnv& e) {
    return (reg & 0x8000) ? static_cast<u16>(e.level) : static_cast<u16>(reg * 2);
}

u16 spu_ctrl_read() { return spu_regs[SPU_R_CTRL]; }

u16 spu_read(u32 phys) {
    spu_catch_up();
    if (phys >= k_curvol_base && phys <= k_curvol_end) {
        u32 v = (phys - k_curvol_base) >> 2;
        u32 side = (phys >> 1) & 1;
        return current_volume(spu_regs[v * 8 + side], sweep_voice_env[v][side]);
    }
    if (phys < SPU_REG_BASE || phys > k_reg_end) return 0;
    const u32 idx = (phys - SPU_REG_BASE) >> 1;
    if (idx < SPU_HW_VOICES * 8) {
        const u32 v = idx >> 3, slot = idx & 7;
        if (slot == SPU_V_VOL_L || slot == SPU_V_VOL_R) {
            u16 reg = spu_regs[idx];
            return (reg & 0x8000) ? static_cast<u16>(sweep_voice_env[v][slot].level) : reg;
        }
        if (slot == SPU_V_ENV) return static_cast<u16>(voices[v].env);
        return spu_regs[idx];
    }
    switch (idx) {
    case SPU_R_MAIN_VOL_L:
    case SPU_R_MAIN_VOL_R: {
        u16 reg = spu_regs[idx];
        return (reg & 0x8000) ? static_cast<u16>(sweep_main_env[idx - SPU_R_MAIN_VOL_L].level) : reg;
    }
    case SPU_R_ENDX_LO:
        return static_cast<u16>(endx_latch);
    case SPU_R_ENDX_HI:
        return static_cast<u16>(endx_latch >> 16);
    case SPU_R_STAT: {
        u16 ctrl = spu_regs[SPU_R_CTRL];
        return static_cast<u16>((ctrl & 0x3F) | (irq_flag ? 0x40 : 0) | ((ctrl & 0x20) << 2) | ((capture_pos & 0x200) << 2));
    }
    case SPU_R_CUR_MAIN_L:
    case SPU_R_CUR_MAIN_R: {
        u32 side = idx - SPU_R_CUR_MAIN_L;
        return current_volume(spu_regs[SPU_R_MAIN_VOL_L + side], sweep_main_env[side]);
    }
    default:
        return spu_regs[idx];
    }
}

void spu_write(u32 phys, u16 value) {
    spu_catch_up();
    if (phys < SPU_REG_BASE || phys > k_reg_end) return;
    audio_trace_event(AUDIO_EV_REG, phys, value);
    const u32 idx = (phys - SPU_REG_BASE) >> 1;
    spu_regs[idx] = value;
    if (idx < SPU_HW_VOICES * 8) {
        const u32 v = idx >> 3, slot = idx & 7;
        if (slot == SPU_V_VOL_L || slot == SPU_V_VOL_R) set_volume(&sweep_voice_env[v][slot], value);
        else if (slot == SPU_V_REPEAT) voices[v].repeat_addr = (static_cast<u32>(value) * 8) & 0x7FFF0;
        return;
    }
    switch (idx) {
    case SPU_R_MAIN_VOL_L:
    case SPU_R_MAIN_VOL_R:
        set_volume(&sweep_main_env[idx - SPU_R_MAIN_VOL_L], value);
        break;
    case SPU_R_KON_LO:
    case SPU_R_KON_HI: {
        const u32 first = idx == SPU_R_KON_LO ? 0 : 16;
        kon_latch = idx == SPU_R_KON_LO ? (kon_latch & 0xFFFF0000u) | value : (kon_latch & 0xFFFFu) | static_cast<u32>(value) << 16;
        for (u32 b = 0; b < 16 && first + b < SPU_HW_VOICES; ++b)
            if (value & (1u << b)) key_on(first + b);
        break;
    }
    case SPU_R_KOFF_LO:
    case SPU_R_KOFF_HI: {
        const u32 first = idx == SPU_R_KOFF_LO ? 0 : 16;
        koff_latch = idx == SPU_R_KOFF_LO ? (koff_latch & 0xFFFF0000u) | value : (koff_latch & 0xFFFFu) | static_cast<u32>(value) << 16;
        for (u32 b = 0; b < 16 && first + b < SPU_HW_VOICES; ++b)
            if (value & (1u << b)) key_off(first + b);
        break;
    }
    case SPU_R_REV_BASE:
        rev_cur = static_cast<u32>(value) * 8;
        break;
    case SPU_R_IRQ_ADDR:
        spu_irq_check(transfer_addr, transfer_addr + 1);
        break;
    case SPU_R_XFER_ADDR:
        transfer_addr = static_cast<u32>(value) * 8;
        spu_irq_check(transfer_addr, transfer_addr + 1);
        break;
    case SPU_R_XFER_FIFO:
        manual_write(value);
        break;
    case SPU_R_CTRL:
        if (!(value & SPU_CTRL_IRQ)) irq_flag = 0;
        else spu_irq_check(transfer_addr, transfer_addr + 1);
        break;
    default:
        break;
    }
}

u32 spu_detail::spu_active_voices_mask() {
    u32 m = 0;
    for (u32 v = 0; v < SPU_HW_VOICES; ++v)
        if (voices[v].active) m |= 1u << v;
    return m;
}

void spu_debug_info(SpuDebugInfo* out) {
    if (!out) return;
    *out = SpuDebugInfo{};
    out->ctrl = spu_regs[SPU_R_CTRL];
    out->active_mask = spu_active_voices_mask();
    out->main_l = static_cast<i16>(spu_effective_volume(spu_regs[SPU_R_MAIN_VOL_L], sweep_main_env[0]) / 2);
    out->main_r = static_cast<i16>(spu_effective_volume(spu_regs[SPU_R_MAIN_VOL_R], sweep_main_env[1]) / 2);
    out->cd_l = static_cast<i16>(spu_regs[SPU_R_CD_VOL_L]);
    out->cd_r = static_cast<i16>(spu_regs[SPU_R_CD_VOL_R]);
    out->key_on_count = key_on_count;
    spu_mix_debug_fill(out);
    spu_cd_debug_fill(out);
}

// --- Reset ----------------------------------------------------------------------------

void spu_init() {
    std::memset(spu_ram, 0, sizeof spu_ram);
    std::memset(spu_regs, 0, sizeof spu_regs);
    for (SpuVoice& v : voices) v = SpuVoice{};
    std::memset(private_regs, 0, sizeof private_regs);
    std::memset(private_modes, 0, sizeof private_modes);
    private_enabled = 0;
    spu_private_reset();
    spu_shadow_reset();
    spu_event_reset();
    transfer_addr = 0;
    key_on_count = 0;
    kon_latch = koff_latch = endx_latch = 0;
    irq_flag = 0;
    noise_lfsr = 0;
    noise_timer = 0;
    capture_pos = 0;
    for (auto& pair : sweep_voice_env) pair[0] = pair[1] = SweepEnv{};
    sweep_main_env[0] = sweep_main_env[1] = SweepEnv{};
    spu_reverb_reset();
    spu_cd_audio_reset();
    spu_mix_reset();
    spu_output_flush();
}
