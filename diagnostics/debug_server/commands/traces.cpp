// Commands: control and dumps of the parity trace and the device trace.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/trace_rings.h"

namespace {

constexpr std::size_t k_text_size = 12582912;

int count_field(const char* line, int def, int max) {
    int v = def;
    json_get_int(line, "count", &v);
    if (v < 2) v = 1;
    if (v > max) v = max;
    return v;
}

void handle_parity_ctl(int id, const char* line) {
    int reset = 0, arm = -1;
    json_get_int(line, "reset", &reset);
    json_get_int(line, "arm", &arm);
    if (reset) parity_trace_reset();
    if (arm == 0 || arm == 1) parity_trace_arm(arm);
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"armed\":%d,\"frozen\":%d,\"total\":%llu}\n", id,
                  parity_trace_is_armed(), parity_trace_is_frozen(),
                  static_cast<unsigned long long>(parity_trace_total()));
    debug_server_send_line(buf);
}

void handle_devtrace_ctl(int id, const char* line) {
    int reset = 0, arm = -1;
    json_get_int(line, "reset", &reset);
    json_get_int(line, "arm", &arm);
    if (reset) device_trace_reset();
    if (arm == 0 || arm == 1) device_trace_arm(arm);
    char buf[128];
    std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"armed\":%d,\"total\":%llu}\n", id, device_trace_is_armed(),
                  static_cast<unsigned long long>(device_trace_total()));
    debug_server_send_line(buf);
}

