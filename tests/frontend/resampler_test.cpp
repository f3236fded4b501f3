// The rate-adaptive resampler: configuration errors, the filter table, the
// ring and controller rules, and the two quality goals (a 1 kHz sine from
// 44.1 to 48 kHz, and convergence under clock drift).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/audio/resampler.h"

namespace {
constexpr double k_pi = 3.14159265358979323846;

RabConfig program_config(double in_rate = 44100.0, double out_rate = 48000.0) {
    RabConfig c;
    rab_config_defaults(&c);
    c.in_rate = in_rate;
    c.out_rate = out_rate;
    return c;
}

struct Rab {
    RabState st{};
    explicit Rab(const RabConfig& c) { EXPECT_EQ(rab_init(&st, &c), RAB_OK); }
    ~Rab() { rab_free(&st); }
};

// A producer of a stereo sine at its own clock (ratio times the nominal input rate).
struct SineSource {
    double freq, rate, amplitude;
    double phase = 0.0;
    std::vector<int16_t> next(int frames) {
        std::vector<int16_t> v(static_cast<size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            const int16_t s = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
            v[2 * i] = v[2 * i + 1] = s;
            phase += 2.0 * k_pi * freq / rate;
        }
        return v;
    }
};

// Runs producer and consumer side by side for seconds of consumer time; the
// producer's clock runs at (1 + drift) times the nominal input rate. Returns
// the left channel of every pulled frame.
std::vector<int16_t> run(RabState* st, double seconds, double drift, SineSource* src, int pull_frames = 512) {
    std::vector<int16_t> out;
    const double in_rate = st->cfg.in_rate * (1.0 + drift);
    double owed = 0.0;
    const int pulls = static_cast<int>(seconds * st->cfg.out_rate / pull_frames);
    std::vector<int16_t> buf(static_cast<size_t>(pull_frames) * 2);
    for (int p = 0; p < pulls; ++p) {
        owed += pull_frames * in_rate / st->cfg.out_rate;
        const int n = static_cast<int>(owed);
        owed -= n;
        std::vector<int16_t> in = src->next(n);
        rab_push(st, in.data(), n);
        rab_pull(st, buf.data(), pull_frames);
        for (int i = 0; i < pull_frames; ++i) out.push_back(buf[2 * i]);
    }
    return out;
}

// Least-squares fit of a + b sin + c cos at frequency f; the residual energy.
double residual_at(const std::vector<double>& y, double f, double rate, double* signal) {
    double s11 = 0, s12 = 0, s13 = 0, s22 = 0, s23 = 0, s33 = 0, t1 = 0, t2 = 0, t3 = 0;
    const size_t n = y.size();
    for (size_t i = 0; i < n; ++i) {
        const double w = 2.0 * k_pi * f * static_cast<double>(i) / rate;
        const double a = 1.0, b = std::sin(w), c = std::cos(w);
        s11 += a * a, s12 += a * b, s13 += a * c, s22 += b * b, s23 += b * c, s33 += c * c;
        t1 += a * y[i], t2 += b * y[i], t3 += c * y[i];
    }
    // Solve the 3x3 normal equations by Cramer's rule.
    const double det = s11 * (s22 * s33 - s23 * s23) - s12 * (s12 * s33 - s23 * s13) + s13 * (s12 * s23 - s22 * s13);
    const double x1 = (t1 * (s22 * s33 - s23 * s23) - s12 * (t2 * s33 - s23 * t3) + s13 * (t2 * s23 - s22 * t3)) / det;
    const double x2 = (s11 * (t2 * s33 - s23 * t3) - t1 * (s12 * s33 - s23 * s13) + s13 * (s12 * t3 - t2 * s13)) / det;
    const double x3 = (s11 * (s22 * t3 - t2 * s23) - s12 * (s12 * t3 - t2 * s13) + t1 * (s12 * s23 - s22 * s13)) / det;
    double res = 0.0, sig = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 2.0 * k_pi * f * static_cast<double>(i) / rate;
        const double fit = x1 + x2 * std::sin(w) + x3 * std::cos(w);
        res += (y[i] - fit) * (y[i] - fit);
        sig += (fit - x1) * (fit - x1);
    }
    *signal = sig;
    return res;
}

