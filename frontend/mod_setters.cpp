// Mod-facing presentation and timing setters, widescreen projection and
// debug reporters.
#include "frontend/mod_setters.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "features/mods/mod_runtime.h"
#include "frontend/frame_speed.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/present_cadence.h"
#include "frontend/presenter.h"
#include "runtime/core/gte.h"
#include "runtime/core/pending_services.h"
#include "runtime/gpu/gpu_backend.h"

// The game configuration path in use (start-up), or null.
extern const char* g_active_config_path;

namespace {
constexpr unsigned k_aspect_term_max = 99;
constexpr unsigned k_rate_min = 60, k_rate_max = 1000;
constexpr unsigned k_load_multiplier_max = 1024, k_release_frames_max = 60;
constexpr unsigned k_disc_divisor_max = 1024, k_instant_budget_max = 256;
constexpr int k_logical_h = 480;
constexpr uint32_t k_stack_ring = 512;
constexpr uint32_t k_stack_stride = 128;

std::vector<void (*)()> s_frame_hooks;

bool aspect_ok(unsigned num, unsigned den) {
    return num >= 1 && num <= k_aspect_term_max && den >= 1 && den <= k_aspect_term_max && num * 3 >= den * 4;
}
}  // namespace

bool g_video_scanlines = false;
float g_video_scanline_strength = 0.5f;
int g_mod_texfilter = -1;
uint32_t g_direct_shortcut_allowed = 0;
ModRumble g_mod_rumble[2] = {};
uint32_t g_rumble_vblank = 0;
bool g_ws_adaptive_view = false;
int32_t g_ws_adaptive_max_num = 16, g_ws_adaptive_max_den = 9;
bool g_mod_native_vblank_rate = false;
int g_video_renderer = 1;
int g_frame_interpolation_fps = 0;
int g_frame_interpolation_blend = 0;
int g_frame_interpolation_source = 0;
int g_auto_skip_fmv = 0;
std::string g_bezel_path;
int g_mod_load_wall_multiplier = -1, g_mod_load_release_frames = -1;
int g_mod_disc_speed_divisor = -1, g_mod_disc_instant_rate = -1;
int g_mod_controller_mode_override[2] = {-1, -1};
ModControllerPolicy g_mod_controller_policy[2] = {{nullptr, 1, 0}, {nullptr, 1, 0}};
int g_ws_native_wide = 1;
int g_ws_projection_mode = -1;
int g_ws_projection_num = 4, g_ws_projection_den = 3;
double g_fov_scale = 1.0;
uint32_t g_ws_anchor_addr = 0;
uint8_t g_ws_hud_sprt = 0;
StackProfileSample g_stack_prof[512] = {};
uint32_t g_stack_prof_seq = 0, g_stack_frame_now = 0, g_stack_used_now_kb = 0, g_stack_used_max_kb = 0;

void mod_setters_reset_mod_values() {
    g_mod_texfilter = -1;
    g_mod_load_wall_multiplier = g_mod_load_release_frames = -1;
    g_mod_disc_speed_divisor = g_mod_disc_instant_rate = -1;
    g_mod_controller_mode_override[0] = g_mod_controller_mode_override[1] = -1;
    g_mod_controller_policy[0] = g_mod_controller_policy[1] = ModControllerPolicy{nullptr, 1, 0};
}

void mod_register_frame_hook(void (*hook)()) {
    if (hook) s_frame_hooks.push_back(hook);
}

void mod_run_frame_hooks() {
    for (std::size_t i = 0; i < s_frame_hooks.size(); ++i) s_frame_hooks[i]();
}

int psx_video_set_scanlines(int on, float strength) {
    g_video_scanlines = on != 0;
    if (strength >= 0.0f && strength <= 1.0f) g_video_scanline_strength = strength;
    return 1;  // the scanline overlay belongs to the OpenGL renderer
}

int psx_video_get_scanlines(float* strength) {
    if (strength) *strength = g_video_scanline_strength;
    return g_video_scanlines ? 1 : 0;
}

void psx_mod_set_texture_filter(int mode) {
    if (mode < 0 || mode > 2) return;
    g_mod_texfilter = mode;
    gr_set_texture_filter(mode);
}

