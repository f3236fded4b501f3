// Pad sampling into the serial port and the pad-extension callbacks.
#include "frontend/input/pad_sampling.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "features/mods/mod_runtime.h"
#include "features/netplay/netplay_session.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/input/keybinds.h"
#include "frontend/input/local_mouse.h"
#include "frontend/input/player_slots.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/mod_setters.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

namespace {
constexpr uint8_t k_centre = 0x80;
constexpr uint16_t k_released = 0xFFFF;
constexpr int k_axis_max = 32767;
constexpr int k_dev_deadzone = 3277;
constexpr uint16_t k_dpad_bits = 0x00F0;
constexpr uint16_t k_pad_up = 0x0010, k_pad_right = 0x0020, k_pad_down = 0x0040, k_pad_left = 0x0080;
constexpr uint8_t k_type_digital = 0, k_type_analog = 1, k_type_jogcon = 2;

const bool* s_injected_keys = nullptr;

PsxNetPad neutral_pad() { return PsxNetPad{k_released, k_centre, k_centre, k_centre, k_centre, 0, 0}; }

bool source_active(SDL_Gamepad* g, const ControllerSource& s, int deadzone, uint32_t suppressed) {
    switch (s.kind) {
    case SOURCE_BUTTON:
        if (s.index < 32 && (suppressed >> s.index) & 1u) return false;
        return SDL_GetGamepadButton(g, static_cast<SDL_GamepadButton>(s.index));
    case SOURCE_AXIS_POS:
        return SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(s.index)) > deadzone;
    case SOURCE_AXIS_NEG:
        return SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(s.index)) < -deadzone;
    default:
        return false;
    }
}

bool any_active(SDL_Gamepad* g, const PsxButtonMap& e, int deadzone) {
    for (const ControllerSource& s : e.sources)
        if (source_active(g, s, deadzone, 0)) return true;
    return false;
}

bool one_source(const PsxButtonMap& e, uint32_t kind, int axis) {
    return e.sources.size() == 1 && e.sources[0].kind == kind && e.sources[0].index == axis;
}

// One stick's two bytes: raw axes through the radial conversion when the
// map's four directions are the standard ones, else digital from the sources.
void stick_pair(SDL_Gamepad* g, const ControllerMap& map, int first_row, int axis_x, int deadzone, uint8_t* bx,
                uint8_t* by) {
    const PsxButtonMap& up = map[first_row];
    const PsxButtonMap& down = map[first_row + 1];
    const PsxButtonMap& left = map[first_row + 2];
    const PsxButtonMap& right = map[first_row + 3];
    const int axis_y = axis_x + 1;
    if (one_source(up, SOURCE_AXIS_NEG, axis_y) && one_source(down, SOURCE_AXIS_POS, axis_y) &&
        one_source(left, SOURCE_AXIS_NEG, axis_x) && one_source(right, SOURCE_AXIS_POS, axis_x)) {
        psx_stick_to_dualshock(SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(axis_x)),
                               SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(axis_y)), deadzone,
                               controller_anti_deadzone, bx, by);
        return;
    }
    if (any_active(g, left, deadzone)) *bx = 0;
    if (any_active(g, right, deadzone)) *bx = 255;
    if (any_active(g, up, deadzone)) *by = 0;
    if (any_active(g, down, deadzone)) *by = 255;
}

// Every connected gamepad, opened when SDL has no handle for it yet.
template <typename Fn>
void for_each_connected_gamepad(Fn fn) {
    int count = 0;
    SDL_JoystickID* list = SDL_GetJoysticks(&count);
    for (int i = 0; list && i < count; ++i) {
        if (!SDL_IsGamepad(list[i])) continue;
        SDL_Gamepad* g = SDL_GetGamepadFromID(list[i]);
        if (!g) g = SDL_OpenGamepad(list[i]);
        if (g) fn(list[i], g);
    }
    SDL_free(list);
}

PlayerInput temp_slot(SDL_JoystickID id) {
    PlayerInput t{};
    t.kind = PLAYER_GAMEPAD;
    t.mode = PAD_MODE_ANALOG;
    t.deadzone = k_dev_deadzone;
    t.instance_id = t.preferred_instance_id = -1;
    player_guid_text(id, t.guid);
    return t;
}

int slot_deadzone(const PlayerInput& p) { return p.deadzone > 0 ? p.deadzone : controller_deadzone; }

uint32_t claimed_for(int slot) { return slot == 0 ? g_p1_claimed_buttons : 0; }

