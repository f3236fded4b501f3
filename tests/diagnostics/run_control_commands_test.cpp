// Run-control debug commands in process: the input route's checks, start
// and playback through the pad reader the host frame calls, the turbo
// flag's field rules, the break window, the save-state request checks and
// the removed commands' answers.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/scheduler_services.h"
#include "tests/harness/guest_harness.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

class RunControl : public ::testing::Test {
protected:
    void SetUp() override {
        run(R"({"cmd":"input_route_clear","id":0})");
        s_frame_count = 100;
    }
    void TearDown() override {
        run(R"({"cmd":"input_route_clear","id":0})");
        g_debug_dirty_break = {};
        g_debug_pad.turbo_enabled = 0;
    }
    harness::GuestHarness h_;
};

TEST_F(RunControl, RouteStepsPlayForTheirFrames) {
    EXPECT_EQ(run(R"({"cmd":"input_route_start","id":1})"), "{\"id\":1,\"ok\":false,\"error\":\"input route is empty\"}\n");
    EXPECT_EQ(run(R"({"cmd":"input_route_append","id":2,"frames":2,"buttons":65519})"), "{\"id\":2,\"ok\":true,\"steps\":1}\n\n");
    EXPECT_EQ(run(R"({"cmd":"input_route_append","id":3,"frames":1,"buttons":0})"), "{\"id\":3,\"ok\":true,\"steps\":2}\n\n");
    // A single-shot override is cancelled by the start.
    g_debug_pad.input_override = 0x1234;
    g_debug_pad.input_frames = 9;
    EXPECT_EQ(run(R"({"cmd":"input_route_start","id":4,"at_frame":50})"),
              "{\"id\":4,\"ok\":true,\"steps\":2,\"start_frame\":100}\n\n");  // not in the future: at once
    EXPECT_EQ(g_debug_pad.input_override, -1);
    EXPECT_EQ(run(R"({"cmd":"input_route_append","id":5,"frames":1,"buttons":1})"),
              "{\"id\":5,\"ok\":false,\"error\":\"input route is active\"}\n");
    EXPECT_EQ(debug_server_get_input_override(), 0xFFEF);
    EXPECT_EQ(run(R"({"cmd":"input_route_status","id":6})"),
              "{\"id\":6,\"ok\":true,\"active\":true,\"steps\":2,\"index\":0,\"remaining\":1}\n\n");
    EXPECT_EQ(debug_server_get_input_override(), 0xFFEF);
    EXPECT_EQ(debug_server_get_input_override(), 0);
    EXPECT_EQ(debug_server_get_input_override(), -1);  // the route has ended
    EXPECT_EQ(run(R"({"cmd":"input_route_status","id":7})"),
              "{\"id\":7,\"ok\":true,\"active\":false,\"steps\":2,\"index\":2,\"remaining\":0}\n\n");
    // A start in the future waits for its frame.
    EXPECT_EQ(run(R"({"cmd":"input_route_start","id":8,"at_frame":102})"),
              "{\"id\":8,\"ok\":true,\"steps\":2,\"start_frame\":102}\n\n");
    EXPECT_EQ(debug_server_get_input_override(), -1);
    s_frame_count = 102;
    EXPECT_EQ(debug_server_get_input_override(), 0xFFEF);
    EXPECT_EQ(run(R"({"cmd":"input_route_stop","id":9})"), "{\"id\":9,\"ok\":true}\n");
    EXPECT_EQ(debug_server_get_input_override(), -1);
}

TEST_F(RunControl, RouteAppendChecksInOrder) {
    const struct {
        const char* request;
        const char* error;
    } cases[] = {
        {R"({"cmd":"input_route_append","id":1,"frames":0,"buttons":1})", "frames must be positive"},
        {R"({"cmd":"input_route_append","id":1,"buttons":1})", "frames must be positive"},
        {R"({"cmd":"input_route_append","id":1,"frames":1,"buttons":65536})", "buttons must be a 16-bit pad word"},
        {R"({"cmd":"input_route_append","id":1,"frames":1,"buttons":-1})", "buttons must be a 16-bit pad word"},
        {R"({"cmd":"input_route_append","id":1,"frames":1})", "buttons must be a 16-bit pad word"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.request), std::string("{\"id\":1,\"ok\":false,\"error\":\"") + c.error + "\"}\n") << c.request;
    for (u32 i = 0; i < PSX_INPUT_ROUTE_STEPS; ++i) g_debug_route.steps[g_debug_route.count++] = {1, i & 0xFFFF};
    EXPECT_EQ(run(R"({"cmd":"input_route_append","id":2,"frames":1,"buttons":1})"),
              "{\"id\":2,\"ok\":false,\"error\":\"input route is full\"}\n");
    // Clearing makes room and leaves the stored steps in place.
    run(R"({"cmd":"input_route_clear","id":3})");
    EXPECT_EQ(g_debug_route.steps[7].buttons, 7u);
    EXPECT_EQ(run(R"({"cmd":"input_route_append","id":4,"frames":1,"buttons":1})"), "{\"id\":4,\"ok\":true,\"steps\":1}\n\n");
}

