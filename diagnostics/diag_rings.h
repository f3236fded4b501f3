// Diagnostic rings for the debug server: the starvation ring (an interface
// that records nothing), the guest-cycle profile sampled on the guest
// clock, the per-frame latency ring of host timestamps, a ring of small
// images of presented frames, and the GPU event timeline. Each ring is a
// fixed array indexed by a sequence number masked to its size; a reader
// asking for an overwritten sequence number gets nothing. Memory: the
// profile takes 20 MiB and the timeline 768 KiB, both allocated at their
// first record; the latency ring 160 KiB (static); the present-image store
// 98.9 MiB, allocated at the first push or acceptance query.
#pragma once
#include <cstdio>
#include "runtime/core/types.h"

// Starvation ring: no storage.
void starvation_ring_record(u32 kind, u32 a, u32 b);
void starvation_watchdog_heartbeat();
void starvation_watchdog_check();
void starvation_ring_dump(const char* reason);
void starvation_ring_reset();
void starvation_ring_pc_sample(u32 pc);
u64 starvation_ring_total();
int starvation_ring_get(u64 seq, void* out);

// Guest-cycle profile.
constexpr u32 GCP_CAPACITY = 0x80000;
struct GcpRecord {
    u64 cycle;
    u32 frame, block, fn, ra, native, disp, weight;
    u8 phase, flags;
};
u32 guest_cycle_profile_install();
void gcp_record(u64 cycle, u32 weight);
u32 guest_cycle_profile_period();
u64 guest_cycle_profile_total();
u64 guest_cycle_profile_capacity();
u64 guest_cycle_profile_oldest();
int guest_cycle_profile_get(u64 seq, GcpRecord* out);
int guest_cycle_profile_write_csv(const char* path, u32 frame_lo, u32 frame_hi, u64* rows, u64* weight_sum);
// The same rows into an open file; 0 when writing failed.
int guest_cycle_profile_write_csv_to(std::FILE* f, u32 frame_lo, u32 frame_hi, u64* rows, u64* weight_sum);

// Latency ring (host presentation side).
constexpr u32 LATENCY_RING_SLOTS = 4096;
void latency_ring_frame_begin();
void latency_ring_mark(int k);
void latency_ring_restamp_input();
void latency_ring_set_backend(const char* name);
void latency_ring_set_present_mode(int mode);
int latency_ring_summary_json(char* buf, int size, int frames);
int latency_ring_dump_json(char* buf, int size, int frames);
// Tests: the performance counter the marks read (null restores the host's).
void latency_ring_set_counter(u64 (*counter)(), u64 frequency);

// Present-image ring.
constexpr u32 PRESENT_IMAGE_SLOTS = 600;
constexpr u32 PRESENT_IMAGE_ROWS = 120;
constexpr u32 PRESENT_IMAGE_MAX_W = 720;
int present_image_ring_thumb_w(int w, int h);
int present_image_ring_accepting();
void present_image_ring_push(i32 key, const u8* rgba, u32 width, int row_step_bytes, int flip);
void present_image_ring_push_argb(i32 key, const u32* argb, int src_w, int src_h, int row_step_pixels);
void present_image_ring_set_frozen(int frozen);
int present_image_ring_frozen();
void present_image_ring_span(u32* lo, u32* hi, u32* n);
u32 present_image_ring_sequence_span(u32* lo, u32* hi);
int present_image_ring_get_rgb(i32 key, u8** out, int* w, int* h);
int present_image_ring_get_sequence_rgb(i32 seq, u8** out, int* w, int* h, i32* key);

// GPU timeline.
constexpr u32 GPU_TIMELINE_CAPACITY = 0x8000;
struct GpuTimelineRecord {
    u64 cycle;
    u32 frame, a, b;
    u8 kind;
};
void gpu_timeline_note(int kind, u32 a, u32 b);
void gpu_timeline_set_frozen(int frozen);
u64 gpu_timeline_total();
int gpu_timeline_get(u64 seq, GpuTimelineRecord* out);
const char* gpu_timeline_kind_name(u32 kind);
