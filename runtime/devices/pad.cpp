// Controller protocol: answers each byte of a controller transaction as a
// digital pad, analog pad, JogCon or neGcon, with the analog pad's
// configuration mode (mode switch, lock, motor map), and keeps the
// host-fed pad state of both ports.
#include "runtime/devices/pad.h"

#include <cstring>

#include "runtime/devices/sio_state.h"

u8 pad_connected = 0;
u16 pad_buttons[PAD_PORTS] = {0xFFFF, 0xFFFF};
u8 pad_stick[PAD_PORTS][4] = {{0x80, 0x80, 0x80, 0x80}, {0x80, 0x80, 0x80, 0x80}};
u8 pad_negcon_analog[PAD_PORTS][3] = {};
u8 pad_analog[PAD_PORTS] = {};
u8 pad_analog_device[PAD_PORTS] = {PAD_TYPE_ANALOG, PAD_TYPE_ANALOG};
i8 pad_type_req[PAD_PORTS] = {-1, -1};
u8 pad_supports_config[PAD_PORTS] = {1, 1};
u8 pad_in_config[PAD_PORTS] = {};
u8 analog_mode_locked[PAD_PORTS] = {};
u8 pad_rumble_map[PAD_PORTS][6] = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
u8 pad_rumble_small[PAD_PORTS] = {};
u8 pad_rumble_large[PAD_PORTS] = {};
i8 pad_jogcon_last_steering[PAD_PORTS] = {};
u8 pad_jogcon_motor_command[PAD_PORTS] = {};
u32 pad_state = 0;
u8 pad_response_len = 0;
u8 pad_response_idx = 0;
u8 pad_current_cmd = 0;
i32 pad_active_logical = -1;
u8 pad_response[PAD_RESPONSE_BYTES] = {};
u32 g_pad_legacy_cfg = 0;

// Identification bytes and the fixed second reply byte.
static constexpr u8 k_id_digital = 0x41, k_id_analog = 0x73, k_id_jogcon = 0xE3, k_id_negcon = 0x23;
static constexpr u8 k_id_config = 0xF3, k_reply_5a = 0x5A;
// Commands.
static constexpr u8 k_cmd_poll = 0x42, k_cmd_config = 0x43, k_cmd_set_mode = 0x44, k_cmd_status = 0x45;
static constexpr u8 k_cmd_const46 = 0x46, k_cmd_const47 = 0x47, k_cmd_const4c = 0x4C, k_cmd_motor_map = 0x4D;
static constexpr u8 k_cmd_4f = 0x4F;
static constexpr u8 k_map_small = 0x00, k_map_large = 0x01;

static inline bool valid_port(int p) { return p >= 0 && p < PAD_PORTS; }
static inline bool connected(int p) { return valid_port(p) && (pad_connected >> p) & 1u; }

static void motors_off(int p) {
    pad_rumble_small[p] = 0;
    pad_rumble_large[p] = 0;
}
static void jogcon_latches_clear(int p) {
    pad_jogcon_last_steering[p] = 0;
    pad_jogcon_motor_command[p] = 0;
}

void pad_protocol_clear() {
    pad_state = 0;
    pad_response_len = 0;
    pad_response_idx = 0;
    pad_current_cmd = 0;
}

void pad_reset_all() {
    pad_protocol_clear();
    pad_active_logical = -1;
    std::memset(pad_response, 0, sizeof pad_response);
    pad_connected = 0;
    for (int p = 0; p < PAD_PORTS; ++p) {
        pad_buttons[p] = 0xFFFF;
        std::memset(pad_stick[p], 0x80, 4);
        std::memset(pad_negcon_analog[p], 0, 3);
        pad_analog[p] = PAD_TYPE_DIGITAL;
        pad_analog_device[p] = PAD_TYPE_ANALOG;
        pad_type_req[p] = -1;
        pad_supports_config[p] = 1;
        pad_in_config[p] = 0;
        analog_mode_locked[p] = 0;
        std::memset(pad_rumble_map[p], 0xFF, 6);
        motors_off(p);
        jogcon_latches_clear(p);
    }
}

