// The OpenGL renderer's presentation until it is built: nothing here
// presents; every call does nothing.
#include "frontend/frontend_services.h"

int gl_renderer_present_vram(int, int, int, int, int, int) { return 0; }
int gl_renderer_present_cpu(const uint32_t*, int, int, int, int, int) { return 0; }
int gl_renderer_present_blank() { return 0; }
void gl_renderer_set_display_aspect(int, int) {}
void gl_renderer_invalidate_present() {}
int gl_renderer_interp_owns_cadence() { return 0; }
