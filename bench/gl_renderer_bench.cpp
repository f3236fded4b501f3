// Frame time of the OpenGL renderer on a fixed scene of 2,000 primitives
// (flat, Gouraud and textured triangles, sprites, semi-transparent
// textured triangles) at internal scales 1, 2 and 4. The renderer draws
// under a private Xvfb on Mesa's llvmpipe; each frame ends with a read of
// one VRAM word through the 16-bit mirror, which waits for the GPU.
#include <benchmark/benchmark.h>

#include <vector>

#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;

std::vector<u32> scene_2000() {
    std::vector<u32> w;
    u32 s = 777;
    auto coord = [&](int span) { return static_cast<int>(rng(s) % static_cast<u32>(span)); };
    const u32 c4 = clut(0, k_clut_plain_y), c8 = clut(0, k_clut_plain_y + 1), cs = clut(0, k_clut_stp_y);
    for (int i = 0; i < 2000; ++i) {
        const int x = coord(480), y = coord(224), d = 8 + coord(40);
        const u32 colour = rng(s) & 0xFFFFFFu;
        switch (i % 5) {
        case 0:
            w.insert(w.end(), {0x20000000u | colour, xy(x, y), xy(x + d, y + coord(d)), xy(x + coord(d), y + d)});
            break;
        case 1:
            w.insert(w.end(), {0x30000000u | colour, xy(x, y), rng(s) & 0xFFFFFFu, xy(x + d, y),
                               rng(s) & 0xFFFFFFu, xy(x, y + d)});
            break;
        case 2:
            w.insert(w.end(), {0x24808080u, xy(x, y), uv(0, 0, c4), xy(x + d, y), uv(d, 0, tpage(k_page4, 0, 0)),
                               xy(x, y + d), uv(0, d, 0)});
            break;
        case 3:
            w.insert(w.end(), {draw_mode(k_page8, 0, 1), 0x64808080u, xy(x, y), uv(coord(64), coord(64), c8),
                               static_cast<u32>(d) << 16 | static_cast<u32>(d)});
            break;
        default:
            w.insert(w.end(), {0x26808080u, xy(x, y), uv(0, 0, cs), xy(x + d, y), uv(d, 0, tpage(k_page8, 1, 1)),
                               xy(x, y + d), uv(0, d, 0)});
            break;
        }
    }
    return w;
}

bool use_scale(int scale) {
    static int current = 0;
    if (current == scale) return true;
    SDL_Window* win = gl_test::window();
    if (!win) return false;
    gl_renderer_shutdown();
    gr_set_backend(1);
    gr_set_scale(scale);
    if (!gl_renderer_init_context(win)) return false;
    gpu_init();
    const std::vector<u16> start = start_image();
    gr_vram_transfer_in(0, 0, 1024, 512, start.data());
    for (u32 word : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(word);
    current = scale;
    return true;
}

void BM_GlFrame2000Primitives(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    if (!use_scale(scale)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::vector<u32> words = scene_2000();
    u16 word = 0;
    for (auto _ : state) {
        for (u32 w : words) gpu_write_gp0(w);
        gl_renderer_fbo_peek(0, 0, 1, 1, &word);
        benchmark::DoNotOptimize(word);
    }
    state.counters["scale"] = scale;
    state.counters["primitives"] = 2000;
}
BENCHMARK(BM_GlFrame2000Primitives)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
