// The render thread's command ring and the render thread's loop. The
// producer (the emulation thread) reserves records in place, publishes them
// with a full barrier and wakes the render thread in batches; the render
// thread executes, spins briefly, then sleeps. Every producer wait is
// infinite and ends only when the render thread makes progress.
#include "render/gl/gl_rt_ring.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {
constexpr u64 k_wake_bytes = 0x20000;
constexpr u64 k_wake_records = 256;
constexpr int k_spin_polls = 4096;
constexpr u64 k_ns_per_ms = 1000000;

struct Ring {
    u8* buffer = nullptr;
    u64 size = 0, mask = 0;
    i32 frames_ahead = 1;
    RtExecuteFn execute = nullptr;
    RtContextFn context = nullptr;
    RtTickFn tick = nullptr;
    void* user = nullptr;
    std::atomic<u64> tick_deadline{0};
    std::atomic<u64> write_index{0}, read_index{0};
    std::atomic<u64> frames_produced{0}, frames_consumed{0};
    std::atomic<i32> consumer_waiting{0}, producer_waiting{0}, running{0};
    std::mutex lock;
    std::condition_variable work, space;
    std::atomic<i32> acquire_requested{0}, stop_requested{0}, released{0};
    u64 open_pos = 0, open_size = 0;
    i32 record_open = 0;
    u64 bytes_since_wake = 0, records_since_wake = 0;
    u32 sequence = 0;
    std::atomic<i32> held{0};
    u64 records = 0, bytes = 0, acquisitions = 0, releases = 0, oversize = 0, frame_waits = 0, ring_full_waits = 0,
        frame_wait_ns = 0, ring_full_wait_ns = 0, acquire_wait_ns = 0, high_water = 0;
    std::atomic<u64> busy_ns{0}, idle_ns{0}, backpressure{0};
    RtAcquireEvent log[RT_ACQUIRE_LOG] = {};
    std::thread thread;
};

Ring s_ring;
thread_local int t_render = 0;

inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void reset_state() {
    Ring& r = s_ring;
    r.frames_ahead = 1;
    r.execute = nullptr;
    r.context = nullptr;
    r.tick = nullptr;
    r.user = nullptr;
    r.tick_deadline = 0;
    r.write_index = 0;
    r.read_index = 0;
    r.frames_produced = 0;
    r.frames_consumed = 0;
    r.consumer_waiting = 0;
    r.producer_waiting = 0;
    r.acquire_requested = 0;
    r.stop_requested = 0;
    r.released = 0;
    r.open_pos = r.open_size = 0;
    r.record_open = 0;
    r.bytes_since_wake = r.records_since_wake = 0;
    r.sequence = 0;
    r.held = 0;
    r.records = r.bytes = r.acquisitions = r.releases = r.oversize = r.frame_waits = r.ring_full_waits = 0;
    r.frame_wait_ns = r.ring_full_wait_ns = r.acquire_wait_ns = r.high_water = 0;
    r.busy_ns = 0;
    r.idle_ns = 0;
    r.backpressure = 0;
    std::memset(r.log, 0, sizeof r.log);
}

// Wakes the render thread when it sleeps; clears the batching counters.
void wake() {
    Ring& r = s_ring;
    r.bytes_since_wake = r.records_since_wake = 0;
    if (r.consumer_waiting.load()) {
        std::lock_guard<std::mutex> g(r.lock);
        r.work.notify_all();
    }
}

// Sleeps on the space condition while cond() holds.
template <class Cond>
void producer_wait(Cond cond) {
    Ring& r = s_ring;
    std::unique_lock<std::mutex> g(r.lock);
    r.producer_waiting.store(1);
    while (cond()) r.space.wait(g);
    r.producer_waiting.store(0);
}

void write_header(u64 index, u32 size, u16 opcode, u16 flags, u32 payload, u32 sequence) {
    const RtCommand h{size, opcode, flags, payload, sequence};
    std::memcpy(s_ring.buffer + (index & s_ring.mask), &h, sizeof h);
}

