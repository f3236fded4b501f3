// Commands: the state of the interrupt controller, VBlank timing, device
// deadlines, root counters, CD-ROM drive and DMA controller, and windows over
// the CD-ROM sector, command and register rings, the DMA trace and the
// CD-ROM DMA history (each ring keeps a total; record s sits at slot s mod N
// and is shown only while its own sequence says it is still there).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/timers.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu_regs.h"

namespace {

constexpr int k_cd_sector_ring = 8192, k_cd_command_ring = 8192, k_cd_trace_ring = 65536;
constexpr int k_cd_dma_ring = static_cast<int>(PSX_DMA_CD_HISTORY_SIZE);
constexpr int k_dma_trace_ring = static_cast<int>(PSX_DMA_TRACE_SIZE);

// A response composed in one heap buffer; appends stop at its end.
struct Out {
    char* buf = nullptr;
    std::size_t size = 0, len = 0;

    bool open(std::size_t n) {
        buf = static_cast<char*>(std::malloc(n));
        size = n;
        len = 0;
        if (buf) buf[0] = '\0';
        return buf != nullptr;
    }
    ~Out() { std::free(buf); }
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (len + 1 >= size) return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(buf + len, size - len, fmt, ap);
        va_end(ap);
        if (n < 0) return;
        len += static_cast<std::size_t>(n) < size - len ? static_cast<std::size_t>(n) : size - len - 1;
    }
};

int clamp_count(const char* line, int def, int max) {
    int v = def;
    json_get_int(line, "count", &v);
    return v < 1 ? 1 : (v > max ? max : v);
}
bool in_frames(long long frame, int lo, int hi) { return (lo < 0 || frame >= lo) && (hi < 0 || frame <= hi); }
u64 oldest_of(u64 total, u64 n) { return total > n ? total - n : 0; }
// The window's head; the caller appends the entries, then tail().
void head(Out& o, int id, u64 total, u64 n) {
    o.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"entries\":[", id,
          static_cast<unsigned long long>(total), static_cast<unsigned long long>(oldest_of(total, n)));
}
void tail(Out& o, int emitted) {
    o.put("],\"emitted\":%d}", emitted);
    debug_server_send_line(o.buf);
}
void append_word_array(Out& o, const u32* words, int count) {
    o.put("[");
    for (int i = 0; i < count && o.len < o.size - 16; ++i) o.put("%s\"0x%08X\"", i ? "," : "", words[i]);
    o.put("]");
}

void handle_irq_state(int id, const char*) {
    const CPUState* cpu = debug_server_cpu();
    const u32 sr = cpu ? cpu->cop0[PSX_COP0_SR] : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\",\"pending\":\"0x%08X\","
                          "\"cop0_sr\":\"0x%08X\",\"IEc\":%d,\"IM2\":%d,\"BEV\":%d,\"dpcr\":\"0x%08X\","
                          "\"dicr\":\"0x%08X\"}",
                          id, i_stat, i_mask, i_stat & i_mask, sr, static_cast<int>(sr & 1u),
                          static_cast<int>(sr >> 10 & 1u), static_cast<int>(sr >> 22 & 1u), dma_get_dpcr(),
                          dma_get_dicr());
}

void handle_vblank_rate(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"cycle_paced_raise\":%llu,\"delivered\":%llu,\"pollhack_raise\":%llu,"
                          "\"doff_min\":%d,\"doff_max\":%d,\"doff_cnt\":%u,\"video_standard\":\"%s\","
                          "\"vblank_cycles\":%u,\"hblank_cycles\":%u,\"lines_per_frame\":%u,"
                          "\"video_standard_changes\":%u}",
                          id, static_cast<unsigned long long>(g_vblank_raise_count),
                          static_cast<unsigned long long>(g_vblank_deliver_count),
                          static_cast<unsigned long long>(g_pollhack_vblank_count), g_doff_min_last, g_doff_max_last,
                          static_cast<unsigned>(g_doff_cnt_last), psx_video_timing_is_pal() ? "PAL" : "NTSC",
                          g_psx_vblank_cycles, g_psx_hblank_cycles, g_psx_lines_per_frame,
                          psx_video_timing_generation());
}

