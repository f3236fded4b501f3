// The frame's unit parameters set away from their defaults (as a unit or a
// fragment of one defines them), and the forms they act on: run-ons,
// fall-through into the next function, shared bodies, halfword loads and
// commits of 0 cycles. compiled_unit_test.cpp runs the same forms with the
// defaults.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu       // words clear registers 1-29
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x0001FFFEu  // halfwords clear registers 1-16
#define PSX_CU_ZERO_COMMIT_SERVICES 1
#define PSX_CU_RUNON_EXIT 1
#define PSX_CU_FALL_THROUGH_EXIT 1
#define PSX_CU_ALIAS_EXIT_FLUSH 1
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/icache.h"
#include "runtime/devices/interrupts.h"
#include "runtime/fakes/fake_log.h"
#include "tests/runtime/core/compiled_forms.h"

namespace {

// Each interrupt check with the clock at that moment (the flush comes first).
struct Check {
    u32 pc;
    u64 clock;
    bool operator==(const Check&) const = default;
};
std::vector<Check> g_checks;

class CompiledFrameParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms_reset(&cpu);
        g_checks.clear();
        psx_irq_set_check_observer([](CPUState*, u32 pc, void*) { g_checks.push_back({pc, psx_cycle_count}); },
                                   nullptr);
    }
    void TearDown() override { psx_irq_set_check_observer(nullptr, nullptr); }
    CPUState cpu;
};

TEST_F(CompiledFrameParamsTest, RunOnsAndFallThroughsAreBlockExits) {
    cpu.pc = 0;
    func_80005000(&cpu);
    // Refused by the text check (no tables hold the next function): its
    // entry is left for the dispatcher.
    EXPECT_EQ(cpu.pc, 0x80005010u);
    EXPECT_EQ(cpu.gpr[4], 4u);
    EXPECT_EQ(g_checks, (std::vector<Check>{{0x80005008u, 2}, {0x80005010u, 4}}));
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
}

TEST_F(CompiledFrameParamsTest, SharedBodyFlushesWhenItReturns) {
    g_psx_cyc_bb_defer = 1;  // entered from a function in progress
    cpu.pc = 0;
    psx_alias_body_80007000(&cpu, 0x80007018u);
    EXPECT_EQ(cpu.gpr[2], 3u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(psx_cycle_count, 1u);
    EXPECT_EQ(g_psx_cyc_bb_defer, 1);
    g_psx_cyc_bb_defer = 0;
}

TEST_F(CompiledFrameParamsTest, HalfwordLoadsClearTheirOwnMask) {
    g_psx_cyc_bb_defer = 1;
    // r20 lies in the word mask (1-29), not in the halfword mask (1-16);
    // r30 in neither.
    for (u32 half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        psx_cpu_reset_load_delay(&cpu);
        cpu.ld_countdown[20] = 3;
        cpu.ld_countdown[30] = 3;
        const u32 mask = PSX_RM(20) | PSX_RM(30);
        if (half)
            psx_cyc_load_half(&cpu, 0x80001000u, 8, mask);
        else
            psx_cyc_load_word(&cpu, 0x80001000u, 8, mask);
        EXPECT_EQ(cpu.ld_countdown[20], half ? 3u : 0u);
        EXPECT_EQ(cpu.ld_countdown[30], 3u);
    }
    g_psx_cyc_bb_defer = 0;
    psx_cyc_batch_flush();
}

TEST_F(CompiledFrameParamsTest, ZeroCycleCommitStillServicesDueDevices) {
    psx_cycle_count = 150;  // devices behind, service due at once
    psx_next_service_cycle = 0;
    g_plp_cycle_diag = 1;
    g_plp_svc_calls = 0;
    psx_advance_cycles(0);
    EXPECT_EQ(g_plp_svc_calls, 1u);
    EXPECT_EQ(psx_cycle_count, 150u);
    g_plp_cycle_diag = 0;
}

}  // namespace
