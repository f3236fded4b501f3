// The host side: nothing in a headless run; in a windowed run SDL3 video and
// gamepads, the window, the software presenter's SDL renderer, and the audio
// stream with its resampler; finally the VBlank host frame installed in the
// GPU. Shutdown closes them in the opposite order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <SDL3/SDL.h>

#include "app/startup.h"
#include "frontend/audio/audio_output.h"
#include "frontend/host_frame.h"
#include "frontend/input/button_map.h"
#include "frontend/input/host_keymap.h"
#include "frontend/input/local_mouse.h"
#include "frontend/input/player_slots.h"
#include "frontend/menus/dialogs.h"
#include "frontend/window.h"
#include "frontend/mod_setters.h"
#include "frontend/present_cadence.h"
#include "frontend/presenter.h"
#include "config/config_values.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_dynres_host.h"
#include "render/gl/gl_pfx.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr int k_default_window_width = 960;
constexpr double k_default_audio_buffer_ms = 180.0;

SDL_Window* s_headless_gl_window = nullptr;
bool s_sdl_started = false;

int env_int_in(const char* name, int lo, int hi) {
    const char* v = std::getenv(name);
    if (!v || !*v) return -1;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < lo || n > hi) return -1;
    return static_cast<int>(n);
}

// Post effects for the run: "PSX_AA_MODE" (off, fxaa, fxaa_hq), "PSX_BLOOM"
// and "PSX_POST_SHADER".
// Dynamic resolution's settings: the switch ("PSX_DYNRES" over the setting),
// the minimum ("PSX_DYNRES_MIN" over the setting), the internal-resolution
// request ("PSX_INTERNAL_RESOLUTION" over the setting) and the reference lines.
void set_dynamic_resolution(const StartupSettings& s) {
    const char* sw = std::getenv("PSX_DYNRES");
    g_video_dynres_env = sw && *sw ? std::atoi(sw) : -1;
    g_video_dynres = s.dynamic_resolution ? 1 : 0;
    g_video_dynres_min = s.dynres_min;
    g_video_dynres_min_env = s.dynres_min_env;
    g_video_internal_res = s.internal_res;
    g_video_internal_res_env = s.internal_res_env;
    g_video_ref_lines = s.ref_lines;
}

bool yes_word(const char* v) {
    return !std::strcmp(v, "1") || !strcasecmp(v, "true") || !strcasecmp(v, "yes") || !strcasecmp(v, "on");
}

// The render and present threads for the run, over the settings files:
// "PSX_RENDER_THREAD" and "PSX_PRESENT_THREAD" (1, true, yes, on),
// "PSX_RENDER_THREAD_FRAMES" (frames in flight, below 1 becomes 2) and
// "PSX_PRESENT_THREAD_SLOTS" (below 1 becomes 3); frame generation with
// "PSX_FRAME_GEN" (a yes-word) and "PSX_FRAME_GEN_METHOD" ("redraw" or
// "reprojection").
void set_render_thread() {
    if (const char* v = std::getenv("PSX_RENDER_THREAD")) g_render_thread = yes_word(v);
    if (const char* v = std::getenv("PSX_FRAME_GEN")) g_frame_generation = yes_word(v);
    if (const char* v = std::getenv("PSX_FRAME_GEN_METHOD")) {
        if (!std::strcmp(v, "redraw")) g_frame_generation_method = 0;
        else if (!std::strcmp(v, "reprojection")) g_frame_generation_method = 1;
        else if (v[0]) std::fprintf(stderr, "corvane: PSX_FRAME_GEN_METHOD=%s ignored (redraw|reprojection)\n", v);
    }
    if (const char* v = std::getenv("PSX_PRESENT_THREAD")) g_present_thread = yes_word(v);
    if (const char* v = std::getenv("PSX_RENDER_THREAD_FRAMES")) {
        const int n = std::atoi(v);
        g_render_thread_frames = n < 1 ? 2 : n;
    }
    if (const char* v = std::getenv("PSX_PRESENT_THREAD_SLOTS")) {
        const int n = std::atoi(v);
        g_present_thread_slots = n < 1 ? 3 : n;
    }
}

