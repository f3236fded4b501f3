// Numbered-PNG pack: creation, the catalogue of replacement files, keys,
// CRCs and lookup.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "features/textures/hd_texture_pack_internal.h"
#include "runtime/cdrom/digest.h"

namespace fs = std::filesystem;
using namespace hdpack;

namespace {

constexpr const char kReplacementsSuffix[] = "-texture-replacements";
constexpr size_t kReplacementsSuffixLen = sizeof kReplacementsSuffix - 1;

void write_error(char* error, size_t error_size, const char* text) {
    if (error && error_size) std::snprintf(error, error_size, "%s", text);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool parse_hex_part(const std::string& s, uint32_t* out) {
    if (s.empty() || s.size() > 8) return false;
    uint32_t v = 0;
    for (char c : s) {
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        v = v << 4 | d;
    }
    *out = v;
    return true;
}

bool parse_key_text(const std::string& text, uint32_t* texture_crc, uint32_t* clut_crc) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos) return false;
    uint32_t a, b;
    if (!parse_hex_part(text.substr(0, dash), &a) || !parse_hex_part(text.substr(dash + 1), &b)) return false;
    *texture_crc = a;
    *clut_crc = b;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool parse_png_filename(const fs::path& path, uint32_t* texture_crc, uint32_t* clut_crc) {
    if (lower(path.extension().string()) != ".png") return false;
    return parse_key_text(path.stem().string(), texture_crc, clut_crc);
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Entry kind with links followed; false when it cannot be determined.
bool entry_is(const fs::directory_entry& e, bool want_dir) {
    std::error_code ec;
    const bool r = want_dir ? e.is_directory(ec) : e.is_regular_file(ec);
    return !ec && r;
}

// The path without a trailing separator, so that its last component is a name.
fs::path strip_trailing(fs::path p) {
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Reads Hashes.ini into key -> label; an absent, unreadable or oversized file gives no labels.
std::map<uint64_t, std::string> read_hashes_ini(const fs::path& path) {
    std::map<uint64_t, std::string> labels;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return labels;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kHdHashesIniMaxBytes) return labels;
    std::ifstream in(path, std::ios::binary);
    if (!in) return labels;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == '[') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        uint32_t t, c;
        if (!parse_key_text(trim(line.substr(0, eq)), &t, &c)) continue;
        std::string label = trim(line.substr(eq + 1));
        if (label.empty()) continue;
        labels[make_key(t, c)] = std::move(label);
    }
    return labels;
}

uint32_t compute_identity(const HdTexturePack& pack) {
    std::vector<uint64_t> keys;
    keys.reserve(pack.entries.size());
    for (const auto& kv : pack.entries) keys.push_back(kv.first);
    std::sort(keys.begin(), keys.end());
    uint32_t h = 0x811C9DC5u;
    for (uint64_t k : keys)
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint8_t>(k >> (8 * i));
            h *= 0x01000193u;
        }
    return h ? h : 1;
}

// Builds the pack or writes the error; throws only from the file system or allocation.
HdTexturePack* create_pack(const char* root_arg, char* error, size_t error_size) {
    std::string root_text = root_arg ? root_arg : "";
    if (root_text.empty()) {
        const char* env = std::getenv("CORVANE_HD_TEXTURE_ROOT");
        if (!env || !*env) {
            write_error(error, error_size, "HD asset root is unset (CORVANE_HD_TEXTURE_ROOT)");
            return nullptr;
        }
        root_text = env;
    }
    std::error_code ec;
    fs::path root = fs::absolute(fs::path(root_text), ec);
    if (ec || !fs::is_directory(root, ec) || ec) {
        write_error(error, error_size, "HD asset root is not a directory");
        return nullptr;
    }
    root = strip_trailing(root.lexically_normal());

    fs::path replacement_dir, hashes_ini;
    bool root_has_png = false;
    {
        fs::directory_iterator it(root, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            uint32_t t, c;
            if (entry_is(*it, false) && parse_png_filename(it->path(), &t, &c)) {
                root_has_png = true;
                break;
            }
        }
    }
    if (root_has_png) {
        replacement_dir = root;
        hashes_ini = root / "Hashes.ini";
        if (!is_regular(hashes_ini)) hashes_ini = root.parent_path() / "Hashes.ini";
    } else {
        hashes_ini = root / "Hashes.ini";
        if (!is_regular(hashes_ini)) {
            write_error(error, error_size, "no numeric PNGs or Hashes.ini + replacement directory found");
            return nullptr;
        }
        std::vector<fs::path> dirs;
        ec.clear();
        fs::directory_iterator it(root, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = lower(it->path().filename().string());
            if (name.size() >= kReplacementsSuffixLen &&
                name.compare(name.size() - kReplacementsSuffixLen, kReplacementsSuffixLen, kReplacementsSuffix) == 0 &&
                entry_is(*it, true))
                dirs.push_back(it->path());
        }
        if (dirs.size() != 1) {
            write_error(error, error_size, "pack root must contain exactly one *-texture-replacements directory");
            return nullptr;
        }
        replacement_dir = dirs[0];
    }

    auto pack = std::make_unique<HdTexturePack>();
    pack->root = root.string();
    pack->replacement_dir = replacement_dir.lexically_normal().string();

    const std::map<uint64_t, std::string> labels = read_hashes_ini(hashes_ini);
    pack->hashes_ini_entries = labels.size();

    std::vector<fs::path> files;
    ec.clear();
    fs::directory_iterator it(replacement_dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        uint32_t t, c;
        if (entry_is(*it, false) && parse_png_filename(it->path(), &t, &c)) files.push_back(it->path());
    }
    if (ec) {
        write_error(error, error_size, "failed to scan replacement directory");
        return nullptr;
    }
    if (files.empty()) {
        write_error(error, error_size, "replacement directory has no numeric PNGs");
        return nullptr;
    }
    std::sort(files.begin(), files.end());
    pack->entries.max_load_factor(1.0f);
    for (const fs::path& f : files) {
        uint32_t t = 0, c = 0;
        parse_png_filename(f, &t, &c);
        ++pack->png_files;
        const uint64_t key = make_key(t, c);
        auto found = pack->entries.find(key);
        if (found != pack->entries.end()) {
            if (!found->second.ambiguous) ++pack->ambiguous_keys;
            found->second.ambiguous = true;
            continue;
        }
        auto label = labels.find(key);
        pack->entries.emplace(
            key, EntryRecord{t, c, f.lexically_normal().string(), label != labels.end() ? label->second : "", false});
        pack->texture_crcs.insert(t);
    }
    pack->identity = compute_identity(*pack);
    return pack.release();
}

}  // namespace

