// Render-pass planning arithmetic (pure functions over the records given).
#include "runtime/core/render_pass_plan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k_min_phase = 1.0 / 64.0;
constexpr u32 k_skip_limit = 8;
constexpr u32 k_default_rewarm = 30;
constexpr u32 k_rewarm_cap = 480;
constexpr u32 k_max_slots = 32;
constexpr double k_max_phase = 4.0;
constexpr u64 k_fresh_vblanks = 24;

u32 to_alpha(double phase) {
    double a = std::floor(phase * 65536.0 + 0.5);
    a = std::clamp(a, 1.0, 65535.0);
    return static_cast<u32>(a);
}

double median3(const double* s) {
    return std::max(std::min(s[0], s[1]), std::min(std::max(s[0], s[1]), s[2]));
}

bool select(const u32* alphas, u32 count, double phase, u32* lower, u32* upper, float* weight) {
    if (!alphas || count == 0) return false;
    const double p = phase * 65536.0;
    u32 lo = count - 1, hi = count - 1;
    double w = 0.0;
    if (p <= alphas[0]) {
        lo = hi = 0;
    } else {
        for (u32 i = 0; i + 1 < count; ++i) {
            if (p < alphas[i + 1]) {
                const double span = static_cast<double>(alphas[i + 1]) - alphas[i];
                const double f = span > 0.0 ? (p - alphas[i]) / span : 0.0;
                if (f <= 1.0 / 256.0) lo = hi = i;
                else if (f >= 255.0 / 256.0) lo = hi = i + 1;
                else {
                    lo = i;
                    hi = i + 1;
                    w = f;
                }
                break;
            }
        }
    }
    if (lower) *lower = lo;
    if (upper) *upper = hi;
    if (weight) *weight = static_cast<float>(w);
    return true;
}

}  // namespace

u32 render_pass_plan_phases(const RenderPassPlanInput* in, u32* alphas, u32* wanted) {
    if (wanted) *wanted = 0;
    if (!in || !alphas || in->max_passes == 0 || !(in->source_interval > 0.0) || !(in->present_interval > 0.0) ||
        !std::isfinite(in->first_present) || !std::isfinite(in->present_interval) ||
        !std::isfinite(in->source_start) || !std::isfinite(in->source_interval))
        return 0;
    const double end = in->source_start + in->source_interval;
    double t = in->first_present;
    if (t <= in->source_start)
        t += (std::floor((in->source_start - t) / in->present_interval) + 1.0) * in->present_interval;
    if (!(t < end)) return 0;
    double phases[RP_PLAN_CANDIDATES];
    u32 i = 0;
    for (; t < end && i < RP_PLAN_CANDIDATES; t += in->present_interval) {
        const double phase = (t - in->source_start) / in->source_interval;
        if (phase >= 1.0) break;
        if (phase < k_min_phase) continue;
        phases[i++] = phase;
    }
    if (i == 0) return 0;
    if (wanted) *wanted = i;
    u32 n = std::min({i, in->max_passes, RP_PLAN_MAX});
    if (in->budget >= 0.0) {
        double allowed = 0.0;
        if (in->pass_cost > 0.0) allowed = std::floor(in->budget / in->pass_cost);
        else allowed = in->budget > 0.0 ? 1.0 : 0.0;
        if (allowed < n) n = static_cast<u32>(std::max(allowed, 0.0));
    }
    if (n == 0) return 0;
    if (n == i) {
        for (u32 k = 0; k < i; ++k) alphas[k] = to_alpha(phases[k]);
        return i;
    }
    u32 written = 0;
    long last = -1;
    for (u32 k = 0; k < n; ++k) {
        long index = static_cast<long>(std::floor((k + 0.5) * i / n));
        if (index > static_cast<long>(i) - 1) index = i - 1;
        if (index == last) continue;
        last = index;
        alphas[written++] = to_alpha(phases[index]);
    }
    return written;
}

