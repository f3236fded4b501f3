// The per-frame choice between a wide game frame and a native 4:3 frame:
// sprite tags mark game frames, polygons beyond the sides wide ones, a 24-bit display
// (a movie) is always native, a retained scene keeps the decision taken at
// its start, and a frame counter that goes backwards drops the latch.
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/widescreen.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

int s_retained = 0;
int retained() { return s_retained; }

class WidescreenSceneRules : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        gpu_write_gp1(0x08000001u);
        gpu_write_gp1(0x06000000u | (0xC60u << 12) | 0x260u);
        gpu_write_gp1(0x07000000u | (256u << 10) | 16u);
    }
    void TearDown() override {
        psx_mod_set_retained_scene_predicate(nullptr);
        gpu_ws_configure(4, 3, 0, 0, 0);
        s_frame_count = 0;
        GpuTest::TearDown();
    }
};

TEST_F(WidescreenSceneRules, TagsAndMoviesDecideProjectionFrames) {
    gpu_ws_configure(16, 9, 0, 0, 1);
    s_frame_count = 100;
    EXPECT_EQ(gpu_ws_present_native_43(), 1);  // nothing marks a game frame
    ws_last_tag_stamp = 100;
    EXPECT_EQ(gpu_ws_present_native_43(), 1);  // tagged, but nothing reaches beyond the sides
    ws_sust_ovh_stamp = 100;
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    s_frame_count = 102;
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    s_frame_count = 103;  // three frames after the last tag: a 2-D screen
    EXPECT_EQ(gpu_ws_present_native_43(), 1);
    ws_last_tag_stamp = 104;
    s_frame_count = 104;
    gpu_write_gp1(0x08000011u);  // 24-bit display: a movie
    EXPECT_EQ(gpu_ws_present_native_43(), 1);
}

TEST_F(WidescreenSceneRules, OffScreenPolygonsLatchNativeWideAndABackwardsCounterDropsIt) {
    gpu_ws_configure(16, 9, 0, 0, 2);
    s_frame_count = 50;
    ws_last_tag_stamp = 50;
    ws_sust_ovh_stamp = 50;  // polygons beyond the sides, two frames running
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    EXPECT_EQ(ws_scene_latch.sticky, 1);
    s_frame_count = 56;  // still within the hold
    ws_last_tag_stamp = 56;
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    s_frame_count = 40;  // a state load moved the counter back
    ws_last_tag_stamp = 40;
    ws_sust_ovh_stamp = 40u - 1000u;
    ws_last_world3d_stamp = 40;  // 3-D goes on, which a held latch would keep wide
    EXPECT_EQ(gpu_ws_present_native_43(), 1);
    EXPECT_EQ(ws_scene_latch.sticky, 0);
}

TEST_F(WidescreenSceneRules, RetainedSceneKeepsItsFirstDecision) {
    gpu_ws_configure(16, 9, 0, 0, 2);
    psx_mod_set_retained_scene_predicate(retained);
    s_frame_count = 10;
    ws_last_tag_stamp = 10;
    ws_sust_ovh_stamp = 10;
    s_retained = 1;  // the scene starts wide
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    s_retained = 2;
    s_frame_count = 30;  // the scene would now be native on its own
    ws_last_tag_stamp = 30;
    EXPECT_EQ(gpu_ws_present_native_43(), 0);
    gpu_write_gp1(0x05000000u | 320u);  // the display area moves: the hold ends
    EXPECT_EQ(gpu_ws_present_native_43(), 1);
}

}  // namespace