// SNR in dB of y against the best-fitting sine near f (frequency refined by golden-section search).
double fitted_snr_db(const std::vector<double>& y, double f, double rate) {
    double lo = f * 0.995, hi = f * 1.005, sig = 0.0;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int it = 0; it < 80; ++it) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (residual_at(y, a, rate, &sig) < residual_at(y, b, rate, &sig)) hi = b;
        else lo = a;
    }
    const double res = residual_at(y, (lo + hi) / 2.0, rate, &sig);
    return 10.0 * std::log10(sig / res);
}
}  // namespace

TEST(Resampler, InitRefusesBadConfigurations) {
    struct Case {
        void (*edit)(RabConfig&);
        int code;
    } cases[] = {
        {[](RabConfig& c) { c.channels = 3; }, RAB_ERR_CHANNELS},
        {[](RabConfig& c) { c.taps = 31; }, RAB_ERR_TAPS},
        {[](RabConfig& c) { c.taps = 2; }, RAB_ERR_TAPS},
        {[](RabConfig& c) { c.phases = 8; }, RAB_ERR_PHASES},
        {[](RabConfig& c) { c.out_rate = 0.0; }, RAB_ERR_RATE},
        {[](RabConfig& c) { c.in_rate = std::nan(""); }, RAB_ERR_RATE},
    };
    for (const Case& k : cases) {
        RabConfig c = program_config();
        k.edit(c);
        RabState st{};
        EXPECT_EQ(rab_init(&st, &c), k.code);
        EXPECT_EQ(st.table, nullptr);
        EXPECT_EQ(st.ring, nullptr);
    }
    RabConfig c = program_config();
    EXPECT_EQ(rab_init(nullptr, &c), RAB_ERR_NULL);
}

TEST(Resampler, TableRowsHaveUnitGainAndPhaseZeroPeaksAtTap15) {
    Rab r(program_config());
    for (int p = 0; p < r.st.cfg.phases; ++p) {
        double sum = 0.0;
        for (int k = 0; k < r.st.cfg.taps; ++k) sum += r.st.table[p * r.st.cfg.taps + k];
        EXPECT_NEAR(sum, 1.0, 1e-5) << "phase " << p;
    }
    int peak = 0;
    for (int k = 1; k < r.st.cfg.taps; ++k)
        if (r.st.table[k] > r.st.table[peak]) peak = k;
    EXPECT_EQ(peak, 15);
}

TEST(Resampler, ProgramRingSizeAndStartValues) {
    Rab r(program_config());
    EXPECT_EQ(r.st.capacity, 12382);
    EXPECT_DOUBLE_EQ(r.st.read_pos, 15.0);
    EXPECT_DOUBLE_EQ(rab_fill_ms(&r.st), 0.0);
}

TEST(Resampler, FreshStatePullsSilenceWithoutCountingUnderruns) {
    Rab r(program_config());
    std::vector<int16_t> buf(2 * 1000, 123);
    rab_pull(&r.st, buf.data(), 1000);
    for (int16_t v : buf) EXPECT_EQ(v, 0);
    EXPECT_EQ(r.st.stats.underrun_frames, 0u);
    EXPECT_EQ(r.st.stats.frames_pulled, 1000u);
}

TEST(Resampler, OverflowDropsTheOldestFrame) {
    Rab r(program_config());
    const int64_t cap = r.st.capacity;
    std::vector<int16_t> frames(static_cast<size_t>(cap + 100) * 2, 1000);
    rab_push(&r.st, frames.data(), static_cast<int>(cap + 100));
    const double fill = static_cast<double>(r.st.write_pos) - r.st.read_pos;
    EXPECT_DOUBLE_EQ(fill, static_cast<double>(cap - 1));
    // The read position starts at half - 1 = 15, so the first 15 frames of a
    // full ring come free; every frame after capacity - 1 + 15 overflows.
    EXPECT_EQ(r.st.stats.overflow_frames, static_cast<uint64_t>(cap + 100 - (cap - 1) - 15));
}

TEST(Resampler, StarvationAfterPrimingFadesOutWithin3msAndCountsUnderruns) {
    RabConfig c = program_config(48000.0, 48000.0);
    Rab r(c);
    std::vector<int16_t> in(2 * 9000, 16384);
    rab_push(&r.st, in.data(), 9000);  // 187 ms: primes
    std::vector<int16_t> out(2 * 12000);
    rab_pull(&r.st, out.data(), 12000);
    EXPECT_TRUE(r.st.primed);
    // The last frames are starved: the held value fades to 0 within 3 ms (144 frames).
    EXPECT_EQ(out[2 * 11999], 0);
    EXPECT_GT(r.st.stats.underrun_frames, 0u);
    const double read = r.st.read_pos;
    rab_pull(&r.st, out.data(), 100);
    EXPECT_DOUBLE_EQ(r.st.read_pos, read);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out[2 * i], 0);
}

