// Commands: how guest addresses were dispatched (static hits, unknown
// dispatches, segment misses), two dispatch queries and the memory-card
// manager trace that report nothing found, and the function entry and exit
// trace rings with their filter (nothing in this system writes the rings,
// so their dumps are empty).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/core/segment_miss.h"

namespace {

constexpr u64 k_fn_capacity = 262144;
constexpr std::size_t k_fn_entry_bytes = 18874368, k_fn_exit_bytes = 10485760;

// The trace rings, allocated with the command group (the server's start).
u8* s_fn_entry = nullptr;
u8* s_fn_exit = nullptr;
// The filter lives with the start's presets (PSX_FN_FILTER).
int& s_fn_trace_active = g_debug_trace_ranges.fn_filter_on;
u32& s_fn_trace_filter_lo = g_debug_trace_ranges.fn_filter_lo;
u32& s_fn_trace_filter_hi = g_debug_trace_ranges.fn_filter_hi;

unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

void handle_dispatch_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"static_hits\":%llu,\"miss_total\":%llu,\"miss_unique\":%d,"
                          "\"segment_miss_total\":%llu,\"segment_miss_unique\":%u}",
                          id, ull(g_dispatch_static_hits), ull(crash_trace_unknown_seq_get()),
                          static_cast<int>(debug_unknown_unique_count()), ull(psx_segment_miss_total()),
                          psx_segment_miss_unique());
}

void handle_segment_misses(int id, const char* line) {
    int tail = 0;
    json_get_int(line, "tail", &tail);
    constexpr std::size_t k_size = 524288;
    char* buf = static_cast<char*>(std::malloc(k_size));
    if (!buf) return debug_send_error(id, "oom");
    const u64 total = psx_segment_miss_total();
    int pos = std::snprintf(buf, k_size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"unique\":%u,", id, ull(total),
                            psx_segment_miss_unique());
    if (tail <= 0) {
        static u32 pcs[200], homes[200], kinds[200];
        static u64 counts[200];
        const u32 n = psx_segment_miss_summary(pcs, homes, counts, kinds, 200);
        pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "\"summary\":[");
        for (u32 i = 0; i < n && pos < 524176; ++i)
            pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos),
                                 "%s{\"pc\":\"0x%08X\",\"home\":\"0x%08X\",\"count\":%llu,\"kind\":\"%s\"}", i ? "," : "",
                                 pcs[i], homes[i], ull(counts[i]), psx_segment_miss_kind_name(static_cast<int>(kinds[i])));
    } else {
        u64 n = static_cast<u64>(tail);
        if (n > total) n = total;
        if (n > PSX_SEGMENT_MISS_RING) n = PSX_SEGMENT_MISS_RING;
        pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "\"tail\":%d,\"entries\":[", static_cast<int>(n));
        for (u64 s = total - n, i = 0; s < total && pos < 524128; ++s, ++i) {
            const PsxSegmentMiss m = psx_segment_miss_get(static_cast<u32>(s));
            pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos),
                                 "%s{\"seq\":%llu,\"pc\":\"0x%08X\",\"home\":\"0x%08X\",\"ra\":\"0x%08X\",\"sp\":\"0x%08X\","
                                 "\"frame\":%u,\"kind\":\"%s\"}",
                                 i ? "," : "", ull(m.seq), m.addr, m.home, m.ra, m.sp, m.frame,
                                 psx_segment_miss_kind_name(static_cast<int>(m.kind)));
        }
    }
    std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "]}\n");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_dispatch_check(int id, const char* line) {
    char text[32] = "";
    json_get_str(line, "addr", text, sizeof text);
    const u32 addr = static_cast<u32>(std::strtoul(text, nullptr, 0));
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"addr\":\"0x%08X\",\"found\":%s,\"total\":%llu}\n", id, addr,
                          addr == 0 ? "true" : "false", 0ull);
}

void handle_dispatch_tail(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%d,\"addrs\":[", id, 0ull, 0);
    debug_server_send_fmt("]}\n");
}

void handle_card_mgr_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"entries\":[]}", id, 0ull, 0ull);
}

void handle_card_mgr_clear(int id, const char*) { send_ok(id); }

void handle_fn_filter(int id, const char* line) {
    u32 v = 0;
    if (json_get_hex(line, "lo", &v)) s_fn_trace_filter_lo = v;
    if (json_get_hex(line, "hi", &v)) s_fn_trace_filter_hi = v;
    s_fn_trace_active = 1;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\",\"active\":%d}\n", id, s_fn_trace_filter_lo,
                          s_fn_trace_filter_hi, 1);
}

void handle_fn_disable(int id, const char*) {
    s_fn_trace_active = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"active\":0}\n", id);
}

