// Private voices and sample banks: ADPCM banks held in host memory, the
// next-key-on binding of a game voice to a bank, and 24 private voices
// (numbers 24..47) that the guest never sees, mixed after the hardware
// voices by the same mixer.
#include <cstdlib>
#include <cstring>

#include "runtime/devices/spu_internal.h"

using namespace spu_detail;

namespace {
constexpr u32 k_banks = 32;
constexpr u32 k_block = 16;
constexpr u32 k_bank_max = 0x80000;
constexpr u32 k_modes = 3;

struct SampleBank {
    u8* bytes;
    u32 length;
};
SampleBank sample_banks[k_banks];

bool bank_registered(u32 bank) { return bank > 0 && bank < k_banks && sample_banks[bank].bytes; }

void set_sweep(SweepEnv& e, u16 volume) {
    if (!(volume & 0x8000)) e.level = static_cast<i16>(static_cast<u16>(volume * 2));
    e.counter = 0;
}
}  // namespace

const u8* spu_detail::spu_bank_block(u32 bank, u32 offset) {
    if (bank >= k_banks || !sample_banks[bank].bytes) return nullptr;
    const SampleBank& b = sample_banks[bank];
    if (b.length < k_block || offset > b.length - k_block) return nullptr;
    return b.bytes + offset;
}

void spu_detail::spu_private_reset() {
    for (SampleBank& b : sample_banks) {
        std::free(b.bytes);
        b = SampleBank{};
    }
}

int spu_register_sample_bank(u32 index, const u8* source, u32 length) {
    if (index == 0 || index >= k_banks || !source || length < k_block || length > k_bank_max || length % k_block)
        return 0;
    SampleBank& b = sample_banks[index];
    if (b.bytes) return b.length == length && std::memcmp(b.bytes, source, length) == 0;
    u8* copy = static_cast<u8*>(std::malloc(length));
    if (!copy) return 0;
    std::memcpy(copy, source, length);
    b.bytes = copy;
    b.length = length;
    return 1;
}

int spu_bind_next_voice_bank(u32 voice, u32 bank) {
    if (voice >= SPU_HW_VOICES || bank >= k_banks || (bank && !bank_registered(bank))) return 0;
    spu_catch_up();
    voices[voice].next_bank = bank;
    return 1;
}

int spu_private_voice_play(u32 voice, u32 bank, const u16* registers, u32 mode) {
    if (voice >= SPU_HW_VOICES || !bank_registered(bank) || !registers || mode > k_modes) return 0;
    spu_catch_up();
    const u32 v = SPU_HW_VOICES + voice;
    private_enabled = 1;
    private_modes[voice] = static_cast<u8>(mode);
    std::memcpy(private_regs[voice], registers, sizeof private_regs[voice]);
    SpuVoice& vc = voices[v];
    vc = SpuVoice{};
    vc.active = 1;
    vc.bank = bank;
    vc.cur_addr = static_cast<u32>(registers[SPU_V_START] & 0xFFFE) * 8;
    vc.repeat_addr = static_cast<u32>(registers[SPU_V_REPEAT] & 0xFFFE) * 8;
    vc.sample_idx = 28;
    set_sweep(sweep_voice_env[v][0], registers[SPU_V_VOL_L]);
    set_sweep(sweep_voice_env[v][1], registers[SPU_V_VOL_R]);
    ++key_on_count;
    spu_log_event(SPU_EV_KEYON, v, vc.cur_addr);
    return 1;
}

void spu_private_voice_stop(u32 mask) {
    spu_catch_up();
    for (u32 i = 0; i < SPU_HW_VOICES; ++i) {
        SpuVoice& vc = voices[SPU_HW_VOICES + i];
        if (!((mask >> i) & 1) || !vc.active) continue;
        spu_log_event(SPU_EV_KEYOFF, SPU_HW_VOICES + i, vc.cur_addr);
        vc.env_phase = SPU_ENV_RELEASE;
        vc.env_counter = 0;
    }
}

int spu_private_voice_volume(u32 voice, u16 left, u16 right) {
    if (voice >= SPU_HW_VOICES) return 0;
    spu_catch_up();
    private_regs[voice][SPU_V_VOL_L] = left;
    private_regs[voice][SPU_V_VOL_R] = right;
    set_sweep(sweep_voice_env[SPU_HW_VOICES + voice][0], left);
    set_sweep(sweep_voice_env[SPU_HW_VOICES + voice][1], right);
    return 1;
}

u32 spu_private_voice_active() {
    u32 mask = 0;
    for (u32 i = 0; i < SPU_HW_VOICES; ++i)
        if (voices[SPU_HW_VOICES + i].active) mask |= 1u << i;
    return mask;
}
