// settings.toml writer and the line-preserving [controller] upsert of game.toml.
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_values.h"
#include "config/host_paths.h"
#include "config/toml_adapter.h"
#include "config/user_settings.h"
#include "platform/files.h"

namespace CorvaneV4 {
namespace {

std::string toml_quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string boolean(bool b) { return b ? "true" : "false"; }

std::string number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// The preset word or line count of an internal-resolution value; empty when
// the value is not one the reader accepts.
std::string resolution_text(std::int32_t v) {
    switch (v) {
        case -1: return toml_quoted("display");
        case 1: return toml_quoted("native");
        case 720: return toml_quoted("720p");
        case 1080: return toml_quoted("1080p");
        case 1440: return toml_quoted("1440p");
        case 2160: return toml_quoted("4k");
        case 2880: return toml_quoted("5k");
        case 4320: return toml_quoted("8k");
    }
    return v >= 2 && v <= 8640 ? std::to_string(v) : std::string();
}

std::string path_text(const std::filesystem::path& p, const std::filesystem::path& folder) {
    std::string s = relative_to_folder(p, folder).string();
    for (char& c : s)
        if (c == '\\') c = '/';
    return toml_quoted(s);
}

std::string settings_text(const UserSettings& s, const std::filesystem::path& folder) {
    std::string o;
    auto line = [&](const std::string& text) { o += text + "\n"; };
    line("# corvane user settings - written by the launcher. Safe to hand-edit.");
    line("# Overrides the bundled game.toml; the command line overrides this file.");
    line("");
    line("[video]");
    if (s.renderer.has)
        line("renderer          = " + toml_quoted(s.renderer.value == 2 ? "vulkan" : s.renderer.value == 1 ? "opengl" : "software"));
    if (s.supersampling.has) line("supersampling     = " + std::to_string(s.supersampling.value));
    if (s.internal_resolution.has && !resolution_text(s.internal_resolution.value).empty())
        line("internal_resolution = " + resolution_text(s.internal_resolution.value));
    if (s.dynamic_resolution.has) line("dynamic_resolution = " + boolean(s.dynamic_resolution.value));
    if (s.dynamic_resolution_min.has && !resolution_text(s.dynamic_resolution_min.value).empty())
        line("dynamic_resolution_min = " + resolution_text(s.dynamic_resolution_min.value));
    if (s.window_width.has) line("window_width      = " + std::to_string(s.window_width.value));
    if (s.antialiasing.has) line("antialiasing      = " + boolean(s.antialiasing.value));
    if (s.texture_filtering.has)
        line("texture_filtering = " + toml_quoted(s.texture_filtering.value == 3   ? "xbr"
                                             : s.texture_filtering.value == 0 ? "nearest"
                                                                              : "bilinear"));
    if (s.fmv_filter.has) {
        static const char* const kNames[] = {"nearest", "bilinear", "sharp"};
        std::int32_t v = s.fmv_filter.value;
        line("fmv_filter        = " + toml_quoted(v >= 0 && v <= 2 ? kNames[v] : "bicubic"));
    }
    if (s.geometry_correction.has) line("geometry_correction   = " + boolean(s.geometry_correction.value));
    if (s.perspective_texturing.has) line("perspective_texturing = " + boolean(s.perspective_texturing.value));
    if (s.crt_filter.has) {
        std::int32_t v = s.crt_filter.value;
        line("crt_filter        = " + toml_quoted(v == 1 ? "crt" : v == 2 ? "composite" : v == 3 ? "trinitron" : "raw"));
    }
    if (s.scanlines.has) line("scanlines         = " + boolean(s.scanlines.value));
    if (s.scanline_strength.has) line("scanline_strength = " + number(s.scanline_strength.value));
    if (s.fov_scale.has) line("fov_scale         = " + number(s.fov_scale.value));
    if (s.auto_skip_fmv.has) line("auto_skip_fmv     = " + boolean(s.auto_skip_fmv.value));
    if (s.fast_boot.has) line("fast_boot         = " + boolean(s.fast_boot.value));
    if (s.bios_hle.has) line("bios_hle          = " + boolean(s.bios_hle.value));
    if (s.fullscreen.has) line("fullscreen        = " + std::to_string(s.fullscreen.value));
    if (s.low_latency_input.has) line("low_latency_input = " + boolean(s.low_latency_input.value));
    if (s.render_thread.has) line("render_thread = " + boolean(s.render_thread.value));
    if (s.present_thread.has) line("present_thread = " + boolean(s.present_thread.value));
    if (s.frame_generation.has) line("frame_generation = " + boolean(s.frame_generation.value));
    if (s.vsync.has) {
        std::int32_t v = s.vsync.value;
        line("vsync             = " + toml_quoted(v == 0 ? "immediate" : v < 0 ? "adaptive" : v == 2 ? "vrr" : "on"));
    }
    if (s.frame_interpolation.has) line("frame_interpolation = " + boolean(s.frame_interpolation.value));
    if (s.frame_interpolation_fps.has) line("frame_interpolation_fps = " + std::to_string(s.frame_interpolation_fps.value));
    if (s.aspect_ratio.has)
        line("aspect_ratio      = " +
             toml_quoted(std::to_string(s.aspect_ratio.value.width) + ":" + std::to_string(s.aspect_ratio.value.height)));
    if (s.adaptive_view.has) line("adaptive_view     = " + boolean(s.adaptive_view.value));
    if (s.rewind.has) line("rewind            = " + boolean(s.rewind.value));
    if (s.rewind_depth.has) line("rewind_depth      = " + std::to_string(s.rewind_depth.value));
    if (s.rewind_interval.has) line("rewind_interval   = " + std::to_string(s.rewind_interval.value));
    line("");
    line("[audio]");
    if (s.frequency.has) line("frequency = " + std::to_string(s.frequency.value));
    if (s.spu_hq.has) line("spu_hq = " + boolean(s.spu_hq.value));
    if (s.rewind_pad.has || s.save_state_menu_pad.has || s.fast_forward_pad.has || s.fast_forward_toggle_pad.has) {
        line("");
        line("[hotkeys]");
        if (s.rewind_pad.has) line("rewind_pad = " + std::to_string(s.rewind_pad.value));
        if (s.save_state_menu_pad.has) line("save_state_menu_pad = " + std::to_string(s.save_state_menu_pad.value));
        if (s.fast_forward_pad.has) line("fast_forward_pad = " + std::to_string(s.fast_forward_pad.value));
        if (s.fast_forward_toggle_pad.has)
            line("fast_forward_toggle_pad = " + std::to_string(s.fast_forward_toggle_pad.value));
    }
    if (s.skip_launcher.has) {
        line("");
        line("[launcher]");
        line("skip_launcher = " + boolean(s.skip_launcher.value));
    }
    const bool name = s.player_name.has && !s.player_name.value.empty();
    const bool url = s.lobby_url.has && !s.lobby_url.value.empty();
    if (name || url) {
        line("");
        line("[netplay]");
        if (name) line("player_name = " + toml_quoted(s.player_name.value));
        if (url) line("lobby_url = " + toml_quoted(s.lobby_url.value));
    }
    if (s.bios_path.has) {
        line("");
        line("[bios]");
        line("path = " + path_text(s.bios_path.value, folder));
    }
    if (s.disc_path.has || s.selected.has) {
        line("");
        line("[disc]");
        if (s.disc_path.has) line("path = " + path_text(s.disc_path.value, folder));
        if (s.selected.has) line("selected = " + std::to_string(s.selected.value));
    }
    if (s.memcard_dir.has || s.card1.has || s.card2.has || s.enable1.has || s.enable2.has) {
        line("");
        line("[memcard]");
        if (s.memcard_dir.has) line("dir     = " + path_text(s.memcard_dir.value, folder));
        if (s.card1.has) line("card1   = " + path_text(s.card1.value, folder));
        if (s.card2.has) line("card2   = " + path_text(s.card2.value, folder));
        if (s.enable1.has) line("enable1 = " + boolean(s.enable1.value));
        if (s.enable2.has) line("enable2 = " + boolean(s.enable2.value));
    }
    bool controller = s.deadzone.has || s.multitap.has || s.multitap_analog.has;
    for (int p = 0; p < kSettingsPlayers; ++p)
        controller = controller || s.device[p].has || s.pad_mode[p].has || s.player_deadzone[p].has;
    if (controller) {
        line("");
        line("[controller]");
        for (int p = 0; p < kSettingsPlayers; ++p) {
            if (s.device[p].has) line(std::string(kDevKeys[p]) + " = " + toml_quoted(s.device[p].value));
            if (s.pad_mode[p].has) line(std::string(kModeKeys[p]) + "   = " + toml_quoted(pad_mode_to_string(s.pad_mode[p].value)));
            if (s.player_deadzone[p].has)
                line(std::string(kDzKeys[p]) + " = " + std::to_string(s.player_deadzone[p].value));
        }
        if (s.multitap.has) line("multitap  = " + boolean(s.multitap.value));
        if (s.multitap_analog.has) line("multitap_analog = " + boolean(s.multitap_analog.value));
        if (s.deadzone.has || s.player_deadzone[0].has)
            line("deadzone  = " +
                 std::to_string(s.player_deadzone[0].has ? s.player_deadzone[0].value : s.deadzone.value));
    }
    if (s.language.has) {
        line("");
        line("[localization]");
        line("language = " + toml_quoted(s.language.value));
    }
    if (s.timing_mode.has || s.extra_early.has || s.extra_late.has) {
        line("");
        line("[quorrel_timing]");
        if (s.timing_mode.has) line("mode = " + toml_quoted(s.timing_mode.value));
        if (s.extra_early.has) line("extra_early = " + std::to_string(s.extra_early.value));
        if (s.extra_late.has) line("extra_late = " + std::to_string(s.extra_late.value));
    }
    return o;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t first_nonblank(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    return i;
}

// For each line, whether it starts inside a value still open from earlier
// lines (a multi-line array, inline table or string), so that its text is not
// taken for a table header or a key.
std::vector<bool> continuation_lines(const std::vector<std::string>& lines) {
    std::vector<bool> cont(lines.size(), false);
    int depth = 0;
    char in_multi = 0;  // quote character of an open multi-line string
    for (std::size_t n = 0; n < lines.size(); ++n) {
        cont[n] = depth > 0 || in_multi != 0;
        const std::string& s = lines[n];
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (in_multi) {
                if (in_multi == '"' && c == '\\') {
                    ++i;
                } else if (c == in_multi && s.compare(i, 3, std::string(3, c)) == 0) {
                    in_multi = 0;
                    i += 2;
                }
                continue;
            }
            if (c == '#') break;
            if (c == '"' || c == '\'') {
                if (s.compare(i, 3, std::string(3, c)) == 0) {
                    in_multi = c;
                    i += 2;
                    continue;
                }
                for (++i; i < s.size() && s[i] != c; ++i)
                    if (c == '"' && s[i] == '\\') ++i;
                continue;
            }
            // A table header on a line of its own is not a value bracket.
            if (!cont[n] && depth == 0 && i == first_nonblank(s) && c == '[') break;
            if (c == '[' || c == '{') ++depth;
            if ((c == ']' || c == '}') && depth > 0) --depth;
        }
    }
    return cont;
}

bool is_header(const std::string& line) {
    std::size_t i = first_nonblank(line);
    return i < line.size() && line[i] == '[';
}

bool is_controller_header(const std::string& line) {
    std::size_t i = first_nonblank(line);
    if (i >= line.size() || line[i] != '[') return false;
    std::size_t close = line.find(']', i);
    return close != std::string::npos && line.compare(i + 1, close - i - 1, "controller") == 0;
}

// A key line for `key`: bare, "quoted" or 'quoted', then blanks and '='.
bool is_key_line(const std::string& line, const std::string& key) {
    std::size_t i = first_nonblank(line);
    for (const std::string& form : {key, "\"" + key + "\"", "'" + key + "'"}) {
        if (line.compare(i, form.size(), form) != 0) continue;
        std::size_t j = i + form.size();
        while (j < line.size() && is_blank(line[j])) ++j;
        if (j < line.size() && line[j] == '=') return true;
    }
    return false;
}

}  // namespace

bool save_user_settings(const std::filesystem::path& path, const UserSettings& settings) {
    // A file that exists but cannot be read (no read permission, a folder, a
    // FIFO) is someone's data: it is never replaced.
    if (host_read_file(path.string(), nullptr) == HostReadResult::unreadable) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string text = settings_text(settings, path.parent_path());
    return host_write_file_atomic(path.string(), text.data(), text.size());
}

bool upsert_game_toml_controller_bool(const std::filesystem::path& path, const char* key, bool value) {
    if (!key || !*key) return false;
    std::vector<unsigned char> bytes;
    std::string text;
    switch (host_read_file(path.string(), &bytes)) {
        case HostReadResult::ok: text.assign(bytes.begin(), bytes.end()); break;
        case HostReadResult::missing: break;
        case HostReadResult::unreadable: return false;  // never replace a file we could not read
    }
    const std::string k = key;
    const std::string new_line = k + " = " + (value ? "true" : "false");
    const bool trailing_newline = !text.empty() && text.back() == '\n';

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        std::string l = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(std::move(l));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const std::vector<bool> cont = continuation_lines(lines);
    std::size_t header = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!cont[i] && is_controller_header(lines[i])) {
            header = i;
            break;
        }
    std::string out;
    if (header == lines.size()) {
        out = text;
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += "\n[controller]\n" + new_line + "\n";
    } else {
        std::size_t end = header + 1;
        while (end < lines.size() && (cont[end] || !is_header(lines[end]))) ++end;
        bool replaced = false;
        for (std::size_t i = header + 1; i < end && !replaced; ++i) {
            if (cont[i]) continue;
            std::size_t nb = first_nonblank(lines[i]);
            if (nb < lines[i].size() && lines[i][nb] == '#') continue;
            if (is_key_line(lines[i], k)) lines[i] = new_line, replaced = true;
        }
        if (!replaced) {
            std::size_t after = header;
            for (std::size_t i = header + 1; i < end; ++i)
                if (first_nonblank(lines[i]) < lines[i].size()) after = i;
            lines.insert(lines.begin() + std::ptrdiff_t(after + 1), new_line);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || trailing_newline) out += '\n';
        }
    }
    // The edit must leave a file the readers accept (no second line for the
    // key, nothing inserted inside a value); otherwise nothing is written.
    try {
        toml_parse_text(out, path.string());
    } catch (const std::exception&) {
        return false;
    }
    return host_write_file_atomic(path.string(), out.data(), out.size());
}

}  // namespace CorvaneV4
