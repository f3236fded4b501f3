// Replacement file names: the grammar, the canonical form and the two
// XXH3-64 hashes the names carry.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "features/textures/duck_texture_pack_internal.h"

namespace {

constexpr std::size_t kHashWordsMax = 524288;
constexpr std::size_t kStageWords = 1024;

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool parse_decimal(std::string_view text, u64 limit, u64* out) {
    if (text.empty()) return false;
    u64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<u64>(c - '0');
        if (value > limit) return false;
    }
    *out = value;
    return true;
}

bool parse_hex64(std::string_view text, u64* out) {
    if (text.size() != 16) return false;
    u64 value = 0;
    for (char c : text) {
        u64 digit;
        if (c >= '0' && c <= '9') digit = static_cast<u64>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<u64>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<u64>(c - 'A' + 10);
        else return false;
        value = value << 4 | digit;
    }
    *out = value;
    return true;
}

bool dimensions(std::string_view text, u16* width, u16* height) {
    std::size_t cut = text.find('x');
    if (cut == std::string_view::npos) return false;
    u16 w = 0;
    u16 h = 0;
    if (!duck_parse_u16(text.substr(0, cut), &w) || !duck_parse_u16(text.substr(cut + 1), &h)) return false;
    if (w == 0 || h == 0) return false;
    *width = w;
    *height = h;
    return true;
}

// Feeds 16-bit words to the hash state as little-endian bytes through a
// staging buffer (no heap allocation).
void feed_words(XXH3_state_t* state, const u16* words, std::size_t count) {
    u8 stage[kStageWords * 2];
    while (count) {
        std::size_t n = count < kStageWords ? count : kStageWords;
        for (std::size_t i = 0; i < n; ++i) {
            stage[i * 2] = static_cast<u8>(words[i] & 0xFF);
            stage[i * 2 + 1] = static_cast<u8>(words[i] >> 8);
        }
        XXH3_64bits_update(state, stage, n * 2);
        words += n;
        count -= n;
    }
}

const char* kind_text(u8 kind) { return kind == DUCK_TEXTURE_KIND_PAGE ? "texpage" : "texupload"; }
const char* mode_text(u8 mode) {
    switch (mode) {
    case DUCK_TEXTURE_MODE_P4: return "P4";
    case DUCK_TEXTURE_MODE_P8: return "P8";
    default: return "C16";
    }
}

}  // namespace

bool duck_image_extension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext;
    for (char c : path.substr(dot)) ext.push_back(lower_ascii(c));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".webp";
}

bool duck_parse_u16(std::string_view text, u16* out) {
    u64 value = 0;
    if (!parse_decimal(text, 0xFFFF, &value)) return false;
    *out = static_cast<u16>(value);
    return true;
}

bool duck_parse_u32(std::string_view text, u32* out) {
    u64 value = 0;
    if (!parse_decimal(text, 0xFFFFFFFFull, &value)) return false;
    *out = static_cast<u32>(value);
    return true;
}

u32 duck_mode_shift(u8 mode) { return mode == DUCK_TEXTURE_MODE_P4 ? 2 : mode == DUCK_TEXTURE_MODE_P8 ? 1 : 0; }

bool duck_valid_key(const DuckTextureKey& key) {
    if (key.kind > 1 || key.mode > 2 || key.semi_transparent > 1) return false;
    if (key.source_width < 1 || key.source_width > DUCK_VRAM_WIDTH) return false;
    if (key.source_height < 1 || key.source_height > DUCK_VRAM_HEIGHT) return false;
    if (key.width == 0 || key.height == 0) return false;
    if (key.mode == DUCK_TEXTURE_MODE_P4 && ((key.offset_x % 4) || (key.width % 4))) return false;
    if (key.mode == DUCK_TEXTURE_MODE_P8 && ((key.offset_x % 2) || (key.width % 2))) return false;
    u32 texels = 1u << duck_mode_shift(key.mode);
    if (static_cast<u32>(key.offset_x) + key.width > static_cast<u32>(key.source_width) * texels) return false;
    if (static_cast<u32>(key.offset_y) + key.height > key.source_height) return false;
    if (key.kind == DUCK_TEXTURE_KIND_PAGE) {
        u32 page_width = key.mode == DUCK_TEXTURE_MODE_P4 ? 64 : key.mode == DUCK_TEXTURE_MODE_P8 ? 128 : 256;
        if (key.source_height != 256 || key.source_width != page_width) return false;
        if (static_cast<u32>(key.offset_x) + key.width > 256) return false;
    }
    if (key.mode != DUCK_TEXTURE_MODE_C16) {
        if (key.palette_min > key.palette_max) return false;
        if (key.mode == DUCK_TEXTURE_MODE_P4 && key.palette_max > 15) return false;
    } else if (key.palette_hash != 0 || key.palette_min != 0 || key.palette_max != 0) {
        return false;
    }
    return true;
}

bool duck_key_equal(const DuckTextureKey& a, const DuckTextureKey& b) {
    return a.texture_hash == b.texture_hash && a.palette_hash == b.palette_hash && a.source_width == b.source_width &&
           a.source_height == b.source_height && a.offset_x == b.offset_x && a.offset_y == b.offset_y &&
           a.width == b.width && a.height == b.height && a.kind == b.kind && a.mode == b.mode &&
           a.semi_transparent == b.semi_transparent && a.palette_min == b.palette_min &&
           a.palette_max == b.palette_max;
}

