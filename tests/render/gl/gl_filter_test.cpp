// Texture sampling modes of the OpenGL renderer beyond nearest and
// bilinear: footprint averaging (texture LOD) and stable filtering smooth a
// minified noise texture, and the edge-directed mode leaves a texture drawn
// at one texel per pixel exactly as nearest sampling draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;

class GlFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gl_renderer_set_dithering(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_set_texture_lod(0, 1);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }

    // The 15-bit noise page (256 x 128 texels) drawn into 32 x 16 pixels
    // (minified 8:1) as two precise triangles; returns the red channel of
    // the drawn pixels.
    static std::vector<int> minified(int filter) {
        gpu_init();
        gr_set_texture_filter(filter);
        // The noise page without transparent texels, so that every pixel is drawn.
        std::vector<u16> start = start_image();
        for (int y = 256; y < 512; ++y)
            for (int x = 512; x < 768; ++x)
                if (start[y * 1024 + x] == 0) start[y * 1024 + x] = 1;
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        gr_set_draw_area(0, 0, 1023, 511);
        gr_set_color_modulation(128, 128, 128, 1);
        const u16 page = static_cast<u16>(tpage(k_page15, 0, 2));
        auto tri = [&](int x0, int y0, int u0, int v0, int x1, int y1, int u1, int v1, int x2, int y2, int u2, int v2) {
            gr_set_precise_triangle(1, x0 << 16, y0 << 16, x1 << 16, y1 << 16, x2 << 16, y2 << 16);
            gr_draw_textured_triangle(x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, 0, 0, page);
        };
        tri(10, 10, 0, 0, 42, 10, 255, 0, 10, 26, 0, 127);
        tri(42, 10, 255, 0, 10, 26, 0, 127, 42, 26, 255, 127);
        std::vector<u16> out(32 * 16);
        gr_vram_transfer_out(10, 10, 32, 16, out.data());
        std::vector<int> red;
        for (u16 p : out) red.push_back(p & 31);
        return red;
    }

    static double spread(const std::vector<int>& v) {
        double mean = 0, var = 0;
        for (int x : v) mean += x;
        mean /= static_cast<double>(v.size());
        for (int x : v) var += (x - mean) * (x - mean);
        return std::sqrt(var / static_cast<double>(v.size()));
    }
};

TEST_F(GlFilterTest, FootprintAveragingSmoothsMinifiedNoise) {
    gl_renderer_set_texture_lod(0, 1);
    const double nearest = spread(minified(0));
    gl_renderer_set_texture_lod(1, 16);
    const double averaged = spread(minified(0));
    gl_renderer_set_texture_lod(0, 1);
    EXPECT_GT(nearest, 6.0);  // noise of 0..31 values
    EXPECT_LT(averaged, nearest / 3.0);
}

TEST_F(GlFilterTest, StableFilteringSmoothsMinifiedNoise) {
    const double nearest = spread(minified(0));
    const double stable = spread(minified(2));
    EXPECT_LT(stable, nearest / 2.0);
}

TEST_F(GlFilterTest, EdgeDirectedModeAtOneTexelPerPixelIsNearest) {
    const std::vector<u16> start = start_image();
    std::vector<u16> images[2];
    const int filters[2] = {0, 3};
    for (int k = 0; k < 2; ++k) {
        gpu_init();
        gr_set_texture_filter(filters[k]);
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u, draw_mode(k_page8, 0, 1),
                      0x65000000u, xy(20, 20), uv(0, 0, clut(0, k_clut_plain_y + 1)), 100u << 16 | 120u})
            gpu_write_gp0(w);
        images[k].resize(1024 * 512);
        gr_vram_transfer_out(0, 0, 1024, 512, images[k].data());
    }
    EXPECT_EQ(images[0], images[1]);
}

}  // namespace