TEST_F(RunControl, TurboTakesTheFirstUsableNumber) {
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"turbo","id":1,"enabled":-1,"on":1})", "{\"id\":1,\"ok\":true,\"enabled\":1}\n"},
        {R"({"cmd":"turbo","id":1,"enabled":0,"on":1})", "{\"id\":1,\"ok\":true,\"enabled\":0}\n"},
        {R"({"cmd":"turbo","id":1,"enabled":7})", "{\"id\":1,\"ok\":true,\"enabled\":1}\n"},
        {R"({"cmd":"turbo","id":1,"enabled":-1})", "{\"id\":1,\"ok\":false,\"error\":\"missing enabled\"}\n"},
        {R"({"cmd":"turbo","id":1,"enabled":true})", "{\"id\":1,\"ok\":false,\"error\":\"missing enabled\"}\n"},
        {R"({"cmd":"turbo_state","id":1})", "{\"id\":1,\"ok\":true,\"enabled\":1}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
}

TEST_F(RunControl, BreakWindowKeepsEarlierHits) {
    EXPECT_EQ(run(R"({"cmd":"dirty_break_range","id":1,"hi":"0x100"})"), "{\"id\":1,\"ok\":false,\"error\":\"missing lo\"}\n");
    EXPECT_EQ(run(R"({"cmd":"dirty_break_range","id":1,"lo":"0x100"})"), "{\"id\":1,\"ok\":false,\"error\":\"missing hi\"}\n");
    EXPECT_EQ(run(R"({"cmd":"dirty_break_range","id":1,"lo":"0x200","hi":"0x200"})"),
              "{\"id\":1,\"ok\":false,\"error\":\"invalid range\"}\n");
    g_debug_dirty_break.hits = 5;
    g_debug_dirty_break.ra = 0x1234;
    EXPECT_EQ(run(R"({"cmd":"dirty_break_range","id":2,"lo":"0x80010000","hi":"0x80020000"})"),
              "{\"id\":2,\"ok\":true,\"active\":true,\"lo\":\"0x80010000\",\"hi\":\"0x80020000\"}\n");
    EXPECT_EQ(run(R"({"cmd":"dirty_break_clear","id":3})"), "{\"id\":3,\"ok\":true}\n");
    EXPECT_EQ(run(R"({"cmd":"dirty_break_state","id":4})"),
              "{\"id\":4,\"ok\":true,\"active\":false,\"lo\":\"0x80010000\",\"hi\":\"0x80020000\",\"hits\":5,"
              "\"target\":\"0x00000000\",\"ra\":\"0x00000000\",\"a0\":\"0x00000000\",\"a1\":\"0x00000000\","
              "\"a2\":\"0x00000000\",\"a3\":\"0x00000000\",\"sp\":\"0x00000000\",\"frame\":0,\"paused\":false}\n");
}

TEST_F(RunControl, SaveStateRequestChecks) {
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"savestate","id":1,"op":"save"})", "{\"id\":1,\"ok\":false,\"error\":\"missing slot\"}\n"},
        {R"({"cmd":"savestate","id":1,"slot":-2,"op":"save"})", "{\"id\":1,\"ok\":false,\"error\":\"missing slot\"}\n"},
        {R"({"cmd":"savestate","id":1,"slot":12,"op":"save"})",
         "{\"id\":1,\"ok\":false,\"error\":\"slot 12 out of range (0..11)\"}\n"},
        {R"({"cmd":"savestate","id":1,"slot":3})", "{\"id\":1,\"ok\":false,\"error\":\"missing op\"}\n"},
        {R"({"cmd":"savestate","id":1,"slot":3,"op":"saved"})", "{\"id\":1,\"ok\":false,\"error\":\"op must be save|load\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    EXPECT_EQ(run(R"({"cmd":"savestate_status","id":2})").rfind("{\"id\":2,\"ok\":true,\"generation\":", 0), 0u);
}

TEST_F(RunControl, RemovedCommandsSayWhatToUse) {
    EXPECT_EQ(run(R"({"cmd":"continue","id":1})"),
              "{\"id\":1,\"ok\":false,\"error\":\"continue is removed (pause is removed; nothing to resume)\"}\n");
    for (const char* name : {"pause", "step", "run_to_frame"}) {
        const std::string answer = run(std::string(R"({"cmd":")") + name + R"(","id":2,"frames":3})");
        EXPECT_EQ(answer.rfind(std::string("{\"id\":2,\"ok\":false,\"error\":\"") + name + " is removed;", 0), 0u) << answer;
    }
}

}  // namespace
