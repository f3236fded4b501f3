// Texture sources of the OpenGL renderer beyond VRAM: mod texture banks
// (texels from the bank, the CLUT from the bank or live from VRAM), and
// replacement images in HD texture mode through the GL texture cache
// (hits, refusals, least-recently-used eviction under the 128 MiB budget),
// plus the texture option setters' rules.
#include <gtest/gtest.h>

#include <vector>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_hd_cache.h"
#include "render/gl/gl_renderer.h"
#include "features/mods/mod_plugin_api.h"
#include "tests/harness/hd_textures_spy.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;

void draw(const std::vector<u32>& words) {
    for (u32 w : words) gpu_write_gp0(w);
}

// A raw 16 x 16 sprite at (10, 10) from texel (0, 0) of page 0 in the
// given colour depth, CLUT at (clut_x, clut_y).
void sprite(int depth, int clut_x, int clut_y) {
    draw({draw_mode(0, 0, depth), 0x65000000u, xy(10, 10), uv(0, 0, clut(clut_x, clut_y)), 16u << 16 | 16u});
}

class GlTexSourceTest : public ::testing::Test {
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
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    void SetUp() override {
        gr_set_backend(1);
        gl_renderer_set_hd_texture_mode(0);
        gl_renderer_clear_hd_texture_cache();
        gl_renderer_select_texture_bank(0);
        fake_textures_set_image(nullptr);
        fake_textures_counts() = FakeHdCounts{};
        gpu_init();
        vram_ = start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, vram_.data());
        draw({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u});
    }
    void TearDown() override {
        fake_textures_set_image(nullptr);
    }
    // The 16 x 16 sprite area as 0xRRGGBB surface pixels.
    static std::vector<u32> sprite_pixels() {
        std::vector<u32> px(256);
        EXPECT_EQ(gl_renderer_read_surface(10, 10, 16, 16, px.data()), 1);
        for (u32& p : px) p &= 0xFFFFFFu;
        return px;
    }
    std::vector<u16> vram_;
};

