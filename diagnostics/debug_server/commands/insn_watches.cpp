// Commands: the dirty-RAM instruction gate, the instruction-log freeze with
// its target snapshot, the return-address load and s3 smear watches, and
// the interpreter's call/return watch over a window of call targets.
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/interp_calls.h"

// Watch state that only these commands set; the snapshots stay invalid
// until something records them.
u32 g_insn_gate_lo = 0, g_insn_gate_hi = 0;
u32 g_insn_freeze_on_target = 0;
u32 g_freeze_snap_valid = 0, g_freeze_snap_pc = 0, g_freeze_snap_insn = 0, g_freeze_snap_tcb = 0, g_freeze_snap_gpr[32];
u32 g_s3_smear_lo = 0, g_s3_smear_hi = 0, g_s3_smear_excl = 0;
u32 g_s3_smear_valid = 0, g_s3_smear_pc = 0, g_s3_smear_insn = 0, g_s3_smear_old = 0, g_s3_smear_new = 0,
    g_s3_smear_tgt = 0, g_s3_smear_frame = 0;
u32 g_ra_load_watch = 0;
u32 g_ra_load_snap_valid = 0, g_ra_load_snap_pc = 0, g_ra_load_snap_insn = 0, g_ra_load_snap_before_ra = 0,
    g_ra_load_snap_srcaddr = 0, g_ra_load_snap_gpr[32];

namespace {

const char* const k_reg_names[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                     "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                     "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

int append_regs(char* buf, int pos, int size, const u32* gpr) {
    for (int i = 0; i < 32; ++i)
        pos += std::snprintf(buf + pos, static_cast<std::size_t>(size - pos), "%s\"%s\":\"0x%08X\"", i ? "," : "",
                             k_reg_names[i], gpr[i]);
    return pos;
}

void handle_dirty_insn_gate(int id, const char* line) {
    u32 v = 0;
    if (json_get_hex(line, "lo", &v)) g_insn_gate_lo = v;
    if (json_get_hex(line, "hi", &v)) g_insn_gate_hi = v;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"gate_lo\":\"0x%08X\",\"gate_hi\":\"0x%08X\"}\n", id, g_insn_gate_lo,
                          g_insn_gate_hi);
}

void handle_insn_freeze(int id, const char* line) {
    u32 addr = 0;
    if (json_get_hex(line, "addr", &addr)) g_insn_freeze_addr = addr & 0x1FFFFFFFu;
    int nth = 1;
    json_get_int(line, "nth", &nth);
    g_insn_freeze_nth = nth;
    g_insn_freeze_count = 0;
    g_insn_log_frozen = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"freeze_addr\":\"0x%08X\",\"nth\":%u}\n", id, g_insn_freeze_addr,
                          static_cast<u32>(g_insn_freeze_nth));
}

void handle_insn_freeze_status(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"freeze_addr\":\"0x%08X\",\"nth\":%u,\"count\":%u,\"frozen\":%d,\"insn_log_seq\":%llu}\n",
                          id, g_insn_freeze_addr, static_cast<u32>(g_insn_freeze_nth),
                          static_cast<u32>(g_insn_freeze_count), g_insn_log_frozen,
                          static_cast<unsigned long long>(g_dirty_ram_insn_log_seq));
}

void handle_insn_freeze_target(int id, const char* line) {
    u32 target = 0;
    if (json_get_hex(line, "target", &target)) g_insn_freeze_on_target = target;
    g_insn_log_frozen = 0;
    g_freeze_snap_valid = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"freeze_on_target\":\"0x%08X\"}\n", id, g_insn_freeze_on_target);
}

void handle_insn_freeze_snapshot(int id, const char*) {
    char buf[2048];
    int pos = std::snprintf(buf, sizeof buf,
                            "{\"id\":%d,\"ok\":true,\"valid\":%d,\"pc\":\"0x%08X\",\"insn\":\"0x%08X\",\"tcb\":\"0x%08X\","
                            "\"target\":\"0x%08X\",\"regs\":{",
                            id, static_cast<int>(g_freeze_snap_valid), g_freeze_snap_pc, g_freeze_snap_insn,
                            g_freeze_snap_tcb, g_insn_freeze_on_target);
    pos = append_regs(buf, pos, sizeof buf, g_freeze_snap_gpr);
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "}}\n");
    debug_server_send_line(buf);
}

void handle_ra_load_watch(int id, const char* line) {
    u32 v = 0;
    if (json_get_hex(line, "value", &v)) {
        g_ra_load_watch = v;
        g_ra_load_snap_valid = 0;
    }
    char buf[2048];
    int pos = std::snprintf(buf, sizeof buf,
                            "{\"id\":%d,\"ok\":true,\"watch\":\"0x%08X\",\"valid\":%d,\"load_pc\":\"0x%08X\",\"insn\":\"0x%08X\","
                            "\"before_ra\":\"0x%08X\",\"src_addr\":\"0x%08X\",\"regs\":{",
                            id, g_ra_load_watch, static_cast<int>(g_ra_load_snap_valid), g_ra_load_snap_pc,
                            g_ra_load_snap_insn, g_ra_load_snap_before_ra, g_ra_load_snap_srcaddr);
    pos = append_regs(buf, pos, sizeof buf, g_ra_load_snap_gpr);
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "}}\n");
    debug_server_send_line(buf);
}

