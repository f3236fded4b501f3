// The host frame's per-frame input and menu steps, over the input and menu
// components.
#include "frontend/input/input_frame.h"

#include <SDL3/SDL.h>

#include "frontend/host_frame.h"
#include "frontend/input/host_keymap.h"
#include "frontend/input/keybinds.h"
#include "frontend/input/local_mouse.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/input/player_slots.h"
#include "frontend/menus/event_drain.h"
#include "frontend/menus/savestate_menu.h"

namespace {
constexpr int k_pad_buttons = 26;
}

int input_begin_frame(int live) {
    psx_local_mouse_begin(sdl_window, live != 0);
    return live;
}
void input_reset_local_mouse() { psx_local_mouse_reset(); }
void input_sample_pads() { sample_pad_into_sio(0); }
void input_update_gamepads() { SDL_UpdateGamepads(); }
void input_apply_env_pad_hold() { env_pad_hold_apply(); }

uint32_t input_p1_gamepad_buttons() {
    SDL_Gamepad* g = g_players[0].gamepad;
    if (!g) return 0;
    uint32_t held = 0;
    for (int b = 0; b < k_pad_buttons; ++b)
        if (SDL_GetGamepadButton(g, static_cast<SDL_GamepadButton>(b))) held |= 1u << b;
    return held;
}

int input_keymap_action_down(int action) {
    // Keys the mouse consumed for player 1 do not trigger host actions.
    char keys[512];
    psx_keybinds_host_keys(input_keyboard_state(), keys);
    return host_keymap_down(static_cast<unsigned>(action), keys, SDL_GetModState());
}

int input_slot_has_gamepad(int slot) { return slot >= 1 && slot <= 2 && g_players[slot - 1].gamepad ? 1 : 0; }

int input_slot_rumble(int slot, uint16_t low, uint16_t high, uint32_t duration_ms) {
    if (!input_slot_has_gamepad(slot)) return 1;
    PlayerInput& p = g_players[slot - 1];
    if (!SDL_RumbleGamepad(p.gamepad, low, high, duration_ms)) return 1;
    p.rumble_small = static_cast<uint8_t>(low >> 8);
    p.rumble_large = static_cast<uint8_t>(high >> 8);
    p.rumble_sent = 1;
    return 0;
}

void input_pad_hotkey_codes(int out[4]) {
    out[0] = g_hotkey_pad_rewind;
    out[1] = g_hotkey_pad_save_state_menu;
    out[2] = g_hotkey_pad_fast_forward;
    out[3] = g_hotkey_pad_fast_forward_toggle;
}

int sdl_drain_events() { return drain_host_events() ? 0 : 1; }

int menus_hotkey_down(int index) {
    int codes[4];
    input_pad_hotkey_codes(codes);
    return index >= 0 && index < 4 ? hotkey_shortcut_down(index, codes[index]) : 0;
}

void savestate_menu_pause_loop() { savestate_menu_host_pause_loop(); }
void rewind_pause_loop() { rewind_host_pause_loop(); }
