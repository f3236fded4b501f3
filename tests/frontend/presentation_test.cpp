// Presentation rules: the vsync cadence rule, 60 FPS smoothing, the
// adaptive display aspect, the SDL presenter's fit, 24-bit staging and the
// slow-present fallback.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/present_cadence.h"
#include "frontend/presenter.h"

namespace {
constexpr double k_ntsc = 16.683350016683352;

struct CadenceState {
    CadenceState() { reset(); }
    ~CadenceState() { reset(); }
    static void reset() {
        g_video_vsync = 1;
        g_present_vsync_disabled = 0;
        g_frame_interpolation = 0;
        g_netplay_vsync_forced_off = false;
        g_guest_frame_period_ms = g_frame_period_ms = k_ntsc;
        g_host_refresh_hz = 0.0;
    }
};

struct SmoothOn {
    SmoothOn() {
        g_smooth_60fps = 1;
        smooth_60_reset();
    }
    ~SmoothOn() {
        g_smooth_60fps = 0;
        smooth_60_reset();
    }
};
}  // namespace

TEST(Cadence, VsyncOwnsTheCadenceOnlyWithin2PercentAndAnOrdinaryMode) {
    CadenceState st;
    struct Case {
        double refresh;
        int vsync;
        int owns;
        int swap;
    } cases[] = {
        {60.0, 1, 1, 1},   // 60 Hz panel, NTSC guest
        {75.0, 1, 0, 0},   // too far from 59.94
        {59.94, 2, 0, 0},  // variable refresh never hands over
        {59.94, 0, 0, 0},
        {59.94, 3, 1, 3},  // another non-zero mode does
        {0.0, 1, 0, 0},    // unknown refresh
    };
    for (const Case& c : cases) {
        g_host_refresh_hz = c.refresh;
        g_video_vsync = c.vsync;
        EXPECT_EQ(psx_present_vsync_owns_cadence(), c.owns) << c.refresh << " " << c.vsync;
        EXPECT_EQ(present_effective_swap_interval(), c.swap) << c.refresh << " " << c.vsync;
    }
    g_host_refresh_hz = 60.0;
    g_video_vsync = 1;
    g_frame_interpolation = 1;
    EXPECT_EQ(psx_present_vsync_owns_cadence(), 0);
    g_frame_interpolation = 0;
    g_present_vsync_disabled = 1;
    EXPECT_EQ(psx_present_vsync_owns_cadence(), 0);
    EXPECT_TRUE(present_refresh_matches_guest(60.0, k_ntsc));
    EXPECT_FALSE(present_refresh_matches_guest(75.0, k_ntsc));
    EXPECT_EQ(present_should_wall_pace(), 1);
    g_frame_period_ms = 0.0;
    EXPECT_EQ(present_should_wall_pace(), 0);
}

TEST(Smooth60, RepeatThenNewFrameIsBlendedOnce) {
    SmoothOn on;
    const uint32_t a = 0xFF204060u, b = 0xFF6080A0u, blended = 0xFF406080u;
    std::vector<uint32_t> f(16, a);
    smooth_60_present(f.data(), 4, 4, true);  // first: stored, shown
    EXPECT_EQ(f[0], a);
    smooth_60_present(f.data(), 4, 4, true);  // repeat
    EXPECT_EQ(f[0], a);
    std::vector<uint32_t> g(16, b);
    smooth_60_present(g.data(), 4, 4, true);  // new after a repeat: half-blended
    EXPECT_EQ(g[0], blended);
    std::vector<uint32_t> g2(16, b);
    smooth_60_present(g2.data(), 4, 4, true);  // the same frame again: untouched
    EXPECT_EQ(g2[0], b);
    std::vector<uint32_t> c(16, 0xFF406080u);
    smooth_60_present(c.data(), 4, 4, true);  // new after a repeat, close enough to blend
    EXPECT_EQ(c[0], 0xFF507090u);
}

