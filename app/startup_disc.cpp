// Disc choice: the command line, the configured disc (game.toml or
// settings.toml), the "disc.cfg" sidecar of the last picked image, then the
// file picker; each candidate is normalised and validated before it is used.
#include <cstdio>
#include <map>
#include <system_error>

#include "app/startup.h"
#include "config/host_paths.h"
#include "features/mods/mod_runtime.h"
#include "platform/files.h"
#include "runtime/cdrom/disc_identity.h"
#include "runtime/cdrom/disc_path.h"

namespace fs = std::filesystem;

namespace {
std::string upper_ascii(std::string t) {
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}
bool same_disc(const fs::path& a, const fs::path& b) {
    return upper_ascii(a.stem().string()) == upper_ascii(b.stem().string());
}
// Serials of a multi-disc game by upper-cased disc file stem.
std::map<std::string, std::string> s_disc_serials;

std::string expected_serial_for_disc(const fs::path& disc, const std::string& fallback) {
    if (s_disc_serials.empty()) return fallback;
    auto it = s_disc_serials.find(upper_ascii(disc.stem().string()));
    return it == s_disc_serials.end() ? std::string() : it->second;
}

// The sidecar's absolute test: a drive root, a network root, or a POSIX root.
bool sidecar_is_absolute(const fs::path& p) { return CorvaneV4::host_path_is_absolute(p); }
}  // namespace

void disc_choice_set_serials(const std::vector<fs::path>& roster, const std::vector<std::string>& serials) {
    s_disc_serials.clear();
    for (std::size_t i = 0; i < roster.size() && i < serials.size(); ++i)
        if (!serials[i].empty()) s_disc_serials[upper_ascii(roster[i].stem().string())] = serials[i];
}

fs::path normalize_disc_path_for_launch(const fs::path& p) {
    if (p.empty()) return p;
    CorvaneV4::DiscPathResolution r = CorvaneV4::resolve_disc_path(p);
    return r.mount_path.empty() ? p : r.mount_path;
}

bool validate_disc_for_launch(const fs::path& path, const std::string& game_id) {
    const std::string expected = expected_serial_for_disc(path, game_id);
    CorvaneV4::DiscIdentity id = CorvaneV4::identify_disc(path, expected, 0, false, false, nullptr);
    const bool serial_ok = expected.empty() || id.serial_match;
    std::string message = id.error;
    if (id.image_opened && id.has_iso9660 && !serial_ok && message.empty())
        message = "The disc header is readable, but it does not contain the expected game ID " + upper_ascii(expected) +
                  " in the early disc metadata.";
    if (!id.image_opened) {
        launcher_warning("Disc Image Not Found", message + "\n\nSelected path:\n" + path.string());
        return false;
    }
    if (!id.has_iso9660 || !serial_ok)
        launcher_warning("Disc Image Warning",
                         message + "\n\nThis may be the wrong game or a corrupt image. The runtime will try to run it anyway.");
    return true;
}

fs::path resolve_selected_disc(const std::vector<fs::path>& roster, int number, const fs::path& current) {
    if (roster.size() >= 2 && number >= 1 && number <= static_cast<int>(roster.size())) {
        const fs::path& entry = roster[static_cast<std::size_t>(number - 1)];
        if (!current.empty() && same_disc(current, entry)) return current;
        return entry;
    }
    return current;
}

int roster_index_for_disc(const std::vector<fs::path>& roster, const fs::path& p) {
    if (p.empty()) return -1;
    for (std::size_t i = 0; i < roster.size(); ++i)
        if (same_disc(roster[i], p)) return static_cast<int>(i);
    return -1;
}

fs::path sidecar_cfg_path(const char* argv0, const char* name) { return exe_dir_from_argv(argv0) / name; }

fs::path read_cached_path(const char* argv0, const char* name) {
    std::vector<unsigned char> bytes;
    if (host_read_file(sidecar_cfg_path(argv0, name).string(), &bytes) != HostReadResult::ok) return {};
    std::string line(bytes.begin(), bytes.end());
    std::size_t nl = line.find('\n');
    if (nl != std::string::npos) line.resize(nl);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) return {};
    return anchor_on_exe_dir(argv0, line);
}