void wake_producer() {
    Ring& r = s_ring;
    if (r.producer_waiting.load()) {
        std::lock_guard<std::mutex> g(r.lock);
        r.space.notify_all();
    }
}

void render_main() {
    Ring& r = s_ring;
    t_render = 1;
    bool have_context = true;
    r.context(r.user, 1);
    u64 rd = r.read_index.load();
    for (;;) {
        if (r.tick) {
            const u64 deadline = r.tick_deadline.load();
            const u64 now = rt_now_ns();
            if (deadline != 0 && deadline <= now) {
                r.tick_deadline.store(0);
                const u64 next = r.tick(r.user, now);
                const u64 cur = r.tick_deadline.load();
                if (next != 0 && (cur == 0 || next < cur)) r.tick_deadline.store(next);
                r.busy_ns.fetch_add(rt_now_ns() - now);
            }
        }
        if (r.write_index.load() != rd) {
            const u64 t0 = rt_now_ns();
            RtCommand h;
            std::memcpy(&h, r.buffer + (rd & r.mask), sizeof h);
            if (h.opcode != 0) r.execute(r.user, reinterpret_cast<const RtCommand*>(r.buffer + (rd & r.mask)),
                                         r.buffer + (rd & r.mask) + sizeof h);
            else if (h.flags & RT_FLAG_FRAME_END) r.frames_consumed.fetch_add(1);
            rd += h.size;
            r.read_index.exchange(rd);
            r.busy_ns.fetch_add(rt_now_ns() - t0);
            wake_producer();
            continue;
        }
        bool arrived = false;
        for (int i = 0; i < k_spin_polls && !arrived; ++i) {
            if (r.write_index.load() != rd) arrived = true;
            else cpu_pause();
        }
        if (arrived) continue;
        const u64 t_idle = rt_now_ns();
        std::unique_lock<std::mutex> g(r.lock);
        r.consumer_waiting.store(1);
        while (r.write_index.load() == rd && !r.stop_requested.load() && !r.acquire_requested.load()) {
            const u64 deadline = r.tick ? r.tick_deadline.load() : 0;
            if (deadline != 0) {
                const u64 now = rt_now_ns();
                if (deadline <= now) break;
                const u64 ms = std::max<u64>(1, (deadline - now + k_ns_per_ms - 1) / k_ns_per_ms);
                r.work.wait_for(g, std::chrono::milliseconds(ms));
            } else {
                r.work.wait(g);
            }
        }
        r.consumer_waiting.store(0);
        if (r.acquire_requested.load() && r.write_index.load() == rd) {
            g.unlock();
            r.context(r.user, 0);
            have_context = false;
            g.lock();
            r.released.exchange(1);
            r.space.notify_all();
            while (r.acquire_requested.load() && !r.stop_requested.load()) r.work.wait(g);
            r.released.store(0);
            if (!r.stop_requested.load()) {
                g.unlock();
                r.context(r.user, 1);
                have_context = true;
                g.lock();
            }
        }
        const bool stop = r.stop_requested.load();
        g.unlock();
        r.idle_ns.fetch_add(rt_now_ns() - t_idle);
        if (stop && r.write_index.load() == rd) break;
    }
    if (have_context) r.context(r.user, 0);
    t_render = 0;
}
}  // namespace

u64 rt_now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000000000ull + static_cast<u64>(ts.tv_nsec);
}

