// Presentation and host-display debug commands in process: the display
// aspect's rules, the window size without a window, scanline strength
// kept out of range, the GPU timeline's window checks, the ring windows'
// clamps and the debug keys this system does not have.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(PresentRingCommands, HostDisplayAndWindows) {
    harness::GuestHarness h;
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"display_aspect","id":1,"num":16,"den":9})", "{\"id\":1,\"ok\":true,\"num\":16,\"den\":9,\"adaptive\":0}\n"},
        {R"({"cmd":"display_aspect","id":1,"num":4,"den":5})",
         "{\"id\":1,\"ok\":false,\"error\":\"invalid display aspect (4:3 or wider, terms 1..99)\"}\n"},
        {R"({"cmd":"display_aspect","id":1,"adaptive":1})",
         "{\"id\":1,\"ok\":false,\"error\":\"invalid display aspect (4:3 or wider, terms 1..99)\"}\n"},
        {R"({"cmd":"display_aspect","id":1,"adaptive":1,"num":0,"den":0})", "{\"id\":1,\"ok\":true,\"num\":0,\"den\":0,\"adaptive\":1}\n"},
        {R"({"cmd":"window_size","id":2,"w":640,"h":480})", "{\"id\":2,\"ok\":false,\"error\":\"need a window and 64<=w,h<=16384\"}\n"},
        {R"({"cmd":"scanline","id":3,"on":1,"pct":40})", "{\"id\":3,\"ok\":true,\"scanlines\":1,\"strength_pct\":40}\n"},
        {R"({"cmd":"scanline","id":3,"pct":150})", "{\"id\":3,\"ok\":true,\"scanlines\":1,\"strength_pct\":40}\n"},
        {R"({"cmd":"scanline","id":3,"on":0})", "{\"id\":3,\"ok\":true,\"scanlines\":0,\"strength_pct\":40}\n"},
        {R"({"cmd":"gpu_timeline","id":4,"from":100})", "{\"id\":4,\"ok\":false,\"error\":\"to < from\"}\n"},
        {R"({"cmd":"debug_key","id":5,"key":5})", "{\"id\":5,\"ok\":false,\"state\":\"unavailable (debug tools not built)\"}\n"},
        {R"({"cmd":"debug_key","id":5,"key":50})", "{\"id\":5,\"ok\":false,\"state\":\"\"}\n"},
        {R"({"cmd":"present_image_ring_get","id":7,"frame":-1,"path":"x.png"})",
         "{\"id\":7,\"ok\":false,\"error\":\"need frame or sequence and path\"}\n"},
        {R"({"cmd":"present_image_ring_get","id":7,"frame":0})", "{\"id\":7,\"ok\":false,\"error\":\"need frame or sequence and path\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    // A window of n 0 is one event at most; the coherence ring is empty here.
    EXPECT_EQ(run(R"({"cmd":"gl_coh_ring","id":8,"n":0})").rfind("{\"id\":8,\"ok\":true,\"total\":", 0), 0u);
    EXPECT_EQ(run(R"({"cmd":"present_ring","id":9})").rfind("{\"id\":9,\"ok\":true,\"total\":", 0), 0u);
    // Frame generation is off: its status says so and that nothing was made.
    const std::string fg = run(R"({"cmd":"frame_gen","id":6})");
    EXPECT_EQ(fg.rfind("{\"id\":6,\"ok\":true,\"enabled\":0,\"active\":0,\"forced\":0,\"generated\":0,\"real\":0,", 0), 0u) << fg;
    EXPECT_NE(fg.find("\"last_trip\":\"\",\"held_s\":0.00,"), std::string::npos) << fg;
    EXPECT_EQ(fg.substr(fg.size() - 2), "}\n");
}

}  // namespace
