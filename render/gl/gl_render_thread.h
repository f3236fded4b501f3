// The render thread's hand-over as the rest of the renderer sees it: every
// public operation that needs the context first takes it back with a reason
// text. The render thread itself is not part of this build; its stand-in
// (runtime/fakes/render_thread_fake.cpp) reports it as never running.
#pragma once

// Takes the GL context back from the render thread; 1 when a hand-over
// happened, 0 when the caller already owned it.
int gl_rth_acquire(const char* reason);
// The render thread runs.
int gl_rth_on();
// The caller is the render thread.
int gl_rth_on_render_thread();
// Stops the render thread and the present thread.
void gl_rth_stop();
