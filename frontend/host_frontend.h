// Host frontend services that start-up calls.
#pragma once

// Loads the hotkeys from an ini file, or the defaults for a null path.
void host_keymap_load(const char* path);
