// GPU-side services of subsystems that are not built yet. The widescreen
// layer notes no GTE projection and keeps precise NCLIP off. The OpenGL
// renderer wants no depth, runs no frame generation and has no texture
// banks, so triangle preparation takes its software paths.
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

void psx_ws_note_gte_project(int) {}
int gpu_ws_precise_nclip_enabled() { return 0; }

