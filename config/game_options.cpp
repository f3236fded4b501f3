#include "config/game_options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "config/config_values.h"
#include "config/toml_adapter.h"
#include "platform/files.h"
#include "runtime/core/memory.h"

namespace CorvaneV4 {

GameOptions load_game_options(const std::filesystem::path& path) {
    GameOptions out;
    if (path.empty()) return out;
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || st.type() == std::filesystem::file_type::not_found || st.type() == std::filesystem::file_type::none)
        return out;
    TomlValue root = toml_parse_file(path);
    if (!toml_has(root, "option")) return out;
    for (const TomlValue& e : toml_as_array(toml_at(root, "option"))) {
        GameOption o;
        o.name = toml_string(e, "name");
        o.addr = parse_hex(toml_string(e, "addr"), fmt::format("game_options [[option]] '{}' addr", o.name));
        std::int32_t size = std::int32_t(toml_integer(e, "size"));
        if (size != 1 && size != 2)
            throw std::runtime_error(fmt::format("game_options [[option]] '{}' size must be 1 or 2: {}", o.name, size));
        o.size = std::uint32_t(size);
        if (toml_has(e, "init_store_pc"))
            o.init_store_pc =
                parse_hex(toml_string(e, "init_store_pc"), fmt::format("game_options '{}' init_store_pc", o.name));
        if (toml_has(e, "max")) {
            o.max = toml_integer(e, "max");
            o.min = toml_has(e, "min") ? toml_integer(e, "min") : 0;
            if (o.max < o.min)
                throw std::runtime_error(fmt::format("game_options '{}' max ({}) < min ({})", o.name, o.max, o.min));
            o.has_range = true;
        }
        out.options.push_back(std::move(o));
    }
    return out;
}

}  // namespace CorvaneV4

namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kPathCap = 1024;
constexpr std::size_t kNameCap = 32;
constexpr std::size_t kLinePiece = 255;  // bytes of a values line handled at once
const char kHeaderLine[] = "# Persistent game options (issue #5). Written by the runtime on exit.";

int s_count;
char s_path[kPathCap];
std::uint32_t s_addr[kGameOptionsMax];
std::uint8_t s_size[kGameOptionsMax];
char s_name[kGameOptionsMax][kNameCap];
std::int32_t s_vmin[kGameOptionsMax];
std::int32_t s_vmax[kGameOptionsMax];
bool s_have_file;
bool s_loaded_valid[kGameOptionsMax];
std::uint32_t s_loaded[kGameOptionsMax];
bool s_dbg_fopen;
int s_dbg_matched;
int s_dbg_rejected;
bool s_dbg_ver_bad;
// The values file exists but could not be read at arming: never overwrite it.
bool s_file_unreadable;

void copy_cut(char* dst, std::size_t cap, const char* src) {
    std::size_t n = std::strlen(src);
    if (n > cap - 1) n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// strtol with base 0, saturated to 32 bits.
std::int32_t parse_value(const std::string& text) {
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 0);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return std::int32_t(v);
}

std::uint32_t field_value(int i) {
    std::uint32_t v = 0;
    for (int b = 0; b < s_size[i]; ++b) v |= std::uint32_t(psx_read_byte(s_addr[i] + std::uint32_t(b))) << (8 * b);
    return v;
}

void load_values_file() {
    std::vector<unsigned char> bytes;
    switch (host_read_file(s_path, &bytes)) {
        case HostReadResult::ok: break;
        case HostReadResult::missing: return;
        case HostReadResult::unreadable: s_file_unreadable = true; return;
    }
    s_dbg_fopen = true;
    int accepted = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // One piece as fgets with a 256-byte buffer would deliver it.
        std::size_t end = pos;
        while (end < bytes.size() && end - pos < kLinePiece && bytes[end] != '\n') ++end;
        if (end < bytes.size() && end - pos < kLinePiece && bytes[end] == '\n') ++end;
        std::string piece(bytes.begin() + std::ptrdiff_t(pos), bytes.begin() + std::ptrdiff_t(end));
        pos = end;
        if (piece.empty() || piece[0] == '\n' || piece[0] == '\r' || piece[0] == '#') continue;
        std::size_t eq = piece.find('=');
        if (eq == std::string::npos) continue;
        std::string key = piece.substr(0, eq);
        std::int32_t value = parse_value(piece.substr(eq + 1));
        if (key == "format_version") {
            if (value >= 2) {
                s_dbg_ver_bad = true;
                return;
            }
            continue;
        }
        for (int i = 0; i < s_count; ++i) {
            if (key != s_name[i]) continue;
            if (value < s_vmin[i] || value > s_vmax[i]) {
                ++s_dbg_rejected;
            } else {
                s_loaded[i] = std::uint32_t(value);
                s_loaded_valid[i] = true;
                ++accepted;
            }
            break;
        }
    }
    s_dbg_matched = accepted;
    s_have_file = accepted > 0;
}

