// Presentation: the image rectangle rules, and on a hidden window the
// displayed VRAM area drawn into the window, the skip of unchanged frames,
// forced presents after an invalidation, short CPU images and the hold
// re-present; the native-wide present of a wide target directly and through
// the render thread. The window read back after a VRAM present at scale 2 is
// written as a PNG to look at.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/screenshot.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_rt_ring.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

struct RectCase {
    const char* name;
    i32 w, h;
    int classic;
    const char* aspect_env;
    int fill;
    GlRect want;
};

TEST(GlPresentRect, AspectLetterboxAndOverrides) {
    const RectCase cases[] = {
        {"4_3_in_1080p", 1920, 1080, 1, nullptr, 0, {240, 0, 1440, 1080}},
        {"16_9_override", 1920, 1080, 1, "16:9", 0, {0, 0, 1920, 1080}},
        {"21_9_override", 1920, 1080, 1, "21:9", 0, {0, 129, 1920, 822}},
        {"other_value_is_4_3_on_classic", 1920, 1080, 1, "5:4", 0, {240, 0, 1440, 1080}},
        {"display_aspect_16_9_when_not_classic", 1920, 1080, 0, "5:4", 0, {0, 0, 1920, 1080}},
        {"4_3_in_tall_window_is_letterboxed", 800, 1000, 1, nullptr, 0, {0, 200, 800, 600}},
        {"fill_screen", 1920, 1080, 1, nullptr, 1, {0, 0, 1920, 1080}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        i32 num = 0, den = 0;
        present_aspect(c.classic, c.aspect_env, 16, 9, &num, &den);
        const GlRect r = letterbox_rect_aspect(c.w, c.h, num, den, c.fill);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
    // A term that is not positive gives the whole window.
    const GlRect r = letterbox_rect_aspect(640, 480, 0, 3, 0);
    EXPECT_EQ(r.w, 640);
    EXPECT_EQ(r.h, 480);
}

TEST(GlPresentRect, OverlayScaleFollowsWindowHeight) {
    const struct {
        i32 h, k;
    } cases[] = {{400, 1}, {1080, 2}, {2160, 4}, {10000, 8}};
    for (const auto& c : cases) EXPECT_EQ(osd_scale_for_height(c.h), c.k) << c.h;
}

class GlPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        win_ = gl_test::window();
        ASSERT_NE(win_, nullptr);
        ::unsetenv("PS1_TESSARY_OUTPUT_ASPECT");
        ::unsetenv("PS1_TESSARY_FILL_SCREEN");
        gr_set_backend(1);
        gr_set_scale(2);
        ASSERT_EQ(gl_renderer_init_context(win_), 1);
        gpu_init();
        SDL_GetWindowSizeInPixels(win_, &w_, &h_);
    }
    void TearDown() override {
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    // Fills (x, y, w, h) of VRAM with a colour (0xRRGGBB) through GP0.
    static void fill(u32 rgb, int x, int y, int w, int h) {
        const u32 bgr = (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
        gpu_write_gp0(0x02000000u | bgr);
        gpu_write_gp0(static_cast<u32>(y) << 16 | static_cast<u32>(x));
        gpu_write_gp0(static_cast<u32>(h) << 16 | static_cast<u32>(w));
    }
    // Presents through the program's screenshot path and returns the
    // window's pixels (top row first, 0xRRGGBB) as the PNG holds them.
    template <class Present>
    std::vector<u32> shot(Present present) {
        const std::string name = "gl_present_" + std::to_string(::getpid()) + "_" + std::to_string(++shots_) + ".png";
        EXPECT_EQ(present_shot_request(name.c_str()), 1);
        EXPECT_EQ(present(), 1);
        const std::string path = std::string(k_screenshot_folder) + "/" + name;
        std::vector<u32> px = read_png(path);
        std::remove(path.c_str());
        return px;
    }
    // An 8-bit RGB PNG of the window size with filter-0 rows (as the program writes them).
    std::vector<u32> read_png(const std::string& path) const {
        std::vector<u32> out;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return out;
        std::vector<u8> data;
        u8 buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
        std::fclose(f);
        std::vector<u8> idat;
        for (size_t pos = 8; pos + 12 <= data.size();) {
            const u32 len = static_cast<u32>(data[pos]) << 24 | static_cast<u32>(data[pos + 1]) << 16 |
                            static_cast<u32>(data[pos + 2]) << 8 | data[pos + 3];
            if (pos + 12 + len > data.size()) break;
            if (!std::memcmp(&data[pos + 4], "IDAT", 4)) idat.insert(idat.end(), &data[pos + 8], &data[pos + 8 + len]);
            pos += 12 + len;
        }
        const size_t stride = static_cast<size_t>(w_) * 3 + 1;
        std::vector<u8> raw(stride * h_);
        uLongf raw_len = raw.size();
        if (uncompress(raw.data(), &raw_len, idat.data(), idat.size()) != Z_OK || raw_len != raw.size()) return out;
        out.resize(static_cast<size_t>(w_) * h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const u8* p = &raw[stride * y + 1 + static_cast<size_t>(x) * 3];
                out[static_cast<size_t>(y) * w_ + x] = static_cast<u32>(p[0]) << 16 | static_cast<u32>(p[1]) << 8 | p[2];
            }
        return out;
    }
    // Channels within one 5-bit step (the surface holds 5-bit colours).
    static bool near(u32 a, u32 b) {
        for (int sh = 0; sh < 24; sh += 8)
            if (std::abs(static_cast<int>(a >> sh & 0xFFu) - static_cast<int>(b >> sh & 0xFFu)) > 8) return false;
        return true;
    }
    u32 at(const std::vector<u32>& px, int x, int y) const {
        const size_t i = static_cast<size_t>(y) * w_ + x;
        return i < px.size() ? px[i] : 0xDEADBEEFu;
    }
    SDL_Window* win_ = nullptr;
    int w_ = 0, h_ = 0;
    int shots_ = 0;
};

TEST_F(GlPresentTest, VramAreaFillsTheImageRectangle) {
    // Left half red, right half green, a blue square in the top-left corner.
    fill(0xF80000u, 0, 0, 160, 240);
    fill(0x00F800u, 160, 0, 160, 240);
    fill(0x0000F8u, 0, 0, 32, 32);
    const std::vector<u32> px = shot([] { return gl_renderer_present_vram(0, 0, 320, 240, 0, 1); });
    // A 320 x 240 window is 4:3: the image fills it at one window pixel per VRAM pixel.
    EXPECT_TRUE(near(at(px, 80, 120), 0xF80000u)) << std::hex << at(px, 80, 120);
    EXPECT_TRUE(near(at(px, 240, 120), 0x00F800u)) << std::hex << at(px, 240, 120);
    EXPECT_TRUE(near(at(px, 8, 8), 0x0000F8u)) << std::hex << at(px, 8, 8);
    EXPECT_TRUE(near(at(px, 40, 40), 0xF80000u)) << std::hex << at(px, 40, 40);
    const GlPresentStats st = gl_present_stats();
    EXPECT_EQ(st.last_path, PRESENT_PATH_VRAM);
    GlPresentRecord rec{};
    ASSERT_EQ(gl_present_record_get(st.seq - 1, &rec), 1);
    EXPECT_EQ(rec.path, PRESENT_PATH_VRAM);
    EXPECT_EQ(rec.src_w, 320);
    EXPECT_EQ(rec.rect_w, w_);
    // The picture for a person.
    std::vector<u8> rgb(px.size() * 3);
    ASSERT_EQ(px.size(), static_cast<size_t>(w_) * h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const u32 p = at(px, x, y);
            u8* o = &rgb[(static_cast<size_t>(y) * w_ + x) * 3];
            o[0] = static_cast<u8>(p >> 16);
            o[1] = static_cast<u8>(p >> 8);
            o[2] = static_cast<u8>(p);
        }
    const std::string path = std::string(CORVANE_GL_OUTPUT_DIR) + "/gl_present_window.png";
    EXPECT_NE(stbi_write_png(path.c_str(), w_, h_, 3, rgb.data(), w_ * 3), 0);
}

TEST_F(GlPresentTest, UnchangedFrameIsSkippedUntilDrawnOrInvalidated) {
    fill(0x404040u, 0, 0, 320, 240);
    // A fresh context forces nothing but has every tile dirty: the first present swaps.
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    GlPresentStats st = gl_present_stats();
    const u64 swaps = st.swaps, skips = st.skips;
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    st = gl_present_stats();
    EXPECT_EQ(st.swaps, swaps);
    EXPECT_EQ(st.skips, skips + 1);
    // A different rectangle presents.
    ASSERT_EQ(gl_renderer_present_vram(0, 8, 320, 232, 0, 1), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 1);
    // Drawing under the rectangle presents again.
    fill(0x808080u, 16, 16, 16, 16);
    ASSERT_EQ(gl_renderer_present_vram(0, 8, 320, 232, 0, 1), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 2);
    // Drawing outside it does not.
    fill(0x808080u, 600, 300, 16, 16);
    ASSERT_EQ(gl_renderer_present_vram(0, 8, 320, 232, 0, 1), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 2);
    // After an invalidation the next 8 presents are never skipped, the 9th is.
    gl_renderer_invalidate_present();
    for (int i = 0; i < 8; ++i) ASSERT_EQ(gl_renderer_present_vram(0, 8, 320, 232, 0, 1), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 10);
    ASSERT_EQ(gl_renderer_present_vram(0, 8, 320, 232, 0, 1), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 10);
}

TEST_F(GlPresentTest, ShortCpuImageIsCentredAtItsShareOf240Lines) {
    // 128 rows in a 240-pixel-high window: 128 pixels high, centred.
    std::vector<u32> img(64 * 128, 0xFF20C040u);
    const std::vector<u32> px = shot([&] { return gl_renderer_present(img.data(), 64, 128, 0, 1, 0); });
    const int top = (h_ - 128 * h_ / 240) / 2;
    EXPECT_EQ(at(px, w_ / 2, top - 2), 0u);
    EXPECT_EQ(at(px, w_ / 2, top + 2), 0x20C040u);
    EXPECT_EQ(at(px, w_ / 2, h_ - top - 3), 0x20C040u);
    EXPECT_EQ(at(px, w_ / 2, h_ - top + 1), 0u);
    EXPECT_EQ(gl_present_stats().last_path, PRESENT_PATH_CPU);
    // A visible width of 32 shows the left half of each row in half the width.
    std::vector<u32> two(64 * 240, 0xFF0000FFu);
    for (int y = 0; y < 240; ++y)
        for (int x = 32; x < 64; ++x) two[static_cast<size_t>(y) * 64 + x] = 0xFFFF0000u;
    const std::vector<u32> px2 = shot([&] { return gl_renderer_present(two.data(), 64, 240, 0, 1, 32); });
    EXPECT_EQ(at(px2, w_ / 4, h_ / 2), 0x0000FFu);
    EXPECT_EQ(at(px2, w_ / 2 - 2, h_ / 2), 0x0000FFu);
    EXPECT_EQ(at(px2, w_ / 2 + 2, h_ / 2), 0u);
}

TEST_F(GlPresentTest, HoldReplaysTheLastFrameAndBlankClears) {
    EXPECT_EQ(gl_renderer_present_hold_last(), 0);  // nothing held yet
    fill(0x00F8F8u, 0, 0, 320, 240);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_EQ(at(shot([] { return gl_renderer_present_blank(); }), w_ / 2, h_ / 2), 0u);
    EXPECT_EQ(gl_present_stats().last_path, PRESENT_PATH_BLANK);
    // The last real frame is what a re-present shows.
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    ASSERT_EQ(gl_renderer_present_blank(), 1);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    EXPECT_TRUE(near(at(shot([] { return gl_renderer_present_hold_last(); }), w_ / 2, h_ / 2), 0x00F8F8u));
    gl_renderer_invalidate_present();
    EXPECT_EQ(gl_renderer_present_hold_last(), 0);  // invalidation drops the hold
}

}  // namespace

namespace {

// Present screenshot bursts: every frame of the burst is written with its
// index and kind letter; a window resize in the middle ends the burst,
// writes only the frames taken so far and reports failure.
TEST_F(GlPresentTest, ScreenshotBurstWritesEveryFrameAndStopsOnResize) {
    ::setenv("PSX_PRESENT_SHOT_BURST", "3", 1);  // read at the first swap of this process
    const std::string name = "burst_" + std::to_string(::getpid());
    const std::string base = std::string(k_screenshot_folder) + "/" + name;
    ASSERT_EQ(present_shot_request(name.c_str()), 1);
    const u32 seq = present_shot_seq();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(gl_renderer_present_blank(), 1);
    EXPECT_EQ(present_shot_seq(), seq + 1);
    EXPECT_EQ(present_shot_ok(), 1);
    for (int i = 0; i < 3; ++i) {
        const std::string f = base + "_0" + std::to_string(i) + "_r_f0.png";
        EXPECT_EQ(::access(f.c_str(), R_OK), 0) << f;
        std::remove(f.c_str());
    }
    ASSERT_EQ(present_shot_request(name.c_str()), 1);
    ASSERT_EQ(gl_renderer_present_blank(), 1);
    SDL_SetWindowSize(win_, 200, 150);
    SDL_SyncWindow(win_);
    ASSERT_EQ(gl_renderer_present_blank(), 1);
    EXPECT_EQ(present_shot_seq(), seq + 2);
    EXPECT_EQ(present_shot_ok(), 0);
    EXPECT_EQ(::access((base + "_00_r_f0.png").c_str(), R_OK), 0);  // only the first frame
    EXPECT_NE(::access((base + "_01_r_f0.png").c_str(), R_OK), 0);
    std::remove((base + "_00_r_f0.png").c_str());
    SDL_SetWindowSize(win_, 320, 240);
    SDL_SyncWindow(win_);
    ::unsetenv("PSX_PRESENT_SHOT_BURST");
}

}  // namespace

// A wide target of 424 columns with 52-column margins: the margins cleared
// blue, the centre copied from the displayed 320 columns (left half red,
// right half green). Returns the window after the wide present, with the
// display aspect 16:9 (320 x 180 at row 30 of the 320 x 240 window).
class GlWidePresentTest : public GlPresentTest {
protected:
    static constexpr int k_wide = 424, k_margin = 52;
    void TearDown() override {
        gr_wide_configure(0, 0);
        gl_renderer_set_display_aspect(4, 3);
        GlPresentTest::TearDown();
    }
    void make_target(bool render_thread) {
        gpu_set_gp0_source(0xFFFFFFFFu);
        if (render_thread) {
            ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
        }
        gl_renderer_set_display_aspect(16, 9);
        gr_wide_configure(k_wide, k_margin);
        gr_wide_set_target(0);
        gr_wide_clear(0, 0, 512, 0x7C00u);
        gr_wide_disable_target();
        fill(0xF80000u, 0, 0, 160, 240);
        fill(0x00F800u, 160, 0, 160, 240);
        // The target was made with the context taken back: hand it over again.
        gl_renderer_render_thread_frame_boundary();
    }
    // Presents and, with the render thread, waits until it ran the present.
    std::vector<u32> wide_shot(int base) {
        return shot([base] {
            const int r = gl_renderer_present_wide_fbo(base, 0, 240, 0);
            gl_renderer_render_thread_frame_boundary();
            u16 px = 0;
            gr_vram_transfer_out(0, 0, 1, 1, &px);  // takes the context back once the frame ran
            return r;
        });
    }
    void expect_wide_picture(const std::vector<u32>& px) {
        struct Probe {
            int x, y;
            u32 rgb;
        };
        // Window column x shows target column x * 424 / 320.
        const Probe probes[] = {{8, 120, 0x0000F8u},   {30, 60, 0x0000F8u},  {80, 120, 0xF80000u},
                                {240, 120, 0x00F800u}, {300, 200, 0x0000F8u}, {316, 120, 0x0000F8u},
                                {160, 10, 0u},         {160, 232, 0u}};
        for (const Probe& p : probes)
            EXPECT_TRUE(near(at(px, p.x, p.y), p.rgb)) << p.x << "," << p.y << ": " << std::hex << at(px, p.x, p.y);
    }
};

TEST_F(GlWidePresentTest, ShowsTheWholeWideTargetAndSkipsAnUnchangedFrame) {
    make_target(false);
    expect_wide_picture(wide_shot(0));
    GlPresentStats st = gl_present_stats();
    EXPECT_EQ(st.last_path, PRESENT_PATH_WIDE);
    GlPresentRecord rec{};
    ASSERT_EQ(gl_present_record_get(st.seq - 1, &rec), 1);
    EXPECT_EQ(rec.path, PRESENT_PATH_WIDE);
    EXPECT_EQ(rec.src_w, k_wide);
    EXPECT_EQ(rec.rect_y, 30);
    EXPECT_EQ(rec.rect_h, 180);
    const u64 swaps = st.swaps, skips = st.skips;
    ASSERT_EQ(gl_renderer_present_wide_fbo(0, 0, 240, 0), 1);
    st = gl_present_stats();
    EXPECT_EQ(st.swaps, swaps);
    EXPECT_EQ(st.skips, skips + 1);
    // Drawing beside the displayed columns but in its rows presents again;
    // drawing below its rows does not.
    fill(0x808080u, 900, 100, 16, 16);
    ASSERT_EQ(gl_renderer_present_wide_fbo(0, 0, 240, 0), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 1);
    fill(0x808080u, 900, 300, 16, 16);
    ASSERT_EQ(gl_renderer_present_wide_fbo(0, 0, 240, 0), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 1);
    // A VRAM present of the same area in between is a different path.
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 1), 1);
    ASSERT_EQ(gl_renderer_present_wide_fbo(0, 0, 240, 0), 1);
    EXPECT_EQ(gl_present_stats().swaps, swaps + 3);
}

