#include "config/toml_adapter.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "platform/files.h"

namespace CorvaneV4 {
namespace {

// Deepest bracket/brace nesting of values in a TOML text, skipping strings and
// comments. Table headers ([a], [[a]]) count as one or two levels, harmlessly.
// A dotted key or header (a.b.c) nests one table per component, so the
// components of one key count as levels too: dots since the last '=', ',',
// bracket, brace or line end (a number has at most one).
int max_nesting(const std::string& s, std::size_t* where) {
    int depth = 0, deepest = 0, dotted = 0;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (c == '.') {
            if (depth + ++dotted > kTomlMaxNesting) {
                *where = i;
                return depth + dotted;
            }
        } else if (c == '=' || c == ',' || c == '\n' || c == '[' || c == ']' || c == '{' || c == '}') {
            dotted = 0;
        }
        if (c == '#') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            bool multi = i + 2 < n && s[i + 1] == c && s[i + 2] == c;
            bool basic = c == '"';
            i += multi ? 3 : 1;
            while (i < n) {
                if (basic && s[i] == '\\') {
                    i += 2;
                    continue;
                }
                if (s[i] == c && (!multi || (i + 2 < n && s[i + 1] == c && s[i + 2] == c))) {
                    i += multi ? 3 : 1;
                    break;
                }
                if (!multi && s[i] == '\n') break;
                ++i;
            }
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > kTomlMaxNesting) {
                    *where = i;
                    return deepest;
                }
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        ++i;
    }
    return deepest;
}

// TOML documents are UTF-8 text without control characters other than tab,
// line feed and carriage return. Checked before parsing, so that the parser
// only ever sees well-formed text. Returns the offset of the first offending
// byte, or npos.
std::size_t first_invalid_byte(const std::string& s, const char** why) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = b[i];
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
                *why = "control character";
                return i;
            }
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (c >= 0xF5) len = 0;
        if (len == 0 || i + len > n) {
            *why = "invalid UTF-8";
            return i;
        }
        std::uint32_t cp = c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) {
                *why = "invalid UTF-8";
                return i;
            }
            cp = cp << 6 | (b[i + k] & 0x3F);
        }
        const std::uint32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *why = "invalid UTF-8";
            return i;
        }
        i += len;
    }
    return std::string::npos;
}

std::size_t line_of(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

TomlValue toml_parse_text(const std::string& text, const std::string& name) {
    const char* why = nullptr;
    if (std::size_t bad = first_invalid_byte(text, &why); bad != std::string::npos)
        throw TomlSyntaxError(fmt::format("{}: line {}: {} (byte 0x{:02X}); a TOML file is UTF-8 text", name,
                                          line_of(text, bad), why, static_cast<unsigned char>(text[bad])));
    std::size_t where = 0;
    if (max_nesting(text, &where) > kTomlMaxNesting)
        throw TomlSyntaxError(fmt::format("{}: line {}: arrays, inline tables or dotted keys nested deeper than {} levels", name,
                                          line_of(text, where), kTomlMaxNesting));
    std::istringstream in(text);
    try {
        return toml::parse(in, name);
    } catch (const toml::syntax_error& e) {
        throw TomlSyntaxError(e.what());
    }
}

TomlValue toml_parse_file(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kTomlMaxFileBytes)
        throw std::runtime_error(fmt::format("{}: {} bytes is too large for a configuration file", path.string(), size));
    std::vector<unsigned char> bytes;
    std::string err;
    switch (host_read_file(path.string(), &bytes, &err)) {
        case HostReadResult::ok: break;
        case HostReadResult::missing: throw std::runtime_error(fmt::format("{}: file not found", path.string()));
        case HostReadResult::unreadable:
            throw std::runtime_error(fmt::format("{}: cannot read the file: {}", path.string(), err));
    }
    return toml_parse_text(std::string(bytes.begin(), bytes.end()), path.string());
}

bool toml_has(const TomlValue& table, const std::string& key) { return table.contains(key); }
const TomlValue& toml_at(const TomlValue& table, const std::string& key) { return table.at(key); }

bool toml_is_table(const TomlValue& v) { return v.is_table(); }
bool toml_is_array(const TomlValue& v) { return v.is_array(); }
bool toml_is_string(const TomlValue& v) { return v.is_string(); }
bool toml_is_integer(const TomlValue& v) { return v.is_integer(); }
bool toml_is_float(const TomlValue& v) { return v.is_floating(); }
bool toml_is_bool(const TomlValue& v) { return v.is_boolean(); }

const std::string& toml_as_string(const TomlValue& v) { return v.as_string().str; }
std::int64_t toml_as_integer(const TomlValue& v) { return v.as_integer(); }
double toml_as_float(const TomlValue& v) { return v.as_floating(); }
bool toml_as_bool(const TomlValue& v) { return v.as_boolean(); }
const TomlArray& toml_as_array(const TomlValue& v) { return v.as_array(); }

std::string toml_string(const TomlValue& table, const std::string& key) { return toml_as_string(table.at(key)); }
std::int64_t toml_integer(const TomlValue& table, const std::string& key) { return toml_as_integer(table.at(key)); }
bool toml_bool(const TomlValue& table, const std::string& key) { return toml_as_bool(table.at(key)); }

std::vector<std::string> toml_string_array(const TomlValue& table, const std::string& key) {
    std::vector<std::string> out;
    for (const TomlValue& e : toml_as_array(table.at(key))) out.push_back(toml_as_string(e));
    return out;
}

// --- Added for the mod packages (manifest.toml, state.toml) ---
std::vector<std::string> toml_table_keys(const TomlValue& table) {
    std::vector<std::string> keys;
    for (const auto& kv : table.as_table()) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}
// --- end of the mod packages' addition ---

}  // namespace CorvaneV4
