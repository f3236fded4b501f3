// The debug server's pad overrides, cycle watch, dirty break, PC probes and
// the phase sampler's hot-address table.
#include <gtest/gtest.h>

#include <vector>

#include "diagnostics/debug_server/debug_hooks.h"
#include "runtime/core/scheduler_services.h"

namespace {

TEST(DebugPads, OverrideEndsAfterItsFrames) {
    g_debug_pad.input_override = 0xFFBF;
    g_debug_pad.input_frames = 2;
    EXPECT_EQ(debug_server_get_input_override(), 0xFFBF);
    EXPECT_EQ(debug_server_get_input_override(), 0xFFBF);
    EXPECT_EQ(debug_server_get_input_override(), -1);
}

TEST(DebugPads, RouteStepsThenFallsBack) {
    s_frame_count = 10;
    g_debug_route = {};
    g_debug_route.steps[0] = {2, 0x1FFEF};  // only the low 16 bits count
    g_debug_route.steps[1] = {1, 0xFFFE};
    g_debug_route.count = 2;
    g_debug_route.remaining = 2;
    g_debug_route.start_frame = 10;
    g_debug_route.active = true;
    const std::vector<int> want = {0xFFEF, 0xFFEF, 0xFFFE, -1};
    for (int w : want) EXPECT_EQ(debug_server_get_input_override(), w);
    EXPECT_FALSE(g_debug_route.active);
    s_frame_count = 0;
}

TEST(DebugProbes, CycleWatchRegionsAndRepeats) {
    debug_cyc_watch_arm(0x80010000, 0x80010100, 2);
    debug_server_dirty_break_maybe_pause(0x80010000, nullptr);  // region start
    debug_server_dirty_break_maybe_pause(0x00010100, nullptr);  // end (physical compare)
    EXPECT_EQ(g_debug_cyc_watch.hits, 1u);
    debug_server_dirty_break_maybe_pause(0x00010100, nullptr);  // same pc, same cycle: ignored
    EXPECT_EQ(g_debug_cyc_watch.hits, 1u);
    EXPECT_TRUE(g_debug_cyc_watch.armed);
    debug_cyc_watch_arm(0x80010000, 0, 5000);
    EXPECT_EQ(g_debug_cyc_watch.max_hits, PSX_CYC_WATCH_MAX);
    debug_cyc_watch_arm(0x80010000, 0, 0);
    EXPECT_EQ(g_debug_cyc_watch.max_hits, 1u);
    debug_server_dirty_break_maybe_pause(0x80010000, nullptr);
    EXPECT_FALSE(g_debug_cyc_watch.armed);
    g_debug_cyc_watch.armed = false;
}

TEST(DebugProbes, DirtyBreakHitsOnce) {
    CPUState cpu{};
    cpu.gpr[31] = 0x80012345;
    g_debug_dirty_break = {};
    g_debug_dirty_break.active = 1;
    g_debug_dirty_break.lo = 0x80020000;
    g_debug_dirty_break.hi = 0x80020010;
    EXPECT_EQ(debug_server_dirty_break_maybe_pause(0x80020010, &cpu), 0);
    EXPECT_EQ(debug_server_dirty_break_maybe_pause(0x8002000C, &cpu), 1);
    EXPECT_EQ(g_debug_dirty_break.ra, 0x80012345u);
    EXPECT_EQ(debug_server_dirty_break_maybe_pause(0x8002000C, &cpu), 0);
}

TEST(DebugProbes, ProbeListsMaskSkipAndCap) {
    pc_probe_clear();
    pc_probe_parse_list("0x80044580, 0x00044580\tzz 0x80000000\n0xA0001000");
    ASSERT_EQ(g_debug_pc_probes.n, 2);
    EXPECT_EQ(g_debug_pc_probes.pc[0], 0x44580u);
    EXPECT_EQ(g_debug_pc_probes.pc[1], 0x1000u);
    pc_probe_arm_vq_intro_depth_defaults();  // 0x44580 is already there
    EXPECT_EQ(g_debug_pc_probes.n, 10);
    pc_probe_arm_vq_intro_wood_defaults();
    EXPECT_EQ(g_debug_pc_probes.n, PSX_PC_PROBES);
    pc_probe_clear();
}

TEST(PhaseSampler, HotTableDropsWhenItsRunIsFull) {
    static DebugHotTable t{};
    // Addresses whose hash lands on one slot: (addr >> 2) * 2481 equal mod 4096.
    for (u32 i = 0; i < 17; ++i) phot_add_to(t.addr, t.count, &t.drops, (0x1000u * i + 0x1000u) << 2);
    u64 held = 0;
    for (u32 i = 0; i < PSX_HOT_SLOTS; ++i) held += t.addr[i] != 0;
    EXPECT_EQ(held + t.drops, 17u);
    EXPECT_EQ(t.drops, 1u);
    phot_add_to(t.addr, t.count, &t.drops, 0);
    EXPECT_EQ(t.drops, 1u);
}

TEST(DebugTraceRanges, BootRangePresets) {
    struct Case {
        const char* text;
        int want;
        const char* refusal;
    } const cases[] = {
        {"80010000-80010100, 1F801800 - 1F801804", 2, ""},
        {"100-100", -1, "range 1: hi must exceed lo (physical)"},
        {"1-2,zz-3", -1, "range 2: expected hex lo-hi"},
        {"1-2,1-2,1-2,1-2,1-2,1-2,1-2,1-2,1-2", -1, "more than 8 ranges"},
        {"0x80000000-0x00000010", 1, ""},  // compared as physical addresses
    };
    for (const Case& c : cases) {
        char why[96] = "";
        EXPECT_EQ(debug_parse_boot_ranges(c.text, why, sizeof why), c.want) << c.text;
        EXPECT_STREQ(why, c.refusal) << c.text;
    }
}

}  // namespace
