// Commands: the dirty-RAM flow, instruction and block logs (one newest
// record each; nothing writes the flow and block logs here), their dump
// files (inside "debug_out/"), and the function-entry trace: its armed
// targets, clear and windows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/fntrace.h"

namespace {

unsigned long long ull(u64 v) { return static_cast<unsigned long long>(v); }

void handle_dirty_flow_log(int id, const char* line) {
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

int insn_record(char* out, std::size_t size, const DirtyRamInsnLogRecord& r, bool full) {
    if (full)
        return std::snprintf(out, size,
                             "{\"seq\":%llu,\"pc\":\"0x%08X\",\"insn\":\"0x%08X\",\"next_pc\":\"0x%08X\",\"target\":\"0x%08X\","
                             "\"before_s0\":\"0x%08X\",\"after_s0\":\"0x%08X\",\"sp\":\"0x%08X\",\"ra\":\"0x%08X\",\"v0\":\"0x%08X\","
                             "\"v1\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\",\"a2\":\"0x%08X\",\"a3\":\"0x%08X\",\"t0\":\"0x%08X\","
                             "\"t1\":\"0x%08X\",\"t2\":\"0x%08X\",\"at\":\"0x%08X\",\"k0\":\"0x%08X\",\"k1\":\"0x%08X\","
                             "\"current_tcb\":\"0x%08X\",\"task_ptr\":\"0x%08X\",\"task_mode\":\"0x%08X\",\"task_submode\":\"0x%08X\","
                             "\"frame\":%u,\"transferred\":%u}",
                             ull(r.seq), r.pc, r.insn, r.next_pc, r.target, r.before_s0, r.after_s0, r.sp, r.ra, r.v0, r.v1, r.a0,
                             r.a1, r.a2, r.a3, r.t0, r.t1, r.t2, r.at, r.k0, r.k1, r.current_tcb, r.task_ptr, r.task_mode,
                             r.task_submode, r.frame, r.transferred);
    return std::snprintf(out, size,
                         "{\"seq\":%llu,\"pc\":\"0x%08X\",\"insn\":\"0x%08X\",\"next_pc\":\"0x%08X\",\"target\":\"0x%08X\","
                         "\"before_s0\":\"0x%08X\",\"after_s0\":\"0x%08X\",\"sp\":\"0x%08X\",\"ra\":\"0x%08X\",\"v0\":\"0x%08X\","
                         "\"v1\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\",\"a2\":\"0x%08X\",\"a3\":\"0x%08X\",\"t0\":\"0x%08X\","
                         "\"t1\":\"0x%08X\",\"t2\":\"0x%08X\",\"frame\":%u,\"transferred\":%u}",
                         ull(r.seq), r.pc, r.insn, r.next_pc, r.target, r.before_s0, r.after_s0, r.sp, r.ra, r.v0, r.v1, r.a0,
                         r.a1, r.a2, r.a3, r.t0, r.t1, r.t2, r.frame, r.transferred);
}

void handle_dirty_insn_log(int id, const char* line) {
    u32 lo = 0, hi = 0xFFFFFFFFu;
    json_get_hex(line, "pc_lo", &lo);
    json_get_hex(line, "pc_hi", &hi);
    int changed_only = 0, count = 0;
    json_get_int(line, "changed_only", &changed_only);
    json_get_int(line, "count", &count);
    const u64 total = g_dirty_ram_insn_log_seq;
    const DirtyRamInsnLogRecord& r = g_dirty_ram_insn_log[0];
    char buf[2048];
    int pos = std::snprintf(buf, sizeof buf,
                            "{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"pc_lo\":\"0x%08X\",\"pc_hi\":\"0x%08X\","
                            "\"changed_only\":%d,\"entries\":[",
                            id, ull(total), ull(total ? 1 : 0), lo, hi, changed_only ? 1 : 0);
    int emitted = 0;
    if (total && r.pc >= lo && r.pc < hi && (!changed_only || r.before_s0 != r.after_s0)) {
        pos += insn_record(buf + pos, sizeof buf - static_cast<std::size_t>(pos), r, true);
        emitted = 1;
    }
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "],\"emitted\":%d}\n", emitted);
    debug_server_send_line(buf);
}

// Writes "[record]\n" (or "[]\n") into debug_out/<path>; a failed write
// removes the file and answers ok:false.
void dump_file(int id, const char* line, const char* default_name, const char* record) {
    char path[512];
    if (!json_get_str(line, "path", path, sizeof path)) std::snprintf(path, sizeof path, "%s", default_name);
    const char* error = nullptr;
    const int fd = debug_out_open(path, &error);
    if (fd < 0) return debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"open failed\"}\n", id);
    FILE* f = fdopen(fd, "w");
    bool ok = f != nullptr;
    if (ok) {
        std::fprintf(f, "[%s]\n", record ? record : "");
        ok = std::ferror(f) == 0;
        ok = std::fclose(f) == 0 && ok;
    } else {
        close(fd);
    }
    if (!ok) {
        char full[600];
        std::snprintf(full, sizeof full, "debug_out/%s", path);
        unlink(full);
        return debug_send_error(id, "write failed");
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"file\":\"%s\",\"entries\":%d}\n", id, path, record ? 1 : 0);
}

void handle_dirty_insn_dump_file(int id, const char* line) {
    char record[1024];
    const bool have = g_dirty_ram_insn_log_seq != 0;
    if (have) insn_record(record, sizeof record, g_dirty_ram_insn_log[0], false);
    dump_file(id, line, "dirty_insn_log.json", have ? record : nullptr);
}

