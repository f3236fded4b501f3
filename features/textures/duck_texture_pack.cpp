// The replacements-folder texture pack (interface only for now: every call
// reports failure or nothing).
#include "features/textures/duck_texture_pack.h"

#include <cstdio>

namespace {
void error_text(char* buffer, std::size_t size, const char* text) {
    if (buffer && size) std::snprintf(buffer, size, "%s", text);
}
}  // namespace

extern "C" {
int duck_texture_pack_create(const char*, DuckTexturePack** out, char* error, std::size_t error_size) {
    if (out) *out = nullptr;
    error_text(error, error_size, "texture pack allocation failed");
    return 0;
}
void duck_texture_pack_destroy(DuckTexturePack*) {}
int duck_texture_pack_flush_dumps(DuckTexturePack*, char*, std::size_t) { return -1; }
void duck_texture_pack_get_info(DuckTexturePack*, DuckTexturePackInfo* out) {
    if (out) *out = DuckTexturePackInfo{};
}
void duck_texture_pack_get_config(const DuckTexturePack*, DuckTexturePackConfig* out) {
    if (out) *out = DuckTexturePackConfig{};
}
int duck_texture_pack_linear_filter(const DuckTexturePack*) { return 0; }
u64 duck_texture_pack_revision(const DuckTexturePack*) { return 0; }
int duck_texture_parse_name(const char*, DuckTextureKey*) { return 0; }
int duck_texture_format_name(const DuckTextureKey*, char*, std::size_t) { return 0; }
u64 duck_texture_hash_words_le(const u16*, std::size_t) { return 0; }
u64 duck_texture_hash_rect(const u16*, std::size_t, u16, u16, u16, u16) { return 0; }
int duck_texture_pack_track_upload(DuckTexturePack*, unsigned, unsigned, unsigned, unsigned, const u16*,
                                   std::size_t) {
    return 0;
}
void duck_texture_pack_invalidate(DuckTexturePack*, unsigned, unsigned, unsigned, unsigned) {}
void duck_texture_pack_reset_tracking(DuckTexturePack*) {}
int duck_texture_pack_copy_tracking(DuckTexturePack*, const DuckTexturePack*) { return 0; }
int duck_texture_pack_begin_copy(DuckTexturePack*, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned,
                                 const u16*, std::size_t) {
    return 0;
}
int duck_texture_pack_end_copy(DuckTexturePack*, const u16*, std::size_t) { return 0; }
int duck_texture_pack_match_parts(DuckTexturePack*, const HdTextureDrawQuery*, int, DuckTextureMatch*, std::size_t,
                                  std::size_t* out_count) {
    if (out_count) *out_count = 0;
    return -1;
}
int duck_texture_pack_match(DuckTexturePack*, const HdTextureDrawQuery*, DuckTextureMatch* out) {
    if (out) *out = DuckTextureMatch{};
    return -1;
}
int duck_texture_pack_match_draw(DuckTexturePack*, const HdTextureDrawQuery*, int, DuckTextureMatch* out) {
    if (out) *out = DuckTextureMatch{};
    return -1;
}
int duck_texture_pack_request_decode(DuckTexturePack*, u64) { return -1; }
int duck_texture_pack_acquire_decoded(DuckTexturePack*, u64, DuckTexturePixels* pixels) {
    if (pixels) *pixels = DuckTexturePixels{};
    return -1;
}
void duck_texture_pixels_release(DuckTexturePixels* pixels) {
    if (pixels) *pixels = DuckTexturePixels{};
}
void duck_texture_pack_set_decode_budget(DuckTexturePack*, u64) {}
int duck_texture_pack_dump_draw(DuckTexturePack*, const HdTextureDrawQuery*, int, char*, std::size_t) { return -1; }
int duck_texture_pack_checkpoint_dumps(DuckTexturePack*, char*, std::size_t) { return -1; }
void duck_texture_pack_reset_dump(DuckTexturePack*) {}
void duck_texture_pack_set_context_check(int (*)(void)) {}
}
