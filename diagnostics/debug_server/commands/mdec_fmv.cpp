// Commands: the movie decoder's register and decode state, its event trace
// (kept empty by the decoder here) and the FMV-skip configuration next to
// the counters that show whether a movie plays.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_server.h"
#include "frontend/mod_setters.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/pad.h"

namespace {

// One event of the decoder's trace as the copy hands it over.
struct MdecTraceEvent {
    u64 seq;
    u32 frame, kind, value, command, input_count, expected_halfwords, output_size, output_pos, macroblocks, blocks,
        stop_reason, underruns;
};
constexpr u64 k_trace_ring = 4096;

const char* kind_name(u32 k) {
    static const char* names[] = {"unknown",      "reset",       "ctrl_write",    "cmd_begin",
                                  "cmd_done",     "decode_done", "dma_in_start",  "dma_in_end",
                                  "dma_out_start", "dma_out_end", "output_drained", "read_underflow"};
    return k < 12 ? names[k] : "unknown";
}

void handle_mdec_state(int id, const char*) {
    MdecDebugState s{};
    mdec_debug_get_state(&s);
    const u32* v = s.values;
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"command\":\"0x%08X\",\"expected_halfwords\":%u,\"input_count\":%u,\"output_size\":%u,"
        "\"output_pos\":%u,\"output_depth\":%u,\"output_signed\":%u,\"output_bit15\":%u,\"busy\":%u,\"input_full\":%u,"
        "\"enable_dma_in\":%u,\"enable_dma_out\":%u,\"last_status\":\"0x%08X\",\"decode_macroblocks\":%u,"
        "\"decode_blocks\":%u,\"decode_stop_reason\":%u,\"decode_input_pos\":%u,\"decode_input_end\":%u,"
        "\"dma_in_words\":%u,\"dma_out_words\":%u,\"dma_read_underflows\":%u,\"trace_total\":%llu}",
        id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15],
        v[16], v[17], v[18], v[19], v[20], static_cast<unsigned long long>(mdec_debug_get_event_total()));
}

u64 u64_field(const char* line, const char* key, u64 def) {
    char text[32];
    if (!json_get_str(line, key, text, sizeof text)) return def;
    return std::strtoull(text, nullptr, 0);
}

void handle_mdec_trace(int id, const char* line) {
    const u64 total = mdec_debug_get_event_total();
    const u64 oldest = total > k_trace_ring ? total - k_trace_ring : 0;
    u64 lo = u64_field(line, "seq_lo", total > 256 ? total - 256 : 0);
    u64 hi = u64_field(line, "seq_hi", total);
    int count = 256;
    json_get_int(line, "count", &count);
    count = count < 1 ? 1 : (count > 4096 ? 4096 : count);
    if (lo < oldest) lo = oldest;
    if (hi > total) hi = total;
    if (lo > hi) lo = hi;  // an empty window reports where the trace ends
    auto* ev = static_cast<MdecTraceEvent*>(std::malloc(static_cast<std::size_t>(count) * sizeof(MdecTraceEvent)));
    const std::size_t size = static_cast<std::size_t>(count) * 384 + 256;
    char* buf = ev ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!buf) {
        std::free(ev);
        return debug_send_error(id, "oom");
    }
    const u32 n = lo < hi ? mdec_debug_copy_events(static_cast<u32>(lo), static_cast<u32>(hi), ev, static_cast<u32>(count)) : 0;
    int pos = std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"seq_lo\":%llu,\"seq_hi\":%llu,\"entries\":[",
                            id, static_cast<unsigned long long>(total), static_cast<unsigned long long>(oldest),
                            static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi));
    const std::size_t budget = 384 * static_cast<std::size_t>(n) - (n ? 128 : 0);
    for (u32 i = 0; i < n && static_cast<std::size_t>(pos) < budget; ++i) {
        const MdecTraceEvent& e = ev[i];
        pos += std::snprintf(buf + pos, size - static_cast<std::size_t>(pos),
                             "%s{\"seq\":%llu,\"frame\":%u,\"kind\":\"%s\",\"value\":\"0x%08X\",\"command\":\"0x%08X\","
                             "\"input_count\":%u,\"expected_halfwords\":%u,\"output_size\":%u,\"output_pos\":%u,"
                             "\"macroblocks\":%u,\"blocks\":%u,\"stop_reason\":%u,\"underruns\":%u}",
                             i ? "," : "", static_cast<unsigned long long>(e.seq), e.frame, kind_name(e.kind), e.value,
                             e.command, e.input_count, e.expected_halfwords, e.output_size, e.output_pos, e.macroblocks,
                             e.blocks, e.stop_reason, e.underruns);
    }
    std::snprintf(buf + pos, size - static_cast<std::size_t>(pos), "],\"emitted\":%u}", n);
    debug_server_send_line(buf);
    std::free(buf);
    std::free(ev);
}

// JSON-escaped into 1,024 bytes; control characters as \u00XX.
void escape_path(const char* in, char* out) {
    std::size_t n = 0;
    for (const char* p = in ? in : "(null)"; *p && n < 1023; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char piece[8];
        const int len = c < 0x20 ? std::snprintf(piece, sizeof piece, "\\u%04X", c)
                        : (c == '"' || c == '\\') ? std::snprintf(piece, sizeof piece, "\\%c", c)
                                                  : std::snprintf(piece, sizeof piece, "%c", c);
        if (n + static_cast<std::size_t>(len) > 1023) break;
        std::memcpy(out + n, piece, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    out[n] = '\0';
}

void handle_fmv_state(int id, const char*) {
    int auto_skip = 0, table = 0, movie = 0, no_xa_hold = 0;
    const char* path = nullptr;
    debug_get_fmv_config(&auto_skip, &table, &movie, &no_xa_hold, &path);
    char escaped[1024];
    escape_path(path, escaped);
    MdecDebugState s{};
    mdec_debug_get_state(&s);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"config_path\":\"%s\",\"auto_skip_fmv\":%d,\"fmv_skip_no_xa_hold\":%d,"
                          "\"fmv_skip_total_table\":\"0x%08X\",\"fmv_skip_movie_id\":\"0x%08X\",\"mdec_decode_count\":%u,"
                          "\"mdec_decode_macroblocks\":%u,\"mdec_dma_out_words\":%u,\"xa_stream_active\":%d,"
                          "\"cd_dataready_fires\":%llu,\"cd_irq_delivered\":%llu,\"pad1\":\"0x%04X\"}",
                          id, escaped, auto_skip, no_xa_hold, static_cast<u32>(table), static_cast<u32>(movie),
                          mdec_get_decode_count(), s.values[13], s.values[19], cdrom_xa_stream_active(),
                          static_cast<unsigned long long>(cdrom_get_dataready_fires()),
                          static_cast<unsigned long long>(g_cdrom_deliver_count), sio_get_pad_buttons() & 0xFFFFu);
}

void handle_mdec_trace_clear(int id, const char*) {
    mdec_debug_clear();
    send_ok(id);
}

}  // namespace

void debug_command_group_mdec_fmv() {
    debug_command_register("mdec_state", handle_mdec_state);
    debug_command_register("mdec_trace", handle_mdec_trace);
    debug_command_register("fmv_state", handle_fmv_state);
    debug_command_register("mdec_trace_clear", handle_mdec_trace_clear);
}