int psx_mod_allow_direct_shortcut(unsigned index) {
    if (index > 3) return 0;
    g_direct_shortcut_allowed |= 1u << index;
    return 1;
}

int psx_mod_set_rewind_blocked(int blocked) { return psx_rewind_set_title_blocked(blocked != 0); }
int psx_mod_set_savestate_blocked(int blocked) { return savestate_set_title_blocked(blocked != 0); }

int psx_mod_set_host_rumble(unsigned slot, int on, unsigned strength) {
    if (slot > 1) return 0;
    if (psx_netplay_active()) return 1;  // the local port is the netplay layer's, which has none here
    g_mod_rumble[slot] = ModRumble{static_cast<uint8_t>(on != 0), static_cast<uint8_t>(strength > 255 ? 255 : strength),
                                   1, g_rumble_vblank};
    return 1;
}

int psx_mod_set_widescreen_hud_size(unsigned mode) {
    if (mode > 1) return 0;
    gpu_ws_set_auto_ui_proportional(static_cast<int>(mode));
    return 1;
}

int psx_mod_set_fixed_display_aspect(unsigned num, unsigned den) {
    if (!aspect_ok(num, den)) {
        std::fprintf(stderr, "corvane: mod rejected invalid display aspect %u:%u\n", num, den);
        return 0;
    }
    g_video_aspect_num = static_cast<int32_t>(num);
    g_video_aspect_den = static_cast<int32_t>(den);
    g_ws_adaptive_view = false;
    std::printf("corvane: mod selected fixed display aspect %u:%u\n", num, den);
    return 1;
}

int psx_mod_set_adaptive_display_aspect(unsigned max_num, unsigned max_den) {
    const bool unlimited = max_num == 0 && max_den == 0;
    if (!unlimited && !aspect_ok(max_num, max_den)) {
        std::fprintf(stderr, "corvane: mod rejected invalid adaptive display aspect %u:%u\n", max_num, max_den);
        return 0;
    }
    g_ws_adaptive_view = true;
    g_ws_adaptive_max_num = static_cast<int32_t>(max_num);
    g_ws_adaptive_max_den = static_cast<int32_t>(max_den);
    if (unlimited)
        std::printf("corvane: mod selected adaptive display aspect (initial %d:%d, fit to window, no upper aspect "
                    "limit)\n",
                    g_video_aspect_num, g_video_aspect_den);
    else
        std::printf("corvane: mod selected adaptive display aspect (initial %d:%d, range 4:3 through %u:%u)\n",
                    g_video_aspect_num, g_video_aspect_den, max_num, max_den);
    return 1;
}

int psx_mod_set_native_vblank_rate(unsigned fps) {
    if (fps != 0 && (fps < k_rate_min || fps > k_rate_max)) {
        std::fprintf(stderr, "corvane: mod rejected invalid native VBlank rate %u FPS\n", fps);
        return 0;
    }
    g_mod_native_vblank_rate = true;
    const double period = fps == 0 ? 0.0 : 1000.0 / fps;
    g_guest_frame_period_ms = g_frame_period_ms = period;
    if (fps == 0 || fps > k_rate_min) g_video_vsync = 0;
    if (fps == 0) std::printf("corvane: mod selected uncapped native guest VBlank pacing\n");
    else std::printf("corvane: mod selected native guest VBlank pacing at %u FPS (%.4f ms/frame)\n", fps, period);
    return 1;
}

int psx_mod_set_frame_interpolation(unsigned fps) {
    if (fps != 0 && (fps < k_rate_min || fps > k_rate_max)) {
        std::fprintf(stderr, "corvane: mod rejected invalid interpolated frame rate %u FPS\n", fps);
        return 0;
    }
    g_video_renderer = 1;
    g_video_vsync = 0;
    g_frame_interpolation = 1;
    g_frame_interpolation_fps = static_cast<int>(fps);
    if (fps == 0)
        std::printf("corvane: mod selected display-refresh presentation-only temporal blending; guest timing remains "
                    "stock (no motion vectors)\n");
    else
        std::printf("corvane: mod selected presentation-only temporal blending at %u presents/s; guest timing remains "
                    "stock (no motion vectors)\n",
                    fps);
    return 1;
}

