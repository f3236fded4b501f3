// Commands: what the guest asked of the runtime and of the BIOS: addresses
// the dispatcher met without code, kernel calls through the A0/B0/C0
// vectors (nothing records them here: empty), the guest console's bytes,
// the active BIOS image's identity and the BIOS high-level emulation's ring.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/bios/bios_backend.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/memory.h"

namespace {

constexpr std::size_t k_two_mib = 2u << 20, k_eight_mib = 8u << 20;


unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

bool open_text(CommandText& t, std::size_t size, int id) {
    t.buf = static_cast<char*>(std::malloc(size));
    t.size = size;
    t.len = 0;
    if (!t.buf) {
        debug_send_error(id, "oom");
        return false;
    }
    t.buf[0] = '\0';
    return true;
}

void handle_unknown_dispatch_log(int id, const char* line) {
    int tail = 0;
    json_get_int(line, "tail", &tail);
    CommandText t{};
    if (!open_text(t, k_two_mib, id)) return;
    const u64 total = crash_trace_unknown_seq_get();
    if (tail > 0) {
        u64 shown = static_cast<u64>(tail);
        if (shown > PSX_UNKNOWN_RING) shown = PSX_UNKNOWN_RING;
        if (shown > total) shown = total;
        t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"unique\":%d,\"tail\":%d,\"entries\":[", id, ull(total),
              static_cast<int>(debug_unknown_unique_count()), static_cast<int>(shown));
        for (u64 s = total - shown, i = 0; s < total; ++s, ++i) {
            if (t.len > 2096896) break;
            UnknownDispatchRecord r{};
            crash_trace_unknown_get(&r, s);
            t.put("%s{\"seq\":%llu,\"addr\":\"0x%08X\",\"phys\":\"0x%08X\",\"ra\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\","
                  "\"frame\":%u}",
                  i ? "," : "", ull(r.seq), r.addr, r.phys, r.ra, r.a0, r.a1, r.frame);
        }
    } else {
        // The summary takes the 200 largest counts (consuming them), then
        // rebuilds the table from the ring.
        t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"unique\":%d,\"summary\":[", id, ull(total),
              static_cast<int>(debug_unknown_unique_count()));
        DebugUnknownSlot* slots = debug_unknown_slots();
        for (int n = 0; n < 200 && t.len <= 2097024; ++n) {
            int best = -1;
            for (u32 i = 0; i < PSX_UNKNOWN_SLOTS; ++i)
                if (slots[i].phys && slots[i].count && (best < 0 || slots[i].count > slots[best].count))
                    best = static_cast<int>(i);
            if (best < 0) break;
            t.put("%s{\"phys\":\"0x%08X\",\"count\":%llu}", n ? "," : "", slots[best].phys, ull(slots[best].count));
            slots[best].count = 0;
        }
        debug_unknown_recount();
    }
    t.put("]}\n");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_bioscall_dump(int id, const char* line) {
    int tail = 0, index = -1;
    json_get_int(line, "tail", &tail);
    json_get_int(line, "index", &index);
    char table_text[32];
    const bool table_given = json_get_str(line, "table", table_text, sizeof table_text) != nullptr;
    const u32 table = table_given ? static_cast<u32>(std::strtoul(table_text, nullptr, 0)) : 0;
    CommandText t{};
    if (!open_text(t, k_two_mib, id)) return;
    const u64 total = debug_bioscall_seq();
    if (tail > 0) {
        u64 shown = static_cast<u64>(tail);
        if (shown > PSX_BIOSCALL_RING) shown = PSX_BIOSCALL_RING;
        if (shown > total) shown = total;
        t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"tail\":%d,\"entries\":[", id, ull(total), static_cast<int>(shown));
        const BiosCallRecord* ring = debug_bioscall_ring();
        bool first = true;
        for (u64 s = total - shown; s < total && t.len <= 2096640; ++s) {
            const BiosCallRecord& r = ring[s % PSX_BIOSCALL_RING];
            if ((index >= 0 && r.index != static_cast<u32>(index)) || (table_given && r.table != table)) continue;
            t.put("%s{\"seq\":%llu,\"table\":\"0x%08X\",\"index\":%u,\"func\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\","
                  "\"a2\":\"0x%08X\",\"a3\":\"0x%08X\",\"ra\":\"0x%08X\",\"current_func\":\"0x%08X\",\"in_exc\":%u,\"frame\":%u}",
                  first ? "" : ",", ull(r.seq), r.table, r.index, r.func, r.a0, r.a1, r.a2, r.a3, r.ra, r.current_func,
                  r.in_exc, r.frame);
            first = false;
        }
    } else {
        t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"unique\":%d,\"counts\":[", id, ull(total),
              static_cast<int>(debug_bioscall_unique_count()));
        const BiosCallSlot* slots = debug_bioscall_slots();
        bool first = true;
        for (u32 i = 0; i < PSX_BIOSCALL_SLOTS && t.len <= 2096896; ++i) {
            const BiosCallSlot& c = slots[i];
            if (!c.count || (index >= 0 && c.index != static_cast<u32>(index)) || (table_given && c.table != table)) continue;
            t.put("%s{\"table\":\"0x%08X\",\"index\":%u,\"count\":%llu}", first ? "" : ",", c.table, c.index, ull(c.count));
            first = false;
        }
    }
    t.put("]}\n");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_guest_tty_dump(int id, const char* line) {
    int tail = 4096;
    json_get_int(line, "tail", &tail);
    tail = tail < 0 ? 0 : (tail > 65536 ? 65536 : tail);
    static u8 bytes[65536];
    u64 total = 0;
    const u64 n = psx_guest_tty_snapshot(bytes, static_cast<u64>(tail), &total);
    CommandText t{};
    if (!open_text(t, 2 * n + 160, id)) return;
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"tail\":%llu,\"hex\":\"", id, ull(total), ull(n));
    for (u64 i = 0; i < n; ++i) t.put("%02x", bytes[i]);
    t.put("\"}\n");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_bios_info(int id, const char*) {
    const PsxBiosImage& b = psx_bios_image;
    const u32 loaded = memory_get_bios_checksum();
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "{\"id\":%d,\"ok\":true,\"image_id\":\"%s\",\"sha256\":\"%s\",\"crc32\":\"%08X\",\"size\":%u,\"bundled\":%d,"
                  "\"kbless_ram_lo\":\"0x%X\",\"kbless_ram_hi\":\"0x%X\",\"kbless_rom_off\":\"0x%X\",\"shell_entry_phys\":\"0x%X\","
                  "\"deliver_event_ret\":\"0x%X\",\"image_wordsum\":\"%08X\",\"loaded_wordsum\":\"%08X\",\"match\":%d}\n",
                  id, b.image_id ? b.image_id : "", b.sha256 ? b.sha256 : "", b.crc32, b.size, b.bundled, b.kbless_ram_lo,
                  b.kbless_ram_hi, b.kbless_rom_off, b.shell_entry_phys, b.deliver_event_ret, b.image_wordsum, loaded,
                  b.image_wordsum == loaded ? 1 : 0);
    debug_server_send_line(buf);
}

