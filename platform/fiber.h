// Host fibers: cooperative threads with their own stacks, all run on the
// calling (emulation) thread. A switch saves only the callee-saved
// registers and the stack pointer (no system call for the signal mask),
// and tells AddressSanitizer about every stack change.
#pragma once
#include <cstdint>

using PsxFiberEntry = void (*)(void* param);

// The calling thread's fiber (created on first use; the same each time).
void* psx_fiber_convert_thread();
// The fiber now running; null while the thread was never converted.
void* psx_fiber_current();
// A new fiber that runs entry(param) on a stack of stack_size bytes (at
// least 64 KiB, rounded up to whole pages, with a guard page below);
// null when the memory cannot be had. The entry must never return: it
// switches to another fiber for the last time instead.
void* psx_fiber_create(std::uint64_t stack_size, PsxFiberEntry entry, void* param);
// Runs fiber until it switches back; returns at once for null or the
// running fiber.
void psx_fiber_switch(void* fiber);
// Frees a fiber that is not running (null and the thread's own fiber are
// ignored).
void psx_fiber_destroy(void* fiber);
