// Commands: frame and miss counters, runtime switches (data shards, the
// VSync-query replacement, warm CD-ROM routes, idle skip), lockstep
// verification, text translation and game option reports, kernel bless
// statistics and the interpreter/compiled boundary probe.
#include <cstdio>
#include <cstring>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/debug_server/runtime_switches.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/scheduler_services.h"

// The game options live in the configuration library, which not every
// program links; without it the report is an empty object.
extern "C" int game_options_debug_json(char* buffer, std::size_t size) __attribute__((weak));

namespace {

// A switch field: applied only when it is exactly 0 or 1.
int switch_field(const char* line, const char* key) {
    int v = -1;
    if (!json_get_int(line, key, &v)) return -1;
    return (v == 0 || v == 1) ? v : -1;
}

void handle_ping(int id, const char*) {
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"frame\":%llu,\"dispatch_miss_total\":%llu,\"dispatch_miss_unique\":%d,"
        "\"segment_miss_total\":%llu}",
        id, static_cast<unsigned long long>(s_frame_count),
        static_cast<unsigned long long>(crash_trace_unknown_seq_get()), static_cast<int>(debug_unknown_unique_count()),
        static_cast<unsigned long long>(psx_segment_miss_total()));
}

void handle_frame(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%llu}", id, static_cast<unsigned long long>(s_frame_count));
}

void handle_data_shards(int id, const char* line) {
    const int en = switch_field(line, "enable");
    if (en >= 0) ds_set_enabled(en);
    char buf[1024];
    buf[0] = '\0';
    ds_stats_json(buf, sizeof buf);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, buf);
}

void handle_vsync_query_hle(int id, const char* line) {
    const int en = switch_field(line, "enable");
    const int hz = switch_field(line, "horizon");
    const int ex = switch_field(line, "extra");
    if (en >= 0) psx_vsync_query_hle_set_enabled(en);
    if (hz >= 0) psx_vsync_query_hle_set_horizon_enabled(hz);
    if (ex >= 0) psx_vsync_query_hle_set_extra_horizon_enabled(ex);
    char buf[512];
    buf[0] = '\0';
    psx_vsync_query_hle_stats_json(buf, sizeof buf);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, buf);
}

void handle_warm_cd_route(int id, const char* line) {
    const int en = switch_field(line, "enable");
    if (en >= 0) cdrom_warm_route_set_enabled(en);
    char buf[512];
    buf[0] = '\0';
    cdrom_warm_route_stats_json(buf, sizeof buf);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}\n", id, buf);
}

void handle_idle_skip(int id, const char* line) {
    const int en = switch_field(line, "enable");
    if (en >= 0) psx_idle_skip_set_enabled(en);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d,\"skips\":%llu,\"cycles_skipped\":%llu,\"last_pc\":"
                          "\"0x%08X\",\"last_quantum\":%u}",
                          id, psx_idle_skip_is_enabled(), static_cast<unsigned long long>(g_idle_skip_count),
                          static_cast<unsigned long long>(g_idle_skip_cycles), g_idle_skip_last_pc,
                          g_idle_skip_last_quantum);
}

void lockstep_common(int id, const char* line, bool func) {
    int lo = -1, hi = -1, record_only = -1;
    json_get_int(line, "lo", &lo);
    json_get_int(line, "hi", &hi);
    json_get_int(line, "record_only", &record_only);
    if (record_only >= 0) func ? ls_func_set_record_only(record_only) : ls_set_record_only(record_only);
    if (lo >= 0 && hi >= 0) func ? ls_func_set_window(lo, hi) : ls_set_window(lo, hi);
    char buf[8192];
    buf[0] = '\0';
    if (func) ls_get_func_json(buf, 8192);
    else ls_get_diverge_json(buf, 4096);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"%s\":%s}", id, func ? "lockstep_func" : "lockstep",
                          buf[0] ? buf : "{}");
}
void handle_lockstep(int id, const char* line) { lockstep_common(id, line, false); }
void handle_lockstep_func(int id, const char* line) { lockstep_common(id, line, true); }

