// OpenGL renderer and render passes until they are built: no render pass
// filters guest reads.
#include "runtime/core/pending_services.h"

int render_pass_mmio_read_allowed(u32, int) { return 1; }
