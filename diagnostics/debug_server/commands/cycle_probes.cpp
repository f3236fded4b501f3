// Commands: the cycle watch (absolute cycles at an address, or the cycles
// between an anchor and an end address) and the PC probe table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_server.h"

namespace {

// The address rule with a 64-byte text: "0x" skipped, base 16.
bool address_field(const char* line, const char* key, u32* out) {
    char text[64];
    if (!json_get_str(line, key, text, sizeof text)) return false;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    *out = static_cast<u32>(std::strtoul(p, nullptr, 16));
    return true;
}

void handle_cyc_watch(int id, const char* line) {
    u32 pc = 0, end = 0;
    if (!address_field(line, "pc", &pc)) return debug_send_error(id, "cyc_watch requires pc");
    address_field(line, "end", &end);
    int n = 16;
    json_get_int(line, "n", &n);
    n = n < 1 ? 1 : (n > static_cast<int>(PSX_CYC_WATCH_MAX) ? static_cast<int>(PSX_CYC_WATCH_MAX) : n);
    g_debug_cyc_watch.armed = false;
    debug_cyc_watch_arm(pc, end, static_cast<u32>(n));
    const DebugCycWatch& w = g_debug_cyc_watch;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"anchor\":\"0x%08X\",\"anchor_phys\":\"0x%08X\",\"end\":\"0x%08X\",\"end_phys\":\"0x%08X\","
                          "\"region\":%d,\"max_hits\":%u}",
                          id, w.anchor_raw, w.anchor, w.end_raw, w.end, w.end != 0 ? 1 : 0, w.max_hits);
}

void handle_cyc_watch_dump(int id, const char*) {
    const DebugCycWatch& w = g_debug_cyc_watch;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"anchor\":\"0x%08X\",\"anchor_phys\":\"0x%08X\",\"end\":\"0x%08X\",\"end_phys\":\"0x%08X\","
                          "\"region\":%d,\"armed\":%d,\"max_hits\":%u,\"hits\":%u,\"entries\":[",
                          id, w.anchor_raw, w.anchor, w.end_raw, w.end, w.end != 0 ? 1 : 0, w.armed ? 1 : 0, w.max_hits, w.hits);
    const u32 n = w.hits < PSX_CYC_WATCH_MAX ? w.hits : PSX_CYC_WATCH_MAX;
    for (u32 i = 0; i < n; ++i)
        debug_server_send_fmt("%s{\"hit_index\":%u,\"pc\":\"0x%08X\",\"cycles\":%llu}", i ? "," : "", w.ring[i].hit, w.ring[i].phys,
                              static_cast<unsigned long long>(w.ring[i].cycles));
    debug_server_send_fmt("]}");
}

void handle_cyc_watch_clear(int id, const char*) {
    DebugCycWatch& w = g_debug_cyc_watch;
    w.armed = false;
    w.hits = 0;
    w.anchor_raw = w.anchor = w.end_raw = w.end = 0;
    w.in_region = false;
    w.region_start = 0;
    std::memset(w.ring, 0, sizeof w.ring);
    send_ok(id);
}

void handle_pc_probe_arm(int id, const char* line) {
    pc_probe_clear();
    int n = 32;
    json_get_int(line, "n", &n);
    g_debug_pc_probes.sample_max = n < 1 ? 1 : (n > 64 ? 64 : n);
    int preset = 0;
    if (!json_get_int(line, "vq_intro", &preset)) preset = 0;
    switch (preset) {
    case 0: break;
    case 2: pc_probe_arm_vq_intro_ot_defaults(); break;
    case 3: pc_probe_arm_vq_intro_wood_defaults(); break;
    case 4: pc_probe_arm_vq_intro_depth_defaults(); break;
    case 5: pc_probe_arm_vq_intro_wood_dl_defaults(); break;
    default: pc_probe_arm_vq_intro_defaults(); break;
    }
    char pcs[512];
    if (json_get_str(line, "pcs", pcs, sizeof pcs)) pc_probe_parse_list(pcs);
    if (g_debug_pc_probes.n == 0) return debug_send_error(id, "pc_probe_arm needs pcs=... and/or vq_intro=1..5");
    g_debug_pc_probes.armed = 1;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":1,\"n_pcs\":%d,\"sample_max\":%u,\"vq_intro\":%d}", id, g_debug_pc_probes.n,
                          static_cast<u32>(g_debug_pc_probes.sample_max), preset);
}

// Nothing samples the probes here: every slot's counters read 0.
void handle_pc_probe_dump(int id, const char*) {
    const DebugPcProbes& p = g_debug_pc_probes;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":%d,\"n_pcs\":%d,\"sample_max\":%u,\"samples_n\":%u,\"slots\":[", id, p.armed, p.n,
                          static_cast<u32>(p.sample_max), 0u);
    for (int i = 0; i < p.n; ++i)
        debug_server_send_fmt("%s{\"pc\":\"0x%08X\",\"count\":%llu,\"t0_zero\":%u,\"t0_nonzero\":%u,\"last_t0\":\"0x%08X\",\"last_fp\":\"0x%08X\","
                              "\"last_v0\":\"0x%08X\",\"last_mode\":\"0x%08X\",\"last_depth\":\"0x%08X\",\"last_ot_base\":\"0x%08X\","
                              "\"last_ot_index\":\"0x%08X\",\"last_frame\":%u}",
                              i ? "," : "", p.pc[i], 0ull, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u);
    debug_server_send_fmt("],\"samples\":[");
    debug_server_send_fmt("]}");
}

void handle_pc_probe_clear(int id, const char*) {
    pc_probe_clear();
    send_ok(id);
}

}  // namespace

void debug_command_group_cycle_probes() {
    debug_command_register("cyc_watch", handle_cyc_watch);
    debug_command_register("cyc_watch_dump", handle_cyc_watch_dump);
    debug_command_register("cyc_watch_clear", handle_cyc_watch_clear);
    debug_command_register("pc_probe_arm", handle_pc_probe_arm);
    debug_command_register("pc_probe_dump", handle_pc_probe_dump);
    debug_command_register("pc_probe_clear", handle_pc_probe_clear);
}
