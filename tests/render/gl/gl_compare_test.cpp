// The OpenGL backend against the software renderer: every GPU command
// fixture runs on both from the same starting VRAM, and the VRAM read back
// through the OpenGL backend must equal the software renderer's (exactly,
// or within one 5-bit step where the fixture blends or shades). The same
// scene drawn at internal scale 4 is written as a PNG to look at.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

struct Mismatch {
    int count = 0;
    int coverage = 0;  // drawn by one renderer only
    int max_step = 0;  // largest channel difference where both drew
    std::string first;
};

void run_on(int backend, const std::vector<u16>& start, const std::vector<u32>& words, std::vector<u16>* out,
            int filter = 0) {
    gr_set_backend(backend);
    gpu_init();
    gr_set_texture_filter(filter);
    gpu_set_gp0_source(0xFFFFFFFFu);
    gr_vram_transfer_in(0, 0, 1024, 512, start.data());
    for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
    for (u32 w : words) gpu_write_gp0(w);
    out->assign(1024 * 512, 0);
    gr_vram_transfer_out(0, 0, 1024, 512, out->data());
}

Mismatch compare(const std::vector<u16>& start, const std::vector<u16>& sw, const std::vector<u16>& gl, int tolerance,
                 bool ignore_mask) {
    Mismatch m;
    for (int i = 0; i < 1024 * 512; ++i) {
        const u16 a = sw[i], b = gl[i];
        if (a == b) continue;
        bool bad = !ignore_mask && ((a ^ b) & 0x8000u);
        int step = 0;
        for (int sh = 0; sh < 15; sh += 5) {
            const int d = std::abs(static_cast<int>((a >> sh) & 31u) - static_cast<int>((b >> sh) & 31u));
            step = std::max(step, d);
            if (d > tolerance) bad = true;
        }
        if (!bad) continue;
        if (a == start[i] || b == start[i]) ++m.coverage;
        else m.max_step = std::max(m.max_step, step);
        if (m.count++ == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "(%d, %d): software %04X, opengl %04X", i % 1024, i / 1024, a, b);
            m.first = text;
        }
    }
    return m;
}

