// Autocompile: runs the configured overlay compile command in the
// background, publishes every library it announces into the running loader
// (prepared on a worker thread, committed on the emulation thread at most
// one per VBlank), rescans the cache when it ends and backs off after
// failures.
#include <sys/stat.h>
#include <unistd.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_internal.h"
#include "platform/process.h"

namespace {

constexpr std::size_t k_cmd_limit = 8191;
constexpr std::size_t k_tail_keep = 8192;
constexpr std::size_t k_line_limit = 1024;
u64 s_run_limit_ms = 15ull * 60 * 1000;  // a run still going after 15 minutes is killed

std::vector<std::string> s_argv;
std::string s_cwd, s_cache_root, s_captures, s_degraded;
bool s_configured_once = false;

// Never destroyed either: a thread may still wait on them at exit.
std::mutex& s_out_lock = *new std::mutex;
std::condition_variable& s_publish_cv = *new std::condition_variable;
std::atomic<int> s_state{0};
HostChild s_child;
// Never destroyed: threads still running when the process ends must not
// terminate it.
std::thread& s_prepare_thread = *new std::thread;
std::thread& s_watch_thread = *new std::thread;
u32 s_runs = 0, s_fails = 0, s_consecutive_fails = 0;
u64 s_retry_not_before_ms = 0;
bool s_reported_broken = false;
i32 s_exit_code = -1;
u32 s_shard_ok = 0, s_shard_fail = 0, s_shard_skipped = 0, s_shard_fail_total = 0, s_rescans = 0;
bool s_shard_result_seen = false;
std::string s_out;
std::string s_child_line;
bool s_child_line_overflow = false;

struct PublishRequest {
    OverlayPublication* prepared = nullptr;
    std::string path;
};
std::deque<PublishRequest> s_publish_raw, s_publish_ready;
u32 s_publish_ready_count = 0, s_publish_ready_highwater = 0, s_publish_preparing = 0, s_publish_commit_active = 0;
bool s_publish_input_done = false, s_publish_stop = false;
u32 s_publish_drops_run = 0, s_publish_parse_fail_run = 0, s_publish_load_fail_run = 0;
u32 s_publish_prepare_count = 0, s_publish_prepare_fail = 0, s_publish_prepare_retry = 0, s_publish_prepare_giveup = 0;
u64 s_publish_prepare_total_us = 0, s_publish_prepare_max_us = 0, s_publish_prepare_last_us = 0;

u64 now_ms() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool is_absolute(const std::string& p) {
    return !p.empty() && (p[0] == '/' || p[0] == '\\' ||
                          (p.size() > 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                           (p[2] == '/' || p[2] == '\\')));
}

void finish_line_locked() {
    if (s_child_line_overflow) {
        ++s_publish_parse_fail_run;
    } else {
        u32 ok = 0, failed = 0, skipped = 0;
        if (autocompile_parse_result_line(s_child_line.c_str(), &ok, &failed, &skipped)) {
            s_shard_ok = ok;
            s_shard_fail = failed;
            s_shard_skipped = skipped;
            s_shard_result_seen = true;
        } else if (s_child_line.compare(0, 20, "PSX_SHARD_PUBLISHED ") == 0 && s_child_line.size() > 20) {
            const std::string path = s_child_line.substr(20);
            if (path.size() >= OVL_PATH_MAX) {
                ++s_publish_parse_fail_run;
            } else {
                s_publish_raw.push_back({nullptr, path});
                s_publish_cv.notify_all();
            }
        }
    }
    s_child_line.clear();
    s_child_line_overflow = false;
}

void watch_main(HostChild child) {
    char buf[1024];
    const u64 deadline = now_ms() + s_run_limit_ms;
    bool timed_out = false;
    for (;;) {
        const u64 now = now_ms();
        if (now >= deadline) {
            host_process_kill_group(child);
            timed_out = true;
            break;
        }
        pollfd pfd{child.out_fd, POLLIN, 0};
        const u64 wait = deadline - now;
        const int pr = ::poll(&pfd, 1, static_cast<int>(wait > 60000 ? 60000 : wait));
        if (pr < 0 && errno == EINTR) continue;
        if (pr == 0) continue;
        const ssize_t n = ::read(child.out_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard<std::mutex> g(s_out_lock);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\r') continue;
            if (c == '\n') {
                finish_line_locked();
            } else if (s_child_line.size() + 1 >= k_line_limit) {
                s_child_line_overflow = true;
            } else {
                s_child_line += c;
            }
        }
        s_out.append(buf, static_cast<std::size_t>(n));
        if (s_out.size() > k_tail_keep) s_out.erase(0, s_out.size() - k_tail_keep);
    }
    ::close(child.out_fd);
    HostChild c = child;
    const int status = host_process_wait(&c);
    std::lock_guard<std::mutex> g(s_out_lock);
    if (!s_child_line.empty() || s_child_line_overflow) ++s_publish_parse_fail_run;
    s_child_line.clear();
    s_child_line_overflow = false;
    s_child.pid = -1;
    s_exit_code = timed_out ? -1 : (status >= 0 ? status : -1);
    if (timed_out) s_out += "\n[corvane: compile run killed after 15 minutes]\n";
    s_publish_input_done = true;
    s_publish_cv.notify_all();
}

void prepare_main() {
    std::unique_lock<std::mutex> lk(s_out_lock);
    for (;;) {
        s_publish_cv.wait(lk, [] { return !s_publish_raw.empty() || s_publish_stop || s_publish_input_done; });
        if (s_publish_stop || (s_publish_raw.empty() && s_publish_input_done)) {
            if (!s_publish_stop) s_state = 2;
            return;
        }
        s_publish_cv.wait(lk, [] { return (s_publish_commit_active == 0 && s_publish_ready_count == 0) || s_publish_stop; });
        if (s_publish_stop) continue;
        PublishRequest req = std::move(s_publish_raw.front());
        s_publish_raw.pop_front();
        ++s_publish_preparing;
        lk.unlock();
        OverlayPublication* p = nullptr;
        u64 us = 0;
        for (int attempt = 0; attempt < 3 && !p; ++attempt) {
            if (attempt) {
                {
                    std::lock_guard<std::mutex> g(s_out_lock);
                    ++s_publish_prepare_retry;
                    if (s_publish_stop) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            const auto t0 = std::chrono::steady_clock::now();
            p = overlay_loader_prepare_published(req.path.c_str());
            us = static_cast<u64>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
        }
        lk.lock();
        s_publish_prepare_total_us += us;
        s_publish_prepare_last_us = us;
        if (us > s_publish_prepare_max_us) s_publish_prepare_max_us = us;
        --s_publish_preparing;
        ++s_publish_prepare_count;
        if (!p) {
            ++s_publish_prepare_fail;
            ++s_publish_prepare_giveup;
            ++s_publish_load_fail_run;
            continue;
        }
        s_publish_cv.wait(lk, [] { return s_publish_ready_count == 0 || s_publish_stop; });
        if (s_publish_stop) {
            overlay_loader_discard_prepared(p);
            continue;
        }
        req.prepared = p;
        s_publish_ready.push_back(std::move(req));
        s_publish_ready_count = 1;
        if (s_publish_ready_highwater < 1) s_publish_ready_highwater = 1;
        s_publish_cv.notify_all();
    }
}

void empty_queues_locked() {
    for (PublishRequest& r : s_publish_ready) overlay_loader_discard_prepared(r.prepared);
    s_publish_ready.clear();
    s_publish_raw.clear();
    s_publish_ready_count = 0;
}

void join_threads() {
    if (s_prepare_thread.joinable()) s_prepare_thread.join();
    if (s_watch_thread.joinable()) s_watch_thread.join();
}

}  // namespace

int autocompile_parse_result_line(const char* line, u32* ok, u32* failed, u32* skipped) {
    if (!line) return 0;
    const char* p = line;
    auto ws = [&] {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    };
    auto lit = [&](const char* s) {
        const std::size_t n = std::strlen(s);
        if (std::strncmp(p, s, n) != 0) return false;
        p += n;
        return true;
    };
    auto num = [&](u32* out) {
        ws();
        if (*p < '0' || *p > '9') return false;
        u64 v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + static_cast<u64>(*p++ - '0');
            if (v > 0xFFFFFFFFull) return false;
        }
        *out = static_cast<u32>(v);
        return true;
    };
    u32 a = 0, b = 0, c = 0;
    if (!lit("PSX_SHARD_RESULT")) return 0;
    ws();
    if (!lit("ok=") || !num(&a)) return 0;
    ws();
    if (!lit("failed=") || !num(&b)) return 0;
    ws();
    if (!lit("skipped=") || !num(&c)) return 0;
    // Further items: blanks, then key=digits.
    for (;;) {
        const char* before = p;
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        if (p == before) return 0;
        const char* k = p;
        while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
        if (p == k || *p != '=') return 0;
        ++p;
        if (*p < '0' || *p > '9') return 0;
        while (*p >= '0' && *p <= '9') ++p;
    }
    if (ok) *ok = a;
    if (failed) *failed = b;
    if (skipped) *skipped = c;
    return 1;
}

void autocompile_set_degraded(const char* fmt, ...) {
    if (!s_degraded.empty()) return;
    char buf[600];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s_degraded = buf;
}

const char* autocompile_degraded_reason() { return s_degraded.empty() ? nullptr : s_degraded.c_str(); }

void autocompile_set_cache_paths(const char* cache_root, const char* store) {
    s_cache_root = std::string(cache_root ? cache_root : "").substr(0, 511);
    s_captures = std::string(store ? store : "").substr(0, 511);
}

int autocompile_configure_argv(const std::vector<std::string>& argv, const char* cwd) {
    std::size_t len = 0;
    for (const std::string& a : argv) len += a.size() + (len ? 1 : 0);
    s_cwd = cwd ? std::string(cwd).substr(0, 511) : std::string();
    s_configured_once = true;
    if (len > k_cmd_limit) {
        std::fprintf(stderr,
                     "corvane: overlay autocompile command is %zu chars, over the %zu-char limit; autocompile "
                     "DISABLED. Shorten the command (an @file for long --force-interior lists) instead of relying on "
                     "truncation.\n",
                     len, k_cmd_limit);
        s_argv.clear();
        return 0;
    }
    s_argv = argv;
    if (argv.empty()) return 1;
    const std::string& first = argv[0];
    if (host_is_regular_file(first) || host_program_on_path(first.c_str())) {
        std::printf("corvane: overlay autocompile interpreter: %s\n", first.c_str());
    } else {
        autocompile_set_degraded("overlay autocompile interpreter \"%s\" does not resolve on PATH; every compile run "
                                 "will fail and overlay execution will stay in the interpreter.",
                                 first.c_str());
        std::printf("corvane: overlay autocompile interpreter '%s' does not resolve on PATH \xE2\x80\x94 every compile run "
                    "will fail.\n",
                    first.c_str());
    }
    for (const char* opt : {"--recompiler", "--runtime-include"}) {
        const std::size_t ol = std::strlen(opt);
        for (std::size_t i = 1; i < argv.size(); ++i) {
            std::string value;
            if (argv[i] == opt && i + 1 < argv.size()) value = argv[i + 1];
            else if (argv[i].size() > ol && argv[i].compare(0, ol, opt) == 0 && argv[i][ol] == '=') value = argv[i].substr(ol + 1);
            else continue;
            value = value.substr(0, 259);
            const std::string resolved = (!is_absolute(value) && !s_cwd.empty()) ? s_cwd + "/" + value : value;
            struct stat st {};
            if (::stat(resolved.c_str(), &st) != 0) {
                autocompile_set_degraded("overlay autocompile cannot start: %s \"%s\" does not exist (resolved to "
                                         "\"%s\"). Every compile will fail and overlay execution will stay in the "
                                         "interpreter. Fix the path in [runtime] overlay_autocompile_cmd, or build the "
                                         "recompiler where it points.",
                                         opt, value.c_str(), resolved.c_str());
                std::printf("corvane: WARNING: overlay autocompile %s \"%s\" does not exist (resolved to \"%s\").\n  "
                            "Every overlay compile will fail and execution will stay in the interpreter.\n  Query the "
                            "debug server's autocompile_status (\"degraded_reason\") to see this without a console.\n",
                            opt, value.c_str(), resolved.c_str());
            }
            break;
        }
    }
    std::fflush(stdout);
    return 1;
}

int autocompile_configured() { return s_argv.empty() ? 0 : 1; }
int autocompile_busy() { return s_state.load() != 0 ? 1 : 0; }

void autocompile_note_failure() {
    ++s_fails;
    if (s_consecutive_fails <= 30) ++s_consecutive_fails;
    const u32 shift = s_consecutive_fails - 1 < 18 ? s_consecutive_fails - 1 : 18;
    u64 wait = 1000ull << shift;
    if (wait > 300000) wait = 300000;
    s_retry_not_before_ms = now_ms() + wait;
    if (s_consecutive_fails >= 3 && !s_reported_broken) {
        s_reported_broken = true;
        autocompile_set_degraded("overlay autocompile failed %u consecutive runs (last exit %d); nothing is being "
                                 "compiled to native code, so overlay execution stays in the interpreter. Check "
                                 "[runtime] overlay_autocompile_cmd in game.toml: every path in it must resolve from "
                                 "the process working directory.",
                                 s_consecutive_fails, s_exit_code);
        std::string tail;
        {
            std::lock_guard<std::mutex> g(s_out_lock);
            tail = s_out.size() > k_cmd_limit ? s_out.substr(s_out.size() - k_cmd_limit) : s_out;
        }
        std::printf("corvane: WARNING: overlay autocompile has failed %u consecutive runs (last exit %d).\n  Nothing "
                    "is being compiled to native code, so overlay execution stays in the interpreter and\n  frame "
                    "times will be far worse than this build is capable of.\n  Check [runtime] overlay_autocompile_cmd "
                    "in game.toml: every path in it must resolve from the\n  process working directory, and the "
                    "recompiler and tools/compile_overlays.py it names must exist.\n  Last compiler output:\n%s%s",
                    s_consecutive_fails, s_exit_code, tail.empty() ? "    (no output captured)\n" : tail.c_str(),
                    (!tail.empty() && tail.back() != '\n') ? "\n" : "");
        std::fflush(stdout);
    }
}

int autocompile_request() {
    if (s_argv.empty() || s_state.load() != 0) return 0;
    if (s_retry_not_before_ms && now_ms() < s_retry_not_before_ms) return 0;
    {
        std::lock_guard<std::mutex> g(s_out_lock);
        if (s_publish_preparing || s_publish_commit_active) return 0;
        empty_queues_locked();
        s_publish_ready_highwater = 0;
        s_publish_drops_run = s_publish_parse_fail_run = s_publish_load_fail_run = 0;
        s_publish_prepare_count = s_publish_prepare_fail = s_publish_prepare_retry = s_publish_prepare_giveup = 0;
        s_publish_prepare_total_us = s_publish_prepare_max_us = s_publish_prepare_last_us = 0;
        s_publish_stop = s_publish_input_done = false;
        s_child_line.clear();
        s_child_line_overflow = false;
        s_out.clear();
        s_exit_code = -1;
        s_shard_ok = s_shard_fail = s_shard_skipped = 0;
        s_shard_result_seen = false;
    }
    std::vector<std::string> env;
    if (!s_cache_root.empty()) env.push_back("PSX_OVERLAY_CACHE_DIR=" + s_cache_root);
    if (!s_captures.empty()) env.push_back("PSX_OVERLAY_CAPTURES=" + s_captures);
    env.push_back("PSX_OVERLAY_LIVE_AUTOCOMPILE=1");
    env.push_back("PSX_OVERLAY_FLAVOR=2");
    env.push_back(std::string("PSX_OVERLAY_ARCH_ABI=") + overlay_loader_arch_abi());
    HostChild child;
    std::string why;
    if (!host_process_start(s_argv, env, s_cwd, &child, &why)) {
        {
            std::lock_guard<std::mutex> g(s_out_lock);
            s_out = "[corvane: compile command could not start: " + why + "]\n";
        }
        autocompile_note_failure();
        return 0;
    }
    s_child = child;
    s_state = 1;
    ++s_runs;
    s_prepare_thread = std::thread(prepare_main);
    s_watch_thread = std::thread(watch_main, child);
    return 1;
}

void autocompile_poll_main() {
    if (!s_configured_once) return;
    PublishRequest take;
    bool have = false;
    {
        std::lock_guard<std::mutex> g(s_out_lock);
        if (!s_publish_ready.empty()) {
            take = std::move(s_publish_ready.front());
            s_publish_ready.pop_front();
            --s_publish_ready_count;
            ++s_publish_commit_active;
            have = true;
        }
    }
    if (have) {
        const int r = overlay_loader_commit_published(take.prepared);
        std::lock_guard<std::mutex> g(s_out_lock);
        if (r <= 0) ++s_publish_load_fail_run;
        --s_publish_commit_active;
        ++s_rescans;
        s_publish_cv.notify_all();
    }
    if (s_state.load() != 2) return;
    {
        std::lock_guard<std::mutex> g(s_out_lock);
        if (!s_publish_raw.empty() || !s_publish_ready.empty() || s_publish_preparing || s_publish_commit_active) return;
    }
    join_threads();
    bool fail = false;
    {
        std::lock_guard<std::mutex> g(s_out_lock);
        bool valid = s_shard_result_seen;
        if (!valid) {
            const std::size_t at = s_out.rfind("PSX_SHARD_RESULT");
            if (at != std::string::npos) {
                std::string line = s_out.substr(at, 255);
                line = line.substr(0, line.find('\n'));
                valid = autocompile_parse_result_line(line.c_str(), &s_shard_ok, &s_shard_fail, &s_shard_skipped);
            }
        }
        if (valid && s_shard_fail > 0) s_shard_fail_total += s_shard_fail;
        fail = s_exit_code != 0 || !valid || s_shard_fail > 0 || s_publish_drops_run || s_publish_load_fail_run ||
               s_publish_parse_fail_run;
    }
    s_state = 0;
    overlay_loader_rescan();
    ++s_rescans;
    if (fail) {
        autocompile_note_failure();
    } else {
        s_consecutive_fails = 0;
        s_retry_not_before_ms = 0;
    }
}

void autocompile_shutdown() {
    if (!s_configured_once) return;
    HostChild child;
    {
        std::lock_guard<std::mutex> g(s_out_lock);
        s_publish_stop = true;
        s_publish_cv.notify_all();
        child = s_child;
    }
    if (child.pid > 0) host_process_kill_group(child);
    join_threads();
    std::lock_guard<std::mutex> g(s_out_lock);
    empty_queues_locked();
    s_state = 0;
}

int json_escape_into(char* out, std::size_t size, const char* bytes, std::size_t len) {
    if (!out || size == 0) return 0;
    std::size_t o = 0;
    for (std::size_t i = 0; i < len && o + 8 < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') continue;
        if (c == '\t') o += static_cast<std::size_t>(std::snprintf(out + o, size - o, "\\t"));
        else if (c == '\n') o += static_cast<std::size_t>(std::snprintf(out + o, size - o, "\\n"));
        else if (c == '"' || c == '\\') {
            out[o++] = '\\';
            out[o++] = static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) o += static_cast<std::size_t>(std::snprintf(out + o, size - o, "\\u%04x", c));
        else out[o++] = static_cast<char>(c);
    }
    out[o] = 0;
    return static_cast<int>(o);
}

int autocompile_status_json(char* buf, int size) {
    char reason[720], tail[2048];
    json_escape_into(reason, sizeof reason, s_degraded.data(), s_degraded.size());
    std::lock_guard<std::mutex> g(s_out_lock);
    const std::size_t from = s_out.size() > 900 ? s_out.size() - 900 : 0;
    json_escape_into(tail, sizeof tail, s_out.data() + from, s_out.size() - from);
    const int st = s_state.load();
    const u64 now = now_ms();
    return std::snprintf(
        buf, static_cast<std::size_t>(size),
        "{\"degraded\":%d,\"degraded_reason\":\"%s\",\"configured\":%d,\"state\":\"%s\",\"runs\":%u,\"fails\":%u,"
        "\"rescans\":%u,\"last_exit\":%d,\"consecutive_fails\":%u,\"retry_ms\":%llu,\"shard_ok\":%u,\"shard_fail\":%u,"
        "\"shard_skipped\":%u,\"shard_fail_total\":%u,\"shard_result_seen\":%d,\"publish_ready\":%u,"
        "\"publish_ready_highwater\":%u,\"publish_preparing\":%u,\"publish_prepare_count\":%u,"
        "\"publish_prepare_fail\":%u,\"publish_prepare_retry\":%u,\"publish_prepare_giveup\":%u,"
        "\"publish_prepare_total_us\":%llu,\"publish_prepare_max_us\":%llu,\"publish_prepare_last_us\":%llu,"
        "\"output_tail\":\"%s\"}",
        s_degraded.empty() ? 0 : 1, reason, autocompile_configured(), st == 1 ? "running" : st == 2 ? "done" : "idle",
        s_runs, s_fails, s_rescans, s_exit_code, s_consecutive_fails,
        static_cast<unsigned long long>(s_retry_not_before_ms > now ? s_retry_not_before_ms - now : 0), s_shard_ok,
        s_shard_fail, s_shard_skipped, s_shard_fail_total, s_shard_result_seen ? 1 : 0, s_publish_ready_count,
        s_publish_ready_highwater, s_publish_preparing, s_publish_prepare_count, s_publish_prepare_fail,
        s_publish_prepare_retry, s_publish_prepare_giveup, static_cast<unsigned long long>(s_publish_prepare_total_us),
        static_cast<unsigned long long>(s_publish_prepare_max_us),
        static_cast<unsigned long long>(s_publish_prepare_last_us), tail);
}

void autocompile_get_counts(u32* runs, u32* fails, u32* consecutive, i32* last_exit) {
    if (runs) *runs = s_runs;
    if (fails) *fails = s_fails;
    if (consecutive) *consecutive = s_consecutive_fails;
    if (last_exit) *last_exit = s_exit_code;
}

void autocompile_set_run_limit_ms(u64 ms) { s_run_limit_ms = ms ? ms : 15ull * 60 * 1000; }

void autocompile_reset_backoff() {
    s_retry_not_before_ms = 0;
}

namespace {
const OverlayCodeProvider s_provider = {"gcc", autocompile_configured, autocompile_request, autocompile_busy,
                                        autocompile_poll_main};
}  // namespace

const OverlayCodeProvider* code_provider_active() { return &s_provider; }
int code_provider_init(const char* backend, int gcc_toolchain) { return overlay_backend_resolve(backend, gcc_toolchain); }
const std::vector<std::string>& autocompile_configured_argv() { return s_argv; }
