// The GPU's widescreen layer until it is built: the whole projection (never
// only the local view) would widen. Its configuration is kept by the GPU's
// widescreen seam.
#include "frontend/mod_setters.h"

int gpu_ws_local_view_only() { return 0; }
void gpu_ws_set_auto_ui_proportional(int) {}
