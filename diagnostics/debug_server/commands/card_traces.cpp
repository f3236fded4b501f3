// Commands: what the serial port and the memory cards did: card
// transactions, the first card sector reads, armed card-data writes that
// landed in guest RAM, the port's interrupt ring and the hand-offs between
// the card protocol and the interrupt mask. Only the two resets change
// state; the card byte trace is not recorded here and lists nothing.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/card_audit.h"
#include "runtime/devices/sio.h"

namespace {



const char* end_reason(u8 code) {
    static const char* names[] = {"open", "success", "abort_reselect", "abort_reset", "abort_slot", "abort_bad_cmd",
                                  "abort_other"};
    return code < 7 ? names[code] : "unknown";
}

// One transaction over several lines: head, the sent bytes one per line,
// then the received bytes, then the close.
void emit_card_txn_json(const SioCardTxn& t, int live) {
    debug_server_send_fmt("{\"txn_seq\":%u,\"slot\":%u,\"cmd\":\"0x%02X\",\"sector\":\"0x%04X\",\"bytes\":%u,\"acks\":%u,"
                          "\"start_byte_seq\":%u,\"end_byte_seq\":%u,\"start_func\":\"0x%08X\",\"end_func\":\"0x%08X\","
                          "\"end_reason\":\"%s\",\"terminal_state\":%u,\"live\":%s,\"tx\":[",
                          t.txn, t.slot, t.first_cmd, static_cast<u16>(t.sector), t.bytes, t.acked, t.seq_open,
                          t.seq_last, t.func_open, t.func_close, end_reason(t.close_reason), t.state_close,
                          live ? "true" : "false");
    const u32 n = t.bytes < 256 ? t.bytes : 256;
    for (u32 i = 0; i < n; ++i) {
        if (i) debug_server_send_fmt(",");
        debug_server_send_fmt("\"0x%02X\"", t.tx[i]);
    }
    debug_server_send_fmt("],\"rx\":[");
    for (u32 i = 0; i < n; ++i) {
        if (i) debug_server_send_fmt(",");
        debug_server_send_fmt("\"0x%02X\"", t.rx[i]);
    }
    debug_server_send_fmt("]}");
}

void handle_card_trace_dump(int id, const char* line) {
    int count = cmd_int_field(line, "count", 200);
    if (count > 65536) count = 65536;
    char probe[32];
    const int filtered = json_get_str(line, "addr_lo", probe, sizeof probe) || json_get_str(line, "addr_hi", probe, sizeof probe);
    char text[160];
    std::snprintf(text, sizeof text, "{\"id\":%d,\"ok\":true,\"total\":%llu,\"count\":%d,\"filtered\":%d,\"entries\":[]}\n", id,
                  0ull, count, filtered ? 1 : 0);
    debug_server_send_line(text);
}

void handle_card_txn_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 16), 1, static_cast<int>(SIO_TXN_ENTRIES));
    const int slot = cmd_int_field(line, "slot", -1);
    u64 closed64 = 0;
    const SioCardTxn* ring = sio_get_card_txns(&closed64);
    const SioCardTxn* live = sio_get_card_txn_live();
    const u32 closed = static_cast<u32>(closed64);
    const u32 n = static_cast<u32>(count) < closed ? static_cast<u32>(count) : closed;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total_closed\":%u,\"open\":%s,\"slot_filter\":%d,\"count\":%d,\"entries\":[",
                          id, closed, live ? "true" : "false", slot, static_cast<int>(n));
    int emitted = 0;
    const u32 next = static_cast<u32>(closed64 % SIO_TXN_ENTRIES);
    for (u32 i = 0; closed && i < n; ++i) {
        const SioCardTxn& t = ring[(next + SIO_TXN_ENTRIES - n + i) % SIO_TXN_ENTRIES];
        if (slot >= 0 && t.slot != slot) continue;
        if (emitted) debug_server_send_fmt(",");
        emit_card_txn_json(t, 0);
        ++emitted;
    }
    if (live && (slot < 0 || live->slot == slot)) {
        if (emitted) debug_server_send_fmt(",");
        emit_card_txn_json(*live, 1);
        ++emitted;
    }
    debug_server_send_fmt("],\"emitted\":%d}\n", emitted);
}

