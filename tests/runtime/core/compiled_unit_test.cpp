// The compiled-routine frame: the cycle and load-delay rules pinned once
// for every copy of the cycle helpers (the inline copies each unit carries
// and the runtime's global ones run the same tables), and the frame's
// entry, resumption, block exits, calls, loads and stores.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/core/icache.h"
#include "runtime/fakes/fake_log.h"

namespace {

struct CycleCopies {
    const char* name;
    void (*charge)(u32);
    void (*cpu_charge)(u32);
    void (*advance)(u32);
    void (*flush)();
    void (*step)(CPUState*, u32);
    u32 (*load_word)(CPUState*, u32, u32, u32);
    u32 (*load_half)(CPUState*, u32, u32, u32);
};

const CycleCopies k_inline_copies{
    "inline",
    [](u32 n) { psx_cyc_charge(n); },
    [](u32 n) { psx_cpu_charge(n); },
    [](u32 n) { psx_advance_cycles(n); },
    [] { psx_cyc_batch_flush(); },
    [](CPUState* c, u32 m) { psx_cyc_step(c, m); },
    [](CPUState* c, u32 a, u32 r, u32 m) { return psx_cyc_load_word(c, a, r, m); },
    [](CPUState* c, u32 a, u32 r, u32 m) { return psx_cyc_load_half(c, a, r, m); },
};
const CycleCopies k_global_copies{
    "global", psx_cyc_charge_g, psx_cpu_charge_g, psx_advance_cycles_g, psx_cyc_batch_flush_g,
    psx_cyc_step_g, psx_cyc_load_word_g, psx_cyc_load_half_g,
};

void reset_cycle_state() {
    psx_cycle_freeze_end(nullptr);
    psx_cycle_uncharged_end(nullptr);
    psx_cycle_replay_end();
    psx_cycles_reset_for_boot();
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
    g_psx_gcs_frac = 0;
    g_event_step_conservative = 0;
    g_ls_replay_active = 0;
    g_ls_mode = 0;
    g_ds_recording = 0;
    g_plp_cycle_diag = 0;
    g_plp_svc_calls = 0;
    psx_cycle_sample_hook = nullptr;
    psx_cycle_sample_period = 0;
    fake_devices_reset();
    fake_log_clear();
    fake_log_enable(true);
}

void reset_memory() {
    static std::vector<u8> rom(PSX_ROM_SIZE, 0);
    ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
    g_psx_load_delay = 1;
    g_psx_icache_active = 0;  // instruction fetches free: only the steps are counted here
}

void ram_put_word(u32 phys, u32 v) { std::memcpy(g_psx_ram + phys, &v, 4); }
u32 ram_get_word(u32 phys) {
    u32 v;
    std::memcpy(&v, g_psx_ram + phys, 4);
    return v;
}

// Brings the devices to `count` so that later charges start from a synced clock.
void sync_clock_at(u64 count) {
    psx_cycle_count = count;
    psx_devices_service_to_now();
}

class CycleCopiesTest : public ::testing::TestWithParam<const CycleCopies*> {
protected:
    void SetUp() override {
        reset_cycle_state();
        reset_memory();
        std::memset(&cpu, 0, sizeof cpu);
        psx_cpu_reset_load_delay(&cpu);
        cpu.ld_latency = 0;
    }
    void TearDown() override { fake_log_enable(false); }
    const CycleCopies& ops() const { return *GetParam(); }
    CPUState cpu;
};

// --- The batch ------------------------------------------------------------------

struct BatchLimitCase {
    const char* name;
    bool next_zero;   // psx_next_service_cycle = 0
    i64 next_rel;     // else: next service point relative to the clock
    u32 limit;        // the batch limit and the charge that commits
};

const BatchLimitCase k_batch_limit_cases[] = {
    {"next_service_zero", true, 0, 1},
    {"service_point_passed", false, -5, 1},
    {"service_point_now", false, 0, 1},
    {"service_point_10_ahead", false, 10, 10},
    {"service_point_40_ahead", false, 40, 40},
    {"service_point_64_ahead", false, 64, 64},
    {"service_point_1000_ahead", false, 1000, 64},
};

TEST_P(CycleCopiesTest, BatchOutsideFunctionCommitsAtItsLimit) {
    for (const BatchLimitCase& c : k_batch_limit_cases) {
        SCOPED_TRACE(c.name);
        reset_cycle_state();
        sync_clock_at(1000);
        psx_next_service_cycle = c.next_zero ? 0 : static_cast<u64>(1000 + c.next_rel);
        u32 charges = 0;
        while (psx_cycle_count == 1000 && charges < 200) {
            ops().charge(1);
            ++charges;
            if (charges == 1 && c.limit > 1) {
                EXPECT_EQ(g_psx_cyc_batch_limit, c.limit);
            }
        }
        EXPECT_EQ(charges, c.limit);
        EXPECT_EQ(psx_cycle_count, 1000u + c.limit);
        EXPECT_EQ(g_psx_cyc_batch, 0u);
    }
}

TEST_P(CycleCopiesTest, BatchInsideFunctionWaitsForTheFlushThenServicesOnce) {
    sync_clock_at(1000);
    psx_next_service_cycle = 1010;
    g_plp_cycle_diag = 1;
    g_plp_svc_calls = 0;
    g_psx_cyc_bb_defer = 1;
    for (int i = 0; i < 10000; ++i) ops().charge(1);
    EXPECT_EQ(psx_cycle_count, 1000u);
    EXPECT_EQ(psx_get_cycle_count(), 11000u);
    EXPECT_EQ(g_plp_svc_calls, 0u);
    ops().flush();
    EXPECT_EQ(psx_cycle_count, 11000u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_plp_svc_calls, 1u);
}

TEST_P(CycleCopiesTest, ChargesDuringDeviceServiceGoStraightToTheClock) {
    sync_clock_at(100);
    psx_in_device_service = 1;
    psx_next_service_cycle = 0;
    ops().charge(5);
    EXPECT_EQ(psx_cycle_count, 105u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    psx_in_device_service = 0;
}

TEST_P(CycleCopiesTest, BatchOverflowCommitsTheOldBatchThenTheCharge) {
    sync_clock_at(0);
    psx_next_service_cycle = ~0ull;
    g_psx_cyc_bb_defer = 1;
    g_psx_cyc_batch = 0xFFFFFFF0u;
    ops().charge(0x20);
    EXPECT_EQ(psx_cycle_count, 0xFFFFFFF0ull + 0x20);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
}

TEST_P(CycleCopiesTest, AdvanceTakesTheOpenBatchAlong) {
    sync_clock_at(0);
    g_psx_cyc_bb_defer = 1;
    ops().charge(5);
    ops().advance(10);
    EXPECT_EQ(psx_cycle_count, 15u);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(g_psx_cyc_batch_limit, 0u);
}

TEST_P(CycleCopiesTest, CommitOfZeroCyclesDoesNothing) {
    sync_clock_at(100);
    psx_cycle_count = 150;   // devices behind, service due at once
    psx_next_service_cycle = 0;
    g_plp_cycle_diag = 1;
    g_plp_svc_calls = 0;
    ops().advance(0);
    ops().cpu_charge(0);
    EXPECT_EQ(g_plp_svc_calls, 0u);
    EXPECT_EQ(psx_cycle_count, 150u);
    ops().advance(1);
    EXPECT_EQ(g_plp_svc_calls, 1u);
    EXPECT_EQ(psx_cycle_count, 151u);
}

TEST_P(CycleCopiesTest, LocalAccumulatorCommitsBeforePassingItsBound) {
    sync_clock_at(0);
    psx_next_service_cycle = ~0ull;
    u32 acc = 0x0FFFFFF0u;
    g_psx_cyc_local_acc = &acc;
    ops().charge(0x20);
    EXPECT_EQ(psx_cycle_count, 0x0FFFFFF0u);
    EXPECT_EQ(acc, 0x20u);
    EXPECT_EQ(g_psx_cyc_local_acc, &acc);
    EXPECT_EQ(psx_get_cycle_count(), 0x0FFFFFF0u + 0x20u);
    ops().charge(3);
    EXPECT_EQ(acc, 0x23u);
    ops().flush();
    EXPECT_EQ(psx_cycle_count, 0x0FFFFFF0u + 0x23u);
    EXPECT_EQ(acc, 0u);
    EXPECT_EQ(g_psx_cyc_local_acc, &acc);
    g_psx_cyc_local_acc = nullptr;
}

// --- The guest-cycle scale ------------------------------------------------------

struct ScaleCase {
    const char* name;
    u32 recip;
    std::vector<u32> charges;
    std::vector<u32> committed;   // clock growth after each charge
};

const ScaleCase k_scale_cases[] = {
    {"half_carries_the_fraction", 0x8000, {1, 1, 1, 1}, {0, 1, 0, 1}},
    {"third_needs_four_charges", 0x5555, {1, 1, 1, 1}, {0, 0, 0, 1}},
    {"block_of_seven_at_half", 0x8000, {7, 1}, {3, 1}},
    {"unscaled_outside_function_batches", 0x10000, {1, 1}, {0, 0}},
};

TEST_P(CycleCopiesTest, ScaledChargesGoThroughTheFraction) {
    for (const ScaleCase& c : k_scale_cases) {
        for (int inside = 0; inside < 2; ++inside) {
            SCOPED_TRACE(std::string(c.name) + (inside ? " inside" : " outside"));
            reset_cycle_state();
            sync_clock_at(0);
            psx_next_service_cycle = 1000;
            g_psx_cyc_bb_defer = inside;
            g_psx_gcs_recip_q16 = c.recip;
            g_psx_gcs_frac = 0;
            for (size_t i = 0; i < c.charges.size(); ++i) {
                u64 before = psx_cycle_count;
                ops().charge(c.charges[i]);
                u32 expect = c.committed[i];
                if (c.recip == PSX_GCS_ONE && inside) expect = 0;  // the batch holds them
                EXPECT_EQ(psx_cycle_count - before, expect) << "charge " << i;
            }
            if (c.recip != PSX_GCS_ONE) {
                EXPECT_EQ(g_psx_cyc_batch, 0u);  // scaled charges never batch
            }
        }
    }
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
}

TEST_P(CycleCopiesTest, CpuChargeOfZeroScaledCyclesCommitsNothing) {
    sync_clock_at(0);
    g_psx_gcs_recip_q16 = 0x4000;
    g_psx_gcs_frac = 0;
    ops().cpu_charge(3);
    EXPECT_EQ(psx_cycle_count, 0u);
    EXPECT_EQ(g_psx_gcs_frac, 0xC000u);
    ops().cpu_charge(1);
    EXPECT_EQ(psx_cycle_count, 1u);
    EXPECT_EQ(g_psx_gcs_frac, 0u);
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
}

// --- The load-delay model -------------------------------------------------------

enum OpKind { STEP, LW, LH };
struct Op {
    OpKind kind;
    u32 reg;    // LW/LH: destination
    u32 mask;   // STEP: registers named; loads: base register
};
struct LoadDelayCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<u32> charged;  // guest cycles each op costs
};

constexpr u32 T0 = 8, T1 = 9, A0 = 4, A1 = 5, A2 = 6, A3 = 7;

const LoadDelayCase k_load_delay_cases[] = {
    {"load_after_ordinary_instruction_charges_7", {{STEP, 0, PSX_RM(A0)}, {LW, T0, PSX_RM(A1)}}, {1, 8}},
    {"load_right_after_load_charges_5", {{LW, T0, PSX_RM(A1)}, {LW, T1, PSX_RM(A1)}}, {8, 6}},
    {"load_into_the_pending_register_charges_5", {{LW, T0, PSX_RM(A1)}, {LW, T0, PSX_RM(A1)}}, {8, 6}},
    {"five_shadow_instructions_run_free",
     {{LW, T0, PSX_RM(A1)},
      {STEP, 0, PSX_RM(A0)},
      {STEP, 0, PSX_RM(A1)},
      {STEP, 0, PSX_RM(A2)},
      {STEP, 0, PSX_RM(A3)},
      {STEP, 0, PSX_RM(A0)},
      {STEP, 0, PSX_RM(A1)},
      {STEP, 0, PSX_RM(A2)}},
     {8, 1, 0, 0, 0, 0, 0, 1}},
    {"using_the_loaded_register_ends_the_shadow",
     {{LW, T0, PSX_RM(A1)}, {STEP, 0, PSX_RM(A0)}, {STEP, 0, PSX_RM(T0)}, {STEP, 0, PSX_RM(A1)}},
     {8, 1, 0, 1}},
    {"next_instruction_commits_even_when_it_uses_the_register",
     {{LW, T0, PSX_RM(A1)}, {STEP, 0, PSX_RM(T0)}, {STEP, 0, PSX_RM(A0)}},
     {8, 1, 0}},
    {"load_in_a_shadow_runs_its_own_cycle_free",
     {{LW, T0, PSX_RM(A1)}, {STEP, 0, PSX_RM(A0)}, {LW, T1, PSX_RM(A1)}, {STEP, 0, PSX_RM(A0)}, {STEP, 0, PSX_RM(A0)}},
     {8, 1, 7, 1, 0}},
    {"halfword_loads_time_like_words", {{LH, T0, PSX_RM(A1)}, {LH, T1, PSX_RM(A1)}}, {8, 6}},
};

TEST_P(CycleCopiesTest, LoadDelayTable) {
    for (const LoadDelayCase& c : k_load_delay_cases) {
        SCOPED_TRACE(c.name);
        reset_cycle_state();
        psx_cpu_reset_load_delay(&cpu);
        cpu.ld_latency = 0;
        cpu.gpr[A1] = 0x80001000u;
        g_psx_cyc_bb_defer = 1;
        for (size_t i = 0; i < c.ops.size(); ++i) {
            const Op& op = c.ops[i];
            u64 before = psx_get_cycle_count();
            if (op.kind == STEP) ops().step(&cpu, op.mask);
            else if (op.kind == LW) ops().load_word(&cpu, cpu.gpr[A1], op.reg, op.mask);
            else ops().load_half(&cpu, cpu.gpr[A1], op.reg, op.mask);
            EXPECT_EQ(psx_get_cycle_count() - before, c.charged[i]) << "op " << i;
        }
    }
}

TEST_P(CycleCopiesTest, LoadIntoThePendingRegisterLeavesNoCountdown) {
    g_psx_cyc_bb_defer = 1;
    ops().load_word(&cpu, 0x80001000u, T0, PSX_RM(A1));
    ops().load_word(&cpu, 0x80001000u, T0, PSX_RM(A1));
    EXPECT_EQ(cpu.ld_last, 0u);
    EXPECT_EQ(cpu.ld_countdown[0], 0u);
    EXPECT_EQ(cpu.ld_countdown[T0], 0u);
    EXPECT_EQ(cpu.ld_pending, T0);
    EXPECT_EQ(cpu.ld_current, 0u);
    ops().step(&cpu, 0);
    EXPECT_EQ(cpu.ld_countdown[T0], 5u);   // only the second load's shadow
    EXPECT_EQ(cpu.ld_current, T0);
    EXPECT_EQ(cpu.ld_last, T0);
    EXPECT_EQ(cpu.ld_pending, PSX_LD_NONE);
}

TEST_P(CycleCopiesTest, StepCommitsThePendingRegisterByOr) {
    // A GTE transfer arms its destination without ending a running shadow:
    // the commit ORs the two register numbers.
    cpu.ld_current = 1;
    cpu.ld_countdown[1] = 3;
    cpu.ld_pending = 2;
    cpu.ld_latency = 0x104;
    g_psx_cyc_bb_defer = 1;
    ops().step(&cpu, 0);
    EXPECT_EQ(cpu.ld_countdown[1], 2u);
    EXPECT_EQ(cpu.ld_countdown[2], 4u);   // the low byte of the latency
    EXPECT_EQ(cpu.ld_current, 3u);
    EXPECT_EQ(cpu.ld_last, 2u);
    EXPECT_EQ(psx_get_cycle_count(), 0u);
}

TEST_P(CycleCopiesTest, StepNeverClearsTheR0Countdown) {
    cpu.ld_countdown[0] = 2;
    cpu.ld_countdown[A0] = 4;
    g_psx_cyc_bb_defer = 1;
    ops().step(&cpu, PSX_RM(0) | PSX_RM(A0));
    EXPECT_EQ(cpu.ld_countdown[0], 1u);   // consumed (r0 is the shadow), not cleared
    EXPECT_EQ(cpu.ld_countdown[A0], 0u);
}

TEST_P(CycleCopiesTest, LoadsWithTheModelOffChargeNothingAndKeepTheState) {
    g_psx_load_delay = 0;
    cpu.ld_pending = T1;
    cpu.ld_latency = 5;
    CPUState before = cpu;
    g_psx_cyc_bb_defer = 1;
    ops().load_word(&cpu, 0x80001000u, T0, PSX_RM(A1));
    ops().load_half(&cpu, 0x80001000u, T0, PSX_RM(A1));
    EXPECT_EQ(psx_get_cycle_count(), 0u);
    EXPECT_EQ(std::memcmp(&before, &cpu, sizeof cpu), 0);
    ops().step(&cpu, 0);   // other instructions still step
    EXPECT_EQ(psx_get_cycle_count(), 1u);
}

struct LoadValueCase {
    const char* name;
    u32 addr;
    u32 word;   // value of load_word at addr & ~3
    u32 half;   // value of load_half at addr
};

TEST_P(CycleCopiesTest, FastLoadsReadMainRamThroughEveryMirror) {
    ram_put_word(0x1000, 0xBEEF8001u);
    ram_put_word(0x1FFFFC, 0x11223344u);
    const LoadValueCase cases[] = {
        {"kseg0", 0x80001000u, 0xBEEF8001u, 0x8001u},
        {"kseg1", 0xA0001000u, 0xBEEF8001u, 0x8001u},
        {"kuseg", 0x00001000u, 0xBEEF8001u, 0x8001u},
        {"mirror_above_2mb", 0x80201000u, 0xBEEF8001u, 0x8001u},
        {"high_half", 0x80001002u, 0xBEEF8001u, 0xBEEFu},
        {"last_word", 0x801FFFFCu, 0x11223344u, 0x3344u},
    };
    for (const LoadValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ops().load_word(&cpu, c.addr & ~3u, T0, 0), c.word);
        EXPECT_EQ(ops().load_half(&cpu, c.addr, T0, 0), c.half);
    }
}

