// settings.toml as start-up reads it, until the configuration's own user
// settings reader is merged: the same name and record shape, but only the
// keys start-up applies. Read leniently: a value that is absent, of the
// wrong type or out of range is ignored and never ends the read.
#pragma once
#include <cstdint>
#include <string>
#include <filesystem>

namespace CorvaneV4 {

template <class T>
struct SettingValue {
    bool present = false;
    T value{};
    void set(const T& v) {
        present = true;
        value = v;
    }
};

struct UserSettings {
    bool parse_failed = false;  // the file exists and was read, but is not valid TOML
    bool open_failed = false;   // the file exists but could not be read
    SettingValue<std::int32_t> renderer;
    SettingValue<std::int32_t> supersampling;
    SettingValue<std::int32_t> internal_resolution;
    SettingValue<std::int32_t> texture_filtering;
    SettingValue<bool> antialiasing;
    SettingValue<bool> geometry_correction;
    SettingValue<bool> perspective_texturing;
    SettingValue<std::int32_t> crt_filter;
    SettingValue<std::int32_t> fullscreen;
    SettingValue<bool> fast_boot;
    SettingValue<double> fov_scale;
    SettingValue<bool> auto_skip_fmv;
    SettingValue<bool> frame_interpolation;
    SettingValue<std::int32_t> frame_interpolation_fps;
    SettingValue<std::int32_t> vsync;
    SettingValue<bool> rewind;
    SettingValue<std::int32_t> rewind_depth;
    SettingValue<std::int32_t> rewind_interval;
    SettingValue<std::int32_t> hotkey_pad[4];  // rewind, save_state_menu, fast_forward, fast_forward_toggle
    SettingValue<bool> multitap_analog;
    SettingValue<bool> bios_hle;
    SettingValue<std::int32_t> aspect_num;
    SettingValue<std::int32_t> aspect_den;
    SettingValue<bool> spu_hq;
    SettingValue<std::string> bios_path;
    SettingValue<std::string> disc_path;
    SettingValue<std::int32_t> disc_selected;
    SettingValue<std::string> memcard_dir;
    SettingValue<std::string> card1;
    SettingValue<std::string> card2;
    SettingValue<bool> enable1;
    SettingValue<bool> enable2;
    SettingValue<std::string> language;
    SettingValue<std::string> p1_device;
    SettingValue<std::string> p2_device;
    SettingValue<std::int32_t> p1_mode;
    SettingValue<std::int32_t> p2_mode;
};

UserSettings load_user_settings(const std::filesystem::path& path);

}  // namespace CorvaneV4
