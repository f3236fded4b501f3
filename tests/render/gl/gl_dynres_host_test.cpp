// Dynamic resolution end to end under a synthetic cost: the set-up finds
// the levels from the renderer's ceiling and the minimum line count, a heavy
// load steps the renderer's internal scale down, light load steps it up
// again, and the summary and the CSV trace report each decision and step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/host_frame.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_dynres_host.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

// A slow synthetic VBlank (two frames per half-second window), so that every
// light frame has room for a resolution change even on a software GPU.
constexpr double k_period = 0.25;
constexpr int k_window = 2;

class GlDynresHost : public ::testing::Test {
protected:
    void start(int scale) {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(scale);
        gl_renderer_set_dynamic_resolution(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        g_gl_active = true;
    }
    void TearDown() override {
        dynres_shutdown();
        g_gl_active = false;
        gl_renderer_set_dynamic_resolution(0);
        gl_renderer_shutdown();
        gr_set_backend(0);
        ::unsetenv("PSX_DYNRES_TRACE");
        ::unsetenv("PSX_DYNRES_MIN");
        ::unsetenv("PSX_DYNRES_FORCE");
        std::remove(trace_.c_str());
    }
    void frames(int n, double load, int late = 0) {
        for (int i = 0; i < n; ++i) {
            now_ += k_period;
            dynres_frame_sample(now_, k_period, i < late ? k_period * 1.2 : k_period, load * k_period);
        }
    }
    std::string trace_ = "dynres_trace_" + std::to_string(::getpid()) + ".csv";
    double now_ = 1000.0;
};

TEST_F(GlDynresHost, StepsDownUnderLoadAndUpWithHeadroom) {
    ::setenv("PSX_DYNRES_TRACE", trace_.c_str(), 1);
    start(4);
    dynres_setup();
    int on = 0, level = 0, floor = 0, ceiling = 0;
    psx_dynres_summary(&on, &level, &floor, &ceiling);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(floor, 1);
    EXPECT_EQ(ceiling, 4);
    frames(k_window, 1.2, 2);  // a busy window with late frames
    EXPECT_EQ(gr_scale(), 2);
    for (int i = 0; i < 40 && gr_scale() == 2; ++i) frames(k_window, 0.2);
    EXPECT_EQ(gr_scale(), 3);
    psx_dynres_summary(nullptr, &level, nullptr, nullptr);
    EXPECT_EQ(level, 3);
    DynresStats st{};
    gl_renderer_dynres_stats(&st);
    EXPECT_EQ(st.steps, 2u);
    dynres_shutdown();  // closes the trace
    std::ifstream f(trace_);
    std::stringstream text;
    text << f.rdbuf();
    const std::string t = text.str();
    EXPECT_EQ(t.rfind("t_s,level,load,late,vblank_hz,decision\n", 0), 0u) << t;
    EXPECT_NE(t.find(",2,1.200,2,"), std::string::npos) << t;
    EXPECT_NE(t.find("busy with late frames"), std::string::npos) << t;
    EXPECT_NE(t.find("step 4->2"), std::string::npos) << t;
    EXPECT_NE(t.find("headroom"), std::string::npos) << t;
    EXPECT_NE(t.find("step 2->3"), std::string::npos) << t;
}

TEST_F(GlDynresHost, MinimumLinesAndForce) {
    const struct {
        const char* min;
        const char* force;
        int floor, on, level;
    } cases[] = {
        {"720", nullptr, 3, 1, 4},
        {"1080", nullptr, 4, 0, 4},  // inert: floor = ceiling
        {"720", "2", 3, 1, 3},       // forced below the floor: clamped and stepped at once
    };
    start(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        ::setenv("PSX_DYNRES_MIN", c.min, 1);
        if (c.force) ::setenv("PSX_DYNRES_FORCE", c.force, 1);
        else ::unsetenv("PSX_DYNRES_FORCE");
        dynres_setup();
        EXPECT_EQ(dynres_controller()->floor, c.floor);
        int on = 0;
        psx_dynres_summary(&on, nullptr, nullptr, nullptr);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(gr_scale(), c.level);
        gl_renderer_step_internal_scale_now(4);
    }
    ::unsetenv("PSX_DYNRES_FORCE");
    dynres_setup();
    EXPECT_EQ(psx_dynres_force(40), 4);
    EXPECT_EQ(psx_dynres_force(1), 3);
    EXPECT_EQ(gr_scale(), 3);
}

}  // namespace
