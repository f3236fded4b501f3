// Host monotonic clock and sleeps over clock_gettime/clock_nanosleep.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

std::uint64_t psx_host_mono_ms() {
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

void psx_host_sleep_micros(std::uint32_t us) {
    if (us == 0) return;
    timespec req{static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000L};
    // Relative sleep, resumed with the remainder when a signal cuts it short.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &req, &req) == EINTR) {
    }
}

void psx_host_sleep_ms(std::uint32_t ms) {
    if (ms == 0) return;
    const std::uint32_t capped = ms > 1000000u ? 1000000u : ms;
    psx_host_sleep_micros(capped * 1000u);
}
