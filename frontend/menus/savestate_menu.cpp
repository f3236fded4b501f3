// Save-state menu and rewind pause loops, and the input guard.
#include "frontend/menus/savestate_menu.h"

#include <SDL3/SDL.h>

#include <cstdio>

#include "features/savestate/savestate.h"
#include "features/savestate/slots.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/input/button_map.h"
#include "frontend/input/host_keymap.h"
#include "frontend/input/keybinds.h"
#include "frontend/input/local_mouse.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/input/player_slots.h"
#include "frontend/osd.h"
#include "frontend/presenter.h"
#include "render/gl/gl_present.h"

namespace {
constexpr int k_slots = 12;
constexpr uint32_t k_guard_min_ms = 90, k_guard_max_ms = 700;
constexpr uint32_t k_step_repeat_ms = 160;
constexpr int k_stick_threshold = 16000;
constexpr uint32_t k_loop_sleep_ms = 8;

int s_prev_load = 0, s_prev_save = 0, s_prev_cancel = 0, s_prev_toggle = 0;
int s_held_dir = 0;
uint32_t s_last_step = 0;

uint32_t now_ms() { return static_cast<uint32_t>(SDL_GetTicks()); }
bool before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

void close_menu() {
    savestate_menu_open = false;
    psx_savestate_menu_set_state(0, savestate_menu_slot);
    host_osd_push("Save states closed", 800);
}

void select_slot(int slot) {
    savestate_menu_slot = ((slot % k_slots) + k_slots) % k_slots;
    psx_savestate_menu_set_state(1, savestate_menu_slot);
}

bool pad_button(SDL_Gamepad* g, SDL_GamepadButton b) { return g && SDL_GetGamepadButton(g, b); }

void pad_pass() {
    SDL_Gamepad* g = g_players[0].gamepad;
    const uint32_t now = now_ms();
    const int x = g ? SDL_GetGamepadAxis(g, SDL_GAMEPAD_AXIS_LEFTX) : 0;
    const bool prev = pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_LEFT) || pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_UP) ||
                      x < -k_stick_threshold;
    const bool next = pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_RIGHT) || pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_DOWN) ||
                      x > k_stick_threshold;
    const int dir = next ? 1 : (prev ? -1 : 0);
    const int load = pad_button(g, SDL_GAMEPAD_BUTTON_SOUTH);
    const int save = pad_button(g, SDL_GAMEPAD_BUTTON_WEST);
    int cancel = pad_button(g, SDL_GAMEPAD_BUTTON_EAST);
    const int toggle = hotkey_shortcut_down(1, g_hotkey_pad_save_state_menu);
    if (savestate_menu_ignore_toggle_release) {
        if (!toggle) savestate_menu_ignore_toggle_release = false;
    } else if (toggle && !s_prev_toggle) {
        cancel = 1;
    }
    if (load && !s_prev_load) savestate_menu_submit(false);
    if (save && !s_prev_save) savestate_menu_submit(true);
    if (cancel && !s_prev_cancel && savestate_menu_open) close_menu();
    s_prev_load = load;
    s_prev_save = save;
    s_prev_cancel = cancel;
    s_prev_toggle = toggle;
    if (!savestate_menu_open) return;
    if (dir == 0) {
        s_held_dir = 0;
    } else if (dir != s_held_dir || now - s_last_step >= k_step_repeat_ms) {
        select_slot(savestate_menu_slot + dir);
        s_held_dir = dir;
        s_last_step = now;
    }
}

// A window close inside a pause loop ends the program at once.
void quit_now() {
    std::fflush(stdout);
    host_frame_quit_now();
}

void loop_begin() {
    psx_local_mouse_begin(sdl_window, false);
    psx_local_mouse_reset();
}

void loop_end() {
    psx_local_mouse_reset();
    savestate_input_guard_arm();
}

void devices_event(const SDL_Event& e) {
    if (e.type == SDL_EVENT_GAMEPAD_REMOVED) {
        close_controller();
        refresh_player_devices();
    } else if (e.type == SDL_EVENT_GAMEPAD_ADDED) {
        refresh_player_devices();
    }
}
}  // namespace

bool savestate_menu_open = false;
int32_t savestate_menu_slot = 0;
int32_t savestate_menu_open_key = 0;
bool savestate_menu_ignore_toggle_release = false;
uint32_t g_savestate_input_guard_min_until = 0;
uint32_t g_savestate_input_guard_max_until = 0;

