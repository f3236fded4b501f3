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
#include "config/config_values.h"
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
        g_video_dynres_min_env = 0;
        g_video_dynres_min = 720;
        g_video_internal_res = g_video_internal_res_env = 0;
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
    g_video_dynres_min_env = 1;  // native: every level down to 1x
    dynres_setup();
    int on = 0, level = 0, floor = 0, ceiling = 0;
    psx_dynres_summary(&on, &level, &floor, &ceiling);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(floor, 1);
    EXPECT_EQ(ceiling, 4);
    frames(k_window, 1.2, 2);  // a busy window with late frames
    EXPECT_EQ(gr_scale(), 2);
    // The step down's cost was measured on this machine's clock; on a
    // loaded machine it can exceed a frame's headroom and hold the step up
    // back. Later cheap steps bring the running estimate down, as they
    // would in a run.
    for (int i = 0; i < 16; ++i) dynres_note_step_cost(const_cast<DynresController*>(dynres_controller()), 0.001);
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
    // The minimum from the environment, else the setting; "display" takes the
    // internal-resolution request, else the display's height (768 lines of
    // the test's X server).
    const struct {
        const char* min_env;
        int min_setting, request;
        const char* force;
        int floor, on, level;
    } cases[] = {
        {"720", 0, 0, nullptr, 3, 1, 4},
        {"1080", 0, 0, nullptr, 4, 0, 4},  // inert: floor = ceiling
        {"720", 0, 0, "2", 3, 1, 3},       // forced below the floor: clamped and stepped at once
        {"720", 0, 0, "abc", 3, 1, 4},     // no number: the controllers are left alone
        {nullptr, 720, 0, nullptr, 3, 1, 4},
        {nullptr, 1, 0, nullptr, 1, 1, 4},  // native
        {"display", 0, 480, nullptr, 2, 1, 4},
        {"display", 0, -1, nullptr, 4, 0, 4},
    };
    start(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min_env ? c.min_env : "setting") + " " + std::to_string(c.request));
        g_video_dynres_min_env = 0;
        if (c.min_env) {
            ASSERT_TRUE(psx_ir_parse(c.min_env, &g_video_dynres_min_env));
        }
        g_video_dynres_min = c.min_setting;
        g_video_internal_res = c.request;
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
    g_video_dynres_min_env = 720;
    g_video_internal_res = 0;
    dynres_setup();
    EXPECT_EQ(psx_dynres_force(40), 4);
    EXPECT_EQ(psx_dynres_force(1), 3);
    EXPECT_EQ(gr_scale(), 3);
}

// The hold reasons in their order: boot counts as forced, the first frame
// of the game holds for 5 s, the first known window size is no resize, a
// later one is, a loaded save state holds for 2 s, a movie forces.
TEST_F(GlDynresHost, HoldReasons) {
    const struct {
        DynresFrameFacts facts;
        bool savestate;
        const char* reason;
        double hold;
        int forced;
    } frames[] = {
        {{0, 0, 0, 0, 0, 640, 480}, false, "boot", 0.0, 1},
        {{1, 0, 0, 0, 0, 640, 480}, false, "game entry", 5.0, 0},
        {{1, 0, 0, 0, 0, 640, 480}, false, "", 0.0, 0},
        {{1, 0, 0, 0, 0, 800, 600}, false, "window resize", 1.0, 0},
        {{1, 0, 0, 0, 0, 800, 600}, true, "savestate load", 2.0, 0},
        {{1, 1, 0, 0, 0, 800, 600}, false, "FMV or no display", 1.0, 1},
        {{1, 0, 1, 0, 0, 800, 600}, false, "fast-forward", 1.0, 1},
        {{1, 1, 0, 0, 0, 0, 0}, true, "savestate load", 2.0, 1},
    };
    dynres_shutdown();
    int i = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(i++);
        if (f.savestate) dynres_note_savestate_load();
        double hold = -1.0;
        int forced = -1;
        EXPECT_STREQ(dynres_hold_reason(f.facts, &hold, &forced), f.reason);
        EXPECT_DOUBLE_EQ(hold, f.hold);
        EXPECT_EQ(forced, f.forced);
    }
}

// The status report in present mode: the members in their order, the
// decision and the levels blocked from stepping up again.
TEST_F(GlDynresHost, StatusReport) {
    start(4);
    g_video_dynres_min_env = 1;
    g_video_dynres_env = 1;
    dynres_setup();
    frames(k_window, 1.2, 2);  // steps down to 2
    char json[1024];
    const int n = psx_dynres_status_json(json, sizeof json);
    ASSERT_GT(n, 0);
    const std::string t(json, static_cast<size_t>(n));
    EXPECT_EQ(t.rfind("\"enabled\":1,\"requested\":1,\"ceiling\":4,\"floor\":1,\"level\":2,\"internal_lines\":480,"
                      "\"forced\":0,\"load\":1.200,\"late\":2,",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("\"last_reason\":\"busy with late frames\""), std::string::npos) << t;
    EXPECT_NE(t.find("\"steps\":1,\"deferred\":0,\"last_from\":4,\"last_to\":2,"), std::string::npos) << t;
    EXPECT_EQ(t.back(), '}') << t;
    g_video_dynres_env = -1;
}

}  // namespace