TEST_P(CycleCopiesTest, LoadsOutsideRamTakeTheMemoryMap) {
    u32 v = 0xCAFEF00Du;
    std::memcpy(scratchpad + 0x10, &v, 4);
    g_psx_cyc_bb_defer = 1;
    EXPECT_EQ(ops().load_word(&cpu, 0x1F800010u, T0, PSX_RM(A1)), 0xCAFEF00Du);
    // The scratchpad costs nothing beyond the instruction and gives no shadow.
    EXPECT_EQ(psx_get_cycle_count(), 1u);
    EXPECT_EQ(cpu.ld_pending, T0);
    EXPECT_EQ(cpu.ld_latency, 0u);
    EXPECT_EQ(ops().load_half(&cpu, 0x1F800012u, T1, PSX_RM(A1)), 0xCAFEu);
}

INSTANTIATE_TEST_SUITE_P(Copies, CycleCopiesTest, ::testing::Values(&k_inline_copies, &k_global_copies),
                         [](const ::testing::TestParamInfo<const CycleCopies*>& info) {
                             return std::string(info.param->name);
                         });

// --- The function frame ------------------------------------------------------------

// Test accessors: every write is recorded with the store pc in force.
struct StoreSeen {
    u32 width, addr, value, store_pc;
};
std::vector<StoreSeen> g_stores;
std::vector<u32> g_reads;

