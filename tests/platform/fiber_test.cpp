// Host fibers: conversion, switching back and forth with each fiber's
// stack and registers intact, deep stacks, destruction; and the clock and
// sleeps.
#include "platform/fiber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace {

struct PingPong {
    void* main = nullptr;
    void* self = nullptr;
    int rounds = 0;
    std::string trace;
};

void ping_pong_entry(void* p) {
    auto* s = static_cast<PingPong*>(p);
    // Locals on this fiber's stack must survive every switch away and back.
    volatile double acc = 0.5;
    char local[64];
    std::memset(local, 'b', sizeof local);
    for (;;) {
        ++s->rounds;
        acc = acc * 2.0;
        s->trace += "B";
        psx_fiber_switch(s->main);
        EXPECT_EQ(local[63], 'b');
        EXPECT_EQ(acc, std::ldexp(0.5, s->rounds));
    }
}

TEST(FiberTest, ConvertingTwiceGivesTheSameFiber) {
    void* a = psx_fiber_convert_thread();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(psx_fiber_convert_thread(), a);
    EXPECT_EQ(psx_fiber_current(), a);
}

TEST(FiberTest, SwitchingThereAndBackResumesBothWhereTheyLeft) {
    PingPong s;
    s.main = psx_fiber_convert_thread();
    s.self = psx_fiber_create(256 * 1024, ping_pong_entry, &s);
    ASSERT_NE(s.self, nullptr);
    volatile int main_local = 42;
    for (int i = 0; i < 5; ++i) {
        s.trace += "A";
        psx_fiber_switch(s.self);
        EXPECT_EQ(psx_fiber_current(), s.main);
        EXPECT_EQ(main_local, 42);
    }
    EXPECT_EQ(s.trace, "ABABABABAB");
    EXPECT_EQ(s.rounds, 5);
    // Switching to the running fiber or to null does nothing.
    psx_fiber_switch(s.main);
    psx_fiber_switch(nullptr);
    psx_fiber_destroy(s.self);
    psx_fiber_destroy(nullptr);
    psx_fiber_destroy(s.main);  // the thread's own fiber is kept
    EXPECT_EQ(psx_fiber_current(), s.main);
}

struct Chain {
    void* main = nullptr;
    void* a = nullptr;
    void* b = nullptr;
    std::string trace;
};

int deep(int n) {
    volatile char pad[512];
    pad[0] = static_cast<char>(n);
    return n == 0 ? pad[0] : deep(n - 1) + 1;
}

void chain_b(void* p) {
    auto* c = static_cast<Chain*>(p);
    c->trace += "b";
    EXPECT_EQ(deep(300), 300);  // ~150 KiB of frames on this fiber's stack
    psx_fiber_switch(c->a);
    c->trace += "B";
    psx_fiber_switch(c->main);
}

void chain_a(void* p) {
    auto* c = static_cast<Chain*>(p);
    c->trace += "a";
    psx_fiber_switch(c->b);
    c->trace += "A";
    psx_fiber_switch(c->b);
}

TEST(FiberTest, FibersSwitchAmongThemselvesAndBackToTheThread) {
    Chain c;
    c.main = psx_fiber_convert_thread();
    c.a = psx_fiber_create(64 * 1024, chain_a, &c);
    c.b = psx_fiber_create(512 * 1024, chain_b, &c);
    ASSERT_NE(c.a, nullptr);
    ASSERT_NE(c.b, nullptr);
    psx_fiber_switch(c.a);
    EXPECT_EQ(c.trace, "abAB");
    psx_fiber_destroy(c.a);
    psx_fiber_destroy(c.b);
}

TEST(FiberTest, CreateRefusesAMissingEntry) { EXPECT_EQ(psx_fiber_create(65536, nullptr, nullptr), nullptr); }

TEST(ClockTest, MonotonicClockAndSleeps) {
    const std::uint64_t t0 = psx_host_mono_ms();
    psx_host_sleep_micros(0);
    psx_host_sleep_ms(0);
    psx_host_sleep_micros(3000);
    const std::uint64_t t1 = psx_host_mono_ms();
    EXPECT_GE(t1 - t0, 2u);  // at least the time asked for (ms clock granularity)
    psx_host_sleep_ms(2);
    EXPECT_GE(psx_host_mono_ms() - t1, 1u);
}

}  // namespace
