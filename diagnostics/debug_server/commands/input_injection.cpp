// Commands that set, press and clear injected pad input (port 1, port 2 or
// the host layer), report both pads as the serial port sees them beside
// the override state, and report the rewind interface (inactive here).
// The host frame applies the overrides where it samples the pads.
#include <cstdio>
#include <string_view>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_server.h"
#include "frontend/frontend_services.h"
#include "runtime/devices/pad.h"

namespace {

constexpr u32 k_centre = 128;

bool present_int(const char* line, const char* key, int* out) { return json_get_int(line, key, out) != 0; }

u32 axis_byte(const char* line, const char* key, bool* given) {
    int v = -1;
    if (!present_int(line, key, &v) || v < 0) return k_centre;
    *given = true;
    return static_cast<u32>(v > 255 ? 255 : v);
}

// Axes as the override word holds them: lx, ly, rx, ry from the low byte up.
u32 pack_axes(u32 lx, u32 ly, u32 rx, u32 ry) { return lx | ly << 8 | rx << 16 | ry << 24; }

bool pad_type_ok(int id, int type) {
    if (type >= -1 && type <= 2) return true;
    debug_send_error(id, "pad_type must be -1 (automatic), 0, 1, or 2");
    return false;
}

void set_port1(const char* line, int buttons, int frames, int pad_type) {
    DebugPadState& p = g_debug_pad;
    p.pad_type_override = pad_type;
    p.input_override = buttons;
    p.input_frames = frames;
    bool given = false;
    const u32 lx = axis_byte(line, "lx", &given), ly = axis_byte(line, "ly", &given);
    const u32 rx = axis_byte(line, "rx", &given), ry = axis_byte(line, "ry", &given);
    p.axis_override = given ? 1 : 0;
    p.axis_st = pack_axes(lx, ly, rx, ry);
}

void handle_set_input(int id, const char* line) {
    const int pad_type = cmd_int_field(line, "pad_type", -1);
    char layer[16] = "";
    json_get_str(line, "layer", layer, sizeof layer);
    u32 buttons = 0;
    const bool has_buttons = json_get_hex(line, "buttons", &buttons) != 0;
    if (std::string_view(layer) == "host") {
        DebugPadState& p = g_debug_pad;
        bool given = false;
        p.host_buttons = static_cast<u16>(has_buttons ? buttons : 0xFFFFu);
        p.host_axes = pack_axes(axis_byte(line, "lx", &given), axis_byte(line, "ly", &given), axis_byte(line, "rx", &given),
                                axis_byte(line, "ry", &given));
        int t = -1;
        p.host_lt = static_cast<u8>(present_int(line, "lt", &t) && t >= 0 ? (t > 255 ? 255 : t) : 0);
        t = -1;
        p.host_rt = static_cast<u8>(present_int(line, "rt", &t) && t >= 0 ? (t > 255 ? 255 : t) : 0);
        p.host_layer = true;
        return send_ok(id);
    }
    if (!has_buttons) return debug_send_error(id, "missing buttons");
    if (!pad_type_ok(id, pad_type)) return;
    int port = 0;
    if (present_int(line, "port", &port) && port == 2) {
        g_debug_pad.input_override_p2 = static_cast<i32>(buttons & 0xFFFFu);
        g_debug_pad.input_frames_p2 = 0;
        return send_ok(id);
    }
    set_port1(line, static_cast<int>(buttons), 0, pad_type);
    int lt = -1, rt = -1;
    const bool has_lt = present_int(line, "lt", &lt) && lt >= 0, has_rt = present_int(line, "rt", &rt) && rt >= 0;
    if (has_lt || has_rt) {
        g_debug_pad.trigger_override = 1;
        g_debug_pad.trigger_lt = has_lt ? cmd_clamp(lt, 0, 255) : 0;
        g_debug_pad.trigger_rt = has_rt ? cmd_clamp(rt, 0, 255) : 0;
    }
    send_ok(id);
}

void handle_press(int id, const char* line) {
    int buttons = -1;
    if (!present_int(line, "buttons", &buttons) || buttons < 0) return debug_send_error(id, "missing buttons");
    const int pad_type = cmd_int_field(line, "pad_type", -1);
    if (!pad_type_ok(id, pad_type)) return;
    const int frames = cmd_int_field(line, "frames", 2);
    int port = 0;
    if (present_int(line, "port", &port) && port == 2) {
        g_debug_pad.input_override_p2 = buttons & 0xFFFF;
        g_debug_pad.input_frames_p2 = frames;
        return send_ok(id);
    }
    set_port1(line, buttons, frames, pad_type);
    send_ok(id);
}

void slot_json(CommandText& t, int port) {
    u8 sticks[4] = {}, negcon[3] = {};
    sio_get_pad_sticks(port, sticks);
    sio_get_pad_negcon(port, negcon);
    const int type = sio_get_pad_analog(port);
    t.put("{\"buttons\":\"0x%04X\",\"connected\":%s,\"analog\":%s,\"type\":%d,\"sticks\":[%u,%u,%u,%u],\"negcon\":[%u,%u,%u],"
          "\"mode_locked\":%s}",
          sio_get_pad_buttons_slot(port), sio_get_pad_connected(port) ? "true" : "false", type ? "true" : "false", type,
          sticks[0], sticks[1], sticks[2], sticks[3], negcon[0], negcon[1], negcon[2],
          sio_get_pad_mode_locked(port) ? "true" : "false");
}

void handle_pad_status(int id, const char*) {
    const DebugPadState& p = g_debug_pad;
    char buf[1536];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"pad\":\"0x%04X\",\"slot0\":", id, sio_get_pad_buttons_slot(0));
    slot_json(t, 0);
    t.put(",\"slot1\":");
    slot_json(t, 1);
    t.put(",\"override\":%d,\"override_frames\":%d,\"override_pad_type\":%d,\"override_p2\":%d,\"override_p2_frames\":%d,"
          "\"override_axes\":[%u,%u,%u,%u],\"override_axes_valid\":%s,\"host_layer\":%s,\"host_buttons\":\"0x%04X\","
          "\"host_axes\":[%u,%u,%u,%u],\"host_lt\":%u,\"host_rt\":%u}\n",
          p.input_override, p.input_frames, p.pad_type_override, p.input_override_p2, p.input_frames_p2, p.axis_st & 0xFFu,
          p.axis_st >> 8 & 0xFFu, p.axis_st >> 16 & 0xFFu, p.axis_st >> 24, p.axis_override ? "true" : "false",
          p.host_layer ? "true" : "false", p.host_buttons, p.host_axes & 0xFFu, p.host_axes >> 8 & 0xFFu,
          p.host_axes >> 16 & 0xFFu, p.host_axes >> 24, p.host_lt, p.host_rt);
    debug_server_send_line(buf);
}

