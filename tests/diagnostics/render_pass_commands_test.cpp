// Render-pass, stereo and OpenXR debug commands in process (no OpenGL
// context: passes report themselves unsupported): the refusal switch, the
// dump arming with its path and count rules, the OpenXR layer that reports
// itself not compiled, and the reports' shapes.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "render/gl/gl_render_pass.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(RenderPassCommands, AnswersAndErrors) {
    harness::GuestHarness h;
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"render_pass_refuse","id":1})", "{\"id\":1,\"ok\":true,\"on\":1,\"status\":1}\n"},
        {R"({"cmd":"render_pass_refuse","id":1,"on":0})", "{\"id\":1,\"ok\":true,\"on\":0,\"status\":1}\n"},
        {R"({"cmd":"render_pass_dump","id":2})", "{\"id\":2,\"ok\":false,\"error\":\"missing path\"}\n"},
        {R"({"cmd":"render_pass_dump","id":2,"path":"passes","count":0})", "{\"id\":2,\"ok\":true,\"count\":0}\n"},
        {R"({"cmd":"render_pass_dump","id":2,"path":"../up","count":2})",
         "{\"id\":2,\"ok\":false,\"error\":\"path may not contain ..\"}\n"},
        {R"({"cmd":"stereo_dump","id":3})", "{\"id\":3,\"ok\":false,\"error\":\"missing path\"}\n"},
        {R"({"cmd":"stereo_dump","id":3,"path":"eyes","count":101})",
         "{\"id\":3,\"ok\":false,\"error\":\"count must be 1..100\"}\n"},
        {R"({"cmd":"stereo_dump","id":3,"path":"eyes","count":0})",
         "{\"id\":3,\"ok\":false,\"error\":\"count must be 1..100\"}\n"},
        {R"({"cmd":"stereo_dump","id":3,"path":"/tmp/eyes"})", "{\"id\":3,\"ok\":false,\"error\":\"path must be relative\"}\n"},
        {R"({"cmd":"openxr_control","id":4,"enable":1})",
         "{\"id\":4,\"ok\":false,\"error\":\"OpenXR enable refused (not compiled or rendering)\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    gl_renderer_pass_force_refuse(0);
}

TEST(RenderPassCommands, OpenXrReportsNotCompiled) {
    harness::GuestHarness h;
    const std::string off = run(R"({"cmd":"openxr_control","id":5,"enable":0,"recenter":1})");
    EXPECT_EQ(off.rfind("{\"id\":5,\"ok\":true,\"compiled\":0,\"enabled\":0,\"initialized\":0,\"running\":0,", 0), 0u) << off;
    EXPECT_NE(off.find("\"stage\":\"not_compiled\",\"runtime\":\"\",\"last_failure\":\"\""), std::string::npos) << off;
    const std::string hands = run(R"({"cmd":"openxr_hands","id":6})");
    EXPECT_NE(hands.find("\"age_ms\":4294967295,"), std::string::npos) << hands;
    EXPECT_NE(hands.find("\"pose\":[[{\"active\":0,"), std::string::npos) << hands;
    const std::string input = run(R"({"cmd":"openxr_input","id":7})");
    EXPECT_NE(input.find("\"active\":[0,0],\"stick\":[[0.000000,0.000000],[0.000000,0.000000]],"), std::string::npos)
        << input;
    EXPECT_NE(input.find("\"p1_source\":0}"), std::string::npos) << input;
    const std::string views = run(R"({"cmd":"openxr_views","id":8})");
    EXPECT_EQ(views.rfind("{\"id\":8,\"ok\":true,\"predicted_time\":0,", 0), 0u) << views;
    // One object over four lines: the head, each eye, the close.
    EXPECT_NE(views.find("\"eyes\":[\n{\"eye\":0,"), std::string::npos) << views;
    EXPECT_NE(views.find("\n,{\"eye\":1,"), std::string::npos) << views;
    EXPECT_EQ(views.substr(views.size() - 4), "\n]}\n") << views;
}

TEST(RenderPassCommands, Reports) {
    harness::GuestHarness h;
    const std::string stats = run(R"({"cmd":"render_pass_stats","id":9})");
    EXPECT_EQ(stats.rfind("{\"id\":9,\"ok\":true,\"plans\":", 0), 0u) << stats;
    EXPECT_NE(stats.find("\"dropped\":{\"spu\":"), std::string::npos) << stats;
    EXPECT_NE(stats.find("\"status\":1,"), std::string::npos) << stats;
    EXPECT_NE(stats.find("\"local_status\":4,\"admission\":{\"plans\":"), std::string::npos) << stats;
    const std::string stereo = run(R"({"cmd":"stereo_stats","id":10})");
    EXPECT_EQ(stereo.rfind("{\"id\":10,\"ok\":true,\"attempts\":", 0), 0u) << stereo;
    EXPECT_NE(stereo.find("\"published\":{\"valid\":0,"), std::string::npos) << stereo;
    EXPECT_NE(stereo.find("\"captures\":[]}"), std::string::npos) << stereo;
}

}  // namespace
