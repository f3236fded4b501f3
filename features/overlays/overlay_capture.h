// Overlay capture: evidence of guest code the interpreter ran from RAM
// (executed words, dispatch entries, their pages and bytes), written as
// JSON snapshots for the overlay compile command, and the auto-capture that
// takes them periodically and asks for compile runs.
#pragma once
#include <string>
#include <vector>

#include "runtime/core/cpu_state.h"

struct OverlayCaptureSnapshot {
    std::vector<u8> ram;
    std::vector<u32> dispatch_bits;  // 65,536 words
    std::vector<u32> segment_bits;   // 3 x 65,536 words: KUSEG, KSEG0, KSEG1
    std::vector<u32> executed_bits;  // 65,536 words
    std::vector<u32> page_bits;      // word_count words
    u32 word_count = 0;
    u64 result = 0;
    u64 sequence = 0;
    u64 retry_frame = 0;
    u32 retries = 0;
    OverlayCaptureSnapshot* next = nullptr;
    u32 preserve_retries = 0;
};

int overlay_capture_count();
int overlay_capture_active();
void capture_executed_pages(u32* out, u32 words, const u32* executed, u32 start, u32 end, int extend);
OverlayCaptureSnapshot* capture_snapshot_create(u32 start, u32 end);
OverlayCaptureSnapshot* capture_snapshot_copy(const OverlayCaptureSnapshot& s);
u64 overlay_capture_write_current(const char* reason, u32 start, u32 end, int extend);
u64 write_and_commit_snapshot(u32 word_count, const u32* page_bits, const u32* dispatch, const u32* segments,
                              const u32* executed, const u8* ram, const char* reason, u64 sequence);
// 64-bit FNV-1a with the capture store's starting value.
u64 overlay_capture_fnv(const u8* data, std::size_t size, u64 h);
constexpr u64 OVL_CAPTURE_FNV_START = 0x14650FB0739D0383ull;

// Writers (overlay_autocapture.cpp).
int preserve_writer_start();
// Appends a snapshot to the preserve writer's queue (it owns it from then on).
void preserve_writer_queue(OverlayCaptureSnapshot* s);
void overlay_autocapture_tick();
void overlay_autocapture_get_status(int* enabled, u32* triggers, u64* last_delta);
u64 overlay_autocapture_last_insns_delta();
void overlay_autocapture_get_futility(u32* backoff, u32* futile);
const char* overlay_autocapture_gate_name();
u64 overlay_autocapture_ms_since_sample();
void overlay_autocapture_get_gates(int* capture_active, int* write_state, int* job, u32* job_attempts,
                                   int* provider_pending, u32* provider_attempts);