bool write_cached_path(const char* argv0, const char* name, const fs::path& p) {
    std::string text = CorvaneV4::relative_to_folder(p, exe_dir_from_argv(argv0)).string();
    for (char& c : text)
        if (c == '\\') c = '/';
    text += '\n';
    const fs::path target = sidecar_cfg_path(argv0, name);
    std::string error;
    if (host_write_file_atomic(target.string(), text.data(), text.size(), &error)) return true;
    std::fprintf(stderr, "corvane: could not remember the choice in %s: %s\n", target.string().c_str(), error.c_str());
    return false;
}

bool pick_runtime_file(const std::string& title, const std::vector<HostFileFilter>& filter, fs::path& out,
                       const char* option_name) {
    if (g_headless || g_hidden_window) {
        std::fprintf(stderr,
                     "corvane: headless \xE2\x80\x94 cannot prompt for '%s'.\n  Supply it on the command line:  %s "
                     "<path>   (or set it in game.toml).\n",
                     title.c_str(), option_name);
        return false;
    }
    std::string picked;
    if (!host_open_file_dialog(title, filter, picked)) return false;
    out = picked;
    return true;
}

static bool usable(const fs::path& p, const std::string& game_id) {
    return !p.empty() && host_entry_exists(p) && validate_disc_for_launch(p, game_id);
}

int choose_disc(const char* argv0, StartupSettings& s) {
    fs::path chosen;
    if (s.has_disc_arg && !s.disc_arg.empty()) {
        fs::path n = normalize_disc_path_for_launch(s.disc_arg);
        if (validate_disc_for_launch(n, s.game_id)) chosen = n;
    } else if (!s.has_disc_arg && !s.game_config_in_use && s.configured_disc.empty()) {
        // No disc source at all: the run goes on with an empty drive.
    } else {
        bool done = false;
        if (!s.configured_disc.empty()) {
            fs::path p = s.configured_disc;
            if (!sidecar_is_absolute(p)) {
                fs::path r = resolve_existing_runtime_path(p.string().c_str(), argv0);
                if (!r.empty()) p = r;
            }
            p = normalize_disc_path_for_launch(p);
            if (usable(p, s.game_id)) {
                chosen = p;
                done = true;
            }
        }
        if (!done) {
            fs::path cached = read_cached_path(argv0, "disc.cfg");
            if (!cached.empty()) {
                fs::path p = normalize_disc_path_for_launch(CorvaneV4::host_resolve(exe_dir_from_argv(argv0), cached));
                if (usable(p, s.game_id)) {
                    chosen = p;
                    done = true;
                }
            }
        }
        if (!done) {
            const std::string title =
                "Select " + s.picker_name + " disc image (.cue / .bin / .img / .iso / .car / .chd)";
            const std::vector<HostFileFilter> filter = {
                {"PS1 Disc Images (*.cue;*.bin;*.img;*.iso;*.car;*.chd)", "cue;bin;img;iso;car;chd"},
                {"All Files (*.*)", "*"}};
            for (;;) {
                fs::path picked;
                if (!pick_runtime_file(title, filter, picked, "--disc")) break;
                fs::path p = normalize_disc_path_for_launch(picked);
                if (!validate_disc_for_launch(p, s.game_id)) continue;
                write_cached_path(argv0, "disc.cfg", p);
                chosen = p;
                break;
            }
        }
    }
    s.chosen_disc = chosen;
    s.configured_disc = chosen;
    if (s.game_config_in_use && chosen.empty()) {
        std::fprintf(stderr, "corvane: no disc image selected; exiting.\n");
        return 1;
    }
    // Command-line overrides that take effect once the disc is known.
    if (s.renderer_request >= 0) s.renderer = s.renderer_request;
    if (s.has_window_title_arg) s.window_title = s.window_title_arg;
    return 0;
}

std::string session_disc_path(const fs::path& disc) {
    const fs::path private_copy = CorvaneV4::mod_runtime_effective_disc_path();
    if (private_copy.empty()) return disc.string();
    std::printf("corvane: stock disc remains %s; mounting private mod cache %s\n", disc.string().c_str(),
                private_copy.string().c_str());
    return private_copy.string();
}