// A type change (host request or immediate): the rules shared by both.
static void apply_type(int p, u8 r) {
    const u8 t = pad_analog[p];
    if (r != t) jogcon_latches_clear(p);
    if ((r == PAD_TYPE_NEGCON) != (t == PAD_TYPE_NEGCON)) {
        pad_in_config[p] = 0;
        analog_mode_locked[p] = 0;
        std::memset(pad_rumble_map[p], 0xFF, 6);
        motors_off(p);
    }
    if (r == PAD_TYPE_ANALOG || r == PAD_TYPE_JOGCON) pad_analog_device[p] = r;
    pad_analog[p] = r;
    pad_type_req[p] = -1;
}

static void apply_pending_requests() {
    for (int p = 0; p < PAD_PORTS; ++p) {
        const i8 req = pad_type_req[p];
        if (req < 0 || req > PAD_TYPE_NEGCON || pad_in_config[p]) continue;
        const u8 r = static_cast<u8>(req);
        if (analog_mode_locked[p] && r != PAD_TYPE_NEGCON && pad_analog[p] != PAD_TYPE_NEGCON) continue;
        apply_type(p, r);
    }
}

static void end_transaction(u8 rx) {
    pad_protocol_clear();
    sio_device_reply(rx, false);
}

static u8 id_byte(int p) {
    if (pad_in_config[p]) return k_id_config;
    switch (pad_analog[p]) {
    case PAD_TYPE_ANALOG: return k_id_analog;
    case PAD_TYPE_JOGCON: return k_id_jogcon;
    default: return k_id_digital;
    }
}

static void set_reply(const u8 (&bytes)[8], u8 len) {
    std::memcpy(pad_response, bytes, 8);
    pad_response_len = len;
}

void pad_fill_jogcon_poll(int port, u8 id) {
    if (!valid_port(port)) return;
    const i8 c = static_cast<i8>(static_cast<u8>(pad_stick[port][0] - 128));
    const i8 last = pad_jogcon_last_steering[port];
    const u8 dir = c > last ? 1 : c < last ? 2 : 0;
    const u8 r[8] = {id,
                     k_reply_5a,
                     static_cast<u8>(pad_buttons[port] & 0xFF),
                     static_cast<u8>(pad_buttons[port] >> 8),
                     static_cast<u8>(c),
                     static_cast<u8>(c < 0 ? 0xFF : 0x00),
                     static_cast<u8>((pad_jogcon_motor_command[port] << 4) | dir),
                     0x00};
    set_reply(r, 8);
    pad_jogcon_last_steering[port] = c;
}

// Fixed answers of the configuration commands with the legacy rules.
static bool legacy_config_reply(int p, u8 cmd) {
    switch (cmd) {
    case k_cmd_status: {
        const u8 r[8] = {k_id_config, k_reply_5a, 0x03, static_cast<u8>(pad_analog[p] ? 1 : 0), 0x01, 0x02, 0x01, 0x00};
        set_reply(r, 8);
        return true;
    }
    case k_cmd_const46: {
        const u8 r[8] = {k_id_config, k_reply_5a, 0x00, 0x00, 0x01, 0x02, 0x00, 0x0A};
        set_reply(r, 8);
        return true;
    }
    case k_cmd_const47: {
        const u8 r[8] = {k_id_config, k_reply_5a, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00};
        set_reply(r, 8);
        return true;
    }
    case k_cmd_const4c: {
        const u8 r[8] = {k_id_config, k_reply_5a, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};
        set_reply(r, 8);
        return true;
    }
    case k_cmd_motor_map: {
        const u8 r[8] = {k_id_config, k_reply_5a, 0, 0, 0, 0, 0, 0};
        set_reply(r, 8);
        return true;
    }
    default: return false;
    }
}

