// Programs started in the background: found on PATH, given our environment
// with the extra variables, their own working folder and process group,
// below-normal priority, one pipe for both outputs, and a start failure
// reported as one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/process.h"

namespace {

std::string drain(int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

TEST(HostProcessStart, EnvironmentFolderGroupPriorityAndOnePipe) {
    ::setenv("CORVANE_KEEP", "kept", 1);
    ::setenv("CORVANE_SWAP", "old", 1);
    HostChild c;
    std::string err;
    ASSERT_TRUE(host_process_start({"sh", "-c",
                                    "echo $CORVANE_KEEP $CORVANE_SWAP $CORVANE_NEW; pwd; "
                                    "echo \" $(cut -d' ' -f5,19 /proc/$$/stat)\"; echo err >&2"},
                                   {"CORVANE_SWAP=new", "CORVANE_NEW=1"}, "/tmp", &c, &err))
        << err;
    const std::string out = drain(c.out_fd);
    EXPECT_EQ(host_process_wait(&c), 0);
    EXPECT_EQ(out.substr(0, out.find('\n')), "kept new 1");
    EXPECT_NE(out.find("\n/tmp\n"), std::string::npos) << out;
    EXPECT_NE(out.find("err\n"), std::string::npos);
    // Its own process group (not ours) and niceness 10.
    EXPECT_EQ(out.find(" " + std::to_string(::getpgrp()) + " "), std::string::npos) << out;
    EXPECT_NE(out.find(" 10\n"), std::string::npos) << out;
}

TEST(HostProcessStart, FailuresAreReportedAndAGroupCanBeKilled) {
    HostChild c;
    std::string err;
    EXPECT_FALSE(host_process_start({"no-such-program-corvane"}, {}, "", &c, &err));
    EXPECT_FALSE(host_process_start({"/bin/true"}, {}, "/no/such/folder", &c, &err));
    EXPECT_FALSE(host_process_start({}, {}, "", &c, &err));
    ASSERT_TRUE(host_process_start({"sh", "-c", "sleep 30 & sleep 30"}, {}, "", &c, &err)) << err;
    host_process_kill_group(c);
    EXPECT_EQ(drain(c.out_fd), "");  // every writer of the pipe is gone
    EXPECT_EQ(host_process_wait(&c), HOST_PROCESS_SIGNALLED);
}

}  // namespace