int rt_start(const RtConfig* c) {
    Ring& r = s_ring;
    if (!c || r.running.load() || !c->execute || !c->context || c->ring_size < RT_MIN_RING ||
        (c->ring_size & (c->ring_size - 1)) != 0)
        return 0;
    u8* buf = static_cast<u8*>(std::malloc(static_cast<size_t>(c->ring_size)));
    if (!buf) return 0;
    reset_state();
    r.buffer = buf;
    r.size = c->ring_size;
    r.mask = c->ring_size - 1;
    r.frames_ahead = c->frames_ahead < 2 ? 1 : c->frames_ahead;
    r.execute = c->execute;
    r.context = c->context;
    r.tick = c->tick;
    r.user = c->user;
    r.context(r.user, 0);
    r.running.exchange(1);
    try {
        r.thread = std::thread(render_main);
    } catch (...) {
        r.running.store(0);
        r.context(r.user, 1);
        std::free(r.buffer);
        r.buffer = nullptr;
        return 0;
    }
    return 1;
}

void rt_stop() {
    Ring& r = s_ring;
    if (!r.running.load()) return;
    const bool was_held = r.held.load() != 0;
    if (!was_held) rt_drain();
    {
        std::lock_guard<std::mutex> g(r.lock);
        r.acquire_requested.store(0);
        r.stop_requested.store(1);
        r.work.notify_all();
    }
    r.thread.join();
    r.running.store(0);
    r.held.store(0);
    if (!was_held) r.context(r.user, 1);
    std::free(r.buffer);
    r.buffer = nullptr;
}

int rt_running() { return s_ring.running.load(); }
int rt_on_render_thread() { return t_render; }
int rt_held() { return s_ring.held.load(); }
u64 rt_write_index() { return s_ring.write_index.load(); }

void* rt_cmd_begin(u16 opcode, u16 flags, u32 payload_size) {
    Ring& r = s_ring;
    if (opcode == 0 || !r.running.load() || r.record_open) return nullptr;
    const u64 rec = (static_cast<u64>(payload_size) + 31) & ~15ull;
    if (rec > r.size / 2) {
        ++r.oversize;
        return nullptr;
    }
    const u64 w = r.write_index.load();
    const u64 o = w & r.mask;
    const u64 pad = o + rec > r.size ? r.size - o : 0;
    const u64 end = w + pad + rec;
    if (end - r.read_index.load() > r.size) {
        const u64 t0 = rt_now_ns();
        ++r.ring_full_waits;
        if (end - r.read_index.load() > r.size) {
            wake();
            producer_wait([&] { return end - r.read_index.load() > r.size; });
        }
        r.ring_full_wait_ns += rt_now_ns() - t0;
        r.backpressure.fetch_add(1);
    }
    if (pad) write_header(w, static_cast<u32>(pad), 0, 0, 0, 0);
    write_header(w + pad, static_cast<u32>(rec), opcode, flags, payload_size, r.sequence++);
    r.open_pos = w + pad;
    r.open_size = rec;
    r.record_open = 1;
    return r.buffer + ((w + pad) & r.mask) + sizeof(RtCommand);
}

void rt_cmd_commit() {
    Ring& r = s_ring;
    if (!r.record_open) return;
    r.record_open = 0;
    const u64 w = r.open_pos + r.open_size;
    r.write_index.exchange(w);
    ++r.records;
    r.bytes += r.open_size;
    const u64 depth = w - r.read_index.load();
    if (depth > r.high_water) r.high_water = depth;
    r.bytes_since_wake += r.open_size;
    ++r.records_since_wake;
    if (r.bytes_since_wake >= k_wake_bytes || r.records_since_wake >= k_wake_records) wake();
}

void rt_frame_end() {
    Ring& r = s_ring;
    if (!r.running.load()) return;
    r.frames_produced.fetch_add(1);
    if (r.held.load()) {
        r.frames_consumed.fetch_add(1);
        return;
    }
    const u64 w = r.write_index.load();
    if (w + 16 - r.read_index.load() > r.size) {
        wake();
        producer_wait([&] { return w + 16 - r.read_index.load() > r.size; });
    }
    write_header(w, 16, 0, RT_FLAG_FRAME_END, 0, r.sequence);
    r.write_index.exchange(w + 16);
    wake();
    auto ahead = [&] {
        return static_cast<i64>(r.frames_produced.load() - r.frames_consumed.load()) > r.frames_ahead;
    };
    if (ahead()) {
        const u64 t0 = rt_now_ns();
        ++r.frame_waits;
        if (ahead()) {
            wake();
            producer_wait(ahead);
        }
        r.frame_wait_ns += rt_now_ns() - t0;
        r.backpressure.fetch_add(1);
    }
}