void rec_write_word(u32 a, u32 v) {
    g_stores.push_back({4, a, v, g_debug_last_store_pc});
    psx_slot_write_word(a, v);
}
void rec_write_half(u32 a, u32 v) {
    g_stores.push_back({2, a, v, g_debug_last_store_pc});
    psx_slot_write_half(a, v);
}
void rec_write_byte(u32 a, u32 v) {
    g_stores.push_back({1, a, v, g_debug_last_store_pc});
    psx_slot_write_byte(a, v);
}
u32 rec_read_word(u32 a) {
    g_reads.push_back(a);
    return psx_slot_read_word(a);
}

// A compiled function in the frame's form:
//   80001000  addiu a0, a0, 1
//   80001004  bne   a0, a1, 80001000
//   80001008   sw   a0, 0(a2)
//   8000100C  jal   80002000
//   80001010   lw   v0, 0(a2)
//   80001014  jr    ra
//   80001018   nop
constexpr u32 PSX_ENTRY_func_80001000 = 0x80001000u;
#define PSX_RESUME_func_80001000(X) X(0x80001014)

void func_80001000(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80001000);
    PSX_BLOCK(cpu, 0x80001000, 3);
    psx_cu_insn(cpu, 0x80001000, PSX_RM(4));
    psx_cu_alu(cpu, 0x24840001, 4, cpu->gpr[4] + 1u, cpu->gpr[4], 1u);
    psx_cu_insn(cpu, 0x80001004, PSX_RM(4) | PSX_RM(5));
    PSX_BRANCH_BEGIN(cpu->gpr[4] != cpu->gpr[5])
        psx_cu_store(cpu, 0x80001008, 0xACC40000);
    PSX_BRANCH_END(cpu, 0x80001000, 0x8000100C)
    PSX_BLOCK(cpu, 0x8000100C, 2);
    psx_cu_insn(cpu, 0x8000100C, PSX_RM(31));
    PSX_JAL_LINK(cpu, 0x8000100C);
    psx_cu_load(cpu, 0x80001010, 0x8CC20000);
    PSX_LEAVE(cpu, 0x80002000u);
    PSX_BLOCK(cpu, 0x80001014, 2);
    psx_cu_insn(cpu, 0x80001014, PSX_RM(31));
    PSX_JUMP_REG_BEGIN(cpu->gpr[31])
        psx_cu_insn(cpu, 0x80001018, 0);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

class CompiledFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_cycle_state();
        reset_memory();
        std::memset(&cpu, 0, sizeof cpu);
        psx_cpu_reset_load_delay(&cpu);
        cpu.ld_latency = 0;
        cpu.write_word = rec_write_word;
        cpu.write_half = rec_write_half;
        cpu.write_byte = rec_write_byte;
        cpu.read_word = rec_read_word;
        g_stores.clear();
        g_reads.clear();
        g_psx_last_fn_entry = 0;
        sync_clock_at(0);
        checks().clear();
        psx_irq_set_check_observer([](CPUState*, u32 pc, void*) { checks().push_back(pc); }, nullptr);
    }
    void TearDown() override {
        fake_log_enable(false);
        psx_irq_set_check_observer(nullptr, nullptr);
    }
    static std::vector<u32>& checks() {
        static std::vector<u32> pcs;
        return pcs;
    }
    std::vector<u32> irq_check_pcs() const { return checks(); }
    CPUState cpu;
};

TEST_F(CompiledFrameTest, EntryRunsToTheCallWithBlockExitsAndStores) {
    cpu.gpr[5] = 3;
    cpu.gpr[6] = 0x80000100u;
    cpu.pc = 0;
    func_80001000(&cpu);
    EXPECT_EQ(cpu.pc, 0x80002000u);
    EXPECT_EQ(cpu.gpr[31], 0x80001014u);
    EXPECT_EQ(cpu.gpr[4], 3u);
    EXPECT_EQ(cpu.gpr[2], 3u);   // the delay-slot load sees the last store
    EXPECT_EQ(g_psx_last_fn_entry, 0x80001000u);
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    // Two taken branches, one not taken, then the call.
    EXPECT_EQ(irq_check_pcs(), (std::vector<u32>{0x80001000u, 0x80001000u, 0x8000100Cu, 0x80002000u}));
    ASSERT_EQ(g_stores.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(g_stores[i].width, 4u);
        EXPECT_EQ(g_stores[i].addr, 0x80000100u);
        EXPECT_EQ(g_stores[i].value, i + 1);
        EXPECT_EQ(g_stores[i].store_pc, 0x80001008u);
    }
    // 3 passes of 3 instructions, the JAL, the load (1 + 7).
    EXPECT_EQ(psx_cycle_count, 9u + 1u + 8u);
}

