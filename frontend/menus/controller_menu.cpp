// In-game controller menu.
#include "frontend/menus/controller_menu.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <vector>

#include "frontend/host_frame.h"
#include "frontend/input/button_map.h"
#include "frontend/input/player_slots.h"
#include "frontend/menus/dialogs.h"
#include "frontend/port_ini.h"

namespace {
constexpr uint64_t k_capture_ms = 14999;
constexpr int k_capture_axis = 18000;
constexpr int k_page_inputs = 6;
constexpr int k_pages = 4;
constexpr int k_axis_max = 32767;

void save_or_notice() {
    if (!tessary_port.save()) tessary_notice("Could not save settings. Check that this game folder is writable.");
}

void apply_and_save() {
    tessary_apply_players();
    save_or_notice();
}

std::string detect(SDL_Gamepad* g) {
    for (int b = 0; b < 26; ++b)
        if (SDL_GetGamepadButton(g, static_cast<SDL_GamepadButton>(b))) {
            const char* n = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(b));
            return n ? n : "";
        }
    for (int a = 0; a < 6; ++a) {
        const int v = SDL_GetGamepadAxis(g, static_cast<SDL_GamepadAxis>(a));
        if (v > k_capture_axis || v < -k_capture_axis) {
            const char* n = SDL_GetGamepadStringForAxis(static_cast<SDL_GamepadAxis>(a));
            return std::string(n ? n : "") + (v < 0 ? "-" : "+");
        }
    }
    return "";
}

void choose_device(int p) {
    std::vector<std::string> buttons = {"Automatic controller", "Keyboard", "None"};
    int count = 0;
    SDL_JoystickID* list = SDL_GetJoysticks(&count);
    std::vector<int> positions;  // index in SDL's list of each listed gamepad
    for (int i = 0; list && i < count; ++i) {
        if (!SDL_IsGamepad(list[i])) continue;
        const char* name = SDL_GetGamepadNameForID(list[i]);
        buttons.push_back(std::to_string(positions.size() + 1) + ": " + (name && *name ? name : "Controller"));
        positions.push_back(i);
    }
    SDL_free(list);
    buttons.push_back("Cancel");
    const int g = tessary_dialog("Choose controller", "Connect your wired PS4 controller before opening this list.",
                                 buttons);
    if (g < 0 || g == static_cast<int>(buttons.size()) - 1) return;
    const std::string prefix = "player" + std::to_string(p) + ".";
    std::string guid;
    if (g >= 3) {
        int n = 0;
        SDL_JoystickID* fresh = SDL_GetJoysticks(&n);
        const int pos = positions[static_cast<std::size_t>(g - 3)];
        if (fresh && pos < n) {
            char text[40];
            SDL_GUIDToString(SDL_GetJoystickGUIDForID(fresh[pos]), text, sizeof text);
            guid = text;
        }
        SDL_free(fresh);
    }
    tessary_port.set(prefix + "kind", g == 1 ? "1" : (g == 2 ? "0" : "2"));
    tessary_port.set(prefix + "guid", guid);
    apply_and_save();
}

void map_buttons(int p) {
    int page = 0;
    for (;;) {
        std::vector<std::string> buttons;
        for (int i = 0; i < k_page_inputs; ++i) buttons.push_back(controller_map[page * k_page_inputs + i].name);
        buttons.push_back("Next page");
        buttons.push_back("Back");
        const int g = tessary_dialog("Map buttons", "Choose a PS1 button or stick direction.", buttons);
        if (g < 0 || g == k_page_inputs + 1) return;
        if (g == k_page_inputs) {
            page = (page + 1) % k_pages;
            continue;
        }
        const std::string input = controller_map[page * k_page_inputs + g].name;
        PlayerInput& slot = g_players[p];
        if (!slot.gamepad) {
            tessary_notice("Select a connected controller first.");
            continue;
        }
        const int32_t instance = slot.instance_id;
        const int begin = tessary_dialog("Map controller button",
                                         "Bind " + input +
                                             ".\nRelease the controller, then click Begin.\nPress the desired button "
                                             "or move a stick. Escape cancels. Timeout: 15 seconds.",
                                         {"Begin", "Cancel"});
        if (begin != 0) continue;
        const std::string capture = controller_menu_capture(p, input);
        if (!capture.empty() && slot.gamepad && slot.instance_id == instance) {
            tessary_port.set("map." + std::string(slot.guid) + "." + input, capture);
            apply_and_save();
        } else {
            tessary_notice("No binding saved. The capture was cancelled, timed out, or the controller disconnected.");
        }
    }
}