TEST_F(GlWidePresentTest, UnknownBaseColumnDeclinesAndDrawsNothing) {
    for (const bool render_thread : {false, true}) {
        SCOPED_TRACE(render_thread ? "render thread" : "direct");
        make_target(render_thread);
        const GlPresentStats before = gl_present_stats();
        const u64 recorded = gl_rth_presents();
        EXPECT_EQ(gl_renderer_present_wide_fbo(640, 0, 240, 0), 0);
        EXPECT_EQ(gl_rth_presents(), recorded);  // not recorded
        EXPECT_EQ(gl_present_stats().seq, before.seq);
        EXPECT_EQ(gl_present_stats().swaps, before.swaps);
        TearDown();
        SetUp();
    }
}

TEST_F(GlWidePresentTest, RenderThreadReplaysTheWidePresentIdentically) {
    make_target(false);
    const std::vector<u32> direct = wide_shot(0);
    TearDown();
    SetUp();
    make_target(true);
    const u64 recorded = gl_rth_presents();
    const std::vector<u32> replayed = wide_shot(0);
    EXPECT_EQ(gl_rth_presents(), recorded + 1);
    EXPECT_EQ(gl_present_stats().last_path, PRESENT_PATH_WIDE);
    expect_wide_picture(replayed);
    EXPECT_TRUE(direct == replayed);
}

