// Translation tables: the TOML files of the translations folder, loaded into
// the records the appliers use, and the language and folder choice.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "config/toml_adapter.h"
#include "features/textures/text_xlate.h"
#include "features/textures/text_xlate_state.h"

TextXlateState g_xlate;

namespace {

constexpr u64 kFnvOffset = 0x14650FB0739D0383ull;
constexpr u64 kFnvPrime = 0x100000001B3ull;
constexpr i64 kVramWidth = 1024, kVramHeight = 512;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_source_language(const std::string& lang) { return lang.empty() || lang == "off" || lang == "jp"; }

// toml11's find_or: the value when the key holds a string, else the default.
std::string str_or(const CorvaneV4::TomlValue& t, const std::string& key, const std::string& dflt) {
    if (!CorvaneV4::toml_has(t, key)) return dflt;
    const CorvaneV4::TomlValue& v = CorvaneV4::toml_at(t, key);
    return CorvaneV4::toml_is_string(v) ? CorvaneV4::toml_as_string(v) : dflt;
}
// The same for integers, taken as their low 32 bits.
u32 u32_or(const CorvaneV4::TomlValue& t, const std::string& key, u32 dflt) {
    if (!CorvaneV4::toml_has(t, key)) return dflt;
    const CorvaneV4::TomlValue& v = CorvaneV4::toml_at(t, key);
    return CorvaneV4::toml_is_integer(v) ? static_cast<u32>(CorvaneV4::toml_as_integer(v)) : dflt;
}

// The translation of an element: the language key whenever present (even
// empty), else "en".
std::string translation_of(const CorvaneV4::TomlValue& el, const std::string& lang) {
    if (CorvaneV4::toml_has(el, lang)) return str_or(el, lang, "");
    return str_or(el, "en", "");
}

u32 term_of(const std::string& t) {
    if (t == "ffff" || t == "FFFF") return XLATE_TERM_FFFF;
    if (t == "none") return XLATE_TERM_NONE;
    return XLATE_TERM_NUL;
}

// The table elements of one root array; elements of another type are
// skipped (the reader's key tests apply to tables only).
const CorvaneV4::TomlArray* array_of(const CorvaneV4::TomlValue& root, const char* key) {
    if (!CorvaneV4::toml_has(root, key)) return nullptr;
    const CorvaneV4::TomlValue& v = CorvaneV4::toml_at(root, key);
    return CorvaneV4::toml_is_array(v) ? &CorvaneV4::toml_as_array(v) : nullptr;
}

struct LoadCounts {
    std::size_t entries = 0, glyphs = 0, vpatches = 0, files = 0;
};

void load_entries(const CorvaneV4::TomlValue& root, LoadCounts& n) {
    const CorvaneV4::TomlArray* arr = array_of(root, "entry");
    if (!arr) return;
    for (const CorvaneV4::TomlValue& el : *arr) {
        if (!CorvaneV4::toml_is_table(el) || !CorvaneV4::toml_has(el, "src_hex")) continue;
        std::vector<u8> src = hex_to_bytes(str_or(el, "src_hex", ""));
        if (src.empty()) continue;
        std::string text = translation_of(el, g_xlate.lang);
        if (text.empty()) continue;
        const u32 term = term_of(str_or(el, "term", "nul"));
        const u32 ram_addr = u32_or(el, "ram_addr", 0);
        const u64 key = text_xlate_key_hash(src.data(), src.size());
        if (ram_addr != 0) g_xlate.msg_inplace.push_back({ram_addr, src, text, term, false});
        g_xlate.table[key] = {std::move(text), term};
        ++n.entries;
    }
}

void load_glyph_labels(const CorvaneV4::TomlValue& root, LoadCounts& n) {
    const CorvaneV4::TomlArray* arr = array_of(root, "glyph_label");
    if (!arr) return;
    for (const CorvaneV4::TomlValue& el : *arr) {
        if (!CorvaneV4::toml_is_table(el)) continue;
        const u32 addr = u32_or(el, "addr", 0);
        if (addr == 0 || !CorvaneV4::toml_has(el, "src_hex")) continue;
        std::vector<u8> src = hex_to_bytes(str_or(el, "src_hex", ""));
        if (src.empty()) continue;
        std::string text = translation_of(el, g_xlate.lang);
        if (text.empty()) continue;
        const u32 width = u32_or(el, "width", static_cast<u32>(src.size()));
        if (width == 0 || width < src.size()) continue;
        g_xlate.glyph_labels.push_back({addr, width, std::move(src), std::move(text), false});
        ++n.glyphs;
    }
}

void load_vram_patches(const CorvaneV4::TomlValue& root, LoadCounts& n) {
    const CorvaneV4::TomlArray* arr = array_of(root, "vram_patch");
    if (!arr) return;
    for (const CorvaneV4::TomlValue& el : *arr) {
        if (!CorvaneV4::toml_is_table(el) || !CorvaneV4::toml_has(el, "src_hex")) continue;
        // Signed 32-bit fields, compared in 64 bits so that no sum overflows.
        const i64 x = static_cast<i32>(u32_or(el, "x", 0xFFFFFFFFu));
        const i64 y = static_cast<i32>(u32_or(el, "y", 0xFFFFFFFFu));
        const i64 w = static_cast<i32>(u32_or(el, "w", 0));
        const i64 h = static_cast<i32>(u32_or(el, "h", 0));
        if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > kVramWidth || y + h > kVramHeight) continue;
        std::vector<u16> expect = hex_to_halfwords(str_or(el, "src_hex", ""));
        const std::string lang_key = g_xlate.lang + "_hex";
        std::vector<u16> repl = hex_to_halfwords(CorvaneV4::toml_has(el, lang_key) ? str_or(el, lang_key, "")
                                                                                    : str_or(el, "en_hex", ""));
        const std::size_t area = static_cast<std::size_t>(w * h);
        if (expect.size() != area || repl.size() != area) continue;
        XlateVramPatch p;
        p.x = static_cast<i32>(x), p.y = static_cast<i32>(y), p.w = static_cast<i32>(w), p.h = static_cast<i32>(h);
        p.expect = std::move(expect);
        p.repl = std::move(repl);
        g_xlate.vram_patches.push_back(std::move(p));
        ++n.vpatches;
    }
}