struct Text {
    char* buf;
    std::size_t len;
};
void put(Text* t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void put(Text* t, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(t->buf + t->len, k_text_size - t->len, fmt, ap);
    va_end(ap);
    if (n > 0 && t->len + static_cast<std::size_t>(n) < k_text_size) t->len += static_cast<std::size_t>(n);
    else t->buf[t->len] = '\0';
}

bool same_dispatch(const ParityTraceRecord& a, const ParityTraceRecord& b) {
    return a.kind == 0 && b.kind == 0 && a.epc == b.epc && a.state == b.state && std::memcmp(a.w, b.w, sizeof a.w) == 0;
}

void handle_parity_dump(int id, const char* line) {
    const int count = count_field(line, static_cast<int>(PSX_PARITY_RING), static_cast<int>(PSX_PARITY_RING));
    int transitions = 0;
    json_get_int(line, "transitions", &transitions);
    auto* recs = static_cast<ParityTraceRecord*>(std::malloc(static_cast<std::size_t>(count) * sizeof(ParityTraceRecord)));
    char* buf = recs ? static_cast<char*>(std::malloc(k_text_size)) : nullptr;
    if (!recs || !buf) {
        std::free(recs);
        debug_send_error(id, "oom");
        return;
    }
    const u32 n = parity_trace_get(recs, static_cast<u32>(count));
    Text t{buf, 0};
    buf[0] = '\0';
    put(&t, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"armed\":%d,\"frozen\":%d,\"count\":%u,\"entries\":[", id,
        static_cast<unsigned long long>(parity_trace_total()), parity_trace_is_armed(), parity_trace_is_frozen(), n);
    u32 emitted = 0, reps = 1;
    for (u32 i = 0; i < n && t.len <= 0xBFF800u; ++i) {
        const ParityTraceRecord& r = recs[i];
        if (transitions && i + 1 < n && same_dispatch(r, recs[i + 1])) {
            ++reps;
            continue;
        }
        put(&t,
            "%s{\"seq\":%llu,\"frame\":%u,\"cycle\":%llu,\"reps\":%u,\"kind\":\"%s\",\"cur_tcb\":\"0x%08X\",\"pc\":\"0x%08X\","
            "\"ra\":\"0x%08X\",\"sp\":\"0x%08X\",\"epc\":\"0x%08X\",\"state\":\"0x%08X\",\"target\":\"0x%08X\","
            "\"w\":[\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\"],"
            "\"wwpc\":[\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\"],"
            "\"wwcy\":[%llu,%llu,%llu,%llu,%llu,%llu],\"wwf\":[%u,%u,%u,%u,%u,%u],"
            "\"wwt\":[\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\"]}",
            emitted ? "," : "", static_cast<unsigned long long>(r.seq), r.frame,
            static_cast<unsigned long long>(r.cycle), transitions ? reps : 1u, parity_kind_str(r.kind), r.cur_tcb, r.pc,
            r.ra, r.sp, r.epc, r.state, r.target, r.w[0], r.w[1], r.w[2], r.w[3], r.w[4], r.w[5], r.wwpc[0], r.wwpc[1],
            r.wwpc[2], r.wwpc[3], r.wwpc[4], r.wwpc[5], static_cast<unsigned long long>(r.wwcy[0]),
            static_cast<unsigned long long>(r.wwcy[1]), static_cast<unsigned long long>(r.wwcy[2]),
            static_cast<unsigned long long>(r.wwcy[3]), static_cast<unsigned long long>(r.wwcy[4]),
            static_cast<unsigned long long>(r.wwcy[5]), r.wwf[0], r.wwf[1], r.wwf[2], r.wwf[3], r.wwf[4], r.wwf[5],
            r.wwt[0], r.wwt[1], r.wwt[2], r.wwt[3], r.wwt[4], r.wwt[5]);
        ++emitted;
        reps = 1;
    }
    put(&t, "],\"emitted\":%u}\n", emitted);
    debug_server_send_line(buf);
    std::free(buf);
    std::free(recs);
}

unsigned long long u64_field(const char* line, const char* key, unsigned long long def) {
    char buf[32];
    if (!json_get_str(line, key, buf, sizeof buf)) return def;
    return std::strtoull(buf, nullptr, 0);
}

void handle_devtrace_dump(int id, const char* line) {
    const int count = count_field(line, 65536, static_cast<int>(PSX_DEVICE_RING));
    const unsigned long long lo = u64_field(line, "cyc_lo", 0);
    const unsigned long long hi = u64_field(line, "cyc_hi", ~0ull);
    int src = -1;
    json_get_int(line, "src", &src);
    auto* recs = static_cast<DeviceTraceRecord*>(std::malloc(static_cast<std::size_t>(count) * sizeof(DeviceTraceRecord)));
    char* buf = recs ? static_cast<char*>(std::malloc(k_text_size)) : nullptr;
    if (!recs || !buf) {
        std::free(recs);
        debug_send_error(id, "oom");
        return;
    }
    const u32 n = device_trace_get(recs, static_cast<u32>(count));
    Text t{buf, 0};
    buf[0] = '\0';
    put(&t, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"armed\":%d,\"count\":%u,\"events\":[", id,
        static_cast<unsigned long long>(device_trace_total()), device_trace_is_armed(), n);
    u32 emitted = 0;
    for (u32 i = 0; i < n && t.len < 0xBFFF01u; ++i) {
        const DeviceTraceRecord& r = recs[i];
        if (r.cycle < lo || r.cycle >= hi) continue;
        if (src >= 0 && r.source != static_cast<u32>(src)) continue;
        put(&t, "%s{\"seq\":%llu,\"cycle\":%llu,\"frame\":%u,\"srcn\":%u,\"src\":\"%s\",\"detail\":%u}",
            emitted ? "," : "", static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle), r.frame,
            r.source, device_source_str(r.source), r.detail);
        ++emitted;
    }
    put(&t, "],\"emitted\":%u}\n", emitted);
    debug_server_send_line(buf);
    std::free(buf);
    std::free(recs);
}

}  // namespace

void debug_command_group_traces() {
    debug_command_register("parity_ctl", handle_parity_ctl);
    debug_command_register("devtrace_ctl", handle_devtrace_ctl);
    debug_command_register("parity_dump", handle_parity_dump);
    debug_command_register("devtrace_dump", handle_devtrace_dump);
}