TEST(Smooth60, SceneCutAndStaticImageStayUntouched) {
    SmoothOn on;
    std::vector<uint32_t> f(64, 0xFF000000u);
    smooth_60_present(f.data(), 8, 8, true);
    smooth_60_present(f.data(), 8, 8, true);
    std::vector<uint32_t> cut(64, 0xFFFFFFFFu);  // every sample differs by 765
    smooth_60_present(cut.data(), 8, 8, true);
    EXPECT_EQ(cut[0], 0xFFFFFFFFu);
    // Not eligible: the history is dropped.
    smooth_60_present(cut.data(), 8, 8, false);
    EXPECT_FALSE(g_smooth_60_state.valid);
    // A 1x1 image is fingerprinted with stride 1.
    const uint32_t px = 0xFF123456u;
    EXPECT_NE(smooth_60_fingerprint(&px, 1), smooth_60_fingerprint(&cut[0], 1));
}

TEST(Presenter, AdaptiveAspectFollowsTheWindowUpToTheMaximum) {
    struct Case {
        int w, h, max_num, max_den, num, den;
    } cases[] = {
        {1024, 768, 16, 9, 4, 3},
        {1920, 1080, 16, 9, 16, 9},
        {1920, 800, 16, 9, 16, 9},     // wider than 16:9 stays at the maximum
        {1920, 800, 0, 0, 12, 5},      // no maximum: reduced window shape
        {1280, 1024, 16, 9, 4, 3},     // narrower than 4:3
    };
    for (const Case& c : cases) {
        int num = 0, den = 0;
        adaptive_aspect_for(c.w, c.h, c.max_num, c.max_den, &num, &den);
        EXPECT_EQ(num, c.num) << c.w << "x" << c.h;
        EXPECT_EQ(den, c.den) << c.w << "x" << c.h;
    }
}

TEST(Presenter, FitLetterboxesToTheAspect) {
    g_video_aspect_num = 4;
    g_video_aspect_den = 3;
    PresentRect r = sdl_present_fit(1920, 1080, false, 240);
    EXPECT_EQ(r.w, 1440);
    EXPECT_EQ(r.h, 1080);
    EXPECT_EQ(r.x, 240);
    EXPECT_EQ(r.y, 0);
    r = sdl_present_fit(800, 1000, true, 240);
    EXPECT_EQ(r.w, 800);
    EXPECT_EQ(r.h, 600);
    EXPECT_EQ(r.y, 200);
    // A short classic picture (120 lines) is half the fitted height, centred.
    r = sdl_present_fit(640, 480, true, 120);
    EXPECT_EQ(r.h, 240);
    EXPECT_EQ(r.y, 120);
}

TEST(Presenter, Depth24NarrowPictureIsStagedWithoutMargins) {
    GpuDisplayInfo d{};
    d.width = 7;
    d.height = 4;
    d.frame_height = 4;
    d.depth24 = 1;
    std::vector<uint32_t> out(7 * 4, 0x12345678u);
    depth24_stage_scanout(&d, out.data(), 7);
    for (uint32_t v : out) EXPECT_EQ(v >> 24, 0xFFu);  // every pixel written, opaque
    depth24_stage_scanout(&d, nullptr, 7);             // no buffer: nothing
    d.frame_height = 0;
    std::vector<uint32_t> untouched(4, 7u);
    depth24_stage_scanout(&d, untouched.data(), 1);
    EXPECT_EQ(untouched[0], 7u);
}

TEST(Presenter, ThirdSlowPresentTurnsVsyncOff) {
    g_present_vsync_disabled = 0;
    g_present_slow_count = 0;
    const uint64_t f = 1000;
    sdl_present_note_duration(250, f);  // 250 ms is not slow
    sdl_present_note_duration(251, f);
    sdl_present_note_duration(300, f);
    EXPECT_EQ(g_present_vsync_disabled, 0);
    sdl_present_note_duration(251, f);
    EXPECT_EQ(g_present_vsync_disabled, 1);
    g_present_vsync_disabled = 0;
    g_present_slow_count = 0;
}

TEST(Presenter, StagingBufferOnlyGrows) {
    ASSERT_TRUE(ensure_sdl_pixel_buf_capacity(1000));
    uint32_t* p = sdl_pixel_buf;
    EXPECT_TRUE(ensure_sdl_pixel_buf_capacity(10));
    EXPECT_EQ(sdl_pixel_buf, p);
    EXPECT_EQ(sdl_pixel_buf_capacity, 1000u);
}
