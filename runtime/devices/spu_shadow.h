// SPU shadow mix: a floating-point cubic (Catmull-Rom) rendering of the
// voices from the same decoded samples, envelopes and volumes as the
// canonical mix, computed from taps the mixer records. A verifier compares
// the two continuously; only while it trusts the shadow does the shadow
// replace the canonical block. Reverb, CD audio and noise are not rendered
// by the shadow: when the two drift apart the verifier reverts to the
// canonical mix and says so once on standard error.
#pragma once
#include "runtime/core/types.h"

constexpr u32 SPU_SHADOW_MAX_FRAMES = 2048;
constexpr u32 SPU_SHADOW_VOICES = 48;

struct SpuShadowVoiceTap {
    i16 p0, p1, p2, p3;  // decoded samples around the current position
    float t;             // phase / 4096
    u16 env;
    i16 vol_l, vol_r;    // effective volumes / 2
    u8 valid;
};
struct SpuShadowFooter {
    i16 main_l, main_r;  // effective main volumes / 2
    u32 spu_enabled;     // SPUCNT bit 15
};
struct SpuShadowTapFrame {
    SpuShadowVoiceTap voice[SPU_SHADOW_VOICES];
    SpuShadowFooter footer;
};

constexpr u32 SPU_SHADOW_POINTS = 1024;
constexpr u32 SPU_SHADOW_REASON = 160;

struct ShadowVerifier {
    float canon_env[2];
    float shadow_env[2];
    float canon_points[SPU_SHADOW_POINTS][2];
    float shadow_points[SPU_SHADOW_POINTS][2];
    u32 point_count;
    u32 decimation;
    u32 failures;
    float gain;
    u8 calibrated;
    float calib_ratios[3];
    u32 calib_count;
    u8 trusted;
    u32 passes_required;
    u32 passes_seen;
    u64 degradations;
    char reason[SPU_SHADOW_REASON];
    float last_correlation;
    float last_level_ratio;
};

struct SpuShadowInfo {
    u32 enabled;
    u32 trusted;
    u64 degradations;
    float last_correlation;
    float last_level_ratio;
    float gain;
    char reason[SPU_SHADOW_REASON];
};

void spu_shadow_set_enabled(int on);
// "PSX_AUDIO_SHADOW" (first character 1, T, t, Y, y, O or o means on; any
// other value off) overrides the setting; resolved once and cached.
int spu_shadow_enabled();
void spu_shadow_reset();
SpuShadowTapFrame* spu_shadow_tap_buffer();
u32 spu_shadow_tap_count();
void spu_shadow_process(i16* block, u32 n);
void shadow_verifier_init(ShadowVerifier* v);
// 0 no verdict, 1 pass, 2 fail (given when a window of 1,024 points closes).
int shadow_verifier_judge(ShadowVerifier* v, float canon_l, float canon_r, float shadow_l, float shadow_r);
void spu_shadow_get_info(SpuShadowInfo* out);

// The mixer's side: the batch's tap recording switch and the tap calls.
namespace spu_detail {
extern bool s_shadow_tap_on;
extern u32 s_shadow_tap_frame;
void spu_shadow_begin_batch(u32 n);
}  // namespace spu_detail
