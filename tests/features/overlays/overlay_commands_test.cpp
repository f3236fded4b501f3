// The overlay rows of the debug server, run as the emulation thread runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "diagnostics/debug_server/debug_server.h"
#include "overlay_fixture.h"
#include "diagnostics/trace_rings.h"
#include "runtime/core/code_integrity.h"

namespace {

using namespace ovltest;
using ::testing::HasSubstr;
using ::testing::Not;

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(OverlayCommands, StatusShowsNativeDispatchesAndTheLastMessage) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    ASSERT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    const std::string s = run(R"({"cmd":"overlay_loader_status","id":3})");
    EXPECT_THAT(s, HasSubstr("{\"id\":3,\"ok\":true,\"active\":1,\"registered\":1,"));
    EXPECT_THAT(s, HasSubstr("\"dispatch_native\":1,"));
    EXPECT_THAT(s, HasSubstr("\"loads\":1,"));
    EXPECT_THAT(s, HasSubstr("\"last_msg\":\"loaded "));
    EXPECT_THAT(run(R"({"cmd":"overlay_candidates","id":4,"pc":"0x80100000"})"),
                HasSubstr("\"addr\":\"0x00100000\",\"seg\":\"0x80000000\",\"state\":0,\"nranges\":1"));
    u32 loads = 0;
    u64 native = 0;
    overlay_loader_get_counters(&loads, nullptr, nullptr, &native, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(loads, 1u);
    EXPECT_EQ(native, 1u);
    char root[512], game[64];
    int active = 0;
    overlay_loader_get_status(&active, nullptr, nullptr, root, sizeof root, game, sizeof game, nullptr, 0, nullptr,
                              nullptr, nullptr);
    EXPECT_EQ(active, 1);
    EXPECT_STREQ(game, kGame);
    EXPECT_EQ(std::string(root), c.root.string());
    EXPECT_THAT(run(R"({"cmd":"overlay_native_ring","id":5})"),
                HasSubstr("\"recent\":[{\"addr\":\"0x80100000\""));
}

TEST(OverlayCommands, SwitchesAndTheNativeBlockList) {
    Cache c;
    c.put("good", manifest());
    Loaded l(c);
    run(R"({"cmd":"overlay_native_block","id":1,"addr":"0x80100010"})");
    EXPECT_EQ(run(R"({"cmd":"overlay_native_block","id":2,"clear":1,"addr":"0x80100000"})"),
              "{\"id\":2,\"ok\":true,\"count\":1,\"hits\":0,\"blocked\":[\"0x00100000\"]}\n\n");
    EXPECT_GT(l.h.call(kEntry, {7, 3}).interpreted, 0u);  // blocked: interpreted
    run(R"({"cmd":"overlay_native_block","id":3,"clear":1})");
    run(R"({"cmd":"overlay_native_off","id":4})");
    EXPECT_GT(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    run(R"({"cmd":"overlay_native_on","id":5})");
    EXPECT_EQ(l.h.call(kEntry, {7, 3}).interpreted, 0u);
    EXPECT_THAT(run(R"({"cmd":"overlay_irq_ratelimit","id":6,"n":0})"), HasSubstr("\"ratelimit\":1}"));
    EXPECT_THAT(run(R"({"cmd":"overlay_irq_suppress_off","id":7})"), HasSubstr("\"was_suppressed\":0}"));
    EXPECT_THAT(run(R"({"cmd":"overlay_native_event_granularity","id":8,"mode":"Conservative"})"),
                HasSubstr("\"normal\""));
    EXPECT_THAT(run(R"({"cmd":"overlay_native_event_granularity","id":9})"),
                HasSubstr("missing mode (conservative|normal)"));
}

TEST(OverlayCommands, DumpWritesDirtyRunsInsideDebugOutAndMarksFailures) {
    Cache c;
    Loaded l(c);
    const fs::path old = fs::current_path();
    fs::current_path(c.root);
    dirty_ram_mark_executable_range(0x100000u, 0x2000u);
    const std::string ok = run(R"({"cmd":"overlay_dump","id":1,"dir":"ovl"})");
    EXPECT_THAT(ok, HasSubstr("{\"addr\":\"0x00100000\",\"size\":8192,"));
    EXPECT_THAT(ok, HasSubstr("\"written\":true"));
    const std::string bad = run(R"({"cmd":"overlay_dump","id":2,"dir":"../escape"})");
    EXPECT_THAT(bad, HasSubstr("\"written\":false"));
    EXPECT_THAT(bad, Not(HasSubstr("\"written\":true")));
    bool found = false;
    for (const auto& e : fs::directory_iterator(c.root / "debug_out" / "ovl"))
        found = found || fs::file_size(e.path()) == 8192;
    EXPECT_TRUE(found);
    EXPECT_FALSE(fs::exists(c.root / "escape"));
    fs::current_path(old);
}

}  // namespace

namespace {

TEST(OverlayCommands, EventRingCaptureAndAutocompileRows) {
    Cache c;
    Loaded l(c);
    const fs::path old = fs::current_path();
    fs::current_path(c.root);
    EXPECT_THAT(run(R"({"cmd":"event_ring_dump","id":1,"path":"ring.json"})"),
                HasSubstr("\"ok\":true,\"file\":\"ring.json\""));
    EXPECT_TRUE(fs::exists(c.root / "debug_out" / "ring.json"));
    EXPECT_THAT(run(R"({"cmd":"event_ring_dump","id":2,"path":"../ring.json"})"), HasSubstr("\"ok\":false"));
    EXPECT_FALSE(fs::exists(c.root / "ring.json"));
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", c.root / "full.json");
        EXPECT_EQ(event_ring_dump_file((c.root / "full.json").c_str()), -1) << "a failed write is a failure";
    }
    EXPECT_THAT(run(R"({"cmd":"event_ring_tail","id":3,"n":100000})"), HasSubstr("{\"id\":3,\"ok\":true,\"ring\":"));
    EXPECT_THAT(run(R"({"cmd":"overlay_capture_dump","id":4})"), HasSubstr("\"ok\":false"));
    EXPECT_THAT(run(R"({"cmd":"autocompile_status","id":5})"), HasSubstr("\"compile\":{\"degraded\":"));
    EXPECT_THAT(run(R"({"cmd":"autocompile_run","id":6})"), HasSubstr("\"started\":0,\"backend\":\"gcc\""));
    fs::current_path(old);
}

}  // namespace