int psx_mod_set_frame_interpolation_blend(unsigned blend) {
    static const char* const names[] = {"linear crossfade", "motion-adaptive clarity",
                                        "hold (render passes supply in-between frames)"};
    if (blend > 2) {
        std::fprintf(stderr, "corvane: mod rejected invalid frame-interpolation blend %u\n", blend);
        return 0;
    }
    g_frame_interpolation_blend = static_cast<int>(blend);
    std::printf("corvane: frame-interpolation blend = %s\n", names[blend]);
    return 1;
}

int psx_mod_set_frame_interpolation_source(unsigned source) {
    if (source > 1) {
        std::fprintf(stderr, "corvane: mod rejected invalid frame-interpolation source %u\n", source);
        return 0;
    }
    g_frame_interpolation_source = static_cast<int>(source);
    std::printf("corvane: frame-interpolation source = %s\n", source ? "guest frame flips" : "every guest VBlank");
    return 1;
}

int psx_mod_set_auto_skip_fmv(int on) {
    if (on < 0 || on > 1) {
        std::fprintf(stderr, "corvane: mod rejected invalid auto-skip-FMV value %d\n", on);
        return 0;
    }
    g_auto_skip_fmv = on;
    std::printf("corvane: mod %s automatic FMV skipping\n", on ? "enabled" : "disabled");
    return 1;
}

int psx_mod_set_bezel_artwork(const char* path) {
    if (!path || !*path) {
        std::fprintf(stderr, "corvane: mod rejected empty bezel artwork path\n");
        return 0;
    }
    g_bezel_path = path;
    g_video_renderer = 1;
    std::printf("corvane: mod selected bezel artwork %s\n", path);
    return 1;
}

int psx_mod_set_load_acceleration(unsigned wall_multiplier, unsigned release_frames) {
    if (wall_multiplier > k_load_multiplier_max || release_frames > k_release_frames_max) {
        std::fprintf(stderr, "corvane: mod rejected load acceleration (multiplier %u, release frames %u)\n",
                     wall_multiplier, release_frames);
        return 0;
    }
    g_mod_load_wall_multiplier = static_cast<int>(wall_multiplier);
    g_mod_load_release_frames = static_cast<int>(release_frames);
    return 1;
}

int psx_mod_set_disc_speed(unsigned divisor, unsigned instant_budget) {
    if (divisor > k_disc_divisor_max || (divisor == 0 && (instant_budget < 1 || instant_budget > k_instant_budget_max))) {
        std::fprintf(stderr, "corvane: mod rejected disc speed (divisor %u, instant budget %u)\n", divisor,
                     instant_budget);
        return 0;
    }
    g_mod_disc_speed_divisor = static_cast<int>(divisor);
    g_mod_disc_instant_rate = divisor == 0 ? static_cast<int>(instant_budget) : -1;
    return 1;
}

int psx_mod_set_controller_mode_override(unsigned player, unsigned mode) {
    if (player > 1 || (mode != 1 && mode != 2)) {
        std::fprintf(stderr, "corvane: mod rejected controller-mode override (player %u, mode %u)\n", player, mode);
        return 0;
    }
    g_mod_controller_mode_override[player] = static_cast<int>(mode);
    return 1;
}

int psx_mod_set_controller_presentation_policy(unsigned player, void* callback, unsigned initial_mode, int flag) {
    if (!callback || player > 1 || (initial_mode != 1 && initial_mode != 2)) {
        std::fprintf(stderr, "corvane: mod rejected controller-presentation policy (player %u, initial mode %u)\n",
                     player, initial_mode);
        return 0;
    }
    g_mod_controller_policy[player] = ModControllerPolicy{callback, static_cast<int32_t>(initial_mode), flag != 0};
    return 1;
}

void psx_ws_set_native_wide(int on) {
    g_ws_native_wide = on != 0 ? 1 : 0;
    g_ws_projection_mode = -1;
    refresh_widescreen_projection();
}

