// Interpreter speed: guest instructions per host second on a fixed mixed
// workload (ALU, loads and stores, taken and untaken branches with their
// delay slots) running from game RAM through exec_one_fetched, with the
// instruction cache and the load-delay cycle model on. The goal is at least
// 150 million guest instructions per second on one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/icache.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/fakes/fake_log.h"

namespace {

constexpr u32 R(u32 fn, u32 rd, u32 rs, u32 rt, u32 sa = 0) { return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | fn; }
constexpr u32 I(u32 op, u32 rt, u32 rs, u32 imm) { return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFFu); }

constexpr u32 kCode = 0x80010000u;
constexpr u32 kData = 0x80100000u;
enum : u32 { A0 = 4, A1 = 5, T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15, T8 = 24 };

// An endless loop over a 1 KiB table:
//   outer: a0 = table, a1 = table + 0x400, t8 = 256
//   inner: lw t0; addiu a0; addu t1; sll t2; xor t3; sw t3; andi t4; lbu t5;
//          slt t6; bne t6 (skips one ori); ori t7; addiu t8; bne t8 inner (slot: addiu a1)
//   j outer (slot: nop)
const u32 kProgram[] = {
    /* 00 outer */ I(0x0F, A0, 0, kData >> 16),
    /* 04 */ I(0x0F, A1, 0, kData >> 16),
    /* 08 */ I(0x0D, A1, A1, 0x400),
    /* 0C */ I(0x09, T8, 0, 256),
    /* 10 inner */ I(0x23, T0, A0, 0),
    /* 14 */ I(0x09, A0, A0, 4),
    /* 18 */ R(0x21, T1, T1, T0),
    /* 1C */ R(0x00, T2, 0, T0, 3),
    /* 20 */ R(0x26, T3, T2, T1),
    /* 24 */ I(0x2B, T3, A1, 0),
    /* 28 */ I(0x0C, T4, T0, 0xFF),
    /* 2C */ I(0x24, T5, A0, 1),
    /* 30 */ R(0x2A, T6, T4, T5),
    /* 34 */ I(0x05, 0, T6, 2),          // bne t6, zero, +2 -> 0x40
    /* 38 */ 0,
    /* 3C */ I(0x0D, T7, T7, 1),
    /* 40 */ I(0x09, T8, T8, 0xFFFF),
    /* 44 */ I(0x05, 0, T8, 0xFFF2),     // bne t8, zero, inner
    /* 48 */ I(0x09, A1, A1, 4),
    /* 4C */ (0x02u << 26) | ((kCode >> 2) & 0x03FFFFFFu),
    /* 50 */ 0,
};

void BM_InterpreterMixedWorkload(benchmark::State& state) {
    static std::vector<u8> rom(PSX_ROM_SIZE);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    fake_devices_reset();
    fake_log_enable(false);
    psx_cycles_reset_for_boot();
    psx_icache_reset();
    interp_reset();
    g_interp_site_hooks = nullptr;
    for (u32 i = 0; i < sizeof kProgram / 4; ++i) std::memcpy(g_psx_ram + (kCode & 0x1FFFFFu) + 4 * i, &kProgram[i], 4);
    for (u32 i = 0; i < 0x800 / 4; ++i) {
        u32 w = i * 0x9E3779B9u;
        std::memcpy(g_psx_ram + (kData & 0x1FFFFFu) + 4 * i, &w, 4);
    }
    static CPUState cpu;
    psx_cpu_init(&cpu);
    psx_cpu_reset_load_delay(&cpu);
    cpu.cop0[PSX_COP0_SR] = 0;

    constexpr int kBatch = 10000;
    u32 pc = kCode;
    const u64 slots_before = g_dirty_ram_insns_run;
    u64 top_level = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            u32 next;
            int r = exec_one_fetched(&cpu, pc, fetch_word(pc), &next);
            pc = r ? cpu.pc : next;
        }
        top_level += kBatch;
    }
    const u64 executed = top_level + (g_dirty_ram_insns_run - slots_before);
    state.counters["guest_insns_per_s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
    state.counters["guest_cycles"] = static_cast<double>(psx_get_cycle_count());
    if (g_unsupported_seen) state.SkipWithError("the workload hit a refused instruction");
}
BENCHMARK(BM_InterpreterMixedWorkload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
