// Transport and hand-over of the debug server. The I/O thread "psx-dbg-io"
// accepts one connection at a time on 127.0.0.1, reads one request line,
// answers "ping" itself and hands every other request to the emulation
// thread, which runs it at its next poll point and hands the response back.
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/fntrace.h"
#include "diagnostics/diag_rings.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/diag_text.h"
#include "platform/clock.h"
#include "platform/loopback_socket.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler_services.h"

void debug_command_groups_register_all();  // generated: every command group's registration

CPUState* debug_cpu_ptr = nullptr;

namespace {

constexpr std::size_t k_req_size = 8192;
constexpr std::size_t k_resp_start = 65536;
constexpr std::size_t k_resp_max = 64u << 20;
constexpr int k_recv_timeout_ms = 5000;
constexpr int k_busy_wait_limit_ms = 29000;
constexpr int k_flush_wait_ms = 3000;
constexpr char k_pong[] = "{\"id\":0,\"ok\":true,\"pong\":true,\"io_thread\":true}\n";
constexpr char k_busy[] = "{\"ok\":false,\"err\":\"emu busy or frozen\"}\n";

int s_port = PSX_DEBUG_DEFAULT_PORT;
int s_listen = -1;
int s_listen_err = 0;
volatile bool s_started = false;
volatile bool s_io_running = false;
// Plain POSIX objects without destructors: a soft exit may end the process
// while the I/O thread waits.
pthread_t s_io_thread;
bool s_io_thread_started = false;
pthread_mutex_t s_io_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t s_io_resp_cv;
pthread_condattr_t s_io_cv_attr;

struct IoLock {
    IoLock() { pthread_mutex_lock(&s_io_mutex); }
    ~IoLock() { pthread_mutex_unlock(&s_io_mutex); }
    IoLock(const IoLock&) = delete;
    IoLock& operator=(const IoLock&) = delete;
};
int s_io_state = 0;  // 0 idle, 1 request pending, 2 response ready
char s_io_req[k_req_size];
bool s_in_command = false;
int s_current_id = 0;
char* s_resp_buf = nullptr;
std::size_t s_resp_len = 0, s_resp_cap = 0;
bool s_resp_overflow = false;
u64 s_tcp_send_stall_ms = 0;
CPUState* s_cpu = nullptr;
char s_fmt_buf[65536];  // formatting happens here, never on a guest fiber's stack
bool s_table_ready = false;

void ensure_table() {
    if (s_table_ready) return;
    s_table_ready = true;
    debug_command_groups_register_all();
}

void resp_append(const char* text, std::size_t n) {
    if (!s_in_command) return;
    const std::size_t need = s_resp_len + n + 2;
    if (need > s_resp_cap) {
        std::size_t cap = s_resp_cap ? s_resp_cap : k_resp_start;
        while (cap < need && cap <= k_resp_max) cap *= 2;
        if (cap > k_resp_max) {
            s_resp_overflow = true;
            return;
        }
        char* grown = static_cast<char*>(std::realloc(s_resp_buf, cap));
        if (!grown) {
            s_resp_overflow = true;
            return;
        }
        s_resp_buf = grown;
        s_resp_cap = cap;
    }
    std::memcpy(s_resp_buf + s_resp_len, text, n);
    s_resp_buf[s_resp_len + n] = '\n';
    s_resp_buf[s_resp_len + n + 1] = '\0';
    s_resp_len += n + 1;
}

const char* skip_key(const char* line, const char* key) {
    if (!line || !key) return nullptr;
    char pattern[80];
    const int n = std::snprintf(pattern, sizeof pattern, "\"%s\"", key);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof pattern) return nullptr;
    const char* p = std::strstr(line, pattern);
    if (!p) return nullptr;
    p += n;
    while (*p == ' ' || *p == '\t' || *p == ':') ++p;
    return p;
}

long long read_signed(const char* p, bool* ok) {
    if (*p == '"') ++p;
    *ok = (*p == '-' || (*p >= '0' && *p <= '9'));
    if (!*ok) return 0;
    errno = 0;
    return std::strtoll(p, nullptr, 0);
}

int request_id(const char* line) {
    const char* p = skip_key(line, "id");
    if (!p) return 0;
    bool ok = false;
    long long v = read_signed(p, &ok);
    if (!ok) return 0;
    if (v > 0x7FFFFFFFll) v = 0x7FFFFFFFll;
    if (v < -0x7FFFFFFFll - 1) v = -0x7FFFFFFFll - 1;
    return static_cast<int>(v);
}

