// High-resolution window tiles: with the window chosen, the VRAM surface
// stays at 1x and the displayed columns also live at the output scale in
// tiles, which receive every batch drawn into their columns through the
// replay queue. VRAM read back stays equal to the software renderer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/gl/gl_hiw.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_state.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

using namespace gl_scene;

HiwTile tile(i32 x0, i32 x1) { return HiwTile{x0, x1, 0, 0, 0}; }

TEST(HiwPlan, AttemptsInOrder) {
    struct Case {
        const char* name;
        std::vector<HiwTile> tiles;
        i32 a0, a1;
        std::vector<HiwAttempt> want;
    };
    const Case cases[] = {
        {"no_tiles_one_attempt", {}, 0, 320, {{0, 320, 0}}},
        {"merge_all_then_overlapping_then_beside",
         {tile(0, 128), tile(640, 960)},
         256,
         704,
         {{0, 960, 3}, {256, 960, 2}, {256, 704, 0}}},
        {"every_tile_overlaps_no_partial_merge", {tile(0, 320), tile(320, 640)}, 256, 384, {{0, 640, 3}, {256, 384, 0}}},
        {"no_tile_overlaps_no_partial_merge", {tile(0, 64)}, 512, 576, {{0, 576, 1}, {512, 576, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiwAttempt got[3];
        const int n = hiw_plan_attempts(c.tiles.data(), static_cast<int>(c.tiles.size()), c.a0, c.a1, got);
        ASSERT_EQ(n, static_cast<int>(c.want.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[i].x0, c.want[i].x0) << i;
            EXPECT_EQ(got[i].x1, c.want[i].x1) << i;
            EXPECT_EQ(got[i].replace, c.want[i].replace) << i;
        }
    }
}

TEST(HiwPlan, RefusalsByTileCountLimitAndBudget) {
    const HiwTile four[] = {tile(0, 64), tile(128, 192), tile(256, 320), tile(384, 448)};
    const u64 cost64 = hiw_tile_cost(0, 64, 2);
    EXPECT_EQ(cost64, 64ull * 512 * 4 * 8);  // colour and depth-stencil, 8 bytes a pixel
    struct Case {
        const char* name;
        int n;
        i32 x0, x1;
        u32 replace;
        i32 max_dim;
        u64 budget;
        int refused;
    };
    const Case cases[] = {
        {"fifth_tile_beside_four", 4, 512, 576, 0, 0, 0, 1},
        {"replacing_one_of_four", 4, 0, 192, 1 | 2, 0, 0, 0},
        {"fourth_tile_beside_three", 3, 512, 576, 0, 0, 0, 0},
        {"width_over_gpu_limit", 0, 0, 640, 0, 1024, 0, 1},
        {"height_at_gpu_limit", 0, 0, 64, 0, 1024, 0, 0},
        {"budget_counts_kept_tiles", 2, 512, 576, 0, 0, 3 * cost64 - 1, 1},
        {"budget_exactly_met", 2, 512, 576, 0, 0, 3 * cost64, 0},
        {"budget_ignores_replaced_tiles", 2, 0, 192, 1 | 2, 0, 3 * cost64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hiw_refused(four, c.n, c.x0, c.x1, c.replace, 2, c.max_dim, c.budget), c.refused);
    }
}

constexpr int k_scale = 2;

// Reads the tile's pixels of the VRAM rectangle as 0xAARRGGBB, w·s x h·s.
std::vector<u32> read_tile(const HiwTile& t, int x, int y, int w, int h) {
    const int s = g_gl.out_scale;
    std::vector<u32> px(static_cast<size_t>(w) * s * h * s);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    p_glReadPixels((x - t.x0) * s, y * s, w * s, h * s, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

// Each 1x surface pixel against the block of tile pixels it covers; the
// count of blocks whose pixels differ from it.
int blocks_unlike_surface(const HiwTile& t, int x, int y, int w, int h) {
    std::vector<u32> surface(static_cast<size_t>(w) * h);
    EXPECT_EQ(gl_renderer_read_surface(x, y, w, h, surface.data()), 1);
    const std::vector<u32> hi = read_tile(t, x, y, w, h);
    const int s = g_gl.out_scale;
    int bad = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool same = true;
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    same = same && (hi[static_cast<size_t>(j * s + dy) * w * s + i * s + dx] & 0xFFFFFFu) ==
                                       (surface[static_cast<size_t>(j) * w + i] & 0xFFFFFFu);
            bad += same ? 0 : 1;
        }
    return bad;
}

void draw(const std::vector<u32>& words) {
    for (u32 w : words) gpu_write_gp0(w);
}

void full_area() {
    draw({0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u});
}

class GlHiwTest : public ::testing::Test {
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
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
    void SetUp() override {
        gr_set_backend(1);
        gpu_init();
        const std::vector<u16> start = start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        full_area();
    }
};

TEST_F(GlHiwTest, TheWindowIsChosenAndTheSurfaceStaysAt1x) {
    EXPECT_EQ(g_gl.hiw, 1);
    EXPECT_EQ(g_gl.hr_scale, 1);
    EXPECT_EQ(g_gl.out_scale, k_scale);
}

TEST_F(GlHiwTest, ATileCoversTheRequestAndIsReused) {
    const HiwTile* t = hiw_ensure(10, 330);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x0, 0);
    EXPECT_EQ(t->x1, 384);
    const int grows = hiw_grows();
    EXPECT_EQ(hiw_ensure(64, 320), t);
    EXPECT_EQ(hiw_grows(), grows);
    // Nothing outside VRAM's columns.
    EXPECT_EQ(hiw_ensure(1024, 2000), nullptr);
    // A request beside it merges both into one tile.
    const HiwTile* m = hiw_ensure(640, 700);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(hiw_tile_count(), 1);
    EXPECT_EQ(m->x0, 0);
    EXPECT_EQ(m->x1, 704);
    // The new tile starts as a copy of the surface.
    EXPECT_EQ(blocks_unlike_surface(*m, 0, 0, 704, 512), 0);
}

TEST_F(GlHiwTest, DrawsInsideTheTileAreReplayedAtTheOutputScale) {
    const HiwTile* t = hiw_ensure(0, 384);
    ASSERT_NE(t, nullptr);
    const u32 c4 = clut(0, k_clut_plain_y);
    draw({// flat rectangle, a semi-transparent one over it, a sprite, a fill
          0x6000F0F0u, xy(8, 8), 40u << 16 | 64u, draw_mode(0, 1, 0), 0x62400010u, xy(24, 16), 40u << 16 | 64u,
          draw_mode(k_page4, 0, 0), 0x65000000u, xy(100, 60), uv(0, 0, c4), 64u << 16 | 64u, 0x020000F8u,
          xy(200, 100), 32u << 16 | 64u});
    std::vector<u16> vram(1024 * 512);
    gr_vram_transfer_out(0, 0, 1024, 512, vram.data());
    hiw_flush_queue();
    EXPECT_EQ(hiw_queued(), 0);
    EXPECT_EQ(blocks_unlike_surface(*t, 0, 0, 384, 200), 0);
    // A line is drawn into the tile as a band as thick as one VRAM pixel.
    draw({0x4000F800u, xy(20, 250), xy(120, 250)});
    gr_vram_transfer_out(60, 250, 1, 1, vram.data());
    hiw_flush_queue();
    EXPECT_EQ(vram[0] & 0x7FFFu, 31u << 5);
    const std::vector<u32> band = read_tile(*t, 60, 250, 1, 1);  // the whole block of the pixel
    for (u32 p : band) EXPECT_EQ(p & 0xFFFFFFu, 0x00F800u);
    // A VRAM copy reaches the tile as well.
    draw({0x80000000u, xy(0, 0), xy(300, 300), 64u << 16 | 80u});
    gr_vram_transfer_out(0, 0, 1, 1, vram.data());
    EXPECT_EQ(blocks_unlike_surface(*t, 300, 300, 80, 64), 0);
    const std::vector<u32> px = read_tile(*t, 10, 10, 1, 1);
    EXPECT_EQ(px[0] & 0xFFFFFFu, 0xF0F000u);
}

TEST_F(GlHiwTest, DrawsOutsideEveryTileAreNotQueued) {
    const HiwTile* t = hiw_ensure(0, 320);
    ASSERT_NE(t, nullptr);
    const std::vector<u32> before = read_tile(*t, 0, 0, 320, 64);
    // Draw area right of the tile: the batch goes to the surface only (a
    // change of the draw area flushes the batch, leaving the queue as it is).
    draw({0xE3000000u | 768u, 0xE4000000u | 200u << 10 | 1000u, 0x6000F000u, xy(0, 0), 64u << 16 | 1000u,
          0xE3000000u});
    EXPECT_EQ(hiw_queued(), 0);
    std::vector<u16> px(1);
    gr_vram_transfer_out(800, 10, 1, 1, px.data());
    EXPECT_EQ(px[0] & 0x7FFFu, 30u << 5);
    EXPECT_EQ(read_tile(*t, 0, 0, 320, 64), before);
    // An area reaching into the tile queues it; the replay keeps to the tile's part.
    draw({0xE3000000u | 300u, 0xE4000000u | 200u << 10 | 700u, 0x600000F0u, xy(0, 0), 64u << 16 | 1000u,
          0xE3000000u});
    EXPECT_EQ(hiw_queued(), 1);
    hiw_flush_queue();
    EXPECT_EQ(blocks_unlike_surface(*t, 0, 0, 320, 64), 0);
    EXPECT_EQ(read_tile(*t, 310, 10, 1, 1)[0] & 0xFFFFFFu, 0xF00000u);
    const size_t at = static_cast<size_t>(10 * k_scale) * 320 * k_scale + 290 * k_scale;
    EXPECT_EQ(read_tile(*t, 290, 10, 1, 1)[0], before[at]);
}

TEST_F(GlHiwTest, PresentingTheDisplayMakesATileForItsColumns) {
    ASSERT_EQ(gl_renderer_present_vram(320, 0, 320, 240, 0, 1), 1);
    bool covered = false;
    for (int i = 0; i < hiw_tile_count(); ++i)
        covered = covered || (hiw_tile(i)->x0 <= 320 && hiw_tile(i)->x1 >= 640);
    EXPECT_TRUE(covered);
}

TEST_F(GlHiwTest, MaskedPixelsStayUntouchedInTheTile) {
    const HiwTile* t = hiw_ensure(k_mask_x0 - 64, k_mask_x1 + 64);
    ASSERT_NE(t, nullptr);
    // With the mask check on, a rectangle across the masked block draws only
    // around it, in the surface and in the tile alike.
    draw({0xE6000002u, 0x600000F8u, xy(k_mask_x0 - 32, k_mask_y0 - 16), 96u << 16 | 192u, 0xE6000000u});
    std::vector<u16> px(1);
    gr_vram_transfer_out(0, 0, 1, 1, px.data());
    hiw_flush_queue();
    const int w = k_mask_x1 - k_mask_x0 + 64, h = k_mask_y1 - k_mask_y0 + 32;
    EXPECT_EQ(blocks_unlike_surface(*t, k_mask_x0 - 32, k_mask_y0 - 16, w, h), 0);
    EXPECT_EQ(read_tile(*t, k_mask_x0 - 8, k_mask_y0 + 8, 1, 1)[0] & 0xFFFFFFu, 0xF80000u);
    EXPECT_NE(read_tile(*t, k_mask_x0 + 8, k_mask_y0 + 8, 1, 1)[0] & 0xFFFFFFu, 0xF80000u);
}

// Mask bits cleared with the check off leave every stencil stale; turning
// the check on rebuilds the tiles' stencils too, so a rectangle then covers
// the formerly masked block in the tile as in the surface.
TEST_F(GlHiwTest, TileStencilsAreRebuiltWhenTheCheckTurnsOn) {
    const HiwTile* t = hiw_ensure(k_mask_x0 - 64, k_mask_x1 + 64);
    ASSERT_NE(t, nullptr);
    const u32 bw = static_cast<u32>(k_mask_x1 - k_mask_x0), bh = static_cast<u32>(k_mask_y1 - k_mask_y0);
    // A 15-bit sprite without STP texels clears the mask bits it covers.
    draw({draw_mode(k_page15, 0, 2), 0xE6000000u, 0x65000000u, xy(k_mask_x0, k_mask_y0),
          uv(0, 0, 0), bh << 16 | bw});
    draw({0xE6000002u, 0x600000F8u, xy(k_mask_x0 - 32, k_mask_y0 - 16), 96u << 16 | 192u, 0xE6000000u});
    std::vector<u16> px(1);
    gr_vram_transfer_out(0, 0, 1, 1, px.data());
    hiw_flush_queue();
    const int w = k_mask_x1 - k_mask_x0 + 64, h = k_mask_y1 - k_mask_y0 + 32;
    EXPECT_EQ(blocks_unlike_surface(*t, k_mask_x0 - 32, k_mask_y0 - 16, w, h), 0);
}

TEST_F(GlHiwTest, VramReadBackMatchesTheSoftwareRendererWithTiles) {
    ASSERT_NE(hiw_ensure(0, 640), nullptr);
    const std::vector<u16> start = start_image();
    for (const Fixture& f : fixtures()) {
        if (f.filter) continue;
        SCOPED_TRACE(f.name);
        std::vector<u16> sw(1024 * 512), gl(1024 * 512);
        for (int backend : {0, 1}) {
            gr_set_backend(backend);
            gpu_init();
            gpu_set_gp0_source(0xFFFFFFFFu);
            gr_vram_transfer_in(0, 0, 1024, 512, start.data());
            full_area();
            draw(f.gp0);
            gr_vram_transfer_out(0, 0, 1024, 512, (backend ? gl : sw).data());
        }
        int bad = 0;
        for (int i = 0; i < 1024 * 512; ++i) {
            const u16 a = sw[i], b = gl[i];
            if (a == b) continue;
            bool wrong = !f.stp_texels && ((a ^ b) & 0x8000u);
            for (int sh = 0; sh < 15; sh += 5)
                wrong = wrong || std::abs(static_cast<int>((a >> sh) & 31u) - static_cast<int>((b >> sh) & 31u)) >
                                     f.tolerance;
            bad += wrong ? 1 : 0;
        }
        EXPECT_EQ(bad, 0);
        hiw_flush_queue();
    }
}

}  // namespace
