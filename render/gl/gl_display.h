// The displayed picture's services: reading the displayed VRAM area back at
// internal resolution, the upload policy while a 24-bit (movie) display is
// shown, and the dual-raster switch.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

// Reads (x, y, w, h) at the output scale S as B, G, R, A bytes (alpha 255),
// rows stride bytes apart in VRAM order; returns w·S·h·S or 0 when refused.
int gl_read_display_argb(i32 x, i32 y, i32 w, i32 h, u32* out, i32 stride, size_t max_pixels, i32* out_w, i32* out_h);
int gl_renderer_read_display_hires(i32 x, i32 y, i32 w, i32 h, u32* out, size_t max_pixels, i32* out_w, i32* out_h);
// The same read when possible, else the software renderer's render of the
// display from the CPU image.
int gl_renderer_capture_display_hires(u32* out, i32 stride, i32 x, i32 y, i32 w, i32 h);
// Enters or leaves the upload skip of a 24-bit display; runs before every
// draw of the backend and before the display is read.
void depth24_upload_policy();
int gl_renderer_set_cpu_auth_dual(int on);
int gl_renderer_cpu_auth_dual();
