// POSIX crash and exit handling. Nothing here allocates once installed:
// the alternate stack, the maps snapshot and the capture buffer are static.
#include "platform/crash_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr std::size_t k_alt_stack_size = 256 * 1024;
alignas(16) unsigned char s_alt_stack[k_alt_stack_size];
PlatformCrashHooks s_hooks{};
std::atomic<int> s_installed{0};
int s_exit_pipe[2] = {-1, -1};

std::atomic<pid_t> s_main_tid{0};
constexpr int k_capture_max = 128;
void* s_capture[k_capture_max];
std::atomic<int> s_capture_count{0};
std::atomic<int> s_capture_state{0};  // 0 idle, 1 requested, 2 done
std::atomic<int> s_capture_busy{0};

pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }
int capture_signal() { return SIGRTMIN + 3; }

void on_fault(int signo, siginfo_t* info, void* uc_raw) {
    PlatformFault f{};
    f.signo = signo;
    f.code = info ? info->si_code : 0;
    f.access = "?";
    auto* uc = static_cast<ucontext_t*>(uc_raw);
    if (uc) {
        const greg_t* g = uc->uc_mcontext.gregs;
        f.rip = static_cast<std::uint64_t>(g[REG_RIP]);
        f.rsp = static_cast<std::uint64_t>(g[REG_RSP]);
        f.rax = static_cast<std::uint64_t>(g[REG_RAX]);
        f.rcx = static_cast<std::uint64_t>(g[REG_RCX]);
        f.rdx = static_cast<std::uint64_t>(g[REG_RDX]);
        f.r8 = static_cast<std::uint64_t>(g[REG_R8]);
        f.r9 = static_cast<std::uint64_t>(g[REG_R9]);
        if (signo == SIGSEGV || signo == SIGBUS) {
            const greg_t err = g[REG_ERR];
            f.access = (err & 0x10) ? "execute" : (err & 0x2) ? "write" : "read";
        }
    }
    if (info && (signo == SIGSEGV || signo == SIGBUS)) f.fault_addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (s_hooks.fault) s_hooks.fault(&f);
    // SA_RESETHAND restored the default action: returning re-runs the
    // faulting instruction, which ends the process with the signal.
    if (signo == SIGILL || signo == SIGFPE) {
        signal(signo, SIG_DFL);
        raise(signo);
    }
}

void on_abort(int signo) {
    if (s_hooks.abort_signal) s_hooks.abort_signal(signo);
    signal(signo, SIG_DFL);
    raise(signo);
}

void on_soft_exit(int signo) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    if (s_exit_pipe[1] >= 0) (void)!write(s_exit_pipe[1], &b, 1);
    errno = saved;
}

void* exit_thread_main(void*) {
    pthread_setname_np(pthread_self(), "psx-exit");
    for (;;) {
        unsigned char b = 0;
        const ssize_t n = read(s_exit_pipe[0], &b, 1);
        if (n == 1) {
            if (s_hooks.soft_exit) s_hooks.soft_exit(b);
            std::exit(0);
        }
        if (n < 0 && errno == EINTR) continue;
        return nullptr;
    }
}

void on_capture(int) {
    const int saved = errno;
    if (s_capture_state.load() == 1) {
        s_capture_count.store(backtrace(s_capture, k_capture_max));
        s_capture_state.store(2);
    }
    errno = saved;
}

void install_one(int signo, void (*h)(int, siginfo_t*, void*), int flags) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = h;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | flags;
    sigaction(signo, &sa, nullptr);
}
void install_plain(int signo, void (*h)(int), int flags) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = h;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | flags;
    sigaction(signo, &sa, nullptr);
}

// /proc/self/maps snapshot.
constexpr std::size_t k_maps_size = 256 * 1024;
char s_maps[k_maps_size];
std::size_t s_maps_len = 0;
char s_map_path[520];

bool parse_hex(const char*& p, const char* end, std::uintptr_t* out) {
    std::uintptr_t v = 0;
    const char* start = p;
    while (p < end) {
        const char c = *p;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else break;
        v = (v << 4) | static_cast<std::uintptr_t>(d);
        ++p;
    }
    *out = v;
    return p != start;
}

