// Player slots, their settings in "tessary-port.ini" and their gamepads.
#include "frontend/input/player_slots.h"

#include <SDL3/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/input/button_map.h"
#include "frontend/input/local_mouse.h"
#include "features/mods/mod_runtime.h"
#include "frontend/mod_setters.h"
#include "frontend/port_ini.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/pad_ext.h"

namespace {
constexpr int32_t k_axis_max = 32767;
constexpr uint8_t k_stick_centre = 0x80;

void close_slot(PlayerInput& p) {
    if (!p.gamepad) return;
    // A closed device is never left vibrating.
    if (p.rumble_small || p.rumble_large) SDL_RumbleGamepad(p.gamepad, 0, 0, 0);
    SDL_CloseGamepad(p.gamepad);
    p.gamepad = nullptr;
    p.instance_id = -1;
}

void clear_device_extras(PlayerInput& p) {
    p.is_wheel = 0;
    p.rumble_small = p.rumble_large = p.rumble_sent = p.rumble_error_reported = 0;
}

void gamepad_guid_text(SDL_Gamepad* g, char out[40]) {
    out[0] = '\0';
    SDL_Joystick* j = g ? SDL_GetGamepadJoystick(g) : nullptr;
    if (j) SDL_GUIDToString(SDL_GetJoystickGUID(j), out, 40);
}

int clamp_i(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Step 2.4 of the refresh: the gamepad this slot should open, or 0.
SDL_JoystickID choose_gamepad(int slot) {
    PlayerInput& me = g_players[slot];
    const PlayerInput& other = g_players[1 - slot];
    int count = 0;
    SDL_JoystickID* list = SDL_GetJoysticks(&count);
    SDL_JoystickID first = 0, guid_match = 0, chosen = 0;
    for (int i = 0; list && i < count; ++i) {
        const SDL_JoystickID id = list[i];
        if (id == 0 || !SDL_IsGamepad(id)) continue;
        char guid[40];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
        if (other.instance_id == static_cast<int32_t>(id)) continue;
        if (other.kind == PLAYER_GAMEPAD && other.preferred_instance_id == static_cast<int32_t>(id) &&
            me.preferred_instance_id != static_cast<int32_t>(id))
            continue;
        if (me.preferred_instance_id == static_cast<int32_t>(id) && (!me.guid[0] || !std::strcmp(me.guid, guid))) {
            chosen = id;
            break;
        }
        if (!guid_match && me.guid[0] && !std::strcmp(me.guid, guid)) guid_match = id;
        if (!first) first = id;
    }
    SDL_free(list);
    if (chosen) return chosen;
    return guid_match ? guid_match : first;
}

void open_for_slot(int slot) {
    PlayerInput& p = g_players[slot];
    const SDL_JoystickID id = choose_gamepad(slot);
    if (!id) return;
    SDL_Gamepad* g = SDL_OpenGamepad(id);
    if (!g) return;
    p.gamepad = g;
    SDL_Joystick* j = SDL_GetGamepadJoystick(g);
    p.instance_id = j ? static_cast<int32_t>(SDL_GetJoystickID(j)) : -1;
    p.preferred_instance_id = p.instance_id;
    gamepad_guid_text(g, p.guid);
    const char* name = SDL_GetGamepadName(g);
    p.is_wheel = static_cast<uint8_t>(psx_controller_name_is_wheel(name));
    std::printf("corvane runtime: opened controller for slot %d (instance %d): %s\n", slot + 1, p.instance_id,
                name && *name ? name : "(unnamed)");
    if (p.is_wheel) std::printf("corvane runtime: steering wheel detected for slot %d; using JogCon SIO input\n", slot + 1);
    p.rumble_sent = p.rumble_error_reported = 0;
}

void configure_pad(int slot) {
    const PlayerInput& p = g_players[slot];
    const int configured = player_configured_mode(slot);
    const ModControllerPolicy& policy = g_mod_controller_policy[slot];
    int mode = configured;
    int configurable = configured != PAD_MODE_DIGITAL || p.is_wheel;
    if (policy.callback) {
        mode = policy.initial_mode;
        configurable = policy.flag ? 1 : 0;
    }
    sio_set_pad_connected(slot, p.kind != PLAYER_NONE);
    sio_set_pad_config_capable(slot, configurable);
    int type = mod_pad_transform_initial_type(static_cast<unsigned>(slot));
    if (type < 0) type = p.is_wheel ? 2 : (mode == PAD_MODE_ANALOG ? 1 : 0);
    if (type == 1 || type == 2) sio_set_pad_config_capable(slot, 1);
    sio_set_pad_type(slot, type, k_stick_centre, k_stick_centre, k_stick_centre, k_stick_centre);
}
}  // namespace

PlayerInput g_players[2] = {
    {PLAYER_KEYBOARD, "", PAD_MODE_ANALOG, 0, nullptr, -1, -1, 0, 0, 0, 0, 0},
    {PLAYER_NONE, "", PAD_MODE_ANALOG, 0, nullptr, -1, -1, 0, 0, 0, 0, 0},
};

void player_slot_configure(int slot, const char* device, int mode) {
    if (slot < 0 || slot > 1) return;
    PlayerInput& p = g_players[slot];
    close_slot(p);
    clear_device_extras(p);
    std::string t = trim_copy(device ? device : "");
    std::string l = t;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    p.guid[0] = '\0';
    if (l.empty() || l == "none") p.kind = PLAYER_NONE;
    else if (l == "keyboard") p.kind = PLAYER_KEYBOARD;
    else if (l == "auto" || l == "gamepad" || l == "controller") p.kind = PLAYER_GAMEPAD;
    else {
        p.kind = PLAYER_GAMEPAD;
        std::snprintf(p.guid, sizeof p.guid, "%s", t.c_str());
    }
    p.mode = mode == PAD_MODE_DIGITAL ? PAD_MODE_DIGITAL : PAD_MODE_ANALOG;
    p.instance_id = p.preferred_instance_id = -1;
}

int player_configured_mode(int slot) {
    if (sio_pad_on_multitap(slot) && !sio_get_multitap_analog()) return PAD_MODE_DIGITAL;
    return g_players[slot].mode;
}

int tessary_apply_players() {
    for (int slot = 0; slot < 2; ++slot) {
        PlayerInput& p = g_players[slot];
        const std::string prefix = "player" + std::to_string(slot) + ".";
        const std::string guid = tessary_port.get(prefix + "guid", "");
        const std::string kind = tessary_port.get(prefix + "kind", "");
        if (!kind.empty()) {
            close_slot(p);
            clear_device_extras(p);
            p.kind = clamp_i(tessary_port.number(prefix + "kind", p.kind), PLAYER_NONE, PLAYER_GAMEPAD);
            std::snprintf(p.guid, sizeof p.guid, "%.39s", guid.c_str());
            p.preferred_instance_id = -1;
        }
        p.deadzone = clamp_i(tessary_port.number(prefix + "deadzone", p.deadzone), 0, k_axis_max);
        p.mode = tessary_port.number(prefix + "mode", p.mode) == PAD_MODE_DIGITAL ? PAD_MODE_DIGITAL : PAD_MODE_ANALOG;
    }
    for (const auto& [key, value] : tessary_port.values()) {
        if (key.compare(0, 4, "map.") != 0) continue;
        const std::size_t dot = key.find('.', 4);
        if (dot == std::string::npos) continue;
        const std::string guid = key.substr(4, dot - 4);
        auto it = controller_maps_by_guid.find(guid);
        if (it == controller_maps_by_guid.end()) it = controller_maps_by_guid.emplace(guid, controller_map).first;
        apply_sources_to_map(it->second, key.substr(dot + 1), value);
    }
    return refresh_player_devices();
}

int refresh_player_devices() {
    psx_local_mouse_reset();
    const bool netplay = psx_netplay_active() != 0;
    for (int slot = 0; slot < 2; ++slot) {
        PlayerInput& p = g_players[slot];
        bool keep = false;
        if (p.gamepad) {
            const bool connected = SDL_GamepadConnected(p.gamepad);
            char now[40];
            gamepad_guid_text(p.gamepad, now);
            keep = p.kind == PLAYER_GAMEPAD && connected && (!p.guid[0] || !now[0] || !std::strcmp(p.guid, now));
        }
        if (!keep) {
            close_slot(p);
            clear_device_extras(p);
            if (p.kind == PLAYER_GAMEPAD) open_for_slot(slot);
        }
        if (!netplay) configure_pad(slot);
    }
    return 1;
}

void close_controller() {
    for (PlayerInput& p : g_players) close_slot(p);
}

int psx_controller_name_is_wheel(const char* name) {
    if (!name || !*name) return 0;
    std::string l = name;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const k_wheel_words[] = {"wheel", "g29",  "g920", "g923", "g27",         "g25",
                                                "driving force", "t150", "t300", "t500", "t248", "tx racing",
                                                "thrustmaster", "fanatec", "moza"};
    for (const char* w : k_wheel_words)
        if (l.find(w) != std::string::npos) return 1;
    return 0;
}

void player_guid_text(uint32_t instance_id, char out[40]) {
    out[0] = '\0';
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(static_cast<SDL_JoystickID>(instance_id)), out, 40);
}
