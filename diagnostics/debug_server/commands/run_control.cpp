// Commands that steer the running game or report that steering: the
// scripted pad route (button words held for a number of host frames, played
// where the host frame samples the pads), save-state requests and their
// status, whether a snapshot may be taken here, the turbo flag, the
// dirty-RAM break window, quitting; and the answers of the removed pause,
// continue, step and run-to-frame commands.
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "features/savestate/savestate.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/exceptions.h"

namespace {

constexpr int k_last_slot = 11;

const char* yes_no(bool v) { return v ? "true" : "false"; }

// ------------------------------------------------------------ input route

void handle_input_route_clear(int id, const char*) {
    DebugInputRoute& r = g_debug_route;
    r.active = false;
    r.count = r.index = r.remaining = 0;
    send_ok(id);
}

void handle_input_route_append(int id, const char* line) {
    DebugInputRoute& r = g_debug_route;
    int frames = -1, buttons = -1;
    json_get_int(line, "frames", &frames);
    json_get_int(line, "buttons", &buttons);
    if (r.active) return debug_send_error(id, "input route is active");
    if (frames <= 0) return debug_send_error(id, "frames must be positive");
    if (static_cast<u32>(buttons) >= 0x10000u) return debug_send_error(id, "buttons must be a 16-bit pad word");
    if (r.count >= PSX_INPUT_ROUTE_STEPS) return debug_send_error(id, "input route is full");
    r.steps[r.count++] = {static_cast<u32>(frames), static_cast<u32>(buttons)};
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"steps\":%u}\n", id, r.count);
}

void handle_input_route_start(int id, const char* line) {
    DebugInputRoute& r = g_debug_route;
    if (r.count == 0) return debug_send_error(id, "input route is empty");
    DebugPadState& p = g_debug_pad;
    p.input_override = -1;
    p.input_frames = 0;
    p.axis_override = 0;
    p.pad_type_override = -1;
    r.index = 0;
    r.remaining = r.steps[0].frames;
    long long at = 0;
    const u64 now = s_frame_count;
    u64 reported = now;
    if (json_get_i64(line, "at_frame", &at) && at > 0 && now < static_cast<u64>(at)) {
        r.start_frame = static_cast<u64>(at);
        reported = r.start_frame;
    } else {
        r.start_frame = 0;
    }
    r.active = true;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"steps\":%u,\"start_frame\":%llu}\n", id, r.count,
                          static_cast<unsigned long long>(reported));
}

void handle_input_route_stop(int id, const char*) {
    g_debug_route.active = false;
    g_debug_route.remaining = 0;
    send_ok(id);
}

void handle_input_route_status(int id, const char*) {
    const DebugInputRoute& r = g_debug_route;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"active\":%s,\"steps\":%u,\"index\":%u,\"remaining\":%u}\n", id,
                          yes_no(r.active), r.count, r.index, r.remaining);
}

// ------------------------------------------------------------ save states

void handle_savestate(int id, const char* line) {
    int slot = -1;
    if (!json_get_int(line, "slot", &slot) || slot < 0) return debug_send_error(id, "missing slot");
    if (slot > k_last_slot) {
        debug_server_send_fmt("{\"id\":%d,\"ok\":false,\"error\":\"slot %d out of range (0..%d)\"}", id, slot, k_last_slot);
        return;
    }
    char op[16] = "";
    if (!json_get_str(line, "op", op, sizeof op)) return debug_send_error(id, "missing op");
    const bool save = std::strcmp(op, "save") == 0;
    if (!save && std::strcmp(op, "load") != 0) return debug_send_error(id, "op must be save|load");
    // A netplay session is never active here; were one, only its host
    // could take or restore states.
    if (psx_netplay_active()) return debug_send_error(id, "savestate refused (netplay guest; host-only)");
    const int queued = save ? savestate_request_save(slot) : savestate_request_load(slot);
    if (!queued)
        return debug_send_error(id, "savestate request refused (LLE run cannot load states; check slot / configuration / netplay host)");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"op\":\"%s\",\"slot\":%d}", id, op, slot);
}

void handle_savestate_status(int id, const char*) {
    char text[256] = "";
    savestate_status_json(text, sizeof text);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,%s}", id, text);
}

void handle_snapshot_status(int id, const char*) {
    const u32 pc = psx_irq_resume_context_snapshot_pc();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"callback_active\":%s,\"host_call_depth\":%u,\"site\":%d,\"pc\":\"0x%08X\","
                          "\"safe\":%s}",
                          id, yes_no(psx_mod_function_entry_active() != 0),
                          static_cast<unsigned>(psx_snapshot_host_call_depth()), psx_irq_resume_context_snapshot_site(), pc,
                          yes_no(psx_irq_resume_context_snapshot_safe_at(pc) != 0));
}