bool policy_installed(int slot) { return g_mod_controller_policy[slot].callback != nullptr; }

struct PolicyQuery {
    uint32_t struct_size, player, slot, configured_mode, current_mode, stick_active, dpad_active, buttons, lx, ly, rx,
        ry;
};
static_assert(sizeof(PolicyQuery) == 48, "policy query layout");

int ask_policy(int slot, const PolicyQuery& q, int fallback) {
    using PolicyFn = uint32_t (*)(const PolicyQuery*);
    const uint32_t r = reinterpret_cast<PolicyFn>(g_mod_controller_policy[slot].callback)(&q);
    if (r == 1 || r == 2) return static_cast<int>(r);
    std::fprintf(stderr, "corvane: mod controller policy returned invalid mode %u (player %u)\n", r, q.player);
    return fallback;
}

// Callback table entries.
int cb_guard(void*) { return savestate_input_guard_active() ? 1 : 0; }
int cb_capture_local(void*, int slot, PsxNetPad* out, int neutral) {
    return capture_pad_slot_view(slot, out, neutral != 0, false);
}
int cb_source_sample(void*, int slot, PSXModControllerState* state, int* released) {
    return mod_controller_source_sample(static_cast<unsigned>(slot), state, released);
}
void cb_source_release(void*, int slot, PsxNetPad* out) {
    const PlayerInput& p = g_players[slot];
    const int configured = player_configured_mode(slot);
    const bool policy = policy_installed(slot);
    const int type_mode = policy ? g_mod_controller_policy[slot].initial_mode : configured;
    sio_set_pad_connected(slot, p.kind != PLAYER_NONE || (slot == 0 && dev_any_input_enabled()));
    const int configurable = policy ? (g_mod_controller_policy[slot].flag ? 1 : 0)
                                    : (configured != PAD_MODE_DIGITAL || p.is_wheel);
    sio_set_pad_config_capable(slot, configurable);
    *out = neutral_pad();
    out->type = type_mode == PAD_MODE_ANALOG ? k_type_analog : k_type_digital;
    out->present = 1;
}
void cb_source_resolve(void*, int slot, const PSXModControllerState* state, int guard, PsxNetPad* out) {
    const PlayerInput& p = g_players[slot];
    out->lx = static_cast<uint8_t>(state->lx);
    out->ly = static_cast<uint8_t>(state->ly);
    out->rx = static_cast<uint8_t>(state->rx);
    out->ry = static_cast<uint8_t>(state->ry);
    out->present = 1;
    const bool tap_digital = sio_pad_on_multitap(slot) && !sio_get_multitap_analog();
    int configured = player_configured_mode(slot);
    const int ov = g_mod_controller_mode_override[slot];
    if (!tap_digital && (ov == 1 || ov == 2)) configured = ov;
    const int passed = state->analog == 1 ? configured : PAD_MODE_DIGITAL;
    const PadSources src{static_cast<uint8_t>(p.kind != PLAYER_NONE), 1,
                         static_cast<uint8_t>(slot == 0 && dev_any_input_enabled())};
    const uint8_t sticks[4] = {out->lx, out->ly, out->rx, out->ry};
    const int m = controller_policy_resolve_mode(slot, slot + 1, passed, src, p, out->buttons, sticks);
    if (state->analog != 1 || tap_digital || m != PAD_MODE_ANALOG) {
        out->type = k_type_digital;
        out->lx = out->ly = out->rx = out->ry = k_centre;
    } else {
        out->type = k_type_analog;
    }
    if (guard) {
        out->buttons = k_released;
        out->lx = out->ly = out->rx = out->ry = k_centre;
    }
    sio_set_pad_connected(slot, 1);
    sio_set_pad_config_capable(slot, policy_installed(slot) ? (g_mod_controller_policy[slot].flag ? 1 : 0)
                                                            : passed != PAD_MODE_DIGITAL);
}
void cb_mouse_reset(void*) { psx_local_mouse_reset(); }
void cb_mouse_fold(void*, int present, int type, uint16_t buttons, uint8_t* rx, uint8_t* ry) {
    psx_local_mouse_pad(present != 0, type != 0, buttons, *rx, *ry);
}
uint32_t trigger_value(int v) {
    if (v <= 0) return 0;
    if (v >= k_axis_max) return 255;
    return static_cast<uint32_t>((v * 255 + 16383) / k_axis_max);
}
void cb_host_extras(void*, int slot, uint32_t* flags, uint32_t* lt, uint32_t* rt) {
    *flags = *lt = *rt = 0;
    if (slot < 0 || slot > 1) return;
    const PlayerInput& p = g_players[slot];
    if (p.kind != PLAYER_GAMEPAD || !p.gamepad) return;
    *flags = 1;
    if (SDL_GamepadHasAxis(p.gamepad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER)) {
        *flags |= 2;
        *lt = trigger_value(SDL_GetGamepadAxis(p.gamepad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER));
    }
    if (SDL_GamepadHasAxis(p.gamepad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER)) {
        *flags |= 4;
        *rt = trigger_value(SDL_GetGamepadAxis(p.gamepad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER));
    }
}
int cb_pad_transform(void*, int slot, const PSXModPadFrame* f, const PSXModPadOutput* base, PSXModPadOutput* out) {
    return mod_pad_transform_run(static_cast<unsigned>(slot), f, base, out);
}
int cb_host_pad(void*, int slot, uint16_t* buttons, uint8_t sticks[4]) {
    if (slot < 0 || slot > 1) return 0;
    PsxNetPad s{};
    if (!capture_pad_slot_view(slot, &s, false, true)) return 0;
    *buttons = s.buttons;
    sticks[0] = s.lx;
    sticks[1] = s.ly;
    sticks[2] = s.rx;
    sticks[3] = s.ry;
    return 1;
}

