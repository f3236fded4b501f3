// SDL event drain and hotkeys.
#include "frontend/menus/event_drain.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/mods/mod_runtime.h"
#include "frontend/frame_speed.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/input/host_keymap.h"
#include "frontend/input/local_mouse.h"
#include "frontend/input/player_slots.h"
#include "frontend/menus/controller_menu.h"
#include "frontend/menus/dialogs.h"
#include "frontend/menus/savestate_menu.h"
#include "frontend/mod_setters.h"
#include "frontend/osd.h"
#include "frontend/port_ini.h"
#include "frontend/present_diag.h"
#include "frontend/window.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr unsigned k_menu_mod_mask = 0x0FC0;  // Ctrl, Alt, GUI
constexpr int k_ff_default = 4;
int s_ff_multiplier = -2;  // -2 not read yet

std::string settings_path() { return tessary_port.path().string(); }

void f_key_menu(SDL_Keycode k) {
    if (k == SDLK_F1) {
        const int g = tessary_dialog("Game settings",
                                     "F1: Interface / settings\nF2: Display\nF8: Controllers and button mapping\nF9: "
                                     "Diagnostics\nF5: Cheat status\nChanges are saved separately for this game.",
                                     {"Display", "Controllers", "Diagnostics", "Close"});
        if (g == 0) tessary_display_menu();
        else if (g == 1) tessary_controller_menu();
        else if (g == 2) tessary_notice("Settings file:\n" + settings_path());
    } else if (k == SDLK_F2) {
        tessary_display_menu();
    } else if (k == SDLK_F5) {
        tessary_notice("Cheats are not implemented in this build.\nThis menu does not apply cheat codes.");
    } else if (k == SDLK_F8) {
        tessary_controller_menu();
    } else if (k == SDLK_F9) {
        int w = 0, h = 0;
        if (sdl_window) SDL_GetWindowSize(sdl_window, &w, &h);
        tessary_notice("Native port diagnostics\nWindow: " + std::to_string(w) + " x " + std::to_string(h) +
                       "\nRenderer: " + (g_gl_active ? "OpenGL" : "Software fallback") +
                       "\nInternal scale: " + std::to_string(gr_scale()) + "x\nSettings: " + settings_path() +
                       "\nSDL: " + SDL_GetError());
    }
    psx_local_mouse_reset();
    savestate_input_guard_arm();
}

void key_down(const SDL_KeyboardEvent& ev) {
    const SDL_Keycode k = ev.key;
    const unsigned m = ev.mod;
    const int key = static_cast<int>(k);
    const int sc = static_cast<int>(ev.scancode);
    if (!(m & k_menu_mod_mask) && !ev.repeat &&
        (k == SDLK_F1 || k == SDLK_F2 || k == SDLK_F5 || k == SDLK_F8 || k == SDLK_F9)) {
        if (psx_netplay_active()) {
            tessary_notice("Settings cannot be changed during netplay.");
            return;
        }
        f_key_menu(k);
        return;
    }
    const bool ctrl_c = (k == SDLK_C) && (m & SDL_KMOD_CTRL);
    if (ev.repeat) {
        if (!ctrl_c && !host_keymap_match_event(ACTION_VOLUME_UP, key, sc, m) &&
            !host_keymap_match_event(ACTION_VOLUME_DOWN, key, sc, m))
            return;
    }
    if (!ev.repeat && host_keymap_match_event(ACTION_REWIND, key, sc, m)) {
        psx_local_mouse_reset();
        psx_rewind_toggle();
    } else if (!ev.repeat && host_keymap_match_event(ACTION_SAVE_STATE_MENU, key, sc, m)) {
        psx_local_mouse_reset();
        if (psx_rewind_is_open()) return;
        savestate_menu_set_open(!savestate_menu_open, key);
    } else if (ctrl_c) {
        // Forces a CD reinsertion (a debugging aid kept on purpose).
        std::printf("[DEBUG] Forzando reinserci\xC3\xB3n de CD...\n");
        debug_force_cd_reinsert();
        host_osd_push("CD reinsert", 1500);
    } else if (!ev.repeat && host_keymap_match_event(ACTION_TURBO_TOGGLE, key, sc, m)) {
        fast_forward_toggle_flip();
    } else if (!ev.repeat && host_keymap_match_event(ACTION_CAPTURE_MARK, key, sc, m)) {
        host_osd_push("Capture mark needs a debug-tools build", 2000);
    } else if (!ev.repeat && host_keymap_match_event(ACTION_DISPLAY_PERF, key, sc, m)) {
        fps_telemetry_toggle();
    } else if (!ev.repeat && host_keymap_match_event(ACTION_SCANLINES, key, sc, m)) {
        float strength = 0.0f;
        const int on = psx_video_get_scanlines(&strength) ? 0 : 1;
        psx_video_set_scanlines(on, strength);
        char text[48];
        std::snprintf(text, sizeof text, "Scanlines %s", on ? "on" : "off");
        host_osd_push(text, 1200);
    } else if (host_keymap_match_event(ACTION_VOLUME_UP, key, sc, m)) {
        host_volume_adjust(5);
    } else if (host_keymap_match_event(ACTION_VOLUME_DOWN, key, sc, m)) {
        host_volume_adjust(-5);
    } else if (!ev.repeat && host_keymap_match_event(ACTION_FULLSCREEN, key, sc, m)) {
        const int cur = psx_window_fullscreen_mode();
        const int next = cur != 0 ? 0 : (g_fullscreen != 0 ? g_fullscreen : 1);
        if (psx_window_fullscreen_set(sdl_window, next) != 0) host_osd_push("Fullscreen change failed", 1500);
        else host_osd_push(next == 0 ? "Windowed" : "Fullscreen", 1500);
    }
}
}  // namespace

int fast_forward_toggle_multiplier() {
    if (s_ff_multiplier == -2) {
        s_ff_multiplier = k_ff_default;
        const char* v = std::getenv("PSX_FAST_FORWARD_SPEED");
        if (v && (!std::strcmp(v, "max") || !std::strcmp(v, "MAX") || !std::strcmp(v, "0"))) {
            s_ff_multiplier = -1;
        } else if (v && *v) {
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (*end == '\0' && n >= 2 && n <= 16) s_ff_multiplier = static_cast<int>(n);
        }
    }
    return s_ff_multiplier;
}

void fast_forward_toggle_flip() {
    g_manual_turbo_latched = !g_manual_turbo_latched;
    if (!g_manual_turbo_latched) {
        host_osd_push("Fast forward: off", 900);
        return;
    }
    const int m = fast_forward_toggle_multiplier();
    char text[40];
    if (m < 0) std::snprintf(text, sizeof text, "Fast forward: max (locked)");
    else std::snprintf(text, sizeof text, "Fast forward: %dx (locked)", m);
    host_osd_push(text, 900);
}

void drain_host_event(const SDL_Event& e) {
    if (psx_local_mouse_event(e)) return;
    switch (e.type) {
    case SDL_EVENT_GAMEPAD_ADDED:
        refresh_player_devices();
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        if (static_cast<int32_t>(e.gdevice.which) == g_players[0].instance_id ||
            static_cast<int32_t>(e.gdevice.which) == g_players[1].instance_id)
            close_controller();
        refresh_player_devices();
        break;
    case SDL_EVENT_QUIT:
        host_frame_quit_now();
        break;
    case SDL_EVENT_KEY_DOWN:
        key_down(e.key);
        break;
    default:
        break;
    }
}

bool drain_host_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) drain_host_event(e);
    return true;
}
