// Precise geometry in the OpenGL renderer: opaque triangles with precise
// positions and GTE depths are depth-tested against the batches drawn
// before them, so a nearer triangle stays in front whatever the drawing
// order; a fill or a new draw area starts the
// depth buffer over, and triangles nearer than the near limit or
// semi-transparent ones are drawn as the console orders them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

constexpr u16 k_red = 0x001F, k_green = 0x03E0, k_blue = 0x7C00;

class GlDepthTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gl_renderer_set_dithering(0);
        gl_renderer_set_pgxp_depth(1);
        gpu_init();
        std::vector<u16> dark(1024 * 512, 0x0421u);
        gr_vram_transfer_in(0, 0, 1024, 512, dark.data());
        gr_set_draw_area(0, 0, 1023, 511);
    }
    void TearDown() override {
        gl_renderer_set_pgxp_depth(0);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    // An opaque flat triangle over (x, y)-(x + 100, y + 100) at depth z.
    static void triangle(int x, int y, float z, u16 colour, int semi = -1) {
        gr_set_semi_transparency(semi >= 0, semi < 0 ? 0 : semi);
        gr_set_precise_triangle(1, x << 16, y << 16, (x + 100) << 16, y << 16, x << 16, (y + 100) << 16);
        gr_set_depth_triangle(1, z, z, z);
        gr_draw_flat_triangle(x, y, x + 100, y, x, y + 100, colour);
    }
    static u16 at(int x, int y) {
        u16 v = 0;
        gr_vram_transfer_out(x, y, 1, 1, &v);
        return v;
    }
};

TEST_F(GlDepthTest, TheNearerTriangleStaysInFront) {
    triangle(10, 10, 2000.0f, k_red);
    gr_set_draw_offset(0, 0);            // ends the batch
    triangle(20, 20, 5000.0f, k_green);  // farther, drawn later
    EXPECT_EQ(at(30, 30), k_red);
    EXPECT_EQ(at(105, 21), k_green);  // outside the nearer triangle
    u64 tris = 0, clears = 0;
    gl_renderer_pgxp_render_stats(&tris, &clears, nullptr);
    EXPECT_EQ(tris, 2u);
    EXPECT_EQ(clears, 1u);
}

TEST_F(GlDepthTest, TheWideTargetIsDepthTestedToo) {
    gr_wide_configure(424, 52);
    gr_wide_set_target(0);
    gr_wide_clear(0, 0, 512, 0);
    triangle(-40, 10, 2000.0f, k_red);  // reaches into the left margin
    gr_set_draw_offset(0, 0);
    triangle(-30, 20, 5000.0f, k_green);
    std::vector<u32> px(424 * 240);
    ASSERT_EQ(gr_render_wide_display(px.data(), 424 * 4, 0, 0, 240), 424 * 240);
    EXPECT_EQ(px[30 * 424 + (-20 + 52)] & 0xFFFFFFu, 0xF80000u);  // red in front, in the margin
    EXPECT_EQ(px[21 * 424 + (65 + 52)] & 0xFFFFFFu, 0x00F800u);   // green where only it lies
    gr_wide_configure(0, 0);
}

TEST_F(GlDepthTest, WithoutDepthTheLaterTriangleCovers) {
    gl_renderer_set_pgxp_depth(0);
    triangle(10, 10, 2000.0f, k_red);
    gr_set_draw_offset(0, 0);
    triangle(20, 20, 5000.0f, k_green);
    EXPECT_EQ(at(30, 30), k_green);
}

TEST_F(GlDepthTest, NearLimitAndSemiTransparencyKeepTheDrawingOrder) {
    triangle(10, 10, 2000.0f, k_red);
    gr_set_draw_offset(0, 0);
    triangle(20, 20, 900.0f, k_green);  // nearer than the near limit: not tested
    EXPECT_EQ(at(30, 30), k_green);
    triangle(200, 10, 2000.0f, k_red);
    gr_set_draw_offset(0, 0);
    triangle(210, 20, 5000.0f, k_blue, 1);  // semi-transparent: drawn, added
    EXPECT_EQ(at(220, 30), static_cast<u16>(k_red | k_blue));
}

TEST_F(GlDepthTest, AFillStartsTheDepthBufferOver) {
    triangle(10, 10, 2000.0f, k_red);
    gr_fill_rect(0, 0, 256, 256, 0);
    triangle(20, 20, 5000.0f, k_green);
    EXPECT_EQ(at(30, 30), k_green);
    u64 reasons[5];
    gl_renderer_pgxp_depth_clear_reasons(reasons);
    EXPECT_GE(reasons[0], 1u);
    EXPECT_GE(reasons[2], 1u);
}

// The log's name is read once per process: ctest runs this test in a
// process of its own.
TEST_F(GlDepthTest, TheTriangleLogWhileSwitchedOn) {
    char dir[] = "/tmp/corvane_gl_trilog_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/tri.log", on = path + ".on";
    ::setenv("PSX_PGXP_TRI_LOG", path.c_str(), 1);
    std::fclose(std::fopen(on.c_str(), "w"));
    triangle(10, 10, 2000.0f, k_red);
    gr_set_draw_offset(0, 0);
    std::remove(on.c_str());
    triangle(20, 20, 5000.0f, k_green);  // not logged: the switch file is gone
    gr_set_draw_offset(0, 0);
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) text += buf;
        std::fclose(f);
    }
    EXPECT_EQ(text,
              "C\nG 1 -1 1 10.000 10.000 2000.0 110.000 10.000 2000.0 10.000 110.000 2000.0 area 0 0 1023 511\n");
    std::remove(path.c_str());
    ::rmdir(dir);
}

}  // namespace
