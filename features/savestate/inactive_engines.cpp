// The rewind feature and the rollback-netplay engine are not part of this
// system: their entry points answer as inactive engines would, so that the
// front end, the interrupt check and the save-state poll need no special
// cases. The only state is the rewind title block.
#include <cstdint>

#include "features/savestate/savestate.h"
#include "frontend/frontend_services.h"
#include "runtime/core/cpu_state.h"

namespace {
int s_rewind_title_blocked = 0;
}  // namespace

int psx_rewind_title_blocked() { return s_rewind_title_blocked; }
int psx_rewind_set_title_blocked(bool blocked) {
    s_rewind_title_blocked = blocked ? 1 : 0;
    return s_rewind_title_blocked;
}
void psx_rewind_set_enabled(int) {}
void psx_rewind_set_depth(int) {}
void psx_rewind_set_interval(int) {}
void psx_rewind_configure(std::uint32_t, std::uint32_t) {}
void psx_rewind_shutdown() {}
void psx_rewind_note_frame() {}
void psx_rewind_poll(CPUState*, u32) {}
void psx_rewind_nav_held(int, int, int, int, uint32_t) {}
void psx_rewind_present_tick(uint32_t) {}
int psx_rewind_is_open() { return 0; }
int psx_rewind_needs_present() { return 0; }
int psx_rewind_toggle() { return 0; }
int psx_rewind_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}
float psx_rewind_slide() { return 0.0f; }

// No rollback keeps a sticky resume PC or recovers a null one.
u32 psx_netplay_rb_sticky_bb_pc() { return 0; }
int psx_netplay_rb_recover_null_pc(CPUState*, u32*) { return 0; }
