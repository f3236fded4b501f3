// SPU shadow mix and its verifier.
#include "runtime/devices/spu_shadow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr float k_env_rate = 0.0075f;
constexpr u32 k_decimate = 64;
constexpr u32 k_lag_offset = 56;
constexpr u32 k_lag_points = SPU_SHADOW_POINTS - k_lag_offset - 0;  // 968
constexpr u32 k_lag_max = 54;
constexpr float k_silence = 0.002f;
constexpr u32 k_fail_limit = 3;
constexpr u32 k_passes_cap = 16;

int s_cfg = 0;
int s_enabled = -1;
SpuShadowTapFrame s_shadow_tap[SPU_SHADOW_MAX_FRAMES];
ShadowVerifier s_verifier;
SpuShadowInfo s_info;
float s_out[SPU_SHADOW_MAX_FRAMES][2];

float correlation(const ShadowVerifier& v) {
    double mean = 0, var = 0;
    for (u32 c = 0; c < 2; ++c) {
        double m = 0;
        for (u32 i = 0; i < SPU_SHADOW_POINTS; ++i) m += v.canon_points[i][c];
        m /= SPU_SHADOW_POINTS;
        for (u32 i = 0; i < SPU_SHADOW_POINTS; ++i) {
            const double d = v.canon_points[i][c] - m;
            var += d * d;
        }
        mean += m;
    }
    if (var / SPU_SHADOW_POINTS <= 1e-10) return 1.0f;
    float best = 0;
    bool any = false;
    for (u32 k = 0; k <= k_lag_max; k += 2) {
        double sum = 0;
        int usable = 0;
        for (u32 c = 0; c < 2; ++c) {
            double ma = 0, mb = 0;
            for (u32 i = 0; i < k_lag_points; ++i) {
                ma += v.canon_points[k_lag_offset + i][c];
                mb += v.shadow_points[k_lag_offset + i - k][c];
            }
            ma /= k_lag_points;
            mb /= k_lag_points;
            double sab = 0, saa = 0, sbb = 0;
            for (u32 i = 0; i < k_lag_points; ++i) {
                const double a = v.canon_points[k_lag_offset + i][c] - ma;
                const double b = v.shadow_points[k_lag_offset + i - k][c] - mb;
                sab += a * b;
                saa += a * a;
                sbb += b * b;
            }
            if (saa > 1e-12 && sbb > 1e-12) {
                sum += sab / std::sqrt(saa * sbb);
                ++usable;
            }
        }
        if (!usable) continue;
        const float value = static_cast<float>(sum / usable);
        if (!any || value > best) best = value;
        any = true;
    }
    (void)mean;
    return any ? best : 0.0f;
}

int evaluate(ShadowVerifier* v) {
    double canon = 0, shadow = 0;
    for (u32 i = 0; i < SPU_SHADOW_POINTS; ++i) {
        canon += v->canon_points[i][0] + v->canon_points[i][1];
        shadow += v->shadow_points[i][0] + v->shadow_points[i][1];
    }
    canon /= 2.0 * SPU_SHADOW_POINTS;
    shadow /= 2.0 * SPU_SHADOW_POINTS;
    if (canon < k_silence) return 0;
    const float d = static_cast<float>(shadow / canon);
    const float corr = correlation(*v);
    v->last_correlation = corr;
    v->last_level_ratio = d;
    if (!v->calibrated && corr >= 0.7f && d >= 0.2f && d <= 5.0f && (d < 0.85f || d > 1.15f) && v->calib_count < 6) {
        v->calib_ratios[v->calib_count % 3] = d;
        ++v->calib_count;
        if (v->calib_count >= 3) {
            const float h = (v->calib_ratios[0] + v->calib_ratios[1] + v->calib_ratios[2]) / 3.0f;
            bool close = true;
            for (float r : v->calib_ratios) close &= std::fabs(r / h - 1.0f) < 0.1f;
            if (close) {
                float g = v->gain / h;
                g = g < 0.25f ? 0.25f : (g > 4.0f ? 4.0f : g);
                v->gain = g;
                v->calibrated = 1;
                v->failures = 0;
            }
        }
        return 0;
    }
    const bool pass = d >= 0.55f && d <= 1.6f && corr >= 0.5f;
    if (v->trusted) {
        if (!pass) {
            if (++v->failures >= k_fail_limit) {
                std::snprintf(v->reason, sizeof v->reason,
                              "shadow/canon correlation %.2f, level ratio %.2f (driver variant or unsupported feature)",
                              static_cast<double>(corr), static_cast<double>(d));
                v->trusted = 0;
                v->passes_seen = 0;
                v->failures = 0;
                v->passes_required = v->passes_required * 2 > k_passes_cap ? k_passes_cap : v->passes_required * 2;
                ++v->degradations;
            }
        } else if (v->failures) {
            --v->failures;
        }
    } else if (pass) {
        if (++v->passes_seen >= v->passes_required) {
            v->trusted = 1;
            v->failures = 0;
        }
    } else {
        v->passes_seen = 0;
    }
    return pass ? 1 : 2;
}
}  // namespace