void render_pass_cost_add(RenderPassCost* c, double sample, int skip) {
    if (!c || !(sample >= 0.0) || !std::isfinite(sample)) return;
    if (skip && c->skipped < k_skip_limit) {
        ++c->skipped;
        return;
    }
    c->skipped = 0;
    c->plans_since_warm = 0;
    if (c->sample_count >= 3) {
        c->estimate = c->estimate <= 0.0 ? sample : 0.75 * c->estimate + 0.25 * sample;
        return;
    }
    c->samples[c->sample_count++] = sample;
    if (c->sample_count < 3) return;
    c->estimate = median3(c->samples);
    if (c->estimate_at_rewarm > 0.0) {
        if (c->estimate <= 0.75 * c->estimate_at_rewarm) c->rewarm_interval = 0;
        else if (c->rewarm_interval == 0) c->rewarm_interval = 60;
        else c->rewarm_interval = 2 * std::min(c->rewarm_interval, k_rewarm_cap);
        c->estimate_at_rewarm = 0.0;
    }
}

double render_pass_cost_estimate(const RenderPassCost* c) { return c && c->sample_count == 3 ? c->estimate : 0.0; }

int render_pass_cost_note_plan(RenderPassCost* c) {
    if (!c || c->sample_count < 3) return 0;
    ++c->plans_since_warm;
    const u32 interval = c->rewarm_interval ? c->rewarm_interval : k_default_rewarm;
    if (c->plans_since_warm < interval) return 0;
    c->estimate_at_rewarm = c->estimate;
    c->sample_count = 0;
    c->skipped = 0;
    c->plans_since_warm = 0;
    return 1;
}

double render_pass_budget(double spare, double prior, double span, double fraction) {
    if (!(span > 0.0) || !(fraction > 0.0)) return 0.0;
    return std::min(span, (std::max(spare, 0.0) + std::max(prior, 0.0)) * std::min(fraction, 1.0));
}

int render_pass_generation_write(u32 current, u32 busy, const u64* stamps, u32 count) {
    const u32 n = std::min(count, k_max_slots);
    for (u32 i = 0; i < n; ++i)
        if (i != current && !(busy >> i & 1u)) return static_cast<int>(i);
    int best = -1;
    for (u32 i = 0; i < n; ++i)
        if (i != current && (best < 0 || (stamps && stamps[i] < stamps[best]))) best = static_cast<int>(i);
    return best;
}

int render_pass_generation_oldest(u32 usable, const u64* stamps, u32 count) {
    const u32 n = std::min(count, k_max_slots);
    int best = -1;
    for (u32 i = 0; i < n; ++i)
        if ((usable >> i & 1u) && (best < 0 || (stamps && stamps[i] < stamps[best]))) best = static_cast<int>(i);
    return best;
}

int render_pass_gen_flip_matches(int flip_expected, int a, int b, int c, int d, int e, int ca, int cb, int cc, int cd,
                                 int ce) {
    if (c != cc || d != cd || e != ce) return 0;
    const bool pair_equal = a == ca && b == cb;
    return flip_expected ? !pair_equal : pair_equal;
}

int render_pass_gen_select_mode(const u32* alphas, u32 count, double phase, int hold, u32* lower, u32* upper,
                                float* weight) {
    if (!(phase <= k_max_phase)) return 0;
    u32 lo = 0, hi = 0;
    float w = 0.0f;
    if (!select(alphas, count, phase, &lo, &hi, &w)) return 0;
    if (hold) {
        hi = lo;
        w = 0.0f;
    }
    if (lower) *lower = lo;
    if (upper) *upper = hi;
    if (weight) *weight = w;
    return 1;
}

int render_pass_select(const u32* alphas, u32 count, double phase, u32* lower, u32* upper, float* weight) {
    return select(alphas, count, phase, lower, upper, weight) ? 1 : 0;
}

int render_pass_gen_select(const u32* alphas, u32 count, double phase, u32* lower, u32* upper, float* weight) {
    if (!(phase <= k_max_phase)) return 0;
    return render_pass_select(alphas, count, phase, lower, upper, weight);
}

double render_pass_ema(double average, double sample) {
    if (!(sample >= 0.0) || !std::isfinite(sample)) return average;
    return average <= 0.0 ? sample : 0.75 * average + 0.25 * sample;
}

int render_pass_stereo_pair_fresh(u64 published, u64 now, u32 vblank_cycles) {
    return now >= published && now - published <= k_fresh_vblanks * static_cast<u64>(vblank_cycles) ? 1 : 0;
}