void handle_cycles_to_next_event(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\",\"cycles_to_next_event\":%u,"
                          "\"timers\":%u,\"cdrom\":%u,\"dma\":%u,\"sio\":%u}",
                          id, i_stat, i_mask, cycles_to_next_event(), timers_cycles_to_irq(i_mask),
                          cdrom_cycles_to_irq(i_mask), dma_cycles_to_irq(i_mask), sio_cycles_to_irq(i_mask));
}

void handle_timers_state(int id, const char*) {
    u16 counts[3], targets[3];
    u32 modes[3], toggles[3], fracs[3];
    timers_get_snapshot(counts, modes, targets, toggles, fracs);
    char text[640];
    int pos = std::snprintf(text, sizeof text, "{\"id\":%d,\"ok\":true,\"timers\":[", id);
    for (int ch = 0; ch < 3; ++ch)
        pos += std::snprintf(text + pos, sizeof text - static_cast<std::size_t>(pos),
                             "%s{\"ch\":%d,\"counter\":%u,\"mode\":\"0x%04X\",\"target\":%u,\"irq_line\":%d,\"frac\":%u}",
                             ch ? "," : "", ch, counts[ch], modes[ch] & 0xFFFFu, targets[ch],
                             static_cast<int>(toggles[ch]), fracs[ch]);
    std::snprintf(text + pos, sizeof text - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(text);
}

void handle_cdrom_state(int id, const char*) {
    CdromDebugSnapshot s{};
    cdrom_debug_snapshot(&s);
    // Read holds, consumer waits and a pending-now INT1 are not kept by
    // this drive: they answer 0.
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"seq\":%llu,\"has_disc\":%d,\"index\":%u,\"stat\":\"0x%02X\",\"request\":\"0x%02X\","
        "\"irq_enable\":\"0x%02X\",\"irq_flag\":\"0x%02X\",\"mode\":\"0x%02X\",\"param_count\":%d,\"response_read\":%d,"
        "\"response_count\":%d,\"sector_available\":%d,\"sector_read_pos\":%d,\"sector_size\":%d,\"reading\":%d,"
        "\"read_msf\":[%d,%d,%d],\"read_cmd\":\"0x%02X\",\"read_delay\":%d,\"read_hold_cycles\":%llu,"
        "\"read_hold_events\":%llu,\"int1_pended\":%llu,\"int1_lost\":%llu,\"int1_pending_now\":%u,"
        "\"accel_consumer_waits\":%llu,\"accel_consumer_wait_cycles\":%llu,\"ring_starved\":%llu,"
        "\"ring_dropped\":%llu,\"filter_file\":%u,\"filter_channel\":%u,\"muted\":%u,\"seek_msf\":[%u,%u,%u],"
        "\"pending\":{\"cmd\":\"0x%02X\",\"active\":%d,\"delay\":%d,\"phase\":%d},"
        "\"last_sector\":{\"lba\":%d,\"size\":%d,\"frame\":%u,\"mode\":\"0x%02X\",\"have_raw\":%u},"
        "\"i_stat\":\"0x%08X\"}",
        id, static_cast<unsigned long long>(s.trace_seq), s.has_disc, s.index_reg, s.stat_reg, s.request_reg,
        s.irq_enable, s.irq_flag, s.mode_reg, s.param_count, s.response_read, s.response_count, s.slot_unread,
        s.slot_pos, s.slot_size, s.reading, s.read_min, s.read_sec, s.read_sect, s.read_cmd, s.read_delay, 0ull, 0ull,
        static_cast<unsigned long long>(s.int1_pended), static_cast<unsigned long long>(s.int1_lost), 0u, 0ull, 0ull,
        static_cast<unsigned long long>(s.ring_starved), static_cast<unsigned long long>(s.ring_dropped),
        s.filter_file, s.filter_channel, s.cd_muted, s.seek_min, s.seek_sec, s.seek_sect, s.pending_cmd,
        s.pending_active, s.pending_left, s.pending_marker, s.last_sector_lba, s.last_sector_size,
        static_cast<unsigned>(s.last_sector_frame), s.last_sector_mode, s.last_sector_have_raw, i_stat);
}

