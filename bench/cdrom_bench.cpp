// Sectors per second read from disc images (BIN/CUE and CHD) through the disc image
// reader, sequentially as the drive reads them, plus a CHD worst case where every read
// needs a new hunk. The images are made at start-up by tests/tools/make_disc.py.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace {

const std::string& disc_dir() {
    static std::string dir = [] {
        const fs::path script = fs::path(__FILE__).parent_path().parent_path() / "tests/tools/make_disc.py";
        const fs::path out = fs::temp_directory_path() / ("corvane_cdrom_bench_" + std::to_string(getpid()));
        const std::string cmd = "python3 '" + script.string() + "' '" + out.string() + "' --chd";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cdrom_bench: %s failed\n", cmd.c_str());
            std::exit(1);
        }
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("corvane_cdrom_bench_" + std::to_string(getpid()))); });
        return out.string();
    }();
    return dir;
}

template <bool Raw>
void read_sequential(benchmark::State& state, const char* name) {
    PS1::ISOReader r;
    if (!r.Open(disc_dir() + "/" + name)) {
        state.SkipWithError("cannot open the image");
        return;
    }
    const uint32_t count = r.GetSectorCount();
    uint8_t buf[2352];
    uint32_t lba = 0;
    for (auto _ : state) {
        const bool ok = Raw ? r.ReadRawSector(lba, buf) : r.ReadSector(lba, buf);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(buf[0]);
        if (++lba == count) lba = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sectors_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BinUserSectors(benchmark::State& s) { read_sequential<false>(s, "multi.cue"); }
void BM_BinRawSectors(benchmark::State& s) { read_sequential<true>(s, "multi.cue"); }
void BM_ChdUserSectors(benchmark::State& s) { read_sequential<false>(s, "multi.chd"); }
void BM_ChdRawSectors(benchmark::State& s) { read_sequential<true>(s, "multi.chd"); }

// Every read lands in another hunk (a stride past the hunk size): one decode per sector.
void BM_ChdSectorsEachInANewHunk(benchmark::State& state) {
    PS1::ISOReader r;
    if (!r.Open(disc_dir() + "/multi.chd")) {
        state.SkipWithError("cannot open the image");
        return;
    }
    const uint32_t count = r.GetSectorCount();
    uint8_t buf[2352];
    uint32_t lba = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.ReadRawSector(lba, buf));
        lba = (lba + 9) % count;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sectors_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BinUserSectors);
BENCHMARK(BM_BinRawSectors);
BENCHMARK(BM_ChdUserSectors);
BENCHMARK(BM_ChdRawSectors);
BENCHMARK(BM_ChdSectorsEachInANewHunk);

}  // namespace

BENCHMARK_MAIN();
