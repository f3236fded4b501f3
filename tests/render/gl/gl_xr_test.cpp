// The OpenXR and Vulkan entry points report themselves unavailable; the
// pose maths turns head and eye poses into console-side view parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/gl/gl_render_pass.h"
#include "render/gl/gl_xr.h"

namespace {

TEST(GlXr, OpenXrReportsItselfNotCompiled) {
    EXPECT_EQ(psx_openxr_enable(1), 0);
    OpenXrStats st{};
    psx_openxr_stats(&st);
    EXPECT_EQ(st.compiled, 0u);
    EXPECT_EQ(st.enabled, 0u);
    EXPECT_STREQ(st.stage, "not_compiled");
    EXPECT_EQ(psx_openxr_enable(0), 1);
    EXPECT_EQ(psx_openxr_session_active(), 0);
    EXPECT_EQ(psx_openxr_begin(640, 480, 1.0), 0);
    EXPECT_EQ(psx_openxr_quad(1.0, 1.0, 1.0), 0);
    EXPECT_EQ(psx_openxr_view(), 0);
    EXPECT_EQ(psx_openxr_end(1, nullptr), 0);
    EXPECT_EQ(psx_openxr_session_active(), 0);
    EXPECT_EQ(psx_openxr_interp_gate(1, 1, 1, 1), 1);
    EXPECT_EQ(psx_openxr_interp_gate(1, 0, 1, 1), 0);
    // The mod entry points keep their checks: enabling is refused, turning
    // off is accepted, the native surface needs a compiled runtime.
    EXPECT_EQ(psx_mod_openxr_enable(1), 0);
    EXPECT_EQ(psx_mod_openxr_enable(0), 1);
    EXPECT_EQ(psx_mod_openxr_native_surface(1.0, 1.0, 1.0), 0);
    EXPECT_EQ(psx_mod_openxr_begin(2000, 100, 0.0), 0);
    EXPECT_EQ(psx_mod_openxr_end(1), 0);
}

TEST(GlXr, InputAndHandRecords) {
    OpenXrInput in{};
    in.struct_size = 95;
    in.focused = 7;
    EXPECT_EQ(psx_openxr_input(&in), 0);
    EXPECT_EQ(in.focused, 7u);
    in.struct_size = 96;
    ASSERT_EQ(psx_openxr_input(&in), 1);
    const u64 n = in.sequence;
    EXPECT_EQ(in.focused, 0u);
    ASSERT_EQ(psx_openxr_input(&in), 1);
    EXPECT_EQ(in.sequence, n + 1);
    OpenXrInput snap{};
    psx_openxr_input_snapshot(&snap);
    EXPECT_EQ(snap.sequence, n + 1);
    const u64 before = psx_mod_openxr_recenter();
    EXPECT_EQ(psx_openxr_hands_sequence(), before);
    OpenXrHands h{};
    h.struct_size = 240;
    ASSERT_EQ(psx_openxr_hands(&h), 1);
    EXPECT_EQ(h.age_ms, 0xFFFFFFFFu);
    EXPECT_EQ(h.sequence, before);
    h.struct_size = 200;
    EXPECT_EQ(psx_openxr_hands(&h), 0);
}

TEST(GlXr, VulkanIsUnavailable) {
    EXPECT_EQ(vk_renderer_init_context(nullptr), 0);
    EXPECT_EQ(vk_backend_get(), nullptr);
    EXPECT_EQ(vk_renderer_present_vram(), 0);
    EXPECT_EQ(vk_renderer_present_wide(), 0);
    char buf[8];
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_EQ(vk_perf_json(buf, 2), 0);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(vk_perf_json(buf, 3), 2);
    EXPECT_STREQ(buf, "[]");
}

TEST(GlXr, DesktopMirrorSetting) {
    const struct {
        const char* value;
        int mode;
    } cases[] = {{nullptr, 1}, {"", 1}, {"0off", 0}, {"sbs", 2}, {"both", 2}, {"2", 2}, {"2x", 1},
                 {"right", 3}, {"3", 3}, {"r", 3}, {"left", 1}};
    for (const auto& c : cases) EXPECT_EQ(xr_mirror_mode_parse(c.value), c.mode) << (c.value ? c.value : "unset");
}

TEST(GlXr, QuaternionMatrix) {
    double m[9];
    const double too_long[4] = {0, 0, 0, 2};
    EXPECT_EQ(vr_quat_matrix(too_long, m), 0);
    const double nan_q[4] = {std::numeric_limits<double>::quiet_NaN(), 0, 0, 1};
    EXPECT_EQ(vr_quat_matrix(nan_q, m), 0);
    const double scaled[4] = {0, 0, 0, 1.2};
    ASSERT_EQ(vr_quat_matrix(scaled, m), 1);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m[i], i % 4 == 0 ? 1.0 : 0.0);
    // 90 degrees about z: x goes to y.
    const double rz[4] = {0, 0, std::sqrt(0.5), std::sqrt(0.5)};
    ASSERT_EQ(vr_quat_matrix(rz, m), 1);
    EXPECT_NEAR(m[1], -1.0, 1e-12);
    EXPECT_NEAR(m[3], 1.0, 1e-12);
}

