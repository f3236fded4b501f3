// Rate-adaptive resampler: Blackman-windowed sinc table, float ring and the
// latency controller that trims the read step.
#include "frontend/audio/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr double k_pi = 3.14159265358979323846;
constexpr double k_cutoff = 0.92;          // of the lower Nyquist frequency
constexpr double k_fade_seconds = 0.003;   // starvation fade out and back in
constexpr double k_ring_margin_ms = 40.0;  // ring beyond the target fill
constexpr double k_sample_scale = 1.0 / 32768.0;

double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

void build_table(float* table, int taps, int phases, double in_rate, double out_rate) {
    const int half = taps / 2;
    const double fc = out_rate < in_rate ? k_cutoff * out_rate / in_rate : k_cutoff;
    for (int p = 0; p < phases; ++p) {
        float* row = table + static_cast<size_t>(p) * static_cast<size_t>(taps);
        double sum = 0.0;
        for (int j = 0; j < taps; ++j) {
            const double x = static_cast<double>(j - half + 1) - static_cast<double>(p) / phases;
            const double u = x / half;
            double w = 0.0;
            if (std::fabs(u) < 1.0) {
                const double a = (u + 1.0) * k_pi;
                w = 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
            }
            const double t = x * fc;
            const double s = std::fabs(t) < 1e-9 ? 1.0 : std::sin(k_pi * t) / (k_pi * t);
            const double h = w * s * fc;
            row[j] = static_cast<float>(h);
            sum += h;
        }
        if (sum > 1e-12) {
            const float scale = static_cast<float>(1.0 / sum);
            for (int j = 0; j < taps; ++j) row[j] *= scale;
        }
    }
}

// The controller step of one pull of count frames: returns nothing, moves
// the step and the statistics.
void control(RabState* st, int count) {
    const RabConfig& c = st->cfg;
    const double fill = std::max(0.0, static_cast<double>(st->write_pos) - st->read_pos) * 1000.0 / c.in_rate;
    st->stats.fill_ms = fill;
    if (!st->primed && fill >= c.target_ms) st->primed = 1;
    const double dt = clampd(count * 1000.0 / c.out_rate, 0.1, 100.0);
    double e = (fill - c.target_ms) / c.target_ms;
    if (fill > c.target_ms - c.deadband_ms && fill < c.target_ms + c.deadband_ms) e = 0.0;
    st->err_filtered += (e - st->err_filtered) * dt / (c.smoothing_ms + dt);
    const double u = c.kp * st->err_filtered + st->integral;
    const double lim = c.max_adjust;
    if ((u >= -lim && u <= lim) || (u > lim && st->err_filtered < 0.0) || (u < -lim && st->err_filtered > 0.0))
        st->integral = clampd(st->integral + c.ki * (dt / 1000.0) * st->err_filtered, -lim, lim);
    const double target = clampd(u, -lim, lim);
    const double max_step = (c.slew_pct_per_s / 100.0) * dt / 1000.0;
    st->adjust += clampd(target - st->adjust, -max_step, max_step);
    st->step = (1.0 + st->adjust) * c.in_rate / c.out_rate;
    st->stats.ratio_adjust = st->adjust;
}

int16_t to_s16(float value, double gain) {
    const double v = clampd(static_cast<double>(value) * gain * 32768.0, -32768.0, 32767.0);
    return static_cast<int16_t>(std::nearbyint(v));
}
}  // namespace

void rab_config_defaults(RabConfig* cfg) {
    if (!cfg) return;
    cfg->channels = 2;
    cfg->in_rate = 48000.0;
    cfg->out_rate = 48000.0;
    cfg->taps = 32;
    cfg->phases = 512;
    cfg->target_ms = 180.0;
    cfg->buffer_ms = 280.0;
    cfg->kp = 0.02;
    cfg->ki = 0.0;
    cfg->max_adjust = 0.005;
    cfg->smoothing_ms = 75.0;
    cfg->slew_pct_per_s = 0.75;
    cfg->deadband_ms = 1.0;
}

