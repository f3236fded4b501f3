// External programs: argument vectors reach the program unchanged, output
// is captured, exit codes come back and the time limit kills a hung child.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

namespace {

void collect(const char* data, std::size_t size, void* ctx) { static_cast<std::string*>(ctx)->append(data, size); }

TEST(HostProcess, ArgumentsOutputAndExitCode) {
    std::string out;
    // The argument is one word with shell syntax in it: nothing interprets it.
    int rc = host_run_capture({"/bin/echo", "a; exit 7 $(id)"}, &collect, &out, 10, false);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "a; exit 7 $(id)\n");
    out.clear();
    rc = host_run_capture({"/bin/sh", "-c", "echo out; echo err >&2; exit 7"}, &collect, &out, 10, true);
    EXPECT_EQ(rc, 7);
    EXPECT_EQ(out, "out\nerr\n");
}

TEST(HostProcess, TimeLimitAndStartFailure) {
    EXPECT_EQ(host_run_capture({"/bin/sleep", "30"}, nullptr, nullptr, 1, false), HOST_PROCESS_TIMED_OUT);
    EXPECT_EQ(host_run_capture({"/nonexistent/program"}, nullptr, nullptr, 1, false), HOST_PROCESS_START_FAILED);
    EXPECT_EQ(host_run_capture({}, nullptr, nullptr, 1, false), HOST_PROCESS_START_FAILED);
}

}  // namespace
