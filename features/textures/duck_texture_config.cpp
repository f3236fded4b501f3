// The texture pack's "config.yaml": a line reader for the small subset of
// YAML the packs use (top-level "key: value" lines and one indented alias
// block). Every finding becomes a note of the pack; nothing here fails
// pack creation except the entry limit.
#include <algorithm>
#include <fstream>
#include <string>

#include "features/textures/duck_texture_pack_internal.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kConfigMaxBytes = 1048576;
constexpr std::size_t kLineMaxBytes = 4096;
constexpr u64 kMiB = 1048576;
constexpr u64 kCacheLimitMax = 4096;

struct U16Option {
    const char* key;
    u16 DuckTexturePackConfig::*field;
};
struct BoolOption {
    const char* key;
    bool DuckTexturePackConfig::*field;
};

constexpr U16Option kU16Options[] = {
    {"MaxVRAMWriteSplits", &DuckTexturePackConfig::MaxVRAMWriteSplits},
    {"MaxVRAMWriteCoalesceWidth", &DuckTexturePackConfig::MaxVRAMWriteCoalesceWidth},
    {"MaxVRAMWriteCoalesceHeight", &DuckTexturePackConfig::MaxVRAMWriteCoalesceHeight},
    {"DumpTextureWidthThreshold", &DuckTexturePackConfig::DumpTextureWidthThreshold},
    {"DumpTextureHeightThreshold", &DuckTexturePackConfig::DumpTextureHeightThreshold},
    {"DumpVRAMWriteWidthThreshold", &DuckTexturePackConfig::DumpVRAMWriteWidthThreshold},
    {"DumpVRAMWriteHeightThreshold", &DuckTexturePackConfig::DumpVRAMWriteHeightThreshold},
};
constexpr BoolOption kBoolOptions[] = {
    {"DumpTexturePages", &DuckTexturePackConfig::DumpTexturePages},
    {"DumpFullTexturePages", &DuckTexturePackConfig::DumpFullTexturePages},
    {"DumpTextureForceAlphaChannel", &DuckTexturePackConfig::DumpTextureForceAlphaChannel},
    {"DumpVRAMWriteForceAlphaChannel", &DuckTexturePackConfig::DumpVRAMWriteForceAlphaChannel},
    {"DumpC16Textures", &DuckTexturePackConfig::DumpC16Textures},
    {"ReducePaletteRange", &DuckTexturePackConfig::ReducePaletteRange},
    {"ConvertCopiesToWrites", &DuckTexturePackConfig::ConvertCopiesToWrites},
    {"ReplacementScaleLinearFilter", &DuckTexturePackConfig::ReplacementScaleLinearFilter},
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool parse_bool(std::string value, bool* out) {
    for (char& c : value) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (value == "1" || value == "true" || value == "yes" || value == "on") {
        *out = true;
        return true;
    }
    if (value == "0" || value == "false" || value == "no" || value == "off") {
        *out = false;
        return true;
    }
    return false;
}

// One top-level option line.
void apply_option(DuckTexturePack& pack, const std::string& key, const std::string& value) {
    for (const U16Option& option : kU16Options) {
        if (key != option.key) continue;
        u16 parsed = 0;
        if (duck_parse_u16(value, &parsed)) pack.config.*option.field = parsed;
        else duck_note(pack, "invalid config.yaml integer: " + key);
        return;
    }
    for (const BoolOption& option : kBoolOptions) {
        if (key != option.key) continue;
        bool parsed = false;
        if (parse_bool(value, &parsed)) pack.config.*option.field = parsed;
        else duck_note(pack, "invalid config.yaml boolean: " + key);
        return;
    }
    if (key == "MaxHashCacheEntries" || key == "MaxHashCacheVRAMUsageMB" || key == "MaxReplacementCacheVRAMUsage") {
        u32 parsed = 0;
        if (!duck_parse_u32(value, &parsed)) {
            duck_note(pack, "invalid config.yaml cache limit: " + key);
            return;
        }
        if (key == "MaxHashCacheEntries") {
            pack.rect_hash_limit = std::min<u64>(parsed, kCacheLimitMax);
        } else {
            u64 bytes = std::min<u64>(static_cast<u64>(parsed) * kMiB, DUCK_DEFAULT_BUDGET);
            if (key == "MaxHashCacheVRAMUsageMB") pack.capture_budget = bytes;
            else pack.worker.decode_budget = bytes;
        }
        return;
    }
    duck_note(pack, "unsupported config.yaml option: " + key);
}

// One indented line of the alias block; may consume the next line of the
// file for a block scalar.
void apply_alias(DuckTexturePack& pack, const std::string& key, std::string value, std::istream& in) {
    DuckTextureKey parsed;
    if (!duck_texture_parse_name(key.c_str(), &parsed)) {
        duck_note(pack, "invalid alias key");
        return;
    }
    if (value == "|" || value == "|-" || value == ">" || value == ">-") {
        std::string next;
        if (!std::getline(in, next)) {
            duck_note(pack, "unsupported alias block");
            return;
        }
        std::size_t first = next.find_first_not_of(" \t");
        if (first != std::string::npos && first < 4) {
            duck_note(pack, "unsupported alias block");
            return;
        }
        value = duck_config_trim(next);
    }
    if (!duck_alias_path_safe(value) || !duck_image_extension(value)) {
        duck_note(pack, "unsupported alias path");
        return;
    }
    fs::path target = pack.replacements_dir / fs::path(value);
    std::error_code ec;
    bool regular = fs::is_regular_file(target, ec);
    if (ec || !regular) {
        duck_note(pack, "alias target missing");
        return;
    }
    if (pack.name_index.count(duck_stem(parsed))) return;
    duck_add_entry(pack, parsed, target.string());
}

}  // namespace

