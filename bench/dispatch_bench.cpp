// Cost of a dispatch-table lookup and of the text check that precedes every
// run of compiled game code. The table is built here with the game's shape:
// ~2,600 functions spread over the whole text window, each with its entry and
// six resume rows (about 18,000 rows).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/core/code_integrity.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/exec_core.h"
#include "runtime/core/memory.h"

namespace {

constexpr u32 k_window_lo = 0x80011CA8;
constexpr u32 k_window_hi = 0x800AEF94;  // inclusive
constexpr u32 k_words = (k_window_hi - k_window_lo) / 4 + 1;
constexpr u32 k_fn_bytes = 0xF0;
constexpr u32 k_rows_per_fn = 7;

void bench_native_fn(CPUState*) {}

struct BenchTables {
    std::vector<PsxDispatchRow> rows;
    std::vector<u16> index;
    std::vector<u32> ranges;
    std::vector<u32> hits;  // row addresses in a scattered order
    PsxDispatchTables tables{};

    BenchTables() : index(k_words, 0) {
        u32 fn_index = 0;
        for (u32 start = k_window_lo; start + k_fn_bytes <= k_window_hi + 4; start += k_fn_bytes, ++fn_index) {
            ranges.push_back(start);
            ranges.push_back(k_fn_bytes);
            for (u32 r = 0; r < k_rows_per_fn; ++r) {
                u32 addr = start + r * (k_fn_bytes / k_rows_per_fn & ~3u);
                rows.push_back({addr, r ? addr : 0, fn_index, 1, &bench_native_fn});
                index[(addr - k_window_lo) / 4] = static_cast<u16>(rows.size());
            }
        }
        ranges.push_back(0);
        ranges.push_back(0);
        tables = {rows.data(), static_cast<u32>(rows.size()), index.data(), k_window_lo & 0x1FFFFFFF, k_words,
                  ranges.data(), fn_index};
        u32 x = 12345;
        for (u32 i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            hits.push_back(rows[(x >> 8) % rows.size()].addr);
        }
    }
};

BenchTables& bench_tables() {
    static BenchTables t;
    return t;
}

// Guest RAM holding a text image equal to the reference, tables installed.
void setup_text() {
    static std::vector<u8> rom(PSX_ROM_SIZE, 0);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    static CPUState core;
    psx_exec_core_reset(&core);
    g_text_image_lo = 0x10000;
    g_overlay_region_floor = 0xAF000;
    const u32 lo = k_window_lo & 0x1FFFFFFF, size = k_words * 4;
    static std::vector<u8> text(size);
    for (u32 i = 0; i < size; ++i) text[i] = static_cast<u8>(i * 31 + 7);
    std::memcpy(g_psx_ram + lo, text.data(), size);
    dirty_ram_register_text_image(lo, text.data(), size);
    psx_dispatch_tables_install(&bench_tables().tables);
}

void BM_LookupHit(benchmark::State& state) {
    psx_dispatch_tables_install(&bench_tables().tables);
    const std::vector<u32>& hits = bench_tables().hits;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(psx_game_lookup(hits[i]));
        i = (i + 1) & 4095;
    }
    psx_dispatch_tables_install(nullptr);
}
BENCHMARK(BM_LookupHit);

void BM_LookupMiss(benchmark::State& state) {
    psx_dispatch_tables_install(&bench_tables().tables);
    const std::vector<u32>& hits = bench_tables().hits;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(psx_game_lookup(hits[i] + 4));  // inside a function, no row
        i = (i + 1) & 4095;
    }
    psx_dispatch_tables_install(nullptr);
}
BENCHMARK(BM_LookupMiss);

void BM_TextNativeOkCleanPage(benchmark::State& state) {
    setup_text();
    const std::vector<u32>& hits = bench_tables().hits;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(psx_game_text_native_ok(hits[i]));
        i = (i + 1) & 4095;
    }
    psx_dispatch_tables_install(nullptr);
}
BENCHMARK(BM_TextNativeOkCleanPage);

// Every page of the text holds one changed byte outside the checked
// function, so each check compares the function's whole range.
void BM_TextNativeOkModifiedPage(benchmark::State& state) {
    setup_text();
    const u32 lo = k_window_lo & 0x1FFFFFFF;
    for (u32 page = lo >> 12; page <= (k_window_hi & 0x1FFFFFFF) >> 12; ++page) {
        u32 phys = (page << 12) + 0xFFC;
        psx_write_byte(phys, static_cast<u8>(g_psx_ram[phys] ^ 0xFF));
    }
    std::vector<u32> probes;
    for (u32 addr : bench_tables().hits) {
        const PsxDispatchRow* row = psx_game_lookup(addr);
        u32 start = bench_tables().ranges[2 * row->range_index] & 0x1FFFFFFF;
        u32 end = start + k_fn_bytes;
        bool touches = false;
        for (u32 page = start >> 12; page <= (end - 1) >> 12; ++page) {
            u32 changed = (page << 12) + 0xFFC;
            touches |= changed >= start && changed < end;
        }
        if (!touches) probes.push_back(addr);
    }
    size_t i = 0;
    int ok = 1;
    for (auto _ : state) {
        ok &= psx_game_text_native_ok(probes[i]);
        i = (i + 1) % probes.size();
    }
    if (!ok) state.SkipWithError("a probed range did not match");
    psx_dispatch_tables_install(nullptr);
}
BENCHMARK(BM_TextNativeOkModifiedPage);

}  // namespace

BENCHMARK_MAIN();