int psx_ws_get_native_wide() { return g_ws_native_wide; }

int psx_debug_display_aspect(unsigned num, unsigned den, int adaptive) {
    if (adaptive) return psx_mod_set_adaptive_display_aspect(num, den);
    if (!psx_mod_set_fixed_display_aspect(num, den)) return 0;
    if (g_gl_active) gl_renderer_set_display_aspect(static_cast<int>(num), static_cast<int>(den));
    if (sdl_renderer) {
        const int h = g_video_scale * k_logical_h;
        g_logical_w = static_cast<int32_t>(num) * h / static_cast<int32_t>(den);
        SDL_SetRenderLogicalPresentation(sdl_renderer, g_logical_w, h, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    g_ws_projection_mode = -1;
    refresh_widescreen_projection();
    return 1;
}

void refresh_widescreen_projection() {
    if (!g_ws_engaged && !fntrace_is_game_started()) {
        g_ws_engaged = true;
        g_ws_projection_mode = -1;
        gte_set_display_aspect(4, 3);
        gpu_ws_configure(4, 3, g_ws_anchor_addr, 0, 0);
    }
    // The same mapping as start-up's: a factor above 1 widens the view.
    gte_set_fov_factor(g_fov_scale);
    if (g_ws_engaged) return;
    const bool force = g_netplay_local_viewport == 1 && g_netplay_local_viewport_projection ? false : g_ws_native_wide != 0;
    const int num = g_video_aspect_num, den = g_video_aspect_den;
    int mode = 0, pn = 4, pd = 3;
    if (num * 3 == den * 4 || force) {
        mode = num * 3 == den * 4 ? 0 : 2;
    } else if (gpu_ws_local_view_only()) {
        mode = 0;
    } else {
        mode = 1;
        pn = num;
        pd = den;
    }
    if (mode == g_ws_projection_mode && num == g_ws_projection_num && den == g_ws_projection_den) return;
    g_ws_projection_mode = mode;
    g_ws_projection_num = num;
    g_ws_projection_den = den;
    gte_set_display_aspect(pn, pd);
    gpu_ws_configure(num, den, g_ws_anchor_addr, g_ws_hud_sprt, mode);
}

int stack_profile_json(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const uint32_t count = g_stack_prof_seq < k_stack_ring ? g_stack_prof_seq : k_stack_ring;
    int n = std::snprintf(buffer, static_cast<size_t>(size),
                          "{\"now\":{\"f\":%u,\"kb\":%u},\"max_kb\":%u,\"stride\":%u,\"count\":%u,\"samples\":[",
                          g_stack_frame_now, g_stack_used_now_kb, g_stack_used_max_kb, k_stack_stride, count);
    if (n < 0) return 0;
    int used = n < size ? n : size - 1;
    for (uint32_t i = 0; i < count; ++i) {
        if (used >= size - 48) break;
        const StackProfileSample& s = g_stack_prof[(g_stack_prof_seq - count + i) % k_stack_ring];
        const int w = std::snprintf(buffer + used, static_cast<size_t>(size - used), "%s{\"f\":%u,\"kb\":%u}",
                                    i ? "," : "", s.frame, s.kb);
        if (w < 0) break;
        used += w < size - used ? w : size - used - 1;
    }
    const int w = std::snprintf(buffer + used, static_cast<size_t>(size - used), "]}");
    if (w > 0) used += w < size - used ? w : size - used - 1;
    return used;
}

void debug_get_fmv_config(int* auto_skip, int* total_table, int* movie_id, int* no_xa_hold, const char** config_path) {
    if (auto_skip) *auto_skip = g_auto_skip_fmv;
    if (total_table) *total_table = static_cast<int>(g_fmv_skip_total_table);
    if (movie_id) *movie_id = static_cast<int>(g_fmv_skip_movie_id);
    if (no_xa_hold) *no_xa_hold = g_fmv_skip_no_xa_hold;
    if (config_path) *config_path = g_active_config_path ? g_active_config_path : "(null)";
}

int psx_debug_toggle_key(int, char* buffer, int size) {
    if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%s", "unavailable (debug tools not built)");
    return 0;
}
