// Renderer switch and peek debug commands in process (no OpenGL context:
// the setters keep their values for when one exists): each switch folds
// its value and answers the value in force; the peeks refuse without the
// pipeline; the frame report has no samples; one row answers nothing.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(RendererSwitchCommands, SwitchesFoldTheirValues) {
    harness::GuestHarness h;
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"post_aa","id":1,"mode":2})", "{\"id\":1,\"ok\":true,\"mode\":2,\"passes\":0,\"gpu_us\":0.0}\n"},
        {R"({"cmd":"post_aa","id":1,"mode":-1})", "{\"id\":1,\"ok\":true,\"mode\":2,\"passes\":0,\"gpu_us\":0.0}\n"},
        {R"({"cmd":"post_aa","id":1,"mode":5})", "{\"id\":1,\"ok\":true,\"mode\":0,\"passes\":0,\"gpu_us\":0.0}\n"},
        {R"({"cmd":"dithering","id":2,"mode":2})", "{\"id\":2,\"ok\":true,\"mode\":2}\n"},
        {R"({"cmd":"dithering","id":2,"mode":3})", "{\"id\":2,\"ok\":true,\"mode\":0}\n"},
        {R"({"cmd":"texture_lod","id":3,"mode":1,"aniso":4})", "{\"id\":3,\"ok\":true,\"mode\":1,\"aniso\":4}\n"},
        {R"({"cmd":"texture_lod","id":3,"aniso":32})", "{\"id\":3,\"ok\":true,\"mode\":1,\"aniso\":16}\n"},
        {R"({"cmd":"texture_lod","id":3,"mode":0})", "{\"id\":3,\"ok\":true,\"mode\":0,\"aniso\":16}\n"},
        {R"({"cmd":"accurate_blending","id":4,"on":"1"})", "{\"id\":4,\"ok\":true,\"on\":1}\n"},
        {R"({"cmd":"accurate_blending","id":4,"on":"0x0"})", "{\"id\":4,\"ok\":true,\"on\":0}\n"},
        {R"({"cmd":"gl_texwin_batch","id":5,"on":"0x1"})", "{\"id\":5,\"ok\":true,\"on\":1}\n"},
        {R"({"cmd":"gl_fbo_peek","id":6,"x":1020})", "{\"id\":6,\"ok\":false,\"error\":\"GL pipeline inactive or rect out of range\"}\n"},
        {R"({"cmd":"gl_vram_diff","id":7})", "{\"id\":7,\"ok\":false,\"error\":\"GL pipeline inactive\"}\n"},
        {R"({"cmd":"frame_perf","id":8})",
         "{\"id\":8,\"ok\":false,\"error\":\"no frame_perf samples (GL timer queries unavailable, or no GL frames yet)\"}\n"},
        {R"({"cmd":"synth_recurse","id":9})", ""},
        {R"({"cmd":"batch_sites","id":10})", "{\"id\":10,\"ok\":true,\"tex\":[],\"flat\":[]}\n"},
        {R"({"cmd":"gl_ws_ablate","id":11,"mode":3})", "{\"id\":11,\"ok\":true,\"mode\":3}\n"},
        {R"({"cmd":"gl_ws_ablate","id":11})", "{\"id\":11,\"ok\":true,\"mode\":3}\n"},
        {R"({"cmd":"gl_ws_ablate","id":11,"mode":4})", "{\"id\":11,\"ok\":true,\"mode\":0}\n"},
        {R"({"cmd":"gl_wide_fast","id":12,"on":0})", "{\"id\":12,\"ok\":true,\"on\":0}\n"},
        {R"({"cmd":"gl_wide_fast","id":12,"on":7})", "{\"id\":12,\"ok\":true,\"on\":1}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
}

TEST(RendererSwitchCommands, BloomTakesOnlyValuesInRange) {
    harness::GuestHarness h;
    const std::string first = run(R"({"cmd":"bloom","id":1,"strength":1.5,"threshold":0.25})");
    EXPECT_NE(first.find("\"strength\":1.500,\"threshold\":0.250,"), std::string::npos) << first;
    const std::string kept = run(R"({"cmd":"bloom","id":2,"strength":3,"threshold":0})");
    EXPECT_NE(kept.find("\"strength\":1.500,\"threshold\":0.250,"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"timed\":0,\"us_mean\":0.0,\"gen_timed\":0,\"gen_us_mean\":0.0,"), std::string::npos) << kept;
}

}  // namespace
