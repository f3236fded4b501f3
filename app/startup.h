// Start-up and shutdown of the program: the settings the main routine keeps
// between its phases, the run-mode flags, and the entry point of every
// start-up phase (one source file per area).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_dialog.h"
#include "config/bios_config.h"
#include "config/game_config.h"

struct CPUState;

// Run modes (command line and "PSX_HEADLESS").
extern bool g_headless;
extern bool g_headless_opengl;
extern bool g_hidden_window;
// The game configuration path in use, or null.
extern const char* g_active_config_path;

// Plain values the main routine keeps between its phases.
struct StartupSettings {
    // Command line.
    std::string bios_value = "bios/VidaVIVO.BIN";
    bool bios_given = false;
    bool has_game_arg = false;
    std::string game_arg;
    bool has_disc_arg = false;
    std::string disc_arg;
    bool has_memcard_dir_arg = false;
    std::string memcard_dir_arg;
    int renderer_request = -1;  // 0 software, 1 OpenGL, 2 Vulkan
    int debug_port = 0;         // the debug server's port (--debug-port, else game.toml); 0: no server
    bool has_debug_port_arg = false;
    bool has_window_title_arg = false;
    std::string window_title_arg;
    bool netplay = false;

    // Configuration.
    bool game_config_in_use = false;
    std::string game_name = "Grimholt - Vespermark";
    std::string picker_name = "Corvane";  // picker titles and BIOS messages
    std::string game_id;
    std::string window_title;
    std::string language = "en";
    std::string p1_device = "keyboard";
    std::string p2_device = "none";
    int p1_mode = 1;
    int p2_mode = 1;
    int p1_deadzone = 0;
    int p2_deadzone = 0;
    int anti_deadzone = -1;  // -1: not configured
    int renderer = 1;
    bool fast_boot = false;
    bool bios_hle = true;
    bool bios_hle_keep_intro = false;
    bool vidavivo_allowed = true;
    bool spu_hq = false;
    // Picture settings (game.toml, then settings.toml; environment in the renderer phase).
    int video_scale = 1;             // supersampling: integer render scale
    int internal_res = 0;            // 0 not set, 1 native, -1 display, else lines
    int ss_milli = 1000;             // supersample factor in thousandths
    int ref_lines = 240;             // guest lines that scale 1 stands for
    bool dynamic_resolution = false;
    int dynres_min = 720;            // output lines; -1 match the display, below 2 native
    int internal_res_env = 0;        // "PSX_INTERNAL_RESOLUTION" parsed, 0 when unset or not understood
    int dynres_min_env = 0;          // "PSX_DYNRES_MIN" parsed, 0 when unset or not understood
    int texture_filter = 0;
    bool antialiasing = true;
    bool geometry_correction = false;
    bool perspective_texturing = false;
    bool pgxp_cpu_mode = false;
    float pgxp_tolerance = 0.5f;
    bool pgxp_tolerance_given = false;
    bool pgxp_position_fallback = true;
    bool pgxp_fallback_given = false;
    bool pgxp_preserve_projection = false;
    int screen_kind = 0;             // crt_filter: 0 raw, 1 crt, 2 composite, 3 trinitron
    bool native_wide = true;
    std::uint32_t sprite_anchor_addr = 0;
    bool hud_squash = false;
    int fullscreen = 0;
    bool offer_vulkan = false;
    double fov_scale = 1.0;
    int auto_skip_fmv = 0;
    int frame_interpolation = 0;
    int frame_interpolation_fps = 0;
    int vsync = 1;
    int low_latency_input = 1;
    bool render_thread = false;
    bool present_thread = false;
    bool frame_generation = false;
    int frame_generation_method = 0;
    int smooth_60fps = 0;
    bool lock_mode = false;
    int game_p1_mode = 1;
    int game_p2_mode = 1;
    int rewind_enabled = 0;
    int rewind_depth = 50;
    int rewind_interval = 15;
    int hotkey_pad[4] = {1272, 2040, 1528, 0};
    int aspect_num = 4;
    int aspect_den = 3;
    std::vector<std::filesystem::path> roster;  // game.toml disc list
    int disc_number = 1;                        // 1-based roster position
    std::filesystem::path configured_disc;
    std::filesystem::path chosen_disc;
    std::string memcard_dir;
    std::string card_path[2];
    int card_enabled[2] = {1, 1};
    std::uint32_t entry_pc = 0;
    std::uint32_t codegen_tag = 0;  // names the overlay cache folder