void execute_line(const char* line) {
    ensure_table();
    if (!line[0]) return;
    char name[64];
    if (!json_get_str(line, "cmd", name, sizeof name)) {
        std::snprintf(name, sizeof name, "%s", line);
        std::size_t n = std::strlen(name);
        while (n && (name[n - 1] == ' ' || name[n - 1] == '\t' || name[n - 1] == '\r')) name[--n] = '\0';
    }
    const int id = request_id(line);
    s_current_id = id;
    const DebugCommand* c = debug_command_find(name);
    if (!c) {
        debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"unknown command\"}", id);
    } else if (!c->handler) {
        debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"not built\"}", id);
    } else {
        ++g_ls_suppress_record;
        c->handler(id, line);
        --g_ls_suppress_record;
    }
    if (s_resp_overflow) {
        // Never a cut answer: the whole response becomes one error object.
        s_resp_len = 0;
        s_resp_overflow = false;
        debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"response too large\"}", id);
    }
}

void run_request(const char* line) {
    s_resp_len = 0;
    s_resp_overflow = false;
    if (s_resp_buf) s_resp_buf[0] = '\0';
    s_in_command = true;
    execute_line(line);
    s_in_command = false;
}

// "GET / HTTP/1.1" and its kind: a browser reaching the port, never a client.
bool is_http_request_line(const char* line) {
    const char* p = line;
    while (*p >= 'A' && *p <= 'Z') ++p;
    if (p == line || *p != ' ') return false;
    const char* sp = std::strchr(p + 1, ' ');
    return sp && std::strncmp(sp + 1, "HTTP/", 5) == 0;
}

void heartbeat_after_chunk() {}

void serve_connection(int c) {
    char buf[k_req_size];
    std::size_t got = 0;
    bool line_done = false;
    while (got < k_req_size - 1) {
        const long n = loopback_recv(c, buf + got, k_req_size - 1 - got);
        if (n <= 0) break;
        const char* nl = static_cast<const char*>(std::memchr(buf + got, '\n', static_cast<std::size_t>(n)));
        got += static_cast<std::size_t>(n);
        if (nl) {
            got = static_cast<std::size_t>(nl - buf);
            line_done = true;
            break;
        }
    }
    if (!line_done && got < k_req_size - 1) return;  // closed or timed out before a full line
    buf[got] = '\0';
    if (got && buf[got - 1] == '\r') buf[--got] = '\0';
    if (is_http_request_line(buf)) return;
    if (std::strstr(buf, "\"ping\"")) {
        loopback_send_all(c, k_pong, sizeof k_pong - 1, 2000, 15000, nullptr);
        return;
    }
    IoLock lock;
    std::memcpy(s_io_req, buf, got + 1);
    s_io_state = 1;
    int waited = 0;
    while (s_io_state != 2 && s_io_running) {
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += 1;
        if (pthread_cond_timedwait(&s_io_resp_cv, &s_io_mutex, &until) == ETIMEDOUT) {
            if (waited >= k_busy_wait_limit_ms) break;
            waited += 1000;
        }
    }
    if (s_io_state == 2) {
        const u64 t0 = psx_host_mono_ms();
        if (s_resp_len) loopback_send_all(c, s_resp_buf, s_resp_len, 2000, 15000, heartbeat_after_chunk);
        s_tcp_send_stall_ms += psx_host_mono_ms() - t0;
        s_io_state = 0;
    } else {
        loopback_send_all(c, k_busy, sizeof k_busy - 1, 2000, 15000, nullptr);
    }
}

void* io_thread_main(void*) {
    pthread_setname_np(pthread_self(), "psx-dbg-io");
    while (s_io_running) {
        const int c = loopback_accept(s_listen, 200, k_recv_timeout_ms);
        if (c < 0) continue;
        serve_connection(c);
        loopback_close(c);
    }
    return nullptr;
}

}  // namespace