void savestate_menu_set_open(bool open, int open_key) {
    if (open) {
        savestate_menu_open = true;
        savestate_menu_ignore_toggle_release = true;
        savestate_menu_open_key = open_key;
        psx_savestate_menu_set_state(1, savestate_menu_slot);
    } else {
        close_menu();
    }
}

bool savestate_menu_key(int k, bool repeat, unsigned mods) {
    if (repeat || (savestate_menu_open_key && k == savestate_menu_open_key)) return false;
    if (k >= '1' && k <= '9') select_slot(k - '1');
    else if (k == '0') select_slot(9);
    else if (k == '-') select_slot(10);
    else if (k == '=') select_slot(11);
    else if (host_keymap_match_event(ACTION_SAVE_STATE_MENU, k, 0, mods) || k == SDLK_ESCAPE || k == SDLK_BACKSPACE)
        close_menu();
    else if (k == SDLK_LEFT || k == SDLK_UP) select_slot(savestate_menu_slot - 1);
    else if (k == SDLK_RIGHT || k == SDLK_DOWN) select_slot(savestate_menu_slot + 1);
    else if (k == SDLK_RETURN || k == SDLK_SPACE) savestate_menu_submit((mods & SDL_KMOD_SHIFT) != 0);
    else if (k == 'l') savestate_menu_submit(false);
    else if (k == 's') savestate_menu_submit(true);
    else return false;
    return true;
}

void savestate_menu_host_pause_loop() {
    loop_begin();
    while (savestate_menu_open) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            psx_local_mouse_event(e);
            if (e.type == SDL_EVENT_QUIT) quit_now();
            if (e.type == SDL_EVENT_KEY_UP && static_cast<int>(e.key.key) == savestate_menu_open_key)
                savestate_menu_open_key = 0;
            devices_event(e);
            if (e.type == SDL_EVENT_KEY_DOWN) savestate_menu_key(static_cast<int>(e.key.key), e.key.repeat, e.key.mod);
        }
        pad_pass();
        rewind_pause_present();
        if (savestate_menu_open) SDL_Delay(k_loop_sleep_ms);
    }
    loop_end();
}

void rewind_host_pause_loop() {
    loop_begin();
    while (psx_rewind_is_open()) {
        if (g_headless) {
            rewind_poll_nav(now_ms());
            SDL_Delay(1);
            continue;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_EVENT_QUIT) quit_now();
            if (e.type == SDL_EVENT_KEY_DOWN && !e.key.repeat &&
                host_keymap_match_event(ACTION_REWIND, static_cast<int>(e.key.key), e.key.scancode, e.key.mod))
                psx_rewind_toggle();
            devices_event(e);
        }
        rewind_poll_nav(now_ms());
        rewind_pause_present();
        SDL_Delay(k_loop_sleep_ms);
    }
    loop_end();
}

void savestate_menu_submit(bool save) {
    const int s = savestate_menu_slot;
    if (savestate_title_blocked()) {
        host_osd_push("Save states are unavailable in this game mode", 1800);
        return;
    }
    int accepted = 0;
    if (save) {
        accepted = savestate_request_save(s);
    } else {
        if (!savestate_slot_exists(s)) {
            char text[48];
            std::snprintf(text, sizeof text, "Slot %d is empty", s + 1);
            host_osd_push(text, 1200);
            return;
        }
        psx_local_mouse_reset();
        savestate_input_guard_arm();
        accepted = savestate_request_load(s);
    }
    if (accepted && savestate_menu_open) {
        savestate_menu_open = false;
        psx_savestate_menu_set_state(0, s);
    }
}

void savestate_input_guard_arm() {
    const uint32_t now = now_ms();
    g_savestate_input_guard_min_until = now + k_guard_min_ms;
    g_savestate_input_guard_max_until = now + k_guard_max_ms;
    if (g_savestate_input_guard_max_until == 0) g_savestate_input_guard_max_until = 1;
}

