// Projection capture and replay: records of RTPS/RTPT are matched with the
// previous frame's by call site and vertices, and inside a render pass the
// transform runs with the matrix blended at the pass position; overflow,
// distance limits and replays outside a pass are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"
#include "runtime/core/render_projection.h"

namespace {

constexpr u32 k_rtps = 0x00080001u;

void set_rotation_z(CPUState& cpu, double angle, i32 tx) {
    const i32 c = static_cast<i32>(std::lround(std::cos(angle) * 4096)), s = static_cast<i32>(std::lround(std::sin(angle) * 4096));
    const i32 m[9] = {c, -s, 0, s, c, 0, 0, 0, 4096};
    for (int w = 0; w < 5; ++w)
        cpu.gte_ctrl[w] = static_cast<u16>(m[2 * w]) | (2 * w + 1 < 9 ? static_cast<u32>(static_cast<u16>(m[2 * w + 1])) << 16 : 0u);
    cpu.gte_ctrl[5] = static_cast<u32>(tx);
    cpu.gte_ctrl[6] = cpu.gte_ctrl[7] = 0;
}

class RenderProjection : public ::testing::Test {
protected:
    void SetUp() override {
        cpu.gpr[PSX_REG_RA] = 0x80012345u;
        cpu.gte_data[0] = 0x00100020u;
        cpu.gte_data[1] = 0x40;
    }
    void TearDown() override {
        g_psx_render_pass_active = 0;
        psx_projection_reset_session();
    }
    // One real frame with one projection at the given angle and translation.
    void frame(PSXProjectionHistory* h, double angle, i32 tx, u32 max_frames = 1, double max_translation = 1000.0) {
        psx_projection_capture_begin(h);
        set_rotation_z(cpu, angle, tx);
        EXPECT_EQ(g_psx_projection_command(&cpu, k_rtps), 0);
        psx_projection_capture_end(h, max_frames, max_translation);
    }
    CPUState cpu{};
};

TEST_F(RenderProjection, ReplayBlendsTheMatrixHalfway) {
    EXPECT_EQ(psx_projection_create(PSX_PROJECTION_MAX + 1), nullptr);
    PSXProjectionHistory* h = psx_projection_create(64);
    ASSERT_NE(h, nullptr);
    frame(h, 0.0, 0);
    frame(h, 0.4, 100);
    PSXProjectionStats st{};
    psx_projection_stats(h, &st);
    EXPECT_EQ(st.captured, 1u);
    EXPECT_EQ(st.blended, 1u);
    EXPECT_EQ(st.changed, 1u);
    psx_projection_replay_begin(h, 0x8000);  // outside a pass: nothing armed
    EXPECT_EQ(g_psx_projection_command, nullptr);
    g_psx_render_pass_active = 1;
    psx_projection_replay_begin(h, 0x8000);
    ASSERT_EQ(psx_projection_command(&cpu, k_rtps), 1);
    EXPECT_EQ(static_cast<i16>(cpu.gte_ctrl[0]), static_cast<i16>(std::lround(std::cos(0.2) * 4096)));
    EXPECT_EQ(static_cast<i32>(cpu.gte_ctrl[5]), 50);
    set_rotation_z(cpu, 0.4, 100);
    EXPECT_EQ(psx_projection_command(&cpu, k_rtps), 0);  // replayed once per pass
    psx_projection_replay_end(h);
    g_psx_render_pass_active = 0;
    psx_projection_stats(h, &st);
    EXPECT_EQ(st.replayed, 1u);
    psx_projection_destroy(h);
}

TEST_F(RenderProjection, OverflowAndDistanceRefuseBlending) {
    PSXProjectionHistory* h = psx_projection_create(2);
    psx_projection_capture_begin(h);
    for (int i = 0; i < 3; ++i) psx_projection_command(&cpu, k_rtps);
    psx_projection_capture_end(h, 1, 1000.0);
    PSXProjectionStats st{};
    psx_projection_stats(h, &st);
    EXPECT_EQ(st.overflow, 1u);
    EXPECT_EQ(st.unmatched, st.captured);
    EXPECT_EQ(h->previous_usable, 0);
    frame(h, 0.0, 0, 2, 10.0);
    frame(h, 0.0, 30, 2, 10.0);  // moved 3 x 10, above 2 frames x 10
    psx_projection_stats(h, &st);
    EXPECT_EQ(st.rejected, 1u);
    EXPECT_EQ(st.blended, 0u);
    frame(h, 0.0, 45, 2, 10.0);  // moved 15: within
    psx_projection_stats(h, &st);
    EXPECT_EQ(st.rejected, 0u);
    EXPECT_EQ(st.blended, 1u);
    psx_projection_destroy(h);
}

TEST_F(RenderProjection, AReplayLeftArmedDisarmsOutsideThePass) {
    PSXProjectionHistory* h = psx_projection_create(8);
    frame(h, 0.0, 0);
    frame(h, 0.1, 0);
    g_psx_render_pass_active = 1;
    psx_projection_replay_begin(h, 0x8000);
    g_psx_render_pass_active = 0;
    EXPECT_EQ(psx_projection_command(&cpu, k_rtps), 0);
    EXPECT_EQ(g_psx_projection_command, nullptr);
    EXPECT_EQ(h->replaying, 0);
    psx_projection_destroy(h);
}

}  // namespace
