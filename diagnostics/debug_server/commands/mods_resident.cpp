// Commands that report the mod runtime's named counters and the resident
// disc packs: the preparation records and the ring of reads served from packs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "features/mods/mod_plugin_api.h"
#include "features/mods/resident/resident_pack.h"
#include "runtime/core/scheduler_services.h"

namespace {

using ull = unsigned long long;

constexpr int k_counters = 128;
constexpr std::size_t k_name = 96;

// A counter name without control characters, quotes or backslashes, at most 94 characters.
void clean_name(const char* in, char (&out)[k_name]) {
    std::size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in ? in : ""); *p && n < k_name - 2; ++p)
        if (*p >= 0x20 && *p != '"' && *p != '\\') out[n++] = static_cast<char>(*p);
    out[n] = '\0';
}

void handle_mod_counters(int id, const char*) {
    const char* names[k_counters] = {};
    std::uint64_t values[k_counters] = {}, frames[k_counters] = {}, overflow = 0;
    int n = psx_mod_counters_snapshot(names, values, frames, k_counters, &overflow);
    if (n > k_counters) n = k_counters;
    const std::size_t size = static_cast<std::size_t>(n) * 160 + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "alloc failed");
    CommandText t{buf, size};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"frame\":%llu,\"counters\":[", id, static_cast<ull>(s_frame_count));
    for (int i = 0; i < n; ++i) {
        char name[k_name];
        clean_name(names[i], name);
        t.put("%s{\"name\":\"%s\",\"count\":%llu,\"last_frame\":%llu}", i ? "," : "", name, static_cast<ull>(values[i]),
              static_cast<ull>(frames[i]));
    }
    t.put("],\"overflow\":%llu}", static_cast<ull>(overflow));
    debug_server_send_line(buf);
    std::free(buf);
}

// The report functions write nothing unless the whole text fits, so the
// buffer grows until it does.
template <typename Report>
char* grow_report(const std::uint32_t* sizes, int count, Report report, std::uint32_t* used) {
    for (int i = 0; i < count; ++i) {
        char* buf = static_cast<char*>(std::malloc(sizes[i]));
        if (!buf) return nullptr;
        if (report(buf, sizes[i])) {
            *used = sizes[i];
            return buf;
        }
        std::free(buf);
    }
    return nullptr;
}

void send_wrapped(int id, const char* report, std::uint32_t size, const char* fmt) {
    const std::size_t out_size = static_cast<std::size_t>(size) + 64;
    char* out = static_cast<char*>(std::malloc(out_size));
    if (!out) return debug_send_error(id, "alloc failed");
    std::snprintf(out, out_size, fmt, id, report);
    debug_server_send_line(out);
    std::free(out);
}

void handle_resident_status(int id, const char*) {
    static const std::uint32_t sizes[] = {4096, 16384, 65536, 262144, 1048576, 4194304};
    std::uint32_t size = 0;
    char* report = grow_report(sizes, 6, [](char* b, std::uint32_t s) { return psx_resident_status_json(b, s); }, &size);
    if (!report) return debug_send_error(id, "resident status too large");
    send_wrapped(id, report, size, "{\"id\":%d,\"ok\":true,\"packs\":%s}");
    std::free(report);
}

void handle_resident_events(int id, const char* line) {
    int lo = cmd_int_field(line, "frame_lo", 0);
    int hi = cmd_int_field(line, "frame_hi", -1);
    const int count = cmd_int_field(line, "count", 4096);
    if (count <= 0) return debug_send_error(id, "count must be positive");
    if (lo < 0) lo = 0;
    const std::uint64_t first = static_cast<std::uint64_t>(lo);
    const std::uint64_t last = hi < 0 ? UINT64_MAX : static_cast<std::uint64_t>(hi);
    static const std::uint32_t sizes[] = {65536, 262144, 1048576, 4194304, 16777216};
    std::uint32_t size = 0;
    char* report = grow_report(
        sizes, 5,
        [&](char* b, std::uint32_t s) { return psx_resident_events_json(b, s, first, last, static_cast<std::uint32_t>(count)); },
        &size);
    if (!report) return debug_send_error(id, "resident events too large");
    send_wrapped(id, report + 1, size, "{\"id\":%d,\"ok\":true,%s");  // the report's members follow "ok"
    std::free(report);
}

}  // namespace

void debug_command_group_mods_resident() {
    debug_command_register("mod_counters", handle_mod_counters);
    debug_command_register("resident_status", handle_resident_status);
    debug_command_register("resident_events", handle_resident_events);
}