void debug_server_init(int port) {
    if (s_started) return;
    if (port > 0) s_port = port;
    ensure_table();
    // The environment presets take effect even if the socket fails.
    debug_pads_read_env();
    debug_recording_read_env();
    debug_probes_read_env();
    const char* step = "socket";
    int err = 0;
    s_listen = loopback_listen(s_port, 16, &err, &step);
    if (s_listen < 0) {
        s_listen_err = err;
        if (std::strcmp(step, "socket") == 0) std::printf("corvane: debug server socket() FAILED\n");
        else std::printf("corvane: debug server bind(%d) FAILED\n", s_port);
        std::fflush(stdout);
        return;
    }
    if (s_port == 0) s_port = loopback_local_port(s_listen);
    std::printf("corvane: debug server LISTENING on 127.0.0.1:%d\n", s_port);
    std::fflush(stdout);
    if (!s_resp_buf) {
        s_resp_buf = static_cast<char*>(std::malloc(k_resp_start));
        s_resp_cap = s_resp_buf ? k_resp_start : 0;
    }
    phase_sampler_start();
    debug_frame_history_allocate();
    pgxp_set_trace_sources(reinterpret_cast<const int32_t*>(&g_debug_last_store_pc),
                           reinterpret_cast<const int32_t*>(&s_frame_count));
    debug_trace_ranges_read_env();
    fntrace_arm_from_env("PSX_FNTRACE_ARM");
    pthread_condattr_init(&s_io_cv_attr);
    pthread_condattr_setclock(&s_io_cv_attr, CLOCK_MONOTONIC);
    pthread_cond_init(&s_io_resp_cv, &s_io_cv_attr);
    s_io_running = true;
    s_started = true;
    if (s_cpu) guest_cycle_profile_install();  // the profile samples while a server is attached
    s_io_thread_started = pthread_create(&s_io_thread, nullptr, io_thread_main, nullptr) == 0;
    if (!s_io_thread_started) s_io_running = false;
}

void debug_server_poll() {
    if (!s_started || s_in_command) return;
    char line[k_req_size];
    {
        IoLock lock;
        if (s_io_state != 1) return;
        std::memcpy(line, s_io_req, sizeof line);
    }
    run_request(line);
    IoLock lock;
    if (s_io_state == 1) {
        s_io_state = 2;
        pthread_cond_broadcast(&s_io_resp_cv);
    }
}

void debug_server_flush_response() {
    if (!s_started || !s_in_command) return;
    {
        IoLock lock;
        if (s_io_state != 1) return;
        s_io_state = 2;
        pthread_cond_broadcast(&s_io_resp_cv);
    }
    // The I/O thread sends while holding the lock and then marks the
    // exchange done.
    for (int waited = 0; waited < k_flush_wait_ms; waited += 5) {
        {
            IoLock lock;
            if (s_io_state != 2) return;
        }
        timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

void debug_server_shutdown() {
    if (!s_started) return;
    s_io_running = false;
    {
        IoLock lock;
        pthread_cond_broadcast(&s_io_resp_cv);
    }
    if (s_io_thread_started) pthread_join(s_io_thread, nullptr);
    s_io_thread_started = false;
    loopback_close(s_listen);
    s_listen = -1;
}

void debug_server_get_status(int* listening, int* port, int* error_code) {
    if (listening) *listening = s_listen >= 0 ? 1 : 0;
    if (port) *port = s_port;
    if (error_code) *error_code = s_listen_err;
}
int debug_server_is_connected() { return 0; }
u64 debug_server_get_tcp_stall_ms() { return s_tcp_send_stall_ms; }
u32 debug_server_get_tcp_drops() { return 0; }

int debug_server_set_cpu(CPUState* cpu) {
    s_cpu = cpu;
    debug_cpu_ptr = cpu;
    return s_started && cpu ? static_cast<int>(guest_cycle_profile_install()) : 0;
}
CPUState* debug_server_cpu() { return s_cpu; }
void debug_server_abandon_command() {
    if (!s_in_command) return;
    // The request that was running ends here: it gets an error answer and
    // is not run again by the serving loop.
    s_resp_len = 0;
    s_resp_overflow = false;
    debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"fatal halt during this command\"}", s_current_id);
    s_in_command = false;
    if (!s_started) return;
    IoLock lock;
    if (s_io_state == 1) {
        s_io_state = 2;
        pthread_cond_broadcast(&s_io_resp_cv);
    }
}

const char* debug_execute_for_test(const char* line) {
    run_request(line ? line : "");
    return s_resp_buf ? s_resp_buf : "";
}

void debug_server_send_line(const char* text) {
    if (!s_in_command || !text) return;
    resp_append(text, std::strlen(text));
}

void debug_server_send_fmt(const char* fmt, ...) {
    if (!s_in_command || !fmt) return;
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    const int n = std::vsnprintf(s_fmt_buf, sizeof s_fmt_buf, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof s_fmt_buf) {
        va_end(again);
        resp_append(s_fmt_buf, static_cast<std::size_t>(n));
        return;
    }
    char* big = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
    if (big) {
        std::vsnprintf(big, static_cast<std::size_t>(n) + 1, fmt, again);
        resp_append(big, static_cast<std::size_t>(n));
        std::free(big);
    } else {
        s_resp_overflow = true;
    }
    va_end(again);
}

void send_ok(int id) { debug_server_send_fmt("{\"id\":%d,\"ok\":true}", id); }

void debug_send_error(int id, const char* text) {
    char esc[512];
    diag_escape(esc, sizeof esc, text, 480, false);
    debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"%s\"}", id, esc);
}

