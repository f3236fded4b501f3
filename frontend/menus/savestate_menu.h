// The save-state menu and rewind pause loops: while one is open the guest
// stands still inside the VBlank callback; the loop handles its keys and
// pad buttons, presents the last frame with the overlay, and arms the input
// guard when it closes.
#pragma once
#include <cstdint>

extern bool savestate_menu_open;
extern int32_t savestate_menu_slot;
extern int32_t savestate_menu_open_key;
extern bool savestate_menu_ignore_toggle_release;
extern uint32_t g_savestate_input_guard_min_until;
extern uint32_t g_savestate_input_guard_max_until;

void savestate_menu_host_pause_loop();
void rewind_host_pause_loop();
void savestate_menu_submit(bool save);
bool savestate_input_guard_active();
void savestate_input_guard_arm();
void rewind_pause_present();
void rewind_poll_nav(uint32_t now);
// Opens or closes the menu the way the hotkeys do.
void savestate_menu_set_open(bool open, int open_key);
// One key-down event inside the menu (the loop's step 2); false when ignored.
bool savestate_menu_key(int keycode, bool repeat, unsigned mods);
