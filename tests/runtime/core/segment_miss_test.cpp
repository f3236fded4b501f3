// Segment-miss ledger and draw-distance clamp sites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/segment_miss.h"

namespace {

int body_at_kseg0(u32 addr) { return addr == 0x80012340u || addr == 0x80050000u; }

TEST(SegmentMiss, AKseg1DispatchFindsItsKseg0HomeAndCountsDistinctAddresses) {
    psx_segment_miss_reset();
    EXPECT_EQ(psx_segment_miss_note(0x80012340u, body_at_kseg0, 0, 0, 0), 0u);  // has a body itself
    EXPECT_EQ(psx_segment_miss_note(0xA0012340u, body_at_kseg0, 0x80001000u, 0x801FFF00u, 7), 0x80012340u);
    EXPECT_EQ(psx_segment_miss_note(0xA0012340u, body_at_kseg0, 0, 0, 8), 0x80012340u);
    EXPECT_EQ(psx_segment_miss_note(0x00050000u, body_at_kseg0, 0, 0, 9), 0x80050000u);
    EXPECT_EQ(psx_segment_miss_note(0xA0099990u, body_at_kseg0, 0, 0, 9), 0u);  // no alias has one
    psx_segment_miss_record_kind(0xBFC01000u, 0x9FC01000u, 0, 0, 9, 1);
    EXPECT_EQ(psx_segment_miss_total(), 4u);
    EXPECT_EQ(psx_segment_miss_unique(), 3u);
    const PsxSegmentMiss first = psx_segment_miss_get(0);
    EXPECT_EQ(first.addr, 0xA0012340u);
    EXPECT_EQ(first.ra, 0x80001000u);
    EXPECT_EQ(first.frame, 7u);
    EXPECT_EQ(first.kind, 0u);
    u32 addrs[4], kinds[4];
    u64 counts[4];
    ASSERT_EQ(psx_segment_miss_summary(addrs, nullptr, counts, kinds, 4), 3u);
    EXPECT_EQ(addrs[0], 0xA0012340u);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(addrs[1], 0x00050000u);  // equal counts: lower address first
    EXPECT_EQ(addrs[2], 0xBFC01000u);
    EXPECT_STREQ(psx_segment_miss_kind_name(static_cast<int>(kinds[2])), "bios");
    EXPECT_STREQ(psx_segment_miss_kind_name(0), "game");
    psx_segment_miss_reset();
}

TEST(DrawDistanceClamp, SitesAreSortedCappedAndMatchedByWord) {
    std::vector<PsxDrawDistanceClampSite> sites;
    for (u32 i = 0; i < 300; ++i) sites.push_back({0x80100000u + 4 * (299 - i), 0x24420000u + i, 2, 100});
    testing::internal::CaptureStderr();
    psx_draw_distance_set_clamp_sites(sites.data(), 300);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "corvane: [[draw_distance.clamp]] lists 300 sites; keeping the first 256\n");
    EXPECT_EQ(psx_draw_distance_clamp_site_count(), 256);
    // The first 256 listed: addresses 0x80100000 + 4 * (299 - i) for i < 256.
    const PsxDrawDistanceClampSite* s = psx_draw_distance_clamp_find(0x00100000u + 4 * 299, 0x24420000u);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->address, 0x00100000u + 4 * 299);
    EXPECT_NE(psx_draw_distance_clamp_find(0x80100000u + 4 * 44, 0x24420000u + 255), nullptr);
    EXPECT_EQ(psx_draw_distance_clamp_find(0x80100000u + 4 * 44, 0x24420000u), nullptr);  // another word
    EXPECT_EQ(psx_draw_distance_clamp_find(0x80100000u + 4 * 43, 0x24420000u + 256), nullptr);  // not kept

    u32 reg = 0;
    i32 limit = 0;
    psx_mod_set_draw_distance_clamp(0);
    EXPECT_EQ(psx_draw_distance_clamp_lookup(0x80100000u + 4 * 299, 0x24420000u, &reg, &limit), 0);
    psx_mod_set_draw_distance_clamp(1);
    EXPECT_EQ(psx_mod_draw_distance_clamp_enabled(), 1);
    ASSERT_EQ(psx_draw_distance_clamp_lookup(0x80100000u + 4 * 299, 0x24420000u, &reg, &limit), 1);
    EXPECT_EQ(reg, 2u);
    EXPECT_EQ(limit, 100);

    psx_draw_distance_set_clamp_sites(nullptr, 0);
    EXPECT_EQ(g_psx_draw_distance_clamp_live, 0);  // switched on, but no sites
    psx_mod_set_draw_distance_clamp(0);
}

}  // namespace
