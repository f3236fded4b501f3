// What the VBlank host frame asks of input and the menus each frame.
#pragma once
#include <cstdint>

// Begins the local-mouse frame; returns whether live pad input stands.
int input_begin_frame(int live);
void input_reset_local_mouse();
// Samples the pads into the serial port (windowed runs).
void input_sample_pads();
// Updates SDL's gamepad state before a low-latency re-sample.
void input_update_gamepads();
void input_apply_env_pad_hold();
// Player 1's held gamepad buttons 0..25 (0 without a gamepad).
uint32_t input_p1_gamepad_buttons();
// A host key-map action held in this frame's keyboard state.
int input_keymap_action_down(int action);
// Player slot 1 or 2: has an open gamepad; rumble on it (0 on success).
int input_slot_has_gamepad(int slot);
int input_slot_rumble(int slot, uint16_t low, uint16_t high, uint32_t duration_ms);
// The four pad hotkey codes (rewind, save-state menu, fast forward, fast-forward toggle).
void input_pad_hotkey_codes(int out[4]);
// Drains host events; 1 when the program must stop.
int sdl_drain_events();
// Player 1's pad hotkey held this frame: 0 rewind, 1 save-state menu, 2 fast forward, 3 fast-forward toggle.
int menus_hotkey_down(int index);
void savestate_menu_pause_loop();
void rewind_pause_loop();