TEST(GlXr, PoseToView) {
    const double q[4] = {0, 0, 0, 1}, p[3] = {0.1, 1.6, -0.2};
    const double fov[4] = {-std::atan(1.0), std::atan(1.0), std::atan(0.75), -std::atan(0.75)};
    VrEyeView v{};
    ASSERT_EQ(vr_pose_to_view(q, p, q, p, fov, 1000.0, 640, 480, &v), 1);
    EXPECT_EQ(v.struct_size, 76u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v.rotation[i], i % 4 == 0 ? 4096 : 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v.translation[i], 0);
    const u64 one = v.one;  // a packed member: compared through a copy
    EXPECT_EQ(one, 1u);
    EXPECT_EQ(v.projection[0], 20971520);  // fx = 320
    EXPECT_EQ(v.projection[2], 0);         // cx
    EXPECT_EQ(v.projection[1], 20971520);  // fy = 480 / 1.5
    // The eye 3 cm right and 2 cm up of the head: x stays, y flips to down.
    const double eye[3] = {0.13, 1.62, -0.2};
    ASSERT_EQ(vr_pose_to_view(q, p, q, eye, fov, 1000.0, 640, 480, &v), 1);
    EXPECT_EQ(v.translation[0], 30);
    EXPECT_EQ(v.translation[1], -20);
    EXPECT_EQ(v.translation[2], 0);
    VrEyeView untouched{};
    const double narrow[4] = {0.0, 0.01, 0.5, -0.5};
    const double wide[4] = {-1.57, 0.5, 0.5, -0.5};
    EXPECT_EQ(vr_pose_to_view(q, p, q, p, fov, 1000.0, 1025, 480, &untouched), 0);
    EXPECT_EQ(vr_pose_to_view(q, p, q, p, fov, 1000.0, 640, 513, &untouched), 0);
    EXPECT_EQ(vr_pose_to_view(q, p, q, p, fov, 0.5, 640, 480, &untouched), 0);
    EXPECT_EQ(vr_pose_to_view(q, p, q, p, narrow, 1000.0, 640, 480, &untouched), 0);
    EXPECT_EQ(vr_pose_to_view(q, p, q, p, wide, 1000.0, 640, 480, &untouched), 0);
    EXPECT_EQ(untouched.struct_size, 0u);
}

TEST(GlXr, PoseToTransform) {
    const double q[4] = {0, 0, 0, 1}, p1[3] = {1, 2, 3}, p2[3] = {1, 1, 3};
    double m[9], t[3];
    ASSERT_EQ(vr_pose_to_transform(q, p1, q, p2, 10.0, m, t), 1);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m[i], i % 4 == 0 ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], -10.0);
    EXPECT_DOUBLE_EQ(t[2], 0.0);
    const double far[3] = {1, 9000, 3};
    EXPECT_EQ(vr_pose_to_transform(q, far, q, p2, 10.0, m, t), 0);
    EXPECT_EQ(vr_pose_to_transform(q, p1, q, p2, 10.0, nullptr, t), 0);
}

}  // namespace