int rab_init(RabState* st, const RabConfig* cfg) {
    if (!st || !cfg) return RAB_ERR_NULL;
    if (cfg->channels != 1 && cfg->channels != 2) return RAB_ERR_CHANNELS;
    if (cfg->taps < 4 || (cfg->taps & 1)) return RAB_ERR_TAPS;
    if (cfg->phases < 16) return RAB_ERR_PHASES;
    if (!(cfg->in_rate > 0.0) || !(cfg->out_rate > 0.0)) return RAB_ERR_RATE;

    rab_free(st);
    const size_t table_n = static_cast<size_t>(cfg->phases) * static_cast<size_t>(cfg->taps);
    float* table = static_cast<float*>(std::malloc(table_n * sizeof(float)));
    if (!table) return RAB_ERR_TABLE_ALLOC;
    const double ring_ms = std::max(cfg->target_ms + k_ring_margin_ms, cfg->buffer_ms);
    const int64_t capacity = static_cast<int64_t>(std::trunc(ring_ms * cfg->in_rate / 1000.0)) + cfg->taps + 2;
    float* ring = static_cast<float*>(std::calloc(static_cast<size_t>(capacity) * cfg->channels, sizeof(float)));
    if (!ring) {
        std::free(table);
        st->table = nullptr;
        return RAB_ERR_RING_ALLOC;
    }
    build_table(table, cfg->taps, cfg->phases, cfg->in_rate, cfg->out_rate);

    std::memset(st, 0, sizeof *st);
    st->cfg = *cfg;
    st->half_taps = cfg->taps / 2;
    st->table = table;
    st->ring = ring;
    st->capacity = capacity;
    st->read_pos = st->half_taps - 1;
    st->step = cfg->in_rate / cfg->out_rate;
    return RAB_OK;
}

void rab_free(RabState* st) {
    if (!st) return;
    std::free(st->table);
    std::free(st->ring);
    st->table = nullptr;
    st->ring = nullptr;
}

double rab_fill_ms(const RabState* st) {
    return std::max(0.0, static_cast<double>(st->write_pos) - st->read_pos) * 1000.0 / st->cfg.in_rate;
}

int rab_push(RabState* st, const int16_t* frames, int count) {
    if (count <= 0) return count;
    const int ch = st->cfg.channels;
    const double full = static_cast<double>(st->capacity - 1);
    for (int n = 0; n < count; ++n) {
        if (static_cast<double>(st->write_pos) - st->read_pos >= full) {
            st->read_pos += 1.0;
            ++st->stats.overflow_frames;
        }
        float* slot = st->ring + static_cast<size_t>(st->write_pos % static_cast<uint64_t>(st->capacity)) * ch;
        for (int c = 0; c < ch; ++c) slot[c] = static_cast<float>(frames[n * ch + c] * k_sample_scale);
        ++st->write_pos;
    }
    st->stats.frames_pushed += static_cast<uint64_t>(count);
    return count;
}

int rab_pull(RabState* st, int16_t* out, int count) {
    if (count <= 0) return count;
    control(st, count);
    const int ch = st->cfg.channels;
    const int taps = st->cfg.taps;
    const int phases = st->cfg.phases;
    const int half = st->half_taps;
    const int64_t cap = st->capacity;
    const double gain_step = 1.0 / (st->cfg.out_rate * k_fade_seconds);
    for (int n = 0; n < count; ++n) {
        const double fl = std::floor(st->read_pos);
        const int64_t i = static_cast<int64_t>(fl);
        double gain_target = 0.0;
        if (st->primed && i + half < static_cast<int64_t>(st->write_pos) && i - half >= -1) {
            int phase = static_cast<int>(phases * (st->read_pos - fl));
            if (phase > phases - 1) phase = phases - 1;
            const float* row = st->table + static_cast<size_t>(phase) * taps;
            int64_t first = (i - half + 1) % cap;
            if (first < 0) first += cap;
            float acc[2] = {0.0f, 0.0f};
            if (first + taps <= cap) {
                const float* src = st->ring + first * ch;
                if (ch == 2) {
                    for (int k = 0; k < taps; ++k) {
                        acc[0] += row[k] * src[2 * k];
                        acc[1] += row[k] * src[2 * k + 1];
                    }
                } else {
                    for (int k = 0; k < taps; ++k) acc[0] += row[k] * src[k];
                }
            } else {
                for (int k = 0; k < taps; ++k) {
                    const float* src = st->ring + ((first + k) % cap) * ch;
                    for (int c = 0; c < ch; ++c) acc[c] += row[k] * src[c];
                }
            }
            for (int c = 0; c < ch; ++c) st->held[c] = acc[c];
            st->read_pos += st->step;
            gain_target = 1.0;
        } else if (st->primed && i + half >= static_cast<int64_t>(st->write_pos)) {
            ++st->stats.underrun_frames;
        }
        if (st->gain < gain_target) st->gain = std::min(gain_target, st->gain + gain_step);
        else if (st->gain > gain_target) st->gain = std::max(gain_target, st->gain - gain_step);
        for (int c = 0; c < ch; ++c) out[n * ch + c] = to_s16(st->held[c], st->gain);
    }
    st->stats.frames_pulled += static_cast<uint64_t>(count);
    return count;
}

void rab_get_stats(const RabState* st, RabStats* out) {
    if (st && out) *out = st->stats;
}
