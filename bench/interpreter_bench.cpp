// Interpreter speed: guest instructions per host second on two workloads
// of our own built by the cross toolchain and run from game RAM, on pages
// marked as holding code, with every cycle, instruction cache and
// load-delay rule in force:
//   workload 0: compiler-generated C (bench/workload/interp_workload.c:
//               integer, memory, calls and loops);
//   workload 1: a bytecode machine (bench/workload/vm_workload.c: a
//               jump-table dispatch, calls, loops).
// Each iteration runs bench_pass once, by one of two paths:
//   path 0: the bare interpreter loop (fetch, exec_one_fetched, follow the
//           next pc), nothing else around it;
//   path 1: the dirty-RAM dispatch the program uses (psx_dispatch_call:
//           interpreted calls nest on the host stack as game code does).
// models 1 switches the instruction-cache and load-delay models off, so
// that their cost is the difference of the ns/insn counters. The goal is
// at least 250 million guest instructions per second on the dispatch path
// with every model on, on one core.
//
// Host instructions per guest instruction: run one variant under
// valgrind --tool=callgrind --toggle-collect='*run_pass*' with
// CORVANE_BENCH_ITERATIONS set and divide the collected count by
// guest_insns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

struct Workload {
    const char* bin;
    const char* sym;
};
constexpr Workload kWorkloads[] = {{CORVANE_INTERP_WORKLOAD, CORVANE_INTERP_WORKLOAD_SYM},
                                   {CORVANE_VM_WORKLOAD, CORVANE_VM_WORKLOAD_SYM}};

std::vector<u8> read_file(const char* path) {
    std::vector<u8> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

u32 workload_symbol(const char* sym_file, const char* name) {
    std::ifstream in(sym_file);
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

enum : int64_t { kPathBare = 0, kPathDispatch = 1 };

// One pass by the chosen path; the guest instructions it ran.
__attribute__((noinline)) u64 run_pass(CPUState* cpu, u32 entry, int64_t path) {
    cpu->gpr[31] = kSentinel;
    const u64 before = g_dirty_ram_insns_run;
    if (path == kPathDispatch) {
        psx_dispatch_call(cpu, entry, kSentinel);
        return g_dirty_ram_insns_run - before;
    }
    // The bare loop counts its own steps; delay slots and calls the
    // interpreter runs itself are in g_dirty_ram_insns_run.
    u64 steps = 0;
    u32 pc = entry;
    while (pc != kSentinel) {
        u32 next = pc + 4u;
        const int r = exec_one_fetched(cpu, pc, fetch_word(pc), &next);
        ++steps;
        if (g_unsupported_seen) break;
        pc = r ? cpu->pc : next;
        if (pc == 0) break;
    }
    cpu->pc = pc == kSentinel ? 0 : pc;
    return steps + (g_dirty_ram_insns_run - before);
}

void BM_Interpreter(benchmark::State& state) {
    const Workload& wl = kWorkloads[state.range(0)];
    const int64_t path = state.range(1);
    const bool models_off = state.range(2) != 0;
    const std::vector<u8> image = read_file(wl.bin);
    const u32 pass = workload_symbol(wl.sym, "bench_pass");
    if (image.empty() || !pass) {
        state.SkipWithError("cannot read the workload");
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
    if (models_off) g_psx_icache_active = g_psx_load_delay = 0;
    // Loaded the way interpreted code is: code the game put into RAM, on
    // pages marked as holding code.
    std::memcpy(g_psx_ram + (kLoad & 0x1FFFFFu), image.data(), image.size());
    dirty_ram_mark_executable_range(kLoad & 0x1FFFFFFFu, static_cast<u32>(image.size()));

    cpu.gpr[29] = 0x801FFF00u;
    u64 executed = 0;
    const u64 cycles_before = psx_get_cycle_count();
    for (auto _ : state) {
        executed += run_pass(&cpu, pass, path);
        if (cpu.pc != 0 || g_unsupported_seen) break;
    }
    state.counters["guest_insns"] = static_cast<double>(executed);
    state.counters["guest_insns_per_s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
    state.counters["ns_per_insn"] = benchmark::Counter(static_cast<double>(executed),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cycles_per_insn"] =
        static_cast<double>(psx_get_cycle_count() - cycles_before) / static_cast<double>(executed ? executed : 1);
    if (g_unsupported_seen) state.SkipWithError("the workload hit a refused instruction");
    if (cpu.pc != 0) state.SkipWithError("a pass did not return");
    g_psx_icache_active = psx_icache_enabled();
    g_psx_load_delay = -1;
}
}  // namespace

int main(int argc, char** argv) {
    // CORVANE_BENCH_ITERATIONS fixes the passes per variant (one run each),
    // so that an instruction count under callgrind covers exactly them.
    auto* b = benchmark::RegisterBenchmark("BM_Interpreter", BM_Interpreter)
                  ->ArgNames({"workload", "path", "models_off"})
                  ->ArgsProduct({{0, 1}, {kPathBare, kPathDispatch}, {0, 1}})
                  ->Unit(benchmark::kMillisecond);
    if (const char* n = std::getenv("CORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