// ------------------------------------------------------------ turbo, break window

void handle_turbo(int id, const char* line) {
    int v = -1;
    bool have = false;
    for (const char* key : {"enabled", "on"}) {
        int x = -1;
        if (json_get_int(line, key, &x) && x >= 0) {
            v = x;
            have = true;
            break;
        }
    }
    if (!have) return debug_send_error(id, "missing enabled");
    g_debug_pad.turbo_enabled = v ? 1 : 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d}", id, g_debug_pad.turbo_enabled);
}

void handle_turbo_state(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":%d}", id, g_debug_pad.turbo_enabled);
}

void handle_dirty_break_range(int id, const char* line) {
    u32 lo = 0, hi = 0;
    if (!json_get_hex(line, "lo", &lo)) return debug_send_error(id, "missing lo");
    if (!json_get_hex(line, "hi", &hi)) return debug_send_error(id, "missing hi");
    if (lo >= hi) return debug_send_error(id, "invalid range");
    DebugDirtyBreak& b = g_debug_dirty_break;
    b.lo = lo;
    b.hi = hi;
    b.target = b.ra = b.a0 = b.a1 = b.a2 = b.a3 = b.sp = b.frame = 0;
    b.active = 1;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"active\":true,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\"}", id, lo, hi);
}

void handle_dirty_break_clear(int id, const char*) {
    g_debug_dirty_break.active = 0;
    send_ok(id);
}

void handle_dirty_break_state(int id, const char*) {
    const DebugDirtyBreak& b = g_debug_dirty_break;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"active\":%s,\"lo\":\"0x%08X\",\"hi\":\"0x%08X\",\"hits\":%llu,"
                          "\"target\":\"0x%08X\",\"ra\":\"0x%08X\",\"a0\":\"0x%08X\",\"a1\":\"0x%08X\",\"a2\":\"0x%08X\","
                          "\"a3\":\"0x%08X\",\"sp\":\"0x%08X\",\"frame\":%u,\"paused\":false}",
                          id, yes_no(b.active != 0), b.lo, b.hi, static_cast<unsigned long long>(b.hits), b.target, b.ra,
                          b.a0, b.a1, b.a2, b.a3, b.sp, b.frame);
}

// ------------------------------------------------------------ quit

// The answer reaches the client before the process ends: it is handed to
// the I/O thread and sent, then the server shuts down and the process
// exits (the exit report names the origin).
void handle_quit(int id, const char*) {
    send_ok(id);
    debug_server_flush_response();
    psx_crash_trace_set_exit_origin("tcp_quit");
    debug_server_shutdown();
    std::exit(0);
}

// ------------------------------------------------------------ removed commands

void handle_pause(int id, const char*) {
    debug_send_error(id, "pause is removed; query a ring buffer (fn_entry_tail, wtrace_dump, gpu_frame_dump, etc.) instead "
                         "of synthesizing a snapshot");
}
void handle_continue(int id, const char*) { debug_send_error(id, "continue is removed (pause is removed; nothing to resume)"); }
void handle_step(int id, const char*) {
    debug_send_error(id, "step is removed; query a ring buffer over the window of interest instead of advancing N frames "
                         "synchronously");
}
void handle_run_to_frame(int id, const char*) {
    debug_send_error(id, "run_to_frame is removed; use frame_range / read_frame_ram against the live frame ring buffer "
                         "instead");
}

}  // namespace

void debug_command_group_run_control() {
    debug_command_register("input_route_clear", handle_input_route_clear);
    debug_command_register("input_route_append", handle_input_route_append);
    debug_command_register("input_route_start", handle_input_route_start);
    debug_command_register("input_route_stop", handle_input_route_stop);
    debug_command_register("input_route_status", handle_input_route_status);
    debug_command_register("savestate", handle_savestate);
    debug_command_register("savestate_status", handle_savestate_status);
    debug_command_register("snapshot_status", handle_snapshot_status);
    debug_command_register("turbo", handle_turbo);
    debug_command_register("turbo_state", handle_turbo_state);
    debug_command_register("dirty_break_range", handle_dirty_break_range);
    debug_command_register("dirty_break_clear", handle_dirty_break_clear);
    debug_command_register("dirty_break_state", handle_dirty_break_state);
    debug_command_register("quit", handle_quit);
    debug_command_register("pause", handle_pause);
    debug_command_register("continue", handle_continue);
    debug_command_register("step", handle_step);
    debug_command_register("run_to_frame", handle_run_to_frame);
}