static void poll_reply(int p) {
    const u8 t = pad_analog[p];
    const u8 lo = static_cast<u8>(pad_buttons[p] & 0xFF), hi = static_cast<u8>(pad_buttons[p] >> 8);
    if (t == PAD_TYPE_DIGITAL && !pad_in_config[p]) {
        const u8 r[8] = {id_byte(p), k_reply_5a, lo, hi, 0, 0, 0, 0};
        set_reply(r, 4);
    } else if (t == PAD_TYPE_JOGCON) {
        pad_fill_jogcon_poll(p, id_byte(p));
    } else {
        const u8* s = pad_stick[p];
        const u8 r[8] = {id_byte(p), k_reply_5a, lo, hi, s[2], s[3], s[0], s[1]};
        set_reply(r, 8);
    }
}

// Builds the reply to a command; false when the transaction ends instead.
static bool build_reply(int p, u8 cmd) {
    const u8 t = pad_analog[p];
    const bool c = pad_in_config[p], s = pad_supports_config[p], l = g_pad_legacy_cfg != 0;
    const u8 zeros_f3[8] = {k_id_config, k_reply_5a, 0, 0, 0, 0, 0, 0};
    if (t == PAD_TYPE_NEGCON) {
        if (cmd != k_cmd_poll) {
            end_transaction(k_id_negcon);
            return false;
        }
        const u8* n = pad_negcon_analog[p];
        const u8 r[8] = {k_id_negcon, k_reply_5a, static_cast<u8>(pad_buttons[p] & 0xFF),
                         static_cast<u8>(pad_buttons[p] >> 8), pad_stick[p][0], n[0], n[1], n[2]};
        set_reply(r, 8);
        return true;
    }
    if (cmd == k_cmd_poll) {
        poll_reply(p);
        return true;
    }
    if (cmd == k_cmd_config && s) {
        if (l) {
            set_reply(zeros_f3, 8);
        } else if (c) {
            const u8 r[8] = {id_byte(p), k_reply_5a, 0, 0, 0, 0, 0, 0};
            set_reply(r, 8);
        } else {
            poll_reply(p);
        }
        return true;
    }
    if (!s) {
        end_transaction(0xFF);
        return false;
    }
    if (l) {
        if (legacy_config_reply(p, cmd)) return true;
        end_transaction(0xFF);
        return false;
    }
    if (!c) {
        end_transaction(0xFF);
        return false;
    }
    switch (cmd) {
    case k_cmd_set_mode:
    case k_cmd_4f: set_reply(zeros_f3, 8); return true;
    case k_cmd_status:
        if (t == PAD_TYPE_JOGCON) {
            const u8 r[8] = {k_id_config, k_reply_5a, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00};
            set_reply(r, 8);
            return true;
        }
        return legacy_config_reply(p, cmd);
    case k_cmd_const46:
    case k_cmd_const4c:
        if (t == PAD_TYPE_JOGCON) {
            set_reply(zeros_f3, 8);
            return true;
        }
        return legacy_config_reply(p, cmd);
    case k_cmd_const47: return legacy_config_reply(p, cmd);
    case k_cmd_motor_map: {
        const u8* m = pad_rumble_map[p];
        const u8 r[8] = {k_id_config, k_reply_5a, m[0], m[1], m[2], m[3], m[4], m[5]};
        set_reply(r, 8);
        return true;
    }
    default: end_transaction(0xFF); return false;
    }
}

