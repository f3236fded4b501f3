// Lenient reader of the settings.toml keys start-up applies (see the header).
#include "app/user_settings_seam.h"

#include <cstdint>
#include <cstdio>

#include "config/config_values.h"
#include "config/toml_adapter.h"
#include "platform/files.h"

namespace CorvaneV4 {
namespace {

const TomlValue* table_of(const TomlValue& root, const char* name) {
    if (!toml_is_table(root) || !toml_has(root, name)) return nullptr;
    const TomlValue& t = toml_at(root, name);
    return toml_is_table(t) ? &t : nullptr;
}

void read_string(const TomlValue* t, const char* key, SettingValue<std::string>& out, bool non_empty = true) {
    if (!t || !toml_has(*t, key)) return;
    const TomlValue& v = toml_at(*t, key);
    if (!toml_is_string(v)) return;
    if (non_empty && toml_as_string(v).empty()) return;
    out.set(toml_as_string(v));
}

void read_bool(const TomlValue* t, const char* key, SettingValue<bool>& out) {
    if (!t || !toml_has(*t, key)) return;
    const TomlValue& v = toml_at(*t, key);
    if (toml_is_bool(v)) out.set(toml_as_bool(v));
}

void read_int(const TomlValue* t, const char* key, std::int64_t lo, std::int64_t hi, SettingValue<std::int32_t>& out) {
    if (!t || !toml_has(*t, key)) return;
    const TomlValue& v = toml_at(*t, key);
    if (!toml_is_integer(v)) return;
    std::int64_t n = toml_as_integer(v);
    if (n >= lo && n <= hi) out.set(static_cast<std::int32_t>(n));
}

int pad_mode(const std::string& text) { return pad_mode_from_settings_string(text, kPadModeAnalog); }

}  // namespace

UserSettings load_user_settings(const std::filesystem::path& path) {
    UserSettings s;
    std::vector<unsigned char> bytes;
    HostReadResult r = host_read_file(path.string(), &bytes);
    if (r == HostReadResult::missing) return s;
    if (r != HostReadResult::ok) {
        s.open_failed = true;
        return s;
    }
    TomlValue root;
    try {
        root = toml_parse_text(std::string(bytes.begin(), bytes.end()), path.string());
    } catch (const std::exception&) {
        s.parse_failed = true;
        return s;
    }
    const TomlValue* video = table_of(root, "video");
    if (video && toml_has(*video, "renderer") && toml_is_string(toml_at(*video, "renderer"))) {
        const std::string& w = toml_as_string(toml_at(*video, "renderer"));
        if (w == "software") s.renderer.set(0);
        else if (w == "opengl") s.renderer.set(1);
        else if (w == "vulkan") s.renderer.set(2);
    }
    read_int(video, "supersampling", 1, 32, s.supersampling);
    if (video && toml_has(*video, "internal_resolution")) {
        const TomlValue& v = toml_at(*video, "internal_resolution");
        int ir = 0;
        if (toml_is_integer(v) && toml_as_integer(v) >= 2 && toml_as_integer(v) <= 8640)
            s.internal_resolution.set(static_cast<std::int32_t>(toml_as_integer(v)));
        else if (toml_is_string(v) && psx_ir_parse(toml_as_string(v).c_str(), &ir))
            s.internal_resolution.set(ir);
    }
    auto word = [&](const char* key, std::initializer_list<std::pair<const char*, int>> words,
                    SettingValue<std::int32_t>& out) {
        if (!video || !toml_has(*video, key) || !toml_is_string(toml_at(*video, key))) return;
        const std::string& w = toml_as_string(toml_at(*video, key));
        for (const auto& [text, value] : words)
            if (w == text) out.set(value);
    };
    word("texture_filtering", {{"xbr", 3}, {"bilinear", 1}, {"nearest", 0}}, s.texture_filtering);
    word("crt_filter", {{"composite", 2}, {"trinitron", 3}, {"raw", 0}, {"crt", 1}}, s.crt_filter);
    read_bool(video, "antialiasing", s.antialiasing);
    read_bool(video, "geometry_correction", s.geometry_correction);
    read_bool(video, "perspective_texturing", s.perspective_texturing);
    if (video && toml_has(*video, "fullscreen")) {
        const TomlValue& v = toml_at(*video, "fullscreen");
        if (toml_is_integer(v)) {
            std::int64_t n = toml_as_integer(v);
            s.fullscreen.set(n >= 0 && n <= 2 ? static_cast<std::int32_t>(n) : 0);
        } else if (toml_is_bool(v)) {
            s.fullscreen.set(toml_as_bool(v) ? 1 : 0);
        }
    }
    read_bool(video, "fast_boot", s.fast_boot);
    if (video && toml_has(*video, "fov_scale")) {
        const TomlValue& v = toml_at(*video, "fov_scale");
        if (toml_is_float(v)) s.fov_scale.set(toml_as_float(v));
        else if (toml_is_integer(v)) s.fov_scale.set(static_cast<double>(toml_as_integer(v)));
    }
    read_bool(video, "auto_skip_fmv", s.auto_skip_fmv);
    read_bool(video, "frame_interpolation", s.frame_interpolation);
    {
        SettingValue<std::int32_t> fps;
        read_int(video, "frame_interpolation_fps", INT32_MIN, INT32_MAX, fps);
        if (fps.present && (fps.value == 0 || fps.value >= 90)) s.frame_interpolation_fps.set(fps.value);
    }
    word("vsync", {{"on", 1}, {"vsync", 1}, {"off", 0}, {"immediate", 0}, {"vrr", 2}, {"adaptive", -1}}, s.vsync);
    read_bool(video, "rewind", s.rewind);
    read_int(video, "rewind_depth", INT32_MIN, INT32_MAX, s.rewind_depth);
    read_int(video, "rewind_interval", INT32_MIN, INT32_MAX, s.rewind_interval);
    const TomlValue* hot = table_of(root, "hotkeys");
    const char* pads[4] = {"rewind_pad", "save_state_menu_pad", "fast_forward_pad", "fast_forward_toggle_pad"};
    for (int i = 0; i < 4; ++i) read_int(hot, pads[i], INT32_MIN, INT32_MAX, s.hotkey_pad[i]);
    read_bool(video, "bios_hle", s.bios_hle);
    if (video && toml_has(*video, "aspect_ratio") && toml_is_string(toml_at(*video, "aspect_ratio"))) {
        const std::string& a = toml_as_string(toml_at(*video, "aspect_ratio"));
        int n = 0, d = 0;
        if (parse_aspect_ratio(a, &n, &d)) {
            s.aspect_num.set(n);
            s.aspect_den.set(d);
        }
    }
    read_bool(table_of(root, "audio"), "spu_hq", s.spu_hq);
    read_string(table_of(root, "bios"), "path", s.bios_path);
    const TomlValue* disc = table_of(root, "disc");
    read_string(disc, "path", s.disc_path);
    read_int(disc, "selected", INT32_MIN, INT32_MAX, s.disc_selected);
    if (s.disc_selected.present && s.disc_selected.value < 2) s.disc_selected.value = 1;
    const TomlValue* card = table_of(root, "memcard");
    read_string(card, "dir", s.memcard_dir);
    read_string(card, "card1", s.card1);
    read_string(card, "card2", s.card2);
    read_bool(card, "enable1", s.enable1);
    read_bool(card, "enable2", s.enable2);
    read_string(table_of(root, "localization"), "language", s.language);
    const TomlValue* pad = table_of(root, "controller");
    read_bool(pad, "multitap_analog", s.multitap_analog);
    read_string(pad, "p1_device", s.p1_device, false);
    read_string(pad, "p2_device", s.p2_device, false);
    for (int p = 0; p < 2; ++p) {
        SettingValue<std::string> mode;
        read_string(pad, p ? "p2_mode" : "p1_mode", mode, false);
        if (mode.present) (p ? s.p2_mode : s.p1_mode).set(pad_mode(mode.value));
    }
    return s;
}

}  // namespace CorvaneV4
