// Commands for the widescreen treatment of 2-D backdrops and of the game's
// interface: the backdrop ring and automatic UI groups as JSON, the
// backdrop margin mode, the backdrop stretch and its debug match, the
// primitive census with its file dump (inside "debug_out/"), and the
// fresh-column fix of the streamed 2-D background.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/interp_backdrop.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/ws_bg2d.h"
#include "runtime/gpu/ws_debug.h"

namespace {

constexpr int k_unset = -123456789;

void json_object(int id, std::size_t size, int (*fill)(char*, int)) {
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "alloc failed");
    const int head = std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,", id);
    const int room = static_cast<int>(size) - 4 - head;
    int n = fill(buf + head, room);
    if (n < 0) n = 0;
    if (n > room - 1) n = room - 1;
    std::snprintf(buf + head + n, size - static_cast<std::size_t>(head + n), "}");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_ws_backdrop_ring(int id, const char*) { json_object(id, 65536, psx_ws_backdrop_ring_json); }
void handle_ws_ui_groups(int id, const char*) { json_object(id, 524288, psx_ws_ui_groups_json); }

const char* margin_mode(int m) {
    if (m == -2) return "adaptive";
    if (m < 0) return "whole-row";
    return m == 0 ? "off" : "widen-cols";
}

void handle_ws_backdrop_margin(int id, const char* line) {
    int m = k_unset;
    if (json_get_int(line, "m", &m) && m != k_unset) g_ws_bd_margin = m;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"margin\":%d,\"mode\":\"%s\"}", id, g_ws_bd_margin,
                          margin_mode(g_ws_bd_margin));
}

void handle_ws_backdrop_stretch(int id, const char* line) {
    int on = -1, pct = -1, thresh = -1, mode = -1;
    json_get_int(line, "on", &on);
    json_get_int(line, "pct", &pct);
    json_get_int(line, "thresh", &thresh);
    json_get_int(line, "mode", &mode);
    if (on >= 0) g_ws_bd_stretch_on = on;
    if (pct >= 0) g_ws_bd_stretch_pct = pct;
    if (thresh >= 0) g_ws_bd_phase_thresh = thresh;
    if (mode >= 0) g_ws_bd_phase_mode = mode;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d,\"pct\":%d,\"thresh\":%d,\"mode\":%d,\"dbg\":{\"applied\":%d,"
                          "\"prims\":%d,\"wide_cur\":%d,\"base\":%d,\"wide_w\":%d,\"off\":%d,\"bd_lo\":\"%08x\","
                          "\"bd_hi\":\"%08x\",\"src_lo\":\"%08x\",\"src_hi\":\"%08x\"}}",
                          id, g_ws_bd_stretch_on, g_ws_bd_stretch_pct, g_ws_bd_phase_thresh, g_ws_bd_phase_mode,
                          g_bdg_applied, g_bdg_prims, g_bdg_cur, g_bdg_base, g_bdg_w, g_bdg_off, g_ws_backdrop_lo,
                          g_ws_backdrop_hi, g_bdg_src_lo, g_bdg_src_hi);
}

bool hex40(const char* line, const char* key, u32* out) {
    char text[40];
    if (!json_get_str(line, key, text, sizeof text)) return false;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    *out = static_cast<u32>(std::strtoul(p, nullptr, 16));
    return true;
}

