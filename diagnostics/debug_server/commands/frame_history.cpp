// Commands: the frame history ring and the RAM snapshot slots it copies.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_text.h"

namespace {

u64 oldest_held() {
    const u64 n = debug_history_count();
    return n < PSX_FRAME_HISTORY ? 0 : n - PSX_FRAME_HISTORY;
}
bool held(long long f) {
    return f >= 0 && static_cast<u64>(f) >= oldest_held() && static_cast<u64>(f) < debug_history_count();
}
const FrameRecord* record_of(long long f) {
    const FrameRecord* h = debug_frame_history();
    return h ? &h[static_cast<u64>(f) % PSX_FRAME_HISTORY] : nullptr;
}

void handle_history(int id, const char*) {
    const u64 n = debug_history_count();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%llu,\"oldest\":%llu,\"newest\":%llu}", id,
                          static_cast<unsigned long long>(n), static_cast<unsigned long long>(oldest_held()),
                          static_cast<unsigned long long>(n ? n - 1 : 0));
}

void handle_get_frame(int id, const char* line) {
    long long f = -1;
    if (!json_get_i64(line, "frame", &f) || f < 0) {
        debug_send_error(id, "missing frame");
        return;
    }
    if (!debug_frame_history() || !held(f)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const FrameRecord& r = *record_of(f);
    if (r.frame != static_cast<u32>(f)) {
        debug_send_error(id, "frame record mismatch");
        return;
    }
    char func[80];
    diag_escape(func, sizeof func, r.last_func, 64, true);
    char buf[8192];
    int n = std::snprintf(
        buf, sizeof buf,
        "{\"id\":%d,\"ok\":true,\"frame\":%u,\"verify_pass\":%d,\"diff_count\":%d,\"cop0_sr\":\"0x%08X\",\"cop0_cause\":"
        "\"0x%08X\",\"cop0_epc\":\"0x%08X\",\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\",\"display\":{\"x\":%d,\"y\":%d,"
        "\"w\":%d,\"h\":%d,\"disabled\":%d},\"pad_buttons\":\"0x%04X\",\"sio_stat\":\"0x%04X\",\"sio_ctrl\":\"0x%04X\","
        "\"dispatch_count\":%u,\"total_dispatches\":%llu,\"last_func\":\"%s\",\"gpr\":[",
        id, r.frame, r.verify, r.diff_count, r.sr, r.cause, r.epc, r.i_stat, r.i_mask, r.disp_x, r.disp_y, r.disp_w,
        r.disp_h, r.disp_off, r.pad, r.sio_stat, r.sio_ctrl, r.dispatch_count,
        static_cast<unsigned long long>(r.total_dispatches), func);
    for (int i = 0; i < 32; ++i) n += std::snprintf(buf + n, sizeof buf - n, "%s\"0x%08X\"", i ? "," : "", r.gpr[i]);
    std::snprintf(buf + n, sizeof buf - n, "]}");
    debug_server_send_line(buf);
}

// "start" and "end" for the two window commands; false after answering.
bool window(int id, const char* line, long long* start, long long* end) {
    *start = -1;
    *end = -1;
    json_get_i64(line, "start", start);
    if (!json_get_i64(line, "end", end) || *start < 0 || *end < 0) {
        debug_send_error(id, "missing start/end");
        return false;
    }
    if (*end - *start >= 200) {
        debug_send_error(id, "max 200 frames per request");
        return false;
    }
    return true;
}

void frame_window(int id, const char* line, bool timeseries) {
    long long start = 0, end = 0;
    if (!window(id, line, &start, &end)) return;
    const std::size_t size = timeseries ? 64256 : 51456;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "alloc failed");
        return;
    }
    std::size_t n = static_cast<std::size_t>(
        std::snprintf(buf, size, timeseries ? "{\"id\":%d,\"ok\":true,\"ts\":[" : "{\"id\":%d,\"ok\":true,\"frames\":[", id));
    for (long long f = start; f <= end && n < size; ++f) {
        const char* sep = f == start ? "" : ",";
        const FrameRecord* r = held(f) ? record_of(f) : nullptr;
        if (r && r->frame != static_cast<u32>(f)) r = nullptr;
        int w;
        if (!r) {
            w = timeseries ? std::snprintf(buf + n, size - n, "%snull", sep)
                           : std::snprintf(buf + n, size - n, "%s{\"frame\":%d,\"available\":false}", sep, static_cast<int>(f));
        } else if (timeseries) {
            w = std::snprintf(buf + n, size - n,
                              "%s{\"f\":%u,\"v\":%d,\"sr\":\"0x%08X\",\"ist\":\"0x%08X\",\"imk\":\"0x%08X\",\"pad\":\"0x%04X\","
                              "\"dc\":%u}",
                              sep, r->frame, r->verify, r->sr, r->i_stat, r->i_mask, r->pad, r->dispatch_count);
        } else {
            w = std::snprintf(buf + n, size - n,
                              "%s{\"frame\":%u,\"verify\":%d,\"sr\":\"0x%08X\",\"i_stat\":\"0x%08X\",\"pad\":\"0x%04X\"}",
                              sep, r->frame, r->verify, r->sr, r->i_stat, r->pad);
        }
        if (w > 0) n += static_cast<std::size_t>(w);
    }
    if (n < size) std::snprintf(buf + n, size - n, "]}");
    debug_server_send_line(buf);
    std::free(buf);
}
void handle_frame_range(int id, const char* line) { frame_window(id, line, false); }
void handle_frame_timeseries(int id, const char* line) { frame_window(id, line, true); }

