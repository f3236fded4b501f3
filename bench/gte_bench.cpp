// GTE speed: nanoseconds per RTPT and per NCCT through gte_execute, the
// entry compiled code and the interpreter use (register unpack, arithmetic,
// pack, busy time, without a stall on the previous command), on a register file that keeps every command on its
// ordinary path (divisions through the table, colours in range). Goals:
// RTPT under 60 ns and NCCT under 100 ns on one core. The second pair leaves
// out the busy time (psx_hle_gte_execute) to show the command alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/gte.h"
#include "runtime/core/memory.h"
#include "runtime/fakes/fake_log.h"

namespace {

u32 pack(int lo, int hi) { return (static_cast<u32>(lo) & 0xFFFFu) | (static_cast<u32>(hi) << 16); }

void setup(CPUState* cpu) {
    static std::vector<u8> rom(PSX_ROM_SIZE);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    psx_exec_core_reset(cpu);
    fake_devices_reset();
    fake_log_enable(false);
    // Rotation about y by ~30 degrees, camera 2000 units away, H = 300.
    gte_write_ctrl(cpu, 0, pack(3547, 0));
    gte_write_ctrl(cpu, 1, pack(2048, 0));
    gte_write_ctrl(cpu, 2, pack(4096, 0));
    gte_write_ctrl(cpu, 3, pack(-2048, 0));
    gte_write_ctrl(cpu, 4, 3547);
    gte_write_ctrl(cpu, 5, 10);
    gte_write_ctrl(cpu, 6, static_cast<u32>(-20));
    gte_write_ctrl(cpu, 7, 2000);
    gte_write_ctrl(cpu, 24, 160u << 16);
    gte_write_ctrl(cpu, 25, 120u << 16);
    gte_write_ctrl(cpu, 26, 300);
    gte_write_ctrl(cpu, 27, static_cast<u32>(-0x100));
    gte_write_ctrl(cpu, 28, 0x1400000);
    // Light and colour matrices, background and far colour.
    for (u32 r = 8; r <= 11; ++r) gte_write_ctrl(cpu, r, pack(0x0800, 0x0400));
    gte_write_ctrl(cpu, 12, 0x0C00);
    for (u32 r = 13; r <= 15; ++r) gte_write_ctrl(cpu, r, 0x200);
    for (u32 r = 16; r <= 19; ++r) gte_write_ctrl(cpu, r, pack(0x0600, 0x0300));
    gte_write_ctrl(cpu, 20, 0x0900);
    gte_write_data(cpu, 0, pack(-100, 50));
    gte_write_data(cpu, 1, 30);
    gte_write_data(cpu, 2, pack(120, -40));
    gte_write_data(cpu, 3, static_cast<u32>(-60));
    gte_write_data(cpu, 4, pack(10, 90));
    gte_write_data(cpu, 5, 200);
    gte_write_data(cpu, 6, 0x30808080u);
}

void run(benchmark::State& state, u32 command, void (*exec)(CPUState*, u32)) {
    static CPUState cpu;
    setup(&cpu);
    if ((command & 0x3Fu) == 0x3Fu) {
        // Unit normals (4.12) for the lighting commands.
        gte_write_data(&cpu, 0, pack(0x0800, 0x0400));
        gte_write_data(&cpu, 1, 0x0DB0);
        gte_write_data(&cpu, 2, pack(0x0100, 0x0F00));
        gte_write_data(&cpu, 3, 0x0500);
        gte_write_data(&cpu, 4, pack(0x0B50, 0x0000));
        gte_write_data(&cpu, 5, 0x0B50);
    }
    const u32 v0 = cpu.gte_data[0];
    u32 n = 0;
    for (auto _ : state) {
        // Vary the input a little so nothing is hoisted out of the loop.
        cpu.gte_data[0] = v0 + (n++ & 7u);
        // The CPU has run other instructions since the previous command:
        // no stall on the busy time (the interpreter benchmark counts those).
        cpu.gte_ready = 0;
        exec(&cpu, command);
        benchmark::DoNotOptimize(cpu.gte_data[14]);
        benchmark::DoNotOptimize(cpu.gte_data[22]);
    }
    if (cpu.gte_ctrl[31] & 0x80000000u) state.SkipWithError("the command saturated: not its ordinary path");
}

void BM_GteRtpt(benchmark::State& state) { run(state, 0x00080030u, gte_execute); }
void BM_GteNcct(benchmark::State& state) { run(state, 0x0008043Fu, gte_execute); }
void BM_GteRtptNoBusyTime(benchmark::State& state) { run(state, 0x00080030u, psx_hle_gte_execute); }
void BM_GteNcctNoBusyTime(benchmark::State& state) { run(state, 0x0008043Fu, psx_hle_gte_execute); }
BENCHMARK(BM_GteRtpt);
BENCHMARK(BM_GteNcct);
BENCHMARK(BM_GteRtptNoBusyTime);
BENCHMARK(BM_GteNcctNoBusyTime);

}  // namespace


BENCHMARK_MAIN();