TEST_F(CompiledFrameTest, ResumeContinuesAtTheReturnPointWithoutRecordingEntry) {
    cpu.gpr[31] = 0x80003000u;
    cpu.pc = 0x80001014u;
    func_80001000(&cpu);
    EXPECT_EQ(cpu.pc, 0x80003000u);
    EXPECT_EQ(g_psx_last_fn_entry, 0u);
    EXPECT_EQ(irq_check_pcs(), (std::vector<u32>{0x80003000u}));
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    EXPECT_EQ(psx_cycle_count, 2u);
}

TEST_F(CompiledFrameTest, UnknownResumePcEntersAtTheStart) {
    cpu.gpr[5] = 1;
    cpu.gpr[6] = 0x80000100u;
    cpu.pc = 0x80001008u;   // not a resume point
    func_80001000(&cpu);
    EXPECT_EQ(g_psx_last_fn_entry, 0x80001000u);
    EXPECT_EQ(cpu.pc, 0x80002000u);
}

TEST_F(CompiledFrameTest, NestedFunctionKeepsTheBatchOpenUntilTheOuterExit) {
    cpu.gpr[31] = 0x80003000u;
    psx_fn_prologue();   // an outer compiled function is running
    cpu.pc = 0x80001014u;
    func_80001000(&cpu);
    EXPECT_EQ(g_psx_cyc_bb_defer, 1);
    psx_cyc_charge(4);
    EXPECT_EQ(psx_cycle_count, 2u);
    psx_fn_epilogue();
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    EXPECT_EQ(psx_cycle_count, 6u);
}

