// Commands: the native overlay loader's status, its candidate and native-call
// dumps, the dirty RAM regions written out for compiling, the native-block
// list and the loader's run-time switches.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/trace_rings.h"
#include "features/overlays/overlay_autocompile.h"
#include "features/overlays/overlay_capture.h"
#include "features/overlays/overlay_loader.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"

namespace {

// Appends text with backslashes (and, when asked, double quotes) escaped.
void append_escaped(std::string& out, const char* s, std::size_t limit, bool quotes) {
    std::size_t n = 0;
    for (; *s && n < limit; ++s, ++n) {
        if (*s == '\\' || (quotes && *s == '"')) out += '\\';
        if (static_cast<unsigned char>(*s) < 0x20) continue;
        out += *s;
    }
}

void handle_overlay_loader_status(int id, const char*) {
    const char* root = "";
    const char* game = "";
    u32 regions[8];
    int nregions = 0;
    u32 last_crc = 0;
    overlay_loader_get_status_text(&root, &game, regions, 8, &nregions, &last_crc);
    OverlayDispatchStats st;
    overlay_loader_get_stats(&st);
    int links = 0, range_overflow = 0, lazy_overflow = 0, found = 0;
    overlay_loader_get_index_stats(&links, &range_overflow, &lazy_overflow, &found);
    char b[1024];
    std::string line;
    std::snprintf(b, sizeof b, "{\"id\":%d,\"ok\":true,\"active\":%d,\"registered\":%d,\"regions_checked\":%d,"
                               "\"last_crc\":\"0x%08X\",\"file_found\":%d,\"cache_dir\":\"",
                  id, overlay_loader_active(), st.valid, nregions, last_crc, found);
    line += b;
    append_escaped(line, root, 765, true);
    line += "\",\"game_id\":\"";
    append_escaped(line, game, 63, true);
    line += "\",\"last_msg\":\"";
    append_escaped(line, overlay_loader_last_msg(), 509, true);
    line += "\"";
    if (nregions > 0) {
        line += ",\"checked\":[";
        for (int i = 0; i < nregions && i < 8; ++i) {
            std::snprintf(b, sizeof b, "%s\"0x%08X\"", i ? "," : "", regions[i]);
            line += b;
        }
        line += "]";
    }
    std::snprintf(b, sizeof b,
                  ",\"regions\":%d,\"loads\":%u,\"invalidations\":%u,\"revalidations\":%u,\"unregistered_funcs\":%u,"
                  "\"dispatch_native\":%llu,\"dispatch_interp_fallback\":%llu,\"stale_blocked\":%llu,"
                  "\"last_write_pc\":\"0x%08X\",\"last_write_addr\":\"0x%08X\",\"last_write_size\":%u",
                  st.libraries, static_cast<unsigned>(st.libraries), static_cast<unsigned>(st.invalidations),
                  static_cast<unsigned>(st.revalidations), static_cast<unsigned>(st.no_manifest_exports),
                  static_cast<unsigned long long>(st.dispatch_native), static_cast<unsigned long long>(st.dispatch_interp),
                  static_cast<unsigned long long>(st.stale_blocked), st.selfmod_pc, st.selfmod_addr, st.selfmod_size);
    line += b;
    std::snprintf(b, sizeof b,
                  ",\"r0_valid\":%d,\"r0_writes_since_invalid\":%u,\"r0_fn_lo\":\"0x%08X\",\"r0_fn_hi\":\"0x%08X\","
                  "\"r0_crc_live\":\"0x%08X\",\"reval_attempts\":%u,\"reval_crc_miss\":%u,\"last_reval_crc\":\"0x%08X\","
                  "\"gen_fastpath\":%llu,\"range_links\":%d,\"range_index_overflow\":%d,\"lazy_manifests\":%d,"
                  "\"lazy_manifest_overflow\":%d,\"candidate_overflow\":%llu,\"pair_aliases\":%llu,"
                  "\"segment_alias_interp\":%llu,\"segment_native\":%llu",
                  st.valid, static_cast<unsigned>(st.selfmod), static_cast<u32>(st.candidates),
                  static_cast<u32>(st.libraries), last_crc, static_cast<unsigned>(st.rehashes),
                  static_cast<unsigned>(st.rehash_misses), last_crc, static_cast<unsigned long long>(st.gen_fastpath),
                  links, range_overflow, st.lazy_records, lazy_overflow,
                  static_cast<unsigned long long>(st.candidate_overflow),
                  static_cast<unsigned long long>(st.pair_aliases),
                  static_cast<unsigned long long>(st.segment_alias_interp),
                  static_cast<unsigned long long>(st.segment_native));
    line += b;
    u64 irq[6] = {};
    psx_interrupt_delivery_diag(irq);
    std::snprintf(b, sizeof b,
                  ",\"irq_need_defer\":%llu,\"irq_need_delivery\":%llu,\"irq_skip_none\":%llu,\"irq_skip_sr\":%llu,"
                  "\"irq_skip_cooldown\":%llu,\"irq_skip_nested\":%llu,\"image_warm_loaded\":%ld,"
                  "\"image_warm_pending\":%ld}\n",
                  static_cast<unsigned long long>(irq[0]), static_cast<unsigned long long>(irq[1]),
                  static_cast<unsigned long long>(irq[2]), static_cast<unsigned long long>(irq[3]),
                  static_cast<unsigned long long>(irq[4]), static_cast<unsigned long long>(irq[5]), 0L, 0L);
    line += b;
    debug_server_send_fmt("%s", line.c_str());
}

// Writes the dirty regions of RAM from the start page up, one file per run
// of dirty pages named by its CRC-32, inside debug_out/<dir>/.
void handle_overlay_dump(int id, const char* line) {
    char lo_text[32] = "", dir[512] = "overlays";
    u32 start_page = 152;
    if (json_get_str(line, "lo", lo_text, sizeof lo_text)) start_page = static_cast<u32>(std::strtoul(lo_text, nullptr, 0)) / 4096u;
    json_get_str(line, "dir", dir, sizeof dir);
    const u32 pages = 32u * dirty_ram_get_bitmap_word_count();
    static char reply[65536];
    int len = std::snprintf(reply, sizeof reply, "{\"id\":%d,\"ok\":true,\"regions\":[", id);
    const u8* ram = g_psx_ram;
    int n = 0;
    for (u32 p = start_page; ram && p < pages;) {
        auto dirty = [](u32 q) { return (dirty_ram_get_bitmap_word(q >> 5) >> (q & 31u)) & 1u; };
        if (!dirty(p)) {
            ++p;
            continue;
        }
        u32 end = p;
        while (end < pages && dirty(end)) ++end;
        const u32 addr = p * 4096u, size = (end - p) * 4096u;
        const u32 crc = static_cast<u32>(::crc32(::crc32(0L, Z_NULL, 0), ram + addr, size));
        char name[16], path[600];
        std::snprintf(name, sizeof name, "%08X.bin", crc);
        std::snprintf(path, sizeof path, "%s/%s", dir, name);
        const char* err = nullptr;
        bool written = false;
        const int fd = debug_out_open(path, &err);
        if (fd >= 0) {
            u32 done = 0;
            while (done < size) {
                const ssize_t w = ::write(fd, ram + addr + done, size - done);
                if (w <= 0) break;
                done += static_cast<u32>(w);
            }
            written = done == size && ::close(fd) == 0;
            if (done != size) ::close(fd);
        }
        char entry[200];
        const int el = std::snprintf(entry, sizeof entry,
                                     "%s{\"addr\":\"0x%08X\",\"size\":%u,\"crc32\":\"0x%08X\",\"file\":\"%s\",\"written\":%s}",
                                     n ? "," : "", addr, size, crc, name, written ? "true" : "false");
        if (len + el + 4 < static_cast<int>(sizeof reply)) {
            std::memcpy(reply + len, entry, static_cast<std::size_t>(el) + 1);
            len += el;
            ++n;
        }
        p = end;
    }
    std::snprintf(reply + len, sizeof reply - static_cast<std::size_t>(len), "]}\n");
    debug_server_send_fmt("%s", reply);
}

void handle_overlay_candidates(int id, const char* line) {
    static char buf[65536];
    u32 pc = 0;
    int lazy = 0;
    json_get_int(line, "lazy", &lazy);
    if (json_get_hex(line, "pc", &pc)) {
        if (lazy) overlay_loader_dump_lazy_at(pc, buf, sizeof buf);
        else overlay_loader_dump_candidates_at(pc, buf, sizeof buf);
    } else {
        overlay_loader_dump_candidates(buf, sizeof buf);
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"candidates\":%s}\n", id, buf);
}

void handle_overlay_static_entries(int id, const char*) {
    debug_send_error(id, "no static overlay dispatcher linked (GAME_OVERLAY_STATIC_C unset)");
}

void handle_overlay_native_ring(int id, const char*) {
    static char ring[2097152];
    const int n = overlay_loader_dump_native_ring(ring, sizeof ring);
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) + 128 : 128;
    char* out = static_cast<char*>(std::malloc(size));
    if (!out) {
        debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"oom\"}\n", id);
        return;
    }
    std::snprintf(out, size, "{\"id\":%d,\"ok\":true,\"ring\":%s}", id, ring);
    debug_server_send_line(out);
    std::free(out);
}

