// Commands that look at the guest kernel's event control blocks (read from
// guest RAM), at an event-walk recorder that nothing fills here (zero
// counts), and at the writes to the interrupt-mask register.
#include <cstdio>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/scheduler_services.h"

namespace {

constexpr u32 k_evcb_table = 0x120, k_evcb_size = 0x124;
constexpr u32 k_evcb_bytes = 28, k_evcb_max = 32, k_imask_ring = 4096;

// Little-endian word assembled from single-byte reads.
u32 byte_word(u32 addr) {
    u32 v = 0;
    for (u32 i = 0; i < 4; ++i) v |= static_cast<u32>(psx_read_byte(addr + i)) << (8 * i);
    return v;
}

void handle_evcb_snapshot(int id, const char*) {
    const CPUState* cpu = debug_server_cpu();
    if (!cpu) return debug_send_error(id, "no cpu ptr");
    const u32 base = byte_word(k_evcb_table), size = byte_word(k_evcb_size);
    u32 count = size / 4 / 7;
    if (count > k_evcb_max) count = k_evcb_max;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"snapshot\":", id);
    debug_server_send_fmt("{\"seq\":%llu,\"fn_entry_seq\":%llu,\"tag\":\"%s\",\"evcb_base\":\"0x%08X\",\"evcb_total_bytes\":%u,"
                          "\"entry_count\":%u,\"a0\":\"0x%08X\",\"a1\":\"0x%08X\",\"v0\":\"0x%08X\",\"counter_7514\":%u,"
                          "\"flag_755A\":\"0x%08X\",\"flag_75C0\":\"0x%08X\",\"frame\":%u,\"entries\":[",
                          ~0ull, ~0ull, "entry", base, size, count, cpu->gpr[PSX_REG_A0], cpu->gpr[PSX_REG_A1],
                          cpu->gpr[PSX_REG_V0], byte_word(0x7514), static_cast<u32>(psx_read_byte(0x755A)),
                          byte_word(0x75C0), s_frame_count);
    const u32 start = base & g_psx_ram_mask & 0x7FFFFFu;
    const u32 ram_bytes = memory_get_ram_bytes();
    bool reading = true;
    for (u32 i = 0; i < count; ++i) {
        u32 w[5] = {};
        reading = reading && start + k_evcb_bytes * (i + 1) <= ram_bytes;
        if (reading)
            for (u32 k = 0; k < 5; ++k) w[k] = byte_word(start + k_evcb_bytes * i + 4 * k);
        if (i) debug_server_send_fmt(",");
        debug_server_send_fmt("{\"i\":%u,\"class\":\"0x%08X\",\"status\":\"0x%08X\",\"spec\":\"0x%08X\",\"mode\":\"0x%08X\","
                              "\"fhandler\":\"0x%08X\"}",
                              i, w[0], w[1], w[2], w[3], w[4]);
    }
    debug_server_send_fmt("]}");
    debug_server_send_fmt("}\n");
}

void handle_evcb_walk_dump(int id, const char* line) {
    int count = 0;
    json_get_int(line, "count", &count);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entry_count\":%llu,\"exit_count\":%llu,\"shown\":%d,"
                          "\"snapshots\":[]}\n",
                          id, 0ull, 0ull, 0ull, 0);
}

void handle_evcb_walk_stats(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entry_count\":%llu,\"exit_count\":%llu,\"unwound_count\":%llu,"
                          "\"pending_active\":%d,\"ring_cap\":%d,\"max_entries\":%d}\n",
                          id, 0ull, 0ull, 0ull, 0ull, 0, 4096, 32);
}

void handle_imask_trace(int id, const char* line) {
    int count = 64, only_b7c = 0;
    json_get_int(line, "count", &count);
    json_get_int(line, "only_b7c", &only_b7c);
    int next = 0;
    u32 total = 0;
    const ImaskTraceEntry* ring = memory_get_imask_trace(&next, &total);
    u32 n = 0;
    if (total) {
        n = count < 1 ? 1u : static_cast<u32>(count);
        if (n > total) n = total;
        if (n > k_imask_ring) n = k_imask_ring;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"bit7_sets\":%d,\"bit7_clears\":%d,\"total\":%d,\"count\":%d,\"entries\":[", id,
                          static_cast<int>(memory_get_imask_bit7_set_count()),
                          static_cast<int>(memory_get_imask_bit7_clear_count()), static_cast<int>(total),
                          static_cast<int>(n));
    bool first = true;
    for (u32 i = 0; i < n; ++i) {
        const ImaskTraceEntry& e = ring[(static_cast<u32>(next) + k_imask_ring - n + i) % k_imask_ring];
        if (only_b7c && !e.bit7_cleared) continue;
        if (!first) debug_server_send_fmt(",");
        first = false;
        debug_server_send_fmt("{\"old\":\"0x%03X\",\"new\":\"0x%03X\",\"func\":\"0x%08X\",\"pc\":\"0x%08X\",\"w\":%d,\"b7s\":%d,"
                              "\"b7c\":%d,\"exc\":%d}",
                              e.old_mask & 0x7FFu, e.new_mask & 0x7FFu, e.func, e.store_pc, e.width_bits, e.bit7_set,
                              e.bit7_cleared, e.in_exception);
    }
    debug_server_send_fmt("]}\n");
}

}  // namespace

void debug_command_group_kernel_views() {
    debug_command_register("evcb_snapshot", handle_evcb_snapshot);
    debug_command_register("evcb_walk_dump", handle_evcb_walk_dump);
    debug_command_register("evcb_walk_stats", handle_evcb_walk_stats);
    debug_command_register("imask_trace", handle_imask_trace);
}