// Rewind is not part of this system: never enabled, no snapshots.
void handle_rewind_status(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"enabled\":false,\"open\":%s,\"title_blocked\":%s,\"snaps\":%u}\n", id,
                          psx_rewind_is_open() ? "true" : "false", psx_rewind_title_blocked() ? "true" : "false", 0u);
}

void handle_clear_input(int id, const char* line) {
    DebugPadState& p = g_debug_pad;
    int port = 0;
    const bool numeric = present_int(line, "port", &port);
    if (numeric && port == 2) {
        p.input_override_p2 = -1;
        p.input_frames_p2 = 0;
        return send_ok(id);
    }
    if (!numeric || port == 0) {
        p.input_override_p2 = -1;
        p.input_frames_p2 = 0;
    }
    g_debug_route.active = false;
    g_debug_route.index = 0;
    g_debug_route.remaining = 0;
    p.input_override = -1;
    p.input_frames = 0;
    p.axis_override = 0;
    p.axis_st = 0x80808080u;
    p.pad_type_override = -1;
    p.host_layer = false;
    p.host_buttons = 0xFFFF;
    p.host_axes = 0x80808080u;
    p.host_lt = p.host_rt = 0;
    send_ok(id);
}

}  // namespace

void debug_command_group_input_injection() {
    debug_command_register("set_input", handle_set_input);
    debug_command_register("press", handle_press);
    debug_command_register("pad_status", handle_pad_status);
    debug_command_register("rewind_status", handle_rewind_status);
    debug_command_register("clear_input", handle_clear_input);
}