TEST(Resampler, FillAtTargetKeepsTheNominalStep) {
    RabConfig c = program_config(48000.0, 48000.0);
    Rab r(c);
    // 180 ms of input beyond the read position: the fill is exactly the target.
    const int n = 8640 + 15;
    std::vector<int16_t> in(static_cast<size_t>(n) * 2, 0);
    rab_push(&r.st, in.data(), n);
    std::vector<int16_t> out(2);
    rab_pull(&r.st, out.data(), 1);
    EXPECT_DOUBLE_EQ(r.st.stats.fill_ms, 180.0);
    EXPECT_DOUBLE_EQ(r.st.step, 1.0);
}

TEST(Resampler, DeadBandIsStrict) {
    // 1 ms above the target sits on the band's edge: it counts as an error.
    for (double above : {0.5, 1.0}) {
        RabConfig c = program_config(48000.0, 48000.0);
        Rab r(c);
        const int n = static_cast<int>(48.0 * (180.0 + above)) + 15;
        std::vector<int16_t> in(static_cast<size_t>(n) * 2, 0);
        rab_push(&r.st, in.data(), n);
        std::vector<int16_t> out(2);
        rab_pull(&r.st, out.data(), 1);
        if (above < 1.0) EXPECT_EQ(r.st.err_filtered, 0.0);
        else EXPECT_GT(r.st.err_filtered, 0.0);
    }
}

TEST(Resampler, SineFrom44100To48000HoldsSnrAbove78dB) {
    Rab r(program_config());
    SineSource src{1000.0, 44100.0, 16384.0};
    std::vector<int16_t> out = run(&r.st, 3.0, 0.0, &src);
    EXPECT_EQ(r.st.stats.underrun_frames, 0u);
    EXPECT_EQ(r.st.stats.overflow_frames, 0u);
    // The last 0.1 s, well after priming and the fade-in.
    std::vector<double> y(out.end() - 4800, out.end());
    const double snr = fitted_snr_db(y, 1000.0, 48000.0);
    EXPECT_GE(snr, 78.0);
    RecordProperty("snr_db", std::to_string(snr));
    std::printf("resampler SNR: %.2f dB\n", snr);
}

TEST(Resampler, ConvergesUnderClockDrift) {
    for (double drift : {0.003, -0.003}) {
        Rab r(program_config());
        SineSource src{440.0, 44100.0, 8000.0};
        run(&r.st, 20.0, drift, &src);
        const RabStats before = r.st.stats;
        run(&r.st, 20.0, drift, &src);
        // The correction settles at the drift and the ring neither starves nor overflows.
        EXPECT_NEAR(r.st.adjust, drift, 0.0003) << drift;
        EXPECT_EQ(r.st.stats.underrun_frames, before.underrun_frames) << drift;
        EXPECT_EQ(r.st.stats.overflow_frames, before.overflow_frames) << drift;
        EXPECT_NEAR(r.st.stats.fill_ms, 180.0 * (1.0 + drift / 0.02), 5.0) << drift;
        EXPECT_LE(std::fabs(r.st.adjust), 0.005);
    }
}

TEST(Resampler, AdjustmentSlewsAtMost075PercentPerSecond) {
    Rab r(program_config(48000.0, 48000.0));
    std::vector<int16_t> in(2 * 13000, 0);
    rab_push(&r.st, in.data(), 13000);  // far above the target
    std::vector<int16_t> out(2 * 480);
    rab_pull(&r.st, out.data(), 480);   // primes and starts correcting
    double prev = r.st.adjust;
    for (int i = 0; i < 100; ++i) {
        rab_pull(&r.st, out.data(), 480);  // 10 ms each
        EXPECT_LE(std::fabs(r.st.adjust - prev), 0.0075 * 0.010 + 1e-12);
        EXPECT_LE(std::fabs(r.st.adjust), 0.005);
        prev = r.st.adjust;
    }
}