void handle_cdrom_sector_dump(int id, const char* line) {
    int offset = cmd_int_field(line, "offset", 0);
    if (offset < 0) offset = 0;
    int len = cmd_int_field(line, "len", 128);
    len = len < 1 ? 1 : (len > 2340 ? 2340 : len);
    u8* bytes = static_cast<u8*>(std::malloc(static_cast<std::size_t>(len)));
    if (!bytes) return debug_send_error(id, "oom");
    CdromLastSectorInfo info{};
    const int n = cdrom_debug_copy_last_sector(offset, len, bytes, &info);
    Out o;
    if (!o.open(2 * static_cast<std::size_t>(n > 0 ? n : 0) + 512)) {
        std::free(bytes);
        return debug_send_error(id, "oom");
    }
    o.put("{\"id\":%d,\"ok\":true,\"current\":{\"available\":%d,\"read_pos\":%d,\"size\":%d},\"last\":{\"lba\":%d,"
          "\"size\":%d,\"frame\":%u,\"mode\":\"0x%02X\",\"have_raw\":%u},\"offset\":%d,\"len\":%u,\"hex\":\"",
          id, info.slot_unread, info.slot_pos, info.slot_size, info.lba, info.size, static_cast<unsigned>(info.frame),
          info.mode, info.have_raw, offset, static_cast<unsigned>(n > 0 ? n : 0));
    for (int i = 0; i < n && o.len + 4 < o.size; ++i) o.put("%02x", bytes[i]);
    o.put("\"}");
    std::free(bytes);
    debug_server_send_line(o.buf);
}

void handle_cdrom_sector_history(int id, const char* line) {
    const int count = clamp_count(line, 64, k_cd_sector_ring);
    u32 lba_filter = 0;
    const bool filter = json_get_hex(line, "lba", &lba_filter) && static_cast<i32>(lba_filter) >= 0;
    Out o;
    if (!o.open(static_cast<std::size_t>(count) * 760 + 256)) return debug_send_error(id, "oom");
    const CdromSectorRecord* ring = nullptr;
    const u64 total = cdrom_debug_get_sector_history(&ring);
    head(o, id, total, k_cd_sector_ring);
    int emitted = 0;
    const u64 oldest = oldest_of(total, k_cd_sector_ring);
    for (u64 s = total; s > oldest && emitted < count && o.len < o.size - 760; --s) {
        const CdromSectorRecord& r = ring[(s - 1) % k_cd_sector_ring];
        if (r.seq != s - 1 || (filter && r.lba != static_cast<i32>(lba_filter))) continue;
        o.put("%s{\"seq\":%llu,\"lba\":%d,\"size\":%d,\"frame\":%u,\"mode\":\"0x%02X\",\"have_raw\":%u,"
              "\"raw_mode\":\"0x%02X\",\"xa_file\":%u,\"xa_channel\":%u,\"xa_submode\":\"0x%02X\","
              "\"xa_coding\":\"0x%02X\",\"data_delivered\":%u,\"xa_audio_delivered\":%u,\"skip_reason\":%u,"
              "\"bytes_len\":%u,\"hex\":\"",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), r.lba, r.size,
              static_cast<unsigned>(r.frame), r.mode_reg, r.have_raw, r.raw_mode, r.file, r.channel, r.submode,
              r.coding, r.delivered, r.decoded, r.withheld, r.captured);
        const u32 shown = r.captured < sizeof r.bytes ? r.captured : sizeof r.bytes;
        for (u32 i = 0; i < shown && o.len + 4 < o.size; ++i) o.put("%02x", r.bytes[i]);
        o.put("\"}");
        ++emitted;
    }
    tail(o, emitted);
}

