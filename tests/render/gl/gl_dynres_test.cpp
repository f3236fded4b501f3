// Dynamic-resolution steps of the OpenGL renderer: stepping down and up
// keeps VRAM and the picture (every new block starts from the old block's
// top-left texel), drawing after a step matches a renderer that started at
// that scale, levels are clamped to the ceiling, a requested level waits
// for the next present and a step inside a render pass is deferred to it.
#include <gtest/gtest.h>

#include <vector>

#include "render/gl/gl_dynres.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

std::vector<u32> scene_words() {
    std::vector<u32> all;
    for (const gl_scene::Fixture& f : gl_scene::fixtures())
        if (f.filter == 0) all.insert(all.end(), f.gp0.begin(), f.gp0.end());
    return all;
}

class GlDynres : public ::testing::Test {
protected:
    void start(int scale, bool dynres) {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(scale);
        gl_renderer_set_dynamic_resolution(dynres ? 1 : 0);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        gpu_set_gp0_source(0xFFFFFFFFu);
        const std::vector<u16> img = gl_scene::start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, img.data());
        for (u32 word : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(word);
        gpu_write_gp1(0x05000000u);           // display at (0, 0)
        gpu_write_gp1(0x08000000u | 0x01u);  // 320 wide
        gpu_write_gp1(0x03000000u);           // display on
    }
    void TearDown() override {
        gl_renderer_set_dynamic_resolution(0);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    static std::vector<u16> vram() {
        std::vector<u16> v(1024 * 512);
        gr_vram_transfer_out(0, 0, 1024, 512, v.data());
        return v;
    }
    static std::vector<u32> surface(int x, int y, int w, int h) {
        const int s = gr_scale();
        std::vector<u32> px(static_cast<size_t>(w) * s * h * s);
        EXPECT_EQ(gl_renderer_read_surface(x, y, w, h, px.data()), 1);
        return px;
    }
};

TEST_F(GlDynres, StepsDownAndUpKeepingVramAndPicture) {
    start(4, true);
    EXPECT_EQ(gl_renderer_dynamic_resolution_ceiling(), 4);
    for (u32 word : scene_words()) gpu_write_gp0(word);
    const std::vector<u16> v4 = vram();
    const std::vector<u32> s4 = surface(0, 0, 512, 256);  // displayed area and beyond
    ASSERT_EQ(gl_renderer_step_internal_scale_now(2), 1);
    EXPECT_EQ(gr_scale(), 2);
    EXPECT_TRUE(vram() == v4);
    const std::vector<u32> s2 = surface(0, 0, 512, 256);
    int differ = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            differ += s2[static_cast<size_t>(2 * y) * 1024 + 2 * x] != s4[static_cast<size_t>(4 * y) * 2048 + 4 * x];
    EXPECT_EQ(differ, 0);
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    EXPECT_EQ(st.steps, 1u);
    EXPECT_EQ(st.from, 4);
    EXPECT_EQ(st.to, 2);
    EXPECT_GE(st.kept_areas, 1);  // at least the drawing area, copied at full quality
    ASSERT_EQ(gl_renderer_step_internal_scale_now(9), 1);  // clamped to the ceiling
    EXPECT_EQ(gr_scale(), 4);
    EXPECT_TRUE(vram() == v4);
    EXPECT_EQ(dyn_apply(4), 1);  // the current level: nothing happens
    gl_renderer_dynres_stats(&st);
    EXPECT_EQ(st.steps, 2u);
    EXPECT_EQ(st.level, 4);
}

TEST_F(GlDynres, DrawingAfterAStepMatchesTheScaleFromTheStart) {
    const std::vector<u32> words = scene_words();
    start(2, false);
    for (u32 word : words) gpu_write_gp0(word);
    const std::vector<u16> direct = vram();
    gl_renderer_shutdown();
    start(4, true);
    ASSERT_EQ(gl_renderer_step_internal_scale_now(2), 1);
    for (u32 word : words) gpu_write_gp0(word);
    EXPECT_TRUE(vram() == direct);
}

TEST_F(GlDynres, RequestsWaitForThePresentAndPassesDeferThem) {
    start(2, true);
    ASSERT_EQ(gl_renderer_request_internal_scale(1), 1);
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    EXPECT_EQ(st.pending, 1);
    EXPECT_EQ(gr_scale(), 2);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_EQ(gr_scale(), 1);
    // Inside a render pass the step waits for the next present.
    g_gl.pass_active = 1;
    EXPECT_EQ(dyn_apply(2), 0);
    gl_renderer_dynres_stats(&st);
    EXPECT_EQ(st.deferred, 1u);
    EXPECT_EQ(st.pending, 2);
    g_gl.pass_active = 0;
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_EQ(gr_scale(), 2);
    // Turning it off returns to the ceiling at the next present.
    ASSERT_EQ(gl_renderer_step_internal_scale_now(1), 1);
    gl_renderer_set_dynamic_resolution(0);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_EQ(gr_scale(), 2);
}

TEST_F(GlDynres, RefusedWithoutASurfaceAboveOne) {
    start(1, true);
    EXPECT_EQ(gl_renderer_dynamic_resolution_ceiling(), 0);
    EXPECT_EQ(gl_renderer_step_internal_scale_now(1), 0);
}

}  // namespace