class GlCompareTest : public ::testing::TestWithParam<gl_scene::Fixture> {
protected:
    static void SetUpTestSuite() { set_up_at(1); }
    static void set_up_at(int scale) {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(scale);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        ASSERT_EQ(gr_scale(), scale);
        // The software renderer does not dither: compare undithered output.
        gl_renderer_set_dithering(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
};

TEST_P(GlCompareTest, MatchesTheSoftwareRenderer) {
    ASSERT_EQ(gl_renderer_ready(), 1);
    const gl_scene::Fixture& f = GetParam();
    const std::vector<u16> start = gl_scene::start_image();
    std::vector<u16> sw, gl;
    run_on(0, start, f.gp0, &sw, f.filter);
    run_on(1, start, f.gp0, &gl, f.filter);
    ASSERT_NE(sw, start) << "the fixture draws nothing";
    const Mismatch m = compare(start, sw, gl, f.tolerance, f.stp_texels);
    EXPECT_EQ(m.count, 0) << m.count << " pixels differ (" << m.coverage << " drawn by one renderer only, largest step "
                          << m.max_step << "), first at " << m.first;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GlCompareTest, ::testing::ValuesIn(gl_scene::fixtures()),
                         [](const ::testing::TestParamInfo<gl_scene::Fixture>& i) { return i.param.name; });

// At internal scale 2 the VRAM read back (one texel of each 2 x 2 block)
// still equals the software renderer's. Filtered textures and sloped lines
// are drawn at the internal scale there (the finer picture differs from
// the 1x one by design), so they are compared at scale 1 only.
std::vector<gl_scene::Fixture> native_fixtures() {
    std::vector<gl_scene::Fixture> out;
    for (const gl_scene::Fixture& f : gl_scene::fixtures())
        if (f.filter == 0 && f.name != "lines") out.push_back(f);
    return out;
}

class GlCompareTest2x : public GlCompareTest {
protected:
    static void SetUpTestSuite() { set_up_at(2); }
};

TEST_P(GlCompareTest2x, MatchesTheSoftwareRendererAtScale2) {
    ASSERT_EQ(gl_renderer_ready(), 1);
    const gl_scene::Fixture& f = GetParam();
    const std::vector<u16> start = gl_scene::start_image();
    std::vector<u16> sw, gl;
    run_on(0, start, f.gp0, &sw, f.filter);
    run_on(1, start, f.gp0, &gl, f.filter);
    const Mismatch m = compare(start, sw, gl, f.tolerance, f.stp_texels);
    EXPECT_EQ(m.count, 0) << m.count << " pixels differ (" << m.coverage << " drawn by one renderer only, largest step "
                          << m.max_step << "), first at " << m.first;
}

// The displayed area read at the internal scale equals the software
// renderer's high-resolution image at the same scale, also where it wraps
// past the right edge of VRAM.
TEST_F(GlCompareTest2x, DisplayAtTheInternalScale) {
    using namespace gl_scene;
    const std::vector<u16> start = start_image();
    const std::vector<u32> words = {draw_mode(k_page8, 0, 1), 0x65000000u, xy(20, 30), uv(3, 5, clut(0, k_clut_plain_y + 1)),
                                    100u << 16 | 90u, 0x6000F0F0u, xy(150, 40), 30u << 16 | 60u, 0x0260A0F0u,
                                    xy(960, 100), 40u << 16 | 64u};
    std::vector<u32> images[2];
    for (int backend = 0; backend < 2; ++backend) {
        std::vector<u16> ignored;
        if (backend == 0) gr_set_backend(0);
        gr_set_scale(2);
        run_on(backend, start, words, &ignored);
        ASSERT_EQ(gr_scale(), 2);
        images[backend].assign(static_cast<size_t>(640) * 480, 0);
        EXPECT_EQ(gr_render_display_hires(images[backend].data(), 640 * 4, 1000, 20, 320, 240), 640 * 480);
    }
    int wrong = 0;
    for (size_t i = 0; i < images[0].size(); ++i) wrong += images[0][i] != images[1][i];
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GlCompareTest2x, ::testing::ValuesIn(native_fixtures()),
                         [](const ::testing::TestParamInfo<gl_scene::Fixture>& i) { return i.param.name; });

// A shaded textured quad that maps one texel to one pixel with neutral
// vertex colours draws exactly the texel under each pixel. (The software
// rasteriser's span interpolation picks the texel to the left at some
// pixels here, so the texels themselves are the reference.)
TEST_F(GlCompareTest, ShadedTexturedQuadDrawsTheTexelUnderEachPixel) {
    using namespace gl_scene;
    const std::vector<u16> start = start_image();
    const u32 c4 = clut(0, k_clut_plain_y);
    std::vector<u16> gl;
    run_on(1, start,
           {0x3C808080u, xy(40, 40), uv(0, 0, c4), 0x00808080u, xy(104, 40), uv(64, 0, tpage(k_page4, 0, 0)),
            0x00808080u, xy(40, 104), uv(0, 64, 0), 0x00808080u, xy(104, 104), uv(64, 64, 0)},
           &gl);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const u16 word = start[y * 1024 + 640 + (x >> 2)];
            const u16 texel = start[k_clut_plain_y * 1024 + ((word >> (4 * (x & 3))) & 15)];
            const u16 want = texel ? texel : start[(40 + y) * 1024 + 40 + x];
            if (gl[(40 + y) * 1024 + 40 + x] != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// The whole table drawn as one scene at internal scale 4; the drawn area
// (512 x 256 native pixels) is written as a 2048 x 1024 PNG.
TEST(GlScene, DrawnAtScale4AsAPicture) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(4);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    EXPECT_EQ(gr_scale(), 4);
    using namespace gl_scene;
    const std::vector<u16> start = picture_image();
    gpu_init();
    gr_vram_transfer_in(0, 0, 1024, 512, start.data());
    const u32 c4 = clut(0, k_clut_plain_y), c8 = clut(0, k_clut_plain_y + 1), cs = clut(0, k_clut_stp_y);
    const std::vector<u32> scene = {
        0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u,
        // Gouraud backdrop.
        0x38401008u, xy(0, 0), 0x00100840u, xy(512, 0), 0x00083010u, xy(0, 256), 0x00200820u, xy(512, 256),
        // A rotated, scaled checkerboard and a rotated XOR pattern.
        0x2C808080u, xy(40, 20), uv(0, 0, c4), xy(200, 50), uv(255, 0, tpage(k_page4, 0, 0)), xy(10, 180),
        uv(0, 255, 0), xy(170, 210), uv(255, 255, 0),
        0x2C808080u, xy(260, 10), uv(0, 0, c8), xy(360, 30), uv(255, 0, tpage(k_page8, 0, 1)), xy(240, 110),
        uv(0, 255, 0), xy(340, 130), uv(255, 255, 0),
        // Gouraud-shaded colour ramp.
        0x3CF8F8F8u, xy(380, 20), uv(0, 0, 0), 0x00F81010u, xy(500, 40), uv(255, 0, tpage(k_page15, 0, 2)),
        0x001010F8u, xy(370, 150), uv(0, 255, 0), 0x0010F810u, xy(490, 170), uv(255, 255, 0),
        // Semi-transparent sprites in the four blend modes over a white band.
        0x60F0F0F0u, xy(20, 200), 40u << 16 | 480u,
        draw_mode(k_page8, 0, 1), 0x67000000u, xy(30, 190), uv(0, 0, cs), 60u << 16 | 100u,
        draw_mode(k_page8, 1, 1), 0x67000000u, xy(150, 190), uv(0, 0, cs), 60u << 16 | 100u,
        draw_mode(k_page8, 2, 1), 0x67000000u, xy(270, 190), uv(0, 0, cs), 60u << 16 | 100u,
        draw_mode(k_page8, 3, 1), 0x67000000u, xy(390, 190), uv(0, 0, cs), 60u << 16 | 100u,
        // Thin shapes whose edges show the internal scale: a fan of lines and slivers.
        0x40F8F8F8u, xy(210, 140), xy(250, 180), 0x40F8F8F8u, xy(210, 140), xy(300, 150),
        0x4000F8F8u, xy(210, 140), xy(220, 185),
        0x20F8F800u, xy(205, 60), xy(235, 62), xy(215, 130),
        // A texture window repeating a corner of the checkerboard.
        0xE2000000u | 0x18u | 0x18u << 5, draw_mode(k_page4, 0, 0), 0x65000000u, xy(430, 80), uv(0, 0, c4),
        50u << 16 | 70u, 0xE2000000u};
    for (u32 word : scene) gpu_write_gp0(word);
    const int s = 4, pw = 512 * s, ph = 256 * s;
    std::vector<u32> px(static_cast<size_t>(pw) * ph);
    ASSERT_EQ(gl_renderer_read_surface(0, 0, 512, 256, px.data()), 1);
    std::vector<u8> rgb(static_cast<size_t>(pw) * ph * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        rgb[3 * i] = static_cast<u8>(px[i] >> 16);
        rgb[3 * i + 1] = static_cast<u8>(px[i] >> 8);
        rgb[3 * i + 2] = static_cast<u8>(px[i]);
    }
    const std::string path = std::string(CORVANE_GL_OUTPUT_DIR) + "/gl_scene_4x.png";
    ASSERT_NE(stbi_write_png(path.c_str(), pw, ph, 3, rgb.data(), pw * 3), 0) << path;
    // The 4x picture holds detail a 1x one cannot: some 4 x 4 block whose
    // pixels are not all equal (an edge drawn at the internal scale).
    bool finer = false;
    for (int by = 0; by < 256 && !finer; ++by)
        for (int bx = 0; bx < 512 && !finer; ++bx) {
            const u32 first = px[static_cast<size_t>(by * s) * pw + bx * s];
            for (int k = 0; k < s * s && !finer; ++k)
                finer = px[static_cast<size_t>(by * s + k / s) * pw + bx * s + k % s] != first;
        }
    EXPECT_TRUE(finer);
    gl_renderer_shutdown();
    gr_set_scale(1);
    gr_set_backend(0);
}

}  // namespace
