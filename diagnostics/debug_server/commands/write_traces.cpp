// Commands: guest-memory watchpoints, the write-trace range list and the
// five write-trace stores (write, boot, all-writes, transition and
// call-focus). Nothing records into the stores or reads the watch slots in
// this system: dumps and statistics answer zero counts and empty lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/memory.h"

namespace {

constexpr int k_watch_slots = 8, k_max_ranges = 64;
constexpr u32 k_phys = 0x1FFFFFFFu;

struct WatchSlot {
    u32 addr;
    u8 byte;
    u32 active;
};
WatchSlot s_watch[k_watch_slots];

struct Range {
    u32 lo, hi;
};
const Range k_default_ranges[] = {
    {0x79EB0, 0x79EC0},   {0x79DF0, 0x79E04},   {0x0E044, 0x0E054},   {0x66940, 0x66954},   {0x1B6810, 0x1B6830},
    {0x07514, 0x07518},   {0x07528, 0x07530},   {0x0755A, 0x0755C},   {0x07520, 0x07524},   {0x074A4, 0x074A8},
    {0x075C0, 0x075C8},   {0x074B8, 0x074C0},   {0x072F0, 0x072F4},   {0x0B9D0, 0x0B9F0},   {0x66BC0, 0x66BD0},
    {0x97420, 0x97430},   {0xB4E2C, 0xB4E40},   {0xB4E50, 0xB4E68},   {0xB4ECC, 0xB4ED4},   {0xE3880, 0xE3888},
    {0x13AF50, 0x13AF60}, {0x07260, 0x07270},
};
Range s_ranges[k_max_ranges];
int s_range_count = 0;

// The five stores: allocated with the command group (the server's start),
// all zero; nothing writes them, so a reset leaves them as they are.
struct Store {
    const char* missing;
    std::size_t bytes;
    void* data;
};
Store s_wtrace{"trace not initialized", 262144u * 104u, nullptr};
Store s_boot{"boot trace not initialized", 262144u * 104u, nullptr};
Store s_all{"wtrace_all not initialized", 4194304u * 32u, nullptr};
Store s_trans{"wtrace_trans not initialized", 1048576u * 72u, nullptr};
Store s_focus{"call_focus not initialized", 1048576u * 208u, nullptr};


// One dump answer, composed in a buffer the count sizes.
void store_dump(int id, const Store& s, int count, std::size_t per_record, const char* fmt_head, const char* tail) {
    if (!s.data) return debug_send_error(id, s.missing);
    const std::size_t size = static_cast<std::size_t>(count) * per_record + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "oom");
    const int pos = std::snprintf(buf, size, fmt_head, id);
    std::snprintf(buf + pos, size - static_cast<std::size_t>(pos), "%s", tail);
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_watch(int id, const char* line) {
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) return debug_send_error(id, "missing addr");
    for (int i = 0; i < k_watch_slots; ++i)
        if (!s_watch[i].active) {
            s_watch[i] = {addr, psx_read_byte(addr), 1};
            return debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"slot\":%d,\"addr\":\"0x%08X\"}", id, i, addr);
        }
    debug_send_error(id, "all watchpoint slots full (max 8)");
}

void handle_unwatch(int id, const char* line) {
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) return debug_send_error(id, "missing addr");
    for (WatchSlot& w : s_watch)
        if (w.active && w.addr == addr) {
            w.active = 0;
            return send_ok(id);
        }
    debug_send_error(id, "watchpoint not found");
}

void handle_wtrace_add(int id, const char* line) {
    if (s_range_count >= k_max_ranges) return debug_send_error(id, "max ranges reached");
    u32 lo = 0, hi = 0;
    if (!json_get_hex(line, "lo", &lo)) return debug_send_error(id, "missing lo");
    if (!json_get_hex(line, "hi", &hi)) return debug_send_error(id, "missing hi");
    const int slot = s_range_count++;
    s_ranges[slot] = {lo & k_phys, hi & k_phys};
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"slot\":%d,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}", id, slot, s_ranges[slot].lo,
                          s_ranges[slot].hi);
}

void handle_wtrace_del(int id, const char* line) {
    int slot = -1;
    if (!json_get_int(line, "slot", &slot) || slot < 0 || slot >= s_range_count) return debug_send_error(id, "invalid slot");
    std::memmove(&s_ranges[slot], &s_ranges[slot + 1], static_cast<std::size_t>(s_range_count - slot - 1) * sizeof(Range));
    --s_range_count;
    send_ok(id);
}

void handle_wtrace_disarm_all(int id, const char*) {
    s_range_count = 0;
    send_ok(id);
}

void handle_wtrace_range(int id, const char* line) {
    u32 lo = 0, hi = 0;
    if (!json_get_hex(line, "lo", &lo)) return debug_send_error(id, "missing lo");
    if (!json_get_hex(line, "hi", &hi)) return debug_send_error(id, "missing hi");
    s_ranges[0] = {lo & k_phys, hi & k_phys};
    s_range_count = s_ranges[0].lo != s_ranges[0].hi ? 1 : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}", id, s_ranges[0].lo, s_ranges[0].hi);
}

void handle_wtrace_ranges(int id, const char*) {
    char buf[64 * 64 + 128];
    int pos = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"count\":%d,\"ranges\":[", id, s_range_count);
    for (int i = 0; i < s_range_count; ++i)
        pos += std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "%s{\"slot\":%d,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}",
                             i ? "," : "", i, s_ranges[i].lo, s_ranges[i].hi);
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(buf);
}