void handle_overlay_native_block(int id, const char* line) {
    int clear = 0;
    u32 addr = 0;
    if (json_get_int(line, "clear", &clear) && clear) overlay_loader_native_block_clear();
    if (json_get_hex(line, "addr", &addr)) overlay_loader_native_block_add(addr);
    u32 list[64];
    const int count = overlay_loader_native_block_list(list, 64);
    char buf[1200];
    int len = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"count\":%d,\"hits\":%llu,\"blocked\":[", id, count,
                            static_cast<unsigned long long>(overlay_loader_native_block_hits()));
    for (int i = 0; i < count && i < 64; ++i)
        len += std::snprintf(buf + len, sizeof buf - static_cast<std::size_t>(len), "%s\"0x%08X\"", i ? "," : "", list[i]);
    std::snprintf(buf + len, sizeof buf - static_cast<std::size_t>(len), "]}\n");
    debug_server_send_fmt("%s", buf);
}

void handle_overlay_native_on(int id, const char*) {
    overlay_loader_set_native_exec(1);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"native_exec\":1}\n", id);
}
void handle_overlay_native_off(int id, const char*) {
    overlay_loader_set_native_exec(0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"native_exec\":0}\n", id);
}
void handle_overlay_irq_suppress_on(int id, const char*) {
    overlay_loader_set_irq_suppress(1, 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"irq_suppress\":1}\n", id);
}
void handle_overlay_irq_suppress_off(int id, const char*) {
    u64 was = 0;
    overlay_loader_get_irq_suppress(nullptr, nullptr, &was);
    overlay_loader_set_irq_suppress(0, 0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"irq_suppress\":0,\"was_suppressed\":%llu}\n", id,
                          static_cast<unsigned long long>(was));
}
void handle_overlay_irq_ratelimit(int id, const char* line) {
    int n = 1;
    json_get_int(line, "n", &n);
    if (n < 2) n = 1;
    overlay_loader_set_irq_suppress(1, static_cast<u32>(n));
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"irq_suppress\":1,\"ratelimit\":%d}\n", id, n);
}
void handle_overlay_native_event_granularity(int id, const char* line) {
    char mode[32];
    if (!json_get_str(line, "mode", mode, sizeof mode)) {
        debug_send_error(id, "missing mode (conservative|normal)");
        return;
    }
    g_event_step_conservative = std::strcmp(mode, "conservative") == 0 ? 1 : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"event_granularity\":\"%s\"}\n", id,
                          g_event_step_conservative ? "conservative" : "normal");
}
void handle_overlay_rescan(int id, const char*) {
    overlay_loader_rescan();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true}\n", id);
}

