// Glow marking for bloom: while bloom wants the mask, every batch sets
// stencil bit 2 under glowing pixels (additive semi-transparency, precise
// 3-D geometry) and clears it under opaque 2-D draws, in the surface, in the
// window tiles' replay and in a native-wide target. A generated frame being
// drawn marks nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_state.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;
constexpr int k_scale = 2;

void draw(const std::vector<u32>& words) {
    for (u32 w : words) gpu_write_gp0(w);
}

void full_area() { draw({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}); }

void flush_all() {
    flush_flat_batch_impl();
    flush_tex_batch_impl();
    hiw_flush_queue();
}

// The glow bit of the surface pixel at the centre of a framebuffer's
// scaled block for the given column and row of that framebuffer.
bool glow_at(GLuint fbo, int col, int row, int scale) {
    u8 s = 0;
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glReadPixels(col * scale + scale / 2, row * scale + scale / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return (s & GL_BCLS_BIT) != 0;
}

// A monochrome rectangle; semi < 0 is opaque, else that blend mode.
std::vector<u32> rect(int semi, int x, int y, int w, int h) {
    const u32 op = semi < 0 ? 0x60A0A0A0u : 0x62A0A0A0u;
    return {draw_mode(0, semi < 0 ? 0 : semi, 0), op, xy(x, y), static_cast<u32>(h) << 16 | static_cast<u32>(w)};
}

// An opaque flat triangle with precise coordinates and depths: 3-D geometry.
void triangle_3d(int x, int y, int size) {
    const i32 xs[3] = {x, x + size, x}, ys[3] = {y, y, y + size};
    const u16 colours[3] = {0x4210u, 0x4210u, 0x4210u};
    g_gl.pc_valid = g_gl.pz_valid = 1;
    for (int i = 0; i < 3; ++i) {
        g_gl.pc_x[i] = static_cast<float>(xs[i]);
        g_gl.pc_y[i] = static_cast<float>(ys[i]);
        g_gl.pz[i] = 2000.0f;
    }
    gpu_geometry(GL_PRIM_TRIANGLES, xs, ys, colours, 3, -1);
    g_gl.pc_valid = g_gl.pz_valid = 0;
}

struct Probe {
    int x, y;
    bool glow;
};
struct Case {
    const char* name;
    void (*scene)();
    std::vector<Probe> probes;
};

// Draws over (10..109, 10..59); probes inside and outside.
const Case k_cases[] = {
    {"additive_marks_its_pixels", [] { draw(rect(1, 10, 10, 100, 50)); }, {{20, 20, true}, {200, 20, false}}},
    {"quarter_add_marks", [] { draw(rect(3, 10, 10, 100, 50)); }, {{20, 20, true}}},
    {"average_and_subtract_do_not",
     [] {
         draw(rect(0, 10, 10, 100, 50));
         draw(rect(2, 10, 60, 100, 50));
     },
     {{20, 20, false}, {20, 70, false}}},
    {"opaque_2d_clears_what_it_covers",
     [] {
         draw(rect(1, 10, 10, 100, 50));
         draw(rect(-1, 10, 10, 50, 50));
     },
     {{20, 20, false}, {80, 20, true}}},
    {"precise_3d_marks_opaque_too", [] { triangle_3d(10, 10, 60); }, {{15, 15, true}, {65, 65, false}}},
    {"textured_additive_marks_its_stp_texels",
     [] {
         // A 15-bit sprite whose every texel has its STP bit, added.
         std::vector<u16> texels(32 * 32, 0xFC1Fu);
         gr_vram_transfer_in(512, 256, 32, 32, texels.data());
         draw({draw_mode(k_page15, 1, 2), 0x66808080u, xy(10, 10), uv(0, 0, 0), 32u << 16 | 32u});
     },
     {{20, 20, true}, {60, 20, false}}},
};

class GlBclsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(k_scale);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gl_renderer_set_dithering(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_set_bloom(0.0f);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    void SetUp() override {
        ::unsetenv("PSX_BLOOM");
        gr_set_backend(1);
        gpu_init();
        gr_fill_rect(0, 0, 1024, 512, 0x0421u);
        full_area();
        gl_renderer_set_bloom(1.0f);
        ASSERT_EQ(postfx_bcls_on(), 1);
        // Clear every glow mark left by an earlier test.
        p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
        p_glDisable(GL_SCISSOR_TEST);
        p_glStencilMask(GL_BCLS_BIT);
        p_glClearStencil(0);
        p_glClear(GL_STENCIL_BUFFER_BIT);
        p_glStencilMask(0xFF);
        p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void TearDown() override { g_gl.fg_drawing = 0; }
};

TEST_F(GlBclsTest, BatchesMarkAndClearTheGlowBit) {
    for (const Case& c : k_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.scene();
        flush_all();
        for (const Probe& p : c.probes)
            EXPECT_EQ(glow_at(g_gl.hr_fbo, p.x, p.y, g_gl.hr_scale), p.glow) << p.x << "," << p.y;
    }
}

TEST_F(GlBclsTest, NothingIsMarkedWhileAGeneratedFrameDrawsOrBloomIsOff) {
    for (int off_by_bloom : {0, 1}) {
        SCOPED_TRACE(off_by_bloom ? "bloom off" : "generated frame");
        if (off_by_bloom) gl_renderer_set_bloom(0.0f);
        else g_gl.fg_drawing = 1;
        draw(rect(1, 10, 10, 100, 50));
        triangle_3d(200, 10, 60);
        flush_all();
        g_gl.fg_drawing = 0;
        EXPECT_FALSE(glow_at(g_gl.hr_fbo, 20, 20, g_gl.hr_scale));
        EXPECT_FALSE(glow_at(g_gl.hr_fbo, 205, 15, g_gl.hr_scale));
        // Colour is drawn all the same.
        std::vector<u32> px(static_cast<size_t>(g_gl.hr_scale) * g_gl.hr_scale);
        ASSERT_EQ(gl_renderer_read_surface(20, 20, 1, 1, px.data()), 1);
        EXPECT_NE(px[0] & 0xFFFFFFu, 0x080808u);
        SetUp();
    }
}

TEST_F(GlBclsTest, TheWideTargetIsMarkedLikeTheSurface) {
    constexpr int k_wide = 424, k_margin = 52;
    gl_renderer_set_wide_fast(0);
    gr_wide_configure(k_wide, k_margin);
    gr_wide_set_target(0);
    gr_wide_clear(0, 0, 512, 0x0C63u);
    // Additive across the whole picture, then an opaque 2-D rectangle over
    // its left part; geometry left of the picture reaches the margin.
    draw(rect(1, -40, 10, 200, 50));
    draw(rect(-1, 0, 10, 40, 50));
    flush_all();
    const GLuint fbo = wide_fbo_existing(0);
    ASSERT_NE(fbo, 0u);
    const int t = g_gl.out_scale;
    EXPECT_TRUE(glow_at(fbo, k_margin - 20, 20, t));   // in the left margin
    EXPECT_FALSE(glow_at(fbo, k_margin + 20, 20, t));  // under the opaque rectangle
    EXPECT_TRUE(glow_at(fbo, k_margin + 100, 20, t));
    EXPECT_FALSE(glow_at(fbo, k_margin + 100, 100, t));
    gr_wide_configure(0, 0);
    gl_renderer_set_wide_fast(1);
}

class GlBclsTileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        ::setenv("PSX_GL_HIRES_WINDOW", "1", 1);
        gr_set_backend(1);
        gr_set_scale(k_scale);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        ::unsetenv("PSX_GL_HIRES_WINDOW");
        gl_renderer_set_dithering(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_set_bloom(0.0f);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
};

TEST_F(GlBclsTileTest, TheTileReplayMarksAndClearsTheGlowBit) {
    ASSERT_EQ(g_gl.hiw, 1);
    gpu_init();
    full_area();
    gl_renderer_set_bloom(1.0f);
    const HiwTile* t = hiw_ensure(0, 384);
    ASSERT_NE(t, nullptr);
    const GLuint fbo = t->fbo;
    draw(rect(1, 10, 10, 100, 50));
    draw(rect(-1, 10, 10, 50, 50));
    triangle_3d(200, 10, 60);
    flush_all();
    const struct {
        int x, y;
        bool glow;
    } probes[] = {{20, 20, false}, {80, 20, true}, {205, 15, true}, {300, 200, false}};
    for (const auto& p : probes) {
        EXPECT_EQ(glow_at(fbo, p.x, p.y, g_gl.out_scale), p.glow) << "tile " << p.x << "," << p.y;
        EXPECT_EQ(glow_at(g_gl.hr_fbo, p.x, p.y, 1), p.glow) << "surface " << p.x << "," << p.y;
    }
}

TEST_F(GlBclsTileTest, TheCentreCopyCarriesTheGlowMarksIntoTheWideTarget) {
    constexpr int k_wide = 424, k_margin = 52;
    gpu_init();
    full_area();
    gl_renderer_set_bloom(1.0f);
    gl_renderer_set_wide_fast(1);
    const i32 stretch = g_ws_bd_stretch_on;
    g_ws_bd_stretch_on = 0;
    gr_wide_configure(k_wide, k_margin);
    gr_wide_set_target(0);
    gr_wide_clear(0, 0, 512, 0x0C63u);
    // The displayed columns' tile exists, as after the first present.
    ASSERT_NE(hiw_ensure(0, 384), nullptr);
    // Inside the picture only: the target receives it through the copy.
    draw(rect(1, 100, 10, 100, 50));
    flush_all();
    const GLuint target = wide_fbo_existing(0);
    ASSERT_NE(target, 0u);
    EXPECT_FALSE(glow_at(target, k_margin + 150, 20, g_gl.out_scale));  // not drawn there
    std::vector<u32> px(static_cast<size_t>(k_wide) * 240 * g_gl.out_scale * g_gl.out_scale);
    ASSERT_GT(gr_render_wide_display(px.data(), k_wide * 4 * g_gl.out_scale, 0, 0, 240), 0);
    const GLuint fbo = wide_fbo_existing(0);
    ASSERT_NE(fbo, 0u);
    EXPECT_TRUE(glow_at(fbo, k_margin + 150, 20, g_gl.out_scale));
    EXPECT_FALSE(glow_at(fbo, k_margin + 50, 20, g_gl.out_scale));
    gr_wide_configure(0, 0);
    g_ws_bd_stretch_on = stretch;
}

}  // namespace
