// Picture debug commands in process: the checks that come before any
// picture (display off, the display ring's fields and its empty state, the
// host on-screen text image that does not exist here).
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/gpu/gpu.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(ScreenshotCommands, ChecksBeforeAnyPicture) {
    harness::GuestHarness h;
    gpu_init();
    gpu_write_gp1(0x03000001u);  // display off
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"screenshot_file","id":1})", "{\"id\":1,\"ok\":false,\"error\":\"display disabled\"}\n"},
        {R"({"cmd":"screenshot_hires","id":1})", "{\"id\":1,\"ok\":false,\"error\":\"display disabled\"}\n"},
        {R"({"cmd":"display_ring_get","id":2})", "{\"id\":2,\"ok\":false,\"error\":\"missing frame\"}\n"},
        {R"({"cmd":"display_ring_aux","id":2,"frame":-1,"path":"a"})", "{\"id\":2,\"ok\":false,\"error\":\"missing frame\"}\n"},
        {R"({"cmd":"display_ring_get","id":2,"frame":70})", "{\"id\":2,\"ok\":false,\"error\":\"missing path\"}\n"},
        {R"({"cmd":"display_ring_get","id":2,"frame":70,"path":"r.png"})",
         "{\"id\":2,\"ok\":false,\"error\":\"display ring not started\"}\n"},
        {R"({"cmd":"display_ring_stats","id":3})",
         "{\"id\":3,\"ok\":true,\"capacity\":64,\"valid\":0,\"oldest_frame\":0,\"newest_frame\":0}\n"},
        {R"({"cmd":"host_osd_shot","id":4})", "{\"id\":4,\"ok\":false,\"error\":\"need path\"}\n"},
        {R"({"cmd":"host_osd_shot","id":4,"path":"osd.png"})", "{\"id\":4,\"ok\":false,\"error\":\"no host OSD text image\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
}

}  // namespace
