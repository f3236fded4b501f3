// GPU-side services of subsystems that are not built yet. The OpenGL
// renderer wants no depth, runs no frame generation and has no texture
// banks, so triangle preparation takes its software paths.
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

int gl_renderer_pgxp_render_wanted() { return 0; }
int gl_renderer_frame_generation() { return 0; }
void gl_renderer_fg_source(const u32*, const i32 (*)[3], const u32*, const int*, const int*) {}
void gl_renderer_note_wide_triangle_recovery(int) {}
int gl_renderer_select_texture_bank(u32) { return 0; }
int gl_renderer_select_texture_bank_live_clut(int) { return 0; }
int gl_renderer_texture_banks_supported() { return 0; }