void handle_first_failure(int id, const char*) {
    const FrameRecord* h = debug_frame_history();
    if (h) {
        for (u64 f = oldest_held(); f < debug_history_count(); ++f) {
            const FrameRecord& r = h[f % PSX_FRAME_HISTORY];
            if (r.frame == static_cast<u32>(f) && r.verify == 0) {
                debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%u,\"diff_count\":%d}", id, r.frame, r.diff_count);
                return;
            }
        }
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":-1,\"message\":\"no failures found\"}", id);
}

void handle_read_frame_ram(int id, const char* line) {
    long long f = -1;
    if (!json_get_i64(line, "frame", &f) || f < 0) {
        debug_send_error(id, "missing frame");
        return;
    }
    if (!debug_frame_history()) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) {
        debug_send_error(id, "missing addr");
        return;
    }
    int len = 1;
    json_get_int(line, "len", &len);
    len = len < 1 ? 1 : len > 128 ? 128 : len;
    if (!held(f)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const FrameRecord& r = *record_of(f);
    for (int k = 0; k < 4; ++k) {
        const u32 base = r.snap_addr[k];
        if (!base || addr < base || static_cast<u64>(addr) + static_cast<u32>(len) > static_cast<u64>(base) + 128) continue;
        char hex[257];
        static const char k_hex[] = "0123456789abcdef";
        for (int i = 0; i < len; ++i) {
            const u8 b = r.snap[k][addr - base + static_cast<u32>(i)];
            hex[2 * i] = k_hex[b >> 4];
            hex[2 * i + 1] = k_hex[b & 15];
        }
        hex[2 * len] = '\0';
        debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%d,\"addr\":\"0x%08X\",\"len\":%d,\"hex\":\"%s\"}", id,
                              static_cast<int>(f), addr, len, hex);
        return;
    }
    debug_send_error(id, "address not in any snapshot region for this frame");
}

void handle_set_snapshot(int id, const char* line) {
    int slot = -1;
    if (!json_get_int(line, "slot", &slot) || slot < 0 || slot > 3) {
        debug_send_error(id, "invalid slot (0-3)");
        return;
    }
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) {
        debug_send_error(id, "missing addr");
        return;
    }
    g_debug_snapshot_addrs[slot] = addr;
    g_debug_snapshot_active[slot] = addr ? 1 : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"slot\":%d,\"addr\":\"0x%08X\"}", id, slot, addr);
}

void handle_get_snapshots(int id, const char*) {
    const u32* a = g_debug_snapshot_addrs;
    const u32* on = g_debug_snapshot_active;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"snapshots\":[{\"slot\":0,\"addr\":\"0x%08X\",\"active\":%d},{\"slot\":1,"
                          "\"addr\":\"0x%08X\",\"active\":%d},{\"slot\":2,\"addr\":\"0x%08X\",\"active\":%d},{\"slot\":3,"
                          "\"addr\":\"0x%08X\",\"active\":%d}]}",
                          id, a[0], static_cast<int>(on[0]), a[1], static_cast<int>(on[1]), a[2], static_cast<int>(on[2]),
                          a[3], static_cast<int>(on[3]));
}

}  // namespace

void debug_command_group_frame_history() {
    debug_command_register("history", handle_history);
    debug_command_register("get_frame", handle_get_frame);
    debug_command_register("frame_range", handle_frame_range);
    debug_command_register("frame_timeseries", handle_frame_timeseries);
    debug_command_register("first_failure", handle_first_failure);
    debug_command_register("read_frame_ram", handle_read_frame_ram);
    debug_command_register("set_snapshot", handle_set_snapshot);
    debug_command_register("get_snapshots", handle_get_snapshots);
}
