// Instruction cache refills and uncached fetches, MULT/DIV result latency
// and the GTE busy time, measured in guest cycles.
#include "runtime/core/icache.h"

#include <gtest/gtest.h>

#include "runtime/core/cycles.h"
#include "runtime/core/exec_core.h"
#include "runtime/fakes/fake_log.h"

namespace {

class ICacheTest : public testing::Test {
protected:
    void SetUp() override {
        fake_devices_reset();
        psx_cycles_reset_for_boot();
        g_ls_replay_active = 0;
        g_psx_gcs_recip_q16 = 0x10000u;
        g_psx_gcs_frac = 0;
        psx_icache_reset();
        g_psx_icache_active = 1;
        psx_cpu_init(&cpu);
        psx_cpu_reset_load_delay(&cpu);
    }
    void TearDown() override {
        psx_icache_shadow_abort();
        g_psx_gcs_recip_q16 = 0x10000u;
        g_ls_replay_active = 0;
    }
    // Cycles a fetch costs.
    u64 fetch_cost(u32 pc) {
        u64 before = psx_get_cycle_count();
        psx_icache_fetch(&cpu, pc);
        return psx_get_cycle_count() - before;
    }
    u64 now() { return psx_get_cycle_count(); }

    CPUState cpu{};
};

TEST_F(ICacheTest, RefillFromMidLineValidatesTheRestOfTheLine) {
    EXPECT_EQ(fetch_cost(0x80010004u), 6u);
    EXPECT_EQ(fetch_cost(0x80010008u), 0u);
    EXPECT_EQ(fetch_cost(0x8001000Cu), 0u);
    EXPECT_EQ(fetch_cost(0x80010000u), 7u);  // the word before the entry point stayed invalid
    EXPECT_EQ(fetch_cost(0x80010004u), 0u);
    // A mirror of the same line at another address has another tag.
    EXPECT_EQ(fetch_cost(0x00010004u), 6u);
    EXPECT_EQ(fetch_cost(0x80010004u), 6u);
}

TEST_F(ICacheTest, TheCoreResetLeavesNoTagThatAFetchAtZeroHits) {
    for (u32& t : g_psx_icache_tv) t = 0;  // the state a zeroed tag array would have
    EXPECT_EQ(fetch_cost(0u), 0u);
    psx_exec_core_reset(&cpu);
    psx_cpu_reset_load_delay(&cpu);
    for (u32 t : g_psx_icache_tv) ASSERT_EQ(t, 1u);
    EXPECT_EQ(fetch_cost(0u), 7u);
    EXPECT_EQ(fetch_cost(0x80000000u), 7u);
}

TEST_F(ICacheTest, RefillCostDependsOnTheWordInTheLine) {
    const u32 pcs[4] = {0x80020000u, 0x80020014u, 0x80020028u, 0x8002003Cu};
    const u64 costs[4] = {7, 6, 5, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fetch_cost(pcs[i]), costs[i]) << i;
}

TEST_F(ICacheTest, UncachedFetchesAlwaysCostFour) {
    EXPECT_EQ(fetch_cost(0xBFC00000u), 4u);
    EXPECT_EQ(fetch_cost(0xBFC00000u), 4u);
    EXPECT_EQ(fetch_cost(0xA0010000u), 4u);
    EXPECT_EQ(fetch_cost(0x80010000u), 7u);  // KSEG1 fetches left the cache alone
}

TEST_F(ICacheTest, ModelOffOrReplayChargesNothing) {
    g_psx_icache_active = 0;
    EXPECT_EQ(fetch_cost(0x80010000u), 0u);
    EXPECT_EQ(fetch_cost(0xBFC00000u), 0u);
    g_psx_icache_active = 1;
    g_ls_replay_active = 1;  // a lockstep replay leaves the cache alone
    psx_icache_fetch(&cpu, 0x80010000u);
    g_ls_replay_active = 0;
    EXPECT_EQ(fetch_cost(0x80010000u), 7u);
}

TEST_F(ICacheTest, ResetInvalidatesEveryTag) {
    fetch_cost(0x80010000u);
    psx_icache_reset();
    g_psx_icache_active = 1;
    EXPECT_EQ(fetch_cost(0x80010000u), 7u);
}

TEST_F(ICacheTest, MissEndsTheLoadShadow) {
    cpu.ld_current = 9;
    cpu.ld_countdown[9] = 3;
    fetch_cost(0x80030000u);
    EXPECT_EQ(cpu.ld_current, 0u);
    EXPECT_EQ(cpu.ld_countdown[9], 0u);
    // A hit leaves it running.
    cpu.ld_current = 9;
    cpu.ld_countdown[9] = 3;
    fetch_cost(0x80030004u);
    EXPECT_EQ(cpu.ld_countdown[9], 3u);
}

TEST_F(ICacheTest, RefillCostFollowsTheGuestCycleScale) {
    g_psx_gcs_recip_q16 = 0x8000u;  // half speed: costs halve, the fraction carries
    EXPECT_EQ(fetch_cost(0x80010000u), 3u);  // 7 * 0.5 = 3.5
    EXPECT_EQ(g_psx_gcs_frac, 0x8000u);
    EXPECT_EQ(fetch_cost(0x80010010u), 4u);  // 3.5 + 0.5
    EXPECT_EQ(g_psx_gcs_frac, 0u);
}

TEST_F(ICacheTest, IsolatedStoresRewriteTags) {
    fetch_cost(0x80010000u);
    // Tag test mode: value 5 validates words 0 and 2 of the line.
    psx_icache_isc_store(0x804u, 0x00010000u, 0x5u);
    EXPECT_EQ(g_psx_icache_tv[0x000], 0x00010000u);
    EXPECT_EQ(g_psx_icache_tv[0x001], 0x00010006u);
    EXPECT_EQ(g_psx_icache_tv[0x002], 0x00010008u);
    EXPECT_EQ(g_psx_icache_tv[0x003], 0x0001000Eu);
    // The BIOS flush (no tag test): every word of the line is invalid.
    psx_icache_isc_store(0x801u, 0x80010000u, 0u);
    EXPECT_EQ(fetch_cost(0x80010000u), 7u);
    // Without the code-cache bit, or without any of bits 0-2, nothing happens.
    psx_icache_isc_store(0x001u, 0x80010000u, 0u);
    psx_icache_isc_store(0x800u, 0x80010000u, 0u);
    EXPECT_EQ(fetch_cost(0x80010000u), 0u);
}

TEST_F(ICacheTest, ShadowReplayRestoresTheLiveTags) {
    fetch_cost(0x80010000u);
    ASSERT_EQ(psx_icache_shadow_record_begin(), 1);
    EXPECT_EQ(psx_icache_shadow_record_begin(), 0);
    fetch_cost(0x80020040u);  // the live cache moves on
    ASSERT_EQ(psx_icache_shadow_replay_begin(), 1);
    EXPECT_EQ(fetch_cost(0x80020040u), 7u);  // entry copy: not cached yet
    EXPECT_EQ(fetch_cost(0x80010000u), 0u);
    // The model keeps working during a lockstep replay while a shadow replays.
    g_ls_replay_active = 1;
    psx_icache_fetch(&cpu, 0x80030080u);
    g_ls_replay_active = 0;
    EXPECT_EQ(g_psx_icache_tv[0x80u >> 2], 0x80030080u);
    psx_icache_shadow_replay_end();
    EXPECT_NE(g_psx_icache_tv[0x80u >> 2], 0x80030080u);
    EXPECT_EQ(fetch_cost(0x80020040u), 0u);  // live tags back
    EXPECT_EQ(psx_icache_shadow_replay_begin(), 0);
}

TEST(MulLatency, TableByOperandMagnitude) {
    struct Case { i32 rs; u32 s; };
    const Case signed_cases[] = {{0, 7}, {0x7FF, 7}, {0x800, 10}, {-0x800, 7}, {-0x801, 10},
                                 {0xFFFFF, 10}, {0x100000, 14}, {-0x100000, 10}, {-0x100001, 14},
                                 {INT32_MIN, 14}, {INT32_MAX, 14}};
    for (const Case& c : signed_cases) EXPECT_EQ(psx_mult_latency_s(c.rs), c.s) << c.rs;
    EXPECT_EQ(psx_mult_latency_u(0x7FFu), 7u);
    EXPECT_EQ(psx_mult_latency_u(0x800u), 10u);
    EXPECT_EQ(psx_mult_latency_u(0xFFFFFu), 10u);
    EXPECT_EQ(psx_mult_latency_u(0x100000u), 14u);
    EXPECT_EQ(psx_mult_latency_u(0xFFFFF800u), 14u);  // unsigned: large
}

TEST(GteLatency, CommandTable) {
    struct Case { u32 cmd; u32 cycles; };
    const Case cases[] = {{0x00, 14}, {0x01, 14}, {0x06, 7}, {0x0C, 5}, {0x10, 7}, {0x11, 7}, {0x12, 7},
                          {0x13, 18}, {0x14, 12}, {0x16, 43}, {0x1A, 7}, {0x1B, 16}, {0x1C, 10}, {0x1E, 13},
                          {0x20, 29}, {0x28, 4}, {0x29, 7}, {0x2A, 16}, {0x2D, 4}, {0x2E, 4}, {0x30, 22},
                          {0x3D, 4}, {0x3E, 4}, {0x3F, 38}, {0x02, 0}, {0x15, 0}, {0x3C, 0}};
    for (const Case& c : cases) EXPECT_EQ(psx_gte_cmd_latency(0x4A000000u | c.cmd), c.cycles) << c.cmd;
    u32 nonzero = 0;
    for (u32 i = 0; i < 64; ++i) nonzero += PSX_GTE_LAT_M1[i] != 0;
    EXPECT_EQ(nonzero, 24u);
}

TEST_F(ICacheTest, MulDivStallWaitsForTheRemainingCycles) {
    struct Case { u32 latency, elapsed; u64 wait; };
    // A one-cycle wait is free; otherwise the rest is charged.
    const Case cases[] = {{37, 0, 37}, {37, 10, 27}, {37, 35, 2}, {37, 36, 0}, {37, 37, 0}, {37, 50, 0}, {7, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latency << " after " << c.elapsed);
        u64 ready = psx_muldiv_set(&cpu, c.latency);
        EXPECT_EQ(ready, now() + c.latency);
        psx_advance_cycles_g(c.elapsed);
        u64 before = now();
        psx_muldiv_stall(&cpu);
        EXPECT_EQ(now() - before, c.wait);
        psx_muldiv_stall(&cpu);  // the second read waits nothing
        EXPECT_EQ(now() - before, c.wait);
    }
}

TEST_F(ICacheTest, MulDivStallShortensTheLoadShadow) {
    psx_muldiv_set(&cpu, 10);
    cpu.ld_current = 4;
    cpu.ld_countdown[4] = 15;
    psx_muldiv_stall(&cpu);
    EXPECT_EQ(cpu.ld_countdown[4], 5u);
    psx_muldiv_set(&cpu, 10);
    psx_muldiv_stall(&cpu);
    EXPECT_EQ(cpu.ld_countdown[4], 0u);
}

TEST_F(ICacheTest, MulDivLatencyFollowsTheScale) {
    g_psx_gcs_recip_q16 = 0x4000u;  // quarter: 3 cycles -> 0 is still stored
    EXPECT_EQ(psx_muldiv_set(&cpu, 3), now());
    g_psx_gcs_frac = 0;
    EXPECT_EQ(psx_muldiv_set(&cpu, 37), now() + 9);
}

TEST_F(ICacheTest, GteReadArmsTheDestinationWithTheStall) {
    // AVSZ3 then an MFC2 two cycles later: 2 cycles of stall, and the
    // destination register becomes pending with that latency.
    psx_gte_set(&cpu, psx_gte_cmd_latency(0x2D));
    psx_advance_cycles_g(2);
    u64 before = now();
    psx_gte_read(&cpu, 7);
    EXPECT_EQ(now() - before, 2u);
    EXPECT_EQ(cpu.ld_pending, 7u);
    EXPECT_EQ(cpu.ld_latency, 2u);
    // Once the GTE is idle a read waits nothing and arms latency 0.
    psx_gte_read(&cpu, 8);
    EXPECT_EQ(cpu.ld_latency, 0u);
    EXPECT_EQ(cpu.ld_pending, 8u);
}

TEST_F(ICacheTest, GteStallAndSet) {
    EXPECT_EQ(psx_gte_set(&cpu, 22), now() + 22);
    u64 before = now();
    psx_gte_stall(&cpu);
    EXPECT_EQ(now() - before, 22u);
    psx_gte_stall(&cpu);
    EXPECT_EQ(now() - before, 22u);
    // A command issued while the previous one runs waits for it first.
    psx_gte_set(&cpu, 10);
    before = now();
    u64 ready = psx_gte_set(&cpu, 4);
    EXPECT_EQ(now() - before, 10u);
    EXPECT_EQ(ready, now() + 4);
}

}  // namespace
