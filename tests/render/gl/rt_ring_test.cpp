// The render thread's command ring with a stand-in context: record sizes
// and pads, frames-ahead backpressure, the context hand-over and stop while
// it is held, ticks, the acquisition log, and a bounded stress run of mixed
// records, frame ends and hand-overs whose payloads the render thread checks.
// The same file is built with ThreadSanitizer as its own test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "render/gl/gl_rt_ring.h"

namespace {

// The stand-in GL context: who holds it, and any moment two threads did.
struct Context {
    std::atomic<int> owners{1};  // the starting thread holds it
    std::atomic<int> overlaps{0};
    std::atomic<int> takes{0}, releases{0};
};

struct Seen {
    Context ctx;
    std::atomic<u64> executed{0};
    std::atomic<u64> bad_payloads{0};
    std::atomic<u32> last_sequence{0};
    std::atomic<u32> out_of_order{0};
    std::atomic<int> gate{1};  // opcode 2 waits until it is open
    std::atomic<int> ticks{0};
    std::vector<u16> opcodes;  // render thread only, read after a drain
};

int context_cb(void* user, int take) {
    Seen* s = static_cast<Seen*>(user);
    if (take) {
        if (s->ctx.owners.fetch_add(1) != 0) s->ctx.overlaps.fetch_add(1);
        s->ctx.takes.fetch_add(1);
    } else {
        s->ctx.owners.fetch_sub(1);
        s->ctx.releases.fetch_add(1);
    }
    return 1;
}

void execute_cb(void* user, const RtCommand* cmd, const void* payload) {
    Seen* s = static_cast<Seen*>(user);
    s->opcodes.push_back(cmd->opcode);
    if (cmd->sequence < s->last_sequence.load() && s->executed.load() > 0) s->out_of_order.fetch_add(1);
    s->last_sequence.store(cmd->sequence);
    if (cmd->opcode == 2)
        while (!s->gate.load()) std::this_thread::yield();
    if (cmd->opcode == 3) rt_tick_at(rt_now_ns());
    // Payloads of opcode 1 hold their own length and a byte pattern.
    if (cmd->opcode == 1 && cmd->payload_size >= 4) {
        const u8* p = static_cast<const u8*>(payload);
        u32 n = 0;
        std::memcpy(&n, p, 4);
        bool ok = n == cmd->payload_size;
        for (u32 i = 4; ok && i < n; ++i) ok = p[i] == static_cast<u8>(i * 7 + n);
        if (!ok) s->bad_payloads.fetch_add(1);
    }
    s->executed.fetch_add(1);
}

u64 tick_cb(void* user, u64) {
    static_cast<Seen*>(user)->ticks.fetch_add(1);
    return 0;
}

bool put(u16 opcode, u32 payload) {
    u8* p = static_cast<u8*>(rt_cmd_begin(opcode, 0, payload));
    if (!p) return false;
    if (opcode == 1 && payload >= 4) {
        std::memcpy(p, &payload, 4);
        for (u32 i = 4; i < payload; ++i) p[i] = static_cast<u8>(i * 7 + payload);
    }
    rt_cmd_commit();
    return true;
}

class RtRing : public ::testing::Test {
protected:
    void start(int frames_ahead, RtTickFn tick = nullptr) {
        RtConfig c{RT_MIN_RING, frames_ahead, execute_cb, context_cb, &seen_, tick};
        ASSERT_EQ(rt_start(&c), 1);
        // The caller gave the context away.
        ASSERT_EQ(seen_.ctx.releases.load(), 1);
    }
    void TearDown() override {
        rt_stop();
        EXPECT_EQ(seen_.ctx.overlaps.load(), 0);
    }
    Seen seen_;
};

TEST(RtRingStart, RefusesBadConfigurations) {
    Seen s;
    const RtConfig bad[] = {
        {RT_MIN_RING / 2, 1, execute_cb, context_cb, &s, nullptr},
        {RT_MIN_RING + 16, 1, execute_cb, context_cb, &s, nullptr},
        {RT_MIN_RING, 1, nullptr, context_cb, &s, nullptr},
        {RT_MIN_RING, 1, execute_cb, nullptr, &s, nullptr},
    };
    for (const RtConfig& c : bad) EXPECT_EQ(rt_start(&c), 0);
    EXPECT_EQ(rt_start(nullptr), 0);
    EXPECT_EQ(s.ctx.releases.load(), 0);  // nothing changed
    EXPECT_EQ(rt_cmd_begin(1, 0, 16), nullptr);
}

TEST_F(RtRing, RecordSizesPadsAndOversize) {
    start(1);
    const u64 half = RT_MIN_RING / 2;
    // Exactly half the ring is accepted; 16 bytes more is refused and counted.
    EXPECT_TRUE(put(1, static_cast<u32>(half - 16)));
    EXPECT_FALSE(put(1, static_cast<u32>(half - 15)));
    EXPECT_EQ(rt_cmd_begin(0, 0, 16), nullptr);
    EXPECT_TRUE(put(1, 16));  // 32 bytes: the write index is half + 32
    rt_drain();
    // Would cross the end: a pad covers the rest and the record starts at 0.
    EXPECT_TRUE(put(1, static_cast<u32>(half - 16)));
    EXPECT_EQ(rt_write_index(), RT_MIN_RING + half);
    rt_drain();
    // Ends exactly at the end of the buffer: no pad.
    EXPECT_TRUE(put(1, static_cast<u32>(half - 48)));
    EXPECT_TRUE(put(1, 16));
    EXPECT_EQ(rt_write_index(), 2 * RT_MIN_RING);
    rt_drain();
    RtStats st;
    rt_get_stats(&st);
    EXPECT_EQ(st.records, 5u);
    EXPECT_EQ(st.bytes, 3 * half + 32);  // pads not counted
    EXPECT_EQ(st.oversize, 1u);
    EXPECT_EQ(seen_.opcodes, (std::vector<u16>{1, 1, 1, 1, 1}));  // pads are not executed
    EXPECT_EQ(seen_.bad_payloads.load(), 0u);
}

TEST_F(RtRing, FramesAheadLimitBlocksTheSecondFrameEnd) {
    start(1);
    seen_.gate = 0;
    ASSERT_TRUE(put(2, 16));  // the render thread stops on this one
    rt_frame_end();           // one frame ahead: allowed
    const u64 before = rt_write_index();
    std::atomic<int> done{0};
    std::thread second([&] {
        rt_frame_end();
        done = 1;
    });
    // The second marker is published just before the frames-ahead check.
    while (rt_write_index() == before) std::this_thread::yield();
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::yield();
    EXPECT_EQ(done.load(), 0);  // blocked while the first frame's marker is unexecuted
    seen_.gate = 1;
    second.join();
    RtStats st;
    rt_get_stats(&st);
    EXPECT_EQ(st.frame_waits, 1u);
    EXPECT_GE(st.frames_consumed, 1u);
    EXPECT_EQ(rt_backpressure_events(), 1u);
}

TEST_F(RtRing, HandOverAndStopWhileHeld) {
    start(2);
    ASSERT_TRUE(put(1, 64));
    rt_acquire("test");
    EXPECT_EQ(rt_held(), 1);
    EXPECT_EQ(seen_.executed.load(), 1u);  // drained first
    EXPECT_EQ(seen_.ctx.owners.load(), 1);
    const u64 w = rt_write_index();
    rt_frame_end();  // while held: no marker, produced and consumed at once
    EXPECT_EQ(rt_write_index(), w);
    rt_acquire("again");  // already held: nothing
    rt_drain();           // held: nothing
    RtStats st;
    rt_get_stats(&st);
    EXPECT_EQ(st.frames_produced, 1u);
    EXPECT_EQ(st.frames_consumed, 1u);
    EXPECT_EQ(st.acquisitions, 1u);
    rt_release();
    rt_release();  // not held: nothing
    rt_get_stats(&st);
    EXPECT_EQ(st.releases, 1u);
    ASSERT_TRUE(put(1, 64));
    rt_drain();
    EXPECT_EQ(seen_.executed.load(), 2u);
    // Stop while held: the render thread leaves without the context and stop
    // gives nothing back to the caller, which keeps it.
    rt_acquire("stop");
    const int takes = seen_.ctx.takes.load();
    rt_stop();
    EXPECT_EQ(seen_.ctx.takes.load(), takes);
    EXPECT_EQ(seen_.ctx.owners.load(), 1);
    EXPECT_EQ(rt_running(), 0);
}

TEST_F(RtRing, TicksAndTheAcquisitionLog) {
    start(2, tick_cb);
    rt_tick_at(rt_now_ns());  // not the render thread: ignored
    ASSERT_TRUE(put(3, 16));  // asks for a tick from the render thread
    rt_frame_end();
    for (int i = 0; i < 100000 && seen_.ticks.load() == 0; ++i) std::this_thread::yield();
    EXPECT_EQ(seen_.ticks.load(), 1);  // returned 0: no further deadline
    static const char* const reasons[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        rt_acquire(reasons[i]);
        rt_release();
    }
    RtAcquireEvent ev[16];
    ASSERT_EQ(rt_acquire_events(ev, 16), 3);
    EXPECT_STREQ(ev[0].reason, "c");
    EXPECT_STREQ(ev[2].reason, "a");
    for (int i = 0; i < 97; ++i) {
        rt_acquire(i == 96 ? nullptr : "x");
        rt_frame_end();
        rt_release();
    }
    ASSERT_EQ(rt_acquire_events(ev, 16), 16);
    EXPECT_STREQ(ev[0].reason, "?");
    for (int i = 1; i < 16; ++i) EXPECT_GT(ev[i - 1].frames_produced, ev[i].frames_produced);
    EXPECT_EQ(rt_acquire_events(ev, 0), 0);
    EXPECT_EQ(seen_.ticks.load(), 1);
}

TEST_F(RtRing, StressMixedRecordsFramesAndHandOvers) {
    start(2);
    u32 rng = 12345;
    auto next = [&rng] { return rng = rng * 1664525u + 1013904223u; };
    u64 committed = 0;
    for (int i = 0; i < 60000; ++i) {
        const u32 r = next() >> 8;
        const u32 size = (r % 16 == 0) ? 4 + r % 300000 : 4 + r % 600;
        if (put(1, size)) ++committed;
        if (r % 50 == 0) rt_frame_end();
        if (r % 997 == 0) {
            rt_acquire("stress");
            rt_frame_end();
            rt_release();
        }
    }
    rt_drain();
    EXPECT_EQ(seen_.executed.load(), committed);
    EXPECT_EQ(seen_.bad_payloads.load(), 0u);
    EXPECT_EQ(seen_.out_of_order.load(), 0u);
    RtStats st;
    rt_get_stats(&st);
    EXPECT_LE(st.high_water, RT_MIN_RING);
    EXPECT_EQ(st.records, committed);
}

}  // namespace
