// The present thread on the GL renderer's side: with the render thread on,
// each finished frame is drawn into an off-screen slot (texture and
// framebuffer) and handed with a fence to a present thread that owns a
// second context sharing objects with the main one; it copies the slot to
// the window and swaps there.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

// Request: want != 0 asks for the present thread at the next render-thread
// start; slots is clamped to 2..4.
void gl_renderer_set_present_thread(int want, int slots);
int gl_renderer_present_thread_active();
// The "present_thread" JSON member (no enclosing braces); snprintf's result.
int gl_renderer_present_thread_json(char* buffer, size_t size);

// Render thread: the framebuffer of the producer's current slot at window
// size, or 0 when the present thread is not running.
u32 pt_target_fbo();
// Inside the render-thread start, on the emulation thread holding the main
// context: creates the shared context and starts the present thread when it
// is requested; a failure leaves swaps on the render thread.
void gl_pt_setup();
// The swap while the present thread runs: fence, hand-over, wait for the
// acquired slot's last copy. 0 when the present thread is off.
int gl_pt_swap();
// Stops the present thread and deletes the slot targets and the shared
// context (emulation thread holding the main context).
void pt_end();