void pad_mode(int p) {
    const int g = tessary_dialog("PS1 pad mode", "Older games may require Digital mode.", {"Analog", "Digital", "Cancel"});
    if (g != 0 && g != 1) return;
    tessary_port.set("player" + std::to_string(p) + ".mode", g == 0 ? "1" : "2");
    apply_and_save();
}

void deadzone(int p) {
    const int r = tessary_dialog("Deadzone", "Choose stick deadzone", {"5%", "10%", "15%", "20%", "Cancel"});
    if (r < 0 || r > 3) return;
    tessary_port.set("player" + std::to_string(p) + ".deadzone", std::to_string((r + 1) * k_axis_max / 20));
    apply_and_save();
}

void player_menu(int p) {
    for (;;) {
        const PlayerInput& s = g_players[p];
        std::string device = "No controller connected";
        if (s.gamepad) {
            const char* n = SDL_GetGamepadName(s.gamepad);
            device = n ? n : "";
        } else if (s.kind == PLAYER_KEYBOARD) {
            device = "Keyboard";
        }
        const std::string message = "Device: " + device + "\nMode: " + (s.mode == PAD_MODE_DIGITAL ? "Digital" : "Analog") +
                                    "\nDeadzone: " + std::to_string(s.deadzone * 100 / k_axis_max) + "%";
        const int g = tessary_dialog("Player " + std::to_string(p + 1), message,
                                     {"Choose device", "Map buttons", "Pad mode", "Deadzone", "Back"});
        switch (g) {
        case 0: choose_device(p); break;
        case 1: map_buttons(p); break;
        case 2: pad_mode(p); break;
        case 3: deadzone(p); break;
        default: return;
        }
    }
}
}  // namespace

std::string controller_menu_capture(int p, const std::string& input) {
    SDL_Gamepad* g = g_players[p].gamepad;
    const char* old = sdl_window ? SDL_GetWindowTitle(sdl_window) : nullptr;
    const std::string saved = old ? old : "";
    if (sdl_window)
        SDL_SetWindowTitle(sdl_window, ("Bind " + input + " - press button / move stick (Esc cancels)").c_str());
    const uint64_t start = SDL_GetTicks();
    bool released = false, cancelled = false;
    std::string capture;
    while (SDL_GetTicks() - start <= k_capture_ms) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_EVENT_QUIT) {
                // Kept for the event drain, which ends the program after the menu.
                SDL_PushEvent(&e);
                quit = true;
                break;
            }
            if (e.type == SDL_EVENT_KEY_DOWN && e.key.key == SDLK_ESCAPE) cancelled = true;
        }
        if (quit || cancelled || !g || !SDL_GamepadConnected(g)) break;
        const std::string d = detect(g);
        if (d.empty()) released = true;
        else if (released) {
            capture = d;
            break;
        }
        SDL_Delay(10);
    }
    if (sdl_window) SDL_SetWindowTitle(sdl_window, saved.c_str());
    return capture;
}

void tessary_controller_menu() {
    const int g = tessary_dialog("Controllers", "Select player", {"Player 1", "Player 2", "Back"});
    if (g != 0 && g != 1) return;
    player_menu(g);
}
