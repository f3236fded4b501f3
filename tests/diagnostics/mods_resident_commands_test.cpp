// The mod-counter, resident-pack and HD-texture debug commands in process:
// counter names are cleaned, the pack reports follow "ok" in one object, and
// the texture switches check their values before touching the session.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "features/mods/mod_plugin_api.h"
#include "features/mods/resident/resident_pack.h"

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(ModsResidentCommands, CountersAndPackReports) {
    psx_mod_counter_add("quote\"tab\tname", 2);
    const std::string counters = run(R"({"cmd":"mod_counters","id":1})");
    EXPECT_EQ(counters.rfind("{\"id\":1,\"ok\":true,\"frame\":", 0), 0u) << counters;
    EXPECT_NE(counters.find("{\"name\":\"quotetabname\",\"count\":2,\"last_frame\":"), std::string::npos) << counters;
    EXPECT_NE(counters.find("],\"overflow\":0}\n"), std::string::npos) << counters;

    CorvaneV4::resident_reset_for_test();
    CorvaneV4::resident_events_reset_for_test();
    EXPECT_EQ(run(R"({"cmd":"resident_status","id":2})"), "{\"id\":2,\"ok\":true,\"packs\":[]}\n");
    psx_resident_record("read", 0, 16, 2048, 1);
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"resident_events","id":3,"count":0})", "{\"id\":3,\"ok\":false,\"error\":\"count must be positive\"}\n"},
        {R"({"cmd":"resident_events","id":3,"count":-3})", "{\"id\":3,\"ok\":false,\"error\":\"count must be positive\"}\n"},
        {R"({"cmd":"resident_events","id":4,"frame_lo":5,"frame_hi":4})",
         "{\"id\":4,\"ok\":true,\"total\":1,\"capacity\":8192,\"entries\":[]}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    for (const char* request : {R"({"cmd":"resident_events","id":5,"count":"x"})",
                                R"({"cmd":"resident_events","id":5,"frame_hi":-9})"}) {
        const std::string events = run(request);
        EXPECT_EQ(events.rfind("{\"id\":5,\"ok\":true,\"total\":1,\"capacity\":8192,\"entries\":[{\"seq\":0,", 0), 0u)
            << events;
        EXPECT_NE(events.find("\"op\":\"read\",\"file\":0,\"lba\":16,\"bytes\":2048,\"served\":1}]}\n"), std::string::npos);
    }
    CorvaneV4::resident_events_reset_for_test();
}

TEST(ModsResidentCommands, HdTexturesWithoutAPack) {
    const std::string report = run(R"({"cmd":"hd_textures","id":6})");
    EXPECT_EQ(report.rfind("{\"id\":6,\"ok\":true,\"root\":\"\",\"active\":false,\"replacements\":false,\"dump\":false,", 0),
              0u)
        << report;
    EXPECT_NE(report.find(",\"diagnostic\":\""), std::string::npos);
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"hd_textures","id":7,"dump":2})",
         "{\"id\":7,\"ok\":false,\"error\":\"replacements and dump must be 0 or 1\"}\n"},
        {R"({"cmd":"hd_textures","id":7,"replacements":-2})",
         "{\"id\":7,\"ok\":false,\"error\":\"replacements and dump must be 0 or 1\"}\n"},
        {R"({"cmd":"hd_textures","id":8,"replacements":1,"reload":1})",
         "{\"id\":8,\"ok\":false,\"error\":\"no texture pack is configured; enable the mod and click Play\"}\n"},
        {R"({"cmd":"hd_textures","id":8,"reload":1})",
         "{\"id\":8,\"ok\":false,\"error\":\"no texture pack is configured; enable the mod and click Play\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
}

}  // namespace