namespace spu_detail {
bool s_shadow_tap_on = false;
u32 s_shadow_tap_frame = 0;

void spu_shadow_begin_batch(u32 n) {
    s_shadow_tap_on = spu_shadow_enabled() != 0;
    s_shadow_tap_frame = 0;
    if (!s_shadow_tap_on) return;
    if (n > SPU_SHADOW_MAX_FRAMES) n = SPU_SHADOW_MAX_FRAMES;
    std::memset(s_shadow_tap, 0, sizeof(SpuShadowTapFrame) * n);
}
}  // namespace spu_detail

void spu_shadow_set_enabled(int on) {
    s_cfg = on ? 1 : 0;
    s_enabled = -1;
}

int spu_shadow_enabled() {
    if (s_enabled < 0) {
        const char* e = std::getenv("PSX_AUDIO_SHADOW");
        if (e) s_enabled = std::strchr("1TtYyOo", e[0]) && e[0] ? 1 : 0;
        else s_enabled = s_cfg;
    }
    return s_enabled;
}

void shadow_verifier_init(ShadowVerifier* v) {
    std::memset(v, 0, sizeof *v);
    v->gain = 1.0f;
    v->passes_required = 1;
}

void spu_shadow_reset() {
    shadow_verifier_init(&s_verifier);
    std::memset(&s_info, 0, sizeof s_info);
    s_info.enabled = static_cast<u32>(spu_shadow_enabled());
    s_info.gain = 1.0f;
}

SpuShadowTapFrame* spu_shadow_tap_buffer() { return s_shadow_tap; }
u32 spu_shadow_tap_count() { return spu_detail::s_shadow_tap_frame; }

int shadow_verifier_judge(ShadowVerifier* v, float cl, float cr, float sl, float sr) {
    const float x[4] = {cl, cr, sl, sr};
    float* env[4] = {&v->canon_env[0], &v->canon_env[1], &v->shadow_env[0], &v->shadow_env[1]};
    for (int i = 0; i < 4; ++i) *env[i] += (std::fabs(x[i]) - *env[i]) * k_env_rate;
    if (++v->decimation <= k_decimate - 1) return 0;
    v->decimation = 0;
    v->canon_points[v->point_count][0] = v->canon_env[0];
    v->canon_points[v->point_count][1] = v->canon_env[1];
    v->shadow_points[v->point_count][0] = v->shadow_env[0];
    v->shadow_points[v->point_count][1] = v->shadow_env[1];
    if (++v->point_count < SPU_SHADOW_POINTS) return 0;
    v->point_count = 0;
    return evaluate(v);
}

void spu_shadow_process(i16* block, u32 n) {
    const u32 taps = spu_detail::s_shadow_tap_frame;
    if (!spu_shadow_enabled() || n < 1 || !taps || !block) return;
    const u32 m = n < taps ? n : taps;
    ShadowVerifier& v = s_verifier;
    const bool trusted_before = v.trusted;
    for (u32 i = 0; i < m; ++i) {
        const SpuShadowTapFrame& f = s_shadow_tap[i];
        float l = 0, r = 0;
        if (f.footer.spu_enabled) {
            for (const SpuShadowVoiceTap& t : f.voice) {
                if (!t.valid) continue;
                const float p0 = t.p0 / 32768.0f, p1 = t.p1 / 32768.0f, p2 = t.p2 / 32768.0f, p3 = t.p3 / 32768.0f;
                const float tt = t.t;
                float y = p1 + tt * (0.5f * p2 - 0.5f * p0 +
                                     tt * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3 +
                                           tt * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3)));
                y *= t.env / 32768.0f;
                l += y * t.vol_l / 16384.0f;
                r += y * t.vol_r / 16384.0f;
            }
            l *= f.footer.main_l / 16384.0f * v.gain;
            r *= f.footer.main_r / 16384.0f * v.gain;
        }
        s_out[i][0] = l;
        s_out[i][1] = r;
        shadow_verifier_judge(&v, block[2 * i] / 32768.0f, block[2 * i + 1] / 32768.0f, l, r);
    }
    s_info.enabled = 1;
    s_info.trusted = v.trusted;
    s_info.degradations = v.degradations;
    s_info.last_correlation = v.last_correlation;
    s_info.last_level_ratio = v.last_level_ratio;
    s_info.gain = v.gain;
    if (trusted_before && !v.trusted && v.reason[0]) {
        std::memcpy(s_info.reason, v.reason, sizeof s_info.reason);
        std::fprintf(stderr, "[spu_shadow] DEGRADED: reverting to canon SPU mix \xE2\x80\x94 %s\n", v.reason);
        v.reason[0] = 0;
    }
    if (!v.trusted) return;
    for (u32 i = 0; i < m; ++i)
        for (u32 c = 0; c < 2; ++c) {
            float s = s_out[i][c] * 32768.0f;
            s = s < -32768.0f ? -32768.0f : (s > 32767.0f ? 32767.0f : s);
            block[2 * i + c] = static_cast<i16>(s);
        }
}

void spu_shadow_get_info(SpuShadowInfo* out) {
    if (out) *out = s_info;
}
