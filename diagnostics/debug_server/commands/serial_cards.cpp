// Commands: the serial port (SIO0) with its pad and memory-card protocols
// and the card images: registers and protocol counters, both card slots, a
// hex dump of a card image, the arming audit, burst and pacing state, and
// windows over the port's byte trace. None changes emulated state.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/memcard_protocol.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

namespace {

constexpr u32 k_card_bytes = 0x20000;
constexpr u64 k_trace_slots = SIO_TRACE_ENTRIES;

void handle_sio_state(int id, const char*) {
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"sio_stat\":\"0x%04X\",\"sio_ctrl\":\"0x%04X\",\"sio_rx\":\"0x%02X\","
        "\"pad_buttons\":\"0x%04X\",\"mc_probes\":%d,\"mc_acks\":%d,\"mc_cmds\":%d,\"mc_reads\":%d,\"mc_read_done\":%d,"
        "\"mc_last_caller\":\"0x%08X\",\"mc_aborts\":%d,\"mc_abort_state\":%d,\"mc_abort_ctrl\":\"0x%04X\","
        "\"mc_max_state\":%d,\"tx_writes\":%d,\"tx_gated\":%d,\"last_ctrl_on_tx\":\"0x%04X\"}",
        id, sio_peek_stat(), sio_peek_ctrl(), sio_peek_rx_data() & 0xFFu, sio_get_pad_buttons(),
        static_cast<int>(sio_get_mc_probe_count()), static_cast<int>(sio_get_mc_ack_count()),
        static_cast<int>(sio_get_mc_cmd_count()), static_cast<int>(sio_get_mc_read_count()),
        static_cast<int>(sio_get_mc_read_done()), sio_get_mc_last_caller(),
        static_cast<int>(sio_get_mc_abort_count()), sio_get_mc_abort_state(), sio_get_mc_abort_ctrl() & 0xFFFFu,
        sio_get_mc_max_state(), static_cast<int>(sio_get_tx_writes()), static_cast<int>(sio_get_tx_gated()),
        sio_get_last_ctrl_on_tx());
}

