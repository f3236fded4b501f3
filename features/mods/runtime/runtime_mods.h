// The mod runtime's single state record and its start-up operations:
// initialisation under the mods root, the commit of the selected plan against
// the chosen disc, and plan installation.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "features/mods/packages/mod_package_manager.h"
#include "features/mods/packages/mod_plan.h"
#include "runtime/core/cpu_state.h"

namespace CorvaneV4 {

struct RuntimeMods {
    // Mode 2 sectors that plug-ins append after the mounted image: 2336-byte
    // sectors (subheader twice, then data) inside a plan resource's bytes.
    struct DiscExtent {
        std::uint32_t lba = 0;
        std::uint32_t sector_count = 0;
        const std::uint8_t* data = nullptr;
    };
    // A replacement CD audio track: 2352-byte sectors from a resource, or a
    // track of the image reused (data null, source_lba its first sector).
    struct AudioTrack {
        std::uint32_t start_lba = 0;
        std::uint32_t sector_count = 0;
        std::uint32_t source_lba = 0;
        const std::uint8_t* data = nullptr;
    };
    std::vector<DiscExtent> disc_extents;
    std::vector<AudioTrack> audio_tracks;
    std::uint32_t extent_start = 0;
    bool appends_open = false;
    ModPackageManager manager;
    ModResolution plan;
    ModResolution last_plan;
    std::map<std::uint32_t, std::vector<std::uint64_t>> raw_write_index;
    std::map<std::uint32_t, std::vector<std::uint64_t>> user_write_index;
    std::map<std::uint32_t, std::vector<std::uint64_t>> raw_overlay_index;
    std::map<std::uint32_t, std::vector<std::uint64_t>> user_overlay_index;
    std::string game_id;
    std::string last_error;
    std::string exe_sha256;
    std::string disc_sha256;
    std::filesystem::path stock_disc_path;
    std::filesystem::path effective_disc_path;
    std::uint32_t entry_pc = 0;
    bool initialized = false;
    bool main_writes_handled = false;
    bool disc_patches_enabled = false;
    bool disc_patches_rejected = false;
    bool netplay_view_committed = false;
    // The plug-in whose callback runs, the CPU handed to a running hook, and
    // whether the running entry hook asked to finish its guest function.
    const ModResolution::Plugin* current_plugin = nullptr;
    CPUState* current_cpu = nullptr;
    bool finish_requested = false;
};

// The one state record, constructed on first use.
RuntimeMods& mod_runtime_state();

bool mod_runtime_initialize(const std::filesystem::path& root, const std::string& game_id, std::uint32_t entry_pc,
                            const std::filesystem::path& exe_path, std::string* error);
bool mod_runtime_commit(const std::filesystem::path& disc_path, std::string* error, bool persist_selections);
bool mod_runtime_prepare_resources(const std::filesystem::path& disc_path, std::string* error);
bool install_plan(RuntimeMods& state, ModResolution plan, bool persist_selections, bool netplay_checks,
                  std::string* error);
bool mod_runtime_prepare_for_launcher(const std::filesystem::path& disc_path, std::string* error);
bool mod_runtime_try_prepare_cached(const std::filesystem::path& disc_path);

const std::string& mod_runtime_fingerprint();
const std::filesystem::path& mod_runtime_root();
const std::filesystem::path& mod_runtime_effective_disc_path();
void mod_runtime_set_session_plan_fp(const std::string& fp);
std::string& mod_runtime_session_plan_fp();
// Media preparers write below this folder: $XDG_DATA_HOME (else ~/.local/share)/corvane/imports.
std::filesystem::path mod_imports_folder();

// The netplay session's plan check (a netplay stand-in until it is built).
bool mod_runtime_verify_session_plan_fp(std::string* error);
// Empties the plug-in hook tables (not the game netplay hooks) and their gates.
void clear_function_entry_hooks();
// A file of the mounted disc as the game sees it (the plan's disc writes and
// overlays applied): whole 2048-byte sectors, the extent; false with a text.
bool mod_runtime_read_disc_file_sectors(const std::string& path, std::uint32_t max_size,
                                        std::vector<std::uint8_t>& bytes, std::uint32_t& lba, std::uint32_t& size,
                                        std::string* error);

}  // namespace CorvaneV4

extern "C" void psx_mod_counter_add(const char* name, std::uint32_t amount);
