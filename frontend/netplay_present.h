// Netplay present support: the software-authoritative GPU mode, the
// local-view and split-screen tests, the crop of a CPU image to the local
// half, re-presenting the last frame while the rollback re-simulates, and
// the present-gap timing. Netplay reports itself unavailable here, so these
// paths are reached only through the netplay interface.
#pragma once
#include <cstdint>

#include "runtime/gpu/gpu.h"

extern bool s_netplay_sw_gpu_locked;
extern bool s_netplay_gl_present;
extern bool s_netplay_sim_native_scale;

int psx_frontend_netplay_force_sw_gpu();
// Any of the three netplay flags that force a display scale of 1.
bool netplay_scale_forced_native();
bool netplay_gl_dual_quality();
bool netplay_game_local_view(const GpuDisplayInfo* d, int* x, int* y, int* w, int* h);
int netplay_local_viewport_slot();
// Keeps the half of a split-screen image for port (0 or 1); the pure crop.
bool crop_image_to_half(uint32_t* image, int* width, int rows, int port);
bool crop_present_to_netplay_local_viewport(uint32_t* image, int* width, int rows);
void netplay_note_present();
void netplay_hold_last_present_tick();
bool netplay_replay_catchup_should_live_present(uint32_t frontier_remaining);
// The hold-last re-present interval for a frame period.
int netplay_hold_interval_ms(double frame_period_ms);
// The present gaps stored since the last report (emptied by the caller).
uint32_t netplay_present_gaps(uint32_t* out, uint32_t capacity);
void netplay_present_gaps_clear();
