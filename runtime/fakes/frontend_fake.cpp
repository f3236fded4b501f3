// Host frontend until it is built: no host frames have been presented.
#include "runtime/core/scheduler_services.h"

u32 s_frame_count = 0;
u32 psx_sched_frame_counter() { return s_frame_count; }

// Hotkeys keep their defaults until the frontend is built.
#include "frontend/host_frontend.h"
void host_keymap_load(const char*) {}