const char* json_get_str(const char* line, const char* key, char* buf, std::size_t size) {
    const char* p = skip_key(line, key);
    if (!p || !buf || size == 0) return nullptr;
    std::size_t n = 0;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') {
            if (n + 1 < size) buf[n++] = *p;
            ++p;
        }
        buf[n] = '\0';
        return buf;
    }
    bool digits = true;
    while (*p && *p != ' ' && *p != ',' && *p != '}') {
        if (*p < '0' || *p > '9') digits = false;
        if (n + 1 < size) buf[n++] = *p;
        ++p;
    }
    buf[n] = '\0';
    if (n && digits) {
        errno = 0;
        const unsigned long long v = std::strtoull(buf, nullptr, 10);
        std::snprintf(buf, size, "0x%llX", v);
    }
    return buf;
}

int json_get_i64(const char* line, const char* key, long long* out) {
    const char* p = skip_key(line, key);
    if (!p) return 0;
    bool ok = false;
    const long long v = read_signed(p, &ok);
    if (ok && out) *out = v;
    return ok ? 1 : 0;
}

int json_get_int(const char* line, const char* key, int* out) {
    long long v = 0;
    if (!json_get_i64(line, key, &v)) return 0;
    if (v > 0x7FFFFFFFll) v = 0x7FFFFFFFll;
    if (v < -0x7FFFFFFFll - 1) v = -0x7FFFFFFFll - 1;
    if (out) *out = static_cast<int>(v);
    return 1;
}

int json_get_hex(const char* line, const char* key, u32* out) {
    char buf[32];
    if (!json_get_str(line, key, buf, sizeof buf)) return 0;
    const char* p = buf;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    if (out) *out = static_cast<u32>(std::strtoul(p, nullptr, 16));
    return 1;
}

int psx_debug_parse_trace_ranges(const char* text, u32* ranges, int max) {
    if (!text || !ranges || max < 0) return -1;
    auto blanks = [](const char*& p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    };
    auto number = [&](const char*& p, u32* v) {
        blanks(p);
        if (*p == '-' || *p == '+' || !(*p >= '0' && *p <= '9')) return false;
        errno = 0;
        char* end = nullptr;
        const unsigned long long raw = std::strtoull(p, &end, 0);
        if (end == p || errno == ERANGE || raw > 0xFFFFFFFFull) return false;
        p = end;
        *v = static_cast<u32>(raw) & 0x1FFFFFFFu;
        return true;
    };
    const char* p = text;
    blanks(p);
    if (!*p) return 0;
    int count = 0;
    for (;;) {
        u32 lo = 0, hi = 0;
        if (!number(p, &lo)) return -1;
        blanks(p);
        if (*p != ',') return -1;
        ++p;
        if (!number(p, &hi)) return -1;
        if (lo >= hi) return -1;
        if (count >= max) return -2;
        ranges[2 * count] = lo;
        ranges[2 * count + 1] = hi;
        ++count;
        blanks(p);
        if (!*p) return count;
        if (*p != ';') return -1;
        ++p;
        blanks(p);
        if (!*p) return -1;
    }
}

int debug_out_open(const char* client_path, const char** error) {
    const char* e = nullptr;
    int fd = -1;
    do {
        if (!client_path || !*client_path || client_path[0] == '/') {
            e = "path must be relative";
            break;
        }
        const std::size_t plen = std::strlen(client_path);
        if (client_path[plen - 1] == '/') {
            e = "path must name a file";
            break;
        }
        char path[512];
        if (std::snprintf(path, sizeof path, "%s", client_path) >= static_cast<int>(sizeof path)) {
            e = "path too long";
            break;
        }
        mkdir("debug_out", 0755);
        int dir = open("debug_out", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) {
            e = "cannot open debug_out";
            break;
        }
        char* save = nullptr;
        char* part = strtok_r(path, "/", &save);
        while (part) {
            char* next = strtok_r(nullptr, "/", &save);
            if (std::strcmp(part, "..") == 0 || std::strcmp(part, ".") == 0) {
                e = "path may not contain ..";
                break;
            }
            if (!next) {
                fd = openat(dir, part, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
                if (fd < 0) e = "cannot open file";
                break;
            }
            mkdirat(dir, part, 0755);
            const int sub = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(dir);
            dir = sub;
            if (dir < 0) {
                e = "cannot open folder";
                break;
            }
            part = next;
        }
        if (dir >= 0) close(dir);
        if (!e && fd < 0) e = "path must name a file";
    } while (false);
    if (error) *error = e;
    return e ? -1 : fd;
}
