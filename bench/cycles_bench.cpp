// Cost of the cycle charge and the per-instruction step on the compiled
// code path (inside a compiled function the charge only grows the batch)
// and outside compiled functions (batches of at most 64 cycles, device
// service at the service points).
#include <benchmark/benchmark.h>

#include <cstring>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/exec_core.h"
#include "runtime/fakes/fake_log.h"

namespace {

void reset_clock() {
    static CPUState core;
    psx_exec_core_reset(&core);
    fake_devices_reset();
    fake_log_enable(false);
    g_psx_gcs_recip_q16 = PSX_GCS_ONE;
    g_event_step_conservative = 0;
    g_ls_replay_active = 0;
}

void BM_ChargeInsideFunction(benchmark::State& state) {
    reset_clock();
    psx_fn_prologue();
    for (auto _ : state) {
        psx_cyc_charge(1);
        benchmark::ClobberMemory();
    }
    psx_fn_epilogue();
}
BENCHMARK(BM_ChargeInsideFunction);

void BM_ChargeOutsideFunction(benchmark::State& state) {
    reset_clock();
    for (auto _ : state) {
        psx_cyc_charge(1);
        benchmark::ClobberMemory();
    }
    psx_cyc_batch_flush();
}
BENCHMARK(BM_ChargeOutsideFunction);

void BM_ChargeGlobalCopyInsideFunction(benchmark::State& state) {
    reset_clock();
    psx_fn_prologue();
    for (auto _ : state) {
        psx_cyc_charge_g(1);
        benchmark::ClobberMemory();
    }
    psx_fn_epilogue();
}
BENCHMARK(BM_ChargeGlobalCopyInsideFunction);

// The step with a constant mask, no load pending.
void BM_StepInsideFunction(benchmark::State& state) {
    reset_clock();
    static CPUState cpu;
    std::memset(&cpu, 0, sizeof cpu);
    psx_cpu_reset_load_delay(&cpu);
    psx_fn_prologue();
    for (auto _ : state) {
        psx_cyc_step(&cpu, PSX_RM(4) | PSX_RM(5));
        benchmark::ClobberMemory();
    }
    psx_fn_epilogue();
}
BENCHMARK(BM_StepInsideFunction);

// The step in the shadow of a load: countdown 5 consumed, then charged.
void BM_StepAfterLoad(benchmark::State& state) {
    reset_clock();
    static CPUState cpu;
    std::memset(&cpu, 0, sizeof cpu);
    psx_cpu_reset_load_delay(&cpu);
    psx_fn_prologue();
    for (auto _ : state) {
        cpu.ld_pending = 8;
        cpu.ld_latency = 5;
        for (int i = 0; i < 6; ++i) {
            psx_cyc_step(&cpu, PSX_RM(4));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * 6);
    psx_fn_epilogue();
}
BENCHMARK(BM_StepAfterLoad);

}  // namespace

BENCHMARK_MAIN();
