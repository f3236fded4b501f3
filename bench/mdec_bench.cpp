// MDEC decode speed: one 320 x 240 movie frame (300 colour macroblocks)
// through the DMA input path and drained through the DMA output path, at
// 15-bit and at 24-bit output. The goal is a frame in under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "runtime/devices/mdec.h"

namespace {

constexpr u32 kMacroblocks = (320 / 16) * (240 / 16);

void send(const std::vector<u32>& words) {
    u32 taken = mdec_dma_write_words(words.data(), static_cast<u32>(words.size()));
    (void)taken;
}

// Tables as a movie sets them: a JPEG-like quantisation ramp and the DCT matrix.
void load_tables() {
    std::vector<u32> q = {0x40000001u};
    for (int i = 0; i < 32; ++i) {
        const u32 a = static_cast<u32>(2 + i), b = static_cast<u32>(2 + i + 1);
        q.push_back(a | b << 8 | (a + 1) << 16 | (b + 1) << 24);
    }
    send(q);
    std::vector<u32> m = {0x60000000u};
    std::vector<u16> g(64);
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x)
            g[u * 8 + x] = static_cast<u16>(static_cast<i16>(
                std::lround(32768.0 * (u == 0 ? std::sqrt(0.5) : 1.0) * std::cos((2 * x + 1) * u * M_PI / 16))));
    for (int i = 0; i < 64; i += 2) m.push_back(g[i] | static_cast<u32>(g[i + 1]) << 16);
    send(m);
}

// One frame's decode command: per block a DC word, a few run-length coded
// coefficients (more for luminance than for colour) and an end code.
std::vector<u32> frame_command(u32 depth) {
    std::mt19937 rng(1234);
    std::vector<u16> h;
    for (u32 mb = 0; mb < kMacroblocks; ++mb)
        for (int b = 0; b < 6; ++b) {
            const int scale = 6 + static_cast<int>(rng() % 6);
            h.push_back(static_cast<u16>(scale << 10 | (rng() % 512)));
            const int count = b < 2 ? 3 + static_cast<int>(rng() % 4) : 8 + static_cast<int>(rng() % 10);
            for (int k = 0; k < count; ++k) {
                const int run = static_cast<int>(rng() % 3);
                const int v = static_cast<int>(rng() % 61) - 30;
                h.push_back(static_cast<u16>(run << 10 | (v & 0x3FF)));
            }
            h.push_back(0xFE00);
        }
    if (h.size() & 1) h.push_back(0xFE00);
    std::vector<u32> words = {0x20000000u | depth << 27 | static_cast<u32>(h.size() / 2)};
    for (size_t i = 0; i < h.size(); i += 2) words.push_back(h[i] | static_cast<u32>(h[i + 1]) << 16);
    return words;
}

void BM_MdecFrame320x240(benchmark::State& state) {
    const u32 depth = static_cast<u32>(state.range(0));
    mdec_init();
    load_tables();
    const std::vector<u32> cmd = frame_command(depth);
    std::vector<u32> out(kMacroblocks * 768 / 4);
    for (auto _ : state) {
        send(cmd);
        const u32 got = mdec_dma_read_words(out.data(), static_cast<u32>(out.size()));
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(out.data());
    }
    MdecDebugState s;
    mdec_debug_get_state(&s);
    if (s.values[13] != kMacroblocks) state.SkipWithError("frame did not decode whole");
    state.counters["macroblocks_per_s"] =
        benchmark::Counter(static_cast<double>(kMacroblocks), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(depth == 3 ? "15-bit" : "24-bit");
}
BENCHMARK(BM_MdecFrame320x240)->Arg(3)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