bool savestate_input_guard_active() {
    if (g_savestate_input_guard_max_until == 0) return false;
    const uint32_t now = now_ms();
    if (!before(now, g_savestate_input_guard_max_until)) {
        g_savestate_input_guard_min_until = g_savestate_input_guard_max_until = 0;
        return false;
    }
    if (before(now, g_savestate_input_guard_min_until)) return true;
    const char* keys = input_keyboard_state();
    bool held = false;
    if (keys) {
        for (SDL_Scancode sc : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE, SDL_SCANCODE_L})
            held = held || keys[sc];
        held = held || psx_keybinds_pad_word(keys, 1) != 0xFFFF;
    }
    if (!held) {
        int count = 0;
        SDL_JoystickID* list = SDL_GetJoysticks(&count);
        for (int i = 0; list && i < count && !held; ++i) {
            if (!SDL_IsGamepad(list[i])) continue;
            SDL_Gamepad* g = SDL_GetGamepadFromID(list[i]);
            if (!g) g = SDL_OpenGamepad(list[i]);
            for (int b = 0; g && b < 26 && !held; ++b) held = SDL_GetGamepadButton(g, static_cast<SDL_GamepadButton>(b));
        }
        SDL_free(list);
    }
    if (held) return true;
    g_savestate_input_guard_min_until = g_savestate_input_guard_max_until = 0;
    return false;
}

void rewind_pause_present() {
    psx_rewind_present_tick(now_ms());
    // OpenGL shows the last frame again, with the overlays drawn over it
    // (frame interpolation, which this would suspend, is not part of this
    // renderer).
    if (g_gl_active) {
        gl_renderer_present_hold_last();
        return;
    }
    if (g_vk_active || !sdl_renderer) return;
    SDL_SetRenderDrawColor(sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_renderer);
    if (sdl_texture && s_sw_hold_valid) {
        const SDL_FRect src{static_cast<float>(s_sw_hold_src.x), static_cast<float>(s_sw_hold_src.y),
                            static_cast<float>(s_sw_hold_src.w), static_cast<float>(s_sw_hold_src.h)};
        const SDL_FRect dst{static_cast<float>(s_sw_hold_dst.x), static_cast<float>(s_sw_hold_dst.y),
                            static_cast<float>(s_sw_hold_dst.w), static_cast<float>(s_sw_hold_dst.h)};
        SDL_RenderTexture(sdl_renderer, sdl_texture, &src, &dst);
    }
    host_osd_draw_sdl(sdl_renderer);
    SDL_RenderPresent(sdl_renderer);
}

void rewind_poll_nav(uint32_t now) {
    const char* keys = input_keyboard_state();
    auto key = [&](SDL_Scancode sc) { return keys && keys[sc]; };
    bool confirm = key(SDL_SCANCODE_RETURN) || key(SDL_SCANCODE_SPACE);
    bool cancel = key(SDL_SCANCODE_ESCAPE) || key(SDL_SCANCODE_BACKSPACE);
    bool right = key(SDL_SCANCODE_RIGHT);
    bool left = key(SDL_SCANCODE_LEFT);
    const PlayerInput& p = g_players[0];
    uint16_t word = 0xFFFF;
    if (p.kind == PLAYER_GAMEPAD)
        word = controller_pad_buttons(controller_map_for(p), p.gamepad, true, p.deadzone, g_p1_claimed_buttons);
    else if (p.kind == PLAYER_KEYBOARD)
        word = psx_keybinds_pad_word(keys, 1);
    left = left || !(word & 0x0080);
    right = right || !(word & 0x0020);
    confirm = confirm || !(word & 0x4000);
    cancel = cancel || !(word & 0x0001) || !(word & 0x0004) || !(word & 0x2000);
    if (SDL_Gamepad* g = p.gamepad) {
        const int x = SDL_GetGamepadAxis(g, SDL_GAMEPAD_AXIS_LEFTX);
        left = left || pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_LEFT) || x < -k_stick_threshold;
        right = right || pad_button(g, SDL_GAMEPAD_BUTTON_DPAD_RIGHT) || x > k_stick_threshold;
        confirm = confirm || pad_button(g, SDL_GAMEPAD_BUTTON_SOUTH);
        cancel = cancel || pad_button(g, SDL_GAMEPAD_BUTTON_EAST) || pad_button(g, SDL_GAMEPAD_BUTTON_BACK) ||
                 pad_button(g, SDL_GAMEPAD_BUTTON_RIGHT_STICK);
    }
    psx_rewind_nav_held(left, right, confirm, cancel, now);
}