struct MemOpCase {
    const char* name;
    u32 insn;
    u32 base;        // value of the base register (a2)
    u32 rt_before;   // value of rt (a0) before
    u32 rt_after;    // loads: value of rt after
};

TEST_F(CompiledFrameTest, LoadInstructionsExtendAndMerge) {
    ram_put_word(0x200, 0x8899AABBu);
    // rs = a2 (6), rt = a0 (4)
    const MemOpCase cases[] = {
        {"lb", 0x80C40000, 0x80000200u, 0, 0xFFFFFFBBu},
        {"lbu", 0x90C40000, 0x80000200u, 0, 0x000000BBu},
        {"lh", 0x84C40002, 0x80000200u, 0, 0xFFFF8899u},
        {"lhu", 0x94C40002, 0x80000200u, 0, 0x00008899u},
        {"lw", 0x8CC40000, 0x80000200u, 0, 0x8899AABBu},
        {"lwl_1", 0x88C40001, 0x80000200u, 0x11223344u, 0xAABB3344u},
        {"lwr_1", 0x98C40001, 0x80000200u, 0x11223344u, 0x118899AAu},
        {"lw_negative_offset", 0x8CC4FFFC, 0x80000204u, 0, 0x8899AABBu},
    };
    for (const MemOpCase& c : cases) {
        SCOPED_TRACE(c.name);
        cpu.gpr[6] = c.base;
        cpu.gpr[4] = c.rt_before;
        psx_cu_load(&cpu, 0x80001000u, c.insn);
        EXPECT_EQ(cpu.gpr[4], c.rt_after);
    }
    cpu.gpr[6] = 0x80000200u;
    psx_cu_load(&cpu, 0x80001000u, 0x8CC00000);   // lw zero, 0(a2)
    EXPECT_EQ(cpu.gpr[0], 0u);
}