TEST_F(GlWidePresentTest, CentreBandFromTheSurfaceIsNotedForTheGlowMask) {
    make_target(false);
    gl_renderer_set_bloom(1.0f);
    ASSERT_EQ(postfx_bcls_on(), 1);
    WideTargetRef t{};
    ASSERT_EQ(wide_target_find(0, &t), 1);
    double x0 = 0.0, x1 = 0.0;
    postfx_note_source(t.fbo, t.tex, k_wide, 512, 0, 0, k_wide, 240);
    postfx_note_center(g_gl.hr_fbo, g_gl.hr_tex, 1024, 512, 0, 0, k_wide - 2 * k_margin, 240, k_margin, k_wide);
    ASSERT_EQ(postfx_centre_noted(&x0, &x1), 1);
    EXPECT_DOUBLE_EQ(x0, 52.0 / 424.0);
    EXPECT_DOUBLE_EQ(x1, 372.0 / 424.0);
    // A new source forgets the band; a zero wide width notes none.
    postfx_note_source(t.fbo, t.tex, k_wide, 512, 0, 0, k_wide, 240);
    EXPECT_EQ(postfx_centre_noted(nullptr, nullptr), 0);
    postfx_note_center(g_gl.hr_fbo, g_gl.hr_tex, 1024, 512, 0, 0, 320, 240, k_margin, 0);
    EXPECT_EQ(postfx_centre_noted(nullptr, nullptr), 0);
    // The wide present with bloom on builds the mask from both records and
    // runs the bloom; the post-processing run uses the notes up.
    const GlPostfxStats before = gl_postfx_stats();
    ASSERT_EQ(gl_renderer_present_wide_fbo(0, 0, 240, 0), 1);
    const GlPostfxStats after = gl_postfx_stats();
    EXPECT_EQ(after.bloom_runs, before.bloom_runs + 1);
    EXPECT_EQ(after.mask_builds, before.mask_builds + 1);
    EXPECT_EQ(postfx_centre_noted(nullptr, nullptr), 0);
    EXPECT_EQ(p_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl_renderer_set_bloom(0.0f);
}
