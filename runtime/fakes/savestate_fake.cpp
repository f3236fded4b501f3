// Save states and netplay rollback until they are built.
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"

int psx_netplay_rb_recover_null_pc(CPUState*, u32*) { return 0; }

// Save-state slots are not scoped per disc yet.
void savestate_set_disc_scope(int) {}
// No save, load, self-check or rewind request is ever pending.
void savestate_poll(CPUState*, u32) {}
void psx_selfcheck_poll(CPUState*, u32) {}
int psx_selfcheck_enabled() { return 0; }
void psx_rewind_poll(CPUState*, u32) {}

// Start-up: save states are not built; nothing can be staged.
#include "features/savestate/savestate.h"
// No boot save state is ever requested.
void boot_state_trigger_capture(CPUState*) {}
void savestate_configure(const char*, std::uint32_t, std::uint32_t, const char*, std::uint32_t) {}
int savestate_request_load(int) { return 0; }
void psx_rewind_set_enabled(int) {}
void psx_rewind_set_depth(int) {}
void psx_rewind_set_interval(int) {}
void psx_rewind_configure(std::uint32_t, std::uint32_t) {}
void psx_rewind_shutdown() {}

// The save-state, rewind and self-check services the host frame asks, until
// save states are built: the menu opens and closes but draws nothing and
// no slot holds a state, the rewind browser never opens, no title block is
// set, and the self-check never owns input or re-simulates.
#include <cstdint>

namespace {
int s_rewind_title_blocked = 0;
int s_savestate_title_blocked = 0;
// The menu's open state and slot (the host runs its pause loop while it is open).
int s_menu_open = 0;
int s_menu_slot = 0;
}  // namespace

int psx_savestate_menu_needs_present() { return s_menu_open; }
void psx_savestate_menu_set_state(int open, int slot) {
    s_menu_open = open ? 1 : 0;
    s_menu_slot = slot < 0 ? 0 : (slot > 11 ? 11 : slot);
}
void psx_savestate_menu_note_slots_changed() {}
int psx_rewind_is_open() { return 0; }
int psx_rewind_needs_present() { return 0; }
int psx_rewind_toggle() { return 0; }
void psx_rewind_note_frame() {}
void psx_rewind_present_tick(uint32_t) {}
void psx_rewind_nav_held(int, int, int, int, uint32_t) {}
int psx_rewind_title_blocked() { return s_rewind_title_blocked; }
int psx_rewind_set_title_blocked(bool blocked) {
    s_rewind_title_blocked = blocked ? 1 : 0;
    return s_rewind_title_blocked;
}
int savestate_set_title_blocked(bool blocked) {
    s_savestate_title_blocked = blocked ? 1 : 0;
    return 1;
}
int psx_rewind_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}
int psx_savestate_menu_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    return psx_rewind_overlay_image(pixels, width, height);
}
float psx_rewind_slide() { return 0.0f; }
// No slot holds a state and a save request is refused.
int savestate_slot_exists(int) { return 0; }
int savestate_request_save(int) { return 0; }
bool savestate_title_blocked() { return s_savestate_title_blocked != 0; }
int psx_selfcheck_input_locked() { return 0; }
int psx_selfcheck_resim_active() { return 0; }
int psx_selfcheck_replay_input() { return 0; }
int psx_selfcheck_mash_override(uint16_t*) { return 0; }
void psx_selfcheck_finish_frame(int) {}
void psx_selfcheck_note_pad(unsigned, int, uint8_t, uint8_t, uint8_t, uint8_t, int) {}
void psx_selfcheck_flush_load() {}
