// Cost of the rate-adaptive resampler per second of audio: one second of
// stereo 44.1 kHz pushed and 48 kHz pulled in the program's chunk sizes
// (735-frame pushes per VBlank, 1024-frame pulls per device callback).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "frontend/audio/resampler.h"

namespace {
constexpr int k_in_rate = 44100;
constexpr int k_out_rate = 48000;
constexpr int k_push_frames = 735;
constexpr int k_pull_frames = 1024;

void BM_ResamplerOneSecond(benchmark::State& state) {
    RabConfig cfg;
    rab_config_defaults(&cfg);
    cfg.in_rate = k_in_rate;
    cfg.out_rate = k_out_rate;
    RabState st{};
    if (rab_init(&st, &cfg) != RAB_OK) {
        state.SkipWithError("rab_init failed");
        return;
    }
    std::vector<int16_t> in(static_cast<size_t>(k_in_rate) * 2);
    for (int i = 0; i < k_in_rate; ++i)
        in[2 * i] = in[2 * i + 1] = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / k_in_rate));
    std::vector<int16_t> out(static_cast<size_t>(k_pull_frames) * 2);
    // Prime the ring to its target before measuring.
    rab_push(&st, in.data(), k_in_rate / 4);
    for (auto _ : state) {
        int pushed = 0, pulled = 0;
        while (pulled < k_out_rate) {
            const int want = static_cast<int>(static_cast<long long>(pulled + k_pull_frames) * k_in_rate / k_out_rate);
            while (pushed < want) {
                const int n = pushed + k_push_frames <= k_in_rate ? k_push_frames : k_in_rate - pushed;
                if (n <= 0) break;
                rab_push(&st, in.data() + static_cast<size_t>(pushed) * 2, n);
                pushed += n;
            }
            rab_pull(&st, out.data(), k_pull_frames);
            pulled += k_pull_frames;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["underruns"] = static_cast<double>(st.stats.underrun_frames);
    state.SetLabel("per second of 44.1 -> 48 kHz stereo audio");
    rab_free(&st);
}
BENCHMARK(BM_ResamplerOneSecond)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
