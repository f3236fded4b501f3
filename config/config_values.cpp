#include "config/config_values.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool iequals(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *a == *b;
}

}  // namespace

bool psx_ir_parse(const char* text, int* out) {
    if (!text || !*text) return false;
    static const struct {
        const char* word;
        int value;
    } kPresets[] = {{"native", 1},  {"720p", 720},   {"720", 720},   {"1080p", 1080}, {"1080", 1080},
                    {"1440p", 1440}, {"1440", 1440}, {"4k", 2160},   {"5k", 2880},    {"8k", 4320},
                    {"display", -1}};
    for (const auto& p : kPresets) {
        if (iequals(text, p.word)) {
            *out = p.value;
            return true;
        }
    }
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > 8640) return false;
    }
    if (value < 2) return false;
    *out = value;
    return true;
}

namespace CorvaneV4 {

std::uint32_t parse_hex(const std::string& text, const std::string& field) {
    std::size_t i = 0, n = text.size();
    while (i < n && c_space(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && hex_digit(text[i + 2]) >= 0)
        i += 2;
    std::uint64_t value = 0;
    bool any = false, overflow = false;
    for (; i < n && hex_digit(text[i]) >= 0; ++i) {
        any = true;
        value = (value << 4) | std::uint64_t(hex_digit(text[i]));
        if (value > 0xFFFFFFFFull) overflow = true, value &= 0xFFFFFFFFull;
    }
    if (!any || overflow) {
        throw std::runtime_error(fmt::format("config field '{}': expected hex string, got '{}' ({})", field, text,
                                             any ? "value does not fit in 32 bits" : "no hexadecimal digits"));
    }
    std::uint32_t v = std::uint32_t(value);
    return negative ? std::uint32_t(0u - v) : v;
}

std::string derive_out_stem(const std::string& name) {
    if (name.size() <= 3) return name;
    std::string tail = ascii_lower(name.substr(name.size() - 4));
    if (tail == ".bin" || tail == ".exe") return name.substr(0, name.size() - 4);
    return name;
}

double toml_number(const TomlValue& table, const std::string& key) {
    const TomlValue& v = toml_at(table, key);
    if (toml_is_integer(v)) return double(toml_as_integer(v));
    return toml_as_float(v);
}

bool parse_aspect_ratio(const std::string& text, int* width_out, int* height_out) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    auto part = [](const std::string& s, long* out) {
        if (s.empty() || s.find('\0') != std::string::npos) return false;
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
        *out = v;
        return true;
    };
    long w = 0, h = 0;
    if (!part(text.substr(0, colon), &w) || !part(text.substr(colon + 1), &h)) return false;
    auto uw = static_cast<unsigned long>(w), uh = static_cast<unsigned long>(h);
    if (uw < 1 || uw > 99 || uh < 1 || uh > 99) return false;
    if (3 * uw < 4 * uh || 32 * uh < 9 * uw) return false;
    *width_out = int(w);
    *height_out = int(h);
    return true;
}

int pad_mode_from_string(const std::string& text, int fallback) {
    std::string t = ascii_lower(text);
    if (t == "digital") return kPadModeDigital;
    if (t == "analog") return kPadModeAnalog;
    if (t == "hybrid")
        throw std::runtime_error(
            "[controller] pad mode \"hybrid\" is not selectable. Hybrid is a game-owned mod policy, not a game.toml "
            "value. Use \"analog\" or \"digital\" here.");
    return fallback;
}

int pad_mode_from_settings_string(const std::string& text, int fallback) {
    std::string t = ascii_lower(text);
    if (t == "digital") return kPadModeDigital;
    if (t == "analog" || t == "hybrid") return kPadModeAnalog;
    return fallback;
}

const char* pad_mode_to_string(int mode) { return mode == kPadModeDigital ? "digital" : "analog"; }

std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace CorvaneV4