// The client's file goes inside debug_out/ like every other dump.
void handle_event_ring_dump(int id, const char* line) {
    char path[256] = "event_ring.json";
    json_get_str(line, "path", path, sizeof path);
    const char* err = nullptr;
    const int fd = debug_out_open(path, &err);
    if (fd < 0) {
        debug_send_error(id, err ? err : "event_ring file open failed");
        return;
    }
    ::close(fd);
    const std::string full = std::string("debug_out/") + path;
    const long long n = event_ring_dump_file(full.c_str());
    if (n < 0) {
        debug_send_error(id, "event_ring file open failed");
        return;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"file\":\"%s\",\"entries\":%d}\n", id, path, static_cast<int>(n));
}

void handle_event_ring_tail(int id, const char* line) {
    int n = 64;
    json_get_int(line, "n", &n);
    if (n < 1) n = 1;
    if (n > 4000) n = 4000;
    const std::size_t size = static_cast<std::size_t>(n) * 256 + 512;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) {
        debug_send_error(id, "alloc failed");
        return;
    }
    const int head = std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"ring\":", id);
    int len = event_ring_dump_json(buf + head, size - static_cast<std::size_t>(head) - 2, n);
    if (len < 0) len = 0;
    std::size_t end = static_cast<std::size_t>(head) + static_cast<std::size_t>(len);
    if (end > size - 2) end = size - 2;
    buf[end] = '}';
    buf[end + 1] = 0;
    debug_server_send_line(buf);
    std::free(buf);
}