const PadExtHostOps k_callbacks = {nullptr,           cb_guard,       cb_capture_local, cb_source_sample,
                                     cb_source_release, cb_source_resolve, cb_mouse_reset, cb_mouse_fold,
                                     cb_host_extras,    cb_pad_transform, cb_host_pad};

// The preliminary word of a slot's own device.
uint16_t own_device_word(int slot, bool analog) {
    const PlayerInput& p = g_players[slot];
    if (p.kind == PLAYER_GAMEPAD)
        return controller_pad_buttons(controller_map_for(p), p.gamepad, analog, p.deadzone, claimed_for(slot));
    if (p.kind == PLAYER_KEYBOARD) return psx_keybinds_pad_word(input_keyboard_state(), static_cast<unsigned>(slot) + 1);
    return k_released;
}
}  // namespace

const char* input_keyboard_state() {
    if (s_injected_keys) return reinterpret_cast<const char*>(s_injected_keys);
    return reinterpret_cast<const char*>(SDL_GetKeyboardState(nullptr));
}
void input_set_keyboard_state_for_tests(const bool* state) { s_injected_keys = state; }

const PadExtHostOps* pad_ext_callbacks() { return &k_callbacks; }

extern "C" void psx_stick_to_dualshock(int x, int y, int deadzone, int anti_deadzone, uint8_t* out_x,
                                       uint8_t* out_y) {
    const double anti = anti_deadzone < 0 ? 0 : (anti_deadzone > k_axis_max ? k_axis_max : anti_deadzone);
    *out_x = *out_y = k_centre;
    if (deadzone >= k_axis_max) return;
    const double fx = static_cast<int16_t>(x), fy = static_cast<int16_t>(y);
    const double r = std::sqrt(fx * fx + fy * fy);
    const double d = deadzone < 0 ? 0 : deadzone;
    if (d >= r || r == 0.0) return;
    double t = ((r < k_axis_max ? r : k_axis_max) - d) / (k_axis_max - d);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double scale = (anti + (k_axis_max - anti) * t) / r;
    auto byte = [](double v) {
        long n = std::lround(v);
        n = n < -32768 ? -32768 : (n > k_axis_max ? k_axis_max : n);
        return static_cast<uint8_t>((static_cast<int>(n) >> 8) + 128);
    };
    *out_x = byte(fx * scale);
    *out_y = byte(fy * scale);
}

uint16_t controller_pad_buttons(const ControllerMap& map, SDL_Gamepad* g, bool analog, int deadzone,
                                uint32_t suppressed) {
    if (!g) return k_released;
    const int dz = deadzone > 0 ? deadzone : controller_deadzone;
    uint16_t word = k_released;
    for (const PsxButtonMap& e : map) {
        bool asserted = false;
        for (const ControllerSource& s : e.sources) {
            if (analog && (s.kind == SOURCE_AXIS_POS || s.kind == SOURCE_AXIS_NEG) && s.index >= 0 && s.index <= 3)
                continue;
            if (source_active(g, s, dz, suppressed)) {
                asserted = true;
                break;
            }
        }
        if (!asserted) continue;
        word = static_cast<uint16_t>(word & ~e.mask);
        if (!analog) word = static_cast<uint16_t>(word & ~e.digital_alias);
    }
    return word;
}

