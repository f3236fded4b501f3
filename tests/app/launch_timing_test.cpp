// The launch-timing ring: sequence numbers, nesting per thread, snapshots.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/launch_timing.h"

using CorvaneV4::HostLaunchTimingEntry;
using CorvaneV4::HostLaunchTimingScope;

namespace {
std::uint64_t written() {
    std::uint64_t total = 0;
    host_launch_timing_snapshot(nullptr, 0, &total, nullptr);
    return total;
}
HostLaunchTimingEntry newest(std::size_t back = 0) {
    std::vector<HostLaunchTimingEntry> e(256);
    std::size_t n = host_launch_timing_snapshot(e.data(), e.size(), nullptr, nullptr);
    return e[n - 1 - back];
}
}  // namespace

TEST(LaunchTiming, NestingAndThreads) {
    const std::uint64_t before = written();
    std::uint64_t outer_id = 0, inner_id = 0;
    {
        HostLaunchTimingScope outer(kLaunchStageRuntimeCommit);
        outer_id = outer.record().scope_id;
        {
            HostLaunchTimingScope inner(3);
            inner_id = inner.record().scope_id;
        }
        std::thread([] { HostLaunchTimingScope worker(11); }).join();
        outer.record().ok = 1;
    }
    EXPECT_EQ(written(), before + 3);
    HostLaunchTimingEntry inner = newest(2), worker = newest(1), outer = newest(0);
    EXPECT_EQ(inner.record.scope_id, inner_id);
    EXPECT_EQ(inner.record.parent_id, outer_id);
    EXPECT_EQ(inner.seq, before + 1);
    EXPECT_EQ(worker.record.parent_id, 0u);
    EXPECT_EQ(worker.record.stage, 11u);
    EXPECT_EQ(outer.record.parent_id, 0u);
    EXPECT_EQ(outer.record.ok, 1u);
    EXPECT_EQ(outer.seq, before + 3);
    // The next scope after the outer one has ended has no parent.
    { HostLaunchTimingScope next(2); }
    EXPECT_EQ(newest().record.parent_id, 0u);
}

TEST(LaunchTiming, RingKeepsTheNewest256) {
    while (written() < 300) HostLaunchTimingScope s(0);
    const std::uint64_t total_now = written();
    std::vector<HostLaunchTimingEntry> e(1000);
    std::uint64_t total = 0, overwritten = 0;
    std::size_t n = host_launch_timing_snapshot(e.data(), e.size(), &total, &overwritten);
    EXPECT_EQ(n, 256u);
    EXPECT_EQ(total, total_now);
    EXPECT_EQ(overwritten, total_now - 256);
    EXPECT_EQ(e[0].seq, total_now - 255);
    EXPECT_EQ(e[255].seq, total_now);
    EXPECT_EQ(host_launch_timing_snapshot(e.data(), 3, nullptr, nullptr), 3u);
    EXPECT_EQ(e[2].seq, total_now);
}

TEST(LaunchTiming, StageNames) {
    EXPECT_STREQ(host_launch_timing_stage_name(1), "runtime_commit");
    EXPECT_STREQ(host_launch_timing_stage_name(12), "overlay_join");
    EXPECT_STREQ(host_launch_timing_stage_name(15), "provider_netplay_commit");
    EXPECT_STREQ(host_launch_timing_stage_name(16), "unknown");
}

TEST(LaunchTiming, LabelsKeep63BytesAndANullOutputCopiesNothing) {
    const std::string package(70, 'p'), feature(63, 'f');
    { HostLaunchTimingScope s(5, package.c_str(), feature.c_str()); }
    const HostLaunchTimingEntry e = newest();
    EXPECT_EQ(std::string(e.record.package), package.substr(0, 63));
    EXPECT_EQ(std::string(e.record.feature), feature);
    EXPECT_EQ(e.record.labels_truncated, 1u);
    { HostLaunchTimingScope s(5, "", feature.c_str()); }
    EXPECT_EQ(newest().record.labels_truncated, 0u);
    std::uint64_t total = 0;
    EXPECT_EQ(host_launch_timing_snapshot(nullptr, 1000, &total, nullptr), 0u);
    EXPECT_GT(total, 0u);
}
