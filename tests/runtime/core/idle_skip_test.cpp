// Idle skip and the guest-cycle scale: which loops are skipped and by how
// much, and how the scale's factor follows its gates.
#include "runtime/core/idle_skip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/cycles_pending.h"
#include "runtime/core/guest_cycle_scale.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace {

using namespace mips_asm;
using harness::RunReport;
using harness::Stop;

constexpr u32 kLoop = 0x80100000u;
constexpr u32 kHandler = 0x80100100u;
constexpr u32 kFlag = 0x80000300u;
constexpr u32 rfe = 0x42000010u;

class IdleSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_idle_skip_set_enabled(1);
        psx_idle_skip_reset();
        g_idle_skip_count = 0;
        g_idle_skip_cycles = 0;
        cpu = &h.cpu();
    }
    void TearDown() override { psx_idle_skip_set_enabled(0); }
    void code(u32 addr, const std::vector<u32>& w) {
        for (size_t i = 0; i < w.size(); ++i) h.write_word(addr + 4 * static_cast<u32>(i), w[i]);
        dirty_ram_mark_executable_range(addr & 0x1FFFFFFFu, 4 * static_cast<u32>(w.size()));
    }
    // A VBlank handler that sets the flag, acknowledges and returns.
    void vblank_handler() {
        h.write_word(0x80000080u, lui(K0, kHandler >> 16));
        h.write_word(0x80000084u, addiu(K0, K0, kHandler & 0xFFFF));
        code(kHandler, {lui(K1, 0x8000), addiu(T9, ZERO, 1), sw(T9, 0x300, K1), lui(K1, 0x1F80), sw(ZERO, 0x1070, K1),
                        mfc0(K0, PSX_COP0_EPC), nop, jr(K0), rfe});
        cpu->cop0[PSX_COP0_SR] = 0x401;
        i_mask = 1;
    }
    harness::GuestHarness h;
    CPUState* cpu = nullptr;
};

TEST_F(IdleSkipTest, FlagPollingLoopIsSkippedToTheNextVBlank) {
    vblank_handler();
    code(kLoop, {lui(T1, 0x8000), lw(T0, 0x300, T1), nop, beq(T0, ZERO, -3), nop, jr(RA), nop});
    RunReport r = h.call(kLoop);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(kFlag), 1u);
    EXPECT_EQ(g_idle_skip_count, 1u);
    EXPECT_GE(psx_get_cycle_count(), 564480u);
    EXPECT_LT(r.interpreted, 200u);  // a handful of passes, not the whole frame
    EXPECT_EQ(g_idle_skip_last_pc, kLoop + 4);
}

TEST_F(IdleSkipTest, LoopPollingIStatIsNeverSkipped) {
    vblank_handler();
    code(kLoop, {lui(T1, 0x1F80), lw(T0, 0x1070, T1), lui(T1, 0x8000), lw(T0, 0x300, T1), nop, beq(T0, ZERO, -6), nop,
                 jr(RA), nop});
    RunReport r = h.call(kLoop);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(g_idle_skip_count, 0u);
    EXPECT_GT(r.interpreted, 10000u);
}

TEST_F(IdleSkipTest, DelayLoopSkipsToTheEventAndCountsItsRegisterDown) {
    // a1 counts down from 1,000, one pass every 20 cycles; the VBlank is
    // 5,000 cycles after the sixth visit.
    psx_devices_service_to_now();
    const u32 start = static_cast<u32>(psx_get_cycle_count());
    interrupts_set_cycles_since_vblank(g_psx_vblank_cycles - (5 * 20 + 5000));
    psx_devices_recompute_deadline();
    cpu->gpr[A1] = 1000;
    for (int visit = 0; visit < 6; ++visit) {
        if (visit) {
            psx_advance_cycles_g(20);
            --cpu->gpr[A1];
        }
        psx_idle_note_check(cpu, kLoop);
    }
    EXPECT_EQ(g_idle_skip_count, 1u);
    EXPECT_EQ(g_idle_skip_cycles, 5000u);
    EXPECT_EQ(cpu->gpr[A1], 1000u - 5 - 250);
    EXPECT_EQ(psx_get_cycle_count(), start + 100 + 5000);
    EXPECT_EQ(g_vblank_raise_count, 1u);
}

TEST_F(IdleSkipTest, SlowOrChangingLoopsAreNotSkipped) {
    struct Case {
        const char* name;
        u32 quantum;
        bool store;
    };
    for (const Case& c : {Case{"40000_cycles_a_pass", 40000, false}, Case{"stores", 20, true}}) {
        SCOPED_TRACE(c.name);
        psx_idle_skip_reset();
        g_idle_skip_count = 0;
        for (int visit = 0; visit < 10; ++visit) {
            psx_advance_cycles_g(c.quantum);
            if (c.store) cpu->write_word(0x80000400u, static_cast<u32>(visit));
            psx_idle_note_check(cpu, kLoop);
        }
        EXPECT_EQ(g_idle_skip_count, 0u);
    }
}

