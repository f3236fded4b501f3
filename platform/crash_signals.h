// Process-level crash and exit handling on POSIX: fatal signals run on an
// alternate stack, soft exits (SIGINT, SIGTERM, SIGHUP) only record which
// signal came and wake an exiting thread, and the main thread's stack can
// be captured from another thread.
#pragma once
#include <cstdint>

// What a fatal signal knew about the fault.
struct PlatformFault {
    int signo;
    int code;                  // siginfo code
    std::uintptr_t fault_addr; // faulting data address (SIGSEGV, SIGBUS), else 0
    const char* access;        // "read", "write", "execute" or "?"
    std::uint64_t rip, rsp, rax, rcx, rdx, r8, r9;
};

struct PlatformCrashHooks {
    void (*fault)(const PlatformFault* f);    // SIGSEGV, SIGBUS, SIGILL, SIGFPE; the process then dies of the signal
    void (*abort_signal)(int signo);          // SIGABRT; the signal is then raised again with its default action
    void (*soft_exit)(int signo);             // SIGINT, SIGTERM, SIGHUP: runs on the exiting thread, which then calls exit(0)
};

// Installs the handlers (once; later calls replace the hooks only).
void platform_crash_install(const PlatformCrashHooks& hooks);

// Remembers the calling thread as the main thread for stack captures.
void platform_main_thread_register();
int platform_is_main_thread();
int platform_main_thread_known();
// Captures the registered main thread's return addresses (at most max) by
// interrupting it with a signal; waits at most wait_ms. Returns the number
// captured, 0 when there is no main thread, it is the caller, or it did not
// answer in time.
int platform_main_stack_capture(void** frames, int max, int wait_ms);

// Executable mapping containing addr, from a snapshot of /proc/self/maps
// taken at the call: its start, its file offset and its path (static
// storage, "" when anonymous). Returns 0 when no executable mapping holds it.
int platform_exec_mapping(std::uintptr_t addr, std::uintptr_t* start, const char** path);
// The readable mapping of the snapshot that holds addr (a thread's stack:
// limit = lo, base = hi); 0 when none does.
int platform_mapping_bounds(std::uintptr_t addr, std::uintptr_t* lo, std::uintptr_t* hi);
// 1 when [addr, addr + len) lies in one readable mapping of the snapshot.
int platform_readable(std::uintptr_t addr, std::size_t len);
// Re-reads /proc/self/maps into the snapshot (no allocation).
void platform_maps_refresh();
