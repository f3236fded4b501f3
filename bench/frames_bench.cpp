// The program's own speed on a whole run: the program binary boots the
// frames program (tests/fixtures/frames) from its xorriso disc, headless,
// through the README's run path (--headless --game game.toml), and the
// guest draws 600 frames through polled GP0 writes, one per VBlank. Each
// iteration is one run, started with an argument vector and waited for;
// x_real_time is the console's time for 600 frames (NTSC, 59.94 Hz) over
// the run's wall time (x_real_time_cpu over its processor time). Two
// discs (tests/fixtures/frames/frames.cmake): the program in the game text
// window, as the boot demo is, and the same program above the text, on
// dirty pages. The goal is 8 times real time or faster.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

constexpr double kConsoleSeconds = 600.0 / 59.94;

// Runs the program on the frames configuration in a fresh working folder
// (its exit trace lands there); 0 on a clean exit.
int run_once(const std::string& cwd, const char* variant, double* cpu_seconds) {
    const std::string game = std::string(CORVANE_FRAMES_DIR) + "/" + variant + "/game.toml";
    const char* argv[] = {CORVANE_PROGRAM, "--headless", "--game", game.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, CORVANE_PROGRAM, &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    *cpu_seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FramesProgramRun(benchmark::State& state) {
    char tmpl[] = "/tmp/corvane_frames_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("cannot make a working folder");
        return;
    }
    const std::string cwd = tmpl;
    const char* variant = state.range(0) == 0 ? "text" : "high";
    double cpu_seconds = 0;
    for (auto _ : state) {
        if (run_once(cwd, variant, &cpu_seconds) != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    const std::string trace = cwd + "/psx_cps_exit_trace.json";
    std::remove(trace.c_str());
    rmdir(cwd.c_str());
    state.counters["x_real_time"] = benchmark::Counter(kConsoleSeconds * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    // The same against the run's processor time, steadier on a loaded machine.
    state.counters["x_real_time_cpu"] =
        kConsoleSeconds * static_cast<double>(state.iterations()) / (cpu_seconds > 0 ? cpu_seconds : 1);
}
// program 0: in the game text window (taken branches leave the interpreter
// for the dispatcher); 1: above it, on dirty pages.
BENCHMARK(BM_FramesProgramRun)->ArgName("program")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
