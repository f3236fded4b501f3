// Cost of the interrupt check that compiled code makes at every block
// exit, on its two common paths: nothing pending, and a request pending
// while SR disables interrupts.
#include <benchmark/benchmark.h>

#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"
#include "tests/harness/guest_harness.h"

namespace {

void run_checks(benchmark::State& state, u32 sr, u32 mask, u32 pending) {
    harness::GuestHarness h;
    CPUState* cpu = &h.cpu();
    cpu->cop0[PSX_COP0_SR] = sr;
    i_mask = mask;  // the VBlanks raised meanwhile stay masked
    i_stat = pending;
    for (auto _ : state) {
        psx_cyc_charge_g(4);
        psx_check_interrupts_at(cpu, 0x80010000u);
    }
    i_stat = 0;
}

void BM_CheckNothingPending(benchmark::State& state) { run_checks(state, 0x401, 0x10, 0); }
void BM_CheckPendingWithInterruptsOff(benchmark::State& state) { run_checks(state, 0x400, 0x10, 0x10); }
BENCHMARK(BM_CheckNothingPending);
BENCHMARK(BM_CheckPendingWithInterruptsOff);

}  // namespace

BENCHMARK_MAIN();
