// Native-wide targets: with widescreen configured, every primitive is drawn
// a second time, shifted by the margin, into a target wider than the
// display, so that geometry left and right of the 4:3 picture appears.
// The wide picture read back through the OpenGL backend equals the software
// renderer's wide surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/gl/gl_draw.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;
constexpr int k_wide = 424, k_margin = 52;

class GlWideTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gl_renderer_set_dithering(0);
        // The whole target is compared: every batch is drawn into it, none
        // left to the centre copy.
        gl_renderer_set_wide_fast(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_set_wide_fast(1);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }

    // Draws the words with widescreen on and returns the wide picture of
    // rows 0..239 (0xRRGGBB reduced to 5-bit channels).
    static std::vector<u32> wide_picture(int backend, const std::vector<u32>& words) {
        gr_set_backend(backend);
        gpu_init();
        const std::vector<u16> start = start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
        gr_wide_configure(k_wide, k_margin);
        gr_wide_set_target(0);
        gr_wide_clear(0, 0, 512, 0x0C63u);
        for (u32 w : words) gpu_write_gp0(w);
        std::vector<u32> px(static_cast<size_t>(k_wide) * 240, 0);
        const i32 n = gr_render_wide_display(px.data(), k_wide * 4, 0, 0, 240);
        EXPECT_EQ(n, k_wide * 240) << "backend " << backend;
        for (u32& p : px) p = (p >> 3) & 0x1F1F1Fu;
        gr_wide_configure(0, 0);
        return px;
    }
};

TEST_F(GlWideTest, TheWidePictureMatchesTheSoftwareRenderer) {
    const u32 c4 = clut(0, k_clut_plain_y);
    const std::vector<u32> words = {
        // A triangle reaching into both margins.
        0x2000C0F8u, xy(-50, 10), xy(369, 10), xy(-50, 429),
        // A sprite across the left edge and one across the right edge.
        draw_mode(k_page4, 0, 0), 0x65000000u, xy(-40, 100), uv(0, 0, c4), 64u << 16 | 80u,
        0x65000000u, xy(290, 150), uv(16, 16, c4), 64u << 16 | 80u,
        // A band covering the whole 4:3 width: filled across the wide target.
        0x6000F000u, xy(0, 200), 16u << 16 | 320u};
    const std::vector<u32> sw = wide_picture(0, words);
    const std::vector<u32> gl = wide_picture(1, words);
    int wrong = 0, x0 = -1, y0 = -1;
    for (int i = 0; i < k_wide * 240; ++i)
        if (sw[i] != gl[i] && wrong++ == 0) {
            x0 = i % k_wide;
            y0 = i / k_wide;
        }
    EXPECT_EQ(wrong, 0) << "first at (" << x0 << ", " << y0 << ")";
    // The margins hold drawn geometry, not the clear colour.
    EXPECT_NE(gl[20 * k_wide + 10], 0x030303u);
    EXPECT_EQ(gl[205 * k_wide + 2], 0x001E00u);  // the full-width band reaches the left edge
}

// A projected triangle with W = 1 draws what the same textured triangle
// draws; one behind the near plane draws nothing.
TEST_F(GlWideTest, ProjectedTrianglesWithAWideTarget) {
    const std::vector<u16> start = start_image();
    auto begin = [&] {
        gpu_init();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        gr_set_draw_area(0, 0, 1023, 511);
        gr_wide_configure(k_wide, k_margin);
        gr_wide_set_target(0);
    };
    auto vram = [] {
        std::vector<u16> v(1024 * 512);
        gr_vram_transfer_out(0, 0, 1024, 512, v.data());
        return v;
    };
    const u16 page = static_cast<u16>(tpage(k_page4, 0, 0)), cy = static_cast<u16>(k_clut_plain_y);
    gr_set_backend(1);
    begin();
    EXPECT_EQ(gl_renderer_projective_supported(), 1);
    gr_set_color_modulation(128, 128, 128, 1);
    gr_draw_textured_triangle(10, 10, 0, 0, 138, 10, 128, 0, 10, 138, 0, 128, 0, cy, page);
    const std::vector<u16> plain = vram();
    begin();
    const double tri[24] = {10, 10, 1, 0, 0, 1, 1, 1, 138, 10, 1, 128, 0, 1, 1, 1, 10, 138, 1, 0, 128, 1, 1, 1};
    gl_renderer_draw_projected_triangle(tri, page, 0, cy, 1, -1, 1);
    EXPECT_EQ(vram(), plain);
    begin();
    double behind[24];
    for (int i = 0; i < 24; ++i) behind[i] = tri[i] * ((i % 8 == 2) ? 0.5 : 1.0);
    gl_renderer_draw_projected_triangle(behind, page, 0, cy, 1, -1, 1);
    EXPECT_EQ(vram(), start);
    gr_wide_configure(0, 0);
    EXPECT_EQ(gl_renderer_projective_supported(), 0);
}

TEST_F(GlWideTest, NoTargetWithoutWidescreen) {
    gr_set_backend(1);
    gpu_init();
    gr_wide_set_target(0);
    std::vector<u32> px(k_wide);
    EXPECT_EQ(gr_render_wide_display(px.data(), k_wide * 4, 0, 0, 1), 0);
}

}  // namespace
