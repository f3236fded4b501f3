// A private X server and a hidden OpenGL window for the renderer's tests
// and benchmarks: the test Xvfb is started (see tests/frontend/xvfb.h), SDL
// opens a hidden window on it, and the server is stopped at process exit.
#pragma once
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "tests/frontend/xvfb.h"

namespace gl_test {

inline pid_t& server_pid() {
    static pid_t pid = -1;
    return pid;
}

inline void stop_server() {
    SDL_Quit();
    stop_xvfb(server_pid());
    server_pid() = -1;
}

inline bool start_server() {
    server_pid() = start_xvfb();
    return server_pid() > 0;
}

// The hidden OpenGL window on the private display (null when none could be
// made); created on first use.
inline SDL_Window* window() {
    static SDL_Window* w = [] () -> SDL_Window* {
        std::atexit(stop_server);
        if (!start_server()) {
            std::fprintf(stderr, "gl tests: Xvfb could not be started\n");
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            std::fprintf(stderr, "gl tests: SDL_Init failed: %s\n", SDL_GetError());
            return nullptr;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* win = SDL_CreateWindow("corvane gl test", 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!win) std::fprintf(stderr, "gl tests: window failed: %s\n", SDL_GetError());
        return win;
    }();
    return w;
}

}  // namespace gl_test