void rt_drain() {
    Ring& r = s_ring;
    if (!r.running.load() || r.held.load()) return;
    const u64 target = r.write_index.load();
    if (r.read_index.load() == target) return;
    wake();
    producer_wait([&] { return r.read_index.load() != target; });
}

void rt_acquire(const char* reason) {
    Ring& r = s_ring;
    if (!r.running.load() || r.held.load()) return;
    const u64 t0 = rt_now_ns();
    rt_drain();
    {
        std::lock_guard<std::mutex> g(r.lock);
        r.acquire_requested.store(1);
        r.work.notify_all();
    }
    if (!r.released.load()) {
        wake();
        producer_wait([&] { return r.released.load() == 0; });
    }
    r.context(r.user, 1);
    r.held.store(1);
    const u64 wait = rt_now_ns() - t0;
    r.acquire_wait_ns += wait;
    r.log[r.acquisitions % RT_ACQUIRE_LOG] = RtAcquireEvent{r.frames_produced.load(), wait, reason ? reason : "?"};
    ++r.acquisitions;
}

void rt_release() {
    Ring& r = s_ring;
    if (!r.running.load() || !r.held.load()) return;
    r.context(r.user, 0);
    {
        std::lock_guard<std::mutex> g(r.lock);
        r.acquire_requested.store(0);
        r.work.notify_all();
    }
    r.held.store(0);
    ++r.releases;
}

void rt_tick_at(u64 ns) {
    if (!t_render || ns == 0) return;
    const u64 d = s_ring.tick_deadline.load();
    if (d - 1 >= ns) s_ring.tick_deadline.store(ns);
}

i64 rt_frames_ahead() {
    const i64 n = static_cast<i64>(s_ring.frames_produced.load() - s_ring.frames_consumed.load()) - 1;
    return n > 0 ? n : 0;
}

u64 rt_backpressure_events() { return s_ring.backpressure.load(); }
u64 rt_render_idle_ns() { return s_ring.idle_ns.load(); }

void rt_get_stats(RtStats* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    const Ring& r = s_ring;
    out->records = r.records;
    out->bytes = r.bytes;
    out->frames_produced = r.frames_produced.load();
    out->frames_consumed = r.frames_consumed.load();
    out->acquisitions = r.acquisitions;
    out->releases = r.releases;
    out->oversize = r.oversize;
    out->frame_waits = r.frame_waits;
    out->ring_full_waits = r.ring_full_waits;
    out->frame_wait_ns = r.frame_wait_ns;
    out->ring_full_wait_ns = r.ring_full_wait_ns;
    out->acquire_wait_ns = r.acquire_wait_ns;
    out->busy_ns = r.busy_ns.load();
    out->idle_ns = r.idle_ns.load();
    out->high_water = r.high_water;
    out->frames_ahead_limit = r.frames_ahead;
    out->running = r.running.load();
    out->held = r.held.load();
}

int rt_acquire_events(RtAcquireEvent* out, int max) {
    const Ring& r = s_ring;
    if (!out || max < 1 || r.acquisitions == 0) return 0;
    u64 n = r.acquisitions < static_cast<u64>(RT_ACQUIRE_LOG) ? r.acquisitions : RT_ACQUIRE_LOG;
    if (static_cast<u64>(max) < n) n = static_cast<u64>(max);
    for (u64 i = 0; i < n; ++i) out[i] = r.log[(r.acquisitions - 1 - i) % RT_ACQUIRE_LOG];
    return static_cast<int>(n);
}
