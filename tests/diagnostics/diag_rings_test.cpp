// Diagnostic rings: the guest-cycle profile's period and CSV, the latency
// ring's statistics, the present-image ring's thumbnails and the GPU
// timeline's window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/diag_rings.h"
#include "runtime/core/cycles.h"

namespace {

TEST(GuestCycleProfile, PeriodComesFromTheEnvironmentAndRecordsGoToTheCsv) {
    unsetenv("PSX_GCP_PERIOD");
    EXPECT_EQ(guest_cycle_profile_install(), 4096u);
    setenv("PSX_GCP_PERIOD", "0x1000", 1);
    EXPECT_EQ(guest_cycle_profile_install(), 4096u);
    setenv("PSX_GCP_PERIOD", "100", 1);
    EXPECT_EQ(guest_cycle_profile_install(), 100u);
    unsetenv("PSX_GCP_PERIOD");
    psx_cycle_sample_hook = nullptr;
    psx_cycle_sample_period = 0;

    const u64 before = guest_cycle_profile_total();
    gcp_record(1000, 3);
    gcp_record(2000, 5);
    EXPECT_EQ(guest_cycle_profile_total(), before + 2);
    GcpRecord r{};
    ASSERT_EQ(guest_cycle_profile_get(before + 1, &r), 1);
    EXPECT_EQ(r.cycle, 2000u);
    EXPECT_EQ(r.weight, 5u);
    EXPECT_EQ(guest_cycle_profile_get(before + 2, &r), 0);
    EXPECT_EQ(guest_cycle_profile_capacity(), 524288u);

    const std::string path = testing::TempDir() + "gcp_" + std::to_string(getpid()) + ".csv";
    u64 rows = 0, weight = 0;
    ASSERT_EQ(guest_cycle_profile_write_csv(path.c_str(), 0, 0xFFFFFFFFu, &rows, &weight), 1);
    EXPECT_EQ(rows, guest_cycle_profile_total());
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    EXPECT_EQ(ss.str().substr(0, 51), "seq,cycle,frame,weight,phase,flags,block,fn,ra,nati");
    EXPECT_NE(ss.str().find(std::to_string(before + 1) + ",2000,"), std::string::npos);
    std::remove(path.c_str());
    EXPECT_EQ(guest_cycle_profile_write_csv("/nonexistent-folder/x.csv", 0, 1, nullptr, nullptr), 0);
}

u64 g_now = 0;
u64 fake_counter() { return g_now; }

TEST(LatencyRing, ASingleFrameHasNoPeriodAndOneSampleElsewhere) {
    latency_ring_set_counter(fake_counter, 1000000);  // ticks are microseconds
    latency_ring_set_backend("software-renderer-x");
    latency_ring_set_present_mode(2);
    // Frames begun before this test may exist: look at the newest frame only.
    g_now = 100;
    latency_ring_frame_begin();
    g_now = 150;
    latency_ring_mark(1);
    g_now = 400;
    latency_ring_mark(2);
    g_now = 1400;
    latency_ring_mark(3);
    char buf[2048];
    latency_ring_summary_json(buf, sizeof buf, 1);
    const std::string s = buf;
    EXPECT_NE(s.find("{\"backend\":\"software-render\",\"present_mode\":2,"), std::string::npos) << s;
    EXPECT_NE(s.find("\"frame_period\":{\"mean_us\":0.0,\"min_us\":0.0,\"max_us\":0.0,\"p50_us\":0.0,\"p95_us\":0.0,"
                     "\"n\":0}"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("\"input_to_swap\":{\"mean_us\":300.0,\"min_us\":300.0,\"max_us\":300.0,\"p50_us\":300.0,"
                     "\"p95_us\":300.0,\"n\":1}"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("\"swap_block\":{\"mean_us\":1000.0,"), std::string::npos) << s;
    EXPECT_NE(s.find("\"input_to_paced\":{\"mean_us\":50.0,"), std::string::npos) << s;
    EXPECT_EQ(s.back(), '}');
    latency_ring_dump_json(buf, sizeof buf, 1);
    EXPECT_NE(std::string(buf).find(",\"input\":0.0,\"paced\":50.0,\"swap_begin\":300.0,\"swap_end\":1300.0}]"),
              std::string::npos)
        << buf;
    latency_ring_set_counter(nullptr, 0);
}

TEST(PresentImageRing, ThumbnailsKeepTheAspectAndBadWidthsAreRefused) {
    EXPECT_EQ(present_image_ring_thumb_w(320, 240), 160);
    EXPECT_EQ(present_image_ring_thumb_w(7200, 10), 720);
    EXPECT_EQ(present_image_ring_thumb_w(1, 1000), 1);
    EXPECT_EQ(present_image_ring_thumb_w(0, 10), 0);

    std::vector<u8> rgba(721 * 4 * 120, 0xFF);
    u32 lo, hi, n0, n1;
    present_image_ring_span(&lo, &hi, &n0);
    present_image_ring_push(77, rgba.data(), 721, 721 * 4, 0);
    present_image_ring_span(&lo, &hi, &n1);
    EXPECT_EQ(n1, n0);  // 721 wide: nothing stored

    // A 4x240 image, left half red, right half blue, becomes 2x120.
    std::vector<u32> argb(4 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 4; ++x) argb[y * 4 + x] = x < 2 ? 0xFFFF0000u : 0xFF0000FFu;
    present_image_ring_push_argb(42, argb.data(), 4, 240, 4);
    u8* out = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(present_image_ring_get_rgb(42, &out, &w, &h), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(out[0], 0xF8);  // red, back to 8 bits with zero low bits
    EXPECT_EQ(out[2], 0x00);
    EXPECT_EQ(out[3 + 2], 0xF8);  // blue
    std::free(out);
    present_image_ring_set_frozen(1);
    EXPECT_EQ(present_image_ring_accepting(), 0);
    present_image_ring_set_frozen(0);
}

TEST(GpuTimeline, TheWindowHoldsTheLast32768Records) {
    const u64 base = gpu_timeline_total();
    for (u32 i = 0; i < 40000; ++i) gpu_timeline_note(9, i, 0);
    EXPECT_EQ(gpu_timeline_total(), base + 40000);
    GpuTimelineRecord r{};
    EXPECT_EQ(gpu_timeline_get(base, &r), 0);  // overwritten
    ASSERT_EQ(gpu_timeline_get(base + 39999, &r), 1);
    EXPECT_EQ(r.a, 39999u);
    EXPECT_EQ(r.kind, 9u);
    gpu_timeline_set_frozen(1);
    gpu_timeline_note(1, 0, 0);
    EXPECT_EQ(gpu_timeline_total(), base + 40000);
    gpu_timeline_set_frozen(0);
    EXPECT_STREQ(gpu_timeline_kind_name(0), "?");
    EXPECT_STREQ(gpu_timeline_kind_name(10), "?");
    EXPECT_STREQ(gpu_timeline_kind_name(9), "fill");
}

}  // namespace