TEST_F(CompiledFrameTest, StoreInstructionsPassWidthsAndMerge) {
    struct StoreCase {
        const char* name;
        u32 insn;
        u32 width;
        u32 addr;
        u32 value;    // handed to the accessor
        u32 ram_after;
    };
    const StoreCase cases[] = {
        {"sb", 0xA0C40001, 1, 0x80000201u, 0x44u, 0x8899440Bu},
        {"sh", 0xA4C40002, 2, 0x80000202u, 0x3344u, 0x33440A0Bu},
        {"sw", 0xACC40000, 4, 0x80000200u, 0x11223344u, 0x11223344u},
        {"swl_1", 0xA8C40001, 4, 0x80000200u, 0x88991122u, 0x88991122u},
        {"swr_1", 0xB8C40001, 4, 0x80000200u, 0x2233440Bu, 0x2233440Bu},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        ram_put_word(0x200, 0x88990A0Bu);
        g_stores.clear();
        g_reads.clear();
        cpu.gpr[6] = 0x80000200u;
        cpu.gpr[4] = 0x11223344u;
        psx_cu_store(&cpu, 0x80001234u, c.insn);
        ASSERT_EQ(g_stores.size(), 1u);
        EXPECT_EQ(g_stores[0].width, c.width);
        EXPECT_EQ(g_stores[0].addr, c.addr);
        EXPECT_EQ(g_stores[0].value, c.value);
        EXPECT_EQ(g_stores[0].store_pc, 0x80001234u);
        EXPECT_EQ(ram_get_word(0x200), c.ram_after);
        EXPECT_EQ(g_reads.size(), (c.width == 4 && (c.insn >> 26) != PSX_OP_SW) ? 1u : 0u);
    }
}

TEST_F(CompiledFrameTest, StoresChargeOnlyTheirStep) {
    cpu.gpr[6] = 0x80000200u;
    g_psx_cyc_bb_defer = 1;
    psx_cu_store(&cpu, 0x80001000u, 0xA8C40001);   // swl reads the old word without charge
    EXPECT_EQ(psx_get_cycle_count(), 1u);
    g_psx_cyc_bb_defer = 0;
}

// The checked forms of the units that test alignment.
void func_checked(CPUState* cpu, u32 insn, int is_store, int* reached_end) {
constexpr u32 PSX_ENTRY_func_checked = 0x80004000u;
#define PSX_RESUME_func_checked(X)
    PSX_FN_BEGIN(cpu, func_checked);
    PSX_BLOCK(cpu, 0x80004000, 2);
    if (is_store)
        PSX_STORE_CHECKED(cpu, 0x80004000u, insn);
    else
        PSX_LOAD_CHECKED(cpu, 0x80004000u, insn);
    *reached_end = 1;
    PSX_FN_END();
#undef PSX_RESUME_func_checked
}

// A misaligned access ends in the fatal halt; the test's handler jumps
// back to the test instead of ending the process.
std::jmp_buf g_fatal_jmp;
void fatal_to_test(const char*, void*) { std::longjmp(g_fatal_jmp, 1); }

TEST_F(CompiledFrameTest, CheckedAccessesStopAtAMisalignedAddress) {
    struct CheckedCase {
        const char* name;
        u32 insn;
        int is_store;
        u32 base;
        bool aligned;
    };
    static const CheckedCase cases[] = {
        {"lw_aligned", 0x8CC40000, 0, 0x80000200u, true},
        {"lw_misaligned", 0x8CC40000, 0, 0x80000202u, false},
        {"lh_misaligned", 0x84C40000, 0, 0x80000201u, false},
        {"lbu_any", 0x90C40000, 0, 0x80000203u, true},
        {"lwl_any", 0x88C40000, 0, 0x80000203u, true},
        {"sw_misaligned", 0xACC40000, 1, 0x80000201u, false},
        {"sh_aligned", 0xA4C40000, 1, 0x80000202u, true},
        {"swr_any", 0xB8C40000, 1, 0x80000201u, true},
    };
    fake_fatal_set_handler(fatal_to_test, nullptr);
    for (const CheckedCase& c : cases) {
        g_stores.clear();
        g_psx_cyc_bb_defer = 0;
        cpu.gpr[6] = c.base;
        cpu.gpr[4] = 0x5A5A5A5Au;
        volatile int halted = 0;
        int reached = 0;
        if (setjmp(g_fatal_jmp) == 0)
            func_checked(&cpu, c.insn, c.is_store, &reached);
        else
            halted = 1;
        EXPECT_EQ(halted, c.aligned ? 0 : 1) << c.name;
        EXPECT_EQ(reached, c.aligned ? 1 : 0) << c.name;
        if (!c.aligned) {
            EXPECT_TRUE(g_stores.empty()) << c.name;
            EXPECT_EQ(cpu.gpr[4], 0x5A5A5A5Au) << c.name;
        }
    }
    fake_fatal_set_handler(nullptr, nullptr);
    g_psx_cyc_bb_defer = 0;
}

