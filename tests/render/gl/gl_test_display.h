// A private X server and a hidden OpenGL window for the renderer's tests
// and benchmarks: Xvfb is started on a display number derived from the
// process id (the next candidate when that one is taken), SDL opens a
// hidden window on it, and the server is stopped at process exit.
#pragma once
#include <SDL3/SDL.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace gl_test {

inline pid_t& server_pid() {
    static pid_t pid = -1;
    return pid;
}

inline bool path_exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

inline void stop_server() {
    SDL_Quit();
    pid_t& pid = server_pid();
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

inline bool start_server() {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int n = 200 + static_cast<int>((::getpid() + attempt * 7919) % 30000);
        const std::string num = std::to_string(n), name = ":" + num;
        if (path_exists("/tmp/.X" + num + "-lock")) continue;
        const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) return false;
        bool up = false, gone = false;
        for (int i = 0; i < 300 && !up && !gone; ++i) {  // up to 30 s on a loaded machine
            if (::waitpid(pid, nullptr, WNOHANG) == pid) gone = true;  // display taken: next number
            else if (path_exists("/tmp/.X11-unix/X" + num)) up = true;
            else ::usleep(100000);
        }
        if (up) {
            server_pid() = pid;
            ::setenv("DISPLAY", name.c_str(), 1);
            return true;
        }
        if (!gone) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    return false;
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
