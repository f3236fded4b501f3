// libFuzzer target for debug requests. The input is one request line: it
// runs through the server's execution path with handlers that read every
// kind of field, then straight through the readers and the trace-range
// reader. Every answer must be one JSON line beginning with '{' (or
// nothing for an empty line); nothing may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_rings.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler_services.h"

// What the server's translation units reach outside themselves.
int g_ls_suppress_record = 0;
u8* g_psx_ram = nullptr;
u32 g_psx_ram_size = 0;
u8* memory_get_scratchpad_ptr() { return nullptr; }
void debug_recording_read_env() {}
void debug_pads_read_env() {}
void debug_probes_read_env() {}
void phase_sampler_start() {}
void debug_trace_ranges_read_env() {}
void fntrace_arm_from_env(const char*) {}
void pgxp_set_trace_sources(const int32_t*, const int32_t*) {}
u32 g_debug_last_store_pc = 0;
u32 s_frame_count = 0;
void debug_frame_history_allocate() {}
u32 guest_cycle_profile_install() { return 0; }

namespace {

void handle_fields(int id, const char* line) {
    char text[64];
    const char* s = json_get_str(line, "op", text, sizeof text);
    int n = 0;
    long long big = 0;
    u32 addr = 0;
    json_get_int(line, "count", &n);
    json_get_i64(line, "frame", &big);
    json_get_hex(line, "addr", &addr);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%d,\"frame\":%lld,\"addr\":\"0x%08X\",\"op_len\":%zu}", id, n,
                          big, addr, s ? std::strlen(s) : 0);
}

void handle_error(int id, const char* line) {
    char text[128];
    debug_send_error(id, json_get_str(line, "text", text, sizeof text) ? text : "none");
}

}  // namespace

void debug_command_groups_register_all() {
    debug_command_register("read_ram", handle_fields);
    debug_command_register("set_snapshot", handle_error);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    const std::string nul_cut = line.c_str();  // the server sees the line up to its first NUL
    const char* out = debug_execute_for_test(nul_cut.c_str());
    const std::size_t len = std::strlen(out);
    if (!nul_cut.empty() && (len == 0 || out[0] != '{' || out[len - 1] != '\n')) std::abort();
    u32 ranges[16];
    const int r = psx_debug_parse_trace_ranges(nul_cut.c_str(), ranges, 8);
    if (r < -2 || r > 8) std::abort();
    char buf[32];
    json_get_str(nul_cut.c_str(), "cmd", buf, sizeof buf);
    return 0;
}
