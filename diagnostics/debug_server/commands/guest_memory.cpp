// Commands: CPU registers, guest memory as bytes and words, the frame
// fingerprint ring, one frame's memory-access recording and the capture mark.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_text.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void handle_get_registers(int id, const char*) {
    const CPUState* cpu = debug_server_cpu();
    if (!cpu) {
        debug_send_error(id, "no cpu");
        return;
    }
    char buf[4096];
    int n = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"frame\":%llu,\"gpr\":[", id,
                          static_cast<unsigned long long>(s_frame_count));
    for (int i = 0; i < 32; ++i) n += std::snprintf(buf + n, sizeof buf - n, "%s\"0x%08X\"", i ? "," : "", cpu->gpr[i]);
    std::snprintf(buf + n, sizeof buf - n,
                  "],\"hi\":\"0x%08X\",\"lo\":\"0x%08X\",\"cop0_sr\":\"0x%08X\",\"cop0_cause\":\"0x%08X\","
                  "\"cop0_epc\":\"0x%08X\",\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\",\"pc\":\"0x%08X\"}",
                  cpu->hi, cpu->lo, cpu->cop0[PSX_COP0_SR], cpu->cop0[PSX_COP0_CAUSE], cpu->cop0[PSX_COP0_EPC], i_stat,
                  i_mask, cpu->pc);
    debug_server_send_line(buf);
}

void handle_read_ram(int id, const char* line) {
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) {
        debug_send_error(id, "missing addr");
        return;
    }
    int len = 1;
    json_get_int(line, "len", &len);
    const int ram = static_cast<int>(g_psx_ram_size ? g_psx_ram_size : 0x200000u);
    len = clamp(len, 1, ram);
    char* buf = static_cast<char*>(std::malloc(2 * static_cast<std::size_t>(len) + 256));
    if (!buf) {
        debug_send_error(id, "alloc failed");
        return;
    }
    int n = std::sprintf(buf, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%08X\",\"len\":%d,\"hex\":\"", id, addr, len);
    static const char k_hex[] = "0123456789abcdef";
    for (int i = 0; i < len; ++i) {
        const u8 b = psx_read_byte(addr + static_cast<u32>(i));
        buf[n++] = k_hex[b >> 4];
        buf[n++] = k_hex[b & 15];
    }
    std::strcpy(buf + n, "\"}");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_write_ram(int id, const char* line) {
    u32 addr = 0, val = 0;
    if (!json_get_hex(line, "addr", &addr)) {
        debug_send_error(id, "missing addr");
        return;
    }
    if (!json_get_hex(line, "val", &val)) {
        debug_send_error(id, "missing val");
        return;
    }
    psx_host_write_byte(addr, static_cast<u8>(val));
    send_ok(id);
}

void handle_mem_words(int id, const char* line) {
    u32 addr = 0;
    if (!json_get_hex(line, "addr", &addr)) {
        debug_send_error(id, "missing addr");
        return;
    }
    int count = 16;
    json_get_int(line, "count", &count);
    count = clamp(count, 1, 256);
    const std::size_t size = static_cast<std::size_t>(count) * 32 + 256;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "oom");
        return;
    }
    std::size_t n = static_cast<std::size_t>(
        std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%08X\",\"words\":[", id, addr));
    for (int i = 0; i < count && n + 32 < size; ++i)
        n += static_cast<std::size_t>(std::snprintf(buf + n, size - n, "%s\"0x%08X\"", i ? "," : "",
                                                    psx_read_word(addr + 4u * static_cast<u32>(i))));
    std::snprintf(buf + n, size - n, "]}");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_frame_fingerprint(int id, const char* line) {
    int reset = 0;
    json_get_int(line, "reset_on_load", &reset);
    if (reset) {
        g_debug_fp_reset_on_load = 1;
        debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":1}", id);
        return;
    }
    int count = 1024, frame_lo = -1, frame_hi = -1;
    json_get_int(line, "count", &count);
    json_get_int(line, "frame_lo", &frame_lo);
    json_get_int(line, "frame_hi", &frame_hi);
    count = clamp(count, 1, static_cast<int>(PSX_FP_RING));
    const std::size_t size = static_cast<std::size_t>(count) * 320 + 512;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "oom");
        return;
    }
    const u64 total = debug_fp_total();
    const u32 available = total < PSX_FP_RING ? static_cast<u32>(total) : PSX_FP_RING;
    std::size_t n = static_cast<std::size_t>(std::snprintf(
        buf, size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%u,\"entries\":[", id,
        static_cast<unsigned long long>(total), available));
    int written = 0;
    const FrameFingerprint* ring = debug_fp_ring();
    for (u32 k = 0; k < available && written < count; ++k) {
        const FrameFingerprint& f = ring[(k + (total < PSX_FP_RING ? 0 : debug_fp_head())) % PSX_FP_RING];
        if (frame_lo >= 0 && f.frame < static_cast<u32>(frame_lo)) continue;
        if (frame_hi >= 0 && f.frame > static_cast<u32>(frame_hi)) continue;
        n += static_cast<std::size_t>(std::snprintf(
            buf + n, size - n,
            "%s{\"frame\":%u,\"wr\":\"0x%016llx\",\"pc\":\"0x%016llx\",\"wc\":%llu,\"ws\":\"0x%016llx\",\"mmio\":"
            "\"0x%016llx\",\"mc\":%llu,\"sp\":\"0x%016llx\",\"sc\":%llu,\"qc\":%llu,\"cyc\":%llu}",
            written ? "," : "", f.frame, static_cast<unsigned long long>(f.acc[0]),
            static_cast<unsigned long long>(f.acc[1]), static_cast<unsigned long long>(f.acc[2]),
            static_cast<unsigned long long>(f.acc[3]), static_cast<unsigned long long>(f.acc[4]),
            static_cast<unsigned long long>(f.acc[5]), static_cast<unsigned long long>(f.acc[6]),
            static_cast<unsigned long long>(f.acc[7]), static_cast<unsigned long long>(f.acc[8]),
            static_cast<unsigned long long>(f.cyc)));
        ++written;
    }
    std::snprintf(buf + n, size - n, "]}\n");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_record_frame(int id, const char* line) {
    long long frame = -1;
    json_get_i64(line, "frame", &frame);
    if (frame < 0) frame = -1;
    g_debug_rec_count = 0;
    g_debug_rec_overflow = 0;
    g_debug_rec_frame = frame;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed_frame\":%lld,\"cur_frame\":%llu}", id, frame,
                          static_cast<unsigned long long>(s_frame_count));
}