void pad_sticks_for(const PlayerInput& p, int player_number, uint8_t out[4]) {
    out[0] = out[1] = out[2] = out[3] = k_centre;
    if (p.kind == PLAYER_KEYBOARD) {
        psx_keybinds_sticks(input_keyboard_state(), static_cast<unsigned>(player_number), out);
        return;
    }
    if (p.kind != PLAYER_GAMEPAD || !p.gamepad) return;
    const ControllerMap& map = controller_map_for(p);
    const int dz = slot_deadzone(p);
    stick_pair(p.gamepad, map, ROW_LS_UP, 0, dz, &out[0], &out[1]);
    stick_pair(p.gamepad, map, ROW_RS_UP, 2, dz, &out[2], &out[3]);
}

bool dev_any_input_enabled() {
    static int s_dev = -1;
    if (s_dev < 0) {
        const char* v = std::getenv("PSX_DEV_INPUT");
        std::string t = v ? trim_copy(v) : "";
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s_dev = t == "1" || t == "on" || t == "yes" || t == "true" ? 1 : 0;
    }
    return s_dev == 1;
}

void dev_any_controller_sticks(uint8_t out[4]) {
    for_each_connected_gamepad([&](SDL_JoystickID, SDL_Gamepad* g) {
        for (int stick = 0; stick < 2; ++stick) {
            uint8_t x = k_centre, y = k_centre;
            psx_stick_to_dualshock(SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(stick * 2)),
                                   SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(stick * 2 + 1)),
                                   controller_deadzone, controller_anti_deadzone, &x, &y);
            if (x == k_centre && y == k_centre) continue;
            out[stick * 2] = x;
            out[stick * 2 + 1] = y;
        }
    });
}

int controller_policy_resolve_mode(int slot, int player, int configured_mode, PadSources src, const PlayerInput& p,
                                   uint16_t buttons, const uint8_t sticks[4]) {
    if (!policy_installed(slot)) return configured_mode;
    PolicyQuery q{};
    q.struct_size = sizeof q;
    q.player = static_cast<uint32_t>(player);
    q.slot = static_cast<uint32_t>(slot);
    q.configured_mode = q.current_mode = configured_mode == PAD_MODE_DIGITAL ? 2u : 1u;
    q.buttons = buttons;
    q.lx = sticks[0];
    q.ly = sticks[1];
    q.rx = sticks[2];
    q.ry = sticks[3];
    auto magnitude = [](SDL_Gamepad* g) {
        const double x = SDL_GetGamepadAxis(g, SDL_GAMEPAD_AXIS_LEFTX), y = SDL_GetGamepadAxis(g, SDL_GAMEPAD_AXIS_LEFTY);
        return std::sqrt(x * x + y * y);
    };
    const bool own = src.has_device && p.kind == PLAYER_GAMEPAD && p.gamepad;
    if (own && magnitude(p.gamepad) > slot_deadzone(p)) q.stick_active = 1;
    if (!q.stick_active && src.any_gamepad)
        for_each_connected_gamepad([&](SDL_JoystickID, SDL_Gamepad* g) {
            if (magnitude(g) > controller_deadzone) q.stick_active = 1;
        });
    if (own && (~controller_pad_buttons(controller_map_for(p), p.gamepad, true, p.deadzone, 0) & k_dpad_bits))
        q.dpad_active = 1;
    if (!q.dpad_active && src.any_gamepad)
        for_each_connected_gamepad([&](SDL_JoystickID id, SDL_Gamepad* g) {
            const PlayerInput t = temp_slot(id);
            if (~controller_pad_buttons(controller_map_for(t), g, true, controller_deadzone, 0) & k_dpad_bits)
                q.dpad_active = 1;
        });
    if (!q.dpad_active && src.keyboard)
        q.dpad_active = psx_keybinds_dpad_active(input_keyboard_state(), static_cast<unsigned>(player)) ? 1 : 0;
    return ask_policy(slot, q, configured_mode);
}

