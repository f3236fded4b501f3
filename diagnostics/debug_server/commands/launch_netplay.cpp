// Commands that report the launch-timing ring of the start-up stages and
// the netplay diagnostics (netplay is built without its transport here and
// reports itself off).
#include <cstdio>
#include <cstdlib>

#include "app/launch_timing.h"
#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "features/mods/mod_runtime.h"

namespace {

using ull = unsigned long long;

constexpr std::size_t k_label = 384;

// A label escaped for JSON: control characters as \u00XX, quote and
// backslash escaped; cut before the escape that would not fit.
void escape_label(const char* in, char (&out)[k_label]) {
    std::size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; ++p) {
        char piece[8];
        int len;
        if (*p < 0x20) len = std::snprintf(piece, sizeof piece, "\\u00%02X", *p);
        else if (*p == '"' || *p == '\\') len = std::snprintf(piece, sizeof piece, "\\%c", *p);
        else len = std::snprintf(piece, sizeof piece, "%c", *p);
        if (n + static_cast<std::size_t>(len) >= k_label) break;
        for (int i = 0; i < len; ++i) out[n++] = piece[i];
    }
    out[n] = '\0';
}

void handle_host_launch_timings(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, 256);
    auto* entries = static_cast<CorvaneV4::HostLaunchTimingEntry*>(std::calloc(256, sizeof(CorvaneV4::HostLaunchTimingEntry)));
    std::uint64_t total = 0, overwritten = 0;
    const std::size_t n = entries ? host_launch_timing_snapshot(entries, static_cast<std::size_t>(count), &total, &overwritten) : 0;
    const std::size_t size = n * 1536 + 512;
    char* buf = entries ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!buf) {
        std::free(entries);
        return debug_send_error(id, "alloc failed");
    }
    CommandText t{buf, size};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"clock\":\"steady_us\",\"nested_durations_overlap\":true,\"capacity\":%u,\"total\":%llu,"
          "\"overwritten\":%llu,\"entries\":[",
          id, CorvaneV4::kLaunchTimingRingSize, static_cast<ull>(total), static_cast<ull>(overwritten));
    for (std::size_t i = 0; i < n; ++i) {
        const CorvaneV4::HostLaunchTimingRecord& r = entries[i].record;
        char package[k_label], feature[k_label];
        escape_label(r.package, package);
        escape_label(r.feature, feature);
        t.put("%s{\"seq\":%llu,\"scope_id\":%llu,\"parent_id\":%llu,\"stage\":\"%s\",\"start_us\":%llu,\"duration_us\":%llu,"
              "\"ok\":%u,\"package\":\"%s\",\"feature\":\"%s\",\"labels_truncated\":%u}",
              i ? "," : "", static_cast<ull>(entries[i].seq), static_cast<ull>(r.scope_id), static_cast<ull>(r.parent_id),
              host_launch_timing_stage_name(r.stage), static_cast<ull>(r.start_us), static_cast<ull>(r.duration_us), r.ok,
              package, feature, r.labels_truncated);
    }
    t.put("]}");
    debug_server_send_line(buf);
    std::free(buf);
    std::free(entries);
}

// The netplay interface has no transport here: it is never active, so the
// report is the fixed "off" one.
void handle_netplay_status(int id, const char*) {
    char buf[768];
    std::snprintf(buf, sizeof buf,
                  "{\"id\":%d,\"ok\":true,\"active\":%d,\"host\":%d,\"rollback\":%d,\"architecture\":\"%s\",\"max_players\":%d,"
                  "\"players\":%d,\"tick\":%u,\"resolved_through\":%u,\"stall\":\"%s\",\"remote_lead\":%d,\"desync\":%d,"
                  "\"desync_tick\":%u,\"local_hash\":%u,\"remote_hash\":%u}",
                  id, psx_netplay_active() ? 1 : 0, 0, 0, "off", 0, 0, 0u, 0u, "off", 0, 0, 0u, 0u, 0u);
    debug_server_send_line(buf);
}

}  // namespace

void debug_command_group_launch_netplay() {
    debug_command_register("host_launch_timings", handle_host_launch_timings);
    debug_command_register("netplay_status", handle_netplay_status);
}