extern "C" {

int hd_texture_pack_create(const char* root, HdTexturePack** out_pack, char* error, size_t error_size) {
    if (out_pack) *out_pack = nullptr;
    if (error && error_size) error[0] = 0;
    if (!out_pack) {
        write_error(error, error_size, "out_pack is null");
        return 0;
    }
    try {
        HdTexturePack* pack = create_pack(root, error, error_size);
        if (!pack) return 0;
        *out_pack = pack;
        return 1;
    } catch (const std::exception& e) {
        write_error(error, error_size, e.what());
    } catch (...) {
        write_error(error, error_size, "texture pack creation failed");
    }
    return 0;
}

void hd_texture_pack_destroy(HdTexturePack* pack) {
    if (!pack) return;
    stop_decode_worker(pack);
    delete pack;
}

void hd_texture_pack_get_info(const HdTexturePack* pack, HdTexturePackInfo* out) {
    if (!out) return;
    *out = HdTexturePackInfo{};
    if (!pack) return;
    out->root = pack->root.c_str();
    out->replacement_dir = pack->replacement_dir.c_str();
    out->png_files = pack->png_files;
    out->replacements = pack->entries.size() - pack->ambiguous_keys;
    out->ambiguous_keys = pack->ambiguous_keys;
    out->hashes_ini_entries = pack->hashes_ini_entries;
}

int hd_texture_pack_lookup(const HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc,
                           HdTexturePackEntryInfo* out) {
    if (out) *out = HdTexturePackEntryInfo{};
    if (!pack) return -1;
    auto it = pack->entries.find(make_key(texture_crc, clut_crc));
    if (it == pack->entries.end()) return 0;
    if (it->second.ambiguous) return 2;
    if (out) *out = {it->second.texture_crc, it->second.clut_crc, it->second.path.c_str(), it->second.label.c_str()};
    return 1;
}

uint32_t hd_texture_pack_identity(const HdTexturePack* pack) { return pack ? pack->identity : 0; }

int hd_texture_pack_has_texture(const HdTexturePack* pack, uint32_t texture_crc) {
    return pack && pack->texture_crcs.count(texture_crc) ? 1 : 0;
}

uint32_t hd_texture_crc32_words_le(const uint16_t* words, size_t count) {
    if (!words || !count) return 0;
    static_assert(std::endian::native == std::endian::little, "words are hashed low byte first");
    return crc32_compute(words, count * 2);
}

uint32_t hd_texture_hash_clut(const uint16_t* vram, size_t vram_words, uint32_t clut_x, uint32_t clut_y,
                              uint8_t mode) {
    if (mode == 2 || !vram || vram_words < kHdVramWords) return 0;
    size_t count;
    if (mode == 0) count = 16;
    else if (mode == 1) count = 256;
    else return 0;
    uint16_t words[256];
    const uint16_t* row = vram + static_cast<size_t>(clut_y & 511) * 1024;
    for (size_t i = 0; i < count; ++i) words[i] = row[(clut_x + i) & 1023];
    return hd_texture_crc32_words_le(words, count);
}

}  // extern "C"