void handle_hle_dump(int id, const char* line) {
    int tail = 0, fn = -1, route = -1, since = -1;
    json_get_int(line, "tail", &tail);
    json_get_int(line, "fn", &fn);
    json_get_int(line, "route", &route);
    json_get_int(line, "since", &since);
    const u64 total = psx_hle_ring_seq();
    if (tail <= 0) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"backend\":\"%s\",\"boot_skip\":%d,\"boot_turbo_active\":%d,\"total\":%llu}\n",
                      id, psx_bios_hle_backend_name(), psx_bios_hle_boot_skip_enabled(),
                      psx_bios_hle_boot_turbo_active(), ull(total));
        return debug_server_send_line(buf);
    }
    CommandText t{};
    if (!open_text(t, k_eight_mib, id)) return;
    const u64 held = total < PSX_BIOS_HLE_RING_SIZE ? total : PSX_BIOS_HLE_RING_SIZE;
    u64 start = total - (static_cast<u64>(tail) < held ? static_cast<u64>(tail) : held);
    if (since >= 0) {
        start = static_cast<u64>(since);
        if (start + PSX_BIOS_HLE_RING_SIZE < total) start = total - PSX_BIOS_HLE_RING_SIZE;
    }
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"start\":%llu,\"entries\":[", id, ull(total), ull(start));
    bool first = true;
    int truncated = 0;
    for (u64 s = start; s < total; ++s) {
        const PsxBiosHleRingEntry* e = psx_hle_ring_entry(s);
        if (!e) continue;
        if ((fn >= 0 && e->function != static_cast<u32>(fn)) || (route >= 0 && e->outcome != route)) continue;
        if (t.len > 8388096) {
            truncated = 1;
            break;
        }
        t.put("%s{\"seq\":%llu,\"cycle\":%llu,\"cycle_last\":%llu,\"vec\":\"0x%X\",\"fn\":\"0x%02X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\","
              "\"a2\":\"0x%08X\",\"a3\":\"0x%08X\",\"ra\":\"0x%08X\",\"v0\":\"0x%08X\",\"repeat\":%u,\"tcb\":\"0x%08X\",\"exc\":%u,"
              "\"route\":%u}",
              first ? "" : ",", ull(e->seq), ull(e->first_cycle), ull(e->last_cycle), e->vector, e->function, e->a0, e->a1,
              e->a2, e->a3, e->ra, e->result, e->repeat, e->tcb, e->in_exception, e->outcome);
        first = false;
    }
    t.put("],\"truncated\":%d}\n", truncated);
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

}  // namespace

void debug_command_group_guest_calls() {
    debug_command_register("unknown_dispatch_log", handle_unknown_dispatch_log);
    debug_command_register("bioscall_dump", handle_bioscall_dump);
    debug_command_register("guest_tty_dump", handle_guest_tty_dump);
    debug_command_register("bios_info", handle_bios_info);
    debug_command_register("hle_dump", handle_hle_dump);
}
