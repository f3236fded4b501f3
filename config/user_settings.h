// settings.toml: the user's overrides. Read leniently (a bad value is left
// absent, never fatal) and written whole in a fixed, readable layout.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace CorvaneV4 {

// One setting: its value, and whether the file supplied an acceptable one.
template <typename T>
struct UserSetting {
    bool has = false;
    T value;

    UserSetting() : value{} {}
    UserSetting(T initial) : value(std::move(initial)) {}
    void set(T v) {
        value = std::move(v);
        has = true;
    }
};

inline constexpr int kSettingsPlayers = 5;

struct UserSettings {
    struct AspectRatio {
        std::int32_t width = 4;
        std::int32_t height = 3;
    };

    bool parse_failed = false;  // the file exists but could not be read or parsed
    bool read_failed = false;   // of those, the file could not be read (not a regular file, no access)
    UserSetting<std::int32_t> renderer{1};
    UserSetting<std::int32_t> supersampling{1};
    UserSetting<std::int32_t> internal_resolution{0};
    UserSetting<bool> dynamic_resolution{false};
    UserSetting<std::int32_t> dynamic_resolution_min{720};
    UserSetting<std::int32_t> window_width{1280};
    UserSetting<bool> antialiasing{true};
    UserSetting<std::int32_t> texture_filtering{0};
    UserSetting<std::int32_t> fmv_filter{0};
    UserSetting<bool> geometry_correction{false};
    UserSetting<bool> perspective_texturing{false};
    UserSetting<std::int32_t> crt_filter{0};
    UserSetting<bool> scanlines{false};
    UserSetting<double> scanline_strength{0.5};
    UserSetting<double> fov_scale{1.0};
    UserSetting<bool> auto_skip_fmv{false};
    UserSetting<bool> turbo_loads{false};
    UserSetting<bool> fast_boot{false};
    UserSetting<bool> bios_hle{false};
    UserSetting<std::int32_t> fullscreen{0};
    UserSetting<bool> low_latency_input{true};
    UserSetting<bool> render_thread{false};
    UserSetting<bool> present_thread{false};
    UserSetting<bool> frame_generation{false};
    UserSetting<std::int32_t> vsync{1};
    UserSetting<bool> frame_interpolation{false};
    UserSetting<std::int32_t> frame_interpolation_fps{0};
    UserSetting<bool> skip_launcher{false};
    UserSetting<std::string> player_name;
    UserSetting<std::string> lobby_url;
    UserSetting<AspectRatio> aspect_ratio;
    UserSetting<bool> adaptive_view{false};
    UserSetting<bool> rewind{false};
    UserSetting<std::int32_t> rewind_depth{50};
    UserSetting<std::int32_t> rewind_interval{15};
    UserSetting<std::int32_t> rewind_pad{1272};
    UserSetting<std::int32_t> save_state_menu_pad{2040};
    UserSetting<std::int32_t> fast_forward_pad{1528};
    UserSetting<std::int32_t> fast_forward_toggle_pad{0};
    UserSetting<bool> spu_hq{false};
    UserSetting<std::int32_t> frequency{44100};
    UserSetting<std::filesystem::path> bios_path;
    UserSetting<std::filesystem::path> disc_path;
    UserSetting<std::int32_t> selected{1};
    UserSetting<std::filesystem::path> memcard_dir;
    UserSetting<std::filesystem::path> card1;
    UserSetting<std::filesystem::path> card2;
    UserSetting<bool> enable1{true};
    UserSetting<bool> enable2{true};
    std::array<UserSetting<std::string>, kSettingsPlayers> device{
        UserSetting<std::string>{"keyboard"}, UserSetting<std::string>{"none"}, UserSetting<std::string>{"none"},
        UserSetting<std::string>{"none"}, UserSetting<std::string>{"none"}};
    std::array<UserSetting<std::int32_t>, kSettingsPlayers> pad_mode{1, 1, 1, 1, 1};
    std::array<UserSetting<std::int32_t>, kSettingsPlayers> player_deadzone{3277, 3277, 3277, 3277, 3277};
    UserSetting<std::int32_t> deadzone{3277};
    UserSetting<bool> multitap{true};
    UserSetting<bool> multitap_analog{true};
    UserSetting<std::string> language{"en"};
    UserSetting<std::string> timing_mode{"stock"};
    UserSetting<std::int32_t> extra_early{0};
    UserSetting<std::int32_t> extra_late{0};
};

// Key names of the per-player [controller] settings, players 1 to 5.
extern const char* const kDevKeys[kSettingsPlayers];
extern const char* const kAnalogKeys[kSettingsPlayers];
extern const char* const kModeKeys[kSettingsPlayers];
extern const char* const kDzKeys[kSettingsPlayers];

// Never throws: a missing file gives the defaults; a file that exists but
// cannot be read or parsed gives the defaults with `parse_failed` (and
// `read_failed` when it could not be read: a folder, a FIFO or a device is
// never opened for reading); a bad value leaves its setting absent.
UserSettings load_user_settings(const std::filesystem::path& path);

// Writes the settings whose presence flag is set, through the atomic writer
// (the previous file is replaced only by a complete new one). False when the
// folder or the file cannot be written, and when something exists at the
// path that cannot be read as a file (it is never replaced).
bool save_user_settings(const std::filesystem::path& path, const UserSettings& settings);

// Sets `key = true|false` in game.toml's [controller] table, keeping every
// other line. Refuses (false) an empty key, a file that exists but cannot be
// read, and a file it cannot write.
bool upsert_game_toml_controller_bool(const std::filesystem::path& path, const char* key, bool value);

}  // namespace CorvaneV4
