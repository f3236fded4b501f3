// Launch timing: scoped timers of launch steps (mod commit, overlay
// preparation, disc hashing, ...) written into one process-wide ring of the
// last 256 records, with parent links for scopes nested on one thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace CorvaneV4 {

constexpr std::uint32_t kLaunchTimingRingSize = 256;

struct HostLaunchTimingRecord {
    std::uint64_t scope_id;
    std::uint64_t parent_id;
    std::uint64_t start_us;
    std::uint64_t duration_us;
    std::uint32_t stage;
    std::uint32_t ok;
    std::uint32_t labels_truncated;
    char package[64];
    char feature[64];
};

struct HostLaunchTimingEntry {
    std::uint64_t seq;  // 1 for the first record ever written
    HostLaunchTimingRecord record;
};

struct HostLaunchTimingRing;
HostLaunchTimingRing* host_launch_timing_ring();

// Times one launch step from construction to destruction.
class HostLaunchTimingScope {
public:
    explicit HostLaunchTimingScope(std::uint32_t stage, const char* package = nullptr, const char* feature = nullptr);
    ~HostLaunchTimingScope();
    HostLaunchTimingScope(const HostLaunchTimingScope&) = delete;
    HostLaunchTimingScope& operator=(const HostLaunchTimingScope&) = delete;
    HostLaunchTimingRecord& record() { return record_; }

private:
    HostLaunchTimingRing* ring_;
    HostLaunchTimingRecord record_;
    HostLaunchTimingRing* saved_ring_;
    std::uint64_t saved_id_;
};

}  // namespace CorvaneV4

// Copies the newest min(maximum, 256, total) records, oldest first; returns
// how many were copied and reports the total written and the overwritten count.
std::size_t host_launch_timing_snapshot(CorvaneV4::HostLaunchTimingEntry* out, std::size_t maximum,
                                        std::uint64_t* total, std::uint64_t* overwritten);
// "provider_commit" .. "provider_netplay_commit"; "unknown" above 15.
const char* host_launch_timing_stage_name(std::uint32_t stage);

// Stages timed by start-up and by the mod runtime.
constexpr std::uint32_t kLaunchStageRuntimeCommit = 1;
constexpr std::uint32_t kLaunchStageCommit = 2;
constexpr std::uint32_t kLaunchStageDiscHash = 3;
constexpr std::uint32_t kLaunchStagePrepareResources = 4;
constexpr std::uint32_t kLaunchStageMediaProvider = 5;
constexpr std::uint32_t kLaunchStageResolve = 6;
constexpr std::uint32_t kLaunchStageOverlayVerify = 7;
constexpr std::uint32_t kLaunchStageDerivedDisc = 8;
constexpr std::uint32_t kLaunchStageSaveState = 9;
constexpr std::uint32_t kLaunchStageBuildDiscIndex = 10;
constexpr std::uint32_t kLaunchStageOverlayJoin = 12;
constexpr std::uint32_t kLaunchStagePluginActivation = 13;
constexpr std::uint32_t kLaunchStagePluginCallback = 14;
