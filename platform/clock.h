// Host monotonic clock and sleeps.
#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock.
std::uint64_t psx_host_mono_ms();
// Sleeps about us microseconds (nothing for 0).
void psx_host_sleep_micros(std::uint32_t us);
// Sleeps ms milliseconds, capped at 1,000,000 ms (nothing for 0).
void psx_host_sleep_ms(std::uint32_t ms);
