// The host frame counter: host frames run since start, read by the rest of
// the runtime (trace rings, frame stamps, BIOS modules) through
// psx_sched_frame_counter and s_frame_count. The host frame advances it once
// per VBlank; it lives with the scheduler so that readers need nothing else.
#include "runtime/core/scheduler_services.h"

u32 s_frame_count = 0;

u32 psx_sched_frame_counter() { return s_frame_count; }