void handle_wtrace_dump(int id, const char* line) {
    u32 pc_lo = 0, pc_hi = 0xFFFFFFFFu, a = 0;
    json_get_hex(line, "addr_lo", &a);
    json_get_hex(line, "addr_hi", &a);
    json_get_hex(line, "pc_lo", &pc_lo);
    json_get_hex(line, "pc_hi", &pc_hi);
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 2048);
    char head[192];
    std::snprintf(head, sizeof head, "{\"id\":%%d,\"ok\":true,\"total\":0,\"available\":0,\"pc_lo\":\"0x%08X\",\"pc_hi\":\"0x%08X\",\"entries\":[",
                  pc_lo, pc_hi);
    store_dump(id, s_wtrace, count, 512, head, "],\"emitted\":0}");
}

void handle_wtrace_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%d,\"oldest_seq\":%llu,\"newest_seq\":%llu,\"ranges\":%d}", id,
                          0ull, 262144, 0ull, 0ull, s_range_count);
}

void handle_wtrace_clear(int id, const char*) { send_ok(id); }

void handle_wtrace_boot_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 1024);
    store_dump(id, s_boot, count, 512, "{\"id\":%d,\"ok\":true,\"total\":0,\"stored\":0,\"entries\":[", "],\"emitted\":0}");
}

void handle_wtrace_boot_summary(int id, const char*) {
    store_dump(id, s_boot, 1, 512, "{\"id\":%d,\"ok\":true,\"total\":0,\"stored\":0,\"distinct\":0,\"overflow\":false,\"entries\":[",
               "]}");
}

void handle_wtrace_boot_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"stored\":%u,\"capacity\":%d,\"newest_seq\":%llu,\"ranges\":%d,"
                          "\"full\":false,\"env_ranges\":%d,\"env_error\":\"%s\"}",
                          id, 0ull, 0u, 262144, 0ull, g_debug_trace_ranges.boot_range_count, g_debug_trace_ranges.boot_extra,
                          g_debug_trace_ranges.boot_refusal);
}

void handle_wtrace_all_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 2048);
    store_dump(id, s_all, count, 200, "{\"id\":%d,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[", "],\"emitted\":0}");
}

void handle_wtrace_all_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%d,\"oldest_seq\":%llu,\"newest_seq\":%llu}", id, 0ull,
                          4194304, 0ull, 0ull);
}

void handle_wtrace_trans_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 2048);
    store_dump(id, s_trans, count, 448, "{\"id\":%d,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[", "],\"emitted\":0}");
}

void handle_wtrace_trans_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%d,\"oldest_seq\":%llu,\"newest_seq\":%llu,\"ranges\":%d,"
                          "\"env_ranges\":%d,\"env_error\":\"%s\"}",
                          id, 0ull, 1048576, 0ull, 0ull, g_debug_trace_ranges.trans_range_count,
                          g_debug_trace_ranges.boot_extra, g_debug_trace_ranges.boot_refusal);
}

void handle_call_focus_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 512);
    store_dump(id, s_focus, count, 1280,
               "{\"id\":%d,\"ok\":true,\"total\":0,\"available\":0,\"oldest\":0,\"seq_lo\":0,\"seq_hi\":0,\"entries\":[",
               "],\"emitted\":0}");
}

void handle_call_focus_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%d,\"oldest_seq\":%llu,\"newest_seq\":%llu}", id, 0ull,
                          1048576, 0ull, 0ull);
}

}  // namespace

void debug_command_group_write_traces() {
    // Zero-filled virtual memory: untouched pages cost nothing.
    for (Store* s : {&s_wtrace, &s_boot, &s_all, &s_trans, &s_focus})
        if (!s->data) s->data = std::calloc(1, s->bytes);
    std::memset(s_watch, 0, sizeof s_watch);
    s_range_count = static_cast<int>(sizeof k_default_ranges / sizeof k_default_ranges[0]);
    std::memcpy(s_ranges, k_default_ranges, sizeof k_default_ranges);
    debug_command_register("watch", handle_watch);
    debug_command_register("unwatch", handle_unwatch);
    debug_command_register("wtrace_arm", handle_wtrace_add);
    debug_command_register("wtrace_disarm", handle_wtrace_del);
    debug_command_register("wtrace_disarm_all", handle_wtrace_disarm_all);
    debug_command_register("wtrace_reset", handle_wtrace_clear);
    debug_command_register("wtrace_ranges", handle_wtrace_ranges);
    debug_command_register("wtrace_dump", handle_wtrace_dump);
    debug_command_register("wtrace_stats", handle_wtrace_stats);
    debug_command_register("wtrace_boot_dump", handle_wtrace_boot_dump);
    debug_command_register("wtrace_boot_summary", handle_wtrace_boot_summary);
    debug_command_register("wtrace_boot_stats", handle_wtrace_boot_stats);
    debug_command_register("wtrace_boot_reset", handle_wtrace_clear);
    debug_command_register("wtrace_all_dump", handle_wtrace_all_dump);
    debug_command_register("wtrace_all_stats", handle_wtrace_all_stats);
    debug_command_register("wtrace_all_reset", handle_wtrace_clear);
    debug_command_register("wtrace_trans_dump", handle_wtrace_trans_dump);
    debug_command_register("wtrace_trans_stats", handle_wtrace_trans_stats);
    debug_command_register("wtrace_trans_reset", handle_wtrace_clear);
    debug_command_register("call_focus_dump", handle_call_focus_dump);
    debug_command_register("call_focus_stats", handle_call_focus_stats);
    debug_command_register("call_focus_reset", handle_wtrace_clear);
    debug_command_register("wtrace_range", handle_wtrace_range);
}