void handle_event_ring_clear(int id, const char*) {
    event_ring_clear();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"cleared\":true}\n", id);
}

void handle_overlay_capture_dump(int id, const char*) {
    if (!overlay_capture_active()) {
        debug_send_error(id, "overlay capture is not active");
        return;
    }
    if (!overlay_capture_write_json()) {
        debug_send_error(id, "capture write failed");
        return;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"capture_entries\":%d}\n", id, overlay_capture_count());
}

void handle_autocompile_status(int id, const char*) {
    int enabled = 0;
    u32 triggers = 0, backoff = 1, futile = 0, job_attempts = 0, provider_attempts = 0;
    u64 last = 0;
    overlay_autocapture_get_status(&enabled, &triggers, &last);
    overlay_autocapture_get_futility(&backoff, &futile);
    int active = 0, write_state = 0, job = 0, pending = 0;
    overlay_autocapture_get_gates(&active, &write_state, &job, &job_attempts, &pending, &provider_attempts);
    const u64 since = overlay_autocapture_ms_since_sample();
    static char compile[4096];
    autocompile_status_json(compile, sizeof compile);
    debug_server_send_fmt(
        "{\"id\":%d,\"ok\":true,\"autocapture_enabled\":%d,\"triggers\":%u,\"futile_skips\":%u,\"backoff_mult\":%u,"
        "\"last_pressure\":%llu,\"last_insns_pressure\":%llu,\"autocapture\":{\"wedged\":%d,\"gate\":\"%s\","
        "\"ms_since_sample\":%llu,\"capture_active\":%d,\"write_state\":%d,\"write_job_pending\":%d,"
        "\"write_job_attempts\":%u,\"provider_pending\":%d,\"provider_attempts\":%u},\"compile\":%s}\n",
        id, enabled, triggers, futile, backoff, static_cast<unsigned long long>(last),
        static_cast<unsigned long long>(overlay_autocapture_last_insns_delta()), enabled && since > 30000 ? 1 : 0,
        overlay_autocapture_gate_name(), static_cast<unsigned long long>(since), active, write_state, job, job_attempts,
        pending, provider_attempts, compile);
}

void handle_autocompile_run(int id, const char*) {
    const OverlayCodeProvider* p = code_provider_active();
    const int started = p->request ? p->request() : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"started\":%d,\"backend\":\"%s\"}\n", id, started, p->name);
}

