// Save states and netplay rollback until they are built.
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"

int psx_netplay_rb_recover_null_pc(CPUState*, u32*) { return 0; }

// No self-check or rewind request is ever pending.
void psx_selfcheck_poll(CPUState*, u32) {}
int psx_selfcheck_enabled() { return 0; }
void psx_rewind_poll(CPUState*, u32) {}

// Rewind is not built.
#include "features/savestate/savestate.h"
void psx_rewind_set_enabled(int) {}
void psx_rewind_set_depth(int) {}
void psx_rewind_set_interval(int) {}
void psx_rewind_configure(std::uint32_t, std::uint32_t) {}
void psx_rewind_shutdown() {}

// The rewind and self-check services the host frame asks, until they are
// built: the rewind browser never opens, and the self-check never owns
// input or re-simulates.
#include <cstdint>

namespace {
int s_rewind_title_blocked = 0;
}  // namespace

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
int psx_rewind_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}
float psx_rewind_slide() { return 0.0f; }
int psx_selfcheck_input_locked() { return 0; }
int psx_selfcheck_resim_active() { return 0; }
int psx_selfcheck_replay_input() { return 0; }
int psx_selfcheck_mash_override(uint16_t*) { return 0; }
void psx_selfcheck_finish_frame(int) {}
void psx_selfcheck_note_pad(unsigned, int, uint8_t, uint8_t, uint8_t, uint8_t, int) {}
void psx_selfcheck_flush_load() {}

// Netplay never runs: save states are always supported, no peer is host
// and no rollback keeps a sticky resume PC.
int psx_mod_netplay_savestates_supported() { return 1; }
int psx_netplay_is_host() { return 0; }
u32 psx_netplay_rb_sticky_bb_pc() { return 0; }
