// Commands: what the GPU and the GTE have been doing: per-opcode counts, the
// GP0 command ring with per-frame dumps (empty here: the ring is not kept),
// the upload (GP0 A0h) and VRAM-read (GP0 C0h) histories, the one-shot
// shaded-quad capture, the GTE registers and the GTE trace rings (empty
// here as well). Only the quad capture's arming changes anything.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/gte.h"
#include "runtime/gpu/gpu.h"

namespace {

// One GP0 ring record as the frame dump copies it (104 bytes).
struct Gp0RingRecord {
    u32 unused, seq, src, pc, func, ra;
    u8 op, n;
    u16 ot;
    u32 w[12];
    u32 blend[6];
    u32 csp;
};
static_assert(sizeof(Gp0RingRecord) == 104);



void handle_gpu_opcodes(int id, const char*) {
    char buf[4096];
    int pos = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"opcodes\":{", id);
    bool first = true;
    for (u32 op = 0; op < 256; ++op) {
        const u32 n = gpu_get_opcode_count(op);
        if (!n) continue;
        char entry[32];
        const int len = std::snprintf(entry, sizeof entry, "%s\"0x%02X\":%u", first ? "" : ",", op, n);
        if (pos + len + 3 >= static_cast<int>(sizeof buf)) continue;  // an entry that would not fit is left out
        std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "%s", entry);
        pos += len;
        first = false;
    }
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "}}");
    debug_server_send_line(buf);
}

void handle_gpu_ring_stats(int id, const char*) {
    u32 oldest = 0, newest = 0;
    gpu_gp0_ring_frame_span(&oldest, &newest);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"capacity\":%u,\"max_words\":%u,\"oldest_frame\":%u,"
                          "\"newest_frame\":%u}",
                          id, static_cast<unsigned long long>(gpu_gp0_ring_total()), gpu_gp0_ring_capacity(),
                          gpu_gp0_ring_max_words(), oldest, newest);
}

void handle_gpu_frame_dump(int id, const char* line) {
    int frame = -1;
    if (!json_get_int(line, "frame", &frame) || frame < 0) return debug_send_error(id, "missing frame");
    const int count = cmd_clamp(cmd_int_field(line, "count", 8192), 1, 65536);
    auto* recs = static_cast<Gp0RingRecord*>(std::malloc(static_cast<std::size_t>(count) * sizeof(Gp0RingRecord)));
    if (!recs) return debug_send_error(id, "alloc failed");
    const u32 n = gpu_gp0_ring_dump_frame(static_cast<u32>(frame), recs, static_cast<u32>(count));
    const std::size_t size = static_cast<std::size_t>(n) * 400 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) {
        std::free(recs);
        return debug_send_error(id, "alloc failed");
    }
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"frame\":%u,\"count\":%d,\"max_words\":%u,\"entries\":[", id, static_cast<u32>(frame),
          static_cast<int>(n), gpu_gp0_ring_max_words());
    for (u32 i = 0; i < n && t.len < static_cast<std::size_t>(n) * 400; ++i) {
        const Gp0RingRecord& r = recs[i];
        t.put("%s{\"seq\":%u,\"op\":\"0x%02X\",\"n\":%u,\"src\":\"0x%08X\",\"ot\":%u,\"pc\":\"0x%08X\",\"func\":\"0x%08X\","
              "\"ra\":\"0x%08X\",\"w\":[",
              i ? "," : "", r.seq, r.op, r.n, r.src, r.ot, r.pc, r.func, r.ra);
        for (u32 k = 0; k < r.n && k < 12 && t.len < static_cast<std::size_t>(n) * 400 + 224; ++k)
            t.put("%s\"0x%08X\"", k ? "," : "", r.w[k]);
        t.put("]");
        if (r.op == 0x80) {
            t.put(",\"csp\":\"0x%08X\",\"bld\":[", r.csp);
            for (int k = 0; k < 6 && r.blend[k]; ++k) t.put("%s\"0x%08X\"", k ? "," : "", r.blend[k]);
            t.put("]");
        }
        t.put("}");
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
    std::free(recs);
}

