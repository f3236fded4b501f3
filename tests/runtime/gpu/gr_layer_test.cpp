// The gr_ call layer's texture-replacement bookkeeping: which rectangles it
// invalidates and which texel areas it shows to texture dumping.
#include <cstring>

#include "runtime/fakes/fake_log.h"
#include "tests/harness/hd_textures_spy.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

class GrLayerTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        fake_textures_set(1, 1);
        fake_log_clear();
        fake_log_enable(true);
    }
    void TearDown() override {
        fake_log_enable(false);
        fake_log_clear();
        fake_textures_unforce();
        GpuTest::TearDown();
    }
    static int count(const char* fn) {
        int n = 0;
        for (const FakeCall& c : fake_log()) n += std::strcmp(c.fn, fn) == 0;
        return n;
    }
    // The last observed texel rectangle as {u_min, v_min, u_max, v_max}.
    static std::vector<u32> observed() {
        for (auto it = fake_log().rbegin(); it != fake_log().rend(); ++it)
            if (std::strcmp(it->fn, "gpu_hd_textures_observe_draw") == 0)
                return {it->a & 0xFFFF, it->a >> 16, it->b & 0xFFFF, it->b >> 16};
        return {};
    }
};

TEST_F(GrLayerTest, InvalidationFollowsWhatWasDrawn) {
    gr_set_draw_area(0, 0, 99, 99);
    gr_draw_flat_rect(10, 10, 0, 5, 1);  // width 0: slot called, nothing invalidated
    EXPECT_EQ(count("gpu_hd_textures_invalidate"), 0);
    gr_draw_flat_triangle(200, 200, 210, 200, 200, 210, 1);  // outside the drawing area
    EXPECT_EQ(count("gpu_hd_textures_invalidate"), 0);
    gr_draw_flat_triangle(90, 90, 120, 90, 90, 95, 1);  // cut to the area
    ASSERT_EQ(count("gpu_hd_textures_invalidate"), 1);
    EXPECT_EQ(fake_log().back().a, 90u | 90u << 16);
    EXPECT_EQ(fake_log().back().b, 10u | 6u << 16);
    gr_fill_rect(500, 300, 16, 4, 1);  // fills ignore the drawing area
    EXPECT_EQ(fake_log().back().a, 500u | 300u << 16);
    EXPECT_EQ(fake_log().back().b, 16u | 4u << 16);
    gr_copy_rect(0, 0, 8, 8, 4, 4);
    EXPECT_EQ(count("gpu_hd_textures_begin_copy"), 1);
    EXPECT_EQ(count("gpu_hd_textures_end_copy"), 1);
    gr_vram_upload_begin(1, 2, 3, 4);
    gr_vram_upload_commit(1, 2, 3, 4, std::vector<u16>(12).data());
    EXPECT_EQ(count("gpu_hd_textures_begin_upload"), 1);
    EXPECT_EQ(count("gpu_hd_textures_track_upload"), 1);
    fake_textures_set(0, 0);
    fake_log_clear();
    gr_fill_rect(0, 0, 4, 4, 1);
    EXPECT_TRUE(fake_log().empty());  // nothing while replacement is off
}

TEST_F(GrLayerTest, ObservedTexelAreas) {
    gr_set_draw_area(0, 0, 1023, 511);
    struct RectCase { int u0, u1; u32 lo, hi; };
    const RectCase rects[] = {{200, 264, 0, 255}, {10, 26, 10, 25}, {26, 10, 11, 26}, {7, 7, 7, 7}};
    for (const RectCase& c : rects) {
        gr_draw_textured_rect_scaled(0, 0, 16, 1, c.u0, 0, c.u1, 1, 0, 0, 2 << 7);
        const std::vector<u32> r = observed();
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0], c.lo) << c.u0 << ".." << c.u1;
        EXPECT_EQ(r[2], c.hi) << c.u0 << ".." << c.u1;
    }
    gr_draw_textured_triangle(0, 0, 0, 0, 16, 0, 16, 0, 0, 16, 0, 0, 0, 0, 2 << 7);
    EXPECT_EQ(observed()[0], 0u);
    EXPECT_EQ(observed()[2], 15u);
    gr_set_perspective_triangle(1, 1.0f, 1.0f, 1.0f);
    gr_draw_textured_triangle(0, 0, 0, 0, 16, 0, 16, 0, 0, 16, 0, 0, 0, 0, 2 << 7);
    EXPECT_EQ(observed()[2], 16u);
    EXPECT_EQ(g_hd_perspective, 0);  // one triangle only
    gr_draw_textured_triangle(0, 0, 3, 0, 5, 0, 9, 0, 10, 0, 6, 0, 0, 0, 2 << 7);  // zero area
    EXPECT_EQ(observed()[0], 3u);
    EXPECT_EQ(observed()[2], 9u);
    fake_textures_set(1, 0);
    fake_log_clear();
    gr_draw_textured_rect(0, 0, 4, 4, 0, 0, 0, 0, 2 << 7);
    EXPECT_EQ(count("gpu_hd_textures_observe_draw"), 0);  // dumping off
}

}  // namespace