int capture_pad_slot_view(int slot, PsxNetPad* out, bool neutral, bool raw_sticks) {
    if (!out || slot < 0 || slot > 1) return 0;
    *out = neutral_pad();
    const PlayerInput& p = g_players[slot];
    const bool dev = slot == 0 && dev_any_input_enabled();
    if (!dev && p.kind == PLAYER_NONE) return 0;
    const PadSources src{static_cast<uint8_t>(p.kind != PLAYER_NONE), 1, static_cast<uint8_t>(dev)};
    const int configured = player_configured_mode(slot);
    uint8_t sticks[4] = {k_centre, k_centre, k_centre, k_centre};
    if (configured == PAD_MODE_ANALOG || p.is_wheel || raw_sticks || policy_installed(slot))
        pad_sticks_for(p, slot + 1, sticks);
    const uint16_t pre = own_device_word(slot, true);
    const int m = controller_policy_resolve_mode(slot, slot + 1, configured, src, p, pre, sticks);
    out->type = p.is_wheel ? k_type_jogcon : (m == PAD_MODE_ANALOG ? k_type_analog : k_type_digital);
    if (neutral) {
        out->present = 1;
        return 1;
    }
    const bool analog = raw_sticks || p.is_wheel || m == PAD_MODE_ANALOG;
    uint16_t word = p.kind == PLAYER_KEYBOARD ? pre : own_device_word(slot, analog);
    word &= psx_keybinds_pad_word(input_keyboard_state(), static_cast<unsigned>(slot) + 1);
    if (dev)
        for_each_connected_gamepad([&](SDL_JoystickID id, SDL_Gamepad* g) {
            const PlayerInput t = temp_slot(id);
            word &= controller_pad_buttons(controller_map_for(t), g, analog, controller_deadzone, 0);
        });
    if (raw_sticks || m == PAD_MODE_ANALOG) {
        psx_keybinds_sticks(input_keyboard_state(), static_cast<unsigned>(slot) + 1, sticks);
        if (dev) dev_any_controller_sticks(sticks);
    } else if (!p.is_wheel) {
        sticks[0] = sticks[1] = sticks[2] = sticks[3] = k_centre;
    }
    out->buttons = word;
    out->lx = sticks[0];
    out->ly = sticks[1];
    out->rx = sticks[2];
    out->ry = sticks[3];
    out->present = 1;
    return 1;
}

int capture_pad_slot_exclusive(int slot, PsxNetPad* out, int port) {
    if (!out || slot < 0 || slot > 1) return 0;
    *out = neutral_pad();
    const PlayerInput& p = g_players[slot];
    if (p.kind == PLAYER_NONE) return 0;
    const int tap_port = port < 0 ? slot : port;
    const int configured =
        sio_pad_on_multitap(tap_port) && !sio_get_multitap_analog() ? PAD_MODE_DIGITAL : p.mode;
    uint8_t sticks[4] = {k_centre, k_centre, k_centre, k_centre};
    if (configured == PAD_MODE_ANALOG || p.is_wheel || policy_installed(slot)) pad_sticks_for(p, slot + 1, sticks);
    const uint16_t pre = own_device_word(slot, true);
    const int m = controller_policy_resolve_mode(slot, slot + 1, configured, PadSources{1, 1, 0}, p, pre, sticks);
    const bool analog = m == PAD_MODE_ANALOG || p.is_wheel;
    out->buttons = p.kind == PLAYER_KEYBOARD ? pre : own_device_word(slot, analog);
    if (!analog) sticks[0] = sticks[1] = sticks[2] = sticks[3] = k_centre;
    out->lx = sticks[0];
    out->ly = sticks[1];
    out->rx = sticks[2];
    out->ry = sticks[3];
    out->type = p.is_wheel ? k_type_jogcon : (m == PAD_MODE_ANALOG ? k_type_analog : k_type_digital);
    out->present = 1;
    return 1;
}

void sample_pad_into_sio(int) {
    uint16_t word = 0;
    if (psx_selfcheck_mash_override(&word)) {
        psx_local_mouse_reset();
        apply_input_override_to_sio(word);
        return;
    }
    const int slots = g_offline_pad_count < 1 ? 1 : (g_offline_pad_count > 2 ? 2 : g_offline_pad_count);
    mod_controller_source_begin_frame();  // each source is asked at most once per player and frame
    // The Start-button diagnostics: a frame number while the consumer log is on.
    const bool consumer = psx_start_consumer_enabled() != 0;
    const uint32_t frame = consumer ? psx_start_consumer_offline_frame() : 0;
    constexpr uint16_t k_start = 1u << 3;
    for (int slot = 0; slot < slots; ++slot) {
        PsxNetPad pad{};
        if (!pad_ext_resolve(&k_callbacks, static_cast<unsigned>(slot), &pad)) continue;
        psx_pad_apply_to_sio(static_cast<unsigned>(slot), &pad);
        if (consumer) psx_start_consumer_note(static_cast<unsigned>(slot), frame, pad.buttons);
        if (slot == 0 && psx_start_bisect_enabled()) {
            const int start = (pad.buttons & k_start) == 0;
            psx_start_bisect_log("offline", frame, (own_device_word(0, true) & k_start) == 0, start, start,
                                 (sio_get_pad_buttons_slot(0) & k_start) == 0, 1, 0, 0);
        }
        psx_selfcheck_note_pad(static_cast<unsigned>(slot), pad.buttons, pad.lx, pad.ly, pad.rx, pad.ry, pad.type);
    }
}