TEST_F(CompiledFrameTest, GteTransfersMoveWordsAndWaitForTheGte) {
    ram_put_word(0x300, 0x12345678u);
    cpu.gpr[6] = 0x80000300u;
    cpu.gte_ready = 40;
    psx_cu_lwc2(&cpu, 0x80001000u, 0xC8C00000);   // lwc2 VXY0, 0(a2)
    EXPECT_EQ(cpu.gte_data[0], 0x12345678u);
    EXPECT_GE(psx_get_cycle_count(), 40u);         // waited out the GTE

    cpu.gte_data[12] = 0xAABBCCDDu;
    psx_cu_swc2(&cpu, 0x80001004u, 0xE8CC0004);   // swc2 SXY0, 4(a2)
    ASSERT_EQ(g_stores.size(), 1u);
    EXPECT_EQ(g_stores[0].addr, 0x80000304u);
    EXPECT_EQ(g_stores[0].store_pc, 0x80001004u);
    EXPECT_EQ(ram_get_word(0x304), 0xAABBCCDDu);

    cpu.gpr[4] = 0x100;
    psx_cu_mtc2(&cpu, 0x80001008u, 0x48844000);   // mtc2 a0, IR0
    EXPECT_EQ(cpu.gte_data[8], 0x100u);

    cpu.gte_data[24] = 0xDEADBEEFu;
    psx_cu_mfc2(&cpu, 0x8000100Cu, 0x4802C000);   // mfc2 v0, MAC0
    EXPECT_EQ(cpu.gpr[2], 0xDEADBEEFu);
    EXPECT_EQ(cpu.ld_pending, 2u);                 // armed like a load

    cpu.gte_ctrl[31] = 0x80000000u;
    psx_cu_cfc2(&cpu, 0x80001010u, 0x4843F800);   // cfc2 v1, FLAG
    EXPECT_EQ(cpu.gpr[3], 0x80000000u);
    EXPECT_EQ(cpu.ld_pending, 3u);
}

TEST_F(CompiledFrameTest, CycleEstimateNeverChargesZero) {
    g_psx_cyc_bb_defer = 1;
    PSX_CYC_ESTIMATE(0);
    EXPECT_EQ(psx_get_cycle_count(), 1u);
    PSX_CYC_ESTIMATE(12);
    EXPECT_EQ(psx_get_cycle_count(), 13u);
    g_psx_cyc_bb_defer = 0;
}

}  // namespace

// --- Further forms with the default parameters -------------------------------------
// (compiled_frame_params_test.cpp runs them with the other settings.)

#include "tests/runtime/core/compiled_forms.h"
namespace {

TEST_F(CompiledFrameTest, RunOnsAndFallThroughsAreNoBlockExitsByDefault) {
    forms_reset(&cpu);
    checks().clear();
    func_80005000(&cpu);
    EXPECT_EQ(cpu.pc, 0x80005010u);  // refused by the text check: left for the dispatcher
    EXPECT_EQ(cpu.gpr[4], 4u);
    EXPECT_TRUE(irq_check_pcs().empty());
    EXPECT_EQ(psx_cycle_count, 4u);  // the outermost exit flushes
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
}

// A shared body selects by the resume pc, then by the entry argument, and
// touches neither the nesting count nor the entry record; by default it
// leaves its batch open when it returns.
TEST_F(CompiledFrameTest, SharedBodySelectsByResumeThenEntry) {
    struct Case {
        u32 pc, entry, v0, pc_after;
    };
    const Case cases[] = {
        {0, 0x80007008u, 1, 0x80009000u},
        {0x80007010u, 0x80007008u, 2, 0x80009000u},
        {0x80007004u, 0x80007008u, 1, 0x80009000u},  // no resume row: the entry decides
        {0, 0x80007004u, 0xEEu, 0},                 // no entry of the body: nothing runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pc + c.entry);
        forms_reset(&cpu);
        cpu.gpr[2] = 0xEEu;
        cpu.gpr[31] = 0x80009000u;
        cpu.pc = c.pc;
        g_psx_cyc_bb_defer = 1;
        g_psx_last_fn_entry = 0x1234u;
        psx_alias_body_80007000(&cpu, c.entry);
        EXPECT_EQ(cpu.gpr[2], c.v0);
        EXPECT_EQ(cpu.pc, c.pc_after);
        EXPECT_EQ(g_psx_cyc_bb_defer, 1);
        EXPECT_EQ(g_psx_last_fn_entry, 0x1234u);
    }
    forms_reset(&cpu);
    g_psx_cyc_bb_defer = 1;
    psx_alias_body_80007000(&cpu, 0x80007018u);
    EXPECT_EQ(cpu.gpr[2], 3u);
    EXPECT_EQ(g_psx_cyc_batch, 1u);
    g_psx_cyc_bb_defer = 0;
    psx_cyc_batch_flush();
}

}  // namespace
