// Overlay caches and the mod runtime at start-up: where overlay captures are
// stored, the loader's cache folder and tag, the compiler tier and the
// compile command; prepared on one worker thread that is joined at once.
//
// The compile command is an argument vector handed to the overlay services,
// which start it without a shell; a command text from game.toml or the
// environment is split into words (quotes group, nothing is expanded).
// Environment files that can name the capture store are read only from the
// project root and the program folder.
#include "app/overlay_cache.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "app/launch_timing.h"
#include "app/startup.h"
#include "runtime/core/data_shards.h"
#include "runtime/devices/pad_ext.h"
#include "config/host_paths.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "platform/files.h"
#include "runtime/core/dispatch_table.h"

namespace fs = std::filesystem;

namespace {
constexpr std::uint32_t kLaunchStageOverlayWorker = 11;

std::string trim(const std::string& t) {
    std::size_t a = 0, b = t.size();
    while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
    return t.substr(a, b - a);
}

std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Reads the two capture keys of one environment file; false when it cannot be opened.
bool read_env_file(const fs::path& file, std::string& captures, std::string& root, fs::path& cap_base,
                   fs::path& root_base) {
    std::vector<unsigned char> bytes;
    if (host_read_file(file.string(), &bytes) != HostReadResult::ok) return false;  // regular files only
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = unquote(trim(line.substr(eq + 1)));
        if (key == "PSX_OVERLAY_CAPTURES") {
            captures = value;
            cap_base = file.parent_path();
        } else if (key == "PSX_OVERLAY_CAPTURE_ROOT") {
            root = value;
            root_base = file.parent_path();
        }
    }
    return true;
}

std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

std::vector<std::string> split_command_words(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    bool in_word = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote) quote = 0;
            else cur += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            in_word = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (in_word) words.push_back(cur);
            cur.clear();
            in_word = false;
        } else {
            cur += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(cur);
    return words;
}

fs::path resolve_overlay_capture_path(const fs::path& exe, const fs::path& project, const std::string& game_id) {
    std::string captures = env_text("PSX_OVERLAY_CAPTURES");
    std::string root = env_text("PSX_OVERLAY_CAPTURE_ROOT");
    fs::path cap_base = project, root_base = project;
    if (captures.empty() && root.empty()) {
        const fs::path files[] = {project / ".corvane.env", project / ".env", exe / ".corvane.env"};
        for (const fs::path& f : files) {
            if (read_env_file(f, captures, root, cap_base, root_base) && (!captures.empty() || !root.empty())) break;
        }
    }
    auto resolve = [](const fs::path& base, const std::string& v) {
        return CorvaneV4::host_path_is_absolute(v) ? fs::path(v) : base / v;
    };
    const fs::path fallback = exe / "overlay_captures.json";
    fs::path store = fallback;
    if (!captures.empty()) store = resolve(cap_base, captures);
    else if (!root.empty()) store = resolve(root_base, root) / game_id / "overlay_captures.json";
    std::error_code ec;
    fs::create_directories(store.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "corvane: cannot create overlay capture store %s: %s\n", store.parent_path().string().c_str(),
                     ec.message().c_str());
        return fallback;
    }
    return store.lexically_normal();
}

