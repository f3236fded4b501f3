// Pixel facts of the software rasteriser on small hand-made VRAM cases.
#include <algorithm>
#include <vector>

#include "runtime/gpu/vram_dirty.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

using SwRasterTest = GpuTest;

// Set of drawn pixels inside a small window (value != 0).
std::vector<std::pair<int, int>> drawn(int w, int h) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GpuTest::px(x, y)) out.emplace_back(x, y);
    return out;
}

TEST_F(SwRasterTest, TopLeftFillRuleOfSmallTriangles) {
    sw_draw_flat_triangle(0, 0, 4, 0, 0, 4, 0x1F);
    EXPECT_EQ(drawn(8, 8).size(), 10u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(px(c, r) != 0, c <= 3 - r) << c << "," << r;
    sw_fill_rect(0, 0, 16, 16, 0);
    sw_draw_flat_triangle(0, 0, 4, 0, 4, 4, 0x1F);  // mirrored: column 4 and row 4 never drawn
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(px(c, r) != 0, r < 4 && c >= r && c <= 3) << c << "," << r;
    sw_fill_rect(0, 0, 16, 16, 0);
    sw_draw_flat_triangle(0, 2, 5, 2, 9, 2, 0x1F);  // all on one row: nothing
    EXPECT_TRUE(drawn(16, 16).empty());
    sw_draw_flat_triangle(0, 2, 5, 2, 0, 3, 0x1F);  // one row high: that row
    EXPECT_EQ(drawn(16, 16).size(), 5u);
}

TEST_F(SwRasterTest, SharedEdgesHaveNoGapAndNoDoubleBlend) {
    // Additive blending of red 1 over black: any pixel drawn twice reads 2.
    struct Quad { int x[4], y[4]; };
    const Quad quads[] = {
        {{10, 40, 10, 40}, {10, 10, 30, 30}},     // axis-aligned
        {{20, 60, 5, 47}, {3, 11, 50, 61}},       // skewed
        {{100, 163, 90, 171}, {0, 17, 44, 39}},   // wide, shallow diagonal
    };
    sw_set_semi_transparency(1, 1);
    for (const Quad& q : quads) {
        sw_fill_rect(0, 0, 256, 128, 0);
        sw_draw_flat_triangle(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], 1);
        sw_draw_flat_triangle(q.x[2], q.y[2], q.x[1], q.y[1], q.x[3], q.y[3], 1);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) ASSERT_LE(px(x, y), 1) << x << "," << y;
    }
    // The axis-aligned quad is covered completely.
    sw_fill_rect(0, 0, 256, 128, 0);
    sw_draw_flat_triangle(10, 10, 40, 10, 10, 30, 1);
    sw_draw_flat_triangle(10, 30, 40, 10, 40, 30, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(px(x, y), (x >= 10 && x < 40 && y >= 10 && y < 30) ? 1 : 0);
}

TEST_F(SwRasterTest, GouraudTruncatesAtEdgesAndPerPixel) {
    sw_draw_gouraud_triangle(0, 0, 31, 2, 0, 0, 0, 2, 0);
    EXPECT_EQ(px(0, 0), 31);
    EXPECT_EQ(px(1, 0), 16);  // 31 + trunc(0.5 x -31)
    // No dithering: channels are written as truncated 5-bit values.
    sw_draw_gouraud_triangle(0, 10, 0, 32, 10, 31 << 5, 0, 12, 0);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(px(x, 10), static_cast<u16>((x * 31 / 32) << 5)) << x;
}

// 15-bit texture page 8 (x 512): texel (u, 0) = u | 0x400, so the texel
// column read at a pixel can be seen in its red bits.
void put_u_texture() {
    for (int u = 0; u < 256; ++u) GpuTest::set_px(512 + u, 0, static_cast<u16>(u | 0x400));
}
constexpr u16 k_page15 = 8 | 2 << 7;

