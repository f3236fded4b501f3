// Video-state debug commands in process with the software renderer: the
// gathered line reports no OpenGL side, and the dynamic-resolution commands
// check their fields and what the renderer can do.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(VideoStateCommands, SoftwareRendererAndDynamicResolutionChecks) {
    harness::GuestHarness h;
    gr_set_backend(0);
    gpu_init();
    const std::string info = run(R"({"cmd":"video_info","id":1})");
    EXPECT_NE(info.find("\"alloc_scale\":0,\"backend\":\"software\""), std::string::npos) << info;
    EXPECT_NE(info.find("\"gl\":0,"), std::string::npos) << info;
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"dynres_force","id":2})", "{\"id\":2,\"ok\":false,\"error\":\"need scale (0 releases)\"}\n"},
        {R"({"cmd":"dynres_force","id":2,"scale":-1})", "{\"id\":2,\"ok\":false,\"error\":\"need scale (0 releases)\"}\n"},
        {R"({"cmd":"dynres_force","id":2,"scale":2})", "{\"id\":2,\"ok\":false,\"error\":\"dynamic resolution is not on\"}\n"},
        {R"({"cmd":"dynres_check","id":3})", "{\"id\":3,\"ok\":false,\"error\":\"need seq\"}\n"},
        {R"({"cmd":"dynres_check","id":3,"seq":"2,3,x"})",
         "{\"id\":3,\"ok\":false,\"error\":\"runtime scale steps are not available\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    EXPECT_EQ(run(R"({"cmd":"dynres","id":4})").rfind("{\"id\":4,\"ok\":true,", 0), 0u);
}

}  // namespace
