// Starting external programs: always with an argument vector (never a shell
// command string), output captured through a pipe, and a time limit.
#pragma once
#include <string>
#include <vector>

// Result codes besides a program's own exit status (0-255).
constexpr int HOST_PROCESS_START_FAILED = -1;  // pipe or process could not be created
constexpr int HOST_PROCESS_TIMED_OUT = -2;     // killed after the time limit
constexpr int HOST_PROCESS_SIGNALLED = -3;     // ended by a signal

// Called with every chunk the program writes to its standard output or
// standard error (both go to one pipe), in order.
using HostOutputFn = void (*)(const char* data, std::size_t size, void* ctx);

// Runs argv[0] (a path; no PATH search) with argv as its arguments. Its
// standard input is ours; output goes to `on_output`. With `lower_priority`
// the child runs below normal priority. A `timeout_seconds` of 0 means no
// limit; otherwise the child (and its process group) is killed at the limit.
int host_run_capture(const std::vector<std::string>& argv, HostOutputFn on_output, void* ctx,
                     unsigned timeout_seconds, bool lower_priority);

// True when `name` names an executable regular file in one of the folders
// of the PATH environment variable (split at ':').
bool host_program_on_path(const char* name);
// True when `path` is an existing regular file.
bool host_is_regular_file(const std::string& path);

// A child started in the background.
struct HostChild {
    int pid = -1;
    int out_fd = -1;  // read end of the one pipe carrying its stdout and stderr
};
// Starts argv (argv[0] searched on PATH when it holds no '/') without a
// shell: environment = ours with `extra_env` ("NAME=VALUE") added or
// replacing, working folder `cwd` (empty: ours), standard input /dev/null,
// its own process group, below normal priority, and killed when this
// process dies. False with a message in `error` when it cannot be started
// (including a program that cannot be executed).
bool host_process_start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                        const std::string& cwd, HostChild* child, std::string* error);
// Waits for the child to end and closes nothing: its exit status (0-255),
// or HOST_PROCESS_SIGNALLED.
int host_process_wait(HostChild* child);
// Kills the child's whole process group.
void host_process_kill_group(const HostChild& child);