TEST_F(GlTexSourceTest, TexelsComeFromTheSelectedBank) {
    constexpr int W = 64, H = 32;
    std::vector<u16> bank(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bank[y * W + x] = static_cast<u16>(((x * 7 + y * 31) & 0x7FFF) | 1);
    // Bank-side palette for the plain 4-bit case at (16, 20).
    for (int i = 0; i < 16; ++i) bank[20 * W + 16 + i] = static_cast<u16>(0x0400u * (i % 31) + 3u);
    ASSERT_EQ(psx_mod_define_texture_bank(5, W, H, bank.data()), 1);
    struct Case {
        const char* name;
        bool live_clut;
        int depth, clut_x, clut_y;
    };
    const Case cases[] = {{"plain_15bit", false, 2, 0, 0},
                          {"plain_4bit_clut_in_bank", false, 0, 16, 20},
                          {"live_clut_4bit_clut_in_vram", true, 0, 0, k_clut_plain_y}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gr_vram_transfer_in(0, 0, 1024, 512, vram_.data());
        ASSERT_EQ(c.live_clut ? gl_renderer_select_texture_bank_live_clut(0x20005)
                              : gl_renderer_select_texture_bank(0x20005),
                  1);
        sprite(c.depth, c.clut_x, c.clut_y);
        gl_renderer_select_texture_bank(0);
        std::vector<u16> out(256);
        gr_vram_transfer_out(10, 10, 16, 16, out.data());
        int wrong = 0;
        for (int v = 0; v < 16; ++v)
            for (int u = 0; u < 16; ++u) {
                u16 t = bank[v * W + u];
                if (c.depth == 0) {
                    const u16 word = bank[v * W + u / 4];
                    const int index = (word >> ((u & 3) * 4)) & 15;
                    t = c.live_clut ? vram_[c.clut_y * 1024 + c.clut_x + index] : bank[c.clut_y * W + c.clut_x + index];
                }
                const u16 expect = t ? t : vram_[(10 + v) * 1024 + 10 + u];
                wrong += out[v * 16 + u] != expect;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(GlTexSourceTest, BankSelectionRules) {
    // Low 16 bits 0 deselect, whatever the rest.
    EXPECT_EQ(gl_renderer_select_texture_bank(0x10000), 1);
    EXPECT_EQ(g_gl.selected_bank_tex, 0);
    // A bank without texels is refused.
    EXPECT_EQ(gl_renderer_select_texture_bank(11), 0);
    EXPECT_EQ(gl_renderer_select_texture_bank_live_clut(11), 0);
    // In HD texture mode no bank is available.
    const u16 texel = 0x7C1F;
    ASSERT_EQ(psx_mod_define_texture_bank(9, 1, 1, &texel), 1);
    gl_renderer_set_hd_texture_mode(1);
    EXPECT_EQ(gl_renderer_texture_banks_supported(), 0);
    EXPECT_EQ(gl_renderer_select_texture_bank(9), 0);
    gl_renderer_set_hd_texture_mode(0);
    EXPECT_EQ(gl_renderer_select_texture_bank(9), 1);
    EXPECT_NE(g_gl.selected_bank_tex, 0);
    // Switching the HD texture mode on deselects it.
    gl_renderer_set_hd_texture_mode(1);
    EXPECT_EQ(g_gl.selected_bank_tex, 0);
}

// A replacement image: w x h RGBA pixels mapped onto texels [0, 16) x [0, 16).
GpuHdTextureImage image_of(const std::vector<u8>& px, u32 w, u32 h, u64 key, u32 kind = 2) {
    GpuHdTextureImage im{};
    im.pixels = px.data();
    im.width = w;
    im.height = h;
    im.stride = 4 * w;
    im.key = key;
    im.generation = 1;
    im.texel_width = im.texel_height = 16;
    im.kind = kind;
    return im;
}

TEST_F(GlTexSourceTest, ReplacementImagesAreDrawnAndCachedOnce) {
    const std::vector<u8> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const GpuHdTextureImage im = image_of(red, 2, 2, 0x1234);
    fake_textures_set_image(&im);
    gl_renderer_set_hd_texture_mode(1);
    sprite(2, 0, 0);
    sprite(2, 0, 0);
    for (u32 p : sprite_pixels()) ASSERT_EQ(p, 0xFF0000u);
    const FakeHdCounts& n = fake_textures_counts();
    EXPECT_EQ(n.created, 1u);
    EXPECT_EQ(n.applied, 4u);  // two triangles per sprite
    EXPECT_EQ(n.released, n.acquired);
    u32 w = 0, h = 0;
    EXPECT_EQ(gl_renderer_hd_texture_cached(0x1234, 1, &w, &h), 1);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(gl_renderer_hd_texture_cached(0x1234, 2, &w, &h), 0);  // another generation
    gl_renderer_clear_hd_texture_cache();
    EXPECT_EQ(gl_renderer_hd_texture_cached(0x1234, 1, &w, &h), 0);
    EXPECT_EQ(hd_cache_bytes(), 0u);
}

TEST_F(GlTexSourceTest, AnImageWithPaddedRowsIsNotUsed) {
    const std::vector<u8> red(2 * (4 * 2 + 4), 255);
    GpuHdTextureImage im = image_of(red, 2, 2, 0x99);
    im.stride = 4 * 2 + 4;
    fake_textures_set_image(&im);
    gl_renderer_set_hd_texture_mode(1);
    sprite(2, 0, 0);
    int replaced = 0;
    for (u32 p : sprite_pixels()) replaced += p == 0xFFFFFFu;
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(fake_textures_counts().created, 0u);
    EXPECT_EQ(hd_cache_count(), 0);
}

TEST_F(GlTexSourceTest, TheLeastRecentlyUsedImageMakesRoom) {
    const std::vector<u8> px(1024u * 1024u * 4u, 200);
    gl_renderer_set_hd_texture_mode(1);
    for (u64 key = 0; key < 33; ++key) {
        const GpuHdTextureImage im = image_of(px, 1024, 1024, key);
        fake_textures_set_image(&im);
        draw({draw_mode(0, 0, 2), 0x65000000u, xy(10, 10), uv(0, 0, 0), 4u << 16 | 4u});
        if (key == 31) {
            EXPECT_EQ(hd_cache_bytes(), GL_HD_CACHE_BUDGET);
        }
    }
    EXPECT_EQ(fake_textures_counts().evicted, 1u);
    EXPECT_EQ(hd_cache_bytes(), GL_HD_CACHE_BUDGET);
    u32 w, h;
    EXPECT_EQ(gl_renderer_hd_texture_cached(0, 1, &w, &h), 0);
    EXPECT_EQ(gl_renderer_hd_texture_cached(1, 1, &w, &h), 1);
    EXPECT_EQ(gl_renderer_hd_texture_cached(32, 1, &w, &h), 1);
}

TEST_F(GlTexSourceTest, SettingTheCurrentModeDoesNothing) {
    sprite(2, 0, 0);  // stays in the textured batch
    ASSERT_GT(g_gl_tb.n, 0);
    gl_renderer_set_hd_texture_mode(0);
    EXPECT_GT(g_gl_tb.n, 0);
    gl_renderer_set_hd_texture_mode(1);
    EXPECT_EQ(g_gl_tb.n, 0);
    EXPECT_EQ(gl_renderer_hd_texture_mode(), 1);
}

TEST_F(GlTexSourceTest, OptionSetterRules) {
    gl_renderer_set_texture_lod(1, 40);
    EXPECT_EQ(gl_renderer_texture_lod(), 1);
    EXPECT_EQ(gl_renderer_anisotropy(), 16);
    gl_renderer_set_texture_lod(1, 0);
    EXPECT_EQ(gl_renderer_anisotropy(), 1);
    gl_renderer_set_texture_lod(0, 1);
    gl_renderer_set_dithering(3);
    EXPECT_EQ(gl_renderer_dithering(), 0);
    // Setting the stored mode again does not flush the open batch.
    sprite(2, 0, 0);
    ASSERT_GT(g_gl_tb.n, 0);
    gl_renderer_set_dithering(0);
    EXPECT_GT(g_gl_tb.n, 0);
}

}  // namespace
