// Dithering of the OpenGL renderer: with the GPU's dither bit set, shaded
// primitives get the 4 x 4 ordered dither on the native pixel grid before
// their colour is reduced to 5 bits; flat primitives are not dithered, and
// the dithering setting can switch it off.
#include <gtest/gtest.h>

#include <vector>

#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;

class GlDitherTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        std::vector<u16> black(1024 * 512, 0);
        gr_vram_transfer_in(0, 0, 1024, 512, black.data());
    }
    void TearDown() override {
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    // Red channel of the 4 x 4 block at (32, 32) after drawing the words
    // with the dither bit set (GP0 E1 bit 9).
    static std::vector<int> block(std::vector<u32> words) {
        words.insert(words.begin(), {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u, 0xE1000200u});
        for (u32 w : words) gpu_write_gp0(w);
        std::vector<u16> out(16);
        gr_vram_transfer_out(32, 32, 4, 4, out.data());
        std::vector<int> red;
        for (u16 p : out) red.push_back(p & 31);
        return red;
    }
};

// Red 128 everywhere: the dither offsets -4..3 take it to 15 or 16.
const std::vector<int> k_dithered = {15, 16, 15, 16, 16, 15, 16, 15, 15, 16, 15, 16, 16, 15, 16, 15};
const std::vector<int> k_plain(16, 16);

TEST_F(GlDitherTest, ShadedTrianglesAreDithered) {
    gl_renderer_set_dithering(1);
    EXPECT_EQ(block({0x30000080u, xy(0, 0), 0x00000080u, xy(100, 0), 0x00000080u, xy(0, 100)}), k_dithered);
}

TEST_F(GlDitherTest, FlatTrianglesAndTheSettingOffAreNot) {
    gl_renderer_set_dithering(1);
    EXPECT_EQ(block({0x20000080u, xy(0, 0), xy(100, 0), xy(0, 100)}), k_plain);
    gl_renderer_set_dithering(0);
    EXPECT_EQ(block({0x30000080u, xy(0, 0), 0x00000080u, xy(100, 0), 0x00000080u, xy(0, 100)}), k_plain);
}
}  // namespace
