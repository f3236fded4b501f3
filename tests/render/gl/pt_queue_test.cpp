// The present thread's slot queue with stand-in callbacks: start refusals,
// in-order presents, the producer blocking when every slot is busy, a stop
// that presents what is queued and disposes uncollected results, and the
// acquired slot's last result handed back. The same file is built with
// ThreadSanitizer as its own test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "render/gl/gl_pt_queue.h"

namespace {

struct Seen {
    std::atomic<int> takes{0}, releases{0};
    std::atomic<int> refuse_context{0};
    std::atomic<int> gate{1};  // presents wait while it is closed
    std::mutex lock;
    std::vector<std::pair<int, uint64_t>> presented;  // slot, payload
    std::vector<uint64_t> disposed;
};

int context_cb(void* user, int take) {
    Seen* s = static_cast<Seen*>(user);
    if (!take) {
        s->releases.fetch_add(1);
        return 1;
    }
    s->takes.fetch_add(1);
    return s->refuse_context.load() ? 0 : 1;
}

uint64_t present_cb(void* user, int slot, uint64_t payload) {
    Seen* s = static_cast<Seen*>(user);
    while (!s->gate.load()) std::this_thread::yield();
    std::lock_guard<std::mutex> g(s->lock);
    s->presented.emplace_back(slot, payload);
    return 1000 + payload;  // the "fence" the copy leaves behind
}

void dispose_cb(void* user, uint64_t result) {
    Seen* s = static_cast<Seen*>(user);
    std::lock_guard<std::mutex> g(s->lock);
    s->disposed.push_back(result);
}

PtConfig config(Seen* s, int slots) { return PtConfig{slots, context_cb, present_cb, dispose_cb, s}; }

TEST(PresentQueue, RefusesBadConfigurationsAndAFailedContext) {
    Seen s;
    EXPECT_EQ(pt_start(nullptr), 0);
    for (int slots : {1, 5, 0}) {
        const PtConfig c = config(&s, slots);
        EXPECT_EQ(pt_start(&c), 0) << slots;
    }
    PtConfig no_present = config(&s, 3);
    no_present.present = nullptr;
    EXPECT_EQ(pt_start(&no_present), 0);
    s.refuse_context = 1;
    const PtConfig c = config(&s, 3);
    EXPECT_EQ(pt_start(&c), 0);
    EXPECT_EQ(s.takes.load(), 1);
    EXPECT_EQ(pt_running(), 0);
    EXPECT_EQ(pt_current(), -1);
    uint64_t prev = 7;
    EXPECT_EQ(pt_submit(5, &prev, nullptr), -1);
    EXPECT_EQ(prev, 0u);
}

TEST(PresentQueue, PresentsInOrderAndHandsBackTheAcquiredSlotsLastResult) {
    Seen s;
    const PtConfig c = config(&s, 3);
    ASSERT_EQ(pt_start(&c), 1);
    EXPECT_EQ(pt_current(), 0);
    std::vector<uint64_t> previous;
    for (uint64_t f = 1; f <= 6; ++f) {
        uint64_t prev = 0;
        const int next = pt_submit(f, &prev, nullptr);
        EXPECT_EQ(next, static_cast<int>(f % 3));
        previous.push_back(prev);
        pt_drain();
    }
    pt_stop();
    EXPECT_EQ(s.releases.load(), 1);
    ASSERT_EQ(s.presented.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.presented[i].first, static_cast<int>(i % 3));
        EXPECT_EQ(s.presented[i].second, i + 1);
    }
    // Slots 1 and 2 come back empty the first time; from then on each
    // acquisition returns the fence of that slot's previous copy.
    EXPECT_EQ(previous, (std::vector<uint64_t>{0, 0, 1001, 1002, 1003, 1004}));
    // The fences of the last two copies were never collected.
    std::sort(s.disposed.begin(), s.disposed.end());
    EXPECT_EQ(s.disposed, (std::vector<uint64_t>{1005, 1006}));
    PtStats st{};
    pt_get_stats(&st);
    EXPECT_EQ(st.submits, 6u);
    EXPECT_EQ(st.presents, 6u);
    EXPECT_EQ(st.slots, 3);
    EXPECT_EQ(pt_current(), -1);
}

TEST(PresentQueue, TwoSlotsBlockTheProducerUntilACopyEnds) {
    Seen s;
    s.gate = 0;
    const PtConfig c = config(&s, 2);
    ASSERT_EQ(pt_start(&c), 1);
    EXPECT_EQ(pt_submit(1, nullptr, nullptr), 1);  // slot 0 queued (its copy waits at the gate)
    std::atomic<int> second{-2};
    std::thread producer([&] { second = pt_submit(2, nullptr, nullptr); });
    for (int i = 0; i < 200 && second.load() == -2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(second.load(), -2);  // both slots busy: the producer waits
    s.gate = 1;
    producer.join();
    EXPECT_EQ(second.load(), 0);
    pt_stop();
    PtStats st{};
    pt_get_stats(&st);
    EXPECT_EQ(st.producer_waits, 1u);
    EXPECT_GT(st.producer_wait_ns, 0u);
    EXPECT_EQ(st.presents, 2u);
}

TEST(PresentQueue, StopPresentsWhatIsQueued) {
    Seen s;
    s.gate = 0;
    const PtConfig c = config(&s, 4);
    ASSERT_EQ(pt_start(&c), 1);
    for (uint64_t f = 1; f <= 3; ++f) EXPECT_GE(pt_submit(f, nullptr, nullptr), 0);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.gate = 1;
    });
    pt_stop();
    opener.join();
    ASSERT_EQ(s.presented.size(), 3u);
    PtStats st{};
    pt_get_stats(&st);
    EXPECT_GE(st.queued_high, 2);
    EXPECT_LE(st.queued_high, 3);
    EXPECT_EQ(s.disposed.size(), 3u);
}

TEST(PresentQueue, StressKeepsEveryPayloadInOrder) {
    Seen s;
    const PtConfig c = config(&s, 3);
    ASSERT_EQ(pt_start(&c), 1);
    for (uint64_t f = 1; f <= 2000; ++f) ASSERT_GE(pt_submit(f, nullptr, nullptr), 0);
    pt_stop();
    ASSERT_EQ(s.presented.size(), 2000u);
    for (size_t i = 0; i < s.presented.size(); ++i) ASSERT_EQ(s.presented[i].second, i + 1);
}

}  // namespace