void handle_cdrom_command_history(int id, const char* line) {
    const int count = clamp_count(line, 128, k_cd_command_ring);
    const int lo = cmd_int_field(line, "frame_lo", -1), hi = cmd_int_field(line, "frame_hi", -1);
    Out o;
    if (!o.open(static_cast<std::size_t>(count) * 800 + 256)) return debug_send_error(id, "oom");
    const CdromCommandRecord* ring = nullptr;
    const u64 total = cdrom_debug_get_command_history(&ring);
    head(o, id, total, k_cd_command_ring);
    int emitted = 0;
    const u64 oldest = oldest_of(total, k_cd_command_ring);
    for (u64 s = total; s > oldest && emitted < count && o.len < o.size - 800; --s) {
        const CdromCommandRecord& r = ring[(s - 1) % k_cd_command_ring];
        if (r.seq != s - 1 || !in_frames(r.frame, lo, hi)) continue;
        const char* kind = r.kind == 'C' ? "exec" : (r.kind == 'Q' ? "queued" : "unknown");
        o.put("%s{\"seq\":%llu,\"cycle\":%llu,\"frame\":%u,\"kind\":\"%s\",\"cmd\":\"0x%02X\",\"param_count\":%u,"
              "\"params\":[",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle),
              static_cast<unsigned>(r.frame), kind, r.cmd, r.param_count);
        for (int i = 0; i < r.param_count && i < 16 && o.len < o.size - 96; ++i)
            o.put("%s\"0x%02X\"", i ? "," : "", r.params[i]);
        o.put("],\"stat\":\"0x%02X\",\"request\":\"0x%02X\",\"irq_enable\":\"0x%02X\",\"irq_flag\":\"0x%02X\","
              "\"mode\":\"0x%02X\",\"seek_msf\":[%u,%u,%u],\"read_msf\":[%u,%u,%u],\"read_cmd\":\"0x%02X\","
              "\"reading\":%u,\"pending_cmd\":\"0x%02X\",\"pending\":%u,\"queued_cmd\":\"0x%02X\",\"queued\":%u,"
              "\"func\":\"0x%08X\",\"pc\":\"0x%08X\",\"i_stat\":\"0x%08X\",\"response\":[",
              r.stat_reg, r.request_reg, r.irq_enable, r.irq_flag, r.mode_reg, r.seek_min, r.seek_sec, r.seek_sect,
              r.read_min, r.read_sec, r.read_sect, r.read_cmd, r.reading, r.pending_cmd, r.pending_active,
              r.queued_cmd, r.queued, static_cast<u32>(r.func_addr), static_cast<u32>(r.store_pc),
              static_cast<u32>(r.i_stat));
        for (int i = 0; i < r.response_count && i < 16 && o.len < o.size - 16; ++i)
            o.put("%s\"0x%02X\"", i ? "," : "", r.response[i]);
        o.put("]}");
        ++emitted;
    }
    tail(o, emitted);
}

const char* trace_kind(u8 k) {
    switch (k) {
    case 'A': return "xa_audio";
    case 'C': return "cmd";
    case 'D': return "dma";
    case 'F': return "fire_irq";
    case 'I': return "set_irq";
    case 'N': return "init";
    case 'O': return "overwrite";
    case 'P': return "int1_lost";
    case 'R': return "read";
    case 'S': return "sector";
    case 'W': return "write";
    case 'X': return "xa_unsupported";
    case 'a': return "xa_skip";
    case 'd': return "cdda_sector";
    case 'f': return "irq_masked";
    case 's': return "sector_skip";
    default: return "unknown";
    }
}