void handle_ws_dbg_stretch(int id, const char* line) {
    int mode = -1, pct = -1;
    json_get_int(line, "mode", &mode);
    json_get_int(line, "pct", &pct);
    if (mode >= 0) {
        g_dbg_mode = mode;
        g_ws_bd_stretch_on = 1;
        g_ws_bd_phase_mode = 1;
    }
    if (pct >= 0) g_ws_bd_stretch_pct = pct;
    u32 v = 0;
    if (hex40(line, "lo", &v)) g_dbg_lo = v & 0x1FFFFFFFu;
    if (hex40(line, "hi", &v)) g_dbg_hi = v & 0x1FFFFFFFu;
    if (hex40(line, "clut", &v)) g_dbg_clut = v & 0xFFFFu;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"mode\":%d,\"on\":%d,\"pct\":%d,\"lo\":\"%08x\",\"hi\":\"%08x\",\"clut\":\"%04x\","
                          "\"matched\":%d,\"matched_tagged\":%d,\"applied\":%d}",
                          id, g_dbg_mode, g_ws_bd_stretch_on, g_ws_bd_stretch_pct, g_dbg_lo, g_dbg_hi, g_dbg_clut & 0xFFFFu,
                          static_cast<int>(g_dbg_match_n), static_cast<int>(g_dbg_match_tagged), g_bdg_applied);
}

void handle_ws_census(int id, const char* line) {
    char action[16] = "";
    json_get_str(line, "action", action, sizeof action);
    if (std::strcmp(action, "on") == 0 || std::strcmp(action, "off") == 0) {
        const int on = action[1] == 'n';
        gpu_ws_census_set(on);
        debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"on\":%d,\"seq\":%llu}", id, on,
                              static_cast<unsigned long long>(gpu_ws_census_seq()));
        return;
    }
    int start = -1, end = -1;
    if (!json_get_int(line, "start", &start) || !json_get_int(line, "end", &end) || start < 0 || end < 0)
        return debug_send_error(id, "missing start/end (or action on|off)");
    char out[256] = "psx_census.csv";
    json_get_str(line, "out", out, sizeof out);
    long long rows = 0;
    if (gpu_ws_census_recorded()) {
        // The file goes inside debug_out/ like every client-named output; a
        // write that fails after the open removes the partial file.
        const char* error = nullptr;
        const int fd = debug_out_open(out, &error);
        if (fd < 0) return debug_send_error(id, "census dump: cannot open file");
        FILE* f = fdopen(fd, "w");
        if (!f) {
            close(fd);
            return debug_send_error(id, "census dump: cannot open file");
        }
        rows = gpu_ws_census_write(static_cast<u32>(start), static_cast<u32>(end), f);
        const bool failed = std::ferror(f) != 0;
        if (std::fclose(f) != 0 || failed) {
            char path[300];
            std::snprintf(path, sizeof path, "debug_out/%s", out);
            unlink(path);
            return debug_send_error(id, "census dump: write failed");
        }
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"rows\":%d,\"path\":\"%s\",\"seq\":%llu}", id, static_cast<int>(rows), out,
                          static_cast<unsigned long long>(gpu_ws_census_seq()));
}

void handle_ryl6_freshfix(int id, const char* line) {
    int on = -1, validate = 0;
    if (json_get_int(line, "on", &on) && on >= 0) gpu_ws_ryl6_set_freshfix(on);
    json_get_int(line, "validate", &validate);
    int total = 0, bad = -1;
    if (validate > 0) {
        i32 mismatches = 0;
        total = gpu_ws_ryl6_validate(&mismatches);
        bad = mismatches;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"freshfix\":%d,\"last_refill_cols\":%ld,\"validate_total\":%d,\"validate_bad\":%d}",
                          id, gpu_ws_ryl6_freshfix_get(), static_cast<long>(gpu_ws_ryl6_refill_cols()), total, bad);
}

}  // namespace

void debug_command_group_ws_backdrop_census() {
    debug_command_register("ws_backdrop_ring", handle_ws_backdrop_ring);
    debug_command_register("ws_ui_groups", handle_ws_ui_groups);
    debug_command_register("ws_backdrop_margin", handle_ws_backdrop_margin);
    debug_command_register("ws_backdrop_stretch", handle_ws_backdrop_stretch);
    debug_command_register("ws_dbg_stretch", handle_ws_dbg_stretch);
    debug_command_register("ws_census", handle_ws_census);
    debug_command_register("ryl6_freshfix", handle_ryl6_freshfix);
}