void load_separators(const CorvaneV4::TomlValue& root) {
    const CorvaneV4::TomlArray* arr = array_of(root, "msg_sep");
    if (!arr) return;
    for (const CorvaneV4::TomlValue& el : *arr) {
        if (!CorvaneV4::toml_is_table(el)) continue;
        const u32 addr = u32_or(el, "addr", 0);
        if (addr != 0) g_xlate.msg_seps.push_back({addr, false});
    }
}

}  // namespace

std::vector<u8> hex_to_bytes(const std::string& text) {
    std::vector<u8> out;
    if (text.size() < 2) return out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<u8>(hi << 4 | lo));
    }
    return out;
}

std::vector<u16> hex_to_halfwords(const std::string& text) {
    const std::vector<u8> b = hex_to_bytes(text);
    std::vector<u16> out;
    if (b.size() % 2) return out;
    out.reserve(b.size() / 2);
    for (std::size_t i = 0; i < b.size(); i += 2) out.push_back(static_cast<u16>(b[i] | b[i + 1] << 8));
    return out;
}

u64 text_xlate_key_hash(const u8* bytes, std::size_t n) {
    u64 h = kFnvOffset;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

void text_xlate_load_tables_locked() {
    TextXlateState& s = g_xlate;
    s.table.clear();
    s.glyph_labels.clear();
    s.vram_patches.clear();
    s.msg_inplace.clear();
    s.msg_seps.clear();
    s.glyph_pending = 0;
    s.msg_inplace_pending = 0;
    s.msg_sep_pending = 0;
    s.vram_patch_n = 0;
    for (auto& kv : s.inv) kv.second.xl = false;

    std::error_code ec;
    if (s.dir.empty() || !std::filesystem::exists(std::filesystem::path(s.dir), ec) || ec) {
        s.apply_armed = false;
        return;
    }
    const bool source = is_source_language(s.lang);
    LoadCounts n;
    std::filesystem::directory_iterator it(std::filesystem::path(s.dir), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        const std::filesystem::path path = it->path();
        if (!std::filesystem::is_regular_file(path, fec) || path.extension() != ".toml") continue;
        CorvaneV4::TomlValue root;
        try {
            root = CorvaneV4::toml_parse_file(path);
        } catch (const CorvaneV4::TomlSyntaxError&) {
            std::fprintf(stderr, "[xlate] skipped %s: not valid TOML\n", path.string().c_str());
            continue;
        } catch (const std::exception&) {
            std::fprintf(stderr, "[xlate] skipped %s: cannot be read\n", path.string().c_str());
            continue;
        }
        if (!CorvaneV4::toml_is_table(root)) continue;
        load_entries(root, n);
        if (!source) {
            load_glyph_labels(root, n);
            load_vram_patches(root, n);
            load_separators(root);
        }
        ++n.files;
    }
    s.glyph_pending = static_cast<int>(s.glyph_labels.size());
    s.msg_inplace_pending = static_cast<int>(s.msg_inplace.size());
    s.msg_sep_pending = static_cast<int>(s.msg_seps.size());
    s.vram_patch_n = static_cast<int>(s.vram_patches.size());
    s.apply_armed = !source && (!s.table.empty() || !s.glyph_labels.empty() || !s.vram_patches.empty() ||
                                !s.msg_inplace.empty() || !s.msg_seps.empty());
    for (auto& kv : s.inv) kv.second.xl = s.table.count(kv.first) != 0;
    std::fprintf(stderr,
                 "[xlate] loaded %zu entries + %zu glyph-labels + %zu vram-patches + %zu msg-inplace from %zu "
                 "file(s) in %s (lang=%s apply=%s)\n",
                 n.entries, n.glyphs, n.vpatches, s.msg_inplace.size(), n.files, s.dir.c_str(), s.lang.c_str(),
                 s.apply_armed ? "on" : "off");
}

void text_xlate_init(const char* base_dir, const char* language) {
    const char* env = std::getenv("PSX_LANG");
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    if (env && *env) g_xlate.lang = env;
    else if (language && *language) g_xlate.lang = language;
    if (base_dir && *base_dir) g_xlate.dir = (std::filesystem::path(base_dir) / "translations").string();
    const char* cap = std::getenv("PSX_XLATE_CAPTURE");
    if (cap && cap[0] == '0') g_xlate.capture_on = false;
    else if (cap && cap[0] == '1') g_xlate.capture_on = true;
    text_xlate_load_tables_locked();
}

void text_xlate_set_language(const char* language) {
    const char* env = std::getenv("PSX_LANG");
    const std::string code = env && *env ? env : (language ? language : "");
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    if (code == g_xlate.lang) return;
    g_xlate.lang = code;
    text_xlate_load_tables_locked();
}

void text_xlate_reset() {
    std::lock_guard<std::mutex> lock(g_xlate.mtx);
    TextXlateState& s = g_xlate;
    s.table.clear();
    s.glyph_labels.clear();
    s.vram_patches.clear();
    s.msg_inplace.clear();
    s.msg_seps.clear();
    s.inv.clear();
    s.lang = "en";
    s.dir.clear();
    s.capture_on = false;
    s.apply_armed = false;
    s.glyph_pending = s.msg_inplace_pending = s.msg_sep_pending = s.vram_patch_n = 0;
    s.calls = 0;
    s.hits = 0;
    for (auto& r : s.scratch_ring) r = 0;
    s.scratch_pos = 0;
    text_xlate_reset_env_switches();
}
