// Xvfb for the tests that need a real X display: started on a free display
// numbered from the test's pid, stopped at the end.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// 1 once the server accepts connections on its socket (the socket file
// appears before it listens).
inline bool xvfb_accepts(const std::string& sock) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// SDL initialised on the test's Xvfb: a server that has just started can
// refuse its first clients for a moment, so a failed start is tried again
// for up to ten seconds.
template <typename Init>
inline bool sdl_init_on_xvfb(Init init) {
    for (int i = 0; i < 100; ++i) {
        if (init()) return true;
        ::usleep(100000);
    }
    return false;
}

// The pid in an X server's lock file (-1 when it cannot be read).
inline pid_t xvfb_lock_pid(const std::string& lock) {
    const int fd = ::open(lock.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

// Xvfb's pid (with DISPLAY set for it), or -1 when none could start.
inline pid_t start_xvfb() {
    namespace fs = std::filesystem;
    const int first = 100 + static_cast<int>(::getpid() % 800);
    for (int display = first; display < first + 40; ++display) {
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(display);
        if (fs::exists(lock) || fs::exists(sock)) continue;
        const std::string name = ":" + std::to_string(display);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The server's own chatter stays out of the test's output.
            const int null_fd = ::open("/dev/null", O_WRONLY);
            if (null_fd >= 0) {
                ::dup2(null_fd, 1);
                ::dup2(null_fd, 2);
            }
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 300; ++i) {
            // The server that answers must be ours: two tests that pick the
            // same free display at once both start a server, and the one
            // that loses the lock would otherwise use the other's server and
            // lose it when that test ends.
            if (fs::exists(sock) && xvfb_accepts(sock)) {
                if (xvfb_lock_pid(lock) != pid) break;
                ::setenv("DISPLAY", name.c_str(), 1);
                return pid;
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
            ::usleep(100000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return -1;
}

inline void stop_xvfb(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}
