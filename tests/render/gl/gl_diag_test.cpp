// Renderer reports: the maximum scale under a GPU size limit and a memory
// budget, the scale report of a live context, the present probe, the full
// VRAM comparison, primitive counts and the widescreen aspect fit.
#include <gtest/gtest.h>

#include "render/gl/gl_diag.h"
#include "render/gl/gl_state.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

TEST(GlDiag, MaximumScale) {
    constexpr u64 mib = 1024ull * 1024ull;
    const struct {
        i32 limit;
        u64 budget;
        i32 want;
    } cases[] = {
        {0, 0, 32},            // nothing reported
        {0, 64 * mib, 4},      // 4 x 4 x 4 MiB
        {0, 4096 * mib, 32},   // at least 4 GiB
        {16384, 0, 32},        // the tile height limit: 16384 / 512
        {8192, 0, 16},         // 8192 / 512 above the width limit of 8
        {4096, 64 * mib, 8},   // budget 4, width 4, tile height 8
        {300, 0, 1},           // below one 1x surface
    };
    for (const auto& c : cases) EXPECT_EQ(gl_max_scale_for(c.limit, c.budget), c.want) << c.limit << " " << c.budget;
}

TEST(GlDiag, ScaleReportAndPresentProbe) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(3);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    ScaleInfo s{};
    ASSERT_EQ(gl_renderer_scale_info(&s), 1);
    EXPECT_EQ(s.requested, 3);
    EXPECT_EQ(s.effective, 3);
    EXPECT_EQ(s.surface_w, 3072);
    EXPECT_EQ(s.surface_h, 1536);
    EXPECT_EQ(s.drawable_w, 320);
    EXPECT_GE(s.max_scale, 3);
    EXPECT_EQ(gl_renderer_scale_info(nullptr), 0);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_EQ(gl_renderer_pres_total(), 1u);
    GlPresentRecord rec{};
    EXPECT_EQ(gl_renderer_pres_get(0, &rec), 1);
    EXPECT_EQ(gl_renderer_pres_get(1, &rec), 0);
    u64 skipped = 0, swaps = 0;
    i32 forced = -1;
    gl_renderer_present_probe_take(&skipped, &swaps, nullptr, &forced);
    EXPECT_EQ(skipped, 1u);
    EXPECT_EQ(swaps, 1u);
    EXPECT_EQ(forced, 0);
    gl_renderer_present_probe_take(&skipped, &swaps, nullptr, nullptr);
    EXPECT_EQ(skipped, 0u);  // read and zeroed
    EXPECT_EQ(swaps, 0u);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

TEST(GlDiag, VramComparisonPrimitivesAndAspectFit) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(4);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    // A flat rectangle and a textured sprite, then a present: the scene had
    // two primitives, one textured.
    for (u32 word : {0xE1000400u, 0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u}) gpu_write_gp0(word);
    for (u32 word : {0x60FF0000u, 0x00100010u, 0x00100010u}) gpu_write_gp0(word);
    for (u32 word : {0x64808080u, 0x00400040u, 0x00000000u, 0x00100010u}) gpu_write_gp0(word);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    double share = -1.0;
    EXPECT_EQ(gl_renderer_perf_prim_split(&share), 2u);
    EXPECT_DOUBLE_EQ(share, 0.5);
    // With the CPU copy brought up to date the GPU mirror equals it; then
    // one CPU pixel is changed.
    gl_renderer_sync_cpu();
    u32 count = 99;
    VramDiffBox box{};
    EXPECT_EQ(gl_renderer_vram_diff(&count, &box, nullptr, nullptr), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(box.x0, 1024);
    EXPECT_EQ(box.y1, -1);
    g_gl.vram[200 * 1024 + 700] ^= 0x1234;
    i32 pos[16] = {};
    u16 val[16] = {};
    EXPECT_EQ(gl_renderer_vram_diff(&count, &box, pos, val), 2);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(box.x0, 700);
    EXPECT_EQ(box.y0, 200);
    EXPECT_EQ(pos[0], 700);
    EXPECT_EQ(val[0] ^ val[1], 0x1234);
    g_gl.vram[200 * 1024 + 700] ^= 0x1234;
    // The aspect fit at scale 4.
    const struct {
        i32 limit, base, aw, ah, changed, want_w, want_h;
    } cases[] = {
        {4096, 320, 16, 9, 0, 16, 9},     // 1024 >= 426
        {3200, 640, 16, 9, 1, 799, 480},  // 800 < 854
        {1000, 320, 16, 9, 1, 4, 3},      // below 512 x 4: 4:3
    };
    for (const auto& c : cases) {
        g_gl.gl_max_dim = c.limit;
        i32 aw = c.aw, ah = c.ah;
        EXPECT_EQ(gl_renderer_fit_wide_aspect(c.base, &aw, &ah), c.changed) << c.limit;
        EXPECT_EQ(aw, c.want_w) << c.limit;
        EXPECT_EQ(ah, c.want_h) << c.limit;
    }
    EXPECT_EQ(gl_renderer_perf_aggregate(-1, nullptr), 0);
    EXPECT_GT(gl_renderer_perf_frequency(), 0u);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

}  // namespace
