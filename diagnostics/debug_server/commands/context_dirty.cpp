// Commands: the guest thread context ring, the statistics of the dirty-RAM
// path (per-PC counters, page bitmaps, code-text comparison, the last
// unsupported instruction, the block log), and sixteen trace commands whose
// traces this system does not record: they read their fields and answer
// empty results; their clears succeed and change nothing.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/guest_threads.h"
#include "runtime/core/interpreter.h"

namespace {


unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

// JSON-escaped copy of a text (quotes, backslashes, control characters).
void escape(const char* in, char* out, std::size_t size) {
    std::size_t n = 0;
    for (const char* p = in ? in : ""; *p && n + 7 < size; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20) n += static_cast<std::size_t>(std::snprintf(out + n, size - n, "\\u%04X", c));
        else if (c == '"' || c == '\\') out[n++] = '\\', out[n++] = static_cast<char>(c);
        else out[n++] = static_cast<char>(c);
    }
    out[n] = '\0';
}

void handle_thread_ctx_ring(int id, const char* line) {
    int count = cmd_int_field(line, "count", 64);
    count = count < 0 ? 0 : (count > 256 ? 256 : count);
    const u64 total = g_thread_ctx_ring_seq, available = total < 256 ? total : 256;
    const u64 n = total < static_cast<u64>(count) ? total : static_cast<u64>(count);
    const std::size_t size = n * 240 + 256;
    CommandText t{static_cast<char*>(std::malloc(size)), size};
    if (!t.buf) return debug_send_error(id, "oom");
    t.buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"entries\":[", id, ull(total), ull(available));
    for (u64 s = total - n, i = 0; s < total; ++s, ++i) {
        const PsxThreadCtxRingEntry& e = g_thread_ctx_ring[s % 256];
        t.put("%s{\"seq\":%u,\"frame\":%u,\"op\":\"%s\",\"tcb\":\"0x%08X\",\"resume_pc\":\"0x%08X\",\"sp\":\"0x%08X\",\"ra\":\"0x%08X\","
              "\"sr\":\"0x%08X\",\"epc\":\"0x%08X\"}",
              i ? "," : "", e.seq, e.frame, e.kind ? "restore" : "save", e.tcb, e.resume_pc, e.sp, e.ra, e.sr, e.epc);
    }
    t.put("]}\n");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void bitmap_words(CommandText& t, u32 (*word)(u32), u32 count) {
    for (u32 i = 0; i < count && t.len <= 65471; ++i) t.put("%s\"0x%08X\"", i ? "," : "", word(i));
}

char s_stats_text[65536];

void handle_dirty_ram_stats(int id, const char* line) {
    u32 lo = 0, hi = 0xFFFFFFFFu;
    if (json_get_hex(line, "lo", &lo)) lo &= 0x1FFFFFFFu;
    if (json_get_hex(line, "hi", &hi)) hi &= 0x1FFFFFFFu;
    const int skip = cmd_int_field(line, "skip", 0);
    CommandText t{s_stats_text, sizeof s_stats_text};
    s_stats_text[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"blocks_run\":%llu,\"insns_run\":%llu,\"aborts\":%llu,\"guard_yields\":%llu,\"native_handoffs\":%llu,"
          "\"dirty_bitmap\":\"0x%08X\",\"per_pc\":[",
          id, ull(g_dirty_ram_blocks_run), ull(g_dirty_ram_insns_run), ull(g_dirty_ram_aborts),
          ull(g_dirty_ram_guard_yields), ull(g_dirty_ram_native_handoffs), dirty_ram_get_bitmap());
    int matching = 0, emitted = 0;
    for (u32 i = 0; i < PSX_DIRTY_PC_TABLE_SIZE; ++i) {
        const DirtyRamPcEntry& e = g_dirty_ram_pc_table[i];
        const u32 phys = e.pc & 0x1FFFFFFFu;
        if (!e.pc || !e.entries || phys < lo || phys >= hi) continue;
        ++matching;
        if (matching <= skip || t.len > 63487) continue;
        t.put("%s{\"pc\":\"0x%08X\",\"hits\":%llu,\"insns\":%llu,\"entries\":%llu,\"occ_crc\":\"0x%08X\",\"occ_ok\":%u,\"ext_ra\":\"0x%08X\"}",
              emitted ? "," : "", e.pc, ull(e.entries), ull(e.insns), ull(e.fresh), e.crc, e.crc_flag, e.ra);
        ++emitted;
    }
    const u32 words = dirty_ram_get_bitmap_word_count();
    t.put("],\"per_pc_matching\":%d,\"per_pc_skipped\":%d,\"per_pc_emitted\":%d,\"dirty_bitmap_words\":[", matching,
          matching < skip ? matching : (skip < 0 ? 0 : skip), emitted);
    bitmap_words(t, dirty_ram_get_bitmap_word, words);
    u64 mismatches = 0;
    TextExactMismatch last{};
    dirty_ram_text_exact_mismatch_stats(&mismatches, &last);
    t.put("],\"text_native_blocked\":%llu,\"text_diverged_pages\":%u,\"text_exact_mismatches\":%llu,\"text_exact_last_range\":\"0x%08X\","
          "\"text_exact_last_len\":%u,\"text_exact_last_mismatch\":\"0x%08X\",\"text_exact_last_live\":%u,\"text_exact_last_ref\":%u,"
          "\"text_modified_bitmap_words\":[",
          ull(dirty_ram_text_native_blocked()), dirty_ram_text_diverged_pages(), ull(mismatches), last.range_lo,
          last.range_len, last.mismatch, last.live, last.ref);
    bitmap_words(t, dirty_ram_text_modified_bitmap_word, words);
    t.put("],\"text_diverged_bitmap_words\":[");
    bitmap_words(t, dirty_ram_text_diverged_bitmap_word, words);
    t.put("]}\n");
    debug_server_send_fmt("%s", s_stats_text);
}