void handle_fn_clear(int id, const char*) {
    if (s_fn_entry) std::memset(s_fn_entry, 0, k_fn_entry_bytes);
    if (s_fn_exit) std::memset(s_fn_exit, 0, k_fn_exit_bytes);
    send_ok(id);
}

void handle_fn_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"entry_total\":%llu,\"exit_total\":%llu,\"stack_top\":%d,\"unmatched_returns\":%llu,"
                          "\"stack_overflows\":%llu,\"tail_calls\":%llu,\"entry_capacity\":%llu,\"exit_capacity\":%llu,"
                          "\"filter_lo\":\"0x%08X\",\"filter_hi\":\"0x%08X\",\"active\":%d,\"direct_seen\":%llu,"
                          "\"direct_no_cpu\":%llu,\"direct_filtered\":%llu}\n",
                          id, 0ull, 0ull, 0, 0ull, 0ull, 0ull, ull(k_fn_capacity), ull(k_fn_capacity), s_fn_trace_filter_lo,
                          s_fn_trace_filter_hi, s_fn_trace_active, 0ull, 0ull, 0ull);
}

// The dump fields: seq_lo and seq_hi unsigned 64-bit base 0, addr_lo and
// addr_hi by the hex rule, count clamped to 1..2,048 (the unclamped count
// returned).
int fn_dump_parse(const char* line, u64* seq_lo, u64* seq_hi, u32* addr_lo, u32* addr_hi, int* count) {
    char text[32];
    *seq_lo = json_get_str(line, "seq_lo", text, sizeof text) ? std::strtoull(text, nullptr, 0) : 0;
    *seq_hi = json_get_str(line, "seq_hi", text, sizeof text) ? std::strtoull(text, nullptr, 0) : 0;
    *addr_lo = 0;
    *addr_hi = 0xFFFFFFFFu;
    json_get_hex(line, "addr_lo", addr_lo);
    json_get_hex(line, "addr_hi", addr_hi);
    int c = 256;
    json_get_int(line, "count", &c);
    const int requested = c;
    *count = c < 1 ? 1 : (c > 2048 ? 2048 : c);
    return requested;
}

void fn_dump(int id, const char* line, const u8* ring, std::size_t per_entry) {
    if (!ring) return debug_send_error(id, "not initialized");
    u64 seq_lo = 0, seq_hi = 0;
    u32 addr_lo = 0, addr_hi = 0;
    int count = 0;
    fn_dump_parse(line, &seq_lo, &seq_hi, &addr_lo, &addr_hi, &count);
    const std::size_t size = static_cast<std::size_t>(count) * per_entry + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "oom");
    std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"seq_lo\":%llu,\"seq_hi\":%llu,\"entries\":[],\"emitted\":%d}",
                  id, 0ull, 0ull, ull(seq_lo), 0ull, 0);
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_fn_entry_dump(int id, const char* line) { fn_dump(id, line, s_fn_entry, 640); }
void handle_fn_exit_dump(int id, const char* line) { fn_dump(id, line, s_fn_exit, 512); }

void handle_fn_entry_tail(int id, const char* line) {
    if (!s_fn_entry) return debug_send_error(id, "not initialized");
    int count = 64;
    json_get_int(line, "count", &count);
    count = count < 1 ? 1 : (count > 256 ? 256 : count);
    const std::size_t size = static_cast<std::size_t>(count) * 512 + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "oom");
    std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[],\"emitted\":%d}", id, 0ull, 0);
    debug_server_send_line(buf);
    std::free(buf);
}

}  // namespace

void debug_command_group_dispatch_counters() {
    // Zero-filled on demand: the untouched pages cost nothing.
    if (!s_fn_entry) s_fn_entry = static_cast<u8*>(std::calloc(1, k_fn_entry_bytes));
    if (!s_fn_exit) s_fn_exit = static_cast<u8*>(std::calloc(1, k_fn_exit_bytes));
    debug_command_register("dispatch_stats", handle_dispatch_stats);
    debug_command_register("segment_misses", handle_segment_misses);
    debug_command_register("dispatch_check", handle_dispatch_check);
    debug_command_register("dispatch_tail", handle_dispatch_tail);
    debug_command_register("card_mgr_trace", handle_card_mgr_trace);
    debug_command_register("card_mgr_clear", handle_card_mgr_clear);
    debug_command_register("fn_filter", handle_fn_filter);
    debug_command_register("fn_disable", handle_fn_disable);
    debug_command_register("fn_clear", handle_fn_clear);
    debug_command_register("fn_stats", handle_fn_stats);
    debug_command_register("fn_entry_dump", handle_fn_entry_dump);
    debug_command_register("fn_entry_tail", handle_fn_entry_tail);
    debug_command_register("fn_exit_dump", handle_fn_exit_dump);
}