std::string duck_stem(const DuckTextureKey& key) {
    char buffer[DUCK_TEXTURE_NAME_MAX];
    if (!duck_texture_format_name(&key, buffer, sizeof buffer)) return std::string();
    return std::string(buffer);
}

extern "C" {

int duck_texture_parse_name(const char* name, DuckTextureKey* out) {
    if (!name || !out) return 0;
    try {
        std::string text(name);
        if (text.size() > DUCK_TEXTURE_NAME_MAX) return 0;
        if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) return 0;
        if (text.find('.') != std::string::npos) {
            if (!duck_image_extension(text)) return 0;
            text.resize(text.find('.'));
        }
        std::vector<std::string_view> fields;
        std::string_view rest(text);
        for (;;) {
            std::size_t dash = rest.find('-');
            fields.push_back(rest.substr(0, dash));
            if (dash == std::string_view::npos) break;
            rest.remove_prefix(dash + 1);
        }
        if (fields.size() != 7 && fields.size() != 10) return 0;
        DuckTextureKey key;
        if (fields[0] == "texpage") key.kind = DUCK_TEXTURE_KIND_PAGE;
        else if (fields[0] == "texupload") key.kind = DUCK_TEXTURE_KIND_UPLOAD;
        else return 0;
        std::string_view mode = fields[1];
        if (mode.size() >= 3 && mode.substr(0, 2) == "ST") {
            key.semi_transparent = 1;
            mode.remove_prefix(2);
        }
        if (mode == "P4") key.mode = DUCK_TEXTURE_MODE_P4;
        else if (mode == "P8") key.mode = DUCK_TEXTURE_MODE_P8;
        else if (mode == "C16") key.mode = DUCK_TEXTURE_MODE_C16;
        else return 0;
        if (!parse_hex64(fields[2], &key.texture_hash)) return 0;
        std::size_t at = 3;
        if (key.mode == DUCK_TEXTURE_MODE_C16) {
            if (fields.size() != 7) return 0;
        } else {
            if (fields.size() != 10) return 0;
            if (!parse_hex64(fields[3], &key.palette_hash)) return 0;
            at = 4;
        }
        if (!dimensions(fields[at], &key.source_width, &key.source_height)) return 0;
        if (!duck_parse_u16(fields[at + 1], &key.offset_x) || !duck_parse_u16(fields[at + 2], &key.offset_y)) return 0;
        if (!dimensions(fields[at + 3], &key.width, &key.height)) return 0;
        if (key.mode != DUCK_TEXTURE_MODE_C16) {
            std::string_view first = fields[8];
            if (first.empty() || first[0] != 'P') return 0;
            u32 lo = 0;
            u32 hi = 0;
            if (!duck_parse_u32(first.substr(1), &lo) || !duck_parse_u32(fields[9], &hi)) return 0;
            if (lo > 255 || hi > 255) return 0;
            key.palette_min = static_cast<u8>(lo);
            key.palette_max = static_cast<u8>(hi);
        }
        if (!duck_valid_key(key)) return 0;
        *out = key;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int duck_texture_format_name(const DuckTextureKey* key, char* buffer, std::size_t size) {
    if (!key || !buffer || size == 0 || !duck_valid_key(*key)) return 0;
    const char* st = key->semi_transparent ? "ST" : "";
    int n;
    if (key->mode == DUCK_TEXTURE_MODE_C16) {
        n = std::snprintf(buffer, size, "%s-%s%s-%016llX-%ux%u-%u-%u-%ux%u", kind_text(key->kind), st, "C16",
                          static_cast<unsigned long long>(key->texture_hash), key->source_width, key->source_height,
                          key->offset_x, key->offset_y, key->width, key->height);
    } else {
        n = std::snprintf(buffer, size, "%s-%s%s-%016llX-%016llX-%ux%u-%u-%u-%ux%u-P%u-%u", kind_text(key->kind), st,
                          mode_text(key->mode), static_cast<unsigned long long>(key->texture_hash),
                          static_cast<unsigned long long>(key->palette_hash), key->source_width, key->source_height,
                          key->offset_x, key->offset_y, key->width, key->height, key->palette_min, key->palette_max);
    }
    return n >= 0 && static_cast<std::size_t>(n) < size ? 1 : 0;
}

u64 duck_texture_hash_words_le(const u16* words, std::size_t count) {
    if (count > kHashWordsMax) return 0;
    if (!words && count > 0) return 0;
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_64bits_reset(&state);
    feed_words(&state, words, count);
    return XXH3_64bits_digest(&state);
}

u64 duck_texture_hash_rect(const u16* vram, std::size_t length, u16 x, u16 y, u16 width, u16 height) {
    if (length < DUCK_TEXTURE_VRAM_HALFWORDS || !vram || width == 0 || height == 0) return 0;
    if (static_cast<u32>(x) + width > DUCK_VRAM_WIDTH || static_cast<u32>(y) + height > DUCK_VRAM_HEIGHT) return 0;
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_64bits_reset(&state);
    for (u32 row = y; row < static_cast<u32>(y) + height; ++row) {
        feed_words(&state, vram + static_cast<std::size_t>(row) * DUCK_VRAM_WIDTH + x, width);
    }
    return XXH3_64bits_digest(&state);
}

}  // extern "C"
