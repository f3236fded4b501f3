// Device scheduling, conservative stepping, the freeze and uncharged
// windows, the cycle replay, the resets and the save-state sections of
// the cycle accounting. (The charge and load-delay rules shared with the
// compiled units are pinned in compiled_unit_test.cpp.)
#include "runtime/core/cycles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/diag_rings.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/devices/video_timing.h"
#include "runtime/fakes/fake_log.h"

namespace {

bool is_device_entry(const char* fn) {
    static const char* const k[] = {"sio", "cdrom", "dma", "timers", "vblank", "spu"};
    for (const char* n : k)
        if (std::strcmp(fn, n) == 0) return true;
    return false;
}

struct DeviceCall {
    std::string fn;
    u32 cycles;
    bool operator==(const DeviceCall& o) const { return fn == o.fn && cycles == o.cycles; }
};

std::vector<DeviceCall> device_calls() {
    std::vector<DeviceCall> out;
    for (const FakeCall& c : fake_log())
        if (is_device_entry(c.fn)) out.push_back({c.fn, c.a});
    return out;
}

// Cycles by which the first test device was advanced at each step.
std::vector<u32> device_steps() {
    std::vector<u32> out;
    for (const FakeCall& c : fake_log())
        if (std::strcmp(c.fn, "sio") == 0) out.push_back(c.a);
    return out;
}

size_t log_count(const char* fn) {
    size_t n = 0;
    for (const FakeCall& c : fake_log())
        if (std::strcmp(c.fn, fn) == 0) ++n;
    return n;
}

// The test devices, walked after the console's own at every step.
std::vector<DeviceCall> one_step(u32 k) {
    return {{"sio", k}, {"cdrom", k}, {"dma", k}, {"timers", k}, {"vblank", k}, {"spu", k}};
}

class CyclesTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_cycle_freeze_end(nullptr);
        psx_cycle_uncharged_end(nullptr);
        psx_cycle_replay_end();
        psx_cycles_reset_for_boot();
        g_psx_gcs_recip_q16 = PSX_GCS_ONE;
        g_psx_gcs_frac = 0;
        g_event_step_conservative = 0;
        g_ls_replay_active = 0;
        g_plp_cycle_diag = 0;
        g_plp_svc_calls = 0;
        g_boot_state_cpu_timing_restored = 0;
        psx_cycle_sample_hook = nullptr;
        psx_cycle_sample_period = 0;
        fake_devices_reset();
        sio_init();
        cdrom_init(nullptr);
        dma_init();
        timers_init();
        interrupts_init();
        spu_init();
        fake_log_clear();
        fake_log_enable(true);
        std::memset(&cpu, 0, sizeof cpu);
    }
    void TearDown() override {
        fake_log_enable(false);
        g_event_step_conservative = 0;
        g_ls_replay_active = 0;
    }
    // Devices synced at `count`, log cleared.
    void synced_at(u64 count) {
        psx_cycle_count = count;
        psx_devices_service_to_now();
        fake_log_clear();
    }
    CPUState cpu;
};

// --- The device service ----------------------------------------------------

struct WalkCase {
    const char* name;
    u32 timer_period;          // serial-port event period, 0 = none
    u32 catch_up;
    std::vector<u32> steps;    // cycles of each device step
};

const WalkCase k_walk_cases[] = {
    {"event_100_ahead_300_to_go", 100, 300, {99, 1, 99, 1, 99, 1}},
    {"event_100_ahead_250_to_go", 100, 250, {99, 1, 99, 1, 50}},
    {"event_beyond_the_span", 100, 99, {99}},
    {"event_exactly_at_the_end", 100, 100, {99, 1}},
    {"event_every_cycle", 1, 3, {1, 1, 1}},
    {"event_every_two_cycles", 2, 4, {1, 1, 1, 1}},
    {"no_event", 0, 300, {300}},
};

TEST_F(CyclesTest, ServiceWalksToEveryEventOnAOneCycleStep) {
    for (const WalkCase& c : k_walk_cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake_device_set_period(FAKE_SIO, c.timer_period);
        synced_at(1000);
        psx_next_service_cycle = 0;
        psx_advance_cycles(c.catch_up);
        EXPECT_EQ(device_steps(), c.steps);
        EXPECT_EQ(psx_cycle_count, 1000u + c.catch_up);
        // The devices stand at the clock: a register access only recomputes the deadline.
        fake_log_clear();
        psx_devices_mmio_sync();
        EXPECT_TRUE(device_calls().empty());
    }
}

