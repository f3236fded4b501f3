// Vertical-sync query shortcut: the declines by reason, and a handled
// query's guest-visible effect.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/vsync_query.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;

constexpr u32 kFunc = 0x80040000u, kCounter = 0x80060000u, kGpustatPtr = 0x80060004u, kTimerPtr = 0x80060008u,
              kTimerCache = 0x8006000Cu, kSp = 0x801FFE00u, kRa = 0x80041234u;

std::string stats() {
    char buf[1024];
    psx_vsync_query_hle_stats_json(buf, sizeof buf);
    return buf;
}

struct VsyncQuery : testing::Test {
    GuestHarness h;
    void SetUp() override {
        psx_vsync_query_hle_reset();
        psx_vsync_query_hle_configure(kFunc, kCounter, kGpustatPtr, kTimerPtr, kTimerCache);
        h.write_word(kCounter, 1234);
        h.write_word(kGpustatPtr, 0x1F801814u);
        h.write_word(kTimerPtr, 0x1F801110u);
        h.write_word(kTimerCache, 0x55);
        CPUState& c = h.cpu();
        c.gpr[4] = 0xFFFFFFFFu;
        c.gpr[16] = 0x16161616u, c.gpr[17] = 0x17171717u, c.gpr[29] = kSp, c.gpr[31] = kRa;
    }
    void TearDown() override { psx_vsync_query_hle_reset(); }
};

TEST_F(VsyncQuery, AHandledQueryReturnsTheCounterAndLeavesTheFrameAsTheCompiledBodyDoes) {
    EXPECT_EQ(psx_vsync_query_hle_try(&h.cpu(), kFunc + 4), 0);  // not the configured function
    ASSERT_EQ(psx_vsync_query_hle_try(&h.cpu(), kFunc), 1);
    const CPUState& c = h.cpu();
    EXPECT_EQ(c.gpr[2], 1234u);
    EXPECT_EQ(c.gpr[3], 0x55u);
    EXPECT_EQ(c.gpr[16], 0x16161616u);
    EXPECT_EQ(c.gpr[17], 0x17171717u);
    EXPECT_EQ(c.gpr[29], kSp);
    EXPECT_EQ(c.pc, kRa);
    EXPECT_EQ(h.read_word(kSp - 8), kRa);
    EXPECT_EQ(h.read_word(kSp - 12), 0x17171717u);
    EXPECT_EQ(h.read_word(kSp - 16), 0x16161616u);
    EXPECT_NE(stats().find("\"calls\":1,\"handled\":1,"), std::string::npos) << stats();
}

TEST_F(VsyncQuery, DeclinesAreCountedByReasonAndChangeNothing) {
    h.cpu().gpr[4] = 0;
    EXPECT_EQ(psx_vsync_query_hle_try(&h.cpu(), kFunc), 0);
    h.cpu().gpr[4] = 0xFFFFFFFFu;
    h.write_word(kGpustatPtr, 0x1F801810u);
    EXPECT_EQ(psx_vsync_query_hle_try(&h.cpu(), kFunc), 0);
    psx_vsync_query_hle_set_enabled(0);
    h.write_word(kGpustatPtr, 0x1F801814u);
    EXPECT_EQ(psx_vsync_query_hle_try(&h.cpu(), kFunc), 0);
    EXPECT_EQ(h.cpu().gpr[29], kSp);
    EXPECT_EQ(h.read_word(kSp - 8), 0u);
    EXPECT_NE(stats().find("\"enabled\":0,"), std::string::npos);
    EXPECT_NE(stats().find("\"calls\":3,\"handled\":0,\"fallback_mode\":2,\"fallback_diagnostic\":0,"
                           "\"fallback_layout\":1,"),
              std::string::npos)
        << stats();
}

TEST_F(VsyncQuery, HorizonListsHoldFortyEightDistinctSites) {
    for (u32 i = 0; i < 49; ++i) psx_vsync_query_hle_add_event_horizon_site(0x80010000u + 4 * i);
    psx_vsync_query_hle_add_event_horizon_site(0x80010000u);
    psx_vsync_query_hle_add_extra_event_horizon_site(0);
    EXPECT_NE(stats().find("\"horizon_sites\":48,"), std::string::npos) << stats();
    EXPECT_NE(stats().find("\"extra_horizon_sites\":0,"), std::string::npos) << stats();
    u64 hits = 9, cycles = 9;
    psx_vsync_query_hle_horizon_totals(&hits, &cycles);
    EXPECT_EQ(hits, 0u);
    EXPECT_EQ(cycles, 0u);
}

}  // namespace
