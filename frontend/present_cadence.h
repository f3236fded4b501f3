// Present cadence: who keeps time (the wall-clock pacer, or the driver's
// vsync when the panel runs within 2% of the guest rate), host refresh
// detection with environment overrides, and the 60 FPS smoothing filter.
#pragma once
#include <cstdint>
#include <vector>

#include "frontend/frame_pacer.h"

extern double g_guest_frame_period_ms;
extern double g_frame_period_ms;
extern int g_video_vsync;  // 0 off, 1 on, 2 variable refresh
extern double g_host_refresh_hz;
extern double g_host_refresh_max_hz;
extern int g_host_refresh_display_idx;
extern uint64_t g_host_refresh_last_probe_ms;
extern int g_present_vsync_disabled;
extern bool g_netplay_vsync_forced_off;
extern int g_frame_interpolation;
extern int g_smooth_60fps;
// The wall-clock pacer of the host frame.
extern FramePacer s_frame_pacer;

struct Smooth60State {
    std::vector<uint32_t> prev;
    uint64_t hash;
    uint32_t width, height;
    bool valid;
    bool prev_was_repeat;
    bool announced;
};
extern Smooth60State g_smooth_60_state;

int psx_present_vsync_owns_cadence();
int present_effective_swap_interval();
void apply_present_cadence();
void refresh_host_display_cadence(int force_apply, int force_probe);
void log_present_cadence();
int present_should_wall_pace();
// Creates the SDL renderer with the default driver; flags of 2 or more turn its vsync on.
struct SDL_Renderer* psx_sdl_create_renderer(struct SDL_Window* window, int flags);
int psx_smooth_60fps_set(int on);
void smooth_60_present(uint32_t* pixels, uint32_t width, uint32_t height, bool eligible);
void smooth_60_reset();
// Follows a guest video-standard change: new guest period, cadence re-applied.
void present_cadence_follow_video_standard();
// Pure forms of the rules, for tests.
bool present_refresh_matches_guest(double refresh_hz, double guest_period_ms);
uint64_t smooth_60_fingerprint(const uint32_t* pixels, uint32_t n);