TEST_F(CyclesTest, EveryStepAdvancesTheDevicesInOrder) {
    fake_device_set_period(FAKE_SIO, 10);
    synced_at(0);
    psx_cycle_count = 15;
    psx_devices_service_to_now();
    std::vector<DeviceCall> expect;
    for (u32 k : {9u, 1u, 5u}) {
        auto s = one_step(k);
        expect.insert(expect.end(), s.begin(), s.end());
    }
    EXPECT_EQ(device_calls(), expect);
    EXPECT_EQ(log_count("sio_event"), 1u);
}

struct DeadlineCase {
    const char* name;
    FakeDevice dev;
    u32 period;
    u32 expect;
    void (*arm)();  // a real device's event instead (null = none)
};

TEST_F(CyclesTest, DeadlineIsTheNearestEventWithinTheBound) {
    const DeadlineCase cases[] = {
        {"no_event_is_bounded", FAKE_SIO, 0, PSX_SERVICE_MAX_AHEAD, nullptr},
        {"far_vblank_is_bounded", FAKE_SIO, 0, PSX_SERVICE_MAX_AHEAD,
         [] { interrupts_set_cycles_since_vblank(g_psx_vblank_cycles - 100000); }},
        {"vblank", FAKE_SIO, 0, 50, [] { interrupts_set_cycles_since_vblank(g_psx_vblank_cycles - 50); }},
        {"spu_sample", FAKE_SPU, 768, 768, nullptr},
        {"sio", FAKE_SIO, 3, 3, nullptr},
        {"timers", FAKE_SIO, 0, 0x4000,
         [] {
             timers_write(0x1F801108u, 0x4000);  // counter 0: target 0x4000, interrupt at target
             timers_write(0x1F801104u, 0x10);
         }},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake_devices_reset();
        timers_init();
        interrupts_init();
        fake_device_set_period(c.dev, c.period);
        if (c.arm) c.arm();
        psx_cycle_count = 500;
        EXPECT_EQ(psx_devices_recompute_deadline(), c.expect);
        EXPECT_EQ(psx_next_service_cycle, 500u + c.expect);
    }
}

TEST_F(CyclesTest, ServiceIsNotReentered) {
    synced_at(0);
    psx_in_device_service = 1;
    psx_cycle_count = 100;
    psx_devices_service_to_now();
    EXPECT_TRUE(device_calls().empty());
    psx_in_device_service = 0;
    psx_devices_service_to_now();
    EXPECT_EQ(device_steps(), (std::vector<u32>{100}));
}