TEST_F(SwRasterTest, TextureInterpolationAffineAndPerspective) {
    put_u_texture();
    sw_set_color_modulation(0, 0, 0, 1);  // raw texels
    sw_draw_textured_triangle(0, 0, 0, 0, 16, 0, 0, 0, 0, 16, 64, 0, 0, 0, k_page15);
    const u16 affine = px(0, 8);
    EXPECT_EQ(affine & 0x3FF, 32);
    sw_fill_rect(0, 0, 32, 32, 0);
    sw_set_perspective_triangle(1, 1.0f, 1.0f, 4.0f);
    sw_draw_textured_triangle(0, 0, 0, 0, 16, 0, 0, 0, 0, 16, 64, 0, 0, 0, k_page15);
    EXPECT_EQ(px(0, 8) & 0x3FF, 51);  // (0.5 x 256) / 2.5 = 51.2
    // The weights served one triangle only.
    sw_fill_rect(0, 0, 32, 32, 0);
    sw_draw_textured_triangle(0, 0, 0, 0, 16, 0, 0, 0, 0, 16, 64, 0, 0, 0, k_page15);
    EXPECT_EQ(px(0, 8), affine);
    // Weights 1, 1, 1 give exactly the affine texels.
    sw_fill_rect(0, 0, 32, 32, 0);
    sw_set_perspective_triangle(1, 1.0f, 1.0f, 1.0f);
    sw_draw_textured_triangle(0, 0, 0, 0, 16, 0, 0, 0, 0, 16, 64, 0, 0, 0, k_page15);
    EXPECT_EQ(px(0, 8), affine);
}

