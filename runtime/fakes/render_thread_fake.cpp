// Render-thread services of the OpenGL renderer that are not built yet: the
// thread never runs, so the emulation thread always owns the context and
// there is nothing to hand over or stop.
#include "render/gl/gl_render_thread.h"

int gl_rth_acquire(const char*) { return 0; }
int gl_rth_on() { return 0; }
int gl_rth_on_render_thread() { return 0; }
void gl_rth_stop() {}
