// The compile command run in the background: what it announces is published
// into the running loader at most one library per poll; every way a run can
// go wrong fails that run, backs off, and leaves execution interpreted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "features/overlays/overlay_autocompile.h"
#include "overlay_fixture.h"

namespace {

using namespace ovltest;
using ::testing::HasSubstr;

std::string code_hex() {
    const std::vector<u32> w = guest_words();
    std::string s;
    char b[3];
    for (std::size_t i = 0; i < w.size() * 4; ++i) {
        std::snprintf(b, sizeof b, "%02x", reinterpret_cast<const u8*>(w.data())[i]);
        s += b;
    }
    return s;
}

// Runs one compile to its end through the VBlank poll.
void run_to_end() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        autocompile_poll_main();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (autocompile_busy() && std::chrono::steady_clock::now() < until);
    ASSERT_FALSE(autocompile_busy());
}

void configure(const Cache& c, const char* variant, const char* library = "good") {
    autocompile_set_cache_paths(c.root.c_str(), (c.root / "captures.json").c_str());
    autocompile_configure_argv({"python3", std::string(CORVANE_OVERLAY_TESTS) + "/fake_compile.py", variant,
                                c.folder().string(), lib(library), code_hex()},
                               c.root.c_str());
}

TEST(OverlayAutocompile, PublishedLibraryIsCommittedAndRunsNatively) {
    Cache c;
    Loaded l(c);
    EXPECT_EQ(l.h.call(kEntry, {7, 3}).interpreted > 0, true);
    configure(c, "ok");
    ASSERT_EQ(autocompile_request(), 1);
    EXPECT_EQ(autocompile_request(), 0);  // one run at a time
    run_to_end();
    u32 runs = 0, fails = 0;
    autocompile_get_counts(&runs, &fails, nullptr, nullptr);
    EXPECT_EQ(runs, 1u);
    EXPECT_EQ(fails, 0u);
    char status[8192];
    autocompile_status_json(status, sizeof status);
    EXPECT_THAT(status, HasSubstr("\"state\":\"idle\",\"runs\":1,\"fails\":0"));
    EXPECT_THAT(status, HasSubstr("\"shard_ok\":1,\"shard_fail\":0,\"shard_skipped\":0"));
    EXPECT_THAT(status, HasSubstr("\"publish_prepare_count\":1,\"publish_prepare_fail\":0"));
    harness::RunReport r = l.h.call(kEntry, {7, 3});
    EXPECT_EQ(r.interpreted, 0u);
    EXPECT_EQ(l.h.cpu().gpr[2], 12u);
    autocompile_shutdown();
}

TEST(OverlayAutocompile, EveryBrokenRunFailsAndBacksOff) {
    struct Case {
        const char* variant;
        const char* library;
    } cases[] = {
        {"exit1", "good"},       {"no_newline", "good"}, {"bare_word", "good"}, {"outside", "good"},
        {"symlink", "good"},     {"long_line", "good"},  {"ok", "wrong_abi"},   {"ok", "no_func"},
    };
    u32 expected_fails = 0;
    for (const Case& k : cases) {
        Cache c;
        Loaded l(c);
        configure(c, k.variant, k.library);
        autocompile_reset_backoff();
        ASSERT_EQ(autocompile_request(), 1) << k.variant << " " << k.library;
        run_to_end();
        u32 fails = 0;
        autocompile_get_counts(nullptr, &fails, nullptr, nullptr);
        EXPECT_EQ(fails, ++expected_fails) << k.variant << " " << k.library;
        EXPECT_EQ(autocompile_request(), 0) << "backing off after a failure";
        // The output stays right whatever was published.
        l.h.cpu().gpr[2] = 0;
        EXPECT_EQ(l.h.call(kEntry, {7, 3}).stop, harness::Stop::Returned);
        EXPECT_EQ(l.h.cpu().gpr[2], 12u) << k.variant;
        autocompile_shutdown();
    }
    u32 consecutive = 0;
    autocompile_get_counts(nullptr, nullptr, &consecutive, nullptr);
    EXPECT_EQ(consecutive, expected_fails);
    ASSERT_NE(autocompile_degraded_reason(), nullptr);
    EXPECT_THAT(autocompile_degraded_reason(), HasSubstr("failed 3 consecutive runs"));
}

TEST(OverlayAutocompile, ChildThatNeverEndsIsKilledWithItsGroupAndFailsTheRun) {
    Cache c;
    Loaded l(c);
    configure(c, "hang");
    autocompile_reset_backoff();
    autocompile_set_run_limit_ms(6000);  // room for the interpreter to start on a loaded machine
    u32 fails_before = 0;
    autocompile_get_counts(nullptr, &fails_before, nullptr, nullptr);
    ASSERT_EQ(autocompile_request(), 1);
    run_to_end();
    autocompile_set_run_limit_ms(0);
    u32 fails = 0;
    i32 last_exit = 0;
    autocompile_get_counts(nullptr, &fails, nullptr, &last_exit);
    EXPECT_EQ(fails, fails_before + 1);
    EXPECT_EQ(last_exit, -1);
    std::ifstream pidf(c.folder() / "hang.pid");
    int pid = 0;
    pidf >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the child is gone";
    autocompile_shutdown();
}

TEST(OverlayAutocompile, ResultLines) {
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=1", true},
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=1 ms=120 n_2=7", true},
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=1\t", true},
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=1 done", false},
        {"PSX_SHARD_RESULT ok=3 failed=0", false},
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=99999999999", false},
        {"PSX_SHARD_RESULT ok=3 failed=0 skipped=1 ms=", false},
        {"PSX_SHARD_RESULTS ok=3 failed=0 skipped=1", false},
    };
    for (const Case& k : cases) EXPECT_EQ(autocompile_parse_result_line(k.line, nullptr, nullptr, nullptr) == 1, k.ok) << k.line;
    u32 ok = 0, failed = 0, skipped = 0;
    ASSERT_TRUE(autocompile_parse_result_line("PSX_SHARD_RESULT ok=3 failed=2 skipped=1", &ok, &failed, &skipped));
    EXPECT_EQ(ok + failed + skipped, 6u);
    EXPECT_EQ(failed, 2u);
}

TEST(OverlayAutocompile, CommandLongerThanTheLimitIsRefused) {
    std::vector<std::string> argv = {"python3", std::string(8191 - 8, 'x')};
    EXPECT_EQ(autocompile_configure_argv(argv, ""), 1);  // 8,191 characters
    EXPECT_TRUE(autocompile_configured());
    argv[1] += "x";
    EXPECT_EQ(autocompile_configure_argv(argv, ""), 0);
    EXPECT_FALSE(autocompile_configured());
    EXPECT_EQ(autocompile_request(), 0);
}

}  // namespace
