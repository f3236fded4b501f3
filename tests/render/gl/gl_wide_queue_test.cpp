// The wide pass of the OpenGL renderer's batches: the replay queue that
// carries batches to the native-wide target, the backdrop stretch, the
// fast path that leaves batches inside the 4:3 picture to a copy of the
// surface's centre, the debug ablation modes and the targets' stale mask
// stencils.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/ws_tags.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;
constexpr int k_wide = 424, k_margin = 52;
constexpr u32 k_clear = 0x0C63u;  // (3, 3, 3)

void draw(const std::vector<u32>& words) {
    for (u32 w : words) gpu_write_gp0(w);
}

class GlWideQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(2);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gl_renderer_set_dithering(0);
    }
    static void TearDownTestSuite() {
        gl_renderer_set_wide_fast(1);
        gl_renderer_set_ws_ablate(0);
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    void SetUp() override {
        gr_set_backend(1);
        gl_renderer_set_wide_fast(0);
        gl_renderer_set_ws_ablate(0);
        g_ws_bd_phase_mode = 1;
        gpu_init();
        const std::vector<u16> start = start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        draw({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u});
        gr_wide_configure(k_wide, k_margin);
        gr_wide_set_target(0);
        gr_wide_clear(0, 0, 512, k_clear);
    }
    void TearDown() override {
        gr_wide_configure(0, 0);
        g_ws_bd_phase_mode = 1;
    }
    // The wide picture's native pixel (x, y) as 5-bit channels (0xRRGGBB).
    static std::vector<u32> picture() {
        const int s = g_gl.out_scale;
        std::vector<u32> px(static_cast<size_t>(k_wide) * s * 240 * s);
        EXPECT_EQ(gr_render_wide_display(px.data(), k_wide * s * 4, 0, 0, 240), k_wide * s * 240 * s);
        std::vector<u32> out(static_cast<size_t>(k_wide) * 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < k_wide; ++x) out[y * k_wide + x] = (px[(y * s) * k_wide * s + x * s] >> 3) & 0x1F1F1Fu;
        return out;
    }
};

// A flat green triangle reaching into the left margin (target x from 12).
const std::vector<u32> k_left_triangle = {0x2000F800u, xy(-40, 10), xy(60, 10), xy(-40, 110)};

TEST_F(GlWideQueueTest, WideBatchesAreQueuedAndReplayedInOrder) {
    draw(k_left_triangle);
    draw({0xE6000001u});  // the set-mask bit ends the batch
    draw({0x200000F8u, xy(-40, 60), xy(60, 60), xy(-40, 160)});  // red, over the green one's lower part
    GL_FLUSH_BOTH();
    EXPECT_EQ(hiw_queued(), 2);  // both waiting for the target
    const std::vector<u32> p = picture();
    EXPECT_EQ(hiw_queued(), 0);
    EXPECT_EQ(p[20 * k_wide + 20], 0x001F00u);   // green in the margin
    EXPECT_EQ(p[100 * k_wide + 20], 0x1F0000u);  // red drawn after it
    EXPECT_EQ(p[200 * k_wide + 20], 0x030303u);  // untouched margin
}

TEST_F(GlWideQueueTest, APendingFlatBatchReachesTheTargetAfterAClear) {
    draw(k_left_triangle);  // still in the flat batch
    gr_wide_clear(0, 0, 512, 0x001Fu);
    const std::vector<u32> p = picture();
    EXPECT_EQ(p[20 * k_wide + 20], 0x001F00u);
    EXPECT_EQ(p[200 * k_wide + 20], 0x1F0000u);
}

TEST_F(GlWideQueueTest, AblationModes) {
    EXPECT_EQ(gl_renderer_set_ws_ablate(5), 0);
    EXPECT_EQ(gl_renderer_set_ws_ablate(-1), 0);
    struct Case {
        int mode;
        u32 margin;
    };
    // 1: no wide pass; 2: set up without drawing; 0: drawn.
    for (const Case& c : {Case{1, 0x030303u}, Case{2, 0x030303u}, Case{0, 0x001F00u}}) {
        SCOPED_TRACE(c.mode);
        gl_renderer_set_ws_ablate(0);
        gr_wide_clear(0, 0, 512, k_clear);
        EXPECT_EQ(gl_renderer_set_ws_ablate(c.mode), c.mode);
        draw(k_left_triangle);
        EXPECT_EQ(picture()[20 * k_wide + 20], c.margin);
    }
}

