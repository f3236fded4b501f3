// Start-up of the mod runtime and the overlay code caches (see overlay_cache.cpp).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"

struct OverlayCacheInputs {
    const char* argv0 = nullptr;
    std::filesystem::path project_root;
    std::string game_id;
    bool capture_history = false;
    std::string capture_persist_dir;
    std::uint32_t codegen_tag = 0;
    std::vector<std::uint32_t> native_block;
    std::string backend;
    std::string config_path;
    std::string cmd_gcc;  // game.toml overlay_autocompile_cmd, or empty
    std::string cmd_tcc;  // game.toml overlay_autocompile_cmd_tcc, or empty
};

// Words of a command text: blanks separate, a pair of quotes groups and is
// removed; nothing else is interpreted (no shell).
std::vector<std::string> split_command_words(const std::string& text);
// The capture store: environment, then P/.corvane.env, P/.env, E/.corvane.env,
// then E/overlay_captures.json; its folder is created.
std::filesystem::path resolve_overlay_capture_path(const std::filesystem::path& exe_dir,
                                                   const std::filesystem::path& project_root,
                                                   const std::string& game_id);
// Throws std::runtime_error when no capture store can be armed.
void prepare_overlay_caches(const OverlayCacheInputs& in);
// Mods under "mods" beside the program, then, when game.toml asks for them,
// the overlay caches on a worker thread joined at once. 1 when the run must end.
int start_mods_and_overlays(const char* argv0, const CorvaneV4::GameConfig* game, const StartupSettings& s);