void env_pad_hold_apply() {
    static bool parsed = false;
    static int count = 0;
    static unsigned words[2] = {k_released, k_released};
    if (!parsed) {
        parsed = true;
        if (const char* v = std::getenv("PSX_HOLD_PADS")) {
            const int n = std::sscanf(v, "%x,%x", &words[0], &words[1]);
            count = n > 0 ? n : 0;
            if (count > 0) std::printf("corvane: PSX_HOLD_PADS %d port(s)\n", count);
        }
    }
    if (count <= 0) return;
    sio_set_pad_state_slot(0, static_cast<uint16_t>(words[0]));
    if (count > 1) {
        sio_set_pad_connected(1, 1);
        sio_set_pad_state_slot(1, static_cast<uint16_t>(words[1]));
    }
}

void apply_input_override_to_sio(uint16_t word) {
    const PlayerInput& p = g_players[0];
    sio_set_pad_state_slot(0, word);
    int mode = p.mode;
    if (p.kind == PLAYER_NONE && dev_any_input_enabled()) mode = PAD_MODE_ANALOG;
    if (policy_installed(0)) {
        PolicyQuery q{};
        q.struct_size = sizeof q;
        q.player = 1;
        q.slot = 0;
        q.configured_mode = q.current_mode = mode == PAD_MODE_DIGITAL ? 2u : 1u;
        q.dpad_active = (~word & k_dpad_bits) ? 1 : 0;
        q.buttons = word;
        q.lx = q.ly = q.rx = q.ry = k_centre;
        mode = ask_policy(0, q, mode);
    }
    const bool analog = mode == PAD_MODE_ANALOG;
    uint8_t lx = k_centre, ly = k_centre;
    if (analog) {
        lx = !(word & k_pad_right) ? 255 : (!(word & k_pad_left) ? 0 : k_centre);
        ly = !(word & k_pad_down) ? 255 : (!(word & k_pad_up) ? 0 : k_centre);
    }
    sio_set_pad_sticks(0, lx, ly, k_centre, k_centre);
    const int type = p.is_wheel ? k_type_jogcon : (analog ? k_type_analog : k_type_digital);
    sio_request_pad_type(0, type);
    psx_selfcheck_note_pad(0, word, lx, ly, k_centre, k_centre, type);
}

extern "C" int psx_mod_read_local_pad_sticks(unsigned slot, uint8_t out[4]) {
    if (!out) return 0;
    out[0] = out[1] = out[2] = out[3] = k_centre;
    if (psx_netplay_active() || psx_netplay_is_resimulating() || slot > 1) return 0;
    const PlayerInput& p = g_players[slot];
    const bool dev = slot == 0 && dev_any_input_enabled();
    if (p.kind == PLAYER_KEYBOARD || (p.kind == PLAYER_GAMEPAD && p.gamepad)) {
        pad_sticks_for(p, static_cast<int>(slot) + 1, out);
        return 1;
    }
    if (!dev) return 0;
    psx_keybinds_sticks(input_keyboard_state(), slot + 1, out);
    dev_any_controller_sticks(out);
    return 1;
}

int local_mouse_live(int) {
    const uint32_t ctx[10] = {0,
                              g_headless ? 1u : 0u,
                              psx_netplay_active() ? 1u : 0u,
                              psx_netplay_is_resimulating() ? 1u : 0u,
                              psx_selfcheck_input_locked() ? 1u : 0u,
                              psx_selfcheck_resim_active() ? 1u : 0u,
                              0,
                              psx_savestate_menu_needs_present() ? 1u : 0u,
                              psx_rewind_is_open() ? 1u : 0u,
                              savestate_input_guard_active() ? 1u : 0u};
    return pad_ext_live(ctx);
}