TEST_F(CyclesTest, MmioSyncFlushesTheBatchAndBringsTheDevicesToNow) {
    synced_at(0);
    g_psx_cyc_bb_defer = 1;
    psx_cyc_charge(30);
    psx_devices_mmio_sync();
    EXPECT_EQ(psx_cycle_count, 30u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(device_steps(), (std::vector<u32>{30}));
    g_psx_cyc_bb_defer = 0;
}

// The starvation watchdog's check points (every 0x10000 cycles of service)
// record nothing: the service runs through them unchanged.
TEST_F(CyclesTest, WatchdogCheckPointsLeaveTheServiceAlone) {
    synced_at(0);
    for (u32 i = 0; i < 0x30000 / 0x4000; ++i) psx_advance_cycles(0x4000);
    EXPECT_EQ(psx_get_cycle_count(), 0x30000u);
    EXPECT_EQ(starvation_ring_total(), 0u);
}

std::vector<std::pair<u64, u32>> g_samples;
void sample_hook(u64 now, u32 periods) { g_samples.push_back({now, periods}); }

TEST_F(CyclesTest, CycleSampleHookCountsElapsedPeriods) {
    g_samples.clear();
    psx_cycle_sample_hook = sample_hook;
    psx_cycle_sample_period = 1000;
    synced_at(0);                       // arms the first sample at 1000
    EXPECT_EQ(psx_next_service_cycle, 1000u);   // the deadline stops at the sample
    psx_cycle_count = 3500;
    psx_devices_service_to_now();       // 1000, 2000, 3000 have passed
    ASSERT_EQ(g_samples.size(), 1u);
    EXPECT_EQ(g_samples[0].first, 3500u);
    EXPECT_EQ(g_samples[0].second, 3u);
    EXPECT_EQ(psx_next_service_cycle, 4000u);
    psx_cycle_sample_hook = nullptr;
    psx_cycle_sample_period = 0;
}

// --- Conservative stepping -------------------------------------------------------

TEST_F(CyclesTest, ConservativeCommitAdvancesEveryDeviceOneCycleAtATime) {
    synced_at(0);
    g_event_step_conservative = 1;
    psx_advance_cycles(5);
    std::vector<DeviceCall> expect;
    for (int i = 0; i < 5; ++i) {
        auto s = one_step(1);
        expect.insert(expect.end(), s.begin(), s.end());
    }
    EXPECT_EQ(device_calls(), expect);
    EXPECT_EQ(psx_cycle_count, 5u);
    EXPECT_EQ(psx_next_service_cycle, 0u);
    // Charges are never batched in conservative mode, inside a function or not.
    fake_log_clear();
    g_psx_cyc_bb_defer = 1;
    psx_cyc_charge(2);
    EXPECT_EQ(psx_cycle_count, 7u);
    EXPECT_EQ(device_steps(), (std::vector<u32>{1, 1}));
    g_psx_cyc_bb_defer = 0;
}

struct EnvCase {
    const char* value;   // nullptr = unset
    int expect;
};

TEST_F(CyclesTest, ConservativeSwitchReadsTheEnvironment) {
    const EnvCase cases[] = {{"1", 1}, {"10", 1}, {"0", 0}, {"", 0}, {"yes", 0}, {nullptr, 0}};
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("PSX_EVENT_STEP_CONSERVATIVE", c.value, 1);
        else
            unsetenv("PSX_EVENT_STEP_CONSERVATIVE");
        psx_event_step_conservative_env_init();
        EXPECT_EQ(g_event_step_conservative, c.expect);
    }
    unsetenv("PSX_EVENT_STEP_CONSERVATIVE");
    g_event_step_conservative = 0;
}

// --- Freeze and uncharged windows ------------------------------------------------

std::vector<u64> g_overruns;
u64 g_overrun_at = 0;
void on_overrun(u64 limit) {
    g_overruns.push_back(limit);
    g_overrun_at = psx_cycle_count;
}

TEST_F(CyclesTest, FreezeOverrunIsReportedOnceAtTheNextServicePoint) {
    g_overruns.clear();
    synced_at(5000);
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_freeze_begin(&snap, 1000, on_overrun), 1);
    EXPECT_EQ(g_psx_render_pass_active, 1);
    EXPECT_EQ(psx_cycle_freeze_begin(&snap, 1000, on_overrun), 0);   // already frozen
    for (int i = 0; i < 40000; ++i) psx_cyc_charge(1);
    ASSERT_EQ(g_overruns.size(), 1u);
    EXPECT_EQ(g_overruns[0], 1000u);
    EXPECT_EQ(g_overrun_at, 5000u + 0x4000u);
    EXPECT_TRUE(device_calls().empty());   // no device moves in frozen time
    psx_cycle_freeze_end(&snap);
    EXPECT_EQ(psx_cycle_count, 5000u);
    EXPECT_EQ(g_psx_render_pass_active, 0);
    EXPECT_EQ(g_psx_guest_time_frozen, 0);
}

TEST_F(CyclesTest, FreezeOverrunIsReportedAtAnMmioAccess) {
    g_overruns.clear();
    synced_at(0);
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_freeze_begin(&snap, 1000, on_overrun), 1);
    psx_advance_cycles(1000);
    psx_devices_mmio_sync();
    EXPECT_TRUE(g_overruns.empty());   // not more than the limit yet
    psx_advance_cycles(1);
    psx_devices_mmio_sync();
    psx_devices_mmio_sync();
    EXPECT_EQ(g_overruns, (std::vector<u64>{1000}));
    psx_cycle_freeze_end(&snap);
}

