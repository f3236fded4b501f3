// The present thread's slot queue. One lock guards every field; one
// condition variable carries every wake-up in both directions and every
// waiter re-tests its condition. The present callback runs outside the lock.
#include "render/gl/gl_pt_queue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
constexpr int k_max_slots = 4;

struct PtSlotQueue {
    PtConfig cfg{};
    std::mutex lock;
    std::condition_variable cv;
    std::thread thread;
    bool running = false;
    bool stop = false;
    bool started = false;
    int start_result = 0;
    int32_t state[k_max_slots]{};
    uint64_t payload[k_max_slots]{};
    uint64_t result[k_max_slots]{};
    int32_t fifo[k_max_slots]{};
    int32_t head = 0;
    int32_t count = 0;
    int32_t current = -1;
    PtStats stats{};
};

PtSlotQueue s_q;

uint64_t now_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void present_main() {
    PtSlotQueue& q = s_q;
    const int ok = q.cfg.context(q.cfg.user, 1) ? 1 : 0;
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.started = true;
        q.start_result = ok;
    }
    q.cv.notify_all();
    if (!ok) return;
    std::unique_lock<std::mutex> g(q.lock);
    for (;;) {
        while (q.count == 0 && !q.stop) q.cv.wait(g);
        // A stop never discards queued slots.
        if (q.count == 0) break;
        const int slot = q.fifo[q.head];
        q.head = (q.head + 1) % k_max_slots;
        --q.count;
        q.state[slot] = PT_SLOT_PRESENTING;
        const uint64_t payload = q.payload[slot];
        q.payload[slot] = 0;
        g.unlock();
        const uint64_t t0 = now_ns();
        const uint64_t result = q.cfg.present(q.cfg.user, slot, payload);
        const uint64_t dt = now_ns() - t0;
        g.lock();
        ++q.stats.presents;
        q.stats.present_ns += dt;
        if (dt > q.stats.present_max_ns) q.stats.present_max_ns = dt;
        q.result[slot] = result;
        q.state[slot] = PT_SLOT_FREE;
        q.cv.notify_all();
    }
    for (int i = 0; i < q.cfg.slots; ++i)
        if (q.result[i]) {
            if (q.cfg.dispose) q.cfg.dispose(q.cfg.user, q.result[i]);
            q.result[i] = 0;
        }
    g.unlock();
    q.cfg.context(q.cfg.user, 0);
}
}  // namespace

int pt_start(const PtConfig* config) {
    PtSlotQueue& q = s_q;
    if (!config || q.running || !config->context || !config->present || config->slots < 2 ||
        config->slots > k_max_slots)
        return 0;
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.cfg = *config;
        q.head = q.count = 0;
        q.current = 0;
        q.stop = q.started = false;
        q.start_result = 0;
        for (int i = 0; i < k_max_slots; ++i) {
            q.state[i] = PT_SLOT_FREE;
            q.payload[i] = q.result[i] = 0;
        }
        q.state[0] = PT_SLOT_HELD;
        q.stats = PtStats{};
        q.stats.slots = config->slots;
    }
    try {
        q.thread = std::thread(present_main);
    } catch (...) {
        q.current = -1;
        return 0;
    }
    // Linux gives an unprivileged process no higher thread priority: the
    // present thread runs at the normal one.
    int result;
    {
        std::unique_lock<std::mutex> g(q.lock);
        while (!q.started) q.cv.wait(g);
        result = q.start_result;
    }
    if (result) {
        q.running = true;
        return 1;
    }
    q.thread.join();
    q.current = -1;
    return 0;
}

void pt_stop() {
    PtSlotQueue& q = s_q;
    if (!q.running) return;
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.stop = true;
    }
    q.cv.notify_all();
    q.thread.join();
    q.running = false;
    q.current = -1;
}

int pt_running() { return s_q.running ? 1 : 0; }

int pt_current() { return s_q.running ? s_q.current : -1; }

int pt_submit(uint64_t payload, uint64_t* previous, uint64_t* wait_ns) {
    PtSlotQueue& q = s_q;
    if (previous) *previous = 0;
    if (wait_ns) *wait_ns = 0;
    if (!q.running) return -1;
    std::unique_lock<std::mutex> g(q.lock);
    const int cur = q.current;
    q.payload[cur] = payload;
    q.state[cur] = PT_SLOT_SUBMITTED;
    const int32_t before = q.count;
    q.fifo[(q.head + q.count) % k_max_slots] = cur;
    ++q.count;
    ++q.stats.submits;
    if (before >= q.stats.queued_high) q.stats.queued_high = q.count;
    q.cv.notify_all();
    int found = -1;
    bool waited = false;
    uint64_t t0 = 0;
    for (;;) {
        for (int i = 0; i < q.cfg.slots; ++i) {
            const int s = (cur + 1 + i) % q.cfg.slots;
            if (q.state[s] == PT_SLOT_FREE) {
                found = s;
                break;
            }
        }
        if (found >= 0) break;
        if (!waited) {
            waited = true;
            t0 = now_ns();
            ++q.stats.producer_waits;
        }
        q.cv.wait(g);
    }
    if (waited) {
        const uint64_t dt = now_ns() - t0;
        q.stats.producer_wait_ns += dt;
        if (wait_ns) *wait_ns = dt;
    }
    q.state[found] = PT_SLOT_HELD;
    q.current = found;
    const uint64_t last = q.result[found];
    q.result[found] = 0;
    if (previous)
        *previous = last;
    else if (last && q.cfg.dispose)
        q.cfg.dispose(q.cfg.user, last);
    return found;
}

void pt_drain() {
    PtSlotQueue& q = s_q;
    if (!q.running) return;
    std::unique_lock<std::mutex> g(q.lock);
    for (;;) {
        bool presenting = false;
        for (int i = 0; i < q.cfg.slots; ++i) presenting |= q.state[i] == PT_SLOT_PRESENTING;
        if (q.count == 0 && !presenting) return;
        q.cv.wait(g);
    }
}

void pt_get_stats(PtStats* out) {
    if (!out) return;
    std::lock_guard<std::mutex> g(s_q.lock);
    *out = s_q.stats;
}
