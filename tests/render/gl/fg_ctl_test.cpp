// Frame-generation controls without a GL context: holds placed by dynamic
// resolution, the method switch and the status body while nothing runs.
#include <gtest/gtest.h>

#include <string>

#include "render/gl/gl_fg.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_rt_ring.h"

namespace {

double hold_left_s() {
    const u64 until = g_fg.hold_until.load(), now = rt_now_ns();
    return until > now ? static_cast<double>(until - now) * 1e-9 : 0.0;
}

TEST(FgControls, HoldsOnlyEverExtend) {
    gl_renderer_set_frame_generation(0);
    g_fg.hold_until.store(0);
    gl_renderer_frame_gen_hold(0, 5.0);  // off: ignored
    EXPECT_EQ(g_fg.hold_until.load(), 0u);

    gl_renderer_set_frame_generation(1);
    struct Case {
        int method, kind;
        double seconds, lasts;  // lasts < 0: ignored
    } cases[] = {
        {1, 1, 0.1, -1},     // over budget with reprojection: ignored
        {1, 0, 0.25, 0.05},  // reprojection holds at most 0.05 s
        {0, 0, 0.0, 0.1},    // a hold of 0 s lasts 0.1 s
        {0, 1, 0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        gl_renderer_set_frame_generation_method(c.method);
        g_fg.hold_until.store(0);
        gl_renderer_frame_gen_hold(c.kind, c.seconds);
        if (c.lasts < 0) {
            EXPECT_EQ(g_fg.hold_until.load(), 0u);
            continue;
        }
        EXPECT_NEAR(hold_left_s(), c.lasts, 0.02);
        EXPECT_STREQ(g_fg.hold_reason.load(), c.kind == 1 ? "dynres over budget" : "dynres stepped down");
    }
    // A shorter hold never shortens a longer one in force.
    gl_renderer_set_frame_generation_method(0);
    gl_renderer_frame_gen_hold(0, 2.0);
    const u64 until = g_fg.hold_until.load();
    gl_renderer_frame_gen_hold(0, 0.3);
    EXPECT_EQ(g_fg.hold_until.load(), until);
    g_fg.hold_until.store(0);
    gl_renderer_set_frame_generation(0);
}

TEST(FgControls, SwitchingResetsTheRecordsAndStatusReportsIt) {
    gl_renderer_set_frame_generation(1);
    EXPECT_EQ(gl_renderer_frame_generation(), 1);
    g_fg.l[0].valid = g_fg.l[1].valid = 1;
    g_fg.have_last = true;
    gl_renderer_set_frame_generation_method(1);
    EXPECT_EQ(gl_renderer_frame_generation_method(), 1);
    EXPECT_EQ(g_fg.l[0].valid + g_fg.l[1].valid, 0);
    EXPECT_FALSE(g_fg.have_last);
    gl_renderer_set_frame_generation_method(7);  // anything but 1 is redraw
    EXPECT_EQ(gl_renderer_frame_generation_method(), 0);
    // Without the render thread nothing is active; the guest rate keeps its last value above 1 Hz.
    gl_renderer_frame_gen_configure(144.0, 30.0);
    gl_renderer_frame_gen_configure(144.0, 0.5);
    EXPECT_DOUBLE_EQ(g_fg.guest_hz.load(), 30.0);
    EXPECT_DOUBLE_EQ(gl_renderer_frame_gen_real_share(), 1.0);
    char buf[4096];
    const std::string js(buf, static_cast<size_t>(gl_renderer_frame_gen_json(buf, sizeof buf)));
    EXPECT_EQ(js.rfind("\"enabled\":1,\"active\":0,\"forced\":", 0), 0u) << js;
    EXPECT_NE(js.find("\"refresh_hz\":144.0,"), std::string::npos) << js;
    EXPECT_NE(js.find("\"reproject\":0,\"np\":["), std::string::npos) << js;
    EXPECT_NE(js.rfind(",\"end_phase\":0"), std::string::npos) << js;  // the last member, no braces
    EXPECT_NE(js.back(), '}');
    // A small buffer gets a cut, terminated body.
    char small[16];
    EXPECT_EQ(gl_renderer_frame_gen_json(small, sizeof small), 15);
    EXPECT_EQ(std::string(small), js.substr(0, 15));
    gl_renderer_set_frame_generation(0);
    EXPECT_EQ(gl_renderer_frame_generation(), 0);
}

}  // namespace
