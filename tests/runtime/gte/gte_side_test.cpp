// Settings and tables beside the GTE: far-geometry (dome) factor, render
// pose and view offset, frame-generation sources, NCLIP sign queries,
// speculative sections and the replay sandbox.
#include <gtest/gtest.h>

#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"
#include "runtime/gpu/gpu.h"

namespace {

inline u32 pack(i32 lo, i32 hi) { return (static_cast<u32>(lo) & 0xFFFFu) | (static_cast<u32>(hi) << 16); }

struct GteSide : ::testing::Test {
    CPUState cpu{};
    void SetUp() override {
        gte_write_ctrl(&cpu, 0, 0x1000);
        gte_write_ctrl(&cpu, 2, 0x1000);
        gte_write_ctrl(&cpu, 4, 0x1000);
        gte_write_ctrl(&cpu, 7, 1000);
        gte_write_ctrl(&cpu, 26, 1000);
        gte_write_data(&cpu, 0, pack(0x30, 0x10));
        gte_write_data(&cpu, 1, 0);
    }
    void TearDown() override {
        gte_ws_set_dome_expand(0, 0, 0);
        gte_ws_set_far_threshold(900);
        GteRenderPose none{};
        gte_render_pose_set(&none);
        gte_fg_source_set(0);
        gte_nclip_exact_set_enabled(1);
        gte_nclip_stats_reset();
    }
    u32 project() {
        psx_hle_gte_execute(&cpu, 0x00080001u);
        return gte_read_data(&cpu, 14);
    }
};

// The dome factor applies only while the GPU does not present at 4:3.
TEST_F(GteSide, DomeFactorWidensFarGeometryOnly) {
    const bool native43 = gpu_ws_present_native_43() != 0;
    gte_ws_set_dome_expand(1, 4, 3);  // 4:3 is not wider: the factor stays 1/1
    gte_ws_set_far_threshold(500);
    EXPECT_EQ(project() & 0xFFFFu, 0x30u);
    gte_ws_set_dome_expand(1, 16, 9);  // 48/36
    EXPECT_EQ(project() & 0xFFFFu, native43 ? 0x30u : 0x40u);
    gte_ws_set_far_threshold(1001);     // no longer far
    EXPECT_EQ(project() & 0xFFFFu, 0x30u);
}

TEST_F(GteSide, RenderPoseIdentityRotatesNothingButTheViewMoves) {
    GteRenderPose pose{};
    pose.w[0] = 1;
    pose.w[1] = pose.w[5] = pose.w[9] = 4096;
    gte_render_pose_set(&pose);
    GteRenderView view{0, 0, 1000};
    gte_render_view_set(&view);
    project();
    EXPECT_EQ(gte_read_data(&cpu, 19), 2000u);  // the camera moved back by the view offset
    GteRenderPose got{};
    gte_render_pose_get(&got);
    EXPECT_EQ(got.w[12], 1000);
    // A real rotation: 90 degrees about z swaps x and y.
    pose.w[1] = 0;
    pose.w[2] = -4096;
    pose.w[4] = 4096;
    pose.w[5] = 0;
    pose.w[12] = 0;
    gte_render_pose_set(&pose);
    EXPECT_EQ(project(), pack(-0x10, 0x30));
}

TEST_F(GteSide, FrameGenerationSourcesNameTheProjection) {
    gte_fg_source_set(1);
    ASSERT_EQ(gte_fg_source_enabled(), 1);
    cpu.gpr[31] = 0x80012345u;
    gte_write_ctrl(&cpu, 26, 100);  // a tenth: x 40, 44 and 48 all land on pixel 4
    gte_write_data(&cpu, 0, pack(40, 0));
    const u32 sxy = project();
    GteFgSourceRecord rec[2];
    ASSERT_EQ(gte_fg_source_lookup(sxy, rec), 1);
    EXPECT_EQ(rec[0].site, 0x00012345u);
    EXPECT_EQ(rec[0].cam_x, 40);
    EXPECT_EQ(rec[0].cam_z, 1000);
    EXPECT_EQ(rec[0].h, 100);
    // A second, distinct vertex on the same pixel becomes the secondary.
    gte_write_data(&cpu, 0, pack(44, 0));
    project();
    EXPECT_EQ(gte_read_data(&cpu, 14), sxy);
    EXPECT_EQ(gte_fg_source_lookup(sxy, rec), 2);
    // A third makes the cell ambiguous.
    gte_write_data(&cpu, 0, pack(48, 0));
    project();
    EXPECT_EQ(gte_read_data(&cpu, 14), sxy);
    EXPECT_EQ(gte_fg_source_lookup(sxy, rec), 0);
    EXPECT_EQ(gte_fg_source_lookup(pack(2000, 0), rec), 0);
}

TEST_F(GteSide, ExactNclipSignWithoutARecordIsTheIntegerSign) {
    gte_nclip_exact_set_enabled(0);
    EXPECT_EQ(gte_nclip_exact_sign(5, 0x80010000), 1);
    EXPECT_EQ(gte_nclip_exact_sign(-5, 0x80010000), -1);
    GteNclipRecord recs[4];
    ASSERT_EQ(gte_nclip_site_stats(recs, 4), 1);
    EXPECT_EQ(recs[0].key, 0x80010000u);
    EXPECT_EQ(recs[0].calls, 2u);
    EXPECT_EQ(recs[0].count3, 2u);  // both unmatched
    i32 sign;
    EXPECT_EQ(gte_nclip_native_wide_sign(5, &sign), 0);
}

TEST_F(GteSide, ReplayLeavesNoTraces) {
    gte_fg_source_set(1);
    ASSERT_EQ(gte_replay_side_effects_begin(), 1);
    EXPECT_EQ(gte_replay_side_effects_begin(), 0);
    const u32 sxy = project();
    gte_replay_side_effects_end();
    EXPECT_EQ(gte_fg_source_lookup(sxy, nullptr), 0);
    EXPECT_EQ(pgxp_test_active(), 0);
}

TEST_F(GteSide, SpeculativeInvalidationWaitsForTheEnd) {
    const u32 gen = gte_geometry_generation();
    gte_precision_speculative_begin();
    gte_precision_speculative_begin();
    gte_precision_timeline_invalidate();
    EXPECT_EQ(gte_geometry_generation(), gen);
    i32 x, y;
    u16 z;
    EXPECT_EQ(gte_precision_load_word(0x80010000u, 0, &x, &y, &z), 0);
    gte_precision_speculative_end();
    EXPECT_EQ(gte_geometry_generation(), gen);
    gte_precision_speculative_end();
    EXPECT_EQ(gte_geometry_generation(), gen + 1);
    gte_precision_speculative_end();  // at depth 0: nothing
    EXPECT_EQ(gte_precision_speculative_depth(), 0);
}

TEST_F(GteSide, DomeProbeCountsFarProjections) {
    gte_dome_probe(1, 900);
    project();
    project();
    i32 sites[4], counts[4], maxsz[4];
    ASSERT_EQ(gte_dome_probe_dump(sites, counts, maxsz, 4), 1);
    EXPECT_EQ(sites[0], 0);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(maxsz[0], 1000);
    gte_dome_probe(0, 0);
}

}  // namespace
