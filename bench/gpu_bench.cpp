// Software renderer fill rate: million native pixels per second for flat,
// Gouraud and textured triangles (with and without semi-transparency) at
// internal scale 1 and 4. Each iteration draws a 256 x 256 quad as two
// triangles sharing its diagonal (65,536 native pixels).
#include <benchmark/benchmark.h>

#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace {

constexpr int k_size = 256;
constexpr int k_x = 64, k_y = 64;
constexpr u16 k_page4 = 5;  // 4-bit texture at VRAM x 320

void setup(int scale) {
    gr_set_backend(0);
    sw_renderer_set_scale(scale);
    gpu_init();
    u16* v = gpu_get_vram();
    // 4-bit texture (64 x 256 VRAM pixels = 256 x 256 texels) and a CLUT
    // whose entries have bit 15 set, so semi-transparency blends them.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) v[y * 1024 + 320 + x] = static_cast<u16>(0x1234 + x * 7 + y * 3);
    for (int i = 0; i < 16; ++i) v[480 * 1024 + i] = static_cast<u16>(0x8000 | (i * 2) | (31 - i * 2) << 5 | 10 << 10);
}

void report(benchmark::State& state) {
    const double pixels = static_cast<double>(state.iterations()) * k_size * k_size;
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    state.counters["scale"] = static_cast<double>(sw_renderer_scale());
    sw_renderer_set_scale(1);
}

void BM_FlatTriangles(benchmark::State& state) {
    setup(static_cast<int>(state.range(0)));
    sw_set_semi_transparency(static_cast<i32>(state.range(1)), 0);
    for (auto _ : state) {
        sw_draw_flat_triangle(k_x, k_y, k_x + k_size, k_y, k_x, k_y + k_size, 0x1234);
        sw_draw_flat_triangle(k_x, k_y + k_size, k_x + k_size, k_y, k_x + k_size, k_y + k_size, 0x1234);
    }
    report(state);
}

void BM_GouraudTriangles(benchmark::State& state) {
    setup(static_cast<int>(state.range(0)));
    sw_set_semi_transparency(static_cast<i32>(state.range(1)), 0);
    for (auto _ : state) {
        sw_draw_gouraud_triangle(k_x, k_y, 0x001F, k_x + k_size, k_y, 0x03E0, k_x, k_y + k_size, 0x7C00);
        sw_draw_gouraud_triangle(k_x, k_y + k_size, 0x7C00, k_x + k_size, k_y, 0x03E0, k_x + k_size, k_y + k_size,
                                 0x7FFF);
    }
    report(state);
}

void BM_TexturedTriangles(benchmark::State& state) {
    setup(static_cast<int>(state.range(0)));
    sw_set_semi_transparency(static_cast<i32>(state.range(1)), 0);
    sw_set_color_modulation(100, 128, 160, 0);
    for (auto _ : state) {
        sw_draw_textured_triangle(k_x, k_y, 0, 0, k_x + k_size, k_y, 255, 0, k_x, k_y + k_size, 0, 255, 0, 480,
                                  k_page4);
        sw_draw_textured_triangle(k_x, k_y + k_size, 0, 255, k_x + k_size, k_y, 255, 0, k_x + k_size, k_y + k_size,
                                  255, 255, 0, 480, k_page4);
    }
    report(state);
}

// Arguments: scale, semi-transparency on.
BENCHMARK(BM_FlatTriangles)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});
BENCHMARK(BM_GouraudTriangles)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});
BENCHMARK(BM_TexturedTriangles)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});

}  // namespace

BENCHMARK_MAIN();
