// Cost of the per-dispatch hook: fntrace_record runs on every guest
// dispatch; with nothing armed its function-entry log costs one test, and
// the dispatch tail and stack-domain check are a few stores.
#include <benchmark/benchmark.h>

#include "runtime/core/fntrace.h"

namespace {

void BM_FntraceRecordNothingArmed(benchmark::State& state) {
    fntrace_reset();
    CPUState cpu{};
    cpu.gpr[29] = 0x801FFF00u;
    u32 target = 0x80012340u;
    for (auto _ : state) {
        fntrace_record(&cpu, target);
        target ^= 0x40u;
    }
    benchmark::DoNotOptimize(g_disp_tail_seq);
    state.SetLabel("one dispatch's hook");
}
BENCHMARK(BM_FntraceRecordNothingArmed);

void BM_FntraceRecordAllArmed(benchmark::State& state) {
    fntrace_reset();
    fntrace_arm(-1);
    CPUState cpu{};
    cpu.gpr[29] = 0x801FFF00u;
    for (auto _ : state) fntrace_record(&cpu, 0x80012340u);
    benchmark::DoNotOptimize(g_fntrace_seq);
    fntrace_reset();
    state.SetLabel("every entry logged");
}
BENCHMARK(BM_FntraceRecordAllArmed);

}  // namespace

BENCHMARK_MAIN();
