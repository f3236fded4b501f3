// Netplay present support.
#include "frontend/netplay_present.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/presenter.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr uint32_t k_max_gaps = 128;
constexpr int k_hold_min_ms = 8;
constexpr int k_hold_max_ms = 33;
constexpr uint32_t k_catchup_frontier_min = 24;
constexpr uint64_t k_catchup_present_ms = 150;

uint64_t s_hold_last_ms = 0;
uint64_t s_catchup_present_ms = 0;
int s_np_timing_enabled = -1;
uint64_t s_present_last_ms = 0;
uint32_t s_present_gaps_ms[k_max_gaps];
uint32_t s_present_gaps_n = 0;

bool np_timing_on() {
    if (s_np_timing_enabled < 0) {
        const char* v = std::getenv("PSX_NETPLAY_TIMING");
        s_np_timing_enabled = v && *v && v[0] != '0' ? 1 : 0;
    }
    return s_np_timing_enabled != 0;
}

void note_gap(uint64_t now) {
    if (s_present_last_ms != 0 && now >= s_present_last_ms && s_present_gaps_n < k_max_gaps)
        s_present_gaps_ms[s_present_gaps_n++] = static_cast<uint32_t>(now - s_present_last_ms);
    s_present_last_ms = now ? now : 1;
}
}  // namespace

bool s_netplay_sw_gpu_locked = false;
bool s_netplay_gl_present = false;
bool s_netplay_sim_native_scale = false;

bool netplay_scale_forced_native() {
    return s_netplay_sw_gpu_locked || s_netplay_gl_present || s_netplay_sim_native_scale;
}

int psx_frontend_netplay_force_sw_gpu() {
    if (s_netplay_sw_gpu_locked && !g_gl_active && !g_vk_active && sdl_renderer && sdl_texture && sdl_pixel_buf) {
        gr_set_scale(1);
        s_netplay_sim_native_scale = true;
        return 1;
    }
    g_gl_fbo_present = true;
    gr_set_backend(0);
    gr_set_scale(1);
    s_netplay_sim_native_scale = true;
    s_netplay_gl_present = false;
    if (ensure_sw_sdl_present() != 0) {
        s_netplay_sw_gpu_locked = false;
        std::fprintf(stderr,
                     "corvane: netplay SW GPU forced but present path failed (expect black/empty window \xE2\x80\x94 "
                     "will retry)\n");
    } else {
        s_netplay_sw_gpu_locked = true;
        std::fprintf(stderr, "corvane: netplay software GPU (CPU-authoritative VRAM; sim scale 1)\n");
    }
    std::fflush(stderr);
    return s_netplay_sw_gpu_locked ? 1 : 0;
}

bool netplay_gl_dual_quality() { return s_netplay_gl_present && g_gl_active && !g_gl_fbo_present; }

bool netplay_game_local_view(const GpuDisplayInfo* d, int*, int*, int*, int*) {
    if (!d || d->depth24 || d->disabled || d->width == 0 || d->height == 0) return false;
    return false;  // the netplay layer offers no own-view rectangle
}

int netplay_local_viewport_slot() {
    if (g_netplay_local_viewport != 1 || !psx_netplay_active()) return -1;
    return -1;  // no local controller port without a netplay session
}

bool crop_image_to_half(uint32_t* image, int* width, int rows, int port) {
    if (!image || !width || rows <= 0 || *width <= 1 || port < 0 || port > 1) return false;
    const int w = *width;
    const int half = w / 2;
    const int src_col = port == 0 ? 0 : w - half;
    for (int r = 0; r < rows; ++r)
        std::memmove(image + static_cast<size_t>(r) * half, image + static_cast<size_t>(r) * w + src_col,
                     static_cast<size_t>(half) * sizeof(uint32_t));
    *width = half;
    return true;
}

bool crop_present_to_netplay_local_viewport(uint32_t* image, int* width, int rows) {
    const int slot = netplay_local_viewport_slot();
    if (slot < 0) return false;
    return crop_image_to_half(image, width, rows, slot);
}

void netplay_note_present() {
    if (!psx_netplay_active() || !np_timing_on()) return;
    note_gap(SDL_GetTicks());
}

int netplay_hold_interval_ms(double frame_period_ms) {
    int ms = static_cast<int>(frame_period_ms + 0.5);
    return ms < k_hold_min_ms ? k_hold_min_ms : (ms > k_hold_max_ms ? k_hold_max_ms : ms);
}

void netplay_hold_last_present_tick() {
    const int interval = netplay_hold_interval_ms(g_frame_period_ms);
    const uint64_t now = SDL_GetTicks();
    if (s_hold_last_ms != 0 && now >= s_hold_last_ms && now - s_hold_last_ms < static_cast<uint64_t>(interval)) return;
    if (g_gl_active || g_vk_active) return;  // the GL re-present belongs to the OpenGL renderer
    if (!sdl_renderer || !sdl_texture || !s_sw_hold_valid) return;
    SDL_SetRenderDrawColor(sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_renderer);
    psx_sdl_render_copy(sdl_renderer, sdl_texture, &s_sw_hold_src, &s_sw_hold_dst);
    host_osd_draw_sdl(sdl_renderer);
    SDL_RenderPresent(sdl_renderer);
    if (psx_netplay_active() && np_timing_on()) note_gap(now);
    s_hold_last_ms = now ? now : 1;
}

bool netplay_replay_catchup_should_live_present(uint32_t frontier_remaining) {
    if (frontier_remaining <= k_catchup_frontier_min) return false;
    const uint64_t now = SDL_GetTicks();
    if (s_catchup_present_ms != 0 && now >= s_catchup_present_ms && now - s_catchup_present_ms < k_catchup_present_ms)
        return false;
    s_catchup_present_ms = now ? now : 1;
    return true;
}

uint32_t netplay_present_gaps(uint32_t* out, uint32_t capacity) {
    const uint32_t n = s_present_gaps_n < capacity ? s_present_gaps_n : capacity;
    if (out) std::memcpy(out, s_present_gaps_ms, n * sizeof(uint32_t));
    return n;
}

void netplay_present_gaps_clear() { s_present_gaps_n = 0; }
