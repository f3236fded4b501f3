// Interpreter speed: guest instructions per host second on a
// compiler-generated workload (bench/workload/interp_workload.c, our own C
// built by the cross toolchain: integer, memory, calls and loops) running
// from game RAM through the dispatcher and the interpreter (each iteration
// calls bench_pass, which calls and returns as game code does: interpreted
// calls nest on the host stack), with every cycle, instruction cache and
// load-delay rule in force. The goal is at least 250 million
// guest instructions per second on one core.
//
// The variants switch the instruction-cache model and the load-delay
// model off, so that their cost per instruction is the difference of the
// ns/insn counters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/icache.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/fakes/fake_log.h"

namespace {

constexpr u32 kLoad = 0x80010000u;

std::vector<u8> read_workload() {
    std::vector<u8> bytes;
    if (std::FILE* f = std::fopen(CORVANE_INTERP_WORKLOAD, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

u32 workload_symbol(const char* name) {
    std::ifstream in(CORVANE_INTERP_WORKLOAD_SYM);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string addr, type, sym;
        if (fields >> addr >> type >> sym && sym == name) return static_cast<u32>(std::stoul(addr, nullptr, 16));
    }
    return 0;
}

// Return address of each pass: never dispatched, the call ends there.
constexpr u32 kSentinel = 0x8F00DEA0u;

enum : int64_t { kAllModels = 0, kNoICache = 1, kNoLoadDelay = 2 };

void BM_InterpreterCompiledWorkload(benchmark::State& state) {
    static const std::vector<u8> image = read_workload();
    if (image.empty()) {
        state.SkipWithError("cannot read " CORVANE_INTERP_WORKLOAD);
        return;
    }
    static std::vector<u8> rom(PSX_ROM_SIZE);
    static CPUState cpu;
    psx_ram_reset_size_request();
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(&cpu);
    // The compiled BIOS serves the dispatcher: without one a call goes nowhere.
    psx_bios_activate(psx_bios_bundled());
    fake_devices_reset();
    fake_log_enable(false);
    g_interp_site_hooks = nullptr;
    cpu.cop0[PSX_COP0_SR] = 0;
    if (state.range(0) & kNoICache) g_psx_icache_active = 0;
    if (state.range(0) & kNoLoadDelay) g_psx_load_delay = 0;
    // Loaded the way interpreted code is: code the game put into RAM, on
    // pages marked as holding code.
    std::memcpy(g_psx_ram + (kLoad & 0x1FFFFFu), image.data(), image.size());
    dirty_ram_mark_executable_range(kLoad & 0x1FFFFFFFu, static_cast<u32>(image.size()));

    const u32 pass = workload_symbol("bench_pass");
    if (!pass) {
        state.SkipWithError("bench_pass not in " CORVANE_INTERP_WORKLOAD_SYM);
        return;
    }
    cpu.gpr[29] = 0x801FFF00u;
    const u64 insns_before = g_dirty_ram_insns_run;
    const u64 cycles_before = psx_get_cycle_count();
    for (auto _ : state) {
        cpu.gpr[31] = kSentinel;
        psx_dispatch_call(&cpu, pass, kSentinel);
        if (cpu.pc != 0 || g_unsupported_seen) break;
    }
    const u64 executed = g_dirty_ram_insns_run - insns_before;
    state.counters["guest_insns_per_s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
    state.counters["ns_per_insn"] = benchmark::Counter(static_cast<double>(executed),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["insns_per_pass"] =
        static_cast<double>(executed) / static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["cycles_per_insn"] =
        static_cast<double>(psx_get_cycle_count() - cycles_before) / static_cast<double>(executed);
    if (g_unsupported_seen) state.SkipWithError("the workload hit a refused instruction");
    if (cpu.pc != 0) state.SkipWithError("a pass did not return");
}
BENCHMARK(BM_InterpreterCompiledWorkload)
    ->ArgName("models_off")
    ->Arg(kAllModels)
    ->Arg(kNoICache)
    ->Arg(kNoLoadDelay)
    ->Arg(kNoICache | kNoLoadDelay)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