void handle_cdrom_trace_dump(int id, const char* line) {
    const int count = clamp_count(line, 256, k_cd_trace_ring);
    const int lo = cmd_int_field(line, "frame_lo", -1), hi = cmd_int_field(line, "frame_hi", -1);
    Out o;
    if (!o.open(static_cast<std::size_t>(count) * 640 + 256)) return debug_send_error(id, "oom");
    const CdromTraceRecord* ring = nullptr;
    const u64 total = cdrom_debug_get_trace(&ring);
    head(o, id, total, k_cd_trace_ring);
    const u64 oldest = oldest_of(total, k_cd_trace_ring);
    const u64 first = total > static_cast<u64>(count) && total - count > oldest ? total - count : oldest;
    const std::size_t stop = static_cast<std::size_t>(count) * 640 - 384;
    int emitted = 0;
    for (u64 s = first; s < total && o.len < stop; ++s) {
        const CdromTraceRecord& r = ring[s % k_cd_trace_ring];
        if (r.seq != s || !in_frames(r.frame, lo, hi)) continue;
        o.put("%s{\"seq\":%llu,\"kind\":\"%s\",\"addr\":\"0x%08X\",\"val\":\"0x%08X\",\"w\":%u,\"func\":\"0x%08X\","
              "\"pc\":\"0x%08X\",\"frame\":%u,\"i_stat\":\"0x%08X\",\"index\":%u,\"stat\":\"0x%02X\","
              "\"request\":\"0x%02X\",\"irq_enable\":\"0x%02X\",\"irq_flag\":\"0x%02X\",\"mode\":\"0x%02X\","
              "\"param\":%u,\"resp_read\":%u,\"resp_count\":%u,\"sector_avail\":%u,\"sector_pos\":%d,"
              "\"sector_size\":%d,\"pending_cmd\":\"0x%02X\",\"pending\":%u,\"pending_delay\":%d,\"reading\":%u,"
              "\"read_cmd\":\"0x%02X\",\"read_delay\":%d}",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), trace_kind(r.kind),
              static_cast<u32>(r.value), static_cast<u32>(r.value2), r.detail, static_cast<u32>(r.func_addr),
              static_cast<u32>(r.store_pc), static_cast<unsigned>(r.frame), static_cast<u32>(r.i_stat), r.index_reg,
              r.stat_reg, r.request_reg, r.irq_enable, r.irq_flag, r.mode_reg, r.param_count, r.response_read,
              r.response_count, r.slot_unread, r.slot_pos, r.slot_size, r.pending_cmd, r.pending_active,
              r.pending_left, r.reading, r.read_cmd, r.read_delay);
        ++emitted;
    }
    tail(o, emitted);
}

void handle_dma_trace_dump(int id, const char* line) {
    const int count = clamp_count(line, 256, k_dma_trace_ring);
    Out o;
    if (!o.open(static_cast<std::size_t>(count) * 512 + 256)) return debug_send_error(id, "oom");
    u64 total = 0;
    const PsxDmaTraceRecord* ring = dma_debug_get_trace(&total);
    head(o, id, total, k_dma_trace_ring);
    const u64 oldest = oldest_of(total, k_dma_trace_ring);
    const u64 first = total > static_cast<u64>(count) && total - count > oldest ? total - count : oldest;
    const std::size_t stop = static_cast<std::size_t>(count) * 512 - 256;
    int emitted = 0;
    for (u64 s = first; s < total && o.len < stop; ++s) {
        const PsxDmaTraceRecord& r = ring[s % k_dma_trace_ring];
        if (r.seq != s) continue;
        const char* kind = r.kind == 'W' ? "write" : (r.kind == 'S' ? "start" : (r.kind == 'C' ? "complete" : "unknown"));
        o.put("%s{\"seq\":%llu,\"frame\":%u,\"kind\":\"%s\",\"ch\":%u,\"words\":%u,\"madr\":\"0x%08X\","
              "\"bcr\":\"0x%08X\",\"chcr\":\"0x%08X\",\"dpcr\":\"0x%08X\",\"dicr_before\":\"0x%08X\","
              "\"dicr_after\":\"0x%08X\",\"i_stat_before\":\"0x%08X\",\"i_stat_after\":\"0x%08X\",\"func\":\"0x%08X\","
              "\"pc\":\"0x%08X\"}",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), r.frame, kind, r.channel, r.words, r.madr,
              r.bcr, r.chcr, r.dpcr, r.dicr_before, r.dicr_after, r.istat_before, r.istat_after, r.func, r.store_pc);
        ++emitted;
    }
    tail(o, emitted);
}