void prepare_overlay_caches(const OverlayCacheInputs& in) {
    CorvaneV4::HostLaunchTimingScope scope(kLaunchStageOverlayWorker);
    const fs::path exe = exe_dir_from_argv(in.argv0);
    const fs::path tool = exe / "overlay_toolchain";
    const std::string cache_root = (exe / "cache").string();

    fs::path store = resolve_overlay_capture_path(exe, in.project_root, in.game_id);
    if (!overlay_capture_set_path(store.string().c_str())) {
        store = exe / "overlay_captures.json";
        if (!overlay_capture_set_path(store.string().c_str()))
            throw std::runtime_error("overlay capture path exceeds runtime limit");
    }
    overlay_capture_set_enabled(1);
    std::printf("corvane: additive overlay capture store = %s (+ .d history)\n", store.string().c_str());

    if (in.capture_history) {
        std::string folder;
        if (!in.capture_persist_dir.empty()) {
            fs::path h = in.project_root / in.capture_persist_dir;
            std::error_code ec;
            fs::create_directories(h, ec);
            if (ec)
                std::fprintf(stderr, "corvane: cannot create overlay capture history %s: %s\n", h.string().c_str(),
                             ec.message().c_str());
            else folder = h.string();
        }
        overlay_capture_configure_history(1, folder.empty() ? nullptr : folder.c_str(), in.game_id.c_str());
    } else {
        overlay_capture_configure_history(0, nullptr, in.game_id.c_str());
    }

    overlay_loader_init(cache_root.c_str(), in.game_id.c_str(), in.codegen_tag);
    ds_init(cache_root.c_str(), in.game_id.c_str());
    for (std::uint32_t pc : in.native_block) overlay_loader_native_block_add(pc);
    if (!in.native_block.empty())
        std::printf("corvane: overlay native blocklist seeded with %zu entr%s\n", in.native_block.size(),
                    in.native_block.size() == 1 ? "y" : "ies");
    overlay_autocapture_set_enabled(0);

    const bool python = host_entry_exists(tool / "python" / "python");
    std::string compiler;
    {
        std::vector<unsigned char> bytes;
        const bool read = host_read_file((tool / "compiler.txt").string(), &bytes) == HostReadResult::ok;
        std::istringstream f(std::string(bytes.begin(), bytes.end()));
        std::string line;
        if (read && std::getline(f, line)) {
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty() && host_entry_exists(line)) compiler = line;
        }
    }
    const bool toolchain = (python || !in.cmd_gcc.empty()) && (autocompile_toolchain_available() || !compiler.empty());
    const char* backend = in.backend.empty() ? nullptr : in.backend.c_str();
    const int tier = overlay_backend_resolve(backend, toolchain ? 1 : 0);

    auto built = [&](const char* kind) {
        std::vector<std::string> argv = {(tool / "python" / "python").string(), (tool / "compile_overlays.py").string(),
                                         "--captures", store.string(), "--game-toml",
                                         in.config_path.empty() ? std::string("game.toml") : in.config_path,
                                         "--recompiler", (tool / "corvane-game").string(), "--runtime-include",
                                         (tool / "include").string(), "--project-root", tool.string(), "--out-dir",
                                         (exe / "cache").string()};
        if (g_psx_cps_mode) argv.push_back("--cps");
        argv.push_back("--compiler");
        argv.push_back(kind);
        if (!std::strcmp(kind, "gcc") && !compiler.empty()) {
            argv.push_back("--gcc");
            argv.push_back(compiler);
        } else if (!std::strcmp(kind, "tcc")) {
            argv.push_back("--tcc");
            argv.push_back((tool / "tcc" / "tcc").string());
        }
        return argv;
    };
    std::vector<std::string> command;
    if (tier == 3) {
        if (!in.cmd_tcc.empty()) command = split_command_words(in.cmd_tcc);
        else if (python) {
            command = built("tcc");
            std::printf("corvane: tcc tier using bundled toolchain (%s)\n", tool.string().c_str());
        } else {
            std::printf("corvane: tcc tier active but no bundled toolchain at %s (overlay gaps -> interpreter)\n",
                        tool.string().c_str());
        }
    } else {
        if (!in.cmd_gcc.empty()) command = split_command_words(in.cmd_gcc);
        else if (python) {
            command = built("gcc");
            std::printf("corvane: gcc tier using bundled toolchain (%s) with %s\n", tool.string().c_str(),
                        compiler.empty() ? "gcc from PATH" : compiler.c_str());
        }
    }
    const std::string env_cmd = env_text("PSX_OVERLAY_AUTOCOMPILE_CMD");
    if (!env_cmd.empty()) {
        command = split_command_words(env_cmd);
        std::printf("corvane: overlay autocompile command overridden by environment\n");
    }
    const std::string off = env_text("PSX_OVERLAY_AUTOCOMPILE_OFF");
    if (!off.empty() && off[0] != '0') {
        std::printf("corvane: overlay autocompile disabled by environment\n");
    } else if (!command.empty()) {
        autocompile_set_cache_paths(cache_root.c_str(), store.string().c_str());
        const std::string cwd_env = env_text("PSX_OVERLAY_AUTOCOMPILE_CWD");
        const std::string cwd = !cwd_env.empty() ? cwd_env : in.project_root.string();
        autocompile_configure_argv(command, cwd.c_str());
        overlay_autocapture_set_enabled(1);
        std::printf("corvane: overlay autocompile enabled (%s); cache=%s; captures=%s\n", overlay_backend_name(tier),
                    cache_root.c_str(), store.string().c_str());
    }
    code_provider_init(backend, toolchain ? 1 : 0);
    scope.record().ok = 1;
}

int start_mods_and_overlays(const char* argv0, const CorvaneV4::GameConfig* game, const StartupSettings& s) {
    mod_controller_source_reset();
    mod_pad_transform_reset();
    std::string error;
    if (!CorvaneV4::mod_runtime_initialize(exe_dir_from_argv(argv0) / "mods", game ? game->id : std::string(),
                                           game ? game->entry_pc : 0, game ? game->exe : fs::path(), &error))
        std::fprintf(stderr, "corvane: mods unavailable: %s\n", error.c_str());
    if (!game || !game->runtime.overlay_cache) return 0;

    OverlayCacheInputs in;
    in.argv0 = argv0;
    in.project_root = game->project_root;
    in.game_id = game->id;
    in.capture_history = game->runtime.overlay_capture_history;
    in.capture_persist_dir = game->runtime.overlay_capture_persist_dir;
    in.codegen_tag = s.codegen_tag;
    in.native_block = game->runtime.overlay_native_block;
    in.backend = game->runtime.overlay_backend;
    in.config_path = game->config_path.string();
    in.cmd_gcc = game->runtime.has_overlay_autocompile_cmd ? game->runtime.overlay_autocompile_cmd : "";
    in.cmd_tcc = game->runtime.has_overlay_autocompile_cmd_tcc ? game->runtime.overlay_autocompile_cmd_tcc : "";
    std::exception_ptr failure;
    std::thread worker([&in, &failure] {
        try {
            prepare_overlay_caches(in);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    CorvaneV4::HostLaunchTimingScope join(kLaunchStageOverlayJoin);
    worker.join();
    if (!failure) {
        join.record().ok = 1;
        return 0;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane: overlay cache init failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "corvane: overlay cache init failed: %s\n", "unknown exception");
    }
    return 1;
}