TEST_F(IdleSkipTest, OffUnlessTheSwitchBeginsWithOne) {
    EXPECT_EQ(psx_idle_skip_parse(nullptr), 0);
    EXPECT_EQ(psx_idle_skip_parse(""), 0);
    EXPECT_EQ(psx_idle_skip_parse("yes"), 0);
    EXPECT_EQ(psx_idle_skip_parse("1"), 1);
    psx_idle_skip_set_enabled(0);
    for (int visit = 0; visit < 10; ++visit) {
        psx_advance_cycles_g(20);
        psx_idle_note_check(cpu, kLoop);
    }
    EXPECT_EQ(g_idle_skip_count, 0u);
}

// ------------------------------------------------------------------ scale

class GuestCycleScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        psx_guest_cycle_scale_reset();
        psx_cycles_reset_for_boot();
    }
    void TearDown() override { psx_guest_cycle_scale_reset(); }
};

TEST_F(GuestCycleScaleTest, ScaledChargesCarryTheirFraction) {
    psx_guest_cycle_scale_set(2);
    EXPECT_EQ(g_psx_gcs_recip_q16, 0x8000u);
    psx_cpu_charge_g(7);
    EXPECT_EQ(psx_get_cycle_count(), 3u);
    psx_cpu_charge_g(1);
    EXPECT_EQ(psx_get_cycle_count(), 4u);
    psx_guest_cycle_scale_set(3);
    EXPECT_EQ(g_psx_gcs_recip_q16, 0x5555u);
    for (int i = 0; i < 3; ++i) psx_cpu_charge_g(1);
    EXPECT_EQ(psx_get_cycle_count(), 4u);
    psx_cpu_charge_g(1);
    EXPECT_EQ(psx_get_cycle_count(), 5u);
    psx_guest_cycle_scale_set(500);
    EXPECT_EQ(psx_guest_cycle_scale_config(), 64u);
}

u32 g_ram_value = 0;
u32 ram_read(u32, u32) { return g_ram_value; }

TEST_F(GuestCycleScaleTest, RamPredicatesAndTheModGateDecideTheLiveScale) {
    psx_guest_cycle_scale_set(4);
    psx_guest_cycle_scale_set_ram_reader(ram_read);
    ASSERT_EQ(psx_guest_cycle_scale_ram_gate_add(0x80010000u, 2, 0xFFFF, 7), 1);
    EXPECT_EQ(psx_guest_cycle_scale_live(), 1u);  // until a VBlank finds it true
    g_ram_value = 7;
    psx_guest_cycle_scale_vblank();
    EXPECT_EQ(psx_guest_cycle_scale_live(), 4u);
    g_ram_value = 8;
    psx_guest_cycle_scale_vblank();
    EXPECT_EQ(psx_guest_cycle_scale_live(), 1u);
    psx_guest_cycle_scale_ram_gate_clear();
    EXPECT_EQ(psx_guest_cycle_scale_live(), 4u);
    psx_guest_cycle_scale_set_gated(1);
    EXPECT_EQ(psx_guest_cycle_scale_live(), 1u);
    psx_mod_set_guest_cycle_scale_gate(1);
    EXPECT_EQ(psx_guest_cycle_scale_live(), 4u);
    EXPECT_EQ(g_psx_gcs_recip_q16, 0x4000u);
    // Refused predicates.
    EXPECT_EQ(psx_guest_cycle_scale_ram_gate_add(0x80010001u, 2, 0xFFFF, 0), 0);
    EXPECT_EQ(psx_guest_cycle_scale_ram_gate_add(0x80010000u, 3, 0xFFFF, 0), 0);
    EXPECT_EQ(psx_guest_cycle_scale_ram_gate_add(0x80800000u, 4, 1, 0), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(psx_guest_cycle_scale_ram_gate_add(0x10000u + 4 * i, 4, 1, 0), 1);
    EXPECT_EQ(psx_guest_cycle_scale_ram_gate_add(0x10040u, 4, 1, 0), 0);
}

TEST_F(GuestCycleScaleTest, SnapshotRestoresGatesAndFraction) {
    psx_guest_cycle_scale_set(3);
    psx_guest_cycle_scale_set_gated(1);
    psx_mod_set_guest_cycle_scale_gate(1);
    psx_cpu_charge_g(1);
    u32 body[3];
    psx_guest_cycle_scale_snapshot(body);
    EXPECT_EQ(body[0], 0x5555u);
    EXPECT_EQ(body[1], 1u);
    psx_mod_set_guest_cycle_scale_gate(0);
    EXPECT_EQ(g_psx_gcs_frac, 0u);
    psx_guest_cycle_scale_restore(body);
    EXPECT_EQ(psx_guest_cycle_scale_live(), 3u);
    EXPECT_EQ(g_psx_gcs_frac, 0x5555u);
}

}  // namespace