void set_post_effects() {
    const char* aa = std::getenv("PSX_AA_MODE");
    gl_renderer_set_post_aa(aa && !std::strcmp(aa, "fxaa") ? 1 : (aa && !std::strcmp(aa, "fxaa_hq") ? 2 : 0));
    gl_renderer_set_bloom(0.0f);
    gl_renderer_set_post_shader(nullptr);
}

// The GPU's VBlank callback: the start-up's video-standard line, then the host frame.
void host_vblank() {
    sync_guest_cadence_to_video_standard();
    sdl_vblank_present();
}

// The window was closed: an orderly end of the run.
void quit_from_window() {
    shutdown_runtime();
    shutdown_host();
    std::exit(0);
}

// Player slots from the configured devices, "input.ini" and "keybinds.ini"
// beside the program, the deadzones, the pad hotkey codes, then the stored
// player settings of "tessary-port.ini" (which also open the gamepads).
void start_input(const StartupSettings& s) {
    constexpr int k_axis_max = 32767;
    constexpr int k_default_deadzone = 3277;
    psx_local_mouse_clear();
    player_slot_configure(0, s.p1_device.c_str(), s.p1_mode);
    player_slot_configure(1, s.p2_device.c_str(), s.p2_mode);
    const std::string folder = (exe_dir_from_argv(nullptr) / "").string();
    load_input_config(folder.c_str());
    const int dz[2] = {s.p1_deadzone, s.p2_deadzone};
    for (int i = 0; i < 2; ++i) {
        int d = dz[i] < 0 ? k_default_deadzone : dz[i];
        g_players[i].deadzone = d > k_axis_max ? k_axis_max : d;
    }
    controller_deadzone = g_players[0].deadzone;
    if (s.anti_deadzone >= 0) controller_anti_deadzone = s.anti_deadzone;
    g_hotkey_pad_rewind = s.hotkey_pad[0];
    g_hotkey_pad_save_state_menu = s.hotkey_pad[1];
    g_hotkey_pad_fast_forward = s.hotkey_pad[2];
    g_hotkey_pad_fast_forward_toggle = s.hotkey_pad[3];
    g_rewind_enabled = s.rewind_enabled;
    tessary_apply_players();
}

void apply_frontend_settings(const StartupSettings& s) {
    g_video_scale = s.video_scale > 0 ? s.video_scale : 1;
    g_video_aa = s.antialiasing ? 1 : 0;
    g_video_vsync = s.vsync;
    g_low_latency_input = s.low_latency_input;
    g_render_thread = s.render_thread ? 1 : 0;
    g_present_thread = s.present_thread ? 1 : 0;
    g_frame_generation = s.frame_generation ? 1 : 0;
    g_frame_generation_method = s.frame_generation_method;
    g_auto_skip_fmv = s.auto_skip_fmv;
    g_smooth_60fps = s.smooth_60fps ? 1 : 0;
    g_fov_scale = s.fov_scale;
    g_ws_native_wide = s.native_wide ? 1 : 0;
    g_ws_anchor_addr = s.sprite_anchor_addr;
    g_video_aspect_num = s.aspect_num > 0 ? s.aspect_num : 4;
    g_video_aspect_den = s.aspect_den > 0 ? s.aspect_den : 3;
}
}  // namespace