void handle_card_read_summary(int id, const char*) {
    CardReadSummary* recs = nullptr;
    const u32 count = card_read_summary_get(&recs);
    char buf[16384];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"count\":%u,\"cap\":%d,\"entries\":[", id, count,
          static_cast<int>(CARD_READ_SUMMARY_MAX));
    for (u32 i = 0; recs && i < count && t.len <= 15871; ++i) {
        const CardReadSummary& r = recs[i];
        char peek[33];
        for (int k = 0; k < 16; ++k) std::snprintf(peek + 2 * k, 3, "%02X", r.data[k]);
        t.put("%s{\"seq\":%llu,\"cyc\":%llu,\"slot\":%u,\"cmd\":\"0x%02X\",\"sector\":%u,\"checksum\":\"0x%02X\","
              "\"data_idx\":%u,\"current_func\":\"0x%08X\",\"last_store_pc\":\"0x%08X\",\"dest_ram\":\"0x%08X\","
              "\"data_peek\":\"%s\"}",
              i ? "," : "", static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle), r.slot,
              r.command, r.sector, r.checksum, r.data_index, r.func, r.store_pc, r.dest, peek);
    }
    t.put("]}");
    debug_server_send_line(buf);
}

void handle_card_read_summary_reset(int id, const char*) {
    card_read_summary_reset();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true}\n", id);
}

void handle_card_data_writes(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 256), 1, static_cast<int>(CARD_DATA_WRITES_RING));
    CardDataWrite* ring = nullptr;
    u64 total = 0;
    u32 next = 0;
    card_data_writes_get(&ring, &total, &next);
    const u32 avail = total < CARD_DATA_WRITES_RING ? static_cast<u32>(total) : CARD_DATA_WRITES_RING;
    const u32 n = static_cast<u32>(count) < avail ? static_cast<u32>(count) : avail;
    char* buf = static_cast<char*>(std::malloc(65536));
    if (!buf) return debug_send_error(id, "oom");
    CommandText t{buf, 65536};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total_seq\":%llu,\"avail\":%u,\"count\":%d,\"entries\":[", id,
          static_cast<unsigned long long>(total), avail, static_cast<int>(n));
    for (u32 i = 0; ring && i < n && t.len <= 65023; ++i) {
        const CardDataWrite& w = ring[(next + CARD_DATA_WRITES_RING - n + i) % CARD_DATA_WRITES_RING];
        t.put("%s{\"seq\":%llu,\"cyc\":%llu,\"addr\":\"0x%08X\",\"value\":\"0x%08X\",\"width\":%u,\"mc_state\":%u,"
              "\"mc_idx\":%u,\"slot\":%u,\"store_pc\":\"0x%08X\",\"func\":\"0x%08X\"}",
              i ? "," : "", static_cast<unsigned long long>(w.seq), static_cast<unsigned long long>(w.cycle), w.addr,
              w.value, w.size, w.state, w.idx, w.slot, w.store_pc, w.func);
    }
    t.put("]}");
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_card_data_writes_reset(int id, const char*) {
    card_data_writes_reset();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true}\n", id);
}

void send_irq_record(const SioIrqRecord& r) {
    const char* src = r.source == 1 ? "card" : (r.source == 2 ? "pad" : "unknown");
    debug_server_send_fmt("{\"seq\":%u,\"src\":\"%s\",\"slot\":%u,\"delay\":%u,\"byte_seq\":%u,\"mc_state\":%u,"
                          "\"active_device\":%u,\"ctrl\":\"0x%04X\",\"func\":\"0x%08X\",\"counter_7514\":%u,"
                          "\"i_stat_before\":\"0x%08X\",\"i_stat_after\":\"0x%08X\"}",
                          r.seq, src, r.port, r.delay, r.byte_seq, r.card_state, r.owner, r.ctrl & 0xFFFFu, r.func,
                          r.guest_7514, r.istat_before, r.istat_after);
}

void handle_sio_irq_dump(int id, const char* line) {
    const int count = cmd_clamp(cmd_int_field(line, "count", 64), 1, static_cast<int>(SIO_IRQ_ENTRIES));
    const int src = cmd_int_field(line, "src", -1);
    u64 total64 = 0;
    const SioIrqRecord* ring = sio_get_irq_ring(&total64);
    const u32 total = static_cast<u32>(total64);
    const u64 shown = total64 < static_cast<u64>(count) ? total64 : static_cast<u64>(count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"shown\":%d,\"src_filter\":%d,\"entries\":[", id, total,
                          static_cast<int>(shown), src);
    const u64 next = total64 % SIO_IRQ_ENTRIES;
    int emitted = 0;
    for (u64 i = 0; i < shown; ++i) {
        const SioIrqRecord& r = ring[(next + SIO_IRQ_ENTRIES - shown + i) % SIO_IRQ_ENTRIES];
        if (src >= 0 && r.source != src) continue;
        if (emitted) debug_server_send_fmt(",");
        send_irq_record(r);
        ++emitted;
    }
    debug_server_send_fmt("],\"emitted\":%d}\n", emitted);
}

