// Services of other subsystems that the host frame calls and that are not
// built yet; their stand-ins live in runtime/fakes/ (one file per subsystem).
#pragma once
#include <cstdint>

// ---- Input (pads, keyboard, mouse, key map)
void host_keymap_load(const char* path);
// Live pad input stands (no extended pad override); begins the local-mouse frame with it.
int input_begin_frame(int live);
void input_reset_local_mouse();
// Samples the pads into the serial port (windowed runs).
void input_sample_pads();
void input_update_gamepads();
void input_apply_env_pad_hold();
// Applies a self-check button override to the serial port.
void apply_input_override_to_sio(uint16_t buttons);
// Player 1's held gamepad buttons 0..25 (0 without a gamepad).
uint32_t input_p1_gamepad_buttons();
// Host key-map action held (1 fast forward), with the keyboard state read this frame.
int input_keymap_action_down(int action);
// Whether the player slot (1 or 2) has a gamepad; rumble on it: 0 on success, else refused.
int input_slot_has_gamepad(int slot);
int input_slot_rumble(int slot, uint16_t low, uint16_t high, uint32_t duration_ms);
// The four pad hotkey codes (rewind, save-state menu, fast forward, fast-forward toggle).
void input_pad_hotkey_codes(int out[4]);

// ---- Menus and the event drain
// Drains host events; 1 when the program must stop (window closed).
int sdl_drain_events();
// Pad and key hotkeys held this frame: 0 rewind, 1 save-state menu, 2 fast forward, 3 fast-forward toggle.
int menus_hotkey_down(int index);
void savestate_menu_pause_loop();
void rewind_pause_loop();

// ---- Save states, rewind and the self-check
int psx_savestate_menu_needs_present();
void psx_savestate_menu_set_state(int open, int slot);
void psx_savestate_menu_note_slots_changed();
int psx_rewind_is_open();
int psx_rewind_needs_present();
int psx_rewind_toggle();
void psx_rewind_note_frame();
void psx_rewind_present_tick(uint32_t now_ms);
int psx_rewind_title_blocked();
int psx_rewind_set_title_blocked(bool blocked);
int savestate_set_title_blocked(bool blocked);
int psx_rewind_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height);
int psx_savestate_menu_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height);
float psx_rewind_slide();
int psx_selfcheck_input_locked();
int psx_selfcheck_resim_active();
int psx_selfcheck_replay_input();
int psx_selfcheck_mash_override(uint16_t* word);
void psx_selfcheck_finish_frame(int multitap_wanted_but_off);
void psx_selfcheck_flush_load();

// ---- Netplay (reported unavailable)
int psx_netplay_is_resimulating();
void psx_netplay_finish_frame();
void netplay_barrier_admit(int arg);
int psx_netplay_catchup_budget();
void psx_netplay_catchup_consume_frame();

// ---- OpenGL renderer
int gl_renderer_present_vram(int x, int y, int w, int h, int filter, int classic);
int gl_renderer_present(const uint32_t* pixels, int w, int h, int filter, int classic, int visible_w);
int gl_renderer_present_blank();
void gl_renderer_set_swap_interval(int interval);
void gl_renderer_sync_cpu();
void gl_renderer_flush_cpu_uploads();
void gl_renderer_set_display_aspect(int num, int den);
void gl_renderer_restage_vram_after_savestate();
void gl_renderer_invalidate_present();
int gl_renderer_interp_owns_cadence();
