// Present cadence, pacing decisions and 60 FPS smoothing.
#include "frontend/present_cadence.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/mod_setters.h"
#include "frontend/presenter.h"
#include "runtime/devices/video_timing.h"

namespace {
constexpr double k_ntsc_period_ms = 16.683350016683352;
constexpr double k_pal_period_ms = 20.0;
constexpr double k_refresh_match = 0.02;     // panel within 2% of the guest rate
constexpr double k_refresh_change_hz = 0.05; // smaller changes do not re-apply
constexpr uint64_t k_probe_interval_ms = 1000;
constexpr uint64_t k_fnv_basis = 0x14650FB0739D0383ull;
constexpr uint64_t k_fnv_prime = 0x100000001B3ull;
constexpr uint32_t k_fingerprint_samples = 4096;
constexpr int k_scene_cut_delta = 320;
constexpr int k_scene_cut_mean = 360;

uint32_t s_video_generation_seen = 0xFFFFFFFFu;

double env_positive(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return 0.0;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    return end != v && d > 0.0 && std::isfinite(d) ? d : 0.0;
}

uint32_t blend_avg(uint32_t a, uint32_t b) { return (((a >> 1) & 0x7F7F7Fu) + ((b >> 1) & 0x7F7F7Fu)) | 0xFF000000u; }
}  // namespace

double g_guest_frame_period_ms = k_ntsc_period_ms;
double g_frame_period_ms = k_ntsc_period_ms;
int g_video_vsync = 1;
double g_host_refresh_hz = 0.0;
double g_host_refresh_max_hz = 0.0;
int g_host_refresh_display_idx = 0;
uint64_t g_host_refresh_last_probe_ms = 0;
int g_present_vsync_disabled = 0;
bool g_netplay_vsync_forced_off = false;
int g_frame_interpolation = 0;
int g_smooth_60fps = 0;
FramePacer s_frame_pacer{};
Smooth60State g_smooth_60_state{};

bool present_refresh_matches_guest(double refresh_hz, double guest_period_ms) {
    if (!(refresh_hz > 0.0) || !(guest_period_ms > 0.0)) return false;
    const double guest_hz = 1000.0 / guest_period_ms;
    return std::fabs(refresh_hz - guest_hz) <= k_refresh_match * guest_hz;
}

int psx_present_vsync_owns_cadence() {
    if ((g_video_vsync & ~2) == 0) return 0;
    if (g_present_vsync_disabled || !(g_frame_period_ms > 0.0) || g_frame_interpolation) return 0;
    if (g_netplay_vsync_forced_off || psx_netplay_active()) return 0;
    return present_refresh_matches_guest(g_host_refresh_hz, g_guest_frame_period_ms) ? 1 : 0;
}

int present_effective_swap_interval() { return psx_present_vsync_owns_cadence() ? g_video_vsync : 0; }

void apply_present_cadence() {
    const int mode = present_effective_swap_interval();
    if (g_gl_active) gl_renderer_set_swap_interval(mode);
    if (sdl_renderer) SDL_SetRenderVSync(sdl_renderer, mode != 0 ? 1 : 0);
}

void refresh_host_display_cadence(int force_apply, int force_probe) {
    if (!sdl_window) return;
    uint64_t now = SDL_GetTicks();
    const SDL_DisplayID display = SDL_GetDisplayForWindow(sdl_window);
    const int idx = static_cast<int>(display);
    if (!force_probe && g_host_refresh_last_probe_ms != 0 && now >= g_host_refresh_last_probe_ms &&
        idx == g_host_refresh_display_idx && now - g_host_refresh_last_probe_ms < k_probe_interval_ms)
        return;
    g_host_refresh_last_probe_ms = now ? now : 1;
    double refresh = 0.0, max_refresh = 0.0;
    const SDL_DisplayID probe = display ? display : SDL_GetPrimaryDisplay();
    if (probe) {
        const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(probe);
        if (mode && mode->refresh_rate > 0.0f) {
            refresh = mode->refresh_rate;
            max_refresh = refresh;
            int count = 0;
            SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(probe, &count);
            for (int i = 0; modes && i < count; ++i)
                if (modes[i]->w == mode->w && modes[i]->h == mode->h && modes[i]->refresh_rate > max_refresh)
                    max_refresh = modes[i]->refresh_rate;
            SDL_free(modes);
        }
    }
    if (const double r = env_positive("PSX_HOST_REFRESH_HZ")) refresh = r;
    if (const double r = env_positive("PSX_HOST_REFRESH_MAX_HZ")) max_refresh = r;
    g_host_refresh_max_hz = refresh > max_refresh ? refresh : max_refresh;
    if (!force_apply && idx == g_host_refresh_display_idx && std::fabs(refresh - g_host_refresh_hz) <= k_refresh_change_hz)
        return;
    g_host_refresh_display_idx = idx;
    g_host_refresh_hz = refresh;
    g_frame_period_ms = g_guest_frame_period_ms;
    const double guest_hz = g_guest_frame_period_ms > 0.0 ? 1000.0 / g_guest_frame_period_ms : 0.0;
    if (present_refresh_matches_guest(refresh, g_guest_frame_period_ms)) {
        g_frame_period_ms = 1000.0 / refresh;
        std::printf("corvane: sync-to-host-refresh: pacing to %.1f Hz panel (%.4f ms/frame)\n", refresh,
                    g_frame_period_ms);
    } else if (refresh > 0.0) {
        std::printf("corvane: host panel %.1f Hz does not match guest cadence; keeping %.2f Hz pacing\n", refresh,
                    guest_hz);
    } else {
        std::printf("corvane: host refresh unknown; keeping %.2f Hz pacing\n", guest_hz);
    }
    std::fflush(stdout);
    apply_present_cadence();
}

