// Host key map: the ten host actions bound to keys in the "KeyMap" section
// of "config.ini", and player 1's gamepad hotkey codes.
#pragma once
#include <cstddef>
#include <cstdint>

enum HostAction : unsigned {
    ACTION_FULLSCREEN, ACTION_TURBO, ACTION_VOLUME_UP, ACTION_VOLUME_DOWN, ACTION_DISPLAY_PERF,
    ACTION_REWIND, ACTION_SAVE_STATE_MENU, ACTION_SCANLINES, ACTION_TURBO_TOGGLE, ACTION_CAPTURE_MARK,
    ACTION_COUNT
};

extern int32_t g_hotkey_pad_rewind;
extern int32_t g_hotkey_pad_save_state_menu;
extern int32_t g_hotkey_pad_fast_forward;
extern int32_t g_hotkey_pad_fast_forward_toggle;
extern int g_rewind_enabled;

void host_keymap_load(const char* path);
int host_keymap_match_event(unsigned action, int key, int scancode, unsigned mods);
int host_keymap_match(unsigned action, int key, unsigned mods);
int host_keymap_down(unsigned action, const char* keys, unsigned mods);
const char* host_keymap_label(unsigned action, char* buf, size_t size);
int ieq(const char* a, const char* b);
int hotkey_shortcut_down(int action, int code);
