// Shared state between the render-pass transaction, its guards and its
// checkpoint (not part of the interface).
#pragma once
#include "runtime/core/types.h"

// A render pass is running (guest time frozen for it).
int render_pass_running();
// Counts and reports a refused device read; aborts the running pass when its
// abort point is armed (does not return then).
void render_pass_device_read_refused(u32 phys, u32 width);
// Text of the last abort's repaired nesting state (192 characters).
char* render_pass_abort_detail_buffer();
