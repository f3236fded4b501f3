// A cross-built guest program of our own installs an exception handler,
// enables the VBlank and a root-counter interrupt and counts both for N
// frames; it runs in the interpreter and must end with exactly the counts
// the video timing and the counter's period give.
#include <gtest/gtest.h>

#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/timers.h"
#include "runtime/devices/video_timing.h"
#include "tests/harness/guest_harness.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kEntry = 0x80010000u;
constexpr u32 kTarget = 10000;            // counter 2 target, clock / 8
constexpr u64 kPeriod = 8ull * kTarget;   // cycles between counter-2 interrupts

struct FramesCase {
    u32 frames;
    int pal;
};

class TimingProgramTest : public ::testing::TestWithParam<FramesCase> {};

TEST_P(TimingProgramTest, CountsExactlyTheInterruptsTheTimingGives) {
    std::vector<u8> image;
    try {
        image = GuestHarness::read_fixture("irq_count.bin");
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what() << " (the irq_count fixture is not built in this tree)";
    }
    GuestHarness h;
    psx_video_timing_set_pal(GetParam().pal);
    static const PsxDispatchTables empty{nullptr, 0, nullptr, 0, 0, nullptr, 0};
    h.use_tables(&empty);
    h.write_ram(kEntry, image.data(), static_cast<u32>(image.size()));
    dirty_ram_mark_executable_range(kEntry & 0x1FFFFFFFu, static_cast<u32>(image.size()));
    h.set_dispatch_budget(10000000);
    h.set_cycle_budget(static_cast<u64>(GetParam().frames + 1) * g_psx_vblank_cycles);

    const u32 frames = GetParam().frames;
    RunReport r = h.call(kEntry, {frames, kTarget});
    psx_video_timing_set_pal(0);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;

    // The counter starts within the program's first few hundred cycles; the
    // frame ends sit far from any counter event, so the count is exact.
    const u64 end = static_cast<u64>(frames) * (GetParam().pal ? PSX_PAL_FRAME_CYCLES : PSX_NTSC_FRAME_CYCLES);
    ASSERT_GT(end % kPeriod, 1000u);
    ASSERT_GT(kPeriod - end % kPeriod, 2000u);
    const u32 expect_timer = static_cast<u32>(end / kPeriod);
    EXPECT_EQ(h.cpu().gpr[3], frames);        // v1: VBlanks counted
    EXPECT_EQ(h.cpu().gpr[2], expect_timer);  // v0: counter-2 interrupts counted
    EXPECT_EQ(g_vblank_raise_count, frames);
    EXPECT_EQ(g_timer_irq_fired[2], expect_timer);
    EXPECT_EQ(exception_entries_total, g_irq_deliver_count);
    EXPECT_EQ(in_exception, 0);
    EXPECT_EQ(exception_nest_depth, 0);
    // The run ended just after the last VBlank.
    EXPECT_GE(psx_get_cycle_count(), end);
    EXPECT_LT(psx_get_cycle_count(), end + 2000);
}

INSTANTIATE_TEST_SUITE_P(Frames, TimingProgramTest,
                         ::testing::Values(FramesCase{1, 0}, FramesCase{2, 0}, FramesCase{3, 0}, FramesCase{1, 1},
                                           FramesCase{3, 1}),
                         [](const ::testing::TestParamInfo<FramesCase>& i) {
                             return std::to_string(i.param.frames) + (i.param.pal ? "_pal_frames" : "_ntsc_frames");
                         });

}  // namespace