void handle_overlay_diff_on(int id, const char*) {
    overlay_loader_set_diff_mode(1);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"diff_mode\":1}\n", id);
}
void handle_overlay_diff_off(int id, const char*) {
    overlay_loader_set_diff_mode(0);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"diff_mode\":0}\n", id);
}
void handle_overlay_shadow_dump(int id, const char*) {
    static char buf[262144];
    overlay_loader_dump_shadow(buf, sizeof buf);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"shadow\":%s}\n", id, buf);
}
void handle_overlay_shadow_detail(int id, const char*) {
    static char buf[8192];
    overlay_loader_dump_shadow_detail(buf, sizeof buf);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"detail\":%s}\n", id, buf);
}

// The fingerprint file goes inside debug_out/; a failed write answers false.
void handle_overlay_fp_dump(int id, const char* line) {
    char path[512] = "overlay_fp.json";
    json_get_str(line, "path", path, sizeof path);
    const char* err = nullptr;
    const int fd = debug_out_open(path, &err);
    if (fd < 0) {
        debug_send_error(id, err ? err : "fingerprint file open failed");
        return;
    }
    ::close(fd);
    const long long n = overlay_loader_write_fp_file((std::string("debug_out/") + path).c_str());
    if (n < 0) {
        debug_send_error(id, "fingerprint file write failed");
        return;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"file\":\"%s\",\"entries\":%d}\n", id, path, static_cast<int>(n));
}

void handle_overlay_cps_probe(int id, const char* line) {
    u32 addr = 0;
    if (json_get_hex(line, "addr", &addr)) overlay_loader_cps_probe_set(addr);
    u32 pc = 0, chosen = 0;
    u64 count = 0;
    int ci = 0, nranges = 0, validated = 0, outcome = 0, covering = 0;
    overlay_loader_cps_probe_get(&pc, &count, &chosen, &ci, &nranges, &validated, &outcome, &covering);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"probe_pc\":\"0x%08X\",\"count\":%llu,\"chosen_addr\":\"0x%08X\","
                          "\"ci\":%d,\"chosen_nranges\":%d,\"cands_in_range\":%d,\"crc_matched\":%d,\"outcome\":%d}\n",
                          id, pc, static_cast<unsigned long long>(count), chosen, ci, nranges, covering, validated,
                          outcome);
}

}  // namespace

void debug_command_group_overlays() {
    debug_command_register("overlay_cps_probe", handle_overlay_cps_probe);
    debug_command_register("overlay_fp_dump", handle_overlay_fp_dump);
    debug_command_register("overlay_diff_on", handle_overlay_diff_on);
    debug_command_register("overlay_diff_off", handle_overlay_diff_off);
    debug_command_register("overlay_shadow_dump", handle_overlay_shadow_dump);
    debug_command_register("overlay_shadow_detail", handle_overlay_shadow_detail);
    debug_command_register("event_ring_dump", handle_event_ring_dump);
    debug_command_register("event_ring_tail", handle_event_ring_tail);
    debug_command_register("event_ring_clear", handle_event_ring_clear);
    debug_command_register("overlay_capture_dump", handle_overlay_capture_dump);
    debug_command_register("autocompile_status", handle_autocompile_status);
    debug_command_register("autocompile_run", handle_autocompile_run);
    debug_command_register("overlay_loader_status", handle_overlay_loader_status);
    debug_command_register("overlay_dump", handle_overlay_dump);
    debug_command_register("overlay_candidates", handle_overlay_candidates);
    debug_command_register("overlay_static_entries", handle_overlay_static_entries);
    debug_command_register("overlay_native_ring", handle_overlay_native_ring);
    debug_command_register("overlay_native_block", handle_overlay_native_block);
    debug_command_register("overlay_native_on", handle_overlay_native_on);
    debug_command_register("overlay_native_off", handle_overlay_native_off);
    debug_command_register("overlay_irq_suppress_on", handle_overlay_irq_suppress_on);
    debug_command_register("overlay_irq_suppress_off", handle_overlay_irq_suppress_off);
    debug_command_register("overlay_irq_ratelimit", handle_overlay_irq_ratelimit);
    debug_command_register("overlay_native_event_granularity", handle_overlay_native_event_granularity);
    debug_command_register("overlay_rescan", handle_overlay_rescan);
}