void handle_dma_cdrom_history(int id, const char* line) {
    const int count = clamp_count(line, 256, k_cd_dma_ring);
    const int lo = cmd_int_field(line, "frame_lo", -1), hi = cmd_int_field(line, "frame_hi", -1);
    const int newest = cmd_int_field(line, "newest", 0);
    Out o;
    if (!o.open(static_cast<std::size_t>(count) * 1152 + 256)) return debug_send_error(id, "oom");
    const PsxCdDmaRecord* ring = nullptr;
    const u64 total = dma_debug_get_cdrom_history(&ring);
    head(o, id, total, k_cd_dma_ring);
    const u64 oldest = oldest_of(total, k_cd_dma_ring);
    u64 first = oldest;
    if (newest && static_cast<u64>(count) < total && oldest < total - count) first = total - count;
    const std::size_t stop = static_cast<std::size_t>(count) * 1152 - 896;
    int emitted = 0;
    for (u64 s = first; s < total && emitted < count && o.len < stop; ++s) {
        const PsxCdDmaRecord& r = ring[s % k_cd_dma_ring];
        if (r.seq != s || !in_frames(r.frame_start, lo, hi)) continue;
        o.put("%s{\"seq\":%llu,\"frame_start\":%u,\"frame_end\":%u,\"start_addr\":\"0x%08X\",\"final_addr\":\"0x%08X\","
              "\"requested_words\":%u,\"moved_words\":%u,\"bcr\":\"0x%08X\",\"chcr\":\"0x%08X\",\"dpcr\":\"0x%08X\","
              "\"dicr_start\":\"0x%08X\",\"dicr_end\":\"0x%08X\",\"i_stat_start\":\"0x%08X\",\"i_stat_end\":\"0x%08X\","
              "\"func\":\"0x%08X\",\"pc\":\"0x%08X\",\"lba\":%d,\"sector_size\":%d,\"sector_read_pos_start\":%d,"
              "\"sector_read_pos_end\":%d,\"mode\":\"0x%02X\",\"sector_available_start\":%u,"
              "\"sector_available_end\":%u,\"completed\":%u,\"first_words\":",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), r.frame_start, r.frame_end, r.start_addr,
              r.final_addr, r.requested_words, r.moved_words, r.bcr, r.chcr, r.dpcr, r.dicr_start, r.dicr_end,
              r.i_stat_start, r.i_stat_end, r.func, r.pc, r.lba, r.sector_size, r.sector_read_pos_start,
              r.sector_read_pos_end, r.mode, r.sector_available_start, r.sector_available_end, r.completed);
        append_word_array(o, r.first_words, r.first_count);
        o.put(",\"last_words\":");
        append_word_array(o, r.last_words, r.last_count);
        o.put("}");
        ++emitted;
    }
    tail(o, emitted);
}

