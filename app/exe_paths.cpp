// The executable's folder and the search rules of runtime files. Every file
// of the installation is found relative to the program's own folder, not the
// working folder, because launchers start the program from anywhere.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <SDL3/SDL.h>

#include "app/startup.h"
#include "config/host_paths.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t k_module_name_chars = 1040;
const char* s_module_name_for_tests = nullptr;

fs::path parent_of_absolute(const char* text) {
    std::error_code ec;
    fs::path p(text);
    if (!CorvaneV4::host_path_is_absolute(p)) {
        p = fs::absolute(p, ec);
        if (ec) return {};
    }
    return p.parent_path();
}
}  // namespace

void exe_paths_set_module_name_for_tests(const char* name) { s_module_name_for_tests = name; }

bool host_entry_exists(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec) return false;
    return st.type() != fs::file_type::none && st.type() != fs::file_type::not_found;
}

fs::path exe_dir_from_argv(const char* argv0) {
    fs::path result;
    char buf[k_module_name_chars];
    ssize_t n = -1;
    if (s_module_name_for_tests) {
        std::size_t len = std::snprintf(buf, sizeof buf, "%s", s_module_name_for_tests);
        n = len >= sizeof buf ? static_cast<ssize_t>(sizeof buf) : static_cast<ssize_t>(len);
    } else {
        n = readlink("/proc/self/exe", buf, sizeof buf);
    }
    // A name that fills the whole buffer may have been cut: not accepted.
    if (n >= 1 && n < static_cast<ssize_t>(k_module_name_chars)) {
        buf[n] = '\0';
        result = fs::path(std::string(buf, static_cast<std::size_t>(n))).parent_path();
    }
    if (result.empty()) {
        const char* appimage = std::getenv("APPIMAGE");
        if (appimage && *appimage) result = parent_of_absolute(appimage);
    }
    if (result.empty() && argv0 && *argv0) result = parent_of_absolute(argv0);
    if (result.empty()) result = ".";
    return result;
}

fs::path anchor_on_exe_dir(const char* argv0, const fs::path& p) {
    if (p.empty()) return p;
    return CorvaneV4::host_resolve(exe_dir_from_argv(argv0), p);
}

fs::path find_upward(const fs::path& start_in, const fs::path& rel) {
    std::error_code ec;
    fs::path start = start_in;
    if (!CorvaneV4::host_path_is_absolute(start)) {
        start = fs::absolute(start, ec);
        if (ec) start = fs::current_path(ec);
    }
    if (!fs::is_directory(start, ec)) start = start.parent_path();
    fs::path folder = start;
    for (;;) {
        if (host_entry_exists(folder / rel)) return folder;
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder) return {};
        folder = parent;
    }
}

static fs::path made_absolute(const fs::path& p) {
    if (CorvaneV4::host_path_is_absolute(p)) return p;
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? fs::path() : a;
}

fs::path resolve_existing_runtime_path(const char* name, const char* argv0) {
    if (!name || !*name) return {};
    fs::path p(name);
    if (host_entry_exists(p)) return made_absolute(p);
    if (CorvaneV4::host_path_is_absolute(p)) return {};
    fs::path exe = exe_dir_from_argv(argv0);
    fs::path q = exe / p;
    if (host_entry_exists(q)) return made_absolute(q);
    fs::path folder = find_upward(exe, p);
    if (!folder.empty()) return made_absolute(folder / p);
    return {};
}

fs::path resolve_default_game_config(const char* argv0) {
    // The installation's own game.toml wins over one in the working folder:
    // a game.toml dropped into whatever folder the program is started from
    // must not be able to replace the installed configuration.
    fs::path exe = exe_dir_from_argv(argv0);
    if (host_entry_exists(exe / "game.toml")) return made_absolute(exe / "game.toml");
    return resolve_existing_runtime_path("game.toml", argv0);
}

static bool s_message_boxes_off_for_tests = false;
void launcher_message_boxes_off_for_tests(bool off) { s_message_boxes_off_for_tests = off; }

static void report(const char* title, const std::string& text, SDL_MessageBoxFlags kind) {
    std::fprintf(stderr, "%s: %s\n", title, text.c_str());
    std::fflush(stderr);
    if (g_headless || g_hidden_window || s_message_boxes_off_for_tests) return;
    SDL_ShowSimpleMessageBox(kind, title, text.c_str(), nullptr);
}

void launcher_warning(const char* title, const std::string& text) { report(title, text, SDL_MESSAGEBOX_WARNING); }
void launcher_info(const char* title, const std::string& text) { report(title, text, SDL_MESSAGEBOX_INFORMATION); }
