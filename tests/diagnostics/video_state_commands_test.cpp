// Video-state debug commands in process with the software renderer: the
// gathered line reports no OpenGL side, and the dynamic-resolution commands
// check their fields and what the renderer can do.
#include <gtest/gtest.h>

#include <string>

#include "app/launch_timing.h"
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

namespace {

TEST(LaunchNetplayCommands, TimingsNewestFirstCountAndTheOffReport) {
    harness::GuestHarness h;
    {
        CorvaneV4::HostLaunchTimingScope outer(2, "pkg\"one", "feat\tx");
        CorvaneV4::HostLaunchTimingScope inner(3);
    }
    const std::string one = run(R"({"cmd":"host_launch_timings","id":1,"count":0})");
    EXPECT_NE(one.find("\"clock\":\"steady_us\",\"nested_durations_overlap\":true,\"capacity\":256,"), std::string::npos) << one;
    // count 0 lists one record: the newest (the outer scope ends last).
    EXPECT_NE(one.find("\"stage\":\"commit\""), std::string::npos) << one;
    EXPECT_EQ(one.find("\"stage\":\"disc_hash\""), std::string::npos) << one;
    EXPECT_NE(one.find("\"package\":\"pkg\\\"one\",\"feature\":\"feat\\u0009x\""), std::string::npos) << one;
    EXPECT_EQ(run(R"({"cmd":"netplay_status","id":2})"),
              "{\"id\":2,\"ok\":true,\"active\":0,\"host\":0,\"rollback\":0,\"architecture\":\"off\",\"max_players\":0,"
              "\"players\":0,\"tick\":0,\"resolved_through\":0,\"stall\":\"off\",\"remote_lead\":0,\"desync\":0,"
              "\"desync_tick\":0,\"local_hash\":0,\"remote_hash\":0}\n");
}

}  // namespace