const char* access_kind(u8 k) {
    static const char* const k_names[] = {"ramw", "spw", "mmiow", "mmior", "ramr"};
    return k < 5 ? k_names[k] : "?";
}

void handle_record_frame_dump(int id, const char* line) {
    int offset = 0, count = 1500, kind = -1;
    json_get_int(line, "offset", &offset);
    json_get_int(line, "count", &count);
    json_get_int(line, "kind", &kind);
    if (offset < 0) offset = 0;
    count = clamp(count, 1, 4000);
    const std::size_t size = static_cast<std::size_t>(count) * 160 + 512;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "oom");
        return;
    }
    std::size_t n = static_cast<std::size_t>(
        std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"frame\":%lld,\"total\":%u,\"overflow\":%u,\"offset\":%d,\"entries\":[",
                      id, g_debug_rec_frame, g_debug_rec_count, g_debug_rec_overflow, offset));
    const FrameAccessRecord* recs = debug_rec_records();
    int written = 0;
    for (u32 i = static_cast<u32>(offset); i < g_debug_rec_count && written < count; ++i) {
        const FrameAccessRecord& r = recs[i];
        if (kind >= 0 && r.kind != kind) continue;
        n += static_cast<std::size_t>(std::snprintf(
            buf + n, size - n,
            "%s{\"i\":%d,\"kind\":\"%s\",\"addr\":\"0x%08X\",\"val\":\"0x%08X\",\"pc\":\"0x%08X\",\"ra\":\"0x%08X\","
            "\"cyc\":%llu}",
            written ? "," : "", static_cast<int>(i), access_kind(r.kind), r.addr, r.val, r.pc, r.ra,
            static_cast<unsigned long long>(r.cyc)));
        ++written;
    }
    std::snprintf(buf + n, size - n, "]}\n");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_record_reads_dump(int id, const char* line) {
    int offset = 0, count = 1500;
    json_get_int(line, "offset", &offset);
    json_get_int(line, "count", &count);
    if (offset < 1) offset = 0;
    count = clamp(count, 1, 4000);
    const std::size_t size = static_cast<std::size_t>(count) * 112 + 512;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "oom");
        return;
    }
    std::size_t n = static_cast<std::size_t>(
        std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"frame\":%lld,\"total\":%u,\"offset\":%d,\"entries\":[", id,
                      g_debug_rec_frame, g_debug_rec_count, offset));
    const FrameAccessRecord* recs = debug_rec_records();
    int seen = 0, written = 0;
    for (u32 i = 0; i < g_debug_rec_count && written < count; ++i) {
        if (recs[i].kind != 3) continue;
        if (seen++ < offset) continue;
        n += static_cast<std::size_t>(std::snprintf(buf + n, size - n,
                                                    "%s{\"i\":%d,\"addr\":\"0x%08X\",\"val\":\"0x%08X\",\"pc\":\"0x%08X\"}",
                                                    written ? "," : "", static_cast<int>(i), recs[i].addr, recs[i].val,
                                                    recs[i].pc));
        ++written;
    }
    std::snprintf(buf + n, size - n, "]}\n");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_capture_mark(int id, const char* line) {
    char op[16];
    if (!json_get_str(line, "op", op, sizeof op)) std::strcpy(op, "status");
    if (std::strcmp(op, "mark") == 0) debug_server_capture_mark();
    else if (std::strcmp(op, "release") == 0) debug_server_capture_release();
    else if (std::strcmp(op, "status") != 0) {
        debug_send_error(id, "op must be status|mark|release");
        return;
    }
    u32 lo = 0, hi = 0;
    debug_display_ring_span(&lo, &hi);
    char path[1100];
    diag_escape(path, sizeof path, g_debug_capture.wide_path, 1000, false);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frozen\":%d,\"mark_frame\":%llu,\"count\":%llu,\"wide_path\":\"%s\","
                          "\"wide_ok\":%d,\"display_ring\":[%u,%u],\"gp0_ring\":[%u,%u],\"frame\":%llu}",
                          id, g_debug_capture.frozen ? 1 : 0,
                          static_cast<unsigned long long>(g_debug_capture.mark_frame),
                          static_cast<unsigned long long>(g_debug_capture.mark_count), path, g_debug_capture.wide_ok,
                          lo, hi, 0u, 0u, static_cast<unsigned long long>(s_frame_count));
}

}  // namespace

void debug_command_group_guest_memory() {
    debug_command_register("get_registers", handle_get_registers);
    debug_command_register("read_ram", handle_read_ram);
    debug_command_register("write_ram", handle_write_ram);
    debug_command_register("mem_words", handle_mem_words);
    debug_command_register("frame_fingerprint", handle_frame_fingerprint);
    debug_command_register("record_frame", handle_record_frame);
    debug_command_register("record_frame_dump", handle_record_frame_dump);
    debug_command_register("record_reads_dump", handle_record_reads_dump);
    debug_command_register("capture_mark", handle_capture_mark);
}
