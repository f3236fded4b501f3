// The render thread's command ring: one single-producer ring of variable-size
// records (16-byte header, payload behind it) that the emulation thread fills
// and the render thread executes in order on the GL context it owns, with
// frames-ahead backpressure, draining, and the hand-over of the GL context to
// the emulation thread and back. One ring and one render thread per process.
#pragma once
#include <cstddef>

#include "runtime/core/types.h"

// Record header; the payload follows directly.
struct RtCommand {
    u32 size;          // whole record, a multiple of 16
    u16 opcode;        // 1..41 a command, 0 a pad or frame-end marker
    u16 flags;         // commands: tag bits; opcode 0: bit 15 marks a frame end
    u32 payload_size;  // bytes the encoder asked for
    u32 sequence;      // running number of records written; pads carry 0
};
static_assert(sizeof(RtCommand) == 16, "record header is 16 bytes");

constexpr u16 RT_FLAG_FRAME_END = 0x8000;
constexpr u64 RT_MIN_RING = 0x100000;
constexpr u64 RT_GL_RING = 0x2000000;
constexpr int RT_ACQUIRE_LOG = 64;

using RtExecuteFn = void (*)(void* user, const RtCommand* cmd, const void* payload);
using RtContextFn = int (*)(void* user, int take);
using RtTickFn = u64 (*)(void* user, u64 now_ns);

struct RtConfig {
    u64 ring_size;
    i32 frames_ahead;
    RtExecuteFn execute;
    RtContextFn context;
    void* user;
    RtTickFn tick;
};

struct RtStats {
    u64 records, bytes, frames_produced, frames_consumed, acquisitions, releases, oversize, frame_waits,
        ring_full_waits, frame_wait_ns, ring_full_wait_ns, acquire_wait_ns, busy_ns, idle_ns, high_water;
    i32 frames_ahead_limit, running, held;
};

struct RtAcquireEvent {
    u64 frames_produced;
    u64 wait_ns;
    const char* reason;
};

int rt_start(const RtConfig* config);
void rt_stop();
int rt_running();
int rt_on_render_thread();
int rt_held();
void* rt_cmd_begin(u16 opcode, u16 flags, u32 payload_size);
void rt_cmd_commit();
void rt_frame_end();
void rt_drain();
void rt_acquire(const char* reason);
void rt_release();
void rt_tick_at(u64 ns);
i64 rt_frames_ahead();
u64 rt_backpressure_events();
u64 rt_render_idle_ns();
u64 rt_now_ns();
void rt_get_stats(RtStats* out);
int rt_acquire_events(RtAcquireEvent* out, int max);
// The write index (bytes ever published, pads included), for diagnostics.
u64 rt_write_index();
