// A small program for the crash, exit and freeze tests: it installs the
// program's handlers, then, by its argument, faults at a planted address,
// exits normally, waits for a signal, or holds its frame counter still.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "diagnostics/fatal.h"
#include "diagnostics/freeze_watchdog.h"
#include "runtime/core/scheduler_services.h"

namespace {
void hold(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
void advance(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ++s_frame_count;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    psx_crash_trace_install_handlers();
    const char* mode = argv[1];
    if (!std::strcmp(mode, "segv") && argc > 2) {
        volatile int* p = reinterpret_cast<volatile int*>(std::strtoull(argv[2], nullptr, 0));
        *p = 1;
        return 3;
    }
    if (!std::strcmp(mode, "exit")) return 0;
    if (!std::strcmp(mode, "wait")) {
        std::puts("ready");
        std::fflush(stdout);
        for (;;) hold(1000);
    }
    if (!std::strcmp(mode, "freeze")) {
        freeze_heartbeat_start("psx-runtime");
        hold(2500);   // a hard freeze
        advance(2500);  // recovery: frames again
        hold(2500);   // a second stall: its class is done
        return 0;
    }
    return 2;
}