std::string duck_config_trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string duck_config_unquote(std::string_view text) {
    std::string t = duck_config_trim(text);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) {
        return t.substr(1, t.size() - 2);
    }
    std::size_t comment = t.find(" #");
    if (comment != std::string::npos) return duck_config_trim(std::string_view(t).substr(0, comment));
    return t;
}

// A relative path inside the replacements directory: not empty, not
// absolute, no root, no ".." element. A drive letter or a backslash is
// refused too, so that a pack written for another system cannot name a
// file outside its folder.
bool duck_alias_path_safe(std::string_view value) {
    if (value.empty()) return false;
    if (value.find('\\') != std::string_view::npos) return false;
    if (value.size() >= 2 && value[1] == ':' &&
        ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'))) {
        return false;
    }
    fs::path path{std::string(value)};
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const fs::path& element : path) {
        if (element == "..") return false;
    }
    return true;
}

void duck_read_config(DuckTexturePack& pack, const fs::path& file) {
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if (ec || !fs::exists(st)) return;
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kConfigMaxBytes) {
        duck_note(pack, "config.yaml exceeds 1 MiB");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    bool alias_mode = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string trimmed = duck_config_trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        if (line.size() > kLineMaxBytes) {
            duck_note(pack, "oversized config.yaml line");
            continue;
        }
        std::size_t colon = trimmed.find(':');
        if (colon == std::string::npos) {
            duck_note(pack, "unsupported config.yaml syntax");
            continue;
        }
        std::string key = duck_config_unquote(std::string_view(trimmed).substr(0, colon));
        std::string value = duck_config_unquote(std::string_view(trimmed).substr(colon + 1));
        if (line[0] == ' ' || line[0] == '\t') {
            if (alias_mode) {
                apply_alias(pack, key, value, in);
            } else {
                duck_note(pack, "unsupported nested config.yaml option: " + key);
                alias_mode = false;
            }
            continue;
        }
        if (key == "Aliases") {
            alias_mode = true;
            continue;
        }
        alias_mode = false;
        apply_option(pack, key, value);
    }
}