// Walks the snapshot; calls fn(lo, hi, perms, path, path_len) per line until it returns true.
template <typename Fn>
bool walk_maps(Fn fn) {
    const char* p = s_maps;
    const char* end = s_maps + s_maps_len;
    while (p < end) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!line_end) line_end = end;
        std::uintptr_t lo = 0, hi = 0;
        const char* q = p;
        if (parse_hex(q, line_end, &lo) && q < line_end && *q == '-' && (++q, parse_hex(q, line_end, &hi)) &&
            q + 5 <= line_end) {
            const char* perms = q + 1;
            const char* path = perms;
            int fields = 0;
            while (path < line_end && fields < 5) {  // perms offset dev inode, then the path
                while (path < line_end && *path != ' ') ++path;
                while (path < line_end && *path == ' ') ++path;
                ++fields;
            }
            if (fn(lo, hi, perms, path, static_cast<std::size_t>(line_end - path))) return true;
        }
        p = line_end + 1;
    }
    return false;
}

}  // namespace

void platform_maps_refresh() {
    s_maps_len = 0;
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    while (s_maps_len < k_maps_size - 1) {
        const ssize_t n = read(fd, s_maps + s_maps_len, k_maps_size - 1 - s_maps_len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        s_maps_len += static_cast<std::size_t>(n);
    }
    close(fd);
}

int platform_exec_mapping(std::uintptr_t addr, std::uintptr_t* start, const char** path) {
    std::uintptr_t found_lo = 0;
    bool ok = walk_maps([&](std::uintptr_t lo, std::uintptr_t hi, const char* perms, const char* p, std::size_t n) {
        if (addr < lo || addr >= hi || perms[2] != 'x') return false;
        found_lo = lo;
        const std::size_t keep = n < sizeof s_map_path - 1 ? n : sizeof s_map_path - 1;
        std::memcpy(s_map_path, p, keep);
        s_map_path[keep] = '\0';
        return true;
    });
    if (!ok) return 0;
    if (start) *start = found_lo;
    if (path) *path = s_map_path;
    return 1;
}

int platform_mapping_bounds(std::uintptr_t addr, std::uintptr_t* lo_out, std::uintptr_t* hi_out) {
    return walk_maps([&](std::uintptr_t lo, std::uintptr_t hi, const char* perms, const char*, std::size_t) {
               if (addr < lo || addr >= hi || perms[0] != 'r') return false;
               if (lo_out) *lo_out = lo;
               if (hi_out) *hi_out = hi;
               return true;
           })
               ? 1
               : 0;
}

int platform_readable(std::uintptr_t addr, std::size_t len) {
    return walk_maps([&](std::uintptr_t lo, std::uintptr_t hi, const char* perms, const char*, std::size_t) {
               return addr >= lo && addr + len <= hi && addr + len >= addr && perms[0] == 'r';
           })
               ? 1
               : 0;
}

void platform_crash_install(const PlatformCrashHooks& hooks) {
    s_hooks = hooks;
    if (s_installed.exchange(1)) return;
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a handler
    stack_t ss{};
    ss.ss_sp = s_alt_stack;
    ss.ss_size = sizeof s_alt_stack;
    sigaltstack(&ss, nullptr);
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) install_one(s, on_fault, SA_RESETHAND | SA_NODEFER);
    install_plain(SIGABRT, on_abort, SA_RESETHAND);
    if (pipe2(s_exit_pipe, O_CLOEXEC) == 0) {
        pthread_t t;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        if (pthread_create(&t, &attr, exit_thread_main, nullptr) == 0) {
            for (int s : {SIGINT, SIGTERM, SIGHUP}) install_plain(s, on_soft_exit, SA_RESTART);
        }
        pthread_attr_destroy(&attr);
    }
    install_plain(capture_signal(), on_capture, SA_RESTART);
}

void platform_main_thread_register() { s_main_tid.store(current_tid()); }
int platform_is_main_thread() { return s_main_tid.load() != 0 && s_main_tid.load() == current_tid(); }
int platform_main_thread_known() { return s_main_tid.load() != 0; }

int platform_main_stack_capture(void** frames, int max, int wait_ms) {
    const pid_t tid = s_main_tid.load();
    if (tid == 0 || tid == current_tid() || !frames || max <= 0) return 0;
    if (s_capture_busy.exchange(1)) return 0;
    s_capture_count.store(0);
    s_capture_state.store(1);
    int n = 0;
    if (syscall(SYS_tgkill, getpid(), tid, capture_signal()) == 0) {
        for (int waited = 0; waited < wait_ms && s_capture_state.load() != 2; ++waited) usleep(1000);
        if (s_capture_state.load() == 2) {
            n = s_capture_count.load();
            if (n > max) n = max;
            std::memcpy(frames, s_capture, static_cast<std::size_t>(n) * sizeof(void*));
        }
    }
    s_capture_state.store(0);
    s_capture_busy.store(0);
    return n;
}
