// Renderer reports: the maximum scale under a GPU size limit and a memory
// budget, the scale report of a live context, and the present probe.
#include <gtest/gtest.h>

#include "render/gl/gl_diag.h"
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

}  // namespace