int start_host(const StartupSettings& s) {
    apply_frontend_settings(s);
    if (g_headless) {
        if (!g_headless_opengl) {
            std::printf("corvane: headless frontend enabled\n");
            std::fflush(stdout);
            gpu_set_vblank_callback(host_vblank);
            return 0;
        }
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            std::fprintf(stderr, "corvane: hidden OpenGL SDL init failed: %s\n", SDL_GetError());
            return 1;
        }
        s_sdl_started = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        s_headless_gl_window =
            SDL_CreateWindow("corvane hidden OpenGL validation", 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s_headless_gl_window) {
            std::fprintf(stderr, "corvane: hidden OpenGL window failed: %s\n", SDL_GetError());
            SDL_Quit();
            s_sdl_started = false;
            return 1;
        }
        gl_renderer_set_swap_interval(0);
        set_post_effects();
        g_gl_active = gl_renderer_init_context(s_headless_gl_window) != 0;
        if (g_gl_active && gr_backend() == 1) {
            std::printf("corvane: hidden OpenGL headless enabled (backend=opengl hidden=1 audio=0 controllers=0)\n");
            gpu_set_vblank_callback(host_vblank);
            return 0;
        }
        std::fprintf(stderr, "corvane: hidden OpenGL validation unavailable; refusing fallback\n");
        gl_renderer_shutdown();
        g_gl_active = false;
        SDL_DestroyWindow(s_headless_gl_window);
        s_headless_gl_window = nullptr;
        SDL_Quit();
        s_sdl_started = false;
        return 1;
    }

    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    const SDL_InitFlags wanted = SDL_INIT_VIDEO | SDL_INIT_GAMEPAD;
    if (SDL_WasInit(wanted) != wanted && !SDL_Init(wanted)) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    s_sdl_started = true;

    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE;
    const bool opengl = gr_backend() == 1;
    bool gl_window = opengl;
    if (opengl) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        flags |= SDL_WINDOW_OPENGL;
    }
    if (g_hidden_window) flags |= SDL_WINDOW_HIDDEN;
    int width = k_default_window_width;
    int height = width * g_video_aspect_den / g_video_aspect_num;
    const int ew = env_int_in("PS1_TESSARY_WINDOW_WIDTH", 640, 7680);
    const int eh = env_int_in("PS1_TESSARY_WINDOW_HEIGHT", 480, 4320);
    if (ew > 0 && eh > 0) {
        width = ew;
        height = eh;
    }
    const std::string title = s.window_title.empty() ? s.game_name : s.window_title;
    sdl_window = SDL_CreateWindow(title.c_str(), width, height, flags);
    if (!sdl_window && opengl) {
        std::printf("corvane: GL context creation failed (%s)\n", SDL_GetError());
        std::printf("corvane: the OpenGL renderer needs an OpenGL 3.3 core-profile context\n");
        sdl_window = SDL_CreateWindow(title.c_str(), width, height, flags & ~SDL_WINDOW_OPENGL);
        gl_window = false;
    }
    if (!sdl_window) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        return 1;
    }
    psx_apply_window_icon(sdl_window, nullptr);
    psx_window_fullscreen_init();
    g_fullscreen = s.fullscreen;
    if (g_fullscreen && psx_window_fullscreen_set(sdl_window, g_fullscreen) != 0)
        std::fprintf(stderr, "Fullscreen setup failed: %s\n", SDL_GetError());
    refresh_host_display_cadence(1, 1);
    // A live OpenGL context keeps the window; the software path presents
    // through an SDL renderer.
    if (gl_window) {
        set_post_effects();
        set_dynamic_resolution(s);
        gl_renderer_set_dynamic_resolution(dynres_switch() > 0 ? 1 : 0);
    }
    set_render_thread();
    g_gl_active = gl_window && gl_renderer_init_context(sdl_window);
    dynres_setup();
    if (!g_gl_active) {
        if (opengl) gr_set_backend(0);
        if (ensure_sw_sdl_present() != 0) return 1;
    }
    start_input(s);
    std::printf("TESSARY_DISPLAY renderer=%d requested_scale=%d\n", s.renderer, s.video_scale);
    log_present_cadence();

    audio_output_start(k_default_audio_buffer_ms);
    host_frame_set_quit_action(quit_from_window);
    std::fflush(stdout);
    gpu_set_vblank_callback(host_vblank);
    return 0;
}

void shutdown_host() {
    gpu_set_vblank_callback(nullptr);
    if (s_sdl_started) close_controller();
    psx_local_mouse_clear();
    audio_output_shutdown();
    presenter_shutdown();
    dynres_shutdown();
    gl_renderer_shutdown();
    g_gl_active = false;
    if (sdl_window) SDL_DestroyWindow(sdl_window);
    if (s_headless_gl_window) SDL_DestroyWindow(s_headless_gl_window);
    sdl_window = nullptr;
    s_headless_gl_window = nullptr;
    if (s_sdl_started) SDL_Quit();
    s_sdl_started = false;
}