// Nothing writes the block log here: its file is always empty.
void handle_dirty_block_dump_file(int id, const char* line) { dump_file(id, line, "dirty_block_log.json", nullptr); }

void handle_fntrace_arm(int id, const char* line) {
    u32 target = 0;
    char text[32];
    if (!json_get_str(line, "target", text, sizeof text)) return debug_send_error(id, "missing target");
    // The hex rule, with a leading minus negating the value (-1: every target).
    const char* p = text;
    const bool minus = *p == '-';
    if (minus) ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    target = static_cast<u32>(std::strtoul(p, nullptr, 16));
    if (minus) target = 0u - target;
    if (target == 0) {
        fntrace_arm_clear();
        return send_ok(id);
    }
    fntrace_arm(static_cast<int>(target));
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"target\":\"0x%08X\",\"armed\":%u}", id, target, fntrace_arm_count());
}

void handle_fntrace_arm_clear(int id, const char*) {
    fntrace_arm_clear();
    send_ok(id);
}

void handle_fntrace_armed(int id, const char*) {
    char buf[2048];
    const u32 n = fntrace_arm_count();
    int pos = std::snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"count\":%u,\"targets\":[", id, n);
    for (u32 i = 0; i < n; ++i)
        pos += std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "%s\"0x%08X\"", i ? "," : "", fntrace_arm_get(i));
    std::snprintf(buf + pos, sizeof buf - static_cast<std::size_t>(pos), "]}");
    debug_server_send_line(buf);
}

void handle_fntrace_clear(int id, const char*) {
    fntrace_clear();
    send_ok(id);
}

void handle_fntrace_dump(int id, const char* line) {
    u32 lo = 0, hi = 0xFFFFFFFFu;
    json_get_hex(line, "target_lo", &lo);
    json_get_hex(line, "target_hi", &hi);
    char text[32];
    const bool has_lo = json_get_str(line, "seq_lo", text, sizeof text) != nullptr;
    const u64 seq_lo = has_lo ? std::strtoull(text, nullptr, 0) : 0;
    const bool has_hi = json_get_str(line, "seq_hi", text, sizeof text) != nullptr;
    const u64 seq_hi = has_hi ? std::strtoull(text, nullptr, 0) : 0;
    int count = 256;
    json_get_int(line, "count", &count);
    count = count < 1 ? 1 : (count > static_cast<int>(PSX_FNTRACE_RING_RECORDS) ? static_cast<int>(PSX_FNTRACE_RING_RECORDS) : count);
    constexpr std::size_t k_size = 4u << 20;
    char* buf = static_cast<char*>(std::malloc(k_size));
    if (!buf) return debug_send_error(id, "oom");
    const u64 total = g_fntrace_seq, available = total < PSX_FNTRACE_RING_RECORDS ? total : PSX_FNTRACE_RING_RECORDS;
    const u64 oldest = total - available;
    const bool range = has_lo || has_hi;
    u64 w_lo = 0, w_hi = 0;
    if (range) {
        w_hi = seq_hi >= 1 && seq_hi <= total ? seq_hi : total;
        w_lo = seq_lo > oldest ? seq_lo : oldest;
        if (w_lo > w_hi) w_lo = w_hi;
    }
    int pos = std::snprintf(buf, k_size,
                            "{\"id\":%d,\"ok\":true,\"total\":%llu,\"available\":%llu,\"seq_lo\":%llu,\"seq_hi\":%llu,\"target_lo\":\"0x%08X\","
                            "\"target_hi\":\"0x%08X\",\"armed\":%u,\"entries\":[",
                            id, ull(total), ull(available), ull(w_lo), ull(w_hi), lo, hi, fntrace_arm_count());
    int emitted = 0;
    auto visit = [&](u64 s) {
        const u32* r = g_fntrace_ring[s % PSX_FNTRACE_RING_RECORDS];
        if (r[1] < lo || r[1] >= hi) return true;
        if (pos > 4194048) return false;
        pos += std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos),
                             "%s{\"seq\":%llu,\"target\":\"0x%08X\",\"ra\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\",\"a2\":\"0x%08X\","
                             "\"a3\":\"0x%08X\",\"s3\":\"0x%08X\",\"sp\":\"0x%08X\",\"frame\":%u}",
                             emitted ? "," : "", ull(s), r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[0]);
        return ++emitted < count;
    };
    if (range) {
        for (u64 s = w_lo; s < w_hi && visit(s); ++s) {
        }
    } else {
        for (u64 k = 0; k < available && visit(total - 1 - k); ++k) {
        }
    }
    std::snprintf(buf + pos, k_size - static_cast<std::size_t>(pos), "],\"emitted\":%d}\n", emitted);
    debug_server_send_line(buf);
    std::free(buf);
}

}  // namespace

void debug_command_group_dirty_logs_fntrace() {
    debug_command_register("dirty_flow_log", handle_dirty_flow_log);
    debug_command_register("dirty_insn_log", handle_dirty_insn_log);
    debug_command_register("dirty_insn_dump_file", handle_dirty_insn_dump_file);
    debug_command_register("dirty_block_dump_file", handle_dirty_block_dump_file);
    debug_command_register("fntrace_arm", handle_fntrace_arm);
    debug_command_register("fntrace_arm_clear", handle_fntrace_arm_clear);
    debug_command_register("fntrace_armed", handle_fntrace_armed);
    debug_command_register("fntrace_clear", handle_fntrace_clear);
    debug_command_register("fntrace_dump", handle_fntrace_dump);
}