void handle_s3_smear_watch(int id, const char* line) {
    u32 lo = 0;
    if (json_get_hex(line, "lo", &lo)) {
        u32 hi = 0, excl = 0;
        json_get_hex(line, "hi", &hi);
        json_get_hex(line, "excl", &excl);
        g_s3_smear_lo = lo;
        g_s3_smear_hi = hi;
        g_s3_smear_excl = excl;
        g_s3_smear_valid = 0;
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":%s,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\",\"excl\":\"0x%08X\",\"valid\":%d,"
                          "\"pc\":\"0x%08X\",\"insn\":\"0x%08X\",\"s3_old\":\"0x%08X\",\"s3_new\":\"0x%08X\",\"call_target\":\"0x%08X\","
                          "\"frame\":%u}\n",
                          id, g_s3_smear_lo < g_s3_smear_hi ? "true" : "false", g_s3_smear_lo, g_s3_smear_hi,
                          g_s3_smear_excl, static_cast<int>(g_s3_smear_valid), g_s3_smear_pc, g_s3_smear_insn,
                          g_s3_smear_old, g_s3_smear_new, g_s3_smear_tgt, g_s3_smear_frame);
}

bool disarm_field(const char* line) {
    int v = 0;
    if (json_get_int(line, "disarm", &v)) return v != 0;
    char text[16];
    return json_get_str(line, "disarm", text, sizeof text) && text[0] == 't';
}

void handle_callret_watch(int id, const char* line) {
    u32 lo = 0, hi = 0;
    const bool has_lo = json_get_hex(line, "lo", &lo) != 0, has_hi = json_get_hex(line, "hi", &hi) != 0;
    const char* armed = g_callret_lo < g_callret_hi ? "true" : "false";
    if (disarm_field(line)) {
        g_callret_hi = g_callret_lo = 0;
        g_callret_seq = 0;
        return debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":false,\"lo\":\"0x00000000\",\"hi\":\"0x00000000\"}\n", id);
    }
    if (has_lo && has_hi) {
        g_callret_lo = lo;
        g_callret_hi = hi;
        g_callret_seq = 0;
        const bool on = lo < hi;
        return debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\",\"armed\":%s%s}\n", id, lo, hi,
                                     on ? "true" : "false", on ? "" : ",\"note\":\"empty window (hi <= lo) - NOT recording\"");
    }
    if (has_lo && lo != 0)
        return debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"lo without hi\",\"armed\":%s,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\","
                                     "\"note\":\"pass BOTH lo and hi (hi > lo) to arm, or disarm=true to stop; window left unchanged\"}\n",
                                     id, armed, g_callret_lo, g_callret_hi);
    if (has_lo) {
        g_callret_hi = g_callret_lo = 0;
        g_callret_seq = 0;
        return debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"armed\":false,\"lo\":\"0x00000000\",\"hi\":\"0x00000000\","
                                     "\"note\":\"disarmed (legacy lo=0 spelling; prefer disarm=true)\"}\n",
                                     id);
    }
    const u64 total = g_callret_seq, n = total < PSX_CALLRET_RING ? total : PSX_CALLRET_RING;
    const std::size_t size = n * 512 + 512;
    char* buf = static_cast<char*>(std::malloc(size));
    if (!buf) return debug_send_error(id, "oom");
    int pos = std::snprintf(buf, size, "{\"id\":%d,\"ok\":true,\"armed\":%s,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\",\"total\":%llu,\"entries\":[",
                            id, armed, g_callret_lo, g_callret_hi, static_cast<unsigned long long>(total));
    const long long budget = static_cast<long long>(n * 512) - 88;
    for (u64 s = total - n, i = 0; s < total && pos < budget; ++s, ++i) {
        const PsxCallRetRecord& r = g_callret_ring[s % PSX_CALLRET_RING];
        pos += std::snprintf(buf + pos, size - static_cast<std::size_t>(pos),
                             "%s{\"cyc\":%llu,\"f\":%u,\"pc\":\"0x%08X\",\"tgt\":\"0x%08X\",\"path\":%u,\"sp_b\":\"0x%08X\",\"ra_b\":\"0x%08X\","
                             "\"s0_b\":\"0x%08X\",\"s3_b\":\"0x%08X\",\"pc_a\":\"0x%08X\",\"ra_a\":\"0x%08X\",\"sp_a\":\"0x%08X\",\"s0_a\":\"0x%08X\","
                             "\"s3_a\":\"0x%08X\",\"v0_a\":\"0x%08X\",\"bail\":%u,\"rfe\":%u,\"esc\":%u,\"in_exc\":%u,\"dstatic\":%u,"
                             "\"dblocks\":%u,\"dexc\":%u,\"last_func\":\"0x%08X\"}",
                             i ? "," : "", static_cast<unsigned long long>(r.cyc), r.f, r.pc, r.tgt, r.path, r.sp_b,
                             r.ra_b, r.s0_b, r.s3_b, r.pc_a, r.ra_a, r.sp_a, r.s0_a, r.s3_a, r.v0_a, r.bail, r.rfe, r.esc,
                             r.in_exc, r.dstatic, r.dblocks, r.dexc, r.last_func);
    }
    std::snprintf(buf + pos, size - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(buf);
    std::free(buf);
}

}  // namespace

void debug_command_group_insn_watches() {
    debug_command_register("dirty_insn_gate", handle_dirty_insn_gate);
    debug_command_register("insn_freeze", handle_insn_freeze);
    debug_command_register("insn_freeze_status", handle_insn_freeze_status);
    debug_command_register("insn_freeze_target", handle_insn_freeze_target);
    debug_command_register("insn_freeze_snapshot", handle_insn_freeze_snapshot);
    debug_command_register("ra_load_watch", handle_ra_load_watch);
    debug_command_register("s3_smear_watch", handle_s3_smear_watch);
    debug_command_register("callret_watch", handle_callret_watch);
}