    // Chosen at start-up.
    std::string bios_path;
};

// ---- Executable folder and runtime paths (exe_paths.cpp)
std::filesystem::path exe_dir_from_argv(const char* argv0);
std::filesystem::path anchor_on_exe_dir(const char* argv0, const std::filesystem::path& p);
std::filesystem::path find_upward(const std::filesystem::path& start, const std::filesystem::path& rel);
std::filesystem::path resolve_existing_runtime_path(const char* name, const char* argv0);
// game.toml without --game: the executable folder's copy first, then the
// working folder's, then the nearest folder above the executable's.
std::filesystem::path resolve_default_game_config(const char* argv0);
bool host_entry_exists(const std::filesystem::path& p);
// "%s: %s" on standard error; a message box unless headless or hidden.
void launcher_warning(const char* title, const std::string& text);
// The same, with an information box.
void launcher_info(const char* title, const std::string& text);
// Test seam: only the standard-error line, never a message box.
void launcher_message_boxes_off_for_tests(bool off);
// Test seam: the module file name that stands for /proc/self/exe (null: the real one).
void exe_paths_set_module_name_for_tests(const char* name);

// ---- Command line and capability queries (command_line.cpp)
extern const char* const k_build_identity;
extern const char* const k_execution_identity;
bool has_argument(int argc, char** argv, const char* option);
const char* read_option_value(int argc, char** argv, std::vector<std::string>& kept, int& i);
std::uint32_t env_u32_or(const char* name, std::uint32_t fallback);
void parse_command_line(int argc, char** argv, std::vector<std::string>& kept, StartupSettings& s);
// "--audit-mod-plugins": 0 pass, 1 fail.
int run_plugin_audit(int argc, char** argv);
// "--install-mod ARCHIVE" or "--remove-mod ID VERSION": 0 done, 1 refused,
// -1 when the command line holds neither (mod_commands.cpp).
int run_mod_package_command(int argc, char** argv, const char* argv0);

// ---- Game configuration and user settings (startup_config.cpp)
// Phase 13: 0 on success, 1 (after the message) when game.toml is refused.
int apply_game_config(const char* path, CorvaneV4::GameConfig& game, StartupSettings& s);
// Only the program folder's own game.toml may name commands to run: true
// when `config_path` lies in the executable folder.
bool game_config_may_run_commands(const char* argv0, const std::filesystem::path& config_path);
// Clears the commands (overlay compile commands) of a game.toml from any
// other folder, with a line on standard error.
void drop_foreign_commands(const char* argv0, CorvaneV4::GameConfig& game);
// Hands game.toml's widescreen tables to the GPU's widescreen layer.
void apply_widescreen_config(const CorvaneV4::GameConfig& game);
// Phase 14, 15: 0 on success, 1 when --memcard-dir cannot be created.
int apply_user_settings(const char* argv0, StartupSettings& s);
// Phase 16: arms persistent game options (a broken declaration is reported and ignored).
int arm_game_options(const CorvaneV4::GameConfig& game, const StartupSettings& s);

// ---- Disc choice (startup_disc.cpp)
std::filesystem::path normalize_disc_path_for_launch(const std::filesystem::path& p);
bool validate_disc_for_launch(const std::filesystem::path& path, const std::string& game_id);
std::filesystem::path resolve_selected_disc(const std::vector<std::filesystem::path>& roster, int number,
                                            const std::filesystem::path& current);
