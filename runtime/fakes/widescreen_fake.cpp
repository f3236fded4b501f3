// The GPU's widescreen layer until it is built: configuring it has no
// effect, and the whole projection (never only the local view) would widen.
#include "frontend/mod_setters.h"

void gpu_ws_configure(int, int, uint32_t, int, int) {}
int gpu_ws_local_view_only() { return 0; }
void gpu_ws_set_auto_ui_proportional(int) {}
