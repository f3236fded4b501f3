// The host side: nothing in a headless run; in a windowed run SDL3 video and
// gamepads, the window with an SDL renderer and its presentation texture,
// and the audio subsystem; finally the per-VBlank host callback.
//
// The OpenGL renderer and the host frontend's presentation are not built
// yet: windowed runs use the SDL renderer path, the OpenGL renderer never
// reports a live context (so the hidden-OpenGL validation refuses), and the
// VBlank callback only keeps the window responsive.
#include <cstdio>
#include <cstdlib>

#include <SDL3/SDL.h>

#include "app/startup.h"
#include "render/gl/gl_renderer.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr int k_present_width = 640;
constexpr int k_present_height = 576;
constexpr int k_default_window_width = 960;

SDL_Window* s_window = nullptr;
SDL_Renderer* s_renderer = nullptr;
SDL_Texture* s_texture = nullptr;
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

// Host work of one guest frame (stand-in of the frontend's presentation):
// window events, and a close request ends the run in order.
void sdl_vblank_present() {
    sync_guest_cadence_to_video_standard();
    if (!s_window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_EVENT_QUIT || e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
            shutdown_runtime();
            std::exit(0);
        }
    }
    if (s_renderer) {
        SDL_RenderClear(s_renderer);
        if (s_texture) SDL_RenderTexture(s_renderer, s_texture, nullptr, nullptr);
        SDL_RenderPresent(s_renderer);
    }
}

}  // namespace

int start_host(const StartupSettings& s) {
    if (g_headless) {
        if (!g_headless_opengl) {
            std::printf("corvane: headless frontend enabled\n");
            std::fflush(stdout);
            gpu_set_vblank_callback(sdl_vblank_present);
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
        if (gl_renderer_init_context(s_headless_gl_window) && gr_backend() == 1) {
            std::printf("corvane: hidden OpenGL headless enabled (backend=opengl hidden=1 audio=0 controllers=0)\n");
            gpu_set_vblank_callback(sdl_vblank_present);
            return 0;
        }
        std::fprintf(stderr, "corvane: hidden OpenGL validation unavailable; refusing fallback\n");
        gl_renderer_shutdown();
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
    SDL_InitSubSystem(SDL_INIT_AUDIO);  // without audio the run is silent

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
    int height = width * s.aspect_den / (s.aspect_num > 0 ? s.aspect_num : 4);
    const int ew = env_int_in("PS1_TESSARY_WINDOW_WIDTH", 640, 7680);
    const int eh = env_int_in("PS1_TESSARY_WINDOW_HEIGHT", 480, 4320);
    if (ew > 0 && eh > 0) {
        width = ew;
        height = eh;
    }
    const std::string title = s.window_title.empty() ? s.game_name : s.window_title;
    s_window = SDL_CreateWindow(title.c_str(), width, height, flags);
    if (!s_window && opengl) {
        std::printf("corvane: GL context creation failed (%s)\n", SDL_GetError());
        std::printf("corvane: the OpenGL renderer needs an OpenGL 3.3 core-profile context\n");
        s_window = SDL_CreateWindow(title.c_str(), width, height, flags & ~SDL_WINDOW_OPENGL);
        gl_window = false;
    }
    if (!s_window) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        return 1;
    }
    // A live OpenGL context keeps the window; the software path gets an SDL renderer.
    if (gl_window && gl_renderer_init_context(s_window)) {
        std::printf("TESSARY_DISPLAY renderer=%d requested_scale=%d\n", s.renderer, s.video_scale);
        std::fflush(stdout);
        gpu_set_vblank_callback(sdl_vblank_present);
        return 0;
    }
    if (opengl) gr_set_backend(0);
    s_renderer = SDL_CreateRenderer(s_window, nullptr);
    if (!s_renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderLogicalPresentation(s_renderer, 480 * s.aspect_num / s.aspect_den, 480,
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    std::printf("TESSARY_DISPLAY renderer=%d requested_scale=%d\n", s.renderer, s.video_scale);
    s_texture = SDL_CreateTexture(s_renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, k_present_width,
                                  k_present_height);
    if (!s_texture) {
        std::fprintf(stderr, "SDL_CreateTexture failed: %s\n", SDL_GetError());
        return 1;
    }
    std::fflush(stdout);
    gpu_set_vblank_callback(sdl_vblank_present);
    return 0;
}

void shutdown_host() {
    gl_renderer_shutdown();
    if (s_texture) SDL_DestroyTexture(s_texture);
    if (s_renderer) SDL_DestroyRenderer(s_renderer);
    if (s_window) SDL_DestroyWindow(s_window);
    if (s_headless_gl_window) SDL_DestroyWindow(s_headless_gl_window);
    s_texture = nullptr;
    s_renderer = nullptr;
    s_window = nullptr;
    s_headless_gl_window = nullptr;
    if (s_sdl_started) SDL_Quit();
    s_sdl_started = false;
}
