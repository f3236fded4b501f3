#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool host_is_regular_file(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool host_program_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path || !name || !*name) return false;
    std::string all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (host_is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

static long long now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int host_run_capture(const std::vector<std::string>& argv, HostOutputFn on_output, void* ctx,
                     unsigned timeout_seconds, bool lower_priority) {
    if (argv.empty() || argv[0].empty()) return HOST_PROCESS_START_FAILED;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return HOST_PROCESS_START_FAILED;

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The child's standard output and error are the pipe's write end (dup2
    // clears close-on-exec on the copies); it gets its own process group so
    // that a time-out kills whatever it started too.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return HOST_PROCESS_START_FAILED;
    }
    if (lower_priority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 10);

    const long long deadline = timeout_seconds ? now_ms() + 1000LL * timeout_seconds : 0;
    bool timed_out = false;
    char buf[4096];
    for (;;) {
        int wait_ms = -1;
        if (deadline) {
            long long left = deadline - now_ms();
            if (left <= 0) {
                timed_out = true;
                break;
            }
            wait_ms = left > 1000 ? 1000 : static_cast<int>(left);
        }
        struct pollfd p = {fds[0], POLLIN, 0};
        int n = ::poll(&p, 1, wait_ms);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) continue;
        ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (on_output) on_output(buf, static_cast<std::size_t>(got), ctx);
    }
    ::close(fds[0]);
    if (timed_out) ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timed_out) return HOST_PROCESS_TIMED_OUT;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return HOST_PROCESS_SIGNALLED;
}

#include <sys/prctl.h>

namespace {

// argv[0] as a path: unchanged when it holds '/', else its first match on PATH.
std::string resolve_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t colon = all.find(':', start);
        const std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (host_is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

}  // namespace

bool host_process_start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                        const std::string& cwd, HostChild* child, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    child->pid = child->out_fd = -1;
    if (argv.empty() || argv[0].empty()) return fail("empty command");
    const std::string program = resolve_program(argv[0]);
    if (program.empty()) return fail("program not found on PATH");
    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls are made.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_store;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const std::size_t klen = eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e);
        bool replaced = false;
        for (const std::string& x : extra_env)
            replaced = replaced || (x.size() > klen && x[klen] == '=' && x.compare(0, klen, *e, klen) == 0);
        if (!replaced) env_store.emplace_back(*e);
    }
    for (const std::string& x : extra_env) env_store.push_back(x);
    std::vector<char*> envp;
    for (std::string& s : env_store) envp.push_back(s.data());
    envp.push_back(nullptr);
    int out[2], status_pipe[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return fail("cannot create the output pipe");
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return fail("cannot create the status pipe");
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {out[0], out[1], status_pipe[0], status_pipe[1]}) ::close(fd);
        return fail("fork failed");
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        ::setpriority(PRIO_PROCESS, 0, 10);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        int err = 0;
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) err = errno;
        if (!err) {
            ::execve(program.c_str(), args.data(), envp.data());
            err = errno;
        }
        ssize_t ignored = ::write(status_pipe[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // also from here, so the group exists before any kill
    ::close(out[1]);
    ::close(status_pipe[1]);
    int err = 0;
    ssize_t n;
    do {
        n = ::read(status_pipe[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(status_pipe[0]);
    if (n > 0) {
        ::close(out[0]);
        int st;
        ::waitpid(pid, &st, 0);
        return fail(err == ENOENT ? "working folder or program missing" : "program could not be executed");
    }
    child->pid = pid;
    child->out_fd = out[0];
    return true;
}

int host_process_wait(HostChild* child) {
    if (!child || child->pid <= 0) return HOST_PROCESS_START_FAILED;
    int st = 0;
    pid_t r;
    do {
        r = ::waitpid(child->pid, &st, 0);
    } while (r < 0 && errno == EINTR);
    child->pid = -1;
    if (r < 0) return HOST_PROCESS_START_FAILED;
    return WIFEXITED(st) ? WEXITSTATUS(st) : HOST_PROCESS_SIGNALLED;
}

void host_process_kill_group(const HostChild& child) {
    if (child.pid > 0) ::kill(-child.pid, SIGKILL);
}