namespace {

TEST(OverlayCommands, FingerprintFileInsideDebugOutAndShadowRows) {
    Cache c;
    Loaded l(c);
    const fs::path old = fs::current_path();
    fs::current_path(c.root);
    u32 snap[34] = {};
    l.h.cpu().gpr[2] = 0x1234;
    const u32 out = overlay_fp_log(kEntry, snap, &l.h.cpu(), 1);
    EXPECT_NE(out, 0u);
    EXPECT_THAT(run(R"({"cmd":"overlay_fp_dump","id":1,"path":"fp/one.json"})"),
                HasSubstr("\"ok\":true,\"file\":\"fp/one.json\",\"entries\":1"));
    const std::string file = [&] {
        std::ifstream in(c.root / "debug_out" / "fp" / "one.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_THAT(file, HasSubstr("\"addr\":\"0x00100000\""));
    EXPECT_THAT(file, HasSubstr("\"out_regs\":[\"0x00000000\",\"0x00000000\",\"0x00001234\""));
    EXPECT_THAT(run(R"({"cmd":"overlay_fp_dump","id":2,"path":"/etc/x.json"})"), HasSubstr("\"ok\":false"));
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", c.root / "full.json");
        EXPECT_EQ(overlay_loader_write_fp_file((c.root / "full.json").c_str()), -1);
    }
    EXPECT_EQ(run(R"({"cmd":"overlay_diff_on","id":3})"), "{\"id\":3,\"ok\":true,\"diff_mode\":1}\n\n");
    EXPECT_THAT(run(R"({"cmd":"overlay_shadow_dump","id":4})"), HasSubstr("\"shadow\":{\"diff_mode\":1,"));
    EXPECT_THAT(run(R"({"cmd":"overlay_shadow_detail","id":5})"), HasSubstr("\"detail\":{\"captured\":0,"));
    fs::current_path(old);
}

}  // namespace
