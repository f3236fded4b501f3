// Read-only SPU views for the debug server: the global register state and
// one voice's registers and playback state.
#include <cstring>

#include "runtime/devices/spu_internal.h"

using namespace spu_detail;

namespace {
constexpr u32 k_mask24 = 0xFFFFFF;
u32 reg_pair(u32 lo) { return spu_regs[lo] | static_cast<u32>(spu_regs[lo + 1]) << 16; }
}  // namespace

void spu_get_global_state(SpuGlobalDebug* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    out->ctrl = spu_regs[SPU_R_CTRL];
    out->main_l = spu_regs[SPU_R_MAIN_VOL_L];
    out->main_r = spu_regs[SPU_R_MAIN_VOL_R];
    out->kon = kon_latch & k_mask24;
    out->koff = koff_latch & k_mask24;
    out->pmon = reg_pair(SPU_R_PMON_LO);
    out->non = reg_pair(SPU_R_NON_LO);
    out->eon = reg_pair(SPU_R_EON_LO);
    out->endx = endx_latch & k_mask24;
    out->active_mask = spu_active_voices_mask();
    out->irq_flag = irq_flag;
    out->reverb_on = (spu_regs[SPU_R_CTRL] & SPU_CTRL_REVERB) ? 1 : 0;
    out->irq_addr = static_cast<u32>(spu_regs[SPU_R_IRQ_ADDR]) * 8;
    out->reverb_mbase = static_cast<u32>(spu_regs[SPU_R_REV_BASE]) * 8;
    out->reverb_cur = rev_cur;
    out->capture_pos = capture_pos;
    out->noise_lfsr = noise_lfsr;
    for (u32 v = 0; v < SPU_HW_VOICES; ++v) {
        if (spu_regs[v * 8 + SPU_V_VOL_L] & 0x8000) out->sweep_l_mask |= 1u << v;
        if (spu_regs[v * 8 + SPU_V_VOL_R] & 0x8000) out->sweep_r_mask |= 1u << v;
    }
    out->sweep_main = ((spu_regs[SPU_R_MAIN_VOL_L] & 0x8000) ? 1u : 0u) | ((spu_regs[SPU_R_MAIN_VOL_R] & 0x8000) ? 2u : 0u);
}

void spu_get_voice_state(u32 voice, SpuVoiceDebug* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    if (voice >= SPU_HW_VOICES) return;
    const SpuVoice& v = voices[voice];
    const u16* r = &spu_regs[voice * 8];
    out->active = static_cast<u32>(v.active);
    out->vol_l = r[SPU_V_VOL_L];
    out->vol_r = r[SPU_V_VOL_R];
    out->pitch = r[SPU_V_PITCH];
    out->start = r[SPU_V_START];
    out->adsr_lo = r[SPU_V_ADSR1];
    out->adsr_hi = r[SPU_V_ADSR2];
    out->loop = r[SPU_V_REPEAT];
    out->cur_addr = v.cur_addr;
    out->repeat_addr = v.repeat_addr;
    out->flags = v.flags;
    out->sample_idx = static_cast<u8>(v.sample_idx);
    out->phase = static_cast<u16>(v.phase);
    out->env = static_cast<u16>(v.env);
    out->env_phase = v.env_phase;
    out->vol_cur_l = spu_effective_volume(r[SPU_V_VOL_L], sweep_voice_env[voice][0]);
    out->vol_cur_r = spu_effective_volume(r[SPU_V_VOL_R], sweep_voice_env[voice][1]);
}
