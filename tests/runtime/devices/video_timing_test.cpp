// Video timing: the standards' numbers, VBlanks per elapsed period, the
// hold inside an exception, and the cycles-to-event queries.
#include "runtime/devices/video_timing.h"

#include <gtest/gtest.h>

#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu.h"

namespace {

int g_pumps = 0;
int g_vblank_ticks = 0;
void pump() { ++g_pumps; }

class VideoTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_video_timing_set_pal(0);
        psx_cycles_reset_for_boot();
        interrupts_init();
        timers_init();
        gpu_init();
        spu_init();
        psx_set_midframe_audio_pump(nullptr);
        g_pumps = 0;
        g_vblank_ticks = 0;
        gpu_set_vblank_callback([] { ++g_vblank_ticks; });
    }
    void TearDown() override {
        psx_set_midframe_audio_pump(nullptr);
        gpu_set_vblank_callback(nullptr);
    }
};

TEST_F(VideoTimingTest, StandardsSetTheirNumbersAndCountChanges) {
    const u32 gen = psx_video_timing_generation();
    EXPECT_EQ(psx_video_timing_set_pal(1), 1);
    EXPECT_EQ(psx_video_timing_set_pal(1), 0);
    EXPECT_EQ(g_psx_vblank_cycles, 677376u);
    EXPECT_EQ(g_psx_hblank_cycles, 2157u);
    EXPECT_EQ(g_psx_lines_per_frame, 314u);
    EXPECT_TRUE(psx_video_timing_is_pal());
    EXPECT_EQ(psx_video_timing_set_pal(0), 1);
    EXPECT_EQ(g_psx_vblank_cycles, 564480u);
    EXPECT_EQ(g_psx_hblank_cycles, 2146u);
    EXPECT_EQ(g_psx_lines_per_frame, 263u);
    EXPECT_EQ(psx_video_timing_generation(), gen + 2);
}

TEST_F(VideoTimingTest, LongStepRaisesOneVBlankPerPeriod) {
    psx_set_midframe_audio_pump(pump);
    interrupts_advance_cycles(1200000);
    EXPECT_EQ(g_vblank_raise_count, 2u);
    EXPECT_EQ(interrupts_get_cycles_since_vblank(), 71040u);
    EXPECT_EQ(i_stat & 1u, 1u);
    EXPECT_EQ(g_pumps, 2);
    EXPECT_EQ(g_vblank_ticks, 2);  // the GPU's VBlank tick ran the host callback
    EXPECT_EQ(interrupts_cycles_to_vblank(), 564480u - 71040u);
}

TEST_F(VideoTimingTest, VBlankDueInsideAnExceptionWaitsForTheFirstServiceAfterIt) {
    in_exception = 1;
    interrupts_advance_cycles(564480 + 10);
    EXPECT_EQ(g_vblank_raise_count, 0u);
    EXPECT_EQ(interrupts_cycles_to_vblank(), 0u);
    in_exception = 0;
    interrupts_service_scheduled_events();
    EXPECT_EQ(g_vblank_raise_count, 1u);
    EXPECT_EQ(interrupts_get_cycles_since_vblank(), 10u);
}

TEST_F(VideoTimingTest, DeviceServiceLandsTheVBlankOnItsCycle) {
    psx_devices_service_to_now();
    i_mask = 1;
    psx_advance_cycles_g(564479);
    psx_devices_service_to_now();
    EXPECT_EQ(g_vblank_raise_count, 0u);
    psx_advance_cycles_g(1);
    psx_devices_service_to_now();
    EXPECT_EQ(g_vblank_raise_count, 1u);
    EXPECT_EQ(psx_get_cycle_count(), 564480u);
}

TEST_F(VideoTimingTest, CyclesToNextEventCountsOnlyUnmaskedLines) {
    interrupts_set_cycles_since_vblank(564480 - 1000);
    timers_write(0x1F801108u, 300);
    timers_write(0x1F801104u, 0x10);  // counter 0: interrupt at target 300
    i_mask = 0;
    EXPECT_EQ(cycles_to_next_event(), 0xFFFFFFFFu);
    i_mask = 1;
    EXPECT_EQ(cycles_to_next_event(), 1000u);
    i_mask = 0x11;
    EXPECT_EQ(cycles_to_next_event(), 300u);
}

TEST_F(VideoTimingTest, SampleEventsStopTheServiceAtEverySampleBoundary) {
    EXPECT_EQ(psx_spu_sample_events_parse(nullptr), 1);
    EXPECT_EQ(psx_spu_sample_events_parse("0"), 0);
    EXPECT_EQ(psx_spu_sample_events_parse("00"), 1);
    psx_set_midframe_audio_pump(pump);
    // The SPU interrupt disabled: no sample deadline, the pump runs at VBlank only.
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 0xFFFFFFFFu);
    spu_write(0x1F801DAAu, PSX_SPUCNT_IRQ_ENABLE);
    psx_devices_service_to_now();
    psx_advance_cycles_g(1536);
    psx_devices_service_to_now();
    EXPECT_EQ(psx_get_cycle_count(), 1536u);
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 768u);  // on a boundary: the next one
    EXPECT_EQ(g_pumps, 2);
    psx_advance_cycles_g(768 * 3 + 100);
    psx_devices_service_to_now();
    EXPECT_EQ(g_pumps, 5);
    EXPECT_EQ(psx_spu_sample_event_cycles_to_next(), 668u);
    spu_write(0x1F801DAAu, 0);
    psx_advance_cycles_g(768 * 4);
    psx_devices_service_to_now();
    EXPECT_EQ(g_pumps, 5);
    fake_registers_reset();
}

}  // namespace
