// What one real frame costs the render thread: the span between two frame
// boundaries measured in CPU time (minus idle, swap and paused time) and,
// with timer queries, in GPU time read back asynchronously; and the render
// thread's JSON status.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

struct RtCostCounters {
    u64 frames, cost_ns, cpu_ns, gpu_ns, gpu_frames, dropped;
};

int gl_renderer_render_thread_measure(int on);
int rthf_wanted();
void gl_renderer_render_thread_costs(RtCostCounters* out);
int gl_renderer_render_thread_json(char* buffer, u64 size);
u64 host_now_ns_rthf();
// Render thread: the measured frame around each command.
void rthf_open_if_needed();
void rthf_close();
void rthf_pause();
void rthf_resume();
void rthf_taint();
void rthf_add_swap_ns(u64 ns);
// Forgets the GL objects and the pending frames (context shutdown).
void rthf_reset();
// Mean render-thread CPU (gpu 0) or GPU (gpu 1) seconds of a real frame; 0 before the first.
double rthf_real_mean_s(int gpu);
