// The crash report's content and the debug server's output-path rules, in a
// working folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/fatal.h"
#include "diagnostics/wide_capture.h"
#include "features/overlays/overlay_loader.h"
#include "tests/harness/guest_harness.h"

namespace {
using harness::GuestHarness;

namespace fs = std::filesystem;

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/corvane_diag_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_, old_;
};

TEST_F(InTempDir, ReportHoldsReasonCpuAndPeeks) {
    GuestHarness h;
    h.cpu().gpr[31] = 0x80012344;
    h.write_word(0x8001233C, 0x0C004000);  // jal 0x80010000
    debug_server_set_cpu(&h.cpu());
    psx_crash_trace_dump("bad \"thing\"\nhappened", nullptr);
    debug_server_set_cpu(nullptr);
    const std::string r = slurp("psx_last_run_report.json");
    EXPECT_NE(r.find("\"reason\": \"bad \\\"thing\\\"happened\""), std::string::npos) << r.substr(0, 200);
    EXPECT_NE(r.find("\"ra\":{\"addr\":\"0x80012324\",\"len\":64"), std::string::npos);
    EXPECT_NE(r.find("\"jal_target\":{\"addr\":\"0x80010000\",\"len\":64"), std::string::npos);
    EXPECT_NE(r.find("\"pc\": \"0x"), std::string::npos);
    EXPECT_EQ(r.find("\"seh\""), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 4), "}\n}\n");
    psx_crash_trace_dump(nullptr, nullptr);
    EXPECT_NE(slurp("psx_last_run_report.json").find("\"cpu\": null"), std::string::npos);
    EXPECT_NE(slurp("psx_last_run_report.json").find("\"reason\": \"(unknown)\""), std::string::npos);
}

TEST_F(InTempDir, OverlayLoaderSectionIsTheLoadersState) {
    overlay_loader_set_load_freeze(1);
    psx_crash_trace_dump("frozen", nullptr);
    std::string r = slurp("psx_last_run_report.json");
    EXPECT_NE(r.find("\"load_freeze\": 1,\n    \"resimulating\": 0,\n    \"loads_allowed\": 0,"), std::string::npos);
    overlay_loader_set_load_freeze(0);
    psx_crash_trace_dump("free", nullptr);
    r = slurp("psx_last_run_report.json");
    EXPECT_NE(r.find("\"load_freeze\": 0,\n    \"resimulating\": 0,\n    \"loads_allowed\": 1,"), std::string::npos);
    EXPECT_NE(r.find("\"registered\": 0,"), std::string::npos);
}

TEST_F(InTempDir, ClientPathsStayInsideDebugOut) {
    const char* err = nullptr;
    fs::create_directory("outside");
    fs::create_directory("debug_out");
    fs::create_directory_symlink(dir_ / "outside", "debug_out/link");
    for (const char* bad : {"/tmp/x.png", "../x.png", "a/../../x.png", "link/x.png", "", "sub/"}) {
        EXPECT_EQ(debug_out_open(bad, &err), -1) << bad;
        EXPECT_NE(err, nullptr) << bad;
    }
    EXPECT_TRUE(fs::is_empty("outside"));
    const int fd = debug_out_open("shots/a.png", &err);
    ASSERT_GE(fd, 0) << err;
    close(fd);
    EXPECT_TRUE(fs::exists("debug_out/shots/a.png"));
}

TEST_F(InTempDir, WideCaptureNeedsANativeWideFrame) {
    GuestHarness h;
    uint32_t w = 0, h2 = 0;
    const char* err = write_wide_png("wide.png", &w, &h2);
    ASSERT_NE(err, nullptr);
    EXPECT_STREQ(err, "native-wide not engaged (extra=0; need a wide game frame)");
    EXPECT_FALSE(fs::exists("wide.png"));
}

}  // namespace
