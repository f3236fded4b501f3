// Frame generation's controls for the rest of the program: switching it on
// and off, the method, the display refresh and guest rate every frame,
// holds while dynamic resolution changes the internal resolution, the
// counters and costs, the share of a real frame's interval left to it, and
// the JSON status body. The setters take the GL context back from the
// render thread first.
#pragma once
#include "runtime/core/types.h"

void gl_renderer_set_frame_generation(int on);
int gl_renderer_frame_generation();
void gl_renderer_set_frame_generation_method(int method);
int gl_renderer_frame_generation_method();
void gl_renderer_frame_gen_configure(double refresh_hz, double guest_hz);
void gl_renderer_frame_gen_hold(int kind, double seconds);
void gl_renderer_frame_gen_counts(u64* generated, u64* real);
void gl_renderer_frame_gen_costs(u64* generated, u64* measured, u64* cost_ns);
double gl_renderer_frame_gen_real_share();
// The status object's body (no braces) into the buffer; the printed length.
i32 gl_renderer_frame_gen_json(char* buffer, u64 size);
