// Per-frame speed and sound decisions of the host frame: controller rumble,
// turbo loading with its load-transition note, movie skipping with the
// audio gate, fast forward, and the present skips of turbo loading and
// movie skipping.
#pragma once
#include <cstdint>

extern int g_turbo_loads_enabled;
extern int g_turbo_load_release_frames;
extern int g_turbo_load_wall_multiplier;
extern uint64_t g_turbo_loads_frames;
extern int g_fmv_skip_no_xa;
extern int g_fmv_skip_no_xa_hold;
extern uint32_t g_fmv_skip_total_table, g_fmv_skip_movie_id;
extern uint16_t g_fmv_skip_end_total;
extern int g_turbo_audio_sink_enabled;
extern int g_turbo_audio_sink_active;
extern int g_manual_turbo_latched;

// Host frame step 9.
void rumble_tick();
// One slot's rumble decision (slot 1 or 2) for the motor values of this
// frame: whether they changed, and the command to send to its gamepad.
struct RumbleCommand {
    bool send;
    uint16_t low, high;
    uint32_t duration_ms;
};
bool rumble_slot_step(int slot, uint8_t small, uint8_t large, bool has_gamepad, RumbleCommand* cmd);
// Host frame step 11: turbo loading, the load-transition note, the movie
// skip and the audio gate (which runs the audio pump). Yields turbo and
// whether the gate is closed (a movie is being skipped).
void speed_turbo_and_audio_tick(bool* turbo, bool* gate_closed);
// Host frame step 17: fast forward while held. Returns whether the frame
// must skip its present; *paced tells whether fast forward stands in for
// the wall-clock pacer this frame.
bool fast_forward_tick(bool held, bool* paced);
// Host frame step 18: turbo-load pacing and present skip, movie-skip
// present skip. Returns whether the frame must skip its present.
bool turbo_present_skip_tick(bool turbo, bool gate_closed, bool* paced);
// One frame of the turbo-loading decision (the loading flag, whether turbo
// loading may run): turbo this frame, and the run for the transition record.
bool turbo_load_step(bool loading, bool allowed, uint16_t* run);
// One frame of the movie-skip hold: skipping this frame.
bool movie_skip_step(bool new_picture, bool xa);
// The fast-forward multiplier from "PSX_FAST_FORWARD_SPEED" (-1 unlimited).
int fast_forward_multiplier_parse(const char* text);
// Test seam: back to the initial state.
void frame_speed_reset_for_tests();
