// Display read-back at internal resolution and the 24-bit display's upload
// skip: reads refused by their bounds and stride, alpha forced opaque, and
// the movie's band cleared to black with forced presents when it ends.
#include <gtest/gtest.h>

#include <vector>

#include "render/gl/gl_display.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

class GlDisplayTest : public ::testing::Test {
protected:
    void start(int scale) {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(scale);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        ASSERT_EQ(gr_scale(), scale);
        gpu_init();
        for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
    }
    void TearDown() override {
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    static void fill(u32 bgr, int x, int y, int w, int h) {
        gpu_write_gp0(0x02000000u | bgr);
        gpu_write_gp0(static_cast<u32>(y) << 16 | static_cast<u32>(x));
        gpu_write_gp0(static_cast<u32>(h) << 16 | static_cast<u32>(w));
    }
    // A 16 x 16 flat rectangle: a draw, which runs the 24-bit policy first.
    static void draw_rect(int x, int y) {
        gpu_write_gp0(0x60000000u);
        gpu_write_gp0(static_cast<u32>(y) << 16 | static_cast<u32>(x));
        gpu_write_gp0(16u << 16 | 16u);
    }
};

TEST_F(GlDisplayTest, ReadAtScale4RefusesBadStridesAndBounds) {
    start(4);
    fill(0x0000F8u, 0, 0, 320, 240);
    std::vector<u32> buf(1280 * 960 + 16, 0x12345678u);
    i32 ow = 0, oh = 0;
    EXPECT_EQ(gl_read_display_argb(0, 0, 320, 240, buf.data(), 5120, buf.size(), &ow, &oh), 1228800);
    EXPECT_EQ(ow, 1280);
    EXPECT_EQ(oh, 960);
    for (size_t i = 0; i < 1228800; ++i) ASSERT_EQ(buf[i] >> 24, 0xFFu) << i;
    EXPECT_GE(static_cast<int>(buf[640 * 1280 + 640] >> 16 & 0xFF), 0xF0);  // red in B, G, R, A bytes
    EXPECT_EQ(buf[1228800], 0x12345678u);                                    // nothing past the rectangle
    const struct {
        const char* name;
        i32 x, y, w, h, stride;
        size_t max;
    } refused[] = {
        {"stride_not_multiple_of_4", 0, 0, 320, 240, 5118, buf.size()},
        {"stride_too_small", 0, 0, 320, 240, 5116, buf.size()},
        {"past_column_1024", 705, 0, 320, 240, 5120, buf.size()},
        {"past_row_512", 0, 300, 320, 240, 5120, buf.size()},
        {"negative_x", -1, 0, 320, 240, 5120, buf.size()},
        {"too_few_pixels_allowed", 0, 0, 320, 240, 5120, 1228799},
    };
    for (const auto& c : refused)
        EXPECT_EQ(gl_read_display_argb(c.x, c.y, c.w, c.h, buf.data(), c.stride, c.max, nullptr, nullptr), 0) << c.name;
    EXPECT_EQ(gl_renderer_read_display_hires(0, 0, 16, 16, buf.data(), buf.size(), &ow, &oh), 64 * 64);
}

TEST_F(GlDisplayTest, MovieBandIsClearedAndPresentsForcedWhenTheMovieEnds) {
    start(2);
    fill(0xF8F8F8u, 0, 0, 512, 511);  // white everywhere
    fill(0xF8F8F8u, 512, 0, 512, 511);
    gpu_write_gp1(0x05000000u);        // display origin (0, 0)
    gpu_write_gp1(0x08000000u | 0x10u | 0x01u);  // 320 wide, 24-bit
    ASSERT_EQ(gpu_display_is_depth24(), 1);
    draw_rect(1008, 496);
    gpu_write_gp1(0x08000000u | 0x01u);  // back to 15-bit
    draw_rect(1008, 496);
    std::vector<u32> px(64 * 64);
    ASSERT_EQ(gl_read_display_argb(0, 0, 32, 32, px.data(), 64 * 4, px.size(), nullptr, nullptr), 64 * 64);
    EXPECT_EQ(px[0] & 0xFFFFFFu, 0u);  // inside the band: black
    ASSERT_EQ(gl_read_display_argb(1000, 0, 16, 16, px.data(), 32 * 4, px.size(), nullptr, nullptr), 32 * 32);
    EXPECT_NE(px[0] & 0xFFFFFFu, 0u);  // outside it: still white
    EXPECT_EQ(gl_present_stats().forced_remaining, GL_FORCED_PRESENTS);
}

TEST_F(GlDisplayTest, DualRasterClearsTheGpuDirtyMark) {
    start(1);
    fill(0x00F800u, 0, 0, 64, 64);
    EXPECT_EQ(gl_renderer_set_cpu_auth_dual(1), 1);
    EXPECT_EQ(g_gl.gpu_dirty, 0);
    EXPECT_EQ(g_gl.cpu_dirty.valid, 0);
    EXPECT_EQ(gl_renderer_set_cpu_auth_dual(0), 0);
}

}  // namespace
