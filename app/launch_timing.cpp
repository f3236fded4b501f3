// The launch-timing ring and its scoped timers.
#include "app/launch_timing.h"

#include <chrono>
#include <cstring>
#include <mutex>

namespace CorvaneV4 {

struct HostLaunchTimingRing {
    std::mutex lock;
    HostLaunchTimingEntry entries[kLaunchTimingRingSize];
    std::uint64_t next_scope_id = 0;
    std::uint64_t written = 0;
};

HostLaunchTimingRing* host_launch_timing_ring() {
    static HostLaunchTimingRing ring;
    return &ring;
}

namespace {
struct ThreadParent {
    HostLaunchTimingRing* ring = nullptr;
    std::uint64_t id = 0;
};
ThreadParent& host_launch_timing_parent() {
    thread_local ThreadParent parent;
    return parent;
}
std::uint64_t now_us() {
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count()) /
           1000u;
}
}  // namespace

namespace {
// At most 63 bytes of a label are kept; a label of 64 or more is marked as cut.
void copy_label(char (&field)[64], const char* label, std::uint32_t& truncated) {
    if (!label) return;
    const std::size_t n = std::strlen(label);
    std::memcpy(field, label, n < 63 ? n : 63);
    if (n >= 64) truncated = 1;
}
}  // namespace

HostLaunchTimingScope::HostLaunchTimingScope(std::uint32_t stage, const char* package, const char* feature)
    : ring_(host_launch_timing_ring()) {
    std::memset(&record_, 0, sizeof record_);
    copy_label(record_.package, package, record_.labels_truncated);
    copy_label(record_.feature, feature, record_.labels_truncated);
    ThreadParent& parent = host_launch_timing_parent();
    saved_ring_ = parent.ring;
    saved_id_ = parent.id;
    {
        std::lock_guard<std::mutex> g(ring_->lock);
        record_.scope_id = ++ring_->next_scope_id;
    }
    record_.parent_id = saved_ring_ == ring_ ? saved_id_ : 0;
    record_.stage = stage;
    record_.start_us = now_us();
    parent.ring = ring_;
    parent.id = record_.scope_id;
}

HostLaunchTimingScope::~HostLaunchTimingScope() {
    record_.duration_us = now_us() - record_.start_us;
    ThreadParent& parent = host_launch_timing_parent();
    parent.ring = saved_ring_;
    parent.id = saved_id_;
    const HostLaunchTimingRecord copy = record_;
    std::lock_guard<std::mutex> g(ring_->lock);
    const std::uint64_t n = ring_->written++;
    HostLaunchTimingEntry& e = ring_->entries[n % kLaunchTimingRingSize];
    e.seq = n + 1;
    e.record = copy;
}

}  // namespace CorvaneV4

std::size_t host_launch_timing_snapshot(CorvaneV4::HostLaunchTimingEntry* out, std::size_t maximum,
                                        std::uint64_t* total, std::uint64_t* overwritten) {
    CorvaneV4::HostLaunchTimingRing* ring = CorvaneV4::host_launch_timing_ring();
    std::lock_guard<std::mutex> g(ring->lock);
    const std::uint64_t written = ring->written;
    if (total) *total = written;
    if (overwritten) *overwritten = written >= CorvaneV4::kLaunchTimingRingSize ? written - CorvaneV4::kLaunchTimingRingSize : 0;
    if (!out) return 0;
    std::uint64_t n = written;
    if (n > CorvaneV4::kLaunchTimingRingSize) n = CorvaneV4::kLaunchTimingRingSize;
    if (n > maximum) n = maximum;
    for (std::uint64_t i = 0; i < n; ++i) out[i] = ring->entries[(written - n + i) % CorvaneV4::kLaunchTimingRingSize];
    return static_cast<std::size_t>(n);
}

const char* host_launch_timing_stage_name(std::uint32_t stage) {
    static const char* const names[] = {"provider_commit", "runtime_commit",  "commit",
                                        "disc_hash",       "prepare_resources", "media_provider",
                                        "resolve",         "overlay_verify",  "derived_disc",
                                        "save_state",      "build_disc_index", "overlay_worker",
                                        "overlay_join",    "plugin_activation", "plugin_callback",
                                        "provider_netplay_commit"};
    return stage < 16 ? names[stage] : "unknown";
}