TEST_F(SwRasterTest, TexelFetchDepthsClutWindowAndPageWrap) {
    // 4-bit page 0 at VRAM (0, 100): word at column 1 holds indexes 4..7.
    set_px(1, 100, 0x4321);
    set_px(2, 100, 0xBBAA);
    for (int i = 0; i < 256; ++i) set_px(320 + i, 300, static_cast<u16>(0x1000 + i));  // CLUT at (320, 300)
    struct Case { int u, v; u16 page; u16 expect; };
    const Case cases[] = {
        {5, 100, 0, 0x1002},            // 4-bit: bits 4-7 of column 1
        {4, 100, 0, 0x1001},
        {5, 100, 1 << 7, 0x10BB},       // 8-bit: bits 8-15 of column 2
        {4, 100, 1 << 7, 0x10AA},
        {1, 100, 2 << 7, 0x4321},       // 15-bit direct
        {1, 100, 3 << 7, 0x4321},       // depth 3 reads as 15-bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(texel_fetch(c.u, c.v, c.page, 320, 300), c.expect) << c.u << " page " << c.page;
    // Page 15 wraps to column (960 + 200) mod 1024 = 136.
    set_px(136, 7, 0x7ABC);
    EXPECT_EQ(texel_fetch(200, 7, 15 | 2 << 7, 0, 0), 0x7ABC);
    set_px(0, 260, 0x1234);  // page y 1: rows 256 and up
    EXPECT_EQ(texel_fetch(0, 4, 1 << 4 | 2 << 7, 0, 0), 0x1234);
    // Texture window mask_x 1, off_x 3: bit 3 of u forced to 1.
    set_px(8, 0, 0x5555);
    set_px(0, 0, 0x1111);
    sw_set_texture_window(1u | 3u << 10);
    EXPECT_EQ(texel_fetch(0, 0, 2 << 7, 0, 0), 0x5555);
    sw_set_texture_window(0);
    EXPECT_EQ(texel_fetch(0, 0, 2 << 7, 0, 0), 0x1111);
}

TEST_F(SwRasterTest, BlendModesAndModulation) {
    struct Case { u16 b, f; int mode; u16 expect; };
    const Case cases[] = {
        {10, 20, 0, 15}, {0x7FFF, 0x0421, 0, (16 | 16 << 5 | 16 << 10)},
        {20, 20, 1, 31}, {3, 4, 1, 7},
        {3, 9, 2, 0}, {20 << 5, 5 << 5, 2, 15 << 5},
        {10, 31, 3, 17}, {30, 31, 3, 31},
        {0x8000 | 10, 20, 0, 15},  // the result has bit 15 clear
    };
    for (const Case& c : cases) EXPECT_EQ(blend_pixels(c.b, c.f, c.mode), c.expect) << c.b << " " << c.f << " " << c.mode;
    // Modulation: factor 16 keeps a texel, 8 halves it, 31 x 31 clamps.
    SwRasterTarget t = {gpu_get_vram(), 1024, 512, 1, 0, 0, 1023, 511};
    put_textured(&t, 0, 0, 31 | 20 << 5 | 10 << 10, 31, 8, 16, 0);
    EXPECT_EQ(px(0, 0), 31 | 10 << 5 | 10 << 10);
    put_textured(&t, 1, 0, 0, 16, 16, 16, 0);  // 0x0000 is transparent
    EXPECT_EQ(px(1, 0), 0);
    sw_set_semi_transparency(1, 1);
    set_px(2, 0, 5);
    put_textured(&t, 2, 0, 0x8000 | 3, 16, 16, 16, 0);  // bit 15 texel blends
    EXPECT_EQ(px(2, 0), 8);
    set_px(3, 0, 5);
    put_textured(&t, 3, 0, 3, 16, 16, 16, 0);  // bit 15 clear: opaque
    EXPECT_EQ(px(3, 0), 3);
}

TEST_F(SwRasterTest, MaskSetAndCheck) {
    set_px(0, 0, 0x8001);
    set_px(1, 0, 0x0001);
    sw_set_mask_bits(0, 1);
    sw_draw_flat_rect(0, 0, 2, 1, 0x1F);
    EXPECT_EQ(px(0, 0), 0x8001);  // protected
    EXPECT_EQ(px(1, 0), 0x1F);
    sw_set_mask_bits(1, 0);
    sw_set_semi_transparency(1, 1);
    sw_draw_flat_rect(0, 0, 2, 1, 0x1);
    EXPECT_EQ(px(0, 0), 0x8002);  // blended, bit 15 set
    EXPECT_EQ(px(1, 0), 0x8000 | 0x1F);
    // The fill ignores the mask bits and writes its colour as passed.
    sw_set_mask_bits(0, 1);
    sw_fill_rect(0, 0, 16, 1, 0x0005);
    EXPECT_EQ(px(0, 0), 0x0005);
}

TEST_F(SwRasterTest, RectanglesClipWrapAndScale) {
    sw_set_draw_area(4, 4, 9, 9);
    sw_draw_flat_rect(0, 0, 16, 16, 0x1F);
    EXPECT_EQ(drawn(32, 32).size(), 36u);
    sw_set_draw_area(0, 0, 1023, 511);
    sw_fill_rect(0, 0, 32, 32, 0);
    sw_set_color_modulation(0, 0, 0, 1);
    put_u_texture();
    // u wraps from 255 to 0 within the page.
    sw_draw_textured_rect(0, 1, 16, 1, 250, 0, 0, 0, k_page15);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(px(j, 1) & 0xFF, (250 + j) & 0xFF) << j;
    // Mirrored scaled rectangle: 16, 15, ..., 1.
    sw_draw_textured_rect_scaled(0, 2, 16, 1, 16, 0, 0, 1, 0, 0, k_page15);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(px(j, 2) & 0xFF, 16 - j) << j;
    // Stretched: each texel covers two pixels.
    sw_draw_textured_rect_scaled(0, 3, 16, 1, 0, 0, 8, 1, 0, 0, k_page15);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(px(j, 3) & 0xFF, j / 2) << j;
}

TEST_F(SwRasterTest, LinesWalkBresenhamAndShadeToTheirEnd) {
    sw_draw_line(0, 0, 3, 1, 0x1F);
    const std::vector<std::pair<int, int>> expect = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    auto got = drawn(8, 8);
    std::sort(got.begin(), got.end(), [](auto a, auto b) { return a.first < b.first; });
    EXPECT_EQ(got, expect);
    sw_draw_line(5, 5, 5, 5, 1);
    EXPECT_EQ(px(5, 5), 1);
    sw_draw_shaded_line(0, 10, 0, 3, 10, 31);
    EXPECT_EQ(px(0, 10), 0);
    EXPECT_EQ(px(1, 10), 10);
    EXPECT_EQ(px(2, 10), 20);
    EXPECT_EQ(px(3, 10), 31);
    sw_draw_shaded_line(0, 11, 31, 3, 11, 0);
    EXPECT_EQ(px(1, 11), 21);
    EXPECT_EQ(px(2, 11), 11);
    // Far-off end points draw nothing and return at once.
    sw_draw_line(-2000000000, 0, 2000000000, 0, 0x1F);
    sw_draw_flat_triangle(-2000000000, 0, 2000000000, 0, 0, 2000000000, 0x1F);
}

TEST_F(SwRasterTest, FillAndCopyWrapAndOverlap) {
    sw_fill_rect(1008, 0, 32, 1, 7);
    for (int x = 1000; x < 1024; ++x) EXPECT_EQ(px(x, 0), x >= 1008 ? 7 : 0);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(px(x, 0), x < 16 ? 7 : 0);
    sw_fill_rect(100, 500, 1, 20, 9);
    EXPECT_EQ(px(100, 511), 9);
    EXPECT_EQ(px(100, 7), 9);
    EXPECT_EQ(px(100, 8), 0);
    // A copy that overlaps itself within a row moves the row intact.
    for (int x = 0; x < 4; ++x) set_px(x, 20, static_cast<u16>(x + 1));
    sw_copy_rect(0, 20, 1, 20, 4, 1);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(px(x, 20), x == 0 ? 1 : x) << x;
    // Downward onto overlapping rows: every row ends up equal to the first.
    for (int x = 0; x < 4; ++x) set_px(x, 30, static_cast<u16>(0x10 + x));
    sw_copy_rect(0, 30, 0, 31, 4, 3);
    for (int y = 31; y < 34; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(x, y), 0x10 + x);
    // Mask check keeps protected destination pixels.
    set_px(200, 41, 0x8123);
    set_px(200, 40, 0x0042);
    sw_set_mask_bits(0, 1);
    sw_copy_rect(200, 40, 200, 41, 1, 1);
    EXPECT_EQ(px(200, 41), 0x8123);
}

TEST_F(SwRasterTest, HighResolutionTargetFollowsTheScale) {
    sw_renderer_set_scale(2);
    ASSERT_EQ(sw_renderer_scale(), 2);
    gpu_init();
    sw_draw_line(1, 1, 1, 1, 0x1F);  // one point becomes a 2 x 2 block
    std::vector<u32> out(8 * 8);
    EXPECT_EQ(sw_render_display_hires(out.data(), 8 * 4, 0, 0, 4, 4), 64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out[y * 8 + x], (x / 2 == 1 && y / 2 == 1) ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
    // Precise vertices move the high-resolution triangle only.
    sw_set_precise_triangle(1, 10 << 16 | 0x4000, 0, 20 << 16, 0, 10 << 16, 10 << 16);
    sw_draw_flat_triangle(10, 0, 20, 0, 10, 10, 0x3E0);
    EXPECT_EQ(px(10, 0), 0x3E0);
    EXPECT_EQ(g_hr[0 * g_hr_w + 20], 0);      // 10.25 x 2 = 20.5 rounds to 21
    EXPECT_EQ(g_hr[0 * g_hr_w + 21], 0x3E0);
    // A buffer sized for scale 1 is refused once the scale is 2.
    std::vector<u32> small(4 * 4);
    EXPECT_EQ(gr_render_display_hires_into(small.data(), small.size() * 4, 16, 0, 0, 4, 4), 0);
    EXPECT_EQ(gr_render_display_hires_into(out.data(), out.size() * 4, 32, 0, 0, 4, 4), 64);
    EXPECT_EQ(gr_render_display_hires_into(out.data(), out.size() * 4, 16, 0, 0, 4, 4), 0);  // stride too short
    // Scale requests are clamped; 0 drops the buffer.
    sw_renderer_set_scale(9);
    EXPECT_EQ(sw_renderer_scale(), 4);
    EXPECT_EQ(g_hr_w, 4096);
    sw_renderer_set_scale(0);
    EXPECT_EQ(sw_renderer_scale(), 1);
    EXPECT_EQ(g_hr, nullptr);
}

TEST_F(SwRasterTest, DisplayReadOutAndTransfersWrap) {
    set_px(0, 0, 0x7FFF);
    set_px(1, 0, 0x8000);
    set_px(2, 0, 0x001F);
    u32 out[3];
    EXPECT_EQ(sw_render_display(out, 12, 0, 0, 3, 1), 3);
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);
    EXPECT_EQ(out[2], 0xFFFF0000u);
    const u16 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    sw_vram_transfer_in(1020, 5, 8, 1, data);
    EXPECT_EQ(px(1023, 5), 4);
    EXPECT_EQ(px(0, 5), 5);
    EXPECT_EQ(px(3, 5), 8);
    sw_vram_transfer_in(50, 510, 1, 4, data);
    EXPECT_EQ(px(50, 511), 2);
    EXPECT_EQ(px(50, 1), 4);
    u16 back[8] = {};
    sw_vram_transfer_out(1020, 5, 8, 1, back);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(back[i], data[i]);
    sw_vram_write(1030, 515, 0x1234);
    EXPECT_EQ(px(6, 3), 0x1234);
    EXPECT_EQ(gpu_vram_peek(6, 3), 0x1234);
    EXPECT_EQ(gpu_vram_peek(1030, 3), 0);
}

TEST_F(SwRasterTest, DirtyRowsMarkOnlyWhileTracking) {
    EXPECT_EQ(gpu_vram_dirty_row_count(), 512u);
    gpu_vram_dirty_set_tracking(1);
    gpu_vram_dirty_clear();
    EXPECT_EQ(gpu_vram_dirty_row_count(), 0u);
    gpu_vram_dirty_mark_rows(510, 4);
    EXPECT_EQ(gpu_vram_dirty_row_count(), 4u);
    gpu_vram_dirty_clear();
    sw_draw_flat_rect(0, 7, 4, 2, 1);
    EXPECT_EQ(gpu_vram_dirty_row_count(), 2u);
    EXPECT_EQ(gpu_vram_dirty_mask()[0], (u64{1} << 7) | (u64{1} << 8));
    gpu_vram_dirty_mark_rect(0, 0, 0, 5);
    EXPECT_EQ(gpu_vram_dirty_row_count(), 2u);
    gpu_vram_dirty_set_tracking(0);
    EXPECT_EQ(gpu_vram_dirty_any(), 1);
}

TEST_F(SwRasterTest, BilinearFilterAndUvLimits) {
    // A sample exactly on a texel centre returns that texel, bit 15 included.
    set_px(512 + 3, 2, 0x8000 | 0x1234);
    set_px(512 + 4, 2, 0x7FFF);
    set_px(512 + 3, 3, 0x7FFF);
    EXPECT_EQ(texel_fetch_bilinear(3.5f, 2.5f, k_page15, 0, 0), 0x8000 | 0x1234);
    // A transparent base texel makes the sample transparent.
    set_px(512 + 10, 2, 0);
    set_px(512 + 11, 2, 0x7FFF);
    EXPECT_EQ(texel_fetch_bilinear(10.9f, 2.5f, k_page15, 0, 0), 0);
    // Triangle limits: the last texel in the direction u grows is excluded.
    const i32 xs[3] = {0, 16, 0}, ys[3] = {0, 0, 16};
    const i32 u_a[3] = {0, 16, 0}, v_a[3] = {0, 0, 16};
    sw_tri_uv_limits(xs, ys, u_a, v_a);
    EXPECT_EQ(g_uv_lim[0], 0);
    EXPECT_EQ(g_uv_lim[2], 15);
    EXPECT_EQ(g_uv_lim[1], 0);
    EXPECT_EQ(g_uv_lim[3], 15);
    const i32 u_b[3] = {16, 0, 16};
    sw_tri_uv_limits(xs, ys, u_b, v_a);
    EXPECT_EQ(g_uv_lim[0], 1);
    EXPECT_EQ(g_uv_lim[2], 16);
    // Textured rectangle crossing a 256 block: the limits open to 0..255.
    sw_set_texture_filter(1);
    sw_draw_textured_rect(0, 0, 16, 1, 250, 0, 0, 0, k_page15);
    EXPECT_EQ(g_uv_lim[0], 0);
    EXPECT_EQ(g_uv_lim[2], 255);
    sw_set_texture_filter(0);
}

TEST_F(SwRasterTest, FaithfulAuthorityRefusesEnhancements) {
    sw_set_faithful_authority(1);
    sw_set_texture_filter(1);
    EXPECT_EQ(sw_texture_filter(), 0);
    const u32 before = g_perspective_triangles;
    sw_set_perspective_triangle(1, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(g_perspective_valid, 0);
    EXPECT_EQ(g_perspective_triangles, before + 1);
    sw_set_perspective_triangle(1, 1.0f, 0.0f, 3.0f);
    EXPECT_EQ(g_perspective_triangles, before + 1);
    sw_set_faithful_authority(0);
    EXPECT_EQ(sw_texture_filter(), 1);  // the request is kept
    sw_set_texture_filter(0);
    sw_set_draw_area(-5, 600, 2000, -1);
    i32 a, b, c, d;
    sw_get_draw_area(&a, &b, &c, &d);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 511);
    EXPECT_EQ(c, 1023);
    EXPECT_EQ(d, 0);
    sw_set_color_modulation(128, 255, 0, 0);
    EXPECT_EQ(g_mod_r, 16);
    EXPECT_EQ(g_mod_g, 31);
    EXPECT_EQ(g_mod_b, 0);
}

}  // namespace
