// Temporal interpolation of the OpenGL renderer until it is built: it never
// owns the present cadence.
#include "frontend/frontend_services.h"

int gl_renderer_interp_owns_cadence() { return 0; }
