// Keyboard (and mouse button) bindings of the emulated pads: five players,
// a main and an alternate binding per PS1 input, kept in "keybinds.ini".
#pragma once
#include <cstdint>
#include <string>

constexpr int k_keybind_players = 5;
constexpr int k_keybind_code_max = 517;  // 1..511 scancodes, 513..517 mouse buttons 1..5
constexpr int k_keybind_mouse_base = 512;

extern "C" {
void psx_keybinds_init(const char* program_path);
int psx_keybinds_save();
const int32_t* psx_keybinds_get();
uint16_t psx_keybinds_pad_word(const char* keys, unsigned player);
void psx_keybinds_sticks(const char* keys, unsigned player, uint8_t sticks[4]);
int psx_keybinds_dpad_active(const char* keys, unsigned player);
void psx_keybinds_host_keys(const void* keys, char* out);
void psx_keybinds_suppress_control(unsigned player, unsigned code);
void psx_keybinds_release_control(unsigned player, unsigned code);
int psx_keybinds_control_suppressed(unsigned player, unsigned code);
int psx_keybinds_button_count();
const char* psx_keybinds_button_name(unsigned row);
const char* psx_keybinds_button_label(unsigned row);
int psx_keybinds_get_button(unsigned player, unsigned row);
int psx_keybinds_get_button_alt(unsigned player, unsigned row);
void psx_keybinds_set_button(unsigned player, unsigned row, int code);
void psx_keybinds_set_button_alt(unsigned player, unsigned row, int code);
void psx_keybinds_reset_player(unsigned player);
}
int name_to_scancode(const char* name);
// The folder a program path names ("" or ending in a separator).
std::string keybinds_program_folder(const char* program_path);
// The file path in use.
const char* psx_keybinds_path();
// Mouse button state seam (SDL_GetMouseState's button bits); null restores SDL.
void psx_keybinds_set_mouse_state_for_tests(uint32_t (*read)());