void handle_dma_state(int id, const char*) {
    PsxDmaDebugState st{};
    dma_debug_get_state(&st);
    Out o;
    if (!o.open(4096)) return debug_send_error(id, "oom");
    o.put("{\"id\":%d,\"ok\":true,\"dpcr\":\"0x%08X\",\"dicr\":\"0x%08X\",\"channels\":[", id, st.dpcr, dma_get_dicr());
    for (int ch = 0; ch < PSX_DMA_CHANNELS && o.len < 3904; ++ch) {
        const PsxDmaChannel& c = st.channels[ch];
        o.put("%s{\"ch\":%d,\"madr\":\"0x%08X\",\"bcr\":\"0x%08X\",\"chcr\":\"0x%08X\",\"active\":%u,"
              "\"remaining_words\":%u,\"cycles_accum\":%u}",
              ch ? "," : "", ch, c.madr, c.bcr, c.chcr, (c.chcr >> 24 & 1u), st.remaining[ch], 0u);
    }
    o.put("]");
    const PsxGpuOtStats* g = dma_debug_get_gpu_ot_stats();
    o.put(",\"gpu_ot\":{\"starts\":%llu,\"starts_dropped\":%llu,\"completes\":%llu,\"cancels\":%llu,\"nodes_last\":%u,"
          "\"nodes_max\":%u,\"words_last\":%u,\"words_max\":%u,\"cycles_last\":%llu,\"cycles_max\":%llu,\"active\":%u}",
          static_cast<unsigned long long>(g->starts), static_cast<unsigned long long>(g->restarts),
          static_cast<unsigned long long>(g->walks), static_cast<unsigned long long>(g->cancels), g->last_nodes,
          g->max_nodes, g->last_words, g->max_words, static_cast<unsigned long long>(g->last_cycles),
          static_cast<unsigned long long>(g->max_cycles), static_cast<unsigned>(dma_debug_gpu_ot_active()));
    const u32 c = static_cast<u32>(g->cancels);
    o.put(",\"gpu_ot_chcr\":{\"reads_total\":%llu,\"reads_in_walk\":%llu,\"cancel_ring_count\":%u,"
          "\"initiator_pc\":\"0x%08X\"},\"gpu_ot_cancels\":[",
          static_cast<unsigned long long>(g->chcr_reads), static_cast<unsigned long long>(g->ot_polls), c,
          dma_debug_initiator_pc(DMA_GPU));
    const u32 shown = c < 8 ? c : 8, base = c > 8 ? c - 8 : 0;
    for (u32 i = 0; i < shown && o.len < 3904; ++i) {
        const PsxGpuOtCancel& e = g->cancel_ring[(base + i) % 8];
        o.put("%s{\"pc\":\"0x%08X\",\"chcr\":\"0x%08X\",\"nodes\":%u,\"words\":%u,\"cycles\":%u,\"polls\":%u}",
              i ? "," : "", e.pc, e.chcr, e.nodes, e.words, e.cycles, e.polls);
    }
    o.put("]}");
    debug_server_send_line(o.buf);
}

void handle_cdrom_sector_history_clear(int id, const char*) {
    cdrom_debug_clear_sector_history();
    send_ok(id);
}
void handle_cdrom_command_history_clear(int id, const char*) {
    cdrom_debug_clear_command_history();
    send_ok(id);
}
void handle_cdrom_trace_clear(int id, const char*) {
    cdrom_debug_clear_trace();
    send_ok(id);
}
void handle_dma_trace_clear(int id, const char*) {
    dma_debug_clear_trace();
    send_ok(id);
}

}  // namespace

void debug_command_group_device_rings() {
    debug_command_register("irq_state", handle_irq_state);
    debug_command_register("vblank_rate", handle_vblank_rate);
    debug_command_register("cycles_to_next_event", handle_cycles_to_next_event);
    debug_command_register("timers_state", handle_timers_state);
    debug_command_register("cdrom_state", handle_cdrom_state);
    debug_command_register("cdrom_sector_dump", handle_cdrom_sector_dump);
    debug_command_register("cdrom_sector_history", handle_cdrom_sector_history);
    debug_command_register("cdrom_sector_history_clear", handle_cdrom_sector_history_clear);
    debug_command_register("cdrom_command_history", handle_cdrom_command_history);
    debug_command_register("cdrom_command_history_clear", handle_cdrom_command_history_clear);
    debug_command_register("cdrom_trace_dump", handle_cdrom_trace_dump);
    debug_command_register("cdrom_trace_clear", handle_cdrom_trace_clear);
    debug_command_register("dma_trace_dump", handle_dma_trace_dump);
    debug_command_register("dma_trace_clear", handle_dma_trace_clear);
    debug_command_register("dma_cdrom_history", handle_dma_cdrom_history);
    debug_command_register("dma_state", handle_dma_state);
}