TEST_F(GlWideQueueTest, TheFastPathCopiesTheCentreFromTheSurface) {
    gl_renderer_set_wide_fast(1);
    // Inside the 4:3 picture: no wide pass, the centre comes from VRAM.
    const std::vector<float> inside = {10, 0, 500, 0, 10, 5};
    const std::vector<float> across = {10, 0, 520, 0, 10, 5};
    g_gl.wide_w = 640;
    g_gl.wide_off = 64;
    g_gl.wide_cur_base = 0;
    EXPECT_EQ(wide_pass_needed(1, 0, inside.data(), 3, 2), 0);
    EXPECT_EQ(wide_pass_needed(1, 0, across.data(), 3, 2), 1);
    EXPECT_EQ(wide_pass_needed(1, 1, inside.data(), 3, 2), 1);  // a stretched backdrop always goes
    gr_wide_configure(k_wide, k_margin);
    gr_wide_set_target(0);
    draw({0x6000F800u, xy(100, 100), 20u << 16 | 20u});  // green square in the centre
    draw(k_left_triangle);
    const std::vector<u32> p = picture();
    std::vector<u16> vram(1);
    gr_vram_transfer_out(200, 30, 1, 1, vram.data());
    const u32 c = vram[0];
    EXPECT_EQ(p[30 * k_wide + 200 + k_margin], (c & 31u) << 16 | ((c >> 5) & 31u) << 8 | ((c >> 10) & 31u));
    EXPECT_EQ(p[110 * k_wide + 110 + k_margin], 0x001F00u);
    EXPECT_EQ(p[20 * k_wide + 20], 0x001F00u);
    // The copied centre leaves the target's stencil stale there.
    i32 r[4];
    wst_get(wide_slot_of(static_cast<GLuint>(g_gl.wide_cur)), r);
    EXPECT_LE(r[0], k_margin);
    EXPECT_GE(r[2], k_wide - k_margin);
}

TEST_F(GlWideQueueTest, StretchValues) {
    g_gl.wide_w = 640;
    g_gl.wide_off = 64;
    g_gl.wide_cur_base = 0;
    const i32 pct = g_ws_tex_edge_pct;
    float k, c;
    wide_stretch_values(1, &k, &c);
    EXPECT_FLOAT_EQ(k, 1.25f);
    EXPECT_FLOAT_EQ(c, 256.0f);
    wide_stretch_values(0, &k, &c);
    EXPECT_FLOAT_EQ(k, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    g_ws_tex_edge_pct = 150;
    wide_stretch_values(2, &k, &c);
    EXPECT_FLOAT_EQ(k, -1.5f);
    g_ws_tex_edge_pct = pct;
    gr_wide_configure(k_wide, k_margin);
}

TEST_F(GlWideQueueTest, ABackdropIsStretchedAcrossTheTarget) {
    // Without phase classification a textured primitive inside the 4:3
    // picture is a backdrop: x = (x - 160) * 424 / 320 + 160 in the target.
    g_ws_bd_phase_mode = 0;
    const u32 c4 = clut(0, k_clut_plain_y);
    draw({draw_mode(k_page4, 0, 0), 0x65000000u, xy(100, 50), uv(0, 0, c4), 20u << 16 | 64u});
    draw({0x6000F800u, xy(100, 80), 10u << 16 | 64u});
    const std::vector<u32> p = picture();
    // Target column 140 shows source column 105.7 only when stretched
    // (unstretched it would be column 88, left of both).
    EXPECT_NE(p[60 * k_wide + 140], 0x030303u);
    EXPECT_EQ(p[85 * k_wide + 140], 0x001F00u);
    // Unstretched in the surface.
    std::vector<u16> vram(1);
    gr_vram_transfer_out(90, 85, 1, 1, vram.data());
    EXPECT_NE(vram[0] & 0x7FFFu, 31u << 5);
}

TEST_F(GlWideQueueTest, StaleStencilRectangles) {
    const GLuint fbo = static_cast<GLuint>(g_gl.wide_cur);
    const int slot = wide_slot_of(fbo);
    ASSERT_GE(slot, 0);
    gl_renderer_set_wide_fast(1);
    // A draw over rows 0..511 marks rows 0..512 around its columns.
    const std::vector<float> v = {10, 0, 40, 511, 10, 511};
    wst_note_draw(fbo, v.data(), 3, 2, 0, 1.0f, 0.0f, 0);
    i32 r[4];
    wst_get(slot, r);
    EXPECT_EQ(r[0], 8);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 43);
    EXPECT_EQ(r[3], 512);
    // Margins only: with a 640 x 64 layout [10, 600) keeps [64, 576) stale.
    gr_wide_configure(640, 64);
    gr_wide_set_target(0);
    const int s2 = wide_slot_of(static_cast<GLuint>(g_gl.wide_cur));
    wst_add(s2, 10, 0, 600, 100);
    wst_rebuild(s2, 1);
    wst_get(s2, r);
    EXPECT_EQ(r[0], 64);
    EXPECT_EQ(r[2], 576);
    wst_rebuild(s2, 0);
    wst_get(s2, r);
    EXPECT_GE(r[0], r[2]);  // empty
}