// JSON-escaped path into 1,024 bytes (control characters as \u00XX).
void escape_path(const char* in, char* out) {
    std::size_t n = 0;
    for (const char* p = in ? in : ""; *p && n < 1023; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char piece[8];
        int len;
        if (c < 0x20) len = std::snprintf(piece, sizeof piece, "\\u%04X", c);
        else if (c == '"' || c == '\\') len = std::snprintf(piece, sizeof piece, "\\%c", c);
        else len = std::snprintf(piece, sizeof piece, "%c", c);
        if (n + static_cast<std::size_t>(len) >= 1024) break;
        std::memcpy(out + n, piece, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    out[n] = '\0';
}

void handle_mc_status(int id, const char*) {
    char text[2 * 1024 + 512];
    int pos = std::snprintf(text, sizeof text, "{\"id\":%d,\"ok\":true", id);
    for (int slot = 0; slot < 2; ++slot) {
        const char* path = nullptr;
        u8 magic[2] = {0, 0};
        int present = 0, dirty = 0;
        memcard_debug_info(slot, &path, magic, &present, &dirty);
        char escaped[1024];
        escape_path(path, escaped);
        auto shown = [](u8 b) { return b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '?'; };
        pos += std::snprintf(text + pos, sizeof text - static_cast<std::size_t>(pos),
                             ",\"slot%d\":{\"present\":%s,\"dirty\":%s,\"path\":\"%s\",\"magic\":\"%c%c\","
                             "\"magic_hex\":\"%02X%02X\"}",
                             slot, present ? "true" : "false", dirty ? "true" : "false", escaped, shown(magic[0]),
                             shown(magic[1]), magic[0], magic[1]);
    }
    std::snprintf(text + pos, sizeof text - static_cast<std::size_t>(pos), "}");
    debug_server_send_line(text);
}

void handle_card_buffer_dump(int id, const char* line) {
    int slot = 0, offset = 0, len = 256;
    json_get_int(line, "slot", &slot);
    json_get_int(line, "offset", &offset);
    json_get_int(line, "len", &len);
    if (static_cast<unsigned>(slot) > 1) return debug_send_error(id, "bad slot");
    if (static_cast<unsigned>(offset) > k_card_bytes) return debug_send_error(id, "bad offset");
    if (len <= 0) return debug_send_error(id, "bad len");
    u32 n = static_cast<u32>(len) < k_card_bytes ? static_cast<u32>(len) : k_card_bytes;
    if (n > k_card_bytes - static_cast<u32>(offset)) n = k_card_bytes - static_cast<u32>(offset);
    u8* bytes = static_cast<u8*>(std::malloc(n ? n : 1));
    if (!bytes) return debug_send_error(id, "alloc failed");
    const u32 got = n ? memcard_debug_read_buffer(slot, static_cast<u32>(offset), n, bytes) : 0;
    if (got < 1) {
        std::free(bytes);
        return debug_send_error(id, "slot empty or read failed");
    }
    const std::size_t size = 2 * static_cast<std::size_t>(got) + 160;
    char* text = static_cast<char*>(std::malloc(size));
    if (!text) {
        std::free(bytes);
        return debug_send_error(id, "alloc failed");
    }
    int pos = std::snprintf(text, size, "{\"id\":%d,\"ok\":true,\"slot\":%d,\"offset\":%d,\"len\":%d,\"hex\":\"", id, slot,
                            offset, static_cast<int>(got));
    static const char* digits = "0123456789abcdef";
    for (u32 i = 0; i < got; ++i) {
        text[pos++] = digits[bytes[i] >> 4];
        text[pos++] = digits[bytes[i] & 15];
    }
    std::snprintf(text + pos, size - static_cast<std::size_t>(pos), "\"}");
    debug_server_send_line(text);
    std::free(text);
    std::free(bytes);
}

void audit_group(const char* name, int kind) {
    const SioImmediateAudit* a = sio_get_immediate_audit(kind);
    const SioImmediateAudit none{};
    if (!a) a = &none;
    debug_server_send_fmt("\"%s\":{\"tx_total\":%u,\"armed\":%u,\"no_ack\":%u,\"no_ackirqen\":%u,\"ctrl_last\":\"0x%04X\","
                          "\"stat_pre_last\":\"0x%04X\",\"stat_post_last\":\"0x%04X\"}",
                          name, static_cast<u32>(a->bytes), static_cast<u32>(a->ack_scheduled),
                          static_cast<u32>(a->no_ack), static_cast<u32>(a->ack_irq_disabled), a->last_ctrl,
                          a->stat_before, a->stat_after);
}

void handle_sio_arm_audit(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"countdown_after_last_card\":%d,\"by_device\":{", id,
                          sio_get_card_arm_countdown_after());
    audit_group("card", 0);
    debug_server_send_fmt(",");
    audit_group("pad", 1);
    debug_server_send_fmt(",");
    audit_group("none", 2);
    debug_server_send_fmt("}}\n");
}

void handle_sio_burst_stats(int id, const char*) {
    SioBurstStats b{};
    sio_get_burst_stats(&b);
    const char* reason = b.last_break_reason == 1   ? "idle"
                         : b.last_break_reason == 2 ? "mode_clear"
                         : b.last_break_reason == 3 ? "capped"
                                                    : "n/a";
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"calls\":%llu,\"iters_total\":%llu,\"iter_max\":%llu,\"break_idle\":%llu,"
                          "\"break_mode_clear\":%llu,\"break_capped\":%llu,\"fires_in_burst\":%llu,\"last_iters\":%llu,"
                          "\"last_break_reason\":\"%s\"}\n",
                          id, static_cast<unsigned long long>(b.calls), static_cast<unsigned long long>(b.iters_total),
                          static_cast<unsigned long long>(b.iter_max), static_cast<unsigned long long>(b.break_idle),
                          static_cast<unsigned long long>(b.break_mode_clear),
                          static_cast<unsigned long long>(b.break_capped),
                          static_cast<unsigned long long>(b.fires_in_burst),
                          static_cast<unsigned long long>(b.last_iters), reason);
}

void handle_pace_state(int id, const char*) {
    SioPaceState p{};
    sio_get_pace_state(&p);
    const u64* v = p.v;
    const char* owner = v[7] == 0 ? "none" : v[7] == 1 ? "card" : v[7] == 2 ? "pad" : "unknown";
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"sio_model\":\"%s\",\"sio_quantum_cycles\":%llu,\"timing_active\":%d,"
        "\"shift_active\":%llu,\"shift_remaining\":%llu,\"tx_buffered\":%llu,\"ack_active\":%llu,\"ack_remaining\":%llu,"
        "\"bus_owner\":\"%s\",\"bus_byte_index\":%llu,\"tx_writes_buffered\":%llu,\"tx_writes_dropped_busy\":%llu,"
        "\"tx_writes_dropped_cross_device\":%llu,\"tx_buffer_promoted\":%llu,\"tx_buffer_promoted_during_card\":%llu,"
        "\"pad_byte_processed_in_card_data\":%llu,\"cross_device_pad_during_card\":%llu}\n",
        id, v[0] ? "cycle_paced" : "access_legacy", static_cast<unsigned long long>(v[1]), g_sio_timing_active,
        static_cast<unsigned long long>(v[2]), static_cast<unsigned long long>(v[3]),
        static_cast<unsigned long long>(v[4]), static_cast<unsigned long long>(v[5]),
        static_cast<unsigned long long>(v[6]), owner, static_cast<unsigned long long>(v[8]),
        static_cast<unsigned long long>(v[9]), static_cast<unsigned long long>(v[10]),
        static_cast<unsigned long long>(v[11]), static_cast<unsigned long long>(v[12]),
        static_cast<unsigned long long>(v[13]), static_cast<unsigned long long>(v[14]),
        static_cast<unsigned long long>(v[15]));
}

