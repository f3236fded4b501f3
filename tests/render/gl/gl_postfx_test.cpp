// Post-processing at present: the settings' ranges, a user preset applied to
// the presented picture, a preset that does not compile turned off once while
// presenting goes on, FXAA and bloom run on a scene, and the smallest
// rectangle that is processed. Each preset's window is written as a PNG.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "frontend/screenshot.h"
#include "render/gl/gl_pfx.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

TEST(GlPostfxSettings, RangesAndEnvironment) {
    ::unsetenv("PSX_BLOOM");
    const struct {
        float in, want;
    } bloom[] = {{2.5f, 2.0f}, {-1.0f, 0.0f}, {0.8f, 0.8f}};
    for (const auto& c : bloom) {
        gl_renderer_set_bloom(c.in);
        EXPECT_FLOAT_EQ(gl_renderer_get_bloom(), c.want) << c.in;
    }
    ::setenv("PSX_BLOOM", "0.7", 1);
    gl_renderer_set_bloom(0.0f);
    EXPECT_FLOAT_EQ(gl_renderer_get_bloom(), 0.7f);
    EXPECT_EQ(postfx_bcls_on(), 1);  // bloom wants the glow mask
    ::unsetenv("PSX_BLOOM");
    gl_renderer_set_bloom(0.0f);
    EXPECT_EQ(postfx_bcls_on(), 0);
    const struct {
        int in, want;
    } aa[] = {{1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : aa) {
        gl_renderer_set_post_aa(c.in);
        EXPECT_EQ(gl_renderer_post_aa(), c.want) << c.in;
    }
    gl_renderer_set_post_aa(0);
    const struct {
        float in, want;
    } gamma[] = {{1.004f, 1.0f}, {0.2f, 0.5f}, {std::numeric_limits<float>::infinity(), 1.0f}, {5.0f, 3.0f},
                 {std::nanf(""), 1.0f}, {2.2f, 2.2f}};
    for (const auto& c : gamma) {
        gl_renderer_set_post_gamma(c.in);
        EXPECT_FLOAT_EQ(gl_renderer_get_post_gamma(), c.want) << c.in;
    }
    // A gamma change forces the next 2 presents.
    gl_renderer_set_post_gamma(1.0f);
    EXPECT_EQ(gl_present_stats().forced_remaining >= 2, true);
    float strength = 0.0f;
    EXPECT_EQ(gl_renderer_set_scanlines(1, 1.5f), 1);
    EXPECT_EQ(gl_renderer_get_scanlines(&strength), 1);
    EXPECT_FLOAT_EQ(strength, 1.0f);
    gl_renderer_set_scanlines(0, 0.5f);
    gl_renderer_set_fmv_filter(2);
    gl_renderer_set_fmv_filter(7);
    EXPECT_EQ(gl_renderer_fmv_filter(), 2);
    gl_renderer_set_fmv_filter(0);
}

class GlPostfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        win_ = gl_test::window();
        ASSERT_NE(win_, nullptr);
        ::unsetenv("PSX_POST_SHADER");
        ::unsetenv("PSX_BLOOM");
        pfx_reset_for_tests();
        dir_ = std::filesystem::temp_directory_path() /
               ("corvane-postfx-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        gr_set_backend(1);
        gr_set_scale(2);
        ASSERT_EQ(gl_renderer_init_context(win_), 1);
        gpu_init();
        for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
        SDL_GetWindowSizeInPixels(win_, &w_, &h_);
    }
    void TearDown() override {
        gl_renderer_set_post_shader(nullptr);
        gl_renderer_set_post_aa(0);
        gl_renderer_set_bloom(0.0f);
        gl_renderer_shutdown();
        gr_set_backend(0);
        pfx_reset_for_tests();
        std::filesystem::remove_all(dir_);
    }
    // A scene: dark blue backdrop, a red rectangle and a white diagonal triangle.
    static void scene() {
        for (u32 w : {0x02400000u, 0u, 240u << 16 | 320u}) gpu_write_gp0(w);          // backdrop (B=0x40)
        for (u32 w : {0x600000E0u, 40u << 16 | 40u, 80u << 16 | 100u}) gpu_write_gp0(w);  // red rectangle
        for (u32 w : {0x20F0F0F0u, 20u << 16 | 180u, 200u << 16 | 300u, 220u << 16 | 160u}) gpu_write_gp0(w);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Presents the scene through the screenshot path and returns the window
    // (top row first, 0xRRGGBB); the picture is also written for a person.
    std::vector<u32> present_scene(const char* picture) {
        const std::string name = "gl_postfx_" + std::to_string(::getpid()) + "_" + picture + ".png";
        EXPECT_EQ(present_shot_request(name.c_str()), 1);
        gl_renderer_invalidate_present();
        EXPECT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
        const std::string path = std::string(k_screenshot_folder) + "/" + name;
        std::vector<u32> px;
        std::ifstream f(path, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::string idat;
        for (size_t pos = 8; pos + 12 <= data.size();) {
            const u32 len = static_cast<u32>(static_cast<u8>(data[pos])) << 24 |
                            static_cast<u32>(static_cast<u8>(data[pos + 1])) << 16 |
                            static_cast<u32>(static_cast<u8>(data[pos + 2])) << 8 | static_cast<u8>(data[pos + 3]);
            if (data.compare(pos + 4, 4, "IDAT") == 0) idat += data.substr(pos + 8, len);
            pos += 12 + len;
        }
        const size_t stride = static_cast<size_t>(w_) * 3 + 1;
        std::vector<u8> raw(stride * h_);
        uLongf n = raw.size();
        if (uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK) return px;
        std::vector<u8> rgb(static_cast<size_t>(w_) * h_ * 3);
        px.resize(static_cast<size_t>(w_) * h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const u8* p = &raw[stride * y + 1 + static_cast<size_t>(x) * 3];
                std::memcpy(&rgb[(static_cast<size_t>(y) * w_ + x) * 3], p, 3);
                px[static_cast<size_t>(y) * w_ + x] = static_cast<u32>(p[0]) << 16 | static_cast<u32>(p[1]) << 8 | p[2];
            }
        std::remove(path.c_str());
        const std::string out = std::string(CORVANE_GL_OUTPUT_DIR) + "/gl_postfx_" + picture + ".png";
        stbi_write_png(out.c_str(), w_, h_, 3, rgb.data(), w_ * 3);
        return px;
    }
    u32 at(const std::vector<u32>& px, int x, int y) const {
        const size_t i = static_cast<size_t>(y) * w_ + x;
        return i < px.size() ? px[i] : 0xDEADBEEFu;
    }
    SDL_Window* win_ = nullptr;
    int w_ = 0, h_ = 0;
    std::filesystem::path dir_;
};

TEST_F(GlPostfxTest, UserPresetInvertsThePicture) {
    scene();
    const std::vector<u32> plain = present_scene("none");
    ASSERT_FALSE(plain.empty());
    const std::string preset = write("invert.pfx",
                                     "pfx 1\n# two passes: a half-size copy, then the inverted picture\n"
                                     "pass half\nshader copy.glsl\ninput u_tex source\nscale 0.5\n"
                                     "pass invert\nshader invert.glsl\ninput u_tex source\ninput u_half previous\n");
    write("copy.glsl", "void main() { o = texture(u_tex, v_uv); }\n");
    write("invert.glsl", "void main() { vec4 h = texture(u_half, v_uv); o = vec4(1.0 - texture(u_tex, v_uv).rgb + "
                         "0.0 * h.rgb, 1.0); }\n");
    gl_renderer_set_post_shader(preset.c_str());
    ASSERT_EQ(gl_renderer_post_shader_loaded(), 1);
    const std::vector<u32> inv = present_scene("invert");
    ASSERT_EQ(inv.size(), plain.size());
    int differ = 0;
    for (size_t i = 0; i < plain.size(); i += 97)
        if ((plain[i] ^ 0xFFFFFFu) != inv[i]) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(GlPostfxTest, PassThatDoesNotCompileIsTurnedOffOnce) {
    scene();
    const std::vector<u32> plain = present_scene("plain");
    const std::string preset = write("bad.pfx", "pfx 1\npass p\nshader builtin:fxaa\ninput u_tex source\n"
                                                "pass broken\nshader bad.glsl\n");
    write("bad.glsl", "void main() { o = this is not glsl; }\n");
    gl_renderer_set_post_shader(preset.c_str());
    ASSERT_EQ(gl_renderer_post_shader_loaded(), 1);
    const u64 built = gl_postfx_stats().programs_built;
    const std::vector<u32> first = present_scene("broken");
    EXPECT_EQ(s_pfx[PFX_SLOT_USER].failed, 1);
    const u64 after = gl_postfx_stats().programs_built;
    EXPECT_GT(after, built);
    present_scene("broken_again");
    EXPECT_EQ(gl_postfx_stats().programs_built, after);  // never tried again
    EXPECT_EQ(at(first, w_ / 2, 8), at(plain, w_ / 2, 8));  // presenting went on
}

TEST_F(GlPostfxTest, FxaaAndBloomRunOnTheScene) {
    scene();
    const std::vector<u32> plain = present_scene("scene");
    const u64 aa = gl_postfx_stats().aa_runs;
    for (int mode : {1, 2}) {
        gl_renderer_set_post_aa(mode);
        const std::vector<u32> px = present_scene(mode == 1 ? "fxaa" : "fxaa_hq");
        // Flat areas are untouched; the triangle's slanted edge is smoothed.
        EXPECT_EQ(at(px, 20, 20), at(plain, 20, 20));
        EXPECT_EQ(at(px, 100, 70), at(plain, 100, 70));
        int changed = 0;
        for (size_t i = 0; i < px.size(); ++i) changed += px[i] != plain[i];
        EXPECT_GT(changed, 0) << mode;
    }
    EXPECT_EQ(gl_postfx_stats().aa_runs, aa + 2);
    gl_renderer_set_post_aa(0);
    // Bloom: no primitive marked as glowing, so the composite changes nothing.
    gl_renderer_set_bloom(1.5f);
    const u64 runs = gl_postfx_stats().bloom_runs;
    const std::vector<u32> bloom = present_scene("bloom");
    EXPECT_EQ(gl_postfx_stats().bloom_runs, runs + 1);
    EXPECT_EQ(bloom, plain);
}

TEST_F(GlPostfxTest, BloomBrightensOnlyTheMarkedPixels) {
    // A white opaque rectangle on the left, a bright additive one on the
    // right: both pass the threshold, but only the additive one glows.
    const auto glow_scene = [] {
        for (u32 w : {0x02101010u, 0u, 240u << 16 | 320u}) gpu_write_gp0(w);
        for (u32 w : {0x60F0F0F0u, 20u << 16 | 20u, 200u << 16 | 100u}) gpu_write_gp0(w);
        for (u32 w : {0xE1000020u, 0x62C0C0C0u, 20u << 16 | 200u, 200u << 16 | 100u}) gpu_write_gp0(w);
    };
    glow_scene();
    const std::vector<u32> plain = present_scene("glow_plain");
    ASSERT_FALSE(plain.empty());
    gl_renderer_set_bloom(2.0f);
    glow_scene();
    const std::vector<u32> bloom = present_scene("glow_bloom");
    ASSERT_EQ(bloom.size(), plain.size());
    int left = 0, right = 0, darker = 0;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const u32 a = at(plain, x, y), b = at(bloom, x, y);
            if (a == b) continue;
            (x < w_ / 2 - 4 ? left : right) += 1;
            for (int sh : {0, 8, 16}) darker += ((b >> sh) & 0xFFu) < ((a >> sh) & 0xFFu);
        }
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(darker, 0);
}

TEST_F(GlPostfxTest, SmallestProcessedRectangleIs8By8) {
    gl_renderer_set_post_aa(1);
    const u64 aa = gl_postfx_stats().aa_runs;
    postfx_present(1, 1, 0, 0, 8, 8);
    EXPECT_EQ(gl_postfx_stats().aa_runs, aa + 1);
    postfx_present(1, 1, 0, 0, 7, 100);
    postfx_present(1, 1, -4, 0, 11, 100);  // 7 wide once clipped to the window
    EXPECT_EQ(gl_postfx_stats().aa_runs, aa + 1);
    // Generated frames run only the first two stages.
    postfx_present(0, 0, 0, 0, 64, 64);
    EXPECT_EQ(gl_postfx_stats().aa_runs, aa + 1);
}

}  // namespace