void handle_a0_history(int id, const char*) {
    CommandText t{static_cast<char*>(std::malloc(65536)), 65536};
    if (!t.buf) return debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"OOM\"}", id);
    t.buf[0] = '\0';
    const int count = gpu_get_a0_count();
    t.put("{\"id\":%d,\"ok\":true,\"count\":%d,\"uploads\":[", id, count);
    for (int i = 0; i < count && t.len < 65036; ++i) {
        u16 x = 0, y = 0, w = 0, h = 0;
        u32 fw0 = 0, fw1 = 0, words = 0, func = 0, sp = 0, ra = 0, s1 = 0, s2 = 0, a0 = 0, a1 = 0, frame = 0, stk[10] = {};
        gpu_get_a0_history(i, &x, &y, &w, &h, &fw0, &fw1, &words);
        gpu_get_a0_extra(i, &func, &sp, &ra, &s1, stk);
        gpu_get_a0_src(i, &s2, &a0, &a1, &frame);
        t.put("%s{\"i\":%d,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"fw0\":\"0x%08X\",\"fw1\":\"0x%08X\",\"words\":%d,"
              "\"func\":\"0x%08X\",\"sp\":\"0x%08X\",\"ra\":\"0x%08X\",\"s1\":\"0x%08X\",\"s2\":\"0x%08X\",\"a0\":\"0x%08X\","
              "\"a1\":\"0x%08X\",\"frame\":%u,\"stk\":[\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\","
              "\"0x%08X\",\"0x%08X\",\"0x%08X\",\"0x%08X\"]}",
              i ? "," : "", i, static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(w), static_cast<i16>(h), fw0,
              fw1, static_cast<int>(words), func, sp, ra, s1, s2, a0, a1, frame, stk[0], stk[1], stk[2], stk[3],
              stk[4], stk[5], stk[6], stk[7], stk[8], stk[9]);
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_c0_history(int id, const char*) {
    CommandText t{static_cast<char*>(std::malloc(65536)), 65536};
    if (!t.buf) return debug_send_error(id, "oom");
    t.buf[0] = '\0';
    const int count = gpu_get_c0_count();
    t.put("{\"id\":%d,\"ok\":true,\"count\":%d,\"total\":%llu,\"reads\":[", id, count,
          static_cast<unsigned long long>(gpu_get_c0_total()));
    for (int i = 0; i < count && t.len < 65236; ++i) {
        u16 x = 0, y = 0, w = 0, h = 0;
        u32 func = 0, sp = 0, s1 = 0, fw0 = 0, fw1 = 0, reads = 0;
        gpu_get_c0_history(i, &x, &y, &w, &h, &func, &sp, &s1, &fw0, &fw1, &reads);
        t.put("%s{\"i\":%d,\"frame\":%u,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"func\":\"0x%08X\",\"sp\":\"0x%08X\","
              "\"s1\":\"0x%08X\",\"fw0\":\"0x%08X\",\"fw1\":\"0x%08X\",\"reads\":%d}",
              i ? "," : "", i, gpu_get_c0_frame(i), static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(w),
              static_cast<i16>(h), func, sp, s1, fw0, fw1, static_cast<int>(reads));
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_capture_quads(int id, const char*) {
    gpu_arm_shaded_quad_capture();
    send_ok(id);
}

void handle_get_quads(int id, const char*) {
    const ShadedQuadCapture* q = nullptr;
    const int count = gpu_get_shaded_quad_capture(&q);
    char buf[8192];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"count\":%d,\"quads\":[", id, count);
    for (int i = 0; q && i < count && t.len < 7936; ++i)
        t.put("%s{\"v\":[%d,%d,%d,%d,%d,%d,%d,%d],\"c\":[\"0x%06X\",\"0x%06X\",\"0x%06X\",\"0x%06X\"]}", i ? "," : "",
              q[i].x[0], q[i].y[0], q[i].x[1], q[i].y[1], q[i].x[2], q[i].y[2], q[i].x[3], q[i].y[3],
              q[i].colour[0] & 0xFFFFFFu, q[i].colour[1] & 0xFFFFFFu, q[i].colour[2] & 0xFFFFFFu,
              q[i].colour[3] & 0xFFFFFFu);
    t.put("]}");
    debug_server_send_line(buf);
}

void handle_gte_state(int id, const char*) {
    const CPUState* cpu = debug_server_cpu();
    if (!cpu) return debug_send_error(id, "no cpu");
    char buf[2048];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"gte_exec\":%llu,\"gte_ctrl\":[", id,
          static_cast<unsigned long long>(gte_get_exec_count()));
    for (int i = 0; i < 32; ++i) t.put("%s\"0x%08X\"", i ? "," : "", cpu->gte_ctrl[i]);
    t.put("],\"gte_data\":[");
    for (int i = 0; i < 32; ++i) t.put("%s\"0x%08X\"", i ? "," : "", cpu->gte_data[i]);
    t.put("]}");
    debug_server_send_line(buf);
}

// "newest": true when absent, not a number, or non-zero.
int newest_field(const char* line) {
    int v = 1;
    return json_get_int(line, "newest", &v) ? (v != 0) : 1;
}

// A GTE ring dump: the entries into an inner buffer, then the response.
template <typename Dump>
void gte_dump(int id, std::size_t entry_size, std::size_t extra, Dump dump) {
    char* entries = static_cast<char*>(std::malloc(entry_size));
    char* out = entries ? static_cast<char*>(std::malloc(entry_size + extra)) : nullptr;
    if (!out) {
        std::free(entries);
        return debug_send_error(id, "oom");
    }
    entries[0] = '\0';
    dump(entries, out, entry_size + extra);
    debug_server_send_line(out);
    std::free(out);
    std::free(entries);
}

void handle_gte_ring_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 64), 1, 4096);
    const int newest = newest_field(line), frame = cmd_int_field(line, "frame", -1);
    int offset = cmd_int_field(line, "offset", 0);
    if (offset < 0) offset = 0;
    int render = cmd_int_field(line, "render", -1);
    if (render != 0 && render != 1) render = -1;
    const std::size_t size = static_cast<std::size_t>(count) * 720 + 256;
    gte_dump(id, size, 256, [&](char* entries, char* out, std::size_t out_size) {
        const int emitted =
            gte_rtp_ring_dump_json(entries, static_cast<int>(size), count, newest, frame, offset, render);
        std::snprintf(out, out_size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"emitted\":%d,\"entries\":[%s]}", id,
                      static_cast<unsigned long long>(gte_rtp_ring_total()), emitted, entries);
    });
}