int roster_index_for_disc(const std::vector<std::filesystem::path>& roster, const std::filesystem::path& p);
std::filesystem::path sidecar_cfg_path(const char* argv0, const char* name);
std::filesystem::path read_cached_path(const char* argv0, const char* name);
bool write_cached_path(const char* argv0, const char* name, const std::filesystem::path& p);
bool pick_runtime_file(const std::string& title, const std::vector<HostFileFilter>& filter,
                       std::filesystem::path& out, const char* option_name);
// Phase 19 to 21: 0 on success, 1 when the run must end.
int choose_disc(const char* argv0, StartupSettings& s);
std::string session_disc_path(const std::filesystem::path& disc);
// The serials of a multi-disc game, paired with its disc list.
void disc_choice_set_serials(const std::vector<std::filesystem::path>& roster, const std::vector<std::string>& serials);

// ---- BIOS choice (startup_bios.cpp)
// The BIOS file-name helpers (bios_model_token, resolve_bios_rom) are config/bios_config.h's.
std::filesystem::path resolve_bios_path(const std::string& value, const char* argv0);
std::string bios_accepted_images(const char* argv0);
bool validate_bios_for_launch(const std::string& path, const char* argv0);
// Phase 22: 0 when a BIOS was chosen, activated and loaded, else 1.
int choose_bios(const char* argv0, StartupSettings& s);

// ---- Renderer and picture settings (startup_renderer.cpp)
// Supersampling text ("2", "1.5x") in thousandths 1000..4000, or 0 when refused.
int psx_ss_parse_milli(const char* text);
// "Native", "720p", ... "Match display", or null for a plain line count.
const char* psx_ir_label_for(int value);
// The render scale for a target (environment, else mod, else settings).
int internal_resolution_scale(int target, int ss_milli, int ref_lines, bool opengl, int display_height);
// Phase 23: 0 on success.
int choose_renderer(StartupSettings& s);

// ---- Devices and disc mounting (startup_devices.cpp)
// Phase 24, after psx_exec_core_reset has reset the core and every device:
// 0 on success, 1 when the disc cannot be mounted.
int start_devices(const CorvaneV4::GameConfig* game, StartupSettings& s, const std::string& mount_path);
void sync_guest_cadence_to_video_standard();
// The exit work of an orderly end (memory-card flush, game-options save),
// registered once per process; after a fatal halt it leaves every file as
// the last successful write left it.
void register_exit_work();
// Registers the game's executable text for the code-integrity check: the
// local executable when it is a regular file, else the disc's boot file;
// neither is read beyond what an executable can be or the image holds.
void arm_text_image_guard(const std::string& exe_path, std::uint32_t load_address, const std::string& disc_path);

// ---- Host window, audio and presentation (startup_host.cpp)
// Phase 25, 26: 0 on success, 1 on a failure that ends the run.
int start_host(const StartupSettings& s);
void shutdown_host();
// Opens the texture pack named by PS1_TESSARY_HD_TEXTURE_ROOT and prints the renderer summary line.
void start_hd_textures();

// ---- Netplay launch (netplay_launch.cpp)
// Phase 27: 0 when netplay is off or started, else 1 after the refusal line.
int run_netplay_launch(const CorvaneV4::GameConfig* game, const StartupSettings& s);
// Commits the mods for this launch: the ordinary commit, or for netplay the
// title profile, lobby, direct or own-view commit. False with the error text.
bool commit_mods_for_launch(const CorvaneV4::GameConfig* game, const StartupSettings& s, std::string* error);

// ---- Exit trace and shutdown (exit_trace.cpp)
// The exit trace text for this context (written to "psx_cps_exit_trace.json").
std::string exit_trace_text(CPUState* cpu);
void write_exit_trace(CPUState* cpu);
void shutdown_runtime();
// Phase 38; returns the process exit status.
int finish_run(CPUState* cpu);