// Motor, map and mode effects of the guest's byte at reply index g.
static void reply_byte_effects(int p, u8 g, u8 byte) {
    if (!valid_port(p)) return;
    const u8 cmd = pad_current_cmd, t = pad_analog[p];
    bool poll_motors = cmd == k_cmd_poll;
    if (t == PAD_TYPE_JOGCON && g == 2) {
        if (cmd == k_cmd_const46) {
            static const u8 on[4] = {0x01, 0x01, 0x01, 0x14}, off[4] = {0x01, 0x02, 0x00, 0x0A};
            if (byte == 0x01) std::memcpy(pad_response + 4, on, 4);
            else if (byte == 0x00) std::memcpy(pad_response + 4, off, 4);
        } else if (cmd == k_cmd_const47) {
            if (byte != 0) std::memset(pad_response + 4, 0, 4);
        } else if (cmd == k_cmd_const4c) {
            if (byte == 0x01) pad_response[4] = 0x03;
            else if (byte == 0x00) pad_response[5] = 0x04;
        } else if (cmd == k_cmd_motor_map) {
            pad_rumble_map[p][0] = byte;
        }
    } else if (cmd == k_cmd_motor_map && g >= 2 && g <= 7) {
        pad_rumble_map[p][g - 2] = byte;
    }
    if (poll_motors && g >= 2 && g <= 7 && t != PAD_TYPE_NEGCON) {
        const u8 entry = pad_rumble_map[p][g - 2];
        if (entry == k_map_small) {
            if (t == PAD_TYPE_JOGCON) pad_jogcon_motor_command[p] = static_cast<u8>(byte >> 4);
            else pad_rumble_small[p] = byte;
        } else if (entry == k_map_large) {
            pad_rumble_large[p] = byte;
        }
    }
    if (g_pad_legacy_cfg || pad_active_logical < 0) return;
    if (cmd == k_cmd_config && g == 2) {
        pad_in_config[p] = byte == 0x01 ? 1 : 0;
    } else if (cmd == k_cmd_set_mode && g == 2) {
        pad_analog[p] = byte == 0x01 ? pad_analog_device[p] : PAD_TYPE_DIGITAL;
        pad_type_req[p] = -1;
    } else if (cmd == k_cmd_set_mode && g == 3) {
        if (byte == 0x02) analog_mode_locked[p] = 0;
        else if (byte == 0x03) analog_mode_locked[p] = 1;
    }
}

void pad_process_byte(u8 byte) {
    if (pad_state == 0) {
        apply_pending_requests();
        const int p = selected_slot;
        if (byte == SIO_ADDR_PAD && connected(p)) {
            pad_active_logical = p;
            pad_state = 1;
            sio_device_reply(0xFF, true);
        } else {
            sio_device_reply(0xFF, false);
        }
        return;
    }
    if (pad_state == 1) {
        pad_current_cmd = byte;
        pad_response_idx = 1;
        const int p = pad_active_logical;
        if (!connected(p)) {
            end_transaction(0xFF);
            return;
        }
        if (!build_reply(p, byte)) return;
        pad_state = 2;
        sio_device_reply(pad_response[0], true);
        return;
    }
    const u8 g = pad_response_idx;
    const int p = pad_active_logical >= 0 ? pad_active_logical : selected_slot;
    reply_byte_effects(p, g, byte);
    if (g >= pad_response_len || g >= 8) {
        end_transaction(0xFF);
        return;
    }
    pad_response_idx = static_cast<u8>(g + 1);
    const u8 rx = pad_response[g];
    if (g + 1 >= pad_response_len) end_transaction(rx);
    else sio_device_reply(rx, true);
}

// --- Host side -----------------------------------------------------------------------