TEST_F(CyclesTest, FreezeWindowPutsTheWholeChargeStateBack) {
    synced_at(100);
    u32 acc = 7;
    g_psx_cyc_bb_defer = 2;
    psx_cyc_charge(9);              // open batch inside a function
    g_psx_cyc_local_acc = &acc;
    g_psx_gcs_frac = 0x1234;
    g_psx_gcs_mod_gate_open = 1;
    g_psx_gcs_ram_gate_open = 1;
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_freeze_begin(&snap, 0, nullptr), 1);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_cyc_local_acc, nullptr);
    g_psx_cyc_bb_defer = 0;
    g_psx_gcs_mod_gate_open = 0;
    g_psx_gcs_ram_gate_open = 0;
    psx_advance_cycles(50000);
    psx_cycle_freeze_end(&snap);
    EXPECT_EQ(psx_cycle_count, 100u);
    EXPECT_EQ(g_psx_cyc_batch, 9u);
    EXPECT_EQ(g_psx_cyc_bb_defer, 2);
    EXPECT_EQ(g_psx_cyc_local_acc, &acc);
    EXPECT_EQ(acc, 7u);
    EXPECT_EQ(g_psx_gcs_mod_gate_open, 1);
    EXPECT_EQ(g_psx_gcs_ram_gate_open, 1);
    EXPECT_EQ(g_psx_gcs_frac, 0u);   // unscaled: the fraction is dropped
    EXPECT_EQ(psx_get_cycle_count(), 116u);
    g_psx_cyc_local_acc = nullptr;
    g_psx_cyc_bb_defer = 0;
}

TEST_F(CyclesTest, AChargeCommittedAtOnceLeavesNoBatchLimit) {
    synced_at(100);
    psx_cyc_charge(3);  // opens a batch below its limit of 64
    EXPECT_EQ(g_psx_cyc_batch, 3u);
    EXPECT_EQ(g_psx_cyc_batch_limit, 64u);
    psx_cyc_batch_flush();
    psx_cyc_charge(200);  // at or over the limit: committed at once
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_cyc_batch_limit, 0u);
    EXPECT_EQ(psx_cycle_count, 303u);
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_freeze_begin(&snap, 0, nullptr), 1);
    psx_cycle_freeze_end(&snap);
    EXPECT_EQ(snap.batch, 0u);
    EXPECT_EQ(snap.batch_limit, 0u);
}

TEST_F(CyclesTest, UnchargedWindowWithinItsLimitChargesNothing) {
    synced_at(2000);
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_uncharged_begin(&snap, 100), 1);
    EXPECT_EQ(g_psx_render_pass_active, 0);
    EXPECT_EQ(psx_cycle_uncharged_begin(&snap, 100), 0);
    for (int i = 0; i < 60; ++i) psx_cyc_charge(1);
    psx_devices_mmio_sync();
    EXPECT_EQ(psx_cycle_uncharged_counted(), 60u);
    EXPECT_EQ(psx_cycle_uncharged_end(&snap), 1);
    EXPECT_EQ(psx_cycle_count, 2000u);
    EXPECT_EQ(psx_cycle_uncharged_counted(), 0u);
    EXPECT_TRUE(device_calls().empty());
}

TEST_F(CyclesTest, UnchargedWindowPastItsLimitThawsAndKeepsTheCycles) {
    synced_at(2000);
    PsxCycleSnapshot snap;
    ASSERT_EQ(psx_cycle_uncharged_begin(&snap, 100), 1);
    psx_advance_cycles(150);
    psx_devices_mmio_sync();   // the limit is found exceeded: time thaws
    EXPECT_EQ(g_psx_guest_time_frozen, 0);
    EXPECT_EQ(psx_next_service_cycle, 0u);
    psx_cyc_charge(10);        // the next charge services the devices
    EXPECT_EQ(device_steps(), (std::vector<u32>{160}));
    EXPECT_EQ(psx_cycle_uncharged_counted(), 160u);
    EXPECT_EQ(psx_cycle_uncharged_end(&snap), 0);
    EXPECT_EQ(psx_cycle_count, 2160u);
}

TEST_F(CyclesTest, WindowsRefuseANullRecord) {
    EXPECT_EQ(psx_cycle_freeze_begin(nullptr, 0, nullptr), 0);
    EXPECT_EQ(psx_cycle_uncharged_begin(nullptr, 0), 0);
    EXPECT_EQ(g_psx_guest_time_frozen, 0);
    EXPECT_EQ(psx_cycle_uncharged_end(nullptr), 0);
}

// --- Cycle replay ----------------------------------------------------------------