TEST_F(GlWideQueueTest, WideRescueTrianglesCountOnlyWithATarget) {
    const u64 n = gl_renderer_wide_triangle_recovery_count();
    gl_renderer_note_wide_triangle_recovery(1);
    gl_renderer_note_wide_triangle_recovery(0);
    EXPECT_EQ(gl_renderer_wide_triangle_recovery_count(), n + 1);
    gr_wide_disable_target();
    gl_renderer_note_wide_triangle_recovery(1);
    EXPECT_EQ(gl_renderer_wide_triangle_recovery_count(), n + 1);
}

// At scale 1 lines are drawn into the wide target at once, after the
// batches queued before them.
TEST(GlWideQueue1x, ALineDrawnAtOnceComesAfterTheQueuedBatches) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(1);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gl_renderer_set_dithering(0);
    gl_renderer_set_wide_fast(0);
    gpu_init();
    draw({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u});
    gr_wide_configure(k_wide, k_margin);
    gr_wide_set_target(0);
    gr_wide_clear(0, 0, 512, k_clear);
    draw(k_left_triangle);
    draw({0x400000F8u, xy(-40, 30), xy(0, 30)});  // red line across the green triangle
    std::vector<u32> px(static_cast<size_t>(k_wide) * 240);
    ASSERT_EQ(gr_render_wide_display(px.data(), k_wide * 4, 0, 0, 240), k_wide * 240);
    EXPECT_EQ((px[30 * k_wide + 20] >> 3) & 0x1F1F1Fu, 0x1F0000u);
    EXPECT_EQ((px[40 * k_wide + 20] >> 3) & 0x1F1F1Fu, 0x001F00u);
    gr_wide_configure(0, 0);
    gl_renderer_set_wide_fast(1);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

// In tile mode one queue entry serves the tiles and the target: a batch
// whose draw area lies left of every tile reaches only its target.
TEST(GlWideQueueTiles, ABatchLeftOfEveryTileStillReachesItsTarget) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    ::setenv("PSX_GL_HIRES_WINDOW", "1", 1);
    gr_set_backend(1);
    gr_set_scale(2);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    ::unsetenv("PSX_GL_HIRES_WINDOW");
    ASSERT_EQ(g_gl.hiw, 1);
    gl_renderer_set_dithering(0);
    gl_renderer_set_wide_fast(0);
    gpu_init();
    draw({0xE3000000u, 0xE4000000u | 511u << 10 | 600u, 0xE5000000u});
    const HiwTile* t = hiw_ensure(640, 1024);
    ASSERT_NE(t, nullptr);
    const HiwTile tile = *t;
    auto read_tile = [&] {
        const int s = g_gl.out_scale;
        std::vector<u32> px(static_cast<size_t>(tile.x1 - tile.x0) * s * 64 * s);
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, tile.fbo);
        p_glReadPixels(0, 0, (tile.x1 - tile.x0) * s, 64 * s, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return px;
    };
    const std::vector<u32> before = read_tile();
    gr_wide_configure(k_wide, k_margin);
    gr_wide_set_target(0);
    gr_wide_clear(0, 0, 512, k_clear);
    draw(k_left_triangle);
    GL_FLUSH_BOTH();
    EXPECT_EQ(hiw_queued(), 1);
    std::vector<u32> px(static_cast<size_t>(k_wide) * 2 * 2 * 240);
    ASSERT_GT(gr_render_wide_display(px.data(), k_wide * 2 * 4, 0, 0, 240), 0);
    EXPECT_EQ(hiw_queued(), 0);
    EXPECT_EQ((px[(20 * 2) * k_wide * 2 + 20 * 2] >> 3) & 0x1F1F1Fu, 0x001F00u);
    EXPECT_EQ(read_tile(), before);
    gr_wide_configure(0, 0);
    gl_renderer_set_wide_fast(1);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

}  // namespace
