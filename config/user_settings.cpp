#include "config/user_settings.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>

#include "config/config_values.h"
#include "config/toml_adapter.h"

namespace CorvaneV4 {

const char* const kDevKeys[kSettingsPlayers] = {"p1_device", "p2_device", "p3_device", "p4_device", "p5_device"};
const char* const kAnalogKeys[kSettingsPlayers] = {"p1_analog", "p2_analog", "p3_analog", "p4_analog", "p5_analog"};
const char* const kModeKeys[kSettingsPlayers] = {"p1_mode", "p2_mode", "p3_mode", "p4_mode", "p5_mode"};
const char* const kDzKeys[kSettingsPlayers] = {"p1_deadzone", "p2_deadzone", "p3_deadzone", "p4_deadzone",
                                               "p5_deadzone"};

namespace {

constexpr std::int64_t kMaxPadShortcut = 1000 + (1 << 21) - 1;  // the chord of buttons 0..20
constexpr std::int64_t kMaxDeadzone = 32767;

// Reads one key leniently: absent keys are skipped, and any failure inside
// `read` (wrong type, bad value) leaves the setting untouched.
class Lenient {
public:
    explicit Lenient(const TomlValue* table) : t_(table) {}
    void key(const char* k, const std::function<void(const TomlValue&)>& read) const {
        if (!t_) return;
        try {
            if (toml_has(*t_, k)) read(toml_at(*t_, k));
        } catch (const std::exception&) {
        }
    }
    void boolean(const char* k, UserSetting<bool>& s) const {
        key(k, [&](const TomlValue& v) { s.set(toml_as_bool(v)); });
    }
    void integer(const char* k, std::int64_t lo, std::int64_t hi, UserSetting<std::int32_t>& s) const {
        key(k, [&](const TomlValue& v) {
            std::int64_t i = toml_as_integer(v);
            if (i >= lo && i <= hi) s.set(std::int32_t(i));
        });
    }
    template <std::size_t N>
    void word(const char* k, const std::pair<const char*, std::int32_t> (&table)[N],
              UserSetting<std::int32_t>& s) const {
        key(k, [&](const TomlValue& v) {
            const std::string& text = toml_as_string(v);
            for (const auto& [w, code] : table)
                if (text == w) return s.set(code);
        });
    }
    void text(const char* k, UserSetting<std::string>& s) const {
        key(k, [&](const TomlValue& v) {
            if (!toml_as_string(v).empty()) s.set(toml_as_string(v));
        });
    }
    void path(const char* k, UserSetting<std::filesystem::path>& s) const {
        key(k, [&](const TomlValue& v) {
            if (!toml_as_string(v).empty()) s.set(std::filesystem::path(toml_as_string(v)));
        });
    }
    void resolution(const char* k, UserSetting<std::int32_t>& s) const {
        key(k, [&](const TomlValue& v) {
            if (toml_is_integer(v)) {
                std::int64_t i = toml_as_integer(v);
                if (i >= 2 && i <= 8640) s.set(std::int32_t(i));
            } else {
                int out = 0;
                const std::string& text = toml_as_string(v);
                if (text.find('\0') == std::string::npos && psx_ir_parse(text.c_str(), &out)) s.set(out);
            }
        });
    }
    void nearest(const char* k, std::initializer_list<std::int32_t> choices, UserSetting<std::int32_t>& s) const {
        key(k, [&](const TomlValue& v) {
            std::int64_t i = std::int32_t(toml_as_integer(v));
            std::int32_t best = *choices.begin();
            for (std::int32_t c : choices)
                if (std::llabs(i - c) < std::llabs(i - best)) best = c;  // ties keep the smaller
            s.set(best);
        });
    }

private:
    const TomlValue* t_;
};

// The table `name` of the root, or null when absent or not a table.
const TomlValue* table_of(const TomlValue& root, const char* name) {
    try {
        if (!toml_has(root, name)) return nullptr;
        const TomlValue& t = toml_at(root, name);
        return toml_is_table(t) ? &t : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void read_video(const Lenient& r, UserSettings& s) {
    r.word("renderer", {{"opengl", 1}, {"vulkan", 2}, {"software", 0}}, s.renderer);
    r.integer("supersampling", 1, 32, s.supersampling);
    r.resolution("internal_resolution", s.internal_resolution);
    r.boolean("dynamic_resolution", s.dynamic_resolution);
    r.resolution("dynamic_resolution_min", s.dynamic_resolution_min);
    r.integer("window_width", 640, 7680, s.window_width);
    r.boolean("antialiasing", s.antialiasing);
    r.word("texture_filtering", {{"xbr", 3}, {"bilinear", 1}, {"nearest", 0}}, s.texture_filtering);
    r.word("fmv_filter", {{"sharp", 2}, {"bilinear", 1}, {"nearest", 0}, {"bicubic", 3}}, s.fmv_filter);
    r.boolean("geometry_correction", s.geometry_correction);
    r.boolean("perspective_texturing", s.perspective_texturing);
    r.word("crt_filter", {{"composite", 2}, {"trinitron", 3}, {"raw", 0}, {"crt", 1}}, s.crt_filter);
    r.boolean("scanlines", s.scanlines);
    r.key("scanline_strength", [&](const TomlValue& v) {
        double d = toml_is_integer(v) ? double(toml_as_integer(v)) : toml_as_float(v);
        s.scanline_strength.set(std::isnan(d) ? 0.0 : d < 0.0 ? 0.0 : d > 1.0 ? 1.0 : d);
    });
    r.key("fov_scale", [&](const TomlValue& v) {
        s.fov_scale.set(toml_is_integer(v) ? double(toml_as_integer(v)) : toml_as_float(v));
    });
    r.boolean("auto_skip_fmv", s.auto_skip_fmv);
    r.boolean("turbo_loads", s.turbo_loads);
    r.boolean("fast_boot", s.fast_boot);
    r.boolean("bios_hle", s.bios_hle);
    r.key("fullscreen", [&](const TomlValue& v) {
        std::int32_t mode = toml_is_integer(v) ? std::int32_t(toml_as_integer(v)) : (toml_as_bool(v) ? 1 : 0);
        s.fullscreen.set(mode >= 0 && mode <= 2 ? mode : 0);
    });
    r.boolean("low_latency_input", s.low_latency_input);
    r.boolean("render_thread", s.render_thread);
    r.boolean("present_thread", s.present_thread);
    r.boolean("frame_generation", s.frame_generation);
    r.word("vsync", {{"on", 1}, {"vsync", 1}, {"off", 0}, {"immediate", 0}, {"vrr", 2}, {"adaptive", -1}}, s.vsync);
    r.boolean("frame_interpolation", s.frame_interpolation);
    r.key("frame_interpolation_fps", [&](const TomlValue& v) {
        std::int32_t fps = std::int32_t(toml_as_integer(v));
        if (fps == 0 || fps >= 90) s.frame_interpolation_fps.set(fps);
    });
    r.key("aspect_ratio", [&](const TomlValue& v) {
        UserSettings::AspectRatio a;
        if (parse_aspect_ratio(toml_as_string(v), &a.width, &a.height)) s.aspect_ratio.set(a);
    });
    r.boolean("adaptive_view", s.adaptive_view);
    r.boolean("rewind", s.rewind);
    r.nearest("rewind_depth", {50, 100, 150, 200}, s.rewind_depth);
    r.nearest("rewind_interval", {1, 4, 8, 12, 15}, s.rewind_interval);
}

void read_controller(const Lenient& r, UserSettings& s) {
    for (int p = 0; p < kSettingsPlayers; ++p) {
        r.text(kDevKeys[p], s.device[p]);
        r.key(kAnalogKeys[p], [&](const TomlValue& v) {
            s.pad_mode[p].set(toml_as_bool(v) ? kPadModeAnalog : kPadModeDigital);
        });
        r.key(kModeKeys[p], [&](const TomlValue& v) {
            s.pad_mode[p].set(pad_mode_from_settings_string(toml_as_string(v), kPadModeAnalog));
        });
        r.integer(kDzKeys[p], 0, kMaxDeadzone, s.player_deadzone[p]);
    }
    r.boolean("multitap", s.multitap);
    r.boolean("multitap_analog", s.multitap_analog);
    r.integer("deadzone", 0, kMaxDeadzone, s.deadzone);
    if (s.deadzone.has)
        for (auto& dz : s.player_deadzone)
            if (!dz.has) dz.set(s.deadzone.value);
}

}  // namespace

UserSettings load_user_settings(const std::filesystem::path& path) {
    UserSettings s;
    if (path.empty()) return s;
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found || st.type() == std::filesystem::file_type::none) return s;
    TomlValue root;
    try {
        root = toml_parse_file(path);
        if (!toml_is_table(root)) throw TomlSyntaxError("not a table");
    } catch (const TomlSyntaxError&) {
        s.parse_failed = true;
        return s;
    } catch (const std::exception&) {
        s.parse_failed = s.read_failed = true;
        return s;
    }
    read_video(Lenient(table_of(root, "video")), s);
    Lenient audio(table_of(root, "audio"));
    audio.key("frequency", [&](const TomlValue& v) {
        std::int64_t f = toml_as_integer(v);
        if (f == 32000 || f == 32040 || f == 44100 || f == 48000) s.frequency.set(std::int32_t(f));
    });
    audio.boolean("spu_hq", s.spu_hq);
    Lenient hotkeys(table_of(root, "hotkeys"));
    hotkeys.integer("rewind_pad", 0, kMaxPadShortcut, s.rewind_pad);
    hotkeys.integer("save_state_menu_pad", 0, kMaxPadShortcut, s.save_state_menu_pad);
    hotkeys.integer("fast_forward_pad", 0, kMaxPadShortcut, s.fast_forward_pad);
    hotkeys.integer("fast_forward_toggle_pad", 0, kMaxPadShortcut, s.fast_forward_toggle_pad);
    Lenient(table_of(root, "launcher")).boolean("skip_launcher", s.skip_launcher);
    Lenient netplay(table_of(root, "netplay"));
    netplay.text("player_name", s.player_name);
    netplay.text("lobby_url", s.lobby_url);
    Lenient(table_of(root, "bios")).path("path", s.bios_path);
    Lenient disc(table_of(root, "disc"));
    disc.path("path", s.disc_path);
    disc.key("selected", [&](const TomlValue& v) {
        std::int32_t n = std::int32_t(toml_as_integer(v));
        s.selected.set(n < 2 ? 1 : n);
    });
    Lenient memcard(table_of(root, "memcard"));
    memcard.path("dir", s.memcard_dir);
    memcard.path("card1", s.card1);
    memcard.path("card2", s.card2);
    memcard.boolean("enable1", s.enable1);
    memcard.boolean("enable2", s.enable2);
    Lenient(table_of(root, "localization")).text("language", s.language);
    Lenient timing(table_of(root, "quorrel_timing"));
    timing.key("mode", [&](const TomlValue& v) {
        std::string mode = ascii_lower(toml_as_string(v));
        for (const char* w : {"off", "easy", "stock", "medium", "custom", "permissive"})
            if (mode == w) return s.timing_mode.set(mode);
    });
    timing.integer("extra_early", 0, 60, s.extra_early);
    timing.integer("extra_late", 0, 60, s.extra_late);
    read_controller(Lenient(table_of(root, "controller")), s);
    return s;
}

}  // namespace CorvaneV4
