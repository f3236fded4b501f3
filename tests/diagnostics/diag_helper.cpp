// A small program for the crash, exit and freeze tests: it installs the
// program's handlers, then, by its argument, faults at a planted address,
// exits normally, waits for a signal, or holds its frame counter still.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "diagnostics/fatal.h"
#include "diagnostics/freeze_watchdog.h"
#include "diagnostics/png_writer.h"
#include "runtime/core/scheduler_services.h"

// The program's start-up settings that the frontend's code reads; this
// helper has no start-up of its own.
bool g_headless = true;
const char* g_active_config_path = nullptr;

namespace {
bool dump_exists() {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("psx_freeze_dump_", 0) == 0 &&
            e.path().extension() == ".json")
            return true;
    return false;
}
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
    if (!std::strcmp(mode, "abort")) std::abort();
    if (!std::strcmp(mode, "fatal")) psx_fatal_halt(nullptr);
    if (!std::strcmp(mode, "png") && argc > 4) {
        // A w x h picture whose pixel (x, y) is (x, y, x ^ y) mod 256.
        const uint32_t w = static_cast<uint32_t>(std::atoi(argv[2])), h = static_cast<uint32_t>(std::atoi(argv[3]));
        std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
            }
        std::FILE* f = std::fopen(argv[4], "wb");
        const bool ok = f && png_write_rgb(f, rgb.data(), w, h);
        if (f) std::fclose(f);
        return ok ? 0 : 1;
    }
    if (!std::strcmp(mode, "wait")) {
        std::puts("ready");
        std::fflush(stdout);
        for (;;) hold(1000);
    }
    if (!std::strcmp(mode, "freeze")) {
        // A hard freeze until the watchdog has written its dump (at least
        // 2.5 s; at most a minute on a loaded machine), frames again, then
        // a second stall, whose class is already done.
        freeze_heartbeat_start("psx-runtime");
        hold(2500);
        for (int waited = 0; waited < 60000 && !dump_exists(); waited += 50) hold(50);
        advance(2500);
        hold(2500);
        return 0;
    }
    return 2;
}