void send_trace_record(const SioTraceRecord& r) {
    debug_server_send_fmt("{\"seq\":%u,\"tx\":\"0x%02X\",\"rx\":\"0x%02X\",\"mc_pre\":%d,\"mc_post\":%d,\"dev_pre\":%d,"
                          "\"dev_post\":%d,\"ctrl\":\"0x%04X\",\"func\":\"0x%08X\",\"abort\":%d,\"irq_cd\":%d,"
                          "\"in_exc\":%d,\"ctr\":%d,\"sr\":\"0x%08X\",\"slot0\":%d,\"slot1\":%d}",
                          r.seq, r.tx, r.rx, r.card_state_before, r.card_state_after, r.owner_before, r.owner_after,
                          r.ctrl, r.func, r.abort_counted, r.countdown, r.in_exception, r.guest_7514, r.guest_sr,
                          r.parked_state[0], r.parked_state[1]);
}

void handle_sio_trace(int id, const char* line) {
    int count = 64;
    json_get_int(line, "count", &count);
    count = count < 1 ? 1 : (count > static_cast<int>(k_trace_slots) ? static_cast<int>(k_trace_slots) : count);
    u64 total = 0;
    const SioTraceRecord* ring = sio_get_trace(&total);
    const u64 next = total % k_trace_slots;
    const u64 n = total < static_cast<u64>(count) ? total : static_cast<u64>(count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"count\":%d,\"entries\":[", id, static_cast<u32>(total),
                          static_cast<int>(n));
    for (u64 i = 0; i < n; ++i) {
        if (i) debug_server_send_fmt(",");
        send_trace_record(ring[(next + k_trace_slots - n + i) % k_trace_slots]);
    }
    debug_server_send_fmt("]}\n");
}

void handle_sio_trace_window(int id, const char* line) {
    int seq = -1, before = 8, after = 16;
    json_get_int(line, "seq", &seq);
    if (seq < 0) return debug_send_error(id, "missing seq");
    json_get_int(line, "before", &before);
    json_get_int(line, "after", &after);
    if (before < 0) before = 0;
    if (after < 0) after = 0;
    u64 total = 0;
    const SioTraceRecord* ring = sio_get_trace(&total);
    const u64 oldest = total > k_trace_slots ? total - k_trace_slots : 0;
    const u64 s0 = static_cast<u64>(seq);
    u64 lo = static_cast<u64>(before) > s0 ? 0 : s0 - static_cast<u64>(before);
    if (lo < oldest) lo = oldest;
    u64 hi = s0 + static_cast<u64>(after);
    if (hi >= total) hi = total ? total - 1 : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"oldest\":%u,\"seq\":%d,\"entries\":[", id,
                          static_cast<u32>(total), static_cast<u32>(oldest), seq);
    int emitted = 0;
    if (total > 0)
        for (u64 s = lo; s <= hi; ++s) {
            const SioTraceRecord& r = ring[s % k_trace_slots];
            if (r.seq != static_cast<u32>(s)) continue;
            if (emitted) debug_server_send_fmt(",");
            send_trace_record(r);
            ++emitted;
        }
    debug_server_send_fmt("],\"emitted\":%d}\n", emitted);
}

}  // namespace

void debug_command_group_serial_cards() {
    debug_command_register("sio_state", handle_sio_state);
    debug_command_register("mc_status", handle_mc_status);
    debug_command_register("card_buffer_dump", handle_card_buffer_dump);
    debug_command_register("sio_arm_audit", handle_sio_arm_audit);
    debug_command_register("sio_burst_stats", handle_sio_burst_stats);
    debug_command_register("pace_state", handle_pace_state);
    debug_command_register("sio_trace", handle_sio_trace);
    debug_command_register("sio_trace_window", handle_sio_trace_window);
}