TEST_F(CyclesTest, CycleReplaySwapsTheClockAndMovesNoDevice) {
    synced_at(9000);
    EXPECT_EQ(psx_cycle_replay_begin(100), 0);   // no replay running
    g_ls_replay_active = 1;
    ASSERT_EQ(psx_cycle_replay_begin(100), 1);
    EXPECT_EQ(psx_cycle_replay_begin(100), 0);
    EXPECT_EQ(psx_cycle_count, 100u);
    psx_cyc_charge(25);
    psx_advance_cycles(5);
    psx_devices_service_to_now();   // the devices stand ahead of the replayed clock
    EXPECT_EQ(psx_cycle_replay_end(), 130u);
    EXPECT_EQ(psx_cycle_count, 9000u);
    psx_advance_cycles(5);   // outside a cycle replay the replay adds nothing
    EXPECT_EQ(psx_cycle_count, 9000u);
    g_ls_replay_active = 0;
    psx_devices_service_to_now();   // back at the live clock: nothing to walk again
    EXPECT_TRUE(device_calls().empty());
}

// --- Resets ----------------------------------------------------------------------

TEST_F(CyclesTest, BootResetClearsTheClock) {
    u32 acc = 5;
    synced_at(777);
    g_psx_cyc_local_acc = &acc;
    g_psx_cyc_batch = 3;
    g_psx_cyc_bb_defer = 2;
    psx_cycles_reset_for_boot();
    EXPECT_EQ(acc, 0u);
    EXPECT_EQ(g_psx_cyc_local_acc, nullptr);
    EXPECT_EQ(psx_cycle_count, 0u);
    EXPECT_EQ(psx_next_service_cycle, 0u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    EXPECT_EQ(psx_get_cycle_count(), 0u);
}

TEST_F(CyclesTest, ResyncAfterRestoreSyncsDevicesAndResetsCpuTiming) {
    synced_at(0);
    psx_cycle_count = 50000;   // restored clock; the devices were restored to it too
    g_psx_cyc_batch = 12;
    cpu.ld_countdown[4] = 3;
    cpu.ld_current = 4;
    cpu.ld_pending = 5;
    cpu.ld_latency = 9;
    psx_cycles_resync_after_restore(&cpu);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(psx_next_service_cycle, 0u);
    EXPECT_EQ(cpu.gte_ready, 50000u);
    EXPECT_EQ(cpu.muldiv_ready, 50000u);
    EXPECT_EQ(cpu.ld_countdown[4], 0u);
    EXPECT_EQ(cpu.ld_current, 0u);
    EXPECT_EQ(cpu.ld_last, PSX_LD_NONE);
    EXPECT_EQ(cpu.ld_pending, PSX_LD_NONE);
    EXPECT_EQ(cpu.ld_latency, 9u);
    psx_cyc_charge(1);   // next charge services, with nothing to catch up
    EXPECT_EQ(device_steps(), (std::vector<u32>{1}));
}

TEST_F(CyclesTest, ResyncKeepsCpuTimingThatTheStateCarried) {
    psx_cycle_count = 100;
    cpu.ld_countdown[4] = 3;
    cpu.gte_ready = 140;
    g_boot_state_cpu_timing_restored = 1;
    psx_cycles_resync_after_restore(&cpu);
    EXPECT_EQ(cpu.ld_countdown[4], 3u);
    EXPECT_EQ(cpu.gte_ready, 140u);
    EXPECT_EQ(g_boot_state_cpu_timing_restored, 0);
}

// --- Save-state sections ------------------------------------------------------------

TEST_F(CyclesTest, CounterSectionRoundTripsAndRefusesOtherLengths) {
    synced_at(0x123456789ull);
    g_psx_cyc_bb_defer = 1;
    psx_cyc_charge(7);
    u8 body[16] = {};
    ASSERT_EQ(psx_cycles_snapshot_counter_write(body, sizeof body), PSX_CYCLES_COUNTER_BYTES);
    EXPECT_EQ(g_psx_cyc_batch, 0u);   // flushed first
    const u8 expect[8] = {0x90, 0x67, 0x45, 0x23, 0x01, 0, 0, 0};
    EXPECT_EQ(std::memcmp(body, expect, 8), 0);
    EXPECT_EQ(psx_cycles_snapshot_counter_write(body, 7), 0u);
    g_psx_cyc_bb_defer = 0;

    psx_cycle_count = 1;
    g_psx_gcs_frac = 0x4444;
    for (u32 len : {0u, 7u, 9u, 16u}) EXPECT_EQ(psx_cycles_snapshot_counter_read(body, len), 0) << len;
    EXPECT_EQ(psx_cycle_count, 1u);
    EXPECT_EQ(g_psx_gcs_frac, 0x4444u);
    ASSERT_EQ(psx_cycles_snapshot_counter_read(body, 8), 1);
    EXPECT_EQ(psx_cycle_count, 0x123456790ull);
    EXPECT_EQ(g_psx_gcs_frac, 0u);
}

TEST_F(CyclesTest, CpuTimingSectionRoundTrips) {
    psx_cycle_count = 1000;
    cpu.gte_ready = 1030;
    cpu.muldiv_ready = 900;   // already passed
    for (int i = 0; i < 33; ++i) cpu.ld_countdown[i] = static_cast<u8>(i);
    cpu.ld_current = 7;
    cpu.ld_last = 32;
    cpu.ld_pending = 9;
    cpu.ld_latency = 0x01020305;
    u8 body[PSX_CYCLES_CPU_TIMING_BYTES];
    EXPECT_EQ(psx_cycles_snapshot_cpu_timing_write(nullptr, body, sizeof body), 0u);
    ASSERT_EQ(psx_cycles_snapshot_cpu_timing_write(&cpu, body, sizeof body), PSX_CYCLES_CPU_TIMING_BYTES);
    EXPECT_EQ(body[0], 30u);
    EXPECT_EQ(body[4], 0u);
    EXPECT_EQ(body[8 + 32], 32u);
    EXPECT_EQ(body[41], 7u);
    EXPECT_EQ(body[44], 5u);

    CPUState restored;
    std::memset(&restored, 0, sizeof restored);
    psx_cycle_count = 5000;
    ASSERT_EQ(psx_cycles_snapshot_cpu_timing_read(&restored, body, sizeof body), 1);
    EXPECT_EQ(restored.gte_ready, 5030u);
    EXPECT_EQ(restored.muldiv_ready, 5000u);
    EXPECT_EQ(std::memcmp(restored.ld_countdown, cpu.ld_countdown, 33), 0);
    EXPECT_EQ(restored.ld_current, 7u);
    EXPECT_EQ(restored.ld_last, 32u);
    EXPECT_EQ(restored.ld_pending, 9u);
    EXPECT_EQ(restored.ld_latency, 0x01020305u);
    EXPECT_EQ(g_boot_state_cpu_timing_restored, 1);
}

TEST_F(CyclesTest, CpuTimingSectionRefusesBadBodies) {
    u8 good[PSX_CYCLES_CPU_TIMING_BYTES] = {};
    good[41] = 0;
    good[42] = 32;
    good[43] = 32;
    struct BadCase {
        const char* name;
        u32 offset;   // byte to spoil (or none when len differs)
        u8 value;
        u32 len;
        bool with_cpu;
    };
    const BadCase cases[] = {
        {"short", 0, 0, 47, true},
        {"long", 0, 0, 49, true},
        {"no_cpu", 0, 0, 48, false},
        {"shadow_not_a_register", 41, 32, 48, true},
        {"committed_slot_out_of_range", 42, 33, 48, true},
        {"pending_slot_out_of_range", 43, 0xFF, 48, true},
        {"gte_wait_of_16m_cycles", 3, 1, 48, true},
        {"muldiv_wait_of_16m_cycles", 7, 1, 48, true},
    };
    u8 big[64] = {};
    std::memcpy(big, good, sizeof good);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        u8 body[64];
        std::memcpy(body, big, sizeof body);
        if (c.len == 48 && c.with_cpu) body[c.offset] = c.value;
        CPUState before = cpu;
        EXPECT_EQ(psx_cycles_snapshot_cpu_timing_validate(c.with_cpu ? &cpu : nullptr, body, c.len), 0);
        EXPECT_EQ(psx_cycles_snapshot_cpu_timing_read(c.with_cpu ? &cpu : nullptr, body, c.len), 0);
        EXPECT_EQ(std::memcmp(&before, &cpu, sizeof cpu), 0);
        EXPECT_EQ(g_boot_state_cpu_timing_restored, 0);
    }
    EXPECT_EQ(psx_cycles_snapshot_cpu_timing_validate(&cpu, good, sizeof good), 1);
}

}  // namespace
