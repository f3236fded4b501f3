// Pad overrides the input commands set and a frontend may apply.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/debug_hooks.h"
#include "runtime/core/scheduler_services.h"

DebugPadState g_debug_pad;
DebugInputRoute g_debug_route;

int debug_server_get_input_override() {
    DebugInputRoute& r = g_debug_route;
    if (r.active && r.index < r.count && s_frame_count >= r.start_frame) {
        const int buttons = static_cast<int>(r.steps[r.index].buttons & 0xFFFFu);
        if (r.remaining && --r.remaining == 0) {
            if (++r.index < r.count) r.remaining = r.steps[r.index].frames;
            else r.active = false;
        }
        return buttons;
    }
    const int answer = g_debug_pad.input_override;
    if (answer >= 0 && g_debug_pad.input_frames > 0 && --g_debug_pad.input_frames == 0) g_debug_pad.input_override = -1;
    return answer;
}

int debug_server_get_input_override_port2() {
    const int answer = g_debug_pad.input_override_p2;
    if (answer >= 0 && g_debug_pad.input_frames_p2 > 0 && --g_debug_pad.input_frames_p2 == 0)
        g_debug_pad.input_override_p2 = -1;
    return answer;
}

int debug_server_get_axis_override(u32* out) {
    if (!g_debug_pad.axis_override) return 0;
    if (out) *out = g_debug_pad.axis_st;
    return 1;
}

int debug_server_get_host_pad(u16* buttons, u32* axes, u8* lt, u8* rt) {
    if (!g_debug_pad.host_layer) return 0;
    if (buttons) *buttons = g_debug_pad.host_buttons;
    if (axes) *axes = g_debug_pad.host_axes;
    if (lt) *lt = g_debug_pad.host_lt;
    if (rt) *rt = g_debug_pad.host_rt;
    return 1;
}

int debug_server_get_pad_type_override() { return g_debug_pad.pad_type_override; }
int debug_server_turbo_enabled() { return g_debug_pad.turbo_enabled != 0; }

int debug_server_get_trigger_override(int* lt, int* rt) {
    if (!g_debug_pad.trigger_override) return 0;
    if (lt) *lt = g_debug_pad.trigger_lt;
    if (rt) *rt = g_debug_pad.trigger_rt;
    return 1;
}

void debug_pads_read_env() {
    const char* v = std::getenv("PSX_DEBUG_INITIAL_PAD_TYPE");
    if (!v || !*v) return;
    char* end = nullptr;
    errno = 0;
    const long type = std::strtol(v, &end, 0);
    if (end == v || *end || errno || type < 0 || type > 2) {
        std::fprintf(stderr, "corvane: invalid PSX_DEBUG_INITIAL_PAD_TYPE='%s' (expected 0, 1, or 2)\n", v);
        return;
    }
    g_debug_pad.input_override = 0xFFFF;
    g_debug_pad.input_frames = 0;
    g_debug_pad.axis_override = 1;
    g_debug_pad.axis_st = 0x80808080u;
    g_debug_pad.pad_type_override = static_cast<i32>(type);
    std::printf("corvane: debug cold-boot pad type=%ld\n", type);
}
