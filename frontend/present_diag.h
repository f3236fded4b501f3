// Diagnostics of the host frame that never change what is emulated or
// shown: the present ring (one record per presented frame), the
// load-transition ring, the periodic frame report, FPS telemetry and the
// host stack-depth profile.
#pragma once
#include <cstdint>

struct PresentRecord {
    uint32_t frame;
    uint16_t width;
    uint16_t height;
    uint16_t presented_width;
    uint16_t wide_margin;
    uint8_t kind;
    uint8_t fallback;
    uint8_t ws_mode;
    uint8_t native43;
    int32_t tag_age;
    uint16_t gte_prev_verts;
    uint16_t ovh_prev;
    uint8_t bdx_recent;
};

struct LoadTransitionRecord {
    uint32_t frame;
    uint32_t ticks_ms;
    uint16_t run;
    uint8_t cd_read;
    uint8_t loading;
    uint8_t turbo;
};

// Appends a present record; the returned record may be corrected for the same frame.
PresentRecord* present_ring_commit(uint8_t kind, uint16_t width, uint16_t height, uint16_t presented_width);
uint64_t present_ring_total();
bool present_ring_get(uint64_t seq, PresentRecord* out);
uint64_t load_transition_total();
bool load_transition_get(uint64_t seq, LoadTransitionRecord* out);
// Appends a record when the triple differs from the previous frame's.
void load_transition_note(bool cd_read, bool loading, bool turbo, uint16_t run);

// Per-frame steps of the host frame.
void frame_report_tick();
void fps_telemetry_tick();
void stack_profile_tick();
// Counter ticks spent in the offline pacing wait (for the frame report).
extern uint64_t g_frame_report_wait_ticks;
// FPS telemetry switch (environment, or the hotkey).
void fps_telemetry_set(int on);
// Restarts the FPS interval (after a state load).
void fps_telemetry_restart();
// Flips the FPS readout (the DisplayPerf hotkey).
void fps_telemetry_toggle();
// The 95th percentile and the maximum of n sorted-in-place gaps.
void present_gap_p95_max(uint32_t* gaps, uint32_t n, uint32_t* p95, uint32_t* max);
// Runtime perf diagnostics ("PSX_RUNTIME_PERF_DIAG"): set-up on the first
// frame, guest-work and summary accounting per frame, the bench window.
void runtime_perf_frame_begin();
// Stamps the end of host work (every exit of the host frame).
void runtime_perf_frame_end();
// Adds counter ticks spent in a pacer wait.
void runtime_perf_add_pacer(uint64_t ticks);
bool runtime_perf_enabled();
// Parsers of the two settings: false (and the message) when the text is refused.
bool runtime_perf_parse_interval(const char* text, uint32_t* ms);
bool runtime_perf_parse_bench_window(const char* text, uint64_t* start, uint64_t* end);
// Test seam: empties both rings and the telemetry state.
void present_diag_reset_for_tests();