void sio_set_pad_state(u16 buttons) { pad_buttons[0] = buttons; }
void sio_set_pad_state_slot(int port, u16 buttons) {
    if (valid_port(port)) pad_buttons[port] = buttons;
}
void sio_set_pad_sticks(int port, u8 lx, u8 ly, u8 rx, u8 ry) {
    if (!valid_port(port)) return;
    pad_stick[port][0] = lx;
    pad_stick[port][1] = ly;
    pad_stick[port][2] = rx;
    pad_stick[port][3] = ry;
}
void sio_set_pad_negcon(int port, u8 a, u8 b, u8 c) {
    if (!valid_port(port)) return;
    pad_negcon_analog[port][0] = a;
    pad_negcon_analog[port][1] = b;
    pad_negcon_analog[port][2] = c;
}
void sio_set_pad_connected(int port, int flag) {
    if (!valid_port(port)) return;
    if (flag) {
        pad_connected = static_cast<u8>(pad_connected | (1u << port));
    } else {
        pad_connected = static_cast<u8>(pad_connected & ~(1u << port));
        motors_off(port);
        jogcon_latches_clear(port);
    }
}
void sio_connect_pad(int port) {
    if (valid_port(port)) pad_connected = static_cast<u8>(pad_connected | (1u << port));
}
void sio_set_pad_config_capable(int port, int flag) {
    if (!valid_port(port)) return;
    pad_supports_config[port] = flag ? 1 : 0;
    if (!flag) {
        pad_in_config[port] = 0;
        motors_off(port);
    }
}
void sio_set_pad_type(int port, int type, u8 lx, u8 ly, u8 rx, u8 ry) {
    if (!valid_port(port)) return;
    if (type == PAD_TYPE_JOGCON) pad_supports_config[port] = 1;
    apply_type(port, (type >= 0 && type <= PAD_TYPE_NEGCON) ? static_cast<u8>(type) : PAD_TYPE_DIGITAL);
    sio_set_pad_sticks(port, lx, ly, rx, ry);
}
void sio_set_pad_analog(int port, int flag, u8 lx, u8 ly, u8 rx, u8 ry) {
    if (!valid_port(port)) return;
    apply_type(port, flag ? PAD_TYPE_ANALOG : PAD_TYPE_DIGITAL);
    sio_set_pad_sticks(port, lx, ly, rx, ry);
}
void sio_request_pad_type(int port, int type) {
    if (!valid_port(port)) return;
    if (type == PAD_TYPE_JOGCON) pad_supports_config[port] = 1;
    const u8 r = (type >= 0 && type <= PAD_TYPE_NEGCON) ? static_cast<u8>(type) : PAD_TYPE_DIGITAL;
    pad_type_req[port] = r == pad_analog[port] ? static_cast<i8>(-1) : static_cast<i8>(r);
}
void sio_set_legacy_cfg(int flag) {
    g_pad_legacy_cfg = flag ? 1 : 0;
    pad_in_config[0] = pad_in_config[1] = 0;
}
u16 sio_get_pad_buttons() { return pad_buttons[0]; }
u16 sio_get_pad_buttons_slot(int port) { return valid_port(port) ? pad_buttons[port] : 0xFFFF; }
void sio_get_pad_sticks(int port, u8 out[4]) {
    if (!out) return;
    if (valid_port(port)) std::memcpy(out, pad_stick[port], 4);
    else std::memset(out, 0x80, 4);
}
void sio_get_pad_negcon(int port, u8 out[3]) {
    if (!out) return;
    if (valid_port(port)) std::memcpy(out, pad_negcon_analog[port], 3);
    else std::memset(out, 0, 3);
}
int sio_get_pad_connected(int port) { return connected(port) ? 1 : 0; }
int sio_get_pad_analog(int port) { return valid_port(port) ? pad_analog[port] : 0; }
int sio_get_pad_mode_locked(int port) { return valid_port(port) ? analog_mode_locked[port] : 0; }
int sio_get_pad_rumble(int port, u8* small_motor, u8* large_motor) {
    const bool on = connected(port);
    const u8 s = on ? pad_rumble_small[port] : 0, l = on ? pad_rumble_large[port] : 0;
    if (small_motor) *small_motor = s;
    if (large_motor) *large_motor = l;
    return s;
}
int sio_get_legacy_cfg() { return static_cast<int>(g_pad_legacy_cfg); }

u32 sio_netplay_canonicalize_session_pads(int) {
    pad_protocol_clear();
    selected_slot = 0;
    pad_active_logical = 0;
    std::memset(pad_response, 0, sizeof pad_response);
    if (active_device == SIO_DEVICE_PAD) active_device = SIO_DEVICE_NONE;
    for (int p = 0; p < PAD_PORTS; ++p) {
        pad_buttons[p] = 0xFFFF;
        std::memset(pad_stick[p], 0x80, 4);
        pad_supports_config[p] = 1;
        pad_analog_device[p] = PAD_TYPE_ANALOG;
        if (pad_analog[p] != PAD_TYPE_DIGITAL) jogcon_latches_clear(p);
        pad_analog[p] = PAD_TYPE_DIGITAL;
        pad_in_config[p] = 0;
        analog_mode_locked[p] = 0;
        pad_type_req[p] = -1;
        std::memset(pad_rumble_map[p], 0xFF, 6);
        motors_off(p);
    }
    pad_connected = static_cast<u8>(pad_connected | 0x3u);
    return pad_connected;
}
