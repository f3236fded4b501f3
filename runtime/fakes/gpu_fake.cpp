// GPU services of the widescreen and precision layers that are not built
// yet: no GTE projection is noted, precise clipping and texture correction
// stay off.
#include "runtime/gpu/gpu.h"

void psx_ws_note_gte_project(int) {}
int gpu_ws_precise_nclip_enabled() { return 0; }
void gpu_pgxp_rederive_enable() {}
void gpu_texture_correction_set(int) {}
