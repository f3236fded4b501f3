// Commands: how the game loads from disc and the loading aids: the log of
// CD-ROM sector transfers by DMA, the multi-disc roster with disc selection
// and a forced lid cycle, the instant-read rate, read bursts, timing
// statistics, interrupt overwrites (not counted by this drive: all 0) and
// the host's turbo-load and audio-sink switches with their frame log.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "frontend/audio/audio_output.h"
#include "frontend/frame_speed.h"
#include "frontend/present_diag.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/fntrace.h"
#include "runtime/devices/dma.h"

namespace {


void handle_cd_read_log(int id, const char* line) {
    const int tail = cmd_int_field(line, "tail", 256), lba_lo = cmd_int_field(line, "lba_lo", -1);
    const u32 lba_hi = static_cast<u32>(cmd_int_field(line, "lba_hi", -1));
    const int max_entries = cmd_int_field(line, "max_entries", 65536);
    const u64 total = cd_dma_log_get_total();
    u64 count = total < static_cast<u32>(tail) ? total : static_cast<u32>(tail);
    if (count > 65536) count = 65536;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"count\":%d,\"entries\":[", id, static_cast<u32>(total),
                          static_cast<int>(count));
    int sent = 0;
    for (u64 s = total - count; s < total; ++s) {
        i32 lba = -1;
        u32 dest = 0, size = 0;
        cd_dma_log_get_entry(s, &lba, &dest, &size);
        if (lba < 0) continue;
        if (sent >= max_entries) break;
        if (lba < lba_lo || static_cast<u32>(lba) > lba_hi) continue;
        debug_server_send_fmt("%s{\"lba\":%d,\"dest\":\"0x%08X\",\"size\":%u}", sent ? "," : "", lba, dest, size);
        ++sent;
    }
    debug_server_send_fmt("]}\n");
}

// JSON-escaped into out (control characters as \u00XX), at most max characters.
void escape(const char* in, char* out, std::size_t max) {
    std::size_t n = 0;
    for (const char* p = in ? in : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char piece[8];
        const int len = c < 0x20 ? std::snprintf(piece, sizeof piece, "\\u%04X", c)
                        : (c == '"' || c == '\\') ? std::snprintf(piece, sizeof piece, "\\%c", c)
                                                  : std::snprintf(piece, sizeof piece, "%c", c);
        if (n + static_cast<std::size_t>(len) > max) break;
        std::memcpy(out + n, piece, static_cast<std::size_t>(len));
        n += static_cast<std::size_t>(len);
    }
    out[n] = '\0';
}

void handle_disc_select(int id, const char* line) {
    const int n = cmd_int_field(line, "n", 0);
    const int count = cdrom_disc_roster_count();
    if (count <= 0) return debug_send_error(id, "no multi-disc roster registered");
    const bool ok = n == 0 || cdrom_disc_select(n) != 0;
    constexpr std::size_t k_size = 32768;
    char* buf = static_cast<char*>(std::malloc(k_size));
    if (!buf) return debug_send_error(id, "oom");
    int pos = std::snprintf(buf, k_size, "{\"id\":%d,\"ok\":%s,\"count\":%d,\"selected\":%d,\"discs\":[", id,
                            ok ? "true" : "false", count, cdrom_disc_selected());
    char escaped[2048];
    for (int i = 1; i <= count && pos < static_cast<int>(k_size); ++i) {
        escape(cdrom_disc_roster_path(i), escaped, 2047);
        pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "%s\"%s\"", i > 1 ? "," : "", escaped);
    }
    if (pos > 32704) pos = 32704;
    std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "],\"has_disc\":%s,\"sectors\":%u,\"tracks\":%d}",
                  cdrom_has_disc() ? "true" : "false", cdrom_mounted_sector_count(), cdrom_mounted_track_count());
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_cd_reinsert(int id, const char*) {
    debug_force_cd_reinsert();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"has_disc\":%s}", id, cdrom_has_disc() ? "true" : "false");
}

void handle_cdrom_instant_rate(int id, const char* line) {
    int n = 0;
    if (json_get_int(line, "n", &n) && n > 0) cdrom_set_instant_rate(n);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"instant_max_per_frame\":%d}\n", id, cdrom_get_instant_rate());
}

