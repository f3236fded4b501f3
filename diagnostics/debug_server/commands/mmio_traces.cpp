// Commands: the MMIO access trace, the MMIO read trace over a list of
// physical ranges, and the GP1 command trace. The memory map's trace hooks
// record nothing in this system: dumps answer empty lists; the read-trace
// range list is real state.
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/debug_server.h"

namespace {

constexpr int k_max_read_ranges = 8;

struct Range {
    u32 lo, hi;
};
Range s_read_ranges[k_max_read_ranges];
int s_read_range_count = 0;

// The three stores, allocated with the command group; nothing writes them.
void* s_mmio = nullptr;
void* s_rtrace = nullptr;
void* s_gp1 = nullptr;

int count_field(const char* line, int max) {
    int v = 256;
    json_get_int(line, "count", &v);
    return v < 1 ? 1 : (v > max ? max : v);
}

void empty_dump(int id, const void* store, const char* missing, int count) {
    if (!store) return debug_send_error(id, missing);
    const std::size_t size = static_cast<std::size_t>(count) * 512 + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "oom");
    std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%u,\"entries\":[],\"emitted\":%u}", id, 0ull, 0u, 0u);
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_mmio_dump(int id, const char* line) { empty_dump(id, s_mmio, "mmio trace not initialized", count_field(line, 262144)); }
void handle_rtrace_dump(int id, const char* line) { empty_dump(id, s_rtrace, "rtrace not initialized", count_field(line, 262144)); }
void handle_gp1_dump(int id, const char* line) { empty_dump(id, s_gp1, "gp1 trace not initialized", count_field(line, 524288)); }
void handle_clear(int id, const char*) { send_ok(id); }

void handle_rtrace_arm(int id, const char* line) {
    if (s_read_range_count >= k_max_read_ranges) return debug_send_error(id, "max ranges reached");
    u32 lo = 0, hi = 0;
    if (!json_get_hex(line, "lo", &lo)) return debug_send_error(id, "missing lo");
    if (!json_get_hex(line, "hi", &hi)) return debug_send_error(id, "missing hi");
    const int slot = s_read_range_count++;
    s_read_ranges[slot] = {lo & 0x1FFFFFFFu, hi & 0x1FFFFFFFu};
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"slot\":%d,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}", id, slot, s_read_ranges[slot].lo,
                          s_read_ranges[slot].hi);
}

void handle_rtrace_ranges(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%d,\"ranges\":[", id, s_read_range_count);
    for (int i = 0; i < s_read_range_count; ++i) {
        if (i) debug_server_send_fmt(",");
        debug_server_send_fmt("{\"slot\":%d,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}", i, s_read_ranges[i].lo, s_read_ranges[i].hi);
    }
    debug_server_send_fmt("]}");
}

void handle_rtrace_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%d,\"oldest_seq\":%llu,\"newest_seq\":%llu,\"ranges\":%d}", id,
                          0ull, 262144, 0ull, 0ull, s_read_range_count);
}

}  // namespace

void debug_command_group_mmio_traces() {
    if (!s_mmio) s_mmio = std::calloc(262144, 80);
    if (!s_rtrace) s_rtrace = std::calloc(262144, 80);
    if (!s_gp1) s_gp1 = std::calloc(524288, 80);
    // The CD-ROM registers and the interrupt status and mask registers.
    s_read_range_count = 0;
    if (s_rtrace) {
        s_read_ranges[0] = {0x1F801800u, 0x1F801804u};
        s_read_ranges[1] = {0x1F801070u, 0x1F801078u};
        s_read_range_count = 2;
    }
    debug_command_register("mmio_dump", handle_mmio_dump);
    debug_command_register("mmio_clear", handle_clear);
    debug_command_register("rtrace_dump", handle_rtrace_dump);
    debug_command_register("rtrace_clear", handle_clear);
    debug_command_register("rtrace_arm", handle_rtrace_arm);
    debug_command_register("rtrace_ranges", handle_rtrace_ranges);
    debug_command_register("rtrace_stats", handle_rtrace_stats);
    debug_command_register("gp1_dump", handle_gp1_dump);
}
