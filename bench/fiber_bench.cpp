// Cost of one host fiber switch: a round trip main -> fiber -> main is two
// switches; the counter "ns_per_switch" reports half the round trip.
#include <benchmark/benchmark.h>

#include "platform/fiber.h"

namespace {

void* g_main = nullptr;

void bounce(void*) {
    for (;;) psx_fiber_switch(g_main);
}

void BM_FiberSwitchRoundTrip(benchmark::State& state) {
    g_main = psx_fiber_convert_thread();
    void* f = psx_fiber_create(64 * 1024, bounce, nullptr);
    for (auto _ : state) psx_fiber_switch(f);
    state.counters["ns_per_switch"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    psx_fiber_destroy(f);
}
BENCHMARK(BM_FiberSwitchRoundTrip);

}  // namespace

BENCHMARK_MAIN();