void handle_gte_intpl_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 64), 1, 512);
    const int newest = newest_field(line), frame = cmd_int_field(line, "frame", -1);
    const int offset_read = cmd_int_field(line, "offset", 0);
    const int offset = offset_read < 0 ? 0 : offset_read;
    const std::size_t size = static_cast<std::size_t>(count) * 420 + 256;
    gte_dump(id, size, 256, [&](char* entries, char* out, std::size_t out_size) {
        const int emitted = gte_intpl_ring_dump_json(entries, static_cast<int>(size), count, newest, frame, offset);
        std::snprintf(out, out_size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"emitted\":%d,\"offset\":%d,\"entries\":[%s]}",
                      id, static_cast<unsigned long long>(gte_intpl_ring_total()), emitted, offset_read, entries);
    });
}

void handle_gte_frame_stats(int id, const char* line) {
    const int frames = cmd_clamp(cmd_int_field(line, "frames", 120), 1, 512);
    const std::size_t size = static_cast<std::size_t>(frames) * 96 + 256;
    gte_dump(id, size, 128, [&](char* entries, char* out, std::size_t out_size) {
        const int emitted = gte_fstat_dump_json(entries, static_cast<int>(size), frames);
        std::snprintf(out, out_size, "{\"id\":%d,\"ok\":true,\"emitted\":%d,\"frames\":[%s]}", id, emitted, entries);
    });
}

void handle_gte_latch_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 64), 1, 256);
    const std::size_t size = static_cast<std::size_t>(count) * 720 + 256;
    gte_dump(id, size, 128, [&](char* entries, char* out, std::size_t out_size) {
        const int emitted = gte_latch_dump_json(entries, static_cast<int>(size), count);
        std::snprintf(out, out_size, "{\"id\":%d,\"ok\":true,\"latch_total\":%llu,\"emitted\":%d,\"entries\":[%s]}", id,
                      static_cast<unsigned long long>(gte_latch_total()), emitted, entries);
    });
}

}  // namespace

void debug_command_group_gpu_gte_history() {
    debug_command_register("gpu_opcodes", handle_gpu_opcodes);
    debug_command_register("gpu_ring_stats", handle_gpu_ring_stats);
    debug_command_register("gpu_frame_dump", handle_gpu_frame_dump);
    debug_command_register("a0_history", handle_a0_history);
    debug_command_register("c0_history", handle_c0_history);
    debug_command_register("capture_quads", handle_capture_quads);
    debug_command_register("get_quads", handle_get_quads);
    debug_command_register("gte_state", handle_gte_state);
    debug_command_register("gte_ring_dump", handle_gte_ring_dump);
    debug_command_register("gte_intpl_dump", handle_gte_intpl_dump);
    debug_command_register("gte_frame_stats", handle_gte_frame_stats);
    debug_command_register("gte_latch_dump", handle_gte_latch_dump);
}