char s_xlate_buf[1 << 20];
void handle_xlate(int id, const char* line) {
    char sub[32];
    if (!json_get_str(line, "sub", sub, sizeof sub)) std::strcpy(sub, "stats");
    int n = text_xlate_debug_json(sub, s_xlate_buf, sizeof s_xlate_buf);
    if (n < 0) n = 0;
    if (n > static_cast<int>(sizeof s_xlate_buf) - 1) n = static_cast<int>(sizeof s_xlate_buf) - 1;
    s_xlate_buf[n] = '\0';
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"xlate\":%s}", id, n ? s_xlate_buf : "{}");
}

void handle_game_options(int id, const char*) {
    char buf[3072];
    std::strcpy(buf, "{}");
    if (game_options_debug_json && game_options_debug_json(buf, sizeof buf) <= 0) std::strcpy(buf, "{}");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"go\":%s}", id, buf);
}

void handle_kernel_bless(int id, const char*) {
    KernelBlessStats s{};
    psx_kernel_bless_stats(&s);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"entries\":%llu,\"clean\":%llu,\"mismatch\":%llu,\"native_hits\":%llu,"
                          "\"verifies\":%llu,\"invalidations\":%llu,\"patch_ranges\":%llu,\"patch_skips\":%llu}",
                          id, static_cast<unsigned long long>(s.bodies), static_cast<unsigned long long>(s.verified),
                          static_cast<unsigned long long>(s.differing), static_cast<unsigned long long>(s.native_hits),
                          static_cast<unsigned long long>(s.verifies), static_cast<unsigned long long>(s.invalidations),
                          static_cast<unsigned long long>(s.patch_ranges),
                          static_cast<unsigned long long>(s.patch_skips));
}

char s_xprobe_buf[56000];
void handle_xprobe(int id, const char*) {
    if (dirty_ram_xprobe_json(s_xprobe_buf, sizeof s_xprobe_buf) <= 0) std::strcpy(s_xprobe_buf, "{}");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"xprobe\":%s}", id, s_xprobe_buf);
}

void handle_xprobe_arm(int id, const char* line) {
    int trip = 0, kb = 0, warmup = 0;
    json_get_int(line, "frame_trip", &trip);
    json_get_int(line, "stk_kb", &kb);
    json_get_int(line, "warmup", &warmup);
    dirty_ram_xprobe_arm(trip, kb, warmup);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame_trip\":%d,\"stk_kb\":%d,\"warmup\":%d}", id, trip, kb, warmup);
}

void handle_xprobe_watch(int id, const char* line) {
    char targets[512];
    if (json_get_str(line, "targets", targets, sizeof targets)) dirty_ram_xprobe_watch_set(targets);
    const int count = dirty_ram_xprobe_watch_count();
    char list[800];
    std::size_t len = 0;
    list[0] = '\0';
    for (int i = 0; i < count && len < 744; ++i) {
        u32 pc = 0;
        if (!dirty_ram_xprobe_watch_get(i, &pc)) continue;
        const int n = std::snprintf(list + len, sizeof list - len, "%s\"0x%08X\"", len ? "," : "", pc);
        if (n > 0) len += static_cast<std::size_t>(n);
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%d,\"watching\":[%s]%s}", id, count, list,
                          count > 0 ? ""
                                    : ",\"note\":\"no targets watched - the xprobe watched dump will be empty "
                                      "regardless of what the game calls; pass targets=0x... to watch\"");
}

}  // namespace

void debug_command_group_switches() {
    debug_command_register("ping", handle_ping);
    debug_command_register("frame", handle_frame);
    debug_command_register("data_shards", handle_data_shards);
    debug_command_register("vsync_query_hle", handle_vsync_query_hle);
    debug_command_register("warm_cd_route", handle_warm_cd_route);
    debug_command_register("idle_skip", handle_idle_skip);
    debug_command_register("lockstep", handle_lockstep);
    debug_command_register("lockstep_func", handle_lockstep_func);
    debug_command_register("xlate", handle_xlate);
    debug_command_register("game_options", handle_game_options);
    debug_command_register("kernel_bless", handle_kernel_bless);
    debug_command_register("xprobe", handle_xprobe);
    debug_command_register("xprobe_arm", handle_xprobe_arm);
    debug_command_register("xprobe_watch", handle_xprobe_watch);
}