void json_string(std::string& out, const char* text) {
    out += '"';
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
            out += char(*c);
        } else if (*c < 0x20 || *c == 0x7F) {
            out += fmt::format("\\u{:04x}", unsigned(*c));
        } else {
            out += char(*c);
        }
    }
    out += '"';
}

}  // namespace

extern "C" int game_options_configure(const char* path, const std::uint32_t* addrs, const std::uint8_t* sizes,
                                      const char* const* names, const std::int32_t* mins, const std::int32_t* maxs,
                                      int count) {
    s_count = 0;
    if (!path || count <= 0) return 0;
    copy_cut(s_path, kPathCap, path);
    const int n = count > kGameOptionsMax ? kGameOptionsMax : count;
    for (int i = 0; i < n; ++i) {
        s_addr[i] = addrs ? addrs[i] : 0;
        s_size[i] = sizes && sizes[i] == 2 ? 2 : 1;
        copy_cut(s_name[i], kNameCap, names && names[i] ? names[i] : "f");
        s_vmin[i] = mins ? mins[i] : INT32_MIN;
        s_vmax[i] = maxs ? maxs[i] : INT32_MAX;
        s_loaded_valid[i] = false;
        s_loaded[i] = 0;
    }
    s_count = n;
    s_have_file = s_dbg_fopen = s_dbg_ver_bad = s_file_unreadable = false;
    s_dbg_matched = s_dbg_rejected = 0;
    load_values_file();
    return s_count;
}

extern "C" std::uint32_t psx_game_option_store(std::uint32_t address, std::uint32_t value) {
    if (!s_have_file) return value;
    for (int i = 0; i < s_count; ++i)
        if (((s_addr[i] ^ address) & 0x1FFFFFFFu) == 0) return s_loaded_valid[i] ? s_loaded[i] : value;
    return value;
}

extern "C" void game_options_save_now(void) {
    if (s_count <= 0 || s_file_unreadable) return;
    std::uint32_t values[kGameOptionsMax];
    bool any = false;
    for (int i = 0; i < s_count; ++i) any |= (values[i] = field_value(i)) != 0;
    if (!any && !s_have_file) return;  // a run that set no option leaves no file
    std::string text = std::string(kHeaderLine) + "\n" + fmt::format("format_version={}\n", kFormatVersion);
    for (int i = 0; i < s_count; ++i) text += fmt::format("{}={}\n", s_name[i], values[i]);
    host_write_file_atomic(s_path, text.data(), text.size());
}

extern "C" int game_options_debug_json(char* buffer, std::size_t size) {
    std::string path = s_count > 0 ? s_path : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string out = fmt::format(
        "{{\"count\":{},\"have_file\":{},\"fopen\":{},\"matched\":{},\"rejected\":{},\"version_rejected\":{},"
        "\"format_version\":{},\"path\":",
        s_count, int(s_have_file), int(s_dbg_fopen), s_dbg_matched, s_dbg_rejected, int(s_dbg_ver_bad), kFormatVersion);
    json_string(out, path.c_str());
    out += ",\"fields\":[";
    // Fields are written whole: a buffer too small for all of them gets the
    // ones that fit and the closing brackets, so it always holds valid JSON;
    // the returned length is that of the complete text.
    std::string shown = out;
    bool full = false;
    for (int i = 0; i < s_count; ++i) {
        std::string field = i ? "," : "";
        field += "{\"name\":";
        json_string(field, s_name[i]);
        field += fmt::format(",\"addr\":\"0x{:08X}\",\"size\":{},\"min\":{},\"max\":{},\"loaded\":{},\"valid\":{},\"cur\":{}}}",
                             s_addr[i], int(s_size[i]), s_vmin[i], s_vmax[i], s_loaded[i], int(s_loaded_valid[i]),
                             field_value(i));
        out += field;
        if (!full && shown.size() + field.size() + 2 < size)
            shown += field;
        else
            full = true;
    }
    out += "]}";
    shown += "]}";
    if (buffer && size > 0) {
        std::size_t n = shown.size() < size - 1 ? shown.size() : size - 1;
        std::memcpy(buffer, shown.data(), n);
        buffer[n] = '\0';
    }
    return int(out.size());
}