void handle_sio_irq_window(int id, const char* line) {
    int byte_seq = -1;
    if (!json_get_int(line, "byte_seq", &byte_seq) || byte_seq < 0) return debug_send_error(id, "missing byte_seq");
    int before = cmd_int_field(line, "before", 8), after = cmd_int_field(line, "after", 16);
    const int src = cmd_int_field(line, "src", -1);
    if (before < 0) before = 0;
    if (after < 0) after = 0;
    u64 total64 = 0;
    const SioIrqRecord* ring = sio_get_irq_ring(&total64);
    const u32 available = total64 < SIO_IRQ_ENTRIES ? static_cast<u32>(total64) : SIO_IRQ_ENTRIES;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"available\":%u,\"byte_seq\":%d,\"src_filter\":%d,\"entries\":[",
                          id, static_cast<u32>(total64), available, byte_seq, src);
    const u32 bs = static_cast<u32>(byte_seq), b = static_cast<u32>(before), a = static_cast<u32>(after);
    int emitted = 0;
    for (u32 k = 0; k < available; ++k) {
        const SioIrqRecord& r = ring[(total64 - available + k) % SIO_IRQ_ENTRIES];
        if (bs > b && r.byte_seq < bs - b) continue;
        if (r.byte_seq > bs + a) continue;
        if (src >= 0 && r.source != src) continue;
        if (emitted) debug_server_send_fmt(",");
        send_irq_record(r);
        ++emitted;
    }
    debug_server_send_fmt("],\"emitted\":%d}\n", emitted);
}

const char* handoff_kind(u8 k) {
    static const char* names[] = {"?", "probe_abort", "b7_set", "b7_clear", "tx", "card_ack"};
    return k < 6 ? names[k] : "?";
}

void handle_card_handoff(int id, const char* line) {
    const int count = cmd_int_field(line, "count", 64);
    u32 total = 0;
    const SioCardHandoff* ring = sio_get_card_handoff(&total);
    const u32 cap = sio_card_handoff_cap();
    long long n = count;
    if (n > total) n = total;
    if (n > cap) n = cap;
    if (n < 0) n = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":%d,\"total\":%d,\"count\":%d,\"entries\":[", id,
                          sio_card_handoff_armed(), static_cast<int>(total), static_cast<int>(n));
    const u32 next = total % cap;
    for (long long i = 0; i < n; ++i) {
        const SioCardHandoff& h = ring[(cap + next - static_cast<u32>(n) + static_cast<u32>(i)) % cap];
        if (i) debug_server_send_fmt(",");
        debug_server_send_fmt("{\"kind\":\"%s\",\"byte\":\"0x%02X\",\"imask\":\"0x%03X\",\"pc\":\"0x%08X\",\"func\":\"0x%08X\","
                              "\"ctrl\":\"0x%04X\",\"stat\":\"0x%04X\",\"card_state\":%u,\"cyc\":%llu}",
                              handoff_kind(h.kind), h.byte, h.imask, h.store_pc, h.func, h.ctrl & 0xFFFFu,
                              h.stat & 0xFFFFu, h.card_state, static_cast<unsigned long long>(h.cycle));
    }
    debug_server_send_fmt("]}\n");
}

}  // namespace

void debug_command_group_card_traces() {
    debug_command_register("card_trace_dump", handle_card_trace_dump);
    debug_command_register("card_txn_dump", handle_card_txn_dump);
    debug_command_register("card_read_summary", handle_card_read_summary);
    debug_command_register("card_read_summary_reset", handle_card_read_summary_reset);
    debug_command_register("card_data_writes", handle_card_data_writes);
    debug_command_register("card_data_writes_reset", handle_card_data_writes_reset);
    debug_command_register("sio_irq_dump", handle_sio_irq_dump);
    debug_command_register("sio_irq_window", handle_sio_irq_window);
    debug_command_register("card_handoff", handle_card_handoff);
}
