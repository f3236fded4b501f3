// Save-state front-end hooks: the save-state subsystem announces results
// and refusals, and after guest state was replaced the host side that
// describes the frames before the load is reset (presentation and pacing
// history, the audio stream position, the 24-bit display tracking).
#pragma once

void psx_frontend_on_savestate_notify(int is_load, int slot, int ok);
void psx_frontend_on_savestate_refused(int ignored_a, int ignored_b, const char* reason);
void psx_frontend_on_savestate_loaded();
void psx_frontend_on_rb_snap_loaded();
// The OSD text of a result ("Saved slot %d" with slot + 1, ...).
void savestate_notify_text(int is_load, int slot, int ok, char* out, int size);