void handle_dirty_ram_unsupported(int id, const char*) {
    char reason[512];
    escape(g_dirty_ram_last_unsupported_reason, reason, sizeof reason);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"aborts\":%llu,\"midblock\":%llu,\"entry\":\"0x%08X\",\"entry_ra\":\"0x%08X\","
                          "\"entry_sp\":\"0x%08X\",\"entry_insns\":%u,\"last_pc\":\"0x%08X\",\"last_insn\":\"0x%08X\",\"reason\":\"%s\"}\n",
                          id, ull(g_dirty_ram_aborts), ull(g_dirty_ram_unsupported_midblock),
                          g_dirty_ram_last_unsupported_entry, g_dirty_ram_last_unsupported_entry_ra,
                          g_dirty_ram_last_unsupported_entry_sp, g_dirty_ram_last_unsupported_insns,
                          g_dirty_ram_last_unsupported_pc, g_dirty_ram_last_unsupported_insn, reason);
}

// Nothing writes the block log here: its count stays 0.
void handle_dirty_block_log(int id, const char* line) {
    u32 lo = 0, hi = 0xFFFFFFFFu;
    json_get_hex(line, "target_lo", &lo);
    json_get_hex(line, "target_hi", &hi);
    int count = 0;
    json_get_int(line, "count", &count);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"target_lo\":\"0x%08X\",\"target_hi\":\"0x%08X\","
                  "\"entries\":[],\"emitted\":%d}\n",
                  id, 0ull, 0ull, lo, hi, 0);
    debug_server_send_line(buf);
}

// A window request: "byte_seq" is required (0 or more); the other fields are read and have no effect.
bool window_seq(int id, const char* line, int* seq) {
    int before = 0, after = 0;
    json_get_int(line, "before", &before);
    json_get_int(line, "after", &after);
    u32 a = 0;
    json_get_hex(line, "addr_lo", &a);
    json_get_hex(line, "addr_hi", &a);
    *seq = -1;
    if (!json_get_int(line, "byte_seq", seq) || *seq < 0) {
        debug_send_error(id, "missing byte_seq");
        return false;
    }
    return true;
}

void handle_chain_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%d,\"entries\":[]}", id, 0ull, 0);
}
void handle_sio_pc_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%d,\"entries\":[", id, 0ull, 0);
    debug_server_send_fmt("]}\n");
}
void handle_seq_window(int id, const char* line) {
    int seq = -1;
    if (!window_seq(id, line, &seq)) return;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"byte_seq\":%d,\"entries\":[", id, 0ull, 0ull, seq);
    debug_server_send_fmt("],\"emitted\":%d}\n", 0);
}
void handle_sio_ctrl_reg_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"entries\":[", id, 0ull, 0ull);
    debug_server_send_fmt("]}\n");
}
void handle_restore_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"entries\":[]}", id, 0ull, 0ull);
}
void handle_restore_trace_window(int id, const char* line) {
    int seq = -1;
    if (!window_seq(id, line, &seq)) return;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"byte_seq\":%d,\"entries\":[],\"emitted\":%d}", id,
                          0ull, 0ull, seq, 0);
}
void handle_thread_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"entries\":[],\"emitted\":%d,\"oldest_seq\":%llu}",
                          id, 0ull, 0ull, 0, 0ull);
}
void handle_sreg_trace_dump(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"oldest_seq\":%llu,\"entries\":[],\"emitted\":%d}",
                          id, 0ull, 0ull, 0ull, 0);
}
void handle_sreg_trace_find(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"found\":false,\"total\":0,\"entries\":[]}", id);
}
void handle_sreg_trace_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"capacity\":%u}", id, 0ull, 0ull, 262144u);
}
void handle_probe_trace(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"entries\":[", id, 0ull, 0ull);
    debug_server_send_fmt("]}\n");
}
void handle_nothing_to_clear(int id, const char*) { send_ok(id); }

}  // namespace

void debug_command_group_context_dirty() {
    debug_command_register("thread_ctx_ring", handle_thread_ctx_ring);
    debug_command_register("dirty_ram_stats", handle_dirty_ram_stats);
    debug_command_register("dirty_ram_unsupported", handle_dirty_ram_unsupported);
    debug_command_register("dirty_block_log", handle_dirty_block_log);
    debug_command_register("chain_trace", handle_chain_trace);
    debug_command_register("sio_pc_trace", handle_sio_pc_trace);
    debug_command_register("sio_pc_window", handle_seq_window);
    debug_command_register("sio_ctrl_reg_trace", handle_sio_ctrl_reg_trace);
    debug_command_register("sio_ctrl_reg_window", handle_seq_window);
    debug_command_register("sio_ctrl_reg_clear", handle_nothing_to_clear);
    debug_command_register("restore_trace", handle_restore_trace);
    debug_command_register("restore_trace_window", handle_restore_trace_window);
    debug_command_register("restore_trace_clear", handle_nothing_to_clear);
    debug_command_register("thread_trace", handle_thread_trace);
    debug_command_register("thread_trace_clear", handle_nothing_to_clear);
    debug_command_register("sreg_trace_dump", handle_sreg_trace_dump);
    debug_command_register("sreg_trace_find", handle_sreg_trace_find);
    debug_command_register("sreg_trace_stats", handle_sreg_trace_stats);
    debug_command_register("sreg_trace_clear", handle_nothing_to_clear);
    debug_command_register("probe_trace", handle_probe_trace);
    debug_command_register("probe_clear", handle_nothing_to_clear);
}