void log_present_cadence() {
    if (psx_present_vsync_owns_cadence()) {
        std::printf("corvane: present cadence: driver vsync (%.1f Hz panel; wall-clock cap %.4f ms/frame)\n",
                    g_host_refresh_hz, g_frame_period_ms);
    } else if (!(g_frame_period_ms > 0.0)) {
        std::printf("corvane: present cadence: uncapped (no pacer, no vsync)\n");
    } else if (g_video_vsync == 0 || g_frame_interpolation || g_netplay_vsync_forced_off) {
        std::printf("corvane: present cadence: wall-clock pacer (%.4f ms/frame)\n", g_frame_period_ms);
    } else if (g_host_refresh_hz > 0.0) {
        std::printf("corvane: present cadence: wall-clock pacer (%.4f ms/frame); driver vsync off on %.0f Hz panel\n",
                    g_frame_period_ms, g_host_refresh_hz);
    } else {
        std::printf("corvane: present cadence: wall-clock pacer (%.4f ms/frame); driver vsync off (host refresh "
                    "unknown)\n",
                    g_frame_period_ms);
    }
    std::fflush(stdout);
}

int present_should_wall_pace() {
    if (g_frame_interpolation && g_gl_active && gl_renderer_interp_owns_cadence()) return 0;
    return g_frame_period_ms > 0.0 ? 1 : 0;
}

void present_cadence_follow_video_standard() {
    const uint32_t g = psx_video_timing_generation();
    if (g == s_video_generation_seen) return;
    s_video_generation_seen = g;
    if (g_mod_native_vblank_rate) return;
    g_guest_frame_period_ms = psx_video_timing_is_pal() ? k_pal_period_ms : k_ntsc_period_ms;
    g_frame_period_ms = g_guest_frame_period_ms;
    if (sdl_window) refresh_host_display_cadence(1, 0);
}

SDL_Renderer* psx_sdl_create_renderer(SDL_Window* window, int flags) {
    SDL_Renderer* r = SDL_CreateRenderer(window, nullptr);
    if (r && flags >= 2) SDL_SetRenderVSync(r, 1);
    return r;
}

int psx_smooth_60fps_set(int on) {
    g_smooth_60fps = on != 0 ? 1 : 0;
    return g_smooth_60fps;
}

void smooth_60_reset() {
    Smooth60State& s = g_smooth_60_state;
    s.prev.clear();
    s.hash = 0;
    s.width = s.height = 0;
    s.valid = false;
    s.prev_was_repeat = false;
}

uint64_t smooth_60_fingerprint(const uint32_t* pixels, uint32_t n) {
    uint32_t stride = n / k_fingerprint_samples;
    if (stride < 1) stride = 1;
    uint64_t h = k_fnv_basis;
    for (uint32_t i = 0; i < n; i += stride) h = (h ^ pixels[i]) * k_fnv_prime;
    return (h ^ n) * k_fnv_prime;
}

void smooth_60_present(uint32_t* pixels, uint32_t width, uint32_t height, bool eligible) {
    Smooth60State& s = g_smooth_60_state;
    const uint64_t n64 = static_cast<uint64_t>(width) * height;
    if (!eligible || !pixels || !g_smooth_60fps || n64 == 0) {
        if (s.valid) smooth_60_reset();
        return;
    }
    const uint32_t n = static_cast<uint32_t>(n64);
    const uint64_t h = smooth_60_fingerprint(pixels, n);
    if (s.valid && s.width == width && s.height == height) {
        if (h == s.hash && std::memcmp(pixels, s.prev.data(), n * sizeof(uint32_t)) == 0) {
            s.prev_was_repeat = true;
            return;
        }
        if (!s.prev_was_repeat) {
            s.hash = h;
            std::memcpy(s.prev.data(), pixels, n * sizeof(uint32_t));
            return;
        }
        uint32_t stride = n / k_fingerprint_samples;
        if (stride < 1) stride = 1;
        uint64_t samples = 0, big = 0, sum = 0;
        for (uint32_t i = 0; i < n; i += stride) {
            const uint32_t a = pixels[i], b = s.prev[i];
            const int d = std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF)) +
                          std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
                          std::abs(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF));
            ++samples;
            if (d > k_scene_cut_delta) ++big;
            sum += static_cast<uint64_t>(d);
        }
        s.prev_was_repeat = false;
        s.hash = h;
        if (big * 4 > samples * 3 && sum > static_cast<uint64_t>(k_scene_cut_mean) * samples) {
            std::memcpy(s.prev.data(), pixels, n * sizeof(uint32_t));
            return;
        }
        if (!s.announced) {
            s.announced = true;
            std::printf("corvane: 60 FPS smoothing active (guest timing preserved)\n");
            std::fflush(stdout);
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t cur = pixels[i];
            pixels[i] = blend_avg(cur, s.prev[i]);
            s.prev[i] = cur;
        }
        return;
    }
    s.prev.assign(pixels, pixels + n);
    s.hash = h;
    s.width = width;
    s.height = height;
    s.valid = true;
    s.prev_was_repeat = false;
}