void handle_cd_overwrite(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"overwrites\":0,\"first\":{\"prev_int\":0,\"new_int\":0,\"frame\":0},"
                          "\"last\":{\"prev_int\":0,\"new_int\":0,\"frame\":0}}\n",
                          id);
}

void handle_cdrom_bursts(int id, const char* line) {
    int count = cmd_int_field(line, "count", 32);
    count = count < 1 ? 1 : (count > 128 ? 128 : count);
    CdromBurst bursts[128];
    const int n = cdrom_get_bursts(bursts, count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%u,\"instant_max_per_frame\":%d,\"bursts\":[", id,
                          cdrom_get_burst_total(), cdrom_get_instant_rate());
    for (int i = 0; i < n; ++i) {
        const CdromBurst& b = bursts[i];
        debug_server_send_fmt("%s{\"start_frame\":%u,\"end_frame\":%u,\"frames\":%u,\"ms\":%llu,\"sectors\":%u,\"rate\":%u,"
                              "\"divisor\":%u}",
                              i ? "," : "", b.first_frame, b.last_frame, b.last_frame - b.first_frame + 1,
                              static_cast<unsigned long long>(b.last_tick_ms - b.first_tick_ms),
                              static_cast<u32>(b.sectors), static_cast<u32>(b.rate), static_cast<u32>(b.divisor));
    }
    debug_server_send_fmt("]}\n");
}

void handle_cdrom_timing(int id, const char* line) {
    if (cmd_int_field(line, "reset", 0) == 1) cdrom_timing_reset();
    char stats[2048];
    stats[0] = '\0';
    cdrom_timing_stats_json(stats, sizeof stats);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}\n", id, stats);
}

void handle_turbo_loads(int id, const char* line) {
    int n = -1;
    if (json_get_int(line, "n", &n) && (n == 0 || n == 1)) g_turbo_loads_enabled = n;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d,\"load_active\":%d,\"game_started\":%d,\"turbo_frames\":%llu}\n",
                          id, g_turbo_loads_enabled, cdrom_load_in_progress(), fntrace_is_game_started(),
                          static_cast<unsigned long long>(g_turbo_loads_frames));
}

void handle_turbo_audio_sink(int id, const char* line) {
    int n = -1;
    if (json_get_int(line, "n", &n) && (n == 0 || n == 1)) g_turbo_audio_sink_enabled = n;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d,\"active\":%d,\"discarded_spu_frames\":%llu}\n", id,
                          g_turbo_audio_sink_enabled, g_turbo_audio_sink_active,
                          static_cast<unsigned long long>(g_turbo_audio_sink_frames));
}

void handle_load_transitions(int id, const char* line) {
    int count = cmd_int_field(line, "count", 128);
    count = count < 1 ? 1 : (count > 512 ? 512 : count);
    const u64 total = load_transition_total();
    const u64 n = total < static_cast<u64>(count) ? total : static_cast<u64>(count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"edges\":[", id, static_cast<unsigned long long>(total));
    bool any = false;
    for (u64 s = total - n; s < total; ++s) {
        LoadTransitionRecord r{};
        if (!load_transition_get(s, &r)) continue;
        debug_server_send_fmt("%s{\"seq\":%llu,\"frame\":%u,\"host_ms\":%u,\"read\":%u,\"load\":%u,\"turbo\":%u,\"load_run\":%u}",
                              any ? "," : "", static_cast<unsigned long long>(s), r.frame, r.ticks_ms, r.cd_read, r.loading,
                              r.turbo, r.run);
        any = true;
    }
    debug_server_send_fmt("]}\n");
}

}  // namespace

void debug_command_group_cd_loading() {
    debug_command_register("cd_read_log", handle_cd_read_log);
    debug_command_register("disc_select", handle_disc_select);
    debug_command_register("cd_reinsert", handle_cd_reinsert);
    debug_command_register("cdrom_instant_rate", handle_cdrom_instant_rate);
    debug_command_register("cd_overwrite", handle_cd_overwrite);
    debug_command_register("cdrom_bursts", handle_cdrom_bursts);
    debug_command_register("cdrom_timing", handle_cdrom_timing);
    debug_command_register("turbo_loads", handle_turbo_loads);
    debug_command_register("turbo_audio_sink", handle_turbo_audio_sink);
    debug_command_register("load_transitions", handle_load_transitions);
}
